// The values a country derives each day from shared state: diplomatic
// points, research rate, the daily pop step with its budget expenses,
// literacy, manpower and leadership, unit upkeep, transports and the
// population counts.
#include <algorithm>

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/CountryCostBases.h"
#include "world/CultureSet.h"
#include "world/Development.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopPrefetch.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace {

constexpr float kOneThird = 0.33333334f;
constexpr float kPerDay = 0.0027777778f; // 1/360

bool IsComputer(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
}

bool AtWarWithAnybody(const CCountry& c) {
    return c.relationTable && c.relationTable->IsAtWar();
}

// The party registered under the id, null for any other id.
CParty* FindPartyById(const CObjectId& id) {
    if (id.type != kIdTypeParty) return nullptr;
    return static_cast<CParty*>(FindObjectById(id));
}

bool Accepts(const CCountry& c, int culture) {
    return popsupport::AcceptsCulture(c, culture);
}

} // namespace

float CCountry::DiplomaticPointsPerDay() const {
    float b = IsGreatPower() ? 2.0f : 1.0f;
    if (AtWarWithAnybody(*this)) b += 1.0f;
    for (float limit : {25.0f, 100.0f, 500.0f, 2500.0f})
        if (prestige > limit) b += 0.25f;
    b *= diplomaticEfficiency;
    if (!(b > 1.0f)) b = 1.0f;
    if (IsSatellite() || IsDominion()) b *= 0.5f;
    if (primitive) return b * 0.5f / 360.0f;
    if (IsComputer(*this)) b *= 2.0f;
    return b * kPerDay;
}

std::string CCountry::DiplomaticPointsTooltip() const {
    std::string text;
    const auto line = [&text](const char* key, float value) {
        text += FormatText(CTextDb::GetText(key), static_cast<double>(value));
    };
    line("ROL_DI_BASE", 1.0f);
    if (IsGreatPower()) line("ROL_DI_GP", 1.0f);
    if (AtWarWithAnybody(*this)) line("ROL_DI_WAR", 1.0f);
    if (prestige > 25.0f) line("ROL_DI_PRE_25", 0.25f);
    if (prestige > 100.0f) line("ROL_DI_PRE_100", 0.25f);
    if (prestige > 500.0f) line("ROL_DI_PRE_500", 0.25f);
    if (prestige > 2500.0f) line("ROL_DI_PRE_2500", 0.25f);
    if (diplomaticEfficiency != 1.0f) line("ROL_DI_EFF", diplomaticEfficiency);
    if (IsSatellite() || IsDominion()) line("ROL_DI_SAT", 0.5f);
    if (primitive) line("ROL_DI_PRI", 0.5f);
    return text;
}

float CCountry::ComputeResearchRate(float factor) const {
    float points = 0.0f, accepted = 0.0f;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops) {
            points += pop->GetResearchContribution(*this);
            if (Accepts(*this, pop->culture)) accepted += pop->size;
        }
    }
    return accepted > 0.0f ? points / accepted * factor : points * factor;
}

