// Trigger conditions on the evaluated country, table by table: values,
// constitution codes, yes/no and tag forms, lists, random chance, pop
// majority, reforms, the country-and-kind blocks and local flags.
#include "TriggerFixture.h"

#include <functional>

#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Random.h"
#include "events/TriggerConditions.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/PopTypes.h"
#include "world/Rankings.h"
#include "world/State.h"

namespace {

// Evaluates trigger texts for A and uses B, written GRE in the texts, as the country they name.
// Tables go through Run, which sets a value, evaluates, checks the console and restores the value;
// other tests change the countries directly and call Holds. What is changed directly stays for the
// rest of the test unless Reset lists the field.
class TriggerCountryTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        a = Named(5, "Alpha"); // CYP
        b = Named(6, "Beta");  // GRE
        LandIn(1, 10);
        LandIn(2, 10);
        LandIn(3, 11, 3);
        Own(*GetProvince(1), a);
        Own(*GetProvince(2), a);
        Own(*GetProvince(3), b);
        a->capital = 1;
        b->capital = 3;
    }
    // Rankings and parties live outside the fixture object, so entries left there would still be
    // seen by the next test.
    void TearDown() override {
        ClearCountryRankings();
        ClearParties();
        TriggerTest::TearDown();
    }

    struct Case {
        std::string body;
        std::function<void(CCountry&)> setup;
        bool holds;
        const char* line = nullptr; // the console line it prints, if any
    };
    // Each case on a fresh copy of the values it sets: the setup runs, the
    // trigger is evaluated for A, and the values are put back.
    void Run(const std::vector<Case>& cases) {
        // The ASSERT on the line count guards the [0] below it. When it fails it returns from Run,
        // not from the test, so the remaining cases and the current Reset are skipped while the
        // code after Run still executes.
        for (const Case& c : cases) {
            ClearConsoleLines();
            if (c.setup) c.setup(*a);
            EXPECT_EQ(Holds(c.body, a), c.holds) << c.body;
            if (c.line) {
                ASSERT_EQ(Lines().size(), 1u) << c.body;
                EXPECT_EQ(Lines()[0], c.line) << c.body;
            } else {
                EXPECT_TRUE(Lines().empty())
                    << c.body << ": " << (Lines().empty() ? "" : Lines()[0]);
            }
            Reset(*a);
        }
    }
    // The literals repeat the country's start values, which the cases without a setup rely on:
    // literacy 0.02 is what makes `literacy = 2` hold. A field not listed keeps what a setup
    // wrote, so a case that sets a new field needs it added here.
    static void Reset(CCountry& c) {
        c.prestige = c.badboy = c.manpower = c.militaryScore = c.industryScore = 0.0f;
        c.literacy = 0.02f;
        c.plurality = 0.0f;
        c.executiveDesignation = c.partySystem = c.nationalValue = 1;
        c.slaves = false;
        c.poorTax = c.richTax = 0.33f;
        c.primitive = false;
        c.averageMilitancy = 0.0f;
        c.warExhaustion = 0.0f;
    }

    CCountry* a = nullptr;
    CCountry* b = nullptr;
};

// Prestige, manpower and the two scores must exceed the number, badboy need only reach it, and
// capital must equal it. Scores are rounded before the comparison: 10.4 gives 10, which is not
// above 10, while 10.6 gives 11 and holds; 11.5 goes to the even 12 and beats 11.
TEST_F(TriggerCountryTest, ValuesCompareStrictlyOrInclusively) {
    Run({
        {"prestige = 50", [](CCountry& c) { c.prestige = 50.0f; }, false},
        {"prestige = 50", [](CCountry& c) { c.prestige = 50.5f; }, true},
        {"badboy = 5", [](CCountry& c) { c.badboy = 5.0f; }, true},
        {"badboy = 5.5", [](CCountry& c) { c.badboy = 5.0f; }, false},
        {"manpower = 10", [](CCountry& c) { c.manpower = 10.0f; }, false},
        {"manpower = 10", [](CCountry& c) { c.manpower = 10.01f; }, true},
        {"military = 10", [](CCountry& c) { c.militaryScore = 10.4f; }, false},
        {"military = 10", [](CCountry& c) { c.militaryScore = 10.6f; }, true},
        {"military = 10", [](CCountry& c) { c.militaryScore = 10.5f; }, false}, // halves to even
        {"military = 11", [](CCountry& c) { c.militaryScore = 11.5f; }, true},
        {"industry = 3", [](CCountry& c) { c.industryScore = 3.6f; }, true},
        {"industry = 3", [](CCountry& c) { c.industryScore = 3.4f; }, false},
        {"capital = 1", nullptr, true},
        {"capital = 2", nullptr, false},
    });
}

