/*
 * Maps goods indices to script keywords and text keys through one constant table, and marks in
 * shared global tables which goods the rule costs use. BuildGoodsUsageTables fills those globals
 * from factory, project, unit and pop prices, so the factory and pop type tables it reads must be
 * loaded first. World prices come through a registered function pointer, and without one both the
 * price query and the tooltip give 0.
 */
#include "world/Goods.h"

#include "core/FormatText.h"
#include "core/Keywords.h"
#include "core/TextDb.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/PopTypes.h"
#include "world/Price.h"

namespace {

constexpr int kKeywordNone = KW_none;

// The position in kGoods is the goods index, so reordering rows would change what every stored
// index and GoodsIndex value refers to.
struct GoodsEntry {
    int keyword;
    const char* key;
};

// Index order. Artillery shares its keyword with the unit vocabulary, and the
// keyword table lists fertilizer before barrels.
const GoodsEntry kGoods[kGoodsCount] = {
    {kKeywordNone, "NONE"},
    {KW_cotton, "RES_COTTON"},
    {KW_dye, "RES_DYE"},
    {KW_tobacco, "RES_TOBACCO"},
    {KW_tea, "RES_TEA"},
    {KW_coffee, "RES_COFFEE"},
    {KW_opium, "RES_OPIUM"},
    {KW_wool, "RES_WOOL"},
    {KW_silk, "RES_SILK"},
    {KW_cattle, "RES_CATTLE"},
    {KW_fish, "RES_FISH"},
    {KW_fruit, "RES_FRUIT"},
    {KW_grain, "RES_GRAIN"},
    {KW_coal, "RES_COAL"},
    {KW_sulphur, "RES_SULPHUR"},
    {KW_iron, "RES_IRON"},
    {KW_precious_metal, "RES_PRECIOUS_METAL"},
    {KW_timber, "RES_TIMBER"},
    {KW_tropical_wood, "RES_TROPICAL_WOOD"},
    {KW_rubber, "RES_RUBBER"},
    {KW_oil, "RES_OIL"},
    {KW_steel, "RES_STEEL"},
    {KW_cement, "RES_CEMENT"},
    {KW_glass, "RES_GLASS"},
    {KW_fuel, "RES_FUEL"},
    {KW_ammunition, "RES_AMMUNITION"},
    {KW_small_arms, "RES_SMALL_ARMS"},
    {KW_artillery, "RES_ARTILLERY"},
    {KW_barrels, "RES_BARRELS"},
    {KW_fertilizer, "RES_FERTILIZER"},
    {KW_explosives, "RES_EXPLOSIVES"},
    {KW_clipper_convoy, "RES_CLIPPER_CONVOY"},
    {KW_steamer_convoy, "RES_STEAMER_CONVOY"},
    {KW_machine_parts, "RES_MACHINE_PARTS"},
    {KW_automobiles, "RES_AUTOMOBILES"},
    {KW_aeroplanes, "RES_AEROPLANES"},
    {KW_electric_gear, "RES_ELECTRIC_GEAR"},
    {KW_telephones, "RES_TELEPHONES"},
    {KW_wine, "RES_WINE"},
    {KW_liquor, "RES_LIQUOR"},
    {KW_canned_food, "RES_CANNED_FOOD"},
    {KW_fabric, "RES_FABRIC"},
    {KW_regular_clothes, "RES_REGULAR_CLOTHES"},
    {KW_luxury_clothes, "RES_LUXURY_CLOTHES"},
    {KW_lumber, "RES_LUMBER"},
    {KW_paper, "RES_PAPER"},
    {KW_furniture, "RES_FURNITURE"},
    {KW_luxury_furniture, "RES_LUXURY_FURNITURE"},
    {KW_radio, "RES_RADIO"},
};

GoodsPriceLookup gWorldPrice = nullptr;

// Index 0 is a real slot in the arrays but not a good, so it fails here just as -1 and 49 do.
bool Valid(int goods) {
    return goods > 0 && goods < kGoodsCount;
}

// Only ever sets flags, so calls with several prices add up to a union in one table; a negative
// amount counts as use too.
void MarkNonZeroGoods(const CPrice& price, bool (&table)[kGoodsCount]) {
    for (int g = 0; g < kGoodsCount; ++g)
        if (price.goods[g] != 0.0f) table[g] = true;
}

} // namespace

