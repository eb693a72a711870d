// The country's construction, colonisation, unit and reserve predicates:
// what the windows, the computer economy and the host executors ask before
// they post or carry out a project, a building, a unit or a reserve.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "military/Division.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Army.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/UnitModel.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Geography.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/NavalDistance.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceProject.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// Forts, railroads and naval bases all stop at this level. It is tested before the technology
// limit and binds a free project too.
constexpr int kMaxProjectLevel = 6;
// A port sea zone lying in this area does not count as a way to reach land by sea.
constexpr int kNoSeaArea = 597;
// Counts areas, not provinces: claims on three unowned provinces of one area take one of the five
// places.
constexpr int kMaxColonyAreas = 5;
// Compared with the distance left after ten per naval base level is taken off, so a level 3 base
// reaches provinces less than 70 away.
constexpr float kColonialRange = 40.0f;
// Starting value of the search for the nearest base. It lies far above the colonial range, so a
// country without a usable base fails the test with no special case.
constexpr float kNoNavalBase = 100000.0f;

// Military policies of a ruling party.
constexpr int kJingoism = 14;
constexpr int kProMilitary = 15;
constexpr int kAntiMilitary = 16;
constexpr int kPacifism = 17;

// A province without a harbour reads as level 0, so callers need not test the pointer.
int NavalBaseLevel(const CProvince& p) {
    return p.harbour ? p.harbour->GetLevel() : 0;
}

// A colony-stop treaty with the country as first party for the continent.
bool ColonyStopped(int country, int continent) {
    for (const CTreaty* t : WorldTreaties())
        if (t && t->kind == TREATY_COLONY_STOP && t->firstCountry == country && t->continent == continent)
            return true;
    return false;
}

// One claimed province anywhere in the area is enough. The range, prestige and area-limit tests
// each pass at once on it, so a country that has begun an area can go on there. An area outside
// the table counts as unclaimed.
bool ClaimsInArea(int country, int area) {
    if (area < 0 || area >= kAreaCount) return false;
    for (const CProvince* p : AreaProvinces(area))
        if (p && p->claimant == country) return true;
    return false;
}

// Counts types 0 to 3 in standing units only. Reserves and recruits are left out, unlike in
// CountUnitsByType, because this number is the base from which the size of the reserve is limited.
int CountLandDivisions(const CCountry& c) {
    int n = 0;
    for (const CUnit* u : c.units)
        for (const CDivision* d : u->divisions)
            if (d->type >= 0 && d->type <= 3) ++n;
    return n;
}

// Without a ruling party the result is -1, which matches no policy case, so the reserve limits
// then take their default branch.
int MilitaryPolicy(const CCountry& c) {
    const CParty* party = popsupport::RulingParty(c);
    return party ? party->warPolicy : -1;
}

} // namespace

void CCountry::GetRailroadPrice(CPrice& out, int provinceId) const {
    GetProjectPrice(out, kProjectRailroad, provinceId);
}

bool CCountry::CanBuildRailroad(int provinceId, bool cashFlag, bool free) const {
    return CanBuildInProvince(kProjectRailroad, provinceId, cashFlag, free, true);
}

// Shares all its tests with the other projects. CanBuildInProvince lets a naval base past the life
// rating, state prestige, range and colonisation tests, but not past the tests of level, ownership
// and price.
bool CCountry::CanBuildNavalBase(int provinceId, bool cashFlag, bool free) const {
    return CanBuildInProvince(kProjectNavalBase, provinceId, cashFlag, free, true);
}

