// The end of the game, the overview and the lag dialog: the end screen's
// texts, rows and buttons, the F1 overview and the map it moves and puts
// back, and the dialog that stops the game while a player lags.
#include "ScreenBench.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "core/SessionReceiver.h"
#include "core/ZUEvent.h"
#include "gfx/EditField.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/ScrollList.h"
#include "military/Relation.h"
#include "screen/GameEndScreen.h"
#include "screen/MapView.h"
#include "screen/PlayerDropDialog.h"
#include "screen/ResumeScreen.h"
#include "screen/ScenarioInfoBox.h"
#include "support/Goldens.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

using screentest::ScreenBench;

void SetText(const std::string& key, const std::string& text) {
    CTextDb::Instance().Insert(key.c_str(), new std::string(text));
}

// Counts windows by their type, so a test can tell that a window was opened once or that it is
// gone. The pointers stay the overlay's property and are valid only until it deletes the window.
// Without an interface root the list is empty.
template <class T> std::vector<T*> OverlayOf() {
    std::vector<T*> found;
    if (CInterfaceRoot* root = GetInterfaceRoot())
        for (CGfxObject* o : *root->Overlay())
            if (auto* t = dynamic_cast<T*>(o)) found.push_back(t);
    return found;
}

// An event offered to the overlay list, which deletes a member answering 1.
int ToOverlay(int id, int x = 0, int y = 0, int code = 0) {
    auto m = screentest::Input(id, x, y, code);
    return GetInterfaceRoot()->Overlay()->HandleEvent(m.get());
}

// A click on a button drawn into a window's image, offered to the window
// or, with no window, to the overlay list.
int Press(const CButton* b, CGfxObject* window = nullptr) {
    // A button's own position is relative to its window's image, so the parent's offset is added
    // to reach the screen. The point is worked out before the first event because the press may
    // delete the window together with the button.
    const int px = b->x + b->parentOffsetX + 3, py = b->y + b->parentOffsetY + 3;
    CInputAccess::SetMousePos(px, py);
    int answer = 0;
    for (int id : {kInputLeftDown, kInputLeftUp}) {
        // The global button state is kept in step with the event sent and is released after the
        // loop. The answer returned is the one to the release, which comes last.
        LeftButtonDown = id == kInputLeftDown;
        if (window) {
            auto m = screentest::Input(id, px, py);
            answer = window->HandleEvent(m.get());
        } else {
            answer = ToOverlay(id, px, py);
        }
    }
    LeftButtonDown = false;
    return answer;
}

// Walks the list in its own order and passes over items that are not country rows, so the result
// can be compared with the expected ranking directly.
std::vector<int> RowCountries(CScrollList* list) {
    std::vector<int> rows;
    for (CListItem* item : *list)
        if (auto* row = dynamic_cast<CResumeCountryRow*>(item)) rows.push_back(row->country);
    return rows;
}

// Collects the waiting events without taking them out, so a test can look at them or hand one to a
// country itself.
std::vector<CZUEvent*> Pending(int id) {
    std::vector<CZUEvent*> found;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == id) found.push_back(m);
    });
    return found;
}

// The bench with a world of countries ranked by total score: the player's
// country 5 and the countries 10 to 19.
struct RankedBench : ScreenBench {
    // The end date is a global, so it is saved after the base has set up its world and put back by
    // the destructor. The stub for dates always gives "D", which makes a formatted date easy to
    // find in a text.
    explicit RankedBench(int format = 0) : ScreenBench(1024, 768, format), savedEnd(GetEndDate()) {
        // The end date lies ahead: no event ends the game and ranks anew.
        GetEndDate().year = static_cast<int16_t>(GetCurrentDate().year + 50);
        ClearCountryRankings();
        for (int c = 10; c < 20; ++c) CCountry::Create(c);
        ScreenParts().formatDate = [](const CDate&) { return std::string("D"); };
    }
    // The windows go first, while the rankings and countries that their rows name still exist.
    ~RankedBench() {
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
        ClearCountryRankings();
        GetEndDate() = savedEnd;
    }
    CDate savedEnd;
    // The place in the list decides the score: the first gets 100, the second 99, the third 98.
    void Rank(const std::vector<int>& order) {
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
            SetRankingEntry(RANKING_TOTAL, i, order[static_cast<size_t>(i)], 100.0f - i);
        // The rest of the table names a country that does not exist.
        for (int i = static_cast<int>(order.size()); i < kCountryCount; ++i)
            SetRankingEntry(RANKING_TOTAL, i, 250, 0.0f);
    }
};

