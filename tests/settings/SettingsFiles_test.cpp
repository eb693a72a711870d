/*
 * Checks the functions behind the settings dialog without a screen: formatting and restoring
 * settings.cfg, choosing the resolutions on offer, parsing captions and servers, and replacing a
 * file on disk. One table of choices serves two tests, first for the exact bytes and then for what
 * the game's own start-up reader makes of them, so the writer and the reader are held to the same
 * format. The remaining tests feed each parser with damaged, short or oversized input. The
 * start-up settings are shared global state and are reset around each use.
 */
#include "settings/SettingsFiles.h"

#include "app/Startup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;
using settings::FormatSettingsFile;
using settings::SChoice;
using settings::SSelection;
using namespace std::string_literals;

// What OK writes for each choice, and what the game then reads from it.
struct WrittenCase {
    const char* what;
    SChoice choice;
    const char* bytes;
    int screenWidth, screenHeight;
    bool musicOff;
    // What the game ends up with, not what was chosen: an empty server line leaves
    // kDefaultLobbyHost in place.
    const char* lobbyHost;
};

// The three indices become the first three lines as they are, -1 included. The screen lines come
// from the resolution's text, not its index: "1280X1024" gives 1280 and 1024, and an empty text
// gives 1024 and 768. Only music index 1 writes MUSIC_OFF; 0 and -1 both write MUSIC_ON.
const WrittenCase kWritten[] = {
    {"1024 x 768, music on, a host at index 0",
     {{0, 0, 0}, "1024X768", "lobby.halbrent.test"},
     "0\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_ON\"\r\n"
     "\"lobby.halbrent.test\"\r\n",
     1024, 768, false, "lobby.halbrent.test"},
    {"1280 x 1024",
     {{1, 0, 1}, "1280X1024", "second"},
     "1\r\n0\r\n1\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_ON\"\r\n"
     "\"second\"\r\n",
     1280, 1024, false, "second"},
    {"music off",
     {{0, 1, 0}, "1024X768", "host"},
     "0\r\n1\r\n0\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_OFF\"\r\n"
     "\"host\"\r\n",
     1024, 768, true, "host"},
    {"no resolution: the screen lines name the default screen",
     {{-1, 1, 0}, "", "host"},
     "-1\r\n1\r\n0\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_OFF\"\r\n"
     "\"host\"\r\n",
     1024, 768, true, "host"},
    {"no music entry: the music line says on",
     {{1, -1, 0}, "1280X1024", "host"},
     "1\r\n-1\r\n0\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_ON\"\r\n"
     "\"host\"\r\n",
     1280, 1024, false, "host"},
    {"nothing selected in any list",
     {{-1, -1, -1}, "", ""},
     "-1\r\n-1\r\n-1\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_ON\"\r\n"
     "\"\"\r\n",
     1024, 768, false, kDefaultLobbyHost},
    {"no server: two quotes, the game keeps its default",
     {{1, 1, -1}, "1280X1024", ""},
     "1\r\n1\r\n-1\r\n\"SCREEN_SIZE_X 1280\"\r\n\"SCREEN_SIZE_Y 1024\"\r\n\"MUSIC_OFF\"\r\n"
     "\"\"\r\n",
     1280, 1024, true, kDefaultLobbyHost},
    {"a server of one character: a three-character line",
     {{0, 0, 2}, "1024X768", "x"},
     "0\r\n0\r\n2\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n\"MUSIC_ON\"\r\n"
     "\"x\"\r\n",
     1024, 768, false, "x"},
};

TEST(SettingsFileBytes, SevenCrLfLinesForEveryChoice) {
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FormatSettingsFile(c.choice), c.bytes);
    }
}

