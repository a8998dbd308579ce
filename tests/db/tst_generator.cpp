// The data generator: same seed, same rows; totals that agree across
// tables; the product folder the resolver expects; fault patches.

#include "courtcodetables.h"
#include "database.h"
#include "dbgen.h"
#include "ini.h"
#include "paths.h"
#include "productfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace divuv;
using namespace divuv::db;

namespace {

// Digest of the ordered rows of a few tables that every part of the
// generator writes to.
QByteArray digest(const QString &databaseFile)
{
    Connection c;
    c.open(dbgen::connectParams(databaseFile));
    QCryptographicHash h(QCryptographicHash::Sha256);
    const QStringList queries = {
        QStringLiteral("SELECT * FROM DESFOR ORDER BY CODIF"),
        QStringLiteral("SELECT * FROM DESDIS ORDER BY FICHA"),
        QStringLiteral("SELECT * FROM DESPES ORDER BY PKEMP"),
        QStringLiteral("SELECT * FROM DESSUB ORDER BY PKEMP, NUMSUB"),
        QStringLiteral("SELECT * FROM RATEIO_PAGAMENTO ORDER BY PK_ID"),
        QStringLiteral("SELECT * FROM RECEIT ORDER BY ID"),
        QStringLiteral("SELECT * FROM ORDCAI ORDER BY REG"),
        QStringLiteral("SELECT * FROM CONDIA ORDER BY ID"),
        QStringLiteral("SELECT * FROM TCEVK_AGENTEPOLITICO ORDER BY CODIGO"),
    };
    for (const QString &sql : queries) {
        Query q(c, sql);
        q.exec();
        h.addData(sql.toUtf8());
        while (q.next()) {
            for (int i = 0; i < q.columnCount(); ++i) {
                const QVariant v = q.value(i);
                h.addData((v.isNull() ? QStringLiteral("<null>") : v.toString()).toUtf8());
                h.addData("|");
            }
            h.addData("\n");
        }
    }
    return h.result().toHex();
}

} // namespace

class TstGenerator : public QObject {
    Q_OBJECT

private slots:
    void sameSeedSameRows();
    void productFolderForTheResolver();
    void courtCodeTablesCoverTheData();
    void registersChangeDuringTheYear_data();
    void registersChangeDuringTheYear();
    void totalsAgree_data();
    void totalsAgree();
    void journalEntriesBalance();
    void rowsLieInTheOrderWritten_data();
    void rowsLieInTheOrderWritten();
    void booksHold_data();
    void booksHold();
    void brokenBooksAreReported_data();
    void brokenBooksAreReported();
    void remaindersAreLastYearsUnpaid();
    void faults_data();
    void faults();
};

void TstGenerator::sameSeedSameRows()
{
    QTemporaryDir a, b, c;
    QVERIFY(a.isValid() && b.isValid() && c.isValid());
    dbgen::Options o;
    o.profile = dbgen::Profile::Tiny;
    o.seed = 42;
    o.productDir = a.path();
    dbgen::generateProduct(o);
    o.productDir = b.path();
    dbgen::generateProduct(o);
    o.productDir = c.path();
    o.seed = 43;
    dbgen::generateProduct(o);

    for (int year : {2012, 2011}) {
        const QByteArray da = digest(dbgen::databasePath(a.path(), year));
        QCOMPARE(da, digest(dbgen::databasePath(b.path(), year)));
        QVERIFY(da != digest(dbgen::databasePath(c.path(), year)));
    }
    // The two exercises are not copies of each other.
    QVERIFY(digest(dbgen::databasePath(a.path(), 2012)) != digest(dbgen::databasePath(a.path(), 2011)));
}