// ---- the end screen -------------------------------------------------------------------------------

TEST(GameEndScreen, TheTopEightAndThePlayerLastWhenNotAmongThem) {
    // In the first case the player is third and stands among the eight. In the second he is ninth
    // and is added as a ninth row. In the third, 250 names no country, so the country in ninth
    // place moves up into the eight, and the player, who is not ranked at all, still comes last.
    struct Case {
        std::vector<int> ranking;
        std::vector<int> rows;
    } cases[] = {
        {{10, 11, ScreenBench::kPlayer, 12, 13, 14, 15, 16, 17}, {10, 11, 5, 12, 13, 14, 15, 16}},
        {{10, 11, 12, 13, 14, 15, 16, 17, ScreenBench::kPlayer}, {10, 11, 12, 13, 14, 15, 16, 17, 5}},
        // A ranked country that is gone takes no row.
        {{10, 11, 250, 12, 13, 14, 15, 16, 17}, {10, 11, 12, 13, 14, 15, 16, 17, 5}},
    };
    for (const Case& c : cases) {
        RankedBench bench;
        bench.Rank(c.ranking);
        auto* screen = new CGameEndScreen(ScreenBench::kPlayer, 10);
        screen->SetTexts();
        screen->CreateButtons();
        EXPECT_EQ(RowCountries(screen->GetList()), c.rows);
        // The rows stand between the texts and the two buttons.
        const int n = static_cast<int>(c.rows.size());
        // The height follows the number of rows, so a screen with nine rows is one row taller than
        // one with eight; the remaining 86 pixels are the same for both.
        EXPECT_EQ(screen->listY + n * CResumeCountryRow::kHeight + 86, screen->height);
        EXPECT_EQ(OverlayOf<CGameEndScreen>().size(), 1u);
    }
}

TEST(GameEndScreen, TheWinnerOrAnAllyOfTheWinnerReadsTheGoodEnd) {
    // The flags describe the player's relation to country 11. Either of them alone is enough for
    // the good end, and a winner that does not exist counts as somebody else.
    struct Case {
        int winner;
        bool allied, sameWarSide;
        const char* key;
    } cases[] = {
        {ScreenBench::kPlayer, false, false, "END_GOOD"},
        {11, true, false, "END_GOOD"},
        {11, false, true, "END_GOOD"},
        {11, false, false, "END_BAD"},
        {250, false, false, "END_BAD"},
    };
    for (const Case& c : cases) {
        RankedBench bench;
        SetText("END_GOOD_HEADER", "Won");
        SetText("END_GOOD_1", "well done");
        SetText("END_GOOD_2", "all yours");
        SetText("END_BAD_HEADER", "Lost");
        SetText("END_BAD_1", "alas");
        SetText("END_BAD_2", "theirs");
        // The relation is set before SetTexts, which chooses between the two sets of texts.
        if (CRelation* r = bench.player->GetRelationTable()->Get(11)) {
            r->sameAlliance = c.allied;
            r->sameWarSide = c.sameWarSide;
        }
        CGameEndScreen screen(ScreenBench::kPlayer, c.winner);
        screen.SetTexts();
        EXPECT_EQ(screen.textKey, c.key) << c.winner;
        const bool good = std::string(c.key) == "END_GOOD";
        // Segment 0 is the headline as it was entered, while segment 2 comes out in capitals: "all
        // yours" is read as "ALL YOURS".
        EXPECT_EQ(screen.segments[0], good ? "Won" : "Lost");
        EXPECT_EQ(screen.segments[2], good ? "ALL YOURS" : "THEIRS");
    }
}

