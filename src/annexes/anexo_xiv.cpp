#include "anexo_xiv.h"

#include "annexsums.h"
#include "database.h"

namespace divuv {

AnexoXIV::AnexoXIV(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoXIVResult AnexoXIV::compute()
{
    const QVariant mes = m_mes;
    const KeyedSums empenhos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT O.PODER || O.ORGAO, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM DP.DATAE) = ? THEN DP.VADEM END), SUM(DP.VADEM) "
                       "FROM DESDIS DD INNER JOIN TABORGAO O ON O.PODER = DD.PODER AND O.ORGAO = DD.ORGAO "
                       "INNER JOIN DESPES DP ON DP.FICHA = DD.FICHA "
                       "WHERE DD.CATEC LIKE '3.1%' AND EXTRACT(MONTH FROM DP.DATAE) <= ? "
                       "GROUP BY O.PODER, O.ORGAO"),
        {mes, mes}, 1);
    const KeyedSums pagos = KeyedSums::read(
        m_conn,
        QStringLiteral("SELECT O.PODER || O.ORGAO, "
                       "SUM(CASE WHEN EXTRACT(MONTH FROM VW.DTPAG) = ? THEN VW.VAPAG END), SUM(VW.VAPAG) "
                       "FROM DESDIS DD INNER JOIN TABORGAO O ON O.PODER = DD.PODER AND O.ORGAO = DD.ORGAO "
                       "INNER JOIN VIEWVAPAG VW ON VW.FICHA = DD.FICHA "
                       "WHERE DD.CATEC LIKE '3.1%' AND EXTRACT(MONTH FROM VW.DTPAG) <= ? "
                       "GROUP BY O.PODER, O.ORGAO"),
        {mes, mes}, 1);

    AnexoXIVResult r;
    db::Query q(m_conn);
    q.prepare(QStringLiteral("SELECT DISTINCT O.PODER || O.ORGAO, O.NOME "
                             "FROM DESDIS DD INNER JOIN TABORGAO O ON O.PODER = DD.PODER AND DD.ORGAO = O.ORGAO "
                             "WHERE DD.CATEC LIKE '3.1%' ORDER BY 1"));
    q.exec();
    while (q.next()) {
        AnexoXIVRow row;
        row.orgao = q.string(0);
        row.nome = q.string(1);
        row.empNoMes = empenhos.find(row.orgao, 0);
        row.empAteMes = empenhos.find(row.orgao, 1);
        row.pagNoMes = pagos.find(row.orgao, 0);
        row.pagAteMes = pagos.find(row.orgao, 1);
        r.empNoMes += row.empNoMes.value_or(Money());
        r.empAteMes += row.empAteMes.value_or(Money());
        r.pagNoMes += row.pagNoMes.value_or(Money());
        r.pagAteMes += row.pagAteMes.value_or(Money());
        r.rows.append(row);
    }
    return r;
}

QString anexoXVIFonte(int ie)
{
    switch (ie) {
    case 1:
        return QStringLiteral("Anulação");
    case 2:
        return QStringLiteral("Excesso");
    case 3:
        return QStringLiteral("Superávit Financeiro");
    case 4:
        return QStringLiteral("Operação Crédito");
    case 5:
        return QStringLiteral("Superávit de Previsão");
    default:
        return QString();
    }
}

AnexoXVI::AnexoXVI(db::Connection &connection, int mes) : m_conn(connection), m_mes(mes) {}

AnexoXVIResult AnexoXVI::compute()
{
    AnexoXVIResult r;
    db::Query q(m_conn);
    // Within a month (the law's date is the same for every alteration) in
    // the order of the alterations' dates and numbers.
    q.prepare(QStringLiteral(
        "SELECT PO.LEI, PO.DTLEI, DA.DECRETO, EXTRACT(MONTH FROM DA.DTLAN) AS MES, DA.IE, DA.VALOR, DA.FICHA, "
        "DD.DOTAC, DA.DTLAN "
        "FROM PARAMORC PO CROSS JOIN DESALD DA LEFT JOIN DESDIS DD ON DA.FICHA = DD.FICHA "
        "WHERE EXTRACT(MONTH FROM DA.DTLAN) <= ? AND DA.VALOR > 0 "
        "ORDER BY 4, 2, DA.DTLAN, DA.ID"));
    q.exec({m_mes});
    AnexoXVILine *line = nullptr;
    while (q.next()) {
        const int mes = int(q.integer(3));
        const int ie = q.isNull(4) ? 0 : int(q.integer(4));
        if (!line || line->mes != mes || line->ie != ie) {
            r.lines.append(AnexoXVILine());
            line = &r.lines.last();
            line->mes = mes;
            line->ie = ie;
        }
        line->lei = q.string(0);
        line->dtlei = q.date(1);
        line->hasDecreto = !q.isNull(2);
        line->decreto = int(q.integer(2));
        line->dtlan = q.date(8);
        const Money valor = q.money(5);
        // A line with an initial appropriation: a supplementary credit.
        const bool suplementar = !q.isNull(7) && !q.money(7).isZero();
        line->valor += valor;
        r.valor += valor;
        if (suplementar) {
            line->suplementar += valor;
            r.suplementar += valor;
        } else {
            line->especial += valor;
            r.especial += valor;
        }
    }
    return r;
}

} // namespace divuv
