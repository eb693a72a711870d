/*
 * Exercises the platform file layer with real files: how game paths with backslashes and odd
 * letter case find their entries on disk, how text mode converts line ends, and how folders are
 * listed and names matched. The shared fixture points the process-wide game folder at a temporary
 * folder. Tests then put files there through TempDir and look at them through platform calls, or
 * the other way round, so the exact names and bytes on disk can be compared. Tests without the
 * fixture set no game folder and create no files.
 */
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using halbrent::test::TempDir;
namespace fs = std::filesystem;

// Each test works in a game folder of its own.
class GameFolder : public ::testing::Test {
protected:
    // The folder is a global setting, so it is set before each test and cleared after it.
    // GoogleTest builds a new fixture object per test and runs TearDown before destroying it, so
    // the setting is cleared while dir still exists.
    void SetUp() override { platform::setGameFolder(dir.path()); }
    void TearDown() override { platform::setGameFolder({}); }
    // Works on the text of the path alone, so it follows no links and the file need not exist.
    std::string rel(const fs::path& p) const {
        return p.lexically_relative(dir.path()).generic_string();
    }
    TempDir dir;
};

using ResolvePath = GameFolder;

// The three names under dup differ only in case, so this needs a file system that keeps them
// apart; elsewhere the later writes would land in the first file.
TEST_F(ResolvePath, MatchesEveryComponentWithoutRegardToCaseExactNameFirst) {
    dir.write("Db/Country.csv", "x");
    dir.write("gfx/Fonts/arial8.bmp", "x");
    dir.write("dup/ABC.txt", "upper");
    dir.write("dup/abc.txt", "lower");
    dir.write("dup/aBc.TXT", "mixed");
    // Doubled and trailing separators vanish from the result. For dup\Abc.txt no exact name
    // exists, and ABC.txt wins because 'A' (0x41) sorts before 'a' (0x61). In
    // nowhere\db\country.csv the first component already fails, so db stays in lower case although
    // Db exists. A file in the middle of a path, as in db\country.csv\inside, still gets its own
    // case corrected before the rest is kept.
    struct Case {
        const char* game;
        const char* expected;
    } cases[] = {
        {"db\\country.csv", "Db/Country.csv"},
        {"DB/COUNTRY.CSV", "Db/Country.csv"},
        {"Db\\Country.csv", "Db/Country.csv"},
        {"db\\\\country.csv", "Db/Country.csv"},
        {"gfx\\fonts\\ARIAL8.BMP", "gfx/Fonts/arial8.bmp"},
        {"dup\\abc.txt", "dup/abc.txt"},
        {"dup\\ABC.txt", "dup/ABC.txt"},
        {"dup\\aBc.TXT", "dup/aBc.TXT"},
        // No exact match: the first case-insensitive match in byte order.
        {"dup\\Abc.txt", "dup/ABC.txt"},
        // Missing components are kept as written from the first one on.
        {"db\\Missing\\New.txt", "Db/Missing/New.txt"},
        {"nowhere\\db\\country.csv", "nowhere/db/country.csv"},
        {"db\\country.csv\\inside", "Db/Country.csv/inside"},
        {"gfx\\", "gfx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rel(platform::resolvePath(c.game)), c.expected) << c.game;
    }
}

TEST_F(ResolvePath, AbsolutePathsAndDotComponents) {
    dir.write("Data/File.TXT", "x");
    // An absolute path gets its case corrected too, but the game folder is not put in front of it
    // again.
    const std::string upper = (dir.path() / "DATA" / "file.txt").string();
    EXPECT_EQ(platform::resolvePath(upper), dir.path() / "Data" / "File.TXT");
    // Dot components may survive resolving, so the result is normalised before it is compared.
    EXPECT_EQ(rel(platform::resolvePath("./data/file.txt").lexically_normal()), "Data/File.TXT");
    EXPECT_EQ(rel(platform::resolvePath("data\\..\\data\\file.txt").lexically_normal()),
              "Data/File.TXT");
}

TEST_F(ResolvePath, EmptyGameFolderMeansTheWorkingDirectory) {
    // Undoes the fixture's setting. The result stays relative, with only the separators changed,
    // provided the working directory has no db entry in another letter case.
    platform::setGameFolder({});
    EXPECT_EQ(platform::resolvePath("db\\x.txt"), fs::path("db/x.txt"));
}

// Judges by the text: none of these files exist. In a\..\..\b the depth goes 1, 0, -1, which
// leaves the folder, while a/../b.txt ends at depth 1. Paths that end at the folder itself, such
// as "." and a\.., are rejected as well, and so are a leading backslash and a drive letter on any
// host.
TEST(IsInsideGameFolder, RejectsPathsThatLeaveTheFolder) {
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"db\\country.csv", true},
        {"a/../b.txt", true},
        {"./a.txt", true},
        {"..\\secret.txt", false},
        {"a\\..\\..\\b", false},
        {"/etc/passwd", false},
        {"\\windows\\x.ini", false},
        {"c:\\x.txt", false},
        {"", false},
        {".", false},
        {"a\\..", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::isInsideGameFolder(c.path), c.inside) << c.path;
}

