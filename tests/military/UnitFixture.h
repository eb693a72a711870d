// A small hand-made world for the unit tests: a province array with the
// provinces the test links, terrain costs and unit models written into a
// fresh game folder, countries made on demand, and helpers to put wars and
// units in place. Everything is put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/UnitModel.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/ProvinceCluster.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/Terrain.h"

class UnitWorldTest : public ::testing::Test {
protected:
    // Topology costs: mountain 4, hill 3, broken 2, plains 1, marsh 2,
    // ocean 2, lake 2, river 1; vegetation: forest 1, the others 0.
    static constexpr double kTopologyCosts[8] = {4, 3, 2, 1, 2, 2, 2, 1};

    void SetUp() override {
        std::string topo = "name;cost\r\n";
        const char* names[8] = {"mountain", "hill", "broken", "plains", "marsh", "ocean", "lake", "river"};
        for (int i = 0; i < 8; ++i) topo += std::string(names[i]) + ";" + std::to_string(kTopologyCosts[i]) + "\r\n";
        dir.write("db/topology.csv", topo);
        dir.write("db/vegetation.csv", "name;cost\r\nforest;1\r\nwoodland;0\r\nsteppe;0\r\ndesert;0\r\nclear;0\r\nfrozen;0\r\n");
        dir.write("db/units/infantry.txt",
                  "model = { cost = { manpower = 2 } buildtime = 90 maxspeed = 4 organisation = 30 reliability = 5 "
                  "max_elan = 50 defense = 3 shock_attack = 1 fire_attack = 2 supplyconsumption = 2 }\n");
        dir.write("db/units/irregular.txt", "model = { maxspeed = 2 organisation = 20 max_elan = 40 }\n");
        dir.write("db/units/frigate.txt",
                  "model = { maxspeed = 8 organisation = 40 max_elan = 60 defense = 2 gun_attack = 2 "
                  "transportcapability = 2 range = 800 detection = 2 visibility = 3 }\n");
        dir.write("db/units/steamer_transport.txt", "model = { maxspeed = 6 transportcapability = 4 range = 900 }\n");
        dir.write("db/units/engineer.txt",
                  "model = { organisation = 5 defense = 1 max_elan = 10 }\nmodel = { buildtime = 30 }\n");
        platform::setGameFolder(dir.path());
        LoadTerrainTables();
        WorldUnitModels().Clear();
        WorldUnitModels().LoadFile("db\\units\\infantry.txt", 0, false);
        WorldUnitModels().LoadFile("db\\units\\irregular.txt", 3, false);
        WorldUnitModels().LoadFile("db\\units\\frigate.txt", 20, false);
        WorldUnitModels().LoadFile("db\\units\\steamer_transport.txt", 23, false);
        WorldUnitModels().LoadFile("db\\units\\engineer.txt", 8, true);

        ResetMessageHooks();
        ResetProvinceHooks();
        ResetObjectIds(kNullId, 0);
        DestroyAllCountries();
        ResetPlayerAssignments();
        GetScheduler().Reset();
        MessageHooks().currentDate = [] { return &today; };
        today = CDate(0, 0, 1850);
        SeedGameRandom(12345);
        CreateProvinceArray();
    }

    void TearDown() override {
        // Armies first: a fleet deletes the armies it still carries.
        std::vector<CUnit*> fleets;
        for (CUnit* u : units) {
            if (u->IsArmy())
                delete u;
            else
                fleets.push_back(u);
        }
        for (CUnit* u : fleets) delete u;
        units.clear();
        GetScheduler().Reset();
        FreeProvinceClusters();
        DestroyProvinceArray();
        ResetProvinceHooks();
        ClearWorldDiplomacy();
        DestroyAllCountries();
        ResetPlayerAssignments();
        WorldUnitModels().Clear();
        ResetTerrainTables();
        ClearIdTable();
        ResetMessageHooks();
        UnitSeams() = SUnitSeams();
        platform::setGameFolder({});
    }

    CCountry* Country(int index) {
        if (CCountry* c = GetCountryByIndex(index)) return c;
        return CCountry::Create(index);
    }

