#pragma once
// Text utilities shared by every part of the program. None keeps state.

#include <QString>
#include <QStringView>

namespace divuv {

// Upper-cases the letters a to z only; accented letters keep their case (the
// database compares the same way) and every character keeps its position.
QString upperAscii(const QString &text);

// Every space becomes "_".
QString TrocaEspacoPorSublinhado(const QString &text);
// Keeps only the characters "0" to "9".
QString SoNumeros(const QString &text);
// Removes every ".".
QString TiraPontos(const QString &text);
// True when text is empty or holds only spaces.
bool SoEspacos(const QString &text);
// The rightmost n characters (n 0 to 255); the whole text when not longer.
QString DireitaN(const QString &text, int n);
// count copies of ch; empty when count is 0 or less.
QString RepeteCaractere(int count, QChar ch);
// "1 segundo", "N segundos".
QString secondsText(qint64 seconds);

} // namespace divuv
