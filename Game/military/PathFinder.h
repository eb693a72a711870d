// Province paths for a mover (a unit, or none) by a best-first search over the
// province adjacency graph, and travel times in days. What may be entered,
// what a step costs and how far the goal seems are the finder classes' own
// operations; the search itself is one algorithm.
//
// The search is not a least-cost search: a node already in the open heap
// whose cost improves keeps its heap place, and the heuristics are scaled
// estimates. Its bookkeeping lives in one table per province and one global
// heap, so only one search runs at a time (everything runs on the main
// thread) and a search allocates nothing beyond the path it returns.
#pragma once

#include <vector>

#include "core/List.h"

class CProvince;
class CUnit;
struct SAdjacency;

// Terrain cost of entering a province: (vegetation cost + topology cost) x 15.
float TerrainCost(const CProvince& p);
// The distance heuristic: the wrapped centre distance x 0.002 on water,
// x 0.012 on land.
float DistanceHeuristic(const CProvince& node, const CProvince& goal);
// The same from the node's centre and water flag and the goal's centre.
float DistanceHeuristic(int x, int y, bool water, int goalX, int goalY);

class CPathFinder : public CList<CProvince*> {
public:
    ~CPathFinder() override = default;

    // Empties the path, then searches from start to goal; the path holds the
    // provinces from the first to enter up to the goal.
    bool Search(const CUnit* mover, int start, int goal);
    // Days from `from` to `to`: the leg time for neighbours, else the sum of
    // the leg times along a searched path (1 when there is none).
    int TravelTime(const CUnit* mover, int from, int to);
    // The days of one leg between neighbours (record: the adjacency record
    // leading there, or null).
    static int LegTime(const CUnit* mover, int from, int to, const SAdjacency* record);

    // The path as province ids.
    int PathLength() const { return GetCount(); }

    virtual bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal);
    // True when no path can exist whatever the search tries, so that it
    // fails at once instead of exploring everything it can reach. Never true
    // for a pair the search would join.
    virtual bool CannotReach(const CProvince& start, const CProvince& goal);
    virtual bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current,
                          const CProvince& neighbour, const SAdjacency& record);
    virtual bool IsGoal(const CUnit* mover, const CProvince& goal, const CProvince& node);
    virtual float StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                           const SAdjacency& record);
    virtual float Heuristic(const CUnit* mover, const CProvince& node, const CProvince& goal);
    // True when StepCost reads nothing of the province stepped from: only the
    // mover, the neighbour and whether the record is a crossing. A search
    // then works out each neighbour's cost once for each of the two kinds of
    // record. A finder whose StepCost reads more leaves it false.
    virtual bool StepCostByNeighbour() const { return false; }
    // Called whenever a node gets a new parent.
    virtual void Visit(const CProvince& node);

    // The search from start to goal (both provinces, the start tests
    // passed) with the operations above; a final finder class runs it with
    // its own operations called directly.
    virtual bool Explore(const CUnit* mover, int start, int goal);

    // The search table of a province, for the finders' own rules.
    static const CProvince* ParentOf(const CProvince& node);
    static bool HasSeaMark(const CProvince& node);
    static void SetSeaMark(const CProvince& node);
};

// Whether two provinces lie on one land mass: joined by a chain of
// adjacency records (either way, crossings included) between provinces
// that are not water. False for water or ids outside 1..2863. The masses are
// worked out on first use and again whenever they say two provinces are
// apart, so a change of the map since can only cost time, never an answer.
bool OnOneLandMass(int a, int b);
// For a caller that asks about many provinces of one unchanged map: the
// masses brought up to date with the map as it is (one full check), then
// each province's mass (0 for water and ids outside 1..2863) without
// checking again. Two provinces lie on one land mass when their masses are
// equal and not 0.
void RefreshLandMasses();
int LandMassOf(int id);

// The default set.
class CUnitPathFinder : public CPathFinder {
public:
    bool StepCostByNeighbour() const override { return true; }
};

