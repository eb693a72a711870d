// What the computer economy reads of a country's AI preferences. The
// preference records live with the computer opponents, a floor above; they
// fill this query at start-up. Without a query every country answers the
// defaults below.
#pragma once

#include <utility>
#include <vector>

class CCountry;

struct SAIEconomyPrefs {
    static constexpr int kBuildingTypes = 59;
    static constexpr int kTechCategories = 5;
    static constexpr int kReformRows = 11;

    // Military: the unit counts are rebuilt from the divisions every day
    // when set; fixed sizes are used when above 0.
    bool resetCount = true;
    int fixedArmySize = -1;
    int fixedNavySize = -1;
    // Unit-mix percentages: land (infantry, cavalry, dragoon, irregular),
    // naval (capital ships, cruisers, submarines, transports).
    float infantry = 60.0f;
    float cavalry = 30.0f;
    float dragoon = 10.0f;
    float irregular = 0.0f;
    float capitalShips = 10.0f;
    float cruisers = 30.0f;
    float submarines = 0.0f;
    float transports = 60.0f;
    // Construction weights of the daily focus roll.
    float factoryWeight = 7.0f;
    float railroadWeight = 10.0f;
    float fortWeight = 1.0f;
    // The will to fight on.
    float warMorale = 1.0f;
    // Per building type, per research category (army, navy, commerce,
    // culture, industry) and per technology id number.
    float factoryWeights[kBuildingTypes];
    float researchWeights[kTechCategories];
    std::vector<std::pair<int, float>> techWeights;
    // {province, weight} lists for railroads and forts, and the countries
    // whose borders get forts.
    std::vector<std::pair<int, float>> railroadProvinces;
    std::vector<std::pair<int, float>> fortProvinces;
    std::vector<int> fortBorders;
    // Colonies: the size and the primary and secondary areas.
    float colonySize = 0.0f;
    std::vector<int> primaryAreas;
    std::vector<int> secondaryAreas;
    // Five level weights per reform row.
    float reformWeights[kReformRows][5];

    SAIEconomyPrefs();
    // The weight a list gives a province, or the fallback when it lists none
    // (the first entry of the province counts).
    static float WeightIn(const std::vector<std::pair<int, float>>& list, int province, float fallback);
    // The preference of a technology id number; found is set when listed.
    float TechWeight(int techNumber, bool& found) const;
};

using AIPrefsQuery = const SAIEconomyPrefs& (*)(const CCountry& country);
// Installs the query (null: the defaults for every country).
void SetAIPrefsQuery(AIPrefsQuery query);
// The preferences of the country as the computer economy reads them.
const SAIEconomyPrefs& AIPrefsFor(const CCountry& country);

// While one lives, AIPrefsFor answers for its country what the query
// answered when it was made, without asking again: for the stretch of one
// country's computer economy, during which the preferences change only by
// commands that wait until the day is over.
class CAIPrefsHold {
public:
    explicit CAIPrefsHold(const CCountry& country);
    ~CAIPrefsHold();
    CAIPrefsHold(const CAIPrefsHold&) = delete;
    CAIPrefsHold& operator=(const CAIPrefsHold&) = delete;

private:
    const CCountry* m_PreviousCountry;
    const SAIEconomyPrefs* m_PreviousPrefs;
};
