// Pop dynamics in a province: the classes working the resource building, tax
// pressure, assimilation, merging, growth and splitting, capitalist
// investment and the calming of pops behind a destroyed rebel unit.
#include <algorithm>
#include <cmath>

#include <utility>

#include "core/MessageHooks.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace {

constexpr int kCultureSlots = 329; // cultures 0..328
constexpr float kMaxCash = 99999.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Clamp010(float v) { return std::clamp(v, 0.0f, 10.0f); }

// The ideology and issues a pop is given when it is pushed down into
// labourers.
void ResetToLabourerOutlook(CPop& pop) {
    pop.ideology = 0;
    pop.dominantIssue = 0;
    pop.secondaryIssue = 5;
    pop.ideologyReset = 18000;
}

// Citizenship policy of the country's ruling party, -1 without one.
int CitizenshipPolicy(const CCountry& country) {
    const CParty* party = popsupport::RulingParty(country);
    return party ? party->citizenshipPolicy : -1;
}

} // namespace

// ---- Pop membership ------------------------------------------------------------------

void CProvince::AddPop(CPop* pop) {
    if (!pop) return;
    pops.AddTail(pop);
    pop->SetProvince(this);
}

void CProvince::ReleasePopFromEmployer(CPop* pop) {
    if (!pop || !pop->employer) return;
    CBuilding* employer = pop->employer;
    // A factory counts the pop back into its state's unemployed; the state
    // recounts them daily anyway.
    employer->RemoveWorker(pop, IsFactoryType(employer->GetType()) ? state : nullptr);
    pop->SetEmployer(nullptr);
}

void CProvince::DeletePop(CPop* pop) {
    if (!pop) return;
    ReleasePopFromEmployer(pop);
    // The state's list of clerks left idle must not keep a freed pop.
    if (state) state->ForgetPop(pop);
    pops.Remove(pop);
    const CProvinceHooks& h = ProvinceHooks();
    if (h.deletePop) h.deletePop(pop);
}

CPop* CProvince::MakeDerivedPop(const CPop& from, int type, float size) {
    auto* pop = new CPop(type);
    pop->SetCulture(from.culture);
    pop->religion = from.religion;
    pop->ideology = from.ideology;
    pop->dominantIssue = from.dominantIssue;
    pop->secondaryIssue = from.secondaryIssue;
    pop->SetMilitancy(Clamp010(from.militancy));
    pop->SetConsciousness(Clamp010(from.consciousness));
    pop->SetSize(Clamp01(size));
    pop->AssignNewId();
    pop->SetProvince(this);
    return pop;
}

// ---- Worker classes and tax pressure ----------------------------------------------------

void CProvince::AdjustWorkerClasses() {
    const int from = !resourceBuilding                        ? -1
                     : IsFarmType(resourceBuilding->GetType()) ? kPopLabourers
                                                               : kPopFarmers;
    const WorkerClassesWalk& last = workerClasses;
    if (last.known && last.popsStamp == pops.GetChangeStamp() && last.types == popTypeChanges &&
        last.from == from && last.slaves == hasSlaves)
        return;
    WalkWorkerClasses(from);
}

// Kept out of line: the daily call nearly always stops at the test above,
// which then saves no registers for the walk.
[[gnu::noinline]] void CProvince::WalkWorkerClasses(int from) {
    WorkerClassesWalk& last = workerClasses;
    // One walk: slaves are never farmers or labourers, so the switch between
    // those two leaves the slave test alone.
    bool slaves = false;
    if (from < 0) {
        for (CPop* pop : pops)
            slaves = slaves || pop->type == kPopSlaves;
    } else {
        const int to = from == kPopLabourers ? kPopFarmers : kPopLabourers;
        for (CPop* pop : pops) {
            const int type = pop->type;
            slaves |= type == kPopSlaves;
            if (type == from) pop->SetType(to);
        }
    }
    hasSlaves = slaves;
    last.known = true;
    last.popsStamp = pops.GetChangeStamp();
    last.types = popTypeChanges;
    last.from = from;
    last.slaves = slaves;
}