// The first refusal ends the tests. The free flag lifts only the technology limit and the price:
// the highest level, ownership and colonisation rules still hold. The cash flag decides whether
// cash counts in the price, and range set to false leaves out the distance test alone.
bool CCountry::CanBuildInProvince(int kind, int provinceId, bool cashFlag, bool free, bool range) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p || !IsProjectKind(kind)) return false;
    const bool railroad = kind == kProjectRailroad;
    const bool navalBase = kind == kProjectNavalBase;
    // Land nobody holds is colonised only where life is good enough (9): the
    // tests here change nothing, so the cheapest one that refuses most
    // colonial land comes first.
    if (!p->controller && !railroad && !navalBase && !IsLifeRatingHighEnough(provinceId)) return false;
    // 1. A province of the state held by a country of higher prestige.
    if (!railroad && !navalBase && p->state)
        for (const CProvince* q : *p->state)
            if (q && q->owner && q->owner != this && q->owner->prestige > prestige) return false;
    // 2. One project at a time; a coaling station needs a coast.
    if (p->project) return false;
    if (kind == kProjectCoalingStation && !p->coastal) return false;
    // 3. Levels.
    if (kind == kProjectFort) {
        if (p->landFort >= kMaxProjectLevel) return false;
        // Compares the level to be built, not the present one: with fortLevel 2 a fort of level 1
        // may grow to 2, but one of level 2 is refused because 3 is above 2.
        if (!free && p->landFort + 1 > fortLevel) return false;
    } else if (railroad) {
        if (p->railroadLevel >= kMaxProjectLevel) return false;
        if (!free && p->railroadLevel + 1 > railroadLevel) return false;
    } else if (navalBase && p->harbour) {
        const int level = NavalBaseLevel(*p);
        if (level >= kMaxProjectLevel) return false;
        if (!free && level + 1 > railroadLevel) return false;
    }
    // Null when no survey is open for this country. The helpers below then work out their answers
    // afresh on each call instead of keeping them.
    CColonySurvey* survey = CColonySurvey::Of(*this);
    // 4. Ownership.
    if (!p->controller) {
        // Land without a controller must be reachable by sea or by land. The sea way needs a real
        // port zone and a port in the capital's cluster; the neighbours are searched only when
        // that fails.
        const CProvince* sea = FindProvince(p->portSeaZone);
        const bool reachable = sea && sea->area != kNoSeaArea && HasCapitalClusterPort(survey);
        if (!reachable) {
            bool near = false;
            for (int i = 0; i < p->adjacencyCount && !near; ++i) {
                const CProvince* n = FindProvince(p->adjacency[i].neighbour);
                if (!n) continue;
                // A neighbour that is merely claimed helps only once no project stands on it, so a
                // country cannot chain claims inland while the first one is still being built.
                if (n->owner == this || (n->claimant == m_Index && !n->project)) near = true;
            }
            if (!near) return false;
        }
        if (railroad) return false;
        if (ColonyStopped(m_Index, p->continent)) return false;
    } else {
        if (p->controller != this) return false;
        // Missions and trade posts are for land without a controller, so they are refused even in
        // the country's own provinces.
        if (kind == kProjectMission || kind == kProjectTradePost) return false;
    }
    // 5. The price.
    if (!free && !CanPayForProject(kind, provinceId, cashFlag, survey)) return false;
    // 6..8.
    if (p->controller == this) return true;
    // Held provinces have already returned, so what follows concerns land without a controller.
    if (range) {
        if (railroad) return true;
        float distance = 0.0f;
        if (!navalBase && !IsInColonialRange(distance, m_Index, provinceId)) return false;
    }
    if (railroad || navalBase) return true;
    // 10. Colonisation (the life rating was tested first of all).
    return CanStartAnotherColony(provinceId) && HasColonialPrestige(p->area, m_Index, nullptr);
}

// The survey's field is negative while the question is unasked, then 0 or 1. Without a survey the
// cluster is looked up on each call; a province id of 0 means there is no port.
bool CCountry::HasCapitalClusterPort(CColonySurvey* survey) const {
    if (survey && survey->capitalPort >= 0) return survey->capitalPort != 0;
    const bool port = GetLargestCapitalClusterProvince() != 0;
    if (survey) survey->capitalPort = port ? 1 : 0;
    return port;
}

