/*
 * Maps the small integers used for division types, extras and qualities to script keyword ids,
 * keyword texts and localised texts, and reads keyword ids back into integers. The row position in
 * each constant table is the value itself, so the row order must match the enums and ranges in the
 * header. Reading searches a table for an id, while writing checks the range and then indexes the
 * table. For types and extras, a localised text takes two steps: prefix and stem form a text key,
 * which is then looked up in the text database.
 */
#include "military/UnitTypes.h"

#include "core/Keywords.h"
#include "core/TextDb.h"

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
    {"infantry", KW_infantry, 0, "INFANTRY"},
    {"cavalry", KW_cavalry, 0, "CAVALRY"},
    {"dragoon", KW_dragoon, KW_dragoons, "DRAGOON"},
    {"irregular", KW_irregular, 0, "IRREGULAR"},
    {"battleship", KW_battleship, 0, "BATTLESHIP"},
    {"early_battleship", KW_early_battleship, 0, "EARLY_BATTLESHIP"},
    {"late_battleship", KW_late_battleship, 0, "LATE_BATTLESHIP"},
    {"early_battlecruiser", KW_early_battlecruiser, 0, "BATTLECRUISER"},
    {"late_battlecruiser", KW_late_battlecruiser, 0, "LATE_BATTLECRUISER"},
    {"early_cruiser", KW_early_cruiser, 0, "EARLY_CRUISER"},
    {"late_cruiser", KW_late_cruiser, 0, "LATE_CRUISER"},
    {"cruiser", KW_cruiser, 0, "CRUISER"},
    {"modern_cruiser", KW_modern_cruiser, 0, "MODERN_CRUISER"},
    {"greatwar_carrier", KW_greatwar_carrier, 0, "GREATWAR_CARRIER"},
    {"early_carrier", KW_early_carrier, 0, "EARLY_CARRIER"},
    {"late_carrier", KW_late_carrier, 0, "LATE_CARRIER"},
    {"dreadnought", KW_dreadnought, 0, "DREADNOUGHT"},
    {"monitor", KW_monitor, 0, "MONITOR"},
    {"ironclad", KW_ironclad, 0, "IRONCLAD"},
    {"manowar", KW_manowar, 0, "MANOWAR"},
    {"frigate", KW_frigate, 0, "FRIGATE"},
    {"commerce_raider", KW_commerce_raider, 0, "COMMERCE_RAIDER"},
    {"submarine", KW_submarine, 0, "SUBMARINE"},
    {"steamer_transport", KW_steamer_transport, 0, "STEAMER_TRANSPORT"},
    {"clipper_transport", KW_clipper_transport, 0, "CLIPPER_TRANSPORT"},
};

// Index = extra type; extra 0 has no text stem.
const TypeEntry kExtraTypes[kExtraTypeCount] = {
    {"none", KW_none, 0, nullptr},
    {"barrel", KW_barrel, KW_barrels, "BARREL"},
    {"artillery", KW_artillery, 0, "ARTILLERY"},
    {"regular", KW_regular, KW_regulars, "REGULAR"},
    {"cuirassier", KW_cuirassier, KW_cuirassiers, "CUIRASSIER"},
    {"hussar", KW_hussar, KW_hussars, "HUSSAR"},
    {"hq", KW_hq, 0, "HQ"},
    {"guard", KW_guard, KW_guards, "GUARD"},
    {"engineer", KW_engineer, KW_engineers, "ENGINEER"},
    {"fighter", KW_fighter, 0, "FIGHTER"},
    {"bomber", KW_bomber, 0, "BOMBER"},
    {"torpedo_boat", KW_torpedo_boat, 0, "TORPEDO_BOAT"},
    {"destroyer", KW_destroyer, 0, "DESTROYER"},
    {"corvette", KW_corvette, 0, "CORVETTE"},
    {"minelayer", KW_minelayer, 0, "MINELAYER"},
    {"minesweeper", KW_minesweeper, 0, "MINESWEEPER"},
};

// Index = quality, in the same order as kQualityKeys below. KW_regular is also in kExtraTypes, so
// the same id reads as quality 0 through QualityFromToken but as extra 3 through
// DivisionExtraFromToken.
const int kQualityKeywords[kQualityCount] = {KW_regular, KW_reserve, KW_colonial,
                                             KW_natives};
