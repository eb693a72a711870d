#include "PopTestSupport.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Policy.h"
#include "world/State.h"
#include "world/ProvinceHooks.h"
#include "world/Reform.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

// The rates start from a pop whose needs bring nothing (no luxury, everyday
// 0.7, life 1) with taxes of 33% and a government without its own term.
class PopMilitancyTest : public poptest::PopWorld {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        PopWorld::SetUp();
        CTextDb::Load(0);
        country->government = 1; // constitutional monarchy
        country->plurality = 0.5f;
        country->spending[ACCOUNT_SOCIAL] = 0.5f;
        country->politicalParties = 0;
    }
    void TearDown() override {
        CTextDb::Unload();
        PopWorld::TearDown();
        platform::setGameFolder({});
    }
    CPop& Neutral(int type) {
        CPop& pop = MakePop(type);
        pop.luxurySatisfaction = 0.0f;
        pop.everydaySatisfaction = 0.7f;
        return pop;
    }
    float Militancy(const CPop& pop) { return pop.MilitancyChange(*country, province.get()); }
    float Consciousness(const CPop& pop) { return pop.ConsciousnessChange(*country, province.get()); }
    std::string MilitancyText(const CPop& pop) { return pop.MilitancyTooltip(*country, province.get()); }
    std::string ConsciousnessText(const CPop& pop) {
        return pop.ConsciousnessTooltip(*country, province.get());
    }
};

TEST_F(PopMilitancyTest, ContentedPopsCalmDownAndHighTaxesAddNothing) {
    CPop& pop = MakePop(kPopCraftsmen);
    country->poorTax = 0.5f;
    EXPECT_FLOAT_EQ(Militancy(pop), -0.033333335f - 0.05f);
    EXPECT_FLOAT_EQ(Militancy(pop), -0.083333335f);
}

TEST_F(PopMilitancyTest, EverydayNeeds) {
    const struct {
        float everyday, term;
    } cases[] = {{1.0f, -0.05f}, {0.99f, 0.0f}, {0.7f, 0.0f}, {0.5f, 0.0f}, {0.4f, 0.0041666668f},
                 {0.0f, 0.5f * 0.041666668f}};
    for (const auto& c : cases) {
        CPop& pop = Neutral(kPopCraftsmen);
        pop.everydaySatisfaction = c.everyday;
        EXPECT_FLOAT_EQ(Militancy(pop), c.term) << c.everyday;
    }
}

TEST_F(PopMilitancyTest, LifeNeedsCountOnlyForHumanPlayers) {
    CPop& pop = Neutral(kPopFarmers);
    pop.lifeSatisfaction = 0.5f;
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f);
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    EXPECT_FLOAT_EQ(Militancy(pop), 0.02f);
}

TEST_F(PopMilitancyTest, TaxesBannedPartiesAndForeignCultures) {
    CPop& pop = Neutral(kPopClerks);
    country->middleTax = 0.13f; // 20 points below 33
    EXPECT_NEAR(Militancy(pop), -0.1f, 1e-5f);
    country->middleTax = 0.33f;
    country->bannedParties.AddTail(CObjectId(9, 1));
    country->bannedParties.AddTail(CObjectId(9, 2));
    EXPECT_FLOAT_EQ(Militancy(pop), 0.2f);
    country->bannedParties.RemoveAll();
    pop.SetCulture(10);
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f);
    country->separatism = true;
    EXPECT_FLOAT_EQ(Militancy(pop), 0.001f);
    const std::string text = MilitancyText(pop);
    EXPECT_NE(text.find("Separatism: +0.001"), std::string::npos) << text;
}

TEST_F(PopMilitancyTest, ReformsAndTheShiftOfUnderfundedWelfare) {
    const float levels[5] = {0.1f, 0.15f, 0.2f, 0.3f, 0.5f};
    for (int level = 0; level < 5; ++level) {
        const int row = ReformFileRow(kReformMinimumWages, level);
        ASSERT_GE(row, 0);
        ReformEffectsTable[row][kPopCraftsmen] = levels[level];
    }
    const int voting = ReformFileRow(kReformVotingRights, 2);
    ReformEffectsTable[voting][kPopCraftsmen] = -0.2f;
    ReformEffectsChanged();
    country->welfare[WELFARE_MINIMUM_WAGES] = 4;
    country->votingRights = 2;
    CPop& pop = Neutral(kPopCraftsmen);
    // An upkeep that a low slider falls short of.
    country->reformUpkeep = 3.0f;
    // Computer-run: the welfare reforms count at their full level.
    country->spending[ACCOUNT_SOCIAL] = 0.05f;
    EXPECT_FLOAT_EQ(Militancy(pop), (0.5f - 0.2f) * 0.5f * 2.0f);

    // Human-run: a slider below half the cost shifts the welfare levels down
    // by 4 (up to 0.1), 3 (0.2), 2 (0.35) or 1 (below 0.49); a shift to
    // level 0 or below reads the base row.
    SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
    const struct {
        float slider;
        int level;
    } cases[] = {{0.0f, 4},  {0.05f, 0}, {0.1f, 0},  {0.15f, 1}, {0.2f, 1}, {0.3f, 2},
                 {0.35f, 2}, {0.45f, 3}, {0.49f, 4}, {0.5f, 4},  {0.8f, 4}};
    for (const auto& c : cases) {
        country->spending[ACCOUNT_SOCIAL] = c.slider;
        EXPECT_FLOAT_EQ(Militancy(pop), (levels[c.level] - 0.2f) * 0.5f * 2.0f) << c.slider;
    }
    country->spending[ACCOUNT_SOCIAL] = 0.45f;

    // The tooltip shows every reform line, zeros included.
    const std::string text = MilitancyText(pop);
    EXPECT_NE(text.find("Voting rights: -0.200"), std::string::npos) << text;
    EXPECT_NE(text.find("Minimum wages: +0.300"), std::string::npos) << text;
    EXPECT_NE(text.find("Pension funds: 0.000"), std::string::npos) << text;

    // Foreign pops in a colony feel no reforms.
    CState state;
    state.AddProvince(province.get());
    state.colony = true;
    EXPECT_FLOAT_EQ(Militancy(pop), (0.3f - 0.2f) * 0.5f * 2.0f);
    pop.SetCulture(10);
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f);
    state.colony = false;
    EXPECT_FLOAT_EQ(Militancy(pop), (0.3f - 0.2f) * 0.5f * 2.0f);
    EXPECT_NE(MilitancyText(pop).find("Voting rights"), std::string::npos);
    state.colony = true;
    EXPECT_EQ(MilitancyText(pop).find("Voting rights"), std::string::npos);
    province->state = nullptr;
}

