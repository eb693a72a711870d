// The report's table cells, rows and the table page: texts and order of the
// cell kinds, sorting by header clicks, totals, the remembered selection,
// paging, and a golden picture of a table's header with shaded rows.
#include "ReportBench.h"

#include <cmath>
#include <limits>

#include "world/Building.h"

namespace {

using reporttest::ReportBench;

// Sizes count in units of 100 000 people, and the text stops at whole thousands: 12.345 is 1 234
// 500 and shows as "1, 234 000", while 0.005 is 500 people and shows as "0 000". From a size of 10
// the millions form their own group and the thousands are padded to three digits, as in "1, 005
// 000".
TEST(EyrCells, PopulationTexts) {
    struct Case {
        float size;
        const char* text;
    } cases[] = {
        {1.5f, "150 000"},       {12.345f, "1, 234 000"}, {10.05f, "1, 005 000"},
        {9.5f, "950 000"},       {10.0f, "1, 000 000"},   {9.95f, "995 000"}, // no "0, " before a size of 10
        {0.005f, "0 000"},       {100.0f, "10, 000 000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PopulationText(c.size), c.text) << c.size;
        CEyrPopulationCell cell(c.size);
        EXPECT_EQ(cell.text, std::string("%777") + c.text);
        EXPECT_TRUE(cell.IsNumeric());
    }
}

TEST(EyrCells, KindsWriteTheirTextsAndTotalStyles) {
    struct Case {
        // The owning pointer makes a Case move-only, so the loop below has to take each one by
        // reference.
        std::unique_ptr<CEyrTableCell> cell;
        const char* text;
        bool numeric, money, percent;
    };
    // 2.25 and 0.125 are exact in binary, so both are true ties at the last digit shown. The
    // expected "2.2" and "0.12" pin which way they go; a change to rounding half up would give 2.3
    // and 0.13.
    Case cases[] = {
        {std::make_unique<CEyrTextCell>("abc"), "%777abc", false, false, false},
        {std::make_unique<CEyrIntCell>(-3), "%777-3", true, false, false},
        {std::make_unique<CEyrRealCell>(2.25f), "%7772.2", true, false, false},
        {std::make_unique<CEyrChangeCell>(0.125f), "%7770.12", true, false, false},
        {std::make_unique<CEyrPriceCell>(3.5f), "%7773.50 $", true, true, false},
        {std::make_unique<CEyrPercentCell>(12.34f), "%77712.3%", true, false, true},
        {std::make_unique<CEyrLevelCell>(4, nullptr), "%7774", true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.cell->text, c.text);
        EXPECT_EQ(c.cell->IsNumeric(), c.numeric) << c.text;
        EXPECT_EQ(c.cell->IsMoney(), c.money) << c.text;
        EXPECT_EQ(c.cell->IsPercent(), c.percent) << c.text;
    }
    // Texts are arguments, never formats.
    CEyrTextCell percent("%d %s %n");
    EXPECT_EQ(percent.text, "%777%d %s %n");
}

// A country cell takes its leading code from the player's relation to that country, so the
// relations are set before any cell is made.
TEST(EyrCells, CountryCellsGroupWarAllyOwnAndTheRest) {
    ReportBench bench;
    CRelationTable* relations = bench.player->relationTable;
    ASSERT_NE(relations, nullptr);
    const int enemy = ReportBench::kOthers[0], ally = ReportBench::kOthers[1], neutral = ReportBench::kOthers[2];
    relations->Get(enemy)->atWar = 1;
    relations->Get(ally)->sameAlliance = 1;
    // An ally that is also at war with the player shows as at war.
    const int both = 3;
    // The bench creates 7, 9 and 12 beside the player, so this further country has to be created
    // here.
    CCountry::Create(both);
    relations->Get(both)->atWar = 1;
    relations->Get(both)->sameAlliance = 1;
    struct Case {
        int index;
        const char* code;
    } cases[] = {{enemy, "%006"}, {both, "%006"}, {ally, "%060"}, {ReportBench::kPlayer, "%067"}, {neutral, "%777"}};
    for (const Case& c : cases) EXPECT_EQ(CEyrCountryCell(c.index).text.substr(0, 4), c.code) << c.index;
    // Sorted by name the codes put war first, then allies, own, the rest.
    std::vector<int> order = {neutral, ReportBench::kPlayer, ally, enemy};
    // The code leads the text, so plain character order groups the countries: "%006" before "%060"
    // before "%067" before "%777". The starting order is the exact reverse of the expected one, so
    // a comparison that does nothing would fail.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) { return CEyrCountryCell(a).IsBefore(CEyrCountryCell(b)); });
    EXPECT_EQ(order, (std::vector<int>{enemy, ally, ReportBench::kPlayer, neutral}));
    // An empty slot shows the tag table's name without a flag.
    CEyrCountryCell empty(40);
    EXPECT_EQ(empty.text, "%777" + GetCountryNameById(40));
    EXPECT_EQ(empty.GetIcon(), nullptr);
}

TEST(EyrCells, AFactoryNoteFollowsItsFactoryAndKeepsItsTextOnceItIsGone) {
    ReportBench bench;
    auto* factory = new CBuilding();
    factory->SetId(CObjectId(4912, 777001));
    // The note is given the factory's id, not its pointer, which is what lets it be refreshed
    // after the factory is deleted. A factory that is not frozen adds no text, so the code stands
    // alone.
    CEyrFactoryNoteCell note(factory->GetId());
    EXPECT_EQ(note.text, "%117");
    factory->frozen = true;
    // Changing the factory does not reach the note by itself; the text is rewritten on Refresh.
    note.Refresh();
    EXPECT_EQ(note.text, std::string("%117") + CTextDb::GetText("CLOSE"));
    delete factory;
    note.Refresh();
    EXPECT_EQ(note.text, std::string("%117") + CTextDb::GetText("CLOSE"));
}

// A table of hand-made rows: a name, a number and a price per row.
class CTestTable : public CEyrTablePage {
public:
    struct Row {
        std::string name;
        int number;
        float price;
        // Becomes part of the row's object id, which tells apart rows with the same name when the
        // selection is restored.
        int subject;
    };
    explicit CTestTable(bool totals = false) : CEyrTablePage("Test", 30, 160), m_Totals(totals) {
        AddColumn("Name", 100);
        AddColumn("Number", 0);
        AddColumn("Price", 90);
    }
    bool HasTotals() const override { return m_Totals; }
    // Turns rowsToBuild into fresh table rows on each activation. The base call comes last because
    // the sorted order, the totals and the restored selection that the tests read after it all
    // depend on rows with their cells filled.
    void Activate() override {
        for (const Row& r : rowsToBuild) {
            CEyrTableRow* row = NewRow(r.number, CObjectId(7, r.subject));
            row->AddCell(new CEyrTextCell(r.name));
            row->AddCell(new CEyrIntCell(r.number));
            row->AddCell(new CEyrPriceCell(r.price));
            row->AddCell(new CEyrIntCell(99)); // beyond the columns: dropped
        }
        CEyrTablePage::Activate();
    }
    // Gives the first column in the current row order. Plain leaves out the leading code, so
    // "%777a" comes back as "a".
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (CEyrTableRow* row : Rows()) out.push_back(row->Cell(0)->Plain());
        return out;
    }
    std::vector<Row> rowsToBuild;

private:
    bool m_Totals;
};

// A click on a header button, as the page receives it.
void ClickHeader(CEyrTablePage& page, int column) {
    CButton* button = page.headerButtons[static_cast<size_t>(column)];
    const int x = button->x + button->GetFrameWidth() / 2, y = button->y + button->GetHeight() / 2;
    CInputAccess::SetMousePos(x, y);
    LeftButtonDown = true;
    auto down = screentest::Input(kInputLeftDown, x, y);
    page.HandleEvent(down.get());
    LeftButtonDown = false;
    auto up = screentest::Input(kInputLeftUp, x, y);
    page.HandleEvent(up.get());
}

TEST(EyrTable, HeaderClicksSortAndASecondClickReverses) {
    ReportBench bench;
    CTestTable table;
    table.rowsToBuild = {{"b", 2, 1, 1}, {"a", 5, 1, 2}, {"c", 5, 1, 3}, {"d", 1, 1, 4}};
    table.Activate();
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The first click on the number column sorts by it, largest first;
    // equal numbers keep their build order.
    ClickHeader(table, 1);
    EXPECT_EQ(table.SortColumn(), 1);
    // True means the column's own order, which for numbers is largest first, not smallest first.
    EXPECT_TRUE(table.ascending);
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"a", "c", "b", "d"}));
    // A second click flips the direction: equal rows reversed too.
    ClickHeader(table, 1);
    EXPECT_FALSE(table.ascending);
    // The whole list is turned round: a, c, b, d becomes d, b, c, a. Stable sorting with an
    // inverted comparison would keep a before c and give d, b, a, c.
    EXPECT_EQ(table.Names(), (std::vector<std::string>{"d", "b", "c", "a"}));
    // The header tooltip names the column.
    CButton* header = table.headerButtons[1];
    EXPECT_EQ(table.GetInstantTooltip(header->x + header->GetFrameWidth() / 2, header->y + 3), std::string(CTextDb::GetText("EYRSORTBY")) + " Number");
    // Widths: a width below the title's is raised to it.
    EXPECT_EQ(table.edges[1], 100);
    // Edges are running sums of the widths, so a difference gives one column's width. "Number" was
    // added with width 0 and gets its title's width plus 12.
    EXPECT_EQ(table.edges[2] - table.edges[1], FontProformaB12.GetTextWidth("Number") + 12);
    // 512 is half of the bench's default width of 1024: the table is centred on the screen.
    EXPECT_EQ(table.GetLeft(), 512 - table.tableWidth / 2);
}

