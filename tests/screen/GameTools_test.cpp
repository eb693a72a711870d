// The game screen's tools: the options menu and its dialog, the hint window,
// the pause control, the go-to box, the autosave and the end of the game, on
// a headless screen over the small generated world.
#include "support/Goldens.h"
#include "ScreenBench.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include "core/EventClasses.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "gfx/ButtonGroup.h"
#include "gfx/EditField.h"
#include "gfx/HintWidget.h"
#include "gfx/SaveLoadDialog.h"
#include "gfx/MusicPlayer.h"
#include "platform/Files.h"
#include "platform/Timer.h"
#include "screen/ChatLines.h"
#include "screen/Console.h"
#include "screen/GotoBox.h"
#include "screen/HintWindow.h"
#include "screen/MessageBoxes.h"
#include "screen/OptionsMenu.h"
#include "screen/PauseControl.h"
#include "session/Game.h"
#include "session/ScenarioInfo.h"
#include "session/WorldState.h"
#include "world/Province.h"

namespace {

using screentest::CUnjoinedAccess;
using screentest::ScreenBench;

// Stand-in: the session of the network layer replaces this in-process
// access holding two players once two game processes run these cases.
class CTwoPlayerAccess : public CNetAccessBase {
public:
    // Registers itself as the global session, which the code under test looks up, so the session
    // begins where this object is declared. The destructor sets the global to null instead of
    // restoring an earlier one, so two such objects must not overlap.
    CTwoPlayerAccess(int slot, bool host) : m_Slot(slot), m_Host(host) { g_pNetAccess = this; }
    ~CTwoPlayerAccess() override { g_pNetAccess = nullptr; }
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return m_Host; }
    int PlayerCount() const override { return 2; }
    int LocalSlot() const override { return m_Slot; }
    std::string PlayerCountryName(int slot) const override { return slot == 0 ? "First" : "Second"; }
    // A slot other than 0 and 1 has an empty name, while PlayerCountryName answers "Second" for
    // it.
    std::string PlayerName(int slot) const override { return slot == 0 ? "Anna" : slot == 1 ? "Bert" : ""; }

private:
    int m_Slot;
    bool m_Host;
};

// Clicks 3 pixels inside the top left corner, clear of the button's edge. The position is read at
// the moment of the call, so the button must already have been placed.
void ClickOn(ScreenBench& bench, const CButton* b) { bench.Click(b->x + 3, b->y + 3); }

// Looks at the events still waiting in the scheduler without delivering them. Tests use it to
// prove that a message was posted, and how often, before it takes effect.
int PendingCount(int id) {
    int n = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) { n += m->GetId() == id; });
    return n;
}

// ---- the options menu ---------------------------------------------------------------------------

struct MenuBench : ScreenBench {
    // The hooks are installed before the menu opens, and the raw pointer is fetched after that. It
    // dangles as soon as the menu is closed, so a test that lets the menu close must not use it
    // afterwards.
    explicit MenuBench(int format = 0) : ScreenBench(1024, 768, format) {
        InstallOptionsMenu();
        OpenOptionsMenu();
        menu = GetOptionsMenu();
    }
    // Runs before the base destructor, so the menu is gone while the screen it was opened on still
    // exists.
    ~MenuBench() { CloseOptionsMenu(); }
    COptionsMenu* menu = nullptr;
};

TEST(OptionsMenu, GameTimeStandsInSinglePlayerAndRunsAfterBack) {
    ScreenBench bench;
    InstallOptionsMenu();
    MessageHooks().isGameActive = [] { return true; };
    CGameClock* clock = GetGameClock();
    clock->SetRunning(true);
    // Opens the clock's gate, so that the menu is what holds time in the first half of the test.
    ClockGates().localPlayerExists = true;
    OpenOptionsMenu();
    ASSERT_NE(GetOptionsMenu(), nullptr);
    const int32_t before = clock->GetGameTicks();
    platform::advanceVirtualTime(20);
    EXPECT_EQ(clock->GetGameTicks(), before);
    ClickOn(bench, GetOptionsMenu()->Button(COptionsMenu::kBack));
    // The close is carried out on the next event.
    bench.Send(kInputMouseMove, 1, 1);
    EXPECT_EQ(GetOptionsMenu(), nullptr);
    EXPECT_TRUE(clock->IsRunning());
    // The same 20 units that moved nothing under the menu must now add ticks. This shows that the
    // standstill came from the menu and not from a step too short to count.
    platform::advanceVirtualTime(20);
    EXPECT_GT(clock->GetGameTicks(), before);
}

TEST(OptionsMenu, WithOtherPlayersTheClockRuns) {
    ScreenBench bench;
    // Registered before the menu opens, because opening is the step that holds the time in single
    // player.
    CTwoPlayerAccess net(0, true);
    InstallOptionsMenu();
    GetGameClock()->SetRunning(true);
    OpenOptionsMenu();
    EXPECT_TRUE(GetGameClock()->IsRunning());
    CloseOptionsMenu();
}

TEST(OptionsMenu, TheSaveButtonStaysDisabledInATutorial) {
    MenuBench bench;
    // The flag is set after the menu was opened, so the button has to be disabled by the events
    // that follow and not when the menu is built.
    ScenarioHeader().tutorial = true;
    // Several moves in a row show that a later event does not enable the button again.
    for (int i = 0; i < 3; ++i) {
        bench.Send(kInputMouseMove, 5, 5);
        EXPECT_TRUE(bench.menu->Button(COptionsMenu::kSave)->disabled);
    }
    ClickOn(bench, bench.menu->Button(COptionsMenu::kSave));
    EXPECT_EQ(bench.menu->FileDialog(), nullptr);
    // The scenario header is shared state, so the flag is put back by hand for the tests that
    // follow.
    ScenarioHeader().tutorial = false;
}

TEST(OptionsMenu, TheDefaultNameIsTagYearMonthAndDay) {
    ScreenBench bench;
    // CDate counts day and month from zero: (4, 2, 1850) is 5 March 1850, so the name ends in
    // "_5". Likewise (29, 11, 1836) gives December and "_30".
    GetGameClock()->SetDate(CDate(4, 2, 1850));
    EXPECT_EQ(DefaultSaveName(), std::string(bench.player->GetTag()) + "_1850_" + CTextDb::GetText("MARCH") + "_5");
    GetGameClock()->SetDate(CDate(29, 11, 1836));
    EXPECT_EQ(DefaultSaveName(), std::string(bench.player->GetTag()) + "_1836_" + CTextDb::GetText("DECEMBER") + "_30");
}

