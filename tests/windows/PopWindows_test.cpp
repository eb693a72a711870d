// The pop list of the selected province (window 39) and the pop information
// window (window 40) over a hand-made world: rows and their rebuild, the
// row click, the buttons each pop type shows, the commands they post as the
// machine that runs the simulation and as a client, the tooltips, the need
// records and the arrows through the province's pops.
#include "GoldenCrop.h"
#include "WindowWorld.h"

#include "gfx/ScrollList.h"
#include "windows/PopListWindow.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/PopNeeds.h"
#include "world/PopShares.h"
#include "world/PopTypes.h"

namespace {

// Drives the pop list of the selected province and the information window of a single pop, using
// pops that each test adds to one province of the player. The list finds its pops through the
// selected province, the information window through the subject set on the country before it
// opens. Both look at the world again when they get an event, so tests change a pop or the
// country, tick, and then read buttons, rows and tooltips. Clicks are judged by the messages they
// leave in sent. Need tables and the ruling party pointer outlive a test body, so teardown resets
// them.
class PopWindowTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        province = &Owned(1, player, "Hill");
        // Ample manpower keeps conversions from failing for want of it, and a factor of 1 leaves
        // the needs unscaled. Tests about costs or needs set their own values.
        player->manpower = 1.0e6f;
        player->techCategoryFactor = 1.0f;
        Select(1);
    }
    void TearDown() override {
        // One test points this at a party on its own stack, so it is cleared before the base takes
        // the world down. The need tables are global and would otherwise carry over into the next
        // test.
        player->rulingPartyObject = nullptr;
        ResetPopNeeds();
        WindowWorldTest::TearDown();
    }
    CPopListWindow* OpenList() {
        player->OpenWindow(CPopListWindow::kId, true);
        auto* w = dynamic_cast<CPopListWindow*>(player->GetWindow(CPopListWindow::kId));
        if (w) w->Draw(0);
        return w;
    }
    // The subject is set first, because the window takes the pop to show from the country when it
    // opens.
    CPopInfoWindow* OpenInfo(const CPop* pop) {
        player->SetSubject(pop->GetId().type, pop->GetId().id);
        player->OpenWindow(CPopInfoWindow::kId, true);
        auto* w = dynamic_cast<CPopInfoWindow*>(player->GetWindow(CPopInfoWindow::kId));
        if (w) w->Draw(0);
        return w;
    }
    // Widgets are hidden by moving them to x -1000 or beyond and not by a flag.
    static bool Shown(const CSprite& s) { return s.x > -1000; }
    // Asks two pixels inside the widget's corner; no tooltip becomes an empty string.
    static std::string Tip(CPopInfoWindow& w, const CSprite& s) {
        const char* text = w.GetInstantTooltip(s.x + 2, s.y + 2);
        return text ? text : "";
    }
    // Takes the pop out of the province before deleting it, so the province never lists a dead
    // pop. An open window may still hold its id, and the caller's pointer must not be used
    // afterwards.
    void Remove(CPop* pop) {
        province->pops.Remove(pop);
        delete pop;
    }
    CProvince* province = nullptr;
};

TEST_F(PopWindowTest, TheListHasARowPerPopAndRebuildsWhenThePopsChange) {
    CPop* a = AddPop(*province, kPopFarmers, 1, 0.5f);
    AddPop(*province, kPopLabourers, 2, 0.3f);
    CPop* c = AddPop(*province, kPopAristocrats, 1, 0.02f);
    CPopListWindow* w = OpenList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), FormatText(Text("POPLISTOVERVIEW"), "Hill"));
    EXPECT_EQ(w->RowCount(), 3);
    ASSERT_NE(w->RowOf(a->GetId()), nullptr);
    EXPECT_EQ(w->RowOf(a->GetId())->GetHeight(), 58);
    // A pop added while the list is open: rebuilt at the next event.
    CPop* d = AddPop(*province, kPopCraftsmen, 1, 0.1f);
    Tick(*w);
    EXPECT_EQ(w->RowCount(), 4);
    EXPECT_NE(w->RowOf(d->GetId()), nullptr);
    // A pop gone: its row answers "remove me", the window takes the event
    // and rebuilds.
    Remove(c);
    // Drawn while the row of the deleted pop is still there, so drawing has to cope with a pop
    // that can no longer be found.
    w->Draw(0);
    EXPECT_EQ(Tick(*w), 3);
    EXPECT_EQ(w->RowCount(), 3);
    w->Draw(0);
    // Another province selected: its pops on the next open.
    Select(2);
    Owned(2, player);
    OpenList();
    // Still read through the pointer from the first opening: the country keeps one list window and
    // refills it. Province 2 has no pops, so no row of province 1 may remain.
    EXPECT_EQ(w->RowCount(), 0);
}

