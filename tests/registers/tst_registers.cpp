// Registers of political agents, managers, expense authorisers and technical
// responsibles, over the tiny product: the CPF and CNPJ rule, mandatory fields,
// the key given by the database, searches with quotes and bad codes, refused
// deletions and commits, the manager's unit, register for all units, delete
// all and the ATIVO flag.

#include "agpolitico.h"
#include "agpoliticounidade.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "paths.h"
#include "principal.h"
#include "productfixture.h"
#include "registerlookups.h"
#include "silentserver.h"
#include "taxid.h"
#include "tecnicoresponsavel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

// Runs sql with its positional ? parameters on the Tdm's own connection and returns the single
// value it yields. The tests read the database through it, beside the windows, so each check is
// made against what was really stored and not only against what a window shows.
QVariant scalar(Tdm &d, const QString &sql, const QVariantList &params = {})
{
    return d.Conexao.db().scalar(sql, params);
}

// Gives the scalar as a qint64, which suits COUNT(*), MAX(CODIGO) and code lookups.
// QVariant::toLongLong gives 0 for a null or non-numeric value, so an empty result reads as 0; the
// tests rely on this when they expect a count of 0.
qint64 count(Tdm &d, const QString &sql, const QVariantList &params = {})
{
    return scalar(d, sql, params).toLongLong();
}

// A CPF that passes ValidaCPF. Its check digits come from 111444777 by the usual rule. The first:
// 1·10+1·9+1·8+4·7+4·6+4·5+7·4+7·3+7·2 = 162, 162 mod 11 = 8, 11−8 = 3. The second: the ten digits
// weighted 11 down to 2 sum to 204, 204 mod 11 = 6, 11−6 = 5. That gives -35.
const QString kValidCpf = QStringLiteral("111.444.777-35");

// Fills every mandatory field of the agent form with accepted values, so a test can blank just the
// one control it is checking. Combo index 5 is stored as TIPO '6' and listed as OUTROS, as
// insertGetsKeyAndQuotedNameIsFound checks.
void fillAgent(TFrmAgPolitico &w, const QString &nome = QStringLiteral("MARIA DA SILVA"))
{
    w.JwDBDateEdit1->setValue(QDate(2012, 3, 15));
    w.DBEdit9->setText(kValidCpf);
    w.DBEdit3->setText(QStringLiteral("12345678"));
    w.DBEdit4->setText(QStringLiteral("SSP/SP"));
    w.DBEdit2->setText(nome);
    w.DBEdit10->setText(QStringLiteral("SÃO PAULO"));
    w.DBEdit5->setText(QStringLiteral("SP"));
    w.DBEdit6->setText(QStringLiteral("maria@exemplo.sp.gov.br"));
    w.RzDBComboBox1->setCurrentIndex(5);
}

// The responsible's mandatory fields, all valid. The CPF is typed without punctuation. Combo index
// 1 is the kind the form shows as "Técnico de Contabilidade", as the ativo test reads back.
void fillResponsible(TFrmTecnicoResponsavel &w)
{
    w.DBEdit9->setText(QStringLiteral("11144477735"));
    w.DBEdit2->setText(QStringLiteral("PEDRO ÁLVARES"));
    w.DBEdit6->setText(QStringLiteral("pedro@exemplo.com.br"));
    w.DBEdit10->setText(QStringLiteral("RIBEIRÃO PRETO"));
    w.DBEdit5->setText(QStringLiteral("SP"));
    w.RzDBComboBox1->setCurrentIndex(1);
}

// Empties the control named name of window.
void blank(QWidget &window, const QString &name)
{
    // findChild searches the whole widget tree by object name, so the names in the data tables
    // must match the forms' object names exactly.
    QWidget *w = window.findChild<QWidget *>(name);
    // Inside a void helper, a failing QVERIFY2 returns only from this helper. The failure is still
    // recorded against the running test, with the missing name as the message.
    QVERIFY2(w, qPrintable(name));
    // The control's type decides how it is emptied: a line edit is cleared, a DateBox gets a null
    // QDate, and a combo box gets index −1, meaning no choice. A control of any other type is left
    // as it is.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->clear();
    else if (auto *d = qobject_cast<DateBox *>(w))
        d->setValue(QDate());
    else if (auto *c = qobject_cast<QComboBox *>(w))
        c->setCurrentIndex(-1);
}

void showActive(QWidget &w)
{
    // Tests that send keys or expect a given focus widget need the window to be active first.
    // Otherwise focusWidget() and the key clicks would not reach the controls.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// A unit the manager registers accept (power other than 99).
QString someUnit(Tdm &d)
{
    // FIRST 1 with ORDER BY CODLO picks the lowest matching code, so every test that calls this
    // gets the same unit. If there is no row, the null result turns into an empty string.
    return scalar(d, QStringLiteral("SELECT FIRST 1 CODLO FROM TABUNIDADE WHERE PODER <> '99' ORDER BY CODLO"))
        .toString();
}

} // namespace

// Each private slot is one QTest case. Every slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestRegisters : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void dateBox();
    void documents_data();
    void documents();
    void mandatoryFields_data();
    void mandatoryFields();
    void insertGetsKeyAndQuotedNameIsFound();
    void codeSearchRefused_data();
    void codeSearchRefused();
    void cpfKeyCheck_data();
    void cpfKeyCheck();
    void invalidCpfNotSaved_data();
    void invalidCpfNotSaved();
    void deleteRefusedByForeignKey();
    void failedCommitKeepsTheEdit();
    void navigation();
    void agentLookup();
    void searchTextsTakenLiterally_data();
    void searchTextsTakenLiterally();
    void managerOkRefused_data();
    void managerOkRefused();
    void managerSavedWithWholeUnitCode();
    void managerLookups();
    void registerForAllUnits_data();
    void registerForAllUnits();
    void registerForAllUnitsStopsAtAFailure();
    void deleteAll();
    void unitLookup();
    void ativo();
    void responsibleKinds_data();
    void responsibleKinds();
    void searchGivenUp();
    void listGrids_data();
    void listGrids();
    void windowsAreRegistered();

private:
    // A new product database for each test row, so inserts, deletions and faults applied by one
    // row never reach the next.
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestRegisters::init()
{
    // QTest calls init before each test function, and again for each data row of a data-driven
    // one. Every row therefore starts from the same product.
    m_fx = std::make_unique<test::ProductFixture>();
}

void TestRegisters::cleanup()
{
    // Destroying the fixture ends that row's product. The Tdm and the windows are locals of the
    // test function, so they are already gone by the time cleanup runs.
    m_fx.reset();
}

// ---------------------------------------------------------------------------

// An empty date box: typed digits give the date, Delete empties it again, and
// the record follows.
void TestRegisters::dateBox()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    showActive(w);
    // Inserir starts a new record with the date empty. Both the box and the DATA field must then
    // read as null, not as some default date.
    w.Inserir();
    DateBox *box = w.JwDBDateEdit1;
    QVERIFY(box->isNull());
    QVERIFY(w.record.isNull(QStringLiteral("DATA")));
    // The eight digits are taken in day, month, year order: "15032012" becomes 15 March 2012. The
    // DATA field follows the box at once.
    QTest::keyClicks(box, QStringLiteral("15032012"));
    QCOMPARE(box->value(), QDate(2012, 3, 15));
    QCOMPARE(w.record.date(QStringLiteral("DATA")), QDate(2012, 3, 15));
    // Delete empties the box, and the DATA field becomes null again instead of keeping the last
    // date.
    QTest::keyClick(box, Qt::Key_Delete);
    QVERIFY(box->isNull());
    QVERIFY(w.record.isNull(QStringLiteral("DATA")));
    // After Cancelar the window is back in browse mode, so the Delete that follows must change
    // nothing and show no dialog.
    w.Cancelar();
    QTest::keyClick(box, Qt::Key_Delete); // read-only in browse mode
    QVERIFY(dialogs.messages.isEmpty());
}

