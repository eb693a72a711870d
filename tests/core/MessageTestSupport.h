// Helpers shared by the message tests: a clean scheduler, hooks and id tables
// per test, and receivers that record what reaches them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"

namespace msgtest {

// What a receiver saw: message ids in order.
struct Seen {
    std::vector<int> ids;
};

// A registered object that records what reaches it: Base is CIdentified (the
// identified-object table) or CTypedIdentified.
template <class Base> class Recording : public Base {
public:
    Recording(CObjectId id, int answer, bool* destroyed = nullptr)
        : m_Answer(answer), m_Destroyed(destroyed) {
        this->SetId(id);
    }
    ~Recording() override {
        if (m_Destroyed) *m_Destroyed = true;
    }
    int HandleEvent(CZUEvent* message) override {
        seen.ids.push_back(message->GetId());
        return m_Answer;
    }
    Seen seen;

private:
    int m_Answer;
    bool* m_Destroyed;
};
using RecordingIdentified = Recording<CIdentified>;
using RecordingTyped = Recording<CTypedIdentified>;

class RecordingIdRef : public CIdRef {
public:
    RecordingIdRef(CObjectId id, int answer) : CIdRef(id), m_Answer(answer) {}
    int HandleEvent(CZUEvent* message) override {
        seen.ids.push_back(message->GetId());
        return m_Answer;
    }
    Seen seen;

private:
    int m_Answer;
};

// Resets everything the messages touch before and after each test.
class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHooks();
        GetScheduler().Reset();
        ResetObjectIds(kNullId, 0);
        MessageHooks().currentDate = [this]() -> const CDate* {
            return clockRuns ? &clock : nullptr;
        };
        MessageHooks().isSimulationAllowed = [this] { return host; };
    }
    void TearDown() override {
        GetScheduler().Reset();
        ResetMessageHooks();
        ClearIdTable();
        SetProvinceIdLookup(nullptr);
        SetCountryIdLookup(nullptr);
        SetHostDispatcherReceiver(nullptr);
    }

    int Outgoing() const { return GetScheduler().GetOutgoingCount(); }

    bool host = true;      // this machine runs the simulation
    bool clockRuns = true; // a game clock exists
    CDate clock{0, 0, 1836};
};

} // namespace msgtest
