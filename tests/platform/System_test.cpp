/*
 * Tests the platform layer's contact with the operating system: message boxes, child processes,
 * shared libraries, the host name and the program's folder. Without a handler, a box is answered
 * by a policy read from the HALBRENT_ERRORS environment variable, and its text goes to stderr; an
 * installed handler takes over both. The process tests write small shell scripts into a temporary
 * game folder and start them by game path, so they need a POSIX shell. Environment, handler and
 * game folder are global to the process, so the tests put them back when they are done.
 */
#include "platform/System.h"
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;
using platform::BoxAnswer;
using platform::BoxButtons;
using platform::ErrorPolicy;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    // A null value removes the variable for the scope. The name is kept as a bare pointer and must
    // outlive the object, which string literals do.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied at once, since the pointer from getenv may go stale when the
        // environment changes. An empty optional means the variable was not set, and the
        // destructor then unsets it again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Ignore picks the answer that carries on and Abort the one that gives up. Where there is no such
// choice the two agree: an Ok box gives Ok, and a RetryCancel box gives Cancel, so neither policy
// asks for a retry.
TEST(MessageBoxPolicy, AnswersByButtonsAndPolicy) {
    struct Case {
        BoxButtons buttons;
        BoxAnswer ignore;
        BoxAnswer abort;
    } cases[] = {
        {BoxButtons::Ok, BoxAnswer::Ok, BoxAnswer::Ok},
        {BoxButtons::OkCancel, BoxAnswer::Ok, BoxAnswer::Cancel},
        {BoxButtons::YesNo, BoxAnswer::Yes, BoxAnswer::No},
        {BoxButtons::YesNoCancel, BoxAnswer::Yes, BoxAnswer::Cancel},
        {BoxButtons::RetryCancel, BoxAnswer::Cancel, BoxAnswer::Cancel},
        {BoxButtons::AbortRetryIgnore, BoxAnswer::Ignore, BoxAnswer::Abort},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::policyAnswer(c.buttons, ErrorPolicy::Ignore), c.ignore);
        EXPECT_EQ(platform::policyAnswer(c.buttons, ErrorPolicy::Abort), c.abort);
    }
}

TEST(MessageBoxPolicy, ReadsTheEnvironmentWithIgnoreAsDefault) {
    struct Case {
        const char* value;
        ErrorPolicy policy;
    } cases[] = {{nullptr, ErrorPolicy::Ignore},
                 {"ignore", ErrorPolicy::Ignore},
                 {"abort", ErrorPolicy::Abort},
                 {"something", ErrorPolicy::Ignore}};
    for (const Case& c : cases) {
        // The scope is one pass of the loop, so each case starts from the original environment.
        ScopedEnv env("HALBRENT_ERRORS", c.value);
        EXPECT_EQ(platform::errorPolicy(), c.policy) << (c.value ? c.value : "(unset)");
    }
}

TEST(MessageBoxPolicy, HeadlessBoxWritesTheTextToStderrAndAnswersByPolicy) {
    {
        ScopedEnv env("HALBRENT_ERRORS", "ignore");
        // GoogleTest allows one stderr capture at a time, so each one must be closed by
        // GetCapturedStderr before the next begins.
        testing::internal::CaptureStderr();
        // A text with a printf conversion in it is shown as it stands.
        const BoxAnswer a =
            platform::messageBox("Cannot read %s\nline 2", "Critical error!",
                                 BoxButtons::AbortRetryIgnore, platform::BoxIcon::Error, 2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(a, BoxAnswer::Ignore);
        EXPECT_NE(err.find("Critical error!"), std::string::npos) << err;
        EXPECT_NE(err.find("Cannot read %s\nline 2"), std::string::npos) << err;
    }
    {
        ScopedEnv env("HALBRENT_ERRORS", "abort");
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::messageBox("x", "y", BoxButtons::AbortRetryIgnore), BoxAnswer::Abort);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("x"), std::string::npos);
    }
}

