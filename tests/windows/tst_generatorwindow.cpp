// The generator window while its run works on a thread of its own: the
// window's events go on (a timer ticks; the file's bar stands still at 0
// while its query runs, never busy, and still after the end), "Cancelar"
// ends a long query within a second and the
// previous set stays, and the run's boxes come in the order they always did.
// The run's statements go to an attachment of its own on the run's thread,
// never to the data module's, which the other windows go on using. A move
// into the saved folder that a killed run left unfinished is finished when
// the window opens, and the user told what the folder held. On a server
// that no longer answers, "Cancelar" still ends the run within seconds, in a
// statement or while its attachment is being opened: its attachment is
// dropped or left behind, the folder keeps the previous set and the window
// is free again.

#include "courtfile.h"
#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "dialogs.h"
#include "dm.h"
#include "frmcop.h"
#include "geraarquivotxt.h"
#include "paths.h"
#include "productfixture.h"
#include "qtdialogs.h"
#include "runattachment.h"
#include "silentserver.h"
#include "trataerros.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>

using namespace divuv;

class TestGeneratorWindow : public QObject {
    Q_OBJECT
private slots:
    void runOffTheWindowThread_data();
    void runOffTheWindowThread();
    void unfinishedMoveFinishedAtOpening();
    void waitBoxGoesWithTheRun();
    void cancelOnASilentServer_data();
    void cancelOnASilentServer();
    void folderTypedWithOrWithoutItsSeparator_data();
    void folderTypedWithOrWithoutItsSeparator();
    void runWhoseConnectionCannotOpenSaysWhy_data();
    void runWhoseConnectionCannotOpenSaysWhy();
};

void TestGeneratorWindow::runOffTheWindowThread_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<bool>("cancel"); // file 2 runs a query of minutes, cancelled
    QTest::addColumn<QStringList>("boxes");

    QTest::newRow("cancelled in a long query")
        << 3 << true
        << QStringList{QStringLiteral("Operação Cancelada!!\r\rOs arquivos que já estavam na pasta foram mantidos.")};
    QTest::newRow("January to the end: end message, then the cash-account reminder")
        << 1 << false
        << QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!"),
                       QStringLiteral("Não Esqueça de Relacionar a Conta Caixa no Sagres como Mostra a Figura a "
                                      "Seguir!")};
}

