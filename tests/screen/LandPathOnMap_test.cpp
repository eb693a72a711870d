// The land finder on the generated map fails at once between provinces on
// different land masses; every answer and every path must be what the full
// search gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "military/Army.h"
#include "military/Division.h"
#include "military/PathFinder.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "support/TestSupport.h"
#include "world/Province.h"
#include "world/Terrain.h"

namespace fs = std::filesystem;

namespace {

// The search as it was before the land masses: it explores what it can.
class FullLandPathFinder : public CLandPathFinder {
public:
    bool CannotReach(const CProvince&, const CProvince&) override { return false; }
};

std::vector<int> Ids(const CPathFinder& f) {
    std::vector<int> out;
    for (const CProvince* p : f)
        out.push_back(p->GetNumber());
    return out;
}

TEST(LandPathOnMap, SameAnswersAsTheFullSearchOnRandomPairs) {
    halbrent::test::TempDir folder;
    for (const char* dir : {"map", "db"}) {
        fs::create_directories(folder.path() / dir);
        for (const auto& e : fs::directory_iterator(halbrent::test::sampleWorldSmall() / dir))
            fs::create_symlink(e.path(), folder.path() / dir / e.path().filename());
    }
    platform::setGameFolder(folder.path());
    ASSERT_TRUE(LoadMap());
    LoadTerrainTables();
    std::vector<int> land, shore;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        if (p->IsLand() && p->GetAdjacencyCount() > 0) land.push_back(id);
        if (p->IsWater() && p->shore) shore.push_back(id);
    }
    ASSERT_GT(land.size(), 100u);
    CArmy army;
    auto* d = new CLandDivision;
    d->speed = 4.0f;
    army.AddDivision(d);
    std::mt19937 random(1835);
    int found = 0, apart = 0;
    const int kPairs = 400;
    for (int k = 0; k < kPairs; ++k) {
        const int a = land[random() % land.size()];
        // Mostly land goals; now and then a shore sea zone.
        const int b = k % 10 == 9 ? shore[random() % shore.size()] : land[random() % land.size()];
        CLandPathFinder fast;
        FullLandPathFinder full;
        const bool ok = fast.Search(&army, a, b);
        ASSERT_EQ(ok, full.Search(&army, a, b)) << a << " -> " << b;
        ASSERT_EQ(Ids(fast), Ids(full)) << a << " -> " << b;
        found += ok;
        apart += GetProvince(b)->IsLand() && !OnOneLandMass(a, b);
    }
    // The map has several continents: many pairs lie apart, many are joined.
    EXPECT_GT(apart, kPairs / 4);
    EXPECT_GT(found, kPairs / 10);
    UnloadMap();
    platform::setGameFolder({});
}

} // namespace