namespace {

// The goods each project kind's price record names (its non-zero amounts),
// kept while the records stand as they were read. A good the record leaves
// at zero stays zero (or not a number) once scaled, and never wants more
// than the stock holds.
struct SProjectPriceGoods {
    // Only the first count[k] entries of goods[k] are valid. A rebuild resets the count and leaves
    // older entries behind it, so loops must stop at the count.
    int count[kProjectKindCount] = {};
    int goods[kProjectKindCount][CPrice::kGoods] = {};
    unsigned version = 0;
    bool valid = false;
};

// Returns one shared table and rebuilds it for every kind when the price version has moved on. A
// caller that keeps the reference will therefore see its contents change after the records are
// read again.
const SProjectPriceGoods& ProjectPriceGoods() {
    static SProjectPriceGoods named;
    if (named.valid && named.version == ProjectPriceVersion()) return named;
    for (int k = 0; k < kProjectKindCount; ++k) {
        const CPrice& entry = ProjectPriceEntry(k);
        named.count[k] = 0;
        for (int g = 0; g < CPrice::kGoods; ++g)
            if (entry.goods[g] != 0.0f) named.goods[k][named.count[k]++] = g;
    }
    named.version = ProjectPriceVersion();
    named.valid = true;
    return named;
}

} // namespace

// The price of these kinds does not depend on the province, so one answer for each kind and cash
// flag serves them all during a survey. A kept answer is not renewed when cash, manpower or goods
// change, so a survey must not stay open across a payment.
bool CCountry::CanPayForProject(int kind, int provinceId, bool cashFlag, CColonySurvey* survey) const {
    // A railroad's price depends on the province's level: never kept.
    signed char* known = survey && kind != kProjectRailroad && IsProjectKind(kind)
                             ? &survey->affordable[kind][cashFlag ? 1 : 0]
                             : nullptr;
    if (known && *known >= 0) return *known != 0;
    bool affordable = false;
    if (IsProjectKind(kind) && kind != kProjectRailroad) {
        // The price is the record scaled by the factory cost: only the
        // amounts it names are scaled and compared, as IsAffordable would.
        const CPrice& entry = ProjectPriceEntry(kind);
        // Every amount in the record is scaled by the same factor: a record of 200 cash with a
        // factor of 0.75 asks for 150.
        const float f = factoryCostMod;
        // An exact match is enough. An amount of zero or less is covered even when the pool is
        // below zero, and one that is not a number also passes because both comparisons are false.
        auto covered = [](float amount, float held) { return !(amount > 0.0f && amount > held); };
        affordable = (!cashFlag || covered(entry.cash * f, cash)) && covered(entry.manpower * f, manpower) &&
                     covered(entry.leadership * f, leadership);
        const SProjectPriceGoods& named = ProjectPriceGoods();
        // Stops at the first good that falls short, and does not start when cash, manpower or
        // leadership has already failed.
        for (int k = 0; affordable && k < named.count[kind]; ++k) {
            const int g = named.goods[kind][k];
            affordable = covered(entry.goods[g] * f, stock[g]);
        }
    } else {
        CPrice price;
        GetProjectPrice(price, kind, provinceId);
        affordable = price.IsAffordable(*this, cashFlag);
    }
    // Stored only when a slot was found above, that is with a survey open and a valid kind other
    // than the railroad.
    if (known) *known = affordable ? 1 : 0;
    return affordable;
}

