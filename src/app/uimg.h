#pragma once
// The image module: named image lists shared by the windows' buttons and menus.
// Icons come from the desktop style, in the sizes the windows ask for.

#include <QHash>
#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>

namespace divuv {

class TDMImg : public QObject {
    Q_OBJECT
public:
    explicit TDMImg(QObject *parent = nullptr);
    ~TDMImg() override;

    // One list by its name ("Img16x16", "ImgGeral32x32", ...); empty for an unknown name.
    QList<QIcon> list(const QString &name) const;
    // The pixel size of a list (0 for an unknown name).
    int size(const QString &name) const;
    QIcon icon(const QString &list, int index) const;

private:
    QHash<QString, std::pair<int, QList<QIcon>>> m_lists;
};

extern TDMImg *DMImg;

// The program's own icon (windows, child windows, the task bar): a white
// "UV" on a dark blue rounded square, drawn at every usual size.
QIcon programIcon();

// The icon of a side-bar entry by the window it opens: files to generate,
// reports (annexes), a table, a spreadsheet, a layout. An unknown window
// gets a plain document.
QIcon sideBarIcon(const QString &windowClass);

} // namespace divuv