// Where a path really leads decides: symbolic links inside the game folder
// that point out of it are outside, links that stay inside are inside, and a
// game folder reached through a link is inside itself.
TEST_F(ResolvePath, ResolvedPathsMustStayInsideTheGameFolder) {
    TempDir outside;
    outside.write("secret.txt", "x");
    fs::create_directories(outside.path() / "dir");
    dir.write("db/pops.csv", "x");
    // A link to a single file outside; its own place in db must not make it count as inside.
    fs::create_symlink(outside.path() / "secret.txt", dir.path() / "db" / "leak.csv");
    // A linked folder: away/x.txt does not exist, yet its parent already leads out.
    fs::create_symlink(outside.path() / "dir", dir.path() / "away");
    fs::create_symlink(dir.path() / "db" / "pops.csv", dir.path() / "same.csv");
    // A relative target is read from the folder that holds the link, so this one leads back to db,
    // and db/loop/pops.csv is db/pops.csv.
    fs::create_symlink("../db", dir.path() / "db" / "loop");
    // The target does not exist, but opening such a link for writing would create the file
    // outside, so it must be refused like an existing one.
    fs::create_symlink(outside.path() / "missing.txt", dir.path() / "dangling.txt");
    struct Case {
        const char* path;
        bool inside;
    } cases[] = {
        {"db/pops.csv", true},       {"DB/POPS.CSV", true},       {"db/new.csv", true},
        {"same.csv", true},           {"db/loop/pops.csv", true}, {"db/leak.csv", false},
        {"away/x.txt", false},       {"away", false},              {"dangling.txt", false},
        {"../x.txt", false},         {"db/..", false},            {"/etc/passwd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::resolvesInsideGameFolder(c.path), c.inside) << c.path;

    // The game folder itself reached through a link.
    TempDir links;
    // The folder setting now names a link, so the check must resolve the folder as well as the
    // path; comparing a resolved path with the unresolved folder would refuse everything.
    fs::create_symlink(dir.path(), links.path() / "game");
    platform::setGameFolder(links.path() / "game");
    EXPECT_TRUE(platform::resolvesInsideGameFolder("db/pops.csv"));
    EXPECT_FALSE(platform::resolvesInsideGameFolder("db/leak.csv"));
    // The expected path is made canonical too, because the temporary folder may itself lie behind
    // a link.
    EXPECT_EQ(platform::realPath("same.csv"), fs::weakly_canonical(dir.path() / "db" / "pops.csv").string());
}

using TextFiles = GameFolder;

TEST_F(TextFiles, TextModeWritesCrLfAndBinaryModeWritesBytes) {
    // The folder out does not exist yet, so opening for writing must fail rather than create it.
    std::FILE* f = platform::openFile("out\\Text.txt", "w");
    ASSERT_EQ(f, nullptr) << "no folder is created by openFile";
    ASSERT_TRUE(platform::createDirectories("out"));
    f = platform::openFile("out\\Text.txt", "w");
    ASSERT_NE(f, nullptr);
    // The second line already ends in CR LF and gains another CR: two\r\n becomes two\r\r\n on
    // disk.
    std::fputs("one\ntwo\r\n", f);
    std::fprintf(f, "%d\n", 3);
    // Closing flushes the stream's buffer; the bytes on disk can be compared only after that.
    std::fclose(f);
    // Like a text-mode stream, every LF becomes CR LF, also after a CR.
    EXPECT_EQ(dir.read("out/Text.txt"), "one\r\ntwo\r\r\n3\r\n");

    // Appending under another letter case must find the existing file, not start a second one
    // beside it.
    f = platform::openFile("OUT\\text.TXT", "a");
    ASSERT_NE(f, nullptr);
    std::fputs("four\n", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("out/Text.txt"), "one\r\ntwo\r\r\n3\r\nfour\r\n");

    f = platform::openFile("out\\bin.dat", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("a\nb", f);
    std::fclose(f);
    EXPECT_EQ(dir.read("out/bin.dat"), "a\nb");
}

std::string readAll(std::FILE* f) {
    std::string s;
    // c is an int so that the byte 0xFF stays distinct from EOF.
    for (int c; (c = std::fgetc(f)) != EOF;)
        s += static_cast<char>(c);
    return s;
}

TEST_F(TextFiles, TextModeReadsCrLfAndLfAlike) {
    // Only a CR directly before an LF is dropped: cr\r\r\nlf loses one of its two. In the long
    // rows the CR is byte 4096 and the next byte is 4097, so the reader has to remember the CR
    // until it sees what follows, then drop it before \n or deliver it before z. A CR at the very
    // end of the file must be delivered as well.
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"a\r\nb\r\n", "a\nb\n"},
        {"a\nb\n", "a\nb\n"},
        {"a\r\nb\nc", "a\nb\nc"},
        {"lone\rcr", "lone\rcr"},
        {"cr\r\r\nlf", "cr\r\nlf"},
        {"end\r", "end\r"},
        {"", ""},
        // A CR LF split across the reader's buffer.
        {std::string(4095, 'x') + "\r\ny", std::string(4095, 'x') + "\ny"},
        {std::string(4095, 'x') + "\rz", std::string(4095, 'x') + "\rz"},
    };
    for (const Case& c : cases) {
        dir.write("in.txt", c.bytes);
        std::FILE* f = platform::openFile("IN.TXT", "r");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(readAll(f), c.text) << c.bytes.substr(0, 20);
        // The first pass ran to the end of the file, so going back must also reset whatever the
        // conversion remembers.
        std::rewind(f);
        EXPECT_EQ(readAll(f), c.text) << "after rewind";
        std::fclose(f);

        // Binary mode on the same file shows that the conversion happens on reading and leaves the
        // file alone.
        f = platform::openFile("in.txt", "rb");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(readAll(f), c.bytes);
        std::fclose(f);
    }
}

TEST_F(TextFiles, LinesReadWithFgetsEndInLf) {
    dir.write("t.csv", "KEY;a;b\r\n#EOF;\r\n");
    std::FILE* f = platform::openFile("t.csv", "rt");
    ASSERT_NE(f, nullptr);
    char line[64];
    // fgets keeps the LF, and the CR must be gone before it, or code that compares whole lines
    // would fail. The third call finds nothing and returns null.
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "KEY;a;b\n");
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "#EOF;\n");
    EXPECT_EQ(std::fgets(line, sizeof line, f), nullptr);
    std::fclose(f);
}