void CProvince::TaxPressureStep() {
    if (!owner || popsupport::IsComputerRun(*owner)) return;
    float total = 0.0f;
    int culture = 0;
    int religion = 0;
    for (CPop* pop : pops.Walk()) {
        if (pop->cash >= 5.0f) continue;
        float p = 0.0f;
        if (IsRichPopType(pop->type) && owner->richTax > 0.55f)
            p = (owner->richTax - 0.55f) * 0.01f;
        else if (IsMiddlePopType(pop->type) && owner->middleTax > 0.55f)
            p = (owner->middleTax - 0.55f) * 0.05f;
        if (p <= 0.0f) continue;
        if (p > pop->size) {
            ReleasePopFromEmployer(pop);
            pop->SetType(kPopLabourers);
            ResetToLabourerOutlook(*pop);
        } else {
            pop->SetSize(Clamp01(pop->size - p));
            total += p;
            culture = pop->culture;
            religion = pop->religion;
        }
    }
    if (total <= 0.0f) return;
    CPop* receiver = nullptr;
    for (CPop* pop : pops)
        if (IsPoorPopType(pop->type) && pop->culture == culture && pop->size + total <= 1.0f) {
            receiver = pop;
            break;
        }
    if (receiver) {
        receiver->SetSize(Clamp01(receiver->size + total));
    } else {
        auto* pop = new CPop(kPopLabourers);
        pop->SetSize(Clamp01(total));
        pop->SetCulture(culture);
        pop->religion = religion;
        pop->SetMilitancy(6.0f);
        pop->SetConsciousness(6.0f);
        ResetToLabourerOutlook(*pop);
        pop->AssignNewId();
        AddPop(pop);
    }
    popsChanged = true;
}

// ---- Assimilation and merging -----------------------------------------------------------

namespace {

// The terms of the assimilation score that the owned province gives all its
// pops alike: continent, owner, citizenship policy and the date.
int AssimilationProvinceTerms(const CCountry& owner, int continent) {
    int n = 0;
    if (continent != 2) ++n;
    if (continent == 1) ++n;
    const int k = owner.GetIndex();
    if (k == 141) ++n;
    if (k == 138) ++n;
    if (k == 139) ++n;
    const int citizenship = CitizenshipPolicy(owner);
    if (citizenship == kPolicyLimitedCitizenship) n += 1;
    if (citizenship == kPolicyFullCitizenship) n += 2;
    const CDate today = popsupport::Today();
    n += ((today.year + today.month) % 4 + 4) % 4;
    return n;
}

// A pop converts at this score or above.
constexpr int kAssimilationScore = 11;
// The most a pop's size adds, and the most its other terms add (religion,
// class, employment and culture).
constexpr int kMostSizeTerm = 4;
constexpr int kMostOtherPopTerms = 1 + 1 + 1 + 1;
// The most a pop's own terms add to the province's terms.
constexpr int kMostPopTerms = kMostSizeTerm + kMostOtherPopTerms;
// A culture the owner does not accept adds this.
constexpr int kForeignCultureTerm = 1;
// The dominant culture takes this off its pops' score.
constexpr int kDominantCultureTerm = 5;

// The size term: 4 below 0.003, 2 below 0.02, 1 below 0.1.
int AssimilationSizeTerm(float size) {
    return size < 0.003f ? kMostSizeTerm : size < 0.02f ? 2 : size < 0.1f ? 1 : 0;
}

// The size below which a pop's size term is at least `needed` (1 to 4).
float AssimilationSizeBelow(int needed) {
    return needed <= 1 ? 0.1f : needed == 2 ? 0.02f : 0.003f;
}

// The pop's terms other than its culture's: its size, religion, class and
// employment.
int AssimilationPopTerms(const CCountry& owner, const CPop& pop) {
    int n = AssimilationSizeTerm(pop.size);
    if (pop.religion == owner.religion) ++n;
    if (IsPoorPopType(pop.type)) ++n;
    if (pop.employer) ++n;
    return n;
}

int AssimilationCultureTerm(const CCountry& owner, const CPop& pop) {
    return popsupport::AcceptsCulture(owner, pop.culture) ? 0 : kForeignCultureTerm;
}

// The score with the province's terms known.
int AssimilationScoreWith(const CCountry& owner, int provinceTerms, const CPop& pop, int dominant) {
    const int n = provinceTerms + AssimilationPopTerms(owner, pop) + AssimilationCultureTerm(owner, pop);
    return pop.culture == dominant ? n - kDominantCultureTerm : n;
}

} // namespace

