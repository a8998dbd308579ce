#include "funprev.h"

#include "accounttotals.h"
#include "boundsql.h"
#include "database.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>

namespace divuv {

namespace {

QStringList patterns(std::initializer_list<const char *> codes)
{
    QStringList out;
    for (const char *c : codes)
        out << QString::fromLatin1(c) + QLatin1Char('%');
    return out;
}

struct FilterRow {
    const char *conta;
    QStringList filtro;
};

QList<FilterRow> receitaRows()
{
    const QStringList receitas = patterns(
        {"1210.29.01", "1210.29.07", "1210.46.01", "1320", "1321", "1910", "1912", "1920", "1922.99", "1990.99"});
    const QStringList contribuicoes = patterns({"1210.29.01", "1210.29.07", "1210.46.01"});
    const QStringList patronal = patterns({"1210.29.01", "1210.29.07"});
    const QStringList patrimonial = patterns({"1320", "1321"});
    const QStringList outras = patterns({"1910", "1912", "1920", "1922.99", "1990.99"});
    return {
        {"1000.00.00", receitas},
        {"1200.00.00", contribuicoes},
        {"1210.00.00", contribuicoes},
        {"1210.29.00", patronal},
        {"1210.29.01", patterns({"1210.29.01"})},
        {"1210.29.07", patterns({"1210.29.07"})},
        {"1210.46.00", patterns({"1210.46.01"})},
        {"1210.46.01", patterns({"1210.46.01"})},
        {"1300.00.00", patrimonial},
        {"1320.00.00", patterns({"1320"})},
        {"1321.00.00", patterns({"1321"})},
        {"1900.00.00", outras},
        {"1910.00.00", patterns({"1910"})},
        {"1912.00.00", patterns({"1912"})},
        {"1920.00.00", patterns({"1920"})},
        {"1922.00.00", patterns({"1922.99"})},
        {"1922.99.00", patterns({"1922.99"})},
        {"1990.00.00", patterns({"1990.99"})},
        {"1990.99.00", patterns({"1990.99"})},
        {"2000.00.00", patterns({"2590"})},
        {"2500.00.00", patterns({"2590"})},
        {"2590.00.00", patterns({"2590"})},
        // Its own filter: 1922 whole, 1920 left out.
        {"TOTAL",
         patterns(
             {"1210.29.01", "1210.29.07", "1210.46.01", "1320", "1321", "1910", "1912", "1922", "1990.99", "2590"})},
    };
}

QList<FilterRow> despesaRows()
{
    QList<FilterRow> out = {
        {"3.0.00.00",
         patterns({"3.1.90.01", "3.1.90.03", "3.1.90.05", "3.1.90.09", "3.3.90.30", "3.3.90.33", "3.3.90.35",
                   "3.3.90.36", "3.3.90.39", "3.3.90.93"})},
        {"3.1.00.00", patterns({"3.1.90.01", "3.1.90.03", "3.1.90.05", "3.1.90.09"})},
    };
    for (const char *c : {"3.1.90.01", "3.1.90.03", "3.1.90.05", "3.1.90.09"})
        out.append({c, patterns({c})});
    out.append({"3.3.00.00",
                patterns({"3.3.90.30", "3.3.90.33", "3.3.90.35", "3.3.90.36", "3.3.90.39", "3.3.90.93", "3.3.90.47"})});
    for (const char *c : {"3.3.90.30", "3.3.90.33", "3.3.90.35", "3.3.90.36", "3.3.90.39", "3.3.90.93", "3.3.90.47"})
        out.append({c, patterns({c})});
    for (const char *c : {"4.0.00.00", "4.5.00.00", "4.5.90.63"})
        out.append({c, patterns({"4.5.90.63"})});
    // Its own filter: 3.1.90.05 left out, 3.3.90.47 in.
    out.append({"TOTAL",
                patterns({"3.1.90.01", "3.1.90.03", "3.1.90.09", "3.3.90.30", "3.3.90.33", "3.3.90.35", "3.3.90.36",
                          "3.3.90.39", "3.3.90.93", "3.3.90.47", "4.5.90.63"})});
    return out;
}

// Amounts of the period and of the year per code.
struct CodeSums {
    QList<std::tuple<QString, Money, Money>> rows;

