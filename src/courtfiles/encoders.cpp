/*
 * Builds the fixed-width fields of the court data files: text cut or padded after CP1252
 * substitution, left or right zero padding, numeric fields cleaned through LimpaTexto, and dates
 * as DDMMYYYY. It also holds text cleaning (accents, marks, case), commitment-number and
 * number/year formats, and the account-class rules. The functions keep no state and can be called
 * in any order; CampoNumerico and CampoNumericoSinal chain numericCleaned, LimpaTexto and
 * ZerosEsquerda, and numberAndYear builds on CampoNumerico.
 */
#include "encoders.h"

#include "cp1252.h"
#include "numeric.h"

#include <algorithm>

namespace divuv {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Text that is ASCII or already fits CP1252 comes back as it is; any other text is round-tripped
// through CP1252, so characters the code page cannot hold become whatever toCp1252 puts in their
// place.
QString cp1252Substituted(const QString &text)
{
    if (isAscii(text) || fitsCp1252(text))
        return text;
    return fromCp1252(toCp1252(text));
}

// The width is counted after substitution. n <= 0 gives an empty field, and longer text is cut,
// e.g. n = 5: "AB" gives "AB   " and "ABCDEFG" gives "ABCDE".
QString CampoTexto(int n, const QString &texto)
{
    if (n <= 0)
        return QString();
    const QString t = cp1252Substituted(texto);
    if (t.size() >= n)
        return t.left(n);
    return t + QString(n - t.size(), u' ');
}

// Text of n or more characters keeps its first n, e.g. ("1234567", 5) gives "12345"; shorter text
// is padded, e.g. ("42", 5) gives "00042".
QString CampoZerosEsquerda(const QString &texto, int n)
{
    if (n <= 0)
        return QString();
    if (texto.size() >= n)
        return texto.left(n);
    return QString(n - texto.size(), u'0') + texto;
}

// Same cut as CampoZerosEsquerda, but the zeros go on the right: ("12", 4) gives "1200".
QString CampoZerosDireita(const QString &texto, int n)
{
    if (n <= 0)
        return QString();
    if (texto.size() >= n)
        return texto.left(n);
    return texto + QString(n - texto.size(), u'0');
}

// This never cuts: ("42", 6) gives "000042", and text of n or more characters, or any text when n
// <= 0, comes back whole.
QString ZerosEsquerda(const QString &texto, int n)
{
    if (texto.size() >= n)
        return texto;
    return QString(n - texto.size(), u'0') + texto;
}

namespace {

// Steps 1 to 3 of the numeric fields: dots, LimpaTexto, spaces. Digits and
// commas alone (codes, numbers, amounts) go through unchanged.
QString numericCleaned(const QString &texto)
{
    // Fast path: text of digits and commas only (the empty text too) skips the cleaning.
    if (std::all_of(texto.cbegin(), texto.cend(),
                    [](QChar c) { return (c.unicode() >= u'0' && c.unicode() <= u'9') || c.unicode() == u','; }))
        return texto;
    QString t = texto;
    t.remove(u'.');
    // LimpaTexto upper-cases the text and turns slashes and quotes into spaces; the spaces left
    // after trimming are then removed.
    t = LimpaTexto(t).trimmed();
    t.remove(u' ');
    return t;
}

} // namespace

// Example: ("1.234,50", 10) loses its dot to give "1234,50", which LimpaTexto keeps as it is, and
// padding gives "0001234,50".
QString CampoNumerico(const QString &texto, int n)
{
    return ZerosEsquerda(numericCleaned(texto), n);
}

// A '-' anywhere marks the value as negative, and the sign takes one of the n places. ("-12", 5):
// LimpaTexto drops the '-', "12" is padded to 4, and the result is "-0012".
QString CampoNumericoSinal(const QString &texto, int n)
{
    if (!texto.contains(u'-'))
        return CampoNumerico(texto, n);
    return u'-' + ZerosEsquerda(numericCleaned(texto), n - 1);
}

QString ValorTexto(int casas, Money valor)
{
    return valor.toString(casas, u',');
}

namespace {

// 1899-12-30 is the date written for an invalid date and is treated as empty by DataValida.
const QDate kZeroDate(1899, 12, 30);

} // namespace

// An invalid date is written as the zero date, "30121899". Years 0 to 9999 are built digit by
// digit, e.g. 5 March 2024 gives "05032024".
QString DataDDMMAAAA(const QDate &data)
{
    const QDate d = data.isValid() ? data : kZeroDate;
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year >= 0 && year <= 9999) {
        const char16_t text[8] = {char16_t(u'0' + day / 10),       char16_t(u'0' + day % 10),
                                  char16_t(u'0' + month / 10),     char16_t(u'0' + month % 10),
                                  char16_t(u'0' + year / 1000),    char16_t(u'0' + year / 100 % 10),
                                  char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
        return QString(reinterpret_cast<const QChar *>(text), 8);
    }
    // Built by hand: QDate::toString pads years beyond 9999 / before 1000 differently.
    return QStringLiteral("%1%2%3")
        .arg(d.day(), 2, 10, QChar(u'0'))
        .arg(d.month(), 2, 10, QChar(u'0'))
        .arg(d.year(), 4, 10, QChar(u'0'));
}

QString DataDDMMAAAA(const QDateTime &data)
{
    return DataDDMMAAAA(data.isValid() ? data.date() : QDate());
}

// A null variant gives the zero date. A QDateTime is written by its date part, and any other type
// goes through QVariant::toDate.
QString DataDDMMAAAA(const QVariant &data)
{
    if (data.isNull())
        return DataDDMMAAAA(QDate());
    if (data.typeId() == QMetaType::QDateTime)
        return DataDDMMAAAA(data.toDateTime());
    return DataDDMMAAAA(data.toDate());
}

// False for an invalid date, for the zero date, and for years outside 1 to 9999.
bool DataValida(const QDate &data)
{
    return data.isValid() && data != kZeroDate && data.year() >= 1 && data.year() <= 9999;
}

bool DataValida(const QDateTime &data)
{
    if (!data.isValid())
        return false;
    const QDate d = data.date();
    if (d == kZeroDate)
        return data.time() != QTime(0, 0); // only the bare zero date is empty
    return d.year() >= 1 && d.year() <= 9999;
}

// Only QDate and QDateTime variants can be valid; other types, strings included, give false
// without any conversion.
bool DataValida(const QVariant &data)
{
    if (data.isNull())
        return false;
    if (data.typeId() == QMetaType::QDateTime)
        return DataValida(data.toDateTime());
    if (data.typeId() == QMetaType::QDate)
        return DataValida(data.toDate());
    return false;
}

// Each listed accented letter is replaced in place by its base letter, so the length never
// changes. Letters not listed, such as ß, æ or ø, stay as they are.
QString TiraAcentos(const QString &texto)
{
    QString out = texto;
    for (QChar &c : out) {
        switch (c.unicode()) {
        case u'á':
        case u'â':
        case u'ã':
        case u'à':
        case u'ä':
        case u'å':
            c = u'a';
            break;
        case u'Á':
        case u'Â':
        case u'Ã':
        case u'À':
        case u'Ä':
        case u'Å':
            c = u'A';
            break;
        case u'é':
        case u'ê':
        case u'è':
        case u'ë':
            c = u'e';
            break;
        case u'É':
        case u'Ê':
        case u'È':
        case u'Ë':
            c = u'E';
            break;
        case u'í':
        case u'î':
        case u'ì':
        case u'ï':
            c = u'i';
            break;
        case u'Í':
        case u'Î':
        case u'Ì':
        case u'Ï':
            c = u'I';
            break;
        case u'ó':
        case u'ô':
        case u'õ':
        case u'ò':
        case u'ö':
            c = u'o';
            break;
        case u'Ó':
        case u'Ô':
        case u'Õ':
        case u'Ò':
        case u'Ö':
            c = u'O';
            break;
        case u'ú':
        case u'û':
        case u'ù':
        case u'ü':
            c = u'u';
            break;
        case u'Ú':
        case u'Û':
        case u'Ù':
        case u'Ü':
            c = u'U';
            break;
        case u'ç':
            c = u'c';
            break;
        case u'Ç':
            c = u'C';
            break;
        case u'ñ':
            c = u'n';
            break;
        case u'Ñ':
            c = u'N';
            break;
        case u'ý':
        case u'ÿ':
            c = u'y';
            break;
        case u'Ý':
            c = u'Y';
            break;
        default:
            break;
        }
    }
    return out;
}

namespace {

// A text LimpaTexto gives back as it is: printable ASCII only, with no mark
// the cleaning turns into a space or removes, no lower-case letter, no pair
// of spaces and no space at either end.
bool alreadyClean(const QString &texto)
{
    const qsizetype size = texto.size();
    if (size == 0)
        return true;
    const QChar *c = texto.constData();
    if (c[0].unicode() == u' ' || c[size - 1].unicode() == u' ')
        return false;
    char16_t previous = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = c[i].unicode();
        // Any character below space or above '~', which covers '\r' and all non-ASCII text, and
        // any lower-case letter means there is work to do.
        if (u < u' ' || u > u'~' || (u >= u'a' && u <= u'z'))
            return false;
        switch (u) {
        case u'\'':
        case u'"':
        case u'\\':
        case u'/':
        case u'-':
        case u'`':
        case u'_':
            return false;
        case u' ':
            if (previous == u' ')
                return false;
            break;
        default:
            break;
        }
        previous = u;
    }
    return true;
}

// Each pair of spaces, read from the left, becomes one space (as
// replace("  ", " ") does: four spaces give two, three give two).
void halvePairsOfSpaces(QString &t)
{
    const qsizetype size = t.size();
    qsizetype i = 0;
    // The first scan finds the first pair of spaces without writing, so a text with no pair
    // returns before t.data() detaches the shared string.
    while (i + 1 < size && !(t.at(i) == u' ' && t.at(i + 1) == u' '))
        ++i;
    if (i + 1 >= size)
        return;
    QChar *d = t.data();
    qsizetype out = i;
    while (i < size) {
        if (d[i] == u' ' && i + 1 < size && d[i + 1] == u' ') {
            d[out++] = u' ';
            i += 2;
        } else {
            d[out++] = d[i++];
        }
    }
    t.truncate(out);
}

} // namespace