TEST(SettingsFileBytes, TheGameReadsBackEveryChoice) {
    TempDir dir;
    for (const WrittenCase& c : kWritten) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path file = dir / "settings.cfg";
        ASSERT_TRUE(settings::WriteFileReplacing(file, FormatSettingsFile(c.choice)));
        // Without this reset a case could pass on values left by the one before: the rows with no
        // server expect the default host right after rows that set another.
        ResetStartupSettings();
        ReadSettingsFile(file.string().c_str());
        const SStartupSettings& s = StartupSettings();
        EXPECT_EQ(s.screenWidth, c.screenWidth);
        EXPECT_EQ(s.screenHeight, c.screenHeight);
        EXPECT_EQ(s.musicOff, c.musicOff);
        EXPECT_EQ(s.lobbyHost, c.lobbyHost);
    }
    // Later tests in the same process must not find the last row's values.
    ResetStartupSettings();
}

TEST(SettingsFileBytes, RestoredFromItsFirstThreeValues) {
    // A value counts only if its whole line, apart from blanks around it, is a number within the
    // list's range. So " 1 " gives 1, while "1x", an empty line, a missing line and a number too
    // large to hold all give -1. One bad line does not spoil the others: the huge resolution still
    // leaves music 0 and server 0.
    struct Case {
        const char* what;
        const char* bytes; // null: no settings.cfg
        int resolutions, servers;
        SSelection want;
    } cases[] = {
        {"no file: resolution 1, music 0, no server", nullptr, 2, 3, {1, 0, -1}},
        {"no file and one resolution: index 1 is out of range", nullptr, 1, 3, {-1, 0, -1}},
        {"a written file", "1\r\n1\r\n2\r\n\"SCREEN_SIZE_X 1280\"\r\n", 2, 3, {1, 1, 2}},
        {"LF line ends", "0\n1\n0\n", 2, 1, {0, 1, 0}},
        {"-1 is no selection", "-1\r\n-1\r\n-1\r\n", 2, 3, {-1, -1, -1}},
        {"out of range for its list", "2\r\n2\r\n3\r\n", 2, 3, {-1, -1, -1}},
        {"negative", "-2\r\n0\r\n-7\r\n", 2, 3, {-1, 0, -1}},
        {"not numbers", "one\r\n1x\r\n\r\n", 2, 3, {-1, -1, -1}},
        {"huge", "99999999999999999999\r\n0\r\n0\r\n", 2, 3, {-1, 0, 0}},
        {"blanks around a number", " 1 \r\n0\t\r\n1\r\n", 2, 3, {1, 0, 1}},
        {"short file", "0\r\n", 2, 3, {0, -1, -1}},
        {"empty file", "", 2, 3, {-1, -1, -1}},
        {"no servers", "0\r\n0\r\n0\r\n", 2, 0, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A missing file and an empty one must stay distinct: nullopt brings the defaults 1, 0 and
        // -1, while an empty string has no values and leaves all three at -1.
        const std::optional<std::string> bytes =
            c.bytes ? std::optional<std::string>(c.bytes) : std::nullopt;
        // The 2 is the number of music entries, the same in every case.
        EXPECT_EQ(settings::RestoreSelection(bytes, c.resolutions, 2, c.servers), c.want);
    }
}

TEST(SettingsFileBytes, ResolutionsAreTheGameSizesFirstMetAtAnyDepth) {
    using M = platform::DisplayMode;
    // The result keeps the order of the modes. In the second case 1280X1024 comes first because
    // its mode does, 800 by 600 is passed over, and the repeats at other depths add nothing. Width
    // and height are not interchangeable: 768 by 1024 is no match.
    struct Case {
        std::vector<M> modes;
        std::vector<std::string> want;
    } cases[] = {
        {{{1024, 768, 32}, {1280, 1024, 32}}, {"1024X768", "1280X1024"}},
        {{{1280, 1024, 16}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}, {1280, 1024, 24}},
         {"1280X1024", "1024X768"}},
        {{{1920, 1080, 32}, {768, 1024, 16}}, {}},
        {{}, {}},
        {{{1024, 768, 8}}, {"1024X768"}},
    };
    for (const Case& c : cases) EXPECT_EQ(settings::OfferedResolutions(c.modes), c.want);
}

