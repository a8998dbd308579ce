#include "zipwriter.h"

#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>

namespace divuv {

namespace {

std::atomic<int> mostChunks{0};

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

// One member deflated in chunks on a few threads (see zipwriter.h); the
// deflated chunks are passed to sink in order as they are ready.
class ZipWriter::Deflater {
public:
    explicit Deflater(ZipWriter &zip) : m_zip(zip) {}

    ~Deflater()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    bool write(const char *data, size_t size)
    {
        while (size > 0 && !m_failed) {
            if (!m_fill) {
                m_fill = takeSpare();
                m_fill->in.reserve(ChunkBytes);
            }
            const size_t take = std::min(ChunkBytes - m_fill->in.size(), size);
            m_fill->in.insert(m_fill->in.end(), data, data + take);
            data += take;
            size -= take;
            if (m_fill->in.size() == ChunkBytes)
                submit(false);
        }
        return !m_failed;
    }

    // The last chunk, then every chunk written; false when a chunk could not
    // be deflated or written.
    bool finish()
    {
        if (!m_failed) {
            if (!m_fill)
                m_fill = takeSpare();
            submit(true);
            writeReady(true);
        }
        for (int seen = mostChunks.load(); seen < m_chunks && !mostChunks.compare_exchange_weak(seen, m_chunks);) {
        }
        return !m_failed;
    }

    uint32_t crc() const { return uint32_t(m_crc); }
    uint64_t size() const { return m_size; }
    uint64_t compressed() const { return m_compressed; }

private:
    static constexpr size_t ChunkBytes = size_t(1) << 20;

    struct Chunk {
        std::vector<unsigned char> in;
        std::vector<unsigned char> out;
        uLong crc = 0;
        bool last = false;
        bool done = false;
        bool ok = false;
    };

    std::unique_ptr<Chunk> takeSpare()
    {
        std::lock_guard lock(m_mutex);
        if (m_spare.empty())
            return std::make_unique<Chunk>();
        std::unique_ptr<Chunk> c = std::move(m_spare.back());
        m_spare.pop_back();
        return c;
    }

    // Raw deflate of the chunk, ending on a byte boundary (or the stream's
    // end for the last one), and the CRC of its bytes.
    static bool deflateChunk(Chunk &c)
    {
        c.crc = crc32_z(0L, c.in.data(), c.in.size());
        z_stream z{};
        if (deflateInit2(&z, XlsxDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        c.out.resize(deflateBound(&z, uLong(c.in.size())) + 64);
        z.next_in = c.in.data();
        z.avail_in = uInt(c.in.size());
        z.next_out = c.out.data();
        z.avail_out = uInt(c.out.size());
        const int flush = c.last ? Z_FINISH : Z_SYNC_FLUSH;
        int rc = Z_OK;
        for (;;) {
            rc = deflate(&z, flush);
            const bool complete = c.last ? rc == Z_STREAM_END : (rc == Z_OK && z.avail_in == 0 && z.avail_out > 0);
            if (complete || (rc != Z_OK && rc != Z_BUF_ERROR))
                break;
            const size_t used = c.out.size() - z.avail_out;
            c.out.resize(c.out.size() * 2);
            z.next_out = c.out.data() + used;
            z.avail_out = uInt(c.out.size() - used);
        }
        const bool ok = c.last ? rc == Z_STREAM_END : rc == Z_OK;
        c.out.resize(c.out.size() - z.avail_out);
        deflateEnd(&z);
        return ok;
    }

    void submit(bool last)
    {
        std::unique_ptr<Chunk> c = std::move(m_fill);
        c->last = last;
        c->done = false;
        ++m_chunks;
        bool inline_ = false;
        {
            std::lock_guard lock(m_mutex);
            inline_ = last && m_pending.empty();
        }
        if (inline_) {
            // The whole member, or a tail with nothing before it in flight.
            c->ok = deflateChunk(*c);
            c->done = true;
            std::lock_guard lock(m_mutex);
            m_pending.push_back(std::move(c));
            return;
        }
        startThreads();
        {
            std::unique_lock lock(m_mutex);
            m_ready.wait(lock, [this] { return m_pending.size() < m_maxInFlight || m_pending.front()->done; });
            m_jobs.push_back(c.get());
            m_pending.push_back(std::move(c));
        }
        m_work.notify_one();
        writeReady(false);
    }

    void startThreads()
    {
        if (!m_threads.empty())
            return;
        const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        m_maxInFlight = size_t(threads) * 2;
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    void work()
    {
        for (;;) {
            Chunk *c = nullptr;
            {
                std::unique_lock lock(m_mutex);
                m_work.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                c = m_jobs.front();
                m_jobs.pop_front();
            }
            const bool ok = deflateChunk(*c);
            {
                std::lock_guard lock(m_mutex);
                c->ok = ok;
                c->done = true;
            }
            m_ready.notify_all();
        }
    }

    // Writes the deflated chunks at the front, in order; with all, waits for
    // every chunk in flight.
    void writeReady(bool all)
    {
        for (;;) {
            std::unique_ptr<Chunk> c;
            {
                std::unique_lock lock(m_mutex);
                if (m_pending.empty())
                    return;
                if (all)
                    m_ready.wait(lock, [this] { return m_pending.front()->done; });
                else if (!m_pending.front()->done)
                    return;
                c = std::move(m_pending.front());
                m_pending.pop_front();
            }
            if (!m_failed) {
                if (!c->ok) {
                    m_failed = true;
                    m_zip.fail(ENOMEM);
                } else {
                    m_crc = crc32_combine(m_crc, c->crc, z_off_t(c->in.size()));
                    m_size += c->in.size();
                    m_compressed += c->out.size();
                    if (!m_zip.put(c->out.data(), c->out.size()))
                        m_failed = true;
                }
            }
            c->in.clear();
            c->out.clear();
            {
                std::lock_guard lock(m_mutex);
                m_spare.push_back(std::move(c));
            }
            m_ready.notify_all();
        }
    }

    ZipWriter &m_zip;
    std::unique_ptr<Chunk> m_fill; // the caller's chunk
    uLong m_crc = crc32(0L, nullptr, 0);
    uint64_t m_size = 0;
    uint64_t m_compressed = 0;
    bool m_failed = false;
    int m_chunks = 0;

    std::mutex m_mutex;
    std::condition_variable m_work, m_ready;
    std::deque<std::unique_ptr<Chunk>> m_pending; // in the member's order
    std::deque<Chunk *> m_jobs;
    std::vector<std::unique_ptr<Chunk>> m_spare;
    std::vector<std::thread> m_threads;
    size_t m_maxInFlight = 1;
    bool m_stop = false;
};

ZipWriter::ZipWriter(int fd) : m_fd(fd) {}

ZipWriter::~ZipWriter() = default;

int ZipWriter::mostMemberChunks()
{
    return mostChunks.load();
}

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
