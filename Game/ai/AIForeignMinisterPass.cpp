// The foreign minister's planning pass: every few weeks it scores each
// diplomatic action toward each country, keeps the best candidate and posts
// it when it scores above 50.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AICountryOps.h"
#include "ai/AIDiplomacyQueries.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIKing.h"
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/Utilities.h"
#include "country/AIEconomyStages.h"
#include "country/AIEvaluations.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/AcceptanceChance.h"
#include "world/Policy.h"
#include "world/ClusterPath.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Rankings.h"
#include "world/State.h"
#include "world/Technology.h"

using namespace fm;

namespace {

enum : int {
    kDeclareWar = 0,
    kAlliance = 1,
    kLeaveAlliance = 3,
    kInfluence = 4,
    kMilitaryAccess = 5,
    kGuarantee = 13,
    kAnnex = 14,
    kColonialWar = 19,
    kStopColonising = 20,
    kTrade = 21,
};
constexpr int kHumanWaitDays = 45;
// Compared with a difference of day counts by a strict less-than in WarIsOpen, so 1800 days after
// our last war date with a country a new war is still refused and from 1801 on it is allowed.
constexpr int kTruceCalendarDays = 1801;
constexpr int kAmericas = 1;
// The id itself is still valid, so the walks over every province run to kLastProvinceId + 1
// exclusive.
constexpr int kLastProvinceId = 2863;
constexpr int kGovernmentDemocracy = 0;
constexpr int kGovernmentConstitutionalMonarchy = 1;

// Gives 0 for a province that is not found, the same value Run posts when the pass has no
// contested province.
int Continent(int province) {
    const CProvince* p = FindProvince(province);
    return p ? p->continent : 0;
}

// Reads the provinces as they stand and compares owner pointers. BuildTradeOffer calls it
// directly; the war score goes through HoldsNationalOfUs, which answers from the pass table while
// that holds.
bool OwnsNationalOf(const CCountry& holder, const CCountry& us) {
    for (int id : us.nationalProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->owner == &holder) return true;
    }
    return false;
}

// Seen from our side and not symmetric: a moralist of ours facing an atheist gives 25, while an
// atheist of ours facing a moralist gives 15. Our party has one religious policy, so the two cases
// exclude each other and 25 is the highest result. A country without a ruling party clashes with
// nobody.
int PolicyClash(const CCountry& us, const CCountry& c) {
    const CParty* ours = us.rulingPartyObject;
    const CParty* theirs = c.rulingPartyObject;
    if (!ours || !theirs) return 0;
    int d = 0;
    if (ours->religiousPolicy == kPolicyMoralism &&
        (theirs->religiousPolicy == kPolicyAtheism || ours->religion != theirs->religion))
        d += 25;
    if (ours->religiousPolicy == kPolicyAtheism && theirs->religiousPolicy == kPolicyMoralism) d += 15;
    return d;
}

// Every land cluster costs 1; sea and lakes are no land route.
struct SLandRouteCost : CPathCost {
    // A negative cost closes the cluster to the path search; a null cluster is closed the same
    // way. CollectAccessNeeds uses the same cost for the reach test and for the search, so both
    // agree on what can be reached.
    float Cost(CProvinceCluster* cluster) override {
        return cluster && cluster->type == CProvinceCluster::kLand ? 1.0f : -1.0f;
    }
};

int Known(const CCountry& c, int tech) {
    for (const CObjectId& id : c.techApps)
        if (id.id == tech) return 1;
    return 0;
}

} // namespace

// Unranked countries get kCountryCount, which fails the great power test (below 8) and makes the
// rank differences in CantAfford large. The ranking is walked from its end, so a country listed
// twice would keep its better position. Without a ranking everybody stays unranked.
void CAIForeignMinister::RefreshRanks() {
    for (int& r : m_Ranks) r = kCountryCount;
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    const int n = GetRankingSize(RANKING_TOTAL);
    for (int i = n - 1; ranking && i >= 0; --i)
        if (IsCountryIndex(ranking[i].country)) m_Ranks[ranking[i].country] = i;
}

// Must run before the evaluations of a pass: AllianceStrength and OurWarWith read m_Index, and
// RealEnemy reads the table filled here. The table gets its full size before the early return, so
// a country with an invalid index has no real enemies rather than a missing table.
void CAIForeignMinister::IndexWars() {
    m_Index = &SharedDiplomacyIndex();
    // Our enemies in the wars that are not colonial, side against side as
    // the relation table counts them.
    m_RealEnemies.assign(kCountryCount, 0);
    const int u = Us().GetIndex();
    if (!IsCountryIndex(u)) return;
    for (const CWar* war : m_Index->warsOf.Of(u)) {
        if (war->colonial || !war->attackers || !war->defenders) continue;
        // The war does not say which side is ours, so both pairings are tried and the members of
        // the side facing us are marked.
        const std::pair<CAlliance*, CAlliance*> sides[2] = {{war->attackers, war->defenders},
                                                            {war->defenders, war->attackers}};
        for (const auto& [ours, theirs] : sides)
            if (ours->IsMember(u))
                for (int m : theirs->members)
                    if (IsCountryIndex(m) && theirs->IsMember(m)) m_RealEnemies[m] = 1;
    }
}

