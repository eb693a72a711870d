// The chapter tables over a small hand-made economy of the player's: a
// province in a state with a resource building, pops, a factory, an army
// and a fleet. Rows, the double-click window sequences, the row menus and
// the commands the menu items post.
#include "ReportBench.h"

#include "core/CommandEvents.h"
#include "core/TextDb.h"
#include "gfx/InputAccess.h"
#include "gfx/Window.h"
#include "screen/PopupMenu.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "world/Building.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

using reporttest::ReportBench;

// The military score as the country computes it, with the stored scores put
// back.
float MilitaryScoreNow(CCountry& c) {
    // Computing the military score also writes the three stored scores, so they are copied first
    // and restored after; otherwise a test that asks for the score would change the very values it
    // checks.
    const float m = c.militaryScore, l = c.landScore, n = c.navalScore;
    const float value = c.ComputeMilitaryScore();
    c.militaryScore = m;
    c.landScore = l;
    c.navalScore = n;
    return value;
}

// What reaches the host's executors.
struct SExecutors : CIdRef {
    // Records each message the player's commands post instead of carrying it out, so the game
    // state stays as the test set it.
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        messages.emplace_back(m->GetId(), m);
        copies.push_back(std::vector<int32_t>());
        // Copies six ints, at offsets 20, 24, 28, 32, 36 and 40, while the message is still valid.
        // Index i of a copy is therefore offset 20 + 4 * i, which the payload checks rely on.
        for (int at = 20; at + 4 <= 44; at += 4) copies.back().push_back(m->GetInt(at));
        return 3;
    }
    std::vector<int> ids;
    std::vector<std::pair<int, CZUEvent*>> messages; // not owned; valid in the handler only
    std::vector<std::vector<int32_t>> copies;        // the ints from offset 20 on
};

// Clicks the entry of that id in the player's open menu; false when the menu
// lists no such entry.
bool ClickEntry(CPlayerCountry& pc, int id) {
    const CPopupMenu* menu = pc.GetPopupMenu();
    const CWindow* frame = menu ? menu->Frame() : nullptr;
    if (!frame) return false;
    // The column lies 12 pixels inside the frame, and the loop tries each pixel row down to the
    // bottom edge, so the test needs no knowledge of the entries' height or order.
    const int x = frame->x + 12;
    for (int y = frame->y; y < frame->y + frame->height; ++y)
        if (const CPopupMenuItem* item = menu->ItemAt(x, y); item && item->id == id) {
            // The cursor and the message carry the same point, so the menu finds the same entry
            // whichever of the two it reads.
            CInputAccess::SetMousePos(x, y);
            auto up = screentest::Input(kInputLeftUp, x, y);
            pc.PopupMenuEvent(up.get());
            return true;
        }
    return false;
}

// Shows a menu of one entry for a province and an object, as a row does,
// and clicks the entry.
bool Choose(CPlayerCountry& pc, int province, const CObjectId& subject, int id, bool enabled) {
    CInputAccess::SetMousePos(500, 300);
    auto* menu = new CPopupMenu;
    menu->AddItem("X", id, enabled);
    // The province and subject go in with the menu, and the command later works on them; the menu
    // itself holds only ids, texts and enabled flags here.
    pc.ShowPopupMenu(menu, province, subject.type, subject.id);
    return ClickEntry(pc, id);
}

// Adds to the report bench a state of two provinces owned by the player. The first province has a
// resource building and four pops, the second has neither, and the state has two factories. Build
// is left to the test, so that a test can add countries or units of its own first.
class EconomyBench : public ReportBench {
public:
    static constexpr int kProvince = 10, kSecond = 11;

