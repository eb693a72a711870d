/*
 * Ties each building type number to its script keyword and text keys, and holds the per-type
 * economic figures read from the rule files. The row position in one constant table is the type
 * number, so lookups go by index one way and by a scan the other. Loading resets the global
 * arrays, then fills each from its own file through a small row handler that turns the row's
 * keyword into an index. The goods index is derived from the input amounts and has to be rebuilt
 * whenever they change. The cost functions at the end read the loaded construction costs and scale
 * them by a country's modifiers.
 */
#include "world/BuildingTypes.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/Date.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/RuleFiles.h"

namespace {

constexpr int kKeywordNone = KW_none;

// Both keys are string literals, so the pointers handed out by the key functions last for the
// whole run and are never freed.
struct BuildingTypeEntry {
    int keyword;
    const char* nameKey;
    const char* descKey;
};

// Row order is the numbering: KW_oil_rig stands in row 19 and KW_steel_factory in row 20, where
// the factories begin. Moving or inserting a row shifts the types after it away from the range
// constants and the literal ranges in the header. A list shorter than the array would still
// compile and leave null keys in the last rows.
const BuildingTypeEntry kTypes[kBuildingTypeCount] = {
    {KW_cotton_plantation, "COTTON_PLANTATION", "DESC_COTTON_PLANTATION"},
    {KW_dye_plantation, "DYE_PLANTATION", "DESC_DYE_PLANTATION"},
    {KW_tobacco_plantation, "TOBACCO_PLANTATION", "DESC_TOBACCO_PLANTATION"},
    {KW_tea_plantation, "TEA_PLANTATION", "DESC_TEA_PLANTATION"},
    {KW_coffee_plantation, "COFFEE_PLANTATION", "DESC_COFFEE_PLANTATION"},
    {KW_opium_plantation, "OPIUM_PLANTATION", "DESC_OPIUM_PLANTATION"},
    {KW_sheep_ranch, "SHEEP_RANCH", "DESC_SHEEP_RANCH"},
    {KW_silkworm_ranch, "SILKWORM_RANCH", "DESC_SILKWORM_RANCH"},
    {KW_cattle_ranch, "CATTLE_RANCH", "DESC_CATTLE_RANCH"},
    {KW_fishing_wharf, "FISHING_WHARF", "DESC_FISHING_WHARF"},
    {KW_orchard, "ORCHARD", "DESC_ORCHARD"},
    {KW_grain_farm, "GRAIN_FARM", "DESC_GRAIN_FARM"},
    {KW_coal_mine, "COAL_MINE", "DESC_COAL_MINE"},
    {KW_sulphur_mine, "SULPHUR_MINE", "DESC_SULPHUR_MINE"},
    {KW_iron_mine, "IRON_MINE", "DESC_IRON_MINE"},
    {KW_precious_metal_mine, "PRECIOUS_METAL_MINE", "DESC_PRECIOUS_METAL_MINE"},
    {KW_timber_lodge, "TIMBER_LODGE", "DESC_TIMBER_LODGE"},
    {KW_tropical_wood_lodge, "TROPICAL_WOOD_LODGE", "DESC_TROPICAL_WOOD_LODGE"},
    {KW_rubber_lodge, "RUBBER_LODGE", "DESC_RUBBER_LODGE"},
    {KW_oil_rig, "OIL_RIG", "DESC_OIL_RIG"},
    {KW_steel_factory, "STEEL_FACTORY", "DESC_STEEL_FACTORY"},
    {KW_cement_factory, "CEMENT_FACTORY", "DESC_CEMENT_FACTORY"},
    {KW_glass_factory, "GLASS_FACTORY", "DESC_GLASS_FACTORY"},
    {KW_fuel_refinery, "FUEL_REFINERY", "DESC_FUEL_REFINERY"},
    {KW_ammunition_factory, "AMMUNITION_FACTORY", "DESC_AMMUNITION_FACTORY"},
    {KW_small_arms_factory, "SMALL_ARMS_FACTORY", "DESC_SMALL_ARMS_FACTORY"},
    {KW_artillery_factory, "ARTILLERY_FACTORY", "DESC_ARTILLERY_FACTORY"},
    {KW_barrel_factory, "BARREL_FACTORY", "DESC_BARREL_FACTORY"},
    {KW_fertilizer_factory, "FERTILIZER_FACTORY", "DESC_FERTILIZER_FACTORY"},
    {KW_explosives_factory, "EXPLOSIVES_FACTORY", "DESC_EXPLOSIVES_FACTORY"},
    {KW_dye_factory, "DYE_FACTORY", "DESC_DYE_FACTORY"},
    {KW_clipper_shipyard, "CLIPPER_SHIPYARD", "DESC_CLIPPER_SHIPYARD"},
    {KW_steamer_shipyard, "STEAMER_SHIPYARD", "DESC_STEAMER_SHIPYARD"},
    {KW_machine_parts_factory, "MACHINE_PARTS_FACTORY", "DESC_MACHINE_PARTS_FACTORY"},
    {KW_automobile_factory, "AUTOMOBILE_FACTORY", "DESC_AUTOMOBILE_FACTORY"},
    {KW_aeroplane_factory, "AEROPLANE_FACTORY", "DESC_AEROPLANE_FACTORY"},
    {KW_electric_gear_factory, "ELECTRIC_GEAR_FACTORY", "DESC_ELECTRIC_GEAR_FACTORY"},
    {KW_telephone_factory, "TELEPHONE_FACTORY", "DESC_TELEPHONE_FACTORY"},
    {KW_winery, "WINERY", "DESC_WINERY"},
    {KW_liquor_distillery, "LIQUOR_DISTILLERY", "DESC_LIQUOR_DISTILLERY"},
    {KW_canned_food_factory, "CANNED_FOOD_FACTORY", "DESC_CANNED_FOOD_FACTORY"},
    {KW_fabric_factory, "FABRIC_FACTORY", "DESC_FABRIC_FACTORY"},
    {KW_regular_clothes_factory, "REGULAR_CLOTHES_FACTORY", "DESC_REGULAR_CLOTHES_FACTORY"},
    {KW_luxury_clothes_factory, "LUXURY_CLOTHES_FACTORY", "DESC_LUXURY_CLOTHES_FACTORY"},
    {KW_lumber_mill, "LUMBER_MILL", "DESC_LUMBER_MILL"},
    {KW_paper_mill, "PAPER_MILL", "DESC_PAPER_MILL"},
    {KW_furniture_factory, "FURNITURE_FACTORY", "DESC_FURNITURE_FACTORY"},
    {KW_luxury_furniture_factory, "LUXURY_FURNITURE_FACTORY", "DESC_LUXURY_FURNITURE_FACTORY"},
    // These two keep their own keys: the name key of 48 is lower case and 49
    // is spelt without the h of its keyword.
    {KW_radio_factory, "radio_factory", "DESC_RADIO_FACTORY"},
    {KW_synthetic_oil_factory, "syntetic_oil_factory", "DESC_SYNTETIC_OIL_FACTORY"},
    {KW_spoil_system, "SPOIL_SYSTEM", "DESC_SPOIL_SYSTEM"},
    {KW_machine_politics, "MACHINE_POLITICS", "DESC_MACHINE_POLITICS"},
    {KW_rottenboroughs, "ROTTENBOROUGHS", "DESC_ROTTENBOROUGHS"},
    {KW_mafia, "MAFIA", "DESC_MAFIA"},
    {KW_immoral_business, "IMMORAL_BUSINESS", "DESC_IMMORAL_BUSINESS"},
    {KW_trusts, "TRUSTS", "DESC_TRUSTS"},
    {KW_anarchic_bombthrowers, "ANARCHIC_BOMBTHROWERS", "DESC_ANARCHIC_BOMBTHROWERS"},
    {KW_terrorist_cells, "TERRORIST_CELLS", "DESC_TERRORIST_CELLS"},
    {KW_citizen_guards, "CITIZEN_GUARDS", "DESC_CITIZEN_GUARDS"},
};

// Also refuses kBuildingTypeNone (59), which is one past the last row, so "no building" can be
// passed to the lookups below without reading beyond the table.
bool Valid(int type) {
    return type >= 0 && type < kBuildingTypeCount;
}

} // namespace

