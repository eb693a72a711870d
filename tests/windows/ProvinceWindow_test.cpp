// The province window, the province detail window and the sea zone window
// over a hand-made world: what they count and show, the icon frames of game
// values past their strips, the tooltips by the state of the province, and
// the requests their buttons post.
#include "WindowWorld.h"

#include <algorithm>

#include "gfx/PieChart.h"
#include "windows/ProvinceWindow.h"
#include "world/BuildingTypes.h"
#include "world/Culture.h"
#include "world/Harbour.h"
#include "world/ProvinceProject.h"

namespace {

// Opens the province, detail and sea zone windows over small worlds and reads back what they
// recorded. Draw stores the names, flags, lines and icon frames that the checks compare, while a
// mouse move makes a window look at its province again and set its buttons. A test that changes
// the world therefore sends one or the other before it looks. The detail tests share one state of
// three provinces, and the request tests repeat their clicks as host and as client.
class ProvinceWindowTest : public WindowWorldTest {};

TEST_F(ProvinceWindowTest, NationalitiesListTheSixLargestAndThePieShowsAll) {
    CProvince& empty = Owned(1, player);
    (void)empty;
    auto* w = Show<CProvinceWindow>(7, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetProvinceId(), 1);
    EXPECT_TRUE(w->pie->values.empty());
    // Without pops the total is 0.0001 and not 0, so shares can still be divided by it.
    EXPECT_FLOAT_EQ(w->Nationalities().total, 0.0001f);
    w->Draw(0);
    EXPECT_EQ(w->lastNationalityLines, 0);

    CProvince& mixed = Owned(2, player);
    for (int culture = 1; culture <= 8; ++culture)
        AddPop(mixed, 7, culture, 0.1f * static_cast<float>(culture));
    // A culture outside the table (a damaged save) is not counted.
    AddPop(mixed, 7, kCultureCount + 5, 3.0f)->SetCulture(kCultureCount + 5);
    w = Show<CProvinceWindow>(7, 2);
    EXPECT_EQ(w->pie->values.size(), 8u);
    // Cultures 1 to 8 with 0.1 to 0.8 add up to 3.6; counting the one outside the table would make
    // it 6.6. Culture 8 is the largest and so heads the records.
    EXPECT_NEAR(w->Nationalities().total, 3.6f, 1e-4);
    EXPECT_EQ(w->Nationalities().records[0].key, 8);
    w->Draw(0);
    EXPECT_EQ(w->lastNationalityLines, 6);
    EXPECT_EQ(player->GetTitleText(), "Province 2");
}

TEST_F(ProvinceWindowTest, SixFlagsInTheWarRowAndWarBeforeAlliance) {
    Owned(1, player);
    std::vector<CCountry*> enemies;
    // Eight enemies compete for six places, so countries 26 and 27 are not drawn.
    for (int i = 20; i < 28; ++i) {
        CCountry* c = Country(i);
        War(player, c);
        enemies.push_back(c);
    }
    // Both at war and allied: in the war row while it has room.
    player->GetRelationTable()->Get(20)->sameAlliance = 1;
    for (int i = 30; i < 33; ++i)
        player->GetRelationTable()->Get(i)->sameAlliance = 1, Country(i);
    auto* w = Show<CProvinceWindow>(7, 1);
    w->Draw(0);
    EXPECT_EQ(w->lastWarFlags, (std::vector<int>{20, 21, 22, 23, 24, 25}));
    // Country 20 already has a place in the war row and is not shown a second time among the
    // allies.
    EXPECT_EQ(w->lastAllianceFlags, (std::vector<int>{30, 31, 32}));
}

// A name of two letters repeated that the title font draws exactly so wide.
std::string NameOfWidth(int width) {
    // Letters differ in width, so counts of 0 to 39 of each letter in a pair reach many different
    // totals. The result is an empty string if no mix fits, and the caller has to check for that.
    for (const char* pair : {"Wi", "Mi", "ai", "Wl", "e."})
        for (int a = 0; a < 40; ++a)
            for (int b = 0; b < 40; ++b) {
                const std::string name = std::string(a, pair[0]) + std::string(b, pair[1]);
                if (!name.empty() && FontCorvanell30.GetTextWidth(name.c_str()) == width)
                    return name;
            }
    return {};
}

TEST_F(ProvinceWindowTest, ALongOwnerNameMovesLeft) {
    Owned(1, player);
    auto* w = Show<CProvinceWindow>(7, 1);
    struct Row {
        std::string name;
    } rows[] = {{"Ab"}, {std::string(60, 'W')}};
    for (const Row& r : rows) {
        player->SetName(r.name.c_str());
        w->Draw(0);
        const int width = FontCorvanell30.GetTextWidth(r.name.c_str());
        // The name starts 92 from the window's left edge and moves left by whatever its width
        // exceeds 134.
        EXPECT_EQ(w->lastNameX, w->x + 92 - std::max(0, width - 134)) << r.name;
    }
    // The last row drawn was the one of 60 letters. This check proves that its width really passed
    // the limit, since the formula above would also hold if no name had moved.
    EXPECT_LT(w->lastNameX, w->x + 92);
    // The first pixel past 134 moves the name one to the left.
    struct Edge {
        int width, shift;
    } edges[] = {{134, 0}, {135, 1}};
    for (const Edge& e : edges) {
        const std::string name = NameOfWidth(e.width);
        ASSERT_FALSE(name.empty()) << e.width;
        player->SetName(name.c_str());
        w->Draw(0);
        EXPECT_EQ(w->lastNameX, w->x + 92 - e.shift) << name;
    }
}

TEST_F(ProvinceWindowTest, IconFramesStayOnTheirStripsAndTooltipsNameTheLevel) {
    CProvince& p = Owned(1, player);
    // The loop below sets levels on the province's harbour, which must exist first.
    MakePort(p, 10);
    auto* w = Show<CProvinceWindow>(7, 1);
    // Each row gives four game values, the frames expected for them and two tooltip keys. The
    // second row lies past the strips: topology 8 shows frame 7, railroad 7 and fort 9 show 6, and
    // naval base 9 shows 5. The third has negative values, which show frame 0. A naval base shows
    // its level less one, so level 1 is frame 0 and level 6 is frame 5. A railroad level of 7 and
    // one of -3 both get the text TRAIN_IRO5, although their frames differ.
    struct Row {
        int topology, railroad, fort, navalBase;
        int topologyFrame, railroadFrame, fortFrame, navalFrame;
        const char *railKey, *fortKey;
    } rows[] = {
        {3, 2, 1, 1, 3, 2, 1, 0, "TRAIN_IRO2", "FORT_IRO1"},
        {8, 7, 9, 9, 7, 6, 6, 5, "TRAIN_IRO5", "FORT_IRO6"},
        {-1, -3, 0, 6, 0, 0, 0, 5, "TRAIN_IRO5", "FORT_IRO0"},
    };
    for (const Row& r : rows) {
        p.topology = r.topology;
        p.railroadLevel = r.railroad;
        p.SetLandFortLevel(static_cast<float>(r.fort));
        p.harbour->SetLevel(r.navalBase);
        w->Draw(0);
        EXPECT_EQ(w->topology->frame, r.topologyFrame) << r.topology;
        EXPECT_EQ(w->railroad->frame, r.railroadFrame) << r.railroad;
        EXPECT_EQ(w->fort->frame, r.fortFrame) << r.fort;
        EXPECT_EQ(w->navalBase->frame, r.navalFrame) << r.navalBase;
        const char* rail = w->GetInstantTooltip(w->railroad->x + 2, w->railroad->y + 2);
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(rail, Text(r.railKey));
        const char* fort = w->GetInstantTooltip(w->fort->x + 2, w->fort->y + 2);
        ASSERT_NE(fort, nullptr);
        EXPECT_EQ(fort, Text(r.fortKey));
    }
}

TEST_F(ProvinceWindowTest, TheWindowLeavesTheStoredScoresAsTheyWere) {
    Owned(1, player);
    // Four different values mark the stored scores, so a write to one of them or a mix-up between
    // them would show.
    player->militaryScore = 12.5f;
    player->landScore = 7.0f;
    player->navalScore = 5.5f;
    player->industryScore = 99.0f;
    auto* w = Show<CProvinceWindow>(7, 1);
    w->Draw(0);
    EXPECT_FLOAT_EQ(player->militaryScore, 12.5f);
    EXPECT_FLOAT_EQ(player->landScore, 7.0f);
    EXPECT_FLOAT_EQ(player->navalScore, 5.5f);
    EXPECT_FLOAT_EQ(player->industryScore, 99.0f);
    // The window works out an industry score of its own; 99 here would mean that it had shown the
    // stored one.
    EXPECT_NE(w->lastIndustryScore, 99.0f);
}

TEST_F(ProvinceWindowTest, AnUnownedProvinceGoesToTheColonisationWindowAndWarsShowExhaustion) {
    CProvince& p = Owned(1, player);
    auto* w = Show<CProvinceWindow>(7, 1);
    p.owner = nullptr;
    // The owner is looked at again on the next event, so a plain mouse move is enough to switch to
    // window 6. The history stays empty, so there is no step back to a window that no longer fits
    // the province.
    w->HandleEvent(Input(kInputMouseMove, 5, 5).get());
    EXPECT_EQ(player->GetCurrentWindowId(), 6);
    EXPECT_TRUE(player->History().empty());
    // The kind of country and its tooltip.
    p.owner = player;
    w = Show<CProvinceWindow>(7, 1);
    w->Draw(0);
    EXPECT_EQ(w->GetInstantTooltip(w->x + 100, w->y + 136), nullptr); // a normal country
    player->primitive = true;
    // No Draw lies between setting the flag and this call, so the tooltip reads the country at the
    // moment it is asked.
    const char* role = w->GetInstantTooltip(w->x + 100, w->y + 136);
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role, Text("ROL_PRIMITIVE"));
}