// Passes on a claim in the area, on a bordering province owned by country c, or on a naval base
// near enough. The distance is written only in the last case, so the caller must set it
// beforehand. The claim is looked up for this country and the rest for c; CanBuildInProvince
// passes its own index, which makes them the same.
bool CCountry::IsInColonialRange(float& outDistance, int c, int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p) return false;
    if (ClaimsInArea(m_Index, p->area)) return true;
    const CCountry* other = GetCountryByIndex(c);
    if (!other) return false;
    for (int i = 0; i < p->adjacencyCount; ++i) {
        const CProvince* n = FindProvince(p->adjacency[i].neighbour);
        if (n && n->owner == other) return true;
    }
    float best = kNoNavalBase;
    for (int id : other->ownedProvinces) {
        const CProvince* q = FindProvince(id);
        if (!q) continue;
        const int level = NavalBaseLevel(*q);
        if (level <= 0) continue;
        const float d = NavalDistance(*q, provinceId);
        // Written so that a distance that is not a number is passed over together with zero and
        // negative ones.
        if (!(d > 0.0f)) continue;
        // Each base level brings the target ten closer. A level 2 base 55 away gives 35 and is in
        // range, while a level 1 base at the same place gives 45 and is not; the smallest result
        // wins.
        best = std::fmin(best, d - static_cast<float>(level) * 10.0f);
    }
    outDistance = best;
    return best < kColonialRange;
}

// Country c needs at least the prestige of the strongest rival claimant in the area: against
// rivals with 30 and 50 it needs 50. The optional flag reports whether any rival was found, and
// stays false when this country's own claim settles the matter first.
bool CCountry::HasColonialPrestige(int area, int c, bool* outFlag) const {
    if (outFlag) *outFlag = false;
    if (ClaimsInArea(m_Index, area)) return true;
    if (area < 0 || area >= kAreaCount) return false;
    const CCountry* other = GetCountryByIndex(c);
    float highest = -100000.0f;
    for (const CProvince* p : AreaProvinces(area)) {
        // Index 0 stands for no claimant here, and the country's own claims do not compete with
        // it.
        if (!p || p->claimant == 0 || p->claimant == c) continue;
        const CCountry* claimant = GetCountryByIndex(p->claimant);
        if (!claimant) continue;
        if (outFlag) *outFlag = true;
        highest = std::fmax(highest, claimant->prestige);
    }
    // Negated so that a tie passes. A country c that does not exist is weighed with a prestige of
    // 0.
    return !(highest > (other ? other->prestige : 0.0f));
}

bool CCountry::IsLifeRatingHighEnough(int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p) return false;
    // The minimum is a fraction and the rating a percentage. The extra 0.1 absorbs rounding: a
    // rating of 35 is tested as 35.1 against 0.35 times 100, while 34 still fails.
    return static_cast<float>(p->lifeSustainability) + 0.1f >= minimumColonizationLifeRating * 100.0f;
}

namespace {

// Fewer than five areas hold unowned provinces that the country claims.
// Every claimed province is listed (ClaimedProvinceIds), so only those are
// looked at.
bool FewerColonyAreasThanLimit(int country) {
    const std::vector<int>& claimed = ClaimedProvinceIds();
    return FewerColonyAreasAmong(country, claimed.data(), static_cast<int>(claimed.size()));
}

// The innermost living survey; each links to the one it was opened in.
CColonySurvey* g_InnermostSurvey = nullptr;

} // namespace

// The ids may be invalid or out of date, since each is tested again here. Only provinces still
// without an owner count, so an area stops taking up a place once its claimed provinces are owned.
// With no province array the answer is true.
bool FewerColonyAreasAmong(int country, const int* ids, int count) {
    if (!ProvinceArrayExists()) return true;
    // The answer is known once the limit is met: the areas met before it
    // are few, and kept in a short list.
    int seen[kMaxColonyAreas];
    int areas = 0;
    for (int k = 0; k < count; ++k) {
        const int id = ids[k];
        if (!IsProvinceId(id)) continue;
        const CProvince* q = GetProvince(id);
        if (q->claimant != country || q->owner || q->area < 0 || q->area >= kAreaCount) continue;
        // Claims in areas 12, 12 and 40 count as two areas.
        if (std::find(seen, seen + areas, q->area) != seen + areas) continue;
        seen[areas] = q->area;
        // Leaving at the fifth area also keeps the list within its bounds, as nothing is written
        // after its last place.
        if (++areas >= kMaxColonyAreas) return false;
    }
    return true;
}

