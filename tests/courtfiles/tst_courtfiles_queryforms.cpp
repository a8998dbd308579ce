// The monthly files whose queries the writers shorten against their plain
// forms, on the demo product, for every month, for entity 1 and for every
// entity: files 2, 39 and 40 (a month that cannot have a row is not queried
// at all) write the same records in the same order as their plain unions,
// with units and terms added where the product has none (a unit inserted in
// the middle of the year, a term that ends in a month of this year after
// starting in another); files 14 and 15 (a commitment's history looked up
// without walking the key index) return the same rows in the same order as
// with the history ordered on the key; the stop before file 8 (asked of the
// revenues' registers before the year's revenue is counted) stops exactly
// where the plain count finds a revenue without court code.

#include "budgetfiles.h"
#include "commitmentfiles.h"
#include "courtfileregistry.h"
#include "filequery.h"
#include "registerfiles.h"

#include "courtfilefixture.h"

#include <QtTest>

using namespace divuv;
using test::CourtFileFixture;

namespace {

// File 2 as one union of the units of the allocations, of the commitments'
// former units and of the payables' former units.
void plainUnidadeOrcamentaria(CourtFile &file)
{
    const QString nameAndCode =
        QStringLiteral("   CAST(SUBSTRING(COALESCE(T.NOME,'') FROM 1 FOR 60) AS VARCHAR(60)) AS \"NOME\", "
                       "   CAST(COALESCE(E.CODAUDESP,'0') AS INTEGER) AS \"CODAUDESP\" ");
    const BoundSql dt = file.period(QStringLiteral("T.DT_INSERIR"), Period::ReferenceDate);
    BoundSql sql;
    sql += QStringLiteral("SELECT DISTINCT    T.CODLO AS \"UNIDADE\", ") + nameAndCode +
        QStringLiteral(" FROM TABUNIDADE T "
                       "   INNER JOIN DESDIS D       ON D.CODLO   = T.CODLO "
                       "   INNER JOIN TABEMPRESA E   ON E.EMPRESA = D.EMPRESA "
                       "WHERE "
                       "    (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";
    sql += QStringLiteral("UNION SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\", ") + nameAndCode +
        QStringLiteral(" FROM DESPES P "
                       "   INNER JOIN TABUNIDADE T   ON T.CODLO = P.CODLO_ANT "
                       "   LEFT JOIN DESDIS D        ON D.FICHA   = P.FICHA "
                       "   LEFT JOIN TABEMPRESA E    ON E.EMPRESA = D.EMPRESA "
                       "WHERE "
                       "    (NOT E.EMPRESA IS NULL) "
                       "AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";
    sql += QStringLiteral("UNION SELECT DISTINCT    P.CODLO_ANT AS \"UNIDADE\", ") + nameAndCode;
    sql.add(QStringLiteral(" FROM CALCULA_APAGAR(?) C "), {file.dtIni()});
    sql += QStringLiteral("   INNER JOIN DESDIS D       ON D.FICHA = C.FICHA "
                          "   INNER JOIN DESPES P       ON P.PKEMP = C.PKEMP "
                          "   LEFT  JOIN TABUNIDADE T   ON T.CODLO = P.CODLO_ANT "
                          "   LEFT  JOIN TABEMPRESA E   ON E.EMPRESA = D.EMPRESA "
                          "WHERE "
                          "    (D.BALCO LIKE '3211%') "
                          "AND (C.VADEM > 0) "
                          "AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ");
    sql += file.EF(QStringLiteral("D"));
    sql += dt;
    sql += " ";
    writeRows(file, sql, unidadeOrcamentariaLayout());
}

// Files 39 and 40 as one union of the terms of the units of the allocations,
// of the commitments and of the payables.
void plainTermos(CourtFile &file, const QString &table, const QString &t, const QString &select,
                 const QString &unidadeAnterior, const RecordLayout &layout)
{
    const QVariant mes = file.mes();
    const auto selectList = [&](BoundSql &sql) { sql.add(select.arg(t), {mes, mes}); };
    const auto termo = [&](BoundSql &sql, const QString &unidade) {
        sql += QStringLiteral(" INNER JOIN %1 %2 ON %2.UNIDADE = %3 "
                              " INNER JOIN TCEVK_AGENTEPOLITICO A ON %2.CODIGO_AG = A.CODIGO ")
                   .arg(table, t, unidade);
    };
    const auto doMes = [&](BoundSql &sql) {
        sql.add(
            QStringLiteral(" AND ((EXTRACT(MONTH FROM %1.DTINI) = ?) OR (EXTRACT(MONTH FROM %1.DTFIM) = ?)) ").arg(t),
            {mes, mes});
        sql += file.EF(QStringLiteral("D"));
    };
    BoundSql sql;
    selectList(sql);
    sql += " FROM TABUNIDADE T "
           " INNER JOIN DESDIS D ON D.CODLO = T.CODLO "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, QStringLiteral("T.CODLO"));
    sql += " WHERE (D.EXTRA = 'N') AND ((NOT T.CODLO IS NULL) AND (T.CODLO <> '')) ";
    doMes(sql);
    sql += " UNION ";
    selectList(sql);
    sql += " FROM DESPES P "
           " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
           " INNER JOIN DESDIS D ON D.FICHA = P.FICHA "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, unidadeAnterior);
    sql += " WHERE (NOT E.EMPRESA IS NULL) AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ";
    doMes(sql);
    sql += " UNION ";
    selectList(sql);
    sql.add(QStringLiteral(" FROM CALCULA_APAGAR(?) C "), {file.dtIni()});
    sql += " INNER JOIN DESDIS D ON D.FICHA = C.FICHA "
           " INNER JOIN DESPES P ON P.PKEMP = C.PKEMP "
           " INNER JOIN TABUNIDADE T ON T.CODLO = P.CODLO_ANT "
           " INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA ";
    termo(sql, unidadeAnterior);
    sql += " WHERE (D.BALCO LIKE '3211%') AND (C.VADEM > 0) "
           " AND ((NOT P.CODLO_ANT IS NULL) AND (P.CODLO_ANT <> '')) ";
    doMes(sql);
    sql += " ORDER BY 1, 2, 3, 4";
    writeRows(file, sql, layout);
}

const QString kTipo = QStringLiteral("CASE WHEN EXTRACT(MONTH FROM %1.DTINI) = ? THEN '1' "
                                     "WHEN EXTRACT(MONTH FROM %1.DTFIM) = ? THEN '2' END AS \"TIPO\"");

void plainOrdenador(CourtFile &file)
{
    plainTermos(file, QStringLiteral("TCEVK_ORDENADOR"), QStringLiteral("O"),
                QStringLiteral("SELECT %1.UNIDADE, A.CPF, %1.DTINI AS \"DATA\", ") + kTipo, QStringLiteral("T.CODLO"),
                ordenadorLayout());
}

void plainGestor(CourtFile &file)
{
    plainTermos(file, QStringLiteral("TCEVK_GESTOR"), QStringLiteral("G"),
                QStringLiteral("SELECT A.CPF, %1.DTINI AS \"DATA\", %1.UNIDADE, ") + kTipo,
                QStringLiteral("P.CODLO_ANT"), gestorLayout());
}

// The stop before file 8 as a plain count of the revenues without court code.
bool plainStopBeforeReceitaOrcamentaria(const RunState &run)
{
    BoundSql q;
    q.add(QStringLiteral("SELECT COUNT(*) AS TOT FROM RECEITA_NIVEL(?,?) A  "), {run.dtIni, run.dtFim});
    q += " INNER JOIN RECDIS R ON R.FICHA = A.FICHA  ";
    q += " WHERE  (A.N6 <> '') ";
    q += run.entityFilter.on(QStringLiteral("R"));
    q += " AND (R.EXP_TCE = 'S')  AND (R.COD_TCE IS NULL)";
    return run.connection().scalar(q.sql, q.values).toLongLong() > 0;
}

// Every row of a query, each as its columns' texts joined.
QStringList rowsOf(db::Connection &connection, const BoundSql &sql)
{
    QStringList rows;
    FileQuery q(connection, sql);
    while (q.next()) {
        QStringList columns;
        for (int c = 0; c < q.query().columnCount(); ++c)
            columns << recordValueText(q.query().value(c));
        rows << columns.join(QLatin1Char('|'));
    }
    return rows;
}

// A unit of entity 1 inserted on `inserted`.
QString newUnit(const char *codlo, const char *inserted)
{
    return QStringLiteral("INSERT INTO TABUNIDADE (CODLO, NOME, PODER, ORGAO, UNIDADE, DT_INSERIR) "
                          "VALUES ('%1', 'UNIDADE NOVA %1', '02', '999', '01', '%2')")
        .arg(QLatin1String(codlo), QLatin1String(inserted));
}

} // namespace

