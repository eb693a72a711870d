// The country overview over a hand-made world: the flag frame and country
// type by the total ranking, the war exhaustion line, the flag rows, the
// population text, the research bar, the section buttons with their hot
// keys and windows, the tooltips, the daily money figures, and that looking
// at it leaves every score the simulation reads as it was.
#include "WindowWorld.h"

#include "gfx/ListBox.h"
#include "gfx/ScrollList.h"
#include "windows/CountryWindow.h"
#include "windows/RankingsWindow.h"
#include "windows/VassalWindow.h"
#include "world/CountryTag.h"
#include "world/Ledger.h"
#include "world/Rankings.h"
#include "world/Technology.h"

namespace {

class CountryWindowTest : public WindowWorldTest {
protected:
    // The ranking table is not part of the fixture. Without clearing it, a position given here
    // would still be there for the next test.
    void TearDown() override {
        ClearCountryRankings();
        WindowWorldTest::TearDown();
    }
    // Opening with true adds no history entry, which the section test needs when it counts exactly
    // one entry after a click. The result is null if the window is of another class.
    CCountryWindow* Open() {
        player->OpenWindow(CCountryWindow::kId, true);
        return dynamic_cast<CCountryWindow*>(player->GetWindow(CCountryWindow::kId));
    }
    // The player at a position of the total ranking.
    void RankPlayer(int position) {
        // Country 40 takes the top when the player is placed lower, and the positions between them
        // are not written: at 8, the entries 1 to 7 stay as they were. An older entry of the
        // player is not removed either, so callers clear the table first.
        SetRankingEntry(RANKING_TOTAL, 0, position == 0 ? kPlayer : 40, 0.0f);
        if (position > 0) SetRankingEntry(RANKING_TOTAL, position, kPlayer, 0.0f);
    }
};

// Positions count from 0, so 7 is the last one of a great power and 8 the first below. The rows
// around this border also show that rank goes before the primitive flag: at 7 a primitive country
// still reads as great, at 8 the flag decides the type.
TEST_F(CountryWindowTest, TheTotalRankingDecidesFlagFrameAndCountryType) {
    Owned(1, player);
    const struct {
        int position;
        bool primitive;
        int frame;
        const char* key;
        const char* tooltip; // over the type text; null for none
    } rows[] = {
        {0, false, 0, "CTYPE_GREATER", "ROL_GREATER_POWER"},
        {7, true, 0, "CTYPE_GREATER", "ROL_GREATER_POWER"},
        {8, false, 1, "CTYPE_NORMAL", nullptr},
        {8, true, 1, "CTYPE_PRIMITIVE", "ROL_PRIMITIVE"},
        {200, false, 1, "CTYPE_NORMAL", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.position);
        // Without this the player's entry at 7 would survive into the rows for 8 and 200, and the
        // player would be ranked twice.
        ClearCountryRankings();
        RankPlayer(r.position);
        player->primitive = r.primitive;
        CCountryWindow* w = Open();
        ASSERT_NE(w, nullptr);
        w->Draw(0);
        EXPECT_EQ(w->lastFlagFrame, r.frame);
        EXPECT_EQ(w->lastTypeKey, r.key);
        const char* tip = w->GetInstantTooltip(w->x + 100, w->y + 136);
        if (r.tooltip) {
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(std::string(tip), Text(r.tooltip));
        } else {
            EXPECT_EQ(tip, nullptr);
        }
    }
}

TEST_F(CountryWindowTest, WarExhaustionOnlyAtWarAndSixFlagsARow) {
    Owned(1, player);
    // The exhaustion is set while the country is still at peace, so the empty line below comes
    // from the missing war and not from a zero value.
    player->warExhaustion = 2.5f;
    CCountryWindow* w = Open();
    w->Draw(0);
    EXPECT_TRUE(w->lastWarExhaustion.empty());
    EXPECT_TRUE(w->lastWarFlags.empty());
    // Nine allies, 30 to 38, are more than one row of flags can take.
    for (int i = 30; i < 39; ++i) {
        Country(i)->SetName(("Ally " + std::to_string(i)).c_str());
        player->GetRelationTable()->Get(i)->sameAlliance = 1;
    }
    War(player, Country(20));
    // The war flags of the relation table are derived values, so they are brought up to date
    // between the declaration of war and the drawing.
    player->GetRelationTable()->RecomputeWarFlags();
    w->Draw(0);
    // The stored 2.5 is shown as 25.0%, ten times the value. The literal is split after \xA7
    // because a hex escape takes every hex digit that follows, and B is one.
    EXPECT_EQ(w->lastWarExhaustion, Text("WAREXHAUSTION") + ": \xA7" "B25.0%");
    EXPECT_EQ(w->lastWarFlags, (std::vector<int>{20}));
    // The row ends after six flags, so 36, 37 and 38 are left out.
    EXPECT_EQ(w->lastAllianceFlags, (std::vector<int>{30, 31, 32, 33, 34, 35}));
    // A flag of the alliance row names its country.
    bool named = false;
    // The height of the alliance row is not fixed here, so the loop tries one pixel line after
    // another. Across, flags are 18 pixels apart from 116 on: index 2 starts at 152, and 4 more
    // pixels land inside the flag of country 32.
    for (int py = w->y + 150; py < w->y + 600 && !named; ++py) {
        const char* tip = w->GetInstantTooltip(w->x + 116 + 18 * 2 + 4, py);
        named = tip && std::string(tip) == "Ally 32";
    }
    EXPECT_TRUE(named);
}

// One unit of population stands for 100,000 people, printed as millions, then thousands, then a
// fixed 000. So 2.0 gives 200,000 and 0.1 gives 10,000, with the thousands padded to 010. For
// 12.345, which is 1,234,500, the last 500 are dropped.
TEST_F(CountryWindowTest, PopulationTextAndTheLargestPopTypes) {
    const struct {
        float population;
        const char* text;
    } texts[] = {
        {0.0f, "0, 000 000"},  {2.0f, "0, 200 000"},       {12.345f, "1, 234 000"},
        {20.0f, "2, 000 000"}, {1000.5f, "100, 050 000"}, {0.1f, "0, 010 000"},
    };
    for (const auto& t : texts) EXPECT_EQ(CCountryWindow::PopulationText(t.population), t.text) << t.population;

    // The first opening comes before the player owns a province, which covers the empty case: a
    // zero population and no icons.
    CCountryWindow* w = Open();
    w->Draw(0);
    EXPECT_EQ(w->lastPopulation, "0, 000 000");
    EXPECT_TRUE(w->lastPopIcons.empty());
    CProvince& a = Owned(1, player);
    CProvince& b = Owned(2, player);
    // Pops are summed by type across provinces: type 3 has 0.2 + 0.1 = 0.3, type 8 has 0.25, type
    // 0 has 0.05 and type 5 has 0.01. Three icons are shown, largest first, so type 5 drops out.
    AddPop(a, 3, 1, 0.2f);
    AddPop(b, 3, 1, 0.1f);
    AddPop(a, 8, 1, 0.25f);
    AddPop(b, 0, 1, 0.05f);
    AddPop(b, 5, 1, 0.01f);
    // A pop of a type outside the table (a damaged save) is left out.
    AddPop(b, 5, 1, 1.0f)->SetType(44);
    // The pops were added after the first opening, so the window is opened again before its
    // figures are read.
    w = Open();
    w->Draw(0);
    EXPECT_EQ(w->lastPopIcons, (std::vector<int>{3, 8, 0}));
    ASSERT_EQ(w->popTypes.size(), 10u);
    EXPECT_NEAR(w->popTypes[0].value, 0.3f, 1e-6);
    // 4 x 1.61 = 6.44 people.
    EXPECT_EQ(w->lastPopulation, CCountryWindow::PopulationText(4.0f * 1.61f));
}

TEST_F(CountryWindowTest, TheResearchBarOnlyWithResearchFilledByTheDaysGone) {
    Owned(1, player);
    CCountryWindow* w = Open();
    w->Draw(0);
    EXPECT_FALSE(w->lastResearchBar);
    CTechnology tech;
    tech.SetName("Steam engines");
    tech.time = 100.0f;
    auto* project = new CTechProject(player);
    project->technology = &tech;
    project->ongoing = true;
    project->date = today;
    // The project's date is its end: with 25 of 100 days left, 75 are gone. The bar gets 118 x
    // 0.75 = 88.5 pixels, cut to 88.
    project->date.AddDays(25);
    player->researchProjects.AddTail(project);
    // The same window is drawn again without being reopened, so the bar has to look at the running
    // projects on every draw.
    w->Draw(0);
    EXPECT_TRUE(w->lastResearchBar);
    // 118 px of fill room x 0.75 of the days gone.
    EXPECT_EQ(w->lastResearchFill, 88);
    // The project points at a technology on this test's stack, so it must leave the player's list
    // before the test ends. The list does not free its entries, hence the separate delete.
    player->researchProjects.RemoveAll();
    delete project;
}

TEST_F(CountryWindowTest, SectionButtonsAndHotKeysOpenTheirWindowsWithHistory) {
    Owned(1, player);
    const struct {
        int section, window, key;
        const char* tooltip;
    } rows[] = {
        {CCountryWindow::kStockpile, 19, 's', "COIW_DRO_STOCKPILE"},
        {CCountryWindow::kTrade, 18, 'w', "COIW_DRO_TRADE"},
        {CCountryWindow::kBudget, 33, 'b', "COIW_DRO_BUDGET"},
        {CCountryWindow::kPolitics, 34, 'p', "COIW_DRO_POLITICS"},
        {CCountryWindow::kRelations, 2, 'r', "COIW_DRO_RELATIONS"},
        {CCountryWindow::kPopulation, 35, 'i', "COIW_DRO_POPULATION"},
        {CCountryWindow::kTechnology, 23, 't', "COIW_DRO_TECHNOLOGY"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.window);
        EXPECT_EQ(CCountryWindow::SectionWindow(r.section), r.window);
        // The history is emptied for every row, so the single entry counted after the click
        // belongs to that click and not to an earlier section.
        player->ClearWindowHistory();
        CCountryWindow* w = Open();
        // Drawing comes before the button's position is used for the tooltip and the click.
        w->Draw(0);
        CDrawnButton& b = w->GetSectionButton(r.section);
        const char* tip = w->GetDelayedTooltip(b.x + 30, b.y + 10);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(std::string(tip), Text(r.tooltip));
        Click(*w, b);
        EXPECT_EQ(player->GetCurrentWindowId(), r.window);
        EXPECT_EQ(player->History().size(), 1u);
        // The click has moved on to the section's window, so the overview is opened again before
        // the hot key is tried. The key arrives at position 0, 0, so it has to work wherever the
        // mouse is.
        w = Open();
        w->HandleEvent(Input(kInputKey, 0, 0, r.key).get());
        EXPECT_EQ(player->GetCurrentWindowId(), r.window);
    }
    // Nowhere near a button: no delayed tooltip.
    CCountryWindow* w = Open();
    EXPECT_EQ(w->GetDelayedTooltip(w->x + 20, w->y + 30), nullptr);
}

TEST_F(CountryWindowTest, TheDailyFiguresFeedBothGraphs) {
    Owned(1, player);
    CCountryWindow* w = Open();
    // Checked first because the day messages below go to the player and not to the window. The
    // figures need this link to reach the graphs.
    ASSERT_TRUE(ScreenParts().setMoneyFigures);
    // The stockpile figure is the sum over the goods: 10 + 5 = 15 on the first day and 20 + 5 = 25
    // on the second. The cash flow is income less expense, 30 - 42 = -12, and it repeats because
    // the ledger is not touched between the days.
    player->stock[0] = 10.0f;
    player->stock[48] = 5.0f;
    player->ledger->previousDayIncomeTotal = 30.0f;
    player->ledger->previousDayExpenseTotal = 42.0f;
    auto day = std::make_unique<CCatalogueEvent>(23, kGameId);
    player->HandleEvent(day.get());
    player->stock[0] = 20.0f;
    player->HandleEvent(day.get());
    ASSERT_EQ(w->StockpileGraph().series.size(), 1u);
    EXPECT_EQ(w->StockpileGraph().series[0]->values, (std::vector<float>{15.0f, 25.0f}));
    EXPECT_EQ(w->CashFlowGraph().series[0]->values, (std::vector<float>{-12.0f, -12.0f}));
    EXPECT_FLOAT_EQ(w->StockpileGraph().maximum, 25.0f);
    // Another window is fed nothing.
    SetCountryWindowMoneyFigures(player->GetWindow(33), 1.0f, 1.0f);
    EXPECT_EQ(w->StockpileGraph().series[0]->values.size(), 2u);
}

TEST_F(CountryWindowTest, LookingAtItLeavesEveryStoredScoreAsItWas) {
    CProvince& p = Owned(1, player);
    p.railroadLevel = 2;
    CState* s = MakeState(player, {1});
    // The scores and the infrastructure are arbitrary numbers that do not follow from this small
    // world. If drawing recalculated one of them, the stored value would change and the comparison
    // below would fail.
    s->infrastructure = 0.123f;
    player->militaryScore = 12.5f;
    player->landScore = 7.0f;
    player->navalScore = 5.5f;
    player->industryScore = 99.0f;
    CCountryWindow* w = Open();
    w->Draw(0);
    w->Draw(0);
    EXPECT_FLOAT_EQ(player->militaryScore, 12.5f);
    EXPECT_FLOAT_EQ(player->landScore, 7.0f);
    EXPECT_FLOAT_EQ(player->navalScore, 5.5f);
    EXPECT_FLOAT_EQ(player->industryScore, 99.0f);
    EXPECT_FLOAT_EQ(s->infrastructure, 0.123f);
    // It shows the stored scores.
    EXPECT_EQ(w->lastIndustryScore, 99);
    // The stored 12.5 appears as 12, without its fraction, and the stored value itself stays 12.5.
    EXPECT_EQ(w->lastMilitaryScore, 12);
    EXPECT_EQ(player->GetTitleText(), player->GetName());
}

} // namespace