TEST(MessageBoxPolicy, AnInstalledHandlerSeesEveryBoxAndAnswers) {
    std::vector<platform::MessageBoxRequest> seen;
    // The handler refers to the local list, so it must be taken out before this test returns. The
    // setter hands back the handler it replaced for that purpose.
    platform::MessageBoxHandler previous =
        platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
            seen.push_back(r);
            return BoxAnswer::Retry;
        });
    // Under this policy the box would get Abort, so the Retry below can only come from the
    // handler.
    ScopedEnv env("HALBRENT_ERRORS", "abort");
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::messageBox("text", "caption", BoxButtons::AbortRetryIgnore,
                                   platform::BoxIcon::Warning, 2),
              BoxAnswer::Retry);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a handled box prints nothing";
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "text");
    EXPECT_EQ(seen[0].caption, "caption");
    EXPECT_EQ(seen[0].buttons, BoxButtons::AbortRetryIgnore);
    EXPECT_EQ(seen[0].icon, platform::BoxIcon::Warning);
    EXPECT_EQ(seen[0].defaultButton, 2);

    // Removing the handler brings the policy back.
    platform::setMessageBoxHandler(std::move(previous));
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::messageBox("t", "c", BoxButtons::AbortRetryIgnore), BoxAnswer::Abort);
    // The text is not needed here; the call ends the capture and keeps the box out of the test
    // output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(seen.size(), 1u);
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override { platform::setGameFolder(dir.path()); }
    void TearDown() override { platform::setGameFolder({}); }
    // Writes an executable shell script into the game folder. owner_all includes the execute
    // permission, without which the program could not be started.
    void script(const std::string& rel, const std::string& body) {
        const auto p = dir.write(rel, "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    }
    TempDir dir;
};

TEST_F(ProcessTest, StartsAGamePathProgramAndPollsItToItsEnd) {
    // Written beside the script, inside the test's own folder.
    script("Tools/Run.sh", "echo \"$1|$2\" > \"$(dirname \"$0\")/out.txt\"; exit 7");
    platform::Process p;
    // Arguments pass unchanged: no shell sees them.
    ASSERT_TRUE(p.start("tools\\run.sh", {"a b; rm -rf x", "$HOME"}));
    while (p.running())
        platform::sleepMs(1);
    EXPECT_FALSE(p.running());
    // The exit code stays readable after the end, and wait returns the same 7 again instead of
    // blocking.
    EXPECT_EQ(p.exitCode(), 7);
    EXPECT_EQ(p.wait(), 7);
    // The semicolon did not split the argument and $HOME was not expanded. The final newline comes
    // from echo.
    EXPECT_EQ(dir.read("Tools/out.txt"), "a b; rm -rf x|$HOME\n");
}

TEST_F(ProcessTest, ProgramsThatCannotRunDoNotStart) {
    // This file exists but is neither marked executable nor a program, so finding the path is not
    // enough for start to succeed.
    dir.write("plain.txt", "not a program");
    platform::Process p;
    EXPECT_FALSE(p.start("avi\\player.exe", {"x"}));
    EXPECT_FALSE(p.running()) << "a wait on a process that never started ends at once";
    EXPECT_EQ(p.exitCode(), std::nullopt);
    EXPECT_EQ(p.wait(), -1);
    EXPECT_FALSE(p.start("plain.txt"));
}

TEST_F(ProcessTest, WaitAndTerminate) {
    // With exec, sleep takes the place of the shell, so the signal ends the sleep itself and no
    // grandchild is left running.
    script("wait.sh", "exec sleep 30");
    platform::Process p;
    ASSERT_TRUE(p.start("wait.sh"));
    EXPECT_TRUE(p.running());
    EXPECT_EQ(p.exitCode(), std::nullopt);
    p.terminate();
    // An end by signal is reported the way shells do, as 128 plus the signal number: SIGTERM is
    // 15, which gives 143.
    EXPECT_EQ(p.wait(), 128 + 15);
    EXPECT_FALSE(p.running());
}

// A stopped child still runs (it has not ended) but does nothing until it is
// let go on.
TEST_F(ProcessTest, ASuspendedChildDoesNothingUntilResumed) {
    const std::string file = (dir.path() / "ticks.txt").string();
    script("tick.sh", "while :; do echo x >> '" + file + "'; sleep 0.01; done");
    // This counts bytes, two for each tick ("x" and a newline). A file not yet created counts as
    // 0, and the error code keeps file_size from throwing.
    const auto ticks = [&] {
        std::error_code e;
        const auto size = std::filesystem::file_size(dir.path() / "ticks.txt", e);
        return e ? 0 : size;
    };
    platform::Process p;
    ASSERT_TRUE(p.start("tick.sh"));
    // The script loops forever, so the child must be ended even when an ASSERT leaves the test
    // early. Waiting after the kill makes sure it no longer writes when the fixture removes the
    // folder.
    struct SEnd {
        platform::Process& p;
        ~SEnd() {
            p.kill();
            p.wait();
        }
    } end{p};
    for (int i = 0; i < 500 && ticks() == 0; ++i)
        platform::sleepMs(10);
    ASSERT_GT(ticks(), 0u);
    p.suspend();
    platform::sleepMs(100); // a tick under way ends
    const auto stopped = ticks();
    // A running script ticks about every 10 ms, so 300 ms would show plenty of growth if the
    // suspend had failed.
    platform::sleepMs(300);
    EXPECT_EQ(ticks(), stopped);
    EXPECT_TRUE(p.running());
    p.resume();
    for (int i = 0; i < 500 && ticks() == stopped; ++i)
        platform::sleepMs(10);
    EXPECT_GT(ticks(), stopped);
}

TEST(SharedLibrary, LoadsByNameAndFindsSymbols) {
    platform::SharedLibrary lib;
    EXPECT_FALSE(lib.isOpen());
    EXPECT_EQ(lib.symbol("BZ2_bzlibVersion"), nullptr);
    // This relies on the bzip2 library being installed under exactly this name.
    ASSERT_TRUE(lib.open("libbz2.so.1.0")) << lib.error();
    using VersionFn = const char* (*)();
    // The pointer is good only while the library stays open, so it is called before close.
    auto version = reinterpret_cast<VersionFn>(lib.symbol("BZ2_bzlibVersion"));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version()).substr(0, 2), "1.");
    EXPECT_EQ(lib.symbol("BZ2_noSuchFunction"), nullptr);
    lib.close();
    EXPECT_FALSE(lib.isOpen());

    EXPECT_FALSE(lib.open("libhalbrent-missing.so.9"));
    EXPECT_FALSE(lib.error().empty());
}

TEST(ComputerName, IsTheHostName) {
    const std::string name = platform::computerName();
    EXPECT_FALSE(name.empty());
    // A NUL inside the string would mean that unused buffer bytes were taken as part of the name.
    EXPECT_EQ(name.find('\0'), std::string::npos);
}

TEST(ProgramFolder, HoldsTheRunningProgram) {
    const std::filesystem::path folder = platform::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.is_absolute());
    // The name of the test executable is fixed here and must change together with the build
    // target.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "test_platform"));
}

} // namespace
