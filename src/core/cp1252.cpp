#include "cp1252.h"

namespace divuv {
namespace {

// 0x80..0x9F; 0 marks the five bytes the code page leaves undefined
// (they are kept as the matching C1 control on reading).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int encodeChar(char32_t u)
{
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return int(u);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    if (u >= 0x80 && u <= 0x9F && kHigh[u - 0x80] == 0)
        return int(u); // the undefined bytes round-trip
    return -1;
}

} // namespace

QString fromCp1252(const char *data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        if (c < 0x80 || c >= 0xA0)
            d[i] = QChar(c);
        else
            d[i] = QChar(kHigh[c - 0x80] ? kHigh[c - 0x80] : char16_t(c));
    }
    return out;
}

QByteArray toCp1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const int b = encodeChar(u);
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

bool fitsCp1252(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (encodeChar(text[i].unicode()) < 0)
            return false;
    return true;
}

} // namespace divuv
