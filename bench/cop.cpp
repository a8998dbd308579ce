// The COP layout file of law 4.320 written through the real run, timed per
// record group; then each group's queries alone (every row fetched, every
// column decoded), one full read of the journal for scale, and the peak
// memory.
//
//   bench_cop --db /path/ARQ2012/DRUX2012.FDB --entity 1 (--month 3 | --from 01/01/2012 --to 31/12/2012)
//             --out /tmp/Lei4320.txt [--product DIR] [--once] [--check] [--user U --password P]
//
// --product is the folder holding drux.ini (default: the database's folder's
// parent, as the generator lays it out); the run writes "COP4320.ini" in its
// data folder. The run and the journal's read are timed best of three, the
// queries best of two; --once measures each once. --check also runs the
// expense groups ("D" and "U") as correlated sums per allocation, one
// sub-select per kind of movement, and compares their rows with the run's
// (slow on a large product: minutes for a year).

#include "accountrules.h"
#include "benchmemory.h"
#include "coprun.h"
#include "dbgen.h"
#include "filequery.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>
#include <cstdio>

using namespace divuv;
using namespace divuv::bench;

namespace {

// Prints each of the run's messages on stderr with carriage returns turned into spaces, so a
// message stays on one line. It also keeps the index of the group the run is in, so the query
// observer can charge each query to that group.
class Observer : public CopObserver {
public:
    // Stays -1 until the first groupStarted. Queries issued before then are summed under group -1,
    // which the report loop never prints because it reads indexes from 0.
    int current = -1;
    void message(const RunMessage &m) override
    {
        std::fprintf(stderr, "[box] %s\n", qPrintable(QString(m.text).replace(QLatin1Char('\r'), QLatin1Char(' '))));
    }
    void groupStarted(int index, const CopGroupDef &) override { current = index; }
};

// One query the run issued, with the group that was current when it was issued. After the run each
// one is replayed through fetchAll, to time the queries without the run's own work.
struct Recorded {
    int group;
    BoundSql sql;
};

// Every row of a query fetched and decoded; the rows' count.
qint64 fetchAll(db::Connection &conn, const BoundSql &sql, double *seconds)
{
    // The timer starts before prepare, so the time covers preparing, executing, fetching and
    // decoding.
    QElapsedTimer t;
    t.start();
    db::Query q(conn);
    q.prepare(sql.sql);
    q.exec(sql.values);
    // The column count is read once. Each value is then read and thrown away, so the decoding cost
    // is inside the time and not only the fetch.
    const int columns = q.columnCount();
    qint64 rows = 0;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            (void)q.value(c);
        ++rows;
    }
    *seconds = t.nsecsElapsed() / 1e9;
    // Only the journal's read uses the count; the per-group replay keeps just the seconds.
    return rows;
}

// The rows of a query read through FileQuery, each as its RecordValues. The check feeds both sides
// of its comparison through rowTexts after this.
QList<RecordValues> rowsOf(db::Connection &conn, const BoundSql &sql)
{
    QList<RecordValues> rows;
    FileQuery q(conn, sql);
    while (q.next())
        rows << q.values();
    return rows;
}

