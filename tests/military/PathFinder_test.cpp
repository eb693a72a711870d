#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "UnitFixture.h"
#include "support/PlainPathFinders.h"
#include "military/PathFinder.h"
#include "military/UnitList.h"
#include "world/Geography.h"

namespace {

class PathFinderTest : public UnitWorldTest {
protected:
    void TransportRouteAroundAnEnemy(bool inHarbour);
    using RefPoint = void (*)(int& x, int& y);
    std::pair<int, int> CompareWithTheReference(int rounds, uint32_t seed, RefPoint point);
    static std::vector<int> Ids(const CPathFinder& f) {
        std::vector<int> out;
        for (const CProvince* p : f) out.push_back(static_cast<int>(p - GetProvinceAt(0)));
        return out;
    }
};

// ---- a reference of the search, written from its description -------------------------------
//
// Open heap with index 0 unused; push sifts up while the parent's f is
// greater; pop moves the last element to the root and sinks it toward the
// smaller child (the left one on equal f), stopping when that child's f is
// greater. A node counts as reached once its f is above 0.0001; an improved
// node keeps its heap place.
struct RefNode {
    int parent = 0;
    float g = 0, f = 0;
    bool open = false;
};

struct RefWorld {
    struct Prov {
        int x = 0, y = 0, topology = 3, vegetation = 4, rail = 0;
        bool shore = false;
        std::vector<SAdjacency> adj;
    };
    std::vector<Prov> p; // index = id
};

float RefTerrain(const RefWorld::Prov& q) {
    return static_cast<float>((VegetationCost(q.vegetation) + TopologyCost(q.topology)) * 15.0);
}

float RefHeuristic(const RefWorld::Prov& a, const RefWorld::Prov& goal) {
    float dx = static_cast<float>(a.x - goal.x);
    if (dx > 14976) dx -= 29952;
    if (dx < -14976) dx += 29952;
    const float dy = static_cast<float>(a.y - goal.y);
    const float d = std::sqrt(dx * dx + dy * dy);
    return a.topology >= 5 ? d * 0.002f : d * 0.012f;
}

// army: the land finder of an army in a world without owners; otherwise the
// default set without a mover.
bool RefSearch(const RefWorld& w, int start, int goal, bool army, std::vector<int>& path) {
    path.clear();
    if (start == goal || start == 0 || goal == 0) return false;
    const auto& G = w.p[goal];
    if (army && G.topology >= 5 && !((G.topology == 5 || G.topology == 6) && G.shore)) return false;
    std::vector<RefNode> n(w.p.size());
    std::vector<int> heap(1);
    auto less = [&](int a, int b) { return n[a].f > n[b].f; }; // "a's f greater than b's"
    auto push = [&](int id) {
        heap.push_back(id);
        size_t i = heap.size() - 1;
        while (i > 1 && less(heap[i / 2], heap[i])) {
            std::swap(heap[i / 2], heap[i]);
            i /= 2;
        }
    };
    auto pop = [&]() {
        const int top = heap[1];
        heap[1] = heap.back();
        heap.pop_back();
        const size_t size = heap.size() - 1;
        size_t i = 1;
        for (;;) {
            size_t c = 2 * i;
            if (c > size) break;
            if (c + 1 <= size && n[heap[c + 1]].f < n[heap[c]].f) ++c;
            if (n[heap[c]].f > n[heap[i]].f) break;
            std::swap(heap[c], heap[i]);
            i = c;
        }
        return top;
    };
    n[start].f = RefHeuristic(w.p[start], G);
    push(start);
    n[start].open = true;
    while (heap.size() > 1) {
        const int id = pop();
        n[id].open = false;
        if (id == goal) {
            for (int e = id; e != start; e = n[e].parent) path.insert(path.begin(), e);
            return true;
        }
        for (const SAdjacency& r : w.p[id].adj) {
            const int m = r.neighbour;
            if (m == 0 || m == n[id].parent || m == start) continue;
            const auto& Q = w.p[m];
            if (army && m != goal && Q.topology >= 5) continue;
            float cost = 1.0f;
            if (army) {
                float c = RefTerrain(Q);
                if (Q.topology < 5) {
                    if (r.kind == 1) c *= 1.25f;
                    c /= 1.0f + 0.5f * static_cast<float>(Q.rail);
                }
                cost = c < 1.0f ? 1.0f : c;
            }
            const float g = n[id].g + cost;
            if (n[m].f > 0.0001f && !(n[m].g > g)) continue;
            n[m].parent = id;
            n[m].g = g;
            n[m].f = g + RefHeuristic(Q, G);
            if (!n[m].open) {
                push(m);
                n[m].open = true;
            }
        }
    }
    return false;
}

uint32_t gRefSeed = 1;
int RefRand(int n) {
    gRefSeed = gRefSeed * 1103515245u + 12345u;
    return static_cast<int>((gRefSeed >> 16) % static_cast<uint32_t>(n));
}

// Random graphs against the reference, the map points drawn by `point`;
// returns the searches compared and those that found a path.
std::pair<int, int> PathFinderTest::CompareWithTheReference(int rounds, uint32_t seed, RefPoint point) {
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0); // province 0: never in supply, speed irrelevant
    int compared = 0, found = 0;
    for (int round = 0; round < rounds; ++round) {
        gRefSeed = static_cast<uint32_t>(round) + seed;
        DestroyProvinceArray();
        CreateProvinceArray();
        const int count = 8 + RefRand(25);
        RefWorld w;
        w.p.resize(count + 1);
        for (int id = 1; id <= count; ++id) {
            auto& q = w.p[id];
            point(q.x, q.y);
            q.topology = RefRand(10) < 2 ? kTopologyOcean : RefRand(5);
            q.vegetation = RefRand(6);
            q.rail = RefRand(3);
            CProvince& p = Prov(id, q.topology, q.x, q.y);
            p.mapPoint = {q.x, q.y};
            p.vegetation = q.vegetation;
            p.railroadLevel = q.rail;
        }
        const int links = count + RefRand(count * 2);
        for (int k = 0; k < links; ++k) {
            const int a = 1 + RefRand(count), b = 1 + RefRand(count);
            if (a == b || GetProvince(a)->IsNeighbour(b)) continue;
            const int kind = RefRand(6) == 0 ? 1 : 0;
            GetProvince(a)->AddAdjacency({b, kind, 0});
            GetProvince(b)->AddAdjacency({a, kind, 0});
            w.p[a].adj.push_back({b, kind, 0});
            w.p[b].adj.push_back({a, kind, 0});
        }
        for (int id = 1; id <= count; ++id) w.p[id].shore = GetProvince(id)->shore != 0;
        for (int k = 0; k < 12; ++k) {
            const int a = 1 + RefRand(count), b = 1 + RefRand(count);
            SCOPED_TRACE(testing::Message() << "round " << round << " " << a << "->" << b);
            std::vector<int> expected;
            for (bool withArmy : {false, true}) {
                const bool refOk = RefSearch(w, a, b, withArmy, expected);
                bool ok;
                std::vector<int> got;
                if (withArmy) {
                    CLandPathFinder f;
                    ok = f.Search(army, a, b);
                    got = Ids(f);
                } else {
                    CUnitPathFinder f;
                    ok = f.Search(nullptr, a, b);
                    got = Ids(f);
                }
                EXPECT_EQ(ok, refOk) << withArmy;
                EXPECT_EQ(got, expected) << withArmy;
                if (ok != refOk || got != expected) return {compared, found};
                ++compared;
                found += ok;
            }
        }
    }
    return {compared, found};
}

