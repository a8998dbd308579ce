// Every report the selectors offer, laid out on the demo product for March
// and December, read as an accountant reads the page: every item inside the
// printable area, no text over another, every text inside its box unless it
// wraps (and then its box has grown to hold it). The reports come from the
// catalogue, so a new report is checked as soon as it registers there.
#include "annexregistry.h"
#include "database.h"
#include "dbgen.h"
#include "memtable.h"
#include "pagecheck.h"
#include "regionais.h"
#include "reportcatalogue.h"
#include "reportlayout.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace divuv;

class TstReportCatalogue : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_product.isValid());
        QVERIFY(m_data.isValid());
        dbgen::Options o;
        o.productDir = m_product.path();
        o.profile = dbgen::Profile::Demo;
        o.year = 2012;
        dbgen::generateProduct(o);
        qputenv("DIVUV_PROGRAM_DIR", QFile::encodeName(m_product.path()));
        m_conn.open(dbgen::connectParams(dbgen::databasePath(m_product.path(), 2012)));
        m_previous.open(dbgen::connectParams(dbgen::databasePath(m_product.path(), 2011)));
        db::Query q(m_conn, QStringLiteral("SELECT CLNT1, MEXER, CID, PREN, PRE, TESN, TES, CONN, CON FROM CADCLI"));
        q.exec();
        QVERIFY(q.next());
        m_client.entity = q.string(0);
        m_client.exerciseYear = int(q.integer(1));
        m_client.city = q.string(2);
        m_client.signatories = {q.string(3), q.string(4), q.string(5), q.string(6), q.string(7), q.string(8)};

        // Table 3 prints the bidding processes the user keeps: one with long
        // lists of companies, one short.
        MemTable processos(licitProcessoFields());
        processos.appendRow({QStringLiteral("0015/2012"), QStringLiteral("TOMADA DE PREÇOS"),
                             QStringLiteral("CONSTRUTORA VALE DO RIO AZUL LTDA\nCOMERCIAL DE MATERIAIS DE "
                                            "CONSTRUÇÃO SANTA LUZIA EIRELI\nENGENHARIA E SERVIÇOS "
                                            "URBANOS DO PLANALTO S/A"),
                             QStringLiteral("CONSTRUTORA VALE DO RIO AZUL LTDA"), 1234567.89, 98765.43});
        processos.appendRow({QStringLiteral("0002/2012"), QStringLiteral("CONVITE"), QStringLiteral("PAPELARIA BOA"),
                             QStringLiteral("PAPELARIA BOA"), 5400.0, 0.0});
        QString error;
        QVERIFY2(saveLicitProcesso(m_data.path(), processos, &error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        m_previous.close();
        m_conn.close();
    }

    // A window the monthly selector opens prints at least one catalogued
    // report, so this test lays it out.
    void everySelectorWindowIsCatalogued()
    {
        for (const AnnexEntry &e : annexEntries()) {
            if (!annexAvailable(e.windowClass))
                continue;
            const bool found = std::any_of(reportCatalogue().cbegin(), reportCatalogue().cend(),
                                           [&](const CatalogueEntry &c) { return c.windowClass == e.windowClass; });
            QVERIFY2(found, qPrintable(e.windowClass));
        }
    }

    void pagesReadWhole_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("previousYear");
        for (const int month : {3, 12}) {
            for (int i = 0; i < reportCatalogue().size(); ++i) {
                const CatalogueEntry &e = reportCatalogue().at(i);
                const QString name = e.name() + QStringLiteral(" mês %1").arg(month);
                QTest::newRow(qPrintable(name)) << i << month << true;
                if (e.selector == QLatin1String("LC101"))
                    QTest::newRow(qPrintable(name + QStringLiteral(" sem o ano anterior"))) << i << month << false;
            }
        }
    }

    void pagesReadWhole()
    {
        QFETCH(int, entry);
        QFETCH(int, month);
        QFETCH(bool, previousYear);
        const CatalogueEntry &e = reportCatalogue().at(entry);
        CatalogueRun run = catalogueRun(m_conn, m_client, month);
        run.previousYear = previousYear ? &m_previous : nullptr;
        run.dataFolder = m_data.path();
        AnnexReport a;
        try {
            a = e.build(run);
        } catch (const std::exception &ex) {
            if (!previousYear)
                QSKIP(qPrintable(QStringLiteral("refused without the previous year: ") + QString::fromUtf8(ex.what())));
            QFAIL(ex.what());
        }
        if (a.fill)
            a.fill(a.report);
        const report::Document doc = report::layoutReport(a.report);
        QVERIFY(doc.pageCount() > 0);
        const QStringList faults = test::pageFaults(doc);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("%1 falha(s), as primeiras:\n").arg(faults.size()) +
                            faults.mid(0, 12).join(u'\n')));
    }

private:
    QTemporaryDir m_product{QDir::temp().filePath(QStringLiteral("divuv-demo-XXXXXX"))};
    QTemporaryDir m_data;
    db::Connection m_conn;
    db::Connection m_previous;
    ClientInfo m_client;
};

QTEST_MAIN(TstReportCatalogue)
#include "tst_reportcatalogue.moc"
