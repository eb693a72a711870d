#include "SessionTestSupport.h"

#include <cstring>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/LayerList.h"
#include "core/Seams.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/War.h"
#include "world/Building.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/ProvinceIcons.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

std::string Header(const char* extra = "") {
    return std::string("header = { tag = \"T\" startdate = { year = 1836 month = january day = 0 } "
                       "enddate = { year = 1921 month = january day = 0 } ") +
           extra + " }\nglobaldata = { startdate = { year = 1836 month = january day = 0 } "
                   "enddate = { year = 1921 month = january day = 0 } }\n";
}

bool IsLand(const CProvince& p) { return p.IsLand(); }
bool IsLake(const CProvince& p) { return p.topology == 6; }

int PopTotal() {
    int n = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) n += GetProvince(id)->GetPopCount();
    return n;
}

int OwnedTotal() {
    int n = 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i)) n += c->ownedProvinces.GetCount();
    return n;
}

} // namespace

// Start and teardown of the generated scenario, twice in one process: each
// start builds the same world, each teardown leaves nothing of it.
TEST_F(SessionTest, GeneratedScenarioStartsAndTearsDownTwice) {
    int firstCountries = 0, firstOwned = 0;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CGame* game = StartGame(kScenario);
        ASSERT_NE(game, nullptr);
        EXPECT_TRUE(IsGameActive());
        EXPECT_TRUE(game->holdClock);
        EXPECT_FALSE(game->gameStarted);

        // Twenty landed countries and the rebels.
        EXPECT_EQ(CountCountries(), 21);
        EXPECT_NE(GetCountryByIndex(kCountryRebels), nullptr);
        EXPECT_EQ(GetCountryByIndex(0), nullptr);
        int checked = 0;
        int occupied = 0;
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            for (int id : c->ownedProvinces) {
                ASSERT_EQ(GetProvince(id)->owner, c) << id;
                // The scenario's war has one province under its enemy's control.
                const CCountry* controller = GetProvince(id)->controller;
                if (controller != c) {
                    ASSERT_NE(controller, nullptr) << id;
                    EXPECT_TRUE(controller->IsAtWarWith(c->GetIndex())) << id;
                    ++occupied;
                }
                ++checked;
            }
            if (!c->ownedProvinces.IsEmpty()) {
                EXPECT_TRUE(c->ownedProvinces.Contains(c->capital));
            }
        }
        EXPECT_GT(checked, 100);
        EXPECT_LE(occupied, 1);

        const CScenarioInfo& header = ScenarioHeader();
        EXPECT_FALSE(header.saved);
        EXPECT_FALSE(IsTutorialScenario());
        EXPECT_EQ(header.chosenCount, 12);
        EXPECT_EQ(header.selectable.GetCount(), 12);
        EXPECT_EQ(GetStartDate(), CDate(0, 0, 1836));
        EXPECT_EQ(GetEndDate(), CDate(0, 0, 1936));
        EXPECT_EQ(Globals().name, "The Age of Steam");

        // The game start is queued and the game end waits on the heap.
        CZUEvent* end = GetScheduler().PeekDated();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->GetId(), 74);
        EXPECT_EQ(end->GetDueDate(), CDate(0, 0, 1936));
        EXPECT_FALSE(GetScheduler().IsImmediateEmpty());
        // Before it only the alliance a satellite makes with its master
        // (170, then its joining).
        const int next = GetScheduler().PeekNext()->GetId();
        EXPECT_TRUE(next == 73 || next == 170) << next;

        if (round == 0) {
            firstCountries = CountCountries();
            firstOwned = OwnedTotal();
        } else {
            EXPECT_EQ(CountCountries(), firstCountries);
            EXPECT_EQ(OwnedTotal(), firstOwned);
        }

        EXPECT_GT(GetPopIdCounter(), 1);
        EXPECT_GT(GetBuildingIdCounter(), 0);
        DeleteRunningGame();
        EXPECT_FALSE(IsGameActive());
        EXPECT_EQ(GetPopIdCounter(), 1);
        EXPECT_EQ(GetBuildingIdCounter(), 0);
        EXPECT_EQ(CountCountries(), 0);
        EXPECT_TRUE(GetScheduler().IsIdle());
        EXPECT_FALSE(IdTablesExist());
        EXPECT_EQ(ScenarioHeader().chosenCount, 0);
        for (int id = 1; id <= kProvinceLastId; ++id) {
            ASSERT_EQ(GetProvince(id)->owner, nullptr) << id;
            ASSERT_EQ(GetProvince(id)->controller, nullptr) << id;
        }
    }
}

