#include "text.h"

#include "numbers.h"

namespace divuv {

QString upperAscii(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return out;
}

QString TrocaEspacoPorSublinhado(const QString &text)
{
    QString out = text;
    out.replace(u' ', u'_');
    return out;
}

QString SoNumeros(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (EhDigito(c))
            out += c;
    return out;
}

QString TiraPontos(const QString &text)
{
    QString out = text;
    out.remove(u'.');
    return out;
}

bool SoEspacos(const QString &text)
{
    for (QChar c : text)
        if (c != u' ')
            return false;
    return true;
}

QString DireitaN(const QString &text, int n)
{
    n = qBound(0, n, 255);
    return text.size() <= n ? text : text.right(n);
}

QString RepeteCaractere(int count, QChar ch)
{
    return count > 0 ? QString(count, ch) : QString();
}

QString secondsText(qint64 seconds)
{
    return seconds == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(seconds);
}

} // namespace divuv
