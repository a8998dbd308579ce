/*
 * Implements DataSet, an in-memory table filled from an SQL query or row by row, with a filtered
 * and ordered view, a cursor, an edit buffer and a change log. open binds named parameters, which
 * convertNamedParams turns into '?'. readQuery then maps columns to fields or derives fields from
 * the first row, coerces values and hands the records to showRows. m_store holds the records,
 * m_view lists the store indexes that pass the filter in index order, and m_cur indexes m_view.
 * Edits go to m_buffer until post writes them back and sets each record's status, which
 * cancelUpdates, revertRecord and mergeChangeLog settle.
 */
#include "dataset.h"

#include "database.h"
#include "dataconnection.h"

#include <QCollator>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace divuv {

// alreadyShown marks an error whose message was already reported, as post does after calling
// onPostError, so a catcher can avoid showing it a second time; the QString is kept beside the
// std::string that what() returns.
DataSetError::DataSetError(const QString &message, bool alreadyShown)
    : std::runtime_error(message.toStdString()), m_message(message), m_shown(alreadyShown)
{
}

// ---------------------------------------------------------------------------
// Field definitions

DataField DataField::text(const QString &name, int size, bool required)
{
    // A size of zero or less leaves the text unbounded, because coerce truncates only when size is
    // positive.
    DataField d;
    d.name = name;
    d.type = FieldType::String;
    d.size = size;
    d.required = required;
    return d;
}

DataField DataField::integer(const QString &name, bool required)
{
    DataField d;
    d.name = name;
    d.type = FieldType::Integer;
    d.required = required;
    return d;
}

DataField DataField::date(const QString &name, bool required)
{
    DataField d;
    d.name = name;
    d.type = FieldType::Date;
    d.required = required;
    return d;
}

DataField DataField::number(const QString &name, bool required)
{
    DataField d;
    d.name = name;
    d.type = FieldType::Float;
    d.required = required;
    return d;
}

DataField DataField::key(const QString &name)
{
    // A key field is a required integer; isKeyField treats it as part of the key unless it is also
    // marked computed.
    DataField d = integer(name, true);
    d.inKey = true;
    return d;
}

QVariant RowView::value(const QString &field) const
{
    // Goes through storedValue, so a computed field is evaluated from this row's values; an
    // unknown field name throws.
    const int i = m_ds.requireField(field);
    return m_ds.storedValue(m_values, i);
}

// ---------------------------------------------------------------------------
// Helpers

namespace {

// Both an invalid QVariant and a typed null count as null throughout this file.
bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo;
}

FieldType typeOfVariant(const QVariant &v)
{
    // Money is a custom type with no fixed id, so it is matched by meta type before the switch.
    // Every type not listed, text included, maps to String.
    if (v.metaType() == QMetaType::fromType<Money>())
        return FieldType::Money; // a NUMERIC/DECIMAL column
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

bool isDouble(const QVariant &v)
{
    return v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float;
}

// An amount rounded half away from zero to units.
qint64 unitsOf(Money m)
{
    // Worked through: an amount of 2.50 rounds to 3.00, whose ticks divided by Money::Scale give
    // 3; -2.50 gives -3.
    return m.rounded(0).ticks() / Money::Scale;
}

// The amount a value stands for, without passing through double unless it
// is one: Money as it is, whole numbers, decimal text with '.' or ','
// (also the grouped "1.234,56"), a double through Money::fromDouble. False
// for anything else and for amounts beyond Money's range.
bool amountOf(const QVariant &v, Money *out)
{
    // A Money value is taken as it is, so no rounding happens here.
    if (v.metaType() == QMetaType::fromType<Money>()) {
        *out = v.value<Money>();
        return true;
    }
    bool ok = false;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        *out = Money::fromScaled(v.toLongLong(), 0, &ok);
        return ok;
    case QMetaType::Bool:
        *out = Money::fromUnits(v.toBool() ? 1 : 0);
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        *out = Money::fromDouble(v.toDouble(), &ok);
        return ok;
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        *out = Money::fromText(t, &ok);
        // The locale parse only checks that the text is a well-formed grouped number; its result
        // is discarded. Removing the dots then leaves a form fromText accepts, as in "1.234,56"
        // becoming "1234,56".
        if (!ok) {
            // Thousands grouped the Brazilian way: the dots go, the comma stays.
            QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
            if (ok)
                *out = Money::fromText(QString(t).remove(u'.'), &ok);
        }
        return ok;
    }
    default:
        return false;
    }
}

// Order of two values of an amount field. A double kept because Money
// cannot hold it (beyond its range) orders beyond every amount, by its sign.
int compareAmounts(const QVariant &a, const QVariant &b)
{
    // Three cases: both values are amounts, compared exactly; neither is, compared as doubles; or
    // only one is an out-of-range double, which its sign places below or above every amount.
    Money x, y;
    const bool okA = amountOf(a, &x), okB = amountOf(b, &y);
    if (okA && okB)
        return x < y ? -1 : (x > y ? 1 : 0);
    if (!okA && !okB) {
        const double dx = a.toDouble(), dy = b.toDouble();
        return dx < dy ? -1 : (dx > dy ? 1 : 0);
    }
    if (!okA)
        return a.toDouble() < 0 ? -1 : 1;
    return b.toDouble() < 0 ? 1 : -1;
}

const QCollator &textCollator()
{
    // Built once on first use and shared by every comparison. It is case sensitive, so upper and
    // lower case never tie here.
    static const QCollator c = [] {
        QCollator col(QLocale(QLocale::Portuguese, QLocale::Brazil));
        col.setCaseSensitivity(Qt::CaseSensitive);
        return col;
    }();
    return c;
}

