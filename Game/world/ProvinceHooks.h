// What a province's message handling calls in the other parts of the game:
// sieges and ownership, pop dynamics, migration, projects, valuations,
// buildings, battles, constructions and the map. Each part fills its entries
// when it is built; an empty entry is a step that does not exist in this
// program (yet) and is skipped. Deleters free the owned parts of a province
// whose classes live elsewhere.
#pragma once

#include <functional>

#include "core/Date.h"
#include "core/ObjectId.h"

class CBuilding;
class CCombat;
class CConstruction;
class CCountry;
class CHarbourSprite;
class CPop;
class CProvince;
class CProvinceProject;
class CProvinceSprite;
class CUnit;
class CUnitList;
class CZUEvent;

// What a besieging division brings to a siege.
struct SSiegeDivision {
    float strength = 0.0f;
    float organisation = 0.0f; // effective organisation
    bool partisan = false;
    int homeProvince = 0;
    int culture = 0;
};

// The pop's own operations (world/Pop.cpp), the default entries below.
void PopHookDelete(CPop* pop);
float PopHookSize(const CPop* pop);
int PopHookType(const CPop* pop);
int PopHookCulture(const CPop* pop);
void PopHookChooseInvestmentTarget(CPop* pop, CCountry* owner);

// The project operations of the province (world/ProvinceProjects.cpp).
void ProjectHookComplete(CProvince& p);
void ProjectHookColonial(CProvince& p, int kind, int country, bool immediate);
void ProjectHookRailroad(CProvince& p, bool immediate, bool free);
void ProjectHookNavalBase(CProvince& p, bool immediate);
void ProjectHookDelete(CProvinceProject* project);
// The construction operations (world/Construction.cpp).
int ConstructionHookHandle(CConstruction* c, CZUEvent* message);
CObjectId ConstructionHookId(const CConstruction* c);
void ConstructionHookDelete(CConstruction* c);
// The animation tick of a province's units and icon sprites
// (world/ProvinceIcons.cpp).
void ProvinceHookAnimate(CProvince& p, CZUEvent* message);
// The province's own steps (world/ProvincePops.cpp, ProvinceMigration.cpp,
// ProvinceValues.cpp), the default entries below.
void ProvinceStepAdjustWorkerClasses(CProvince&);
void ProvinceStepAssimilation(CProvince&);
void ProvinceStepTaxPressure(CProvince&);
void ProvinceStepMergeSmallPops(CProvince&);
void ProvinceStepGrowPops(CProvince&);
void ProvinceStepCapitalistInvestment(CProvince&);
void ProvinceStepEmigrate(CProvince&);
void ProvinceStepMigrate(CProvince&);
void ProvinceStepBorderWeight(CProvince&);

struct CProvinceHooks {
    using Step = void (*)(CProvince&);

    // --- ownership, sieges and valuations --------------------------------------
    // The scenario header's `saved` flag: the game was loaded from a save.
    // Empty: a new game.
    bool (*isSavedGame)() = nullptr;
    // The notice to the local player whose claim the natives took back
    // (message kind NATIVESKILL with the player, the province's name and id).
    void (*nativesKill)(CCountry& player, CProvince&) = nullptr;
    Step recomputeBorderWeight = &ProvinceStepBorderWeight;

    // --- pop dynamics and migration -------------------------------------------
    Step adjustWorkerClasses = &ProvinceStepAdjustWorkerClasses;
    Step assimilationStep = &ProvinceStepAssimilation; // days where day % 15 == id % 15
    Step taxPressureStep = &ProvinceStepTaxPressure;   // days where day % 10 == id % 10
    Step mergeSmallPops = &ProvinceStepMergeSmallPops; // while the pops-changed flag is set
    Step emigrate = &ProvinceStepEmigrate;             // day % 30 == id % 30
    Step migrate = &ProvinceStepMigrate;               // day % 15 == id % 15, but not the above
    Step growPops = &ProvinceStepGrowPops;
    Step capitalistInvestment = &ProvinceStepCapitalistInvestment;
    // What capitalist investment asks of the owner. Only the machine that
    // runs the simulation posts these requests.
    // The host road fills the expansion and the new factory
    // (CCountry::PostExpandBuilding, CCountry::PostBuildFactory with flag 1),
    // the computer economy the railroad entry (a forced railroad, answering
    // whether one was posted).
    // The game screen fills the notice (ShowGameMessage2i of kind
    // CAPBUILDSFAC with the owner, the building type's name, the state's
    // name and its first province id); while empty nothing is posted or
    // shown.
    bool (*buildRailroad)(CCountry& owner) = nullptr;
    void (*postExpandBuilding)(CCountry& owner, CBuilding& factory) = nullptr;
    void (*postBuildFactory)(CCountry& owner, int buildingType, int provinceId) = nullptr;
    void (*showCapitalistFactory)(CCountry& owner, int buildingType, CProvince&) = nullptr;
    // A capitalist chooses its investment target for the owner.
    void (*chooseInvestmentTarget)(CPop*, CCountry* owner) = &PopHookChooseInvestmentTarget;
    // What the province reads of a pop.
    float (*popSize)(const CPop*) = &PopHookSize;
    int (*popType)(const CPop*) = &PopHookType;

