// The module parameter windows: the transfer parameters and the text editor
// written through the ini files with every other byte kept, codes that are no
// numbers refused, and the cash account of the client row.

#include "dialogs.h"
#include "dm.h"
#include "ini.h"
#include "moduleparams.h"
#include "paramwindows.h"
#include "paths.h"
#include "productfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace divuv;

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

const QByteArray kHead = "; parametros\r\n[OUTRA]\r\nX = 1\r\n[TCEQJ]\r\nCAMINHO=C:\\TCE\\\r\n";
const QByteArray kTail = "[FIM]\r\nY=2\r\n";

} // namespace

class TestModuleParams : public QObject {
    Q_OBJECT
private slots:
    void init() { m_fx = std::make_unique<test::ProductFixture>(); }
    void cleanup() { m_fx.reset(); }

    void transferParamsWithoutFile();
    void transferParamsKeepOtherBytes();
    void licitacao_data();
    void licitacao();
    void transferCodesMustBeNumbers_data();
    void transferCodesMustBeNumbers();
    void editorPath_data();
    void editorPath();
    void editorPicker_data();
    void editorPicker();
    void cashAccount();

private:
    std::unique_ptr<test::ProductFixture> m_fx;
};

void TestModuleParams::transferParamsWithoutFile()
{
    RecordingDialogs dialogs;
    const QString path = tceqjParamIni().fileName();
    QFile::remove(path);
    TFrmEnte w;
    w.Mostrar();
    QVERIFY(w.edEnte->text().isEmpty() && w.edReceita->text().isEmpty() && w.edDespesa->text().isEmpty());
    QVERIFY(!w.chLicita->isChecked());
    QVERIFY(w.Salvar());
    QCOMPARE(dialogs.texts(), QStringList{ParametroSalvo});
    QCOMPARE(dialogs.messages.at(0).caption, QStringLiteral("ATENÇÃO"));
    const IniFile ini(path);
    for (const QString &key : {tceqj::ENTE_TRANS, tceqj::CAM_REC_EXTRA, tceqj::CAM_DEP_EXTRA, tceqj::LICITACAO})
        QVERIFY2(ini.ValueExists(tceqj::Section, key), qPrintable(key));
    QCOMPARE(ini.ReadString(tceqj::Section, tceqj::LICITACAO), QStringLiteral("0"));
}

void TestModuleParams::transferParamsKeepOtherBytes()
{
    RecordingDialogs dialogs;
    const QString path = tceqjParamIni().fileName();
    writeAll(path, kHead + "CAM_REC_EXTRA = 21881\r\n" + kTail);
    TFrmEnte w;
    w.Mostrar();
    QCOMPARE(w.edReceita->text(), QStringLiteral("21881"));
    w.edEnte->setText(QStringLiteral("201"));
    w.edReceita->setText(QStringLiteral("21882"));
    w.edDespesa->setText(QStringLiteral("11"));
    w.chLicita->setChecked(true);
    QVERIFY(w.Salvar());
    const QByteArray after = readAll(path);
    QVERIFY2(after.startsWith(kHead), after.constData());
    QVERIFY2(after.endsWith(kTail), after.constData());
    QCOMPARE(after.count("\r\n"), (kHead + kTail).count("\r\n") + 4);
    const IniFile ini(path);
    QCOMPARE(ini.ReadString(tceqj::Section, tceqj::ENTE_TRANS), QStringLiteral("201"));
    QCOMPARE(ini.ReadString(tceqj::Section, tceqj::CAM_REC_EXTRA), QStringLiteral("21882"));
    QCOMPARE(ini.ReadString(tceqj::Section, tceqj::CAM_DEP_EXTRA), QStringLiteral("11"));
    QCOMPARE(ini.ReadString(tceqj::Section, tceqj::LICITACAO), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QStringLiteral("OUTRA"), QStringLiteral("X")), QStringLiteral("1"));
}

void TestModuleParams::licitacao_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("1") << QByteArray("1") << true;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("S") << QByteArray("S") << false;
    QTest::newRow("empty") << QByteArray("") << false;
}

void TestModuleParams::licitacao()
{
    QFETCH(QByteArray, value);
    QFETCH(bool, ticked);
    writeAll(tceqjParamIni().fileName(), "[TCEQJ]\r\nLICITACAO=" + value + "\r\n");
    TFrmEnte w;
    w.Mostrar();
    QCOMPARE(w.chLicita->isChecked(), ticked);
}

