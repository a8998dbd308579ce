#pragma once
// SQL text with the values bound to its '?' markers, in order. Statements are
// assembled from fixed pieces of text written by the program; whatever a user
// typed or the database returned travels as a bound value, never inside the
// text.
//
//   BoundSql q("SELECT NOME FROM TABEMPRESA WHERE (1 = 1)");
//   q.add(" AND EMPRESA = ?", {empresa});
//   q += FiltroLike("NOME", typed);   // another piece with its own values
//   rows.prepare(q.sql);
//   rows.exec(q.values);

#include <QString>
#include <QVariantList>

namespace divuv {

struct BoundSql {
    QString sql;
    QVariantList values;

    BoundSql() = default;
    BoundSql(const QString &text, const QVariantList &bound = {}) : sql(text), values(bound) {}
    BoundSql(const char *text) : sql(QString::fromUtf8(text)) {}

    bool isEmpty() const { return sql.isEmpty(); }

    BoundSql &operator+=(const QString &text)
    {
        sql += text;
        return *this;
    }
    BoundSql &operator+=(const char *text)
    {
        sql += QString::fromUtf8(text);
        return *this;
    }
    BoundSql &operator+=(const BoundSql &other)
    {
        sql += other.sql;
        values += other.values;
        return *this;
    }
    // Appends text holding one '?' per value and binds the values.
    BoundSql &add(const QString &text, const QVariantList &bound)
    {
        sql += text;
        values += bound;
        return *this;
    }
};

} // namespace divuv
