// Valuations of a country's situation for the computer opponents' answers
// and the deal window: trade offers, colonial provinces, debt, war morale
// and occupation.
#include "country/AIEvaluations.h"

#include <algorithm>
#include <cmath>

#include "core/ObjectId.h"
#include "country/AIPrefsQuery.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/PathFinder.h"
#include "military/Relation.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Geography.h"
#include "world/Ledger.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceProject.h"
#include "world/Rankings.h"
#include "world/Technology.h"
#include "world/Globals.h"

namespace {

constexpr int kGreatPowers = 8;
// A technology no great power knows is worth 21 x 714.2857 = 15000 in an offer, and one that all
// eight know 13 x 714.2857, about 9286.
constexpr float kTechValue = 714.2857f;


bool IsComputerControlled(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
}

// A missing table or record reads as relation 0, which EvaluateNegotiationDeal counts as a bias of
// -0.5 before badboy.
float RelationToward(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    const CRelation* r = t ? t->Get(b) : nullptr;
    return r ? r->GetValue() : 0.0f;
}

// The number of great powers that know the technology.
int GreatPowersKnowing(int tech) {
    const CRankEntry* ranking = GetRanking(RANKING_TOTAL);
    const int n = std::min(kGreatPowers, GetRankingSize(RANKING_TOTAL));
    int g = 0;
    for (int i = 0; ranking && i < n; ++i) {
        const CCountry* c = GetCountryByIndex(ranking[i].country);
        if (c && c->techApps.Contains(CObjectId(kIdTypeTechnology, tech))) ++g;
    }
    return g;
}

bool IsNational(const CCountry& c, int provinceId) {
    return c.nationalProvinces.Contains(provinceId);
}

// The value of a colonial province in the offer; 0 for one without a
// colonial building.
float ColonyOfferValue(const CCountry& r, const CProvince& p, float nationalFactor, bool* prized) {
    // This test must come before the price lookup, since it keeps the index claim - 1 within the
    // project kinds.
    if (p.claim <= kClaimNone || p.claim > kClaimTradePost) return 0.0f;
    // Claim kinds 1..4 are the project kinds 0..3.
    const float base = 2.0f * ProjectPriceEntry(p.claim - 1).cash;
    const int q = GetColonyValue(r, p.number);
    if (q == 101 && prized) *prized = true;
    // The value from GetColonyValue becomes a multiplier of at least 0.2: 4 or less gives 0.2, 60
    // gives 3 and the special 101 gives 5.05.
    float value = std::fmax(static_cast<float>(q) * 0.05f, 0.2f) * base;
    if (IsNational(r, p.number)) value *= nationalFactor;
    return value;
}

// Pop sizes up to 10 share the floor of 30000; a size of 50 gives 150000. The two culture tests
// stack, so a primary culture that is also in the set counts four times.
float ProvinceBaseValue(const CCountry& r, const CProvince& p, float nationalFactor) {
    float v = std::fmax(0.1f * p.TotalPopSize(), 1.0f) * 30000.0f;
    const int culture = p.DominantCulture();
    if (r.cultures && r.cultures->Contains(culture)) v *= 2.0f;
    if (r.cultures && r.cultures->GetPrimary() == culture) v *= 2.0f;
    if (IsNational(r, p.number)) v *= nationalFactor;
    return v;
}

// Land counts in full only next to a province the receiver controls, whoever owns it. Without such
// a neighbour an island keeps half, another coastal province a quarter, and an inland one is worth
// nothing.
float ProvinceReceivedValue(const CCountry& r, const CProvince& p) {
    const float v = ProvinceBaseValue(r, p, 2.0f);
    for (int i = 0; i < p.adjacencyCount; ++i) {
        const CProvince* n = FindProvince(p.adjacency[i].neighbour);
        if (n && n->controller == &r) return v;
    }
    if (p.coastal) return p.IsIsland() ? v * 0.5f : v * 0.25f;
    return 0.0f;
}

// The national factor is 20 here against 2 for received land, so losing a national province weighs
// ten times as much as gaining it. A receiver without a capital province gets the reduction for
// detached land everywhere.
float ProvinceGivenValue(const CCountry& r, const CProvince& p) {
    float v = ProvinceBaseValue(r, p, 20.0f);
    const CProvince* capital = FindProvince(r.capital);
    if (!capital || p.cluster != capital->cluster) v *= 0.75f;
    return v;
}

} // namespace

