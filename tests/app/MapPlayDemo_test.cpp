// Playing on the map in the running program on the full-size generated
// world, the local human playing country 5, driven by input scripts in the
// format of the --input switch and fed by its replay (replay/InputScript.h):
// a click on an army opens its unit window with the selection sound; a right
// click on a neighbouring province plays the order animation, the host's
// unit executor takes the move and the arrow shows; a box dragged over two
// Ctrl+1 stores the army as a group; a box dragged over two armies selects
// both; a plain 1 with the reorganisation window open recalls the group;
// a click on a foreign province
// empties the selection; a right click on an own province opens its menu,
// whose first entry shows the state window; the mouse rests until the
// delayed tooltip shows. Then a computer country
// invites the player into an alliance: the invitation waits as a strip, a
// click opens it, its accept button is clicked, and the host's diplomacy
// executor makes the player a member. The scripts are written from where
// the game shows the armies, provinces and boxes, as a player aims at them.
// Each step's screenshot is checked. Headless, and in a window under a
// virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "MapScriptPoints.h"
#include "WindowsDemo.h"
#include "app/Startup.h"
#include "core/LayerList.h"
#include "core/MessageKinds.h"
#include "core/Services.h"
#include "gfx/Button.h"
#include "gfx/GfxAccess.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "replay/InputScript.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapModes.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/MessageSettings.h"
#include "screen/MoveArrow.h"
#include "screen/MoveOrders.h"
#include "screen/PlayerCountry.h"
#include "screen/PopupMenu.h"
#include "screen/RequestPopups.h"
#include "session/Game.h"
#include "session/SessionStandIns.h"
#include "windows/UnitWindow.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

using namespace demo;

constexpr int kCountry = 5;
constexpr int kUnitWindow = 8, kReorgWindow = 9, kStateWindow = 13;
constexpr int kSelectSound = 17, kStoreSound = 20, kRecallSound = 21;
constexpr long kRestPasses = 3000; // the most passes the mouse rests for the tooltip


bool OrderAnimationShown() {
    if (!g_pLayerList) return false;
    for (CLayerEntry* e : *g_pLayerList)
        if (dynamic_cast<CMoveOrderAnimation*>(e->object)) return true;
    return false;
}

bool DelayedTooltipDrawn(CPlayerCountry& player) {
    if (CScrollList* list = player.GetTooltipList())
        for (CListItem* item : *list)
            if (dynamic_cast<CSeparatorItem*>(item)) return true;
    return false;
}