TEST(GameEndScreen, CancellingTheExportLeavesTheButtonUsableAndConfirmingExports) {
    RankedBench bench;
    bench.Rank({10, ScreenBench::kPlayer});
    std::vector<std::string> exported;
    // Records the name instead of writing a file and answers success.
    ScreenParts().exportGame = [&](const std::string& name) {
        exported.push_back(name);
        return true;
    };
    auto* screen = new CGameEndScreen(ScreenBench::kPlayer, 10);
    screen->SetTexts();
    screen->CreateButtons();
    EXPECT_EQ(screen->ExportButton()->GetFrameWidth(), screen->EndButton()->GetFrameWidth());
    Press(screen->ExportButton(), screen);
    ASSERT_TRUE(screen->ExportOpen());
    EXPECT_EQ(screen->ExportDialog()->folder, "scenarios\\exported games");
    // The proposed name begins with the country's name.
    const std::string proposed = screen->ExportDialog()->GetSelectedPath();
    EXPECT_NE(proposed.find(std::string("\\") + bench.player->GetName() + "_"), std::string::npos) << proposed;
    // The press goes to the screen and not to the dialog, so this also tests that the screen
    // passes events on to its open dialog.
    Press(screen->ExportDialog()->GetCancelButton(), screen);
    EXPECT_FALSE(screen->ExportOpen());
    EXPECT_TRUE(exported.empty());
    // Usable again: a second press opens the dialog, and the name field's
    // Enter confirms it without reaching the end button behind it.
    Press(screen->ExportButton(), screen);
    ASSERT_TRUE(screen->ExportOpen());
    // The field still holds the proposed name; without clearing it, the typed letters would be
    // added to that.
    screen->ExportDialog()->GetNameField()->SetText("");
    for (int key : std::vector<int>{'t', 'h', 'e', ' ', 'e', 'n', 'd', 13}) {
        auto m = screentest::Input(kInputKey, 0, 0, key);
        screen->HandleEvent(m.get());
    }
    EXPECT_FALSE(screen->ExportOpen());
    // The name arrives as typed, without the folder and without an extension.
    EXPECT_EQ(exported, std::vector<std::string>{"the end"});
    // Event 75 is what the end button queues, as the next test shows. None may be waiting, or the
    // Enter meant for the name field would have ended the game.
    EXPECT_TRUE(Pending(75).empty());
    EXPECT_EQ(OverlayOf<CGameEndScreen>().size(), 1u);
}

TEST(GameEndScreen, TheSessionReceiverOpensItAndTheEndButtonEndsTheGame) {
    // Country index 0 wins: the end is not mistaken for "no winner".
    RankedBench bench;
    // Index 0 is made here because the bench creates only countries 10 to 19 beside the player's.
    CCountry::Create(0);
    bench.Rank({0, 10, ScreenBench::kPlayer});
    CreateSessionReceiver();
    // The value is the winner's index. The receiver is handed the event directly, so no frame or
    // scheduler run is needed to open the screen.
    CValueEvent over(264, kSessionReceiverId, 0);
    GetSessionReceiver()->OnMessage(&over);
    DeleteSessionReceiver();
    auto screens = OverlayOf<CGameEndScreen>();
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0]->winner, 0);
    EXPECT_EQ(screens[0]->player, ScreenBench::kPlayer);
    // Opening the screen does not yet end the game. The end button queues event 75, and the game
    // is over once the player's country has handled it.
    EXPECT_EQ(g_pGame->gameOver, 0);
    Press(screens[0]->EndButton());
    EXPECT_TRUE(OverlayOf<CGameEndScreen>().empty());
    auto winners = Pending(75);
    ASSERT_EQ(winners.size(), 1u);
    // The event stays on this machine; saving and quitting from the lag dialog sends the same
    // event to the others.
    EXPECT_FALSE(winners[0]->GetSendFlag());
    EXPECT_EQ(winners[0]->GetInt(CValueEvent::kValueOffset), 0);
    EXPECT_EQ(bench.player->HandleEvent(winners[0]), 3);
    EXPECT_EQ(bench.player->winner, 0);
    EXPECT_NE(g_pGame->gameOver, 0);
}

// ---- the overview -----------------------------------------------------------------------------------

constexpr int kF1 = 255;

