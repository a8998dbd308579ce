#include "datapacket.h"

#include "cp1252.h"
#include "stagedfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <cmath>
#include <memory>
#include <vector>

namespace divuv {
namespace {

// ---------------------------------------------------------------------------
// Decoding the bytes by the declaration

QString asciiLower(QString s)
{
    for (QChar &c : s)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + 32);
    return s;
}

// The value of encoding="..." in the declaration at the start of bytes, or an
// empty string when there is no declaration or it names no encoding.
QString declaredEncoding(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0 || end > 1024)
        return {};
    const QByteArray decl = bytes.left(end);
    const qsizetype at = decl.indexOf("encoding");
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || decl[i] != '=')
        return {};
    ++i;
    while (i < decl.size() && (decl[i] == ' ' || decl[i] == '\t' || decl[i] == '\r' || decl[i] == '\n'))
        ++i;
    if (i >= decl.size() || (decl[i] != '"' && decl[i] != '\''))
        return {};
    const char quote = decl[i++];
    const qsizetype close = decl.indexOf(quote, i);
    if (close < 0)
        return {};
    return QString::fromLatin1(decl.mid(i, close - i));
}

bool decodeStrict(QStringDecoder &decoder, QByteArrayView bytes, QString &out, QString &error, const QString &name)
{
    out = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("o texto não está na codificação %1").arg(name);
        return false;
    }
    return true;
}

bool decodePacketText(const QByteArray &bytes, QString &out, QString &error)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return decodeStrict(d, QByteArrayView(bytes).sliced(3), out, error, QStringLiteral("UTF-8"));
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                         QStringDecoder::Flag::Stateless);
        return decodeStrict(d, QByteArrayView(bytes).sliced(2), out, error, QStringLiteral("UTF-16"));
    }
    const QString enc = asciiLower(declaredEncoding(bytes));
    if (enc.isEmpty() || enc == u"windows-1252" || enc == u"cp1252" || enc == u"us-ascii" || enc == u"ascii") {
        out = fromCp1252(bytes);
        return true;
    }
    if (enc == u"utf-8" || enc == u"utf8") {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return decodeStrict(d, bytes, out, error, QStringLiteral("UTF-8"));
    }
    const QByteArray encName = enc.toLatin1();
    QStringDecoder d(encName.constData(), QStringDecoder::Flag::Stateless);
    if (!d.isValid()) {
        error = QStringLiteral("codificação desconhecida \"%1\"").arg(declaredEncoding(bytes));
        return false;
    }
    return decodeStrict(d, bytes, out, error, declaredEncoding(bytes));
}

// ---------------------------------------------------------------------------
// A small XML reader: elements and attributes (text content, comments,
// processing instructions and CDATA sections are skipped). No recursion, so
// deep nesting cannot exhaust the stack.

struct XmlNode {
    QString name;
    QList<std::pair<QString, QString>> attrs;
    std::vector<std::unique_ptr<XmlNode>> children;

    const QString *attr(QStringView n) const
    {
        for (const auto &a : attrs)
            if (a.first == n)
                return &a.second;
        return nullptr;
    }
    const XmlNode *child(QStringView n) const
    {
        for (const auto &c : children)
            if (c->name == n)
                return c.get();
        return nullptr;
    }
};

bool isNameStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

bool isSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n';
}

class XmlReader {
public:
    // A data packet nests four levels deep; anything much deeper is not one
    // (and would make the tree's destruction recurse without bound).
    static constexpr size_t kMaxDepth = 32;

    explicit XmlReader(const QString &text) : s(text) {}