// A unit destroyed in play leaves a fading marker; the units deleted with the
// game leave none, though the display list is still there when they go.
TEST_F(SessionTest, TheGamesEndLeavesNoFadingMarkers) {
    CLayerList layers;
    CLayerList* before = g_pLayerList;
    g_pLayerList = &layers;
    int made = 0;
    // Asked just before a marker is made.
    ProvinceIconHooks().unitEffectsOff = [&made] {
        ++made;
        return false;
    };
    ASSERT_NE(StartGame(kScenario), nullptr);
    CUnit* victim = nullptr;
    for (int i = 0; i < kCountryCount && !victim; ++i)
        if (CCountry* c = GetCountryByIndex(i))
            for (CUnit* u : c->units)
                if (u && u->AsArmy() && u->GetProvince()) {
                    victim = u;
                    break;
                }
    ASSERT_NE(victim, nullptr);
    ASSERT_GT(LiveUnitCount(), 1);
    victim->owner->DeleteUnit(victim->GetId());
    EXPECT_EQ(made, 1);
    EXPECT_GE(layers.GetCount(), 1);

    DeleteRunningGame();
    EXPECT_EQ(LiveUnitCount(), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(layers.GetCount(), 0);
    ResetProvinceIconHooks();
    g_pLayerList = before;
}

TEST_F(SessionTest, HandleEventMarksTheStartAndTakesNothing) {
    CGame* game = StartGame(folder.write("empty.zug", Header()));
    ASSERT_NE(game, nullptr);
    CSimpleEvent started(73, kGameId), ended(74, kGameId);
    EXPECT_EQ(game->HandleEvent(&started), 0);
    EXPECT_TRUE(game->gameStarted);
    EXPECT_EQ(game->HandleEvent(&ended), 0);
    EXPECT_TRUE(game->gameEndReceived);
    EXPECT_EQ(game->gameOver, 0); // the winner is the player's interface's to set
}

// Only the machine that runs the simulation schedules the game end (and
// moves the end date to the final year); a client keeps the date it read.
TEST_F(SessionTest, GameEndScheduledOnlyWhereTheSimulationRuns) {
    struct Case {
        const char* name;
        bool net, exists, joined, host;
        bool scheduled;
    };
    const Case cases[] = {
        {"no network object", false, false, false, false, true},
        {"no session", true, false, false, false, true},
        {"a session not joined", true, true, false, false, true},
        {"the host of a joined session", true, true, true, true, true},
        {"a client of a joined session", true, true, true, false, false},
    };
    const std::string path = folder.write("end.zug", Header());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete g_pNetAccess;
        g_pNetAccess = nullptr;
        if (c.net) {
            auto* net = new FakeNetAccess;
            net->exists = c.exists;
            net->joined = c.joined;
            net->host = c.host;
            g_pNetAccess = net;
        }
        EXPECT_EQ(IsSimulationAllowed(), c.scheduled);
        ASSERT_NE(StartGame(path), nullptr);
        bool found = false;
        GetScheduler().ForEachPending([&](CZUEvent* m) { found = found || m->GetId() == 74; });
        EXPECT_EQ(found, c.scheduled);
        // Every machine holds the final year, so that saves agree.
        EXPECT_EQ(GetEndDate().year, 1936);
        // A joined session waits for the host's start message.
        bool startQueued = false;
        GetScheduler().ForEachPending([&](CZUEvent* m) { startQueued = startQueued || m->GetId() == 73; });
        EXPECT_EQ(startQueued, !(c.exists && c.joined));
        DeleteRunningGame();
    }
}

