// The colonisation window and the build factory window: the area's
// unowned provinces, the shown colonial building with or without its
// hammer, the refusal texts with their appended reasons, the claim and the
// build requests, and the factory types the player can place and afford.
#include "WindowWorld.h"

#include <functional>

#include "gfx/ScrollList.h"
#include "windows/ColonisationWindows.h"
#include "world/BuildingTypes.h"
#include "world/Geography.h"
#include "world/ProvinceProject.h"

namespace {

class ColonisationTest : public WindowWorldTest {
protected:
    static constexpr int kArea = 40;
    void SetUp() override {
        WindowWorldTest::SetUp();
        ClearGeographyLists();
        for (int id = 11; id <= 14; ++id) {
            CProvince& p = Prov(id);
            p.area = kArea;
            p.SetName(("Land " + std::to_string(id)).c_str());
            AreaProvinces(kArea).AddTail(&p);
        }
        Own(*GetProvince(14), Country(20));
        Owned(1, player);
        player->capital = 1;
    }
    void TearDown() override {
        ClearGeographyLists();
        WindowWorldTest::TearDown();
    }
    std::vector<int> Rows(CColonisationWindow& w) {
        std::vector<int> ids;
        for (CListItem* item : *w.projects)
            ids.push_back(dynamic_cast<CColonyProjectRow*>(item)->province);
        return ids;
    }
};

TEST_F(ColonisationTest, TheListHoldsTheAreasUnownedProvincesAndTheBuildingShowsItsHammer) {
    auto* w = Show<CColonisationWindow>(6, 12);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Rows(*w), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(player->rememberedProvince, 12);
    CProvince& p = *GetProvince(12);
    struct Row {
        int claim;
        int project; // -1: none
        int shown;
        bool hammer;
    } rows[] = {{kClaimMission, -1, kClaimMission, false},
                {kClaimNone, kProjectTradePost, kClaimTradePost, true}};
    for (const Row& r : rows) {
        p.claim = r.claim;
        p.claimant = kPlayer;
        delete p.project;
        p.project = r.project >= 0 ? new CProvinceProject(r.project, CDate(0, 0, 1851)) : nullptr;
        EXPECT_EQ(CColonisationWindow::ShownKind(p), r.shown);
        w->Draw(0);
        EXPECT_EQ(w->hammer->x >= 0, r.hammer) << r.claim;
        EXPECT_EQ(w->build[0]->x, -1000);
        EXPECT_GE(w->claim->x, 0);
    }
    // Over the hammer: the completion date.
    // (its left edge: the icon behind it starts two pixels further right)
    const char* tip = w->GetInstantTooltip(w->hammer->x, w->hammer->y + 10);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(std::string(tip).substr(0, 4), FormatText(Text("COLLO_IRO_2"), "").substr(0, 4));
    // The row's tooltip names the building and its claimant.
    const auto* row =
        dynamic_cast<CColonyProjectRow*>(CScrollList::Next(w->projects->First())->value);
    const std::string rowTip = row->GetInstantTooltip();
    EXPECT_EQ(
        rowTip.find(FormatText(Text("COLLO_IRO_0"), Text("CB_TRADE_POST"), player->GetName())), 0u);
    const auto* unclaimed = dynamic_cast<CColonyProjectRow*>(w->projects->First()->value);
    EXPECT_EQ(std::string(unclaimed->GetInstantTooltip()), Text("COLLO_IRO_1"));
}

TEST_F(ColonisationTest, RefusalTextsStartWithTheFirstReasonAndAppendTheOthers) {
    auto* w = Show<CColonisationWindow>(6, 12);
    CProvince& p = *GetProvince(12);
    p.coastal = 0;
    p.lifeSustainability = 5;
    player->minimumColonizationLifeRating = 0.5f;
    const std::string coaling = w->RefusalText(kProjectCoalingStation);
    EXPECT_EQ(coaling.find(Text("NP_ERROR_RO_2")), 0u);
    // A mission or a trade post is never refused for another controller.
    p.controller = Country(20);
    for (int kind : {kProjectMission, kProjectTradePost})
        EXPECT_NE(w->RefusalText(kind).find(Text("NP_ERROR_RO_3")), 0u) << kind;
    EXPECT_EQ(w->RefusalText(kProjectFort).find(Text("NP_ERROR_RO_3")), 0u);
    // The further reasons follow without separators, life rating last.
    const std::string life = FormatText(Text("NP_TO_LOW_LIFE_RATING"), 5.0, 50.0);
    ASSERT_GE(coaling.size(), life.size());
    EXPECT_EQ(coaling.substr(coaling.size() - life.size()), life);
    EXPECT_GT(coaling.size(), std::string(Text("NP_ERROR_RO_2")).size() + life.size() - 1);
    // A project under way comes first of all.
    p.project = new CProvinceProject(kProjectMission, CDate(0, 0, 1851));
    EXPECT_EQ(w->RefusalText(kProjectCoalingStation).find(Text("NP_ERROR_RO_1")), 0u);
}

TEST_F(ColonisationTest, TheClaimAndTheBuildButtonsPostTheirRequests) {
    CProvince& p = *GetProvince(12);
    // The player claims every unowned province of the area: it may finish it.
    for (int id : {11, 12, 13}) {
        GetProvince(id)->claim = kClaimMission;
        GetProvince(id)->claimant = kPlayer;
    }
    auto* w = Show<CColonisationWindow>(6, 12);
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(w->claim->disabled, !player->CanFinishColonyArea(kArea));
    ASSERT_FALSE(w->claim->disabled);
    for (bool asHost : {true, false}) {
        host = asHost;
        sent.clear();
        Click(*w, *w->claim);
        const auto posted = SentWith(141);
        ASSERT_EQ(posted.size(), 1u) << asHost;
        EXPECT_EQ(posted[0].wire, !asHost);
        EXPECT_EQ(posted[0].Int(CColonyClaimEvent::kAreaOffset), kArea);
    }
    // Without a building: the four project buttons, each for its kind.
    p.claim = kClaimNone;
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(w->build[i]->x, 0);
        EXPECT_EQ(w->build[i]->disabled,
                  !player->CanBuildInProvince(CColonisationWindow::kButtonKinds[i], 12, true, false,
                                              true));
    }
    // The province gets an owner: the window hands over.
    Own(p, player);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(player->GetCurrentWindowId(), 5);
}

