// The WHERE fragments built from a search text or ticked items: their SQL and
// bound values, and what they find in a register of the product's schema.

#include "database.h"
#include "dbgen.h"
#include "sqlfilters.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace divuv;

class TestSqlFilters : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<db::Connection> m_db;

    // The banks' register (NOME VARCHAR(50), SIGLA as the ticked item):
    // names with apostrophes, accents, "%", "_" and a backslash, and a null.
    void createNamesDb(db::Connection &c)
    {
        const QString file = m_dir.filePath(QStringLiteral("sqlfilters.fdb"));
        dbgen::createDatabase(file);
        c.open(dbgen::connectParams(file));
        const QList<std::tuple<QString, QString, QVariant>> rows = {
            {QStringLiteral("001"), QStringLiteral("SANT'ANA DO SUL"), QStringLiteral("FM")},
            {QStringLiteral("002"), QStringLiteral("SANTA RITA"), QStringLiteral("FO")},
            {QStringLiteral("003"), QStringLiteral("d'ávila"), QVariant()},
            {QStringLiteral("004"), QStringLiteral("CONCEIÇÃO"), QStringLiteral("EI")},
            {QStringLiteral("005"), QStringLiteral("O'BRIEN"), QStringLiteral("O'")},
            {QStringLiteral("006"), QStringLiteral("50% DO BANCO"), QStringLiteral("PC")},
            {QStringLiteral("007"), QStringLiteral("FUNDO A_B"), QStringLiteral("US")},
            {QStringLiteral("008"), QStringLiteral("C\\D"), QStringLiteral("BS")},
        };
        for (const auto &[banco, nome, sigla] : rows)
            c.execute(QStringLiteral("INSERT INTO BANCOS (BANCO, NOME, SIGLA) VALUES (?, ?, ?)"), {banco, nome, sigla});
    }

    QList<int> idsWhere(db::Connection &c, const BoundSql &f)
    {
        db::Query q(c, QStringLiteral("SELECT BANCO FROM BANCOS WHERE") + f.sql + QStringLiteral(" ORDER BY BANCO"));
        q.exec(f.values);
        QList<int> ids;
        while (q.next())
            ids.append(q.string(0).toInt());
        return ids;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void cleanupTestCase() { m_db.reset(); }

    void filtroLike_data();
    void filtroLike();
    void filtroCheckList_data();
    void filtroCheckList();
    void filtersAgainstDatabase_data();
    void filtersAgainstDatabase();
};

void TestSqlFilters::filtroLike_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    const auto one = [](int length) {
        return QStringLiteral(" (Upper(DESCON.CONTA) LIKE CAST(? AS VARCHAR(%1)) ESCAPE '\\')").arg(length);
    };
    const auto two = [&](int a, int b) { return one(a) + QStringLiteral(" AND ") + one(b); };
    QTest::newRow("two parts") << "DESCON.CONTA"
                               << "12;ab" << two(3, 4) << QStringList{"12%", "%AB%"};
    QTest::newRow("apostrophe stays a value") << "DESCON.CONTA"
                                              << "sant'ana" << one(9) << QStringList{"SANT'ANA%"};
    QTest::newRow("trailing ;") << "DESCON.CONTA"
                                << "x;" << two(2, 2) << QStringList{"X%", "%%"};
    QTest::newRow("last part not trimmed") << "DESCON.CONTA"
                                           << " a ; b " << two(2, 5) << QStringList{"A%", "% B %"};
    QTest::newRow("accents keep their case") << "DESCON.CONTA"
                                             << "ação" << one(5) << QStringList{"AçãO%"};
    QTest::newRow("empty") << "DESCON.CONTA"
                           << "" << one(1) << QStringList{"%"};
    QTest::newRow("SQL in the text") << "DESCON.CONTA"
                                     << "x') OR (1=1" << one(12) << QStringList{"X') OR (1=1%"};
    QTest::newRow("percent, underscore and backslash taken literally")
        << "DESCON.CONTA"
        << "5%_a\\" << one(9) << QStringList{"5\\%\\_A\\\\%"};
    QTest::newRow("a part repeated gives one condition") << "DESCON.CONTA"
                                                         << "a;b; b ;b" << two(2, 3) << QStringList{"A%", "%B%"};
    QTest::newRow("twenty thousand ; give two conditions")
        << "DESCON.CONTA" << QString(20000, u';') << two(1, 2) << QStringList{"%", "%%"};
    QTest::newRow("a long text is cut to the longest pattern")
        << "DESCON.CONTA" << QString(5000, u'x') << one(kLikePatternMax)
        << QStringList{QString(kLikePatternMax - 1, u'X') + u'%'};
    QTest::newRow("the cut keeps an escape with its character")
        << "DESCON.CONTA" << QString(kLikePatternMax - 2, u'x') + u'%' << one(kLikePatternMax - 1)
        << QStringList{QString(kLikePatternMax - 2, u'X') + u'%'};
}

