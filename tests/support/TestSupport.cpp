#include "support/TestSupport.h"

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
        if (fs::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    std::error_code ec;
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
    if (const char* v = std::getenv(var); v && *v) return v;
    return fallback;
}

fs::path sampleWorld() { return fromEnvOr("HALBRENT_SAMPLE_WORLD", HALBRENT_SAMPLE_WORLD_DIR); }
fs::path sampleWorldSmall() {
    return fromEnvOr("HALBRENT_SAMPLE_WORLD_SMALL", HALBRENT_SAMPLE_WORLD_SMALL_DIR);
}
fs::path fixtures() { return HALBRENT_FIXTURES_DIR; }

} // namespace halbrent::test