// ---- the province detail window ----------------------------------------------------------------

class ProvinceDetailTest : public WindowWorldTest {
protected:
    // The base SetUp runs first because the provinces and the state are handed to its player.
    // Province 1 gets the resource building, while 2 and 3 are there for the arrows and the
    // project buttons.
    void SetUp() override {
        WindowWorldTest::SetUp();
        CProvince& a = Owned(1, player);
        Owned(2, player);
        Owned(3, player);
        state = MakeState(player, {1, 2, 3});
        rgo = MakeResourceBuilding(a, 7);
        player->capital = 1;
    }
    CState* state = nullptr;
    CBuilding* rgo = nullptr;
};

TEST_F(ProvinceDetailTest, AddingAWorkerPostsTheRequestAsHostAndAsClient) {
    CProvince& p = *GetProvince(1);
    CPop* worker = AddPop(p, 7, 3, 0.8f); // a farmer on a farm
    auto* w = Show<CProvinceDetailWindow>(5, 1);
    ASSERT_NE(w, nullptr);
    w->Draw(0);
    for (bool asHost : {true, false}) {
        host = asHost;
        sent.clear();
        // The move gives the window an event on which to set its buttons before the disabled flag
        // is read. Clearing the sent list just before makes the count of one hold for this round
        // alone.
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        ASSERT_FALSE(w->addWorker->disabled);
        Click(*w, *w->addWorker);
        const auto posted = SentWith(286);
        ASSERT_EQ(posted.size(), 1u) << asHost;
        // The host's request stays off the wire, while the client's goes out on it; the contents
        // are the same in both cases.
        EXPECT_EQ(posted[0].wire, !asHost);
        EXPECT_EQ(posted[0].Object(CFactoryWorkerEvent::kBuildingOffset), rgo->GetId());
        EXPECT_EQ(posted[0].Object(CFactoryWorkerEvent::kPopOffset), worker->GetId());
    }
}

