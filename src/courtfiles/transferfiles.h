#pragma once
// Court data files 42 and 43: the transfers the sending unit received from
// and granted to the other entities of the municipality in the month. Each
// file is a record layout and a writer, listed in the court file registry
// (courtfileregistry.cpp).

#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &transferenciaRecebidaLayout(); // 42
const RecordLayout &transferenciaConcedidaLayout(); // 43

// Writers, by file: the sending unit is the run's court unit code.
void writeTransferenciaRecebida(CourtFile &file);
void writeTransferenciaConcedida(CourtFile &file);

// The same for the entity of court code `unidade` (digits; an empty code
// gives no transfer).
void writeTransferenciaRecebida(CourtFile &file, const QString &unidade);
void writeTransferenciaConcedida(CourtFile &file, const QString &unidade);

} // namespace divuv