void CAIForeignMinister::TakePassIndex() {
    // The in-place arrays are sized by the header's constant but filled by walks up to
    // kCountryCount; if the two differed, those walks would overrun the arrays or leave entries
    // unset.
    static_assert(kPassCountries == kCountryCount);
    const CCountry& us = Us();
    // The alliances of each country come with the wars' index.
    if (!m_Index) IndexWars();
    m_PassArmyDivisions = ArmyDivisions(us);
    m_PassPrefs = AiPrefsOf(us);
    // Unlike CollectNationalProvinceHolders this marks us too when we own some of our national
    // provinces. That does no harm to the war score, because WarIsOpen refuses ourselves before
    // the table is asked.
    m_PassHolders.assign(kCountryCount, 0);
    for (int id : us.nationalProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->owner && IsCountryIndex(p->owner->GetIndex())) m_PassHolders[p->owner->GetIndex()] = 1;
    }
    // Each entry is set below, in one walk of the countries.
    const CRelationTable* table = us.GetRelationTable();
    CCountry** countries = m_PassCountries;
    char* atWar = m_PassAtWar;
    char* allied = m_PassAllied;
    // Our flags toward each country read from its record: at war (always
    // toward and for the rebels, never toward ourselves), and allied (the
    // same alliance or the same side of a war).
    const int u = us.GetIndex();
    for (int i = 0; i < kCountryCount; ++i) {
        countries[i] = CountryAt(i);
        const CRelation* r = table ? table->Get(i) : nullptr;
        atWar[i] = i != u && (i == kRebels || u == kRebels || (r && r->atWar));
        allied[i] = r && (r->sameAlliance || r->sameWarSide);
    }
    // Needs the division count taken above. While it is set, EvaluateWar returns -1 for every
    // target without calling WarIsOpen and without a draw.
    m_PassWarsClosed = us.influence < 1.0f || m_PassArmyDivisions == 0 || (table && table->IsInRealWar());
    // Our preferences toward each country, the first entry naming it.
    std::fill(&m_PassPrefValues[0][0], &m_PassPrefValues[0][0] + kPrefValues * kPassCountries, 0);
    if (m_PassPrefs) {
        // The order must follow EPrefValue, since k picks both the list and the row of
        // m_PassPrefValues.
        const std::vector<CountryValue>* lists[kPrefValues] = {&m_PassPrefs->combat, &m_PassPrefs->befriend,
                                                              &m_PassPrefs->protect};
        // A separate mark is needed because a value of 0 is a real entry: with the entries (5, 0)
        // and (5, 30) country 5 must keep 0, which a test of the stored value could not tell from
        // an unset one. The marks are cleared for each list.
        std::vector<char> named(kCountryCount);
        for (int k = 0; k < kPrefValues; ++k) {
            std::fill(named.begin(), named.end(), 0);
            for (const CountryValue& e : *lists[k])
                if (IsCountryIndex(e.country) && !named[e.country]) {
                    named[e.country] = 1;
                    m_PassPrefValues[k][e.country] = e.value;
                }
        }
    }
    // The countries we have a peace treaty with (the acceptance chance of a
    // war on them is 100).
    m_PassPeaceTreaties.assign(kCountryCount, 0);
    // We may stand on either side of a treaty, so both places are tested and the other party is
    // marked.
    for (const CTreaty* treaty : WorldTreaties()) {
        if (!treaty || treaty->kind != TREATY_PEACE) continue;
        if (treaty->firstCountry == u && IsCountryIndex(treaty->secondCountry)) m_PassPeaceTreaties[treaty->secondCountry] = 1;
        if (treaty->secondCountry == u && IsCountryIndex(treaty->firstCountry)) m_PassPeaceTreaties[treaty->firstCountry] = 1;
    }
    m_PassToday = GetCurrentDate();
    m_PassTodayCount = m_PassToday.DayCount();
    // The day the diplomatic cooldowns are measured against: the clock's,
    // else the world's start (not the game's, as GetCurrentDate falls back).
    const CDate* clock = HookCurrentDate();
    m_PassCooldownToday = (clock ? *clock : GetWorldStartDate()).DayCount();
    m_PassDebtPressure = GetDebtPressure(us);
    // The wars that may be declared and the exception's candidates are
    // found when first asked for in the pass.
    m_PassOpenWars.resize(kCountryCount);
    // Resizing keeps the entries of earlier passes. Distances stay usable because CapitalDistance
    // compares the capitals they were found for, and the open wars become stale through the serial
    // raised next.
    m_PassDistances.resize(kCountryCount);
    // Raising the serial voids the kept open wars and war morale at once, with no need to clear
    // them. Their serials start at 0 and the first pass is 1, so untouched entries count as stale
    // as well.
    ++m_PassSerial;
    m_PassExceptionsTaken = false;
    m_PassTechApps = -1;
    // Set last: from here on the helpers answer from the tables instead of the world, so
    // everything above must be filled first.
    m_PassIndexed = true;
}

// Nobody is counted once only: with 40 of its own and a partner of 25 in two of its alliances, a
// country comes to 90. An excluded country of 0 means none; otherwise the alliances that name it
// as their exception are left out, because they would not stand against it.
float CAIForeignMinister::AllianceStrength(const CCountry& c, int excluded, bool skipDefensive) const {
    const int index = c.GetIndex();
    if (!m_PassIndexed || !IsCountryIndex(index)) return c.SumAllianceStrength(excluded, skipDefensive, false, false);
    // The sum of the country's own strength and its partners' in the order
    // the world's alliance list gives them.
    float sum = c.militaryScore;
    for (const CAlliance* a : m_Index->alliancesOf.Of(index)) {
        if ((skipDefensive && a->defensive) || (excluded != 0 && a->exception == excluded)) continue;
        for (int member : a->members) {
            if (member == index) continue;
            if (const CCountry* partner = GetCountryByIndex(member)) sum += partner->militaryScore;
        }
    }
    return sum;
}

int CAIForeignMinister::OurWarMorale() {
    if (!m_PassIndexed) return GetWarMorale(Us());
    // The serial, not the value, tells whether the morale was found in this pass, so any morale, 0
    // included, can be kept.
    if (m_PassMoraleSerial != m_PassSerial) {
        m_PassMoraleSerial = m_PassSerial;
        m_PassMorale = GetWarMorale(Us());
    }
    return m_PassMorale;
}

int CAIForeignMinister::OurArmyDivisions() const {
    return m_PassIndexed ? m_PassArmyDivisions : ArmyDivisions(Us());
}

const CAIPrefs* CAIForeignMinister::OurPrefs() const {
    return m_PassIndexed ? m_PassPrefs : AiPrefsOf(Us());
}

// The country passed must be the one at index t, since the kept entry is found by the index alone.
// The entry is renewed as soon as either capital differs from the pair it was found for; a fresh
// entry holds -1 for both.
float CAIForeignMinister::CapitalDistance(const CCountry& c, int t) {
    if (!m_PassIndexed || !IsCountryIndex(t)) return ProvinceDistance(Us().capital, c.capital);
    SPassDistance& d = m_PassDistances[t];
    if (d.from != Us().capital || d.to != c.capital) {
        d.from = Us().capital;
        d.to = c.capital;
        d.distance = ProvinceDistance(d.from, d.to);
    }
    return d.distance;
}

int CAIForeignMinister::PrefValueNow(EPrefValue kind, int t) const {
    const CAIPrefs* prefs = OurPrefs();
    if (!prefs) return 0;
    switch (kind) {
    case kPrefCombat: return prefs->GetCombatValue(t);
    case kPrefBefriend: return prefs->GetBefriendValue(t);
    default: return prefs->GetProtectValue(t);
    }
}

bool CAIForeignMinister::HoldsNationalOfUs(const CCountry& c) const {
    if (m_PassIndexed && IsCountryIndex(c.GetIndex())) return m_PassHolders[c.GetIndex()] != 0;
    return OwnsNationalOf(c, Us());
}

CCountry* CAIForeignMinister::CountryNow(int t) { return CountryAt(t); }

bool CAIForeignMinister::AtWarWithUsNow(int t) const { return AtWarWith(Us(), t); }

bool CAIForeignMinister::AlliedWithUsNow(int t) const { return Allied(Us(), t); }

const CDate& CAIForeignMinister::Today() const { return m_PassIndexed ? m_PassToday : GetCurrentDate(); }

int CAIForeignMinister::TodayCount() const {
    return m_PassIndexed ? m_PassTodayCount : GetCurrentDate().DayCount();
}

float CAIForeignMinister::OurDebtPressure() const {
    return m_PassIndexed ? m_PassDebtPressure : GetDebtPressure(Us());
}

// A percentage later handed to Draw. The relation part is cut to a whole number before the
// strength ratio multiplies it: a relation of 100 gives 12.5, cut to 12, and a neighbour twice as
// strong as we are gives 24. At a relation of 200 the weight is 0. The country at the index must
// exist; the callers check that.
int CAIForeignMinister::ExceptionWeight(int i) const {
    const CCountry& us = Us();
    const CCountry* n = PassCountry(i);
    return static_cast<int>(static_cast<float>(static_cast<int>((200.0f - RelationOf(us, i)) * 0.125f)) *
                            Ratio(n->militaryScore, us.militaryScore, 5.0f));
}

// Before the first IndexWars the table is empty, and an index outside it has no entry; both cases
// ask the relation table instead.
bool CAIForeignMinister::RealEnemy(int country) const {
    if (!IsCountryIndex(country) || m_RealEnemies.size() != static_cast<size_t>(kCountryCount))
        return InRealWarWith(Us(), country);
    return m_RealEnemies[country] != 0;
}

// IndexWars has to be called here and before TakePassIndex, which builds the index only when there
// is none at all; without this call a later pass would keep the real enemies of the one before.
void CAIForeignMinister::TakeIndexes() {
    RefreshRanks();
    IndexWars();
    TakePassIndex();
}