namespace {

// It adds nothing to the base fixture and just gives these tests a suite name of their own.
class RankingsWindowTest : public WindowWorldTest {};

// A month or a request to refresh the windows opens the window again, with
// no new history entry; other messages leave it alone.
TEST_F(RankingsWindowTest, AMonthOrARefreshOpensItAgain) {
    Owned(1, player);
    player->ClearWindowHistory();
    player->OpenWindow(CRankingsWindow::kId, true);
    CPanelWindow* w = player->GetWindow(CRankingsWindow::kId);
    ASSERT_NE(dynamic_cast<CRankingsWindow*>(w), nullptr);
    EXPECT_EQ(player->GetTitleText(), Text("RankingsOVERVIEW"));
    const struct {
        int message;
        bool reopens;
    } rows[] = {{24, true}, {71, true}, {23, false}, {25, false}};
    for (const auto& r : rows) {
        // The title serves as a marker: opening the window writes its heading again, so "stale"
        // survives only when the message did not reopen it.
        player->SetTitleText("stale");
        auto m = std::make_unique<CCatalogueEvent>(r.message, kGameId);
        w->HandleEvent(m.get());
        EXPECT_EQ(player->GetTitleText(), r.reopens ? Text("RankingsOVERVIEW") : "stale") << r.message;
        EXPECT_EQ(player->GetCurrentWindowId(), CRankingsWindow::kId);
        // The history stays empty in every row, including those that reopen the window.
        EXPECT_TRUE(player->History().empty());
    }
}

} // namespace