CPrice FactoryInputs[kBuildingTypeCount];
std::vector<FactoryInput> FactoryInputList[kBuildingTypeCount];
FactoryInputGoodsIndex FactoryInputIndex[kBuildingTypeCount];
int FactoryOutputGood[kBuildingTypeCount];
CPrice FactoryConstructionCost[kBuildingTypeCount];
CDate FactoryBuildTime[kBuildingTypeCount];
// Written out in full because C++ sets the elements missing from an initialiser to 0, not 1. The
// values match what ResetFactoryTables restores.
float FactoryEfficiency[kBuildingTypeCount] = {
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

int BuildingTypeKeyword(int type) {
    return Valid(type) ? kTypes[type].keyword : kKeywordNone;
}

// A linear scan over the rows. KW_none has no row, so it comes back as kBuildingTypeNone, the
// reverse of what BuildingTypeKeyword does with 59.
int BuildingTypeFromKeyword(int keyword) {
    for (int t = 0; t < kBuildingTypeCount; ++t)
        if (kTypes[t].keyword == keyword) return t;
    return kBuildingTypeNone;
}

const char* BuildingTypeWord(int type) {
    // An out-of-range type has already become the `none` keyword here, so this needs no range
    // check of its own.
    return KeywordText(BuildingTypeKeyword(type));
}
const char* BuildingTypeNameKey(int type) {
    return Valid(type) ? kTypes[type].nameKey : nullptr;
}
const char* BuildingTypeDescKey(int type) {
    return Valid(type) ? kTypes[type].descKey : nullptr;
}
const char* BuildingTypeName(int type) {
    return Valid(type) ? CTextDb::GetText(kTypes[type].nameKey) : nullptr;
}
const char* BuildingTypeDescription(int type) {
    return Valid(type) ? CTextDb::GetText(kTypes[type].descKey) : nullptr;
}

void ResetFactoryTables() {
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        FactoryInputs[t].Clear();
        FactoryInputList[t].clear();
        FactoryOutputGood[t] = 0;
        FactoryConstructionCost[t].Clear();
        FactoryBuildTime[t] = CDate();
        FactoryEfficiency[t] = 1.0f;
    }
    // The index is derived data: without this call it would go on listing goods whose amounts were
    // just cleared.
    IndexFactoryInputs();
}

