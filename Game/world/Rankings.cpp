#include "world/Rankings.h"

#include "world/Country.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CRankEntry> g_Rankings[RANKING_KIND_COUNT];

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
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].country == country) return static_cast<int>(i);
    }
    return kCountryCount;
}

void BuildCountryRankings() {
    for (int kind = 0; kind < RANKING_KIND_COUNT; ++kind) {
        std::vector<CRankEntry>& table = g_Rankings[kind];
        table.assign(kCountryCount, CRankEntry{});
        for (int i = 0; i < kCountryCount; ++i)
            table[i] = {i, RankValue(kind, GetCountryByIndex(i))};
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
    BuildCountryRankings();
}

void SetRankingEntry(int kind, int position, int country, float value) {
    if (!ValidKind(kind) || position < 0 || position >= kCountryCount) return;
    std::vector<CRankEntry>& table = g_Rankings[kind];
    if (table.empty()) table.assign(kCountryCount, CRankEntry{});
    table[static_cast<size_t>(position)] = {country, value};
}

void ClearCountryRankings() {
    for (std::vector<CRankEntry>& table : g_Rankings)
        table.clear();
}
