// The recruitment window: ready units first, the scrap and deploy buttons
// of a row, deploy-all and the units it skips, the scrap request as the
// host and as a client; and golden crops of a ready and a waiting row.
#include "GoldenCrop.h"
#include "EconomyBench.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "gfx/ScrollList.h"
#include "ai/AICountryOps.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "screen/MapModes.h"
#include "windows/DeploymentWindow.h"
#include "windows/RecruitWindows.h"
#include "military/Division.h"
#include "world/Development.h"
#include "world/Harbour.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

using econtest::EconomyBench;

// The clock of all benches in this file. The date hook returns its address, so an assignment here
// changes the date seen by every later query without telling the window; each RecruitBench starts
// by setting it back, so a test that moves it does not affect the next.
CDate g_Today(10, 3, 1840);

// The player owns 20 (its capital) and 21 in one state.
class RecruitBench : public EconomyBench {
public:
    // Sets up the smallest country the windows can work with: a capital, a state holding both
    // provinces, and both ids in the country's list of owned provinces. A test that needs a
    // refused home uses a province outside this set, such as 55.
    explicit RecruitBench(Role role = kHost, int format = 0) : EconomyBench(role, format) {
        g_Today = CDate(10, 3, 1840);
        // The lambda captures nothing and reads the global, so it stays valid after the bench is
        // gone.
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(&g_Today); };
        ResetObjectIds(kNullId, 0);
        player->capital = 20;
        state = new CState();
        state->owner = player;
        for (int id : {20, 21}) {
            CProvince* p = FindProvince(id);
            p->owner = p->controller = player;
            p->number = id;
            p->SetName(("Province " + std::to_string(id)).c_str());
            state->AddProvince(p);
            player->ownedProvinces.AddTail(id);
        }
        player->states.AddTail(state);
    }
    // The provinces are looked up, not created, so they outlive the bench. Their owner, controller
    // and state are cleared here; otherwise the next bench would find pointers into the country
    // and state of this one.
    ~RecruitBench() {
        DestroyAllCountries();
        for (int id : {20, 21}) {
            CProvince* p = FindProvince(id);
            p->owner = p->controller = nullptr;
            p->state = nullptr;
        }
        ClearIdTable();
    }
    // A regiment due `days` from today with home province `home`.
    CDevelopment* Unit(int n, int days, int home = 20, int type = 0) {
        auto* u = new CDevelopment(("Regiment " + std::to_string(n)).c_str());
        u->SetId(CObjectId(kDevelopmentIdType, n));
        u->type = type;
        u->location = home;
        u->country = player;
        // Adding in day counts lets the offset cross the end of a month in either direction.
        u->date = CDate::FromDayCount(g_Today.DayCount() + days);
        player->developments.AddTail(u);
        return u;
    }
    // Opens the window and draws it once, so that the tests click and crop after a first layout.
    // The background gets a fixed colour, so whatever the rows leave unpainted looks the same in
    // each golden crop.
    CRecruitmentWindow& Open() {
        player->OpenWindow(CRecruitmentWindow::kId, false);
        auto* w = dynamic_cast<CRecruitmentWindow*>(player->GetWindow(CRecruitmentWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(CGfxAccess::PackColor(168, 148, 137));
        w->Draw(0);
        return *w;
    }
    // The unit ids from the top of the list to the bottom. The unchecked cast relies on the list
    // holding recruitment rows and nothing else.
    static std::vector<int> Rows(CRecruitmentWindow& w) {
        std::vector<int> ids;
        for (CListItem* item : w.Rows()) ids.push_back(static_cast<CRecruitmentRow*>(item)->development.id);
        return ids;
    }
    // An id that is not listed fails the test, but a reference must still be returned, so the
    // first row stands in; the list must therefore not be empty.
    static CRecruitmentRow& Row(CRecruitmentWindow& w, int id) {
        for (CListItem* item : w.Rows())
            if (static_cast<CRecruitmentRow*>(item)->development.id == id) return *static_cast<CRecruitmentRow*>(item);
        ADD_FAILURE() << id;
        return *static_cast<CRecruitmentRow*>(w.Rows().First()->value);
    }
    CState* state = nullptr;
};

TEST(RecruitmentWindow, ReadyUnitsComeFirstAndAUnitThatBecomesReadyMovesUp) {
    RecruitBench bench;
    // Units 1 and 4 are ready, 2 and 3 wait. The expected order comes out as if the country's list
    // were walked once, each ready unit going to the head and each waiting one to the tail: 1; 1
    // 2; 1 2 3; 4 1 2 3.
    bench.Unit(1, 0);
    bench.Unit(2, 5);
    bench.Unit(3, 9);
    bench.Unit(4, -3);
    CRecruitmentWindow& w = bench.Open();
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("ROV_HEAD"));
    // Ready ones in reverse order of the country's list, then the others.
    EXPECT_EQ(RecruitBench::Rows(w), (std::vector<int>{4, 1, 2, 3}));
    CRecruitmentRow& second = RecruitBench::Row(w, 2);
    EXPECT_FALSE(second.Unit()->IsComplete());
    // Five days later unit 2 is ready: the next rebuild moves it up among
    // the ready ones, above unit 1 that stands before it in the country's list.
    g_Today = CDate::FromDayCount(g_Today.DayCount() + 5);
    w.Draw(0);
    EXPECT_EQ(RecruitBench::Rows(w), (std::vector<int>{4, 1, 2, 3})); // not before the rebuild
    // Unit 3 was due in nine days and still lacks four, so it stays last. The same walk now gives
    // 1; 2 1; 2 1 3; 4 2 1 3.
    w.RefreshList();
    EXPECT_EQ(RecruitBench::Rows(w), (std::vector<int>{4, 2, 1, 3}));
}