    EconomyBench() {
        // From here on, commands posted to the host end in the recorder.
        SetHostDispatcherReceiver(&executors);
        state = new CState();
        for (int id : {kProvince, kSecond}) {
            CProvince* p = GetProvince(id);
            p->number = id;
            p->owner = player;
            p->controller = player;
            // Province and state are linked from both sides, and the player also lists the
            // province by number. Pages may start from any of these, so a province added here
            // needs all of the links.
            p->state = state;
            state->AddTail(p);
            player->ownedProvinces.AddTail(id);
        }
        player->states.AddTail(state);
        CProvince* p = GetProvince(kProvince);
        rgo = new CBuilding();
        rgo->SetId(CObjectId(4912, 900));
        rgo->SetType(13);
        rgo->location = kProvince;
        rgo->level = 2.0f;
        p->resourceBuilding = rgo;
        p->goods = 13;
        // Order matters to the tests: index 0 is the labourer put to work below, and index 1 is
        // the type 6 pop, whose conversion menu differs from the others.
        const int types[] = {8, 6, 5, 0};
        for (int i = 0; i < 4; ++i) {
            auto* pop = new CPop(types[i]);
            pop->SetId(CObjectId(4714, 100 + i));
            // Only the first pop is half size. The sizes add up to 3.5 while there are 4 pops,
            // which tells a count of pops from a sum of sizes.
            pop->SetSize(i == 0 ? 0.5f : 1.0f);
            p->AddPop(pop);
            pops.push_back(pop);
        }
        // A worker of the resource building.
        rgo->AddWorker(pops[0], nullptr);
        // Two factories: one that lacked inputs on its last day.
        for (int i = 0; i < 2; ++i) {
            auto* f = new CBuilding();
            f->SetId(CObjectId(4912, 901 + i));
            f->SetType(25);
            f->owner = player;
            // Both factories have the same type and output; only the first is marked short, so a
            // difference in their order by profit comes from that mark.
            f->shortage = i == 0;
            f->lastOutput = 3.0f;
            state->factories.AddTail(f);
            factories.push_back(f);
        }
    }
    ~EconomyBench() {
        // The recorder is a member and dies after this body, so the dispatcher must let go of it
        // first.
        SetHostDispatcherReceiver(nullptr);
        for (int id : {kProvince, kSecond}) {
            CProvince* p = GetProvince(id);
            // Provinces are reached by number and are not owned by the bench, so their pointers to
            // this bench's state and player are cleared before the next test uses the same slots.
            p->state = nullptr;
            p->number = 0;
            p->owner = p->controller = nullptr;
        }
    }
    // The rows of a page, shown.
    std::vector<CEyrTableRow*> Show(int index) {
        // Activating the page fills its rows. The returned pointers belong to the page and should
        // be fetched again after it is shown anew.
        CEyrTablePage* page = Table(index);
        page->Activate();
        return page->Rows();
    }
    static std::vector<std::string> Keys(const SEyrMenu& menu) {
        std::vector<std::string> keys;
        for (const SEyrMenuItem& item : menu.items) keys.push_back(item.key);
        return keys;
    }

    SExecutors executors;
    CState* state = nullptr;
    CBuilding* rgo = nullptr;
    // In the order of creation, so pops[0] is the resource building's worker.
    std::vector<CPop*> pops;
    // factories[0] lacked inputs, factories[1] did not.
    std::vector<CBuilding*> factories;
};

TEST(EyrPages, CountryPagesLeaveOutTheEmptySlotAndTheRebels) {
    ReportBench bench;
    // Slot 0 and the last slot are filled before the build, so the pages leave them out by index
    // and not because nothing is there.
    CCountry::Create(0);
    CCountry::Create(kCountryCount - 1);
    bench.Build();
    for (int index : {0, 2, 3, 4, 24, 25}) {
        SCOPED_TRACE(index);
        CEyrTablePage* page = bench.Table(index);
        page->Activate();
        std::vector<int> keys;
        for (CEyrTableRow* row : page->Rows()) keys.push_back(row->key);
        // Sorted because the six pages may order their rows differently; only which countries
        // appear is checked.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, (std::vector<int>{ReportBench::kPlayer, 7, 9, 12}));
        page->Deactivate();
    }
}