void TstGenerator::productFolderForTheResolver()
{
    test::ProductFixture fx;
    QCOMPARE(QDir(programDir()).canonicalPath(), QDir(fx.productDir()).canonicalPath());
    IniFile ini(druxIniPath());
    QCOMPARE(ini.ReadString(drux::Section, drux::Ano), QStringLiteral("2012"));
    QVERIFY(ini.ReadString(drux::Section, drux::Servidor).isEmpty());

    // The database folders of codes "B" and "BA" hold the two exercises.
    const QString b = QDir(localPath(RetornaDiretorio(QStringLiteral("B")))).filePath(dbgen::databaseFileName(2012));
    const QString ba = QDir(localPath(RetornaDiretorio(QStringLiteral("BA")))).filePath(dbgen::databaseFileName(2011));
    QCOMPARE(QFileInfo(b).canonicalFilePath(), QFileInfo(fx.databasePath(2012)).canonicalFilePath());
    QCOMPARE(QFileInfo(ba).canonicalFilePath(), QFileInfo(fx.databasePath(2011)).canonicalFilePath());
    QVERIFY(QFileInfo(localPath(RetornaDiretorio(QStringLiteral("TD")))).isDir());

    // Each exercise's client record carries its own year.
    for (int year : {2012, 2011}) {
        Connection c;
        c.open(fx.connectParams(year));
        QCOMPARE(c.scalar(QStringLiteral("SELECT MEXER FROM CADCLI")).toInt(), year);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CADCLI")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PARAMORC")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM PPA_CADASTRO WHERE TIPO_LANC = 'NV'")).toInt(), 2);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA")).toInt(), 3);
        QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE DATAE > ?"), {QDate(year, 12, 31)}).toInt(),
                 0);
    }
}

// The auxiliary-tables folder holds the court's tables, and every element
// the allocations and commitments use is in them.
void TstGenerator::courtCodeTablesCoverTheData()
{
    test::ProductFixture fx;
    const QString folder = localPath(RetornaDiretorio(QStringLiteral("TD")));
    for (const char *lista : {"01", "03", "08", "11"}) {
        CourtCodeTable t;
        QCOMPARE(t.load(folder, codeListFileName(QLatin1String(lista))), CourtCodeTable::Loaded);
        QVERIFY(t.table().rowCount() > 0);
    }
    CourtCodeTable elements, subElements;
    QCOMPARE(elements.load(folder, QString::fromUtf16(kElementoDespFile)), CourtCodeTable::Loaded);
    QCOMPARE(subElements.load(folder, QString::fromUtf16(kSubElemDespFile)), CourtCodeTable::Loaded);
    Query q(fx.connection(),
            QStringLiteral("SELECT DISTINCT ELEMENTO FROM DESDIS WHERE ELEMENTO IS NOT NULL UNION "
                           "SELECT DISTINCT ELEMENTO FROM DESPES WHERE ELEMENTO IS NOT NULL"));
    q.exec();
    int used = 0;
    while (q.next()) {
        const QString e = q.value(0).toString().trimmed();
        QVERIFY2(elements.contains(e), qPrintable(e));
        QVERIFY2(subElements.find(QStringList{e, QStringLiteral("999")}) >= 0, qPrintable(e));
        ++used;
    }
    QVERIFY(used >= 5);
    // Budget revenue codes: the first eight digits of every code collected.
    CourtCodeTable revenue;
    revenue.load(folder, codeListFileName(QStringLiteral("11")));
    Query r(fx.connection(), QStringLiteral("SELECT DISTINCT CODRE FROM RECDIS WHERE EXTRA = 'N'"));
    r.exec();
    while (r.next()) {
        const QString code = r.value(0).toString().remove(QLatin1Char('.')).left(8);
        QVERIFY2(revenue.contains(code), qPrintable(code));
    }
    // Every court code related to an allocation sent to the court is in the
    // list the mapping window picks it from: budget revenue ("11"), extra
    // revenue ("08"), extra expense ("03").
    const struct {
        const char *lista;
        const char *sql;
    } related[] = {
        {"11", "SELECT DISTINCT COD_TCE FROM RECDIS WHERE EXTRA = 'N' AND EXP_TCE = 'S'"},
        {"08", "SELECT DISTINCT COD_TCE FROM RECDIS WHERE EXTRA = 'S' AND EXP_TCE = 'S'"},
        {"03", "SELECT DISTINCT COD_TCE FROM DESDIS WHERE EXTRA = 'S' AND EXP_TCE = 'S'"},
    };
    for (const auto &l : related) {
        CourtCodeTable table;
        QCOMPARE(table.load(folder, codeListFileName(QLatin1String(l.lista))), CourtCodeTable::Loaded);
        Query q(fx.connection(), QLatin1String(l.sql));
        q.exec();
        int codes = 0;
        while (q.next()) {
            const QString code = q.value(0).toString();
            QVERIFY2(table.contains(code), qPrintable(QStringLiteral("list %1: %2").arg(QLatin1String(l.lista), code)));
            ++codes;
        }
        QVERIFY(codes > 0);
    }
}