class CLandPathFinder : public CPathFinder {
public:
    bool StepCostByNeighbour() const override { return true; }
    bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) override;
    // Two land provinces on different land masses: the land finder's steps
    // never leave the land, so it cannot join them.
    bool CannotReach(const CProvince& start, const CProvince& goal) override;
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
    float StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                   const SAdjacency& record) override;
    // A goal that a plain record of the start leads to is the whole path: the
    // search enters it from the start at once (entering the goal passes every
    // test but the crossing's), and any other way in costs at least that step
    // again (every path ends with a step into the goal, no step is cheaper
    // over a crossing, each costs 1 or more), so it never takes another
    // parent. Else the search.
    bool Explore(const CUnit* mover, int start, int goal) override;
    // A province of the path is colonial land for the country.
    bool PathCrossesColonialLand(const class CCountry* country) const;
};

class CSafeLandPathFinder : public CLandPathFinder {
public:
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
};

class CNavalPathFinder : public CPathFinder {
public:
    bool StepCostByNeighbour() const override { return true; }
    bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) override;
    // Two provinces that no chain of naval steps joins (seas that never
    // meet, a port on another sea): the search would first sail everything
    // it can reach.
    bool CannotReach(const CProvince& start, const CProvince& goal) override;
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
};

class CSafeNavalPathFinder : public CNavalPathFinder {
public:
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
};

class CTransportPathFinder final : public CPathFinder {
public:
    bool StepCostByNeighbour() const override { return true; }
    bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) override;
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
    float StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                   const SAdjacency& record) override;
    float Heuristic(const CUnit* mover, const CProvince& node, const CProvince& goal) override;
    void Visit(const CProvince& node) override;
    bool Explore(const CUnit* mover, int start, int goal) override;
};

class CNavalDistancePathFinder : public CPathFinder {
public:
    bool CanStart(const CUnit* mover, const CProvince& start, const CProvince& goal) override;
    bool CanEnter(const CUnit* mover, const CProvince& goal, const CProvince& current, const CProvince& neighbour,
                  const SAdjacency& record) override;
    float StepCost(const CUnit* mover, const CProvince& current, const CProvince& neighbour,
                   const SAdjacency& record) override;
};

// The naval distance finder without a mover (CNavalDistancePathFinder with a
// null mover), over a compact copy of the static province fields it reads:
// centres, water flags and the adjacency records it may follow, each with its
// step cost. It takes the same steps in the same order and finds the same
// paths, without the finder's per-step lookups, for the many searches of the
// naval distance table. The copy is taken from the provinces as they stand
// when it is made; it does not follow later changes.
//
// The copy numbers the provinces afresh, those a naval search can enter
// (water other than lakes, and ports) first, so that what one search touches
// lies close together; the state of a search is kept field by field, the
// estimates the heap compares in one array of their own.
class CNavalDistanceSearch {
public:
    CNavalDistanceSearch();
    // The provinces from start (excluded) to goal (included) in order; false
    // (and an empty path) when there is none.
    bool Search(int start, int goal, std::vector<int>& path);
    // Marks what a search from start can reach; Reached then answers for
    // each goal without a search of its own. A search to a goal that is not
    // reached fails, whatever its estimates.
    void MarkReachable(int start);
    bool Reached(int goal) const;

private:
    struct SEdge {
        int to; // the copy's number
        float cost;
    };
    struct SNode {
        int x = 0, y = 0;
        bool water = false;
        bool goalAllowed = false; // water, or a land province with a port sea zone
        int firstEdge = 0, endEdge = 0;
        int id = 0; // the province
    };
    void Push(int n);
    int Pop();

    std::vector<int> m_Number; // province id -> the copy's number; 0 for slot 0 alone
    std::vector<SNode> m_Nodes;
    std::vector<SEdge> m_Edges;
    // The search state by the copy's number.
    std::vector<float> m_F;
    std::vector<float> m_G;
    std::vector<float> m_H; // estimates, set on first touch
    std::vector<int> m_Parent;
    std::vector<unsigned char> m_Flags; // kOpen | kTouched
    std::vector<int> m_Heap; // index 0 unused
    int m_HeapSize = 0;
    std::vector<int> m_Touched;
    std::vector<unsigned char> m_Reached;
    std::vector<int> m_Stack;
};
