// The convoy window: the states outside the capital's cluster, the four
// buttons and their command (executed on the host, only sent by a client),
// automatic convoys and the state rows.
#include "EconomyBench.h"

#include "core/CommandEvents.h"
#include "gfx/ScrollList.h"
#include "windows/ConvoyWindow.h"
#include "world/Building.h"
#include "world/Goods.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"

namespace {

using econtest::EconomyBench;

// Three states of the player: one in the capital's cluster, one overseas
// with a blockaded port share, one overseas without producers.
class ConvoyBench : public EconomyBench {
public:
    // By default the three states lie in three clusters: home with the capital 20, away with 30
    // and 31, island with 40. With allAtHome they share the home cluster, so no state counts as
    // overseas, and the blockade share then sits on a cluster without provinces.
    explicit ConvoyBench(Role role = kHost, bool allAtHome = false) : EconomyBench(role) {
        player->capital = 20;
        AddState({20, 21}, &home);
        AddState({30, 31}, allAtHome ? &home : &away);
        AddState({40}, allAtHome ? &home : &island);
        away.blockadeShare = 0.25f;
    }
    // The clusters are members of this bench, while the provinces are looked up outside it. Their
    // pointers are cleared here because the members die right after this body, which would leave
    // the provinces pointing at dead clusters.
    ~ConvoyBench() {
        for (int id : {20, 21, 30, 31, 40})
            if (CProvince* p = FindProvince(id)) p->cluster = nullptr;
    }
    // The ids must exist, as the lookup is not checked. States are appended, so the order of the
    // calls gives the order of the rows, and the first id of a state is the province its row
    // reports.
    void AddState(std::initializer_list<int> ids, CProvinceCluster* cluster) {
        auto* state = new CState();
        for (int id : ids) {
            CProvince* p = FindProvince(id);
            p->owner = player;
            p->number = id;
            p->cluster = cluster;
            state->AddProvince(p);
        }
        state->owner = player;
        player->states.AddTail(state);
    }
    // The window is drawn once before it is handed out, so the tests can use the positions of its
    // buttons and rows for their clicks.
    CConvoyWindow& Open() {
        player->OpenWindow(CConvoyWindow::kId, true);
        auto* w = dynamic_cast<CConvoyWindow*>(player->GetWindow(CConvoyWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    // The static_cast holds as long as the list contains nothing but state rows. A row is
    // identified by its province, so {30, 31} appears as 30.
    static std::vector<int> Rows(CConvoyWindow& w) {
        std::vector<int> rows;
        for (CListItem* item : w.GetList()) rows.push_back(static_cast<CConvoyStateRow*>(item)->province);
        return rows;
    }
    CLandCluster home, away, island;
};

TEST(ConvoyWindow, ListsOnlyTheStatesOutsideTheCapitalsCluster) {
    {
        // The two benches live in separate blocks, so the first world is torn down before the
        // second one is built.
        ConvoyBench bench;
        CConvoyWindow& w = bench.Open();
        EXPECT_EQ(ConvoyBench::Rows(w), (std::vector<int>{30, 40}));
        EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("CONI_HEAD"));
    }
    {
        ConvoyBench bench(EconomyBench::kHost, true);
        CConvoyWindow& w = bench.Open();
        EXPECT_TRUE(ConvoyBench::Rows(w).empty());
    }
}

TEST(ConvoyWindow, TheButtonsFollowWhatTheCountryCanChange) {
    ConvoyBench bench;
    CPlayerCountry& c = *bench.player;
    // Stock and convoys in use are set to opposite extremes: two clippers in stock and none in use
    // allow only adding, no steamer in stock and three in use allow only removing.
    c.stock[kGoodsSteamerConvoy] = 0.0f;
    c.stock[kGoodsClipperConvoy] = 2.0f;
    c.clipperConvoys = 0.0f;
    c.steamerConvoys = 3.0f;
    CConvoyWindow& w = bench.Open();
    bench.Feed(kInputMouseMove, 0, 0);
    struct Case {
        int button;
        bool enabled;
    } cases[] = {{CConvoyWindow::kAddClipper, true},
                 {CConvoyWindow::kRemoveClipper, false},
                 {CConvoyWindow::kAddSteamer, false},
                 {CConvoyWindow::kRemoveSteamer, true}};
    for (const Case& k : cases) EXPECT_EQ(!w.GetButton(k.button).disabled, k.enabled) << k.button;
}

TEST(ConvoyWindow, AddingAClipperIsExecutedOnTheHostAndOnlySentByAClient) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        ConvoyBench bench(role);
        CPlayerCountry& c = *bench.player;
        c.stock[kGoodsClipperConvoy] = 2.0f;
        CConvoyWindow& w = bench.Open();
        CTextButton& add = w.GetButton(CConvoyWindow::kAddClipper);
        // The click goes to the middle of the button. Pump comes before the checks so that a
        // queued command has been handled by then.
        bench.ClickWindow(add.x + add.GetFrameWidth() / 2, add.y + add.GetHeight() / 2);
        bench.Pump();
        const econtest::SSent* s = bench.Find(334);
        ASSERT_TRUE(s);
        // The host addresses the command to the player's country itself, a client to the executor.
        EXPECT_EQ(s->recipient, host ? CObjectId(kIdTypeCountry, EconomyBench::kPlayer) : kCountryExecutorId);
        EXPECT_EQ(s->Float(CConvoyEvent::kSteamersOffset), 0.0f);
        EXPECT_EQ(s->Float(CConvoyEvent::kClippersOffset), 1.0f);
        // On the host one clipper moves from the stock (2 to 1) into the convoys (0 to 1). The
        // client has only sent its request, so both numbers stay as they were.
        EXPECT_FLOAT_EQ(c.clipperConvoys, host ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(c.stock[kGoodsClipperConvoy], host ? 1.0f : 2.0f);
    }
}

TEST(ConvoyWindow, TheAutomaticConvoysBoxSwitchesTheOptionAtOnce) {
    ConvoyBench bench;
    ConfigRecord& options = GetConfigFile()->Record();
    // The option lives in the configuration record and not in the bench, so it gets a known value
    // before the window opens.
    options.autoConvoys = 1;
    CConvoyWindow& w = bench.Open();
    EXPECT_TRUE(w.GetAutoConvoyBox().IsDown());
    CButton& box = w.GetAutoConvoyBox();
    bench.ClickWindow(box.x + 3, box.y + 3);
    // There is no Pump between click and check: the box has to write the option while it handles
    // the click. The second click brings it back to 1.
    EXPECT_EQ(options.autoConvoys, 0);
    bench.ClickWindow(box.x + 3, box.y + 3);
    EXPECT_EQ(options.autoConvoys, 1);
}

TEST(ConvoyWindow, AStateWithoutProducersShowsNoGoodsButItsBlockade) {
    ConvoyBench bench;
    CConvoyWindow& w = bench.Open();
    // The first row is the state of 30 and 31, whose cluster was given the blockade share of 0.25.
    auto* row = static_cast<CConvoyStateRow*>(w.GetList().First()->value);
    EXPECT_EQ(row->province, 30);
    EXPECT_TRUE(row->TopGoods().empty());
    EXPECT_FLOAT_EQ(row->BlockadeShare(), 0.25f);
    const std::string tip = w.GetInstantTooltip(row->x + 20, row->y + 10);
    EXPECT_NE(tip.find("--------------------------"), std::string::npos);
    EXPECT_NE(tip.find(CTextDb::GetText("STATEIW_NOFAC")), std::string::npos);
    EXPECT_EQ(w.GetDelayedTooltip(row->x + 20, row->y + 10), nullptr);
    EXPECT_EQ(w.GetInstantTooltip(w.x + 100, w.y + 100), nullptr);
    // A resource producer of the state appears in the tooltip.
    CProvince* p = FindProvince(31);
    // Province 31 becomes a producer after the window was opened and drawn. The same row is asked
    // again without reopening, so the tooltip has to read the provinces at the time of the call.
    p->goods = kGoodsCoal;
    p->resourceBuilding = new CBuilding();
    p->resourceBuilding->SetType(0);
    const std::string withProducer = w.GetInstantTooltip(row->x + 20, row->y + 10);
    EXPECT_NE(withProducer.find(std::string(p->GetName()) + " ["), std::string::npos) << withProducer;
    EXPECT_NE(withProducer.find(GoodsName(kGoodsCoal)), std::string::npos);
    EXPECT_NE(withProducer.find(": 0/5]"), std::string::npos) << withProducer;
    // A release on the row centres the map on it.
    EXPECT_EQ(row->HandleEvent(screentest::Input(kInputLeftUp, row->x + 20, row->y + 10).get()), 3);
    // The press returns 0 where the release returned 3, so the row acts on the release alone.
    EXPECT_EQ(row->HandleEvent(screentest::Input(kInputLeftDown, row->x + 20, row->y + 10).get()), 0);
}

} // namespace
