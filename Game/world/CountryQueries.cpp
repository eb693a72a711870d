// What other code asks about a country: relation tests, allies, the capital
// and the distances between capitals, border statistics, unit models and the
// text of a list of countries.
#include "core/GameClock.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "military/Relation.h"
#include "military/UnitModel.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Technology.h"
#include "world/Terrain.h"

namespace {

// The province a capital of 0 falls back to.
constexpr int kDefaultCapital = 399;

// Owned, controlled, a usable port: the candidates of the largest-province
// searches. The first of equal pop counts wins.
int LargestPortProvince(const CCountry& country, const CIndexList& ids, bool needControl) {
    int best = 0;
    // Starting at -1 lets a port province with 0 pops still win; best stays 0 when no id
    // qualifies, so callers must read 0 as no province found.
    int bestPops = -1;
    for (int id : ids) {
        const CProvince* p = FindProvince(id);
        if (!p || p->owner != &country) continue;
        if (needControl && p->controller != &country) continue;
        if (!p->HasUsablePort()) continue;
        if (p->GetPopCount() > bestPops) {
            bestPops = p->GetPopCount();
            best = id;
        }
    }
    return best;
}

} // namespace

bool CCountry::IsAlliedWith(int index) const {
    return relationTable != nullptr && relationTable->IsAllied(index);
}

// A country is on its own side even without a relation table; for another index a missing table or
// a missing record means no.
bool CCountry::IsOnSameWarSide(int index) const {
    if (index == m_Index) return true;
    const CRelation* record = relationTable ? relationTable->Get(index) : nullptr;
    return record != nullptr && record->sameWarSide != 0;
}

bool CCountry::IsAtWar() const {
    return relationTable != nullptr && relationTable->IsAtWar();
}

bool CCountry::IsSatellite() const {
    return relationTable != nullptr && relationTable->GetSatelliteMaster() != 0;
}

bool CCountry::IsDominion() const {
    return relationTable != nullptr && relationTable->GetDominionMaster() != 0;
}

CAlliance* CCountry::FindAllianceWith(int index) const {
    return relationTable ? relationTable->FindAllianceWith(index) : nullptr;
}

// Frees the list of the previous call before building the new one, so a pointer kept from an
// earlier call dangles. The country keeps the pointer in allies, and the caller must not delete
// it. Index 0 is left out.
CCountryIndexList* CCountry::BuildAlliesList() {
    delete allies;
    allies = new CCountryIndexList();
    for (int i = 1; i < kCountryCount; ++i)
        if (IsAlliedWith(i)) allies->AddTail(i);
    return allies;
}

CProvinceCluster* CCountry::GetCapitalCluster() const {
    const CProvince* p = FindProvince(capital);
    return p ? p->cluster : nullptr;
}

// Repairs the capital in two steps: 0 becomes the default, then a capital that is not owned gives
// way to the first owned province. A country owning 12 and 15 with capital 0 goes through 399 to
// 12; one owning nothing stays at 399. Both other centres are overwritten with the result.
void CCountry::UpdateCapital() {
    if (capital == 0) capital = kDefaultCapital;
    const CProvince* p = FindProvince(capital);
    if ((!p || p->owner != this) && !ownedProvinces.IsEmpty())
        capital = *ownedProvinces.begin();
    operationalCentre = capital;
    workingCapital = capital;
}

int CCountry::GetLargestProvince() const {
    return LargestPortProvince(*this, ownedProvinces, true);
}

// Unlike GetLargestProvince this does not ask for control, so an owned port held by another
// country still counts. Returns 0 without a capital cluster or a candidate.
int CCountry::GetLargestCapitalClusterProvince() const {
    const CProvinceCluster* cluster = GetCapitalCluster();
    if (!cluster) return 0;
    // As LargestPortProvince over the cluster's provinces, without a list.
    int best = 0;
    int bestPops = -1;
    for (const CProvince* p : cluster->provinces) {
        if (!p || p->owner != this || !p->HasUsablePort()) continue;
        if (p->GetPopCount() > bestPops) {
            bestPops = p->GetPopCount();
            best = p->number;
        }
    }
    return best;
}

// The distances are a snapshot of the capitals at the time of the call, and UpdateCapital does not
// refresh them. 9999 stays where the other country is missing or either capital is 0.
void CCountry::UpdateCapitalDistances() {
    for (int i = 0; i < kCountryCount; ++i) {
        capitalDistances[i] = 9999.0f;
        const CCountry* other = GetCountryByIndex(i);
        if (other && capital != 0 && other->capital != 0)
            capitalDistances[i] = ProvinceDistance(capital, other->capital);
    }
}