TEST_F(SessionTest, TutorialReleasesTheClockAtOnce) {
    int boxes = 0;
    Seams().openScenarioInfoBox = [&] { ++boxes; };
    ASSERT_NE(StartGame(folder.write("tutorial.zug", Header("tutorial = yes"))), nullptr);
    EXPECT_TRUE(IsTutorialScenario());
    bool release = false;
    GetScheduler().ForEachPending([&](CZUEvent* m) { release = release || m->GetId() == 262; });
    EXPECT_TRUE(release);
    EXPECT_EQ(boxes, 0);
    DeleteRunningGame();

    ASSERT_NE(StartGame(folder.write("standard.zug", Header("tutorial = no"))), nullptr);
    release = false;
    GetScheduler().ForEachPending([&](CZUEvent* m) { release = release || m->GetId() == 262; });
    EXPECT_FALSE(release);
    EXPECT_EQ(boxes, 1);
    Seams().openScenarioInfoBox = nullptr;
}

// After loading, an owner without a controller controls its province and a
// controller without an owner owns it; neither is an error. Land ownership
// of water is, reported once however many provinces have it.
TEST_F(SessionTest, OwnershipIsRepairedAfterLoading) {
    const int a = FindProvince(&IsLand, 0), b = FindProvince(&IsLand, 1), c = FindProvince(&IsLand, 2);
    const int lake1 = FindProvince(&IsLake, 0), lake2 = FindProvince(&IsLake, 1);
    ASSERT_TRUE(a && b && c && lake1 && lake2);
    struct Case {
        const char* name;
        std::string countries;
        int errors;
        bool repairs; // b is owned only, c controlled only
    };
    const std::string ids = std::to_string(a) + " " + std::to_string(b);
    const Case cases[] = {
        {"owned, not controlled",
         "country = { tag = ENG ownedprovinces = { " + ids + " } controlledprovinces = { " +
             std::to_string(a) + " } }\n"
             "country = { tag = FRA controlledprovinces = { " + std::to_string(c) + " } }\n",
         0, true},
        {"two lakes owned",
         "country = { tag = ENG ownedprovinces = { " + std::to_string(lake1) + " " +
             std::to_string(lake2) + " " + std::to_string(a) + " } }\n",
         1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const int before = GetCriticalErrorCount();
        ASSERT_NE(StartGame(folder.write("owners.zug", Header() + k.countries)), nullptr);
        EXPECT_EQ(GetCriticalErrorCount() - before, k.errors) << GetLastCriticalError();
        if (k.errors) {
            EXPECT_EQ(GetLastCriticalError(), "Scenario files had errors");
        }
        const CCountry* eng = GetCountryByIndex(GetCountryIdByTag("ENG"));
        ASSERT_NE(eng, nullptr);
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince& p = *GetProvince(id);
            ASSERT_EQ(p.owner == nullptr, p.controller == nullptr) << id;
            if (p.owner) {
                ASSERT_EQ(p.owner, p.controller) << id;
            }
        }
        EXPECT_EQ(GetProvince(a)->controller, eng);
        EXPECT_TRUE(eng->controlledProvinces.Contains(a));
        if (k.repairs) {
            EXPECT_EQ(GetProvince(b)->controller, eng);
            EXPECT_TRUE(eng->controlledProvinces.Contains(b));
            const CCountry* fra = GetCountryByIndex(GetCountryIdByTag("FRA"));
            ASSERT_NE(fra, nullptr);
            EXPECT_EQ(GetProvince(c)->owner, fra);
            EXPECT_TRUE(fra->ownedProvinces.Contains(c));
        }
        DeleteRunningGame();
    }
}

