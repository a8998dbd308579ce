// The preview window as the user works it with the keyboard: page keys, a
// page number typed in the page box, the buttons' accelerators, the zoom,
// printing every page or a range, a report without pages, the texts drawn as
// the PDF prints them, and a report saved as an archive and opened again.

#include "anexo_xii_report.h"
#include "commitmentrules.h"
#include "courtheader.h"
#include "dialogs.h"
#include "errorlist.h"
#include "errorlistreports.h"
#include "pagespool.h"
#include "pipeline.h"
#include "reportlayout.h"
#include "reportpreview.h"
#include "reportrender.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPaintEngine>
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

// A text line as the painter hands it to the device: where it starts and
// ends and the clip it is drawn in (the painter's coordinates), and the
// device's pixels in one unit of them.
struct DrawnText {
    QString text;
    double left = 0;
    double right = 0;
    bool clipped = false;
    QRectF clip;
    double pixels = 1;
};

class TextRecordingEngine : public QPaintEngine {
public:
    explicit TextRecordingEngine(QList<DrawnText> &texts) : QPaintEngine(AllFeatures), m_texts(texts) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        DrawnText d;
        d.text = item.text();
        d.left = p.x();
        d.right = p.x() + item.width();
        d.clipped = painter()->hasClipping();
        if (d.clipped)
            d.clip = painter()->clipBoundingRect();
        d.pixels = painter()->deviceTransform().m11();
        m_texts << d;
    }
    Type type() const override { return User; }

private:
    QList<DrawnText> &m_texts;
};

// A device that keeps the texts drawn on it instead of their pixels.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(int dpi) : m_dpi(dpi), m_engine(texts) {}
    ~TextRecorder() override = default;
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QList<DrawnText> texts;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 300 * m_dpi / 25; // larger than any sheet
        case PdmWidthMM:
        case PdmHeightMM:
            return 300;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    int m_dpi;
    mutable TextRecordingEngine m_engine;
};

// What the page model says and the drawing does not show: a line drawn other
// than the model has it, or, when the layout measured it to fit its box, cut
// at the box's edge (it runs past the clip by more than half a pixel).
QStringList textsNotAsTheModel(const Page &page, const QList<DrawnText> &drawn)
{
    QStringList faults;
    qsizetype next = 0;
    const auto skipBlank = [&] {
        while (next < drawn.size() && drawn.at(next).text.trimmed().isEmpty())
            ++next;
    };
    for (const DrawOp &op : page.ops) {
        if (op.kind != DrawOp::Text)
            continue;
        for (const QString &line : op.text.split(u'\n')) {
            const QString want = line.trimmed();
            if (want.isEmpty())
                continue;
            QString got;
            double past = 0; // pixels
            skipBlank();
            while (next < drawn.size() && got.trimmed().size() < want.size()) {
                const DrawnText &d = drawn.at(next++);
                got += d.text;
                if (d.clipped)
                    past = std::max({past, (d.right - d.clip.right()) * d.pixels, (d.clip.left() - d.left) * d.pixels});
            }
            if (got.trimmed() != want)
                faults << QStringLiteral("%1: \"%2\" desenhado como \"%3\"").arg(op.name, want, got.trimmed());
            else if (past > 0.5 && textWidthMm(op.font, line) <= op.rect.width())
                faults << QStringLiteral("%1: \"%2\" cortado (%3 pixels além da caixa)")
                              .arg(op.name, want)
                              .arg(past, 0, 'f', 1);
        }
    }
    skipBlank();
    for (; next < drawn.size(); ++next)
        faults << QStringLiteral("desenhado sem estar na página: \"%1\"").arg(drawn.at(next).text);
    return faults;
}

