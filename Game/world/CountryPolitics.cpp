// A country's politics and its drift of relations: the party it would take
// for an ideology, the share of the vote a party would win among its pops,
// and the monthly move of every relation toward a target.
#include <cstdlib>
#include <vector>

#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Party.h"
#include "world/Politics.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"

#include <cstdlib>

namespace {

// Policy values the rules test.
constexpr int kPolicyMoralism = 6;
constexpr int kPolicyAtheism = 9;
// Used as a threshold, not an exact match: a ruling party with a citizenship policy below 13 shuts
// the colonies out of the vote.
constexpr int kPolicyFullCitizenship = 13;
// Corruption buildings that change the weight of votes.
constexpr int kMachinePolitics = 51;
constexpr int kRottenBoroughs = 52;
// Voting rights and party systems.
constexpr int kVotingNone = 0;
constexpr int kVotingLanded = 1;
constexpr int kVotingWealth = 2;
constexpr int kVotingSuffrage = 3;
constexpr int kTwoParty = 1;

// An id of any other type gives null without a lookup, so callers have one null test for both a
// wrong type and a missing party.
CParty* ResolveParty(const CObjectId& id) {
    return id.type == kIdTypeParty ? FindParty(id.id) : nullptr;
}

// Each level widens the range of pop types from 0 upward: 0 to 2, 0 to 4, then 0 to 8. Type 3
// votes under wealth but not under landed voting, and type 9 votes under none of them.
bool MayVote(int votingRights, int popType) {
    switch (votingRights) {
    case kVotingLanded:
        return popType >= 0 && popType <= 2;
    case kVotingWealth:
        return popType >= 0 && popType <= 4;
    case kVotingSuffrage:
        return popType >= 0 && popType <= 8;
    default:
        return false;
    }
}

// The militant pop's move to the more radical partner ideology.
int RadicalPartner(int ideology) {
    // The results 0, 3 and 5 map to themselves, so applying this twice changes nothing more.
    switch (ideology) {
    case 1:
        return 0;
    case 2:
        return 3;
    case 4:
        return 5;
    default:
        return ideology;
    }
}

} // namespace

// Ranks the parties in dormantParties and gives the best in both out and the return value, or the
// null id if none has the ideology or a partner one. A usable party of the exact ideology ends the
// search at once. Otherwise the exact ideology beats a partner even when banned or unavailable: a
// banned match scores 1024, an open partner 256.
CObjectId CCountry::FindPartyForIdeology(CObjectId& out, int ideology) const {
    out = kNullId;
    int bestScore = 0;
    for (const CObjectId& id : dormantParties) {
        const CParty* party = ResolveParty(id);
        if (!party) continue;
        const bool available = party->IsAvailable();
        const bool banned = bannedParties.Contains(id);
        int score = 0;
        if (party->ideology == ideology) {
            if (available && !banned) {
                out = id;
                return out;
            }
            score = available ? 1024 : 512;
        } else if (IsPartnerIdeology(party->ideology, ideology)) {
            // Availability is tested before the ban, so an unavailable partner scores 64 whether
            // banned or not.
            score = !available ? 64 : banned ? 128 : 256;
        }
        // The strict comparison keeps the earlier party on a tie, and starting from 0 leaves out
        // parties of unrelated ideologies, which score 0.
        if (score > bestScore) {
            bestScore = score;
            out = id;
        }
    }
    return out;
}

