#pragma once
// Field factories of the court-file layouts: each names the value and gives
// the width once; the encoder that fits the value to that width is the
// factory's. `before` are steps applied first (innermost first).
//
//   field::frame(),                               // "000000"
//   field::zerosLeft("UNIDADE", 10),              // CampoZerosEsquerda(10)
//   field::text("NOME", 50),                      // LimpaTexto
//   field::numeric("CODAUDESP", 6),               // CampoNumerico(6)
//   field::money("VALOR", 16),                    // ValorTexto(2), CampoNumerico(16)
//   field::date("DATAE"),                         // DataDDMMAAAA, 8 characters

#include "recordwriter.h"

namespace divuv::field {

// The constant that opens and closes a record: "000000".
inline Field frame()
{
    return Field::constant(QStringLiteral("000000"));
}

// `width` zeros.
Field zeros(int width);

// The value as it is, fitted to the width.
inline Field plain(const QString &name, int width)
{
    return Field::value(name, width);
}

// Free text: LimpaTexto, fitted to the width.
inline Field text(const QString &name, int width)
{
    return Field::value(name, width, {step::LimpaTexto()});
}

// Unsigned number: CampoNumerico(width).
Field numeric(const QString &name, int width, std::initializer_list<EncoderStep> before = {});

// Code with leading zeros: CampoZerosEsquerda(width).
Field zerosLeft(const QString &name, int width, std::initializer_list<EncoderStep> before = {});

// Code with trailing zeros: CampoZerosDireita(width).
Field zerosRight(const QString &name, int width, std::initializer_list<EncoderStep> before = {});

// Amount with two decimals as digits only: ValorTexto(2), CampoNumerico(width).
Field money(const QString &name, int width, std::initializer_list<EncoderStep> before = {});

// Number of a law or decree, nine characters: numberAndYear with the
// exercise year (the shared value "ANO").
Field numberAndYear(const QString &name);

// Date "ddmmyyyy": DataDDMMAAAA.
inline Field date(const QString &name)
{
    return Field::value(name, 8, {step::DataDDMMAAAA()});
}

} // namespace divuv::field
