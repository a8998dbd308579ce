// The product's schema on the tiny profile: objects, keys given by the
// database, constraint names in the engine's messages, the maintenance lock.

#include "database.h"
#include "dbgen.h"
#include "productfixture.h"
#include "text.h"

#include <QtTest>

#include <memory>

using namespace divuv;
using namespace divuv::db;

namespace {

// The engine's message of a statement that must fail.
QString failureOf(Connection &c, const QString &sql, const QVariantList &params = {})
{
    // Runs the statement and returns the engine's message if it throws DbError; a statement that
    // goes through returns an empty string, which callers read as "did not fail".
    try {
        c.execute(sql, params);
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Qt Test calls init before each test function and each data row, and cleanup after, so every row
// runs against a newly constructed ProductFixture.
class TstSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<test::ProductFixture> m_fx;

private slots:
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    // Destroys the fixture after each row, so the next init starts from a new one.
    void cleanup() { m_fx.reset(); }

    void objectCounts();
    void viewsAndProceduresSelect_data();
    void viewsAndProceduresSelect();
    void accentedLiteralsMatch();
    void registerKeys_data();
    void registerKeys();
    void constraintNamesInMessages_data();
    void constraintNamesInMessages();
    void lockBlocksTheModulesWrites_data();
    void lockBlocksTheModulesWrites();
    void commitmentBelowItsAnnulments();
};

// User objects are counted from the engine's system tables. RDB$SYSTEM_FLAG may be NULL for user
// relations, hence the COALESCE. A relation with view BLR is a view; one without is a table.
void TstSchema::objectCounts()
{
    Connection &c = m_fx->connection();
    // Adding or dropping any table changes this count of 50.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                     "AND RDB$VIEW_BLR IS NULL"))
                 .toInt(),
             50);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                                     "AND RDB$VIEW_BLR IS NOT NULL"))
                 .toInt(),
             2);
    // Stored procedures with a zero or NULL system flag must number exactly six.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0")).toInt(),
        6);
    // Databases are created in WIN1252 and owned by the product's user.
    QCOMPARE(c.scalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")).toString(),
             QStringLiteral("WIN1252"));
    // System-table CHAR columns come back blank-padded, so TRIM is needed before comparing the
    // owner with dbgen::DatabaseUser, as with the character set above.
    QCOMPARE(
        c.scalar(QStringLiteral("SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'DESPES'"))
            .toString(),
        dbgen::DatabaseUser);
}