// Lets each entitled pop in the owned provinces pick one standing party, then divides the weight
// won by the asked party by the weight of all votes. The result lies between 0 and 1, and is 0
// when nobody votes or the party is banned.
float CCountry::GetPartyVoteShare(const CObjectId& party) const {
    if (votingRights == kVotingNone || bannedParties.Contains(party)) return 0.0f;
    const CParty* ruling = popsupport::RulingParty(*this);
    float total = 0.0f;
    float votes = 0.0f;
    // The parties standing today, looked up once for all the voters.
    struct Candidate {
        const CObjectId* id;
        const CParty* party;
    };
    std::vector<Candidate> standing;
    for (const CObjectId& candidate : dormantParties) {
        const CParty* c = ResolveParty(candidate);
        // Banned parties stay in the list on purpose: a pop may still prefer one, and its vote
        // then weighs nothing instead of passing to a second choice.
        if (c && c->IsAvailable()) standing.push_back({&candidate, c});
    }
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        // Colonies are skipped only when there is a ruling party whose citizenship policy is below
        // 13; without a ruling party their pops are counted.
        if (popsupport::StateIsColony(p->state) && ruling &&
            ruling->citizenshipPolicy < kPolicyFullCitizenship)
            continue;
        const int corruption = popsupport::BuildingType(p->corruptionBuilding);
        for (const CPop* pop : p->pops) {
            if (!MayVote(votingRights, pop->type)) continue;
            const bool ideologyVote = pop->consciousness >= 7.0f || voteOnIdeology;
            int ideology = pop->ideology;
            bool doubled = false;
            // The two effects exclude each other: a pop of an unaccepted culture under machine
            // politics votes double but keeps its ideology, even at militancy 8 or more.
            if (!popsupport::AcceptsCulture(*this, pop->culture) && corruption == kMachinePolitics)
                doubled = true;
            else if (pop->militancy >= 8.0f)
                ideology = RadicalPartner(ideology);
            if (corruption == kRottenBoroughs && (pop->type == 0 || pop->type == 3)) doubled = true;

            const CObjectId* chosen = nullptr;
            int bestScore = 0;
            for (const Candidate& standingParty : standing) {
                const CObjectId& candidate = *standingParty.id;
                const CParty* c = standingParty.party;
                // A party with culture 0 is open to pops of every culture; any other draws only
                // pops of its own.
                if (c->culture != 0 && c->culture != pop->culture) continue;
                int score = 0;
                // Ideology voters weigh ideology ten times as heavily as the others do, and issues
                // a tenth. A party of the neighbouring ideology number that matches both issues
                // gets 50 + 10 + 5 = 65 from an ideology voter, losing to a plain ideology match
                // at 100. From an issue voter it gets 5 + 100 + 50 = 155 against 10.
                if (c->ideology == ideology)
                    score = ideologyVote ? 100 : 10;
                else if (std::abs(c->ideology - ideology) == 1)
                    score = ideologyVote ? 50 : 5;
                if (c->HasPolicy(pop->dominantIssue)) score += ideologyVote ? 10 : 100;
                if (c->HasPolicy(pop->secondaryIssue)) score += ideologyVote ? 5 : 50;
                // The first eligible party is taken even at score 0, so a pop abstains only when
                // culture rules out every party. Ties go to the party listed earlier.
                if (!chosen || score > bestScore) {
                    chosen = &candidate;
                    bestScore = score;
                }
            }
            if (!chosen) continue;
            float weight = bannedParties.Contains(*chosen) ? 0.0f : pop->size;
            if (doubled) weight *= 2.0f;
            // The doublings multiply, so a pop of 1000 can count as 4000. The weight goes into the
            // total as well as the votes, which keeps the share at or below 1.
            if (doubleVotingParties.Contains(*chosen) && partySystem == kTwoParty) weight *= 2.0f;
            total += weight;
            if (*chosen == party) votes += weight;
        }
    }
    return total > 0.0f ? votes / total : 0.0f;
}

void CCountry::SetMaximumWorkhours(int level) {
    maximumWorkhours = ClampWorkhoursLevel(level);
}

