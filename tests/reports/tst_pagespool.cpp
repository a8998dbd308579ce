// The page spool of the preview: every page comes back as it was given, in
// any order, a picture shown on every page is written once, a new layout
// voids the pages before it, and a spool that cannot be written says why
// (the preview then shows that instead of the report) and leaves nothing in
// the temporary folder.

#include "dialogs.h"
#include "pagespool.h"
#include "pipeline.h"
#include "report.h"
#include "reportlayout.h"
#include "writechild.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace divuv;
using namespace divuv::report;

namespace {

QImage picture(QColor color)
{
    QImage image(120, 90, QImage::Format_ARGB32);
    image.fill(color);
    QPainter p(&image);
    p.drawEllipse(10, 10, 100, 70);
    return image;
}

DrawOp text(const QString &name, const QString &value)
{
    DrawOp op;
    op.kind = DrawOp::Text;
    op.name = name;
    op.rect = QRectF(10.5, 20.25, 80, 8);
    op.text = value;
    return op;
}

// A page of every kind of drawing, with every attribute away from its default.
Page everyKind(const QImage &arms)
{
    Page page;
    page.size = QSizeF(297, 210);
    DrawOp t = text(QStringLiteral("Titulo"), QStringLiteral("BALANCETE FINANCEIRO\nJaneiro/2012 — São João"));
    t.font = FontSpec{QStringLiteral("Courier New"), 11.5, true, true, true};
    t.align = Align::Right;
    t.lineHeight = 4.2;
    t.color = QColor(10, 20, 30);
    t.fill = QColor(250, 240, 230, 128);
    page.ops << t;
    DrawOp total = text(QStringLiteral("Total"), QStringLiteral("(2.742.247,26)"));
    total.hasAmount = true;
    total.amount = Money::fromTicks(-27422472600);
    total.mask = QStringLiteral("#,0.00;(#,0.00)");
    page.ops << total;
    DrawOp line;
    line.kind = DrawOp::Line;
    line.name = QStringLiteral("Linha");
    line.rect = QRectF(QPointF(5, 30), QPointF(290, 30.1));
    line.penWidth = 0.3;
    line.color = Qt::darkGray;
    page.ops << line;
    DrawOp box;
    box.kind = DrawOp::Rect;
    box.rect = QRectF(5, 40, 100, 20);
    box.fill = QColor(216, 216, 216);
    page.ops << box;
    DrawOp image;
    image.kind = DrawOp::Image;
    image.name = QStringLiteral("Brasao");
    image.rect = QRectF(5, 5, 20, 15);
    image.image = arms;
    image.keepAspect = false;
    page.ops << image;
    DrawOp noImage = image;
    noImage.name = QStringLiteral("SemFigura");
    noImage.image = QImage();
    page.ops << noImage;
    return page;
}

void compare(const Page &got, const Page &want, int index)
{
    const QByteArray where = "page " + QByteArray::number(index);
    QVERIFY2(got.size == want.size, where);
    QVERIFY2(got.ops.size() == want.ops.size(), where);
    for (int i = 0; i < want.ops.size(); ++i) {
        const DrawOp &a = got.ops.at(i);
        const DrawOp &b = want.ops.at(i);
        const QByteArray op = where + ", op " + QByteArray::number(i);
        QVERIFY2(a.kind == b.kind && a.name == b.name && a.rect == b.rect && a.text == b.text, op);
        QVERIFY2(a.font == b.font && a.align == b.align && a.lineHeight == b.lineHeight, op);
        QVERIFY2(a.color == b.color && a.fill == b.fill && a.fill.isValid() == b.fill.isValid(), op);
        QVERIFY2(a.penWidth == b.penWidth && a.keepAspect == b.keepAspect, op);
        QVERIFY2(a.hasAmount == b.hasAmount && a.amount == b.amount && a.mask == b.mask, op);
        QVERIFY2(a.image.isNull() == b.image.isNull() && a.image == b.image, op);
        QVERIFY2(a.image.isNull() || a.image.format() == b.image.format(), op);
    }
}

} // namespace

class TestPageSpool : public QObject {
    Q_OBJECT
private slots:
    void givesBackEveryPage_data();
    void givesBackEveryPage();
    void layoutAgainVoidsThePages();
    void unwritableFolder();
    void fullDiskShowsWhyInsteadOfThePreview();
};

void TestPageSpool::givesBackEveryPage_data()
{
    QTest::addColumn<QList<Page>>("pages");
    QTest::addColumn<int>("pictures"); // pictures the file holds

    const QImage arms = picture(Qt::yellow);
    QTest::newRow("every kind of drawing") << QList<Page>{everyKind(arms)} << 1;
    QTest::newRow("an empty page") << QList<Page>{Page{QSizeF(210, 297), {}}} << 0;
    QList<Page> repeated;
    for (int i = 0; i < 30; ++i) {
        Page page = everyKind(arms);
        page.ops << text(QStringLiteral("Pagina"), QStringLiteral("Página %1 de 30").arg(i + 1));
        repeated << page;
    }
    QTest::newRow("the coat of arms on every page, written once") << repeated << 1;
    QList<Page> two = {everyKind(arms), everyKind(picture(Qt::blue)), Page{QSizeF(210, 297), {}}, everyKind(arms)};
    QTest::newRow("two pictures and an empty page between") << two << 2;
}

