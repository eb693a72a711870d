// The game screen: the interface root's input routing, the player
// country's construction, its window protocol and history, the button
// bar's commands, the top bar, the alert icons and the unit locator, on a
// headless screen over the small generated world.
#include "support/Goldens.h"
#include "ScreenBench.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/EventClasses.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "screen/MapHooks.h"
#include "screen/MapModes.h"
#include "screen/UnitLocator.h"
#include "world/ProvinceIcons.h"

namespace {

using screentest::ScreenBench;

// The key codes are the plain characters; the Ctrl key itself is not in the event but in the
// global CtrlDown, which the test sets.
constexpr int kCtrlPlus = '+', kCtrlMinus = '-';

// Each part writes its name into a list when it is asked. An answer of 0 passes the event on to
// the next part, and 3 means it was taken and ends the round.
TEST(InterfaceRootRouting, TheConsoleFirstThenTheOptionsMenuAlone) {
    ScreenBench bench;
    SScreenParts& parts = ScreenParts();
    std::vector<std::string> seen;
    int consoleAnswer = 0;
    bool menuOpen = false;
    parts.console = [&](CZUEvent*) {
        seen.push_back("console");
        return consoleAnswer;
    };
    parts.optionsMenuOpen = [&] { return menuOpen; };
    parts.optionsMenu = [&](CZUEvent*) {
        seen.push_back("menu");
        return 3;
    };
    parts.popupMenu = [&](CZUEvent*) {
        seen.push_back("popup");
        return 0;
    };
    parts.messageLog = [&](CZUEvent*) {
        seen.push_back("log");
        return 0;
    };
    parts.mapLeftUp = [&](CZUEvent*) {
        seen.push_back("map");
        return 3;
    };
    // The four cases cross the console's answer with the menu's state. With 0 and a closed menu
    // the event travels through popup and log to the map, whose 3 comes back. With the menu open
    // it stops there, and a console that answers 3 hides even the menu.
    struct Case {
        int console;
        bool menu;
        std::vector<std::string> expected;
        int answer;
    } cases[] = {
        {0, false, {"console", "popup", "log", "map"}, 3},
        {3, false, {"console"}, 3},
        {0, true, {"console", "menu"}, 3},
        {3, true, {"console"}, 3},
    };
    for (const Case& c : cases) {
        seen.clear();
        consoleAnswer = c.console;
        menuOpen = c.menu;
        EXPECT_EQ(bench.Send(kInputLeftUp, 600, 300), c.answer);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST(InterfaceRootRouting, CtrlPlusAndMinusChangeTheSpeedOnlyWhereTheSimulationRuns) {
    ScreenBench bench;
    std::vector<std::string> logged;
    ScreenParts().addLogLine = [&](const std::string& line) { logged.push_back(line); };
    // CtrlDown is a global, so it is set back to false at the end of the test; otherwise later key
    // events would count as Ctrl combinations.
    CtrlDown = true;
    // Each press raises the speed by one and logs one line, so seven presses end at 7 with seven
    // lines.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(bench.Send(kInputKey, 0, 0, kCtrlPlus), 3);
    EXPECT_EQ(ConfigGameSpeed(), 7);
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(logged.back(), "Game speed 7");
    // At the top speed of 7 the key is still taken, with answer 3, but neither the speed nor the
    // log changes.
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, kCtrlPlus), 3);
    EXPECT_EQ(ConfigGameSpeed(), 7);
    EXPECT_EQ(logged.size(), 7u);
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, kCtrlMinus), 3);
    EXPECT_EQ(ConfigGameSpeed(), 6);
    // A client takes the key and changes nothing.
    MessageHooks().isSimulationAllowed = [] { return false; };
    logged.clear();
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, kCtrlPlus), 3);
    EXPECT_EQ(ConfigGameSpeed(), 6);
    EXPECT_TRUE(logged.empty());
    CtrlDown = false;
}

TEST(InterfaceRootRouting, WithTheBookOpenNeitherPauseNorChatNorLogSeeEvents) {
    ScreenBench bench;
    std::vector<std::string> seen;
    // The hook reads this variable by reference, so setting it to false further down closes the
    // book without installing a new hook.
    bool book = true;
    ScreenParts().bookOpen = [&] { return book; };
    ScreenParts().chatLine = [&](CZUEvent*) {
        seen.push_back("chat");
        return 0;
    };
    ScreenParts().messageLog = [&](CZUEvent*) {
        seen.push_back("log");
        return 0;
    };
    ScreenParts().console = [&](CZUEvent*) {
        seen.push_back("console");
        return 0;
    };
    CInterfaceButton* pause = bench.player->ButtonBar().GetButton(27);
    ASSERT_NE(pause, nullptr);
    // The button is moved to a known place so that the press lands in its middle, whatever the
    // layout did with it.
    pause->SetPosition(700, 10);
    const int px = 700 + pause->GetFrameWidth() / 2, py = 10 + pause->GetHeight() / 2;
    bench.Send(kInputLeftDown, px, py);
    // With the book open not even the console is asked, and the pause button under the pointer is
    // not pressed down.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(pause->IsUp());
    book = false;
    bench.Send(kInputLeftDown, 600, 300);
    // Once the book is closed, a press on the map goes to the console, then the chat line, then
    // the message log, since each answers 0.
    EXPECT_EQ(seen, (std::vector<std::string>{"console", "chat", "log"}));
}

