// The reference months of register rows: the list of months built from the
// exercise year, "Executar" of each group with bound codes, the unit lookup
// with its qualified column, and the account lists ("Alterar Todas",
// "Corrigir Datas", the filters, the entity of the bank accounts), and dates
// typed into the grids' DATA cells.

#include "database.h"
#include "datebox.h"
#include "dialogs.h"
#include "dm.h"
#include "lookups.h"
#include "productfixture.h"
#include "qtdialogs.h"
#include "referencedates.h"
#include "referencewindows.h"
#include "windowfit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>

#include <QTest>

#include <memory>

using namespace divuv;

namespace {

// Keys as a user types them, each to the widget holding the focus (the grid,
// then the cell's editor), the events of each step handled before the next: text, or one key between "<" and ">" such
// as <Ctrl+A> or <Return> (read as a key sequence).
void typeToFocus(const QStringList &steps)
{
    for (const QString &step : steps) {
        if (step.startsWith(QLatin1Char('<')) && step.endsWith(QLatin1Char('>'))) {
            const QKeyCombination k = QKeySequence(step.mid(1, step.size() - 2))[0];
            QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        } else {
            for (const QChar c : step)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        QCoreApplication::processEvents(); // as between two keys of a user
    }
}

} // namespace

class TestReferenceDates : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    void cleanup() { m_fx.reset(); }

    void months_data();
    void months();
    void setReference_data();
    void setReference();
    void lookupsRun_data();
    void lookupsRun();
    void alterarTodasThenVoltarWritesNothing();
    void alterarTodasUnderAFilter_data();
    void alterarTodasUnderAFilter();
    void savedAccountsLine_data();
    void savedAccountsLine();
    void corrigirDatas();
    void chartFilter_data();
    void chartFilter();
    void bankAccountsOfAnEntity();
    void acertoWindow();
    void bankWindowEntities();
    void dateTypedInACell_data();
    void dateTypedInACell();
    void wrongDateRefusesTheSave_data();
    void wrongDateRefusesTheSave();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestReferenceDates::months_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("2012") << 2012 << "01.2012"
                          << "12.2012";
    QTest::newRow("2013, after the old range") << 2013 << "01.2013"
                                               << "12.2013";
    QTest::newRow("2026") << 2026 << "01.2026"
                          << "12.2026";
}

void TestReferenceDates::months()
{
    QFETCH(int, year);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList items = referenceMonths(year);
    QCOMPARE(items.size(), 12);
    QCOMPARE(items.first(), first);
    QCOMPARE(items.last(), last);
    QCOMPARE(referenceDate(items.at(2)), QDate(year, 3, 1));
    QVERIFY(referenceMonths(0).isEmpty());
}

void TestReferenceDates::setReference_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("updated");
    const int prog = int(ReferenceTarget::Programa), unit = int(ReferenceTarget::Unidade),
              ficha = int(ReferenceTarget::Ficha), acao = int(ReferenceTarget::Acao);
    QTest::newRow("no reference") << prog << ""
                                  << "0001"
                                  << "Selecione um Referência Antes de Executar ..." << false;
    QTest::newRow("no programme") << prog << "03.2012"
                                  << " "
                                  << "Digite um Programa Antes de Executar ..." << false;
    QTest::newRow("no action") << acao << "03.2012"
                               << ""
                               << "Digite uma Ação Antes de Executar ..." << false;
    QTest::newRow("unknown programme with a quote")
        << prog << "03.2012"
        << "0'1"
        << "Programa Não Encontrada, Verifique a Existencia dessa Conta" << false;
    QTest::newRow("ficha not a number") << ficha << "03.2012"
                                        << "12A"
                                        << "A Ficha deve ser um número." << false;
    QTest::newRow("unknown ficha") << ficha << "03.2012"
                                   << "987654"
                                   << "Ficha Não Encontrada, Verifique a Existencia dessa Ficha" << false;
    QTest::newRow("unit") << unit << "03.2012"
                          << "<unit>"
                          << "Operação Efetuada Com Sucesso!" << true;
    QTest::newRow("ficha") << ficha << "11.2012"
                           << "<ficha>"
                           << "Operação Efetuada Com Sucesso!" << true;
}

