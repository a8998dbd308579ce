// The generator's error list opens at a usable height on the first error of a
// run, whatever splitter position the last closing saved; a picture of the
// window after a January run with errors is kept for review. A run that ends
// badly keeps its rows on screen (printable after a failure; a stop or a
// cancel leaves "Imprimir Erros" hidden), while the error list of the set it
// leaves in the folder stays as it was, and none of its status lines says
// that a file was made. The grid and the status list show the rows and lines
// the run announces, in the grid's colours, each row of the grid as tall as
// its text.

#include "backgroundwork.h"
#include "commitmentrules.h"
#include "courtfile.h"
#include "courtfileregistry.h"
#include "courtfilerun.h"
#include "datapacket.h"
#include "dialogs.h"
#include "dm.h"
#include "errorlistmodel.h"
#include "fulldisk.h"
#include "geraarquivotxt.h"
#include "ini.h"
#include "paths.h"
#include "productfixture.h"
#include "reportpreview.h"
#include "statuslistmodel.h"
#include "texteditor.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace divuv;

namespace {

// The run's choices typed as a user types them: March, entity 1, the folder
// with its "/".
void typeMarchEntityFolder(TfrmGeraArquivoTXT &w, const QString &folder)
{
    w.cboMesSAGRES->setFocus();
    QTest::keyClicks(w.cboMesSAGRES, QStringLiteral("03"));
    w.edEmpresa->setFocus();
    QTest::keyClicks(w.edEmpresa, QStringLiteral("1"));
    QTest::keyClick(w.edEmpresa, Qt::Key_Return);
    w.edCaminho->setFocus();
    w.edCaminho->selectAll();
    QTest::keyClicks(w.edCaminho, folder + QLatin1Char('/'));
}

} // namespace

class TestErrorPane : public QObject {
    Q_OBJECT
private slots:
    void percentFromSetting_data();
    void percentFromSetting();
    void runWithErrorsShowsTheList_data();
    void runWithErrorsShowsTheList();
    void runEndingBadlyKeepsItsRowsOnScreen_data();
    void runEndingBadlyKeepsItsRowsOnScreen();
    void rowsAndLinesAsShown();
    void badEndListsNoFileAsMade_data();
    void badEndListsNoFileAsMade();
    void twoLineRowsWholeAtTheFirstSplit_data();
    void twoLineRowsWholeAtTheFirstSplit();
};

void TestErrorPane::percentFromSetting_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("percent");
    QTest::newRow("absent") << "" << 70;
    QTest::newRow("99") << "99" << 70;
    QTest::newRow("not a number") << "metade" << 70;
    QTest::newRow("closed with the pane shut") << "100" << 70;
    QTest::newRow("pane dragged almost shut") << "95" << 70;
    QTest::newRow("list above dragged away") << "0" << 70;
    QTest::newRow("kept position") << "64" << 64;
    QTest::newRow("lowest kept") << "10" << 10;
    QTest::newRow("highest kept") << "80" << 80;
}

void TestErrorPane::percentFromSetting()
{
    QFETCH(QString, saved);
    QFETCH(int, percent);
    QCOMPARE(TfrmGeraArquivoTXT::errorPanePercent(saved), percent);
}

void TestErrorPane::runWithErrorsShowsTheList_data()
{
    QTest::addColumn<QString>("saved");
    QTest::addColumn<QSize>("size");
    QTest::newRow("shut pane saved, 1600x1000") << "100" << QSize(1600, 1000);
    QTest::newRow("shut pane saved, 1024x768") << "100" << QSize(1024, 768);
    QTest::newRow("nothing saved, 1366x768") << "" << QSize(1366, 768);
}