TEST(PlayerCountry, ConstructionOrderAndDisplayListDepths) {
    ScreenBench bench;
    // The bench records the ids in the order the windows are created, and the whole sequence must
    // equal the kWindowOrder table.
    EXPECT_EQ(GetPlayerCountry(), bench.player);
    EXPECT_EQ(bench.order, std::vector<int>(std::begin(CPlayerCountry::kWindowOrder),
                                            std::end(CPlayerCountry::kWindowOrder)));
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 0);
    EXPECT_EQ(MapModeState().mode, 1);
    std::vector<std::pair<int, int>> entries; // the player's: {depth, pass}
    for (CLayerEntry* e : bench.layers)
        if (e->object && std::string(e->object->GetName()) == "playercountry") entries.push_back({e->depth, e->pass});
    // The player country stands in the list six times, with one object behind all entries; the
    // pass number tells them apart. The list is walked in its own order, so the comparison also
    // checks that the depths ascend.
    EXPECT_EQ(entries, (std::vector<std::pair<int, int>>{{400, 3}, {500, 6}, {1250, 0}, {2202, 2}, {2400, 4}, {9000, 5}}));
    std::vector<std::pair<int, int>> root, locator;
    for (CLayerEntry* e : bench.layers) {
        if (e->object == GetInterfaceRoot()) root.push_back({e->depth, e->pass});
        if (e->object == bench.player->GetUnitLocator()) locator.push_back({e->depth, e->pass});
    }
    EXPECT_EQ(root, (std::vector<std::pair<int, int>>{{1000, 0}, {2200, 4}, {2500, 2}}));
    EXPECT_EQ(locator, (std::vector<std::pair<int, int>>{{2152, 0}}));
    // Buttons 1 and 27 take the End and Pause keys; the screen buttons call
    // the player country.
    EXPECT_EQ(bench.player->ButtonBar().GetButton(1)->hotKey, 17);
    EXPECT_EQ(bench.player->ButtonBar().GetButton(27)->hotKey, 19);
    EXPECT_EQ(bench.player->ButtonBar().GetButton(20)->listener, bench.player);
    // Button 11 has no listener, unlike button 20, so a check for the player country as listener
    // would not hold for the whole bar.
    EXPECT_EQ(bench.player->ButtonBar().GetButton(11)->listener, nullptr);
    // The country leaves everything behind it.
    DestroyAllCountries();
    EXPECT_EQ(GetPlayerCountry(), nullptr);
    EXPECT_TRUE(GetInterfaceRoot()->FrontMembers().empty());
    for (CLayerEntry* e : bench.layers) EXPECT_NE(std::string(e->object->GetName()), "playercountry");
}

TEST(PlayerCountry, TheWindowProtocol) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    // Id 0 with an empty history: window 0 and a blank title.
    pc.SetTitleText("before");
    pc.OpenWindow(0, false);
    EXPECT_EQ(pc.GetCurrentWindowId(), 0);
    EXPECT_EQ(pc.GetTitleText(), " ");
    // Opening without a window open adds no history; then each one does.
    pc.OpenWindow(32, false);
    EXPECT_TRUE(pc.History().empty());
    // The window being left goes into the history, not the one being opened: opening 33 over 32
    // stores 32 with its caption.
    pc.OpenWindow(33, false);
    ASSERT_EQ(pc.History().size(), 1u);
    EXPECT_EQ(pc.History()[0]->windowId, 32);
    EXPECT_EQ(pc.History()[0]->caption, "title 32");
    // The no-history flag adds none.
    pc.OpenWindow(12, true);
    EXPECT_EQ(pc.History().size(), 1u);
    // Back takes the newest entry off.
    pc.WindowBack();
    EXPECT_EQ(pc.GetCurrentWindowId(), 32);
    EXPECT_TRUE(pc.History().empty());
    // Re-opening the current window: close then open, no entry.
    bench.log.calls.clear();
    // The recorded calls show that the window is really closed and opened again, even though its
    // id is already the current one.
    pc.OpenWindow(32, true);
    EXPECT_EQ(bench.log.calls, (std::vector<std::string>{"close 32", "open 32"}));
    EXPECT_TRUE(pc.History().empty());
    // The window stands below the top frame, 16 pixels lower per entry.
    const int top = GetInterfaceRoot()->TopFrameBottom();
    // With an empty history window 32 stands right at the top frame's lower edge. Opening 33
    // stores one entry, so 33 moves down by the 16 pixels of one header.
    EXPECT_EQ(pc.GetWindow(32)->y, top);
    pc.OpenWindow(33, false);
    EXPECT_EQ(pc.GetWindow(33)->y, top + 16);
    // The subject goes with the window into the history and comes back.
    pc.SetSubject(4, 77);
    pc.OpenWindow(7, false);
    EXPECT_TRUE(pc.GetPendingSubject().IsNull());
    pc.OpenWindow(12, false);
    pc.WindowBack();
    EXPECT_EQ(static_cast<screentest::CRecordingWindow*>(pc.GetWindow(7))->subject, CObjectId(4, 77));
    // Opening any window sets the locator back to mode 0.
    pc.GetUnitLocator()->SetMode(2);
    pc.OpenWindow(26, true);
    EXPECT_EQ(pc.GetUnitLocator()->GetMode(), 0);
}

