#include "reportformat.h"

#include "money.h"
#include "numeric.h"

#include <QStringList>

#include <cmath>
#include <optional>

namespace divuv::report {

namespace {

// One section of a number mask, parsed.
struct NumberSection {
    QString prefix; // literal text before the first placeholder
    QString suffix; // literal text after the last placeholder
    int minInt = 0; // '0' placeholders before the decimal point
    int minDec = 0; // '0' placeholders after it
    int maxDec = 0; // all placeholders after it
    bool grouping = false;
    bool hasPlaceholder = false;
};

QStringList splitSections(const QString &mask)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

NumberSection parseSection(const QString &s)
{
    NumberSection sec;
    bool afterPoint = false;
    bool seenPlaceholder = false;
    QString pendingLiteral; // literals seen after a placeholder: suffix unless more placeholders follow
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (seenPlaceholder ? pendingLiteral : sec.prefix) += c;
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (c == u'0' || c == u'#') {
            seenPlaceholder = true;
            pendingLiteral.clear(); // literals between placeholders are dropped
            if (afterPoint) {
                ++sec.maxDec;
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            } else if (c == u'0') {
                ++sec.minInt;
            }
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            seenPlaceholder = true;
            pendingLiteral.clear();
        } else if (c == u',' && !afterPoint) {
            sec.grouping = true;
        } else {
            (seenPlaceholder ? pendingLiteral : sec.prefix) += c;
        }
    }
    sec.suffix = pendingLiteral;
    sec.hasPlaceholder = seenPlaceholder;
    return sec;
}

// A number to print: a double, or Money printed from its exact decimals.
struct Amount {
    double d = 0;
    std::optional<Money> money;

    bool negative() const { return money ? money->sign() < 0 : d < 0; }
    // |value| rounded half away from zero at `decimals`, '.' before the decimals.
    QString fixedAbs(int decimals) const
    {
        return money ? money->abs().toString(decimals, u'.') : formatFixed(std::fabs(d), decimals, u'.');
    }
};

// Digits of |value| rounded at `decimals`: integer part and decimal part.
void roundedParts(const Amount &value, int decimals, QString &intPart, QString &decPart)
{
    const QString fixed = value.fixedAbs(decimals);
    const qsizetype dot = fixed.indexOf(u'.');
    intPart = dot < 0 ? fixed : fixed.left(dot);
    decPart = dot < 0 ? QString() : fixed.mid(dot + 1);
}

bool roundsToZero(const Amount &value, int decimals)
{
    QString i, d;
    roundedParts(value, decimals, i, d);
    for (QChar c : i + d)
        if (c != u'0')
            return false;
    return true;
}

// The section applied to |value| (the sign is the caller's).
QString applySection(const Amount &value, const NumberSection &sec)
{
    if (!sec.hasPlaceholder)
        return sec.prefix + sec.suffix;
    QString intPart, decPart;
    roundedParts(value, sec.maxDec, intPart, decPart);
    while (decPart.size() > sec.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    if (sec.grouping && intPart.size() > 3) {
        QString grouped;
        const int n = int(intPart.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                grouped += u'.';
            grouped += intPart.at(i);
        }
        intPart = grouped;
    }
    QString out = sec.prefix + intPart;
    if (!decPart.isEmpty())
        out += u',' + decPart;
    return out + sec.suffix;
}

QString formatMasked(const Amount &value, const QString &mask)
{
    const Amount zero;
    const QStringList sections = splitSections(mask);
    const NumberSection first = parseSection(sections.at(0));
    if (roundsToZero(value, first.maxDec)) {
        if (sections.size() >= 3)
            return applySection(zero, parseSection(sections.at(2)));
        return applySection(zero, first);
    }
    if (value.negative()) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty()) {
            const NumberSection neg = parseSection(sections.at(1));
            if (roundsToZero(value, neg.maxDec))
                return applySection(zero, sections.size() >= 3 ? parseSection(sections.at(2)) : first);
            return applySection(value, neg);
        }
        return u'-' + applySection(value, first);
    }
    return applySection(value, first);
}

Amount amountOf(const QVariant &v)
{
    Amount a;
    if (v.metaType() == QMetaType::fromType<Money>())
        a.money = v.value<Money>();
    else
        a.d = v.toDouble();
    return a;
}

