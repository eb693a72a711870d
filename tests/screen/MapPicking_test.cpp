// The map input of the player country: what a point picks, the left click
// on units and provinces, box selection, the selection operations and move
// orders, over hand-placed provinces and units on the headless screen.
#include "core/Seams.h"
#include "ScreenBench.h"

#include <filesystem>
#include <map>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/Scheduler.h"
#include "country/CommandHandlers.h"
#include "gfx/UnitSprite.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "platform/Files.h"
#include "screen/ConfirmDialog.h"
#include "screen/MapPicking.h"
#include "screen/MiniMap.h"
#include "screen/MoveOrders.h"
#include "screen/PopupMenu.h"
#include "screen/UnitLocator.h"
#include "session/SessionStandIns.h"
#include "support/Goldens.h"
#include "world/Construction.h"
#include "world/CountryHandlers.h"
#include "world/Harbour.h"
#include "world/State.h"

namespace {

using screentest::ScreenBench;

constexpr int kForeign = 7, kOther = 8;
// The disband test looks for these ids: 102 among the messages that reach the player's country, 60
// among the events still pending in the scheduler.
constexpr int kEventDisbandDivision = 102, kEventDisbandUnit = 60;
// Provinces: 20 and 21 own land (one state), 22 foreign land, 23 land
// without owner, 24 sea, 25 a foreign port on 24, 26 an own port on 24.
constexpr int kOwnA = 20, kOwnB = 21, kForeignLand = 22, kUnowned = 23, kSea = 24, kForeignPort = 25,
              kOwnPort = 26;

// Each province covers a band of the screen 80 pixels wide from x 300.
int BandOf(int x, int y) {
    // The x < 300 check has to come before the division: integer division rounds toward zero, so x
    // 299 would give band 0 and count as province 20.
    if (y < 100 || y >= 700 || x < 300) return 0;
    const int band = (x - 300) / 80;
    // Bands 0 to 6 give provinces 20 to 26. For example x 500 gives (500 - 300) / 80 = 2, province
    // 22, and x 860 gives band 7, which is past the last province and picks nothing.
    return band <= 6 ? kOwnA + band : 0;
}
// The middle of a province's band, the inverse of BandOf. Province 20 gives 340 and the sea, 24,
// gives 300 + 4 * 80 + 40 = 660.
int BandX(int province) { return 300 + (province - kOwnA) * 80 + 40; }

// Puts the player, two more countries and seven provinces behind hooks that replace the map's
// picking shapes. Tests place units with Army and Fleet and drive the screen with clicks, drags
// and keys. They then read the selection and windows from the player, the effects from sounds and
// the host's requests from executor. The hooks capture this bench, so no other bench may take them
// over while it is alive.
class PickBench : public ScreenBench {
public:
    PickBench() {
        ResetObjectIds(CObjectId(), 0);
        ResetPickGeometry();
        SPickGeometry& g = PickGeometry();
        // Picking asks in map coordinates, while the bands are fixed on the screen, so the point
        // is converted back first. Scrolling therefore does not move a band, and a map point that
        // MapToScreen refuses belongs to no province.
        g.provinceAt = [](int mx, int my) {
            SPoint s;
            if (!MapToScreen(mx, my, s)) return 0;
            return BandOf(s.x, s.y);
        };
        g.figure = [this](const CUnit& u) { return Find(figures, u); };
        g.counter = [this](const CUnit& u) { return Find(counters, u); };
        g.flag = [this](const CUnit& u) { return Find(flags, u); };
        g.harbour = [this](int province) {
            auto it = harbours.find(province);
            return it == harbours.end() ? GfxRect{} : it->second;
        };
        // The field is read at each call, so a test can switch the fog on or off after the bench
        // is built.
        g.seeAll = [this] { return seeAll; };
        WidgetHooks().playSound = [this](int effect) { sounds.push_back(effect); };
        // Events for the host's dispatcher now end up in executor, which only records them, so a
        // test sees what was asked for without the units really moving.
        SetHostDispatcherReceiver(&executor);
        foreign = CCountry::Create(kForeign);
        other = CCountry::Create(kOther);
        for (int id = kOwnA; id <= kOwnPort; ++id) {
            CProvince* p = GetProvince(id);
            p->number = id;
            p->SetVisible(true);
        }
        GetProvince(kOwnA)->owner = GetProvince(kOwnB)->owner = GetProvince(kOwnPort)->owner = player;
        // Provinces 20 and 21 share one state and port 26 gets none. The double click test depends
        // on this: going from 20 to 21 stays inside the state.
        GetProvince(kOwnA)->state = GetProvince(kOwnB)->state = &state;
        GetProvince(kForeignLand)->owner = GetProvince(kForeignPort)->owner = foreign;
        for (int id : {kOwnA, kOwnB, kOwnPort}) GetProvince(id)->controller = player;
        for (int id : {kForeignLand, kForeignPort}) GetProvince(id)->controller = foreign;
        GetProvince(kSea)->topology = 5;
        for (int port : {kForeignPort, kOwnPort}) {
            GetProvince(port)->harbour = new CHarbourSprite(1, kSea);
            GetProvince(kSea)->AddAdjacency({port, 0, 0});
            // Both boxes lie in the sea's band, left and right of its middle at 660: the foreign
            // port covers x 630 to 650, the own port x 670 to 690, y 300 to 320. The gap keeps the
            // middle of the sea free of ports.
            harbours[port] = {BandX(kSea) - 30 + (port - kForeignPort) * 40, 300, BandX(kSea) - 10 + (port - kForeignPort) * 40, 320};
        }
    }
    // The provinces are reached through GetProvince and outlive the bench, so pointers to the
    // bench's own state and harbours must be taken out of them here. The hooks and the
    // dispatcher's receiver are reset as well because they refer to members of this object.
    ~PickBench() {
        DeleteAllUnits();
        for (int id = kOwnA; id <= kOwnPort; ++id) {
            GetProvince(id)->state = nullptr;
            GetProvince(id)->ClearDynamic();
        }
        for (int port : {kForeignPort, kOwnPort}) {
            delete GetProvince(port)->harbour;
            GetProvince(port)->harbour = nullptr;
        }
        ResetPickGeometry();
        SetHostDispatcherReceiver(nullptr);
        ClearIdTable();
    }

