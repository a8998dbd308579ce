// The page spool of the preview: every page comes back as it was given, in
// any order, a picture shown on every page is written once, a new layout
// voids the pages before it, and a spool that cannot be written says why
// (the preview then shows that instead of the report) and leaves nothing in
// the temporary folder. A report archive gives back every page, title and
// paper; a file that is not one, or is cut or changed, is refused with a
// message and no pages.

#include "dialogs.h"
#include "pagespool.h"
#include "pipeline.h"
#include "report.h"
#include "reportlayout.h"
#include "writechild.h"

#include <QCryptographicHash>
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

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The checksum at an archive's end made again for bytes changed before it:
// a file changed on purpose, which only the reading of its pages can refuse.
QByteArray resealed(QByteArray bytes)
{
    const qsizetype body = bytes.size() - 32;
    bytes.replace(body, 32, QCryptographicHash::hash(bytes.left(body), QCryptographicHash::Sha256));
    return bytes;
}

QByteArray withUint32(QByteArray bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
    return bytes;
}

// An archive of the pages, as bytes, and (in *spooled) the bytes its pages
// take in the spool.
QByteArray archiveOf(const QList<Page> &pages, qint64 *spooled = nullptr)
{
    QTemporaryDir dir;
    PageSpool spool(QStringLiteral("ANEXO TC-07"), Paper{PaperSize::Letter, Orientation::Landscape, 5, 6, 7, 8});
    spool.begin(int(pages.size()));
    for (const Page &p : pages)
        spool.addPage(Page(p));
    const QString path = dir.filePath(QStringLiteral("a.rel"));
    if (!spool.writeArchive(path))
        return {};
    if (spooled)
        *spooled = spool.fileSize();
    return readAll(path);
}

enum Place { AsFile, Missing, AsFolder };

} // namespace

class TestPageSpool : public QObject {
    Q_OBJECT
private slots:
    void givesBackEveryPage_data();
    void givesBackEveryPage();
    void layoutAgainVoidsThePages();
    void unwritableFolder();
    void fullDiskShowsWhyInsteadOfThePreview();
    void archiveKeepsEveryPage_data();
    void archiveKeepsEveryPage();
    void brokenArchiveRefused_data();
    void brokenArchiveRefused();
    void everyCutOrChangedByteRefused();
    void archiveNotWritten();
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

void TestPageSpool::archiveKeepsEveryPage_data()
{
    givesBackEveryPage_data();
}

// Written and read back, the archive holds the pages, the title and the paper
// as the spool had them; the reading spool's file goes with it, the archive
// stays.
void TestPageSpool::archiveKeepsEveryPage()
{
    QFETCH(QList<Page>, pages);
    QTemporaryDir dir, temp;
    const QString path = dir.filePath(QStringLiteral("anexo.rel"));
    const Paper paper{PaperSize::Letter, Orientation::Landscape, 5, 6, 7, 8};
    {
        PageSpool spool(QStringLiteral("ANEXO TC-07"), paper, temp.path());
        spool.begin(int(pages.size()));
        for (const Page &p : pages)
            QVERIFY(spool.addPage(Page(p)));
        QString reason;
        QVERIFY2(spool.writeArchive(path, &reason), qPrintable(reason));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("anexo.rel")});
    {
        PageSpool again(QString(), Paper{}, temp.path());
        QString message;
        QVERIFY2(again.readArchive(path, &message), qPrintable(message));
        QVERIFY(again.ok());
        QCOMPARE(again.title(), QStringLiteral("ANEXO TC-07"));
        const Paper got = again.paper();
        QVERIFY(got.size == paper.size && got.orientation == paper.orientation);
        QCOMPARE(QList<double>({got.left, got.top, got.right, got.bottom}), QList<double>({5, 6, 7, 8}));
        QCOMPARE(again.pageCount(), pages.size());
        Page page;
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(again.next(page));
            compare(page, pages.at(i), i);
        }
        QVERIFY(!again.next(page));
    }
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestPageSpool::brokenArchiveRefused_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // %1: the file's path

    const QString notArchive = QStringLiteral("O arquivo %1 não é um arquivo de relatório do DIV-UV.");
    const QString cut =
        QStringLiteral("O arquivo de relatório %1 está incompleto (termina antes do fim do relatório) e não pode ser "
                       "aberto.");
    const QString damaged =
        QStringLiteral("O arquivo de relatório %1 está danificado (foi alterado depois de gravado) e não pode ser "
                       "aberto.");
    const Page plain{QSizeF(210, 297), {text(QStringLiteral("A"), QStringLiteral("RELATÓRIO"))}};
    qint64 spooled = 0;
    const QByteArray whole = archiveOf({plain, plain}, &spooled);
    QVERIFY(whole.startsWith("DIVUVREL"));
    const qsizetype pagesAt = whole.size() - 32 - spooled; // the first page's record
    QByteArray changed = whole;
    changed[pagesAt + 40] = char(changed[pagesAt + 40] ^ 0x20);
    QByteArray titled = whole;
    titled[20] = char(titled[20] ^ 0x01);

    QTest::newRow("an empty file") << int(AsFile) << QByteArray("") << notArchive;
    QTest::newRow("a PDF") << int(AsFile) << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n") << notArchive;
    QTest::newRow("a text saved with the suffix") << int(AsFile) << QByteArray("RELATORIO DE ERROS\n") << notArchive;
    QTest::newRow("the mark alone") << int(AsFile) << whole.left(8) << cut;
    QTest::newRow("cut in the header") << int(AsFile) << whole.left(30) << cut;
    QTest::newRow("cut in the pages") << int(AsFile) << whole.left(pagesAt + spooled / 2) << cut;
    QTest::newRow("the checksum's last byte missing") << int(AsFile) << whole.left(whole.size() - 1) << cut;
    QTest::newRow("a byte more at the end") << int(AsFile) << whole + QByteArray(1, '\n') << damaged;
    QTest::newRow("a letter of a page changed") << int(AsFile) << changed << damaged;
    QTest::newRow("a letter of the title changed") << int(AsFile) << titled << damaged;
    QTest::newRow("another version of the format")
        << int(AsFile) << withUint32(whole, 8, 2)
        << QStringLiteral("O arquivo de relatório %1 foi gravado em outra versão do formato (2), que esta versão do "
                          "programa não abre.");
    // changed and sealed again: the checksum holds, the pages do not read
    QTest::newRow("a page counting more drawings than it holds")
        << int(AsFile) << resealed(withUint32(whole, pagesAt + 16, 0xfffffff0u)) << damaged;
    qint64 pictureSpooled = 0;
    const QByteArray pictured = archiveOf({everyKind(picture(Qt::red))}, &pictureSpooled);
    const qsizetype pictureAt = pictured.size() - 32 - pictureSpooled; // the picture is written before its page
    QTest::newRow("a picture with a colour table of a billion colours")
        << int(AsFile) << resealed(withUint32(pictured, pictureAt + 20, 0x40000000u)) << damaged;
    QTest::newRow("a picture taller than its bytes")
        << int(AsFile) << resealed(withUint32(pictured, pictureAt + 4, 0x7fffffffu)) << damaged;
    QTest::newRow("no such file") << int(Missing) << QByteArray()
                                  << QStringLiteral("Não foi possível ler o arquivo %1: o arquivo não existe");
    QTest::newRow("a folder") << int(AsFolder) << QByteArray()
                              << QStringLiteral("Não foi possível ler o arquivo %1: é uma pasta, não um arquivo");
}

