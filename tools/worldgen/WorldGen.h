// The sample-world generator. Each family of files has its own step in its
// own source file, registered with HALBRENT_WORLDGEN_STEP; steps run in order
// of their rank and write into one game folder. Everything is deterministic:
// the same options give the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace worldgen {

struct Options {
    std::filesystem::path out; // the game folder to write
    bool small = false;        // the small variant for quick tests
    uint32_t seed = 1835;
};

// The generator's own random numbers (same recurrence as the game's, so a
// seed means the same thing in both places).
class Random {
public:
    explicit Random(uint32_t seed) : s_(seed) {}
    int next() {
        s_ = s_ * 214013u + 2531011u;
        return static_cast<int>((s_ >> 16) & 0x7FFF);
    }
    int below(int n) { return n <= 0 ? 0 : next() % n; }

private:
    uint32_t s_;
};

class Writer {
public:
    explicit Writer(Options opt) : opt_(std::move(opt)) {}
    const Options& options() const { return opt_; }
    // Writes a file under the game folder; rel uses '/' or '\'.
    // Text files are written with CR LF line ends: pass '\n' and textMode=true.
    void file(const std::string& rel, const std::string& content, bool textMode = true) const;
    // A file an earlier step wrote, with its line ends as '\n'; "" when
    // there is none.
    std::string readBack(const std::string& rel) const;

private:
    Options opt_;
};

// Texts of the text database. Steps add keys to one of the config\ text files
// (by file name, as "world_names.csv"); the "texts" step (rank 900, after the
// others) writes every file that received keys, the text in all ten language
// columns and "#EOF" at the end. Keys keep the order they were added in.
void addText(const std::string& file, const std::string& key, const std::string& text);
// Adds one line to the file as it is (without its line end), in order with
// the texts: records of other layouts, comments, empty lines.
void addTextLine(const std::string& file, const std::string& line);

using Step = std::function<void(const Writer&)>;

struct StepRegistrar {
    StepRegistrar(int rank, const char* name, Step step);
};

struct RegisteredStep {
    int rank;
    std::string name;
    Step step;
};
std::vector<RegisteredStep>& steps();

} // namespace worldgen

#define HALBRENT_WG_CAT2(a, b) a##b
#define HALBRENT_WG_CAT(a, b) HALBRENT_WG_CAT2(a, b)
// HALBRENT_WORLDGEN_STEP(rank, "name", [](const worldgen::Writer& w) { ... });
#define HALBRENT_WORLDGEN_STEP(rank, name, fn)                                                     \
    static ::worldgen::StepRegistrar HALBRENT_WG_CAT(worldgenStep_, __LINE__)(rank, name, fn)
