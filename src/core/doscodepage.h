#pragma once
// The DOS code pages of the files for old programs and printers: a byte
// below 0x80 is ASCII, each byte above it one character of the page's
// table. A character the page cannot hold is written as its letter without
// the accent when there is one (canonical decomposition's base), else '?'.

#include <QByteArray>
#include <QString>

namespace divuv {

// Code page 850 (DOS Latin 1): every letter of Portuguese is in it. The
// character set of the text for dot-matrix printers.
QString fromCp850(const QByteArray &bytes);
QByteArray toCp850(QStringView text);

// Code page 437 (the first IBM PC's): the one spreadsheet readers take for
// Lotus 1-2-3 and Quattro Pro DOS sheets, which declare none. It lacks
// Á À Â Ã Ê Í Ó Ô Õ Ú ã õ (they lose their accent there).
QString fromCp437(const QByteArray &bytes);
QByteArray toCp437(QStringView text);

} // namespace divuv
