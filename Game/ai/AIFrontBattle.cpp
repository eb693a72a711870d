// The front's battles and offensives: withdrawing from battles judged lost,
// and attacks on the enemy provinces next to the front, gathered from the
// neighbouring front provinces and timed to arrive together.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/AICountryOps.h"
#include "ai/AIFront.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "core/Utilities.h"
#include "country/AIEvaluations.h"
#include "military/Army.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitTypes.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Terrain.h"

namespace {

// A null country counts as no rebel here and as no war in AtWar, which also answers false for a
// country paired with itself. Callers can therefore pass a unit's owner or a province's controller
// without a check of their own.
bool IsRebel(const CCountry* c) { return c && c->GetIndex() == kRebelCountry; }
bool AtWar(const CCountry* k, const CCountry* c) { return k && c && c != k && k->IsAtWarWith(c->GetIndex()); }
bool Moving(const CUnit& u) { return !u.path.IsEmpty(); }
bool HasBattle(const CProvince* p) { return p && p->battles && !p->battles->IsEmpty(); }

bool Neighbours(const CProvince& p, int other) {
    for (int i = 0; i < p.GetAdjacencyCount(); ++i)
        if (p.GetAdjacency(i).neighbour == other) return true;
    return false;
}

// The mark of a province id among a province's neighbour marks.
uint64_t NeighbourBit(int province) { return uint64_t{1} << (static_cast<unsigned>(province) & 63u); }

uint64_t NeighbourMarks(const CProvince& p) {
    uint64_t marks = 0;
    for (int i = 0; i < p.GetAdjacencyCount(); ++i) marks |= NeighbourBit(p.GetAdjacency(i).neighbour);
    return marks;
}

// Neighbours, where `marks` are those of p: a province whose mark is clear
// is none, and most are not.
bool Neighbours(const CProvince& p, uint64_t marks, int other) {
    // A set bit is no proof, since ids that differ by a multiple of 64 share one: 6 and 70 both
    // use bit 6. The walk of the adjacencies settles those cases, and a clear bit ends the test
    // without it.
    return (marks & NeighbourBit(other)) && Neighbours(p, other);
}

bool AllCavalry(const CUnit& u) {
    // An army without divisions is not cavalry; without this line the loop would find nothing
    // against it and answer true.
    if (u.divisions.IsEmpty()) return false;
    for (const CDivision* d : u.divisions)
        if (d->type != UT_CAVALRY) return false;
    return true;
}

// Distinct previous provinces (0 not counted) of the units: each counted at
// its first unit (the lists are short).
int Directions(const CFrontUnits& units) {
    // Units with previous provinces 12, 12, 0 and 40 give 2: the second 12 finds an earlier match
    // and the 0 is passed over.
    int n = 0;
    for (auto at = units.begin(); at != units.end(); ++at) {
        const CUnit* u = *at;
        if (!u || !u->previousProvince) continue;
        const auto same = [&](const CUnit* v) { return v && v->previousProvince == u->previousProvince; };
        if (std::find_if(units.begin(), at, same) == at) ++n;
    }
    return n;
}

// The record's odds with n attack directions.
float RecordOdds(const CAIFrontProvince& r, int n) {
    // Both BattleCheck and Offensive judge by this. The engaged list is the attacking side and the
    // record's own armies are the defence, so the caller must fill `engaged` first. A larger n
    // lowers the defence through AIDirectionFactor, and an unknown province gives odds of 0.
    const CProvince* p = FindProvince(r.province);
    if (!p) return 0.0f;
    return AIAttackOdds(r.EngagedStrength(), r.OwnStrength() * AIDirectionFactor(n), *p);
}

// The side of the battle the unit fights on withdraws, when the unit has
// somewhere to retreat to (`retreat`: the unit's retreat province when the
// caller has just found it, else -1).
void WithdrawSideOf(CUnit* u, int retreat = -1) {
    if (!u || !u->battle) return;
    // -1 means that no search has been made yet, while 0 is the answer of a search that found
    // nowhere to go. In the second case the side stays in the battle.
    if (retreat < 0) retreat = u->FindRetreatProvince();
    if (!retreat) return;
    CCombatSide* side = u->IsAttackerInBattle() ? u->battle->attacker : u->battle->defender;
    if (!side) return;
    // The order goes to the combat side, not to the single unit, so one call per battle is enough.
    // The counter rises only when Withdraw reports success.
    if (side->Withdraw(nullptr, retreat)) ++AIOrderCounts().frontWithdrawals;
}

float MeanElan(const CFrontUnits& units) {
    float e = 0.0f;
    int n = 0;
    for (const CUnit* u : units) {
        if (!u) continue;
        e += u->AverageElan();
        ++n;
    }
    // The mean is taken over armies, not divisions: an army of one division weighs as much as one
    // of ten. An empty list gives 0, which BattleCheck's limits read as very low elan.
    return n ? e / static_cast<float>(n) : 0.0f;
}

} // namespace

