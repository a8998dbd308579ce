/*
 * Converts amounts between text, doubles, variants and Money's count of ticks (value times 10^4),
 * formats them back as text, and formats Ratio quotients. Arithmetic that could overflow qint64
 * runs in 128-bit integers, is rounded half away from zero by divideRounded, and is checked by
 * fitsTicks before narrowing. The parsers clear the optional ok flag first, set it only on
 * success, and return a default Money on failure. fromDouble and fromVariant fall back on fromText
 * for the cases their quick paths leave open.
 */
#include "money.h"

#include "numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace divuv {

namespace {

using Wide = __int128;

// Powers of ten up to 10^18, the largest that fits in qint64; every index used stays within 0 to
// 18.
constexpr qint64 kPow10[] = {1LL,
                             10LL,
                             100LL,
                             1000LL,
                             10000LL,
                             100000LL,
                             1000000LL,
                             10000000LL,
                             100000000LL,
                             1000000000LL,
                             10000000000LL,
                             100000000000LL,
                             1000000000000LL,
                             10000000000000LL,
                             100000000000000LL,
                             1000000000000000LL,
                             10000000000000000LL,
                             100000000000000000LL,
                             1000000000000000000LL};

// Builds 10^n in 128 bits past the table's reach; n up to 38 stays in range.
Wide pow10Wide(int n)
{
    Wide r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// num / den rounded half away from zero (den != 0).
Wide divideRounded(Wide num, Wide den)
{
    const bool negative = (num < 0) != (den < 0);
    const Wide a = num < 0 ? -num : num;
    const Wide b = den < 0 ? -den : den;
    Wide q = a / b;
    // A remainder of at least half the divisor rounds the magnitude up: 25 / 10 gives 3, and -25 /
    // 10 gives -3.
    if ((a % b) * 2 >= b)
        ++q;
    return negative ? -q : q;
}

bool fitsTicks(Wide v)
{
    return v >= Wide(std::numeric_limits<qint64>::min()) && v <= Wide(std::numeric_limits<qint64>::max());
}

// Digits of |ticks| as integer part and exactly four decimals.
void splitTicks(qint64 ticks, QString &intPart, QString &fracPart)
{
    // |min| does not fit in qint64: work on the unsigned magnitude.
    const quint64 a = ticks < 0 ? quint64(0) - quint64(ticks) : quint64(ticks);
    intPart = QString::number(a / quint64(Money::Scale));
    // Pads the remainder to four digits: 12345 ticks split into "1" and "2345", and 5 ticks into
    // "0" and "0005".
    fracPart = QStringLiteral("%1").arg(a % quint64(Money::Scale), Money::Decimals, 10, QChar(u'0'));
}

} // namespace

Money Money::fromScaled(qint64 value, int decimals, bool *ok)
{
    if (ok)
        *ok = false;
    // A count above 18 would index past kPow10.
    if (decimals < 0 || decimals > 18)
        return {};
    Wide t;
    // For example, 1234 with 2 decimals is multiplied by 100 to give 123400 ticks; 1234567 with 6
    // decimals is divided by 100 and rounds to 12346 ticks.
    if (decimals <= Decimals)
        t = Wide(value) * kPow10[Decimals - decimals];
    else
        t = divideRounded(value, kPow10[decimals - Decimals]);
    if (!fitsTicks(t))
        return {};
    if (ok)
        *ok = true;
    return fromTicks(qint64(t));
}

Money Money::fromText(QStringView text, bool *ok)
{
    if (ok)
        *ok = false;
    text = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Digits, at most 38 of them (beyond that nothing fits anyway).
    Wide digits = 0;
    int significant = 0;
    int fraction = 0;
    bool any = false, point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9') {
            any = true;
            if (digits != 0 || c != u'0')
                ++significant;
            // Leading zeros are not counted, so "0000.5" parses. More than 36 significant digits
            // fails before the 128-bit accumulator can overflow.
            if (significant > 36)
                return {};
            digits = digits * 10 + (c.unicode() - u'0');
            if (point)
                ++fraction;
        } else if ((c == u'.' || c == u',') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!any)
        return {};
    int exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
            expNegative = text[i] == u'-';
            ++i;
        }
        bool expAny = false;
        for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
            expAny = true;
            exponent = exponent * 10 + (text[i].unicode() - u'0');
            // Keeps the exponent within int. An exponent above 400 fails in either direction, even
            // a negative one.
            if (exponent > 400)
                return {};
        }
        if (!expAny)
            return {};
        if (expNegative)
            exponent = -exponent;
    }
    if (i != text.size())
        return {};
    // value = digits * 10^(exponent - fraction); ticks = value * 10^4.
    const int shift = exponent - fraction + Decimals;
    Wide t;
    if (digits == 0) {
        t = 0;
    } else if (shift >= 0) {
        // With digits below 10^significant, the product stays below 10^20, well within 128 bits;
        // fitsTicks checks the qint64 bound below.
        if (shift + significant > 20)
            return {};
        t = digits * pow10Wide(shift);
    } else if (-shift > 38) {
        // Digits stay below 10^36, so dividing by more than 10^38 leaves under half a tick.
        t = 0;
    } else {
        t = divideRounded(digits, pow10Wide(-shift));
    }
    if (negative)
        t = -t;
    if (!fitsTicks(t))
        return {};
    if (ok)
        *ok = true;
    return fromTicks(qint64(t));
}