// The values are cut to whole numbers and not rounded: a militancy of 3.7 must read 3, and a
// consciousness of 2.2 must read 2.
TEST_F(PopWindowTest, ARowsTooltipGivesMilitancyAndConsciousness) {
    CPop* pop = AddPop(*province, kPopLabourers, 1, 0.5f);
    pop->SetMilitancy(3.7f);
    pop->SetConsciousness(2.2f);
    CPopListWindow* w = OpenList();
    CPopListRow* row = w->RowOf(pop->GetId());
    ASSERT_NE(row, nullptr);
    const char* text = w->GetInstantTooltip(row->x + 10, row->y + 10);
    ASSERT_NE(text, nullptr);
    const std::string tip = text;
    EXPECT_EQ(tip.rfind(Text("PI_MIL") + ": 3 (", 0), 0u) << tip;
    EXPECT_NE(tip.find("-----------------------------\n" + Text("PI_CON") + ": 2("), std::string::npos) << tip;
    // Outside every row: none.
    EXPECT_EQ(w->GetInstantTooltip(5, 5), nullptr);
}

TEST_F(PopWindowTest, ClickingARowOpensThePopWithAHistoryEntryAndArrows) {
    // A second pop, so that the click has to pick the right row and not merely the only one.
    AddPop(*province, kPopFarmers, 1, 0.5f);
    CPop* pop = AddPop(*province, kPopLabourers, 1, 0.5f);
    CPopListWindow* w = OpenList();
    Click(*w, *w->RowOf(pop->GetId())->face);
    ASSERT_EQ(player->GetCurrentWindowId(), CPopInfoWindow::kId);
    auto* info = dynamic_cast<CPopInfoWindow*>(player->GetWindow(CPopInfoWindow::kId));
    EXPECT_EQ(info->GetSubject(), pop->GetId());
    EXPECT_EQ(player->GetTitleText(), Text("POPINFO"));
    ASSERT_FALSE(player->History().empty());
    // The list itself is the last entry, so going back from the pop returns to it.
    EXPECT_EQ(player->History().back()->windowId, CPopListWindow::kId);
    EXPECT_TRUE(info->HasArrows());
    // Reached from elsewhere (a factory's workers): no arrows.
    player->OpenWindow(16, false);
    // The subject is set again once window 16 is open. The pop is the same as before; only the
    // window it is reached from differs, and that decides about the arrows.
    player->SetSubject(pop->GetId().type, pop->GetId().id);
    player->OpenWindow(CPopInfoWindow::kId, false);
    EXPECT_FALSE(info->HasArrows());
}

TEST_F(PopWindowTest, TheButtonsEachPopTypeShows) {
    for (int type = 0; type < kPopTypeCount; ++type) {
        SCOPED_TRACE(type);
        CPop* pop = AddPop(*province, type, 1, 0.5f);
        CPopInfoWindow* w = OpenInfo(pop);
        // Aristocrats and capitalists have no split button at any size; for the other types the
        // size only decides whether it is enabled.
        const bool split = type != kPopAristocrats && type != kPopCapitalists;
        EXPECT_EQ(Shown(w->GetSplitButton()), split);
        EXPECT_EQ(Shown(w->GetDemobiliseButton()), type == kPopSoldiers);
        int shown = 0;
        for (int target = 0; target < kPopTypeCount; ++target) {
            // Soldiers get no conversion buttons, whatever the path table says; their way out is
            // the demobilise button.
            const bool path = type != kPopSoldiers && IsPopConversionPath(type, target);
            EXPECT_EQ(Shown(w->GetConvertButton(target)), path) << target;
            if (path) {
                // On conversion paths, stacked 20 px apart from y + 28.
                EXPECT_EQ(w->GetConvertButton(target).y, w->y + 28 + 20 * shown);
                ++shown;
            }
        }
        Remove(pop);
    }
}