CWar* CAIForeignMinister::OurWarWith(int enemy) const {
    const CRelationTable* table = Us().GetRelationTable();
    if (!table) return nullptr;
    const int u = table->GetOwnerIndex();
    if (!m_PassIndexed || !IsCountryIndex(u) || !m_Index) return table->FindWarWith(enemy);
    return table->FindWarWithAmong(m_Index->warsOf.Of(u), enemy);
}

// The difference is our position minus the target's, so it is positive when the target ranks
// better: at position 12 against position 3 it is 9. The positions come from the last
// RefreshRanks. A missing target counts as affordable, so callers must reject it themselves, as
// the evaluations do before they ask.
inline bool CAIForeignMinister::CantAfford(int action, int target) const {
    if (!PassCountry(target)) return false;
    const int d = m_Ranks[Us().GetIndex()] - m_Ranks[target];
    return DiplomaticActionCashCostForRankDifference(action, 0, d) > Us().cash;
}

void CAIForeignMinister::Start() {
    CAISubAgent::Start();
    AIPostTimer(this, 5 + GameRandom() % 10, 0);
}

void CAIForeignMinister::Tick(int value) {
    (void)value;
    Run();
}

void CAIForeignMinister::Run() {
    const CNavalStepScope timed;
    // Re-armed before anything else, so that the early return for a pass without a good candidate
    // does not end the chain of ticks.
    AIPostTimer(this, 20 + GameRandom() % 30, 0);
    CCountry& us = Us();
    // The action and target of the last pass are not cleared. The score of 0 is what voids them,
    // both for the threshold at the end and for the annexation test in PlanWartime, so it must be
    // reset before any planning.
    m_BestScore = 0.0f;
    m_AllianceExcepted = 0;
    m_AllianceDefensive = false;
    m_PreparedWarTarget = 0;
    m_PreparedWarScore = 0.0f;
    m_BestWarScore = 0.0f;
    m_BestWarColonial = false;
    m_LastPeaceValue = -1.0f;
    m_LastPeaceTarget = 0;
    m_ReceivedPeaceValue = -1.0f;
    m_ReceivedPeaceSender = 0;
    CollectNationalProvinceHolders();
    // A peacetime pass without a diplomat weighs nothing: no worst enemy,
    // no ranking and no index then (what weighs outside a pass, as an
    // answer to an alliance offer, finds the worst enemy itself).
    const bool weighs = us.IsAtWar() || us.influence >= 1.0f;
    // Comes before the scoring because the alliance, access and war evaluations refuse, penalise
    // or favour a country by whether it is the worst enemy.
    if (weighs) FindWorstEnemy();
    FindColonialWarProvince();
    if (weighs) TakeIndexes();
    if (us.IsAtWar()) PlanWartime();
    else PlanPeacetime();
    // The expeditionary forces and the posting below may change the world, so nothing after this
    // point may read the pass tables; PassCountry looks the country up again from here.
    DropPassIndex();
    ManageExpeditionaryForces();
    // The limit is strict: a best score of exactly 50 posts nothing.
    if (m_BestScore <= 50.0f) return;
    int action = m_Action;
    // War candidates are recorded under kDeclareWar whichever kind they are; EvaluateWar keeps the
    // kind of its best war apart, and it is turned into the action here.
    if (action == kDeclareWar && m_BestWarColonial) action = kColonialWar;
    const CCountry* target = PassCountry(m_Target);
    NullLog("%s does '%s' on %s (%d)", us.GetName(), DiplomaticActionKey(action).c_str(),
            target ? target->GetName() : "", static_cast<int>(m_BestScore));
    // The first three actions carry terms of their own, prepared with their candidate. The others
    // share one request, and the continent of the contested province goes with it whatever the
    // action is, 0 when there is none.
    switch (action) {
    case kTrade: us.PostTradeOffer(m_Trade.target, m_Trade.cash, 0, m_Trade.items); break;
    case kGuarantee: us.PostGuaranteeIndependence(m_Target); break;
    case kAlliance:
        us.PostCreateAlliance(m_Target, m_AllianceDefensive ? 1 : 0, m_AllianceExcepted);
        break;
    default:
        us.PostDiplomaticRequest(action, 0, m_Target, 0, 0,
                                 m_ColonialWarProvince >= 0 ? Continent(m_ColonialWarProvince) : 0);
        break;
    }
}

int CAIForeignMinister::TechAppsOfAll() {
    // What every country knows is the same for each target of a pass.
    if (m_PassIndexed && m_PassTechApps >= 0) return m_PassTechApps;
    int total = 0;
    for (int i = 0; i < kRebels; ++i)
        if (const CCountry* k = PassCountry(i)) total += k->techApps.GetCount();
    if (m_PassIndexed) m_PassTechApps = total;
    return total;
}

// A refused candidate leaves the best one as it was. With a cooldown ending on day 1000, a
// computer country can be recorded from day 1000 and a human one from day 1045.
void CAIForeignMinister::RecordAbove(int action, int target, float score, float diplomatCost) {
    const CCountry& us = Us();
    if (!IsCountryIndex(target)) return;
    const int today = TodayCount();
    const int cooldown = us.diplomaticDates[target].DayCount();
    if (today < cooldown) return;
    if (today - cooldown < kHumanWaitDays && IsHumanCountry(PassCountry(target))) return;
    m_Action = action;
    m_Target = target;
    m_BestScore = score;
    m_DiplomatCost = diplomatCost;
    // The next WeighAlliance overwrites the candidate's terms, so those of the best alliance are
    // copied as soon as it wins.
    if (action == kAlliance) {
        m_AllianceExcepted = m_CandidateExcepted;
        m_AllianceDefensive = m_CandidateDefensive;
    }
}

void CAIForeignMinister::PlanPeacetime() {
    CCountry& us = Us();
    if (us.influence < 1.0f) return;
    // Only marks the list: it is collected at the first read through AccessList, so a pass that
    // gets no candidate that far does no path search.
    m_AccessListStale = true;
    const int u = us.GetIndex();
    const bool greatPower = IsGreatPowerNow(us.GetIndex());
    const auto cost = [](int action) { return static_cast<float>(DiplomaticActionDiplomatCost(action, 0)); };
    const float stopColonisingCost = cost(kStopColonising), leaveCost = cost(kLeaveAlliance),
                allianceCost = cost(kAlliance), warCost = cost(kDeclareWar), guaranteeCost = cost(kGuarantee),
                accessCost = cost(kMilitaryAccess), influenceCost = cost(kInfluence), tradeCost = cost(kTrade);
    // Only the claimant of the contested province, while nobody owns it, can
    // be asked to stop colonising; for the others that evaluation draws
    // nothing and its -1 is no candidate (unless the best is no number).
    const CProvince* contested = m_ColonialWarProvince >= 0 ? FindProvince(m_ColonialWarProvince) : nullptr;
    const int stopClaimant = contested && !contested->owner ? contested->claimant : -1;
    // On equal scores the earlier candidate stays, so the order of countries and actions decides
    // ties. It also fixes the order of draws from the shared generator. The evaluations cannot be
    // skipped when their score looks hopeless: EvaluateWar also keeps the preparation target and
    // BuildTradeOffer the deal to post.
    for (int i = 0; i < kRebels; ++i) {
        if (i == u || !PassCountry(i)) continue;
        if (i == stopClaimant || !(-1.0f <= m_BestScore))
            RecordCandidate(kStopColonising, i, EvaluateStopColonialism(i), stopColonisingCost);
        if (AlliedWithUs(i)) RecordCandidate(kLeaveAlliance, i, EvaluateLeaveAlliance(i), leaveCost);
        else if (!AtWarWithUs(i)) RecordCandidate(kAlliance, i, EvaluateAlliance(i), allianceCost);
        RecordCandidate(kDeclareWar, i, EvaluateWar(i), warCost);
        if (!us.primitive && greatPower) {
            RecordCandidate(kGuarantee, i, EvaluateGuarantee(i), guaranteeCost);
            RecordCandidate(kMilitaryAccess, i, EvaluateMilitaryAccess(i), accessCost);
        }
        RecordCandidate(kInfluence, i, EvaluateInfluence(i), influenceCost);
        RecordCandidate(kTrade, i, BuildTradeOffer(i), tradeCost);
    }
    // Passes 0 when no war scored high enough to prepare for. A pass without a diplomat returns
    // before this and tells the King nothing.
    if (auto* king = dynamic_cast<CAIKing*>(m_Parent)) king->SetWarTarget(m_PreparedWarTarget);
}

