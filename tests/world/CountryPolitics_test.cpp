// Party choice, vote shares and the monthly drift of relations.
#include "MapFixture.h"

#include "core/EventClasses.h"
#include "world/Building.h"
#include "world/Globals.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/State.h"

#include <cmath>
#include <cstring>
#include <vector>

using halbrent::test::MapFixture;

namespace {

// Each test fills country 5 with parties and pops through the helpers below and then asks for a
// party, a vote share or a relation target. Parties live in a global list and the country knows
// them only by id, so both places have to agree.
class CountryPoliticsTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        a = Country(5);
        // With no ruling party, relation targets and voting rules start free of party effects; a
        // test sets one when it wants them.
        a->rulingParty = kNullId;
    }
    void TearDown() override {
        // The party list is global, so it is emptied here to keep one test's parties out of the
        // next.
        ClearParties();
        MapFixture::TearDown();
    }
    // A party of country 5 (years 1800..2000, so available in 1840).
    CParty* Party(int number, int ideology, std::vector<int> policies = {0, 4, 6, 10, 14},
                  int culture = 0) {
        auto* p = new CParty;
        p->SetId(CObjectId(kIdTypeParty, number));
        p->country = 5;
        p->ideology = ideology;
        p->economicPolicy = policies[0];
        p->tradePolicy = policies[1];
        p->religiousPolicy = policies[2];
        p->citizenshipPolicy = policies[3];
        p->warPolicy = policies[4];
        p->culture = culture;
        GetPartyList().AddTail(p);
        // The order of these entries matters: where candidates are equal, the party entered first
        // is chosen.
        a->dormantParties.AddTail(p->GetId());
        return p;
    }
    static CObjectId Id(int number) { return CObjectId(kIdTypeParty, number); }
    // Both issues are 0, which is also the economic policy that Party() gives by default. Parties
    // left at the defaults are thus told apart by ideology and not by issues.
    CPop* AddPop(int province, int type, int ideology, float size, float militancy = 0.0f,
                 int culture = 1) {
        auto* pop = new CPop(type);
        pop->ideology = ideology;
        pop->SetSize(size);
        pop->SetMilitancy(militancy);
        pop->SetCulture(culture);
        pop->dominantIssue = 0;
        pop->secondaryIssue = 0;
        GetProvince(province)->pops.AddTail(pop);
        return pop;
    }
    CCountry* a = nullptr;
};

// The chosen id comes back twice, as the return value and through out. Ideology 2 is the partner
// of 3, yet in the first check the free party 1 of ideology 2 does not beat the banned parties of
// ideology 3 itself.
TEST_F(CountryPoliticsTest, PartyForIdeologyPrefersAvailableUnbannedThenScores) {
    CParty* p1 = Party(1, 2);  // partner of 3
    CParty* p2 = Party(2, 3);  // banned below
    CParty* p3 = Party(3, 3);  // banned below
    Party(4, 6);
    a->bannedParties.AddTail(p2->GetId());
    a->bannedParties.AddTail(p3->GetId());
    CObjectId out;
    // Only banned parties of the ideology: the first of them.
    EXPECT_EQ(a->FindPartyForIdeology(out, 3), Id(2));
    EXPECT_EQ(out, Id(2));
    // The partner ideology 2 itself is available and unbanned.
    EXPECT_EQ(a->FindPartyForIdeology(out, 2), Id(1));
    // Ideology 0 has no party and no partner party: nothing.
    EXPECT_EQ(a->FindPartyForIdeology(out, 0), kNullId);
    // Ideology 1 is nobody's here; 6 has no partner.
    EXPECT_EQ(a->FindPartyForIdeology(out, 1), kNullId);
    // Out of their years: a party of the ideology (512) beats a partner (64).
    p1->endYear = 1830;
    // Starts in 1900, so in 1840 it is not yet available, just as party 1 is no longer available.
    Party(5, 3)->startYear = 1900;
    a->bannedParties.RemoveAll();
    // The list is rebuilt with parties 1 and 5 alone, so that parties 2 and 3 cannot answer for
    // ideology 3 now that their ban is lifted.
    a->dormantParties.RemoveAll();
    a->dormantParties.AddTail(Id(1));
    a->dormantParties.AddTail(Id(5));
    EXPECT_EQ(a->FindPartyForIdeology(out, 3), Id(5));
    // Unknown ids are skipped.
    a->dormantParties.AddHead(Id(77));
    // Id 77 stands at the head with no party behind it. The search has to step over it and still
    // find party 1, which is out of its years but has the very ideology asked for.
    EXPECT_EQ(a->FindPartyForIdeology(out, 2), Id(1));
}

