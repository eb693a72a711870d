#include "gfx/GfxSupport.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace gfx {

// Stand-in: the core's NullLog replaces this (it writes nothing either).
void NullLog(const char*, ...) {}

// Stand-in: the core's LogSaveDebug (savedebug.txt) replaces this.
void LogSaveDebug(const char* format, ...) {
    std::FILE* f = std::fopen("savedebug.txt", "a");
    if (!f) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fclose(f);
}

// Stand-in: the core's CriticalError (the Abort/Retry/Ignore box) replaces
// this; until then the text goes to stderr and the caller goes on (Ignore).
void CriticalError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("Critical error!\n---  ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputs("  ---\n", stderr);
    va_end(args);
}

namespace {
// Stand-in: the platform's game-path resolution (game folder, case-insensitive
// components) replaces this; until then paths are taken relative to the
// working directory with '\' turned into '/'.
std::string ResolveGamePath(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}
} // namespace

bool ReadGameFile(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    std::FILE* f = std::fopen(ResolveGamePath(path).c_str(), "rb");
    if (!f) return false;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool GameFileExists(const std::string& path) {
    std::FILE* f = std::fopen(ResolveGamePath(path).c_str(), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

} // namespace gfx