void TestGeneratorWindow::runOffTheWindowThread()
{
    QFETCH(int, month);
    QFETCH(bool, cancel);
    QFETCH(QStringList, boxes);

    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    // the set of an earlier run
    const QString earlier = out.filePath(QStringLiteral("001234022012Orcamento.txt"));
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }

    TfrmGeraArquivoTXT w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.cboMesSAGRES->setCurrentIndex(month - 1);
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    w.edUnidade->setText(QStringLiteral("1234"));
    w.edCaminho->setText(out.path() + QLatin1Char('/'));

    const db::Connection *shared = &conexaoDoAno();
    std::atomic<int> sharedOrWindowThread = 0;
    QList<CourtFileDef> files = courtFiles();
    QString slowCaption;
    for (CourtFileDef &d : files) {
        if (cancel && d.number == 2)
            slowCaption = d.caption;
        d.write = [cancel, shared, &sharedOrWindowThread](CourtFile &f) {
            if (&f.connection() == shared || QThread::currentThread() == qApp->thread())
                ++sharedOrWindowThread;
            // the query, then its rows counted: the bar has a range from then
            // until the next file begins
            if (cancel && f.number() == 2)
                f.connection().scalar(
                    QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
            // as many rows as the file's number
            f.rowsFound(f.number());
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            for (int row = 0; row < f.number(); ++row) {
                f.write(line, {{QStringLiteral("N"), f.number()}});
                f.rowDone();
            }
        };
    }
    w.run().setFiles(files);
    QHash<QString, int> rowsOf; // caption -> rows
    for (const CourtFileDef &d : std::as_const(files))
        rowsOf.insert(d.caption, d.number);

    // The window's own events while the run works.
    int ticks = 0;
    bool stillWhileQuerying = false;
    bool busySeen = false;
    QString wrongMaximum;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &w, [&] {
        ++ticks;
        if (w.GParte->maximum() == 0)
            busySeen = true;
        else if (w.GParte->value() == 0 && w.lblStatus->text() == slowCaption)
            stillWhileQuerying = true;
        // a file's bar under way: its maximum is the file's rows
        if (w.GParte->value() > 0 && w.GParte->maximum() != rowsOf.value(w.lblStatus->text()))
            wrongMaximum = QStringLiteral("%1: %2").arg(w.lblStatus->text()).arg(w.GParte->maximum());
        // January ends with the picture of the cash account: closed as the user would
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top); dialog && dialog->isVisible())
                dialog->reject();
    });
    ticker.start(10);
    QElapsedTimer sinceCancel;
    bool inputsOff = false;
    if (cancel)
        QTimer::singleShot(700, &w, [&] {
            inputsOff = !w.btnGeraArq->isEnabled() && !w.edEmpresa->isEnabled() && w.BitParar->isEnabled();
            sinceCancel.start();
            QTest::mouseClick(w.BitParar, Qt::LeftButton);
        });
    w.btnGeraArqClick();
    ticker.stop();

    QCOMPARE(dialogs.texts(), boxes);
    QVERIFY(!busySeen);
    QVERIFY2(wrongMaximum.isEmpty(), qPrintable(wrongMaximum));
    // still at 0 after the end
    QVERIFY(w.GParte->maximum() > 0);
    QCOMPARE(w.GParte->value(), 0);
    QCOMPARE(sharedOrWindowThread.load(), 0);
    QVERIFY(w.btnGeraArq->isEnabled() && w.edEmpresa->isEnabled());
    if (cancel) {
        QVERIFY(sinceCancel.isValid());
        QVERIFY2(sinceCancel.elapsed() < 1000, qPrintable(QString::number(sinceCancel.elapsed())));
        QVERIFY(inputsOff);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY(stillWhileQuerying);
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{QFileInfo(earlier).fileName()});
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior\r\n"));
    } else {
        QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("001234012012Orcamento.txt"))));
    }
    QVERIFY(w.close());
}

void TestGeneratorWindow::unfinishedMoveFinishedAtOpening()
{
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    // A run killed after it moved one of its two files into the saved folder
    // (an earlier version's staging folder: no owner file, a marker of names
    // alone).
    const QString staging = out.filePath(QStringLiteral(".divuv-geracao"));
    QVERIFY(QDir().mkpath(staging));
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(out.filePath(QStringLiteral("001234032012Orcamento.txt")), "nova\r\n"));
    QVERIFY(write(out.filePath(QStringLiteral("001234032012Acao.txt")), "anterior\r\n"));
    QVERIFY(write(QDir(staging).filePath(QStringLiteral("001234032012Acao.txt")), "nova\r\n"));
    QVERIFY(
        write(QDir(staging).filePath(QStringLiteral("CONCLUIR")), "001234032012Orcamento.txt\n001234032012Acao.txt\n"));
    QVERIFY(tceqjParamIni().WriteString(tceqj::Section, tceqj::CAMINHO, out.path() + QLatin1Char('/')));

    TfrmGeraArquivoTXT w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(
        dialogs.texts(),
        QStringList{QStringLiteral("A última geração de arquivos na pasta %1 foi interrompida enquanto movia os "
                                   "arquivos para ela: até agora 1 dos 2 arquivos eram da nova geração e os demais "
                                   "ainda eram os anteriores. A troca foi concluída: a pasta tem o conjunto "
                                   "completo daquela geração. Os arquivos movidos agora não puderam ser "
                                   "conferidos: o registro da troca foi gravado por uma versão anterior do "
                                   "programa, sem o tamanho e a soma de verificação deles.")
                        .arg(out.path())});
    QFile acao(out.filePath(QStringLiteral("001234032012Acao.txt")));
    QVERIFY(acao.open(QIODevice::ReadOnly));
    QCOMPARE(acao.readAll(), QByteArray("nova\r\n"));
    QVERIFY(!QFileInfo::exists(staging));
    QVERIFY(w.close());
}

