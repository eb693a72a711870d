// The production overview: goods in play only, the sort columns (by stock
// on every opening), the row figures, the producer list and the automation
// boxes.
#include "EconomyBench.h"

#include <algorithm>

#include "gfx/ScrollList.h"
#include "windows/ProductionWindow.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/State.h"

namespace {

using econtest::EconomyBench;

// Runs the production overview on four goods with fixed figures, so that each order and cell can
// be worked out by hand. ProductionBench narrows the global table of goods in play to these four
// and gives the player their stock, production and trade. Open shows the window and draws it once,
// and Rows and Row read the list back by good. The global tables outlive a test: the bench
// restores the goods in play when it is destroyed, and the tooltip test puts back the factory
// output it changed.
constexpr int kGoods[] = {4, 9, 13, 21};

// The constructor copies the table of goods in play before clearing it, and the destructor writes
// the copy back. Without that, tests run later in the same process would see four goods only.
class ProductionBench : public EconomyBench {
public:
    ProductionBench() {
        std::copy(std::begin(Globals().goodsAvailable), std::end(Globals().goodsAvailable), saved);
        std::fill(std::begin(Globals().goodsAvailable), std::end(Globals().goodsAvailable), false);
        for (int g : kGoods) Globals().goodsAvailable[g] = true;
        // The four arrays run parallel to kGoods: the last entries say that good 21 has a stock of
        // 20, a production of -2 and 30 sold. Goods 4 and 13 share a stock of 5 to give the sort a
        // tie.
        const float stock[] = {5, 50, 5, 20};
        const float produced[] = {0, 3, 7, -2};
        const float bought[] = {10, 0, 2, 0};
        const float sold[] = {0, 4, 0, 30};
        for (int i = 0; i < 4; ++i) {
            const int g = kGoods[i];
            player->stock[g] = stock[i];
            player->produced[g] = produced[i];
            // In these tests goodsWorkB holds what was bought and goodsWorkA what was sold.
            player->goodsWorkB[g] = bought[i];
            player->goodsWorkA[g] = sold[i];
        }
        // With 999 in stock this good would head the list if goods out of play were not left out.
        player->stock[30] = 999.0f; // not in play
    }
    ~ProductionBench() { std::copy(std::begin(saved), std::end(saved), std::begin(Globals().goodsAvailable)); }
    // The Draw also leaves the player's shared goods icon on the last row drawn, which the icon
    // test reads.
    CProductionWindow& Open() {
        player->OpenWindow(CProductionWindow::kId, true);
        auto* w = dynamic_cast<CProductionWindow*>(player->GetWindow(CProductionWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    static std::vector<int> Rows(CProductionWindow& w) {
        std::vector<int> goods;
        // The cast is unchecked, so it holds only as long as the list contains nothing but
        // CProductionRow items.
        for (CListItem* item : w.GetList()) goods.push_back(static_cast<CProductionRow*>(item)->good);
        return goods;
    }
    // A reference cannot stand for a missing row, so a good that is not listed throws and the test
    // fails.
    static CProductionRow& Row(CProductionWindow& w, int good) {
        for (CListItem* item : w.GetList())
            if (static_cast<CProductionRow*>(item)->good == good) return *static_cast<CProductionRow*>(item);
        throw std::runtime_error("no row");
    }
    void ClickButton(CButton& b) { ClickWindow(b.x + b.GetFrameWidth() / 2, b.y + b.GetHeight() / 2); }
    bool saved[kGoodsCount] = {};
};

TEST(ProductionWindow, GoodsInPlaySortedByEachColumnAndByStockOnEveryOpening) {
    ProductionBench bench;
    CProductionWindow& w = bench.Open();
    EXPECT_EQ(ProductionBench::Rows(w), (std::vector<int>{9, 21, 4, 13})); // stock, ties in goods order
    // Each case names a heading to click and the order expected after it. Production of 7, 3, 0
    // and -2 gives goods 13, 9, 4, 21.
    struct Case {
        int column;
        std::vector<int> rows;
    } cases[] = {
        {2, {13, 9, 4, 21}}, // production
        {3, {4, 13, 9, 21}}, // bought less sold: 10, 2, -4, -30
        {4, {21, 9, 13, 4}}, // the same, smallest first
    };
    for (const Case& c : cases) {
        bench.ClickButton(w.GetHeading(c.column));
        EXPECT_EQ(w.GetSortColumn(), c.column);
        EXPECT_EQ(ProductionBench::Rows(w), c.rows) << c.column;
    }
    bench.ClickButton(w.GetHeading(0));
    const std::vector<int> rows = ProductionBench::Rows(w);
    // The names come from the game's data, so only the order of neighbours is checked, ignoring
    // case.
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_LE(strcasecmp(GoodsName(rows[i - 1]), GoodsName(rows[i])), 0);
    // The window is left while sorted by name, so finding column 1 afterwards shows that opening
    // resets the sort. The reference w is used again, which needs the same window object to
    // survive the closing.
    bench.player->OpenWindow(32, false);
    bench.player->OpenWindow(CProductionWindow::kId, true);
    EXPECT_EQ(w.GetSortColumn(), 1);
    EXPECT_EQ(ProductionBench::Rows(w), (std::vector<int>{9, 21, 4, 13}));
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("PROD_HEADER"));
}

// The rows draw with the interface's goods icons that the map draws with
// too, not with a strip of their own.
TEST(ProductionWindow, TheRowsDrawWithThePlayersGoodsIcons) {
    ProductionBench bench;
    CSprite* icons = bench.player->GetGoodsIcons();
    ASSERT_NE(icons, nullptr);
    // Frame 0 is none of the four goods, so the frame found later must have been set by drawing
    // the rows.
    icons->SetFrame(0);
    CProductionWindow& w = bench.Open();
    const int last = ProductionBench::Rows(w).back();
    const CProductionRow& row = ProductionBench::Row(w, last);
    // The rows are drawn in turn with one sprite, which therefore keeps the frame and position of
    // the last row, good 13 in stock order.
    EXPECT_EQ(icons->frame, last);
    EXPECT_EQ(icons->x, row.x);
    EXPECT_EQ(icons->y, row.y);
}

TEST(ProductionWindow, RowFiguresShowAPlusOnZeroProductionAndTradeBothWays) {
    ProductionBench bench;
    CProductionWindow& w = bench.Open();
    // The cells are stock, production, bought and sold. Production of zero reads +0, while zero
    // trade has no sign.
    struct Case {
        int good;
        std::array<std::string, 4> cells;
    } cases[] = {{4, {"5", "+0", "+10", "0"}},
                 {9, {"50", "+3", "0", "-4"}},
                 {21, {"20", "-2", "0", "-30"}}};
    for (const Case& c : cases) EXPECT_EQ(ProductionBench::Row(w, c.good).Cells(), c.cells) << c.good;
}

TEST(ProductionWindow, TheDelayedTooltipListsTheProducersOrSaysNone) {
    ProductionBench bench;
    CPlayerCountry& c = *bench.player;
    CProductionWindow& w = bench.Open();
    CProductionRow& row = ProductionBench::Row(w, 13);
    // The country has a production figure of 7 for this good, yet the tooltip says none: it goes
    // by the buildings that make the good, not by the figure.
    EXPECT_EQ(std::string(w.GetDelayedTooltip(row.x + 40, row.y + 10)), CTextDb::GetText("NOT_PRODUCED_BY_US"));
    EXPECT_EQ(std::string(w.GetInstantTooltip(row.x + 40, row.y + 10)), GoodsInfoText(&c, 13));
    // A resource producer of an owned province and a factory of a state.
    CProvince* p = FindProvince(20);
    p->goods = 13;
    p->owner = &c;
    p->resourceBuilding = new CBuilding();
    p->resourceBuilding->SetType(0);
    p->resourceBuilding->lastOutput = 1.5f;
    c.ownedProvinces.AddTail(20);
    // Looks for a factory type that already makes good 13 and falls back on the first factory
    // type. The table entry is set to 13 in both cases and restored at the end.
    int factoryType = -1;
    for (int t = kBuildingFirstFactory; t < kBuildingFirstCorruption && factoryType < 0; ++t)
        if (FactoryOutputGood[t] == 13) factoryType = t;
    if (factoryType < 0) factoryType = kBuildingFirstFactory;
    const int savedOutput = FactoryOutputGood[factoryType];
    FactoryOutputGood[factoryType] = 13;
    auto* state = new CState();
    state->AddProvince(p);
    state->owner = &c;
    auto* factory = new CBuilding();
    factory->SetType(factoryType);
    factory->lastOutput = 0.25f;
    state->factories.AddTail(factory);
    c.states.AddTail(state);
    const std::string text = w.GetDelayedTooltip(row.x + 40, row.y + 10);
    char line[128];
    std::snprintf(line, sizeof line, "%-30s %.2f\n", p->GetName(), 1.5);
    // The province's line must stand at position 0, so the resource producer comes before the
    // factory, whose line may follow anywhere. Names are padded to 30 characters and outputs show
    // two decimals.
    EXPECT_EQ(text.find(line), 0u) << text;
    std::snprintf(line, sizeof line, "%-30s %.2f\n", state->GetName(), 0.25);
    EXPECT_NE(text.find(line), std::string::npos) << text;
    FactoryOutputGood[factoryType] = savedOutput;
}

TEST(ProductionWindow, TheAutomationBoxesWriteTheOptionsAtOnce) {
    ProductionBench bench;
    ConfigRecord& options = GetConfigFile()->Record();
    // The two options get opposite values before the window opens, so boxes wired to each other's
    // option would show up at once.
    options.autoFactories = 0;
    options.autoResourceBuildings = 1;
    CProductionWindow& w = bench.Open();
    EXPECT_TRUE(w.GetAutoProducerBox().IsDown());
    EXPECT_FALSE(w.GetAutoFactoryBox().IsDown());
    bench.ClickButton(w.GetAutoFactoryBox());
    // The window is still open here, so the option was written by the click and not on leaving.
    EXPECT_EQ(options.autoFactories, 1);
    bench.ClickButton(w.GetAutoProducerBox());
    EXPECT_EQ(options.autoResourceBuildings, 0);
    CButton& box = w.GetAutoProducerBox();
    EXPECT_STREQ(w.GetInstantTooltip(box.x + 2, box.y + 2), CTextDb::GetText("AUTORGO_IRO"));
    CButton& other = w.GetAutoFactoryBox();
    EXPECT_STREQ(w.GetInstantTooltip(other.x + 2, other.y + 2), CTextDb::GetText("AUTOFACTORY_IRO"));
}

} // namespace