void TestRegisters::documents_data()
{
    // cnpj chooses which validator a row goes through. valid is the result it must give.
    QTest::addColumn<bool>("cnpj");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("cpf digits") << false << "11144477735" << true;
    QTest::newRow("cpf with dots and dash") << false << "111.444.777-35" << true;
    // Blanks, slashes, dots, dashes and underscores are skipped as separators. A comma is not, as
    // the comma row shows.
    QTest::newRow("cpf with blanks, slash and underscore") << false << " 111 444/777_35 " << true;
    // The usual rule with a remainder of 10 for the first digit. For 100000001: 1·10+1·2 = 12,
    // 12·10 = 120, and 120 mod 11 = 10, which is taken as 0. The second digit: (1·11+1·3)·10 =
    // 140, and 140 mod 11 = 8. That gives -08.
    QTest::newRow("cpf check digit from remainder 10") << false << "100.000.001-08" << true;
    QTest::newRow("cpf remainder 10 taken as 1") << false << "100.000.001-18" << false;
    // An empty or blank CPF passes the validator. Its absence is caught by the mandatory-field
    // check instead, as the "cpf of blanks" row of mandatoryFields shows.
    QTest::newRow("cpf empty passes") << false << "" << true;
    QTest::newRow("cpf blanks pass") << false << "   " << true;
    // All-equal digits are refused, even though their arithmetic check digits would match.
    QTest::newRow("cpf all ones") << false << "111.111.111-11" << false;
    QTest::newRow("cpf all zeros") << false << "00000000000" << false;
    QTest::newRow("cpf with a letter") << false << "111.444.777-3A" << false;
    QTest::newRow("cpf with a comma") << false << "111,444,777-35" << false;
    QTest::newRow("cpf ten digits") << false << "1114447773" << false;
    QTest::newRow("cpf twelve digits") << false << "111444777350" << false;
    QTest::newRow("cpf wrong first check digit") << false << "111.444.777-45" << false;
    QTest::newRow("cpf wrong second check digit") << false << "111.444.777-36" << false;
    // For 112223330001 with weights 5,4,3,2,9,8,7,6,5,4,3,2 the sum is 102, 102 mod 11 = 3, 11−3 =
    // 8. The second digit: a sum of 120, 120 mod 11 = 10, 11−10 = 1. That gives -81.
    QTest::newRow("cnpj punctuated") << true << "11.222.333/0001-81" << true;
    QTest::newRow("cnpj digits") << true << "11222333000181" << true;
    QTest::newRow("cnpj wrong check digit") << true << "11.222.333/0001-80" << false;
    QTest::newRow("cnpj all same") << true << "00.000.000/0000-00" << false;
    QTest::newRow("cnpj thirteen digits") << true << "1122233300018" << false;
    // A valid eleven-digit CPF is refused as a CNPJ by its digit count alone.
    QTest::newRow("cnpj a cpf") << true << "11144477735" << false;
}

void TestRegisters::documents()
{
    QFETCH(bool, cnpj);
    QFETCH(QString, text);
    QFETCH(bool, valid);
    // Both validators take the raw text, separators included.
    QCOMPARE(cnpj ? ValidaCNPJ(text) : ValidaCPF(text), valid);
}

// ---------------------------------------------------------------------------

void TestRegisters::mandatoryFields_data()
{
    // responsible chooses the form: the technical responsible when true, the political agent when
    // false.
    QTest::addColumn<bool>("responsible");
    // An empty list has a special meaning for the agent. The test then puts three blanks into the
    // CPF box instead of blanking a control.
    QTest::addColumn<QStringList>("blanked"); // controls emptied
    QTest::addColumn<QString>("label"); // of the message
    QTest::addColumn<QString>("focused");
    // Each row expects exactly one message, built by campoObrigatorio from the field's label, and
    // the focus moved to the control that was found empty.
    QTest::newRow("agent: date") << false << QStringList{"JwDBDateEdit1"} << "Data de Cadastro"
                                 << "JwDBDateEdit1";
    QTest::newRow("agent: cpf") << false << QStringList{"DBEdit9"} << "CPF do Agente"
                                << "DBEdit9";
    QTest::newRow("agent: cpf of blanks") << false << QStringList{} << "CPF do Agente"
                                          << "DBEdit9";
    QTest::newRow("agent: rg") << false << QStringList{"DBEdit3"} << "RG do Agente"
                               << "DBEdit3";
    QTest::newRow("agent: issuing body") << false << QStringList{"DBEdit4"} << "Orgão Expedidor"
                                         << "DBEdit4";
    QTest::newRow("agent: name") << false << QStringList{"DBEdit2"} << "Nome do Agente"
                                 << "DBEdit2";
    QTest::newRow("agent: city") << false << QStringList{"DBEdit10"} << "Cidade"
                                 << "DBEdit10";
    QTest::newRow("agent: state") << false << QStringList{"DBEdit5"} << "UF"
                                  << "DBEdit5";
    QTest::newRow("agent: e-mail") << false << QStringList{"DBEdit6"} << "e-mail"
                                   << "DBEdit6";
    QTest::newRow("agent: kind") << false << QStringList{"RzDBComboBox1"} << "Tipo de Agente Político"
                                 << "RzDBComboBox1";
    // With several controls empty, only the first one in checking order is reported. Here that is
    // the CPF, which is checked after the date and before the RG.
    QTest::newRow("agent: only the date filled")
        << false
        << QStringList{"DBEdit9", "DBEdit3", "DBEdit4", "DBEdit2", "DBEdit10", "DBEdit5", "DBEdit6", "RzDBComboBox1"}
        << "CPF do Agente"
        << "DBEdit9";
    QTest::newRow("responsible: cpf") << true << QStringList{"DBEdit9"} << "CPF do Responsável"
                                      << "DBEdit9";
    QTest::newRow("responsible: name") << true << QStringList{"DBEdit2"} << "Nome do Responsável"
                                       << "DBEdit2";
    QTest::newRow("responsible: e-mail") << true << QStringList{"DBEdit6"} << "e-mail"
                                         << "DBEdit6";
    // Only the city is blanked here. The name, CPF, e-mail and the other fields stay filled.
    QTest::newRow("responsible: city, name and e-mail filled") << true << QStringList{"DBEdit10"} << "Cidade"
                                                               << "DBEdit10";
    QTest::newRow("responsible: state") << true << QStringList{"DBEdit5"} << "UF"
                                        << "DBEdit5";
    QTest::newRow("responsible: kind") << true << QStringList{"RzDBComboBox1"} << "Tipo do Responsável"
                                       << "RzDBComboBox1";
}

void TestRegisters::mandatoryFields()
{
    QFETCH(bool, responsible);
    QFETCH(QStringList, blanked);
    QFETCH(QString, label);
    QFETCH(QString, focused);

    RecordingDialogs dialogs;
    Tdm d;
    // The two form classes are held through their common RegisterWindow base, so the checks after
    // the branch serve both.
    std::unique_ptr<RegisterWindow> w;
    QString table;
    if (responsible) {
        // The raw pointer is handed to the unique_ptr at once, so the window is deleted even if a
        // later QVERIFY returns early.
        auto *r = new TFrmTecnicoResponsavel(d);
        w.reset(r);
        table = QStringLiteral("TCEVK_RESPOSANVEL");
        showActive(*w);
        w->Inserir();
        fillResponsible(*r);
    } else {
        auto *a = new TFrmAgPolitico(d);
        w.reset(a);
        table = QStringLiteral("TCEVK_AGENTEPOLITICO");
        showActive(*w);
        w->Inserir();
        fillAgent(*a);
        // A CPF of three blanks must be reported as missing, not as invalid. The empty and blank
        // CPF rows of documents pass validation.
        if (blanked.isEmpty())
            a->DBEdit9->setText(QStringLiteral("   "));
    }
    for (const QString &name : blanked)
        blank(*w, name);
    // The row count is taken before Ok, so the check after it proves that nothing reached the
    // table.
    const qint64 before = count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table);

    // A refused Ok returns false and leaves things as they were. The record stays in edit mode, Ok
    // stays enabled, Insert stays disabled, no row is written and no transaction is left open.
    QVERIFY(!w->Ok());
    QCOMPARE(dialogs.texts(), QStringList{campoObrigatorio(label)});
    QCOMPARE(w->focusWidget(), w->findChild<QWidget *>(focused));
    QVERIFY(w->isEditing());
    QVERIFY(w->BitOk->isEnabled());
    QVERIFY(!w->BitInsirir->isEnabled());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), before);
    QVERIFY(!d.Conexao.inTransaction());
    // Cancelar must still work after a refused Ok and leave edit mode.
    w->Cancelar();
    QVERIFY(!w->isEditing());
}

// ---------------------------------------------------------------------------