// The country stores fractions and the text gives percentages, so 0.30 is compared as 30, and
// reaching the number is enough. The number in the text is not scaled: `literacy = 0.5` means half
// a percent, which a literacy of 0.2, or 20 percent, passes.
TEST_F(TriggerCountryTest, LiteracyAndPluralityAreReadAsPercentages) {
    Run({
        {"literacy = 30", [](CCountry& c) { c.literacy = 0.30f; }, true},
        {"literacy = 30", [](CCountry& c) { c.literacy = 0.29f; }, false},
        {"literacy = 2", nullptr, true}, // the start value 0.02
        {"literacy = 0.5", [](CCountry& c) { c.literacy = 0.2f; }, true},
        {"plurality = 75", [](CCountry& c) { c.plurality = 0.75f; }, true},
        {"plurality = 75", [](CCountry& c) { c.plurality = 0.5f; }, false},
        {"plurality = 0", nullptr, true},
    });
}

// Cases without a setup rest on code 1, which is hms_government for the executive and two_party
// for the party system. `major` fails for both yes and no, so its `no` is not the opposite of its
// `yes`, unlike that of slavery or hi_tax_lo.
TEST_F(TriggerCountryTest, ConstitutionCodesAndYesNoForms) {
    Run({
        {"executive_designation = hms_government", nullptr, true},
        {"executive_designation = laws_by_decree", nullptr, false},
        {"executive_designation = parliamentarism", [](CCountry& c) { c.executiveDesignation = 0; },
         true},
        {"party_system = two_party", nullptr, true},
        {"party_system = one_party", [](CCountry& c) { c.partySystem = 2; }, true},
        {"national_value = equality", [](CCountry& c) { c.nationalValue = 2; }, true},
        {"national_value = order", [](CCountry& c) { c.nationalValue = 2; }, false},
        {"slavery = yes", [](CCountry& c) { c.slaves = true; }, true},
        {"slavery = no", [](CCountry& c) { c.slaves = true; }, false},
        {"slavery = no", nullptr, true},
        // `no` asks for the opposite of `yes`.
        {"hi_tax_lo = yes",
         [](CCountry& c) {
             c.poorTax = 0.1f;
             c.richTax = 0.5f;
         },
         true},
        {"hi_tax_lo = no",
         [](CCountry& c) {
             c.poorTax = 0.1f;
             c.richTax = 0.5f;
         },
         false},
        {"hi_tax_lo = yes", nullptr, false},
        {"hi_tax_lo = no", nullptr, true},
        {"civilized = yes", nullptr, true},
        {"civilized = no", [](CCountry& c) { c.primitive = true; }, true},
        {"civilized = GRE", [](CCountry&) {}, true},
        {"civilized = ALB", nullptr, false}, // no such country
        {"atwar = yes", nullptr, false},
        {"atwar = no", nullptr, true},
        {"atwar = player", nullptr, true}, // the player flag is not used: compared with no
        {"police_budget = 0", nullptr, false},
        {"major = yes", nullptr, false},
        {"major = no", nullptr, false},
        {"leader_loyalty = -100", nullptr, false},
    });
}