// Order of two values of one field: nulls first.
int compareValues(FieldType type, const QVariant &a, const QVariant &b)
{
    const bool na = isNullValue(a), nb = isNullValue(b);
    // A null sorts before any value, and two nulls are equal.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Float: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Money:
        return compareAmounts(a, b);
    case FieldType::Boolean:
        // false (0) sorts before true (1).
        return int(a.toBool()) - int(b.toBool());
    case FieldType::Date: {
        const QDate x = a.toDate(), y = b.toDate();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::Time: {
        const QTime x = a.toTime(), y = b.toTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::DateTime: {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case FieldType::String:
    case FieldType::Memo: {
        const QString x = a.toString(), y = b.toString();
        // A collator can rank distinct strings as equal, so a tie falls back to code-unit order.
        // Distinct texts therefore never compare equal, and sorting stays deterministic.
        if (x == y)
            return 0;
        const int c = textCollator().compare(x, y);
        return c != 0 ? c : QString::compare(x, y);
    }
    }
    // Reached only for a FieldType value outside the cases above.
    return 0;
}

bool sameValue(FieldType type, const QVariant &a, const QVariant &b)
{
    // Unlike ordering, text equality is exact, with no collation, so locate and post see any
    // changed character as a difference.
    const bool na = isNullValue(a), nb = isNullValue(b);
    if (na || nb)
        return na == nb;
    if (isTextType(type))
        return a.toString() == b.toString();
    return compareValues(type, a, b) == 0;
}

} // namespace

QString RowView::string(const QString &field) const
{
    // Unlike DataSet::string, there is no null check and no dd/MM/yyyy form for dates; the text is
    // whatever textOfValue gives.
    return textOfValue(value(field));
}

qint64 RowView::integer(const QString &field) const
{
    const QVariant v = value(field);
    // An amount rounds half away from zero; any other value goes through toLongLong, which yields
    // 0 instead of throwing when it cannot convert.
    return v.metaType() == QMetaType::fromType<Money>() ? unitsOf(v.value<Money>()) : v.toLongLong();
}

// ---------------------------------------------------------------------------
// Named parameters and the table of a command text

QString convertNamedParams(const QString &sql, QStringList *names)
{
    // Copies the SQL, replacing each :name with '?' and adding the upper-cased name to names in
    // order of appearance. A name used twice therefore appears twice and is bound twice by open.
    // Quoted text and comments are copied untouched, so a colon inside them is not a parameter.
    // Example: "A = :id AND B = ':x'" becomes "A = ? AND B = ':x'" with names ["ID"].
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            const int start = i++;
            while (i < n) {
                if (sql.at(i) == c) {
                    // A doubled quote character is an escaped quote and keeps the scan inside the
                    // literal; an unterminated literal runs to the end of the text.
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            const int start = i;
            // The comment stops before the newline, which the main loop then copies as an ordinary
            // character.
            while (i < n && sql.at(i) != u'\n')
                ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int start = i;
            const int end = int(sql.indexOf(QStringLiteral("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == u':' && i + 1 < n && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == u'_' || sql.at(j) == u'$'))
                ++j;
            if (names)
                names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += u'?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

QString tableFromSql(const QString &sql)
{
    // Skip quoted text, then find the FROM keyword as a whole word.
    QString plain = sql;
    bool inQuote = false;
    // Only characters between single quotes are blanked; the quotes stay. A doubled quote toggles
    // twice and leaves the state unchanged.
    for (int i = 0; i < plain.size(); ++i) {
        if (plain.at(i) == u'\'')
            inQuote = !inQuote;
        else if (inQuote)
            plain[i] = u' ';
    }
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\"[^\"]+\"|[A-Za-z_][A-Za-z0-9_$]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto m = from.match(plain);
    if (!m.hasMatch())
        return {};
    // The first FROM matched wins. A double-quoted name keeps its case without the quotes, and a
    // bare name is upper-cased, so "from clientes c" gives "CLIENTES"; no match gives an empty
    // string.
    QString t = m.captured(1);
    if (t.startsWith(u'"'))
        return t.mid(1, t.size() - 2);
    return t.toUpper();
}

// ---------------------------------------------------------------------------
// DataSet

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::DataSet(const QString &name, QObject *parent) : QObject(parent)
{
    // The object name is the text that the error messages of this data set start with.
    setObjectName(name);
}

DataSet::~DataSet() = default;

void DataSet::setFieldDefs(const QList<DataField> &defs)
{
    // Field definitions can change only while the data set is closed.
    if (isActive())
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(name()));
    m_defs = defs;
}

int DataSet::fieldIndex(const QString &name) const
{
    // A case-insensitive linear search in which the first matching definition wins; -1 when
    // absent. requireField turns -1 into an exception.
    for (int i = 0; i < m_defs.size(); ++i)
        if (m_defs.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int DataSet::requireField(const QString &name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(this->name(), name));
    return i;
}

const DataField &DataSet::fieldDef(const QString &name) const
{
    return m_defs.at(requireField(name));
}

DataField &DataSet::fieldDefRef(const QString &name)
{
    // The reference stays valid only until m_defs is replaced, as setFieldDefs, readQuery and
    // close do.
    return m_defs[requireField(name)];
}

void DataSet::setCommandText(const QString &sql)
{
    // The original text is kept for tableFromSql; the converted text and its parameter names are
    // what open runs. Parameter values already set stay.
    m_commandText = sql;
    m_paramNames.clear();
    m_sql = convertNamedParams(sql, &m_paramNames);
}

void DataSet::setParam(const QString &name, const QVariant &value)
{
    // Names are stored upper-cased to match convertNamedParams, so parameter lookup ignores case.
    m_params.insert(name.toUpper(), value);
}

QVariant DataSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

QString DataSet::updateTable() const
{
    // An explicit update table takes precedence over the table of the command's FROM clause.
    return m_update.table.isEmpty() ? tableFromSql(m_commandText) : m_update.table;
}

bool DataSet::isKeyField(int field) const
{
    const DataField &d = m_defs.at(field);
    // A computed field is never a key; otherwise the field's own flag or the update key list,
    // matched without case, decides.
    return !d.computed && (d.inKey || m_update.keyFields.contains(d.name, Qt::CaseInsensitive));
}

bool DataSet::isWritable(int field) const
{
    const DataField &d = m_defs.at(field);
    // Writable means not computed and not read-only, either by definition or by the update's
    // read-only list.
    return !d.computed && !d.readOnly && !m_update.readOnlyFields.contains(d.name, Qt::CaseInsensitive);
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(name()));
}

void DataSet::requireBrowse(const char *what)
{
    // A pending edit or insert is posted first, so moving, filtering or reordering commits the
    // buffer. If post throws (a required field is empty), the operation does not happen and the
    // state stays as it was.
    requireActive();
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        post();
    Q_UNUSED(what);
}

void DataSet::setState(DataSetState s)
{
    // Signals only a real change of state.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged(s);
}

// --- conversion of values to a field's type

QVariant DataSet::coerce(int field, const QVariant &value) const
{
    // Converts value to field's type. A null becomes an invalid QVariant, and so does blank text
    // given to a non-text field. A value that cannot convert throws an error naming the value and
    // the kind expected.
    const DataField &d = m_defs.at(field);
    if (isNullValue(value))
        return {};
    const bool isText = value.metaType().id() == QMetaType::QString;
    if (isText && !isTextType(d.type) && value.toString().trimmed().isEmpty())
        return {};
    auto invalid = [&](const char *kind) {
        return DataSetError(
            QStringLiteral("'%1' is not a valid %2 value").arg(textOfValue(value), QLatin1String(kind)));
    };
    switch (d.type) {
    case FieldType::String: {
        // A date put into a text field takes the dd/MM/yyyy form that string() reads back. Text
        // longer than a positive size is cut, so "ABCDE" in a size-3 field becomes "ABC".
        QString s = value.metaType().id() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                              : textOfValue(value);
        if (d.size > 0 && s.size() > d.size)
            s.truncate(d.size);
        return s;
    }
    case FieldType::Memo:
        return textOfValue(value);
    case FieldType::Integer:
    case FieldType::LargeInt: {
        bool ok = false;
        qint64 n = 0;
        if (isText) {
            // Text must be a plain integer: "12" converts, "12.0" fails.
            n = value.toString().trimmed().toLongLong(&ok);
        } else if (isDouble(value)) {
            const double x = value.toDouble();
            // A double converts only when finite and whole: 3.0 gives 3, 3.5 throws.
            ok = std::isfinite(x) && x == std::floor(x);
            n = qint64(x);
        } else if (value.metaType() == QMetaType::fromType<Money>()) {
            // An amount is rounded half away from zero to units.
            n = unitsOf(value.value<Money>());
            ok = true;
        } else {
            n = value.toLongLong(&ok);
        }
        if (!ok)
            throw invalid("integer");
        if (d.type == FieldType::Integer) {
            // Integer fields must fit in int, so 3000000000 throws with the allowed range in the
            // message; LargeInt keeps the full 64 bits.
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                throw DataSetError(
                    QStringLiteral("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                        .arg(n)
                        .arg(d.name)
                        .arg(std::numeric_limits<int>::min())
                        .arg(std::numeric_limits<int>::max()));
            return int(n);
        }
        return n;
    }
    case FieldType::Float: {
        bool ok = false;
        double x = 0;
        if (isText) {
            const QString t = value.toString().trimmed();
            // The C locale form ("1.5") is tried first, then the Brazilian form ("1,5" or
            // "1.234,5").
            x = t.toDouble(&ok);
            if (!ok)
                x = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
        } else if (value.metaType() == QMetaType::fromType<Money>()) {
            // The field of a DOUBLE PRECISION column holds the column's double.
            x = value.value<Money>().toDouble();
            ok = true;
        } else {
            x = value.toDouble(&ok);
        }
        if (!ok)
            throw invalid("floating point");
        return x;
    }
    case FieldType::Money: {
        Money m;
        if (amountOf(value, &m))
            return QVariant::fromValue(m);
        // A double Money cannot hold stays as it is (as it was read).
        if (isDouble(value))
            return value;
        throw invalid("floating point");
    }
    case FieldType::Boolean:
        if (isText) {
            const QString t = value.toString().trimmed().toUpper();
            // Text is matched after trimming and upper-casing, so "t", " S " and "1" are all true;
            // any other text throws. Non-text values go through toBool.
            if (t == u"TRUE" || t == u"T" || t == u"1" || t == u"S")
                return true;
            if (t == u"FALSE" || t == u"F" || t == u"0" || t == u"N")
                return false;
            throw invalid("boolean");
        }
        return value.toBool();
    case FieldType::Date: {
        if (value.metaType().id() == QMetaType::QDate)
            return value;
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().date();
        if (isText) {
            const QString t = value.toString().trimmed();
            // The formats are tried in this order and the first valid parse wins.
            for (const char *f : {"dd/MM/yyyy", "yyyy-MM-dd", "dd.MM.yyyy"}) {
                const QDate dt = QDate::fromString(t, QLatin1String(f));
                if (dt.isValid())
                    return dt;
            }
        }
        throw invalid("date");
    }
    case FieldType::Time: {
        if (value.metaType().id() == QMetaType::QTime)
            return value;
        if (value.metaType().id() == QMetaType::QDateTime)
            return value.toDateTime().time();
        // The text is read in Qt's default time text format.
        const QTime t = QTime::fromString(value.toString().trimmed());
        if (!t.isValid())
            throw invalid("time");
        return t;
    }
    case FieldType::DateTime: {
        if (value.metaType().id() == QMetaType::QDateTime)
            return value;
        // A date becomes a date-time at midnight; text must be ISO 8601.
        if (value.metaType().id() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        const QDateTime t = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
        if (!t.isValid())
            throw invalid("date and time");
        return t;
    }
    }
    return value;
}

QVariant DataSet::storedValue(const QVariantList &values, int field) const
{
    // A computed field is evaluated again from the given values on each call and is null without a
    // calc function. For a stored field, a list too short to hold the field yields null through
    // QList::value.
    const DataField &d = m_defs.at(field);
    if (d.computed)
        return d.calc ? d.calc(RowView(*this, values)) : QVariant();
    return values.value(field);
}

// --- opening

void DataSet::open()
{
    // Opening an open data set does nothing. The connection and command text are checked before
    // any parameter, and every parameter occurrence must have a value before the query runs.
    if (isActive())
        return;
    if (!m_connection)
        throw DataSetError(QStringLiteral("%1: Missing connection").arg(name()));
    if (m_commandText.isEmpty())
        throw DataSetError(QStringLiteral("%1: Missing SQL property").arg(name()));
    QVariantList values;
    for (const QString &p : m_paramNames) {
        if (!m_params.contains(p))
            throw DataSetError(QStringLiteral("%1: Parameter '%2' not found").arg(name(), p));
        values << m_params.value(p);
    }
    // The query is executed, fully read into the store, and closed before open returns.
    db::Query q(m_connection->db(), m_sql);
    q.exec(values);
    readQuery(q);
    q.close();
}

void DataSet::open(db::Query &query)
{
    // Unlike open(), this reopens an active data set; the caller's query is read but neither
    // executed nor closed here.
    if (isActive())
        close();
    readQuery(query);
}

void DataSet::readQuery(db::Query &q)
{
    // The fields come from one of two places. With definitions, every non-computed field must name
    // a column, and computed fields get -1. Without them, fields are derived from the first row's
    // value types. Nothing is installed until showRows, so an error thrown while reading leaves
    // the current rows in place.
    const int cols = q.columnCount();
    const bool derive = m_defs.isEmpty();
    std::vector<int> colOf; // field -> column
    std::vector<Record> rows;

    if (!derive) {
        for (const DataField &d : std::as_const(m_defs)) {
            if (d.computed) {
                colOf.push_back(-1);
                continue;
            }
            const int c = q.columnIndex(d.name);
            if (c < 0)
                throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(name(), d.name));
            colOf.push_back(c);
        }
    }

    bool firstRow = true;
    QList<DataField> derived;
    while (q.next()) {
        // Types come from the first row only. If that row's value is an Int, the field is Integer,
        // and a later row's LongLong value is then coerced, with its int range check.
        if (derive && firstRow) {
            for (int c = 0; c < cols; ++c) {
                DataField d;
                d.name = q.columnName(c);
                d.type = typeOfVariant(q.value(c));
                derived << d;
                colOf.push_back(c);
            }
        }
        firstRow = false;
        Record r;
        const QList<DataField> &defs = derive ? derived : m_defs;
        r.values.reserve(defs.size());
        for (int f = 0; f < defs.size(); ++f) {
            const int c = colOf[f];
            if (c < 0) {
                r.values << QVariant();
                continue;
            }
            const QVariant v = q.value(c);
            // A text field takes every value as text, and a value already of the field's type is
            // taken as it is; any other value waits.
            if (isNullValue(v))
                r.values << QVariant();
            else if (defs.at(f).type == typeOfVariant(v) || isTextType(defs.at(f).type))
                r.values << (isTextType(defs.at(f).type) ? QVariant(textOfValue(v)) : v);
            else
                r.values << v; // converted below, once the definitions are in place
        }
        rows.push_back(std::move(r));
    }
    // With no rows there are no value types, so each column gets a definition with only its name.
    if (derive) {
        if (firstRow) { // no rows: text fields
            for (int c = 0; c < cols; ++c) {
                DataField d;
                d.name = q.columnName(c);
                derived << d;
            }
        }
        m_defs = derived;
        // Derived definitions belong to this result only; close drops them so the next open
        // derives them again.
        m_derivedDefs = true;
    }
    // The waiting values are coerced only now, because coerce reads m_defs, which derived
    // definitions reach only above.
    for (Record &r : rows)
        for (int f = 0; f < m_defs.size(); ++f)
            if (!isNullValue(r.values[f]) && !isTextType(m_defs.at(f).type) &&
                typeOfVariant(r.values[f]) != m_defs.at(f).type)
                r.values[f] = coerce(f, r.values[f]);
    showRows(std::move(rows));
}

void DataSet::takeRowsFrom(DataSet &source)
{
    // The source must be open. Its records move over with their change statuses, and the source
    // ends up closed and empty.
    source.requireActive();
    if (isActive())
        close();
    // Definitions come along only when the source derived them; otherwise this data set's own
    // definitions must line up with the source's value positions.
    if (source.m_derivedDefs) {
        m_defs = source.m_defs;
        m_derivedDefs = true;
    }
    std::vector<Record> rows = std::move(source.m_store);
    // clear() gives the moved-from vector a defined empty state before close runs on it.
    source.m_store.clear();
    source.close();
    showRows(std::move(rows));
}

void DataSet::showRows(std::vector<Record> rows)
{
    // The cursor starts on the first row, or -1 when there are none, with bof set. The state
    // signal is sent even when the state was already Browse.
    emit aboutToReset();
    m_store = std::move(rows);
    m_buffer.clear();
    m_editStore = -1;
    m_state = DataSetState::Browse;
    rebuildViewSilently();
    m_cur = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    emit reset();
    emit stateChanged(m_state);
    emit currentChanged(m_cur);
}

void DataSet::createDataSet()
{
    // An empty, active data set needs field definitions to hold any row.
    if (m_defs.isEmpty())
        throw DataSetError(QStringLiteral("%1: Missing data provider or data packet").arg(name()));
    if (isActive())
        close();
    emit aboutToReset();
    m_store.clear();
    m_view.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Browse;
    emit reset();
    emit stateChanged(m_state);
}

void DataSet::loadRow(const QVariantList &values)
{
    // Each value is coerced to its field, missing trailing values become null and computed fields
    // stay null. If a value cannot convert, the store is left unchanged. The cursor moves to the
    // new row when the filter lets it into the view.
    requireActive();
    Record r;
    for (int f = 0; f < m_defs.size(); ++f)
        r.values << (m_defs.at(f).computed ? QVariant() : coerce(f, values.value(f)));
    m_store.push_back(std::move(r));
    rebuildView(int(m_store.size()) - 1);
}

void DataSet::close()
{
    // Closing a closed data set does nothing. Explicit field definitions, parameters, filter and
    // indexes survive closing.
    if (!isActive())
        return;
    emit aboutToReset();
    m_store.clear();
    m_view.clear();
    m_buffer.clear();
    m_editStore = -1;
    m_cur = -1;
    m_bof = m_eof = true;
    m_state = DataSetState::Inactive;
    if (m_derivedDefs) {
        m_defs.clear();
        m_derivedDefs = false;
    }
    emit reset();
    emit stateChanged(m_state);
}

// --- view (filter and order)

bool DataSet::passesFilter(const QVariantList &values) const
{
    // The filter applies only when filtering is switched on and a filter function is set.
    if (!m_filtered || !m_filter)
        return true;
    return m_filter(RowView(*this, values));
}

QList<std::pair<int, bool>> DataSet::sortFields() const
{
    QList<std::pair<int, bool>> out;
    QStringList names;
    bool desc = false;
    // A named index takes priority over the field-name list, and its descending flag applies to
    // every one of its fields; the list "NOME; CODIGO" gives two ascending keys.
    if (!m_indexName.isEmpty()) {
        for (const IndexDef &ix : m_indexes)
            if (ix.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                names = ix.fields;
                desc = ix.descending;
            }
    } else if (!m_indexFieldNames.trimmed().isEmpty()) {
        names = m_indexFieldNames.split(u';', Qt::SkipEmptyParts);
    }
    for (const QString &n : std::as_const(names)) {
        const int f = fieldIndex(n.trimmed());
        // A field that no longer exists throws whenever the view is rebuilt.
        if (f < 0)
            throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(name(), n.trimmed()));
        out << std::make_pair(f, desc);
    }
    return out;
}

void DataSet::rebuildViewSilently()
{
    // The row being inserted skips the filter and the order and goes back at the position where it
    // was inserted. An unposted row thus stays where the user put it, even when it does not pass
    // the filter.
    const bool inserting = m_state == DataSetState::Insert && m_editStore >= 0;
    m_view.clear();
    for (int i = 0; i < int(m_store.size()); ++i) {
        if (inserting && i == m_editStore)
            continue;
        const Record &r = m_store[size_t(i)];
        if (r.status == UpdateStatus::Deleted)
            continue;
        if (!passesFilter(r.values))
            continue;
        m_view.push_back(i);
    }
    const auto keys = sortFields();
    if (!keys.isEmpty()) {
        // A stable sort, so rows with equal keys keep their store order; computed key fields are
        // evaluated for each comparison.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const auto &[f, desc] : keys) {
                const int c = compareValues(m_defs.at(f).type, storedValue(m_store[size_t(a)].values, f),
                                            storedValue(m_store[size_t(b)].values, f));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }
    if (inserting) {
        // The position is clamped so an append at the end, whose position equals the view size,
        // lands last.
        const int pos = std::clamp(m_insertViewPos, 0, int(m_view.size()));
        m_view.insert(m_view.begin() + pos, m_editStore);
    }
}

void DataSet::rebuildView(int keepStore)
{
    // With keepStore -1 the current record is kept. If the kept record has left the view, the
    // cursor keeps its old position, clamped. With five rows and the cursor at 4, a filter that
    // removes that row and leaves three puts the cursor at 2.
    if (keepStore < 0 && m_cur >= 0 && m_cur < int(m_view.size()))
        keepStore = m_view[size_t(m_cur)];
    const int oldCur = m_cur;
    emit aboutToReset();
    rebuildViewSilently();
    int cur = -1;
    if (keepStore >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepStore);
        if (it != m_view.end())
            cur = int(it - m_view.begin());
    }
    if (cur < 0)
        cur = m_view.empty() ? -1 : std::clamp(oldCur, 0, int(m_view.size()) - 1);
    m_cur = cur;
    if (m_view.empty())
        m_bof = m_eof = true;
    else
        m_bof = m_eof = false;
    emit reset();
    emit currentChanged(m_cur);
}

void DataSet::setFilter(FilterFn filter)
{
    m_filter = std::move(filter);
    // The view changes only when filtering is on; after a rebuild the cursor goes to the first
    // row.
    if (isActive() && m_filtered) {
        requireBrowse("filter");
        rebuildView();
        first();
    }
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    m_filtered = on;
    if (isActive()) {
        requireBrowse("filter");
        rebuildView();
        first();
    }
}

void DataSet::setIndexFieldNames(const QString &fields)
{
    // The index name is cleared because it would otherwise take priority over these field names in
    // sortFields.
    m_indexFieldNames = fields;
    m_indexName.clear();
    if (isActive()) {
        requireBrowse("index");
        rebuildView();
    }
}

void DataSet::addIndex(const IndexDef &index)
{
    // Index names are unique ignoring case, and each field is checked when the index is added; the
    // view is not rebuilt, since the index is not yet in use.
    for (const IndexDef &ix : std::as_const(m_indexes))
        if (ix.name.compare(index.name, Qt::CaseInsensitive) == 0)
            throw DataSetError(QStringLiteral("%1: Duplicate name '%2' in index list").arg(name(), index.name));
    for (const QString &f : index.fields)
        requireField(f.trimmed());
    m_indexes << index;
}

void DataSet::clearIndexes()
{
    m_indexes.clear();
    // Only an index in use affects the view.
    if (!m_indexName.isEmpty()) {
        m_indexName.clear();
        if (isActive())
            rebuildView();
    }
}

void DataSet::setIndexName(const QString &name)
{
    // An empty name switches named ordering off and keeps any field-name list; a non-empty name
    // must be an added index and replaces the field-name list.
    if (!name.isEmpty()) {
        bool found = false;
        for (const IndexDef &ix : std::as_const(m_indexes))
            found = found || ix.name.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            throw DataSetError(QStringLiteral("%1: Index '%2' not found").arg(this->name(), name));
    }
    m_indexName = name;
    if (!name.isEmpty())
        m_indexFieldNames.clear();
    if (isActive()) {
        requireBrowse("index");
        rebuildView();
    }
}

// --- navigation

void DataSet::moveTo(int row)
{
    // Clamps into the view and clears bof and eof. The signal is always sent, before first and
    // last set their flag.
    const int n = int(m_view.size());
    if (n == 0) {
        m_cur = -1;
        m_bof = m_eof = true;
    } else {
        m_cur = std::clamp(row, 0, n - 1);
        m_bof = m_eof = false;
    }
    emit currentChanged(m_cur);
}

void DataSet::setRecNo(int row)
{
    requireBrowse("move");
    // Moving to the current row does nothing; a negative row moves to the first row.
    if (row == m_cur && row >= 0)
        return;
    moveTo(row);
}

void DataSet::first()
{
    requireBrowse("move");
    moveTo(0);
    // bof is set after moving, so on an empty view first leaves both flags set and the cursor at
    // -1.
    m_bof = true;
}

void DataSet::last()
{
    requireBrowse("move");
    moveTo(int(m_view.size()) - 1);
    m_eof = true;
}

void DataSet::next()
{
    requireBrowse("move");
    // At the last row the cursor stays and only eof is set; with three rows and the cursor at 2,
    // next sets eof and keeps 2. prior works the same way at row 0 with bof.
    if (m_cur + 1 < int(m_view.size())) {
        moveTo(m_cur + 1);
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    requireBrowse("move");
    if (m_cur > 0) {
        moveTo(m_cur - 1);
    } else {
        m_bof = true;
    }
}

bool DataSet::locate(const QString &field, const QVariant &value)
{
    requireBrowse("locate");
    // The sought value is coerced to the field's type first, so "12" finds 12 in an integer field.
    // A value that cannot convert reports not found instead of throwing. The scan runs in view
    // order, the first match wins, and a failed search leaves the cursor in place.
    const int f = requireField(field);
    QVariant v;
    try {
        v = coerce(f, value);
    } catch (const DataSetError &) {
        return false;
    }
    for (int row = 0; row < int(m_view.size()); ++row) {
        if (sameValue(m_defs.at(f).type, storedValue(m_store[size_t(m_view[size_t(row)])].values, f), v)) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

// --- values

const QVariantList &DataSet::currentValues() const
{
    requireActive();
    // While editing or inserting, reads see the buffer, unposted values included. With no current
    // row the static empty list is returned, which value() turns into null.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return m_buffer;
    static const QVariantList none;
    if (m_cur < 0)
        return none;
    return m_store[size_t(m_view[size_t(m_cur)])].values;
}

QVariant DataSet::value(int field) const
{
    const QVariantList &vals = currentValues();
    if (vals.isEmpty())
        return {};
    return storedValue(vals, field);
}

QVariant DataSet::value(const QString &field) const
{
    return value(requireField(field));
}

bool DataSet::isNull(const QString &field) const
{
    return isNullValue(value(field));
}

QString DataSet::string(const QString &field) const
{
    // A null gives an empty string and a date gives dd/MM/yyyy, the same form coerce writes into
    // text fields.
    const QVariant v = value(field);
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return textOfValue(v);
}

qint64 DataSet::integer(const QString &field) const
{
    // A null reads as 0. An amount rounds half away from zero. Any other value must convert
    // through toLongLong, or an error is thrown.
    const QVariant v = value(field);
    if (isNullValue(v))
        return 0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return unitsOf(v.value<Money>());
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    return n;
}

double DataSet::number(const QString &field) const
{
    const QVariant v = value(field);
    if (isNullValue(v))
        return 0.0;
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDouble();
    bool ok = false;
    const double x = v.toDouble(&ok);
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid floating point value").arg(v.toString()));
    return x;
}

Money DataSet::money(const QString &field) const
{
    // A null gives a default Money. Text goes through Money::fromText, and any other value through
    // a double and Money::fromDouble; a failure of either throws.
    const QVariant v = value(field);
    if (isNullValue(v))
        return {};
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const Money m = Money::fromText(v.toString(), &ok);
        if (!ok)
            throw DataSetError(QStringLiteral("'%1' is not a valid amount").arg(v.toString()));
        return m;
    }
    bool ok = false;
    const double x = v.toDouble(&ok);
    const Money m = ok ? Money::fromDouble(x, &ok) : Money();
    if (!ok)
        throw DataSetError(QStringLiteral("'%1' is not a valid amount").arg(v.toString()));
    return m;
}

QDate DataSet::date(const QString &field) const
{
    // A null gives an invalid QDate, and a date-time gives its date part; other values go through
    // toDate without throwing.
    const QVariant v = value(field);
    if (isNullValue(v))
        return {};
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.toDate();
}

QVariant DataSet::oldValue(const QString &field) const
{
    // Reads the stored record, not the edit buffer, so during an edit it gives the value from
    // before the edit. An inserted row has no before-image and gives null; an unmodified row gives
    // its current value.
    const int f = requireField(field);
    requireActive();
    if (m_cur < 0)
        return {};
    const Record &r = m_store[size_t(m_view[size_t(m_cur)])];
    if (r.status == UpdateStatus::Inserted)
        return {};
    if (r.status == UpdateStatus::Unmodified)
        return storedValue(r.values, f);
    return storedValue(r.original, f);
}

QVariant DataSet::valueAt(int row, int field) const
{
    // row indexes the view. A row outside the view gives null, and the current row under edit
    // shows its buffer.
    if (row < 0 || row >= int(m_view.size()))
        return {};
    if (row == m_cur && (m_state == DataSetState::Edit || m_state == DataSetState::Insert))
        return storedValue(m_buffer, field);
    return storedValue(m_store[size_t(m_view[size_t(row)])].values, field);
}

UpdateStatus DataSet::updateStatusAt(int row) const
{
    // A row outside the view reports Unmodified.
    if (row < 0 || row >= int(m_view.size()))
        return UpdateStatus::Unmodified;
    return m_store[size_t(m_view[size_t(row)])].status;
}

// --- editing

void DataSet::setValue(int field, const QVariant &value)
{
    // On a closed data set the closed-data-set error comes first, before the edit-mode one.
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) {
        requireActive();
        throw DataSetError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(name()));
    }
    const DataField &d = m_defs.at(field);
    if (d.computed || d.readOnly)
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(d.name));
    // If coerce throws, the buffer keeps its previous value.
    m_buffer[field] = coerce(field, value);
    emit rowChanged(m_cur);
}

void DataSet::setValue(const QString &field, const QVariant &value)
{
    setValue(requireField(field), value);
}

void DataSet::startInsert(int viewPos)
{
    // The new record, all null and marked Inserted, is stored before the record shown at viewPos,
    // or at the end when viewPos is past the view. With view [4, 1, 7] and viewPos 1, it goes to
    // store index 1, shifting the later indexes, which the view rebuild accounts for.
    if (m_readOnly)
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
    requireBrowse("insert");
    Record r;
    for (int f = 0; f < m_defs.size(); ++f)
        r.values << QVariant();
    r.status = UpdateStatus::Inserted;
    // Stored next to the row it was inserted before, or at the end.
    int storePos = int(m_store.size());
    if (viewPos < int(m_view.size()) && viewPos >= 0)
        storePos = m_view[size_t(viewPos)];
    m_store.insert(m_store.begin() + storePos, r);
    m_editStore = storePos;
    m_insertViewPos = viewPos;
    m_buffer = r.values;
    emit aboutToReset();
    m_state = DataSetState::Insert;
    rebuildViewSilently();
    m_cur = std::clamp(viewPos, 0, int(m_view.size()) - 1);
    m_bof = m_eof = false;
    emit reset();
    emit stateChanged(m_state);
    emit currentChanged(m_cur);
    // The callback runs after the signals, in Insert state, so it can set default values with
    // setValue.
    if (onNewRecord)
        onNewRecord(*this);
}

void DataSet::append()
{
    requireActive();
    if (m_state != DataSetState::Browse)
        requireBrowse("append");
    // Appending puts the new row after the last row of the view.
    startInsert(int(m_view.size()));
}

void DataSet::insert()
{
    requireActive();
    if (m_state != DataSetState::Browse)
        requireBrowse("insert");
    // Inserting puts the new row before the current row, or at the top of an empty view.
    startInsert(m_cur < 0 ? 0 : m_cur);
}

void DataSet::edit()
{
    requireActive();
    // Editing while already editing or inserting does nothing; the buffer starts as a copy of the
    // stored values.
    if (m_state == DataSetState::Edit || m_state == DataSetState::Insert)
        return;
    if (m_readOnly)
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
    if (m_cur < 0) { // an empty data set edits a new row
        append();
        return;
    }
    m_editStore = m_view[size_t(m_cur)];
    m_buffer = m_store[size_t(m_editStore)].values;
    setState(DataSetState::Edit);
}

void DataSet::post()
{
    requireActive();
    if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
        return;
    // A required field fails when null, or when a text field holds empty text. On failure, state
    // and buffer stay as they were so the user can complete the row. With onPostError set, the
    // handler reports the message and the thrown error is marked as already shown.
    for (int f = 0; f < m_defs.size(); ++f) {
        const DataField &d = m_defs.at(f);
        if (!d.required || d.computed)
            continue;
        const QVariant &v = m_buffer.at(f);
        if (isNullValue(v) || (isTextType(d.type) && v.toString().isEmpty())) {
            const QString msg = QStringLiteral("Field '%1' must have a value").arg(d.label());
            if (onPostError) {
                onPostError(*this, msg);
                throw DataSetError(msg, true);
            }
            throw DataSetError(msg);
        }
    }
    Record &r = m_store[size_t(m_editStore)];
    const int store = m_editStore;
    const auto keys = sortFields();
    // The row's place in the view changes only under a filter or an order.
    bool reorder = m_filtered && m_filter;
    if (m_state == DataSetState::Insert) {
        // A posted insert keeps its Inserted status; with no filter or order, the view built at
        // insert time already holds it at its place.
        r.values = m_buffer;
        reorder = reorder || !keys.isEmpty();
    } else {
        // A record is written back only if some stored field differs. Only the first change of an
        // unmodified record saves its before-image, so a record edited twice still reverts to its
        // state at the last merge.
        bool changed = false;
        for (int f = 0; f < m_defs.size(); ++f)
            if (!m_defs.at(f).computed && !sameValue(m_defs.at(f).type, r.values.at(f), m_buffer.at(f)))
                changed = true;
        // Changing a sort key moves the row; rebuildView(store) keeps the cursor on it at its new
        // place.
        for (const auto &k : keys)
            if (compareValues(m_defs.at(k.first).type, storedValue(r.values, k.first),
                              storedValue(m_buffer, k.first)) != 0)
                reorder = true;
        if (changed) {
            if (r.status == UpdateStatus::Unmodified) {
                r.original = r.values;
                r.status = UpdateStatus::Modified;
            }
            r.values = m_buffer;
        }
    }
    m_buffer.clear();
    m_editStore = -1;
    m_state = DataSetState::Browse;
    if (reorder)
        rebuildView(store);
    else
        emit rowChanged(m_cur);
    emit stateChanged(m_state);
}

void DataSet::cancel()
{
    // Cancelling an insert removes the new record. The cursor keeps its view position, clamped, so
    // cancelling a row appended at the end lands on the new last row.
    if (m_state == DataSetState::Insert) {
        const int store = m_editStore;
        const int pos = m_cur;
        m_store.erase(m_store.begin() + store);
        m_buffer.clear();
        m_editStore = -1;
        m_state = DataSetState::Browse;
        emit aboutToReset();
        rebuildViewSilently();
        emit reset();
        moveTo(std::min(pos, int(m_view.size()) - 1));
        emit stateChanged(m_state);
    } else if (m_state == DataSetState::Edit) {
        // Cancelling an edit discards only the buffer, since the stored record was never touched;
        // in Browse state cancel does nothing.
        m_buffer.clear();
        m_editStore = -1;
        m_state = DataSetState::Browse;
        emit rowChanged(m_cur);
        emit stateChanged(m_state);
    }
}

void DataSet::remove()
{
    requireActive();
    // Removing during an insert only discards the new row; during an edit the edit is cancelled,
    // then the stored row is removed.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_state == DataSetState::Edit)
        cancel();
    if (m_readOnly)
        throw DataSetError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(name()));
    if (m_cur < 0)
        throw DataSetError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(name()));
    const int store = m_view[size_t(m_cur)];
    const int pos = m_cur;
    Record &r = m_store[size_t(store)];
    // An inserted row is erased with no log entry. Any other row is marked Deleted with its
    // before-image, taken now from an unmodified row or kept from an earlier edit, and it leaves
    // the view. The cursor stays at the same position, clamped.
    if (r.status == UpdateStatus::Inserted) {
        m_store.erase(m_store.begin() + store);
    } else {
        if (r.status == UpdateStatus::Unmodified)
            r.original = r.values;
        r.status = UpdateStatus::Deleted;
    }
    emit aboutToReset();
    rebuildViewSilently();
    emit reset();
    moveTo(std::min(pos, int(m_view.size()) - 1));
}

// --- change log

int DataSet::changeCount() const
{
    int n = 0;
    for (int i = 0; i < int(m_store.size()); ++i) {
        // Deleted rows count, and the unposted insert does not. One modified, one deleted and one
        // posted inserted row, plus a row being inserted, give 3.
        if (m_state == DataSetState::Insert && i == m_editStore)
            continue;
        if (m_store[size_t(i)].status != UpdateStatus::Unmodified)
            ++n;
    }
    return n;
}

void DataSet::revertRecord(int storeIndex)
{
    // storeIndex is a store index, not a view row. A reverted deleted row returns to the view, and
    // an unmodified record returns without rebuilding it.
    Record &r = m_store.at(size_t(storeIndex));
    switch (r.status) {
    case UpdateStatus::Unmodified:
        return;
    case UpdateStatus::Inserted:
        m_store.erase(m_store.begin() + storeIndex);
        break;
    case UpdateStatus::Modified:
    case UpdateStatus::Deleted:
        r.values = r.original;
        r.original.clear();
        r.status = UpdateStatus::Unmodified;
        break;
    }
    rebuildView();
}

void DataSet::cancelUpdates()
{
    if (!isActive())
        return;
    // Any pending edit or insert is discarded first. Afterwards every record is unmodified with no
    // before-image, and all inserted records are gone.
    cancel();
    std::vector<Record> kept;
    for (Record &r : m_store) {
        if (r.status == UpdateStatus::Inserted)
            continue;
        if (r.status != UpdateStatus::Unmodified) {
            r.values = r.original;
            r.original.clear();
            r.status = UpdateStatus::Unmodified;
        }
        kept.push_back(std::move(r));
    }
    m_store = std::move(kept);
    rebuildView(-1);
}

void DataSet::mergeChangeLog(const std::vector<int> &keepPending)
{
    if (!isActive())
        return;
    // A pending edit is posted first. keepPending holds store indexes from before the merge; those
    // records keep their status and before-image. Every other record is accepted: deleted ones are
    // dropped and the rest become unmodified.
    requireBrowse("merge");
    // The current record is never a deleted one, since deleted rows are not in the view, so it is
    // always kept. newKeep finds it again in the re-indexed store.
    int keep = m_cur >= 0 ? m_view[size_t(m_cur)] : -1;
    std::vector<Record> kept;
    int newKeep = -1;
    for (int i = 0; i < int(m_store.size()); ++i) {
        Record &r = m_store[size_t(i)];
        // Worked through: store [unmodified, deleted, modified] with nothing pending and the
        // cursor on store index 2 becomes [unmodified, unmodified] with the cursor on index 1.
        const bool pending = std::find(keepPending.begin(), keepPending.end(), i) != keepPending.end();
        if (!pending) {
            if (r.status == UpdateStatus::Deleted)
                continue;
            r.status = UpdateStatus::Unmodified;
            r.original.clear();
        }
        if (i == keep)
            newKeep = int(kept.size());
        kept.push_back(std::move(r));
    }
    m_store = std::move(kept);
    m_cur = -1; // the old position refers to the old store
    rebuildView(newKeep);
}

void DataSet::refreshStoreValues(int storeIndex, const QStringList &fields, const QVariantList &values)
{
    // Values are paired with field names by position; unknown and computed fields are skipped, and
    // a missing or null value stores null. Status and before-image are untouched, so the change
    // log is unaffected. The view is not rebuilt, even when a key field changes.
    Record &r = m_store.at(size_t(storeIndex));
    for (int i = 0; i < fields.size(); ++i) {
        const int f = fieldIndex(fields.at(i));
        if (f < 0 || m_defs.at(f).computed)
            continue;
        const QVariant v = values.value(i);
        r.values[f] = isNullValue(v) ? QVariant() : coerce(f, v);
    }
    int row = -1;
    for (int i = 0; i < int(m_view.size()); ++i)
        if (m_view[size_t(i)] == storeIndex)
            row = i;
    // Only a row currently in the view is signalled, as a row change rather than a reset.
    if (row >= 0)
        emit rowChanged(row);
}

} // namespace divuv
