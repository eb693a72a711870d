// The peace offer window over a hand-made war: the peace meter at both ends
// and the score text kept inside its band, the terms barred in a colonial
// war between civilised countries, provinces moved into and out of the
// offer in order, the scope switches, annexation offered first, and the
// offer or annexation it sends (as the machine that runs the simulation
// and as a client); a golden picture of the meter in both pixel formats.
#include "GoldenCrop.h"
#include "WindowWorld.h"

#include "gfx/ScrollList.h"
#include "military/Alliance.h"
#include "military/DiplomaticAction.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "windows/PeaceOfferWindow.h"

namespace {

// Sent takes the two message numbers to pick out what the window posted, 194 for an offer or
// demand and 117 for an annexation.
constexpr int kForeign = 20;
constexpr int kAlly = 21;
constexpr int kMsgDiplomaticAction = 117;
constexpr int kMsgPeaceOffer = 194;

// Each test builds its own war with MakeWar, sets who holds which province with Occupy, and then
// calls Open. The order matters, because the score, the first state and the province lists are
// checked as they stand after opening.
class PeaceOfferTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        player->SetName("Player");
        player->cash = 100000.0f;
        player->influence = 5.0f;
        foreign = Country(kForeign);
        foreign->SetName("Foreign");
        Country(kAlly)->SetName("Ally");
        Owned(1, player, "Home");
        Owned(2, player, "Border");
        player->capital = 1;
        // Ids and names are out of step on purpose of the order checks: 10 Capital, 11 Delta, 12
        // Alpha, 13 Charlie, 14 Bravo. A list sorted by name reads 12, 14, 13, 11, so it cannot be
        // mistaken for one sorted by id.
        const char* names[5] = {"Capital", "Delta", "Alpha", "Charlie", "Bravo"};
        for (int i = 0; i < 5; ++i) Owned(10 + i, foreign, names[i]);
        foreign->capital = 10;
        // Open passes no country, so the other side has to be in place here before the window is
        // opened.
        player->diplomacyTarget = foreign;
    }

    // Puts a war straight into the world's list, without a declaration. The order of the ids
    // counts: the first of a side is its leader, so {kPlayer, kAlly} is led by the player and
    // {kAlly, kPlayer} by the ally.
    CWar* MakeWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders,
                  bool colonial = false) {
        auto* w = new CWar();
        w->AssignNewId();
        w->colonial = colonial;
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->warSide = 1;
        }
        for (int a : attackers) w->attackers->members.AddTail(a);
        for (int d : defenders) w->defenders->members.AddTail(d);
        WorldWars().AddTail(w);
        // The flags are recomputed from the world's state, so this has to follow the filling of
        // both sides and the adding to WorldWars; done earlier, they would miss the new war.
        RecomputeAllRelationFlags();
        for (int c = 0; c < kCountryCount; ++c)
            if (CRelationTable* t = RelationTableOf(c)) t->RecomputeWarFlags();
        return w;
    }
    // The player's army holds these provinces of the foreign country.
    void Occupy(std::initializer_list<int> ids) {
        for (int id : ids) GetProvince(id)->controller = player;
    }
    CPeaceOfferWindow* Open() {
        // Window 2 goes underneath first, so that a peace window that closes has a known place to
        // return to; the tests read "went back" as a current window id of 2.
        player->OpenWindow(2, true);
        player->OpenWindow(CPeaceOfferWindow::kId, false);
        auto* w = dynamic_cast<CPeaceOfferWindow*>(player->GetWindow(CPeaceOfferWindow::kId));
        EXPECT_NE(w, nullptr);
        Draw(*w);
        return w;
    }
    void Draw(CPeaceOfferWindow& w) {
        // A fixed ground wipes the previous drawing and makes the golden picture repeatable. The
        // colour is packed anew on each call, as its bits depend on the pixel format.
        BackImage->Fill(CGfxAccess::PackColor(168, 148, 137));
        w.Draw(0);
    }
    static std::vector<std::string> Names(CScrollList& list) {
        std::vector<std::string> out;
        // The unchecked cast holds as long as both lists of the window contain nothing but
        // CPeaceRow items.
        for (CListItem* item : list) out.push_back(static_cast<CPeaceRow*>(item)->province);
        return out;
    }
    void ClickRow(CPeaceOfferWindow& w, CScrollList& list, const std::string& name) {
        // Drawing first gives the rows their current positions, which the click point below is
        // computed from.
        Draw(w);
        for (CListItem* item : list)
            if (static_cast<CPeaceRow*>(item)->province == name) {
                const int cx = item->x + 10, cy = item->y + item->GetHeight() / 2;
                w.HandleEvent(Input(kInputLeftDown, cx, cy).get());
                w.HandleEvent(Input(kInputLeftUp, cx, cy).get());
                // The click moves the row to the other list, so the loop must not go on over the
                // list it was walking.
                return;
            }
        ADD_FAILURE() << name << " is not listed";
    }
    void Press(CPeaceOfferWindow& w, CSprite& widget) {
        Draw(w);
        Click(w, widget);
    }
    std::vector<SSent> Sent(int id) {
        // Requests are queued, so the scheduler has to run before the record is read. The record
        // keeps growing until a test clears sent, which is why that is done before each new
        // request.
        GetScheduler().RunDue();
        return SentWith(id);
    }

    CCountry* foreign = nullptr;
};