// Surveys form a stack through the global pointer, so they must be closed in the reverse order of
// their opening, as local objects are.
CColonySurvey::CColonySurvey(const CCountry& country) : m_Country(&country), m_Outer(g_InnermostSurvey) {
    static_assert(kKinds == kProjectKindCount);
    // A value of -1 marks a price that has not been asked for yet; CanPayForProject replaces it
    // with 0 or 1.
    for (auto& kind : affordable)
        kind[0] = kind[1] = -1;
    g_InnermostSurvey = this;
}

CColonySurvey::~CColonySurvey() {
    // Puts back the survey that was current before this one, which is right only while this one is
    // the innermost.
    g_InnermostSurvey = m_Outer;
}

// Searches outward by the country's address, so an inner survey opened for another country does
// not hide this country's own.
CColonySurvey* CColonySurvey::Of(const CCountry& country) {
    for (CColonySurvey* s = g_InnermostSurvey; s; s = s->m_Outer)
        if (s->m_Country == &country) return s;
    return nullptr;
}

// Going on in an area already claimed takes no new place and always passes. Otherwise the area
// count is taken once per survey, and a claim made while the survey is open does not change the
// kept answer.
bool CCountry::CanStartAnotherColony(int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p) return false;
    if (ClaimsInArea(m_Index, p->area)) return true;
    CColonySurvey* survey = CColonySurvey::Of(*this);
    if (survey && survey->fewerColonyAreas >= 0) return survey->fewerColonyAreas != 0;
    const bool fewer = FewerColonyAreasThanLimit(m_Index);
    if (survey) survey->fewerColonyAreas = fewer ? 1 : 0;
    return fewer;
}

bool CCountry::CanUseBuilding(const CBuilding& building) const {
    // One more level's price, its cash left out.
    CPrice expansion;
    GetBuildingExpansionCost(expansion, building.GetType(), *this);
    if (!expansion.IsAffordable(*this, false)) return false;
    if (primitive && !IsFactoryType(building.GetType())) return false;
    return building.IsOperating() && !building.IsUnderConstruction();
}

// The price depends on the building type and the country alone, so the province is not read.
bool CCountry::CanAffordBuilding(int type, int provinceId, bool cashFlag) const {
    (void)provinceId;
    CPrice cost;
    GetBuildingCost(cost, type, this);
    return cost.IsAffordable(*this, cashFlag);
}

bool CCountry::KnowsTechnology(const CObjectId& technology) const {
    return techApps.Contains(technology);
}

// A province in the capital's cluster is supplied without a look at its controller. Elsewhere it
// must have a cluster and a controller that is this country, an ally or a country granting
// military access.
bool CCountry::HasSupplyInProvince(const CProvince& p) const {
    const CProvinceCluster* capitalCluster = GetCapitalCluster();
    if (capitalCluster && p.cluster == capitalCluster) return true;
    if (!p.cluster || !p.controller) return false;
    if (p.controller == this) return true;
    // The controller's own record toward this country tells whether it
    // grants access.
    const CRelationTable* grantor = p.controller->GetRelationTable();
    return IsAlliedWith(p.controller->GetIndex()) || (grantor && grantor->HasMilitaryAccess(m_Index));
}

// Armies count with every type the table holds, reserves with types 0 to 3 only, and land units
// still being raised are included. Fleets are left out.
void CCountry::CountUnitsByType(int (&out)[kDivisionTypeSlots]) const {
    for (int& n : out)
        n = 0;
    for (const CUnit* u : units) {
        if (u->IsNavy()) continue;
        for (const CDivision* d : u->divisions)
            if (d->type >= 0 && d->type < kDivisionTypeSlots) ++out[d->type];
    }
    for (const CDivision* d : reserveDivisions)
        if (d && d->type >= 0 && d->type <= 3) ++out[d->type];
    for (const CDevelopment* r : developments)
        if (r && r->IsLandUnit()) ++out[r->type];
}

