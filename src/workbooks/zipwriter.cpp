#include "zipwriter.h"

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

namespace divuv {

namespace {

constexpr uint64_t ClassicLimit = std::numeric_limits<uint32_t>::max();

// The general purpose flags of a member: bits 1-2 give the deflate option
// (3: the fastest, 2: fast, 1: maximum, 0: normal).
constexpr uint16_t deflateFlags()
{
    return XlsxDeflateLevel == 1 ? 6 : XlsxDeflateLevel == 2 ? 4 : XlsxDeflateLevel >= 8 ? 2 : 0;
}

void le16(QByteArray &b, uint32_t v)
{
    b.append(char(v & 0xff)).append(char(v >> 8 & 0xff));
}

void le32(QByteArray &b, uint32_t v)
{
    le16(b, v & 0xffff);
    le16(b, v >> 16);
}

// The members' DOS time and date: 1 January 1980, 00:00, the format's first
// day, for every member (the file's own date tells when it was written).
constexpr uint16_t DosTime = 0;
constexpr uint16_t DosDate = (0 << 9) | (1 << 5) | 1;

} // namespace

// What the local header and the central directory say alike of a member:
// version needed, flags, method, time and date, CRC, sizes, name length.
void ZipWriter::describe(QByteArray &b, const Entry &e)
{
    le16(b, 20); // version needed: deflate
    le16(b, deflateFlags());
    le16(b, Z_DEFLATED);
    le16(b, DosTime);
    le16(b, DosDate);
    le32(b, e.crc);
    le32(b, uint32_t(e.compressed));
    le32(b, uint32_t(e.size));
    le16(b, uint32_t(e.name.size()));
}

// One member deflated as one stream, passed to the file as the output
// buffer fills.
class ZipWriter::Deflater {
public:
    explicit Deflater(ZipWriter &zip) : m_zip(zip), m_out(OutBytes)
    {
        m_ready = deflateInit2(&m_z, XlsxDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    }

    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_z);
    }

    bool write(const char *data, size_t size)
    {
        m_crc = crc32_z(m_crc, reinterpret_cast<const Bytef *>(data), size);
        m_size += size;
        return deflateAll(data, size, Z_NO_FLUSH);
    }

    // The end of the stream; false when it could not be deflated or written.
    bool finish() { return deflateAll(nullptr, 0, Z_FINISH); }

    uint32_t crc() const { return uint32_t(m_crc); }
    uint64_t size() const { return m_size; }
    uint64_t compressed() const { return m_compressed; }

private:
    static constexpr size_t OutBytes = size_t(1) << 18;

    bool deflateAll(const char *data, size_t size, int flush)
    {
        if (!m_ready)
            return m_zip.fail(ENOMEM);
        do {
            // zlib counts its input in uInt
            const size_t take = std::min<size_t>(size, std::numeric_limits<uInt>::max());
            m_z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
            m_z.avail_in = uInt(take);
            const int mode = take == size ? flush : Z_NO_FLUSH;
            for (;;) {
                m_z.next_out = m_out.data();
                m_z.avail_out = uInt(m_out.size());
                const int rc = deflate(&m_z, mode);
                if (rc == Z_STREAM_ERROR)
                    return m_zip.fail(ENOMEM);
                const size_t produced = m_out.size() - m_z.avail_out;
                m_compressed += produced;
                if (produced > 0 && !m_zip.put(m_out.data(), produced))
                    return false;
                if (mode == Z_FINISH ? rc == Z_STREAM_END : m_z.avail_out > 0)
                    break;
            }
            data += take;
            size -= take;
        } while (size > 0);
        return true;
    }

    ZipWriter &m_zip;
    z_stream m_z{};
    bool m_ready = false;
    std::vector<unsigned char> m_out;
    uLong m_crc = crc32(0L, nullptr, 0);
    uint64_t m_size = 0;
    uint64_t m_compressed = 0;
};

ZipWriter::ZipWriter(int fd) : m_fd(fd) {}

ZipWriter::~ZipWriter() = default;

bool ZipWriter::fail(int err)
{
    if (m_error == 0)
        m_error = err ? err : EIO;
    return false;
}

bool ZipWriter::put(const void *data, size_t size)
{
    if (m_error)
        return false;
    if (m_offset + size > ClassicLimit)
        return fail(EFBIG);
    if (!putAt(m_offset, data, size))
        return false;
    m_offset += size;
    return true;
}

bool ZipWriter::putAt(uint64_t offset, const void *data, size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size, off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        if (n == 0)
            return fail(ENOSPC);
        p += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

QByteArray ZipWriter::localHeader(const Entry &e) const
{
    QByteArray h;
    le32(h, 0x04034b50);
    describe(h, e);
    le16(h, 0); // no extra field
    h.append(e.name);
    return h;
}

bool ZipWriter::begin(const char *name)
{
    if (m_error)
        return false;
    if (m_member && !end())
        return false;
    Entry e;
    e.name = QByteArray(name);
    e.offset = m_offset;
    if (!put(localHeader(e).constData(), size_t(30 + e.name.size())))
        return false;
    m_entries.push_back(e);
    m_member = std::make_unique<Deflater>(*this);
    return true;
}

bool ZipWriter::write(const char *data, size_t size)
{
    if (m_error || !m_member)
        return fail(EINVAL); // keeps the first error
    return m_member->write(data, size);
}

bool ZipWriter::end()
{
    if (!m_member)
        return m_error == 0;
    const bool ok = m_member->finish();
    Entry &e = m_entries.back();
    e.crc = m_member->crc();
    e.size = m_member->size();
    e.compressed = m_member->compressed();
    m_member.reset();
    if (!ok)
        return false;
    if (e.size > ClassicLimit)
        return fail(EFBIG);
    // The header, now with the CRC and sizes, over the one written first.
    return putAt(e.offset, localHeader(e).constData(), size_t(30 + e.name.size()));
}

bool ZipWriter::add(const char *name, const QByteArray &data)
{
    return begin(name) && write(data.constData(), size_t(data.size())) && end();
}

bool ZipWriter::finish()
{
    if (!end())
        return false;
    const uint64_t start = m_offset;
    QByteArray dir;
    for (const Entry &e : m_entries) {
        le32(dir, 0x02014b50);
        le16(dir, 20); // made by: MS-DOS attributes, version 2.0
        describe(dir, e);
        le16(dir, 0); // extra
        le16(dir, 0); // comment
        le16(dir, 0); // disk
        le16(dir, 0); // internal attributes
        le32(dir, 0); // external attributes
        le32(dir, uint32_t(e.offset));
        dir.append(e.name);
    }
    if (!put(dir.constData(), size_t(dir.size())))
        return false;
    QByteArray tail;
    le32(tail, 0x06054b50);
    le16(tail, 0);
    le16(tail, 0);
    le16(tail, uint32_t(m_entries.size()));
    le16(tail, uint32_t(m_entries.size()));
    le32(tail, uint32_t(dir.size()));
    le32(tail, uint32_t(start));
    le16(tail, 0);
    return put(tail.constData(), size_t(tail.size()));
}

} // namespace divuv
