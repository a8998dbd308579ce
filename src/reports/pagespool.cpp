#include "pagespool.h"

#include "syserror.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QTemporaryFile>

#include <cerrno>

namespace divuv::report {

namespace {

constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
// Pictures read back and kept for the next pages that show them.
constexpr qsizetype kImagesKept = 4;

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
    QList<QRgb> colors;
    qint64 line = 0;
    in >> width >> height >> format >> dpmX >> dpmY >> colors >> line;
    if (in.status() != QDataStream::Ok || width <= 0 || height <= 0)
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
    return in.status() == QDataStream::Ok;
}

bool PageSpool::next(Page &page)
{
    if (m_next >= m_pages.size())
        return false;
    return this->page(m_next++, page);
}

} // namespace divuv::report