    // --- projects and claims ---------------------------------------------------
    Step completeProjectIfDue = &ProjectHookComplete; // while a project is pending
    void (*colonialProject)(CProvince&, int kind, int country, bool immediate) = &ProjectHookColonial;
    void (*railroadProject)(CProvince&, bool immediate, bool free) = &ProjectHookRailroad;
    void (*navalBaseProject)(CProvince&, bool immediate) = &ProjectHookNavalBase;
    // The notice of a finished project to the local player who was
    // responsible for it (message kind BFIN with the text of the key, the
    // province's name and id) and its sound effect (-1: none).
    void (*projectFinished)(CCountry& player, CProvince&, const char* textKey, int sound) = nullptr;
    // The claimant checks a claimed province for a revolt.
    void (*checkProvinceRevolt)(CCountry& claimant, CProvince&) = nullptr;

    // --- buildings -------------------------------------------------------------
    // The day step's notice of a finished resource building to its local
    // player (the message of kind EXPANDFIN and its sound).
    Step announceResourceBuilding = nullptr;

    // --- battles ---------------------------------------------------------------
    // Makes a land (kind 1) or naval (kind 2) battle of the province.
    CCombat* (*createCombat)(CProvince&, int kind, const CObjectId& id) = nullptr;
    CObjectId (*combatId)(const CCombat*) = nullptr;
    void (*setCombatStart)(CCombat*, const CDate&) = nullptr;
    void (*deleteCombat)(CCombat*) = nullptr;

    // --- constructions, units and sprites ---------------------------------------
    int (*constructionHandle)(CConstruction*, CZUEvent*) = &ConstructionHookHandle;
    CObjectId (*constructionId)(const CConstruction*) = &ConstructionHookId;
    void (*deleteConstruction)(CConstruction*) = &ConstructionHookDelete;
    // The animation tick for the unit list and the province's sprites.
    void (*animate)(CProvince&, CZUEvent*) = &ProvinceHookAnimate;
    bool (*unitListEmpty)(const CUnitList*) = nullptr;
    void (*clearUnits)(CProvince&) = nullptr; // the unit list and the ships in port
    void (*deleteUnitList)(CUnitList*) = nullptr;

    // --- what sieges, blockades and harbours read of units ----------------------
    // The military library's units fill these entries and the three above
    // (InstallUnitProvinceHooks); while they are empty a province sees no units
    // and keeps no unit list.
    CUnitList* (*newUnitList)() = nullptr;
    void (*forEachUnit)(CUnitList*, const std::function<void(CUnit*)>&) = nullptr;
    bool (*listContains)(const CUnitList*, const CUnit*) = nullptr;
    void (*listAdd)(CUnitList*, CUnit*, bool atHead) = nullptr;
    bool (*listRemove)(CUnitList*, CUnit*) = nullptr;
    CCountry* (*unitOwner)(const CUnit*) = nullptr;
    bool (*unitIsFleet)(const CUnit*) = nullptr;
    bool (*unitIsDeleting)(const CUnit*) = nullptr;
    bool (*unitIsRetreating)(const CUnit*) = nullptr;
    bool (*unitIsMoving)(const CUnit*) = nullptr; // its move path is not empty
    bool (*unitInBattle)(const CUnit*) = nullptr;
    bool (*unitHasLeader)(const CUnit*) = nullptr;
    float (*unitTotalStrength)(const CUnit*) = nullptr;
    // Its owner is played here or the local player may select it.
    bool (*unitIsLocalFirst)(const CUnit*) = nullptr;
    void (*forEachDivision)(const CUnit*, const std::function<void(const SSiegeDivision&)>&) = nullptr;
    // A pop's culture.
    int (*popCulture)(const CPop*) = &PopHookCulture;

    // --- owned parts -------------------------------------------------------------
    void (*deletePop)(CPop*) = &PopHookDelete;
    void (*deleteProject)(CProvinceProject*) = &ProjectHookDelete;
    // Makes the terrain sprites of a row (count entries of x, y).
    CProvinceSprite* (*createProvinceSprites)(CProvince&, const int* xy, int count) = nullptr;
    void (*deleteProvinceSprites)(CProvinceSprite*) = nullptr;

    // --- the map -----------------------------------------------------------------
    // Recolours the map for the local player in the current mode and redraws.
    void (*recolourMap)() = nullptr;
};

CProvinceHooks& ProvinceHooks();
// Empties every entry (tests).
void ResetProvinceHooks();