TEST(EyrTable, TotalsSumTheColumnsAndAnEmptyTableHasNoCells) {
    ReportBench bench;
    CTestTable table(true);
    table.Activate();
    ASSERT_NE(table.totals, nullptr);
    // With no rows the totals row still exists but holds no cells, not even the label.
    EXPECT_EQ(table.totals->CellCount(), 0);
    table.Deactivate();
    table.rowsToBuild = {{"a", 2, 1.25f, 1}, {"b", 3, 2.5f, 2}};
    table.Activate();
    ASSERT_EQ(table.totals->CellCount(), 3);
    EXPECT_EQ(table.totals->Cell(0)->text, std::string("%777") + CTextDb::GetText("EYRTOTAL"));
    // The sum of an integer column is written with one decimal, 2 + 3 giving "5.0", while the
    // price column keeps its money style: 1.25 + 2.5 gives "3.75 $".
    EXPECT_EQ(table.totals->Cell(1)->text, "%7775.0");
    EXPECT_EQ(table.totals->Cell(2)->text, "%7773.75 $");
    // Rows have a slot per column only.
    EXPECT_EQ(table.Rows().front()->CellCount(), 3);
}

TEST(EyrTable, TheSelectionComesBackOnlyWithTheSameTextAndSubject) {
    ReportBench bench;
    CTestTable table;
    table.rowsToBuild = {{"Alpha", 1, 1, 10}, {"Beta", 2, 1, 20}, {"Gamma", 3, 1, 30}};
    table.Activate();
    table.rows->SelectItem(table.Rows()[1]);
    table.Deactivate();
    // Deactivating empties the table, so the selection cannot survive as a row pointer; it has to
    // be found again among the new rows.
    EXPECT_TRUE(table.Rows().empty());
    table.Activate();
    ASSERT_NE(table.rows->selectedItem, nullptr);
    EXPECT_EQ(static_cast<CEyrTableRow*>(table.rows->selectedItem)->Cell(0)->Plain(), "Beta");
    // Same first text, another subject: nothing is selected.
    table.Deactivate();
    table.rowsToBuild[1].subject = 21;
    table.Activate();
    EXPECT_EQ(table.rows->selectedItem, nullptr);
}