// Closing the window while its run works is refused with a box saying to
// wait. That box goes by itself as soon as the run speaks again: it is
// never left under the end message, nor on screen after the run. The boxes
// are the program's own, answered as the user answers them.
void TestGeneratorWindow::waitBoxGoesWithTheRun()
{
    test::ProductFixture fx;
    QtDialogs boxes;
    Dialogs::install(&boxes);
    const auto restore = qScopeGuard([] { Dialogs::install(nullptr); });
    Tdm module;
    QTemporaryDir out;

    TfrmGeraArquivoTXT w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // the folder takes the room beside the month
    QVERIFY2(w.edCaminho->width() > 2 * w.cboMesSAGRES->width(),
             qPrintable(QStringLiteral("%1 %2").arg(w.edCaminho->width()).arg(w.cboMesSAGRES->width())));
    w.cboMesSAGRES->setCurrentIndex(2);
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    w.edUnidade->setText(QStringLiteral("1234"));
    w.edCaminho->setText(out.path() + QLatin1Char('/'));

    const QString waitText = QStringLiteral("Aguarde o Término");
    auto waitBoxOnScreen = [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top);
                box && box->isVisible() && box->text().startsWith(waitText))
                return true;
        return false;
    };
    // file 2 goes on once the wait box is on screen
    std::atomic<bool> waitSeen = false;
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files)
        d.write = [&waitSeen](CourtFile &f) {
            for (int i = 0; f.number() == 2 && !waitSeen && i < 1000; ++i)
                QThread::msleep(10);
            f.rowsFound(1);
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            f.rowDone();
        };
    w.run().setFiles(files);

    QStringList runBoxes;
    bool waitUnderARunBox = false;
    bool waitLeft = false; // still there well after the run's last box
    QElapsedTimer sinceRunBox;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &w, [&] {
        if (waitBoxOnScreen())
            waitSeen = true;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            if (!box || !box->isVisible())
                continue;
            if (box->text().startsWith(waitText)) {
                // the user gives up waiting for it to go
                if (sinceRunBox.isValid() && sinceRunBox.elapsed() > 1000) {
                    waitLeft = true;
                    box->defaultButton()->click();
                }
                continue;
            }
            runBoxes << box->text();
            waitUnderARunBox = waitUnderARunBox || waitBoxOnScreen();
            sinceRunBox.start();
            box->defaultButton()->click();
        }
    });
    user.start(20);
    bool closed = true;
    QTimer::singleShot(300, &w, [&] { closed = w.close(); }); // the wait box, until it goes
    w.btnGeraArqClick();
    QTest::qWait(50);
    user.stop();

    QVERIFY(waitSeen);
    QVERIFY(!closed);
    QCOMPARE(runBoxes, QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")});
    QVERIFY(!waitUnderARunBox);
    QVERIFY(!waitLeft);
    QVERIFY(!waitBoxOnScreen());
    QVERIFY(w.close());
}

// The year's database on the tests' server (scripts/test.sh starts one and
// names it in DIVUV_TEST_SERVER), reached through a loopback port that goes
// silent, as the network between can: in the middle of file 2, where the
// run's statement waits for an answer that never comes, which no cancel of
// the statement can end; or before the run, whose attachment is then being
// opened when "Cancelar" comes (its attempt would wait a minute here). "Cancelar"
// ends the run within its few seconds of grace (well before the program would
// give the server up by itself): the cancelled run's box, the previous set
// whole, the window taking input again and closing, though the server is
// still silent. An attachment whose opening was left behind is closed once
// the server answers it.
void TestGeneratorWindow::cancelOnASilentServer_data()
{
    QTest::addColumn<bool>("whileOpening");
    QTest::newRow("in a statement") << false;
    QTest::newRow("while the run's attachment opens") << true;
}