TEST_F(PopMilitancyTest, RulingPartyAndItsTooltip) {
    CParty& party = SetRulingParty(4);
    party.culture = 9;
    party.economicPolicy = kPolicyInterventionism;
    party.warPolicy = kPolicyPacifism;
    CPop& pop = Neutral(kPopCraftsmen);
    pop.ideology = 4;
    pop.dominantIssue = kPolicyAntiMilitary;
    pop.secondaryIssue = kPolicySecularized;
    EXPECT_FLOAT_EQ(Militancy(pop), -0.25f - 0.1f);
    EXPECT_NE(MilitancyText(pop).find("Ruling party: -0.430"), std::string::npos) << MilitancyText(pop);

    pop.dominantIssue = kPolicyInterventionism;
    pop.secondaryIssue = kPolicyPacifism;
    EXPECT_FLOAT_EQ(Militancy(pop), -0.25f - 0.1f - 0.2f - 0.1f);

    // The ideology alone: -0.25 in the rate, -0.33 in the tooltip.
    party.culture = 300;
    pop.dominantIssue = pop.secondaryIssue = kPolicyAtheism;
    EXPECT_FLOAT_EQ(Militancy(pop), -0.25f);
    EXPECT_NE(MilitancyText(pop).find("Ruling party: -0.330"), std::string::npos) << MilitancyText(pop);
    party.culture = 9;

    pop.ideology = 2;
    pop.SetCulture(10);
    pop.dominantIssue = pop.secondaryIssue = kPolicyAtheism;
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f);
    EXPECT_EQ(MilitancyText(pop).find("Ruling party"), std::string::npos); // no line for 0
}

TEST_F(PopMilitancyTest, GovernmentTerms) {
    struct Case {
        int government;
        int ideology;
        int partyIdeology; // -1: no ruling party
        float militancy, consciousness;
    };
    const float p = 0.5f;
    const Case cases[] = {
        {0, 2, -1, -0.2f * p, 0.0f},          // democracy
        {1, 2, -1, 0.0f, 0.0f},               // constitutional monarchy
        {2, 2, -1, 0.4f * p, 0.25f * p},      // monarchy
        {2, 0, -1, 0.0f, 0.0f},               // ... not for reactionaries
        {3, 2, -1, 0.5f * p, 0.25f * p},      // presidential dictatorship without a party
        {3, 3, 2, 0.0f, 0.0f},               // ... the partner of the party's ideology
        {3, 4, 2, 0.5f * p, 0.25f * p},
        {4, 4, -1, 0.5f * p, 0.25f * p},      // proletarian dictatorship
        {4, 5, -1, 0.0f, 0.0f},               // ... not for communists
    };
    for (const Case& c : cases) {
        country->government = c.government;
        country->rulingPartyObject = nullptr;
        if (c.partyIdeology >= 0) {
            CParty& party = SetRulingParty(c.partyIdeology);
            party.culture = 300; // no culture, policy or ideology term for the pop
            party.economicPolicy = party.tradePolicy = party.religiousPolicy = party.citizenshipPolicy =
                party.warPolicy = kPolicyPacifism;
        }
        CPop& pop = Neutral(kPopClerks);
        pop.ideology = c.ideology;
        EXPECT_FLOAT_EQ(Militancy(pop), c.militancy) << c.government << " " << c.ideology;
        EXPECT_FLOAT_EQ(Consciousness(pop), c.consciousness) << c.government << " " << c.ideology;
    }
}

// Units in the province as the unit list shows them: owners by unit.
std::vector<CCountry*> g_UnitOwners;

TEST_F(PopMilitancyTest, MilitaryPresenceOfUnitsOtherThanTheRebels) {
    static char list;
    ProvinceHooks().forEachUnit = [](CUnitList*, const std::function<void(CUnit*)>& f) {
        for (CCountry*& owner : g_UnitOwners) f(reinterpret_cast<CUnit*>(&owner));
    };
    ProvinceHooks().unitOwner = [](const CUnit* u) { return *reinterpret_cast<CCountry* const*>(u); };
    province->units = reinterpret_cast<CUnitList*>(&list);
    CCountry rebels(296), other(7);
    CPop& pop = Neutral(kPopClerks);
    g_UnitOwners = {&rebels};
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f);
    EXPECT_EQ(MilitancyText(pop).find("Military presence"), std::string::npos);
    g_UnitOwners = {&rebels, &other};
    EXPECT_FLOAT_EQ(Militancy(pop), -0.2f);
    EXPECT_NE(MilitancyText(pop).find("Military presence: -0.200"), std::string::npos) << MilitancyText(pop);
    g_UnitOwners = {country.get()};
    EXPECT_FLOAT_EQ(Militancy(pop), -0.2f);
    g_UnitOwners.clear();
    province->units = nullptr;
    ResetProvinceHooks();
}

