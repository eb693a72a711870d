// The negotiation window over a hand-made world with the small world's
// technologies: the eligible list by side and kind, five items of a kind a
// side, the money steps within both countries' cash, a deal row of another
// kind taken out of the deal, the chance band that moves with the window,
// the chance computed from the deal, and the trade offer it sends (as the
// machine that runs the simulation and as a client).
#include "WindowWorld.h"

#include <bit>

#include "country/AIEvaluations.h"
#include "gfx/ScrollList.h"
#include "military/DiplomaticAction.h"
#include "windows/NegotiationWindow.h"
#include "world/Technology.h"

namespace {

constexpr int kForeign = 20;
constexpr int kMsgDiplomaticAction = 117;

class NegotiationTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        LoadTechFiles();
        player->SetName("Player");
        player->cash = 500000.0f;
        player->influence = 5.0f;
        foreign = Country(kForeign);
        foreign->SetName("Foreign");
        foreign->cash = 150.0f;
        // Seven provinces a side besides the capital; one of ours occupied.
        for (int i = 0; i < 8; ++i) {
            Owned(1 + i, player, ("Ours " + std::to_string(i)).c_str());
            Owned(20 + i, foreign, ("Theirs " + std::to_string(i)).c_str());
        }
        Owned(9, player, "Occupied");
        GetProvince(9)->controller = foreign;
        player->capital = 1;
        foreign->capital = 20;
        // Technologies without prerequisites: six for the player to give,
        // six for the foreign country.
        for (int n = 1; n < 100000 && (ours.size() < 6 || theirs.size() < 6); ++n) {
            const CTechnology* t = FindTechnology(n);
            if (!t || !t->required.IsEmpty() || t->categoryType == 3) continue;
            (ours.size() < 6 ? ours : theirs).push_back(n);
        }
        for (int n : ours) player->techApps.AddTail(CObjectId(kIdTypeTechnology, n));
        for (int n : theirs) foreign->techApps.AddTail(CObjectId(kIdTypeTechnology, n));
        player->diplomacyTarget = foreign;
    }
    void TearDown() override {
        ShiftDown = CtrlDown = false;
        FreeTechFiles();
        WindowWorldTest::TearDown();
    }

    CNegotiationWindow* Open() {
        player->OpenWindow(2, true);
        player->OpenWindow(CNegotiationWindow::kId, false);
        auto* w = dynamic_cast<CNegotiationWindow*>(player->GetWindow(CNegotiationWindow::kId));
        EXPECT_NE(w, nullptr);
        Draw(*w);
        return w;
    }
    void Draw(CNegotiationWindow& w) {
        BackImage->Fill(0);
        w.Draw(0);
    }
    static std::vector<std::string> Texts(CScrollList& list) {
        std::vector<std::string> out;
        for (CListItem* item : list) out.push_back(static_cast<CNegotiationRow*>(item)->text);
        return out;
    }
    static CNegotiationRow* Row(CScrollList& list, const std::string& text) {
        for (CListItem* item : list)
            if (auto* row = static_cast<CNegotiationRow*>(item); row->text == text) return row;
        return nullptr;
    }
    // A click on the row (the window drawn first, as the screen does).
    void ClickRow(CNegotiationWindow& w, CScrollList& list, const std::string& text) {
        Draw(w);
        CNegotiationRow* row = Row(list, text);
        ASSERT_NE(row, nullptr) << text;
        const int cx = row->x + 10, cy = row->y + row->GetHeight() / 2;
        CInputAccess::SetMousePos(cx, cy);
        w.HandleEvent(Input(kInputLeftDown, cx, cy).get());
        w.HandleEvent(Input(kInputLeftUp, cx, cy).get());
    }
    // The first row of the eligible list moved into the deal, n times.
    void AddFirst(CNegotiationWindow& w, int n) {
        for (int i = 0; i < n; ++i) ClickRow(w, *w.eligibleList, Texts(*w.eligibleList).front());
    }
    void SwitchSide(CNegotiationWindow& w) {
        Draw(w);
        CSprite& band = w.sideIsOurs ? *w.backgroundOurs : *w.backgroundTheirs;
        // The half of the band that is not see-through.
        const int cx = w.sideIsOurs ? band.x + 180 : band.x + 60, cy = band.y + 40;
        ASSERT_TRUE(band.HitTest(cx, cy));
        w.HandleEvent(Input(kInputLeftDown, cx, cy).get());
        w.HandleEvent(Input(kInputLeftUp, cx, cy).get());
    }
    std::vector<SSent> Sent(int id) {
        GetScheduler().RunDue();
        return SentWith(id);
    }
    std::string TechName(int n) { return FindTechnology(n)->GetName(); }
    // A click on a money button, then the loop tick that lets it up again
    // (the mouse button is up).
    void Press(CNegotiationWindow& w, CButton& button) {
        Click(w, button);
        Tick(w);
    }

    CCountry* foreign = nullptr;
    std::vector<int> ours, theirs;
};