int AIFrontReserve(int enemyDivisions, bool flanked) {
    const float s = static_cast<float>(enemyDivisions);
    int g;
    if (flanked) {
        g = static_cast<int>(std::nearbyint(0.75f * s));
    } else {
        // nearbyint rounds halves to the even number in the default rounding mode: 5 enemy
        // divisions give 2.5 and so 2, and 12 give 6, cut to 5. The same 12 on a flanked province
        // give 9. A single one gives 0.5 and so 0, which the check below raises to 1.
        g = static_cast<int>(std::nearbyint(0.5f * s));
        if (g > 5) g = 5;
    }
    if (g == 0 && enemyDivisions > 0) g = 1;
    return g;
}

float AIRequiredOdds(const CAIFrontPrefs& prefs, int skipped, bool directed, bool priorityTarget, bool supplied) {
    // The later lines overrule the earlier ones, so their order is the ranking: lack of supply
    // beats a priority target, which beats the rest. With a base of 2.0 and a minimum of 1.0,
    // three skips need 1.55 and ten need 1.0; a priority target needs 0.7, and without supply 0.5
    // is enough.
    float r = prefs.baseAttackOdds - static_cast<float>(skipped) * 0.15f;
    if (directed) r = prefs.minAttackOdds;
    if (r < prefs.minAttackOdds) r = prefs.minAttackOdds;
    if (priorityTarget) r = prefs.minAttackOdds * 0.7f;
    if (!supplied) r = prefs.minAttackOdds * 0.5f;
    return r;
}

// ---------------------------------------------------------------------------
// Battle check

void CAIFront::BattleCheck() {
    // Two passes run here. The first looks at battles in the enemy provinces next to the front,
    // where the engaged units attack; the second at battles in the front's own provinces, where
    // they are the enemy attacking us. Both use the records' `engaged` lists as working space and
    // empty them again.
    CCountry* k = m_Owner;
    if (!k) return;
    const CAIFrontPrefs& prefs = Prefs();
    for (CAIFrontProvince* e : m_Enemies) {
        CProvince* p = FindProvince(e->province);
        if (!HasBattle(p) || !p->units) continue;
        e->engaged.RemoveAll();
        for (CUnit* u : *p->units) {
            if (!u || u->deleted || u->retreating || !u->IsArmy() || !u->battle || !u->owner || !u->owner->IsAI())
                continue;
            // The war is tested from the unit's owner, not from this front's owner, so the list
            // can hold armies of several computer countries that fight in the same province.
            if (!(AtWar(u->owner, p->controller) || IsRebel(p->controller))) continue;
            e->engaged.AddTail(u);
        }
        if (e->engaged.IsEmpty()) continue;
        const int n = Directions(e->engaged);
        CUnit* first = e->engaged.Front();
        const float odds = RecordOdds(*e, n);
        // The threshold hangs on a retreat province (a search of paths),
        // needed only when the odds lie between its two values; a
        // withdrawal led by the same unit takes the one found here.
        int retreat = -1;
        // The lower threshold of 0.3 applies when the first unit could only retreat to a province
        // without supply, or to none: such a side holds out longer.
        auto threshold = [&] {
            retreat = first->FindRetreatProvince();
            const CProvince* rp = FindProvince(retreat);
            return rp && k->HasSupplyInProvince(*rp) ? prefs.withdrawOdds : 0.3f;
        };
        bool above;
        // With withdrawOdds at 0.5, odds of 0.6 stay and odds of 0.2 withdraw whatever the retreat
        // is. Odds of 0.4 need the search: the side withdraws if the retreat province has supply
        // and fights on if not.
        if (odds > std::max(prefs.withdrawOdds, 0.3f))
            above = true;
        else if (odds <= std::min(prefs.withdrawOdds, 0.3f))
            above = false;
        else
            above = odds > threshold();
        if (above && MeanElan(e->engaged) >= 10.0f) {
            // The odds of a battle that goes on are kept in the record. Offensive uses them to
            // pass over targets already attacked strongly enough, and adds them to the odds of the
            // armies it gathers.
            e->odds = odds;
        } else {
            for (CUnit* u : e->engaged)
                if (u->battle) {
                    // `retreat` is still -1 when the odds settled the matter without a search, and
                    // then WithdrawSideOf makes its own. The value found belongs to the first unit
                    // alone, so another unit must not be given it.
                    WithdrawSideOf(u, u == first ? retreat : -1);
                    break;
                }
        }
        e->engaged.RemoveAll();
    }

    const int capital = k->GetCapitalIndex();
    float occupied = -1.0f; // costly: taken once, and only when a battle needs it
    for (CAIFrontProvince* r : m_Records) {
        CProvince* p = FindProvince(r->province);
        // The capital and provinces with a land fort above 3 are held whatever the odds, since
        // this pass never reaches their battles.
        if (!p || p->number == capital || p->landFort > 3 || !HasBattle(p) || !p->units) continue;
        if (occupied < 0.0f) occupied = GetOccupiedFraction(*k);
        r->engaged.RemoveAll();
        for (CUnit* u : *p->units)
            if (u && !u->deleted && !u->retreating && u->IsArmy() && u->battle &&
                (AtWar(k, u->owner) || (IsRebel(u->owner) && u->owner != k)))
                r->engaged.AddTail(u);
        const int n = Directions(r->engaged);
        // The more of the country is occupied and the more points the province has, the worse the
        // odds it endures. An occupied fraction of 0.2 and 10 points give 2 + 1 + 2 = 5, so our
        // side leaves once the attackers' odds reach 5.
        const float limit = occupied * 10.0f + static_cast<float>(p->points) * 0.1f + 2.0f;
        // A record without armies has a mean elan of 0 and passes this test, but the loop below
        // then finds nobody to withdraw.
        if (RecordOdds(*r, n) >= limit || MeanElan(r->armies) <= 5.0f) {
            for (CUnit* u : r->armies)
                if (u && u->battle) {
                    WithdrawSideOf(u);
                    break;
                }
        }
        r->engaged.RemoveAll();
    }
}

