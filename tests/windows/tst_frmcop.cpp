// The COP window: its settings on show, the period read from the controls
// when the run starts, the entity pick list, a run from the button to the
// status list and the end message, and a run cancelled while the window goes
// on handling its events.

#include "copgroups.h"
#include "dialogs.h"
#include "dm.h"
#include "frmcop.h"
#include "ini.h"
#include "optionaldateedit.h"

#include "courtfilefixture.h"
#include "fulldisk.h"
#include "productfixture.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <atomic>
#include <memory>
#include <vector>

using namespace divuv;

namespace {

// A group whose statement runs for minutes unless it is cancelled.
void longStatement(CopContext &ctx)
{
    // The count crosses the system field table with itself four times, so the call runs for
    // minutes; a run can end sooner only by cancelling this statement, which the cancel tests time
    // and check.
    ctx.connection.scalar(
        QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS a, RDB$FIELDS b, RDB$FIELDS c, RDB$FIELDS d"));
}

// A group that notes where it ran: the data module's connection or the
// window's thread would be wrong.
const db::Connection *g_shared = nullptr;
// Atomic because the groups are called from the run's thread while the test reads the totals on
// the main thread; runOnItsOwnAttachment resets both counters before its run.
std::atomic<int> g_groups = 0;
// Counts the groups that ran on the connection stored in g_shared or on the application's main
// thread; runOnItsOwnAttachment expects none.
std::atomic<int> g_sharedOrWindowThread = 0;
void notingGroup(CopContext &ctx)
{
    ++g_groups;
    // The connection is compared by address with the one runOnItsOwnAttachment stores, and the
    // thread with the one that owns qApp.
    if (&ctx.connection == g_shared || QThread::currentThread() == qApp->thread())
        ++g_sharedOrWindowThread;
    // A one-row query, so that each group does use the connection it was handed.
    ctx.connection.scalar(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
}

void badStatement(CopContext &ctx)
{
    // The column does not exist, so the database rejects the statement and the run ends with an
    // error whose box must name the column.
    ctx.connection.scalar(QStringLiteral("SELECT NO_SUCH_COLUMN FROM RDB$DATABASE"));
}

// Records the boxes and, as each comes, the status lines on screen.
struct BoxesOverTheList : RecordingDialogs {
    // Set by the test once the window exists; while it is null each box is recorded with no lines.
    const QTreeWidget *list = nullptr;
    // Clones, owned here, so that later changes to the list cannot alter the snapshot; cleared on
    // each box, so only the last box's lines remain.
    std::vector<std::unique_ptr<QTreeWidgetItem>> linesAtBox; // at the last box
    // Takes the snapshot before delegating, so it holds the lines exactly as they stood when the
    // box appeared, not as the run leaves them afterwards.
    int message(const MessageRequest &request) override
    {
        linesAtBox.clear();
        for (int i = 0; list && i < list->topLevelItemCount(); ++i)
            linesAtBox.emplace_back(list->topLevelItem(i)->clone());
        return RecordingDialogs::message(request);
    }
};

} // namespace

class TstFrmCop : public QObject {
    Q_OBJECT

private slots:
    // Builds the fixture once for all tests of the class; init then resets it before each one.
    void initTestCase();
    // Removing the settings and output files makes every test start as if nothing had run; the two
    // rows give entity 1 and an exercise year of 2012 for the client.
    void init();
    void showReadsSettings();
    void unreadableSettingsSayWhy();
    void clearedDatesNeedAMonth();
    void badInputRefused_data();
    void badInputRefused();
    void entityPickList();
    void runFromTheButton();
    void cancelDuringALongStatement();
    void badEndListsNoGroupAsWritten_data();
    void badEndListsNoGroupAsWritten();
    void runOnItsOwnAttachment();

private:
    // The caller owns the returned window, which is already shown and reads and writes its
    // settings in the temporary folder.
    std::unique_ptr<TfrmCOP> window();
    // Both paths lie in the folder shared by all tests, which is why init removes the files.
    QString ini() const { return m_dir.filePath(QStringLiteral("COP4320.ini")); }
    QString out() const { return m_dir.filePath(QStringLiteral("Lei4320.txt")); }

    // Created in initTestCase rather than with the test object, and kept across tests.
    std::unique_ptr<test::CourtFileFixture> m_fx;
    QTemporaryDir m_dir;
};

void TstFrmCop::initTestCase()
{
    m_fx = std::make_unique<test::CourtFileFixture>();
}

void TstFrmCop::init()
{
    m_fx->reset();
    QFile::remove(ini());
    QFile::remove(out());
    // Entity 1 named PREFEITURA is what runFromTheButton finds at the start of the file, after the
    // year and first day of January.
    m_fx->exec(QStringLiteral("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1)"));
    // MEXER 2012 is the exercise year that mexer() returns and that badInputRefused replaces row
    // by row.
    m_fx->exec(QStringLiteral("INSERT INTO CADCLI (CGC, EMPRESA, MEXER) VALUES ('1', 1, 2012)"));
}

std::unique_ptr<TfrmCOP> TstFrmCop::window()
{
    // The window gets its database through this callback, here always the fixture's connection.
    auto w = std::make_unique<TfrmCOP>(nullptr, [this]() -> db::Connection & { return m_fx->db(); });
    // Set before show, because the controls are filled from the settings when the window is shown.
    w->setSettingsFile(ini());
    w->show();
    return w;
}

void TstFrmCop::showReadsSettings()
{
    IniFile f(ini());
    f.WriteString(QStringLiteral("COP"), QStringLiteral("EMPRESA"), QStringLiteral("7"));
    f.WriteString(QStringLiteral("COP"), QStringLiteral("NOME"), QStringLiteral("CAMARA MUNICIPAL"));
    f.WriteString(QStringLiteral("COP"), QStringLiteral("REFERENCIA"), QStringLiteral("05 - Maio"));
    f.WriteString(QStringLiteral("COP"), QStringLiteral("CAMINHO"), out());
    auto w = window();
    QCOMPARE(w->edEmpresa->text(), QStringLiteral("7"));
    QCOMPARE(w->lblNome->text(), QStringLiteral("CAMARA MUNICIPAL"));
    QCOMPARE(w->edCaminho->text(), out());
    // REFERENCIA is written above, yet the combo stays without a choice.
    QCOMPARE(w->cbMesRef->currentIndex(), -1); // the month is never read back
    QCOMPARE(w->cbMesRef->count(), 12);
    QCOMPARE(w->cbMesRef->itemText(2), QStringLiteral("03 - Março"));
    QVERIFY(w->jwDataIni->isEmpty());
    // Read from the CADCLI row that init inserts, not from the settings file.
    QCOMPARE(w->mexer(), QStringLiteral("2012"));
}

// Settings that cannot be read leave the controls empty and say why.
void TstFrmCop::unreadableSettingsSayWhy()
{
    RecordingDialogs dialogs;
    // A folder in place of the settings file makes reading fail; the box must name its path.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("pasta")));
    TfrmCOP w(nullptr, [this]() -> db::Connection & { return m_fx->db(); });
    w.setSettingsFile(m_dir.filePath(QStringLiteral("pasta")));
    w.show();
    QCOMPARE(dialogs.texts(),
             QStringList{QStringLiteral("Não foi possível ler o arquivo %1: existe uma pasta com esse nome.")
                             .arg(m_dir.filePath(QStringLiteral("pasta")))});
    QVERIFY(w.edEmpresa->text().isEmpty());
    // Removed so the shared temporary folder keeps only the files that init clears.
    QDir(m_dir.filePath(QStringLiteral("pasta"))).removeRecursively();
}

void TstFrmCop::clearedDatesNeedAMonth()
{
    RecordingDialogs dialogs;
    auto w = window();
    w->edEmpresa->setText(QStringLiteral("1"));
    w->edCaminho->setText(out());
    w->jwDataIni->setValue(QDate(2012, 2, 15));
    w->jwDataFim->setValue(QDate(2012, 3, 10));
    // params() reads the dates from the controls at the moment it is called, so clearing them must
    // leave no period behind.
    QCOMPARE(w->params().dataFim, QDate(2012, 3, 10));
    // The dates cleared again: no period is left over from them.
    w->jwDataIni->clear();
    // With no dates and no month, the button must refuse, focus the month combo and write neither
    // the output nor the settings.
    w->jwDataFim->clear();
    w->btnGeraArq->click();
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Escolha o Mês de Referência ou Informe um Período !")});
    QCOMPARE(w->focusWidget(), w->cbMesRef);
    QVERIFY(!QFile::exists(out()));
    QVERIFY(!QFile::exists(ini()));
}

// What cannot give a right file is refused with its message, typed as a user
// types it: nothing is written, the settings stay as they were.
void TstFrmCop::badInputRefused_data()
{
    // Put into an UPDATE as raw text, so the row "NULL" clears the year rather than storing a
    // string.
    QTest::addColumn<QString>("mexer"); // CADCLI.MEXER as SQL
    QTest::addColumn<QString>("empresa");
    // The number of Down presses given to the month combo; 0 leaves its choice untouched.
    QTest::addColumn<int>("mes"); // 0: none chosen
    QTest::addColumn<QString>("dataIni");
    QTest::addColumn<QString>("dataFim");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the control named, if any
    QTest::newRow("exercise year of two digits") << "12"
                                                 << "1" << 3 << ""
                                                 << ""
                                                 << "O Exercício (12) não é Válido!"
                                                 << "";
    QTest::newRow("no exercise year, a month chosen")
        << "NULL"
        << "1" << 3 << ""
        << ""
        << "O Exercício não está informado no cadastro do cliente (CADCLI): informe-o antes de gerar o arquivo."
        << "";
    QTest::newRow("period that ends before it starts")
        << "2012"
        << "1" << 0 << "15/03/2012"
        << "10/02/2012"
        << "A Data Final do Período (10/02/2012) é Anterior à Data Inicial (15/03/2012)!"
        << "jwDataFim";
    // A period typed that is not one is refused, never replaced by the month.
    const QString digite = "\rDigite dia, mês e ano com quatro dígitos, como 15/03/2012.";
    // A month is chosen here too, yet the bad period must be refused rather than replaced by the
    // month.
    QTest::newRow("two-digit years, a month chosen")
        << "2012"
        << "1" << 6 << "01/01/12"
        << "31/03/12"
        << "A Data Inicial (01/01/12) e a Data Final (31/03/12) do Período não são Datas Válidas!" + digite
        << "jwDataIni";
    QTest::newRow("two-digit end year, no month")
        << "2012"
        << "1" << 0 << "01/01/2012"
        << "31/03/12"
        << "A Data Final do Período (31/03/12) não é uma Data Válida!" + digite << "jwDataFim";
    QTest::newRow("a day the month has not, a month chosen")
        << "2012"
        << "1" << 3 << "31/02/2012"
        << ""
        << "A Data Inicial do Período (31/02/2012) não é uma Data Válida!" + digite << "jwDataIni";
    QTest::newRow("period of the next exercise")
        << "2012"
        << "1" << 0 << "01/01/2013"
        << "31/01/2013"
        << "O Período de 01/01/2013 a 31/01/2013 está fora do Exercício de 2012!\rInforme datas entre 01/01/2012 e "
           "31/12/2012."
        << "jwDataIni";
    QTest::newRow("period beginning in the previous exercise")
        << "2012"
        << "1" << 6 << "15/12/2011"
        << "10/01/2012"
        << "O Período de 15/12/2011 a 10/01/2012 está fora do Exercício de 2012!\rInforme datas entre 01/01/2012 e "
           "31/12/2012."
        << "jwDataIni";
    QTest::newRow("entity not registered")
        << "2012"
        << "99" << 3 << ""
        << ""
        << "A Entidade 99 não está cadastrada: informe o número de uma Entidade cadastrada ou escolha-a na lista."
        << "edEmpresa";
    // The number is larger than a 32-bit int can hold (2147483647), and must still be reported as
    // an entity not registered, with the text as typed.
    QTest::newRow("entity beyond the largest number")
        << "2012"
        << "99999999999" << 3 << ""
        << ""
        << "A Entidade 99999999999 não está cadastrada: informe o número de uma Entidade cadastrada ou escolha-a na "
           "lista."
        << "edEmpresa";
}

void TstFrmCop::badInputRefused()
{
    QFETCH(QString, mexer);
    QFETCH(QString, empresa);
    QFETCH(int, mes);
    QFETCH(QString, dataIni);
    QFETCH(QString, dataFim);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Sets the exercise year that this row tests before the window is shown.
    m_fx->exec(QStringLiteral("UPDATE CADCLI SET MEXER = %1").arg(mexer)); // the fixture's own text
    // Written byte for byte, with CRLF, so that after the refusal the file can be compared
    // exactly.
    const QByteArray settings = "[COP]\r\nEMPRESA=1\r\n";
    {
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
    }
    RecordingDialogs dialogs;
    auto w = window();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // The entity read from the settings is cleared so the keys typed give the row's text alone.
    w->edEmpresa->clear();
    QTest::keyClicks(w->edEmpresa, empresa);
    QTest::keyClicks(w->edCaminho, out());
    // Each Down press moves the month combo one step.
    for (int i = 0; i < mes; ++i)
        QTest::keyClick(w->cbMesRef, Qt::Key_Down);
    QTest::keyClicks(w->jwDataIni, dataIni);
    QTest::keyClicks(w->jwDataFim, dataFim);
    QTest::mouseClick(w->btnGeraArq, Qt::LeftButton);

    // Exactly one box, with no success message; then the named control has focus, no file,
    // settings unchanged, no status lines and the button enabled again.
    QCOMPARE(dialogs.texts(), QStringList{message});
    if (!focus.isEmpty())
        QCOMPARE(w->focusWidget()->objectName(), focus);
    QVERIFY(!QFile::exists(out()));
    QFile f(ini());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), settings);
    QCOMPARE(w->lstStatus->topLevelItemCount(), 0);
    QVERIFY(w->btnGeraArq->isEnabled());
}

