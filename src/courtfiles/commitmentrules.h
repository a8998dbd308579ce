#pragma once
// Commitment rules shared by the court files of the budget execution and of
// the remainders to pay: commitment numbers and amounts as fields, bidding
// data, commitment types and histories, expense elements and the action type.

#include "recordwriter.h"

#include <QSet>
#include <QString>

namespace divuv {

class CourtCodeTable;
class MemTable;

// A commitment number: FormataEmpenho with the client's format (the shared
// value "TipoNEMPG"), then CampoNumerico(7).
Field commitmentNumberField(const QString &name);
// An amount of a commitment file: two decimals, 16 digits.
Field amountField(const QString &name);

// The action type of a budget action as the files write it, as a select
// column over the action's TIPO column: "1" and "2" as they are, 3 and 4 give
// "9": "CASE WHEN column = '1' THEN '1' ... END AS alias".
QString tipoAcaoSql(const QString &column, const QString &alias);

// Court expense elements by code (trailing blanks dropped), from the run's
// table (field CODIGO); empty when the table is missing.
QSet<QString> elementCodes(const MemTable *table);

// Bidding-process number of a commitment (its PROCLIC) before the modality
// is applied: empty stays empty; without "/" the number zero-padded to nine;
// with "/" the last five characters of the number followed by the four-digit
// year, zero-padded to nine: a two-digit year beginning "0" or "1" is of the
// 2000s, one beginning "9" of the 1900s, and a year written with four digits
// is taken as it is ("15/2013" gives 000152013). Any other year part leaves
// the bare number.
QString numeroLicitacao(const QString &numlic);

// Bidding modality code from the text of LICIT: "PREG" 0, "CONCORR" 1,
// "TOMADA" 2, "CONVITE" 3, "CONCURSO" 4, "LEIL" 5, "DISPENSA" 6, "INEXI" 8,
// anything else 9 (first match in this order, letter case counts).
QString modalidadeLicitacao(const QString &licit);

// The bidding-process number as written: empty for the modalities "6" and
// "9", otherwise CampoNumerico(number, 9).
QString numeroLicitacaoGravado(const QString &numero, const QString &modalidade);

// Commitment type code from TPEM: "OR"/"AD" 1, "ES"/"RD" 2, "GL" 3; any
// other value gives an empty code.
QString tipoEmpenho(const QString &tpem);

// The history of a commitment as the files write it: line breaks removed,
// cleaned, cut to 510 characters; empty gives `seVazio`.
QString historicoEmpenho(const QString &produ, const QString &seVazio = QStringLiteral("NADA INFORMADO"));

// The element key "C.G.MM.EE" of the personnel elements whose creditor is
// written as fourteen zeros.
bool elementoDePessoal(const QString &chaveElemento);

// The sub-element of a commitment as written: "0" followed by its DESDOBRO
// ("999" when it has none) as three digits. With the court sub-element table
// (nullptr when its file is missing), a pair (element, code) the table lacks
// is written "999", and is invalid when the table lacks (element, "999") as
// well. The code written is always the code that was looked up.
struct SubElemento {
    QString codigo; // three digits, as written
    QString proprio; // the commitment's own code, "0" + DESDOBRO, for messages
    bool invalido = false;
};
SubElemento subElemento(const CourtCodeTable *table, const QString &elemento, const QString &desdobro);

// The error row of a commitment whose funding link has no court code.
QString vinculoSemRelacionamentoErro();
QString vinculoSemRelacionamentoSolucao();

} // namespace divuv