// Truncated files and files that stop on an error start no game: the load
// is reported with the file's name and nothing of it stays. Malformed
// entries are skipped; nothing hangs, nothing goes to country 0, and what
// came before stays read.
TEST_F(SessionTest, TruncatedAndMalformedFilesEndCleanly) {
    struct Case {
        const char* name;
        std::string body;
        const char* message; // the error reported, or "" for none
        bool laterCountryRead; // the country entry after the bad part was read
        bool loads = true;
    };
    const std::string later = "\ncountry = { tag = FRA cash = 5 }\n";
    const char* failed = "The game bad.zug could not be loaded";
    const Case cases[] = {
        {"cut inside a country", "country = { tag = ENG cash = 10 ownedprovinces = { 1", failed, false, false},
        {"cut inside a country's list", "country = { tag = ENG ownedprovinces = {", failed, false, false},
        {"cut inside a province", "province = { id = 5 railroad_level = ", failed, false, false},
        {"cut inside the interface", "interface = { group1 = { id = { type = 4712", failed, false, false},
        {"cut after a key", "country", failed, false, false},
        {"unknown tag", "country = { tag = XYZZY cash = 10 leader = { id = 3 } }" + later, "unknown tag",
         true},
        {"tag not first", "country = { cash = 10 tag = ENG }" + later, "tag HAS to be first in country",
         true},
        {"province id out of range", "province = { id = 2864 railroad_level = 3 pop = { size = 1 } }" + later,
         "illegal province id", true},
        {"province id a word", "province = { id = here railroad_level = 3 }" + later, "", true},
        {"province without id first", "province = { railroad_level = 3 }" + later,
         "id HAS to be first in province", true},
        {"an unknown province key", "province = { id = 7 weather = { rain = yes } }" + later,
         "Province : Unexpected field", true},
        {"a word in a province list",
         "country = { tag = ENG ownedprovinces = { 1 two 3 } }" + later,
         "Illegal entry in province list", true},
        {"province id 0 in a list", "country = { tag = ENG ownedprovinces = { 0 } }" + later,
         "Illegal province ID  0", true},
        {"an empty province entry", "province = { }" + later, "", true},
        {"an unknown top-level key", "weather = { rain = yes }" + later, failed, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = GetCriticalErrorCount();
        ASSERT_NE(StartGame(folder.write("bad.zug", Header() + c.body)), nullptr);
        EXPECT_EQ(IsGameActive(), c.loads);
        EXPECT_EQ(GetCountryByIndex(0), nullptr);
        if (*c.message) {
            EXPECT_GT(GetCriticalErrorCount(), before);
            EXPECT_NE(GetLastCriticalError().find(c.message), std::string::npos) << GetLastCriticalError();
        }
        const CCountry* fra = GetCountryByIndex(GetCountryIdByTag("FRA"));
        EXPECT_EQ(fra != nullptr, c.laterCountryRead);
        if (fra) {
            EXPECT_FLOAT_EQ(fra->cash, 5.0f);
        }
        if (c.loads) {
            // The header before the bad part was read.
            EXPECT_EQ(ScenarioHeader().tag, "T");
        } else {
            EXPECT_EQ(CountCountries(), 0);
            EXPECT_TRUE(GetScheduler().IsIdle());
        }
        DeleteRunningGame();
    }
}

// A save that fails to load leaves the running game as it was: its
// countries, provinces, path and header; nothing is left beside the save.
TEST_F(SessionTest, AFailedLoadKeepsTheRunningGame) {
    const int land = FindProvince(&IsLand);
    ASSERT_GT(land, 0);
    const std::string scenario = Header() + "country = { tag = ENG cash = 10 ownedprovinces = { " +
                                 std::to_string(land) + " } }\ncountry = { tag = FRA cash = 5 }\n";
    CGame* game = StartGame(folder.write("running.zug", scenario));
    ASSERT_NE(game, nullptr);
    ASSERT_TRUE(IsGameActive());
    const int eng = GetCountryIdByTag("ENG");
    GetCountryByIndex(eng)->cash = 77.0f;
    const struct {
        const char* name;
        std::string text; // empty: no such file
    } cases[] = {
        {"cut short", Header() + "country = { tag = ENG cash = 1 ownedprovinces = { 1"},
        {"an illegal top-level object", Header() + "weather = 1\ncountry = { tag = GER }\n"},
        {"missing", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) folder.write("broken.zug", c.text);
        else std::filesystem::remove(folder.dir / "broken.zug");
        const int before = GetCriticalErrorCount();
        game->SetPath("broken.zug");
        game->RequestLoad();
        game->ProcessPendingSaveLoad();
        EXPECT_GT(GetCriticalErrorCount(), before);
        EXPECT_NE(GetLastCriticalError().find("broken.zug could not be loaded"), std::string::npos)
            << GetLastCriticalError();
        EXPECT_TRUE(IsGameActive());
        EXPECT_EQ(game->GetPath(), "running.zug");
        EXPECT_EQ(CountCountries(), 3); // with the rebels
        ASSERT_NE(GetCountryByIndex(eng), nullptr);
        EXPECT_FLOAT_EQ(GetCountryByIndex(eng)->cash, 77.0f);
        EXPECT_EQ(GetProvince(land)->owner, GetCountryByIndex(eng));
        EXPECT_EQ(GetCountryByIndex(GetCountryIdByTag("GER")), nullptr);
        EXPECT_EQ(ScenarioHeader().tag, "T");
        EXPECT_FALSE(platform::fileExists("broken.zug.keep"));
    }
    // A good save still loads in its place.
    game->SetPath("good.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    EXPECT_TRUE(IsGameActive());
    EXPECT_EQ(game->GetPath(), "good.zug");
    EXPECT_TRUE(ScenarioHeader().saved);
    EXPECT_FALSE(platform::fileExists("good.zug.keep"));
}

// An unknown key in any block of a scenario is reported and passed over with
// its value; the block and the file read on after it.
TEST_F(SessionTest, UnknownKeysLoseNothingAfterThem) {
    const int land = FindProvince(&IsLand);
    ASSERT_GT(land, 0);
    const std::string body =
        "country = { tag = ENG foo = { } cash = 10 bar = 1 culture = { type = british colour = { } } "
        "prestige = 2 }\n"
        "country = { tag = FRA cash = 5 }\n"
        "province = { id = " + std::to_string(land) + " colour = { a = { } } points = 4 }\n";
    const int before = GetCriticalErrorCount();
    ASSERT_NE(StartGame(folder.write("unknown.zug", Header("weather = { rain = yes } free = yes") + body)),
              nullptr);
    EXPECT_EQ(GetCriticalErrorCount() - before, 5) << GetLastCriticalError();
    EXPECT_TRUE(ScenarioHeader().free);
    const CCountry* eng = GetCountryByIndex(GetCountryIdByTag("ENG"));
    const CCountry* fra = GetCountryByIndex(GetCountryIdByTag("FRA"));
    ASSERT_NE(eng, nullptr);
    ASSERT_NE(fra, nullptr);
    EXPECT_FLOAT_EQ(eng->cash, 10.0f);
    EXPECT_FLOAT_EQ(eng->prestige, 2.0f);
    EXPECT_FLOAT_EQ(fra->cash, 5.0f);
    EXPECT_EQ(GetProvince(land)->points, 4);
}

// A save holds the whole game; loading it gives the same world back, as a
// saved game.
TEST_F(SessionTest, SaveAndLoadGiveTheSameWorld) {
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    std::vector<int> owners(kProvinceTableSlots);
    for (int id = 1; id <= kProvinceLastId; ++id)
        owners[id] = GetProvince(id)->owner ? GetProvince(id)->owner->GetIndex() : 0;
    const int countries = CountCountries();
    const int pops = PopTotal();
    EXPECT_GT(pops, 1000); // two in every land province
    const int popCounter = GetPopIdCounter();
    GetProvince(10)->points = 4;

    game->SetPath("saves+d*game?.zug");
    EXPECT_EQ(game->GetPath(), "savesdgame.zug");
    game->RequestSave();
    game->RequestLoad(); // the save is written first, then read back
    game->ProcessPendingSaveLoad();
    EXPECT_TRUE(game->LastSaveSucceeded());
    EXPECT_FALSE(game->saveRequested);
    EXPECT_FALSE(game->loadRequested);
    EXPECT_FALSE(platform::fileExists("savesdgame.zug.tmp"));

    const std::string saved = folder.dir.read("savesdgame.zug");
    EXPECT_EQ(saved.rfind("name = \"The Age of Steam\"", 0), 0u);
    for (const char* key : {"\nglobaldata = ", "\nprovince = ", "\ncountry = ", "\neyr = ",
                            "\nhistory = ", "\nsleepevent = ", "\ninterface = "})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
    EXPECT_LT(saved.find("globaldata"), saved.find("\nprovince = "));
    EXPECT_LT(saved.find("\nprovince = "), saved.find("\ncountry = "));
    EXPECT_NE(saved.find("optionfile = \"savesdgame.zug.cfg\""), std::string::npos);

    EXPECT_TRUE(IsGameActive());
    EXPECT_TRUE(ScenarioHeader().saved);
    EXPECT_EQ(CountCountries(), countries);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CCountry* owner = GetProvince(id)->owner;
        ASSERT_EQ(owner ? owner->GetIndex() : 0, owners[id]) << id;
    }
    EXPECT_EQ(GetProvince(10)->points, 4);
    EXPECT_EQ(PopTotal(), pops);
    EXPECT_EQ(GetPopIdCounter(), popCounter);
    EXPECT_EQ(ScenarioHeader().chosenCount, 12);
}

// A save that cannot be written is reported and leaves the file it was to
// replace as it was.
TEST_F(SessionTest, FailedSaveKeepsThePreviousFile) {
    CGame* game = StartGame(folder.write("small.zug", Header() + "country = { tag = ENG cash = 3 }\n"));
    ASSERT_NE(game, nullptr);
    folder.write("keep.zug", "the previous save");
    // The temporary file's name is taken by a folder: nothing can be written.
    std::filesystem::create_directories(folder.dir / "keep.zug.tmp");
    const int before = GetCriticalErrorCount();
    game->SetPath("keep.zug");
    game->RequestSave();
    game->ProcessPendingSaveLoad();
    EXPECT_FALSE(game->LastSaveSucceeded());
    EXPECT_GT(GetCriticalErrorCount(), before);
    EXPECT_EQ(GetLastCriticalError(), "The game could not be saved to keep.zug");
    EXPECT_EQ(folder.dir.read("keep.zug"), "the previous save");
    EXPECT_FALSE(game->WriteSave("keep.zug"));

    std::filesystem::remove(folder.dir / "keep.zug.tmp");
    EXPECT_TRUE(game->WriteSave("keep.zug"));
    EXPECT_NE(folder.dir.read("keep.zug").find("country = "), std::string::npos);
    // A folder that does not exist.
    EXPECT_FALSE(game->WriteSave("no such folder/x.zug"));
}

TEST_F(SessionTest, ASaveCarriesThePlayersOptionsBesideIt) {
    CGame* game = StartGame(folder.write("small.zug", Header() + "country = { tag = ENG cash = 3 }\n"));
    ASSERT_NE(game, nullptr);
    CConfigFile config;
    config.Record().difficulty = 3;
    SetConfigFile(&config);
    game->SetPath("mine.zug");
    game->RequestSave();
    game->ProcessPendingSaveLoad();
    SetConfigFile(nullptr);
    ASSERT_TRUE(game->LastSaveSucceeded());
    const std::string options = folder.dir.read("mine.zug.cfg");
    ASSERT_EQ(options.size(), 692u);
    EXPECT_EQ(options[580], 3);
    EXPECT_NE(folder.dir.read("mine.zug").find("optionfile = \"mine.zug.cfg\""), std::string::npos);
}

TEST(GamePath, SetPathDropsWildcards) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"scenarios\\save games\\autosave.zug", "scenarios\\save games\\autosave.zug"},
        {"a*b?c+d", "abcd"},
        {"***", ""},
        {"+x+", "x"},
    };
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    // A game of a missing file is made, but not loaded.
    CGame game("no such file.zug", 1);
    EXPECT_FALSE(game.IsLoaded());
    for (const Case& c : cases) {
        game.SetPath(c.in);
        EXPECT_EQ(game.GetPath(), c.out);
    }
    game.SetPath(std::string(400, 'p').c_str());
    EXPECT_EQ(game.GetPath().size(), CGame::kMaxPath);
    platform::setGameFolder({});
}