// Moves this country's record by delta and copies the result to the other side, so the two end
// equal even if they differed before. All lookups come before the first write, so a missing table
// or record leaves both sides unchanged.
void CCountry::ChangeRelationBothWays(int index, float delta) {
    CCountry* other = GetCountryByIndex(index);
    if (!other || !relationTable || !other->relationTable) return;
    CRelation* mine = relationTable->Get(index);
    CRelation* theirs = other->relationTable->Get(m_Index);
    if (!mine || !theirs) return;
    mine->SetValue(mine->GetValue() + delta);
    theirs->SetValue(mine->GetValue());
}

// Gives a signed step that is fast, 1/24 of the gap, when moving away from zero toward the target,
// and slow, 1/100, when coming back past it. From 0 toward 48 the step is 2; from 100 toward 50 it
// is -0.5. A target of exactly 0 takes the second half, so good relations fade faster than bad
// ones heal.
float RelationDriftStep(float current, float target) {
    if (target > 0.0f) {
        if (current <= target) return (target - current) * 0.041666668f;
        return -(current - target) * 0.01f;
    }
    if (current <= target) return (target - current) * 0.01f;
    return -(current - target) * 0.041666668f;
}

namespace {

// What a country brings to the targets of its relations, either side: read
// once for a walk, in which only relation values change.
struct SRelationSide {
    const CCountry* country = nullptr;
    const CParty* party = nullptr;
    // Tells a side without a table from one whose master is 0, since the master fields below
    // default to 0, which is also a country index.
    bool hasTable = false;
    int dominionMaster = 0;
    int satelliteMaster = 0;
    int culture = 0;
    int inventions = 0;
    int techApps = 0;
};

// A null country gives an empty side, for which RelationTargetOn answers 0 when it stands as the
// other party.
SRelationSide RelationSideOf(const CCountry* c) {
    SRelationSide s;
    if (!c) return s;
    s.country = c;
    s.party = popsupport::RulingParty(*c);
    if (const CRelationTable* t = c->relationTable) {
        s.hasTable = true;
        s.dominionMaster = t->GetDominionMaster();
        s.satelliteMaster = t->GetSatelliteMaster();
    }
    s.culture = c->GetPrimaryCulture();
    s.inventions = c->inventions.GetCount();
    s.techApps = c->techApps.GetCount();
    return s;
}

// The relation the country drifts toward with the other (the record is the
// country's own toward it), with the guarantee judged on the given day.
float RelationTargetOn(const SRelationSide& me, const SRelationSide& them, int index, const CRelation* record,
                       const CDate& today) {
    // The own side must hold a real country, as it is dereferenced before any test; only the other
    // side may be empty.
    const CCountry& self = *me.country;
    const CCountry* s = them.country;
    const CRelationTable* table = self.relationTable;
    if (!s || !table) return 0.0f;
    float a = 0.0f;
    const CParty* mine = me.party;
    const CParty* theirs = them.party;
    // If either country lacks a ruling party, the whole party part is left out and the target
    // starts from 0.
    if (mine && theirs) {
        a = mine->ideology == theirs->ideology ? 0.0f : -50.0f;
        // The religious penalties are not symmetrical: a moralist ruling party takes 50 off toward
        // an atheist one, which takes only 25 off in return. The two countries can thus have
        // different targets for one relation.
        if (mine->religiousPolicy == kPolicyMoralism &&
            (theirs->religiousPolicy == kPolicyAtheism || mine->religion != theirs->religion))
            a -= 50.0f;
        if (mine->religiousPolicy == kPolicyAtheism && theirs->religiousPolicy == kPolicyMoralism)
            a -= 25.0f;
        a += mine->tradePolicy == theirs->tradePolicy ? 5.0f : -10.0f;
    }
    a -= self.badboy;
    // Four matching settings add 40 together and four differing ones take off 20.
    a += self.executiveDesignation == s->executiveDesignation ? 10.0f : -5.0f;
    a += self.partySystem == s->partySystem ? 10.0f : -5.0f;
    a += self.nationalValue == s->nationalValue ? 10.0f : -5.0f;
    a += self.votingRights == s->votingRights ? 10.0f : -5.0f;

    if (record) {
        if (record->atWar) a -= 50.0f;
        if (record->sameAlliance) a += 50.0f;
        if (IsWithinFiveYears(*record, today)) a += 20.0f;
    }
    const int own = self.GetIndex();
    // The own master needs no table test, because a country without a table has already left
    // above.
    if (me.dominionMaster == index || (them.hasTable && them.dominionMaster == own)) a += 10.0f;
    if (me.satelliteMaster == index || (them.hasTable && them.satelliteMaster == own)) a += 10.0f;
    if (me.culture != them.culture) a -= 25.0f;
    // Only a bordering country is resented for being behind: 5 points for leading in inventions
    // and 5 for leading in techApps.
    if (self.borderNeighbours[index]) {
        float t = 0.0f;
        if (me.inventions > them.inventions) t += 5.0f;
        if (me.techApps > them.techApps) t += 5.0f;
        a -= t;
    }
    // Outweighs everything friendly: all the bonuses above come to at most 135, so badboy aside
    // the target is then -15 or lower.
    if (s->expansionTarget == own || self.expansionTarget == index) a -= 150.0f;
    return a;
}

// The monthly walk of one country, with the other sides taken from `sides`
// (by index) when given, read afresh otherwise.
void DriftRelations(CCountry& self, const SRelationSide* sides) {
    CRelationTable* table = self.GetRelationTable();
    if (!table) return;
    // The walk changes relation values only: the day and both sides stay.
    const CDate today = MilitaryToday();
    // The shared array is indexed by country index, so it must have a slot for each index up to
    // kCountryCount.
    const SRelationSide me = sides ? sides[self.GetIndex()] : RelationSideOf(&self);
    const int own = self.GetIndex();
    for (int i = 0; i < kCountryCount; ++i) {
        CCountry* other = GetCountryByIndex(i);
        if (!other) continue;
        CRelation* record = table->Get(i);
        if (!record) continue;
        const SRelationSide them = sides ? sides[i] : RelationSideOf(other);
        // The step is scaled by 0.025 before it is applied: a relation at 0 with a target of 48
        // gives a step of 2 and moves by 0.05.
        const float d = RelationDriftStep(record->GetValue(), RelationTargetOn(me, them, i, record, today));
        // As ChangeRelationBothWays(i, d * 0.025f), with both records at hand.
        CRelationTable* theirTable = other->GetRelationTable();
        CRelation* theirs = theirTable ? theirTable->Get(own) : nullptr;
        // Tested before either write, so a relation with no counterpart is left alone instead of
        // moving on one side only.
        if (!theirs) continue;
        record->SetValue(record->GetValue() + d * 0.025f);
        theirs->SetValue(record->GetValue());
    }
}

} // namespace

// Reads both sides afresh and changes nothing. The answer is 0 when the other country does not
// exist or this one has no relation table.
float CCountry::RelationTarget(int index) const {
    const CRelationTable* table = relationTable;
    const CRelation* record = table ? table->Get(index) : nullptr;
    return RelationTargetOn(RelationSideOf(this), RelationSideOf(GetCountryByIndex(index)), index, record,
                            MilitaryToday());
}

void CCountry::UpdateRelationTargets() {
    DriftRelations(*this, nullptr);
}

// Gives the result of calling UpdateRelationTargets on each country in index order, but reads each
// side once instead of once per pair.
void CCountry::UpdateAllRelationTargets() {
    // No walk changes what either side brings: the sides are read once.
    std::vector<SRelationSide> sides(kCountryCount);
    // Missing countries get an empty side too, which keeps array positions equal to country
    // indices.
    for (int i = 0; i < kCountryCount; ++i)
        sides[i] = RelationSideOf(GetCountryByIndex(i));
    // A relation is moved once from each end, and the later walk starts from the value the earlier
    // one wrote, so the index order affects the result.
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i)) DriftRelations(*c, sides.data());
}
