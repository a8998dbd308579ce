#include "numbers.h"

#include "numeric.h"
#include "text.h"

namespace divuv {

bool EhDigito(QChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!EhDigito(c))
            return false;
    return true;
}

QString NumeroComZeros(const QString &text, int n)
{
    n = qBound(0, n, 255);
    const QString digits = SoNumeros(text.left(255));
    return DireitaN(RepeteCaractere(n - int(digits.size()), u'0') + digits, n);
}

double ArredondaValor(int digits, double value)
{
    return roundHalfAwayFromZero(value, digits);
}

} // namespace divuv
