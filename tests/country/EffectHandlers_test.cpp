// The country's effect handlers of parties, elections, literacy and
// guarantees, on two countries with pops of their own.
#include <gtest/gtest.h>

#include <vector>

#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "country/CommandHandlers.h"
#include "gfx/MapSprite.h"
#include "military/Army.h"
#include "military/Relation.h"
#include "military/UnitGraphics.h"
#include "world/CountryTag.h"
#include "world/FlagSprite.h"
#include "world/Party.h"
#include "world/Pop.h"

namespace {

using country_test::CountryStepsTest;

// Sends effect events straight into a country's HandleEvent and checks the fields they leave
// behind. SetUp installs the command handlers, gives the first country province 100 with two pops
// of ideology 1 and 2, and registers party 71 for that country and 72 for the other. The tests set
// country, party or relation fields by hand, send an event and compare. The date, the scheduler,
// the random generator and the service hooks are shared state, so the loops reset whatever one
// case would pass on to the next.
class EffectHandlers : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        InstallCommandHandlers();
        // Both pops live here, so a step over the pops of the first country meets one of each
        // ideology.
        province = Own(*a, 100);
        for (int ideology : {1, 2}) {
            CPop* pop = new CPop(0);
            pop->ideology = ideology;
            pop->SetMilitancy(1.0f);
            pop->SetConsciousness(1.0f);
            province->pops.AddTail(pop);
            pops.push_back(pop);
        }
        ours = Party(71, a->GetIndex());
        theirs = Party(72, b->GetIndex());
    }
    void TearDown() override {
        // The test owns the pops through its own vector, so the province's list is emptied before
        // they are deleted and holds no dangling pointers.
        province->pops.RemoveAll();
        for (CPop* pop : pops) delete pop;
        ClearParties();
        CountryStepsTest::TearDown();
    }

    // Both parties get ideology 1, so the pop of ideology 1 agrees with either of them and the pop
    // of ideology 2 with neither. The id is set before the party enters the global list, because
    // the events name parties by number.
    CParty* Party(int number, int country) {
        auto* party = new CParty();
        party->SetTypeAndId(kIdTypeParty, number);
        party->country = country;
        party->ideology = 1;
        GetPartyList().AddTail(party);
        return party;
    }
    // Takes a temporary, so an event can be built inside the call; it lives until HandleEvent has
    // returned.
    int Send(CCountry& c, CZUEvent&& m) { return c.HandleEvent(&m); }
    CObjectId Id(const CCountry& c) const { return CObjectId(kIdTypeCountry, c.GetIndex()); }

    CProvince* province = nullptr;
    std::vector<CPop*> pops;
    CParty* ours = nullptr;
    CParty* theirs = nullptr;
};