TEST_F(NegotiationTest, TheEligibleListBySideAndKind) {
    ASSERT_EQ(ours.size(), 6u);
    ASSERT_EQ(theirs.size(), 6u);
    CNegotiationWindow* w = Open();
    EXPECT_EQ(player->GetCurrentWindowId(), CNegotiationWindow::kId);
    // Our provinces without the capital and the one the foreign army holds,
    // by name.
    EXPECT_EQ(Texts(*w->eligibleList),
              (std::vector<std::string>{"Ours 1", "Ours 2", "Ours 3", "Ours 4", "Ours 5", "Ours 6", "Ours 7"}));
    EXPECT_FALSE(w->provinceTab->disabled);
    EXPECT_FALSE(w->techTab->disabled);
    EXPECT_TRUE(w->claimTab->disabled); // no unowned province claimed

    // Their side: their provinces.
    SwitchSide(*w);
    EXPECT_EQ(w->sideIsOurs, 0);
    EXPECT_EQ(Texts(*w->eligibleList).front(), "Theirs 1");
    // With research points below zero nothing is taken from them.
    player->researchPoints = -1.0f;
    Tick(*w);
    EXPECT_TRUE(w->techTab->disabled);
    player->researchPoints = 0.0f;
    Tick(*w);
    EXPECT_FALSE(w->techTab->disabled);

    // The technologies they know that we can take; one we know already is
    // not listed.
    player->techApps.AddTail(CObjectId(kIdTypeTechnology, theirs[0]));
    Click(*w, *w->techTab);
    EXPECT_EQ(w->category, 1);
    std::vector<std::string> names = Texts(*w->eligibleList);
    EXPECT_EQ(names.size(), 5u);
    for (size_t i = 1; i < theirs.size(); ++i)
        EXPECT_NE(std::find(names.begin(), names.end(), TechName(theirs[i])), names.end());

    // A claim of theirs on land without owner.
    Prov(30).SetName("Wilds");
    GetProvince(30)->claimant = kForeign;
    Tick(*w);
    EXPECT_FALSE(w->claimTab->disabled);
    Click(*w, *w->claimTab);
    EXPECT_EQ(Texts(*w->eligibleList), (std::vector<std::string>{FormatText(Text("PROVCLAIM"), "Wilds")}));
}

TEST_F(NegotiationTest, TheSixthItemOfAKindIsRefusedOnEachSideAlone) {
    CNegotiationWindow* w = Open();
    AddFirst(*w, 5);
    EXPECT_EQ(w->dealList->GetCount(), 5);
    // The sixth province we give stays where it is.
    ClickRow(*w, *w->eligibleList, "Ours 6");
    EXPECT_EQ(w->dealList->GetCount(), 5);
    EXPECT_NE(Row(*w->eligibleList, "Ours 6"), nullptr);

    // Five technologies we give are counted apart from the provinces.
    Click(*w, *w->techTab);
    AddFirst(*w, 5);
    EXPECT_EQ(w->dealList->GetCount(), 10);
    ClickRow(*w, *w->eligibleList, Texts(*w->eligibleList).front());
    EXPECT_EQ(w->dealList->GetCount(), 10);

    // Their side: five provinces they give, then no sixth.
    SwitchSide(*w);
    Click(*w, *w->provinceTab);
    AddFirst(*w, 5);
    EXPECT_EQ(w->dealList->GetCount(), 15);
    ClickRow(*w, *w->eligibleList, "Theirs 6");
    EXPECT_EQ(w->dealList->GetCount(), 15);

    // The deal reads out in order into the six lists, the rest -1.
    const CNegotiationWindow::ItemLists items = w->DealItems();
    EXPECT_EQ(items[0][0], 2);
    EXPECT_EQ(items[0][4], 6);
    EXPECT_EQ(items[1][0], 21);
    EXPECT_EQ(items[1][4], 25);
    EXPECT_EQ(items[2][0], -1);
    EXPECT_EQ(items[3][0], -1);
    EXPECT_GT(items[4][4], 0);
    EXPECT_EQ(items[5][0], -1);
    // The rows in the deal say who gives.
    EXPECT_EQ(Row(*w->dealList, "Ours 1")->DisplayText(), FormatText(Text("NEG_GIV"), "Ours 1"));
    EXPECT_EQ(Row(*w->dealList, "Theirs 1")->DisplayText(), FormatText(Text("NEG_REC"), "Theirs 1"));
}

