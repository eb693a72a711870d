// The tests' recorder of the show hooks: every show call lands in it with its
// kind, country, texts and province, and the hooks it found are back when it
// goes, so nothing recorded in one test reaches the next.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ShowMessageHooks.h"
#include "support/ShownMessages.h"

namespace {

using halbrent::test::ShownMessages;
using halbrent::test::SShownMessage;

class ShownMessagesTest : public ::testing::Test {
protected:
    // A test may leave a hook that captures its own locals by reference, as the logLine one below
    // does with screen. Resetting here keeps such a hook from being called after they are gone.
    void TearDown() override { ResetShowMessageHooks(); }
};

TEST_F(ShownMessagesTest, RecordsEveryShowCallInOrder) {
    ShownMessages shown;
    SShowMessageHooks& hooks = ShowMessageHooks();
    hooks.show2(41, 3, "", "A, B");
    hooks.show2i(131, 5, "x", "Paris", 12);
    hooks.show3i(7, 2, "a", "b", "c", 40);
    hooks.showTexts(25, 4, {"one", "two", "three"});
    hooks.logLine("a plain line");
    // A call that carries no province is recorded with -1, and a plain log line has no country
    // either, so both are -1 there.
    struct Want {
        int kind, country;
        std::vector<std::string> texts;
        int province;
    } want[] = {{41, 3, {"", "A, B"}, -1},
                {131, 5, {"x", "Paris"}, 12},
                {7, 2, {"a", "b", "c"}, 40},
                {25, 4, {"one", "two", "three"}, -1},
                {SShownMessage::kLogLine, -1, {"a plain line"}, -1}};
    // Must stop the test on a mismatch, since the loop runs to the recorder's size and indexes
    // want with it.
    ASSERT_EQ(shown.size(), std::size(want));
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].kind, want[i].kind);
        EXPECT_EQ(shown[i].country, want[i].country);
        EXPECT_EQ(shown[i].texts, want[i].texts);
        EXPECT_EQ(shown[i].province, want[i].province);
    }
    EXPECT_EQ(shown[4].Text(1), ""); // past the texts: empty
    shown.clear();
    EXPECT_TRUE(shown.empty());
}

TEST_F(ShownMessagesTest, FindsMessagesByTheirKindsKey) {
    ShownMessages shown;
    const int kind = ShownMessages::KindOfKey("WHITEPEACEUS");
    // An unknown key gives -1, so going on would record messages under a kind that belongs to no
    // key.
    ASSERT_GE(kind, 0);
    EXPECT_EQ(ShownMessages::KindOfKey("NO SUCH KEY"), -1);
    EXPECT_FALSE(shown.Shown("WHITEPEACEUS"));
    ShowMessageHooks().showTexts(kind, 1, {"x", "y"});
    // A neighbouring kind, so OfKey has to pick one message out of the two recorded.
    ShowMessageHooks().show2i(kind + 1, 1, "z", "", -1);
    ASSERT_EQ(shown.OfKey("WHITEPEACEUS").size(), 1u);
    EXPECT_EQ(shown.OfKey("WHITEPEACEUS")[0].texts, (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(shown.OfKey("NO SUCH KEY").empty());
}

TEST_F(ShownMessagesTest, PutsBackTheHooksItFound) {
    std::vector<std::string> screen;
    ShowMessageHooks().logLine = [&](const std::string& line) { screen.push_back(line); };
    {
        // While it lives, the recorder takes the calls instead of passing them on, which is why
        // screen stays empty. The end of this scope puts the earlier hooks back.
        ShownMessages shown;
        ShowMessageHooks().logLine("recorded");
        EXPECT_TRUE(screen.empty());
        ASSERT_EQ(shown.size(), 1u);
        // The recorder fills hooks that were unset too, so restoring has to empty show2 again as
        // well as bring back logLine.
        ASSERT_TRUE(ShowMessageHooks().show2);
    }
    ShowMessageHooks().logLine("back on the screen");
    EXPECT_EQ(screen, std::vector<std::string>{"back on the screen"});
    EXPECT_FALSE(ShowMessageHooks().show2); // it was empty before
}

} // namespace
