// The event window: its text width, its picture, the information line and
// one button per action that holds commands, the choice it posts, and the
// hold of a single-player game's time.
#include "ScreenBench.h"

#include <memory>

#include "core/Services.h"
#include "core/ZUEvent.h"
#include "events/EventWindow.h"
#include "events/GameEvent.h"
#include "world/CommandList.h"
#include "world/Globals.h"

namespace {

using screentest::ScreenBench;

// A session of two players, as a game with another player sees it.
class CTwoPlayers : public CNetAccessBase {
public:
    bool SessionExists() const override { return true; }
    int PlayerCount() const override { return 2; }
};

// Appends n default-constructed commands to one action. With n of 0 the action's list stays empty,
// which is how the cases below describe an action without commands.
void Commands(CGameEvent& e, int action, int n) {
    for (int i = 0; i < n; ++i) e.actions[action].Append(std::make_unique<CCommand>());
}

// The window's choice list may hold other graphic objects as well, so the cast keeps just the
// buttons, in list order. That order makes buttons[0] the first choice.
std::vector<CButton*> Buttons(CEventWindow& w) {
    std::vector<CButton*> out;
    for (CGfxObject* o : *w.GetChoices())
        if (auto* b = dynamic_cast<CButton*>(o)) out.push_back(b);
    return out;
}

TEST(EventWindow, TextWidthByDescriptionLength) {
    // The lengths sit on both sides of each step: 1500 is the last to give 400 and 1501 the first
    // to give 500, then 2000 still gives 500 and 2001 gives 600.
    const std::pair<size_t, int> cases[] = {{0, 400}, {1500, 400}, {1501, 500}, {2000, 500}, {2001, 600}};
    for (const auto& [length, width] : cases) EXPECT_EQ(CEventWindow::TextWidth(length), width) << length;
}

TEST(EventWindow, PicturesArePlainNamesInTheEventsFolder) {
    ScreenBench bench;
    const std::string fallback = "gfx\\interface\\events\\default.bmp";
    // Names holding a backslash or a forward slash end at the default picture, just like an
    // unknown name and an empty one, so a name cannot lead out of the events folder.
    const std::pair<std::string, std::string> cases[] = {
        {"battle", "gfx\\interface\\events\\battle.bmp"},
        {"missing_one", fallback},
        {"..\\..\\config", fallback},
        {"sub/battle", fallback},
        {"", fallback},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(CEventWindow::PictureFile(name), file) << name;
}

TEST(EventWindow, ButtonsAndTheInformationLineByActions) {
    struct Case {
        const char* name;
        std::vector<int> commands; // per action A..D
        size_t buttons;
        bool describes;
    } cases[] = {
        {"one action of three commands", {3, 0, 0, 0}, 1, true},
        {"two actions", {1, 2, 0, 0}, 2, false},
        {"an action without commands gets no button", {1, 0, 2, 0}, 2, false},
        {"no commands at all: action A's button", {0, 0, 0, 0}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenBench bench;
        CGameEvent event;
        for (int a = 0; a < 4; ++a) Commands(event, a, c.commands[static_cast<size_t>(a)]);
        // The window is not deleted here: clearing the root's widgets at the end of the case takes
        // it away, and the hold on the player's time must end with it.
        auto* window = new CEventWindow(event);
        window->Layout();
        // The empty description gives a text width of 400, and the window adds 64 to it.
        EXPECT_EQ(window->width, 400 + 64);
        const std::vector<CButton*> buttons = Buttons(*window);
        ASSERT_EQ(buttons.size(), c.buttons);
        EXPECT_EQ(buttons[0]->id, 0);
        // A sole button takes Enter, key code 13. With two buttons neither is the obvious answer,
        // so the first has no hot key (-1).
        EXPECT_EQ(buttons[0]->hotKey, c.buttons == 1 ? 13 : -1);
        // One button alone does not bring the description: the case without commands also has one
        // button, yet shows the general text because action A has nothing to describe.
        if (c.describes)
            EXPECT_EQ(window->information, window->DescribeChoice(0));
        else
            EXPECT_EQ(window->information, CTextDb::GetText("EVENTBUTTON_INFO"));
        EXPECT_TRUE(IsLocalPlayerTimeHeld());
        GetInterfaceRoot()->ClearWidgets();
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
    }
}

TEST(EventWindow, EnterPostsTheChoiceAndClosesTheWindow) {
    ScreenBench bench;
    CGameEvent event;
    Commands(event, 0, 1);
    auto* window = new CEventWindow(event);
    window->Layout();
    auto key = screentest::Input(kInputKey, 0, 0, 13);
    // The key goes straight to the window, so nobody acts on the kEventDeleteMe answer, and the
    // test deletes the window itself at the end.
    EXPECT_EQ(window->HandleEvent(key.get()), kEventDeleteMe);
    EXPECT_EQ(event.currentCountry, bench.player);
    int choices = 0;
    // A popped message belongs to the caller, hence the delete. Draining the whole queue shows
    // that the choice was posted exactly once.
    while (CZUEvent* m = GetScheduler().PopDue()) {
        choices += m->GetId() == kEventChoiceMessage;
        delete m;
    }
    EXPECT_EQ(choices, 1);
    delete window;
}

TEST(EventWindow, AGameWithAnotherPlayerKeepsRunning) {
    ScreenBench bench;
    CTwoPlayers session;
    // The global points at a local object, so it is set back to null before the session goes out
    // of scope. The inner block ends the window while the session still exists.
    g_pNetAccess = &session;
    CGameEvent event;
    Commands(event, 0, 1);
    {
        CEventWindow window(event);
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
    }
    g_pNetAccess = nullptr;
    // The console's hands-off switch keeps a single-player game running too.
    Globals().switches.handsOff = true;
    {
        CEventWindow window(event);
        EXPECT_FALSE(IsLocalPlayerTimeHeld());
    }
    // The switches are global and would carry over into the next test, so they return to their
    // defaults.
    Globals().switches = SGameSwitches{};
}

// The picture at the top, and the one button with its action's text.
TEST(EventWindowGoldens, ThePictureAndTheButtonInBothFormats) {
    for (int format : {0, 1}) {
        const std::string suffix = format == 0 ? "_565" : "_555";
        ScreenBench bench(1024, 768, format);
        CGameEvent event;
        Commands(event, 0, 1);
        event.actions[0].SetName("Accept the offer");
        auto* window = new CEventWindow(event);
        window->Layout();
        window->Draw(0);
        const int mid = window->width / 2;
        halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS, "event_window_picture" + suffix,
                                     screentest::WindowCrop(window, mid - 80, 16, mid + 80, 56));
        const std::vector<CButton*> buttons = Buttons(*window);
        ASSERT_EQ(buttons.size(), 1u);
        // The crop follows the button's own y, from 2 pixels above it to 16 below, which keeps the
        // golden to 18 rows wherever the layout puts the button.
        const int top = buttons[0]->y;
        halbrent::test::ExpectGolden(
            HALBRENT_SCREEN_GOLDENS, "event_window_button" + suffix,
            screentest::WindowCrop(window, mid - 80, top - 2, mid + 80, top + 16));
        GetInterfaceRoot()->ClearWidgets();
    }
}

} // namespace
