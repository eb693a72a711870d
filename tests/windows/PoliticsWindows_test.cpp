// The politics window over a hand-made world: the opinion poll by voting
// rights, the election frame and its button, and the buttons that open the
// party overview and the two reform windows.
#include "WindowWorld.h"

#include "country/CommandHandlers.h"
#include "world/CountryHandlers.h"
#include "gfx/BoxPanel.h"
#include "gfx/PieChart.h"
#include "windows/PoliticsWindows.h"
#include "gfx/ScrollList.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Politics.h"

namespace {

// Drives the politics window, the two reform windows and the party overview through a player
// country whose fields each test sets by hand. The usual path is to set the country, open the
// window, draw it, give it an event, click a widget and then read the messages collected in sent.
// Country fields go in before opening, and what a draw or an event refreshes is read only after
// that step. The reform and party fixtures derive from the politics fixture, so its handlers, its
// joined session and its teardown serve all the tests here.
constexpr int kDemocracy = 0;

class PoliticsWindowTest : public WindowWorldTest {
protected:
    // The base world comes first, as the rest builds on it. The reset stands before the install,
    // so that the command handlers go in on top of it and are not undone by it.
    void SetUp() override {
        WindowWorldTest::SetUp();
        ResetCountryHandlers();
        InstallCommandHandlers();
        // Both machines are in a session: what they broadcast goes on the
        // wire too.
        MessageHooks().isSessionJoined = [] { return true; };
    }
    // Lets go of the ruling party before the party list is cleared, because Rule points the
    // country at a party of that list. The base teardown comes last, since player is still used
    // here.
    void TearDown() override {
        player->rulingPartyObject = nullptr;
        ClearParties();
        ResetCountryHandlers();
        WindowWorldTest::TearDown();
    }
    // The new party goes into the global list and, by id, into the player's dormant list. Tests
    // get the id and not the pointer, and fetch the object with FindParty, so each number may be
    // used only once between two calls of ClearParties.
    CObjectId AddParty(int number, const char* name, int ideology = 2, bool minority = false) {
        auto* p = new CParty;
        p->SetId(CObjectId(kIdTypeParty, number));
        p->SetName(name);
        p->ideology = ideology;
        p->minority = minority;
        p->country = kPlayer;
        GetPartyList().AddTail(p);
        player->dormantParties.AddTail(p->GetId());
        return p->GetId();
    }
    // The country keeps its ruling party twice, as an id and as a pointer, and this sets both
    // together. The party must already be in the list, so AddParty comes first.
    void Rule(const CObjectId& id) {
        player->rulingParty = id;
        player->rulingPartyObject = FindParty(id.id);
    }
    // Gives null when the country has no window of that number or one of another class, since the
    // cast is a checked one.
    CPoliticsWindow* Open() {
        player->OpenWindow(CPoliticsWindow::kId, true);
        return dynamic_cast<CPoliticsWindow*>(player->GetWindow(CPoliticsWindow::kId));
    }
    CPop* Voter(CProvince& p, int type, int ideology, float size) {
        CPop* pop = AddPop(p, type, 1, size);
        pop->ideology = ideology;
        return pop;
    }
    // A campaign started a month ago, or none for two years.
    void Campaign(bool running) {
        // Both cases count back from today. One month lies within the nine months that lead from a
        // campaign's start to its election, two years lie far beyond them.
        player->lastCampaignStart = today;
        if (running)
            player->lastCampaignStart.AddMonths(-1);
        else
            player->lastCampaignStart.AddYears(-2);
    }
};

// Checks each level of voting rights against types on both sides of the table. Rights 2, for
// example, must admit types 0 to 4 and refuse -1 and 5 to 10.
TEST_F(PoliticsWindowTest, VotingRightsAdmitPopTypes) {
    const struct {
        int rights;
        int lastAdmitted; // -1: none
    } rows[] = {{0, -1}, {1, 2}, {2, 4}, {3, 8}, {7, -1}, {-1, -1}};
    // A lastAdmitted of -1 makes the expected value false for all types, as no type is both at
    // least 0 and at most -1. So rights 0, and the unknown values 7 and -1, admit nobody.
    for (const auto& r : rows)
        for (int type = -1; type <= 10; ++type)
            EXPECT_EQ(CPoliticsWindow::Admits(r.rights, type), type >= 0 && type <= r.lastAdmitted)
                << r.rights << " " << type;
}

// With rights at 0 the pops have no say: the poll holds a single record of weight 1.0 under the
// ruling party's ideology.
TEST_F(PoliticsWindowTest, WithoutVotingRightsThePollIsTheRulingPartyAlone) {
    CProvince& p = Owned(1, player);
    Voter(p, 0, 3, 0.5f);
    SetPolicy(0);
    // Differs from the voter's ideology 3, so the key of the record tells whether the poll came
    // from the party or from the pop.
    party->ideology = 5;
    player->votingRights = 0;
    CPoliticsWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_FLOAT_EQ(w->Poll().total, 1.0f);
    EXPECT_EQ(w->Poll().records[0].key, 5);
    EXPECT_EQ(w->Poll().NonEmpty(), 1);
    EXPECT_EQ(w->GetPie().values.size(), 1u);
    w->Draw(0);
    // The line count is left behind by Draw, so it is read only after drawing.
    EXPECT_EQ(w->lastPollLines, 1);
    EXPECT_EQ(player->GetTitleText(), Text("POLITICAL_INFO"));
    // No ruling party: nothing at all.
    player->rulingPartyObject = nullptr;
    // Opened again so that the poll is built anew without the party.
    w = Open();
    // An empty poll has a total of 0.001 and not 0, so emptiness is better judged by the records
    // or the pie than by comparing the total with zero.
    EXPECT_FLOAT_EQ(w->Poll().total, 0.001f);
    EXPECT_TRUE(w->GetPie().values.empty());
}

TEST_F(PoliticsWindowTest, NoAdmittedPopGivesAnEmptyPollAndSixLinesAtMost) {
    CProvince& p = Owned(1, player);
    player->votingRights = 1; // landed: types 0..2
    // Types 5 and 9 both lie past type 2, the last one admitted at this level, so neither pop
    // counts. The first comes back into the sum below.
    Voter(p, 5, 0, 0.4f);
    Voter(p, 9, 2, 0.4f);
    CPoliticsWindow* w = Open();
    EXPECT_FLOAT_EQ(w->Poll().total, 0.001f);
    EXPECT_TRUE(w->GetPie().values.empty());
    w->Draw(0);
    EXPECT_EQ(w->lastPollLines, 0);

    // Suffrage, seven ideologies with voters: all in the pie, six lines, the
    // smallest left out. A pop with an ideology off the table is not counted.
    player->votingRights = 3;
    // Sizes run from 0.1 for ideology 0 to 0.7 for ideology 6, 2.8 together. The pop types 0 to 6
    // are all admitted at rights 3, which reach up to type 8.
    for (int ideology = 0; ideology < 7; ++ideology)
        Voter(p, ideology, ideology, 0.1f * static_cast<float>(ideology + 1));
    Voter(p, 1, 99, 5.0f);
    w = Open();
    // The extra 0.4 is the type 5 pop from above, now admitted, while the type 9 pop still is not.
    // Had the pop of ideology 99 counted, the total would be 8.2 and not 3.2.
    EXPECT_NEAR(w->Poll().total, 2.8f + 0.4f, 1e-4);
    EXPECT_EQ(w->GetPie().values.size(), 7u);
    // Records are ordered from the largest down. Ideology 6 leads with 0.7. Ideology 0 has 0.1 and
    // the older 0.4, so it is not the last; ideology 1 with 0.2 is.
    EXPECT_EQ(w->Poll().records[0].key, 6);
    EXPECT_EQ(w->Poll().records[6].key, 1);
    w->Draw(0);
    EXPECT_EQ(w->lastPollLines, 6);
}

// Showing the button and enabling it are separate rules. A running campaign hides it, while a
// country without voters or with government 4 still shows it, but disabled.
TEST_F(PoliticsWindowTest, TheElectionButtonByCampaignAndElectionRules) {
    Owned(1, player);
    const struct {
        bool campaign;
        int government, votingRights;
        bool shown, enabled;
    } rows[] = {
        {false, kDemocracy, 3, true, true},
        {false, kDemocracy, 0, true, false},
        {false, 4, 3, true, false},
        {true, kDemocracy, 3, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << r.campaign << r.government << r.votingRights);
        Campaign(r.campaign);
        player->government = r.government;
        player->votingRights = r.votingRights;
        CPoliticsWindow* w = Open();
        w->Draw(0);
        EXPECT_EQ(w->lastElectionShown, r.shown);
        // The rule itself lives in the country. The button is compared with the same expectation
        // after the event below, so the two cannot drift apart unnoticed.
        EXPECT_EQ(player->CanCallElection(), r.enabled);
        Tick(*w);
        EXPECT_EQ(w->GetElectionButton().disabled, !r.enabled);
        if (r.campaign) {
            // The polling day is nine months after the campaign's start. As Campaign sets the
            // start one month back, the date shown lies about eight months ahead of today.
            CDate election = player->lastCampaignStart;
            election.AddMonths(9);
            EXPECT_EQ(w->lastElectionDate, windowkit::FormatGameDate(election));
        }
    }
}

TEST_F(PoliticsWindowTest, CallingAnElectionPostsTheCampaignStart) {
    // Runs once as the machine that hosts and once as a client. The list of sent messages is
    // emptied in each round, so that the count below covers one click only.
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        sent.clear();
        Owned(1, player);
        Campaign(false);
        player->government = kDemocracy;
        player->votingRights = 3;
        CPoliticsWindow* w = Open();
        w->Draw(0);
        Click(*w, w->GetElectionButton());
        // The campaign start goes to the country itself and out on the wire
        // to the other machines.
        const std::vector<SSent> posts = SentWith(396);
        ASSERT_EQ(posts.size(), 1u);
        // Host and client both send on the wire here, because SetUp reports a joined session.
        EXPECT_TRUE(posts[0].wire);
        // During the campaign the button is gone and a click where it stood
        // posts nothing.
        Campaign(true);
        sent.clear();
        // The window stays open while the campaign begins, so it is this draw, and not a new
        // opening, that must take the button away.
        w->Draw(0);
        EXPECT_FALSE(w->lastElectionShown);
        Click(*w, w->GetElectionButton());
        EXPECT_TRUE(SentWith(396).empty());
    }
}