TEST_F(ColonisationTest, ARowsReleaseShowsItsProvince) {
    auto* w = Show<CColonisationWindow>(6, 12);
    w->Draw(0);
    auto* row = dynamic_cast<CColonyProjectRow*>(w->projects->First()->value);
    const int cx = row->x + 20, cy = row->y + 10;
    CInputAccess::SetMousePos(cx, cy);
    EXPECT_EQ(w->HandleEvent(Input(kInputLeftUp, cx, cy).get()), 0);
    EXPECT_EQ(w->GetProvinceId(), 11);
    EXPECT_EQ(SelectedProvince(), 11);
}

// ---- the four colonial projects
// --------------------------------------------------------------------

// Province 12 may take every colonial project: it lies on the coast next to
// the player's province 1 (reach and colonial range), its life rating is
// high enough, the player claims land in four other areas (one short of the
// limit), a rival claiming province 11 has less prestige, and the project
// prices of the world's tables are paid from the player's stores. Each case
// of the refusal table spoils one of these.
class ColonialProjectTest : public ColonisationTest {
protected:
    static constexpr int kRival = 20;
    void SetUp() override {
        ColonisationTest::SetUp();
        LoadProjectTables();
        Link(1, 12);
        for (int i = 0; i < 5; ++i)
            GetProvince(kOtherColony + i)->area = kArea + 1 + i;
        CProvince& rivalClaim = *GetProvince(11);
        rivalClaim.claim = kClaimMission;
        rivalClaim.SetClaimant(kRival);
        MakeBuildable();
    }
    void TearDown() override {
        ResetProjectTables();
        ColonisationTest::TearDown();
    }
    void MakeBuildable() {
        CProvince& p = *GetProvince(12);
        p.coastal = 1;
        p.lifeSustainability = 35;
        player->minimumColonizationLifeRating = 0.3f;
        player->prestige = 50.0f;
        Country(kRival)->prestige = 10.0f;
        for (int i = 0; i < 5; ++i)
            GetProvince(kOtherColony + i)->SetClaimant(i < 4 ? kPlayer : 0);
        for (int g = 0; g < 49; ++g)
            player->stock[g] = 1e6f;
        player->manpower = player->leadership = 1e6f;
        player->cash = 1e9f;
    }
    CColonisationWindow* ShowReady(int province) {
        auto* w = Show<CColonisationWindow>(6, province);
        if (!w) return nullptr;
        w->Draw(0);
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        return w;
    }
    static constexpr int kOtherColony = 21; // 21..25, one area each
};

