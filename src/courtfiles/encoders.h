#pragma once
// Text routines that form every field of the court data files.
//
// All are pure functions: they never throw, keep no state and do not depend
// on the machine's locale (amounts always use ',' as decimal separator).
// N is a width in characters.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include "money.h"
#include "text.h" // SoNumeros: the one routine shared with the rest of the program

namespace divuv {

// Fits a field to its width: cut to the first N characters or padded with
// spaces on the right. Characters that Windows-1252 cannot hold are first
// turned into one '?' each, so the written field keeps its width.
QString CampoTexto(int n, const QString &texto);

// Codes: leftmost N characters, padded with leading (Esquerda) or trailing
// (Direita) zeros.
QString CampoZerosEsquerda(const QString &texto, int n);
QString CampoZerosDireita(const QString &texto, int n);

// Leading zeros up to N characters; a longer text is returned whole.
QString ZerosEsquerda(const QString &texto, int n);

// Unsigned number: dots removed, LimpaTexto (which drops '-'), spaces removed,
// ZerosEsquerda to N. Not cut.
QString CampoNumerico(const QString &texto, int n);

// Signed number: with a '-' anywhere, "-" + the cleaned digits zero-padded to
// N - 1; otherwise CampoNumerico.
QString CampoNumericoSinal(const QString &texto, int n);

// Amount as fixed-point text with `casas` decimals, ',' as decimal separator,
// no grouping, '-' when negative; rounded half away from zero. An amount held
// as a double enters through Money::fromDouble.
QString ValorTexto(int casas, Money valor);

// "ddmmyyyy"; the empty date gives "30121899".
QString DataDDMMAAAA(const QDate &data);
QString DataDDMMAAAA(const QDateTime &data);
QString DataDDMMAAAA(const QVariant &data); // QDate, QDateTime or null

// False for an empty date (null, invalid, or the zero date 30/12/1899 with no
// time) and for a year outside 1 to 9999.
bool DataValida(const QDate &data);
bool DataValida(const QDateTime &data);
bool DataValida(const QVariant &data);

// Free-text cleaning: quotes, backslash, slash and CR become spaces; hyphen,
// backquote, acute sign, en dash and underscore go; runs of spaces are halved
// twice; accents are stripped; a to z upper-cased; ends trimmed.
QString LimpaTexto(const QString &texto);
QString TiraAcentos(const QString &texto);
// Removes every CR and LF.
QString TiraQuebraLinha(const QString &texto);

// Commitment number as the court files write it; formato is the client's
// number format ("D", "M" or anything else).
QString FormataEmpenho(const QString &numero, const QString &formato);
// One-character court class of a chart-of-accounts code.
QString ClasseConta(const QString &conta);
// Court class of a bank account: the account's own class when it has digits,
// otherwise derived from the account code.
QString ClasseContaBancaria(const QString &conta, const QString &classe);

// Number of a law or decree as the files write it, nine characters. A number
// written "N/YY" or "N/YYYY" (N of one to five digits, dots as thousands
// separators allowed) gives N in five digits followed by its own year; a
// two-digit year is of the 2000s up to the exercise year plus one and of the
// 1900s above it: in 2012 "1350/12" gives 013502012, "8666/93" 086661993,
// "1310/2011" 013102011. Any other text gives CampoNumerico(text, 5)
// followed by the exercise year ("1310" gives 013102012).
QString numberAndYear(const QString &numero, const QString &anoExercicio);

// Text as it will be written: every character outside Windows-1252 (a
// surrogate pair counts as one) becomes one '?'.
QString cp1252Substituted(const QString &text);
// Every character below 128 (then it is also in Windows-1252).
bool isAscii(QStringView text);

} // namespace divuv
