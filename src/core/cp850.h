#pragma once
#include <QByteArray>
#include <QString>

namespace divuv {

// Code page 850 (DOS Latin 1) <-> QString: the character set of text files
// sent to dot-matrix printers and of DOS spreadsheets. Every letter of
// Portuguese is in it; a character it cannot hold becomes its letter
// without the accent when there is one, else '?'.
QString fromCp850(const QByteArray &bytes);
QByteArray toCp850(QStringView text);

} // namespace divuv