// The error list of a run whose rows say where to correct them in long
// sentences: the solution of a budget link without its relation (a line the
// layout fills almost to its end) and ones that wrap.
Report errorReport()
{
    ErrorList errors;
    for (int i = 1; i <= 40; ++i)
        errors.ESCREVE_ERRO(i, QStringLiteral("EMPENHO"), QStringLiteral("%1/2012").arg(1000 + i),
                            vinculoSemRelacionamentoErro(), vinculoSemRelacionamentoSolucao());
    for (int i = 1; i <= 12; ++i)
        errors.ESCREVE_ERRO(100 + i, QStringLiteral("CREDOR"), QString::number(20000 + i),
                            QStringLiteral("CPF/CNPJ DO CREDOR INVÁLIDO OU NÃO INFORMADO NO CADASTRO DE FORNECEDORES"),
                            QStringLiteral("CORRIJA O CPF OU O CNPJ NO CADASTRO DE FORNECEDORES DO MÓDULO DE "
                                           "CONTABILIDADE (MENU \"CADASTROS\" > \"FORNECEDORES\"), CONFERINDO OS "
                                           "DÍGITOS VERIFICADORES, E GERE OS ARQUIVOS DO MÊS NOVAMENTE"));
    ErrorReportHeader header;
    header.exercicio = QStringLiteral("Exercício: 2012");
    header.titulo = QStringLiteral("PREFEITURA MUNICIPAL DE SÃO JOÃO DAS MISSÕES");
    header.endereco = QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO");
    header.cgc = QStringLiteral("CNPJ: 01.234.567/0001-89");
    header.referencia = QStringLiteral("Referência: 03 - Março");
    return relatorioErrosSagres(header, errors.table());
}

// TC-13 with objects of payment that wrap over a few lines.
Report annexReport()
{
    AnexoXIIIResult result;
    const QStringList objects = {
        QStringLiteral("AQUISIÇÃO DE MATERIAL DE EXPEDIENTE PARA A SECRETARIA MUNICIPAL DE EDUCAÇÃO, CONFORME "
                       "PROCESSO LICITATÓRIO Nº 012/2012, PREGÃO PRESENCIAL"),
        QStringLiteral("PAGAMENTO DE SERVIÇOS DE MANUTENÇÃO PREVENTIVA E CORRETIVA DOS VEÍCULOS DA FROTA "
                       "MUNICIPAL, REFERENTE AO MÊS DE MARÇO DE 2012"),
        QStringLiteral("FORNECIMENTO DE GÊNEROS ALIMENTÍCIOS PARA A MERENDA ESCOLAR"),
    };
    for (int i = 0; i < 60; ++i) {
        AnexoXIIIRow row;
        row.dtpag = QDate(2012, 3, 1 + i % 28);
        row.ordpg = 500 + i;
        row.conta = QStringLiteral("12345-6");
        row.cheqn = QString::number(850000 + i);
        row.produ = objects.at(i % objects.size());
        row.credor = QStringLiteral("COMERCIAL JOÃO & FILHOS LTDA");
        row.vapag = Money::fromUnits(1234 + 17 * i);
        result.total = result.total + row.vapag;
        result.rows << row;
    }
    return buildAnexoXIIIReport(result);
}

// Lines exactly as wide as their boxes by the layout's measure, in the fonts
// the reports print with and each alignment: the sharpest case of a line the
// layout filled, whatever fonts the system has.
Report tightLines()
{
    Report r;
    r.title = QStringLiteral("LINHAS JUSTAS");
    r.main().pipeline = std::make_shared<ListPipeline>(QStringList{QStringLiteral("N")}, QList<QVariantList>{{1}});
    Band &b = r.main().detail;
    const QStringList texts = {vinculoSemRelacionamentoSolucao(),
                               vinculoSemRelacionamentoErro(),
                               QStringLiteral("RELATORIO DE ERROS EXPORTAÇÃO SAGRES"),
                               QStringLiteral("Relação dos Pagamentos Efetuados no Mês"),
                               QStringLiteral("Página 12 de 30"),
                               QStringLiteral("1.234.567,89")};
    const QList<FontSpec> fonts = {FontSpec{}, FontSpec{QStringLiteral("Arial"), 8, true},
                                   FontSpec{QStringLiteral("Arial"), 7}, FontSpec{QStringLiteral("Arial"), 11, true}};
    const Align aligns[] = {Align::Left, Align::Right, Align::Center};
    double y = 0;
    int n = 0;
    for (const FontSpec &font : fonts) {
        for (const QString &text : texts) {
            const QString line = wrapText(font, text, r.paper.contentWidth()).first();
            ++n;
            Item &it = b.addText(QStringLiteral("Justa%1").arg(n), {0, y, textWidthMm(font, line), lineHeightMm(font)},
                                 line, aligns[n % 3]);
            it.font = font;
            y += lineHeightMm(font) + 1;
        }
    }
    b.height = y;
    return r;
}