TEST_F(TriggerCountryTest, WhoRunsTheCountry) {
    const struct {
        int kind;
        bool yes;
    } kinds[] = {{CONTROLLER_COMPUTER, true},
                 {CONTROLLER_LOCAL_HUMAN, false},
                 {CONTROLLER_REMOTE_HUMAN, false}};
    // Both countries get the same kind in each round, because `ai = yes` looks at A and `ai = GRE`
    // at B; one expected value then serves both.
    for (const auto& k : kinds) {
        SetControllerKind(5, k.kind);
        SetControllerKind(6, k.kind);
        EXPECT_EQ(Holds("ai = yes", a), k.yes) << k.kind;
        EXPECT_EQ(Holds("ai = no", a), !k.yes) << k.kind;
        EXPECT_EQ(Holds("ai = GRE", a), k.yes) << k.kind;
    }
    EXPECT_FALSE(Holds("ai = ALB", a));
}

TEST_F(TriggerCountryTest, NamedCountriesAndTheirConsoleLines) {
    // The link is stored with the satellite and names index 5, A, as its master. `is_satellite =
    // GRE` evaluated for A therefore asks whether GRE belongs to A.
    b->GetRelationTable()->SetSatelliteMaster(5);
    Run({
        {"exists = GRE", nullptr, true},
        {"exists = ALB", nullptr, false, "Country ALB does not exist."},
        {"is_satellite = GRE", nullptr, true},
        {"is_satellite = CYP", nullptr, false},
        {"is_satellite = ALB", nullptr, false},
        {"is_dominion = GRE", nullptr, false},
        {"continent = europe", nullptr, true},
        {"continent = Asia", nullptr, false, "The capital of Alpha is not in desired continent."},
        {"continent = atlantis", nullptr, false,
         "The capital of Alpha is not in desired continent."},
    });
    b->GetRelationTable()->SetDominionMaster(5);
    EXPECT_TRUE(Holds("is_dominion = GRE", a));
    // No province has the id 5000, so there is no continent to compare and the condition must
    // fail.
    a->capital = 5000;
    EXPECT_FALSE(Holds("continent = europe", a));
}

TEST_F(TriggerCountryTest, GreatPowersAndCampaigns) {
    // A stands in the ranking at position 9 and still fails, so being listed is not enough; the
    // position decides.
    SetRankingEntry(RANKING_TOTAL, 0, 6, 100.0f);
    SetRankingEntry(RANKING_TOTAL, 9, 5, 1.0f);
    EXPECT_FALSE(Holds("is_GP = yes", a));
    EXPECT_TRUE(Holds("is_GP = no", a));
    EXPECT_TRUE(Holds("is_GP = GRE", a));
    EXPECT_FALSE(Holds("is_GP = ALB", a));
    // Campaigns run for months 0..8 after their start.
    today = CDate(0, 0, 1850);
    // Days and months count from 0, so month 4 is May 1849 and January 1850 comes 8 months later,
    // the last month that counts. A start in month 3 makes it 9, and the campaign is over.
    a->lastCampaignStart = CDate(0, 4, 1849);
    EXPECT_TRUE(Holds("campaign = yes", a));
    a->lastCampaignStart = CDate(0, 3, 1849);
    EXPECT_FALSE(Holds("campaign = yes", a));
    EXPECT_TRUE(Holds("campaign = no", a));
    b->lastCampaignStart = CDate(29, 11, 1849);
    EXPECT_TRUE(Holds("campaign = GRE", a));
}

TEST_F(TriggerCountryTest, PendingRevolution) {
    CCountry* rebels = Country(kCountryRebels);
    struct Case {
        bool rebelsHoldCapital;
        float militancy;
        bool pending;
    };
    // Both parts are needed: rebels in control of the capital and a militancy above 5. Exactly 5.0
    // is not enough, and 9.0 does not help while A holds its own capital.
    const Case cases[] = {{true, 5.5f, true}, {true, 5.0f, false}, {false, 9.0f, false}};
    for (const Case& c : cases) {
        GetProvince(1)->controller = c.rebelsHoldCapital ? rebels : a;
        a->averageMilitancy = c.militancy;
        EXPECT_EQ(Holds("pending_revolution = yes", a), c.pending);
        EXPECT_EQ(Holds("pending_revolution = no", a), !c.pending);
    }
    GetProvince(1)->controller = nullptr;
    EXPECT_FALSE(Holds("pending_revolution = yes", a));
}