TEST_F(PoliticsWindowTest, TheLargeButtonsOpenTheirWindows) {
    Owned(1, player);
    const struct {
        // A pointer to a member function, since each button has a getter of its own; it is called
        // on the window opened in the loop.
        CDrawnButton& (CPoliticsWindow::*button)();
        int window;
    } rows[] = {{&CPoliticsWindow::GetPartiesButton, 45},
                {&CPoliticsWindow::GetPoliticalButton, 46},
                {&CPoliticsWindow::GetSocialButton, 47}};
    for (const auto& r : rows) {
        // Without this the entries of earlier rows would add up and the size checked below would
        // be 1 in the first round only.
        player->ClearWindowHistory();
        CPoliticsWindow* w = Open();
        w->Draw(0);
        Click(*w, (w->*r.button)());
        EXPECT_EQ(player->GetCurrentWindowId(), r.window);
        EXPECT_EQ(player->History().size(), 1u);
    }
}

} // namespace

namespace {

// Adds to the politics fixture what both reform windows share: opening either class by its type,
// and finding the buttons of one reform.
class ReformsWindowTest : public PoliticsWindowTest {
protected:
    // Draws and then hands over one event, so that the buttons have their places and their
    // disabled flags before a test looks at them. The result is null if the window is not a W.
    template <class W> W* OpenReforms() {
        player->OpenWindow(W::kId, true);
        auto* w = dynamic_cast<W*>(player->GetWindow(W::kId));
        if (w) {
            w->Draw(0);
            Tick(*w);
        }
        return w;
    }
    // The buttons of a reform group: their window numbers.
    static std::vector<int> GroupButtons(CReformsWindow& w, int group) {
        // The numbers count through the whole window and not within the group, so they can be
        // passed straight to ButtonValue and GetLevelButton.
        std::vector<int> out;
        for (int n = 0; n < w.ButtonCount(); ++n)
            if (w.ButtonGroup(n) == group) out.push_back(n);
        return out;
    }
};

TEST_F(ReformsWindowTest, SixteenAndThirtyLevelButtonsInTableOrder) {
    Owned(1, player);
    auto* political = OpenReforms<CPoliticalReformsWindow>();
    auto* social = OpenReforms<CSocialReformsWindow>();
    ASSERT_TRUE(political && social);
    // The counts include the button of each current level, which is moved off the screen but keeps
    // its number.
    EXPECT_EQ(political->ButtonCount(), 16);
    EXPECT_EQ(social->ButtonCount(), 30);
    // Public meetings: allowed (1) first, then not allowed (0).
    EXPECT_EQ(political->ButtonValue(4), 1);
    // Button order is therefore not value order. Tests that want a certain level look for it with
    // ButtonValue.
    EXPECT_EQ(political->ButtonValue(5), 0);
    EXPECT_EQ(player->GetTitleText(), Text("REFORMS_SCREEN"));
}

// The current level has no button; another level posts exactly one command
// with its value, by the message of its reform.
TEST_F(ReformsWindowTest, TheCurrentLevelHasNoButtonAndAnotherPostsOneCommand) {
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        Owned(1, player);
        player->government = 2; // a monarchy may take every voting level
        // Set again in each round, since a command from the round before may already have changed
        // the country.
        player->votingRights = 1;
        player->publicMeetings = false;
        player->welfare[WELFARE_HEALTH_CARE] = 2;
        // The last row reads: in the social window, group 3 (health care) stands at level 2; a
        // click on the button of value 4 must post message 377 carrying 4.
        const struct {
            bool social;
            int group, current, pick, message;
        } rows[] = {
            {false, 0, 1, 3, 369},
            {false, 1, 0, 1, 373},
            {true, 3, 2, 4, 377},
        };
        for (const auto& r : rows) {
            SCOPED_TRACE(r.message);
            sent.clear();
            // The two arms have different pointer types, so one is cast to the common base class
            // to let the conditional compile.
            CReformsWindow* w = r.social ? static_cast<CReformsWindow*>(OpenReforms<CSocialReformsWindow>())
                                         : OpenReforms<CPoliticalReformsWindow>();
            int picked = -1;
            for (int n : GroupButtons(*w, r.group)) {
                const bool current = w->ButtonValue(n) == r.current;
                // An x of -1000 marks a button put away. The comparison works both ways: the
                // current level's button must be away and every other one of the group must not.
                EXPECT_EQ(w->GetLevelButton(n).x == -1000, current) << n;
                if (w->ButtonValue(n) == r.pick) picked = n;
            }
            ASSERT_GE(picked, 0);
            ASSERT_FALSE(w->GetLevelButton(picked).disabled);
            Click(*w, w->GetLevelButton(picked));
            // Anything still waiting to go out is pushed through before counting, so that a second
            // command could not go unnoticed.
            GetScheduler().FlushOutgoing();
            int count = 0;
            // Counts the whole range of reform messages and not just the expected one, so that a
            // command sent for the wrong reform fails the test as well.
            for (const SSent& s : sent)
                if (s.id >= 369 && s.id <= 379) {
                    ++count;
                    EXPECT_EQ(s.id, r.message);
                    EXPECT_EQ(s.Int(CPolicyEvent::kValueOffset), r.pick);
                }
            EXPECT_EQ(count, 1);
        }
    }
}