TEST_F(PathFinderTest, PathsEqualTheReferenceOnRandomGraphs) {
    const auto [compared, found] = CompareWithTheReference(120, 1, [](int& x, int& y) {
        x = RefRand(29952);
        y = RefRand(3000);
    });
    EXPECT_GT(found, compared / 4); // the graphs are connected often enough
}

// Map points on a coarse grid: many nodes share an estimate and a cost, so
// the heap's order decides between equal routes (a parent's equal f stays
// above a pushed node, a sinking node passes children of equal f, the left
// child goes first). Every such tie must fall as in the reference.
TEST_F(PathFinderTest, EqualRoutesFallAsInTheReferenceOnGridGraphs) {
    const auto [compared, found] = CompareWithTheReference(150, 1001, [](int& x, int& y) {
        x = 1000 * RefRand(4);
        y = 1000 * RefRand(3);
    });
    EXPECT_GT(found, compared / 4);
}

TEST_F(PathFinderTest, TheSearchIsNotALeastCostSearch) {
    // Without a mover every step costs 1; the heuristic pulls the search
    // along the straight line, which here is longer than the detour.
    // 1 (x 0) -> 2 (x 1000) -> 3 (x 2000) -> 4 goal (x 3000); 1 -> 5 -> 4 is
    // shorter in steps but 5 lies far off the line.
    Prov(1, kTopologyPlains, 1, 0);
    Prov(2, kTopologyPlains, 1000, 0);
    Prov(3, kTopologyPlains, 2000, 0);
    Prov(4, kTopologyPlains, 3000, 0);
    Prov(5, kTopologyPlains, 1500, 9000);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(1, 5);
    Link(5, 4);
    CUnitPathFinder f;
    ASSERT_TRUE(f.Search(nullptr, 1, 4));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3, 4}));
}

TEST_F(PathFinderTest, SearchToItselfFailsAndUnreachableTravelIsOneDay) {
    Prov(1);
    Prov(2);
    CUnitPathFinder f;
    EXPECT_FALSE(f.Search(nullptr, 1, 1));
    EXPECT_FALSE(f.Search(nullptr, 1, 2));
    EXPECT_FALSE(f.Search(nullptr, 0, 2));
    EXPECT_FALSE(f.Search(nullptr, 1, 99999));
    EXPECT_EQ(f.TravelTime(nullptr, 1, 2), 1);
    // A failed search leaves the tables clean for the next one.
    Link(1, 2);
    EXPECT_TRUE(f.Search(nullptr, 1, 2));
    EXPECT_EQ(Ids(f), std::vector<int>{2});
}

TEST_F(PathFinderTest, HeuristicWrapsAroundTheMap) {
    CProvince& a = Prov(1, kTopologyPlains, 100, 50);
    CProvince& b = Prov(2, kTopologyPlains, 29900, 50);
    EXPECT_FLOAT_EQ(DistanceHeuristic(a, b), 152.0f * 0.012f);
    EXPECT_FLOAT_EQ(DistanceHeuristic(b, a), 152.0f * 0.012f);
    CProvince& sea = Prov(3, kTopologyOcean, 29900, 50);
    EXPECT_FLOAT_EQ(DistanceHeuristic(sea, a), 152.0f * 0.002f);
    CProvince& c = Prov(4, kTopologyPlains, 10000, 50);
    EXPECT_FLOAT_EQ(DistanceHeuristic(a, c), 9900.0f * 0.012f);
}

TEST_F(PathFinderTest, RailroadDividesTheLandStepCost) {
    CArmy* army = MakeArmy(Country(1), 0);
    CProvince& from = Prov(1);
    CProvince& plain = Prov(2); // cost 15
    CLandPathFinder f;
    const SAdjacency step{2, 0, 0};
    EXPECT_FLOAT_EQ(f.StepCost(army, from, plain, step), 15.0f);
    plain.railroadLevel = 2;
    EXPECT_FLOAT_EQ(f.StepCost(army, from, plain, step), 7.5f);
    // A crossing costs a quarter more.
    EXPECT_FLOAT_EQ(f.StepCost(army, from, plain, {2, kAdjacencyCrossing, 3}), 15.0f * 1.25f / 2.0f);
    // Never below 1.
    GetProvince(1)->topology = kTopologyPlains;
    plain.vegetation = kVegetationClear;
    plain.topology = kTopologyPlains;
    plain.railroadLevel = 100;
    EXPECT_FLOAT_EQ(f.StepCost(army, from, plain, step), 1.0f);
    // Without a mover every step costs 1; fleets pay the plain cost.
    plain.railroadLevel = 2;
    EXPECT_FLOAT_EQ(f.StepCost(nullptr, from, plain, step), 1.0f);
    CNavy* fleet = MakeFleet(Country(1), 0);
    EXPECT_FLOAT_EQ(f.StepCost(fleet, from, plain, step), 15.0f);
    // An enemy unit adds 3 to the land finder's step.
    CCountry* enemy = Country(2);
    War(Country(1), enemy);
    MakeArmy(enemy, 2);
    EXPECT_FLOAT_EQ(f.StepCost(army, from, plain, step), 10.5f);
}

