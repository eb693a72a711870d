// The fixed vocabularies of the world's rule data: goods, building types,
// pop types, terrain, cultures, ideologies, religions and policies.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/Keywords.h"
#include "gfx/GfxAccess.h"
#include "world/BuildingTypes.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Policy.h"
#include "world/PopTypes.h"
#include "world/Terrain.h"

namespace {

// Checks that the tables of rule words, numbers and text keys agree with one another. A sample of
// entries is pinned by literal values: a word goes through LookupKeyword to a keyword and on to
// its number, and the number must lead back to the same word. Loops then cover whole ranges where
// a table is meant to map both ways. The last checks of most tests ask for numbers or keywords
// just outside the vocabulary, because each one answers these in its own way: a null pointer, an
// empty or default text, or a default entry. A change to a number, a spelling or such a fallback
// shows up here.
TEST(GoodsVocabulary, KeywordsAndKeysByIndex) {
    struct Case {
        int goods;
        const char* word;
        const char* key;
    };
    const Case cases[] = {
        {1, "cotton", "RES_COTTON"},
        {16, "precious_metal", "RES_PRECIOUS_METAL"},
        {27, "artillery", "RES_ARTILLERY"},
        {28, "barrels", "RES_BARRELS"},
        {29, "fertilizer", "RES_FERTILIZER"},
        {31, "clipper_convoy", "RES_CLIPPER_CONVOY"},
        {47, "luxury_furniture", "RES_LUXURY_FURNITURE"},
        {48, "radio", "RES_RADIO"},
    };
    for (const Case& c : cases) {
        // The trace adds the word to a failure message, which would otherwise show just the line
        // shared by every case.
        SCOPED_TRACE(c.word);
        EXPECT_STREQ(KeywordText(GoodsKeyword(c.goods)), c.word);
        EXPECT_STREQ(GoodsWord(c.goods), c.word);
        EXPECT_STREQ(GoodsTextKey(c.goods), c.key);
        EXPECT_EQ(GoodsFromKeyword(LookupKeyword(c.word)), c.goods);
    }
    EXPECT_EQ(GoodsKeyword(27), KW_artillery); // shared with the unit vocabulary
}

TEST(GoodsVocabulary, EveryGoodRoundTripsAndNothingElseIsAGood) {
    std::set<int> keywords;
    for (int g = 1; g <= kGoodsLast; ++g) {
        EXPECT_EQ(GoodsFromKeyword(GoodsKeyword(g)), g);
        EXPECT_EQ(std::string("RES_") + GoodsWord(g),
                  std::string(GoodsTextKey(g)).substr(0, 4) + GoodsWord(g));
        keywords.insert(GoodsKeyword(g));
    }
    // A set drops duplicates, so 48 entries mean that no two goods share a keyword. It also fixes
    // the range at 1 to 48, since a good added or removed changes the size.
    EXPECT_EQ(keywords.size(), 48u);
    // 0 and 49 lie directly outside the range. Goods answer with the text "NONE" here, where
    // building types and pop types give a null pointer.
    for (int g : {0, 49, -1, 1000}) {
        EXPECT_EQ(GoodsKeyword(g), KW_none) << g;
        EXPECT_STREQ(GoodsTextKey(g), "NONE");
    }
    // Values that are no good's keyword must give 0, the number no good uses. KW_steel_factory is
    // a real keyword, but of a building type, so being a known keyword is not enough.
    const int notGoods[] = {KW_none, KW_level, 0, TOKEN_STRING, TOKEN_NUMBER, KW_steel_factory};
    for (int kw : notGoods)
        EXPECT_EQ(GoodsFromKeyword(kw), 0) << kw;
}

TEST(BuildingTypeVocabulary, KeywordsAndKeys) {
    struct Case {
        int type;
        const char* word;
        const char* nameKey;
        const char* descKey;
    };
    // The text keys cannot be derived from the word: type 48 has a lower-case name key, and type
    // 49 is spelled "syntetic" in both keys but "synthetic" in its word. Each string has to match
    // its own table letter for letter.
    const Case cases[] = {
        {0, "cotton_plantation", "COTTON_PLANTATION", "DESC_COTTON_PLANTATION"},
        {19, "oil_rig", "OIL_RIG", "DESC_OIL_RIG"},
        {20, "steel_factory", "STEEL_FACTORY", "DESC_STEEL_FACTORY"},
        {47, "luxury_furniture_factory", "LUXURY_FURNITURE_FACTORY",
         "DESC_LUXURY_FURNITURE_FACTORY"},
        {48, "radio_factory", "radio_factory", "DESC_RADIO_FACTORY"},
        {49, "synthetic_oil_factory", "syntetic_oil_factory", "DESC_SYNTETIC_OIL_FACTORY"},
        {50, "spoil_system", "SPOIL_SYSTEM", "DESC_SPOIL_SYSTEM"},
        {58, "citizen_guards", "CITIZEN_GUARDS", "DESC_CITIZEN_GUARDS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_STREQ(BuildingTypeWord(c.type), c.word);
        EXPECT_EQ(BuildingTypeFromKeyword(LookupKeyword(c.word)), c.type);
        EXPECT_STREQ(BuildingTypeNameKey(c.type), c.nameKey);
        EXPECT_STREQ(BuildingTypeDescKey(c.type), c.descKey);
    }
    // The loop starts at 0 because cotton_plantation is type 0. A keyword that names no type
    // therefore needs an answer of its own, kBuildingTypeNone.
    for (int t = 0; t < kBuildingTypeCount; ++t)
        EXPECT_EQ(BuildingTypeFromKeyword(BuildingTypeKeyword(t)), t);
    EXPECT_EQ(BuildingTypeKeyword(59), KW_none);
    EXPECT_EQ(BuildingTypeKeyword(-1), KW_none);
    EXPECT_EQ(BuildingTypeFromKeyword(KW_none), kBuildingTypeNone);
    // Steel is a good; only steel_factory names a building type.
    EXPECT_EQ(BuildingTypeFromKeyword(KW_steel), kBuildingTypeNone);
    EXPECT_EQ(BuildingTypeNameKey(59), nullptr);
    EXPECT_EQ(BuildingTypeDescKey(-1), nullptr);
}

// The cases stand on both sides of each boundary: 5 and 6, 11 and 12, 19 and 20, 49 and 50. Types
// 0 and 19 belong to none of the three classes. The numbers 59 and -1 count as factories, so a
// true result from IsFactoryType does not prove that the type exists; code with an unchecked
// number must test the range first.
TEST(BuildingTypeVocabulary, TypeClasses) {
    struct Case {
        int type;
        bool factory, farm, corruption;
    };
    const Case cases[] = {
        {0, false, false, false}, {5, false, false, false},  {6, false, true, false},
        {11, false, true, false}, {12, false, false, false}, {19, false, false, false},
        {20, true, false, false}, {49, true, false, false},  {50, false, false, true},
        {58, false, false, true}, {59, true, false, false},  {-1, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsFactoryType(c.type), c.factory);
        EXPECT_EQ(IsFarmType(c.type), c.farm);
        EXPECT_EQ(IsCorruptionBuildingType(c.type), c.corruption);
    }
}

TEST(PopTypeVocabulary, KeywordsKeysAndColours) {
    struct Case {
        int type;
        const char* word;
        const char* key;
        PopTypeRgb rgb;
    };
    const Case cases[] = {
        {0, "aristocrats", "WF_ARISTOCRATS", {0, 0, 128}},
        {3, "capitalists", "WF_CAPITALISTS", {255, 255, 0}},
        {6, "soldiers", "WF_SOLDIERS", {192, 192, 192}},
        {7, "farmers", "WF_FARMERS", {0, 240, 0}},
        {9, "slaves", "WF_SLAVES", {190, 160, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_STREQ(KeywordText(PopTypeKeyword(c.type)), c.word);
        EXPECT_STREQ(PopTypeWord(c.type), c.word);
        EXPECT_EQ(PopTypeFromKeyword(LookupKeyword(c.word)), c.type);
        EXPECT_STREQ(PopTypeNameKey(c.type), c.key);
        const PopTypeRgb rgb = PopTypeColourRgb(c.type);
        EXPECT_EQ(rgb.r, c.rgb.r);
        EXPECT_EQ(rgb.g, c.rgb.g);
        EXPECT_EQ(rgb.b, c.rgb.b);
    }
    EXPECT_EQ(PopTypeFromKeyword(KW_none), kPopTypeNone);
    // A keyword from outside the list of types gives the same answer as KW_none.
    EXPECT_EQ(PopTypeFromKeyword(KW_workforce), kPopTypeNone);
    EXPECT_EQ(PopTypeKeyword(10), KW_none);
    EXPECT_EQ(PopTypeKeyword(-1), KW_none);
    EXPECT_EQ(PopTypeNameKey(10), nullptr);
}

TEST(PopTypeVocabulary, ColoursPackedForTheScreen) {
    // PixelFormat is global and outlives the test. Its value is kept here and put back at the end,
    // so that the 5-6-5 layout does not reach the tests that run later.
    const int saved = PixelFormat;
    ASSERT_TRUE(CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F)); // 5-6-5
    // Green has six bits in this layout, so 240 loses its two lowest bits (240 >> 2 = 60) and
    // moves up past the five bits of blue. Blue keeps five bits, hence 128 >> 3 = 16 for the
    // aristocrats.
    EXPECT_EQ(PopTypeColour(kPopFarmers), 60 << 5);                         // (0, 240, 0)
    EXPECT_EQ(PopTypeColour(kPopClerks), 0xFFFF);                           // white
    EXPECT_EQ(PopTypeColour(kPopAristocrats), 128 >> 3);                    // (0, 0, 128)
    // A number without a type gives 0, which is black in this layout.
    EXPECT_EQ(PopTypeColour(10), 0);
    EXPECT_EQ(PopTypeColour(-1), 0);
    PixelFormat = saved;
}

TEST(TerrainVocabulary, KeysAndProvinceWords) {
    EXPECT_STREQ(TopologyNameKey(0), "MOUNTAIN_NAME");
    EXPECT_STREQ(TopologyDescKey(7), "RIVER_DESC");
    EXPECT_STREQ(VegetationNameKey(5), "FROZEN_NAME");
    EXPECT_STREQ(VegetationDescKey(3), "DESERT_DESC");
    // Topologies run from 0 to 7 and vegetations from 0 to 5, so 8 and 6 are the first numbers
    // past the end. Callers must be ready for a null pointer.
    EXPECT_EQ(TopologyNameKey(8), nullptr);
    EXPECT_EQ(TopologyName(8), nullptr);
    EXPECT_EQ(TopologyDesc(-1), nullptr);
    EXPECT_EQ(VegetationName(6), nullptr);
    EXPECT_EQ(VegetationDesc(6), nullptr);

    // One province word is put to both lookups, and each falls back on its own. "marsh" names a
    // topology only and gives 4 with steppe (2); "forest" names a vegetation only and gives plains
    // (3) with 0. Upper and lower case are the same, but the spelling must be exact: "HILLS" gives
    // 1, while "hill" is unknown and gives 3.
    struct Case {
        const char* word;
        int topology, vegetation;
    };
    // The province table's words differ from the terrain names: "hills",
    // "clear" and "sea"; unknown words fall back to plains and steppe.
    const Case cases[] = {
        {"mountain", 0, 2}, {"HILLS", 1, 2},  {"hill", 3, 2},   {"broken", 2, 2},
        {"clear", 3, 4},    {"marsh", 4, 2},  {"sea", 5, 2},    {"OCEAN", 5, 2},
        {"lake", 6, 2},     {"River", 7, 2},  {"plains", 3, 2}, {"forest", 3, 0},
        {"Woodland", 3, 1}, {"steppe", 3, 2}, {"desert", 3, 3}, {"frozen", 3, 5},
        {"", 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(TopologyFromProvinceWord(c.word), c.topology);
        EXPECT_EQ(VegetationFromProvinceWord(c.word), c.vegetation);
    }
    EXPECT_EQ(TopologyFromProvinceWord(nullptr), kTopologyPlains);
    // Sea, lake and river (5 to 7) are water; marsh (4) is not. A topology inserted in the middle
    // would break this split.
    for (int t = 0; t < kTopologyCount; ++t)
        EXPECT_EQ(IsWaterTopology(t), t >= 5);
}

TEST(CultureVocabulary, WordsKeysAndLookup) {
    struct Case {
        const char* name;
        int culture;
    };
    // The spare cultures follow mexican (228) directly, so culture_extra_n has the number 229 + n:
    // 12 gives 241 and 99 gives 328. An unknown name gives 0, just as "none" does, so the result
    // alone does not tell the two apart.
    const Case cases[] = {
        {"British", 9},
        {"british", 9},
        {"none", 0},
        {"spanish", 1},
        {"galla", 121},
        {"mexican", 228},
        {"culture_extra_0", 229},
        {"culture_extra_12", 241},
        {"CULTURE_EXTRA_99", 328},
        {"klingon", 0},
        {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CultureFromName(c.name), c.culture) << c.name;
    EXPECT_EQ(CultureFromName(nullptr), 0);
    EXPECT_STREQ(CultureKeyword(9), "british");
    EXPECT_STREQ(CultureKeyword(241), "culture_extra_12");
    EXPECT_STREQ(CultureKeyword(400), "none");
    EXPECT_STREQ(CultureTextKey(0), "CULTURE_NONE");
    EXPECT_STREQ(CultureTextKey(4), "CULTURE_NORTH_GERMAN");
    // Some text keys carry extra underscores, at the end for galla and at both ends for the
    // spares, so a key is not simply the word in capitals behind a prefix.
    EXPECT_STREQ(CultureTextKey(121), "CULTURE_GALLA_");
    EXPECT_STREQ(CultureTextKey(229), "_CULTURE_EXTRA_0_");
    EXPECT_STREQ(CultureTextKey(328), "_CULTURE_EXTRA_99_");
}

TEST(IdeologyAndReligionVocabulary, KeywordRoundTrips) {
    // The order of this list is the numbering of the ideologies. The loop runs to kIdeologyCount,
    // so a new ideology needs its word here too, or the loop reads past the array.
    const char* const ideologies[] = {"reactionary", "conservative", "liberal", "anarcho_liberal",
                                      "socialist",   "communist",    "fascist"};
    for (int i = 0; i < kIdeologyCount; ++i) {
        EXPECT_STREQ(IdeologyWord(i), ideologies[i]);
        EXPECT_EQ(IdeologyFromKeyword(LookupKeyword(ideologies[i])), i);
    }
    EXPECT_EQ(IdeologyFromKeyword(KW_none), kIdeologyNone);
    EXPECT_EQ(IdeologyFromKeyword(TOKEN_STRING), kIdeologyNone);
    EXPECT_EQ(IdeologyKeyword(7), KW_none);
    EXPECT_STREQ(IdeologyTextKey(3), "ID_ANARCHO_LIBERAL");
    EXPECT_EQ(IdeologyTextKey(7), nullptr);

    struct Case {
        const char* word;
        int religion;
    };
    // The spare religions start at 12, so religion_extra_19 is 12 + 19 = 31, the last one. The
    // words expected to give 32 stand for no religion.
    const Case religions[] = {
        {"protestant", 0}, {"catholic", 1},          {"konfucius", 5},
        {"pagan", 11},     {"religion_extra_0", 12}, {"religion_extra_19", 31},
        {"muslim", 32},    {"torthodox", 32},        {"none", 32},
    };
    for (const Case& c : religions) {
        EXPECT_EQ(ReligionFromKeyword(LookupKeyword(c.word)), c.religion) << c.word;
        // The result 32 has no word to compare with, so the way back is tested for real religions
        // only.
        if (c.religion < kReligionCount) {
            EXPECT_STREQ(ReligionWord(c.religion), c.word);
        }
    }
    EXPECT_EQ(ReligionKeyword(32), KW_none);
    // The text key is spelled differently from the keyword, which is "konfucius".
    EXPECT_STREQ(ReligionTextKey(5), "KONFUCIAN");
    EXPECT_STREQ(ReligionTextKey(11), "PAGAN");
    EXPECT_STREQ(ReligionTextKey(12), "PAGAN"); // the spare religions have no key of their own
    // Numbers past the end also get the pagan key, where an ideology out of range gives a null
    // pointer.
    EXPECT_STREQ(ReligionTextKey(40), "PAGAN");
    EXPECT_STREQ(ReligionName(40), ReligionName(11));
}

TEST(PolicyVocabulary, TokensGroupsAndColours) {
    const char* const words[kPolicyCount] = {
        "laissez_faire",       "interventionism",  "state_capitalism", "planned_economy",
        "free_trade",          "protectionism",    "moralism",         "pluralism",
        "secularized",         "atheism",          "slavery",          "residence",
        "limited_citizenship", "full_citizenship", "jingoism",         "pro_military",
        "anti_military",       "pacifism"};
    // Five groups in unbroken runs: values 0 to 3, 4 and 5, 6 to 9, 10 to 13, and 14 to 17. The
    // position in this list must match the one in the list of words.
    const int groups[kPolicyCount] = {0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    for (int v = 0; v < kPolicyCount; ++v) {
        SCOPED_TRACE(words[v]);
        EXPECT_STREQ(KeywordText(PolicyToToken(v)), words[v]);
        EXPECT_EQ(PolicyFromToken(LookupKeyword(words[v])), v);
        EXPECT_EQ(PolicyGroup(v), groups[v]);
    }
    // laissez_faire and every unknown keyword give 0; out-of-range values
    // write protectionism.
    EXPECT_EQ(PolicyFromToken(KW_none), 0);
    EXPECT_EQ(PolicyFromToken(KW_liberal), 0);
    // The two fallbacks differ. An out-of-range value is written as protectionism, which reads
    // back as 5, while an unknown keyword reads as 0.
    EXPECT_EQ(PolicyToToken(18), KW_protectionism);
    EXPECT_EQ(PolicyToToken(-1), KW_protectionism);
    // Group 0 is also the group of the first four policies, so it does not reveal a bad value.
    EXPECT_EQ(PolicyGroup(18), 0);
    EXPECT_EQ(PolicyGroup(-3), 0);
    EXPECT_STREQ(PolicyTextKey(12), "MP_LIMITED_CITIZENSHIP");
    EXPECT_STREQ(PolicyTextKey(18), "");
    // The parentheses around PolicyRgb are needed: without them the macro would take the commas
    // inside the braces as separators of its own arguments.
    EXPECT_EQ(PolicyColourRgb(0), (PolicyRgb{0, 0, 128}));
    EXPECT_EQ(PolicyColourRgb(5), (PolicyRgb{255, 100, 100}));
    EXPECT_EQ(PolicyColourRgb(17), (PolicyRgb{64, 0, 128}));
    EXPECT_EQ(PolicyColourRgb(18), (PolicyRgb{255, 255, 255}));
}

} // namespace