TEST_F(CountryPoliticsTest, VoteSharesByVotingRights) {
    Land(1);
    Give(1, a);
    Party(1, 2);
    Party(2, 4);
    AddPop(1, 0, 2, 100.0f);  // aristocrats vote 1
    AddPop(1, 4, 4, 300.0f);  // craftsmen vote 2 from wealth on
    AddPop(1, 7, 4, 600.0f);  // farmers from suffrage on
    AddPop(1, 9, 4, 1000.0f); // slaves never
    struct Case {
        int rights;
        float share1;
        float share2;
    };
    // With rights 2, the voters are 100 and 300, giving 100/400 and 300/400. With rights 3, the
    // farmers join: 100/1000 and 900/1000. The 1000 slaves would make the total 2000 if they
    // counted. With rights 0, nobody votes and both shares are 0.
    for (const Case& c : std::vector<Case>{{0, 0.0f, 0.0f}, {1, 1.0f, 0.0f}, {2, 0.25f, 0.75f}, {3, 0.1f, 0.9f}}) {
        a->votingRights = c.rights;
        EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(1)), c.share1) << "rights " << c.rights;
        EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), c.share2) << "rights " << c.rights;
    }
}

TEST_F(CountryPoliticsTest, SlavesAloneGiveNoShare) {
    Land(1);
    Give(1, a);
    Party(1, 4);
    AddPop(1, 9, 4, 1000.0f);
    // The widest voting rights, so the only reason for an empty total is that slaves do not vote.
    // The share must then be 0 and not the result of a division by zero.
    a->votingRights = 3;
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(1)), 0.0f);
}

TEST_F(CountryPoliticsTest, MilitantPopsVoteForTheRadicalPartner) {
    Land(1);
    Give(1, a);
    a->votingRights = 3;
    Party(1, 2);
    Party(2, 3);
    // Militancy 8 is just enough to move this pop to party 2, of the partner ideology 3, while 7.9
    // on the next line is not. The shares are therefore 100/400 and 300/400.
    AddPop(1, 0, 2, 100.0f, 8.0f);
    AddPop(1, 0, 2, 300.0f, 7.9f);
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.25f);
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(1)), 0.75f);
}

TEST_F(CountryPoliticsTest, BannedChoiceWeighsNothingAndDoubleVotesCount) {
    Land(1);
    Give(1, a);
    a->votingRights = 3;
    CParty* p1 = Party(1, 2);
    Party(2, 4);
    AddPop(1, 0, 2, 100.0f);
    AddPop(1, 0, 4, 100.0f);
    AddPop(1, 0, 0, 200.0f); // nearest is nobody's ideology: first party (score 0)
    // A pop that chooses a banned party keeps its vote out of the total.
    a->bannedParties.AddTail(p1->GetId());
    // The pop of ideology 0 also chooses party 1, so 300 of the 400 votes drop out. They are not
    // passed on to party 2, which then holds 100 of the remaining 100.
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(1)), 0.0f);
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 1.0f);
    a->bannedParties.RemoveAll();
    // With the ban lifted all 400 votes count again, and party 2 has 100 of them.
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.25f);
    // Double voting counts only in a two-party system.
    a->doubleVotingParties.AddTail(Id(2));
    a->partySystem = 0;
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.25f);
    a->partySystem = 1;
    // The votes for party 2 count twice in its own sum and in the total: 200 / (300 + 200) = 0.4.
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.4f);
}

