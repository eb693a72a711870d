#include "world/ClusterPath.h"

#include <cstdint>
#include <deque>
#include <utility>

#include "military/Relation.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

// ---- Cost objects ---------------------------------------------------------------------

namespace {

CProvince* FirstProvince(const CProvinceCluster* cluster) {
    auto first = cluster ? cluster->provinces.First() : nullptr;
    return first ? first->value : nullptr;
}

} // namespace

float CAccessPathCost::Cost(CProvinceCluster* cluster) {
    CProvince* p = FirstProvince(cluster);
    if (!p || !m_Country) return -1.0f;
    return m_Country->CanEnterProvince(p, false) ? 1.0f : -1.0f;
}

float CRelationPathCost::Cost(CProvinceCluster* cluster) {
    CProvince* p = FirstProvince(cluster);
    if (!p || !p->owner || !m_Country) return -1.0f;
    if (m_Country->CanEnterProvince(p, false)) return 1.0f;
    if (p->owner == m_Country) return 0.0f;
    const int owner = p->owner->GetIndex();
    if (owner == kCountryNone || owner == kCountryRebels) return -1.0f;
    const CRelation* record =
        m_Country->GetRelationTable() ? m_Country->GetRelationTable()->Get(owner) : nullptr;
    const float value = record ? record->GetValue() : 0.0f;
    return 200.0f - value;
}

// ---- The heap -------------------------------------------------------------------------

CClusterPathRecord* CMinHeap::Top() const {
    return m_Count > 0 ? m_Slots[1] : nullptr;
}

void CMinHeap::Push(CClusterPathRecord* record) {
    ++m_Count;
    if (m_Count == 1) m_LevelSize = 1;
    else if (m_Count >= 2 * m_LevelSize) m_LevelSize *= 2;
    if (m_Slots.size() <= static_cast<std::size_t>(m_Count)) m_Slots.resize(static_cast<std::size_t>(m_Count) + 1);
    m_Slots[static_cast<std::size_t>(m_Count)] = record;
    // Sift up: a record rises only past records of higher cost.
    for (int i = m_Count; i > 1; i /= 2) {
        CClusterPathRecord*& child = m_Slots[static_cast<std::size_t>(i)];
        CClusterPathRecord*& parent = m_Slots[static_cast<std::size_t>(i / 2)];
        if (!(child->cost < parent->cost)) break;
        std::swap(child, parent);
    }
}

CClusterPathRecord* CMinHeap::RemoveLast() {
    if (m_Count == 0) return nullptr;
    CClusterPathRecord* r = m_Slots[static_cast<std::size_t>(m_Count)];
    --m_Count;
    if (m_Count < m_LevelSize) m_LevelSize /= 2;
    return r;
}

CClusterPathRecord* CMinHeap::Pop() {
    if (m_Count == 0) return nullptr;
    CClusterPathRecord* r = RemoveLast();
    if (m_Count == 0) return r;
    CClusterPathRecord* result = m_Slots[1];
    auto at = [this](int i) -> CClusterPathRecord*& { return m_Slots[static_cast<std::size_t>(i)]; };
    int i = 1;
    for (;;) {
        const int left = 2 * i;
        const int right = left + 1;
        if (right <= m_Count) {
            CClusterPathRecord* l = at(left);
            CClusterPathRecord* rr = at(right);
            if (l->cost <= rr->cost && l->cost < r->cost) {
                at(i) = l;
                i = left;
            } else if (rr->cost < r->cost) {
                at(i) = rr;
                i = right;
            } else {
                break;
            }
        } else if (left <= m_Count && at(left)->cost < r->cost) {
            at(i) = at(left);
            i = left;
        } else {
            break;
        }
    }
    at(i) = r;
    return result;
}

void CMinHeap::Clear() {
    m_Count = 0;
    m_LevelSize = 0;
}

void CMinHeap::PreOrder(int position, void (*function)(CClusterPathRecord*)) const {
    if (position > m_Count) return;
    function(m_Slots[static_cast<std::size_t>(position)]);
    PreOrder(2 * position, function);
    PreOrder(2 * position + 1, function);
}

void CMinHeap::ForEach(void (*function)(CClusterPathRecord*)) {
    if (function) PreOrder(1, function);
}

// ---- The search -----------------------------------------------------------------------

namespace {

// Each search takes a new number; a cluster counts as visited in it when its
// mark holds that number, so no mark needs clearing. (A cost object never
// starts a search of its own.)
uint64_t g_SearchNumber = 0;

struct SearchState {
    // A deque keeps every record where it was made, so the parent pointers
    // stay good while more are added.
    std::deque<CClusterPathRecord> records;
    CMinHeap heap;
    uint64_t number = ++g_SearchNumber;

