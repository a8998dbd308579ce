/*
 * Defines the program-wide values declared in mainvalues.h: two fixed lists of month names, and
 * four variables that stay false, zero or empty until the main window sets them.
 */
#include "mainvalues.h"

namespace divuv {

// Twelve names in calendar order, so month number m is at index m - 1.
const QStringList Meses = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
                           QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                           QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                           QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
// Must stay aligned index by index with Meses; only the third entry differs.
const QStringList MesesSemAcento = {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Marco"),
                                    QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
                                    QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
                                    QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
bool EntidadeTipo2 = false;
int AnoExercicio = 0;
QString PeriodoInicio;
QString PeriodoFim;

} // namespace divuv
