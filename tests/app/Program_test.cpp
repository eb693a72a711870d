// A game started the way the executable starts one (`Halbrent --game NAME`,
// headless): the program's own wiring delivers messages to the game id on to
// the countries and rebuilds the relation flags when the game starts; the
// end of the game opens the end screen, whose button hands over to the front
// end's end-game box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "app/MainLoop.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/ObjectId.h"
#include "core/OwningList.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "frontend/FrontEnd.h"
#include "frontend/SimpleScreens.h"
#include "gfx/InputAccess.h"
#include "gfx/WidgetHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "screen/GameEndScreen.h"
#include "screen/InterfaceRoot.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"

namespace {

constexpr int32_t kProbe = 71; // the window refresh: no receiver of the game id takes it

// Sits in the countries' receiver list and notes every probe it is offered;
// answers 3 (taken) to the value it is told to take.
class Listener : public CNamedObject {
public:
    explicit Listener(int32_t take) : m_Take(take) {}
    int HandleEvent(CZUEvent* message) override {
        // The game sends message 71 itself too (the window refresh, with no
        // value): only the test's own probes count.
        const auto* probe = dynamic_cast<const CValueEvent*>(message);
        if (message->GetId() != kProbe || !probe) return kEventNotTaken;
        const int32_t value = probe->GetValue();
        seen.push_back(value);
        return value == m_Take ? kEventTaken : kEventNotTaken;
    }
    std::vector<int32_t> seen;

private:
    int32_t m_Take;
};

// Two countries of the first live alliance of the loaded scenario, and two
// countries at peace outside it; found when the game has loaded.
struct Pairs {
    int allyA = -1, allyB = -1;
    int peaceA = -1, peaceB = -1;
} g_Pairs;

// Runs where the executable reports the loaded game: before the game-started
// message (73) goes out, the relation flags are put wrong on purpose.
void SpoilRelationFlags(const CGame&) {
    g_Pairs = {};
    for (CAlliance* a : WorldAlliances()) {
        if (a->dissolved || a->members.GetCount() < 2) continue;
        auto first = a->members.First();
        g_Pairs.allyA = first->value;
        g_Pairs.allyB = a->members.Next(first)->value;
        break;
    }
    for (int i = 1; i < kCountryCount && g_Pairs.peaceB < 0; ++i) {
        if (!GetCountryByIndex(i) || !RelationTableOf(i)) continue;
        if (g_Pairs.peaceA < 0) g_Pairs.peaceA = i;
        else if (!RelationTableOf(g_Pairs.peaceA)->Get(i)->atWar) g_Pairs.peaceB = i;
    }
    if (g_Pairs.allyA >= 0) RelationTableOf(g_Pairs.allyA)->Get(g_Pairs.allyB)->sameAlliance = 0;
    if (g_Pairs.peaceB >= 0) RelationTableOf(g_Pairs.peaceA)->Get(g_Pairs.peaceB)->atWar = 1;
}

bool GameStarted() { return IsGameActive() && g_pGame && g_pGame->gameStarted; }

class ProgramStart : public ::testing::Test {
protected:
    void TearDown() override {
        ShutdownApplication();
        platform::setEventHandler(nullptr);
        platform::shutdown();
        UninstallProgramHooks();
    }
    session_test::LinkedGameFolder folder;
};

TEST_F(ProgramStart, TheWidgetsTakeTheCountriesShieldPictures) {
    SStartupOptions options;
    options.headless = true;
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(options, exitCode));
    ASSERT_TRUE(WidgetHooks().shieldFile);
    for (int index : {1, 100}) {
        const std::string file = WidgetHooks().shieldFile(index);
        EXPECT_EQ(file, GetShieldBitmapName(index));
        EXPECT_TRUE(platform::readFile(file)) << file;
    }
}

// A seed given to the program takes the place of the clock's: its first
// draw picks the front end's picture. Seeds are chosen so that the three
// pictures all come up.
TEST_F(ProgramStart, AGivenSeedTakesThePlaceOfTheClocks) {
    std::vector<int> choices;
    for (uint32_t seed = 1; seed < 200 && choices.size() < 3; ++seed) {
        SeedGameRandom(seed);
        const int expected = GameRandom() % 3;
        if (std::find(choices.begin(), choices.end(), expected) != choices.end()) continue;
        choices.push_back(expected);
        SCOPED_TRACE(seed);
        SStartupOptions options;
        options.headless = true;
        options.seed = seed;
        int exitCode = -1;
        ASSERT_TRUE(StartProgram(options, exitCode));
        EXPECT_EQ(StartupSettings().backgroundChoice, expected);
        ShutdownApplication();
        platform::shutdown();
    }
    EXPECT_EQ(choices.size(), 3u);
}