TEST_F(TriggerCountryTest, TechnologiesAndEventsOfTheCountry) {
    // The two lists are kept apart: 3021 is known as a technology and fails as an invention.
    a->techApps.AddTail(CObjectId(17, 3021));
    a->inventions.AddTail(CObjectId(7, 1500));
    EXPECT_TRUE(Holds("technology = 3021", a));
    EXPECT_FALSE(Holds("technology = 3022", a));
    EXPECT_TRUE(Holds("invention = 1500", a));
    EXPECT_FALSE(Holds("invention = 3021", a));
    auto root = Parse("technology = 3021 }", 77);
    EXPECT_EQ(static_cast<CNumberTrigger*>(root->GetChild(0))->GetValue(), 3021);
}

TEST_F(TriggerCountryTest, RandomChanceWithTheEventsModifier) {
    // The entry carries event id 321, the same id that is given to Parse below, and this is how
    // the random node finds its modifier. DeleteOwnedList frees this heap object at the end of the
    // test.
    auto* modifier = new CEventChance{321, 0.0f};
    a->eventChances.AddTail(modifier);
    struct Case {
        float modifier;
        int percent;
        int holds; // of 200 draws
    };
    const Case cases[] = {
        {-100.0f, 50, 0}, {100.0f, 50, 200}, {-100.0f, 100, 0}, {100.0f, 100, 200}};
    // Modifiers of -100 and 100 push the chance to its ends, so the counts are exactly 0 or 200
    // whatever the seed. The tree is parsed once and evaluated 200 times, with a new draw each
    // time.
    for (const Case& c : cases) {
        modifier->chance = c.modifier;
        auto root = Parse("random = " + std::to_string(c.percent) + " }", 321);
        SeedGameRandom(5);
        int n = 0;
        for (int i = 0; i < 200; ++i)
            n += root->Evaluate(*a);
        EXPECT_EQ(n, c.holds) << c.modifier;
    }
    // Another event's trigger ignores the modifier: about half hold.
    auto root = Parse("random = 50 }", 322);
    // At 50 percent about 200 of 400 draws hold, with a standard deviation of 10, so the bounds of
    // 100 and 300 leave ten deviations on each side.
    int n = 0;
    for (int i = 0; i < 400; ++i)
        n += root->Evaluate(*a);
    EXPECT_GT(n, 100);
    EXPECT_LT(n, 300);
    // The threshold follows the draw's value: r mod 100 < p.
    SeedGameRandom(11);
    // The first draw after seed 11 is taken here as r, and seeding again gives each Holds the same
    // draw. With p = r the comparison r < p fails and with p = r + 1 it holds, which pins the edge
    // of the threshold.
    const int r = GameRandom() % 100;
    for (int p : {r, r + 1}) {
        SeedGameRandom(11);
        EXPECT_EQ(Holds("random = " + std::to_string(p), a, 322), r < p) << p;
    }
    a->eventChances.DeleteOwnedList();
}