// Two walks are needed: the access test in the second looks at the complete list of distant
// enemies, and an annexation found in the first makes the second needless.
void CAIForeignMinister::PlanWartime() {
    CCountry& us = Us();
    const int u = us.GetIndex();
    m_AccessListStale = true;
    // Our enemies, the distant ones (not bordering us) noted on the way.
    std::vector<int> distant;
    for (int i = 0; i < kRebels; ++i) {
        if (i == u || !PassCountry(i) || !AtWarWithUs(i)) continue;
        if (!Borders(us, i)) distant.push_back(i);
        // With 1000 an annexation outbids the usual scores, yet RecordCandidate may still refuse
        // it during the cooldown. The test after the walk therefore looks at the recorded action
        // and not at CanAnnexNation.
        RecordCandidate(kAnnex, i, us.CanAnnexNation(i) ? 1000.0f : -1.0f,
                        static_cast<float>(DiplomaticActionDiplomatCost(kAnnex, 0)));
    }
    if (m_Action == kAnnex && m_BestScore > 500.0f) return;
    const float allianceCost = static_cast<float>(DiplomaticActionDiplomatCost(kAlliance, 0));
    const float accessCost = static_cast<float>(DiplomaticActionDiplomatCost(kMilitaryAccess, 0));
    for (int j = 0; j < kRebels; ++j) {
        CCountry* c = PassCountry(j);
        if (j == u || !c) continue;
        const bool atWar = AtWarWithUs(j);
        if (!AlliedWithUs(j) && !atWar)
            RecordCandidate(kAlliance, j, EvaluateAlliance(j), allianceCost);
        // Only a peace move posts anything (and may change the world the
        // pass index was taken from); the walk ends with it.
        if (atWar && ConsiderPeace(j)) {
            DropPassIndex();
            break;
        }
        // Access is wanted from a country at peace that lies between us and a distant enemy: it
        // borders us and it borders one of them.
        if (!distant.empty() && Borders(us, j) && !c->IsAtWar()) {
            bool nearEnemy = false;
            for (int e : distant) nearEnemy = nearEnemy || Borders(*c, e);
            if (nearEnemy)
                RecordCandidate(kMilitaryAccess, j, EvaluateMilitaryAccess(j), accessCost);
        }
    }
}

void CAIForeignMinister::CollectNationalProvinceHolders() {
    const CCountry& us = Us();
    m_Holders.clear();
    for (int id : us.nationalProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->owner || p->owner == &us) continue;
        const int holder = p->owner->GetIndex();
        if (std::find(m_Holders.begin(), m_Holders.end(), holder) == m_Holders.end()) m_Holders.push_back(holder);
    }
}

// Contested claims come first and neighbouring colonies second, with -1 when neither exists. The
// result steers the rest of the pass: demands to stop colonising, the bonus for a war on its
// claimant, colonial trades and the continent posted with a request.
int CAIForeignMinister::FindColonialWarProvince() {
    const CCountry& us = Us();
    const int u = us.GetIndex();
    m_ColonialWarProvince = -1;
    // Our unowned claims in id order; the first of them whose area holds a
    // province claimed by another or owned by another gives that area's
    // first such province (in id order). A claim of ours is never such a
    // province itself.
    std::vector<const CProvince*> claims;
    const auto consider = [&](int i) {
        const CProvince* p = FindProvince(i);
        if (p && p->claimant == u && !p->owner) claims.push_back(p);
    };
    // A country's claims are among the claimed provinces (ascending ids),
    // which are kept by claimant too; country 0 shares its index with "no
    // claimant" and looks at them all.
    if (u > 0 && u < kCountryCount) {
        for (int i : ClaimedProvincesOf(u))
            if (i <= kLastProvinceId) consider(i);
    } else if (u > 0) {
        for (int i : ClaimedProvinceIds())
            if (i <= kLastProvinceId) consider(i);
    } else {
        for (int i = 0; i < kLastProvinceId + 1; ++i) consider(i);
    }
    if (!claims.empty()) {
        std::vector<int> areas;
        for (const CProvince* p : claims)
            if (std::find(areas.begin(), areas.end(), p->area) == areas.end()) areas.push_back(p->area);
        // The lowest id of such a province in each of those areas.
        std::vector<int> rival(areas.size(), -1);
        // Works area by area so that several claims in one area search it once. The lowest id is
        // kept by comparison, which makes the order of AreaProvinces irrelevant: with rivals 300
        // and 210 in an area the result is 210.
        for (size_t a = 0; a < areas.size(); ++a)
            for (const CProvince* q : AreaProvinces(areas[a])) {
                const int j = q ? q->number : -1;
                if (j < 0 || j > kLastProvinceId || (rival[a] >= 0 && j > rival[a]) || FindProvince(j) != q ||
                    q->area != areas[a])
                    continue;
                // A claimant of 0 means no claim. Once a province has an owner the claim no longer
                // counts, only whether that owner is another country.
                if ((q->claimant != 0 && q->claimant != u && !q->owner) || (q->owner && q->owner != &us))
                    rival[a] = j;
            }
        // The claims are in id order, so the lowest claim with a rival in its area decides, not
        // the lowest rival: if claim 95 has no rival and claim 120 has rival 210, the answer is
        // 210.
        for (const CProvince* p : claims) {
            const size_t a = static_cast<size_t>(std::find(areas.begin(), areas.end(), p->area) - areas.begin());
            if (rival[a] >= 0) {
                m_ColonialWarProvince = rival[a];
                break;
            }
        }
    }
    if (m_ColonialWarProvince >= 0) return m_ColonialWarProvince;
    // Without a contested claim, the first foreign colony touching one of our colonies serves, in
    // the order of our owned provinces. It has an owner, so it brings up neither a demand to stop
    // colonising nor a trade for colonies, which both need an unowned province.
    for (int id : us.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->state || !p->state->IsColony()) continue;
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour);
            if (n && n->owner && n->owner != &us && n->state && n->state->IsColony()) {
                m_ColonialWarProvince = n->number;
                return m_ColonialWarProvince;
            }
        }
    }
    return m_ColonialWarProvince;
}

