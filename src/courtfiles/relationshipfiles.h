#pragma once
// Court data files 8 to 10, the code relationships of the budget revenue, the
// extra-budgetary revenue and the extra-budgetary expense. Before any of them
// is written, the rows marked for export that still lack their court code are
// counted: any such row stops the whole run with a message that tells where
// the relationship is made.
//
// Each file checks the court codes against the court's own code table when
// its file is in the auxiliary-tables folder; without it the records are
// written all the same, unchecked.

#include "courtfile.h"

namespace divuv {

// The gates of the three files: the stop message when rows lack their court
// code, otherwise an empty text.
QString relacionamentoReceitaOrcamentaria(const RunState &run); // 8
QString relacionamentoReceitaExtra(const RunState &run); // 9
QString relacionamentoDespesaExtra(const RunState &run); // 10

// The stop message of a file: `first` line and the `menu` item to open.
QString mensagemRelacionamento(const QString &first, const QString &menu);

// Record layouts, by file.
const RecordLayout &relacionamentoReceitaOrcamentariaLayout(); // 8
const RecordLayout &relacionamentoReceitaExtraLayout(); // 9
const RecordLayout &relacionamentoDespesaExtraLayout(); // 10

// Writers, by file.
void writeRelacionamentoReceitaOrcamentaria(CourtFile &file);
void writeRelacionamentoReceitaExtra(CourtFile &file);
void writeRelacionamentoDespesaExtra(CourtFile &file);

} // namespace divuv
