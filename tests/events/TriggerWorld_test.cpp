// Trigger conditions beyond the evaluated country: two named countries,
// relations, shares of provinces, provinces by id, garrisons, colonial
// nations and the world's year, wars, events, leaders and flags.
#include "TriggerFixture.h"

#include "military/Leader.h"
#include "military/War.h"
#include "world/State.h"

namespace {

// A (CYP) and B (GRE) are allied; A is at war with C (MOL), on whose side B
// also stands without an alliance with C.
class TriggerWorldTest : public TriggerTest {
protected:
    // Relations are kept per country, so the alliance of A and B and the shared side of B and C
    // are each entered twice, once from either end. Provinces 5 and 6 stay unowned for the claim
    // and invalid-argument cases, and 8, C's capital, lies in another area and on another
    // continent.
    void SetUp() override {
        TriggerTest::SetUp();
        a = Named(5, "Alpha");
        b = Named(6, "Beta");
        c = Named(7, "Gamma");
        for (int id = 1; id <= 6; ++id)
            LandIn(id, 10);
        LandIn(8, 12, 5);
        Prov(7, kTopologyOcean);
        Own(*GetProvince(1), a);
        Own(*GetProvince(2), a);
        Own(*GetProvince(3), b);
        Own(*GetProvince(4), c);
        a->capital = 1;
        b->capital = 3;
        c->capital = 8;
        War(a, c);
        a->GetRelationTable()->Get(6)->sameAlliance = 1;
        b->GetRelationTable()->Get(5)->sameAlliance = 1;
        b->GetRelationTable()->Get(7)->sameWarSide = 1;
        c->GetRelationTable()->Get(6)->sameWarSide = 1;
    }

    // Earlier output is cleared first and the whole list is compared, so passing `{}` checks that
    // nothing at all was printed.
    bool HoldsWithLines(const std::string& body, CCountry* x, std::vector<std::string> lines) {
        ClearConsoleLines();
        const bool holds = Holds(body, x);
        EXPECT_EQ(Lines(), lines) << body;
        return holds;
    }

