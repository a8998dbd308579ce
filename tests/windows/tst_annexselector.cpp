// The monthly annex selector (dispatch, the window contract, refusals, the
// start-date completion) and an annex window made from a definition.
#include "annexdefinition.h"
#include "annexregistry.h"
#include "annexwindow.h"
#include "courtheader.h"
#include "dialogs.h"
#include "dm.h"
#include "mainvalues.h"
#include "optionaldateedit.h"
#include "principal.h"
#include "productfixture.h"
#include "qj_anexos.h"
#include "reportlayout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace divuv;

namespace {

QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// An annex window standing for those not built yet: records what it received
// and how it was run.
struct Probe {
    int created = 0;
    int destroyed = 0;
    int batchClicks = 0;
    int dialogs = 0;
    QString cls;
    AnnexRequest request;
    QString dtaInicio, dtaFim;
    int tag = -1;
};

class ProbeWindow : public AnnexWindow {
public:
    ProbeWindow(Probe &p, bool batch, QWidget *parent) : AnnexWindow(parent), m_p(p)
    {
        ++m_p.created;
        if (batch)
            makeBatchWindow();
    }
    ~ProbeWindow() override { ++m_p.destroyed; }
    void receive(const AnnexRequest &r) override
    {
        AnnexWindow::receive(r);
        m_p.request = r;
        m_p.dtaInicio = DTAINICIO;
        m_p.dtaFim = DTAFIM;
        m_p.tag = Tag;
    }
    void SpeedButton1Click() override
    {
        QVERIFY(isVisible());
        ++m_p.batchClicks;
    }

private:
    Probe &m_p;
};

void useProbe(TfrmQJ_ANEXOS &w, Probe &probe)
{
    w.factoryFor = [&probe](const QString &cls) -> AnnexFactory {
        const bool batch = [&] {
            for (const AnnexEntry &e : annexEntries())
                if (e.windowClass == cls)
                    return e.run == AnnexRun::Batch;
            return false;
        }();
        return [&probe, cls, batch](QWidget *parent) -> AnnexWindow * {
            probe.cls = cls;
            return new ProbeWindow(probe, batch, parent);
        };
    };
    w.execDialog = [&probe](AnnexWindow &) {
        ++probe.dialogs;
        return int(mrCancel);
    };
}

// The selector's row of a window class.
int rowOf(const QString &windowClass)
{
    const QList<AnnexEntry> &rows = annexEntries();
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).windowClass == windowClass)
            return i;
    return -1;
}

void clickRow(TfrmQJ_ANEXOS &w, int row)
{
    if (row < 0)
        w.ListView1->clearSelection();
    else
        w.ListView1->topLevelItem(row)->setSelected(true);
    w.ListView1Click();
}

// Sets the month box and the dates of the current data row ("month",
// "typedStart", "typedEnd") and clicks the row of its "window" class.
void clickFetchedRow(TfrmQJ_ANEXOS &w)
{
    QFETCH(int, month);
    QFETCH(QDate, typedStart);
    QFETCH(QDate, typedEnd);
    QFETCH(QString, window);
    w.cbMesRef->setCurrentIndex(month);
    w.jwDTINI->setValue(typedStart);
    w.jwDTFIM->setValue(typedEnd);
    QVERIFY2(rowOf(window) >= 0, qPrintable(window));
    clickRow(w, rowOf(window));
}

} // namespace

