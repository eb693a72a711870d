/*
 * Keeps one table of countries per ranking kind, with a look-up from country to position that is
 * rebuilt on demand. An update computes the scores first; the build then copies them into the
 * tables and sorts them. Entries can also be put straight into a position, without sorting.
 * Whatever writes a table must also mark its positions stale through TableChanged, or
 * GetRankPosition answers from the old order.
 */
#include "world/Rankings.h"

#include "world/Country.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CRankEntry> g_Rankings[RANKING_KIND_COUNT];

// Each country's first position in each table, made again on the first look-up
// after a table changed: the country's day asks for its ranks many times
// between two rankings.
struct SPositions {
    int of[kCountryCount];
    bool valid = false;
};
SPositions g_Positions[RANKING_KIND_COUNT];

void TableChanged(int kind) { g_Positions[kind].valid = false; }

bool ValidKind(int kind) {
    return kind >= 0 && kind < RANKING_KIND_COUNT;
}

float RankValue(int kind, const CCountry* c) {
    if (!c) return -1.0f;
    switch (kind) {
    case RANKING_TOTAL:
        return c->GetTotalScore();
    case RANKING_MILITARY:
        return c->militaryScore;
    case RANKING_INDUSTRY:
        return c->industryScore;
    default:
        return c->prestige;
    }
}

} // namespace

// The pointer goes into the table's own storage: don't keep it across a clear or a rebuild.
const CRankEntry* GetRanking(int kind) {
    if (!ValidKind(kind) || g_Rankings[kind].empty()) return nullptr;
    return g_Rankings[kind].data();
}

int GetRankingSize(int kind) {
    return ValidKind(kind) ? static_cast<int>(g_Rankings[kind].size()) : 0;
}

int GetRankPosition(int kind, int country) {
    if (!ValidKind(kind)) return kCountryCount;
    const std::vector<CRankEntry>& table = g_Rankings[kind];
    // The kept positions cover valid indices only, while SetRankingEntry stores whatever country
    // it is given, so other indices are searched for one by one.
    if (country < 0 || country >= kCountryCount) {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].country == country) return static_cast<int>(i);
        return kCountryCount;
    }
    SPositions& positions = g_Positions[kind];
    if (!positions.valid) {
        std::fill(std::begin(positions.of), std::end(positions.of), kCountryCount);
        // Walking from the back lets the best position win for a country listed twice: at 3 and
        // 10, the 10 is written first and then overwritten by 3.
        for (size_t i = table.size(); i-- > 0;) {
            const int c = table[i].country;
            if (c >= 0 && c < kCountryCount) positions.of[c] = static_cast<int>(i);
        }
        positions.valid = true;
    }
    return positions.of[country];
}

void BuildCountryRankings() {
    for (int kind = 0; kind < RANKING_KIND_COUNT; ++kind) {
        std::vector<CRankEntry>& table = g_Rankings[kind];
        TableChanged(kind);
        table.assign(kCountryCount, CRankEntry{});
        for (int i = 0; i < kCountryCount; ++i)
            table[i] = {i, RankValue(kind, GetCountryByIndex(i))};
        // Values 5, 9, 5 for the indices 0, 1, 2 come out in the order 1, 0, 2.
        std::stable_sort(table.begin(), table.end(), [](const CRankEntry& a, const CRankEntry& b) {
            return a.value > b.value;
        });
    }
}

void UpdateCountryRankings() {
    for (int i = 0; i < kCountryCount; ++i) {
        if (CCountry* c = GetCountryByIndex(i)) {
            c->ComputeMilitaryScore();
            c->ComputeIndustryScore(false);
        }
    }
    // The tables copy the stored scores, so this has to follow the loop.
    BuildCountryRankings();
}

void SetRankingEntry(int kind, int position, int country, float value) {
    if (!ValidKind(kind) || position < 0 || position >= kCountryCount) return;
    std::vector<CRankEntry>& table = g_Rankings[kind];
    TableChanged(kind);
    // The places not yet set read as country 0 with value 0.
    if (table.empty()) table.assign(kCountryCount, CRankEntry{});
    table[static_cast<size_t>(position)] = {country, value};
}

void ClearCountryRankings() {
    for (int kind = 0; kind < RANKING_KIND_COUNT; ++kind) {
        g_Rankings[kind].clear();
        TableChanged(kind);
    }
}
