/*
 * Computes the rows and totals of annex TC-01 for one period, in the variant that compute picks.
 * The budgetary variant walks fixed tables of chart codes and LIKE patterns, taking each value
 * from one of three journal reads cached on the AnexoI. It then rewrites the two commitment rows
 * from month queries and rebuilds the extra-budgetary group rows from their members. The function
 * and group variants run one summing query per row over revenue, payments or the cash book, and
 * list some rows from the database first. Each side's total adds only the third value column.
 */
#include "anexo_i.h"

#include "database.h"

#include <optional>

namespace divuv {

namespace {

// Bound as an integer (through toInt) in totalsFor's movement condition, so CONDIA.IE is compared
// with a number, not text.
const QString kEntradaIgnorada = QStringLiteral("36"); // journal entries left out of the movement
constexpr qsizetype kTamanhoTitulo = 40; // NOME_CONTA holds 40 characters; longer names are cut

// One line of the budgetary tables. codigo picks the sign, the column and which cached journal
// read applies. filtro lists the LIKE patterns whose accounts are summed, so an empty filtro
// prints a title, spacer or continuation line with no value.
struct ContaRow {
    QString codigo;
    QStringList filtro;
    QString titulo;
};

QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The cash position that closes each side: brought forward on the receipts,
// carried to the next month on the expenditure.
QList<ContaRow> saldoOrcamentario(const char *titulo, const char *vinculado)
{
    // Every code here starts with "25", so totalsFor sums these rows from the brought-forward read
    // on receipts and the carried-forward read on expenditure, and signedValue gives debit minus
    // credit. Codes of 2, 3 and 6 characters put the values in columns 3, 2 and 1. "251102" adds
    // three accounts into one line.
    return {
        {"25", {"25%"}, u8(titulo)},           {"251", {"251%"}, " Disponível"},
        {"251101", {"251101"}, "  Caixa"},     {"251102", {"251102", "251103", "251104"}, "  Bancos e Correspondentes"},
        {"251105", {"251105"}, u8(vinculado)}, {"", {}, "  Exatores"},
    };
}

QList<ContaRow> receitaOrcamentaria()
{
    // Codes start "22" or "24", so signedValue takes credit minus debit. The exceptions are "243"
    // and "244", which take credit alone and also sum the expenditure-side accounts "233%" and
    // "234%". Row "24" first gets "241%" plus "242%" in column 3, but sumIntoGroup later
    // overwrites that column from rows 241 to 244.
    return QList<ContaRow>{
               {"22", {"221%"}, "ORÇAMENTÁRIO"},
               {"2211", {"2211%"}, " Receitas Correntes"},
               {"221101", {"221101"}, "  Receita Tributária"},
               {"221102", {"221102"}, "  Receita de Contribuições"},
               {"221103", {"221103"}, "  Receita Patrimonial"},
               {"221104", {"221104"}, "  Receita Agropecuária"},
               {"221105", {"221105"}, "  Receita Industrial"},
               {"221106", {"221106"}, "  Receita de Serviços"},
               {"221107", {"221107"}, "  Transferências Correntes"},
               {"221109", {"221109"}, "  Outras Receitas Correntes"},
               {"2212", {"2212%"}, " Receita de Capital"},
               {"2219", {"2219%"}, " Deduções da Receita Bruta"},
               {"24", {"241%", "242%"}, "EXTRA-ORÇAMENTÁRIA"},
               {"241", {"241%"}, " Restos a Pagar"},
               {"", {}, "  (Contrapartida de despesa"},
               {"", {}, "     a pagar)"},
               {"242", {"242%"}, " Empenhos a Pagar"},
               {"", {}, "  (Contrapartida)"},
               {"243", {"243%", "233%"}, " Depósitos"},
               {"244", {"244%", "234%"}, " Outras Operações"},
               {"", {}, ""},
           } +
        saldoOrcamentario("SALDO MES ANTERIOR", "  Vinculado do C/C Bancárias");
}

QList<ContaRow> despesaOrcamentaria()
{
    // Indexed by function number minus one; the loop below counts exactly 28 entries.
    static const char *const funcoes[] = {
        " Legislativa",
        " Judiciária",
        " Essencial à Justiça",
        " Administração",
        " Defesa Nacional",
        " Segurança Pública",
        " Relações Exteriores",
        " Assistência Social",
        " Previdência Social",
        " Saúde",
        " Trabalho",
        " Educação",
        " Cultura",
        " Direitos da Cidadania",
        " Urbanismo",
        " Habitação",
        " Saneamento",
        " Gestão Ambiental",
        " Ciência e Tecnologia",
        " Agricultura",
        " Organização Agrária",
        " Indústria",
        " Comércio e Serviços",
        " Comunicações",
        " Energia",
        " Transporte",
        " Desporto e Lazer",
        " Encargos Especiais",
    };
    QList<ContaRow> rows{{"21", {"211%"}, "ORÇAMENTÁRIO"}};
    for (int i = 0; i < 28; ++i) {
        // Zero-padded function number: i = 0 gives "211101" and i = 27 gives "211128". The pattern
        // is the code itself with no '%', so each row matches exactly one account. It lands in
        // column 1 (six characters) and is signed debit minus credit.
        const QString code = QStringLiteral("2111%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        rows.append({code, {code}, u8(funcoes[i])});
    }
    // Codes "233" and "234" take debit alone and also sum the receipts-side accounts "243%" and
    // "244%". Row "23" is later rebuilt by sumIntoGroup from rows 231 to 234.
    rows += QList<ContaRow>{
        {"23", {"23%"}, "EXTRA-ORÇAMENTÁRIA"},
        {"231", {"231%"}, " Restos a Pagar"},
        {"", {}, "  (Pagamento no Exercício)"},
        {"232", {"232%"}, " Empenhos a Pagar"},
        {"", {}, "  (Pagamento)"},
        {"233", {"233%", "243%"}, " Depósitos"},
        {"234", {"234%", "244%"}, " Outras Operações"},
        {"", {}, ""},
    };
    return rows + saldoOrcamentario("SALDO PARA O MES SEGUINTE", "  Vinculado em C/C Bancárias");
}

// Linear search for the first row with that code. The returned pointer refers into rows and stays
// valid only while rows is not resized.
AnexoIRow *findRow(QList<AnexoIRow> &rows, const QString &balco)
{
    for (AnexoIRow &r : rows)
        if (r.balco == balco)
            return &r;
    return nullptr;
}

// VALOR3 of a group row := the sum of VALOR2 of its member rows.
void sumIntoGroup(QList<AnexoIRow> &rows, const QString &group, const QStringList &members)
{
    // A missing group row leaves everything unchanged, and a missing member adds nothing. Example:
    // 241 = 10.00, 242 = 5.00, 243 = 2.00 and no 244 give the group 17.00 in column 3, replacing
    // what it held.
    AnexoIRow *g = findRow(rows, group);
    if (!g)
        return;
    Money s;
    for (const QString &m : members)
        if (const AnexoIRow *r = findRow(rows, m))
            s += r->valor2;
    g->valor3 = s;
}

// Any number other than 2 or 3, columnOf's 1 included, writes valor1.
void setColumn(AnexoIRow &row, int coluna, Money value)
{
    switch (coluna) {
    case 3:
        row.valor3 = value;
        break;
    case 2:
        row.valor2 = value;
        break;
    default:
        row.valor1 = value;
        break;
    }
}

} // namespace

const AnexoIRow *AnexoIResult::find(const QList<AnexoIRow> &side, const QString &balco) const
{
    for (const AnexoIRow &r : side)
        if (r.balco == balco)
            return &r;
    return nullptr;
}

AnexoI::AnexoI(db::Connection &connection, const QDate &inicio, const QDate &fim, int mes)
    : m_conn(connection), m_inicio(inicio), m_fim(fim), m_mes(mes)
{
}

const AccountTotals &AnexoI::totalsFor(const QString &codigo, Side side)
{
    // The movement of the period leaves out the entries of kind 36; the cash
    // balances ("25...") take every entry before the period (brought
    // forward) or up to its end (carried to the next month).
    std::optional<AccountTotals> *slot;
    BoundSql when;
    if (!codigo.startsWith(QLatin1String("25"))) {
        slot = &m_movimento;
        when = {QStringLiteral("(datae >= ?) and (datae <= ?) and (ie <> ?)"),
                {m_inicio, m_fim, kEntradaIgnorada.toInt()}};
    } else if (side == Side::Receita) {
        slot = &m_saldoAnterior;
        when = {QStringLiteral("(datae < ?)"), {m_inicio}};
    } else {
        slot = &m_saldoSeguinte;
        when = {QStringLiteral("(datae <= ?)"), {m_fim}};
    }
    // Each of the three reads runs at most once per AnexoI, and later rows of the same kind reuse
    // it. The budgetary variant therefore queries the journal at most three times, and not again
    // when compute is repeated.
    if (!*slot)
        *slot = AccountTotals::read(m_conn, when);
    return **slot;
}

// Reads the first column of the first result row; when the query returns no row, the
// default-constructed Money is returned.
Money AnexoI::sum(const QString &sql, const QVariantList &params)
{
    db::Query q(m_conn);
    q.prepare(sql);
    q.exec(params);
    Money v;
    if (q.next())
        v = q.money(0);
    q.close();
    return v;
}

// Example: "2211" has second character '2', so credit 1500.00 and debit 200.00 give 1300.00, while
// "211101" would give -1300.00. A code shorter than two characters compares a null character and
// falls to debit minus credit.
Money AnexoI::signedValue(const QString &codigo, Money deb, Money cre)
{
    const QChar second = codigo.size() > 1 ? codigo.at(1) : QChar();
    if (second == u'2' || second == u'4') {
        if (codigo == QLatin1String("243") || codigo == QLatin1String("244"))
            return cre;
        return cre - deb;
    }
    if (codigo == QLatin1String("233") || codigo == QLatin1String("234"))
        return deb;
    return deb - cre;
}

int AnexoI::columnOf(const QString &codigo)
{
    const auto n = codigo.size();
    if (n == 2)
        return 3;
    if (n >= 3 && n <= 5)
        return 2;
    return 1;
}

// Only valor3 is added; columns 1 and 2 hold detail lines and never reach the totals.
Money AnexoI::total(const QList<AnexoIRow> &rows)
{
    Money s;
    for (const AnexoIRow &r : rows)
        s += r.valor3;
    return s;
}

void AnexoI::Incluir_Conta(const QStringList &filtro, const QString &codigo, const QString &titulo, Side side,
                           QList<AnexoIRow> &rows)
{
    AnexoIRow row;
    row.balco = codigo;
    row.nomeConta = titulo.left(kTamanhoTitulo);
    // Rows without patterns keep their default values and trigger no journal read.
    if (!filtro.isEmpty()) {
        // The journal read is chosen by code and side; the value's sign and column are chosen by
        // the code alone.
        const AccountTotals::Totals t = totalsFor(codigo, side).sum(filtro);
        setColumn(row, columnOf(codigo), signedValue(codigo, t.debit, t.credit));
    }
    rows.append(row);
}

void AnexoI::Incluir_Conta2(const BoundSql &filtro, const QString &codigo, int coluna, const QString &titulo, Side side,
                            QList<AnexoIRow> &rows)
{
    AnexoIRow row;
    row.balco = codigo;
    row.nomeConta = titulo.left(kTamanhoTitulo);
    if (!filtro.isEmpty()) {
        // A code starting "31" is a cash-balance row. Its filter names descon columns, which only
        // the cash-book query joins, and its value is credits minus debits.
        const bool caixa = codigo.startsWith(QLatin1String("31"));
        QString sql;
        QVariantList params;
        if (caixa) {
            // Cash-book balance: before the period (receipts) or at its end
            // (expenditure, the whole last day included). Each sum on its own,
            // so an account with credits only still counts.
            sql = QStringLiteral("select cast(coalesce(sum(ordcai.credi), 0) - coalesce(sum(ordcai.debit), 0) "
                                 "as numeric(14,2)) as valor from ordcai "
                                 "inner join descon on descon.conta = ordcai.conta where ordcai.dtlan < ? and ");
            // The bound is compared with <, so on the expenditure side a fim on day D takes every
            // entry before midnight of day D+1.
            params << (side == Side::Receita ? QDateTime(m_inicio, QTime(0, 0))
                                             : QDateTime(m_fim.addDays(1), QTime(0, 0)));
        } else if (side == Side::Receita) {
            // Revenue collected in the period.
            sql = QStringLiteral("select cast(sum(receit.varec) as numeric(14,2)) as valor from receit "
                                 "inner join recdis on recdis.ficha = receit.ficha "
                                 "where receit.dtlan >= ? and receit.dtlan <= ? and ");
            params << m_inicio << m_fim;
        } else {
            // Payments of the period.
            sql = QStringLiteral("select cast(sum(a.vapag) as numeric(14,2)) as valor from viewvapag a "
                                 "inner join desdis on desdis.ficha = a.ficha "
                                 "where a.dtpag >= ? and a.dtpag <= ? and ");
            params << m_inicio << m_fim;
        }
        // The base text ends in "and ", so filtro.sql must be one complete condition. Its values
        // are appended after the period parameters, in placeholder order.
        sql += filtro.sql;
        params += filtro.values;
        // The value goes to coluna as given; the code does not choose the column here.
        setColumn(row, coluna, sum(sql, params));
    }
    rows.append(row);
}

void AnexoI::corrige_empenhos_a_pagar(AnexoIResult &r)
{
    Money aPagar, pagos;
    // With mes 0 no query runs, and both rows are set to default-constructed Money.
    if (m_mes != 0) {
        // Binds the month twice, once for each extract(month ...) comparison of the four
        // two-parameter queries.
        const QVariantList mm{m_mes, m_mes};
        // Commitments of the month still unpaid at its end.
        const Money empenhado =
            sum(QStringLiteral("select cast(sum(dp.vadem) as numeric(14,2)) as nomes from despes dp "
                               "inner join desdis dd on dd.ficha = dp.ficha "
                               "where dd.extra = 'N' and extract(month from dp.datae) = ?"),
                {m_mes});
        const Money pagoNoMes =
            sum(QStringLiteral("select cast(sum(dp.vapag) as numeric(14,2)) as nomes from despes dp "
                               "inner join desdis dd on dd.ficha = dp.ficha "
                               "where dp.subem = 0 and dd.extra = 'N' "
                               "and extract(month from dp.dtpag) = ? "
                               "and extract(month from dp.datae) = ?"),
                mm);
        const Money subPagoNoMes =
            sum(QStringLiteral("select cast(sum(ds.vapag) as numeric(14,2)) as nomes from dessub ds "
                               "inner join despes dp on dp.pkemp = ds.pkemp "
                               "inner join desdis dd on dd.ficha = dp.ficha "
                               "where dd.extra = 'N' and extract(month from ds.dtpag) = ? "
                               "and extract(month from dp.datae) = ?"),
                mm);
        // Example: 1000.00 committed in the month, 600.00 paid directly and 150.00 paid through
        // sub-commitments in the same month leave 250.00 still to pay.
        aPagar = empenhado - pagoNoMes - subPagoNoMes;
        // Payments in the month of commitments of earlier months.
        const Money pagoAnterior =
            sum(QStringLiteral("select cast(sum(dp.vapag) as numeric(14,2)) as nomes from despes dp "
                               "inner join desdis dd on dd.ficha = dp.ficha "
                               "where dp.subem = 0 and dd.extra = 'N' "
                               "and extract(month from dp.dtpag) = ? "
                               "and extract(month from dp.datae) < ?"),
                mm);
        const Money subPagoAnterior =
            sum(QStringLiteral("select cast(sum(ds.vapag) as numeric(14,2)) as nomes from dessub ds "
                               "inner join despes dp on dp.pkemp = ds.pkemp "
                               "inner join desdis dd on dd.ficha = dp.ficha "
                               "where dd.extra = 'N' and extract(month from ds.dtpag) = ? "
                               "and extract(month from ds.datae) < ?"),
                mm);
        pagos = pagoAnterior + subPagoAnterior;
    }
    // These writes must come before sumIntoGroup in the caller, so that the group rows "24" and
    // "23" include the corrected values.
    if (AnexoIRow *row = findRow(r.receita, QStringLiteral("242")))
        row->valor2 = aPagar;
    if (AnexoIRow *row = findRow(r.despesa, QStringLiteral("232")))
        row->valor2 = pagos;
}

AnexoIResult AnexoI::anexoI_financeiro_orcamentario()
{
    AnexoIResult r;
    for (const ContaRow &c : receitaOrcamentaria())
        Incluir_Conta(c.filtro, c.codigo, c.titulo, Side::Receita, r.receita);
    for (const ContaRow &c : despesaOrcamentaria())
        Incluir_Conta(c.filtro, c.codigo, c.titulo, Side::Despesa, r.despesa);
    // Order matters: the commitment rows are corrected first, then the group rows are rebuilt from
    // them. Only then are the sides totalled, since the totals read the groups' column 3.
    corrige_empenhos_a_pagar(r);
    sumIntoGroup(r.receita, QStringLiteral("24"),
                 {QStringLiteral("241"), QStringLiteral("242"), QStringLiteral("243"), QStringLiteral("244")});
    sumIntoGroup(r.despesa, QStringLiteral("23"),
                 {QStringLiteral("231"), QStringLiteral("232"), QStringLiteral("233"), QStringLiteral("234")});
    r.totalReceita = total(r.receita);
    r.totalDespesa = total(r.despesa);
    return r;
}

AnexoIResult AnexoI::anexoI_financeiro_funcao_ou_grupo(QChar tipo)
{
    // Any tipo other than 'G' or 'g' yields the function variant.
    const bool porGrupo = tipo.toUpper() == u'G';
    AnexoIResult r;
    auto f = [](const QString &sql, const QVariantList &params = {}) { return BoundSql{sql, params}; };
    const Side R = Side::Receita, D = Side::Despesa;

    // Receipts. The budget rows take budget revenue only: an extra-budgetary
    // revenue may be coded under its liability account ("2188..."), which
    // the code's first digits alone would count again as capital revenue.
    const auto orcamentaria = [](const QString &sql, const QVariantList &params = {}) {
        return BoundSql{QStringLiteral("recdis.extra = 'N' and ") + sql, params};
    };
    QList<AnexoIRow> &rec = r.receita;
    // Title line: an empty filter appends a row with no value and runs no query.
    Incluir_Conta2({}, QString(), 3, QStringLiteral("ORÇAMENTÁRIO"), R, rec);
    Incluir_Conta2(orcamentaria(QStringLiteral("(recdis.codre like '1%' or  recdis.codre like '7%')")),
                   QStringLiteral("1"), 3, QStringLiteral(" Receitas Correntes"), R, rec);
    const std::pair<char, const char *> correntes[] = {
        {'1', "  Receita Tributária"},       {'2', "  Receita de Contribuições"},  {'3', "  Receita Patrimonial"},
        {'4', "  Receita Agropecuária"},     {'5', "  Receita Industrial"},        {'6', "  Receita de Serviços"},
        {'7', "  Transferências Correntes"}, {'9', "  Outras Receitas Correntes"},
    };
    // Example: n = '3' turns "1%1%" and "7%1%" into the patterns "13%" and "73%" and the code
    // "13", placed in column 2.
    for (const auto &[n, titulo] : correntes)
        Incluir_Conta2(
            orcamentaria(QStringLiteral("(recdis.codre like ? or recdis.codre like ?)"),
                         {QStringLiteral("1%1%").arg(QLatin1Char(n)), QStringLiteral("7%1%").arg(QLatin1Char(n))}),
            QStringLiteral("1") + QLatin1Char(n), 2, u8(titulo), R, rec);
    Incluir_Conta2(orcamentaria(QStringLiteral("(recdis.codre like '2%' or recdis.codre like '8%')")),
                   QStringLiteral("2"), 3, QStringLiteral(" Receita de Capital"), R, rec);
    const std::pair<char, const char *> capital[] = {
        {'1', "  Operações de Crédito"},       {'2', "  Alienação de Bens"},
        {'3', "  Amortização de Empréstimo"},  {'4', "  Transferências de Capital"},
        {'5', "  Outras Receitas de Capital"},
    };
    for (const auto &[n, titulo] : capital)
        Incluir_Conta2(
            orcamentaria(QStringLiteral("(recdis.codre like ? or recdis.codre like ?)"),
                         {QStringLiteral("2%1%").arg(QLatin1Char(n)), QStringLiteral("8%1%").arg(QLatin1Char(n))}),
            QStringLiteral("2") + QLatin1Char(n), 2, u8(titulo), R, rec);
    Incluir_Conta2(orcamentaria(QStringLiteral("(recdis.codre like '97%' or recdis.codre like '95%')")),
                   QStringLiteral("97"), 3, QStringLiteral(" Deduções da Receita Corrente"), R, rec);
    Incluir_Conta2({}, QString(), 2, QString(), R, rec);
    Incluir_Conta2(f(QStringLiteral("recdis.extra = 'S'")), QStringLiteral("99"), 3,
                   QStringLiteral("EXTRA-ORÇAMENTÁRIA"), R, rec);
    // One row per extra-budgetary allocation moved in the period: sql lists
    // its number and name (the period bound twice), condition picks its value.
    const auto porFicha = [&](const QString &sql, const QString &condition, const QString &codigo, Side side,
                              QList<AnexoIRow> &rows) {
        // The allocations are listed in full before any row is appended. Each row then runs its
        // own summing query bound to its ficha, under the shared code and column 2.
        db::Query q(m_conn);
        q.prepare(sql);
        q.exec({m_inicio, m_fim});
        QList<std::pair<qint64, QString>> fichas;
        while (q.next())
            fichas.append({q.integer(0), q.string(1)});
        for (const auto &[ficha, nome] : fichas)
            Incluir_Conta2(f(condition, {ficha}), codigo, 2, QStringLiteral("  ") + nome, side, rows);
    };
    // Revenue allocations with entries in the period.
    porFicha(QStringLiteral("select distinct recdis.ficha, rectab.nomre from recdis "
                            "inner join receit on receit.ficha = recdis.ficha "
                            "inner join rectab on rectab.codre = recdis.codre "
                            "where receit.dtlan >= ? and receit.dtlan <= ? and recdis.extra = 'S' "
                            "order by 1, 2"),
             QStringLiteral("recdis.ficha = ?"), QStringLiteral("999"), R, rec);
    Incluir_Conta2({}, QString(), 2, QString(), R, rec);
    // The cash position comes from the cash book. The "31" row in column 3 takes every account
    // with a balco, and three detail rows in column 2 split it by descon.balco prefix. Receipts
    // take the balance before the period; expenditure takes it through the period's end.
    const auto saldo = [&](QList<AnexoIRow> &rows, Side side, const QString &titulo) {
        Incluir_Conta2(f(QStringLiteral("descon.balco is not null")), QStringLiteral("31"), 3, titulo, side, rows);
        Incluir_Conta2(f(QStringLiteral("(descon.balco like '3111%')")), QStringLiteral("311101"), 2,
                       QStringLiteral("  Caixa"), side, rows);
        Incluir_Conta2(f(QStringLiteral("(descon.balco like '311%' and descon.balco not like '3111%')")),
                       QStringLiteral("311102"), 2, QStringLiteral("  Bancos e Correspondentes"), side, rows);
        Incluir_Conta2(f(QStringLiteral("(descon.balco like '3121%')")), QStringLiteral("312101"), 2,
                       QStringLiteral("  Vinculado do C/C Bancárias"), side, rows);
    };
    saldo(rec, R, QStringLiteral("SALDO MES ANTERIOR"));

    // Expenditure.
    QList<AnexoIRow> &des = r.despesa;
    // "0000" does not start with "31", so on the expenditure side this row sums the period's
    // payments of every non-extra allocation.
    Incluir_Conta2(f(QStringLiteral("desdis.extra = 'N'")), QStringLiteral("0000"), 3, QStringLiteral("ORÇAMENTÁRIO"),
                   D, des);
    {
        db::Query q(m_conn);
        // Group code '0' is left out of the group list; the function list takes every function.
        q.prepare(porGrupo ? QStringLiteral("select distinct tabgrupo.grupo, tabgrupo.nome from tabgrupo "
                                            "where tabgrupo.grupo <> '0' order by 1, 2")
                           : QStringLiteral("select distinct tabfuncao.funcao, tabfuncao.nome from tabfuncao "
                                            "order by 1, 2"));
        q.exec();
        QList<std::pair<QString, QString>> items;
        while (q.next())
            items.append({q.string(0), q.string(1)});
        const QString cond = porGrupo ? QStringLiteral("desdis.grupo = ?") : QStringLiteral("desdis.funcao = ?");
        // Each item's code is "0000" followed by its own code, with its name indented two spaces.
        // Its value sums the allocations of that function or group.
        for (const auto &[codigo, nome] : items)
            Incluir_Conta2(f(cond, {codigo}), QStringLiteral("0000") + codigo, 2, QStringLiteral("  ") + nome, D, des);
    }
    // The group variant appends ten blank lines after its items, and the function variant one.
    for (int i = 0, n = porGrupo ? 10 : 1; i < n; ++i)
        Incluir_Conta2({}, QString(), 2, QString(), D, des);
    Incluir_Conta2(f(QStringLiteral("desdis.extra = 'S'")), QStringLiteral("99"), 3,
                   QStringLiteral("EXTRA-ORÇAMENTÁRIA"), D, des);
    // Expense allocations paid in the period.
    porFicha(QStringLiteral("select distinct desdis.ficha, tabunidade.nome from desdis "
                            "inner join tabunidade on tabunidade.codlo = desdis.codlo "
                            "inner join viewvapag on viewvapag.ficha = desdis.ficha "
                            "where viewvapag.dtpag >= ? and viewvapag.dtpag <= ? and desdis.extra = 'S' "
                            "order by 1, 2"),
             QStringLiteral("desdis.ficha = ?"), QStringLiteral("9900"), D, des);
    Incluir_Conta2({}, QString(), 2, QString(), D, des);
    saldo(des, D, QStringLiteral("SALDO MES SEGUINTE"));

    // The receipts total is rows "1" + "2" + "97" + "99" + "31", and the expenditure total is
    // "0000" + "99" + "31". Only these rows write column 3 with a value.
    r.totalReceita = total(r.receita);
    r.totalDespesa = total(r.despesa);
    return r;
}

AnexoIResult AnexoI::compute(AnexoIVariant variant)
{
    switch (variant) {
    case AnexoIVariant::Funcao:
        return anexoI_financeiro_funcao_ou_grupo(u'F');
    case AnexoIVariant::Grupo:
        return anexoI_financeiro_funcao_ou_grupo(u'G');
    case AnexoIVariant::Orcamentario:
        // Orcamentario leaves the switch, and any value outside the three enumerators also falls
        // through to the budgetary computation.
        break;
    }
    return anexoI_financeiro_orcamentario();
}

} // namespace divuv
