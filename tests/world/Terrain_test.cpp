/*
 * Checks how the topology and vegetation cost tables load from semicolon-separated files and read
 * back by index. The tests put their files in place first, through the sample world or Write, then
 * call LoadTerrainTables and query TopologyCost and VegetationCost. A data row's position decides
 * its index, so several cases use meaningless names and uneven rows to show that nothing else
 * moves a cost.
 */
#include "world/Terrain.h"

#include "RuleDataTestSupport.h"

namespace {

using ruletest::RuleDataTest;

TEST_F(RuleDataTest, TerrainCostsOfTheSampleWorld) {
    UseSampleWorld();
    LoadTerrainTables();
    for (int t = 0; t < kTopologyCount; ++t)
        EXPECT_GT(TopologyCost(t), 0.0) << t;
    for (int v = 0; v < kVegetationCount; ++v)
        EXPECT_GT(VegetationCost(v), 0.0) << v;
    // Mountains are the slowest ground, plains the quickest land.
    for (int t = 1; t <= 4; ++t)
        EXPECT_LT(TopologyCost(t), TopologyCost(kTopologyMountain));
    EXPECT_LE(TopologyCost(kTopologyPlains), TopologyCost(kTopologyHill));
}

TEST_F(RuleDataTest, TerrainRowsByIndexWhateverTheirNames) {
    // Eight data rows fill indices 0 to 7, so the last one, 7.25, is the river's and index 8
    // already lies outside the table.
    Write("db\\topology.csv",
          "Name;Cost\nPlains;3.5\nanything;1\nx;2\nx;3\nx;4\nx;5\nx;6\nx;7.25\n");
    Write("db\\vegetation.csv", "Name;Cost\nA;0.5\nB;1.5\n");
    LoadTerrainTables();
    // The first data row is mountain's, whatever its name says.
    EXPECT_DOUBLE_EQ(TopologyCost(kTopologyMountain), 3.5);
    EXPECT_DOUBLE_EQ(TopologyCost(kTopologyHill), 1.0);
    EXPECT_DOUBLE_EQ(TopologyCost(kTopologyRiver), 7.25);
    EXPECT_DOUBLE_EQ(VegetationCost(kVegetationForest), 0.5);
    EXPECT_DOUBLE_EQ(VegetationCost(kVegetationWoodland), 1.5);
    // Rows the file lacks stay 0, as do indices outside the tables.
    EXPECT_DOUBLE_EQ(VegetationCost(kVegetationSteppe), 0.0);
    EXPECT_DOUBLE_EQ(VegetationCost(kVegetationFrozen), 0.0);
    EXPECT_DOUBLE_EQ(TopologyCost(8), 0.0);
    EXPECT_DOUBLE_EQ(VegetationCost(-1), 0.0);
}

TEST_F(RuleDataTest, TerrainRowWithExtraFieldsShiftsNothing) {
    // A trailing ";" or a remark column stays in its own row.
    Write("db\\topology.csv", "Name;Cost;\nx;1;\nx;2;hilly;\nx;3\r\nx;4;;;\n");
    LoadTerrainTables();
    // Had the empty field after "x;1;" or the remark "hilly" counted as a row, the 3 and 4 below
    // would land at higher indices.
    EXPECT_DOUBLE_EQ(TopologyCost(0), 1.0);
    EXPECT_DOUBLE_EQ(TopologyCost(1), 2.0);
    EXPECT_DOUBLE_EQ(TopologyCost(2), 3.0);
    EXPECT_DOUBLE_EQ(TopologyCost(3), 4.0);
}

TEST_F(RuleDataTest, TerrainMissingFilesAreReportedAndLeaveZeros) {
    Write("db\\vegetation.csv", "Name;Cost\nA;0.5\n");
    LoadTerrainTables();
    EXPECT_EQ(NewErrors(), 1); // the topology table
    EXPECT_EQ(GetLastCriticalError(), "excel file 'db\\topology.csv' not found\n");
    for (int t = 0; t < kTopologyCount; ++t)
        EXPECT_DOUBLE_EQ(TopologyCost(t), 0.0);
    // The missing topology file does not stop the vegetation table from loading.
    EXPECT_DOUBLE_EQ(VegetationCost(0), 0.5);
}

TEST_F(RuleDataTest, TerrainMalformedValuesReadAsZero) {
    // Text, an empty field and an absent field each still use up an index, which is why the 2 is
    // found at index 3.
    Write("db\\topology.csv", "Name;Cost\nx;steep\nx;\nx\nx;2\n");
    LoadTerrainTables();
    EXPECT_DOUBLE_EQ(TopologyCost(0), 0.0);
    EXPECT_DOUBLE_EQ(TopologyCost(1), 0.0);
    EXPECT_DOUBLE_EQ(TopologyCost(2), 0.0);
    EXPECT_DOUBLE_EQ(TopologyCost(3), 2.0);
}

} // namespace