TEST_F(PopWindowTest, SplitAboveFourTenthsOnlyAndNeverForTheRich) {
    // The limit itself is refused: 0.4 posts nothing and 0.41 splits. The rich are tried at 0.9,
    // so that their size cannot be the reason for the refusal.
    const struct {
        int type;
        float size;
        bool posts;
    } rows[] = {{kPopFarmers, 0.4f, false},     {kPopFarmers, 0.41f, true}, {kPopAristocrats, 0.9f, false},
                {kPopCapitalists, 0.9f, false}, {kPopSoldiers, 0.9f, true}};
    for (bool asHost : {true, false})
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << (asHost ? "host " : "client ") << r.type << " " << r.size);
            host = asHost;
            sent.clear();
            CPop* pop = AddPop(*province, r.type, 1, r.size);
            CPopInfoWindow* w = OpenInfo(pop);
            Tick(*w); // the buttons follow the pop at every event
            CTextButton& split = w->GetSplitButton();
            if (Shown(split)) {
                EXPECT_EQ(split.disabled, !r.posts);
                EXPECT_EQ(Tip(*w, split), Text(r.posts ? "SPLIT_BUTTON_TOOL_TIP_OK" : "SPLIT_BUTTON_TOOL_TIP_FAIL"));
                Click(*w, split);
            } else {
                // Where it would stand, a click splits nothing.
                const int cx = w->x + 20, cy = w->y + 130;
                CInputAccess::SetMousePos(cx, cy);
                // Press and release are sent by hand, because Click aims at a widget and this one
                // is off the screen.
                w->HandleEvent(Input(kInputLeftDown, cx, cy).get());
                w->HandleEvent(Input(kInputLeftUp, cx, cy).get());
            }
            const std::vector<SSent> posts = SentWith(456);
            ASSERT_EQ(posts.size(), r.posts ? 1u : 0u);
            if (r.posts) {
                // Only the client's command travels on the wire; the host's own is posted without
                // it.
                EXPECT_EQ(posts[0].wire, !asHost);
                EXPECT_EQ(posts[0].Object(CPopEvent::kCountryOffset), player->GetId());
                EXPECT_EQ(posts[0].Object(CPopEvent::kPopOffset), pop->GetId());
            }
            Remove(pop);
        }
}

TEST_F(PopWindowTest, ConvertingAndDemobilisingPostTheTargetType) {
    // The first row has no target button: demobilising must turn soldiers into labourers by
    // itself. In the other two the posted type is that of the button.
    const struct {
        int type;
        int target; // the button clicked; -1 demobilise
        int posted;
    } rows[] = {{kPopSoldiers, -1, kPopLabourers}, {kPopFarmers, kPopClerks, kPopClerks},
                {kPopLabourers, kPopSoldiers, kPopSoldiers}};
    for (bool asHost : {true, false})
        for (const auto& r : rows) {
            SCOPED_TRACE(testing::Message() << (asHost ? "host " : "client ") << r.type);
            host = asHost;
            sent.clear();
            CPop* pop = AddPop(*province, r.type, 1, 0.3f);
            CPopInfoWindow* w = OpenInfo(pop);
            CTextButton& button = r.target < 0 ? w->GetDemobiliseButton() : w->GetConvertButton(r.target);
            // The disabled flag and the tooltip follow the pop at an event, so one is handed over
            // before they are read.
            Tick(*w);
            ASSERT_FALSE(button.disabled);
            EXPECT_EQ(Tip(*w, button), r.target < 0 ? Text("PL_DEMOB_IRO_1") : Text("PL_NOCOST"));
            Click(*w, button);
            const std::vector<SSent> posts = SentWith(333);
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(posts[0].wire, !asHost);
            EXPECT_EQ(posts[0].Object(CConvertPopEvent::kCountryOffset), player->GetId());
            EXPECT_EQ(posts[0].Object(CConvertPopEvent::kPopOffset), pop->GetId());
            EXPECT_EQ(posts[0].Int(CConvertPopEvent::kTypeOffset), r.posted);
            // Only the low byte is compared, since the flag is read as an int and the bytes beside
            // it do not belong to the check.
            EXPECT_EQ(posts[0].Int(CConvertPopEvent::kFreeOffset) & 0xFF, 0);
            Remove(pop);
        }
}