// ---------------------------------------------------------------------------
// Offensive

namespace {

struct OffensiveState {
    std::vector<CUnit*>& ordered;  // armies ordered earlier in this offensive
    std::vector<CUnit*>& gathered; // armies given in the current gathering
    std::vector<CUnit*>& kept;     // armies split off to stay as reserves
    // The `kept` list is left out on purpose of this test: the count of idle divisions in
    // Offensive relies on Used and must still include the reserves already split off. BestAttacker
    // checks `kept` itself.
    bool Used(const CUnit* u) const {
        return std::find(ordered.begin(), ordered.end(), u) != ordered.end() ||
               std::find(gathered.begin(), gathered.end(), u) != gathered.end();
    }
};

CUnit* BestAttacker(const CAIFrontProvince& r, const CAIFrontProvince& e, const OffensiveState& state) {
    // A record without armies has none to give, whatever its province.
    if (r.armies.IsEmpty()) return nullptr;
    const CProvince* here = FindProvince(r.province);
    const CProvince* target = FindProvince(e.province);
    // A province with a battle in it gives up no army, so an attack does not thin out a defence
    // under way.
    if (!here || !target || HasBattle(here)) return nullptr;
    CUnit* best = nullptr;
    float bestValue = 0.0f;
    for (CUnit* a : r.armies) {
        if (!a || a->deleted || Moving(*a) || a->retreating || a->province != r.province || a->DivisionCount() == 0)
            continue;
        if (state.Used(a) || e.engaged.Contains(a) ||
            std::find(state.kept.begin(), state.kept.end(), a) != state.kept.end())
            continue;
        float v = AIArmyStrength(*a, true);
        // Only an army made up wholly of cavalry is reweighed by the target's ground. A strength
        // of 10 counts as 50 against open plains, 20 against forested plains and 1.6 against a
        // forested hill, so the pick shifts between horse and foot with the target.
        if (AllCavalry(*a)) {
            switch (target->topology) {
            case kTopologyMountain:
            case kTopologyMarsh: v *= 0.2f; break;
            case kTopologyHill:
            case kTopologyBroken: v *= 0.4f; break;
            case kTopologyPlains: v *= 5.0f; break;
            default: break;
            }
            if (target->vegetation == kVegetationForest) v *= 0.4f;
        }
        // The test for no best yet lets an army of value 0 be chosen; on equal values the earlier
        // one in the record stays.
        if (!best || v > bestValue) {
            best = a;
            bestValue = v;
        }
    }
    return best;
}

// Whether the province of k (next to a target) lies in another front of k.
bool InOtherFront(const CProvince& n, const CCountry* k, const CAIFront* self) {
    return n.aiFront && n.aiFront != self && n.aiFront->GetOwner() == k && n.aiFront->ProvinceCount() >= 1;
}

bool IsPriorityTarget(const CProvince& p, const CCountry* k, const CAIFront* self) {
    for (int i = 0; i < p.GetAdjacencyCount(); ++i) {
        const CProvince* n = FindProvince(p.GetAdjacency(i).neighbour);
        if (n && n->controller == k && InOtherFront(*n, k, self)) return true;
    }
    return false;
}

bool BordersCluster(const CProvinceCluster* a, const CProvinceCluster* b) {
    return a && b && (a == b || a->LinkCount(b) > 0);
}

} // namespace

