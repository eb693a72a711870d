// Typed id lists: equality of type and number together, removal of the
// first equal node, and reading ids back through list positions.
#include "core/IdList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the ids out in list order, so that a test can compare a whole list at once. IdListIterGet
// answers false at the end position, which ends the loop.
std::vector<CObjectId> Ids(const CIdList& list) {
    std::vector<CObjectId> out;
    CObjectId id;
    for (auto pos = list.First(); IdListIterGet(pos, id); pos = CIdList::Next(pos)) out.push_back(id);
    return out;
}

TEST(IdList, TypeAndNumberTogetherMakeAnId) {
    CIdList list;
    list.Append(CObjectId(5297, 7));
    EXPECT_TRUE(list.Equals(CObjectId(5297, 7), CObjectId(5297, 7)));
    EXPECT_FALSE(list.Equals(CObjectId(5297, 7), CObjectId(5298, 7)));
    EXPECT_FALSE(list.Contains(CObjectId(5298, 7)));
    EXPECT_FALSE(list.Contains(CObjectId(5297, 8)));
    EXPECT_TRUE(list.Contains(CObjectId(5297, 7)));
    // An id that is not listed gives false, and the count stays at 1.
    EXPECT_FALSE(list.Remove(CObjectId(5298, 7)));
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(IdList, RemovingAnIdListedTwiceUnlinksOnlyTheFirst) {
    CIdList list;
    list.Append(CObjectId(1, 1));
    list.Append(CObjectId(2, 9));
    list.Append(CObjectId(1, 3));
    list.Append(CObjectId(2, 9));
    ASSERT_TRUE(list.Remove(CObjectId(2, 9)));
    // The order tells which node went: had the last one been unlinked, (2, 9) would still stand
    // between the two ids of type 1.
    const std::vector<CObjectId> expected = {CObjectId(1, 1), CObjectId(1, 3), CObjectId(2, 9)};
    EXPECT_EQ(Ids(list), expected);
    EXPECT_TRUE(list.Contains(CObjectId(2, 9)));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.First(), nullptr);
}

TEST(IdList, IterGetPastTheEndLeavesTheIdAlone) {
    CIntPairList list;
    // The id starts with a value of its own, so a write by the failed read on the empty list would
    // be noticed.
    CObjectId id(3, 4);
    EXPECT_FALSE(IdListIterGet(list.First(), id));
    EXPECT_EQ(id, CObjectId(3, 4));
    list.Append(CObjectId(9, 10));
    ASSERT_TRUE(IdListIterGet(list.First(), id));
    EXPECT_EQ(id, CObjectId(9, 10));
}

} // namespace
