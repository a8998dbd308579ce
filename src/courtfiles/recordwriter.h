#pragma once
// Fixed-width records of the court data files.
//
// A file's record is described once as a RecordLayout: its fields in write
// order, each with a width, the value it is made from (a named value that the
// file's row processor supplies, or a constant text) and the chain of encoders
// applied to that value, innermost first. Every field is finally fitted to its
// width by CampoTexto, so a record always has the layout's length. The record
// ends with the layout's line end (CR LF unless the file says otherwise).
//
//   const RecordLayout layout{"UnidadeOrcamentaria.txt", {
//       Field::constant("000000"),
//       Field::value("UNIDADE", 10, {step::CampoZerosEsquerda(10)}),
//       Field::value("NOME", 50, {step::LimpaTexto()}),
//       Field::value("CODAUDESP", 6, {step::CampoNumerico(6)}),
//       Field::constant("000000")}};
//   RecordWriter writer(&file);
//   writer.write(layout, {{"UNIDADE", q.value("UNIDADE")}, ...});

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>

class QIODevice;

namespace divuv {

// One encoder of a field's chain.
enum class EncoderKind {
    LimpaTexto,
    TiraAcentos,
    TiraQuebraLinha,
    SoNumeros,
    Trim, // spaces and control characters off both ends
    Left, // first n characters
    CampoNumerico, // n
    CampoNumericoSinal, // n
    CampoZerosEsquerda, // n
    CampoZerosDireita, // n
    ZerosEsquerda, // n
    CampoTexto, // n (a fit narrower than the field)
    ValorTexto, // n decimals; the value as a number
    Absolute, // the value as a number, sign dropped
    DataDDMMAAAA, // the value as a date
    FormataEmpenho, // format taken from the value named `name`
    ClasseConta,
    ClasseContaBancaria, // the account's class taken from the value named `name`
    Append, // the text of the value named `name` appended
    NumberAndYear, // a law or decree number; the exercise year taken from the value named `name`
    IfEmpty, // an empty text replaced by `text`
};

struct EncoderStep {
    EncoderKind kind;
    int n = 0;
    QString name;
    QString text;

    EncoderStep(EncoderKind kind, int n = 0, const QString &name = {}, const QString &text = {})
        : kind(kind), n(n), name(name), text(text)
    {
    }
};

// Step factories, named as the encoders they apply.
namespace step {
inline EncoderStep LimpaTexto()
{
    return {EncoderKind::LimpaTexto};
}
inline EncoderStep TiraAcentos()
{
    return {EncoderKind::TiraAcentos};
}
inline EncoderStep TiraQuebraLinha()
{
    return {EncoderKind::TiraQuebraLinha};
}
inline EncoderStep SoNumeros()
{
    return {EncoderKind::SoNumeros};
}
inline EncoderStep Trim()
{
    return {EncoderKind::Trim};
}
inline EncoderStep Left(int n)
{
    return {EncoderKind::Left, n};
}
inline EncoderStep CampoNumerico(int n)
{
    return {EncoderKind::CampoNumerico, n};
}
inline EncoderStep CampoNumericoSinal(int n)
{
    return {EncoderKind::CampoNumericoSinal, n};
}
inline EncoderStep CampoZerosEsquerda(int n)
{
    return {EncoderKind::CampoZerosEsquerda, n};
}
inline EncoderStep CampoZerosDireita(int n)
{
    return {EncoderKind::CampoZerosDireita, n};
}
inline EncoderStep ZerosEsquerda(int n)
{
    return {EncoderKind::ZerosEsquerda, n};
}
inline EncoderStep CampoTexto(int n)
{
    return {EncoderKind::CampoTexto, n};
}
inline EncoderStep ValorTexto(int casas)
{
    return {EncoderKind::ValorTexto, casas};
}
inline EncoderStep Absolute()
{
    return {EncoderKind::Absolute};
}
inline EncoderStep DataDDMMAAAA()
{
    return {EncoderKind::DataDDMMAAAA};
}
inline EncoderStep FormataEmpenho(const QString &formatValue)
{
    return {EncoderKind::FormataEmpenho, 0, formatValue};
}
inline EncoderStep ClasseConta()
{
    return {EncoderKind::ClasseConta};
}
inline EncoderStep ClasseContaBancaria(const QString &classValue)
{
    return {EncoderKind::ClasseContaBancaria, 0, classValue};
}
inline EncoderStep Append(const QString &valueName)
{
    return {EncoderKind::Append, 0, valueName};
}
inline EncoderStep NumberAndYear(const QString &yearValue)
{
    return {EncoderKind::NumberAndYear, 0, yearValue};
}
inline EncoderStep IfEmpty(const QString &replacement)
{
    return {EncoderKind::IfEmpty, 0, {}, replacement};
}
} // namespace step

struct Field {
    QString name; // the named value the field is made from; empty for a constant
    int width = 0;
    QString constantText; // the text of a constant field
    QList<EncoderStep> steps;