// The court's header with the longest labels that stand at its right (the
// regional tables' titles), right-aligned in a box barely wider than them.
Report courtHeaders()
{
    Report r;
    r.paper = Paper{PaperSize::Letter, Orientation::Landscape};
    addCourtHeader(r,
                   {QStringLiteral("TABELA 1 - INFORMAÇÕES GERAIS"), QStringLiteral("INFORMAÇÕES GERAIS"),
                    QStringLiteral("PREFEITURA MUNICIPAL"), QString(), QImage()});
    r.main().pipeline = std::make_shared<ListPipeline>(QStringList{QStringLiteral("N")}, QList<QVariantList>{{1}});
    return r;
}

Document laidOut(const QString &which)
{
    Report r = which == QStringLiteral("erros") ? errorReport()
        : which == QStringLiteral("TC-13")      ? annexReport()
        : which == QStringLiteral("tabela")     ? courtHeaders()
                                                : tightLines();
    return layoutReport(r);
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
    void previewShowsWholeTexts_data();
    void previewShowsWholeTexts();
    void devicesDrawWholeTexts_data();
    void devicesDrawWholeTexts();
    void savedAsArchiveAndOpened();
    void openRefusesOtherFiles();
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

// The texts the preview shows are the page model's, each line whole, at
// every zoom: the lines the layout filled to their box's end as well.
void TestReportPreview::previewShowsWholeTexts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("zoom"); // the zoom box's entry chosen, from the first
    for (const QString &report : {QStringLiteral("erros"), QStringLiteral("TC-13"), QStringLiteral("justas")})
        for (int zoom = 0; zoom < 7; ++zoom)
            QTest::addRow("%s, zoom %d", qPrintable(report), zoom) << report << zoom;
}

void TestReportPreview::previewShowsWholeTexts()
{
    QFETCH(QString, report);
    QFETCH(int, zoom);
    const Document doc = laidOut(report);
    QVERIFY(doc.pageCount() >= 1);
    PageSpool spool(doc.title, doc.paper);
    spool.begin(doc.pageCount());
    for (const Page &page : doc.pages)
        QVERIFY(spool.addPage(Page(page)));
    ReportPreview w(spool);
    w.resize(900, 700);
    QVERIFY(showActive(w));
    QTest::keyClick(&w, Qt::Key_Z, Qt::AltModifier);
    QTRY_VERIFY(w.zoomBox->hasFocus());
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(w.zoomBox, Qt::Key_Up);
    for (int i = 0; i < zoom; ++i)
        QTest::keyClick(w.zoomBox, Qt::Key_Down);
    QCOMPARE(w.zoomBox->currentIndex(), zoom);
    QWidget *sheet = w.scroller->widget();
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            QTest::keyClick(w.scroller, Qt::Key_PageDown);
        QCOMPARE(w.currentPage(), p);
        TextRecorder screen(sheet->logicalDpiY());
        sheet->render(&screen);
        const QStringList faults = textsNotAsTheModel(doc.pages.at(p), screen.texts);
        QVERIFY2(faults.isEmpty(),
                 qPrintable(QStringLiteral("página %1 a %2:\n").arg(p + 1).arg(w.zoomBox->currentText()) +
                            faults.join(u'\n')));
    }
}

// The same on the devices that print and the PDF's: a page drawn at their
// resolutions shows the model's texts whole.
void TestReportPreview::devicesDrawWholeTexts_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("dpi");
    for (const QString &report :
         {QStringLiteral("erros"), QStringLiteral("TC-13"), QStringLiteral("justas"), QStringLiteral("tabela")})
        for (int dpi : {60, 72, 96, 120, 144, 192, 300, 600, 1200})
            QTest::addRow("%s, %d dpi", qPrintable(report), dpi) << report << dpi;
}

void TestReportPreview::devicesDrawWholeTexts()
{
    QFETCH(QString, report);
    QFETCH(int, dpi);
    const Document doc = laidOut(report);
    for (int p = 0; p < doc.pageCount(); ++p) {
        TextRecorder device(dpi);
        QPainter painter(&device);
        paintPage(painter, doc.pages.at(p));
        painter.end();
        const QStringList faults = textsNotAsTheModel(doc.pages.at(p), device.texts);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("página %1:\n").arg(p + 1) + faults.join(u'\n')));
    }
}

