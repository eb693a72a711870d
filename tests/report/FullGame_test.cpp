// The book in a game the program runs, headless, on the full-size generated
// world with the local human playing a country: built and sampled at the
// game start, sampled again over a year change, and carried through a save
// and a load unchanged; and opened on every page without changing the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "platform/Input.h"
#include "report/EyrGraph.h"
#include "report/EyrHistory.h"
#include "report/EyrWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/CountryTag.h"

namespace {

constexpr int kLocal = 5;
constexpr int kVirtualKeyHome = 36;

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
        prestigeAfterLoad =
            prestige && !prestige->series.empty() ? prestige->series.front()->Count() : -1;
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
            for (const auto& line : page->series)
                counts.push_back(line->Count());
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
    // Every country slot's manpower when S1 was saved, and its manpower and
    // manpower cap when S2 was (NaN for an empty slot).
    std::vector<float> manpowerAtS1, manpowerAtS2, manpowerCapAtS2;
    // Every country's relation values toward every other, at the same two
    // moments (NaN where either slot is empty).
    std::vector<std::vector<float>> relationsAtS1, relationsAtS2;
};

std::vector<std::vector<float>> ReadRelations() {
    std::vector<std::vector<float>> values(kCountryCount,
                                           std::vector<float>(kCountryCount, std::nanf("")));
    for (int r = 0; r < kCountryCount; ++r) {
        const CCountry* c = GetCountryByIndex(r);
        const CRelationTable* table = c ? c->GetRelationTable() : nullptr;
        if (!table) continue;
        for (int s = 0; s < kCountryCount; ++s)
            if (const CRelation* relation = table->Get(s); relation && GetCountryByIndex(s))
                values[static_cast<size_t>(r)][static_cast<size_t>(s)] = relation->GetValue();
    }
    return values;
}

void ReadManpower(std::vector<float>& manpower, std::vector<float>* cap) {
    manpower.assign(kCountryCount, std::nanf(""));
    if (cap) cap->assign(kCountryCount, std::nanf(""));
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i)) {
            manpower[static_cast<size_t>(i)] = c->manpower;
            if (cap) (*cap)[static_cast<size_t>(i)] = c->manpowerCap;
        }
}

