// The goods vocabulary: index 0..48 (0 none, 1..48 the traded goods), each
// with its script keyword and its text key "RES_<KEYWORD>"; and the per-good
// usage tables built once at start-up after the rule data are loaded.
#pragma once

#include <string>
#include <vector>

class CCountry;
class CPrice;

constexpr int kGoodsNone = 0;
constexpr int kGoodsCount = 49; // arrays indexed by goods have 49 entries
constexpr int kGoodsLast = 48;

// Named indices used by the rules.
enum GoodsIndex : int {
    kGoodsCotton = 1,
    kGoodsDye = 2,
    kGoodsWool = 7,
    kGoodsSilk = 8,
    kGoodsCattle = 9,
    kGoodsFish = 10,
    kGoodsFruit = 11,
    kGoodsGrain = 12,
    kGoodsCoal = 13,
    kGoodsIron = 15,
    kGoodsTimber = 17,
    kGoodsOil = 20,
    kGoodsSteel = 21,
    kGoodsArtillery = 27,
    kGoodsClipperConvoy = 31,
    kGoodsSteamerConvoy = 32,
    kGoodsRadio = 48,
};

// The keyword id of goods 1..48; the keyword `none` for 0 and any other value.
int GoodsKeyword(int goods);
// 1..48 for a goods keyword, 0 for any other keyword (`none` included).
int GoodsFromKeyword(int keyword);
// The script word of goods 1..48 ("none" otherwise).
const char* GoodsWord(int goods);
// "RES_<WORD>" for 1..48, "NONE" otherwise.
const char* GoodsTextKey(int goods);
// The localised name; the text of "NONE" for 0 and values out of range.
const char* GoodsName(int goods);

// The goods tooltip of one good for a country: the "GOODS_INFO" template
// filled with the name, then the country's stock, produced, used and needed
// amounts and the world price (0 for a null country).
std::string GoodsInfoText(const CCountry* country, int goods);
// The world market registers its price lookup here when it is created; until
// then the tooltip shows a price of 0.
using GoodsPriceLookup = float (*)(int goods);
void SetGoodsWorldPriceLookup(GoodsPriceLookup lookup);
// The world price of a good through that lookup; 0 without one and for a
// good outside 1..48.
float GoodsWorldPrice(int goods);

// Usage tables, true for a good that ...
extern bool FactoryInputGoods[kGoodsCount]; // ... some building type consumes
extern bool ConstructionGoods[kGoodsCount]; // ... building or fort/railroad costs need
extern bool UnitGoods[kGoodsCount];         // ... some unit model costs
extern bool NavalUnitGoods[kGoodsCount];    // ... some naval unit model costs
extern bool LandUnitGoods[kGoodsCount];     // ... some land unit model costs
extern bool ConversionGoods[kGoodsCount];   // ... some pop type conversion costs
// The lowest building type 0..49 producing each good; 50 when none does.
extern int GoodsProducerType[kGoodsCount];

// What the usage tables read beyond the factory and pop type tables: the
// project prices of the fort and railroad kinds, and the cost of the first
// model of every unit type and extra type with its naval flag.
struct GoodsUsageInputs {
    const CPrice* fortPrice = nullptr;
    const CPrice* railroadPrice = nullptr;
    struct UnitCost {
        const CPrice* cost;
        bool naval;
    };
    std::vector<UnitCost> unitModels;
};
void BuildGoodsUsageTables(const GoodsUsageInputs& inputs);
