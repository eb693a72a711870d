// The diplomacy window and its list pieces over a hand-made world: the
// enumeration of names, the icon rows and their continuation rows, the
// information lists, the great-power relation rows, the action list by the
// state of the relation, the action tooltips, the cool-down, and the
// requests the actions post (as the machine that runs the simulation and as
// a client), the confirmation popup checked again on OK.
#include "WindowWorld.h"

#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "windows/DiplomacyLists.h"
#include "windows/DiplomacyWindow.h"
#include "windows/WindowKit.h"

namespace {

// Checks what the diplomacy window shows and what it sends, from the text helpers up to real
// clicks. The fixture builds three countries with one province each; a test changes relations,
// treaties or alliances directly and then opens the window or rebuilds its action list to see the
// effect. Lines and Actions turn the lists into plain values for comparison, while Sent runs the
// scheduler and returns the posted requests with a given message id. Changes to a relation after
// opening are followed by BuildActionList where a test reads the rows again. Draw has to come
// before checks of the rows' enabled state or position.
constexpr int kForeign = 20;
constexpr int kThird = 21;
constexpr int kMsgDiplomaticAction = 117;
constexpr int kMsgSetupWar = 195;

class DiplomacyWindowTest : public WindowWorldTest {
protected:
    // Provinces 1, 2 and 3 belong to the player, Foreign and Third, and each is its owner's
    // capital. Cash and influence are high enough that the influence action is allowed; tests of a
    // shortage lower them themselves.
    void SetUp() override {
        WindowWorldTest::SetUp();
        player->SetName("Player");
        player->cash = 100000.0f;
        player->influence = 5.0f;
        foreign = Country(kForeign);
        foreign->SetName("Foreign");
        third = Country(kThird);
        third->SetName("Third");
        Owned(1, player);
        Owned(2, foreign);
        Owned(3, third);
        player->capital = 1;
        foreign->capital = 2;
        third->capital = 3;
    }

    // The default, province 1, is the player's own and leaves the window without a target;
    // province 2 makes Foreign the target.
    CDiplomacyWindow* Open(int province = 1) { return Show<CDiplomacyWindow>(CDiplomacyWindow::kId, province); }

    static std::vector<int> Actions(const CDiplomacyWindow& w) {
        std::vector<int> out;
        // Without a target there is no action list, and the result is then empty instead of a null
        // access.
        if (!w.GetActionList()) return out;
        for (CListItem* item : *w.GetActionList()) out.push_back(static_cast<CDiplomacyActionRow*>(item)->action);
        return out;
    }
    // The texts of a list, continuation rows joined to the row they follow.
    static std::vector<std::string> Lines(CScrollList& list) {
        // A continuation row is added to the last entry, so a text cut into three rows comes back
        // as one string. The check for an empty result keeps back() from being called when a
        // continuation row stands first; it then starts an entry of its own. Items of other types
        // are passed over.
        std::vector<std::string> out;
        for (CListItem* item : list) {
            if (auto* row = dynamic_cast<CDiplomacyIconRow*>(item)) {
                const std::string line = row->lines.empty() ? "" : row->lines[0];
                if (row->frame == kIconContinuation && !out.empty())
                    out.back() += line;
                else
                    out.push_back(line);
            } else if (auto* text = dynamic_cast<CTextItem*>(item))
                out.push_back(text->fullText);
        }
        return out;
    }
    // What left the player's commands, the queued requests run first.
    std::vector<SSent> Sent(int id) {
        // Requests wait in the scheduler, so reading the sent list without this step would miss
        // what an action has just posted.
        GetScheduler().RunDue();
        return SentWith(id);
    }
    std::string Fmt(const char* key, const std::string& arg) { return FormatText(Text(key), arg); }