void TstGenerator::registersChangeDuringTheYear_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("units") << "TABUNIDADE";
    QTest::newRow("programmes") << "TABPROGRAMA";
    QTest::newRow("actions") << "TABPROJATIV";
    QTest::newRow("allocations") << "DESDIS";
    QTest::newRow("chart of the entities") << "CONPLA_DRUX";
    QTest::newRow("bank accounts") << "DESCON";
}

// Rows whose reference date falls after January, so the monthly register
// files have something to send after the first month.
void TstGenerator::registersChangeDuringTheYear()
{
    QFETCH(QString, table);
    test::ProductFixture fx;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DT_INSERIR > ?").arg(table);
    QVERIFY(fx.connection().scalar(sql, {QDate(2012, 1, 31)}).toInt() > 0);
}

void TstGenerator::totalsAgree_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::newRow("view payments = payment rows")
        << "SELECT SUM(VAPAG) FROM VIEWVAPAG"
        << "SELECT SUM(VALOR) FROM RATEIO_PAGAMENTO WHERE CHEQN IS NULL OR CHEQN <> 'DESCONTO'";
    QTest::newRow("payments by order = payment rows")
        << "SELECT SUM(VAPAG) FROM VIEWVAPAG_ORDPG('01.01.2012', '31.12.2012')"
        << "SELECT SUM(VAPAG) FROM VIEWVAPAG WHERE DTPAG BETWEEN '01.01.2012' AND '31.12.2012'";
    QTest::newRow("situation: payments") << "SELECT SUM(VAPAG) FROM CALCULA_SITUACAO('12/31/2012')"
                                         << "SELECT SUM(VAPAG) FROM VIEWVAPAG";
    QTest::newRow("situation: liquidations") << "SELECT SUM(VALIQ) FROM CALCULA_SITUACAO('12/31/2012')"
                                             << "SELECT SUM(VADEM) FROM VIEWLIQ";
    QTest::newRow("situation: commitments and annulments") << "SELECT SUM(VADEM) FROM CALCULA_SITUACAO('12/31/2012')"
                                                           << "SELECT SUM(VADEM) FROM DESPES";
    QTest::newRow("retentions = discounts") << "SELECT SUM(VALOR) FROM DESCSUB"
                                            << "SELECT SUM(DESCO) FROM RATEIO_PAGAMENTO";
    QTest::newRow("retentions collected") << "SELECT SUM(VALOR) FROM DESCSUB"
                                          << "SELECT SUM(VAREC) FROM RECEIT WHERE PKEMP IS NOT NULL";
    QTest::newRow("collected by level = collections")
        << "SELECT SUM(ATUAL) FROM RECEITA_NIVEL('01.12.2012', '31.12.2012')"
        << "SELECT SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA WHERE R.EXTRA = 'N'";
    QTest::newRow("account balances = cash book") << "SELECT SUM(SALDO) FROM DESCON"
                                                  << "SELECT SUM(CREDI) - SUM(DEBIT) FROM ORDCAI";
    QTest::newRow("payments in the cash book")
        << "SELECT SUM(O.DEBIT) - SUM(O.CREDI) FROM ORDCAI O WHERE O.CHEQORD IS NOT NULL"
        << "SELECT SUM(VALOR - DESCO) FROM RATEIO_PAGAMENTO WHERE CHEQN IS NULL OR CHEQN <> 'DESCONTO'";
    QTest::newRow("payables at 1 January = carried commitments unpaid")
        << "SELECT SUM(C.VADEM) FROM CALCULA_APAGAR('01.01.2012') C"
        << "SELECT SUM(VADEM) FROM DESPES WHERE DATAE < '01.01.2012'";
    // Zero rows: no commitment liquidated beyond its value, paid beyond its
    // liquidation, or with an empty reference that the court files join on.
    QTest::newRow("liquidated <= committed")
        << "SELECT COUNT(*) FROM DESPES P WHERE P.VADEM > 0 AND "
           "(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE L.PKEMP = P.PKEMP) > P.VADEM + "
           "(SELECT COALESCE(SUM(A.VADEM), 0) FROM DESPES A WHERE A.PKEMPA = P.PKEMP) + 0.005"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("paid <= liquidated")
        << "SELECT COUNT(*) FROM DESPES P WHERE P.VADEM > 0 AND "
           "(SELECT COALESCE(SUM(G.VAPAG), 0) FROM VIEWVAPAG G WHERE G.PKEMP = P.PKEMP) > "
           "(SELECT COALESCE(SUM(L.VADEM), 0) FROM VIEWLIQ L WHERE L.PKEMP = P.PKEMP) + 0.005"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("budget allocations fully referenced")
        << "SELECT COUNT(*) FROM DESDIS D WHERE D.EXTRA = 'N' AND (NOT EXISTS (SELECT 1 FROM TABUNIDADE T WHERE "
           "T.CODLO = D.CODLO) OR NOT EXISTS (SELECT 1 FROM TABPROJATIV P WHERE P.PROJATIV = D.PROJATIV) OR NOT EXISTS "
           "(SELECT 1 FROM VINCODIGO V WHERE V.VINGRUPO = D.VINGRUPO AND V.VINCODIGO = D.VINCODIGO) OR NOT EXISTS "
           "(SELECT 1 FROM TABCATEC C WHERE C.CATEGORIA = D.CATEGORIA AND C.GRUPO = D.GRUPO AND C.MODALIDADE = "
           "D.MODALIDADE AND C.ELEMENTO = D.ELEMENTO AND C.DESDOBRO = D.DESDOBRO))"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("journal accounts in the entity's chart")
        << "SELECT COUNT(*) FROM CONDIA A WHERE NOT EXISTS (SELECT 1 FROM CONPLA_DRUX B WHERE B.BALCO = A.BALCO AND "
           "B.EMPRESA = A.EMPRESA)"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("retention revenue tied to its parcel")
        << "SELECT COUNT(*) FROM RECEIT E WHERE E.PKEMP IS NOT NULL AND NOT EXISTS (SELECT 1 FROM DESCSUB D "
           "WHERE D.PKEMP = E.PKEMP AND D.NUMSUB = E.NUMSUB AND D.FICHA = E.FICHA AND D.VALOR = E.VAREC)"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("retentions of the three court types (ISSQN 01, IRRF 02, others 05)")
        << "SELECT COUNT(DISTINCT CASE SUBSTRING(D.CODRE FROM 1 FOR 7) WHEN '1113.05' THEN 1 WHEN '1112.04' THEN 2 "
           "ELSE 5 END) FROM RECEIT E JOIN RECDIS D ON D.FICHA = E.FICHA WHERE E.PKEMP IS NOT NULL"
        << "SELECT 3 FROM RDB$DATABASE";
    QTest::newRow("commitment numbers of short, six and seven digits")
        << "SELECT COUNT(DISTINCT MINVALUE(CHAR_LENGTH(CAST(NEMPG AS VARCHAR(10))), 5)) FROM DESPES "
           "WHERE DATAE >= '2012-01-01'"
        << "SELECT 3 FROM RDB$DATABASE";
    QTest::newRow("pension fund: servants' and employer's contributions")
        << "SELECT COUNT(DISTINCT R.CODRE) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA WHERE R.TIPO = 'PR' "
           "AND R.CODRE STARTING WITH '1210.29'"
        << "SELECT 2 FROM RDB$DATABASE";
    QTest::newRow("employer's contribution: paid = collected")
        << "SELECT SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA WHERE R.CODRE = '1210.29.07.00'"
        << "SELECT SUM(P.VAPAG) FROM DESPES P WHERE P.PRODU STARTING WITH 'CONTRIBUIÇÃO PATRONAL'";
    QTest::newRow("bank reconciliation items: cheques and credits not yet on the statement")
        << "SELECT COUNT(DISTINCT GRUPO) FROM CONCILIA('2012-03-31') WHERE GRUPO > 0"
        << "SELECT 2 FROM RDB$DATABASE";
    QTest::newRow("supplier kinds: natural persons and legal entities") << "SELECT COUNT(DISTINCT CODTIP) FROM DESFOR"
                                                                        << "SELECT 2 FROM RDB$DATABASE";
    QTest::newRow("no supplier of a kind the court does not know")
        << "SELECT COUNT(*) FROM DESFOR WHERE CODTIP IS NULL OR CODTIP NOT IN ('01', '02')"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("INSS withheld is passed on")
        << "SELECT SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA WHERE R.EXTRA = 'S' AND "
           "R.BALCO = '323101'"
        << "SELECT SUM(G.VAPAG) FROM VIEWVAPAG G JOIN DESDIS D ON D.FICHA = G.FICHA WHERE D.EXTRA = 'S' AND "
           "D.BALCO = '323101'";
    QTest::newRow("FUNDEB deductions: a fifth of each collection they name, cut to the cent")
        << "SELECT -SUM(E.VAREC) FROM RECEIT E JOIN RECDIS R ON R.FICHA = E.FICHA WHERE R.CODRE STARTING WITH '97' "
           "AND E.FICHADEDUZ IS NOT NULL"
        << "SELECT SUM(FLOOR(E.VAREC * 20 + 0.000001) / 100) FROM RECEIT E WHERE E.FICHA IN "
           "(SELECT FICHADEDUZ FROM RECEIT) AND E.VAREC > 0";
    QTest::newRow("reversed payments: the cheque back, the payment made again")
        << "SELECT -SUM(R.VALOR) FROM RATEIO_PAGAMENTO R WHERE R.VALOR < 0"
        << "SELECT SUM(P.VAPAG) FROM DESPES P WHERE P.PKEMP IN (SELECT PKEMP FROM RATEIO_PAGAMENTO WHERE VALOR < 0)";
    QTest::newRow("revenue allocations with a named revenue code")
        << "SELECT COUNT(*) FROM RECDIS R WHERE NOT EXISTS (SELECT 1 FROM RECTAB T WHERE T.CODRE = R.CODRE)"
        << "SELECT 0 FROM RDB$DATABASE";
    QTest::newRow("unique supplier documents")
        << "SELECT COUNT(*) FROM (SELECT INSMF FROM DESFOR GROUP BY INSMF HAVING COUNT(*) > 1)"
        << "SELECT 0 FROM RDB$DATABASE";
}