TEST(OptionsMenu, SaveAndExportOpenTheirDialogsInTheirFolders) {
    struct Case {
        int button;
        const char* folder;
        bool exporting;
    } cases[] = {{COptionsMenu::kSave, "scenarios\\save games", false},
                 {COptionsMenu::kExport, "scenarios\\exported games", true}};
    for (const Case& c : cases) {
        // A new menu for each case, so that the exporting flag of one case cannot carry over to
        // the next.
        MenuBench bench;
        ClickOn(bench, bench.menu->Button(c.button));
        ASSERT_NE(bench.menu->FileDialog(), nullptr);
        EXPECT_EQ(bench.menu->FileDialog()->folder, c.folder);
        // Saving and exporting share the one FileDialog() of the menu, and this flag tells the two
        // apart.
        EXPECT_EQ(bench.menu->exporting, c.exporting);
        // Cancel keeps the menu.
        ClickOn(bench, bench.menu->FileDialog()->GetCancelButton());
        EXPECT_EQ(bench.menu->FileDialog(), nullptr);
        EXPECT_FALSE(bench.menu->closeRequested);
    }
}

TEST(OptionsMenu, AConfirmedExportGoesToTheExporterUnderThePlainName) {
    MenuBench bench;
    std::vector<std::string> names;
    // Replaces the exporter with a recorder that reports success, so no file is written and the
    // name handed over can be compared.
    ScreenParts().exportGame = [&](const std::string& name) {
        names.push_back(name);
        return true;
    };
    ClickOn(bench, bench.menu->Button(COptionsMenu::kExport));
    ASSERT_NE(bench.menu->FileDialog(), nullptr);
    bench.menu->FileDialog()->GetNameField()->SetText("my export");
    ClickOn(bench, bench.menu->FileDialog()->GetOkButton());
    // Just one call, with the text as typed: neither a folder nor an extension has been added.
    EXPECT_EQ(names, std::vector<std::string>{"my export"});
    EXPECT_TRUE(bench.menu->closeRequested);
}

TEST(OptionsMenu, QuitAsksTheQuestionOfTheSession) {
    struct Case {
        int net; // 0 none, 1 host, 2 client, 3 a session object not joined
        const char* stem;
    } cases[] = {{0, "QUIT"}, {1, "QUITHOST"}, {2, "QUITCLIENT"}, {3, "QUIT"}};
    for (const Case& c : cases) {
        // The menu is opened before the session object below exists. The question must therefore
        // follow the session as it stands when Quit is clicked.
        MenuBench bench;
        std::unique_ptr<CNetAccessBase> net;
        if (c.net == 3)
            net = std::make_unique<CUnjoinedAccess>();
        else if (c.net)
            net = std::make_unique<CTwoPlayerAccess>(c.net == 1 ? 0 : 1, c.net == 1);
        ClickOn(bench, bench.menu->Button(COptionsMenu::kQuit));
        CConfirmBox* box = nullptr;
        CWidgetLayer* overlay = GetInterfaceRoot()->Overlay();
        // Walks the overlay from its last widget backwards and stops at the first confirm box, as
        // other widgets may share the layer.
        for (auto pos = overlay->Last(); pos && !box; pos = CWidgetLayer::Prev(pos))
            box = dynamic_cast<CConfirmBox*>(pos->value);
        ASSERT_NE(box, nullptr) << c.stem;
        EXPECT_EQ(box->stem, c.stem);
        EXPECT_TRUE(bench.menu->closeRequested);
        // Takes the box off the overlay while the bench and the session object of this case are
        // still alive.
        GetInterfaceRoot()->ClearWidgets();
    }
}

