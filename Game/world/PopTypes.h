// The ten pop types: keyword, localised name, display colour, and the three
// per-type tables read at start-up (conversion cost, literacy weight, reform
// weight).
#pragma once

#include <cstdint>

class CPrice;

constexpr int kPopTypeCount = 10;
constexpr int kPopTypeNone = 10; // the answer for a word that is no pop type

enum PopType : int {
    kPopAristocrats = 0,
    kPopOfficers = 1,
    kPopClergymen = 2,
    kPopCapitalists = 3,
    kPopClerks = 4,
    kPopCraftsmen = 5,
    kPopSoldiers = 6,
    kPopFarmers = 7,
    kPopLabourers = 8,
    kPopSlaves = 9,
};

int PopTypeKeyword(int type);         // `none` outside 0..9
int PopTypeFromKeyword(int keyword);  // 10 for any keyword that is no pop type
const char* PopTypeWord(int type);    // "none" outside 0..9
const char* PopTypeNameKey(int type); // nullptr outside 0..9
const char* PopTypeName(int type);    // localised; nullptr outside 0..9

struct PopTypeRgb {
    uint8_t r, g, b;
};
// The type's display colour as red, green, blue ({0,0,0} outside 0..9).
PopTypeRgb PopTypeColourRgb(int type);

// The colour as a screen pixel (CGfxAccess::PackColor); 0 outside 0..9.
uint16_t PopTypeColour(int type);

// What turning a pop into the type costs (an empty record outside 0..9).
const CPrice& PopConversionCost(int type);
// The literacy weights, read inline by PopTypeLiteracy.
namespace poptypes::detail {
extern float g_Literacy[kPopTypeCount];
}
// The type's weight in the pops' daily points (default 1.0) and in the
// monthly cost of reforms (default 0); 0 outside 0..9.
inline float PopTypeLiteracy(int type) {
    return type >= 0 && type < kPopTypeCount ? poptypes::detail::g_Literacy[type] : 0.0f;
}
float PopTypeReformWeight(int type);

// Reads db\economy\conversion-costs.txt (a price block per pop type) and
// db\economy\pops.txt (`literacy` and `reform` per pop type). A type given
// twice is read twice, the later values winning key by key.
void LoadPopTypes();
// Back to the state before loading: empty costs, literacy 1, reform 0.
void ResetPopTypes();
