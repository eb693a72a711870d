/*
 * Runs the loaders and resets of the rule tables in a fixed order, in two groups: the start-up
 * tables and the reforms and parties of a game. The goods usage tables are derived from other
 * tables, so they are built after these and have to be built again when their sources change.
 */
#include "world/RuleData.h"

#include "military/UnitModel.h"
#include "world/BuildingTypes.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/ProvinceProject.h"
#include "world/Reform.h"
#include "world/Terrain.h"

void BuildGoodsUsageTablesFromRuleData() {
    GoodsUsageInputs inputs;
    // The first model of every unit type and of every extra type.
    const CUnitModelTable& models = WorldUnitModels();
    // Types without a first model are left out, so a position in inputs.unitModels is not a type
    // number.
    for (int t = 0; t < kUnitTypeCount; ++t)
        if (const CUnitTypeRecord* m = models.GetUnitModel(t, 0))
            inputs.unitModels.push_back({&m->cost, m->IsNaval()});
    for (int e = 0; e < kExtraTypeCount; ++e)
        if (const CUnitTypeRecord* m = models.GetExtraUnitModel(e))
            inputs.unitModels.push_back({&m->cost, m->IsNaval()});
    // The project prices of forts and railroads.
    inputs.fortPrice = &ProjectPriceEntry(kProjectFort);
    inputs.railroadPrice = &ProjectPriceEntry(kProjectRailroad);
    BuildGoodsUsageTables(inputs);
}

void LoadStartupRuleData() {
    LoadEconomyMisc();
    LoadTerrainTables();
    LoadFactoryTables();
    LoadPopTypes();
    LoadPopNeeds();
    LoadProjectTables();
    BuildGoodsUsageTablesFromRuleData();
}

void ResetStartupRuleData() {
    ResetEconomyMisc();
    ResetTerrainTables();
    ResetFactoryTables();
    ResetPopTypes();
    ResetPopNeeds();
    ResetProjectTables();
    // Comes after the resets, because the build draws on tables that they put back.
    BuildGoodsUsageTables({});
}

void LoadGameStartRuleData() {
    ClearGameStartRuleData();
    LoadReforms("db\\reforms.csv");
    LoadPartyTables();
}

void ClearGameStartRuleData() {
    ClearParties();
    ClearReforms();
}