// Each row pairs a query with the columns its result must contain. Rows with joins list only a
// subset, such as the joined column and one from the procedure.
void TstSchema::viewsAndProceduresSelect_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("columns");
    // The argument forms the callers use: quoted 'dd.mm.yyyy' and 'mm/dd/yyyy'
    // texts, and bound dates.
    QTest::newRow("VIEWLIQ") << "SELECT * FROM VIEWLIQ"
                             << QStringList{"PKEMP", "NUMSUB", "NUMSUBA", "DATAE", "PRODU", "VADEM"};
    QTest::newRow("VIEWVAPAG") << "SELECT * FROM VIEWVAPAG"
                               << QStringList{"FICHA", "DTPAG", "VAPAG", "PKEMP", "NUMSUB"};
    // Date given as a 'dd.mm.yyyy' text.
    QTest::newRow("CALCULA_APAGAR") << "SELECT * FROM CALCULA_APAGAR('01.01.2012')"
                                    << QStringList{"FICHA", "PKEMP", "CODIF", "VADEM", "PROCESSADO", "NPROCESSADO"};
    QTest::newRow("CALCULA_APAGAR joined")
        << "SELECT C.*, P.CODLO_ANT FROM CALCULA_APAGAR('01.01.2012') C INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
           "INNER JOIN DESPES P ON P.PKEMP = C.PKEMP WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0"
        << QStringList{"VADEM", "CODLO_ANT"};
    // Date given as an 'mm/dd/yyyy' text. This is the same day as the bound QDate in the next row.
    QTest::newRow("CALCULA_SITUACAO") << "SELECT * FROM CALCULA_SITUACAO('12/31/2012')"
                                      << QStringList{"PKEMP", "NEMPG", "NUMSUB", "FICHA", "CODIF", "TPEM",
                                                     "DATAE", "LANC",  "VADEM",  "VALIQ", "VAPAG", "ELEMENTO"};
    // The only row with a colon. The test swaps ':data' for a positional '?' and binds 31 Dec
    // 2012.
    QTest::newRow("CALCULA_SITUACAO param") << "SELECT * FROM CALCULA_SITUACAO(:data)" << QStringList{"LANC"};
    QTest::newRow("RECEITA_NIVEL") << "SELECT * FROM RECEITA_NIVEL('01.03.2012','31.03.2012')"
                                   << QStringList{"FICHA",        "N1",  "NOME1", "N2",
                                                  "NOME2",        "N3",  "NOME3", "N4",
                                                  "NOME4",        "N5",  "NOME5", "N6",
                                                  "NOME6",        "N7",  "NOME7", "ORCADA_INICIAL",
                                                  "ORCADA_ATUAL", "MES", "ATUAL"};
    // Only rows with a non-empty sixth level are grouped, checking that N6 exists and that the
    // join to RECDIS yields rows.
    QTest::newRow("RECEITA_NIVEL level 6")
        << "SELECT SUBSTRING(COALESCE(A.N6,'') FROM 1 FOR 10) AS N6, SUM(A.MES) FROM RECEITA_NIVEL('01.03.2012','31.03.2012') A "
           "INNER JOIN RECDIS R ON R.FICHA = A.FICHA WHERE (A.N6 <> '') GROUP BY 1"
        << QStringList{"N6"};
    QTest::newRow("CONCILIA") << "SELECT * FROM CONCILIA('31.03.2012')"
                              << QStringList{"CONTA", "GRUPO", "NOME", "DTLAN", "CHEQN", "CREDI", "DEBIT", "SALDO"};
    // The first two arguments are '%' wildcards. AGENCIA comes from the join to DESCON, not from
    // the procedure.
    QTest::newRow("EXTRATO") << "SELECT A.*, C.AGENCIA FROM EXTRATO('%','%','03/01/2012','03/31/2012','A','C','D') A "
                                "INNER JOIN DESCON C ON C.CONTA = A.CONTA"
                             << QStringList{"NLANC", "CONTA", "CHEQN",  "DATA",    "HISTO",  "DEBIT",     "CREDIT",
                                            "SALDO", "ORDPG", "ORDCRE", "NTRANSF", "BANCO",  "BANCONOME", "BALCO",
                                            "RECUR", "TIPO",  "TITCO",  "SALDOA",  "AGENCIA"};
    // Same procedure with an empty last argument. Only SALDO is required.
    QTest::newRow("EXTRATO by value") << "SELECT * FROM EXTRATO('01002','001','01/01/2012','12/31/2012','A','V','')"
                                      << QStringList{"SALDO"};
    QTest::newRow("VIEWVAPAG_ORDPG") << "SELECT * FROM VIEWVAPAG_ORDPG('01/01/2012','12/31/2012')"
                                     << QStringList{"PKEMP", "NEMPG", "FICHA", "CODIF",
                                                    "ORDPG", "DTPAG", "VAPAG", "NUMSUB"};
}

// Prepares and runs the row's query, checks that every listed column is present, then steps
// through the whole result and requires at least one row.
void TstSchema::viewsAndProceduresSelect()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, columns);
    Connection &c = m_fx->connection();
    Query q(c);
    // Any colon marks a bound query. None of the quoted date texts contain one, so only the
    // ':data' row takes this path.
    const bool bound = sql.contains(QLatin1Char(':'));
    // Query takes positional parameters as a list at exec, so the named placeholder becomes '?'.
    q.prepare(bound ? QString(sql).replace(QStringLiteral(":data"), QStringLiteral("?")) : sql);
    q.exec(bound ? QVariantList{QDate(2012, 12, 31)} : QVariantList{});
    for (const QString &col : columns)
        QVERIFY2(q.columnIndex(col) >= 0, qPrintable(col));
    int rows = 0;
    while (q.next())
        ++rows;
    QVERIFY2(rows > 0, "the tiny profile gives every view and procedure some rows");
}

