// The game messages in the running program on the full-size generated world,
// the local human playing country 5. The game opens with the start box and
// the date stands still until a click from an input script on its button
// starts it. The clock then runs at the fastest speed: the first message box
// of the simulation's own handlers opens with its shield and buttons, a right
// click on it opens its kind's settings box (the message stays), OK closes
// that and Return the message. Game months pass, every box that opens is
// closed with Return, and the log strip fills with the handlers' lines. At
// last an event fires for the player: its window opens and a click on its
// first button answers it; the choice travels as a message and its line
// reaches the log. Each step's picture is compared with the screen before it.
// Headless, and in a window under a virtual X server when
// HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "core/Date.h"
#include "core/GameClock.h"
#include "core/MessageKinds.h"
#include "events/EventDatabase.h"
#include "events/EventWindow.h"
#include "events/GameEvent.h"
#include "gfx/Button.h"
#include "gfx/GfxAccess.h"
#include "gfx/Window.h"
#include "platform/Display.h"
#include "replay/InputScript.h"
#include "screen/InterfaceRoot.h"
#include "screen/MessageBoxes.h"
#include "screen/MessageLog.h"
#include "screen/MessageSettings.h"
#include "screen/PlayerCountry.h"
#include "screen/ScenarioInfoBox.h"
#include "session/Game.h"

namespace {

using namespace demo;

constexpr int kPlayer = 5;

template <class T> int CountOpen() {
    int n = 0;
    if (CInterfaceRoot* root = GetInterfaceRoot())
        for (CGfxObject* o : *root->Overlay())
            n += dynamic_cast<T*>(o) != nullptr;
    return n;
}

template <class T> T* OnTop() {
    T* found = nullptr;
    if (CInterfaceRoot* root = GetInterfaceRoot())
        for (CGfxObject* o : *root->Overlay())
            if (auto* t = dynamic_cast<T*>(o)) found = t;
    return found;
}

// The screen point in the middle of a button drawn on a window's picture.
struct SPoint {
    int x = 0, y = 0;
};
SPoint Middle(const CSprite& b, int windowX, int windowY) {
    return {windowX + b.x + b.GetFrameWidth() / 2, windowY + b.y + b.GetHeight() / 2};
}

std::string Click(long frame, const char* button, SPoint at) {
    return std::to_string(frame) + " click " + button + " " + std::to_string(at.x) + " " +
           std::to_string(at.y) + "\n";
}

struct SRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::vector<uint16_t> Take() const { return Shot(x0, y0, x1, y1); }
};
SRect Around(const CWindow& w) {
    return {w.x, w.y, w.x + w.width, w.y + w.height};
}

// The screen shot of a rectangle differs from the one before in at least a
// given share of its pixels (a tenth unless said otherwise).
testing::AssertionResult Drawn(const std::vector<uint16_t>& before,
                               const std::vector<uint16_t>& after, int share = 10) {
    if (before.empty() || before.size() != after.size())
        return testing::AssertionFailure()
               << "shots of " << before.size() << " and " << after.size() << " pixels";
    const int changed = Differ(before, after);
    if (changed * share < static_cast<int>(before.size()))
        return testing::AssertionFailure()
               << changed << " of " << before.size() << " pixels changed";
    return testing::AssertionSuccess();
}

void Save(const char* name) {
    platform::writeBmp24(name, platform::display().frontBuffer(),
                         platform::display().pixelFormat());
}

class MessagesDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        UninstallProgramHooks();
        WindowsDemoTest::TearDown();
    }
};

enum class Step { StartBox, StartClick, FirstBox, Settings, Months, Event, Answered, Done };