TEST_F(NegotiationTest, MoneyStepsStayWithinBothCountriesCash) {
    CNegotiationWindow* w = Open();
    struct Case {
        bool shift, ctrl;
        int expected;
    } steps[] = {{false, false, 100}, {true, false, 1100}, {false, true, 11100}, {true, true, 111100}};
    for (const Case& c : steps) {
        ShiftDown = c.shift;
        CtrlDown = c.ctrl;
        Press(*w, *w->giveButton);
        EXPECT_EQ(w->money, c.expected) << c.shift << c.ctrl;
    }
    // 100000 more would pass our cash; 10000 more does not.
    player->cash = 200000.0f;
    Press(*w, *w->giveButton);
    EXPECT_EQ(w->money, 111100);
    ShiftDown = false;
    Press(*w, *w->giveButton);
    EXPECT_EQ(w->money, 121100);

    // Back down to 100, then the target is asked for money: 100 it has, a
    // second 100 it has not.
    w->money = 100;
    CtrlDown = false;
    Press(*w, *w->takeButton);
    EXPECT_EQ(w->money, 0);
    Press(*w, *w->takeButton);
    EXPECT_EQ(w->money, -100);
    Press(*w, *w->takeButton);
    EXPECT_EQ(w->money, -100);
    // From 100 we pay, a step of 1000 would have them pay 900: refused.
    w->money = 100;
    ShiftDown = true;
    Press(*w, *w->takeButton);
    EXPECT_EQ(w->money, 100);
}

TEST_F(NegotiationTest, ADealRowOfAnotherKindLeavesTheDeal) {
    CNegotiationWindow* w = Open();
    ClickRow(*w, *w->eligibleList, "Ours 3");
    ASSERT_NE(Row(*w->dealList, "Ours 3"), nullptr);
    // Shown with the technologies, the province goes nowhere but out.
    Click(*w, *w->techTab);
    const std::vector<std::string> techs = Texts(*w->eligibleList);
    ClickRow(*w, *w->dealList, "Ours 3");
    EXPECT_TRUE(w->dealList->IsEmpty());
    EXPECT_EQ(Texts(*w->eligibleList), techs);
    EXPECT_TRUE(w->discard.IsEmpty());
    // With the provinces again, it is eligible again, in its place.
    Click(*w, *w->provinceTab);
    EXPECT_EQ(Texts(*w->eligibleList)[2], "Ours 3");

    // A row moved back while its kind is shown returns to the list.
    ClickRow(*w, *w->eligibleList, "Ours 4");
    ClickRow(*w, *w->dealList, "Ours 4");
    EXPECT_TRUE(w->dealList->IsEmpty());
    EXPECT_EQ(Texts(*w->eligibleList)[3], "Ours 4");

    // One of ours taken out while their side is shown does not join their
    // list.
    ClickRow(*w, *w->eligibleList, "Ours 5");
    SwitchSide(*w);
    ClickRow(*w, *w->dealList, "Ours 5");
    EXPECT_TRUE(w->dealList->IsEmpty());
    EXPECT_EQ(Row(*w->eligibleList, "Ours 5"), nullptr);
}

