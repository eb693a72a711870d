// The King's redeployment: inside each land cluster, the balance of the
// land forces between the garrison plan, the fronts and the province cover
// plan, and the divisions of the deployment pool that join a garrison army.
#include <algorithm>
#include <cfloat>
#include <memory>
#include <vector>

#include "ai/AIArmy.h"
#include "ai/AICountryOps.h"
#include "ai/AIFront.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "ai/AIProvinceCoverPlan.h"
#include "ai/AIStats.h"
#include "core/Utilities.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace {

// Shifts armies between agents one land cluster at a time, so that fronts near the wanted strength
// and the garrison keeps a share between a lower and an upper bound. Redeploy first hands out pool
// divisions and the King's own armies, then counts garrison and front divisions, and only then
// compares them, so the order of its numbered steps matters. AIFrontWantedRatio gives the strength
// each front is measured by. The garrison plan is the hub: surplus front armies go to it, and
// reinforcements for fronts and the cover plan come out of it. The working lists come from one
// shared spare set that a lease object borrows for the length of a call.
struct SFrontRatio {
    CAIFront* front;
    // Wanted own divisions per unit of divisor, so ratio times divisor is the number of divisions
    // the front should have.
    float ratio; // R(F)
    // Enemy divisions, but at least the province count plus 2: a front of 3 provinces facing
    // nobody is still weighed against 5.
    float divisor; // E
    int provinces; // n
};

// The lists a redeployment works with, kept with their room for the next
// one: a redeployment takes them and gives them back, so that one started
// while another goes on makes its own.
struct SRedeployLists {
    std::vector<CProvinceCluster*> clusters;
    std::vector<CDivision*> ready;
    std::vector<CUnit*> armies;
    std::vector<CAIFront*> fronts;
    std::vector<SFrontRatio> ratios;
};

// The slot is null before the first redeployment and while a lease holds the lists; callers must
// test it before use.
std::unique_ptr<SRedeployLists>& SpareRedeployLists() {
    static std::unique_ptr<SRedeployLists> spare;
    return spare;
}

struct SRedeployLease {
    std::unique_ptr<SRedeployLists> lists;
    // Moving out of the slot leaves it null, which is how a nested redeployment knows to allocate
    // its own lists. Only clusters is emptied here; the other lists still hold entries of the last
    // cluster worked on and are cleared where each step fills them.
    SRedeployLease() : lists(SpareRedeployLists() ? std::move(SpareRedeployLists()) : std::make_unique<SRedeployLists>()) {
        lists->clusters.clear();
    }
    ~SRedeployLease() {
        // The first lease to end while the slot is empty refills it; lists that find it taken are
        // freed with the lease.
        if (!SpareRedeployLists()) SpareRedeployLists() = std::move(lists);
    }
};

} // namespace

float AIFrontWantedRatio(const CCountry& owner, int firstProvince, int frontsInCluster, float maxFrontRatio,
                         bool anyHuman, bool facesHuman) {
    // With a max front ratio of 4, the only front of its cluster starts from 10. An enemy score of
    // 150 makes it 11.5, and facing a human raises that to 14.375.
    const float base = frontsInCluster == 1 ? 2.5f * maxFrontRatio : maxFrontRatio;
    float r = base;
    const CProvince* p = FindProvince(firstProvince);
    const CCountry* enemy = nullptr;
    const CRelationTable* table = owner.GetRelationTable();
    if (p && table)
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* n = FindProvince(p->GetAdjacency(i).neighbour);
            // Each match overwrites the one before, so with several enemies next to the province
            // the last in adjacency order supplies the score.
            if (n && n->owner && table->IsAtWarFlag(n->owner->GetIndex())) enemy = n->owner;
        }
    if (enemy) r = base + 0.01f * enemy->militaryScore;
    // Once a human is faced anywhere in the cluster, the other fronts want only half, which frees
    // their armies for the fronts that face one.
    if (anyHuman) r *= facesHuman ? 1.25f : 0.5f;
    return r;
}