const char *const kMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                               "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char *const kMonthsShort[] = {"jan", "fev", "mar", "abr", "mai", "jun", "jul", "ago", "set", "out", "nov", "dez"};
// Qt's dayOfWeek: 1 = Monday.
const char *const kDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                             "sexta-feira",   "sábado",      "domingo"};
const char *const kDaysShort[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};

} // namespace

bool isNumeric(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return true;
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString formatNumber(double value, const QString &mask)
{
    if (!std::isfinite(value))
        return QString();
    if (mask.isEmpty()) {
        // Shortest text that reads back as the value, with a decimal comma.
        QString s = QString::number(value, 'g', 15);
        if (s.contains(u'e'))
            s = formatFixed(value, 6, u'.');
        s.replace(u'.', u',');
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    Amount a;
    a.d = value;
    return formatMasked(a, mask);
}

QString formatNumber(Money value, const QString &mask)
{
    if (mask.isEmpty())
        return value.toString(u',');
    Amount a;
    a.money = value;
    return formatMasked(a, mask);
}

QString formatNumber(const QVariant &value, const QString &mask)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return formatNumber(value.value<Money>(), mask);
    if (mask.isEmpty() && isNumeric(value) && value.metaType().id() != QMetaType::Double &&
        value.metaType().id() != QMetaType::Float)
        return QString::number(value.toLongLong());
    return formatNumber(value.toDouble(), mask);
}

QString monthNameLower(int month)
{
    return month >= 1 && month <= 12 ? QString::fromUtf8(kMonths[month - 1]) : QString();
}

QString formatDate(const QDate &date, const QString &maskIn)
{
    if (!date.isValid())
        return QString();
    const QString mask = maskIn.isEmpty() ? QStringLiteral("dd/mm/yyyy") : maskIn;
    QString out;
    const qsizetype n = mask.size();
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype k = i;
        while (k < n && mask.at(k).toLower() == c)
            ++k;
        return int(k - i);
    };
    while (i < n) {
        const QChar c = mask.at(i);
        const QChar lc = c.toLower();
        if (c == u'"' || c == u'\'') {
            qsizetype end = mask.indexOf(c, i + 1);
            if (end < 0)
                end = n;
            out += mask.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        if (lc == u'd') {
            const int len = run(u'd');
            switch (len) {
            case 1:
                out += QString::number(date.day());
                break;
            case 2:
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QChar(u'0'));
                break;
            case 3:
                out += QString::fromUtf8(kDaysShort[date.dayOfWeek() - 1]);
                break;
            case 4:
                out += QString::fromUtf8(kDays[date.dayOfWeek() - 1]);
                break;
            case 5:
                out += formatDate(date, QStringLiteral("dd/mm/yyyy"));
                break;
            default:
                out += longDate(date);
                break;
            }
            i += len;
            continue;
        }
        if (lc == u'm') {
            const int len = run(u'm');
            switch (len) {
            case 1:
                out += QString::number(date.month());
                break;
            case 2:
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QChar(u'0'));
                break;
            case 3:
                out += QString::fromUtf8(kMonthsShort[date.month() - 1]);
                break;
            default:
                out += monthNameLower(date.month());
                break;
            }
            i += len;
            continue;
        }
        if (lc == u'y') {
            const int len = run(u'y');
            if (len <= 2)
                out += QStringLiteral("%1").arg(date.year() % 100, 2, 10, QChar(u'0'));
            else
                out += QString::number(date.year());
            i += len;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

QString longDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QString::fromUtf8(kDays[date.dayOfWeek() - 1]) + QStringLiteral(", ") + QString::number(date.day()) +
        QStringLiteral(" de ") + monthNameLower(date.month()) + QStringLiteral(" de ") + QString::number(date.year());
}

QString formatValue(const QVariant &value, const QString &mask, bool blankWhenZero)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (isNumeric(value)) {
        if (blankWhenZero) {
            int decimals = 0;
            if (!mask.isEmpty())
                decimals = parseSection(splitSections(mask).at(0)).maxDec;
            else if (value.metaType() == QMetaType::fromType<Money>())
                decimals = 2;
            else
                decimals = 15;
            if (roundsToZero(amountOf(value), decimals))
                return QString();
        }
        return formatNumber(value, mask);
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return formatDate(value.toDate(), mask);
    case QMetaType::QDateTime:
        return formatDate(value.toDateTime().date(), mask);
    default:
        return value.toString();
    }
}

} // namespace divuv::report
