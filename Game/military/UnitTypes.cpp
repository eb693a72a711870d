#include "military/UnitTypes.h"

#include "military/MilitaryKeywords.h"

namespace {

struct TypeEntry {
    const char* keyword;
    int keywordId;
    int altKeywordId; // a second spelling accepted when reading, 0 for none
    const char* stem;
};

// Index = unit type. Type 7 shows as "BATTLECRUISER" although its keyword is
// "early_battlecruiser".
const TypeEntry kUnitTypes[kUnitTypeCount] = {
    {"infantry", mkw::KW_INFANTRY, 0, "INFANTRY"},
    {"cavalry", mkw::KW_CAVALRY, 0, "CAVALRY"},
    {"dragoon", mkw::KW_DRAGOON, mkw::KW_DRAGOONS, "DRAGOON"},
    {"irregular", mkw::KW_IRREGULAR, 0, "IRREGULAR"},
    {"battleship", mkw::KW_BATTLESHIP, 0, "BATTLESHIP"},
    {"early_battleship", mkw::KW_EARLY_BATTLESHIP, 0, "EARLY_BATTLESHIP"},
    {"late_battleship", mkw::KW_LATE_BATTLESHIP, 0, "LATE_BATTLESHIP"},
    {"early_battlecruiser", mkw::KW_EARLY_BATTLECRUISER, 0, "BATTLECRUISER"},
    {"late_battlecruiser", mkw::KW_LATE_BATTLECRUISER, 0, "LATE_BATTLECRUISER"},
    {"early_cruiser", mkw::KW_EARLY_CRUISER, 0, "EARLY_CRUISER"},
    {"late_cruiser", mkw::KW_LATE_CRUISER, 0, "LATE_CRUISER"},
    {"cruiser", mkw::KW_CRUISER, 0, "CRUISER"},
    {"modern_cruiser", mkw::KW_MODERN_CRUISER, 0, "MODERN_CRUISER"},
    {"greatwar_carrier", mkw::KW_GREATWAR_CARRIER, 0, "GREATWAR_CARRIER"},
    {"early_carrier", mkw::KW_EARLY_CARRIER, 0, "EARLY_CARRIER"},
    {"late_carrier", mkw::KW_LATE_CARRIER, 0, "LATE_CARRIER"},
    {"dreadnought", mkw::KW_DREADNOUGHT, 0, "DREADNOUGHT"},
    {"monitor", mkw::KW_MONITOR, 0, "MONITOR"},
    {"ironclad", mkw::KW_IRONCLAD, 0, "IRONCLAD"},
    {"manowar", mkw::KW_MANOWAR, 0, "MANOWAR"},
    {"frigate", mkw::KW_FRIGATE, 0, "FRIGATE"},
    {"commerce_raider", mkw::KW_COMMERCE_RAIDER, 0, "COMMERCE_RAIDER"},
    {"submarine", mkw::KW_SUBMARINE, 0, "SUBMARINE"},
    {"steamer_transport", mkw::KW_STEAMER_TRANSPORT, 0, "STEAMER_TRANSPORT"},
    {"clipper_transport", mkw::KW_CLIPPER_TRANSPORT, 0, "CLIPPER_TRANSPORT"},
};

// Index = extra type; extra 0 has no text stem.
const TypeEntry kExtraTypes[kExtraTypeCount] = {
    {"none", mkw::KW_NONE, 0, nullptr},
    {"barrel", mkw::KW_BARREL, mkw::KW_BARRELS, "BARREL"},
    {"artillery", mkw::KW_ARTILLERY, 0, "ARTILLERY"},
    {"regular", mkw::KW_REGULAR, mkw::KW_REGULARS, "REGULAR"},
    {"cuirassier", mkw::KW_CUIRASSIER, mkw::KW_CUIRASSIERS, "CUIRASSIER"},
    {"hussar", mkw::KW_HUSSAR, mkw::KW_HUSSARS, "HUSSAR"},
    {"hq", mkw::KW_HQ, 0, "HQ"},
    {"guard", mkw::KW_GUARD, mkw::KW_GUARDS, "GUARD"},
    {"engineer", mkw::KW_ENGINEER, mkw::KW_ENGINEERS, "ENGINEER"},
    {"fighter", mkw::KW_FIGHTER, 0, "FIGHTER"},
    {"bomber", mkw::KW_BOMBER, 0, "BOMBER"},
    {"torpedo_boat", mkw::KW_TORPEDO_BOAT, 0, "TORPEDO_BOAT"},
    {"destroyer", mkw::KW_DESTROYER, 0, "DESTROYER"},
    {"corvette", mkw::KW_CORVETTE, 0, "CORVETTE"},
    {"minelayer", mkw::KW_MINELAYER, 0, "MINELAYER"},
    {"minesweeper", mkw::KW_MINESWEEPER, 0, "MINESWEEPER"},
};

const int kQualityKeywords[kQualityCount] = {mkw::KW_REGULAR, mkw::KW_RESERVE, mkw::KW_COLONIAL,
                                             mkw::KW_NATIVES};
const char* const kQualityKeys[kQualityCount] = {"QUALITY_REGULAR", "QUALITY_RESERVE",
                                                 "QUALITY_COLONIAL", "QUALITY_NATIVE"};

template <int N> int FromToken(const TypeEntry (&table)[N], int keywordId, int unknown) {
    for (int i = 0; i < N; ++i) {
        if (table[i].keywordId == keywordId) return i;
        if (table[i].altKeywordId != 0 && table[i].altKeywordId == keywordId) return i;
    }
    return unknown;
}

} // namespace

