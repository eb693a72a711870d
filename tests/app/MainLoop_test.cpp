// The main loop's frames on the headless screen with the virtual timer: the
// message budget, re-entrancy, drawing and game end, the ping rule, the hand
// over from the front end, a failed screen mode, the window procedure, and
// the display form of dates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ConfigFile.h"
#include "app/MainLoop.h"
#include "app/Startup.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

namespace {

// Each test calls the loop's own entry points, from single frames and passes to the window
// procedure, and moves time itself by advancing the virtual timer. The fixture installs a factory
// that makes RecordingGame objects, so the list of message ids in a game shows what a frame ran
// and in which order. What leaves the loop is caught by the hooks in MessageHooks and Seams, while
// FakeNet plays the session. Nearly all of this state is global, so SetUp puts it into a known
// condition before a test and TearDown takes it down again.
constexpr int32_t kIdWork = 63;  // a message whose handling takes one timer tick
// Handling this id calls RunGameFrame while the outer RunGameFrame is still on the stack.
constexpr int32_t kIdNested = 64; // a message whose handler runs a frame inside the frame

// A running game that records what reaches the game id.
class RecordingGame : public CRunningGame {
public:
    // The id is noted before anything else happens, so messages run from inside the handler would
    // stand after it in the list. The base class still gets the message, which keeps real effects
    // such as the game end on message 74.
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        if (m->GetId() == kIdWork) platform::advanceVirtualTime(1);
        if (m->GetId() == kIdNested) RunGameFrame();
        return CRunningGame::HandleEvent(m);
    }
    bool IsLoaded() const override { return loaded; }
    // Ids in order of arrival. Frames add to the list and nothing clears it, so a test that wants
    // an empty list starts a new game.
    std::vector<int> ids;
    // Set by the fixture's factory from its own switch, which lets a test make a game that reports
    // a failed load.
    bool loaded = true;
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
};

// A joined session of two players with the local player in slot 2, the number the ping test finds
// again in the message sent.
class FakeNet : public CNetAccessBase {
public:
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    int PlayerCount() const override { return players; }
    int LocalSlot() const override { return 2; }
    // The answer ignores both arguments: the test alone decides whether somebody lags, with no
    // need to build up a real count.
    bool AddLag(int32_t, int32_t) override { return lagging; }
    int players = 2;
    bool lagging = false;
};

// Counts its draws. Tests keep it on the stack, so it has to leave the layer list before the test
// returns.
class Drawn : public CDrawable {
public:
    int Draw(int) override { return ++draws; }
    int draws = 0;
};

class Frames : public ::testing::Test {
protected:
    // Hooks, seams and settings are reset first and the core hooks installed afterwards, so
    // nothing from an earlier test mixes with them. If an ASSERT fails here, gtest skips the test
    // body but still calls TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override {
        platform::setGameFolder(dir.path());
        platform::Options options;
        options.headless = true;
        platform::init(options);
        platform::setVirtualTime(true);
        ResetMessageHooks();
        ResetSeams();
        ResetClockGates();
        ResetStartupSettings();
        ResetMainLoopState();
        GetScheduler().Reset();
        CGfxAccess::Init(false);
        ASSERT_TRUE(CGfxAccess::SetMode(1024, 768, 16, true));
        InstallCoreHooks();
        // Notes each creation as path, "#" and seed, for example "good.zug#4". The load switch is
        // read when the game is made, not when the factory is installed, so a test can change it
        // up to that moment.
        SetRunningGameFactory([this](const std::string& path, uint32_t seed) {
            created.push_back(path + "#" + std::to_string(seed));
            game = new RecordingGame;
            game->loaded = loads;
            return game;
        });
        ASSERT_TRUE(CGameClock::Start(15));
        g_pLayerList = new CLayerList;
    }
    // The game and the front end go before the layer list, the screen and the platform they were
    // running on.
    void TearDown() override {
        ShutdownApplication();
        StopGameClock();
        DeleteRunningGame();
        DeleteFrontEnd();
        // Tests install a FakeNet with new and leave it to this line; without one the pointer is
        // null and the delete does nothing.
        delete g_pNetAccess;
        g_pNetAccess = nullptr;
        delete g_pLayerList;
        g_pLayerList = nullptr;
        // The factory holds a pointer to this fixture, so it must not outlive it.
        SetRunningGameFactory(nullptr);
        ResetMainLoopState();
        GetScheduler().Reset();
        CGfxAccess::Shutdown();
        ResetSeams();
        ResetClockGates();
        ResetMessageHooks();
        platform::setVirtualTime(false);
        platform::shutdown();
        platform::setGameFolder({});
    }

    // Makes a game directly, without a hand-over from the front end. The creation record is
    // emptied afterwards, so it lists just the games the loop makes itself.
    void StartGame() {
        CreateRunningGame("test.zug", 7);
        created.clear();
    }

    halbrent::test::TempDir dir;
    // The game made last, not owned here. It is not set back to null when the game is deleted, so
    // tests of a game's end look at g_pGame instead.
    RecordingGame* game = nullptr;
    bool loads = true; // whether the games made load their file
    // One "path#seed" entry for each call of the factory, in order.
    std::vector<std::string> created;
};

