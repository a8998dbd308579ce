#include "extenso.h"

#include <QStringList>

namespace divuv {

namespace {

const char *const kUnidades[] = {"zero",     "um",     "dois",      "três",      "quatro",  "cinco",   "seis",
                                 "sete",     "oito",   "nove",      "dez",       "onze",    "doze",    "treze",
                                 "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const char *const kDezenas[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                                "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const char *const kCentenas[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                 "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// 1 to 999.
QString ate999(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList parts;
    if (n >= 100)
        parts << u8(kCentenas[n / 100]);
    const int r = n % 100;
    if (r >= 20) {
        parts << u8(kDezenas[r / 10]);
        if (r % 10)
            parts << u8(kUnidades[r % 10]);
    } else if (r > 0) {
        parts << u8(kUnidades[r]);
    }
    return parts.join(QStringLiteral(" e "));
}

// A whole number, 1 and up.
QString inteiro(qint64 n)
{
    struct Scale {
        qint64 value;
        const char *one;
        const char *many;
    };
    static const Scale scales[] = {{1000000000000LL, "trilhão", "trilhões"},
                                   {1000000000LL, "bilhão", "bilhões"},
                                   {1000000LL, "milhão", "milhões"},
                                   {1000LL, "mil", "mil"},
                                   {1LL, "", ""}};
    QList<std::pair<int, QString>> groups; // the value of each group and its words
    for (const Scale &s : scales) {
        const int g = int((n / s.value) % 1000);
        if (g == 0)
            continue;
        QString words;
        if (s.value == 1000 && g == 1)
            words = QStringLiteral("mil");
        else if (s.value == 1)
            words = ate999(g);
        else
            words = ate999(g) + QLatin1Char(' ') + u8(g == 1 ? s.one : s.many);
        groups.append({g, words});
    }
    QString out;
    for (int i = 0; i < groups.size(); ++i) {
        if (i > 0) {
            // "e" before a last group below a hundred or of whole hundreds.
            const int g = groups.at(i).first;
            const bool last = i == groups.size() - 1;
            out += last && (g < 100 || g % 100 == 0) ? QStringLiteral(" e ") : QStringLiteral(" ");
        }
        out += groups.at(i).second;
    }
    return out;
}

} // namespace

QString valorPorExtenso(Money value)
{
    const qint64 cents = value.abs().roundedToCents().ticks() / (Money::Scale / 100);
    const qint64 reais = cents / 100;
    const int centavos = int(cents % 100);
    QString out;
    if (reais > 0) {
        out = inteiro(reais);
        // "um milhão de reais": whole millions and above take "de".
        const bool de = reais >= 1000000 && reais % 1000000 == 0;
        out += de ? QStringLiteral(" de ") : QStringLiteral(" ");
        out += reais == 1 ? QStringLiteral("real") : QStringLiteral("reais");
    }
    if (centavos > 0) {
        if (!out.isEmpty())
            out += QStringLiteral(" e ");
        out += ate999(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    if (out.isEmpty())
        out = QStringLiteral("zero reais");
    return out;
}

} // namespace divuv