void TestGeneratorWindow::cancelOnASilentServer()
{
    QFETCH(bool, whileOpening);
    const QString server = qEnvironmentVariable("DIVUV_TEST_SERVER");
    if (server.isEmpty())
        QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
    test::SilentProxy network(server.section(QLatin1Char('/'), 1).toInt());
    QVERIFY(network.isListening());
    test::ProductFixture fx;
    const QString product = QDir(fx.productDir()).absolutePath() + QLatin1Char('/');
    fx.setIniValue(drux::Section, drux::Servidor, QStringLiteral("127.0.0.1/%1").arg(network.port()));
    fx.setIniValue(drux::Section, drux::SO_Servidor, QStringLiteral("LINUX"));
    fx.setIniValue(drux::Section, drux::Caminho_Base_Dados, product);
    fx.setIniValue(drux::Section, drux::Diretorio_Servidor, product);
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    const QString earlier = out.filePath(QStringLiteral("001234032012Orcamento.txt"));
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }

    TfrmGeraArquivoTXT w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::keyClicks(w.cboMesSAGRES, QStringLiteral("03"));
    QCOMPARE(w.cboMesSAGRES->currentIndex(), 2);
    w.edEmpresa->setFocus();
    QTest::keyClicks(w.edEmpresa, QStringLiteral("1"));
    QTest::keyClick(w.edEmpresa, Qt::Key_Tab);
    for (QLineEdit *edit : {w.edUnidade, w.edCaminho}) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, edit == w.edUnidade ? QStringLiteral("1234") : out.path() + QLatin1Char('/'));
    }
    QVERIFY(module.Conexao.isOpen());

    std::atomic<bool> silent = false;
    if (whileOpening) {
        // the run's attempt would wait a minute for the server's first answer
        module.Conexao.params.connectTimeoutSeconds = 60;
        network.setSilent(true);
        silent = true;
    }
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files)
        if (d.number == 2)
            d.write = [&network, &silent](CourtFile &f) {
                network.setSilent(true);
                silent = true;
                f.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE"));
            };
    w.run().setFiles(files);

    QElapsedTimer sinceCancel;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, &w, [&] {
        if (!silent || sinceCancel.isValid() || !w.BitParar->isEnabled())
            return;
        // the statement, or the attempt, is on its way, and will not come back
        QTest::qWait(whileOpening ? 1500 : 500);
        sinceCancel.start();
        QTest::mouseClick(w.BitParar, Qt::LeftButton);
    });
    cancel.start(10);
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);
    cancel.stop();

    QVERIFY(sinceCancel.isValid());
    const QString cancelled =
        QStringLiteral("Operação Cancelada!!\r\rOs arquivos que já estavam na pasta foram mantidos.");
    QCOMPARE(dialogs.texts(), QStringList{cancelled});
    // its grace (3 seconds), and a margin for a busy machine under AddressSanitizer
    QVERIFY2(sinceCancel.elapsed() < 3000 + 12000, qPrintable(QString::number(sinceCancel.elapsed())));
    QVERIFY(w.btnGeraArq->isEnabled() && w.edEmpresa->isEnabled());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("anterior\r\n"));
    // the attempt that was left behind waits for the server still
    if (whileOpening)
        QCOMPARE(RunAttachment::attachesUnderWay(), 1);
    QVERIFY(w.close());
    network.setSilent(false); // the data module's attachment says goodbye

    // the server answers the attempt that was left behind: it attaches, and
    // is closed; only the data module's attachment is left
    QTRY_COMPARE_WITH_TIMEOUT(RunAttachment::attachesUnderWay(), 0, 60000);
    db::Connection direct;
    db::ConnectParams p = module.Conexao.params;
    p.database = server + QLatin1Char(':') + QDir(fx.databasePath()).absolutePath();
    direct.open(p);
    const QString others = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                                          "CURRENT_CONNECTION AND MON$REMOTE_PROTOCOL IS NOT NULL");
    // (an attachment that was dropped goes when the server sees its end)
    QTRY_COMPARE_WITH_TIMEOUT(direct.scalar(others).toInt(), 1, 20000);
}