    // Builds a unit of either kind and enters it where the game looks for it: the id table, the
    // owner's list, the province and the bench's shape tables. Leaving one out would make some
    // tests miss the unit, for example paging, which follows the owner's list. By default the unit
    // has no divisions.
    template <typename T> T* Make(CCountry* owner, int province, int x, int y, int divisions = 0) {
        auto* u = new T(owner);
        u->AssignNewId();
        for (int i = 0; i < divisions; ++i) {
            auto* d = new CLandDivision;
            d->owner = owner;
            d->AssignNewId();
            u->AddDivision(d);
        }
        u->SetOwner(owner);
        // The check keeps the unit from standing in the owner's list twice, whether or not
        // SetOwner has already put it there. A second entry would upset the paging order and the
        // unit counts.
        if (!owner->units.Contains(u)) owner->units.AddTail(u);
        u->province = province;
        GetProvince(province)->AddUnit(u);
        Place(u, x, y);
        return u;
    }
    CArmy* Army(CCountry* owner, int province, int x, int y, int divisions = 0) {
        return Make<CArmy>(owner, province, x, y, divisions);
    }
    CNavy* Fleet(CCountry* owner, int province, int x, int y) { return Make<CNavy>(owner, province, x, y); }
    // The figure is 20 x 20 around the point, the counter 10 x 10, the flag
    // above the figure.
    void Place(CUnit* u, int x, int y) {
        // Rectangles are left, top, right, bottom. An army at (340, 200) has its figure at x 330
        // to 350 and y 190 to 210, its counter at x 335 to 345, and its flag at x 330 to 340 and y
        // 178 to 188. The point (348, 200) is thus on the figure but off the counter, and (335,
        // 185) is on the flag alone.
        figures[u] = {x - 10, y - 10, x + 10, y + 10};
        counters[u] = {x - 5, y - 5, x + 5, y + 5};
        flags[u] = {x - 10, y - 22, x, y - 12};
    }
    void ClickAt(int x, int y) { Click(x, y); }
    // The mouse position is set before each message because the drag test reads it from
    // CInputAccess and not from the message. No mouse move is sent between press and release, so
    // the box has to be worked out from the press point and the position at release.
    void Drag(int fromX, int fromY, int toX, int toY) {
        CInputAccess::SetMousePos(fromX, fromY);
        LeftButtonDown = true;
        Send(kInputLeftDown, fromX, fromY);
        CInputAccess::SetMousePos(toX, toY);
        LeftButtonDown = false;
        Send(kInputLeftUp, toX, toY);
    }
    // Copies the selection in its own order. The tests compare whole vectors, so they check the
    // order of selecting as well as the units.
    std::vector<CUnit*> Selected() {
        std::vector<CUnit*> out;
        for (CUnit* u : player->Selection()) out.push_back(u);
        return out;
    }
    // The move requests the host's unit executor received.
    struct SMove {
        int unit;
        int province;
        // 1 when the order replaces the unit's route, 0 when a Shift click appends another leg to
        // it.
        int replace;
        bool operator==(const SMove&) const = default;
    };
    // Plays the host's executor: it records each event's id and answers that the event was taken,
    // without changing any unit. An empty ids therefore means that nothing was asked of the host.
    struct SExecutor : CIdRef {
        int HandleEvent(CZUEvent* m) override {
            ids.push_back(m->GetId());
            // Only this event is read as a move. The unit's id, the province and the replace flag
            // are taken from their places in the event's data at 20, 28 and 30, so a change of
            // that layout must be followed here.
            if (m->GetId() == kEventUnitAddDestination)
                moves.push_back({m->GetObjectId(20).id, m->GetU16(28), m->GetU16(30)});
            return kEventTaken;
        }
        std::vector<SMove> moves;
        std::vector<int> ids;
    } executor;
    // Calls the player's move order directly and hands back its result, 0 for not taken and 3 for
    // taken. Sending the same button event through the screen, as the CommandMenus tests do, is
    // how they open the popup menu.
    int RightClick(int x, int y) {
        CInputAccess::SetMousePos(x, y);
        auto m = screentest::Input(kInputRightUp, x, y);
        return player->IssueMoveOrder(m.get());
    }
    // Collects the move order animations from the global layer list. Other layers fail the cast
    // and are passed over, and the depth of each animation found is checked on the way.
    static std::vector<CMoveOrderAnimation*> Animations() {
        std::vector<CMoveOrderAnimation*> out;
        for (CLayerEntry* e : *g_pLayerList)
            if (auto* a = dynamic_cast<CMoveOrderAnimation*>(e->object)) {
                EXPECT_EQ(e->depth, CMoveOrderAnimation::kDepth);
                out.push_back(a);
            }
        return out;
    }

    CState state;
    bool seeAll = true; // no fog unless a test asks for it
    CCountry* foreign = nullptr;
    CCountry* other = nullptr;
    // Keyed by the unit's address and filled by Place. A unit can be moved on the screen by
    // placing it again, which overwrites its three boxes.
    std::map<const CUnit*, GfxRect> figures, counters, flags;
    std::map<int, GfxRect> harbours;
    std::vector<int> sounds;

private:
    // A unit that was never placed gets a default rectangle, so asking for its shape is not an
    // error.
    static GfxRect Find(const std::map<const CUnit*, GfxRect>& table, const CUnit& u) {
        auto it = table.find(&u);
        return it == table.end() ? GfxRect{} : it->second;
    }
};

// Each row is one click point with the map mode and the counter setting. PickAt must return the
// code and also leave the province, and for units the unit, in the player's picked fields.
TEST(MapPicking, EveryPickCodeFromItsPlace) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    const int a = BandX(kOwnA), f = BandX(kForeignLand), s = BandX(kSea);
    CArmy* own = bench.Army(&pc, kOwnA, a, 200);
    CArmy* stranger = bench.Army(bench.foreign, kForeignLand, f, 200);
    bench.Army(bench.other, kUnowned, BandX(kUnowned), 200);
    GetProvince(kUnowned)->SetVisible(false);
    CNavy* portFleet = bench.Fleet(bench.foreign, kForeignPort, BandX(kForeignPort), 600);
    CConstruction* works = new CConstruction(kOwnB);
    // A solid 10 x 10 figure whose top left corner stands at the point.
    CMapSprite* figure = works->marker->GetMapSprite();
    figure->CreateImage(10, 10, 8);
    figure->SetFrameCount(1);
    figure->SetOrigin(0, 0);
    figure->solid = true;
    // The marker is set 5 to the left of the middle of province 21, so the 10 x 10 figure is
    // centred there and the test point (420, 505) falls inside it.
    works->marker->SetPosition(BandX(kOwnB) - 5, 500);
    GetProvince(kOwnB)->constructions.AddTail(works);
    struct Case {
        const char* what;
        int x, y;
        int mode; // 11: units shown, 1: constructions too, 2: no units
        // 0 makes a unit hit by its figure, 1 by its smaller counter. The point 8 pixels right of
        // an army hits it with 0 but falls through to the province with 1.
        int counters;
        int code;
        int province;
        // Null means that pickedUnit is not compared for this row, not that it has to be null.
        const CUnit* unit;
    } cases[] = {
        {"own army figure", a, 200, 11, 0, kPickUnit, kOwnA, own},
        {"own army counter", a + 3, 200, 11, 1, kPickUnit, kOwnA, own},
        {"figure edge outside the counter", a + 8, 200, 11, 1, kPickOwnProvince, kOwnA, nullptr},
        {"own army flag", a - 5, 185, 11, 0, kPickUnitFlag, kOwnA, own},
        {"foreign army", f, 200, 11, 0, kPickForeignUnit, kForeignLand, stranger},
        {"foreign army flag", f - 5, 185, 11, 0, kPickForeignUnitFlag, kForeignLand, stranger},
        {"unit in a hidden province", BandX(kUnowned), 200, 11, 0, kPickUnownedProvince, kUnowned, nullptr},
        {"hidden unit's flag", BandX(kUnowned) - 5, 185, 11, 0, kPickUnownedProvince, kUnowned, nullptr},
        {"units not shown", a, 200, 2, 0, kPickOwnProvince, kOwnA, nullptr},
        {"own land", a, 400, 11, 0, kPickOwnProvince, kOwnA, nullptr},
        {"foreign land", f, 400, 11, 0, kPickForeignProvince, kForeignLand, nullptr},
        {"land without owner", BandX(kUnowned), 400, 11, 0, kPickUnownedProvince, kUnowned, nullptr},
        {"port with a fleet", s - 20, 310, 11, 0, kPickPort, kForeignPort, nullptr},
        {"port without fleets", s + 20, 310, 11, 0, kPickPort, kOwnPort, nullptr},
        {"open sea", s, 400, 11, 0, kPickSea, kSea, nullptr},
        {"off the map", 600, 50, 11, 0, kPickNothing, 0, nullptr},
        {"construction shown", BandX(kOwnB), 505, 1, 0, kPickConstruction, kOwnB, nullptr},
        {"construction hidden", BandX(kOwnB), 505, 11, 0, kPickOwnProvince, kOwnB, nullptr},
        {"foreign fleet in port by its counter", BandX(kForeignPort), 600, 11, 1, kPickForeignUnit, kForeignPort,
         portFleet},
    };
    for (const Case& c : cases) {
        RecolourMap(pc.GetIndex(), c.mode);
        // Hidden again in each round and after the recolouring, so the two rows on the hidden army
        // hold whatever RecolourMap does to the visibility.
        GetProvince(kUnowned)->SetVisible(false);
        GetConfigFile()->Record().counters = c.counters;
        EXPECT_EQ(pc.PickAt(c.x, c.y), c.code) << c.what;
        EXPECT_EQ(pc.pickedProvince, c.province) << c.what;
        if (c.unit) {
            EXPECT_EQ(pc.pickedUnit, c.unit) << c.what;
        }
    }
}