class TstCourtFilesQueryForms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx = std::make_unique<CourtFileFixture>(CourtFileFixture::Data::Demo); }
    void cleanupTestCase() { m_fx.reset(); }
    void init() { m_fx->reset(); }

    void sameRecordsEveryMonth_data();
    void sameRecordsEveryMonth();
    void historyLookUpSameRows_data();
    void historyLookUpSameRows();
    void stopBeforeReceitaOrcamentaria_data();
    void stopBeforeReceitaOrcamentaria();

private:
    std::unique_ptr<CourtFileFixture> m_fx;
};

void TstCourtFilesQueryForms::sameRecordsEveryMonth_data()
{
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<bool>("everyEntity");
    // "file:month" pairs whose file must have records (the case reaches it).
    QTest::addColumn<QStringList>("written");

    const QStringList unitInJune{
        newUnit("0299901", "2012-06-15"),
        QStringLiteral("UPDATE DESDIS SET CODLO = '0299901' "
                       "WHERE FICHA = (SELECT MIN(FICHA) FROM DESDIS WHERE EXTRA = 'N' AND EMPRESA = 1)")};
    const QStringList formerUnitInSeptember{
        newUnit("0299902", "2012-09-03"),
        QStringLiteral("UPDATE DESPES SET CODLO_ANT = '0299902' WHERE PKEMP = "
                       "(SELECT MIN(C.PKEMP) FROM CALCULA_APAGAR('2012-09-01') C "
                       " INNER JOIN DESDIS D ON D.FICHA = C.FICHA WHERE D.BALCO LIKE '3211%' AND C.VADEM > 0)")};
    const QStringList termsEndingInNovember{
        QStringLiteral("INSERT INTO TCEVK_ORDENADOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) "
                       "SELECT 901, MIN(CODIGO), '0200301', '2011-05-02', '2012-11-30' FROM TCEVK_AGENTEPOLITICO"),
        QStringLiteral("INSERT INTO TCEVK_GESTOR (CODIGO, CODIGO_AG, UNIDADE, DTINI, DTFIM) "
                       "SELECT 901, MIN(CODIGO), '0200301', '2011-05-02', '2012-11-30' FROM TCEVK_AGENTEPOLITICO")};

    QTest::newRow("the demo product as generated")
        << QStringList() << false << QStringList{"2:1", "39:1", "39:4", "40:1", "40:7"};
    QTest::newRow("a unit inserted in June, used by an allocation") << unitInJune << false << QStringList{"2:6"};
    QTest::newRow("a unit inserted in September, former unit of a payable")
        << formerUnitInSeptember << false << QStringList{"2:9"};
    QTest::newRow("terms that end in November, begun the year before")
        << termsEndingInNovember << false << QStringList{"39:11", "40:11"};
    QTest::newRow("every entity") << unitInJune + formerUnitInSeptember + termsEndingInNovember << true
                                  << QStringList{"2:6", "2:9", "39:11", "40:11"};
}