float OfferedProvinceValue(const CCountry& receiver, int provinceId, bool given) {
    const CProvince* p = FindProvince(provinceId);
    if (!p) return 0.0f;
    return given ? ProvinceGivenValue(receiver, *p) : ProvinceReceivedValue(receiver, *p);
}

// Values each part of the sum by the cash level it lifts the receiver through: in full up to
// 10000, a fifth up to 50000, a tenth beyond. With 8000 in cash, 50000 is worth 2000 + 0.2 x 40000
// + 0.1 x 8000 = 10800.
float ValueOfCashReceived(float amount, float cash) {
    const float x = std::fmax(amount, 0.0f);
    const float full = std::fmin(x, std::fmax(0.0f, 10000.0f - cash));
    const float rest = x - full;
    const float fifth = std::fmin(rest, std::fmax(0.0f, 50000.0f - std::fmax(cash, 10000.0f)));
    return full + 0.2f * fifth + 0.1f * (rest - fifth);
}

// Answers the chance of acceptance, 0 to 100, from the receiver's side: v gathers what it gains, c
// what it gives up, and the sender's standing turns c into the price n that v is measured against.
int EvaluateNegotiationDeal(const CCountry& sender, const CCountry* receiver, const SNegotiationOffer& offer) {
    if (!receiver) return 0;
    const CCountry& r = *receiver;
    // This switch comes before the cash check, so such an offer is accepted even when the receiver
    // cannot pay.
    if (Globals().switches.aiFolds && !IsComputerControlled(sender)) return 100;
    float v = ValueOfCashReceived(offer.cashReceived, r.cash);
    if (r.cash < offer.cashPaid) return 0;
    float c = std::fmax(0.0f, 2.0f * offer.cashPaid);
    bool prized = false;
    bool techIn = false, techOut = false;
    for (int i = 0; i < SNegotiationOffer::kEntries; ++i) {
        if (const int t = offer.techsReceived[i]; t > 0) {
            v += static_cast<float>(21 - GreatPowersKnowing(t)) * kTechValue;
            techIn = true;
        }
        if (const int t = offer.techsGiven[i]; t > 0) {
            c += static_cast<float>(21 - GreatPowersKnowing(t)) * kTechValue;
            techOut = true;
        }
        if (const CProvince* p = offer.coloniesReceived[i] > 0 ? FindProvince(offer.coloniesReceived[i]) : nullptr)
            v += ColonyOfferValue(r, *p, 4.0f, &prized);
        if (const CProvince* p = offer.coloniesGiven[i] > 0 ? FindProvince(offer.coloniesGiven[i]) : nullptr)
            c += ColonyOfferValue(r, *p, 6.0f, nullptr);
        if (const CProvince* p = offer.provincesReceived[i] > 0 ? FindProvince(offer.provincesReceived[i]) : nullptr)
            v += ProvinceReceivedValue(r, *p);
        if (const CProvince* p = offer.provincesGiven[i] > 0 ? FindProvince(offer.provincesGiven[i]) : nullptr)
            c += ProvinceGivenValue(r, *p);
    }
    // A technology swap between two computer countries skips the pricing, but only after the
    // receiver's cash has been found sufficient.
    if (techIn && techOut && IsComputerControlled(sender) && IsComputerControlled(r) && sender.researchPoints > 0.0f)
        return 100;
    // Relation 150 and badboy 10 give 1.0 - 0.2 = 0.8. The badboy part stops growing at 2, reached
    // at 100.
    const float a = (RelationToward(sender, r.GetIndex()) - 50.0f) * 0.01f - std::fmin(2.0f, sender.badboy * 0.02f);
    float m;
    // m is the discount on the cost, negative for a disliked sender. A bias of 0.8 leaves n at
    // about 0.73 c, while -0.4 raises it to 2.6 c and -0.5, already in the next band, to 5 c. A
    // prized colony guarantees at least the discount of a bias of 0.5, a sixth of c, however bad
    // the relation.
    if (prized && a < 0.5f)
        m = c * 0.5f / 3.0f;
    else if (a > 0.0f)
        m = a * c / 3.0f;
    else if (a > -0.5f)
        m = a * c * 4.0f;
    else if (a > -1.0f)
        m = a * c * 8.0f;
    else
        m = a * c * 16.0f;
    float n = c - m;
    if (!r.IsAlliedWith(sender.GetIndex())) n *= 1.25f;
    // The gain is tested before the price, so an offer that brings the receiver nothing is refused
    // even when it costs nothing.
    if (!(v > 0.0f)) return 0;
    if (!(n > 0.0f)) return 100;
    // Half the price or less gives 0, three quarters gives 50 and the full price 100.
    const float chance = std::round((v / n - 0.5f) * 200.0f);
    if (!std::isfinite(chance)) return chance > 0.0f ? 100 : 0;
    return static_cast<int>(std::clamp(chance, 0.0f, 100.0f));
}