TEST(ResumeScreen, F1OpensOneOverviewAndItsButtonClosesIt) {
    RankedBench bench;
    bench.Rank({10, 11});
    bench.Send(kInputKey, 0, 0, kF1);
    ASSERT_EQ(OverlayOf<CResumeScreen>().size(), 1u);
    CResumeScreen* screen = GetResumeScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(RowCountries(screen->GetList()), (std::vector<int>{10, 11, ScreenBench::kPlayer}));
    // A second press of the key must neither close the overview nor put another on top of it.
    bench.Send(kInputKey, 0, 0, kF1);
    EXPECT_EQ(OverlayOf<CResumeScreen>().size(), 1u);
    EXPECT_EQ(GetResumeScreen(), screen);
    // Enter presses the button.
    ToOverlay(kInputKey, 0, 0, 13);
    EXPECT_TRUE(OverlayOf<CResumeScreen>().empty());
    EXPECT_EQ(GetResumeScreen(), nullptr);
    // Opening it once more shows that closing left no stale pointer that would count as an open
    // overview.
    bench.Send(kInputKey, 0, 0, kF1);
    EXPECT_EQ(OverlayOf<CResumeScreen>().size(), 1u);
}

TEST(ResumeScreen, AShieldCentresOnTheCapitalAndClosingPutsTheMapBack) {
    RankedBench bench;
    bench.Rank({10, 11});
    constexpr int kCapital = 12;
    // The capital is set to a chosen province so that the expected map centre can be looked up.
    GetCountryByIndex(11)->capital = kCapital;
    ScrollMapTo(3000, 3000);
    // Read back after the scroll and not assumed to be 3000, in case the map limits the position.
    const SPoint before{MapView().centreX, MapView().centreY};
    bench.Send(kInputKey, 0, 0, kF1);
    CResumeScreen* screen = GetResumeScreen();
    ASSERT_NE(screen, nullptr);
    screen->Draw(0);
    CResumeCountryRow* row = nullptr;
    for (CListItem* item : *screen->GetList())
        if (auto* r = dynamic_cast<CResumeCountryRow*>(item); r && r->country == 11) row = r;
    ASSERT_NE(row, nullptr);
    screen->PlaceList();
    // The rows take their places as the list hands them an event.
    ToOverlay(kInputMouseMove, 0, 0);
    // Taken, but not closed: the overview stays open above the moved map, and only closing it
    // brings the old centre back.
    EXPECT_EQ(Press(row->Shield()), kEventTaken);
    const SPoint capital = GetProvinceCentre(kCapital);
    EXPECT_EQ(MapView().centreX, capital.x);
    EXPECT_EQ(MapView().centreY, capital.y);
    EXPECT_EQ(GetResumeScreen(), screen);
    ToOverlay(kInputKey, 0, 0, 13);
    EXPECT_EQ(GetResumeScreen(), nullptr);
    EXPECT_EQ(MapView().centreX, before.x);
    EXPECT_EQ(MapView().centreY, before.y);
}

TEST(ResumeScreen, TheLastDayGoesInOnlyWithTheFifthText) {
    struct Case {
        const char* third;
        const char* fifth;
        std::vector<std::string> segments;
    } cases[] = {
        // Without the fifth text nothing is formatted: the codes stay.
        {"Three", "", {"Head", "One %s", "Two", "THREE", "Four", ""}},
        // A missing text stops the join: the fifth is not reached.
        {"", "Ends %s", {"Head", "One %s", "Two", "", "", ""}},
        // With it the whole is a format given the last day; "%s" in an
        // earlier line takes the date first.
        {"Three", "Ends %s", {"Head", "One D", "Two", "THREE", "Four", "ENDS %S"}},
    };
    for (const Case& c : cases) {
        RankedBench bench;
        SetText("STANDARDGAME_INFO_HEADER", "Head");
        SetText("STANDARDGAME_INFO_1", "One %s");
        SetText("STANDARDGAME_INFO_2", "Two");
        SetText("STANDARDGAME_INFO_3", c.third);
        SetText("STANDARDGAME_INFO_4", "Four");
        SetText("STANDARDGAME_INFO_5", c.fifth);
        CResumeScreen screen(ScreenBench::kPlayer);
        screen.SetTexts("STANDARDGAME_INFO");
        for (size_t i = 0; i < c.segments.size(); ++i)
            EXPECT_EQ(screen.segments[i], c.segments[i]) << c.third << "/" << c.fifth << " " << i;
    }
}