void TestErrorPane::runWithErrorsShowsTheList()
{
    QFETCH(QString, saved);
    QFETCH(QSize, size);
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    QVERIFY(tceqjParamIni().WriteString(tceqj::Section, tceqj::PNLERRO, saved));

    TfrmGeraArquivoTXT w;
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCOMPARE(w.splitterPercent(), 100); // shut until a run finds errors
    w.cboMesSAGRES->setCurrentIndex(0);
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edEmpresaExit();
    w.edCaminho->setText(out.path() + QLatin1Char('/'));

    // Every file writes one line; the third also reports an error.
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files) {
        d.write = [](CourtFile &f) {
            f.rowFound();
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            if (f.number() == 3)
                f.erro(3, QStringLiteral("PROGRAMA"), QStringLiteral("1"), QStringLiteral("ERRO DE TESTE"),
                       QStringLiteral("CORRIJA NO CADASTRO"));
        };
    }
    w.run().setFiles(files);
    // January ends with the picture of the cash account: closed as the user would.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, &w, [&w] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(top);
                dialog && top != static_cast<QWidget *>(&w) && dialog->isVisible())
                dialog->reject();
    });
    closer.start(50);
    w.btnGeraArqClick();
    closer.stop();
    QVERIFY2(!dialogs.texts().isEmpty(), "no end message");
    QVERIFY(dialogs.texts().contains(
        QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir")));
    QVERIFY(!w.btnVisualizar->isHidden());
    QTest::qWait(20);

    QCOMPARE(w.splitterPercent(), TfrmGeraArquivoTXT::errorPanePercent(saved));
    // room for the title row and a few error rows
    const int rowHeight = w.DBGridLog->verticalHeader()->defaultSectionSize();
    QVERIFY2(w.DBGridLog->height() >= 4 * rowHeight, qPrintable(QString::number(w.DBGridLog->height())));
    QVERIFY(w.DBGridLog->isVisible());
    QVERIFY(w.DBGridLog->model()->rowCount() > 0);

    if (size == QSize(1366, 768))
        QVERIFY(
            w.grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/generator-january-errors.png")));
    w.close();
}

void TestErrorPane::runEndingBadlyKeepsItsRowsOnScreen_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("box"); // the box the bad end shows (its start)
    QTest::newRow("stopped at file 8: revenue without court code (fault patch)")
        << "stopped" << QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária");
    QTest::newRow("cancelled after file 5") << "cancelled" << QStringLiteral("Operação Cancelada!!");
    QTest::newRow("database error in file 6") << "failed" << QString();
}

void TestErrorPane::runEndingBadlyKeepsItsRowsOnScreen()
{
    QFETCH(QString, end);
    QFETCH(QString, box);
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;

    TfrmGeraArquivoTXT w;
    w.resize(1200, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    typeMarchEntityFolder(w, out.path());
    QCOMPARE(w.cboMesSAGRES->currentIndex(), 2);

    // Every file writes one line; a problem is found in file 3 by the first
    // run, in file 4 by the second.
    QString tipo = QStringLiteral("ANTERIOR");
    QString fails;
    auto filesOf = [&] {
        QList<CourtFileDef> files = courtFiles();
        for (CourtFileDef &d : files) {
            d.write = [&](CourtFile &f) {
                f.rowFound();
                const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
                f.write(line, {{QStringLiteral("N"), f.number()}});
                if (f.number() == (tipo == QLatin1String("NOVA") ? 4 : 3))
                    f.erro(f.number(), tipo, QStringLiteral("1"), QStringLiteral("ERRO DE TESTE"),
                           QStringLiteral("CORRIJA NO CADASTRO"));
                if (fails == QLatin1String("cancelled") && f.number() == 5)
                    onWindowThread([&w] { QTest::mouseClick(w.BitParar, Qt::LeftButton); });
                if (fails == QLatin1String("failed") && f.number() == 6)
                    f.connection().scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM DESDIS"));
            };
        }
        return files;
    };

    // The set in the folder and its list.
    w.run().setFiles(filesOf());
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir")});
    const QString listPath = ErrorList::defaultFileName();
    QFile list(listPath);
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray listBefore = list.readAll();
    list.close();
    QVERIFY(listBefore.contains("ANTERIOR"));
    const QStringList setBefore = QDir(out.path()).entryList(QDir::Files);
    QVERIFY(!setBefore.isEmpty());

    // The run that ends badly.
    tipo = QStringLiteral("NOVA");
    fails = end;
    if (end == QLatin1String("stopped"))
        fx.applyFault(dbgen::Fault::ExportWithoutCourtCode);
    w.run().setFiles(filesOf());
    dialogs.clear();
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);
    QCOMPARE(dialogs.messages.size(), 1);
    if (box.isEmpty())
        QVERIFY2(dialogs.texts().first().contains(QStringLiteral("NO_SUCH_COLUMN")),
                 qPrintable(dialogs.texts().first()));
    else
        QVERIFY2(dialogs.texts().first().startsWith(box), qPrintable(dialogs.texts().first()));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), setBefore);

    // its row on screen
    QCOMPARE(w.DBGridLog->model()->rowCount(), 1);
    QCOMPARE(w.DBGridLog->model()->index(0, ErrorListModel::ColTipo).data().toString().trimmed(),
             QStringLiteral("NOVA"));
    QVERIFY(w.DBGridLog->isVisible());
    // the lines on screen are the run's as it left them (none after a stop)
    const StatusList &lines = *w.run().statusList();
    QCOMPARE(w.statusModel()->count(), lines.count());
    QCOMPARE(lines.count() == 0, end == QLatin1String("stopped"));
    for (int i = 0; i < lines.count(); ++i) {
        QCOMPARE(w.statusModel()->line(i).arquivo, lines.line(i).arquivo);
        QCOMPARE(w.statusModel()->line(i).estado, lines.line(i).estado);
        QCOMPARE(w.statusModel()->line(i).linhas, lines.line(i).linhas);
    }
    // a stop or a cancel leaves "Imprimir Erros" hidden, as the run's start
    // left it; after a failure it prints the rows
    if (end != QLatin1String("failed")) {
        QVERIFY(w.btnVisualizar->isHidden());
    } else {
        QVERIFY(!w.btnVisualizar->isHidden() && w.btnVisualizar->isEnabled());
        QString previewed;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, &w, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *p = qobject_cast<report::ReportPreview *>(top); p && p->isVisible()) {
                    previewed = p->windowTitle();
                    p->reject();
                }
        });
        closer.start(20);
        QTest::mouseClick(w.btnVisualizar, Qt::LeftButton);
        closer.stop();
        QVERIFY(!previewed.isEmpty());
    }

    // the set's list as it was, also once the window is closed; the run's
    // rows beside it
    QVERIFY(w.close());
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), listBefore);
    MemTable saved;
    QVERIFY(DataPacket::load(ErrorList::interruptedFileName(listPath), saved));
    QCOMPARE(saved.rowCount(), 1);
    QCOMPARE(saved.text(0, QStringLiteral("TIPO")).trimmed(), QStringLiteral("NOVA"));
}

