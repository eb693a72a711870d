// Budget bounds by the ruling party's policies, the clamp, the cost bases,
// the research cost factor, the corruption step and reform validity.
#include "CountryFixture.h"

#include <memory>
#include <vector>

#include "core/TextDb.h"
#include "world/Building.h"
#include "world/CountryCostBases.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Reform.h"
#include "world/State.h"

using namespace country_test;

namespace {

struct CountryBudgetTest : CountryStepsTest {
    // The country's ruling party with the policies (registered by its id).
    CParty& Rule(CCountry& c, int economic, int trade = kPolicyFreeTrade, int war = kPolicyJingoism,
                 int ideology = 1) {
        party = std::make_unique<CParty>();
        party->SetId(CObjectId(kIdTypeParty, 900 + c.GetIndex()));
        party->economicPolicy = economic;
        party->tradePolicy = trade;
        party->warPolicy = war;
        party->ideology = ideology;
        c.rulingParty = party->GetId();
        c.rulingPartyObject = party.get();
        return *party;
    }
    std::unique_ptr<CParty> party;

    // A pop to be made: its province, type and size.
    struct SPopRow {
        CProvince* where;
        int type;
        float size;
    };
    // The pops of the rows, each at the end of its province's list.
    template <size_t N>
    static std::vector<CPop*> AddPops(const SPopRow (&rows)[N]) {
        std::vector<CPop*> made;
        for (const SPopRow& row : rows) {
            auto* pop = new CPop(row.type);
            pop->SetSize(row.size);
            pop->SetProvince(row.where);
            row.where->pops.AddTail(pop);
            made.push_back(pop);
        }
        return made;
    }
    // Provinces 10 (a home province) and 11 (in a colonial state) of the country.
    struct SHomeAndColony {
        CProvince* home;
        CProvince* colonial;
    };
    SHomeAndColony HomeAndColony(CCountry& c) {
        colony.colony = true;
        CProvince* home = Own(c, 10);
        CProvince* colonial = Own(c, 11);
        colonial->state = &colony;
        return {home, colonial};
    }
    CState colony;
};

// The nine bounds for a human and a computer country under each policy.
TEST_F(CountryBudgetTest, BoundsByPolicyForHumanAndComputer) {
    struct Case {
        int economic, trade, war;
        float human[8]; // min tax, max tax, min social, max social, min defence, max defence, max
                        // tariff, min tariff
        float economicFactor;
    };
    const float computer[8] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, -1.0f};
    const Case cases[] = {
        {kPolicyLaissezFaire,
         kPolicyFreeTrade,
         kPolicyJingoism,
         {0, 0.5f, 0, 0.5f, 0.3f, 1, 0.25f, -1},
         0.5f},
        {kPolicyInterventionism,
         kPolicyProtectionism,
         kPolicyProMilitary,
         {0, 1, 0.1f, 0.8f, 0.1f, 1, 1, -0.25f},
         0.8f},
        {kPolicyStateCapitalism,
         kPolicyProtectionism,
         kPolicyAntiMilitary,
         {0.2f, 1, 0.2f, 1, 0, 0.8f, 1, -0.25f},
         0.9f},
        {kPolicyPlannedEconomy,
         kPolicyFreeTrade,
         kPolicyPacifism,
         {0.5f, 1, 0.3f, 1, 0, 0.5f, 0.25f, -1},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.economic);
        Rule(*a, c.economic, c.trade, c.war);
        for (int kind : {CONTROLLER_LOCAL_HUMAN, CONTROLLER_COMPUTER}) {
            SetControllerKind(2, kind);
            const float* want = kind == CONTROLLER_COMPUTER ? computer : c.human;
            const float got[8] = {a->GetPartyMinTaxRate(),         a->GetPartyMaxTaxRate(),
                                  a->GetPartyMinSocialSpending(),  a->GetPartyMaxSocialSpending(),
                                  a->GetPartyMinDefenceSpending(), a->GetPartyMaxDefenceSpending(),
                                  a->GetPartyMaxTariff(),          a->GetPartyMinTariff()};
            for (int i = 0; i < 8; ++i)
                EXPECT_FLOAT_EQ(got[i], want[i]) << "bound " << i << " kind " << kind;
            EXPECT_FLOAT_EQ(a->GetPartyEconomicFactor(), c.economicFactor);
        }
    }
    // Without a ruling party a human country gets the last column too.
    SetControllerKind(2, CONTROLLER_LOCAL_HUMAN);
    a->rulingPartyObject = nullptr;
    EXPECT_FLOAT_EQ(a->GetPartyMaxTaxRate(), 1.0f);
    EXPECT_FLOAT_EQ(a->GetPartyMinTariff(), -1.0f);
}

