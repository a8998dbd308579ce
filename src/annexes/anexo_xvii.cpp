#include "anexo_xvii.h"

#include "anexo_iv.h"
#include "database.h"

namespace divuv {

namespace {

const QString kExtraAccounts = QStringLiteral(
    "(BALCO LIKE '313%' OR BALCO LIKE '321%' OR BALCO LIKE '322%' OR BALCO LIKE '323%' OR BALCO LIKE '324%')");

} // namespace

AnexoXVII::AnexoXVII(db::Connection &connection, const QDate &inicio, const QDate &fim, AnexoXVIIKind kind,
                     AnexoXVIIOption option)
    : m_conn(connection), m_inicio(inicio), m_fim(fim), m_kind(kind), m_option(option)
{
}

AnexoXVIIResult AnexoXVII::compute()
{
    const bool receita = m_kind == AnexoXVIIKind::Receita;
    const bool baixa = m_option == AnexoXVIIOption::InscricaoEBaixa;
    const KeyedSums ant = journalBefore(m_conn, m_inicio, receita);
    const KeyedSums mov = journalWithin(m_conn, m_inicio, m_fim, receita);

    QString sql;
    if (receita)
        sql = QStringLiteral("SELECT DISTINCT BALCO, TITCO, COALESCE(EMPRESA, 0) FROM CONDIA WHERE ") + kExtraAccounts;
    else if (baixa)
        sql = QStringLiteral("SELECT DISTINCT BALCO, TITCO FROM CONDIA WHERE BALCO LIKE '313%'");
    else
        sql = QStringLiteral("SELECT DISTINCT BALCO, TITCO FROM CONDIA WHERE DEBIT > 0 AND ") + kExtraAccounts;
    sql += receita ? QStringLiteral(" ORDER BY 1, 2, 3") : QStringLiteral(" ORDER BY 1, 2");

    AnexoXVIIResult r;
    db::Query q(m_conn);
    q.prepare(sql);
    q.exec();
    while (q.next()) {
        AnexoXVIIRow row;
        row.balco = q.string(0);
        row.titco = q.string(1);
        QStringList key{row.balco, row.titco};
        if (receita) {
            row.empresa = q.integer(2);
            key << q.string(2);
        }
        const QString k = KeyedSums::key(key);
        const Money debito = ant.value(k, 0), credito = ant.value(k, 1);
        // Receipts are of credit nature, expenditure of debit nature.
        const Money natural = receita ? credito : debito;
        const Money contrary = receita ? debito : credito;
        row.anterior = baixa ? natural - contrary : natural;
        row.inscricao = receita ? mov.value(k, 1) : mov.value(k, 0);
        row.baixa = receita ? mov.value(k, 0) : mov.value(k, 1);
        row.atual = baixa ? row.anterior + row.inscricao - row.baixa : row.anterior + row.inscricao;
        r.anterior += row.anterior;
        r.inscricao += row.inscricao;
        r.baixa += row.baixa;
        r.atual += row.atual;
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