TEST_F(TextFiles, MissingFilesDoNotOpen) {
    EXPECT_EQ(platform::openFile("none.txt", "r"), nullptr);
    EXPECT_EQ(platform::openFile("none.txt", "rb"), nullptr);
    EXPECT_EQ(platform::openFile("none.txt", ""), nullptr);
    // A file that cannot be read gives an empty optional, which differs from the empty string a
    // file of size 0 gives.
    EXPECT_FALSE(platform::readFile("none.txt"));
    EXPECT_FALSE(platform::readTextFile("none.txt"));
    EXPECT_FALSE(platform::fileExists("none.txt"));
}

TEST_F(TextFiles, WholeFilesReadEveryByteAtAnySize) {
    // Sizes around the reader's 64 KB pieces, with every byte value in them.
    for (const size_t size : {size_t{0}, size_t{1}, size_t{65535}, size_t{65536}, size_t{65537},
                              size_t{200000}}) {
        std::string bytes(size, '\0');
        // 131 is odd, so each full run of 256 bytes holds every value once, and i / 256 shifts the
        // next run by one: byte 0 is 0 and byte 256 is 1. Lost or repeated runs therefore show up.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 131 + i / 256) & 0xFF);
        // Unlike openFile, writeFile creates the folder map itself.
        ASSERT_TRUE(platform::writeFile("map\\big.bin", bytes));
        const std::optional<std::string> got = platform::readFile("MAP\\BIG.BIN");
        ASSERT_TRUE(got) << size;
        EXPECT_EQ(got->size(), size);
        // Compares inside EXPECT_TRUE, so a failure prints the size and not up to 200000 bytes.
        EXPECT_TRUE(*got == bytes) << size;
    }
    EXPECT_FALSE(platform::readFile("map")) << "a folder is no file";
}