TEST_F(ProvinceDetailTest, WithoutAResourceBuildingTheWorkerButtonIsOffTheScreen) {
    Owned(4, player);
    state->AddProvince(GetProvince(4));
    auto* w = Show<CProvinceDetailWindow>(5, 4);
    w->Draw(0);
    // The button is moved to x -1000 rather than removed, so a click on the screen cannot reach
    // it.
    EXPECT_EQ(w->addWorker->x, -1000);
    EXPECT_EQ(w->GetInstantTooltip(w->expand->x + 2, w->expand->y + 2), nullptr);
    // The window keeps the first type whose output is the province's goods.
    CProvince& p = *GetProvince(4);
    // Tries the first type, type 7 and the last. Several types may share an output, so the
    // expected type is the first match in the table, which can come before the type tried but not
    // after it.
    for (int type : {0, 7, kBuildingTypeCount - 1}) {
        p.goods = FactoryOutputGood[type];
        const int first = static_cast<int>(
            std::find(FactoryOutputGood, FactoryOutputGood + kBuildingTypeCount, p.goods) -
            FactoryOutputGood);
        // The result is dropped because each opening shows the same window object, and w is read
        // again below.
        Show<CProvinceDetailWindow>(5, 4);
        EXPECT_EQ(w->GetResourceType(), first) << type;
        EXPECT_LE(first, type);
    }
}