TEST_F(EffectHandlers, RulingPartyChanges) {
    struct Case {
        const char* what;
        int government;
        int designation;
        int daysSinceCampaign;
        int party;
        int flag;
        float militancy[2];       // of the pops of ideology 1 and 2
        bool rulingPartyChanges;
    };
    // The flag tells an election (1) from an appointment (0). An appointment adds 1 militancy to
    // both pops, or 2 under designation 2, so 1.0 becomes 2.0 or 3.0. An election moves militancy
    // only on day 270 of the campaign; on day 5 it leaves 1.0.
    const Case cases[] = {
        // Laws by decree: every pop +2 militancy when the party is appointed.
        {"decree", 2, 2, 5, 71, 0, {3.0f, 3.0f}, true},
        {"appointed", 2, 1, 5, 71, 0, {2.0f, 2.0f}, true},
        {"elected, not election day", 2, 1, 5, 71, 1, {1.0f, 1.0f}, true},
        // Election day in a democracy with plurality 0.4: +0.9 for the pops
        // of another ideology.
        {"election day", 0, 0, 270, 71, 1, {1.0f, 1.9f}, true},
        // Another country's party: the pops' step runs, the party does not rule.
        {"foreign party", 0, 0, 270, 72, 1, {1.0f, 1.9f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CPop* pop : pops) pop->SetMilitancy(1.0f);
        // Without this, party 71 would still rule from the case before, and the last check would
        // pass even if the handler set nothing.
        a->rulingParty = CObjectId();
        a->government = c.government;
        a->executiveDesignation = c.designation;
        a->plurality = 0.4f;
        // The campaign starts today and the date is then moved forward, so the handler sees
        // exactly the given number of days between them.
        a->lastCampaignStart = today;
        const CDate saved = today;
        today.AddDays(c.daysSinceCampaign);
        Send(*a, CPolicyEvent(399, Id(*a), c.party, static_cast<uint8_t>(c.flag)));
        // The date is global, so it is put back before the checks and the next case starts from
        // the same day.
        today = saved;
        EXPECT_FLOAT_EQ(pops[0]->militancy, c.militancy[0]);
        EXPECT_FLOAT_EQ(pops[1]->militancy, c.militancy[1]);
        // Comparing two truth values lets one line serve the foreign party too, where the ruling
        // party must not become 72.
        EXPECT_EQ(a->rulingParty == CObjectId(kIdTypeParty, c.party), c.rulingPartyChanges);
    }
}

// A seed whose next two draws of the shared generator are f1 and f2 mod 30.
uint32_t SeedForElectionDraws(int f1, int f2) {
    // Tries seeds from 0 upwards until both draws match. The second draw is made only when the
    // first fits, and the search leaves the generator already advanced, so the caller must seed it
    // again with the result.
    for (uint32_t seed = 0;; ++seed) {
        SeedGameRandom(seed);
        const int first = GameRandom() % 30;
        if (first == f1 && GameRandom() % 30 == f2) return seed;
    }
}

// Two candidates whose voters stand as 10 to 10.5 (1000 and 1050 pops):
// each share is scaled by 1 + (15 - f) / 100 for a draw f, and
// the former winner never becomes the runner-up.
TEST_F(EffectHandlers, TheElectionScalesTheVotesByADrawnFactor) {
    CParty* second = Party(73, a->GetIndex());
    second->ideology = 2;
    // The list order decides who gets which draw: party 71 takes the first and party 73 the
    // second.
    a->dormantParties.AddTail(ours->GetId());
    a->dormantParties.AddTail(second->GetId());
    a->votingRights = 3;
    a->voteOnIdeology = true;
    pops[0]->SetSize(1000.0f);
    pops[1]->SetSize(1050.0f);
    ASSERT_FLOAT_EQ(a->GetPartyVoteShare(ours->GetId()), 1000.0f / 2050.0f);
    ASSERT_FLOAT_EQ(a->GetPartyVoteShare(second->GetId()), 1050.0f / 2050.0f);
    bool simulating = true;
    MessageHooks().isSimulationAllowed = [&simulating] { return simulating; };
    struct Case {
        const char* what;
        // A draw lies between 0 and 29, so the factor runs from 1.15 down to 0.86.
        int f1, f2; // the draws of the two candidates, in list order
        bool simulating;
        int ruling; // 0: none
        std::vector<int> doubleVoting;
    };
    // In the second case 8.6 stands against 12.075. With two draws of 15 both factors are 1, so
    // 10.5 beats 10 on the pops alone.
    const Case cases[] = {
        // Factors 1.15 and 0.86: 11.5 against 9.03; the second is runner-up
        // because it did not beat the winner.
        {"first wins", 0, 29, true, 71, {71, 73}},
        // Factors 0.86 and 1.15: the later one beats the earlier, which is
        // not made the runner-up.
        {"later wins", 29, 0, true, 73, {73}},
        {"equal factors", 15, 15, true, 73, {73}},
        {"not where the simulation runs", 0, 29, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        a->rulingParty = CObjectId();
        a->rulingPartyObject = nullptr;
        a->doubleVotingParties.RemoveAll();
        simulating = c.simulating;
        // The search has used up draws, so seeding again makes the election's own two draws f1 and
        // f2.
        SeedGameRandom(SeedForElectionDraws(c.f1, c.f2));
        Send(*a, CSimpleEvent(395, Id(*a)));
        // Runs the scheduler until it has nothing left, so anything the election queued is done
        // before the results are read.
        while (GetScheduler().RunOne()) {
        }
        EXPECT_EQ(a->rulingParty, c.ruling ? CObjectId(kIdTypeParty, c.ruling) : CObjectId());
        std::vector<int> doubleVoting;
        for (const CObjectId& id : a->doubleVotingParties)
            doubleVoting.push_back(id.id);
        EXPECT_EQ(doubleVoting, c.doubleVoting);
    }
}

TEST_F(EffectHandlers, ANewRulingPartyCutsTheReservesAtPeace) {
    // An anti-military party allows twice the land divisions in reserves:
    // without any, none.
    ours->warPolicy = 16;
    struct Case {
        const char* what;
        bool atWar;
        int before, after;
    } cases[] = {
        {"at peace", false, 5, 0},
        {"mobilised", false, -1, -1},
        {"at war", true, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the relation's flag is set, so the table has to recompute before IsAtWar follows
        // it; the assertion confirms that it does.
        a->GetRelationTable()->Get(b->GetIndex())->atWar = c.atWar;
        a->GetRelationTable()->RecomputeWarFlags();
        ASSERT_EQ(a->IsAtWar(), c.atWar);
        a->mobilization = c.before;
        Send(*a, CPolicyEvent(399, Id(*a), 71, 1));
        EXPECT_EQ(a->mobilization, c.after);
    }
    // The last case leaves the war on, so it is ended here and the derived flags are brought back
    // in step.
    a->GetRelationTable()->Get(b->GetIndex())->atWar = 0;
    a->GetRelationTable()->RecomputeWarFlags();
}

TEST_F(EffectHandlers, OnlyTheLocalPlayersNewRulingPartyRefreshesTheBudgetSliders) {
    int refreshed = 0;
    CountryServices().refreshBudgetSliders = [&refreshed] { ++refreshed; };
    // The order of the cases matters: the second needs party 71 to rule already, as the first
    // leaves it.
    struct Case {
        const char* what;
        int kind; // the controller kind of country a
        int party;
        int refreshes;
    } cases[] = {
        {"new party", CONTROLLER_LOCAL_HUMAN, 71, 1},
        {"the same party again", CONTROLLER_LOCAL_HUMAN, 71, 0},
        {"another country's party", CONTROLLER_LOCAL_HUMAN, 72, 0},
        {"a computer country", CONTROLLER_COMPUTER, 71, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetControllerKind(a->GetIndex(), c.kind);
        // Party 71 would otherwise be no new party, and the missing refresh would say nothing
        // about the controller kind.
        if (c.kind == CONTROLLER_COMPUTER) a->rulingParty = CObjectId();
        refreshed = 0;
        Send(*a, CPolicyEvent(399, Id(*a), c.party, 1));
        EXPECT_EQ(refreshed, c.refreshes);
    }
    // The hook refers to a local counter, so it must not outlive this test.
    CountryServices().refreshBudgetSliders = nullptr;
}

TEST_F(EffectHandlers, PartyPolicyGoesToItsSlot) {
    struct Case {
        float value;
        int trade, war;
    };
    // The value alone picks the slot: 5.4 is stored as trade policy 5 and 15 as war policy, while
    // 18 and -1 fit neither and leave both at their starting values.
    const Case cases[] = {{5.4f, 5, 14}, {15.0f, 4, 15}, {18.0f, 4, 14}, {-1.0f, 4, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ours->tradePolicy = 4;
        ours->warPolicy = 14;
        CCatalogueEvent m(401, Id(*a), 0, kEventHeaderSize + 8);
        // The party number comes first after the header, and the policy value follows four bytes
        // later.
        m.SetInt(kEventHeaderSize, 71);
        m.SetFloat(kEventHeaderSize + 4, c.value);
        a->HandleEvent(&m);
        EXPECT_EQ(ours->tradePolicy, c.trade);
        EXPECT_EQ(ours->warPolicy, c.war);
    }
}

TEST_F(EffectHandlers, LiteracyStopsAtOne) {
    a->literacy = 0.8f;
    // 0.8 + 0.3 would be 1.1. The number 413 selects the literacy effect, whatever the event class
    // is called.
    Send(*a, CAddPrestigeEvent(413, Id(*a), 0.3f, 0));
    EXPECT_FLOAT_EQ(a->literacy, 1.0f);
}

// Message 93 adds whole manpower, never above the country's cap nor below 0.
TEST_F(EffectHandlers, ManpowerGrowsUpToItsCap) {
    struct Case {
        float before;
        int32_t added;
        float after;
    } cases[] = {{0.0f, 40, 40.0f}, {90.0f, 40, 100.0f}, {10.0f, -40, 0.0f}};
    // 90 + 40 = 130 is cut to 100, and 10 - 40 = -30 is raised to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        a->manpowerCap = 100.0f;
        a->manpower = c.before;
        Send(*a, CValueEvent(93, Id(*a), c.added));
        EXPECT_FLOAT_EQ(a->manpower, c.after);
    }
}

TEST_F(EffectHandlers, BrokenGuaranteeDatesFromTenYearsAgo) {
    ASSERT_NE(a->GetRelationTable(), nullptr);
    CRelation* r = a->GetRelationTable()->Get(b->GetIndex());
    ASSERT_NE(r, nullptr);
    // Starts from today, so the check can pass only if the handler moves the date.
    r->guaranteed = today;
    Send(*a, CValueEvent(452, Id(*a), b->GetIndex()));
    EXPECT_EQ(r->guaranteed, CDate(today.day, today.month, today.year - 10));
}

} // namespace

namespace {

TEST_F(EffectHandlers, ANewFlagNameReloadsTheShieldInItsFolder) {
    // The second suffix carries folder parts. It is kept as sent, but the picture's name loses
    // them, so both suffixes lead to the same file in the shields folder.
    for (const char* suffix : {"_x", "..\\.._x"}) {
        SCOPED_TRACE(suffix);
        CCatalogueEvent m(227, Id(*a));
        m.SetText(20, 64, suffix);
        Send(*a, std::move(m));
        EXPECT_EQ(a->GetFlagSuffix(), suffix);
        // An assertion, because the lines below go through the pair.
        ASSERT_NE(a->flagSpritePair, nullptr);
        const std::string shield = a->flagSpritePair->first->GetImage()->cacheName;
        EXPECT_EQ(shield, std::string("gfx\\map\\shields\\") + GetCountryTagById(a->GetIndex()) + "_x.bmp");
        EXPECT_EQ(a->flagSpritePair->first->frame, 0);
    }
}

// The country's units take the new flag picture, though their country's
// index did not change.
TEST_F(EffectHandlers, ANewFlagNameReachesTheUnitsFlags) {
    CArmy* army = a->CreateArmy(10, "A", today, nullptr, nullptr);
    ASSERT_NE(army, nullptr);
    // Copies the name, so it stays readable after the flag has taken another picture.
    const std::string before = army->Graphics().flag.GetImage()->cacheName;
    CCatalogueEvent m(227, Id(*a));
    m.SetText(20, 64, "_r");
    Send(*a, std::move(m));
    const std::string after = army->Graphics().flag.GetImage()->cacheName;
    EXPECT_NE(after, before);
    EXPECT_EQ(after, GetFlagBitmapName(a->GetIndex()));
    EXPECT_NE(after.find("_r.bmp"), std::string::npos);
}

} // namespace