// SetUp makes no war, so the window has nothing to settle and gives way to window 2 during Open.
TEST_F(PeaceOfferTest, WithoutAWarTheWindowGoesBack) {
    Open();
    EXPECT_EQ(player->GetCurrentWindowId(), 2);
}

TEST_F(PeaceOfferTest, ThePeaceMeterAtBothEndsAndTheScoreTextInItsBand) {
    MakeWar({kPlayer}, {kForeign});
    CPeaceOfferWindow* w = Open();
    ASSERT_EQ(player->GetCurrentWindowId(), CPeaceOfferWindow::kId);
    EXPECT_EQ(w->GetState(), CPeaceOfferWindow::kChoose);
    const int width = w->heavensSprite->GetFrameWidth();
    ASSERT_GT(width, 100);
    // The scale is linear from -100 to 100 and starts 8 pixels in. With a width of 200, the scores
    // -100, 0 and 100 would lie at 8, 108 and 208.
    EXPECT_EQ(w->MeterOffset(-100), 8);
    EXPECT_EQ(w->MeterOffset(100), 8 + width);
    EXPECT_EQ(w->MeterOffset(0), 8 + width / 2);
    EXPECT_EQ(CPeaceOfferWindow::ScoreText(5), "+5%");
    EXPECT_EQ(CPeaceOfferWindow::ScoreText(0), "0%");
    EXPECT_EQ(CPeaceOfferWindow::ScoreText(-100), "-100%");
    for (int s : {-100, -99, -50, 0, 1, 50, 99, 100}) {
        // Half the text's width on either side of the centre must stay between 20 and 202. A text
        // 60 wide has h = 30, so its centre may run from 50 to 172.
        const int h = FontCorvanell30.GetTextWidth(CPeaceOfferWindow::ScoreText(s).c_str()) / 2;
        const int c = w->ScoreTextCentre(s);
        EXPECT_GE(c, h + 20) << s;
        EXPECT_LE(c, 202 - h) << s;
    }
    // The marker is drawn where the offset puts it.
    w->score = 100;
    Draw(*w);
    EXPECT_EQ(w->meterSprite->x, w->x + 8 + width);
    w->score = -100;
    Draw(*w);
    EXPECT_EQ(w->meterSprite->x, w->x + 8);
}

TEST_F(PeaceOfferTest, TheScoreComesFromTheWar) {
    MakeWar({kPlayer}, {kForeign});
    Occupy({11, 12, 13, 14});
    CPeaceOfferWindow* w = Open();
    // Four of five held, no capital: 80.
    EXPECT_EQ(w->score, 80);
    // Adds the capital to the four already held. The window is opened again so that score and
    // state are taken from the new situation.
    Occupy({10});
    w = Open();
    EXPECT_EQ(w->score, 100);
    // Holding the capital and all else, annexation is offered first.
    EXPECT_EQ(w->GetState(), CPeaceOfferWindow::kAnnex);
}

