#include "coatofarms.h"

#include "pipeline.h"
#include "report.h"

#include <QByteArray>

// Resources of a static library are registered by name, outside any namespace.
static void initReportResources()
{
    Q_INIT_RESOURCE(reports);
}

namespace divuv::report {

QImage shippedCoatOfArms()
{
    static const QImage picture = [] {
        initReportResources();
        return QImage(QStringLiteral(":/reports/brasao.png"));
    }();
    return picture;
}

QImage logoPicture(Pipeline &logo)
{
    logo.open();
    int column = -1;
    const QStringList fields = logo.fieldNames();
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(QLatin1String("LOGO"), Qt::CaseInsensitive) == 0)
            column = i;
    QImage picture;
    while (column >= 0 && logo.next()) {
        const QByteArray bytes = logo.value(column).toByteArray();
        if (!bytes.isEmpty() && picture.loadFromData(bytes))
            break;
    }
    logo.close();
    return picture;
}

QImage coatOfArms(Pipeline &logo)
{
    const QImage own = logoPicture(logo);
    return own.isNull() ? shippedCoatOfArms() : own;
}

int setCoatOfArms(Report &report, const QImage &picture)
{
    if (picture.isNull())
        return 0;
    int changed = 0;
    for (Item *item : report.items(kCoatOfArmsItem)) {
        if (item->kind != ItemKind::Image)
            continue;
        item->image = picture;
        ++changed;
    }
    return changed;
}

} // namespace divuv::report