// With five messages of one tick each, the third brings the time used to three ticks and the frame
// stops, leaving 5 - 3 = 2 pending. Messages that take no time never use up the budget, so all
// five run. The loop tick, message 26, comes once in either case, even with nothing queued.
TEST_F(Frames, MessagesRunUntilThreeTicksHavePassed) {
    struct Case {
        const char* name;
        int32_t id;
        int queued;
        int ran;
    } cases[] = {
        {"each takes a tick: the budget ends after three", kIdWork, 5, 3},
        {"quick messages all run", 65, 5, 5},
        {"nothing due: the frame goes on", 65, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame();
        for (int i = 0; i < c.queued; ++i) QueueEvent(new CSimpleEvent(c.id, kGameId));
        RunGameFrame();
        EXPECT_EQ(game->Count(c.id), c.ran);
        EXPECT_EQ(GetScheduler().GetPendingCount(), c.queued - c.ran);
        EXPECT_EQ(game->Count(26), 1); // the loop tick ends every frame
        // Drops the two messages left over by the first case, which would otherwise run in the
        // next one's frame.
        GetScheduler().Reset();
    }
}

// If the inner call did run a frame, it would add a loop tick of its own, and 26 would appear
// twice in the list.
TEST_F(Frames, ANestedGameFrameReturnsAtOnce) {
    StartGame();
    QueueEvent(new CSimpleEvent(kIdNested, kGameId));
    QueueEvent(new CSimpleEvent(65, kGameId));
    RunGameFrame();
    // The inner frame ran nothing: one loop tick, and the second message ran
    // in the outer frame's budget.
    EXPECT_EQ(game->ids, (std::vector<int>{kIdNested, 65, 26}));
    // The early return of the inner call must not leave the flag up once the outer frame is done.
    EXPECT_FALSE(MainLoopState().inGameFrame);
}

// Both flags count: a started game draws once per frame, and noDrawing suppresses that even when
// the game has started.
TEST_F(Frames, TheDisplayListIsDrawnOnlyOnceTheGameHasStarted) {
    Drawn drawn;
    g_pLayerList->InsertSorted(&drawn, 100, 0);
    struct Case {
        bool started, noDrawing;
        int draws;
    } cases[] = {{false, false, 0}, {true, false, 1}, {true, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.started << c.noDrawing);
        StartGame();
        // The object stays in the list through all cases, so its count starts again for each one.
        drawn.draws = 0;
        game->gameStarted = c.started;
        game->noDrawing = c.noDrawing;
        RunGameFrame();
        EXPECT_EQ(drawn.draws, c.draws);
    }
    // The list lives until TearDown while the drawable ends with this function, so the pointer has
    // to come out here.
    g_pLayerList->RemoveAllFor(&drawn);
}

// Message 74 ends the game within the frame that handles it. A scenario shows the end screen once
// and leaves no front-end screen open; a tutorial skips the end screen, clears the overlay widgets
// and opens the chapter list.
TEST_F(Frames, GameEndReturnsToTheFrontEnd) {
    struct Case {
        bool tutorial;
        int endScreens, overlayClears, screen;
    } cases[] = {{false, 1, 0, CFrontEndBase::kNoScreen},
                 {true, 0, 1, CFrontEndBase::kTutorialChapters}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial ? "tutorial" : "scenario");
        int endScreens = 0, overlayClears = 0;
        // The seams are set anew in each round because they refer to that round's case and
        // counters.
        Seams().isTutorialScenario = [&] { return c.tutorial; };
        Seams().showGameEnd = [&] { ++endScreens; };
        Seams().clearOverlayWidgets = [&] { ++overlayClears; };
        CreateFrontEnd();
        StartGame();
        QueueEvent(new CSimpleEvent(74, kGameId));
        RunGameFrame();
        EXPECT_EQ(g_pGame, nullptr);
        EXPECT_EQ(endScreens, c.endScreens);
        EXPECT_EQ(overlayClears, c.overlayClears);
        EXPECT_EQ(g_pFrontEnd->currentScreen, c.screen);
        EXPECT_EQ(CGfxAccess::GetScreenWidth(), 1024);
    }
}

