/*
 * Checks what a diplomatic action costs in cash and diplomats, and which key and localised name
 * belong to its type. The table tests pass the rank difference in directly; the fixture tests at
 * the end build a real ranking and let DiplomaticActionCashCost() derive that difference from the
 * two countries. The name test needs the texts loaded first.
 */
#include "military/DiplomaticAction.h"

#include <gtest/gtest.h>

namespace {

// d is the payer's rank position minus the target's, positive when the payer stands lower. An
// answer of 0 is the request itself; 1 and 2 are answers to it.
struct CostCase {
    int type;
    int answer;
    int d;
    float cash;
};

TEST(DiplomaticActionCost, CashByRankDifference) {
    // The paid rows follow 100 + 5 d, influence 300 + 7 d, with a floor of 10: influence at d =
    // -20 gives 300 - 140 = 160, while trade at d = -19 gives 100 - 95 = 5 and is raised to 10.
    const CostCase cases[] = {
        {DIP_ASK_FOR_MILITARY_ACCESS, 0, -20, 10.0f}, // 0 raised to the floor of 10
        {DIP_INFLUENCE_NATION, 0, -20, 160.0f},
        {DIP_ASK_FOR_NAVAL_ACCESS, 0, 30, 250.0f},
        {DIP_INFLUENCE_NATION, 0, 30, 510.0f},
        {DIP_CANCEL_NAVAL_ACCESS, 0, 0, 100.0f},
        {DIP_CANCEL_MILITARY_ACCESS, 0, 0, 0.0f},
        {DIP_BRING_TO_ALLIANCE, 0, 4, 120.0f},
        {DIP_GUARANTEE_INDEPENDENCE, 0, -100, 10.0f},
        {DIP_DEMAND_STOP_COLONIALISM, 0, 1, 105.0f},
        {DIP_TRADE, 0, -19, 10.0f},
        {DIP_INFLUENCE_NATION, 0, -60, 10.0f},
        {DIP_DECLARE_WAR, 0, 50, 0.0f}, // no floor for the free types
        {DIP_EXCLUSION_ACT, 0, -50, 0.0f},
        {DIP_INFLUENCE_NATION, 1, 30, 0.0f}, // answers cost no cash
        {DIP_TRADE, 2, 30, 0.0f},
        {-1, 0, 0, 0.0f},
        {23, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(DiplomaticActionCashCostForRankDifference(c.type, c.answer, c.d), c.cash)
            << "type " << c.type << " answer " << c.answer << " d " << c.d;
    }
}

TEST(DiplomaticActionCost, Diplomats) {
    for (int type = 0; type < kDiplomaticActionCount; ++type) {
        // Asking to annex or suing for peace takes no diplomat, but answering such a request takes
        // one as with the other types.
        const int request = (type == DIP_ANNEX_NATION || type == DIP_SUE_FOR_PEACE) ? 0 : 1;
        EXPECT_EQ(DiplomaticActionDiplomatCost(type, 0), request) << type;
        EXPECT_EQ(DiplomaticActionDiplomatCost(type, 1), 1) << type;
        EXPECT_EQ(DiplomaticActionDiplomatCost(type, 2), 1) << type;
    }
}

TEST(DiplomaticActionText, Keys) {
    EXPECT_STREQ(DiplomaticActionTextKey(0), "DIP_DECLARE_WAR");
    EXPECT_STREQ(DiplomaticActionTextKey(9), "DIP_CANCEL_NAVAL_ACCESS");
    EXPECT_STREQ(DiplomaticActionTextKey(22), "DIP_EXCLUSION_ACT");
    // 17 lies inside the range of types and still has no key, so a caller must expect null for it
    // as well as for numbers outside the range.
    EXPECT_EQ(DiplomaticActionTextKey(17), nullptr);
    EXPECT_EQ(DiplomaticActionTextKey(23), nullptr);
    EXPECT_EQ(DiplomaticActionTextKey(-1), nullptr);
}

} // namespace

#include "DiplomacyFixture.h"

namespace {

using DiplomaticActionCashCostTest = DiplomacyTest;

// The wrapper takes the ranking positions of the table's owner and of the
// target: a payer ranked below its target pays more.
TEST_F(DiplomaticActionCashCostTest, FromTheRankingOfPayerAndTarget) {
    // Countries 1..20 ranked by their prestige in index order: country n
    // holds position n - 1 of the total ranking.
    for (int c = 1; c <= 20; ++c) AddCountry(c)->prestige = 100.0f - static_cast<float>(c);
    BuildCountryRankings();
    ASSERT_EQ(GetCountryByIndex(13)->GetTotalRank(), 12);
    const CRelationTable& low = *RelationTableOf(13); // ranked 13th
    const CRelationTable& high = *RelationTableOf(3); // ranked 3rd
    // Positions 12 and 2 give d = 10, so 100 + 50 = 150; the other way round d = -10 gives 50.
    // Influence at d = 10 costs 300 + 70 = 370.
    EXPECT_FLOAT_EQ(DiplomaticActionCashCost(low, DIP_BRING_TO_ALLIANCE, 0, GetCountryByIndex(3)), 150.0f);
    EXPECT_FLOAT_EQ(DiplomaticActionCashCost(high, DIP_BRING_TO_ALLIANCE, 0, GetCountryByIndex(13)), 50.0f);
    EXPECT_FLOAT_EQ(DiplomaticActionCashCost(low, DIP_INFLUENCE_NATION, 0, GetCountryByIndex(3)), 370.0f);
    EXPECT_FLOAT_EQ(DiplomaticActionCashCost(low, DIP_INFLUENCE_NATION, 2, GetCountryByIndex(3)), 0.0f);
    EXPECT_FLOAT_EQ(DiplomaticActionCashCost(low, DIP_BRING_TO_ALLIANCE, 0, nullptr), 0.0f);
}

using DiplomaticActionNames = DiplomacyTest;

TEST_F(DiplomaticActionNames, LocalisedNamesAndTypesWithoutText) {
    LoadTexts();
    EXPECT_EQ(DiplomaticActionKey(0), "Declare war");
    EXPECT_EQ(DiplomaticActionKey(9), "Cancel naval access");
    EXPECT_EQ(DiplomaticActionKey(22), "Exclusion act");
    // Types without a key give an empty name here, where the key lookup itself answers null.
    EXPECT_EQ(DiplomaticActionKey(17), "");
    EXPECT_EQ(DiplomaticActionKey(-1), "");
    EXPECT_EQ(DiplomaticActionKey(23), "");
}

} // namespace
