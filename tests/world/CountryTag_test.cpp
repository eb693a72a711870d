#include "world/CountryTag.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(CountryTagList, RecordsFollowTheFixedListWithTheirIds) {
    struct Case {
        int record;
        const char* tag;
        int id;
    };
    const Case cases[] = {
        {0, "---", 0},   {1, "MIN", 195}, {2, "ALB", 1},   {3, "BOS", 2},   {70, "ENG", 69},
        {195, "LUC", 194}, {196, "U00", 196}, {295, "U99", 295}, {296, "REB", 296}, {300, "REB", 296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const CCountryTag& rec = GetCountryTagRecord(c.record);
        EXPECT_STREQ(rec.tag, c.tag);
        EXPECT_EQ(rec.id, c.id);
    }
}

TEST(CountryTagList, EveryCountryIndexHasExactlyOneTag) {
    std::set<std::string> tags;
    for (int id = 1; id < kCountryCount; ++id) {
        const std::string tag = GetCountryTagById(id);
        ASSERT_EQ(tag.size(), 3u) << id;
        EXPECT_EQ(GetCountryIdByTag(tag), id) << tag;
        tags.insert(tag);
    }
    EXPECT_EQ(tags.size(), 296u);
}

TEST(CountryTagLookup, TagToId) {
    struct Case {
        const char* tag;
        int id;
    };
    const Case cases[] = {
        {"---", 0}, {"XYZ", 0}, {"", 0},     {"ENG", 69},  {"eng", 69}, {"EnG", 69},
        {"MIN", 195}, {"REB", 296}, {"u42", 238}, {"ENGX", 0}, {"EN", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetCountryIdByTag(c.tag), c.id) << c.tag;
    EXPECT_EQ(GetCountryIdByTag(static_cast<const char*>(nullptr)), 0);
}

TEST(CountryTagLookup, IdToTag) {
    struct Case {
        int id;
        const char* tag;
    };
    const Case cases[] = {
        {0, "---"}, {1, "ALB"}, {194, "LUC"}, {195, "MIN"}, {196, "U00"},
        {296, "REB"}, {297, "MIN"}, {400, "MIN"}, {-1, "MIN"},
    };
    for (const Case& c : cases) EXPECT_STREQ(GetCountryTagById(c.id), c.tag) << c.id;
}

TEST(CountryTagLookup, BadRecordNumberGivesRecordZero) {
    EXPECT_EQ(&GetCountryTagRecord(-1), &GetCountryTagRecord(0));
    EXPECT_EQ(&GetCountryTagRecord(301), &GetCountryTagRecord(0));
}

TEST(CountryTagIndices, RealCountries) {
    struct Case {
        int index;
        bool real;
    };
    const Case cases[] = {{0, false}, {1, true},    {194, true},   {195, true},
                          {295, true}, {296, false}, {297, false}, {-5, false}};
    for (const Case& c : cases) EXPECT_EQ(IsRealCountry(c.index), c.real) << c.index;
}

TEST(CountryTagColours, NamesToIndices) {
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"Black", 0},      {"green", 1},      {"DARKORANGE", 22}, {"LightYellow", 9},
        {"Gray", 10},      {"DarkGray", 8},   {"Purple", 18},     {"", 18},
        {"LightOrange", 18},
    };
    for (const Case& c : cases) EXPECT_EQ(ColourIndexByName(c.name), c.index) << c.name;
    EXPECT_EQ(ColourIndexByName(nullptr), 18);
}

TEST(CountryTagColours, IndicesToRgb) {
    struct Case {
        int index;
        CTagColour rgb;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},       {1, {64, 255, 64}},  {15, {128, 64, 32}},  {18, {255, 192, 0}},
        {22, {255, 160, 0}},  {23, {255, 192, 96}}, {-1, {255, 192, 96}},
    };
    for (const Case& c : cases) EXPECT_EQ(ColourByIndex(c.index), c.rgb) << c.index;
}

TEST(CountryTagColours, EveryNameRoundTrips) {
    for (int i = 0; i < kTagColourCount; ++i) {
        EXPECT_EQ(ColourIndexByName(ColourNameByIndex(i)), i) << i;
    }
    EXPECT_STREQ(ColourNameByIndex(23), "");
}

} // namespace
