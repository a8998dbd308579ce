// libFuzzer target for the XML data packet reader. Not part of the default
// build; built by hand with clang, for example:
//
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fPIC \
//     -I src/core $(pkg-config --cflags Qt6Core) \
//     tests/fuzz/fuzz_datapacket.cpp src/core/datapacket.cpp src/core/memtable.cpp src/core/cp1252.cpp \
//     $(pkg-config --libs Qt6Core) -o fuzz_datapacket
//   ./fuzz_datapacket -max_total_time=300 -timeout=5 tests/fuzz/corpus
//
// Whatever the bytes, the reader must return (true or false) without crashing
// or hanging; a packet it accepts must survive a write and a second read.

#include "datapacket.h"

#include <cstdint>
#include <cstdlib>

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
    for (PacketEncoding enc : {PacketEncoding::Ansi, PacketEncoding::Utf8}) {
        const QByteArray written = DataPacket::write(table, enc);
        MemTable again;
        if (!DataPacket::read(written, again, &error))
            abort(); // what the writer writes, the reader reads
        if (DataPacket::write(again, enc) != written)
            abort(); // and writes again unchanged
    }
    return 0;
}
