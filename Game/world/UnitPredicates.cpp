// What a country's units may do where: entering provinces and whether two
// provinces are connected over territory the country may enter.
#include "military/Relation.h"
#include "world/ClusterPath.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Terrain.h"

namespace {

// The two canal provinces and the province on the far side of each.
struct SCanal {
    int province;
    int partner;
};
constexpr SCanal kCanals[] = {{1002, 1322}, {1723, 1735}};

// Whether `grantor` grants the country's units entry.
bool GrantsAccess(const CCountry* grantor, int country, bool naval) {
    const CRelationTable* table = grantor->GetRelationTable();
    if (!table) return false;
    return table->HasMilitaryAccess(country) || (naval && table->HasNavalAccess(country));
}

} // namespace

bool CCountry::CanEnterProvince(const CProvince* p, bool naval) const {
    if (!p) return false;
    const bool water = p->topology == kTopologyOcean || p->topology == kTopologyLake;
    if (!water && p->controller) {
        const CCountry* c = p->controller;
        if (c == this || !p->owner) return true;
        return GrantsAccess(c, GetIndex(), naval) || IsAlliedWith(c->GetIndex());
    }
    for (const SCanal& canal : kCanals) {
        if (p->GetNumber() != canal.province) continue;
        if (!p->canal) return false;
        const CProvince* partner = FindProvince(canal.partner);
        return !(partner && partner->controller && partner->controller->IsAtWarWith(GetIndex()));
    }
    if (water || p->topology == kTopologyRiver) return true;
    // Land that nobody holds: closed when it has a usable port whose
    // claimant country no longer exists.
    return !(p->HasUsablePort() && !GetCountryByIndex(p->claimant));
}

bool CCountry::AreProvincesConnected(const CProvince* a, const CProvince* b) const {
    if (!a || !b || !a->cluster || !b->cluster) return false;
    if (a->cluster == b->cluster) return true;
    CAccessPathCost cost(this);
    CList<CProvinceCluster*> path;
    return FindClusterPath(a->cluster, b->cluster, cost, path);
}