void CAIForeignMinister::CollectAccessNeeds() {
    CCountry& us = Us();
    // Cleared before the work, so that an empty result also counts as collected and is not
    // searched for again in the same pass.
    m_AccessListStale = false;
    m_AccessList.clear();
    const CRelationTable* table = us.GetRelationTable();
    if (!table) return;
    std::vector<CProvinceCluster*> land;
    for (CProvinceCluster* c : us.clusters)
        if (c && c->type == CProvinceCluster::kLand) land.push_back(c);
    // The land routes from one cluster to each of our land clusters, in
    // their order: the owners we may not pass on them.
    const auto walk = [&](CProvinceCluster* from) {
        if (!from) return;
        std::vector<CProvinceCluster*> targets;
        SLandRouteCost cost;
        {
            // Only the clusters a land route reaches: the search then ends
            // with the last of them instead of going over all the land it
            // can reach in the hope of the others (overseas ones, mostly).
            // It finds the same routes to them.
            CClusterReach reach(from, cost);
            for (CProvinceCluster* c : land)
                if (c != from && reach.Reaches(c)) targets.push_back(c);
        }
        FindClusterPaths(from, targets, cost, [&](std::size_t, const CList<CProvinceCluster*>& path) {
            for (CProvinceCluster* step : path) {
                const CCountry* owner = step ? step->GetCountry() : nullptr;
                if (!owner || owner == &us) continue;
                const int o = owner->GetIndex();
                // Owners that already let us pass, by access or by alliance, are no obstacle. An
                // owner met on several routes is listed once.
                if (table->HasMilitaryAccess(o) || table->IsAllied(o)) continue;
                if (std::find(m_AccessList.begin(), m_AccessList.end(), o) == m_AccessList.end())
                    m_AccessList.push_back(o);
            }
        });
    };
    // In war the routes run from each enemy's capital to our land; the last walk links our own
    // capital with the rest of our land, which needs at least two land clusters to have anything
    // to join.
    if (us.IsAtWar())
        for (int e = 0; e < kRebels; ++e) {
            const CCountry* enemy = PassCountry(e);
            if (!enemy || !AtWarWithUs(e)) continue;
            walk(enemy->GetCapitalCluster());
        }
    if (land.size() >= 2) walk(us.GetCapitalCluster());
}

// Prefers the garrison plan the King already keeps and works the answer out from the provinces
// only when there is no King or no plan.
bool CAIForeignMinister::GarrisonReadyAgainst(int target) const {
    if (auto* king = dynamic_cast<CAIKing*>(m_Parent))
        if (CAIGarrisonPlan* garrison = king->GetGarrisonPlan()) return garrison->IsBorderGarrisoned(target);
    return AIIsBorderGarrisoned(Us(), target);
}

// --- Evaluations ----------------------------------------------------------------------

inline bool CAIForeignMinister::AllianceMayBeWeighed(int t) const {
    const CCountry& us = Us();
    const CCountry* c = PassCountry(t);
    if (!c || t == us.GetIndex() || t == kRebels || AlliedWithUs(t) || AtWarWithUs(t) || t == m_WorstEnemy)
        return false;
    // A satellite or dominion may ally with its own master and nobody else. WarIsOpen and
    // EvaluateColonialWar put the same limit on war.
    if ((SatelliteMaster(us) && SatelliteMaster(us) != t) || (DominionMaster(us) && DominionMaster(us) != t))
        return false;
    if (us.influence < 1.0f) return false;
    if (Continent(c->capital) != Continent(us.capital) && !Borders(us, t)) return false;
    return !CantAfford(kAlliance, t);
}

float CAIForeignMinister::EvaluateAlliance(int t) { return AllianceMayBeWeighed(t) ? WeighAlliance(t) : -1.0f; }

// Expects a target that AllianceMayBeWeighed let through, so the country exists and we are neither
// allied nor at war with it. The terms go to the candidate fields, which are reset here because
// each target writes them anew.
float CAIForeignMinister::WeighAlliance(int t) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* c = PassCountry(t);
    m_CandidateExcepted = 0;
    m_CandidateDefensive = false;
    const CAIPrefs* prefs = OurPrefs();
    const float relation = RelationOf(us, t);
    // The draw gives -50 to 49 and half the relation is added: a draw of 20 with a relation of 100
    // starts at 70.
    float e = static_cast<float>(GameRandom() % 100 - 50) + relation * 0.5f;
    if (Borders(*c, m_WorstEnemy)) e += 50.0f;
    // For a neighbour this adds between -50 and 0, as the ratio is capped at 5: one twice as
    // strong as we are adds -30. A country further off loses a third of the distance, so 90 costs
    // 30.
    if (Borders(us, t)) e = e - 50.0f + 10.0f * std::min(Ratio(c->militaryScore, us.militaryScore, 5.0f), 5.0f);
    else e -= CapitalDistance(*c, t) / 3.0f;
    e -= 10.0f * static_cast<float>(IdeologyDifference(us, *c));
    e -= static_cast<float>(PolicyClash(us, *c));
    if (prefs) e += static_cast<float>(PrefValue(kPrefBefriend, t) / 3) - static_cast<float>(PrefValue(kPrefCombat, t));
    e -= 5.0f * static_cast<float>(std::abs(us.government - c->government));
    const int allies = us.allies ? us.allies->GetCount() : 0;
    // Each ally we already have makes a further computer partner less welcome: two allies cost 60.
    // Human targets are spared this.
    if (allies > 0 && IsComputerCountry(c)) e -= 30.0f * static_cast<float>(allies);
    if (SatelliteMaster(us) == t) e += 75.0f;
    if (SatelliteMaster(*c) == u) e += 75.0f;
    if (DominionMaster(us) == t) e += 75.0f;
    if (DominionMaster(*c) == u) e += 75.0f;
    // The chance in percent that the alliance is defensive: a war preference of 20 gives 30, and
    // 80 if we are no great power and the target is one. Without preferences it starts at 0.
    int p = 50 - (prefs ? prefs->war : 50);
    if (!IsGreatPowerNow(us.GetIndex()) && IsGreatPowerNow(t)) p += 50;
    if (us.rulingPartyObject && us.rulingPartyObject->warPolicy == kPolicyAntiMilitary) p += 33;
    if (us.rulingPartyObject && us.rulingPartyObject->warPolicy == kPolicyPacifism) p += 66;
    // Draw stands first on purpose: put after the army test it would be skipped for a country
    // without divisions, and every later draw of the shared generator would shift.
    m_CandidateDefensive = Draw(p) || OurArmyDivisions() == 0;

    float warPart = 0.0f;
    const CDate& today = Today();
    // Outside a pass the wars are read as they stand.
    std::unique_ptr<SDiplomacyIndex> now;
    if (!m_PassIndexed || !m_Index) {
        now = std::make_unique<SDiplomacyIndex>();
        BuildDiplomacyIndex(*now);
    }
    const SDiplomacyIndex& index = now ? *now : *m_Index;
    // Joining the target would set us against the other side of its wars. An ally of ours there,
    // or a member with whom our last war date is less than 60 months back, makes the alliance
    // impossible.
    for (CWar* war : index.warsOf.Of(t)) {
        const CAlliance* side = war->OtherSide(t);
        if (!side) continue;
        float sum = 0.0f;
        int counted = 0;
        for (int m : side->members) {
            if (AlliedWithUs(m)) return -1.0f;
            if (IsCountryIndex(m) && CalendarMonths(us.warDates[m], today) < 60) return -1.0f;
            if (!RealEnemy(m)) {
                // The call draws and may also change the best war and the preparation target. An
                // impossible war enters the mean as -1: scores of 60 and -1 average 29.5, and a
                // quarter of that, about 7.4, goes to the alliance's score.
                sum += EvaluateWar(m);
                ++counted;
            }
        }
        if (!m_CandidateDefensive && counted > 0) warPart = 0.25f * sum / static_cast<float>(counted);
    }
    if (warPart != 0.0f && OurArmyDivisions() == 0) return -1.0f;
    const float score = warPart + e - (prefs ? prefs->neutrality : 0.0f) - 5.0f * Badboy(*c);
    // An exception is considered only for an alliance worth having that is not defensive. The
    // neighbour with the highest weight is the one candidate, the lower index on equal weights,
    // and its weight is then the chance in percent that it is left out.
    if (score > 0.0f && !m_CandidateDefensive) {
        int bestK = -1, best = 0;
        const auto consider = [&](int i, int k) {
            if (i != t && k > bestK) {
                bestK = k;
                best = i;
            }
        };
        if (m_PassIndexed) {
            // The kept list serves every target of the pass, so the target itself is filtered out
            // in consider and not here.
            if (!m_PassExceptionsTaken) {
                m_PassExceptions.clear();
                for (int i = 0; i < kRebels; ++i)
                    if (us.borderNeighbours[i] && i != m_WorstEnemy && i != u && PassCountry(i))
                        m_PassExceptions.push_back({i, ExceptionWeight(i)});
                m_PassExceptionsTaken = true;
            }
            for (const SExceptionCandidate& n : m_PassExceptions) consider(n.country, n.weight);
        } else {
            for (int i = 0; i < kRebels; ++i)
                if (us.borderNeighbours[i] && i != m_WorstEnemy && i != u && PassCountry(i)) consider(i, ExceptionWeight(i));
        }
        if (bestK >= 0 && Draw(bestK)) m_CandidateExcepted = best;
    }
    return score;
}

