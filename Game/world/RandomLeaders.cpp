/*
 * Fills per-country lists of names from a table and draws one name from them by seed or at random.
 * Loading empties the pools, then files each row under its tag's country index; picking goes
 * through the country's name source, so a country may draw from another's list. The pools are the
 * state these functions share, and while they are empty a pick falls back to the country's own
 * name.
 */
#include "world/RandomLeaders.h"

#include <array>
#include <vector>

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/Random.h"
#include "world/CountryTag.h"

namespace {

constexpr size_t kMaxName = 63;

// Never deleted, so the pools stay usable while other static objects are being destroyed.
std::array<std::vector<std::string>, kCountryCount>& Pools() {
    static auto* pools = new std::array<std::vector<std::string>, kCountryCount>();
    return *pools;
}

int NameSourceOf(int country) {
    const int source = GetCountryTagRecord(country).nameSource;
    return source >= 0 && source < kCountryCount ? source : country;
}

} // namespace

void LoadRandomLeaders() {
    // The file's names replace those of an earlier read.
    FreeRandomLeaders();
    CExcelFile file("db\\randomleaders.csv");
    if (!file.IsOpen()) return;
    std::string tag, name;
    while (!file.AtEnd()) {
        tag.clear();
        name.clear();
        if (!file.ReadString(tag)) break;
        if (file.FieldEndedLine()) continue; // a line of one field
        const bool more = file.ReadString(name);
        // Passes over the columns after the name, so that the next read starts at a tag.
        if (!file.FieldEndedLine() && !file.AtEnd()) file.NextLine();
        if (!more && name.empty()) break;
        if (tag.empty() && name.empty()) continue;
        int country = GetCountryIdByTag(tag);
        if (country < 0 || country >= kCountryCount) country = 0;
        auto& pool = Pools()[size_t(country)];
        if (pool.size() >= size_t(kLeaderNamePoolSize)) {
            const std::string countryName = GetCountryNameById(country);
            CriticalError("%s has too many names in randomleaders.csv.", countryName.c_str());
            continue;
        }
        if (name.size() > kMaxName) name.resize(kMaxName);
        pool.push_back(name);
    }
}

void FreeRandomLeaders() {
    // Swapping with an empty vector gives the storage back, which clear() alone would not do.
    for (auto& pool : Pools())
        std::vector<std::string>().swap(pool);
}

int LeaderNamePoolCount(int country) {
    if (country < 0 || country >= kCountryCount) return 0;
    return static_cast<int>(Pools()[size_t(country)].size());
}

std::string PickRandomLeaderName(int country, int seed) {
    if (country < 0 || country >= kCountryCount) return GetCountryNameById(country);
    const int source = NameSourceOf(country);
    // A country with names of its own that draws from another pool gets a
    // diagnostic that goes nowhere; the source's pool is used all the same.
    const auto& pool = Pools()[size_t(source)];
    if (pool.empty()) return GetCountryNameById(country);
    if (seed == 0) seed = GameRandom();
    const int count = static_cast<int>(pool.size());
    // With 400 names, seed 805 gives index 5; seed -7 leaves the remainder -7, which the next line
    // turns into 0.
    int index = seed % count;
    if (index < 0 || index >= count) index = 0;
    return pool[size_t(index)];
}