Money Money::fromDouble(double value, bool *ok)
{
    if (ok)
        *ok = false;
    // Beyond 2^63 ticks nothing fits; checking first keeps the text short.
    if (!std::isfinite(value) || std::fabs(value) >= 922337203685477.5808)
        return {};
    // Below ten million units, the double times 10^4 lies within 2e-5 of its
    // shortest decimal text times 10^4 (half an ulp of each); unless that
    // falls near half a tick, both round to the same tick, and the text need
    // not be written. Every double column of every row comes this way.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e7) {
        const double scaled = magnitude * double(Scale);
        const double whole = std::floor(scaled);
        const double part = scaled - whole;
        if (std::fabs(part - 0.5) > 1e-3) {
            // Rounds the magnitude half up and then restores the sign. For 1.23456 the scaled
            // value is about 12345.6, so part 0.6 gives 12346 ticks; 0.12345 scales to about
            // 1234.5, too near a half, and takes the text path below.
            const qint64 ticks = qint64(whole) + (part > 0.5 ? 1 : 0);
            if (ok)
                *ok = true;
            return fromTicks(std::signbit(value) ? -ticks : ticks);
        }
    }
    return fromText(formatFixed(value, Decimals, u'.'), ok);
}

Money Money::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return fromUnits(value.toLongLong());
    case QMetaType::Bool:
        return fromUnits(value.toBool() ? 1 : 0);
    case QMetaType::QString: {
        bool ok = false;
        const Money m = fromText(value.toString(), &ok);
        if (ok)
            return m;
        // Forms the exact reader leaves out ("1e400", "inf") go through double.
        QString s = value.toString().trimmed();
        // The double fallback reads only a dot, so a comma is swapped for one first.
        s.replace(u',', u'.');
        const double d = s.toDouble(&ok);
        return ok ? fromDouble(d) : Money();
    }
    default: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? fromDouble(d) : Money();
    }
    }
}

Money Money::rounded(int decimals) const
{
    // Four or more decimals already keep every tick; a negative count rounds to whole units.
    if (decimals >= Decimals)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const qint64 step = kPow10[Decimals - decimals];
    // For two decimals the step is 100: 123456 ticks (12.3456) become 123500 (12.35).
    const Wide q = divideRounded(m_ticks, step) * step;
    // Only the very ends of the range can round beyond it.
    return fitsTicks(q) ? fromTicks(qint64(q)) : *this;
}