int CProvince::AssimilationScore(const CPop& pop, int dominant) const {
    if (!owner) return 0;
    return AssimilationScoreWith(*owner, AssimilationProvinceTerms(*owner, continent), pop, dominant);
}

void CProvince::AssimilationStep() {
    if (!owner || popsupport::StateIsColony(state)) return;
    // The walk changes pops' cultures and deletes pops, never the owner, its
    // ruling party, its accepted cultures or the date.
    const int provinceTerms = AssimilationProvinceTerms(*owner, continent);
    // Where even the highest score of a pop stays below the mark nobody
    // converts.
    if (provinceTerms + kMostPopTerms < kAssimilationScore) return;
    // The dominant culture is that of the pops before the walk. It is counted
    // when a pop first scores the mark without it: no pop has changed before.
    int dominant = -1;
    bool dominantKnown = false;
    // A pop whose size term stays below what the mark needs of it with all its
    // other terms stays: where the size must add something, pops of that size
    // or more are passed over on that alone.
    const int sizeNeeded = kAssimilationScore - provinceTerms - kMostOtherPopTerms;
    const bool sizeDecides = sizeNeeded > 0;
    const float sizeBelow = AssimilationSizeBelow(sizeNeeded);
    for (CPop* pop : pops.Walk()) {
        if (pop->type == kPopSlaves) continue;
        if (sizeDecides && !(pop->size < sizeBelow)) continue;
        // A foreign culture adds one at most, the dominant culture only takes
        // off: a pop more than one short of the mark without them stays.
        int score = provinceTerms + AssimilationPopTerms(*owner, *pop);
        if (score + kForeignCultureTerm < kAssimilationScore) continue;
        score += AssimilationCultureTerm(*owner, *pop);
        if (score < kAssimilationScore) continue;
        if (!dominantKnown) {
            dominant = DominantCulture();
            dominantKnown = true;
        }
        if (pop->culture == dominant) score -= kDominantCultureTerm;
        if (score < kAssimilationScore) continue;
        pop->SetCulture(owner->GetPrimaryCulture());
        pop->religion = owner->religion;
        for (CPop* other : pops) {
            if (other == pop || !other->IsSameCultureAndType(*pop)) continue;
            if (other->size + pop->size > 1.0f) continue;
            other->SetSize(Clamp01(other->size + pop->size));
            DeletePop(pop);
            break;
        }
    }
}

void CProvince::MergeSmallPops() {
    popsChanged = false;
    for (CPop* q : pops.Walk()) {
        if (q->size >= 0.1f) continue;
        bool after = false;
        for (CPop* other : pops) {
            if (other == q) {
                after = true;
                continue;
            }
            if (!after || !other->IsSameCultureAndType(*q)) continue;
            if (other->size + q->size > 0.2f) continue;
            other->SetSize(Clamp01(other->size + q->size));
            DeletePop(q);
            break;
        }
    }
}

