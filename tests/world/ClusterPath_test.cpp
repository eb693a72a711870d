#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "MapFixture.h"
#include "world/ClusterPath.h"
#include "world/ProvinceCluster.h"

using halbrent::test::MapFixture;
using halbrent::test::RecordingCountry;

namespace {

int Draw(std::mt19937& random, int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
}

// ---- The heap ---------------------------------------------------------------------------

struct HeapOps {
    std::vector<std::unique_ptr<CClusterPathRecord>> records;
    CMinHeap heap;
    CClusterPathRecord* Push(float cost) {
        records.push_back(std::make_unique<CClusterPathRecord>());
        records.back()->cost = cost;
        heap.Push(records.back().get());
        return records.back().get();
    }
};

TEST(MinHeap, EqualCostsLeaveInTheOrderTheTreeGives) {
    const struct {
        std::vector<float> costs;
        std::vector<int> order; // indices of the pushes, as popped
    } cases[] = {
        // The last record is put at the root and never passes an equal one.
        {{1, 1, 1}, {0, 2, 1}},
        {{1, 1, 1, 1}, {0, 3, 2, 1}},
        // Of two equal children the left one rises.
        {{0, 2, 2, 5}, {0, 1, 2, 3}},
        {{3, 1, 2}, {1, 2, 0}},
    };
    for (const auto& c : cases) {
        HeapOps ops;
        std::vector<CClusterPathRecord*> pushed;
        for (float cost : c.costs)
            pushed.push_back(ops.Push(cost));
        std::vector<int> got;
        while (CClusterPathRecord* r = ops.heap.Pop())
            got.push_back(
                static_cast<int>(std::find(pushed.begin(), pushed.end(), r) - pushed.begin()));
        EXPECT_EQ(got, c.order);
        EXPECT_TRUE(ops.heap.IsEmpty());
        EXPECT_EQ(ops.heap.GetLevelSize(), 0);
    }
}

TEST(MinHeap, PopsInCostOrderUnderMixedPushesAndPops) {
    std::mt19937 random(12345);
    HeapOps ops;
    std::multiset<float> shadow;
    for (int step = 0; step < 3000; ++step) {
        if (Draw(random, 3) != 0 || shadow.empty()) {
            const float cost = static_cast<float>(Draw(random, 50));
            ops.Push(cost);
            shadow.insert(cost);
        } else {
            ASSERT_EQ(ops.heap.Top()->cost, *shadow.begin());
            CClusterPathRecord* r = ops.heap.Pop();
            ASSERT_EQ(r->cost, *shadow.begin());
            shadow.erase(shadow.begin());
        }
        ASSERT_EQ(ops.heap.GetCount(), static_cast<int>(shadow.size()));
        const int n = ops.heap.GetCount();
        const int level = ops.heap.GetLevelSize();
        ASSERT_TRUE(n == 0 ? level == 0 : level <= n && n < 2 * level) << n << " " << level;
    }
    // ForEach visits every record once.
    static int visited;
    visited = 0;
    ops.heap.ForEach([](CClusterPathRecord*) { ++visited; });
    EXPECT_EQ(visited, ops.heap.GetCount());
    ops.heap.Clear();
    EXPECT_EQ(ops.heap.GetCount(), 0);
    EXPECT_EQ(ops.heap.Pop(), nullptr);
}

TEST(MinHeap, TiesLeaveInTheSameOrderOverALongMixedRun) {
    // Pushes and pops with few distinct costs, so that nearly every move
    // meets equals: the order the records leave in, folded into one number,
    // is the tree's order of ties as the searches have always met it.
    std::mt19937 random(2024);
    HeapOps ops;
    std::vector<CClusterPathRecord*> pushed;
    std::uint64_t folded = 1469598103934665603ull;
    for (int step = 0; step < 4000; ++step) {
        if (Draw(random, 5) < 3 || ops.heap.IsEmpty()) {
            pushed.push_back(ops.Push(static_cast<float>(Draw(random, 3))));
        } else {
            CClusterPathRecord* r = ops.heap.Pop();
            const auto index =
                static_cast<std::uint64_t>(std::find(pushed.begin(), pushed.end(), r) - pushed.begin());
            folded = (folded ^ index) * 1099511628211ull;
        }
    }
    EXPECT_EQ(folded, 14133607901461236312ull);
}

// ---- The search over a graph of clusters ---------------------------------------------------

// Clusters linked by hand, with a cost per cluster.
struct Graph {
    std::vector<std::unique_ptr<CLandCluster>> nodes;
    std::map<const CProvinceCluster*, float> cost;
    explicit Graph(int n) {
        for (int i = 0; i < n; ++i)
            nodes.push_back(std::make_unique<CLandCluster>());
    }
    CProvinceCluster* operator[](int i) { return nodes[static_cast<size_t>(i)].get(); }
    void Link(int a, int b) {
        (*this)[a]->AdjustLink((*this)[b], 1);
        (*this)[b]->AdjustLink((*this)[a], 1);
    }
    int IndexOf(const CProvinceCluster* c) const {
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].get() == c) return static_cast<int>(i);
        return -1;
    }
};