// The two results mean something only when it returns true. It makes no draws of its own, which is
// what lets EvaluateWar keep its answer for a whole pass.
bool CAIForeignMinister::WarIsOpen(int t, bool& ordinary, float& acceptance) const {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* c = PassCountry(t);
    if (!c || t == u || AtWarWithUs(t) || AlliedWithUs(t)) return false;
    if ((SatelliteMaster(us) && SatelliteMaster(us) != t) || (DominionMaster(us) && DominionMaster(us) != t))
        return false;
    if (SatelliteMaster(*c) == u || DominionMaster(*c) == u) return false;
    if (us.influence < 1.0f || TodayCount() - us.warDates[t].DayCount() < kTruceCalendarDays) return false;
    if (OurArmyDivisions() == 0) return false;
    ordinary = m_PassIndexed && IsCountryIndex(t) ? MayDeclareWarInPass(t, c) : us.CanDeclareWar(t, false);
    // One kind of war is enough: returning true with ordinary false means that only a colonial war
    // can be declared.
    if (!ordinary && !us.CanDeclareColonialWar(t, false)) return false;
    if (m_PassIndexed && IsCountryIndex(t))
        acceptance = m_PassPeaceTreaties[t] ? 100.0f : AcceptanceChanceWithoutPeaceTreaty(us, t);
    else
        acceptance = us.GetAcceptanceChance(t);
    // A chance of exactly 100, as a peace treaty gives, still leaves the war open and only lowers
    // its score.
    return acceptance <= 100.0f;
}

bool CAIForeignMinister::MayDeclareWarInPass(int t, const CCountry* target) const {
    // CCountry::CanDeclareWar(t, false), its tests in its order, with today's
    // day count taken once a pass.
    const CCountry& us = Us();
    if (t == 0 || t == kRebels || us.primitive) return false;
    if (target && target->primitive) return false;
    const CRelationTable* table = us.GetRelationTable();
    const CRelation* r = table ? table->Get(t) : nullptr;
    if (r && (r->sameWarSide || r->militaryAccess)) return false;
    const int satellite = SatelliteMaster(us);
    const int dominion = DominionMaster(us);
    if (satellite != 0 && t != satellite) return false;
    if (dominion != 0 && t != dominion) return false;
    // A missing relation record is tolerated by the test above but refused here. Past this line
    // the record exists, and so does the table it came from, which the next test uses without
    // checking.
    if (t == us.GetIndex() || !r || r->atWar) return false;
    if (table->IsInRealWar()) return false;
    if (r->warPending || r->sameAlliance) return false;
    // The cooldown toward the target is over.
    return target && us.diplomaticDates[t].DayCount() <= m_PassCooldownToday;
}

// More than a score: it also updates the best war of the pass and the country the King should
// prepare against. It draws anew at each call, so two calls for the same target may differ even
// though the opening tests are kept.
float CAIForeignMinister::EvaluateWar(int t) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    bool ordinary = false;
    float acceptance = 0.0f;
    if (m_PassIndexed && IsCountryIndex(t)) {
        // A pass weighs a war on one country many times over (once for each
        // alliance it might join); what comes before the draws stays.
        SOpenWar& open = m_PassOpenWars[t];
        if (open.serial != m_PassSerial) {
            open.serial = m_PassSerial;
            open.known = !m_PassWarsClosed && WarIsOpen(t, open.ordinary, open.acceptance) ? 1 : -1;
        }
        if (open.known < 0) return -1.0f;
        ordinary = open.ordinary;
        acceptance = open.acceptance;
    } else if (!WarIsOpen(t, ordinary, acceptance)) {
        return -1.0f;
    }
    CCountry* c = PassCountry(t);
    bool colonial = !ordinary;
    const CAIPrefs* prefs = OurPrefs();
    const float relation = RelationOf(us, t);
    // Starts between -89 and -40, so good relations rule a war out and only bad ones bring it
    // near: a draw of 10 with a relation of -200 gives -50 + 100 = 50.
    float j = static_cast<float>(-(40 + GameRandom() % 50)) - relation * 0.5f;
    // The target's exhaustion counts only when the score is already positive; it strengthens a
    // wish for war but does not create one.
    if (j > 0.0f && c->IsAtWar()) j += c->warExhaustion * 10.0f;
    j -= OurDebtPressure() * 200.0f;
    if (t == m_WorstEnemy) j += 50.0f;
    const float m = Ratio(c->landScore, us.landScore, 5.0f);
    if (Borders(us, t) && m <= 1.0f && (us.primitive || us.ownedProvinces.GetCount() < 4) && m > 0.0f)
        j -= 50.0f / m;
    // The target's side leaves out alliances that except us; ours leaves out those that except the
    // target and the defensive ones, which do not serve an attack. With 60 against 100, q is 0.6:
    // a primitive country loses 60 for it, another loses nothing, and both gain 10 / 0.6, about
    // 16.7.
    const float q = Ratio(AllianceStrength(*c, u, false), AllianceStrength(us, t, true), 5.0f);
    const float threshold = us.primitive ? 0.5f : 0.8f;
    if (q >= threshold) j -= 100.0f * q;
    // The floor of 0.2 caps the gain at 50. A ratio of 0 brings no gain here and must be kept out.
    if (q < 0.66f && q != 0.0f) j += 10.0f / std::max(q, 0.2f);
    if (q < 1.3f) j += 10.0f * Badboy(*c);
    if (!Borders(us, t)) j -= 50.0f;
    if (HoldsNationalOfUs(*c)) j += us.revanchism && IsGreatPowerNow(t) ? 80.0f : 40.0f;
    j += 10.0f * static_cast<float>(IdeologyDifference(us, *c));
    if (us.government == kGovernmentDemocracy) j -= 25.0f;
    if (us.government == kGovernmentConstitutionalMonarchy) j -= 15.0f;
    const int combat = PrefValue(kPrefCombat, t);
    // Drawn only when our preferences name the target for combat: a value of 30 adds 0 to 59. The
    // lower bound of 1 keeps the remainder from dividing by zero.
    if (combat >= 1) j += static_cast<float>(GameRandom() % std::max(1, RoundHalfEven(2.0f * static_cast<float>(combat))));
    const int protect = PrefValue(kPrefProtect, t);
    const int befriend = PrefValue(kPrefBefriend, t);
    const int war = prefs ? prefs->war : 50;
    // A war preference of 50, also the default, leaves the score as it is. With j 120, protect 20,
    // befriend 10, acceptance 50 and war 70 it is (120 - 15 - 5 - 10) x 1.2 = 108.
    float s = (j - static_cast<float>(3 * protect / 4) - static_cast<float>(befriend / 2) -
               0.2f * acceptance) *
              static_cast<float>(war + 50) * 0.01f;
    const bool americas = Borders(us, t) && Continent(us.capital) == kAmericas;
    if (ordinary) {
        // Only our colonial rival can be weighed for a colonial war.
        const float cw = t == us.aiEconomy.colonialRival ? EvaluateColonialWar(t) : -1.0f;
        // The better of the two scores is taken, but against a neighbour while our capital lies in
        // the Americas the war stays ordinary even if the colonial score won.
        if (cw > s) {
            s = cw;
            colonial = !americas;
        }
    }
    if ((colonial || americas) && m_ColonialWarProvince >= 0) {
        const CProvince* p = FindProvince(m_ColonialWarProvince);
        if (p && p->claimant == t) s += 30.0f;
    }
    // The two bonuses add up: a great power that is not primitive gains 0 to 98 against a
    // primitive country. Between great powers up to 99 is taken off instead.
    if (!us.primitive && c->primitive) s += static_cast<float>(GameRandom() % 50);
    if (IsGreatPowerNow(us.GetIndex()) && c->primitive) s += static_cast<float>(GameRandom() % 50);
    if (IsGreatPowerNow(us.GetIndex()) && IsGreatPowerNow(t)) s -= static_cast<float>(GameRandom() % 100);
    if (c->landScore == 0.0f) s += 50.0f;
    // Has to wait until the kind of war is settled, because the cost depends on it, and has to
    // come before the best war is kept.
    if (CantAfford(colonial ? kColonialWar : kDeclareWar, t)) return -1.0f;
    if (s > m_BestWarScore) {
        m_BestWarScore = s;
        m_BestWarColonial = colonial;
    }
    if (s > 50.0f) {
        // The margin of 60 keeps the preparation from jumping between similar targets. It applies
        // to the first one too, since the kept score starts at 0: 55 prepares nothing, 70 does,
        // and after that it takes more than 130 to replace it.
        if (s > m_PreparedWarScore + 60.0f) {
            m_PreparedWarTarget = t;
            m_PreparedWarScore = s;
        }
        // The preparation target is set before this test, so a war refused for want of a garrison
        // can still be prepared for and chosen in a later pass.
        if (!GarrisonReadyAgainst(t)) return -1.0f;
    }
    return s;
}

