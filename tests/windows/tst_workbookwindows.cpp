// The workbook windows' checks before anything is queried: the period, the
// typed entity, the month of the regional selector and its rows.
#include "dialogs.h"
#include "ini.h"
#include "optionaldateedit.h"
#include "paths.h"
#include "productfixture.h"
#include "regionalwindows.h"
#include "workbookwindows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace divuv;

class TstWorkbookWindows : public QObject {
    Q_OBJECT

private slots:
    void spreadsheetChecks_data()
    {
        QTest::addColumn<int>("month"); // combo index, -1 none
        QTest::addColumn<QString>("entity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no month, no period") << -1 << "" << "Escolha o Mês de Referência ou Informe um Período !";
        QTest::newRow("entity not a number")
            << 2 << "1) OR (1=1" << "Código da Entidade Contábil inválido: informe somente números.";
        QTest::newRow("entity with letters") << 2 << "12a" << "Código da Entidade Contábil inválido: informe somente números.";
    }
    void spreadsheetChecks()
    {
        QFETCH(int, month);
        QFETCH(QString, entity);
        QFETCH(QString, message);
        RecordingDialogs dialogs;
        TFrmPlanilhaExecel w;
        bool opened = false;
        w.openWorkbook = [&](const QString &) { opened = true; };
        if (month >= 0)
            w.cbMesRef->setCurrentIndex(month);
        w.edEmpresa->setText(entity);
        w.BitPlanilhaClick();
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().text, message);
        QVERIFY(!opened);
    }

    void annualListChecks_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("no path") << "" << true << true << "Caminho do Arquivo não Informado ou Inválido.";
        QTest::newRow("no start") << "/tmp/x.xlsx" << false << true << "Data Inicial Inválida!";
        QTest::newRow("no end") << "/tmp/x.xlsx" << true << false << "Data Final Inválida!";
    }
    void annualListChecks()
    {
        QFETCH(QString, path);
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(QString, message);
        RecordingDialogs dialogs;
        for (int list = 1; list <= 3; ++list) {
            dialogs.messages.clear();
            TFRMANEXO_ANUAIS w(list);
            w.edCaminho->setText(path);
            w.JwIni->setValue(start ? QDate(2012, 1, 1) : QDate());
            w.JwFim->setValue(end ? QDate(2012, 12, 31) : QDate());
            w.gerarClick();
            QCOMPARE(dialogs.messages.size(), 1);
            QCOMPARE(dialogs.messages.first().text, message);
        }
    }

    // Closing the annual list keeps its folder in the settings; a settings
    // file that cannot be written (a folder in its place, even for root) is
    // told, not ignored.
    void annualListFolderNotSaved()
    {
        test::ProductFixture fx;
        const QString settings = tceqjParamIni().fileName();
        QFile::remove(settings);
        QVERIFY(QDir().mkpath(settings));
        RecordingDialogs dialogs;
        {
            TFRMANEXO_ANUAIS w(1);
            w.edCaminho->setText(QStringLiteral("/tmp/anuais.xlsx"));
            w.reject();
        }
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages.first().text.startsWith(QStringLiteral("A pasta não foi gravada em TCEQJPARAM.ini: ")),
                 qPrintable(dialogs.messages.first().text));
        QVERIFY(QDir().rmdir(settings));

        dialogs.messages.clear();
        {
            TFRMANEXO_ANUAIS w(1);
            w.edCaminho->setText(QStringLiteral("/tmp/anuais.xlsx"));
            w.reject();
        }
        QVERIFY(dialogs.messages.isEmpty());
        QCOMPARE(tceqjParamIni().ReadString(QStringLiteral("TCEQJ"), QStringLiteral("CAMINHO_ANUAIS")),
                 QStringLiteral("/tmp/anuais.xlsx"));
    }

    void selectorRows_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("opened"); // the annual list opened, -1 a table or the extra annex, 0 none
        QTest::newRow("table without month") << 0 << 0 << true << 0;
        QTest::newRow("extra annex without month") << 0 << 3 << true << 0;
        QTest::newRow("annual list without month") << 0 << 4 << false << 1;
        QTest::newRow("expense list") << 3 << 6 << false << 3;
        QTest::newRow("table with month") << 12 << 1 << false << -1;
        QTest::newRow("table 1 with month") << 3 << 0 << false << -1;
        QTest::newRow("extra annex with month") << 1 << 3 << false << -1;
    }
    void selectorRows()
    {
        QFETCH(int, month);
        QFETCH(int, row);
        QFETCH(bool, box);
        QFETCH(int, opened);
        RecordingDialogs dialogs;
        TfrmQJ_REGIONAIS w;
        QCOMPARE(w.ListView3->topLevelItemCount(), 7);
        int seen = 0;
        int tag = 0;
        w.execDialog = [&](QDialog &d) {
            const auto *annual = dynamic_cast<TFRMANEXO_ANUAIS *>(&d);
            seen = annual ? annual->list() : -1;
            tag = annual ? d.property("Tag").toInt() : static_cast<AnnexWindow &>(d).Tag;
        };
        w.cbMesRef->setCurrentIndex(month);
        w.ListView3->topLevelItem(row)->setSelected(true);
        w.ListView3Click();
        QCOMPARE(dialogs.messages.size(), box ? 1 : 0);
        if (box)
            QCOMPARE(dialogs.messages.first().text, QStringLiteral("Escolha o Mês de Referência !"));
        QCOMPARE(seen, opened);
        if (opened > 0)
            QCOMPARE(tag, 99);
        if (opened < 0)
            QCOMPARE(tag, month);
        // Marked while the month was missing and not run; cleared after a run.
        QCOMPARE(w.isMarked(row), box);
    }
};

QTEST_MAIN(TstWorkbookWindows)
#include "tst_workbookwindows.moc"