    // Puts the alliance in the world's list and also marks the relation in both directions,
    // because each country has its own relation table. For members 12 and 20, say, the double loop
    // writes 12 to 20 and 20 to 12 and skips the pairs of a country with itself.
    CAlliance* MakeAlliance(std::initializer_list<int> members, bool defensive = false, int exception = 0) {
        auto* a = new CAlliance();
        a->Init();
        for (int m : members) a->members.AddTail(m);
        a->defensive = defensive;
        a->exception = exception;
        WorldAlliances().AddTail(a);
        for (int m : members)
            for (int n : members)
                if (m != n) GetCountryByIndex(m)->GetRelationTable()->Get(n)->sameAlliance = 1;
        return a;
    }

    CCountry* foreign = nullptr;
    CCountry* third = nullptr;
};

// ---- list pieces ------------------------------------------------------------------------------

TEST_F(DiplomacyWindowTest, JoinCountryNamesEnumeratesAndSkips) {
    const std::string andText = Text("DIAND");
    struct Case {
        std::vector<int> list;
        int skip;
        std::string expected;
    } cases[] = {
        {{kForeign}, 0, "Foreign"},
        {{kForeign, kThird}, 0, "Foreign" + andText + "Third"},
        {{kPlayer, kForeign, kThird}, 0, "Player, Foreign" + andText + "Third"},
        // The skipped country is neither written nor counted.
        {{kPlayer, kForeign, kThird}, kPlayer, "Foreign" + andText + "Third"},
        {{kForeign, kPlayer}, kPlayer, "Foreign"},
        {{kPlayer}, kPlayer, ""},
    };
    // The text starts as "x:" to show that names are appended to what is already there. With
    // Player, Foreign and Third and the player skipped, two names remain, so the joining word
    // follows Foreign directly and no comma is written.
    for (const Case& c : cases) {
        std::string text = "x:";
        JoinCountryNames(text, c.list, c.skip, 99999);
        EXPECT_EQ(text, "x:" + c.expected) << c.expected;
    }
    // A low limit breaks the line before the name that passes it.
    std::string text;
    // At about 10 pixels a letter, "Foreign" takes 70 and fits within 100, while the five letters
    // of "Third" bring it to at least 120. The line feed goes after the joining word, in front of
    // the name.
    JoinCountryNames(text, std::vector<int>{kForeign, kThird}, 0, 100);
    EXPECT_EQ(text, "Foreign" + andText + "\nThird");
}

TEST_F(DiplomacyWindowTest, JoinCountryNamesHoldsEveryCountry) {
    std::vector<int> all;
    size_t letters = 0;
    // Index 0 is left out and the last index is kCountryCount - 1, which the check on the end of
    // the text expects to be 296.
    for (int i = 1; i < kCountryCount; ++i) {
        CCountry* c = Country(i);
        c->SetName(("A country with a rather long name number " + std::to_string(i)).c_str());
        all.push_back(i);
        letters += std::string(c->GetName()).size();
    }
    std::string text;
    JoinCountryNames(text, all, 0, 99999);
    // The sum counts the names alone, so a complete text has to be longer by its separators. The
    // two checks below look at the first and the last name, where a cut text would show.
    EXPECT_GT(text.size(), letters);
    EXPECT_NE(text.find("number 1, "), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), "number 296");
    // The icon rows of such a text keep every word.
    CDiplomacyInfoList list(player);
    list.AddIconRow(text, kIconAlliance);
    // The rows are joined without any separator, so this also shows that cutting keeps the spaces
    // between words. Line feeds are the one thing taken out of the original before comparing.
    std::string joined;
    for (CListItem* item : list) joined += static_cast<CDiplomacyIconRow*>(item)->lines[0];
    // (The estimate of 10 pixels a letter passes the window's limit on the
    // way: the line feed there ends a row.)
    std::string flat = text;
    std::erase(flat, '\n');
    EXPECT_EQ(joined, flat);
}