void TstGenerator::totalsAgree()
{
    QFETCH(QString, left);
    QFETCH(QString, right);
    test::ProductFixture fx;
    Connection &c = fx.connection();
    const QVariant l = c.scalar(left);
    const QVariant r = c.scalar(right);
    QVERIFY(l.isValid() && r.isValid());
    if (!left.startsWith(QLatin1String("SELECT COUNT")))
        QVERIFY2(l.toDouble() != 0.0, "the tiny profile has rows for every total");
    QVERIFY2(qAbs(l.toDouble() - r.toDouble()) < 0.005,
             qPrintable(QStringLiteral("%1 <> %2").arg(l.toDouble(), 0, 'f', 2).arg(r.toDouble(), 0, 'f', 2)));
}

void TstGenerator::journalEntriesBalance()
{
    test::ProductFixture fx;
    for (int year : {2012, 2011}) {
        Connection c;
        c.open(fx.connectParams(year));
        QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONDIA")).toInt() > 0);
        QCOMPARE(
            c.scalar(QStringLiteral(
                         "SELECT COUNT(*) FROM (SELECT EMPRESA, EXTRACT(MONTH FROM DATAE) AS MES, IE, IMP FROM CONDIA "
                         "GROUP BY 1, 2, 3, 4 HAVING ABS(SUM(DEBIT) - SUM(CREDI)) > 0.001)"))
                .toInt(),
            0);
        // One entry has one type and one date.
        QCOMPARE(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT EMPRESA, EXTRACT(MONTH FROM DATAE) AS MES, IMP FROM "
                                    "CONDIA GROUP BY 1, 2, 3 HAVING COUNT(DISTINCT IE) > 1 OR "
                                    "COUNT(DISTINCT DATAE) > 1)"))
                .toInt(),
            0);
        QVERIFY(c.scalar(QStringLiteral("SELECT MAX(IMP) FROM CONDIA")).toInt() < 10000);
    }
}