TEST_F(ColonialProjectTest, EachProjectButtonAsksForItsKindAsHostAndAsClient) {
    // The fixture is worth something only if every test is really made.
    for (int kind : CColonisationWindow::kButtonKinds) {
        CPrice price;
        player->GetProjectPrice(price, kind, 12);
        EXPECT_FALSE(price.IsEmpty()) << kind;
    }
    const int buttonKinds[4] = {kProjectMission, kProjectFort, kProjectCoalingStation,
                                kProjectTradePost};
    for (bool asHost : {true, false}) {
        host = asHost;
        auto* w = ShowReady(12);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "button " << i << (asHost ? " host" : " client"));
            CTextButton& button = *w->build[i];
            ASSERT_GE(button.x, 0);
            ASSERT_FALSE(button.disabled);
            EXPECT_EQ(w->GetDelayedTooltip(button.x + 2, button.y + 2), nullptr);
            sent.clear();
            Click(*w, button);
            const auto posted = SentWith(106);
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(sent.size(), 1u) << "nothing else asked";
            EXPECT_EQ(posted[0].wire, !asHost);
            EXPECT_EQ(posted[0].Int(CBuildInProvinceEvent::kKindOffset), buttonKinds[i]);
            EXPECT_EQ(posted[0].Object(CBuildInProvinceEvent::kProvinceOffset),
                      CObjectId(kIdTypeProvince, 12));
            EXPECT_EQ(posted[0].Int(CBuildInProvinceEvent::kCountryOffset), kPlayer);
            EXPECT_EQ(posted[0].Int(CBuildInProvinceEvent::kValueOffset) & 0xFF, 0);
            EXPECT_EQ(player->GetCurrentWindowId(), 6);
        }
    }
}

TEST_F(ColonialProjectTest, ARefusedProjectShowsItsReasonsOnADisabledButton) {
    // Buttons: mission, fort, coaling station, trade post.
    struct Case {
        const char* what;
        int province;
        std::function<void(CProvince&)> spoil;
        bool enabled[4];
        const char* first;    // the text the refusal starts with
        std::string appended; // a further reason it holds
    } cases[] = {
        {"as it stands", 12, [](CProvince&) {}, {true, true, true, true}, nullptr, ""},
        {"inland",
         12,
         [](CProvince& p) { p.coastal = 0; },
         {true, true, false, true},
         "NP_ERROR_RO_2",
         ""},
        // 1,600 in cash: a mission (1,000) and a trade post (1,500) only.
        {"cash for the cheap ones",
         12,
         [this](CProvince&) { player->cash = 1600.0f; },
         {true, false, false, true},
         "NP_ERROR_RO_4",
         ""},
        {"no own province near",
         13,
         [](CProvince& p) { p.coastal = 1; },
         {false, false, false, false},
         "NP_ERROR_RO_6",
         Text("NP_OUT_OF_RANGE_IRO")},
        {"a rival of more prestige",
         12,
         [this](CProvince&) { Country(kRival)->prestige = 60.0f; },
         {false, false, false, false},
         nullptr,
         Text("NP_TO_LOW_PRESTIGE_IRO")},
        {"a fifth colonial area",
         12,
         [](CProvince&) { GetProvince(kOtherColony + 4)->SetClaimant(kPlayer); },
         {false, false, false, false},
         nullptr,
         Text("NP_TO_MANY_COLONIZE")},
        {"a poor life rating",
         12,
         [](CProvince& p) { p.lifeSustainability = 20; },
         {false, false, false, false},
         nullptr,
         FormatText(Text("NP_TO_LOW_LIFE_RATING"), 20.0, 30.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeBuildable();
        c.spoil(*GetProvince(c.province));
        auto* w = ShowReady(c.province);
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "button " << i);
            CTextButton& button = *w->build[i];
            ASSERT_GE(button.x, 0);
            EXPECT_EQ(button.disabled, !c.enabled[i]);
            const char* tip = w->GetDelayedTooltip(button.x + 2, button.y + 2);
            if (c.enabled[i]) {
                EXPECT_EQ(tip, nullptr);
                continue;
            }
            ASSERT_NE(tip, nullptr);
            const std::string refusal = tip;
            if (c.first) {
                std::string start = Text(c.first);
                start = start.substr(0, start.find('%'));
                ASSERT_FALSE(start.empty());
                EXPECT_EQ(refusal.rfind(start, 0), 0u) << refusal;
            }
            if (!c.appended.empty()) {
                EXPECT_NE(refusal.find(c.appended), std::string::npos) << refusal;
            }
            // A disabled button asks for nothing.
            sent.clear();
            Click(*w, button);
            EXPECT_TRUE(SentWith(106).empty());
        }
    }
}