TEST_F(DiplomacyWindowTest, ALongTextGivesAnIconRowAndContinuationRows) {
    CDiplomacyInfoList list(player);
    list.AddIconRow("Short", kIconWar);
    ASSERT_EQ(list.GetCount(), 1);
    // The text grows word by word until the font's own widths give three lines, so the test
    // doesn't depend on a fixed letter width. The count is asserted again after "end" is added, as
    // that could have opened a fourth line.
    std::string words;
    while (CDiplomacyIconRow::CutLines(&FontProforma12, words).size() < 3) words += "word ";
    words += "end";
    const auto lines = CDiplomacyIconRow::CutLines(&FontProforma12, words);
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines)
        EXPECT_LE(FontProforma12.GetTextWidth(line.c_str()), CDiplomacyIconRow::kLineLimit);
    list.AddIconRow(words, kIconAlliance);
    // One row for "Short" and three for the long text. Only the first of the three carries the
    // alliance icon; the others have the continuation frame. Row i therefore holds lines[i - 1],
    // from i = 1 on.
    ASSERT_EQ(list.GetCount(), 4);
    const int frames[] = {kIconWar, kIconAlliance, kIconContinuation, kIconContinuation};
    int i = 0;
    for (CListItem* item : list) {
        auto* row = static_cast<CDiplomacyIconRow*>(item);
        EXPECT_EQ(row->frame, frames[i]) << i;
        EXPECT_EQ(row->lines.size(), 1u);
        EXPECT_EQ(row->GetHeight(), FontProforma12.GetLineHeight() - 1);
        if (i >= 1) {
            EXPECT_EQ(row->lines[0], lines[static_cast<size_t>(i - 1)]);
        }
        ++i;
    }
    // A line feed ends the line where it stands.
    EXPECT_EQ(CDiplomacyIconRow::CutLines(&FontProforma12, "one\ntwo"), (std::vector<std::string>{"one", "two"}));
}

TEST_F(DiplomacyWindowTest, WarAndAllianceLines) {
    // A war side with one member uses the ALONE key and lists no allies.
    CAlliance attackers, defenders;
    // Both objects are marked as war sides, not ordinary alliances. Of the four calls below, the
    // second adds nothing because the player isn't a member of the defenders, which leaves three
    // lines. The two flags choose the icon: neither gives the war icon, the first alone the
    // colonial one, and both together the great war one, so the second flag outranks the first.
    attackers.warSide = defenders.warSide = 1;
    attackers.members.AddTail(kPlayer);
    defenders.members.AddTail(kForeign);
    defenders.members.AddTail(kThird);
    CDiplomacyInfoList list(player);
    list.AddWarLine(*player, &attackers, defenders.members, false, false);
    list.AddWarLine(*player, &defenders, attackers.members, false, false); // not our side
    list.AddWarLine(*foreign, &defenders, attackers.members, true, false);
    list.AddWarLine(*foreign, &defenders, attackers.members, true, true);
    const std::string andText = Text("DIAND");
    EXPECT_EQ(Lines(list).size(), 3u);
    std::vector<std::string> full;
    std::vector<int> frames;
    for (CListItem* item : list) {
        auto* row = static_cast<CDiplomacyIconRow*>(item);
        if (row->frame != kIconContinuation) frames.push_back(row->frame);
    }
    EXPECT_EQ(frames, (std::vector<int>{kIconWar, kIconColonialWar, kIconGreatWar}));
    // The expected text is the ALONE key, the "against" key and then both defenders. Skipping the
    // player changes nothing here, as the player isn't among them.
    std::string alone = Text("DIWARALONE") + Text("DIAGAINST");
    JoinCountryNames(alone, defenders.members, kPlayer, 99999);
    EXPECT_EQ(Lines(list)[0], alone);

    // An exception country that is the shown country itself leaves the key
    // without a name.
    CAlliance* a = MakeAlliance({kPlayer, kForeign}, true, kPlayer);
    CDiplomacyInfoList alliances(player);
    alliances.AddAllianceLines(*player);
    auto lines = Lines(alliances);
    // The alliance is the last entry and the counts stand before it, possibly over several rows.
    // Once the last entry is removed, what remains is joined and compared without spaces, since
    // wrapping may move or drop them. One defensive alliance gives the counts 0 and 1.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), Text("DIDEFMIL") + "Foreign" + Text("DIEXCEPTION"));
    // The counts line, word-wrapped by the list.
    lines.pop_back();
    std::string counts;
    for (const std::string& l : lines) counts += l;
    std::string expected = FormatText(Text("DIPLO_ALLINFO"), 0, 1);
    std::erase(counts, ' ');
    std::erase(expected, ' ');
    EXPECT_EQ(counts, expected);
    (void)a;
}