bool FactoryInputGoods[kGoodsCount];
bool ConstructionGoods[kGoodsCount];
bool UnitGoods[kGoodsCount];
bool NavalUnitGoods[kGoodsCount];
bool LandUnitGoods[kGoodsCount];
bool ConversionGoods[kGoodsCount];
// Before the build every slot holds 0, which reads as building type 0 rather than as no producer.
int GoodsProducerType[kGoodsCount];

int GoodsKeyword(int goods) {
    return Valid(goods) ? kGoods[goods].keyword : kKeywordNone;
}

int GoodsFromKeyword(int keyword) {
    // Starting at 1 keeps the empty slot out of the search, so its keyword reaches the final
    // return like an unknown one.
    for (int g = 1; g < kGoodsCount; ++g)
        if (kGoods[g].keyword == keyword) return g;
    return 0;
}

const char* GoodsWord(int goods) {
    return KeywordText(GoodsKeyword(goods));
}
const char* GoodsTextKey(int goods) {
    return kGoods[Valid(goods) ? goods : 0].key;
}
const char* GoodsName(int goods) {
    return CTextDb::GetText(GoodsTextKey(goods));
}

void BuildGoodsUsageTables(const GoodsUsageInputs& inputs) {
    // Marking never clears a flag, so this reset is what keeps a second build free of goods from
    // earlier rules.
    for (int g = 0; g < kGoodsCount; ++g) {
        FactoryInputGoods[g] = ConstructionGoods[g] = UnitGoods[g] = false;
        NavalUnitGoods[g] = LandUnitGoods[g] = ConversionGoods[g] = false;
        GoodsProducerType[g] = kBuildingFirstCorruption;
    }
    for (int g = 0; g < kGoodsCount; ++g) {
        // Types are tried in ascending order and the break keeps the first match: if types 4 and 9
        // both make a good, 4 is stored.
        for (int t = 0; t < kBuildingFirstCorruption; ++t) {
            if (FactoryOutputGood[t] == g) {
                GoodsProducerType[g] = t;
                break;
            }
        }
    }
    for (int t = 0; t < kBuildingTypeCount; ++t) {
        MarkNonZeroGoods(FactoryInputs[t], FactoryInputGoods);
        // The construction cost without a country factor.
        MarkNonZeroGoods(FactoryConstructionCost[t], ConstructionGoods);
    }
    if (inputs.fortPrice) MarkNonZeroGoods(*inputs.fortPrice, ConstructionGoods);
    if (inputs.railroadPrice) MarkNonZeroGoods(*inputs.railroadPrice, ConstructionGoods);
    for (const auto& unit : inputs.unitModels) {
        // A unit model without a cost marks nothing.
        if (!unit.cost) continue;
        MarkNonZeroGoods(*unit.cost, UnitGoods);
        // Each cost enters exactly one of these two tables, so UnitGoods is their union.
        MarkNonZeroGoods(*unit.cost, unit.naval ? NavalUnitGoods : LandUnitGoods);
    }
    for (int p = 0; p < kPopTypeCount; ++p)
        MarkNonZeroGoods(PopConversionCost(p), ConversionGoods);
}

void SetGoodsWorldPriceLookup(GoodsPriceLookup lookup) {
    gWorldPrice = lookup;
}

float GoodsWorldPrice(int goods) {
    // The lookup is called only for 1..48, so it never receives an index out of range from here.
    return gWorldPrice && Valid(goods) ? gWorldPrice(goods) : 0.0f;
}

std::string GoodsInfoText(const CCountry* country, int goods) {
    // A bad index falls back to slot 0 to stay inside the country's arrays; 60 reads slot 0, and
    // GoodsName gives the matching "NONE" text.
    const int g = Valid(goods) ? goods : 0;
    double stock = 0, produced = 0, used = 0, needed = 0;
    if (country) {
        stock = country->stock[g];
        produced = country->produced[g];
        used = country->used[g];
        needed = country->needed[g];
    }
    const double price = gWorldPrice ? gWorldPrice(g) : 0.0;
    return FormatText(CTextDb::GetText("GOODS_INFO"), GoodsName(goods), stock, produced, used,
                      needed, price);
}
