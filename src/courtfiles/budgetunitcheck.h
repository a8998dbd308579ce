#pragma once
// The budget-unit check of the court files window ("Verificar Unidade
// Orçamentária"): commitments of the payables whose former budget unit no
// longer exists in the exercise.

#include "memtable.h"

namespace divuv {
namespace db {
class Connection;
}

// Payables open on 1 January of year whose former unit is not in the unit
// table. Fields EMPRESA, TIPO, CHAVE, VALOR, ERRO, SOLUCAO.
MemTable verificaUnidadesOrcamentarias(db::Connection &conn, int year);

} // namespace divuv
