// The cover letter: its texts, the letterhead on plain paper only, and the
// reference month it requires.
#include "dialogs.h"
#include "dm.h"
#include "frmanexo_oficio.h"
#include "productfixture.h"
#include "reportlayout.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace divuv;

class TstCoverLetter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::ProductFixture>();
        m_fx->connection().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012, CLNT1 = 'MUNICÍPIO DE TESTE', "
                                                  "CID = 'QJ', PREN = 'ANA PREFEITA', PRE = 'PREFEITA'"));
        m_fx->closeConnection();
        m_dm = std::make_unique<Tdm>();
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void letter_data()
    {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<bool>("timbrado");
        QTest::addColumn<QString>("tit2");
        QTest::newRow("pre-printed paper") << "12/2012" << true << "Ofício GP Nº 12/2012";
        QTest::newRow("plain paper, no number") << "" << false << "Ofício GP Nº ";
    }
    void letter()
    {
        QFETCH(QString, numero);
        QFETCH(bool, timbrado);
        QFETCH(QString, tit2);
        RecordingDialogs dlg;
        TFrmAnexo_Oficio w;
        report::Document doc;
        w.previewer = [&](report::Report &r) { doc = report::layoutReport(r); };
        w.receive({3, QStringLiteral("03 - Março"), 3, QString(), QString(), {}, {}, {}, {}});
        w.Edit2->setText(numero);
        w.MaskEdit1->setText(QStringLiteral("15/04/2012"));
        w.CheckBox1->setChecked(timbrado);
        w.BitBtn1Click();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(doc.pages.size(), 1);
        const report::Page &p = doc.pages.first();
        QCOMPARE(p.find(QStringLiteral("Tit2"))->text, tit2);
        QVERIFY(p.find(QStringLiteral("ppMemo2"))
                    ->text.endsWith(QStringLiteral("referentes ao mês de Março do ano em curso.")));
        QCOMPARE(p.find(QStringLiteral("ppLabel5"))->text, QStringLiteral("QJ, domingo, 15 de abril de 2012"));
        QCOMPARE(p.find(QStringLiteral("nome2"))->text, QStringLiteral("ANA PREFEITA"));
        QVERIFY(p.find(QStringLiteral("ppMemo3"))->text.startsWith(QStringLiteral("DO: Presidente")));
        // The letterhead only on plain paper.
        QCOMPARE(p.find(QStringLiteral("Tribunal")) != nullptr, !timbrado);
        if (!timbrado)
            QCOMPARE(p.find(QStringLiteral("MesRef"))->text, QStringLiteral("Março/2012"));
    }

    // Without a month (the selector's month box left empty) nothing is
    // printed; neither with an impossible date.
    void refused_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("message");
        QTest::newRow("no month") << 0 << "15/04/2012"
                                  << "É Necessário Escolher o Mês de Referência para Esse Relatório!";
        QTest::newRow("invalid date") << 3 << "31/02/2012"
                                      << "'31/02/2012' não é uma data válida.";
    }
    void refused()
    {
        QFETCH(int, tag);
        QFETCH(QString, date);
        QFETCH(QString, message);
        RecordingDialogs dlg;
        TFrmAnexo_Oficio w;
        bool previewed = false;
        w.previewer = [&](report::Report &) { previewed = true; };
        w.receive({tag, tag ? QStringLiteral("03 - Março") : QString(), tag, QString(), QString(), {}, {}, {}, {}});
        w.MaskEdit1->setText(date);
        w.BitBtn1Click();
        QVERIFY(!previewed);
        QCOMPARE(dlg.texts(), QStringList{message});
    }

private:
    std::unique_ptr<test::ProductFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstCoverLetter)
#include "tst_coverletter.moc"