// Without a test's own shapes a harbour is hit by its picture where the map
// draws it: the frame's box at the harbour point, shrunk with the zoom.
TEST(MapPicking, AHarbourIsHitByItsPicture) {
    PickBench bench;
    // Drops the shapes the bench has just installed, so that the calls below reach the game's own
    // harbour box.
    ResetPickGeometry();
    CProvince* port = GetProvince(kOwnPort);
    ASSERT_NE(port->harbour, nullptr);
    port->harbourPosition = {BandX(kSea) + 40, 300};
    const GfxRect box = PickGeometry().harbour(kOwnPort);
    // Each zoom step halves the width, since the shift by the zoom divides by a power of two: a
    // frame 64 wide would be 32 wide at zoom 1.
    const int frame = port->harbour->GetFrameWidth() >> GetMapZoom();
    // Guards the comparisons below: with a missing picture both widths could be 0 and the test
    // would pass without having checked anything.
    ASSERT_GT(frame, 16);
    EXPECT_EQ(box.right - box.left, frame);
    // The picture's corner: the harbour point less the origin, on the screen
    // as the map's sprites are placed.
    int cx = 0, cy = 0;
    MapToScreenPoint(port->harbourPosition.x - port->harbour->originX,
                     port->harbourPosition.y - port->harbour->originY, cx, cy);
    EXPECT_EQ(box.left, cx);
    EXPECT_EQ(box.top, cy);
    // No harbour, nothing to hit.
    EXPECT_EQ(PickGeometry().harbour(kOwnA).right, PickGeometry().harbour(kOwnA).left);
}

// The distance is the sum of both directions and must exceed 16. (8, 8) gives 16 and is still a
// click, while (-9, 8) gives 17 and starts a box although the straight line is only about 12
// pixels long.
TEST(MapPicking, ADragOf17PixelsStartsABox) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    struct Case {
        int dx, dy;
        bool box;
    } cases[] = {{16, 0, false}, {8, 8, false}, {17, 0, true}, {0, -17, true}, {-9, 8, true}};
    for (const Case& c : cases) {
        pc.pressOnMap = true;
        pc.pressX = 500;
        pc.pressY = 400;
        CInputAccess::SetMousePos(500 + c.dx, 400 + c.dy);
        EXPECT_EQ(pc.IsDragSelecting(), c.box) << c.dx << "," << c.dy;
    }
    // The mouse still stands at the last case's offset, which counted as a box, so the false
    // answer comes from the missing press on the map alone.
    pc.pressOnMap = false;
    EXPECT_FALSE(pc.IsDragSelecting());
}

// The three drags span the same rectangle, x 320 to 520 and y 250 to 400, from different corners.
// The foreign army at (500, 310) lies inside and must still be left out, so the box filters by
// owner as well as by place.
TEST(MapPicking, BoxesSelectTheSameUnitsWhicheverWayTheyAreDrawn) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300);
    CArmy* b = bench.Army(&pc, kOwnB, 420, 320);
    bench.Army(&pc, kOwnB, 430, 600); // outside the box
    bench.Army(bench.foreign, kForeignLand, 500, 310); // not the player's
    struct Case {
        int fromX, fromY, toX, toY;
    } cases[] = {{320, 250, 520, 400}, {520, 400, 320, 250}, {320, 400, 520, 250}};
    for (const Case& c : cases) {
        // Clearing first makes each drag prove its own result and not inherit the one before.
        pc.Selection().DeselectAll();
        bench.sounds.clear();
        bench.Drag(c.fromX, c.fromY, c.toX, c.toY);
        EXPECT_EQ(bench.Selected(), (std::vector<CUnit*>{a, b}));
        // One sound for the whole box and not one for each unit. Window 9 then follows because
        // more than one unit is selected; a single one gives window 8.
        EXPECT_EQ(bench.sounds, std::vector<int>{17});
        EXPECT_EQ(pc.GetCurrentWindowId(), 9);
        // Both flags must be down after the release, or the next press would start with the state
        // of the finished drag.
        EXPECT_FALSE(pc.boxNormalised);
        EXPECT_FALSE(pc.pressOnMap);
    }
}

// All three armies have the same shapes at the same point, so the place of the click cannot tell
// them apart. Six clicks go round the stack twice: neighbouring results must differ and each army
// must come up exactly two times.
TEST(MapPicking, ClicksCycleThroughAStackOfThreeOwnArmies) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    const int x = BandX(kOwnA), y = 300;
    CArmy* a = bench.Army(&pc, kOwnA, x, y);
    CArmy* b = bench.Army(&pc, kOwnA, x, y);
    CArmy* c = bench.Army(&pc, kOwnA, x, y);
    std::vector<CUnit*> order;
    for (int i = 0; i < 6; ++i) {
        bench.ClickAt(x, y);
        ASSERT_EQ(pc.Selection().GetCount(), 1);
        order.push_back(pc.Selection().First()->value);
    }
    // Every click moves on to another army, and all three come round.
    for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]);
    for (CUnit* u : {static_cast<CUnit*>(a), static_cast<CUnit*>(b), static_cast<CUnit*>(c)})
        EXPECT_EQ(std::count(order.begin(), order.end(), u), 2);
    EXPECT_EQ(pc.GetCurrentWindowId(), 8);
    // The province's own list stays in the order the world has it.
    std::vector<CUnit*> stack;
    for (CUnit* u : *ProvinceUnits(*GetProvince(kOwnA))) stack.push_back(u);
    EXPECT_EQ(stack.size(), 3u);
}