void TstCourtFilesQueryForms::sameRecordsEveryMonth()
{
    QFETCH(QStringList, changes);
    QFETCH(bool, everyEntity);
    QFETCH(QStringList, written);

    for (const QString &sql : changes)
        m_fx->exec(sql);
    if (everyEntity)
        m_fx->chooseEveryEntity();

    struct Form {
        int number;
        CourtFileWriter writer;
        CourtFileWriter plain;
    };
    const Form forms[] = {{2, writeUnidadeOrcamentaria, plainUnidadeOrcamentaria},
                          {39, writeOrdenador, plainOrdenador},
                          {40, writeGestor, plainGestor}};
    QStringList found;
    for (int month = 1; month <= 12; ++month) {
        for (const Form &f : forms) {
            const CourtFileFixture::Output ours = m_fx->run(f.writer, f.number, month);
            const CourtFileFixture::Output plain = m_fx->run(f.plain, f.number, month);
            const QByteArray where = QByteArray::number(f.number) + " in month " + QByteArray::number(month);
            QVERIFY2(ours.bytes == plain.bytes, where.constData());
            QCOMPARE(ours.rows, plain.rows);
            if (!ours.bytes.isEmpty())
                found << QStringLiteral("%1:%2").arg(f.number).arg(month);
        }
    }
    for (const QString &w : written)
        QVERIFY2(found.contains(w),
                 qPrintable(w + QStringLiteral(" has no record; files with records: ") + found.join(QLatin1Char(' '))));
}