void TestReferenceDates::setReference()
{
    QFETCH(int, target);
    QFETCH(QString, reference);
    QFETCH(QString, code);
    QFETCH(QString, message);
    QFETCH(bool, updated);
    RecordingDialogs dialogs;
    Tdm d;
    db::Connection &c = d.Conexao.db();
    const bool isFicha = target == int(ReferenceTarget::Ficha);
    const QString table = isFicha ? QStringLiteral("DESDIS") : QStringLiteral("TABUNIDADE");
    const QString key = isFicha ? QStringLiteral("FICHA") : QStringLiteral("CODLO");
    if (code.startsWith(QLatin1Char('<')))
        code = c.scalar(QStringLiteral("SELECT FIRST 1 %1 FROM %2 ORDER BY 1").arg(key, table)).toString();
    QCOMPARE(divuv::setReference(c, ReferenceTarget(target), reference, code), updated);
    QCOMPARE(dialogs.texts(), QStringList{message});
    if (updated)
        QCOMPARE(c.scalar(QStringLiteral("SELECT DT_INSERIR FROM %1 WHERE %2 = ?").arg(table, key), {code}).toDate(),
                 referenceDate(reference));
}

void TestReferenceDates::lookupsRun_data()
{
    QTest::addColumn<int>("target");
    QTest::newRow("programmes") << int(ReferenceTarget::Programa);
    QTest::newRow("actions") << int(ReferenceTarget::Acao);
    QTest::newRow("units") << int(ReferenceTarget::Unidade);
}

// The lookups' statements run with a typed text (the units' CODLO, in both
// joined tables, is qualified).
void TestReferenceDates::lookupsRun()
{
    QFETCH(int, target);
    Tdm d;
    const ReferenceLookup l = referenceLookup(ReferenceTarget(target));
    const BoundSql q = consultaSql(l.filtro, l.campo, QStringLiteral("0'"));
    db::Query rows(d.Conexao.db(), q.sql);
    rows.exec(q.values);
    while (rows.next()) {}
    const BoundSql all = consultaSql(l.filtro, l.campo, QString());
    db::Query every(d.Conexao.db(), all.sql);
    every.exec(all.values);
    QVERIFY(every.next());
}

void TestReferenceDates::alterarTodasThenVoltarWritesNothing()
{
    RecordingDialogs dialogs;
    Tdm d;
    AccountReferences a(d, AccountReferences::Chart);
    a.open();
    QVERIFY(a.cdsConta.recordCount() > 0);
    const qint64 before =
        d.Conexao.db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-07-01'"))
            .toLongLong();
    QVERIFY(!a.setAll(QDate()));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Data Inválida!")});
    QVERIFY(a.setAll(QDate(2012, 7, 1)));
    a.close();
    QCOMPARE(d.Conexao.db()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-07-01'"))
                 .toLongLong(),
             before);
    QVERIFY(a.setAll(QDate(2012, 7, 1)));
    QVERIFY(a.save());
    QCOMPARE(d.Conexao.db()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR <> '2012-07-01' OR "
                                        "DT_INSERIR IS NULL"))
                 .toLongLong(),
             0);
}

void TestReferenceDates::alterarTodasUnderAFilter_data()
{
    QTest::addColumn<QString>("newDate");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("staysShown");
    QTest::newRow("the date typed leaves the filter: every row goes") << "01/02/2012" << QDate(2012, 2, 1) << false;
    QTest::newRow("the date typed stays in the filter") << "01092012" << QDate(2012, 9, 1) << true;
}

// The chart filtered on dates after March: "Alterar Todas" gives every row
// the user saw the date typed (not one in two, as rows leave the filter one by
// one), the other rows keep theirs, and "&Salvar" says how many it wrote.
void TestReferenceDates::alterarTodasUnderAFilter()
{
    QFETCH(QString, newDate);
    QFETCH(QDate, date);
    QFETCH(bool, staysShown);
    RecordingDialogs dialogs;
    Tdm d;
    db::Connection &c = d.Conexao.db();
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2012-06-01'"));
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2012-01-01' WHERE BALCO STARTING WITH '2'"));
    const int seen =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-06-01'")).toInt();
    const int others =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-01-01'")).toInt();
    QVERIFY2(seen >= 4 && others > 0, qPrintable(QStringLiteral("%1 %2").arg(seen).arg(others)));

    TfrmContaContabilVK w(d);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.JwDateFiltro->setFocus();
    QTest::keyClicks(w.JwDateFiltro, QStringLiteral("01/03/2012"));
    QTest::mouseClick(w.btnFiltrar, Qt::LeftButton);
    QCOMPARE(w.accounts.cdsConta.recordCount(), seen);

    w.edData->setFocus();
    QTest::keyClicks(w.edData, newDate);
    QTest::mouseClick(w.btnAlterarTodas, Qt::LeftButton);
    QCOMPARE(w.accounts.cdsConta.recordCount(), staysShown ? seen : 0);
    QCOMPARE(w.accounts.cdsConta.changeCount(), seen);
    QVERIFY(dialogs.messages.isEmpty());

    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Informações Salvas Com Sucesso!\r\r%1 contas alteradas.").arg(seen)});
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = ?"), {date}).toInt(), seen);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-01-01'")).toInt(),
             others);
}