// Rates a claimed but unowned province by how far it helps the country towards a full set of claim
// kinds in its area. Answers 0 to 100, or 101 for the one piece that completes the set.
int GetColonyValue(const CCountry& k, int provinceId) {
    if (provinceId < 1) return 0;
    const CProvince* p = FindProvince(provinceId);
    if (!p || p->owner || p->claimant == 0) return 0;
    const int self = k.GetIndex();
    // u counts the area's unowned provinces, m those the country claims, and kinds its claims by
    // kind.
    int u = 0, m = 0;
    int kinds[5] = {};
    bool free = false, coastal = false;
    if (p->area >= 0 && p->area < kAreaCount)
        for (const CProvince* q : AreaProvinces(p->area)) {
            if (!q || q->owner) continue;
            ++u;
            if (q->claimant == self) {
                ++m;
                if (q->claim >= 1 && q->claim <= 4) ++kinds[q->claim];
            }
            if (q->claimant == 0) free = true;
            if (q->coastal) coastal = true;
        }
    bool complete = true, sole = true, fits = false;
    if (m < u) {
        // Kind 1 is required only where the area has an unowned coastal province. A country that
        // claims all the unowned provinces skips this test and counts as complete.
        const bool lacks[5] = {false, coastal && kinds[1] == 0, kinds[2] == 0, kinds[3] == 0, kinds[4] == 0};
        for (int kind = 1; kind <= 4; ++kind) {
            if (!lacks[kind]) continue;
            // With only kind 2 missing, a province of kind 2 leaves sole true. With 2 and 3
            // missing it fits but is not sole, so it gets the unhalved share below.
            if (p->claim == kind)
                fits = true;
            else
                sole = false;
            complete = false;
        }
    }
    // One unclaimed province in the area rules out both special cases.
    if (free) sole = complete = false;
    float value;
    if (p->claimant == self) {
        // Without a full set, two own claims give 70, and three or more reach the limit of 100.
        value = complete ? 100.0f : static_cast<float>(m) * 35.0f;
    } else if (complete) {
        value = 0.0f;
    } else if (sole) {
        // Returned past the clamp, because ColonyOfferValue recognises a prized colony by this
        // exact value.
        return 101;
    } else {
        // The share the country would hold with this province added: 2 claims out of 5 give 60, or
        // 30 if the kind is not a missing one.
        value = u > 0 ? 100.0f / static_cast<float>(u) * static_cast<float>(m + 1) : 0.0f;
        if (!fits) value *= 0.5f;
    }
    return static_cast<int>(std::lround(std::clamp(value, 0.0f, 100.0f)));
}

// Yesterday's interest as a share of the daily income: 50 against 200 gives 0.25, which costs
// GetWarMorale 25 points. The result may exceed 1.
float GetDebtPressure(const CCountry& c) {
    const CLedger* ledger = c.ledger;
    if (!ledger) return 0.0f;
    if (ledger->previousDayIncomeTotal == 0.0f && ledger->previousDayExpenseTotal == 0.0f) return 0.0f;
    if (c.loan < c.cash || c.loan < 100.0f) return 0.0f;
    float e = c.taxEff;
    if (c.primitive) e *= Economy().primitive;
    float w = (c.rich * c.richStrata + c.middle * c.middleStrata + c.poor * c.poorStrata) * e;
    w += c.bondSaleMod * c.stateBonds / 30.0f;
    w += c.tariffEff * c.tariffBase;
    // The stored average acts as a floor, so a low computed yield alone does not inflate the
    // pressure.
    w = std::fmax(w, c.budgetAverages[0][0]);
    // Debt with no income to carry it counts as full pressure, which also avoids the division by
    // zero.
    if (!(w > 0.0f)) return 1.0f;
    const float pressure = ledger->previousDayExpense[EXPENSE_INTEREST] / w;
    return std::isfinite(pressure) ? pressure : 1.0f;
}