TEST(PlayerCountry, BackWithAnEmptyHistoryByMapModeAndProvince) {
    struct Case {
        int mode;
        int topology;
        int window;
        const char* title;
    } cases[] = {{1, 3, 0, " "}, {2, 3, 2, "title 2"}, {2, 7, 0, "kept"}, {1, 7, 0, "kept"}};
    for (const Case& c : cases) {
        ScreenBench bench;
        CPlayerCountry& pc = *bench.player;
        GetProvince(12)->topology = c.topology;
        SelectProvince(12);
        RecolourMap(pc.GetIndex(), c.mode);
        // Opened with the no-history flag, so the later request for window 0 finds nothing to go
        // back to.
        pc.OpenWindow(32, true);
        pc.SetTitleText("kept");
        pc.OpenWindow(0, false);
        EXPECT_EQ(pc.GetCurrentWindowId(), c.window) << c.mode << " " << c.topology;
        EXPECT_EQ(pc.GetTitleText(), c.title);
        EXPECT_TRUE(pc.History().empty());
    }
}

TEST(PlayerCountry, ClickingTheThirdOfFiveHeadersReopensItsWindow) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    pc.OpenWindow(32, true);
    // Each opening pushes the window before it, so the history becomes 32, 33, 12, 23, 26 while 18
    // is open. The subject carries the window's own id, which makes it easy to tell whose subject
    // comes back.
    for (int id : {33, 12, 23, 26, 18}) {
        pc.SetSubject(4, id);
        pc.OpenWindow(id, false);
    }
    ASSERT_EQ(pc.History().size(), 5u);
    pc.Draw(0); // places the headers
    CHistoryHeader* third = pc.History()[2];
    EXPECT_EQ(third->windowId, 12);
    const int hx = third->x + 20, hy = third->y + 5;
    bench.Click(hx, hy);
    EXPECT_EQ(pc.GetCurrentWindowId(), 12);
    // Going back to the third header removes it and the two newer ones, 23 and 26. What remains is
    // 32 and 33, the entries that were older than window 12.
    EXPECT_EQ(pc.History().size(), 2u);
    EXPECT_EQ(static_cast<screentest::CRecordingWindow*>(pc.GetWindow(12))->subject, CObjectId(4, 12));
}