void TestRegisters::insertGetsKeyAndQuotedNameIsFound()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    // Mostrar opens the window on its list tab and reads the list. The strip then counts exactly
    // the rows that were read.
    w.Mostrar();
    QCOMPARE(w.PageControl1->currentWidget(), w.tsVisualizar);
    const int listed = w.cdsLista.recordCount();
    QVERIFY(listed > 0);
    QCOMPARE(w.pnMsg->text(), QStringLiteral(".: %1 Registros encontrados.").arg(listed));

    w.Inserir();
    QVERIFY(w.isEditing());
    // A new record shows code 0 until it is saved. The real key comes from the database on insert.
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("0"));
    fillAgent(w, QStringLiteral("JOSÉ DE SANT'ANA"));
    QVERIFY(w.Ok());
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(!w.isEditing());

    // The new row is taken to be the one with the highest CODIGO. The window's record and its code
    // box must then hold that same key.
    const qint64 key = count(d, QStringLiteral("SELECT MAX(CODIGO) FROM TCEVK_AGENTEPOLITICO"));
    QVERIFY(key > 0);
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), key);
    QCOMPARE(w.DBEdit1->text(), QString::number(key));
    QCOMPARE(scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {key}).toString(),
             QStringLiteral("JOSÉ DE SANT'ANA"));
    QCOMPARE(scalar(d, QStringLiteral("SELECT TIPO FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {key}).toString(),
             QStringLiteral("6"));
    // A successful Ok also adds the new row to the list, without a new search.
    QCOMPARE(w.cdsLista.recordCount(), listed + 1);

    // the name with its quote is searched for as typed
    w.rdDescricao->setChecked(true);
    // The apostrophe in the search text is matched as part of the name. It neither breaks the
    // statement nor is dropped.
    w.edPesquisar->setText(QStringLiteral("SANT'ANA"));
    QVERIFY(w.Pesquisar());
    QCOMPARE(w.cdsLista.recordCount(), 1);
    QCOMPARE(w.cdsLista.integer(QStringLiteral("CODIGO")), key);
    QCOMPARE(w.cdsLista.string(QStringLiteral("TIPO")), QStringLiteral("OUTROS"));
    QCOMPARE(w.pnMsg->text(), QStringLiteral(".: 1 Registros encontrados."));
    // A text shaped like a condition is just another name that nobody has, so it finds no rows.
    w.edPesquisar->setText(QStringLiteral("' OR ''='"));
    QVERIFY(w.Pesquisar());
    QCOMPARE(w.cdsLista.recordCount(), 0);
    // a pasted text longer than the cast is cut, not refused: the name still matches
    for (int length : {1022, 1023, 1024, 5000}) {
        // For each length, Pesquisar must accept the text and return an empty list. The check
        // after the loop makes sure no dialog came from any of them.
        w.edPesquisar->setText(QStringLiteral("SANT'ANA") + QString(length, QLatin1Char('X')));
        QVERIFY2(w.Pesquisar(), qPrintable(QString::number(length)));
        QCOMPARE(w.cdsLista.recordCount(), 0);
    }
    QVERIFY(dialogs.messages.isEmpty());

    // With the code option chosen, a valid key finds exactly its own row.
    w.rdCodigo->setChecked(true);
    w.edPesquisar->setText(QString::number(key));
    QVERIFY(w.Pesquisar());
    QCOMPARE(w.cdsLista.recordCount(), 1);
    QVERIFY(dialogs.messages.isEmpty());

    // a double click shows the record on its tab; an agent nobody points to is deleted
    w.EscolheLinha(0);
    QCOMPARE(w.PageControl1->currentWidget(), w.tsCadastro);
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("JOSÉ DE SANT'ANA"));
    // The RecordingDialogs answers its questions in the order of messageAnswers. One mrYes
    // confirms the deletion.
    dialogs.messageAnswers = {mrYes};
    w.Excluir();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Deseja Realmente Excluir o Agente Político?")});
    QCOMPARE(dialogs.messages.at(0).buttons, MsgButtons::YesNo);
    // Once the row is gone from the table, it is also gone from the list, which still held only
    // the code search's result.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = ?"), {key}), 0);
    QCOMPARE(w.cdsLista.recordCount(), 0);

    // with nothing chosen, the notice and nothing deleted
    dialogs.clear();
    // With no record chosen, Excluir only shows a notice. Its text starts with the fixed sentence
    // followed by a carriage return.
    w.Excluir();
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.startsWith(QStringLiteral("Nenhum Agente Político foi selecionado!!!\r")));
}

void TestRegisters::codeSearchRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("sql") << "1 OR 1=1";
    // This value is beyond what a 32-bit integer can hold, whose largest value is 2147483647. It
    // must be refused like text, not wrapped round.
    QTest::newRow("beyond an integer") << "99999999999";
}

void TestRegisters::codeSearchRefused()
{
    QFETCH(QString, text);
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    w.Mostrar();
    const int listed = w.cdsLista.recordCount();
    w.rdCodigo->setChecked(true);
    w.edPesquisar->setText(text);
    // A refused code search returns false, shows CodigoPesquisaInvalido once and leaves the list
    // as it was.
    QVERIFY(!w.Pesquisar());
    QCOMPARE(dialogs.texts(), QStringList{CodigoPesquisaInvalido});
    QCOMPARE(w.cdsLista.recordCount(), listed);

    // The responsible's window applies the same code rule. It shares the same Tdm, and clearing
    // the dialogs first isolates its message.
    TFrmTecnicoResponsavel r(d);
    r.Mostrar();
    dialogs.clear();
    r.rdCodigo->setChecked(true);
    r.edPesquisar->setText(text);
    QVERIFY(!r.Pesquisar());
    QCOMPARE(dialogs.texts(), QStringList{CodigoPesquisaInvalido});
}

void TestRegisters::cpfKeyCheck_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    // The expected focus widget after the key: the CPF box itself when the key is refused, the
    // neighbouring control when it is accepted.
    QTest::addColumn<QString>("next"); // focus after the key
    QTest::newRow("all ones, Enter") << "111.111.111-11" << int(Qt::Key_Return) << false << "DBEdit9";
    QTest::newRow("a letter, Down") << "111.444.777-3X" << int(Qt::Key_Down) << false << "DBEdit9";
    QTest::newRow("wrong digit, Up") << "111.444.777-53" << int(Qt::Key_Up) << false << "DBEdit9";
    // Return and Enter move forward to the RG box. Up moves back to the date box. A refused CPF
    // keeps the focus on the CPF box whatever the key.
    QTest::newRow("punctuated, Enter") << "111.444.777-35" << int(Qt::Key_Return) << true << "DBEdit3";
    QTest::newRow("valid, Up") << "11144477735" << int(Qt::Key_Up) << true << "JwDBDateEdit1";
    QTest::newRow("empty, Enter") << "" << int(Qt::Key_Enter) << true << "DBEdit3";
}

void TestRegisters::cpfKeyCheck()
{
    QFETCH(QString, cpf);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    QFETCH(QString, next);
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    showActive(w);
    w.Inserir();
    w.PageControl1->setCurrentWidget(w.tsCadastro);
    w.DBEdit9->setFocus();
    // The text is set directly. Only the navigation key itself goes through the keyboard, so what
    // is tested is the check tied to that key.
    w.DBEdit9->setText(cpf);
    QTest::keyClick(w.DBEdit9, Qt::Key(key));
    // An invalid CPF gives exactly one CPFAgenteInvalido message. A valid or empty one gives none.
    QCOMPARE(dialogs.texts(), accepted ? QStringList{} : QStringList{CPFAgenteInvalido});
    QCOMPARE(w.focusWidget(), w.findChild<QWidget *>(next));
    QCOMPARE(w.DBEdit9->text(), cpf); // the key was swallowed, the text kept
    w.Cancelar();

    // the responsible's CPF box follows the same rule
    TFrmTecnicoResponsavel r(d);
    showActive(r);
    r.Inserir();
    dialogs.clear();
    // The responsible's box is given the first eleven characters. For "111.444.777-35" that is
    // "111.444.777", only nine digits, so it must be refused. The expectation is always what
    // ValidaCPF says of that cut text.
    r.DBEdit9->setText(cpf.left(11));
    // ChecaCPF returns what the validator returns and, on a refusal, shows one message.
    QCOMPARE(r.ChecaCPF(), ValidaCPF(cpf.left(11)));
    QCOMPARE(dialogs.texts().size(), ValidaCPF(cpf.left(11)) ? 0 : 1);
    r.Cancelar();
}

void TestRegisters::invalidCpfNotSaved_data()
{
    QTest::addColumn<bool>("responsible");
    QTest::addColumn<QString>("cpf");
    QTest::newRow("agent: letters") << false << "111.444.ABC-35";
    QTest::newRow("agent: wrong check digit") << false << "111.444.777-34";
    QTest::newRow("agent: all the same digit") << false << "222.222.222-22";
    QTest::newRow("responsible: letters") << true << "1114447773X";
    QTest::newRow("responsible: wrong check digit") << true << "11144477753";
}

// However the CPF box was left, "&Ok" does not save an invalid CPF.
void TestRegisters::invalidCpfNotSaved()
{
    QFETCH(bool, responsible);
    QFETCH(QString, cpf);
    RecordingDialogs dialogs;
    Tdm d;
    std::unique_ptr<RegisterWindow> w;
    QLineEdit *box = nullptr;
    QString table, message;
    if (responsible) {
        auto *r = new TFrmTecnicoResponsavel(d);
        w.reset(r);
        w->Mostrar();
        w->Inserir();
        fillResponsible(*r);
        box = r->DBEdit9;
        table = QStringLiteral("TCEVK_RESPOSANVEL");
        message = CPFResponsavelInvalido;
    } else {
        auto *a = new TFrmAgPolitico(d);
        w.reset(a);
        w->Mostrar();
        w->Inserir();
        // Inserir on the agent window switches from the list tab to the record tab.
        QCOMPARE(a->PageControl1->currentWidget(), a->tsCadastro);
        fillAgent(*a);
        box = a->DBEdit9;
        table = QStringLiteral("TCEVK_AGENTEPOLITICO");
        message = CPFAgenteInvalido;
    }
    // The count is taken before the invalid CPF is set, so the check after the refused Ok proves
    // that nothing was written.
    const qint64 before = count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    box->setText(cpf);
    // Ok checks the CPF itself, so an invalid CPF is caught even when the box was never left with
    // a key.
    QVERIFY(!w->Ok());
    QCOMPARE(dialogs.texts(), QStringList{message});
    QVERIFY(w->isEditing());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), before);
    // The refusal leaves the edit usable: once the same box is corrected, the next Ok writes
    // exactly one row.
    box->setText(responsible ? QStringLiteral("11144477735") : kValidCpf);
    QVERIFY(w->Ok());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), before + 1);
}

