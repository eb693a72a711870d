/*
 * Packs a save into a .bz2 copy beside it and expands it again, on real files in a temporary game
 * folder. Names are given without an extension: packing reads the .zug and writes the .bz2, while
 * expanding goes the other way and deletes the copy once it has succeeded. A failed expansion must
 * leave the old save and the copy as they were, with no .tmp file behind. The library is loaded at
 * run time, so tests that need the real one are skipped where it is missing.
 */
#include "core/Bz2Library.h"
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using halbrent::test::TempDir;
namespace fs = std::filesystem;

class Bz2 : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir.path());
        if (!lib.LoadBz2Library()) GTEST_SKIP() << "libbz2 is not installed";
    }
    void TearDown() override { platform::setGameFolder({}); }

    // A save with text, binary bytes and more than one 4096-byte block.
    static std::string SaveBytes() {
        std::string s = "header = { version = 1 }\r\n";
        // With the header and the 256 byte values the save comes to 77,172 bytes, that is eighteen
        // full 4096-byte blocks and a last one of 3,444.
        for (int i = 0; i < 3000; ++i) s += "province = { id = " + std::to_string(i) + " }\r\n";
        for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
        return s;
    }
    TempDir dir;
    CBz2Library lib;
};

TEST_F(Bz2, CompressAndExpandGiveBackTheSameBytes) {
    const std::string save = SaveBytes();
    dir.write("saves/game.zug", save);
    ASSERT_TRUE(lib.CompressSave("saves/game", false));
    const std::string packed = dir.read("saves/game.bz2");
    ASSERT_GE(packed.size(), 10u);
    EXPECT_EQ(packed.substr(0, 4), "BZh9"); // a standard stream at level 9
    EXPECT_LT(packed.size(), save.size());
    EXPECT_FALSE(fs::exists(dir / "saves/game.bz2.tmp"));

    // With the save gone, the bytes compared below can only come from the expansion.
    fs::remove(dir / "saves/game.zug");
    ASSERT_TRUE(lib.DecompressSave("saves/game"));
    EXPECT_EQ(dir.read("saves/game.zug"), save);
    EXPECT_FALSE(fs::exists(dir / "saves/game.bz2")); // deleted after success
    EXPECT_FALSE(fs::exists(dir / "saves/game.zug.tmp"));
}

// Even no data packs into a stream that expands again; a .bz2 of zero bytes is not such a stream
// and fails in the next test.
TEST_F(Bz2, EmptySaveRoundTrips) {
    dir.write("empty.zug", "");
    ASSERT_TRUE(lib.CompressSave("empty", false));
    ASSERT_TRUE(lib.DecompressSave("empty"));
    EXPECT_EQ(dir.read("empty.zug"), "");
}

