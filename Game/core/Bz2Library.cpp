/*
 * Binds the bzip2 functions at run time and streams saves through them in fixed blocks. Both
 * conversions first make sure the library is loaded, write into a temporary file beside the
 * target, and rename it into place only when reading, writing and the stream's error state all
 * came out well. The function table and the loaded flag are shared state: the table is filled in
 * one step once all names were found and cleared on unloading, so its stream functions may be
 * called only while the flag is set.
 */
#include "core/Bz2Library.h"

#include "platform/Files.h"
#include "platform/System.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

const char* const CBz2Library::kDefaultLibraryNames[3] = {"libbz2.so.1.0", "libbz2.so.1",
                                                          "libbz2.so"};

// The entry points, looked up by name. The stream handle is opaque here.
struct CBz2Library::Api {
    const char* (*bzlibVersion)() = nullptr;
    void* (*bzopen)(const char* path, const char* mode) = nullptr;
    void* (*bzdopen)(int fd, const char* mode) = nullptr;
    int (*bzread)(void* stream, void* buffer, int length) = nullptr;
    int (*bzwrite)(void* stream, void* buffer, int length) = nullptr;
    int (*bzflush)(void* stream) = nullptr;
    void (*bzclose)(void* stream) = nullptr;
    const char* (*bzerror)(void* stream, int* errnum) = nullptr;
};

namespace {

constexpr int kBlock = 4096;
constexpr int kBzOk = 0;
constexpr int kBzStreamEnd = 4;

// The field's own type picks the cast, so a signature in Api must match the library's real one; a
// mismatch would compile and fail only at the call.
template <class F> bool Lookup(const platform::SharedLibrary& lib, const char* name, F& out) {
    out = reinterpret_cast<F>(lib.symbol(name));
    return out != nullptr;
}

void CantOpen(const std::string& path) {
    std::printf("can't open [%s]\n", path.c_str());
    std::fprintf(stderr, "reason:%s\n", std::strerror(errno));
}

// Modification time of a game path, or nullopt when it has none.
bool WriteTime(const std::string& gamePath, std::filesystem::file_time_type& out) {
    // With the error code overload a missing file gives false here instead of an exception.
    std::error_code ec;
    out = std::filesystem::last_write_time(platform::resolvePath(gamePath), ec);
    return !ec;
}

} // namespace

CBz2Library::CBz2Library()
    : CBz2Library(std::vector<std::string>(std::begin(kDefaultLibraryNames),
                                           std::end(kDefaultLibraryNames))) {}

// Opens nothing yet. The table exists from the start because Unload, which the destructor calls,
// writes to it even when no library was ever loaded.
CBz2Library::CBz2Library(std::vector<std::string> libraryNames)
    : m_Names(std::move(libraryNames)), m_Library(std::make_unique<platform::SharedLibrary>()),
      m_Api(std::make_unique<Api>()) {}

CBz2Library::~CBz2Library() { Unload(); }

bool CBz2Library::LoadBz2Library() {
    if (m_Loaded) return true;
    bool opened = false;
    for (const std::string& name : m_Names)
        if ((opened = m_Library->open(name))) break;
    if (!opened) {
        std::fprintf(stderr, "Can't load %s\n", m_Names.empty() ? "" : m_Names.front().c_str());
        return false;
    }
    // Filled locally first, so m_Api never holds a partial set when a later name is missing.
    Api api;
    const bool all = Lookup(*m_Library, "BZ2_bzlibVersion", api.bzlibVersion) &&
                     Lookup(*m_Library, "BZ2_bzopen", api.bzopen) &&
                     Lookup(*m_Library, "BZ2_bzdopen", api.bzdopen) &&
                     Lookup(*m_Library, "BZ2_bzread", api.bzread) &&
                     Lookup(*m_Library, "BZ2_bzwrite", api.bzwrite) &&
                     Lookup(*m_Library, "BZ2_bzflush", api.bzflush) &&
                     Lookup(*m_Library, "BZ2_bzclose", api.bzclose) &&
                     Lookup(*m_Library, "BZ2_bzerror", api.bzerror);
    if (!all) {
        std::fprintf(stderr, "GetProcAddress failed.\n");
        // Closed with m_Loaded still false, so the next call starts again from the first name.
        m_Library->close();
        return false;
    }
    *m_Api = api;
    m_Loaded = true;
    return true;
}

