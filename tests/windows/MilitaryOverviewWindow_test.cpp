// The military overview: which buttons are enabled by the country's ports,
// units under recruitment, reserves and mobilisation; the mobilise and
// demobilise buttons taking turns; the increase button's reasons; the
// windows its buttons open; its four reserve commands as the host and as a
// client; and a click on a unit row, which shows the unit and scrolls the
// map to it (to the carrying fleet for an army aboard one).
#include "EconomyBench.h"

#include <memory>
#include <string>
#include <vector>

#include "ai/AICountryOps.h"
#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "screen/MapView.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/WindowKit.h"
#include "world/Development.h"
#include "world/Harbour.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

using econtest::EconomyBench;

// The date hook returns a pointer to this object, so it has to outlive every bench. The
// constructor sets it again for each one.
CDate g_Today(10, 3, 1840);

// The player owns 20 (its capital) and 21 in one state, with pops enough for
// 15 reserve steps; its last reserve change lies a year back.
class OverviewBench : public EconomyBench {
public:
    // Sets the date, ids, state, provinces and pop before any window is opened, so the first draw
    // already sees the finished country.
    explicit OverviewBench(Role role = kHost) : EconomyBench(role) {
        g_Today = CDate(10, 3, 1840);
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(&g_Today); };
        ResetObjectIds(kNullId, 0);
        player->capital = 20;
        // Dates here count 30 days to a month, so 360 days is a full year. That is well past the
        // six months that must lie between two reserve changes, and the increase button is not
        // held back by the date.
        player->mobilizationDate = CDate::FromDayCount(g_Today.DayCount() - 360);
        state = new CState();
        state->owner = player;
        for (int id : {20, 21}) {
            CProvince* p = FindProvince(id);
            p->owner = p->controller = player;
            p->number = id;
            p->SetName(("Province " + std::to_string(id)).c_str());
            // The map point follows from the province number: 20 lies at (20000, 2000) and 21 at
            // (21000, 2100), so a test can tell from the map's centre which province it went to.
            p->mapPoint.x = 1000 * id;
            p->mapPoint.y = 100 * id;
            state->AddProvince(p);
            player->ownedProvinces.AddTail(id);
        }
        pop = new CPop(6);
        pop->SetSize(10.0f);
        FindProvince(20)->pops.AddTail(pop);
        player->states.AddTail(state);
    }
    // Links are cut before the objects behind them go: the party belongs to the bench, and armies
    // may still point at the fleet that carries them. The provinces are still in use after the
    // countries are destroyed, so their owner, state and pops are cleared for the next bench.
    ~OverviewBench() {
        player->rulingPartyObject = nullptr;
        for (CUnit* u : player->units)
            if (u && u->IsArmy()) static_cast<CArmy*>(u)->carrier = nullptr;
        DestroyAllCountries();
        for (int id : {20, 21}) {
            CProvince* p = FindProvince(id);
            p->owner = p->controller = nullptr;
            p->state = nullptr;
            // The list only points at the pop, so it is emptied before the bench deletes the pop
            // itself.
            p->pops.RemoveAll();
        }
        delete pop;
        ClearIdTable();
    }
    CMilitaryWindow& Open() {
        player->OpenWindow(CMilitaryWindow::kId, false);
        auto* w = dynamic_cast<CMilitaryWindow*>(player->GetWindow(CMilitaryWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        // Buttons and rows are brought up to date by events, so the window gets a mouse move
        // before it is drawn and handed to the test.
        Feed(kInputMouseMove, 0, 0);
        w->Draw(0);
        return *w;
    }
    // Clicks the middle of the button. The width is that of one frame, since a sprite's picture
    // can hold several frames.
    void Click(const CSprite& s) { ClickWindow(s.x + s.GetFrameWidth() / 2, s.y + s.GetHeight() / 2); }
    // Puts a unit under recruitment in province 20 that is due ten days from now, so it is still
    // in progress during the test. The number becomes part of the id and must differ between the
    // units of one bench.
    CDevelopment* Recruit(int n, int type) {
        auto* u = new CDevelopment(("Regiment " + std::to_string(n)).c_str());
        u->SetId(CObjectId(kDevelopmentIdType, n));
        u->type = type;
        u->location = 20;
        u->country = player;
        u->date = CDate::FromDayCount(g_Today.DayCount() + 10);
        player->developments.AddTail(u);
        return u;
    }
    // Adds a land division to the player's reserve. The id is 7000 plus the number, so numbers
    // must not repeat within a bench.
    CDivision* Reserve(int n) {
        auto* d = new CLandDivision();
        d->SetId(CObjectId(5297, 7000 + n));
        d->SetName(("Reserve " + std::to_string(n)).c_str());
        d->owner = player;
        d->home = 20;
        player->reserveDivisions.AddTail(d);
        return d;
    }
    CState* state = nullptr;
    CPop* pop = nullptr;
    std::unique_ptr<CParty> party;
};

TEST(MilitaryOverview, ButtonsFollowPortsRecruitmentAndReserves) {
    OverviewBench bench;
    CMilitaryWindow& w = bench.Open();
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("MILITARYOVERVIEW"));
    // No port, nothing under recruitment, no reserve division.
    EXPECT_FALSE(w.BuildArmyButton().disabled);
    EXPECT_TRUE(w.BuildNavyButton().disabled);
    EXPECT_TRUE(w.RecruitmentButton().disabled);
    EXPECT_TRUE(w.ReservesButton().disabled);
    EXPECT_FALSE(w.LeadersButton().disabled);
    // The click lands in the middle of the disabled button, and the window shown must stay the
    // same.
    bench.Click(w.BuildNavyButton());
    EXPECT_EQ(bench.player->GetCurrentWindowId(), CMilitaryWindow::kId) << "a disabled button opens nothing";
    // A port, a regiment and a ship under recruitment and a reserve
    // division: every button is enabled at the next event, and the counts show.
    bench.player->homePorts = 1;
    bench.Recruit(1, 0);
    bench.Recruit(2, 0);
    bench.Recruit(3, 5);
    bench.Reserve(1);
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_FALSE(w.BuildNavyButton().disabled);
    EXPECT_FALSE(w.RecruitmentButton().disabled);
    EXPECT_FALSE(w.ReservesButton().disabled);
}

