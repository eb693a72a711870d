// The unit construction windows: the type, culture, quality and home lists
// and their rebuild rules, the count and its buttons, the cost and the
// completion date, and OK posting one order per unit with its own id (as
// the host and as a client).
#include "EconomyBench.h"
#include "GoldenCrop.h"

#include <set>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "gfx/DropDown.h"
#include "gfx/ScrollList.h"
#include "military/Division.h"
#include "military/UnitModel.h"
#include "windows/UnitBuildWindow.h"
#include "world/CultureSet.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/Province.h"

namespace {

using econtest::EconomyBench;

// Checks how the unit construction windows pick their defaults, rebuild lists that depend on each
// other and turn a count into build orders. BuildBench prepares a country with three provinces,
// ample resources and a fixed date, and a test opens the army or navy window through the player.
// Where a test changes a selection or a field directly, it usually feeds a mouse move before
// reading the result, which lets the window take the change in. Orders are read from the captured
// messages after a pump; host and client differ in the recipient and in whether the country's
// developments grow.
constexpr CDate kToday(0, 0, 1840);
constexpr int kPrimary = 12;
constexpr int kMinor = 40;

// The player owns 20 and 21 (soldiers of the primary culture) and 30
// (soldiers of the minor culture); it may build infantry and cavalry.
class BuildBench : public EconomyBench {
public:
    // Resources are set to 1000 so that cost does not stand in the way of OK unless a test lowers
    // them. Passing false for models leaves the unit models unloaded.
    explicit BuildBench(Role role = kHost, bool models = true, int format = 0) : EconomyBench(role, format) {
        // Fixes today's date so completion dates can be compared exactly. The hook returns a
        // pointer, which stays valid because kToday has static storage.
        MessageHooks().currentDate = [] { return &kToday; };
        ResetObjectIds(kNullId, 0);
        if (models) WorldUnitModels().Load();
        player->cultures->Add(kPrimary);
        player->allowedDivisions[0] = player->allowedDivisions[1] = true;
        player->capital = 20;
        player->manpower = 1000.0f;
        player->leadership = 1000.0f;
        for (float& goods : player->stock) goods = 1000.0f;
        for (int t = 4; t < kUnitTypeCount; ++t) player->allowedDivisions[t] = false;
        Province(20, kPrimary, 5.0f);
        Province(21, kPrimary, 5.0f);
        Province(30, kMinor, 5.0f);
    }
    // The provinces outlive the bench, so their owner pointers and pop lists are emptied before
    // the pops are deleted. The pops are freed through the bench's own vector, which holds each of
    // them once.
    ~BuildBench() {
        DestroyAllCountries();
        for (int id : {20, 21, 30}) {
            CProvince* p = FindProvince(id);
            p->owner = nullptr;
            p->pops.RemoveAll();
        }
        for (CPop* pop : pops) delete pop;
        WorldUnitModels().Clear();
        ClearIdTable();
    }
    // Gives the player a province with one pop of the given culture and size. A further call for
    // the same id adds another pop beside the first, which is how a test puts a second culture
    // into province 21.
    void Province(int id, int culture, float soldiers) {
        CProvince* p = FindProvince(id);
        p->owner = player;
        p->number = id;
        p->SetName(("Province " + std::to_string(id)).c_str());
        player->ownedProvinces.AddTail(id);
        auto* pop = new CPop(6);
        pop->SetCulture(culture);
        pop->SetSize(soldiers);
        p->pops.AddTail(pop);
        pops.push_back(pop);
    }
    CUnitBuildWindow& Open(int id) {
        player->OpenWindow(id, false);
        auto* w = dynamic_cast<CUnitBuildWindow*>(player->GetWindow(id));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // The entries of a list: value, or -2 for a heading; selectable or not.
    static std::vector<std::pair<int, bool>> Entries(const CDropDown& list) {
        std::vector<std::pair<int, bool>> out;
        for (CListItem* item : *list.GetList()) {
            auto* link = dynamic_cast<CLinkItem*>(item);
            // A heading keeps its place in the result, so a comparison also checks where it stands
            // among the entries.
            out.push_back({link ? link->value : -2, item->IsSelectable()});
        }
        return out;
    }
    // Sets the selection directly, without any input event, so the caller has to feed one before
    // the window's dependent values are read. A value that is not in the list leaves the selection
    // as it was.
    static void Choose(CDropDown& list, int value) {
        for (CListItem* item : *list.GetList())
            if (auto* link = dynamic_cast<CLinkItem*>(item); link && link->value == value) list.selection = link;
    }
    std::vector<CPop*> pops;
};

TEST(UnitBuildWindow, TheArmyWindowOpensOnTheCapitalWithThePrimaryCulture) {
    BuildBench bench;
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
    EXPECT_TRUE(w.IsArmyWindow());
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("DEVA_HEADER"));
    EXPECT_EQ(BuildBench::Entries(*w.TypeList()), (std::vector<std::pair<int, bool>>{{0, true}, {1, true}}));
    EXPECT_EQ(w.unitType, 0);
    EXPECT_EQ(w.extra, 0);
    EXPECT_EQ(w.count, 1);
    EXPECT_EQ(w.culture, kPrimary);
    // The home defaults to the capital, province 20, which has soldiers of the primary culture.
    EXPECT_EQ(w.home, 20);
    EXPECT_EQ(w.quality, 0);
    // The homes with soldiers of the culture, in the country's order.
    EXPECT_EQ(BuildBench::Entries(*w.HomeList()), (std::vector<std::pair<int, bool>>{{20, true}, {21, true}}));
    // Cost and date from the infantry model and the country's record.
    const CUnitTypeRecord* model = Globals().GetUnitModel(0, 0);
    // Stops the test here if there is no model, since its build time is read below.
    ASSERT_NE(model, nullptr);
    EXPECT_GT(w.unitPrice.manpower, 0.0f);
    // The comparison is strict, so completion has to lie at least buildtime days after today.
    EXPECT_GT(w.completion.DayCount(), kToday.DayCount() + model->buildtime - 1);
    EXPECT_FALSE(w.OkButton().disabled);
}

TEST(UnitBuildWindow, ChangingTheCultureRebuildsTheHomesAndAnExhaustedCultureIsAHeading) {
    BuildBench bench;
    // Culture 55 has raised every regiment its soldiers allow.
    bench.Province(21, 55, 0.05f);
    float raisable[kCultureTableSize];
    bench.player->RaisableUnitsByCulture(raisable);
    // Without this the loop below could add nothing, and the culture would not be exhausted at
    // all.
    ASSERT_GT(raisable[55], 0.0f);
    // Adds divisions until their number reaches or passes the raisable amount: 0.5 or 1.0 takes
    // one, 1.5 takes two.
    for (int i = 0; static_cast<float>(i) < raisable[55]; ++i) {
        auto* raised = new CLandDivision();
        raised->culture = 55;
        bench.player->reserveDivisions.AddTail(raised);
    }
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
    const auto cultures = BuildBench::Entries(*w.CultureList());
    // The two cultures that can still raise units are selectable. The exhausted one follows as a
    // heading that cannot be chosen.
    EXPECT_EQ(cultures, (std::vector<std::pair<int, bool>>{{kPrimary, true}, {kMinor, true}, {-2, false}}));
    BuildBench::Choose(*w.CultureList(), kMinor);
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_EQ(w.culture, kMinor);
    // Only province 30 has minor culture soldiers, so the home list shrinks to it and the former
    // home, 20, gives way to 30.
    EXPECT_EQ(BuildBench::Entries(*w.HomeList()), (std::vector<std::pair<int, bool>>{{30, true}}));
    EXPECT_EQ(w.home, 30);
}

TEST(UnitBuildWindow, TheCountRunsFrom1To99AndTheCostFollowsIt) {
    BuildBench bench;
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
    // Lets the window bring its button states up to date before they are read.
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.Minus().disabled);
    EXPECT_FALSE(w.Plus().disabled);
    CButton& plus = w.Plus();
    bench.ClickWindow(plus.x + 2, plus.y + 2);
    EXPECT_EQ(w.count, 2);
    // The total is the price of one unit times the count, here 2.
    EXPECT_FLOAT_EQ(w.TotalPrice().manpower, 2.0f * w.unitPrice.manpower);
    // Jumps to the upper limit directly instead of clicking 98 times.
    w.count = 99;
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.Plus().disabled);
    EXPECT_FALSE(w.Minus().disabled);
    // A click on the disabled button must not take the count past 99.
    bench.ClickWindow(plus.x + 2, plus.y + 2);
    EXPECT_EQ(w.count, 99);
    // An order the country cannot man: OK disabled.
    bench.player->manpower = 0.0f;
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.OkButton().disabled);
}