// ---- the build factory window
// ----------------------------------------------------------------------

TEST_F(WindowWorldTest, TheBuildFactoryWindowListsPlaceableTypesAndBuildsTheAffordable) {
    Owned(1, player);
    MakeState(player, {1});
    for (int t = 0; t < kBuildingTypeCount; ++t)
        player->allowedBuildings[t] = true;
    Select(1);
    player->OpenWindow(14, false);
    player->OpenWindow(17, false);
    auto* w = dynamic_cast<CBuildFactoryWindow*>(player->GetWindow(17));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), Text("NEWFACTORY_HE"));
    std::vector<int> listed;
    for (CListItem* item : *w->types)
        listed.push_back(dynamic_cast<CResourceRow*>(item)->type);
    for (int t : listed) {
        EXPECT_TRUE(IsFactoryType(t));
        EXPECT_TRUE(player->CanPlaceBuildingType(t, 1));
    }
    if (listed.empty()) {
        EXPECT_EQ(w->GetType(), 59);
        return;
    }
    EXPECT_EQ(w->GetType(), listed[0]);
    w->Draw(0);
    // Unaffordable: a red row and no build.
    CPrice cost;
    GetBuildingCost(cost, listed[0], player);
    const bool affordable = cost.IsAffordable(*player, false);
    auto* row = dynamic_cast<CResourceRow*>(w->types->First()->value);
    row->Draw(0);
    EXPECT_EQ(row->lastRed, !affordable);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(w->buildButton->disabled, !affordable);
    // Enough of everything: the build posts 288 and goes back.
    for (int g = 0; g < 49; ++g)
        player->stock[g] = 1e6f;
    player->manpower = player->leadership = 1e6f;
    player->cash = 1e9f;
    // The same on the machine that runs the simulation and on a client,
    // whose request leaves through the wire.
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        player->OpenWindow(14, false);
        player->OpenWindow(17, false);
        w = dynamic_cast<CBuildFactoryWindow*>(player->GetWindow(17));
        ASSERT_NE(w, nullptr);
        w->Draw(0);
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        ASSERT_FALSE(w->buildButton->disabled);
        sent.clear();
        Click(*w, *w->buildButton);
        const auto posted = SentWith(288);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].wire, !asHost);
        EXPECT_EQ(posted[0].Int(CBuildFactoryEvent::kTypeOffset), listed[0]);
        EXPECT_EQ(posted[0].Int(CBuildFactoryEvent::kProvinceOffset), 1);
        EXPECT_EQ(player->GetCurrentWindowId(), 14);
    }
}

} // namespace