TEST_F(PopMilitancyTest, NationalismOfForeignPops) {
    CPop& pop = Neutral(kPopClerks);
    province->nationalism = CDate::FromDayCount(poptest::g_Today.DayCount() - 360); // factor 0.9
    EXPECT_FLOAT_EQ(Militancy(pop), 0.0f); // accepted culture
    pop.SetCulture(10);
    EXPECT_FLOAT_EQ(Militancy(pop), 0.9f * 0.02f);
    const std::string text = MilitancyText(pop);
    EXPECT_NE(text.find("Nationalism: +0.018"), std::string::npos) << text;
    EXPECT_EQ(text.find("Separatism"), std::string::npos) << text;
    // The revolt risk adds a quarter of the factor for foreign pops.
    pop.SetMilitancy(0.0f);
    EXPECT_FLOAT_EQ(pop.GetRevoltRisk(*country, province.get()), 0.9f * 0.25f);
}

TEST_F(PopMilitancyTest, ConsciousnessBudgetTaxesAndWar) {
    CPop& pop = Neutral(kPopClerks);
    country->votingRights = 2;
    country->publicMeetings = true;
    country->welfare[WELFARE_HEALTH_CARE] = 2; // reform total 5: b = 0.2
    country->spending[ACCOUNT_SOCIAL] = 0.25f;
    EXPECT_FLOAT_EQ(Consciousness(pop), 0.25f * 0.2f);
    country->spending[ACCOUNT_SOCIAL] = 0.75f;
    EXPECT_FLOAT_EQ(Consciousness(pop), -0.25f * 0.2f * 0.1f);
    country->spending[ACCOUNT_SOCIAL] = 0.5f;
    country->middleTax = 0.53f;
    EXPECT_NEAR(Consciousness(pop), 0.1f, 1e-5f);
    country->middleTax = 0.23f;
    EXPECT_NEAR(Consciousness(pop), -0.05f, 1e-5f);
    country->middleTax = 0.33f;
    country->warExhaustion = 4.0f;
    EXPECT_FLOAT_EQ(Consciousness(pop), 0.1f);
    const std::string text = ConsciousnessText(pop);
    EXPECT_NE(text.find("War exhaustion: +0.10\n"), std::string::npos) << text;
}

TEST_F(PopMilitancyTest, TheClergyRaiseTheUpperClassesAndCalmTheLower) {
    CState state;
    state.AddProvince(province.get());
    state.clergymen = 2.0f; // g = 0.5
    const struct {
        int type;
        float term;
    } cases[] = {{kPopAristocrats, 0.5f}, {kPopOfficers, 0.5f},  {kPopClergymen, 0.0f}, {kPopCapitalists, 0.5f},
                 {kPopClerks, 0.0f},      {kPopCraftsmen, 0.0f}, {kPopSoldiers, -0.5f}, {kPopFarmers, -0.5f},
                 {kPopLabourers, -0.5f},  {kPopSlaves, 0.0f}};
    for (const auto& c : cases) {
        CPop& pop = Neutral(c.type);
        country->richTax = country->middleTax = country->poorTax = 0.33f;
        // Slaves pay no tax: their tax term is -(33 x 0.005).
        const float tax = c.type == kPopSlaves ? -0.165f : 0.0f;
        EXPECT_FLOAT_EQ(Consciousness(pop), c.term + tax) << c.type;
        const bool line = ConsciousnessText(pop).find("Clergy: ") != std::string::npos;
        EXPECT_EQ(line, c.term != 0.0f) << c.type;
    }
    province->state = nullptr;
}

TEST_F(PopMilitancyTest, TariffsMoveFreeTradersAndProtectionists) {
    struct Case {
        float tariff;
        int dominant, secondary;
        float expected;
    };
    const Case cases[] = {
        {0.2f, kPolicyFreeTrade, kPolicyJingoism, 0.4f},
        {0.2f, kPolicyJingoism, kPolicyFreeTrade, 0.2f},
        {0.2f, kPolicyProtectionism, kPolicyJingoism, 0.0f},
        {-0.2f, kPolicyProtectionism, kPolicyJingoism, 0.4f},
        {-0.2f, kPolicyJingoism, kPolicyProtectionism, 0.2f},
        {-0.2f, kPolicyFreeTrade, kPolicyJingoism, 0.0f},
        {0.0f, kPolicyFreeTrade, kPolicyProtectionism, 0.0f},
    };
    for (const Case& c : cases) {
        CPop& pop = Neutral(kPopClerks);
        country->tariff = c.tariff;
        pop.dominantIssue = c.dominant;
        pop.secondaryIssue = c.secondary;
        EXPECT_FLOAT_EQ(Consciousness(pop), c.expected) << c.tariff << " " << c.dominant;
        const bool line = ConsciousnessText(pop).find("Tariff ") != std::string::npos;
        EXPECT_EQ(line, c.expected != 0.0f) << c.tariff << " " << c.dominant;
    }
}

