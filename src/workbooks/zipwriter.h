#pragma once
// A zip archive written front to back into an open file: the container of
// an .xlsx workbook.
//
// Every member is deflated (zlib level XlsxDeflateLevel) as one stream on
// the caller's thread, its bytes passed to the file as they come: the memory
// held is a small buffer whatever the size of the member.
//
// Each member's local header is written before its data and completed with
// the CRC and sizes when the member ends (the file is seekable). Sizes and
// offsets are those of the classic format: an archive or member beyond 4 GB
// fails with EFBIG.
//
//   ZipWriter zip(fd);
//   zip.add("[Content_Types].xml", bytes);
//   zip.begin("xl/worksheets/sheet1.xml");
//   zip.write(p, n); ...
//   zip.end();
//   if (!zip.finish()) ... zip.errorCode()

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace divuv {

// The level every member is deflated at (zlib's 1..9).
inline constexpr int XlsxDeflateLevel = 1;

class ZipWriter {
public:
    // fd: a file open for writing, empty; not closed here.
    explicit ZipWriter(int fd);
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    // A whole member at once.
    bool add(const char *name, const QByteArray &data);

    // A member written in pieces: begin, write any number of times, end.
    bool begin(const char *name);
    bool write(const char *data, size_t size);
    bool end();

    // The central directory, after the last member.
    bool finish();

    // The system error number of the first failure (EFBIG when the archive
    // outgrows the format); 0 while none.
    int errorCode() const { return m_error; }

private:
    class Deflater;
    struct Entry {
        QByteArray name;
        uint32_t crc = 0;
        uint64_t compressed = 0;
        uint64_t size = 0;
        uint64_t offset = 0;
    };

    bool fail(int err);
    bool put(const void *data, size_t size); // at the end of the file
    bool putAt(uint64_t offset, const void *data, size_t size);
    QByteArray localHeader(const Entry &e) const;
    static void describe(QByteArray &b, const Entry &e);

    int m_fd;
    uint64_t m_offset = 0;
    int m_error = 0;
    std::vector<Entry> m_entries;
    std::unique_ptr<Deflater> m_member; // the open member
};

} // namespace divuv
