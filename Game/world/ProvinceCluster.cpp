/*
 * Groups provinces into connected clusters and keeps counted links between clusters that touch.
 * BuildProvinceClusters starts from provinces without a cluster, lets FloodFill claim their
 * surroundings, and counts links once all fills are done. Afterwards
 * RebuildClustersOnControlChange patches the graph: a province leaves its old cluster, the rest
 * may be split, and the new controller's clusters around it are merged. Membership is held twice,
 * in the cluster's list and in the province's cluster pointer, and both must change together.
 * Links are held on both sides too, so a cluster has to be unlinked before it is deleted.
 */
#include "world/ProvinceCluster.h"

#include <vector>

#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace {

CList<CProvinceCluster*> g_SeaClusters;
CList<CProvinceCluster*> g_LakeClusters;
ClusterDeletionNotice g_DeletionNotice = nullptr;

// The province a neighbour entry names, or null for an id outside the map.
CProvince* NeighbourAt(const CProvince* p, int i) {
    return FindProvince(p->GetAdjacency(i).neighbour);
}

bool SameController(const CProvince* a, const CProvince* b) {
    // Two provinces without a controller compare equal, so a fill can also run over uncontrolled
    // provinces.
    return a->controller == b->controller;
}

bool AdmittedBy(const CProvinceCluster* cluster, const CProvince* from, const CProvince* q) {
    switch (cluster->type) {
    case CProvinceCluster::kSea:
        // The region is compared with the province the fill comes from; as every step keeps it,
        // the whole fill stays in the region of its start.
        return q->area == kAreaSea && q->region == from->region;
    case CProvinceCluster::kLake:
        return q->area == kAreaLake;
    default:
        return q->topology != kTopologyOcean && q->topology != kTopologyLake &&
               q->topology != kTopologyRiver;
    }
}

void NotifyAndDelete(CProvinceCluster* cluster) {
    // The listener runs while the object still exists. The callers have by then taken the cluster
    // out of the links and out of the country's list.
    if (g_DeletionNotice) g_DeletionNotice(cluster);
    delete cluster;
}

} // namespace

// ---- The cluster -------------------------------------------------------------------

CProvinceCluster::~CProvinceCluster() {
    // Frees the links this cluster holds. Links that other clusters hold toward it are not touched
    // and would dangle, so they have to go first.
    DeleteLinks();
}

void CProvinceCluster::AddProvince(CProvince* province) {
    // Changes the list and nothing else: the caller sets the province's cluster pointer and
    // refreshes the port and the figures.
    if (!provinces.Contains(province)) provinces.AddTail(province);
}

bool CProvinceCluster::RemoveProvince(CProvince* province) {
    if (!provinces.Remove(province)) return false;
    ChoosePortProvince();
    return true;
}

CCountry* CProvinceCluster::GetCountry() const {
    // One province can answer for a land cluster because its fill admits a single controller. On a
    // control change the departing province already carries the new controller, so it has to leave
    // the list before this is asked.
    auto first = provinces.First();
    return first ? first->value->controller : nullptr;
}

bool CProvinceCluster::BordersCountry(const CCountry* country) const {
    for (CClusterLink* link : neighbours)
        if (link->cluster->type == kLand && link->cluster->GetCountry() == country) return true;
    return false;
}

bool CProvinceCluster::BordersEnemy() const {
    const CCountry* own = GetCountry();
    if (!own) return false;
    for (CClusterLink* link : neighbours) {
        const CCountry* other = link->cluster->GetCountry();
        if (other && own->IsAtWarWith(other->GetIndex())) return true;
    }
    return false;
}

bool CProvinceCluster::IsCapitalCluster() const {
    const CCountry* country = GetCountry();
    return country && country->GetCapitalCluster() == this;
}

void CProvinceCluster::UpdateStats() {
    // Both figures are zeroed first, so an empty cluster ends with 0 and the mean below divides by
    // at least 1.
    infrastructure = 0.0f;
    blockadeShare = 0.0f;
    if (provinces.IsEmpty()) return;
    float sum = 0.0f;
    int ports = 0;
    int blockaded = 0;
    for (CProvince* p : provinces) {
        sum += p->GetInfrastructureFactor();
        if (p->HasUsablePort()) {
            ++ports;
            // A blockade counts at usable ports alone: with 4 of them and 1 blockaded the share is
            // 0.25, and without any it stays 0.
            if (p->blockaded) ++blockaded;
        }
    }
    infrastructure = sum / static_cast<float>(provinces.GetCount());
    if (ports != 0) blockadeShare = static_cast<float>(blockaded) / static_cast<float>(ports);
}

