#include "anexo_ix.h"

#include "annexsums.h"
#include "database.h"

namespace divuv {

QString AnexoIXRow::tituloFuncional() const
{
    return cfpro.mid(17, 4) == QLatin1String("0000") ? projativ : acao;
}

AnexoIX::AnexoIX(db::Connection &connection, const QDate &data) : m_conn(connection), m_data(data) {}

AnexoIXResult AnexoIX::compute()
{
    const QVariant data = m_data;
    const KeyedSums realizada = KeyedSums::read(
        m_conn, QStringLiteral("SELECT FICHA, SUM(VADEM) FROM DESPES WHERE DATAE <= ? GROUP BY FICHA"), {data}, 1);
    // The alterations are stamped with a time: the whole last day counts.
    const KeyedSums alteracoes =
        KeyedSums::read(m_conn,
                        QStringLiteral("SELECT DA.FICHA, "
                                       "SUM(CASE WHEN DD.DOTAC <> 0 AND DA.VALOR > 0 THEN DA.VALOR END), "
                                       "SUM(CASE WHEN DD.DOTAC <> 0 AND DA.VALOR < 0 THEN DA.VALOR END), "
                                       "SUM(CASE WHEN DD.DOTAC = 0 AND DA.VALOR > 0 THEN DA.VALOR END), "
                                       "SUM(CASE WHEN DD.DOTAC = 0 AND DA.VALOR < 0 THEN DA.VALOR END) "
                                       "FROM DESALD DA LEFT JOIN DESDIS DD ON DD.FICHA = DA.FICHA "
                                       "WHERE CAST(DA.DTLAN AS DATE) <= ? GROUP BY DA.FICHA"),
                        {data}, 1);

    AnexoIXResult r;
    db::Query q(m_conn);
    // Lines with a functional programme: neither null nor empty.
    q.prepare(QStringLiteral(
        "SELECT DD.PODER, X.NOME, DD.PODER || DD.ORGAO, O.NOME, DD.CODLO, L.NOME, DD.CFPRO, P.NOME, DD.CATEC, "
        "C.NOME, DD.FICHA, DD.DOTAC, A.NOME "
        "FROM DESDIS DD "
        "LEFT JOIN TABCATEC C ON C.CATEC = DD.CATEC "
        "LEFT JOIN TABPROJATIV P ON P.PROJATIV = DD.PROJATIV "
        "LEFT JOIN TABUNIDADE L ON L.CODLO = DD.CODLO "
        "LEFT JOIN TABORGAO O ON O.ORGAO = DD.ORGAO AND O.PODER = DD.PODER "
        "LEFT JOIN TABPODER X ON X.PODER = DD.PODER "
        "LEFT JOIN TABACAO A ON A.ACAO = DD.ACAO AND A.PROJATIV = DD.PROJATIV "
        "WHERE DD.CFPRO IS NOT NULL AND DD.CFPRO <> '' "
        "ORDER BY DD.CODLO, DD.CFPRO, DD.CATEC, DD.FICHA"));
    q.exec();
    while (q.next()) {
        AnexoIXRow row;
        row.org = q.string(0);
        row.orgao = q.string(1);
        row.unid = q.string(2);
        row.unidade = q.string(3);
        row.codlo = q.string(4);
        row.local = q.string(5);
        row.cfpro = q.string(6);
        row.projativ = q.string(7);
        row.catec = q.string(8);
        row.categoria = q.string(9);
        row.ficha = int(q.integer(10));
        row.dotac = q.money(11);
        row.acao = q.string(12);
        const QString k = QString::number(row.ficha);
        row.realizada = realizada.value(k, 0);
        row.orcaMais = alteracoes.value(k, 0);
        row.orcaMenos = alteracoes.value(k, 1);
        row.extraMais = alteracoes.value(k, 2);
        row.extraMenos = alteracoes.value(k, 3);
        r.orcamentario += row.orcamentario();
        r.extraorcamentario += row.extraorcamentario();
        r.total += row.total();
        r.realizada += row.realizada;
        r.diferenca += row.diferenca();
        r.rows.append(row);
    }
    return r;
}

AnexoX::AnexoX(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoXResult AnexoX::compute()
{
    const QVariant mes = m_mes;
    AnexoXResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT DD.PODER, P.NOME, DD.PODER || DD.ORGAO, O.NOME, DD.CODLO, U.NOME, X.FICHA, DD.CATEC, C.NOME, "
        "SUM(CASE WHEN X.VALOR > 0 AND EXTRACT(MONTH FROM X.DTLAN) = ? THEN X.VALOR END), "
        "SUM(CASE WHEN X.VALOR < 0 AND EXTRACT(MONTH FROM X.DTLAN) = ? THEN -X.VALOR END), "
        "SUM(CASE WHEN X.VALOR > 0 THEN X.VALOR END), "
        "SUM(CASE WHEN X.VALOR < 0 THEN -X.VALOR END) "
        "FROM DESALD X "
        "INNER JOIN DESDIS DD ON DD.FICHA = X.FICHA "
        "INNER JOIN TABPODER P ON P.PODER = DD.PODER "
        "INNER JOIN TABORGAO O ON O.ORGAO = DD.ORGAO AND O.PODER = DD.PODER "
        "INNER JOIN TABUNIDADE U ON U.CODLO = DD.CODLO "
        "INNER JOIN TABCATEC C ON C.CATEC = DD.CATEC "
        "WHERE EXTRACT(MONTH FROM X.DTLAN) <= ? "
        "GROUP BY DD.PODER, P.NOME, DD.PODER || DD.ORGAO, O.NOME, DD.CODLO, U.NOME, X.FICHA, DD.CATEC, C.NOME "
        "ORDER BY DD.CODLO, X.FICHA"));
    q.exec({mes, mes, mes});
    while (q.next()) {
        AnexoXRow row;
        row.poder = q.string(0);
        row.nomePoder = q.string(1);
        row.orgao = q.string(2);
        row.nomeOrgao = q.string(3);
        row.codlo = q.string(4);
        row.nomeUnidade = q.string(5);
        row.ficha = int(q.integer(6));
        row.catec = q.string(7);
        row.categoria = q.string(8);
        row.suplePosPer = q.money(9);
        row.supleNegPer = q.money(10);
        row.suplePosAtu = q.money(11);
        row.supleNegAtu = q.money(12);
        r.suplePosPer += row.suplePosPer;
        r.supleNegPer += row.supleNegPer;
        r.suplePosAtu += row.suplePosAtu;
        r.supleNegAtu += row.supleNegAtu;
        r.rows.append(row);
    }
    return r;
}