TEST_F(PathFinderTest, CrossingClosedByWarshipsOpenWithTransports) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    War(me, enemy);
    Prov(1);
    Prov(2);
    Prov(3, kTopologyOcean);
    Link(1, 2, 3); // a strait over sea zone 3
    Link(1, 3);
    Link(2, 3);
    CArmy* army = MakeArmy(me, 1);
    CLandPathFinder f;
    EXPECT_TRUE(f.Search(army, 1, 2));

    CNavy* warships = MakeFleet(enemy, 3, 2, 20);
    EXPECT_FALSE(f.Search(army, 1, 2));
    EXPECT_TRUE(f.Search(nullptr, 1, 2)); // without a mover nothing is blocked
    warships->retreating = true;
    EXPECT_TRUE(f.Search(army, 1, 2));
    warships->retreating = false;
    // Half transports: still more ships than transports.
    warships->AddDivision(MakeDivision(enemy, 23));
    EXPECT_FALSE(f.Search(army, 1, 2));
    GetProvince(3)->RemoveUnit(warships);
    MakeFleet(enemy, 3, 2, 23); // transports only
    EXPECT_TRUE(f.Search(army, 1, 2));
}

TEST_F(PathFinderTest, PortsAreNeverAdjacentStepsForAFleet) {
    CCountry* c = Country(1);
    CProvince& a = Prov(1);
    CProvince& b = Prov(2);
    Prov(3, kTopologyOcean);
    Prov(4, kTopologyOcean);
    for (CProvince* p : {&a, &b}) {
        MakePort(*p, 3);
        p->coastal = 1;
        Own(*p, c);
    }
    Link(1, 2);
    Link(1, 3);
    Link(2, 3);
    Link(3, 4);
    CNavy* fleet = MakeFleet(c, 1);
    CNavalPathFinder f;
    ASSERT_TRUE(f.Search(fleet, 1, 2));
    EXPECT_EQ(Ids(f), (std::vector<int>{3, 2}));
    // A port opens only on its own sea zone.
    ASSERT_TRUE(f.Search(fleet, 4, 1));
    EXPECT_EQ(Ids(f), (std::vector<int>{3, 1}));
    MakePort(b, 4);
    EXPECT_FALSE(f.Search(fleet, 3, 2));
    // Safe naval: a zone with an enemy unit is avoided unless it is the goal.
    CCountry* enemy = Country(2);
    War(c, enemy);
    MakePort(b, 3);
    MakeFleet(enemy, 3);
    CSafeNavalPathFinder safe;
    EXPECT_FALSE(safe.Search(fleet, 1, 4));
    EXPECT_TRUE(safe.Search(fleet, 1, 3));
}

// Two seas, 1 - 2 and 3 - 4, with land 6 between them and a port 5 that
// borders both and opens on 2. A naval search between the seas fails at
// once, and finds its way as soon as the map joins them: a port that opens
// on the other sea (written without a record changing), land that becomes
// sea, a new record.
TEST_F(PathFinderTest, NavalSearchesFailBetweenSeasThatNeverMeetAndFollowChangesOfTheMap) {
    CCountry* c = Country(1);
    for (int id : {1, 2, 3, 4}) Prov(id, kTopologyOcean);
    CProvince& port = Prov(5);
    Own(port, c);
    Prov(6);
    Link(1, 2);
    Link(3, 4);
    Link(2, 6);
    Link(6, 3);
    Link(5, 2);
    Link(5, 3);
    MakePort(port, 2);
    CNavy* fleet = MakeFleet(c, 1);
    CNavalPathFinder f;
    ASSERT_TRUE(f.Search(fleet, 1, 5));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 5}));
    EXPECT_FALSE(f.Search(fleet, 1, 4));
    EXPECT_FALSE(f.Search(fleet, 5, 3)); // the port opens on 2 alone
    MakePort(port, 3);
    ASSERT_TRUE(f.Search(fleet, 4, 5));
    EXPECT_EQ(Ids(f), (std::vector<int>{3, 5}));
    EXPECT_FALSE(f.Search(fleet, 1, 5));
    MakePort(port, 2);
    GetProvince(6)->topology = kTopologyOcean;
    ASSERT_TRUE(f.Search(fleet, 1, 4));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 6, 3, 4}));
    GetProvince(6)->topology = kTopologyPlains;
    EXPECT_FALSE(f.Search(fleet, 1, 4));
    Link(2, 3);
    ASSERT_TRUE(f.Search(fleet, 1, 4));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3, 4}));
    // The safe finder takes the same steps.
    CSafeNavalPathFinder safe;
    EXPECT_TRUE(safe.Search(fleet, 1, 4));
    EXPECT_FALSE(safe.Search(fleet, 1, 6));
}

TEST_F(PathFinderTest, LandFinderBoundaries) {
    CCountry* c = Country(1);
    for (int id : {1, 2, 3}) Own(Prov(id), c);
    Prov(4, kTopologyOcean);
    Prov(5, kTopologyOcean); // touches no land
    Link(1, 2);
    Link(2, 4);
    Link(4, 3);
    Link(4, 5);
    CArmy* army = MakeArmy(c, 1);
    CLandPathFinder f;
    // A sea zone that borders land is a goal; one that does not is refused;
    // water is never passed through.
    ASSERT_TRUE(f.Search(army, 1, 4));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 4}));
    EXPECT_FALSE(f.Search(army, 1, 5));
    EXPECT_FALSE(f.Search(army, 1, 3));
    // Safe land avoids provinces with enemy units unless they are the goal.
    CCountry* enemy = Country(2);
    War(c, enemy);
    MakeArmy(enemy, 2);
    CSafeLandPathFinder safe;
    EXPECT_TRUE(safe.Search(army, 1, 2));
    Own(Prov(6), c);
    Link(2, 6);
    EXPECT_FALSE(safe.Search(army, 1, 6));
    EXPECT_TRUE(f.Search(army, 1, 6));
    // Colonial land on the path.
    GetProvince(6)->lifeSustainability = 0;
    EXPECT_TRUE(f.PathCrossesColonialLand(c));
}