namespace {

class VassalWindowTest : public WindowWorldTest {
protected:
    static constexpr int kNation = 60, kOther = 61;
    // The country tags are kept outside the fixture, so both nations are made unreleasable again
    // and lose their provinces. The dates may stay, because Releasable writes them anew.
    void TearDown() override {
        for (int n : {kNation, kOther}) {
            CCountryTag& tag = GetCountryTagRecord(n);
            tag.releasable = false;
            tag.releaseProvinces.clear();
        }
        WindowWorldTest::TearDown();
    }
    // A nation releasable from the given provinces, all owned by the player.
    void Releasable(int nation, std::vector<int> provinces) {
        CCountryTag& tag = GetCountryTagRecord(nation);
        tag.releasable = true;
        tag.releaseStart = CDate(0, 0, 1840);
        tag.releaseEnd = CDate(0, 0, 1860);
        tag.releaseProvinces = provinces;
        // The provinces are named after their ids, such as P21, which lets the description test
        // spell out the expected text.
        for (int id : provinces) Owned(id, player, ("P" + std::to_string(id)).c_str());
    }
    // Window 32 is opened first to give the vassal window something to step back to, and the false
    // of the second opening keeps it in the history. The window is also drawn once, so its rows
    // have positions to click on. A null result is passed on for the caller to check.
    CVassalWindow* OpenVassals() {
        player->ClearWindowHistory();
        player->OpenWindow(32, true);
        player->OpenWindow(CVassalWindow::kId, false);
        auto* w = dynamic_cast<CVassalWindow*>(player->GetWindow(CVassalWindow::kId));
        if (w) w->Draw(0);
        return w;
    }
    void ClickRow(CVassalWindow& w, int nation) {
        CVassalRow* row = w.FindRow(nation);
        // An assertion in a helper leaves the helper, not the test that called it, so a missing
        // row is reported as a failure while the caller runs on.
        ASSERT_NE(row, nullptr);
        const int cx = row->x + 30, cy = row->y + 30;
        w.HandleEvent(Input(kInputLeftDown, cx, cy).get());
        w.HandleEvent(Input(kInputLeftUp, cx, cy).get());
    }
};

TEST_F(VassalWindowTest, NoReleasableNationLeavesNoneAndNoGrant) {
    Owned(1, player);
    CVassalWindow* w = OpenVassals();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetList()->GetCount(), 0);
    EXPECT_EQ(w->lastCurrent, Text("VASSAL_NONE"));
    // The grant button's state is read after a tick, here and in the selection test.
    Tick(*w);
    EXPECT_TRUE(w->GetGrantButton().disabled);
    EXPECT_EQ(player->GetTitleText(), Text("HEAD_VASSAL"));
}

