#include "accountrules.h"

namespace divuv {

QString empresaDoisDigitos(qint64 empresa)
{
    return QString::number(empresa).rightJustified(2, QLatin1Char('0'));
}

ContaPaiNivel contaPaiNivel(const QString &balco, qint64 empresa)
{
    const QString a = balco;
    ContaPaiNivel r;
    if (empresa == 0) {
        r = {a.left(4) + QStringLiteral("0000"), QStringLiteral("5")};
    } else {
        r = {a + QStringLiteral("00"), QStringLiteral("6")};
    }
    if (a.mid(4, 2) == QLatin1String("00"))
        r = {a.left(3) + QStringLiteral("00000"), QStringLiteral("4")};
    if (a.mid(3, 3) == QLatin1String("000"))
        r = {a.left(2) + QStringLiteral("000000"), QStringLiteral("3")};
    if (a.mid(2, 4) == QLatin1String("0000"))
        r = {a.left(1) + QStringLiteral("0000000"), QStringLiteral("2")};
    if (a.mid(1, 5) == QLatin1String("00000"))
        r = {QStringLiteral("00000000"), QStringLiteral("1")};
    return r;
}

QString contaCaixaSagres(qint64 codaudesp)
{
    // The code as six digits (LPAD: padded on the left, cut to six).
    const QString code = QString::number(codaudesp).rightJustified(6, QLatin1Char('0'), true);
    const int lastTwo = code.mid(4, 2).toInt();
    if (lastTwo == 0)
        return QString();
    return QStringLiteral("311101") + QString::number(100 - lastTwo).rightJustified(2, QLatin1Char('0')) +
        QStringLiteral("000000000000");
}

} // namespace divuv

namespace divuv {

QString ValorCOP(Money valor, bool *ok)
{
    const Money cents = valor.roundedToCents();
    // Hundredths of the absolute value, as digits.
    const qint64 hundredths = cents.abs().ticks() / (Money::Scale / 100);
    const QString digits = QString::number(hundredths).rightJustified(17, QLatin1Char('0'));
    if (ok)
        *ok = digits.size() == 17;
    return (cents.sign() < 0 ? QLatin1Char('-') : QLatin1Char('+')) + digits;
}

QString nivelContaCOP(const QString &balco, qint64 empresa)
{
    QString nivel = empresa != 0 ? QStringLiteral("6") : QStringLiteral("5");
    if (balco.mid(4, 2) == QLatin1String("00"))
        nivel = QStringLiteral("4");
    if (balco.mid(3, 3) == QLatin1String("000"))
        nivel = QStringLiteral("3");
    if (balco.mid(2, 4) == QLatin1String("0000"))
        nivel = QStringLiteral("2");
    if (balco.mid(1, 5) == QLatin1String("00000"))
        nivel = QStringLiteral("1");
    return nivel;
}

} // namespace divuv