// 1 - 2 - 3 straight on, 1 - 4 - 5 - 3 round about, 2 also beside 5; 2 is
// the other country's, the rest the first one's. Each search asks the
// mover's own rules of its own: searches of the two countries' armies, one
// after the other over the same map, each keep their own answers, also for a
// province reached from several sides.
TEST_F(PathFinderTest, LandSearchesAnswerForTheirOwnMover) {
    CCountry* first = Country(1);
    CCountry* other = Country(2);
    const int at[][2] = {{100, 0}, {200, 0}, {300, 0}, {150, 100}, {250, 100}};
    for (int id = 1; id <= 5; ++id) Own(Prov(id, kTopologyPlains, at[id - 1][0], at[id - 1][1]), first);
    Own(*GetProvince(2), other);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {1, 4}, {4, 5}, {5, 3}, {2, 5}})
        Link(a, b);
    // The other country's army stands in the first one's province 1, so it
    // may walk the first one's land as well as its own.
    CArmy* mine = MakeArmy(first, 1);
    CArmy* theirs = MakeArmy(other, 1);
    const std::vector<int> round = {4, 5, 3};
    const std::vector<int> straight = {2, 3};
    const struct {
        CArmy* army;
        std::vector<int> path;
    } cases[] = {{mine, round}, {theirs, straight}, {mine, round}, {theirs, straight}};
    CLandPathFinder land;
    for (const auto& c : cases) {
        ASSERT_TRUE(land.Search(c.army, 1, 3));
        EXPECT_EQ(Ids(land), c.path);
    }
    // War opens province 2 to the first country's army at the next search.
    War(first, other);
    ASSERT_TRUE(land.Search(mine, 1, 3));
    EXPECT_EQ(Ids(land), straight);
    War(first, other, false);
    ASSERT_TRUE(land.Search(mine, 1, 3));
    EXPECT_EQ(Ids(land), round);
}

// Land split by the sea: 1 - 2 | sea 3 | 4 - 5. The land finder fails at
// once across the sea, and still finds a way as soon as the map joins the
// two masses, whether by a new crossing or by land where the sea was.
TEST_F(PathFinderTest, LandMassesFailAcrossTheSeaAndFollowChangesOfTheMap) {
    CCountry* c = Country(1);
    for (int id : {1, 2, 4, 5}) Own(Prov(id), c);
    Prov(3, kTopologyOcean);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(4, 5);
    CArmy* army = MakeArmy(c, 1);
    CLandPathFinder f;
    EXPECT_TRUE(OnOneLandMass(1, 2));
    EXPECT_FALSE(OnOneLandMass(1, 5));
    EXPECT_FALSE(OnOneLandMass(1, 3)); // water is on no mass
    EXPECT_FALSE(OnOneLandMass(1, 0));
    EXPECT_FALSE(f.Search(army, 1, 5));
    EXPECT_TRUE(f.Search(army, 1, 3)); // a shore sea zone is still a goal
    // The sea province becomes land: no record changed, the flag did.
    GetProvince(3)->topology = kTopologyPlains;
    ASSERT_TRUE(f.Search(army, 1, 5));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3, 4, 5}));
    GetProvince(3)->topology = kTopologyOcean;
    EXPECT_FALSE(f.Search(army, 1, 5));
    // A crossing joins the masses.
    Link(2, 4, 3);
    ASSERT_TRUE(f.Search(army, 1, 5));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 4, 5}));
    // A record that leads one way only joins the masses too: the search
    // follows it from 5 to 1.
    Own(Prov(6), c);
    Own(Prov(7), c);
    GetProvince(7)->AddAdjacency({6, 0, 0});
    EXPECT_TRUE(OnOneLandMass(6, 7));
    EXPECT_TRUE(f.Search(army, 7, 6));
    EXPECT_FALSE(f.Search(army, 6, 7));
}

TEST_F(PathFinderTest, TransportFinderKeepsToTheSeaOnceAtSea) {
    CCountry* c = Country(1);
    // 1 land - 2 sea - 3 land - 4 sea - 5 land goal; 1 - 6 land - 5.
    Own(Prov(1, kTopologyPlains, 100, 0), c);
    Prov(2, kTopologyOcean, 200, 0);
    Own(Prov(3, kTopologyPlains, 300, 0), c);
    Prov(4, kTopologyOcean, 400, 0);
    Own(Prov(5, kTopologyPlains, 500, 0), c);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(4, 5);
    CArmy* army = MakeArmy(c, 1);
    CTransportPathFinder f;
    // Land after sea carries the mark and may not go back to sea.
    EXPECT_FALSE(f.Search(army, 1, 5));
    Link(2, 4);
    ASSERT_TRUE(f.Search(army, 1, 5));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 4, 5}));
    // Lake provinces are never entered; the goal must be land.
    GetProvince(4)->area = kAreaLake;
    EXPECT_FALSE(f.Search(army, 1, 5));
    EXPECT_FALSE(f.Search(army, 1, 2));
}

