// A small world for the trigger tests: a few countries with provinces, pops,
// armies and fleets, one war and one alliance, the world's flags, local
// flags through the AI preference holder, and a reader of trigger texts.
// Console lines and reports are recorded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/AIPrefs.h"
#include "core/CriticalError.h"
#include "core/Parser.h"
#include "events/ConsoleLog.h"
#include "events/Trigger.h"
#include "military/UnitFixture.h"
#include "events/EventDatabase.h"
#include "world/CultureSet.h"
#include "world/FlagTable.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Pop.h"

class TriggerTest : public UnitWorldTest {
protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        InstallAiPrefs();
        Globals().CreateGlobalFlags();
        ClearConsoleLines();
        CreateEventDatabase();
    }
    void TearDown() override {
        ClearConsoleLines();
        DeleteEventDatabase();
        Globals().DestroyGlobalFlags();
        UnitWorldTest::TearDown();
        ClearGeographyLists();
        SetAiPrefsFactory(nullptr);
    }

    // Reads the body of a trigger block ("... }"); the text is kept for the
    // parser's lifetime.
    std::unique_ptr<CAndTrigger> Parse(const std::string& body, int eventId = 0,
                                       int* answer = nullptr) {
        texts.push_back(std::make_unique<std::string>(body));
        const std::string& text = *texts.back();
        CParser parser("trigger.txt", text.data(), text.size());
        return ReadTrigger(parser, eventId, answer);
    }
    // The trigger "body }" for the country.
    bool Holds(const std::string& body, CCountry* c, int eventId = 0) {
        return Parse(body + " }", eventId)->Evaluate(*c);
    }

    // A named country with a tag from the fixed list.
    CCountry* Named(int index, const char* name) {
        CCountry* c = Country(index);
        c->SetName(name);
        return c;
    }
    // A land province of an area (listed in the area's province list) on a
    // continent.
    CProvince& LandIn(int id, int area, int continent = 2) {
        CProvince& p = Prov(id);
        p.area = area;
        p.continent = continent;
        p.SetName((std::string("Prov") + std::to_string(id)).c_str());
        AreaProvinces(area).AddTail(&p);
        return p;
    }
    // A pop of the province.
    CPop* AddPop(int province, int type, int culture, int religion, int ideology, float size,
                 float militancy = 0.0f) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->religion = religion;
        pop->ideology = ideology;
        pop->SetSize(size);
        pop->SetMilitancy(militancy);
        GetProvince(province)->pops.AddTail(pop);
        return pop;
    }
    static void National(CCountry* c, int province) { c->nationalProvinces.AddTail(province); }
    static CFlagTable& LocalFlags(CCountry* c) { return AiPrefsOf(*c)->GetFlags(); }
    static CFlagTable& GlobalFlags() { return *Globals().GetGlobalFlags(); }
    static std::vector<std::string> Lines() { return ConsoleLines(); }

    std::vector<std::unique_ptr<std::string>> texts;
};