void TestErrorPane::rowsAndLinesAsShown()
{
    ErrorListModel grid;
    QSignalSpy added(&grid, &ErrorListModel::rowAdded);
    const QString longSolution = QStringLiteral("INFORME A AGENCIA ") + QString(1000, QLatin1Char('x'));
    grid.addRow({7, QStringLiteral("E"), QStringLiteral("CONTA BANCARIA"), QStringLiteral("001"),
                 QStringLiteral("AGENCIA INVALIDA"), QStringLiteral("INFORME")});
    grid.addRow({7, QStringLiteral("E"), QStringLiteral("CONTA BANCARIA"), QStringLiteral("002"),
                 QStringLiteral("BANCO INVALIDO"), longSolution});
    grid.addRow({2, QStringLiteral("E"), QStringLiteral("UNIDADE"), QString(), QStringLiteral("X"), QString()});
    QCOMPARE(added.count(), 3);
    QCOMPARE(grid.rowCount(), 3);
    const auto cell = [&](int row, int column, int role = Qt::DisplayRole) {
        return grid.data(grid.index(row, column), role);
    };
    QCOMPARE(cell(1, ErrorListModel::ColSeq).toInt(), 7);
    QCOMPARE(cell(1, ErrorListModel::ColId).toString(), QStringLiteral("002"));
    // the solution cut for the grid, whole in its tip
    QCOMPARE(cell(1, ErrorListModel::ColCorrigir).toString(), longSolution.left(250));
    QCOMPARE(cell(1, ErrorListModel::ColCorrigir, Qt::ToolTipRole).toString(), longSolution);
    // the first record is odd: light, dark, light; black text
    QCOMPARE(cell(0, ErrorListModel::ColId, Qt::BackgroundRole).value<QColor>(), QColor(0xE2, 0xF1, 0xF1));
    QCOMPARE(cell(1, ErrorListModel::ColErro, Qt::BackgroundRole).value<QColor>(), QColor(0xB8, 0xDC, 0xDC));
    QCOMPARE(cell(2, ErrorListModel::ColStatus, Qt::BackgroundRole).value<QColor>(), QColor(0xE2, 0xF1, 0xF1));
    QCOMPARE(cell(2, ErrorListModel::ColTipo, Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    QStringList titles;
    for (int c = 0; c < ErrorListModel::ColumnCount; ++c)
        titles << grid.headerData(c, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList{QStringLiteral("..."), QStringLiteral("SEQ"), QStringLiteral("TIPO"), QStringLiteral("CHAVE"),
                          QStringLiteral("ERRO"), QStringLiteral("SOLUÇÃO")}));
    grid.clear();
    QCOMPARE(grid.rowCount(), 0);

    StatusListModel list;
    QSignalSpy lineAdded(&list, &StatusListModel::lineAdded);
    StatusList::Line line;
    line.arquivo = QStringLiteral("001234032012Acao.txt");
    list.setLine(0, line); // being filled
    QCOMPARE(list.data(list.index(0, StatusListModel::ColArquivo), Qt::ToolTipRole).toString(),
             QStringLiteral("Sendo Preenchido"));
    QVERIFY(!list.data(list.index(0, StatusListModel::ColArquivo), Qt::DecorationRole).value<QIcon>().isNull());
    line.estado = StatusList::Sucesso;
    line.linhas = QStringLiteral("12");
    list.setLine(0, line); // finished: the same line
    QCOMPARE(list.rowCount(), 1);
    QCOMPARE(list.data(list.index(0, StatusListModel::ColLinhas)).toString(), QStringLiteral("12"));
    QCOMPARE(list.data(list.index(0, StatusListModel::ColArquivo), Qt::ToolTipRole).toString(),
             QStringLiteral("Gerado com Sucesso"));
    line.nota = QStringLiteral("Arquivo não disponível nesta versão");
    list.setLine(1, line);
    QCOMPARE(list.data(list.index(1, StatusListModel::ColArquivo), Qt::ToolTipRole).toString(), line.nota);
    QCOMPARE(lineAdded.count(), 2);
    QCOMPARE(list.headerData(StatusListModel::ColCaminho, Qt::Horizontal).toString(),
             QStringLiteral("Arquivo Gerado em..."));
    list.clear();
    QCOMPARE(list.rowCount(), 0);
}

// A run that does not put its set in place leaves no line saying that a
// file was made (the folder holds none of its files) nor one still being
// filled: the lines of the files written aside, and of the file under way,
// say they were not kept, show no count, size or path, and a double click
// on them opens nothing (not the earlier set's file of that name). A stop
// empties the list.
void TestErrorPane::badEndListsNoFileAsMade_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("during"); // the file under way when the run ends
    QTest::addColumn<bool>("earlier"); // the folder holds an earlier run's file 5 (else it is empty)
    QTest::newRow("cancelled during file 16, into an empty folder") << "cancel" << 16 << false;
    QTest::newRow("cancelled during file 39, over an earlier run's file") << "cancel" << 39 << true;
    QTest::newRow("stopped at file 8: revenue without court code (fault patch)") << "stop" << 8 << false;
    QTest::newRow("database error in file 16") << "database" << 16 << false;
    QTest::newRow("disk full in file 16") << "full" << 16 << false;
}