TEST_F(NegotiationTest, TheChanceFollowsTheDeal) {
    CNegotiationWindow* w = Open();
    ClickRow(*w, *w->eligibleList, "Ours 2");
    SNegotiationOffer offer;
    for (int k = 0; k < 5; ++k)
        offer.provincesReceived[k] = offer.provincesGiven[k] = offer.coloniesReceived[k] =
            offer.coloniesGiven[k] = offer.techsReceived[k] = offer.techsGiven[k] = -1;
    offer.provincesReceived[0] = 3;
    EXPECT_EQ(w->chance, EvaluateNegotiationDeal(*player, foreign, offer));
    // Money the target pays counts against the deal.
    Press(*w, *w->takeButton);
    offer.cashPaid = 100.0f;
    EXPECT_EQ(w->money, -100);
    EXPECT_EQ(w->chance, EvaluateNegotiationDeal(*player, foreign, offer));
}

TEST_F(NegotiationTest, TheChanceBandMovesWithTheWindow) {
    player->OpenWindow(CNegotiationWindow::kId, true);
    auto* w = dynamic_cast<CNegotiationWindow*>(player->GetWindow(CNegotiationWindow::kId));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(player->History().empty());
    EXPECT_EQ(w->ChanceBandTop(), 624);
    const std::string chance = FormatText(Text("NEGROL_CHANCE"), "Foreign");
    EXPECT_EQ(w->GetDelayedTooltip(100, 630), chance);
    EXPECT_EQ(w->GetDelayedTooltip(230, 630), std::string());
    // Two history entries: 32 pixels lower.
    player->OpenWindow(7, false);
    player->OpenWindow(CNegotiationWindow::kId, false);
    ASSERT_EQ(player->History().size(), 2u);
    EXPECT_EQ(w->ChanceBandTop(), 656);
    EXPECT_EQ(w->GetDelayedTooltip(100, 630), std::string());
    EXPECT_EQ(w->GetDelayedTooltip(100, 660), chance);
    // The other tooltips.
    Draw(*w);
    EXPECT_EQ(w->GetDelayedTooltip(w->giveButton->x + 2, w->giveButton->y + 2), Text("NEGROL_OFFER_MONEY"));
    EXPECT_EQ(w->GetDelayedTooltip(w->eligibleList->x + 2, w->eligibleList->y + 2),
              FormatText(Text("NEGROL_OFFER_PROVINCES"), "Foreign"));
    EXPECT_EQ(w->GetDelayedTooltip(w->dealList->x + 2, w->dealList->y + 2),
              FormatText(Text("NEGROL_CURRENT"), "Foreign"));
}

TEST_F(NegotiationTest, SendPostsTheTradeOfferAndGoesBack) {
    for (bool isHost : {true, false}) {
        host = isHost;
        sent.clear();
        CNegotiationWindow* w = Open();
        ClickRow(*w, *w->eligibleList, "Ours 2");
        ClickRow(*w, *w->eligibleList, "Ours 5");
        SwitchSide(*w);
        ClickRow(*w, *w->eligibleList, "Theirs 3");
        Press(*w, *w->giveButton);
        Draw(*w);
        Click(*w, *w->sendButton);
        EXPECT_EQ(player->GetCurrentWindowId(), 2) << isHost;
        const auto requests = Sent(kMsgDiplomaticAction);
        ASSERT_EQ(requests.size(), 1u) << isHost;
        const SSent& r = requests[0];
        EXPECT_EQ(r.wire, !isHost);
        EXPECT_EQ(r.Int(20), DIP_TRADE);
        EXPECT_EQ(r.Int(24), DIP_ANSWER_REQUEST);
        EXPECT_EQ(r.Int(28), kPlayer);
        EXPECT_EQ(r.Int(32), kForeign);
        const int given[5] = {3, 6, -1, -1, -1};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(r.Int(44 + 4 * k), given[k]) << k;
            EXPECT_EQ(r.Int(64 + 4 * k), k == 0 ? 23 : -1) << k;
            for (int list = 2; list < 6; ++list) EXPECT_EQ(r.Int(44 + 20 * list + 4 * k), -1);
        }
        EXPECT_EQ(std::bit_cast<float>(r.Int(164)), 100.0f);
        EXPECT_EQ(r.Int(168), -100);
    }
}

} // namespace
