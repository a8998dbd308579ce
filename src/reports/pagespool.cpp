#include "pagespool.h"

#include "dialogs.h"
#include "stagedfile.h"
#include "syserror.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>

namespace divuv::report {

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Pictures read back and kept for the next pages that show them.
constexpr qsizetype kImagesKept = 4;

// The report archive: its first bytes, the version of its layout, and the
// checksum (SHA-256) of everything before it at its end.
constexpr char kArchiveMark[8] = {'D', 'I', 'V', 'U', 'V', 'R', 'E', 'L'};
constexpr quint32 kArchiveVersion = 1;
constexpr qint64 kChecksumSize = 32;
// Bytes copied at a time between the archive and the spool.
constexpr qint64 kCopyChunk = qint64(1) << 20;
// The least a drawing takes in a page record, to refuse a count of drawings
// that the record cannot hold.
constexpr qint64 kLeastOpBytes = 16;

// Read and written straight through: every record is one call, so a failed
// write is known (with its reason) at the page that made it.
class SpoolFile : public QTemporaryFile {
public:
    using QTemporaryFile::QTemporaryFile;
    bool openDirect() { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
};

void writeOp(QDataStream &out, const DrawOp &op, int image)
{
    out << quint8(op.kind) << op.name << op.rect << op.text;
    out << op.font.family << op.font.size << op.font.bold << op.font.italic << op.font.underline;
    out << quint8(op.align) << op.lineHeight << op.color << op.fill << op.penWidth << qint32(image) << op.keepAspect;
    out << op.hasAmount;
    if (op.hasAmount)
        out << op.amount.ticks() << op.mask;
}

void readOp(QDataStream &in, DrawOp &op, qint32 &image)
{
    quint8 kind = 0;
    quint8 align = 0;
    in >> kind >> op.name >> op.rect >> op.text;
    in >> op.font.family >> op.font.size >> op.font.bold >> op.font.italic >> op.font.underline;
    in >> align >> op.lineHeight >> op.color >> op.fill >> op.penWidth >> image >> op.keepAspect;
    in >> op.hasAmount;
    if (op.hasAmount) {
        qint64 ticks = 0;
        in >> ticks >> op.mask;
        op.amount = Money::fromTicks(ticks);
    }
    if (kind > DrawOp::Image || align > quint8(Align::Right))
        in.setStatus(QDataStream::ReadCorruptData);
    op.kind = DrawOp::Kind(kind);
    op.align = Align(align);
}

// A picture as its pixels, byte for byte (no compression to undo on every page).
QByteArray imageRecord(const QImage &image)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << qint32(image.width()) << qint32(image.height()) << qint32(image.format()) << qint32(image.dotsPerMeterX())
        << qint32(image.dotsPerMeterY()) << image.colorTable();
    const qsizetype line = image.bytesPerLine();
    out << qint64(line);
    for (int y = 0; y < image.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(image.constScanLine(y)), int(line));
    return record;
}

bool readImage(const QByteArray &record, QImage &image)
{
    QDataStream in(record);
    in.setVersion(kStreamVersion);
    qint32 width = 0, height = 0, format = 0, dpmX = 0, dpmY = 0;
    in >> width >> height >> format >> dpmX >> dpmY;
    // the colour table as a list streams it, its size checked before it is
    // taken (a table has 256 colours at most)
    quint32 colorCount = 0;
    in >> colorCount;
    if (in.status() != QDataStream::Ok || colorCount > 256)
        return false;
    QList<QRgb> colors(colorCount);
    for (QRgb &c : colors)
        in >> c;
    qint64 line = 0;
    in >> line;
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0 || format <= QImage::Format_Invalid ||
        format >= QImage::NImageFormats || line <= 0 || line > (record.size() - in.device()->pos()) / height)
        return false;
    QImage out(width, height, QImage::Format(format));
    if (out.isNull() || out.bytesPerLine() < line)
        return false;
    out.setDotsPerMeterX(dpmX);
    out.setDotsPerMeterY(dpmY);
    if (!colors.isEmpty())
        out.setColorTable(colors);
    for (int y = 0; y < height; ++y)
        if (in.readRawData(reinterpret_cast<char *>(out.scanLine(y)), int(line)) != line)
            return false;
    image = out;
    return true;
}

} // namespace

PageSpool::PageSpool(const QString &title, const Paper &paper, const QString &folder)
    : m_title(title), m_paper(paper), m_folder(folder.isEmpty() ? QDir::tempPath() : folder)
{
}

PageSpool::~PageSpool() = default;

bool PageSpool::fail(int errnum)
{
    if (m_error.isEmpty())
        m_error = QStringLiteral("Não foi possível gravar as páginas do relatório na pasta temporária %1: %2")
                      .arg(QDir::toNativeSeparators(m_folder),
                           fileErrorReason(QDir(m_folder).filePath(QStringLiteral("divuv-pages")), errnum));
    return false;
}

