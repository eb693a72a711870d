// How far the ruling party lets each budget slider go, the daily clamp, the
// cost bases of the four spending accounts, the research cost factor and the
// daily coming and going of corruption buildings.
#include <cmath>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/Random.h"
#include "core/ZUEvent.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountryCostBases.h"
#include "world/EconomyMisc.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/Reform.h"
#include "world/State.h"

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr int kAddBuildingMessage = 289;
constexpr int kRemoveBuildingMessage = 290;
constexpr int kFirstCorruptionType = 50;
constexpr int kNationalValueOrder = 1;

// The ruling party that sets the bounds of a human-played country; null for
// a computer country and without a party record (the bounds' last column).
const CParty* BoundingParty(const CCountry& c) {
    if (GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER) return nullptr;
    return c.rulingPartyObject;
}

float Clamp(float value, float low, float high) {
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

// The building message 289/290 {building id; type; province id; flag 0},
// broadcast to the country from the immediate list, so that every machine
// applies it at the same point of the day.
void BroadcastBuildingMessage(int id, const CCountry& c, const CObjectId& building, int type,
                              int province) {
    QueueBroadcastEvent(new CBuildFactoryEvent(id, c.GetId(), building, type, province, 0));
}

} // namespace

float CCountry::GetPartyMinTaxRate() const {
    const CParty* p = BoundingParty(*this);
    if (!p) return 0.0f;
    if (p->economicPolicy == kPolicyStateCapitalism) return 0.2f;
    if (p->economicPolicy == kPolicyPlannedEconomy) return 0.5f;
    return 0.0f;
}

float CCountry::GetPartyMaxTaxRate() const {
    const CParty* p = BoundingParty(*this);
    return p && p->economicPolicy == kPolicyLaissezFaire ? 0.5f : 1.0f;
}

float CCountry::GetPartyMinSocialSpending() const {
    const CParty* p = BoundingParty(*this);
    if (!p) return 0.0f;
    switch (p->economicPolicy) {
    case kPolicyInterventionism:
        return 0.1f;
    case kPolicyStateCapitalism:
        return 0.2f;
    case kPolicyPlannedEconomy:
        return 0.3f;
    default:
        return 0.0f;
    }
}

float CCountry::GetPartyMaxSocialSpending() const {
    const CParty* p = BoundingParty(*this);
    if (!p) return 1.0f;
    if (p->economicPolicy == kPolicyLaissezFaire) return 0.5f;
    if (p->economicPolicy == kPolicyInterventionism) return 0.8f;
    return 1.0f;
}

float CCountry::GetPartyMinDefenceSpending() const {
    const CParty* p = BoundingParty(*this);
    if (!p) return 0.0f;
    if (p->warPolicy == kPolicyJingoism) return 0.3f;
    if (p->warPolicy == kPolicyProMilitary) return 0.1f;
    return 0.0f;
}

float CCountry::GetPartyMaxDefenceSpending() const {
    const CParty* p = BoundingParty(*this);
    if (!p) return 1.0f;
    if (p->warPolicy == kPolicyAntiMilitary) return 0.8f;
    if (p->warPolicy == kPolicyPacifism) return 0.5f;
    return 1.0f;
}

float CCountry::GetPartyMaxTariff() const {
    const CParty* p = BoundingParty(*this);
    return p && p->tradePolicy == kPolicyFreeTrade ? 0.25f : 1.0f;
}

float CCountry::GetPartyMinTariff() const {
    const CParty* p = BoundingParty(*this);
    return p && p->tradePolicy == kPolicyProtectionism ? -0.25f : -1.0f;
}

void CCountry::ClampBudgetSliders() {
    const float minTax = GetPartyMinTaxRate();
    const float maxTax = GetPartyMaxTaxRate();
    richTax = Clamp(richTax, minTax, maxTax);
    middleTax = Clamp(middleTax, minTax, maxTax);
    poorTax = Clamp(poorTax, minTax, maxTax);
    spending[ACCOUNT_SOCIAL] =
        Clamp(spending[ACCOUNT_SOCIAL], GetPartyMinSocialSpending(), GetPartyMaxSocialSpending());
    spending[ACCOUNT_DEFENSE] = Clamp(spending[ACCOUNT_DEFENSE], GetPartyMinDefenceSpending(),
                                      GetPartyMaxDefenceSpending());
    tariff = Clamp(tariff, GetPartyMinTariff(), GetPartyMaxTariff());
    spending[ACCOUNT_POLICE] = Clamp(spending[ACCOUNT_POLICE], 0.0f, 1.0f);
    spending[ACCOUNT_EDUCATION] = Clamp(spending[ACCOUNT_EDUCATION], 0.0f, 1.0f);
}

