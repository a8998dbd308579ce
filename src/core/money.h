#pragma once
// Money: fixed point with four decimals, held as a count of ten-thousandths,
// so sums of many rows never drift the way binary floating point does.
// Arithmetic is exact; rounding happens only where it is asked for (cents for
// printing, N decimals for a court-file field), always half away from zero on
// the decimal value.
//
// Where amounts come from:
//   - NUMERIC/DECIMAL columns and scaled integers: fromScaled, exact;
//   - decimal text (local table files, typed values): fromText, exact;
//   - DOUBLE PRECISION columns and any other double: fromDouble, the one way
//     in from floating point, rounded at the fourth decimal on the double's
//     shortest decimal text (0.1 + 0.2 -> 0.3, 2.675 -> 2.675);
//
// Where amounts go, always through a named call:
//   - text: toString (fixed decimals, rounded), toPlainString (every
//     significant decimal); the court files' encoders, the report formats
//     and the workbook's amount cells start from these or from ticks();
//   - textOfValue, for code that handles values of any type (data sets,
//     local tables, grids);
//   - toDouble, where a double is asked for by name: the data layer's
//     number() readers and a data set's field of a DOUBLE PRECISION column;
//     nothing else leaves as a double.
//
// A QVariant holding Money converts to nothing implicitly: toDouble(),
// toString(), toLongLong() and the like give 0 or an empty text, as for any
// type without a converter. Read it with value<Money>(), Money::fromVariant
// or textOfValue.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstdint>

namespace divuv {

class Money {
public:
    static constexpr qint64 Scale = 10000; // ticks per unit
    static constexpr int Decimals = 4;

    constexpr Money() = default;

    static constexpr Money fromTicks(qint64 ticks)
    {
        Money c;
        c.m_ticks = ticks;
        return c;
    }
    // Whole units (no rounding involved).
    static constexpr Money fromUnits(qint64 units) { return fromTicks(units * Scale); }
    // value / 10^decimals: exact for 0 to 4 decimals, rounded half away from
    // zero at the fourth decimal for 5 to 18. *ok is false (and the result
    // zero) when the amount does not fit or decimals is outside 0..18.
    static Money fromScaled(qint64 value, int decimals, bool *ok = nullptr);
    // Decimal text: optional sign, digits with '.' or ',' before the
    // decimals, an optional exponent ("1.5E-3"); blanks around are ignored.
    // Exact up to four decimals, rounded half away from zero beyond. *ok is
    // false (and the result zero) for anything else or an amount too large.
    static Money fromText(QStringView text, bool *ok = nullptr);
    // value rounded half away from zero at the fourth decimal, on its shortest
    // decimal text (0.00005 -> 0.0001). Non-finite values and values beyond
    // the range give zero with *ok false.
    static Money fromDouble(double value, bool *ok = nullptr);
    // Any numeric QVariant (Money, integers, doubles, numeric text with '.'
    // or ','); null, invalid or non-numeric values give zero.
    static Money fromVariant(const QVariant &value);

    constexpr qint64 ticks() const { return m_ticks; }
    double toDouble() const { return double(m_ticks) / double(Scale); }
    constexpr bool isZero() const { return m_ticks == 0; }
    constexpr int sign() const { return m_ticks < 0 ? -1 : (m_ticks > 0 ? 1 : 0); }
    constexpr Money abs() const { return fromTicks(m_ticks < 0 ? -m_ticks : m_ticks); }

    // Rounded half away from zero to `decimals` places (0 to 4):
    // rounded(2) of 0.005 is 0.01, of -0.005 is -0.01.
    Money rounded(int decimals) const;
    Money roundedToCents() const { return rounded(2); }
    // Fixed-point text with exactly `decimals` places (0 to 18; rounded as
    // above when fewer than four), no thousands grouping, '-' only for a
    // non-zero result: toString(2, u',') of -0.004 is "0,00".
    QString toString(int decimals, QChar decimalSeparator) const;
    // Two decimals: "1234,56".
    QString toString(QChar decimalSeparator = u',') const { return toString(2, decimalSeparator); }
    // Every significant decimal and none more: "1234.5", "100", "-0.0001".
    QString toPlainString(QChar decimalSeparator = u'.') const;

    constexpr Money operator-() const { return fromTicks(-m_ticks); }
    constexpr Money operator+(Money o) const { return fromTicks(m_ticks + o.m_ticks); }
    constexpr Money operator-(Money o) const { return fromTicks(m_ticks - o.m_ticks); }
    constexpr Money operator*(qint64 k) const { return fromTicks(m_ticks * k); }
    Money &operator+=(Money o)
    {
        m_ticks += o.m_ticks;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_ticks -= o.m_ticks;
        return *this;
    }
    Money &operator*=(qint64 k)
    {
        m_ticks *= k;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_ticks = 0;
};

constexpr Money operator*(qint64 k, Money c)
{
    return c * k;
}

// The text of a value of any type, for code that shows or compares values
// generically: an amount gives its exact decimals with '.' and no more
// ("1234.5", "100", "-0.0001"), which is also what a double of the same
// amount shows up to fifteen significant digits; any other value what
// QVariant::toString() gives.
QString textOfValue(const QVariant &value);

// An exact quotient (of two amounts, or of an amount and a count), read only
// through an explicit rounding: the percentages and indices of the fiscal
// statements. A zero denominator makes the ratio undefined; its readings are
// then zero and isDefined() tells.
class Ratio {
public:
    constexpr Ratio() = default;
    Ratio(Money numerator, Money denominator) : m_num(numerator.ticks()), m_den(denominator.ticks()) {}
    Ratio(Money numerator, qint64 denominator) : m_num(numerator.ticks()), m_den(denominator * Money::Scale) {}
    Ratio(qint64 numerator, qint64 denominator) : m_num(numerator), m_den(denominator) {}

    constexpr bool isDefined() const { return m_den != 0; }

    // The quotient times 10^decimals, rounded half away from zero to an
    // integer (decimals 0 to 9): Ratio(1, 3).scaled(4) is 3333.
    qint64 scaled(int decimals) const;
    // The same for the quotient as a percentage: Ratio(1, 8).percentScaled(2) is 1250.
    qint64 percentScaled(int decimals) const;
    // Fixed-point texts of those: Ratio(2, 3).toString(2) is "0,67",
    // Ratio(2, 3).percentText(2) is "66,67". No sign for a zero result.
    QString toString(int decimals, QChar decimalSeparator = u',') const;
    QString percentText(int decimals, QChar decimalSeparator = u',') const;
    // The quotient as an amount (four decimals, rounded as above).
    Money toMoney() const { return Money::fromTicks(scaled(Money::Decimals)); }

private:
    qint64 m_num = 0;
    qint64 m_den = 0;
};

} // namespace divuv

Q_DECLARE_METATYPE(divuv::Money)