void TestRegisters::deleteRefusedByForeignKey()
{
    RecordingDialogs dialogs;
    Tdm d;
    // An agent that some manager row points to through CODIGO_AG, so deleting it must hit the
    // foreign key.
    const qint64 agent = count(d, QStringLiteral("SELECT FIRST 1 CODIGO_AG FROM TCEVK_GESTOR ORDER BY CODIGO"));
    QVERIFY(agent > 0);
    const qint64 agents = count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO"));
    TFrmAgPolitico w(d);
    w.Mostrar();
    // locate makes the agent's row current, and recNo gives its position for EscolheLinha.
    QVERIFY(w.cdsLista.locate(QStringLiteral("CODIGO"), agent));
    w.EscolheLinha(w.cdsLista.recNo());
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), agent);

    dialogs.messageAnswers = {mrYes};
    w.Excluir();
    // Two messages: the confirmation, which was answered Yes, and the notice that dependent
    // records exist, which starts with the fixed "Atenção!!!" text.
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY2(dialogs.messages.at(1).text.startsWith(
                 QStringLiteral("Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando")),
             qPrintable(dialogs.messages.at(1).text));
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), agents);
    // the row is still shown, nothing pending, browse mode
    QVERIFY(w.recordShown());
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), agent);
    QCOMPARE(w.record.changeCount(), 0);
    QCOMPARE(qint64(w.cdsLista.recordCount()), agents);
    QVERIFY(!w.isEditing());
    QVERIFY(!d.Conexao.inTransaction());

    // "No" deletes nothing and shows nothing more
    dialogs.clear();
    // With No, only the question is shown and the table keeps every agent.
    dialogs.messageAnswers = {mrNo};
    w.Excluir();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), agents);
}

void TestRegisters::failedCommitKeepsTheEdit()
{
    RecordingDialogs dialogs;
    // The fault sets the product's lock flag, which the UPDATE of CADCLI.BLOQBANCO further down
    // clears. The fixture's connection is closed before the Tdm opens its own.
    m_fx->applyFault(dbgen::Fault::DatabaseLocked);
    m_fx->closeConnection();
    Tdm d;
    const qint64 before = count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO"));
    TFrmAgPolitico w(d);
    w.Mostrar();
    w.Inserir();
    fillAgent(w, QStringLiteral("ANA D'ÁVILA"));
    // The lock makes Ok fail with a single message that contains "banco de dados bloqueado". The
    // typed name stays in its box and the record stays in edit state.
    QVERIFY(!w.Ok());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY2(dialogs.messages.at(0).text.contains(QStringLiteral("banco de dados bloqueado")),
             qPrintable(dialogs.messages.at(0).text));
    QVERIFY(w.isEditing());
    QCOMPARE(w.record.state(), DataSetState::Edit);
    QCOMPARE(w.DBEdit2->text(), QStringLiteral("ANA D'ÁVILA"));
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), before);
    // The failed save leaves no transaction open and no row written.
    QVERIFY(!d.Conexao.inTransaction());

    // once the lock is gone the same edit saves
    d.Conexao.db().execute(QStringLiteral("UPDATE CADCLI SET BLOQBANCO = 'N'"));
    dialogs.clear();
    QVERIFY(w.Ok());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), before + 1);
    // Exactly one row has both the typed name and the key the record now holds, so the key shown
    // is the key written.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE NOME = ? AND CODIGO = ?"),
                   {QStringLiteral("ANA D'ÁVILA"), w.record.integer(QStringLiteral("CODIGO"))}),
             1);
}

void TestRegisters::navigation()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    w.Mostrar();
    const int listed = w.cdsLista.recordCount();
    QVERIFY(listed >= 3);
    // Reads the CODIGO of a list row by position, in the list's current order.
    auto listCode = [&](int row) {
        return w.cdsLista.valueAt(row, w.cdsLista.fieldIndex(QStringLiteral("CODIGO"))).toLongLong();
    };
    const qint64 second = listCode(1), third = listCode(2), last = listCode(listed - 1);

    w.EscolheLinha(1);
    // Proximo from row 1 shows row 2, and Anterior comes back to row 1.
    w.Proximo();
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), third);
    w.Anterior();
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), second);
    w.Ultimo();
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), last);
    // Past the last row, Proximo stays on it instead of wrapping round.
    w.Proximo();
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), last); // stays on the last

    // after a search, first shows the full list again
    w.rdCodigo->setChecked(true);
    w.edPesquisar->setText(QString::number(third));
    QVERIFY(w.Pesquisar());
    QCOMPARE(w.cdsLista.recordCount(), 1);
    // Primeiro reads the full list again, undoing the one-row code search, and shows row 0.
    w.Primeiro();
    QCOMPARE(w.cdsLista.recordCount(), listed);
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), listCode(0));

    // navigation does nothing while editing
    w.Alterar();
    QVERIFY(w.isEditing());
    // While editing, the navigation calls are ignored, so the record stays on row 0.
    w.Ultimo();
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO")), listCode(0));
    w.Cancelar();

    // the responsibles' first: responsibles only
    TFrmTecnicoResponsavel r(d);
    r.Mostrar();
    // Unlike the agent window, Mostrar leaves the responsible window on its record tab.
    QCOMPARE(r.PageControl1->currentWidget(), r.tsCadastro);
    // The code option is not chosen, so this is a text search that matches nobody.
    r.edPesquisar->setText(QStringLiteral("no such name"));
    QVERIFY(r.Pesquisar());
    QCOMPARE(r.cdsLista.recordCount(), 0);
    // Primeiro reloads every responsible and shows the one with the lowest CODIGO. ROWS 1 takes
    // that first row in the checking query.
    r.Primeiro();
    QCOMPARE(qint64(r.cdsLista.recordCount()), count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_RESPOSANVEL")));
    QCOMPARE(r.record.string(QStringLiteral("NOME")),
             scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_RESPOSANVEL ORDER BY CODIGO ROWS 1")).toString());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestRegisters::agentLookup()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmPesqAgentePublico f(d);
    // The lookup opens with its dataset inactive and the "starts with" option chosen.
    QCOMPARE(f.cdsPesquisa.isActive(), false); // empty until the first search
    QVERIFY(f.rbComeca->isChecked());

    const QString nome = scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = 1")).toString();
    // The second space-separated word of agent 1's name, so that "contains" has a word from inside
    // the name.
    const QString word = nome.section(QLatin1Char(' '), 1, 1); // a word inside the name
    f.rbContem->setChecked(true);
    // The lowercase text must still match, so the lookup compares in capitals, as the UPPER(NOME)
    // LIKE check queries do.
    f.MaskEdit1->setText(word.toLower());
    QVERIFY(f.Pesquisar());
    QCOMPARE(qint64(f.cdsPesquisa.recordCount()),
             count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE UPPER(NOME) LIKE ?"),
                   {QStringLiteral("%") + word + QStringLiteral("%")}));
    QVERIFY(f.cdsPesquisa.recordCount() >= 1);

    f.rbComeca->setChecked(true);
    f.MaskEdit1->setText(word);
    QVERIFY(f.Pesquisar());
    QCOMPARE(qint64(f.cdsPesquisa.recordCount()),
             count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO WHERE UPPER(NOME) LIKE ?"),
                   {word + QStringLiteral("%")}));

    f.rbCodigo->setChecked(true);
    // The blanks round the code are dropped before it is read as a number.
    f.MaskEdit1->setText(QStringLiteral(" 3 "));
    QVERIFY(f.Pesquisar());
    QCOMPARE(f.cdsPesquisa.recordCount(), 1);
    QCOMPARE(f.cdsPesquisa.integer(QStringLiteral("CODIGO")), 3);
    // The status bar counts from 1: " Registro 1 de 1" for a single result.
    QCOMPARE(f.StatusBar1->text(), QStringLiteral(" Registro 1 de 1"));
    QVERIFY(dialogs.messages.isEmpty());

    // A code followed by a quote is refused like any other non-number.
    f.MaskEdit1->setText(QStringLiteral("3'"));
    QVERIFY(!f.Pesquisar());
    QCOMPARE(dialogs.texts(), QStringList{CodigoPesquisaInvalido});

    // an empty text lists every agent, with the kind's name
    f.MaskEdit1->clear();
    QVERIFY(f.Pesquisar());
    QCOMPARE(qint64(f.cdsPesquisa.recordCount()),
             count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")));
    QVERIFY(f.cdsPesquisa.locate(QStringLiteral("CODIGO"), 1));
    // The list shows the kind's name, PREFEITO for agent 1, not the stored kind code.
    QCOMPARE(f.cdsPesquisa.string(QStringLiteral("TIPO")), QStringLiteral("PREFEITO"));
}