TEST(EyrPages, PoliticsWithoutARulingPartyHasTwoEmptyCells) {
    ReportBench bench;
    bench.Build();
    CEyrTablePage* page = bench.Table(3);
    page->Activate();
    for (CEyrTableRow* row : page->Rows()) {
        ASSERT_EQ(row->CellCount(), 7);
        // The text is only the prefix that stands before cell contents, with nothing after it, so
        // the cell exists but shows no party data.
        EXPECT_EQ(row->Cell(5)->text, "%777");
        EXPECT_EQ(row->Cell(6)->text, "%777");
    }
}

TEST(EyrPages, RankingsSortByRankAndFlip) {
    ReportBench bench;
    bench.Build();
    CEyrTablePage* page = bench.Table(0);
    page->Activate();
    // One sort on this column puts the highest value first. Neighbours may be equal, so ties pass.
    page->Sort(2);
    const std::vector<CEyrTableRow*> rows = page->Rows();
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(rows[i - 1]->Cell(2)->GetValue(), rows[i]->Cell(2)->GetValue());
}

// The rankings compute the scores they show; what the country and its
// states keep, which the simulation reads, stays as it was.
TEST(EyrPages, RankingsLeaveTheStoredScoresAlone) {
    EconomyBench bench;
    bench.Build();
    CCountry& c = *bench.player;
    // The stored scores are set to odd marks that a fresh computation is unlikely to give, so an
    // overwrite by the page shows up.
    c.militaryScore = 42.0f;
    c.landScore = 40.0f;
    c.navalScore = 2.0f;
    c.industryScore = 17.0f;
    bench.state->infrastructure = 0.77f;
    // Taken before the page is shown and after the marks are set; the helper puts the marks back,
    // so the checks below test the page alone.
    const float military = MilitaryScoreNow(c);
    bench.Show(0);
    EXPECT_EQ(c.militaryScore, 42.0f);
    EXPECT_EQ(c.landScore, 40.0f);
    EXPECT_EQ(c.navalScore, 2.0f);
    EXPECT_EQ(c.industryScore, 17.0f);
    EXPECT_EQ(bench.state->infrastructure, 0.77f);
    // The row shows the score as computed now.
    for (CEyrTableRow* row : bench.Table(0)->Rows()) {
        if (row->key != ReportBench::kPlayer) continue;
        // The cell holds the score cut to a whole number: 12.9 would be shown as 12.
        EXPECT_EQ(row->Cell(4)->GetValue(), static_cast<float>(static_cast<int>(military)));
    }
}

TEST(EyrPages, PopulationRowsAndTheConversionMenu) {
    EconomyBench bench;
    bench.Build();
    const std::vector<CEyrTableRow*> rows = bench.Show(5);
    ASSERT_EQ(rows.size(), 4u);
    // A pop of 0.5 shows 50000 people.
    bool half = false;
    // A size of 1 stands for 100000 people, so 0.5 gives 50000 after the prefix. The result is
    // gathered over all rows since their order is not assumed.
    for (CEyrTableRow* row : rows) half |= row->Cell(1)->text == "%77750000";
    EXPECT_TRUE(half);
    for (CEyrTableRow* row : rows) {
        // A row keeps its pop's id, not a pointer, and the pop is looked up again from it.
        CPop* pop = dynamic_cast<CPop*>(CIdTable::FindById(row->subject));
        ASSERT_NE(pop, nullptr);
        bench.Table(5)->OnRowRightClick(*row);
        // A type 6 pop can only be demobilised, so its menu has a single entry; the other three
        // pops get seven.
        if (pop->type == 6)
            EXPECT_EQ(EconomyBench::Keys(LastEyrMenu()), (std::vector<std::string>{"RCDM_DEMOB_POP"}));
        else
            EXPECT_EQ(LastEyrMenu().items.size(), 7u);
        EXPECT_EQ(LastEyrMenu().subject, pop->GetId());
    }
}

