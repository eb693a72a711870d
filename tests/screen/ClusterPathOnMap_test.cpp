// The cluster path search against a reference copy of its first form (a
// visited list searched from its head, one allocation per record), on hand
// graphs full of equal costs and on the clusters of the generated map. Both
// must ask the cost object the same questions in the same order and find the
// same paths: the order of the heap decides between paths of equal cost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "support/TestSupport.h"
#include "world/ClusterPath.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"

namespace fs = std::filesystem;

namespace {

// Takes the cheapest record from the heap until the goal comes out. A cluster is marked as visited
// only when it is popped, so it can lie in the heap several times under different parents, and a
// second pop asks about its unvisited neighbours again. Those repeated questions are part of what
// the tests compare, so adding a check at the pop would change the reference.
bool ReferenceClusterPath(CProvinceCluster* from, CProvinceCluster* to, CPathCost& cost,
                          CList<CProvinceCluster*>& out) {
    if (!from || !to) return false;
    // A search from a cluster to itself succeeds with no question asked and nothing added to the
    // list.
    if (from == to) return true;
    // The heap and the parent links hold raw pointers to the records. Each record has its own
    // allocation, so a growing vector moves the owners but not the records.
    std::vector<std::unique_ptr<CClusterPathRecord>> records;
    CList<CProvinceCluster*> visited;
    CMinHeap heap;
    auto offer = [&](CProvinceCluster* c, float total, CClusterPathRecord* parent) {
        records.push_back(
            std::make_unique<CClusterPathRecord>(CClusterPathRecord{c, total, parent}));
        heap.Push(records.back().get());
    };
    // The start is marked but gets no record, so it is not part of the path; its neighbours have a
    // null parent, which ends the walk back.
    visited.AddTail(from);
    for (CClusterLink* link : from->neighbours) {
        const float c = cost.Cost(link->cluster);
        // The comparison turns away negative costs and NaN alike, since a comparison with NaN is
        // false. Written as a test for c < 0, it would let NaN into the heap.
        if (c >= 0.0f) offer(link->cluster, c, nullptr);
    }
    while (!heap.IsEmpty()) {
        CClusterPathRecord* r = heap.Pop();
        visited.AddTail(r->cluster);
        if (r->cluster == to) {
            // Walks from the goal to the first step and puts each cluster at the head. For a way
            // from A over B to C it adds C, then B, and the list reads B, C and then whatever it
            // held before.
            for (CClusterPathRecord* a = r; a; a = a->parent)
                out.AddHead(a->cluster);
            return true;
        }
        for (CClusterLink* link : r->cluster->neighbours) {
            CProvinceCluster* w = link->cluster;
            if (visited.Contains(w)) continue;
            const float c = cost.Cost(w);
            if (c >= 0.0f) offer(w, r->cost + c, r);
        }
    }
    return false;
}

// Costs from a fixed table per cluster (1 where the table has none), with
// every question recorded.
class RecordingCost : public CPathCost {
public:
    // The question is recorded before the lookup, so blocked clusters and those without an entry
    // count as asked too.
    float Cost(CProvinceCluster* cluster) override {
        asked.push_back(cluster);
        const auto it = table.find(cluster);
        return it == table.end() ? 1.0f : it->second;
    }
    std::map<const CProvinceCluster*, float> table;
    std::vector<const CProvinceCluster*> asked;
};

// The defaulted comparison covers all three members, so two searches are equal only with the same
// answer, the same path and the same questions in the same order.
struct Outcome {
    bool found = false;
    std::vector<CProvinceCluster*> path;
    std::vector<const CProvinceCluster*> asked;
    bool operator==(const Outcome&) const = default;
};

template <class Search>
Outcome Run(Search search, CProvinceCluster* from, CProvinceCluster* to,
            const std::vector<std::pair<const CProvinceCluster*, float>>& table) {
    RecordingCost cost;
    cost.table.insert(table.begin(), table.end());
    CList<CProvinceCluster*> out;
    // An address that is compared but not dereferenced here. A search that cleared the list or
    // added behind the old content would put it in another place than the reference does.
    CProvinceCluster* sentinel = reinterpret_cast<CProvinceCluster*>(uintptr_t{8});
    out.AddTail(sentinel); // what the list held stays behind the path
    Outcome o;
    o.found = search(from, to, cost, out);
    for (CProvinceCluster* c : out)
        o.path.push_back(c);
    o.asked = std::move(cost.asked);
    return o;
}

// Expects both searches to agree on every pair; answers how many were found.
int CompareAllPairs(const std::vector<CProvinceCluster*>& from,
                    const std::vector<CProvinceCluster*>& to,
                    const std::vector<std::pair<const CProvinceCluster*, float>>& table) {
    int found = 0;
    for (CProvinceCluster* a : from)
        for (CProvinceCluster* b : to) {
            const Outcome want = Run(ReferenceClusterPath, a, b, table);
            const Outcome got = Run(FindClusterPath, a, b, table);
            EXPECT_EQ(got.found, want.found);
            EXPECT_TRUE(got == want) << "path or questions differ";
            // Stops at the first difference, so one fault does not repeat itself for every
            // remaining pair.
            if (!(got == want)) return found;
            found += got.found;
        }
    return found;
}

TEST(ClusterPathReference, SameOnRandomGraphsWithManyEqualCosts) {
    // The standard fixes the output of mt19937 for a given seed, and draw avoids the library's
    // distributions, whose results may differ, so the drawn numbers do not depend on the library.
    std::mt19937 random(2024);
    auto draw = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int found = 0, pairs = 0;
    for (int round = 0; round < 60; ++round) {
        const int n = 6 + draw(30);
        std::vector<std::unique_ptr<CLandCluster>> nodes;
        std::vector<CProvinceCluster*> all;
        for (int i = 0; i < n; ++i) {
            nodes.push_back(std::make_unique<CLandCluster>());
            all.push_back(nodes.back().get());
        }
        // The bound is drawn anew at each test of the loop. With n = 10 the first ten rounds
        // always run, from k = 10 a draw of 0 ends the loop, from k = 20 a draw of 1 does too, and
        // k = 30 is the end.
        for (int k = 0; k < n * (1 + draw(3)); ++k) {
            CProvinceCluster* a = all[static_cast<size_t>(draw(n))];
            CProvinceCluster* b = all[static_cast<size_t>(draw(n))];
            // Self links and repeated pairs are skipped but still use up a round. The links that
            // remain are made in both directions.
            if (a == b || a->FindLink(b)) continue;
            a->AdjustLink(b, 1);
            b->AdjustLink(a, 1);
        }
        // Small whole costs, zeros among them, and a few blocked clusters.
        std::vector<std::pair<const CProvinceCluster*, float>> table;
        // Even rounds draw from the first four entries and have no blocked cluster; odd rounds
        // draw from all six and so include -1 and NaN. The 1 stands twice to make equal costs more
        // frequent.
        const float kinds[] = {0.0f, 1.0f,  1.0f,
                               2.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
        for (CProvinceCluster* c : all)
            table.emplace_back(c, kinds[draw(round % 2 ? 6 : 4)]);
        found += CompareAllPairs(all, all, table);
        pairs += n * n;
        if (HasFailure()) return;
    }
    // Guards against a run in which most searches fail and the comparison proves little. The pairs
    // of a cluster with itself are counted here as found.
    EXPECT_GT(found, pairs / 3);
}

// The generated map's land dealt out to forty countries in connected blocks
// grown from scattered seeds, as in a scenario.
class ClusterPathOnMap : public ::testing::Test {
protected:
    void SetUp() override {
        // The folders are real and their entries are links, so the world is reached without a copy
        // and a new file would land in the temporary folder.
        for (const char* dir : {"map", "db"}) {
            fs::create_directories(folder.path() / dir);
            for (const auto& e : fs::directory_iterator(halbrent::test::sampleWorldSmall() / dir))
                fs::create_symlink(e.path(), folder.path() / dir / e.path().filename());
        }
        platform::setGameFolder(folder.path());
        ASSERT_TRUE(LoadMap());
        std::mt19937 random(1835);
        std::vector<int> frontier;
        for (int i = 1; i <= 40; ++i) {
            CCountry* c = CCountry::Create(i);
            // Up to a hundred draws look for a land province without a controller; a country that
            // finds none stays without land.
            for (int tries = 0; tries < 100; ++tries) {
                CProvince* p = GetProvince(1 + static_cast<int>(random() % kProvinceLastId));
                if (p->IsLand() && !p->controller) {
                    p->SetOwner(c);
                    p->SetController(c);
                    frontier.push_back(p->GetNumber());
                    break;
                }
            }
        }
        // The list grows while it is walked, hence the index: push_back may invalidate iterators.
        // Working from the front lets the countries grow in turn, ring by ring. A province gets
        // its controller as it is added, so it enters only once.
        for (size_t i = 0; i < frontier.size(); ++i) {
            CProvince* p = GetProvince(frontier[i]);
            for (int k = 0; k < p->GetAdjacencyCount(); ++k) {
                CProvince* q = FindProvince(p->GetAdjacency(k).neighbour);
                if (!q || !q->IsLand() || q->controller) continue;
                q->SetOwner(p->controller);
                q->SetController(p->controller);
                frontier.push_back(q->GetNumber());
            }
        }
        // The clusters are built after the last province has its controller, so that they reflect
        // the finished division of the land.
        BuildProvinceClusters();
        for (CProvinceCluster* c : SeaClusters())
            clusters.push_back(c);
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i))
                for (CProvinceCluster* k : c->clusters)
                    clusters.push_back(k);
    }
    // Takes down in the reverse order of SetUp: the provinces point at their countries, so they
    // are cleared while the countries still exist.
    void TearDown() override {
        FreeProvinceClusters();
        for (int id = 1; id <= kProvinceLastId; ++id)
            GetProvince(id)->ClearDynamic();
        DestroyAllCountries();
        UnloadMap();
        platform::setGameFolder({});
    }
    halbrent::test::TempDir folder;
    std::vector<CProvinceCluster*> clusters;
};

TEST_F(ClusterPathOnMap, SameAsTheReferenceOnManyPairs) {
    ASSERT_GT(clusters.size(), 60u);
    std::mt19937 random(7);
    std::vector<CProvinceCluster*> from, to;
    // Forty starts and forty goals are compared each with each, which makes 1600 searches; the
    // first pass must find more than 1000 of them.
    for (int k = 0; k < 40; ++k) {
        from.push_back(clusters[random() % clusters.size()]);
        to.push_back(clusters[random() % clusters.size()]);
    }
    // Every cluster at cost 1, then costs 0..2 with every seventh blocked.
    const int found = CompareAllPairs(from, to, {});
    EXPECT_GT(found, 1000);
    std::vector<std::pair<const CProvinceCluster*, float>> table;
    // Indices 3, 10, 17 and so on are blocked. No random number is drawn for them, so moving the
    // blocked places would also change the costs of the clusters after them.
    for (size_t i = 0; i < clusters.size(); ++i)
        table.emplace_back(clusters[i], i % 7 == 3 ? -1.0f : static_cast<float>(random() % 3));
    CompareAllPairs(from, to, table);
}

} // namespace