void CCountry::ComputeReformUpkeep() {
    const int levels[kReformCount] = {votingRights,
                                      pressRights,
                                      politicalParties,
                                      tradeUnions,
                                      publicMeetings ? 1 : 0,
                                      maximumWorkhours,
                                      welfare[WELFARE_MINIMUM_WAGES],
                                      welfare[WELFARE_SAFETY_REGULATIONS],
                                      welfare[WELFARE_HEALTH_CARE],
                                      welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES],
                                      welfare[WELFARE_PENSION_FUNDS]};
    float sum = 0.0f;
    for (int r = 0; r < kReformCount; ++r)
        if (const CReform* reform = GetReformLevel(r, levels[r]))
            sum += reform->MonthlyCost(m_Index);
    float upkeep = sum * accountEff[ACCOUNT_SOCIAL];
    if (primitive) upkeep *= kOneThird;
    reformUpkeep = upkeep;
}

namespace {

// The per-pop sums behind the education and defence cost bases, taken in
// one walk of the pops when both are wanted: the province's colonial state
// and the economy's factors are read once per province and once per walk,
// and every pop adds what CPop::GetWeightedPoints and
// CPop::GetMilitaryPoints give, in the same order of operations.
template <bool Education, bool Defence, class ProvinceList>
void SumPopPoints(const ProvinceList& provinces, float educationEff, float& education, float& defence) {
    const float literacy = Economy().literacy;
    const float military = Economy().military;
    // The types other than officers and soldiers add 0 x a finite military
    // factor: a zero, which leaves the sum (begun at +0) as it is.
    const bool othersAddZero = std::isfinite(military);
    // The literacy weight of each type, read once.
    float typeLiteracy[kPopTypeCount] = {};
    if constexpr (Education)
        for (int t = 0; t < kPopTypeCount; ++t)
            typeLiteracy[t] = PopTypeLiteracy(t);
    // Summed apart from the callers' variables, which the compiler could
    // otherwise take for the pops' fields.
    float e = education, d = defence;
    for (int id : provinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        const bool colonial = p->state != nullptr && p->state->IsColony();
        for (const CPop* pop : p->pops) {
            const int t = pop->type;
            const float size = pop->size;
            if constexpr (Education) {
                const float weight =
                    t >= 0 && t < kPopTypeCount ? typeLiteracy[t] : PopTypeLiteracy(t);
                float points = weight * size * 2.0f * literacy;
                if (colonial) points *= 0.25f;
                e += points * educationEff;
            }
            if constexpr (Defence) {
                float base = 0.0f;
                if (t == kPopOfficers)
                    base = size * 2.0f;
                else if (t == kPopSoldiers)
                    base = size;
                else if (othersAddZero)
                    continue;
                float points = base * military;
                if (colonial) points *= 0.25f;
                d += points;
            }
        }
    }
    education = e;
    defence = d;
}

} // namespace

float CCountry::EducationCost() const {
    float sum = 0.0f, unused = 0.0f;
    SumPopPoints<true, false>(ownedProvinces, accountEff[ACCOUNT_EDUCATION], sum, unused);
    if (primitive) sum *= kOneThird;
    return sum;
}

float CCountry::DefenceCost() const {
    float sum = 0.0f, unused = 0.0f;
    SumPopPoints<false, true>(ownedProvinces, 0.0f, unused, sum);
    if (primitive) sum *= kOneThird;
    return sum * accountEff[ACCOUNT_DEFENSE];
}

void EducationAndDefenceCost(const CCountry& country, float& education, float& defence) {
    float e = 0.0f, d = 0.0f;
    SumPopPoints<true, true>(country.ownedProvinces, country.accountEff[ACCOUNT_EDUCATION], e, d);
    if (country.primitive) {
        e *= kOneThird;
        d *= kOneThird;
    }
    education = e;
    defence = d * country.accountEff[ACCOUNT_DEFENSE];
}

void NoteDayPopPoints(CCountry& country, float education, float defence) {
    country.dayEducationPoints = education;
    country.dayDefencePoints = defence;
    country.dayPopPointsDay = popsupport::Today().DayCount();
}