QList<Money> anexoXIAmounts(const AnexoXIRow &x)
{
    return {x.dotac,  x.supleMes,          x.suplementacaoAcu(), x.dotacaoAtu(), x.empMes,
            x.empAcu, x.saldoDisponivel(), x.pagosMes,           x.pagosAcu,     x.restosPagar()};
}

AnexoXI::AnexoXI(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoXIResult AnexoXI::compute()
{
    const QVariant mes = m_mes;
    const KeyedSums alteracoes =
        KeyedSums::read(m_conn,
                        QStringLiteral("SELECT FICHA, SUM(CASE WHEN EXTRACT(MONTH FROM DTLAN) < ? THEN VALOR END), "
                                       "SUM(CASE WHEN EXTRACT(MONTH FROM DTLAN) = ? THEN VALOR END) "
                                       "FROM DESALD WHERE EXTRACT(MONTH FROM DTLAN) <= ? GROUP BY FICHA"),
                        {mes, mes, mes}, 1);
    const KeyedSums empenhos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT FICHA, SUM(CASE WHEN EXTRACT(MONTH FROM DATAE) = ? THEN VADEM END), SUM(VADEM) "
                       "FROM DESPES WHERE EXTRACT(MONTH FROM DATAE) <= ? GROUP BY FICHA"),
        {mes, mes}, 1);
    // Payments of extra-budgetary lines are left out.
    const KeyedSums pagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT VW.FICHA, SUM(CASE WHEN EXTRACT(MONTH FROM VW.DTPAG) = ? THEN VW.VAPAG END), "
                       "SUM(VW.VAPAG) "
                       "FROM VIEWVAPAG VW INNER JOIN DESDIS DD ON DD.FICHA = VW.FICHA "
                       "WHERE EXTRACT(MONTH FROM VW.DTPAG) <= ? AND DD.EXTRA <> 'S' GROUP BY VW.FICHA"),
        {mes, mes}, 1);

    AnexoXIResult r;
    for (int i = 0; i < 10; ++i)
        r.totals.append(Money());
    db::Query q(m_conn);
    q.prepare(QStringLiteral(
        "SELECT D.PODER, P.NOME, O.PODER || O.ORGAO, O.NOME, D.CODLO, U.NOME, D.FUNCAO, D.PROJATIV, D.FICHA, "
        "D.CFPRO, D.SUBFUNCAO, D.PROGRAMA, D.CATEC, D.DOTAC "
        "FROM DESDIS D "
        "INNER JOIN TABPODER P ON P.PODER = D.PODER "
        "INNER JOIN TABORGAO O ON O.ORGAO = D.ORGAO AND O.PODER = D.PODER "
        "INNER JOIN TABUNIDADE U ON U.CODLO = D.CODLO "
        "WHERE D.CFPRO IS NOT NULL "
        "ORDER BY D.CODLO, D.CFPRO, D.CATEC, D.FICHA"));
    q.exec();
    while (q.next()) {
        AnexoXIRow row;
        row.poder = q.string(0);
        row.nomePoder = q.string(1);
        row.orgao = q.string(2);
        row.nomeOrgao = q.string(3);
        row.codlo = q.string(4);
        row.nomeUnidade = q.string(5);
        row.funcao = q.string(6);
        row.projativ = q.string(7);
        row.ficha = int(q.integer(8));
        row.cfpro = q.string(9);
        row.subfuncao = q.string(10);
        row.programa = q.string(11);
        row.catec = q.string(12);
        row.dotac = q.money(13);
        const QString k = QString::number(row.ficha);
        row.supleAnt = alteracoes.value(k, 0);
        row.supleMes = alteracoes.value(k, 1);
        row.empMes = empenhos.value(k, 0);
        row.empAcu = empenhos.value(k, 1);
        row.pagosMes = pagos.value(k, 0);
        row.pagosAcu = pagos.value(k, 1);
        const QList<Money> a = anexoXIAmounts(row);
        for (int i = 0; i < a.size(); ++i)
            r.totals[i] += a[i];
        r.rows.append(row);
    }
    return r;
}

} // namespace divuv