void CCountry::DailyPopAndBudgetStep() {
    // 1-2. Reforms counted, ruling party looked up.
    reformTotal = votingRights + pressRights + politicalParties + tradeUnions + maximumWorkhours +
                  welfare[WELFARE_MINIMUM_WAGES] + welfare[WELFARE_SAFETY_REGULATIONS] +
                  welfare[WELFARE_HEALTH_CARE] + welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES] +
                  welfare[WELFARE_PENSION_FUNDS] + (publicMeetings ? 1 : 0);
    rulingPartyObject = FindPartyById(rulingParty);

    // 3-4. Social spending and crime fighting.
    AddExpense(EXPENSE_SOCIAL_SPENDING, reformUpkeep * spending[ACCOUNT_SOCIAL] * 2.0f);
    AddExpense(EXPENSE_CRIME_FIGHTING, NoteDayCrimeFightingCost(*this) * spending[ACCOUNT_POLICE]);

    // 5. Quarterly prestige on the second day of months 0, 3, 6 and 9.
    const CDate today = popsupport::Today();
    if (today.month % 3 == 0 && today.day == 1) {
        AddPrestigeModified(IsTopDefenceSpender(), false, false, true);
        // Few countries have a master: the masters are looked at before
        // the rank, which only a satellite or dominion of this one needs.
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* other = GetCountryByIndex(i);
            if (!other || !other->relationTable) continue;
            const CRelationTable& t = *other->relationTable;
            if (!((t.HasSatelliteMaster() && t.GetSatelliteMaster() == m_Index) ||
                  (t.HasDominionMaster() && t.GetDominionMaster() == m_Index)))
                continue;
            const int position = other->GetTotalRank();
            if (position > 0) AddPrestige(10.0f / static_cast<float>(position));
        }
    }

    // 6. Literacy.
    literacy += LiteracyChangeRate(spending[ACCOUNT_EDUCATION]) / 30.0f;
    if (literacy < 0.01f) literacy = 0.01f;
    if (literacy > 0.9999f) literacy = 0.9999f;

    // 7. Statistics reset (the walk below adds up from zeros).
    averageConsciousness = averageMilitancy = 0.0f;

    // 8. The parties available today. The list is the same from day to day
    // but for the rare change of a party's availability, so the nodes that
    // still hold the right party in the right place stay; from the first
    // difference on the list is made anew.
    {
        auto* kept = availableParties.First();
        for (const CObjectId& id : dormantParties) {
            CParty* party = FindPartyById(id);
            if (!party || !party->IsAvailable()) continue;
            if (kept && kept->value == party) {
                kept = CList<CParty*>::Next(kept);
                continue;
            }
            while (kept) {
                auto* next = CList<CParty*>::Next(kept);
                availableParties.RemoveNode(kept);
                kept = next;
            }
            availableParties.AddTail(party);
        }
        while (kept) {
            auto* next = CList<CParty*>::Next(kept);
            availableParties.RemoveNode(kept);
            kept = next;
        }
    }

    // 9. Every pop's day and the counts. One walk: what the pops read of
    // the country and of each province is taken once, each pop's acceptance
    // once (its step changes neither).
    SPopWalkSums sums;
    {
        CPopStepScope popStep(*this);
        // The pops of the next province with pops are asked for before this
        // one's take their step, so that their waits for memory overlap the
        // step instead of following it.
        // The provinces' own lines first, all in one go: the walk below
        // reads each one's pop list and revolt sum before its pops.
        for (int id : ownedProvinces)
            if (const CProvince* p = FindProvince(id)) {
                __builtin_prefetch(&p->pops);
                __builtin_prefetch(&p->revoltSum);
            }
        auto at = ownedProvinces.begin();
        const auto end = ownedProvinces.end();
        auto nextWithPops = [&]() -> CProvince* {
            for (; at != end; ++at) {
                CProvince* p = FindProvince(*at);
                if (!p) continue;
                p->revoltSum = 0.0f;
                if (p->pops.IsEmpty()) continue;
                ++at;
                PrefetchWholePops(p->pops);
                return p;
            }
            return nullptr;
        };
        for (CProvince* p = nextWithPops(); p;) {
            CProvince* const next = nextWithPops();
            p->revoltSum = popStep.StepProvince(p, *this, sums);
            p = next;
        }
    }
    static_assert(kPopTypeSlots == SPopWalkSums::kTypes);
    totalPopulation = sums.size;
    acceptedPopulation = sums.acceptedSize;
    for (int t = 0; t < kPopTypeSlots; ++t) {
        popSizeByType[t] = sums.byType[t].size;
        effectiveSizeByType[t] = sums.byType[t].effectiveSize;
        consciousnessByType[t] = sums.byType[t].consciousness;
        militancyByType[t] = sums.byType[t].militancy;
    }
    averageConsciousness = sums.consciousness;
    averageMilitancy = sums.militancy;
    float e = sums.weightedPoints, m = sums.militaryPoints, officers = sums.officerShare,
          research = sums.research;
    NoteDayPopPoints(*this, e, m);
    const float accepted = sums.acceptedSize;
    const int n = sums.count;
    const int* perType = sums.perType;

    // 10. Means.
    if (n > 0) {
        averageConsciousness /= static_cast<float>(n);
        averageMilitancy /= static_cast<float>(n);
        for (int t = 0; t < kPopTypeSlots; ++t) {
            if (perType[t] == 0) continue;
            consciousnessByType[t] /= static_cast<float>(perType[t]);
            militancyByType[t] /= static_cast<float>(perType[t]);
        }
    }

    // 11-14. Research of the day, account efficiencies, manpower base and
    // the computer countries' help by difficulty.
    const float q = accepted > 0.0f ? research / accepted : research;
    if (primitive) {
        e *= kOneThird;
        m *= kOneThird;
    }
    e *= accountEff[ACCOUNT_EDUCATION];
    m *= accountEff[ACCOUNT_DEFENSE];
    const float g = std::max(manpowerCap * 0.0013888889f, 0.0f);
    float d = spending[ACCOUNT_DEFENSE];
    float k = 0.0f;
    if (IsComputer(*this)) {
        switch (GetDifficultyOption()) {
        case 2:
            k = 0.1f;
            d = std::max(d, 0.25f);
            break;
        case 3:
            k = 0.4f;
            d = std::max(d, 0.5f);
            break;
        case 4:
            k = 0.9f;
            d = 1.0f;
            break;
        default:
            break;
        }
    }

    // 15-18. Education and defence expenses, leadership, manpower, research.
    AddExpense(EXPENSE_EDUCATION, spending[ACCOUNT_EDUCATION] * e);
    AddExpense(EXPENSE_DEFENCE_SPENDING, spending[ACCOUNT_DEFENSE] * m);
    leadership += d * officers;
    AddManpower(d * g);
    researchPoints += (spending[ACCOUNT_EDUCATION] + k) * q / 30.0f;
}