// Because pairs are halved twice, a run of up to four spaces ends as one. Example: " d'água-viva "
// becomes " d água-viva ", then " d águaviva ", " d aguaviva ", " D AGUAVIVA ", and after trimming
// "D AGUAVIVA".
QString LimpaTexto(const QString &texto)
{
    if (alreadyClean(texto))
        return texto;
    QString t = texto;
    // 1. Marks that separate words become spaces.
    for (QChar &c : t) {
        const char16_t u = c.unicode();
        if (u == u'\'' || u == u'"' || u == u'\\' || u == u'/' || u == u'\r')
            c = u' ';
    }
    // 2. Marks inside words go.
    t.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == u'-' || u == u'`' || u == u'\u00B4' || u == u'"' || u == u'\'' || u == u'\u2013' || u == u'_';
    });
    // 3. Pairs of spaces become one, twice over.
    halvePairsOfSpaces(t);
    halvePairsOfSpaces(t);
    // 4. Accents.
    t = TiraAcentos(t);
    // 5. a to z only.
    for (QChar &c : t)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - (u'a' - u'A')));
    // 6. Spaces and control characters at both ends.
    qsizetype b = 0, e = t.size();
    while (b < e && t[b].unicode() <= u' ')
        ++b;
    while (e > b && t[e - 1].unicode() <= u' ')
        --e;
    return t.mid(b, e - b);
}

