#include "annexsums.h"

#include "database.h"

namespace divuv {

KeyedSums KeyedSums::read(db::Connection &connection, const QString &sql, const QVariantList &params, int keyColumns)
{
    KeyedSums out;
    db::Query q(connection);
    q.prepare(sql);
    q.exec(params);
    const int n = q.columnCount();
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < keyColumns; ++i)
            parts << q.string(i);
        QList<std::optional<Money>> &amounts = out.m_rows[key(parts)];
        if (amounts.isEmpty())
            amounts.resize(n - keyColumns);
        for (int i = keyColumns; i < n; ++i)
            if (!q.isNull(i))
                amounts[i - keyColumns] = amounts[i - keyColumns].value_or(Money()) + q.money(i);
    }
    return out;
}

Money KeyedSums::value(const QString &k, int column) const
{
    return find(k, column).value_or(Money());
}

std::optional<Money> KeyedSums::find(const QString &k, int column) const
{
    const auto it = m_rows.constFind(k);
    if (it == m_rows.cend() || column < 0 || column >= it->size())
        return std::nullopt;
    return it->at(column);
}

QString KeyedSums::key(const QStringList &parts)
{
    return parts.join(QChar(0x1f));
}

} // namespace divuv