TEST(OptionsMenu, ContainsExcludesTheEdges) {
    MenuBench bench;
    const CSprite* bg = bench.menu->Background();
    // r and b are the first column and row beyond the background. With a left edge at 100 and a
    // width of 200, x = 100 and x = 300 are outside, while 101 to 299 are inside.
    const int r = bg->x + bg->GetFrameWidth(), b = bg->y + bg->GetHeight();
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{bg->x, bg->y + 5, false}, {bg->x + 1, bg->y + 1, true}, {r - 1, b - 1, true},
                 {r, bg->y + 5, false},     {bg->x + 5, b, false},        {0, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(bench.menu->Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// ---- the options dialog -------------------------------------------------------------------------

struct DialogBench : MenuBench {
    // The player and the record are both set to 40 before the click that opens the dialog, so all
    // three start from the same volume. The game folder is switched last, once the menu and dialog
    // have been built, because the new folder starts out empty.
    DialogBench() {
        CreateMusicPlayer("music", true, 40);
        GetConfigFile()->Record().musicVolume = 40;
        ClickOn(*this, menu->Button(COptionsMenu::kOptions));
        dialog = menu->Dialog();
        // The record is written into a folder of the test's own.
        here.emplace(dir.path());
    }
    // The body runs before the members and the base are destroyed, so the music player goes first
    // and the menu is closed after it.
    ~DialogBench() { DestroyMusicPlayer(); }
    // Expands a row by a click on its caption.
    void Expand(int row) {
        Send(kInputMouseMove, 1, 1); // the list places its rows
        CLabelledControl* c = dialog->Row(row);
        Click(c->x + 2, c->y + 2);
    }
    // Declared before the folder scope on purpose: members are destroyed in reverse order, so the
    // scope ends before its directory is removed.
    halbrent::test::TempDir dir;
    // Optional, so that the switch of folder can wait until the end of the constructor.
    std::optional<gfxtest::GameFolderScope> here;
    COptionsDialog* dialog = nullptr;
};

TEST(OptionsDialog, CancelAfterMovingTheMusicSliderRestoresTheVolume) {
    DialogBench bench;
    ASSERT_NE(bench.dialog, nullptr);
    // The volume in the player's own units, converted from the setting 40. It is not comparable
    // with the slider's value.
    const int before = CMusicPlayer::VolumeOf(40);
    // Sets the value directly instead of dragging. The mouse move that follows gives the dialog an
    // event on which to pick it up.
    bench.dialog->Slider(COptionsDialog::kMusic)->slider->value = 90.0f;
    bench.Send(kInputMouseMove, 2, 2);
    // The player hears the change at once.
    EXPECT_EQ(MusicPlayer()->GetVolume(), CMusicPlayer::VolumeOf(90));
    // Guards the test itself: if 40 and 90 converted to the same volume, the restore below would
    // prove nothing.
    EXPECT_NE(MusicPlayer()->GetVolume(), before);
    ClickOn(bench, bench.dialog->CancelButton());
    EXPECT_EQ(bench.menu->Dialog(), nullptr);
    EXPECT_EQ(MusicPlayer()->GetVolume(), before);
    // The trial value 90 must not have reached the record, or the next start would use it although
    // the player cancelled.
    EXPECT_EQ(GetConfigFile()->Record().musicVolume, 40);
}

TEST(OptionsDialog, OkStoresEveryChoiceAndWritesTheRecord) {
    DialogBench bench;
    ASSERT_NE(bench.dialog, nullptr);
    // The row has to be opened first, as its radio buttons take clicks only while the list is
    // active.
    bench.Expand(COptionsDialog::kSpeed);
    COptionRadioList* speed = bench.dialog->Radio(COptionsDialog::kSpeed);
    ASSERT_TRUE(speed->active);
    // The index of the button is the value stored: button 5 ends up as gameSpeed 5.
    ClickOn(bench, speed->buttons[5]);
    // The slider holds a float and the record a whole number, so 33.0 must arrive as 33.
    bench.dialog->Slider(COptionsDialog::kEffects)->slider->value = 33.0f;
    bench.Send(kInputMouseMove, 2, 2);
    ClickOn(bench, bench.dialog->OkButton());
    const ConfigRecord& r = GetConfigFile()->Record();
    EXPECT_EQ(r.gameSpeed, 5);
    EXPECT_EQ(r.effectsVolume, 33);
    // The file lies in the test's own folder, which shows that OK wrote the record out and did not
    // merely change it in memory.
    EXPECT_TRUE(std::filesystem::exists(bench.dir.path() / "config.zu"));
    EXPECT_EQ(bench.menu->Dialog(), nullptr);
}

TEST(OptionsDialog, EachVolumeOpensByItsCaptionAndMovesByItsArrows) {
    struct Case {
        int row;
        // Points to the dialog's own copy of the volume, which is checked apart from the row's
        // value: the row follows the arrow at once, the copy after the next event.
        int COptionsDialog::*working;
    } cases[] = {{COptionsDialog::kEffects, &COptionsDialog::effects},
                 {COptionsDialog::kMusic, &COptionsDialog::music}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        DialogBench bench;
        ASSERT_NE(bench.dialog, nullptr);
        MessageHooks().isGameActive = [] { return true; };
        COptionSlider* row = bench.dialog->Slider(c.row);
        bench.Expand(c.row);
        ASSERT_TRUE(row->active) << "the caption at " << row->x << "," << row->y
                                 << " opened the row";
        // Opening one row must leave the other rows closed.
        for (int i = 0; i < COptionsDialog::kRows; ++i) {
            if (i != c.row) {
                EXPECT_FALSE(bench.dialog->Row(i)->active) << i;
            }
        }
        const int before = row->Value();
        // Steps away from the nearer end of the range, so that two clicks cannot run into a limit.
        // The music row starts at 40, takes the right arrow and ends at 42.
        const int step = before < 50 ? 1 : -1;
        const CButton* arrow = (step > 0 ? row->slider->rightArrow : row->slider->leftArrow).get();
        for (int click = 0; click < 2; ++click) {
            ClickOn(bench, arrow);
            // The frame's tick, routed to the game, raises the released
            // arrow, so that the next click fires it again.
            auto tick = screentest::Message(26);
            MessageHooks().interfaceRoot(tick.get());
        }
        EXPECT_EQ(row->Value(), before + 2 * step);
        bench.Send(kInputMouseMove, 2, 2);
        EXPECT_EQ(bench.dialog->*c.working, before + 2 * step);
    }
}

// A box of the overlay over the whole screen that takes every input offered
// to it, as the game's start box does over its area.
class CCoveringBox : public CGfxObject {
public:
    CCoveringBox() : CGfxObject("coveringbox") {}
    int HandleEvent(CZUEvent* message) override {
        // Counts the message ids from kInputWheel to kInputKey. Other messages are taken too but
        // not counted, so ticks do not disturb the test. The range relies on the input ids lying
        // next to each other.
        if (message && message->GetId() >= kInputWheel && message->GetId() <= kInputKey) ++taken;
        return kEventTaken;
    }
    int Draw(int) override { return 0; }
    int taken = 0;
};

TEST(OptionsDialog, ABoxUnderTheMenuTakesNoneOfItsClicks) {
    DialogBench bench;
    ASSERT_NE(bench.dialog, nullptr);
    MessageHooks().isGameActive = [] { return true; };
    CCoveringBox box;
    // The box joins the overlay when the menu is already open, so arriving later must not put it
    // ahead of the menu.
    GetInterfaceRoot()->AddWidget(&box);
    // Input as the router hands it to the interface.
    auto route = [](int id, int x, int y) {
        auto m = screentest::Input(id, x, y);
        return MessageHooks().interfaceRoot(m.get());
    };
    route(kInputMouseMove, 1, 1); // the list places its rows
    for (int row : {COptionsDialog::kSpeed, COptionsDialog::kEffects, COptionsDialog::kMusic}) {
        const CLabelledControl* c = bench.dialog->Row(row);
        route(kInputLeftDown, c->x + 2, c->y + 2);
        route(kInputLeftUp, c->x + 2, c->y + 2);
        // Proves that the clicks reached the menu's rows. Without this check, a count of zero for
        // the box could also mean that the input went nowhere.
        EXPECT_TRUE(c->active) << row;
    }
    EXPECT_EQ(box.taken, 0);
    // Without the menu the box is in front again.
    CloseOptionsMenu();
    route(kInputLeftDown, 5, 5);
    EXPECT_GT(box.taken, 0);
    // The box lives on the stack and the overlay holds its address, so it has to be removed before
    // the function returns.
    GetInterfaceRoot()->RemoveWidget(&box);
}

TEST(OptionsDialog, WithAnotherPlayerOnlyTheCountersChange) {
    DialogBench bench;
    // The session appears after the dialog was opened, so the restriction has to be applied when a
    // choice is made and not just when the dialog is built.
    CTwoPlayerAccess net(0, true);
    struct Case {
        int row;
        bool changes;
    } cases[] = {{COptionsDialog::kSpeed, false},
                 {COptionsDialog::kFog, false},
                 {COptionsDialog::kCounters, true},
                 {COptionsDialog::kAutosave, false}};
    // Indexed by the row constant of each case, so the order here must match the values of kSpeed,
    // kFog, kCounters and kAutosave.
    const int* working[] = {&bench.dialog->speed, &bench.dialog->fog, &bench.dialog->counters,
                            &bench.dialog->autosave};
    for (const Case& c : cases) {
        const int before = *working[c.row];
        // Picks a choice that differs from the present value, so a click that was ignored cannot
        // pass for one that worked.
        const int choice = before == 0 ? 1 : 0;
        bench.Expand(c.row);
        ClickOn(bench, bench.dialog->Radio(c.row)->buttons[static_cast<size_t>(choice)]);
        EXPECT_EQ(*working[c.row] == choice, c.changes) << c.row;
        if (!c.changes) {
            EXPECT_EQ(*working[c.row], before) << c.row;
        }
    }
}

// ---- the hint window ----------------------------------------------------------------------------

TEST(HintWindow, NextAndPreviousWalkTheDefinedHints) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope here(dir.path());
    ConfigRecord& r = GetConfigFile()->Record();
    struct Step {
        char move; // 'N' next, 'P' previous
        int shown;
    };
    struct Case {
        int start;
        std::vector<Step> steps;
    } cases[] = {
        {12, {{'N', 1}, {'N', 2}}}, // 13 is not defined
        {1, {{'P', 12}, {'P', 11}, {'N', 12}}},  // Previous from 1 wraps to the highest
        {5, {{'N', 6}, {'P', 5}, {'P', 4}}},
    };
    for (const Case& c : cases) {
        // The window takes its first hint from the record, so each case sets its start before
        // creating one.
        r.nextHint = c.start;
        auto* w = new CHintWindow();
        EXPECT_EQ(w->Current(), c.start);
        int shown = w->Current();
        // From 12, Next looks for 13, finds no such hint and goes on at 1. From 1, Previous goes
        // to 12, and Next after 11 comes back to 12.
        for (const Step& s : c.steps) {
            if (s.move == 'N')
                w->ShowNext();
            else
                w->ShowPrevious();
            shown = w->Current();
            EXPECT_EQ(shown, s.shown) << "from " << c.start;
            EXPECT_FALSE(w->Text().empty());
        }
        delete w;
    }
}

TEST(HintWindow, WithoutAnyHintNothingIsShownAndNothingHangs) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope here(dir.path());
    // Reloads the texts from the empty folder. This has to follow the change of folder, or the
    // game's texts would be loaded again.
    CTextDb::Load(0); // a folder without texts
    GetConfigFile()->Record().nextHint = 1;
    auto* w = new CHintWindow();
    EXPECT_TRUE(w->Text().empty());
    // The search for an earlier hint wraps round, so with none defined it has to give up after a
    // full round. The number stays at 1.
    w->ShowPrevious();
    EXPECT_EQ(w->Current(), 1);
    EXPECT_TRUE(w->Text().empty());
    w->ShowNext();
    EXPECT_TRUE(w->Text().empty());
    delete w;
}

TEST(HintWindow, ClosingStoresTheCheckBoxInTheRecord) {
    for (int shown : {0, 1}) {
        ScreenBench bench;
        halbrent::test::TempDir dir;
        GetConfigFile()->Record().hintsShown = shown;
        // Created after the record is set, since the check box takes its first state from
        // hintsShown.
        auto* w = new CHintWindow();
        gfxtest::GameFolderScope here(dir.path());
        EXPECT_EQ(w->CheckBox()->IsDown(), shown == 1);
        // The overlay layer offers the window its input.
        const auto click = [&](const CButton* b) {
            int answer = 0;
            // Position and button state are set as globals besides the event, so a widget that
            // polls them sees the same input as one that reads the message.
            CInputAccess::SetMousePos(b->x + 3, b->y + 3);
            LeftButtonDown = true;
            auto down = screentest::Input(kInputLeftDown, b->x + 3, b->y + 3);
            w->HandleEvent(down.get());
            LeftButtonDown = false;
            auto up = screentest::Input(kInputLeftUp, b->x + 3, b->y + 3);
            // Only the answer to the release is handed back, as a button fires when it is let go.
            // The answer to the press is dropped.
            answer = w->HandleEvent(up.get());
            return answer;
        };
        click(w->CheckBox());
        EXPECT_EQ(w->CheckBox()->IsDown(), shown == 0);
        // The answer 1 says that the window is finished. It does not delete itself, so the caller
        // does that next.
        EXPECT_EQ(click(w->CloseButton()), 1);
        delete w;
        // The click turned the box over, so the record must now hold the opposite of the value the
        // case began with.
        EXPECT_EQ(GetConfigFile()->Record().hintsShown, shown == 0 ? 1 : 0);
        EXPECT_TRUE(std::filesystem::exists(dir.path() / "config.zu"));
    }
}

// ---- the pause control --------------------------------------------------------------------------

std::unique_ptr<CValueEvent> PauseMessage(int id, int player, int sender) {
    auto m = std::make_unique<CValueEvent>(id, kGameId, player);
    // A sender is entered only where it differs from the local slot; a message without one counts
    // as made on this machine. With local slot 1, a pause from player 0 is marked as coming from
    // 0, while with slot 0 the same call leaves it unmarked. The session must therefore be
    // registered before this is called.
    if (sender != (g_pNetAccess ? g_pNetAccess->LocalSlot() : 0)) m->SetSenderPlayer(sender);
    return m;
}

TEST(PauseControl, SinglePlayerPausesAtOnceAndTheSecondPauseLiftsIt) {
    // Without a session object, and with the program's one that is in no
    // session: the plain pause either way, no countdown.
    for (const bool object : {false, true}) {
        SCOPED_TRACE(object ? "session object, not joined" : "no session object");
        ScreenBench bench;
        std::unique_ptr<CUnjoinedAccess> net;
        if (object) net = std::make_unique<CUnjoinedAccess>();
        CPauseControl* pause = bench.player->Pause();
        ASSERT_NE(pause, nullptr);
        // The clock is started first, so that its standstill further down can be put down to the
        // pause.
        GetGameClock()->SetRunning(true);
        auto m = PauseMessage(159, 0, 0);
        // The pause control's messages are answered with 3 when taken, even if they are then
        // ignored. A message that is passed over gives 0.
        EXPECT_EQ(bench.player->HandleEvent(m.get()), 3);
        EXPECT_TRUE(pause->IsPaused());
        EXPECT_TRUE(Seams().isPaused());
        EXPECT_FALSE(GetGameClock()->IsRunning());
        EXPECT_EQ(pause->text, CTextDb::GetText("PAUSE"));
        EXPECT_FALSE(pause->timer);
        // The second pause does not lift anything itself: it posts message 160, and handling that
        // message does. The test delivers its own 160 instead of running the scheduler.
        bench.player->HandleEvent(m.get());
        EXPECT_EQ(PendingCount(160), 1);
        auto lift = std::make_unique<CSimpleEvent>(160, kGameId);
        EXPECT_EQ(bench.player->HandleEvent(lift.get()), 3);
        EXPECT_FALSE(pause->IsPaused());
    }
}

TEST(PauseControl, InMultiplayerACountdownRunsAndOnlyTheRequesterLiftsIt) {
    ScreenBench bench;
    CTwoPlayerAccess net(0, true);
    CPauseControl* pause = bench.player->Pause();
    GetGameClock()->SetRunning(true);
    auto ask = PauseMessage(159, 0, 0);
    bench.player->HandleEvent(ask.get());
    // The game counts as paused from the request on, although the clock is stopped only when the
    // countdown ends.
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(pause->countdown);
    EXPECT_FALSE(pause->unpauseAllowed);
    // The countdown of length 0 ends with the next event: the clock stops,
    // the requester may pause again five years on, and the wait starts.
    const CDate today = GetCurrentDate();
    auto tick = screentest::Message(26);
    bench.player->HandleEvent(tick.get());
    EXPECT_FALSE(pause->countdown);
    EXPECT_FALSE(GetGameClock()->IsRunning());
    EXPECT_FALSE(pause->pauseAvailable);
    ASSERT_TRUE(pause->timer);
    int again = 0;
    // Message 161 is kept for a game date, not for a real time. Its value is the slot of the
    // player who gets the pause back, here 0.
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() != 161) return;
        ++again;
        EXPECT_EQ(m->GetDueDate().year, today.year + 5);
        EXPECT_EQ(m->GetInt(CValueEvent::kValueOffset), 0);
    });
    EXPECT_EQ(again, 1);
    // The second player's pause is ignored while the wait runs.
    auto other = PauseMessage(159, 1, 1);
    // The message is taken although it has no effect, and the check below shows that no lift was
    // posted for it.
    EXPECT_EQ(bench.player->HandleEvent(other.get()), 3);
    EXPECT_EQ(PendingCount(160), 0);
    // After 30 units the pause may be lifted.
    platform::advanceVirtualTime(CPauseControl::kLiftWait * CHintText::kUnit + 1);
    // Time passing does nothing on its own. The control looks at its timer when an event arrives,
    // so a tick has to follow the advance, which goes one unit past the wait.
    bench.player->HandleEvent(tick.get());
    EXPECT_FALSE(pause->timer);
    EXPECT_TRUE(pause->unpauseAllowed);
    // The requester's own pause lifts it.
    bench.player->HandleEvent(ask.get());
    EXPECT_EQ(PendingCount(160), 1);
}