// Checks that accented text survives the WIN1252 database unchanged, both in stored data and in
// literals sent by the caller.
void TstSchema::accentedLiteralsMatch()
{
    Connection &c = m_fx->connection();
    // The procedure's 'ANULAÇÃO' equals the caller's literal, byte for byte.
    const qint64 annulments = c.scalar(QStringLiteral("SELECT COUNT(*) FROM DESPES WHERE VADEM < 0")).toLongLong();
    // Without at least one annulment, the comparison below would pass as 0 equals 0.
    QVERIFY(annulments > 0);
    // Each negative-value commitment must appear once under the label 'ANULAÇÃO'. A mangled
    // literal would match none and give 0.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CALCULA_SITUACAO('12/31/2012') WHERE LANC = 'ANULAÇÃO'"))
                 .toLongLong(),
             annulments);
    QCOMPARE(c.scalar(QStringLiteral("SELECT CLNT1 FROM CADCLI")).toString(),
             QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOSÉ DA CONCEIÇÃO"));
    // A LIKE prefix that starts with an accented letter must find exactly one entity.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM TABEMPRESA WHERE NOME LIKE 'CÂMARA%'")).toInt(), 1);
}

// Each row names a register table, plus the other columns and literal values to insert. These are
// spliced into the SQL text; only CODIGO is bound.
void TstSchema::registerKeys_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("values");
    QTest::newRow("agents") << "TCEVK_AGENTEPOLITICO"
                            << "NOME, TIPO"
                            << "'JOÃO DA CONCEIÇÃO', '1'";
    QTest::newRow("managers") << "TCEVK_GESTOR"
                              << "CODIGO_AG, UNIDADE"
                              << "1, '0200101'";
    QTest::newRow("authorisers") << "TCEVK_ORDENADOR"
                                 << "CODIGO_AG, UNIDADE"
                                 << "1, ''";
    QTest::newRow("responsibles") << "TCEVK_RESPOSANVEL"
                                  << "NOME, ATIVO"
                                  << "'MARIA ASSUNÇÃO', 'S'";
}

// Inserts three rows after reading the current maximum CODIGO, which must be positive. Example
// with a maximum of 7: posting 0 gives 8, NULL gives 9, and 57 stays 57.
void TstSchema::registerKeys()
{
    QFETCH(QString, table);
    QFETCH(QString, columns);
    QFETCH(QString, values);
    Connection &c = m_fx->connection();
    const qint64 max = c.scalar(QStringLiteral("SELECT MAX(CODIGO) FROM %1").arg(table)).toLongLong();
    QVERIFY(max > 0);

    // The values come only from the data rows. RETURNING yields the key the row actually received.
    auto insert = [&](const QVariant &codigo) {
        Query q(c);
        q.prepare(
            QStringLiteral("INSERT INTO %1 (CODIGO, %2) VALUES (?, %3) RETURNING CODIGO").arg(table, columns, values));
        q.exec({codigo});
        // QVERIFY returns from the enclosing function, and the outer lambda returns a value.
        // Wrapping the check in a void lambda lets it compile. On failure the check is recorded,
        // but insert still reads column 0.
        [&] { QVERIFY(q.hasReturning()); }();
        return q.integer(0);
    };
    // Posted with 0 or NULL, the row gets the next key; an explicit key stays.
    const qint64 first = insert(0);
    QCOMPARE(first, max + 1);
    QCOMPARE(insert(QVariant()), max + 2);
    // The explicit key is inserted last. The two expected generated keys therefore do not depend
    // on whether the next key comes from the table's maximum or from a counter.
    QCOMPARE(insert(max + 50), max + 50);
    // The first generated key must exist exactly once, so generation produced no duplicate.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODIGO = ?").arg(table), {first}).toInt(), 1);
}

