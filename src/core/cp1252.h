#pragma once
#include <QByteArray>
#include <QString>

namespace divuv {

// Windows-1252 <-> QString. The product's database and every file the court
// reads are in this code page; a character it cannot hold becomes one '?'.
QString fromCp1252(const char *data, qsizetype size);
inline QString fromCp1252(const QByteArray &bytes)
{
    return fromCp1252(bytes.constData(), bytes.size());
}
QByteArray toCp1252(QStringView text);
// True when every character of the text exists in Windows-1252.
bool fitsCp1252(QStringView text);

} // namespace divuv