TEST(MapPicking, ShiftClicksAndShiftDrags) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300);
    CArmy* b = bench.Army(&pc, kOwnB, 420, 300);
    CArmy* c = bench.Army(&pc, kOwnB, 440, 500);
    bench.ClickAt(340, 300);
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{a});
    // ShiftDown is global key state that is set directly here. It must be put back to false, or
    // later clicks would still add to the selection.
    ShiftDown = true;
    bench.ClickAt(420, 300); // adds
    EXPECT_EQ(bench.Selected(), (std::vector<CUnit*>{a, b}));
    EXPECT_EQ(pc.GetCurrentWindowId(), 9);
    // A Shift click on a selected unit works as a switch and takes it out. With one unit left the
    // window goes from 9 back to 8.
    bench.ClickAt(340, 300); // takes away
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{b});
    EXPECT_EQ(pc.GetCurrentWindowId(), 8);
    // The drag starts on empty ground of province 21 and boxes only the army at (440, 500). The
    // one at (420, 300) stays selected because of Shift, which gives b before c.
    bench.Drag(420, 450, 470, 550); // adds the boxed one
    EXPECT_EQ(bench.Selected(), (std::vector<CUnit*>{b, c}));
    ShiftDown = false;
    bench.Drag(420, 450, 470, 550); // without Shift the box replaces
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{c});
}

TEST(MapPicking, ClicksOnUnitsAndProvincesOpenTheirWindows) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* own = bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    CNavy* fleet = bench.Fleet(&pc, kSea, BandX(kSea), 500);
    bench.Army(bench.other, kForeignLand, BandX(kForeignLand), 300); // an enemy on foreign land
    struct Case {
        const char* what;
        int x, y;
        int window;
        // A value of -1 leaves the selected province unchecked, as for the clicks on own units.
        int selectedProvince;
        std::vector<int> sounds;
        size_t selection;
    } cases[] = {
        {"own army", BandX(kOwnA), 300, 8, -1, {17}, 1},
        {"own fleet", BandX(kSea), 500, 8, -1, {38}, 1},
        {"enemy army on foreign land", BandX(kForeignLand), 300, 7, kForeignLand, {21}, 0},
        {"foreign land", BandX(kForeignLand), 500, 7, kForeignLand, {21}, 0},
        {"land without owner", BandX(kUnowned), 500, 6, kUnowned, {}, 0},
        {"open sea", BandX(kSea), 400, 6, kUnowned, {}, 0},
    };
    // The cases build on one another and must keep their order. The click on the open sea selects
    // no new province, so its row expects the ownerless land chosen just before. The counts of 0
    // also show that the fleet selected by the second case is let go.
    for (const Case& c : cases) {
        bench.sounds.clear();
        bench.ClickAt(c.x, c.y);
        EXPECT_EQ(pc.GetCurrentWindowId(), c.window) << c.what;
        if (c.selectedProvince >= 0) {
            EXPECT_EQ(SelectedProvince(), c.selectedProvince) << c.what;
        }
        EXPECT_EQ(bench.sounds, c.sounds) << c.what;
        EXPECT_EQ(static_cast<size_t>(pc.Selection().GetCount()), c.selection) << c.what;
    }
    (void)own;
    (void)fleet;
}

TEST(MapPicking, WithTheDiplomacyWindowOpenClicksOnlySelectProvinces) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    pc.OpenWindow(2, true);
    // Selecting province 21 first makes the next click tell: the army in province 20 gets neither
    // itself nor its province selected. The later click on bare land does change the province, yet
    // window 2 stays open.
    SelectProvince(kOwnB);
    bench.ClickAt(BandX(kOwnA), 300);
    EXPECT_TRUE(pc.Selection().IsEmpty());
    EXPECT_EQ(SelectedProvince(), kOwnB);
    bench.ClickAt(BandX(kForeignLand), 500);
    EXPECT_EQ(SelectedProvince(), kForeignLand);
    EXPECT_EQ(pc.GetCurrentWindowId(), 2);
}

TEST(MapPicking, AnOwnProvinceClickedTwiceGoesFromTheStateToItsDetail) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    // Starting from a foreign province makes the first click on 20 a change of state, which opens
    // window 13. The second click finds the state already shown and goes on to window 5.
    SelectProvince(kForeignLand);
    bench.ClickAt(BandX(kOwnA), 500);
    EXPECT_EQ(pc.GetCurrentWindowId(), 13);
    EXPECT_EQ(pc.History().size(), 1u);
    bench.ClickAt(BandX(kOwnA), 500);
    EXPECT_EQ(pc.GetCurrentWindowId(), 5);
    EXPECT_EQ(pc.History().size(), 2u);
    // Once the detail shows, another click on it changes nothing.
    bench.sounds.clear();
    // Window 5 already shows this province, so the click must make no sound. Province 21 then
    // skips window 13 because it has the same state as 20.
    bench.ClickAt(BandX(kOwnA), 500);
    EXPECT_TRUE(bench.sounds.empty());
    // A province of the same state goes straight to its detail.
    bench.ClickAt(BandX(kOwnB), 500);
    EXPECT_EQ(pc.GetCurrentWindowId(), 5);
    EXPECT_EQ(SelectedProvince(), kOwnB);
}

TEST(MoveOrders, ARightClickAsksTheHostToMoveTheSelection) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300, 1);
    CArmy* b = bench.Army(&pc, kOwnA, 345, 300, 1);
    pc.Selection().Select(a);
    pc.Selection().Select(b);
    using M = PickBench::SMove;
    // Not taken with the book open or on the left panel.
    ScreenParts().bookOpen = [] { return true; };
    // The hook is put back to null right after this call; left in place it would refuse the orders
    // that follow.
    EXPECT_EQ(bench.RightClick(BandX(kForeignLand), 500), 0);
    ScreenParts().bookOpen = nullptr;
    EXPECT_EQ(bench.RightClick(100, 500), 0);
    EXPECT_TRUE(bench.executor.moves.empty());
    EXPECT_TRUE(bench.sounds.empty());
    // A province the first army has no way to: the red animation and the
    // warning sound, and the order still goes to the host.
    EXPECT_EQ(bench.RightClick(BandX(kForeignLand), 500), 3);
    // One request for each selected unit, in the order of selection. The path found for the first
    // army decides the animation but does not hold back the requests.
    EXPECT_EQ(bench.executor.moves,
              (std::vector<M>{{a->GetId().id, kForeignLand, 1}, {b->GetId().id, kForeignLand, 1}}));
    EXPECT_EQ(bench.sounds, (std::vector<int>{14, 16}));
    auto animations = PickBench::Animations();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_FALSE(animations[0]->legal);
    EXPECT_EQ(animations[0]->frameCount, CMoveOrderAnimation::kIllegalFrames);
    EXPECT_TRUE(animations[0]->deleteWhenDone);
    // With Shift each click appends a leg, without the order sound.
    bench.executor.moves.clear();
    bench.sounds.clear();
    ShiftDown = true;
    bench.RightClick(BandX(kOwnB), 500);
    bench.RightClick(BandX(kUnowned), 500);
    ShiftDown = false;
    // Two clicks with two armies give four requests, click by click and within a click by unit.
    // The last number is 0, so the host adds to the route and does not replace it.
    EXPECT_EQ(bench.executor.moves,
              (std::vector<M>{{a->GetId().id, kOwnB, 0}, {b->GetId().id, kOwnB, 0}, {a->GetId().id, kUnowned, 0},
                              {b->GetId().id, kUnowned, 0}}));
    EXPECT_EQ(std::count(bench.sounds.begin(), bench.sounds.end(), 16), 0);
    // Off the map: the box and sound 14, no order.
    bench.executor.moves.clear();
    bench.sounds.clear();
    // y 705 is below the bands, which end at 700, so no province is found. The click still counts
    // as taken, although nothing goes to the host.
    EXPECT_EQ(bench.RightClick(600, 705), 3);
    EXPECT_TRUE(bench.executor.moves.empty());
    EXPECT_EQ(bench.sounds, (std::vector<int>{14, 14}));
    // A point of the minimap orders a move to the map place it shows.
    CreateMiniMap();
    ASSERT_NE(GetMiniMap(), nullptr);
    // An empty minimap would make the conversion below meaningless, so the test stops here if it
    // has no picture.
    ASSERT_FALSE(GetMiniMap()->IsEmpty());
    // The middle of the minimap shows a place of the own province; the
    // screen behind the minimap is the left panel, off the map.
    const SMapPoint onMinimap{CMiniMap::kLeft + GetMiniMap()->Width() / 2,
                              CMiniMap::kTop + GetMiniMap()->Height() / 2};
    const SMapPoint shown = GetMiniMap()->MinimapToMap(onMinimap.x, onMinimap.y);
    const auto bands = PickGeometry().provinceAt;
    // Wraps the bench's own lookup and answers province 21 within 300 map units of the place the
    // minimap shows. The old function is captured by value because this assignment replaces it.
    // The bench's destructor resets the geometry afterwards.
    PickGeometry().provinceAt = [bands, shown](int mx, int my) {
        return std::abs(mx - shown.x) < 300 && std::abs(my - shown.y) < 300 ? kOwnB : bands(mx, my);
    };
    bench.executor.moves.clear();
    EXPECT_EQ(bench.RightClick(onMinimap.x, onMinimap.y), 3);
    EXPECT_EQ(bench.executor.moves,
              (std::vector<M>{{a->GetId().id, kOwnB, 1}, {b->GetId().id, kOwnB, 1}}));
    // The minimap was created by this test and is not among the things PickBench cleans up.
    DeleteMiniMap();
}

