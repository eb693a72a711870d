// Every pick code on the generated scenario staged for picking
// (scenarios\staged\picks.zug of the small world), in the running program
// with the local human playing BUL: the map is scrolled to each thing in
// turn and a point of it is picked as the screen picks under the mouse.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "app/Startup.h"
#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "military/UnitWorld.h"
#include "platform/Input.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "world/Construction.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

// A callback run after the main loop's passes drives the test while GameMain holds control, and
// the checks follow once it returns. On its third pass with a player present it looks up the
// staged units and builds a table of cases, each giving a place to scroll to, an area to search
// and a test of the hit. Later passes work through that table three at a time, scrolling, waiting,
// then searching, and note the outcome in a parallel list. The scroll must come before the search,
// because the searched rectangles are worked out from where things then stand on screen.
class PickScenario : public demo::WindowsDemoTest {
protected:
    PickScenario() : WindowsDemoTest(halbrent::test::sampleWorldSmall()) {}
};

// Gives null both when the tag has no country and when no unit of that country bears the name; the
// caller gathers the nulls before using any of them. With duplicate names the first in the
// country's list wins.
CUnit* UnitNamed(const char* tag, const std::string& name) {
    CCountry* c = GetCountryByIndex(GetCountryIdByTag(tag));
    if (c)
        for (CUnit* u : c->units)
            if (name == u->GetName()) return u;
    return nullptr;
}

// A land province of the owner (null: nobody's) without units and
// constructions, or 0.
int QuietProvince(const CCountry* owner) {
    // Ids start at 1, which leaves 0 free to mean that none was found.
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        // A null unit list counts as no units. Provinces with a harbour are passed over as well,
        // so that a point near the centre has less besides the land to pick.
        if (p && p->IsLand() && p->owner == owner && p->constructions.IsEmpty() &&
            (!ProvinceUnits(*p) || ProvinceUnits(*p)->IsEmpty()) && !p->harbour)
            return id;
    }
    return 0;
}

// What one case aims at: the map point the view is centred on, the screen
// rectangle searched (empty: around the middle of the view), and what the
// pick must have found besides its code.
struct SCase {
    std::string what;
    int code;
    // Called on the pass that scrolls, not when the table is built, so a unit's counter is taken
    // where it stands at that moment.
    std::function<SMapPoint()> centre;
    std::function<GfxRect()> area;
    // Asked right after a pick with the expected code, and reads what that pick left in the
    // player's picked fields.
    std::function<bool(const CPlayerCountry&, int x, int y)> found;
};

// Keeps apart a case whose turn never came (searched false) and one that was searched without a
// hit (x still -1).
struct SResult {
    bool searched = false;
    int x = -1, y = -1;
};