void TestErrorPane::badEndListsNoFileAsMade()
{
    QFETCH(QString, end);
    QFETCH(int, during);
    QFETCH(bool, earlier);
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;
    std::unique_ptr<test::FullDisk> full;
    if (end == QLatin1String("full")) {
        // room for the claim and the first files, not for file 16
        full = std::make_unique<test::FullDisk>(out.path(), 96 * 1024);
        if (!full->ready())
            QSKIP(qPrintable(full->reason()));
    }
    if (end == QLatin1String("stop"))
        fx.applyFault(dbgen::Fault::ExportWithoutCourtCode);
    QStringList opened;
    setEditorLauncher([&opened](const QString &commandLine) {
        opened << commandLine;
        return true;
    });
    const auto noEditor = qScopeGuard([] { setEditorLauncher({}); });
    fx.setIniValue(QStringLiteral("TCEQJ"), QStringLiteral("BLOCO_NOTAS"), QCoreApplication::applicationFilePath());

    TfrmGeraArquivoTXT w;
    w.resize(1366, 768);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    typeMarchEntityFolder(w, out.path());
    const QString prefix = GeraArquivoRun::filePrefix(w.edUnidade->text(), QDate(2012, 3, 31));
    const QString earlierFile = out.filePath(prefix + courtFile(5)->name);
    if (earlier) {
        QFile f(earlierFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("anterior\r\n");
    }

    // Every file writes one line; the file under way does what ends the run.
    std::atomic<bool> underWay = false;
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files)
        d.write = [&end, during, &underWay](CourtFile &f) {
            if (f.number() == during) {
                underWay = true;
                if (end == QLatin1String("cancel")) // a query of minutes, cancelled
                    f.connection().scalar(
                        QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
                if (end == QLatin1String("database"))
                    f.connection().scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM DESDIS"));
                if (end == QLatin1String("full")) {
                    const RecordLayout wide(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 100)});
                    for (int i = 0; i < 20000; ++i)
                        f.write(wide, {{QStringLiteral("N"), i}});
                }
            }
            f.rowsFound(1);
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            f.rowDone();
        };
    w.run().setFiles(files);
    // "Cancelar" clicked while the file is under way
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &w, [&] {
        if (end == QLatin1String("cancel") && underWay && w.BitParar->isEnabled() && !w.btnGeraArq->isEnabled()) {
            underWay = false;
            QTest::mouseClick(w.BitParar, Qt::LeftButton);
        }
    });
    user.start(20);
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);
    user.stop();

    // the run's box, and the folder as it was
    QCOMPARE(dialogs.messages.size(), 1);
    const QString box = dialogs.texts().first();
    const QString underWayName = prefix + courtFile(during)->name;
    if (end == QLatin1String("cancel"))
        QCOMPARE(box, QStringLiteral("Operação Cancelada!!\r\rOs arquivos que já estavam na pasta foram mantidos."));
    else if (end == QLatin1String("stop"))
        QVERIFY2(box.startsWith(QStringLiteral("Existem Registro Sem Relacionamento de Receita Orçamentária")),
                 qPrintable(box));
    else if (end == QLatin1String("database"))
        QVERIFY2(box.contains(QStringLiteral("NO_SUCH_COLUMN")) && box.contains(underWayName, Qt::CaseInsensitive),
                 qPrintable(box));
    else
        QCOMPARE(box, QStringLiteral("Erro ao gravar o arquivo %1: disco cheio").arg(underWayName));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files),
             earlier ? QStringList{QFileInfo(earlierFile).fileName()} : QStringList{});

    // the lines on screen
    const StatusListModel &lines = *w.statusModel();
    const auto shown = [&lines](int row, int column, int role = Qt::DisplayRole) {
        return lines.data(lines.index(row, column), role);
    };
    if (end == QLatin1String("stop")) {
        QCOMPARE(lines.rowCount(), 0);
        return;
    }
    const auto positionOf = [&files](int number) { // in the run
        int at = 0;
        while (files.at(at).number != number)
            ++at;
        return at;
    };
    const int position = positionOf(during);
    QCOMPARE(lines.rowCount(), position + 1);
    QCOMPARE(shown(position, StatusListModel::ColArquivo).toString(), underWayName);
    for (int row = 0; row < lines.rowCount(); ++row) {
        const QString name = shown(row, StatusListModel::ColArquivo).toString();
        QVERIFY2(shown(row, StatusListModel::ColArquivo, Qt::UserRole).toInt() == StatusList::NaoGravado,
                 qPrintable(name + QStringLiteral(": ") +
                            shown(row, StatusListModel::ColArquivo, Qt::ToolTipRole).toString()));
        for (int column : {StatusListModel::ColLinhas, StatusListModel::ColData, StatusListModel::ColTamanho,
                           StatusListModel::ColCaminho})
            QVERIFY2(shown(row, column).toString().isEmpty(), qPrintable(name));
        const QString said = shown(row, StatusListModel::ColArquivo, Qt::ToolTipRole).toString();
        QVERIFY2(said.contains(QStringLiteral("não foi gravado"), Qt::CaseInsensitive), qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("Interrompido")) == (row == position), qPrintable(said));
    }
    // the legend says what the lines' image means
    bool legend = false;
    for (const QLabel *label : w.findChildren<QLabel *>())
        legend = legend || (label->isVisible() && label->text() == StatusListModel::legenda(StatusList::NaoGravado));
    QVERIFY(legend);
    // a double click on a line not kept, and on the file under way, opens nothing
    for (int row : {positionOf(5), position}) {
        const QRect cell = w.lstStatus->visualRect(lines.index(row, StatusListModel::ColArquivo));
        QVERIFY(!cell.isEmpty());
        QTest::mouseDClick(w.lstStatus->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QCOMPARE(opened, QStringList{});
    QVERIFY(w.close());
}

// The error list's rows are as tall as their texts, wrapped at the columns'
// widths: at the height the error pane opens with on the first error, a
// two-line error or solution is whole, as are those of fewer lines.
void TestErrorPane::twoLineRowsWholeAtTheFirstSplit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("pointSize"); // the desktop's font; 0: the toolkit's
    QTest::newRow("1366x768, a desktop's 11 pt font") << QSize(1366, 768) << 11;
    QTest::newRow("1024x768, the toolkit's font") << QSize(1024, 768) << 0;
}