void TestReferenceDates::savedAccountsLine_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("line");
    QTest::newRow("none") << 0 << "Nenhuma conta alterada.";
    QTest::newRow("one") << 1 << "1 conta alterada.";
    QTest::newRow("several") << 95 << "95 contas alteradas.";
    QTest::newRow("thousands grouped") << 1234 << "1.234 contas alteradas.";
}

void TestReferenceDates::savedAccountsLine()
{
    QFETCH(int, rows);
    QFETCH(QString, line);
    QCOMPARE(savedAccountsText(rows), line);
}

void TestReferenceDates::corrigirDatas()
{
    RecordingDialogs dialogs;
    Tdm d;
    db::Connection &c = d.Conexao.db();
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2012-02-01'"));
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2011-05-01' WHERE BALCO = (SELECT MIN(BALCO) FROM "
                             "CONPLA_DRUX)"));
    c.execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2012"));
    AccountReferences a(d, AccountReferences::Chart);
    a.open();
    a.corrigirDatas();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Foi Corrigido as Datas Anteriores à 31/01/2012")});
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2011-05-01'")).toInt(), 0);
    QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-01-01'")).toInt() > 0);
    QVERIFY(c.scalar(QStringLiteral("SELECT COUNT(*) FROM CONPLA_DRUX WHERE DT_INSERIR = '2012-02-01'")).toInt() > 0);
}

void TestReferenceDates::chartFilter_data()
{
    QTest::addColumn<bool>("byAccount");
    QTest::addColumn<bool>("byDate");
    QTest::newRow("none") << false << false;
    QTest::newRow("account") << true << false;
    QTest::newRow("date") << false << true;
    QTest::newRow("both") << true << true;
}

void TestReferenceDates::chartFilter()
{
    QFETCH(bool, byAccount);
    QFETCH(bool, byDate);
    Tdm d;
    d.Conexao.db().execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2012-01-01'"));
    d.Conexao.db().execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = '2012-06-01' WHERE BALCO STARTING "
                                          "WITH '1'"));
    AccountReferences a(d, AccountReferences::Chart);
    a.open();
    const int all = a.cdsConta.recordCount();
    const QString prefix = byAccount ? QStringLiteral("1") : QString();
    const QDate after = byDate ? QDate(2012, 3, 1) : QDate();
    a.filter(prefix, after);
    int expected = 0;
    const int conta = a.cdsConta.fieldIndex(QStringLiteral("CONTA"));
    const int data = a.cdsConta.fieldIndex(QStringLiteral("DT_INSERIR"));
    a.cdsConta.setFiltered(false);
    for (int r = 0; r < a.cdsConta.recordCount(); ++r)
        expected += (!byAccount || a.cdsConta.valueAt(r, conta).toString().startsWith(prefix)) &&
            (!byDate || a.cdsConta.valueAt(r, data).toDate() > after);
    a.filter(prefix, after);
    QCOMPARE(a.cdsConta.recordCount(), expected);
    if (byAccount || byDate)
        QVERIFY(expected < all);
    else
        QCOMPARE(expected, all);
}

void TestReferenceDates::bankAccountsOfAnEntity()
{
    Tdm d;
    AccountReferences a(d, AccountReferences::Bank);
    a.open(0);
    const qint64 every = d.Conexao.db()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM DESCON C INNER JOIN TABEMPRESA E ON "
                                                    "E.EMPRESA = C.EMPRESA"))
                             .toLongLong();
    QCOMPARE(a.cdsConta.recordCount(), int(every));
    a.open(1);
    const int e = a.cdsConta.fieldIndex(QStringLiteral("EMPRESA"));
    QVERIFY(a.cdsConta.recordCount() > 0);
    for (int r = 0; r < a.cdsConta.recordCount(); ++r)
        QCOMPARE(a.cdsConta.valueAt(r, e).toInt(), 1);
    QVERIFY(a.dateFlagged(0) == a.cdsConta.valueAt(0, a.cdsConta.fieldIndex(QStringLiteral("DT_INSERIR"))).isNull());
}

