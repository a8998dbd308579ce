#include "annex.h"

#include "courtheader.h"
#include "dataset.h"
#include "mainvalues.h"

namespace divuv {

ClientInfo clientInfo(const DataSet &c)
{
    ClientInfo i;
    if (c.recordCount() == 0)
        return i;
    i.entity = c.string(QStringLiteral("CLNT1"));
    i.exerciseYear = int(c.integer(QStringLiteral("MEXER")));
    i.city = c.string(QStringLiteral("CID"));
    i.signatories.head = c.string(QStringLiteral("PREN"));
    i.signatories.headTitle = c.string(QStringLiteral("PRE"));
    i.signatories.treasurer = c.string(QStringLiteral("TESN"));
    i.signatories.treasurerTitle = c.string(QStringLiteral("TES"));
    i.signatories.accountant = c.string(QStringLiteral("CONN"));
    i.signatories.accountantTitle = c.string(QStringLiteral("CON"));
    return i;
}

QString annexPeriodText(const QString &dtaInicio, const QString &dtaFim, int tag, int exerciseYear)
{
    if (!dtaInicio.isEmpty() || !dtaFim.isEmpty())
        return report::periodText(dtaInicio, dtaFim);
    if (tag >= 1 && tag <= 12)
        return Meses.at(tag - 1) + QLatin1Char('/') + QString::number(exerciseYear);
    return QString();
}

} // namespace divuv
