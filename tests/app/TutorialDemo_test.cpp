// The generated tutorial played through in the running program on the
// full-size generated world, as a player follows it: each step that waits
// for the player gets the keys and clicks it asks for, written as input
// scripts in the format of the --input switch and fed by its replay
// (replay/InputScript.h). Return closes each message box once it is drawn;
// the arrow keys scroll the map three times; a click selects the port the
// arrow points at; a click on the pause button the arrows point at; then,
// the clock made faster with Ctrl and the keypad's +, a click selects the
// fleet, a right click sends it out to sea, a click selects the army and a
// right click on the fleet takes the army aboard. The steps that act or
// check by themselves run between. A screenshot is taken at each player
// step and compared with the one before; the last box closed, the tutorial
// ends and the front end shows the chapters again. The clock's timer is
// virtual and ticks once a pass, so the game's days and the map's scrolling
// keep step with the passes however slowly a loaded machine runs them.
// Headless, and in a window under a virtual X server when
// HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "MapScriptPoints.h"
#include "WindowsDemo.h"
#include "app/Startup.h"
#include "core/ConfigFile.h"
#include "core/Services.h"
#include "gfx/GfxAccess.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "platform/Display.h"
#include "platform/Timer.h"
#include "replay/InputScript.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "screen/TutorialCountry.h"
#include "session/Game.h"
#include "windows/UnitWindow.h"
#include "world/Province.h"

namespace {

using namespace demo;

// The chapter's country, its capital (where its first army stands) and the
// port where its fleet lies, as the generator places them.
constexpr int kCountry = 30, kCapital = 167, kPort = 186;
constexpr long kMaxPasses = 8000;

// A point of the open map where the player would click the province: the
// map picks that province there, and no window, box or unit lies over it.
SPt ProvincePoint(CPlayerCountry& player, int province) {
    const int width = CGfxAccess::GetScreenWidth(), height = CGfxAccess::GetScreenHeight();
    for (int y = 100; y < height - 110; y += 5)
        for (int x = 270; x < width - 40; x += 5) {
            if (player.IsOverInterface(x, y) || GetInterfaceRoot()->ClaimsPoint(x, y)) continue;
            const int code = player.PickAt(x, y);
            if ((code == kPickOwnProvince || code == kPickForeignProvince || code == kPickUnownedProvince ||
                 code == kPickSea) &&
                player.pickedProvince == province)
                return {x, y};
        }
    return {};
}

// The player's unit of the kind in the province.
CUnit* UnitIn(CPlayerCountry& player, int province, bool army) {
    for (CUnit* u : player.units)
        if (u && u->province == province && (army ? u->IsArmy() : u->IsNavy())) return u;
    return nullptr;
}

class TutorialDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        platform::setVirtualTime(false);
        WindowsDemoTest::TearDown();
    }
};

