// The preview window as the user works it with the keyboard: page keys, a
// page number typed in the page box, the buttons' accelerators, the zoom,
// printing every page or a range, and a report without pages.

#include "dialogs.h"
#include "pagespool.h"
#include "reportpreview.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

namespace {

// A spool of count pages, each with its number in a text.
void fill(PageSpool &spool, int count)
{
    spool.begin(count);
    for (int p = 1; p <= count; ++p) {
        DrawOp op;
        op.kind = DrawOp::Text;
        op.rect = QRectF(10, 10, 80, 5);
        op.text = QStringLiteral("PÁGINA %1").arg(p);
        spool.addPage(Page{QSizeF(210, 297), {op}});
    }
}

bool showActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

// The PDF's pages, by their page objects.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(f.readAll().count("/Type /Page\n"));
}

} // namespace

class TestReportPreview : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void zoom_data();
    void zoom();
    void print_data();
    void print();
    void savedTwice();
    void documentPreviewed();
    void reportWithoutPages();
};

void TestReportPreview::keys_data()
{
    QTest::addColumn<bool>("inBox"); // typed with the focus in the page box, else on the page
    QTest::addColumn<QTestEventList>("typed");
    QTest::addColumn<int>("page"); // shown after, from 1

    QTestEventList events;
    events.addKeyClick(Qt::Key_PageDown);
    events.addKeyClick(Qt::Key_PageDown);
    QTest::newRow("PgDown twice: the third page") << false << events << 3;
    events.clear();
    events.addKeyClick(Qt::Key_PageUp);
    QTest::newRow("PgUp on the first page stays there") << false << events << 1;
    events.clear();
    events.addKeyClick(Qt::Key_End);
    events.addKeyClick(Qt::Key_PageDown);
    events.addKeyClick(Qt::Key_PageUp);
    QTest::newRow("End, PgDown past the last, PgUp") << false << events << 9;
    events.clear();
    events.addKeyClick(Qt::Key_End);
    events.addKeyClick(Qt::Key_Home);
    QTest::newRow("End then Home: the first page") << false << events << 1;
    events.clear();
    events.addKeyClicks(QStringLiteral("7"));
    events.addKeyClick(Qt::Key_Return);
    QTest::newRow("a page number typed and Enter") << true << events << 7;
    events.clear();
    events.addKeyClicks(QStringLiteral("11"));
    events.addKeyClick(Qt::Key_Return);
    QTest::newRow("a number past the last page goes nowhere") << true << events << 1;
    events.clear();
    events.addKeyClicks(QStringLiteral("0"));
    events.addKeyClick(Qt::Key_Enter);
    QTest::newRow("page 0 goes nowhere") << true << events << 1;
    events.clear();
    events.addKeyClick(Qt::Key_End); // in the box: its text's end
    events.addKeyClick(Qt::Key_PageDown);
    QTest::newRow("End moves in the box, PgDown still pages") << true << events << 2;
    events.clear();
    events.addKeyClick(Qt::Key_End, Qt::ControlModifier);
    events.addKeyClick(Qt::Key_PageUp);
    events.addKeyClick(Qt::Key_Home, Qt::ControlModifier);
    events.addKeyClick(Qt::Key_PageDown);
    QTest::newRow("Ctrl+End and Ctrl+Home from the box") << true << events << 2;
    events.clear();
    events.addKeyClick(Qt::Key_L, Qt::AltModifier);
    QTest::newRow("Alt+L: \"Última\"") << false << events << 10;
    events.clear();
    events.addKeyClick(Qt::Key_X, Qt::AltModifier);
    events.addKeyClick(Qt::Key_X, Qt::AltModifier);
    events.addKeyClick(Qt::Key_A, Qt::AltModifier);
    QTest::newRow("Alt+X twice, Alt+A: \"Próxima\" and \"Anterior\"") << false << events << 2;
}