// While the country's pops take their step, the rates take the country's
// terms from the step's scope: every rate must come out bit for bit as it
// does without the scope, for every government, type and ideology, and for
// pops of two provinces whose states have different clergy, visited in turn.
TEST_F(PopMilitancyTest, TheStepScopeLeavesEveryRateBitForBitAsItIs) {
    CState state, otherState;
    state.AddProvince(province.get());
    state.clergymen = 2.0f;
    CProvince other;
    other.owner = other.controller = country.get();
    otherState.AddProvince(&other);
    otherState.clergymen = 0.7f;
    CProvince* const places[] = {province.get(), &other, nullptr};

    struct Setup {
        int government;
        int partyIdeology; // -1: no ruling party
        float richTax, middleTax, poorTax;
        float social, warExhaustion, plurality;
        int banned;
    };
    const Setup setups[] = {
        {0, 2, 0.10f, 0.45f, 0.20f, 0.30f, 0.0f, 0.37f, 0},
        {1, -1, 0.60f, 0.33f, 0.05f, 0.70f, 3.1f, 0.5f, 2},
        {2, 1, 0.25f, 0.21f, 0.90f, 0.10f, 0.4f, 0.81f, 1},
        {3, -1, 0.33f, 0.15f, 0.40f, 0.55f, 7.3f, 0.23f, 0},
        {3, 2, 0.05f, 0.75f, 0.33f, 0.49f, 1.0f, 0.64f, 3},
        {4, 4, 0.47f, 0.02f, 0.66f, 0.95f, 0.0f, 0.91f, 1},
    };
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (const Setup& s : setups) {
        country->government = s.government;
        country->rulingPartyObject = nullptr;
        if (s.partyIdeology >= 0) SetRulingParty(s.partyIdeology).culture = 9;
        country->richTax = s.richTax;
        country->middleTax = s.middleTax;
        country->poorTax = s.poorTax;
        country->spending[ACCOUNT_SOCIAL] = s.social;
        country->warExhaustion = s.warExhaustion;
        country->plurality = s.plurality;
        country->votingRights = 2;
        country->welfare[WELFARE_HEALTH_CARE] = 1;
        country->tariff = 0.15f;
        country->bannedParties.RemoveAll();
        for (int b = 0; b < s.banned; ++b)
            country->bannedParties.AddTail(CObjectId(9, b + 1));

        struct Rates {
            const CPop* pop;
            CProvince* where;
            float militancy, consciousness;
            std::string militancyTooltip, consciousnessTooltip;
        };
        std::vector<Rates> rates;
        // Ideology 9 lies outside the ideologies: the rates still work it out.
        for (int type = 0; type < kPopTypeCount; ++type) {
            for (int ideology : {0, 1, 2, 3, 4, 5, 6, 9}) {
                CPop& pop = MakePop(type);
                pop.ideology = ideology;
                pop.SetCulture(ideology % 3 == 0 ? 10 : 9);
                pop.dominantIssue = ideology % 2 == 0 ? kPolicyFreeTrade : kPolicyJingoism;
                pop.secondaryIssue = kPolicyProtectionism;
                pop.luxurySatisfaction = 0.1f * static_cast<float>(type);
                pop.everydaySatisfaction = 0.15f * static_cast<float>(ideology % 7);
                CProvince* where = places[(type + ideology) % 3];
                rates.push_back({&pop, where, pop.MilitancyChange(*country, where),
                                 pop.ConsciousnessChange(*country, where),
                                 pop.MilitancyTooltip(*country, where),
                                 pop.ConsciousnessTooltip(*country, where)});
            }
        }
        const CPopStepScope scope(*country);
        for (const Rates& r : rates) {
            const auto where = ::testing::Message()
                               << "government " << s.government << ", type " << r.pop->type
                               << ", ideology " << r.pop->ideology;
            EXPECT_EQ(bits(r.pop->MilitancyChange(*country, r.where)), bits(r.militancy)) << where;
            EXPECT_EQ(bits(r.pop->ConsciousnessChange(*country, r.where)), bits(r.consciousness))
                << where;
            // The scope keeps the sums of the reform terms only: the tooltip
            // still shows each term.
            EXPECT_EQ(r.pop->MilitancyTooltip(*country, r.where), r.militancyTooltip) << where;
            EXPECT_EQ(r.pop->ConsciousnessTooltip(*country, r.where), r.consciousnessTooltip)
                << where;
        }
    }
    country->bannedParties.RemoveAll();
    province->state = nullptr;
    other.state = nullptr;
}

// A scope keeps the reform terms of a country from one scope to the next
// while nothing they read has changed: a scope opened after any change must
// give the rates the pop gives without a scope, and these differ from the
// ones before the change.
TEST_F(PopMilitancyTest, KeptReformTermsAreDroppedWhenWhatTheyReadChanges) {
    const auto fillTable = [](float scale) {
        for (int row = 0; row < kReformLevelCount; ++row)
            for (int t = 0; t < kPopTypeCount; ++t)
                ReformEffectsTable[row][t] = scale * static_cast<float>(row + 1 + t);
        ReformEffectsChanged();
    };
    fillTable(0.01f);
    country->reformUpkeep = 3.0f;
    country->votingRights = 1;
    country->welfare[WELFARE_MINIMUM_WAGES] = 4;
    SetRulingParty(2).culture = 9;
    CPop& pop = Neutral(kPopCraftsmen);
    pop.ideology = 2; // the ruling party's, until it changes
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };

    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"voting rights", [&] { country->votingRights = 2; }},
        {"press rights", [&] { country->pressRights = 1; }},
        {"political parties", [&] { country->politicalParties = 2; }},
        {"trade unions", [&] { country->tradeUnions = 1; }},
        {"public meetings", [&] { country->publicMeetings = !country->publicMeetings; }},
        {"maximum workhours", [&] { country->maximumWorkhours = 3; }},
        {"a welfare reform", [&] { country->welfare[WELFARE_PENSION_FUNDS] = 2; }},
        {"the plurality", [&] { country->plurality = 0.73f; }},
        // Human-run with social spending short of the cost: the welfare
        // levels count less, by a shift that moves with the slider.
        {"the controller",
         [&] {
             country->spending[ACCOUNT_SOCIAL] = 0.15f;
             SetControllerKind(5, CONTROLLER_LOCAL_HUMAN);
         }},
        {"the social slider", [&] { country->spending[ACCOUNT_SOCIAL] = 0.3f; }},
        {"the ruling party", [&] { SetRulingParty(4).culture = 9; }},
        {"the table, written by hand", [&] { fillTable(0.02f); }},
        {"the table, reset", [&] { ResetPopNeeds(); }},
        {"the table, written again", [&] { fillTable(-0.015f); }},
    };
    const auto scoped = [&] {
        const CPopStepScope scope(*country);
        return pop.MilitancyChange(*country, province.get());
    };
    float before = scoped();
    EXPECT_EQ(bits(before), bits(Militancy(pop)));
    for (const auto& c : changes) {
        c.apply();
        const float unscoped = Militancy(pop);
        EXPECT_NE(bits(unscoped), bits(before)) << c.change << " changes nothing";
        EXPECT_EQ(bits(scoped()), bits(unscoped)) << "after " << c.change;
        // And a second scope over the unchanged country takes the same.
        EXPECT_EQ(bits(scoped()), bits(unscoped)) << "again after " << c.change;
        before = unscoped;
    }
}