TEST(PauseControl, TheRequestersOwnPauseLiftsTheCountdown) {
    ScreenBench bench;
    // This machine is slot 1 and a client, so the request of player 0 arrives as one from another
    // machine.
    CTwoPlayerAccess net(1, false);
    CPauseControl* pause = bench.player->Pause();
    auto ask = PauseMessage(159, 0, 0); // the other machine's player asked
    bench.player->HandleEvent(ask.get());
    ASSERT_TRUE(pause->IsPaused());
    // No tick has been sent, so the countdown still runs. The local player did not ask for the
    // pause, and his key must not post a lift.
    auto mine = PauseMessage(159, 1, 1);
    bench.player->HandleEvent(mine.get());
    EXPECT_EQ(PendingCount(160), 0);
    bench.player->HandleEvent(ask.get());
    EXPECT_EQ(PendingCount(160), 1);
}

// A lift from another machine: its player must be the one who asked while
// the wait runs; anyone's lift counts once it has run out.
TEST(PauseControl, ALiftFromAnotherMachineCountsWhereItsPlayerMayLift) {
    // Sender 2 stands for the other player because the local slot is 1, and PauseMessage would
    // leave a sender of 1 unmarked. The session object does not need to know slot 2 for this.
    struct Case {
        const char* name;
        int sender;
        bool waitOver, lifted;
    } cases[] = {
        {"the requester during the wait", 0, false, true},
        {"another player during the wait", 2, false, false},
        {"another player after the wait", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBench bench;
        CTwoPlayerAccess net(1, false);
        CPauseControl* pause = bench.player->Pause();
        auto ask = PauseMessage(159, 0, 0);
        bench.player->HandleEvent(ask.get());
        auto tick = screentest::Message(26);
        bench.player->HandleEvent(tick.get()); // the countdown of length 0 ends
        ASSERT_TRUE(pause->timer);
        if (c.waitOver) {
            platform::advanceVirtualTime(CPauseControl::kLiftWait * CHintText::kUnit + 1);
            // The tick lets the control notice that the wait is over. From here on the lift no
            // longer depends on who sent it.
            bench.player->HandleEvent(tick.get());
            ASSERT_FALSE(pause->timer);
        }
        // The player value is 0 in every case, so the sender is what separates them: the second
        // case names the requester but comes from player 2 and must fail.
        auto lift = PauseMessage(160, 0, c.sender);
        EXPECT_EQ(bench.player->HandleEvent(lift.get()), 3);
        EXPECT_EQ(pause->IsPaused(), !c.lifted);
    }
}

TEST(PauseControl, ForgedAndOutOfRangePlayersAreDropped) {
    ScreenBench bench;
    CTwoPlayerAccess net(0, true);
    CPauseControl* pause = bench.player->Pause();
    // The local slot is 0. The first message is made here but names player 1, the second comes
    // from player 1 but names player 0, and the others name slots that do not exist, which must
    // never be used as an index.
    struct Case {
        int id, player, sender;
    } cases[] = {{159, 1, 0}, {159, 0, 1}, {159, -1, 0}, {159, 4000, 0}, {161, -3, 0}};
    for (const Case& c : cases) {
        auto m = PauseMessage(c.id, c.player, c.sender);
        bench.player->HandleEvent(m.get());
        EXPECT_FALSE(pause->IsPaused()) << c.player << " from " << c.sender;
    }
}

TEST(PauseControl, MessageFiveYearsLaterMakesThePauseAvailableAgain) {
    ScreenBench bench;
    CTwoPlayerAccess net(0, true);
    CPauseControl* pause = bench.player->Pause();
    // Puts the control in the state it has after the local player has used his pause, without
    // playing through one.
    pause->pauseAvailable = false;
    auto others = PauseMessage(161, 1, 0);
    // Message 161 for another player is answered with 0 and changes nothing here. Only the one
    // naming the local slot gives the pause back.
    EXPECT_EQ(bench.player->HandleEvent(others.get()), 0);
    EXPECT_FALSE(pause->pauseAvailable);
    auto mine = PauseMessage(161, 0, 0);
    EXPECT_EQ(bench.player->HandleEvent(mine.get()), 3);
    EXPECT_TRUE(pause->pauseAvailable);
    CInterfaceButton* button = bench.player->ButtonBar().GetButton(CPauseControl::kPauseButton);
    // The bar of the bench may have no such button, so its texts are checked only where it exists.
    if (button) {
        EXPECT_EQ(button->upper, "Pause Available");
        EXPECT_EQ(button->lower, "Shortcut Pause/Break");
    }
}

// ---- the go-to box ------------------------------------------------------------------------------

TEST(GotoBox, ANumberAProvinceNameOrACountryNameIsFound) {
    ScreenBench bench;
    CGotoBox* box = GetInterfaceRoot()->GotoBox();
    ASSERT_NE(box, nullptr);
    // Gives the player's country a province to go to, as the search for a country's name needs a
    // place to show.
    bench.player->capital = 40;
    const std::string province = GetProvince(17)->GetName();
    std::string shouted = province;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // letters beyond ASCII can have. The upper-case name shows that the search ignores case.
    for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        std::string text;
        bool found;
    } cases[] = {{"2863", true},
                 {"1", true},
                 {"0", false},
                 {"2864", false},
                 {shouted, true},
                 {bench.player->GetName(), true},
                 {"no such place", false}};
    // The numbers test both ends of the range: 1 and 2863 are found, 0 and 2864 are not.
    for (const Case& c : cases) EXPECT_EQ(box->GoTo(c.text), c.found) << c.text;
}

