// The book in a game the program runs, headless, on the full-size generated
// world with the local human playing a country: built and sampled at the
// game start, sampled again over a year change, and carried through a save
// and a load unchanged; and opened on every page without changing the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "core/Services.h"
#include "report/EyrGraph.h"
#include "report/EyrHistory.h"
#include "report/EyrWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/CountryTag.h"

namespace {

constexpr int kLocal = 5;

// Runs the program on the game until step answers true (or the passes run
// out); step is called after every pass of the main loop with the pass
// number.
void RunGame(const std::string& game, long frames, const std::function<bool(long)>& step) {
    SStartupOptions options;
    options.headless = true;
    options.frames = frames;
    options.gameFile = game;
    options.localCountry = kLocal;
    long pass = 0;
    bool done = false;
    options.afterPass = [&] {
        if (!done && GetPlayerCountry() && GetGame() && GetGame()->gameStarted) done = step(++pass);
    };
    GameMain(options);
}

std::string SaveAs(session_test::LinkedGameFolder& folder, const std::string& name) {
    CGame* game = GetGame();
    game->SetPath(name.c_str());
    game->RequestSave();
    game->ProcessPendingSaveLoad();
    EXPECT_TRUE(game->LastSaveSucceeded());
    return folder.dir.read(name);
}

void LoadFrom(const std::string& name) {
    CGame* game = GetGame();
    game->SetPath(name.c_str());
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
}

int LandSamples() {
    CEyrWindow* book = GetEyrWindow();
    auto* land = book ? dynamic_cast<CEyrGraph*>(book->PageAt(17)) : nullptr;
    if (!land) return -1;
    CEyrGraphSeries* line = land->FindSeries(GetCountryTagById(kLocal));
    return line ? line->Count() : -1;
}

// The save's "eyr" block, braces included.
std::string EyrBlockOf(const std::string& save) {
    const size_t start = save.find("\neyr = {");
    if (start == std::string::npos) return {};
    int depth = 0;
    for (size_t i = start + 1; i < save.size(); ++i) {
        if (save[i] == '{') ++depth;
        if (save[i] == '}' && --depth == 0) return save.substr(start + 1, i - start);
    }
    return {};
}

class FullGameBook : public ::testing::Test {
protected:
    FullGameBook() : folder(halbrent::test::sampleWorld()) {}
    session_test::LinkedGameFolder folder;
};

TEST_F(FullGameBook, AYearChangeSamplesAndTheSaveCarriesTheBookUnchanged) {
    int atStart = -1, afterYear = -1, afterLoad = -1, prestigeAfterLoad = -1;
    std::string s1, s2;
    bool yearChanged = false;
    int startYear = 0;
    RunGame("scenarios/1836", 30, [&](long pass) {
        CGameClock* clock = GetGameClock();
        if (pass == 1) {
            atStart = LandSamples();
            startYear = clock->GetDate()->year;
            // The last day of the year: the next day is the year change.
            clock->SetDate(CDate{29, 11, startYear});
            ScreenParts().addHistoryLine("1836-12-31 : The \"quoted\" line");
            return false;
        }
        // A day as the host posts it: the clock enters the new year.
        ExecuteEvent(new CValueEvent(269, kSessionReceiverId, 1));
        GetScheduler().RunDue();
        if (clock->GetDate()->year == startYear) return true;
        yearChanged = true;
        afterYear = LandSamples();
        s1 = SaveAs(folder, "book.zug");
        LoadFrom("book.zug");
        afterLoad = LandSamples();
        auto* prestige = dynamic_cast<CEyrGraph*>(GetEyrWindow()->PageAt(1));
        prestigeAfterLoad = prestige && !prestige->series.empty() ? prestige->series.front()->Count() : -1;
        s2 = SaveAs(folder, "book.zug");
        return true;
    });
    ASSERT_TRUE(yearChanged);
    EXPECT_EQ(atStart, 1);
    EXPECT_EQ(afterYear, 3);
    EXPECT_EQ(afterLoad, 3);
    EXPECT_EQ(prestigeAfterLoad, 0);
    ASSERT_FALSE(s1.empty());
    EXPECT_NE(s1.find("eyr"), std::string::npos);
    EXPECT_NE(s1.find("The 'quoted' line"), std::string::npos);
    // The book's block is carried unchanged.
    ASSERT_FALSE(EyrBlockOf(s1).empty());
    EXPECT_EQ(EyrBlockOf(s1), EyrBlockOf(s2));
}

// Every nation's land and naval line of the book: its sample count, or
// nothing when the page is missing.
std::vector<int> TechnologyLineLengths() {
    std::vector<int> counts;
    CEyrWindow* book = GetEyrWindow();
    for (int number : {17, 18})
        if (auto* page = book ? dynamic_cast<CEyrGraph*>(book->PageAt(number)) : nullptr)
            for (const auto& line : page->series) counts.push_back(line->Count());
    return counts;
}

// The game the generator saved with its own writer, its book holding five
// years of technology samples for every nation and lines of history, one of
// them with double quotes: loaded, run over a year change (its date first
// set to the last day of a year), saved as S1, S1 loaded and saved as S2,
// S2 loaded and saved as S3.
struct SGeneratedSaveRun {
    std::string generated;
    std::vector<int> atLoad, afterYear, afterLoad;
    int prestigeAtLoad = -1, historyAtLoad = -1;
    std::string s1, s2, s3;
    bool yearChanged = false;
};

SGeneratedSaveRun RunTheGeneratedSaveOverAYear(session_test::LinkedGameFolder& folder) {
    SGeneratedSaveRun r;
    r.generated = folder.dir.read("scenarios/save games/report book.zug");
    int startYear = 0;
    RunGame("scenarios\\save games\\report book", 30, [&](long pass) {
        CGameClock* clock = GetGameClock();
        if (pass == 1) {
            r.atLoad = TechnologyLineLengths();
            auto* prestige = dynamic_cast<CEyrGraph*>(GetEyrWindow()->PageAt(1));
            r.prestigeAtLoad = prestige && !prestige->series.empty() ? prestige->series.front()->Count() : -1;
            auto* history = dynamic_cast<CEyrHistoryPage*>(GetEyrWindow()->PageAt(26));
            r.historyAtLoad = history ? history->list->GetCount() : -1;
            startYear = clock->GetDate()->year;
            clock->SetDate(CDate{29, 11, startYear});
            return false;
        }
        ExecuteEvent(new CValueEvent(269, kSessionReceiverId, 1));
        GetScheduler().RunDue();
        if (clock->GetDate()->year == startYear) return true;
        r.yearChanged = true;
        r.afterYear = TechnologyLineLengths();
        r.s1 = SaveAs(folder, "book.zug");
        LoadFrom("book.zug");
        r.afterLoad = TechnologyLineLengths();
        r.s2 = SaveAs(folder, "book.zug");
        LoadFrom("book.zug");
        r.s3 = SaveAs(folder, "book.zug");
        return true;
    });
    if (const char* dump = std::getenv("HALBRENT_DUMP_SAVES")) {
        std::ofstream(std::string(dump) + "/s1.zug", std::ios::binary) << r.s1;
        std::ofstream(std::string(dump) + "/s2.zug", std::ios::binary) << r.s2;
        std::ofstream(std::string(dump) + "/s3.zug", std::ios::binary) << r.s3;
    }
    return r;
}

void ExpectSameFile(const std::string& a, const std::string& b) {
    EXPECT_TRUE(a == b);
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    ADD_FAILURE() << "first difference at " << at << ":\n"
                  << a.substr(at > 200 ? at - 200 : 0, 400) << "\n----\n"
                  << b.substr(at > 200 ? at - 200 : 0, 400);
}

// The generated save shows its samples, takes none at its start and gains
// two at the year change on every line; every save and load after that
// carries the book's block unchanged, its quoted history line included.
TEST_F(FullGameBook, TheGeneratedSaveCarriesItsSamplesOverAYearChangeAndThroughLoads) {
    const SGeneratedSaveRun r = RunTheGeneratedSaveOverAYear(folder);
    const std::string savedBlock = EyrBlockOf(r.generated);
    ASSERT_FALSE(savedBlock.empty());
    EXPECT_NE(savedBlock.find("The 'Grand Review' of the army"), std::string::npos);
    ASSERT_TRUE(r.yearChanged);
    // Every nation's line on both pages has the saved samples, no more.
    ASSERT_GT(r.atLoad.size(), 20u);
    EXPECT_EQ(std::count(r.atLoad.begin(), r.atLoad.end(), 11), static_cast<long>(r.atLoad.size()));
    EXPECT_EQ(r.prestigeAtLoad, 0);
    EXPECT_GE(r.historyAtLoad, 3);
    // The year change adds two samples to every line; the load keeps them.
    ASSERT_EQ(r.afterYear.size(), r.atLoad.size());
    EXPECT_EQ(std::count(r.afterYear.begin(), r.afterYear.end(), 13), static_cast<long>(r.afterYear.size()));
    EXPECT_EQ(r.afterLoad, r.afterYear);
    const std::string b1 = EyrBlockOf(r.s1);
    ASSERT_FALSE(b1.empty());
    EXPECT_NE(b1.find("The 'Grand Review' of the army"), std::string::npos);
    EXPECT_NE(b1, savedBlock);
    ExpectSameFile(b1, EyrBlockOf(r.s2));
    ExpectSameFile(b1, EyrBlockOf(r.s3));
}

// The whole file: S1 == S2 == S3 byte for byte. Not yet so: every load of a
// game that has run moves the relation values by one (a large value falls
// by one at each load, a small one swings between two values), and the
// rankings, some pops' lists, manpower and the map view differ as well.
TEST_F(FullGameBook, DISABLED_TheWholeSaveOfTheGeneratedGameIsTheSameAfterALoad) {
    const SGeneratedSaveRun r = RunTheGeneratedSaveOverAYear(folder);
    ASSERT_TRUE(r.yearChanged);
    ASSERT_FALSE(r.s1.empty());
    ExpectSameFile(r.s1, r.s2);
    ExpectSameFile(r.s2, r.s3);
}

// Thirty days of the small world from the same seed, twice; in the second
// run the player opens the book on every page each day and leaves it. The
// tables compute what they show without changing the game: the saves at the
// end are the same.
TEST(FullGameBookSmall, OpeningEveryPageEachDayChangesNothing) {
    std::string saves[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        session_test::LinkedGameFolder folder;
        int pages = 0;
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 20261215;
        options.days = 30;
        options.localCountry = kLocal;
        options.saveAtEnd = "days.zug";
        options.report = nullptr;
        if (run == 1)
            options.afterDay = [&] {
                CEyrWindow* book = GetEyrWindow();
                if (!book) return;
                for (int chapter = 0; chapter < CEyrWindow::kChapters; ++chapter) {
                    book->ShowChapter(chapter);
                    ++pages;
                    while (book->chapters[static_cast<size_t>(chapter)].HasNext()) {
                        book->chapters[static_cast<size_t>(chapter)].NextPage();
                        ++pages;
                    }
                }
                book->Close();
            };
        SHeadlessRunResult result;
        ASSERT_EQ(RunHeadlessGame(options, &result), 0);
        EXPECT_EQ(result.days, 30);
        if (run == 1) {
            EXPECT_EQ(pages, 30 * CEyrWindow::kPageCount);
        }
        saves[run] = folder.dir.read("days.zug");
        ASSERT_GT(saves[run].size(), 10000u);
    }
    EXPECT_TRUE(saves[0] == saves[1]);
    if (const char* dump = std::getenv("HALBRENT_DUMP_SAVES")) {
        std::ofstream(std::string(dump) + "/d0.zug", std::ios::binary) << saves[0];
        std::ofstream(std::string(dump) + "/d1.zug", std::ios::binary) << saves[1];
    }
}

} // namespace