// Under a laissez-faire party the minimum wage may fall but not rise. From level 1, level 0 is
// offered and each level above 1 is refused.
TEST_F(ReformsWindowTest, RefusedLevelsAreDisabledAndTheirTooltipIsTheRefusal) {
    Owned(1, player);
    Rule(AddParty(7301, "Free traders"));
    FindParty(7301)->economicPolicy = kPolicyLaissezFaire;
    player->welfare[WELFARE_MINIMUM_WAGES] = 1;
    auto* w = OpenReforms<CSocialReformsWindow>();
    for (int n : GroupButtons(*w, 0)) {
        CButton& b = w->GetLevelButton(n);
        // The current level's button is off the screen, so there is no tooltip or click to check.
        if (b.x == -1000) continue;
        const bool refused = w->ButtonValue(n) > 1;
        EXPECT_EQ(b.disabled, refused) << n;
        const char* tip = w->GetInstantTooltip(b.x + 2, b.y + 2);
        ASSERT_NE(tip, nullptr);
        // A refusal must be the whole tooltip. An allowed level's text need only begin with its
        // cost line, at 0.0 here: rfind with position 0 finds a match only at the very start.
        if (refused)
            EXPECT_EQ(std::string(tip), Text("INVALID_FOR_LAISSEZ"));
        else
            EXPECT_EQ(std::string(tip).rfind(FormatText(Text("REFORM_COST_IRO"), 0.0), 0), 0u) << tip;
        // A refused level posts nothing.
        sent.clear();
        Click(*w, b);
        EXPECT_EQ(SentWith(375).size(), refused ? 0u : 1u);
    }
}