TEST_F(PickScenario, EveryPickCodeOnTheStagedScenario) {
    const int country = GetCountryIdByTag("BUL");
    ASSERT_GE(country, 0);
    SStartupOptions options = DemoOptions(country, 200);
    options.gameFile = "scenarios/staged/picks";

    // These outlive the callback: one pass fills them, later passes use them, and the checks read
    // them after the program has ended.
    std::vector<SCase> cases;
    std::vector<SResult> results;
    std::vector<std::string> missing;
    long pass = 0;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        if (pass == 3) {
            // The mouse away from the map's edges, which would scroll it.
            platform::inject::mouseMove(640, 400);
            CUnit* stack = UnitNamed("BUL", "Stack Army One");
            CUnit* seaFleet = UnitNamed("BUL", "Sea Fleet");
            CUnit* portFleet = UnitNamed("BUL", "Port Fleet");
            CUnit* enemy = UnitNamed("CRO", "Raiding Army");
            CUnit* foreign = UnitNamed("SER", "Visiting Army");
            CUnit* foreignFleet = UnitNamed("SER", "Visiting Fleet");
            CConstruction* works = nullptr;
            for (int id = 1; id <= kProvinceLastId && !works; ++id)
                if (const CProvince* p = FindProvince(id); p && !p->constructions.IsEmpty())
                    works = p->constructions.First()->value;
            const int own = QuietProvince(player);
            // Were there no CRO, the null owner would make this look for nobody's land, but then
            // the Raiding Army is missing too and the run ends below.
            const int foreignLand = QuietProvince(GetCountryByIndex(GetCountryIdByTag("CRO")));
            const int unowned = QuietProvince(nullptr);
            const std::pair<const char*, const void*> needed[] = {
                {"Stack Army One", stack},  {"Sea Fleet", seaFleet},
                {"Port Fleet", portFleet},  {"Raiding Army", enemy},
                {"Visiting Army", foreign}, {"Visiting Fleet", foreignFleet},
                {"a construction", works}};
            for (const auto& [name, object] : needed)
                if (!object) missing.push_back(name);
            if (!own || !foreignLand || !unowned)
                missing.push_back("a quiet province of each kind");
            // Quitting with the table still empty makes any later pass return early, so the null
            // pointers are not followed.
            if (!missing.empty()) {
                platform::inject::quit();
                return;
            }
            ASSERT_TRUE(player->IsAtWarWith(enemy->owner->GetIndex())) << "the scenario's war";
            const int sea = seaFleet->province;
            const int stackProvince = stack->province;
            auto at = [](const CUnit* u) {
                // The helpers capture by value because the closures run on later passes, when this
                // pass's locals are gone.
                return [u] { return CounterPoint(*u, u->counterState); };
            };
            auto centreOf = [](int province) {
                return [province] {
                    const SPoint c = GetProvinceCentre(province);
                    return SMapPoint{c.x, c.y};
                };
            };
            auto harbourOf = [](int province) {
                return [province] { return FindProvince(province)->harbourPosition; };
            };
            auto figure = [](const CUnit* u) { return [u] { return PickGeometry().figure(*u); }; };
            auto flag = [](const CUnit* u) { return [u] { return PickGeometry().flag(*u); }; };
            auto harbour = [](int province) {
                return [province] { return PickGeometry().harbour(province); };
            };
            // An empty rectangle asks the search for its default area around the middle of the
            // view.
            auto around = [] { return GfxRect{}; };
            auto unit = [](const CUnit* u) {
                return [u](const CPlayerCountry& p, int, int) { return p.pickedUnit == u; };
            };
            auto province = [](int id) {
                return [id](const CPlayerCountry& p, int, int) { return p.pickedProvince == id; };
            };
            // An army of the stack, whichever the point falls on.
            auto ofStack = [stackProvince](const CPlayerCountry& p, int, int) {
                return p.pickedUnit && p.pickedUnit->IsArmy() && p.pickedUnit->owner == &p &&
                       p.pickedUnit->province == stackProvince;
            };
            const int port = foreignFleet->province;
            cases = {
                {"an army of the own stack", kPickUnit, at(stack), figure(stack), ofStack},
                {"the own fleet at sea", kPickUnit, at(seaFleet), figure(seaFleet), unit(seaFleet)},
                {"the own fleet in port, by its harbour", kPickUnit, harbourOf(portFleet->province),
                 harbour(portFleet->province),
                 [portFleet](const CPlayerCountry& p, int, int) {
                     // Any own unit in the port's province will do, not just the Port Fleet
                     // itself.
                     return p.pickedUnit && p.pickedUnit->owner == &p &&
                            p.pickedUnit->province == portFleet->province;
                 }},
                {"the enemy's army", kPickForeignUnit, at(enemy), figure(enemy), unit(enemy)},
                {"the foreign army", kPickForeignUnit, at(foreign), figure(foreign), unit(foreign)},
                {"an own army's flag", kPickUnitFlag, at(stack), flag(stack), ofStack},
                {"the foreign army's flag", kPickForeignUnitFlag, at(foreign), flag(foreign),
                 unit(foreign)},
                {"an own province", kPickOwnProvince, centreOf(own), around, province(own)},
                {"a province of nobody", kPickUnownedProvince, centreOf(unowned), around,
                 province(unowned)},
                {"an enemy province", kPickForeignProvince, centreOf(foreignLand), around,
                 province(foreignLand)},
                {"a foreign fleet's port", kPickPort, harbourOf(port), harbour(port),
                 province(port)},
                {"the sea", kPickSea, at(seaFleet), around, province(sea)},
                {"the construction", kPickConstruction, centreOf(works->GetProvinceIndex()), around,
                 [works](const CPlayerCountry& p, int, int) {
                     return p.pickedConstruction == works;
                 }},
                {"below the map", kPickNothing, at(stack),
                 [] {
                     // A single point, x 500 and y 100000, since right and bottom are exclusive.
                     return GfxRect{500, 100000, 501, 100001};
                 },
                 province(0)},
            };
            results.assign(cases.size(), {});
        }
        if (pass < 4 || cases.empty()) return;
        // Each case: the view centred on it, then two passes later (the
        // flags are placed as the map draws) the search.
        const size_t i = static_cast<size_t>(pass - 4) / 3;
        // Case i takes passes 4+3i to 6+3i: case 0 scrolls on pass 4 and searches on pass 6, case
        // 1 scrolls on pass 7. With 14 cases the last search falls on pass 45 and pass 46 quits.
        if (i >= cases.size()) {
            platform::inject::quit();
            return;
        }
        const SCase& c = cases[i];
        if ((pass - 4) % 3 == 0) {
            const SMapPoint p = c.centre();
            ScrollMapTo(p.x, p.y);
            InvalidateMap();
        } else if ((pass - 4) % 3 == 2) {
            GfxRect r = c.area();
            // Must be worked out before the next line replaces an empty rectangle. A given area
            // may be small and is searched point by point; the default 360 by 340 area is sampled
            // every 4 pixels, at most 90 by 85 picks.
            const int step = r.right > r.left ? 1 : 4;
            if (r.right <= r.left) r = {400, 300, 760, 640};
            results[i].searched = true;
            // A hit sets x to zero or more, which ends both loops, so the first match in row order
            // is kept.
            for (int y = r.top; y < r.bottom && results[i].x < 0; y += step)
                for (int x = r.left; x < r.right && results[i].x < 0; x += step)
                    if (player->PickAt(x, y) == c.code && c.found(*player, x, y))
                        results[i] = {true, x, y};
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(missing.empty()) << "the staged scenario lacks " << missing.front();
    // Without this an unfilled table would pass, as the loop below would have nothing to check.
    ASSERT_FALSE(cases.empty());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(results[i].searched) << cases[i].what;
        EXPECT_GE(results[i].x, 0) << cases[i].what << ": no point picks code " << cases[i].code;
    }
}

} // namespace
