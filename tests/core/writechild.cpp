// Small files written the way the program writes them, in a process of their
// own, for the tests that limit the size of its files (a full disk) or let
// the limit's signal kill it in the middle of a write.
//
//   divuv_writechild ini FILE SECTION KEY VALUE   one key of a settings file
//   divuv_writechild inikeys FILE SECTION PREFIX N  N keys PREFIX1..PREFIXn, one write each
//   divuv_writechild packet FILE                  a data packet of a few rows
//   divuv_writechild marker FOLDER NAME...        a set of empty files moved into FOLDER
//   divuv_writechild pdf FILE PAGES               "Salvar PDF" of a report of PAGES pages as FILE
//   divuv_writechild preview FOLDER PAGES         the preview of a report of PAGES pages, its pages
//                                                 spooled in FOLDER (the temporary folder)
//
// Every message the user would read is one line on stdout, "message TEXT"
// (line ends as " "), then "ok" when the file was written or "failed"; the
// PDF is preceded by "writing" when the report is laid out and its file
// begins. A preview that opens prints "shown N" (its count of pages) and is
// closed; it counts as written.
// Exit status 0 when written, 1 when not, 2 on bad arguments.

#include "datapacket.h"
#include "dialogs.h"
#include "ini.h"
#include "memtable.h"
#include "pipeline.h"
#include "report.h"
#include "reportpreview.h"
#include "stagedfolder.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

using namespace divuv;

namespace {

void line(const QString &text)
{
    QString l = text;
    l.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fputs(l.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// From here on no file of the process grows past the size its parent gave.
void limitFileSize()
{
    bool given = false;
    const qint64 limit = qgetenv("DIVUV_WRITECHILD_FSIZE").toLongLong(&given);
    if (!given)
        return;
    const rlimit size{rlim_t(limit), rlim_t(limit)};
    ::setrlimit(RLIMIT_FSIZE, &size);
}

bool failed(const QString &message)
{
    line(QStringLiteral("message ") + message);
    return false;
}

bool writeIni(const QStringList &a)
{
    IniFile ini(a[0]);
    return ini.WriteString(a[1], a[2], a[3]) || failed(ini.errorString());
}

bool writeIniKeys(const QStringList &a)
{
    IniFile ini(a[0]);
    const int count = a[3].toInt();
    for (int i = 1; i <= count; ++i)
        if (!ini.WriteString(a[1], a[2] + QString::number(i), QString::number(i)))
            return failed(ini.errorString());
    return true;
}

bool writePacket(const QString &file)
{
    MemTable table({FieldDef::string(QStringLiteral("ARQUIVO"), 60), FieldDef::string(QStringLiteral("ERRO"), 250)});
    for (int i = 1; i <= 5; ++i)
        table.appendRow({QStringLiteral("%1 Empenhos.txt").arg(i), QStringLiteral("Empenho sem credor")});
    QString error;
    return DataPacket::save(file, table, &error) || failed(error);
}

bool writeSet(const QString &folder, const QStringList &names)
{
    StagedFolder staged(folder);
    QString error;
    if (!staged.begin(&error))
        return failed(error);
    limitFileSize(); // the folder's claim is taken: the set and its marker are limited
    for (const QString &name : names) {
        QFile f(staged.pathFor(name));
        if (!f.open(QIODevice::WriteOnly))
            return failed(f.errorString());
    }
    return staged.commit(&error) || failed(error);
}

bool writePdf(const QString &file, int pages)
{
    report::Document doc;
    doc.title = QStringLiteral("Relatorio");
    for (int p = 0; p < pages; ++p) {
        report::Page page;
        page.size = QSizeF(210, 297);
        for (int l = 0; l < 40; ++l) {
            report::DrawOp op;
            op.rect = QRectF(10, 10 + l * 6, 190, 6);
            op.text = QStringLiteral("Página %1, linha %2: EMPENHO %3 R$ %4")
                          .arg(p + 1)
                          .arg(l + 1)
                          .arg(p * 40 + l)
                          .arg(l * 1234.56);
            page.ops.append(op);
        }
        doc.pages.append(page);
    }
    RecordingDialogs dialogs;
    dialogs.fileAnswers = {file};
    line(QStringLiteral("writing"));
    const bool saved = !report::savePdf(doc).isEmpty();
    for (const QString &text : dialogs.texts())
        line(QStringLiteral("message ") + text);
    return saved;
}

bool showPreview(const QString &folder, int pages)
{
    qputenv("TMPDIR", QFile::encodeName(folder));
    report::Report r;
    r.title = QStringLiteral("Relatorio");
    auto rows = std::make_shared<report::ListPipeline>(QStringList{QStringLiteral("N"), QStringLiteral("TEXTO")});
    for (int i = 1; i <= pages * 40; ++i)
        rows->append({i, QStringLiteral("Pagamento do empenho %1 ao fornecedor de materiais de consumo").arg(i)});
    r.main().pipeline = rows;
    r.main().detail.height = 6;
    r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 6), QStringLiteral("N"));
    r.main().detail.addField(QStringLiteral("Texto"), QRectF(22, 0, 170, 6), QStringLiteral("TEXTO"));
    int shown = -1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<report::ReportPreview *>(top); w && w->isVisible()) {
                shown = w->pageCount();
                w->reject();
            }
    });
    closer.start(20);
    RecordingDialogs dialogs;
    report::preview(r);
    for (const QString &text : dialogs.texts())
        line(QStringLiteral("message ") + text);
    if (shown >= 0)
        line(QStringLiteral("shown %1").arg(shown));
    return shown >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // it shows nothing
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString what = args.value(0);
    const QStringList rest = args.mid(1);
    if (what != QLatin1String("marker"))
        limitFileSize();
    bool ok = false;
    if (what == QLatin1String("ini") && rest.size() == 4)
        ok = writeIni(rest);
    else if (what == QLatin1String("inikeys") && rest.size() == 4)
        ok = writeIniKeys(rest);
    else if (what == QLatin1String("packet") && rest.size() == 1)
        ok = writePacket(rest[0]);
    else if (what == QLatin1String("marker") && rest.size() >= 2)
        ok = writeSet(rest[0], rest.mid(1));
    else if (what == QLatin1String("pdf") && rest.size() == 2)
        ok = writePdf(rest[0], rest[1].toInt());
    else if (what == QLatin1String("preview") && rest.size() == 2)
        ok = showPreview(rest[0], rest[1].toInt());
    else {
        std::fputs(
            "usage: divuv_writechild ini FILE SECTION KEY VALUE | inikeys FILE SECTION PREFIX N | packet FILE | marker FOLDER NAME... | "
            "pdf FILE PAGES | preview FOLDER PAGES\n",
            stderr);
        return 2;
    }
    line(ok ? QStringLiteral("ok") : QStringLiteral("failed"));
    return ok ? 0 : 1;
}