// ---- the window's information ---------------------------------------------------------------

TEST_F(DiplomacyWindowTest, EmptyListsShowTheirLine) {
    CDiplomacyWindow* w = Open();
    ASSERT_NE(w, nullptr);
    // The player's own province gives no target, yet a country is still shown: the player, whose
    // empty lists each hold one explanatory line.
    EXPECT_EQ(w->GetTarget(), nullptr);
    EXPECT_EQ(GetShownCountry(), player);
    EXPECT_EQ(Lines(w->WarList()), (std::vector<std::string>{Text("DIPLO_NOWARS")}));
    EXPECT_EQ(Lines(w->AllianceList()), (std::vector<std::string>{Text("DIPLO_NOALLIANCES")}));
    EXPECT_EQ(Lines(w->OtherList()), (std::vector<std::string>{Text("DIPLO_NOOTHER")}));
    EXPECT_EQ(player->GetTitleText(), Text("HEAD_DIP"));
}

TEST_F(DiplomacyWindowTest, OtherListInOrder) {
    // One entry of each kind is prepared so that the positions 0 to 3 show the order: satellite,
    // access, peace treaty, control. The satellite relation is stored in the table of Foreign, the
    // access in the player's.
    foreign->GetRelationTable()->SetSatelliteMaster(kPlayer);
    player->GetRelationTable()->Get(kThird)->militaryAccess = 1;
    auto* treaty = new CTreaty();
    treaty->Init(TREATY_PEACE);
    // The player is the second party here, so the line has to pick the other side, Third, as the
    // name to show.
    treaty->firstCountry = kThird;
    treaty->secondCountry = kPlayer;
    WorldTreaties().AddTail(treaty);
    player->militaryControlGiven[kForeign] = true;
    CDiplomacyWindow* w = Open();
    const auto lines = Lines(w->OtherList());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], FormatText(Text("DIP_PURSATELLITE"), "Player", "Foreign"));
    EXPECT_EQ(lines[1], Text("DIACCESS") + "Third");
    EXPECT_EQ(lines[2], FormatText(Text("DIPEACETREATY"), "Third", windowkit::FormatGameDate(treaty->expiryDate)));
    EXPECT_EQ(lines[3], Text("CONTROLSBY") + "Foreign");
}

TEST_F(DiplomacyWindowTest, RelationValuesInTheirColoursAndSigns) {
    struct Case {
        int value;
        int r, g, b;
        const char* text;
    } cases[] = {
        {175, 0, 96, 0, "+175"},    {174, 0, 164, 0, "+174"},   {75, 128, 255, 0, "+75"},
        {-73, 224, 224, 0, "-73"},  {-74, 224, 128, 0, "-74"},  {-174, 128, 0, 0, "-174"},
        {-173, 160, 64, 0, "-173"}, {0, 224, 224, 0, "0"},      {1, 224, 224, 0, "+1"},
    };
    // The values sit on both sides of the steps: 174 and 175 differ in colour, as do -73 and -74,
    // and -173 and -174. The values -73, 0 and 1 share one yellow. Positive numbers get a plus
    // sign, zero gets none.
    for (const Case& c : cases) {
        EXPECT_EQ(CGreatPowerRelationRow::ValueColour(c.value), CGfxAccess::PackColor(c.r, c.g, c.b)) << c.value;
        EXPECT_EQ(CGreatPowerRelationRow::ValueText(c.value), c.text);
    }
}