// The timer starts at 1, so 99 added ticks give 100, and 100 - 0 is not above the limit, while one
// tick more gives 101 and sends. In the last case the timer stands at 11, behind the stored 500:
// nothing is sent and the stored tick becomes 0, so pings can fall due again.
TEST_F(Frames, APingGoesOutAfterMoreThanAHundredTicks) {
    struct Case {
        int32_t lastPing;
        int ticks; // added to the timer's start count of 1
        bool sent;
        int32_t lastPingAfter;
    } cases[] = {
        {0, 99, false, 0},   // 100 ticks since the last ping: not yet
        {0, 100, true, 101}, // 101
        {50, 160, true, 161},
        {500, 10, false, 0}, // the tick count went back: start counting again
    };
    g_pNetAccess = new FakeNet;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastPing << " + " << c.ticks);
        // A fresh clock brings the count back to 1, which the sums of every case rely on.
        StopGameClock();
        ASSERT_TRUE(CGameClock::Start(15));
        platform::advanceVirtualTime(c.ticks);
        // Empties the outgoing list, so the count below is this case's ping alone.
        GetScheduler().Reset();
        MainLoopState().lastPingTick = c.lastPing;
        SendPingIfDue();
        ASSERT_EQ(GetScheduler().GetOutgoingCount(), c.sent ? 1 : 0);
        EXPECT_EQ(MainLoopState().lastPingTick, c.lastPingAfter);
    }
}

TEST_F(Frames, TheGameFramePingsTheOthersAndShowsTheLag) {
    auto* net = new FakeNet;
    g_pNetAccess = net;
    std::vector<std::vector<uint8_t>> sent;
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&](const CWireEvent& w) {
        // The bytes are copied out because the event is only lent to the hook for the call.
        sent.emplace_back(w.GetBuffer(), w.GetBuffer() + w.GetDatagramSize());
    };
    std::vector<bool> dialog;
    Seams().showPlayerDropDialog = [&](bool lagging) { dialog.push_back(lagging); };
    StartGame();
    // Takes the timer well past the hundred ticks, so the first frame has a ping due.
    platform::advanceVirtualTime(150);
    net->lagging = true;
    RunGameFrame();
    ASSERT_EQ(sent.size(), 1u);
    auto wire = CWireEvent::FromWire(sent[0].data(), sent[0].size());
    ASSERT_TRUE(wire);
    EXPECT_EQ(wire->GetId(), 270);
    EXPECT_EQ(wire->GetRecipient(), kSessionReceiverId);
    // The ping carries the sender's slot, here the 2 from FakeNet.
    EXPECT_EQ(wire->GetInt(20), 2);
    EXPECT_EQ(game->Count(270), 0); // sent, not executed here

    net->lagging = false;
    RunGameFrame();
    RunGameFrame();
    // Three frames ran but the dialog was told twice: once when the lag began and once when it
    // ended. The third frame, with no change, says nothing.
    EXPECT_EQ(dialog, (std::vector<bool>{true, false}));
}

TEST_F(Frames, TheFirstPassAfterTheHandOverCreatesTheGame) {
    CFrontEndBase* frontEnd = CreateFrontEnd();
    frontEnd->ShowScreen(CFrontEndBase::kMainMenu);
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_TRUE(created.empty());
    EXPECT_FALSE(MainLoopState().gameCreated);

    frontEnd->DestroyScreen();
    // The game is handed over by name without its ending; the loop adds ".zug" before it calls the
    // factory.
    frontEnd->HandOver("scenarios\\1836", 4242);
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_EQ(created, std::vector<std::string>{"scenarios\\1836.zug#4242"});
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->Count(26), 1); // the game frame ran in the same pass
    EXPECT_TRUE(MainLoopState().gameCreated);
    EXPECT_EQ(MainLoopState().loadImage, nullptr); // a single-player game needs no waiting list

    EXPECT_TRUE(RunMainLoopPass());
    // A later pass runs the existing game and does not ask the factory again.
    EXPECT_EQ(created.size(), 1u); // created once
}