void TstCourtFilesQueryForms::historyLookUpSameRows_data()
{
    QTest::addColumn<bool>("everyEntity");
    QTest::newRow("entity 1") << false;
    QTest::newRow("every entity") << true;
}

void TstCourtFilesQueryForms::historyLookUpSameRows()
{
    QFETCH(bool, everyEntity);
    if (everyEntity)
        m_fx->chooseEveryEntity();
    // The plain form orders the history on the key itself.
    const auto plain = [](BoundSql sql) {
        const QString fast = QStringLiteral("ORDER BY H.PKEMP + 0)");
        if (!sql.sql.contains(fast))
            throw std::runtime_error("the history look-up is not in its short form");
        sql.sql.replace(fast, QStringLiteral("ORDER BY H.PKEMP)"));
        return sql;
    };
    struct Form {
        int number;
        BoundSql (*sql)(const CourtFile &);
    };
    const Form forms[] = {{14, empenhosSql}, {15, empenhoEstornoSql}};
    int rows = 0;
    for (int month = 1; month <= 12; ++month) {
        for (const Form &f : forms) {
            QStringList ours, theirs;
            m_fx->run(
                [&](CourtFile &file) {
                    ours = rowsOf(file.connection(), f.sql(file));
                    theirs = rowsOf(file.connection(), plain(f.sql(file)));
                },
                f.number, month);
            const QByteArray where = QByteArray::number(f.number) + " in month " + QByteArray::number(month);
            QVERIFY2(ours == theirs, where.constData());
            rows += int(ours.size());
        }
    }
    QVERIFY(rows > 0);
}

void TstCourtFilesQueryForms::stopBeforeReceitaOrcamentaria_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("everyEntity");
    QTest::addColumn<bool>("stops"); // in every month

    const QString budget = QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = (SELECT MIN(FICHA) FROM "
                                          "RECDIS WHERE EXTRA = 'N' AND EXP_TCE = 'S' AND EMPRESA = %1)");
    const QString extra = QStringLiteral("UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA = (SELECT MIN(FICHA) FROM "
                                         "RECDIS WHERE EXTRA = 'S' AND EMPRESA = 1)");
    QTest::newRow("the demo product as generated") << QString() << false << false;
    QTest::newRow("a revenue of entity 1 without court code") << budget.arg(1) << false << true;
    QTest::newRow("an extra-budget revenue without court code") << extra << false << false;
    QTest::newRow("a revenue of entity 2 without court code, entity 1") << budget.arg(2) << false << false;
    QTest::newRow("a revenue of entity 2 without court code, every entity") << budget.arg(2) << true << true;
}

void TstCourtFilesQueryForms::stopBeforeReceitaOrcamentaria()
{
    QFETCH(QString, change);
    QFETCH(bool, everyEntity);
    QFETCH(bool, stops);
    if (!change.isEmpty())
        m_fx->exec(change);
    if (everyEntity)
        m_fx->chooseEveryEntity();
    for (int month = 1; month <= 12; ++month) {
        bool ours = false, plain = false;
        m_fx->run(
            [&](CourtFile &file) {
                ours = !courtFile(8)->gate(file.run()).isEmpty();
                plain = plainStopBeforeReceitaOrcamentaria(file.run());
            },
            8, month);
        const QByteArray where = "month " + QByteArray::number(month);
        QVERIFY2(ours == plain, where.constData());
        QVERIFY2(ours == stops, where.constData());
    }
}

QTEST_GUILESS_MAIN(TstCourtFilesQueryForms)
#include "tst_courtfiles_queryforms.moc"