TEST(MoveOrders, ArmiesBoardAFleetAtSeaWithRoom) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CNavy* atSea = bench.Fleet(&pc, kSea, BandX(kSea), 500);
    CNavy* inPort = bench.Fleet(&pc, kOwnPort, BandX(kOwnPort), 500);
    (void)inPort;
    struct Case {
        const char* what;
        // The fleet is made without divisions. An army with 0 divisions is expected to fit into it
        // and an army with 1 is not.
        int divisions;
        int x, y;
        bool boards;
    } cases[] = {
        {"a fleet at sea with room", 0, BandX(kSea), 500, true},
        {"a fleet in port", 0, BandX(kSea) + 20, 310, false},
        {"a fleet at sea without room", 1, BandX(kSea), 500, false},
    };
    for (const Case& c : cases) {
        // Armies of earlier cases stay at the same point, so the selection is cleared and only the
        // new one selected. That makes the expected list hold one request at most.
        CArmy* army = bench.Army(&pc, kOwnPort, 700, 650, c.divisions);
        pc.Selection().DeselectAll();
        pc.Selection().Select(army);
        bench.executor.moves.clear();
        EXPECT_EQ(bench.RightClick(c.x, c.y), 3) << c.what;
        // Boarding is an ordinary move request into the fleet's sea province. In the other two
        // cases the right click is taken, but the host is asked for nothing.
        const std::vector<PickBench::SMove> expected =
            c.boards ? std::vector<PickBench::SMove>{{army->GetId().id, kSea, 1}} : std::vector<PickBench::SMove>{};
        EXPECT_EQ(bench.executor.moves, expected) << c.what;
    }
    (void)atSea;
}

// What reaches the player's country as a message, in place of the country.
struct SCountryMessages : CIdRef {
    // Takes the message and only notes its id, so the disband is not carried out and the division
    // remains for the checks that follow.
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        return kEventTaken;
    }
    std::vector<int> ids;
} g_CountryMessages;

TEST(ConfirmDialog, EscapeKeepsEnterDisbandsAndNothingElseIsHandledMeanwhile) {
    struct Case {
        int divisions;
        int window;    // the window after the disband
        bool unitToo;  // the unit's disband is asked for as well
    } cases[] = {{2, 8, false}, {1, 26, true}};
    // The two rows differ in what is left over. With two divisions the unit lives on and window 8
    // comes back; with one the unit would be empty, so its own disband is asked for, the selection
    // is cleared and window 26 opens.
    for (const Case& c : cases) {
        // A new bench for each row, so the second starts without the first one's selection,
        // windows or pending dialog.
        PickBench bench;
        CPlayerCountry& pc = *bench.player;
        CArmy* army = bench.Army(&pc, kOwnA, 340, 300, c.divisions);
        CDivision* division = army->divisions.First()->value;
        pc.Selection().Select(army);
        pc.OpenWindow(8, false);
        // The player keeps the division by id and not by pointer. The check two steps below makes
        // sure that the id table leads back to the same object before the dialog relies on it.
        pc.currentDivision = division->GetId();
        pc.OpenWindow(36, false);
        ASSERT_EQ(CIdTable::FindById(division->GetId()), division);
        g_CountryMessages.ids.clear();
        // The lambda captures nothing, which is why the recorder is a global. Messages to the
        // player's index are diverted to it and any other index finds no receiver.
        SetCountryIdLookup([](int i) -> CIdRef* { return i == ScreenBench::kPlayer ? &g_CountryMessages : nullptr; });
        pc.ConfirmDisband(0);
        ASSERT_NE(pc.GetConfirmDialog(), nullptr);
        EXPECT_FALSE(pc.GetConfirmDialog()->Lines().empty());
        // The map and the keys wait for the answer.
        bench.ClickAt(BandX(kForeignLand), 500);
        bench.Send(kInputKey, 0, 0, '5');
        EXPECT_EQ(pc.GetCurrentWindowId(), 36);
        EXPECT_NE(SelectedProvince(), kForeignLand);
        // Escape keeps the division.
        bench.Send(kInputKey, 0, 0, 14);
        EXPECT_EQ(pc.GetConfirmDialog(), nullptr);
        EXPECT_TRUE(bench.executor.ids.empty());
        EXPECT_EQ(pc.GetCurrentWindowId(), 36);
        // Enter disbands it.
        pc.ConfirmDisband(0);
        bench.Send(kInputKey, 0, 0, 13);
        EXPECT_EQ(pc.GetConfirmDialog(), nullptr);
        // The division's disband goes to the country's own handler, the
        // unit's waits in the queue for the host's executors.
        EXPECT_EQ(g_CountryMessages.ids, std::vector<int>{kEventDisbandDivision}) << c.divisions;
        std::vector<int> queued;
        // ForEachPending only looks at the queue, so the disband of the unit is seen while still
        // waiting. The division's disband was handled at once and shows up in the recorder
        // instead.
        GetScheduler().ForEachPending([&](CZUEvent* m) { queued.push_back(m->GetId()); });
        EXPECT_EQ(std::count(queued.begin(), queued.end(), kEventDisbandUnit), c.unitToo ? 1 : 0) << c.divisions;
        EXPECT_EQ(pc.GetCurrentWindowId(), c.window) << c.divisions;
        EXPECT_EQ(pc.Selection().IsEmpty(), c.unitToo);
        // The lookup is global and would go on diverting the player's messages in later tests, so
        // the real one is put back.
        SetCountryIdLookup([](int i) -> CIdRef* { return GetCountryByIndex(i); });
    }
}

