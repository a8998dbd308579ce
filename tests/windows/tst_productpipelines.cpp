// A report window on the product's database: the header's coat of arms from
// the LOGO table or, when it holds no picture, the one the program ships; a
// template that reads the "Cliente" and "Pipeline_LOGO" pipelines.
#include "annexregistry.h"
#include "annexwindow.h"
#include "coatofarms.h"
#include "database.h"
#include "dbgen.h"
#include "dialogs.h"
#include "dm.h"
#include "paths.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

AnnexRequest march()
{
    AnnexRequest r;
    r.month = 3;
    r.tag = 3;
    r.monthText = QStringLiteral("03 - Março");
    r.dtaInicio = QStringLiteral("01.03.2012");
    r.dtaFim = QStringLiteral("31.03.2012");
    return r;
}

QRgb centre(const QImage &img)
{
    return img.pixel(img.width() / 2, img.height() / 2);
}

} // namespace

class TstProductPipelines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "CLNT2 = 'PREFEITURA DE TESTE'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
        m_rtm = localPath(RetornaDiretorio(QStringLiteral("RTM")));
        QVERIFY(QDir(m_rtm).exists());
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void cleanup()
    {
        dm->Conexao.db().execute(QStringLiteral("DELETE FROM LOGO"));
        for (const QString &f : QDir(m_rtm).entryList({QStringLiteral("*.RTM")}, QDir::Files))
            QFile::remove(QDir(m_rtm).filePath(f));
    }

    // The coat of arms of an annex's header, by what LOGO holds.
    void coatOfArms_data()
    {
        QTest::addColumn<QByteArray>("logo"); // empty: no row
        QTest::addColumn<bool>("product"); // the product's picture, else the shipped one
        QTest::newRow("no picture in LOGO") << QByteArray() << false;
        QTest::newRow("the demo product's picture") << dbgen::logoPicture() << true;
        QTest::newRow("bytes that are no picture") << QByteArray("\x00\x01 nada", 7) << false;
    }

    void coatOfArms()
    {
        QFETCH(QByteArray, logo);
        QFETCH(bool, product);
        db::Connection &c = dm->Conexao.db();
        if (logo == dbgen::logoPicture())
            dbgen::writeLogo(c);
        else if (!logo.isEmpty())
            c.execute(QStringLiteral("INSERT INTO LOGO (ID, LOGO) VALUES (?, ?)"), {7, logo});
        // The bytes are stored as they are.
        if (!logo.isEmpty())
            QCOMPARE(c.scalar(QStringLiteral("SELECT LOGO FROM LOGO")).toByteArray(), logo);

        const report::Document doc = run();
        QVERIFY(doc.pageCount() >= 1);
        const QImage expected = product ? QImage::fromData(logo) : report::shippedCoatOfArms();
        for (const report::Page &p : doc.pages) {
            const report::DrawOp *arms = p.find(report::kCoatOfArmsItem);
            QVERIFY(arms);
            QCOMPARE(arms->image, expected);
        }
        if (product)
            QCOMPARE(QColor(centre(doc.pages.first().find(report::kCoatOfArmsItem)->image)), QColor(Qt::white));
    }

    // A template adds the client's second name and the product's picture by
    // pipeline, and hides the header's coat of arms.
    void templateReadsThePipelines()
    {
        dbgen::writeLogo(dm->Conexao.db());
        QFile f(QDir(m_rtm).filePath(QStringLiteral("TCEQJ_FrmAnexo_II.RTM")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"format": "divuv-report-template", "version": 1,
                    "items": [ {"name": "Brasao", "visible": false} ],
                    "add": [
                      {"band": "pageFooter", "type": "text", "name": "Fantasia", "pipeline": "Cliente",
                       "field": "CLNT2", "x": 0, "y": 0, "width": 100, "height": 4},
                      {"band": "pageFooter", "type": "text", "name": "Exercicio", "pipeline": "Cliente",
                       "field": "MEXER", "format": "0000", "x": 100, "y": 0, "width": 20, "height": 4},
                      {"band": "pageFooter", "type": "image", "name": "Selo", "pipeline": "Pipeline_LOGO",
                       "field": "LOGO", "x": 130, "y": 0, "width": 8, "height": 8} ]})");
        f.close();

        RecordingDialogs dlg;
        const report::Document doc = run();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        const report::Page &p = doc.pages.first();
        QCOMPARE(p.find(QStringLiteral("Fantasia"))->text, QStringLiteral("PREFEITURA DE TESTE"));
        QCOMPARE(p.find(QStringLiteral("Exercicio"))->text, QStringLiteral("2012"));
        QCOMPARE(p.find(QStringLiteral("Selo"))->image, QImage::fromData(dbgen::logoPicture()));
        QVERIFY(!p.find(report::kCoatOfArmsItem));
    }

private:
    // TC-02 for March, its report as laid out for the preview.
    report::Document run()
    {
        std::unique_ptr<AnnexWindow> w(annexFactory(QStringLiteral("TFrmAnexo_II"))(nullptr));
        report::Document doc;
        w->previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w->receive(march());
        w->SpeedButton1->click();
        return doc;
    }

    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
    QString m_rtm;
};

QTEST_MAIN(TstProductPipelines)
#include "tst_productpipelines.moc"
