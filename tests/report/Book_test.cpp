// The report book: its chapters and navigation through clicks on its
// buttons, the yearly samples on the year messages, the history feed, and
// the book's part of the save.
#include "ReportBench.h"

#include <cmath>

#include "core/FieldDescriptor.h"
#include "core/GameClock.h"
#include "core/Keywords.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "session/SaveLayout.h"
#include "world/Ledger.h"

namespace {

using reporttest::ReportBench;

constexpr int kYear = 25, kNewYear = 138, kGameStarted = 73;

struct SButtonPlace {
    int x, y;
};
SButtonPlace Centre(const CButton* b) {
    return {b->x + b->GetFrameWidth() / 2, b->y + b->GetHeight() / 2};
}

void Press(ReportBench& bench, const CButton* button) {
    const SButtonPlace c = Centre(button);
    bench.Click(c.x, c.y);
}

std::vector<int> SampleCounts(ReportBench& bench) {
    std::vector<int> counts;
    for (int i = 0; i < CEyrWindow::kPageCount; ++i)
        if (CEyrGraph* graph = bench.Graph(i))
            for (const auto& line : graph->series) counts.push_back(line->Count());
    return counts;
}

TEST(EyrBook, PagesInTheirChaptersAndPageAtOnlyInsideTheBook) {
    ReportBench bench;
    EXPECT_EQ(bench.book->PageAt(0), nullptr); // not built yet
    bench.book->BuildPages();
    const int counts[] = {9, 8, 5, 4, 1};
    for (int c = 0; c < CEyrWindow::kChapters; ++c) EXPECT_EQ(bench.book->chapters[static_cast<size_t>(c)].Count(), counts[c]);
    for (int i = 0; i < CEyrWindow::kPageCount; ++i) {
        ASSERT_NE(bench.book->PageAt(i), nullptr) << i;
        EXPECT_EQ(bench.book->PageAt(i)->number, i);
    }
    EXPECT_EQ(bench.book->PageAt(-1), nullptr);
    EXPECT_EQ(bench.book->PageAt(27), nullptr);
    EXPECT_EQ(bench.book->PageAt(400), nullptr);
    // Twelve tables, ten graphs... as the book lays them out.
    EXPECT_NE(dynamic_cast<CEyrWarsPage*>(bench.book->PageAt(8)), nullptr);
    EXPECT_NE(dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26)), nullptr);
    EXPECT_NE(bench.Graph(17), nullptr);
    EXPECT_NE(bench.Table(25), nullptr);
    // A full chapter drops what is added.
    CEyrChapter chapter;
    for (int i = 0; i < CEyrChapter::kCapacity + 3; ++i) chapter.AddPage(new CEyrPage("p", i));
    EXPECT_EQ(chapter.Count(), CEyrChapter::kCapacity);
}