TEST(GotoBox, TheKeysOpenItTimeStandsAndAFailureIsShown) {
    ScreenBench bench;
    CGotoBox* box = GetInterfaceRoot()->GotoBox();
    for (int key : {static_cast<int>(CGotoBox::kOpenKey), static_cast<int>('?')}) {
        // On the second pass this also proves that closing the box with Escape released the time
        // again.
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
        EXPECT_EQ(bench.Send(kInputKey, 0, 0, key), 3);
        EXPECT_TRUE(box->IsOpen());
        EXPECT_TRUE(IsLocalPlayerTimeHeld());
        EXPECT_EQ(box->Status(), CTextDb::GetText("GOTOBOX"));
        for (char ch : std::string("zzz")) bench.Send(kInputKey, 0, 0, ch);
        // Key 13 is Enter. A failed search leaves the box open with the failure as its status, so
        // the player can try again.
        bench.Send(kInputKey, 0, 0, 13);
        EXPECT_TRUE(box->IsOpen());
        EXPECT_EQ(box->Status(), CTextDb::GetText("GOTOBOX_FAIL"));
        EXPECT_EQ(bench.Send(kInputKey, 0, 0, CGotoBox::kEscape), 3);
        EXPECT_FALSE(box->IsOpen());
    }
    EXPECT_FALSE(IsLocalPlayerTimeHeld());
    bench.Send(kInputKey, 0, 0, '?');
    for (char ch : std::string("2863")) bench.Send(kInputKey, 0, 0, ch);
    // A successful search closes the box by itself, and the time must be released on this way out
    // as well.
    bench.Send(kInputKey, 0, 0, 13);
    EXPECT_FALSE(box->IsOpen());
    EXPECT_FALSE(IsLocalPlayerTimeHeld());
}