TEST(EyrTable, PageDownMovesTwentyRowsAndNothingWhenAllFit) {
    ReportBench bench;
    CTestTable table;
    for (int i = 0; i < 5; ++i) table.rowsToBuild.push_back({"r" + std::to_string(i), i, 1, i});
    table.Activate();
    auto key = screentest::Input(kInputKey, 0, 0, 261);
    // The key counts as taken even when there is nothing to scroll.
    EXPECT_EQ(table.HandleEvent(key.get()), kEventTaken);
    EXPECT_EQ(table.rows->GetFirstVisible(), table.rows->First());
    table.Deactivate();
    table.rowsToBuild.clear();
    // Counting from 100 keeps every name at three digits, so sorting by text matches the build
    // order; with plain numbers "r10" would come before "r2".
    for (int i = 0; i < 60; ++i) table.rowsToBuild.push_back({"r" + std::to_string(100 + i), i, 1, i});
    table.ascending = true;
    table.Activate();
    table.HandleEvent(key.get());
    int skipped = 0;
    // Counts the rows above the first visible one by walking the list. If that row were not in the
    // list, the walk would end at 60 and the check would fail.
    for (auto n = table.rows->First(); n && n != table.rows->GetFirstVisible(); n = n->next) ++skipped;
    EXPECT_EQ(skipped, 20);
}