TEST_F(TriggerCountryTest, PopMajorityTakesTheLowestIndexOfEquals) {
    // Ideologies 2 and 4 tie; religion 3 leads; pop type 5 leads; culture 40.
    AddPop(1, 5, 40, 3, 4, 1.0f);
    // Pops are weighed by size, not counted: culture 40 has one pop of 1.0 and culture 41 two of
    // 0.5, a tie that the lower index wins. Halves add up exactly in floating point, so the tie is
    // real. Religion 3 leads with 1.0 + 0.5 = 1.5 against 0.5.
    AddPop(2, 7, 41, 3, 2, 0.5f);
    AddPop(2, 5, 41, 2, 2, 0.5f);
    // If this pop were counted it would lift religion 2 and pop type 7 to 5.5 each, so the
    // expected results also show that provinces of other countries are left out.
    AddPop(3, 7, 41, 2, 2, 5.0f); // B's province
    Run({
        {"pop_majority = " + std::string(KeywordText(IdeologyKeyword(2))), nullptr, true},
        {"pop_majority = " + std::string(KeywordText(IdeologyKeyword(4))), nullptr, false},
        {"pop_majority = " + std::string(KeywordText(ReligionKeyword(3))), nullptr, true},
        {"pop_majority = " + std::string(KeywordText(ReligionKeyword(2))), nullptr, false},
        {"pop_majority = " + std::string(KeywordText(PopTypeKeyword(5))), nullptr, true},
        {"pop_majority = " + std::string(CultureKeyword(40)), nullptr, true},
        {"pop_majority = " + std::string(CultureKeyword(41)), nullptr, false},
        {"pop_majority = nothing_at_all", nullptr, false},
    });
    EXPECT_EQ(CPopMajorityTrigger::Majority(*a, CPopMajorityTrigger::kIdeology), 2);
    // A country without pops has no majority: the bucket count.
    CCountry* c = Named(7, "Gamma");
    // The bucket count is one past the last index, so it matches no ideology. Index 0 is tested on
    // purpose, as it is what an empty tally would give if it simply kept its first bucket.
    EXPECT_EQ(CPopMajorityTrigger::Majority(*c, CPopMajorityTrigger::kIdeology), kIdeologyCount);
    EXPECT_FALSE(Holds("pop_majority = " + std::string(KeywordText(IdeologyKeyword(0))), c));
}

TEST_F(TriggerCountryTest, MinoritiesAndItsNoForm) {
    a->cultures->Add(40);
    AddPop(1, 5, 40, 3, 4, 1.0f);
    EXPECT_FALSE(Holds("minorities = yes", a));
    EXPECT_TRUE(Holds("minorities = no", a));
    AddPop(2, 5, 99, 3, 4, 0.1f);
    EXPECT_TRUE(Holds("minorities = yes", a));
    EXPECT_FALSE(Holds("minorities = no", a));
}

TEST_F(TriggerCountryTest, ReformLevels) {
    // Reset does not touch the reform fields, so these levels last for the whole table. Health
    // care has to be at least the level asked: 2 meets `low` but not `acceptable`. Public meetings
    // must match exactly, since `level = no` fails while meetings are allowed.
    a->welfare[WELFARE_HEALTH_CARE] = 2;
    a->votingRights = 2;
    a->tradeUnions = 2;
    a->publicMeetings = true;
    a->maximumWorkhours = 2;
    Run({
        {"reform = { type = health_care level = low }", nullptr, true},
        {"reform = { type = health_care level = acceptable }", nullptr, false},
        // A level before its type is ignored: health care at least 0.
        {"reform = { level = good type = health_care }", nullptr, true},
        {"reform = { type = voting_rights level = wealth }", nullptr, true},
        {"reform = { type = voting_rights level = suffrage }", nullptr, false},
        {"reform = { type = trade_unions level = all }", nullptr, true},
        {"reform = { type = trade_unions level = socialist }", nullptr, false},
        {"reform = { type = public_meetings level = yes }", nullptr, true},
        {"reform = { type = public_meetings level = no }", nullptr, false},
        {"reform = { type = pension_funds level = trinkets }", nullptr, false},
        {"reform = { type = tariff level = good }", nullptr, false},
        {"reform = { }", nullptr, false},
    });
    // Hours: 8 gives level 4, 10 level 3, 12 level 2, 14 level 1, 16 level 0.
    const int hours[] = {8, 10, 12, 14, 16};
    const int levels[] = {4, 3, 2, 1, 0};
    // Fewer hours are the higher level, and a country passes at or above it. For 12 hours, level
    // 2, the values 2, 3 and 4 hold and 0 and 1 fail.
    for (int i = 0; i < 5; ++i) {
        for (int have = 0; have <= 4; ++have) {
            a->maximumWorkhours = have;
            EXPECT_EQ(Holds("reform = { type = maximum_workhours level = " +
                                std::to_string(hours[i]) + " }",
                            a),
                      have >= levels[i])
                << hours[i] << " " << have;
        }
    }
}