TEST(EyrPages, ProvinceRowsMenusAndTheRailroadUnderLaissezFaire) {
    EconomyBench bench;
    bench.Build();
    std::vector<CEyrTableRow*> rows = bench.Show(9);
    ASSERT_EQ(rows.size(), 2u);
    // The rows are told apart by province number, since the order depends on the page's sorting.
    CEyrTableRow* withRgo = rows[0]->key == EconomyBench::kProvince ? rows[0] : rows[1];
    CEyrTableRow* without = withRgo == rows[0] ? rows[1] : rows[0];
    // The column shows the resource building's level, and 0 for the province that has no such
    // building.
    EXPECT_EQ(withRgo->Cell(5)->GetValue(), 2.0f);
    EXPECT_EQ(without->Cell(5)->GetValue(), 0.0f);
    EXPECT_EQ(withRgo->Cell(6)->GetValue(), 1.0f); // the labourer works the resource
    EXPECT_EQ(withRgo->Cell(9)->GetValue(), 2.0f); // soldiers and aristocrats
    EXPECT_EQ(withRgo->Cell(8)->GetValue(), 1.0f); // the idle craftsman
    // The totals row sums the pops.
    ASSERT_NE(bench.Table(9)->totals, nullptr);
    // 4 is the number of pops in both provinces together; their sizes would give 3.5.
    EXPECT_EQ(bench.Table(9)->totals->Cell(2)->GetValue(), 4.0f);
    CParty party;
    // The railroad entry is offered under policy 1 and missing under policy 0. The worker and
    // expansion entries are the same under both.
    for (int policy : {1, 0}) {
        SCOPED_TRACE(policy);
        party.economicPolicy = policy;
        // The party lives on the test's stack and the player only points to it, so the pointer is
        // cleared at the end, before the party goes out of scope.
        bench.player->rulingPartyObject = &party;
        bench.Table(9)->OnRowRightClick(*withRgo);
        const std::vector<std::string> keys = EconomyBench::Keys(LastEyrMenu());
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "RCDM_BUILDTRAIN"), policy ? 1 : 0);
        EXPECT_EQ(keys.front(), "RCDM_ADD_WORKER");
        // The first worker works there: removing it is offered.
        EXPECT_TRUE(LastEyrMenu().items[1].enabled);
        // A province without resource building: no worker items, expanding greyed.
        bench.Table(9)->OnRowRightClick(*without);
        const std::vector<std::string> bare = EconomyBench::Keys(LastEyrMenu());
        EXPECT_EQ(std::count(bare.begin(), bare.end(), "RCDM_ADD_WORKER"), 0);
        // The expansion entry stays in the menu as its last one even where it cannot be used; it
        // is disabled and not left out.
        EXPECT_EQ(bare.back(), "RCDM_EXPAND_RGO");
        EXPECT_FALSE(LastEyrMenu().items.back().enabled);
    }
    bench.player->rulingPartyObject = nullptr;
}

TEST(EyrPages, AFactoryThatLackedInputsSortsLastByProfit) {
    EconomyBench bench;
    bench.Build();
    CEyrTablePage* page = bench.Table(10);
    page->Activate();
    // Sorting by profit starts with the highest, and a factory without a usable profit figure must
    // come after one that has it.
    page->Sort(6);
    const std::vector<CEyrTableRow*> rows = page->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back()->subject, bench.factories[0]->GetId());
    // The cell shows a blank after the prefix in place of a number.
    EXPECT_EQ(rows.back()->Cell(6)->text, "%777 ");
}

TEST(EyrPages, TheIncomeStatementLeavesOutExports) {
    EconomyBench bench;
    bench.Build();
    CLedger* ledger = bench.player->GetLedger();
    // The shares are taken of 30 + 10 = 40, giving 75 and 25. Had the 60 of exports stayed in the
    // total, they would be 30 and 10 and add up to only 40.
    ledger->yearIncome[INCOME_TAX_RICH] = 30.0f;
    ledger->yearIncome[INCOME_TARIFF] = 10.0f;
    ledger->yearIncome[INCOME_EXPORT] = 60.0f;
    const std::vector<CEyrTableRow*> rows = bench.Show(12);
    // The kinds that were given no amount here still have their rows.
    EXPECT_EQ(rows.size(), 7u);
    for (CEyrTableRow* row : rows) EXPECT_NE(row->Cell(0)->Plain(), IncomeKindName(INCOME_EXPORT));
    float shares = 0.0f;
    for (CEyrTableRow* row : rows) shares += row->Cell(3)->GetValue();
    EXPECT_FLOAT_EQ(shares, 100.0f);
    // Page 13 is checked for its row count only.
    EXPECT_EQ(bench.Show(13).size(), 13u);
}