TEST_F(CountryBudgetTest, ClampHoldsTheSlidersToTheBounds) {
    SetControllerKind(2, CONTROLLER_LOCAL_HUMAN);
    Rule(*a, kPolicyLaissezFaire, kPolicyProtectionism, kPolicyPacifism);
    a->richTax = 0.9f;
    a->poorTax = -0.2f;
    a->tariff = -0.5f;
    a->spending[ACCOUNT_DEFENSE] = 0.9f;
    a->spending[ACCOUNT_POLICE] = 1.5f;
    a->spending[ACCOUNT_EDUCATION] = -1.0f;
    a->ClampBudgetSliders();
    EXPECT_FLOAT_EQ(a->richTax, 0.5f);
    EXPECT_FLOAT_EQ(a->poorTax, 0.0f);
    EXPECT_FLOAT_EQ(a->tariff, -0.25f);
    EXPECT_FLOAT_EQ(a->spending[ACCOUNT_DEFENSE], 0.5f);
    EXPECT_FLOAT_EQ(a->spending[ACCOUNT_POLICE], 1.0f);
    EXPECT_FLOAT_EQ(a->spending[ACCOUNT_EDUCATION], 0.0f);

    Rule(*a, kPolicyInterventionism, kPolicyFreeTrade);
    a->tariff = 0.5f;
    a->ClampBudgetSliders();
    EXPECT_FLOAT_EQ(a->tariff, 0.25f);

    // A computer country under laissez faire sets any tax rate.
    SetControllerKind(2, CONTROLLER_COMPUTER);
    Rule(*a, kPolicyLaissezFaire);
    a->richTax = 0.9f;
    a->ClampBudgetSliders();
    EXPECT_FLOAT_EQ(a->richTax, 0.9f);
}

// Reform upkeep and the cost bases: a primitive country pays a third.
TEST_F(CountryBudgetTest, ReformUpkeepAndPrimitiveThirds) {
    CProvince* p = Own(*a, 10);
    for (int n = 0; n < 4; ++n) {
        auto* pop = new CPop(5);
        pop->SetSize(0.5f);
        pop->SetProvince(p);
        p->pops.AddTail(pop);
    }
    a->spending[ACCOUNT_POLICE] = 1.0f;
    const float crime = a->CrimeFightingCost();
    EXPECT_FLOAT_EQ(crime, 4 * 0.1f); // four pops of a province outside any colony
    const float education = a->EducationCost();
    const float defence = a->DefenceCost();
    a->reformUpkeep = 2.0f;
    EXPECT_FLOAT_EQ(a->SocialSpendingCost(), 4.0f);
    a->ComputeReformUpkeep(); // no reform table: nothing to pay
    EXPECT_EQ(a->reformUpkeep, 0.0f);
    a->primitive = true;
    EXPECT_FLOAT_EQ(a->CrimeFightingCost(), crime * 0.33333334f);
    EXPECT_FLOAT_EQ(a->EducationCost(), education * 0.33333334f);
    EXPECT_FLOAT_EQ(a->DefenceCost(), defence * 0.33333334f);
    p->pops.DeleteOwnedList();
}

