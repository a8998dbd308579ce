#include "sqlfilters.h"

#include "text.h"

#include <QSet>

namespace divuv {

namespace {

constexpr QChar kEscape = u'\\';

bool special(QChar c)
{
    return c == u'%' || c == u'_' || c == kEscape;
}

} // namespace

QString likePattern(const QString &text, bool anyBefore, bool anyAfter)
{
    const qsizetype room = kLikePatternMax - (anyBefore ? 1 : 0) - (anyAfter ? 1 : 0);
    QString out;
    out.reserve(qMin<qsizetype>(kLikePatternMax, text.size() * 2 + 2));
    if (anyBefore)
        out += u'%';
    qsizetype used = 0;
    for (const QChar c : text) {
        const qsizetype size = special(c) ? 2 : 1;
        if (used + size > room)
            break;
        if (size == 2)
            out += kEscape;
        out += c;
        used += size;
    }
    if (anyAfter)
        out += u'%';
    return out;
}

BoundSql likeOperand(const QString &pattern)
{
    return {QStringLiteral("CAST(? AS VARCHAR(%1)) ESCAPE '\\'").arg(qMax<qsizetype>(1, pattern.size())), {pattern}};
}

BoundSql likeValue(const QString &pattern)
{
    BoundSql v(QStringLiteral(" LIKE "));
    v += likeOperand(pattern);
    return v;
}

BoundSql FiltroLike(const QString &field, const QString &text)
{
    const QStringList parts = text.split(u';');
    QStringList patterns;
    QSet<QString> seen;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Parts before a ";" are trimmed; the last one is taken as typed.
        const QString part = upperAscii(i + 1 < parts.size() ? parts[i].trimmed() : parts[i]);
        const QString pattern = likePattern(part, i > 0, true);
        // the same condition twice finds what it finds once
        if (!seen.contains(pattern)) {
            seen.insert(pattern);
            patterns.append(pattern);
        }
    }
    BoundSql f;
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        if (i > 0)
            f.sql += QStringLiteral(" AND ");
        f.sql += QStringLiteral(" (Upper(") + field + u')';
        f += likeValue(patterns[i]);
        f.sql += u')';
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