int CProvince::DominantCulture() const {
    const CProvinceHooks& h = ProvinceHooks();
    if (!h.popCulture || !h.popSize) return 0;
    // The sums of the cultures present, each added up in the pops' order;
    // every other slot holds 0. A province has few cultures: past kFew the
    // whole table is used.
    constexpr int kFew = 16;
    int cultures[kFew];
    float sums[kFew];
    int n = 0;
    for (CPop* pop : pops) {
        const int culture = h.popCulture(pop);
        if (culture < 0 || culture >= kCultureSlots) continue;
        int k = 0;
        while (k < n && cultures[k] != culture) ++k;
        if (k == n) {
            if (n == kFew) return DominantCultureOfAll();
            cultures[n] = culture;
            sums[n++] = 0.0f;
        }
        sums[k] += h.popSize(pop);
    }
    // Slot order, so that the first of equal sums wins as in a walk of every slot.
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && cultures[j] < cultures[j - 1]; --j) {
            std::swap(cultures[j], cultures[j - 1]);
            std::swap(sums[j], sums[j - 1]);
        }
    // The walk of every slot from 0 on: an empty slot holds 0 and wins only
    // over a best below 0, and then the first empty one does.
    int i = 0;
    int best = 0;
    float bestSum = 0.0f;
    if (n > 0 && cultures[0] == 0) bestSum = sums[i++];
    int next = 1; // the first slot not yet compared
    for (; i < n; ++i) {
        const int c = cultures[i];
        if (next < c && 0.0f > bestSum) {
            best = next;
            bestSum = 0.0f;
        }
        if (sums[i] > bestSum) {
            best = c;
            bestSum = sums[i];
        }
        next = c + 1;
    }
    if (next < kCultureSlots && 0.0f > bestSum) best = next;
    return best;
}

int CProvince::DominantCultureOfAll() const {
    const CProvinceHooks& h = ProvinceHooks();
    float sums[kCultureSlots] = {};
    for (CPop* pop : pops) {
        const int culture = h.popCulture(pop);
        if (culture >= 0 && culture < kCultureSlots) sums[culture] += h.popSize(pop);
    }
    int best = 0;
    for (int c = 1; c < kCultureSlots; ++c)
        if (sums[c] > sums[best]) best = c;
    return best;
}

// ---- Growth and splitting ---------------------------------------------------------------

float CProvince::GrowthRate() const {
    if (!owner) return 0.0005f;
    float r = resourceBuilding ? 0.0055f : 0.0005f;
    static constexpr float kHealthCare[5] = {0.0f, 0.0005f, 0.001f, 0.002f, 0.004f};
    const int care = owner->welfare[WELFARE_HEALTH_CARE];
    if (care >= 1 && care <= 4) r += kHealthCare[care];
    if (lifeSustainability > 30) r += static_cast<float>(lifeSustainability - 30) * 0.0008f;
    if (goods >= 9 && goods <= 12) r += static_cast<float>(amount) * 0.00005f;
    return r;
}

void CProvince::SplitInto(CPop& pop, float size) {
    CPop* split = MakeDerivedPop(pop, pop.type, size * 0.25f);
    pops.AddHead(split);
    pop.SetSize(Clamp01(size * 0.75f));
}

void CProvince::GrowPops() {
    monthlyGrowth = 0.0f;
    const float r0 = GrowthRate();
    for (CPop* pop : pops.Walk()) {
        float r = r0;
        if (owner) {
            if (pop->lifeSatisfaction < 0.5f && !popsupport::IsComputerRun(*owner))
                r += (pop->lifeSatisfaction - 0.5f) * 0.04f;
            r += owner->popGrowthMod - 1.0f;
        }
        float grown = pop->size * (r / 12.0f + 1.0f);
        monthlyGrowth += grown - pop->size;
        if (pops.GetCount() == 1 && grown <= 0.0001f) {
            pop->SetSize(0.0001f); // the last pop never vanishes
        } else if (grown <= 0.0f) {
            DeletePop(pop);
        } else if (grown > 1.0f) {
            SplitInto(*pop, grown);
            popsChanged = true;
        } else {
            pop->SetSize(grown);
        }
    }
}

void CProvince::SplitPop(CPop* pop) {
    if (!pop || !pops.Contains(pop)) return;
    SplitInto(*pop, pop->size);
    popsChanged = false;
}

// ---- Capitalist investment --------------------------------------------------------------