// The walk of a country's pops province by province must leave every pop
// and every sum bit for bit as each pop's own step did: DailyStep through
// AddDailyContributions, then GetEffectiveSize and GetRevoltRisk, added in
// the walk's order. Provinces: one with clergy and a foreign unit, a colony
// with nationalism, an occupied one and one without owner; pops of every
// type and ideology (9 lies outside), of accepted and foreign cultures,
// calm and near revolt, with enough ids that some update their issues.
TEST_F(PopMilitancyTest, TheProvinceWalkGivesWhatEachPopsOwnStepGives) {
    static char list;
    CCountry stranger(7);
    static CCountry* unitOwner;
    unitOwner = &stranger;
    ProvinceHooks().forEachUnit = [](CUnitList*, const std::function<void(CUnit*)>& f) {
        f(reinterpret_cast<CUnit*>(&unitOwner));
    };
    ProvinceHooks().unitOwner = [](const CUnit* u) {
        return *reinterpret_cast<CCountry* const*>(u);
    };
    CState state, colony;
    state.AddProvince(province.get());
    state.clergymen = 2.0f;
    province->units = reinterpret_cast<CUnitList*>(&list);
    CProvince colonial, occupied, ownerless;
    colonial.owner = colonial.controller = country.get();
    colony.AddProvince(&colonial);
    colony.colony = true;
    colony.clergymen = 0.7f;
    colonial.nationalism = CDate::FromDayCount(poptest::g_Today.DayCount() - 360);
    occupied.owner = country.get();
    occupied.controller = &stranger;
    occupied.nationalism = CDate::FromDayCount(poptest::g_Today.DayCount() - 1800);
    CProvince* const provinces[] = {province.get(), &colonial, &occupied, &ownerless};

    // Luxury and everyday satisfactions on and beside the bounds of their
    // terms, and values no market gives (below 0, -0, NaN, infinite), for
    // every thirteenth pop: each way must take the same terms from them.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kTiny = std::numeric_limits<float>::denorm_min();
    const float edges[][2] = {
        {0.0f, 0.5f},
        {-0.0f, 1.0f},
        {-0.25f, std::nextafter(0.5f, 0.0f)},
        {kNaN, std::nextafter(1.0f, 0.0f)},
        {kTiny, kNaN},
        {1.0f, std::nextafter(0.5f, 1.0f)},
        {-kTiny, -0.0f},
        {kInf, std::nextafter(1.0f, 2.0f)},
        {0.5f, -kInf},
        {-kInf, kInf},
    };
    int made = 0;
    for (CProvince* where : provinces)
        for (int type = 0; type < kPopTypeCount; ++type)
            for (int ideology : {0, 1, 2, 3, 4, 5, 6, 9}) {
                const int k = made++;
                CPop& pop = MakePop(type, 0.003f + 0.0041f * static_cast<float>(k % 240));
                province->pops.Remove(&pop);
                pop.SetProvince(where);
                where->pops.AddTail(&pop);
                pop.ideology = ideology;
                // 10 moves about, 60 stays; 400 and -2 lie outside the
                // cultures, as a damaged save may hold.
                pop.SetCulture(k % 4 == 0 ? 10 : k % 4 == 3 ? 60 : 9);
                if (k % 17 == 1) pop.SetCulture(k % 2 == 0 ? -2 : 400);
                pop.dominantIssue = k % 2 == 0 ? kPolicyFreeTrade : kPolicyProtectionism;
                pop.secondaryIssue = k % 5 == 0 ? kPolicyJingoism : kPolicyFreeTrade;
                pop.luxurySatisfaction = 0.1f * static_cast<float>(k % 11);
                pop.everydaySatisfaction = 0.13f * static_cast<float>(k % 9);
                pop.lifeSatisfaction = 0.2f * static_cast<float>(k % 6);
                if (k % 13 == 0) {
                    const float* edge = edges[static_cast<std::size_t>(k / 13) % std::size(edges)];
                    pop.luxurySatisfaction = edge[0];
                    pop.everydaySatisfaction = edge[1];
                }
                pop.SetMilitancy(0.0f + 0.5f * static_cast<float>(k % 4) +
                                (k % 4 == 3 ? 8.4f : 0.0f) + (k % 7 == 0 ? 7.45f : 0.0f));
                pop.SetConsciousness(0.37f * static_cast<float>(k % 28));
            }

    struct PopState {
        float consciousness, militancy;
        int type, ideology, dominantIssue, secondaryIssue, ideologyReset, issueReset;
    };
    std::vector<CPop*> pops;
    for (CProvince* where : provinces)
        for (CPop* pop : where->pops)
            pops.push_back(pop);
    // Ids below zero, as a damaged save may hold: a pop's issue day is the
    // signed remainder of its id, which for these is not today, while the
    // unsigned remainder of the same bits would be.
    const int today = poptest::g_Today.DayCount() % 120;
    for (int m = 1; m <= 8; ++m)
        pops[static_cast<std::size_t>(m) * 37]->SetId(CObjectId(kIdTypePop, today - 16 - 120 * m));
    // And ids below zero that differ by a multiple of 120 from today's
    // remainder or from that of the day kLaterDays later, on which the last
    // setup steps: their own remainder is the day's only where that is 0.
    constexpr int kLaterDays = 47;
    for (int m = 1; m <= 4; ++m) {
        pops[static_cast<std::size_t>(m) * 37 + 5]->SetId(CObjectId(kIdTypePop, today - 120 * m));
        pops[static_cast<std::size_t>(m) * 37 + 9]->SetId(
            CObjectId(kIdTypePop, today + kLaterDays - 120 * m));
    }
    // Ids at the two ends of the range, whose difference from a day's
    // remainder leaves 32 bits: near INT_MAX those whose remainder is the
    // day's, near INT_MIN those whose wrapped difference 120 divides,
    // though their own remainder is below 0.
    {
        std::size_t next = 20;
        for (const int day : {today, (today + kLaterDays) % 120}) {
            for (int o = 0; o < 240; ++o) {
                const int high = std::numeric_limits<int>::max() - o;
                const int low = std::numeric_limits<int>::min() + o;
                const bool wraps =
                    static_cast<int>(static_cast<unsigned>(low) - static_cast<unsigned>(day)) %
                        120 ==
                    0;
                if (high % 120 == day) pops[next++]->SetId(CObjectId(kIdTypePop, high));
                if (wraps) pops[next++]->SetId(CObjectId(kIdTypePop, low));
            }
        }
        ASSERT_GT(next, 22u);
        ASSERT_LT(next, 37u);
    }
    const int startDay = poptest::g_Today.DayCount();
    const auto take = [&pops] {
        std::vector<PopState> out;
        for (const CPop* p : pops)
            out.push_back({p->consciousness, p->militancy, p->type, p->ideology, p->dominantIssue,
                           p->secondaryIssue, p->ideologyReset, p->issueReset});
        return out;
    };
    const auto put = [&pops](const std::vector<PopState>& in) {
        for (std::size_t i = 0; i < pops.size(); ++i) {
            CPop& p = *pops[i];
            p.SetConsciousness(in[i].consciousness);
            p.SetMilitancy(in[i].militancy);
            p.SetType(in[i].type);
            p.ideology = in[i].ideology;
            p.dominantIssue = in[i].dominantIssue;
            p.secondaryIssue = in[i].secondaryIssue;
            p.ideologyReset = in[i].ideologyReset;
            p.issueReset = in[i].issueReset;
        }
    };
    const std::vector<PopState> start = take();
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };

    struct Setup {
        int government, partyIdeology, citizenship;
        bool slaves, separatism, primitive;
        float tariff, warExhaustion;
        int banned;
        // Every third pop's second issue and the party's war policy, when
        // not 0: values outside the policies, as a damaged save may hold.
        int oddIssue = 0, oddWarPolicy = 0;
        // Days after the start on which the pops step.
        int days = 0;
        // The odd issue is every third pop's dominant issue as well.
        bool oddDominant = false;
        // Run by a human: the life needs count.
        bool human = false;
        int partyCulture = 9;
    };
    const Setup setups[] = {
        {1, -1, 0, false, false, false, 0.15f, 0.0f, 0},
        // No tariff: neither issue gives a tariff term.
        {1, -1, 0, false, false, false, 0.0f, 0.0f, 0},
        {3, 2, kPolicyResidence, true, true, false, -0.2f, 2.5f, 1},
        {4, 4, 0, false, true, true, 0.3f, 7.0f, 3},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 40, 40},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, -3, 0},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 31, 31},
        {1, -1, 0, false, false, false, 0.15f, 0.0f, 0, 0, 0, kLaterDays},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, -3, 0, 0, true},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 32, 0, 0, true},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 31, 31, 0, true},
        // The policy of the setup before is not the party's now.
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 31, 0, 0, true},
        {3, 4, 0, false, false, false, 0.15f, 0.0f, 0, 40, 40, 0, true},
        {1, -1, 0, false, false, false, 0.15f, 0.0f, 0, 0, 0, 0, false, true},
        {3, 2, kPolicyResidence, true, true, false, -0.2f, 2.5f, 1, 0, 0, 0, false, true},
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 40, 40, 0, true, true},
        // A ruling party of a culture outside the cultures.
        {3, 2, 0, false, false, false, 0.15f, 0.0f, 0, 0, 0, 0, false, false, 400},
    };
    for (const Setup& s : setups) {
        poptest::g_Today = CDate::FromDayCount(startDay + s.days);
        const auto prepare = [&] {
            put(start);
            if (s.oddIssue != 0)
                for (std::size_t i = 0; i < pops.size(); i += 3) {
                    pops[i]->secondaryIssue = s.oddIssue;
                    if (s.oddDominant) pops[i]->dominantIssue = s.oddIssue;
                }
        };
        prepare();
        country->government = s.government;
        country->rulingPartyObject = nullptr;
        if (s.partyIdeology >= 0) {
            CParty& party = SetRulingParty(s.partyIdeology);
            party.culture = s.partyCulture;
            party.tradePolicy = kPolicyFreeTrade;
            if (s.citizenship) party.citizenshipPolicy = s.citizenship;
            if (s.oddWarPolicy != 0) party.warPolicy = s.oddWarPolicy;
        }
        SetControllerKind(5, s.human ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_COMPUTER);
        country->slaves = s.slaves;
        country->separatism = s.separatism;
        country->primitive = s.primitive;
        country->tariff = s.tariff;
        country->warExhaustion = s.warExhaustion;
        country->votingRights = 2;
        country->welfare[WELFARE_HEALTH_CARE] = 1;
        country->literacy = 0.4f;
        country->popResearchMod[kPopClerks] = 1.3f;
        country->bannedParties.RemoveAll();
        for (int b = 0; b < s.banned; ++b)
            country->bannedParties.AddTail(CObjectId(9, b + 1));

        // Each pop's own step, summed as the walk sums.
        SPopWalkSums expected;
        float expectedRevolt[4] = {};
        {
            const CPopStepScope scope(*country);
            const float citizenship = CitizenshipSizeFactor(*country);
            for (int i = 0; i < 4; ++i) {
                CProvince* where = provinces[i];
                const bool inColony = where->state != nullptr && where->state->IsColony();
                for (CPop* pop : where->pops) {
                    const bool accepted = pop->AddDailyContributions(
                        *country, where, inColony, expected.weightedPoints, expected.militaryPoints,
                        expected.soldierShare, expected.officerShare, expected.research);
                    const int t = pop->type >= 0 && pop->type < kPopTypeCount ? pop->type : 0;
                    ++expected.count;
                    ++expected.perType[t];
                    expected.size += pop->size;
                    expected.byType[t].size += pop->size;
                    if (accepted) expected.acceptedSize += pop->size;
                    expected.byType[t].consciousness += pop->consciousness;
                    expected.consciousness += pop->consciousness;
                    expected.byType[t].militancy += pop->militancy;
                    expected.militancy += pop->militancy;
                    expected.byType[t].effectiveSize +=
                        pop->GetEffectiveSize(inColony, accepted, citizenship);
                    expectedRevolt[i] += pop->GetRevoltRisk(*country, where, accepted);
                }
            }
        }
        const std::vector<PopState> after = take();

        prepare();
        SPopWalkSums sums;
        float revolt[4] = {};
        {
            CPopStepScope scope(*country);
            for (int i = 0; i < 4; ++i)
                revolt[i] = scope.StepProvince(provinces[i], *country, sums);
        }
        const std::vector<PopState> walked = take();
        const auto where = ::testing::Message()
                           << "government " << s.government << (s.human ? " (human)" : "");
        for (std::size_t i = 0; i < pops.size(); ++i) {
            EXPECT_EQ(bits(walked[i].consciousness), bits(after[i].consciousness))
                << where << " pop " << i;
            EXPECT_EQ(bits(walked[i].militancy), bits(after[i].militancy)) << where << " pop " << i;
            EXPECT_EQ(walked[i].type, after[i].type) << where << " pop " << i;
            EXPECT_EQ(walked[i].ideology, after[i].ideology) << where << " pop " << i;
            EXPECT_EQ(walked[i].dominantIssue, after[i].dominantIssue) << where << " pop " << i;
            EXPECT_EQ(walked[i].secondaryIssue, after[i].secondaryIssue) << where << " pop " << i;
        }
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bits(revolt[i]), bits(expectedRevolt[i])) << where << " province " << i;
        EXPECT_EQ(sums.count, expected.count);
        for (float SPopWalkSums::*f :
             {&SPopWalkSums::size, &SPopWalkSums::acceptedSize, &SPopWalkSums::consciousness,
              &SPopWalkSums::militancy, &SPopWalkSums::weightedPoints,
              &SPopWalkSums::militaryPoints, &SPopWalkSums::soldierShare,
              &SPopWalkSums::officerShare, &SPopWalkSums::research})
            EXPECT_EQ(bits(sums.*f), bits(expected.*f)) << where;
        for (int t = 0; t < kPopTypeCount; ++t) {
            EXPECT_EQ(sums.perType[t], expected.perType[t]) << where << " type " << t;
            for (float SPopWalkSums::TypeSums::*f :
                 {&SPopWalkSums::TypeSums::size, &SPopWalkSums::TypeSums::effectiveSize,
                  &SPopWalkSums::TypeSums::consciousness, &SPopWalkSums::TypeSums::militancy})
                EXPECT_EQ(bits(sums.byType[t].*f), bits(expected.byType[t].*f))
                    << where << " type " << t;
        }
        // The walk did reach the rare branches.
        EXPECT_GT(expected.research, 0.0f);
        EXPECT_GT(expectedRevolt[2], 0.0f);
    }
    for (CProvince* where : {&colonial, &occupied, &ownerless}) {
        for (CPop* pop : where->pops)
            delete pop;
        where->pops.RemoveAll();
    }
    country->bannedParties.RemoveAll();
    province->units = nullptr;
    province->state = nullptr;
    colonial.state = nullptr;
    ResetProvinceHooks();
}

