#pragma once
// Money that a report computes itself (differences, balances, running sums):
// fixed point with four decimals, held as a count of ten-thousandths, so sums
// of many rows never drift the way binary floating point does. Amounts read
// from the database arrive as doubles and enter through fromDouble, rounded
// half away from zero at the fourth decimal; they are printed with two
// decimals, again rounded half away from zero.

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <compare>
#include <cstdint>

namespace divuv {

class Money {
public:
    static constexpr qint64 Scale = 10000; // ticks per unit

    constexpr Money() = default;

    static constexpr Money fromTicks(qint64 ticks) { Money c; c.m_ticks = ticks; return c; }
    // Whole units (no rounding involved).
    static constexpr Money fromUnits(qint64 units) { return fromTicks(units * Scale); }
    // value rounded half away from zero at the fourth decimal, on its shortest
    // decimal text (0.00005 -> 0.0001). Non-finite values give zero.
    static Money fromDouble(double value);
    // Any numeric QVariant (Money, integers, doubles, numeric text with '.'
    // or ','); null, invalid or non-numeric values give zero.
    static Money fromVariant(const QVariant &value);

    constexpr qint64 ticks() const { return m_ticks; }
    double toDouble() const { return double(m_ticks) / double(Scale); }
    constexpr bool isZero() const { return m_ticks == 0; }

    // Rounded half away from zero to whole cents (0.005 -> 0.01, -0.005 -> -0.01).
    Money roundedToCents() const;
    // "1234.56" style text with two decimals (rounded as above) and the given
    // separator, no thousands grouping, '-' only for a non-zero result.
    QString toString(QChar decimalSeparator = u',') const;

    constexpr Money operator-() const { return fromTicks(-m_ticks); }
    constexpr Money operator+(Money o) const { return fromTicks(m_ticks + o.m_ticks); }
    constexpr Money operator-(Money o) const { return fromTicks(m_ticks - o.m_ticks); }
    constexpr Money operator*(qint64 k) const { return fromTicks(m_ticks * k); }
    Money &operator+=(Money o) { m_ticks += o.m_ticks; return *this; }
    Money &operator-=(Money o) { m_ticks -= o.m_ticks; return *this; }
    Money &operator*=(qint64 k) { m_ticks *= k; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    qint64 m_ticks = 0;
};

constexpr Money operator*(qint64 k, Money c) { return c * k; }

} // namespace divuv

Q_DECLARE_METATYPE(divuv::Money)