// What one search leaves in the finders' tables (parents, estimates, heap
// places, sea marks, entry and cost answers) never reaches the next: each
// search of a mixed sequence, over two coasts and movers of two countries
// (one at war with the owner of a coast, an enemy army there), finds the
// same whichever searches ran before it.
TEST_F(PathFinderTest, ASearchFindsTheSameWhateverSearchesRanBefore) {
    CCountry* c1 = Country(1);
    CCountry* c2 = Country(2);
    CCountry* c3 = Country(3);
    War(c1, c3);
    // West: land 1 - 2 - 3 on sea 10, land 4 - 5 - 6 across it, 2 - 5 by
    // land too. East: land 21 - 22 on sea 30, land 23 across it.
    for (int id : {1, 2, 3}) Own(Prov(id, kTopologyPlains, 100 * id, 0), c1);
    for (int id : {4, 5, 6}) Own(Prov(id, kTopologyPlains, 100 * (id - 3), 400), c3);
    Prov(10, kTopologyOcean, 200, 200);
    for (int id : {21, 22}) Own(Prov(id, kTopologyPlains, 2000 + 100 * id, 0), c2);
    Own(Prov(23, kTopologyPlains, 4200, 400), c2);
    Prov(30, kTopologyOcean, 4200, 200);
    for (auto [a, b] : std::vector<std::pair<int, int>>{{1, 2}, {2, 3}, {4, 5}, {5, 6}, {2, 5}, {1, 10}, {3, 10}, {4, 10}, {6, 10},
                                                        {21, 22}, {21, 30}, {22, 30}, {23, 30}})
        Link(a, b);
    MakeArmy(c3, 5);
    CArmy* west = MakeArmy(c1, 1);
    CArmy* friendly = MakeArmy(c2, 2);
    CArmy* east = MakeArmy(c2, 21);
    enum EKind { kTransport, kSafeLand, kLand, kDefault };
    struct SQuery {
        EKind kind;
        const CUnit* mover;
        int from, to;
    };
    const std::vector<SQuery> queries = {
        {kTransport, west, 1, 6},   {kTransport, friendly, 2, 6}, {kSafeLand, west, 1, 6}, {kLand, west, 3, 4},
        {kTransport, east, 21, 23}, {kDefault, nullptr, 1, 23},    {kSafeLand, east, 21, 22}, {kTransport, west, 3, 4},
    };
    auto run = [&](const SQuery& q) {
        CTransportPathFinder transport;
        CSafeLandPathFinder safe;
        CLandPathFinder land;
        CUnitPathFinder plain;
        CPathFinder* f = q.kind == kTransport  ? static_cast<CPathFinder*>(&transport)
                         : q.kind == kSafeLand ? static_cast<CPathFinder*>(&safe)
                         : q.kind == kLand     ? static_cast<CPathFinder*>(&land)
                                               : static_cast<CPathFinder*>(&plain);
        if (!f->Search(q.mover, q.from, q.to)) return std::vector<int>{-1};
        return Ids(*f);
    };
    // Each rotation of the sequence puts another search first.
    const size_t n = queries.size();
    std::vector<std::vector<int>> first(n);
    for (size_t i = 0; i < n; ++i) first[i] = run(queries[i]);
    int found = 0;
    for (size_t r = 1; r < n; ++r)
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (r + k) % n;
            SCOPED_TRACE(testing::Message() << "rotation " << r << ", search " << i);
            EXPECT_EQ(run(queries[i]), first[i]);
            found += first[i] != std::vector<int>{-1};
        }
    EXPECT_GT(found, 0);
    EXPECT_LT(found, static_cast<int>((n - 1) * n)); // failures are among them
}

// The enemy comes into 2 as an army, or as a fleet in 2's harbour alone
// (the province's own unit list stays empty).
TEST_F(PathFinderTest, TransportFinderSeesEnemiesAsTheyStandAtEachSearch) {
    for (const bool inHarbour : {false, true}) {
        SCOPED_TRACE(inHarbour ? "a fleet in the harbour" : "an army");
        DestroyProvinceArray();
        CreateProvinceArray();
        TransportRouteAroundAnEnemy(inHarbour);
    }
}

void PathFinderTest::TransportRouteAroundAnEnemy(bool inHarbour) {
    CCountry* c = Country(1);
    // 1 - 2 - 3 straight on; 1 - 4 - 5 - 3 round about, 5 also beside 2, so
    // that provinces are reached more than once. 2 has a port on sea 6,
    // which no record leads to.
    const int at[][2] = {{100, 0}, {200, 0}, {300, 0}, {150, 100}, {250, 100}};
    for (int id = 1; id <= 5; ++id)
        Own(Prov(id, kTopologyPlains, at[id - 1][0], at[id - 1][1]), c);
    Prov(6, kTopologyOcean, 200, 300);
    MakePort(*GetProvince(2), 6);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {1, 4}, {4, 5}, {5, 3}, {2, 5}})
        Link(a, b);
    CArmy* army = MakeArmy(c, 1);
    CTransportPathFinder f;
    ASSERT_TRUE(f.Search(army, 1, 3));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3}));
    // The enemy comes into 2 between two searches.
    CCountry* enemy = Country(2);
    War(c, enemy);
    if (inHarbour) {
        MakeFleet(enemy, 2);
        ASSERT_TRUE(ProvinceUnits(*GetProvince(2)) == nullptr ||
                    ProvinceUnits(*GetProvince(2))->IsEmpty());
        ASSERT_FALSE(HoldsNoUnit(*GetProvince(2)));
    } else {
        MakeArmy(enemy, 2);
    }
    ASSERT_TRUE(f.Search(army, 1, 3));
    EXPECT_EQ(Ids(f), (std::vector<int>{4, 5, 3}));
    // Asked outside a search, the finder answers from the world as it is.
    EXPECT_FALSE(f.CanEnter(army, *GetProvince(3), *GetProvince(1), *GetProvince(2), {2, 0, 0}));
    EXPECT_TRUE(f.CanEnter(army, *GetProvince(3), *GetProvince(1), *GetProvince(4), {4, 0, 0}));
    // Peace: the way through 2 is open again for the next search.
    War(c, enemy, false);
    ASSERT_TRUE(f.Search(army, 1, 3));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3}));
}

