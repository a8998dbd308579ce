#pragma once
// Two rules of how every window of the program shows, applied once for all
// of them: installed on the application at start (as the focus colour is),
// it reaches each grid and each dialog when it is first shown, whichever
// window made it.
//   - A grid (a QTableView) fits its columns to their contents and titles
//     (fitColumns, stripedrows.h). The toolkit's own inner views (the
//     calendar of a date box) are left alone.
//   - A dialog is at least as wide as its whole title beside the title bar's
//     buttons, so the window manager does not cut it ("ANEXO T…"). Message
//     boxes are made as wide by the dialog seam (qtdialogs.h); borderless
//     windows show no title.
//
//   WindowFit fit;
//   app.installEventFilter(&fit);

#include <QObject>

class QWidget;

namespace divuv {

class WindowFit : public QObject {
    Q_OBJECT
public:
    explicit WindowFit(QObject *parent = nullptr);

    // The title the window's title bar shows: its own, followed by the
    // program's name when the title does not end with it already (the
    // platform adds the name the program gives itself at start: "Atenção —
    // DIV-UV").
    static QString shownTitle(const QWidget *window);
    // The width a window needs for its whole shown title and the title bar's
    // icon and buttons.
    static int titleWidth(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace divuv