void TestReportPreview::keys()
{
    QFETCH(bool, inBox);
    QFETCH(QTestEventList, typed);
    QFETCH(int, page);
    PageSpool spool(QStringLiteral("ANEXO TC-12"), Paper{});
    fill(spool, 10);
    ReportPreview w(spool);
    QVERIFY(showActive(w));
    QCOMPARE(w.windowTitle(), QStringLiteral("ANEXO TC-12"));
    QCOMPARE(w.pageBox->text(), QStringLiteral("1 de 10"));
    QWidget *target = w.scroller;
    if (inBox) {
        QTest::keyClick(&w, Qt::Key_G, Qt::AltModifier); // "Pá&gina:" takes the focus to the box, all selected
        QTRY_VERIFY(w.pageBox->hasFocus());
        QCOMPARE(w.pageBox->selectedText(), QStringLiteral("1 de 10"));
        target = w.pageBox;
    } else {
        QVERIFY(w.scroller->hasFocus());
    }
    typed.simulate(target);
    // the buttons' accelerators click them as they show it
    QTRY_COMPARE(w.currentPage(), page - 1);
    QCOMPARE(w.pageBox->text(), QStringLiteral("%1 de 10").arg(page));
    QCOMPARE(w.firstButton->isEnabled(), page > 1);
    QCOMPARE(w.previousButton->isEnabled(), page > 1);
    QCOMPARE(w.nextButton->isEnabled(), page < 10);
    QCOMPARE(w.lastButton->isEnabled(), page < 10);
}

void TestReportPreview::zoom_data()
{
    QTest::addColumn<int>("downs"); // Down keys in the zoom box, from "100 %"
    QTest::addColumn<QString>("shown");
    QTest::newRow("100 %: the page at its size") << 0 << QStringLiteral("100 %");
    QTest::newRow("200 %") << 2 << QStringLiteral("200 %");
    QTest::newRow("the page's width fills the view") << 3 << QStringLiteral("Largura da página");
    QTest::newRow("the whole page in view") << 4 << QStringLiteral("Página inteira");
}

void TestReportPreview::zoom()
{
    QFETCH(int, downs);
    QFETCH(QString, shown);
    PageSpool spool(QString(), Paper{});
    fill(spool, 2);
    ReportPreview w(spool);
    w.resize(900, 700);
    QVERIFY(showActive(w));
    QCOMPARE(w.zoom(), 1.0);
    QWidget *page = w.scroller->widget();
    const QSize full = page->size();
    QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier);
    QTRY_VERIFY(w.zoomBox->hasFocus());
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(w.zoomBox, Qt::Key_Down);
    QCOMPARE(w.zoomBox->currentText(), shown);
    const QSize room = w.scroller->viewport()->size();
    if (shown.endsWith(u'%')) {
        const double factor = shown.section(u' ', 0, 0).toDouble() / 100;
        QCOMPARE(w.zoom(), factor);
        QVERIFY(qAbs(page->width() - full.width() * factor) <= 1);
    } else if (shown == QStringLiteral("Largura da página")) {
        QVERIFY2(page->width() <= room.width() && page->width() >= room.width() - 20,
                 qPrintable(QStringLiteral("%1 in %2").arg(page->width()).arg(room.width())));
    } else {
        QVERIFY(page->width() <= room.width() && page->height() <= room.height());
        QVERIFY(page->height() >= room.height() - 20 || page->width() >= room.width() - 20);
    }
    // the next page keeps the zoom
    QTest::keyClick(w.scroller, Qt::Key_PageDown);
    QCOMPARE(w.currentPage(), 1);
    QCOMPARE(w.zoomBox->currentText(), shown);
}

// "Imprimir" asks for the printer (here a PDF file) and prints the pages
// chosen, each read from the spool.
void TestReportPreview::print_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("printed");
    QTest::newRow("every page") << 0 << 0 << 12;
    QTest::newRow("pages 3 to 5") << 3 << 5 << 3;
    QTest::newRow("a range past the last page") << 11 << 40 << 2;
}