void CCountry::CountUnitsByCulture(int (&out)[kCultureTableSize]) const {
    for (int& n : out)
        n = 0;
    // Cultures outside the table are dropped without a sign, so the sum of the counts can be lower
    // than the number of divisions.
    auto count = [&out](int culture) {
        if (culture >= 0 && culture < kCultureTableSize) ++out[culture];
    };
    for (const CUnit* u : units) {
        if (!u || u->IsNavy()) continue;
        for (const CDivision* d : u->divisions)
            if (d) count(d->culture);
    }
    for (const CDivision* d : reserveDivisions)
        if (d && d->IsLand()) count(d->culture);
    for (const CDevelopment* r : developments)
        if (r && r->IsLandUnit()) count(r->culture);
}

// Every unit is measured against the first of the list, and one misfit refuses the whole merge.
// Fewer than two units leave nothing to merge.
bool CanMergeUnitList(const CCountry& country, const CUnitList& units) {
    if (units.GetCount() < 2) return false;
    const CUnit* first = units.First()->value;
    for (const CUnit* u : units) {
        if (!u || !first || u->deleted || u->battle || u->province != first->province) return false;
        // Owning a unit is not enough: it must also be under this country's command.
        if (u->owner != &country || u->GetCommandingCountry() != &country) return false;
        // Armies merge with armies and fleets with fleets only.
        if (u->IsArmy() != first->IsArmy()) return false;
        // An army aboard a fleet cannot merge, and neither can a fleet with troops aboard.
        if (const CArmy* army = u->AsArmy(); army && army->carrier) return false;
        if (const CNavy* navy = u->AsNavy(); navy && navy->IsCarryingTroops()) return false;
        // A unit with a path still set is on the move and must stop first.
        if (!u->path.IsEmpty()) return false;
    }
    return true;
}

bool CCountry::IsUnitTypeAllowed(int type) const {
    if (type < 0 || type >= kDivisionTypeSlots) return false;
    // Type 3 is reserved for primitive countries. This test is needed because the constructor sets
    // its allowed flag for every country.
    if (type == 3 && !primitive) return false;
    return allowedDivisions[type];
}

// The constructor puts model 0 in each list, so a new country has at least that model of every
// valid type.
bool CCountry::HasUnitModel(int type, int model) const {
    if (type < 0 || type >= kDivisionTypeSlots) return false;
    return modelLists[type].Contains(model);
}

// Starts from the cost of model 0 of type 0 and drops its cash and manpower, so the rest is what a
// reserve asks for. With a mobilization factor of 0.5, 10 of a good become 5. Without that record
// the price stays cleared.
void CCountry::GetReservePrice(CPrice& out) const {
    out.Clear();
    const CUnitTypeRecord* infantry = WorldUnitModels().GetUnitModel(0, 0);
    if (infantry) out = infantry->cost;
    out.cash = 0.0f;
    out.manpower = 0.0f;
    out.Scale(Economy().mobilization);
}

int CCountry::GetMaxReserves() const {
    float size = 0.0f;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->state && !popsupport::StateIsColony(p->state)) size += p->TotalPopSize();
    }
    // Comes to 1.5 reserves for each unit of population size outside the colonies. A size of 40
    // gives 60, which a pro-military party with 12 land divisions cuts to 36; any fraction is
    // dropped on return.
    float x = size * 10.0f * 0.15f;
    const float land = static_cast<float>(CountLandDivisions(*this));
    switch (MilitaryPolicy(*this)) {
    case kJingoism: x = std::fmin(x, 4.0f * land); break;
    case kProMilitary: x = std::fmin(x, 3.0f * land); break;
    case kAntiMilitary: x = std::fmin(x, 2.0f * land); break;
    case kPacifism:
        // The population figure stands until the mobilised number has reached the land divisions.
        // Below that point ReservesWithinPolicy is what holds the reserve to the policy.
        if (static_cast<float>(mobilization) >= land) x = land;
        break;
    default: break;
    }
    return static_cast<int>(x);
}

