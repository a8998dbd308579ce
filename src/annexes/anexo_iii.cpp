#include "anexo_iii.h"

#include "anexo_ii.h"
#include "database.h"

#include <QHash>

namespace divuv {

namespace {

// The monthly goals of PREREC, January to December.
const char *const kMonthColumns[] = {"VJANEIRO", "VFEVEREIRO", "VMARCO",    "VABRIL",   "VMAIO",     "VJUNHO",
                                     "VJULHO",   "VAGOSTO",    "VSETEMBRO", "VOUTUBRO", "VNOVEMBRO", "VDEZEMBRO"};

} // namespace

bool AnexoIIIRow::categoria() const
{
    return codre.mid(1) == QLatin1String("000.00.00.00");
}

QDate AnexoIII::bimesterStart(int b, int year)
{
    return b == 1 ? QDate(year, 1, 2) : QDate(year, 2 * b - 1, 1);
}

QDate AnexoIII::bimesterEnd(int b, int year)
{
    const QDate first(year, 2 * b, 1);
    return QDate(year, 2 * b, first.daysInMonth());
}

AnexoIII::AnexoIII(db::Connection &connection, int bimestre, int year)
    : m_conn(connection), m_bimestre(bimestre), m_year(year)
{
}

AnexoIIIResult AnexoIII::compute()
{
    AnexoIIIResult r;
    r.bimestre = m_bimestre;
    if (m_bimestre < 1 || m_bimestre > 6)
        return r;
    const QDate inicio = bimesterStart(m_bimestre, m_year);
    const QDate fim = bimesterEnd(m_bimestre, m_year);

    // Collections of the bimester and of the year, per code of every level: a
    // forecast line finds its collections at whichever level its code stands.
    QHash<QString, std::pair<Money, Money>> arrecadado;
    for (const NivelRow &n : sumPerLevel(readReceitaNivel(m_conn, inicio, fim), {1, 2, 3, 4, 5, 6, 7}))
        if (!arrecadado.contains(n.nivel))
            arrecadado.insert(n.nivel, {n.mes, n.atual});

    db::Query q(m_conn);
    q.prepare(QStringLiteral("SELECT P.CODRE, R.NOMRE, P.TOTAL, P.VJANEIRO, P.VFEVEREIRO, P.VMARCO, P.VABRIL, "
                             "P.VMAIO, P.VJUNHO, P.VJULHO, P.VAGOSTO, P.VSETEMBRO, P.VOUTUBRO, P.VNOVEMBRO, "
                             "P.VDEZEMBRO FROM PREREC P INNER JOIN RECTAB R ON R.CODRE = P.CODRE ORDER BY P.CODRE"));
    q.exec();
    while (q.next()) {
        AnexoIIIRow row;
        row.codre = q.string(0);
        row.nomre = q.string(1);
        row.previsto = q.money(2);
        for (int m = 0; m < 12; ++m) {
            const Money v = q.money(3 + m);
            row.metaAno += v;
            row.bim[m / 2] += v;
        }
        row.metaBim = row.bim[m_bimestre - 1];
        const auto it = arrecadado.constFind(row.codre);
        if (it != arrecadado.cend()) {
            row.collectionsFound = true;
            row.arrecBim = it->first;
            row.arrecAno = it->second;
        }
        r.previsto += row.previsto;
        r.metaBim += row.metaBim;
        r.metaAno += row.metaAno;
        r.arrecBim += row.arrecBim;
        r.arrecAno += row.arrecAno;
        r.difBim += row.difBim();
        r.difAno += row.difAno();
        r.rows.append(row);
    }

    // The summary: the goals of every forecast line and the budget revenue
    // collected, bimester by bimester.
    Money acumulada;
    for (int b = 1; b <= m_bimestre; ++b) {
        const QString m1 = QString::fromLatin1(kMonthColumns[2 * b - 2]);
        const QString m2 = QString::fromLatin1(kMonthColumns[2 * b - 1]);
        AnexoIIIResumo s;
        s.bimestre = QString::number(b) + QStringLiteral("º Bimestre");
        db::Query meta(m_conn);
        meta.prepare(QStringLiteral("SELECT SUM(COALESCE(%1, 0) + COALESCE(%2, 0)) FROM PREREC").arg(m1, m2));
        meta.exec();
        if (meta.next())
            s.meta = meta.money(0);
        meta.close();
        db::Query arrec(m_conn);
        arrec.prepare(QStringLiteral("SELECT SUM(E.VAREC) FROM RECEIT E INNER JOIN RECDIS R ON R.FICHA = E.FICHA "
                                     "WHERE E.DTLAN >= ? AND E.DTLAN <= ? AND R.EXTRA = 'N'"));
        arrec.exec({bimesterStart(b, m_year), bimesterEnd(b, m_year)});
        if (arrec.next())
            s.arrecadado = arrec.money(0);
        arrec.close();
        acumulada += s.diferenca();
        s.acumulada = acumulada;
        r.resumoMeta += s.meta;
        r.resumoArrecadado += s.arrecadado;
        r.resumoDiferenca += s.diferenca();
        r.resumo.append(s);
    }
    return r;
}

} // namespace divuv