    std::unique_ptr<XmlNode> parse()
    {
        if (!checkCharacters())
            return nullptr;
        if (s.startsWith(QChar(0xFEFF)))
            ++i;
        if (at(5) == u"<?xml" && i + 5 < s.size() && isSpace(s.at(i + 5))) {
            if (!skipPast(u"?>", QStringLiteral("declaração XML sem fim")))
                return nullptr;
        }
        if (!skipMisc())
            return nullptr;
        if (i >= s.size())
            return fail(QStringLiteral("o arquivo não contém nenhum elemento")), nullptr;
        if (s.at(i) != QLatin1Char('<'))
            return fail(QStringLiteral("o arquivo não é XML")), nullptr;

        std::unique_ptr<XmlNode> root;
        std::vector<XmlNode *> stack;
        for (;;) {
            // at '<' of a start tag
            ++i;
            auto node = std::make_unique<XmlNode>();
            bool empty = false;
            if (!startTag(*node, empty))
                return nullptr;
            XmlNode *raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->children.push_back(std::move(node));
            if (!empty) {
                if (stack.size() >= kMaxDepth)
                    return fail(QStringLiteral("elementos aninhados demais")), nullptr;
                stack.push_back(raw);
            }
            // content until the next start tag or the end of the root
            for (;;) {
                if (stack.empty())
                    break;
                const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
                if (lt < 0) {
                    i = s.size();
                    return fail(QStringLiteral("fim inesperado do arquivo: elemento <%1> não fechado").arg(stack.back()->name)),
                           nullptr;
                }
                i = lt;
                if (at(4) == u"<!--") {
                    if (!skipPast(u"-->", QStringLiteral("comentário sem fim")))
                        return nullptr;
                } else if (at(9) == u"<![CDATA[") {
                    if (!skipPast(u"]]>", QStringLiteral("seção CDATA sem fim")))
                        return nullptr;
                } else if (at(2) == u"<?") {
                    if (!skipPast(u"?>", QStringLiteral("instrução de processamento sem fim")))
                        return nullptr;
                } else if (at(2) == u"</") {
                    i += 2;
                    const QString name = readName();
                    if (name.isEmpty())
                        return fail(QStringLiteral("marca de fechamento inválida")), nullptr;
                    if (name != stack.back()->name)
                        return fail(QStringLiteral("</%1> fecha o elemento <%2>").arg(name, stack.back()->name)), nullptr;
                    skipSpaces();
                    if (i >= s.size())
                        return fail(QStringLiteral("fim inesperado do arquivo em </%1>").arg(name)), nullptr;
                    if (s.at(i) != QLatin1Char('>'))
                        return fail(QStringLiteral("marca de fechamento </%1> mal formada").arg(name)), nullptr;
                    ++i;
                    stack.pop_back();
                } else if (at(2) == u"<!") {
                    return fail(QStringLiteral("declaração não suportada")), nullptr;
                } else {
                    break; // a start tag
                }
            }
            if (stack.empty())
                break;
        }
        if (!skipMisc())
            return nullptr;
        if (i < s.size())
            return fail(QStringLiteral("conteúdo após o fim do elemento <%1>").arg(root->name)), nullptr;
        return root;
    }

    QString error;

private:
    const QString &s;
    qsizetype i = 0;

    // The next n characters (fewer at the end).
    QStringView at(qsizetype n) const { return QStringView(s).mid(i, n); }

    bool fail(const QString &what)
    {
        if (error.isEmpty()) {
            const qsizetype at = qMin(i, s.size());
            const qsizetype line = QStringView(s).left(at).count(QLatin1Char('\n')) + 1;
            const qsizetype lineStart = s.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
            error = QStringLiteral("%1 (linha %2, coluna %3)").arg(what).arg(line).arg(at - lineStart + 1);
        }
        return false;
    }

    // Characters XML does not allow anywhere in a document.
    bool checkCharacters()
    {
        for (qsizetype k = 0; k < s.size(); ++k) {
            const char16_t u = s.at(k).unicode();
            bool bad = (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF;
            if (QChar::isHighSurrogate(u)) {
                if (k + 1 < s.size() && QChar::isLowSurrogate(s.at(k + 1).unicode()))
                    ++k;
                else
                    bad = true;
            } else if (QChar::isLowSurrogate(u)) {
                bad = true;
            }
            if (bad) {
                i = k;
                return fail(QStringLiteral("caractere não permitido em XML (código %1)").arg(int(u)));
            }
        }
        return true;
    }

    bool skipPast(QStringView end, const QString &message)
    {
        const qsizetype at = s.indexOf(end, i);
        if (at < 0)
            return fail(message);
        i = at + end.size();
        return true;
    }

    void skipSpaces()
    {
        while (i < s.size() && isSpace(s.at(i)))
            ++i;
    }

    // White space, comments and processing instructions outside the root.
    bool skipMisc()
    {
        for (;;) {
            skipSpaces();
            if (at(4) == u"<!--") {
                if (!skipPast(u"-->", QStringLiteral("comentário sem fim")))
                    return false;
            } else if (at(2) == u"<?") {
                if (!skipPast(u"?>", QStringLiteral("instrução de processamento sem fim")))
                    return false;
            } else if (at(2) == u"<!") {
                return fail(QStringLiteral("declaração não suportada"));
            } else {
                return true;
            }
        }
    }

    // A name; a character a Windows-1252 packet cannot hold is written in a
    // name as a numeric reference (as in a value), and read back here.
    QString readName()
    {
        QString name;
        for (;;) {
            if (i >= s.size())
                break;
            const QChar c = s.at(i);
            if (c == QLatin1Char('&')) {
                QString decoded;
                if (!nameReference(decoded))
                    break;
                name += decoded;
                continue;
            }
            if (!(name.isEmpty() ? isNameStart(c) : isNameChar(c)))
                break;
            name += c;
            ++i;
        }
        return name;
    }

    // At '&' inside a name: only a numeric reference to a character beyond
    // ASCII, so no reference can smuggle a quote, '=' or space into a name.
    bool nameReference(QString &decoded)
    {
        if (i + 2 >= s.size() || s.at(i + 1) != QLatin1Char('#'))
            return false;
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0 || semi - i > 12)
            return false;
        QStringView digits = QStringView(s).mid(i + 2, semi - i - 2);
        int base = 10;
        if (digits.startsWith(u'x') || digits.startsWith(u'X')) {
            digits = digits.mid(1);
            base = 16;
        }
        if (digits.isEmpty() || digits.startsWith(u'+') || digits.startsWith(u'-'))
            return false;
        bool ok = false;
        const uint code = digits.toUInt(&ok, base);
        if (!ok || code < 0x80 || code > 0x10FFFF)
            return false;
        if (code >= 0x10000) {
            decoded += QChar(QChar::highSurrogate(code));
            decoded += QChar(QChar::lowSurrogate(code));
        } else {
            decoded += QChar(char16_t(code));
        }
        i = semi + 1;
        return true;
    }

