// The end-game panel's lines of the player's country: its factories, its
// forces, its government and its ruling party.
#include <gtest/gtest.h>

#include <string>

#include "core/IdTable.h"
#include "core/TextDb.h"
#include "frontend/SimpleScreens.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "screen/ScreenBench.h"
#include "world/Building.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Politics.h"
#include "world/State.h"

namespace {

// Gives a country known factories, forces and politics, builds the end-game panel for it and
// compares the panel's lines by index. The expected lines come from the same text database and
// name functions, so no wording is fixed here. Line treats a null value as empty, which is why the
// tests also check that names exist.
std::string Line(const char* key, const std::string& separator, const char* value) {
    return std::string(CTextDb::GetText(key)) + separator + (value ? value : "");
}

// Each division gets its owner and id before it joins the unit, and the unit gets its owner last.
template <class Unit, class Division> void AddUnit(CCountry& c, int divisions) {
    auto* unit = new Unit(&c);
    unit->AssignNewId();
    for (int i = 0; i < divisions; ++i) {
        auto* d = new Division;
        d->owner = &c;
        d->AssignNewId();
        unit->AddDivision(d);
    }
    unit->SetOwner(&c);
    // Adds the unit if it is not listed yet, so it cannot stand in the list twice and have its
    // divisions counted double.
    if (!c.units.Contains(unit)) c.units.AddTail(unit);
}

struct PanelBench : screentest::ScreenBench {
    PanelBench() {
        CCountry& c = *player;
        c.government = 2;
        c.executiveDesignation = 1;
        c.partySystem = 3;
        c.nationalValue = 1;
        // 2 + 0 + 3 makes the 5 factories expected, with one state that has none.
        for (int factories : {2, 0, 3}) {
            auto* state = new CState();
            for (int i = 0; i < factories; ++i) state->factories.AddTail(new CBuilding());
            c.states.AddTail(state);
        }
        // The two armies make 2 + 3 = 5 divisions, and the navy's 4 are counted apart as ships.
        AddUnit<CArmy, CLandDivision>(c, 2);
        AddUnit<CArmy, CLandDivision>(c, 3);
        AddUnit<CNavy, CNavalDivision>(c, 4);
    }
    // The party list is global and outlives the bench, so it is emptied for the next test.
    ~PanelBench() { ClearParties(); }
};

TEST(FrontEndEndGame, ThePanelCountsTheFactoriesAndForcesAndNamesTheGovernment) {
    PanelBench bench;
    const CCountry& c = *bench.player;
    CFEEndGamePanel panel(c.GetIndex());
    EXPECT_EQ(panel.texts[7], Line("STATE_FACTORIES", " ", "5"));
    EXPECT_EQ(panel.texts[9], Line("EYR_DIVISIONS", ": ", "5"));
    EXPECT_EQ(panel.texts[10], Line("EYR_SHIPS", ": ", "4"));
    EXPECT_EQ(panel.texts[11], Line("EYR_GOVERNMENT", ": ", GovernmentName(2)));
    EXPECT_EQ(panel.texts[12], Line("EYR_EXECUTIVE", ": ", ExecutiveDesignationName(1)));
    EXPECT_EQ(panel.texts[13], Line("EYR_PARTYSYSTEM", ": ", PartySystemName(3)));
    EXPECT_EQ(panel.texts[14], Line("EYR_NATIONALVALUE", ": ", NationalValueName(1)));
    // A missing name would make both sides of the earlier comparison equally empty; this rules
    // that out.
    EXPECT_NE(panel.texts[11], Line("EYR_GOVERNMENT", ": ", ""));
    // No ruling party: its two lines stay empty.
    EXPECT_EQ(panel.texts[15], "");
    EXPECT_EQ(panel.texts[16], "");
}

TEST(FrontEndEndGame, ThePanelNamesTheRulingPartyAndItsIdeology) {
    PanelBench bench;
    CCountry& c = *bench.player;
    auto* party = new CParty;
    party->SetId(CObjectId(kIdTypeParty, 41));
    party->SetName("Union of the Coast");
    party->country = c.GetIndex();
    party->ideology = 2;
    GetPartyList().AddTail(party);
    c.rulingParty = party->GetId();
    CFEEndGamePanel panel(c.GetIndex());
    EXPECT_EQ(panel.texts[15], Line("IWPOL_RULING", " ", "Union of the Coast"));
    EXPECT_EQ(panel.texts[16], Line("PI_IDE", " ", IdeologyName(2)));
    ASSERT_NE(IdeologyName(2), nullptr);
    // A ruling party that no longer exists is no party.
    c.rulingParty = CObjectId(kIdTypeParty, 42);
    // A second panel is built after the change; id 42 matches no party in the list, which holds
    // 41.
    CFEEndGamePanel without(c.GetIndex());
    EXPECT_EQ(without.texts[15], "");
}

} // namespace
