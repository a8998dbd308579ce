#include "taxid.h"

#include "numbers.h"

#include <QVector>

namespace divuv {
namespace {

// The digits of text, or false when it holds anything but digits and the
// punctuation allowed in a typed document.
bool digitsOf(const QString &text, QVector<int> &digits)
{
    for (const QChar ch : text) {
        if (EhDigito(ch))
            digits.append(ch.unicode() - '0');
        else if (ch != QLatin1Char(' ') && ch != QLatin1Char('-') && ch != QLatin1Char('.') && ch != QLatin1Char('/') &&
                 ch != QLatin1Char('_'))
            return false;
    }
    return true;
}

bool allSame(const QVector<int> &digits)
{
    for (int d : digits)
        if (d != digits.first())
            return false;
    return true;
}

// The check digit of the first count digits with the given weights (the
// weight of the first digit first).
int checkDigit(const QVector<int> &digits, const QVector<int> &weights)
{
    int sum = 0;
    for (int i = 0; i < weights.size(); ++i)
        sum += digits.at(i) * weights.at(i);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool valid(const QString &text, int length, const QVector<int> &weights1, const QVector<int> &weights2)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    QVector<int> digits;
    if (!digitsOf(t, digits) || digits.size() != length || allSame(digits))
        return false;
    return checkDigit(digits, weights1) == digits.at(length - 2) &&
        checkDigit(digits, weights2) == digits.at(length - 1);
}

} // namespace

bool ValidaCPF(const QString &text)
{
    static const QVector<int> w1 = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> w2 = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return valid(text, 11, w1, w2);
}

bool ValidaCNPJ(const QString &text)
{
    static const QVector<int> w1 = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const QVector<int> w2 = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return valid(text, 14, w1, w2);
}

} // namespace divuv