// Candidates are built and sorted by priority, then each gathers armies from the adjacent records
// one at a time until its odds suffice. Armies given to one target are closed to the later ones,
// so the order of the candidates decides who gets them. Every attack ordered counts toward the
// returned delay, and the skip count carries the outcome to the next offensive.
int CAIFront::Offensive(int province) {
    if (m_Records.IsEmpty()) return 6;
    CCountry* k = m_Owner;
    if (!k) return 6;
    const CAIFrontPrefs& prefs = Prefs();
    const int reck = prefs.recklessness;
    const CRelationTable* relations = k->GetRelationTable();
    const CProvinceCluster* capitalCluster = k->GetCapitalCluster();
    const int capital = k->GetCapitalIndex();
    const CDate today = GetCurrentDate();

    static std::vector<CAIFrontProvince*> candidatePool, targetPool, adjacentPool;
    static std::vector<CUnit*> orderedPool, gatheredPool, keptPool;
    CLentList<CAIFrontProvince*> lentCandidates(candidatePool), lentTargets(targetPool), lentAdjacent(adjacentPool);
    CLentList<CUnit*> lentOrdered(orderedPool), lentGathered(gatheredPool), lentKept(keptPool);
    std::vector<CAIFrontProvince*>& candidates = *lentCandidates;
    CAIFrontProvince* directed = nullptr;
    // A candidate's armies take those of its controller marching through it
    // that arrive within the reinforcement days. Finding them costs a path
    // search each, and most offensives order nothing and weigh only some of
    // their candidates: they are looked for when the candidate's armies are
    // first read, and for every candidate still due before the offensive's
    // first order, since an order may change what a later search finds.
    int reinforcementsDue = 0;
    const auto reinforce = [&](CAIFrontProvince* e) {
        if (!e->reinforcementsDue) return;
        // The flag is cleared before the search, so that repeated calls for one candidate cannot
        // add the same marching armies twice. The armies added raise both the defence in
        // RecordOdds and the divisions counted for the reserve.
        e->reinforcementsDue = false;
        --reinforcementsDue;
        const CProvince* p = FindProvince(e->province);
        const CCountry* ctrl = p ? p->controller : nullptr;
        if (!ctrl) return;
        for (CUnit* u : ctrl->units) {
            if (!u || u->deleted || !u->IsArmy() || !Moving(*u) || !u->path.Contains(e->province)) continue;
            if (EstimateTravelDays(*u, u->province, e->province) < prefs.enemyReinforcementDays) {
                e->armies.AddTail(u);
                e->strength += AIArmyStrength(*u);
            }
        }
    };
    const auto beforeOrder = [&] {
        if (reinforcementsDue > 0)
            for (CAIFrontProvince* c : candidates) reinforce(c);
    };
    if (province) {
        const CProvince* p = FindProvince(province);
        if (!p) return 1;
        // This record belongs to the call and is deleted at its end; it does not enter m_Enemies.
        // Its reinforcementsDue stays false, so marching armies are not added to its defence. As
        // the sole candidate it finds no other enemy province around a record, and so no reserve
        // is held back from a directed attack.
        directed = new CAIFrontProvince(province);
        if (p->units)
            for (CUnit* u : *p->units)
                if (u && u->IsArmy() && !u->deleted && (AtWar(k, u->owner) || (IsRebel(u->owner) && u->owner != k))) {
                    directed->armies.AddTail(u);
                    directed->divisions += u->DivisionCount();
                    directed->strength += AIArmyStrength(*u);
                }
        directed->priorityTarget = IsPriorityTarget(*p, k, this);
        directed->neighbourMarks = NeighbourMarks(*p);
        candidates.push_back(directed);
    } else {
        for (CAIFrontProvince* e : m_Enemies) {
            const CProvince* p = FindProvince(e->province);
            if (!p) continue;
            CCountry* ctrl = p->controller;
            if (IsRebel(ctrl)) {
                const CCountry* o = p->owner;
                // Rebel-held land is attacked only where the province's owner is this country, an
                // ally of it or a country it is at war with.
                const bool fits = o && (o == k || AtWar(k, o) || (relations && relations->IsAllied(o->GetIndex())));
                if (!fits) continue;
            }
            // A battle that goes well enough gets no more armies: with baseAttackOdds at 2.0, odds
            // of 1.6 or more stored by BattleCheck drop the target here.
            if (!(e->odds < prefs.baseAttackOdds * 0.8f && e->engaged.CountDivisions() <= 30)) continue;
            e->engaged.RemoveAll();
            // Dropped before the reinforcements are looked for: what follows
            // only fills the candidate's own lists.
            if (p->lifeSustainability == 0 && !BordersCluster(p->cluster, capitalCluster)) continue;
            e->reinforcementsDue = ctrl && ctrl != k;
            if (e->reinforcementsDue) ++reinforcementsDue;
            // Only a candidate's mark is read: it is taken for the
            // candidates alone, in the walk of the neighbours that counts
            // those of k.
            int priority = 15 * p->GetPopCount();
            bool priorityTarget = false;
            uint64_t marks = 0;
            for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                marks |= NeighbourBit(p->GetAdjacency(i).neighbour);
                const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
                if (!n || n->controller != k) continue;
                priority += 100;
                if (!priorityTarget) priorityTarget = InOtherFront(*n, k, this);
            }
            e->priorityTarget = priorityTarget;
            e->neighbourMarks = marks;
            // With 4 pops and two neighbours of ours the priority is 60 + 200 = 260. An enemy
            // capital would reach 100360 and a priority target 200260, so in ordinary numbers the
            // link to another front comes before the capital, and both before plain provinces.
            if (ctrl && ctrl->GetCapitalIndex() == p->number) priority += 100100;
            if (e->priorityTarget) priority += 200000;
            e->attackPriority = priority;
            // The insertion keeps the list falling by priority; equal ones stay in the order of
            // m_Enemies, because the test is a strict less-than.
            auto at = std::find_if(candidates.begin(), candidates.end(),
                                   [&](CAIFrontProvince* c) { return c->attackPriority < priority; });
            candidates.insert(at, e);
        }
    }

    const CProvince* firstFront = FindProvince(m_Records.First()->value->province);
    // Supply is read at the front's first record alone and then holds for every target of this
    // offensive.
    const bool supplied = firstFront && k->HasSupplyInProvince(*firstFront);
    const CProvinceCluster* frontCluster = GetCluster();
    OffensiveState state{*lentOrdered, *lentGathered, *lentKept};
    std::vector<CAIFrontProvince*>& orderedTargets = *lentTargets;
    CDate latest = today;
    bool anyOrdered = false;
    std::vector<CAIFrontProvince*>& adjacent = *lentAdjacent;

    for (CAIFrontProvince* e : candidates) {
        CProvince* p = FindProvince(e->province);
        if (!p) continue;
        CCountry* ctrl = p->controller;
        const float r = AIRequiredOdds(prefs, m_SkipCount, e == directed, e->priorityTarget, supplied);

        adjacent.clear();
        for (CAIFrontProvince* rec : m_Records)
            if (Neighbours(*p, e->neighbourMarks, rec->province)) adjacent.push_back(rec);

        if (!e->engaged.IsEmpty()) {
            reinforce(e);
            const float current = RecordOdds(*e, Directions(e->engaged)) + e->odds;
            if (current < std::min(prefs.reinforceOdds, r)) {
                beforeOrder();
                for (CUnit* u : e->engaged) AIPostCancelMove(*u);
                e->engaged.RemoveAll();
            } else {
                if (std::find(orderedTargets.begin(), orderedTargets.end(), e) == orderedTargets.end())
                    orderedTargets.push_back(e);
                continue;
            }
        }

        // Gathering.
        state.gathered.clear();
        e->forceComplete = false;
        int m = 0;
        // The neighbours of P held by K, its allies or those that give it
        // military access: counted when an exposed record first asks.
        int friendlyAround = -1;
        auto friendly = [&] {
            if (friendlyAround >= 0) return friendlyAround;
            friendlyAround = 0;
            for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
                if (!n || !n->controller) continue;
                const int ci = n->controller->GetIndex();
                if (n->controller == k ||
                    (relations && (relations->IsAllied(ci) || relations->HasMilitaryAccess(ci))))
                    ++friendlyAround;
            }
            return friendlyAround;
        };
        for (CAIFrontProvince* rec : adjacent) {
            if (e->forceComplete) break;
            CUnit* attacker = BestAttacker(*rec, *e, state);
            if (!attacker) continue;
            reinforce(e);
            ++m;
            const CProvince* rp = FindProvince(rec->province);
            const bool coastal = rp && rp->coastal;
            if (rec->exposed) {
                // An exposed record gives armies only if one of these holds. The count of friendly
                // neighbours includes the record's own province when we control it, so more than 1
                // then asks for a second one beside the target.
                const bool gives = !frontCluster || (coastal && frontCluster != capitalCluster) ||
                                   frontCluster->provinces.GetCount() <= 2 || reck >= 2 || friendly() > 1;
                if (!gives) continue;
            }
            while (attacker && !e->forceComplete) {
                int S = 0, c = 0;
                for (CAIFrontProvince* other : candidates) {
                    if (other == e) continue;
                    const CProvince* op = FindProvince(other->province);
                    if (!op || !Neighbours(*op, other->neighbourMarks, rec->province)) continue;
                    ++c;
                    // A target already under orders still counts in c, but its divisions no longer
                    // add to S: only enemies around the record that are not being attacked call
                    // for a reserve.
                    if (std::find(orderedTargets.begin(), orderedTargets.end(), other) == orderedTargets.end()) {
                        reinforce(other);
                        S += other->armies.CountDivisions();
                    }
                }
                const bool battleHere = HasBattle(rp);
                const int pClusterSize = p->cluster ? p->cluster->provinces.GetCount() : 0;
                bool keep = true;
                // The first test frees the record from keeping a reserve regardless of the enemies
                // around it; the second does so when little threatens it or the target is worth
                // the risk to a more reckless country.
                if (reck == 3 || IsRebel(ctrl) || (ctrl == k && rec->province != capital)) keep = false;
                else if (!battleHere &&
                         (c == 0 || pClusterSize < 3 || S == 0 || (e->priorityTarget && !supplied && reck > 0) ||
                          (p->number == capital && reck > 0) ||
                          (ctrl && ctrl->GetCapitalIndex() == p->number && reck > 0)))
                    keep = false;
                // This comes last and overrules the exemptions above: a coastal province alone in
                // its cluster keeps its reserve while another candidate borders it, unless
                // recklessness is 3.
                if (reck < 3 && rp && rp->cluster && rp->cluster->provinces.GetCount() == 1 && coastal && c > 0)
                    keep = true;
                if (keep) {
                    const int g = AIFrontReserve(S, rec->flanked && !(coastal && frontCluster != capitalCluster));
                    int D = 0, c2 = 0;
                    // D and c2 cover the idle armies still in the province: the attacker under
                    // consideration and the reserves split off earlier, but not those already
                    // gathered or ordered.
                    for (CUnit* a : rec->armies)
                        if (a && !a->deleted && a->province == rec->province && !Moving(*a) && !a->retreating &&
                            !state.Used(a)) {
                            D += a->DivisionCount();
                            ++c2;
                        }
                    if (D <= g) break;
                    const int ad = attacker->DivisionCount();
                    // With D at 8, an attacker of 6 and a reserve g of 4, only 2 would stay. Two
                    // divisions therefore move to a new army, 2 + 2 reaches 4, and the attacker
                    // leaves with 4. The loop leaves the attacker at least one division.
                    if (ad > 1 && attacker->GetCommandingCountry() == k && D - ad < g) {
                        beforeOrder();
                        CArmy* fresh = AIPostCreateArmy(*k, rec->province);
                        if (!fresh) break;
                        TakeUnit(fresh);
                        // The record must list the new army, or the next round would count too few
                        // divisions staying behind.
                        rec->armies.AddTail(fresh);
                        while (attacker->DivisionCount() > 1 && (D - ad) + fresh->DivisionCount() < g) {
                            CDivision* last = attacker->divisions.Last() ? attacker->divisions.Last()->value : nullptr;
                            if (!last) break;
                            const int before = fresh->DivisionCount();
                            k->PostMoveDivisionToUnitOf(*fresh, *last);
                            // A move that did not enlarge the new army ends the loop, which would
                            // otherwise ask for the same division without end.
                            if (fresh->DivisionCount() <= before) break;
                        }
                        // The new army stays behind as the reserve.
                        state.kept.push_back(fresh);
                    } else if (c2 <= 1) {
                        // When no split is made, the last idle army stays, even if the reserve
                        // asked for is 0.
                        break;
                    }
                }
                // Both lists are needed: `engaged` feeds the odds just below, and `gathered` makes
                // Used true, so that the next BestAttacker call returns a different army.
                e->engaged.AddTail(attacker);
                state.gathered.push_back(attacker);
                if (RecordOdds(*e, m) + e->odds >= prefs.maxAttackOdds) e->forceComplete = true;
                attacker = BestAttacker(*rec, *e, state);
            }
        }
        // Order.
        if (!e->engaged.IsEmpty() && (e->forceComplete || RecordOdds(*e, m) + e->odds >= r)) {
            if (std::find(orderedTargets.begin(), orderedTargets.end(), e) == orderedTargets.end())
                orderedTargets.push_back(e);
            int d = 0;
            // The slowest army sets the date for the others: travel times of 3, 5 and 8 days make
            // them all due in 8.
            for (CUnit* u : e->engaged) d = std::max(d, EstimateTravelDays(*u, u->province, e->province));
            CDate arrival = today;
            arrival.AddDays(d);
            e->arrivalDays = d;
            if (arrival.DayCount() > latest.DayCount()) latest = arrival;
            std::vector<CUnit*> attackers;
            for (CUnit* u : e->engaged) attackers.push_back(u);
            beforeOrder();
            for (CUnit* u : attackers) {
                m_Reserve.Remove(u->GetId());
                MoveUnitToArriveBy(u, e->province, arrival, 0);
                state.ordered.push_back(u);
            }
            anyOrdered = true;
            ++AIOrderCounts().offensiveAttacks;
            NullLog("%s: Front %s attacks %s with %d divisions arriving in %d days.", k->GetName(),
                    LogNames().c_str(), p->GetName(), e->engaged.CountDivisions(), d);
        } else {
            // The odds fell short, so the armies gathered are free again for the later candidates
            // once `gathered` is emptied below. Armies split off as reserves remain split and stay
            // in `kept`.
            e->engaged.RemoveAll();
        }
        state.gathered.clear();
    }

    // An offensive without an order makes the next undirected one easier, as AIRequiredOdds takes
    // 0.15 off the base odds per skip. One order sets this back.
    if (anyOrdered) m_SkipCount = 0;
    else ++m_SkipCount;
    delete directed;
    // The delay is 2 when an ordered army needs at least a day to arrive, and 1 when nothing was
    // ordered or the armies arrive today.
    return latest.DayCount() >= today.DayCount() + 1 ? 2 : 1;
}

void CAIFront::AttackProvince(int province) {
    if (!m_Started || !m_Owner) return;
    CFrontStepScope scope;
    const CProvince* p = FindProvince(province);
    if (!p) return;
    m_Busy = true;
    // Enemy records of an earlier evaluation may name units gone since.
    DeleteEnemyRecords();
    for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
        CAIFrontProvince* r = FindFrontProvince(p->GetAdjacency(i).neighbour);
        if (!r) continue;
        // The reset drops pointers from an earlier evaluation along with marks such as exposed and
        // flanked; the armies are then read afresh from the province. Only the records next to the
        // target need this, since Offensive gathers from no others for a directed attack.
        r->Reset();
        const CProvince* n = FindProvince(r->province);
        if (n && n->units)
            for (CUnit* u : *n->units)
                if (u && !u->deleted && u->IsArmy() && u->owner == m_Owner) {
                    r->armies.AddTail(u);
                    r->divisions += u->DivisionCount();
                }
    }
    Offensive(province);
    m_Busy = false;
}
