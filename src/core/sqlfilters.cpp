#include "sqlfilters.h"

#include "text.h"

namespace divuv {

BoundSql FiltroLike(const QString &field, const QString &text)
{
    // The database would describe a bare parameter with the column's own
    // length, and a search text longer than the column (or as long, once the
    // "%" are added) would fail instead of finding nothing.
    constexpr int patternLength = 1024;
    const QStringList parts = text.split(u';');
    BoundSql f;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Parts before a ";" are trimmed; the last one is taken as typed.
        const QString part = upperAscii(i + 1 < parts.size() ? parts[i].trimmed() : parts[i]).left(patternLength - 2);
        if (i > 0)
            f.sql += QStringLiteral(" AND ");
        f.sql += QStringLiteral(" (Upper(") + field
                 + QStringLiteral(") like CAST(? AS VARCHAR(%1)))").arg(patternLength);
        f.values.append(i == 0 ? part + u'%' : u'%' + part + u'%');
    }
    return f;
}

BoundSql FiltroCheckList(const QStringList &tickedItems, const QString &field)
{
    BoundSql f;
    if (tickedItems.isEmpty())
        return f;
    QStringList conditions;
    for (const QString &item : tickedItems) {
        if (item.isEmpty()) {
            conditions.append(QStringLiteral(" ") + field + QStringLiteral(" IS NULL"));
        } else {
            conditions.append(QStringLiteral(" ") + field + QStringLiteral(" = ?"));
            f.values.append(item);
        }
    }
    for (qsizetype i = 0; i < conditions.size(); ++i) {
        if (i > 0)
            f.sql += QStringLiteral(" or ");
        f.sql += u' ' + conditions[i];
    }
    f.sql = u'(' + f.sql + u')';
    return f;
}

} // namespace divuv
