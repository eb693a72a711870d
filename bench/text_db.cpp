// The text database at the size of a full game: 50,000 keys spread over the
// ten language files. GetText is the most called function of the program, so
// the figure that matters is the lookup; loading (with the balanced build) is
// measured too.
#include "core/Dictionary.h"
#include "core/TextDb.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kKeys = 50000;

// Keys shaped like the game's: upper case words with underscores, shared
// prefixes, numbered families.
std::vector<std::string> MakeKeys() {
    static const char* const kWords[] = {"PROV",   "EVT",    "DESC", "NAME",   "ROL",  "DI",
                                         "TECH",   "UNIT",   "MSG",  "BUDGET", "WAR",  "PEACE",
                                         "REFORM", "PARTY",  "POP",  "GOODS",  "AREA", "REGION",
                                         "INFO",   "TOOLTIP", "BTN1", "HEADER", "IRO",  "DRO"};
    constexpr int kWordCount = sizeof kWords / sizeof kWords[0];
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    uint32_t s = 1835;
    auto next = [&] {
        s = s * 214013u + 2531011u;
        return static_cast<int>((s >> 16) & 0x7FFF);
    };
    for (int i = 0; i < kKeys; ++i) {
        std::string k = kWords[next() % kWordCount];
        const int parts = 1 + next() % 3;
        for (int p = 0; p < parts; ++p) k += std::string("_") + kWords[next() % kWordCount];
        k += "_" + std::to_string(i);
        keys.push_back(std::move(k));
    }
    return keys;
}

const std::vector<std::string>& Keys() {
    static const std::vector<std::string> keys = MakeKeys();
    return keys;
}

// A game folder with the ten files, written once per run and removed at exit.
class Folder {
public:
    Folder() {
        std::random_device rd;
        m_Path = std::filesystem::temp_directory_path() /
                 ("halbrent-bench-textdb-" + std::to_string(rd()));
        const std::vector<std::string>& keys = Keys();
        for (int f = 0; f < 10; ++f) {
            std::string text = "#KEY;TEXT0;TEXT1;TEXT2;TEXT3;TEXT4;TEXT5;TEXT6;TEXT7;TEXT8;TEXT9;\n";
            for (size_t i = static_cast<size_t>(f); i < keys.size(); i += 10) {
                text += keys[i];
                for (int c = 0; c < 10; ++c) text += ";Text of " + keys[i] + " in language " + std::to_string(c);
                text += ";\n";
            }
            text += "#EOF;;;;;;;;;;;\n";
            const std::string name = std::string(CTextDb::kFiles[f]).substr(7); // after "config\"
            platform::writeTextFile((m_Path / "config" / name).string(), text);
        }
        platform::setGameFolder(m_Path);
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }

private:
    std::filesystem::path m_Path;
};

void EnsureLoaded() {
    static Folder folder;
    static const bool loaded = CTextDb::Load(0);
    (void)loaded;
}

// Lookup keys in a scattered order, in the mixed case callers use.
std::vector<std::string> LookupOrder(bool hits) {
    std::vector<std::string> out;
    const std::vector<std::string>& keys = Keys();
    std::mt19937 rng(42);
    for (int i = 0; i < 4096; ++i) {
        std::string k = keys[rng() % keys.size()];
        if (!hits) k += "_MISSING";
        if (i % 3 == 0)
            for (char& c : k) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        out.push_back(std::move(k));
    }
    return out;
}

void BM_GetTextHit(benchmark::State& state) {
    EnsureLoaded();
    const std::vector<std::string> order = LookupOrder(true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CTextDb::GetText(order[i].c_str()));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTextHit);

void BM_GetTextMiss(benchmark::State& state) {
    EnsureLoaded();
    const std::vector<std::string> order = LookupOrder(false);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CTextDb::GetText(order[i].c_str()));
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTextMiss);

// The same lookups in a dictionary filled one key at a time in sorted order,
// the case the balanced build avoids.
void BM_LookupUnbalanced(benchmark::State& state) {
    static CDictionary<std::string>* plain = [] {
        auto* d = new CDictionary<std::string>;
        std::vector<std::string> sorted = Keys();
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& k : sorted) d->Insert(k.c_str(), new std::string(k));
        return d;
    }();
    const std::vector<std::string> order = LookupOrder(true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(plain->Lookup(order[i].c_str()));
        i = (i + 1) & 4095;
    }
    state.counters["depth"] = plain->Depth();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupUnbalanced);

void BM_TextDbLoad(benchmark::State& state) {
    EnsureLoaded();
    for (auto _ : state) CTextDb::Load(0);
    state.counters["keys"] = CTextDb::Instance().GetCount();
    state.counters["depth"] = CTextDb::Instance().Depth();
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_TextDbLoad)->Unit(benchmark::kMillisecond);

} // namespace
