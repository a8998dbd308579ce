#pragma once
// A small in-memory table: column definitions and rows of QVariant. It is the
// content of every local table file (see datapacket.h) and the working set of
// the windows that build such files.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "money.h"

#include <utility>

namespace divuv {

// Column kinds of the local table files.
enum class FieldKind {
    FixedChar, // fixed-length text (WIDTH)
    String, // text (WIDTH)
    WideString, // 16-bit text (WIDTH)
    Integer, // 32-bit integer
    SmallInt, // 16-bit integer
    Float, // floating number
    Money, // currency, held as Money (four decimals; see money.h)
    Fixed, // fixed decimal (WIDTH = precision, DECIMALS = scale), held as a floating number
    Memo, // long text
    Date, // QDate
    DateTime, // QDateTime (local time)
    SqlTimeStamp, // QDateTime (local time)
    Boolean, // bool
};

// True for the kinds whose values are text (QString).
bool isTextKind(FieldKind kind);

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::String;
    int width = 0; // characters of a text column; precision of a fixed decimal
    int decimals = 0; // scale of a fixed decimal
    bool required = false;
    bool readOnly = false;
    bool hidden = false;

    static FieldDef fixedChar(const QString &name, int width) { return {name, FieldKind::FixedChar, width}; }
    static FieldDef string(const QString &name, int width) { return {name, FieldKind::String, width}; }
    static FieldDef of(const QString &name, FieldKind kind) { return {name, kind}; }

    bool operator==(const FieldDef &) const = default;
};

class MemTable {
public:
    // Row marks kept with each row. A table read from a file marks the rows
    // the file lists as inserted; rows appended in memory are inserted too;
    // mergeChangeLog() makes every row unchanged.
    enum RowMark { Unchanged = 0, Inserted = 4 };

    MemTable() = default;
    explicit MemTable(QList<FieldDef> fields) : m_fields(std::move(fields)) {}

    const QList<FieldDef> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    const FieldDef &field(int index) const { return m_fields.at(index); }
    // Index of the column (names compared without regard to case), or -1.
    int fieldIndex(QStringView name) const;
    // Appends a column; existing rows get a null in it.
    void addField(const FieldDef &field);
    // Replaces the column definitions and drops every row.
    void setFields(QList<FieldDef> fields);

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // A null (invalid) QVariant when the column has no value.
    QVariant value(int row, int field) const;
    QVariant value(int row, QStringView fieldName) const;
    // Text of the value ("" for null; an amount its exact decimals, textOfValue).
    QString text(int row, QStringView fieldName) const;
    // A value set into (or appended to) a currency column is kept as Money:
    // a double enters through Money::fromDouble, text through Money::fromText;
    // one Money cannot hold (beyond its range, not a number) stays as given.
    void setValue(int row, int field, const QVariant &value);
    void setValue(int row, QStringView fieldName, const QVariant &value);
    // The amount of a column (0 for null).
    Money money(int row, QStringView fieldName) const { return Money::fromVariant(value(row, fieldName)); }
    const QVariantList &row(int row) const { return m_rows.at(row); }

    // Appends a row (missing trailing values are null) marked Inserted; returns its index.
    int appendRow(QVariantList values = {});
    int appendRow(QVariantList values, RowMark mark);
    void removeRow(int row);
    void clearRows();

    RowMark rowMark(int row) const { return m_marks.at(row); }
    void mergeChangeLog();

    // First row whose column equals value after trailing blanks are dropped
    // from both (text columns), or -1.
    int findRow(QStringView fieldName, const QString &value) const;

    // Table-wide properties read from a file other than its change log; kept
    // and written back as they were. Pairs in file order.
    QList<std::pair<QString, QString>> params;

private:
    QVariant stored(int field, const QVariant &value) const;

    QList<FieldDef> m_fields;
    QList<QVariantList> m_rows;
    QList<RowMark> m_marks;
};

// Drops trailing blanks (spaces) from text.
QString trimRight(const QString &text);

} // namespace divuv