// Each statement breaks exactly one named constraint, and the engine's message must carry that
// name.
void TstSchema::constraintNamesInMessages_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("constraint");
    QTest::newRow("duplicate entity") << "INSERT INTO TABEMPRESA (EMPRESA, NOME) VALUES (1, 'OUTRA')"
                                      << "PK_TABEMPRESA";
    // The two selected rows differ only in VINCULO. The conflict therefore arises within the one
    // statement, whatever the table already holds.
    QTest::newRow("duplicate entry key") << "INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ, CHAVE, VINCULO) "
                                            "SELECT 1, '03', 1, '01030001', '03010001' FROM RDB$DATABASE UNION ALL "
                                            "SELECT 1, '03', 1, '01030001', '03010002' FROM RDB$DATABASE"
                                         << "PK_TCE_LANC_CONTABIL";
    // Relies on a manager with key 1 already existing.
    QTest::newRow("duplicate manager") << "INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG) VALUES (1, 1)"
                                       << "PK_TCEVK_GESTOR";
    QTest::newRow("allocation of no entity") << "INSERT INTO DESDIS (FICHA, EMPRESA) VALUES (99999, 77)"
                                             << "FK_DESDIS_1";
    // Key 0 is replaced by the next key (see registerKeys), so the refusal comes from the missing
    // agent, not from the primary key.
    QTest::newRow("manager of no agent") << "INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG) VALUES (0, 999999)"
                                         << "FK_TCEVK_GESTOR_1";
    // Picks the smallest agent used by a manager but by no authoriser, so only the manager's
    // foreign key can refuse the delete.
    QTest::newRow("deleting a manager's agent")
        << "DELETE FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = (SELECT MIN(G.CODIGO_AG) FROM TCEVK_GESTOR G "
           "WHERE NOT EXISTS (SELECT 1 FROM TCEVK_ORDENADOR O WHERE O.CODIGO_AG = G.CODIGO_AG))"
        << "FK_TCEVK_GESTOR_1";
    // The smallest commitment that has parcels in DESSUB.
    QTest::newRow("deleting a commitment with parcels")
        << "DELETE FROM DESPES WHERE PKEMP = (SELECT MIN(PKEMP) FROM DESSUB)"
        << "FK_DESSUB_1";
}

void TstSchema::constraintNamesInMessages()
{
    QFETCH(QString, sql);
    QFETCH(QString, constraint);
    const QString msg = failureOf(m_fx->connection(), sql);
    // An empty message means the statement went through.
    QVERIFY2(!msg.isEmpty(), "the statement must fail");
    // The name in double quotes, as the error translation cuts it out.
    QVERIFY2(msg.contains(QLatin1Char('"') + constraint + QLatin1Char('"')), qPrintable(msg));
    // A foreign-key message must not look like a primary-key one, and back.
    if (constraint.startsWith(QLatin1String("FK_")))
        QVERIFY2(!upperAscii(msg).contains(QLatin1String("PK_")), qPrintable(msg));
    else
        QVERIFY2(!upperAscii(msg).contains(QLatin1String("FK_")), qPrintable(msg));
}