TEST_F(ProgramStart, AStartedGameDeliversToEveryCountryAndRebuildsRelationFlags) {
    SetGameLoadedObserver(&SpoilRelationFlags);
    SStartupOptions options;
    options.headless = true;
    options.gameFile = "scenarios/1836";
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(options, exitCode));
    for (int pass = 0; pass < 200 && !GameStarted(); ++pass) ASSERT_TRUE(RunMainLoopPass());
    ASSERT_TRUE(GameStarted());

    // Message 73 rebuilt what the load observer spoilt.
    ASSERT_GE(g_Pairs.allyA, 0) << "the sample scenario has an alliance";
    ASSERT_GE(g_Pairs.peaceB, 0);
    EXPECT_EQ(RelationTableOf(g_Pairs.allyA)->Get(g_Pairs.allyB)->sameAlliance, 1);
    EXPECT_EQ(RelationTableOf(g_Pairs.peaceA)->Get(g_Pairs.peaceB)->atWar, 0);

    // The receiver list offers the most recent member first: `first` before
    // every country, `last` after all of them.
    COwningList& countries = GetCountryReceiverList();
    const int members = countries.GetCount();
    ASSERT_GT(members, 2);
    auto* first = new Listener(3);
    auto* last = new Listener(-1);
    countries.AddTail(first);
    countries.AddHead(last);

    struct Case {
        int32_t value;
        std::vector<int32_t> firstSees, lastSees;
    } cases[] = {
        {1, {1}, {1}},  // every answer 0: the probe passes every country
        {3, {3}, {}},   // taken (3) by the first: nobody after it is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        first->seen.clear();
        last->seen.clear();
        QueueEvent(new CValueEvent(kProbe, kGameId, c.value));
        for (int pass = 0; pass < 20 && first->seen.empty(); ++pass) ASSERT_TRUE(RunMainLoopPass());
        EXPECT_EQ(first->seen, c.firstSees);
        EXPECT_EQ(last->seen, c.lastSees);
    }
    EXPECT_EQ(countries.GetCount(), members + 2);
    countries.Delete(first);
    countries.Delete(last);
}

TEST_F(ProgramStart, TheEndOfTheGameShowsTheEndScreenAndItsButtonTheFrontEndsEndGameBox) {
    SStartupOptions options;
    options.headless = true;
    options.gameFile = "scenarios/1836";
    options.localCountry = 5;
    int exitCode = -1;
    ASSERT_TRUE(StartProgram(options, exitCode));
    for (int pass = 0; pass < 200 && !GameStarted(); ++pass) ASSERT_TRUE(RunMainLoopPass());
    ASSERT_TRUE(GameStarted());
    const int player = LocalPlayerIndex();
    ASSERT_EQ(player, 5);

    // The end of the game reaches the session receiver, which opens the end
    // screen over the game.
    ExecuteEvent(new CValueEvent(264, kSessionReceiverId, player));
    CGameEndScreen* screen = nullptr;
    for (CGfxObject* o : *GetInterfaceRoot()->Overlay())
        if (auto* s = dynamic_cast<CGameEndScreen*>(o)) screen = s;
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textKey, "END_GOOD");
    EXPECT_EQ(screen->player, player);
    ASSERT_TRUE(RunMainLoopPass());
    ASSERT_NE(g_pGame, nullptr);

    // Its end button (Return) ends the game: the front end shows its
    // end-game box.
    CUiInputEvent enter(kInputKey);
    enter.SetInt(CUiInputEvent::kCodeOffset, 13);
    GetInterfaceRoot()->Overlay()->HandleEvent(&enter);
    for (int pass = 0; pass < 20 && g_pGame; ++pass) ASSERT_TRUE(RunMainLoopPass());
    EXPECT_EQ(g_pGame, nullptr);
    ASSERT_NE(GetFrontEnd(), nullptr);
    EXPECT_NE(dynamic_cast<CFEEndGameBox*>(GetFrontEnd()->GetScreen()), nullptr);
    EXPECT_EQ(GetFrontEnd()->currentScreen, kScreenEndGame);
}

} // namespace