void TestSqlFilters::filtroLike()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    const BoundSql f = FiltroLike(field, text);
    QCOMPARE(f.sql, sql);
    QStringList got;
    for (const QVariant &v : f.values)
        got.append(v.toString());
    QCOMPARE(got, values);
}

void TestSqlFilters::filtroCheckList_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("nothing ticked") << QStringList() << QString() << QStringList();
    QTest::newRow("empty item") << QStringList{""} << QStringLiteral("(  DESCON.TIPO IS NULL)") << QStringList();
    QTest::newRow("two items") << QStringList{"FM", "EF"} << QStringLiteral("(  DESCON.TIPO = ? or   DESCON.TIPO = ?)")
                               << QStringList{"FM", "EF"};
    QTest::newRow("apostrophe and null") << QStringList{"O'", ""}
                                         << QStringLiteral("(  DESCON.TIPO = ? or   DESCON.TIPO IS NULL)")
                                         << QStringList{"O'"};
    // More than fifteen ticked items are all combined.
    QStringList many;
    QString manySql;
    for (int i = 0; i < 17; ++i) {
        many.append(QString::number(i));
        manySql += (i ? QStringLiteral(" or ") : QString()) + QStringLiteral("  DESCON.TIPO = ?");
    }
    QTest::newRow("seventeen") << many << u'(' + manySql + u')' << many;
}

void TestSqlFilters::filtroCheckList()
{
    QFETCH(QStringList, ticked);
    QFETCH(QString, sql);
    QFETCH(QStringList, values);
    const BoundSql f = FiltroCheckList(ticked, QStringLiteral("DESCON.TIPO"));
    QCOMPARE(f.sql, sql);
    QCOMPARE(f.isEmpty(), ticked.isEmpty());
    QStringList got;
    for (const QVariant &v : f.values)
        got.append(v.toString());
    QCOMPARE(got, values);
}

void TestSqlFilters::filtersAgainstDatabase_data()
{
    QTest::addColumn<int>("kind"); // 0 FiltroLike over NOME, 1 FiltroCheckList over SIGLA
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("SANT'ANA found") << 0 << QStringLiteral("SANT'ANA") << QList<int>{1};
    QTest::newRow("lower case typed") << 0 << QStringLiteral("sant'a") << QList<int>{1};
    QTest::newRow("two parts") << 0 << QStringLiteral("SANT;SUL") << QList<int>{1};
    QTest::newRow("starts with") << 0 << QStringLiteral("SANTA") << QList<int>{2};
    QTest::newRow("injection finds nothing") << 0 << QStringLiteral("X') OR (1=1") << QList<int>{};
    QTest::newRow("quote alone") << 0 << QStringLiteral("'") << QList<int>{};
    QTest::newRow("longer than the column") << 0 << QString(60, u'S') << QList<int>{};
    QTest::newRow("column-wide second part") << 0 << QStringLiteral("S;") + QString(50, u'A') << QList<int>{};
    QTest::newRow("absurdly long") << 0 << QString(5000, u'S') << QList<int>{};
    QTest::newRow("apostrophe inside") << 0 << QStringLiteral("O'B") << QList<int>{5};
    // Typed wildcards are searched for as characters.
    QTest::newRow("underscore finds no name") << 0 << QStringLiteral("_") << QList<int>{};
    QTest::newRow("percent finds no name") << 0 << QStringLiteral("%") << QList<int>{};
    QTest::newRow("percent inside a name") << 0 << QStringLiteral("50%") << QList<int>{6};
    QTest::newRow("underscore inside a name") << 0 << QStringLiteral(";A_B") << QList<int>{7};
    QTest::newRow("backslash inside a name") << 0 << QStringLiteral(";C\\D") << QList<int>{8};
    QTest::newRow("twenty thousand ; find every name")
        << 0 << QString(20000, u';') << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("check list with null") << 1 << QStringLiteral("FM||O'") << QList<int>{1, 3, 5};
    QTest::newRow("check list quote injection") << 1 << QStringLiteral("x' or '1'='1") << QList<int>{};
}

void TestSqlFilters::filtersAgainstDatabase()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);
    if (!m_db) {
        m_db = std::make_unique<db::Connection>();
        createNamesDb(*m_db);
    }
    const BoundSql f = kind == 0 ? FiltroLike(QStringLiteral("NOME"), text)
                                 : FiltroCheckList(text.split(QStringLiteral("|")), QStringLiteral("SIGLA"));
    QCOMPARE(idsWhere(*m_db, f), ids);
}

QTEST_GUILESS_MAIN(TestSqlFilters)
#include "tst_sqlfilters.moc"