TEST(RecruitmentWindow, DeployAllSkipsUnitsWithoutHomeNotReadyOrRefused) {
    RecruitBench bench;
    bench.Unit(1, 0);       // ready at home: deployed
    bench.Unit(2, 0, 0);    // no home
    bench.Unit(3, 4);       // not ready
    bench.Unit(4, -1, 55);  // a home the country does not own
    bench.Unit(5, -2, 21);  // ready in 21: deployed
    CRecruitmentWindow& w = bench.Open();
    // Drops what the setup and the opening sent, so only requests caused by the click are counted.
    bench.sent.clear();
    CTextButton& all = w.DeployAllButton();
    bench.ClickWindow(all.x + all.GetFrameWidth() / 2, all.y + all.GetHeight() / 2);
    bench.Pump();
    // Pairs of unit id and province. An object id is stored as its type followed by its number, so
    // the number is read four bytes after the start of the field.
    std::vector<std::pair<int, int>> deployed;
    for (const econtest::SSent& s : bench.sent)
        if (s.id == 281)
            deployed.push_back({s.Int(CDeployUnitEvent::kReadyUnitOffset + 4), s.Int(CDeployUnitEvent::kProvinceOffset)});
    // Ready units are listed in reverse, so 5 may well be sent before 1; sorting keeps the sending
    // order out of this test.
    std::sort(deployed.begin(), deployed.end());
    EXPECT_EQ(deployed, (std::vector<std::pair<int, int>>{{1, 20}, {5, 21}}));
}

TEST(RecruitmentWindow, ScrappingIsARequestThatTheHostExecutes) {
    // The same click runs in both roles: the request is sent either way, but only the host carries
    // it out on this machine.
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        RecruitBench bench(role);
        bench.Unit(1, 0);
        bench.Unit(2, 30);
        CRecruitmentWindow& w = bench.Open();
        CRecruitmentRow& waiting = RecruitBench::Row(w, 2);
        bench.sent.clear();
        // Three pixels inside the button's corner, which is enough to hit it whatever its size.
        bench.ClickWindow(waiting.scrap->x + 3, waiting.scrap->y + 3);
        bench.Pump();
        const econtest::SSent* s = bench.Find(282);
        ASSERT_TRUE(s);
        // The host addresses the request to its own country, a client to the executor id.
        EXPECT_EQ(s->recipient, host ? bench.player->GetId() : kCountryExecutorId);
        EXPECT_EQ(s->Int(24), 2);
        // After the pump the host has already removed unit 2 from the country, while the client
        // still holds both: a client must not change its own list ahead of the host.
        EXPECT_EQ(bench.player->developments.GetCount(), host ? 1 : 2);
        // The rows are compared only after one more input event, which gives the window the chance
        // to follow the country's list. The mouse position itself does not matter.
        bench.Feed(kInputMouseMove, 0, 0);
        EXPECT_EQ(RecruitBench::Rows(w), (host ? std::vector<int>{1} : std::vector<int>{1, 2}));
    }
}

