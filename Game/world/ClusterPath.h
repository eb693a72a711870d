// The cluster path search: a cheapest chain of province clusters from one
// cluster to another over the clusters' links. A cost object says what
// entering a cluster costs and whether it may be entered at all. The search
// is a uniform-cost search over a binary min-heap kept as a complete
// binary tree, so that ties are broken the same way on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/List.h"

class CCountry;
class CProvinceCluster;

class CPathCost {
public:
    // The cost of entering the cluster; a negative value (or not a number)
    // means it may not be entered.
    virtual float Cost(CProvinceCluster* cluster) = 0;
    virtual ~CPathCost() = default;
};

// 1 for a cluster whose first province the country may enter, else blocked.
class CAccessPathCost : public CPathCost {
public:
    explicit CAccessPathCost(const CCountry* country) : m_Country(country) {}
    float Cost(CProvinceCluster* cluster) override;

private:
    const CCountry* m_Country;
};

// The computer opponents' cost: 1 where the country may enter, 0 on its own
// land, blocked for land of no real country, otherwise 200 less the
// country's relation toward the owner (0..400).
class CRelationPathCost : public CPathCost {
public:
    explicit CRelationPathCost(const CCountry* country) : m_Country(country) {}
    float Cost(CProvinceCluster* cluster) override;

private:
    const CCountry* m_Country;
};

struct CClusterPathRecord {
    CProvinceCluster* cluster = nullptr;
    float cost = 0.0f; // summed from the start
    CClusterPathRecord* parent = nullptr;
};

// Min-heap of records by cost, kept as a complete binary tree by position:
// position 1 is the root, position k has the children 2k and 2k + 1, and the
// last position is the count. A record never passes one of equal cost, and
// of two children of equal cost the left one rises. The heap owns none of
// the records.
class CMinHeap {
public:
    CMinHeap() = default;
    CMinHeap(const CMinHeap&) = delete;
    CMinHeap& operator=(const CMinHeap&) = delete;
    virtual ~CMinHeap() = default;
    virtual CClusterPathRecord* Top() const;
    virtual int GetCount() const { return m_Count; }
    virtual bool IsEmpty() const { return m_Count == 0; }
    virtual CClusterPathRecord* Pop();
    virtual void Clear();
    // Root first, then the left subtree, then the right subtree.
    virtual void ForEach(void (*function)(CClusterPathRecord*));
    void Push(CClusterPathRecord* record);
    int GetLevelSize() const { return m_LevelSize; }

private:
    // Takes the record at the last position out of the tree.
    CClusterPathRecord* RemoveLast();
    void PreOrder(int position, void (*function)(CClusterPathRecord*)) const;

    std::vector<CClusterPathRecord*> m_Slots; // by position; 0 unused
    int m_Count = 0;
    int m_LevelSize = 0;
};

// True when `to` can be reached from `from`; the clusters of the path (the
// first one entered after `from` .. `to`) are then put in front of what the
// output list holds. Nothing is added for from == to. False leaves the list
// unchanged.
bool FindClusterPath(CProvinceCluster* from, CProvinceCluster* to, CPathCost& cost,
                     CList<CProvinceCluster*>& out);

// Whether FindClusterPath would find a path from one cluster to others,
// from one walk that goes on only as far as each question needs: a path
// exists exactly when a chain of links leads there through clusters the
// cost lets in, whatever the costs are. The cost object must give a cluster
// the same answer however often it is asked, the links must stay as they
// are, and no other cluster search may run while the object is in use (they
// share the clusters' marks).
class CClusterReach {
public:
    CClusterReach(CProvinceCluster* from, CPathCost& cost);
    // True for the start itself, as FindClusterPath.
    bool Reaches(const CProvinceCluster* to);

private:
    CPathCost& m_Cost;
    std::vector<CProvinceCluster*> m_Open;
    // The marks of the clusters entered and of those the cost keeps out.
    uint64_t m_Entered = 0;
    uint64_t m_Refused = 0;
};

// FindClusterPath from one cluster to each of several in one search: the
// search runs as each of the single ones would until it reaches its target,
// so every path is the one that search finds. found(i, path) is called for
// each target i that can be reached, in the targets' order (path empty for
// the start itself). The cost object must give a cluster the same cost
// however often it is asked during the search.
void FindClusterPaths(CProvinceCluster* from, const std::vector<CProvinceCluster*>& to, CPathCost& cost,
                      const std::function<void(std::size_t, const CList<CProvinceCluster*>&)>& found);