// Each table's rows lie in the order the generator wrote them (their keys
// rising), whatever way they reached the database: a query without ORDER BY
// reads them as it always did.
void TstGenerator::rowsLieInTheOrderWritten_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::newRow("journal") << "CONDIA"
                             << "ID";
    QTest::newRow("revenue, several column lists") << "RECEIT"
                                                   << "ID";
    QTest::newRow("payment rows, several column lists") << "RATEIO_PAGAMENTO"
                                                        << "PK_ID";
    QTest::newRow("cash book") << "ORDCAI"
                               << "REG";
    QTest::newRow("cheques") << "CHEQORD"
                             << "CHEQORD";
    QTest::newRow("retentions") << "DESCSUB"
                                << "ID";
}

void TstGenerator::rowsLieInTheOrderWritten()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    test::ProductFixture fx;
    for (int year : {2012, 2011}) {
        Connection c;
        c.open(fx.connectParams(year));
        // Fixed names from the rows above, no value of the user's.
        Query q(c, QStringLiteral("SELECT %1 FROM %2").arg(key, table));
        q.exec();
        qint64 previous = -1;
        int rows = 0;
        while (q.next()) {
            const qint64 k = q.integer(0);
            QVERIFY2(k > previous, qPrintable(QStringLiteral("%1 %2 after %3").arg(year).arg(k).arg(previous)));
            previous = k;
            ++rows;
        }
        QVERIFY(rows > 0);
    }
}

