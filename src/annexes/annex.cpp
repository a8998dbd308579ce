#include "annex.h"

#include "courtheader.h"
#include "database.h"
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

ClientInfo clientInfo(db::Connection &connection)
{
    ClientInfo i;
    db::Query q(connection, QStringLiteral("SELECT CLNT1, MEXER, CID, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
    q.exec();
    if (!q.next())
        return i;
    i.entity = q.string(0);
    i.exerciseYear = int(q.integer(1));
    i.city = q.string(2);
    i.signatories = {q.string(3), q.string(4), q.string(5), q.string(6), q.string(7), q.string(8)};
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