TEST_F(MessagesDemo, StartBoxBoxesLogAndEventWindowInTheRunningGame) {
    constexpr long kMostPasses = 6000;
    SStartupOptions options = DemoOptions(kPlayer, kMostPasses);
    Step step = Step::StartBox;
    long pass = 0, stepPass = 0;
    replay::CInputReplay input;
    // What each step saw.
    CDate startDate, dateWithBox, monthsFrom, monthsTo;
    std::vector<std::string> logLines;
    bool clockHeldWithBox = false, boxGone = false, boxStays = false, settingsGone = false;
    int boxKind = -1, boxCountry = -1, settingsKind = -2;
    int boxesBefore = 0, boxesAfter = 0;
    size_t boxButtons = 0, logAtStart = 0, logAfterMonths = 0, logBeforeAnswer = 0;
    std::vector<int> candidates;
    size_t candidate = 0;
    CGameEvent* event = nullptr;
    bool eventPending = false, eventAnswered = false, eventLine = false;
    size_t eventButtons = 0;
    std::vector<uint16_t> startShot, boxAfter, boxShot, settingsBefore, settingsShot, stripBefore,
        stripAfter, eventBefore, eventShot;
    SRect boxRect, settingsRect, stripRect, eventRect;
    std::vector<uint16_t> lastFull;
    int w = 0, h = 0;

    const auto next = [&](Step s) {
        step = s;
        stepPass = pass;
    };
    const auto script = [&](const std::string& text) {
        replay::SInputScript parsed = replay::ParseInputScript(text);
        EXPECT_TRUE(parsed.errors.empty()) << text;
        input = replay::CInputReplay(std::move(parsed));
    };

    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        input.RunFrame(pass);
        w = CGfxAccess::GetScreenWidth(), h = CGfxAccess::GetScreenHeight();
        const std::vector<uint16_t> full = Shot(0, 0, w, h);
        const auto region = [&](const std::vector<uint16_t>& shot, const SRect& r) {
            std::vector<uint16_t> out;
            for (int y = std::max(r.y0, 0); y < r.y1 && y < h; ++y)
                for (int x = std::max(r.x0, 0); x < r.x1 && x < w; ++x)
                    out.push_back(shot[size_t(y * w + x)]);
            return out;
        };
        CMessageLog* log = GetMessageLog();
        switch (step) {
        case Step::StartBox:
            if (CScenarioInfoBox* box = OnTop<CScenarioInfoBox>();
                box && box->GetButton() && pass >= 3) {
                // The box was drawn in the last pass; the date stands.
                startDate = GetCurrentDate();
                startShot = region(full, Around(*box));
                Save("start.bmp");
                script(Click(pass + 10, "left", Middle(*box->GetButton(), box->x, box->y)));
                if (log) logAtStart = log->GetCount();
                // The strip leaves the left panel free on the narrow screen.
                const int stripY = h - (log ? log->GetStripHeight() : 60) - 16;
                stripRect = {w == 1024 ? 244 : 0, stripY, w, h};
                next(Step::StartClick);
            }
            break;
        case Step::StartClick:
            if (pass == stepPass + 9) {
                dateWithBox = GetCurrentDate();
                clockHeldWithBox = GetGameClock() && !GetGameClock()->IsRunning();
                stripBefore = region(full, stripRect);
                // The slowest speed while the first box is handled, so that
                // no day's new messages come between its steps.
                if (CConfigFile* config = GetConfigFile()) config->Record().gameSpeed = 0;
            }
            if (pass > stepPass + 10 && !OnTop<CScenarioInfoBox>()) {
                boxGone = true;
                next(Step::FirstBox);
            }
            break;
        case Step::FirstBox:
            if (CMessageBoxBase* box = OnTop<CMessageBoxBase>()) {
                if (boxKind < 0) {
                    boxKind = box->kind;
                    boxCountry = box->country;
                    boxButtons = box->GetButtonCount();
                    boxRect = Around(*box);
                    stepPass = pass;
                } else if (pass == stepPass + 2) {
                    boxShot = region(full, boxRect);
                    Save("box.bmp");
                    script(Click(pass + 2, "right", {box->x + box->width / 2, box->y + 30}));
                    next(Step::Settings);
                }
            } else if (pass > stepPass + 2000) {
                next(Step::Done);
                platform::inject::quit();
            }
            break;
        case Step::Settings:
            if (CMessageKindSettingsBox* settings = OnTop<CMessageKindSettingsBox>()) {
                if (settingsKind == -2) {
                    settingsKind = settings->kind;
                    boxStays = OnTop<CMessageBoxBase>() != nullptr;
                    settingsRect = Around(*settings);
                    settingsBefore = region(lastFull, settingsRect);
                    stepPass = pass;
                } else if (pass == stepPass + 2) {
                    settingsShot = region(full, settingsRect);
                    boxesBefore = CountOpen<CMessageBoxBase>();
                    Save("settings.bmp");
                    script(Click(pass + 2, "left",
                                 Middle(*settings->GetOk(), settings->x, settings->y)) +
                           std::to_string(pass + 6) + " key Return\n");
                }
            } else if (settingsKind != -2 && pass >= stepPass + 10) {
                // Return ran after pass stepPass + 8 and reached the box in the next.
                settingsGone = true;
                boxesAfter = CountOpen<CMessageBoxBase>();
                monthsFrom = GetCurrentDate();
                if (CConfigFile* config = GetConfigFile()) config->Record().gameSpeed = 7;
                next(Step::Months);
            } else if (pass > stepPass + 60) {
                next(Step::Done);
                platform::inject::quit();
            }
            break;
        case Step::Months:
            // Every box that opens is answered with Return, as a player would.
            if (OnTop<CMessageBoxBase>() && input.Finished())
                script(std::to_string(pass + 1) + " key Return\n");
            if (GetCurrentDate().DayCount() >= monthsFrom.DayCount() + 60 && input.Finished() &&
                !OnTop<CMessageBoxBase>()) {
                // No box now: the map where the first one stood.
                boxAfter = region(full, boxRect);
                logAfterMonths = log ? log->GetCount() : 0;
                monthsTo = GetCurrentDate();
                if (log)
                    for (size_t i = 0; i < log->GetCount(); ++i)
                        logLines.push_back(log->GetEntry(i).text);
                stripAfter = region(full, stripRect);
                Save("log.bmp");
                // The events a player may be asked: dated ones, not the
                // computer's own.
                if (CEventDatabase* db = GetEventDatabase())
                    for (const auto& e : db->GetEvents())
                        if (!e->aiEvent && !e->random && !e->invention && !e->campaign &&
                            !e->actions[0].IsEmpty())
                            candidates.push_back(e->GetEventId());
                next(Step::Event);
            }
            break;
        case Step::Event:
            if (CEventWindow* window = OnTop<CEventWindow>()) {
                if (!event) {
                    event = window->event;
                    eventRect = Around(*window);
                    eventBefore = region(lastFull, eventRect);
                    eventPending = !event->pendingChoices.empty();
                    stepPass = pass;
                } else if (pass == stepPass + 2) {
                    eventShot = region(full, eventRect);
                    Save("event.bmp");
                    CButton* first = nullptr;
                    for (CGfxObject* o : *window->GetChoices())
                        if (auto* b = dynamic_cast<CButton*>(o)) {
                            ++eventButtons;
                            if (!first) first = b;
                        }
                    if (log) logBeforeAnswer = log->GetCount();
                    if (first)
                        script(Click(pass + 2, "left", Middle(*first, window->x, window->y)));
                    next(Step::Answered);
                }
            } else if (OnTop<CMessageBoxBase>()) {
                if (input.Finished()) script(std::to_string(pass + 1) + " key Return\n");
            } else if (pass >= stepPass + 5) {
                // The next candidate, until one reaches the player's screen.
                if (candidate >= candidates.size() || candidate >= 50) {
                    next(Step::Done);
                    platform::inject::quit();
                    break;
                }
                if (CEventDatabase* db = GetEventDatabase())
                    db->ForceEvent(kPlayer, candidates[candidate++]);
                stepPass = pass;
            }
            break;
        case Step::Answered:
            if (!OnTop<CEventWindow>() && event && event->pendingChoices.empty()) {
                eventAnswered = true;
                if (log)
                    for (size_t i = logBeforeAnswer; i < log->GetCount(); ++i)
                        eventLine |= log->GetEntry(i).text.find(event->GetDisplayName()) !=
                                     std::string::npos;
                if (eventLine || pass > stepPass + 30) {
                    next(Step::Done);
                    platform::inject::quit();
                }
            } else if (pass > stepPass + 200) {
                next(Step::Done);
                platform::inject::quit();
            }
            break;
        case Step::Done:
            break;
        }
        lastFull = full;
    };
    input.RunFrame(0);
    ASSERT_EQ(GameMain(options), 0);
    KeepShots({"start.bmp", "box.bmp", "settings.bmp", "log.bmp", "event.bmp"});

    // The start box: the date stood while it was open; its button started it.
    ASSERT_FALSE(startShot.empty()) << "no start box in " << pass << " passes";
    EXPECT_EQ(dateWithBox.DayCount(), startDate.DayCount());
    EXPECT_TRUE(clockHeldWithBox);
    EXPECT_TRUE(boxGone) << "the click closed the start box";
    // The first box of the simulation: its shield, buttons and picture.
    ASSERT_GE(boxKind, 0) << "no message box opened";
    EXPECT_GE(boxCountry, 0) << "the box shows a country's shield";
    EXPECT_GE(boxButtons, 1u);
    EXPECT_EQ(boxesAfter, boxesBefore - 1) << "Return closed the box";
    EXPECT_TRUE(Drawn(boxAfter, boxShot)) << "the box is drawn over the map";
    // A right click: the kind's settings box over the message, which stays.
    EXPECT_EQ(settingsKind, boxKind);
    EXPECT_TRUE(boxStays);
    EXPECT_TRUE(Drawn(settingsBefore, settingsShot)) << "the settings box is drawn";
    EXPECT_TRUE(settingsGone);
    // Two game months: the log strip filled (lines of text over a dark strip
    // as wide as the screen change a smaller share of it).
    EXPECT_GE(monthsTo.DayCount(), startDate.DayCount() + 60) << "the click started the date";
    EXPECT_GE(logAfterMonths, logAtStart + 5);
    // Every line the handlers wrote found its kind's text.
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("UNKNOWN STRING"), std::string::npos) << line;
    EXPECT_TRUE(Drawn(stripBefore, stripAfter, 40)) << "the log strip shows the new lines";
    // The event: its window, answered with a click.
    ASSERT_NE(event, nullptr) << "no event window for " << candidate << " events forced";
    EXPECT_TRUE(eventPending);
    EXPECT_GE(eventButtons, 1u);
    EXPECT_TRUE(Drawn(eventBefore, eventShot)) << "the event window is drawn";
    EXPECT_TRUE(eventAnswered) << "the click posted the choice and it was carried out";
    EXPECT_TRUE(eventLine) << "the answered event's line in the log";
    EXPECT_EQ(step, Step::Done);
}

} // namespace