void TestGeneratorWindow::folderTypedWithOrWithoutItsSeparator_data()
{
    QTest::addColumn<QString>("typed"); // "$OUT": the output folder
    QTest::addColumn<QString>("shown"); // the folder's text after "Gerar Arquivos"
    QTest::addColumn<bool>("runs");
    QTest::newRow("an existing folder with its last separator") << "$OUT/"
                                                                << "$OUT/" << true;
    QTest::newRow("an existing folder without it") << "$OUT"
                                                   << "$OUT/" << true;
    QTest::newRow("a missing folder without it: refused") << "$OUT/nada"
                                                          << "$OUT/nada/" << false;
}

// The output folder typed as the user types it: an existing folder runs with
// or without its last separator and is shown with it; a missing one is said.
void TestGeneratorWindow::folderTypedWithOrWithoutItsSeparator()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, runs);
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    typed.replace(QStringLiteral("$OUT"), out.path());
    shown.replace(QStringLiteral("$OUT"), out.path());

    TfrmGeraArquivoTXT w;
    w.resize(1000, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files)
        d.write = [](CourtFile &f) {
            f.rowsFound(1);
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            f.rowDone();
        };
    w.run().setFiles(files);
    w.cboMesSAGRES->setCurrentIndex(2);
    for (QLineEdit *edit : {w.edEmpresa, w.edUnidade, w.edCaminho}) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit,
                         edit == w.edEmpresa       ? QStringLiteral("1")
                             : edit == w.edUnidade ? QStringLiteral("1234")
                                                   : typed);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);

    QCOMPARE(w.edCaminho->text(), shown);
    if (runs) {
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Arquivos Gerados Com Sucesso!")});
        QVERIFY(QFileInfo::exists(QDir(out.path()).filePath(QStringLiteral("001234032012Orcamento.txt"))));
    } else {
        QCOMPARE(dialogs.texts(),
                 QStringList{QStringLiteral("Caminho Onde Serão Salvos o Arquivos Não Existe ou Está Inacessível!")});
        QTRY_COMPARE(QApplication::focusWidget(), w.edCaminho);
        QVERIFY(QDir(out.path()).isEmpty());
    }
    QVERIFY(w.close());
}

namespace {
// How the year's database no longer takes a new connection.
enum class Unopenable { Silent, Refused, WrongPassword, MissingFile, NotADatabase };
} // namespace

void TestGeneratorWindow::runWhoseConnectionCannotOpenSaysWhy_data()
{
    QTest::addColumn<bool>("cop"); // the COP window's "Gerar", else "Gerar Arquivos"
    QTest::addColumn<int>("how");
    const struct {
        const char *name;
        Unopenable how;
    } hows[] = {{"a server that never answers", Unopenable::Silent},
                {"a refused port", Unopenable::Refused},
                {"a wrong password", Unopenable::WrongPassword},
                {"a database file that is not there", Unopenable::MissingFile},
                {"a file that is no database", Unopenable::NotADatabase}};
    for (const bool cop : {false, true})
        for (const auto &h : hows)
            QTest::addRow("%s, %s", cop ? "COP" : "monthly set", h.name) << cop << int(h.how);
}

