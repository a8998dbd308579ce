#pragma once
// Paints the input field that has the focus in money green, across every
// window of the program; a control whose "tag" property is 99 is left alone.

#include <QColor>
#include <QObject>

namespace divuv {

class FocusColor : public QObject {
    Q_OBJECT
public:
    explicit FocusColor(QObject *parent = nullptr);
    static QColor color() { return QColor(192, 220, 192); } // clMoneyGreen

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace divuv