TEST_F(VassalWindowTest, TheDescriptionJoinsTheOwnedProvinces) {
    const std::string title = FormatText(Text("LIBVAS_TITLE"), GetCountryNameById(kNation));
    // The last two names are joined by this word from the text table, the earlier ones by commas.
    // A single name stands alone.
    const std::string andText = Text("INVAND");
    const struct {
        std::vector<int> provinces;
        std::string names;
    } rows[] = {
        {{11}, "P11"},
        {{11, 12}, "P11" + andText + "P12"},
        {{11, 12, 13, 14}, "P11, P12, P13" + andText + "P14"},
    };
    for (const auto& r : rows) {
        // Every call replaces the nation's province list, so the rows do not add up.
        Releasable(kNation, r.provinces);
        EXPECT_EQ(CVassalRow::Description(*player, kNation), title + r.names);
    }
    // A release province the player does not own is left out.
    Prov(14).owner = Country(3);
    // With P14 gone, the joining word moves forward and now stands before P13.
    EXPECT_EQ(CVassalRow::Description(*player, kNation), title + "P11, P12" + andText + "P13");
}

TEST_F(VassalWindowTest, SelectingMovesTheMapOnceAndGrantPostsTheRelease) {
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        sent.clear();
        // Both nations are set up anew for each role, since the first pass ends with kOther
        // existing as a country for a while.
        Releasable(kNation, {21, 22});
        Releasable(kOther, {23});
        CVassalWindow* w = OpenVassals();
        ASSERT_EQ(w->GetList()->GetCount(), 2);
        ClickRow(*w, kOther);
        EXPECT_EQ(w->GetSelection(), kOther);
        // Selecting another nation moves the map once. The counter must still be 1 after the
        // second click on the same row.
        EXPECT_EQ(w->mapMoves, 1);
        ClickRow(*w, kOther);
        EXPECT_EQ(w->mapMoves, 1) << "the same row again leaves the map";
        w->Draw(0);
        EXPECT_EQ(w->lastCurrent, FormatText(Text("VASSAL_CURRENT"), GetCountryNameById(kOther)));
        Tick(*w);
        ASSERT_FALSE(w->GetGrantButton().disabled);
        Click(*w, w->GetGrantButton());
        const std::vector<SSent> posts = SentWith(237);
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].wire, !asHost);
        EXPECT_EQ(posts[0].Int(CAccessEvent::kTargetOffset), kOther);
        EXPECT_EQ(posts[0].Int(CAccessEvent::kActorOffset), kPlayer);
        // Two flags share this number: the low byte is 0 for no units, and the next byte is 1 for
        // release as a vassal.
        EXPECT_EQ(posts[0].Int(CAccessEvent::kNavalOffset), 0x100) << "no units, as a vassal";
        EXPECT_EQ(player->GetCurrentWindowId(), 32) << "the window stepped back";
        // Once the nation exists it is gone from the list.
        Country(kOther);
        // The window is opened again because the nation came into being after the list was filled.
        w = OpenVassals();
        EXPECT_EQ(w->FindRow(kOther), nullptr);
        EXPECT_NE(w->FindRow(kNation), nullptr);
        // The country is removed so that the client pass finds kOther releasable again and counts
        // two rows.
        delete GetCountryByIndex(kOther);
    }
}

} // namespace
