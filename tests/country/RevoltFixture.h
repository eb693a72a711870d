// Four countries (1..4) and the rebels on the province array of the small
// sample world, today 1850-01-01, the simulation running here, a seeded
// generator; handlers of later stages that a test names record the messages
// that reach them, and the calls of the event database are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "military/DiplomacyLists.h"
#include "platform/Files.h"
#include "session/EventDatabaseHooks.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/CultureSet.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceHooks.h"

namespace revolt_test {

// A message that reached a recording slot: its id, the country that took it
// and its payload.
struct Seen {
    int id;
    int country;
    std::vector<uint8_t> bytes;
    int32_t Int(int offset) const {
        int32_t v = 0;
        if (offset + 4 <= int(bytes.size())) std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    float Float(int offset) const {
        float v = 0;
        if (offset + 4 <= int(bytes.size())) std::memcpy(&v, bytes.data() + offset, 4);
        return v;
    }
    uint8_t Byte(int offset) const { return offset < int(bytes.size()) ? bytes[size_t(offset)] : 0; }
};

inline std::vector<Seen>* s_Seen = nullptr;

inline int RecordSlot(CCountry& c, CZUEvent* m) {
    if (s_Seen) {
        const uint8_t* p = m->GetPayload();
        s_Seen->push_back({m->GetId(), c.GetIndex(), std::vector<uint8_t>(p, p + m->GetPayloadSize())});
    }
    return 3;
}

// Message 145 as its handler will do it for these tests: recorded, then the
// new country made with the provinces of the message.
inline int RecordAndCreateCountry(CCountry& c, CZUEvent* m) {
    RecordSlot(c, m);
    const int index = m->GetInt(20);
    if (!IsCountryIndex(index) || GetCountryByIndex(index)) return 3;
    CCountry* n = CCountry::Create(index);
    const int count = m->GetU16(32);
    for (int k = 0; k < count; ++k) {
        CProvince* p = FindProvince(m->GetInt(36 + 4 * k));
        if (!p) continue;
        if (p->owner) p->owner->ownedProvinces.Remove(p->GetNumber());
        p->SetOwner(n);
        n->ownedProvinces.AddTail(p->GetNumber());
    }
    return 3;
}

class RevoltFixture : public ::testing::Test {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetMessageHooks();
        ResetCountryHandlers();
        ResetObjectIds(kNullId, 0);
        ResetPlayerAssignments();
        CreateProvinceArray();
        today = CDate(0, 0, 1850);
        s_Today = &today;
        s_Seen = &seen;
        CMessageHooks& hooks = MessageHooks();
        hooks.currentDate = [] { return static_cast<const CDate*>(s_Today); };
        hooks.isSimulationAllowed = [] { return s_Simulation; };
        s_Simulation = true;
        events.clear();
        EventDatabaseHooks().call = [this](int kind, int country, int event) {
            events.push_back({kind, country, event});
        };
        for (int i = 1; i <= 4; ++i) {
            CCountry* c = CCountry::Create(i);
            c->cultures->Add(1);
            c->religion = 1;
        }
        CCountry::Create(kCountryRebels);
        SeedGameRandom(11);
        shown.clear();
    }
    void TearDown() override {
        GetScheduler().Reset();
        ClearWorldDiplomacy();
        // Control changes (a broken country's provinces handed back) build
        // clusters, which the game frees at its end.
        FreeProvinceClusters();
        DestroyAllCountries();
        DestroyProvinceArray();
        ResetCountryHandlers();
        ResetEventDatabaseHooks();
        ResetPlayerAssignments();
        ResetMessageHooks();
        ClearIdTable();
        Globals().switches.noRevolts = false;
        platform::setGameFolder({});
        s_Seen = nullptr;
        s_Today = nullptr;
    }

    // The slots whose messages are recorded instead of handled.
    static void Record(std::initializer_list<int> slots) {
        for (int slot : slots) CountryHandlers().slot[slot] = &RecordSlot;
    }
    std::vector<Seen> SeenWithId(int id) const {
        std::vector<Seen> out;
        for (const Seen& s : seen)
            if (s.id == id) out.push_back(s);
        return out;
    }
    static CCountry& C(int i) { return *GetCountryByIndex(i); }
    static CCountry& Rebels() { return *GetCountryByIndex(kCountryRebels); }

    // The province with owner and controller (either may be null), listed
    // with the countries.
    static CProvince* Province(int id, CCountry* owner, CCountry* controller) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->topology = 0;
        p->SetOwner(owner);
        p->SetController(controller);
        if (owner && !owner->ownedProvinces.Contains(id)) owner->ownedProvinces.AddTail(id);
        if (controller && !controller->controlledProvinces.Contains(id)) controller->controlledProvinces.AddTail(id);
        return p;
    }
    // A pop of the province.
    static CPop* AddPop(CProvince* p, int type, float size, float militancy, int ideology = 1) {
        auto* pop = new CPop(type);
        pop->AssignNewId();
        pop->SetSize(size);
        pop->SetMilitancy(militancy);
        pop->SetCulture(1);
        pop->religion = 1;
        pop->ideology = ideology;
        p->AddPop(pop);
        return pop;
    }
    CDate DaysAgo(int days) const { return CDate::FromDayCount(today.DayCount() - days); }

    struct EventCall {
        int kind, country, event;
    };
    std::vector<EventCall> events;
    std::vector<Seen> seen;
    CDate today;
    static inline CDate* s_Today = nullptr;
    static inline bool s_Simulation = true;
};

} // namespace revolt_test
