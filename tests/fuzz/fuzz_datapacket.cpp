// libFuzzer target for the XML data packet reader and writer. Not part of the
// default build; built by hand with clang over the core library of the normal
// build (for what the packet code calls), for example:
//
//   cmake --build build --target divuv_core
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC \
//     -I src/core -I build/src/core $(pkg-config --cflags Qt6Core) \
//     tests/fuzz/fuzz_datapacket.cpp src/core/datapacket.cpp src/core/memtable.cpp src/core/cp1252.cpp \
//     build/src/core/libdivuv_core.a $(pkg-config --libs Qt6Core) -o fuzz_datapacket
//   ./fuzz_datapacket -max_total_time=300 -timeout=5 corpus tests/data/packets
//
// Whatever the bytes, the reader must return (true or false) without crashing
// or hanging; a packet it accepts must be written (its names were checked on
// reading), survive a second read and write the same bytes again; and what is
// written is XML for the toolkit's reader alone, unless a value holds a
// character XML cannot carry (written as the format's reference).

#include "cp1252.h"
#include "datapacket.h"

#include <QXmlStreamReader>

#include <cstdint>
#include <cstdlib>

namespace {

bool holdsCharacterXmlCannotCarry(const divuv::MemTable &table)
{
    for (int r = 0; r < table.rowCount(); ++r)
        for (int f = 0; f < table.fieldCount(); ++f) {
            const QVariant v = table.value(r, f);
            if (v.typeId() != QMetaType::QString)
                continue;
            const QString s = v.toString();
            for (qsizetype k = 0; k < s.size(); ++k) {
                const char16_t u = s.at(k).unicode();
                if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF)
                    return true;
                if (QChar::isHighSurrogate(u) && k + 1 < s.size() && s.at(k + 1).isLowSurrogate())
                    ++k;
                else if (QChar::isSurrogate(u))
                    return true;
            }
        }
    for (const auto &p : table.params)
        for (QChar c : p.second)
            if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE)
                return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace divuv;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    MemTable table;
    QString error;
    if (!DataPacket::read(bytes, table, &error)) {
        if (error.isEmpty())
            abort(); // a refusal always says why
        return 0;
    }
    const bool xml = !holdsCharacterXmlCannotCarry(table);
    for (PacketEncoding enc : {PacketEncoding::Ansi, PacketEncoding::Utf8}) {
        const QByteArray written = DataPacket::write(table, enc, &error);
        if (written.isEmpty())
            abort(); // what the reader accepts, the writer writes
        MemTable again;
        if (!DataPacket::read(written, again, &error))
            abort(); // what the writer writes, the reader reads
        if (DataPacket::write(again, enc) != written)
            abort(); // and writes again unchanged
        if (xml) {
            const bool utf8 = written.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"");
            QXmlStreamReader r(utf8 ? QString::fromUtf8(written) : fromCp1252(written));
            while (!r.atEnd())
                r.readNext();
            if (r.hasError())
                abort(); // XML as it stands
        }
    }
    return 0;
}