TEST(EyrTable, ADoubleClickGivesTheRowUnderThePoint) {
    ReportBench bench;
    struct CClickTable : CTestTable {
        void OnRowDoubleClick(CEyrTableRow& row) override { clicked.push_back(row.Cell(0)->Plain()); }
        void OnRowRightClick(CEyrTableRow& row) override { right.push_back(row.Cell(0)->Plain()); }
        std::vector<std::string> clicked, right;
    } table;
    table.rowsToBuild = {{"a", 3, 1, 1}, {"b", 2, 1, 2}};
    table.Activate();
    // This test draws nothing, so the list is put in its place explicitly before points are
    // matched to rows.
    table.PlaceList();
    // The header takes 24 pixels and each row 20, so y is the top of the first row: y + 5 falls in
    // "a" and y + 25 in "b".
    const int x = table.GetLeft() + 20, y = table.GetTop() + 24;
    table.OnDoubleClick(x, y + 25);
    table.OnRightClick(x, y + 5);
    table.OnDoubleClick(x, y + 400); // below the rows
    EXPECT_EQ(table.clicked, (std::vector<std::string>{"b"}));
    EXPECT_EQ(table.right, (std::vector<std::string>{"a"}));
}

// The header with three rows and their shading, cropped, in both formats.
TEST(EyrTable, GoldenHeaderWithThreeShadedRows) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(format);
        ReportBench bench(1024, 768, format);
        CTestTable table;
        table.rowsToBuild = {{"Alpha", 3, 1.5f, 1}, {"Beta", 2, 2.5f, 2}, {"Gamma", 1, 3.5f, 3}};
        table.Activate();
        // The crop reaches 4 pixels beyond the table's left and top edges, so the background needs
        // a known value for the picture to be repeatable.
        BackImage->Fill(0);
        table.Draw(0);
        const int left = table.GetLeft();
        // The crop is 164 pixels wide and 92 high: the 24-pixel header, three rows of 20 and a
        // margin of 4 above and below. Each pixel format has its own golden file, as the same
        // colour gives different 16-bit values.
        reporttest::ExpectGolden(std::string("eyr_table_header_") + (format == 0 ? "565" : "555"), left - 4,
                                 table.GetTop() - 4, left + 160, table.GetTop() + 24 + 3 * 20 + 4);
    }
}

} // namespace
