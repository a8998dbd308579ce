#include "uimg.h"

#include <QApplication>
#include <QStyle>

namespace divuv {

TDMImg *DMImg = nullptr;

TDMImg::TDMImg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMImg"));
    QStyle *s = QApplication::style();
    const QList<QStyle::StandardPixmap> common = {
        QStyle::SP_FileDialogNewFolder, QStyle::SP_DialogSaveButton,  QStyle::SP_DialogCancelButton,
        QStyle::SP_TrashIcon,           QStyle::SP_FileDialogContentsView, QStyle::SP_DialogOkButton,
        QStyle::SP_ArrowBack,           QStyle::SP_ArrowForward,      QStyle::SP_MediaSkipBackward,
        QStyle::SP_MediaSkipForward,    QStyle::SP_DialogHelpButton,  QStyle::SP_BrowserReload,
        QStyle::SP_FileIcon,            QStyle::SP_DirIcon,           QStyle::SP_ComputerIcon,
        QStyle::SP_DialogCloseButton};
    QList<QIcon> icons;
    for (QStyle::StandardPixmap p : common)
        icons.append(s->standardIcon(p));
    const std::pair<const char *, int> lists[] = {
        {"Img16x16", 16},         {"ImgImpressao", 24},     {"Img24x24", 24},     {"ImgCadastro26x26", 24},
        {"ImgGeral26x26", 24},    {"ImgGeral32x32", 32},    {"ImgCadastro32x32", 32}, {"imgTCE", 32},
        {"ImgGeral48x48", 48},    {"ImgPopMenu", 16}};
    for (const auto &[name, px] : lists)
        m_lists.insert(QString::fromLatin1(name), {px, icons});
    DMImg = this;
}

TDMImg::~TDMImg()
{
    if (DMImg == this)
        DMImg = nullptr;
}

QList<QIcon> TDMImg::list(const QString &name) const
{
    return m_lists.value(name).second;
}

int TDMImg::size(const QString &name) const
{
    return m_lists.value(name).first;
}

QIcon TDMImg::icon(const QString &list, int index) const
{
    return m_lists.value(list).second.value(index);
}

} // namespace divuv
