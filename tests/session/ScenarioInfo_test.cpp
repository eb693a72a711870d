/*
 * Checks how CScenarioInfo reads the header of a scenario or save and writes it back. The tests
 * hand text to a parser, let the header read it, and look at its fields, at the returned status
 * and at the count of critical errors. Reading reaches beyond the header object: options, rankings
 * and the pop and building id counters live in global state, and writing draws on such state too.
 * The fixture therefore sets up the small sample world before a test and clears the globals after
 * it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Pop.h"
#include "world/Rankings.h"

using halbrent::test::TempDir;

namespace {

class ScenarioInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the texts are loaded, so that the country names the tests look
        // up come from the sample world.
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        CTextDb::Load(0);
    }
    void TearDown() override {
        DestroyAllCountries();
        ClearCountryRankings();
        ResetSessionWorld();
        ClearIdTable();
        CTextDb::Unload();
        FreeAllPalettes();
        platform::setGameFolder({});
    }
    // Reads a header body (after its opening brace) into the header.
    static int Read(CScenarioInfo& header, const std::string& body) {
        // As the header's opening brace is already gone, a body must carry one closing brace more
        // than it opens. That last brace ends the read with 0; without it the result is -1.
        CParser p("header.txt", body.data(), body.size());
        return header.Read(p);
    }
    // The header written as the save writes it.
    static std::string Written(CScenarioInfo& header) {
        TempDir dir;
        const std::string path = (dir / "out.txt").string();
        {
            // The inner block ends the writer's life before the file is read back, and the checked
            // Close shows that the text reached the file.
            CParser w(path.c_str(), "w");
            // The pair puts the key and its brace in front of the header's own fields, so the text
            // has to lose everything up to its first brace before Read can take it again.
            CPairField* pair = new CPairField(KW_header, header.Write());
            EXPECT_EQ(pair->Write(w, 0), 0);
            delete pair;
            EXPECT_EQ(w.Close(), 0);
        }
        return dir.read("out.txt");
    }
};

} // namespace

TEST_F(ScenarioInfoTest, ValuesFlagsAndDefaults) {
    CScenarioInfo h;
    EXPECT_EQ(Read(h, "tag = \"1861\" saved = no optionmode = 1 set_difficulty = 3 "
                      "startdate = { year = 1861 month = may day = 4 } "
                      "optionfile = \"x.cfg\" tutorialfile = 12 }"),
              0);
    EXPECT_EQ(h.tag, "1861");
    EXPECT_TRUE(h.saved); // whatever the value says
    EXPECT_TRUE(h.free);  // not given: stays true
    EXPECT_FALSE(h.tutorial);
    EXPECT_EQ(h.optionMode, 1);
    EXPECT_EQ(h.difficulty, 3);
    // The -1 keeps a missing setting apart from 0, which is a setting of its own; difficulty below
    // falls back to -1 in the same way.
    EXPECT_EQ(h.fogOfWar, -1); // not given
    // Months count from 0 in a CDate: May, the fifth month, is 4, while the day stays 4 as
    // written.
    EXPECT_EQ(h.startDate, CDate(4, 4, 1861));
    EXPECT_EQ(h.optionFile, "x.cfg");
    EXPECT_EQ(h.tutorialFile, ""); // a number is no file name

    // A second read starts from the reset values, not from the first read.
    EXPECT_EQ(Read(h, "free = no tutorial = yes }"), 0);
    EXPECT_FALSE(h.saved);
    EXPECT_FALSE(h.free);
    EXPECT_TRUE(h.tutorial);
    EXPECT_EQ(h.optionMode, 0);
    EXPECT_EQ(h.difficulty, -1);
    EXPECT_EQ(h.tag, "");
}

TEST_F(ScenarioInfoTest, OptionBlocksGoToTheOptionsRecordWhichWritesTheSetValues) {
    CConfigFile config;
    SetConfigFile(&config);
    config.Record().difficulty = 4;
    config.Record().gameSpeed = 6;
    // The zeros here and for the fog of war show that 0 counts as a set value: both must turn up
    // in the written header.
    config.Record().aiAggressiveness = 0;
    config.Record().fogOfWar = 0;
    CScenarioInfo h;
    const int errors = GetCriticalErrorCount();
    // Tags match without regard to case, so three blocks make two options. The later status = no
    // for HISTORICAL does not clear the yes that came before it.
    EXPECT_EQ(Read(h, "option = { tag = historical name = \"HIST\" status = yes } "
                      "option = { tag = HISTORICAL status = no } "
                      "option = { tag = famine weather = rain status = no } set_difficulty = 1 }"),
              0);
    EXPECT_EQ(GetCriticalErrorCount() - errors, 1); // the unknown key
    EXPECT_EQ(config.Options().size(), 2u);
    EXPECT_TRUE(config.IsOptionSet("Historical"));
    EXPECT_FALSE(config.IsOptionSet("famine"));
    const std::string text = Written(h);
    // The written value comes from the options record: its 4 appears, not the 1 that the header
    // text gave.
    EXPECT_NE(text.find("set_difficulty = 4"), std::string::npos) << text;
    // The next header brings its own options only.
    CScenarioInfo next;
    EXPECT_EQ(Read(next, "option = { tag = famine status = yes } }"), 0);
    EXPECT_FALSE(config.IsOptionSet("historical"));
    EXPECT_TRUE(config.IsOptionSet("famine"));
    EXPECT_NE(text.find("set_gamespeed = 6"), std::string::npos);
    EXPECT_NE(text.find("set_ai_aggresive = 0"), std::string::npos);
    EXPECT_NE(text.find("set_fow = 0"), std::string::npos);
    // The global pointer refers to a local object, so it is dropped before config goes out of
    // scope.
    SetConfigFile(nullptr);
}

TEST_F(ScenarioInfoTest, NationsReadTheirPresentation) {
    CScenarioInfo h;
    EXPECT_EQ(Read(h, "ENG = { desc = \"first\" scenariotactics = \"second\" countrytactics = \"hold\" "
                      "playername = \"p\" picture = \"gfx\\eng.bmp\" vpcondition = 3 vpcondition = x "
                      "vpcondition = 5 } FRA = { } }"),
              0);
    const int eng = GetCountryIdByTag("ENG"), fra = GetCountryIdByTag("FRA");
    ASSERT_TRUE(h.HasNation(eng));
    const CSelectableNation* n = h.GetNation(eng);
    EXPECT_EQ(n->description, "second"); // the last of desc and scenariotactics
    EXPECT_EQ(n->countryTactics, "hold");
    EXPECT_EQ(n->picture, "gfx\\eng.bmp");
    // Of 3, x and 5 only the numbers are kept. The x takes no slot, so 5 lands at index 1.
    ASSERT_EQ(n->victoryConditionCount, 2);
    EXPECT_EQ(n->victoryConditions[1], 5);
    // An empty block still makes a nation, with the default picture.
    EXPECT_EQ(h.GetNation(fra)->picture, "scenarios\\data\\propaganda_min.bmp");
    EXPECT_EQ(h.chosenCount, 2);
    EXPECT_EQ(h.chosenNations[0], eng);
    EXPECT_EQ(h.chosenNations[1], fra);

    const int errors = GetCriticalErrorCount();
    CScenarioInfo bad;
    // Unknown keys are reported and passed over; the blocks read on.
    EXPECT_EQ(Read(bad, "ENG = { colour = { r = 1 } desc = \"d\" } tag = \"A\" }"), 0);
    EXPECT_NE(GetLastCriticalError().find("Selectable Nation : Unexpected field"), std::string::npos);
    EXPECT_EQ(bad.GetNation(eng)->description, "d");
    EXPECT_EQ(bad.tag, "A");
    EXPECT_EQ(Read(bad, "weather = { rainy } startdate = { year = 1840 colour = 1 } tag = \"B\" }"), 0);
    // Only the last message can be asked for, so this one belongs to colour inside the date;
    // weather was reported before it.
    EXPECT_NE(GetLastCriticalError().find("Date : Unexpected field"), std::string::npos);
    EXPECT_EQ(bad.tag, "B");
    EXPECT_EQ(bad.startDate.year, 1840);
    // One error for each unknown key over both reads: colour in the nation, weather in the header,
    // colour in the date.
    EXPECT_EQ(GetCriticalErrorCount() - errors, 3);
}

// The fixed tables take any amount of input: what does not fit is read and
// dropped, texts are cut to their fields.
TEST_F(ScenarioInfoTest, OversizedInputStaysInItsTables) {
    std::string body = "capital = {";
    // Each value tells its position: slot n must hold 1000 + n, so a shifted or overwritten table
    // would show. The provinces do the same with n % 7.
    for (int i = 0; i < 400; ++i) body += " " + std::to_string(1000 + i);
    body += " } province = {";
    for (int i = 0; i < 3000; ++i) body += " " + std::to_string(i % 7) + ",";
    body += " } total = {";
    for (int i = 0; i < 700; ++i) body += " 5";
    body += " } ENG = { desc = \"" + std::string(600, 'd') + "\"";
    for (int i = 0; i < 20; ++i) body += " vpcondition = " + std::to_string(i);
    // The tag comes after all the overfull blocks, so reading it proves that the parser was still
    // in step when they ended.
    body += " } tag = \"" + std::string(600, 't') + "\" ENG = { desc = \"again\" } }";

    CScenarioInfo h;
    EXPECT_EQ(Read(h, body), 0);
    EXPECT_EQ(h.capitals[0], 1000);
    EXPECT_EQ(h.capitals[kCountryCount - 1], 1000 + kCountryCount - 1);
    EXPECT_EQ(h.provinceOwners[kProvinceOwnerSlots - 1], (kProvinceOwnerSlots - 1) % 7);
    EXPECT_EQ(GetRankingSize(RANKING_TOTAL), kCountryCount);
    EXPECT_EQ(h.tag.size(), CScenarioInfo::kMaxText);
    // The second block of a nation replaces the first and keeps its place.
    const CSelectableNation* eng = h.GetNation(GetCountryIdByTag("ENG"));
    ASSERT_NE(eng, nullptr);
    EXPECT_EQ(eng->description, "again");
    // Two blocks for ENG, but one place in the list of chosen nations.
    EXPECT_EQ(h.chosenCount, 1);

    CScenarioInfo first;
    // A header of its own is needed here, because the second ENG block above replaced the one with
    // too many conditions.
    EXPECT_EQ(Read(first, "ENG = { desc = \"" + std::string(600, 'd') +
                              "\" vpcondition = 1 vpcondition = 2 vpcondition = 3 vpcondition = 4 "
                              "vpcondition = 5 vpcondition = 6 vpcondition = 7 vpcondition = 8 } }"),
              0);
    const CSelectableNation* n = first.GetNation(GetCountryIdByTag("ENG"));
    EXPECT_EQ(n->victoryConditionCount, kMaxVictoryConditions);
    // The first conditions are the ones kept, in order: index 6 holds 7.
    EXPECT_EQ(n->victoryConditions[6], 7);
    EXPECT_LE(n->description.size(), CSelectableNation::kMaxLongText);
}

// The pop and building id counters take numbers of 0 or more; anything else
// is reported and leaves the counter as it was. A counter at the largest id
// hands out no further id rather than wrapping round.
TEST_F(ScenarioInfoTest, IdCountersAreRangeChecked) {
    // A reset leaves the pop counter at 1 and the building counter at 0, which is why the rejected
    // inputs expect 1 and 0. A number too large for an int, such as 99999999999, is held at
    // 2147483647 and is not reported.
    const struct {
        const char* body;
        int pop, rgo;
        int errors;
    } cases[] = {
        {"pop = 40 rgo = 12 }", 40, 12, 0},
        {"pop = 0 rgo = 0 }", 0, 0, 0},
        {"pop = -5 rgo = -1 }", 1, 0, 2},
        {"pop = many rgo = { 3 } }", 1, 0, 2},
        {"pop = 2147483647 rgo = 99999999999 }", 2147483647, 2147483647, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // Without the reset a rejected value would leave the previous case's counter in place, not
        // the starting one.
        ResetSessionWorld();
        const int before = GetCriticalErrorCount();
        CScenarioInfo header;
        EXPECT_EQ(Read(header, c.body), 0);
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors);
        EXPECT_EQ(GetPopIdCounter(), c.pop);
        EXPECT_EQ(GetBuildingIdCounter(), c.rgo);
    }
    // The last case left both counters at the largest id.
    EXPECT_TRUE(NewBuildingId().IsNull());
    EXPECT_EQ(GetBuildingIdCounter(), 2147483647);
    SetBuildingIdCounter(2147483646);
    // The counter is raised first and then used: from 2147483646 the next id is 2147483647, and
    // after that only null ids follow.
    EXPECT_EQ(NewBuildingId(), CObjectId(4912, 2147483647));
    EXPECT_TRUE(NewBuildingId().IsNull());
    ResetSessionWorld();
}

TEST_F(ScenarioInfoTest, TruncatedHeaderEndsTheRead) {
    // The cuts fall between fields, inside lists and inside nested blocks. In the first the field
    // itself is whole and only the header's closing brace is absent.
    const char* cuts[] = {"tag = \"x\"", "capital = { 1 2", "ENG = { desc = \"a\"",
                          "startdate = { year = 1836", "selectable = { ENG", "total = { 1 2 3"};
    for (const char* cut : cuts) {
        SCOPED_TRACE(cut);
        CScenarioInfo h;
        EXPECT_EQ(Read(h, cut), -1);
    }
}

TEST_F(ScenarioInfoTest, SelectableSortedByLocalisedNames) {
    // Three tags whose names are not in the order of the tags.
    const char* tags[] = {"ENG", "FRA", "PRU", "RUS", "SPA", "AUS", "TUR", "SWE"};
    std::vector<std::pair<std::string, int>> byName;
    for (const char* t : tags) {
        std::string name = GetCountryNameById(GetCountryIdByTag(t));
        // The cast to unsigned char matters because tolower is undefined for negative values,
        // which accented letters can have in a plain char.
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        byName.emplace_back(name, GetCountryIdByTag(t));
    }
    CScenarioInfo h;
    std::string body = "selectable = {";
    for (const char* t : tags) body += std::string(" ") + t + ",";
    body += " NOSUCHTAG } }";
    EXPECT_EQ(Read(h, body), 0);
    std::stable_sort(byName.begin(), byName.end());
    std::vector<int> expected, tagOrder, got;
    for (const auto& e : byName) expected.push_back(e.second);
    for (const char* t : tags) tagOrder.push_back(GetCountryIdByTag(t));
    for (int i : h.selectable) got.push_back(i);
    // If names and tags gave the same order, the next check would pass even without any sorting.
    ASSERT_NE(expected, tagOrder) << "the sample names should not follow the tags";
    EXPECT_EQ(got, expected); // and the unknown tag dropped
}

TEST_F(ScenarioInfoTest, MoveNationRenamesTheFirst32Entries) {
    CScenarioInfo h;
    EXPECT_EQ(Read(h, "ENG = { desc = \"e\" } FRA = { } }"), 0);
    const int eng = GetCountryIdByTag("ENG"), fra = GetCountryIdByTag("FRA"), spare = 200;
    // The target comes first and the source second: ENG's entry goes to index 200, its own
    // countryIndex follows, and its place among the chosen nations stays.
    h.MoveNation(spare, eng);
    EXPECT_FALSE(h.HasNation(eng));
    ASSERT_TRUE(h.HasNation(spare));
    EXPECT_EQ(h.GetNation(spare)->countryIndex, spare);
    EXPECT_EQ(h.GetNation(spare)->description, "e");
    EXPECT_EQ(h.chosenNations[0], spare);
    EXPECT_EQ(h.chosenNations[1], fra);
    h.MoveNation(fra, fra); // nothing
    h.MoveNation(eng, 150); // an empty slot: nothing
    EXPECT_TRUE(h.HasNation(fra));
    EXPECT_FALSE(h.HasNation(eng));
}

// A written header read back and written again gives the same bytes; the
// written header is the one the save starts with.
TEST_F(ScenarioInfoTest, RoundTripByteForByte) {
    const auto scenario = platform::readFile("scenarios\\1836.zug");
    ASSERT_TRUE(scenario);
    const size_t start = scenario->find("header = {");
    ASSERT_NE(start, std::string::npos);
    // The rest of the scenario stays behind the header in this text; the read stops at the
    // header's closing brace.
    const std::string body = scenario->substr(start + std::strlen("header = {"));

    ResetObjectIds(CObjectId(), 0);
    CScenarioInfo original;
    CParser p("scenario", body.data(), body.size());
    ASSERT_EQ(original.Read(p), 0);
    // The nations are written for the countries of the game.
    for (int i = 0; i < original.chosenCount; ++i) CCountry::Create(original.chosenNations[i]);
    CCountry::Create(original.chosenNations[0])->capital = 17;
    // The object is attached to nothing, yet its id is expected in the header. It has to stay
    // alive until both headers are written.
    CIdentified unit(CObjectId(4713, 41));
    SetRankingEntry(RANKING_PRESTIGE, 3, 12, 7.9f);

    const std::string first = Written(original);
    EXPECT_NE(first.find("saved = yes"), std::string::npos);
    EXPECT_NE(first.find("id = { type = 4713 id = 41 }"), std::string::npos);
    EXPECT_NE(first.find("playername = \""), std::string::npos);

    const std::string again = first.substr(first.find('{') + 1);
    CScenarioInfo copy;
    CParser q("save", again.data(), again.size());
    ASSERT_EQ(copy.Read(q), 0);
    EXPECT_TRUE(copy.saved);
    // Writing also uses the countries and the ids in existence, so the two texts can only match
    // while that state stays unchanged between the writes.
    EXPECT_EQ(Written(copy), first);
}