// ---- the action list --------------------------------------------------------------------------

TEST_F(DiplomacyWindowTest, ActionListFollowsTheRelation) {
    // Opened on a foreign province: the owner becomes the target.
    CDiplomacyWindow* w = Open(2);
    EXPECT_EQ(w->GetTarget(), foreign);
    EXPECT_EQ(GetShownCountry(), foreign);
    // The order of the numbers is part of the check, as the rows appear in this order.
    EXPECT_EQ(Actions(*w), (std::vector<int>{0, 19, 1, 4, 12, 5, 8, 20, 13, 21}));

    // Allied, both access rights both ways, a human-played target.
    MakeAlliance({kPlayer, kForeign});
    // Access is set in both tables, because granting and receiving are separate entries. Compared
    // with the first list, 1 gives way to 3, 11 is added, 5 is replaced by 6 and 7, and 8 by 9 and
    // 10.
    player->GetRelationTable()->Get(kForeign)->militaryAccess = 1;
    player->GetRelationTable()->Get(kForeign)->navalAccess = 1;
    foreign->GetRelationTable()->Get(kPlayer)->militaryAccess = 1;
    foreign->GetRelationTable()->Get(kPlayer)->navalAccess = 1;
    SetControllerKind(kForeign, 1);
    w->BuildActionList(foreign);
    EXPECT_EQ(Actions(*w), (std::vector<int>{0, 19, 3, 4, 11, 12, 6, 7, 9, 10, 20, 13, 21}));

    // No trade with negative prestige.
    player->prestige = -1.0f;
    w->BuildActionList(foreign);
    // In the list before, 21 came last, right after 13. With 13 at the end, 21 is gone.
    EXPECT_EQ(Actions(*w).back(), 13);

    // At war: only suing for peace, which opens the peace offer window.
    War(player, foreign);
    // The alliance and access set up above are not undone by the test, so the single remaining row
    // shows that war takes precedence over them.
    w->BuildActionList(foreign);
    EXPECT_EQ(Actions(*w), (std::vector<int>{DIP_SUE_FOR_PEACE}));
    EXPECT_EQ(w->DoAction(foreign, DIP_SUE_FOR_PEACE), 44);
}

TEST_F(DiplomacyWindowTest, OpeningOnOwnProvinceBringsBackTheRelationBox) {
    CDiplomacyWindow* w = Open(2);
    ASSERT_NE(w->GetActionList(), nullptr);
    // SelectTarget changes the target without selecting another province; the shown country
    // follows it. Opening on province 1 afterwards has to drop both this target and the action
    // list.
    w->SelectTarget(third);
    EXPECT_EQ(w->GetTarget(), third);
    EXPECT_EQ(GetShownCountry(), third);
    // Back on the player's own province: the relation box and the vassal
    // button come back.
    w = Open(1);
    EXPECT_EQ(w->GetTarget(), nullptr);
    EXPECT_EQ(w->GetActionList(), nullptr);
    BackImage->Fill(0);
    w->Draw(0);
    EXPECT_GT(w->VassalButton().x, 0);
}