TEST(UnitBuildWindow, ANavyWindowWithoutShipsHasNoTypeAndOkDisabled) {
    BuildBench bench;
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kNavyId);
    EXPECT_TRUE(w.IsNavyWindow());
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("DEVN_HEADER"));
    EXPECT_TRUE(BuildBench::Entries(*w.TypeList()).empty());
    // With an empty type list the window holds -1 for no type. The two types the bench allows, 0
    // and 1, are not offered in the navy window.
    EXPECT_EQ(w.unitType, -1);
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_TRUE(w.OkButton().disabled);
    // The navy's culture list holds the primary culture only.
    EXPECT_EQ(BuildBench::Entries(*w.CultureList()), (std::vector<std::pair<int, bool>>{{kPrimary, true}}));
}

TEST(UnitBuildWindow, BuildDaysOf0AreDueTomorrow) {
    // The unit models are not loaded here, which is how the build time comes to 0. Completion is
    // still one day after today, not today itself.
    BuildBench bench(EconomyBench::kHost, false);
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
    EXPECT_EQ(w.completion.DayCount(), kToday.DayCount() + 1);
}

TEST(UnitBuildWindow, OkPostsOneOrderPerUnitWithItsOwnIdAndGoesBack) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        BuildBench bench(role);
        // Opened first so that there is a window to go back to: after OK the current window has to
        // be 26 again.
        bench.player->OpenWindow(26, false);
        CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
        w.count = 3;
        CTextButton& ok = w.OkButton();
        bench.Feed(kInputMouseMove, 0, 0);
        bench.ClickWindow(ok.x + ok.GetFrameWidth() / 2, ok.y + ok.GetHeight() / 2);
        bench.Pump();
        EXPECT_EQ(bench.player->GetCurrentWindowId(), 26);
        std::set<std::pair<int, int>> ids;
        int orders = 0;
        for (const econtest::SSent& s : bench.sent) {
            // The log may hold other messages too, so only the build orders are counted.
            if (s.id != 280) continue;
            ++orders;
            EXPECT_EQ(s.recipient, host ? bench.player->GetId() : kCountryExecutorId);
            // An id is read as two integers, the second four bytes after the first. The set drops
            // duplicates, so a size of 3 proves the three ids differ.
            ids.insert({s.Int(CBuildUnitEvent::kRecruitmentOffset), s.Int(CBuildUnitEvent::kRecruitmentOffset + 4)});
            EXPECT_EQ(s.Int(CBuildUnitEvent::kUnitTypeOffset), 0);
            EXPECT_EQ(s.Int(CBuildUnitEvent::kExtraTypeOffset), 0);
            EXPECT_EQ(s.Int(CBuildUnitEvent::kLocationOffset), 20);
            EXPECT_EQ(s.Int(CBuildUnitEvent::kCultureOffset), kPrimary);
            EXPECT_EQ(s.Int(CBuildUnitEvent::kQualityOffset), 0);
            // The first byte of the name is not zero, so each order carries a name that is not
            // empty.
            EXPECT_NE(s.Byte(CBuildUnitEvent::kNameOffset), 0);
        }
        EXPECT_EQ(orders, 3);
        EXPECT_EQ(ids.size(), 3u);
        // The host carries out its three orders at once and gains three developments; the client
        // has only sent them and gains none.
        EXPECT_EQ(bench.player->developments.GetCount(), host ? 3 : 0);
    }
}

