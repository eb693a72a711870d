// Helpers shared by every test program.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace halbrent::test {

// A fresh folder of its own for one test, removed again when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Path of a file or folder inside it.
    std::filesystem::path operator/(const std::string& rel) const { return path_ / rel; }
    // Writes a file (binary, exactly these bytes), creating folders as needed.
    std::filesystem::path write(const std::string& rel, const std::string& bytes) const;
    // Reads a whole file back, or "" when it is missing.
    std::string read(const std::string& rel) const;

private:
    std::filesystem::path path_;
};

// The generated game folders in the build tree: full size and the small variant.
std::filesystem::path sampleWorld();
std::filesystem::path sampleWorldSmall();
// tests/fixtures, for small hand-made files.
std::filesystem::path fixtures();

// Two machines' saves (or two runs' saves) are byte-identical. Where they are
// not, the failure names the first line that differs, with both versions of
// it, and copies the two files (and the "net.txt" log beside each, if any)
// into the build tree's "kept" folder for a closer look after the run.
::testing::AssertionResult SameSaves(const std::filesystem::path& first, const std::filesystem::path& second);

} // namespace halbrent::test