TEST_F(DiplomacyWindowTest, CooldownDisablesEveryRowAndShowsTheDate) {
    CDiplomacyWindow* w = Open(2);
    // The date is the day on which the cool-down ends, stored per target country. The list is
    // rebuilt and drawn before the rows' enabled state is read.
    player->diplomaticDates[kForeign] = CDate::FromDayCount(today.DayCount() + 45);
    w->BuildActionList(foreign);
    w->Draw(0);
    for (CListItem* item : *w->GetActionList()) EXPECT_FALSE(static_cast<CDiplomacyActionRow*>(item)->enabled);
    const CScrollList& list = *w->GetActionList();
    // The point lies 10 pixels right and 5 down from the list's corner, on its first row. The
    // delayed text names the end date and the instant one is the short refusal.
    const char* tip = w->GetDelayedTooltip(list.x + 10, list.y + 5);
    ASSERT_NE(tip, nullptr);
    const CDate& d = player->diplomaticDates[kForeign];
    const char* months[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                              "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    // Day and month are counted from 0: the day gets 1 added for display, while the month indexes
    // the array directly, so month 0 is January.
    EXPECT_EQ(std::string(tip), FormatText(Text("DIPROL_NO_DELAYED"), d.GetCalendarDay() + 1, Text(months[d.month]),
                                           static_cast<int>(d.year)));
    EXPECT_STREQ(w->GetInstantTooltip(list.x + 10, list.y + 5), Text("DIPROL_NO_INSTANT").c_str());
    // A click on a disabled row runs nothing.
    sent.clear();
    auto& first = *static_cast<CDiplomacyActionRow*>(w->GetActionList()->First()->value);
    // The handler is called directly, without the mouse, so the refusal has to come from the
    // handler itself. The first row is action 0, which would open the confirmation popup if it
    // were enabled.
    w->GetActionList()->OnItemChosen(&first);
    EXPECT_EQ(w->GetConfirmState(), 0);
    EXPECT_TRUE(Sent(kMsgSetupWar).empty());
}

TEST_F(DiplomacyWindowTest, EveryDayRebuildsTheActionsAndKeepsTheScrollPosition) {
    CDiplomacyWindow* w = Open(2);
    ASSERT_NE(w->GetActionList(), nullptr);
    // Scrolled down to the access row while a cool-down runs; the next day
    // it is over.
    player->diplomaticDates[kForeign] = CDate::FromDayCount(today.DayCount() + 1);
    w->BuildActionList(foreign);
    for (auto n = w->GetActionList()->First(); n; n = w->GetActionList()->Next(n))
        if (static_cast<CDiplomacyActionRow*>(n->value)->action == DIP_ASK_FOR_MILITARY_ACCESS)
            w->GetActionList()->SetFirstVisible(n);
    w->Draw(0);
    EXPECT_FALSE(static_cast<CDiplomacyActionRow*>(w->GetActionList()->GetFirstVisible()->value)->enabled);
    CDiplomacyActionList* old = w->GetActionList();
    // An end date equal to today already counts as over, so the rows must be enabled after the
    // next rebuild.
    player->diplomaticDates[kForeign] = today;
    auto day = std::make_unique<CCatalogueEvent>(23, kGameId);
    w->HandleEvent(day.get());
    ASSERT_NE(w->GetActionList(), nullptr);
    EXPECT_NE(w->GetActionList(), old);
    // The rebuild creates new rows, so the scroll position is checked by the action of the first
    // visible row and not by its address.
    const auto* first = static_cast<const CDiplomacyActionRow*>(w->GetActionList()->GetFirstVisible()->value);
    EXPECT_EQ(first->action, DIP_ASK_FOR_MILITARY_ACCESS);
    w->Draw(0);
    EXPECT_TRUE(first->enabled);
}

// ---- tooltips ---------------------------------------------------------------------------------

TEST_F(DiplomacyWindowTest, ActionTooltipTable) {
    CDiplomacyWindow* w = Open(2);
    const float cost4 = DiplomaticActionCashCost(*player->GetRelationTable(), 4, 0, foreign);
    // A cost above zero is needed for the cash refusal: the test sets the cash one below the cost,
    // and a free action could not be refused for want of money.
    ASSERT_GT(cost4, 0.0f);
    const std::string costLine = "\n" + FormatText(Text("DIPROL_CASH_COST2"), cost4);

    // Diplomats first, then cash, whatever else holds.
    player->influence = 0.0f;
    EXPECT_EQ(w->ActionTooltip(4), FormatText(Text("DIPROL_COST"), 1.0));
    player->influence = 5.0f;
    player->cash = cost4 - 1.0f;
    EXPECT_EQ(w->ActionTooltip(4), FormatText(Text("DIPROL_CASH_COST"), cost4));
    player->cash = 100000.0f;

    struct Case {
        int action;
        std::string expected;
    } cases[] = {
        {4, Fmt("DIPROL_IN_0", "Foreign") + costLine},
        {0, Text("DIPROL_WAR0")},
        {6, Fmt("DIPROL_CANACC", "Foreign")},
        {7, Fmt("DIPROL_REVACC", "Foreign")},
        {10, Fmt("DIPROL_REVNAVACC", "Foreign")},
        {11, Fmt("DIPROL_AM_0", "Foreign")},
        {12, Fmt("DIPROL_SE_0", "Foreign")},
        {3, Text("DIPROL_LA_0")}, // no cost line
        {18, ""},                 // no war: no tooltip
        {21, Fmt("DIPROL_NEGOT", "Foreign") + "\n" +
                 FormatText(Text("DIPROL_CASH_COST2"),
                            DiplomaticActionCashCost(*player->GetRelationTable(), 21, 0, foreign))},
    };
    // ActionTooltip works from the number alone, so actions without a row in the current list,
    // such as 3 or 18, can be asked for too. In this table 4 and 21 carry a cost line, each with
    // its own amount.
    for (const Case& c : cases) EXPECT_EQ(w->ActionTooltip(c.action), c.expected) << c.action;
    EXPECT_EQ(w->GetDelayedTooltip(-5, -5), nullptr);

    // A satellite of a third country.
    foreign->GetRelationTable()->SetSatelliteMaster(kThird);
    for (int action : {1, 5, 8, 21}) EXPECT_EQ(w->ActionTooltip(action), Fmt("DIPROL_SAT", "Foreign")) << action;

    // Allied: at war only through the alliance.
    foreign->GetRelationTable()->SetSatelliteMaster(0);
    MakeAlliance({kPlayer, kForeign});
    EXPECT_EQ(w->ActionTooltip(0), Fmt("DIPROL_WAR2", "Foreign"));
    EXPECT_EQ(w->ActionTooltip(19), Fmt("DIPROL_WAR2", "Foreign"));
}

// ---- commands ---------------------------------------------------------------------------------

class DiplomacyCommandTest : public DiplomacyWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DiplomacyCommandTest, ActionsPostTheirRequests) {
    // The same steps run in both modes. The content of the request must not differ; only its wire
    // flag does, being false on the host and true on a client.
    host = GetParam();
    CDiplomacyWindow* w = Open(2);
    sent.clear();
    w->RunAction(foreign, DIP_INFLUENCE_NATION);
    auto requests = Sent(kMsgDiplomaticAction);
    ASSERT_EQ(requests.size(), 1u);
    // Int reads a number at a byte offset of the message: the action at 20, the acting country at
    // 28 and the target at 32. A change to the message layout has to be followed here.
    EXPECT_EQ(requests[0].Int(20), DIP_INFLUENCE_NATION);
    EXPECT_EQ(requests[0].Int(24), 0);
    EXPECT_EQ(requests[0].Int(28), kPlayer);
    EXPECT_EQ(requests[0].Int(32), kForeign);
    EXPECT_EQ(requests[0].wire, !host);
    // The window is opened again (its target taken from the selected capital).
    EXPECT_EQ(player->GetCurrentWindowId(), CDiplomacyWindow::kId);
    EXPECT_EQ(SelectedProvince(), 2);
    EXPECT_EQ(player->diplomacyTarget, foreign);

