// A small world for the building and state tests: the province array, a few
// countries, pops that the tests make (reached through the pop access),
// today's date and the id tables.
#pragma once

#include <gtest/gtest.h>

#include <deque>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/PopAccess.h"
#include "world/Province.h"
#include "world/State.h"

namespace workplace {

// What the tests know of a pop.
struct TestPop {
    int type = 0;
    float size = 0.5f;
    int culture = 9;
    CProvince* province = nullptr;
    CBuilding* employer = nullptr;
    float productivity = 1.0f;
    CObjectId id;
};

inline TestPop* AsTest(const CPop* p) {
    return reinterpret_cast<TestPop*>(const_cast<CPop*>(p));
}
inline CPop* AsPop(TestPop* p) { return reinterpret_cast<CPop*>(p); }

class WorkplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetObjectIds(kNullId, 0);
        CreateProvinceArray();
        SetBuildingIdCounter(0);
        s_Pops = &m_Pops;
        m_Today = CDate(0, 0, 1840);
        s_Today = &m_Today;
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(s_Today); };
        CPopAccess& a = PopAccess();
        a.type = [](const CPop* p) { return AsTest(p)->type; };
        a.size = [](const CPop* p) { return AsTest(p)->size; };
        a.culture = [](const CPop* p) { return AsTest(p)->culture; };
        a.province = [](const CPop* p) { return AsTest(p)->province; };
        a.employer = [](const CPop* p) { return AsTest(p)->employer; };
        a.setEmployer = [](CPop* p, CBuilding* b) { AsTest(p)->employer = b; };
        a.productivity = [](const CPop* p, const CCountry&) { return AsTest(p)->productivity; };
        a.id = [](const CPop* p) { return AsTest(p)->id; };
        a.find = [](const CObjectId& id) -> CPop* {
            for (TestPop& p : *s_Pops)
                if (p.id == id) return AsPop(&p);
            return nullptr;
        };
        m_Country = CCountry::Create(2);
        m_Country->cultures->Add(9); // the set the country made
    }
    void TearDown() override {
        DestroyAllCountries();
        for (int id = 0; id <= kProvinceLastId; ++id) GetProvince(id)->pops.RemoveAll();
        DestroyProvinceArray();
        ResetFactoryTables();
        ResetPopAccess();
        ResetMessageHooks();
        ClearIdTable();
        SetBuildingIdCounter(0);
        s_Pops = nullptr;
        platform::setGameFolder({});
    }

    // Province id with its number, id and an owner (null for none).
    CProvince* Province(int id, CCountry* owner) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        p->owner = owner;
        p->controller = owner;
        return p;
    }

    // A pop of the type living in the province, with an id {16, n}.
    CPop* Pop(CProvince* province, int type, float size = 0.5f, int culture = 9) {
        TestPop& p = m_Pops.emplace_back();
        p.type = type;
        p.size = size;
        p.culture = culture;
        p.province = province;
        p.id = CObjectId(16, static_cast<int32_t>(m_Pops.size()));
        if (province) province->pops.AddTail(AsPop(&p));
        return AsPop(&p);
    }

    // A state of the country holding the provinces.
    CState* State(std::initializer_list<CProvince*> provinces, CCountry* owner = nullptr) {
        auto* s = new CState();
        s->owner = owner ? owner : m_Country;
        s->owner->states.AddTail(s);
        for (CProvince* p : provinces) s->AddProvince(p);
        return s;
    }

    // A finished factory of the type and level in the state.
    CBuilding* Factory(CState* state, int type, float level = 1.0f) {
        auto* b = new CBuilding();
        b->type = type;
        b->level = level;
        b->owner = state->owner;
        b->SetId(NewBuildingId());
        state->factories.AddTail(b);
        return b;
    }

    std::deque<TestPop> m_Pops;
    CDate m_Today;
    CCountry* m_Country = nullptr;
    static inline std::deque<TestPop>* s_Pops = nullptr;
    static inline CDate* s_Today = nullptr;
};

} // namespace workplace
