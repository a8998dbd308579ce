// What is typed into the registers is what is saved: dates typed with or
// without slashes, a date typed wrong refused on "&Ok", a CPF or CNPJ, a CEP,
// a telephone or an identity card typed with its punctuation stored as its
// digits, and more digits than the column holds refused, never cut.

#include "agpolitico.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "productfixture.h"
#include "tecnicoresponsavel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

QVariant scalar(Tdm &d, const QString &sql, const QVariantList &params = {})
{
    // Runs the query on the form's own connection and returns its single result; the params are
    // bound in order to the "?" placeholders.
    return d.Conexao.db().scalar(sql, params);
}

void showActive(QWidget &w)
{
    // The window is shown and must become active before typing, because the tests later check
    // which box holds the keyboard focus, and a widget in an inactive window never reports focus.
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types text into box as the user does: focus, keys, then Tab to leave.
void typeInto(QWidget *box, const QString &text)
{
    // Focus is set and the keys are sent, but the focus is not moved afterwards: the box still
    // holds it when this returns, and callers that need to leave it move the focus themselves.
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, text);
}

} // namespace

class TestRegisterInput : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function and each of its data rows, and cleanup after, so
    // every row gets a fresh fixture.
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    void cleanup() { m_fx.reset(); }
    void typedDateIsSaved_data();
    void typedDateIsSaved();
    void documentsWithPunctuation_data();
    void documentsWithPunctuation();
    void numbersAsTyped_data();
    void numbersAsTyped();
    void enterSearches_data();
    void enterSearches();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestRegisterInput::typedDateIsSaved_data()
{
    QTest::addColumn<QString>("typed");
    // A null date marks a row whose typed text must be refused; a valid one is the value the DATA
    // column must hold afterwards.
    QTest::addColumn<QDate>("saved"); // null: refused as "Data Inválida!"
    QTest::newRow("slashes") << "15/03/2012" << QDate(2012, 3, 15);
    QTest::newRow("digits") << "15032012" << QDate(2012, 3, 15);
    QTest::newRow("one-digit month") << "15/3/2012" << QDate(2012, 3, 15);
    QTest::newRow("no such day") << "31/02/2012" << QDate();
    QTest::newRow("two-digit year") << "15/03/12" << QDate();
    // The trailing "!" is not typed. It tells the test to press "&Ok" with the focus still in the
    // date box, so "15/03/12" is checked by Ok itself rather than on leaving the box.
    QTest::newRow("two-digit year, saved from the box") << "15/03/12!" << QDate();
}

