#include "world/ClusterPath.h"

#include <cstdint>
#include <deque>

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
    return m_Root ? m_Root->value : nullptr;
}

void CMinHeap::Push(CClusterPathRecord* record) {
    if (m_Count == 0) {
        m_Count = 1;
        m_LevelSize = 1;
        m_Root = new Node{record, nullptr, nullptr};
        return;
    }
    ++m_Count;
    if (m_Count >= 2 * m_LevelSize) m_LevelSize *= 2;
    // The walk to the new position; the nodes passed are kept for the sift.
    Node* path[32];
    int depth = 0;
    Node* node = m_Root;
    int base = m_LevelSize;
    int half = m_LevelSize / 2;
    for (;;) {
        path[depth++] = node;
        const bool left = m_Count < base + half;
        if (!left) base += half;
        Node*& child = left ? node->left : node->right;
        if (half == 1) {
            child = new Node{record, nullptr, nullptr};
            path[depth++] = child;
            break;
        }
        node = child;
        half /= 2;
    }
    // Sift up: a record rises only past records of higher cost.
    for (int i = depth - 1; i > 0; --i) {
        Node* child = path[i];
        Node* parent = path[i - 1];
        if (child->value->cost < parent->value->cost) {
            CClusterPathRecord* t = child->value;
            child->value = parent->value;
            parent->value = t;
        }
    }
}

CClusterPathRecord* CMinHeap::RemoveLast() {
    if (m_Count == 0) return nullptr;
    CClusterPathRecord* r = nullptr;
    if (m_Count == 1) {
        r = m_Root->value;
        delete m_Root;
        m_Root = nullptr;
    } else {
        Node* node = m_Root;
        int base = m_LevelSize;
        int half = m_LevelSize / 2;
        for (;;) {
            const bool left = m_Count < base + half;
            if (!left) base += half;
            Node*& child = left ? node->left : node->right;
            if (half == 1) {
                r = child->value;
                delete child;
                child = nullptr;
                break;
            }
            node = child;
            half /= 2;
        }
    }
    --m_Count;
    if (m_Count < m_LevelSize) m_LevelSize /= 2;
    return r;
}

CClusterPathRecord* CMinHeap::Pop() {
    if (m_Count == 0) return nullptr;
    CClusterPathRecord* r = RemoveLast();
    if (!m_Root) return r;
    CClusterPathRecord* result = m_Root->value;
    Node* node = m_Root;
    for (;;) {
        if (node->left && node->right) {
            CClusterPathRecord* l = node->left->value;
            CClusterPathRecord* rr = node->right->value;
            if (l->cost <= rr->cost && l->cost < r->cost) {
                node->value = l;
                node = node->left;
            } else if (rr->cost < r->cost) {
                node->value = rr;
                node = node->right;
            } else {
                break;
            }
        } else if (Node* only = node->left ? node->left : node->right) {
            if (only->value->cost < r->cost) {
                node->value = only->value;
                node = only;
            } else {
                break;
            }
        } else {
            break;
        }
    }
    node->value = r;
    return result;
}

void CMinHeap::Clear() {
    while (m_Count > 0)
        RemoveLast();
}

void CMinHeap::PreOrder(Node* node, void (*function)(CClusterPathRecord*)) {
    if (!node) return;
    function(node->value);
    PreOrder(node->left, function);
    PreOrder(node->right, function);
}

void CMinHeap::ForEach(void (*function)(CClusterPathRecord*)) {
    if (function) PreOrder(m_Root, function);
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