TEST(PlayerCountry, ScreenButtonsRunTheirCommands) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    SetupMapView();
    // The overview buttons clear the history and open their window.
    pc.OpenWindow(33, true);
    pc.OpenWindow(23, false);
    pc.OnButtonBar(1);
    EXPECT_EQ(pc.GetCurrentWindowId(), 32);
    EXPECT_TRUE(pc.History().empty());
    // Zoom.
    SetMapZoom(1);
    // Button 3 zooms in, which lowers the level from 1 to 0, and button 4 zooms out, back to 1. A
    // smaller level means a closer map.
    pc.OnButtonBar(3);
    EXPECT_EQ(GetMapZoom(), 0);
    pc.OnButtonBar(4);
    EXPECT_EQ(GetMapZoom(), 1);
    // Map modes recolour the map; the political one leaves the diplomacy window.
    struct Mode {
        int button, mode;
    } modes[] = {{20, 0}, {21, 1}, {22, 5}, {23, 8}, {24, 11}};
    for (const Mode& m : modes) {
        pc.OnButtonBar(m.button);
        EXPECT_EQ(MapModeState().mode, m.mode) << m.button;
        EXPECT_TRUE(pc.deferredFog);
    }
    // Window 2 is open when the political mode's button is pressed, and the country must then
    // return to window 0.
    pc.OpenWindow(2, true);
    pc.OnButtonBar(20);
    EXPECT_EQ(pc.GetCurrentWindowId(), 0);
    // Pause: message 159 with the player's number, queued for broadcast.
    GetScheduler().Reset();
    pc.OnButtonBar(27);
    int pauses = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == 159 && m->GetSendFlag()) ++pauses;
    });
    EXPECT_EQ(pauses, 1);
    ScreenParts().bookOpen = [] { return true; };
    // The first pause message is still queued, so a count of 1 means the press with the book open
    // added nothing.
    pc.OnButtonBar(27);
    pauses = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) { pauses += m->GetId() == 159; });
    EXPECT_EQ(pauses, 1);
    // The layout puts the fixed buttons where they belong.
    pc.LayoutButtonBar();
    EXPECT_EQ(pc.ButtonBar().GetButton(3)->x, 188);
    EXPECT_EQ(pc.ButtonBar().GetButton(3)->y, 742);
    EXPECT_EQ(pc.ButtonBar().GetButton(21)->y, 666);
    EXPECT_EQ(pc.ButtonBar().GetButton(1)->x, 96);
    // Hidden buttons are not removed but moved far off the left edge, to x -1000, and a new layout
    // brings them back.
    pc.HideButtons();
    EXPECT_EQ(pc.ButtonBar().GetButton(3)->x, -1000);
}

TEST(PlayerCountry, ZoomButtonsFollowTheZoomLevel) {
    struct Case {
        int width, zoom;
        bool inDisabled, outDisabled;
    } cases[] = {{1024, 0, true, false}, {1024, 2, false, false}, {1280, 2, false, true}, {1024, 3, false, true}};
    for (const Case& c : cases) {
        ScreenBench bench(c.width, c.width == 1024 ? 768 : 1024);
        SetupMapView();
        SetMapZoom(c.zoom);
        // The buttons are read after message 26 has been delivered, since changing the zoom level
        // comes first and the message lets the country bring its buttons up to date.
        bench.Deliver(26);
        EXPECT_EQ(bench.player->ButtonBar().GetButton(3)->disabled, c.inDisabled) << c.width << " " << c.zoom;
        EXPECT_EQ(bench.player->ButtonBar().GetButton(4)->disabled, c.outDisabled) << c.width << " " << c.zoom;
    }
}

TEST(PlayerCountry, TheTopBarAt1280AndTheSaveIndicator) {
    ScreenBench bench(1280, 1024);
    CPlayerCountry& pc = *bench.player;
    // The two figures show different conversions: manpower drops its fraction, so 1234.6 reads
    // 1234, while cash is rounded, so 99.5 reads 100.
    pc.manpower = 1234.6f;
    pc.cash = 99.5f;
    GetGameClock()->SetRunning(true);
    pc.Draw(5);
    ASSERT_EQ(pc.lastTopBar.size(), 6u);
    // The bar is laid out for 1024 pixels and centred, so at 1280 everything shifts by (1280 -
    // 1024) / 2 = 128. This icon's 394 is 266 + 128, and the value follows 30 pixels to its right.
    EXPECT_EQ(pc.lastTopBar[0].iconX, 394);
    EXPECT_EQ(pc.lastTopBar[0].valueX, 424);
    EXPECT_EQ(pc.lastTopBar[0].value, "1234");
    EXPECT_EQ(pc.lastTopBar[4].value, "100");
    EXPECT_EQ(pc.lastTopBar[5].iconX, 128 + 958);
    EXPECT_EQ(pc.lastDateColourGrey, 0);
    // The top bar picture stands at I + 244.
    auto pixel = [](int x, int y) { return *reinterpret_cast<uint16_t*>(BackImage->PixelAddress(x, y)); };
    // With the shift of 128 the picture begins at 128 + 244 = 372. A pixel just inside it has
    // colour and the one at 371 is still black.
    EXPECT_NE(pixel(372 + 5, 5), 0);
    EXPECT_EQ(pixel(371, 5), 0);

    // With both flags set, the autosave text wins, and one draw clears both, so the quicksave text
    // does not turn up later.
    pc.quicksaveFlag = true;
    pc.autosaveFlag = true;
    pc.Draw(2);
    EXPECT_EQ(pc.lastSaveIndicator, "AUTOSAVE");
    EXPECT_EQ(pc.lastSaveIndicatorY, 72);
    EXPECT_FALSE(pc.autosaveFlag);
    EXPECT_FALSE(pc.quicksaveFlag);
    // Paused: a grey date and the indicator lower.
    GetGameClock()->SetRunning(false);
    pc.quickloadFlag = true;
    // Drawing the indicator uses up its flag: this draw shows QUICKLOAD 16 pixels lower than while
    // running, 88 instead of 72, and the next draw of the same pass leaves the text empty.
    pc.Draw(2);
    pc.Draw(5);
    EXPECT_EQ(pc.lastSaveIndicator, "QUICKLOAD");
    EXPECT_EQ(pc.lastSaveIndicatorY, 88);
    EXPECT_EQ(pc.lastDateColourGrey, 1);
    pc.Draw(2);
    EXPECT_EQ(pc.lastSaveIndicator, "");
    // With the book open the top bar is not drawn, the tooltip box is.
    pc.instantTooltip = "a page's column";
    ScreenParts().bookOpen = [] { return true; };
    // The list still holds the six entries of an earlier draw, so it is emptied to show that this
    // draw adds none.
    pc.lastTopBar.clear();
    pc.Draw(5);
    EXPECT_TRUE(pc.lastTopBar.empty());
    EXPECT_GT(pc.lastTooltipBox.width, 0);
}