TEST_F(ReformsWindowTest, DelayedTooltipsDescribeTheLevelAndTenPopTypes) {
    Owned(1, player);
    player->tradeUnions = 0;
    player->plurality = 0.5f;
    auto* w = OpenReforms<CPoliticalReformsWindow>();
    // The second trade-union level: its description is stored as "RAd_".
    const std::vector<int> unions = GroupButtons(*w, 4);
    // Checked before indexing, as the second entry is used next.
    ASSERT_EQ(unions.size(), 4u);
    CButton& b = w->GetLevelButton(unions[1]);
    const char* tip = w->GetDelayedTooltip(b.x + 2, b.y + 2);
    ASSERT_NE(tip, nullptr);
    const std::string text = tip;
    EXPECT_EQ(text.rfind(Text("RAd_TRADE_UNIONS_NONSOCIALIST"), 0), 0u);
    EXPECT_NE(text.find("\n---------------------------\n"), std::string::npos);
    // Two line breaks belong to the dashed rule and ten to the pop types, one line each.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2 + 10);
    // Over a frame: the current effects.
    CBoxPanel& frame = w->GetFrame(0);
    // Three pixels inside the frame's corner is on the frame but on no level button, so the window
    // describes the reform as it stands.
    const char* current = w->GetDelayedTooltip(frame.x + 3, frame.y + 3);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(std::string(current).rfind(Text("CURRENT_REFORM"), 0), 0u);
    auto* social = OpenReforms<CSocialReformsWindow>();
    CButton& level = social->GetLevelButton(3);
    const std::string socialTip = social->GetDelayedTooltip(level.x + 2, level.y + 2);
    EXPECT_NE(socialTip.find(std::string("\n\n") + Text("RAD_SOCIAL_REFORMS")), std::string::npos);
    // This point lies below the reform frames, where the window has nothing to describe and gives
    // null.
    EXPECT_EQ(social->GetDelayedTooltip(social->x + 2, social->y + 700), nullptr);
}

