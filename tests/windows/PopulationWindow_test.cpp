// The country's population window and the state's population overview:
// the six tallies, their pies and lines, values outside their tables, and
// the recount on the month and refresh messages.
#include "WindowWorld.h"

#include "gfx/PieChart.h"
#include "windows/PopulationWindow.h"

namespace {

// Opens the population windows over hand-made pops and compares the tallies with sums that can be
// worked out by hand. The tests place provinces and pops, open the window, and read its total, its
// six tables and the values handed to the pies. The line counts belong to the last Draw, so Draw
// comes before they are read. A pop added while the window is open is counted once the month event
// has been handled.
class PopulationWindowTest : public WindowWorldTest {};

TEST_F(PopulationWindowTest, ACountryWithoutPopsHasEmptyTablesAndNoLines) {
    Owned(1, player);
    player->OpenWindow(35, true);
    auto* w = dynamic_cast<CPopulationWindow*>(player->GetWindow(35));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), Text("POPULATIONOVERVIEW"));
    // An empty count leaves a total of 0.001 and not 0, so a share divided by it stays finite.
    EXPECT_FLOAT_EQ(w->Total(), 0.001f);
    for (int t = 0; t < CPopulationWindow::kTables; ++t) {
        EXPECT_EQ(w->Tally(t).NonEmpty(), 0);
        EXPECT_EQ(static_cast<int>(w->Tally(t).records.size()), CPopulationWindow::kSizes[t]);
        EXPECT_TRUE(w->pies[static_cast<size_t>(t)]->values.empty());
    }
    w->Draw(0);
    for (int lines : w->lastLines)
        EXPECT_EQ(lines, 0);
}

TEST_F(PopulationWindowTest, SixLinesOfManyRecordsAndEverySliceInThePie) {
    CProvince& p = Owned(1, player);
    Owned(2, Country(20));
    for (int culture = 1; culture <= 9; ++culture) {
        // The sizes 0.1 to 0.9 add up to 4.5 and are all different, so culture 9 must be the first
        // record.
        CPop* pop = AddPop(p, culture % 10, culture, 0.1f * static_cast<float>(culture));
        pop->religion = culture;
        pop->ideology = culture % 7;
        pop->dominantIssue = culture;
        pop->secondaryIssue = 17 - culture;
    }
    // Another country's pops are not counted.
    AddPop(*GetProvince(2), 3, 50, 5.0f);
    player->OpenWindow(35, true);
    auto* w = dynamic_cast<CPopulationWindow*>(player->GetWindow(35));
    EXPECT_NEAR(w->Total(), 4.5f, 1e-4);
    EXPECT_EQ(w->Tally(CPopulationWindow::kCultures).NonEmpty(), 9);
    EXPECT_EQ(w->Tally(CPopulationWindow::kCultures).records[0].key, 9);
    EXPECT_EQ(w->pies[CPopulationWindow::kCultures]->values.size(), 9u);
    // Cultures 1 to 9 modulo 7 give the ideologies 1 to 6, then 0, 1 and 2: seven different keys,
    // so seven slices but only six lines.
    EXPECT_EQ(w->pies[CPopulationWindow::kIdeologies]->values.size(), 7u);
    w->Draw(0);
    EXPECT_EQ(w->lastLines[CPopulationWindow::kCultures], 6);
    EXPECT_EQ(w->lastLines[CPopulationWindow::kIdeologies], 6);
    EXPECT_EQ(w->lastLines[CPopulationWindow::kTypes], 6);
}

TEST_F(PopulationWindowTest, ValuesOutsideTheirTablesAreNotCountedThere) {
    CProvince& p = Owned(1, player);
    CPop* hostile = AddPop(p, 3, 1, 1.0f);
    hostile->SetType(10);
    hostile->SetCulture(-4);
    hostile->religion = 40;
    hostile->ideology = 7;
    hostile->dominantIssue = 18;
    hostile->secondaryIssue = -1;
    player->OpenWindow(35, true);
    auto* w = dynamic_cast<CPopulationWindow*>(player->GetWindow(35));
    for (int t = 0; t < CPopulationWindow::kTables; ++t)
        EXPECT_EQ(w->Tally(t).NonEmpty(), 0) << t;
    // The pop's size still enters the total, although no table has a place for its values.
    EXPECT_FLOAT_EQ(w->Total(), 1.0f);
    w->Draw(0);
}

TEST_F(PopulationWindowTest, TheStatesOverviewCountsItsStateAndRecountsOnTheMonth) {
    CProvince& a = Owned(1, player);
    CProvince& b = Owned(2, player);
    Owned(3, player);
    Owned(4, player); // no state
    MakeState(player, {1, 2});
    MakeState(player, {3});
    AddPop(a, 7, 3, 1.0f);
    AddPop(b, 5, 4, 2.0f);
    AddPop(*GetProvince(3), 5, 4, 4.0f);
    auto* w = Show<CPopulationOverviewWindow>(15, 2);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), Text("PopulationOVERVIEW"));
    // Provinces 1 and 2 form the state, 1.0 + 2.0; the 4.0 in province 3 belongs to the player's
    // other state.
    EXPECT_NEAR(w->Total(), 3.0f, 1e-5);
    EXPECT_EQ(w->GetSubject(), CObjectId(kIdTypeProvince, 2));
    AddPop(a, 7, 3, 1.0f);
    auto month = std::make_unique<CCatalogueEvent>(24, kGameId);
    w->HandleEvent(month.get());
    EXPECT_NEAR(w->Total(), 4.0f, 1e-5);
    // A province without a state: empty charts.
    AddPop(*GetProvince(4), 5, 4, 4.0f);
    w = Show<CPopulationOverviewWindow>(15, 4);
    EXPECT_FLOAT_EQ(w->Total(), 0.001f);
    for (int t = 0; t < CPopulationWindow::kTables; ++t)
        EXPECT_TRUE(w->pies[static_cast<size_t>(t)]->values.empty());
}

} // namespace