TEST(RecruitmentWindow, TheDeployButtonOfAReadyUnitOpensTheDeploymentList) {
    RecruitBench bench;
    bench.Unit(1, 0);
    // Plants an earlier choice of a division. The list works on one source, so choosing a unit has
    // to clear the division as well; without this line the null check below would prove nothing.
    bench.player->deploymentDivision = CObjectId(5297, 9);
    CRecruitmentWindow& w = bench.Open();
    CRecruitmentRow& ready = RecruitBench::Row(w, 1);
    bench.ClickWindow(ready.deploy->x + 3, ready.deploy->y + 3);
    EXPECT_EQ(bench.player->deploymentUnit, CObjectId(kDevelopmentIdType, 1));
    EXPECT_TRUE(bench.player->deploymentDivision.IsNull());
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CRecruitmentWindow::kDeploymentListId);
}

TEST(RecruitmentWindow, TheRowTooltipTellsTheSpeedCultureAndQuality) {
    RecruitBench bench;
    CDevelopment* u = bench.Unit(1, 10);
    u->speed = 0.5f;
    CRecruitmentWindow& w = bench.Open();
    CRecruitmentRow& row = RecruitBench::Row(w, 1);
    // The global mouse position and the coordinates passed to the tooltip call are kept the same,
    // so the result does not depend on which of the two is consulted. The point lies on the row,
    // away from its scrap button.
    CInputAccess::SetMousePos(row.x + 120, row.y + 20);
    const std::string tip = w.GetInstantTooltip(row.x + 120, row.y + 20);
    // The speed is a fraction in the unit and a percentage in the text: 0.5 appears as 50.0. Only
    // the first line is compared exactly; the rest is searched for the culture label.
    EXPECT_EQ(tip.substr(0, tip.find('\n')), FormatText(CTextDb::GetText("DEV_SPEED"), 50.0));
    EXPECT_NE(tip.find(CTextDb::GetText("DEV_CULT")), std::string::npos);
    CInputAccess::SetMousePos(row.scrap->x + 2, row.scrap->y + 2);
    // Over the scrap button, the button's own text replaces the whole tooltip of the row.
    EXPECT_STREQ(w.GetInstantTooltip(row.scrap->x + 2, row.scrap->y + 2), CTextDb::GetText("CANCEL"));
}

// ---- golden crops ----------------------------------------------------------------------------

using wintest::Crop;
using wintest::ExpectGolden;

TEST(RecruitmentGoldens, AReadyAndAWaitingRow) {
    // Each pixel format has its own golden files, since the same colour is packed into different
    // bits in 565 and 555.
    for (int format : {0, 1}) {
        RecruitBench bench(EconomyBench::kHost, format);
        bench.Unit(1, 0);
        bench.Unit(2, 12);
        CRecruitmentWindow& w = bench.Open();
        const char* suffix = format == 0 ? "_565" : "_555";
        const CRecruitmentRow& ready = RecruitBench::Row(w, 1);
        const CRecruitmentRow& waiting = RecruitBench::Row(w, 2);
        // The crop starts at the row's own corner, so the golden pins the look of a row and not
        // its place in the window.
        ExpectGolden(std::string("recruit_ready") + suffix, Crop(ready.x, ready.y, ready.x + 204, ready.y + 60));
        ExpectGolden(std::string("recruit_waiting") + suffix,
                     Crop(waiting.x, waiting.y, waiting.x + 204, waiting.y + 60));
    }
}

} // namespace