// About two random links a cluster, and costs drawn from -1 (blocked) up to
// costs - 2.
void LinkAtRandom(Graph& g, std::mt19937& random, int costs) {
    const int n = static_cast<int>(g.nodes.size());
    for (int i = 0; i < n * 2; ++i) {
        const int x = Draw(random, n);
        const int y = Draw(random, n);
        if (x != y && !g[x]->FindLink(g[y])) g.Link(x, y);
    }
    for (int i = 0; i < n; ++i)
        g.cost[g[i]] = static_cast<float>(Draw(random, costs)) - 1.0f;
}

// Every cluster of the graph as a goal in a shuffled order (the start among
// them), then the first of them again and a null.
std::vector<CProvinceCluster*> ShuffledGoals(Graph& g, std::mt19937& random) {
    std::vector<CProvinceCluster*> goals;
    for (int i = 0; i < static_cast<int>(g.nodes.size()); ++i)
        goals.push_back(g[i]);
    std::shuffle(goals.begin(), goals.end(), random);
    goals.push_back(goals.front());
    goals.push_back(nullptr);
    return goals;
}

class TableCost : public CPathCost {
public:
    explicit TableCost(Graph& g) : m_Graph(g) {}
    float Cost(CProvinceCluster* c) override {
        ++calls;
        auto it = m_Graph.cost.find(c);
        return it == m_Graph.cost.end() ? 1.0f : it->second;
    }
    int calls = 0;

private:
    Graph& m_Graph;
};

std::vector<int> Path(Graph& g, int from, int to, bool* found = nullptr) {
    TableCost cost(g);
    CList<CProvinceCluster*> out;
    const bool ok = FindClusterPath(g[from], g[to], cost, out);
    if (found) *found = ok;
    std::vector<int> v;
    for (CProvinceCluster* c : out)
        v.push_back(g.IndexOf(c));
    return v;
}

TEST(ClusterPath, StartEqualsGoalAddsNothingEvenWhenBlocked) {
    Graph g(2);
    g.Link(0, 1);
    g.cost[g[0]] = -1.0f;
    bool found = false;
    EXPECT_TRUE(Path(g, 0, 0, &found).empty());
    EXPECT_TRUE(found);
}

TEST(ClusterPath, NeighbourIsAOneStepPath) {
    Graph g(3);
    g.Link(0, 1);
    g.Link(1, 2);
    EXPECT_EQ(Path(g, 0, 1), (std::vector<int>{1}));
    EXPECT_EQ(Path(g, 0, 2), (std::vector<int>{1, 2}));
}

TEST(ClusterPath, BlockedOrUnreachableGoalsFailAndLeaveTheListAlone) {
    Graph g(4);
    g.Link(0, 1);
    g.Link(0, 2);
    g.Link(1, 3);
    g.cost[g[1]] = -1.0f;
    g.cost[g[2]] = std::numeric_limits<float>::quiet_NaN();
    TableCost cost(g);
    CList<CProvinceCluster*> out;
    out.AddTail(g[0]);
    EXPECT_FALSE(FindClusterPath(g[0], g[3], cost, out));
    EXPECT_EQ(cost.calls, 2); // every neighbour of the start blocked: done at once
    ASSERT_EQ(out.GetCount(), 1);
    EXPECT_EQ(out.First()->value, g[0]);
}

