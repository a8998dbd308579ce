/*
 * Implements MemTable's columns, rows and lookups. Rows and their marks live in two parallel lists
 * that appendRow, removeRow and clearRows change together, so a row index means the same row in
 * both. Every value that enters a row passes through stored(), which turns currency-column values
 * into Money. value() turns any out-of-range row or column into a null QVariant.
 */
#include "memtable.h"

namespace divuv {

bool isTextKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::FixedChar:
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
        return true;
    default:
        return false;
    }
}

// Only the space character counts, so a trailing tab is kept.
QString trimRight(const QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
        --n;
    return text.left(n);
}

// Scans in column order, so with duplicate names the first column wins.
int MemTable::fieldIndex(QStringView name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (QStringView(m_fields.at(i).name).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void MemTable::addField(const FieldDef &field)
{
    m_fields.append(field);
    // Keeps every row exactly as long as the column list, which value() relies on when it indexes
    // a row by column.
    for (QVariantList &r : m_rows)
        r.append(QVariant());
}

void MemTable::setFields(QList<FieldDef> fields)
{
    m_fields = std::move(fields);
    clearRows();
}

QVariant MemTable::value(int row, int field) const
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows.at(row).at(field);
}

QVariant MemTable::value(int row, QStringView fieldName) const
{
    return value(row, fieldIndex(fieldName));
}

QString MemTable::text(int row, QStringView fieldName) const
{
    const QVariant v = value(row, fieldName);
    return v.isValid() ? textOfValue(v) : QString();
}

// The column index must be valid, because m_fields.at is used unchecked. For example, the text
// "12,5" in a Money column is stored as 125000 ticks.
QVariant MemTable::stored(int field, const QVariant &value) const
{
    if (m_fields.at(field).kind != FieldKind::Money || !value.isValid() || value.isNull() ||
        value.metaType() == QMetaType::fromType<Money>())
        return value;
    bool ok = false;
    Money m;
    if (value.typeId() == QMetaType::QString)
        m = Money::fromText(value.toString(), &ok);
    else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        m = Money::fromDouble(value.toDouble(), &ok);
    else {
        // fromVariant reports no failure, so these kinds are always stored as Money.
        m = Money::fromVariant(value);
        ok = true;
    }
    // What Money cannot hold (beyond its range, not a number) stays as given.
    return ok ? QVariant::fromValue(m) : value;
}

void MemTable::setValue(int row, int field, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size() || field < 0 || field >= m_fields.size())
        return;
    m_rows[row][field] = stored(field, value);
}

void MemTable::setValue(int row, QStringView fieldName, const QVariant &value)
{
    setValue(row, fieldIndex(fieldName), value);
}

int MemTable::appendRow(QVariantList values)
{
    return appendRow(std::move(values), Inserted);
}

int MemTable::appendRow(QVariantList values, RowMark mark)
{
    // Pads with nulls or cuts to the column count, so every row holds one value per column.
    values.resize(m_fields.size());
    for (int f = 0; f < values.size(); ++f)
        values[f] = stored(f, values.at(f));
    m_rows.append(std::move(values));
    m_marks.append(mark);
    return int(m_rows.size() - 1);
}

void MemTable::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_rows.removeAt(row);
    m_marks.removeAt(row);
}

void MemTable::clearRows()
{
    m_rows.clear();
    m_marks.clear();
}

void MemTable::mergeChangeLog()
{
    for (RowMark &m : m_marks)
        m = Unchanged;
}

int MemTable::findRow(QStringView fieldName, const QString &value) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        return -1;
    // Trailing spaces go from both sides, so a fixed-width "AB  " matches "AB". Null cells never
    // match, not even an empty key.
    const QString key = trimRight(value);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(f);
        if (v.isValid() && !v.isNull() && trimRight(textOfValue(v)) == key)
            return r;
    }
    return -1;
}

} // namespace divuv