    CCountry* a = nullptr;
    CCountry* b = nullptr;
    CCountry* c = nullptr;
};

TEST_F(TriggerWorldTest, TwoNamedCountries) {
    // Equal land scores make `stronger_army` fail, so the first country must be strictly ahead.
    a->landScore = 5.0f;
    b->landScore = 5.0f;
    a->navalScore = 2.0f;
    a->prestige = 10.0f;
    a->defeated.AddTail(7);
    b->GetRelationTable()->SetSatelliteMaster(5);
    c->GetRelationTable()->SetDominionMaster(6);
    struct Case {
        const char* body;
        bool holds;
        std::vector<std::string> lines;
    };
    // The order of the names matters: won_war looks for the second country among those the first
    // has defeated, and in satellite and dominion the second is the master. With one country
    // given, the second stays at index 0, where none exists. The first missing country ends the
    // check, so ALB with BOS prints one line.
    const std::vector<Case> cases = {
        {"stronger_army = { country = CYP country = GRE }", false, {}},
        {"stronger_navy = { country = CYP country = GRE }", true, {}},
        {"greater_prestige = { country = CYP country = GRE }", true, {}},
        {"greater_prestige = { country = GRE country = CYP }", false, {}},
        {"won_war = { country = CYP country = MOL }", true, {}},
        {"won_war = { country = MOL country = CYP }", false, {}},
        {"war = { country = CYP country = MOL }", true, {}},
        {"war = { country = CYP country = CYP }", false, {"CYP and CYP are not at war.."}},
        {"war = { country = CYP country = GRE }", false, {"CYP and GRE are not at war.."}},
        {"alliance = { country = GRE country = CYP }", true, {}},
        // The same side of a war is not an alliance.
        {"alliance = { country = GRE country = MOL }", false, {"GRE and MOL are not allied.."}},
        {"satellite = { country = GRE country = CYP }", true, {}},
        {"satellite = { country = CYP country = GRE }", false, {}},
        {"dominion = { country = MOL country = GRE }", true, {}},
        {"war = { country = ALB country = CYP }", false, {"Country ALB does not exist."}},
        {"war = { country = CYP country = ALB }", false, {"Country ALB does not exist."}},
        {"war = { country = CYP }",
         false,
         {"Country " + std::string(GetCountryTagById(0)) + " does not exist."}},
        {"stronger_army = { country = ALB country = BOS }", false, {"Country ALB does not exist."}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HoldsWithLines(k.body, a, k.lines), k.holds) << k.body;
}

TEST_F(TriggerWorldTest, PeaceTreatyRunsThrough1800Days) {
    today = CDate(0, 0, 1850);
    struct Case {
        int daysAgo;
        bool holds;
    };
    for (const Case& k : {Case{0, true}, Case{1800, true}, Case{1801, false}}) {
        CDate d = today;
        d.AddDays(-k.daysAgo);
        // The date goes into A's table under B's index, matching the order CYP, GRE in the text.
        // At 1800 days the treaty still holds, at 1801 it has run out.
        a->warDates[6] = d;
        EXPECT_EQ(Holds("peace_treaty = { country = CYP country = GRE }", a), k.holds) << k.daysAgo;
    }
    EXPECT_FALSE(Holds("peace_treaty = { country = CYP country = CYP }", a));
}

TEST_F(TriggerWorldTest, Relation) {
    // Reaching the number is enough: 150 meets 150 but not 150.5. The 500 counts as 200, so 201 is
    // out of reach, while a missing country passes without a line even at 1000.
    a->GetRelationTable()->Get(6)->value = 150.0f;
    a->GetRelationTable()->Get(7)->value = 500.0f; // read clamped to 200
    EXPECT_TRUE(HoldsWithLines("relation = { country = GRE data = 150 }", a, {}));
    EXPECT_FALSE(HoldsWithLines("relation = { country = GRE data = 150.5 }", a,
                                {"relation trigger failed"}));
    EXPECT_FALSE(
        HoldsWithLines("relation = { country = MOL data = 201 }", a, {"relation trigger failed"}));
    EXPECT_TRUE(HoldsWithLines("relation = { country = ALB data = 1000 }", a, {}));
}

TEST_F(TriggerWorldTest, SharesOfProvinces) {
    // A owns 1 and 2; C occupies 2.
    GetProvince(2)->controller = c;
    EXPECT_TRUE(Holds("occupied = { data = 50 }", a));
    EXPECT_FALSE(Holds("occupied = { data = 50.1 }", a));
    EXPECT_TRUE(Holds("occupied = { country = CYP data = 50 }", a));
    EXPECT_FALSE(Holds("occupied = { country = ALB data = 0 }", a));
    // A country that owns nothing fails whatever the percent.
    CCountry* d = Named(8, "Delta");
    // With no provinces there is no share to work out, so the conditions fail even at 0 percent,
    // which a real share would always meet.
    EXPECT_FALSE(Holds("occupied = { data = 0 }", d));
    EXPECT_FALSE(Holds("revanchism = { data = 0 }", d));
    EXPECT_FALSE(Holds("desperation = { data = 0 }", d));
    // National provinces of A: 1, 2 (owned) and 3, 5 (B's, unowned).
    for (int id : {1, 2, 3, 5})
        National(a, id);
    // Of four national provinces just 3 belongs to another country, which gives 1 / 4 = 25
    // percent; if the unowned 5 counted as well, the share would be 50.
    EXPECT_TRUE(Holds("revanchism = { data = 25 }", a));
    EXPECT_FALSE(Holds("revanchism = { data = 25.1 }", a));
    // Here the share is of A's own provinces: C holds 2 and A holds 1, so 1 / 2 = 50 percent.
    // Provinces 3 and 5 do not enter, as the last check of this test fails at 1 percent once A
    // controls both of its own.
    EXPECT_TRUE(Holds("desperation = { data = 50 }", a));
    // A province without a controller counts as not controlled.
    GetProvince(2)->controller = a;
    GetProvince(1)->controller = nullptr;
    EXPECT_TRUE(Holds("desperation = { data = 50 }", a));
    GetProvince(1)->controller = a;
    EXPECT_FALSE(Holds("desperation = { data = 1 }", a));
}

TEST_F(TriggerWorldTest, ProvincesByIdAreChecked) {
    National(a, 1);
    // Makes 5 national to B although nobody owns it, so that the core case for GRE can show that
    // the missing owner decides the result.
    National(b, 5); // unowned
    struct Case {
        std::string body;
        bool holds;
        std::vector<std::string> lines;
    };
    // `data` names the country, as a tag or as an index such as 6 for B; without it the evaluated
    // country is meant. A province without an owner or controller, or an unknown country, gives
    // the `Invalid arguments` line instead of the one that names the province.
    const std::vector<Case> cases = {
        {"owned = { province = 1 }", true, {}},
        {"owned = { province = 1 data = CYP }", true, {}},
        {"owned = { province = 3 }", false, {"Province Prov3 is not owned by Alpha"}},
        {"owned = { province = 1 data = GRE }", false, {"Province Prov1 is not owned by Beta"}},
        {"owned = { province = 5 }", false, {"Invalid arguments in owned."}},
        {"owned = { province = 1 data = ALB }", false, {"Invalid arguments in owned."}},
        {"owned = { province = 1 data = 400 }", false, {"Invalid arguments in owned."}},
        {"owned = { province = 1 data = 6 }", false, {"Province Prov1 is not owned by Beta"}},
        {"control = { province = 4 data = MOL }", true, {}},
        {"control = { province = 4 }", false, {"Province Prov4 is not controlled by Alpha"}},
        {"control = { province = 6 }", false, {"Invalid arguments in control."}},
        {"core = { province = 1 }", true, {}},
        {"core = { province = 3 }", false, {"Province Prov3 is not a core province ofAlpha"}},
        // Without an owner the line is the invalid one, even for a national province.
        {"core = { province = 5 data = GRE }", false, {"Invalid arguments in core."}},
        {"uncolonized = 5", true, {}},
        {"uncolonized = 1", false, {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(HoldsWithLines(k.body, a, k.lines), k.holds) << k.body;
    // Ids that name no province fail without touching a province.
    for (const char* id : {"0", "-1", "2864", "99999", "999999999999999999999999999999", "x"}) {
        const std::string p = id;
        EXPECT_FALSE(
            HoldsWithLines("owned = { province = " + p + " }", a, {"Invalid arguments in owned."}))
            << id;
        EXPECT_FALSE(HoldsWithLines("control = { province = " + p + " }", a,
                                    {"Invalid arguments in control."}))
            << id;
        EXPECT_FALSE(
            HoldsWithLines("core = { province = " + p + " }", a, {"Invalid arguments in core."}))
            << id;
        EXPECT_FALSE(HoldsWithLines("pop_militancy = { province = " + p + " data = 0 }", a, {}))
            << id;
        // A size of 0 is met by a real province without troops, so this failure comes from the id
        // alone.
        EXPECT_FALSE(HoldsWithLines("garrison = { province = " + p + " size = 0 }", a, {})) << id;
        EXPECT_FALSE(HoldsWithLines("uncolonized = " + p, a, {})) << id;
        EXPECT_FALSE(HoldsWithLines("claim_buildings = " + p, a, {})) << id;
    }
}

TEST_F(TriggerWorldTest, PopMilitancyAndClaimBuildings) {
    // Without pops there is no militancy to compare, and the condition fails even at 0. Once a pop
    // with 4.0 exists, 4 is met and 5 is not.
    EXPECT_FALSE(Holds("pop_militancy = { province = 1 data = 0 }", a)); // no pops
    AddPop(1, 5, 1, 1, 1, 1.0f, 4.0f);
    EXPECT_TRUE(Holds("pop_militancy = { province = 1 data = 4 }", a));
    EXPECT_FALSE(Holds("pop_militancy = { province = 1 data = 5 }", a));
    EXPECT_FALSE(Holds("claim_buildings = 1", a));
    GetProvince(6)->claim = kClaimMission;
    EXPECT_TRUE(Holds("claim_buildings = 1", a));  // same area
    EXPECT_TRUE(Holds("claim_buildings = 6", a));  // the province itself
    EXPECT_FALSE(Holds("claim_buildings = 8", a)); // another area
}

TEST_F(TriggerWorldTest, GarrisonCountsDivisionsOfArmiesOnly) {
    // The army divisions in province 2 add up to 2 + 1 = 3; the fleet of 5 would make `size = 4`
    // hold if it were counted. `country = MIN` still reaches 3, as if no country were given, while
    // CYP and GRE narrow the count to 2 and 1.
    MakeArmy(a, 2, 2);
    MakeArmy(b, 2, 1);
    MakeFleet(a, 2, 5);
    struct Case {
        const char* body;
        bool holds;
    };
    const Case cases[] = {
        {"garrison = { province = 2 size = 3 }", true},
        {"garrison = { province = 2 size = 4 }", false}, // the fleet in port never counts
        {"garrison = { province = 2 country = MIN size = 3 }", true},
        {"garrison = { province = 2 country = CYP size = 2 }", true},
        {"garrison = { province = 2 country = CYP size = 3 }", false},
        {"garrison = { province = 2 country = GRE size = 1 }", true},
        {"garrison = { province = 2 country = MOL size = 1 }", false},
        {"garrison = { province = 1 size = 0 }", true},
        {"garrison = { province = 1 size = 1 }", false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Holds(k.body, a), k.holds) << k.body;
}

TEST_F(TriggerWorldTest, ColonialNation) {
    // A (capital in Europe) claims unowned 5; C's capital lies in Africa.
    GetProvince(5)->claimant = 5;
    GetProvince(6)->claimant = 7;
    EXPECT_TRUE(Holds("colonialnation = yes", a));
    EXPECT_FALSE(Holds("colonialnation = no", a));
    EXPECT_FALSE(Holds("colonialnation = yes", b));
    EXPECT_TRUE(Holds("colonialnation = no", b));
    EXPECT_FALSE(Holds("colonialnation = yes", c)); // outside Europe, whatever its claims
    EXPECT_TRUE(Holds("colonialnation = CYP", b));
    EXPECT_FALSE(Holds("colonialnation = ALB", a));
    a->primitive = true;
    EXPECT_FALSE(Holds("colonialnation = yes", a));
    a->primitive = false;
    // An owned colony state counts without a claim.
    GetProvince(5)->claimant = 0;
    EXPECT_FALSE(Holds("colonialnation = yes", a));
    CState state;
    state.colony = true;
    GetProvince(2)->state = &state;
    EXPECT_TRUE(Holds("colonialnation = yes", a));
    // The province points at a state on the stack, so the pointer has to be cleared before that
    // state is gone and TearDown runs.
    GetProvince(2)->state = nullptr;
    // The player form: unowned land claimed by a human-run country.
    EXPECT_FALSE(Holds("colonialnation = player", a));
    // C claims the unowned province 6, so making C human-run is enough. It holds when evaluated
    // for A, although A has no claim left and C's capital lies outside Europe.
    SetControllerKind(7, CONTROLLER_LOCAL_HUMAN);
    EXPECT_TRUE(Holds("colonialnation = player", a));
}

TEST_F(TriggerWorldTest, YearWarsEventsAndLeaders) {
    today = CDate(0, 0, 1850);
    EXPECT_TRUE(Holds("year = 1850", a));
    EXPECT_FALSE(Holds("year = 1851", a));
    EXPECT_FALSE(Holds("great_war = yes", a));
    EXPECT_TRUE(Holds("great_war = no", a));
    auto* war = new CWar;
    Globals().wars.AddTail(war);
    EXPECT_TRUE(Holds("great_war = no", a));
    // A war in the list is not enough; `great_war` asks for this mark, which is why `no` still
    // held with the ordinary war above.
    war->greatWar = 1;
    EXPECT_TRUE(Holds("great_war = yes", a));
    EXPECT_FALSE(Holds("great_war = no", a));
    CEventDatabase& db = *GetEventDatabase();
    db.GetHistoryList().Append(CObjectId(7, 100));
    db.GetHistoryList().Append(CObjectId(7, 101));
    // Event 101 is in the history but also sleeping, which makes it count as not having occurred,
    // with the same kind of line as 102, which is in neither list.
    db.GetSleepingList().Append(CObjectId(7, 101));
    EXPECT_TRUE(HoldsWithLines("event = 100", a, {}));
    EXPECT_FALSE(HoldsWithLines("event = 101", a, {"Event 101 has not occurred."}));
    EXPECT_FALSE(HoldsWithLines("event = 102", a, {"Event 102 has not occurred."}));
    EXPECT_FALSE(Holds("leader = 9001", a));
    // The leader is put in no army or list here; giving it the id 9001 is enough for the lookup to
    // find it.
    CLeader leader;
    leader.SetTypeAndId(6, 9001);
    EXPECT_TRUE(Holds("leader = 9001", a));
}

TEST_F(TriggerWorldTest, GlobalFlagsAreCreatedWhenTested) {
    EXPECT_TRUE(Holds("flag = { name = x value = 0 }", a));
    ASSERT_NE(GlobalFlags().Find("x"), nullptr);
    EXPECT_EQ(GlobalFlags().Find("x")->value, 0);
    // The failed test still creates `y`, hence the count of 2.
    EXPECT_FALSE(Holds("flag = { name = y value = yes }", a));
    EXPECT_EQ(GlobalFlags().GetCount(), 2);
    // Reaches the existing `y`, since names ignore case. Adding -5 to 1 then gives -4, and the
    // value must match exactly, so 0 fails.
    GlobalFlags().Set("Y", 1);
    EXPECT_TRUE(Holds("flag = { which = y value = yes }", a));
    GlobalFlags().Add("y", -5);
    EXPECT_FALSE(Holds("flag = { type = y value = 0 }", a));
    EXPECT_TRUE(Holds("flag = { type = y value = -4 }", a));
    EXPECT_EQ(LocalFlags(a).GetCount(), 0);
}

} // namespace
