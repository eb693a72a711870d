#include "country/AIPrefsQuery.h"

namespace {

AIPrefsQuery g_Query = nullptr;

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
    if (g_Query) return g_Query(country);
    static const SAIEconomyPrefs defaults;
    return defaults;
}
