// Reading trigger trees: the keyword table, the composites, unknown keywords,
// malformed and cut-short input, and the order in which children are
// evaluated.
#include "TriggerFixture.h"

#include <climits>

#include "core/Keywords.h"
#include "core/Random.h"
#include "events/TriggerConditions.h"

namespace {

// A keyword added to the reader changes the total of 69, and a block-form one also changes the 30,
// so both numbers move with the table. KW_tag is a keyword but no trigger, and -1 and
// kLastKeywordId + 1 lie just outside the range; all three must yield null.
TEST_F(TriggerTest, EveryKeywordMakesItsOwnNodeOfItsForm) {
    const std::vector<int>& keywords = TriggerKeywords();
    ASSERT_EQ(keywords.size(), 69u);
    int blocks = 0;
    for (int k : keywords) {
        std::unique_ptr<CTrigger> node = CreateTrigger(k);
        ASSERT_TRUE(node) << KeywordText(k);
        EXPECT_EQ(node->GetKeyword(), k) << KeywordText(k);
        blocks += IsBlockFormTrigger(k);
    }
    EXPECT_EQ(blocks, 30); // 27 block-form leaves and the three composites
    EXPECT_FALSE(CreateTrigger(KW_tag));
    EXPECT_FALSE(CreateTrigger(-1));
    EXPECT_FALSE(CreateTrigger(kLastKeywordId + 1));
}

TEST_F(TriggerTest, CompositesOfNothingAndOfNeverHoldingLeaves) {
    CCountry* a = Named(5, "A");
    struct Case {
        const char* body;
        bool holds;
    };
    // Without children `and` and `not` hold and `or` fails. The country starts with capital 0, so
    // `capital = 0` is the leaf that holds. In the last case the inner `not` makes the `or` hold,
    // and with it the whole.
    const Case cases[] = {
        {"", true},
        {"or = { }", false},
        {"not = { }", true},
        {"and = { }", true},
        {"not = { police_budget = 1 major = yes leader_loyalty = 3 }", true},
        {"or = { police_budget = 1 major = yes leader_loyalty = 3 }", false},
        {"or = { major = yes capital = 0 }", true},
        // `not` with several children: none of them may hold.
        {"not = { capital = 0 capital = 1 }", false},
        {"not = { capital = 1 capital = 2 }", true},
        {"not = { capital = 1 capital = 0 }", false},
        {"and = { capital = 0 or = { capital = 3 not = { capital = 3 } } }", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.body, a), c.holds) << c.body;
}

TEST_F(TriggerTest, UnknownKeywordIsReportedAndReadingGoesOn) {
    CCountry* a = Named(5, "A");
    const int before = GetCriticalErrorCount();
    int answer = 1;
    // The answer starts at 1, so the 0 for a read that finished with errors must come from the
    // reader. `tag` and `mystery` cost one report each, hence before + 2.
    auto root = Parse("tag = 3 mystery = { capital = 7 } capital = 7 }", 0, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(GetCriticalErrorCount(), before + 2);
    EXPECT_NE(GetLastCriticalError().find("Unknown Trigger Type"), std::string::npos);
    // The unknown block is passed over whole; the statement after it is read.
    ASSERT_EQ(root->GetCount(), 1);
    EXPECT_EQ(root->GetChild(0)->GetKeyword(), KW_capital);
    a->capital = 7;
    EXPECT_TRUE(root->Evaluate(*a));
}

TEST_F(TriggerTest, StatementWithoutEqualsIsReportedAndReadingGoesOn) {
    const int before = GetCriticalErrorCount();
    int answer = 1;
    auto root = Parse("capital 7 capital = 7 }", 0, &answer);
    EXPECT_EQ(answer, 0);
    EXPECT_GT(GetCriticalErrorCount(), before);
    // How the broken statement is split into nodes is left open; what counts is that the good
    // statement after it ends up as the last child.
    ASSERT_GE(root->GetCount(), 1);
    EXPECT_EQ(root->GetChild(root->GetCount() - 1)->GetKeyword(), KW_capital);
}

TEST_F(TriggerTest, InputCutShortEndsTheReadWithOneReport) {
    const char* const texts[] = {
        "",
        "capital = 7",
        "and = { or = { capital = 7",
        "war = { country = ",
        "flag = { name = x value = 1",
        "reform = { type = health_care",
        "and = { mystery = { a = b",
        "garrison = { province = 3 country = { ",
        "capital =",
        "=",
        "{ { {",
    };
    // Each text stops before the root's closing brace, even the complete `capital = 7`. The last
    // report must name the end of the file, but others may come before it, such as the one for
    // `mystery`.
    for (const char* text : texts) {
        const int before = GetCriticalErrorCount();
        int answer = 0;
        auto root = Parse(text, 0, &answer);
        EXPECT_EQ(answer, -1) << text;
        EXPECT_GE(GetCriticalErrorCount(), before + 1) << text;
        EXPECT_NE(GetLastCriticalError().find("ends with the file"), std::string::npos) << text;
    }
}

TEST_F(TriggerTest, StrayTokensNeverMakeTheReaderLoop) {
    const char* const texts[] = {"} }", "= = = }", "{ } }", ", , }", "\"x\" = { } }", "and = } }"};
    // Coming back at all is the main check here. The preset 5 is neither accepted answer, so an
    // answer that was never written shows up.
    for (const char* text : texts) {
        int answer = 5;
        Parse(text, 0, &answer);
        EXPECT_TRUE(answer == 0 || answer == -1) << text;
    }
}

TEST_F(TriggerTest, DeepNestingIsPassedOverNotWalked) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "and = { ";
    text += "capital = 1 ";
    for (int i = 0; i < 5000; ++i)
        text += "} ";
    // The nested `capital = 1` would make the tree fail for a country with capital 2, so a true
    // result shows that it was not kept. The 5000 closing braces must be matched while skipping,
    // or one of them would end the root before this statement.
    text += "capital = 2 }";
    int answer = 1;
    auto root = Parse(text, 0, &answer);
    EXPECT_EQ(answer, 0);
    CCountry* a = Named(5, "A");
    a->capital = 2;
    // The nested part stops at the depth limit (an empty `and` that holds);
    // the statement after it is read.
    EXPECT_TRUE(root->Evaluate(*a));
    EXPECT_EQ(root->GetChild(root->GetCount() - 1)->GetKeyword(), KW_capital);
}

TEST_F(TriggerTest, FormIsDecidedByTheClassNotByTheText) {
    CCountry* a = Named(5, "A");
    a->capital = 9;
    // A value-form keyword given a block takes the brace as its value; the
    // block's statements become siblings and its brace ends the root.
    auto root = Parse("capital = { capital = 9 } capital = 1 }");
    ASSERT_EQ(root->GetCount(), 2);
    EXPECT_FALSE(root->Evaluate(*a)); // capital = "{" is capital 0
    // A block-form keyword given a value reads on as its own block.
    root = Parse("war = ALB capital = 9 } capital = 1 }");
    // The block of `war` runs to the first closing brace and swallows `capital = 9`, so the second
    // child is `capital = 1`.
    ASSERT_EQ(root->GetCount(), 2);
    EXPECT_EQ(root->GetChild(0)->GetKeyword(), KW_war);
    EXPECT_EQ(root->GetChild(1)->GetKeyword(), KW_capital);
}

TEST_F(TriggerTest, EveryNodeCarriesTheEventId) {
    auto root = Parse("or = { not = { random = 5 } flag = { name = a } } }", 4242);
    int nodes = 0;
    root->ForEachNode([&](const CTrigger& n) {
        ++nodes;
        EXPECT_EQ(n.GetEventId(), 4242);
    });
    // The root `and`, the `or`, the `not`, `random` and `flag` make five. The id has to reach the
    // leaves because `random` finds its chance modifier by it.
    EXPECT_EQ(nodes, 5);
}

TEST_F(TriggerTest, RandomDrawsOncePerEvaluationAndOnlyWhenReached) {
    CCountry* a = Named(5, "A");
    // Counts draws by replay: the state after the evaluation is remembered, then the generator is
    // seeded with 99 again and stepped until it reaches that state. The limit of 10 ends the loop
    // if it never does.
    const auto draws = [&](const std::string& body) {
        auto root = Parse(body + " }");
        SeedGameRandom(99);
        root->Evaluate(*a);
        const uint32_t after = GetGameRandomState();
        int n = 0;
        SeedGameRandom(99);
        while (GetGameRandomState() != after && n < 10) {
            GameRandom();
            ++n;
        }
        return n;
    };
    EXPECT_EQ(draws("random = 50"), 1);
    EXPECT_EQ(draws("random = 0"), 1);
    EXPECT_EQ(draws("random = 100 random = 100"), 2);
    EXPECT_EQ(draws("random = 0 random = 100"), 1); // the `and` stopped at the first
    EXPECT_EQ(draws("or = { random = 100 random = 100 }"), 1);
    EXPECT_EQ(draws("capital = 77 random = 100"), 0);
}

TEST_F(TriggerTest, FailingRandomBeforeAFlagLeavesTheTableUntouched) {
    CCountry* a = Named(5, "A");
    // Testing a flag creates it, so reaching the second child would leave `seen` in the table. A
    // chance of 0 fails and one of 100 holds whatever is drawn, as r mod 100 runs from 0 to 99.
    EXPECT_FALSE(Holds("and = { random = 0 flag = { name = seen value = 0 } }", a));
    EXPECT_EQ(GlobalFlags().GetCount(), 0);
    EXPECT_TRUE(Holds("and = { random = 100 flag = { name = seen value = 0 } }", a));
    ASSERT_NE(GlobalFlags().Find("seen"), nullptr);
}

TEST_F(TriggerTest, ChildOrderDecidesDrawsAndConsoleLines) {
    CCountry* a = Named(5, "A");
    // `exists` of an empty slot fails with a console line.
    SeedGameRandom(7);
    EXPECT_FALSE(Holds("and = { exists = ALB random = 100 }", a));
    // Right after seeding the state is the seed itself, so 7 means that nothing was drawn:
    // `exists` failed first and the `and` stopped.
    EXPECT_EQ(GetGameRandomState(), 7u);
    EXPECT_EQ(Lines().size(), 1u);
    ClearConsoleLines();
    SeedGameRandom(7);
    EXPECT_FALSE(Holds("and = { random = 100 exists = ALB }", a));
    EXPECT_NE(GetGameRandomState(), 7u);
    EXPECT_EQ(Lines().size(), 1u);
    ClearConsoleLines();
    EXPECT_FALSE(Holds("and = { random = 0 exists = ALB }", a));
    EXPECT_TRUE(Lines().empty());
}

TEST_F(TriggerTest, HugeAndMalformedNumbersAreClamped) {
    CCountry* a = Named(5, "A");
    // The values sit at extremes so that a wrapped number would show: INT_MAX equals the clamped
    // capital, and 1e9 is above the 0 that `abc` reads as. Both huge workhours hold at the start
    // level 0, so hours outside the known ones ask for no more than that.
    a->prestige = 1e9f;
    a->capital = INT_MAX;
    struct Case {
        const char* body;
        bool holds;
    };
    const Case cases[] = {
        {"prestige = 999999999999999999999999999999", false},
        {"prestige = -999999999999999999999999999999", true},
        {"capital = 999999999999999999999999999999", true},
        {"badboy = 1e30", false},
        {"badboy = -1e30", true},
        {"random = 999999999999999999999999999999", true},
        {"random = -999999999999999999999999999999", false},
        {"reform = { type = maximum_workhours level = -999999999999999999999999999999 }", true},
        {"reform = { type = maximum_workhours level = 999999999999999999999999999999 }", true},
        {"reform = { type = voting_rights level = 999999999999999999999999999999 }", true},
        {"garrison = { province = 999999999999999999999999999999 size = 0 }", false},
        {"year = 999999999999999999999999999999", false},
        {"prestige = abc", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Holds(c.body, a), c.holds) << c.body;
}

TEST_F(TriggerTest, LongFlagNamesAreCut) {
    CCountry* a = Named(5, "A");
    const std::string name(300, 'q');
    EXPECT_TRUE(Holds("flag = { name = " + name + " value = 0 }", a));
    ASSERT_EQ(GlobalFlags().GetCount(), 1);
    // A name of 300 characters ends up as an entry of 255.
    GlobalFlags().ForEach([](const FlagEntry& e) { EXPECT_EQ(e.name.size(), 255u); });
    EXPECT_TRUE(Holds("local_flag = { which = " + name + " value = no }", a));
    EXPECT_EQ(LocalFlags(a).GetCount(), 1);
}

} // namespace
