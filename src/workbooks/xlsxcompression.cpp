#include "xlsxcompression.h"

#include <minizip/zip.h>

#include <dlfcn.h>

#include <atomic>

namespace {

using OpenNewFile = int (*)(zipFile, const char *, const zip_fileinfo *, const void *, uInt, const void *, uInt,
                            const char *, int, int, int, int, int, int, const char *, uLong, uLong, uLong, int);

std::atomic<int> lastLevel{0};

// minizip's own function: the next definition after this program's, in the
// shared library libxlsxwriter was linked against. Null if it cannot be found.
OpenNewFile realOpenNewFile()
{
    static const OpenNewFile real = [] {
        void *f = dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64");
        if (!f) {
            if (void *lib = dlopen("libminizip.so.1", RTLD_LAZY | RTLD_NOLOAD))
                f = dlsym(lib, "zipOpenNewFileInZip4_64");
        }
        return reinterpret_cast<OpenNewFile>(f);
    }();
    return real;
}

} // namespace

// Defined in the program, so the dynamic linker binds libxlsxwriter's call
// here rather than to minizip: the same call with the member deflated at
// XlsxDeflateLevel. Stored members (level 0) are left alone.
extern "C" int zipOpenNewFileInZip4_64(zipFile file, const char *filename, const zip_fileinfo *zipfi,
                                       const void *extrafield_local, uInt size_extrafield_local,
                                       const void *extrafield_global, uInt size_extrafield_global,
                                       const char *comment, int method, int level, int raw, int windowBits,
                                       int memLevel, int strategy, const char *password, uLong crcForCrypting,
                                       uLong versionMadeBy, uLong flagBase, int zip64)
{
    const OpenNewFile real = realOpenNewFile();
    if (!real)
        return ZIP_INTERNALERROR;
    if (method == Z_DEFLATED && level != 0)
        level = divuv::XlsxDeflateLevel;
    lastLevel.store(level, std::memory_order_relaxed);
    return real(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                size_extrafield_global, comment, method, level, raw, windowBits, memLevel, strategy, password,
                crcForCrypting, versionMadeBy, flagBase, zip64);
}

namespace divuv {

int xlsxLastDeflateLevel()
{
    return lastLevel.load(std::memory_order_relaxed);
}

bool xlsxMinizipFound()
{
    return realOpenNewFile() != nullptr;
}

} // namespace divuv
