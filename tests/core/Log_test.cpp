/*
 * Checks the log files and the critical error box by their exact results: the bytes on disk and
 * the request passed to the box. The log tests write into a temporary game folder, and the box
 * tests install a handler that records each request and returns a chosen answer. Folder, date
 * source and handler are settings that outlast a single test, so the fixtures put them back in
 * TearDown.
 */
#include "core/CriticalError.h"
#include "core/Date.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "platform/System.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;

class Logs : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set before the logs are closed, so the next line logged opens its file in
        // the temporary folder.
        platform::setGameFolder(dir.path());
        CloseLogs();
    }
    void TearDown() override {
        // Closed first, so that no log stays open in this test's folder once the setting is
        // cleared.
        CloseLogs();
        SetHistoryDateSource(nullptr);
        platform::setGameFolder({});
    }
    TempDir dir;
};

TEST_F(Logs, HistoryLinesCarryTheDateOnlyWhileAGameRuns) {
    LogHistory("before the game %d", 1);
    // The source fills in the date and returns whether there is one; on false the line is written
    // without a date.
    SetHistoryDateSource([](CDate& d) {
        d = CDate(0, 0, 1836); // stored month and day, not calendar ones
        return true;
    });
    LogHistory("%s declares war", "Arland");
    SetHistoryDateSource([](CDate& d) {
        // Day, month, year going in, but year first in the file: 1850-11-29.
        d = CDate(29, 11, 1850);
        return true;
    });
    LogHistory("%s", "100% sure"); // free text goes in as an argument
    SetHistoryDateSource([](CDate&) { return false; }); // game not started
    LogHistory("after");
    EXPECT_EQ(dir.read("history.txt"), "before the game 1\r\n"
                                       "1836-00-00 : Arland declares war\r\n"
                                       "1850-11-29 : 100% sure\r\n"
                                       "after\r\n");
}

TEST_F(Logs, ClearingHistoryEmptiesTheFileAndLoggingGoesOn) {
    LogHistory("old");
    ClearHistoryLog();
    // The file stays in place with no content, and the next line starts at its beginning.
    EXPECT_EQ(dir.read("history.txt"), "");
    LogHistory("new");
    EXPECT_EQ(dir.read("history.txt"), "new\r\n");
}

TEST_F(Logs, SaveDebugAppendsAsFormattedAcrossRuns) {
    dir.write("savedebug.txt", "earlier run\r\n");
    LogSaveDebug("About to Initialize video!\r\n");
    // This log adds no line ending of its own: the bare \n reaches the file as it is, and 2 is
    // padded to 002.
    LogSaveDebug("Font: %03d\n", 2);
    EXPECT_EQ(dir.read("savedebug.txt"), "earlier run\r\nAbout to Initialize video!\r\nFont: 002\n");
}

TEST_F(Logs, UnwritableLogIsDroppedAndRetried) {
    // A folder in the way of the file: the line is lost, nothing breaks.
    platform::createDirectories("savedebug.txt");
    LogSaveDebug("lost\n");
    // With the folder gone the next call opens the file anew. The failed line is not kept for
    // later.
    std::filesystem::remove(dir / "savedebug.txt");
    LogSaveDebug("kept\n");
    EXPECT_EQ(dir.read("savedebug.txt"), "kept\n");
}

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
            return answer;
        });
    }
    // The handler captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override { platform::setMessageBoxHandler({}); }
    std::vector<platform::MessageBoxRequest> boxes;
    // Read each time a box is shown, so a test can change it between two calls.
    platform::BoxAnswer answer = platform::BoxAnswer::Ignore;
};

TEST_F(ErrorBox, ShowsTheMessageInTheBoxAndReturnsOnIgnoreOrRetry) {
    CriticalError("excel file '%s' not found\n", "db\\x.csv");
    answer = platform::BoxAnswer::Retry;
    CriticalError("Fatal error: Could not initialize Video!\n");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Critical error!");
    EXPECT_EQ(boxes[0].text,
              "\n---  excel file 'db\\x.csv' not found\n  ---\nDo you still want to continue?");
    EXPECT_EQ(boxes[0].buttons, platform::BoxButtons::AbortRetryIgnore);
    EXPECT_EQ(boxes[0].defaultButton, 2);
    // The stored error is the bare message, without the dashes and the question that the box adds.
    EXPECT_EQ(GetLastCriticalError(), "Fatal error: Could not initialize Video!\n");
}

TEST_F(ErrorBox, TextsLongerThanTheOldBuffersAreKeptWhole) {
    // A parse error with three 511-character tokens and a long path.
    const std::string token(511, 't');
    const std::string path = "scenarios/" + std::string(300, 'p') + ".zug";
    // The three tokens make 1533 characters and the path adds 314, so the message runs past 1847.
    CriticalError("ERROR : (%s) '%s %s %s' Line = %d file = %s", "Province : Unexpected field",
                  token.c_str(), token.c_str(), token.c_str(), 1234, path.c_str());
    ASSERT_EQ(boxes.size(), 1u);
    const std::string expected = "ERROR : (Province : Unexpected field) '" + token + " " + token +
                                 " " + token + "' Line = 1234 file = " + path;
    EXPECT_EQ(GetLastCriticalError(), expected);
    EXPECT_EQ(boxes[0].text, "\n---  " + expected + "  ---\nDo you still want to continue?");
}

TEST_F(ErrorBox, AbortEndsTheProgram) {
    // This style runs the test program afresh for the child process, so threads already running
    // here do not disturb it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    answer = platform::BoxAnswer::Abort;
    // The abort happens in the child process, and the empty pattern accepts whatever it prints.
    EXPECT_DEATH(CriticalError("bad data in %s", "db\\x.csv"), "");
}

TEST(ErrorBoxHeadless, IgnorePolicyNeverBlocks) {
    // No handler: the headless policy answers (HALBRENT_ERRORS=ignore in the
    // test environment) and the call returns.
    const int before = GetCriticalErrorCount();
    CriticalError("headless %d", 1);
    // Compared with the earlier count, since errors raised by other tests in the same process
    // count too.
    EXPECT_EQ(GetCriticalErrorCount(), before + 1);
}

} // namespace