void CBz2Library::Unload() {
    if (m_Loaded) m_Library->close();
    *m_Api = Api{};
    m_Loaded = false;
}

std::string CBz2Library::Version() const {
    return m_Loaded && m_Api->bzlibVersion ? m_Api->bzlibVersion() : "";
}

bool CBz2Library::CompressSave(const char* name, bool keep) {
    if (!name || !LoadBz2Library()) return false;
    const std::string save = std::string(name) + ".zug";
    const std::string copy = std::string(name) + ".bz2";
    const std::string temp = copy + ".tmp";

    if (keep) {
        // Equal times count as up to date. When the copy is older, or either time cannot be read,
        // the copy is removed before compressing, so a later failure leaves no copy. Without keep,
        // an existing copy stays until the rename.
        std::filesystem::file_time_type saveTime, copyTime;
        if (WriteTime(copy, copyTime) && WriteTime(save, saveTime) && copyTime >= saveTime)
            return true;
        platform::removeFile(copy);
    }

    std::FILE* in = platform::openFile(save, "rb");
    if (!in) {
        CantOpen(save);
        return false;
    }
    // The level becomes a single digit, 9 giving "w9", so it must stay within 1 to 9.
    char mode[3] = {'w', static_cast<char>('0' + m_Level), '\0'};
    void* out = m_Api->bzopen(platform::resolvePath(temp).c_str(), mode);
    if (!out) {
        std::printf("can't bz2openstream\n");
        std::fclose(in);
        return false;
    }
    char buffer[kBlock];
    bool ok = true;
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        if (m_Api->bzwrite(out, buffer, static_cast<int>(n)) != static_cast<int>(n)) {
            ok = false;
            break;
        }
    }
    // A read of 0 bytes ends the loop at the end of the file and on an error alike; this tells
    // them apart.
    if (std::ferror(in)) ok = false;
    int error = kBzOk;
    // Must be asked before bzclose, which frees the stream.
    m_Api->bzerror(out, &error);
    if (error != kBzOk) ok = false;
    m_Api->bzclose(out);
    std::fclose(in);
    if (!ok || !platform::renameFile(temp, copy)) {
        platform::removeFile(temp);
        return false;
    }
    return true;
}

bool CBz2Library::DecompressSave(const char* name) { return DecompressSave(name, UINT64_MAX); }

bool CBz2Library::DecompressSave(const char* name, uint64_t maxBytes) {
    if (!name || !LoadBz2Library()) return false;
    const std::string save = std::string(name) + ".zug";
    const std::string copy = std::string(name) + ".bz2";
    const std::string temp = save + ".tmp";

    std::FILE* out = platform::openFile(temp, "wb");
    if (!out) {
        CantOpen(temp);
        return false;
    }
    void* in = platform::fileExists(copy)
                   ? m_Api->bzopen(platform::resolvePath(copy).c_str(), "rb")
                   : nullptr;
    if (!in) {
        std::printf("can't bz2openstream\n");
        std::fclose(out);
        platform::removeFile(temp);
        return false;
    }
    char buffer[kBlock];
    bool ok = true;
    uint64_t written = 0;
    for (;;) {
        const int n = m_Api->bzread(in, buffer, sizeof buffer);
        if (n < 0) {
            ok = false; // damaged or cut short
            break;
        }
        if (n == 0) break;
        // Counted before the block is written. With maxBytes 5000, a first block of 4096 passes; a
        // second one makes 8192 and stops the loop with 4096 bytes handed to the file. A stream of
        // exactly maxBytes is accepted.
        written += static_cast<uint64_t>(n);
        if (written > maxBytes) {
            std::printf("expanded copy larger than %llu bytes\n",
                        static_cast<unsigned long long>(maxBytes));
            ok = false;
            break;
        }
        if (std::fwrite(buffer, 1, static_cast<size_t>(n), out) != static_cast<size_t>(n)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // Only a stream read to its end marker counts.
        int error = kBzOk;
        m_Api->bzerror(in, &error);
        ok = error == kBzOk || error == kBzStreamEnd;
    }
    m_Api->bzclose(in);
    // Closing flushes buffered bytes, so a full disk may show up only here, after every fwrite
    // succeeded.
    if (std::fclose(out) != 0) ok = false;
    if (!ok || !platform::renameFile(temp, save)) {
        platform::removeFile(temp);
        return false;
    }
    // Deleted only once the save is in place, so the data exists in at least one of the two files
    // throughout.
    platform::removeFile(copy);
    return true;
}