TEST_F(TextFiles, WholeFileHelpers) {
    ASSERT_TRUE(platform::writeTextFile("cfg\\settings.cfg", "0\n\"MUSIC_ON\"\n"));
    EXPECT_EQ(dir.read("cfg/settings.cfg"), "0\r\n\"MUSIC_ON\"\r\n");
    // A failed read yields "?" and so fails the comparison, without touching an empty optional.
    EXPECT_EQ(platform::readTextFile("CFG\\Settings.cfg").value_or("?"), "0\n\"MUSIC_ON\"\n");
    EXPECT_EQ(platform::readFile("cfg\\settings.cfg").value_or("?"), "0\r\n\"MUSIC_ON\"\r\n");
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end after three characters.
    ASSERT_TRUE(platform::writeFile("cfg\\raw.bin", std::string("a\nb\0c", 5)));
    EXPECT_EQ(dir.read("cfg/raw.bin"), std::string("a\nb\0c", 5));
    EXPECT_TRUE(platform::fileExists("CFG\\RAW.BIN"));
    EXPECT_TRUE(platform::directoryExists("Cfg"));
    EXPECT_FALSE(platform::directoryExists("cfg\\raw.bin"));

    // A file can replace another by renaming (how saves are made safe).
    ASSERT_TRUE(platform::writeFile("cfg\\new.tmp", "new"));
    // The target is spelled in another case but must replace the existing raw.bin.
    ASSERT_TRUE(platform::renameFile("cfg\\new.tmp", "CFG\\RAW.BIN"));
    EXPECT_EQ(dir.read("cfg/raw.bin"), "new");
    EXPECT_FALSE(platform::fileExists("cfg\\new.tmp"));
    EXPECT_TRUE(platform::removeFile("cfg\\raw.bin"));
    EXPECT_FALSE(platform::fileExists("cfg\\raw.bin"));
    EXPECT_TRUE(platform::removeFile("cfg\\raw.bin")) << "already gone counts as removed";
}

TEST(LineEnds, Conversions) {
    EXPECT_EQ(platform::toCrLf("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(platform::toCrLf(""), "");
    // Bare LFs and the lone CR before c pass unchanged; only the pairs shrink.
    EXPECT_EQ(platform::fromCrLf("a\r\nb\rc\n\r\n"), "a\nb\rc\n\n");
    EXPECT_EQ(platform::fromCrLf("\r"), "\r");
}

using Listing = GameFolder;

TEST_F(Listing, SortedByNameFilteredByPatternAndKind) {
    dir.write("gfx/sprites/b.spr", "");
    dir.write("gfx/sprites/A.SPR", "");
    dir.write("gfx/sprites/c.bmp", "");
    dir.write("gfx/sprites/a.spr.bak", "");
    dir.write("gfx/sprites/sub/x.spr", "");
    dir.write("gfx/sprites/noext", "");
    using V = std::vector<std::string>;
    // Without a kind, files and folders are both listed. The search does not descend, so x.spr
    // inside sub is absent.
    EXPECT_EQ(platform::listDirectory("GFX\\Sprites"),
              (V{"A.SPR", "a.spr.bak", "b.spr", "c.bmp", "noext", "sub"}));
    // The pattern must cover the whole name without regard to case: A.SPR matches, a.spr.bak does
    // not.
    EXPECT_EQ(platform::listDirectory("gfx\\sprites", "*.spr"), (V{"A.SPR", "b.spr"}));
    EXPECT_EQ(platform::listDirectory("gfx\\sprites", "*.*", platform::ListKind::Files),
              (V{"A.SPR", "a.spr.bak", "b.spr", "c.bmp", "noext"}));
    EXPECT_EQ(platform::listDirectory("gfx\\sprites", "*", platform::ListKind::Folders),
              (V{"sub"}));
    // A folder that does not exist, or a file given in place of one, yields an empty list.
    EXPECT_TRUE(platform::listDirectory("gfx\\none").empty());
    EXPECT_TRUE(platform::listDirectory("gfx\\sprites\\b.spr").empty());
}

TEST(Pattern, Wildcards) {
    // For abcbc against a*bc, stopping the star at the first bc would leave text over, so the
    // matcher has to retry with the star taking "bc". The question mark takes exactly one
    // character, and *.* also accepts names without a dot.
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"save1.zug", "*.zug", true},
        {"SAVE1.ZUG", "*.zug", true},
        {"save1.zug.bak", "*.zug", false},
        {"a.b", "?.b", true},
        {"ab.b", "?.b", false},
        {"", "*", true},
        {"", "?", false},
        {"abc", "a*c", true},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"noext", "*.*", true},
        {"x", "", false},
        {"ScreenSave12.bmp", "screensave*.bmp", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::matchesPattern(c.name, c.pattern), c.match)
            << c.name << " ~ " << c.pattern;
}

} // namespace
