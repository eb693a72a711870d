// The computer economy's preference query, taken from the records of each
// country's preference holder. The records already keep their own rules
// (defaults, province ranges, the military shares brought to 100); the copy
// only changes the form the economy reads.
#include "ai/AIEconomyPrefs.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <type_traits>

#include "ai/AIPrefs.h"
#include "country/AIPrefsQuery.h"
#include "world/Country.h"
#include "world/CountryTag.h"

namespace {

struct SCacheEntry {
    const CAIPrefs* holder = nullptr;
    unsigned stamp = 0;
    SAIEconomyPrefs prefs;
};

std::array<SCacheEntry, kCountryCount>& Cache() {
    static std::array<SCacheEntry, kCountryCount> cache;
    return cache;
}

std::vector<std::pair<int, float>> PairsOf(const std::vector<ProvinceWeight>& list) {
    std::vector<std::pair<int, float>> out;
    out.reserve(list.size());
    for (const ProvinceWeight& e : list)
        out.emplace_back(e.province, e.value);
    return out;
}

void Fill(const CAIPrefs& holder, SAIEconomyPrefs& p) {
    const CAIMilitaryPrefs& m = holder.military;
    p.resetCount = m.relativeBuildScheme;
    p.fixedArmySize = m.desiredArmySize;
    p.fixedNavySize = m.desiredNavySize;
    p.infantry = m.land[0];
    p.cavalry = m.land[1];
    p.dragoon = m.land[2];
    p.irregular = m.land[3];
    p.capitalShips = m.naval[0];
    p.cruisers = m.naval[1];
    p.submarines = m.naval[2];
    p.transports = m.naval[3];

    const CAIConstructionPrefs& c = holder.construction;
    p.factoryWeight = c.factoryWeight;
    p.railroadWeight = c.railroadWeight;
    p.fortWeight = c.fortressWeight;
    p.fortProvinces = PairsOf(c.fortresses);
    // A tag the tag table did not know stands in the record as "no country",
    // which borders no province.
    p.fortBorders.clear();
    for (int country : c.fortBorders)
        if (country != kCountryNone) p.fortBorders.push_back(country);
    p.railroadProvinces = PairsOf(holder.railroad.targets);

    p.warMorale = holder.peace.ferocity;

    static_assert(SAIEconomyPrefs::kBuildingTypes == CZUFactoryPrefs::kTypes);
    std::copy(std::begin(holder.factory.weights), std::end(holder.factory.weights),
              p.factoryWeights);
    static_assert(SAIEconomyPrefs::kTechCategories == CAIPrefs::kTechCategories);
    std::copy(std::begin(holder.techWeights), std::end(holder.techWeights), p.researchWeights);
    p.techWeights.clear();
    p.techWeights.reserve(holder.techPreferences.size());
    for (const TechPreference& t : holder.techPreferences)
        p.techWeights.emplace_back(t.technology.id, t.weight);

    static_assert(SAIEconomyPrefs::kReformRows == CZUReformPrefs::kRows &&
                  std::extent_v<decltype(SAIEconomyPrefs::reformWeights), 1> ==
                      CZUReformPrefs::kWeights);
    for (int row = 0; row < CZUReformPrefs::kRows; ++row)
        std::copy(std::begin(holder.reform.weights[row]), std::end(holder.reform.weights[row]),
                  p.reformWeights[row]);

    p.colonySize = holder.colony.size;
    p.primaryAreas = holder.colony.primary;
    p.secondaryAreas = holder.colony.secondary;
}

const SAIEconomyPrefs& QueryPrefs(const CCountry& country) {
    static const SAIEconomyPrefs defaults;
    const int index = country.GetIndex();
    const CAIPrefs* holder = AiPrefsOf(country);
    if (!holder || !IsCountryIndex(index)) return defaults;
    SCacheEntry& entry = Cache()[index];
    // The values are taken again when the holder changed or read anew: the
    // economy asks many times a day, and only a reading (which renews the
    // stamp) changes the records copied here.
    if (entry.holder == holder && entry.stamp == holder->ReadStamp()) return entry.prefs;
    entry.holder = holder;
    entry.stamp = holder->ReadStamp();
    Fill(*holder, entry.prefs);
    return entry.prefs;
}

} // namespace

void InstallAIEconomyPrefs() {
    for (SCacheEntry& e : Cache())
        e = SCacheEntry{};
    SetAIPrefsQuery(&QueryPrefs);
}

void UninstallAIEconomyPrefs() {
    SetAIPrefsQuery(nullptr);
    for (SCacheEntry& e : Cache())
        e = SCacheEntry{};
}
