#include "recordwriter.h"

#include "cp1252.h"
#include "encoders.h"
#include "syserror.h"

#include <QFileDevice>
#include <QIODevice>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace divuv {

Field Field::constant(const QString &text, int width)
{
    Field f;
    f.width = width < 0 ? int(text.size()) : width;
    f.constantText = text;
    return f;
}

Field Field::value(const QString &name, int width, std::initializer_list<EncoderStep> steps)
{
    Field f;
    f.name = name;
    f.width = width;
    f.steps = steps;
    return f;
}

RecordLayout::RecordLayout(const QString &name, std::initializer_list<Field> fields, const QByteArray &lineEnd)
    : name(name), fields(fields), lineEnd(lineEnd)
{
}

int RecordLayout::recordLength() const
{
    int length = 0;
    for (const Field &f : fields)
        length += f.width;
    return length;
}

namespace {

QString shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : (value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buf, res.ptr - buf);
    text.replace(u'.', u',');
    return text;
}

bool isInteger(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// A value as an amount: Money as it is, integers as units, a double through
// Money::fromDouble, text read with ',' or '.' as decimal separator; null or
// unreadable text is 0. False for a number beyond Money's range.
bool amountOf(const QVariant &v, Money *out)
{
    *out = Money();
    if (v.isNull())
        return true;
    if (v.metaType() == QMetaType::fromType<Money>()) {
        *out = v.value<Money>();
        return true;
    }
    if (isInteger(v)) {
        *out = Money::fromUnits(v.toLongLong());
        return true;
    }
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        bool ok = false;
        *out = Money::fromDouble(v.toDouble(), &ok);
        return ok;
    }
    QString t = v.toString();
    t.remove(u' ');
    bool ok = false;
    const Money m = Money::fromText(t, &ok);
    if (ok)
        *out = m;
    return true;
}

// line + CampoTexto(width, piece), without the intermediate text.
void appendFitted(QString &line, int width, const QString &piece)
{
    if (width <= 0)
        return;
    if (!isAscii(piece) && !fitsCp1252(piece)) {
        line += CampoTexto(width, piece);
        return;
    }
    if (piece.size() >= width) {
        line += QStringView(piece).left(width);
    } else {
        line += piece;
        line.resize(line.size() + (width - piece.size()), u' ');
    }
}

// The record's Windows-1252 bytes followed by the line end; a record in
// ASCII (nearly all) is copied byte by byte.
QByteArray recordBytes(const QString &record, const QByteArray &lineEnd)
{
    const qsizetype size = record.size();
    QByteArray bytes(size + lineEnd.size(), Qt::Uninitialized);
    char *out = bytes.data();
    const QChar *in = record.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = in[i].unicode();
        if (u >= 0x80) {
            bytes = toCp1252(record);
            bytes += lineEnd;
            return bytes;
        }
        out[i] = char(u);
    }
    std::memcpy(out + size, lineEnd.constData(), size_t(lineEnd.size()));
    return bytes;
}

} // namespace

