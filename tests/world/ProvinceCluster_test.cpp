#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "MapFixture.h"
#include "world/Harbour.h"
#include "world/ProvinceCluster.h"

using halbrent::test::MapFixture;
using halbrent::test::RecordingCountry;

namespace {

std::vector<int> Ids(const CProvinceCluster* c) {
    std::vector<int> ids;
    for (CProvince* p : c->provinces)
        ids.push_back(p->GetNumber());
    return ids;
}

std::vector<CProvinceCluster*> Clusters(const CCountry* c) {
    std::vector<CProvinceCluster*> v;
    for (CProvinceCluster* k : c->clusters)
        v.push_back(k);
    return v;
}

std::vector<CProvinceCluster*> g_Deleted;

// Every cluster reachable from a province.
std::set<CProvinceCluster*> AllClusters() {
    std::set<CProvinceCluster*> all;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (GetProvince(id)->cluster) all.insert(GetProvince(id)->cluster);
    return all;
}

// The invariants every build and control change keeps: membership both ways,
// one controller per land cluster listed once with it, connected and maximal
// land clusters, and links equal to the counts recomputed from the neighbour
// arrays (hence symmetric and never to the cluster itself).
void CheckInvariants() {
    const std::set<CProvinceCluster*> all = AllClusters();
    for (CProvinceCluster* c : all) {
        SCOPED_TRACE(testing::Message()
                     << "cluster of " << c->provinces.First()->value->GetNumber());
        ASSERT_FALSE(c->provinces.IsEmpty());
        for (CProvince* p : c->provinces)
            EXPECT_EQ(p->cluster, c) << p->GetNumber();
        std::map<CProvinceCluster*, int> expected;
        for (CProvince* p : c->provinces)
            for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                CProvince* q = GetProvince(p->GetAdjacency(i).neighbour);
                if (q->cluster && q->cluster != c) ++expected[q->cluster];
            }
        std::map<CProvinceCluster*, int> actual;
        for (CClusterLink* link : c->neighbours) {
            EXPECT_NE(link->cluster, c);
            EXPECT_GT(link->count, 0);
            EXPECT_TRUE(all.count(link->cluster)) << "link to a cluster that is gone";
            actual[link->cluster] += link->count;
        }
        EXPECT_EQ(actual, expected);
        for (CClusterLink* link : c->neighbours)
            EXPECT_EQ(link->cluster->LinkCount(c), link->count) << "asymmetric link";
        if (c->AsLand()) {
            CCountry* owner = c->GetCountry();
            ASSERT_NE(owner, nullptr);
            int listed = 0;
            for (CProvinceCluster* k : owner->clusters)
                listed += k == c;
            EXPECT_EQ(listed, 1);
            // Connected inside the cluster; and no land border between two
            // provinces of one holder (a river may divide clusters: the
            // build does not fill across one).
            std::set<CProvince*> reached{c->provinces.First()->value};
            std::vector<CProvince*> stack{c->provinces.First()->value};
            while (!stack.empty()) {
                CProvince* p = stack.back();
                stack.pop_back();
                EXPECT_EQ(p->controller, owner);
                for (int i = 0; i < p->GetAdjacencyCount(); ++i) {
                    CProvince* q = GetProvince(p->GetAdjacency(i).neighbour);
                    if (q->controller == owner && !q->IsWater() && !p->IsWater()) {
                        EXPECT_EQ(q->cluster, c)
                            << "same holder across a border: " << q->GetNumber();
                    }
                    if (q->cluster == c && reached.insert(q).second) stack.push_back(q);
                }
            }
            EXPECT_EQ(static_cast<int>(reached.size()), c->provinces.GetCount()) << "not connected";
        }
    }
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->controller) {
            ASSERT_NE(p->cluster, nullptr) << id;
            EXPECT_NE(p->cluster->AsLand(), nullptr) << id;
        }
    }
}

