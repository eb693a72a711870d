/*
 * Checks the conversions between three ways to name a reform level: the reform with its level, the
 * slot in the slot table, and the row in the data files. Slots and file rows both run from 0 to 45
 * but order some reforms differently, so the tests pin the exact numbers, then the round trip, and
 * last the social flag.
 */
#include "world/Reform.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ReformLevels, FileRowsAndSlotsOfEveryReform) {
    struct Case {
        int reform;
        int levels;
        int firstSlot;
        int fileRowOfLevel0;
    };
    // The first slot is the running sum of the level counts above it: 4, then 4 + 3 = 7, then 7 +
    // 3 = 10. File rows do not follow that sum where the files use another order.
    const Case cases[] = {
        {kReformVotingRights, 4, 0, 0},
        {kReformPressRights, 3, 4, 6},
        {kReformPoliticalParties, 3, 7, 9},
        {kReformTradeUnions, 4, 10, 12},
        {kReformPublicMeetings, 2, 14, 5}, // level 0, not allowed, is the second file row
        {kReformMaximumWorkhours, 5, 16, 21},
        {kReformMinimumWages, 5, 21, 16},
        {kReformSafetyRegulations, 5, 26, 26},
        {kReformHealthCare, 5, 31, 31},
        {kReformUnemploymentSubsidies, 5, 36, 36},
        {kReformPensionFunds, 5, 41, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reform);
        EXPECT_EQ(ReformLevelCount(c.reform), c.levels);
        EXPECT_EQ(ReformFirstSlot(c.reform), c.firstSlot);
        EXPECT_EQ(ReformSlot(c.reform, 0), c.firstSlot);
        EXPECT_EQ(ReformFileRow(c.reform, 0), c.fileRowOfLevel0);
        // One level too many must give -1 and not run on into the next reform: voting rights level
        // 4 would otherwise be slot 4, which is press rights level 0.
        EXPECT_EQ(ReformSlot(c.reform, c.levels), -1);
        EXPECT_EQ(ReformSlot(c.reform, -1), -1);
        EXPECT_EQ(ReformFileRow(c.reform, c.levels), -1);
    }
}

TEST(ReformLevels, PublicMeetingsPair) {
    // The data files list "allowed" first; the slot table has "not allowed"
    // at 14 and "allowed" at 15.
    EXPECT_EQ(ReformFileRow(kReformPublicMeetings, 1), 4);
    EXPECT_EQ(ReformFileRow(kReformPublicMeetings, 0), 5);
    EXPECT_EQ(ReformFileRowToSlot(4), 15);
    EXPECT_EQ(ReformFileRowToSlot(5), 14);
    EXPECT_EQ(ReformSlotToFileRow(14), 5);
    EXPECT_EQ(ReformSlotToFileRow(15), 4);
}

TEST(ReformLevels, WelfarePairSwapsBlocks) {
    // Minimum wage comes before maximum workhours in the files, after it in
    // the slot table.
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(ReformFileRowToSlot(16 + level), 21 + level);
        EXPECT_EQ(ReformFileRowToSlot(21 + level), 16 + level);
    }
    EXPECT_EQ(ReformFileRowToSlot(6), 4);   // press rights, level 0
    EXPECT_EQ(ReformFileRowToSlot(15), 13); // trade unions, level 3
}

// Each row must lead to a slot in range and back to itself, and the set must end up with as many
// different slots as there are levels, so no slot is shared or left out.
TEST(ReformLevels, MappingIsABijection) {
    std::set<int> slots, rows;
    for (int row = 0; row < kReformLevelCount; ++row) {
        const int slot = ReformFileRowToSlot(row);
        ASSERT_GE(slot, 0) << row;
        ASSERT_LT(slot, kReformLevelCount) << row;
        EXPECT_EQ(ReformSlotToFileRow(slot), row);
        slots.insert(slot);
        const ReformLevel byRow = ReformLevelOfFileRow(row);
        const ReformLevel bySlot = ReformLevelOfSlot(slot);
        EXPECT_EQ(byRow.reform, bySlot.reform);
        EXPECT_EQ(byRow.level, bySlot.level);
    }
    EXPECT_EQ(slots.size(), static_cast<size_t>(kReformLevelCount));
    // 46 is the first value past the end, since the level counts add up to 46.
    for (int bad : {-1, 46, 100}) {
        EXPECT_EQ(ReformFileRowToSlot(bad), -1);
        EXPECT_EQ(ReformSlotToFileRow(bad), -1);
        EXPECT_EQ(ReformLevelOfSlot(bad).reform, -1);
    }
    EXPECT_EQ(ReformSlot(kReformCount, 0), -1);
    // An unknown reform has 0 levels, not -1, so a loop over its levels does not run.
    EXPECT_EQ(ReformLevelCount(-1), 0);
}

// The loop covers every reform, so the voting, press, party, union and meeting reforms are checked
// to be not social as well.
TEST(ReformLevels, SocialFlagOnWelfareExceptWorkhours) {
    for (int r = 0; r < kReformCount; ++r) {
        const bool social = r == kReformMinimumWages || r == kReformSafetyRegulations ||
                            r == kReformHealthCare || r == kReformUnemploymentSubsidies ||
                            r == kReformPensionFunds;
        EXPECT_EQ(IsSocialReform(r), social) << r;
    }
}

} // namespace