    // A province with its topology and map point; vegetation clear.
    CProvince& Prov(int id, int topology = kTopologyPlains, int x = 0, int y = 0) {
        CProvince& p = *GetProvince(id);
        p.number = id;
        p.topology = topology;
        p.vegetation = kVegetationClear;
        p.mapPoint = {x == 0 && y == 0 ? id * 100 : x, y};
        if (topology == kTopologyOcean) p.area = 596;
        return p;
    }

    // Both adjacency records (kind 1 with the crossed sea zone for a crossing).
    void Link(int a, int b, int crossed = 0) {
        const int kind = crossed ? kAdjacencyCrossing : 0;
        GetProvince(a)->AddAdjacency({b, kind, crossed});
        GetProvince(b)->AddAdjacency({a, kind, crossed});
    }

    // A port opening on the sea zone, with its harbour record.
    static void MakePort(CProvince& p, int sea) {
        delete p.harbour;
        p.portSeaZone = sea;
        p.harbour = new CHarbourSprite(0, sea);
    }

    // Owner and controller, with the country's lists (the clusters are built
    // from them); what is kept while no owner changes is worked out anew.
    static void Own(CProvince& p, CCountry* c) {
        ChangeProvinceOwnerVersion();
        p.owner = c;
        p.controller = c;
        if (!c->ownedProvinces.Contains(p.number)) c->ownedProvinces.AddTail(p.number);
        if (!c->controlledProvinces.Contains(p.number)) c->controlledProvinces.AddTail(p.number);
    }

    // A war between the two countries, in the world's list.
    static CWar* MakeWar(int a, int b) {
        auto* war = new CWar;
        war->attackers = new CAlliance;
        war->defenders = new CAlliance;
        for (CAlliance* s : {war->attackers, war->defenders}) {
            s->Init();
            s->warSide = 1;
        }
        war->attackers->members.AddTail(a);
        war->defenders->members.AddTail(b);
        WorldWars().AddTail(war);
        return war;
    }

    // Sets the at-war flags of both countries toward each other.
    static void War(CCountry* a, CCountry* b, bool on = true) {
        a->GetRelationTable()->Get(b->GetIndex())->atWar = on;
        b->GetRelationTable()->Get(a->GetIndex())->atWar = on;
    }

    CDivision* MakeDivision(CCountry* owner, int type, int extra = 0) {
        CDivision* d = type <= 3 ? static_cast<CDivision*>(new CLandDivision) : new CNavalDivision;
        d->owner = owner;
        const CUnitTypeRecord* r = WorldUnitModels().GetUnitModel(type, 0);
        if (r) d->SetType(*r, extra);
        d->AssignNewId();
        return d;
    }

    // An army or fleet of the owner in the province with n divisions of a type.
    CArmy* MakeArmy(CCountry* owner, int province, int n = 1, int type = 0) {
        auto* a = new CArmy(owner);
        a->AssignNewId();
        for (int i = 0; i < n; ++i) a->AddDivision(MakeDivision(owner, type));
        a->SetOwner(owner);
        if (province) {
            a->province = province;
            GetProvince(province)->AddUnit(a);
        }
        units.push_back(a);
        return a;
    }

    CNavy* MakeFleet(CCountry* owner, int province, int ships = 1, int type = 20) {
        auto* f = new CNavy(owner);
        f->AssignNewId();
        for (int i = 0; i < ships; ++i) f->AddDivision(MakeDivision(owner, type));
        f->SetOwner(owner);
        if (province) {
            f->province = province;
            GetProvince(province)->AddUnit(f);
        }
        units.push_back(f);
        return f;
    }

    // Removes a unit made by the fixture before the test ends.
    void Forget(CUnit* u) {
        for (auto it = units.begin(); it != units.end(); ++it)
            if (*it == u) {
                units.erase(it);
                return;
            }
    }

    // The messages of an id waiting in the scheduler.
    static std::vector<CZUEvent*> Pending(int id) {
        std::vector<CZUEvent*> out;
        GetScheduler().ForEachPending([&](CZUEvent* m) {
            if (m->GetId() == id) out.push_back(m);
        });
        return out;
    }

    halbrent::test::TempDir dir;
    std::vector<CUnit*> units;
    static inline CDate today;
};
