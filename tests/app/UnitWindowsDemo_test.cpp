// The unit, division and land battle windows in the running program on the
// full-size generated world, the local human playing country 5: through the
// platform injector a click on the counter of one of its armies on the map
// opens the unit window, a click on a division row the division window, the
// unit's history header brings the unit window back, and its reorganise
// button splits the army: one 96 with a new id of this machine leaves for
// the other machines (checked by message id and payload) and this machine,
// running the simulation, executed it. Then a right click on the province
// of the nearest army of a country at war with it sends the army there, the
// clock runs until it fights, and a click on its counter opens the land
// battle window. Each step's screenshot is checked. Headless, and in a
// window under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "core/CommandEvents.h"
#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/ObjectId.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/ScrollList.h"
#include "military/Combat.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "windows/BattleWindow.h"
#include "windows/DivisionWindow.h"
#include "windows/ReorgWindow.h"
#include "windows/UnitWindow.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

using namespace demo;

// The nearest province, in land steps through provinces the army may enter,
// that holds an army of a country at war with the army's owner (0: none
// within `steps`).
int NearestEnemyArmy(const CUnit& army, int steps) {
    const CCountry* owner = army.owner;
    if (!owner) return 0;
    auto enemyThere = [&](int province) {
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* other = GetCountryByIndex(i);
            if (!other || other == owner || !owner->IsAtWarWith(i)) continue;
            for (const CUnit* u : other->units)
                if (u->IsArmy() && u->province == province && u->DivisionCount() > 0) return true;
        }
        return false;
    };
    std::set<int> reached{army.province};
    std::vector<int> frontier{army.province};
    for (int d = 1; d <= steps && !frontier.empty(); ++d) {
        std::vector<int> next;
        for (int id : frontier) {
            const CProvince* p = FindProvince(id);
            for (int k = 0; p && k < p->GetAdjacencyCount(); ++k) {
                const int n = p->GetAdjacency(k).neighbour;
                const CProvince* q = FindProvince(n);
                if (!q || q->IsWater() || reached.count(n) || !army.CanEnter(n)) continue;
                if (enemyThere(n)) return n;
                reached.insert(n);
                next.push_back(n);
            }
        }
        frontier.swap(next);
    }
    return 0;
}

// The screen point of the unit's counter as the map draws it.
bool CounterOnScreen(const CUnit& unit, int& x, int& y) {
    const SMapPoint at = CounterPoint(unit, unit.counterState);
    SPoint screen;
    if (!MapToScreen(at.x, at.y, screen)) return false;
    x = screen.x;
    y = screen.y;
    return true;
}

// Scrolls the map so that the map point stands 330 pixels right of and 200
// below the middle of the view.
void ShowAtLowerRight(int x, int y) {
    ScrollMapTo(x - (330 << GetMapZoom()), y - (200 << GetMapZoom()));
    InvalidateMap();
}

class UnitWindowsDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        ResetMessageHooks();
    }
};

