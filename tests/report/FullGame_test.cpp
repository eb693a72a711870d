// The book in a game the program runs, headless, on the full-size generated
// world with the local human playing a country: built and sampled at the
// game start, sampled again over a year change, and carried through a save
// and a load unchanged; and opened on every page without changing the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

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