// The walk keeps the consciousness bases of a clergy term from province to
// province; each scope takes its own country's terms again, though its
// province has the clergy of the one the scope before walked last.
TEST_F(PopMilitancyTest, EachScopesWalkTakesItsOwnConsciousnessTerms) {
    CState state;
    state.AddProvince(province.get());
    state.clergymen = 2.0f;
    CPop& aristocrats = Neutral(kPopAristocrats);
    CPop& farmers = Neutral(kPopFarmers);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (const float warExhaustion : {0.0f, 6.0f, 6.0f, 1.5f}) {
        country->warExhaustion = warExhaustion;
        country->spending[ACCOUNT_SOCIAL] = 0.25f + warExhaustion * 0.05f;
        float expected[2];
        for (CPop* pop : {&aristocrats, &farmers}) {
            pop->SetConsciousness(3.0f);
            pop->SetMilitancy(2.0f);
        }
        {
            const CPopStepScope scope(*country);
            float e = 0, m = 0, so = 0, o = 0, r = 0;
            for (CPop* pop : province->pops)
                pop->AddDailyContributions(*country, province.get(), false, e, m, so, o, r);
        }
        expected[0] = aristocrats.consciousness;
        expected[1] = farmers.consciousness;
        for (CPop* pop : {&aristocrats, &farmers}) {
            pop->SetConsciousness(3.0f);
            pop->SetMilitancy(2.0f);
        }
        {
            CPopStepScope scope(*country);
            SPopWalkSums sums;
            scope.StepProvince(province.get(), *country, sums);
        }
        EXPECT_EQ(bits(aristocrats.consciousness), bits(expected[0])) << warExhaustion;
        EXPECT_EQ(bits(farmers.consciousness), bits(expected[1])) << warExhaustion;
        EXPECT_NE(aristocrats.consciousness, farmers.consciousness);
    }
    province->state = nullptr;
}

