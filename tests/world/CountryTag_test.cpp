/*
 * Checks the tables that turn country ids into tags, names, colours and picture paths, and the
 * loading of db/country.csv into the tag records. A record number is not always the id its tag
 * stands for: tag lookups translate between the two, while a table row is stored at the record
 * numbered by its country id. The records, palettes, countries, texts and game folder are global.
 * Tests that change them therefore reset them at the end, and set the game folder before loading
 * anything from it.
 */
#include "world/CountryTag.h"

#include "core/CriticalError.h"
#include "core/TextDb.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

// MIN sits at record 1 with id 195, which shifts ids 1 to 194 to the records one higher: ENG has
// id 69 but record 70. From record 196 on the numbers agree again, until REB, id 296, which also
// fills record 300.
TEST(CountryTagList, RecordsFollowTheFixedListWithTheirIds) {
    struct Case {
        int record;
        const char* tag;
        int id;
    };
    const Case cases[] = {
        {0, "---", 0},     {1, "MIN", 195},   {2, "ALB", 1},     {3, "BOS", 2},
        {70, "ENG", 69},   {195, "LUC", 194}, {196, "U00", 196}, {295, "U99", 295},
        {296, "REB", 296}, {300, "REB", 296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        const CCountryTag& rec = GetCountryTagRecord(c.record);
        EXPECT_STREQ(rec.tag, c.tag);
        EXPECT_EQ(rec.id, c.id);
    }
}

// The set would shrink if two ids shared a tag, so 296 entries for ids 1 to 296 prove the tags
// distinct.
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

// Case is ignored but the length must match, so ENGX and EN find nothing. An unknown tag gives 0,
// the same as ---, so the result alone cannot tell the two apart.
TEST(CountryTagLookup, TagToId) {
    struct Case {
        const char* tag;
        int id;
    };
    const Case cases[] = {
        {"---", 0},   {"XYZ", 0},   {"", 0},      {"ENG", 69}, {"eng", 69}, {"EnG", 69},
        {"MIN", 195}, {"REB", 296}, {"u42", 238}, {"ENGX", 0}, {"EN", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetCountryIdByTag(c.tag), c.id) << c.tag;
    EXPECT_EQ(GetCountryIdByTag(static_cast<const char*>(nullptr)), 0);
}

// Ids past 296 or below 0 fall back to MIN, not to the --- of id 0.
TEST(CountryTagLookup, IdToTag) {
    struct Case {
        int id;
        const char* tag;
    };
    const Case cases[] = {
        {0, "---"},   {1, "ALB"},   {194, "LUC"}, {195, "MIN"}, {196, "U00"},
        {296, "REB"}, {297, "MIN"}, {400, "MIN"}, {-1, "MIN"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetCountryTagById(c.id), c.tag) << c.id;
}

// Addresses are compared, so the fallback is record 0 itself and not a copy. 301 is the first
// number past the end, as record 300 still holds REB.
TEST(CountryTagLookup, BadRecordNumberGivesRecordZero) {
    EXPECT_EQ(&GetCountryTagRecord(-1), &GetCountryTagRecord(0));
    EXPECT_EQ(&GetCountryTagRecord(301), &GetCountryTagRecord(0));
}

TEST(CountryTagIndices, RealCountries) {
    struct Case {
        int index;
        bool real;
    };
    const Case cases[] = {{0, false},  {1, true},    {194, true},  {195, true},
                          {295, true}, {296, false}, {297, false}, {-5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsRealCountry(c.index), c.real) << c.index;
}

// Case does not matter in names. Unknown, empty and null names give 18, which is also the index of
// LightOrange, so a wrong name looks like a chosen colour.
TEST(CountryTagColours, NamesToIndices) {
    struct Case {
        const char* name;
        int index;
    };
    const Case cases[] = {
        {"Black", 0},    {"green", 1},   {"DARKORANGE", 22}, {"LightYellow", 9},  {"Gray", 10},
        {"DarkGray", 8}, {"Purple", 18}, {"", 18},           {"LightOrange", 18},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourIndexByName(c.name), c.index) << c.name;
    EXPECT_EQ(ColourIndexByName(nullptr), 18);
}

// Indices out of range give 255, 192, 96, which is not the colour of index 18, so the fallback for
// a bad index differs from the one for a bad name.
TEST(CountryTagColours, IndicesToRgb) {
    struct Case {
        int index;
        CTagColour rgb;
    };
    const Case cases[] = {
        {0, {0, 0, 0}},      {1, {64, 255, 64}},   {15, {128, 64, 32}},  {18, {255, 192, 0}},
        {22, {255, 160, 0}}, {23, {255, 192, 96}}, {-1, {255, 192, 96}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourByIndex(c.index), c.rgb) << c.index;
}

TEST(CountryTagColours, EveryNameRoundTrips) {
    for (int i = 0; i < kTagColourCount; ++i) {
        EXPECT_EQ(ColourIndexByName(ColourNameByIndex(i)), i) << i;
    }
    EXPECT_STREQ(ColourNameByIndex(23), "");
}

} // namespace

namespace {

using halbrent::test::TempDir;

// Loads db\country.csv from a folder of its own; the palettes come from the
// sample world.
class CountryCsvTest : public ::testing::Test {
protected:
    // Resetting first drops what an earlier test left in the global tables. The palettes are
    // copied before the game folder is switched, so rows that name them find them in the temporary
    // folder.
    void SetUp() override {
        ResetCountryTags();
        FreeAllPalettes();
        for (const char* name : {"country red.bmp", "country blue.bmp", "t-infantry c-blue.bmp",
                                 "t-infantry c-min.bmp"}) {
            const auto bytes = platform::readFile(
                (halbrent::test::sampleWorldSmall() / "gfx/palette" / name).string());
            ASSERT_TRUE(bytes) << name;
            dir.write(std::string("gfx/palette/") + name, *bytes);
        }
        platform::setGameFolder(dir.path());
    }
    void TearDown() override {
        ResetCountryTags();
        FreeAllPalettes();
        platform::setGameFolder({});
    }
    // Writes the table (LF line ends become CR LF as on disk) and loads it.
    bool Load(const std::string& rows) {
        // The header line is added here, so tests pass rows only. Its first field, Tag, is no
        // country's tag, yet tables with good rows report no error: the loader does not take it as
        // a row.
        dir.write("db/country.csv",
                  platform::toCrLf("Tag;Colour;Names;Gfx;Pal;Unit;Icon;Flag;\n" + rows));
        return LoadCountryCsv();
    }
    // A new fixture object is built for each test, so the folder holds no table until Load writes
    // one. The test of the missing table relies on this.
    TempDir dir;
};

TEST_F(CountryCsvTest, RowsFillTheRecordOfTheirCountryId) {
    const int errors = GetCriticalErrorCount();
    ASSERT_TRUE(Load("ALB;Red;ENG;fra;country red;t-infantry c-blue;12;34;\n"
                     "eng;darkblue;ALB;ALB;country blue;;5;6;trailing;fields\n"
                     "END;;;;;;;;\n"));
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    // ALB (id 1) keeps its definitions in record 1, whose tag is MIN.
    const CCountryTag& alb = GetCountryTagRecord(1);
    EXPECT_STREQ(alb.tag, "MIN");
    EXPECT_EQ(alb.colour, 16);
    EXPECT_EQ(alb.nameSource, 69);
    EXPECT_EQ(alb.graphicsSet, 72);
    EXPECT_EQ(alb.mapIconFrame, 12);
    EXPECT_EQ(alb.selectionFlagFrame, 34);
    EXPECT_EQ(GetTagColour(1), (CTagColour{255, 0, 0}));
    // The tag lookup ignores case; the eighth field ends the row.
    const CCountryTag& eng = GetCountryTagRecord(69);
    EXPECT_EQ(eng.colour, 20);
    EXPECT_EQ(eng.nameSource, 1);
    EXPECT_EQ(eng.mapIconFrame, 5);
    EXPECT_EQ(eng.selectionFlagFrame, 6);
    // Untouched records keep their start values.
    EXPECT_EQ(GetCountryTagRecord(2).nameSource, 30);
    EXPECT_EQ(GetCountryTagRecord(2).colour, 0);
}

TEST_F(CountryCsvTest, PalettesAreCopiedWholeThenTheUnitShadesOver) {
    ASSERT_TRUE(Load("ALB;Red;ALB;ALB;country red;t-infantry c-blue;1;1;\nEND;\n"));
    const CPalette& red = *GetPalette("country red.bmp");
    const CPalette& unit = *GetPalette("t-infantry c-blue.bmp");
    const CPalette& mine = GetCountryTagRecord(1).palette;
    // Entries 225 to 239 come from the unit palette; 224 and 240 are their neighbours on both
    // sides and must still hold the country palette.
    for (int i : {0, 1, 100, 224, 240, 255}) {
        EXPECT_EQ(0, std::memcmp(mine.colors[i], red.colors[i], 3)) << i;
        EXPECT_EQ(mine.normal[i], red.normal[i]) << i;
    }
    for (int i : {225, 230, 239}) {
        EXPECT_EQ(0, std::memcmp(mine.colors[i], unit.colors[i], 3)) << i;
        EXPECT_EQ(mine.bright[i], unit.bright[i]) << i;
    }
    // The two sources differ where the test looks, so the copy is observable.
    EXPECT_NE(0, std::memcmp(red.colors[230], unit.colors[230], 3));
    EXPECT_NE(0, std::memcmp(red.colors[100], GetPalette("country blue.bmp")->colors[100], 3));
}

// The second row names a tag that exists, but its id is 0, the same answer as for an unknown tag.
// Both rows count as errors, and their 77, 88 and 66 must not reach record 0.
TEST_F(CountryCsvTest, AnUnknownTagIsReportedAndNeverOverwritesRecordZero) {
    const int errors = GetCriticalErrorCount();
    ASSERT_TRUE(Load("XYZ;Red;ENG;ENG;country red;;77;88;\n"
                     "---;Blue;ENG;ENG;;;66;66;\n"
                     "ALB;Green;ALB;ALB;;;3;4;\n"
                     "END;;;;;;;;\n"));
    EXPECT_EQ(GetCriticalErrorCount(), errors + 2);
    EXPECT_EQ(GetLastCriticalError(), "Error in DB");
    const CCountryTag& none = GetCountryTagRecord(0);
    EXPECT_EQ(none.colour, 0);
    EXPECT_EQ(none.nameSource, 30);
    EXPECT_EQ(none.mapIconFrame, 0);
    // The rows after it are read as usual.
    EXPECT_EQ(GetCountryTagRecord(1).colour, 1);
    EXPECT_EQ(GetCountryTagRecord(1).mapIconFrame, 3);
}

// QQQ and WWW are reported one by one, hence two errors, but the row is kept and both references
// are stored as 0.
TEST_F(CountryCsvTest, UnknownReferencedTagsBecomeNoCountry) {
    const int errors = GetCriticalErrorCount();
    ASSERT_TRUE(Load("ENG;Red;QQQ;WWW;;;1;1;\nEND;;;;;;;;\n"));
    EXPECT_EQ(GetCriticalErrorCount(), errors + 2);
    EXPECT_EQ(GetCountryTagRecord(69).nameSource, 0);
    EXPECT_EQ(GetCountryTagRecord(69).graphicsSet, 0);
}

TEST_F(CountryCsvTest, UnknownColourNamesGiveLightOrange) {
    ASSERT_TRUE(Load("ENG;Purple;ENG;ENG;;;1;1;\nFRA;LIGHTBLUE;FRA;FRA;;;1;1;\nEND;;;;;;;;\n"));
    EXPECT_EQ(GetCountryTagRecord(69).colour, 18);
    EXPECT_EQ(GetTagColour(69), (CTagColour{255, 192, 0}));
    // LIGHTBLUE is the counterpart: a known name in capitals gets its own index 3 and not the
    // fallback 18.
    EXPECT_EQ(GetCountryTagRecord(72).colour, 3);
}

TEST_F(CountryCsvTest, TheEndRowEndsTheTable) {
    const int errors = GetCriticalErrorCount();
    // The end row is recognised in lower case as well, and FRA after it keeps its start values.
    ASSERT_TRUE(Load("ENG;Red;ENG;ENG;;;1;1;\nend;;;;;;;;\nFRA;Red;ENG;ENG;;;9;9;\nXYZ;;;;;;;;\n"));
    EXPECT_EQ(GetCountryTagRecord(69).colour, 16);
    EXPECT_EQ(GetCountryTagRecord(72).colour, 0);
    EXPECT_EQ(GetCountryTagRecord(72).mapIconFrame, 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors); // the unknown tag after END is never read
}

TEST_F(CountryCsvTest, ShortRowsAndAMissingEndRowStayOnTheirLines) {
    // A short row leaves what it lacks unchanged and does not swallow the
    // next line; a file without END ends at its last row.
    ASSERT_TRUE(Load("ENG;Red\n\nFRA;Blue;ENG;ENG;;;7;8;"));
    EXPECT_EQ(GetCountryTagRecord(69).colour, 16);
    EXPECT_EQ(GetCountryTagRecord(69).nameSource, 30);
    // FRA is read although an empty line comes before it and no line end follows it.
    EXPECT_EQ(GetCountryTagRecord(72).colour, 12);
    EXPECT_EQ(GetCountryTagRecord(72).mapIconFrame, 7);
    EXPECT_EQ(GetCountryTagRecord(72).selectionFlagFrame, 8);
}

TEST_F(CountryCsvTest, AMissingTableIsAFailure) {
    EXPECT_FALSE(LoadCountryCsv());
}

TEST(CountryCsvSampleWorld, EveryTagOfTheGeneratedTableIsLoaded) {
    for (const auto& world : {halbrent::test::sampleWorldSmall(), halbrent::test::sampleWorld()}) {
        // Resetting the records before each pass and freeing the palettes after it keeps the first
        // world's data out of the second.
        ResetCountryTags();
        platform::setGameFolder(world);
        const int errors = GetCriticalErrorCount();
        ASSERT_TRUE(LoadCountryCsv());
        EXPECT_EQ(GetCriticalErrorCount(), errors);
        // The generator numbers the map icons by country id.
        for (int id = 1; id < kCountryCount; ++id) {
            EXPECT_EQ(GetCountryTagRecord(id).mapIconFrame, id) << id;
        }
        EXPECT_EQ(GetCountryTagRecord(0).mapIconFrame, 0);
        // Every real country borrows its own names and graphics.
        EXPECT_EQ(GetCountryTagRecord(69).nameSource, 69);
        FreeAllPalettes();
    }
    ResetCountryTags();
    platform::setGameFolder({});
}

TEST(CountryPictures, FlagAndShieldNamesCarryTagAndSuffix) {
    DestroyAllCountries();
    EXPECT_EQ(GetFlagBitmapName(69), "gfx\\map\\flags\\ENG.bmp");
    CCountry* eng = new CCountry(69); // not in the table: no suffix is used
    eng->SetFlagSuffix("_x");
    EXPECT_EQ(GetFlagBitmapName(69), "gfx\\map\\flags\\ENG.bmp");
    delete eng;
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    // Create enters the country in the table, so its suffix now counts; the object made with new
    // above was not entered.
    CCountry::Create(69)->SetFlagSuffix("_x");
    EXPECT_EQ(GetFlagBitmapName(69), "gfx\\map\\flags\\ENG_x.bmp");
    EXPECT_EQ(GetShieldBitmapName(69), "gfx\\map\\shields\\ENG_x.bmp");
    EXPECT_EQ(GetFlagBitmapName(296), "gfx\\map\\flags\\REB.bmp");
    // Id 500 is out of range, so the path takes the fallback tag MIN and no suffix.
    EXPECT_EQ(GetShieldBitmapName(500), "gfx\\map\\shields\\MIN.bmp");
    DestroyAllCountries();
    FreeAllPalettes();
    platform::setGameFolder({});
}

} // namespace

namespace {

TEST(CountryNames, TheTextOfTheTag) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CTextDb::Load(0);
    // Every tag of the sample world has a name.
    for (int id = 1; id < kCountryCount; ++id) {
        // This check is needed because a missing text would give the same placeholder on both
        // sides of the next comparison and pass it.
        EXPECT_NE(GetCountryNameById(id), CTextDb::kUnknown) << id;
        EXPECT_EQ(GetCountryNameById(id), CTextDb::GetText(GetCountryTagById(id))) << id;
    }
    // An unknown id has the name of MIN.
    EXPECT_EQ(GetCountryNameById(400), GetCountryNameById(kCountryMin));
    EXPECT_EQ(GetCountryNameById(-2), GetCountryNameById(kCountryMin));
    // Created countries carry their localised name.
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CCountry* eng = CCountry::Create(69);
    EXPECT_EQ(std::string(eng->GetName()), GetCountryNameById(69));
    DestroyAllCountries();
    CTextDb::Unload();
    FreeAllPalettes();
    platform::setGameFolder({});
}

} // namespace