TEST(PlayerCountry, AlertIconsStandInFlagOrderAndOpenTheirWindows) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    // All flags are cleared first because the icons stand side by side without gaps. Any other
    // alert set before these two would push them to the right.
    std::fill(std::begin(pc.alerts), std::end(pc.alerts), false);
    pc.alerts[CPlayerCountry::kResearch] = true;
    pc.alerts[CPlayerCountry::kRevolt] = true;
    pc.LayoutAlerts();
    EXPECT_EQ(pc.alertIcons[3]->x, 248); // research
    // The second shown icon stands 40 pixels after the first. Icons whose flag is off wait at x
    // -1000, where they cannot be clicked.
    EXPECT_EQ(pc.alertIcons[4]->x, 288); // revolt
    EXPECT_EQ(pc.alertIcons[3]->y, 54);
    EXPECT_EQ(pc.alertIcons[0]->x, -1000);
    const int rx = 248 + 10, ry = 54 + 10;
    EXPECT_TRUE(pc.IsOverAlertIcon(rx, ry));
    EXPECT_EQ(pc.AlertTooltip(rx, ry), "No research under way");
    EXPECT_EQ(pc.AlertTooltip(10, 10), "");
    // While the industry tech window is open the research icon does nothing.
    pc.OpenWindow(24, true);
    bench.Click(rx, ry);
    EXPECT_EQ(pc.GetCurrentWindowId(), 24);
    // While the research window itself is open it opens it again.
    pc.OpenWindow(23, true);
    bench.log.calls.clear();
    bench.Click(rx, ry);
    EXPECT_EQ(pc.GetCurrentWindowId(), 23);
    EXPECT_EQ(bench.log.calls, (std::vector<std::string>{"close 23", "open 23"}));
    EXPECT_TRUE(pc.History().empty());
    // Elsewhere it opens the research window without history.
    pc.OpenWindow(32, true);
    bench.Click(rx, ry);
    EXPECT_EQ(pc.GetCurrentWindowId(), 23);
    EXPECT_TRUE(pc.History().empty());
    // The revolt icon switches the map to mode 11.
    bench.Click(288 + 10, ry);
    EXPECT_EQ(MapModeState().mode, 11);
}

TEST(PlayerCountry, TheDayComputesTheAlerts) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    // Net worth that does not rise raises the budget alert and a mobilization of -1 the
    // mobilisation alert. The second round reverses both values and expects those two alerts to go
    // out.
    pc.netWorthRising = false;
    pc.mobilization = -1;
    // The province goes into the owned list and also gets its owner pointer, so that both sides of
    // the ownership agree when the alerts are computed.
    pc.ownedProvinces.AddTail(20);
    GetProvince(20)->owner = &pc;
    pc.ComputeAlerts();
    EXPECT_TRUE(pc.alerts[CPlayerCountry::kBudget]);
    EXPECT_TRUE(pc.alerts[CPlayerCountry::kResearch]);
    EXPECT_TRUE(pc.alerts[CPlayerCountry::kMobilisation]);
    EXPECT_FALSE(pc.alerts[CPlayerCountry::kForcePool]);
    pc.netWorthRising = true;
    pc.mobilization = 0;
    pc.ComputeAlerts();
    EXPECT_FALSE(pc.alerts[CPlayerCountry::kBudget]);
    EXPECT_FALSE(pc.alerts[CPlayerCountry::kMobilisation]);
}

