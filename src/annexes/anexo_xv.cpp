#include "anexo_xv.h"

#include "annexperiod.h"
#include "database.h"
#include "extenso.h"
#include "report.h"
#include "reportformat.h"

namespace divuv {

AnexoXV::AnexoXV(db::Connection &connection, int mes, int year) : m_conn(connection), m_mes(mes), m_year(year) {}

AnexoXVResult AnexoXV::compute()
{
    AnexoXVResult r;
    r.fim = lastDayOfMonth(m_mes, m_year);
    const QDateTime until(r.fim.addDays(1), QTime(0, 0));
    db::Query q(m_conn);
    // Every account of the cash book, as the term sums them all: the
    // accounts without a bank (the cash; no bank or a blank one) under a
    // heading of their own with a blank bank, before the banks.
    q.prepare(QStringLiteral("SELECT NULLIF(DC.BANCO, ''), BC.SIGLA, OC.CONTA, DC.RECUR, "
                             "COALESCE(SUM(OC.CREDI), 0) - COALESCE(SUM(OC.DEBIT), 0) "
                             "FROM ORDCAI OC LEFT JOIN DESCON DC ON OC.CONTA = DC.CONTA "
                             "LEFT JOIN BANCOS BC ON BC.BANCO = DC.BANCO "
                             "WHERE OC.DTLAN < ? GROUP BY 1, BC.SIGLA, OC.CONTA, DC.RECUR "
                             "ORDER BY 1 NULLS FIRST, OC.CONTA"));
    q.exec({until});
    while (q.next())
        r.rows.append({q.string(0), q.string(1), q.string(2), q.string(3), q.money(4)});
    q.close();
    q.prepare(QStringLiteral("SELECT COALESCE(SUM(CREDI), 0) - COALESCE(SUM(DEBIT), 0) FROM ORDCAI WHERE DTLAN < ?"));
    q.exec({until});
    if (q.next())
        r.total = q.money(0);
    return r;
}

QString AnexoXV::termo(const QDate &fim, Money total)
{
    const QString words = valorPorExtenso(total);
    const QString suffix = total < Money() ? QStringLiteral(" \"devedor\"") : QString();
    return QStringLiteral("         Em ") + report::formatDate(fim, QStringLiteral("dd\" de \"mmmm\" de \"yyyy")) +
        QStringLiteral(", procedeu-se a apuração de saldo das operações registradas até a data, que acusa a "
                       "existência de R$ ") +
        report::formatNumber(total, report::kMoney) + QStringLiteral(" ( ") + words + suffix + QStringLiteral(" ), ") +
        QStringLiteral("conforme discriminamos no ANEXO TC-15 - Quadro de Detalhamento por Conta Bancária que "
                       "integra o PRESENTE TERMO.");
}

} // namespace divuv