TEST_F(PopWindowTest, RefusedConversionsAreDisabledAndSayWhy) {
    CParty party;
    party.country = kPlayer;
    party.citizenshipPolicy = kPolicyFullCitizenship;
    // The party is a local variable, so the country must not point at it once this body ends. It
    // is cleared further down, and TearDown does so too if the test stops early.
    player->rulingPartyObject = &party;
    player->rulingParty = CObjectId(kIdTypeParty, 1);
    CPop* soldiers = AddPop(*province, kPopSoldiers, 1, 0.3f);
    CPop* farmers = AddPop(*province, kPopFarmers, 1, 0.3f);
    // Jingoists keep their soldiers.
    party.warPolicy = kPolicyJingoism;
    // Opened after the policy is set, and given an event, so that the button is judged by the new
    // policy. The later cases repeat both steps.
    CPopInfoWindow* w = OpenInfo(soldiers);
    Tick(*w);
    EXPECT_TRUE(w->GetDemobiliseButton().disabled);
    EXPECT_EQ(Tip(*w, w->GetDemobiliseButton()), Text("PL_CON_2"));
    Click(*w, w->GetDemobiliseButton());
    EXPECT_TRUE(SentWith(333).empty());
    // Pacifists raise none.
    party.warPolicy = kPolicyPacifism;
    w = OpenInfo(farmers);
    Tick(*w);
    CTextButton& toSoldiers = w->GetConvertButton(kPopSoldiers);
    EXPECT_TRUE(toSoldiers.disabled);
    // Only the start of the text is compared, as more may follow the refusal.
    EXPECT_EQ(Tip(*w, toSoldiers).rfind(FormatText(Text("PL_CON_1"), ""), 0), 0u) << Tip(*w, toSoldiers);
    Click(*w, toSoldiers);
    EXPECT_TRUE(SentWith(333).empty());
    // A province another country holds: nothing converts there.
    party.warPolicy = 15;
    // The player still owns the province, but control decides: with country 20 in control even the
    // conversion to clerks is refused.
    province->controller = Country(20);
    w = OpenInfo(farmers);
    Tick(*w);
    EXPECT_TRUE(w->GetConvertButton(kPopClerks).disabled);
    EXPECT_EQ(Tip(*w, w->GetConvertButton(kPopClerks)), Text("PL_CON_NOCONTROL"));
    // The soldiers' button without a ruling party: the plain refusal.
    player->rulingPartyObject = nullptr;
    // Id and pointer are cleared together, as the country keeps both. Country 20 still controls
    // the province here, yet the soldiers' button gives its plain refusal and not the one about
    // control.
    player->rulingParty = CObjectId();
    w = OpenInfo(soldiers);
    Tick(*w);
    EXPECT_EQ(Tip(*w, w->GetDemobiliseButton()), Text("PL_DEMOB_IRO_0"));
}

TEST_F(PopWindowTest, AConversionItCannotPayForNamesItsCostAndWhatIsMissing) {
    // Brings in the conversion costs that this test looks through for one the country cannot meet.
    LoadPopTypes();
    ASSERT_NE(player->cultures, nullptr);
    player->cultures->Add(1); // the pop's culture may serve
    // Replaces the million from SetUp, so that any cost in manpower or leadership goes unpaid.
    player->manpower = 0.0f;
    player->leadership = 0.0f;
    CPop* pop = AddPop(*province, kPopFarmers, 1, 0.5f);
    int target = -1;
    // Looks for the first type farmers may become whose price asks for something besides cash.
    // Cash alone does not count, since this test does not empty the treasury.
    for (int t = 0; t < kPopTypeCount && target < 0; ++t) {
        if (!IsPopConversionPath(kPopFarmers, t)) continue;
        const CPrice& cost = PopConversionCost(t);
        bool unpaid = cost.manpower > 0.0f || cost.leadership > 0.0f;
        for (float amount : cost.goods) unpaid = unpaid || amount > 0.0f;
        if (unpaid) target = t;
    }
    ASSERT_GE(target, 0) << "the generated conversion costs ask for more than cash";
    CPopInfoWindow* w = OpenInfo(pop);
    Tick(*w);
    CTextButton& button = w->GetConvertButton(target);
    EXPECT_TRUE(button.disabled);
    const CPrice& cost = PopConversionCost(target);
    // The text has three parts: the refusal with the full cost, the lead-in to what is missing,
    // and the shortfall worked out against this country.
    EXPECT_EQ(Tip(*w, button), FormatText(Text("PL_CON_IRO_0"), cost.Describe()) + Text("PL_CON_ERR") +
                                   cost.Shortfall(*player).Describe());
    Click(*w, button);
    EXPECT_TRUE(SentWith(333).empty());
    // The militancy and consciousness frames explain their rates.
    CProvince* selected = GetProvince(1);
    auto tipAt = [&](int px, int py) {
        const char* text = w->GetInstantTooltip(px, py);
        return std::string(text ? text : "");
    };
    // Both expected texts come from the pop itself, so this checks that the window asks the right
    // pop with the selected province, not how the rates are worded.
    EXPECT_EQ(tipAt(w->x + 30, w->y + 280), pop->MilitancyTooltip(*player, selected));
    EXPECT_EQ(tipAt(w->x + 30, w->y + 310), pop->ConsciousnessTooltip(*player, selected));
    // TearDown resets the needs but not these tables, so a test that loads them also puts them
    // back.
    ResetPopTypes();
}