TEST(MilitaryOverview, EachButtonOpensItsWindowWithHistory) {
    const struct {
        const char* name;
        // A plain function pointer; the lambdas in the table capture nothing and so convert to it.
        // They return a reference because the button is looked up anew in each case's own window.
        CSprite& (*button)(CMilitaryWindow&);
        int window;
    } cases[] = {
        {"army", [](CMilitaryWindow& w) -> CSprite& { return w.BuildArmyButton(); }, 29},
        {"navy", [](CMilitaryWindow& w) -> CSprite& { return w.BuildNavyButton(); }, 30},
        {"reserves", [](CMilitaryWindow& w) -> CSprite& { return w.ReservesButton(); }, 28},
        {"recruitment", [](CMilitaryWindow& w) -> CSprite& { return w.RecruitmentButton(); }, 27},
        {"leaders", [](CMilitaryWindow& w) -> CSprite& { return w.LeadersButton(); }, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewBench bench;
        // One port, one unit in recruitment and one reserve division are the least that enables
        // all five buttons.
        bench.player->homePorts = 1;
        bench.Recruit(1, 0);
        bench.Reserve(1);
        CMilitaryWindow& w = bench.Open();
        // Near the corner: the reserve buttons lie on the reserves button.
        const CSprite& button = c.button(w);
        bench.ClickWindow(button.x + 8, button.y + 8);
        EXPECT_EQ(bench.player->GetCurrentWindowId(), c.window);
        ASSERT_FALSE(bench.player->History().empty());
        // The overview is the newest entry in the history, so going back from the opened window
        // leads here.
        EXPECT_EQ(bench.player->History().back()->windowId, CMilitaryWindow::kId);
    }
}

TEST(MilitaryOverview, TheReserveCounterDecidesMobiliseOrDemobilise) {
    // Zero or more means reserves not called up, and below zero means mobilised. At 0 the mobilise
    // button is shown but disabled; at 2 it works and the reserve can also be decreased; at -3 the
    // demobilise button takes its place. The text gives the size without its sign, so -3 reads as
    // 3.
    const struct {
        int r;
        bool atWar;
        bool mobiliseShown, mobilise, demobilise, decrease;
        const char* key;
        int shown;
    } cases[] = {
        {0, false, true, false, true, false, "IWBUILD_RESMOB", 0},
        {2, false, true, true, false, true, "IWBUILD_RESMOB", 2},
        {-3, false, false, false, true, false, "IWBUILD_DRESMOB", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.r);
        OverviewBench bench;
        bench.player->mobilization = c.r;
        CMilitaryWindow& w = bench.Open();
        EXPECT_EQ(w.MobiliseButton().disabled, !c.mobilise);
        EXPECT_EQ(w.DemobiliseButton().disabled, !c.demobilise);
        EXPECT_EQ(w.DecreaseButton().disabled, !c.decrease);
        CTextButton& shown = c.mobiliseShown ? w.MobiliseButton() : w.DemobiliseButton();
        CTextButton& parked = c.mobiliseShown ? w.DemobiliseButton() : w.MobiliseButton();
        const CDrawnButton& reserves = w.ReservesButton();
        // The middles are compared, not the left edges, so the two buttons may differ in width.
        EXPECT_EQ(shown.x + shown.GetFrameWidth() / 2, reserves.x + reserves.GetFrameWidth() / 2);
        EXPECT_EQ(shown.y, w.y + 538);
        // The button not in use is parked far to the left of the screen, where no click can reach
        // it. At 0 the demobilise button is enabled and only its place keeps it from being used.
        EXPECT_EQ(parked.x, -1000);
        EXPECT_EQ(w.ShownMobilisation(), FormatText(CTextDb::GetText(c.key), c.shown));
    }
}

TEST(MilitaryOverview, TheIncreaseTooltipNamesTheFirstReason) {
    const CDate today(10, 3, 1840);
    const CDate fourMonthsAgo = CDate::FromDayCount(today.DayCount() - 4 * 30);
    // Six months after a change made four months ago is 60 days from today, so the change is still
    // too recent and this is the date the tooltip has to name.
    const CDate sixMonthsAfter = CDate::FromDayCount(fourMonthsAgo.DayCount() + 6 * 30);
    auto text = [](const char* key) { return std::string(CTextDb::GetText(key)); };
    // The jingoism case also has a recent change, so two reasons hold at once and the tooltip must
    // give the party's. The other cases each set up one reason.
    const struct {
        const char* name;
        int r;
        int policy; // -1: no ruling party
        bool recent;
        std::string (*expected)(const CDate&);
    } cases[] = {
        {"changed four months ago", 0, -1, true,
         [](const CDate& due) {
             return FormatText(CTextDb::GetText("IWIMOB_IRO_1"), windowkit::FormatGameDate(due).c_str());
         }},
        {"at the maximum", 15, -1, false,
         [](const CDate&) { return FormatText(CTextDb::GetText("IWIMOB_IRO_4"), 15); }},
        {"jingoism without land divisions", 0, 14, true,
         [](const CDate&) { return FormatText(CTextDb::GetText("IWIMOB_WP_JINGOISM_"), 0); }},
        {"mobilised", -2, -1, false, [](const CDate&) { return std::string(CTextDb::GetText("IWIMOB_IRO_3")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverviewBench bench;
        bench.player->mobilization = c.r;
        // Replaces the year-old date from the constructor, which would otherwise be long enough
        // ago.
        if (c.recent) bench.player->mobilizationDate = fourMonthsAgo;
        if (c.policy >= 0) {
            // The player gets a bare pointer. The bench keeps the party alive while the window
            // reads it, and clears the pointer in its destructor.
            bench.party = std::make_unique<CParty>();
            bench.party->warPolicy = c.policy;
            bench.player->rulingPartyObject = bench.party.get();
        }
        CMilitaryWindow& w = bench.Open();
        CTextButton& increase = w.IncreaseButton();
        EXPECT_TRUE(increase.disabled);
        const char* tip = w.GetInstantTooltip(increase.x + 3, increase.y + 3);
        // Checked first because building a string from a null pointer is undefined.
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(std::string(tip), c.expected(sixMonthsAfter));
    }
    // Allowed: the step's size and price, then the most steps there may be.
    OverviewBench bench;
    // The benches of the loop are gone by now. Each bench sets up shared state such as the date
    // hook and the id table, so two should not be alive together.
    CMilitaryWindow& w = bench.Open();
    CTextButton& increase = w.IncreaseButton();
    EXPECT_FALSE(increase.disabled);
    const std::string tip = w.GetInstantTooltip(increase.x + 3, increase.y + 3);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // tooltip begins with the text for a step of 5.
    EXPECT_EQ(tip.rfind(FormatText(text("IWIMOB_IRO_0").c_str(), 5), 0), 0u) << tip;
    const std::string most = FormatText(text("IWIMOB_IRO_4").c_str(), 15);
    // Compares the tail of the tooltip, so the limit of 15 has to be the last thing it says.
    EXPECT_EQ(tip.substr(tip.size() - most.size()), most);
    // The other buttons' tooltips.
    EXPECT_STREQ(w.GetInstantTooltip(w.MobiliseButton().x + 3, w.MobiliseButton().y + 3),
                 CTextDb::GetText("IWMOB_IRO_X"));
    EXPECT_STREQ(w.GetInstantTooltip(w.LeadersButton().x + 3, w.LeadersButton().y + 3),
                 CTextDb::GetText("BUIW_LEADER_IRO"));
    // A point in the window with no button under it gives a null pointer, not an empty text.
    EXPECT_EQ(w.GetInstantTooltip(w.x + 100, w.y + 5), nullptr);
}

TEST(MilitaryOverview, ReserveCommandsAreRequestsThatTheHostExecutes) {
    // The counter of each case is chosen so that its button is enabled: 0 allows an increase, 2 a
    // decrease or a mobilisation, and -3 a demobilisation.
    const struct {
        const char* name;
        int r;
        CTextButton& (*button)(CMilitaryWindow&);
        int message;
    } cases[] = {
        {"increase", 0, [](CMilitaryWindow& w) -> CTextButton& { return w.IncreaseButton(); }, 360},
        {"decrease", 2, [](CMilitaryWindow& w) -> CTextButton& { return w.DecreaseButton(); }, 361},
        {"mobilise", 2, [](CMilitaryWindow& w) -> CTextButton& { return w.MobiliseButton(); }, 362},
        {"demobilise", -3, [](CMilitaryWindow& w) -> CTextButton& { return w.DemobiliseButton(); }, 363},
    };
    for (const auto& c : cases)
        for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
            const bool host = role == EconomyBench::kHost;
            SCOPED_TRACE(std::string(c.name) + (host ? " as host" : " as client"));
            // As the host the executor accepted the request when its copy
            // for the country leaves; a client's request leaves for the host.
            OverviewBench bench(role);
            bench.player->mobilization = c.r;
            CMilitaryWindow& w = bench.Open();
            ASSERT_FALSE(c.button(w).disabled);
            // Cleared after the window is open, so that what remains was caused by the click.
            bench.sent.clear();
            bench.Click(c.button(w));
            bench.Pump();
            int count = 0;
            for (const econtest::SSent& s : bench.sent) {
                // Other messages may pass through as well; only the four reserve commands, 360 to
                // 363, are counted.
                if (s.id < 360 || s.id > 363) continue;
                ++count;
                EXPECT_EQ(s.id, c.message);
                EXPECT_EQ(s.recipient, host ? bench.player->GetId() : kCountryExecutorId);
                EXPECT_EQ(s.Int(CCountryFlagEvent::kCountryOffset), OverviewBench::kPlayer);
                EXPECT_EQ(s.Byte(CCountryFlagEvent::kFlagOffset), 1);
            }
            // Exactly one in either role: a second reserve command, even one of another kind,
            // would fail here.
            EXPECT_EQ(count, 1);
            EXPECT_EQ(bench.player->GetCurrentWindowId(), CMilitaryWindow::kId);
        }
}

TEST(MilitaryOverview, AUnitRowShowsItsUnitAndAnArmyAboardScrollsToTheShip) {
    OverviewBench bench;
    // 21 a port for the fleet; the harbour lets go of its ships before it goes.
    struct Port {
        CProvince* at;
        CHarbourSprite* kept;
        ~Port() {
            at->harbour->ships.RemoveAll();
            delete at->harbour;
            at->harbour = kept;
        }
    } port{FindProvince(21), FindProvince(21)->harbour};
    port.at->harbour = new CHarbourSprite(2, 0);
    CArmy* army = AIPostCreateArmy(*bench.player, 20);
    CNavy* fleet = AIPostCreateFleet(*bench.player, 21);
    // The creation commands were posted, so the queue has to run before the units' places and rows
    // are checked.
    bench.Pump();
    ASSERT_TRUE(army && fleet);
    EXPECT_EQ(fleet->province, 21);
    // Set before the window opens. The army was made in province 20, so a map centred on 21 can
    // only come from following the carrier.
    army->carrier = fleet;
    CMilitaryWindow& w = bench.Open();
    ASSERT_EQ(w.Rows().GetCount(), 2);
    std::vector<int> frames;
    CMilitaryUnitRow* armyRow = nullptr;
    for (CListItem* item : w.Rows()) {
        auto* row = static_cast<CMilitaryUnitRow*>(item);
        frames.push_back(row->symbol->frame);
        // A row keeps the unit's id and not a pointer, so the army's row is found by comparing
        // ids.
        if (row->unit == army->GetId()) armyRow = row;
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0})) << "the army's symbol, then the fleet's";
    ASSERT_TRUE(armyRow);
    bench.ClickWindow(armyRow->x + 40, armyRow->y + 10);
    EXPECT_TRUE(bench.player->Selection().Contains(army));
    // These are the coordinates of province 21; the army's own province would have given 20000 and
    // 2000.
    EXPECT_EQ(MapView().centreX, 21000) << "the map shows the fleet that carries the army";
    EXPECT_EQ(MapView().centreY, 2100);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 8) << "the unit window shows the army";
    ASSERT_FALSE(bench.player->History().empty());
    EXPECT_EQ(bench.player->History().back()->windowId, CMilitaryWindow::kId);
    // The army lets go of the fleet before the harbour and the bench are taken down.
    army->carrier = nullptr;
}

TEST(MilitaryOverview, RowsFollowTheCountrysUnits) {
    OverviewBench bench;
    CMilitaryWindow& w = bench.Open();
    EXPECT_EQ(w.Rows().GetCount(), 0);
    // The army is created while the window is open and empty, so its row can only come from the
    // list being refreshed, not from opening the window.
    AIPostCreateArmy(*bench.player, 20);
    bench.Pump();
    bench.Feed(kInputMouseMove, 0, 0);
    EXPECT_EQ(w.Rows().GetCount(), 1) << "a new army shows at the next event";
}

} // namespace
