// The report's graphs (samples, scale, labels, legend, renaming, drawing)
// and its list pages (history lines, the wars and their wrapping).
#include "ReportBench.h"

#include <cmath>
#include <limits>

#include "core/GameClock.h"
#include "military/Alliance.h"
#include "military/War.h"
#include "world/Globals.h"
#include "world/Ledger.h"

namespace {

using reporttest::ReportBench;

// Five hand-picked samples show the range kept, 0 to 1000000: -1, NaN and minus infinity are
// stored as 0, 2500000 is cut to 1000000, and 12.5 stays as it is.
TEST(EyrGraph, AddValueClampsAndStopsAt301) {
    CEyrGraphSeries line("ABC", 0, 0);
    struct Case {
        float in, stored;
    } cases[] = {{-1.0f, 0.0f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {2500000.0f, 1000000.0f},
                 {12.5f, 12.5f},
                 {-std::numeric_limits<float>::infinity(), 0.0f}};
    for (const Case& c : cases) {
        line.AddValue(c.in);
        EXPECT_EQ(line.values.back(), c.stored) << c.in;
    }
    // The largest value follows what was stored, so the raw 2500000 never reaches it.
    EXPECT_EQ(line.largest, 1000000.0f);
    // Five samples are already in the line, so 296 of these 400 are taken, and the remaining 104
    // are dropped without moving the earlier ones out.
    for (int i = 0; i < 400; ++i) line.AddValue(1.0f);
    EXPECT_EQ(line.Count(), 301);
}

// Labels stand at fifths of the range. For a top of 3 they are 3, 2.4, 1.8, 1.2 and 0.6, cut to
// whole numbers, and a label equal to the one before it becomes empty. The years run from 1835 in
// the same way: 1885 gives steps of 10, and the last year itself gets no label.
TEST(EyrGraph, ValueAndYearLabels) {
    ReportBench bench;
    CEyrGraph graph("G", 40);
    EXPECT_EQ(graph.ValueLabels(100.0f), (std::vector<std::string>{"100", "80", "60", "40", "20"}));
    // 1.8 and 1.2 both give 1: the second is left out.
    EXPECT_EQ(graph.ValueLabels(3.0f), (std::vector<std::string>{"3", "2", "1", "", "0"}));
    EXPECT_EQ(CEyrGraph::YearLabels(1835), (std::vector<std::string>(5, "1835")));
    EXPECT_EQ(CEyrGraph::YearLabels(1885), (std::vector<std::string>{"1835", "1845", "1855", "1865", "1875"}));
}

TEST(EyrGraph, AnUncheckedLineStillRaisesTheTopAndAnEmptyGraphHasAScale) {
    ReportBench bench;
    CEyrGraph graph("G", 40);
    auto* a = new CEyrGraphSeries("A", 0, 0);
    auto* b = new CEyrGraphSeries("B", 0, 0);
    graph.AddSeries(a);
    graph.AddSeries(b);
    EXPECT_TRUE(a->IsDown());
    // Nothing sampled above 0: the scale is taken as 1 and drawing is safe.
    a->AddValue(0.0f);
    a->AddValue(0.0f);
    b->AddValue(0.0f);
    b->AddValue(0.0f);
    EXPECT_EQ(graph.ScaleTop(), 0.0f);
    EXPECT_EQ(graph.Scale(), 1.0f);
    EXPECT_EQ(graph.Draw(0), 0);
    // The new top goes to the line that is then unchecked, so a scale built from checked lines
    // alone would still be 1 here.
    b->AddValue(50.0f);
    b->SetUp(); // unchecked
    EXPECT_EQ(graph.ScaleTop(), 50.0f);
    // The scale is pixels per unit of value: the height of the vertical axis less 47 pixels,
    // divided by the top of 50.
    EXPECT_FLOAT_EQ(graph.Scale(), static_cast<float>(graph.vertical->GetHeight() - 47) / 50.0f);
}

TEST(EyrGraph, LegendRowsOfFive) {
    ReportBench bench;
    CEyrGraph graph("G", 40);
    for (int i = 0; i < 7; ++i) graph.AddSeries(new CEyrGraphSeries("L" + std::to_string(i), 0, 0));
    graph.LayoutLegend();
    const int y0 = graph.horizontal->y + 24;
    // Entries stand 157 pixels apart starting from 100. The sixth, index 5, goes back to 100 and
    // one row of 20 pixels down.
    const int xs[] = {100, 257, 414, 571, 728, 100, 257};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(graph.series[static_cast<size_t>(i)]->x, xs[i]) << i;
        EXPECT_EQ(graph.series[static_cast<size_t>(i)]->y, i < 5 ? y0 : y0 + 20) << i;
    }
    // A click on a legend entry toggles its line.
    CEyrGraphSeries* first = graph.series[0].get();
    const int x = first->x + first->GetFrameWidth() / 2, y = first->y + first->GetHeight() / 2;
    CInputAccess::SetMousePos(x, y);
    // A click is a press and a release at the same point. The global button state is set to match
    // each message before the graph gets it, as real input would leave it.
    for (int id : {kInputLeftDown, kInputLeftUp}) {
        LeftButtonDown = id == kInputLeftDown;
        auto m = screentest::Input(id, x, y);
        graph.HandleEvent(m.get());
    }
    // A new line starts down, which means checked, so a single click leaves it up.
    EXPECT_TRUE(first->IsUp());
}

TEST(EyrGraph, ARenamedCountryLineContinuesUnderItsNewTag) {
    ReportBench bench;
    bench.Build();
    CEyrGraph* land = bench.Graph(17);
    const std::string oldTag = GetCountryTagById(7), newTag = GetCountryTagById(40);
    ASSERT_NE(land->FindSeries(oldTag), nullptr);
    // The line already holds one sample of 0 from the build; the added 4 makes it possible to tell
    // a renamed line from a newly made one.
    land->FindSeries(oldTag)->AddValue(4.0f);
    // The new country's index comes first and the old one second: 7 becomes 40.
    bench.book->BroadcastPoint(40, 7);
    EXPECT_EQ(land->FindSeries(oldTag), nullptr);
    CEyrGraphSeries* line = land->FindSeries(newTag);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->values, (std::vector<float>{0.0f, 4.0f}));
    // The budget graphs have no country lines to rename.
    EXPECT_NE(bench.Graph(14)->FindSeries(IncomeKindKey(0)), nullptr);
}