void DayEducationAndDefenceCost(const CCountry& country, float& education, float& defence) {
    if (country.dayPopPointsDay != popsupport::Today().DayCount() ||
        country.accountEff[ACCOUNT_EDUCATION] != 1.0f) {
        EducationAndDefenceCost(country, education, defence);
        return;
    }
    float e = country.dayEducationPoints, d = country.dayDefencePoints;
    if (country.primitive) {
        e *= kOneThird;
        d *= kOneThird;
    }
    education = e;
    defence = d * country.accountEff[ACCOUNT_DEFENSE];
}

float NoteDayCrimeFightingCost(CCountry& country) {
    const float cost = country.CrimeFightingCost();
    country.dayCrimeFightingCost = cost;
    country.dayCrimeFightingCostDay = popsupport::Today().DayCount();
    return cost;
}

float DayCrimeFightingCost(const CCountry& country) {
    if (country.dayCrimeFightingCostDay != popsupport::Today().DayCount()) return country.CrimeFightingCost();
    return country.dayCrimeFightingCost;
}

float CCountry::SocialSpendingCost() const {
    return reformUpkeep * 2.0f;
}

float CCountry::CrimeFightingCost() const {
    float c = 0.0f;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        const bool colonial = p->state && p->state->IsColony();
        c += static_cast<float>(p->GetPopCount()) * (colonial ? 0.025f : 0.1f);
        if (p->corruptionBuilding) c += 1.0f;
    }
    const float perFactory = Economy().factoryCrime;
    for (const CState* state : states)
        for (const CBuilding* b : state->factories)
            if (!b->frozen) c += perFactory;
    if (primitive) c *= kOneThird;
    return c * Economy().police * accountEff[ACCOUNT_POLICE];
}

float CCountry::ResearchCostFactor() {
    if (researchRate == 0.0f) researchRate = ComputeResearchRate(1.0f);
    const float r = researchRate;
    float f;
    if (r >= 8.0f)
        f = 0.75f;
    else if (r >= 4.0f)
        f = 0.8333333f;
    else if (r >= 2.5f)
        f = 0.9166667f;
    else if (r >= 1.0f)
        f = 1.0f;
    else if (r > 0.8f)
        f = 1.0833334f;
    else if (r > 0.4f)
        f = 1.1666666f;
    else
        f = 1.0f;
    return primitive ? f * 2.0f : f;
}

void CCountry::UpdateCorruptionBuildings() {
    const int n = ownedProvinces.GetCount();
    if (n < 1) return;
    int x = static_cast<int>((2.0f - 2.0f * spending[ACCOUNT_POLICE]) * static_cast<float>(n));
    if (nationalValue == kNationalValueOrder) x = static_cast<int>(static_cast<float>(x) * 0.9f);
    const int y = 2 * n - x;
    // The messages below are queued, so nothing changes the owned provinces
    // or their buildings while the list is walked; at most one province gets
    // a building today.
    int picked = 0;
    bool pickedAny = false;

    const int r = GameRandom() % 300;
    if (30 * r < x) {
        int t = kFirstCorruptionType + GameRandom() % 9;
        while (!allowedBuildings[t]) {
            --t;
            if (t < kFirstCorruptionType) return;
        }
        // The first free province from the s-th on, wrapping round to the
        // list's head.
        const int s = GameRandom() % n;
        auto tryAdd = [&](int id) {
            const CProvince* p = FindProvince(id);
            if (!p || p->corruptionBuilding) return false;
            picked = id;
            pickedAny = true;
            BroadcastBuildingMessage(kAddBuildingMessage, *this, NewObjectId(), t, id);
            return true;
        };
        bool done = false;
        int k = 0;
        for (int id : ownedProvinces)
            if (k++ >= s && tryAdd(id)) {
                done = true;
                break;
            }
        if (!done) {
            k = 0;
            for (int id : ownedProvinces)
                if (k++ >= s || tryAdd(id)) break;
        }
    }

    const int removal = GameRandom() % (primitive ? 600 : 300);
    if (30 * removal < y) {
        for (int id : ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->corruptionBuilding) continue;
            if (pickedAny && picked == id) continue;
            BroadcastBuildingMessage(kRemoveBuildingMessage, *this, p->corruptionBuilding->GetId(),
                                     p->corruptionBuilding->type, id);
            break;
        }
    }
}