    void Visit(CProvinceCluster* cluster) const { cluster->searchMark = number; }
    bool Visited(const CProvinceCluster* cluster) const { return cluster->searchMark == number; }
    void Offer(CProvinceCluster* cluster, float cost, CClusterPathRecord* parent) {
        records.push_back(CClusterPathRecord{cluster, cost, parent});
        heap.Push(&records.back());
    }
};

} // namespace

CClusterReach::CClusterReach(CProvinceCluster* from, CPathCost& cost) : m_Cost(cost) {
    m_Entered = ++g_SearchNumber;
    m_Refused = ++g_SearchNumber;
    if (!from) return;
    from->searchMark = m_Entered;
    m_Open.push_back(from);
}

bool CClusterReach::Reaches(const CProvinceCluster* to) {
    if (!to) return false;
    // Each cluster taken from the open list has all its links looked at
    // before the answer is given, so the walk can go on for the next one.
    while (to->searchMark != m_Entered && to->searchMark != m_Refused && !m_Open.empty()) {
        CProvinceCluster* c = m_Open.back();
        m_Open.pop_back();
        for (CClusterLink* link : c->neighbours) {
            CProvinceCluster* w = link->cluster;
            if (w->searchMark == m_Entered || w->searchMark == m_Refused) continue;
            if (m_Cost.Cost(w) >= 0.0f) {
                w->searchMark = m_Entered;
                m_Open.push_back(w);
            } else {
                w->searchMark = m_Refused;
            }
        }
    }
    return to->searchMark == m_Entered;
}

// A cluster taken from the heap a second time (pushed by several neighbours
// before it was first taken) is expanded again: the records that expansion
// pushes cost no less than the ones already there, but they take places in
// the heap and so decide which of two records of equal cost comes out first.
bool FindClusterPath(CProvinceCluster* from, CProvinceCluster* to, CPathCost& cost,
                     CList<CProvinceCluster*>& out) {
    if (!from || !to) return false;
    if (from == to) return true;
    SearchState s;
    s.Visit(from);
    for (CClusterLink* link : from->neighbours) {
        const float c = cost.Cost(link->cluster);
        if (c >= 0.0f) s.Offer(link->cluster, c, nullptr);
    }
    while (!s.heap.IsEmpty()) {
        CClusterPathRecord* r = s.heap.Pop();
        s.Visit(r->cluster);
        if (r->cluster == to) {
            for (CClusterPathRecord* a = r; a; a = a->parent)
                out.AddHead(a->cluster);
            return true;
        }
        for (CClusterLink* link : r->cluster->neighbours) {
            CProvinceCluster* w = link->cluster;
            if (s.Visited(w)) continue;
            const float c = cost.Cost(w);
            if (c >= 0.0f) s.Offer(w, r->cost + c, r);
        }
    }
    return false;
}

void FindClusterPaths(CProvinceCluster* from, const std::vector<CProvinceCluster*>& to, CPathCost& cost,
                      const std::function<void(std::size_t, const CList<CProvinceCluster*>&)>& found) {
    if (!from) return;
    // The record each target was first taken from the heap with; the single
    // search would have stopped there.
    std::vector<const CClusterPathRecord*> reached(to.size(), nullptr);
    std::size_t open = 0;
    for (CProvinceCluster* t : to)
        if (t && t != from) ++open;
    SearchState s;
    if (open > 0) {
        s.Visit(from);
        for (CClusterLink* link : from->neighbours) {
            const float c = cost.Cost(link->cluster);
            if (c >= 0.0f) s.Offer(link->cluster, c, nullptr);
        }
    }
    while (open > 0 && !s.heap.IsEmpty()) {
        CClusterPathRecord* r = s.heap.Pop();
        s.Visit(r->cluster);
        for (std::size_t i = 0; i < to.size(); ++i)
            if (to[i] == r->cluster && !reached[i]) {
                reached[i] = r;
                --open;
            }
        for (CClusterLink* link : r->cluster->neighbours) {
            CProvinceCluster* w = link->cluster;
            if (s.Visited(w)) continue;
            const float c = cost.Cost(w);
            if (c >= 0.0f) s.Offer(w, r->cost + c, r);
        }
    }
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (!to[i]) continue;
        CList<CProvinceCluster*> path;
        if (to[i] != from) {
            if (!reached[i]) continue;
            for (const CClusterPathRecord* a = reached[i]; a; a = a->parent)
                path.AddHead(a->cluster);
        }
        found(i, path);
    }
}
