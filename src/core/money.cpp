#include "money.h"

#include "numeric.h"

#include <cmath>

namespace divuv {

namespace {

// "-12.3456" (four decimals, '.' separator) -> ticks.
qint64 ticksOfFixedText(const QString &text)
{
    bool negative = text.startsWith(u'-');
    QString digits = text;
    if (negative)
        digits.remove(0, 1);
    digits.remove(u'.');
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok)
        return 0;
    return negative ? -v : v;
}

} // namespace

Money Money::fromDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    return fromTicks(ticksOfFixedText(formatFixed(value, 4, u'.')));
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
        QString s = value.toString().trimmed();
        s.replace(u',', u'.');
        bool ok = false;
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

Money Money::roundedToCents() const
{
    constexpr qint64 step = Scale / 100; // 100 ticks per cent
    const qint64 a = m_ticks < 0 ? -m_ticks : m_ticks;
    qint64 r = (a + step / 2) / step * step;
    return fromTicks(m_ticks < 0 ? -r : r);
}

QString Money::toString(QChar decimalSeparator) const
{
    const qint64 cents = roundedToCents().ticks() / 100;
    const qint64 a = cents < 0 ? -cents : cents;
    QString out = QString::number(a / 100) + decimalSeparator + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    if (cents < 0)
        out.prepend(u'-');
    return out;
}

} // namespace divuv