float CCountry::IsTopDefenceSpender() const {
    struct Slot {
        int index = 0;
        float value = 0.0f;
    } slots[3];
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        const float income = c->ledger ? c->ledger->previousDayIncomeTotal : 0.0f;
        const float v = income * c->spending[ACCOUNT_DEFENSE];
        for (Slot& s : slots) {
            if (s.index == 0 || s.value < v) {
                s = {i, v};
                break;
            }
        }
    }
    for (const Slot& s : slots)
        if (s.index != 0 && s.index == m_Index) return 1.0f;
    return 0.0f;
}

float CCountry::LiteracyChangeRate(float s) const {
    if (s > 0.5f) return (1.25f - literacy) * (s - 0.5f) * 0.002f;
    return -(0.5f - s) * 0.00075f;
}

float CCountry::LeadershipFromOfficers() const {
    float sum = 0.0f;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops)
            if (Accepts(*this, pop->culture)) sum += pop->GetOfficerShare();
    }
    return sum * spending[ACCOUNT_DEFENSE];
}

float CCountry::GetDailyManpowerGain() const {
    return std::max(manpowerCap / 720.0f, 0.0f) * spending[ACCOUNT_DEFENSE];
}

namespace {

// The upkeep of the units, loose divisions and due recruitments of one kind.
float Upkeep(const CCountry& c, bool naval) {
    const float maintenance = naval ? c.navalMaintenance : c.landMaintenance;
    float sum = 0.0f;
    for (const CUnit* u : c.units)
        if (u && u->IsNavy() == naval) sum += u->DailyUpkeep();
    for (const CDivision* d : c.reserveDivisions)
        if (d && (naval ? d->IsNaval() : d->IsLand()))
            sum += d->SupplyConsumption() * maintenance / 30.0f;
    for (const CDevelopment* r : c.developments)
        if (r && (naval ? r->IsNavalUnit() : r->IsLandUnit()) && r->IsComplete())
            sum += r->MaxStrength() * maintenance / 30.0f;
    return sum;
}

} // namespace

float CCountry::LandUpkeep() const {
    return Upkeep(*this, false);
}

float CCountry::NavalUpkeep() const {
    const float v = Upkeep(*this, true);
    return v < 0.0f ? 0.0f : v;
}

void CCountry::BookUnitUpkeep() {
    float land = 0.0f;
    float naval = 0.0f;
    UnitUpkeeps(land, naval);
    AddExpense(EXPENSE_ARMY_MAINTENANCE, land);
    AddExpense(EXPENSE_FLEET_MAINTENANCE, naval < 0.0f ? 0.0f : naval);
}

void CCountry::UnitUpkeeps(float& land, float& naval) const {
    // Each sum takes the same terms in the same order as its own walk in
    // LandUpkeep and NavalUpkeep would.
    land = 0.0f;
    naval = 0.0f;
    for (const CUnit* u : units)
        if (u) (u->IsNavy() ? naval : land) += u->DailyUpkeep();
    for (const CDivision* d : reserveDivisions) {
        if (!d) continue;
        if (d->IsLand()) land += d->SupplyConsumption() * landMaintenance / 30.0f;
        if (d->IsNaval()) naval += d->SupplyConsumption() * navalMaintenance / 30.0f;
    }
    for (const CDevelopment* r : developments) {
        if (!r) continue;
        const bool isLand = r->IsLandUnit();
        const bool isNaval = r->IsNavalUnit();
        if (!(isLand || isNaval) || !r->IsComplete()) continue;
        if (isLand) land += r->MaxStrength() * landMaintenance / 30.0f;
        if (isNaval) naval += r->MaxStrength() * navalMaintenance / 30.0f;
    }
}

float CCountry::GetTransportGrowth() const {
    if (homePorts < 1) return 0.0f;
    return static_cast<float>(clusters.GetCount() + homePorts / 5);
}

void CCountry::RecountPopulation() {
    totalPopulation = 0.0f;
    std::fill(std::begin(popSizeByType), std::end(popSizeByType), 0.0f);
    std::fill(std::begin(effectiveSizeByType), std::end(effectiveSizeByType), 0.0f);
    // The ruling party's citizenship factor is looked up once: a ruling party
    // that is no known party costs a walk of the whole party list.
    const float citizenship = CitizenshipSizeFactor(*this);
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops) {
            const int t = pop->type >= 0 && pop->type < kPopTypeSlots ? pop->type : 0;
            totalPopulation += pop->size;
            popSizeByType[t] += pop->size;
            effectiveSizeByType[t] += pop->GetEffectiveSize(*this, citizenship);
        }
    }
}

void CCountry::SetWarExhaustion(float value) {
    warExhaustion = std::clamp(value, 0.0f, 10.0f);
}