// The lists follow the exercise year (2013 too); with no month chosen
// "Executar" stops at its box, then a chosen month updates the unit.
void TestReferenceDates::acertoWindow()
{
    RecordingDialogs dialogs;
    Tdm d;
    d.Conexao.db().execute(QStringLiteral("UPDATE CADCLI SET MEXER = 2013"));
    TfrmAcerto w(d);
    w.Mostrar();
    for (QComboBox *c : {w.cboAno, w.cboAno2, w.cboAno3, w.cboAno4}) {
        QCOMPARE(c->count(), 12);
        QCOMPARE(c->itemText(0), QStringLiteral("01.2013"));
    }
    const QString unit =
        d.Conexao.db().scalar(QStringLiteral("SELECT FIRST 1 CODLO FROM TABUNIDADE ORDER BY 1")).toString();
    w.Edit3->setText(unit);
    QVERIFY(!w.Executar(ReferenceTarget::Unidade));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Selecione um Referência Antes de Executar ...")});
    w.cboAno3->setCurrentIndex(4);
    QVERIFY(w.Executar(ReferenceTarget::Unidade));
    QCOMPARE(
        d.Conexao.db().scalar(QStringLiteral("SELECT DT_INSERIR FROM TABUNIDADE WHERE CODLO = ?"), {unit}).toDate(),
        QDate(2013, 5, 1));
}

void TestReferenceDates::bankWindowEntities()
{
    RecordingDialogs dialogs;
    Tdm d;
    TfrmContaCorrenteVK w(d);
    w.Mostrar();
    QCOMPARE(w.cboEnt->itemText(0), QStringLiteral("00 - CONSOLIDADO"));
    const int every = w.accounts.cdsConta.recordCount();
    w.cboEnt->setCurrentIndex(1);
    QVERIFY(w.Aplicar());
    QVERIFY(w.accounts.cdsConta.recordCount() < every);
    w.cboEnt->setCurrentIndex(0);
    QVERIFY(w.Aplicar());
    QCOMPARE(w.accounts.cdsConta.recordCount(), every);
}

void TestReferenceDates::dateTypedInACell_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDate>("date"); // null: the cell emptied
    QTest::addColumn<bool>("typedOver"); // false: the cell keeps its 01/03/2012
    const QDate apr15(2012, 4, 15);
    for (const bool chart : {false, true}) {
        const char *w = chart ? "chart: " : "bank accounts: ";
        QTest::newRow(qPrintable(w + QStringLiteral("slashes, Enter")))
            << chart << QStringList{"15/04/2012", "<Return>"} << apr15 << true;
        QTest::newRow(qPrintable(w + QStringLiteral("digits, Tab")))
            << chart << QStringList{"15042012", "<Tab>"} << apr15 << true;
        QTest::newRow(qPrintable(w + QStringLiteral("another month, same day")))
            << chart << QStringList{"01/05/2012", "<Return>"} << QDate(2012, 5, 1) << true;
        QTest::newRow(qPrintable(w + QStringLiteral("one-digit month, Tab")))
            << chart << QStringList{"1/6/2012", "<Tab>"} << QDate(2012, 6, 1) << true;
        QTest::newRow(qPrintable(w + QStringLiteral("invalid date, Ctrl+A, a new one")))
            << chart << QStringList{"31/02/2012", "<Return>", "<Ctrl+A>", "15/04/2012", "<Return>"} << apr15 << true;
        QTest::newRow(qPrintable(w + QStringLiteral("invalid date, Esc")))
            << chart << QStringList{"31/02/2012", "<Return>", "<Escape>"} << QDate() << false;
        QTest::newRow(qPrintable(w + QStringLiteral("F2, Delete, Enter: emptied")))
            << chart << QStringList{"<F2>", "<Delete>", "<Return>"} << QDate() << true;
    }
}