float CAIForeignMinister::EvaluateColonialWar(int t) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* c = PassCountry(t);
    const int rival = us.aiEconomy.colonialRival;
    if (t != rival || !c || AtWarWithUs(t) || AlliedWithUs(t)) return -1.0f;
    const CRelationTable* table = us.GetRelationTable();
    if (table && table->IsInRealWar()) return -1.0f;
    if ((SatelliteMaster(us) && SatelliteMaster(us) != t) || (DominionMaster(us) && DominionMaster(us) != t))
        return -1.0f;
    if (SatelliteMaster(*c) == u || DominionMaster(*c) == u) return -1.0f;
    // The target must have something colonial to fight over: a province in a colonial state or,
    // failing that, a claim. The walk over all provinces is made only when the first search finds
    // nothing.
    bool colonies = false;
    for (int id : c->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        colonies = colonies || (p && p->state && p->state->IsColony());
    }
    if (!colonies)
        for (int i = 0; i < kLastProvinceId + 1 && !colonies; ++i) {
            const CProvince* p = FindProvince(i);
            colonies = p && p->claimant == t;
        }
    if (!colonies) return -1.0f;
    const CAIPrefs* prefs = OurPrefs();
    float m = static_cast<float>(GameRandom() % 40 - 20) - RelationOf(us, t) * 0.5f;
    if (t == m_WorstEnemy) m += 80.0f;
    const int combat = PrefValue(kPrefCombat, t);
    // Our interest in colonies multiplies the whole score, so without preferences it is 0. With a
    // size of 1.5, combat 40, m at 60 and war 50 the result is 1.5 x (20 + 60) x 1.0 = 120.
    return (prefs ? prefs->colony.size : 0.0f) * (static_cast<float>(combat / 2) + m) *
           static_cast<float>((prefs ? prefs->war : 50) + 50) * 0.01f;
}

float CAIForeignMinister::EvaluateInfluence(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    if (IsSubject(us) || !c || t == 0 || t == kRebels || AtWarWithUs(t) || us.influence < 1.0f ||
        CantAfford(kInfluence, t))
        return -1.0f;
    const float relation = RelationOf(us, t);
    // Ranges from -10 to 39. A neighbour with a relation of 100, a draw of 15, a befriend value of
    // 10 and a distance of 60 reaches 15 + 30 + 20 + 10 - 20 = 55. Relations from 150 up lose the
    // 30, as do those of -50 or worse.
    float e = static_cast<float>(GameRandom() % 50 - 10);
    if (relation > -50.0f && relation < 150.0f) e += 30.0f;
    if (AlliedWithUs(t)) e += 50.0f;
    if (Borders(us, t)) e += 20.0f;
    return e + static_cast<float>(PrefValue(kPrefBefriend, t)) -
           CapitalDistance(*c, t) / 3.0f;
}

float CAIForeignMinister::EvaluateLeaveAlliance(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    const int u = us.GetIndex();
    if (!c || !AlliedWithUs(t) || IsSubject(us) || SatelliteMaster(*c) == u || DominionMaster(*c) == u ||
        us.influence < 1.0f || CantAfford(kLeaveAlliance, t))
        return -1.0f;
    // The relation counts in full here: -40 from the draw and a relation of -150 give 110. A
    // running war takes 100 off, which leaves 10.
    float h = static_cast<float>(GameRandom() % 30 - 50) - RelationOf(us, t);
    if (us.IsAtWar()) h -= 100.0f;
    const CAIPrefs* prefs = OurPrefs();
    return h + 10.0f * static_cast<float>(IdeologyDifference(us, *c)) + (prefs ? prefs->neutrality : 0.0f);
}

float CAIForeignMinister::EvaluateGuarantee(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    const CRelationTable* table = us.GetRelationTable();
    // The table is tested before it is asked about recent guarantees, so this order must stay. We
    // must also be at least one and a half times as strong as the country we protect: 90 against
    // 60 passes, 89 does not.
    if (!c || t == 0 || t == kRebels || AtWarWithUs(t) || AlliedWithUs(t) || !table || table->IsGuaranteeRecent(t) ||
        !IsGreatPowerNow(us.GetIndex()) || IsSubject(us) || us.influence < 1.0f || CantAfford(kGuarantee, t) ||
        us.militaryScore < 1.5f * c->militaryScore)
        return -1.0f;
    const CAIPrefs* prefs = OurPrefs();
    return static_cast<float>(PrefValue(kPrefProtect, t)) + RelationOf(us, t) * 0.5f +
           static_cast<float>(GameRandom() % 50) - (prefs ? prefs->neutrality : 0.0f);
}