TEST(UnitLocator, ModeZeroMarksNothingAtPeaceAndMessage249ReturnsToIt) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    CUnitLocator* locator = pc.GetUnitLocator();
    EXPECT_EQ(locator->GetMode(), 0);
    EXPECT_TRUE(locator->DotProvinces().empty());
    locator->SetMode(1);
    EXPECT_EQ(locator->GetMode(), 1);
    // Asking for a refresh queues message 249 to this country itself; its arrival ends the display
    // of the dots.
    locator->RequestRefresh();
    int expiries = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == 249) {
            ++expiries;
            EXPECT_EQ(m->GetRecipient(), CObjectId(kIdTypeCountry, pc.GetIndex()));
        }
    });
    EXPECT_EQ(expiries, 1);
    // The dots stay ten game days.
    ASSERT_NE(HookCurrentDate(), nullptr);
    // The date is copied before the ten days are added, so the game's current date stays as it is.
    CDate due = *HookCurrentDate();
    due.AddDays(10);
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == 249) {
            EXPECT_EQ(m->GetDueDate(), due);
        }
    });
    // A fresh message 249 is handed over directly instead of letting ten days pass; the country
    // passes the result on by setting the locator back to mode 0.
    auto expiry = screentest::Message(249, CObjectId(kIdTypeCountry, pc.GetIndex()));
    pc.HandleEvent(expiry.get());
    EXPECT_EQ(locator->GetMode(), 0);
}

TEST(UnitLocator, ModeOneMarksArmiesAndModeTwoFleets) {
    ScreenBench bench;
    CPlayerCountry& pc = *bench.player;
    // An army in province 12, an empty fleet in province 30 and an army
    // aboard it.
    CArmy army(&pc), aboard(&pc);
    CNavy fleet(&pc);
    army.province = 12;
    fleet.province = 30;
    aboard.province = 30;
    // An army with a carrier is not marked by itself. In mode 1 just province 12 shows, although
    // the second army is in province 30, and in mode 2 province 30 shows for the fleet.
    aboard.carrier = &fleet;
    for (CUnit* u : std::initializer_list<CUnit*>{&army, &fleet, &aboard}) pc.units.AddTail(u);
    struct Case {
        int mode, kept;
        std::vector<int> dots;
    } cases[] = {{1, 1, {12}}, {2, 2, {30}}, {3, 0, {}}, {0, 0, {}}};
    for (const Case& c : cases) {
        pc.GetUnitLocator()->SetMode(c.mode);
        EXPECT_EQ(pc.GetUnitLocator()->GetMode(), c.kept) << c.mode;
        EXPECT_EQ(pc.GetUnitLocator()->DotProvinces(), c.dots) << c.mode;
    }
    for (CUnit* u : std::initializer_list<CUnit*>{&army, &fleet, &aboard}) pc.units.Remove(u);
    // The carrier link is cut before the locals are destroyed, so that no army still refers to a
    // fleet when the destructors run.
    aboard.carrier = nullptr;
}

TEST(PlayerCountry, TheProvinceTraceIsWrittenOnlyWithTheConsoleSwitch) {
    ScreenBench bench;
    halbrent::test::TempDir dir;
    // The trace is written under a relative name, so the scope makes the temporary folder the game
    // folder and the file lands there.
    gfxtest::GameFolderScope here(dir.path());
    bool ids = false;
    ScreenParts().showProvinceIds = [&] { return ids; };
    bench.Send(kInputLeftDown, 600, 300);
    bench.Send(kInputKey, 0, 0, 'q');
    // A click and a key press both go by with the switch off, and neither may create the file.
    EXPECT_FALSE(std::filesystem::exists(dir / "provs.txt"));
    ids = true;
    bench.Send(kInputLeftDown, 600, 300);
    EXPECT_TRUE(std::filesystem::exists(dir / "provs.txt"));
}

TEST(PlayerCountry, AWinnerFromTheWireIsCheckedBeforeUse) {
    ScreenBench bench;
    std::vector<int> winners;
    for (int w : {-1, ScreenBench::kPlayer, 4000, -7}) {
        // 99 is a marker that none of the messages carries. If it is still there after the
        // message, the value was refused.
        bench.player->winner = 99;
        CValueEvent m(75, kGameId, w);
        // Refused values get the same answer 3 as accepted ones. Only -1 and the number of an
        // existing country are stored; 4000 lies beyond the countries and -7 below the one
        // negative value allowed.
        EXPECT_EQ(bench.player->HandleEvent(&m), 3);
        if (bench.player->winner != 99) winners.push_back(bench.player->winner);
    }
    EXPECT_EQ(winners, (std::vector<int>{-1, ScreenBench::kPlayer}));
}

} // namespace

namespace {

// A crop of the back buffer as rows of hexadecimal pixels.
std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
    return halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, x0, y0, x1, y1);
}

void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS, name, rows);
}