// The one-walk sums of the budget automation give the members' values to
// the bit: officers count twice, soldiers once, other types only towards
// education, a colonial province a quarter, a primitive country a third.
TEST_F(CountryBudgetTest, EducationAndDefenceFromOneWalkMatchTheMembers) {
    const auto [home, colonial] = HomeAndColony(*a);
    const SPopRow pops[] = {
        {home, kPopOfficers, 0.37f}, {home, kPopSoldiers, 1.3f},    {home, 5, 2.9f},
        {colonial, kPopSoldiers, 0.7f}, {colonial, kPopOfficers, 0.11f}, {colonial, 2, 4.1f},
    };
    AddPops(pops);
    a->accountEff[ACCOUNT_EDUCATION] = 0.83f;
    a->accountEff[ACCOUNT_DEFENSE] = 1.21f;
    for (bool primitive : {false, true}) {
        SCOPED_TRACE(primitive);
        a->primitive = primitive;
        float education = -1.0f, defence = -1.0f;
        EducationAndDefenceCost(*a, education, defence);
        EXPECT_EQ(education, a->EducationCost());
        EXPECT_EQ(defence, a->DefenceCost());
        // Against the pops' own points, summed in the country's order.
        float e = 0.0f, d = 0.0f;
        for (const auto& row : pops)
            for (const CPop* pop : row.where->pops)
                if (pop->type == row.type && pop->size == row.size) {
                    e += pop->GetWeightedPoints(row.where) * a->accountEff[ACCOUNT_EDUCATION];
                    d += pop->GetMilitaryPoints(row.where);
                }
        if (primitive) {
            e *= 0.33333334f;
            d *= 0.33333334f;
        }
        EXPECT_EQ(education, e);
        EXPECT_EQ(defence, d * a->accountEff[ACCOUNT_DEFENSE]);
        EXPECT_GT(defence, 0.0f);
        EXPECT_GT(education, 0.0f);
    }
    colonial->state = nullptr;
    home->pops.DeleteOwnedList();
    colonial->pops.DeleteOwnedList();
}

// The budget's smoothing takes the sums of the day's walk of the pops (and
// the crime fighting base the day booked) where they give the values of a
// walk to the bit, and walks the pops itself where they cannot (an
// education efficiency other than 1) or are not today's.
TEST_F(CountryBudgetTest, DayCostBasesGiveTheValuesOfAWalk) {
    const auto [home, colonial] = HomeAndColony(*a);
    const SPopRow pops[] = {
        {home, kPopOfficers, 0.37f},    {home, kPopSoldiers, 1.3f},      {home, 5, 2.9f},
        {home, 2, 0.013f},              {colonial, kPopSoldiers, 0.7f}, {colonial, kPopOfficers, 0.11f},
        {colonial, 2, 4.1f},            {colonial, 5, 0.77f},
    };
    const std::vector<CPop*> made = AddPops(pops);
    const struct Case {
        float educationEff, defenceEff;
        bool primitive;
    } cases[] = {
        {1.0f, 1.0f, false}, {1.0f, 1.21f, false}, {1.0f, 0.67f, true},
        {0.83f, 1.0f, false}, {0.83f, 1.21f, true}, {1.7f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.educationEff << " " << c.defenceEff << " " << c.primitive);
        a->accountEff[ACCOUNT_EDUCATION] = c.educationEff;
        a->accountEff[ACCOUNT_DEFENSE] = c.defenceEff;
        a->primitive = c.primitive;
        a->DailyPopAndBudgetStep();
        float education = -1.0f, defence = -1.0f, walkEducation = -2.0f, walkDefence = -2.0f;
        DayEducationAndDefenceCost(*a, education, defence);
        EducationAndDefenceCost(*a, walkEducation, walkDefence);
        EXPECT_EQ(education, walkEducation);
        EXPECT_EQ(defence, walkDefence);
        EXPECT_GT(defence, 0.0f);
        EXPECT_EQ(DayCrimeFightingCost(*a), a->CrimeFightingCost());
        // A day later, before that day's walk, the pops have changed: the
        // sums of the day before no longer hold.
        const CDate kept = today;
        today.AddDays(1);
        for (CPop* pop : made)
            pop->SetSize(pop->size * 1.5f);
        auto* newcomer = new CPop(kPopSoldiers);
        newcomer->SetSize(0.4f);
        newcomer->SetProvince(home);
        home->pops.AddTail(newcomer);
        DayEducationAndDefenceCost(*a, education, defence);
        EducationAndDefenceCost(*a, walkEducation, walkDefence);
        EXPECT_EQ(education, walkEducation);
        EXPECT_EQ(defence, walkDefence);
        EXPECT_EQ(DayCrimeFightingCost(*a), a->CrimeFightingCost());
        home->pops.Remove(newcomer);
        delete newcomer;
        for (size_t k = 0; k < made.size(); ++k)
            made[k]->SetSize(pops[k].size);
        today = kept;
    }
    colonial->state = nullptr;
    home->pops.DeleteOwnedList();
    colonial->pops.DeleteOwnedList();
}