// Texts typed or pasted into the agents' search box, as a user does, and
// Enter: "%", "_" and "\" are characters like the others, an apostrophe is
// part of the name, and a box full of ";" lists every agent in a moment.
void TestRegisters::searchTextsTakenLiterally_data()
{
    QTest::addColumn<QString>("option"); // "comeca" or "contem"
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");
    // "*" means the result must hold as many rows as the table has. Any other list names exactly
    // the added agents that must be found.
    QTest::addColumn<QStringList>("found"); // the agents added by the test; "*": every agent
    QTest::newRow("percent") << "contem"
                             << "50%" << false << QStringList{"PAGADOR 50% DA SILVA"};
    // No added name starts with "%", and no agent of the product has one either, so nothing is
    // found. A "%" used as a wildcard would have listed everyone.
    QTest::newRow("percent alone finds no name without one") << "comeca"
                                                             << "%" << false << QStringList{};
    QTest::newRow("underscore") << "contem"
                                << "_" << false << QStringList{"ANA_MARIA COSTA"};
    QTest::newRow("underscore pasted") << "contem"
                                       << "A_M" << true << QStringList{"ANA_MARIA COSTA"};
    QTest::newRow("backslash") << "contem"
                               << "\\" << false << QStringList{"JOAO\\PEDRO LIMA"};
    QTest::newRow("apostrophe") << "comeca"
                                << "D'AVILA" << false << QStringList{"D'AVILA NUNES"};
    // (typing twenty thousand keys takes the test half a minute)
    QTest::newRow("two thousand ; typed") << "contem" << QString(2000, u';') << false << QStringList{"*"};
    QTest::newRow("twenty thousand ; pasted") << "comeca" << QString(20000, u';') << true << QStringList{"*"};
}

void TestRegisters::searchTextsTakenLiterally()
{
    QFETCH(QString, option);
    QFETCH(QString, text);
    QFETCH(bool, paste);
    QFETCH(QStringList, found);
    const QStringList names{"PAGADOR 50% DA SILVA", "ANA_MARIA COSTA", "JOAO\\PEDRO LIMA", "D'AVILA NUNES"};
    // The four names are written through the fixture's connection with CODIGO 0, leaving the key
    // to the database.
    for (const QString &nome : names)
        m_fx->connection().execute(
            QStringLiteral("INSERT INTO TCEVK_AGENTEPOLITICO (CODIGO, CPF, NOME, TIPO, DATA) VALUES (0, ?, ?, '6', ?)"),
            {kValidCpf, nome, QDate(2012, 1, 2)});
    // The fixture's connection is closed before the Tdm opens its own.
    m_fx->closeConnection();

    RecordingDialogs dialogs;
    Tdm d;
    TFrmPesqAgentePublico f(d);
    showActive(f);
    QRadioButton *choice = option == QLatin1String("contem") ? f.rbContem : f.rbComeca;
    // The click lands 8 pixels in, on the radio's indicator. Choosing an option must also give the
    // focus to the text box, since the keys are then sent there.
    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2)); // on its circle
    QVERIFY(choice->isChecked());
    QVERIFY(f.MaskEdit1->hasFocus());
    if (paste) {
        QApplication::clipboard()->setText(text);
        QTest::keySequence(f.MaskEdit1, QKeySequence::Paste);
    } else {
        QTest::keyClicks(f.MaskEdit1, text);
    }
    // The box must hold the text whole, whether typed or pasted, before the search starts.
    QCOMPARE(f.MaskEdit1->text(), text);
    QElapsedTimer searching;
    searching.start();
    // Enter in the box starts the search. The timer bounds how long a text of thousands of ';' may
    // take, at 5 seconds.
    QTest::keyClick(f.MaskEdit1, Qt::Key_Return);
    QVERIFY2(searching.elapsed() < 5000, qPrintable(QString::number(searching.elapsed())));
    QVERIFY(f.cdsPesquisa.isActive());
    QVERIFY(dialogs.messages.isEmpty());

    QStringList listed;
    // Walks the whole result from first to eof, collecting the names in result order.
    for (f.cdsPesquisa.first(); !f.cdsPesquisa.eof(); f.cdsPesquisa.next())
        listed << f.cdsPesquisa.string(QStringLiteral("NOME"));
    if (found == QStringList{"*"}) {
        QCOMPARE(qint64(listed.size()), count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")));
    } else {
        // Comparing both the added names and the full list with found proves that the expected
        // agents came back and that no other agent did.
        QStringList added;
        for (const QString &nome : std::as_const(listed))
            if (names.contains(nome))
                added << nome;
        QCOMPARE(added, found);
        QCOMPARE(listed, found); // no agent of the product has these characters
    }
}

// ---------------------------------------------------------------------------

void TestRegisters::managerOkRefused_data()
{
    QTest::addColumn<bool>("authoriser");
    QTest::addColumn<QString>("agent");
    // "*" is replaced by someUnit, a unit the managers accept. Any other text is typed as it
    // stands.
    QTest::addColumn<QString>("unit"); // "*": a unit that exists
    QTest::addColumn<bool>("startDate");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    // Each row expects one message and the focus on the control at fault. A missing value gives
    // campoObrigatorio, an unknown agent or unit gives its own "not found" text.
    QTest::newRow("no agent") << false << ""
                              << "*" << true << campoObrigatorio("Agente Político") << "DBEdit1";
    QTest::newRow("no unit") << false << "1"
                             << "" << true << campoObrigatorio("Unidade Orçamentária") << "DBEdit2";
    QTest::newRow("no start date") << false << "1"
                                   << "*" << false << campoObrigatorio("Data Inicial") << "JwDBDateEdit1";
    QTest::newRow("unknown agent") << false << "99999"
                                   << "*" << true << AgenteNaoEncontrado << "DBEdit1";
    QTest::newRow("unknown unit") << false << "1"
                                  << "0199999" << true << UnidadeNaoEncontrada << "DBEdit2";
    // The quote is compared as part of the code, so the unit is simply not found.
    QTest::newRow("unit with a quote") << false << "1"
                                       << "01'" << true << UnidadeNaoEncontrada << "DBEdit2";
    QTest::newRow("authoriser without unit") << true << "1"
                                             << "" << true << campoObrigatorio("Unidade Orçamentária") << "DBEdit2";
}

void TestRegisters::managerOkRefused()
{
    QFETCH(bool, authoriser);
    QFETCH(QString, agent);
    QFETCH(QString, unit);
    QFETCH(bool, startDate);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    RecordingDialogs dialogs;
    Tdm d;
    // The manager and the authoriser windows share UnitAgentWindow. texts.table gives the table
    // each one writes to.
    std::unique_ptr<UnitAgentWindow> w;
    if (authoriser)
        w = std::make_unique<TFrmAgPoliticoOrdenador>(d);
    else
        w = std::make_unique<TFrmAgPoliticoGestorUnidade>(d);
    const QString table = w->texts.table;
    const qint64 before = count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    showActive(*w);
    w->Inserir();
    // Inserir puts the focus on the agent code box first.
    QCOMPARE(w->focusWidget(), w->DBEdit1);
    w->DBEdit1->setText(agent);
    w->DBEdit2->setText(unit == QLatin1String("*") ? someUnit(d) : unit);
    if (startDate)
        w->JwDBDateEdit1->setValue(QDate(2012, 1, 1));
    QVERIFY(!w->Ok());
    QCOMPARE(dialogs.texts(), QStringList{message});
    QCOMPARE(w->focusWidget(), w->findChild<QWidget *>(focused));
    QVERIFY(w->isEditing());
    // A refused Ok writes nothing to the window's table and leaves no transaction open.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), before);
    QVERIFY(!d.Conexao.inTransaction());
}