// ---- the lag dialog ---------------------------------------------------------------------------------

// Stand-in: the session of the network layer replaces this in-process
// access once two game processes run these cases.
class CLaggingSession : public CNetAccessBase {
public:
    // What a test changes here is what the dialog reads next, since the access functions below
    // answer straight from this list.
    struct Player {
        uint32_t id;
        std::string name;
        bool ready;
        int32_t lag;
    };
    CLaggingSession(std::vector<Player> players, int local, bool host)
        : players(std::move(players)), local(local), host(host) {
        g_pNetAccess = this;
    }
    ~CLaggingSession() override { g_pNetAccess = nullptr; }
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return host; }
    int PlayerCount() const override { return static_cast<int>(players.size()); }
    int LocalSlot() const override { return local; }
    std::string PlayerName(int s) const override { return Valid(s) ? players[size_t(s)].name : ""; }
    bool PlayerReady(int s) const override { return Valid(s) && players[size_t(s)].ready; }
    uint32_t PlayerId(int s) const override { return Valid(s) ? players[size_t(s)].id : 0; }
    int32_t PlayerLag(int s) const override { return Valid(s) ? players[size_t(s)].lag : 0; }
    // Writes into the same list, so a test sees in a player's lag field that the dialog has
    // cleared it.
    void SetPlayerLag(int s, int32_t ticks) override {
        if (Valid(s)) players[size_t(s)].lag = ticks;
    }
    // Only records the id. The player stays in the list, so tests can check whom the dialog asked
    // to drop, in which order, and what became of the lag.
    bool DropPlayer(uint32_t id) override {
        dropped.push_back(id);
        return true;
    }
    // A slot out of range answers with an empty name, not ready, id 0 and no lag, so a dialog may
    // still ask for a player whom a test has removed.
    bool Valid(int s) const { return s >= 0 && s < PlayerCount(); }

    std::vector<Player> players;
    int local;
    bool host;
    std::vector<uint32_t> dropped;
};

// Slot 0 is the local player. Of the others only Bert, with 1500, is past the limit; Cleo's 20 is
// a lag too small to be listed.
std::vector<CLaggingSession::Player> ThreePlayers() {
    return {{101, "Anna", true, 0}, {102, "Bert", true, 1500}, {103, "Cleo", true, 20}};
}

struct LagBench : ScreenBench {
    LagBench(bool host = true, std::vector<CLaggingSession::Player> players = ThreePlayers(), int format = 0)
        : ScreenBench(1024, 768, format), session(std::move(players), 0, host) {
        // Ten days after the start, because on the first day a closing dialog leaves the clock
        // stopped. The hook returns the address of this member, so a test can change the date
        // later on.
        today = GetStartDate();
        today.AddDays(10);
        MessageHooks().currentDate = [this] { return &today; };
        MessageHooks().isGameActive = [] { return true; };
        // The clock must run beforehand, or the tests could not tell that opening the dialog stops
        // it.
        GetGameClock()->SetRunning(true);
    }
    // The windows are cleared while the session they read still stands; the call after that makes
    // sure that no dialog counts as open for the next test.
    ~LagBench() {
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
        ShowPlayerDropDialog(false);
    }
    CPlayerDropDialog* Open() {
        ShowPlayerDropDialog(true);
        return GetPlayerDropDialog();
    }
    // Hands the overlay one event for n ticks, so time passes for the dialog without a real clock
    // or a frame.
    void Ticks(int n) {
        CAnimationTickEvent tick(n);
        GetInterfaceRoot()->Overlay()->HandleEvent(&tick);
    }
    CLaggingSession session;
    CDate today;
};