TEST_F(CountryPoliticsTest, ColoniesAndCorruptionChangeTheVote) {
    Land(1);
    Land(2);
    Give(1, a);
    Give(2, a);
    a->votingRights = 3;
    a->cultures->Add(1);
    Party(1, 2);
    Party(2, 4);
    AddPop(1, 4, 2, 100.0f);
    AddPop(2, 4, 4, 100.0f, 0.0f, 9); // a culture the country does not accept
    // A local object, so the province's pointer to it has to be cleared before the test ends.
    CState colony;
    colony.colony = true;
    GetProvince(2)->state = &colony;
    // The ruling party has an ideology that neither pop holds. It is there for its citizenship
    // policy, which decides whether the colony's pop votes: 12 keeps it out and 13 lets it in.
    CParty* ruling = Party(3, 6);
    a->rulingParty = ruling->GetId();
    ruling->citizenshipPolicy = 12;
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.0f); // the colony does not vote
    ruling->citizenshipPolicy = 13;
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.5f);
    // Taking the colony away leaves two ordinary provinces with 100 voters each, so the changes
    // below come from the building alone.
    GetProvince(2)->state = nullptr;

    auto* machine = new CBuilding();
    machine->type = 51;
    GetProvince(2)->corruptionBuilding = machine;
    // Building type 51 doubles the craftsmen of province 2: 200 / (100 + 200). Type 52 leaves them
    // at 100 of 200 until the pop becomes type 3.
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 2.0f / 3.0f);
    // Rotten boroughs double aristocrats and clergymen only.
    machine->type = 52;
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 0.5f);
    GetProvince(2)->pops.ListItemAt(0)->SetType(3);
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 2.0f / 3.0f);
    delete machine;
    // The test made the building and deletes it itself, so the province must not keep the pointer
    // into the tear-down.
    GetProvince(2)->corruptionBuilding = nullptr;
}

TEST_F(CountryPoliticsTest, IssuesWeighMoreThanIdeologyForUnconsciousPops) {
    Land(1);
    Give(1, a);
    a->votingRights = 3;
    // Pops now weigh issues above ideology, unless their consciousness is high enough, as it is in
    // the second half of the test.
    a->voteOnIdeology = false;
    Party(1, 2, {0, 4, 6, 10, 14});
    // The two policy sets share no number, so an issue points to exactly one party. The secondary
    // issue stays 0, a policy of party 1, and still does not outweigh the dominant one.
    Party(2, 4, {1, 5, 7, 11, 15});
    CPop* pop = AddPop(1, 0, 2, 100.0f);
    pop->dominantIssue = 1; // party 2's: 100 against the ideology's 10
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(2)), 1.0f);
    pop->SetConsciousness(7.0f); // votes on ideology: 100 against 10
    EXPECT_FLOAT_EQ(a->GetPartyVoteShare(Id(1)), 1.0f);
}

TEST(RelationDrift, StepTowardTheTarget) {
    struct Case {
        float current, target, step;
    };
    for (const Case& c : std::vector<Case>{
             {100.0f, 20.0f, -0.02f}, {0.0f, 24.0f, 0.025f}, {-24.0f, 0.0f, 0.006f},
             {0.0f, -24.0f, -0.025f}, {-10.0f, -34.0f, -0.025f}, {10.0f, 10.0f, 0.0f}}) {
        EXPECT_NEAR(RelationDriftStep(c.current, c.target) * 0.025f, c.step, 1e-6f)
            << c.current << " toward " << c.target;
    }
}

