#include "retentionflags.h"

namespace divuv {

QList<RetentionFlagRow> loadRetentionFlags(db::Connection &connection)
{
    db::Query q(connection);
    q.prepare(QStringLiteral("SELECT DISTINCT RECDIS.INSS, RECDIS.PREV, RECDIS.IRRF, RECDIS.ISSQN, RECDIS.FICHA, "
                             "RECTAB.NOMRE FROM RECDIS "
                             "INNER JOIN RECTAB ON RECDIS.CODRE = RECTAB.CODRE "
                             "INNER JOIN DESCSUB ON DESCSUB.FICHA = RECDIS.FICHA "
                             "WHERE RECDIS.EXTRA = 'S' OR RECTAB.CODRE LIKE '1113.05%' OR RECTAB.CODRE LIKE '1112.04%' "
                             "ORDER BY RECDIS.FICHA"));
    q.exec();
    QList<RetentionFlagRow> rows;
    while (q.next()) {
        RetentionFlagRow r;
        for (int i = 0; i < 4; ++i)
            r.flags[i] = q.string(i);
        r.ficha = q.integer(4);
        r.nomre = q.string(5);
        rows.append(r);
    }
    return rows;
}

RetentionFlagRow toggledRetentionFlag(const RetentionFlagRow &row, RetentionFlag f)
{
    RetentionFlagRow out = row;
    const bool wasSet = row.isSet(f);
    for (int i = 0; i < 4; ++i)
        out.flags[i] = QStringLiteral("N");
    if (!wasSet)
        out.flags[int(f)] = QStringLiteral("S");
    return out;
}

void saveRetentionFlags(db::Connection &connection, const RetentionFlagRow &row)
{
    connection.execute(QStringLiteral("UPDATE RECDIS SET INSS = ?, PREV = ?, IRRF = ?, ISSQN = ? WHERE FICHA = ?"),
                       {row.flags[0], row.flags[1], row.flags[2], row.flags[3], row.ficha});
}

} // namespace divuv