TEST(UnitBuildWindow, ClosingClearsTheBuildProvinceWhoseSoldiersAreListedFirst) {
    BuildBench bench;
    // Set before opening, because the window picks its lists then. The culture list holds only the
    // minor culture of province 30, even though the primary culture has soldiers elsewhere.
    bench.player->buildProvince = 30;
    CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
    EXPECT_EQ(BuildBench::Entries(*w.CultureList()), (std::vector<std::pair<int, bool>>{{kMinor, true}}));
    EXPECT_EQ(w.culture, kMinor);
    EXPECT_EQ(BuildBench::Entries(*w.HomeList()).front().first, 30);
    // Switching to another window closes this one. buildProvince belongs to the player and would
    // otherwise still steer the next opening.
    bench.player->OpenWindow(23, false);
    EXPECT_EQ(bench.player->buildProvince, 0);
}

// The cost panel of two regiments of infantry: its frame and caption, the
// price's icons and amounts.
TEST(UnitBuildGoldens, TheCostPanel) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        BuildBench bench(EconomyBench::kHost, true, format);
        CUnitBuildWindow& w = bench.Open(CUnitBuildWindow::kArmyId);
        w.count = 2;
        BackImage->Fill(0);
        w.Draw(0);
        // The two pixel formats encode the same colours differently, so each has a reference image
        // of its own.
        const char* suffix = format == 0 ? "_565" : "_555";
        wintest::ExpectGolden(std::string("unit_build_cost") + suffix,
                              wintest::Crop(w.x + 16, w.y + 432, w.x + 16 + 214, w.y + 432 + 95));
    }
}

} // namespace