// A province walked for another country than the scope's: each pop takes
// its own step and sums under the country it is walked for, not under the
// terms the scope took of its own.
TEST_F(PopMilitancyTest, AWalkForAnotherCountryThanTheScopesTakesThatCountrysTerms) {
    CCountry other(7);
    other.government = 3;
    other.plurality = 0.9f;
    other.poorTax = 0.6f;
    other.richTax = 0.05f;
    other.warExhaustion = 4.0f;
    other.spending[ACCOUNT_SOCIAL] = 0.2f;
    country->poorTax = 0.1f;
    CPop* pops[] = {&MakePop(kPopFarmers), &MakePop(kPopAristocrats, 0.8f), &MakePop(kPopOfficers)};
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto reset = [&pops] {
        for (CPop* pop : pops) {
            pop->SetConsciousness(3.0f);
            pop->SetMilitancy(2.0f);
            pop->everydaySatisfaction = 0.3f;
        }
    };
    reset();
    SPopWalkSums expected;
    float expectedRevolt = 0.0f;
    for (CPop* pop : pops) {
        const bool accepted = pop->AddDailyContributions(
            other, province.get(), false, expected.weightedPoints, expected.militaryPoints,
            expected.soldierShare, expected.officerShare, expected.research);
        ++expected.count;
        expected.size += pop->size;
        expected.militancy += pop->militancy;
        expected.consciousness += pop->consciousness;
        expectedRevolt += pop->GetRevoltRisk(other, province.get(), accepted);
    }
    std::vector<float> levels;
    for (const CPop* pop : pops) {
        levels.push_back(pop->militancy);
        levels.push_back(pop->consciousness);
    }

    for (CCountry* walkedFor : {&other, country.get()}) {
        reset();
        SPopWalkSums sums;
        float revolt;
        {
            CPopStepScope scope(*country);
            revolt = scope.StepProvince(province.get(), *walkedFor, sums);
        }
        std::vector<float> walked;
        for (const CPop* pop : pops) {
            walked.push_back(pop->militancy);
            walked.push_back(pop->consciousness);
        }
        if (walkedFor == country.get()) {
            // The scope's own country: other terms, other levels.
            EXPECT_NE(walked, levels);
            continue;
        }
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_EQ(bits(walked[i]), bits(levels[i])) << i;
        EXPECT_EQ(sums.count, expected.count);
        for (float SPopWalkSums::*f :
             {&SPopWalkSums::size, &SPopWalkSums::consciousness, &SPopWalkSums::militancy,
              &SPopWalkSums::weightedPoints, &SPopWalkSums::militaryPoints,
              &SPopWalkSums::officerShare, &SPopWalkSums::research})
            EXPECT_EQ(bits(sums.*f), bits(expected.*f));
        EXPECT_EQ(bits(revolt), bits(expectedRevolt));
    }
}