TEST_F(CountryBudgetTest, ResearchCostFactorTable) {
    const std::pair<float, float> rows[] = {
        {8.0f, 0.75f},      {5.0f, 0.8333333f}, {2.5f, 0.9166667f},
        {1.0f, 1.0f},       {0.9f, 1.0833334f}, {0.8f, 1.1666666f},
        {0.5f, 1.1666666f}, {0.4f, 1.0f},       {0.3f, 1.0f},
    };
    for (auto [rate, factor] : rows) {
        SCOPED_TRACE(rate);
        a->primitive = false;
        a->researchRate = rate;
        EXPECT_FLOAT_EQ(a->ResearchCostFactor(), factor);
        a->primitive = true;
        EXPECT_FLOAT_EQ(a->ResearchCostFactor(), factor * 2.0f);
    }
    // A rate of exactly 0 is recomputed first (no pops: it stays 0).
    a->primitive = false;
    a->researchRate = 0.0f;
    EXPECT_FLOAT_EQ(a->ResearchCostFactor(), 1.0f);
}

// Corruption: police 1 never gains a building; under order with police 0.5
// and ten provinces a building comes only on a draw of r = 0; a building is
// removed on the first province that has one.
TEST_F(CountryBudgetTest, CorruptionBuildings) {
    for (int id = 10; id < 20; ++id)
        Own(*a, id);
    for (int t = 50; t < 59; ++t)
        a->allowedBuildings[t] = true;
    a->spending[ACCOUNT_POLICE] = 1.0f;
    for (int day = 0; day < 300; ++day)
        a->UpdateCorruptionBuildings();
    GetScheduler().RunDue();
    EXPECT_TRUE(PostedWithId(289).empty());

    // Order, police 0.5, N = 10: x = 9, so only 30 x r < 9, r = 0, gains.
    a->nationalValue = 1;
    a->spending[ACCOUNT_POLICE] = 0.5f;
    int gains = 0;
    for (uint32_t seed = 1; seed < 2000; ++seed) {
        SeedGameRandom(seed);
        const int r = GameRandom() % 300;
        SeedGameRandom(seed);
        posted.clear();
        a->UpdateCorruptionBuildings();
        GetScheduler().RunDue(); // the messages go out from the immediate list
        const bool gained = !PostedWithId(289).empty();
        EXPECT_EQ(gained, r == 0) << seed;
        gains += gained;
    }
    EXPECT_GT(gains, 0);

    // Removal: the first owned province with a building.
    CProvince* p = GetProvince(13);
    auto* corruption = new CBuilding();
    corruption->SetType(54);
    corruption->AssignNewId();
    p->corruptionBuilding = corruption;
    a->spending[ACCOUNT_POLICE] = 1.0f; // y = 2N: removal on every draw below 20
    a->primitive = true;                // drawn mod 600
    int removals = 0;
    for (uint32_t seed = 1; seed < 600; ++seed) {
        SeedGameRandom(seed);
        GameRandom(); // the gain draw
        const int r = GameRandom() % 600;
        SeedGameRandom(seed);
        posted.clear();
        a->UpdateCorruptionBuildings();
        GetScheduler().RunDue();
        const auto removed = PostedWithId(290);
        EXPECT_EQ(!removed.empty(), 30 * r < 20) << seed;
        if (!removed.empty()) {
            EXPECT_EQ(removed[0].objectAt20, corruption->GetId());
            ++removals;
        }
    }
    EXPECT_GT(removals, 0);
    p->corruptionBuilding = nullptr;
    delete corruption;
}

