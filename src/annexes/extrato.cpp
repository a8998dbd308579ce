#include "extrato.h"

#include "boundsql.h"
#include "database.h"

namespace divuv {

namespace {

QString numbered(const char *prefix, qint64 n)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

} // namespace

Extrato::Extrato(db::Connection &connection, const ExtratoArgs &args) : m_conn(connection), m_args(args) {}

ExtratoResult Extrato::compute()
{
    BoundSql sql(QStringLiteral("SELECT A.NLANC, A.CONTA, A.CHEQN, A.DATA, A.HISTO, A.DEBIT, A.CREDIT, A.SALDO, "
                                "A.ORDPG, A.ORDCRE, A.NTRANSF, A.BANCO, A.BANCONOME, A.BALCO, A.TITCO, A.SALDOA, "
                                "C.AGENCIA FROM EXTRATO(?, ?, ?, ?, 'A', ?, ?) A "
                                "INNER JOIN DESCON C ON A.CONTA = C.CONTA "),
                 {m_args.conta, m_args.banco, m_args.inicio, m_args.fim, QString(m_args.ordem),
                  m_args.semDescontos ? QStringLiteral("D") : QString()});
    if (m_args.semCaixa)
        sql += "WHERE C.BALCO NOT LIKE '3111%' ";
    db::Query q(m_conn);
    q.prepare(sql.sql);
    q.exec(sql.values);
    ExtratoResult r;
    while (q.next()) {
        ExtratoRow row;
        row.nlanc = int(q.integer(0));
        row.conta = q.string(1);
        row.cheqn = q.string(2);
        row.data = q.date(3);
        row.histo = q.string(4);
        row.debit = q.money(5);
        row.credit = q.money(6);
        row.saldo = q.money(7);
        if (!q.isNull(9))
            row.ordem = numbered("OC ", q.integer(9));
        else if (!q.isNull(8))
            row.ordem = numbered("OP ", q.integer(8));
        else if (!q.isNull(10))
            row.ordem = numbered("TR ", q.integer(10));
        row.banco = q.string(11);
        row.bancoNome = q.string(12);
        row.balco = q.string(13);
        row.titco = q.string(14);
        row.saldoAnterior = q.money(15);
        row.agencia = q.string(16);
        if (r.contas.isEmpty() || r.contas.last().conta != row.conta)
            r.contas.append({row.conta, row.titco, row.saldoAnterior, {}, {}, {}});
        ExtratoConta &c = r.contas.last();
        c.debit += row.debit;
        c.credit += row.credit;
        c.saldoAtual = row.saldo;
        r.debit += row.debit;
        r.credit += row.credit;
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
