#pragma once
// An amount of money in Portuguese words, with the currency words "real",
// "reais", "centavo", "centavos": 1234.56 -> "mil duzentos e trinta e
// quatro reais e cinquenta e seis centavos". The sign is ignored (the
// caller says what a negative amount means); the amount is read to the cent.

#include "money.h"

#include <QString>

namespace divuv {

QString valorPorExtenso(Money value);

} // namespace divuv