void TstGenerator::booksHold_data()
{
    QTest::addColumn<dbgen::Profile>("profile");
    QTest::newRow("tiny") << dbgen::Profile::Tiny;
    QTest::newRow("demo") << dbgen::Profile::Demo;
}

// Every month and entity of both exercises: the checks of verifyBooks, and
// the financial accounts the monthly trial balance reads carry real figures.
void TstGenerator::booksHold()
{
    QFETCH(dbgen::Profile, profile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    dbgen::Options o;
    o.profile = profile;
    o.productDir = dir.path();
    dbgen::generateProduct(o);
    for (int year : {2012, 2011}) {
        Connection c;
        c.open(dbgen::connectParams(dbgen::databasePath(dir.path(), year)));
        const QStringList failures = dbgen::verifyBooks(c, year);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
        // Every entity and month has budgetary expenditure, revenue and cash
        // movements in the financial accounts.
        for (const char *prefix : {"2111", "2211", "2421", "2511"})
            QCOMPARE(
                c.scalar(QStringLiteral("SELECT COUNT(DISTINCT EMPRESA * 100 + EXTRACT(MONTH FROM DATAE)) FROM CONDIA "
                                        "WHERE BALCO STARTING WITH ? AND DATAE > ?"),
                         {QLatin1String(prefix), QDate(year, 1, 1)})
                    .toInt(),
                36);
    }
    Connection current, previous;
    current.open(dbgen::connectParams(dbgen::databasePath(dir.path(), 2012)));
    previous.open(dbgen::connectParams(dbgen::databasePath(dir.path(), 2011)));
    const QStringList failures = dbgen::verifyCarriedRemainders(current, previous, 2012);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.mid(0, 10).join(QLatin1Char('\n'))));
}

void TstGenerator::brokenBooksAreReported_data()
{
    QTest::addColumn<QString>("patch");
    QTest::addColumn<QString>("reported");
    QTest::newRow("unbalanced entry") << "UPDATE CONDIA SET DEBIT = DEBIT + 1 WHERE ID = (SELECT MIN(ID) FROM CONDIA "
                                         "WHERE DEBIT > 0)"
                                      << "does not balance";
    QTest::newRow("commitment's counterpart posted as revenue")
        << "UPDATE CONDIA SET BALCO = '221101' WHERE ID = (SELECT MIN(ID) FROM CONDIA WHERE BALCO = '242101' AND "
           "CREDI > 0)"
        << "commitments of the month to pay";
    QTest::newRow("payment posted to the patrimonial bank only")
        << "UPDATE CONDIA SET BALCO = '311301' WHERE ID = (SELECT MIN(ID) FROM CONDIA WHERE BALCO = '251102' AND "
           "IE = 7 AND CREDI > 0)"
        << "financial trial balance";
    QTest::newRow("cheque out of the cash book")
        << "UPDATE ORDCAI SET DEBIT = DEBIT + 10 WHERE REG = (SELECT MIN(REG) FROM ORDCAI WHERE CHEQORD IS NOT NULL)"
        << "cash book 3113 = journal 251102";
    QTest::newRow("payment row without its payment")
        << "UPDATE RATEIO_PAGAMENTO SET VALOR = VALOR + 1 WHERE PK_ID = (SELECT MIN(PK_ID) FROM RATEIO_PAGAMENTO "
           "WHERE CHEQN <> 'DESCONTO')"
        << "payments = payment rows";
    QTest::newRow("payment row without cheque, paid by transfer, without its payment")
        << "UPDATE RATEIO_PAGAMENTO SET VALOR = VALOR + 1 WHERE PK_ID = (SELECT MIN(PK_ID) FROM RATEIO_PAGAMENTO "
           "WHERE CHEQN IS NULL)"
        << "payments = payment rows";
    QTest::newRow("collection without its cash")
        << "UPDATE RECEIT SET VAREC = VAREC + 5 WHERE ID = (SELECT MIN(ID) FROM RECEIT WHERE PKEMP IS NULL)"
        << "trial balance from the registers";
    QTest::newRow("account total left behind")
        << "UPDATE DESCON SET SALDO = SALDO + 1 WHERE CONTA = (SELECT MIN(CONTA) FROM DESCON)"
        << "balance = credits - debits";
    QTest::newRow("parcel beyond its commitment")
        << "UPDATE DESSUB SET VADEM = VADEM * 10 WHERE PKEMP = (SELECT MIN(PKEMP) FROM DESSUB WHERE VADEM > 0)"
        << "liquidated beyond their value";
}