void TstFrmCop::entityPickList()
{
    auto w = window();
    // Stands in for the pick list; the trailing space in "3 " is expected to be gone from the
    // field.
    w->setEntityLookup([](QWidget *, EntityChoice *c) {
        c->empresa = QStringLiteral("3 ");
        c->nome = QStringLiteral("FUNDO MUNICIPAL");
        return true;
    });
    w->btnEntidade->click();
    QCOMPARE(w->edEmpresa->text(), QStringLiteral("3"));
    QCOMPARE(w->lblNome->text(), QStringLiteral("FUNDO MUNICIPAL"));
}

void TstFrmCop::runFromTheButton()
{
    RecordingDialogs dialogs;
    auto w = window();
    w->edEmpresa->setText(QStringLiteral("1"));
    w->edCaminho->setText(out());
    // January; the run then saves "01 - Janeiro" as REFERENCIA, checked at the end.
    w->cbMesRef->setCurrentIndex(0);
    w->btnGeraArq->click();
    // One box: the success text, a carriage return and the output path, captioned "Atenção".
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Arquivo Gerado Com Sucesso!\r") + out()});
    QCOMPARE(dialogs.messages.first().caption, QStringLiteral("Atenção"));

    QFile f(out());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith(" 20120101PREFEITURA"));

    // One line per group of the run: the first counts 1 in column 1 and 0 in column 3, the second
    // found nothing and leaves those columns blank.
    QCOMPARE(w->lstStatus->topLevelItemCount(), 14);
    const QTreeWidgetItem *first = w->lstStatus->topLevelItem(0);
    QCOMPARE(first->text(0), QStringLiteral("Identificação da Entidade"));
    QCOMPARE(first->text(1), QStringLiteral("1"));
    QCOMPARE(first->text(3), QStringLiteral("0"));
    QCOMPARE(first->data(0, Qt::UserRole).toInt(), int(CopStatusLine::Sucesso));
    const QTreeWidgetItem *empty = w->lstStatus->topLevelItem(1);
    QCOMPARE(empty->data(0, Qt::UserRole).toInt(), int(CopStatusLine::NenhumaInformacao));
    QVERIFY(empty->text(1).isEmpty() && empty->text(2).isEmpty() && empty->text(3).isEmpty());
    // After a good end the status label is cleared, generating is enabled again and cancelling is
    // off.
    QVERIFY(w->lblStatus->text().isEmpty());
    QVERIFY(w->btnGeraArq->isEnabled());
    QVERIFY(!w->btnCancelar->isEnabled());

    IniFile settings(ini());
    QCOMPARE(settings.ReadString(QStringLiteral("COP"), QStringLiteral("REFERENCIA")), QStringLiteral("01 - Janeiro"));
    QCOMPARE(settings.ReadString(QStringLiteral("COP"), QStringLiteral("EMPRESA")), QStringLiteral("1"));
}