TEST(ConfirmDialog, LongTextsWrapInsideTheBox) {
    PickBench bench;
    std::string text;
    // Forty words make 200 characters, too long for one line of the box, so the wrapping has to
    // break it. Each resulting line is then measured on its own.
    for (int i = 0; i < 40; ++i) text += "word ";
    const auto lines = WrapText(text, FontProformaB12, CConfirmDialog::kTextWidth);
    EXPECT_GT(lines.size(), 1u);
    for (const std::string& line : lines) EXPECT_LE(FontProformaB12.GetTextWidth(line.c_str()), CConfirmDialog::kTextWidth);
    // Both letters would fit on one line, so the two results show that a newline in the text
    // forces a break by itself.
    EXPECT_EQ(WrapText("a\nb", FontProformaB12, 288), (std::vector<std::string>{"a", "b"}));
}

// The point of a menu entry of that id (fails the test when missing).
SPoint EntryPoint(const CPopupMenu& menu, int id) {
    // Walks down the menu one pixel row at a time, 12 pixels in from its left edge, and returns
    // the first point where the menu reports the entry. This needs no knowledge of row heights.
    // The menu must already be shown, since the frame gives the position.
    const CWindow* frame = menu.Frame();
    for (int y = frame->y; y < frame->y + frame->height; ++y)
        if (const CPopupMenuItem* item = menu.ItemAt(frame->x + 12, y); item && item->id == id) return {frame->x + 12, y};
    ADD_FAILURE() << "no entry " << id;
    return {0, 0};
}

TEST(CommandMenus, EntriesByWhatLiesUnderTheMouse) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    // The clock needs a known date because the truce is set further down by writing today's date
    // as the war date with the foreign country.
    GetGameClock()->SetDate(CDate(1, 0, 1850));
    bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    bench.Fleet(&pc, kSea, BandX(kSea), 500);
    // Opens the menu at a point and returns its entry ids, with -1 for a separator, or an empty
    // list when no menu appears. The old menu is closed first, because a right click inside an
    // open one keeps it and the result would be stale.
    auto ids = [&](int x, int y) {
        pc.ClosePopupMenu();
        CInputAccess::SetMousePos(x, y);
        EXPECT_EQ(bench.Send(kInputRightUp, x, y), 3);
        std::vector<int> out;
        if (const CPopupMenu* menu = pc.GetPopupMenu())
            for (const CPopupMenuItem& item : menu->Items()) out.push_back(item.separator ? -1 : item.id);
        return out;
    };
    // A single army: the merge entry is there but disabled; no unload.
    EXPECT_EQ(ids(BandX(kOwnA), 300), (std::vector<int>{2, -1, 3, 4}));
    EXPECT_FALSE(pc.GetPopupMenu()->Find(4)->enabled);
    // A fleet adds the unload entry.
    EXPECT_EQ(ids(BandX(kSea), 500), (std::vector<int>{2, -1, 3, 4, -1, 5}));
    // Another country's province, without and with a truce.
    EXPECT_EQ(ids(BandX(kForeignLand), 500), (std::vector<int>{16, -1, 17, 18, -1, 19}));
    pc.warDates[kForeign] = *GetGameClock()->GetDate();
    // The truce takes out entries 17 and 18 but not the separators around them, so two separators
    // stand side by side.
    EXPECT_EQ(ids(BandX(kForeignLand), 500), (std::vector<int>{16, -1, -1, 19}));
    // An own province (no ruling party, inland).
    const std::vector<int> own = ids(BandX(kOwnA), 500);
    EXPECT_EQ(own, (std::vector<int>{6, 9, 7, -1, 11, 12, -1, 29, 30}));
    EXPECT_EQ(pc.contextProvince, kOwnA);
    // The sea and land without owner have no menu.
    EXPECT_TRUE(ids(BandX(kSea), 400).empty());
    EXPECT_TRUE(ids(BandX(kUnowned), 500).empty());
}

TEST(CommandMenus, OneMenuAtATimeClosedByLeavingIt) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    CInputAccess::SetMousePos(BandX(kOwnA), 300);
    bench.Send(kInputRightUp, BandX(kOwnA), 300);
    CPopupMenu* first = pc.GetPopupMenu();
    ASSERT_NE(first, nullptr);
    // A second right click inside keeps the menu.
    bench.Send(kInputRightUp, BandX(kOwnA), 300);
    EXPECT_EQ(pc.GetPopupMenu(), first);
    // A disabled entry does nothing and the menu stays.
    const SPoint merge = EntryPoint(*first, 4);
    CInputAccess::SetMousePos(merge.x, merge.y);
    bench.Send(kInputLeftDown, merge.x, merge.y);
    bench.Send(kInputLeftUp, merge.x, merge.y);
    EXPECT_EQ(pc.GetPopupMenu(), first);
    EXPECT_TRUE(bench.executor.ids.empty());
    // Moving out closes it without a command.
    CInputAccess::SetMousePos(900, 650);
    bench.Send(kInputMouseMove, 900, 650);
    EXPECT_EQ(pc.GetPopupMenu(), nullptr);
    EXPECT_TRUE(pc.Selection().IsEmpty());
}

TEST(CommandMenus, AMenuAtTheBottomRightStaysOnTheScreen) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    auto* menu = new CPopupMenu;
    for (int i = 0; i < 5; ++i) menu->AddItem("RCDM_SELECTALL", 2);
    // Four pixels from the right edge and eight from the bottom of the 1024 x 768 screen, so a
    // menu opening down and to the right would not fit.
    CInputAccess::SetMousePos(1020, 760);
    pc.ShowPopupMenu(menu, 0, 0, 0);
    const CWindow* frame = menu->Frame();
    EXPECT_LE(frame->x + frame->width, 1024);
    EXPECT_LE(frame->y + frame->height, 768);
    // Besides fitting, the menu has to stay near the mouse and not jump to the other side of the
    // screen.
    EXPECT_GT(frame->x, 800);
}

