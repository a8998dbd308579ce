#pragma once
// Check digits of Brazilian taxpayer numbers: CPF (natural persons, eleven
// digits) and CNPJ (legal entities, fourteen digits), as typed by the user.
//
// A document passes when its text, trimmed, is empty, or when it holds only
// digits and the punctuation " ", "-", ".", "/" and "_", its digits are
// exactly as many as the document has, not all the same digit, and the last
// two are the check digits of the others (modulo 11; a remainder below 2
// gives 0). Callers that require a document test for emptiness themselves.

#include <QString>

namespace divuv {

bool ValidaCPF(const QString &text);
bool ValidaCNPJ(const QString &text);

} // namespace divuv
