#include "dates.h"

#include <QDate>

namespace divuv {

int UltimoDiaMes(int month, int year)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

MonthPeriod monthPeriod(int year, int month)
{
    if (month < 1 || month > 12)
        return {};
    return {QDate(year, month, 1), QDate(year, month, UltimoDiaMes(month, year))};
}

bool runPeriod(int month, int year, const QDate &typedStart, const QDate &typedEnd, QDate *start, QDate *end)
{
    if (typedStart.isValid() && typedEnd.isValid()) {
        *start = typedStart;
        *end = typedEnd;
        return true;
    }
    if (month < 1 || month > 12)
        return false;
    const MonthPeriod chosen = monthPeriod(year, month);
    *start = chosen.first;
    *end = chosen.last;
    return start->isValid();
}

PeriodCheck checkPeriod(const PeriodInput &in)
{
    PeriodCheck r;
    const QString ano = QString::number(in.exerciseYear);
    const QString textoIni = in.startText.trimmed();
    const QString textoFim = in.endText.trimmed();
    if (!textoIni.isEmpty() || !textoFim.isEmpty()) {
        const QString digite = QStringLiteral("\rDigite dia, mês e ano com quatro dígitos, como 15/03/%1.").arg(ano);
        if (!textoIni.isEmpty() && !textoFim.isEmpty())
            r.message = QStringLiteral("A Data Inicial (%1) e a Data Final (%2) do Período não são Datas Válidas!")
                            .arg(textoIni, textoFim) +
                digite;
        else if (!textoIni.isEmpty())
            r.message = QStringLiteral("A Data Inicial do Período (%1) não é uma Data Válida!").arg(textoIni) + digite;
        else
            r.message = QStringLiteral("A Data Final do Período (%1) não é uma Data Válida!").arg(textoFim) + digite;
        r.focus = textoIni.isEmpty() ? PeriodCheck::Control::End : PeriodCheck::Control::Start;
        return r;
    }
    const QString dataTexto = QStringLiteral("dd/MM/yyyy");
    if (in.start.isValid() && in.end.isValid() && in.end < in.start) {
        r.message = QStringLiteral("A Data Final do Período (%1) é Anterior à Data Inicial (%2)!")
                        .arg(in.end.toString(dataTexto), in.start.toString(dataTexto));
        r.focus = PeriodCheck::Control::End;
        return r;
    }
    if (!runPeriod(in.month, in.exerciseYear, in.start, in.end, &r.start, &r.end)) {
        r.message = QStringLiteral("Escolha o Mês de Referência ou Informe um Período !");
        r.focus = PeriodCheck::Control::Month;
        return r;
    }
    // The books hold one exercise year: a period outside it has no entries
    // of its own.
    if (r.start.year() != in.exerciseYear || r.end.year() != in.exerciseYear) {
        r.message = QStringLiteral("O Período de %1 a %2 está fora do Exercício de %3!\rInforme datas entre 01/01/%3 e "
                                   "31/12/%3.")
                        .arg(r.start.toString(dataTexto), r.end.toString(dataTexto), ano);
        r.focus = r.start.year() != in.exerciseYear ? PeriodCheck::Control::Start : PeriodCheck::Control::End;
        r.start = r.end = QDate();
    }
    return r;
}

} // namespace divuv