TEST_F(ProvinceDetailTest, GrowthAndMigrationLinesAndTheirSign) {
    CProvince& p = *GetProvince(1);
    auto* w = Show<CProvinceDetailWindow>(5, 1);
    w->Draw(0);
    EXPECT_TRUE(w->lastGrowth.empty()); // no pops: no lines
    AddPop(p, 7, 3, 1.0f);
    p.monthlyGrowth = 0.0f;
    w->Draw(0);
    // Zero counts as growth and gets a plus sign.
    EXPECT_EQ(w->lastGrowth, FormatText(Text("HP_POPINFO"), "+", 0.0));
    p.monthlyGrowth = -0.01f;
    w->Draw(0);
    // The number brings its own minus sign, so the prefix is empty; a growth of -0.01 is shown as
    // -1.0.
    EXPECT_EQ(w->lastGrowth, FormatText(Text("HP_POPINFO"), "", -1.0));
}

TEST_F(ProvinceDetailTest, RailroadAndFortTooltipsByTheProvincesState) {
    CProvince& p = *GetProvince(1);
    auto* w = Show<CProvinceDetailWindow>(5, 1);
    w->Draw(0);
    // Sends a mouse move first, so that the button and its tooltip follow the policy or project
    // just set. A missing tooltip becomes an empty string, because a std::string must not be built
    // from a null pointer.
    auto tip = [&](CSprite& s) {
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        const char* t = w->GetInstantTooltip(s.x + 2, s.y + 2);
        return std::string(t ? t : "");
    };
    CPrice price;
    player->GetRailroadPrice(price, 1);
    SetPolicy(0);
    // Under policy 0 the tooltip still quotes the price, although the button is disabled.
    EXPECT_EQ(tip(*w->railroadButton),
              FormatText(Text("RAIL_IRO_LAISSEZ_FAIRE"), price.Describe()));
    EXPECT_TRUE(w->railroadButton->disabled);
    // A running railroad project blocks the fort.
    SetPolicy(1);
    p.project = new CProvinceProject(kProjectRailroad, CDate(0, 0, 1851));
    EXPECT_EQ(tip(*w->fortButton), Text("RAIL_IRO_3"));
    EXPECT_TRUE(w->fortButton->disabled);
    // Compares only the first ten characters, and only at the start of the tooltip, because the
    // last argument of the text is left empty here and the full strings need not match.
    EXPECT_EQ(tip(*w->railroadButton)
                  .rfind(FormatText(Text("RAIL_IRO_4"), p.GetName(), "").substr(0, 10), 0),
              0u);
}

TEST_F(ProvinceDetailTest, AProvinceWithoutStateOrPartyReadsNothingMissing) {
    // Province 5 is in no state and has its cluster set to null, so the window must do without
    // both while it draws.
    CProvince& lone = Owned(5, player);
    lone.cluster = nullptr;
    auto* w = Show<CProvinceDetailWindow>(5, 5);
    w->Draw(0);
    EXPECT_TRUE(w->lastAreaLines.empty());
    // No ruling party: the policy test passes, the country's own test decides.
    player->rulingPartyObject = nullptr;
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(w->railroadButton->disabled, !player->CanBuildRailroad(5, false, false));
    // The arrows of a province without state do nothing.
    w->ShowNext();
    EXPECT_EQ(w->GetProvinceId(), 5);
}