// Random small worlds of land and sea on a coarse grid (so that estimates
// and costs tie often), held by four countries, some provinces controlled by
// another than the owner, some at war with the mover's country, enemy and
// friendly armies standing about: the transport and safe land searches find
// what the plain finders find, pair by pair, while the armies and the wars
// change between the searches.
TEST_F(PathFinderTest, TransportAndSafeLandSearchesEqualThePlainFindersOnRandomWorlds) {
    int compared = 0, found = 0;
    for (int round = 0; round < 80; ++round) {
        gRefSeed = static_cast<uint32_t>(round + 7);
        DestroyProvinceArray();
        CreateProvinceArray();
        CCountry* countries[4];
        for (int i = 0; i < 4; ++i) countries[i] = Country(i + 1);
        for (int i = 1; i < 4; ++i) War(countries[0], countries[i], false);
        const int count = 10 + RefRand(20);
        for (int id = 1; id <= count; ++id) {
            const int topology = RefRand(10) < 3 ? kTopologyOcean : (RefRand(6) == 0 ? kTopologyRiver : kTopologyPlains);
            CProvince& p = Prov(id, topology, 1000 * (1 + RefRand(5)), 1000 * RefRand(4));
            if (RefRand(15) == 0) p.area = kAreaLake;
            if (topology == kTopologyOcean) continue;
            p.railroadLevel = RefRand(3);
            Own(p, countries[RefRand(4)]);
            if (RefRand(4) == 0) p.controller = countries[RefRand(4)];
        }
        const int links = count + RefRand(count * 2);
        for (int k = 0; k < links; ++k) {
            const int a = 1 + RefRand(count), b = 1 + RefRand(count);
            if (a == b || GetProvince(a)->IsNeighbour(b)) continue;
            const int crossed = RefRand(8) == 0 ? 1 + RefRand(count) : 0;
            Link(a, b, crossed != a && crossed != b && GetProvince(crossed)->IsWater() ? crossed : 0);
        }
        // Armies of every country about the land; the mover is country 1's.
        std::vector<int> land;
        for (int id = 1; id <= count; ++id)
            if (GetProvince(id)->IsLand()) land.push_back(id);
        if (land.size() < 2) continue;
        for (int k = 0; k < 4; ++k) MakeArmy(countries[RefRand(4)], land[static_cast<size_t>(RefRand(static_cast<int>(land.size())))]);
        CArmy* army = MakeArmy(countries[0], 0);
        for (int k = 0; k < 16; ++k) {
            // The wars change now and then between the searches.
            if (k % 4 == 0)
                for (int i = 1; i < 4; ++i) War(countries[0], countries[i], RefRand(2) == 0);
            const int a = land[static_cast<size_t>(RefRand(static_cast<int>(land.size())))];
            const int b = 1 + RefRand(count);
            if (army->province) GetProvince(army->province)->RemoveUnit(army);
            army->province = a;
            GetProvince(a)->AddUnit(army);
            SCOPED_TRACE(testing::Message() << "round " << round << " search " << k << ": " << a << "->" << b);
            CTransportPathFinder transport;
            plain_paths::CPlainTransportFinder plainTransport;
            const bool ok = transport.Search(army, a, b);
            ASSERT_EQ(ok, plainTransport.Search(army, a, b));
            ASSERT_EQ(Ids(transport), Ids(plainTransport));
            CSafeLandPathFinder safe;
            plain_paths::CPlainSafeLandFinder plainSafe;
            const bool safeOk = safe.Search(army, a, b);
            ASSERT_EQ(safeOk, plainSafe.Search(army, a, b));
            ASSERT_EQ(Ids(safe), Ids(plainSafe));
            compared += 2;
            found += ok + safeOk;
        }
    }
    EXPECT_GT(found, compared / 5);
    EXPECT_LT(found, compared * 9 / 10); // refusals are seen too
}

// A goal next to the start: over a plain record the path is the goal
// alone; over a crossing alone (dearer, perhaps closed by warships) a way
// round may be cheaper. Every neighbour pair of random worlds, with plain
// records, crossings, both kinds between one pair in either order, enemy
// armies and fleets, railroads and shore sea zones as goals, against the
// finders' rules run through the whole search.
TEST_F(PathFinderTest, LandSearchesToANeighbourEqualTheWholeSearch) {
    int compared = 0, direct = 0, roundabout = 0;
    for (int round = 0; round < 60; ++round) {
        gRefSeed = static_cast<uint32_t>(round + 101);
        DestroyProvinceArray();
        CreateProvinceArray();
        CCountry* countries[3];
        for (int i = 0; i < 3; ++i) countries[i] = Country(i + 1);
        War(countries[0], countries[1]);
        const int count = 8 + RefRand(14);
        const int vegetations[] = {kVegetationClear, kVegetationClear, kVegetationForest, kVegetationForest, kVegetationWoodland, kVegetationDesert};
        for (int id = 1; id <= count; ++id) {
            const int topology = RefRand(8) == 0 ? kTopologyOcean : RefRand(5);
            CProvince& p = Prov(id, topology, 1000 * (1 + RefRand(6)), 1000 * RefRand(4));
            if (topology == kTopologyOcean) continue;
            p.vegetation = vegetations[RefRand(6)];
            p.railroadLevel = RefRand(4);
            Own(p, countries[RefRand(3)]);
        }
        std::vector<int> seas;
        for (int id = 1; id <= count; ++id)
            if (GetProvince(id)->IsWater()) seas.push_back(id);
        const int links = count + RefRand(count * 2);
        for (int k = 0; k < links; ++k) {
            const int a = 1 + RefRand(count), b = 1 + RefRand(count);
            if (a == b || GetProvince(a)->IsNeighbour(b)) continue;
            const int crossed = !seas.empty() && RefRand(4) == 0 ? seas[static_cast<size_t>(RefRand(static_cast<int>(seas.size())))] : 0;
            Link(a, b, crossed);
            // Now and then a second record of the other kind, after the first.
            if (crossed && RefRand(3) == 0) Link(a, b);
            else if (!crossed && !seas.empty() && RefRand(6) == 0) Link(a, b, seas[0]);
        }
        for (int id = 1; id <= count; ++id)
            if (GetProvince(id)->IsWater()) GetProvince(id)->shore = RefRand(2);
        std::vector<int> land;
        for (int id = 1; id <= count; ++id)
            if (GetProvince(id)->IsLand()) land.push_back(id);
        if (land.empty()) continue;
        for (int k = 0; k < 3; ++k) MakeArmy(countries[1], land[static_cast<size_t>(RefRand(static_cast<int>(land.size())))]);
        for (int sea : seas)
            if (RefRand(2) == 0) MakeFleet(countries[1], sea, 2);
        CArmy* army = MakeArmy(countries[0], 0);
        for (int a : land) {
            if (army->province) GetProvince(army->province)->RemoveUnit(army);
            army->province = a;
            GetProvince(a)->AddUnit(army);
            for (int k = 0; k < GetProvince(a)->GetAdjacencyCount(); ++k) {
                const int b = GetProvince(a)->GetAdjacency(k).neighbour;
                SCOPED_TRACE(testing::Message() << "round " << round << ": " << a << "->" << b);
                for (const CUnit* mover : {static_cast<const CUnit*>(army), static_cast<const CUnit*>(nullptr)}) {
                    CLandPathFinder land;
                    plain_paths::CPlainLandFinder plainLand;
                    const bool ok = land.Search(mover, a, b);
                    ASSERT_EQ(ok, plainLand.Search(mover, a, b));
                    ASSERT_EQ(Ids(land), Ids(plainLand));
                    CSafeLandPathFinder safe;
                    plain_paths::CPlainSafeLandFinder plainSafe;
                    ASSERT_EQ(safe.Search(mover, a, b), plainSafe.Search(mover, a, b));
                    ASSERT_EQ(Ids(safe), Ids(plainSafe));
                    ++compared;
                    if (ok) ++(land.PathLength() == 1 ? direct : roundabout);
                }
            }
        }
    }
    EXPECT_GT(direct, compared / 2);
    EXPECT_GT(roundabout, 0); // ways round a crossing are seen too
}

