#pragma once
// Court data files 31, 34, 35 and 37: the suppliers with commitments up to the
// end of the month, the reversals of payments and of liquidations of the
// year's commitments, and the reversals of payments of remainders to pay.
// Each file is a record layout and a writer, listed in the court file
// registry (courtfileregistry.cpp).

#include "commitmentrules.h"
#include "courtfile.h"

namespace divuv {

// Record layouts, by file.
const RecordLayout &fornecedoresLayout(); // 31
const RecordLayout &pagamentoEstornoLayout(); // 34
const RecordLayout &liquidacaoEstornoLayout(); // 35
const RecordLayout &pagamentoRestoEstornoLayout(); // 37

// Writers, by file.
void writeFornecedores(CourtFile &file);
void writePagamentoEstorno(CourtFile &file);
void writeLiquidacaoEstorno(CourtFile &file);
void writePagamentoRestoEstorno(CourtFile &file);

// The document of a supplier as file 31 checks it.
struct SupplierDocument {
    enum Outcome {
        Valid, // the document is written
        Invalid, // written with the error "CPF/CNPJ DO FORNECEDOR INVALIDO"
        Malformed, // the supplier is left out with "CNPJ/CPF NÃO FORMATADO CORRETAMENTE"
    };
    Outcome outcome = Malformed;
    QString document; // the fourteen digits written
};
// tipoPessoa "1" (CPF) or "2" (CNPJ); year: the exercise. A CNPJ must come
// punctuated (18 characters); a document without digits is malformed. From
// 2011 on a document whose check digits fail is written with its registered
// digits and reported; before 2011 it is refused as malformed.
SupplierDocument supplierDocument(const QString &tipoPessoa, const QString &insmf, int year);

} // namespace divuv
