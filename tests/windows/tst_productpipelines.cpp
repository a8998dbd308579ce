// A report window on the product's database: the header's coat of arms from
// the LOGO table or, when it holds no picture, the one the program ships, in
// every report of the annex table and in the windows that print theirs from
// their own controls; a template that reads the "Cliente" and
// "Pipeline_LOGO" pipelines.
#include "annexperiod.h"
#include "annexregistry.h"
#include "annextable.h"
#include "annexwindow.h"
#include "coatofarms.h"
#include "database.h"
#include "dbgen.h"
#include "dialogs.h"
#include "dm.h"
#include "frmextrato.h"
#include "optionaldateedit.h"
#include "paths.h"
#include "productfixture.h"
#include "regionalwindows.h"
#include "reportlayout.h"
#include "reportshow.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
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

// The pages of doc whose coat of arms is not picture, or "sem brasão" when
// its first page has none (a page without the header, as TC-15's term, has
// none).
QStringList pagesWithout(const report::Document &doc, const QImage &picture)
{
    if (doc.pages.isEmpty() || !doc.pages.first().find(report::kCoatOfArmsItem))
        return {QStringLiteral("sem brasão")};
    QStringList out;
    for (int i = 0; i < doc.pages.size(); ++i) {
        const report::DrawOp *arms = doc.pages.at(i).find(report::kCoatOfArmsItem);
        if (arms && arms->image != picture)
            out << QString::number(i + 1);
    }
    return out;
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

    // Every report of the annex table (each choice its window offers), on a
    // product whose LOGO table holds a picture, made the one way the windows
    // and bench_annexes make theirs: the header of every page shows the
    // product's picture (the letter on pre-printed paper prints no header).
    void logoInEveryReportOfTheTable()
    {
        db::Connection &c = dm->Conexao.db();
        dbgen::writeLogo(c);
        const QImage logo = QImage::fromData(dbgen::logoPicture());
        db::Connection previous;
        previous.open(m_fx->connectParams(m_fx->year() - 1));
        QTemporaryDir data;
        AnnexPeriod period;
        computeAnnexPeriod(3, m_fx->year(), {}, {}, &period);
        const ClientInfo client = refreshClient();
        int printed = 0;
        for (const AnnexEntry &e : annexTable()) {
            AnnexInput in = annexInputFor(e, 3, period, client);
            in.connection = &c;
            in.previousYear = &previous;
            in.dataFolder = data.path();
            for (const AnnexChoice &choice : e.reports()) {
                const QByteArray name = choice.name.toUtf8();
                AnnexReport a = choice.build(in);
                report::Document doc;
                showReport(
                    a.report, productReportSetup(annexTemplateName(e)), a.fill,
                    [&](report::Report &r) { doc = report::layoutReport(r); }, nullptr);
                QVERIFY2(doc.pageCount() > 0, name.constData());
                const report::Item *arms = a.report.item(report::kCoatOfArmsItem);
                QVERIFY2(arms, name.constData());
                if (!arms->visible)
                    continue;
                const QStringList without = pagesWithout(doc, logo);
                QVERIFY2(without.isEmpty(),
                         qPrintable(choice.name + QStringLiteral(", páginas ") + without.join(u',')));
                ++printed;
            }
        }
        previous.close();
        QVERIFY(printed > 30);
    }

    // The windows that print from their own controls show the product's
    // picture as the batch windows do: the bank statement and the extra
    // annex of each kind, as the user prints them.
    void logoInTheDialogs_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("kind"); // the extra annex's radio
        QTest::newRow("Extrato Bancário") << "TFrmextrato" << -1;
        QTest::newRow("Anexo Extra, orçamentários") << "TFRMANEXO_EXTRA" << 0;
        QTest::newRow("Anexo Extra, extra-orçamentários") << "TFRMANEXO_EXTRA" << 1;
        QTest::newRow("Anexo Extra, restos a pagar") << "TFRMANEXO_EXTRA" << 2;
    }

    void logoInTheDialogs()
    {
        QFETCH(QString, window);
        QFETCH(int, kind);
        dbgen::writeLogo(dm->Conexao.db());
        RecordingDialogs dlg;
        report::Document doc;
        const auto capture = [&](report::Report &r) { doc = report::layoutReport(r); };
        AnnexRequest request = march();
        request.shownStart = QDate(2012, 3, 1);
        request.shownEnd = QDate(2012, 3, 31);
        if (window == QLatin1String("TFrmextrato")) {
            std::unique_ptr<AnnexWindow> w(annexFactory(window)(nullptr));
            auto *extrato = qobject_cast<TFrmextrato *>(w.get());
            QVERIFY(extrato);
            extrato->previewer = capture;
            extrato->receive(request);
            extrato->show();
            QVERIFY(QTest::qWaitForWindowExposed(extrato));
            QTest::mouseClick(extrato->BitBtn1, Qt::LeftButton);
        } else {
            TFRMANEXO_EXTRA w;
            w.previewer = capture;
            w.receive(request);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QAbstractButton *radio = w.rd->button(kind);
            QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            QVERIFY(radio->isChecked());
            QTest::mouseClick(w.BTNIMPRIME, Qt::LeftButton);
        }
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QVERIFY(doc.pageCount() > 0);
        const QStringList without = pagesWithout(doc, QImage::fromData(dbgen::logoPicture()));
        QVERIFY2(without.isEmpty(), qPrintable(QStringLiteral("páginas ") + without.join(u',')));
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