void TstGenerator::brokenBooksAreReported()
{
    QFETCH(QString, patch);
    QFETCH(QString, reported);
    test::ProductFixture fx;
    Connection &c = fx.connection();
    QVERIFY(dbgen::verifyBooks(c, 2012).isEmpty());
    QVERIFY(c.execute(patch) > 0);
    const QStringList failures = dbgen::verifyBooks(c, 2012);
    QVERIFY2(failures.join(QLatin1Char('\n')).contains(reported), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TstGenerator::remaindersAreLastYearsUnpaid()
{
    test::ProductFixture fx;
    Connection previous;
    previous.open(fx.connectParams(2011));
    Connection &c = fx.connection();
    QVERIFY(dbgen::verifyCarriedRemainders(c, previous, 2012).isEmpty());
    // Every entity carries something, processed and not processed.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT COUNT(DISTINCT D.EMPRESA) FROM DESPES P JOIN DESDIS D ON D.FICHA = P.FICHA "
                                "WHERE P.DATAE < '2012-01-01'"))
            .toInt(),
        3);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(DISTINCT D.BALCO) FROM DESPES P JOIN DESDIS D ON D.FICHA = P.FICHA "
                                     "WHERE P.DATAE < '2012-01-01'"))
                 .toInt(),
             2);

    c.execute(QStringLiteral("UPDATE DESPES SET VADEM = VADEM + 1 WHERE PKEMP = (SELECT MIN(PKEMP) FROM DESPES "
                             "WHERE DATAE < '2012-01-01')"));
    QVERIFY(
        dbgen::verifyCarriedRemainders(c, previous, 2012).join(QLatin1Char('\n')).contains(QLatin1String("carried")));
    c.execute(QStringLiteral("UPDATE DESPES SET NEMPG = 999999 WHERE PKEMP = (SELECT MAX(PKEMP) FROM DESPES "
                             "WHERE DATAE < '2012-01-01')"));
    QVERIFY(dbgen::verifyCarriedRemainders(c, previous, 2012)
                .join(QLatin1Char('\n'))
                .contains(QLatin1String("carried but not left unpaid")));
}