void SortIds(std::vector<CObjectId>& ids) {
    std::sort(ids.begin(), ids.end(), [](const CObjectId& a, const CObjectId& b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
}
bool HasId(const std::vector<CObjectId>& ids, const CObjectId& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<CObjectId> SelectedIds(CPlayerCountry& player) {
    std::vector<CObjectId> ids;
    for (CUnit* u : player.Selection())
        ids.push_back(u->GetId());
    SortIds(ids);
    return ids;
}

using MapPlayDemo = WindowsDemoTest;

TEST_F(MapPlayDemo, ArmiesOrdersMenusGroupsTooltipAndAnInvitationOnTheFullWorld) {
    SStartupOptions options;
    options.headless = std::getenv("HALBRENT_DEMO_WINDOW") == nullptr;
    options.frames = 200 + kRestPasses;
    options.gameFile = "scenarios/1836";
    options.localCountry = kCountry;
    options.seed = kDemoSeed;

    long pass = 0;
    replay::CInputReplay replay;
    std::vector<std::string> scriptErrors;
    auto drive = [&](const std::string& text) {
        replay::SInputScript script = replay::ParseInputScript(text);
        scriptErrors.insert(scriptErrors.end(), script.errors.begin(), script.errors.end());
        replay = replay::CInputReplay(std::move(script));
        replay.RunFrame(pass);
    };
    std::vector<int> sounds;
    std::function<void(int)> playSound;

    // What the run saw.
    CUnit* armyA = nullptr;
    CUnit* armyB = nullptr;
    CObjectId idA, idB;
    int target = 0, foreignProvince = 0, ownProvince = 0, inviter = -1;
    SPt figA, figB, boxFrom, boxTo, targetAt, foreignAt, ownAt, entryAt, stripAt, acceptAt;
    int windowAfterClick = 0, windowAfterBox = 0, windowAfterMenu = 0, menuEntry = -1;
    int stateProvince = 0, orderedTo = 0;
    bool animation = false, arrowShown = false, emptiedByClick = false, strip = false,
         opened = false, member = false, popupGone = false, rested = false;
    std::vector<CObjectId> boxed, stored;
    size_t soundsAtClick = 0, soundsAtStore = 0, soundsAtRecall = 0;
    std::vector<int> clickSounds, storeSounds, recallSounds;
    std::vector<CObjectId> recalled;
    int windowAfterRecall = 0;
    std::vector<uint16_t> before, afterOrder, shotMenu, shotNoMenu, shotRest, shotStrip,
        shotNoStrip;
    CObjectId alliance;
    long restFrom = 0, inviteAt = 0;
    std::vector<std::string> shots;

    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        replay.RunFrame(pass);
        const int width = CGfxAccess::GetScreenWidth(), height = CGfxAccess::GetScreenHeight();
        auto shoot = [&](const std::string& file) {
            shots.push_back(file);
            platform::writeBmp24(file.c_str(), platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
        };
        // A point of the open map: not under the panel, a window or a box.
        auto open = [&](SPt p) {
            return p.x > 260 && p.x < width - 40 && p.y > 90 && p.y < height - 110 &&
                   !player->IsOverInterface(p.x, p.y) && !GetInterfaceRoot()->ClaimsPoint(p.x, p.y);
        };
        switch (pass) {
        case 4: {
            // The mouse off the map's edges, which would scroll it.
            drive(Line(pass, "move 640 400"));
            player->OpenWindow(0, true);
            playSound = WidgetHooks().playSound;
            WidgetHooks().playSound = [&](int effect) {
                sounds.push_back(effect);
                if (playSound) playSound(effect);
            };
            // The two land armies of the country that stand nearest to each
            // other on the map, the first not all cavalry.
            long best = LONG_MAX;
            for (CUnit* a : player->units)
                for (CUnit* b : player->units) {
                    if (a == b || !a->IsArmy() || !b->IsArmy() || a->battle || b->battle ||
                        !a->province || !b->province || a->DivisionCount() < 1 ||
                        b->DivisionCount() < 1 || a->IsAllCavalry())
                        continue;
                    const SMapPoint pa = CounterPoint(*a, a->counterState),
                                    pb = CounterPoint(*b, b->counterState);
                    const long d =
                        long(pa.x - pb.x) * (pa.x - pb.x) + long(pa.y - pb.y) * (pa.y - pb.y);
                    if (d < best) best = d, armyA = a, armyB = b;
                }
            if (!armyA) break;
            idA = armyA->GetId();
            idB = armyB->GetId();
            const SMapPoint pa = CounterPoint(*armyA, armyA->counterState);
            const SMapPoint pb = CounterPoint(*armyB, armyB->counterState);
            // Their midpoint a little right of and above the middle of the
            // view (ScrollMapTo puts its point at 576, 472 of the screen).
            ScrollMapTo((pa.x + pb.x) / 2 - 64, (pa.y + pb.y) / 2 + 98);
            InvalidateMap();
            break;
        }
        case 6: {
            figA = armyA ? FigureCentre(*armyA) : SPt{};
            figB = armyB ? FigureCentre(*armyB) : SPt{};
            boxFrom = {std::min(figA.x, figB.x) - 20, std::min(figA.y, figB.y) - 20};
            boxTo = {std::max(figA.x, figB.x) + 20, std::max(figA.y, figB.y) + 20};
            if (!armyA || !open(figA) || !open(figB) || !open(boxFrom) || !open(boxTo)) {
                figA = figB = SPt{};
                platform::inject::quit();
                break;
            }
            soundsAtClick = sounds.size();
            // On the open map: a neighbouring land province the army can
            // reach, a foreign province and an own one, each at a point
            // without a unit.
            const CProvince* home = armyA->GetProvince();
            auto neighbourOfHome = [&](int id) {
                for (int k = 0; home && k < home->GetAdjacencyCount(); ++k)
                    if (home->GetAdjacency(k).neighbour == id) return true;
                return false;
            };
            for (int y = 120; y < height - 130; y += 11)
                for (int x = 290; x < width - 60; x += 13) {
                    if (!open({x, y})) continue;
                    const int code = player->PickAt(x, y);
                    const int id = player->pickedProvince;
                    if (code != kPickOwnProvince && code != kPickForeignProvince &&
                        code != kPickUnownedProvince)
                        continue;
                    const CProvince* q = FindProvince(id);
                    if (!target && q && !q->IsWater() && neighbourOfHome(id) &&
                        armyA->CanEnter(id) && armyA->HasPathTo(id))
                        target = id, targetAt = {x, y};
                    if (!foreignProvince && code == kPickForeignProvince)
                        foreignProvince = id, foreignAt = {x, y};
                    // Room for the menu below and to the right.
                    if (!ownProvince && code == kPickOwnProvince && x < width - 200 &&
                        y < height - 220 && id != target)
                        ownProvince = id, ownAt = {x, y};
                }
            if (!target || !foreignProvince || !ownProvince) {
                platform::inject::quit();
                break;
            }
            before = Shot(0, 0, width, height);
            std::string s;
            s += Line(8, At("move", figA));
            s += Line(8, At("click left", figA));
            s += Line(11, At("move", targetAt));
            s += Line(11, At("click right", targetAt));
            s += Line(17, "keydown Control");
            s += Line(17, "key 1");
            s += Line(18, "keyup Control");
            s += Line(20, At("move", boxFrom));
            s += Line(20, At("down left", boxFrom));
            s += Line(21, At("move", SPt{(boxFrom.x + boxTo.x) / 2, (boxFrom.y + boxTo.y) / 2}));
            s += Line(22, At("move", boxTo));
            s += Line(23, At("up left", boxTo));
            // A plain digit comes as a character, as from the keyboard.
            s += Line(26, "text 1");
            s += Line(29, At("move", foreignAt));
            s += Line(29, At("click left", foreignAt));
            s += Line(32, At("move", ownAt));
            s += Line(32, At("click right", ownAt));
            entryAt = {ownAt.x + 6, ownAt.y + 2};
            s += Line(35, At("move", entryAt));
            s += Line(35, At("click left", entryAt));
            s += Line(38, At("move", foreignAt));
            drive(s);
            break;
        }
        case 10:
            windowAfterClick = player->GetCurrentWindowId();
            clickSounds.assign(sounds.begin() + long(soundsAtClick), sounds.end());
            shoot("army.bmp");
            break;
        case 13:
            animation = OrderAnimationShown();
            if (CUnit* a = milwin::UnitOf(idA)) orderedTo = a->GetDestination();
            break;
        case 16:
            if (const CMoveArrow* arrow = FindMoveArrow(idA)) arrowShown = arrow->IsVisible();
            afterOrder = Shot(0, 0, width, height);
            shoot("order.bmp");
            soundsAtStore = sounds.size();
            break;
        case 19:
            for (const CObjectId& id : player->UnitGroup(1))
                stored.push_back(id);
            SortIds(stored);
            storeSounds.assign(sounds.begin() + long(soundsAtStore), sounds.end());
            break;
        case 25:
            windowAfterBox = player->GetCurrentWindowId();
            boxed = SelectedIds(*player);
            shoot("box.bmp");
            soundsAtRecall = sounds.size();
            break;
        case 28:
            windowAfterRecall = player->GetCurrentWindowId();
            recalled = SelectedIds(*player);
            recallSounds.assign(sounds.begin() + long(soundsAtRecall), sounds.end());
            break;
        case 31:
            emptiedByClick = player->Selection().IsEmpty();
            shotNoMenu = Shot(ownAt.x, ownAt.y, ownAt.x + 120, ownAt.y + 60);
            break;
        case 34:
            if (const CPopupMenu* menu = player->GetPopupMenu())
                if (const CPopupMenuItem* item = menu->ItemAt(entryAt.x, entryAt.y))
                    menuEntry = item->id;
            shotMenu = Shot(ownAt.x, ownAt.y, ownAt.x + 120, ownAt.y + 60);
            shoot("menu.bmp");
            break;
        case 37:
            windowAfterMenu = player->GetCurrentWindowId();
            stateProvince = SelectedProvince();
            shoot("state.bmp");
            restFrom = pass;
            break;
        default:
            if (restFrom && !rested) {
                if (DelayedTooltipDrawn(*player)) {
                    rested = true;
                    const auto& box = player->lastTooltipBox;
                    shotRest = Shot(box.x, box.y, box.x + box.width, box.y + box.height);
                    shotNoStrip = Shot(width - 64, 60, width, 100);
                    shoot("tooltip.bmp");
                    // A computer country at peace with the player invites it
                    // into an alliance, as its foreign minister would.
                    for (int i = 0; i < kCountryCount && inviter < 0; ++i) {
                        CCountry* c = GetCountryByIndex(i);
                        if (c && c != player && c->IsAI() && !c->ownedProvinces.IsEmpty() &&
                            !player->IsAtWarWith(i) && c->CanInviteToAlliance(kCountry))
                            inviter = i;
                    }
                    if (inviter >= 0) {
                        // The invitations wait as strips.
                        MessageKindTable[30].box = 0;
                        GetCountryByIndex(inviter)->PostCreateAlliance(kCountry, 0, 0);
                        inviteAt = pass;
                    } else {
                        platform::inject::quit();
                    }
                } else if (pass - restFrom > kRestPasses) {
                    platform::inject::quit();
                }
                break;
            }
            if (!inviteAt) break;
            auto popups = [&] {
                std::vector<CRequestPopup*> out;
                for (CGfxObject* o : *player->RequestPopups())
                    if (auto* p = dynamic_cast<CInvitePopup*>(o)) out.push_back(p);
                return out;
            };
            if (pass == inviteAt + 3) {
                const auto all = popups();
                if (all.size() == 1 && all[0]->IsCollapsed() && all[0]->stripX >= 0) {
                    strip = true;
                    alliance = static_cast<CInvitePopup*>(all[0])->alliance;
                    stripAt = {all[0]->stripX + 5, all[0]->stripY + 5};
                    shotStrip = Shot(width - 64, 60, width, 100);
                    shoot("strip.bmp");
                    drive(Line(pass + 1, At("move", stripAt)) +
                          Line(pass + 1, At("click left", stripAt)));
                } else {
                    platform::inject::quit();
                }
            } else if (pass == inviteAt + 6) {
                const auto all = popups();
                if (all.size() == 1 && !all[0]->IsCollapsed()) {
                    opened = true;
                    shoot("popup.bmp");
                    const CTextButton* accept = all[0]->GetAcceptButton();
                    acceptAt = {accept->x + accept->GetFrameWidth() / 2,
                                accept->y + accept->GetHeight() / 2};
                    drive(Line(pass + 1, At("move", acceptAt)) +
                          Line(pass + 1, At("click left", acceptAt)));
                } else {
                    platform::inject::quit();
                }
            } else if (pass == inviteAt + 10) {
                popupGone = popups().empty();
                for (const CAlliance* a : WorldAlliances())
                    if (a && a->GetId() == alliance) member = a->members.Contains(kCountry);
                shoot("accepted.bmp");
                platform::inject::quit();
            }
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    WidgetHooks().playSound = nullptr;
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const std::string& name : shots)
            if (std::filesystem::exists(folder.dir.path() / name))
                std::filesystem::copy_file(folder.dir.path() / name,
                                           std::filesystem::path(dir) / name,
                                           std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    ASSERT_NE(armyA, nullptr) << "the generated world gives the country two land armies";
    ASSERT_TRUE(figA.Valid() && figB.Valid()) << "both armies show on the open map";
    ASSERT_NE(target, 0) << "a neighbouring province the army can reach shows on the map";
    ASSERT_NE(foreignProvince, 0);
    ASSERT_NE(ownProvince, 0);
    // The click on the army.
    EXPECT_EQ(windowAfterClick, kUnitWindow);
    EXPECT_NE(std::find(clickSounds.begin(), clickSounds.end(), kSelectSound), clickSounds.end());
    // The order: the animation at once, the host's move, then the arrow.
    EXPECT_TRUE(animation);
    EXPECT_EQ(orderedTo, target);
    EXPECT_TRUE(arrowShown);
    EXPECT_GT(Differ(before, afterOrder), 50) << "the arrow and the panel changed the screen";
    // The box over both armies.
    EXPECT_EQ(windowAfterBox, kReorgWindow);
    EXPECT_GE(boxed.size(), 2u);
    EXPECT_TRUE(HasId(boxed, idA));
    EXPECT_TRUE(HasId(boxed, idB));
    // The army alone stored with Ctrl+1 from its unit window.
    EXPECT_EQ(stored, std::vector<CObjectId>{idA});
    EXPECT_NE(std::find(storeSounds.begin(), storeSounds.end(), kStoreSound), storeSounds.end());
    // The plain digit, pressed with the reorganisation window open, reached
    // the screen: the group alone is selected, in its unit window.
    EXPECT_EQ(recalled, std::vector<CObjectId>{idA});
    EXPECT_EQ(windowAfterRecall, kUnitWindow);
    EXPECT_NE(std::find(recallSounds.begin(), recallSounds.end(), kRecallSound), recallSounds.end());
    EXPECT_TRUE(emptiedByClick) << "the foreign province's window emptied the selection";
    // The menu of the own province and its state entry.
    EXPECT_EQ(menuEntry, 6) << "the state entry lies under the second click";
    EXPECT_GT(Differ(shotNoMenu, shotMenu), 100) << "the menu shows";
    EXPECT_EQ(windowAfterMenu, kStateWindow);
    EXPECT_EQ(stateProvince, ownProvince);
    // The resting mouse.
    ASSERT_TRUE(rested) << "the delayed tooltip showed within " << kRestPasses << " passes";
    EXPECT_FALSE(shotRest.empty());
    // The invitation.
    ASSERT_GE(inviter, 0) << "a computer country may invite the player";
    EXPECT_TRUE(strip) << "the invitation waits as a strip";
    EXPECT_GT(Differ(shotNoStrip, shotStrip), 50) << "the strip shows at the right edge";
    EXPECT_TRUE(opened) << "a click on the strip opened it";
    EXPECT_TRUE(popupGone) << "the accept button answered it";
    EXPECT_TRUE(member) << "the host's diplomacy executor made the player a member";
}

} // namespace
