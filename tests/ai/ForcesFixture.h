// A computer country with its King started in a small hand-made world, the
// host's executors recording the orders, and helpers for the tests of the
// King's military agents.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "AgentFixture.h"
#include "ai/AIFront.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIPrefs.h"
#include "ai/AIProvinceCoverPlan.h"
#include "core/EventClasses.h"
#include "country/CommandHandlers.h"

// What reaches the host's executors: ids, and the unit and province of each
// move order.
struct ForcesExecutors : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        ids.push_back(m->GetId());
        if (m->GetId() == kEventUnitAddDestination) moves.push_back({m->GetObjectId(20).id, m->GetU16(28)});
        return 3;
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    // The province of the last move order of the unit (0 for none).
    int LastMoveOf(const CUnit* u) const {
        int p = 0;
        for (auto [id, province] : moves)
            if (id == u->GetId().id) p = province;
        return p;
    }
    std::vector<int> ids;
    std::vector<std::pair<int, int>> moves; // unit id number, province
};

class ForcesTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        InstallAiPrefs();
        InstallForceHandlers();
        InstallLifecycleHandlers();
        SetHostDispatcherReceiver(&executors);
    }
    void TearDown() override {
        SetHostDispatcherReceiver(nullptr);
        // Units the commands made are deleted with the fixture's own.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i))
                for (CUnit* u : c->units)
                    if (std::find(units.begin(), units.end(), u) == units.end()) units.push_back(u);
        AgentTest::TearDown();
    }

    CAIKing* StartKing(CCountry* c) {
        auto* ai = dynamic_cast<CAICountry*>(c);
        EXPECT_NE(ai, nullptr);
        if (!ai) return nullptr;
        ai->StartAI();
        return ai->GetKing();
    }
    // The two countries at war (or at peace), with their relation flags.
    static void SetWar(CCountry* a, CCountry* b, bool on = true) {
        War(a, b, on);
        a->GetRelationTable()->RecomputeWarFlags();
        b->GetRelationTable()->RecomputeWarFlags();
    }
    // A country that no computer plays.
    CCountry* HumanCountry(int index) {
        RemoveComputerOpponents();
        CCountry* c = Country(index);
        InstallComputerOpponents();
        return c;
    }
    // A ready army in the owner's unit list.
    CArmy* OwnArmy(CCountry* owner, int province, int n = 1, int type = 0) {
        CArmy* a = MakeArmy(owner, province, n, type);
        for (CDivision* d : a->divisions) d->elan = 10.0f;
        owner->units.AddTail(a);
        return a;
    }
    // Transports of four divisions of room each.
    CNavy* OwnTransport(CCountry* owner, int province, int ships = 1) {
        CNavy* f = MakeFleet(owner, province, ships, 23);
        owner->units.AddTail(f);
        return f;
    }
    // A land division waiting in the owner's pool.
    CDivision* PoolDivision(CCountry* owner, int location, int daysUntilReady = 0, int target = 0) {
        CDivision* d = MakeDivision(owner, 0);
        d->location = location;
        d->date = today;
        d->date.AddDays(daysUntilReady);
        d->reinforcing = target;
        owner->reserveDivisions.AddTail(d);
        return d;
    }
    // An unowned land province claimed by the country, with the claim kind.
    CProvince& Claim(int id, int claimant, int kind, int area) {
        CProvince& p = Prov(id);
        p.SetClaimant(claimant);
        p.claim = kind;
        p.area = area;
        return p;
    }
    // A started front of the King holding the provinces.
    CAIFront* FrontOf(CAIKing* king, std::initializer_list<int> provinces) {
        auto* f = new CAIFront(king);
        f->Attach(king);
        f->SetCluster(GetProvince(*provinces.begin())->cluster);
        f->Start();
        king->GetFrontList().AddTail(f);
        for (int id : provinces) f->AddProvince(id);
        return f;
    }
    static CAIGarrisonPrefs& GarrisonPrefs(CCountry* c) { return AiPrefsOf(*c)->garrison; }
    static int Divisions(const CUnitList& list) { return list.CountDivisions(); }

    ForcesExecutors executors;
};