// A date typed into a DATA cell is edited as in a date box: the date typed is
// the date kept and saved, with or without slashes, and a date shown as
// invalid is retyped over a selection; never another date.
void TestReferenceDates::dateTypedInACell()
{
    QFETCH(bool, chart);
    QFETCH(QStringList, steps);
    QFETCH(QDate, date);
    QFETCH(bool, typedOver);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
    RecordingDialogs dialogs;
    Tdm d;
    db::Connection &c = d.Conexao.db();
    const QDate before(2012, 3, 1);
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = ?"), {before});
    c.execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR = ?"), {before});
    std::unique_ptr<AccountReferenceWindow> w;
    if (chart)
        w = std::make_unique<TfrmContaContabilVK>(d);
    else
        w = std::make_unique<TfrmContaCorrenteVK>(d);
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    DataSet &ds = w->accounts.cdsConta;
    QVERIFY(ds.recordCount() > 1);
    const int row = 1;
    const QString key = chart ? QStringLiteral("BALCO") : QStringLiteral("CONTA");
    const QVariant account = ds.valueAt(row, ds.fieldIndex(key));
    const QVariant entity = ds.valueAt(row, ds.fieldIndex(QStringLiteral("EMPRESA")));
    w->grid->setFocus();
    w->grid->setCurrentIndex(w->grid->model()->index(row, 0));
    typeToFocus(steps);
    QCOMPARE(QApplication::focusWidget(), w->grid); // the editor has closed
    QVERIFY(dialogs.texts().isEmpty());
    const QDate expected = typedOver ? date : before;
    QCOMPARE(ds.valueAt(row, ds.fieldIndex(QStringLiteral("DT_INSERIR"))).toDate(), expected);
    QCOMPARE(w->grid->model()->index(row, 0).data().toString(),
             expected.isValid() ? expected.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    QCOMPARE(ds.changeCount(), typedOver ? 1 : 0);
    QVERIFY(w->Salvar());
    const QString sql = chart ? QStringLiteral("SELECT DT_INSERIR FROM CONPLA_DRUX WHERE BALCO = ? AND EMPRESA = ?")
                              : QStringLiteral("SELECT DT_INSERIR FROM DESCON WHERE CONTA = ? AND EMPRESA = ?");
    QCOMPARE(c.scalar(sql, {account, entity}).toDate(), expected);
}

void TestReferenceDates::wrongDateRefusesTheSave_data()
{
    QTest::addColumn<bool>("chart");
    QTest::addColumn<QStringList>("steps"); // "[leave]": a click elsewhere; "[Salvar]": a click on "Salvar"
    QTest::addColumn<bool>("onScreen"); // the box shown, and closed with Enter
    for (const bool chart : {false, true}) {
        const char *w = chart ? "chart: " : "bank accounts: ";
        QTest::newRow(qPrintable(w + QStringLiteral("Enter, then a click on Salvar")))
            << chart << QStringList{"31/02/2012", "<Return>", "[Salvar]"} << false;
        QTest::newRow(qPrintable(w + QStringLiteral("the cell left by a click, then Salvar")))
            << chart << QStringList{"31/02/2012", "[leave]", "[Salvar]"} << false;
        QTest::newRow(qPrintable(w + QStringLiteral("Salvar by its key while the cell is typed into")))
            << chart << QStringList{"31/02/2012", "<Alt+S>"} << false;
        QTest::newRow(qPrintable(w + QStringLiteral("a two-digit year")))
            << chart << QStringList{"15/04/12", "<Return>", "[Salvar]"} << false;
        QTest::newRow(qPrintable(w + QStringLiteral("the box on screen, closed with Enter")))
            << chart << QStringList{"31/02/2012", "<Return>", "[Salvar]"} << true;
    }
}

// A DATA cell left with text that is no date holds no date: "Salvar" says
// which cell, once, writes nothing and says nothing saved; the cell opens
// again on the text, selected, and the date typed over it is the one saved.
void TestReferenceDates::wrongDateRefusesTheSave()
{
    QFETCH(bool, chart);
    QFETCH(QStringList, steps);
    QFETCH(bool, onScreen);
    RecordingDialogs dialogs;
    // the boxes on screen, recorded too, each closed by the user with Enter
    struct ShownDialogs : QtDialogs {
        QStringList texts;
        int message(const MessageRequest &r) override
        {
            texts << r.text;
            return QtDialogs::message(r);
        }
    } shown;
    QTimer user;
    QPointer<QWidget> window;
    if (onScreen) {
        Dialogs::install(&shown);
        connect(&user, &QTimer::timeout, this, [&window] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                QTest::keyClick(box, Qt::Key_Return);
            else if (window && !QApplication::activeWindow())
                window->activateWindow(); // as the window manager does once the box has gone
        });
        user.start(50);
    }
    const auto boxes = [&] { return onScreen ? shown.texts : dialogs.texts(); };
    WindowFit fit; // the grid's columns fitted as the program fits them
    qApp->installEventFilter(&fit);
    const auto uninstall = qScopeGuard([&] { qApp->removeEventFilter(&fit); });
    Tdm d;
    db::Connection &c = d.Conexao.db();
    const QDate before(2012, 3, 1);
    c.execute(QStringLiteral("UPDATE CONPLA_DRUX SET DT_INSERIR = ?"), {before});
    c.execute(QStringLiteral("UPDATE DESCON SET DT_INSERIR = ?"), {before});
    std::unique_ptr<AccountReferenceWindow> w;
    if (chart)
        w = std::make_unique<TfrmContaContabilVK>(d);
    else
        w = std::make_unique<TfrmContaCorrenteVK>(d);
    window = w.get();
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::qWait(20); // the columns fitted
    DataSet &ds = w->accounts.cdsConta;
    const int row = 1;
    const QString key = chart ? QStringLiteral("BALCO") : QStringLiteral("CONTA");
    const QVariant account = ds.valueAt(row, ds.fieldIndex(key));
    const QVariant entity = ds.valueAt(row, ds.fieldIndex(QStringLiteral("EMPRESA")));
    const QString sql = chart ? QStringLiteral("SELECT DT_INSERIR FROM CONPLA_DRUX WHERE BALCO = ? AND EMPRESA = ?")
                              : QStringLiteral("SELECT DT_INSERIR FROM DESCON WHERE CONTA = ? AND EMPRESA = ?");
    const QModelIndex cell = w->grid->model()->index(row, 0);
    w->grid->setFocus();
    w->grid->setCurrentIndex(cell);
    const QString typed = steps.first();
    for (const QString &step : steps) {
        if (step == QLatin1String("[leave]")) {
            QTest::mouseClick(w->edData, Qt::LeftButton);
        } else if (step == QLatin1String("[Salvar]")) {
            QTest::mouseClick(w->btnOK, Qt::LeftButton);
        } else {
            typeToFocus({step});
            continue;
        }
        QCoreApplication::processEvents();
    }
    QTest::qWait(300); // a button pressed by its key clicks a moment later

    // said once, by its row and column; nothing written, nothing said saved
    QCOMPARE(boxes(),
             QStringList{QStringLiteral("Data Inválida!\r\rLinha 2, coluna DATA: %1\rDigite dia, "
                                        "mês e ano, como 15/03/2012.")
                             .arg(typed)});
    QCOMPARE(ds.changeCount(), 0);
    QCOMPARE(c.scalar(sql, {account, entity}).toDate(), before);
    // the cell open on what was typed, selected, once the window is active again
    auto *box = w->grid->findChild<DateBox *>();
    QVERIFY(box && box->isVisible());
    QTRY_VERIFY(box->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == box);
    QCOMPARE(w->grid->currentIndex(), cell);
    QVERIFY(box->hasInvalidText());
    QCOMPARE(box->typedText(), typed);
    QLineEdit *edit = box->findChild<QLineEdit *>();
    QCOMPARE(edit->selectedText(), typed);
    // shown whole, not scrolled to its end ("02/2012"): the text, the line
    // edit's margins (2 pixels a side) and its cursor
    QVERIFY2(edit->fontMetrics().horizontalAdvance(typed) + 6 <= edit->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(edit->fontMetrics().horizontalAdvance(typed))
                            .arg(edit->contentsRect().width())));

    // typed over, the date is taken and saved
    dialogs.clear();
    shown.texts.clear();
    typeToFocus({"15/04/2012", "<Return>"});
    QTest::mouseClick(w->btnOK, Qt::LeftButton);
    QCOMPARE(boxes(), QStringList{QStringLiteral("Informações Salvas Com Sucesso!\r\r") + savedAccountsText(1)});
    QCOMPARE(c.scalar(sql, {account, entity}).toDate(), QDate(2012, 4, 15));
}

QTEST_MAIN(TestReferenceDates)
#include "tst_referencedates.moc"