void CProvinceCluster::ChoosePortProvince() {
    portProvinceId = 0;
    auto first = provinces.First();
    if (!first) return;
    // The fallback when no harbour turns up, so an id other than 0 does not prove that there is a
    // harbour. For provinces 12, 40 and 41 with harbours at 40 and 41 the result is 40.
    portProvinceId = first->value->GetNumber();
    for (CProvince* p : provinces) {
        if (p->harbour) {
            portProvinceId = p->GetNumber();
            return;
        }
    }
}

void CProvinceCluster::BuildLinks() {
    DeleteLinks();
    for (CProvince* p : provinces) {
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            const CProvince* q = NeighbourAt(p, i);
            // Counts neighbour entries, not provinces: two provinces that each name the same three
            // provinces of another cluster give 6. Neighbours without a cluster are skipped, so
            // all clusters must be filled before links are built. The counterpart link comes from
            // the other cluster's own call.
            if (q && q->cluster && q->cluster != this) AdjustLink(q->cluster, 1);
        }
    }
}

CClusterLink* CProvinceCluster::FindLink(const CProvinceCluster* other) const {
    for (CClusterLink* link : neighbours)
        if (link->cluster == other) return link;
    return nullptr;
}

int CProvinceCluster::LinkCount(const CProvinceCluster* other) const {
    const CClusterLink* link = FindLink(other);
    return link ? link->count : 0;
}

void CProvinceCluster::AdjustLink(CProvinceCluster* other, int delta) {
    if (other == this || !other) return;
    for (auto n = neighbours.First(); n; n = CList<CClusterLink*>::Next(n)) {
        CClusterLink* link = n->value;
        if (link->cluster != other) continue;
        // A link of 3 lowered by 1 stays with 2; a link of 1 is unhooked and deleted. The return
        // that follows keeps the loop from stepping on from a removed node.
        link->count += delta;
        if (link->count <= 0) {
            neighbours.RemoveNode(n);
            delete link;
        }
        return;
    }
    // No link was found. Lowering a missing one does nothing, so no link is created with a count
    // below 1.
    if (delta < 1) return;
    neighbours.AddTail(new CClusterLink{other, delta});
}

void CProvinceCluster::RemoveLink(const CProvinceCluster* other) {
    for (auto n = neighbours.First(); n; n = CList<CClusterLink*>::Next(n)) {
        if (n->value->cluster == other) {
            delete n->value;
            neighbours.RemoveNode(n);
            return;
        }
    }
}

void CProvinceCluster::DeleteLinks() {
    while (auto n = neighbours.First()) {
        delete n->value;
        neighbours.RemoveNode(n);
    }
}

void CProvinceCluster::Clear() {
    for (CProvince* p : provinces)
        if (p->cluster == this) p->cluster = nullptr;
    provinces.RemoveAll();
    DeleteLinks();
}

// ---- Global lists ---------------------------------------------------------------------

CList<CProvinceCluster*>& SeaClusters() {
    return g_SeaClusters;
}
CList<CProvinceCluster*>& LakeClusters() {
    return g_LakeClusters;
}
void SetClusterDeletionNotice(ClusterDeletionNotice notice) {
    g_DeletionNotice = notice;
}

// ---- Building -------------------------------------------------------------------------

