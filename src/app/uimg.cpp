#include "uimg.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>

namespace divuv {

TDMImg *DMImg = nullptr;

TDMImg::TDMImg(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DMImg"));
    QStyle *s = QApplication::style();
    const QList<QStyle::StandardPixmap> common = {QStyle::SP_FileDialogNewFolder,
                                                  QStyle::SP_DialogSaveButton,
                                                  QStyle::SP_DialogCancelButton,
                                                  QStyle::SP_TrashIcon,
                                                  QStyle::SP_FileDialogContentsView,
                                                  QStyle::SP_DialogOkButton,
                                                  QStyle::SP_ArrowBack,
                                                  QStyle::SP_ArrowForward,
                                                  QStyle::SP_MediaSkipBackward,
                                                  QStyle::SP_MediaSkipForward,
                                                  QStyle::SP_DialogHelpButton,
                                                  QStyle::SP_BrowserReload,
                                                  QStyle::SP_FileIcon,
                                                  QStyle::SP_DirIcon,
                                                  QStyle::SP_ComputerIcon,
                                                  QStyle::SP_DialogCloseButton};
    QList<QIcon> icons;
    for (QStyle::StandardPixmap p : common)
        icons.append(s->standardIcon(p));
    const std::pair<const char *, int> lists[] = {
        {"Img16x16", 16},      {"ImgImpressao", 24},  {"Img24x24", 24},         {"ImgCadastro26x26", 24},
        {"ImgGeral26x26", 24}, {"ImgGeral32x32", 32}, {"ImgCadastro32x32", 32}, {"imgTCE", 32},
        {"ImgGeral48x48", 48}, {"ImgPopMenu", 16}};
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

QIcon programIcon()
{
    QIcon icon;
    for (int px : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(px, px);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath square;
        const qreal r = px / 6.0;
        square.addRoundedRect(QRectF(0.5, 0.5, px - 1.0, px - 1.0), r, r);
        p.fillPath(square, QColor(22, 64, 122));
        p.setPen(QPen(QColor(240, 196, 40), qMax(1.0, px / 24.0)));
        p.drawLine(QPointF(px * 0.18, px * 0.80), QPointF(px * 0.82, px * 0.80));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(qMax(7, int(px * 0.46)));
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, px, px * 0.82), Qt::AlignCenter, QStringLiteral("UV"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon sideBarIcon(const QString &windowClass)
{
    QStyle *s = QApplication::style();
    static const QHash<QString, QStyle::StandardPixmap> byWindow = {
        {QStringLiteral("TfrmGeraArquivoTXT"), QStyle::SP_DialogSaveButton}, // files written to a folder
        {QStringLiteral("TfrmQJ_ANEXOS"), QStyle::SP_FileDialogDetailedView}, // reports
        {QStringLiteral("TfrmQJ_LC101"), QStyle::SP_FileDialogContentsView}, // the fiscal-law reports
        {QStringLiteral("TfrmQJ_REGIONAIS"), QStyle::SP_FileDialogInfoView}, // regional reports
        {QStringLiteral("TFrmPlanilhaExecel"), QStyle::SP_FileDialogListView}, // a spreadsheet
        {QStringLiteral("TfrmCOP"), QStyle::SP_FileIcon}, // a layout file
    };
    return s->standardIcon(byWindow.value(windowClass, QStyle::SP_FileIcon));
}

} // namespace divuv
