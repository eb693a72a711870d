/*
 * Maps Windows-style game paths onto a case-sensitive file system and does the file work on the
 * result. The functions that touch files go through resolvePath, which starts at the folder given
 * to setGameFolder unless the path is absolute. Text has bare line feeds in memory and CR LF on
 * disk, translated on the fly by the streams of openFile or in one piece by toCrLf and fromCrLf.
 * isInsideGameFolder judges a path by its spelling and resolvesInsideGameFolder also follows
 * links; the file functions call neither, so a caller who needs that limit must ask first. File
 * errors are reported through return values.
 */
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// Empty until set; game paths then resolve relative to the current directory.
fs::path& folderStore() {
    static fs::path folder;
    return folder;
}

// Folds only A to Z, whatever the locale, so names with other letters must match those byte for
// byte.
char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Splits a game path into its components ('\' and '/' both separate; empty
// components vanish). Sets absolute when it starts with a separator.
std::vector<std::string> splitGamePath(std::string_view path, bool& absolute) {
    absolute = !path.empty() && (path.front() == '/' || path.front() == '\\');
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!cur.empty()) parts.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next
            // component.
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) parts.push_back(std::move(cur));
    return parts;
}

// Looks at the entry itself without following it, so a link with no target counts as existing.
bool pathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// The entry of dir whose name equals name without regard to case: the
// first such name in byte order, so the choice never depends on the order
// in which the file system lists a folder.
std::optional<std::string> findNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
    if (ec) return std::nullopt;
    std::optional<std::string> best;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string entry = it->path().filename().string();
        // Of README.txt and Readme.txt the first wins, as 'E' sorts before 'e'.
        if (equalsNoCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
    }
    return best;
}

// Text-mode streams: a cookie stream over a binary one that translates line
// ends the way a Windows text-mode stream does.
struct TextCookie {
    std::FILE* raw = nullptr;
    unsigned char buf[4096];
    size_t pos = 0, len = 0;
    int stash = -1;       // one byte read ahead after a CR
    long long offset = 0; // translated bytes read or written so far
};

// Gives a byte as 0..255, -1 at the end and -2 on a read error. The buffer is unsigned so that
// byte 0xFF cannot be taken for -1.
int nextRaw(TextCookie* c) {
    if (c->stash >= 0) {
        int v = c->stash;
        c->stash = -1;
        return v;
    }
    if (c->pos == c->len) {
        c->len = std::fread(c->buf, 1, sizeof c->buf, c->raw);
        c->pos = 0;
        if (c->len == 0) return std::ferror(c->raw) ? -2 : -1;
    }
    return c->buf[c->pos++];
}

ssize_t textRead(void* cookie, char* out, size_t size) {
    auto* c = static_cast<TextCookie*>(cookie);
    size_t n = 0;
    while (n < size) {
        int v = nextRaw(c);
        // Bytes already translated are handed over first; the error is returned only when there
        // are none.
        if (v == -2) return n ? static_cast<ssize_t>(n) : -1;
        if (v < 0) break;
        if (v == '\r') {
            // Whether a CR stays depends on the byte after it, which may lie in the next buffer
            // load; nextRaw refills as needed. CR CR LF comes out as CR LF: the second CR is
            // stashed, read again and then joined with the LF. A CR at the end of the file is
            // kept.
            int w = nextRaw(c);
            if (w == '\n') {
                out[n++] = '\n';
                continue;
            }
            if (w >= 0) c->stash = w;
        }
        out[n++] = static_cast<char>(v);
    }
    c->offset += static_cast<long long>(n);
    return static_cast<ssize_t>(n);
}

// Writes the runs between line feeds in one piece each: "a\nb" goes out as "a", CR LF, "b". The
// result and the offset count the caller's bytes, not the added CRs.
ssize_t textWrite(void* cookie, const char* in, size_t size) {
    auto* c = static_cast<TextCookie*>(cookie);
    size_t start = 0;
    for (size_t i = 0; i < size; ++i) {
        if (in[i] != '\n') continue;
        if (i > start && std::fwrite(in + start, 1, i - start, c->raw) != i - start) return -1;
        if (std::fwrite("\r\n", 1, 2, c->raw) != 2) return -1;
        start = i + 1;
    }
    if (size > start && std::fwrite(in + start, 1, size - start, c->raw) != size - start) return -1;
    c->offset += static_cast<long long>(size);
    return static_cast<ssize_t>(size);
}