    void read(db::Connection &c, const QString &sql, const QDate &inicio, const QDate &fim)
    {
        db::Query q(c);
        q.prepare(sql);
        q.exec({inicio, fim});
        while (q.next())
            rows.append({q.string(0), q.money(1), q.money(2)});
    }
    std::pair<Money, Money> sum(const QStringList &filtro) const
    {
        Money mes, acu;
        for (const auto &[code, m, a] : rows)
            for (const QString &p : filtro)
                if (AccountTotals::like(code, p)) {
                    mes += m;
                    acu += a;
                    break;
                }
        return {mes, acu};
    }
};

QString indentReceita(const QString &conta)
{
    int n = 8;
    if (conta.mid(8, 2) == QLatin1String("00"))
        n = 6;
    if (conta.mid(5, 5) == QLatin1String("00.00"))
        n = 4;
    if (conta.mid(2, 8) == QLatin1String("00.00.00"))
        n = 2;
    if (conta.mid(1, 9) == QLatin1String("000.00.00"))
        n = 0;
    return QString(n, u' ');
}

QString indentDespesa(const QString &conta)
{
    int n = 6;
    if (conta.mid(7, 2) == QLatin1String("00"))
        n = 4;
    if (conta.mid(4, 5) == QLatin1String("00.00"))
        n = 2;
    if (conta.mid(2, 7) == QLatin1String("0.00.00"))
        n = 0;
    return QString(n, u' ');
}

} // namespace

FunPrevI::FunPrevI(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

FunPrevIResult FunPrevI::compute()
{
    CodeSums receitas, despesas;
    receitas.read(m_conn,
                  QStringLiteral("SELECT RD.CODRE, SUM(CASE WHEN R.DTLAN >= ? THEN R.VAREC END), SUM(R.VAREC) "
                                 "FROM RECEIT R LEFT JOIN RECDIS RD ON RD.FICHA = R.FICHA "
                                 "WHERE R.DTLAN <= ? AND RD.TIPO = 'PR' GROUP BY RD.CODRE"),
                  m_inicio, m_fim);
    despesas.read(m_conn,
                  QStringLiteral("SELECT DD.CATEC, SUM(CASE WHEN DP.DATAE >= ? THEN DP.VADEM END), SUM(DP.VADEM) "
                                 "FROM DESPES DP LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                                 "WHERE DP.DATAE <= ? AND DD.TIPO = 'PR' GROUP BY DD.CATEC"),
                  m_inicio, m_fim);
    FunPrevIResult r;
    for (const FilterRow &f : receitaRows()) {
        FunPrevIRow row;
        row.conta = QString::fromLatin1(f.conta);
        if (row.conta != QLatin1String("TOTAL")) {
            row.nome = indentReceita(row.conta) +
                m_conn
                    .scalar(QStringLiteral("SELECT FIRST 1 NOMRE FROM RECTAB "
                                           "WHERE SUBSTRING(CODRE FROM 1 FOR 10) = ? ORDER BY CODRE"),
                            {row.conta})
                    .toString();
            if (row.conta == QLatin1String("1321.00.00"))
                row.nome += QStringLiteral(" (Rend. Aplicação)");
        }
        std::tie(row.valMes, row.valAcu) = receitas.sum(f.filtro);
        r.receitas.append(row);
    }
    for (const FilterRow &f : despesaRows()) {
        FunPrevIRow row;
        row.conta = QString::fromLatin1(f.conta);
        if (row.conta != QLatin1String("TOTAL"))
            row.nome = indentDespesa(row.conta) +
                m_conn
                    .scalar(QStringLiteral("SELECT FIRST 1 NOME FROM TABCATEC "
                                           "WHERE SUBSTRING(CATEC FROM 1 FOR 9) = ? ORDER BY CATEC"),
                            {row.conta})
                    .toString();
        std::tie(row.valMes, row.valAcu) = despesas.sum(f.filtro);
        r.despesas.append(row);
    }
    return r;
}

QString funPrevPrefix(const QString &balco)
{
    if (balco.mid(2, 4) == QLatin1String("0000"))
        return balco.left(2);
    if (balco.mid(3, 3) == QLatin1String("000"))
        return balco.left(3);
    if (balco.mid(4, 2) == QLatin1String("00"))
        return balco.left(4);
    return balco;
}

FunPrevII::FunPrevII(db::Connection &connection, const QDate &inicio, const QDate &fim)
    : m_conn(connection), m_inicio(inicio), m_fim(fim)
{
}

FunPrevIIResult FunPrevII::compute(const AnnexProgress &progress)
{
    // Each step is told once the work it closes is done, so the bar moves
    // while the journal is read: the period's totals (25), the year's (50),
    // the journal's accounts (75), the chart and the four statements (100).
    tellProgress(progress, 5, 100);
    const AccountTotals mes =
        AccountTotals::read(m_conn, BoundSql(QStringLiteral("DATAE >= ? AND DATAE <= ?"), {m_inicio, m_fim}));
    tellProgress(progress, 25, 100);
    const AccountTotals ano = AccountTotals::read(m_conn, BoundSql(QStringLiteral("DATAE <= ?"), {m_fim}));
    tellProgress(progress, 50, 100);

    // The journal's accounts (with the titles the journal gives them) and
    // the chart, read once; each statement takes the journal's accounts of
    // its prefixes and the chart's accounts above them, by code.
    QList<std::pair<QString, QString>> diario;
    {
        db::Query q(m_conn);
        q.prepare(QStringLiteral("SELECT BALCO, TITCO FROM CONDIA GROUP BY BALCO, TITCO"));
        q.exec();
        while (q.next())
            diario.append({q.string(0), q.string(1)});
    }
    tellProgress(progress, 75, 100);
    QList<std::pair<QString, QString>> plano;
    {
        db::Query q(m_conn);
        q.prepare(QStringLiteral("SELECT BALCO, TITCO FROM CONPLA"));
        q.exec();
        while (q.next())
            plano.append({q.string(0), q.string(1)});
    }
    const auto contas = [&](const QStringList &prefixos) {
        std::set<std::pair<QString, QString>> rows;
        QSet<QString> nivel4, nivel3, nivel2;
        for (const auto &[balco, titco] : diario) {
            if (std::none_of(prefixos.cbegin(), prefixos.cend(),
                             [&balco](const QString &p) { return balco.startsWith(p); }))
                continue;
            rows.insert({balco, QStringLiteral("      ") + titco});
            nivel4.insert(balco.left(4));
            nivel3.insert(balco.left(3));
            nivel2.insert(balco.left(2));
        }
        for (const auto &[balco, titco] : plano) {
            if (balco.mid(4, 2) == QLatin1String("00") && nivel4.contains(balco.left(4)))
                rows.insert({balco, QStringLiteral("    ") + titco});
            if (balco.mid(3, 3) == QLatin1String("000") && nivel3.contains(balco.left(3)))
                rows.insert({balco, QStringLiteral("  ") + titco});
            if (balco.mid(2, 4) == QLatin1String("0000") && nivel2.contains(balco.left(2)))
                rows.insert({balco, titco});
        }
        QList<FunPrevIIRow> out;
        for (const auto &[balco, titco] : rows)
            out.append({balco, titco, {}, {}, {}, {}});
        return out;
    };

    struct Totals {
        Money devMes, creMes, devAcu, creAcu;
    } t;
    // Each row: the balance of the journal accounts under it; first-level
    // rows add to the totals.
    const auto calcula = [&](QList<FunPrevIIRow> &rows, bool devedora) {
        for (FunPrevIIRow &row : rows) {
            const QStringList p{funPrevPrefix(row.balco) + QLatin1Char('%')};
            const AccountTotals::Totals m = mes.sum(p), a = ano.sum(p);
            if (devedora) {
                row.devMes = m.debit - m.credit;
                row.devAcu = a.debit - a.credit;
            } else {
                row.creMes = m.credit - m.debit;
                row.creAcu = a.credit - a.debit;
            }
            if (row.balco.mid(2, 4) == QLatin1String("0000")) {
                t.devMes += row.devMes;
                t.creMes += row.creMes;
                t.devAcu += row.devAcu;
                t.creAcu += row.creAcu;
            }
        }
    };
    const auto soma = [&](QList<FunPrevIIRow> &rows) {
        rows.append({QString(), QStringLiteral("SOMA: "), t.devMes.rounded(2), t.creMes.rounded(2), t.devAcu.rounded(2),
                     t.creAcu.rounded(2)});
    };
    const auto saldo = [&](const char *conta) {
        const QStringList p{QString::fromLatin1(conta)};
        const AccountTotals::Totals m = mes.sum(p), a = ano.sum(p);
        return std::pair{m.debit - m.credit, a.debit - a.credit};
    };

    FunPrevIIResult r;
    r.ativo = contas({QStringLiteral("31"), QStringLiteral("33"), QStringLiteral("35"), QStringLiteral("37")});
    calcula(r.ativo, true);
    const auto [m391, y391] = saldo("391101");
    if (m391 > Money()) {
        r.ativo.append({QStringLiteral("391101"), QStringLiteral("PASSIVO REAL DESCOBERTO"), m391, {}, y391, {}});
        t.devMes += m391;
        t.devAcu += y391;
    }
    r.passivo = contas({QStringLiteral("32"), QStringLiteral("34"), QStringLiteral("36"), QStringLiteral("38")});
    calcula(r.passivo, false);
    if (m391 < Money()) {
        r.passivo.append({QStringLiteral("391101"), QStringLiteral("ATIVO REAL LÍQUIDO"), {}, -m391, {}, -y391});
        t.creMes -= m391;
        t.creAcu -= y391;
    }
    soma(r.passivo);

    t = Totals();
    r.varAti = contas({QStringLiteral("41"), QStringLiteral("43"), QStringLiteral("45"), QStringLiteral("47")});
    calcula(r.varAti, true);
    r.varPas = contas({QStringLiteral("42"), QStringLiteral("44"), QStringLiteral("46"), QStringLiteral("48")});
    calcula(r.varPas, false);
    const auto [m491, y491] = saldo("491101");
    if (m491 > Money()) {
        r.varPas.append(
            {QStringLiteral("491101"), QStringLiteral("RESULTADO PATRIMONIAL (Déficit)"), m491, {}, y491, {}});
        t.devMes += m491;
        t.devAcu += y491;
    } else {
        r.varPas.append(
            {QStringLiteral("491101"), QStringLiteral("RESULTADO PATRIMONIAL (Superávit)"), {}, -m491, {}, -y491});
        t.creMes -= m491;
        t.creAcu -= y491;
    }
    soma(r.varPas);
    tellProgress(progress, 100, 100);
    return r;
}

} // namespace divuv