// Rows as sorted texts, amounts as their ValorCOP texts.
QStringList rowTexts(const QList<RecordValues> &rows, const QStringList &amounts)
{
    // Each row becomes one text of "name=value" pairs in sorted column-name order, joined by '|'.
    // The list of those texts is then sorted, so two results compare equal whatever the order of
    // their rows or columns. For example, a row with columns B and A gives "A=...|B=...".
    QStringList out;
    for (const RecordValues &v : rows) {
        QStringList cols;
        QStringList names = v.keys();
        names.sort();
        for (const QString &n : names)
            cols << n + QLatin1Char('=') +
                    (amounts.contains(n) ? ValorCOP(Money::fromVariant(v.value(n))) : recordValueText(v.value(n)));
        out << cols.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

// The expense allocations with one correlated sub-select per amount.
BoundSql despesasCorrelated(qint64 empresa, const QDate &ini, const QDate &fim)
{
    // One kind of movement: the alias of its non-negative sum, the FROM ... WHERE fragment tied to
    // the outer allocation by D.FICHA, the summed column and the date column it filters on.
    struct Kind {
        const char *alias;
        const char *from;
        const char *value;
        const char *date;
    };
    const Kind kinds[] = {
        {"SUPLEMENTADO", "DESALD A WHERE A.FICHA = D.FICHA", "A.VALOR", "A.DTLAN"},
        {"EMPENHADO", "DESPES A WHERE A.FICHA = D.FICHA", "A.VADEM", "A.DATAE"},
        {"LIQUIDADO", "VIEWLIQ L INNER JOIN DESPES A ON A.PKEMP = L.PKEMP WHERE A.FICHA = D.FICHA", "L.VADEM",
         "L.DATAE"},
        {"PAGO", "RATEIO_PAGAMENTO R INNER JOIN DESPES A ON A.PKEMP = R.PKEMP WHERE A.FICHA = D.FICHA", "R.VALOR",
         "R.DTLAN"},
        {"RETIDO", "DESSUB S INNER JOIN DESPES A ON A.PKEMP = S.PKEMP WHERE A.FICHA = D.FICHA", "S.VADEM", "S.DATAE"},
    };
    // The alias of each kind's negative sum, in the same order as kinds, so negatives[k] pairs
    // with kinds[k]. Both arrays have five entries, matching the loop bound of 5.
    const char *negatives[] = {"REDUZIDO", "ANULADO", "ESTORNADO", "PAGO_ESTORNADO", "RETIDO_ESTORNADO"};
    BoundSql sql(QStringLiteral(
        "SELECT DISTINCT D.FICHA, D.ORGAO, D.ORGAO||D.UNIDADE AS UNIDADE, D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, "
        "D.PROJATIV, D.ACAO, D.CATEC, D.FONGRUPO, D.DOTAC, T.NOME, "
        "CASE P.TIPO WHEN 1 THEN 1 WHEN 2 THEN 2 WHEN 3 THEN 0 WHEN 4 THEN 0 END AS TIPO_ACAO, "
        "CASE WHEN D.DOTAC > 0 THEN '1' "
        "WHEN D.DOTAC = 0 AND (D.CREDITO IS NULL OR D.CREDITO = 'ES') THEN '2' "
        "WHEN D.CREDITO = 'EX' THEN '3' END AS TIPO_DESPESA"));
    // Each kind gives two sub-selects. With neg = 0 it sums values >= 0 under the kind's alias;
    // with neg = 1 it sums values < 0 under negatives[k]. For k = 0, neg = 1 this gives "(SELECT
    // COALESCE(SUM(A.VALOR), 0) FROM DESALD A WHERE A.FICHA = D.FICHA AND A.VALOR < 0 AND A.DTLAN
    // >= ? AND A.DTLAN <= ?) AS REDUZIDO". COALESCE makes it 0 where no row matches.
    for (int k = 0; k < 5; ++k) {
        const Kind &kd = kinds[k];
        // Each of the ten sub-selects binds ini and fim in that order, so twenty dates are bound
        // before the entity.
        for (int neg = 0; neg < 2; ++neg)
            sql.add(QStringLiteral(", (SELECT COALESCE(SUM(%1), 0) FROM %2 AND %1 %3 AND %4 >= ? AND %4 <= ?) AS %5")
                        .arg(QLatin1String(kd.value), QLatin1String(kd.from),
                             neg ? QStringLiteral("< 0") : QStringLiteral(">= 0"), QLatin1String(kd.date),
                             neg ? QLatin1String(negatives[k]) : QLatin1String(kd.alias)),
                    {ini, fim});
    }
    // The FROM clause is added last with the entity as its value. The order of add calls is the
    // order of the placeholders: every period date first, the entity last.
    sql.add(QStringLiteral(" FROM DESDIS D "
                           "INNER JOIN TABCATEC T    ON T.CATEGORIA = D.CATEGORIA AND T.GRUPO = D.GRUPO AND "
                           "T.MODALIDADE = D.MODALIDADE AND T.ELEMENTO = D.ELEMENTO AND T.DESDOBRO = D.DESDOBRO "
                           "INNER JOIN TABPROJATIV P ON P.PROJATIV  = D.PROJATIV "
                           "WHERE     D.EMPRESA = ? AND D.EXTRA = 'N' "),
            {empresa});
    return sql;
}

// The totals by resource kind with one correlated sub-select per column.
BoundSql recursoCorrelated(qint64 empresa, const QDate &ini, const QDate &fim)
{
    // One output column: its alias, the tables with E as the DESPES alias, the summed value, its
    // date, and the quoted V.TIPO codes that go into the IN list.
    struct Col {
        const char *alias;
        const char *from;
        const char *value;
        const char *date;
        const char *tipos;
    };
    const Col cols[] = {
        {"EMPENHADO_ORD", "DESPES E", "E.VADEM", "E.DATAE", "'R'"},
        {"EMPENHADO_VIN", "DESPES E", "E.VADEM", "E.DATAE", "'U', 'O'"},
        {"LIQUIDADO_ORD", "VIEWLIQ L INNER JOIN DESPES E ON E.PKEMP = L.PKEMP", "L.VADEM", "L.DATAE", "'R'"},
        {"LIQUIDADO_VIN", "VIEWLIQ L INNER JOIN DESPES E ON E.PKEMP = L.PKEMP", "L.VADEM", "L.DATAE", "'U', 'O'"},
        {"PAGO_ORD", "RATEIO_PAGAMENTO R INNER JOIN DESPES E ON E.PKEMP = R.PKEMP", "R.VALOR", "R.DTLAN", "'R'"},
        {"PAGO_VIN", "RATEIO_PAGAMENTO R INNER JOIN DESPES E ON E.PKEMP = R.PKEMP", "R.VALOR", "R.DTLAN", "'U', 'O'"},
    };
    // DISTINCT together with the GROUP BY added below gives one row per combination of the four
    // leading columns.
    BoundSql sql(QStringLiteral("SELECT DISTINCT D.FUNCAO, D.SUBFUNCAO, D.PROGRAMA, D.CATEC"));
    // The inner sub-select sums one allocation's movements whose VINCODIGO type is in the column's
    // list, within ini to fim. The outer SUM adds those per-allocation sums over every allocation
    // in the group. Each column binds ini and fim.
    for (const Col &c : cols)
        sql.add(QStringLiteral(", SUM((SELECT COALESCE(SUM(%1), 0) FROM %2 "
                               "INNER JOIN DESDIS DD ON DD.FICHA = E.FICHA "
                               "INNER JOIN VINCODIGO V ON V.VINGRUPO = DD.VINGRUPO AND V.VINCODIGO = DD.VINCODIGO "
                               "WHERE E.FICHA = D.FICHA AND V.TIPO IN (%3) AND %4 >= ? AND %4 <= ?)) AS %5")
                    .arg(QLatin1String(c.value), QLatin1String(c.from), QLatin1String(c.tipos), QLatin1String(c.date),
                         QLatin1String(c.alias)),
                {ini, fim});
    // GROUP BY 1, 2, 3, 4 names the four leading columns by position; the entity is bound last,
    // after every column's dates.
    sql.add(QStringLiteral(" FROM DESDIS D WHERE     D.EMPRESA = ? AND D.EXTRA = 'N' GROUP BY 1, 2, 3, 4"), {empresa});
    return sql;
}

} // namespace

int main(int argc, char *argv[])
{
    // A core application only, since nothing here draws.
    QCoreApplication app(argc, argv);
    QString dbFile, product, out, entity, from, to;
    int month = 0;
    bool once = false, check = false;
    db::ConnectParams cp;
    cp.user = dbgen::DatabaseUser;
    cp.password = dbgen::DatabasePassword;
    const QStringList args = app.arguments();
    // A flag without a value sets its switch. An option with a value takes the next argument and
    // skips it. Unknown arguments are ignored. An option given last gets an empty value.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args[i];
        const QString next = i + 1 < args.size() ? args[i + 1] : QString();
        if (a == QLatin1String("--once"))
            once = true;
        else if (a == QLatin1String("--check"))
            check = true;
        else if (a == QLatin1String("--db"))
            dbFile = next, ++i;
        else if (a == QLatin1String("--product"))
            product = next, ++i;
        else if (a == QLatin1String("--out"))
            out = next, ++i;
        else if (a == QLatin1String("--entity"))
            entity = next, ++i;
        else if (a == QLatin1String("--month"))
            month = next.toInt(), ++i;
        else if (a == QLatin1String("--from"))
            from = next, ++i;
        else if (a == QLatin1String("--to"))
            to = next, ++i;
        else if (a == QLatin1String("--user"))
            cp.user = next, ++i;
        else if (a == QLatin1String("--password"))
            cp.password = next, ++i;
    }
    // An empty or malformed text gives an invalid QDate.
    const QDate dFrom = QDate::fromString(from, QStringLiteral("dd/MM/yyyy"));
    const QDate dTo = QDate::fromString(to, QStringLiteral("dd/MM/yyyy"));
    // Needs the database, the output file, the entity, and either a month from 1 to 12 or two
    // valid dates.
    if (dbFile.isEmpty() || out.isEmpty() || entity.isEmpty() ||
        ((month < 1 || month > 12) && !(dFrom.isValid() && dTo.isValid()))) {
        std::fprintf(stderr,
                     "usage: bench_cop --db FILE --entity E (--month M | --from DD/MM/YYYY --to DD/MM/YYYY) "
                     "--out FILE [--product DIR] [--once] [--check]\n");
        return 2;
    }
    // The default is the parent of the database's folder: /path/ARQ2012/DRUX2012.FDB gives /path.
    if (product.isEmpty())
        product = QFileInfo(QFileInfo(dbFile).absolutePath()).absolutePath();
    // Set in the environment before the connection is opened and the run starts, as the product
    // folder's absolute path.
    qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(QDir(product).absolutePath()));

    db::Connection conn;
    cp.database = dbFile;
    conn.open(cp);

    CopParams params;
    params.empresa = entity;
    params.mes = month;
    params.dataIni = dFrom;
    params.dataFim = dTo;
    params.caminho = QFileInfo(out).absoluteFilePath();
    // scalar returns a single value from CADCLI, which goes to the run as params.mexer.
    params.mexer = conn.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toString();
    QDate ini, fim;
    // Fills ini and fim from the parameters. They are printed with the results and bound in the
    // check's queries.
    CopRun::periodo(params, &ini, &fim);

    // The run, recording each group's queries.
    QList<Recorded> recorded;
    // The run reaches the database through a callable that hands back this same connection each
    // time.
    CopRun run([&conn]() -> db::Connection & { return conn; });
    Observer obs;
    run.setObserver(&obs);
    // Installed for the first pass only, so recorded holds one pass's queries, each tagged with
    // obs.current. It captures recorded and obs by reference and is cleared right after the run,
    // while both still live.
    fileQueryObserver() = [&](const BoundSql &sql) { recorded.append({obs.current, sql}); };
    QElapsedTimer t;
    t.start();
    CopRun::Outcome outcome = run.run(params);
    double runSeconds = t.nsecsElapsed() / 1e9;
    auto lines = run.statusLines(); // the best pass's, per group
    fileQueryObserver() = nullptr;
    // A run that does not complete is reported, skips the later passes and makes the exit status
    // 1, but the timings are still printed.
    if (outcome != CopRun::Outcome::Completed)
        std::fprintf(stderr, "the run did not complete (outcome %d)\n", int(outcome));
    // The run again (best of three unless --once): the first pass also pays
    // for reading the database's pages into the cache.
    for (int pass = 1; pass < (once ? 1 : 3) && outcome == CopRun::Outcome::Completed; ++pass) {
        // A fresh run for each later pass, with no observer and no query recording.
        CopRun again([&conn]() -> db::Connection & { return conn; });
        t.restart();
        outcome = again.run(params);
        const double s = t.nsecsElapsed() / 1e9;
        // Only a faster pass replaces both the time and the status lines, so the rows and bytes
        // printed come from the same pass as the run total.
        if (s < runSeconds) {
            runSeconds = s;
            lines = again.statusLines();
        }
    }

    // The queries alone, per group (best of two unless --once).
    QMap<int, double> querySeconds;
    // Each pass sums the replay seconds per group, then keeps each group's lowest sum. A group
    // taking 0.40 s in pass 0 and 0.35 s in pass 1 keeps 0.35 s.
    for (int pass = 0; pass < (once ? 1 : 2); ++pass) {
        QMap<int, double> seconds;
        for (const Recorded &r : recorded) {
            double s = 0;
            fetchAll(conn, r.sql, &s);
            seconds[r.group] += s;
        }
        for (auto it = seconds.cbegin(); it != seconds.cend(); ++it)
            if (pass == 0 || it.value() < querySeconds.value(it.key()))
                querySeconds[it.key()] = it.value();
    }

    // One full read of the journal, for scale (best of three unless --once).
    double journalSeconds = 0;
    qint64 journalRows = 0;
    // The row count is overwritten each pass; the time keeps the lowest pass.
    for (int pass = 0; pass < (once ? 1 : 3); ++pass) {
        double s = 0;
        journalRows = fetchAll(conn, BoundSql(QStringLiteral("SELECT * FROM CONDIA")), &s);
        journalSeconds = pass == 0 ? s : qMin(journalSeconds, s);
    }

    // Status lines and groups are read by the same index i, so line i is printed under group i's
    // type and caption.
    const QList<CopGroupDef> &groups = copGroups();
    std::printf("period %s to %s, entity %s\n", qPrintable(ini.toString(QStringLiteral("dd/MM/yyyy"))),
                qPrintable(fim.toString(QStringLiteral("dd/MM/yyyy"))), qPrintable(entity));
    std::printf("%-4s %-55s %9s %11s %9s %9s %7s\n", "grp", "group", "rows", "bytes", "run s", "query s", "ratio");
    for (int i = 0; i < lines.size(); ++i) {
        const CopStatusLine &l = lines.at(i);
        const double rs = l.msecs / 1000.0;
        const double qs = querySeconds.value(i);
        // The ratio is printed only when the query time is above 0.0005 s, and "-" otherwise; an
        // empty row count prints as "0".
        std::printf("%-4s %-55s %9s %11lld %9.3f %9.3f %7s\n",
                    qPrintable(QLatin1Char('"') + groups.at(i).tipo + QLatin1Char('"')),
                    qPrintable(groups.at(i).caption.left(55)),
                    qPrintable(l.linhas.isEmpty() ? QStringLiteral("0") : l.linhas), l.bytes, rs, qs,
                    qs > 0.0005 ? qPrintable(QString::number(rs / qs, 'f', 2)) : "-");
    }
    // The journal's ratio divides the best run by the best full read, and prints 0 when the read
    // took no time.
    std::printf("\nrun total: %.3f s; one full read of the journal (%lld rows): %.3f s; ratio %.2f\n", runSeconds,
                journalRows, journalSeconds, journalSeconds > 0 ? runSeconds / journalSeconds : 0.0);

    // Exit status 1 when the run did not complete; a check that differs also makes it 1.
    int status = outcome == CopRun::Outcome::Completed ? 0 : 1;
    if (check) {
        // toLongLong gives 0 for an entity that is not a number.
        const qint64 e = entity.toLongLong();
        const QStringList dAmounts{QStringLiteral("SUPLEMENTADO"), QStringLiteral("REDUZIDO"),
                                   QStringLiteral("EMPENHADO"),    QStringLiteral("ANULADO"),
                                   QStringLiteral("LIQUIDADO"),    QStringLiteral("ESTORNADO"),
                                   QStringLiteral("PAGO"),         QStringLiteral("PAGO_ESTORNADO"),
                                   QStringLiteral("RETIDO"),       QStringLiteral("RETIDO_ESTORNADO"),
                                   QStringLiteral("DOTAC")};
        const QStringList uAmounts{QStringLiteral("EMPENHADO_ORD"), QStringLiteral("EMPENHADO_VIN"),
                                   QStringLiteral("LIQUIDADO_ORD"), QStringLiteral("LIQUIDADO_VIN"),
                                   QStringLiteral("PAGO_ORD"),      QStringLiteral("PAGO_VIN")};
        // One checked group: the name printed, the function that builds its rows from a
        // CopContext, the correlated query, and the columns compared as amounts.
        struct Pair {
            const char *name;
            QList<RecordValues> (*ours)(CopContext &);
            BoundSql correlated;
            QStringList amounts;
        };
        const Pair pairs[] = {{"D", copDespesasLinhas, despesasCorrelated(e, ini, fim), dAmounts},
                              {"U", copDespesasRecursoLinhas, recursoCorrelated(e, ini, fim), uAmounts}};
        for (const Pair &p : pairs) {
            QElapsedTimer ct;
            ct.start();
            // Both sides are timed including their conversion by rowTexts, so the two times
            // printed are comparable.
            CopContext ctx{conn, nullptr, e, params.mexer, ini, fim, std::nullopt, std::nullopt};
            const QStringList a = rowTexts(p.ours(ctx), p.amounts);
            const double oursSeconds = ct.nsecsElapsed() / 1e9;
            ct.restart();
            const QStringList b = rowTexts(rowsOf(conn, p.correlated), p.amounts);
            const double corrSeconds = ct.nsecsElapsed() / 1e9;
            // QStringList equality compares element by element, so the row counts must match too;
            // the count printed is the first side's.
            const bool same = a == b;
            std::printf("check \"%s\": %lld rows, %s (joined sums %.3f s, correlated sums %.3f s)\n", p.name,
                        qint64(a.size()), same ? "identical" : "DIFFERENT", oursSeconds, corrSeconds);
            if (!same)
                status = 1;
        }
    }
    // Nothing in this program resets the high-water mark, so this is the peak of the whole
    // process.
    std::printf("peak memory: %.1f MB\n", peakRssKb() / 1024.0);
    conn.close();
    return status;
}
