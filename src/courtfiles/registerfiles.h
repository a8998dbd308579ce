#pragma once
// Court data files 38 to 41: the political agents registered in the month,
// the expense authorisers and managers whose term starts or ends in the
// month, and the technical responsibles for the sending. The month tests look
// at the month alone: a term that starts in March of any year is reported in
// every March. Each file is a record layout and a writer, listed in the court
// file registry (courtfileregistry.cpp).

#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &agentePoliticoLayout(); // 38
const RecordLayout &ordenadorLayout(); // 39
const RecordLayout &gestorLayout(); // 40
const RecordLayout &tecnicoResponsavelLayout(); // 41

// Writers, by file.
void writeAgentePolitico(CourtFile &file);
void writeOrdenador(CourtFile &file);
void writeGestor(CourtFile &file);
void writeTecnicoResponsavel(CourtFile &file);

} // namespace divuv