// A game handed over while a screen of the front end is shown (as the
// scripted and headless runs do) runs with no screen open: its frames ping
// the others and count their lag.
TEST_F(Frames, AGameHandedOverFromAScreenPingsTheOthers) {
    auto* net = new FakeNet;
    g_pNetAccess = net;
    std::vector<int> sent;
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&](const CWireEvent& w) {
        sent.push_back(CWireEvent::FromWire(w.GetBuffer(), w.GetDatagramSize())->GetId());
    };
    std::vector<bool> dialog;
    Seams().showPlayerDropDialog = [&](bool lagging) { dialog.push_back(lagging); };
    for (int screen : {CFrontEndBase::kMainMenu, CFrontEndBase::kClientLobby}) {
        SCOPED_TRACE(screen);
        // The hooks above write into these same vectors, so they are emptied for each screen
        // rather than made anew.
        sent.clear();
        dialog.clear();
        CFrontEndBase* frontEnd = CreateFrontEnd();
        frontEnd->ShowScreen(screen);
        frontEnd->HandOver("mp", 1);
        // The hand-over itself closes the screen, before any pass of the loop has run.
        EXPECT_EQ(frontEnd->currentScreen, CFrontEndBase::kNoScreen);
        platform::advanceVirtualTime(150);
        net->lagging = true;
        EXPECT_TRUE(RunMainLoopPass());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(sent, std::vector<int>{270});
        EXPECT_EQ(dialog, std::vector<bool>{true});
        // Forgets that a game was created; otherwise the second screen's hand-over would not start
        // from the same state as the first.
        ResetMainLoopState();
    }
}

// A game whose file could not be loaded is not run: the front end comes back
// with the screen it handed over from, and a later hand-over starts anew.
TEST_F(Frames, AGameThatDidNotLoadReturnsToTheFrontEnd) {
    CFrontEndBase* frontEnd = CreateFrontEnd();
    frontEnd->ShowScreen(CFrontEndBase::kHostSetup);
    frontEnd->HandOver("broken", 3);
    // Still early enough after the hand-over, because the game is not made until the next pass.
    loads = false;
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_EQ(created, std::vector<std::string>{"broken.zug#3"});
    EXPECT_EQ(g_pGame, nullptr);
    EXPECT_TRUE(IsFrontEndActive());
    // The hand-over had closed this screen, so the loop must have remembered which one to reopen.
    EXPECT_EQ(frontEnd->currentScreen, CFrontEndBase::kHostSetup);
    EXPECT_FALSE(MainLoopState().gameCreated);
    EXPECT_EQ(MainLoopState().loadImage, nullptr);

    EXPECT_TRUE(RunMainLoopPass()); // a front-end pass
    // The failed load is not tried again by itself; it takes another hand-over.
    EXPECT_EQ(created.size(), 1u);
    loads = true;
    frontEnd->HandOver("good", 4);
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_EQ(created.back(), "good.zug#4");
    ASSERT_NE(g_pGame, nullptr);
    EXPECT_FALSE(IsFrontEndActive());
}

TEST_F(Frames, AMultiplayerGameKeepsTheLoadImageUntilItStarts) {
    auto* net = new FakeNet;
    g_pNetAccess = net;
    CFrontEndBase* frontEnd = CreateFrontEnd();
    frontEnd->HandOver("mp", 1);
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_NE(MainLoopState().loadImage, nullptr);
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_NE(MainLoopState().loadImage, nullptr);
    // Until this flag is set the image survives every pass; the first pass after it removes the
    // image.
    game->gameStarted = 1;
    EXPECT_TRUE(RunMainLoopPass());
    EXPECT_EQ(MainLoopState().loadImage, nullptr);
}

TEST_F(Frames, AScreenModeThatCannotBeSetEndsTheProgramThroughShutdown) {
    SetConfigFile(new CConfigFile);
    BeginApplication();
    StartupSettings().screenWidth = 0; // no such mode
    CreateFrontEnd()->HandOver("x", 1);
    // The error count is global and may already hold errors of earlier tests, so just the increase
    // is checked.
    const int errors = GetCriticalErrorCount();
    EXPECT_FALSE(RunMainLoopPass());
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
    EXPECT_EQ(GetLastCriticalError(), "Fatal error: Could not initialize Video!\n");
    // The options record was written on the way out and is gone.
    EXPECT_TRUE(platform::fileExists("config.zu"));
    EXPECT_EQ(GetConfigFile(), nullptr);
    // The mode is set before the game is made, so a failure there never reaches the factory.
    EXPECT_TRUE(created.empty());
    EXPECT_EQ(GetGameClock(), nullptr);
}