TEST(EyrBook, ArrowsStepAcrossChaptersAndChapterButtonsShowTheFirstPage) {
    ReportBench bench;
    bench.Build();
    bench.book->Open();
    ASSERT_TRUE(IsBookOpen());
    ASSERT_EQ(bench.ShownPage(), 0);
    // The back arrow is disabled on the first page.
    Press(bench, bench.book->backButton);
    EXPECT_EQ(bench.ShownPage(), 0);
    for (int i = 0; i < 8; ++i) Press(bench, bench.book->forwardButton);
    EXPECT_EQ(bench.ShownPage(), 8);
    Press(bench, bench.book->forwardButton);
    EXPECT_EQ(bench.ShownPage(), 9);
    Press(bench, bench.book->backButton);
    EXPECT_EQ(bench.ShownPage(), 8);
    // Back on the technology chapter's first page lands on the economy's last.
    Press(bench, bench.book->chapterButtons[CEyrWindow::kTechnology]);
    EXPECT_EQ(bench.ShownPage(), 17);
    Press(bench, bench.book->backButton);
    EXPECT_EQ(bench.ShownPage(), 16);
    // The economy button on its fifth page shows its first.
    Press(bench, bench.book->chapterButtons[CEyrWindow::kEconomy]);
    for (int i = 0; i < 4; ++i) Press(bench, bench.book->forwardButton);
    EXPECT_EQ(bench.ShownPage(), 13);
    Press(bench, bench.book->chapterButtons[CEyrWindow::kEconomy]);
    EXPECT_EQ(bench.ShownPage(), 9);
    // The last page: forward is disabled.
    Press(bench, bench.book->chapterButtons[CEyrWindow::kHistory]);
    Press(bench, bench.book->forwardButton);
    EXPECT_EQ(bench.ShownPage(), 26);
    // The arrows' tooltips name where they lead.
    EXPECT_EQ(bench.book->GetInstantTooltip(Centre(bench.book->backButton).x, Centre(bench.book->backButton).y),
              bench.book->PageAt(25)->title);
    // Exit closes; opening again shows the page last shown. The clock is
    // told whether the book is open (it counts no game time then).
    EXPECT_TRUE(ClockGates().reportBookOpen.load());
    Press(bench, bench.book->exitButton);
    EXPECT_FALSE(IsBookOpen());
    EXPECT_FALSE(ClockGates().reportBookOpen.load());
    bench.player->OnButtonBar(19);
    EXPECT_TRUE(IsBookOpen());
    EXPECT_TRUE(ClockGates().reportBookOpen.load());
    EXPECT_EQ(bench.ShownPage(), 26);
    bench.book->Close();
    EXPECT_FALSE(ClockGates().reportBookOpen.load());
}

TEST(EyrBook, WhileOpenTheBookTakesMouseAndKeysAndNothingReachesTheMap) {
    ReportBench bench;
    bench.Build();
    int mapClicks = 0;
    ScreenParts().mapLeftUp = [&](CZUEvent*) {
        ++mapClicks;
        return 3;
    };
    bench.book->Open();
    EXPECT_EQ(bench.Send(kInputLeftUp, 600, 300), 3);
    EXPECT_EQ(bench.Send(kInputKey, 0, 0, 'A'), 3);
    EXPECT_EQ(mapClicks, 0);
    bench.book->Close();
    // Closed, the book declines every event but the new-year sample.
    auto move = screentest::Input(kInputMouseMove, 10, 10);
    EXPECT_EQ(bench.book->HandleEvent(move.get()), 0);
    bench.Send(kInputLeftUp, 600, 300);
    EXPECT_EQ(mapClicks, 1);
}

TEST(EyrBook, SamplesAtGameStartAndTwiceAYearOnceInATutorial) {
    struct Case {
        bool tutorial;
        int perYear;
    } cases[] = {{false, 2}, {true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorial);
        ReportBench bench;
        ScenarioHeader().tutorial = c.tutorial;
        bench.Message(kGameStarted);
        ASSERT_TRUE(bench.book->IsBuilt());
        std::vector<int> counts = SampleCounts(bench);
        ASSERT_FALSE(counts.empty());
        for (int n : counts) EXPECT_EQ(n, 1);
        // A second game-started message neither builds nor samples again.
        bench.Message(kGameStarted);
        EXPECT_EQ(SampleCounts(bench), counts);
        bench.Message(kYear);
        bench.Message(kNewYear);
        for (int n : SampleCounts(bench)) EXPECT_EQ(n, 1 + c.perYear);
    }
}

TEST(EyrBook, TheNewYearSampleIsTakenWithTheBookClosedOnEveryGraph) {
    ReportBench bench;
    bench.Build();
    ASSERT_FALSE(IsBookOpen());
    bench.Message(kNewYear);
    int graphs = 0;
    for (int i = 0; i < CEyrWindow::kPageCount; ++i)
        if (CEyrGraph* graph = bench.Graph(i)) {
            ++graphs;
            ASSERT_FALSE(graph->series.empty()) << i;
            for (const auto& line : graph->series) EXPECT_EQ(line->Count(), 2) << i << " " << line->name;
        }
    EXPECT_EQ(graphs, 10);
    // The nation graphs have one line per selectable nation.
    EXPECT_EQ(bench.Graph(1)->series.size(), 3u);
    EXPECT_EQ(bench.Graph(14)->series.size(), 8u);
    EXPECT_EQ(bench.Graph(15)->series.size(), 13u);
}