bool PageSpool::open()
{
    if (m_file)
        return true;
    auto file = std::make_unique<SpoolFile>(QDir(m_folder).filePath(QStringLiteral("divuv-pages-XXXXXX.tmp")));
    errno = 0;
    if (!file->openDirect())
        return fail(errno ? errno : EIO);
    m_file = std::move(file);
    m_end = 0;
    return true;
}

void PageSpool::begin(int)
{
    m_pages.clear();
    m_images.clear();
    m_imageByKey.clear();
    m_readImages.clear();
    m_next = 0;
    m_end = 0;
    m_error.clear();
    if (m_file && !m_file->resize(0)) {
        m_file.reset(); // a new file then
    }
    open();
}

bool PageSpool::append(const QByteArray &record, qint64 *at)
{
    if (!open())
        return false;
    if (!m_file->seek(m_end))
        return fail(EIO);
    errno = 0;
    const qint64 written = m_file->write(record);
    if (written != record.size())
        return fail(errno ? errno : EIO);
    *at = m_end;
    m_end += written;
    return true;
}

bool PageSpool::writeImage(const QImage &image, int *id)
{
    if (image.isNull()) {
        *id = -1;
        return true;
    }
    const auto known = m_imageByKey.constFind(image.cacheKey());
    if (known != m_imageByKey.cend()) {
        *id = *known;
        return true;
    }
    qint64 at = 0;
    const QByteArray record = imageRecord(image);
    if (!append(record, &at))
        return false;
    *id = int(m_images.size());
    m_images.append({at, at + record.size()});
    m_imageByKey.insert(image.cacheKey(), *id);
    return true;
}

bool PageSpool::addPage(Page &&page)
{
    if (!ok())
        return false;
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << page.size << quint32(page.ops.size());
    for (const DrawOp &op : std::as_const(page.ops)) {
        int image = -1;
        if (op.kind == DrawOp::Image && !writeImage(op.image, &image))
            return false;
        writeOp(out, op, image);
    }
    qint64 at = 0;
    if (!append(record, &at))
        return false;
    m_pages.append({at, at + record.size()});
    return true;
}

bool PageSpool::readRecord(qint64 at, qint64 end, QByteArray &record)
{
    record.resize(end - at);
    errno = 0;
    if (!m_file || !m_file->seek(at) || m_file->read(record.data(), record.size()) != record.size()) {
        const int err = errno ? errno : EIO;
        if (m_error.isEmpty())
            m_error = QStringLiteral("Não foi possível ler as páginas do relatório na pasta temporária %1: %2")
                          .arg(QDir::toNativeSeparators(m_folder), systemErrorReason(err));
        return false;
    }
    return true;
}

bool PageSpool::imageAt(int id, QImage &image)
{
    for (const auto &[kept, picture] : std::as_const(m_readImages))
        if (kept == id) {
            image = picture;
            return true;
        }
    QByteArray record;
    if (id < 0 || id >= m_images.size() || !readRecord(m_images.at(id).at, m_images.at(id).end, record) ||
        !readImage(record, image))
        return false;
    if (m_readImages.size() >= kImagesKept)
        m_readImages.removeFirst();
    m_readImages.append({id, image});
    return true;
}

bool PageSpool::page(int index, Page &page)
{
    if (index < 0 || index >= m_pages.size())
        return false;
    QByteArray record;
    if (!readRecord(m_pages.at(index).at, m_pages.at(index).end, record))
        return false;
    QDataStream in(record);
    in.setVersion(kStreamVersion);
    quint32 count = 0;
    in >> page.size >> count;
    if (in.status() != QDataStream::Ok || count > record.size() / kLeastOpBytes)
        return false;
    page.ops.clear();
    page.ops.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        DrawOp op;
        qint32 image = -1;
        readOp(in, op, image);
        if (image >= 0 && !imageAt(image, op.image))
            return false;
        page.ops.append(std::move(op));
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

bool PageSpool::next(Page &page)
{
    if (m_next >= m_pages.size())
        return false;
    return this->page(m_next++, page);
}

bool PageSpool::writeArchive(const QString &path, QString *reason)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    QByteArray head;
    {
        QDataStream out(&head, QIODevice::WriteOnly);
        out.setVersion(kStreamVersion);
        out.writeRawData(kArchiveMark, sizeof kArchiveMark);
        out << kArchiveVersion << m_title << quint8(m_paper.size) << quint8(m_paper.orientation) << m_paper.left
            << m_paper.top << m_paper.right << m_paper.bottom;
        out << qint32(m_pages.size()) << qint32(m_images.size()) << m_end;
        for (const Span &s : std::as_const(m_pages))
            out << s.at << s.end;
        for (const Span &s : std::as_const(m_images))
            out << s.at << s.end;
    }
    StagedFile out(path);
    if (!out.open())
        return failed(out.errorReason());
    QCryptographicHash sum(QCryptographicHash::Sha256);
    sum.addData(head);
    out.file().write(head); // a failed write fails the commit, with its reason
    QByteArray chunk;
    for (qint64 at = 0; at < m_end; at += chunk.size()) {
        if (!readRecord(at, std::min(m_end, at + kCopyChunk), chunk))
            return failed(QStringLiteral("as páginas do relatório não puderam ser lidas da pasta temporária"));
        sum.addData(chunk);
        if (out.file().write(chunk) != chunk.size())
            break;
    }
    out.file().write(sum.result());
    if (!out.commit())
        return failed(out.errorReason());
    return true;
}