// There is no budget of three ticks here: all five messages run although each takes a tick. The
// loop tick also comes first, whereas a game frame ends with it.
TEST_F(Frames, TheFrontEndFrameRunsEveryDueMessageAndDraws) {
    CreateFrontEnd()->ShowScreen(CFrontEndBase::kMainMenu);
    std::vector<int> seen;
    MessageHooks().frontEnd = [&](CZUEvent* m) {
        seen.push_back(m->GetId());
        if (m->GetId() == kIdWork) platform::advanceVirtualTime(1);
        return 0;
    };
    for (int i = 0; i < 5; ++i) QueueEvent(new CSimpleEvent(kIdWork, kGameId));
    RunFrontEndFrame();
    EXPECT_EQ(seen, (std::vector<int>{26, kIdWork, kIdWork, kIdWork, kIdWork, kIdWork}));
    EXPECT_TRUE(GetScheduler().IsIdle());
}

// The input messages waiting in the input list: {id, code, value}.
std::vector<std::vector<int>> TakeInput() {
    // Each entry holds the id followed by the ints at offsets 20, 24, 28 and 32, so a left press
    // at the test position reads {17, 0, 1, 300, 200}. Running the input list also empties it, and
    // a second call returns just what was posted since.
    std::vector<std::vector<int>> seen;
    MessageHooks().frontEnd = [&](CZUEvent* m) {
        seen.push_back({m->GetId(), m->GetInt(20), m->GetInt(24), m->GetInt(28), m->GetInt(32)});
        return 0;
    };
    GetScheduler().RunInput();
    // The hook refers to the local vector and has to go before the function returns.
    MessageHooks().frontEnd = nullptr;
    return seen;
}

// Every event has the same position, 300 and 200, which come out as the last two numbers of the
// posted message.
platform::Event Mouse(platform::EventType type, platform::MouseButton button, int wheel = 0) {
    platform::Event e;
    e.type = type;
    e.button = button;
    e.wheel = wheel;
    e.buttons = 1;
    e.x = 300;
    e.y = 200;
    return e;
}

// The cases depend on their order, because the button flags carry over: each release clears what
// the press or double click before it set. Wheel movement is counted in whole steps of 120, so
// -240 gives -2, while 100 gives 0 and is still posted.
TEST_F(Frames, TheWindowProcedureTurnsMouseEventsIntoInputMessages) {
    using platform::EventType;
    using platform::MouseButton;
    CInputAccess::Reset();
    struct Case {
        platform::Event event;
        std::vector<std::vector<int>> posted;
        bool left, right; // the input access's button flags afterwards
    } cases[] = {
        {Mouse(EventType::MouseDown, MouseButton::Left), {{17, 0, 1, 300, 200}}, true, false},
        {Mouse(EventType::MouseUp, MouseButton::Left), {{14, 0, 1, 300, 200}}, false, false},
        {Mouse(EventType::DoubleClick, MouseButton::Left), {{20, 0, 1, 300, 200}}, true, false},
        {Mouse(EventType::MouseUp, MouseButton::Left), {{14, 0, 1, 300, 200}}, false, false},
        {Mouse(EventType::MouseDown, MouseButton::Right), {{18, 0, 1, 300, 200}}, false, true},
        {Mouse(EventType::MouseUp, MouseButton::Right), {{15, 0, 1, 300, 200}}, false, false},
        {Mouse(EventType::Wheel, MouseButton::None, -240), {{12, 0, -2, 300, 200}}, false, false},
        {Mouse(EventType::Wheel, MouseButton::None, 100), {{12, 0, 0, 300, 200}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.event.type) << " " << int(c.event.button));
        GetScheduler().Reset();
        MainWindowProc(c.event);
        EXPECT_EQ(TakeInput(), c.posted);
        EXPECT_EQ(LeftButtonDown, c.left);
        EXPECT_EQ(RightButtonDown, c.right);
    }

    // A press that stops a playing video still counts; the release that ends
    // it does not.
    bool playing = true;
    int stops = 0;
    Seams().videoPlaying = [&] { return playing; };
    Seams().stopVideo = [&] {
        ++stops;
        playing = false;
    };
    MainWindowProc(Mouse(EventType::MouseDown, MouseButton::Left));
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(TakeInput().size(), 1u);
    // Stopping the video cleared the flag, so it is raised again for the release.
    playing = true;
    MainWindowProc(Mouse(EventType::MouseUp, MouseButton::Left));
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(TakeInput().empty());

    // Without a clock nothing is posted.
    StopGameClock();
    MainWindowProc(Mouse(EventType::MouseDown, MouseButton::Left));
    MainWindowProc(Mouse(EventType::Wheel, MouseButton::None, 120));
    EXPECT_TRUE(TakeInput().empty());
    // The button flags are globals that the fixture does not reset, so a press left standing here
    // would reach the next test.
    CInputAccess::Reset();
}

