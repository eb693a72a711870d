// The country steps' fixture with the computer economy installed: the
// preferences come from a record the test sets, the decision lines and the
// requests (with their payloads) are recorded.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "country/AIEconomy.h"
#include "country/AIPrefsQuery.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"
#include "world/Building.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

namespace country_test {

// A request as the host executors received it.
struct Request {
    int id;
    std::vector<unsigned char> payload;
    // Stays 0 when the payload is shorter than 36 bytes, so a 0 here can also mean that no id was
    // read.
    int idAt28 = 0; // the number of the object id at 28
    // Copies the four bytes out because an offset into a byte vector need not be aligned for a
    // float. A read past the end gives 0: with 36 bytes, offset 32 is the last one read and 33
    // already answers 0.
    float FloatAt(int offset) const {
        float v = 0.0f;
        if (offset + 4 <= static_cast<int>(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
    int IntAt(int offset) const {
        int v = 0;
        if (offset + 4 <= static_cast<int>(payload.size())) std::memcpy(&v, payload.data() + offset, 4);
        return v;
    }
};

// Points at the running test's list between SetUp and TearDown; while it is null the recorder
// drops what it receives.
inline std::vector<Request>* s_Requests = nullptr;
// Run on each recorded request, as a machine that carries requests out at
// once would.
inline std::function<void(const Request&)> s_OnRequest;

struct RequestRecorder : CIdRef {
    int HandleEvent(CZUEvent* m) override {
        if (s_Requests) {
            Request r{m->GetId(), {}};
            const int size = m->GetPayloadSize();
            if (size >= 36) r.idAt28 = m->GetObjectId(28).id;
            for (int i = 0; i < size; ++i)
                r.payload.push_back(m->GetByte(i));
            // Recorded before the callback runs, so the callback finds the request in the list. It
            // is handed the local copy, which stays valid even if further requests make the vector
            // reallocate.
            s_Requests->push_back(r);
            if (s_OnRequest) s_OnRequest(r);
        }
        return 3;
    }
};

class AIEconomyTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        // The lambdas below capture nothing and reach this test only through the static pointers,
        // so these are set before any hook is installed.
        s_Prefs = &prefs;
        s_Lines = &lines;
        s_Requests = &requests;
        SetHostDispatcherReceiver(&recorder);
        InstallAIEconomy();
        // Answers a reference to the test's own record, so a field changed in mid-test is seen at
        // the next query.
        SetAIPrefsQuery([](const CCountry&) -> const SAIEconomyPrefs& { return *s_Prefs; });
        SetAIEconomyTraceSink([](const char* line) { s_Lines->push_back(line); });
    }
    void TearDown() override {
        for (CWar* w : WorldWars())
            delete w;
        // The list holds plain pointers, so it is emptied once the wars are deleted; otherwise the
        // next test would walk freed wars.
        WorldWars().Clear();
        // The hooks go before the static pointers are cleared below, since both lambdas
        // dereference them without a null check.
        SetAIPrefsQuery(nullptr);
        SetAIEconomyTraceSink(nullptr);
        RegisterCountryFactory(CountryClass::Computer, nullptr);
        ProvinceHooks().buildRailroad = nullptr;
        ClearGeographyLists();
        // These totals are global and outlive the fixture, so one test's figures would leak into
        // the next.
        for (float& v : Globals().worldProduction)
            v = 0.0f;
        for (float& v : Globals().buildingTotals)
            v = 0.0f;
        CountryStepsTest::TearDown();
        s_Requests = nullptr;
        s_OnRequest = nullptr;
        s_Prefs = nullptr;
        s_Lines = nullptr;
    }

    // Answers copies in order of arrival, which stay usable after the test clears its list.
    std::vector<Request> RequestsWithId(int id) const {
        std::vector<Request> out;
        for (const Request& r : requests)
            if (r.id == id) out.push_back(r);
        return out;
    }
    bool HasLine(const std::string& start) const {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    CState* AddState(CCountry& c, std::initializer_list<int> provinces) {
        auto* state = new CState();
        state->owner = &c;
        for (int id : provinces) {
            CProvince* p = Own(c, id);
            p->number = id;
            state->AddProvince(p);
        }
        c.states.AddTail(state);
        return state;
    }
    CBuilding* AddFactory(CState& state, int type, float level) {
        auto* b = new CBuilding();
        b->type = type;
        b->level = level;
        // Taken from the state, so the state needs its owner first, as AddState gives it.
        b->owner = state.owner;
        b->SetId(NewBuildingId());
        state.factories.AddTail(b);
        return b;
    }
    // A resource building of the type and level in province `location`,
    // owned by c (not yet the province's: the caller sets it).
    CBuilding* NewResourceBuilding(CCountry& c, int location, int type, float level) {
        auto* b = new CBuilding();
        b->type = type;
        b->level = level;
        b->location = location;
        b->owner = &c;
        b->SetId(NewBuildingId());
        return b;
    }
    // Links the pop to its province in both directions but does no recount of the country; tests
    // that depend on its totals call RecountPopulation afterwards.
    CPop* AddPop(CProvince* p, int type, float size) {
        auto* pop = new CPop(type);
        pop->SetSize(size);
        pop->SetProvince(p);
        pop->AssignNewId();
        p->pops.AddTail(pop);
        return pop;
    }
    // Keeps only the address, so the party must outlive its use by the country.
    void SetParty(CCountry& c, CParty& party) { c.rulingPartyObject = &party; }
    // A running war of the two countries (the test's teardown deletes it).
    static CWar* AddWar(int attacker, int defender) {
        auto* w = new CWar();
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->warSide = 1;
        }
        w->attackers->members.AddTail(attacker);
        w->defenders->members.AddTail(defender);
        // Only the war list learns of the war here; a test that needs the atWar flags of the
        // relation table sets them itself.
        WorldWars().AddTail(w);
        return w;
    }

    SAIEconomyPrefs prefs;
    std::vector<std::string> lines;
    std::vector<Request> requests;
    RequestRecorder recorder;
    static inline SAIEconomyPrefs* s_Prefs = nullptr;
    static inline std::vector<std::string>* s_Lines = nullptr;
};

} // namespace country_test
