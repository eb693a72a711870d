/*
 * Checks how the needs of pop types and the percentages of reform effects are loaded from data
 * files, and how a country's reforms pick rows from the effects table. Most tests write small
 * input files, call LoadPopNeeds and then read the global tables it fills, so the files must be in
 * place before the load. The later tests also set up a country and compare its reform effects with
 * values worked out from the generated table. Because each generated cell encodes its own row and
 * pop type, a wrong row or column shows up as a wrong number.
 */
#include "world/PopNeeds.h"

#include <string>

#include "RuleDataTestSupport.h"
#include "world/Country.h"
#include "world/Goods.h"

namespace {

using ruletest::RuleDataTest;

// A reform_effects.csv of 46 rows whose value for row r and pop type t is
// r * 10 + t (percent).
std::string EffectsTable(bool finalSemicolon = true) {
    // The header line is not data: the first line after it becomes row 0 of the table.
    std::string s = "Level;a;b;c;d;e;f;g;h;i;j;\n";
    for (int r = 0; r < kReformLevelCount; ++r) {
        s += "row " + std::to_string(r);
        for (int t = 0; t < kPopTypeCount; ++t)
            s += ";" + std::to_string(r * 10 + t);
        // With finalSemicolon false only row 3 loses its closing semicolon, so the rows after it
        // reveal any shift.
        s += finalSemicolon || r != 3 ? ";\n" : "\n";
    }
    return s;
}

TEST_F(RuleDataTest, NeedsOfEveryPopTypeFromTheSampleWorld) {
    UseSampleWorld();
    LoadPopNeeds();
    for (int t = 0; t < kPopTypeCount; ++t) {
        SCOPED_TRACE(PopTypeWord(t));
        // Everybody needs food to live; only the goods part is set.
        EXPECT_GT(LifeNeeds[t].goods[kGoodsGrain], 0.0f);
        EXPECT_FLOAT_EQ(LifeNeeds[t].cash, 0.0f);
        for (const CPrice* needs : {&LifeNeeds[t], &EverydayNeeds[t], &LuxuryNeeds[t]})
            for (int g = 0; g < kGoodsCount; ++g)
                EXPECT_GE(needs->goods[g], 0.0f);
    }
    // Free pops buy everyday goods; slaves do not, nor do they buy luxuries.
    for (int t = 0; t < kPopSlaves; ++t)
        EXPECT_FALSE(EverydayNeeds[t].IsEmpty()) << t;
    EXPECT_TRUE(EverydayNeeds[kPopSlaves].IsEmpty());
    EXPECT_TRUE(LuxuryNeeds[kPopSlaves].IsEmpty());
    EXPECT_GT(LuxuryNeeds[kPopAristocrats].goods[43], 0.0f); // luxury clothes
    // Every row of the effects table was read.
    float sum = 0;
    // Absolute values keep positive and negative effects from cancelling each other out in the
    // sum.
    for (const auto& row : ReformEffectsTable)
        for (float v : row)
            sum += v < 0 ? -v : v;
    EXPECT_GT(sum, 0.0f);
}

TEST_F(RuleDataTest, NeedFilesReadPerPopTypeKeyword) {
    // The second farmers row overwrites fish, giving 1 and not 1.5, while grain keeps the 2 from
    // the first row. The clerks entry has a plain number instead of a block and must leave that
    // record empty.
    Write("db\\economy\\life-need.txt",
          "farmers = { grain = 2 fish = 0.5 }\n"
          "peasants = { grain = 99 }\n" // no pop type: changes nothing
          "farmers = { fish = 1 }\n"    // a second row reads into the same record
          "clerks = 3\n");
    Write("db\\economy\\luxury-need.txt", "aristocrats = { wine = 1 }\n");
    LoadPopNeeds();
    EXPECT_FLOAT_EQ(LifeNeeds[kPopFarmers].goods[kGoodsGrain], 2.0f);
    EXPECT_FLOAT_EQ(LifeNeeds[kPopFarmers].goods[kGoodsFish], 1.0f);
    for (int t = 0; t < kPopTypeCount; ++t) {
        if (t != kPopFarmers) {
            EXPECT_TRUE(LifeNeeds[t].IsEmpty()) << t;
        }
        EXPECT_TRUE(EverydayNeeds[t].IsEmpty()) << t; // a missing file: nothing needed
    }
    EXPECT_FLOAT_EQ(LuxuryNeeds[kPopAristocrats].goods[38], 1.0f);
}

TEST_F(RuleDataTest, ReformEffectsAreStoredAsFractions) {
    Write("db\\reform_effects.csv", EffectsTable());
    LoadPopNeeds();
    EXPECT_FLOAT_EQ(ReformEffectsTable[0][0], 0.0f);
    EXPECT_FLOAT_EQ(ReformEffectsTable[5][0], 0.5f);
    // The last cell holds 45 * 10 + 9 = 459 percent, so fractions above 1 are kept and not capped.
    EXPECT_FLOAT_EQ(ReformEffectsTable[45][9], 4.59f);
}

TEST_F(RuleDataTest, ReformEffectsRowWithoutFinalSemicolonShiftsNothing) {
    Write("db\\reform_effects.csv", EffectsTable(false)); // row 3 ends right after its tenth value
    LoadPopNeeds();
    // Every cell is compared, since a reader that ran past the end of row 3 would put wrong values
    // in the rows below. ASSERT stops at the first mismatch.
    for (int r = 0; r < kReformLevelCount; ++r)
        for (int t = 0; t < kPopTypeCount; ++t)
            ASSERT_NEAR(ReformEffectsTable[r][t], (r * 10 + t) * 0.01f, 1e-5f) << r << " " << t;
}

TEST_F(RuleDataTest, ReformEffectsShortRowsAndMissingFile) {
    // Row 0 has only two values, so its other pop types stay 0. Row 1 has twelve: the tenth, 10
    // percent, lands in the last column, and the extra 11 and 12 must not spill into row 2.
    Write("db\\reform_effects.csv", "Level\nrow 0;10;20\nrow 1;1;2;3;4;5;6;7;8;9;10;11;12\n");
    LoadPopNeeds();
    EXPECT_FLOAT_EQ(ReformEffectsTable[0][1], 0.2f);
    EXPECT_FLOAT_EQ(ReformEffectsTable[0][2], 0.0f);
    EXPECT_FLOAT_EQ(ReformEffectsTable[1][9], 0.1f);
    EXPECT_FLOAT_EQ(ReformEffectsTable[2][0], 0.0f);

    ResetPopNeeds();
    dir_.write("db/reform_effects.csv", ""); // then remove it again
    std::filesystem::remove(dir_ / "db/reform_effects.csv");
    // The error count is compared with its value before the load, so errors counted earlier do not
    // matter.
    const int before = GetCriticalErrorCount();
    LoadPopNeeds();
    EXPECT_GE(GetCriticalErrorCount() - before, 1);
    // The load must report no critical error after this one, as only the last message is kept
    // here. The text carries the path with backslashes and ends in a newline.
    EXPECT_EQ(GetLastCriticalError(), "excel file 'db\\reform_effects.csv' not found\n");
    EXPECT_FLOAT_EQ(ReformEffectsTable[5][5], 0.0f);
}

TEST_F(RuleDataTest, ReformEffectRowsChosenByTheCountry) {
    Write("db\\reform_effects.csv", EffectsTable());
    LoadPopNeeds();
    CCountry c(69);
    c.plurality = 0.4f;
    const int pop = kPopCraftsmen;
    // Expected effect of a table row: the fraction times plurality times 2. The 0.4f repeats
    // c.plurality, so the two must change together.
    auto row = [pop](int r) { return (r * 10 + pop) * 0.01f * 0.4f * 2.0f; };

    c.votingRights = 2;
    EXPECT_FLOAT_EQ(ReformEffectVotingRights(c, pop), row(2));
    // Level 4 must not run on into row 4, which belongs to public meetings, and -1 must not read
    // before the table.
    for (int bad : {4, -1}) {
        c.votingRights = bad;
        EXPECT_FLOAT_EQ(ReformEffectVotingRights(c, pop), 0.0f) << bad;
    }
    // The flag maps in reverse order: true takes row 4, false row 5.
    c.publicMeetings = true;
    EXPECT_FLOAT_EQ(ReformEffectPublicMeetings(c, pop), row(4));
    c.publicMeetings = false;
    EXPECT_FLOAT_EQ(ReformEffectPublicMeetings(c, pop), row(5));
    // Press rights start at row 6, parties at 9 and trade unions at 12, so level 1, 2 and 3 give
    // rows 7, 11 and 15.
    c.pressRights = 1;
    EXPECT_FLOAT_EQ(ReformEffectPressRights(c, pop), row(7));
    c.politicalParties = 2;
    EXPECT_FLOAT_EQ(ReformEffectPoliticalParties(c, pop), row(11));
    c.tradeUnions = 3;
    EXPECT_FLOAT_EQ(ReformEffectTradeUnions(c, pop), row(15));

    struct Case {
        int level, shift, minimumWageRow;
    };
    // The row is 16 plus level minus shift when that difference is 0 to 4: level 4 with shift 2
    // gives 18, and level 1 with shift -3 gives 20. Any other difference falls back to row 16 and
    // is not clamped, so level 5 gives 16, not 20.
    const Case cases[] = {{3, 3, 16}, {4, 2, 18}, {4, 0, 20},  {0, 0, 16}, {1, 0, 17},
                          {2, 5, 16}, {5, 0, 16}, {1, -3, 20}, {0, -5, 16}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level * 100 + k.shift);
        c.welfare[WELFARE_MINIMUM_WAGES] = k.level;
        EXPECT_FLOAT_EQ(ReformEffectMinimumWages(c, pop, k.shift), row(k.minimumWageRow));
    }
    c.maximumWorkhours = 2;
    EXPECT_FLOAT_EQ(ReformEffectMaxWorkhours(c, pop, 0), row(23));
    c.welfare[WELFARE_SAFETY_REGULATIONS] = 1;
    EXPECT_FLOAT_EQ(ReformEffectSafetyRegulations(c, pop, 0), row(27));
    // Health care starts at row 31, so level 4 with shift 1 gives 31 + 3 = 34.
    c.welfare[WELFARE_HEALTH_CARE] = 4;
    EXPECT_FLOAT_EQ(ReformEffectHealthCare(c, pop, 1), row(34));
    c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES] = 3;
    EXPECT_FLOAT_EQ(ReformEffectUnemploymentSubsidies(c, pop, 0), row(39));
    c.welfare[WELFARE_PENSION_FUNDS] = 2;
    EXPECT_FLOAT_EQ(ReformEffectPensionFunds(c, pop, 2), row(41));
    // A pop type out of range has no effect.
    EXPECT_FLOAT_EQ(ReformEffectPensionFunds(c, 10, 0), 0.0f);
    EXPECT_FLOAT_EQ(ReformEffect(kReformVotingRights, 0, -1), 0.0f);
}