// Builds the target up one influence at a time from a base of 40. Each influence is mostly taken
// back before the next, so every expected number can be read as the base plus what is set at that
// moment.
TEST_F(CountryPoliticsTest, RelationTargetsAndMonthlyDrift) {
    CCountry* b = Country(6);
    a->cultures->Add(1);
    b->cultures->Add(1);
    // Same governments, no parties: +40.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 40.0f);
    // At war instead of at peace: 50 less.
    SetWar(a, b, true);
    EXPECT_FLOAT_EQ(a->RelationTarget(6), -10.0f);
    SetWar(a, b, false);
    SetAlliance(a, b);
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 90.0f);
    // The alliance mark sits in both countries' records and is cleared in both, so that the
    // guarantee is measured alone: 40 + 20.
    a->GetRelationTable()->Get(6)->sameAlliance = 0;
    b->GetRelationTable()->Get(5)->sameAlliance = 0;
    a->GetRelationTable()->Get(6)->guaranteed = today;
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 60.0f);
    a->GetRelationTable()->Get(6)->guaranteed = CDate();
    b->GetRelationTable()->SetSatelliteMaster(5);
    a->GetRelationTable()->SetDominionMaster(6);
    // The satellite and the dominion tie together add 20 to the base.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 60.0f);
    b->GetRelationTable()->SetSatelliteMaster(0);
    a->GetRelationTable()->SetDominionMaster(0);
    b->cultures->Remove(1);
    b->cultures->Add(2);
    a->badboy = 3.0f;
    a->votingRights = 2; // one government field apart: 10 becomes -5
    // Without a shared culture 25 is lost, badboy takes its own value of 3, and the government
    // difference costs 15, which brings 40 down to -3.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 40.0f - 25.0f - 3.0f - 15.0f);
    a->borderNeighbours[6] = true;
    a->inventions.AddTail(CObjectId(12, 1));
    // The invention costs 5 once the two countries are neighbours, and the tech application added
    // next costs another 5.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), -3.0f - 5.0f);
    a->techApps.AddTail(CObjectId(12, 2));
    EXPECT_FLOAT_EQ(a->RelationTarget(6), -3.0f - 10.0f);
    b->expansionTarget = 5;
    // Being the other country's expansion target takes off 150 more, from -13 to -163.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), -163.0f);

    // Parties: different ideology -50, moralism toward atheism -50, trade +5.
    a->badboy = 0.0f;
    // Everything set so far is undone to return to the base of 40, so that the party effects can
    // be read alone.
    a->votingRights = 0;
    b->expansionTarget = 0;
    a->borderNeighbours[6] = false;
    b->cultures->Add(1);
    b->cultures->Remove(2);
    CParty* pa = Party(1, 2, {0, 4, 6, 10, 14});
    // Built by hand because Party() makes parties of country 5 only.
    auto* pb = new CParty;
    pb->SetId(CObjectId(kIdTypeParty, 2));
    pb->country = 6;
    pb->ideology = 4;
    pb->tradePolicy = 4;
    pb->religiousPolicy = 9;
    pb->religion = pa->religion;
    GetPartyList().AddTail(pb);
    a->rulingParty = pa->GetId();
    b->rulingParty = pb->GetId();
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 40.0f - 50.0f - 50.0f + 5.0f);
    // The target is not symmetrical. Each country judges by its own ruling party's religious
    // policy: 6 facing 9 costs 50, while 9 facing 6 costs 25.
    EXPECT_FLOAT_EQ(b->RelationTarget(5), 40.0f - 50.0f - 25.0f + 5.0f);
    pb->tradePolicy = 5;
    pb->religiousPolicy = 7;
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 40.0f - 50.0f - 10.0f);
    pb->religion = pa->religion + 1;
    // A different religion takes off 50 more, which gives the target of -70 used for the monthly
    // step.
    EXPECT_FLOAT_EQ(a->RelationTarget(6), 40.0f - 50.0f - 50.0f - 10.0f);

    // The monthly step moves both records; a target of -70 from 30.
    a->GetRelationTable()->Get(6)->SetValue(30.0f);
    // Deliberately far from the other record. It does not drift from -100 but is overwritten with
    // the value that country 5 arrives at.
    b->GetRelationTable()->Get(5)->SetValue(-100.0f);
    a->GetRelationTable()->Get(7)->SetValue(50.0f); // no country 7: left alone
    a->UpdateRelationTargets();
    // The way from 30 to -70 crosses zero and is divided by 24, not 100: 100 / 24 * 0.025 is about
    // 0.104, so the value becomes about 29.896.
    const float expected = 30.0f - (30.0f + 70.0f) / 24.0f * 0.025f;
    EXPECT_NEAR(a->GetRelationTable()->Get(6)->GetValue(), expected, 1e-5f);
    EXPECT_FLOAT_EQ(b->GetRelationTable()->Get(5)->GetValue(), a->GetRelationTable()->Get(6)->GetValue());
    EXPECT_FLOAT_EQ(a->GetRelationTable()->Get(7)->GetValue(), 50.0f);
}