// While a statement runs the window paints and handles its events, its
// inputs are off, closing is refused and the bar is busy; "Cancelar" ends
// the run within a second and the previous file stays.
void TstFrmCop::cancelDuringALongStatement()
{
    RecordingDialogs dialogs;
    {
        // Earlier content that a cancelled run must leave as it is.
        QFile old(out());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("PREVIOUS FILE\r\n");
    }
    auto w = window();
    // The run gets two groups: the first as it is, the second replaced by the long statement.
    CopGroupDef slow = copGroups().at(1);
    slow.write = longStatement;
    w->run().setGroups({copGroups().at(0), slow});
    w->edEmpresa->setText(QStringLiteral("1"));
    w->edCaminho->setText(out());
    w->cbMesRef->setCurrentIndex(0);

    // Ticks every 50 ms; the click below returns only when the run ends, so at least 8 ticks prove
    // the event loop ran during it (700 ms before cancelling gives about 14).
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    bool inputsOff = false;
    bool cancelOn = false;
    bool closed = true;
    bool busyBar = false;
    QElapsedTimer sinceCancel;
    // Fires inside the run: records the controls' state, tries to close (refused with the
    // "Aguarde" box), then starts the clock and clicks "Cancelar".
    QTimer::singleShot(700, this, [&] {
        inputsOff = !w->btnGeraArq->isEnabled() && !w->edCaminho->isEnabled() && !w->cbMesRef->isEnabled();
        cancelOn = w->btnCancelar->isEnabled();
        // A progress bar with maximum 0 shows as busy; after the run it goes back to 100.
        busyBar = w->GParte->maximum() == 0;
        closed = w->close();
        sinceCancel.start();
        w->btnCancelar->click();
    });
    // Blocks until the run ends, so the single shot above fires while the statement runs.
    w->btnGeraArq->click();
    // Time from the click on "Cancelar" to the end of the run; it must be under a second.
    const qint64 took = sinceCancel.elapsed();

    QVERIFY(sinceCancel.isValid());
    QVERIFY2(took < 1000, qPrintable(QString::number(took)));
    QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    QVERIFY(inputsOff);
    QVERIFY(cancelOn);
    QVERIFY(busyBar);
    QVERIFY(!closed);
    QVERIFY(w->isVisible());
    // The refused close's box comes first, then the cancel box naming the untouched file.
    QCOMPARE(dialogs.texts(),
             QStringList({QStringLiteral("Aguarde o Término da Geração do Arquivo!"),
                          QStringLiteral("Operação Cancelada!!\r\rO arquivo %1 não foi alterado.").arg(out())}));
    QFile f(out());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PREVIOUS FILE\r\n"));
    QVERIFY(w->btnGeraArq->isEnabled() && w->edCaminho->isEnabled());
    QVERIFY(!w->btnCancelar->isEnabled());
    // One line for each of the two groups the run was given.
    QCOMPARE(w->lstStatus->topLevelItemCount(), 2);
    QCOMPARE(w->GParte->maximum(), 100);
}