    // A war declaration asks first; OK posts it.
    w = static_cast<CDiplomacyWindow*>(player->GetWindow(CDiplomacyWindow::kId));
    w->BuildActionList(foreign);
    sent.clear();
    w->RunAction(foreign, DIP_DECLARE_WAR);
    EXPECT_EQ(w->GetConfirmState(), 1);
    // Raising the popup must not post anything yet. The request is expected only after the click
    // on OK.
    EXPECT_TRUE(Sent(kMsgSetupWar).empty());
    EXPECT_NE(w->ConfirmationText().find(FormatText(Text("AWDW1"), "Foreign")), std::string::npos);
    BackImage->Fill(0);
    w->Draw(0);
    Click(*w, w->OkButton());
    requests = Sent(kMsgSetupWar);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Int(44), kPlayer);
    EXPECT_EQ(requests[0].Int(48), kForeign);
    // Only the low byte at offset 52 is compared; the mask drops the other three bytes of the
    // number read.
    EXPECT_EQ(requests[0].Int(52) & 0xFF, 0);
    EXPECT_EQ(w->GetConfirmState(), 0); // opened again
}

INSTANTIATE_TEST_SUITE_P(HostAndClient, DiplomacyCommandTest, ::testing::Bool());

TEST_F(DiplomacyWindowTest, ADecisionThatNoLongerHoldsPostsNothing) {
    CDiplomacyWindow* w = Open(2);
    w->RunAction(foreign, DIP_DECLARE_WAR);
    ASSERT_EQ(w->GetConfirmState(), 1);
    // Meanwhile an alliance binds the two.
    MakeAlliance({kPlayer, kForeign});
    sent.clear();
    w->Draw(0);
    Click(*w, w->OkButton());
    EXPECT_TRUE(Sent(kMsgSetupWar).empty());
    EXPECT_EQ(w->GetConfirmState(), 0);

    // Cancel hides the popup and keeps the list.
    w = static_cast<CDiplomacyWindow*>(player->GetWindow(CDiplomacyWindow::kId));
    // The alliance made above still holds, so leaving it is now a possible action, and the rebuilt
    // list reflects that.
    w->BuildActionList(foreign);
    w->RunAction(foreign, DIP_LEAVE_ALLIANCE);
    ASSERT_EQ(w->GetConfirmState(), 1);
    EXPECT_EQ(w->ConfirmationText(), FormatText(Text("CONFIRM_LEAVEALL"), "Foreign"));
    w->Draw(0);
    Click(*w, w->CancelButton());
    EXPECT_EQ(w->GetConfirmState(), 0);
    EXPECT_NE(w->GetActionList(), nullptr);
}