// The rows looked up once per country give every pop type the very value
// of each reform's own function, an out-of-range level included.
TEST_F(RuleDataTest, ReformEffectRowsMatchTheEffectFunctions) {
    Write("db\\reform_effects.csv", EffectsTable());
    LoadPopNeeds();
    CCountry c(69);
    c.plurality = 0.37f;
    c.votingRights = 2;
    c.pressRights = 7; // out of range: no row
    c.politicalParties = 1;
    c.tradeUnions = 3;
    c.publicMeetings = true;
    c.maximumWorkhours = 2;
    c.welfare[WELFARE_MINIMUM_WAGES] = 4;
    c.welfare[WELFARE_SAFETY_REGULATIONS] = 1;
    c.welfare[WELFARE_HEALTH_CARE] = 3;
    c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES] = 0;
    c.welfare[WELFARE_PENSION_FUNDS] = 2;
    for (int shift : {0, 1, 3}) {
        int rows[11];
        ReformEffectRows(c, shift, rows);
        EXPECT_EQ(rows[1], -1);
        for (int t = 0; t < kPopTypeCount; ++t) {
            SCOPED_TRACE(shift * 100 + t);
            // The order must match the order in which ReformEffectRows fills rows; press rights at
            // index 1 is the entry checked for -1 above.
            const float expected[11] = {ReformEffectVotingRights(c, t),
                                        ReformEffectPressRights(c, t),
                                        ReformEffectPoliticalParties(c, t),
                                        ReformEffectTradeUnions(c, t),
                                        ReformEffectPublicMeetings(c, t),
                                        ReformEffectMaxWorkhours(c, t, shift),
                                        ReformEffectMinimumWages(c, t, shift),
                                        ReformEffectSafetyRegulations(c, t, shift),
                                        ReformEffectHealthCare(c, t, shift),
                                        ReformEffectUnemploymentSubsidies(c, t, shift),
                                        ReformEffectPensionFunds(c, t, shift)};
            for (int i = 0; i < 11; ++i) {
                // A row of -1 means no effect and must not be used as an index.
                const float value = rows[i] >= 0 ? ReformEffectsTable[rows[i]][t] : 0.0f;
                // Exact equality, with no tolerance: both ways must yield the same float.
                EXPECT_EQ(value * c.plurality * 2.0f, expected[i]) << i;
            }
        }
    }
}

TEST_F(RuleDataTest, ReformEffectOfFiftyPercentWithPlurality) {
    std::string csv = "Level;;;;;;;;;;;\n";
    // The 50 is the eighth value after the label, the column of kPopFarmers.
    for (int r = 0; r < kReformLevelCount; ++r)
        csv += r == 1 ? "x;0;0;0;0;0;0;0;50;0;0;\n" : "x;0;0;0;0;0;0;0;0;0;0;\n";
    Write("db\\reform_effects.csv", csv);
    LoadPopNeeds();
    CCountry c(69);
    c.plurality = 0.4f;
    c.votingRights = 1;
    EXPECT_FLOAT_EQ(ReformEffectsTable[1][kPopFarmers], 0.5f);
    // 0.5 * 0.4 * 2 = 0.4: at a plurality of 0.5 the table value would apply unchanged.
    EXPECT_FLOAT_EQ(ReformEffectVotingRights(c, kPopFarmers), 0.4f);
}

} // namespace