TEST(PlayerDropDialog, OnlyReadyOtherPlayersPastTheLimitAreListed) {
    // Each player tests one rule: Anna is the local player, Bert has exactly the limit of 1000 and
    // is listed, Cleo is one tick below it, and Dora lags but is not ready.
    LagBench bench(true, {{101, "Anna", true, 5000}, {102, "Bert", true, 1000}, {103, "Cleo", true, 999},
                          {104, "Dora", false, 4000}});
    CPlayerDropDialog* dialog = bench.Open();
    ASSERT_NE(dialog, nullptr);
    std::vector<std::string> names;
    for (const auto& p : dialog->listed) names.push_back(p.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Bert"}));
    EXPECT_EQ(dialog->GetList()->GetCount(), 1);
    EXPECT_EQ(dialog->height, 82 * 4 + 40);
    EXPECT_FALSE(GetGameClock()->IsRunning());
    EXPECT_EQ(OverlayOf<CPlayerDropDialog>().size(), 1u);
    // Reported again, the same dialog stays.
    EXPECT_EQ(bench.Open(), dialog);
    EXPECT_EQ(OverlayOf<CPlayerDropDialog>().size(), 1u);
}

TEST(PlayerDropDialog, DropAndContinueOnlyOnTheHostAfterTheDelay) {
    // The delay is 990 ticks, and the cases stand on both sides of it. On a client the button
    // stays disabled however long the dialog is open.
    struct Case {
        bool host;
        int ticks;
        bool enabled;
    } cases[] = {{true, 989, false}, {true, 990, true}, {false, 990, false}, {false, 5000, false}};
    for (const Case& c : cases) {
        LagBench bench(c.host);
        CPlayerDropDialog* dialog = bench.Open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->DropButton()->disabled);
        // Sends the time in pieces of at most 100: 989 becomes nine times 100 and once 89. The sum
        // has to come out exactly, because one tick decides between the first two cases.
        for (int left = c.ticks; left > 0; left -= 100) bench.Ticks(std::min(left, 100));
        EXPECT_EQ(dialog->openTicks, c.ticks);
        EXPECT_EQ(!dialog->DropButton()->disabled, c.enabled) << c.host << " " << c.ticks;
        // A press of a disabled button drops nobody.
        if (!c.enabled) {
            Press(dialog->DropButton());
            EXPECT_TRUE(bench.session.dropped.empty());
            EXPECT_EQ(GetPlayerDropDialog(), dialog);
        }
    }
}

TEST(PlayerDropDialog, DropAndContinueDropsTheLaggingPlayersAndClearsTheirLag) {
    LagBench bench(true, {{101, "Anna", true, 0}, {102, "Bert", true, 1500}, {103, "Cleo", true, 3000},
                          {104, "Dora", true, 10}});
    CPlayerDropDialog* dialog = bench.Open();
    // More than the 990 ticks after which the host's button works.
    bench.Ticks(1000);
    ASSERT_FALSE(dialog->DropButton()->disabled);
    Press(dialog->DropButton());
    // The ids are passed on and not the slots: Bert and Cleo stand in slots 1 and 2 but are
    // dropped as 102 and 103.
    EXPECT_EQ(bench.session.dropped, (std::vector<uint32_t>{102, 103}));
    EXPECT_EQ(bench.session.players[1].lag, 0);
    EXPECT_EQ(bench.session.players[2].lag, 0);
    // Dora was not listed, so her small lag is left as it is.
    EXPECT_EQ(bench.session.players[3].lag, 10);
    EXPECT_TRUE(OverlayOf<CPlayerDropDialog>().empty());
    EXPECT_EQ(GetPlayerDropDialog(), nullptr);
    EXPECT_TRUE(GetGameClock()->IsRunning());
}

TEST(PlayerDropDialog, APlayerCatchingUpOrLeavingClosesItAndTheClockRuns) {
    for (bool leaves : {false, true}) {
        LagBench bench;
        CPlayerDropDialog* dialog = bench.Open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_FALSE(GetGameClock()->IsRunning());
        if (leaves) {
            // Removes Cleo and not the lagging Bert. The change in the number of players alone
            // closes the dialog, and Bert's 1500 is cleared along with it.
            bench.session.players.pop_back();
        } else {
            bench.session.players[1].lag = 50;
            // The dialog no longer counts as open from here on, but its window stays in the
            // overlay until the next event reaches it and it asks to be deleted.
            ShowPlayerDropDialog(false);
            EXPECT_EQ(GetPlayerDropDialog(), nullptr);
            EXPECT_EQ(OverlayOf<CPlayerDropDialog>().size(), 1u);
        }
        ToOverlay(kInputMouseMove, 0, 0);
        EXPECT_TRUE(OverlayOf<CPlayerDropDialog>().empty());
        EXPECT_TRUE(GetGameClock()->IsRunning());
        EXPECT_EQ(bench.session.players[1].lag, 0);
        EXPECT_TRUE(bench.session.dropped.empty());
    }
}