TEST_F(TriggerCountryTest, CountryAndKindBlocks) {
    a->government = 3;
    a->religion = 4;
    a->cultures->Add(12);
    const std::string culture12 = CultureKeyword(12);
    const std::string religion4 = KeywordText(ReligionKeyword(4));
    ASSERT_EQ(a->GetPrimaryCulture(), 12);
    // What a missing country does depends on the keyword: with ALB, constitution, culture, policy
    // and government pass, while religion and war_exhaustion fail. B's government is not set here,
    // and its start value reads as a monarchy.
    Run({
        {"constitution = { type = presidential_dictatorship }", nullptr, true},
        {"constitution = { type = monarchy }", nullptr, false},
        {"constitution = { country = GRE type = monarchy }", nullptr, true},
        {"constitution = { country = ALB type = monarchy }", nullptr, true}, // missing: passes
        // `culture` tests the religion, `religion` the primary culture.
        {"culture = { type = " + religion4 + " }", [](CCountry& c) { c.religion = 4; }, true},
        {"culture = { type = " + culture12 + " }", [](CCountry& c) { c.religion = 4; }, false},
        {"culture = { country = ALB type = " + religion4 + " }", nullptr, true},
        {"religion = { type = " + culture12 + " }", nullptr, true},
        {"religion = { type = " + religion4 + " }", nullptr, false},
        {"religion = { country = ALB type = " + culture12 + " }", nullptr, false}, // missing: fails
        // Without a ruling party policy and government fail.
        {"policy = { type = protectionism }", nullptr, false},
        {"government = { type = liberal }", nullptr, false},
        {"policy = { country = ALB type = protectionism }", nullptr, true},
        {"government = { country = ALB type = liberal }", nullptr, true},
        {"war_exhaustion = { value = 3 }", [](CCountry& c) { c.warExhaustion = 3.0f; }, true},
        {"war_exhaustion = { type = 4 }", [](CCountry& c) { c.warExhaustion = 3.0f; }, false},
        {"war_exhaustion = { country = ALB value = 0 }", nullptr, false},
        {"war_exhaustion = { country = GRE value = 0 }", nullptr, true},
    });
}

TEST_F(TriggerCountryTest, RulingPartyPolicyAndIdeology) {
    auto* party = new CParty;
    // The country refers to its party by this id pair, so the type and the number 88 must agree
    // here and in rulingParty. Policy and government are then answered from the party's fields,
    // not from the country's.
    party->SetTypeAndId(kIdTypeParty, 88);
    party->ideology = IdeologyFromKeyword(KW_liberal);
    party->tradePolicy = PolicyFromToken(KW_free_trade);
    GetPartyList().AddTail(party);
    a->rulingParty = CObjectId(kIdTypeParty, 88);
    EXPECT_TRUE(Holds("ruling_party = 88", a));
    EXPECT_FALSE(Holds("ruling_party = 89", a));
    EXPECT_TRUE(Holds("government = { type = liberal }", a));
    EXPECT_FALSE(Holds("government = { type = socialist }", a));
    EXPECT_TRUE(Holds("policy = { type = free_trade }", a));
    EXPECT_FALSE(Holds("policy = { type = protectionism }", a));
}

TEST_F(TriggerCountryTest, LocalFlagsLiveInTheCountrysTable) {
    // Testing a flag that does not exist creates it with value 0, so this holds and `x` is found
    // afterwards. Names are matched without regard to case, and `name`, `type` and `which` all
    // introduce the name. The entry lands in A's table, not in B's or the world's.
    EXPECT_TRUE(Holds("local_flag = { name = x value = 0 }", a));
    ASSERT_NE(LocalFlags(a).Find("x"), nullptr);
    EXPECT_EQ(LocalFlags(b).GetCount(), 0);
    EXPECT_FALSE(Holds("local_flag = { name = X value = yes }", a));
    LocalFlags(a).Set("x", 3);
    EXPECT_TRUE(Holds("local_flag = { type = X value = 3 }", a));
    EXPECT_FALSE(Holds("local_flag = { which = x value = 4 }", a));
    EXPECT_EQ(GlobalFlags().GetCount(), 0);
}

} // namespace
