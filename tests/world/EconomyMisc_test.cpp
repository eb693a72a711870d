/*
 * Loads the economy constants from misc.txt and checks which values they end up with. A constant
 * keeps its built-in default unless a sound statement in the file replaces it, and a reset brings
 * the defaults back. The tests write a file, load it and then look at the shared object that
 * Economy returns.
 */
#include "world/EconomyMisc.h"

#include "RuleDataTestSupport.h"

namespace {

using ruletest::RuleDataTest;

// The one list of expected defaults, shared by the tests for an empty file, no file, a reset and
// the sample world. A changed default has to be changed here as well.
void ExpectDefaults(const EconomyConstants& c) {
    EXPECT_FLOAT_EQ(c.leader, 20.0f);
    EXPECT_FLOAT_EQ(c.mobilization, 5.0f);
    EXPECT_FLOAT_EQ(c.literacy, 0.25f);
    EXPECT_FLOAT_EQ(c.police, 1.0f);
    EXPECT_FLOAT_EQ(c.reform, 1.0f);
    EXPECT_FLOAT_EQ(c.experience, 1.0f);
    EXPECT_FLOAT_EQ(c.stateBonds, 1000.0f);
    EXPECT_FLOAT_EQ(c.military, 1.0f);
    EXPECT_FLOAT_EQ(c.income, 1.0f);
    EXPECT_FLOAT_EQ(c.factoryCrime, 1.0f);
    EXPECT_FLOAT_EQ(c.landFort, 0.2f);
    EXPECT_FLOAT_EQ(c.taxEff, 0.15f);
    EXPECT_FLOAT_EQ(c.tariffEff, 0.27f);
    EXPECT_FLOAT_EQ(c.primitive, 0.33f);
    EXPECT_FLOAT_EQ(c.numberOfStateBonds, 5.0f);
    EXPECT_FLOAT_EQ(c.factoryMinPriceLaissezFaire, 200.0f);
    EXPECT_FLOAT_EQ(c.factoryMinPriceInterventionism, 400.0f);
    EXPECT_FLOAT_EQ(c.factoryMinPriceStateCapitalism, 2000.0f);
    EXPECT_FLOAT_EQ(c.factoryMinPricePlannedEconomy, 9999999.0f);
    EXPECT_FLOAT_EQ(c.incomeModifier, 0.0f);
    EXPECT_FLOAT_EQ(c.factoryExtraCost, 0.0f);
}

TEST_F(RuleDataTest, MiscWithoutStatementsKeepsEveryDefault) {
    Write("db\\economy\\misc.txt", "# nothing set here\n");
    LoadEconomyMisc();
    ExpectDefaults(Economy());
}

// No file is written first, so the load has nothing to open and must leave the constants as they
// are.
TEST_F(RuleDataTest, MiscMissingFileKeepsDefaults) {
    LoadEconomyMisc();
    ExpectDefaults(Economy());
}

TEST_F(RuleDataTest, MiscSetsEveryKey) {
    // Every value differs from its default, so a key that is not read shows up as a mismatch.
    Write("db\\economy\\misc.txt",
          "leader = 30\nmobilization = 6\nliteracy = 0.5\npolice = 2\nreform = 3\n"
          "experience = 4\nstate_bonds = 10\nmilitary = 5\nincome = 6\nfactory_crime = 7\n"
          "land_fort = 8\ntax_eff = 0.2\ntariff_eff = 0.3\nprimitive = 0.4\n"
          "number_of_state_bonds = 9\nfactory_min_price_laissez_faire = 11\n"
          "factory_min_price_interventionism = 12\nfactory_min_price_state_capitalism = 13\n"
          "factory_min_price_planned_economy = 14\nincome_modifier = -0.5\n"
          "factory_extra_cost = 15\n");
    LoadEconomyMisc();
    const EconomyConstants& c = Economy();
    // Paired with want by position. A new constant needs its entry at the same place in both
    // arrays, and the index printed on failure tells which one is off.
    const float got[] = {c.leader,
                         c.mobilization,
                         c.literacy,
                         c.police,
                         c.reform,
                         c.experience,
                         c.stateBonds,
                         c.military,
                         c.income,
                         c.factoryCrime,
                         c.landFort,
                         c.taxEff,
                         c.tariffEff,
                         c.primitive,
                         c.numberOfStateBonds,
                         c.factoryMinPriceLaissezFaire,
                         c.factoryMinPriceInterventionism,
                         c.factoryMinPriceStateCapitalism,
                         c.factoryMinPricePlannedEconomy,
                         c.incomeModifier,
                         c.factoryExtraCost};
    const float want[] = {30,   6,    0.5f, 2, 3,  4,  10, 5,  6,     7, 8,
                          0.2f, 0.3f, 0.4f, 9, 11, 12, 13, 14, -0.5f, 15};
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_FLOAT_EQ(got[i], want[i]) << i;
    // All constants are off their defaults at this point, so the check proves that the reset
    // restores each of them.
    ResetEconomyMisc();
    ExpectDefaults(Economy());
}

TEST_F(RuleDataTest, MiscMalformedRowsAreSkipped) {
    // Unknown keys, a value that is no number, a block, a stray brace and a
    // key without "=" (which costs the key and the token in its place):
    // the sound statements around them still take effect.
    Write("db\\economy\\misc.txt",
          "leader = 25\ncolour = 3\nreform = high\npolice = { 1 2 }\n}\nincome\nfoo = 1\n"
          "tax_eff = 0.5\n");
    // leader stands before the bad rows and tax_eff after them. Finding 0.5 instead of the default
    // 0.15 shows that neither the stray brace nor the block ended the reading early.
    LoadEconomyMisc();
    EXPECT_FLOAT_EQ(Economy().leader, 25.0f);
    EXPECT_FLOAT_EQ(Economy().reform, 1.0f);
    EXPECT_FLOAT_EQ(Economy().police, 1.0f);
    EXPECT_FLOAT_EQ(Economy().income, 1.0f);
    EXPECT_FLOAT_EQ(Economy().taxEff, 0.5f);
}

TEST_F(RuleDataTest, MiscOfTheSampleWorld) {
    UseSampleWorld();
    LoadEconomyMisc();
    ExpectDefaults(Economy()); // the generator writes the default values
}

} // namespace