QString Money::toString(int decimals, QChar decimalSeparator) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 18)
        decimals = 18;
    // Rounds to at most four decimals; any further decimals asked for are zeros appended at the
    // end, so 1.5 with six decimals gives "1.500000".
    const Wide r = divideRounded(m_ticks, kPow10[Decimals - std::min(decimals, int(Decimals))]);
    const Wide a = r < 0 ? -r : r;
    const int kept = std::min(decimals, int(Decimals));
    const Wide unit = pow10Wide(kept);
    // Built from the digits directly: amounts are written by the thousand
    // into files and pages.
    QString out;
    out.reserve(24 + decimals);
    if (r < 0)
        out += u'-';
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, quint64(a / unit)).ptr;
    out += QLatin1StringView(digits, end - digits);
    if (decimals > 0) {
        out += decimalSeparator;
        if (kept > 0) {
            end = std::to_chars(digits, digits + sizeof digits, quint64(a % unit)).ptr;
            // Adds leading zeros up to kept digits: a fraction of 5 with two decimals is written
            // "05".
            out.resize(out.size() + (kept - (end - digits)), u'0');
            out += QLatin1StringView(digits, end - digits);
        }
        out.resize(out.size() + (decimals - kept), u'0');
    }
    return out;
}

QString Money::toPlainString(QChar decimalSeparator) const
{
    QString intPart, fracPart;
    splitTicks(m_ticks, intPart, fracPart);
    // Drops trailing zeros, and the separator when no digit is left: 15000 ticks give "1.5", and
    // 20000 give "2".
    while (fracPart.endsWith(u'0'))
        fracPart.chop(1);
    QString out = m_ticks < 0 ? QStringLiteral("-") : QString();
    out += intPart;
    if (!fracPart.isEmpty())
        out += decimalSeparator + fracPart;
    return out;
}

QString textOfValue(const QVariant &value)
{
    // A null Money variant gives empty text; other kinds use QVariant's own conversion.
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.isNull() ? QString() : value.value<Money>().toPlainString(u'.');
    return value.toString();
}

// ---------------------------------------------------------------------------

namespace {

// num * factor * 10^decimals / den, rounded half away from zero; saturated
// at the ends of qint64.
qint64 quotientScaled(qint64 num, qint64 den, qint64 factor, int decimals)
{
    if (den == 0)
        return 0;
    // Clamping to 9 decimals keeps the product of a qint64 numerator, 100 and 10^9 within 128
    // bits.
    decimals = std::clamp(decimals, 0, 9);
    const Wide q = divideRounded(Wide(num) * factor * kPow10[decimals], den);
    if (fitsTicks(q))
        return qint64(q);
    return q < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

QString scaledText(qint64 scaled, int decimals, QChar decimalSeparator)
{
    decimals = std::clamp(decimals, 0, 9);
    const quint64 a = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    const quint64 unit = quint64(kPow10[decimals]);
    QString out = scaled < 0 ? QStringLiteral("-") : QString();
    out += QString::number(a / unit);
    if (decimals > 0)
        out += decimalSeparator + QStringLiteral("%1").arg(a % unit, decimals, 10, QChar(u'0'));
    return out;
}

} // namespace

// For example, a Ratio of 1/3 gives 33 at 2 decimals; percentScaled gives 3333, which percentText
// writes as "33.33" with a dot separator.
qint64 Ratio::scaled(int decimals) const
{
    return quotientScaled(m_num, m_den, 1, decimals);
}

qint64 Ratio::percentScaled(int decimals) const
{
    return quotientScaled(m_num, m_den, 100, decimals);
}

QString Ratio::toString(int decimals, QChar decimalSeparator) const
{
    return scaledText(scaled(decimals), decimals, decimalSeparator);
}

QString Ratio::percentText(int decimals, QChar decimalSeparator) const
{
    return scaledText(percentScaled(decimals), decimals, decimalSeparator);
}

} // namespace divuv
