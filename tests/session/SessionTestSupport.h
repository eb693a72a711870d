// A game folder of its own for the running game's tests: the small sample
// world linked in entry by entry, with the map folder's files linked one by
// one so that whatever a game start writes there (a naval distance table it
// had to compute) replaces only the test's own link. The generated naval
// distance table is linked too, so no game start computes it again. The
// event files are copied. Scenario fixtures go to the folder's root.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ai/AIPrefs.h"
#include "app/ProgramHooks.h"
#include "core/CriticalError.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Parser.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Palette.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "session/Game.h"
#include "session/ScenarioInfo.h"
#include "session/SessionStandIns.h"
#include "session/WorldState.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace session_test {

namespace fs = std::filesystem;

class LinkedGameFolder {
public:
    explicit LinkedGameFolder(const fs::path& world = halbrent::test::sampleWorldSmall()) {
        for (const auto& entry : fs::directory_iterator(world)) {
            const fs::path name = entry.path().filename();
            if (name == "map") {
                fs::create_directories(dir.path() / "map");
                for (const auto& f : fs::directory_iterator(entry.path()))
                    fs::create_symlink(f.path(), dir.path() / "map" / f.path().filename());
            } else if (name == "db") {
                // The scenario's event files and the tutorial script are
                // read only where they really lie inside the folder: they are
                // copied, the rest is linked.
                fs::create_directories(dir.path() / "db");
                for (const auto& f : fs::directory_iterator(entry.path())) {
                    if (f.path().filename() == "events" || f.path().filename() == "tutorial.csv")
                        fs::copy(f.path(), dir.path() / "db" / f.path().filename(), fs::copy_options::recursive);
                    else
                        fs::create_symlink(f.path(), dir.path() / "db" / f.path().filename());
                }
            } else if (entry.is_regular_file()) {
                // The game writes files at the root (its settings, the logs):
                // they are copied, so what one test writes never reaches the
                // shared world or another test. Logs left there are no part
                // of it.
                // A file that another program is replacing as this runs (its
                // temporary beside it) may be gone by now: it is no part of
                // the world either.
                if (name != "history.txt" && name != "savedebug.txt") {
                    std::error_code ec;
                    fs::copy_file(entry.path(), dir.path() / name, ec);
                    if (ec && fs::exists(entry.path())) throw fs::filesystem_error("copy", entry.path(), ec);
                }
            } else {
                fs::create_symlink(entry.path(), dir.path() / name);
            }
        }
        platform::setGameFolder(dir.path());
    }
    ~LinkedGameFolder() { platform::setGameFolder({}); }
    // A file at the folder's root; its game path is the name itself.
    std::string write(const std::string& name, const std::string& text) const {
        dir.write(name, text);
        return name;
    }
    halbrent::test::TempDir dir;
};

// The program state a running game needs and leaves behind, set up and
// cleared around every test.
class SessionTest : public ::testing::Test {
protected:
    SessionTest() = default;
    // A game folder on another generated world (the full-size one).
    explicit SessionTest(const fs::path& world) : folder(world) {}
    void SetUp() override {
        CTextDb::Load(0);
        CreateProvinceArray();
        ASSERT_TRUE(LoadProvinces());
        // The generated table was read: a computed one would have replaced the link.
        ASSERT_TRUE(fs::is_symlink(folder.dir / "map/navaldist.tbl"));
        ResetPlayerAssignments();
        InstallSessionServices();
        InstallAiPrefs();
    }
    void TearDown() override {
        DeleteRunningGame();
        // A test that wired the whole program takes it back with its game.
        UninstallProgramHooks();
        delete g_pNetAccess;
        g_pNetAccess = nullptr;
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        ResetSessionWorld();
        ResetInterfaceStandIn();
        GetScheduler().Reset(); // the outgoing copies too: nothing reaches the next test
        ClearCountryRankings();
        DestroyAllCountries();
        ClearIdTable();
        UnloadMap();
        CTextDb::Unload();
        FreeAllPalettes();
        ResetMessageHooks();
    }
    CGame* StartGame(const std::string& path) {
        CreateRunningGame(path, 7);
        return GetGame();
    }
    // What message 262 does once the clock's timer runs: the loaded game's
    // clock is let go, and the work dated on the loaded day falls due.
    static void ReleaseClock() {
        if (CGame* game = GetGame()) game->holdClock = 0;
    }
    static int CountCountries() {
        int n = 0;
        for (int i = 0; i < kCountryCount; ++i) n += GetCountryByIndex(i) != nullptr;
        return n;
    }
    // The first province id of a topology kind (land 0..4, 6 lake), after start.
    static int FindProvince(bool (*test)(const CProvince&), int skip = 0) {
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (test(*GetProvince(id)) && skip-- == 0) return id;
        return 0;
    }

    LinkedGameFolder folder;
};

// A network access whose session is as the test says.
struct FakeNetAccess : CNetAccessBase {
    bool exists = false, joined = false, host = false;
    int players = 1;
    bool SessionExists() const override { return exists; }
    bool SessionJoined() const override { return joined; }
    bool SessionHost() const override { return host; }
    int PlayerCount() const override { return players; }
};

// The provinces are offered every message the map window receives, in id
// order, until one takes it. The map window is not part of a world-level
// run, so a test offers them its messages in its place.
inline int OfferToEveryProvince(CZUEvent* message) {
    return OfferToProvinces(message, 1);
}

} // namespace session_test