    // After '<': the name, the attributes and '>' or '/>'.
    bool startTag(XmlNode &node, bool &empty)
    {
        node.name = readName();
        if (node.name.isEmpty())
            return fail(QStringLiteral("nome de elemento inválido"));
        QSet<QString> seen;
        for (;;) {
            const qsizetype before = i;
            skipSpaces();
            if (i >= s.size())
                return fail(QStringLiteral("fim inesperado do arquivo no elemento <%1>").arg(node.name));
            if (s.at(i) == QLatin1Char('>')) {
                ++i;
                empty = false;
                return true;
            }
            if (s.at(i) == QLatin1Char('/')) {
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('>')) {
                    i += 2;
                    empty = true;
                    return true;
                }
                return fail(QStringLiteral("elemento <%1> mal formado").arg(node.name));
            }
            if (i == before)
                return fail(QStringLiteral("falta espaço entre os atributos do elemento <%1>").arg(node.name));
            const QString name = readName();
            if (name.isEmpty())
                return fail(QStringLiteral("atributo inválido no elemento <%1>").arg(node.name));
            skipSpaces();
            if (i >= s.size() || s.at(i) != QLatin1Char('='))
                return fail(QStringLiteral("atributo %1 sem valor no elemento <%2>").arg(name, node.name));
            ++i;
            skipSpaces();
            QString value;
            if (!attributeValue(value, name))
                return false;
            if (seen.contains(name))
                return fail(QStringLiteral("atributo %1 repetido no elemento <%2>").arg(name, node.name));
            seen.insert(name);
            node.attrs.append({name, value});
        }
    }

    bool attributeValue(QString &value, const QString &name)
    {
        if (i >= s.size() || (s.at(i) != QLatin1Char('"') && s.at(i) != QLatin1Char('\'')))
            return fail(QStringLiteral("valor do atributo %1 sem aspas").arg(name));
        const QChar quote = s.at(i++);
        for (;;) {
            if (i >= s.size())
                return fail(QStringLiteral("fim inesperado do arquivo no valor do atributo %1").arg(name));
            const QChar c = s.at(i);
            if (c == quote) {
                ++i;
                return true;
            }
            if (c == QLatin1Char('<'))
                return fail(QStringLiteral("caractere '<' no valor do atributo %1").arg(name));
            if (c == QLatin1Char('&')) {
                if (!reference(value, name))
                    return false;
                continue;
            }
            // attribute-value normalisation: a line break or tab written as
            // itself reads as one space
            if (c == QLatin1Char('\r')) {
                value += QLatin1Char(' ');
                ++i;
                if (i < s.size() && s.at(i) == QLatin1Char('\n'))
                    ++i;
                continue;
            }
            if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
                value += QLatin1Char(' ');
                ++i;
                continue;
            }
            // a run of plain characters at once
            qsizetype end = i + 1;
            while (end < s.size()) {
                const char16_t u = s.at(end).unicode();
                if (u == quote.unicode() || u == '<' || u == '&' || u == '\r' || u == '\n' || u == '\t')
                    break;
                ++end;
            }
            value += QStringView(s).mid(i, end - i);
            i = end;
        }
    }

    // At '&': a named entity or a numeric character reference.
    bool reference(QString &value, const QString &name)
    {
        const qsizetype semi = s.indexOf(QLatin1Char(';'), i);
        if (semi < 0 || semi - i > 12)
            return fail(QStringLiteral("'&' sem referência válida no atributo %1").arg(name));
        const QStringView ref = QStringView(s).mid(i + 1, semi - i - 1);
        if (ref == u"lt")
            value += QLatin1Char('<');
        else if (ref == u"gt")
            value += QLatin1Char('>');
        else if (ref == u"amp")
            value += QLatin1Char('&');
        else if (ref == u"quot")
            value += QLatin1Char('"');
        else if (ref == u"apos")
            value += QLatin1Char('\'');
        else if (ref.startsWith(u'#') && ref.size() > 1) {
            bool ok = false;
            uint code = 0;
            if (ref.at(1) == QLatin1Char('x') || ref.at(1) == QLatin1Char('X')) {
                const QStringView hex = ref.mid(2);
                ok = !hex.isEmpty() && !hex.startsWith(u'+') && !hex.startsWith(u'-');
                if (ok)
                    code = hex.toUInt(&ok, 16);
            } else {
                const QStringView dec = ref.mid(1);
                ok = !dec.startsWith(u'+') && !dec.startsWith(u'-');
                if (ok)
                    code = dec.toUInt(&ok, 10);
            }
            if (!ok || code > 0x10FFFF)
                return fail(QStringLiteral("referência de caractere inválida &%1; no atributo %2").arg(ref.toString(), name));
            if (code >= 0x10000) {
                value += QChar(QChar::highSurrogate(code));
                value += QChar(QChar::lowSurrogate(code));
            } else {
                value += QChar(char16_t(code));
            }
        } else {
            return fail(QStringLiteral("entidade desconhecida &%1; no atributo %2").arg(ref.toString(), name));
        }
        i = semi + 1;
        return true;
    }
};

