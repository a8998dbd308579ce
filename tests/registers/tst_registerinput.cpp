// What is typed into the registers is what is saved: dates typed with or
// without slashes, a date typed wrong refused on "&Ok", and a CPF or CNPJ
// typed with its punctuation stored as its digits.

#include "agpolitico.h"
#include "database.h"
#include "dialogs.h"
#include "dm.h"
#include "productfixture.h"
#include "tecnicoresponsavel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace divuv;

namespace {

QVariant scalar(Tdm &d, const QString &sql, const QVariantList &params = {})
{
    return d.Conexao.db().scalar(sql, params);
}

void showActive(QWidget &w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Types text into box as the user does: focus, keys, then Tab to leave.
void typeInto(QWidget *box, const QString &text)
{
    box->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(box, text);
}

} // namespace

class TestRegisterInput : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    void cleanup() { m_fx.reset(); }
    void typedDateIsSaved_data();
    void typedDateIsSaved();
    void documentsWithPunctuation_data();
    void documentsWithPunctuation();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestRegisterInput::typedDateIsSaved_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("saved"); // null: refused as "Data Inválida!"
    QTest::newRow("slashes") << "15/03/2012" << QDate(2012, 3, 15);
    QTest::newRow("digits") << "15032012" << QDate(2012, 3, 15);
    QTest::newRow("one-digit month") << "15/3/2012" << QDate(2012, 3, 15);
    QTest::newRow("no such day") << "31/02/2012" << QDate();
    QTest::newRow("two-digit year") << "15/03/12" << QDate();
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
    typeInto(w.JwDBDateEdit1, stay ? typed.chopped(1) : typed);
    if (!stay)
        w.DBEdit2->setFocus(Qt::TabFocusReason); // leaves the date box
    const QVariant before = scalar(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO"));
    if (!saved.isValid()) {
        QVERIFY(!w.Ok());
        QCOMPARE(dialogs.texts(), QStringList{DataInvalida});
        QVERIFY(w.isEditing());
        QCOMPARE(scalar(d, QStringLiteral("SELECT COUNT(*) FROM TCEVK_AGENTEPOLITICO")), before);
        w.Cancelar();
        return;
    }
    if (!stay)
        QCOMPARE(w.record.date(QStringLiteral("DATA")), saved);
    QVERIFY2(w.Ok(), qPrintable(dialogs.texts().join(QLatin1Char('|'))));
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
    QTest::newRow("punctuated") << "529.982.247-25" << "11.222.333/0001-81" << "52998224725" << "11222333000181";
    QTest::newRow("digits") << "52998224725" << "11222333000181" << "52998224725" << "11222333000181";
    QTest::newRow("no CNPJ") << "529.982.247-25" << "" << "52998224725" << "";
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
    QCOMPARE(w.DBEdit9->text(), cpf); // not cut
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
    QCOMPARE(scalar(d, QStringLiteral("SELECT CPF FROM TCEVK_RESPOSANVEL WHERE NOME = ?"),
                    {QStringLiteral("PEDRO ÁLVARES")})
                 .toString()
                 .trimmed(),
             savedCpf);
    QCOMPARE(scalar(d, QStringLiteral("SELECT CNPJ FROM TCEVK_RESPOSANVEL WHERE NOME = ?"),
                    {QStringLiteral("PEDRO ÁLVARES")})
                 .toString()
                 .trimmed(),
             savedCnpj);
}

QTEST_MAIN(TestRegisterInput)
#include "tst_registerinput.moc"