void CProvince::CapitalistInvestment() {
    if (!owner) return;
    // The threshold follows the province owner's own ruling party, so that
    // every machine reaches the same result whoever plays there.
    const CParty* party = popsupport::RulingParty(*owner);
    if (!party) return;
    const EconomyConstants& e = Economy();
    const float f = e.factoryExtraCost * static_cast<float>(owner->CountFactories());
    float threshold = 0.0f;
    switch (party->economicPolicy) {
    case kPolicyLaissezFaire:
        threshold = f + e.factoryMinPriceLaissezFaire;
        break;
    case kPolicyInterventionism:
        threshold = f + e.factoryMinPriceInterventionism;
        break;
    case kPolicyStateCapitalism:
        threshold = 200.0f * (f + e.factoryMinPriceStateCapitalism);
        break;
    default:
        return; // planned economy: capitalists do not invest
    }

    const CProvinceHooks& h = ProvinceHooks();
    // Requests go to the host's executors from the machine that runs the
    // simulation only; every machine changes the pops alike.
    const bool posts = HookSimulationAllowed();
    for (CPop* pop : pops.Walk()) {
        if (pop->type != kPopCapitalists) continue;
        const int target = pop->investmentTarget;
        if (target == 0) continue;
        bool allowed = true;
        if (state)
            for (CBuilding* factory : state->factories)
                if (factory->GetWorkerCount() == 0) allowed = false;
        if (target < 0 || target >= kBuildingCounterSlots || !owner->allowedBuildings[target])
            allowed = false;
        if (!(pop->cash > threshold * (2.0f - pop->size))) continue;

        if (static_cast<long long>(pop->cash) % 3 != 2) {
            if (posts && h.buildRailroad && !h.buildRailroad(*owner)) h.buildRailroad(*owner);
            pop->SetCash(std::clamp(pop->cash * 0.2f, 0.0f, kMaxCash));
            continue;
        }
        if (!allowed) continue;
        if (owner->buildingsUnderConstruction[target] > 0) {
            if (h.chooseInvestmentTarget) h.chooseInvestmentTarget(pop, owner);
            return;
        }
        CBuilding* expand = nullptr;
        if (state)
            for (CBuilding* factory : state->factories)
                if (factory->GetType() == target && factory->GetWorkerCount() >= 4) {
                    expand = factory;
                    break;
                }
        if (expand) {
            if (posts && h.postExpandBuilding) h.postExpandBuilding(*owner, *expand);
        } else {
            if (posts && h.postBuildFactory) h.postBuildFactory(*owner, target, number);
            if (owner->IsLocalHuman() && h.showCapitalistFactory)
                h.showCapitalistFactory(*owner, target, *this);
        }
        pop->SetCash(std::clamp(pop->cash * 0.1f, 0.0f, kMaxCash));
        if (h.chooseInvestmentTarget) h.chooseInvestmentTarget(pop, owner);
    }
}

// ---- Rebels -------------------------------------------------------------------------------

void CProvince::CalmPopById(const CObjectId& division) {
    for (CPop* pop : pops) {
        if (pop->rebelUnit == division) {
            pop->SetMilitancy(Clamp010(pop->militancy - 1.0f));
            pop->SetConsciousness(Clamp010(pop->consciousness - 1.0f));
            pop->rebelUnit = kNullId;
        } else {
            if (pop->militancy > 5.0f) pop->SetMilitancy(Clamp010(pop->militancy - 0.25f));
            if (pop->consciousness > 5.0f) pop->SetConsciousness(Clamp010(pop->consciousness - 0.25f));
        }
    }
}

// ---- The province steps behind the hooks ----------------------------------------------------

void ProvinceStepAdjustWorkerClasses(CProvince& p) { p.AdjustWorkerClasses(); }
void ProvinceStepAssimilation(CProvince& p) { p.AssimilationStep(); }
void ProvinceStepTaxPressure(CProvince& p) { p.TaxPressureStep(); }
void ProvinceStepMergeSmallPops(CProvince& p) { p.MergeSmallPops(); }
void ProvinceStepGrowPops(CProvince& p) { p.GrowPops(); }
void ProvinceStepCapitalistInvestment(CProvince& p) { p.CapitalistInvestment(); }