void TestModuleParams::transferCodesMustBeNumbers_data()
{
    QTest::addColumn<QString>("ente");
    QTest::addColumn<QString>("receita");
    QTest::newRow("entity with letters") << "20A"
                                         << "21881";
    QTest::newRow("prefix with a quote") << "201"
                                         << "218'81";
}

void TestModuleParams::transferCodesMustBeNumbers()
{
    QFETCH(QString, ente);
    QFETCH(QString, receita);
    RecordingDialogs dialogs;
    const QString path = tceqjParamIni().fileName();
    writeAll(path, kHead + kTail);
    QVERIFY(!saveTransferParams({ente, receita, QString(), false}));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages.at(0).text.startsWith(QStringLiteral("Informe somente números")));
    QCOMPARE(readAll(path), kHead + kTail);
}

void TestModuleParams::editorPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("notepad") << "C:\\windows\\notepad.exe";
    QTest::newRow("empty") << "";
}

void TestModuleParams::editorPath()
{
    QFETCH(QString, path);
    RecordingDialogs dialogs;
    const QString ini = druxIniPath();
    const QByteArray before = readAll(ini);
    TfrmCaminhoNotas w;
    w.Mostrar();
    QVERIFY(w.edCaminho->text().isEmpty());
    w.edCaminho->setText(path);
    QVERIFY(w.Salvar());
    QCOMPARE(dialogs.texts(), QStringList{ParametroSalvo});
    const QByteArray after = readAll(ini);
    // the product's "drux.ini" holds the key empty: only its line changes
    QVERIFY(before.contains("BLOCO_NOTAS=\r\n"));
    QByteArray expected = before;
    expected.replace("BLOCO_NOTAS=\r\n", "BLOCO_NOTAS=" + path.toLatin1() + "\r\n");
    QCOMPARE(after, expected);
    QCOMPARE(readEditorPath(), path);
    TfrmCaminhoNotas again;
    again.Mostrar();
    QCOMPARE(again.edCaminho->text(), path);
}

void TestModuleParams::editorPicker_data()
{
    QTest::addColumn<QString>("chosen"); // empty: the picker cancelled
    QTest::addColumn<QString>("shown");
    QTest::newRow("a program chosen") << "/usr/bin/mousepad"
                                      << "/usr/bin/mousepad";
    QTest::newRow("cancelled") << ""
                               << "/usr/bin/gedit";
}

// The file button asks for an existing program (an open dialog of the files
// the user may run, not a save dialog of "*.exe" files, which asked whether to
// replace the program); the choice goes into the path, a cancel keeps it.
void TestModuleParams::editorPicker()
{
    QFETCH(QString, chosen);
    QFETCH(QString, shown);
    RecordingDialogs dialogs;
    dialogs.fileAnswers << chosen;
    TfrmCaminhoNotas w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.edCaminho->setFocus();
    QTest::keyClicks(w.edCaminho, QStringLiteral("/usr/bin/gedit"));
    QTest::mouseClick(w.btnArquivo, Qt::LeftButton);
    QCOMPARE(dialogs.files.size(), 1);
    QCOMPARE(int(dialogs.files.at(0).kind), int(FileRequest::Open));
    QVERIFY(dialogs.files.at(0).programs);
    QVERIFY(!dialogs.files.at(0).filter.contains(QStringLiteral("*.exe")));
    QCOMPARE(w.edCaminho->text(), shown);
    QVERIFY(dialogs.messages.isEmpty());
}

void TestModuleParams::cashAccount()
{
    RecordingDialogs dialogs;
    Tdm d;
    TFrmParamCaixa w(d);
    w.Mostrar();
    QCOMPARE(w.param.cdsCadCli.state(), DataSetState::Edit);
    w.DBEdit1->setText(QStringLiteral("31110101"));
    QVERIFY(w.Salvar());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Alteração Salva Com Sucesso!")});
    QCOMPARE(d.Conexao.db().scalar(QStringLiteral("SELECT FIRST 1 TCEVKCAIXA FROM CADCLI")).toString(),
             QStringLiteral("31110101"));
    // "&Voltar" drops an edit not saved
    w.DBEdit1->setText(QStringLiteral("99999999"));
    w.reject();
    QCOMPARE(d.Conexao.db().scalar(QStringLiteral("SELECT FIRST 1 TCEVKCAIXA FROM CADCLI")).toString(),
             QStringLiteral("31110101"));
}

QTEST_MAIN(TestModuleParams)
#include "tst_moduleparams.moc"