// Land (region 1):       1 - 2 - 3 - 4 - 5 - 40(river) - 41
//                                |
//                                6 - 7 - 8 - 9
// Sea: 20 (region 1) next to 1, 2; 21 (region 1) next to 20, 4, 5;
//      22 (region 2) next to 21, 9.
// A holds 1..5, 40, 41; B holds 6, 8, 9; 7 is nobody's.
class ClusterTest : public MapFixture {
protected:
    void SetUp() override {
        MapFixture::SetUp();
        g_Deleted.clear();
        SetClusterDeletionNotice([](CProvinceCluster* c) { g_Deleted.push_back(c); });
        for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 41})
            Land(id);
        Make(40, kTopologyRiver, 1, 1);
        Sea(20);
        Sea(21);
        Sea(22, 2);
        Chain({1, 2, 3, 4, 5, 40, 41});
        Chain({3, 6, 7, 8, 9});
        for (int id : {1, 2})
            Link(20, id);
        for (int id : {20, 4, 5})
            Link(21, id);
        Link(22, 21);
        Link(22, 9);
        a = Country(10);
        b = Country(11);
        for (int id : {1, 2, 3, 4, 5, 40, 41})
            Give(id, a);
        for (int id : {6, 8, 9})
            Give(id, b);
        GetProvince(2)->harbour = new CHarbourSprite(0, 20);
        GetProvince(5)->harbour = new CHarbourSprite(1, 21);
        GetProvince(5)->railroadLevel = 2;
    }

    void Change(int id, CCountry* to) {
        CProvince* p = GetProvince(id);
        CCountry* old = p->controller;
        p->SetController(to);
        RebuildClustersOnControlChange(p, to, old);
    }

    RecordingCountry* a = nullptr;
    RecordingCountry* b = nullptr;
};

TEST_F(ClusterTest, BuildMakesLandSeaAndRiverClusters) {
    BuildProvinceClusters();
    CheckInvariants();
    auto ca = Clusters(a);
    ASSERT_EQ(ca.size(), 2u);
    EXPECT_EQ(Ids(ca[0]), (std::vector<int>{1, 2, 3, 4, 5}));
    // The fill does not enter the river province: it starts a cluster of
    // its own that grows into its neighbour.
    EXPECT_EQ(Ids(ca[1]), (std::vector<int>{40, 41}));
    auto cb = Clusters(b);
    ASSERT_EQ(cb.size(), 2u);
    EXPECT_EQ(Ids(cb[0]), (std::vector<int>{6}));
    EXPECT_EQ(Ids(cb[1]), (std::vector<int>{8, 9}));
    EXPECT_EQ(GetProvince(7)->cluster, nullptr);
    // Sea clusters stop at the region border and link to each other.
    ASSERT_EQ(SeaClusters().GetCount(), 2);
    CProvinceCluster* s1 = SeaClusters().First()->value;
    CProvinceCluster* s2 = SeaClusters().Last()->value;
    EXPECT_EQ(Ids(s1), (std::vector<int>{20, 21}));
    EXPECT_EQ(Ids(s2), (std::vector<int>{22}));
    EXPECT_EQ(s1->LinkCount(s2), 1);
    EXPECT_EQ(s1->type, CProvinceCluster::kSea);
    // Port and statistics: the first province with a harbour.
    EXPECT_EQ(ca[0]->portProvinceId, 2);
    EXPECT_EQ(ca[1]->portProvinceId, 40);
    EXPECT_FLOAT_EQ(ca[0]->infrastructure, (0.4f * 4 + 0.6f) / 5);
    EXPECT_EQ(ca[0]->LinkCount(s1), 4); // 1 and 2 to 20, 4 and 5 to 21
    EXPECT_TRUE(ca[0]->BordersCountry(b));
    EXPECT_FALSE(ca[1]->BordersCountry(b));
}