const char* const kQualityKeys[kQualityCount] = {"QUALITY_REGULAR", "QUALITY_RESERVE",
                                                 "QUALITY_COLONIAL", "QUALITY_NATIVE"};

// Returns the index of the first matching row, or the caller's value for unknown. N is deduced
// from the table, so the loop follows its size. KW_dragoons, for instance, matches the second
// spelling of row 2 and gives 2.
template <int N> int FromToken(const TypeEntry (&table)[N], int keywordId, int unknown) {
    for (int i = 0; i < N; ++i) {
        if (table[i].keywordId == keywordId) return i;
        // The test against 0 keeps a keyword id of 0 from matching the first row that has no
        // second spelling.
        if (table[i].altKeywordId != 0 && table[i].altKeywordId == keywordId) return i;
    }
    return unknown;
}

} // namespace

bool IsLandUnitType(int type) { return type >= 0 && type <= 3; }

bool IsLandExtraType(int extra) { return extra >= 1 && extra <= 10; }

// Cavalry takes extras 4 and 5 and nothing else. Infantry and dragoons take the other land extras,
// ships 4..21 take 11..15, and irregulars, submarines and transports take none. Extra 2 on a
// dragoon gives true, extra 12 on it false.
bool CanAttachExtra(int extra, int unitType) {
    // Has to come before the switch, which turns cavalry away, and before the land range 1..10,
    // which would give infantry extras 4 and 5.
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
    // Without this check kUnitTypeNone (25) would reach the ship rule below and accept extras
    // 11..15.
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

// Writing does not always restore what was read: dragoons is read as 2 and written as dragoon, and
// kUnitTypeNone is written as infantry, which reads back as 0.
int DivisionTypeToToken(int type) {
    // Type 0 and everything outside 1..24 write "infantry".
    if (type < 1 || type >= kUnitTypeCount) return KW_infantry;
    return kUnitTypes[type].keywordId;
}

int DivisionExtraToToken(int extra) {
    if (extra < 1 || extra >= kExtraTypeCount) return KW_none;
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
    // 0 is a real quality, so it cannot signal failure. QualityToToken turns this -1 into
    // KW_regular.
    return -1;
}

int QualityToToken(int quality) {
    if (quality < 0 || quality >= kQualityCount) return KW_regular;
    return kQualityKeywords[quality];
}

std::string UnitTypeTextKey(const char* prefix, int type) {
    if (type < 0 || type >= kUnitTypeCount) return {};
    return std::string(prefix) + kUnitTypes[type].stem;
}

std::string ExtraTypeTextKey(const char* prefix, int extra) {
    // Extra 0 is excluded as well because its stem is null, and appending a null pointer to a
    // std::string is undefined behaviour.
    if (extra < 1 || extra >= kExtraTypeCount) return {};
    return std::string(prefix) + kExtraTypes[extra].stem;
}

const char* QualityTextKey(int quality) {
    return quality >= 0 && quality < kQualityCount ? kQualityKeys[quality] : nullptr;
}

// ---- localised texts ------------------------------------------------------------

namespace {

std::string TextOf(const std::string& key) { return key.empty() ? std::string() : CTextDb::GetText(key.c_str()); }

} // namespace

std::string UnitTypeName(int type) { return TextOf(UnitTypeTextKey("NAME_", type)); }
std::string UnitTypeShortName(int type) { return TextOf(UnitTypeTextKey("SNAME_", type)); }
std::string UnitTypeShortDesc(int type) { return TextOf(UnitTypeTextKey("SDESC_", type)); }
std::string UnitTypeLongDesc(int type) { return TextOf(UnitTypeTextKey("LDESC_", type)); }

std::string ExtraTypeName(int extra) {
    const std::string key = ExtraTypeTextKey("NAME_", extra);
    // TextOf would give an empty string for an empty key, while this name must show the text of
    // NONE instead.
    return key.empty() ? CTextDb::GetText("NONE") : CTextDb::GetText(key.c_str());
}
std::string ExtraTypeShortName(int extra) { return TextOf(ExtraTypeTextKey("SNAME_", extra)); }
std::string ExtraTypeShortDesc(int extra) { return TextOf(ExtraTypeTextKey("SDESC_", extra)); }
std::string ExtraTypeLongDesc(int extra) { return TextOf(ExtraTypeTextKey("LDESC_", extra)); }

std::string QualityName(int quality) {
    const char* key = QualityTextKey(quality);
    return key ? CTextDb::GetText(key) : std::string();
}