TEST_F(PeaceOfferTest, TermsAreBarredInAColonialWarBetweenCivilisedCountries) {
    // Of the three cases just one bars the terms: the war is colonial and the foreign country is
    // not primitive. Either condition changed lifts the bar.
    struct Case {
        bool colonial;
        bool primitive;
        bool barred;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        // Removes the war of the previous round, which would otherwise still stand beside the new
        // one with its own colonial setting.
        ClearWorldDiplomacy();
        foreign->primitive = c.primitive;
        MakeWar({kPlayer}, {kForeign}, c.colonial);
        CPeaceOfferWindow* w = Open();
        Press(*w, *w->demandButton);
        ASSERT_EQ(w->GetState(), CPeaceOfferWindow::kCompose);
        Tick(*w);
        Draw(*w);
        EXPECT_EQ(w->TermsBarred(), c.barred);
        for (auto& box : w->termBoxes) EXPECT_EQ(box->disabled, c.barred) << c.colonial << c.primitive;
        CButton& first = *w->termBoxes[0];
        const char* tip = w->GetInstantTooltip(first.x + 2, first.y + 2);
        // Building a std::string from a null pointer is undefined, so the test stops here if there
        // is no tooltip.
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(std::string(tip), c.barred ? Text("PO_CIVCOL") : FormatText(Text("PO_HUMIL"), 50));
        // A box ticked where terms apply becomes the term of the offer.
        Press(*w, *w->termBoxes[3]);
        Tick(*w);
        // The same click is made in every case; on a disabled box it must leave the term at 0.
        EXPECT_EQ(w->Offer()->satellite, c.barred ? 0 : 1);
    }
    // Offering, the boxes are off and say so.
    ClearWorldDiplomacy();
    // The last case left the country primitive. With that undone and the war not colonial,
    // offering is the one reason left for the boxes to be off.
    foreign->primitive = false;
    MakeWar({kPlayer}, {kForeign});
    CPeaceOfferWindow* w = Open();
    Press(*w, *w->offerButton);
    Tick(*w);
    Draw(*w);
    EXPECT_TRUE(w->termBoxes[0]->disabled);
    EXPECT_EQ(std::string(w->GetInstantTooltip(w->termBoxes[0]->x + 2, w->termBoxes[0]->y + 2)),
              Text("DIPROL_SUEING"));
}