TEST(EyrBook, TheYearSampleComesBeforeTheLedgerClosesItsYear) {
    ReportBench bench;
    bench.Build();
    CLedger* ledger = bench.player->GetLedger();
    ASSERT_NE(ledger, nullptr);
    ledger->lastYearIncome[INCOME_TAX_RICH] = 100.0f;
    ledger->yearIncome[INCOME_TAX_RICH] = 250.0f;
    bench.Message(kYear);
    bench.Message(kNewYear);
    CEyrGraphSeries* line = bench.Graph(14)->FindSeries(IncomeKindKey(INCOME_TAX_RICH));
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->Count(), 3);
    // The previous year's amount, then the year just closed.
    EXPECT_EQ(line->values[1], 100.0f);
    EXPECT_EQ(line->values[2], ledger->lastYearIncome[INCOME_TAX_RICH]);
}

TEST(EyrBook, HistoryLinesOnlyOnceTheBookIsBuilt) {
    ReportBench bench;
    ScreenParts().addHistoryLine("before the game");
    bench.Build();
    ScreenParts().addHistoryLine("1836-01-01 : first");
    auto* history = dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26));
    ASSERT_NE(history, nullptr);
    ASSERT_EQ(history->list->GetCount(), 1);
    EXPECT_EQ(static_cast<CTextItem*>(*history->list->begin())->fullText, "1836-01-01 : first");
}

// ---- the save -----------------------------------------------------------------------------------

std::string WriteBlock(CFieldDescriptor* block) {
    halbrent::test::TempDir dir;
    const std::filesystem::path path = dir.path() / "eyr.txt";
    {
        CParser writer(path.string().c_str(), "w");
        block->Write(writer, 0);
        writer.Close();
    }
    CFieldDescriptor::Release(block);
    return dir.read("eyr.txt");
}

int ReadBlock(const std::string& text) {
    auto parser = reporttest::ParserOver(text);
    parser->ReadStatement(); // "eyr = {"
    return ReadEyrBlock(*parser);
}

TEST(EyrSave, LandNavalAndHistoryRoundTripWithQuotesSavedAsApostrophes) {
    std::string saved;
    {
        ReportBench bench;
        bench.Build();
        bench.Graph(17)->FindSeries(GetCountryTagById(ReportBench::kPlayer))->AddValue(7.0f);
        bench.Graph(18)->FindSeries(GetCountryTagById(7))->AddValue(3.5f);
        auto* history = dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26));
        history->AddLine("The \"Iron\" pact");
        history->AddLine(std::string(300, 'x') + " " + std::string(300, 'y') + " " + std::string(300, 'z'));
        const int items = history->list->GetCount();
        EXPECT_GE(items, 4);
        saved = WriteBlock(BuildEyrBlock());
        // The live list still shows what the player saw.
        EXPECT_EQ(static_cast<CTextItem*>(*history->list->begin())->fullText, "The \"Iron\" pact");
        EXPECT_NE(saved.find("\"The 'Iron' pact\""), std::string::npos) << saved;
        EXPECT_NE(saved.find("land"), std::string::npos);
        // Only the three pages are in the block.
        EXPECT_EQ(saved.find("EYRPRESTIGE"), std::string::npos);
    }
    ReportBench bench;
    ASSERT_FALSE(bench.book->IsBuilt());
    ASSERT_EQ(ReadBlock("eyr = " + saved), 0);
    // The reader built the pages, and took no sample of its own.
    ASSERT_TRUE(bench.book->IsBuilt());
    EXPECT_EQ(bench.Graph(17)->FindSeries(GetCountryTagById(ReportBench::kPlayer))->values.back(), 7.0f);
    EXPECT_EQ(bench.Graph(18)->FindSeries(GetCountryTagById(7))->values.back(), 3.5f);
    EXPECT_EQ(bench.Graph(1)->series.front()->Count(), 0);
    auto* history = dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26));
    ASSERT_GE(history->list->GetCount(), 4);
    EXPECT_EQ(static_cast<CTextItem*>(*history->list->begin())->fullText, "The 'Iron' pact");
    // Saved again, the block is the same.
    EXPECT_EQ(WriteBlock(BuildEyrBlock()), saved);
}