TEST_F(Frames, TheWindowProcedurePassesKeysAndActivation) {
    CInputAccess::Reset();
    auto key = [](platform::EventType t, int k) {
        platform::Event e;
        e.type = t;
        e.key = k;
        e.ch = k;
        return e;
    };
    // Drains the waiting input, checks that each message is a key message (22) and returns the
    // codes alone.
    auto codes = [] {
        std::vector<int> out;
        for (const auto& m : TakeInput()) {
            EXPECT_EQ(m[0], 22);
            out.push_back(m[1]);
        }
        return out;
    };
    MainWindowProc(key(platform::EventType::Char, 'a'));
    EXPECT_EQ(codes(), std::vector<int>{'a'});
    // Ctrl held: the numeric pad's plus and minus also go as characters,
    // typed characters do not.
    MainWindowProc(key(platform::EventType::KeyDown, platform::key::Control));
    MainWindowProc(key(platform::EventType::KeyDown, platform::key::Add));
    std::vector<int> plus = codes();
    ASSERT_FALSE(plus.empty());
    // Only the last code is compared, since the list may also hold what the two key-down events
    // posted before the character.
    EXPECT_EQ(plus.back(), '+');
    MainWindowProc(key(platform::EventType::KeyDown, platform::key::Subtract));
    std::vector<int> minus = codes();
    ASSERT_FALSE(minus.empty());
    EXPECT_EQ(minus.back(), '-');
    // Character 1 is what Ctrl+A produces as typed text; with Ctrl held it must not be posted.
    MainWindowProc(key(platform::EventType::Char, 1));
    EXPECT_TRUE(codes().empty());
    MainWindowProc(key(platform::EventType::KeyUp, platform::key::Control));
    EXPECT_FALSE(CtrlDown);

    // Before the clock exists keys are dropped.
    StopGameClock();
    MainWindowProc(key(platform::EventType::Char, 'b'));
    EXPECT_TRUE(codes().empty());
    ASSERT_TRUE(CGameClock::Start(15));

    // Deactivation stops game time; activation resumes it in an active game.
    StartGame();
    // Time has to be running first, or the stop on deactivation would prove nothing.
    GetGameClock()->SetRunning(true);
    platform::Event act;
    act.type = platform::EventType::Activate;
    act.active = false;
    MainWindowProc(act);
    EXPECT_FALSE(GetGameClock()->IsRunning());
    EXPECT_EQ(g_AppActive, 0);
    act.active = true;
    MainWindowProc(act);
    EXPECT_TRUE(GetGameClock()->IsRunning());
    EXPECT_EQ(g_AppActive, 1);
    CInputAccess::Reset();
}

// Day and month count from 0 in CDate, so {0, 1, 1850} is the first of February. {29, 1, 1850}
// would be day 30 and is cut to 28, while {29, 11, 1936} fits December and stays 30. Only the
// capitals D, M and Y are replaced; the small d in "fields" is left as it is.
TEST(FormatGameDate, FollowsTheDatePattern) {
    ResetStartupSettings();
    // The folder must be set before the texts are loaded, as the month names come from there. This
    // test has no fixture and undoes its settings itself at the end.
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    CTextDb::Load(0);
    const std::string feb = "February", dec = "December";
    struct Case {
        const char* pattern;
        CDate date;
        std::string text;
    } cases[] = {
        {"M D, Y", {0, 1, 1850}, feb + " 1, 1850"},
        {"M D, Y", {29, 1, 1850}, feb + " 28, 1850"}, // day 29 of a 28-day month
        {"D.M.Y", {29, 11, 1936}, "30." + dec + ".1936"},
        {"Y-D", {14, 0, 1836}, "1836-15"},
        {"no fields here", {3, 3, 1840}, "no fields here"},
        {"", {3, 3, 1840}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        StartupSettings().datePattern = c.pattern;
        EXPECT_EQ(FormatGameDate(c.date), c.text);
    }
    CTextDb::Unload();
    platform::setGameFolder({});
    ResetStartupSettings();
}

} // namespace
