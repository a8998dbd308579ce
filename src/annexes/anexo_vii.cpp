#include "anexo_vii.h"

#include "database.h"

#include <QStringList>

namespace divuv {

AnexoVII::AnexoVII(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

AnexoVIIResult AnexoVII::compute(const AnnexProgress &progress)
{
    const QDateTime from(m_inicio, QTime(0, 0));
    const QDateTime until(m_fim.addDays(1), QTime(0, 0)); // the whole last day

    // Balances brought forward; a movement with one side empty still counts.
    QHash<QString, Money> anterior;
    {
        db::Query q(m_conn);
        q.prepare(QStringLiteral("SELECT CONTA, SUM(COALESCE(CREDI, 0) - COALESCE(DEBIT, 0)) FROM ORDCAI "
                                 "WHERE DTLAN < ? GROUP BY CONTA"));
        q.exec({from});
        while (q.next())
            anterior.insert(q.string(0), q.money(1).roundedToCents());
    }

    // Commitments and documents of the payment orders paid in the period.
    QHash<qint64, QStringList> empSub, docum;
    {
        db::Query q(m_conn);
        q.prepare(QStringLiteral("SELECT VW.ORDPG, DP.NEMPG, VW.NUMSUB, DP.DOCUM FROM VIEWVAPAG_ORDPG(?, ?) VW "
                                 "INNER JOIN DESPES DP ON DP.PKEMP = VW.PKEMP"));
        q.exec({m_inicio, m_fim});
        while (q.next()) {
            const qint64 ordpg = q.integer(0);
            empSub[ordpg] << q.string(1) + QLatin1Char('/') + q.string(2);
            docum[ordpg] << q.string(3);
        }
    }

    const QString columns = QStringLiteral(
        "SELECT OC.CONTA, %1, DC.RECUR, DC.BANCO, BC.NOME, OC.REG, OC.DTLAN, OC.NOME, OC.NOME, OC.DEBIT, OC.CREDI "
        "FROM ORDCAI OC INNER JOIN DESCON DC ON DC.CONTA = OC.CONTA INNER JOIN BANCOS BC ON BC.BANCO = DC.BANCO ");
    const QString period = QStringLiteral(" OC.DTLAN >= ? AND OC.DTLAN < ?");
    const QString sql = columns.arg(QStringLiteral("CH.ORDPG")) +
        QStringLiteral("INNER JOIN CHEQORD CH ON CH.CHEQORD = OC.CHEQORD INNER JOIN ORDPAG OP ON OP.ORDPG = CH.ORDPG "
                       "INNER JOIN DESFOR DF ON DF.CODIF = OP.CODIF WHERE") +
        period + QStringLiteral(" UNION ") + columns.arg(QStringLiteral("0")) +
        QStringLiteral("INNER JOIN ORDCRE OCR ON OCR.ORDCRE = OC.ORDCRE WHERE") + period + QStringLiteral(" UNION ") +
        columns.arg(QStringLiteral("0")) + QStringLiteral("WHERE OC.NTRANSF IS NOT NULL AND") + period +
        QStringLiteral(" ORDER BY 1, 6, 5");

    // The movements first, then their running balances, one by one.
    AnexoVIIResult r;
    db::Query q(m_conn);
    q.prepare(sql);
    q.exec({from, until, from, until, from, until});
    while (q.next()) {
        AnexoVIIRow row;
        row.conta = q.string(0);
        row.ordpg = q.integer(1);
        row.recur = q.string(2);
        row.banco = q.string(3);
        row.bancoNome = q.string(4);
        row.reg = q.integer(5);
        row.dtlan = q.value(6).toDateTime();
        row.nome = q.string(7);
        row.fornecedor = q.string(8);
        row.debit = q.money(9);
        row.credi = q.money(10);
        r.rows.append(row);
    }
    q.close();
    const int count = int(r.rows.size());
    QString conta;
    Money saldo;
    for (int i = 0; i < count; ++i) {
        AnexoVIIRow &row = r.rows[i];
        row.saldoAnterior = anterior.value(row.conta);
        if (i == 0 || row.conta != conta) {
            saldo = row.saldoAnterior;
            conta = row.conta;
        }
        saldo += (row.credi - row.debit).roundedToCents();
        row.saldoAtual = saldo.roundedToCents();
        if (row.ordpg > 0) {
            row.empSub = empSub.value(row.ordpg).join(QLatin1Char('\n'));
            row.docum = docum.value(row.ordpg).join(QLatin1Char('\n'));
        }
        r.closingBalance.insert(row.conta, row.saldoAtual);
        tellProgress(progress, i + 1, count);
    }
    return r;
}

} // namespace divuv