// Names of files inside a scenario never leave the game folder, neither by
// their text nor through a symbolic link inside the folder (the test folder's
// own entries are links into the sample world, so the files named here are
// written at its root).
TEST_F(SessionTest, NamedFilesStayInsideTheGameFolder) {
    struct Case {
        const char* name;
        std::string body;
        bool refused;
    };
    halbrent::test::TempDir outside;
    outside.write("pops.csv", "province;culture;religion;type;ideology;consciousness;militancy;size\n");
    outside.write("leaders.txt", "");
    folder.write("own.csv", "province;culture;religion;type;ideology;consciousness;militancy;size\n");
    std::filesystem::create_symlink(outside.path() / "pops.csv", folder.dir.path() / "linked.csv");
    std::filesystem::create_symlink(outside.path() / "leaders.txt", folder.dir.path() / "leaders.txt");
    std::filesystem::create_symlink(folder.dir.path() / "own.csv", folder.dir.path() / "inner.csv");
    const Case cases[] = {
        {"an event file", "event = \"events\\some.txt\"", false},
        {"a pop file linked out of the folder", "pop = \"linked.csv\"", true},
        {"a pop file linked inside the folder", "pop = \"inner.csv\"", false},
        {"a leader table linked out of the folder", "country = { tag = ENG leadertable = \"leaders.txt\" }",
         true},
        {"an event file above the folder", "event = \"..\\..\\etc\\passwd\"", true},
        {"an absolute event file", "event = \"/etc/passwd\"", true},
        {"a pop file above the folder", "pop = \"..\\pops.txt\"", true},
        {"an AI file above the ai folder", "country = { tag = ENG ai = \"..\\..\\x.ai\" }", true},
        {"an AI file", "country = { tag = ENG ai = \"england.ai\" }", false},
        {"a leader table above the folder", "country = { tag = ENG leadertable = \"../l.txt\" }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = GetCriticalErrorCount();
        ASSERT_NE(StartGame(folder.write("paths.zug", Header() + c.body + "\n")), nullptr);
        EXPECT_EQ(GetCriticalErrorCount() > before, c.refused) << GetLastCriticalError();
        DeleteRunningGame();
    }
}

// The interface block restores the unit groups with the objects that still
// exist; an unknown key is reported and passed over.
TEST_F(SessionTest, InterfaceBlockKeepsOnlyExistingGroupMembers) {
    ResetObjectIds(CObjectId(), 0);
    CIdentified unit(CObjectId(4712, 9));
    const char* text =
        "mouse = { x = 10 y = 20 } map = { x = 300 y = 400 } mapmode = 2 zoom = 1 "
        "group3 = { id = { type = 4712 id = 9 } id = { type = 4712 id = 77 } } group0 = { } }";
    CParser p("interface", text, std::strlen(text));
    EXPECT_EQ(ReadInterfaceBlock(p), 0);
    const CInterfaceStandIn& s = InterfaceStandIn();
    EXPECT_EQ(s.mouseX, 10);
    EXPECT_EQ(s.mapY, 400);
    EXPECT_EQ(s.mapMode, 2);
    EXPECT_EQ(s.zoom, 1);
    ASSERT_EQ(s.groups[2].GetCount(), 1);
    EXPECT_EQ(s.groups[2].First()->value, CObjectId(4712, 9));
    EXPECT_TRUE(s.groups[9].IsEmpty());

    const char* bad = "zoom = 2 weather = { rain = { } } mapmode = 5 }";
    CParser q("interface", bad, std::strlen(bad));
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadInterfaceBlock(q), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_NE(GetLastCriticalError().find("unknown interface data"), std::string::npos);
    EXPECT_EQ(s.mapMode, 5);

    const char* eyr = "land = { } naval = { } history = { } }";
    CParser r("eyr", eyr, std::strlen(eyr));
    EXPECT_EQ(ReadEyrBlock(r), 0);
    const char* eyrBad = "land = { } markets = { a = { } } naval = { } }";
    CParser t("eyr", eyrBad, std::strlen(eyrBad));
    // An unknown page ends the block with an error; the rest of it is passed over.
    EXPECT_EQ(ReadEyrBlock(t), -2);
    EXPECT_EQ(t.ReadStatement(), -1);
    EXPECT_NE(GetLastCriticalError().find("unknown EYR page"), std::string::npos);
}

// The scenario's alliance, war and relations reach the world's lists and the
// countries' relation tables, and a save keeps them.
TEST_F(SessionTest, ScenarioDiplomacySurvivesASave) {
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    const auto relation = [](int from, int to) { return RelationTableOf(from)->Get(to); };
    const auto members = [](const CList<int>& list) {
        std::vector<int> out;
        for (int m : list) out.push_back(m);
        return out;
    };
    const auto check = [&](const char* stage) {
        SCOPED_TRACE(stage);
        // The first alliance and war the scenario gives; the others (an
        // offensive alliance with an exception country, a colonial war and
        // a great war) are written after them.
        ASSERT_EQ(WorldAlliances().GetCount(), 2);
        ASSERT_EQ(WorldWars().GetCount(), 3);
        const CAlliance& alliance = **WorldAlliances().begin();
        auto second = WorldAlliances().begin();
        ++second;
        const CAlliance& offensive = **second;
        EXPECT_FALSE(offensive.defensive);
        EXPECT_NE(offensive.exception, kCountryNone);
        int colonial = 0, great = 0;
        for (const CWar* w : WorldWars()) {
            colonial += w->colonial != 0;
            great += w->greatWar != 0;
        }
        EXPECT_EQ(colonial, 1);
        EXPECT_EQ(great, 1);
        EXPECT_EQ(WorldTreaties().GetCount(), 3);
        const std::vector<int> allies = members(alliance.members);
        ASSERT_EQ(allies.size(), 2u);
        const int a = allies[0], b = allies[1];
        EXPECT_TRUE(alliance.defensive);
        EXPECT_EQ(relation(a, b)->GetValue(), 150.0f);
        EXPECT_EQ(relation(b, a)->GetValue(), 150.0f);
        EXPECT_TRUE(relation(a, b)->militaryAccess);
        EXPECT_TRUE(relation(a, b)->sameAlliance);

        const CWar& war = **WorldWars().begin();
        ASSERT_NE(war.attackers, nullptr);
        ASSERT_NE(war.defenders, nullptr);
        const std::vector<int> attackers = members(war.attackers->members);
        const std::vector<int> defenders = members(war.defenders->members);
        ASSERT_EQ(attackers.size(), 2u);
        ASSERT_EQ(defenders.size(), 2u);
        const int x = attackers[0], y = defenders[0];
        EXPECT_EQ(war.startDate, CDate(0, 0, 1835));
        EXPECT_EQ(relation(x, y)->GetValue(), -120.0f);
        EXPECT_TRUE(relation(x, y)->atWar);
        EXPECT_TRUE(relation(y, x)->atWar);
        EXPECT_FALSE(relation(a, b)->atWar);
    };
    check("scenario");

    game->SetPath("diplomacy.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(game->LastSaveSucceeded());
    check("save");
}

// A scenario's pop tables place their pops in the provinces while it loads;
// a line with an error makes no pop.
TEST_F(SessionTest, ScenarioPopTablesFillTheProvinces) {
    const int land = FindProvince(&IsLand);
    const int other = FindProvince(&IsLand, 1);
    ASSERT_GT(land, 0);
    const std::string id = std::to_string(land);
    folder.write("startpops.csv",
                 "province;culture;religion;type;ideology;consciousness;militancy;size\n" + id +
                     ";british;protestant;farmers;;;;250\n" + std::to_string(other) +
                     ";british;protestant;nobody;;;;50\n0;british;protestant;clerks;;;;50\n");
    const int before = PopTotal();
    const int errors = GetCriticalErrorCount();
    ASSERT_NE(StartGame(folder.write("pops.zug", Header() + "pop = \"startpops.csv\"\n")), nullptr);
    EXPECT_EQ(GetProvince(land)->GetPopCount(), 3);
    EXPECT_EQ(GetProvince(other)->GetPopCount(), 0);
    EXPECT_EQ(PopTotal() - before, 3);
    EXPECT_EQ(GetCriticalErrorCount() - errors, 2);
}
