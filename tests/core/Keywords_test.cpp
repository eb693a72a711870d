/*
 * Pins the keyword table, a fixed list of ids and texts, and the two ways through it:
 * LookupKeyword goes from text to id without regard to case, and KeywordText from id to text. The
 * first tests check the table for duplicates, gaps and known entries. The later ones run the
 * lookups over each entry and over words and ids that must miss.
 */
#include "core/Keywords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// The cast matters: tolower is undefined for negative values, which a plain char above 127 can
// have.
std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

TEST(KeywordTable, HoldsEveryIdOnceWithinItsRange) {
    const auto table = KeywordTable();
    // The ids 11 to 1468 are 1458 numbers; less the 90 unused ones listed in the next test, that
    // leaves 1368.
    EXPECT_EQ(table.size(), 1368u);
    std::set<int> ids;
    std::set<std::string> texts;
    for (const KeywordEntry& e : table) {
        EXPECT_GE(e.id, 11);
        EXPECT_LE(e.id, 1468);
        EXPECT_TRUE(ids.insert(e.id).second) << "id " << e.id << " twice";
        // Texts are compared in lower case because the lookup ignores case: two entries that
        // differ only in case could not both be found.
        EXPECT_TRUE(texts.insert(Lower(e.text)).second) << e.text << " twice";
    }
    EXPECT_EQ(*ids.begin(), 11);
    EXPECT_EQ(*ids.rbegin(), 1468);
}

TEST(KeywordTable, LeavesExactlyTheUnusedIdsFree) {
    std::vector<int> unused = {119, 123, 124, 272, 273, 274, 332, 336, 348, 370, 478, 479,
                               503, 504, 509, 510, 511, 513, 514, 519, 520, 524, 525, 526,
                               530, 531, 532, 535, 536, 578, 579, 597, 598};
    for (int id = 539; id <= 543; ++id)
        unused.push_back(id);
    for (int id = 649; id <= 654; ++id)
        unused.push_back(id);
    for (int id = 696; id <= 715; ++id)
        unused.push_back(id);
    for (int id = 722; id <= 729; ++id)
        unused.push_back(id);
    for (int id : {793, 794, 795})
        unused.push_back(id);
    for (int id = 1339; id <= 1346; ++id)
        unused.push_back(id);
    for (int id = 1442; id <= 1448; ++id)
        unused.push_back(id);
    // Guards the list itself, 33 single ids and 57 from the runs, so that a slip in it stops the
    // test before the loop reports misleading ids.
    ASSERT_EQ(unused.size(), 90u);

    std::set<int> used;
    for (const KeywordEntry& e : KeywordTable())
        used.insert(e.id);
    for (int id = 11; id <= 1468; ++id) {
        const bool free = std::find(unused.begin(), unused.end(), id) != unused.end();
        // The comparison works both ways: it fails for an entry on an id listed as unused and for
        // a gap that is not listed. Adding a keyword on a free id therefore means changing the
        // list and the counts as well.
        EXPECT_EQ(used.count(id) == 0, free) << "id " << id;
    }
}

// A spread of entries over the whole table, including the mixed-case ones and
// the first and last of each range.
TEST(KeywordTable, EntriesMatchTheirFixedIds) {
    // Many of these entries sit right beside a gap, such as 118 and 120 around 119, or 1338 and
    // 1347 around 1339 to 1346, where a shift in the numbering would show first.
    const struct {
        int id;
        const char* text;
    } cases[] = {
        {11, "worldmarket"},     {47, "may_use_TA"},        {99, "diplomatic_efficiency"},
        {118, "defensiveIC"},    {120, "areasize"},         {227, "TA_to_hit"},
        {228, "GA_to_hit"},      {271, "path"},             {275, "inf"},
        {331, "fuelconsumption"}, {333, "softattack"},      {349, "none"},
        {362, "name"},           {366, "country"},          {371, "city"},
        {377, "dateCompleted"},  {380, "controllingCountry"}, {386, "year"},
        {388, "month"},          {389, "day"},              {392, "january"},
        {403, "december"},       {417, "yes"},              {418, "no"},
        {462, "type"},           {477, "group"},            {480, "consumer"},
        {502, "traders"},        {505, "landfort"},         {537, "colony"},
        {544, "galley"},         {596, "defenderscore"},    {599, "catholic"},
        {648, "up"},             {655, "ruling"},           {695, "basevp"},
        {716, "emperor"},        {721, "courthouse"},       {730, "changedreligion"},
        {792, "hate"},           {796, "naval_industrial"}, {917, "pop"},
        {1002, "include"},       {1299, "and"},             {1300, "or"},
        {1301, "not"},           {1338, "land_fort"},       {1347, "defend_overseas_beaches"},
        {1378, "max_AA"},        {1379, "max_AA_level"},    {1441, "id"},
        {1449, "religion_extra_0"}, {1468, "religion_extra_19"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(KeywordText(c.id), nullptr) << c.id;
        EXPECT_STREQ(KeywordText(c.id), c.text);
        EXPECT_EQ(LookupKeyword(c.text), c.id) << c.text;
    }
}

TEST(KeywordIndex, FindsEveryEntryWithoutRegardToCase) {
    IndexKeywords();
    IndexKeywords(); // a second call must not index twice
    for (const KeywordEntry& e : KeywordTable()) {
        std::string upper = e.text;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(LookupKeyword(e.text), e.id);
        EXPECT_EQ(LookupKeyword(upper.c_str()), e.id);
    }
    for (const char* word : {"country", "COUNTRY", "Country", "cOuNtRy"})
        EXPECT_EQ(LookupKeyword(word), KW_country) << word;
    // The constant and the table must agree on the number, since code that uses KW_country does
    // not go through the table.
    EXPECT_EQ(KW_country, 366);
}

TEST(KeywordIndex, AnswersStringForWordsOutsideTheTable) {
    // Near misses have to fail: one letter short, one too many or a trailing blank. The byte \xA4
    // also gives TOKEN_STRING, although KeywordText has it as the text of id 10.
    for (const char* word : {"", "countr", "countrys", "1835", "-", "abc", "country ", "\xA4"})
        EXPECT_EQ(LookupKeyword(word), TOKEN_STRING) << word;
}

TEST(KeywordText, KnowsPunctuationAndLayoutKindsOnly) {
    // The ids 1446 to 1448 lie in the range that the table leaves free, so KeywordText knows more
    // ids than KeywordTable holds.
    const struct {
        int id;
        const char* text;
    } kinds[] = {{1, "="},  {2, "\""}, {3, "{"},    {4, "}"},      {5, "("},  {6, ")"},
                 {8, ","},  {9, "#"},  {10, "\xA4"}, {1446, "\n"}, {1447, "    "}, {1448, " "}};
    for (const auto& k : kinds)
        EXPECT_STREQ(KeywordText(k.id), k.text) << k.id;
    // Ids in the gaps or outside the range give a null pointer, so a caller with an unchecked id
    // has to test the result before using it as text.
    for (int id : {-1, 0, 7, 119, 1339, 1442, 1443, 1444, 1445, 1469, 1470, 100000})
        EXPECT_EQ(KeywordText(id), nullptr) << id;
}

} // namespace