void FloodFill(CProvinceCluster* cluster, CProvince* start) {
    // A frame per province being expanded and the next neighbour entry to
    // look at: the same visiting order as a recursive depth-first fill, but
    // bounded by the heap instead of the stack.
    struct Frame {
        CProvince* province;
        int next;
    };
    std::vector<Frame> stack;
    cluster->AddProvince(start);
    start->cluster = cluster;
    stack.push_back({start, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        CProvince* p = top.province;
        if (top.next >= p->GetAdjacencyCount()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the push below, which may relocate the frames; when this frame
        // is on top again it goes on with its next entry.
        CProvince* q = NeighbourAt(p, top.next++);
        if (!q || !SameController(p, q) || q->cluster) continue;
        if (!AdmittedBy(cluster, p, q)) continue;
        cluster->AddProvince(q);
        q->cluster = cluster;
        stack.push_back({q, 0}); // invalidates `top`
    }
    cluster->ChoosePortProvince();
    cluster->UpdateStats();
}

void BuildProvinceClusters() {
    if (!ProvinceArrayExists()) return;
    // Land: the controlled provinces of every country, in list order.
    for (int c = 0; c < kCountryCount; ++c) {
        CCountry* country = GetCountryByIndex(c);
        if (!country) continue;
        for (int id : country->controlledProvinces) {
            CProvince* p = FindProvince(id);
            // A province claimed by an earlier fill is skipped, so one cluster arises per
            // connected piece and not per province.
            if (!p || p->cluster) continue;
            auto* cluster = new CLandCluster();
            FloodFill(cluster, p);
            country->AddCluster(cluster);
        }
    }
    // Sea and lake.
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (p->cluster) continue;
        CProvinceCluster* cluster = nullptr;
        if (p->topology == kTopologyOcean || p->topology == kTopologyLake) {
            cluster = new CSeaCluster();
            g_SeaClusters.AddTail(cluster);
        } else if (p->area == kAreaLake) {
            cluster = new CLakeCluster();
            g_LakeClusters.AddTail(cluster);
        } else {
            // Provinces that no fill has claimed and that are of neither water kind stay without a
            // cluster; BuildLinks skips them.
            continue;
        }
        FloodFill(cluster, p);
    }
    // Links. Every country's land clusters are linked, so that each link has
    // its counterpart.
    for (CProvinceCluster* c : g_SeaClusters)
        c->BuildLinks();
    for (CProvinceCluster* c : g_LakeClusters)
        c->BuildLinks();
    for (int i = 0; i < kCountryCount; ++i) {
        if (CCountry* country = GetCountryByIndex(i))
            for (CProvinceCluster* c : country->clusters)
                c->BuildLinks();
    }
}

void FreeProvinceClusters() {
    if (ProvinceArrayExists()) {
        for (int id = 1; id <= kProvinceLastId; ++id) {
            CProvinceCluster* cluster = GetProvince(id)->cluster;
            if (!cluster) continue;
            // Clear nulls the pointer of the other member provinces, so the loop meets no deleted
            // cluster and deletes none twice.
            cluster->Clear();
            delete cluster;
        }
    }
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* country = GetCountryByIndex(i)) country->clusters.RemoveAll();
    g_SeaClusters.RemoveAll();
    g_LakeClusters.RemoveAll();
}

// ---- Control changes ----------------------------------------------------------------

namespace {

// The cluster of a province as land, or null.
CLandCluster* LandClusterOf(const CProvince* p) {
    return p && p->cluster ? p->cluster->AsLand() : nullptr;
}

// Removes every link toward the cluster from every cluster that can still
// hold one.
void UnlinkEverywhere(CProvinceCluster* gone) {
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvinceCluster* c = GetProvince(id)->cluster;
        if (c && c != gone) c->RemoveLink(gone);
    }
    for (int i = 0; i < kCountryCount; ++i) {
        if (CCountry* country = GetCountryByIndex(i))
            for (CProvinceCluster* c : country->clusters)
                if (c != gone) c->RemoveLink(gone);
    }
}

// Moves every province and link of `absorbed` into `target`.
void MergeClusters(CProvinceCluster* target, CProvinceCluster* absorbed) {
    for (CProvince* p : absorbed->provinces) {
        target->AddProvince(p);
        p->cluster = target;
    }
    absorbed->provinces.RemoveAll();
    for (CClusterLink* link : absorbed->neighbours) {
        CProvinceCluster* w = link->cluster;
        // A link between the two would lead from the merged cluster to itself, so it is not
        // carried over.
        if (w == target) continue;
        target->AdjustLink(w, link->count);
        // The reverse link is moved by its own count: a neighbour with 2 toward target and 3
        // toward absorbed ends with 5 toward target, and lowering by 3 deletes its link to
        // absorbed.
        const int m = w->LinkCount(absorbed);
        w->AdjustLink(target, m);
        w->AdjustLink(absorbed, -m);
    }
    absorbed->DeleteLinks();
    absorbed->ChoosePortProvince();
    absorbed->UpdateStats();
}

