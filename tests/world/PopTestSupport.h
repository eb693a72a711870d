// A small world for the pop tests: one country that owns and controls one
// province, today's date through the message hooks, and fresh pop ids.
#pragma once

#include "core/Date.h"
#include "core/MessageHooks.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopTypes.h"
#include "world/Province.h"

#include <gtest/gtest.h>

#include <memory>

namespace poptest {

inline CDate g_Today(0, 0, 1836);

class PopWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHooks();
        DestroyAllCountries();
        ResetPlayerAssignments();
        ResetPopIdCounter();
        ResetPopNeeds();
        ResetPopTypes();
        ResetEconomyMisc();
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return &g_Today; };
        country = std::make_unique<CCountry>(5);
        country->cultures->Add(9); // british
        province = std::make_unique<CProvince>();
        province->owner = country.get();
        province->controller = country.get();
    }
    void TearDown() override {
        province.reset();
        country.reset();
        ResetMessageHooks();
        ResetPlayerAssignments();
        ResetPopIdCounter();
    }

    // A pop of the type in the province, of the accepted culture, with an id.
    CPop& MakePop(int type, float size = 0.5f) {
        auto* pop = new CPop(type);
        pop->SetCulture(9);
        pop->religion = 0;
        pop->SetSize(size);
        pop->AssignNewId();
        pop->SetProvince(province.get());
        province->pops.AddTail(pop);
        return *pop;
    }

    // The country's ruling party (kept until the test ends).
    CParty& SetRulingParty(int ideology) {
        party = std::make_unique<CParty>();
        party->ideology = ideology;
        country->rulingPartyObject = party.get();
        return *party;
    }

    std::unique_ptr<CCountry> country;
    std::unique_ptr<CProvince> province;
    std::unique_ptr<CParty> party;
};

} // namespace poptest