// ---------------------------------------------------------------------------
// Type words

struct TypeWord {
    const char16_t *fieldtype;
    const char16_t *subtype; // u"" when none
    FieldKind kind;
};

constexpr TypeWord kTypeWords[] = {
    {u"string", u"FixedChar", FieldKind::FixedChar},
    {u"string", u"", FieldKind::String},
    {u"string.uni", u"", FieldKind::WideString},
    {u"i4", u"", FieldKind::Integer},
    {u"i2", u"", FieldKind::SmallInt},
    {u"r8", u"", FieldKind::Float},
    {u"r8", u"Money", FieldKind::Money},
    {u"fixed", u"", FieldKind::Fixed},
    {u"bin.hex", u"Text", FieldKind::Memo},
    {u"date", u"", FieldKind::Date},
    {u"dateTime", u"", FieldKind::DateTime},
    {u"SQLdateTime", u"", FieldKind::SqlTimeStamp},
    {u"boolean", u"", FieldKind::Boolean},
};

const TypeWord &typeWordOf(FieldKind kind)
{
    for (const TypeWord &t : kTypeWords)
        if (t.kind == kind)
            return t;
    return kTypeWords[1];
}

bool kindOf(const QString &fieldtype, const QString &subtype, FieldKind &kind)
{
    for (const TypeWord &t : kTypeWords)
        if (fieldtype == QStringView(t.fieldtype) && subtype == QStringView(t.subtype)) {
            kind = t.kind;
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Value forms

bool allDigits(QStringView v)
{
    for (QChar c : v)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool parseDate(QStringView v, QDate &date)
{
    if (v.size() != 8 || !allDigits(v))
        return false;
    date = QDate(v.left(4).toInt(), v.mid(4, 2).toInt(), v.mid(6, 2).toInt());
    return date.isValid();
}

bool parseDateTime(QStringView v, QDateTime &dt)
{
    QDate date;
    if (!parseDate(v.left(8), date))
        return false;
    if (v.size() == 8) {
        dt = QDateTime(date, QTime(0, 0));
        return true;
    }
    // yyyymmddThh:mm:sssss (seconds * 1000 + milliseconds); two-digit seconds are taken too
    if ((v.size() != 20 && v.size() != 17) || v.at(8) != QLatin1Char('T') || v.at(11) != QLatin1Char(':')
        || v.at(14) != QLatin1Char(':'))
        return false;
    const QStringView hh = v.mid(9, 2), mm = v.mid(12, 2), ss = v.mid(15);
    if (!allDigits(hh) || !allDigits(mm) || !allDigits(ss))
        return false;
    const int ms = v.size() == 20 ? ss.toInt() : ss.toInt() * 1000;
    const QTime time(hh.toInt(), mm.toInt(), ms / 1000, ms % 1000);
    if (!time.isValid())
        return false;
    dt = QDateTime(date, time);
    return true;
}

bool parseValue(const FieldDef &f, const QString &text, QVariant &out)
{
    bool ok = false;
    switch (f.kind) {
    case FieldKind::FixedChar:
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo:
        out = text;
        return true;
    case FieldKind::Integer: {
        const int v = text.toInt(&ok);
        out = v;
        return ok;
    }
    case FieldKind::SmallInt: {
        const short v = text.toShort(&ok);
        out = int(v);
        return ok;
    }
    case FieldKind::Money: {
        // Exact from the text; only what Money cannot hold ("1e20", "INF")
        // is kept as the double the text reads as.
        const Money m = Money::fromText(text, &ok);
        if (ok) {
            out = QVariant::fromValue(m);
            return true;
        }
        const double v = text.toDouble(&ok);
        out = v;
        return ok;
    }
    case FieldKind::Float:
    case FieldKind::Fixed: {
        const double v = text.toDouble(&ok);
        out = v;
        return ok;
    }
    case FieldKind::Date: {
        QDate d;
        ok = parseDate(text, d);
        out = d;
        return ok;
    }
    case FieldKind::DateTime:
    case FieldKind::SqlTimeStamp: {
        QDateTime dt;
        ok = parseDateTime(text, dt);
        out = dt;
        return ok;
    }
    case FieldKind::Boolean:
        if (text.compare(u"TRUE", Qt::CaseInsensitive) == 0)
            out = true;
        else if (text.compare(u"FALSE", Qt::CaseInsensitive) == 0)
            out = false;
        else
            return false;
        return true;
    }
    return false;
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The value form of v for column f; a null string when v has none.
QString formatValue(const FieldDef &f, const QVariant &v)
{
    if (isNullValue(v))
        return {};
    switch (f.kind) {
    case FieldKind::FixedChar:
    case FieldKind::String:
    case FieldKind::WideString:
    case FieldKind::Memo: {
        QString t = textOfValue(v);
        if (t.isNull())
            t = QLatin1String(""); // an empty text is a value, not a null
        return t;
    }
    case FieldKind::Integer:
    case FieldKind::SmallInt:
        return QString::number(v.toLongLong());
    case FieldKind::Money:
        // Every significant decimal: the text a double of the same amount
        // writes below, for any amount a double holds to its last decimal.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toPlainString(u'.');
        return DataPacket::formatFloat(v.toDouble());
    case FieldKind::Float:
    case FieldKind::Fixed:
        // An amount held in a floating column (a file whose form is older than
        // its amounts) is written from its exact decimals: the text a double of
        // the same amount writes, up to fifteen significant digits.
        if (v.metaType() == QMetaType::fromType<Money>())
            return v.value<Money>().toPlainString(u'.');
        return DataPacket::formatFloat(v.toDouble());
    case FieldKind::Date: {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(u"yyyyMMdd") : QString();
    }
    case FieldKind::DateTime:
    case FieldKind::SqlTimeStamp:
        return DataPacket::formatDateTime(v.toDateTime());
    case FieldKind::Boolean:
        return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    return {};
}

void appendReference(QString &out, char32_t code)
{
    out += QStringLiteral("&#%1;").arg(uint(code), 3, 10, QLatin1Char('0'));
}

// Appends text as an attribute value (without the quotes).
void appendEscaped(QString &out, QStringView text, PacketEncoding encoding)
{
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t u = text.at(k).unicode();
        switch (u) {
        case '<': out += u"&lt;"; continue;
        case '>': out += u"&gt;"; continue;
        case '&': out += u"&amp;"; continue;
        case '"': out += u"&quot;"; continue;
        case '\'': out += u"&apos;"; continue;
        case '\\': out += u"&#092;"; continue;
        default: break;
        }
        if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
            appendReference(out, u);
            continue;
        }
        if (QChar::isHighSurrogate(u) && k + 1 < text.size() && text.at(k + 1).isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(u, text.at(k + 1).unicode());
            if (encoding == PacketEncoding::Ansi) {
                appendReference(out, code);
            } else {
                out += text.at(k);
                out += text.at(k + 1);
            }
            ++k;
            continue;
        }
        if (QChar::isSurrogate(u)) { // a lone half of a pair
            appendReference(out, u);
            continue;
        }
        const QChar c(u);
        if (encoding == PacketEncoding::Ansi && u >= 0x80 && !fitsCp1252(QStringView(&c, 1)))
            appendReference(out, u);
        else
            out += c;
    }
}

// Appends a field or parameter name: a character the packet's encoding
// cannot hold is written as a numeric reference, which the reader takes back.
void appendName(QString &out, QStringView name, PacketEncoding encoding)
{
    for (qsizetype k = 0; k < name.size(); ++k) {
        const char16_t u = name.at(k).unicode();
        if (QChar::isHighSurrogate(u) && k + 1 < name.size() && name.at(k + 1).isLowSurrogate()) {
            if (encoding == PacketEncoding::Ansi) {
                appendReference(out, QChar::surrogateToUcs4(u, name.at(k + 1).unicode()));
            } else {
                out += name.at(k);
                out += name.at(k + 1);
            }
            ++k;
            continue;
        }
        const QChar c(u);
        if (QChar::isSurrogate(u) || (encoding == PacketEncoding::Ansi && u >= 0x80 && !fitsCp1252(QStringView(&c, 1))))
            appendReference(out, u);
        else
            out += c;
    }
}

void appendAttr(QString &out, QStringView name, QStringView value, PacketEncoding encoding)
{
    out += QLatin1Char(' ');
    appendName(out, name, encoding);
    out += u"=\"";
    appendEscaped(out, value, encoding);
    out += QLatin1Char('"');
}

// ---------------------------------------------------------------------------
// From the XML tree to the table

struct RawRow {
    int state = 0;
    QVariantList values;
    QList<bool> present;
};

bool buildTable(const XmlNode &root, MemTable &table, QString &error)
{
    if (root.name != u"DATAPACKET") {
        error = QStringLiteral("o elemento principal é <%1>, não <DATAPACKET>").arg(root.name);
        return false;
    }
    const XmlNode *meta = root.child(u"METADATA");
    const XmlNode *fieldsNode = meta ? meta->child(u"FIELDS") : nullptr;
    if (!fieldsNode) {
        error = QStringLiteral("falta a definição dos campos (<METADATA><FIELDS>)");
        return false;
    }

    QList<FieldDef> fields;
    QHash<QString, int> byName;
    for (const auto &fn : fieldsNode->children) {
        if (fn->name != u"FIELD") {
            error = QStringLiteral("elemento <%1> inesperado em <FIELDS>").arg(fn->name);
            return false;
        }
        FieldDef f;
        const QString *name = fn->attr(u"attrname");
        const QString *type = fn->attr(u"fieldtype");
        if (!name || name->isEmpty() || !type) {
            error = QStringLiteral("o campo %1 não tem nome ou tipo").arg(fields.size() + 1);
            return false;
        }
        f.name = *name;
        // the name stands as an attribute name in every row
        bool validName = isNameStart(f.name.at(0)) && f.name != u"RowState";
        for (QChar c : f.name)
            validName = validName && isNameChar(c);
        if (!validName) {
            error = QStringLiteral("nome de campo inválido \"%1\"").arg(f.name);
            return false;
        }
        const QString *sub = fn->attr(u"SUBTYPE");
        if (!kindOf(*type, sub ? *sub : QString(), f.kind)) {
            error = sub ? QStringLiteral("o campo %1 tem o tipo desconhecido \"%2\" (SUBTYPE \"%3\")").arg(f.name, *type, *sub)
                        : QStringLiteral("o campo %1 tem o tipo desconhecido \"%2\"").arg(f.name, *type);
            return false;
        }
        for (auto [attrName, target] : {std::pair{u"WIDTH", &f.width}, std::pair{u"DECIMALS", &f.decimals}}) {
            if (const QString *w = fn->attr(attrName)) {
                bool ok = false;
                *target = w->toInt(&ok);
                if (!ok || *target < 0) {
                    error = QStringLiteral("o campo %1 tem %2 inválido \"%3\"").arg(f.name, QStringView(attrName).toString(), *w);
                    return false;
                }
            }
        }
        auto flag = [&](QStringView n) {
            const QString *v = fn->attr(n);
            return v && v->compare(u"true", Qt::CaseInsensitive) == 0;
        };
        f.required = flag(u"required");
        f.readOnly = flag(u"readonly");
        f.hidden = flag(u"hidden");
        if (byName.contains(f.name)) {
            error = QStringLiteral("o campo %1 aparece duas vezes").arg(f.name);
            return false;
        }
        byName.insert(f.name, int(fields.size()));
        fields.append(f);
    }

    QList<std::pair<QString, QString>> params;
    QList<int> changeLog;
    if (const XmlNode *p = meta->child(u"PARAMS")) {
        for (const auto &a : p->attrs) {
            if (a.first == u"CHANGE_LOG") {
                // a malformed log is ignored: the row states decide which rows are current
                const QStringList parts = a.second.split(QLatin1Char(' '), Qt::SkipEmptyParts);
                bool ok = parts.size() % 3 == 0;
                for (const QString &part : parts) {
                    if (!ok)
                        break;
                    changeLog.append(part.toInt(&ok));
                }
                if (!ok)
                    changeLog.clear();
            } else {
                params.append(a);
            }
        }
    }

    std::vector<RawRow> raw;
    if (const XmlNode *rowData = root.child(u"ROWDATA")) {
        raw.reserve(rowData->children.size());
        for (const auto &rn : rowData->children) {
            const int rowNo = int(raw.size()) + 1;
            if (rn->name != u"ROW") {
                error = QStringLiteral("elemento <%1> inesperado em <ROWDATA>").arg(rn->name);
                return false;
            }
            RawRow r;
            r.values.resize(fields.size());
            r.present.fill(false, fields.size());
            for (const auto &a : rn->attrs) {
                if (a.first == u"RowState") {
                    bool ok = false;
                    r.state = a.second.toInt(&ok);
                    if (!ok || r.state < 0) {
                        error = QStringLiteral("RowState inválido \"%1\" no registro %2").arg(a.second).arg(rowNo);
                        return false;
                    }
                    continue;
                }
                const int f = byName.value(a.first, -1);
                if (f < 0)
                    continue; // not a column of the table
                if (!parseValue(fields.at(f), a.second, r.values[f])) {
                    error = QStringLiteral("valor inválido \"%1\" no campo %2 do registro %3").arg(a.second, a.first).arg(rowNo);
                    return false;
                }
                r.present[f] = true;
            }
            raw.push_back(std::move(r));
        }
    }

    // Row states from the log for rows that carry none; before-images of the
    // after-images.
    const int n = int(raw.size());
    std::vector<int> before(n, -1);
    for (qsizetype k = 0; k + 2 < changeLog.size(); k += 3) {
        const int changed = changeLog.at(k) - 1, replaced = changeLog.at(k + 1) - 1, state = changeLog.at(k + 2);
        if (changed < 0 || changed >= n)
            continue;
        if (raw[changed].state == 0)
            raw[changed].state = state;
        if ((state & 8) && replaced >= 0 && replaced < n && replaced != changed)
            before[changed] = replaced;
    }
    for (int r = 0; r < n; ++r)
        if ((raw[r].state & 8) && before[r] < 0 && r > 0 && (raw[r - 1].state & 1))
            before[r] = r - 1; // no log: the before-image stands right before its after-image

    MemTable result(fields);
    result.params = params;
    for (int r = 0; r < n; ++r) {
        const RawRow &row = raw[r];
        if (row.state & (1 | 2))
            continue;
        QVariantList values = row.values;
        if (row.state & 8) {
            // take the columns the after-image leaves out from its before-image(s)
            QList<bool> have = row.present;
            int b = before[r];
            for (int guard = 0; b >= 0 && guard < n; ++guard) {
                for (int f = 0; f < fields.size(); ++f)
                    if (!have[f] && raw[b].present[f]) {
                        values[f] = raw[b].values[f];
                        have[f] = true;
                    }
                b = before[b];
            }
        }
        result.appendRow(values, (row.state & 4) ? MemTable::Inserted : MemTable::Unchanged);
    }
    table = std::move(result);
    return true;
}

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// ---------------------------------------------------------------------------

QString DataPacket::formatFloat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // also for -0
    // the shortest of 15 or 16 significant digits that reads back as the same number
    const QString s15 = QString::number(value, 'g', 15);
    if (s15.toDouble() == value)
        return s15;
    return QString::number(value, 'g', 16);
}

QString DataPacket::formatDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    const QDate d = value.date();
    const QTime t = value.time();
    QString out = d.toString(u"yyyyMMdd");
    if (t == QTime(0, 0))
        return out;
    out += QStringLiteral("T%1:%2:%3")
               .arg(t.hour(), 2, 10, QLatin1Char('0'))
               .arg(t.minute(), 2, 10, QLatin1Char('0'))
               .arg(t.second() * 1000 + t.msec(), 5, 10, QLatin1Char('0'));
    return out;
}

bool DataPacket::read(const QByteArray &bytes, MemTable &table, QString *error)
{
    QString err;
    QString text;
    if (!decodePacketText(bytes, text, err)) {
        if (error)
            *error = err;
        return false;
    }
    XmlReader reader(text);
    const std::unique_ptr<XmlNode> root = reader.parse();
    if (!root) {
        if (error)
            *error = reader.error;
        return false;
    }
    if (!buildTable(*root, table, err)) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

QByteArray DataPacket::write(const MemTable &table, PacketEncoding encoding)
{
    QString out;
    out += encoding == PacketEncoding::Utf8
               ? u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">"
               : u"<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\">";
    out += u"<METADATA><FIELDS>";
    for (const FieldDef &f : table.fields()) {
        const TypeWord &t = typeWordOf(f.kind);
        out += u"<FIELD";
        appendAttr(out, u"attrname", f.name, encoding);
        appendAttr(out, u"fieldtype", t.fieldtype, encoding);
        if (f.required)
            out += u" required=\"true\"";
        if (f.readOnly)
            out += u" readonly=\"true\"";
        if (f.hidden)
            out += u" hidden=\"true\"";
        if (*t.subtype)
            appendAttr(out, u"SUBTYPE", t.subtype, encoding);
        if (f.kind == FieldKind::Fixed)
            out += QStringLiteral(" DECIMALS=\"%1\"").arg(f.decimals);
        if (f.kind == FieldKind::FixedChar || f.kind == FieldKind::String || f.kind == FieldKind::WideString
            || f.kind == FieldKind::Fixed)
            out += QStringLiteral(" WIDTH=\"%1\"").arg(f.width);
        out += u"/>";
    }
    out += u"</FIELDS><PARAMS";
    QStringList log;
    for (int r = 0; r < table.rowCount(); ++r)
        if (table.rowMark(r) == MemTable::Inserted)
            log << QString::number(r + 1) << QStringLiteral("0") << QStringLiteral("4");
    if (!log.isEmpty())
        appendAttr(out, u"CHANGE_LOG", log.join(QLatin1Char(' ')), encoding);
    for (const auto &p : table.params)
        if (p.first != u"CHANGE_LOG")
            appendAttr(out, p.first, p.second, encoding);
    out += u"/></METADATA><ROWDATA>";
    for (int r = 0; r < table.rowCount(); ++r) {
        out += u"<ROW";
        if (table.rowMark(r) == MemTable::Inserted)
            out += u" RowState=\"4\"";
        for (int f = 0; f < table.fieldCount(); ++f) {
            const QString v = formatValue(table.field(f), table.value(r, f));
            if (!v.isNull())
                appendAttr(out, table.field(f).name, v, encoding);
        }
        out += u"/>";
    }
    out += u"</ROWDATA></DATAPACKET>";
    return encoding == PacketEncoding::Utf8 ? out.toUtf8() : toCp1252(out);
}

bool DataPacket::load(const QString &path, MemTable &table, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o arquivo \"%1\":\n%2").arg(nativePath(path), file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo \"%1\":\n%2").arg(nativePath(path), file.errorString());
        return false;
    }
    QString why;
    if (!read(bytes, table, &why)) {
        if (error)
            *error = QStringLiteral("O arquivo \"%1\" não é um arquivo XML de dados válido:\n%2").arg(nativePath(path), why);
        return false;
    }
    return true;
}

bool DataPacket::save(const QString &path, const MemTable &table, QString *error, PacketEncoding encoding)
{
    StagedFile file(path);
    if (!file.writeWhole(write(table, encoding))) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\n%2").arg(nativePath(path), file.errorReason());
        return false;
    }
    return true;
}

bool DataPacket::hasFields(const MemTable &table, const QList<FieldDef> &expected, QString *error)
{
    for (const FieldDef &e : expected) {
        const int f = table.fieldIndex(e.name);
        if (f < 0) {
            if (error)
                *error = QStringLiteral("falta o campo %1").arg(e.name);
            return false;
        }
        const FieldKind k = table.field(f).kind;
        if (k != e.kind && !(isTextKind(k) && isTextKind(e.kind))) {
            if (error)
                *error = QStringLiteral("o campo %1 não é do tipo esperado").arg(e.name);
            return false;
        }
    }
    return true;
}

} // namespace divuv