// The registration date decides the month whose file carries the agent: the
// date typed is the date saved, or nothing is saved.
void TestRegisterInput::typedDateIsSaved()
{
    QFETCH(QString, typed);
    QFETCH(QDate, saved);
    RecordingDialogs dialogs;
    Tdm d;
    TFrmAgPolitico w(d);
    showActive(w);
    w.Inserir();
    w.DBEdit9->setText(QStringLiteral("529.982.247-25"));
    w.DBEdit3->setText(QStringLiteral("12345678"));
    w.DBEdit4->setText(QStringLiteral("SSP/SP"));
    w.DBEdit2->setText(QStringLiteral("JOANA PEREIRA"));
    w.DBEdit10->setText(QStringLiteral("CAMPINAS"));
    w.DBEdit5->setText(QStringLiteral("SP"));
    w.DBEdit6->setText(QStringLiteral("joana@exemplo.sp.gov.br"));
    w.RzDBComboBox1->setCurrentIndex(0);
    // "!" at the end: "&Ok" by its shortcut, the focus still in the date box
    const bool stay = typed.endsWith(QLatin1Char('!'));
    // chopped(1) drops the "!" marker, so "15/03/12!" types "15/03/12".
    typeInto(w.JwDBDateEdit1, stay ? typed.chopped(1) : typed);
    if (!stay)
        w.DBEdit2->setFocus(Qt::TabFocusReason); // leaves the date box
    // The row count is taken before Ok so that a refused date can be shown to have inserted
    // nothing.
    const QVariant before = scalar(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO"));
    if (!saved.isValid()) {
        // On a refused date, Ok returns false and exactly one message, DataInvalida, is recorded.
        // The window stays in editing, and the table is unchanged. Cancelar then leaves editing
        // before the row ends.
        QVERIFY(!w.Ok());
        QCOMPARE(dialogs.texts(), QStringList{DataInvalida});
        QVERIFY(w.isEditing());
        QCOMPARE(scalar(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), before);
        w.Cancelar();
        return;
    }
    // The record is compared only when the focus has left the date box; with "!" the focus never
    // left it.
    if (!stay)
        QCOMPARE(w.record.date(QStringLiteral("DATA")), saved);
    // On failure, the recorded dialog texts are printed joined with "|", so a refusal shows its
    // reason.
    QVERIFY2(w.Ok(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
    // The saved row is found by its NOME and its DATA read back as a date, so "15032012" must come
    // back as 15 March 2012.
    QCOMPARE(scalar(d, QStringLiteral("SELECT DATA FROM TCEVK_AGENTEPOLITICO WHERE NOME = ?"),
                    {QStringLiteral("JOANA PEREIRA")})
                 .toDate(),
             saved);
}

void TestRegisterInput::documentsWithPunctuation_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<QString>("cnpj");
    QTest::addColumn<QString>("savedCpf");
    QTest::addColumn<QString>("savedCnpj");
    // Punctuation is dropped on saving: "529.982.247-25" keeps its 11 digits as "52998224725", and
    // "11.222.333/0001-81" keeps its 14 as "11222333000181".
    QTest::newRow("punctuated") << "529.982.247-25"
                                << "11.222.333/0001-81"
                                << "52998224725"
                                << "11222333000181";
    QTest::newRow("digits") << "52998224725"
                            << "11222333000181"
                            << "52998224725"
                            << "11222333000181";
    // An empty CNPJ is accepted and saved empty.
    QTest::newRow("no CNPJ") << "529.982.247-25"
                             << ""
                             << "52998224725"
                             << "";
}

// The responsible's CPF (11) and CNPJ (14) are stored as digits, typed either way.
void TestRegisterInput::documentsWithPunctuation()
{
    QFETCH(QString, cpf);
    QFETCH(QString, cnpj);
    QFETCH(QString, savedCpf);
    QFETCH(QString, savedCnpj);
    RecordingDialogs dialogs;
    Tdm d;
    TFrmTecnicoResponsavel w(d);
    showActive(w);
    w.Inserir();
    typeInto(w.DBEdit9, cpf);
    // Right after typing, the box must show all 14 characters of a punctuated CPF, although only
    // its 11 digits are stored.
    QCOMPARE(w.DBEdit9->text(), cpf); // not cut
    // Return in the CPF box runs its check; a valid CPF, punctuated or not, must raise no message.
    QTest::keyClick(w.DBEdit9, Qt::Key_Return); // the CPF check
    QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
    typeInto(w.DBEdit7, cnpj);
    QCOMPARE(w.DBEdit7->text(), cnpj);
    w.DBEdit2->setText(QStringLiteral("PEDRO ÁLVARES"));
    w.DBEdit6->setText(QStringLiteral("pedro@exemplo.com.br"));
    w.DBEdit10->setText(QStringLiteral("RIBEIRÃO PRETO"));
    w.DBEdit5->setText(QStringLiteral("SP"));
    w.RzDBComboBox1->setCurrentIndex(1);
    QVERIFY(w.Ok());
    QVERIFY(dialogs.texts().isEmpty());
    // The stored values are trimmed before comparing, so only their characters, not trailing
    // blanks, decide the result.
    QCOMPARE(
        scalar(d, QStringLiteral("SELECT CPF FROM TCEVK_RESPOSANVEL WHERE NOME = ?"), {QStringLiteral("PEDRO ÁLVARES")})
            .toString()
            .trimmed(),
        savedCpf);
    QCOMPARE(scalar(d, QStringLiteral("SELECT CNPJ FROM TCEVK_RESPOSANVEL WHERE NOME = ?"),
                    {QStringLiteral("PEDRO ÁLVARES")})
                 .toString()
                 .trimmed(),
             savedCnpj);
}

void TestRegisterInput::numbersAsTyped_data()
{
    // This flag chooses both the window built and the table queried.
    QTest::addColumn<bool>("agent"); // the political agents' register, else the technical responsible's
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    // This can differ from typed: in "58a000-000" the letter never reaches the box, which shows
    // "58000-000".
    QTest::addColumn<QString>("shown"); // what the box shows (letters are not taken)
    QTest::addColumn<QString>("saved"); // empty: refused with message
    QTest::addColumn<QString>("message");
    // A default QString is empty; an empty message means the row is accepted, and its saved value
    // is then checked.
    const QString none;
    QTest::newRow("CEP with its dash") << false << "DBEdit17"
                                       << "CEP"
                                       << "58000-000"
                                       << "58000-000"
                                       << "58000000" << none;
    QTest::newRow("CEP with a dot and a dash") << false << "DBEdit17"
                                               << "CEP"
                                               << "58.000-000"
                                               << "58.000-000"
                                               << "58000000" << none;
    QTest::newRow("CEP as digits") << false << "DBEdit17"
                                   << "CEP"
                                   << "58000000"
                                   << "58000000"
                                   << "58000000" << none;
    QTest::newRow("CEP, a letter is not taken") << false << "DBEdit17"
                                                << "CEP"
                                                << "58a000-000"
                                                << "58000-000"
                                                << "58000000" << none;
    // "58000-0001" holds 9 digits (5, 8, six zeros, 1) against a column of 8, so it is refused
    // rather than cut.
    QTest::newRow("CEP with a digit too many")
        << false << "DBEdit17"
        << "CEP"
        << "58000-0001"
        << "58000-0001" << none << "Campo \"CEP\" aceita no máximo 8 dígitos; foram digitados 9.";
    QTest::newRow("area code in parentheses") << false << "DBEdit8"
                                              << "DDDFONE"
                                              << "(83)"
                                              << "(83)"
                                              << "83" << none;
    // The parentheses do not count, but the leading zero does: "(083)" has 3 digits against 2.
    QTest::newRow("area code with a leading zero")
        << false << "DBEdit8"
        << "DDDFONE"
        << "(083)"
        << "(083)" << none << "Campo \"DDD\" aceita no máximo 2 dígitos; foram digitados 3.";
    QTest::newRow("telephone with its dash") << false << "DBEdit11"
                                             << "FONE"
                                             << "3222-1234"
                                             << "3222-1234"
                                             << "32221234" << none;
    QTest::newRow("telephone with a blank") << false << "DBEdit11"
                                            << "FONE"
                                            << "3222 1234"
                                            << "3222 1234"
                                            << "32221234" << none;
    QTest::newRow("mobile of eight digits") << false << "DBEdit12"
                                            << "CELULAR"
                                            << "9999-1234"
                                            << "9999-1234"
                                            << "99991234" << none;
    // The blank and the dash do not count: "9 9999-1234" holds 9 digits against 8.
    QTest::newRow("mobile of nine digits, longer than its column")
        << false << "DBEdit12"
        << "CELULAR"
        << "9 9999-1234"
        << "9 9999-1234" << none << "Campo \"Celular\" aceita no máximo 8 dígitos; foram digitados 9.";
    QTest::newRow("CNPJ with a digit too many")
        << false << "DBEdit7"
        << "CNPJ"
        << "11.222.333/0001-812"
        << "11.222.333/0001-812" << none << "Campo \"CNPJ\" aceita no máximo 14 dígitos; foram digitados 15.";
    // The limit counts digits, not characters: "12.345.678-9" is 12 characters but only 9 digits,
    // within the column's 10, so it is accepted.
    QTest::newRow("identity card with dots and its dash, longer than its column as typed") << true << "DBEdit3"
                                                                                           << "RG"
                                                                                           << "12.345.678-9"
                                                                                           << "12.345.678-9"
                                                                                           << "123456789" << none;
    // "123.456.789-01" holds 11 digits, one more than 10.
    QTest::newRow("identity card of eleven digits")
        << true << "DBEdit3"
        << "RG"
        << "123.456.789-01"
        << "123.456.789-01" << none << "Campo \"RG\" aceita no máximo 10 dígitos; foram digitados 11.";
}

// A CEP, a telephone or an identity card typed as people write them keeps its
// digits; one with more digits than its column is refused with a message
// (on Enter in the box and on "&Ok"), the text kept as typed.
void TestRegisterInput::numbersAsTyped()
{
    QFETCH(bool, agent);
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    QFETCH(QString, message);
    RecordingDialogs dialogs;
    Tdm d;
    // Either window is owned through their common base PersonRegisterWindow; the pointers a and t
    // keep the concrete type for its own boxes.
    std::unique_ptr<PersonRegisterWindow> w;
    QString table;
    QString name;
    if (agent) {
        auto *a = new TFrmAgPolitico(d);
        // Ownership is taken before any check, so that a check that returns early still frees the
        // window.
        w.reset(a);
        table = QStringLiteral("TCEVK_AGENTEPOLITICO");
        name = QStringLiteral("JOANA PEREIRA");
        showActive(*a);
        a->Inserir();
        // Every other field is filled by typing valid values, so only the box under test can cause
        // a refusal.
        typeInto(a->JwDBDateEdit1, QStringLiteral("15/03/2012"));
        typeInto(a->DBEdit9, QStringLiteral("529.982.247-25"));
        typeInto(a->DBEdit4, QStringLiteral("SSP/PB"));
        typeInto(a->DBEdit2, name);
        typeInto(a->DBEdit10, QStringLiteral("JOÃO PESSOA"));
        typeInto(a->DBEdit5, QStringLiteral("PB"));
        typeInto(a->DBEdit6, QStringLiteral("joana@exemplo.pb.gov.br"));
        a->RzDBComboBox1->setCurrentIndex(0);
    } else {
        auto *t = new TFrmTecnicoResponsavel(d);
        w.reset(t);
        table = QStringLiteral("TCEVK_RESPOSANVEL");
        name = QStringLiteral("PEDRO ÁLVARES");
        showActive(*t);
        t->Inserir();
        typeInto(t->DBEdit9, QStringLiteral("529.982.247-25"));
        typeInto(t->DBEdit2, name);
        typeInto(t->DBEdit6, QStringLiteral("pedro@exemplo.com.br"));
        typeInto(t->DBEdit10, QStringLiteral("CAMPINA GRANDE"));
        typeInto(t->DBEdit5, QStringLiteral("PB"));
        t->RzDBComboBox1->setCurrentIndex(1);
    }
    // The box is looked up by its object name from the data row; a name with no matching QLineEdit
    // fails the row here.
    auto *edit = w->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    typeInto(edit, typed);
    QCOMPARE(edit->text(), shown);
    // Return runs the box's own check before "&Ok" is tried.
    QTest::keyClick(edit, Qt::Key_Return);
    if (message.isEmpty()) {
        QVERIFY2(dialogs.texts().isEmpty(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        // An accepted value moves the focus out of the box on Return.
        QVERIFY(!edit->hasFocus());
        QVERIFY2(w->Ok(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
        // The column and table are put into the query text. Only the name is bound as a parameter.
        QCOMPARE(scalar(d, QStringLiteral("SELECT %1 FROM %2 WHERE NOME = ?").arg(field, table), {name})
                     .toString()
                     .trimmed(),
                 saved);
        return;
    }
    // A refusal shows the same message twice: once on Return, and again on "&Ok".
    QCOMPARE(dialogs.texts(), QStringList{message});
    QVERIFY(edit->hasFocus()); // Enter does not leave it
    // The recorded texts are cleared so that the next comparison proves Ok raised the message
    // itself.
    dialogs.clear();
    QVERIFY(!w->Ok());
    QCOMPARE(dialogs.texts(), QStringList{message});
    QVERIFY(w->isEditing());
    QCOMPARE(edit->text(), shown); // nothing cut
    // No row with that name may exist after the refusal.
    QCOMPARE(scalar(d, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NOME = ?").arg(table), {name}).toInt(), 0);
    w->Cancelar();
}

void TestRegisterInput::enterSearches_data()
{
    QTest::addColumn<bool>("agent"); // else the technical responsibles
    QTest::newRow("political agents") << true;
    QTest::newRow("technical responsibles") << false;
}

// Enter in a register's search box searches, as "Pesquisar" does.
void TestRegisterInput::enterSearches()
{
    QFETCH(bool, agent);
    RecordingDialogs dialogs;
    Tdm d;
    const QString table = agent ? QStringLiteral("TCEVK_AGENTEPOLITICO") : QStringLiteral("TCEVK_RESPOSANVEL");
    // A row is inserted whose name holds an apostrophe, so the search must find text containing a
    // quote.
    d.Conexao.db().execute(QStringLiteral("INSERT INTO %1 (CODIGO, NOME) VALUES (0, ?)").arg(table),
                           {QStringLiteral("JOSÉ DE SANT'ANA")});
    std::unique_ptr<PersonRegisterWindow> w;
    if (agent)
        w = std::make_unique<TFrmAgPolitico>(d);
    else
        w = std::make_unique<TFrmTecnicoResponsavel>(d);
    showActive(*w);
    // The list and its search box are on the viewing tab.
    w->PageControl1->setCurrentWidget(w->tsVisualizar);
    const int all = w->cdsLista.recordCount();
    // The list must hold more than the inserted row, so that a count of 1 afterwards shows the
    // search narrowed it.
    QVERIFY(all > 1);
    typeInto(w->edPesquisar, QStringLiteral("SANT'ANA"));
    // Return alone must run the search; "Pesquisar" is never pressed.
    QTest::keyClick(w->edPesquisar, Qt::Key_Return);
    QCOMPARE(w->cdsLista.recordCount(), 1);
    QCOMPARE(w->cdsLista.string(QStringLiteral("NOME")), QStringLiteral("JOSÉ DE SANT'ANA"));
    // The status line reports the count found; for one row, the text is ".: 1 Registros
    // encontrados.".
    QCOMPARE(w->pnMsg->text(), QStringLiteral(".: 1 Registros encontrados."));
    QVERIFY(dialogs.texts().isEmpty());
}

// QTEST_MAIN builds the application and runs each private slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRegisterInput)
#include "tst_registerinput.moc"