namespace {
// Compared only for equality with a remembered value. A full load moves it twice, once in the
// reset and once after the input file is read.
unsigned g_FactoryInputsVersion = 0;
} // namespace

unsigned FactoryInputsVersion() {
    return g_FactoryInputsVersion;
}

void IndexFactoryInputs() {
    ++g_FactoryInputsVersion;
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        // Built in a fresh local and assigned whole, so no count, good or flag from the previous
        // index survives. With amounts 0.5 for good 3, -1 for good 7 and 0 elsewhere, the result
        // is count 2, goods {3, 7} and allPositive false.
        FactoryInputGoodsIndex index;
        for (int g = 0; g < CPrice::kGoods; ++g) {
            const float amount = FactoryInputs[t].goods[g];
            if (amount == 0.0f) continue;
            index.goods[index.count++] = static_cast<unsigned char>(g);
            // Written as a negated test so that an amount that is not a number clears the flag as
            // well as a negative one.
            if (!(amount > 0.0f)) index.allPositive = false;
        }
        FactoryInputIndex[t] = index;
    }
}

namespace {

// The type of a statement's key when it is a building type that has rows in
// the factory files (0..49); -1 otherwise.
int FactoryFileType(const CParser& p) {
    const int type = BuildingTypeFromKeyword(p.Lhs().kind);
    // BuildingTypeFromKeyword gives 59 for an unknown word, so this one comparison drops both
    // unknown words and the corruption types 50..58.
    return type < kBuildingFirstCorruption ? type : -1;
}

// A floor for both cost modifiers: a modifier of 0 or below would otherwise make buildings free or
// give them a negative price.
constexpr float kMinCostModifier = 0.05f;

} // namespace