// Every part of the cluster that no longer hangs together with its first
// province becomes a cluster of its own.
void SplitCluster(CProvinceCluster* cluster, CCountry* controller) {
    // RemoveProvince alters the list while the parts are gathered, so the walk uses this copy. A
    // null cluster pointer marks a province not yet reached.
    std::vector<CProvince*> snapshot;
    snapshot.reserve(static_cast<size_t>(cluster->provinces.GetCount()));
    for (CProvince* p : cluster->provinces) {
        p->cluster = nullptr;
        snapshot.push_back(p);
    }
    if (snapshot.empty()) return;

    std::vector<CProvince*> stack;
    // The piece with the first province keeps the old object, even when another piece is larger.
    snapshot.front()->cluster = cluster;
    stack.push_back(snapshot.front());
    while (!stack.empty()) {
        CProvince* p = stack.back();
        stack.pop_back();
        for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
            CProvince* q = NeighbourAt(p, i);
            // The departed province already has another controller, so the fill cannot pass
            // through it.
            if (q && q->controller == controller && !q->cluster) {
                q->cluster = cluster;
                stack.push_back(q);
            }
        }
    }

    for (CProvince* start : snapshot) {
        if (start->cluster) continue;
        auto* part = new CLandCluster();
        start->cluster = part;
        cluster->RemoveProvince(start);
        part->AddProvince(start);
        stack.push_back(start);
        while (!stack.empty()) {
            CProvince* p = stack.back();
            stack.pop_back();
            for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                CProvince* q = NeighbourAt(p, i);
                if (!q) continue;
                if (q->controller == controller && !q->cluster) {
                    q->cluster = part;
                    cluster->RemoveProvince(q);
                    part->AddProvince(q);
                    stack.push_back(q);
                } else if (q->cluster && q->cluster != part) {
                    // The border moves from the split cluster to the part.
                    q->cluster->AdjustLink(part, 1);
                    part->AdjustLink(q->cluster, 1);
                    // Together the four calls shift one border in both directions: of a link of 5,
                    // a part that accounts for 2 takes those and leaves 3.
                    q->cluster->AdjustLink(cluster, -1);
                    cluster->AdjustLink(q->cluster, -1);
                }
            }
        }
        part->ChoosePortProvince();
        part->UpdateStats();
        if (controller) controller->AddCluster(part);
    }
}

} // namespace

void RebuildClustersOnControlChange(CProvince* province, CCountry* newController,
                                    CCountry* oldController) {
    if (!province) return;
    CLandCluster* old = oldController ? LandClusterOf(province) : nullptr;
    if (newController == oldController && old) return;

    // Leaving the old cluster.
    if (old) {
        for (int i = 0; i < province->GetAdjacencyCount(); ++i) {
            CProvince* q = NeighbourAt(province, i);
            if (!q || !q->cluster || q->cluster == old) continue;
            // Has to precede the split, which shares out the link counts that remain. Both
            // directions are lowered per entry, which relies on neighbouring provinces naming each
            // other.
            old->AdjustLink(q->cluster, -1);
            q->cluster->AdjustLink(old, -1);
        }
        old->RemoveProvince(province);
        province->cluster = nullptr;
        if (old->provinces.IsEmpty()) {
            UnlinkEverywhere(old);
            oldController->RemoveCluster(old);
            NotifyAndDelete(old);
        } else if (old->provinces.GetCount() > 1) {
            // A single remaining province cannot fall apart; from two on, the lost one may have
            // been the bridge between them.
            SplitCluster(old, oldController);
            old->ChoosePortProvince();
            old->UpdateStats();
        }
    }

    if (!newController) {
        province->cluster = nullptr;
        return;
    }

    // Joining: the new controller's clusters around the province become one.
    CProvinceCluster* target = nullptr;
    for (int i = 0; i < province->GetAdjacencyCount(); ++i) {
        CProvince* q = NeighbourAt(province, i);
        if (!q || q == province || q->controller != newController) continue;
        CProvinceCluster* c = LandClusterOf(q);
        // A cluster that meets the province at several places comes up again here as target and is
        // passed over.
        if (!c || c == target) continue;
        if (!target) {
            target = c;
            continue;
        }
        CProvinceCluster* absorbed = c;
        // The larger cluster survives: with 4 provinces in target and 7 in the other the roles
        // swap, and a tie keeps target.
        if (c->provinces.GetCount() > target->provinces.GetCount()) {
            absorbed = target;
            target = c;
        }
        MergeClusters(target, absorbed);
        // MergeClusters does not touch target's own link to absorbed, so it is removed here before
        // the object goes.
        target->RemoveLink(absorbed);
        for (CClusterLink* link : target->neighbours)
            link->cluster->RemoveLink(absorbed);
        newController->RemoveCluster(absorbed);
        NotifyAndDelete(absorbed);
    }
    if (!target) target = new CLandCluster();
    target->AddProvince(province);
    target->ChoosePortProvince();
    target->UpdateStats();
    province->cluster = target;

    for (int i = 0; i < province->GetAdjacencyCount(); ++i) {
        CProvince* q = NeighbourAt(province, i);
        // Borders lowered on leaving are counted anew for target, now with those to the old
        // cluster, which has become a neighbour. Entries that lead into target itself are inner
        // borders and make no link.
        if (!q || !q->cluster || q->cluster == target) continue;
        target->AdjustLink(q->cluster, 1);
        q->cluster->AdjustLink(target, 1);
    }
    // A cluster found above had at least one province and now has two or more, so a count of 1
    // means that target was just made and the country does not list it yet.
    if (target->provinces.GetCount() == 1) newController->AddCluster(target);
    target->ChoosePortProvince();
}