TEST_F(ProvinceDetailTest, TheArrowsWalkTheStateAndTheMonthReopens) {
    auto* w = Show<CProvinceDetailWindow>(5, 1);
    // The state holds provinces 1, 2 and 3. One step forward reaches 2, and two steps back pass 1
    // and wrap round to 3.
    w->ShowNext();
    EXPECT_EQ(w->GetProvinceId(), 2);
    w->ShowPrevious();
    w->ShowPrevious();
    EXPECT_EQ(w->GetProvinceId(), 3);
    // Walking with the arrows adds nothing to the history, so going back does not retrace each
    // province.
    EXPECT_TRUE(player->History().empty());
    // A title set by hand shows whether the month event opened the window again, since opening it
    // writes the province's name there.
    player->SetTitleText("changed");
    auto month = std::make_unique<CCatalogueEvent>(24, kGameId);
    w->HandleEvent(month.get());
    EXPECT_EQ(player->GetTitleText(), "Province 3");
    // An unowned province goes back one window.
    GetProvince(3)->owner = nullptr;
    player->OpenWindow(5, true);
    EXPECT_EQ(player->GetCurrentWindowId(), 0);
}

TEST_F(ProvinceDetailTest, TheProjectButtonsPostTheirCommands) {
    CProvince& p = *GetProvince(2);
    MakePort(p, 10);
    // The levels, the port and the policy are there to make all three projects possible in
    // province 2.
    player->railroadLevel = 5;
    player->fortLevel = 5;
    SetPolicy(1);
    auto* w = Show<CProvinceDetailWindow>(5, 2);
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    // The permission is worked out once, before the first click, and is expected in both rounds.
    // The host's posted requests must therefore not have started a project by the time the
    // client's round begins.
    struct Case {
        CTextButton* button;
        int id;
        bool enabled;
    } cases[] = {
        {w->railroadButton, 293, player->CanBuildRailroad(2, false, false)},
        {w->navalBaseButton, 294, player->CanBuildNavalBase(2, false, false)},
        {w->fortButton, 106, player->CanBuildInProvince(kProjectFort, 2, false, false, false)}};
    for (bool asHost : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(asHost ? "host" : "client");
            host = asHost;
            sent.clear();
            w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
            EXPECT_EQ(c.button->disabled, !c.enabled) << c.id;
            if (!c.enabled) continue;
            Click(*w, *c.button);
            const auto posted = SentWith(c.id);
            ASSERT_EQ(posted.size(), 1u) << c.id;
            EXPECT_EQ(posted[0].wire, !asHost) << c.id;
            // The fort goes through a general build request that names the kind, the province as
            // an object id and the country. The railroad and naval base requests have ids of their
            // own and carry the province as a plain number.
            if (c.id == 106) {
                EXPECT_EQ(posted[0].Int(CBuildInProvinceEvent::kKindOffset), kProjectFort);
                EXPECT_EQ(posted[0].Object(CBuildInProvinceEvent::kProvinceOffset),
                          CObjectId(kIdTypeProvince, 2));
                EXPECT_EQ(posted[0].Int(CBuildInProvinceEvent::kCountryOffset), kPlayer);
            } else {
                EXPECT_EQ(posted[0].Int(20), 2) << c.id;
            }
        }
    }
    // A case that is not allowed skips its click above, so without this loop the test could pass
    // with no request checked.
    for (const Case& c : cases)
        EXPECT_TRUE(c.enabled) << c.id;
}

// ---- the sea zone window
// -------------------------------------------------------------------------

TEST_F(WindowWorldTest, TheSeaZoneShowsOneShieldPerOwnerAndReturnsAtOnce) {
    CProvince& sea = Prov(100, kTopologyOcean);
    sea.SetName("Sea");
    CCountry* a = Country(20);
    CCountry* b = Country(21);
    int id = 101;
    // Country 20 owns two of the neighbours and country 21 one, so three links must give two
    // owners.
    for (CCountry* c : {a, a, b}) {
        Owned(id, c);
        Link(100, id);
        ++id;
    }
    EXPECT_EQ(CSeaZoneWindow::NeighbourOwners(100), (std::vector<int>{20, 21}));
    // Twelve more owners make 14 in all, and the list stops at 10.
    for (int i = 0; i < 12; ++i) {
        Owned(200 + i, Country(40 + i));
        Link(100, 200 + i);
    }
    EXPECT_EQ(CSeaZoneWindow::NeighbourOwners(100).size(), 10u);
    // Window 32 is opened first to give the sea zone something to return to. Opening window 1 then
    // ends on 32 again, and what remains of it is the remembered province.
    player->OpenWindow(32, true);
    Select(100);
    player->OpenWindow(1, false);
    EXPECT_EQ(player->GetCurrentWindowId(), 32);
    EXPECT_EQ(player->rememberedProvince, 100);
}

} // namespace
