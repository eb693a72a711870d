/*
 * Answers which AI preferences apply to a country: those a hold has pinned for it, else the
 * installed query's, else one static set of defaults. The query and the current hold are file-wide
 * state shared by every caller.
 */
#include "country/AIPrefsQuery.h"

namespace {

AIPrefsQuery g_Query = nullptr;
// The country a CAIPrefsHold holds the preferences of, and those.
const CCountry* g_HeldCountry = nullptr;
const SAIEconomyPrefs* g_HeldPrefs = nullptr;

} // namespace

SAIEconomyPrefs::SAIEconomyPrefs() {
    for (float& w : factoryWeights)
        w = 1.0f;
    for (float& w : researchWeights)
        w = 1.0f;
    for (auto& row : reformWeights)
        for (float& w : row)
            w = 1.0f;
}

float SAIEconomyPrefs::WeightIn(const std::vector<std::pair<int, float>>& list, int province, float fallback) {
    for (const auto& [id, weight] : list)
        if (id == province) return weight;
    return fallback;
}

float SAIEconomyPrefs::TechWeight(int techNumber, bool& found) const {
    for (const auto& [id, weight] : techWeights)
        if (id == techNumber) {
            found = true;
            return weight;
        }
    found = false;
    return 0.0f;
}

void SetAIPrefsQuery(AIPrefsQuery query) {
    g_Query = query;
}

const SAIEconomyPrefs& AIPrefsFor(const CCountry& country) {
    if (&country == g_HeldCountry) return *g_HeldPrefs;
    if (g_Query) return g_Query(country);
    static const SAIEconomyPrefs defaults;
    return defaults;
}

CAIPrefsHold::CAIPrefsHold(const CCountry& country)
    : m_PreviousCountry(g_HeldCountry), m_PreviousPrefs(g_HeldPrefs) {
    // Looked up before the globals change, so a nested hold on the same country reuses the
    // reference already held.
    const SAIEconomyPrefs& prefs = AIPrefsFor(country);
    g_HeldCountry = &country;
    g_HeldPrefs = &prefs;
}

// Puts back what the constructor found, so holds must end in the reverse order of their making.
CAIPrefsHold::~CAIPrefsHold() {
    g_HeldCountry = m_PreviousCountry;
    g_HeldPrefs = m_PreviousPrefs;
}