// Every machine of a game with others writes the same save: the history,
// which is each machine's own player's message log, stays out of it, while
// the graphs, sampled alike for every country on every machine, go in.
TEST(EyrSave, AGameWithOthersLeavesTheLocalHistoryOutOfTheSave) {
    struct SOthers : CNetAccessBase {
        bool SessionExists() const override { return true; }
        int PlayerCount() const override { return 2; }
    };
    ReportBench bench;
    bench.Build();
    bench.Graph(17)->FindSeries(GetCountryTagById(7))->AddValue(4.0f);
    bench.book->AddHistoryLine("January 1, 1837 : Our own news");
    const std::string alone = WriteBlock(BuildEyrBlock());
    EXPECT_NE(alone.find("Our own news"), std::string::npos) << alone;
    g_pNetAccess = new SOthers;
    const std::string together = WriteBlock(BuildEyrBlock());
    delete g_pNetAccess;
    g_pNetAccess = nullptr;
    EXPECT_EQ(together.find("Our own news"), std::string::npos) << together;
    EXPECT_NE(together.find("history"), std::string::npos) << together;
    // The graphs are the same either way.
    EXPECT_EQ(alone.substr(0, alone.find("history")), together.substr(0, together.find("history")));
    // The player still reads the line in the book.
    EXPECT_EQ(dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26))->list->GetCount(), 1);
}

TEST(EyrSave, ThreeWrappedPiecesLoadAsThreeItems) {
    ReportBench bench;
    bench.Build();
    const std::string text = "eyr = { land = { } naval = { } history = { name = \"one\" name = \"two\" name = \"three\" } }";
    ASSERT_EQ(ReadBlock(text), 0);
    EXPECT_EQ(dynamic_cast<CEyrHistoryPage*>(bench.book->PageAt(26))->list->GetCount(), 3);
}

TEST(EyrSave, BadInputIsReportedAndPassedOver) {
    const std::string tag = GetCountryTagById(ReportBench::kPlayer);
    struct Case {
        std::string block;
        int answer;
        std::vector<float> samples; // of the player's land line
        bool reported;
    } cases[] = {
        // An unknown tag is reported; the known one is read.
        {"eyr = { land = { QQQ = { 1 2 } " + tag + " = { 4 , 5 } } }", 0, {4, 5}, true},
        // A word among the samples is reported and passed over.
        {"eyr = { land = { " + tag + " = { 1 abc 2 } } }", 0, {1, 2}, true},
        // Values pass the clamp: negative and huge.
        {"eyr = { land = { " + tag + " = { -5 2500000 } } }", 0, {0, 1000000}, false},
        // An unknown page ends the block with an error.
        {"eyr = { tables = { 1 } land = { " + tag + " = { 9 } } }", -2, {}, true},
        // A file cut short inside a line.
        {"eyr = { land = { " + tag + " = { 1 2", -1, {1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        ReportBench bench;
        const int before = GetCriticalErrorCount();
        EXPECT_EQ(ReadBlock(c.block), c.answer);
        EXPECT_EQ(GetCriticalErrorCount() > before, c.reported);
        EXPECT_EQ(bench.Graph(17)->FindSeries(tag)->values, c.samples);
    }
    // More than 301 samples: the rest are dropped.
    ReportBench bench;
    std::string many = "eyr = { naval = { " + tag + " = {";
    for (int i = 0; i < 400; ++i) many += " 1";
    many += " } } }";
    EXPECT_EQ(ReadBlock(many), 0);
    EXPECT_EQ(bench.Graph(18)->FindSeries(tag)->Count(), CEyrGraphSeries::kMaxSamples);
}

} // namespace