// The gained building goes to the first province without one from the
// drawn start on, wrapping round to the head of the owned list; a province
// that has one is never picked.
TEST_F(CountryBudgetTest, CorruptionBuildingGoesToTheFirstFreeProvinceFromTheStart) {
    for (int id = 10; id < 20; ++id)
        Own(*a, id);
    for (int t = 50; t < 59; ++t)
        a->allowedBuildings[t] = true;
    // The country's whole list in its order (the fixture's country owns a
    // province already).
    std::vector<int> owned;
    for (int id : a->ownedProvinces)
        owned.push_back(id);
    const int n = static_cast<int>(owned.size());
    // Taken: the head of the list and its last three, so the last starts
    // wrap past the head.
    std::vector<std::unique_ptr<CBuilding>> held;
    std::vector<int> taken = {owned[0], 17, 18, 19};
    for (int id : taken) {
        held.push_back(std::make_unique<CBuilding>());
        held.back()->SetType(54);
        GetProvince(id)->corruptionBuilding = held.back().get();
    }
    const auto expected = [&](int start) {
        for (int k = 0; k < n; ++k) {
            const int id = owned[static_cast<size_t>((start + k) % n)];
            if (!GetProvince(id)->corruptionBuilding) return id;
        }
        return 0;
    };
    a->spending[ACCOUNT_POLICE] = 0.0f; // x = 2N: a gain on r = 0
    std::vector<bool> startSeen(static_cast<size_t>(n));
    for (uint32_t seed = 1; seed < 40000; ++seed) {
        SeedGameRandom(seed);
        if (GameRandom() % 300 != 0) continue;
        GameRandom(); // the type
        const int start = GameRandom() % n;
        SeedGameRandom(seed);
        posted.clear();
        a->UpdateCorruptionBuildings();
        GetScheduler().RunDue();
        const auto gained = PostedWithId(289);
        ASSERT_EQ(gained.size(), 1u) << seed;
        EXPECT_EQ(gained[0].intAt32, expected(start)) << "start " << start;
        startSeen[static_cast<size_t>(start)] = true;
    }
    // Starts on a free province, on a taken one before a free one, and on
    // the taken ones at the end of the list that wrap round.
    for (int start : {0, 2, n - 3, n - 2, n - 1})
        EXPECT_TRUE(startSeen[static_cast<size_t>(start)]) << start;
    for (int id : taken)
        GetProvince(id)->corruptionBuilding = nullptr;
}