TEST(GameScreenGoldens, TheTopBarAndTheWindowPanelInBothFormats) {
    for (int format : {0, 1}) {
        const std::string suffix = format == 0 ? "_565" : "_555";
        ScreenBench bench(1024, 768, format);
        CPlayerCountry& pc = *bench.player;
        pc.manpower = 1234.0f;
        pc.leadership = 56.0f;
        // The back buffer is blackened before each picture so that the golden holds nothing but
        // what this draw put there.
        BackImage->Fill(0);
        pc.Draw(5);
        ExpectGolden("topbar_figures" + suffix, Crop(260, 8, 380, 40));
        pc.OpenWindow(33, true);
        // Opening 12 over 33 leaves one history entry, so the cropped panel includes a header
        // above the window.
        pc.OpenWindow(12, false);
        BackImage->Fill(0);
        // The root draws before the player country, so the country's panel and header lie on top
        // of the root's picture.
        GetInterfaceRoot()->Draw(0);
        pc.Draw(0);
        ExpectGolden("window_panel" + suffix, Crop(0, 38, 244, 80));
    }
}

} // namespace

namespace {

// The map marks the national provinces of the country the windows selected:
// the province icons ask the game screen for it.
TEST(GameScreenHooks, TheDisplayCountryIsTheWindowsSelection) {
    ScreenBench bench;
    // The bench's construction has installed the hook; the assertion ends the test before an empty
    // one could be called.
    ASSERT_TRUE(ProvinceIconHooks().displayCountry);
    CCountry* other = CCountry::Create(12);
    ASSERT_NE(other, nullptr);
    const struct {
        CCountry* target;
        // A selected country shows as its index, and no selection as -1.
        int shown;
    } cases[] = {{bench.player, ScreenBench::kPlayer}, {other, 12}, {nullptr, -1}};
    for (const auto& c : cases) {
        bench.player->diplomacyTarget = c.target;
        EXPECT_EQ(ProvinceIconHooks().displayCountry(), c.shown);
    }
    ResetProvinceIconHooks();
}

} // namespace

