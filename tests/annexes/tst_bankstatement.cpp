// The bank statement on the generator's demo product: for every account the
// balance before the period plus its movements is its closing balance, and
// that is the balance of all its movements up to the period's end; the
// dialog's choices, bound as values.
#include "courtfilefixture.h"
#include "dialogs.h"
#include "dm.h"
#include "extrato.h"
#include "extrato_report.h"
#include "frmextrato.h"
#include "lookups.h"
#include "optionaldateedit.h"
#include "reportlayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using namespace divuv;

class TstBankStatement : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx = std::make_unique<test::CourtFileFixture>(test::CourtFileFixture::Data::Demo);
        m_dm = std::make_unique<Tdm>();
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_fx.reset();
    }

    void balances_data()
    {
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        QTest::addColumn<QChar>("ordem");
        QTest::newRow("January by cheque") << QDate(2012, 1, 2) << QDate(2012, 1, 31) << QChar(u'C');
        QTest::newRow("March by amount") << QDate(2012, 3, 1) << QDate(2012, 3, 31) << QChar(u'V');
        QTest::newRow("second half-year") << QDate(2012, 7, 1) << QDate(2012, 12, 31) << QChar(u'C');
    }
    void balances()
    {
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        QFETCH(QChar, ordem);
        ExtratoArgs a;
        a.inicio = inicio;
        a.fim = fim;
        a.ordem = ordem;
        const ExtratoResult r = Extrato(m_fx->db(), a).compute();
        QVERIFY(r.contas.size() > 1);
        Money debit, credit;
        for (const ExtratoConta &c : r.contas) {
            QCOMPARE((c.saldoAnterior + c.credit - c.debit).toPlainString(), c.saldoAtual.toPlainString());
            const Money ate = Money::fromVariant(
                m_fx->db().scalar(QStringLiteral("SELECT CAST(SUM(CREDI) - SUM(DEBIT) AS NUMERIC(18, 2)) FROM ORDCAI "
                                                 "WHERE CONTA = ? AND CAST(DTLAN AS DATE) <= ?"),
                                  {c.conta, fim}));
            QCOMPARE(c.saldoAtual.toPlainString(), ate.toPlainString());
            debit += c.debit;
            credit += c.credit;
        }
        QCOMPARE(debit, r.debit);
        QCOMPARE(credit, r.credit);
    }

    // Without cash/treasury accounts (ledger 3111...) they disappear; an
    // account text is a value, never part of the statement.
    void choices()
    {
        ExtratoArgs a;
        a.inicio = QDate(2012, 3, 1);
        a.fim = QDate(2012, 3, 31);
        const ExtratoResult all = Extrato(m_fx->db(), a).compute();
        QVERIFY(std::any_of(all.rows.cbegin(), all.rows.cend(),
                            [](const ExtratoRow &x) { return x.balco.startsWith(QLatin1String("3111")); }));
        a.semCaixa = true;
        const ExtratoResult semCaixa = Extrato(m_fx->db(), a).compute();
        QVERIFY(!semCaixa.rows.isEmpty());
        QVERIFY(std::none_of(semCaixa.rows.cbegin(), semCaixa.rows.cend(),
                             [](const ExtratoRow &x) { return x.balco.startsWith(QLatin1String("3111")); }));
        a.semCaixa = false;
        a.conta = all.contas.first().conta;
        const ExtratoResult one = Extrato(m_fx->db(), a).compute();
        QCOMPARE(one.contas.size(), 1);
        QCOMPARE(one.contas.first().saldoAtual, all.contas.first().saldoAtual);
        a.conta = QStringLiteral("x' OR '1'='1");
        QVERIFY(Extrato(m_fx->db(), a).compute().rows.isEmpty());
    }

    // The dialog: the dates required, no movement gives the message and no
    // preview, otherwise the report with a group per account.
    void dialog()
    {
        RecordingDialogs dlg;
        TFrmextrato w;
        report::Document doc;
        int previews = 0;
        w.previewer = [&](report::Report &r) {
            doc = report::layoutReport(r);
            ++previews;
        };
        AnnexRequest req;
        req.shownStart = QDate(2012, 3, 1);
        req.shownEnd = QDate(2012, 3, 31);
        w.receive(req);
        QCOMPARE(w.DataInicial->value(), QDate(2012, 3, 1));
        w.BitBtn1Click();
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(previews, 1);
        QCOMPARE(doc.pages.first().find(QStringLiteral("TITPERIODO"))->text,
                 QStringLiteral("Periodo de 01/03/2012 ate 31/03/2012"));
        QVERIFY(doc.pages.first().find(QStringLiteral("SALDOA")));
        QVERIFY(doc.pages.last().find(QStringLiteral("TotDEBIT")));

        // F1 in the account opens the account search; cancelled, the text stays.
        int searches = 0;
        w.execConta = [&](TFrmpesqconta &) { return ++searches, int(QDialog::Rejected); };
        w.editconta->setText(QStringLiteral("123"));
        QTest::keyClick(w.editconta, Qt::Key_F1);
        QCOMPARE(searches, 1);
        QCOMPARE(w.editconta->text(), QStringLiteral("123"));
        w.editconta->clear();

        w.checkbanco->setChecked(true);
        w.editbanco->setText(QStringLiteral("999"));
        w.BitBtn1Click();
        QCOMPARE(dlg.texts(), QStringList{"Não existe movimentação no periodo especificado!"});
        QCOMPARE(previews, 1);

        dlg.messages.clear();
        w.DataFinal->setValue(QDate());
        w.BitBtn1Click();
        QCOMPARE(dlg.texts(), QStringList{"Entre com a data final"});
        QCOMPARE(w.args().banco, QStringLiteral("999"));
        QCOMPARE(w.args().conta, QStringLiteral("%")); // the account radio is not chosen
    }

    // The bank box, typed and left as a user does: a bank that exists lets
    // the focus go on; an unknown one asks every time the box is left and
    // brings the focus back, whatever the answer ("Sim" opens the bank list;
    // cancelled, it empties the box, which is then left without a question).
    void bankBoxLeft_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<int>("key"); // the key that leaves the box
        QTest::addColumn<QList<int>>("answers"); // to "Banco não cadastrado!", in order
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("stays"); // the focus is in the box at the end
        QTest::newRow("a bank that exists, Tab") << true << int(Qt::Key_Tab) << QList<int>{} << 0 << false;
        QTest::newRow("a bank that exists, Enter") << true << int(Qt::Key_Return) << QList<int>{} << 0 << false;
        QTest::newRow("unknown, Não twice") << false << int(Qt::Key_Tab) << QList<int>{mrNo, mrNo} << 2 << true;
        QTest::newRow("unknown, Enter, Não twice")
            << false << int(Qt::Key_Return) << QList<int>{mrNo, mrNo} << 2 << true;
        QTest::newRow("unknown, Sim, list cancelled") << false << int(Qt::Key_Tab) << QList<int>{mrYes} << 1 << false;
    }
    void bankBoxLeft()
    {
        QFETCH(bool, known);
        QFETCH(int, key);
        QFETCH(QList<int>, answers);
        QFETCH(int, asked);
        QFETCH(bool, stays);
        const QString banco = known ? m_fx->db().scalar(QStringLiteral("SELECT FIRST 1 BANCO FROM BANCOS")).toString()
                                    : QStringLiteral("999");
        QVERIFY(!banco.isEmpty());
        RecordingDialogs dlg;
        dlg.messageAnswers = answers;
        TFrmextrato w;
        int lists = 0;
        w.execBancos = [&](TFRMBancos &) { return ++lists, int(QDialog::Rejected); };
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.checkbanco, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.editbanco);
        QTest::keyClicks(w.editbanco, banco);
        // left twice
        for (int i = 0; i < 2; ++i)
            if (QApplication::focusWidget() == w.editbanco)
                QTest::keyClick(w.editbanco, Qt::Key(key));
        QCOMPARE(dlg.messages.size(), asked);
        for (const MessageRequest &m : std::as_const(dlg.messages))
            QCOMPARE(m.text, QStringLiteral("Banco não cadastrado! Deseja cadastrar?"));
        QCOMPARE(QApplication::focusWidget() == w.editbanco, stays);
        QCOMPARE(lists, int(answers.count(mrYes)));
        QVERIFY(w.isVisible());
    }

    // An unknown bank in its box does not hold the window: "Fechar" (a click
    // or its key) and Esc close it without asking about the bank.
    void unknownBankCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Fechar clicked") << "click";
        QTest::newRow("Fechar's key") << "alt";
        QTest::newRow("Esc") << "esc";
    }
    void unknownBankCloses()
    {
        QFETCH(QString, how);
        RecordingDialogs dlg;
        TFrmextrato w;
        int lists = 0;
        w.execBancos = [&](TFRMBancos &) { return ++lists, int(QDialog::Rejected); };
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.checkbanco, Qt::LeftButton);
        QTest::keyClicks(w.editbanco, QStringLiteral("999"));
        QCOMPARE(QApplication::focusWidget(), w.editbanco);
        if (how == QLatin1String("click"))
            QTest::mouseClick(w.btnCancelar, Qt::LeftButton);
        else if (how == QLatin1String("alt"))
            QTest::keyClick(w.editbanco, Qt::Key_F, Qt::AltModifier);
        else
            QTest::keyClick(w.editbanco, Qt::Key_Escape);
        QTRY_VERIFY(!w.isVisible()); // (a button's key presses it a moment later)
        QVERIFY2(dlg.messages.isEmpty(), qPrintable(dlg.texts().join(u'|')));
        QCOMPARE(lists, 0);
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

private:
    std::unique_ptr<test::CourtFileFixture> m_fx;
    std::unique_ptr<Tdm> m_dm;
};

QTEST_MAIN(TstBankStatement)
#include "tst_bankstatement.moc"