TEST_F(UnitWindowsDemo, AnArmyClickedOnTheMapItsDivisionASplitAndItsBattleOnTheFullWorld) {
    constexpr int kCountry = 5;
    constexpr long kMarchPasses = 2500; // the most passes the march to the battle may take
    SStartupOptions options = DemoOptions(kCountry, 100 + kMarchPasses);
    long pass = 0, marchFrom = 0;
    std::vector<int> opened; // the current window at each screenshot
    std::vector<std::vector<uint16_t>> shots;
    std::vector<SSent> splitSent, orderSent;
    CObjectId army, shownUnit, clickedDivision, shownDivision;
    int armyProvince = 0, divisionsBefore = 0, unitsBefore = 0, unitsAfter = 0, target = 0;
    int counterX = -1, counterY = -1, orderedTo = 0, madeProvince = 0;
    bool madeOwner = false, counterFree = true, battleShown = false, rowsBothSides = false,
         counterHit = true, rowsShown = false, targetHit = false, reached = false, fought = false;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            opened.push_back(player->GetCurrentWindowId());
            shots.push_back(Shot(0, 0, 244, 700));
            platform::writeBmp24(file, platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
        };
        CUnit* unit = milwin::UnitOf(army);
        // Brings the army's counter to the lower right of the map, clear of
        // the game's start box in the middle and of the wide windows.
        auto centreOnArmy = [&] {
            const SMapPoint at = CounterPoint(*unit, unit->counterState);
            ShowAtLowerRight(at.x, at.y);
        };
        auto pressArmy = [&] {
            counterHit = counterHit && CounterOnScreen(*unit, counterX, counterY) &&
                         RectContains(PickGeometry().figure(*unit), counterX, counterY);
            counterFree = counterFree && !player->IsOverInterface(counterX, counterY);
            PressAt(counterX, counterY);
        };
        auto* unitWindow = dynamic_cast<CUnitWindow*>(player->GetWindow(CUnitWindow::kId));
        switch (pass) {
        case 4: {
            player->OpenWindow(0, true);
            // The country's army of several divisions on land.
            for (CUnit* u : player->units)
                if (u->IsArmy() && u->province != 0 && u->DivisionCount() >= 2 && !u->battle) {
                    army = u->GetId();
                    armyProvince = u->province;
                    divisionsBefore = u->DivisionCount();
                    break;
                }
            unit = milwin::UnitOf(army);
            if (unit) centreOnArmy();
            break;
        }
        case 6:
            if (unit) pressArmy();
            break;
        case 8:
        case 12:
        case 16:
            Release(pressX, pressY);
            break;
        case 10: {
            shoot("unit.bmp");
            if (!unitWindow) break;
            shownUnit = unitWindow->GetSubject();
            rowsShown = unitWindow->GetList().GetCount() == divisionsBefore;
            if (unitWindow->GetList().IsEmpty()) break;
            auto* row = static_cast<CUnitValueRow*>(unitWindow->GetList().First()->value);
            clickedDivision = row->division;
            PressAt(row->x + row->GetWidth() / 2, row->y + row->GetHeight() / 2);
            break;
        }
        case 14: {
            shoot("division.bmp");
            if (!player->currentDivision.IsNull()) shownDivision = player->currentDivision;
            // Back to the unit through its header in the window history.
            for (CHistoryHeader* header : player->History())
                if (header->windowId == CUnitWindow::kId) PressCentre(*header);
            break;
        }
        case 18:
            shoot("unitagain.bmp");
            if (!unitWindow) break;
            unitsBefore = player->units.GetCount();
            PressCentre(unitWindow->ReorganiseButton());
            break;
        case 19:
            StartRecording(splitSent);
            Release(pressX, pressY);
            break;
        case 21:
            StopRecording();
            unitsAfter = player->units.GetCount();
            // Where the army the split posted stands on this machine.
            for (const SSent& s : splitSent)
                if (s.id == 96)
                    if (const CUnit* made =
                            milwin::UnitOf(CObjectId(int16_t(s.Int(CCreateArmyEvent::kUnitOffset)),
                                                     s.Int(CCreateArmyEvent::kUnitOffset + 4))))
                        madeProvince = made->province, madeOwner = made->owner == player;
            shoot("split.bmp");
            break;
        // The march on the nearest enemy army: the army alone selected by
        // its counter, a right click on the enemy's province.
        case 22:
            if (unit) {
                centreOnArmy();
                target = NearestEnemyArmy(*unit, 12);
            }
            break;
        case 24:
            if (unit) pressArmy();
            break;
        case 26:
            Release(pressX, pressY);
            break;
        case 28:
            if (target) {
                const SPoint at = GetProvinceCentre(target);
                ShowAtLowerRight(at.x, at.y);
            }
            break;
        case 30: {
            if (!target) break;
            const SPoint at = GetProvinceCentre(target);
            SPoint screen;
            if (!MapToScreen(at.x, at.y, screen)) break;
            targetHit = ProvinceAtScreen(screen.x, screen.y) == target;
            platform::inject::mouseMove(screen.x, screen.y);
            platform::inject::mouseDown(platform::MouseButton::Right, screen.x, screen.y);
            pressX = screen.x;
            pressY = screen.y;
            break;
        }
        case 31:
            StartRecording(orderSent);
            platform::inject::mouseUp(platform::MouseButton::Right, pressX, pressY);
            break;
        case 32:
            StopRecording();
            if (unit) orderedTo = unit->GetDestination();
            break;
        case 33:
            shoot("ordered.bmp");
            // The clock runs at the fastest speed of the options: the game
            // timer starts as the start box's button starts it.
            if (CConfigFile* config = GetConfigFile()) config->Record().gameSpeed = 7;
            QueueEvent(new CSimpleEvent(262, kGameId));
            marchFrom = pass;
            break;
        default:
            if (marchFrom == 0 || pass <= marchFrom || reached) break;
            // Until the army (or what is left of it) fights.
            if (!fought) {
                if (!unit || !unit->battle) {
                    if (pass - marchFrom > kMarchPasses) {
                        reached = true;
                        platform::inject::quit();
                    }
                    break;
                }
                fought = true;
                if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
                centreOnArmy();
                marchFrom = pass;
                break;
            }
            if (pass == marchFrom + 2 && unit) pressArmy();
            if (pass == marchFrom + 4) Release(pressX, pressY);
            if (pass == marchFrom + 7) {
                shoot("battle.bmp");
                auto* w =
                    dynamic_cast<CLandBattleWindow*>(player->GetWindow(CLandBattleWindow::kId));
                if (w && unit && unit->battle) {
                    battleShown = w->GetBattle() == unit->battle;
                    rowsBothSides = w->shownRows[0] > 0 && w->shownRows[1] > 0;
                }
                reached = true;
                platform::inject::quit();
            }
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_FALSE(army.IsNull())
        << "the generated world gives the country an army of several divisions";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"unit.bmp", "division.bmp", "unitagain.bmp", "split.bmp",
                                 "ordered.bmp", "battle.bmp"})
            if (std::filesystem::exists(folder.dir.path() / name))
                std::filesystem::copy_file(folder.dir.path() / name,
                                           std::filesystem::path(dir) / name,
                                           std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(counterHit) << "the counter's point lies in the box the map picks the army by";
    EXPECT_EQ(shownUnit, army) << "the click on the counter opened the unit window on the army";
    EXPECT_TRUE(rowsShown) << "a row per division";
    EXPECT_FALSE(clickedDivision.IsNull());
    EXPECT_EQ(shownDivision, clickedDivision);
    // The split: one 96 for the country with a fresh id of this machine,
    // executed here.
    const SSent* split = Find(splitSent, 96);
    ASSERT_NE(split, nullptr) << "the split left for the other machines";
    int creates = 0;
    for (const SSent& s : splitSent)
        creates += s.id == 96 || s.id == 99;
    EXPECT_EQ(creates, 1);
    EXPECT_EQ(split->recipient, CObjectId(kIdTypeCountry, kCountry));
    EXPECT_EQ(split->Int(CCreateArmyEvent::kProvinceOffset), armyProvince);
    const CObjectId made(int16_t(split->Int(CCreateArmyEvent::kUnitOffset)),
                         split->Int(CCreateArmyEvent::kUnitOffset + 4));
    EXPECT_FALSE(made.IsNull());
    EXPECT_NE(made, army);
    EXPECT_EQ(madeProvince, armyProvince) << "the new army stands beside the old one";
    EXPECT_TRUE(madeOwner);
    EXPECT_EQ(unitsAfter, unitsBefore + 1)
        << "this machine, running the simulation, created the army";
    // The march and the battle.
    EXPECT_TRUE(counterFree) << "no window lay over the army's counter";
    ASSERT_NE(target, 0) << "an enemy army lies within 12 land steps";
    EXPECT_TRUE(targetHit) << "the right click lay on the enemy's province";
    // The order went to the machine that runs the simulation, which sent
    // the army on its way to the enemy's province.
    EXPECT_FALSE(orderSent.empty()) << "the move went out to the other machines";
    EXPECT_EQ(orderedTo, target);
    ASSERT_TRUE(fought) << "the army reached a battle within " << kMarchPasses << " passes";
    EXPECT_TRUE(battleShown) << "the land battle window shows the army's battle";
    EXPECT_TRUE(rowsBothSides) << "division rows of both sides";
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened, (std::vector<int>{CUnitWindow::kId, CDivisionWindow::kId, CUnitWindow::kId,
                                        CReorgTargetWindow::kId, CUnitWindow::kId,
                                        CLandBattleWindow::kId}));
    EXPECT_GT(Differ(shots[0], shots[1]), 1000) << "the division window replaced the unit window";
    EXPECT_LT(Differ(shots[0], shots[2]), 1000) << "the unit window came back";
    EXPECT_GT(Differ(shots[2], shots[3]), 1000)
        << "the reorganisation window replaced the unit window";
    EXPECT_GT(Differ(shots[4], shots[5]), 1000) << "the battle window replaced the unit window";
}

} // namespace