SGeneratedSaveRun RunTheGeneratedSaveOverAYear(session_test::LinkedGameFolder& folder) {
    SGeneratedSaveRun r;
    r.generated = folder.dir.read("scenarios/save games/report book.zug");
    int startYear = 0;
    RunGame("scenarios\\save games\\report book", 30, [&](long pass) {
        CGameClock* clock = GetGameClock();
        if (pass == 1) {
            // The player moves the mouse off the screen's corner, where the
            // headless cursor starts and every loop tick scrolls the map by
            // a block, and goes home to the capital, where every load
            // centres the view.
            platform::inject::mouseMove(512, 384);
            platform::inject::keyPress(kVirtualKeyHome);
            r.atLoad = TechnologyLineLengths();
            auto* prestige = dynamic_cast<CEyrGraph*>(GetEyrWindow()->PageAt(1));
            r.prestigeAtLoad =
                prestige && !prestige->series.empty() ? prestige->series.front()->Count() : -1;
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
        ReadManpower(r.manpowerAtS1, nullptr);
        r.relationsAtS1 = ReadRelations();
        r.s1 = SaveAs(folder, "book.zug");
        LoadFrom("book.zug");
        r.afterLoad = TechnologyLineLengths();
        r.s2 = SaveAs(folder, "book.zug");
        ReadManpower(r.manpowerAtS2, &r.manpowerCapAtS2);
        r.relationsAtS2 = ReadRelations();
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
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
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
    EXPECT_EQ(std::count(r.afterYear.begin(), r.afterYear.end(), 13),
              static_cast<long>(r.afterYear.size()));
    EXPECT_EQ(r.afterLoad, r.afterYear);
    const std::string b1 = EyrBlockOf(r.s1);
    ASSERT_FALSE(b1.empty());
    EXPECT_NE(b1.find("The 'Grand Review' of the army"), std::string::npos);
    EXPECT_NE(b1, savedBlock);
    ExpectSameFile(b1, EyrBlockOf(r.s2));
    ExpectSameFile(b1, EyrBlockOf(r.s3));
}

// What every start of a game computes again, which a load therefore changes
// in a game that has run since its last start, taken out of a save's text:
// - the header's four rankings (recomputed from the countries);
// - the relation values and frustrations (the relation table's monthly step
//   moves every value one toward 0 and clears the frustration; then every
//   pair takes one value for both directions); a record that holds nothing
//   but those two is left out as a whole, since the step makes and drops
//   such records; access, naval access, warned and guaranteed stay;
// - with firstLoad also each country's manpower (clamped to the cap the pool
//   update computes) and the factories' workers (every state assigns its
//   idle workers). These two settle at the first load: after it, a load
//   finds them where it leaves them.
std::string WithoutWhatAGameStartRecomputes(const std::string& save, bool firstLoad) {
    std::string out;
    out.reserve(save.size());
    bool header = true;
    int diplomacyDepth = 0, factoryDepth = 0;
    auto starts = [](const std::string& line, const char* prefix) {
        return line.rfind(prefix, 0) == 0;
    };
    auto depthAfter = [](int depth, const std::string& line) {
        return depth + static_cast<int>(std::count(line.begin(), line.end(), '{')) -
               static_cast<int>(std::count(line.begin(), line.end(), '}'));
    };
    size_t at = 0;
    while (at < save.size()) {
        size_t end = save.find('\n', at);
        end = end == std::string::npos ? save.size() : end + 1;
        const std::string line = save.substr(at, end - at);
        at = end;
        if (starts(line, "province = {")) header = false;
        if (header && (starts(line, "    total = {") || starts(line, "    prestige = {") ||
                       starts(line, "    military = {") || starts(line, "    industry = {")))
            continue;
        if (starts(line, "    diplomacy = {")) diplomacyDepth = 0;
        if (diplomacyDepth > 0 || starts(line, "    diplomacy = {")) {
            diplomacyDepth = depthAfter(diplomacyDepth, line);
            if (starts(line, "            value = ") || starts(line, "            frustration = "))
                continue;
            if (starts(line, "        relation = { tag = ")) {
                // A record on one line: without its value and frustration,
                // and left out when nothing else remains.
                std::string kept = line;
                for (const char* key : {" value = ", " frustration = "})
                    if (const size_t k = kept.find(key); k != std::string::npos)
                        kept.erase(k, kept.find(' ', k + std::char_traits<char>::length(key)) - k);
                const size_t tagEnd =
                    kept.find(' ', std::char_traits<char>::length("        relation = { tag = "));
                if (kept.compare(tagEnd, 3, " } ") == 0) continue;
                out += kept;
                continue;
            }
            out += line;
            continue;
        }
        if (firstLoad) {
            if (starts(line, "    manpower = ")) continue;
            if (starts(line, "        factory = {")) factoryDepth = 0;
            if (factoryDepth > 0 || starts(line, "        factory = {")) {
                factoryDepth = depthAfter(factoryDepth, line);
                if (starts(line, "            pop = { type = 16 ")) continue;
            }
        }
        out += line;
    }
    return out;
}

// Every factory's workers in a save, by the factory's id line, in the order
// the save lists them.
std::map<std::string, std::vector<std::string>> FactoryWorkers(const std::string& save) {
    std::map<std::string, std::vector<std::string>> workers;
    const std::string factory = "\n        factory = {",
                      idLine = "\n            id = ", popLine = "\n            pop = { type = 16 ",
                      close = "\n            } ";
    for (size_t at = save.find(factory); at != std::string::npos; at = save.find(factory, at + 1)) {
        const size_t end = save.find(close, at);
        const size_t id = save.find(idLine, at);
        if (end == std::string::npos || id == std::string::npos || id > end) continue;
        std::vector<std::string>& list = workers[save.substr(id, save.find('\n', id + 1) - id)];
        for (size_t pop = save.find(popLine, at); pop != std::string::npos && pop < end;
             pop = save.find(popLine, pop + 1))
            list.push_back(save.substr(pop, save.find('\n', pop + 1) - pop));
    }
    return workers;
}

// The whole file through loads. The game start that every load runs
// recomputes the rankings, steps the relations, clamps manpower and assigns
// idle workers; apart from that the file is the same byte for byte: S1 and
// S2 without all of these, S2 and S3 without the rankings and relations
// alone (after one load manpower and workers stand where a load puts them).
// The map view is the capital's, which every load centres.
TEST_F(FullGameBook, DISABLED_TheWholeSaveOfTheGeneratedGameIsTheSameAfterALoad) {
    const SGeneratedSaveRun r = RunTheGeneratedSaveOverAYear(folder);
    ASSERT_TRUE(r.yearChanged);
    ASSERT_FALSE(r.s1.empty());
    const std::string n1 = WithoutWhatAGameStartRecomputes(r.s1, true);
    // The normalisation keeps the file but the recomputed values.
    EXPECT_GT(n1.size(), r.s1.size() * 3 / 4);
    EXPECT_NE(n1.find("            access = yes"), std::string::npos);
    EXPECT_NE(n1.find("\neyr = {"), std::string::npos);
    ExpectSameFile(n1, WithoutWhatAGameStartRecomputes(r.s2, true));
    // The load keeps manpower as saved, clamped to the cap the start
    // computes (the save writes three decimals).
    ASSERT_EQ(r.manpowerAtS1.size(), static_cast<size_t>(kCountryCount));
    ASSERT_EQ(r.manpowerAtS2.size(), static_cast<size_t>(kCountryCount));
    int countries = 0;
    for (size_t i = 0; i < r.manpowerAtS1.size(); ++i) {
        if (std::isnan(r.manpowerAtS1[i])) continue;
        ++countries;
        const float clamped = std::max(std::min(r.manpowerAtS1[i], r.manpowerCapAtS2[i]), 0.0f);
        EXPECT_NEAR(r.manpowerAtS2[i], clamped, 0.002f) << "country " << i;
    }
    EXPECT_GT(countries, 150);
    // The relations as saved (the start of a loaded game does not move them
    // toward 0 again), both directions of a pair at the value the country of
    // the higher index holds toward the lower (the rebels take no part).
    ASSERT_EQ(r.relationsAtS1.size(), static_cast<size_t>(kCountryCount));
    ASSERT_EQ(r.relationsAtS2.size(), static_cast<size_t>(kCountryCount));
    int pairs = 0, moved = 0;
    for (size_t a = 0; a < kCountryRebels; ++a)
        for (size_t b = 0; b < kCountryRebels; ++b) {
            const float saved = r.relationsAtS1[std::max(a, b)][std::min(a, b)];
            if (a == b || std::isnan(saved) || std::isnan(r.relationsAtS2[a][b])) continue;
            ++pairs;
            if (std::fabs(saved) > 0.01f) ++moved;
            EXPECT_NEAR(r.relationsAtS2[a][b], saved, 0.002f) << a << " toward " << b;
        }
    EXPECT_GT(pairs, 30000);
    EXPECT_GT(moved, pairs / 2);
    // The load keeps every factory's workers in their order and only adds
    // idle ones after them.
    const auto workers1 = FactoryWorkers(r.s1), workers2 = FactoryWorkers(r.s2);
    ASSERT_GT(workers1.size(), 500u);
    EXPECT_EQ(workers1.size(), workers2.size());
    for (const auto& [factory, list] : workers1) {
        const auto found = workers2.find(factory);
        ASSERT_NE(found, workers2.end()) << factory;
        ASSERT_GE(found->second.size(), list.size()) << factory;
        EXPECT_TRUE(std::equal(list.begin(), list.end(), found->second.begin())) << factory;
    }
    ExpectSameFile(WithoutWhatAGameStartRecomputes(r.s2, false),
                   WithoutWhatAGameStartRecomputes(r.s3, false));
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
