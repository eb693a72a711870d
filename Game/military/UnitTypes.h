// The fixed vocabulary of divisions: the 25 unit types, the 16 extra types
// (brigades attached to a division) and the four qualities, with their script
// keywords and text keys.
#pragma once

#include <string>

// Unit types 0..24 (0..3 land, 4..24 ships); 25 means none.
constexpr int kUnitTypeCount = 25;
constexpr int kUnitTypeNone = 25;
// Extra types 0..15 (0 none, 1..10 land, 11..15 naval); 16 means unknown.
constexpr int kExtraTypeCount = 16;
constexpr int kExtraTypeUnknown = 16;
// Qualities 0..3.
constexpr int kQualityCount = 4;

enum UnitType : int {
    UT_INFANTRY = 0,
    UT_CAVALRY = 1,
    UT_DRAGOON = 2,
    UT_IRREGULAR = 3,
    UT_SUBMARINE = 22,
    UT_STEAMER_TRANSPORT = 23,
    UT_CLIPPER_TRANSPORT = 24,
};

enum Quality : int { QUALITY_REGULAR = 0, QUALITY_RESERVE = 1, QUALITY_COLONIAL = 2, QUALITY_NATIVE = 3 };

bool IsLandUnitType(int type);
bool IsLandExtraType(int extra);
// Whether an extra may be chosen for a division of a unit type. Extra 0
// (none) is always offered by the callers and is not tested here.
bool CanAttachExtra(int extra, int unitType);

// Keyword ids of the script format <-> types. An unknown keyword reads as
// kUnitTypeNone / kExtraTypeUnknown; writing a value out of range writes
// "infantry" / "none".
int DivisionTypeFromToken(int keywordId);
int DivisionExtraFromToken(int keywordId);
int DivisionTypeToToken(int type);
int DivisionExtraToToken(int extra);
// The keyword texts ("infantry", "none", ...); empty for out-of-range values.
const char* DivisionTypeKeyword(int type);
const char* DivisionExtraKeyword(int extra);

// Quality keywords of the save format: "regular", "reserve", "colonial",
// "natives". Unknown keywords read as -1; writing out of range writes "regular".
int QualityFromToken(int keywordId);
int QualityToToken(int quality);

// Text keys: "NAME_", "SNAME_", "SDESC_", "LDESC_" followed by the stem of the
// type. Empty for values out of range (and for extra 0).
std::string UnitTypeTextKey(const char* prefix, int type);
std::string ExtraTypeTextKey(const char* prefix, int extra);
const char* QualityTextKey(int quality);

// Localised texts of those keys; empty where there is no key (except
// ExtraTypeName, which gives the text of "NONE" for extra 0 and out of range).
std::string UnitTypeName(int type);
std::string UnitTypeShortName(int type);
std::string UnitTypeShortDesc(int type);
std::string UnitTypeLongDesc(int type);
std::string ExtraTypeName(int extra);
std::string ExtraTypeShortName(int extra);
std::string ExtraTypeShortDesc(int extra);
std::string ExtraTypeLongDesc(int extra);
std::string QualityName(int quality);