void TestRegisters::managerSavedWithWholeUnitCode()
{
    RecordingDialogs dialogs;
    Tdm d;
    const QString unit = someUnit(d);
    // Units have codes of at least seven characters, and the unit box's maxLength must be large
    // enough that none of them is cut.
    QVERIFY(unit.size() >= 7);
    TFrmAgPoliticoGestorUnidade w(d);
    w.Mostrar();
    const int listed = w.cdsLista.recordCount();
    w.Inserir();
    w.DBEdit1->setText(QStringLiteral("2"));
    // Leaving the agent box looks up the code. Agent 2's name fills DBEdit4 and DBEdit3 is filled
    // too.
    QVERIFY(w.DBEdit1Exit());
    QCOMPARE(w.DBEdit4->text(),
             scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = 2")).toString());
    QVERIFY(!w.DBEdit3->text().isEmpty());
    QVERIFY(w.DBEdit2->maxLength() >= unit.size());
    w.DBEdit2->setText(unit);
    // Leaving the unit box fills DBEdit5 with the unit's name from TABUNIDADE.
    QVERIFY(w.DBEdit2Exit());
    QCOMPARE(w.DBEdit5->text(),
             scalar(d, QStringLiteral("SELECT NOME FROM TABUNIDADE WHERE CODLO = ?"), {unit}).toString());
    w.JwDBDateEdit1->setValue(QDate(2012, 2, 1));
    QVERIFY(w.Ok());
    QVERIFY(dialogs.messages.isEmpty());
    const qint64 key = w.record.integer(QStringLiteral("CODIGO"));
    QVERIFY(key > 0);
    // The stored UNIDADE is the whole code, and the end date left empty is stored as NULL.
    QCOMPARE(scalar(d, QStringLiteral("SELECT UNIDADE FROM TCEVK_GESTOR WHERE CODIGO = ?"), {key}).toString(), unit);
    QVERIFY(scalar(d, QStringLiteral("SELECT DTFIM FROM TCEVK_GESTOR WHERE CODIGO = ?"), {key}).isNull());
    QCOMPARE(w.cdsLista.recordCount(), listed + 1);

    // an unknown agent typed later empties the agent's fields
    w.Alterar();
    w.DBEdit1->setText(QStringLiteral("4242"));
    // An unknown agent code is refused on leaving the box. The message is shown and the code and
    // name boxes are emptied.
    QVERIFY(!w.DBEdit1Exit());
    QCOMPARE(dialogs.texts(), QStringList{AgenteNaoEncontrado});
    QVERIFY(w.DBEdit1->text().isEmpty());
    QVERIFY(w.DBEdit4->text().isEmpty());
    // Cancelar brings the saved agent back into the box.
    w.Cancelar();
    QCOMPARE(w.DBEdit1->text(), QStringLiteral("2"));

    // "&Excluir": at once, without a question
    dialogs.clear();
    // Unlike the agent window, the manager window deletes at once, with no confirmation, and the
    // list shrinks by one.
    w.Excluir();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR WHERE CODIGO = ?"), {key}), 0);
    QCOMPARE(w.cdsLista.recordCount(), listed);
}

void TestRegisters::managerLookups()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPoliticoOrdenador w(d);
    w.Mostrar();
    w.Inserir();
    int shown = 0;
    // The hook stands in for showing the lookup modally. It runs a code search for agent 3 and
    // answers mrOk the first time and mrCancel the second.
    w.execPesqAgente = [&](TFrmPesqAgentePublico &f) {
        ++shown;
        f.rbCodigo->setChecked(true);
        f.MaskEdit1->setText(QStringLiteral("3"));
        f.Pesquisar();
        return shown == 1 ? int(mrOk) : int(mrCancel);
    };
    w.PesquisaAgente();
    // Confirming the lookup copies the chosen agent's code into CODIGO_AG and shows its name.
    QCOMPARE(w.record.integer(QStringLiteral("CODIGO_AG")), 3);
    QCOMPARE(w.DBEdit4->text(),
             scalar(d, QStringLiteral("SELECT NOME FROM TCEVK_AGENTEPOLITICO WHERE CODIGO = 3")).toString());
    // Cancelling the lookup does not keep the previous agent. It empties CODIGO_AG and both agent
    // boxes.
    w.PesquisaAgente(); // cancelled: the agent fields are emptied
    QVERIFY(w.record.isNull(QStringLiteral("CODIGO_AG")));
    QVERIFY(w.DBEdit3->text().isEmpty());
    QVERIFY(w.DBEdit4->text().isEmpty());

    const QString unit = someUnit(d);
    // The unit lookup answers mrOk after a code search, and the unit box and its name box are
    // filled from the chosen row.
    w.execPesqUnidade = [&](TFrmPesqUnidadeOrc &f) {
        f.rbCodigo->setChecked(true);
        f.MaskEdit1->setText(unit);
        f.Pesquisar();
        return int(mrOk);
    };
    w.PesquisaUnidade();
    QCOMPARE(w.DBEdit2->text(), unit);
    QVERIFY(!w.DBEdit5->text().isEmpty());
    QVERIFY(dialogs.messages.isEmpty());
}

void TestRegisters::registerForAllUnits_data()
{
    QTest::addColumn<bool>("authoriser");
    QTest::addColumn<bool>("altering");
    QTest::newRow("new manager") << false << false;
    QTest::newRow("altered manager keeps its key") << false << true;
    QTest::newRow("new authoriser") << true << false;
}

void TestRegisters::registerForAllUnits()
{
    QFETCH(bool, authoriser);
    QFETCH(bool, altering);
    RecordingDialogs dialogs;
    Tdm d;
    std::unique_ptr<UnitAgentWindow> w;
    if (authoriser)
        w = std::make_unique<TFrmAgPoliticoOrdenador>(d);
    else
        w = std::make_unique<TFrmAgPoliticoGestorUnidade>(d);
    const QString table = w->texts.table;

    // the units: those of the union, each once
    DataSet units;
    // The same statement the window uses for its units, for the current exercise year. The codes
    // read here are the ones each check below expects a row for.
    openList(units, d, unidadesSql(anoExercicio(d), {}, true));
    QStringList codes;
    for (int i = 0; i < units.recordCount(); ++i)
        codes << units.valueAt(i, units.fieldIndex(QStringLiteral("CODLO"))).toString();
    // At least two units are needed to tell one row per unit apart from a single save.
    QVERIFY(codes.size() >= 2);

    const qint64 before = count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    w->Mostrar();
    qint64 alteredKey = 0;
    if (altering) {
        w->EscolheLinha(0);
        alteredKey = w->record.integer(QStringLiteral("CODIGO"));
        QVERIFY(alteredKey > 0);
        w->Alterar();
    } else {
        w->Inserir();
    }
    w->DBEdit1->setText(QStringLiteral("5"));
    w->JwDBDateEdit1->setValue(QDate(2012, 4, 1));
    // The end date is emptied, so every row written must have DTFIM NULL.
    w->JwDBDateEdit2->setValue(QDate());
    dialogs.messageAnswers = {mrYes};
    QVERIFY(w->CadastraTodasUnidades());
    // Two messages in order: the question, answered Yes, and the notice that the work is done.
    QCOMPARE(dialogs.texts(), (QStringList{w->texts.allUnitsQuestion, w->texts.allUnitsDone}));
    QVERIFY(!w->isEditing());
    QVERIFY(!d.Conexao.inTransaction());

    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + table +
        QStringLiteral(" WHERE CODIGO_AG = 5 AND DTINI = ? AND DTFIM IS NULL AND UNIDADE = ?");
    // Each unit gets exactly one row for agent 5 with the chosen start date and no end date.
    for (const QString &code : codes)
        QCOMPARE(count(d, sql, {QDate(2012, 4, 1), code}), 1);
    // An altered record is rewritten for the first unit and the other units are added. With 3
    // units and 10 rows before, a new record leaves 13 rows and an altered one leaves 12.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), before + codes.size() - (altering ? 1 : 0));
    // No row keeps the placeholder code 0, so every inserted row got a key from the database.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE CODIGO = 0")), 0);
    // The altered row keeps its key and now belongs to agent 5 and the first unit.
    if (altering) {
        QCOMPARE(count(d,
                       QStringLiteral("SELECT COUNT(*) FROM ") + table +
                           QStringLiteral(" WHERE CODIGO = ? AND CODIGO_AG = 5 AND UNIDADE = ?"),
                       {alteredKey, codes.first()}),
                 1);
    }

    // refused without an agent or a start date; nothing written
    const qint64 after = count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    dialogs.clear();
    w->Inserir();
    // Without an agent, and then without a start date, the call stops before the question and
    // shows only its refusal.
    QVERIFY(!w->CadastraTodasUnidades());
    w->DBEdit1->setText(QStringLiteral("5"));
    QVERIFY(!w->CadastraTodasUnidades());
    QCOMPARE(dialogs.texts(),
             (QStringList{QStringLiteral("Selecione um Agente Político Antes de Continuar!, Operação Cancelada."),
                          QStringLiteral("Data Inicial não pode Ser Vázia!, Operação Cancelada.")}));
    w->JwDBDateEdit1->setValue(QDate(2012, 4, 1));
    dialogs.clear();
    // Answering No to the question ends it with that single message. The record stays in edit mode
    // and nothing is written.
    dialogs.messageAnswers = {mrNo};
    QVERIFY(!w->CadastraTodasUnidades());
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(w->isEditing());
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM ") + table), after);
}

void TestRegisters::registerForAllUnitsStopsAtAFailure()
{
    RecordingDialogs dialogs;
    Tdm d;
    DataSet units;
    openList(units, d, unidadesSql(anoExercicio(d), {}, true));
    // Refusing the fifth unit needs at least five units.
    if (units.recordCount() < 5)
        QSKIP("the tiny product has fewer than five units");
    // Index 4 is the fifth unit of the list, in the order in which the window registers the units.
    const QString fifth = units.valueAt(4, units.fieldIndex(QStringLiteral("CODLO"))).toString();
    // the database refuses the fifth unit
    d.Conexao.db().executeScript(QStringLiteral("CREATE EXCEPTION TESTE_RECUSA 'unidade recusada';\n"
                                                "SET TERM ^ ;\n"
                                                "CREATE TRIGGER TESTE_GESTOR_RECUSA FOR TCEVK_GESTOR "
                                                "ACTIVE BEFORE INSERT POSITION 20 AS BEGIN "
                                                "IF (NEW.UNIDADE = '") +
                                 fifth + QStringLiteral("') THEN EXCEPTION TESTE_RECUSA; END^\nSET TERM ; ^\n"));
    d.Conexao.close();

    TFrmAgPoliticoGestorUnidade w(d);
    w.Mostrar();
    // Emptying the table after Mostrar makes the final count equal the number of units written
    // before the refusal.
    d.Conexao.db().execute(QStringLiteral("DELETE FROM TCEVK_GESTOR"));
    w.Inserir();
    w.DBEdit1->setText(QStringLiteral("4"));
    w.JwDBDateEdit1->setValue(QDate(2012, 5, 1));
    dialogs.messageAnswers = {mrYes};
    // The trigger's exception stops the loop at the fifth unit. The call returns false, and its
    // message text reaches the user.
    QVERIFY(!w.CadastraTodasUnidades());
    QCOMPARE(dialogs.messages.size(), 2); // the question, then the database's refusal
    QVERIFY2(dialogs.messages.at(1).text.contains(QStringLiteral("unidade recusada")),
             qPrintable(dialogs.messages.at(1).text));
    // The four units before the refused one stay written. Each earlier insert is kept, not undone
    // with the failure.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), 4);
    QVERIFY(w.isEditing());
    // The unit box shows the refused unit, and the record stays in edit mode.
    QCOMPARE(w.DBEdit2->text(), fifth);
    QVERIFY(!d.Conexao.inTransaction());
    w.Cancelar();
    // Cancelar ends the edit but does not remove the four rows already written.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), 4);
}