void TestErrorPane::twoLineRowsWholeAtTheFirstSplit()
{
    QFETCH(QSize, size);
    QFETCH(int, pointSize);
    const QFont font = QApplication::font();
    const auto restoreFont = qScopeGuard([font] { QApplication::setFont(font); });
    if (pointSize > 0)
        QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), pointSize));
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    QTemporaryDir out;

    TfrmGeraArquivoTXT w;
    w.resize(size);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    typeMarchEntityFolder(w, out.path());

    // the commitments' funding links not related (two lines each), and a
    // short one
    QList<CourtFileDef> files = courtFiles();
    for (CourtFileDef &d : files)
        d.write = [](CourtFile &f) {
            f.rowsFound(1);
            const RecordLayout line(QStringLiteral("linha"), {Field::value(QStringLiteral("N"), 2)});
            f.write(line, {{QStringLiteral("N"), f.number()}});
            f.rowDone();
            if (f.number() == 14 || f.number() == 17)
                f.erro(f.number(), QStringLiteral("EMPENHO"), QStringLiteral("EMPENHO: %1").arg(f.number()),
                       vinculoSemRelacionamentoErro(), vinculoSemRelacionamentoSolucao());
            if (f.number() == 3)
                f.erro(3, QStringLiteral("PROGRAMA"), QStringLiteral("1"), QStringLiteral("SEM DESCRIÇÃO"),
                       QStringLiteral("INFORME"));
        };
    w.run().setFiles(files);
    QTest::mouseClick(w.btnGeraArq, Qt::LeftButton);
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Arquivos Gerados Com Erro, Clique em Visualizar Erros para Conferir")});
    QCOMPARE(w.splitterPercent(), TfrmGeraArquivoTXT::errorPanePercent(QString()));

    QTableView *grid = w.DBGridLog;
    QCOMPARE(grid->model()->rowCount(), 3);
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QFontMetrics metrics(grid->font());
    // the height the text of a cell takes, wrapped at its width
    const auto textHeight = [&](int row, int column) {
        const QModelIndex index = grid->model()->index(row, column);
        const QRect cell = grid->visualRect(index);
        return metrics
            .boundingRect(QRect(0, 0, cell.width() - 2 * margin, 10000), Qt::TextWordWrap, index.data().toString())
            .height();
    };
    // (the error of the first row takes two lines: what was cut)
    QVERIFY2(textHeight(1, ErrorListModel::ColErro) > metrics.lineSpacing(),
             qPrintable(QString::number(textHeight(1, ErrorListModel::ColErro))));
    const auto whole = [&] {
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            for (int column :
                 {ErrorListModel::ColTipo, ErrorListModel::ColId, ErrorListModel::ColErro, ErrorListModel::ColCorrigir})
                if (textHeight(row, column) > grid->visualRect(grid->model()->index(row, column)).height())
                    return false;
        return true;
    };
    QTRY_VERIFY(whole());
    // the first two-line row is on screen, whole, at the pane's opening height
    QVERIFY(grid->isVisible());
    QVERIFY2(grid->rowViewportPosition(1) + grid->rowHeight(1) <= grid->viewport()->height(),
             qPrintable(QStringLiteral("%1 + %2 > %3")
                            .arg(grid->rowViewportPosition(1))
                            .arg(grid->rowHeight(1))
                            .arg(grid->viewport()->height())));
    QVERIFY(w.close());
}

QTEST_MAIN(TestErrorPane)
#include "tst_errorpane.moc"