TEST(PlayerDropDialog, WaitClearsTheLagAndTheGameGoesOn) {
    // A client may wait as well as the host, and the button needs no delay.
    LagBench bench(false);
    CPlayerDropDialog* dialog = bench.Open();
    dialog->Draw(0); // places the buttons
    // The press goes to the dialog itself and not through the overlay list. No list acts on the
    // answer, so the test has to delete the dialog.
    EXPECT_EQ(Press(dialog->WaitButton(), dialog), kEventDeleteMe);
    delete dialog;
    EXPECT_EQ(bench.session.players[1].lag, 0);
    EXPECT_TRUE(bench.session.dropped.empty());
    EXPECT_TRUE(GetGameClock()->IsRunning());
}

TEST(PlayerDropDialog, AGameAtItsFirstDayKeepsWaitingForItsStart) {
    LagBench bench;
    // Takes back the ten days that the bench added, so the dialog closes on the first day of the
    // game.
    bench.today = GetStartDate();
    bench.Open();
    ToOverlay(kInputKey, 0, 0, 'x'); // still lagging: stays
    bench.session.players[1].lag = 0;
    ShowPlayerDropDialog(false);
    ToOverlay(kInputMouseMove, 0, 0);
    EXPECT_TRUE(OverlayOf<CPlayerDropDialog>().empty());
    // The bench had set the clock running, so it is stopped here by the dialog's opening and is
    // not started again when it closes.
    EXPECT_FALSE(GetGameClock()->IsRunning());
}

TEST(PlayerDropDialog, SaveAndQuitEndsTheGameEverywhereAtTheNextEventAfterTheSave) {
    // A running game that takes save requests (its file is missing: it is
    // made, not loaded), made in a folder of its own before the bench.
    session_test::LinkedGameFolder world;
    gfxtest::GameFolderScope folder(world.dir.path());
    // Made before the bench and therefore destroyed after it.
    CGame game("no such file.zug", 1);
    LagBench bench(false);
    CRunningGame* previous = g_pGame;
    // The save request must land in this game, so it stands in for the bench's own game until the
    // save counts as written.
    g_pGame = &game;
    CPlayerDropDialog* dialog = bench.Open();
    dialog->Draw(0); // places the buttons
    EXPECT_EQ(Press(dialog->SaveButton(), dialog), kEventTaken);
    EXPECT_TRUE(dialog->saveRequested);
    EXPECT_TRUE(game.saveRequested);
    EXPECT_EQ(game.GetPath(), "scenarios\\save games\\playerdrop" + std::to_string(GetCurrentDate().year) + ".zug");
    // Events of the same frame, before the save is written, end nothing.
    ToOverlay(kInputMouseMove, 0, 0);
    EXPECT_TRUE(Pending(75).empty());
    EXPECT_EQ(OverlayOf<CPlayerDropDialog>().size(), 1u);
    // Does the work of the frame's end by hand: the cleared request is the sign the dialog waits
    // for before it ends the game.
    game.saveRequested = false; // the end of the frame wrote it
    // The bench's game is put back before the winner event is handled, so that the last check
    // finds the end of the game there.
    g_pGame = previous;
    ToOverlay(kInputMouseMove, 0, 0);
    EXPECT_TRUE(OverlayOf<CPlayerDropDialog>().empty());
    auto winners = Pending(75);
    ASSERT_EQ(winners.size(), 1u);
    // Marked for sending, so the other machines end their game too. The value is -1 where the end
    // screen's button puts the winner's index.
    EXPECT_TRUE(winners[0]->GetSendFlag());
    EXPECT_EQ(winners[0]->GetInt(CValueEvent::kValueOffset), -1);
    EXPECT_EQ(bench.player->HandleEvent(winners[0]), 3);
    EXPECT_NE(g_pGame->gameOver, 0);
}

} // namespace