TEST(EyrPages, ADoubleClickOpensTheProvinceWindowsAndClosesTheBook) {
    EconomyBench bench;
    bench.Build();
    bench.book->ShowChapter(CEyrWindow::kEconomy);
    ASSERT_TRUE(IsBookOpen());
    std::vector<CEyrTableRow*> rows = bench.Table(9)->Rows();
    ASSERT_FALSE(rows.empty());
    // Opening the chapter may have logged calls too; clearing the log leaves those of the double
    // click.
    bench.log.calls.clear();
    bench.Table(9)->OnRowDoubleClick(*rows[0]);
    EXPECT_FALSE(IsBookOpen());
    std::vector<std::string> opened;
    for (const std::string& call : bench.log.calls)
        if (call.rfind("open", 0) == 0) opened.push_back(call);
    // The order counts, since each window is opened on top of what the one before it set up.
    EXPECT_EQ(opened, (std::vector<std::string>{"open 12", "open 13", "open 5"}));
    EXPECT_EQ(bench.player->History().size(), 2u); // the first window forgot the one before
}

TEST(EyrPages, GoodsAndBudgetRowsOpenTheirWindows) {
    EconomyBench bench;
    bench.Build();
    struct Case {
        int page;
        std::vector<std::string> opened;
    } cases[] = {{11, {"open 32", "open 18"}}, {12, {"open 32", "open 33"}}, {13, {"open 32", "open 33"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The double click at the end of each round closes the book, so each round opens it again.
        bench.book->Open();
        CEyrTablePage* page = bench.Table(c.page);
        page->Activate();
        ASSERT_FALSE(page->Rows().empty());
        bench.log.calls.clear();
        page->OnRowDoubleClick(*page->Rows().front());
        std::vector<std::string> opened;
        for (const std::string& call : bench.log.calls)
            if (call.rfind("open", 0) == 0) opened.push_back(call);
        EXPECT_EQ(opened, c.opened);
        EXPECT_FALSE(IsBookOpen());
        page->Deactivate();
    }
}

// Sends each command through a real menu entry and checks the message it posts: its id, and the
// ints from offset 20 on. Only one message may come from each choice.
TEST(EyrPages, MenuCommandsPostTheirMessages) {
    EconomyBench bench;
    bench.Build();
    CProvince* p = GetProvince(EconomyBench::kProvince);
    // A fleet with a damaged ship in the player's province, for the reinforcement.
    auto* navy = new CNavy(bench.player);
    navy->SetId(CObjectId(5299, 1));
    navy->province = EconomyBench::kProvince;
    auto* ship = new CNavalDivision();
    ship->SetId(CObjectId(5297, 1));
    ship->strength = 50.0f;
    ship->owner = bench.player;
    ship->unit = navy;
    navy->divisions.AddTail(ship);
    bench.player->units.AddTail(navy);
    // Enough manpower to reinforce the ship; the last part of the test lowers it to 0.5 to see the
    // command refuse.
    bench.player->manpower = 10.0f;
    struct Case {
        int command;
        CObjectId subject;
        int id;
        std::vector<int32_t> payload; // ints from offset 20
    };
    const CObjectId pop = bench.pops[1]->GetId(), factory = bench.factories[1]->GetId(), rgo = bench.rgo->GetId();
    // Removing a worker (13) has to come before adding one (12): the first expects the labourer in
    // the building, the second expects him idle.
    const Case cases[] = {
        {21, pop, 333, {}},
        {13, rgo, 287, {rgo.type, rgo.id, bench.pops[0]->GetId().type, bench.pops[0]->GetId().id}},
        {12, rgo, 286, {rgo.type, rgo.id, bench.pops[0]->GetId().type, bench.pops[0]->GetId().id}},
        {11, rgo, 106, {}},
        {32, rgo, 292, {rgo.type, rgo.id}},
        {25, factory, 292, {factory.type, factory.id}},
        {31, ship->GetId(), 105, {ship->GetId().type, ship->GetId().id}},
    };
    // The labourer leaves the resource building again for the add case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The recorder does not carry out command 13, so the labourer is still at work and has to
        // be taken out by hand before he can be added.
        if (c.command == 12) bench.rgo->RemoveWorker(bench.pops[0], nullptr);
        bench.executors.ids.clear();
        bench.executors.copies.clear();
        ASSERT_TRUE(Choose(*bench.player, EconomyBench::kProvince, c.subject, c.command, true));
        ASSERT_EQ(bench.executors.ids, (std::vector<int>{c.id}));
        const std::vector<int32_t>& got = bench.executors.copies.front();
        if (c.id == 333) {
            // Index 3 is offset 32. The pop's object id begins at 28 with its type, and its number
            // follows four bytes later.
            EXPECT_EQ(got[3], pop.id); // the pop at 28
            EXPECT_EQ(got[4], 6);      // the target type at 36
            EXPECT_EQ(got[5], 0); // not free
        } else if (c.id == 106) {
            EXPECT_EQ(got[0], 2); // kind: a fort
        } else {
            // The object ids, as {u16 type, 2 bytes, i32 id}.
            for (size_t i = 0; i + 1 < c.payload.size(); i += 2) {
                // The type fills only the low 16 bits of its int. The two bytes after it are
                // padding whose content is not defined, so both sides are masked before comparing.
                EXPECT_EQ(got[i] & 0xFFFF, c.payload[i] & 0xFFFF);
                EXPECT_EQ(got[i + 1], c.payload[i + 1]);
            }
        }
    }
    // A disabled item posts nothing.
    bench.executors.ids.clear();
    // The click still finds the entry, so Choose answers true; being disabled shows only in the
    // missing message.
    ASSERT_TRUE(Choose(*bench.player, EconomyBench::kProvince, CObjectId(), 11, false));
    EXPECT_TRUE(bench.executors.ids.empty());
    // Without manpower the ship is not reinforced, whatever the menu says.
    bench.player->manpower = 0.5f;
    // The entry is enabled here, so the refusal comes from the command's own check of manpower
    // when it runs.
    ASSERT_TRUE(Choose(*bench.player, EconomyBench::kProvince, ship->GetId(), 31, true));
    EXPECT_TRUE(bench.executors.ids.empty());
    (void)p;
}

// A row's menu is the player's popup menu with the row's province and
// subject; choosing an entry runs the player's command and shows the page
// again with what it changed.
TEST(EyrPages, ARowMenuIsThePlayersPopupMenuAndItsCommandShowsThePageAgain) {
    EconomyBench bench;
    bench.Build();
    bench.book->ShowChapter(CEyrWindow::kEconomy);
    ASSERT_TRUE(IsBookOpen());
    // Page 9 is the one the economy chapter opens on; the same page must be showing after the
    // command.
    ASSERT_EQ(bench.ShownPage(), 9);
    std::vector<CEyrTableRow*> rows = bench.Table(9)->Rows();
    ASSERT_EQ(rows.size(), 2u);
    CEyrTableRow* withRgo = rows[0]->key == EconomyBench::kProvince ? rows[0] : rows[1];
    CInputAccess::SetMousePos(500, 300);
    bench.Table(9)->OnRowRightClick(*withRgo);
    const CPopupMenu* menu = bench.player->GetPopupMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<int> ids;
    for (const CPopupMenuItem& item : menu->Items()) ids.push_back(item.id);
    std::vector<int> listed;
    for (const SEyrMenuItem& item : LastEyrMenu().items) listed.push_back(item.command);
    // The ids are compared in order, so the popup must list the same commands as the report's own
    // menu record, with none added, lost or moved.
    EXPECT_EQ(ids, listed);
    ASSERT_NE(menu->Find(13), nullptr);
    // Removing a worker is enabled because the bench put a labourer into the resource building.
    EXPECT_TRUE(menu->Find(13)->enabled);
    EXPECT_EQ(menu->Find(13)->text, CTextDb::GetText("RCDM_REM_WORKER"));
    EXPECT_EQ(bench.player->contextProvince, EconomyBench::kProvince);
    EXPECT_EQ(bench.player->contextUnit, withRgo->subject);
    // Removing the resource building's worker.
    bench.executors.ids.clear();
    ASSERT_TRUE(ClickEntry(*bench.player, 13));
    // The recorder only notes the message, so the worker stays; what is tested is that the command
    // is posted once and the book survives it.
    EXPECT_EQ(bench.executors.ids, (std::vector<int>{287}));
    EXPECT_TRUE(IsBookOpen());
    EXPECT_EQ(bench.ShownPage(), 9);
    // The rows are asked for again, because showing the page anew may replace those fetched before
    // the command.
    EXPECT_EQ(bench.Table(9)->Rows().size(), 2u);
}

TEST(EyrPages, ADoubleClickOnAShipShowsItsFleetInTheMilitaryWindows) {
    EconomyBench bench;
    bench.Build();
    auto* navy = new CNavy(bench.player);
    navy->SetId(CObjectId(5299, 3));
    navy->province = EconomyBench::kProvince;
    auto* ship = new CNavalDivision();
    ship->SetId(CObjectId(5297, 3));
    ship->owner = bench.player;
    // Ship and fleet refer to each other, and the double click needs the way from the ship to its
    // fleet.
    ship->unit = navy;
    navy->divisions.AddTail(ship);
    bench.player->units.AddTail(navy);
    bench.book->Open();
    CEyrTablePage* page = bench.Table(23);
    page->Activate();
    ASSERT_EQ(page->Rows().size(), 1u);
    bench.log.calls.clear();
    page->OnRowDoubleClick(*page->Rows().front());
    std::vector<std::string> opened;
    for (const std::string& call : bench.log.calls)
        if (call.rfind("open", 0) == 0) opened.push_back(call);
    EXPECT_EQ(opened, (std::vector<std::string>{"open 26", "open 8"}));
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 8);
    ASSERT_EQ(bench.player->Selection().GetCount(), 1);
    // The row is for the ship, but what gets selected is the fleet it belongs to.
    EXPECT_EQ(*bench.player->Selection().begin(), navy);
    EXPECT_FALSE(IsBookOpen());
    // The selection points to the fleet, so it is emptied before the bench is taken down.
    bench.player->Selection().DeselectAll();
}

