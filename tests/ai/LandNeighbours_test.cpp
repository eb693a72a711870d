// The map's land neighbours: each province's neighbours other than water, in
// the order of its adjacency records, following every change of the records
// and of any topology as the next walk reads them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ForcesFixture.h"
#include "ai/LandNeighbours.h"
#include "world/Terrain.h"

namespace {

class LandNeighboursTest : public ForcesTest {
protected:
    static std::vector<int> Of(int province) {
        const CLandNeighbours n = LandNeighboursOf(province);
        return std::vector<int>(n.begin(), n.end());
    }
    // The same through a view of the whole table taken now.
    static std::vector<int> OfView(int province) {
        const CLandNeighbours n = LandNeighbourTable().Of(province);
        return std::vector<int>(n.begin(), n.end());
    }
};

} // namespace

TEST_F(LandNeighboursTest, FollowEveryChangeOfTheMap) {
    // 1 borders 2 (land), 9 (sea), 3 (land) and 4 (a lake), in that order.
    for (int id : {1, 2, 3}) Prov(id);
    Prov(9, kTopologyOcean);
    Prov(4, kTopologyLake);
    for (int id : {2, 9, 3, 4}) Link(1, id);
    struct Step {
        const char* name;
        std::function<void()> apply;
        std::vector<int> of1, of2, of9;
    };
    const Step steps[] = {
        {"as made", [] {}, {2, 3}, {1}, {1}},
        {"a land neighbour added", [&] { Link(1, 5); }, {2, 3, 5}, {1}, {1}},
        {"a neighbour turns to sea", [&] { GetProvince(3)->topology = kTopologyOcean; }, {2, 5}, {1}, {1}},
        {"the sea dries", [&] { GetProvince(9)->topology = kTopologyMarsh; }, {2, 9, 5}, {1}, {1}},
        {"the lake becomes land", [&] { GetProvince(4)->topology = kTopologyHill; }, {2, 9, 4, 5}, {1}, {1}},
        {"a record rewritten", [&] { GetProvince(1)->SetAdjacency(0, SAdjacency{6, 0, 0}); }, {6, 9, 4, 5}, {1}, {1}},
        {"the records made anew",
         [&] {
             GetProvince(1)->SetAdjacencyCount(2);
             GetProvince(1)->SetAdjacency(0, SAdjacency{9, 0, 0});
             GetProvince(1)->SetAdjacency(1, SAdjacency{3, 0, 0});
         },
         {9},
         {1},
         {1}},
        {"no records", [&] { GetProvince(1)->SetAdjacencyCount(0); }, {}, {1}, {1}},
        {"a record naming no province", [&] { GetProvince(2)->AddAdjacency(SAdjacency{0, 0, 0}); }, {}, {1}, {1}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.apply();
        // A view taken after the change sees it first, before any single
        // lookup made the table anew.
        EXPECT_EQ(OfView(1), s.of1);
        EXPECT_EQ(OfView(2), s.of2);
        EXPECT_EQ(OfView(9), s.of9);
        EXPECT_EQ(Of(1), s.of1);
        EXPECT_EQ(Of(2), s.of2);
        EXPECT_EQ(Of(9), s.of9);
    }
    for (int outside : {0, -1, kProvinceLastId + 1}) {
        EXPECT_TRUE(LandNeighboursOf(outside).empty()) << outside;
        EXPECT_TRUE(LandNeighbourTable().Of(outside).empty()) << outside;
    }
}