// Line breaks are removed, not replaced by spaces, so "A\r\nB" gives "AB".
QString TiraQuebraLinha(const QString &texto)
{
    QString t = texto;
    t.removeIf([](QChar c) { return c.unicode() == u'\r' || c.unicode() == u'\n'; });
    return t;
}

// Numbers under 6 characters pass unchanged. Format "D" drops the separator: "123/456" gives
// "0123456" and "2024/001" gives "2024001". Format "M" pads a 6-character number to 7, e.g.
// "123456" gives "0123456"; any other format changes nothing.
QString FormataEmpenho(const QString &numero, const QString &formato)
{
    if (numero.size() < 6)
        return numero;
    if (formato == u"D") {
        if (numero.size() == 7)
            return u'0' + numero.mid(0, 3) + numero.mid(4, 3);
        return numero.mid(0, 4) + numero.mid(5, 3);
    }
    if (formato == u"M")
        return numero.size() == 6 ? u'0' + numero : numero;
    return numero;
}

// A text that is not exactly one slash with up to five digits before it and a 2- or 4-digit year
// after it falls back to the padded number plus the exercise year. Example: ("12/24", "2024")
// gives "000122024" and ("7/2023", "2024") gives "000072023".
QString numberAndYear(const QString &numero, const QString &anoExercicio)
{
    const QString semAno = CampoNumerico(numero, 5) + anoExercicio;
    const qsizetype slash = numero.indexOf(u'/');
    if (slash < 0 || numero.indexOf(u'/', slash + 1) >= 0)
        return semAno;
    const QString n = numero.left(slash).trimmed().remove(u'.');
    const QString ano = numero.mid(slash + 1).trimmed();
    const auto digits = [](const QString &t) { return !t.isEmpty() && SoNumeros(t) == t; };
    if (!digits(n) || n.size() > 5 || !digits(ano) || (ano.size() != 2 && ano.size() != 4))
        return semAno;
    if (ano.size() == 4)
        return CampoNumerico(n, 5) + ano;
    bool ok = false;
    const int exercicio = anoExercicio.trimmed().toInt(&ok);
    if (!ok)
        return semAno;
    // A two-digit year is read as 20xx unless that would fall after the year following the
    // exercise year: with exercise 2024, "24" gives 2024 and "98" gives 1998.
    const int seculo = 2000 + ano.toInt() <= exercicio + 1 ? 2000 : 1900;
    return CampoNumerico(n, 5) + QString::number(seculo + ano.toInt());
}