bool PageSpool::readArchive(const QString &path, QString *message)
{
    const QString name = QDir::toNativeSeparators(path);
    const auto refuse = [&](QString text) {
        begin(0); // no pages, and no reason left from the temporary file: the message says it
        if (message)
            *message = text;
        return false;
    };
    const auto notArchive = [&] {
        return refuse(
            QStringLiteral("O arquivo %1 não é um arquivo de relatório do %2.").arg(name, applicationTitle()));
    };
    const auto cut = [&] {
        return refuse(QStringLiteral("O arquivo de relatório %1 está incompleto (termina antes do fim do relatório) e "
                                     "não pode ser aberto.")
                          .arg(name));
    };
    const auto damaged = [&] {
        return refuse(
            QStringLiteral("O arquivo de relatório %1 está danificado (foi alterado depois de gravado) e não pode ser "
                           "aberto.")
                .arg(name));
    };
    const auto unreadable = [&](int err) {
        return refuse(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(name, fileReadErrorReason(path, err)));
    };

    begin(0);
    if (!ok())
        return refuse(m_error);
    QFile in(path);
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(errno ? errno : EIO);
    const qint64 size = in.size();
    QDataStream head(&in);
    head.setVersion(kStreamVersion);
    char mark[sizeof kArchiveMark] = {};
    if (head.readRawData(mark, sizeof mark) != sizeof mark || std::memcmp(mark, kArchiveMark, sizeof mark) != 0)
        return notArchive();
    quint32 version = 0;
    head >> version;
    if (head.status() != QDataStream::Ok)
        return cut();
    if (version != kArchiveVersion)
        return refuse(QStringLiteral("O arquivo de relatório %1 foi gravado em outra versão do formato (%2), que esta "
                                     "versão do programa não abre.")
                          .arg(name)
                          .arg(version));
    QString title;
    quint8 paperSize = 0, orientation = 0;
    Paper paper;
    qint32 pages = 0, images = 0;
    qint64 body = 0;
    head >> title >> paperSize >> orientation >> paper.left >> paper.top >> paper.right >> paper.bottom;
    head >> pages >> images >> body;
    if (head.status() == QDataStream::ReadPastEnd)
        return cut();
    if (head.status() != QDataStream::Ok || paperSize > quint8(PaperSize::Letter) ||
        orientation > quint8(Orientation::Landscape) || pages < 0 || images < 0 || body < 0 ||
        (qint64(pages) + images) * 16 > size)
        return damaged();
    paper.size = PaperSize(paperSize);
    paper.orientation = Orientation(orientation);
    QList<Span> spans(qsizetype(pages) + images);
    for (Span &s : spans) {
        head >> s.at >> s.end;
        if (head.status() != QDataStream::Ok)
            break;
        if (s.at < 0 || s.end < s.at || s.end > body)
            return damaged();
    }
    if (head.status() == QDataStream::ReadPastEnd)
        return cut();
    if (head.status() != QDataStream::Ok)
        return damaged();
    const qint64 headEnd = in.pos();
    if (size < headEnd + body + kChecksumSize)
        return cut();
    if (size > headEnd + body + kChecksumSize)
        return damaged();

    // The checksum of the header and the pages, the pages copied into the
    // spool's own file as they go by.
    QCryptographicHash sum(QCryptographicHash::Sha256);
    QByteArray chunk;
    if (!in.seek(0))
        return unreadable(EIO);
    for (qint64 at = 0; at < headEnd + body; at += chunk.size()) {
        chunk.resize(std::min(kCopyChunk, at < headEnd ? headEnd - at : headEnd + body - at));
        errno = 0;
        const qint64 got = in.read(chunk.data(), chunk.size());
        if (got < 0)
            return unreadable(errno ? errno : EIO);
        if (got < chunk.size())
            return cut(); // it shrank while it was read
        sum.addData(chunk);
        qint64 where = 0;
        if (at >= headEnd && !append(chunk, &where))
            return refuse(m_error);
    }
    const QByteArray written = in.read(kChecksumSize);
    if (written.size() < kChecksumSize)
        return cut();
    if (written != sum.result())
        return damaged();

    m_title = title;
    m_paper = paper;
    m_pages = spans.mid(0, pages);
    m_images = spans.mid(pages);
    // Each page once: a page that does not read back is not shown later.
    Page page;
    for (int i = 0; i < pageCount(); ++i) {
        if (!this->page(i, page))
            return ok() ? damaged() : refuse(m_error);
    }
    m_next = 0;
    return true;
}

} // namespace divuv::report