// Compares pixels with a stored picture, once for each pixel format. The compared area ends 44
// pixels below the horizontal axis, which takes in the whole first legend row: it starts at 24 and
// is 20 high.
TEST(EyrGraph, GoldenGraphWithItsLegendRow) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        ReportBench bench(1024, 768, format);
        GetGameClock()->SetDate(CDate{0, 0, 1860});
        CEyrGraph graph("G", 40);
        // The colours are packed inside the loop, after the bench has been made for the format,
        // because a packed value depends on the pixel layout.
        const uint16_t colours[3] = {CGfxAccess::PackColor(255, 0, 0), CGfxAccess::PackColor(0, 255, 0),
                                     CGfxAccess::PackColor(80, 80, 255)};
        for (int i = 0; i < 3; ++i) {
            auto* line = new CEyrGraphSeries(i == 0 ? "EYR_INF" : i == 1 ? "EYR_CAV" : "EYR_DRA", 0, colours[i]);
            // The formula gives each line its own zigzag: the first takes 0, 2, 4, 6, 1, 3 and the
            // second 1, 4, 7, 3, 6, 2.
            for (int s = 0; s < 6; ++s) line->AddValue(static_cast<float>((s * (i + 2)) % 7 + i));
            graph.AddSeries(line);
        }
        BackImage->Fill(0);
        graph.Draw(0);
        // The graph's lower left corner with its axis labels, and the legend row.
        reporttest::ExpectGolden(std::string("eyr_graph_") + (format == 0 ? "565" : "555"), 60,
                                 graph.horizontal->y - 80, 560, graph.horizontal->y + 44);
    }
}

// ---- history and wars ---------------------------------------------------------------------------

TEST(EyrLists, PageDownOnTheHistoryMovesThirtyItems) {
    ReportBench bench;
    CEyrHistoryPage page("H", 26);
    for (int i = 0; i < 80; ++i) page.AddLine("line " + std::to_string(i));
    auto key = screentest::Input(kInputKey, 0, 0, 261);
    EXPECT_EQ(page.HandleEvent(key.get()), kEventTaken);
    int skipped = 0;
    // Counts the items in front of the first visible one. If the visible item were not in the
    // list, the walk would end at 80 and the check would fail.
    for (auto n = page.list->First(); n && n != page.list->GetFirstVisible(); n = n->next) ++skipped;
    EXPECT_EQ(skipped, 30);
    // A long line is wrapped into several items.
    CEyrHistoryPage other("H", 26);
    // The runs are 200 letters each, joined by spaces. Three items mean the text breaks at the
    // spaces and no run is itself cut.
    other.AddLine(std::string(200, 'a') + " " + std::string(200, 'b') + " " + std::string(200, 'c'));
    EXPECT_EQ(other.list->GetCount(), 3);
}

TEST(EyrLists, TheWarsPageListsEveryWarAndAWideSideWraps) {
    ReportBench bench;
    // Twenty countries on the attackers' side, two on the defenders'.
    auto* war = new CWar();
    war->SetId(CObjectId(5301, 1));
    war->attackers = new CAlliance();
    war->defenders = new CAlliance();
    for (int i = 20; i < 40; ++i) {
        CCountry::Create(i);
        war->attackers->members.AddTail(i);
    }
    war->defenders->members.AddTail(ReportBench::kPlayer);
    war->defenders->members.AddTail(ReportBench::kOthers[0]);
    Globals().wars.AddTail(war);
    CEyrWarsPage page("W", 8);
    page.Activate();
    ASSERT_EQ(page.list->GetCount(), 1);
    auto* item = static_cast<CEyrWarItem*>(*page.list->begin());
    // The item is placed and given its target by hand, because the test draws it directly and not
    // through the page.
    item->x = 40;
    item->y = 100;
    item->target = BackImage;
    const int firstLineEnd = item->DrawSide(war->attackers->members, 40, 100, false);
    EXPECT_GT(firstLineEnd, 120); // more than one line of 20 pixels
    item->Draw(0);
    // The second side starts 30 pixels below the end of the first. Measuring it again gives the
    // end that the item's own drawing must have reached, from which the extent follows: that end
    // plus 10, less the item's top at 100.
    const int secondEnd = item->DrawSide(war->defenders->members, 40, firstLineEnd + 30, false);
    EXPECT_EQ(item->extent, secondEnd + 10 - 100);
    EXPECT_EQ(item->GetHeight(), item->extent + 10);
    // A war that ends keeps its item, drawn empty.
    Globals().wars.Remove(war);
    // The war leaves the global list before it is deleted, and the item is then drawn again, so
    // drawing must not rely on a pointer to the war kept from before.
    delete war;
    item->Draw(0);
    EXPECT_EQ(item->extent, 0);
    EXPECT_EQ(item->GetHeight(), 10);
}

} // namespace