// A run that does not put its file in place leaves, as its box comes, no
// line saying that a group was written into the file nor one still being
// filled: the group written aside and the group under way say, in their
// tips, that they were not written and that the file was not changed, as
// the legend's "Não Gravado" shows. The file stays as it was.
void TstFrmCop::badEndListsNoGroupAsWritten_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("cancelled during a statement") << "cancel";
    QTest::newRow("database error in a group") << "database";
    QTest::newRow("disk full in a group") << "full";
}

void TstFrmCop::badEndListsNoGroupAsWritten()
{
    QFETCH(QString, end);
    const QString folder = m_dir.filePath(QStringLiteral("saida"));
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<test::FullDisk> full;
    // The fourth default group is the one replaced with the way this row makes the run end.
    CopGroupDef failing = copGroups().at(3);
    if (end == QLatin1String("cancel")) {
        failing.write = longStatement;
    } else if (end == QLatin1String("database")) {
        failing.write = badStatement;
    } else {
        // Leaves 16 KiB free in the folder: room for the 15-byte previous file but not for many
        // records; skipped where no such disk can be made.
        full = std::make_unique<test::FullDisk>(folder, 16 * 1024); // room for the previous file
        if (!full->ready())
            QSKIP(qPrintable(full->reason()));
        failing.write = test::writeManyCopRecords;
    }
    const QString target = QDir(folder).filePath(QStringLiteral("Lei4320.txt"));
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // 15 bytes: the 13 characters of "PREVIOUS FILE" and the CR LF.
        QCOMPARE(old.write("PREVIOUS FILE\r\n"), 15);
    }

    BoxesOverTheList dialogs;
    auto w = window();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Set once the window exists, so each box snapshots its status lines.
    dialogs.list = w->lstStatus;
    w->run().setGroups({copGroups().at(0), failing});
    QTest::keyClicks(w->edEmpresa, QStringLiteral("1"));
    // One Down press chooses a month, so the input is accepted and the run starts.
    QTest::keyClick(w->cbMesRef, Qt::Key_Down);
    QTest::keyClicks(w->edCaminho, target);
    // "Cancelar" clicked once the second group is under way
    QTimer user;
    // Cancels only once the second line has appeared, i.e. the slow group is under way, and while
    // "Cancelar" is enabled; checked every 100 ms.
    connect(&user, &QTimer::timeout, this, [&] {
        if (end == QLatin1String("cancel") && w->lstStatus->topLevelItemCount() == 2 && w->btnCancelar->isEnabled())
            QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
    });
    user.start(100);
    QTest::mouseClick(w->btnGeraArq, Qt::LeftButton);
    user.stop();

    // A single box, whatever the end: no success box before or after it.
    QCOMPARE(dialogs.messages.size(), 1);
    const QString box = dialogs.texts().first();
    if (end == QLatin1String("cancel"))
        QCOMPARE(box, QStringLiteral("Operação Cancelada!!\r\rO arquivo %1 não foi alterado.").arg(target));
    else if (end == QLatin1String("database"))
        QVERIFY2(box.count(failing.statusName, Qt::CaseInsensitive) == 1 &&
                     box.contains(QStringLiteral("NO_SUCH_COLUMN")),
                 qPrintable(box));
    else
        QCOMPARE(
            box,
            QStringLiteral("Erro no grupo \"%2\": Erro ao gravar o arquivo %1: disco cheio\r\nO arquivo %1 não foi "
                           "alterado.")
                .arg(target, failing.statusName));
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("PREVIOUS FILE\r\n"));
    // Hidden files are listed too, so nothing written aside may remain; only the filler of the
    // full disk sits beside the target.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             full ? QStringList({test::FullDisk::fillerName(), QStringLiteral("Lei4320.txt")})
                  : QStringList{QStringLiteral("Lei4320.txt")});

    // the lines as the box came, and as they stay
    QCOMPARE(int(dialogs.linesAtBox.size()), 2);
    QCOMPARE(w->lstStatus->topLevelItemCount(), 2);
    for (int row = 0; row < 2; ++row) {
        // Each row is checked twice: as it stood at the box and as it stays afterwards.
        for (const QTreeWidgetItem *line : {dialogs.linesAtBox.at(row).get(), w->lstStatus->topLevelItem(row)}) {
            const QString tip = line->toolTip(0);
            QVERIFY2(line->data(0, Qt::UserRole).toInt() == CopStatusLine::NaoGravado,
                     qPrintable(line->text(0) + QStringLiteral(": ") + tip));
            QVERIFY2(line->text(1).isEmpty() && line->text(2).isEmpty() && line->text(3).isEmpty(),
                     qPrintable(line->text(0)));
            // Row 1 is the group under way, row 0 the group written aside; both tips end by naming
            // the untouched target.
            QCOMPARE(tip,
                     (row == 1 ? QStringLiteral("Interrompido enquanto era preenchido: não foi gravado.")
                               : QStringLiteral("Não foi gravado: a geração foi interrompida.")) +
                         QStringLiteral(" O arquivo %1 não foi alterado.").arg(target));
        }
    }
    // Some visible label must read "Não Gravado", the legend of the lines' image.
    bool legend = false;
    for (const QLabel *label : w->findChildren<QLabel *>())
        legend = legend || (label->isVisible() && label->text() == QStringLiteral("Não Gravado"));
    QVERIFY(legend);
    QVERIFY(w->btnGeraArq->isEnabled());
    f.close();
    // Releases the full disk before the folder is removed.
    full.reset();
    QDir(folder).removeRecursively();
}

