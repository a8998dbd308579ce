#include "numeric.h"

#include <charconv>
#include <cmath>
#include <string>

namespace divuv {
namespace {

int clampDecimals(int decimals)
{
    return decimals < 0 ? 0 : (decimals > 18 ? 18 : decimals);
}

// Rounded magnitude of a finite value: integer digits and exactly `decimals`
// fraction digits; `negative` tells the sign of a non-zero result.
void roundedDigits(double value, int decimals, std::string &intPart, std::string &fracPart, bool &negative)
{
    // Shortest fixed-notation text that reads back as the same double.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
    const std::string text(buf, res.ptr);

    const auto dot = text.find('.');
    intPart = dot == std::string::npos ? text : text.substr(0, dot);
    fracPart = dot == std::string::npos ? std::string() : text.substr(dot + 1);

    bool roundUp = false;
    if (int(fracPart.size()) > decimals) {
        roundUp = fracPart[decimals] >= '5';
        fracPart.resize(decimals);
    } else {
        fracPart.append(decimals - fracPart.size(), '0');
    }

    if (roundUp) {
        // Carry through the fraction, then the integer digits.
        int i = int(fracPart.size()) - 1;
        for (; i >= 0; --i) {
            if (fracPart[i] == '9') {
                fracPart[i] = '0';
            } else {
                ++fracPart[i];
                break;
            }
        }
        if (i < 0) {
            int j = int(intPart.size()) - 1;
            for (; j >= 0; --j) {
                if (intPart[j] == '9') {
                    intPart[j] = '0';
                } else {
                    ++intPart[j];
                    break;
                }
            }
            if (j < 0)
                intPart.insert(intPart.begin(), '1');
        }
    }

    const bool zero =
        intPart.find_first_not_of('0') == std::string::npos && fracPart.find_first_not_of('0') == std::string::npos;
    negative = std::signbit(value) && !zero;
}

} // namespace

double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    std::string intPart, fracPart;
    bool negative = false;
    roundedDigits(value, clampDecimals(decimals), intPart, fracPart, negative);
    std::string text = intPart;
    if (!fracPart.empty())
        text += '.' + fracPart;
    double out = 0;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return negative ? -out : out;
}

QString formatFixed(double value, int decimals, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    std::string intPart, fracPart;
    bool negative = false;
    roundedDigits(value, clampDecimals(decimals), intPart, fracPart, negative);
    QString out;
    out.reserve(int(intPart.size() + fracPart.size()) + 2);
    if (negative)
        out += u'-';
    out += QLatin1StringView(intPart.data(), qsizetype(intPart.size()));
    if (!fracPart.empty()) {
        out += decimalSeparator;
        out += QLatin1StringView(fracPart.data(), qsizetype(fracPart.size()));
    }
    return out;
}

} // namespace divuv