// Rebuilds the figures from nothing, so the arrays must be cleared first: the loops below only set
// flags and add to counts.
void CCountry::UpdateNeighbourStats() {
    for (int i = 0; i < kCountryCount; ++i) {
        nationalHolders[i] = false;
        borderNeighbours[i] = false;
        borderShares[i] = 0.0f;
    }
    for (int id : nationalProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->owner && p->owner != this) nationalHolders[p->owner->GetIndex()] = true;
    }

    homePorts = 0;
    coastalShare = 0.0f;
    float total = 0.0f;
    const CProvince* capitalProvince = FindProvince(capital);
    const CProvinceCluster* capitalCluster = capitalProvince ? capitalProvince->cluster : nullptr;
    for (int id : ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        if (p->coastal) {
            // Being coastal is not enough: the province's port zone must exist and be ocean or
            // lake. The sum is a plain count until the division below, so 4 such provinces of 10
            // owned give 0.4.
            const CProvince* sea = FindProvince(p->portSeaZone);
            if (sea && (sea->topology == kTopologyOcean || sea->topology == kTopologyLake))
                coastalShare += 1.0f;
        }
        // A home port lies in the capital's cluster or on its continent; without a capital
        // province none counts.
        if (p->HasUsablePort() &&
            ((capitalCluster && p->cluster == capitalCluster) ||
             (capitalProvince && p->continent == capitalProvince->continent)))
            ++homePorts;
        // Shares are weighed by adjacencies, not by provinces: a foreign province touching two of
        // ours counts twice. With 3 links to one country and 1 to another the shares end as 0.75
        // and 0.25.
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
            const CProvince* n = FindProvince(p->GetAdjacency(k).neighbour);
            if (!n || !n->owner || n->owner == this) continue;
            const int other = n->owner->GetIndex();
            borderNeighbours[other] = true;
            borderShares[other] += 1.0f;
            total += 1.0f;
        }
    }
    // Both divisions are guarded, so a country without provinces or foreign borders keeps zeros.
    if (!ownedProvinces.IsEmpty()) coastalShare /= static_cast<float>(ownedProvinces.GetCount());
    if (total > 0.0f)
        for (float& share : borderShares) share /= total;
}

// Scans the whole list and so does not depend on its order; -1 stands for an unknown type or an
// empty list.
int CCountry::GetBestUnitModelNumber(int unitType) const {
    if (unitType < 0 || unitType >= kDivisionTypeSlots) return -1;
    int best = -1;
    for (int n : modelLists[unitType])
        if (n > best) best = n;
    return best;
}

const CUnitTypeRecord* CCountry::GetBestUnitModel(int unitType) const {
    return WorldUnitModels().GetUnitModel(unitType, GetBestUnitModelNumber(unitType));
}

// Keeps each list in falling order without duplicates: adding 4 to 5, 3, 1 puts it before 3, and
// adding 3 again changes nothing.
void CCountry::AddUnitModel(int unitType, int number) {
    if (unitType < 0 || unitType >= kDivisionTypeSlots) return;
    CIndexList& list = modelLists[unitType];
    if (list.Contains(number)) return;
    for (auto pos = list.First(); pos; pos = CIndexList::Next(pos))
        if (pos->value < number) {
            list.InsertBefore(number, pos);
            return;
        }
    list.AddTail(number);
}

// Only the slot is checked here; the chosen number goes to the lookup as it stands.
const CUnitTypeRecord* CCountry::GetChosenItem(int extraType) const {
    if (extraType < 0 || extraType >= kExtraTypeSlots) return nullptr;
    return WorldUnitModels().GetExtraUnitModelAt(extraType, chosenExtraModels[extraType]);
}

void CCountry::UpdateTechCategoryFactor() {
    int count = 0;
    for (const CObjectId& id : techApps)
        if (const CTechnology* tech = FindTechnology(id))
            if (tech->categoryType == TECH_COMMERCE || tech->categoryType == TECH_INDUSTRY) ++count;
    // The added one keeps the factor above zero for a country with no such technology; 29 of them
    // give 30 * 0.016393442, about 0.49.
    techCategoryFactor = static_cast<float>(count + 1) * 0.016393442f;
}

// Returns a new list on each call, empty for an unknown country, which the caller must delete; the
// technologies in it are not the list's own. Only one step ahead is offered: if A requires B and
// the other country has neither, A is left out.
CList<CTechnology*>* CCountry::ListTransferableTechs(int index) const {
    auto* list = new CList<CTechnology*>;
    const CCountry* other = GetCountryByIndex(index);
    if (!other) return list;
    for (const CObjectId& id : techApps) {
        CTechnology* tech = FindTechnology(id);
        if (!tech || other->techApps.Contains(id)) continue;
        bool takeable = true;
        // A requirement the other country holds but has deactivated counts as missing.
        for (const CObjectId& req : tech->required)
            if (!other->techApps.Contains(req) || other->deactivated.Contains(req)) {
                takeable = false;
                break;
            }
        if (takeable) list->AddTail(tech);
    }
    return list;
}

bool AppendCountryList(std::string& text, const CCountryIndexList& list, int skip1, int skip2) {
    const bool hasSkip1 = list.Contains(skip1);
    const bool hasSkip2 = list.Contains(skip2);
    // n is the number of names still to be written and picks the separator. For A, B, C, D with B
    // skipped it starts at 3: a comma follows A, the INVAND text follows C and nothing follows D.
    int n = list.GetCount() - (hasSkip1 ? 1 : 0) - (hasSkip2 ? 1 : 0);
    for (int index : list) {
        const CCountry* c = GetCountryByIndex(index);
        if (!c || index == skip1 || index == skip2) continue;
        text += c->GetName();
        --n;
        if (n > 1)
            text += ", ";
        else if (n == 1)
            text += CTextDb::GetText("INVAND");
    }
    return hasSkip1 || hasSkip2;
}