// ---- autosave and the end of the game -----------------------------------------------------------

TEST(Autosave, TheCountdownFollowsTheSetting) {
    struct Case {
        int setting;
        int months;
        std::vector<int> savedIn; // months (1-based) that save
    } cases[] = {
        {0, 12, {}},
        {1, 3, {1, 2, 3}},
        {2, 10, {4, 7, 10}},
        {3, 12, {6, 11}},
        {4, 22, {11, 21}},
    };
    // Setting 2 starts at 3 and saves in month 4, then every third month: 7 and 10. Setting 4
    // starts at 10 and saves in months 11 and 21. Setting 1 saves from the first month on, and
    // setting 0 never does.
    for (const Case& c : cases) {
        ScreenBench bench;
        halbrent::test::TempDir dir;
        gfxtest::GameFolderScope here(dir.path());
        GetConfigFile()->Record().autosave = c.setting;
        CPlayerCountry& pc = *bench.player;
        // The starting countdown for each setting, with the setting as the index. The -1 belongs
        // to autosave switched off.
        pc.autosaveCountdown = std::vector<int>{-1, 1, 3, 5, 10}[static_cast<size_t>(c.setting)];
        std::vector<int> saved;
        for (int month = 1; month <= c.months; ++month) {
            // The cut comes before the monthly step, so that a countdown too long for the current
            // setting is shortened in time for this month's decision.
            pc.CutAutosaveCountdown();
            // The flag is cleared each month, so that finding it set afterwards means a save in
            // this very month.
            pc.autosaveFlag = false;
            pc.AutosaveMonth();
            if (pc.autosaveFlag) saved.push_back(month);
        }
        EXPECT_EQ(saved, c.savedIn) << "setting " << c.setting;
    }
}

TEST(Autosave, SwitchingTheSettingCutsARunningCountdown) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope here(dir.path());
    CPlayerCountry& pc = *bench.player;
    struct Case {
        int from, to;
    } cases[] = {{0, 1}, {4, 1}};
    for (const Case& c : cases) {
        GetConfigFile()->Record().autosave = c.from;
        // A countdown as the old setting leaves it. Under setting 4 it starts at 10 and after five
        // months is still far from zero, so without the cut a change to setting 1 would have to
        // wait.
        pc.autosaveCountdown = c.from == 0 ? -1 : 10;
        for (int i = 0; i < 5; ++i) {
            pc.CutAutosaveCountdown();
            pc.AutosaveMonth();
        }
        // Clears what the five months may have left, so that the flag speaks for the month after
        // the switch alone.
        pc.autosaveFlag = false;
        GetConfigFile()->Record().autosave = c.to;
        pc.CutAutosaveCountdown();
        pc.AutosaveMonth();
        EXPECT_TRUE(pc.autosaveFlag) << c.from << " to " << c.to;
    }
}

TEST(Autosave, ThePreviousAutosaveIsKeptAndTheFirstMovesNothing) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope here(dir.path());
    GetConfigFile()->Record().autosave = 1;
    CPlayerCountry& pc = *bench.player;
    // Zero means that a save is due in this month.
    pc.autosaveCountdown = 0;
    pc.AutosaveMonth();
    EXPECT_TRUE(pc.autosaveFlag);
    EXPECT_FALSE(platform::fileExists("scenarios\\save games\\oldautosave.zug"));
    // AutosaveMonth raises the flag and moves the earlier file, but does not write the save
    // itself. The test therefore puts an autosave in place for the second round to move.
    ASSERT_TRUE(platform::writeFile("scenarios\\save games\\autosave.zug", "first save"));
    pc.autosaveCountdown = 0;
    pc.AutosaveMonth();
    // A missing file reads as an empty text and fails the comparison, instead of reading from an
    // empty optional.
    EXPECT_EQ(platform::readFile("scenarios\\save games\\oldautosave.zug").value_or(""), "first save");
    // No temporary file may be left beside the kept save.
    EXPECT_FALSE(platform::fileExists("scenarios\\save games\\oldautosave.zug.tmp"));
}