// Asks whether one more reserve fits, hence the strict comparison: with 10 land divisions a
// pro-military party allows a step from 29 to 30 but none from 30. Under the four listed policies
// a country without land divisions can add none.
bool CCountry::ReservesWithinPolicy() const {
    const int land = CountLandDivisions(*this);
    switch (MilitaryPolicy(*this)) {
    case kJingoism: return mobilization < 4 * land;
    case kProMilitary: return mobilization < 3 * land;
    case kAntiMilitary: return mobilization < 2 * land;
    case kPacifism: return mobilization < land;
    default: return true;
    }
}

bool CCountry::CanAddReserve() const {
    const CDate today = popsupport::Today();
    // Whole months only, because the division drops the rest. The test below therefore asks for
    // six full months since the mobilization date.
    const int months = (today.DayCount() - mobilizationDate.DayCount()) / CDate::kDaysPerMonth;
    if (months <= 5) return false;
    CPrice price;
    GetReservePrice(price);
    if (!price.IsAffordable(*this, false)) return false;
    if (mobilization < 0 || primitive) return false;
    if (mobilization >= GetMaxReserves()) return false;
    return ReservesWithinPolicy();
}

// The numbered steps only refuse; a pop passing them all must still be on a permitted path in
// IsPopConversionPath. The free flag lifts the cost alone.
bool CCountry::CanConvertPop(const CPop& pop, int target, const CProvince& p, bool free) const {
    if (target < 0 || target >= kPopTypeCount) return false;
    // 1. Control, and no raised unit that still exists.
    if (p.controller != p.owner) return false;
    if (pop.rebelUnit.id != 0 && FindUnitById(pop.rebelUnit)) return false;
    // 2. The cost.
    if (!free) {
        // The cost grows with the size of the pop. Cash is left out of the test, so only the other
        // parts of the price can refuse.
        const CPrice cost = PopConversionCost(target).ScaledCopy(pop.GetSizeFactor());
        if (!cost.IsAffordable(*this, false)) return false;
    }
    const int source = pop.type;
    const bool military = target == kPopSoldiers || target == kPopOfficers;
    const bool accepted = popsupport::AcceptsCulture(*this, pop.culture);
    // 3. The ruling party.
    if (const CParty* party = popsupport::RulingParty(*this)) {
        if ((source == kPopSoldiers || source == kPopOfficers) && party->warPolicy == kPolicyJingoism) return false;
        if (military && party->warPolicy == kPolicyPacifism) return false;
        // Such a party lets pops enter the army only while the country is at war.
        if (military && party->warPolicy == kPolicyAntiMilitary && !IsAtWar()) return false;
        if (target == kPopClergymen &&
            (party->religiousPolicy == kPolicySecularized || party->religiousPolicy == kPolicyAtheism))
            return false;
        if (source == kPopClergymen && party->religiousPolicy == kPolicyMoralism) return false;
        if (target == kPopCapitalists &&
            (party->economicPolicy == kPolicyStateCapitalism || party->economicPolicy == kPolicyPlannedEconomy))
            return false;
        if (source == kPopCapitalists && party->religiousPolicy == 0) return false;
        if (source != kPopSoldiers && !accepted && party->citizenshipPolicy != kPolicyFullCitizenship) return false;
        if (party->country != m_Index) return false;
    }
    // 4. A soldier leaves the manpower its size holds.
    if (source == kPopSoldiers && SoldierPopManpower(pop.size) > manpower) return false;
    // 5. Colonial cultures do not serve.
    if (military && !accepted && pop.province && popsupport::StateIsColony(pop.province->state)) return false;
    // 6.
    return IsPopConversionPath(source, target);
}