TEST(CommandMenus, ChosenEntriesRunTheirCommands) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    CArmy* b = bench.Army(&pc, kOwnA, BandX(kOwnA), 300);
    // Right click, find the entry, then press and release on it, as a player would. A failed
    // ASSERT in here leaves only the lambda, so the test itself runs on.
    auto choose = [&](int x, int y, int id) {
        CInputAccess::SetMousePos(x, y);
        bench.Send(kInputRightUp, x, y);
        ASSERT_NE(pc.GetPopupMenu(), nullptr);
        const SPoint at = EntryPoint(*pc.GetPopupMenu(), id);
        CInputAccess::SetMousePos(at.x, at.y);
        bench.Send(kInputLeftDown, at.x, at.y);
        bench.Send(kInputLeftUp, at.x, at.y);
        // The next event finds the frame gone from under the mouse.
        bench.Send(kInputMouseMove, at.x, at.y);
        EXPECT_EQ(pc.GetPopupMenu(), nullptr);
    };
    choose(BandX(kOwnA), 300, 2); // select all
    EXPECT_EQ(pc.Selection().GetCount(), 2);
    EXPECT_TRUE(a->selected && b->selected);
    EXPECT_EQ(pc.GetCurrentWindowId(), 9);
    pc.Selection().DeselectAll();
    // Window 0 is opened so that the window 13 seen next can only come from the chosen entry.
    pc.OpenWindow(0, false);
    choose(BandX(kOwnB), 500, 6); // the state of a province
    EXPECT_EQ(pc.GetCurrentWindowId(), 13);
    EXPECT_EQ(SelectedProvince(), kOwnB);
    choose(BandX(kOwnPort), 500, 30); // build a fleet in a port
    EXPECT_EQ(pc.GetCurrentWindowId(), 30);
    EXPECT_EQ(pc.buildProvince, kOwnPort);
    // A new army beside the clicked one, dated today as every machine dates
    // it, selected with it in the reorganisation window.
    CDate today(9, 4, 1840);
    // Static, so that the hook below can read it without a capture; it is pointed at this test's
    // date before the hook is set.
    static const CDate* s_Today;
    s_Today = &today;
    MessageHooks().currentDate = [] { return s_Today; };
    InstallLifecycleHandlers();
    // The copy for the other machines carries the date too: a host that
    // gets it days later dates the army alike.
    static std::vector<std::unique_ptr<CWireEvent>> s_Sent;
    // Pretending to be in a joined session makes the command also go out on the wire. The second
    // hook rebuilds each event from its bytes, so the date is read from what another machine would
    // receive and not from the local object.
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [](const CWireEvent& w) {
        s_Sent.push_back(CWireEvent::FromWire(w.GetBuffer(), size_t(w.GetDatagramSize())));
    };
    const int before = pc.units.GetCount();
    pc.Selection().DeselectAll();
    choose(BandX(kOwnA), 300, 3);
    // The outgoing events have to be flushed while both hooks are still set; afterwards nothing
    // would reach s_Sent. The hooks are then cleared ahead of the checks, so a failing ASSERT
    // cannot leave them behind.
    GetScheduler().FlushOutgoing();
    MessageHooks().isSessionJoined = nullptr;
    MessageHooks().sendWire = nullptr;
    ASSERT_EQ(s_Sent.size(), 1u);
    EXPECT_EQ(s_Sent[0]->GetId(), 96);
    EXPECT_EQ(s_Sent[0]->GetDate(CCreateArmyEvent::kCreationDateOffset), today);
    s_Sent.clear();
    ASSERT_EQ(pc.units.GetCount(), before + 1);
    // New units join the end of the owner's list, so the last one is the army just created.
    const CUnit* made = pc.units.Last()->value;
    EXPECT_TRUE(made->IsArmy());
    EXPECT_EQ(made->province, kOwnA);
    EXPECT_EQ(made->creationDate, today);
    EXPECT_EQ(pc.Selection().GetCount(), 2);
    EXPECT_EQ(pc.GetCurrentWindowId(), 10);
    // Takes back the handlers installed above, which do not belong to the bench.
    ResetCountryHandlers();
    pc.RunMenuCommand(0);
    EXPECT_EQ(pc.GetUnitLocator()->GetMode(), 1);
    pc.RunMenuCommand(13); // no resource building there: nothing
    pc.RunMenuCommand(99);
    EXPECT_TRUE(bench.executor.ids.empty());
}

TEST(Keys, UnitGroupsAreStoredRecalledAndCentredOn) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    // The groups live in InterfaceStandIn() and not in the bench, so groups left by an earlier
    // test are cleared first.
    ResetInterfaceStandIn();
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300);
    CArmy* b = bench.Army(&pc, kOwnB, 420, 300);
    CArmy* c = bench.Army(&pc, kOwnB, 430, 300);
    // The two provinces lie well away from the point the map is scrolled to below, so centring on
    // the group has to change centreX.
    GetProvince(kOwnA)->box = {1000, 1000, 1200, 1200};
    GetProvince(kOwnB)->box = {3000, 1000, 3200, 1200};
    pc.Selection().Select(a);
    pc.Selection().Select(b);
    // Ctrl and a digit arrive as the digit's code 48..57.
    CtrlDown = true;
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, '1'), 3);
    pc.Selection().DeselectAll();
    pc.Selection().Select(c);
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, '2'), 3);
    CtrlDown = false;
    // Digit 1 fills the group at index 0. Each store makes sound 20 once.
    EXPECT_EQ(InterfaceStandIn().groups[0].GetCount(), 2);
    EXPECT_EQ(bench.sounds, (std::vector<int>{20, 20}));
    ScrollMapTo(8000, 6000);
    // The position is read back from the view and not taken to be 8000, so the comparisons do not
    // depend on how the scroll was carried out.
    const int x0 = MapView().centreX;
    // The first press selects, the second centres.
    bench.Send(kInputKey, 0, 0, '1');
    EXPECT_EQ(bench.Selected(), (std::vector<CUnit*>{a, b}));
    EXPECT_EQ(MapView().centreX, x0);
    bench.Send(kInputKey, 0, 0, '1');
    EXPECT_NE(MapView().centreX, x0);
    // Another digit between: no centring.
    ScrollMapTo(8000, 6000);
    // Centring needs the same digit twice in a row. Pressing 2 between means that the next 1
    // counts as a first press and only selects.
    bench.Send(kInputKey, 0, 0, '2');
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{c});
    bench.Send(kInputKey, 0, 0, '1');
    EXPECT_EQ(MapView().centreX, x0);
    // Selecting by other means forgets the last group.
    bench.ClickAt(430, 300);
    bench.Send(kInputKey, 0, 0, '1');
    EXPECT_EQ(MapView().centreX, x0);
    // A unit gone since is skipped.
    pc.OnUnitDropped(a);
    a->deleted = true;
    bench.Send(kInputKey, 0, 0, '1');
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{b});
    EXPECT_EQ(pc.GetCurrentWindowId(), 8);
}

TEST(Keys, PagingTabAndTheOtherKeys) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300);
    CArmy* b = bench.Army(&pc, kOwnA, 350, 300);
    CArmy* c = bench.Army(&pc, kOwnB, 420, 300);
    std::vector<CUnit*> listed;
    for (CUnit* u : pc.units) listed.push_back(u);
    // Paging follows this list, so its order is checked before the steps that rely on it.
    ASSERT_EQ(listed, (std::vector<CUnit*>{a, b, c}));
    pc.Selection().Select(c);
    // PgUp from the last unit of the list goes round to the first; PgDn back.
    // Each press steps once.
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, 260), 3);
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{a});
    bench.Send(kInputKey, 0, 0, 261);
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{c});
    bench.Send(kInputKey, 0, 0, 261);
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{b});
    // Tab is not taken in a game without other players.
    auto key = [&](int code) {
        // Calls the player's key handler directly, to see whether that handler itself takes the
        // key: 3 for taken, 0 for not.
        auto m = screentest::Input(kInputKey, 0, 0, code);
        return pc.OnKey(m.get());
    };
    EXPECT_EQ(key(267), 0);
    EXPECT_EQ(key(16), 3);
    EXPECT_EQ(key('x'), 0);
    // F11 writes the screen to the next free numbered picture of the game folder.
    const std::filesystem::path folder = platform::gameFolder();
    // The numbering starts at the first free name, so an old picture in the folder would shift
    // both expected names.
    ASSERT_FALSE(std::filesystem::exists(folder / "ScreenSave0.bmp"));
    EXPECT_EQ(key(266), 3);
    EXPECT_EQ(key(266), 3);
    EXPECT_TRUE(std::filesystem::exists(folder / "ScreenSave0.bmp"));
    EXPECT_TRUE(std::filesystem::exists(folder / "ScreenSave1.bmp"));
    // Without units on the map the digits are not taken.
    RecolourMap(pc.GetIndex(), 2);
    EXPECT_EQ(key('3'), 0);
}