TEST_F(PopWindowTest, TheNeedRecordsScaleByTheCountryAndShowWhatWasMissing) {
    LifeNeeds[kPopFarmers].goods[3] = 2.0f;
    LifeNeeds[kPopFarmers].goods[5] = 1.0f;
    EverydayNeeds[kPopFarmers].goods[7] = 4.0f;
    LuxuryNeeds[kPopFarmers].cash = 9.0f; // not a good: scaled, never a shortfall
    player->techCategoryFactor = 1.5f;
    CPop* pop = AddPop(*province, kPopFarmers, 1, 0.5f);
    // One entry per good, the part of the need that went unmet: 0 is fully supplied and 1 is gone
    // without.
    float shares[popshares::kGoods] = {};
    shares[3] = 0.5f;
    shares[7] = 0.25f;
    shares[9] = 1.0f; // a good the type does not need
    popshares::Set(*pop, shares);
    CPopInfoWindow* w = OpenInfo(pop);
    Tick(*w);
    // A shortfall replaces the need with its missing part as a negative number: 2.0 x 1.5 = 3.0
    // needed, half of it missing, gives -1.5. Good 5 has no shortfall and shows its full need, 1.0
    // x 1.5. The pop's size of 0.5 plays no part.
    EXPECT_FLOAT_EQ(w->GetNeeds(0).goods[3], -1.5f);
    EXPECT_FLOAT_EQ(w->GetNeeds(0).goods[5], 1.5f);
    // Needed 4.0 x 1.5 = 6.0, a quarter of it missing, again -1.5. Good 9 stays at 0 in spite of
    // its share of 1.0, because nothing of it is needed.
    EXPECT_FLOAT_EQ(w->GetNeeds(1).goods[7], -1.5f);
    EXPECT_FLOAT_EQ(w->GetNeeds(1).goods[9], 0.0f);
    EXPECT_FLOAT_EQ(w->GetNeeds(2).cash, 13.5f);
    // Drawing fixes the places of the three records, 60 pixels apart, so needX and needY are read
    // after it.
    w->Draw(0);
    EXPECT_EQ(w->needY[0], w->y + 365);
    EXPECT_EQ(w->needY[1], w->y + 425);
    EXPECT_EQ(w->needY[2], w->y + 485);
    // The drawn good under the mouse names itself.
    const std::vector<PriceLayoutItem> items = w->GetNeeds(0).Layout(w->needX[0], w->needY[0], {});
    ASSERT_FALSE(items.empty());
    const char* tip = w->GetInstantTooltip(items[0].x + 2, items[0].y + 2);
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(std::string(tip).empty());
}

TEST_F(PopWindowTest, TheArrowsStepThroughTheProvincesPopsAndWrap) {
    CPop* pops[3];
    for (int i = 0; i < 3; ++i) pops[i] = AddPop(*province, kPopFarmers, 1, 0.1f * (i + 1));
    // Starts at the last pop, so the very first step forward already has to wrap.
    CPopInfoWindow* w = OpenInfo(pops[2]);
    w->ShowNext();
    EXPECT_EQ(w->GetSubject(), pops[0]->GetId()) << "the forward arrow wraps to the first";
    w->ShowNext();
    EXPECT_EQ(w->GetSubject(), pops[1]->GetId());
    // From the second pop, one step back reaches the first and the next wraps round to the last.
    w->ShowPrevious();
    w->ShowPrevious();
    EXPECT_EQ(w->GetSubject(), pops[2]->GetId()) << "the back arrow wraps to the last";
    EXPECT_TRUE(player->History().empty()) << "stepping adds no history";
    // The hot key works as the click.
    w->DrawArrows(0, w->y);
    auto key = Input(kInputKey, 0, 0, '.');
    w->HandleArrowButtons(key.get());
    EXPECT_EQ(w->GetSubject(), pops[0]->GetId());
    // No pops in the selected province: nothing happens.
    Owned(2, player);
    Select(2);
    // The steps go through the selected province and not the one the pop lives in. With province 2
    // empty there is nowhere to go and the subject stays.
    w->ShowNext();
    EXPECT_EQ(w->GetSubject(), pops[0]->GetId());
}