void TstGenerator::faults_data()
{
    QTest::addColumn<dbgen::Fault>("fault");
    QTest::addColumn<QString>("check"); // counts the irregular rows: 0 before, > 0 after
    QTest::newRow("unit 99") << dbgen::Fault::UnitBeginning99
                             << "SELECT COUNT(*) FROM DESPES P JOIN DESDIS D ON D.FICHA = P.FICHA "
                                "JOIN TABUNIDADE T ON T.CODLO = D.CODLO WHERE T.PODER LIKE '9%'";
    QTest::newRow("export without court code")
        << dbgen::Fault::ExportWithoutCourtCode
        << "SELECT (SELECT COUNT(*) FROM DESDIS WHERE EXP_TCE = 'S' AND COD_TCE IS NULL) * "
           "(SELECT COUNT(*) FROM RECDIS WHERE EXP_TCE = 'S' AND COD_TCE IS NULL) FROM RDB$DATABASE";
    QTest::newRow("duplicate supplier")
        << dbgen::Fault::DuplicateSupplier
        << "SELECT COUNT(*) FROM (SELECT INSMF FROM DESFOR GROUP BY INSMF HAVING COUNT(*) > 1)";
    QTest::newRow("court code ending 00")
        << dbgen::Fault::CourtCodeEnding00 << "SELECT COUNT(*) FROM TABEMPRESA WHERE MOD(CODAUDESP, 100) = 0";
    QTest::newRow("supplier without document")
        << dbgen::Fault::SupplierWithoutDocument
        << "SELECT COUNT(*) FROM DESPES P JOIN DESFOR F ON F.CODIF = P.CODIF WHERE F.INSMF IS NULL";
    QTest::newRow("malformed document") << dbgen::Fault::MalformedSupplierDocument
                                        << "SELECT COUNT(*) FROM DESFOR WHERE CHAR_LENGTH(INSMF) NOT IN (14, 18)";
    QTest::newRow("null amounts")
        << dbgen::Fault::NullAmounts
        << "SELECT (SELECT COUNT(*) FROM RATEIO_PAGAMENTO WHERE DESCO IS NULL) * "
           "(SELECT COUNT(*) FROM DESDIS WHERE DOTAC IS NULL) * (SELECT COUNT(*) FROM RECDIS WHERE TOTOR IS NULL) "
           "FROM RDB$DATABASE";
    QTest::newRow("former unit missing")
        << dbgen::Fault::FormerUnitMissing
        << "SELECT COUNT(*) FROM CALCULA_APAGAR('01.01.2012') C JOIN DESPES P ON P.PKEMP = C.PKEMP "
           "WHERE NOT EXISTS (SELECT 1 FROM TABUNIDADE T WHERE T.CODLO = P.CODLO_ANT) AND P.CODLO_ANT <> ''";
    QTest::newRow("dangling annulment") << dbgen::Fault::DanglingAnnulment
                                        << "SELECT COUNT(*) FROM DESPES A WHERE A.PKEMPA IS NOT NULL AND "
                                           "NOT EXISTS (SELECT 1 FROM DESPES P WHERE P.PKEMP = A.PKEMPA)";
    QTest::newRow("empty funding court code")
        << dbgen::Fault::EmptyCourtFundingCode
        << "SELECT COUNT(*) FROM VINCODIGO WHERE COALESCE(VINCODIGO_TCE, '') = ''";
    QTest::newRow("authoriser without unit")
        << dbgen::Fault::AuthoriserWithoutUnit << "SELECT COUNT(*) FROM TCEVK_ORDENADOR WHERE UNIDADE = ''";
    QTest::newRow("agent without e-mail")
        << dbgen::Fault::AgentWithoutEmail
        << "SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE TIPO = '6' AND EMAIL IS NULL";
    QTest::newRow("locked") << dbgen::Fault::DatabaseLocked << "SELECT COUNT(*) FROM CADCLI WHERE BLOQBANCO = 'S'";
    QTest::newRow("foreign supplier")
        << dbgen::Fault::ForeignSupplier
        << "SELECT COUNT(*) FROM DESPES P JOIN DESFOR F ON F.CODIF = P.CODIF WHERE F.CODTIP NOT IN ('01', '02')";
    QTest::newRow("commitment's short history")
        << dbgen::Fault::CommitmentShortHistory
        << "SELECT COUNT(*) FROM DESPES WHERE DATAE >= '2012-01-01' AND VADEM > 0 AND CHAR_LENGTH(PRODU) < 50";
    QTest::newRow("short account code")
        << dbgen::Fault::ShortAccountCode
        << "SELECT COUNT(*) FROM DESCON WHERE CHAR_LENGTH(CONTA) < 5 AND BALCO NOT STARTING WITH '3111'";
    QTest::newRow("account outside the court's classes")
        << dbgen::Fault::AccountOutsideCourtClasses
        << "SELECT COUNT(*) FROM CONPLA_DRUX WHERE SUBSTRING(BALCO FROM 1 FOR 1) NOT IN ('1', '2', '3', '4')";
}

void TstGenerator::faults()
{
    QFETCH(dbgen::Fault, fault);
    QFETCH(QString, check);
    test::ProductFixture fx;
    Connection &c = fx.connection();
    QCOMPARE(c.scalar(check).toInt(), 0);
    fx.applyFault(fault);
    QVERIFY(c.scalar(check).toInt() > 0);
    QVERIFY(!dbgen::faultName(fault).isEmpty());
    // The patch touches only this fixture's copy.
    Connection pristine;
    pristine.open(dbgen::connectParams(dbgen::databasePath(test::cachedProductDir(), 2012)));
    QCOMPARE(pristine.scalar(check).toInt(), 0);
}

QTEST_GUILESS_MAIN(TstGenerator)
#include "tst_generator.moc"