TEST_F(PopMilitancyTest, TooltipLinesInOrder) {
    country->poorTax = 0.23f;
    CPop& pop = MakePop(kPopCraftsmen);
    pop.luxurySatisfaction = 0.6f;
    pop.everydaySatisfaction = 0.25f;
    country->bannedParties.AddTail(CObjectId(9, 1));
    const std::string text = MilitancyText(pop);
    const size_t tax = text.find("Taxes: -0.050");
    const size_t luxury = text.find("Luxury needs: -0.020");
    const size_t everyday = text.find("Everyday needs: 0.010");
    const size_t banned = text.find("Banned parties: 0.100");
    const size_t vote = text.find("Voting rights: 0.000");
    ASSERT_NE(tax, std::string::npos) << text;
    ASSERT_NE(luxury, std::string::npos) << text;
    ASSERT_NE(everyday, std::string::npos) << text;
    ASSERT_NE(banned, std::string::npos) << text;
    ASSERT_NE(vote, std::string::npos) << text;
    EXPECT_LT(tax, luxury);
    EXPECT_LT(luxury, everyday);
    EXPECT_LT(everyday, banned);
    EXPECT_LT(banned, vote);
    EXPECT_EQ(text.find("Life needs"), std::string::npos) << text; // computer-run

    const std::string c = ConsciousnessText(pop);
    EXPECT_EQ(c.find("Social spending: "), 0u) << c;
    EXPECT_NE(c.find("Taxes: -0.050"), std::string::npos) << c;
    EXPECT_EQ(c.find("War exhaustion"), std::string::npos) << c;
}

TEST_F(PopMilitancyTest, TemplatesWithUnfitCodesAreFilledSafely) {
    // A text-database template is never used as a printf format: a code
    // without a fitting argument is printed as it stands.
    halbrent::test::TempDir dir;
    dir.write("config/text.csv", "POPC_TAX;%s %s %n %d;\n#EOF\n");
    platform::setGameFolder(dir.path());
    CTextDb::Unload();
    CTextDb::Load(0);
    CPop& pop = Neutral(kPopClerks);
    const std::string text = ConsciousnessText(pop);
    EXPECT_NE(text.find("%n"), std::string::npos) << text;
}

} // namespace