TEST_F(TutorialDemo, TheGeneratedTutorialPlayedThroughByItsKeysAndClicks) {
    SStartupOptions options;
    options.headless = std::getenv("HALBRENT_DEMO_WINDOW") == nullptr;
    options.frames = kMaxPasses;
    options.gameFile = "Tutorial/Chapter1";
    options.localCountry = kCountry;
    options.seed = kDemoSeed;

    long pass = 0, busyUntil = 0;
    replay::CInputReplay replay;
    std::vector<std::string> scriptErrors;
    auto drive = [&](const std::string& text, long passes) {
        replay::SInputScript script = replay::ParseInputScript(text);
        scriptErrors.insert(scriptErrors.end(), script.errors.begin(), script.errors.end());
        replay = replay::CInputReplay(std::move(script));
        replay.RunFrame(pass);
        busyUntil = pass + passes;
    };
    std::vector<std::pair<int, int>> begun; // (steps begun, command) as seen
    size_t stepsInScript = 0;
    int pressedButton = -1, selectedBeforeClick = 0, armiesSelected = 0, fleetsSelected = 0;
    std::vector<std::string> done;          // the player's steps, in order
    std::vector<std::string> shots;
    std::vector<uint16_t> lastShot;
    int changedShots = 0, scrollKeys = 0, scrollCountAtStep = -1;
    bool ended = false, armyAboard = false;
    CObjectId fleetId;
    enum class Boarding { Faster, SelectFleet, FleetOut, SelectArmy, Waiting } boarding = Boarding::Faster;
    std::string trail; // what the boarding did, for a failure
    long waitingSince = 0;
    int armyTries = 0, boxSeen = 0, sea = 0, speedBefore = -1, speedAfter = -1;
    platform::setVirtualTime(true);
    options.afterPass = [&] {
        platform::advanceVirtualTime(1);
        ++pass;
        // The mouse off the edges that scroll the map (a headless run starts
        // it in the corner).
        if (pass == 1) drive(Line(pass, "move 512 384"), 0);
        replay.RunFrame(pass);
        if (!g_pGame && g_pFrontEnd && g_pFrontEnd->currentScreen == CFrontEndBase::kTutorialChapters) {
            ended = true;
            platform::inject::quit();
            return;
        }
        CPlayerCountry* player = GetPlayerCountry();
        CTutorialCountry* tutorial = GetTutorialCountry();
        if (!player || !tutorial) return;
        // Looked at on every pass, also while the script's input is still
        // being played: a loaded machine may carry the army aboard and end
        // the tutorial within those passes.
        if (CNavy* fleet = dynamic_cast<CNavy*>(milwin::UnitOf(fleetId))) armyAboard = armyAboard || fleet->IsCarryingTroops();
        const TutorialStep* step = tutorial->CurrentStep();
        if (!stepsInScript) stepsInScript = size_t(tutorial->StepsBegun()) + tutorial->StepsLeft();
        if (step && (begun.empty() || begun.back().first != tutorial->StepsBegun())) {
            // What the player's input did, read when the step that waited
            // for it has ended.
            if (!begun.empty() && begun.back().second == kTutIsButtonPress) pressedButton = tutorial->lastPressedButton;
            begun.push_back({tutorial->StepsBegun(), step->code});
        }
        for (CUnit* u : player->Selection()) {
            if (!done.empty() && done.back() == "fleet" && u->IsNavy()) fleetsSelected = 1;
            if (!done.empty() && done.back() == "army" && u->IsArmy()) armiesSelected = 1;
        }
        if (!step || pass < busyUntil) return;
        const int width = CGfxAccess::GetScreenWidth(), height = CGfxAccess::GetScreenHeight();
        // Each player step's screen, kept and compared with the one before.
        auto shoot = [&](const std::string& what) {
            const std::string file = "tutorial-" + std::to_string(shots.size() + 1) + "-" + what + ".bmp";
            platform::writeBmp24(file.c_str(), platform::display().frontBuffer(), platform::display().pixelFormat());
            shots.push_back(file);
            std::vector<uint16_t> now = Shot(0, 0, width, height);
            if (!lastShot.empty() && Differ(lastShot, now) > 0) ++changedShots;
            lastShot = std::move(now);
            done.push_back(what);
        };
        // A map point on the open map, where a click reaches it; while it lies
        // off the screen or under the interface, an arrow key scrolls toward
        // it, as a player would (answers no point then).
        auto reach = [&](const SMapPoint& m) -> SPt {
            const SPoint at = MapToScreenPoint(m.x, m.y);
            const SPt p{at.x, at.y};
            const char* toward = at.y > height - 160 ? "Down" : at.y < 120 ? "Up" : at.x < 300 ? "Left"
                                 : at.x > width - 60 ? "Right" : nullptr;
            if (!toward && !player->IsOverInterface(p.x, p.y) && !GetInterfaceRoot()->ClaimsPoint(p.x, p.y))
                return p;
            drive(Line(pass + 1, std::string("key ") + (toward ? toward : "Up")), 3);
            return {};
        };
        auto reachUnit = [&](const CUnit& u) -> SPt {
            const SPt p = reach(CounterPoint(u, u.counterState));
            if (!p.Valid()) return p;
            const SPt figure = FigureCentre(u);
            return figure.Valid() ? figure : SPt{};
        };
        switch (step->code) {
        case kTutShowMessage:
            // Once the box has been drawn, Return closes it.
            if (tutorial->OpenBox() && boxSeen != tutorial->StepsBegun()) {
                boxSeen = tutorial->StepsBegun();
            } else if (tutorial->OpenBox()) {
                // Another box that came up meanwhile may take a Return: then
                // it is pressed again.
                const std::string box = "box" + std::to_string(tutorial->StepsBegun());
                if (done.empty() || done.back() != box) shoot(box);
                drive(Line(pass + 1, "key Return"), 4);
            }
            break;
        case kTutWaitForScroll:
            if (scrollKeys == 0) {
                scrollCountAtStep = tutorial->scrollCount;
                shoot("scroll");
            }
            ++scrollKeys;
            drive(Line(pass + 1, "key Left"), 4);
            break;
        case kTutIsProvinceSelected: {
            const SPt at = ProvincePoint(*player, step->value);
            if (!at.Valid()) break;
            selectedBeforeClick = SelectedProvince();
            shoot("province");
            drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click left", at)), 4);
            break;
        }
        case kTutIsButtonPress: {
            const CInterfaceButton* button = player->ButtonBar().GetButton(step->numbers.front());
            if (!button) break;
            shoot("pause");
            const SPt at{button->x + button->GetFrameWidth() / 2, button->y + button->GetHeight() / 2};
            drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click left", at)), 4);
            break;
        }
        case kTutFleetSelected: {
            CUnit* fleet = UnitIn(*player, kPort, false);
            const SPt at = fleet ? reachUnit(*fleet) : SPt{};
            if (!at.Valid()) break;
            fleetId = fleet->GetId();
            shoot("fleet");
            drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click left", at)), 4);
            break;
        }
        case kTutCheckIfAnyLoadedUnits: {
            CUnit* fleet = milwin::UnitOf(fleetId);
            if (!fleet) break;
            switch (boarding) {
            case Boarding::Faster: {
                // The clock at its fastest for the voyage: Ctrl and the
                // keypad's + four times.
                speedBefore = GetConfigFile() ? GetConfigFile()->Record().gameSpeed : -1;
                std::string keys = Line(pass + 1, "keydown Control");
                for (int i = 0; i < 4; ++i) keys += Line(pass + 2 + i, "key 0x6B");
                keys += Line(pass + 6, "keyup Control");
                drive(keys, 8);
                boarding = Boarding::SelectFleet;
                break;
            }
            case Boarding::SelectFleet: {
                speedAfter = GetConfigFile() ? GetConfigFile()->Record().gameSpeed : -1;
                // The fleet out to a sea zone next to its port.
                const CProvince* port = FindProvince(fleet->province);
                for (int k = 0; port && k < port->GetAdjacencyCount() && !sea; ++k) {
                    const int id = port->GetAdjacency(k).neighbour;
                    const CProvince* q = FindProvince(id);
                    if (q && q->IsWater() && fleet->HasPathTo(id)) sea = id;
                }
                const SPt at = sea ? ProvincePoint(*player, sea) : SPt{};
                if (!at.Valid()) break;
                shoot("fleet-out");
                drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click right", at)), 4);
                boarding = Boarding::FleetOut;
                break;
            }
            case Boarding::FleetOut: {
                // At sea and still: an army at home, not fighting, is
                // selected (again, when the last order came to nothing).
                if (fleet->province != sea || !fleet->path.IsEmpty()) break;
                CUnit* army = nullptr;
                for (CUnit* u : player->units)
                    if (u && u->IsArmy() && !u->battle && (u->province == kCapital || u->province == kPort)) {
                        army = u;
                        break;
                    }
                const SPt at = army ? reachUnit(*army) : SPt{};
                if (!at.Valid()) break;
                if (!armyTries++) shoot("army");
                trail += " army@" + std::to_string(pass) + ":" + std::to_string(army->province);
                drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click left", at)), 4);
                boarding = Boarding::SelectArmy;
                break;
            }
            case Boarding::SelectArmy: {
                // A right click on the fleet at sea: the army goes aboard.
                int selected = 0;
                for (CUnit* u : player->Selection()) selected += u->IsArmy();
                trail += " selected@" + std::to_string(pass) + ":" + std::to_string(selected);
                if (!selected) {
                    boarding = Boarding::FleetOut;
                    break;
                }
                const SPt at = reachUnit(*fleet);
                if (!at.Valid()) break;
                if (armyTries == 1) shoot("aboard");
                drive(Line(pass + 1, At("move", at)) + Line(pass + 1, At("click right", at)), 4);
                boarding = Boarding::Waiting;
                waitingSince = pass;
                break;
            }
            case Boarding::Waiting: {
                // On its way, or the order taken nowhere: then again.
                bool moving = false;
                for (CUnit* u : player->units) moving = moving || (u && u->IsArmy() && !u->path.IsEmpty());
                if (moving || pass < waitingSince + 40) break;
                trail += " again@" + std::to_string(pass);
                boarding = Boarding::FleetOut;
                break;
            }
            default:
                break;
            }
            break;
        }
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    KeepShots(shots);
    for (const std::string& e : scriptErrors) ADD_FAILURE() << e;
    EXPECT_TRUE(ended) << "the tutorial ended and the chapters came back:" << trail;
    const std::vector<std::string> expected = {"box6",  "scroll",    "province", "pause",  "box43",
                                               "fleet", "fleet-out", "army",     "aboard", "box46"};
    EXPECT_EQ(done, expected) << "the player's steps, in the script's order";
    ASSERT_FALSE(begun.empty());
    // The last step ends the game in the tick it begins, so the last one
    // seen running is the box before it.
    EXPECT_EQ(size_t(begun.back().first), stepsInScript - 1) << "every step of the script ran";
    EXPECT_EQ(begun.back().second, kTutShowMessage);
    // Each arrow key is one scroll, and the third one ends the step.
    EXPECT_GE(scrollKeys, 1);
    EXPECT_EQ(scrollCountAtStep + scrollKeys, 3);
    // The step waited for the click: until then the capital was selected.
    EXPECT_EQ(selectedBeforeClick, kCapital);
    EXPECT_EQ(pressedButton, ButtonIndexOf("BUTTON_PAUSE"));
    EXPECT_EQ(fleetsSelected, 1);
    EXPECT_EQ(armiesSelected, 1);
    EXPECT_EQ(speedAfter, std::min(speedBefore + 4, 7)) << "Ctrl and + raised the speed";
    EXPECT_TRUE(armyAboard) << "the army went aboard the fleet:" << trail;
    EXPECT_EQ(changedShots + 1, int(shots.size())) << "each step's screen differs from the one before";
}

} // namespace