// The data module's connection is open (the other windows use it); a new
// connection to the year's database, the run's own, cannot be opened: the
// server accepts it and never answers, refuses it, or no longer takes the
// password; the database's file is not there, or is no database. The run,
// of the monthly set or of the COP file, says what opening a connection to
// that database says to the data module's; nothing is written (the window's
// settings neither) and the previous files stay.
void TestGeneratorWindow::runWhoseConnectionCannotOpenSaysWhy()
{
    QFETCH(bool, cop);
    QFETCH(int, how);
    const QString server = qEnvironmentVariable("DIVUV_TEST_SERVER");
    if (Unopenable(how) == Unopenable::WrongPassword && server.isEmpty())
        QSKIP("no test server (scripts/test.sh starts one and names it in DIVUV_TEST_SERVER)");
    test::ProductFixture fx;
    const QString product = QDir(fx.productDir()).absolutePath() + QLatin1Char('/');
    if (Unopenable(how) == Unopenable::WrongPassword) {
        fx.setIniValue(drux::Section, drux::Servidor, server);
        fx.setIniValue(drux::Section, drux::SO_Servidor, QStringLiteral("LINUX"));
        fx.setIniValue(drux::Section, drux::Caminho_Base_Dados, product);
        fx.setIniValue(drux::Section, drux::Diretorio_Servidor, product);
    }
    RecordingDialogs dialogs;
    Tdm module;
    QVERIFY(conexaoDoAno().isOpen());
    QTemporaryDir out;
    const QString earlier =
        out.filePath(cop ? QStringLiteral("Lei4320.txt") : QStringLiteral("001234032012Orcamento.txt"));
    {
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }

    // from now on a new connection cannot be opened
    const test::SilentServer silent(test::SilentServer::NeverAnswers);
    QVERIFY(silent.isListening());
    db::ConnectParams &p = module.Conexao.params;
    p.connectTimeoutSeconds = 1;
    const QString path = QDir(fx.databasePath()).absolutePath();
    switch (Unopenable(how)) {
    case Unopenable::Silent:
        p.database = QStringLiteral("127.0.0.1/%1:%2").arg(silent.port()).arg(path);
        break;
    case Unopenable::Refused:
        p.database = QStringLiteral("127.0.0.1/%1:%2").arg(test::SilentServer::closedPort()).arg(path);
        break;
    case Unopenable::WrongPassword:
        p.password = QStringLiteral("senha-errada");
        break;
    case Unopenable::MissingFile:
        p.database = product + QStringLiteral("DRUX2099.FDB");
        break;
    case Unopenable::NotADatabase: {
        p.database = product + QStringLiteral("DRUX2099.FDB");
        QFile f(p.database);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
        break;
    }
    }
    // what the data module's connection says of such a database
    QString said;
    {
        DataConnection shared(QStringLiteral("Conexao"));
        shared.params = p;
        try {
            shared.open();
        } catch (const db::DbError &e) {
            TrataErroBanco(e.message());
        }
        said = dialogs.texts().value(0);
        dialogs.clear();
    }
    QVERIFY2(said.startsWith(QStringLiteral("Ocorreram Problemas...")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("não está aberta")), qPrintable(said));

    std::unique_ptr<QWidget> window;
    QPushButton *run = nullptr;
    if (cop) {
        auto w = std::make_unique<TfrmCOP>();
        w->setSettingsFile(out.filePath(QStringLiteral("COP4320.ini")));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->cbMesRef->setFocus();
        QTest::keyClicks(w->cbMesRef, QStringLiteral("03"));
        QCOMPARE(w->cbMesRef->currentIndex(), 2);
        for (QLineEdit *edit : {w->edEmpresa, w->edCaminho}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, edit == w->edEmpresa ? QStringLiteral("1") : earlier);
        }
        run = w->btnGeraArq;
        window = std::move(w);
    } else {
        auto w = std::make_unique<TfrmGeraArquivoTXT>();
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QTest::keyClicks(w->cboMesSAGRES, QStringLiteral("03"));
        QCOMPARE(w->cboMesSAGRES->currentIndex(), 2);
        for (QLineEdit *edit : {w->edEmpresa, w->edUnidade, w->edCaminho}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit,
                             edit == w->edEmpresa       ? QStringLiteral("1")
                                 : edit == w->edUnidade ? QStringLiteral("1234")
                                                        : out.path() + QLatin1Char('/'));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
        run = w->btnGeraArq;
        window = std::move(w);
    }
    QTest::mouseClick(run, Qt::LeftButton);

    QCOMPARE(dialogs.texts(), QStringList{said});
    QVERIFY(run->isEnabled());
    QTRY_COMPARE(RunAttachment::attachesUnderWay(), 0); // (the attempt's thread ends as it hands over)
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(earlier).fileName()});
    QFile f(earlier);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("anterior\r\n"));
    QVERIFY(window->close());
}

QTEST_MAIN(TestGeneratorWindow)
#include "tst_generatorwindow.moc"