void CAIKing::Redeploy() {
    // The garrison plan is used below without further tests, unlike the cover plan, which may be
    // absent.
    if (!m_Owner || !m_Garrison) return;
    const CAIMeteredStep step(*this, EAIStep::Redeploy);
    CCountry& own = *m_Owner;
    const CAIPrefs* prefs = AiPrefsOf(own);
    const float maxFrontRatio = prefs ? prefs->maxFrontRatio : 4.0f;
    const float maxGarrison = prefs ? prefs->maxGarrisonShare : 0.2f;
    const float minGarrison = prefs ? prefs->minGarrisonShare : 0.1f;
    const int today = GetCurrentDate().DayCount();
    CProvinceCluster* capitalCluster = own.GetCapitalCluster();
    const CProvince* capital = FindProvince(own.capital);

    const SRedeployLease lease;
    std::vector<CProvinceCluster*>& clusters = lease.lists->clusters;
    // Works on a copy, because control can change during the loop and alter the country's own
    // cluster list. The membership test at the top of the loop compares the pointer before
    // anything reads through it.
    for (CProvinceCluster* c : own.clusters)
        if (c && c->AsLand()) clusters.push_back(c);
    // The lists of a cluster keep their room from one cluster to the next
    // (and from one redeployment to the next).
    std::vector<CDivision*>& ready = lease.lists->ready;
    std::vector<CUnit*>& armies = lease.lists->armies;
    std::vector<CAIFront*>& fronts = lease.lists->fronts;
    std::vector<SFrontRatio>& ratios = lease.lists->ratios;
    for (CProvinceCluster* L : clusters) {
        if (!own.clusters.Contains(L)) continue; // gone with a change of control meanwhile
        auto inL = [L](int province) {
            const CProvince* p = FindProvince(province);
            return p && p->cluster == L;
        };

        // 1. The deployment pool.
        ready.clear();
        // Pool divisions already bound for a quiet province of this cluster. They are not part of
        // G or T, but count as garrison on its way when step 10 asks whether the garrison is low.
        int targeted = 0;
        for (CDivision* r : own.reserveDivisions) {
            if (!r || !r->IsLand()) continue;
            // A pool division's second province field: the province it is
            // bound for.
            const int target = r->reinforcing;
            if (target > 0) {
                if (inL(target) && !m_Garrison->BorderHasEnemy(target, false)) ++targeted;
                continue;
            }
            // A division dated after today is not available yet and waits for a later
            // redeployment.
            if (r->date.DayCount() > today) continue;
            const CProvince* at = FindProvince(r->location);
            // A division without a location belongs to the capital's cluster; one with a location
            // can also serve a cluster linked to its own.
            if ((r->location == 0 && L == capitalCluster) ||
                (at && at->cluster && (at->cluster == L || at->cluster->FindLink(L))))
                ready.push_back(r);
        }

        // 2. The King's own armies go to the front of their province, the
        // cover plan or the garrison plan.
        {
            // The armies are gathered first and handed over afterwards, so that a change of the
            // King's list during a hand-over cannot disturb the walk through it.
            armies.clear();
            for (CUnit* a : m_Armies)
                if (a && !a->deleted && a->owner == m_Owner && !a->battle && !a->retreating && inL(a->province))
                    armies.push_back(a);
            for (CUnit* a : armies) {
                // Not null here: inL already found this province when the army was picked.
                const CProvince* p = FindProvince(a->province);
                CAIFront* f = p->aiFront;
                if (f && f->IsStarted() && f->GetOwner() == m_Owner) {
                    f->ReceiveArmy(a);
                    continue;
                }
                // An army on the march stays with the King unless a front has just taken it.
                if (!a->path.IsEmpty()) continue;
                // Land without an owner goes to the cover plan while that still wants divisions;
                // otherwise the garrison plan takes the army.
                if (!p->owner && m_Cover && m_Cover->DivisionsWanted() > 0) m_Cover->ReceiveArmy(a);
                else m_Garrison->ReceiveArmy(a);
            }
        }

        // 3. The fronts of the cluster.
        fronts.clear();
        bool anyHuman = false;
        float D = 0.0f;
        for (CAIFront* f : m_Fronts) {
            if (!f || f->GetCluster() != L || f->ProvinceCount() == 0) continue;
            fronts.push_back(f);
            if (f->FacesHuman()) anyHuman = true;
            D += static_cast<float>(f->GetArmyList()->CountDivisions());
        }

        // 4. The garrison, and its army nearest to the capital.
        float G = 0.0f;
        CUnit* chosen = nullptr;
        {
            float best = FLT_MAX;
            for (CUnit* a : *m_Garrison->GetArmyList()) {
                // Armies under another country's command still add to G, but cannot be the one
                // that ready divisions join.
                if (!a || a->deleted || !inL(a->province)) continue;
                G += static_cast<float>(a->DivisionCount());
                if (ready.empty() || a->GetCommandingCountry() != m_Owner) continue;
                // A marching army is judged by where it will arrive, not by where it stands now.
                const int from = a->path.IsEmpty() ? a->province : a->GetDestination();
                const float d = ProvinceDistance(from, own.capital);
                if (d < best) {
                    best = d;
                    chosen = a;
                }
            }
        }

        // 5. Ready divisions join that army, or a new one.
        if (!ready.empty()) {
            if (!chosen) {
                int home = 0;
                if (L == capitalCluster && capital && capital->controller == m_Owner) home = own.capital;
                else if (!L->provinces.IsEmpty() && L->provinces.First()->value) home = L->provinces.First()->value->number;
                // A new army is only raised in a province the country controls. If there is none,
                // chosen stays null and the ready divisions remain in the pool.
                if (home > 0 && own.controlledProvinces.Contains(home))
                    if (CUnit* army = AIPostCreateArmy(own, home)) {
                        m_Garrison->ReceiveArmy(army);
                        chosen = army;
                    }
            }
            if (chosen)
                for (CDivision* r : ready) {
                    NullLog("%s redeploys %s in province %d.", own.GetName(), r->GetName(), chosen->province);
                    own.PostMoveDivisionToUnitOf(*chosen, *r);
                    ++AIOrderCounts().redeployedDivisions;
                    G += 1.0f;
                }
        }

        // 6.
        const float T = G + D;
        // A cluster without garrison and front divisions has no share: the
        // passes that weigh it are skipped.
        auto share = [&]() { return T > 0.0f ? G / T : 0.0f; };
        if (!fronts.empty()) {
            // 7. The ratios.
            ratios.clear();
            for (CAIFront* f : fronts) {
                const int n = f->ProvinceCount();
                float e = std::max(static_cast<float>(f->GetEnemyDivisions()), static_cast<float>(n + 2));
                e = std::max(e, 1.0f);
                const int first = f->Records().IsEmpty() ? 0 : f->Records().First()->value->province;
                ratios.push_back({f,
                                  AIFrontWantedRatio(own, first, static_cast<int>(fronts.size()), maxFrontRatio,
                                                     anyHuman, f->FacesHuman()),
                                  e, n});
            }

            // 8. Fronts with too much give armies to the garrison.
            for (const SFrontRatio& fr : ratios) {
                CAIFront* F = fr.front;
                int f = F->FrontDivisions();
                if (!(f > fr.provinces && fr.provinces >= 1)) continue;
                // Release starts at 1.25 times the wanted strength and step 9 fills up only below
                // 0.75 times it, so armies do not swing back and forth. With ratio 4 and divisor 5
                // the front wants 20 divisions: it gives from 25 upwards, takes below 15, and is
                // left alone in between.
                while (static_cast<float>(f) / fr.divisor >= 1.25f * fr.ratio) {
                    // Keeps at least as many armies as the front has provinces, however strong
                    // they are.
                    if (F->GetArmyList()->GetCount() <= fr.provinces) break;
                    CUnit* a = F->ChooseArmyToRelease();
                    if (!a) break;
                    m_Garrison->ReceiveArmy(a);
                    G += static_cast<float>(a->DivisionCount());
                    f = F->FrontDivisions();
                }
            }

            // 9. Fronts with too little take garrison divisions above the
            // upper share.
            if (T > 0.0f)
                for (const SFrontRatio& fr : ratios) {
                    CAIFront* F = fr.front;
                    if (fr.provinces < 1) continue;
                    const int f = F->FrontDivisions();
                    if (!(static_cast<float>(f) / fr.divisor < 0.75f * fr.ratio)) continue;
                    // k1 is what the front lacks, k2 what the garrison can spare above its upper
                    // share. Ratio 4, divisor 5 and 12 divisions give k1 = 8; G 21 of T 42 with an
                    // upper share of 0.2 gives k2 = 6, so 6 divisions are asked for.
                    const int k1 = static_cast<int>(fr.ratio * fr.divisor - static_cast<float>(f));
                    const int k2 = static_cast<int>((share() - maxGarrison) * G);
                    const int k = std::min(k1, k2);
                    // Ends the whole pass, not just this front: k2 does not depend on the front
                    // and G only shrinks here, so once the garrison has nothing to spare, later
                    // fronts would get nothing either.
                    if (k < 1) break;
                    const CAIFrontProvince* first = F->Records().First()->value;
                    CUnitList taken;
                    m_Garrison->TakeDivisions(k, first->province, taken);
                    armies.clear();
                    for (CUnit* a : taken)
                        if (a) armies.push_back(a);
                    for (CUnit* a : armies) {
                        int Q = 0;
                        float best = 1000000.0f;
                        for (const CAIFrontProvince* r : F->Records()) {
                            const float d = ProvinceDistance(a->province, r->province);
                            if (d < best) {
                                best = d;
                                Q = r->province;
                            }
                            const CProvince* p = FindProvince(r->province);
                            // The search for the nearest province stops at the first one that is
                            // not colonial land for the owner. That province has already been
                            // weighed, but records after it no longer compete.
                            if (p && !p->IsColonialLandFor(m_Owner)) break;
                        }
                        G -= static_cast<float>(a->DivisionCount());
                        F->ReceiveArmy(a);
                        if (Q > 0) AISendArmy(a, Q, 0);
                    }
                }

            // 10. A garrison below its lower share takes armies back from the
            // strongest front.
            auto low = [&]() { return T > 0.0f && (static_cast<float>(targeted) + G) / T <= minGarrison; };
            if (low()) {
                // T is above 0 here because low() tested it, so the division in the loop condition
                // is sound. The strongest front is looked up anew each round, since every release
                // weakens one.
                do {
                    CAIFront* best = nullptr;
                    float bestRatio = 0.0f;
                    for (CAIFront* f : fronts) {
                        const float d = std::max({static_cast<float>(f->GetEnemyDivisions()),
                                                  static_cast<float>(f->ProvinceCount()), 1.0f});
                        const float r = static_cast<float>(f->FrontDivisions()) / d;
                        if (!best || r > bestRatio) {
                            best = f;
                            bestRatio = r;
                        }
                    }
                    // Stops before the fronts are bled dry: 6 divisions against 8 (0.75) may still
                    // give an army, 5 against 8 (0.625) may not.
                    if (!best || bestRatio < 0.75f) break;
                    CUnit* a = best->ChooseArmyToRelease();
                    if (!a) break;
                    m_Garrison->ReceiveArmy(a);
                    G += static_cast<float>(a->DivisionCount());
                } while (G / T <= minGarrison);
            }
        }

        // 11. The province cover plan takes the least needed garrison army,
        // one division per army.
        if (m_Cover && m_Cover->DivisionsWanted() > 0) {
            CUnit* a = m_Garrison->FindLeastNeededArmy(L, true);
            if (!a) continue;
            const int left = L->garrisonDivisions - a->DivisionCount();
            // Where garrison is needed, at least 2 divisions and a tenth of the need must remain.
            // With 7 divisions, an army of 4 and a need of 40, the 3 left are 0.075 of it and the
            // army stays; with a need of 20 they are 0.15 and it may go.
            if (L->garrisonNeed != 0 &&
                (left <= 1 || static_cast<float>(left) / static_cast<float>(L->garrisonNeed) < 0.1f))
                continue;
            // Splits off the last division into a new army until one is left: an army of 3 yields
            // two pieces and itself, so the cover plan receives three armies of one.
            while (a->DivisionCount() > 1) {
                CUnit* piece = AIPostCreateArmy(own, a->province);
                if (!piece) break;
                const int before = a->DivisionCount();
                own.PostMoveDivisionToUnitOf(*piece, *a->divisions.Last()->value);
                m_Cover->ReceiveArmy(piece);
                // If the posted move did not lower the count at once, the loop would never end; it
                // stops here and the rest goes over as one army.
                if (a->DivisionCount() >= before) break;
            }
            m_Cover->ReceiveArmy(a);
        }
    }
}