TEST_F(DiplomacyWindowTest, AClickOnAnEnabledRowRunsItsAction) {
    CDiplomacyWindow* w = Open(2);
    BackImage->Fill(0);
    w->Draw(0);
    // The row of action 4 (influence) is the fourth.
    CDiplomacyActionRow* row = nullptr;
    for (CListItem* item : *w->GetActionList())
        if (static_cast<CDiplomacyActionRow*>(item)->action == DIP_INFLUENCE_NATION)
            row = static_cast<CDiplomacyActionRow*>(item);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->enabled);
    sent.clear();
    // The middle of the row's height keeps the click clear of the neighbouring rows. Row positions
    // are read after Draw.
    const int cx = row->x + 20, cy = row->y + row->GetHeight() / 2;
    // The pointer position is set as well as the coordinates in the events, so that both ways of
    // asking for the mouse give the same point.
    CInputAccess::SetMousePos(cx, cy);
    w->HandleEvent(Input(kInputLeftDown, cx, cy).get());
    w->HandleEvent(Input(kInputLeftUp, cx, cy).get());
    const auto requests = Sent(kMsgDiplomaticAction);
    // The press and the release together must run the action exactly once.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Int(20), DIP_INFLUENCE_NATION);
    // After the action the list may be gone or rebuilt. Either is accepted, as long as no row
    // stays selected.
    EXPECT_EQ(w->GetActionList() ? w->GetActionList()->selectedItem : nullptr, nullptr);
}

} // namespace