class TstAnnexSelector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    // ---- The selector ---------------------------------------------------------

    // What each kind of row hands to its window, and how the window runs.
    void selectorRequests_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("typedStart");
        QTest::addColumn<QDate>("typedEnd");
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("dtaInicio");
        QTest::addColumn<QString>("dtaFim");
        QTest::addColumn<QDate>("shownStart");
        QTest::addColumn<QDate>("shownEnd");

        QTest::newRow("TC-01 January") << 1 << QDate() << QDate() << "TFrmAnexo_I" << 1 << "02.01.2012"
                                       << "31.01.2012" << d(2012, 1, 1) << d(2012, 1, 31);
        QTest::newRow("TC-01 typed period")
            << 0 << d(2012, 1, 15) << d(2012, 3, 10) << "TFrmAnexo_I" << 0 << "02.01.2012"
            << "10.03.2012" << d(2012, 1, 15) << d(2012, 3, 10);
        QTest::newRow("TC-02 month and dates")
            << 3 << d(2012, 1, 15) << d(2012, 6, 10) << "TFrmAnexo_II" << 3 << "01.03.2012"
            << "31.03.2012" << d(2012, 3, 1) << d(2012, 3, 31);
        QTest::newRow("TC-03 December is bimester 6")
            << 12 << QDate() << QDate() << "TFrmAnexo_III" << 6 << "01.12.2012"
            << "31.12.2012" << d(2012, 12, 1) << d(2012, 12, 31);
        QTest::newRow("TC-06 takes only the month") << 4 << QDate() << QDate() << "TFrmAnexo_VI" << 4 << ""
                                                    << "" << d(2012, 4, 1) << d(2012, 4, 30);
        QTest::newRow("bank statement: dates as shown") << 1 << QDate() << QDate() << "TFrmextrato" << 1 << ""
                                                        << "" << d(2012, 1, 1) << d(2012, 1, 31);
    }

    void selectorRequests()
    {
        QFETCH(QString, window);
        const int row = rowOf(window);
        const bool batch = annexEntries().at(row).run == AnnexRun::Batch;
        RecordingDialogs dlg;
        TfrmQJ_ANEXOS w;
        Probe probe;
        useProbe(w, probe);
        clickFetchedRow(w);

        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(probe.cls, window);
        QCOMPARE(probe.created, 1);
        QCOMPARE(probe.destroyed, 1); // freed before the click returns
        QCOMPARE(probe.batchClicks, batch ? 1 : 0);
        QCOMPARE(probe.dialogs, batch ? 0 : 1);
        QTEST(probe.tag, "tag");
        QTEST(probe.dtaInicio, "dtaInicio");
        QTEST(probe.dtaFim, "dtaFim");
        QTEST(probe.request.shownStart, "shownStart");
        QTEST(probe.request.shownEnd, "shownEnd");
        // The boxes show the period used; the shared period strings follow it.
        QTEST(w.jwDTINI->value(), "shownStart");
        QTEST(w.jwDTFIM->value(), "shownEnd");
        QCOMPARE(PeriodoInicio, w.period().inicio);
        QCOMPARE(PeriodoFim, w.period().fim);
        QVERIFY(w.isMarked(row));
    }

    void selectorRefusals_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDate>("typedStart");
        QTest::addColumn<QDate>("typedEnd");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("box");

        const QString noPeriod = QStringLiteral("Especifique um Periodo ou Escolha o Mês de Referência!");
        QTest::newRow("no month, no start") << 0 << QDate() << d(2012, 3, 1) << "TFrmAnexo_I" << noPeriod;
        QTest::newRow("no month, no end") << 0 << d(2012, 3, 1) << QDate() << "TFrmAnexo_I" << noPeriod;
        QTest::newRow("TC-03 without a month") << 0 << d(2012, 3, 1) << d(2012, 3, 31) << "TFrmAnexo_III"
                                               << "É Necessário Escolher o Mês de Referência para Esse Relatório!";
        QTest::newRow("TC-14 without a month") << 0 << d(2012, 3, 1) << d(2012, 3, 31) << "TfrmAnexo_XIV"
                                               << "É Necessário Escolher o Mês de Referência para Esse Relatório!";
    }

    void selectorRefusals()
    {
        QFETCH(QString, window);
        QFETCH(QString, box);
        RecordingDialogs dlg;
        TfrmQJ_ANEXOS w;
        Probe probe;
        useProbe(w, probe);
        clickFetchedRow(w);
        QCOMPARE(dlg.texts(), QStringList{box});
        QCOMPARE(dlg.messages.first().caption, QStringLiteral("Atenção"));
        QCOMPARE(probe.created, 0);
        QVERIFY(!w.isMarked(rowOf(window)));
    }

    // The list is the annex table's monthly entries, in order; without a
    // selected row nothing opens and nothing is marked; rows of windows not
    // built yet say so and stay unmarked; the selector is in the main
    // window's table.
    void selectorRowsAndRegistration()
    {
        RecordingDialogs dlg;
        TfrmQJ_ANEXOS w;
        const QList<AnnexEntry> &rows = annexEntries();
        QCOMPARE(w.ListView1->topLevelItemCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(w.ListView1->topLevelItem(i)->text(0), rows.at(i).anexo);
            QCOMPARE(w.ListView1->topLevelItem(i)->text(1), rows.at(i).demonstrativo);
        }
        QVERIFY(w.GroupBox2->isHidden());

        Probe probe;
        useProbe(w, probe);
        w.cbMesRef->setCurrentIndex(3);
        clickRow(w, -1);
        QCOMPARE(probe.created, 0);
        QVERIFY(dlg.messages.isEmpty());
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY(!w.isMarked(i));

        // The real registry: a row whose window is not built yet.
        w.factoryFor = [](const QString &cls) { return annexFactory(cls); };
        int unbuilt = -1;
        for (int i = 0; i < rows.size() && unbuilt < 0; ++i)
            if (!annexAvailable(rows.at(i).windowClass))
                unbuilt = i;
        if (unbuilt >= 0) {
            clickRow(w, unbuilt);
            QCOMPARE(dlg.texts(), QStringList{AnexoIndisponivel});
            QVERIFY(!w.isMarked(unbuilt));
        }

        QVERIFY(windowAvailable(QStringLiteral("TfrmQJ_ANEXOS")));
        std::unique_ptr<QWidget> created(createWindow(QStringLiteral("TfrmQJ_ANEXOS"), nullptr));
        QVERIFY(qobject_cast<TfrmQJ_ANEXOS *>(created.get()));
    }

    // Every row of the table opens its window: named after the entry's report
    // (which names its report template), under its caption, a batch window
    // exactly when the row runs as a batch.
    void everyRowOpensItsWindow()
    {
        for (const AnnexEntry &e : annexEntries()) {
            const AnnexFactory make = annexFactory(e.windowClass);
            QVERIFY2(make, qPrintable(e.windowClass));
            std::unique_ptr<AnnexWindow> window(make(nullptr));
            QCOMPARE(window->objectName(), e.reportName);
            QCOMPARE(window->windowTitle(), e.caption);
            QCOMPARE(window->SpeedButton1 != nullptr, e.run == AnnexRun::Batch);
        }
    }

    // The real TC-01 window gets the period through the contract.
    void selectorOpensTc01()
    {
        RecordingDialogs dlg;
        TfrmQJ_ANEXOS w;
        QString ini, fim;
        int tag = -1;
        w.execDialog = [&](AnnexWindow &aw) {
            ini = aw.DTAINICIO;
            fim = aw.DTAFIM;
            tag = aw.Tag;
            return int(mrCancel);
        };
        w.cbMesRef->setCurrentIndex(2);
        clickRow(w, rowOf(QStringLiteral("TFrmAnexo_I")));
        QCOMPARE(ini, QStringLiteral("01.02.2012"));
        QCOMPARE(fim, QStringLiteral("29.02.2012"));
        QCOMPARE(tag, 2);
        QVERIFY(w.isMarked(rowOf(QStringLiteral("TFrmAnexo_I"))));
        QVERIFY(dlg.messages.isEmpty());
    }

    // Leaving the start date fills the end date with the last day of that
    // month in the exercise year.
    void startDateCompletion_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("February") << d(2012, 2, 15) << d(2012, 2, 29);
        QTest::newRow("typed year is not the exercise") << d(2011, 2, 3) << d(2012, 2, 29);
        QTest::newRow("empty start leaves the end") << QDate() << QDate();
    }

    void startDateCompletion()
    {
        QFETCH(QDate, start);
        TfrmQJ_ANEXOS w;
        w.jwDTINI->setValue(start);
        w.jwDTINIExit();
        QTEST(w.jwDTFIM->value(), "end");
    }

    // The period is typed as the user types it: with or without slashes, a
    // one-digit day or month; leaving the box (Enter) takes the typed date,
    // never another, and completes the end of the period. Text that is no
    // date leaves the box empty.
    void typedPeriodStart_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("with slashes") << "15/03/2012" << d(2012, 3, 15) << d(2012, 3, 31);
        QTest::newRow("digits only") << "15032012" << d(2012, 3, 15) << d(2012, 3, 31);
        QTest::newRow("one-digit month") << "15/3/2012" << d(2012, 3, 15) << d(2012, 3, 31);
        QTest::newRow("no such day") << "31/02/2012" << QDate() << QDate();
    }

    void typedPeriodStart()
    {
        QFETCH(QString, typed);
        TfrmQJ_ANEXOS w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.jwDTINI->setFocus();
        QTest::keyClicks(w.jwDTINI, typed);
        QTest::keyClick(w.jwDTINI, Qt::Key_Return);
        QTEST(w.jwDTINI->value(), "start");
        QTEST(w.jwDTFIM->value(), "end");
    }

    // A window made from a definition: a batch window under the definition's
    // names; its click hands the request, the client and an attachment of its
    // own to the year's database to the builder, and previews the report with
    // the run's texts filled in.
    void definedAnnexWindow()
    {
        RecordingDialogs dlg;
        AnnexInput seen;
        int builds = 0;
        const AnnexDefinition def{
            QStringLiteral("TFrmAnexo_II"), QStringLiteral("FrmAnexo_II"), QStringLiteral("ANEXO TC-02"),
            [&](const AnnexInput &in) {
                ++builds;
                seen = in;
                AnnexReport out;
                out.report.name = QStringLiteral("FrmAnexo_II");
                report::addCourtHeader(
                    out.report,
                    {QStringLiteral("ANEXO TC-02"), QStringLiteral("BALANCETE DA RECEITA"), QString(), QString(), {}});
                out.fill = [in](report::Report &r) {
                    r.setText(QStringLiteral("Nome"), in.client.entity);
                    r.setText(QStringLiteral("MesRef"), in.mesRef);
                };
                return out;
            }};
        report::Document doc;
        int previews = 0;
        TfrmQJ_ANEXOS w;
        w.factoryFor = [&](const QString &cls) -> AnnexFactory {
            if (cls != def.windowClass)
                return {};
            const AnnexFactory make = annexWindowFactory(def);
            return [&, make](QWidget *parent) {
                AnnexWindow *aw = make(parent);
                aw->previewer = [&](report::Report &r) {
                    ++previews;
                    doc = report::layoutReport(r);
                };
                return aw;
            };
        };
        w.cbMesRef->setCurrentIndex(3);
        const db::Connection *shared = &dm->Conexao.db();
        clickRow(w, rowOf(def.windowClass));
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(builds, 1);
        QCOMPARE(previews, 1);
        QVERIFY(w.isMarked(rowOf(def.windowClass)));
        QVERIFY(seen.connection && seen.connection != shared); // an attachment of the run's own
        QCOMPARE(seen.inicio, d(2012, 3, 1));
        QCOMPARE(seen.fim, d(2012, 3, 31));
        QCOMPARE(seen.tag, 3);
        QCOMPARE(seen.monthText, QStringLiteral("03 - Março"));
        QVERIFY(seen.vinGrupo.isEmpty() && seen.vinCodigo.isEmpty()); // the link filter stays hidden and empty
        QCOMPARE(seen.client.exerciseYear, 2012);
        QCOMPARE(doc.pages.first().find(QStringLiteral("Anexo"))->text, QStringLiteral("ANEXO TC-02"));
        QCOMPARE(doc.pages.first().find(QStringLiteral("Nome"))->text, QStringLiteral("MUNICÍPIO DE TESTE"));
        QCOMPARE(doc.pages.first().find(QStringLiteral("MesRef"))->text, QStringLiteral("01/03/2012 até 31/03/2012"));

        DefinedAnnexWindow direct(def);
        QCOMPARE(direct.objectName(), QStringLiteral("FrmAnexo_II"));
        QCOMPARE(direct.windowTitle(), QStringLiteral("ANEXO TC-02"));
        QVERIFY(direct.SpeedButton1);
    }

    // A failing builder shows its error and previews nothing.
    void definedAnnexWindowError()
    {
        RecordingDialogs dlg;
        DefinedAnnexWindow w(
            {QStringLiteral("TFrmAnexo_II"), QStringLiteral("FrmAnexo_II"), QStringLiteral("ANEXO TC-02"),
             [](const AnnexInput &) -> AnnexReport { throw std::runtime_error("sem tabela RECEIT"); }});
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.receive({3, QString(), 3, QStringLiteral("01.03.2012"), QStringLiteral("31.03.2012"), {}, {}, {}, {}});
        w.SpeedButton1->click();
        QCOMPARE(previews, 0);
        QCOMPARE(dlg.messages.size(), 1);
        QVERIFY(dlg.messages.first().text.contains(QStringLiteral("sem tabela RECEIT")));
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstAnnexSelector)
#include "tst_annexselector.moc"