float CAIForeignMinister::EvaluateMilitaryAccess(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    if (!c || t == us.GetIndex() || t == kRebels || AlliedWithUs(t) || IsSubject(us) || us.influence < 1.0f ||
        CantAfford(kMilitaryAccess, t) || t == m_WorstEnemy)
        return -1.0f;
    // Read after the cheap refusals because the first read of a pass may start the path searches.
    // A country not on one of our routes is no candidate, however good the relations.
    const std::vector<int>& access = AccessList();
    if (std::find(access.begin(), access.end(), t) == access.end()) return -1.0f;
    float f = static_cast<float>(60 + GameRandom() % 60 - PrefValue(kPrefCombat, t));
    if (!IsGreatPowerNow(t)) f += 50.0f;
    if (!us.IsAtWar()) f += 25.0f;
    const int theirs = c->ownedProvinces.GetCount();
    const int ours = us.ownedProvinces.GetCount();
    // The two steps add up: against our 20 provinces a country with 6 gives 20, and one with 4
    // gives 45.
    if (2 * theirs < ours) {
        f += 20.0f;
        if (4 * theirs < ours) f += 25.0f;
    }
    // Starts with a jump: a militancy of 6 adds nothing and one of 7 adds 35.
    if (us.averageMilitancy > 6.0f) f += 5.0f * us.averageMilitancy;
    return f + RelationOf(us, t) * 0.25f;
}

float CAIForeignMinister::EvaluateStopColonialism(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    const CProvince* p = m_ColonialWarProvince >= 0 ? FindProvince(m_ColonialWarProvince) : nullptr;
    // Only the claimant of the province can be asked: that test first.
    if (!p || p->claimant != t || p->owner) return -1.0f;
    if (!c || AlliedWithUs(t) || InRealWarWith(us, t) || IsSubject(us) || !IsGreatPowerNow(us.GetIndex()) ||
        us.influence < 1.0f || CantAfford(kStopColonising, t))
        return -1.0f;
    // A treaty of this kind that already names the target as second party for the province's
    // continent leaves nothing to demand.
    for (const CTreaty* treaty : WorldTreaties())
        if (treaty && treaty->kind == 2 && treaty->secondCountry == t && treaty->continent == p->continent) return -1.0f;
    const float r = static_cast<float>(GameRandom() % 40 - 20);
    // Against a country at least as strong only the draw of -20 to 19 remains, which cannot pass
    // the limit of 50 in Run.
    if (us.militaryScore <= c->militaryScore) return r;
    const float relation = RelationOf(us, t);
    // Strength adds at most 30. Good relations weigh twice as much as bad ones: a relation of 50
    // takes off 10, one of -50 adds 5.
    float v = r + 10.0f * std::min(Ratio(us.militaryScore, c->militaryScore, 3.0f), 3.0f) -
              0.1f * (relation > 0.0f ? 2.0f * relation : relation);
    if (t == m_WorstEnemy) v += 40.0f;
    return v + static_cast<float>(PrefValue(kPrefCombat, t) / 3);
}

float CAIForeignMinister::BuildTradeOffer(int t) {
    CCountry& us = Us();
    CCountry* c = PassCountry(t);
    if (!c || AtWarWithUs(t) || IsSubject(us) || us.influence < 1.0f || CantAfford(kTrade, t)) return -1.0f;
    float r = RelationOf(us, t) * 0.5f;
    // Returns before any draw when the relation is 2 or less, with a value too low to be posted.
    if (r <= 1.0f) return r;
    STrade deal;
    deal.target = t;
    deal.cash = 1500.0f;
    bool askedTech = false;
    const CAIPrefs* prefs = OurPrefs();
    // What we ask for is settled by the first case that applies: a national province of ours,
    // colonies in the contested area, then a technology. A case that applies but finds nothing to
    // ask for ends the offer; it does not pass on to the next.
    if (OwnsNationalOf(*c, us)) {
        r += static_cast<float>(GameRandom() % 50);
        int asked = 0;
        for (int id : us.nationalProvinces) {
            const CProvince* p = FindProvince(id);
            // A province the holder counts as national too is not asked for. The one chosen must
            // touch a province we both own and control, and the first such in our list is taken.
            if (!p || p->owner != c || c->nationalProvinces.Contains(id)) continue;
            bool touches = false;
            for (int k = 0; k < p->GetAdjacencyCount() && !touches; ++k) {
                const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour);
                touches = n && n->owner == &us && n->controller == &us;
            }
            if (touches) {
                asked = id;
                break;
            }
        }
        if (!asked) return -1.0f;
        deal.items[1][0] = asked;
    } else if (m_ColonialWarProvince >= 0 && !us.primitive && prefs && prefs->colony.size >= 1.0f) {
        const CProvince* p = FindProvince(m_ColonialWarProvince);
        if (!p || p->owner || p->claimant != t) return -1.0f;
        r += static_cast<float>(20 + GameRandom() % 40);
        int n = 0;
        // Asks for at most two of the target's unowned claims in the contested province's area,
        // lowest ids first.
        for (int i = 0; i < kLastProvinceId + 1 && n < 2; ++i) {
            const CProvince* q = FindProvince(i);
            if (q && q->area == p->area && !q->owner && q->claimant == t) deal.items[3][n++] = i;
        }
        if (n == 0) return -1.0f;
    } else if (us.researchPoints >= 0.0f) {
        const int total = TechAppsOfAll();
        // Human players are asked for a technology only while we know fewer than the average. The
        // division drops the fraction: with a total of 2960 the limit is 10, and knowing 10
        // already ends the offer.
        if (us.techApps.GetCount() >= total / 296 && !IsComputerCountry(c)) return -1.0f;
        int asked = 0;
        for (const CObjectId& id : c->techApps) {
            const CTechnology* tech = FindTechnology(id);
            if (!tech || tech->categoryType == 3 || Known(us, id.id)) continue;
            asked = id.id;
            break;
        }
        if (!asked) return -1.0f;
        deal.items[5][0] = asked;
        askedTech = true;
        r += static_cast<float>(GameRandom() % 40);
    } else {
        return -1.0f;
    }
    const auto firstUnknown = [&]() {
        for (const CObjectId& id : us.techApps)
            if (!Known(*c, id.id)) return id.id;
        return 0;
    };
    int given = 0;
    if (askedTech && IsComputerCountry(c))
        if (const int tech = firstUnknown()) deal.items[4][given++] = tech;
    const auto evaluate = [&]() {
        // The deal is put in the target's terms: our cash and the technologies of row 4 are
        // received by it, while the provinces, colonies and technologies we ask for are given by
        // it.
        SNegotiationOffer o;
        o.cashReceived = deal.cash;
        for (int k = 0; k < SNegotiationOffer::kEntries; ++k) {
            o.provincesGiven[k] = deal.items[1][k];
            o.coloniesGiven[k] = deal.items[3][k];
            o.techsReceived[k] = deal.items[4][k];
            o.techsGiven[k] = deal.items[5][k];
        }
        return EvaluateNegotiationDeal(us, c, o);
    };
    // A human is approached with an offer worth only 20 by this estimate, while a computer
    // country's must reach 50.
    const int wanted = IsHumanCountry(c) ? 20 : 50;
    while (evaluate() < wanted) {
        const int tech = firstUnknown();
        if (!tech || given >= SNegotiationOffer::kEntries) return -1.0f;
        deal.items[4][given++] = tech;
    }
    if (r > m_BestScore) m_Trade = deal;
    return r;
}
