// A small hand-made map for the ownership, siege and cluster tests: land and
// sea provinces with adjacency, countries that record the messages sent to
// them, and units made of plain records behind the province's unit hooks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"
#include "world/Terrain.h"

namespace halbrent::test {

// A unit as the province's hooks see it.
struct FakeUnit {
    CCountry* owner = nullptr;
    bool fleet = false;
    bool deleting = false;
    bool retreating = false;
    bool moving = false;
    bool inBattle = false;
    bool leader = false;
    bool localFirst = false;
    // The unit's strength is not stored: the unitTotalStrength hook sums it from these entries, so
    // a unit without divisions has strength 0.
    std::vector<SSiegeDivision> divisions;

    // The CUnit pointer is a mere handle. No CUnit exists behind it, so it must be turned back
    // with Of before anything is read, as the hooks below do.
    CUnit* AsUnit() { return reinterpret_cast<CUnit*>(this); }
    static FakeUnit* Of(const CUnit* u) {
        return reinterpret_cast<FakeUnit*>(const_cast<CUnit*>(u));
    }
};

// Stands in for a province's unit list by the same cast. It holds plain pointers and does not own
// the units.
struct FakeUnitList {
    std::vector<CUnit*> units;
    static FakeUnitList* Of(const CUnitList* l) {
        return reinterpret_cast<FakeUnitList*>(const_cast<CUnitList*>(l));
    }
};

// A country that keeps the ids and values of the messages it receives.
class RecordingCountry : public CCountry {
public:
    using CCountry::CCountry;
    // Records the message without passing it on to CCountry, so the base class's own reaction does
    // not take place.
    int HandleEvent(CZUEvent* message) override {
        received.push_back({message->GetId(), message->GetInt(20)});
        return 0;
    }
    struct Received {
        int id;
        int value;
        // Lets a test compare the whole received list, order included, with an expected one.
        bool operator==(const Received&) const = default;
    };
    std::vector<Received> received;
};

class MapFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProvinceHooks();
        ResetMessageHooks();
        CreateProvinceArray();
        // Must be registered before the first country is made, because Country() casts what it
        // gets to RecordingCountry.
        RegisterCountryFactory(CountryClass::Computer,
                               [](int i) -> CCountry* { return new RecordingCountry(i); });
        today = CDate(0, 0, 1840);
        // Hands out the address of the fixture's own date, so a test that changes today is seen at
        // once. The hook holds this and has to be reset before the fixture goes, which TearDown
        // does.
        MessageHooks().currentDate = [this] { return &today; };
        InstallUnitHooks();
    }
    void TearDown() override {
        // Clusters, provinces and countries go while the hooks are still installed. The hooks are
        // reset last, so a list made by newUnitList can still be freed by its counterpart.
        FreeProvinceClusters();
        SetClusterDeletionNotice(nullptr);
        DestroyProvinceArray();
        DestroyAllCountries();
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        GetScheduler().Reset();
        ResetProvinceHooks();
        ResetMessageHooks();
    }

    static void InstallUnitHooks() {
        CProvinceHooks& h = ProvinceHooks();
        h.newUnitList = [] { return reinterpret_cast<CUnitList*>(new FakeUnitList()); };
        // Deletes through the real type the list was created with. The units in it stay alive, as
        // the fixture owns them.
        h.deleteUnitList = [](CUnitList* l) { delete FakeUnitList::Of(l); };
        h.unitListEmpty = [](const CUnitList* l) { return FakeUnitList::Of(l)->units.empty(); };
        h.forEachUnit = [](CUnitList* l, const std::function<void(CUnit*)>& f) {
            for (CUnit* u : FakeUnitList::Of(l)->units)
                f(u);
        };
        h.listContains = [](const CUnitList* l, const CUnit* u) {
            const auto& v = FakeUnitList::Of(l)->units;
            return std::find(v.begin(), v.end(), u) != v.end();
        };
        h.listAdd = [](CUnitList* l, CUnit* u, bool atHead) {
            auto& v = FakeUnitList::Of(l)->units;
            v.insert(atHead ? v.begin() : v.end(), u);
        };
        // Takes out the first match and returns false when the unit isn't in the list.
        h.listRemove = [](CUnitList* l, CUnit* u) {
            auto& v = FakeUnitList::Of(l)->units;
            auto it = std::find(v.begin(), v.end(), u);
            if (it == v.end()) return false;
            v.erase(it);
            return true;
        };
        h.unitOwner = [](const CUnit* u) { return FakeUnit::Of(u)->owner; };
        h.unitIsFleet = [](const CUnit* u) { return FakeUnit::Of(u)->fleet; };
        h.unitIsDeleting = [](const CUnit* u) { return FakeUnit::Of(u)->deleting; };
        h.unitIsRetreating = [](const CUnit* u) { return FakeUnit::Of(u)->retreating; };
        h.unitIsMoving = [](const CUnit* u) { return FakeUnit::Of(u)->moving; };
        h.unitInBattle = [](const CUnit* u) { return FakeUnit::Of(u)->inBattle; };
        h.unitHasLeader = [](const CUnit* u) { return FakeUnit::Of(u)->leader; };
        h.unitIsLocalFirst = [](const CUnit* u) { return FakeUnit::Of(u)->localFirst; };
        h.unitTotalStrength = [](const CUnit* u) {
            float s = 0.0f;
            for (const SSiegeDivision& d : FakeUnit::Of(u)->divisions)
                s += d.strength;
            return s;
        };
        h.forEachDivision = [](const CUnit* u,
                               const std::function<void(const SSiegeDivision&)>& f) {
            for (const SSiegeDivision& d : FakeUnit::Of(u)->divisions)
                f(d);
        };
    }

    // A province slot with its id and terrain.
    CProvince* Make(int id, int topology, int area, int region) {
        // The slot already exists from CreateProvinceArray. This fills it in, so a second call
        // with the same id overwrites the first settings.
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        p->topology = topology;
        p->area = area;
        p->region = region;
        return p;
    }
    CProvince* Land(int id, int region = 1) { return Make(id, kTopologyPlains, 1, region); }
    CProvince* Sea(int id, int region = 1) { return Make(id, kTopologyOcean, kAreaSea, region); }

    // Adjacency both ways, in the order of the calls.
    void Link(int a, int b) {
        GetProvince(a)->AddAdjacency(SAdjacency{b, 0, 0});
        GetProvince(b)->AddAdjacency(SAdjacency{a, 0, 0});
    }
    // Links neighbours in the list without closing the ring: {1, 2, 3} gives 1-2 and 2-3, but not
    // 3-1. An empty list or a single id links nothing.
    void Chain(std::initializer_list<int> ids) {
        const int* prev = nullptr;
        for (const int& id : ids) {
            if (prev) Link(*prev, id);
            prev = &id;
        }
    }

    // Returns the existing country or creates it on first use, so tests can ask for the same index
    // repeatedly. The casts rely on the factory registered in SetUp.
    RecordingCountry* Country(int index) {
        if (CCountry* c = GetCountryByIndex(index)) return static_cast<RecordingCountry*>(c);
        return static_cast<RecordingCountry*>(CCountry::Create(index));
    }
    // Owner and controller as a scenario sets them.
    void Give(int id, CCountry* c) {
        GetProvince(id)->SetOwner(c);
        GetProvince(id)->SetController(c);
    }
    // Each country keeps its own relation table, so the flag is written on both sides. Passing
    // false ends the war again.
    static void SetWar(CCountry* a, CCountry* b, bool atWar) {
        a->GetRelationTable()->Get(b->GetIndex())->atWar = atWar;
        b->GetRelationTable()->Get(a->GetIndex())->atWar = atWar;
    }
    static void SetSide(CCountry* a, CCountry* b) {
        a->GetRelationTable()->Get(b->GetIndex())->sameWarSide = 1;
        b->GetRelationTable()->Get(a->GetIndex())->sameWarSide = 1;
    }
    static void SetAlliance(CCountry* a, CCountry* b) {
        a->GetRelationTable()->Get(b->GetIndex())->sameAlliance = 1;
        b->GetRelationTable()->Get(a->GetIndex())->sameAlliance = 1;
    }

    // Units placed straight into a province's list (no blockade checks).
    FakeUnit* Place(int province, FakeUnit unit) {
        // Each unit has its own allocation, so the pointers kept in province lists stay valid when
        // this vector grows.
        units.push_back(std::make_unique<FakeUnit>(unit));
        CProvince* p = GetProvince(province);
        // A province may have no list yet; it is made through the hook so that it has the type the
        // other hooks expect.
        if (!p->units) p->units = ProvinceHooks().newUnitList();
        FakeUnitList::Of(p->units)->units.push_back(units.back()->AsUnit());
        return units.back().get();
    }
    // Makes a unit that is in no province's list, for tests that bring it in themselves.
    FakeUnit* NewUnit(FakeUnit unit) {
        units.push_back(std::make_unique<FakeUnit>(unit));
        return units.back().get();
    }

    CDate today;
    // Owns the units from Place and NewUnit. Members are destroyed after TearDown has run, so the
    // units outlive the province lists that point to them.
    std::vector<std::unique_ptr<FakeUnit>> units;
};

} // namespace halbrent::test