void TestReportPreview::print()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, printed);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("impresso.pdf"));
    PageSpool spool(QStringLiteral("ANEXO TC-05"), Paper{});
    fill(spool, 12);
    ReportPreview w(spool);
    int asked = 0;
    w.askPrinter = [&](QPrinter &printer) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFromTo(from, to);
        return true;
    };
    QVERIFY(showActive(w));
    RecordingDialogs dialogs;
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier); // "&Imprimir"
    QTRY_COMPARE(asked, 1);
    QCOMPARE(pdfPages(path), printed);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(w.currentPage(), 0); // the page shown stays

    // cancelled in the dialog: nothing printed
    QFile::remove(path);
    w.askPrinter = [&](QPrinter &) { return false; };
    QTest::mouseClick(w.printButton, Qt::LeftButton);
    QVERIFY(!QFile::exists(path));
}

// Each "Salvar" reads every page from the spool again.
void TestReportPreview::savedTwice()
{
    QTemporaryDir dir;
    PageSpool spool(QStringLiteral("ANEXO TC-05"), Paper{});
    fill(spool, 3);
    ReportPreview w(spool);
    QVERIFY(showActive(w));
    RecordingDialogs dialogs;
    dialogs.fileAnswers = {dir.filePath(QStringLiteral("a.png")), dir.filePath(QStringLiteral("b.png"))};
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QTest::keyClick(w.scroller, Qt::Key_End); // saved from the last page shown
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(dialogs.messages.size(), 2);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             (QStringList{"a-1.png", "a-2.png", "a-3.png", "b-1.png", "b-2.png", "b-3.png"}));
}

// A document already laid out is previewed through a spool of its own, maximised at 100 %.
void TestReportPreview::documentPreviewed()
{
    Document doc;
    doc.title = QStringLiteral("Relatorio de Erros");
    for (int p = 1; p <= 3; ++p) {
        DrawOp op;
        op.text = QStringLiteral("PÁGINA %1").arg(p);
        op.rect = QRectF(10, 10, 80, 5);
        doc.pages << Page{QSizeF(210, 297), {op}};
    }
    QString title, box;
    int pages = 0;
    bool maximised = false;
    double zoom = 0;
    QTimer::singleShot(50, [&] {
        auto *w = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (!w)
            return;
        title = w->windowTitle();
        pages = w->pageCount();
        maximised = w->windowState().testFlag(Qt::WindowMaximized);
        zoom = w->zoom();
        QTest::keyClick(w->scroller, Qt::Key_End);
        box = w->pageBox->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    previewDocument(doc);
    QCOMPARE(title, doc.title);
    QCOMPARE(pages, 3);
    QVERIFY(maximised);
    QCOMPARE(zoom, 1.0);
    QCOMPARE(box, QStringLiteral("3 de 3"));
}

// A report without pages shows an empty page area, "0 de 0", and nothing to
// page through, print or save.
void TestReportPreview::reportWithoutPages()
{
    PageSpool spool(QStringLiteral("Vazio"), Paper{});
    spool.begin(0);
    RecordingDialogs dialogs;
    ReportPreview w(spool);
    QVERIFY(showActive(w));
    QCOMPARE(w.pageCount(), 0);
    QCOMPARE(w.currentPage(), -1);
    QCOMPARE(w.pageBox->text(), QStringLiteral("0 de 0"));
    for (QPushButton *b : {w.firstButton, w.previousButton, w.nextButton, w.lastButton, w.printButton, w.saveButton})
        QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
    QTest::keyClick(w.scroller, Qt::Key_PageDown);
    QTest::keyClick(w.scroller, Qt::Key_End);
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(w.currentPage(), -1);
    QVERIFY(dialogs.messages.isEmpty() && dialogs.files.isEmpty());
    QVERIFY(w.closeButton->isEnabled());
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier); // "&Fechar"
    QTRY_VERIFY(!w.isVisible());
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
