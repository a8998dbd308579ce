// The annexes on the generator's tiny product: where two of them, or an
// annex and the court files of the month's commitments, annulments,
// liquidations and payments (files 14 to 17), report the same money they
// agree; every annex lays out, and each one is written as a PDF next to the
// test program for review.
#include "anexo_i.h"
#include "anexo_ii.h"
#include "anexo_iii.h"
#include "anexo_ix.h"
#include "anexo_v.h"
#include "anexo_vi.h"
#include "anexo_vii.h"
#include "anexo_viii.h"
#include "anexo_xii.h"
#include "anexo_xv.h"
#include "annexperiod.h"
#include "annextable.h"
#include "balancefiles.h"
#include "commitmentfiles.h"
#include "courtfilefixture.h"
#include "courtfileregistry.h"
#include "database.h"
#include "dbgen.h"
#include "productfixture.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "text.h"

#include <QtTest>

#include <algorithm>

using namespace divuv;

class TstAnnexesDemo : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_conn.open(dbgen::connectParams(dbgen::databasePath(test::cachedProductDir(), 2012)));
        db::Query q(m_conn, QStringLiteral("SELECT CLNT1, MEXER, CID, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
        q.exec();
        QVERIFY(q.next());
        m_client.entity = q.string(0);
        m_client.exerciseYear = int(q.integer(1));
        m_client.city = q.string(2);
        m_client.signatories = {q.string(3), q.string(4), q.string(5), q.string(6), q.string(7), q.string(8)};
    }

    void cleanupTestCase() { m_conn.close(); }

    void months_data()
    {
        QTest::addColumn<int>("mes");
        QTest::newRow("January") << 1;
        QTest::newRow("March") << 3;
        QTest::newRow("December") << 12;
    }

    // Where two annexes report the same money they agree: TC-05 and TC-06
    // (appropriation and payments), TC-05 and TC-11 (committed), TC-07 and
    // TC-15 (closing balances), TC-02, TC-03 and TC-08 (revenue), TC-01's
    // three variants (each balances), TC-15 and TC-01 (closing cash).
    void months()
    {
        QFETCH(int, mes);
        const AnexoVResult v = AnexoV(m_conn, mes).compute();
        const AnexoVIResult vi = AnexoVI(m_conn, mes).compute();
        QVERIFY(!v.rows.isEmpty());
        QCOMPARE(v.dotacaoAtu, vi.totals.at(9));
        QCOMPARE(v.pagosMes, vi.totals.at(10));
        QCOMPARE(v.pagosAcu, vi.totals.at(11));
        QVERIFY(!v.pagosAcu.isZero());

        // TC-07's closing balances are TC-15's for every account moved in
        // the month, when the month is the period.
        const QDate inicio = mes == 1 ? QDate(2012, 1, 2) : QDate(2012, mes, 1);
        const QDate fim = lastDayOfMonth(mes, 2012);
        const AnexoVIIResult vii = AnexoVII(m_conn, inicio, fim).compute();
        const AnexoXVResult xv = AnexoXV(m_conn, mes, 2012).compute();
        QVERIFY(!vii.rows.isEmpty());
        int compared = 0;
        for (const AnexoXVRow &x : xv.rows)
            if (vii.closingBalance.contains(x.conta)) {
                QCOMPARE(vii.closingBalance.value(x.conta), x.total);
                ++compared;
            }
        QCOMPARE(compared, vii.closingBalance.size());

        // TC-08's level-1 rows add up to its totals; TC-02's rows are TC-08's
        // (every revenue allocation has its allocation record).
        const AnexoVIIIResult viii = AnexoVIII(m_conn, inicio, fim).compute();
        const AnexoIIResult ii = AnexoII(m_conn, inicio, fim).compute();
        Money p, a;
        for (const AnexoVIIIRow &row : viii.rows)
            if (row.nivel.mid(1) == QLatin1String("000.00.00.00")) {
                p += row.previsto;
                a += row.atual;
            }
        QCOMPARE(p, viii.sumPrevisto);
        QCOMPARE(a, viii.sumAtual);
        QCOMPARE(ii.rows.size(), viii.rows.size());
        for (int i = 0; i < ii.rows.size(); ++i) {
            QCOMPARE(ii.rows[i].nivel, viii.rows[i].nivel);
            QCOMPARE(ii.rows[i].atual, viii.rows[i].atual);
        }

        // TC-03's summary of the bimester is the budget revenue that TC-08
        // counts over the bimester's days.
        const int b = bimesterOf(mes);
        const AnexoIIIResult iii = AnexoIII(m_conn, b, 2012).compute();
        const AnexoVIIIResult bim =
            AnexoVIII(m_conn, AnexoIII::bimesterStart(b, 2012), AnexoIII::bimesterEnd(b, 2012)).compute();
        QCOMPARE(iii.resumo.last().arrecadado, bim.sumMes);
        // Each forecast line finds the collections of its code, at whatever
        // level it stands, as TC-08 counts them over the bimester.
        int reached = 0;
        for (const AnexoIIIRow &line : iii.rows)
            for (const AnexoVIIIRow &row : bim.rows)
                if (row.nivel == line.codre) {
                    QCOMPARE(line.arrecBim, row.mes);
                    QCOMPARE(line.arrecAno, row.atual);
                    ++reached;
                }
        QCOMPARE(reached, iii.rows.size());

        // TC-02's totals are TC-08's.
        QCOMPARE(ii.sumPrevisto, viii.sumPrevisto);
        QCOMPARE(ii.sumMes, viii.sumMes);
        QCOMPARE(ii.sumAtual, viii.sumAtual);

        // TC-01's three variants balance; the budget receipts by function
        // and by group are the revenue TC-08 counts in the period.
        QList<AnexoIResult> tc01;
        for (const AnexoIVariant variant : {AnexoIVariant::Orcamentario, AnexoIVariant::Funcao, AnexoIVariant::Grupo}) {
            tc01 << AnexoI(m_conn, inicio, fim, mes).compute(variant);
            QCOMPARE(tc01.last().totalReceita, tc01.last().totalDespesa);
        }
        for (const AnexoIResult &r : {tc01[1], tc01[2]}) {
            Money orcamentaria;
            for (const char *code : {"1", "2", "97"})
                orcamentaria += r.find(r.receita, QString::fromLatin1(code))->valor3;
            QCOMPARE(orcamentaria, viii.sumMes);
        }

        // TC-15's table ends on its term's figure, which is TC-01's cash
        // carried to the next month.
        Money table;
        for (const AnexoXVRow &x : xv.rows)
            table += x.total;
        QCOMPARE(table, xv.total);
        QCOMPARE(tc01[0].find(tc01[0].despesa, QStringLiteral("25"))->valor3, xv.total);
        QCOMPARE(tc01[1].find(tc01[1].despesa, QStringLiteral("31"))->valor3, xv.total);

        // TC-05's committed year is TC-11's less the reservations of budget
        // lines: the numbers that remainders share with this year's
        // commitments hide none of them.
        const AnexoXIResult xi = AnexoXI(m_conn, mes).compute();
        const Money reservas = Money::fromVariant(
            m_conn.scalar(QStringLiteral("SELECT COALESCE(SUM(DP.VADEM), 0) FROM DESPES DP "
                                         "INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                                         "WHERE DP.TPEM = 'RD' AND DD.EXTRA <> 'S' AND DD.CFPRO IS NOT NULL "
                                         "AND EXTRACT(MONTH FROM DP.DATAE) <= ?"),
                          {mes}));
        QCOMPARE(v.empAcu, xi.totals.at(5) - reservas);
        QVERIFY(!v.empAcu.isZero());
    }

    // The expenditure annexes and the court files of the month's commitments
    // and payments report the same money.
    void agreesWithCourtFiles()
    {
        test::CourtFileFixture product(test::CourtFileFixture::Data::Tiny);
        // The sum of a file's amount field over its records.
        const auto fileSum = [&](int number, const QString &field, int month) {
            const CourtFileDef *def = nullptr;
            for (const CourtFileDef &f : divuv::courtFiles())
                if (f.number == number)
                    def = &f;
            const RecordLayout &layout = *def->layouts.first().layout;
            int offset = 0, width = 0;
            for (const Field &f : layout.fields) {
                if (f.name == field) {
                    width = f.width;
                    break;
                }
                offset += f.width;
            }
            Money sum;
            const auto out = product.run(def->write, number, month);
            for (const QByteArray &line : out.lines()) {
                const QByteArray text = line.mid(offset, width);
                sum += Money::fromVariant(QString::fromLatin1(text).trimmed().replace(u',', u'.'));
            }
            return sum;
        };
        // Payments less their reversals: file 17 sends the payments, file 34
        // the returned cheques.
        const auto paidInFiles = [&](int month) {
            return fileSum(17, QStringLiteral("VALOR"), month) - fileSum(34, QStringLiteral("VALOR"), month);
        };
        // The entity of each budget line of the year (remainders to pay
        // are files 24 and 37).
        QHash<int, qint64> entityOfLine;
        db::Query lines(product.db(),
                        QStringLiteral("SELECT FICHA, EMPRESA FROM DESDIS WHERE EXTRA = 'N' "
                                       "AND (NOT BALCO LIKE '3211%' OR BALCO IS NULL)"));
        lines.exec();
        while (lines.next())
            entityOfLine.insert(int(lines.integer(0)), lines.integer(1));
        Money reversedInAnyMonth;
        for (int mes : {1, 3, 12}) {
            product.chooseEveryEntity();
            const AnexoVIResult vi = AnexoVI(product.db(), mes).compute();
            const AnexoVResult v = AnexoV(product.db(), mes).compute();
            // Committed (file 14), annulled (file 15, unsigned), liquidated
            // (file 16) and paid (files 17 and 34) in the month.
            QCOMPARE(fileSum(14, QStringLiteral("VADEM"), mes), vi.totals.at(1));
            QCOMPARE(fileSum(15, QStringLiteral("VADEM"), mes), -vi.totals.at(7));
            QCOMPARE(fileSum(16, QStringLiteral("VADEM"), mes), vi.totals.at(4));
            reversedInAnyMonth += fileSum(34, QStringLiteral("VALOR"), mes);
            const Money pagos = paidInFiles(mes);
            QCOMPARE(pagos, vi.totals.at(10));
            QCOMPARE(pagos, v.pagosMes);
            QVERIFY(!pagos.isZero());

            // TC-12's payments of the month on the year's budget lines, of
            // every entity and of each one.
            const MonthPeriod period = monthPeriod(2012, mes);
            const AnexoXIIResult xii = AnexoXII(product.db(), period.first, period.last).compute();
            QHash<qint64, Money> byEntity;
            Money all;
            for (const AnexoXIIRow &row : xii.rows)
                if (entityOfLine.contains(row.ficha)) {
                    byEntity[entityOfLine.value(row.ficha)] += row.vapag;
                    all += row.vapag;
                }
            QCOMPARE(all, pagos);
            for (qint64 entity : {1, 2, 3}) {
                product.entities = EntityFilter({entity}, false);
                const Money paid = paidInFiles(mes);
                QVERIFY2(!paid.isZero(), qPrintable(QStringLiteral("entity %1").arg(entity)));
                QCOMPARE(paid, byEntity.value(entity));
            }
        }
        // The demo returns cheques: the reversals are in the figures above.
        QVERIFY(!reversedInAnyMonth.isZero());
    }

    // TC-07's closing balance of each bank account is the balance that court
    // file 28 sends for it at the end of the month, for every entity
    // together and for the entity that keeps the account.
    void treasuryAgreesWithBalanceFile()
    {
        test::CourtFileFixture product(test::CourtFileFixture::Data::Tiny);
        const RecordLayout &layout = saldoMensalLayout();
        // CONTA: 12 characters after the frame; VALOR: the 16 after it.
        QCOMPARE(layout.fields.at(1).name, QStringLiteral("CONTA"));
        QCOMPARE(layout.fields.at(2).name, QStringLiteral("VALOR"));
        const int contaAt = layout.fields.at(0).width, valorAt = contaAt + layout.fields.at(1).width;
        // The balances file 28 sends, by account as written.
        const auto balances = [&](int mes) {
            QHash<QString, Money> file;
            const auto out = product.run(writeSaldoMensal, 28, mes);
            for (const QByteArray &line : out.lines())
                file.insert(
                    QString::fromLatin1(line.mid(contaAt, 12)),
                    Money::fromVariant(QString::fromLatin1(line.mid(valorAt, 16)).trimmed().replace(u',', u'.')));
            return file;
        };
        const auto written = [](const QString &conta) { return SoNumeros(conta).rightJustified(12, u'0').right(12); };
        QHash<QString, qint64> entityOfAccount;
        db::Query accounts(product.db(), QStringLiteral("SELECT CONTA, EMPRESA FROM DESCON"));
        accounts.exec();
        while (accounts.next())
            entityOfAccount.insert(accounts.string(0), accounts.integer(1));
        for (int mes : {1, 3, 12}) {
            const MonthPeriod period = monthPeriod(2012, mes);
            const AnexoVIIResult vii = AnexoVII(product.db(), period.first, period.last).compute();
            QVERIFY(!vii.closingBalance.isEmpty());
            product.chooseEveryEntity();
            const QHash<QString, Money> every = balances(mes);
            QHash<qint64, QHash<QString, Money>> byEntity;
            for (qint64 entity : {1, 2, 3}) {
                product.entities = EntityFilter({entity}, false);
                byEntity.insert(entity, balances(mes));
            }
            int ofTheEntities = 0;
            for (auto it = vii.closingBalance.cbegin(); it != vii.closingBalance.cend(); ++it) {
                const QString conta = written(it.key());
                QVERIFY2(every.contains(conta), qPrintable(it.key()));
                QCOMPARE(every.value(conta).abs().toPlainString(), it.value().abs().toPlainString());
                const qint64 entity = entityOfAccount.value(it.key());
                if (!byEntity.contains(entity))
                    continue;
                QVERIFY2(byEntity[entity].contains(conta), qPrintable(it.key()));
                QCOMPARE(byEntity[entity].value(conta).abs().toPlainString(), it.value().abs().toPlainString());
                ++ofTheEntities;
            }
            QVERIFY(ofTheEntities > 0);
        }
    }

    // Every report of the annex table (each variant, option and kind the
    // windows offer, the LC 101 statements with the previous year, the
    // regional reports) on the tiny product for March, as its selector hands
    // it the month: laid out, with the run's texts, and written as a PDF.
    void pdfs()
    {
        db::Connection previous;
        previous.open(dbgen::connectParams(dbgen::databasePath(test::cachedProductDir(), 2011)));
        QTemporaryDir lc101Folder;
        AnnexPeriod period;
        computeAnnexPeriod(3, 2012, {}, {}, &period);
        const QDir out(QCoreApplication::applicationDirPath());
        QSet<QString> names;
        for (const AnnexEntry &e : annexTable()) {
            AnnexInput in = annexInputFor(e, 3, period, m_client);
            in.connection = &m_conn;
            in.previousYear = &previous;
            in.dataFolder = lc101Folder.path();
            for (const AnnexChoice &choice : e.reports()) {
                const QString &name = choice.name;
                QVERIFY2(!names.contains(name), qPrintable(name)); // one PDF per report
                names << name;
                AnnexReport a = choice.build(in);
                if (a.fill)
                    a.fill(a.report);
                const report::Document doc = report::layoutReport(a.report);
                QVERIFY2(doc.pageCount() >= 1, qPrintable(name));
                const QList<report::DrawOp> &ops = doc.pages.first().ops;
                // Headed with the entity (the letter on pre-printed paper is
                // signed by its head instead).
                QVERIFY2(std::any_of(ops.cbegin(), ops.cend(),
                                     [&](const report::DrawOp &op) {
                                         return op.text.contains(m_client.entity) ||
                                             op.text == m_client.signatories.head;
                                     }),
                         qPrintable(name));
                const QString path = out.filePath(name + QStringLiteral("-tiny.pdf"));
                QVERIFY2(report::exportPdf(a.report, path), qPrintable(path));
                QVERIFY(QFileInfo(path).size() > 1000);
            }
        }
        previous.close();
    }

private:
    db::Connection m_conn;
    ClientInfo m_client;
};

QTEST_MAIN(TstAnnexesDemo)
#include "tst_annexesdemo.moc"