TEST_F(PeaceOfferTest, AProvinceMovedBackLeavesTheOfferInOrder) {
    MakeWar({kPlayer}, {kForeign});
    Occupy({11, 12, 13, 14});
    CPeaceOfferWindow* w = Open();
    Press(*w, *w->demandButton);
    // The occupied provinces by name, the capital not among them.
    EXPECT_EQ(Names(*w->eligibleList), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
    ClickRow(*w, *w->eligibleList, "Delta");
    ClickRow(*w, *w->eligibleList, "Alpha");
    ClickRow(*w, *w->eligibleList, "Charlie");
    // The offer holds 11, 12, 13, which is the order of the clicks and of the ids alike, while the
    // list on screen goes by name. Entry i of newOwners belongs to entry i of provinces.
    EXPECT_EQ(w->Offer()->provinces, (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(w->Offer()->newOwners, (std::vector<int>{kPlayer, kPlayer, kPlayer}));
    EXPECT_EQ(Names(*w->selectedList), (std::vector<std::string>{"Alpha", "Charlie", "Delta"}));
    ClickRow(*w, *w->selectedList, "Alpha");
    // Taking out the middle entry closes the gap, and Bravo, id 14, then joins at the end.
    EXPECT_EQ(w->Offer()->provinces, (std::vector<int>{11, 13}));
    EXPECT_EQ(Names(*w->eligibleList), (std::vector<std::string>{"Alpha", "Bravo"}));
    ClickRow(*w, *w->eligibleList, "Bravo");
    EXPECT_EQ(w->Offer()->provinces, (std::vector<int>{11, 13, 14}));
    // The row's tooltip names the province demanded.
    Draw(*w);
    CListItem* alpha = w->eligibleList->First()->value;
    EXPECT_EQ(std::string(w->GetInstantTooltip(alpha->x + 5, alpha->y + 5)),
              FormatText(Text("POROLLDEMPROV"), "Alpha"));
}

TEST_F(PeaceOfferTest, OnlyTheLeaderSwitchesBetweenAllianceAndSeparate) {
    // The player leads its side: the shield switches the scope.
    MakeWar({kPlayer, kAlly}, {kForeign});
    CPeaceOfferWindow* w = Open();
    EXPECT_EQ(w->ourAlone, 0);
    Press(*w, *w->offerButton);
    Press(*w, *w->ourShieldButton);
    EXPECT_EQ(w->ourAlone, 1);
    Press(*w, *w->ourShieldButton);
    EXPECT_EQ(w->ourAlone, 0);
    // Led by the ally, the player stays on its own.
    ClearWorldDiplomacy();
    MakeWar({kAlly, kPlayer}, {kForeign});
    w = Open();
    EXPECT_EQ(w->ourAlone, 1);
    Press(*w, *w->offerButton);
    Press(*w, *w->ourShieldButton);
    // A shield that still switched would have turned the 1 into 0.
    EXPECT_EQ(w->ourAlone, 1);
}

TEST_F(PeaceOfferTest, PeaceAndAnnexationArePostedAsHostAndClient) {
    // The window must post the same content in both roles; what differs is wire, false on the host
    // and true on the client.
    for (bool isHost : {true, false}) {
        host = isHost;
        ClearWorldDiplomacy();
        CWar* war = MakeWar({kPlayer}, {kForeign});
        const CObjectId warId = war->GetId();
        Occupy({11, 12});

        // No tribute: an empty offer.
        sent.clear();
        CPeaceOfferWindow* w = Open();
        // The button acts as soon as it is down: the release would reach the
        // window that comes back.
        const int nx = w->noTributeButton->x + 5, ny = w->noTributeButton->y + 5;
        w->HandleEvent(Input(kInputLeftDown, nx, ny).get());
        EXPECT_EQ(player->GetCurrentWindowId(), 2);
        auto offers = Sent(kMsgPeaceOffer);
        ASSERT_EQ(offers.size(), 1u) << isHost;
        EXPECT_EQ(offers[0].wire, !isHost);
        EXPECT_EQ(offers[0].Int(CPeaceOfferEvent::kCountryOffset), kPlayer);
        EXPECT_EQ(offers[0].Object(CPeaceOfferEvent::kWarOffset), warId);
        EXPECT_EQ(offers[0].Int(CPeaceOfferEvent::kFromOffset), kPlayer);
        EXPECT_EQ(offers[0].Int(CPeaceOfferEvent::kToOffset), kForeign);
        // The count is compared as 16 bits, so the mask drops the two bytes that follow it in the
        // four read.
        EXPECT_EQ(offers[0].Int(CPeaceOfferEvent::kCountOffset) & 0xFFFF, 0);

        // A demand of two provinces and war indemnities.
        sent.clear();
        w = Open();
        Press(*w, *w->demandButton);
        ClickRow(*w, *w->eligibleList, "Delta");
        ClickRow(*w, *w->eligibleList, "Alpha");
        Press(*w, *w->termBoxes[4]);
        Tick(*w);
        Press(*w, *w->sendButton);
        EXPECT_EQ(player->GetCurrentWindowId(), 2);
        offers = Sent(kMsgPeaceOffer);
        ASSERT_EQ(offers.size(), 1u) << isHost;
        const SSent& o = offers[0];
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kToOffset), kForeign);
        // Not separate on either side, demanding.
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kSeparateFromOffset) & 0xFFFFFF, 1 << 16);
        // Of the eight term bytes only the fifth, war indemnities.
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kTermsOffset), 0);
        // The second four bytes hold terms 4 to 7, so a value of 1 means term 4 alone, the box
        // ticked above.
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kTermsOffset + 4), 1);
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kCountOffset) & 0xFFFF, 2);
        // Each pair takes eight bytes, the province and then its new owner, so the second province
        // stands at +8.
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kPairsOffset), 11);
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kPairsOffset + 4), kPlayer);
        EXPECT_EQ(o.Int(CPeaceOfferEvent::kPairsOffset + 8), 12);

        // Annexation, once the capital and every province is held.
        Occupy({10, 13, 14});
        sent.clear();
        w = Open();
        ASSERT_EQ(w->GetState(), CPeaceOfferWindow::kAnnex);
        Press(*w, *w->annexButton);
        const auto annex = Sent(kMsgDiplomaticAction);
        ASSERT_EQ(annex.size(), 1u) << isHost;
        EXPECT_EQ(annex[0].Int(20), DIP_ANNEX_NATION);
        EXPECT_EQ(annex[0].Int(28), kPlayer);
        EXPECT_EQ(annex[0].Int(32), kForeign);
        // Annexation travels as a diplomatic action, and no peace offer may go out beside it.
        EXPECT_TRUE(Sent(kMsgPeaceOffer).empty());
        // Hands everything back for the second round. With the capital and all the rest still
        // held, the window would open on annexation instead of the choice with the no tribute
        // button.
        for (int id : {10, 11, 12, 13, 14}) GetProvince(id)->controller = foreign;
    }
}

class PeaceMeterGolden : public PeaceOfferTest, public ::testing::WithParamInterface<int> {
protected:
    // 0 stands for the 565 format and 1 for 555, matching the suffix of the picture's name below.
    int PixelFormat() const override { return GetParam(); }
};

TEST_P(PeaceMeterGolden, TheMeterWithItsScore) {
    MakeWar({kPlayer}, {kForeign});
    Occupy({11, 12});
    CPeaceOfferWindow* w = Open();
    // Two of five provinces held give 40. Checking it first keeps a wrong score from showing up
    // merely as a picture that differs.
    ASSERT_EQ(w->score, 40);
    Draw(*w);
    const CSprite& scale = *w->heavensSprite;
    wintest::ExpectGolden(std::string("peace_meter") + (GetParam() == 0 ? "_565" : "_555"),
                          wintest::Crop(scale.x, scale.y, scale.x + 220, scale.y + 44));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PeaceMeterGolden, ::testing::Values(0, 1));

} // namespace