TEST(Autosave, AClientNeverSavesNorEndsTheGame) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    gfxtest::GameFolderScope here(dir.path());
    CTwoPlayerAccess net(1, false);
    GetConfigFile()->Record().autosave = 1;
    CPlayerCountry& pc = *bench.player;
    // The save is due and the setting is on, so it is the role of client that keeps the flag down.
    pc.autosaveCountdown = 0;
    pc.AutosaveMonth();
    EXPECT_FALSE(pc.autosaveFlag);
    // GetEndDate returns a reference, so this assignment changes the game's own end date. With the
    // end falling on today, a machine that may end the game would post message 264.
    GetEndDate() = GetCurrentDate();
    pc.CheckGameEnd();
    EXPECT_EQ(PendingCount(264), 0);
}

TEST(GameEnd, TheEndDatePostsTheEndOnce) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    // The end date is shared, so it is kept here and put back in the last line.
    const CDate saved = GetEndDate();
    GetEndDate() = GetCurrentDate();
    // Moves the end ten days ahead, so the first post cannot be due to the date.
    GetEndDate().AddDays(10);
    // The last country left ends the game before its date.
    pc.CheckGameEnd();
    EXPECT_EQ(PendingCount(264), 1);
    GetScheduler().Reset();
    // endPosted holds back a second post. Emptying the scheduler does not clear it, so it is reset
    // by hand before the next part.
    pc.endPosted = false;
    // With a second country the player is no longer the last one, and with the date still ahead
    // nothing may be posted.
    CCountry::Create(ScreenBench::kPlayer + 1);
    pc.CheckGameEnd();
    EXPECT_EQ(PendingCount(264), 0);
    GetEndDate() = GetCurrentDate();
    // The condition stays true on each check, yet only the first one posts, because endPosted is
    // set by then.
    for (int i = 0; i < 3; ++i) pc.CheckGameEnd();
    EXPECT_EQ(PendingCount(264), 1);
    GetEndDate() = saved;
}

TEST(GameEnd, OnlyTheFirstAnswerWithValueZeroEndsTheGame) {
    struct Case {
        int id, value;
        bool ends;
    } cases[] = {{266, 0, true}, {266, 1, false}, {267, 0, false}};
    for (const Case& c : cases) {
        ScreenBench bench;
        CValueEvent answer(c.id, kGameId, c.value);
        // Each of the answers is taken, including those that do not end the game, so the return
        // value alone does not tell them apart.
        EXPECT_EQ(bench.player->HandleEvent(&answer), 3);
        EXPECT_EQ(g_pGame->noDrawing != 0, c.ends) << c.id << " " << c.value;
        // The flag belongs to the game object and not to the case, so it is cleared before the
        // next one.
        g_pGame->noDrawing = 0;
    }
}

// ---- the chat display ---------------------------------------------------------------------------

TEST(ChatLines, LinesShowWithTheSendersNameAndForgedOnesAreDropped) {
    // The session comes before the bench in the chat tests, as the player's country has a chat
    // display only when it is set up with a joined session.
    CTwoPlayerAccess net(0, true);
    ScreenBench bench;
    CChatLines* chat = bench.player->ChatLines();
    ASSERT_NE(chat, nullptr);
    std::vector<std::string> logged;
    ScreenParts().addLogLine = [&](const std::string& line) { logged.push_back(line); };
    // A line is dropped when its player is not the peer that sent it: "forged" names player 0 but
    // comes from 1. Player -1 is a plain notice without a name, and slot 7 agrees with its sender
    // but has no name to show. The line "%s%n%d" must come out unchanged, so a text is never used
    // as a format.
    struct Case {
        std::string text;
        int player;
        int peer; // -1: posted on this machine
        std::string shown; // empty: dropped
    } cases[] = {
        {"hello", 1, 1, "Bert (Second) :hello"},
        {"%s%n%d", 1, 1, "Bert (Second) :%s%n%d"},
        {"mine", 0, -1, "Anna (First) :mine"},
        {"notice", -1, -1, "notice"},
        {"forged", 0, 1, ""},
        {"unknown slot", 7, 7, "unknown slot"},
    };
    for (const Case& c : cases) {
        logged.clear();
        // Added() is a running total, so each case compares it with the value just before its own
        // line.
        const size_t added = chat->Added();
        CChatEvent line(c.text, c.player, CObjectId(kIdTypeCountry, bench.player->GetIndex()));
        if (c.peer >= 0) line.SetSenderPlayer(c.peer);
        bench.player->HandleEvent(&line);
        // Only a shown line counts.
        EXPECT_EQ(chat->Added(), added + (c.shown.empty() ? 0 : 1)) << c.text;
        if (c.shown.empty()) {
            EXPECT_TRUE(logged.empty()) << c.text;
        } else {
            // Asserted and not just expected, as the next line reads the first entry.
            ASSERT_EQ(logged.size(), 1u) << c.text;
            EXPECT_EQ(logged[0], c.shown);
            EXPECT_EQ(chat->Entries().back().text, c.shown);
        }
    }
}

TEST(ChatLines, ALineGoesAfterEighteenUnits) {
    CTwoPlayerAccess net(0, true);
    ScreenBench bench;
    CChatLines* chat = bench.player->ChatLines();
    ASSERT_NE(chat, nullptr);
    CChatEvent line("hello", 1, kGameId);
    line.SetSenderPlayer(1);
    chat->HandleEvent(&line);
    CAnimationTickEvent tick(1);
    // Stops 10 short of the limit, where the line must still be there. The further 20 below go 10
    // past it.
    platform::advanceVirtualTime(CChatLines::kShownUnits * CHintText::kUnit - 10);
    chat->HandleEvent(&tick);
    EXPECT_EQ(chat->Entries().size(), 1u);
    platform::advanceVirtualTime(20);
    // Lines are removed when a tick is handled, so the advance of time needs a tick after it to
    // show.
    chat->HandleEvent(&tick);
    EXPECT_TRUE(chat->Entries().empty());
    // A line gone still counts as shown.
    EXPECT_EQ(chat->Added(), 1u);
}

TEST(ChatLines, NoDisplayWithoutASession) {
    {
        ScreenBench bench;
        EXPECT_EQ(bench.player->ChatLines(), nullptr);
    }
    // The program's session object alone, in no session.
    CUnjoinedAccess net;
    ScreenBench bench;
    EXPECT_EQ(bench.player->ChatLines(), nullptr);
}

// ---- the console --------------------------------------------------------------------------------

struct ConsoleBench : ScreenBench {
    // A console starts out hidden, so one toggle is sent to show it. The pointer has to be fetched
    // after the creation.
    ConsoleBench() {
        InstallConsole();
        CreateConsole();
        console = GetConsole();
        CUiInputEvent toggle(kToggleConsoleId);
        console->HandleEvent(&toggle);
    }
    ~ConsoleBench() { DeleteConsole(); }
    void Type(const std::string& text) {
        // Goes through unsigned char so that a character beyond ASCII does not become a negative
        // key code.
        for (char ch : text) Send(kInputKey, 0, 0, static_cast<unsigned char>(ch));
    }
    CConsole* console = nullptr;
};