namespace {

// ---- the reserve window ----------------------------------------------------------------------

class ReserveBench : public RecruitBench {
public:
    explicit ReserveBench(Role role = kHost) : RecruitBench(role) {}
    // Adds a division to the reserve, with the same reading of `days` and `home` as for a
    // regiment: zero or less is ready, home 0 is none. The ids start above 7000, so reserve 1 has
    // the id 7001.
    CDivision* Reserve(int n, int days, int home) {
        auto* d = new CLandDivision();
        d->SetId(CObjectId(5297, 7000 + n));
        d->SetName(("Reserve " + std::to_string(n)).c_str());
        d->owner = player;
        d->home = home;
        d->strength = 0.8f;
        d->date = CDate::FromDayCount(g_Today.DayCount() + days);
        player->reserveDivisions.AddTail(d);
        return d;
    }
    // As for the recruitment window, but over a plain fill, because no crop of this window is
    // compared.
    CReserveWindow& OpenReserves() {
        player->OpenWindow(CReserveWindow::kId, false);
        auto* w = dynamic_cast<CReserveWindow*>(player->GetWindow(CReserveWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
};

TEST(ReserveWindow, DeployAllRaisesReadyDivisionsAndLeavesAMissingHomeAsItIs) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        ReserveBench bench(role);
        CDivision* homeless = bench.Reserve(1, 0, 0);
        bench.Reserve(2, 6, 21);               // not ready
        CDivision* at21 = bench.Reserve(3, -1, 21);
        bench.Reserve(4, 0, 99999);            // a home that is no province
        CReserveWindow& w = bench.OpenReserves();
        // All four divisions are listed, including the waiting one and those without a usable
        // home; the selection happens only when deploy-all is pressed.
        ASSERT_EQ(w.Rows().GetCount(), 4);
        bench.sent.clear();
        CTextButton& all = w.DeployAllButton();
        bench.ClickWindow(all.x + all.GetFrameWidth() / 2, all.y + all.GetHeight() / 2);
        bench.Pump();
        // Both lists keep the order of sending and are not sorted, so the test also fixes that
        // divisions are raised in the order of the reserve.
        std::vector<int> provinces, moved;
        for (const econtest::SSent& s : bench.sent) {
            // Raising a division takes two requests: event 96 creates an army in a province and
            // event 101 moves the division, whose id is read at offset 32. Division 1 without a
            // home gives province 20, division 3 gives 21; division 2 is not ready and 99999 is no
            // province, so neither sends anything.
            if (s.id == 96) provinces.push_back(s.Int(CCreateArmyEvent::kProvinceOffset));
            if (s.id == 101) moved.push_back(s.Int(32));
        }
        // The capital stands in for the missing home; the division's home is
        // not written on this machine alone.
        EXPECT_EQ(provinces, (std::vector<int>{20, 21}));
        EXPECT_EQ(moved, (std::vector<int>{homeless->GetId().id, at21->GetId().id}));
        // Holds in both roles: the capital is used for the request only and is not stored as the
        // division's home.
        EXPECT_EQ(homeless->home, 0);
    }
}

TEST(ReserveWindow, ANotReadyDivisionCannotBeDeployedAndAReadyOneOpensTheDeploymentList) {
    ReserveBench bench;
    bench.Reserve(1, 3, 20);
    bench.Reserve(2, 0, 0);
    CReserveWindow& w = bench.OpenReserves();
    // The waiting division was added first and stays first. Unlike the recruitment rows, these are
    // not expected to be grouped by readiness.
    auto* waiting = static_cast<CReserveRow*>(w.Rows().First()->value);
    bench.ClickWindow(waiting->deploy->x + 3, waiting->deploy->y + 3);
    // The click on the waiting row must leave everything as it was: the button is disabled and the
    // reserve window is still the current one.
    EXPECT_TRUE(waiting->deploy->disabled);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CReserveWindow::kId);
    auto* ready = static_cast<CReserveRow*>(w.Rows().Next(w.Rows().First())->value);
    bench.ClickWindow(ready->deploy->x + 3, ready->deploy->y + 3);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CRecruitmentWindow::kDeploymentListId);
    // The mirror of the recruitment row's button: here the division becomes the source and the
    // unit has to be null. The division has no home, which does not stop the list from opening.
    EXPECT_EQ(bench.player->deploymentDivision, ready->division);
    EXPECT_TRUE(bench.player->deploymentUnit.IsNull());
}

} // namespace