// The month's walk over all countries moves every relation as the
// countries' own walks do one after the other in index order, though each
// walk moves the values the later ones start from.
TEST_F(CountryPoliticsTest, WalkOfAllCountriesMatchesTheirOwnWalksInOrder) {
    CCountry* b = Country(6);
    CCountry* c = Country(9);
    a->cultures->Add(1);
    b->cultures->Add(1);
    c->cultures->Add(2);
    // The ties, borders and other settings are uneven on purpose, so that the pairs have different
    // targets and a mix-up between countries would show.
    SetWar(a, c, true);
    SetAlliance(a, b);
    a->GetRelationTable()->Get(9)->guaranteed = today;
    b->GetRelationTable()->SetSatelliteMaster(5);
    c->GetRelationTable()->SetDominionMaster(6);
    a->borderNeighbours[9] = true;
    c->inventions.AddTail(CObjectId(12, 1));
    a->badboy = 4.5f;
    b->expansionTarget = 9;
    c->votingRights = 2;
    CCountry* all[] = {a, b, c};
    // Row and column are the two countries of a record. Opposite records differ, so it matters
    // which one a step starts from. The diagonal is each country's record of itself.
    const float start[3][3] = {{12.0f, -40.0f, 80.0f}, {33.0f, 5.0f, -150.0f}, {-7.5f, 199.0f, 0.25f}};
    auto setValues = [&] {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                all[i]->GetRelationTable()->Get(all[j]->GetIndex())->SetValue(start[i][j]);
    };
    auto values = [&] {
        std::vector<float> v;
        for (CCountry* x : all)
            for (CCountry* y : all)
                v.push_back(x->GetRelationTable()->Get(y->GetIndex())->GetValue());
        return v;
    };
    setValues();
    // The array is in ascending index order, 5, 6 and 9, and has to stay so, because each walk
    // changes values that the next one reads.
    for (CCountry* x : all)
        x->UpdateRelationTargets();
    const std::vector<float> oneByOne = values();
    // The first run has moved the values, so they are put back for both runs to start from the
    // same numbers.
    setValues();
    CCountry::UpdateAllRelationTargets();
    const std::vector<float> together = values();
    for (size_t k = 0; k < oneByOne.size(); ++k) {
        // Compares the bits and not just nearly equal values: doing the walks together must not
        // change even the rounding.
        EXPECT_EQ(std::memcmp(&oneByOne[k], &together[k], sizeof(float)), 0)
            << k << ": " << oneByOne[k] << " against " << together[k];
        // Two walks that did nothing would also agree, so every value must have left its start,
        // including the records of a country with itself.
        EXPECT_NE(oneByOne[k], start[k / 3][k % 3]) << k;
    }
}

TEST_F(CountryPoliticsTest, RelationChangeIsClampedAndCopied) {
    CCountry* b = Country(6);
    a->GetRelationTable()->Get(6)->SetValue(195.0f);
    b->GetRelationTable()->Get(5)->SetValue(-50.0f);
    a->ChangeRelationBothWays(6, 10.0f);
    // 195 + 10 is cut to the upper limit of 200. The other record then takes this result and is
    // not raised from its own -50.
    EXPECT_FLOAT_EQ(a->GetRelationTable()->Get(6)->GetValue(), 200.0f);
    EXPECT_FLOAT_EQ(b->GetRelationTable()->Get(5)->GetValue(), 200.0f);
    a->ChangeRelationBothWays(8, 10.0f); // no such country
    // There is no country 8 to share the change with, so the record stays at 0.
    EXPECT_FLOAT_EQ(a->GetRelationTable()->Get(8)->GetValue(), 0.0f);
}

} // namespace

namespace {

TEST_F(CountryPoliticsTest, TheWorldsMonthMovesEveryRelation) {
    CCountry* b = Country(6);
    a->cultures->Add(1);
    b->cultures->Add(1);
    // Sends the monthly message to the world's handler instead of calling the walk directly, which
    // shows that the handler starts it.
    CSimpleEvent month(24, kGameId);
    Globals().HandleMessage(&month);
    // 5 moves first toward the target 40, then 6 from where 5 left it.
    const float first = 40.0f / 24.0f * 0.025f;
    // The pair moves twice in one month, once from each side: about 0.0417 after the first step
    // and 0.0833 after the second.
    const float second = first + (40.0f - first) / 24.0f * 0.025f;
    EXPECT_NEAR(a->GetRelationTable()->Get(6)->GetValue(), second, 1e-6f);
    EXPECT_FLOAT_EQ(b->GetRelationTable()->Get(5)->GetValue(), a->GetRelationTable()->Get(6)->GetValue());
}

} // namespace