    // A constant text; its width is the text's length unless given.
    static Field constant(const QString &text, int width = -1);
    // A named value passed through `steps` (innermost first).
    static Field value(const QString &name, int width, std::initializer_list<EncoderStep> steps = {});
};

struct RecordLayout {
    QString name; // for messages: the file and record it describes
    QList<Field> fields;
    QByteArray lineEnd = "\r\n"; // empty: no line end

    RecordLayout() = default;
    RecordLayout(const QString &name, std::initializer_list<Field> fields, const QByteArray &lineEnd = "\r\n");
    // Sum of the field widths, line end excluded.
    int recordLength() const;
};

// Values of one record, by name. A null QVariant stands for a null column.
using RecordValues = QHash<QString, QVariant>;

// Text of one value as the encoders see it: null gives "", an integral number
// its digits, another number (Money or double) its shortest decimal form with
// ',', a date "dd/MM/yyyy".
QString recordValueText(const QVariant &value);

// An amount longer than its field: the final fit cuts it at the end, so it
// loses its last digits (its cents first).
struct FieldOverflow {
    int field = 0; // position in the record, from 1
    QString name; // the value the field is made from
    int width = 0;
    QString text; // the amount as it was before the cut
};

// Writes records to a device as Windows-1252 bytes, one record per call.
// Its messages are Portuguese and name the layout, the record (its line in
// the file) and the field.
class RecordWriter {
public:
    explicit RecordWriter(QIODevice *device = nullptr);

    void setDevice(QIODevice *device);
    QIODevice *device() const { return m_device; }

    // Values shared by every record of a run (the exercise year, the
    // commitment-number format...): looked up when a record's values lack
    // the name.
    void setShared(const QString &name, const QVariant &value);
    void clearShared();
    // Whether a missing value's message begins with the layout's name (it
    // does unless set): a caller that names the record itself, as the COP
    // run names the group whose name its layouts bear, leaves it out.
    void setLayoutInMessages(bool named) { m_layoutInMessages = named; }

    // The record's text, without line end. Returns false (and leaves
    // errorString()) when a field names a value that neither `values` nor the
    // shared values hold.
    bool render(const RecordLayout &layout, const RecordValues &values, QString *record) const;
    // render + line end, written to the device. False on a missing value or a
    // failed write; nothing is written for a record that cannot be rendered.
    // errorString() then names the layout, line and field of the missing
    // value, or gives the failed write's reason alone ("disco cheio").
    bool write(const RecordLayout &layout, const RecordValues &values = {});

    qint64 recordsWritten() const { return m_records; }
    QString errorString() const { return m_error; }
    // The amounts of the last record rendered that were cut to their field.
    const QList<FieldOverflow> &overflows() const { return m_overflows; }

private:
    bool lookup(const QString &name, const RecordValues &values, QVariant *out) const;
    // The field's text before the final fit; *isAmount: it went through ValorTexto.
    bool encodeField(const Field &field, const RecordValues &values, QString *out, bool *isAmount) const;

    QIODevice *m_device = nullptr;
    RecordValues m_shared;
    qint64 m_records = 0;
    bool m_layoutInMessages = true;
    mutable QString m_error;
    mutable QList<FieldOverflow> m_overflows;
};

} // namespace divuv