namespace {

// ---- the generated world's texts ----------------------------------------------------------------------

TEST(EndScreenTexts, TheGeneratedWorldHasEveryTextOfTheThreeScreens) {
    ScreenBench bench;
    for (const char* key :
         {"END_GOOD_HEADER", "END_GOOD_1", "END_GOOD_2", "END_BAD_HEADER", "END_BAD_1", "END_BAD_2", "END_BUTTON",
          "OPTBTN_EXPORT", "EXPORT", "GAME_END_QUIT", "GAME_END_ELIMINATED", "STANDARDGAME_INFO_HEADER",
          "STANDARDGAME_INFO_1", "STANDARDGAME_INFO_2", "STANDARDGAME_INFO_3", "STANDARDGAME_INFO_4",
          "STANDARDGAME_INFO_5", "RESUME_BUTTON", "PLAYERLAG_HEADER", "HOST_DROP_MSG_CLIENT_BTN2", "BTN_DROPCONT",
          "BTN_SAVEQUIT"}) {
        const std::string text = CTextDb::GetText(key);
        EXPECT_FALSE(text.empty()) << key;
        // An answer that is not empty does not suffice, since the database's notice about an
        // unknown key would pass that check.
        EXPECT_EQ(text.find("UNKNOWN STRING WANTED"), std::string::npos) << key;
    }
    // The generated overview carries the last day of the game.
    ScreenParts().formatDate = [](const CDate&) { return std::string("the last day"); };
    CResumeScreen screen(ScreenBench::kPlayer);
    screen.SetTexts("STANDARDGAME_INFO");
    // Segment 5 is the fifth text, the one that carries the date. It is put in capitals after the
    // formatting, hence the capitals in the expected words.
    EXPECT_NE(screen.segments[5].find("THE LAST DAY"), std::string::npos) << screen.segments[5];
}

} // namespace

namespace {

// ---- pictures -----------------------------------------------------------------------------------------

using screentest::WindowCrop;

void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS, name, rows);
}

// The shield in the top left corner, the start of the headline, and for
// the two screens with a list, the first country row: its shield and score.
TEST(EndScreenGoldens, TheEndScreenTheOverviewTheStartBoxAndTheLagDialogInBothFormats) {
    // Every screen gets a bench and a block of its own, so the one before is cleared away and its
    // global state restored before the next is drawn. The format is passed to the bench because
    // the pixels of the two differ, and each has its own set of golden files.
    for (int format : {0, 1}) {
        const std::string suffix = format == 0 ? "_565" : "_555";
        {
            RankedBench bench(format);
            bench.Rank({10, 11, 12});
            auto* screen = new CGameEndScreen(ScreenBench::kPlayer, ScreenBench::kPlayer);
            screen->SetTexts();
            screen->CreateButtons();
            screen->Draw(0);
            ExpectGolden("end_screen_top" + suffix, WindowCrop(screen, 8, 12, 168, 56));
            // One row's height from the top of the list, so the crop holds the first ranked
            // country and follows the list if the texts above it move it.
            ExpectGolden("end_screen_row" + suffix,
                         WindowCrop(screen, 20, screen->listY, 180, screen->listY + CResumeCountryRow::kHeight));
        }
        {
            RankedBench bench(format);
            bench.Rank({10, 11, 12});
            bench.Send(kInputKey, 0, 0, kF1);
            CResumeScreen* screen = GetResumeScreen();
            ASSERT_NE(screen, nullptr);
            screen->Draw(0);
            ExpectGolden("overview_top" + suffix, WindowCrop(screen, 8, 12, 168, 56));
            ExpectGolden("overview_row" + suffix,
                         WindowCrop(screen, 20, screen->listY, 180, screen->listY + CResumeCountryRow::kHeight));
        }
        {
            RankedBench bench(format);
            auto* box = new CScenarioInfoBox(ScreenBench::kPlayer);
            box->SetTexts("STANDARDGAME");
            box->CreateButton();
            box->Draw(0);
            ExpectGolden("start_box_top" + suffix, WindowCrop(box, 8, 12, 168, 56));
        }
        {
            LagBench bench(true, ThreePlayers(), format);
            CPlayerDropDialog* dialog = bench.Open();
            ASSERT_NE(dialog, nullptr);
            dialog->Draw(0);
            ExpectGolden("lag_dialog_top" + suffix, WindowCrop(dialog, 20, 4, 180, 70));
        }
    }
}

} // namespace