void LoadFactoryTables() {
    // Every start of the program loads the tables, and one process may start
    // many games: the rows append to the input lists, so a load begins from
    // empty tables, or a second game would see every factory need its inputs
    // twice.
    ResetFactoryTables();
    ReadRuleFile("db\\economy\\factory-input.txt", [](CParser& p) {
        const int type = FactoryFileType(p);
        // The handlers return true only after reading a row's block themselves; rows they decline
        // return false with the block untouched.
        if (type < 0 || !p.RhsIsBlock()) return false;
        FactoryInputs[type].Read(p);
        for (int g = 0; g < CPrice::kGoods; ++g)
            if (FactoryInputs[type].goods[g] != 0.0f)
                FactoryInputList[type].push_back({g, FactoryInputs[type].goods[g]});
        return true;
    });
    // Must come after the input file is read, since the reset indexed empty inputs.
    IndexFactoryInputs();
    ReadRuleFile("db\\economy\\factory-output.txt", [](CParser& p) {
        const int type = FactoryFileType(p);
        const int good = GoodsFromKeyword(p.Rhs().kind);
        // Good 0 stands for no output, so a word that yields 0 leaves the entry as it was.
        if (type >= 0 && good != 0) FactoryOutputGood[type] = good;
        return false;
    });
    ReadRuleFile("db\\economy\\factory-construction.txt", [](CParser& p) {
        const int type = FactoryFileType(p);
        if (type < 0 || !p.RhsIsBlock()) return false;
        FactoryConstructionCost[type].Read(p);
        return true;
    });
    ReadRuleFile("db\\economy\\factory-time.txt", [](CParser& p) {
        const int type = FactoryFileType(p);
        if (type < 0 || !p.RhsIsBlock()) return false;
        // A date block that stops on a bad field is passed over to its own
        // closing brace, so nothing inside it is taken for a row.
        if (FactoryBuildTime[type].Read(&p) == -2) p.SkipBlock();
        return true;
    });
    ReadRuleFile("db\\economy\\factory-efficiency.txt", [](CParser& p) {
        const int type = FactoryFileType(p);
        // A value that is not a number leaves the entry as it was, 1 after the reset. Numbers are
        // stored without a range check, so 0 or a negative efficiency is kept as written.
        if (type >= 0 && p.Rhs().IsNumber()) FactoryEfficiency[type] = p.Rhs().GetFloat();
        return false;
    });
}

// Writes the result into the caller's record on every path and returns that same record, so the
// call can be used directly in an expression.
CPrice& GetBuildingCost(CPrice& out, int type, const CCountry* country) {
    if (!Valid(type)) {
        out.Clear();
        return out;
    }
    if (!country) {
        out = FactoryConstructionCost[type];
        return out;
    }
    // A modifier of 0.8 gives 80% of the table cost, while 0.02 is raised to the floor and gives
    // 5%.
    out = FactoryConstructionCost[type].ScaledCopy(
        std::max(country->factoryCostMod, kMinCostModifier));
    return out;
}

// Starts from the same construction cost as founding; only the modifier differs, so changing a row
// in the construction file moves both prices.
CPrice& GetBuildingExpansionCost(CPrice& out, int type, const CCountry& country) {
    if (!Valid(type)) {
        out.Clear();
        return out;
    }
    out = FactoryConstructionCost[type].ScaledCopy(
        std::max(country.capacityCostMod, kMinCostModifier));
    return out;
}