// One write per table guarded by the maintenance lock.
void TstSchema::lockBlocksTheModulesWrites_data()
{
    QTest::addColumn<QString>("sql");
    QTest::newRow("agent insert") << "INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, NOME) VALUES (0, 'ANA')";
    QTest::newRow("manager update") << "UPDATE TCEVK_GESTOR SET DTFIM = CURRENT_DATE";
    QTest::newRow("authoriser delete") << "DELETE FROM TCEVK_ORDENADOR";
    QTest::newRow("responsible insert") << "INSERT INTO TCEVK_RESPOSANVEL (CODIGO, NOME) VALUES (0, 'ANA')";
    QTest::newRow("entry key insert") << "INSERT INTO TCE_LANC_CONTABIL (EMPRESA, MES, SEQ) VALUES (1, '01', 1)";
    QTest::newRow("allocation court code") << "UPDATE DESDIS SET COD_TCE = '1' WHERE FICHA = 1";
    QTest::newRow("revenue flags") << "UPDATE RECDIS SET INSS = 'S'";
    QTest::newRow("funding court code") << "UPDATE VINCODIGO SET VINCODIGO_TCE = '01'";
    QTest::newRow("entity court code") << "UPDATE TABEMPRESA SET CODAUDESP = 1 WHERE EMPRESA = 1";
    QTest::newRow("account class") << "UPDATE DESCON SET CLASSVK = 1 WHERE CLASSVK IS NULL";
    QTest::newRow("unit date") << "UPDATE TABUNIDADE SET DT_INSERIR = '01.01.2012'";
}

// The unlocked run proves each statement is valid on its own, so a later refusal can only come
// from the lock.
void TstSchema::lockBlocksTheModulesWrites()
{
    QFETCH(QString, sql);
    Connection &c = m_fx->connection();
    // Unlocked, the write goes through (and is undone).
    c.startTransaction();
    c.execute(sql);
    c.rollback();

    // The DatabaseLocked fault is applied only after the rollback, so only the second attempt
    // meets the lock.
    m_fx->applyFault(dbgen::Fault::DatabaseLocked);
    const QString msg = failureOf(c, sql);
    QVERIFY2(msg.contains(QStringLiteral("Operação não permitida, banco de dados bloqueado!")), qPrintable(msg));
    // upperAscii changes ASCII letters only. "Operação" therefore becomes "OPERAçãO", with the
    // accented letters left lowercase.
    QVERIFY2(upperAscii(msg).contains(QStringLiteral("OPERAçãO NãO PERMITIDA, BANCO DE DADOS BLOQUEADO!")),
             qPrintable(msg));
    // The lock check reads who locked it.
    Query q(c, QStringLiteral("SELECT BLOQBANCO, BLOQNOME, BLOQMSG FROM CADCLI"));
    // The lock row must show flag 'S', ADMINISTRADOR as the locker, and a non-empty message.
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.string(0), QStringLiteral("S"));
    QCOMPARE(q.string(1), QStringLiteral("ADMINISTRADOR"));
    QVERIFY(!q.string(2).isEmpty());
}

// Takes the commitment that an annulment points to through PKEMPA. Lowering that commitment's
// value to 0.01 must be refused with VALOR_MENOR_ANULADO, while raising it by 1 must update
// exactly one row.
void TstSchema::commitmentBelowItsAnnulments()
{
    Connection &c = m_fx->connection();
    const QVariant pk =
        c.scalar(QStringLiteral("SELECT FIRST 1 PKEMPA FROM DESPES WHERE VADEM < 0 AND PKEMPA IS NOT NULL "
                                "ORDER BY PKEMP"));
    // The tiny profile must contain at least one annulment linked to its commitment.
    QVERIFY(pk.isValid() && !pk.isNull());
    const QString msg = failureOf(c, QStringLiteral("UPDATE DESPES SET VADEM = 0.01 WHERE PKEMP = ?"), {pk});
    // upperAscii makes the check independent of the case in which the engine reports the exception
    // name.
    QVERIFY2(upperAscii(msg).contains(QLatin1String("VALOR_MENOR_ANULADO")), qPrintable(msg));
    // Raising the value is allowed.
    QCOMPARE(c.execute(QStringLiteral("UPDATE DESPES SET VADEM = VADEM + 1 WHERE PKEMP = ?"), {pk}), qint64(1));
}

// Builds main with a non-GUI application object and runs every private slot in declaration order.
QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