TEST(Console, TheInputTakesOneHundredPlainCharacters) {
    ConsoleBench bench;
    ASSERT_TRUE(bench.console->IsVisible());
    // The percent sign, semicolon, backslash and double quote are filtered out, so a;b\c"d leaves
    // abcd. Of 101 letters the last is refused and the first 100 stay.
    struct Case {
        std::string typed;
        std::string kept;
    } cases[] = {
        {"a%", "a"},
        {"money 100", "money 100"},
        {"a;b\\c\"d", "abcd"},
        {"(x)*+,-./_", "(x)*+,-./_"},
        {std::string(101, 'q'), std::string(100, 'q')},
    };
    // Each case needs an empty input line, which is why the loop ends by sending backspace, key 8,
    // until nothing is left.
    for (const Case& c : cases) {
        bench.Type(c.typed);
        EXPECT_EQ(bench.console->Input(), c.kept);
        while (!bench.console->Input().empty()) bench.Send(kInputKey, 0, 0, 8);
    }
}

TEST(Console, UpAndDownWalkTheCommandHistory) {
    ConsoleBench bench;
    for (const char* command : {"first", "second", "third"}) {
        bench.Type(command);
        bench.Send(kInputKey, 0, 0, 13);
    }
    EXPECT_EQ(bench.console->CommandCount(), 3);
    const char* up[] = {"third", "second", "first", "first"};
    for (const char* expected : up) {
        // Key 1 steps back through the commands and key 2 steps forward. Going back past the
        // oldest stays on it.
        bench.Send(kInputKey, 0, 0, 1);
        EXPECT_EQ(bench.console->Input(), expected);
    }
    // The extra step at the oldest command was not counted, so a single step forward already
    // reaches "second".
    bench.Send(kInputKey, 0, 0, 2);
    EXPECT_EQ(bench.console->Input(), "second");
    bench.Send(kInputKey, 0, 0, 2);
    EXPECT_EQ(bench.console->Input(), "third");
    // Going forward from the newest command stays there and does not empty the input.
    bench.Send(kInputKey, 0, 0, 2);
    EXPECT_EQ(bench.console->Input(), "third");
}

TEST(Console, TheRingKeepsTwoHundredLinesAndCountsDroppedCommands) {
    ConsoleBench bench;
    bench.Type("oldest");
    bench.Send(kInputKey, 0, 0, 13);
    const int commands = bench.console->CommandCount();
    // Entering a command may leave more than one line, so the filling starts from the present size
    // and ends exactly at the full ring.
    const size_t before = bench.console->Lines().size();
    for (size_t i = before; i < CConsole::kLines; ++i) ConsoleAddLine("line %zu", i);
    EXPECT_EQ(bench.console->Lines().size(), static_cast<size_t>(CConsole::kLines));
    // New lines go in at the front, so the oldest is at the back. At exactly kLines nothing has
    // been dropped yet.
    EXPECT_EQ(bench.console->Lines().back().text, "oldest");
    ConsoleAddLine("%s", "newest");
    EXPECT_EQ(bench.console->Lines().size(), static_cast<size_t>(CConsole::kLines));
    EXPECT_EQ(bench.console->Lines().front().text, "newest");
    // The line pushed out was a command, so the count has to drop with it. Otherwise the history
    // would reach for a command that is gone.
    EXPECT_EQ(bench.console->CommandCount(), commands - 1);
}

TEST(Console, HiddenItTakesNothing) {
    ConsoleBench bench;
    CUiInputEvent toggle(kToggleConsoleId);
    bench.console->HandleEvent(&toggle);
    EXPECT_FALSE(bench.console->IsVisible());
    auto key = screentest::Input(kInputKey, 0, 0, 'a');
    // An answer of 0 means the key was not taken, so a hidden console does not swallow input meant
    // for the game.
    EXPECT_EQ(bench.console->HandleEvent(key.get()), 0);
    EXPECT_EQ(bench.console->height, 0);
    EXPECT_TRUE(bench.console->Input().empty());
}

} // namespace

namespace {

// ---- pictures -----------------------------------------------------------------------------------

std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
    // Reads the back image directly, using its pitch to step from row to row, so the picture must
    // have been drawn just before.
    return halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, x0, y0, x1, y1);
}

void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS, name, rows);
}

TEST(GameToolsGoldens, TheOptionsMenuTheGotoBoxAndThePauseInBothFormats) {
    // Format 0 is the 565 pixel layout and 1 the 555 one. The same picture has different pixel
    // values in each, so each has golden files of its own.
    for (int format : {0, 1}) {
        const std::string suffix = format == 0 ? "_565" : "_555";
        {
            MenuBench bench(format);
            // Clears the image first, so that the cropped pixels come from the one Draw call and
            // not from what the bench drew earlier.
            BackImage->Fill(0);
            bench.menu->Draw(0);
            const CButton* save = bench.menu->Button(COptionsMenu::kSave);
            // Centres an 80 pixel wide crop on the middle of the button, where its caption is, and
            // leaves out the rest of the menu.
            const int cx = save->x + save->GetFrameWidth() / 2;
            ExpectGolden("options_menu_save" + suffix, Crop(cx - 40, save->y + 4, cx + 40, save->y + 26));
        }
        {
            ScreenBench bench(1024, 768, format);
            CGotoBox* box = GetInterfaceRoot()->GotoBox();
            box->Open();
            BackImage->Fill(0);
            box->Draw(0);
            // On the 1024 by 768 screen this is x 220 to 316 and y 362 to 376, the start of the
            // status line.
            ExpectGolden("goto_box_status" + suffix, Crop(1024 / 2 - 292, 768 / 2 - 22, 1024 / 2 - 292 + 96, 768 / 2 - 8));
            // An open box holds the local player's time, so it is closed before the bench goes.
            box->Close();
        }
        {
            ScreenBench bench(1024, 768, format);
            // There is no session here, so the pause takes effect at once and its text can be
            // drawn without waiting for a countdown.
            auto pause = std::make_unique<CValueEvent>(159, kGameId, 0);
            bench.player->HandleEvent(pause.get());
            BackImage->Fill(0);
            bench.player->Pause()->Draw(0);
            // Works out as 390 + 244 = 634, so the crop runs from x 594 to 674.
            const int cx = (1024 - 244) / 2 + 244;
            ExpectGolden("pause_text" + suffix, Crop(cx - 40, 58, cx + 40, 72));
        }
    }
}

} // namespace