TEST(FogOfWar, WhatEachMapModeShows) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    bench.seeAll = false;
    // 30 borders the player's 20; the foreign country (22, 25 and 31) is an
    // ally; 34 holds an army of the player's and borders 33; 32 has nothing.
    for (int id = 30; id <= 34; ++id) GetProvince(id)->number = id;
    // The neighbourhood is entered in one direction only, from 20 to 30 and from 34 to 33, which
    // is the direction in which sight has to spread.
    GetProvince(kOwnA)->AddAdjacency({30, 0, 0});
    GetProvince(34)->AddAdjacency({33, 0, 0});
    GetProvince(31)->owner = bench.foreign;
    // The alliance is entered in the tables of both countries, so it holds whichever side is
    // asked.
    pc.GetRelationTable()->Get(kForeign)->sameAlliance = 1;
    bench.foreign->GetRelationTable()->Get(ScreenBench::kPlayer)->sameAlliance = 1;
    bench.Army(&pc, 34, 700, 600);
    struct Case {
        int mode;
        // A province in neither list is not checked in that mode, as with the sea in mode 11.
        std::vector<int> visible, hidden;
    } cases[] = {
        {1, {kOwnA, 30, 31, kForeignLand, 34, 33}, {kUnowned, kSea, 32}},
        {11, {kOwnA, 30, 31, kForeignLand, 34, 33}, {kUnowned, 32}},
        {10, {kOwnA, 30, kOwnPort}, {31, 34, 33, kForeignLand}},
        {2, {kOwnA, 31, 32, kForeignLand}, {}},
    };
    // The bench and its provinces are shared by the rows, so each update must also take away what
    // the row before made visible: 31 is shown in mode 11 and hidden again in mode 10.
    for (const Case& c : cases) {
        RecolourMap(pc.GetIndex(), c.mode);
        pc.UpdateVisibility();
        for (int id : c.visible) EXPECT_TRUE(GetProvince(id)->IsVisible()) << c.mode << " " << id;
        for (int id : c.hidden) EXPECT_FALSE(GetProvince(id)->IsVisible()) << c.mode << " " << id;
    }
    // Mode 10 has just hidden the foreign land. With seeAll set, the same mode must show it.
    bench.seeAll = true;
    RecolourMap(pc.GetIndex(), 10);
    pc.UpdateVisibility();
    EXPECT_TRUE(GetProvince(kForeignLand)->IsVisible());
    // The bench's destructor clears only provinces 20 to 26, so the extra ones are cleaned up
    // here.
    for (int id = 30; id <= 34; ++id) GetProvince(id)->ClearDynamic();
}

// A unit's move asks for the fog again; the game frame computes it once.
TEST(FogOfWar, AUnitsMoveShowsWhereItWentOnTheNextFrame) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    bench.seeAll = false;
    for (int id = 30; id <= 34; ++id) GetProvince(id)->number = id;
    CArmy* army = bench.Army(&pc, 34, 700, 600);
    RecolourMap(pc.GetIndex(), 1);
    ASSERT_FALSE(GetProvince(32)->IsVisible());
    ASSERT_TRUE(Seams().needsVisibilityUpdate && Seams().updateVisibility);
    // Nothing may be pending before the move, or the request seen afterwards could not be put down
    // to EnterProvince.
    EXPECT_FALSE(Seams().needsVisibilityUpdate());
    army->EnterProvince(32);
    EXPECT_FALSE(GetProvince(32)->IsVisible()) << "computed at once, not by the frame";
    ASSERT_TRUE(Seams().needsVisibilityUpdate());
    // Does by hand what the game frame does: asks whether an update is needed and then runs it,
    // which also clears the request.
    Seams().updateVisibility();
    EXPECT_TRUE(GetProvince(32)->IsVisible());
    EXPECT_FALSE(Seams().needsVisibilityUpdate());
    for (int id = 30; id <= 34; ++id) GetProvince(id)->ClearDynamic();
}

TEST(MapPicking, ARemovedUnitLeavesTheSelectionAndThePick) {
    PickBench bench;
    CPlayerCountry& pc = *bench.player;
    CArmy* a = bench.Army(&pc, kOwnA, 340, 300);
    CArmy* b = bench.Army(&pc, kOwnB, 420, 300);
    bench.Drag(320, 250, 520, 400);
    ASSERT_EQ(pc.Selection().GetCount(), 2);
    // Picking the army first puts it into pickedUnit, which OnUnitDropped then has to clear so
    // that no pointer to a removed unit is left there.
    EXPECT_EQ(pc.PickAt(340, 300), kPickUnit);
    pc.OnUnitDropped(a);
    EXPECT_EQ(bench.Selected(), std::vector<CUnit*>{b});
    EXPECT_EQ(pc.pickedUnit, nullptr);
    EXPECT_EQ(pc.GetCurrentWindowId(), 8);
    // Dropping the last selected unit must leave an empty selection.
    pc.OnUnitDropped(b);
    EXPECT_TRUE(pc.Selection().IsEmpty());
}

// A cropped picture of a menu in both pixel formats: the entry under the
// mouse in the pale colour, a separator line and a disabled entry in grey.
TEST(CommandMenus, GoldenMenuInBothFormats) {
    for (int format : {0, 1}) {
        // A plain ScreenBench is enough, as no map shapes are needed. It is built anew for each
        // pixel format.
        ScreenBench bench(1024, 768, format);
        CPlayerCountry& pc = *bench.player;
        auto* menu = new CPopupMenu;
        menu->AddItem("RCDM_SELECTALL", 2);
        menu->AddSeparator();
        menu->AddItem("RCDM_CREATENEW", 3);
        menu->AddItem("RCDM_MERGE", 4, false);
        CInputAccess::SetMousePos(400, 300);
        pc.ShowPopupMenu(menu, 0, 0, 0);
        CWindow* frame = menu->Frame();
        ASSERT_NE(frame, nullptr);
        // The entry's place is known only once the menu is shown, so the mouse goes to entry 3
        // after ShowPopupMenu and before the drawing, which takes the highlight from the mouse
        // position.
        const SPoint hover = EntryPoint(*menu, 3);
        CInputAccess::SetMousePos(hover.x, hover.y);
        // A known background keeps pixels that the menu leaves untouched from changing the picture
        // between runs.
        BackImage->Fill(0);
        frame->Draw(0);
        const auto rows =
            halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, frame->x,
                                    frame->y, frame->x + frame->width, frame->y + frame->height);
        // The format is part of the name, so each pixel format is compared with its own stored
        // rows.
        halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS,
                                     std::string("popup_menu_") + gfxtest::FormatName(format),
                                     rows);
        pc.ClosePopupMenu();
    }
}

} // namespace
