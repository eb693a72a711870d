// What a province's message handling calls in the other parts of the game:
// sieges and ownership, pop dynamics, migration, projects, valuations,
// buildings, battles, constructions and the map. Each part fills its entries
// when it is built; an empty entry is a step that does not exist in this
// program (yet) and is skipped. Deleters free the owned parts of a province
// whose classes live elsewhere.
#pragma once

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
class CUnitList;
class CZUEvent;

struct CProvinceHooks {
    using Step = void (*)(CProvince&);

    // --- ownership, sieges and valuations --------------------------------------
    Step createResourceBuilding = nullptr; // an owner and no resource building
    Step siegeStep = nullptr;
    // Sets the controller as a change of control does (occupation, control
    // date, the countries' lists, blockade, war reach and clusters).
    void (*setControllerAndUpdate)(CProvince&, CCountry*) = nullptr;
    // Set owner or controller keeping the countries' province lists.
    void (*setOwner)(CProvince&, CCountry*) = nullptr;
    void (*setController)(CProvince&, CCountry*) = nullptr;
    Step recomputeBorderWeight = nullptr;

    // --- pop dynamics and migration -------------------------------------------
    Step adjustWorkerClasses = nullptr;
    Step assimilationStep = nullptr; // called on days where day % 15 == id % 15
    Step taxPressureStep = nullptr;  // called on days where day % 10 == id % 10
    Step mergeSmallPops = nullptr;   // called while the pops-changed flag is set
    Step emigrate = nullptr;         // day % 30 == id % 30
    Step migrate = nullptr;          // day % 15 == id % 15, but not the above
    Step growPops = nullptr;
    Step capitalistInvestment = nullptr;
    // A capitalist chooses its investment target for the owner.
    void (*chooseInvestmentTarget)(CPop*, CCountry* owner) = nullptr;
    // What the province reads of a pop.
    float (*popSize)(const CPop*) = nullptr;
    int (*popType)(const CPop*) = nullptr;

    // --- projects and claims ---------------------------------------------------
    Step completeProjectIfDue = nullptr; // while a project is pending
    void (*colonialProject)(CProvince&, int kind, int country, bool immediate) = nullptr;
    void (*railroadProject)(CProvince&, bool immediate, bool free) = nullptr;
    void (*navalBaseProject)(CProvince&, bool immediate) = nullptr;
    // The claimant checks a claimed province for a revolt.
    void (*checkProvinceRevolt)(CCountry& claimant, CProvince&) = nullptr;

    // --- buildings -------------------------------------------------------------
    // The day step's notice of a finished resource building to its local
    // player (the message of kind EXPANDFIN and its sound).
    Step announceResourceBuilding = nullptr;
    void (*setBuildingType)(CBuilding*, int type) = nullptr;

    // --- battles ---------------------------------------------------------------
    // Makes a land (kind 1) or naval (kind 2) battle of the province.
    CCombat* (*createCombat)(CProvince&, int kind, const CObjectId& id) = nullptr;
    CObjectId (*combatId)(const CCombat*) = nullptr;
    void (*setCombatStart)(CCombat*, const CDate&) = nullptr;
    void (*deleteCombat)(CCombat*) = nullptr;

    // --- constructions, units and sprites ---------------------------------------
    int (*constructionHandle)(CConstruction*, CZUEvent*) = nullptr;
    CObjectId (*constructionId)(const CConstruction*) = nullptr;
    void (*deleteConstruction)(CConstruction*) = nullptr;
    // The animation tick for the unit list and the province's sprites.
    void (*animate)(CProvince&, CZUEvent*) = nullptr;
    bool (*unitListEmpty)(const CUnitList*) = nullptr;
    void (*clearUnits)(CProvince&) = nullptr; // the unit list and the ships in port
    void (*deleteUnitList)(CUnitList*) = nullptr;

    // --- owned parts -------------------------------------------------------------
    void (*deletePop)(CPop*) = nullptr;
    void (*deleteProject)(CProvinceProject*) = nullptr;
    void (*deleteBuilding)(CBuilding*) = nullptr;
    void (*deleteHarbour)(CHarbourSprite*) = nullptr;
    // Makes the harbour of a port from the row reader: naval base level, sea
    // zone and position. Empty: the province keeps the level itself.
    CHarbourSprite* (*createHarbour)(CProvince&, int level) = nullptr;
    // Makes the terrain sprites of a row (count entries of x, y).
    CProvinceSprite* (*createProvinceSprites)(CProvince&, const int* xy, int count) = nullptr;
    void (*deleteProvinceSprites)(CProvinceSprite*) = nullptr;

    // --- the map -----------------------------------------------------------------
    // Recolours the map for the local player in the current mode and redraws.
    void (*recolourMap)() = nullptr;
    // The second drawing pass of a province (its overlay).
    int (*drawOverlay)(CProvince&, int pass) = nullptr;
};

CProvinceHooks& ProvinceHooks();
// Empties every entry (tests).
void ResetProvinceHooks();