namespace {

// ---- the deployment list ---------------------------------------------------------------------

class DeployBench : public RecruitBench {
public:
    // 21 is a port, with a fleet in it beside an army.
    explicit DeployBench(Role role = kHost) : RecruitBench(role) {
        // The province outlives the bench, so its own harbour is put aside and given back in the
        // destructor.
        port = FindProvince(21);
        kept = port->harbour;
        port->harbour = new CHarbourSprite(2, 0);
        // Both units are made through the same posted requests as in the game and need the pump to
        // be carried out. `sent` is cleared afterwards, so a later Find sees only what the test
        // itself caused.
        army = AIPostCreateArmy(*player, 21);
        fleet = AIPostCreateFleet(*player, 21);
        Pump();
        sent.clear();
    }
    // Runs before the destructor of RecruitBench, so the countries and their fleets still exist at
    // this point. The borrowed harbour must be gone by then, and the province has its own back.
    ~DeployBench() {
        // The harbour goes before the fleet: it lets go of its ships first.
        port->harbour->ships.RemoveAll();
        delete port->harbour;
        port->harbour = kept;
    }
    // The recruitment window is opened first so that the list has a window to return to; after OK
    // it is expected to be the current one again.
    CDeploymentListWindow& OpenList() {
        player->OpenWindow(CRecruitmentWindow::kId, false);
        player->OpenWindow(CDeploymentListWindow::kId, false);
        auto* w = dynamic_cast<CDeploymentListWindow*>(player->GetWindow(CDeploymentListWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    CArmy* army = nullptr;
    CNavy* fleet = nullptr;
    CProvince* port = nullptr;
    CHarbourSprite* kept = nullptr;
};

TEST(DeploymentList, ALandSourceListsTheArmiesAndOkWaitsForASelection) {
    DeployBench bench;
    ASSERT_TRUE(bench.army && bench.fleet);
    CDevelopment* u = bench.Unit(1, 0, 20);
    bench.player->deploymentUnit = u->GetId();
    // Gives the map a mode other than the deployment one before the list opens, so the last line
    // of the test can tell a restored mode from one that never changed.
    RecolourMap(bench.player->GetIndex(), 2);
    CDeploymentListWindow& w = bench.OpenList();
    EXPECT_EQ(MapModeState().mode, CDeploymentListWindow::kDeploymentMapMode);
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("DEPL_HEADER"));
    // The fleet stands in the same province but is left out, since a land unit can only join an
    // army.
    ASSERT_EQ(w.Rows().GetCount(), 1);
    auto* row = static_cast<CUnitRow*>(w.Rows().First()->value);
    EXPECT_EQ(row->unit, bench.army->GetId());
    // The state of OK is checked after an input event, here and again after the selection; a mouse
    // move at the corner serves as one that clicks nothing.
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.OkButton().disabled);
    // Select the army, then OK: the unit joins it in its province.
    bench.ClickWindow(row->x + 20, row->y + 10);
    EXPECT_EQ(w.Selected(), row);
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_FALSE(w.OkButton().disabled);
    CTextButton& ok = w.OkButton();
    bench.ClickWindow(ok.x + ok.GetFrameWidth() / 2, ok.y + ok.GetHeight() / 2);
    bench.Pump();
    const econtest::SSent* s = bench.Find(281);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Int(CDeployUnitEvent::kReadyUnitOffset + 4), 1);
    EXPECT_EQ(s->Int(CDeployUnitEvent::kUnitOffset + 4), bench.army->GetId().id);
    // The unit's home is 20, but the request names 21: the province of the chosen army decides.
    EXPECT_EQ(s->Int(CDeployUnitEvent::kProvinceOffset), 21);
    // Left, the map has its mode back.
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CRecruitmentWindow::kId);
    EXPECT_EQ(MapModeState().mode, 2);
}

