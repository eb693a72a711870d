/*
 * Gives tests throwaway folders, paths to their input data and a byte comparison of two saves.
 * Scratch folders and the evidence of a failed comparison share one base directory, but only the
 * former are deleted with their object. Input folders come from an environment variable or a path
 * fixed at build time, except the fixtures, which have only the latter. File reads turn a missing
 * file into an empty string, and the save comparison relies on that to reject it.
 */
#include "support/TestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace halbrent::test {

namespace fs = std::filesystem;

// The test run's temporary folders live in the build tree, not in the
// machine's shared temporary folder: nothing outside this run (another run on
// the machine, a clean-up of old temporary files) can remove a folder a test
// is still reading from.
static fs::path tempBase() {
#ifdef HALBRENT_TEST_TMP_DIR
    fs::path base = HALBRENT_TEST_TMP_DIR;
    std::error_code ec;
    fs::create_directories(base, ec);
    // An existing folder leaves ec clear, so only a real failure falls through to the system's
    // temporary folder.
    if (!ec) return base;
#endif
    return fs::temp_directory_path();
}

TempDir::TempDir() {
    std::random_device rd;
    const fs::path base = tempBase();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path candidate = base / ("halbrent-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // True only when this call made the folder: a name already taken gives false and another
        // is drawn, so no two objects own the same one.
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

fs::path TempDir::write(const std::string& rel, const std::string& bytes) const {
    fs::path p = path_ / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
}

std::string TempDir::read(const std::string& rel) const {
    std::ifstream in(path_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

static fs::path fromEnvOr(const char* var, const char* fallback) {
    // A variable that is set but empty counts as unset.
    if (const char* v = std::getenv(var); v && *v) return v;
    return fallback;
}

fs::path sampleWorld() { return fromEnvOr("HALBRENT_SAMPLE_WORLD", HALBRENT_SAMPLE_WORLD_DIR); }
fs::path sampleWorldSmall() {
    return fromEnvOr("HALBRENT_SAMPLE_WORLD_SMALL", HALBRENT_SAMPLE_WORLD_SMALL_DIR);
}
fs::path fixtures() { return HALBRENT_FIXTURES_DIR; }

static std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

::testing::AssertionResult SameSaves(const fs::path& first, const fs::path& second) {
    const std::string a = readAll(first), b = readAll(second);
    // Checked before equality, or two missing files would pass as identical.
    if (a.empty() || b.empty())
        return ::testing::AssertionFailure() << (a.empty() ? first : second) << " is missing or empty";
    if (a == b) return ::testing::AssertionSuccess();
    // The first differing line, counted from 1.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    size_t lineStart = 0;
    if (at > 0)
        if (const size_t nl = a.rfind('\n', at - 1); nl != std::string::npos) lineStart = nl + 1;
    const long line = 1 + static_cast<long>(std::count(a.begin(), a.begin() + static_cast<long>(lineStart), '\n'));
    auto lineOf = [lineStart](const std::string& text) {
        const size_t end = text.find('\n', lineStart);
        // lineStart never exceeds at, which lies within both texts, so substr is valid for either;
        // at most 200 bytes are quoted.
        return text.substr(lineStart, std::min<size_t>(end == std::string::npos ? text.size() : end, lineStart + 200) - lineStart);
    };
    // Kept under names of their own, so that parallel tests do not meet.
    std::random_device rd;
    const fs::path kept = tempBase() / "kept" / std::to_string(rd());
    std::error_code ec;
    fs::create_directories(kept, ec);
    // The prefixes keep saves of the same file name apart. Copy errors land in ec unread, so the
    // difference is still reported.
    fs::copy_file(first, kept / ("1-" + first.filename().string()), fs::copy_options::overwrite_existing, ec);
    fs::copy_file(second, kept / ("2-" + second.filename().string()), fs::copy_options::overwrite_existing, ec);
    // The machines' logs beside them, when there are.
    for (const auto& [n, file] : {std::pair{"1-", first}, std::pair{"2-", second}})
        if (fs::exists(file.parent_path() / "net.txt"))
            fs::copy_file(file.parent_path() / "net.txt", kept / (std::string(n) + "net.txt"),
                          fs::copy_options::overwrite_existing, ec);
    return ::testing::AssertionFailure() << "the saves differ (" << a.size() << " and " << b.size() << " bytes) from line "
                                         << line << ":\n  " << lineOf(a) << "\n  " << lineOf(b) << "\nboth kept in "
                                         << kept;
}

} // namespace halbrent::test