// "Salvar" with the archive's suffix keeps the report in an archive; "Abrir"
// shows it again in a preview of its own, every page drawn as the report's
// was, pixel for pixel.
void TestReportPreview::savedAsArchiveAndOpened()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erros.rel"));
    const Document doc = laidOut(QStringLiteral("erros"));
    PageSpool spool(doc.title, doc.paper);
    spool.begin(doc.pageCount());
    for (const Page &page : doc.pages)
        QVERIFY(spool.addPage(Page(page)));
    ReportPreview w(spool);
    QVERIFY(showActive(w));
    QList<QImage> shown;
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            QTest::keyClick(w.scroller, Qt::Key_PageDown);
        shown << w.scroller->widget()->grab().toImage();
    }

    RecordingDialogs dialogs;
    dialogs.fileAnswers = {path, path};
    QTest::keyClick(&w, Qt::Key_S, Qt::AltModifier); // "&Salvar"
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Relatório salvo em ") + path});
    QVERIFY(dialogs.files.at(0).filter.endsWith(QStringLiteral(";;Arquivo de relatório DIV-UV (*.rel)")));

    QString title;
    int pages = 0;
    QStringList faults;
    QList<QImage> again;
    // The archive's preview is worked once it shows (inside its own event loop).
    QTimer watch;
    QDeadlineTimer deadline(10000);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *opened = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (!opened || opened == &w) {
            if (deadline.hasExpired())
                watch.stop();
            return;
        }
        watch.stop();
        title = opened->windowTitle();
        pages = opened->pageCount();
        // its keys go to it once it is the active window
        if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == opened; }))
            faults << QStringLiteral("a visualização do arquivo não ficou ativa");
        QWidget *sheet = opened->scroller->widget();
        for (int p = 0; p < pages; ++p) {
            if (p > 0)
                QTest::keyClick(opened->scroller, Qt::Key_PageDown);
            if (opened->currentPage() != p)
                faults << QStringLiteral("PgDown não foi à página %1").arg(p + 1);
            again << sheet->grab().toImage();
            TextRecorder screen(sheet->logicalDpiY());
            sheet->render(&screen);
            faults << textsNotAsTheModel(doc.pages.at(p), screen.texts);
        }
        QTest::keyClick(opened, Qt::Key_Escape);
    });
    watch.start(20);
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier); // "A&brir"
    QTRY_COMPARE(dialogs.files.size(), 2);
    QCOMPARE(dialogs.files.at(1).kind, FileRequest::Open);
    QCOMPARE(dialogs.files.at(1).filter, QStringLiteral("Arquivo de relatório DIV-UV (*.rel)"));
    QCOMPARE(title, doc.title);
    QCOMPARE(pages, doc.pageCount());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QCOMPARE(again.size(), shown.size());
    for (int p = 0; p < shown.size(); ++p)
        QVERIFY2(again.at(p) == shown.at(p), qPrintable(QStringLiteral("página %1").arg(p + 1)));
    QCOMPARE(dialogs.messages.size(), 1); // no box when it opened
    QCOMPARE(w.currentPage(), doc.pageCount() - 1); // the report's own preview as it was
}

// "Abrir" of a file that is not an archive says so, and no preview opens.
void TestReportPreview::openRefusesOtherFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("anexo.pdf"));
    PageSpool spool(QStringLiteral("ANEXO TC-05"), Paper{});
    fill(spool, 2);
    ReportPreview w(spool);
    w.askPrinter = [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    };
    QVERIFY(showActive(w));
    RecordingDialogs dialogs;
    QTest::keyClick(&w, Qt::Key_I, Qt::AltModifier); // a PDF to open
    QTRY_VERIFY(QFileInfo(path).size() > 0);
    dialogs.fileAnswers = {path};
    bool another = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *opened = qobject_cast<ReportPreview *>(QApplication::activeModalWidget());
        if (opened && opened != &w) {
            another = true;
            opened->reject();
        }
    });
    watch.start(20);
    QTest::keyClick(&w, Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.at(0).icon, MsgIcon::Error);
    QCOMPARE(
        dialogs.texts(),
        QStringList{QStringLiteral("O arquivo ") + path + QStringLiteral(" não é um arquivo de relatório do DIV-UV.")});
    QTest::qWait(100);
    QVERIFY(!another);
}

QTEST_MAIN(TestReportPreview)
#include "tst_reportpreview.moc"
