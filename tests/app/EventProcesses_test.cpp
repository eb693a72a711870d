// The events of three game years of the full world, every country run by the
// computer, in two programs started alike from one seed: both carry out the
// same firings (resolved to the same arguments) and choices in the same order
// on the same days, and both end in the same save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/GameProcesses.h"
#include "support/TestSupport.h"

namespace {

using halbrent::test::GameProcess;

// Disabled among the discovered cases: it runs as a test of its own with a
// longer time limit (tests/CMakeLists.txt).
TEST(EventProcesses, DISABLED_ThreeYearsFireAndChooseAlikeInTwoPrograms) {
    constexpr long kDays = 3 * 360;
    GameProcess first("first", halbrent::test::sampleWorld());
    GameProcess second("second", halbrent::test::sampleWorld());
    // The event log goes where the process helper reads its log, so that its
    // lines, its dump and a kept pair of saves take it along.
    const std::vector<std::string> args = {"--game", "scenarios/1836", "--days", std::to_string(kDays),
                                           "--seed", "1836", "--all-computer", "--save-at-end", "run.zug",
                                           "--event-log", GameProcess::kLog};
    ASSERT_TRUE(first.start(HALBRENT_PROGRAM, args));
    ASSERT_TRUE(second.start(HALBRENT_PROGRAM, args));
    ASSERT_EQ(first.wait(), 0) << first.dump();
    ASSERT_EQ(second.wait(), 0) << second.dump();

    const std::vector<std::string> trace = first.lines();
    const long fires = static_cast<long>(
        first.matching("^day [0-9]+ fire [0-9]+ [0-9]+ (dated|random|invention|campaign) at -?[0-9]+ ").size());
    const long choices = static_cast<long>(first.matching("^day [0-9]+ choose [0-9]+ [0-9]+ [0-3]$").size());
    std::map<int, int> countries; // firings by country
    for (const std::string& line : first.matching(" fire ")) {
        int day = 0, event = 0, country = -1;
        if (std::sscanf(line.c_str(), "day %d fire %d %d", &day, &event, &country) == 3) ++countries[country];
    }
    std::printf("%ld firings for %zu countries, %ld choices\n", fires, countries.size(), choices);
    // Every line is a firing or a choice; the years fired for many countries
    // and on many days, and every firing got its choice.
    EXPECT_EQ(static_cast<long>(trace.size()), fires + choices);
    EXPECT_GE(countries.size(), 50u);
    ASSERT_FALSE(trace.empty());
    const std::string lastDay = trace.back().substr(0, trace.back().find(' ', 4));
    EXPECT_NE(lastDay, "day 0") << "every firing came on the first day";
    EXPECT_EQ(choices, fires);

    // The second program did the same: line for line, then the save.
    const std::vector<std::string> other = second.lines();
    const auto differ = std::mismatch(trace.begin(), trace.end(), other.begin(), other.end());
    EXPECT_TRUE(differ.first == trace.end() && differ.second == other.end())
        << "the event traces differ from line " << (differ.first - trace.begin()) + 1 << ": "
        << (differ.first == trace.end() ? "(end)" : *differ.first) << " and "
        << (differ.second == other.end() ? "(end)" : *differ.second);
    EXPECT_TRUE(halbrent::test::SameSaves(first.folder() / "run.zug", second.folder() / "run.zug"));
}

} // namespace
