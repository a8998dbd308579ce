#include "datapacket.h"

#include "cp1252.h"
#include "stagedfile.h"
#include "syserror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cerrno>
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
// Names and characters

// XML's name characters (a colon left out: a name with one would need a
// namespace declaration).
bool isNameStartCode(char32_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
        (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
        (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
        (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
        (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCode(char32_t c)
{
    return isNameStartCode(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
        (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// True when name can stand as an attribute name: a column's name in every
// row, a parameter's name in PARAMS.
bool isPacketName(QStringView name)
{
    if (name.isEmpty())
        return false;
    bool first = true;
    for (qsizetype k = 0; k < name.size(); ++k) {
        char32_t c = name.at(k).unicode();
        if (QChar::isHighSurrogate(c) && k + 1 < name.size() && name.at(k + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name.at(k).unicode(), name.at(k + 1).unicode());
            ++k;
        }
        if (!(first ? isNameStartCode(c) : isNameCode(c)))
            return false;
        first = false;
    }
    return true;
}

// The characters XML can carry, raw or as a reference.
bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
        (c >= 0x10000 && c <= 0x10FFFF);
}

// The format reads any numeric character reference, and the writer still
// writes a value's character that XML cannot carry (a control character,
// U+FFFE, U+FFFF, half of a surrogate pair) as one; an earlier writer also put
// references into names. For the stream reader such a text is rewritten: a
// reference to a character beyond ASCII becomes the character itself, "&#X"
// becomes "&#x", and a character XML cannot carry becomes kMark and a
// stand-in of the private use area, taken back by takeBackStandIns(); a kMark
// of the text itself is marked as well.
constexpr char16_t kMark = 0xFDD0; // a noncharacter, so no text means it

QString standIn(char32_t c)
{
    char16_t k;
    if (c < 0x20)
        k = char16_t(c);
    else if (c == 0xFFFE || c == 0xFFFF)
        k = char16_t(0x20 + (c - 0xFFFE));
    else if (c == kMark)
        k = 0x22;
    else
        k = char16_t(0x100 + (c - 0xD800)); // a surrogate
    const QChar pair[2] = {QChar(kMark), QChar(char16_t(0xE000 + k))};
    return QString(pair, 2);
}

QString takeBackStandIns(QString value)
{
    qsizetype at = value.indexOf(QChar(kMark));
    while (at >= 0 && at + 1 < value.size()) {
        const char16_t k = value.at(at + 1).unicode() - 0xE000;
        const char16_t c = k < 0x20 ? k
            : k == 0x20             ? 0xFFFE
            : k == 0x21             ? 0xFFFF
            : k == 0x22             ? kMark
                                    : 0xD800 + (k - 0x100);
        value.replace(at, 2, QChar(c));
        at = value.indexOf(QChar(kMark), at + 1);
    }
    return value;
}

// The rewritten text; false when there was nothing to rewrite.
bool rewriteReferences(const QString &text, QString &out)
{
    out.clear();
    out.reserve(text.size());
    bool changed = false;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QChar(kMark)) {
            out += standIn(kMark);
            ++i;
            continue;
        }
        if (c == QLatin1Char('&') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('#')) {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 2);
            QStringView digits =
                semi > 0 && semi - i <= 12 ? QStringView(text).mid(i + 2, semi - i - 2) : QStringView();
            int base = 10;
            const bool upperX = digits.startsWith(u'X');
            if (digits.startsWith(u'x') || upperX) {
                digits = digits.mid(1);
                base = 16;
            }
            bool ok = !digits.isEmpty() && !digits.startsWith(u'+') && !digits.startsWith(u'-');
            const uint code = ok ? digits.toUInt(&ok, base) : 0;
            if (ok && code < 0x80 && isXmlChar(code) && upperX) { // "&#X41;": as XML spells it
                out += u"&#x";
                out += digits;
                i = semi;
                changed = true;
                continue;
            }
            if (ok && code <= 0x10FFFF && (code >= 0x80 || !isXmlChar(code))) {
                if (!isXmlChar(code) || code == kMark)
                    out += standIn(code);
                else
                    out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
                i = semi + 1;
                changed = true;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return changed;
}

// ---------------------------------------------------------------------------
// The XML, read by the toolkit's stream reader into a small tree of elements
// and attributes (text content, comments and processing instructions are
// skipped).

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

// A data packet nests four levels deep; anything much deeper is not one (and
// would make the tree's destruction recurse without bound).
constexpr size_t kMaxDepth = 32;

// The tree of text, already decoded; with standIns, the values' stand-ins
// (see rewriteReferences) are taken back. On failure, a message with the
// line and column.
std::unique_ptr<XmlNode> parseXml(const QString &text, bool standIns, QString &error)
{
    QXmlStreamReader r(text);
    r.setNamespaceProcessing(false);
    std::unique_ptr<XmlNode> root;
    std::vector<XmlNode *> open;
    QString why;
    while (why.isEmpty() && !r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
            why = QStringLiteral("declaração de tipo de documento não suportada");
            break;
        case QXmlStreamReader::StartElement: {
            if (open.size() >= kMaxDepth) {
                why = QStringLiteral("elementos aninhados demais");
                break;
            }
            auto node = std::make_unique<XmlNode>();
            node->name = r.qualifiedName().toString();
            const QXmlStreamAttributes attrs = r.attributes();
            node->attrs.reserve(attrs.size());
            for (const QXmlStreamAttribute &a : attrs) {
                QString value = a.value().toString();
                node->attrs.append({a.qualifiedName().toString(), standIns ? takeBackStandIns(value) : value});
            }
            XmlNode *raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        default:
            break;
        }
    }
    if (why.isEmpty() && r.hasError()) {
        if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            why = open.empty()
                ? QStringLiteral("o arquivo não contém nenhum elemento")
                : QStringLiteral("fim inesperado do arquivo: elemento <%1> não fechado").arg(open.back()->name);
        else
            why = r.errorString(); // in Portuguese with the toolkit's translations
    }
    if (why.isEmpty())
        return root;
    error = QStringLiteral("%1 (linha %2, coluna %3)").arg(why).arg(r.lineNumber()).arg(r.columnNumber());
    return nullptr;
}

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
    if ((v.size() != 20 && v.size() != 17) || v.at(8) != QLatin1Char('T') || v.at(11) != QLatin1Char(':') ||
        v.at(14) != QLatin1Char(':'))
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
        case '<':
            out += u"&lt;";
            continue;
        case '>':
            out += u"&gt;";
            continue;
        case '&':
            out += u"&amp;";
            continue;
        case '"':
            out += u"&quot;";
            continue;
        case '\'':
            out += u"&apos;";
            continue;
        case '\\':
            out += u"&#092;";
            continue;
        default:
            break;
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
        // (the code page's five undefined bytes would stand for U+0081 and
        // the like: written as references, any Windows-1252 decoder reads them)
        if (encoding == PacketEncoding::Ansi && u >= 0x80 && (u <= 0x9F || !fitsCp1252(QStringView(&c, 1))))
            appendReference(out, u);
        else
            out += c;
    }
}

// Why the table's column and parameter names cannot all be written as
// attribute names; empty when they can.
QString namesProblem(const MemTable &table)
{
    QSet<QString> seen;
    for (const FieldDef &f : table.fields()) {
        if (!isPacketName(f.name) || f.name == u"RowState")
            return QStringLiteral("o nome de campo \"%1\" não pode ser gravado em XML").arg(f.name);
        if (seen.contains(f.name))
            return QStringLiteral("o campo %1 aparece duas vezes").arg(f.name);
        seen.insert(f.name);
    }
    seen.clear();
    for (const auto &p : table.params) {
        if (p.first == u"CHANGE_LOG")
            continue;
        if (!isPacketName(p.first))
            return QStringLiteral("o nome de parâmetro \"%1\" não pode ser gravado em XML").arg(p.first);
        if (seen.contains(p.first))
            return QStringLiteral("o parâmetro %1 aparece duas vezes").arg(p.first);
        seen.insert(p.first);
    }
    return {};
}

// True when every column and parameter name fits the code page (a name
// cannot carry a character reference).
bool namesFitCp1252(const MemTable &table)
{
    for (const FieldDef &f : table.fields())
        if (!fitsCp1252(f.name))
            return false;
    for (const auto &p : table.params)
        if (!fitsCp1252(p.first))
            return false;
    return true;
}

void appendAttr(QString &out, QStringView name, QStringView value, PacketEncoding encoding)
{
    out += QLatin1Char(' ');
    out += name; // checked by namesProblem()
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
        if (!isPacketName(f.name) || f.name == u"RowState") {
            error = QStringLiteral("nome de campo inválido \"%1\"").arg(f.name);
            return false;
        }
        const QString *sub = fn->attr(u"SUBTYPE");
        if (!kindOf(*type, sub ? *sub : QString(), f.kind)) {
            error = sub
                ? QStringLiteral("o campo %1 tem o tipo desconhecido \"%2\" (SUBTYPE \"%3\")").arg(f.name, *type, *sub)
                : QStringLiteral("o campo %1 tem o tipo desconhecido \"%2\"").arg(f.name, *type);
            return false;
        }
        for (auto [attrName, target] : {std::pair{u"WIDTH", &f.width}, std::pair{u"DECIMALS", &f.decimals}}) {
            if (const QString *w = fn->attr(attrName)) {
                bool ok = false;
                *target = w->toInt(&ok);
                if (!ok || *target < 0) {
                    error = QStringLiteral("o campo %1 tem %2 inválido \"%3\"")
                                .arg(f.name, QStringView(attrName).toString(), *w);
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
            } else if (!isPacketName(a.first)) {
                // kept, so written again: it must stand as a name
                error = QStringLiteral("nome de parâmetro inválido \"%1\"").arg(a.first);
                return false;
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
                    error = QStringLiteral("valor inválido \"%1\" no campo %2 do registro %3")
                                .arg(a.second, a.first)
                                .arg(rowNo);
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
    std::unique_ptr<XmlNode> root = parseXml(text, false, err);
    QString rewritten;
    if (!root && rewriteReferences(text, rewritten)) {
        // a packet the format allows and XML does not; on failure the first
        // message stands, its line and column being the file's
        QString again;
        root = parseXml(rewritten, true, again);
    }
    if (!root) {
        if (error)
            *error = err;
        return false;
    }
    if (!buildTable(*root, table, err)) {
        if (error)
            *error = err;
        return false;
    }
    return true;
}

QByteArray DataPacket::write(const MemTable &table, PacketEncoding encoding, QString *error)
{
    const QString problem = namesProblem(table);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return {};
    }
    if (encoding == PacketEncoding::Ansi && !namesFitCp1252(table))
        encoding = PacketEncoding::Utf8;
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
        if (f.kind == FieldKind::FixedChar || f.kind == FieldKind::String || f.kind == FieldKind::WideString ||
            f.kind == FieldKind::Fixed)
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
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Não foi possível abrir o arquivo \"%1\":\n%2")
                         .arg(nativePath(path), fileReadErrorReason(path, errno));
        return false;
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Não foi possível ler o arquivo \"%1\":\n%2")
                         .arg(nativePath(path), fileReadErrorReason(path, errno ? errno : EIO));
        return false;
    }
    QString why;
    if (!read(bytes, table, &why)) {
        if (error)
            *error =
                QStringLiteral("O arquivo \"%1\" não é um arquivo XML de dados válido:\n%2").arg(nativePath(path), why);
        return false;
    }
    return true;
}

bool DataPacket::save(const QString &path, const MemTable &table, QString *error, PacketEncoding encoding)
{
    QString why;
    const QByteArray bytes = write(table, encoding, &why);
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\n%2").arg(nativePath(path), why);
        return false;
    }
    StagedFile file(path);
    if (!file.writeWhole(bytes)) {
        if (error)
            *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\":\n%2")
                         .arg(nativePath(path), file.errorReason());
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
