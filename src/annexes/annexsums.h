#pragma once
// Amounts per key read in one statement: the first keyColumns columns of
// each row make the key (a text), the others are its amounts. The annexes
// that print many amounts per line read each kind of amount once for every
// line this way, and look the line's key up.

#include "money.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace divuv {

namespace db {
class Connection;
}

class KeyedSums {
public:
    static KeyedSums read(db::Connection &connection, const QString &sql, const QVariantList &params, int keyColumns);
    // Amount column of a key's row; zero when the key has no row.
    Money value(const QString &key, int column) const;
    // The same, empty when the key has no row or the column is null in it
    // (a sum over no rows).
    std::optional<Money> find(const QString &key, int column) const;
    static QString key(const QStringList &parts);

private:
    QHash<QString, QList<std::optional<Money>>> m_rows;
};

} // namespace divuv