int GetWarMorale(const CCountry& c) {
    const CProvince* capital = FindProvince(c.capital);
    float b = capital && capital->controller == &c ? 100.0f : 50.0f;
    const int sinceMobilisation = popsupport::Today().DayCount() - c.mobilizationDate.DayCount();
    if (c.mobilization > 0 || sinceMobilisation < 90 - 7 * c.railroadLevel)
        b += static_cast<float>(c.mobilization) * 30.0f;

    float f = 0.0f, e = 0.0f;
    const int self = c.GetIndex();
    for (const CWar* war : WorldWars()) {
        if (!war) continue;
        const CAlliance* own = war->SideOf(self);
        const CAlliance* other = war->OtherSide(self);
        if (!own) continue;
        // A country that is in several of these wars is added once for each.
        for (int index : own->members) {
            const CCountry* m = GetCountryByIndex(index);
            if (m) f += m->landScore * (index == self ? 1.0f : 0.2f);
        }
        if (other)
            for (int index : other->members) {
                const CCountry* m = GetCountryByIndex(index);
                const bool borders = index >= 0 && index < kCountryCount && c.borderNeighbours[index];
                if (m) e += m->landScore * (borders ? 1.0f : 0.2f);
            }
    }
    // The added 10 keeps the ratio defined and makes it 1 without a war. Strengths of 90 against
    // 40 give 100 / 50 = 2.
    const float g = std::clamp((f + 10.0f) / (e + 10.0f), 0.34f, 3.0f);
    const float exhaustion = std::round(10.0f * c.warExhaustion);
    float l = std::round(g * (b - exhaustion) * AIPrefsFor(c).warMorale);

    const int controlled = c.controlledProvinces.GetCount();
    // Besides deciding the answer, this guards the division by controlled below.
    if (controlled == 0) return 0;
    int rebels = 0;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->controller && p->controller->GetIndex() == kCountryRebels) ++rebels;
    }
    // Measured against the controlled provinces, not the owned ones: 5 held by rebels against 20
    // controlled cost 25 points.
    const float r = 100.0f * static_cast<float>(rebels) / static_cast<float>(controlled);
    // Subtracted before the clamp, so morale above 100 can absorb debt and rebels.
    l -= std::round(100.0f * GetDebtPressure(c)) + std::round(r);
    if (!std::isfinite(l)) return 0;
    return static_cast<int>(std::clamp(l, 0.0f, 100.0f));
}

// Zero at peace, otherwise the enemy-held share of the national provinces in the capital's
// network, plus 0.2 when the capital is not under the country's control. The result can therefore
// reach 1.2.
float GetOccupiedFraction(const CCountry& c) {
    if (!c.IsAtWar()) return 0.0f;
    const CProvince* capital = FindProvince(c.capital);
    // The capital's network is the land it stands on, whoever holds the
    // provinces between: a province an enemy holds is never reachable
    // through the country's own access, yet it is the one occupied.
    // The masses are looked at only for a province outside the capital's
    // cluster: bringing them up to date walks the whole map.
    int mass = 0;
    bool massKnown = false;
    // Reads capital without a test, so call it only after the loop has skipped a null capital.
    auto capitalMass = [&] {
        if (!massKnown) {
            RefreshLandMasses();
            mass = LandMassOf(capital->number);
            massKnown = true;
        }
        return mass;
    };
    int k = 0, n = 0;
    for (int id : c.nationalProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !capital) continue;
        // Only what the country or an enemy holds counts: the holder is
        // asked before the network.
        const CCountry* holder = p->controller;
        if (!holder) continue;
        const bool own = holder == &c;
        // Provinces held by a third party not at war with the country enter neither count.
        if (!own && !c.IsAtWarWith(holder->GetIndex())) continue;
        // capitalMass() must stay to the left of the comparison: it refreshes the masses and fills
        // mass before either is read.
        const bool network = (p->cluster && p->cluster == capital->cluster) ||
                             (capitalMass() != 0 && LandMassOf(id) == mass);
        if (!network) continue;
        ++k;
        if (own) ++n;
    }
    // Nothing of the network held by the country or an enemy: nothing is
    // occupied.
    if (k == 0) return 0.0f;
    // With 6 of 10 provinces still held this is 0.4, and 0.6 once the capital is lost.
    float x = 1.0f - static_cast<float>(n) / static_cast<float>(k);
    if (!capital || capital->controller != &c) x += 0.2f;
    return x;
}