// The direct step over a crossing costs a quarter more: into a dear goal
// the way round over two plain records with a railroad is cheaper, and the
// search takes it.
TEST_F(PathFinderTest, LandSearchGoesRoundADearCrossingToANeighbour) {
    Prov(1);
    Prov(2);
    CProvince& goal = Prov(3, kTopologyMountain);
    Prov(9, kTopologyOcean);
    goal.vegetation = kVegetationForest;
    GetProvince(2)->railroadLevel = 3;
    Link(1, 3, 9);
    Link(1, 2);
    Link(2, 3);
    CArmy* army = MakeArmy(Country(1), 1);
    CLandPathFinder f;
    ASSERT_TRUE(f.Search(army, 1, 3));
    plain_paths::CPlainLandFinder plain;
    ASSERT_TRUE(plain.Search(army, 1, 3));
    EXPECT_EQ(Ids(f), Ids(plain));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3}));
    // A plain record beside the crossing: the goal at once.
    Link(1, 3);
    ASSERT_TRUE(f.Search(army, 1, 3));
    EXPECT_EQ(Ids(f), std::vector<int>{3});
}

// An army's entry terms: a province where a unit hostile to it stands, a
// fleet, a canal province and an id off the map have none; a unit of its
// own changes nothing; every field the key packs changes it; two provinces
// with equal terms get one answer.
TEST_F(PathFinderTest, EntryTermsTellEveryFieldAndStandForTheAnswer) {
    CCountry* mine = Country(1);
    CCountry* other = Country(2);
    CCountry* third = Country(3);
    for (int id = 1; id <= 8; ++id) Own(Prov(id, kTopologyPlains, 100 * id, 0), other);
    Own(*GetProvince(1), mine);
    CArmy* army = MakeArmy(mine, 1);
    CNavy* fleet = MakeFleet(mine, 0);
    EXPECT_EQ(fleet->EntryTerms(2), 0u);
    EXPECT_EQ(army->EntryTerms(0), 0u);
    EXPECT_EQ(army->EntryTerms(kProvinceLastId + 1), 0u);
    Prov(1002, kTopologyPlains);
    Prov(1723, kTopologyPlains);
    EXPECT_EQ(army->EntryTerms(1002), 0u);
    EXPECT_EQ(army->EntryTerms(1723), 0u);
    const uint32_t base = army->EntryTerms(2);
    ASSERT_NE(base, 0u);
    EXPECT_EQ(army->EntryTerms(3), base);
    // Where no unit stands the terms need no walk of the units.
    EXPECT_EQ(fleet->EmptyProvinceEntryTerms(2), 0u);
    EXPECT_EQ(army->EmptyProvinceEntryTerms(kProvinceLastId + 1), 0u);
    EXPECT_EQ(army->EmptyProvinceEntryTerms(1002), 0u);
    for (int id = 2; id <= 8; ++id) {
        ASSERT_TRUE(HoldsNoUnit(*GetProvince(id)));
        EXPECT_EQ(army->EmptyProvinceEntryTerms(id), army->EntryTerms(id)) << id;
    }
    struct SCase {
        const char* name;
        void (*change)(CProvince&, CCountry*);
    };
    const SCase cases[] = {
        {"owner", [](CProvince& p, CCountry* c) { p.owner = c; }},
        {"controller", [](CProvince& p, CCountry* c) { p.controller = c; }},
        {"no owner", [](CProvince& p, CCountry*) { p.owner = nullptr; }},
        {"no controller", [](CProvince& p, CCountry*) { p.controller = nullptr; }},
        {"water", [](CProvince& p, CCountry*) { p.topology = kTopologyOcean; }},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        CProvince& p = *GetProvince(4);
        k.change(p, third);
        EXPECT_NE(army->EntryTerms(4), base);
        Own(Prov(4, kTopologyPlains, 400, 0), other);
        EXPECT_EQ(army->EntryTerms(4), base);
    }
    MakeArmy(mine, 3);
    EXPECT_EQ(army->EntryTerms(3), base) << "an army of its own";
    MakeArmy(third, 5);
    EXPECT_EQ(army->EntryTerms(5), base) << "an army of a country at peace";
    War(mine, third);
    EXPECT_EQ(army->EntryTerms(5), 0u) << "an enemy army";
    War(mine, third, false);
    // Equal terms, equal answers, through peace and war and a province held by the mover's enemy.
    for (bool war : {false, true}) {
        War(mine, other, war);
        GetProvince(6)->controller = third;
        GetProvince(7)->controller = third;
        for (int a = 2; a <= 8; ++a)
            for (int b = 2; b <= 8; ++b) {
                if (army->EntryTerms(a) != 0 && army->EntryTerms(a) == army->EntryTerms(b)) {
                    EXPECT_EQ(army->CanEnter(a), army->CanEnter(b)) << a << " " << b << " war " << war;
                }
            }
    }
}