// Reform validity: the Part's cases as one table of test and refusal key.
TEST_F(CountryBudgetTest, ReformValidity) {
    enum { kDemocracy = 0, kConstitutionalMonarchy, kMonarchy, kPresidential, kProletarian };
    enum { kReactionary = 0, kConservative = 1, kCommunist = 5 };
    enum Reform { kVoting, kPress, kParties, kUnions, kMeetings, kWages };
    struct Case {
        const char* name;
        int government, ideology, economic; // ideology -1: no ruling party
        Reform reform;
        int level;
        const char* refusal; // null when allowed
    };
    const Case cases[] = {
        {"communist democracy, no voting", kDemocracy, kCommunist, 1, kVoting, 0, nullptr},
        {"communist democracy, state press", kDemocracy, kCommunist, 1, kPress, 0, nullptr},
        {"communist democracy, no unions", kDemocracy, kCommunist, 1, kUnions, 0,
         "INVALID_FOR_DEMO"},
        {"monarchy of a constitution, no voting", kConstitutionalMonarchy, kConservative, 1,
         kVoting, 0, "INVALID_FOR_CM"},
        {"monarchy of a constitution, landed", kConstitutionalMonarchy, kConservative, 1, kVoting,
         1, nullptr},
        {"reactionary dictatorship, landed", kProletarian, kReactionary, 1, kVoting, 1, nullptr},
        {"reactionary dictatorship, wealth", kProletarian, kReactionary, 1, kVoting, 2,
         "INVALID_FOR_PROLD"},
        {"no parties, democracy", kDemocracy, kReactionary, 1, kParties, 0, "ONLY_VALID_FOR_MON"},
        {"no parties, dictatorship", kPresidential, kCommunist, 1, kParties, 0,
         "ONLY_VALID_FOR_MON"},
        {"no parties, monarchy", kMonarchy, kConservative, 1, kParties, 0, nullptr},
        {"free press, presidential", kPresidential, kConservative, 1, kPress, 2,
         "INVALID_FOR_PRESD"},
        {"no meetings, democracy", kDemocracy, kConservative, 1, kMeetings, 0, "INVALID_FOR_DEMO"},
        {"laissez faire, wages kept", kMonarchy, kConservative, kPolicyLaissezFaire, kWages, 2,
         nullptr},
        {"laissez faire, wages cut", kMonarchy, kConservative, kPolicyLaissezFaire, kWages, 0,
         nullptr},
        {"laissez faire, wages raised", kMonarchy, kConservative, kPolicyLaissezFaire, kWages, 3,
         "INVALID_FOR_LAISSEZ"},
        {"planned, wages raised", kMonarchy, kConservative, kPolicyPlannedEconomy, kWages, 4,
         nullptr},
        {"planned, wages cut", kMonarchy, kConservative, kPolicyPlannedEconomy, kWages, 1,
         "INVALID_FOR_STATE_PLANNED"},
        {"no party, wages raised", kMonarchy, -1, kPolicyLaissezFaire, kWages, 4, nullptr},
        {"no party, no voting in a democracy", kDemocracy, -1, 1, kVoting, 0, "INVALID_FOR_DEMO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a->government = c.government;
        a->welfare[WELFARE_MINIMUM_WAGES] = 2;
        if (c.ideology >= 0) {
            Rule(*a, c.economic, kPolicyFreeTrade, kPolicyJingoism, c.ideology);
        } else {
            party.reset();
            a->rulingParty = CObjectId(kIdTypeParty, 12345);
            a->rulingPartyObject = nullptr;
        }
        bool allowed = false;
        const char* refusal = nullptr;
        switch (c.reform) {
        case kVoting:
            allowed = a->IsVotingRightsAllowed(c.level), refusal = a->VotingRightsRefusal(c.level);
            break;
        case kPress:
            allowed = a->IsPressRightsAllowed(c.level), refusal = a->PressRightsRefusal(c.level);
            break;
        case kParties:
            allowed = a->IsPoliticalPartiesAllowed(c.level),
            refusal = a->PoliticalPartiesRefusal(c.level);
            break;
        case kUnions:
            allowed = a->IsTradeUnionsAllowed(c.level), refusal = a->TradeUnionsRefusal(c.level);
            break;
        case kMeetings:
            allowed = a->IsPublicMeetingsAllowed(c.level),
            refusal = a->PublicMeetingsRefusal(c.level);
            break;
        case kWages:
            allowed = a->IsMinimumWagesAllowed(c.level), refusal = a->MinimumWagesRefusal(c.level);
            break;
        }
        EXPECT_EQ(allowed, c.refusal == nullptr);
        if (c.refusal)
            EXPECT_STREQ(refusal, CTextDb::GetText(c.refusal));
        else
            EXPECT_EQ(refusal, nullptr);
    }
}

} // namespace