bool IsLandUnitType(int type) { return type >= 0 && type <= 3; }

bool IsLandExtraType(int extra) { return extra >= 1 && extra <= 10; }

bool CanAttachExtra(int extra, int unitType) {
    if (extra == 4 || extra == 5) return unitType == UT_CAVALRY;
    switch (unitType) {
    case UT_CAVALRY:
    case UT_IRREGULAR:
    case UT_SUBMARINE:
    case UT_STEAMER_TRANSPORT:
    case UT_CLIPPER_TRANSPORT:
        return false;
    default:
        break;
    }
    if (unitType < 0 || unitType >= kUnitTypeCount) return false;
    if (IsLandUnitType(unitType)) return IsLandExtraType(extra);
    return extra >= 11 && extra <= 15;
}

int DivisionTypeFromToken(int keywordId) {
    return FromToken(kUnitTypes, keywordId, kUnitTypeNone);
}

int DivisionExtraFromToken(int keywordId) {
    return FromToken(kExtraTypes, keywordId, kExtraTypeUnknown);
}

int DivisionTypeToToken(int type) {
    // Type 0 and everything outside 1..24 write "infantry".
    if (type < 1 || type >= kUnitTypeCount) return mkw::KW_INFANTRY;
    return kUnitTypes[type].keywordId;
}

int DivisionExtraToToken(int extra) {
    if (extra < 1 || extra >= kExtraTypeCount) return mkw::KW_NONE;
    return kExtraTypes[extra].keywordId;
}

const char* DivisionTypeKeyword(int type) {
    return type >= 0 && type < kUnitTypeCount ? kUnitTypes[type].keyword : "";
}

const char* DivisionExtraKeyword(int extra) {
    return extra >= 0 && extra < kExtraTypeCount ? kExtraTypes[extra].keyword : "";
}

int QualityFromToken(int keywordId) {
    for (int q = 0; q < kQualityCount; ++q)
        if (kQualityKeywords[q] == keywordId) return q;
    return -1;
}

int QualityToToken(int quality) {
    if (quality < 0 || quality >= kQualityCount) return mkw::KW_REGULAR;
    return kQualityKeywords[quality];
}

std::string UnitTypeTextKey(const char* prefix, int type) {
    if (type < 0 || type >= kUnitTypeCount) return {};
    return std::string(prefix) + kUnitTypes[type].stem;
}

std::string ExtraTypeTextKey(const char* prefix, int extra) {
    if (extra < 1 || extra >= kExtraTypeCount) return {};
    return std::string(prefix) + kExtraTypes[extra].stem;
}

const char* QualityTextKey(int quality) {
    return quality >= 0 && quality < kQualityCount ? kQualityKeys[quality] : nullptr;
}