// A release without a press on the same level (the game screen may offer a
// release again after the levels moved up) takes nothing.
TEST_F(ReformsWindowTest, AReleaseWithoutItsPressTakesNoLevel) {
    Owned(1, player);
    player->welfare[WELFARE_HEALTH_CARE] = 0;
    auto* w = OpenReforms<CSocialReformsWindow>();
    const std::vector<int> health = GroupButtons(*w, 3);
    CButton& first = w->GetLevelButton(health[1]);
    // Kept as numbers, because the button may have moved once its level is taken, while the later
    // release must fall on the old place.
    const int cx = first.x + 4, cy = first.y + 4;
    sent.clear();
    w->HandleEvent(Input(kInputLeftUp, cx, cy).get());
    EXPECT_TRUE(SentWith(377).empty());
    // Pressed on one level and released on another: nothing either.
    CButton& second = w->GetLevelButton(health[2]);
    w->HandleEvent(Input(kInputLeftDown, cx, cy).get());
    w->HandleEvent(Input(kInputLeftUp, second.x + 4, second.y + 4).get());
    EXPECT_TRUE(SentWith(377).empty());
    // A whole click posts once; the same release offered again does not.
    Click(*w, first);
    w->HandleEvent(Input(kInputLeftUp, cx, cy).get());
    // The list was last emptied before the first release, so this single message is the yield of
    // the whole sequence: a lone release, a press and release on different levels, a full click
    // and a repeated release.
    EXPECT_EQ(SentWith(377).size(), 1u);
}

