// The LC 101 selector and its two statement windows: the month check, each
// row's statement previewed and its files written, the previous year's
// database opened for the run and closed after it, and a missing one warned
// of.
#include "datapacket.h"
#include "dialogs.h"
#include "dm.h"
#include "frmqj_lc101.h"
#include "lc101_dtp.h"
#include "lc101_rcl.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace divuv;

class TstLc101Selector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "CID = 'MORVENDA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void noMonth()
    {
        RecordingDialogs dlg;
        TfrmQJ_LC101 w;
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.ListView2->setCurrentItem(w.ListView2->topLevelItem(0));
        w.ListView2Click();
        QCOMPARE(dlg.texts(), QStringList{QStringLiteral("Escolha o Mês de Referência !")});
        QCOMPARE(dlg.messages.first().caption, QStringLiteral("Atenção"));
        QCOMPARE(previews, 0);
        QVERIFY(!w.isMarked(0));
    }

    void rows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("RCL March") << 0 << 3 << QStringLiteral("ImpAnexo3")
                                   << QStringList{QStringLiteral("LC101_RCL2.XML"),
                                                  QStringLiteral("LC101_Anexo3_2012.xml"),
                                                  QStringLiteral("LC101_Anexo3_2011.xml")};
        QTest::newRow("DTP April") << 1 << 4 << QStringLiteral("ImpAnexo10")
                                   << QStringList{QStringLiteral("LC101_ANX10.XML"), QStringLiteral("LC101_DP04.XML")};
    }

    void rows()
    {
        QFETCH(int, row);
        QFETCH(int, month);
        QFETCH(QString, report);
        QFETCH(QStringList, files);
        RecordingDialogs dlg;
        TfrmQJ_LC101 w;
        QStringList previews;
        w.previewer = [&](report::Report &r) {
            previews << r.name;
            QVERIFY(m_dm->ConexaoAnt.isOpen());
            QVERIFY(!report::layoutReport(r).pages.isEmpty());
        };
        w.cbMesRef->setCurrentIndex(month);
        w.ListView2->setCurrentItem(w.ListView2->topLevelItem(row));
        w.ListView2Click();
        QCOMPARE(dlg.texts(), QStringList());
        QCOMPARE(previews, QStringList{report});
        QVERIFY(w.isMarked(row));
        QVERIFY(!m_dm->ConexaoAnt.isOpen());
        const QDir data(lc101DataFolder());
        for (const QString &f : files)
            QVERIFY2(data.exists(f), qPrintable(f));
        // The kept result holds the statement's lines.
        MemTable kept;
        QVERIFY(DataPacket::load(data.filePath(files.at(row == 0 ? 0 : 1)), kept));
        QCOMPARE(kept.rowCount(), row == 0 ? 15 : 25);
        if (row == 0)
            QCOMPARE(kept.text(0, u"M"), QStringLiteral("Abril"));
    }

    // Without the previous year's database: a warning naming the year, and
    // the statement all the same (December's personnel expense needs no
    // previous year and says nothing).
    void missingPreviousYear_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("warned");
        QTest::newRow("RCL December") << 0 << 12 << true;
        QTest::newRow("DTP April") << 1 << 4 << true;
        QTest::newRow("DTP December") << 1 << 12 << false;
    }

    void missingPreviousYear()
    {
        QFETCH(int, row);
        QFETCH(int, month);
        QFETCH(bool, warned);
        const QString path = m_fx->databasePath(2011);
        QVERIFY(QFile::rename(path, path + QStringLiteral(".away")));
        const int attempts = m_dm->ConexaoAnt.connectAttempts();
        RecordingDialogs dlg;
        TfrmQJ_LC101 w;
        int previews = 0;
        w.previewer = [&](report::Report &r) {
            ++previews;
            QVERIFY(!report::layoutReport(r).pages.isEmpty());
        };
        w.cbMesRef->setCurrentIndex(month);
        w.ListView2->setCurrentItem(w.ListView2->topLevelItem(row));
        w.ListView2Click();
        QVERIFY(QFile::rename(path + QStringLiteral(".away"), path));
        // A missing database is never attempted.
        QCOMPARE(m_dm->ConexaoAnt.connectAttempts(), attempts);
        QCOMPARE(previews, 1);
        QVERIFY(w.isMarked(row));
        QCOMPARE(dlg.texts(), warned ? QStringList{lc101SemBaseAnterior(2011)} : QStringList());
        if (warned) {
            QCOMPARE(dlg.messages.first().icon, MsgIcon::Warning);
            QVERIFY(dlg.texts().first().contains(QStringLiteral("(2011)")));
        }
        QVERIFY(!m_dm->ConexaoAnt.isOpen());
    }

    // The personnel expense statement when its line model cannot be
    // rebuilt (no data folder: the model is missing) or read (a folder in
    // its place): the error with the file's reason, then where the model is
    // entered; no preview and no kept result.
    void personnelModelUnusable_data()
    {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing") << true;
        QTest::newRow("cannot be read") << false;
    }
    void personnelModelUnusable()
    {
        QFETCH(bool, missing);
        QTemporaryDir dir;
        const QString folder = missing ? dir.filePath(QStringLiteral("sem-pasta")) : dir.path();
        if (!missing)
            QVERIFY(QDir(folder).mkdir(dtpModelFileName()));
        RecordingDialogs dlg;
        TImpAnexo10 w;
        w.month = 4;
        w.dataFolder = folder;
        int previews = 0;
        w.previewer = [&](report::Report &) { ++previews; };
        w.show();
        w.btncalcula()->click();
        QCOMPARE(dlg.messages.size(), 2);
        QVERIFY2(dlg.texts().first().startsWith(QStringLiteral("Erro ao Gerar o Relatorio!!!! Tente Novamente, "
                                                               "persistindo o Erro entre em Contato com o Suporte "
                                                               "da Quarmond\r\r")),
                 qPrintable(dlg.texts().first()));
        // the reason names the model
        QVERIFY2(dlg.texts().first().contains(dtpModelFileName()), qPrintable(dlg.texts().first()));
        QCOMPARE(dlg.texts().last(),
                 QStringLiteral("Entre na Digitação - Gestão Fiscal - Anexo 10b para solucionar o Problema"));
        QCOMPARE(previews, 0);
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(dtpResultFileName(4))));
        QVERIFY(!m_dm->ConexaoAnt.isOpen());
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstLc101Selector)
#include "tst_lc101selector.moc"