TEST(SettingsFileBytes, CaptionsByLineBoundedAndCut) {
    // The long line is the fourth, so it is caption 104. The s suffix on the last piece keeps the
    // text behind its NUL; as a plain literal it would end at "On", and caption 106 would be gone.
    const std::string longLine(400, 'a');
    const settings::CCaptions captions(std::string("Title\r\nScreen\r\n\r\n") + longLine +
                                       "\nOn\0hidden\nOK"s);
    EXPECT_EQ(captions.Get(101), "Title") << "a Windows line end is dropped";
    EXPECT_EQ(captions.Get(102), "Screen");
    EXPECT_EQ(captions.Get(103), "");
    EXPECT_EQ(captions.Get(104), std::string(255, 'a')) << "cut at 255 characters";
    EXPECT_EQ(captions.Get(105), "On");
    EXPECT_EQ(captions.Get(106), "OK") << "the last line needs no line end";
    EXPECT_EQ(captions.Get(107), "") << "a missing line gives an empty caption";
    EXPECT_EQ(captions.Get(108), "");
    // The ids run from 101 to 108; one below and one above must give an empty caption too.
    EXPECT_EQ(captions.Get(100), "");
    EXPECT_EQ(captions.Get(109), "");
    // The explicit length of 6 takes in the NUL and what follows; without it the string would be
    // just "A".
    const std::string withNul("A\0B\nC\n", 6);
    EXPECT_EQ(settings::CCaptions(withNul).Get(101), "A") << "cut at the first NUL";
    EXPECT_EQ(settings::CCaptions("").Get(101), "");
}

TEST(SettingsFileBytes, ServersAreTheLinesUnchanged) {
    using V = std::vector<std::string>;
    // Blanks around a name stay and an empty line is an entry of its own, so an index always
    // equals the line's place in the file. The last line counts without a line end.
    EXPECT_EQ(settings::ParseServerList("a.test\r\n b.test \n\nlast"),
              (V{"a.test", " b.test ", "", "last"}));
    EXPECT_EQ(settings::ParseServerList(""), V{});
    EXPECT_EQ(settings::ParseServerList("in\rside\r\r\n"), (V{"in\rside\r"}))
        << "only the CR before the line end goes";
    const V cut = settings::ParseServerList(std::string(300, 'h') + "\n");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].size(), 255u);
    std::string many;
    // 1500 lines are more than the list takes, so the count has to stop at kMaxServers.
    for (int i = 0; i < 1500; ++i) many += "h" + std::to_string(i) + "\n";
    EXPECT_EQ(settings::ParseServerList(many).size(), settings::kMaxServers);
}

TEST(SettingsFileBytes, AFailedWriteLeavesThePreviousFile) {
    TempDir dir;
    const std::filesystem::path file = dir / "settings.cfg";
    ASSERT_TRUE(settings::WriteFileReplacing(file, "old"));
    ASSERT_TRUE(settings::WriteFileReplacing(file, "new bytes"));
    EXPECT_EQ(dir.read("settings.cfg"), "new bytes");
    // The temporary name is taken by a folder: nothing can be written.
    std::filesystem::create_directories(dir / "settings.cfg.tmp" / "inside");
    // The folder has a folder inside it, so a plain remove cannot clear it out of the way and the
    // temporary file cannot be opened.
    EXPECT_FALSE(settings::WriteFileReplacing(file, "lost"));
    EXPECT_EQ(dir.read("settings.cfg"), "new bytes");
    // A folder in the way of the rename: the temporary file is removed again.
    std::filesystem::remove_all(dir / "settings.cfg.tmp");
    // Here the temporary file can be written and only the last step, putting it in place, fails.
    // The target is not empty, so it cannot simply be replaced.
    std::filesystem::create_directories(dir / "folder.cfg" / "inside");
    EXPECT_FALSE(settings::WriteFileReplacing(dir / "folder.cfg", "lost"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.cfg" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(dir / "folder.cfg.tmp"));
    // A folder under the file's name reads like a missing file: no value, rather than an empty
    // string.
    EXPECT_FALSE(settings::ReadFileBytes(dir / "folder.cfg").has_value());
    EXPECT_FALSE(settings::ReadFileBytes(dir / "missing.cfg").has_value());
}

} // namespace