TEST_F(PopWindowTest, APopReadWithValuesOutsideItsTablesIsShownSafely) {
    CPop* pop = AddPop(*province, kPopFarmers, 1, 0.5f);
    CPopListWindow* list = OpenList();
    // Changed after the list was opened, so its rows were built from good values and the next draw
    // is the first to meet the bad ones.
    pop->SetType(12);
    pop->SetCulture(-3);
    pop->religion = 99;
    pop->ideology = 9;
    pop->dominantIssue = 40;
    pop->secondaryIssue = -2;
    list->Draw(0);
    // Rows are found by the pop's id, which the spoiled values leave alone.
    CPopListRow* row = list->RowOf(pop->GetId());
    ASSERT_NE(row, nullptr);
    EXPECT_NE(list->GetInstantTooltip(row->x + 10, row->y + 10), nullptr);
    CPopInfoWindow* w = OpenInfo(pop);
    Tick(*w);
    w->Draw(0);
    for (int t = 0; t < kPopTypeCount; ++t) EXPECT_FALSE(Shown(w->GetConvertButton(t)));
    // A type outside the table has no needs at all, not those of some neighbouring type.
    EXPECT_FLOAT_EQ(w->GetNeeds(0).cash, 0.0f);
    // Sweeps the window in steps of 7 by 9 pixels. The texts are ignored; the point is that asking
    // anywhere copes with the odd values.
    for (int px = w->x; px < w->x + 240; px += 7)
        for (int py = w->y; py < w->y + 560; py += 9) w->GetInstantTooltip(px, py);
    // A pop gone takes no event.
    Remove(pop);
    // The window still names the deleted pop as its subject. It must fail to find it, leave the
    // event untaken, draw and give no tooltip.
    EXPECT_EQ(Tick(*w), 0);
    w->Draw(0);
    EXPECT_EQ(w->GetInstantTooltip(w->x + 30, w->y + 40), nullptr);
}

// The supplies frame of the pop information window, with a need met and
// needs gone without, in both pixel formats. HALBRENT_WRITE_GOLDENS=dir
// writes the crops there.
class PopGoldens : public PopWindowTest, public testing::WithParamInterface<int> {
protected:
    // Parameter 0 draws in 565 and 1 in 555, matching the suffixes of the golden names.
    int PixelFormat() const override { return GetParam(); }
};

TEST_P(PopGoldens, TheNeedRecords) {
    LifeNeeds[kPopLabourers].goods[2] = 1.0f;
    LifeNeeds[kPopLabourers].goods[4] = 0.5f;
    EverydayNeeds[kPopLabourers].goods[10] = 2.0f;
    LuxuryNeeds[kPopLabourers].goods[20] = 0.25f;
    CPop* pop = AddPop(*province, kPopLabourers, 1, 0.5f);
    float shares[popshares::kGoods] = {};
    // Good 4 is wholly missing and good 10 half missing, 1.0 of the 2.0 needed. Goods 2 and 20
    // have no share and count as supplied, so both kinds of entry appear in the picture.
    shares[4] = 1.0f;
    shares[10] = 0.5f;
    popshares::Set(*pop, shares);
    pop->lifeSatisfaction = 0.8f;
    pop->everydaySatisfaction = 0.5f;
    pop->luxurySatisfaction = 0.0f;
    CPopInfoWindow* w = OpenInfo(pop);
    Tick(*w);
    // Filled before the draw, as the crop is taken from this image and would otherwise hold
    // whatever lay there before.
    BackImage->Fill(CGfxAccess::PackColor(150, 132, 120));
    w->Draw(0);
    wintest::ExpectGolden(std::string("pop_needs") + (GetParam() == 0 ? "_565" : "_555"),
                          wintest::Crop(w->x + 16, w->y + 330, w->x + 230, w->y + 532));
}

// Runs the golden test once for each pixel format. The plain tests of the parent fixture are not
// repeated by it.
INSTANTIATE_TEST_SUITE_P(BothFormats, PopGoldens, testing::Values(0, 1));

} // namespace