int textSeek(void* cookie, off64_t* where, int whence) {
    auto* c = static_cast<TextCookie*>(cookie);
    // A move by zero only asks for the position, so the bytes read ahead must survive it.
    if (whence == SEEK_CUR && *where == 0) {
        *where = c->offset;
        return 0;
    }
    // Any real move drops what was read ahead. Offsets other than the start
    // and the end are taken as raw file offsets.
    c->pos = c->len = 0;
    c->stash = -1;
    long target = static_cast<long>(*where);
    int rawWhence = SEEK_SET;
    if (whence == SEEK_CUR)
        target += static_cast<long>(c->offset);
    else if (whence == SEEK_END)
        rawWhence = SEEK_END;
    if (std::fseek(c->raw, target, rawWhence) != 0) return -1;
    long now = std::ftell(c->raw);
    if (now < 0) return -1;
    c->offset = now;
    *where = now;
    return 0;
}

// Runs when the text stream is closed. The cookie owns the raw stream, and both are released even
// if closing reports an error.
int textClose(void* cookie) {
    auto* c = static_cast<TextCookie*>(cookie);
    int r = std::fclose(c->raw);
    delete c;
    return r == 0 ? 0 : -1;
}

} // namespace

void setGameFolder(const fs::path& folder) {
    folderStore() = folder;
}
const fs::path& gameFolder() {
    return folderStore();
}

fs::path resolvePath(std::string_view gamePath) {
    bool absolute = false;
    const std::vector<std::string> parts = splitGamePath(gamePath, absolute);
    fs::path cur = absolute ? fs::path("/") : gameFolder();
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        // Kept as they are, not collapsed, so the file system applies them after any links before
        // them.
        if (part == "." || part == "..") {
            cur /= part;
            continue;
        }
        const fs::path exact = cur / part;
        // An exact name wins over other spellings and saves listing the folder.
        if (pathExists(exact)) {
            cur = exact;
            continue;
        }
        std::optional<std::string> match = findNoCase(cur, part);
        // Leaves i at the unmatched component, where the loop below goes on.
        if (!match) break;
        cur /= *match;
    }
    for (; i < parts.size(); ++i)
        cur /= parts[i];
    return cur;
}

bool isInsideGameFolder(std::string_view gamePath) {
    bool absolute = false;
    const std::vector<std::string> parts = splitGamePath(gamePath, absolute);
    if (absolute || parts.empty()) return false;
    // A drive letter ("c:") is as absolute as a leading separator.
    if (parts.front().size() >= 2 && parts.front()[1] == ':') return false;
    int depth = 0;
    for (const std::string& p : parts) {
        if (p == ".") continue;
        if (p == "..") {
            // Tested at every step, so a path that leaves the folder and comes back is refused as
            // well: "a\..\..\b" runs through depths 1, 0, -1.
            if (--depth < 0) return false;
        } else {
            ++depth;
        }
    }
    // Depth 0 is the game folder itself, as in "a\..", and does not count as inside.
    return depth > 0;
}

