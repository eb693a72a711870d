// Two countries on the province array with today's date, the id tables, a
// seeded generator and the country steps installed; the trace lines and the
// messages the steps post are recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "country/CountrySimulation.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "platform/Files.h"
#include "session/EventDatabaseHooks.h"
#include "session/SessionStandIns.h"
#include "support/ShownMessages.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Ledger.h"
#include "world/Province.h"
#include "world/Rankings.h"

namespace country_test {

// A message seen by the router: id, recipient and the payload's first ints.
struct Posted {
    int id;
    CObjectId recipient;
    CObjectId objectAt20;
    int intAt20;
    int intAt28;
    int intAt32;
};

inline std::vector<Posted>* s_Posted = nullptr;

inline Posted Describe(CZUEvent* m) {
    return {m->GetId(),
            m->GetRecipient(),
            m->GetObjectId(20),
            m->GetPayloadSize() >= 24 ? m->GetInt(20) : 0,
            m->GetPayloadSize() >= 32 ? m->GetInt(28) : 0,
            m->GetPayloadSize() >= 36 ? m->GetInt(32) : 0};
}

inline int RecordForCountry(CCountry&, CZUEvent* m) {
    if (s_Posted) s_Posted->push_back(Describe(m));
    return 3;
}

// The host executors' stand-in: records every request.
struct RecordingExecutor : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        if (s_Posted) s_Posted->push_back(Describe(m));
        return 3;
    }
};

class CountryStepsTest : public ::testing::Test {
protected:
    // What the simulation showed the local player during the test.
    halbrent::test::ShownMessages shown;

    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetObjectIds(kNullId, 0);
        CreateProvinceArray();
        today = CDate(0, 0, 1840);
        s_Today = &today;
        s_Trace = &trace;
        s_Posted = &posted;
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(s_Today); };
        ResetPlayerAssignments();
        eventCalls.clear();
        EventDatabaseHooks().call = [this](int kind, int country, int event) {
            eventCalls.push_back({kind, country, event});
        };
        shown.clear();
        SeedGameRandom(7);
        InstallCountrySimulation();
        // The handlers of later stages record what reaches them: buildings
        // added and removed, election and campaign, leader killed; the host
        // executors record their requests.
        for (int slot : {149, 151, 222, 223, 104})
            CountryHandlers().slot[slot] = &RecordForCountry;
        SetHostDispatcherReceiver(&executor);
        SetCountryTraceSink([](const char* line) { s_Trace->push_back(line); });
        a = CCountry::Create(2);
        b = CCountry::Create(3);
    }
    void TearDown() override {
        // The armies and fleets a test raised go before their owners, as at a
        // game's end: none may outlive the country it points at.
        DeleteAllUnits();
        DestroyAllCountries();
        SetHostDispatcherReceiver(nullptr);
        DestroyProvinceArray();
        ClearCountryRankings();
        ResetCountryHandlers();
        SetCountryTraceSink(nullptr);
        CountryStages() = SCountryStages{};
        SetDifficultyOption(2);
        ResetPlayerAssignments();
        ResetEventDatabaseHooks();
        GetScheduler().Reset(); // the outgoing copies too: nothing reaches the next test
        ResetMessageHooks();
        ClearIdTable();
        platform::setGameFolder({});
        s_Today = nullptr;
        s_Posted = nullptr;
    }

    // Runs the country's day through its dispatcher.
    void Day(CCountry& c) {
        CCatalogueEvent day(23, kGameId);
        c.HandleEvent(&day);
    }
    void Month(CCountry& c) {
        CCatalogueEvent month(24, kGameId);
        c.HandleEvent(&month);
    }
    std::vector<Posted> PostedWithId(int id) const {
        std::vector<Posted> out;
        for (const Posted& p : posted)
            if (p.id == id) out.push_back(p);
        return out;
    }
    // The calls the country steps made of the event database.
    struct EventCall {
        int kind, country, event;
    };
    std::vector<EventCall> eventCalls;
    long EventCalls(int kind) const {
        long n = 0;
        for (const EventCall& call : eventCalls) n += call.kind == kind;
        return n;
    }
    // Gives the province to the country as owner and controller.
    CProvince* Own(CCountry& c, int id) {
        CProvince* p = GetProvince(id);
        p->SetOwner(&c);
        p->SetController(&c);
        if (!c.ownedProvinces.Contains(id)) c.ownedProvinces.AddTail(id);
        if (!c.controlledProvinces.Contains(id)) c.controlledProvinces.AddTail(id);
        return p;
    }

    CDate today;
    CCountry* a = nullptr;
    CCountry* b = nullptr;
    std::vector<std::string> trace;
    std::vector<Posted> posted;

    static inline CDate* s_Today = nullptr;
    static inline std::vector<std::string>* s_Trace = nullptr;
    RecordingExecutor executor;
};

} // namespace country_test