void CCountry::RaisableUnitsByCulture(float (&out)[kCultureTableSize]) const {
    static_assert(kCultureTableSize == kCultureCount);
    for (float& n : out)
        n = 0.0f;
    // A model that costs no manpower would raise without limit: it counts
    // as none.
    const CUnitTypeRecord* infantry = WorldUnitModels().GetUnitModel(0, 0);
    const float manpowerPrice =
        infantry && infantry->cost.manpower > 0.0f ? infantry->cost.manpower : 10.0f;
    // A regiment takes a hundredth of the model's manpower in population size. At a manpower cost
    // of 10 that is 0.1, so a soldier pop of size 1.5 adds 15; fractions are kept in the sums.
    const float perRegiment = 0.01f * manpowerPrice;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops)
            if (pop && pop->type == kPopSoldiers && pop->culture >= 0 &&
                pop->culture < kCultureTableSize)
                out[pop->culture] += pop->size / perRegiment;
    }
}

bool CCountry::CanTradeTechnology(const CTechnology& technology) const {
    return !KnowsTechnology(technology.GetId()) && TechAppStatus(technology, *this) == 0;
}

// A colony qualifies in one of two ways: one province of the state has a dominant culture the
// country accepts, or the province lies on the capital's continent. In both cases the country must
// own and control the province asked about.
bool CCountry::CanBecomeState(int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p || p->controller != this || p->owner != this || !p->state || !p->state->IsColony()) return false;
    for (const CProvince* q : *p->state)
        if (q && popsupport::AcceptsCulture(*this, q->DominantCulture())) return true;
    const CProvince* capitalProvince = FindProvince(capital);
    return capitalProvince && capitalProvince->continent == p->continent;
}

// Repeats the tests of CanBecomeState in its order so that each refusal gets its own text. A new
// condition there needs a matching branch here, or the player is shown the wrong reason.
std::string CCountry::StatehoodTooltip(int provinceId) const {
    const CProvince* p = FindProvince(provinceId);
    if (!p || p->controller != this || p->owner != this) return CTextDb::GetText("ROL_STATEHOOD_1");
    if (!p->state) return CTextDb::GetText("ROL_STATEHOOD_2");
    if (CanBecomeState(provinceId)) return CTextDb::GetText("ROL_STATEHOOD_0");
    // Here the state exists but cannot be raised: either it is no colony, or it is one that meets
    // neither the culture nor the continent condition.
    return FormatText(CTextDb::GetText(p->state->IsColony() ? "ROL_STATEHOOD_4" : "ROL_STATEHOOD_3"),
                      p->state->GetName());
}

// UpdatePoolCaps never sets the leadership cap below this cost, so a full pool is enough for one
// leader.
bool CCountry::HasLeadershipForLeader() const {
    return leadership >= Economy().leader;
}

// Lists for each target the types that may become it. No type appears in its own list, and
// officers and capitalists appear in none, so they cannot be converted. Paths are not mutual:
// clerks may become soldiers, but soldiers only farmers or labourers.
bool IsPopConversionPath(int source, int target) {
    auto among = [source](std::initializer_list<int> types) {
        for (int t : types)
            if (t == source) return true;
        return false;
    };
    switch (target) {
    case kPopOfficers: return among({kPopClergymen, kPopClerks, kPopCraftsmen, kPopFarmers, kPopLabourers});
    case kPopClergymen: return among({kPopFarmers, kPopLabourers});
    case kPopCapitalists: return among({kPopClerks});
    case kPopClerks: return among({kPopCraftsmen, kPopFarmers, kPopLabourers});
    case kPopCraftsmen: return among({kPopClerks, kPopFarmers, kPopLabourers});
    case kPopSoldiers: return among({kPopClerks, kPopCraftsmen, kPopFarmers, kPopLabourers});
    case kPopFarmers: return among({kPopSoldiers, kPopLabourers});
    case kPopLabourers: return among({kPopClergymen, kPopClerks, kPopCraftsmen, kPopSoldiers, kPopFarmers});
    default: return false;
    }
}