TEST_F(ClusterTest, LosingABridgeProvinceSplitsTheCluster) {
    BuildProvinceClusters();
    CProvinceCluster* old = GetProvince(1)->cluster;
    CProvinceCluster* bSmall = GetProvince(6)->cluster;
    Change(3, b);
    CheckInvariants();
    // The part with the old first province keeps the cluster.
    EXPECT_EQ(GetProvince(1)->cluster, old);
    EXPECT_EQ(Ids(old), (std::vector<int>{1, 2}));
    CProvinceCluster* part = GetProvince(4)->cluster;
    EXPECT_NE(part, old);
    EXPECT_EQ(Ids(part), (std::vector<int>{4, 5}));
    EXPECT_EQ(part->portProvinceId, 5);
    EXPECT_FLOAT_EQ(part->infrastructure, (0.4f + 0.6f) / 2);
    EXPECT_EQ(Clusters(a).size(), 3u);
    // The province joins its new holder's cluster next door.
    EXPECT_EQ(GetProvince(3)->cluster, bSmall);
    EXPECT_EQ(Ids(bSmall), (std::vector<int>{6, 3}));
    EXPECT_TRUE(g_Deleted.empty());
}

TEST_F(ClusterTest, TakingAProvinceBetweenTwoClustersWeldsThemAndTheLargerStays) {
    BuildProvinceClusters();
    CProvinceCluster* small = GetProvince(6)->cluster;
    CProvinceCluster* large = GetProvince(8)->cluster;
    Change(7, b);
    CheckInvariants();
    EXPECT_EQ(GetProvince(7)->cluster, large);
    EXPECT_EQ(Ids(large), (std::vector<int>{8, 9, 6, 7}));
    EXPECT_EQ(Clusters(b), (std::vector<CProvinceCluster*>{large}));
    EXPECT_EQ(g_Deleted, (std::vector<CProvinceCluster*>{small}));
}

TEST_F(ClusterTest, OnATieTheFirstNeighboursClusterStays) {
    GetProvince(9)->SetController(nullptr); // B: {6} and {8}
    GetProvince(9)->SetOwner(nullptr);
    BuildProvinceClusters();
    CProvinceCluster* first = GetProvince(6)->cluster;
    Change(7, b);
    CheckInvariants();
    EXPECT_EQ(GetProvince(8)->cluster, first);
    EXPECT_EQ(Ids(first), (std::vector<int>{6, 8, 7}));
}

TEST_F(ClusterTest, AProvinceWithoutControllerBelongsToNoCluster) {
    BuildProvinceClusters();
    Change(1, nullptr);
    CheckInvariants();
    EXPECT_EQ(GetProvince(1)->cluster, nullptr);
    EXPECT_EQ(Ids(GetProvince(2)->cluster), (std::vector<int>{2, 3, 4, 5}));
    // The last province of a cluster leaving deletes it everywhere.
    CProvinceCluster* riverCluster = GetProvince(41)->cluster;
    Change(41, nullptr);
    Change(40, nullptr);
    CheckInvariants();
    EXPECT_EQ(g_Deleted, (std::vector<CProvinceCluster*>{riverCluster}));
    EXPECT_EQ(Clusters(a).size(), 1u);
}

TEST_F(ClusterTest, TheSameControllerAgainChangesNothing) {
    BuildProvinceClusters();
    CProvinceCluster* c = GetProvince(3)->cluster;
    const int links = c->neighbours.GetCount();
    RebuildClustersOnControlChange(GetProvince(3), a, a);
    EXPECT_EQ(GetProvince(3)->cluster, c);
    EXPECT_EQ(c->provinces.GetCount(), 5);
    EXPECT_EQ(c->neighbours.GetCount(), links);
    CheckInvariants();
}

TEST_F(ClusterTest, ManyChangesKeepTheInvariants) {
    BuildProvinceClusters();
    const struct {
        int province;
        int to; // 0 nobody, 1 A, 2 B
    } steps[] = {{3, 2}, {7, 2}, {4, 2}, {3, 1}, {4, 1}, {5, 2}, {41, 2}, {40, 2},
                 {5, 0}, {9, 1}, {8, 1}, {6, 1}, {7, 1}, {2, 0}, {2, 2},  {1, 2}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.province << " to " << s.to);
        Change(s.province, s.to == 0 ? nullptr : s.to == 1 ? static_cast<CCountry*>(a) : b);
        CheckInvariants();
    }
}

TEST_F(ClusterTest, AnEmptyClusterHasNoPortAndNoStatistics) {
    CLandCluster c;
    c.infrastructure = 3.0f;
    c.blockadeShare = 1.0f;
    c.portProvinceId = 7;
    c.ChoosePortProvince();
    c.UpdateStats();
    EXPECT_EQ(c.portProvinceId, 0);
    EXPECT_EQ(c.infrastructure, 0.0f);
    EXPECT_EQ(c.blockadeShare, 0.0f);
    EXPECT_FALSE(c.RemoveProvince(GetProvince(1)));
}