std::string realPath(std::string_view gamePath) {
    std::error_code ec;
    fs::path path = fs::absolute(resolvePath(gamePath), ec);
    if (ec) return {};
    // A link whose target does not exist (yet) still leads to that target.
    for (int hops = 0; hops < 40 && fs::is_symlink(fs::symlink_status(path, ec)); ++hops) {
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return {};
        // A relative link target counts from the folder holding the link.
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    // Resolves the part that exists and only normalises the rest, so a file not yet created still
    // gets a path.
    const fs::path real = fs::weakly_canonical(path, ec);
    return ec ? std::string() : real.string();
}

bool resolvesInsideGameFolder(std::string_view gamePath) {
    if (!isInsideGameFolder(gamePath)) return false;
    std::error_code ec;
    const fs::path folder = gameFolder().empty() ? fs::current_path(ec) : fs::absolute(gameFolder(), ec);
    if (ec) return false;
    // The root needs the same treatment as the target, or a link in the game folder's own path
    // would make the two differ.
    const fs::path root = fs::weakly_canonical(folder, ec);
    if (ec) return false;
    const std::string target = realPath(gamePath);
    if (target.empty()) return false;
    // Component by component: the root, then at least one name below it.
    const fs::path path(target);
    auto r = root.begin();
    auto p = path.begin();
    // Comparing whole components keeps /game2/x from passing as part of /game, which a plain text
    // prefix would allow.
    for (; r != root.end(); ++r, ++p) {
        if (r->empty() && std::next(r) == root.end()) break; // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    for (; p != path.end(); ++p)
        if (!p->empty() && *p != "." && *p != "..") return true;
    return false;
}

bool fileExists(std::string_view gamePath) {
    std::error_code ec;
    return fs::is_regular_file(resolvePath(gamePath), ec);
}

bool directoryExists(std::string_view gamePath) {
    std::error_code ec;
    return fs::is_directory(resolvePath(gamePath), ec);
}

std::FILE* openFile(std::string_view gamePath, const char* mode) {
    if (!mode || !*mode) return nullptr;
    const bool binary = std::strchr(mode, 'b') != nullptr;
    const bool update = std::strchr(mode, '+') != nullptr;
    std::string rawMode;
    // Drops 't' and 'b' and adds one 'b' at the end: "rt" opens as "rb". The raw stream is always
    // binary, as translation is done above it.
    for (const char* m = mode; *m; ++m)
        if (*m != 't' && *m != 'b') rawMode += *m;
    rawMode += 'b';
    const fs::path path = resolvePath(gamePath);
    std::FILE* raw = std::fopen(path.c_str(), rawMode.c_str());
    // A '+' mode also gets the raw stream, so its line ends are those on disk.
    if (!raw || binary || update) return raw;

    auto* cookie = new TextCookie;
    cookie->raw = raw;
    cookie_io_functions_t io{};
    const char kind = mode[0];
    if (kind == 'r')
        io.read = textRead;
    else
        io.write = textWrite;
    io.seek = textSeek;
    io.close = textClose;
    std::string cookieMode(1, kind);
    if (kind == 'a') cookie->offset = std::ftell(raw) < 0 ? 0 : std::ftell(raw);
    std::FILE* text = fopencookie(cookie, cookieMode.c_str(), io);
    // Without a text stream textClose will never run, so both parts are released here.
    if (!text) {
        std::fclose(raw);
        delete cookie;
    }
    return text;
}

std::optional<std::string> readFile(std::string_view gamePath) {
    const fs::path path = resolvePath(gamePath);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Read in large pieces: the world's loaders read megabytes at game start,
    // and a character iterator costs several times the read itself. The size
    // is only a hint (the file may be no regular file, or change meanwhile).
    std::string bytes;
    std::error_code ec;
    if (const auto size = fs::file_size(path, ec); !ec) bytes.reserve(static_cast<size_t>(size));
    char piece[64 * 1024];
    do {
        in.read(piece, sizeof piece);
        // The last read comes up short and sets the fail state, yet its bytes are good, so they
        // are appended before the loop tests the stream. A file of 102400 bytes arrives as 65536
        // and 36864.
        bytes.append(piece, static_cast<size_t>(in.gcount()));
    } while (in);
    // Reaching the end is normal; only a real read error gives no result. An empty file gives an
    // empty string.
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::optional<std::string> readTextFile(std::string_view gamePath) {
    std::optional<std::string> bytes = readFile(gamePath);
    if (!bytes) return std::nullopt;
    return fromCrLf(*bytes);
}

bool writeFile(std::string_view gamePath, std::string_view bytes) {
    const fs::path path = resolvePath(gamePath);
    std::error_code ec;
    // The error is not looked at because a missing folder makes the open below fail.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so a full disk may show only here; the state is read
    // afterwards.
    out.close();
    return !out.fail();
}

bool writeTextFile(std::string_view gamePath, std::string_view text) {
    return writeFile(gamePath, toCrLf(text));
}

std::string toCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 1);
    for (char c : text) {
        // A CR already there stays and gains a second one; fromCrLf removes just one again, so the
        // two together return the original text.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string fromCrLf(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i];
    }
    return out;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") pattern = "*"; // as on Windows: also names without a dot
    // Iterative wildcard match with one back-track point for the last '*'.
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() &&
            (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // Lets the last '*' take one more character and tries again. For "aab" against "*ab",
            // the 'b' fails at the second 'a', the star takes the first 'a', and "ab" then
            // matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> listDirectory(std::string_view folderGamePath, std::string_view pattern,
                                       ListKind kind) {
    std::vector<std::string> names;
    fs::path dir = resolvePath(folderGamePath);
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return names;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string name = it->path().filename().string();
        if (!matchesPattern(name, pattern)) continue;
        // A separate error code, so that one entry that cannot be queried does not end the
        // listing; it counts as a file.
        std::error_code tec;
        const bool isDir = it->is_directory(tec);
        if (kind == ListKind::Files && isDir) continue;
        if (kind == ListKind::Folders && !isDir) continue;
        names.push_back(name);
    }
    // The file system lists entries in no fixed order. Sorting is by byte, so capitals come before
    // small letters.
    std::sort(names.begin(), names.end());
    return names;
}

bool createDirectories(std::string_view gamePath) {
    const fs::path path = resolvePath(gamePath);
    std::error_code ec;
    fs::create_directories(path, ec);
    // Asks for the outcome because create_directories also returns false when the folder was
    // already there.
    return fs::is_directory(path, ec);
}

bool removeFile(std::string_view gamePath) {
    const fs::path path = resolvePath(gamePath);
    std::error_code ec;
    fs::remove(path, ec);
    // Success means that nothing is left under the name, so a file that never existed counts as
    // removed.
    return !pathExists(path);
}

bool renameFile(std::string_view fromGamePath, std::string_view toGamePath) {
    const fs::path from = resolvePath(fromGamePath);
    const fs::path to = resolvePath(toGamePath);
    std::error_code ec;
    // An existing file at the target is replaced, including one whose name differs only in case,
    // since resolvePath has found it.
    fs::rename(from, to, ec);
    return !ec;
}

} // namespace platform
