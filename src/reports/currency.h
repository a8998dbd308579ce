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

namespace divuv::report {

class Currency {
public:
    static constexpr qint64 Scale = 10000; // ticks per unit

    constexpr Currency() = default;

    static constexpr Currency fromTicks(qint64 ticks) { Currency c; c.m_ticks = ticks; return c; }
    // Whole units (no rounding involved).
    static constexpr Currency fromUnits(qint64 units) { return fromTicks(units * Scale); }
    // value rounded half away from zero at the fourth decimal, on its shortest
    // decimal text (0.00005 -> 0.0001). Non-finite values give zero.
    static Currency fromDouble(double value);
    // Any numeric QVariant (Currency, integers, doubles, numeric text with '.'
    // or ','); null, invalid or non-numeric values give zero.
    static Currency fromVariant(const QVariant &value);

    constexpr qint64 ticks() const { return m_ticks; }
    double toDouble() const { return double(m_ticks) / double(Scale); }
    constexpr bool isZero() const { return m_ticks == 0; }

    // Rounded half away from zero to whole cents (0.005 -> 0.01, -0.005 -> -0.01).
    Currency roundedToCents() const;
    // "1234.56" style text with two decimals (rounded as above) and the given
    // separator, no thousands grouping, '-' only for a non-zero result.
    QString toString(QChar decimalSeparator = u',') const;

    constexpr Currency operator-() const { return fromTicks(-m_ticks); }
    constexpr Currency operator+(Currency o) const { return fromTicks(m_ticks + o.m_ticks); }
    constexpr Currency operator-(Currency o) const { return fromTicks(m_ticks - o.m_ticks); }
    constexpr Currency operator*(qint64 k) const { return fromTicks(m_ticks * k); }
    Currency &operator+=(Currency o) { m_ticks += o.m_ticks; return *this; }
    Currency &operator-=(Currency o) { m_ticks -= o.m_ticks; return *this; }
    Currency &operator*=(qint64 k) { m_ticks *= k; return *this; }
    constexpr auto operator<=>(const Currency &) const = default;

private:
    qint64 m_ticks = 0;
};

constexpr Currency operator*(qint64 k, Currency c) { return c * k; }

} // namespace divuv::report

Q_DECLARE_METATYPE(divuv::report::Currency)
