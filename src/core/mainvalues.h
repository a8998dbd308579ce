#pragma once
// Values the main window keeps for the whole program and the report windows read.

#include <QString>
#include <QStringList>

namespace divuv {

// Month names, months 1 to 12 at indices 0 to 11 ("Março").
extern const QStringList Meses;
// The same without accents ("Marco").
extern const QStringList MesesSemAcento;
// True when the client's entity has type "2" (a chamber); set at the first showing.
extern bool EntidadeTipo2;
// The exercise year (CADCLI.MEXER), set at the first showing; 0 until then.
// An empty date box opens its calendar in this year.
extern int AnoExercicio;
// The period of the annex selector ("dd.mm.yyyy"), written and read by it only.
extern QString PeriodoInicio;
extern QString PeriodoFim;

} // namespace divuv