// The archive's reading refuses the file with a message, never a crash, and
// the spool is left without pages; a good archive reads into it afterwards.
void TestPageSpool::brokenArchiveRefused()
{
    QFETCH(int, place);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("erros.rel"));
    if (place == AsFile) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    } else if (place == AsFolder) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("erros.rel")));
    }
    PageSpool spool(QStringLiteral("antes"), Paper{}, dir.path());
    QString got;
    QVERIFY(!spool.readArchive(path, &got));
    QCOMPARE(got, message.arg(path));
    QCOMPARE(spool.pageCount(), 0);
    QVERIFY(spool.ok());

    const QString good = dir.filePath(QStringLiteral("bom.rel"));
    QFile f(good);
    const Page plain{QSizeF(210, 297), {text(QStringLiteral("A"), QStringLiteral("RELATÓRIO"))}};
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(archiveOf({plain})) > 0);
    f.close();
    QVERIFY2(spool.readArchive(good, &got), qPrintable(got));
    QCOMPARE(spool.pageCount(), 1);
}

// Any shorter file, and a file with any one byte changed, is refused.
void TestPageSpool::everyCutOrChangedByteRefused()
{
    Page page = everyKind(picture(Qt::cyan).scaled(8, 6));
    page.ops << text(QStringLiteral("Pagina"), QStringLiteral("Página 1 de 2"));
    const QByteArray whole = archiveOf({page, page});
    QVERIFY(!whole.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.rel"));
    PageSpool spool(QString(), Paper{}, dir.path());
    const auto refused = [&](const QByteArray &bytes) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return false;
        f.close();
        QString message;
        return !spool.readArchive(path, &message) && !message.isEmpty() && spool.pageCount() == 0;
    };
    for (qsizetype size = 0; size < whole.size(); ++size)
        QVERIFY2(refused(whole.left(size)), qPrintable(QStringLiteral("the first %1 bytes").arg(size)));
    for (qsizetype at = 0; at < whole.size(); ++at) {
        QByteArray changed = whole;
        changed[at] = char(changed[at] ^ 0x5a);
        QVERIFY2(refused(changed), qPrintable(QStringLiteral("byte %1 changed").arg(at)));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(whole) == whole.size());
    f.close();
    QVERIFY(spool.readArchive(path));
    QCOMPARE(spool.pageCount(), 2);
}

// An archive that cannot be written says why and leaves nothing.
void TestPageSpool::archiveNotWritten()
{
    QTemporaryDir dir;
    PageSpool spool(QStringLiteral("ANEXO TC-07"), Paper{}, dir.path());
    spool.begin(1);
    QVERIFY(spool.addPage(everyKind(picture(Qt::gray))));
    QString reason;
    QVERIFY(!spool.writeArchive(dir.filePath(QStringLiteral("nada/anexo.rel")), &reason));
    QCOMPARE(reason, QStringLiteral("a pasta não existe"));
    QVERIFY(spool.ok()); // the pages are still there to save elsewhere
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(spool.writeArchive(dir.filePath(QStringLiteral("anexo.rel")), &reason));
}

QTEST_MAIN(TestPageSpool)
#include "tst_pagespool.moc"