// On the data module, the run works on an attachment of its own, opened and
// closed on its thread: the other windows go on using the data module's.
void TstFrmCop::runOnItsOwnAttachment()
{
    test::ProductFixture fx;
    RecordingDialogs dialogs;
    Tdm module;
    // The address of the data module's year connection, which no group may be handed.
    g_shared = &conexaoDoAno();
    g_groups = 0;
    g_sharedOrWindowThread = 0;
    // Built without a connection callback, unlike window(), so the run works on the data module.
    TfrmCOP w;
    w.setSettingsFile(ini());
    w.show();
    QList<CopGroupDef> defs = copGroups();
    for (CopGroupDef &g : defs)
        g.write = notingGroup;
    w.run().setGroups(defs);
    w.edEmpresa->setText(QStringLiteral("1"));
    w.edCaminho->setText(out());
    w.cbMesRef->setCurrentIndex(0);
    w.btnGeraArq->click();
    // Every group ran exactly once.
    QCOMPARE(g_groups.load(), int(defs.size()));
    // No group got the data module's connection or ran on the window's thread.
    QCOMPARE(g_sharedOrWindowThread.load(), 0);
    QVERIFY2(dialogs.texts().value(0).startsWith(QStringLiteral("Arquivo Gerado Com Sucesso!")),
             qPrintable(dialogs.texts().join(QLatin1Char('|'))));
    // The data module's connection still answers once the run has closed its own.
    QCOMPARE(conexaoDoAno().scalar(QStringLiteral("SELECT 2 FROM RDB$DATABASE")).toInt(), 2);
}

QTEST_MAIN(TstFrmCop)
#include "tst_frmcop.moc"
