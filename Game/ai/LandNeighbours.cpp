/*
 * Builds a flat, cached list of land neighbours for the whole map and hands out pointer ranges
 * into it. Both public lookups go through Table(), which compares two map version counters with
 * those of its last build and refills everything when either differs. The ranges point into its
 * vectors, so a refill invalidates ranges given out before.
 */
#include "ai/LandNeighbours.h"

#include <vector>

#include "world/Province.h"

namespace {

struct SLandNeighbourTable {
    // The neighbours of province id are ids[starts[id]] .. ids[starts[id + 1]].
    std::vector<int> starts;
    std::vector<int> ids;
    unsigned adjacency = 0;
    unsigned topology = 0;
    bool built = false;
};

SLandNeighbourTable& Table() {
    static SLandNeighbourTable table;
    if (table.built && table.adjacency == AdjacencyVersion() && table.topology == TopologyVersion()) return table;
    // Slot 0 is unused and slot kProvinceLastId + 1 closes the last range. If province 1 has three
    // land neighbours and 2 is missing, starts[1..3] is 0, 3, 3, which leaves 2 empty.
    table.starts.assign(kProvinceLastId + 2, 0);
    table.ids.clear();
    for (int id = 1; id <= kProvinceLastId; ++id) {
        table.starts[id] = static_cast<int>(table.ids.size());
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const int n = p->GetAdjacency(i).neighbour;
            const CProvince* q = FindProvince(n);
            if (q && !q->IsWater()) table.ids.push_back(n);
        }
    }
    table.starts[kProvinceLastId + 1] = static_cast<int>(table.ids.size());
    table.adjacency = AdjacencyVersion();
    table.topology = TopologyVersion();
    table.built = true;
    return table;
}

} // namespace

CLandNeighbourTable LandNeighbourTable() {
    if (!ProvinceArrayExists()) return {nullptr, nullptr, 0};
    const SLandNeighbourTable& t = Table();
    return {t.starts.data(), t.ids.data(), kProvinceLastId};
}

CLandNeighbours LandNeighboursOf(int province) {
    if (!ProvinceArrayExists() || !IsProvinceId(province)) return {nullptr, nullptr};
    const SLandNeighbourTable& t = Table();
    const int* ids = t.ids.data();
    return {ids + t.starts[province], ids + t.starts[province + 1]};
}