namespace {

// The icon hooks go back to empty when a case ends, however it ends.
struct IconHooksScope {
    // A failed ASSERT returns from the test at once, and the destructor still runs then, which a
    // reset written as the last statement would not.
    ~IconHooksScope() { ResetProvinceIconHooks(); }
};

// Copies the whole back buffer row by row, so two pictures can be compared after the surface has
// been drawn over.
std::vector<uint16_t> BackPixels() {
    std::vector<uint16_t> out;
    for (int y = 0; y < BackImage->height; ++y)
        for (int x = 0; x < BackImage->width; ++x)
            out.push_back(gfxtest::Pixel(*BackImage, x, y));
    return out;
}

// The goods icon on the map is the interface's goods strip, the good's
// frame with its corner at the province's icon position, shrunk with the
// zoom; it shows only with the goods display bit and while the province
// is in sight.
TEST(GameScreenHooks, TheMapShowsTheInterfacesGoodsIconAtTheProvince) {
    struct Case {
        const char* name;
        int good, zoom;
        uint32_t flags;
        bool visible, shown;
    } const cases[] = {
        {"a good", 7, 0, kIconGoods, true, true},
        {"another good", 30, 0, kIconGoods, true, true},
        {"zoomed out", 7, 1, kIconGoods, true, true},
        {"without the goods bit", 7, 0, 0, true, false},
        {"out of sight", 7, 0, kIconGoods, false, false},
        {"a good past the strip", CPlayerCountry::kGoodsIconFrames, 0, kIconGoods, true, false},
        {"a negative good", -1, 0, kIconGoods, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the bench, so it is destroyed after it: the hooks are emptied once the
        // bench has gone.
        IconHooksScope scope;
        ScreenBench bench;
        ASSERT_TRUE(ProvinceIconHooks().drawGoodsIcon);
        ASSERT_NE(bench.player->GetGoodsIcons(), nullptr);
        SetupMapView();
        SetMapZoom(c.zoom);
        CProvince* p = FindProvince(1);
        ASSERT_NE(p, nullptr);
        p->iconPosition = {10000, 5000};
        // The map is scrolled to the icon's own position, so that the icon falls inside the
        // picture. The zoom is set before, because the place on the screen depends on it.
        ScrollMapTo(10000, 5000);
        p->onScreen = 1;
        p->SetVisible(c.visible);
        p->goods = c.good;
        // Map mode 0 draws no constructions, so nothing else follows the icon.
        ProvinceIconHooks().mapMode = [] { return 0; };
        uint32_t flags = 0;
        // The hook reads the local variable by reference, so the same province can be drawn with
        // and without the goods bit by changing the variable between the draws.
        ProvinceIconHooks().displayFlags = [&flags] { return flags; };
        const GfxRect clip{0, 0, BackImage->width, BackImage->height};

        // Both draws start from the same non-black fill, so any difference between the two
        // pictures comes from the flags alone.
        BackImage->Fill(0x1234);
        p->DrawMapIcons(0, clip);
        const std::vector<uint16_t> without = BackPixels();
        BackImage->Fill(0x1234);
        flags = c.flags;
        p->DrawMapIcons(0, clip);
        const std::vector<uint16_t> with = BackPixels();

        if (!c.shown) {
            EXPECT_EQ(with, without);
            continue;
        }
        // The strip drawn on its own over what the other icons left.
        CSprite strip("gfx\\interface\\small_resources.bmp");
        strip.SetFrameCount(CPlayerCountry::kGoodsIconFrames);
        strip.SetPalette(GetPalette("small_resources_palette.bmp"));
        strip.SetTargetSurface(BackImage);
        strip.zoom = c.zoom;
        strip.SetFrame(c.good);
        // The map position is converted to the screen under the current scroll and zoom, and the
        // frame's corner goes there, not its middle.
        const SPoint at = MapToScreenPoint(10000, 5000);
        strip.SetPosition(at.x, at.y);
        BackImage->Fill(0x1234);
        // The goods bit is off again, so the other icons are drawn first and the strip then goes
        // over them in the same order as on the map.
        flags = 0;
        p->DrawMapIcons(0, clip);
        strip.Draw(0);
        EXPECT_EQ(with, BackPixels());
        // Equal pictures alone could also mean that nothing was drawn in either, so at least one
        // pixel must differ from the picture without the icon.
        int changed = 0;
        for (size_t i = 0; i < with.size(); ++i)
            changed += with[i] != without[i];
        EXPECT_GT(changed, 0) << "the icon must be on the picture";
        // Where the windows draw the sprite, it is as they left it.
        EXPECT_EQ(bench.player->GetGoodsIcons()->zoom, 0);
    }
}

// The colonial map mode greys out land whose life rating is too low for the
// player's colonies.
TEST(GameScreenHooks, TheColonialMapModeAsksThePlayersLifeRating) {
    ScreenBench bench;
    ASSERT_TRUE(MapHooks().isLifeRatingHighEnough);
    ASSERT_TRUE(MapHooks().isInColonialRange);
    bench.player->minimumColonizationLifeRating = 0.3f;
    struct Case {
        // With a minimum of 0.3, province 20 with a life value of 10 is too poor and gets colour
        // 11, while province 21 with 50 passes and gets colour 1.
        int province, life, colour;
    } cases[] = {{20, 10, 11}, {21, 50, 1}};
    for (const Case& c : cases) {
        CProvince* p = GetProvince(c.province);
        p->topology = 3;
        // Neither owner nor controller, so the colour depends on whether the land can be colonized
        // and not on who holds it.
        p->owner = p->controller = nullptr;
        p->lifeSustainability = c.life;
    }
    // The map is recoloured after the provinces have been changed, because their colours are
    // worked out in this call and not when a field is set.
    RecolourMap(ScreenBench::kPlayer, 5);
    for (const Case& c : cases) EXPECT_EQ(GetProvince(c.province)->GetMapColour(), c.colour) << c.province;
    float distance = 0.0f;
    // No country exists under this index, and both hooks must answer false for it instead of
    // reaching for one. The province is the one that passed the life rating above, so the refusal
    // comes from the country.
    EXPECT_FALSE(MapHooks().isLifeRatingHighEnough(kCountryCount - 2, 21)) << "no such country";
    EXPECT_FALSE(MapHooks().isInColonialRange(kCountryCount - 2, 21, distance)) << "no such country";
    ResetMapHooks();
}

// Units shown as counters leave no fading figure where they fall.
TEST(GameScreenHooks, UnitEffectsAreOffWhileUnitsShowAsCounters) {
    IconHooksScope scope;
    ScreenBench bench;
    ASSERT_TRUE(ProvinceIconHooks().unitEffectsOff);
    for (int counters : {0, 1}) {
        // The option is read each time the hook is called, so changing the record takes effect
        // without installing the hook again.
        GetConfigFile()->Record().counters = counters;
        EXPECT_EQ(ProvinceIconHooks().unitEffectsOff(), counters != 0) << counters;
    }
    // The pointer is kept before the global is set to null, as the record must be put back for
    // whatever uses it after this check.
    CConfigFile* config = GetConfigFile();
    SetConfigFile(nullptr);
    EXPECT_FALSE(ProvinceIconHooks().unitEffectsOff()) << "no options record";
    SetConfigFile(config);
}

} // namespace