TEST(ClusterPath, TheCheapestPathWinsAndGoesBeforeWhatTheListHolds) {
    // 0 - 1 - 4 (1 costs 10); 0 - 2 - 3 - 4 (all 1)
    Graph g(5);
    g.Link(0, 1);
    g.Link(1, 4);
    g.Link(0, 2);
    g.Link(2, 3);
    g.Link(3, 4);
    g.cost[g[1]] = 10.0f;
    TableCost cost(g);
    CList<CProvinceCluster*> out;
    out.AddTail(g[1]);
    ASSERT_TRUE(FindClusterPath(g[0], g[4], cost, out));
    std::vector<int> v;
    for (CProvinceCluster* c : out)
        v.push_back(g.IndexOf(c));
    EXPECT_EQ(v, (std::vector<int>{2, 3, 4, 1}));
}

TEST(ClusterPath, TiesAreBrokenByTheHeapOrder) {
    // A diamond of equal costs: the branch pushed first reaches the goal's
    // record first, every time.
    Graph g(4);
    g.Link(0, 1);
    g.Link(0, 2);
    g.Link(1, 3);
    g.Link(2, 3);
    for (int run = 0; run < 3; ++run)
        EXPECT_EQ(Path(g, 0, 3), (std::vector<int>{1, 3}));
    // With the links of the start in the other order, the other branch.
    Graph h(4);
    h.Link(0, 2);
    h.Link(0, 1);
    h.Link(1, 3);
    h.Link(2, 3);
    EXPECT_EQ(Path(h, 0, 3), (std::vector<int>{2, 3}));
}

TEST(ClusterPath, CostsMatchTheCheapestOnRandomGraphs) {
    // Path costs against a plain shortest-path reference (Bellman-Ford).
    std::mt19937 random(77);
    for (int round = 0; round < 40; ++round) {
        const int n = 8 + Draw(random, 10);
        Graph g(n);
        LinkAtRandom(g, random, 6);
        std::vector<float> best(static_cast<size_t>(n), 1e9f);
        best[0] = 0;
        for (int pass = 0; pass < n; ++pass)
            for (int x = 0; x < n; ++x)
                for (CClusterLink* link : g[x]->neighbours) {
                    const int y = g.IndexOf(link->cluster);
                    const float c = g.cost[g[y]];
                    if (c >= 0 && best[x] + c < best[y] && y != 0) best[y] = best[x] + c;
                }
        for (int to = 1; to < n; ++to) {
            bool found = false;
            const std::vector<int> p = Path(g, 0, to, &found);
            ASSERT_EQ(found, best[static_cast<size_t>(to)] < 1e9f) << round << " " << to;
            if (!found) continue;
            float sum = 0;
            int prev = 0;
            for (int step : p) {
                EXPECT_TRUE(g[prev]->FindLink(g[step]));
                sum += g.cost[g[step]];
                prev = step;
            }
            EXPECT_EQ(prev, to);
            EXPECT_FLOAT_EQ(sum, best[static_cast<size_t>(to)]);
        }
    }
}

TEST(ClusterPath, OneSearchToManyGoalsFindsEachSingleSearchsPath) {
    // Small costs with zeros make many ties and records taken twice, where
    // the heap's order decides which of the equal paths is found.
    std::mt19937 random(91);
    for (int round = 0; round < 40; ++round) {
        const int n = 6 + Draw(random, 12);
        Graph g(n);
        LinkAtRandom(g, random, 4);
        const int from = Draw(random, n);
        const std::vector<CProvinceCluster*> goals = ShuffledGoals(g, random);
        std::vector<std::pair<std::size_t, std::vector<int>>> single;
        for (std::size_t i = 0; i < goals.size(); ++i) {
            if (!goals[i]) continue;
            bool found = false;
            std::vector<int> p = Path(g, from, g.IndexOf(goals[i]), &found);
            if (found) single.emplace_back(i, std::move(p));
        }
        std::vector<std::pair<std::size_t, std::vector<int>>> many;
        TableCost cost(g);
        FindClusterPaths(g[from], goals, cost, [&](std::size_t i, const CList<CProvinceCluster*>& path) {
            std::vector<int> v;
            for (CProvinceCluster* c : path)
                v.push_back(g.IndexOf(c));
            many.emplace_back(i, std::move(v));
        });
        EXPECT_EQ(many, single) << "round " << round;
    }
}