// The rules are tested in order and the first matching prefix wins; unused prefix slots are null
// and are skipped. Example: "1112..." gives "2", "2411" gives "5", and an account with no match
// gives "7".
QString ClasseConta(const QString &conta)
{
    struct Rule {
        const char16_t *prefixes[6];
        const char16_t *classe;
    };
    static const Rule rules[] = {
        {{u"311", u"312"}, u"1"},
        {{u"1111", u"1112", u"1117", u"1118"}, u"2"},
        {{u"153"}, u"2"},
        {{u"1411", u"1412", u"2211", u"2212", u"4111", u"4112"}, u"2"},
        {{u"162"}, u"2"},
        {{u"121", u"163", u"151", u"152"}, u"3"},
        {{u"1119", u"1419", u"2219", u"4119"}, u"2"},
        {{u"24"}, u"5"},
        {{u"32"}, u"6"},
        {{u"25", u"26"}, u"7"},
        {{u"361"}, u"9"},
    };
    for (const Rule &rule : rules)
        for (const char16_t *prefix : rule.prefixes)
            if (prefix && conta.startsWith(QStringView(prefix)))
                return QString::fromUtf16(rule.classe);
    return QStringLiteral("7");
}

// A class text that SoNumeros leaves non-empty wins. Otherwise the account's first four characters
// decide: "3114" gives "2", "3113" or "3121" gives "5", and anything else gives "1".
QString ClasseContaBancaria(const QString &conta, const QString &classe)
{
    const QString digits = SoNumeros(classe).trimmed();
    if (!digits.isEmpty())
        return digits;
    const QStringView head = QStringView(conta).left(4);
    if (head == u"3114")
        return QStringLiteral("2");
    if (head == u"3113" || head == u"3121")
        return QStringLiteral("5");
    return QStringLiteral("1");
}

} // namespace divuv
