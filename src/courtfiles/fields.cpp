#include "fields.h"

#include "encoders.h"

namespace divuv::field {

namespace {

// before + last, as one field.
Field chain(const QString &name, int width, std::initializer_list<EncoderStep> before, const EncoderStep &last)
{
    Field f = Field::value(name, width, before);
    f.steps.append(last);
    return f;
}

} // namespace

Field zeros(int width)
{
    return Field::constant(CampoNumerico(QStringLiteral("0"), width), width);
}

Field numeric(const QString &name, int width, std::initializer_list<EncoderStep> before)
{
    return chain(name, width, before, step::CampoNumerico(width));
}

Field zerosLeft(const QString &name, int width, std::initializer_list<EncoderStep> before)
{
    return chain(name, width, before, step::CampoZerosEsquerda(width));
}

Field zerosRight(const QString &name, int width, std::initializer_list<EncoderStep> before)
{
    return chain(name, width, before, step::CampoZerosDireita(width));
}

Field numberAndYear(const QString &name)
{
    return Field::value(name, 9, {step::NumberAndYear(QStringLiteral("ANO"))});
}

Field money(const QString &name, int width, std::initializer_list<EncoderStep> before)
{
    Field f = Field::value(name, width, before);
    f.steps.append(step::ValorTexto(2));
    f.steps.append(step::CampoNumerico(width));
    return f;
}

} // namespace divuv::field