void TestRegisters::deleteAll()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPoliticoGestorUnidade w(d);
    w.Mostrar();
    const qint64 managers = count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR"));
    QVERIFY(managers > 0);
    QCOMPARE(qint64(w.cdsLista.recordCount()), managers);
    const qint64 authorisers = count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_ORDENADOR"));

    dialogs.messageAnswers = {mrNo};
    // Answering No leaves every manager. The question carries the caption "DIV-UV".
    w.ExcluirTodos();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?")});
    QCOMPARE(dialogs.messages.at(0).caption, QStringLiteral("DIV-UV"));
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), managers);

    dialogs.clear();
    dialogs.messageAnswers = {mrYes};
    // With Yes, the table and the list are emptied and a success notice follows the question.
    w.ExcluirTodos();
    QCOMPARE(dialogs.texts(),
             (QStringList{QStringLiteral("Deseja Realmente Excluir Toda a Lista de Gestores?"),
                          QStringLiteral("Operação Realizada com Sucesso!")}));
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_GESTOR")), 0);
    QCOMPARE(w.cdsLista.recordCount(), 0);
    // Only TCEVK_GESTOR is emptied. The authorisers' table keeps its rows.
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_ORDENADOR")), authorisers);
    QVERIFY(!d.Conexao.inTransaction());
}

void TestRegisters::unitLookup()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmPesqUnidadeOrc f(d);
    // With an empty text the lookup lists every unit. The first row gives a known code and name
    // for the checks below.
    QVERIFY(f.Pesquisar()); // no text: every unit
    const int all = f.cdsPesquisa.recordCount();
    QVERIFY(all > 0);
    const QString code = f.cdsPesquisa.string(QStringLiteral("CODLO"));
    const QString nome = f.cdsPesquisa.string(QStringLiteral("NOME"));

    f.rbCodigo->setChecked(true);
    // The code search drops the surrounding blanks and then needs the code to match whole.
    f.MaskEdit1->setText(QStringLiteral(" ") + code + QStringLiteral(" "));
    QVERIFY(f.Pesquisar());
    QCOMPARE(f.cdsPesquisa.recordCount(), 1);
    QCOMPARE(f.cdsPesquisa.string(QStringLiteral("CODLO")), code);
    // The first five characters of a code are not a code, so nothing is found: the code option
    // matches whole codes only.
    f.MaskEdit1->setText(code.left(5)); // part of a code finds nothing
    QVERIFY(f.Pesquisar());
    QCOMPARE(f.cdsPesquisa.recordCount(), 0);

    f.rbComeca->setChecked(true);
    // The unit's own name, with "starts with", must list at least that unit.
    f.MaskEdit1->setText(nome);
    QVERIFY(f.Pesquisar());
    QVERIFY(f.cdsPesquisa.recordCount() >= 1);
    QVERIFY(f.cdsPesquisa.locate(QStringLiteral("CODLO"), code));
    f.rbContem->setChecked(true);
    // The quoted text is a name nobody has, so nothing is found and no dialog appears.
    f.MaskEdit1->setText(QStringLiteral("x' OR 'a'='a"));
    QVERIFY(f.Pesquisar());
    QCOMPARE(f.cdsPesquisa.recordCount(), 0);
    QVERIFY(dialogs.messages.isEmpty());
}

// ---------------------------------------------------------------------------

void TestRegisters::ativo()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmTecnicoResponsavel w(d);
    w.Mostrar();
    // The raw ATIVO value, null included.
    auto ativo = [&](qint64 key) {
        return scalar(d, QStringLiteral("SELECT ATIVO FROM TCEVK_RESPOSANVEL WHERE CODIGO = ?"), {key});
    };
    // what the court file reads as active: ATIVO null or other than "N"
    auto active = [&](qint64 key) {
        return count(d,
                     QStringLiteral("SELECT COUNT(*) FROM TCEVK_RESPOSANVEL WHERE CODIGO = ? AND "
                                    "(ATIVO IS NULL OR ATIVO <> 'N')"),
                     {key}) == 1;
    };

    w.Inserir();
    fillResponsible(w);
    QVERIFY(w.Ok());
    const qint64 key = w.record.integer(QStringLiteral("CODIGO"));
    QVERIFY(key > 0);
    // A new record leaves ATIVO NULL, which the court file reads as active, and the box starts
    // unchecked.
    QVERIFY(ativo(key).isNull()); // never touched
    QVERIFY(active(key));
    QVERIFY(!w.RzDBCheckBox1->isChecked());

    w.Alterar();
    // Checking the box marks the responsible as inactive, and ATIVO becomes 'N'.
    w.RzDBCheckBox1->setChecked(true);
    QVERIFY(w.Ok());
    QCOMPARE(ativo(key).toString(), QStringLiteral("N"));
    QVERIFY(!active(key));

    w.Alterar();
    // Unchecking it after a change writes 'S', not NULL.
    w.RzDBCheckBox1->setChecked(false);
    QVERIFY(w.Ok());
    QCOMPARE(ativo(key).toString(), QStringLiteral("S"));
    QVERIFY(active(key));

    // a record read back shows its state
    QVERIFY(w.cdsLista.locate(QStringLiteral("CODIGO"), key));
    // Reopening the row from the list shows the box unchecked again, matching the stored 'S'.
    w.EscolheLinha(w.cdsLista.recNo());
    QVERIFY(!w.RzDBCheckBox1->isChecked());
    // the kind as the form's box names it, and as the list does
    QCOMPARE(w.RzDBComboBox1->currentText(), QStringLiteral("Técnico de Contabilidade"));
    // The list's kind is trimmed before comparing, so trailing blanks in the listed value do not
    // matter.
    QCOMPARE(w.cdsLista.string(QStringLiteral("TIPO")).trimmed(), QStringLiteral("TÉCNICO DE CONTABILIDADE"));

    // deleting asks first
    dialogs.messageAnswers = {mrNo, mrYes};
    w.Excluir();
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_RESPOSANVEL WHERE CODIGO = ?"), {key}), 1);
    w.Excluir();
    QCOMPARE(count(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_RESPOSANVEL WHERE CODIGO = ?"), {key}), 0);
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages.at(0).icon, MsgIcon::Question);
}

void TestRegisters::responsibleKinds_data()
{
    // The letter typed into the focused combo box selects the item that starts with it.
    QTest::addColumn<QString>("typed"); // in the kind's box
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("list");
    QTest::newRow("accountant") << "C"
                                << "Contador"
                                << "CONTADOR";
    QTest::newRow("accounting technician") << "T"
                                           << "Técnico de Contabilidade"
                                           << "TÉCNICO DE CONTABILIDADE";
}

// The kind chosen in the form's box is listed in capitals, as the list's
// statement names it, and shown again in the box's own words when the row
// is opened.
void TestRegisters::responsibleKinds()
{
    QFETCH(QString, typed);
    QFETCH(QString, form);
    QFETCH(QString, list);
    RecordingDialogs dialogs;
    Tdm d;
    TFrmTecnicoResponsavel w(d);
    showActive(w);
    // The Insert and Ok buttons are clicked as a user would, going through the same slots as
    // Inserir and Ok.
    QTest::mouseClick(w.BitInsirir, Qt::LeftButton);
    fillResponsible(w);
    w.RzDBComboBox1->setFocus();
    QTest::keyClicks(w.RzDBComboBox1, typed);
    QCOMPARE(w.RzDBComboBox1->currentText(), form);
    // No dialog after the click means the record was saved with the kind the letter chose.
    QTest::mouseClick(w.BitOk, Qt::LeftButton);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
    const qint64 key = w.record.integer(QStringLiteral("CODIGO"));
    QVERIFY(key > 0);

    w.PageControl1->setCurrentWidget(w.tsVisualizar);
    const QAbstractItemModel *model = w.DBGrid1->model();
    int row = -1;
    // Column 0 holds the key. The row is found by it, since the list's order does not follow
    // insertion.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toLongLong() == key)
            row = r;
    QVERIFY(row >= 0);
    // Column 3 holds the kind in the capitals the list uses.
    QCOMPARE(model->index(row, 3).data().toString().trimmed(), list);
    // Opening the row maps the stored kind back to the box's own wording.
    w.EscolheLinha(row);
    QCOMPARE(w.RzDBComboBox1->currentText(), form);
}