TEST_F(Bz2, DamagedOrCutCopiesFailAndLeaveTheSaveAlone) {
    dir.write("game.zug", SaveBytes());
    ASSERT_TRUE(lib.CompressSave("game", false));
    const std::string good = dir.read("game.bz2");
    std::string flipped = good;
    for (size_t i = good.size() / 3; i < good.size() / 3 + 16; ++i) flipped[i] ^= 0x5A;
    struct Case {
        const char* name;
        std::string copy;
    };
    // The copy without its last six bytes has lost the closing checksum, so expansion must reach
    // the end of the stream before it replaces the save.
    const Case cases[] = {
        {"bytes changed", flipped},
        {"cut in half", good.substr(0, good.size() / 2)},
        {"end marker missing", good.substr(0, good.size() - 6)},
        {"not a bzip2 stream", "this is a plain text file\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("game.zug", "the previous save");
        dir.write("game.bz2", c.copy);
        EXPECT_FALSE(lib.DecompressSave("game"));
        EXPECT_EQ(dir.read("game.zug"), "the previous save");
        EXPECT_EQ(dir.read("game.bz2"), c.copy); // kept for another try
        EXPECT_FALSE(fs::exists(dir / "game.zug.tmp"));
    }
}

TEST_F(Bz2, ExpansionStopsAtItsSizeCap) {
    // A megabyte of zeros packs into a few dozen bytes.
    const std::string zeros(1 << 20, '\0');
    struct Case {
        const char* name;
        uint64_t cap;
        bool expands;
    };
    // The cap is inclusive: 1,048,575 refuses the 1,048,576 bytes, and 1,048,576 lets them
    // through.
    const Case cases[] = {{"cap below the size", zeros.size() - 1, false},
                          {"cap at the size", zeros.size(), true},
                          {"no cap", UINT64_MAX, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("bomb.zug", zeros);
        ASSERT_TRUE(lib.CompressSave("bomb", false));
        // The save is changed after packing so that its size tells the outcome: 17 bytes, the
        // length of this text, when expansion is refused.
        dir.write("bomb.zug", "the previous save");
        EXPECT_EQ(lib.DecompressSave("bomb", c.cap), c.expands);
        EXPECT_EQ(dir.read("bomb.zug").size(), c.expands ? zeros.size() : 17u);
        EXPECT_FALSE(fs::exists(dir / "bomb.zug.tmp"));
    }
}

TEST_F(Bz2, MissingFilesFail) {
    EXPECT_FALSE(lib.CompressSave("nothing", false));
    EXPECT_FALSE(fs::exists(dir / "nothing.bz2"));
    dir.write("alone.zug", "kept");
    EXPECT_FALSE(lib.DecompressSave("alone"));
    EXPECT_EQ(dir.read("alone.zug"), "kept");
}

TEST_F(Bz2, KeepFlagKeepsACopyThatIsNotOlderThanTheSave) {
    const auto now = fs::file_time_type::clock::now();
    struct Case {
        const char* name;
        int copyAgeSeconds; // relative to the save: > 0 older
        bool replaced;
    };
    const Case cases[] = {{"newer copy", -60, false}, {"same time", 0, false}, {"older copy", 60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("k.zug", "save text");
        dir.write("k.bz2", "stale copy");
        fs::last_write_time(dir / "k.zug", now);
        // An age of -60 gives now + 60, a copy newer than the save; 60 gives one a minute older,
        // the only one to be replaced.
        fs::last_write_time(dir / "k.bz2", now - std::chrono::seconds(c.copyAgeSeconds));
        // Keeping the old copy also counts as success, so only its content shows what happened.
        EXPECT_TRUE(lib.CompressSave("k", true));
        EXPECT_EQ(dir.read("k.bz2") != "stale copy", c.replaced);
    }
    // Without the flag the copy is always made anew.
    dir.write("k.bz2", "stale copy");
    // The copy is again a minute newer than the save, which the flag would have kept.
    fs::last_write_time(dir / "k.bz2", now + std::chrono::seconds(60));
    EXPECT_TRUE(lib.CompressSave("k", false));
    EXPECT_NE(dir.read("k.bz2"), "stale copy");
}

// Uses no fixture, since that would have loaded the library already; a repeated load must answer
// true as well.
TEST(Bz2Library, LoadsOnceAndUnloads) {
    CBz2Library lib;
    if (!lib.LoadBz2Library()) GTEST_SKIP() << "libbz2 is not installed";
    EXPECT_TRUE(lib.IsLoaded());
    EXPECT_TRUE(lib.LoadBz2Library());
    EXPECT_FALSE(lib.Version().empty());
    lib.Unload();
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.Version(), "");
}

TEST(Bz2Library, MissingLibraryOrEntryPointsAnswerFalse) {
    TempDir dir;
    dir.write("s.zug", "save");
    platform::setGameFolder(dir.path());
    CBz2Library missing({"libno-such-library.so.9"});
    EXPECT_FALSE(missing.LoadBz2Library());
    // The save exists, so this failure comes from the library and not from a missing file.
    EXPECT_FALSE(missing.CompressSave("s", false));
    EXPECT_FALSE(fs::exists(dir / "s.bz2"));
    // A library that loads but lacks the entry points.
    CBz2Library wrong({"libm.so.6"});
    EXPECT_FALSE(wrong.LoadBz2Library());
    // A library that was opened in vain must not count as loaded.
    EXPECT_FALSE(wrong.IsLoaded());
    platform::setGameFolder({});
}

} // namespace