TEST_F(ClusterTest, LinksCountUpAndVanishAtZero) {
    CLandCluster x, y;
    x.AdjustLink(&x, 3);
    EXPECT_TRUE(x.neighbours.IsEmpty());
    x.AdjustLink(&y, -1); // no link is made by a negative delta
    EXPECT_TRUE(x.neighbours.IsEmpty());
    x.AdjustLink(&y, 2);
    x.AdjustLink(&y, 1);
    EXPECT_EQ(x.LinkCount(&y), 3);
    x.AdjustLink(&y, -3);
    EXPECT_EQ(x.FindLink(&y), nullptr);
}

TEST_F(ClusterTest, BlockadeShareCountsUsablePortsOnly) {
    BuildProvinceClusters();
    GetProvince(5)->blockaded = 1;
    GetProvince(1)->blockaded = 1; // no harbour: not counted
    CProvinceCluster* c = GetProvince(1)->cluster;
    c->UpdateStats();
    EXPECT_FLOAT_EQ(c->blockadeShare, 0.5f);
}

TEST_F(ClusterTest, BordersEnemyAndCapitalCluster) {
    BuildProvinceClusters();
    CProvinceCluster* c = GetProvince(1)->cluster;
    EXPECT_FALSE(c->BordersEnemy());
    SetWar(a, b, true);
    EXPECT_TRUE(c->BordersEnemy());
    EXPECT_FALSE(c->IsCapitalCluster());
    a->capital = 4;
    EXPECT_TRUE(c->IsCapitalCluster());
    EXPECT_EQ(a->GetCapitalCluster(), c);
    EXPECT_FALSE(GetProvince(40)->cluster->IsCapitalCluster());
}

// The fill visits depth first in neighbour order; that order picks the port
// province, which every machine must agree on.
TEST_F(MapFixture, FloodFillVisitsInDepthFirstOrder) {
    // 1 has the neighbours 2 and 3; 2 leads on to 4. Depth first: 1 2 4 3
    // (breadth first would give 1 2 3 4).
    for (int id : {1, 2, 3, 4})
        Land(id);
    Link(1, 2);
    Link(1, 3);
    Link(2, 4);
    CCountry* c = Country(5);
    for (int id : {1, 2, 3, 4})
        Give(id, c);
    GetProvince(3)->harbour = new CHarbourSprite(0, 0);
    GetProvince(4)->harbour = new CHarbourSprite(0, 0);
    CLandCluster cluster;
    FloodFill(&cluster, GetProvince(1));
    EXPECT_EQ(Ids(&cluster), (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(cluster.portProvinceId, 4);
    cluster.Clear();
    EXPECT_EQ(GetProvince(4)->cluster, nullptr);
}

TEST_F(MapFixture, FloodFillOverTheWholeMapNeedsNoDeepStack) {
    // One chain through every province: a recursive fill would nest 2863
    // calls deep.
    CCountry* c = Country(5);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        Land(id);
        if (id > 1) Link(id - 1, id);
        Give(id, c);
    }
    BuildProvinceClusters();
    ASSERT_EQ(c->clusters.GetCount(), 1);
    EXPECT_EQ(c->clusters.First()->value->provinces.GetCount(), kProvinceLastId);
    EXPECT_EQ(c->clusters.First()->value->provinces.Last()->value->GetNumber(), kProvinceLastId);
    // Cutting it in the middle splits it in two.
    CProvince* middle = GetProvince(1500);
    middle->SetController(nullptr);
    RebuildClustersOnControlChange(middle, nullptr, c);
    ASSERT_EQ(c->clusters.GetCount(), 2);
    EXPECT_EQ(GetProvince(1)->cluster->provinces.GetCount(), 1499);
    EXPECT_EQ(GetProvince(kProvinceLastId)->cluster->provinces.GetCount(), kProvinceLastId - 1500);
}

} // namespace