TEST(EyrPages, EarlyBattleshipsCountOnlyInTheNavyTotal) {
    EconomyBench bench;
    bench.Build();
    auto* navy = new CNavy(bench.player);
    navy->SetId(CObjectId(5299, 2));
    for (int i = 0; i < 10; ++i) {
        auto* ship = new CNavalDivision();
        ship->SetId(CObjectId(5297, 10 + i));
        // Type 5 has no column of its own on the navy page, so the ten ships can be seen only in
        // the last cell, the total.
        ship->type = 5;
        ship->unit = navy;
        navy->divisions.AddTail(ship);
    }
    bench.player->units.AddTail(navy);
    CEyrTablePage* page = bench.Table(25);
    page->Activate();
    for (CEyrTableRow* row : page->Rows()) {
        // The other countries have no ships, so a total counted over all fleets would show up in
        // their rows.
        const float expected = row->key == ReportBench::kPlayer ? 10.0f : 0.0f;
        EXPECT_EQ(row->Cell(row->CellCount() - 1)->GetValue(), expected);
        // Starts after the name in cell 0 and stops before the total in the last cell.
        for (int c = 1; c + 1 < row->CellCount(); ++c) EXPECT_EQ(row->Cell(c)->GetValue(), 0.0f);
    }
    // Ten ships of the fleet on the fleets page, none on the armies page.
    EXPECT_EQ(bench.Show(23).size(), 10u);
    // Fleets and armies share the player's list of units, so the armies page has to pass over the
    // fleet.
    EXPECT_EQ(bench.Show(22).size(), 0u);
}

} // namespace