TEST(ClusterPath, OneWalkAnswersWhereEverySearchWouldFindAPath) {
    // Asked in a shuffled order, with the start, blocked clusters, a goal
    // asked again and a null among the questions: each answer is the
    // single search's, and the walk asks the cost once per cluster at most.
    std::mt19937 random(123);
    for (int round = 0; round < 60; ++round) {
        const int n = 4 + Draw(random, 16);
        Graph g(n);
        LinkAtRandom(g, random, 3);
        const int from = Draw(random, n);
        const std::vector<CProvinceCluster*> goals = ShuffledGoals(g, random);
        // The searches first: they share the clusters' marks with the walk.
        std::vector<bool> found(goals.size(), false);
        for (size_t i = 0; i < goals.size(); ++i) {
            bool ok = false;
            if (goals[i]) Path(g, from, g.IndexOf(goals[i]), &ok);
            found[i] = ok;
        }
        TableCost cost(g);
        CClusterReach reach(g[from], cost);
        for (size_t i = 0; i < goals.size(); ++i)
            EXPECT_EQ(reach.Reaches(goals[i]), found[i]) << "round " << round << " goal " << g.IndexOf(goals[i]);
        EXPECT_LE(cost.calls, n) << "round " << round;
    }
}

// ---- The cost objects on a map ----------------------------------------------------------------

// Land: 1 (A) - 2 (B) - 3 (nobody's owner 0) - 4 (rebels) - 5 (no owner,
// held by A).
class PathCostTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        for (int id = 1; id <= 6; ++id)
            Land(id);
        Chain({1, 2, 3, 4});
        a = Country(10);
        b = Country(11);
        Give(1, a);
        Give(2, b);
        Give(3, Country(0));
        Give(4, Country(296));
        GetProvince(5)->SetController(a); // held, nobody owns it
        Give(6, a);
        GetProvince(6)->SetController(b); // A's own land that B holds
        BuildProvinceClusters();
    }
    RecordingCountry* a = nullptr;
    RecordingCountry* b = nullptr;
};

TEST_F(PathCostTest, RelationCostByWhoOwnsTheCluster) {
    CRelationPathCost cost(a);
    CAccessPathCost access(a);
    auto at = [](int id) { return GetProvince(id)->cluster; };
    EXPECT_EQ(cost.Cost(at(1)), 1.0f); // may enter: 1 whoever owns it
    EXPECT_EQ(access.Cost(at(1)), 1.0f);
    EXPECT_EQ(cost.Cost(at(6)), 0.0f); // its own land it may not enter
    EXPECT_EQ(access.Cost(at(6)), -1.0f);
    a->GetRelationTable()->Get(11)->SetValue(200.0f);
    EXPECT_EQ(cost.Cost(at(2)), 0.0f);
    a->GetRelationTable()->Get(11)->SetValue(-150.0f);
    EXPECT_EQ(cost.Cost(at(2)), 350.0f);
    EXPECT_EQ(cost.Cost(at(3)), -1.0f); // index 0
    EXPECT_EQ(cost.Cost(at(4)), -1.0f); // the rebels
    EXPECT_EQ(cost.Cost(at(5)), -1.0f); // no owner
    EXPECT_EQ(access.Cost(at(5)), 1.0f);
    CLandCluster empty;
    EXPECT_EQ(cost.Cost(&empty), -1.0f);
    EXPECT_EQ(access.Cost(&empty), -1.0f);
}

TEST_F(PathCostTest, ProvincesAreConnectedOverClustersTheCountryMayEnter) {
    EXPECT_TRUE(a->AreProvincesConnected(GetProvince(1), GetProvince(1)));
    EXPECT_FALSE(a->AreProvincesConnected(GetProvince(1), GetProvince(2))); // no access to B
    SetAlliance(a, b);
    EXPECT_TRUE(a->AreProvincesConnected(GetProvince(1), GetProvince(2)));
    b->GetRelationTable()->Get(10)->sameAlliance = 0;
    a->GetRelationTable()->Get(11)->sameAlliance = 0;
    b->GetRelationTable()->Get(10)->militaryAccess = 1;
    EXPECT_TRUE(a->AreProvincesConnected(GetProvince(1), GetProvince(2)));
    // A province in no cluster is connected to nothing.
    Land(7);
    EXPECT_FALSE(a->AreProvincesConnected(GetProvince(1), GetProvince(7)));
}

} // namespace