TEST(DeploymentList, ANavalSourceListsOnlyTheFleets) {
    DeployBench bench;
    ASSERT_TRUE(bench.army && bench.fleet);
    const CNavy* fleet = bench.fleet;
    // Army and fleet share a province, so only their kind can explain why one is listed and the
    // other is not.
    EXPECT_EQ(fleet->province, 21);
    EXPECT_EQ(bench.army->province, 21);
    // Type 5 is a naval unit, which the next line confirms before the test relies on it.
    CDevelopment* u = bench.Unit(1, 0, 21, 5);
    ASSERT_TRUE(u->IsNavalUnit());
    bench.player->deploymentUnit = u->GetId();
    CDeploymentListWindow& w = bench.OpenList();
    std::vector<CObjectId> listed;
    for (CListItem* item : w.Rows()) listed.push_back(static_cast<CUnitRow*>(item)->unit);
    EXPECT_EQ(listed, (std::vector<CObjectId>{fleet->GetId()}));
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.OkButton().disabled) << "OK waits for a selection";
}

TEST(DeploymentList, TheMapMarksWhereTheSourceMayGoAndKeepsItsRecords) {
    DeployBench bench;
    // A province of another country, and one of the player without a state.
    FindProvince(22)->owner = FindProvince(22)->controller = bench.player;
    bench.player->ownedProvinces.AddTail(22);
    // Colour 1, whether the province is visible (bit 0x20) or not. (The
    // bench has no clusters: 55, nobody's land, is not asked about raising.)
    auto marked = [](std::initializer_list<int> asked) {
        // A visible marked province reads 0x21 and a hidden one 0x01; the mask 0x1F turns both
        // into 1.
        std::vector<int> ids;
        for (int id : asked)
            if ((FindProvince(id)->GetMapColour() & 0x1F) == 1) ids.push_back(id);
        return ids;
    };
    // A unit under recruitment without a location: it may go where the
    // capital's cluster has a state, and keeps no location of this machine.
    CDevelopment* u = bench.Unit(1, 0, 0);
    bench.player->deploymentUnit = u->GetId();
    // The colours are worked out when the map is recoloured, so this call has to follow each
    // change of the source before the marks are read.
    RecolourMap(bench.player->GetIndex(), CDeploymentListWindow::kDeploymentMapMode);
    // 22 belongs to the player but lies in no state, so a unit under recruitment may not go there.
    EXPECT_EQ(marked({20, 21, 22, 55}), (std::vector<int>{20, 21}));
    EXPECT_EQ(u->location, 0);
    // A reserve division without a home: raised where the capital's cluster
    // reaches, its home still unwritten.
    bench.player->deploymentUnit = CObjectId();
    auto* d = new CLandDivision();
    d->SetId(CObjectId(5297, 7100));
    d->owner = bench.player;
    bench.player->reserveDivisions.AddTail(d);
    bench.player->deploymentDivision = d->GetId();
    RecolourMap(bench.player->GetIndex(), CDeploymentListWindow::kDeploymentMapMode);
    // 22 is marked this time: raising a reserve division does not ask for a state, as recruitment
    // does.
    EXPECT_EQ(marked({20, 21, 22}), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(d->home, 0);
    // Nothing chosen: nothing marked.
    bench.player->deploymentDivision = CObjectId();
    RecolourMap(bench.player->GetIndex(), CDeploymentListWindow::kDeploymentMapMode);
    EXPECT_TRUE(marked({20, 21, 22, 55}).empty());
    // The destructor of the bench resets only 20 and 21, so 22 has to be released here before its
    // owner is destroyed.
    FindProvince(22)->owner = FindProvince(22)->controller = nullptr;
}

TEST(DeploymentList, AClickOnThePanelIsNoProvincePick) {
    DeployBench bench;
    CDevelopment* u = bench.Unit(1, 0, 20);
    bench.player->deploymentUnit = u->GetId();
    CDeploymentListWindow& w = bench.OpenList();
    // Makes sure the point really lies on the panel; otherwise the missing request below could
    // have another cause.
    EXPECT_TRUE(IsOverInterface(w.x + 100, w.y + 480));
    bench.ClickWindow(w.x + 100, w.y + 480);
    bench.Pump();
    EXPECT_EQ(bench.Find(281), nullptr);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CDeploymentListWindow::kId);
    // A province where the unit may not go posts nothing either.
    EXPECT_FALSE(w.DeployInto(99999));
    // The same call with the unit's home succeeds, which shows that the refusal before it came
    // from the province and not from the source. The request is looked for after the pump.
    EXPECT_TRUE(w.DeployInto(20));
    bench.Pump();
    EXPECT_NE(bench.Find(281), nullptr);
}

} // namespace