void TestPageSpool::givesBackEveryPage()
{
    QFETCH(QList<Page>, pages);
    QFETCH(int, pictures);
    QTemporaryDir dir;
    {
        PageSpool spool(QStringLiteral("ANEXO TC-07"), Paper{PaperSize::A4, Orientation::Landscape}, dir.path());
        spool.begin(int(pages.size()));
        for (const Page &p : pages)
            QVERIFY(spool.addPage(Page(p)));
        QVERIFY(spool.ok());
        QCOMPARE(spool.pageCount(), pages.size());
        QCOMPARE(spool.title(), QStringLiteral("ANEXO TC-07"));
        QCOMPARE(spool.paper().orientation, Orientation::Landscape);

        // in any order, the last first
        Page got;
        for (int i = int(pages.size()) - 1; i >= 0; --i) {
            QVERIFY(spool.page(i, got));
            compare(got, pages.at(i), i);
        }
        QVERIFY(!spool.page(int(pages.size()), got));
        // then in order, as the exports read them, twice
        for (int round = 0; round < 2; ++round) {
            spool.rewind();
            int read = 0;
            while (spool.next(got))
                compare(got, pages.at(read), read), ++read;
            QCOMPARE(read, pages.size());
            QVERIFY(spool.error().isEmpty());
        }
        // every picture once: the file is its pages plus that many pictures
        const qint64 onePicture = picture(Qt::yellow).sizeInBytes();
        QVERIFY2(spool.fileSize() < pictures * onePicture + pages.size() * 2048 &&
                     spool.fileSize() >= pictures * onePicture,
                 qPrintable(QString::number(spool.fileSize())));
    }
    // the temporary file went with the spool
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// The layout runs again when its count of pages was wrong: the pages of the
// first run are void, the picture is written again with the new pages.
void TestPageSpool::layoutAgainVoidsThePages()
{
    const QImage arms = picture(Qt::green);
    PageSpool spool(QString(), Paper{});
    spool.begin(3);
    for (int i = 0; i < 3; ++i)
        QVERIFY(spool.addPage(everyKind(arms)));
    const qint64 first = spool.fileSize();
    spool.begin(2);
    QCOMPARE(spool.pageCount(), 0);
    const Page one{QSizeF(210, 297), {text(QStringLiteral("A"), QStringLiteral("primeira"))}};
    QVERIFY(spool.addPage(Page(one)));
    QVERIFY(spool.addPage(everyKind(arms)));
    QCOMPARE(spool.pageCount(), 2);
    QVERIFY(spool.fileSize() < first);
    Page got;
    QVERIFY(spool.page(0, got));
    compare(got, one, 0);
    QVERIFY(spool.page(1, got));
    compare(got, everyKind(arms), 1);
    QVERIFY(!spool.page(2, got));
}

// A temporary folder that is not there: the layout stops at its first page
// and the reason names the folder.
void TestPageSpool::unwritableFolder()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("nada"));
    Report r;
    auto rows = std::make_shared<ListPipeline>(QStringList{QStringLiteral("N")});
    for (int i = 0; i < 200; ++i)
        rows->append({i});
    r.main().pipeline = rows;
    r.main().detail.height = 5;
    r.main().detail.addField(QStringLiteral("N"), QRectF(0, 0, 20, 5), QStringLiteral("N"));
    PageSpool spool(QStringLiteral("Relatorio"), r.paper, missing);
    QCOMPARE(layoutReport(r, spool), -1);
    QVERIFY(!spool.ok());
    QCOMPARE(spool.error(),
             QStringLiteral("Não foi possível gravar as páginas do relatório na pasta temporária ") +
                 QDir::toNativeSeparators(missing) + QStringLiteral(": a pasta não existe"));
    QCOMPARE(spool.pageCount(), 0);
    Page page;
    QVERIFY(!spool.next(page));
}

// The preview of a report whose pages do not fit in the temporary folder (its
// files may not pass 64 kB): the box says why, no preview opens with the
// pages that did fit, and nothing is left in the folder.
void TestPageSpool::fullDiskShowsWhyInsteadOfThePreview()
{
    QTemporaryDir dir;
    const test::WriteChild tooBig = test::runWriteChild({QStringLiteral("preview"), dir.path(), QStringLiteral("30")},
                                                        64 * 1024, test::WriteChild::WriteFails);
    QVERIFY2(!tooBig.written && !tooBig.output.contains(QStringLiteral("shown")), qPrintable(tooBig.output));
    QCOMPARE(tooBig.messages,
             QStringList{QStringLiteral("Não foi possível gravar as páginas do relatório na pasta temporária ") +
                         dir.path() + QStringLiteral(": o arquivo excede o tamanho máximo permitido")});
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    // with room, the same report opens with every page
    const test::WriteChild fits = test::runWriteChild({QStringLiteral("preview"), dir.path(), QStringLiteral("30")},
                                                      64 * 1024 * 1024, test::WriteChild::WriteFails);
    QVERIFY2(fits.written && fits.messages.isEmpty(), qPrintable(fits.output));
    QVERIFY2(fits.output.contains(QStringLiteral("shown ")), qPrintable(fits.output));
}

QTEST_MAIN(TestPageSpool)
#include "tst_pagespool.moc"