// A search the server was given up on (the network went silent while the
// list was read): the grid shows no rows, and the count strip counts none
// it does not show; once the server answers again, the next search counts
// the rows it shows.
void TestRegisters::searchGivenUp()
{
    const QString server = qEnvironmentVariable("DIVUV_TEST_SERVER");
    if (server.isEmpty())
        QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
    // The proxy stands between the program and the server, and can stop answering on demand.
    test::SilentProxy network(server.section(QLatin1Char('/'), 1).toInt());
    QVERIFY(network.isListening());
    const QString product = QDir(m_fx->productDir()).absolutePath() + QLatin1Char('/');
    // The product's settings are pointed at the proxy, with the database and server directories
    // set to the product's absolute path ending in a slash.
    m_fx->setIniValue(drux::Section, drux::Servidor, QStringLiteral("127.0.0.1/%1").arg(network.port()));
    m_fx->setIniValue(drux::Section, drux::SO_Servidor, QStringLiteral("LINUX"));
    m_fx->setIniValue(drux::Section, drux::Caminho_Base_Dados, product);
    m_fx->setIniValue(drux::Section, drux::Diretorio_Servidor, product);
    RecordingDialogs dialogs;
    Tdm d;
    // the server given up after a second of silence, not twenty
    d.Conexao.close();
    // The existing hook is copied and captured by value, so the new hook runs the old settings
    // first and then shortens both timeouts to one second. Capturing d.Conexao.beforeConnect
    // itself would make the hook call itself.
    const auto connect = d.Conexao.beforeConnect;
    d.Conexao.beforeConnect = [connect](DataConnection &c) {
        connect(c);
        c.params.silenceSeconds = 1;
        c.params.connectTimeoutSeconds = 1;
    };
    TFrmAgPolitico w(d);
    showActive(w);
    const QAbstractItemModel *model = w.DBGrid1->model();
    // The list is read when the window is shown, and the strip counts the rows the grid holds.
    QVERIFY(model->rowCount() > 1);
    QCOMPARE(w.pnMsg->text(), QStringLiteral(".: %1 Registros encontrados.").arg(model->rowCount()));

    w.edPesquisar->setFocus();
    QTest::keyClicks(w.edPesquisar, QStringLiteral("A"));
    // The proxy goes silent after the text is typed and before the search, so it is the search's
    // own read that is given up.
    network.setSilent(true);
    QTest::mouseClick(w.BitPesquisar, Qt::LeftButton);
    // A single message reports the silence. The grid is left with no rows and the count strip is
    // blank.
    QCOMPARE(dialogs.messages.size(), 1); // the server's silence, said
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(w.pnMsg->text(), QString());

    // With the server answering again, the next search raises no dialog and the strip counts
    // exactly the rows shown.
    network.setSilent(false);
    dialogs.clear();
    QTest::mouseClick(w.BitPesquisar, Qt::LeftButton);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.texts().join(u'|')));
    QVERIFY(model->rowCount() > 0);
    QCOMPARE(w.pnMsg->text(), QStringLiteral(".: %1 Registros encontrados.").arg(model->rowCount()));
}

// ---------------------------------------------------------------------------

void TestRegisters::listGrids_data()
{
    QTest::addColumn<QString>("window");
    // NOME is column 2 in the register windows and in the agent lookup, and column 1 in the unit
    // lookup.
    QTest::addColumn<int>("column"); // of NOME in the grid
    QTest::addColumn<QColor>("odd");
    QTest::addColumn<QColor>("even");
    QTest::addColumn<QColor>("selected");
    // The register windows and the two lookups use two different sets of odd, even and selected
    // colours.
    const QColor rOdd(218, 218, 197), rEven(249, 249, 247), rSelected(255, 182, 108);
    const QColor lOdd(239, 239, 230), lEven(247, 247, 239), lSelected(247, 222, 156);
    QTest::newRow("agents") << "agent" << 2 << rOdd << rEven << rSelected;
    QTest::newRow("responsibles") << "responsible" << 2 << rOdd << rEven << rSelected;
    QTest::newRow("managers") << "manager" << 2 << rOdd << rEven << rSelected;
    QTest::newRow("agent lookup") << "agent lookup" << 2 << lOdd << lEven << lSelected;
    QTest::newRow("unit lookup") << "unit lookup" << 1 << lOdd << lEven << lSelected;
}

// The lists are painted by record number (the current row in the selection
// colour); a click on a column title sorts the list by that column, a second
// click the other way, and a double click then opens the row shown first.
void TestRegisters::listGrids()
{
    QFETCH(QString, window);
    QFETCH(int, column);
    QFETCH(QColor, odd);
    QFETCH(QColor, even);
    QFETCH(QColor, selected);
    RecordingDialogs dialogs;
    Tdm d;
    std::unique_ptr<QDialog> w;
    RegisterWindow *reg = nullptr;
    DataSet *list = nullptr;
    QTableView *grid = nullptr;
    // The two lookups are filled by an empty search. The register windows read their lists on
    // being shown.
    if (window == QLatin1String("agent lookup") || window == QLatin1String("unit lookup")) {
        PesquisaDialog *f = nullptr;
        if (window == QLatin1String("agent lookup"))
            f = new TFrmPesqAgentePublico(d);
        else
            f = new TFrmPesqUnidadeOrc(d);
        w.reset(f);
        showActive(*f);
        QVERIFY(f->Pesquisar());
        list = &f->cdsPesquisa;
        grid = f->DBGrid1;
    } else {
        if (window == QLatin1String("agent"))
            reg = new TFrmAgPolitico(d);
        else if (window == QLatin1String("responsible"))
            reg = new TFrmTecnicoResponsavel(d);
        else
            reg = new TFrmAgPoliticoGestorUnidade(d);
        w.reset(reg);
        showActive(*reg); // the list is read when the window is first shown
        // The agent and responsible windows are switched to their list tab, so the grid is visible
        // when it is grabbed.
        if (auto *a = qobject_cast<TFrmAgPolitico *>(reg))
            a->PageControl1->setCurrentWidget(a->tsVisualizar);
        if (auto *r = qobject_cast<TFrmTecnicoResponsavel *>(reg))
            r->PageControl1->setCurrentWidget(r->tsVisualizar);
        list = &reg->cdsLista;
        grid = reg->DBGrid1;
    }
    QVERIFY(list->recordCount() >= 3);
    QAbstractItemModel *model = grid->model();

    // the colour of a row, inside its last cell, clear of the text
    QCoreApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    auto colourOf = [&](int row) {
        // The pixel one in from the top-left corner of the last cell lies clear of any text, so it
        // shows the row's background.
        const QRect cell = grid->visualRect(model->index(row, model->columnCount() - 1));
        return image.pixelColor(cell.left() + 1, cell.top() + 1);
    };
    QCOMPARE(list->recNo(), 0);
    // Row 0 is current, so it has the selection colour. Colour goes by record number counted from
    // 1: row 1 is record 2, even, and row 2 is record 3, odd.
    QCOMPARE(colourOf(0), selected);
    QCOMPARE(colourOf(1), even);
    QCOMPARE(colourOf(2), odd);

    auto shown = [&](int row) { return model->index(row, column).data().toString(); };
    // Emitting sectionClicked directly drives the same sorting as a click on the column title. The
    // first click gives the ascending name index and makes row 0 current.
    emit grid->horizontalHeader()->sectionClicked(column);
    QCOMPARE(list->indexName(), QStringLiteral("idxNOMEAsc"));
    QCOMPARE(list->recNo(), 0);
    const QString firstAscending = shown(0);
    const QString lastAscending = shown(list->recordCount() - 1);

    // The second click switches to the descending index, so the first and last names change
    // places.
    emit grid->horizontalHeader()->sectionClicked(column);
    QCOMPARE(list->indexName(), QStringLiteral("idxNOMEDec"));
    QCOMPARE(shown(0), lastAscending);
    QCOMPARE(shown(list->recordCount() - 1), firstAscending);

    if (reg) {
        // Opening row 0 of a register window after the descending sort shows the name that was
        // last in ascending order.
        reg->EscolheLinha(0);
        QCOMPARE(reg->record.string(QStringLiteral("NOME")), lastAscending);
    }
    QVERIFY(dialogs.messages.isEmpty());
}

void TestRegisters::windowsAreRegistered()
{
    RecordingDialogs dialogs;
    Tdm d;
    for (const char *cls :
         {"TFrmAgPolitico", "TFrmAgPoliticoGestorUnidade", "TFrmAgPoliticoOrdenador", "TFrmTecnicoResponsavel"}) {
        // Each class must be known by name, and the window created from that name must be a
        // QDialog.
        QVERIFY2(windowAvailable(QLatin1String(cls)), cls);
        std::unique_ptr<QWidget> w(createWindow(QLatin1String(cls), nullptr));
        QVERIFY2(qobject_cast<QDialog *>(w.get()), cls);
    }
}

// QTEST_MAIN creates the application object that the widgets, the clipboard and window activation
// need, then runs every slot in order.
QTEST_MAIN(TestRegisters)
#include "tst_registers.moc"
