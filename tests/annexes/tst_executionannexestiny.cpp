// The annexes of this set on the generator's tiny product: the payments of
// the month of TC-12 and TC-13 against the payments court files (file 17
// less the reversals of file 34), the same amounts for the payments the files
// cover (budgetary lines other than remainders, commitments not annulled),
// every entity; every annex and statement laid out and written as a PDF next
// to the test program.
#include "anexo_ix_report.h"
#include "anexo_xii.h"
#include "anexo_xii_report.h"
#include "anexo_xiv_report.h"
#include "annexregistry.h"
#include "commitmentfiles.h"
#include "courtfile.h"
#include "courtfilefixture.h"
#include "extrato_report.h"
#include "funprev_report.h"
#include "reportlayout.h"
#include "reportrender.h"
#include "supplierfiles.h"

#include <QtTest>

#include <memory>

using namespace divuv;

class TstExecutionAnnexesTiny : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_fx = std::make_unique<test::CourtFileFixture>(test::CourtFileFixture::Data::Tiny); }
    void cleanupTestCase() { m_fx.reset(); }

    void sameAsFile17_data()
    {
        QTest::addColumn<int>("month");
        for (int month : {1, 3, 6, 12})
            QTest::newRow(qPrintable(QString::number(month))) << month;
    }
    void sameAsFile17()
    {
        QFETCH(int, month);
        m_fx->reset();
        db::Connection &c = m_fx->db();
        QList<qint64> entities;
        db::Query e(c);
        e.prepare(QStringLiteral("SELECT EMPRESA FROM TABEMPRESA"));
        e.exec();
        while (e.next())
            entities << e.integer(0);
        m_fx->entities = EntityFilter(entities, true);

        // The file: the amount of each record (16 characters from 42, "0000000000300,00").
        const auto out = m_fx->run(writePagamentos, 17, month);
        Money file;
        int records = 0;
        for (const QByteArray &line : out.lines()) {
            file += Money::fromVariant(QString::fromLatin1(line.mid(42, 16)).replace(u',', u'.'));
            ++records;
        }

        // File 17 sends the payments, file 34 the returned cheques: the
        // money paid is file 17 less file 34.
        {
            const RecordLayout &layout = pagamentoEstornoLayout();
            int offset = 0, width = 0;
            for (const Field &f : layout.fields) {
                if (f.name == QLatin1String("VALOR")) {
                    width = f.width;
                    break;
                }
                offset += f.width;
            }
            QVERIFY(width > 0);
            const auto reversals = m_fx->run(writePagamentoEstorno, 34, month);
            for (const QByteArray &line : reversals.lines()) {
                const Money reversed =
                    Money::fromVariant(QString::fromLatin1(line.mid(offset, width)).trimmed().replace(u',', u'.'));
                file -= reversed;
            }
        }

        // The annexes, over the payments of lines the file covers.
        QSet<int> covered;
        db::Query q(c);
        q.prepare(QStringLiteral("SELECT DP.PKEMP FROM DESPES DP INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA "
                                 "WHERE DD.EXTRA = 'N' AND (NOT DD.BALCO LIKE '3211%' OR DD.BALCO IS NULL) "
                                 "AND DP.VADEM > 0"));
        q.exec();
        while (q.next())
            covered.insert(int(q.integer(0)));
        const MonthPeriod period = monthPeriod(2012, month);
        const AnexoXIIResult xii = AnexoXII(c, period.first, period.last).compute();
        Money annex, outside;
        for (const AnexoXIIRow &r : xii.rows)
            (covered.contains(r.pkemp) ? annex : outside) += r.vapag;
        QCOMPARE(annex.toPlainString(), file.toPlainString());
        QCOMPARE(annex + outside, xii.total);
        // TC-13 lists the payments by their order's record: payments whose
        // order has no record (the generator writes a few) are in TC-12 only.
        const Money semOrdem = Money::fromVariant(
            c.scalar(QStringLiteral("SELECT CAST(COALESCE(SUM(V.VAPAG), 0) AS NUMERIC(18, 2)) "
                                    "FROM VIEWVAPAG_ORDPG(?, ?) V "
                                    "WHERE NOT EXISTS (SELECT 1 FROM ORDPAG O WHERE O.ORDPG = V.ORDPG)"),
                     {period.first, period.last}));
        QCOMPARE((AnexoXIII(c, period.first, period.last).compute().total + semOrdem).toPlainString(),
                 xii.total.toPlainString());
        if (month == 3)
            QVERIFY2(records > 0, "the tiny product pays in March");
    }

    // Every annex and statement of March, laid out and written as a PDF.
    void pdfs()
    {
        m_fx->reset();
        AnnexInput in;
        in.connection = &m_fx->db();
        in.inicio = QDate(2012, 3, 1);
        in.fim = QDate(2012, 3, 31);
        in.tag = 3;
        in.monthText = QStringLiteral("03 - Março");
        in.client.entity = QStringLiteral("MUNICÍPIO");
        in.client.exerciseYear = 2012;
        in.mesRef = QStringLiteral("01/03/2012 até 31/03/2012");
        const AnnexBuilder extrato = [](const AnnexInput &i) {
            AnnexReport out{buildExtratoReport(Extrato(*i.connection, {"%", "%", i.inicio, i.fim}).compute(), true),
                            {}};
            out.fill = [i](report::Report &r) { fillExtratoReport(r, i.client, i.inicio, i.fim); };
            return out;
        };
        const QList<std::pair<QString, AnnexBuilder>> annexes = {
            {"tc09", &anexoIXAnnex},  {"tc10", &anexoXAnnex},       {"tc11", &anexoXIAnnex},
            {"tc12", &anexoXIIAnnex}, {"tc13", &anexoXIIIAnnex},    {"tc14", &anexoXIVAnnex},
            {"tc16", &anexoXVIAnnex}, {"funprev1", &funPrevIAnnex}, {"funprev2", &funPrevIIAnnex},
            {"extrato", extrato},
        };
        const QDir out(QCoreApplication::applicationDirPath());
        for (const auto &[name, build] : annexes) {
            AnnexReport a = build(in);
            a.fill(a.report);
            const report::Document doc = report::layoutReport(a.report);
            QVERIFY2(doc.pageCount() >= 1, qPrintable(name));
            QCOMPARE(doc.pages.first().find(QStringLiteral("Nome"))->text, in.client.entity);
            const QString path = out.filePath(name + QStringLiteral("-tiny.pdf"));
            QVERIFY2(report::exportPdf(a.report, path), qPrintable(path));
            QVERIFY(QFileInfo(path).size() > 1000);
        }
    }

    // Every row of the monthly selector opens its window.
    void noRowGreyed()
    {
        for (const AnnexEntry &e : annexEntries())
            QVERIFY2(annexAvailable(e.windowClass), qPrintable(e.windowClass));
    }

private:
    std::unique_ptr<test::CourtFileFixture> m_fx;
};

QTEST_MAIN(TstExecutionAnnexesTiny)
#include "tst_executionannexestiny.moc"
