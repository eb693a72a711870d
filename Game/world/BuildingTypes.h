// Building types 0..58 and their rule tables. 0..19 gather a raw good in a
// province (6..11 are the farms), 20..49 are factories, 50..58 corruption and
// crime buildings; 59 means none. The tables are filled once at start-up from
// db\economy\factory-*.txt and only read afterwards.
#pragma once

#include <utility>
#include <vector>

#include "core/Date.h"
#include "world/Price.h"

class CCountry;

constexpr int kBuildingTypeCount = 59;
constexpr int kBuildingTypeNone = 59;
constexpr int kBuildingFirstFactory = 20;
constexpr int kBuildingFirstCorruption = 50;

int BuildingTypeKeyword(int type);             // `none` outside 0..58
int BuildingTypeFromKeyword(int keyword);      // 59 for anything that is not a type
const char* BuildingTypeWord(int type);        // the script word, "none" outside 0..58
const char* BuildingTypeNameKey(int type);     // nullptr outside 0..58
const char* BuildingTypeDescKey(int type);     // nullptr outside 0..58
const char* BuildingTypeName(int type);        // localised; nullptr outside 0..58
const char* BuildingTypeDescription(int type); // localised; nullptr outside 0..58

inline bool IsFactoryType(int type) {
    return !(type >= 0 && type < 20) && !(type >= 50 && type <= 58);
}
inline bool IsFarmType(int type) {
    return type >= 6 && type <= 11;
}
inline bool IsCorruptionBuildingType(int type) {
    return type >= 50 && type <= 58;
}

struct FactoryInput {
    int good;
    float amount;
};

// Per-type tables, indexed by building type.
extern CPrice FactoryInputs[kBuildingTypeCount];
extern std::vector<FactoryInput> FactoryInputList[kBuildingTypeCount];
extern int FactoryOutputGood[kBuildingTypeCount];
extern CPrice FactoryConstructionCost[kBuildingTypeCount];
extern CDate FactoryBuildTime[kBuildingTypeCount];
extern float FactoryEfficiency[kBuildingTypeCount];

// The goods a type's inputs name (the non-zero goods of FactoryInputs, in
// index order), and whether each of their amounts is above zero: the daily
// production walks these instead of every goods slot.
struct FactoryInputGoodsIndex {
    int count = 0;
    unsigned char goods[CPrice::kGoods] = {};
    bool allPositive = true;
};
extern FactoryInputGoodsIndex FactoryInputIndex[kBuildingTypeCount];
// Rebuilds FactoryInputIndex from FactoryInputs: loading and resetting the
// tables do it; whoever changes FactoryInputs otherwise calls it after.
void IndexFactoryInputs();
// Moves with every IndexFactoryInputs: a record shaped after FactoryInputs
// (the goods a type does not name) holds while it is unchanged.
unsigned FactoryInputsVersion();

// Reads the five factory files under db\economy\ into empty tables (a
// missing file leaves its table at the defaults, whatever an earlier load
// read). Rows of the corruption types and of unknown words are passed over.
void LoadFactoryTables();
// Returns every table to its state before loading.
void ResetFactoryTables();

// The price of founding a building: the construction cost scaled by the
// country's factory cost modifier (never below 0.05); without a country the
// plain cost. An out-of-range type gives an empty record.
CPrice& GetBuildingCost(CPrice& out, int type, const CCountry* country);
// The price of one more level: scaled by the capacity cost modifier (never
// below 0.05).
CPrice& GetBuildingExpansionCost(CPrice& out, int type, const CCountry& country);
