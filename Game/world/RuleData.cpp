#include "world/RuleData.h"

#include "world/BuildingTypes.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/Reform.h"
#include "world/Terrain.h"

void BuildGoodsUsageTablesFromRuleData() {
    GoodsUsageInputs inputs;
    // Stand-in: the unit models do not carry their cost record yet and the
    // project price table is not built yet; once they are, the first model
    // of every unit and extra type (with its naval flag) and the fort and
    // railroad project prices are added to the inputs here.
    BuildGoodsUsageTables(inputs);
}

void LoadStartupRuleData() {
    LoadEconomyMisc();
    LoadTerrainTables();
    LoadFactoryTables();
    LoadPopTypes();
    LoadPopNeeds();
    BuildGoodsUsageTablesFromRuleData();
}

void ResetStartupRuleData() {
    ResetEconomyMisc();
    ResetTerrainTables();
    ResetFactoryTables();
    ResetPopTypes();
    ResetPopNeeds();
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