TEST_F(PathFinderTest, StepCostsAreTakenAsTheWorldStandsAtEachSearch) {
    // 1 - 2 - 3 straight on (15 + 15); 1 - 4 - 5 - 3 round about, cheaper
    // by railroad (10 + 6 + 15), and 2 - 5, so that provinces are reached
    // from more than one side. A dearer step into 2 sends the search round
    // about; each search must price 2 as the world stands then.
    struct SCase {
        const char* name;
        bool transport;
        bool enemyUnit; // else the enemy takes control of 2
    };
    const SCase cases[] = {
        {"land finder, an enemy army adds 3", false, true},
        {"transport finder, enemy control triples", true, false},
    };
    for (const SCase& k : cases) {
        SCOPED_TRACE(k.name);
        DestroyProvinceArray();
        CreateProvinceArray();
        CCountry* c = Country(1);
        CCountry* enemy = Country(2);
        const int at[][2] = {{100, 0}, {200, 0}, {300, 0}, {150, 100}, {250, 100}};
        for (int id = 1; id <= 5; ++id)
            Own(Prov(id, kTopologyPlains, at[id - 1][0], at[id - 1][1]), c);
        GetProvince(4)->railroadLevel = 1;
        GetProvince(5)->railroadLevel = 3;
        for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {1, 4}, {4, 5}, {5, 3}, {2, 5}})
            Link(a, b);
        CArmy* army = MakeArmy(c, 1);
        CLandPathFinder land;
        CTransportPathFinder transport;
        CPathFinder& f = k.transport ? static_cast<CPathFinder&>(transport) : land;
        const std::vector<int> straight{2, 3}, roundAbout{4, 5, 3};
        ASSERT_TRUE(f.Search(army, 1, 3));
        EXPECT_EQ(Ids(f), straight);

        War(c, enemy);
        CArmy* intruder = k.enemyUnit ? MakeArmy(enemy, 2) : nullptr;
        if (!k.enemyUnit) GetProvince(2)->controller = enemy;
        ASSERT_TRUE(f.Search(army, 1, 3));
        EXPECT_EQ(Ids(f), roundAbout);

        War(c, enemy, false);
        ASSERT_TRUE(f.Search(army, 1, 3));
        EXPECT_EQ(Ids(f), straight);
        if (intruder) GetProvince(2)->RemoveUnit(intruder);
        GetProvince(2)->controller = c;
    }
}

TEST_F(PathFinderTest, NavalDistanceFinderFollowsTheCoast) {
    Prov(1, kTopologyOcean, 1000, 1000);
    Prov(2, kTopologyOcean, 1300, 1400);
    CProvince& port = Prov(3, kTopologyPlains, 1600, 1800);
    MakePort(port, 2);
    Prov(4, kTopologyPlains, 100, 100); // inland, no port
    CProvince& lake = Prov(5, kTopologyLake, 50, 50);
    lake.area = kAreaLake;
    Link(1, 2);
    Link(2, 3);
    Link(1, 4);
    Link(4, 3);
    Link(1, 5);
    Link(5, 2);
    CNavalDistancePathFinder f;
    ASSERT_TRUE(f.Search(nullptr, 1, 3));
    EXPECT_EQ(Ids(f), (std::vector<int>{2, 3}));
    EXPECT_FLOAT_EQ(f.StepCost(nullptr, *GetProvince(1), *GetProvince(2), {2, 0, 0}), 5.0f);
    EXPECT_FALSE(f.Search(nullptr, 1, 4)); // a goal without a port
    EXPECT_FALSE(f.Search(nullptr, 1, 5)); // the lake area is never entered
}

// ---- travel times --------------------------------------------------------------------------

TEST_F(PathFinderTest, TravelTimesWithRailroadCrossingsAndLanding) {
    CCountry* me = Country(1);
    CCountry* enemy = Country(2);
    me->capital = 1;
    for (int id : {1, 2, 3}) Own(Prov(id), me);
    Link(1, 2);
    Link(2, 3, 7);
    BuildProvinceClusters();
    CArmy* army = MakeArmy(me, 1); // speed 4: 2 in supply
    CLandPathFinder f;
    EXPECT_EQ(f.TravelTime(army, 1, 2), 7);  // 15 / 2
    GetProvince(2)->railroadLevel = 2;
    EXPECT_EQ(f.TravelTime(army, 1, 2), 3);  // 7.5 / 2
    EXPECT_EQ(f.TravelTime(army, 2, 3), 9);  // 15 x 1.25 / 2 across the strait
    EXPECT_EQ(f.TravelTime(army, 1, 3), 12); // the legs of the path
    EXPECT_EQ(EstimateTravelDays(*army, 1, 3), 12);

    // Landing: 10 divisions from a sea zone into a province held by an enemy:
    // trunc(15 x (1 + 0.1 x 10) / 4).
    War(me, enemy);
    Prov(10, kTopologyOcean);
    Own(Prov(11), enemy);
    Link(10, 11);
    CArmy* big = MakeArmy(me, 1, 10);
    EXPECT_EQ(CPathFinder::LegTime(big, 10, 11, nullptr), static_cast<int>(2.0f * 15.0f / 4.0f));
    // From the lake area into enemy land: three times.
    GetProvince(10)->area = kAreaLake;
    EXPECT_EQ(CPathFinder::LegTime(big, 10, 11, nullptr), static_cast<int>(2.0f * 15.0f * 3.0f / 4.0f));

    // Boarding from a usable port of its own side: trunc(0.5 x 30 / 4).
    CProvince& port = Prov(12);
    Own(port, me);
    MakePort(port, 13);
    Prov(13, kTopologyOcean);
    Link(12, 13);
    EXPECT_EQ(CPathFinder::LegTime(army, 12, 13, nullptr), 3);
    // A fleet between sea and land: trunc(10 / speed 8).
    CNavy* fleet = MakeFleet(me, 13);
    EXPECT_EQ(CPathFinder::LegTime(fleet, 13, 12, nullptr), 1);
    EXPECT_EQ(EstimateTravelDays(*fleet, 13, 12), 1);
}

TEST_F(PathFinderTest, EstimatedArrivalAddsTheRemainingLegs) {
    CCountry* me = Country(1);
    me->capital = 1;
    for (int id : {1, 2, 3}) Own(Prov(id), me);
    Link(1, 2);
    Link(2, 3);
    BuildProvinceClusters();
    CArmy* army = MakeArmy(me, 1);
    const int ids[] = {2, 3};
    army->SetMovePath(true, ids, 2);
    army->legArrival = CDate(5, 0, 1850);
    CDate expected(5, 0, 1850);
    expected.AddDays(7);
    EXPECT_EQ(army->EstimateArrivalDate(), expected);
    EXPECT_TRUE(army->HasPathTo(3));
    army->path.RemoveAll();
    EXPECT_FALSE(army->HasPathTo(99));
}

} // namespace