// The handlers keep a forged level (one no button offers) from changing
// the country or indexing anything.
TEST_F(ReformsWindowTest, AForgedLevelChangesNothing) {
    Owned(1, player);
    player->votingRights = 2;
    player->welfare[WELFARE_PENSION_FUNDS] = 1;
    // Voting rights run from 0 to 3, so 4 is the first value past the end. The others are below
    // the range, well above it and far above it.
    for (int value : {-1, 4, 99, 1 << 20}) {
        SCOPED_TRACE(value);
        // Handed straight to the country, past the window and its buttons, so the handler's own
        // range check is all that stands in the way.
        CPolicyEvent voting(369, player->GetId(), value, 0);
        player->HandleEvent(&voting);
        EXPECT_EQ(player->votingRights, 2);
        // Pension funds have one level more, 0 to 4, so the value is raised by one: 4 becomes 5
        // and 99 becomes 100. A negative value stays as it is, since -1 raised by one would be the
        // real level 0.
        CPolicyEvent pension(379, player->GetId(), value < 0 ? value : value + 1, 0);
        player->HandleEvent(&pension);
        EXPECT_EQ(player->welfare[WELFARE_PENSION_FUNDS], 1);
    }
}

} // namespace

namespace {

// Adds the party overview to the politics fixture, whose AddParty and Campaign supply the rows and
// the state of their buttons.
class PartyWindowTest : public PoliticsWindowTest {
protected:
    CPartyWindow* OpenParties() {
        player->OpenWindow(CPartyWindow::kId, true);
        auto* w = dynamic_cast<CPartyWindow*>(player->GetWindow(CPartyWindow::kId));
        if (w) {
            w->Draw(0);
            Tick(*w);
        }
        return w;
    }
    // Hovers over a widget and asks the window for its instant tooltip.
    std::string TipOver(CPartyWindow& w, const CSprite& s) {
        // The mouse is really moved there as well as the point being passed, so that a widget
        // which looks at the mouse position agrees with the one asked about. No tooltip comes back
        // as an empty string.
        const int px = s.x + 3, py = s.y + 3;
        CInputAccess::SetMousePos(px, py);
        const char* tip = w.GetInstantTooltip(px, py);
        return tip ? tip : "";
    }
};

TEST_F(PartyWindowTest, RowsOfAvailablePartiesWithTheirIcons) {
    Owned(1, player);
    const CObjectId doubled = AddParty(7001, "Doubled");
    const CObjectId minority = AddParty(7002, "Minority", 3, true);
    const CObjectId third = AddParty(7003, "Third");
    const CObjectId gone = AddParty(7004, "Gone");
    // A party past its end year gets no row, although it sits in the dormant list like the others.
    FindParty(7004)->endYear = 1840;
    player->doubleVotingParties.AddTail(doubled);
    CPartyWindow* w = OpenParties();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(player->GetTitleText(), Text("PARTYOVERVIEW"));
    ASSERT_NE(w->FindRow(doubled), nullptr);
    EXPECT_EQ(w->FindRow(gone), nullptr);
    // Icon 0 goes to a party in doubleVotingParties, 1 to one flagged as a minority party, and 2
    // to one that is neither.
    EXPECT_EQ(w->FindRow(doubled)->SecondIcon(), 0);
    EXPECT_EQ(w->FindRow(minority)->SecondIcon(), 1);
    EXPECT_EQ(w->FindRow(third)->SecondIcon(), 2);
    EXPECT_EQ(w->FindRow(third)->GetHeight(), 154);
    const struct {
        CObjectId party;
        const char* key;
    } rows[] = {{doubled, "DOUBLEVOTER"}, {minority, "MINORITYPARTYVOTER"}, {third, "THIRDPARTYVOTER"}};
    for (const auto& r : rows) {
        CPartyRow* row = w->FindRow(r.party);
        // Without a loaded image the icon has no size to aim at, so its tooltip is left out.
        if (!row->secondIcons[row->SecondIcon()]->GetImage()) continue;
        const CSprite& icon = *row->secondIcons[row->SecondIcon()];
        const int px = icon.x + icon.GetFrameWidth() / 2, py = icon.y + icon.GetHeight() / 2;
        CInputAccess::SetMousePos(px, py);
        const char* tip = w->GetInstantTooltip(px, py);
        EXPECT_EQ(std::string(tip ? tip : ""), Text(r.key)) << r.key;
    }
}

// Selecting and banning follow different rules: a free party can be selected with or without a
// campaign, while its ban button needs one.
TEST_F(PartyWindowTest, BanAndAllowOnlyDuringACampaignAndABannedPartyCannotBeSelected) {
    Owned(1, player);
    player->government = 2;
    player->politicalParties = 1;
    player->executiveDesignation = 1;
    player->partySystem = 1;
    const CObjectId a = AddParty(7101, "A"), b = AddParty(7102, "B"), banned = AddParty(7103, "Banned");
    AddParty(7104, "D");
    player->bannedParties.AddTail(banned);
    for (bool campaign : {false, true}) {
        SCOPED_TRACE(campaign ? "campaign" : "no campaign");
        Campaign(campaign);
        CPartyWindow* w = OpenParties();
        CPartyRow& free = *w->FindRow(a);
        CPartyRow& gone = *w->FindRow(banned);
        EXPECT_EQ(free.ban->disabled, !campaign);
        EXPECT_FALSE(free.select->disabled);
        EXPECT_TRUE(gone.select->disabled);
        // A row shows either ban or allow. The one that does not apply is moved to -1000 or
        // beyond.
        EXPECT_LE(gone.ban->x, -1000);
        EXPECT_GT(gone.allow->x, -1000);
        // Allowing a party again takes two things, a running campaign and the country's own
        // consent through CanUnbanParty.
        EXPECT_EQ(gone.allow->disabled, !campaign || !player->CanUnbanParty(banned));
        EXPECT_EQ(TipOver(*w, *gone.allow), campaign ? "" : Text("CANTALLOW"));
        EXPECT_EQ(TipOver(*w, *free.ban), Text(campaign ? "BANPARTY" : "CANTBAN"));
        (void)b;
    }
    player->politicalParties = 2;
    CPartyWindow* w = OpenParties();
    // The loop ended with a campaign running, so this refusal comes from the politicalParties
    // level and not from a missing campaign.
    EXPECT_EQ(TipOver(*w, *w->FindRow(a)->ban), Text("CANTBANPARTIES"));
}

TEST_F(PartyWindowTest, ButtonsPostSelectBanAndAllowWithTheParty) {
    for (bool asHost : {true, false}) {
        SCOPED_TRACE(asHost ? "host" : "client");
        host = asHost;
        Owned(1, player);
        player->government = 2;
        player->politicalParties = 1;
        player->partySystem = 1;
        // The second round uses the same party numbers again, so the global list and the player's
        // id lists are emptied first. The ruling party is reset too, as the first round's select
        // command may have changed it.
        ClearParties();
        player->dormantParties.RemoveAll();
        player->bannedParties.RemoveAll();
        player->rulingParty = CObjectId();
        player->rulingPartyObject = nullptr;
        const CObjectId a = AddParty(7201, "A"), banned = AddParty(7202, "Banned");
        const CObjectId c = AddParty(7203, "C");
        AddParty(7204, "D");
        AddParty(7205, "E");
        player->bannedParties.AddTail(banned);
        Campaign(true);
        const struct {
            CObjectId party;
            int which; // 0 select, 1 ban, 2 allow
            int message;
        } rows[] = {{c, 0, 399}, {a, 1, 380}, {banned, 2, 381}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.message);
            sent.clear();
            // Opened anew for each row, so that the buttons reflect whatever the click before has
            // changed.
            CPartyWindow* w = OpenParties();
            CPartyRow& row = *w->FindRow(r.party);
            // Each row owns all three buttons; the table's number picks the one to click.
            CTextButton* b = r.which == 0 ? row.select.get() : r.which == 1 ? row.ban.get() : row.allow.get();
            ASSERT_FALSE(b->disabled);
            Click(*w, *b);
            const std::vector<SSent> posts = SentWith(r.message);
            ASSERT_EQ(posts.size(), 1u);
            // Each carries the party's id number.
            EXPECT_EQ(posts[0].Int(20), r.party.id);
            EXPECT_TRUE(posts[0].wire);
        }
    }
}

} // namespace