QString recordValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toPlainString(u',');
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return shortestDecimal(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

RecordWriter::RecordWriter(QIODevice *device) : m_device(device) {}

void RecordWriter::setDevice(QIODevice *device)
{
    m_device = device;
}

void RecordWriter::setShared(const QString &name, const QVariant &value)
{
    m_shared.insert(name, value);
}

void RecordWriter::clearShared()
{
    m_shared.clear();
}

bool RecordWriter::lookup(const QString &name, const RecordValues &values, QVariant *out) const
{
    auto it = values.constFind(name);
    if (it != values.constEnd()) {
        *out = *it;
        return true;
    }
    it = m_shared.constFind(name);
    if (it != m_shared.constEnd()) {
        *out = *it;
        return true;
    }
    return false;
}

bool RecordWriter::encodeField(const Field &field, const RecordValues &values, QString *out, bool *isAmount) const
{
    *isAmount = false;
    if (field.name.isEmpty()) {
        *out = field.constantText;
        return true;
    }
    QVariant current;
    if (!lookup(field.name, values, &current)) {
        m_error = QStringLiteral("falta o valor %1").arg(field.name);
        return false;
    }
    // Text of the chain so far; numeric and date steps read `current` when no
    // text step has run yet, so they see the column's own type.
    bool isText = false;
    QString text;
    auto asText = [&]() -> QString & {
        if (!isText) {
            text = cp1252Substituted(recordValueText(current));
            isText = true;
        }
        return text;
    };
    auto asVariant = [&]() -> QVariant { return isText ? QVariant(text) : current; };
    auto named = [&](const QString &name, QString *value) {
        QVariant v;
        if (!lookup(name, values, &v))
            return false;
        *value = cp1252Substituted(recordValueText(v));
        return true;
    };

    for (const EncoderStep &s : field.steps) {
        switch (s.kind) {
        case EncoderKind::LimpaTexto:
            asText() = LimpaTexto(asText());
            break;
        case EncoderKind::TiraAcentos:
            asText() = TiraAcentos(asText());
            break;
        case EncoderKind::TiraQuebraLinha:
            asText() = TiraQuebraLinha(asText());
            break;
        case EncoderKind::SoNumeros:
            asText() = SoNumeros(asText());
            break;
        case EncoderKind::Trim: {
            QString &t = asText();
            qsizetype b = 0, e = t.size();
            while (b < e && t[b].unicode() <= u' ')
                ++b;
            while (e > b && t[e - 1].unicode() <= u' ')
                --e;
            t = t.mid(b, e - b);
            break;
        }
        case EncoderKind::Left:
            asText() = asText().left(qMax(0, s.n));
            break;
        case EncoderKind::CampoNumerico:
            asText() = CampoNumerico(asText(), s.n);
            break;
        case EncoderKind::CampoNumericoSinal:
            asText() = CampoNumericoSinal(asText(), s.n);
            break;
        case EncoderKind::CampoZerosEsquerda:
            asText() = CampoZerosEsquerda(asText(), s.n);
            break;
        case EncoderKind::CampoZerosDireita:
            asText() = CampoZerosDireita(asText(), s.n);
            break;
        case EncoderKind::ZerosEsquerda:
            asText() = ZerosEsquerda(asText(), s.n);
            break;
        case EncoderKind::CampoTexto:
            asText() = CampoTexto(s.n, asText());
            break;
        case EncoderKind::ValorTexto:
        case EncoderKind::Absolute: {
            Money amount;
            if (!amountOf(asVariant(), &amount)) {
                m_error = QStringLiteral("o valor %1 está fora do limite de um valor monetário")
                              .arg(recordValueText(asVariant()));
                return false;
            }
            if (s.kind == EncoderKind::ValorTexto) {
                text = ValorTexto(s.n, amount);
                isText = true;
                *isAmount = true;
            } else {
                current = QVariant::fromValue(amount.abs());
                isText = false;
            }
            break;
        }
        case EncoderKind::DataDDMMAAAA:
            // A date turned into text earlier in the chain is no date any more.
            text = DataDDMMAAAA(isText ? QVariant() : current);
            isText = true;
            break;
        case EncoderKind::FormataEmpenho: {
            QString format;
            if (!named(s.name, &format)) {
                m_error = QStringLiteral("falta o valor %1").arg(s.name);
                return false;
            }
            asText() = FormataEmpenho(asText(), format);
            break;
        }
        case EncoderKind::ClasseConta:
            asText() = ClasseConta(asText());
            break;
        case EncoderKind::ClasseContaBancaria: {
            QString classe;
            if (!named(s.name, &classe)) {
                m_error = QStringLiteral("falta o valor %1").arg(s.name);
                return false;
            }
            asText() = ClasseContaBancaria(asText(), classe);
            break;
        }
        case EncoderKind::Append: {
            QString tail;
            if (!named(s.name, &tail)) {
                m_error = QStringLiteral("falta o valor %1").arg(s.name);
                return false;
            }
            asText() += tail;
            break;
        }
        case EncoderKind::NumberAndYear: {
            QString ano;
            if (!named(s.name, &ano)) {
                m_error = QStringLiteral("falta o valor %1").arg(s.name);
                return false;
            }
            asText() = numberAndYear(asText(), ano);
            break;
        }
        case EncoderKind::IfEmpty:
            if (asText().isEmpty())
                text = s.text;
            break;
        }
    }
    *out = asText();
    return true;
}

bool RecordWriter::render(const RecordLayout &layout, const RecordValues &values, QString *record) const
{
    m_overflows.clear();
    QString line;
    line.reserve(layout.recordLength());
    QString piece;
    for (qsizetype i = 0; i < layout.fields.size(); ++i) {
        const Field &field = layout.fields[i];
        bool amount = false;
        if (!encodeField(field, values, &piece, &amount)) {
            m_error = (m_layoutInMessages ? layout.name + QStringLiteral(", ") : QString()) +
                QStringLiteral("linha %1, campo %2%3: %4")
                    .arg(m_records + 1)
                    .arg(i + 1)
                    .arg(field.name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(field.name), m_error);
            return false;
        }
        if (amount && piece.size() > field.width)
            m_overflows.append({int(i + 1), field.name, field.width, piece});
        appendFitted(line, field.width, piece);
    }
    *record = line;
    return true;
}

bool RecordWriter::write(const RecordLayout &layout, const RecordValues &values)
{
    if (!m_device) {
        m_error = QStringLiteral("%1: nenhum arquivo aberto para gravação").arg(layout.name);
        return false;
    }
    if (!m_device->isWritable()) {
        m_error = QStringLiteral("%1: o arquivo não está aberto para gravação").arg(layout.name);
        return false;
    }
    QString record;
    if (!render(layout, values, &record))
        return false;
    const QByteArray bytes = recordBytes(record, layout.lineEnd);
    if (m_device->write(bytes) != bytes.size()) {
        // a file says why in the user's words (a full disk, no permission);
        // the reason alone: the record has nothing to do with it, and the
        // caller names the file (and the COP file its group)
        const int err = errno;
        const auto *file = qobject_cast<QFileDevice *>(m_device);
        m_error = file ? fileErrorReason(file->fileName(), err) : m_device->errorString();
        return false;
    }
    ++m_records;
    return true;
}

} // namespace divuv
