#include <gtest/gtest.h>

#include <string>

#include "platform/Files.h"
#include "session/VersionRecord.h"
#include "support/TestSupport.h"

using halbrent::test::TempDir;

namespace {

struct GameFolder {
    explicit GameFolder(const TempDir& dir) { platform::setGameFolder(dir.path()); }
    ~GameFolder() { platform::setGameFolder(std::filesystem::path()); }
};

} // namespace

TEST(ChecksumFile, WorkedValues) {
    struct Case {
        const char* name;
        std::string bytes;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a whole number of words", "abcdefgh", 0x6257564Au},
        {"a last word of one byte over the word before it", "abcde", 0x5A534E4Au},
        {"one word", "abcd", 0xC8C6C4C2u},
        // Shorter than a word: the high bytes come from the zeroed buffer.
        {"two bytes", "ab", 0x0000C4C2u},
        {"an empty file", "", 0u},
    };
    TempDir dir;
    GameFolder folder(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("db/data.txt", c.bytes);
        EXPECT_EQ(static_cast<uint32_t>(ChecksumFile("db\\data.txt")), c.expected);
    }
    EXPECT_EQ(ChecksumFile("db\\missing.txt"), 0);
}

TEST(ChecksumFile, OnlyTheLast128BytesCount) {
    TempDir dir;
    GameFolder folder(dir);
    std::string bytes(400, 'x');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    dir.write("f.txt", bytes);
    const uint32_t base = static_cast<uint32_t>(ChecksumFile("f.txt"));

    // A byte before the last 128 changes nothing.
    std::string early = bytes;
    early[400 - 129] ^= 0x55;
    dir.write("f.txt", early);
    EXPECT_EQ(static_cast<uint32_t>(ChecksumFile("f.txt")), base);

    // The lowest bit of the fourth byte from the end moves the sum by 2.
    std::string late = bytes;
    late[400 - 4] ^= 1;
    dir.write("f.txt", late);
    const uint32_t changed = static_cast<uint32_t>(ChecksumFile("f.txt"));
    EXPECT_TRUE(changed - base == 2u || base - changed == 2u) << std::hex << base << " " << changed;

    // Any byte in the last 128 does count.
    std::string last = bytes;
    last[400 - 8] ^= 0x40;
    dir.write("f.txt", last);
    EXPECT_NE(static_cast<uint32_t>(ChecksumFile("f.txt")), base);
}

TEST(ComputeDataChecksum, SumsTheRuleFilesOnly) {
    TempDir dir;
    GameFolder folder(dir);
    dir.write("db/province.csv", "abcdefgh");   // first file of the list
    dir.write("db/Units/Torpedo_Boat.txt", "abcde"); // last one, any case
    dir.write("db/events/events.txt", "not part of it");
    dir.write("scenarios/1836.zug", "nor this");
    ComputeDataChecksum();
    const VersionRecord& r = GetVersionRecord();
    EXPECT_EQ(r.versionCode, 131103);
    EXPECT_EQ(r.versionText, "Halbrent - 2.01");
    EXPECT_EQ(static_cast<uint32_t>(r.dataChecksum), 0x6257564Au + 0x5A534E4Au);

    // Event files and scenarios do not take part.
    dir.write("db/events/events.txt", "changed");
    dir.write("scenarios/1836.zug", "changed as well");
    ComputeDataChecksum();
    EXPECT_EQ(static_cast<uint32_t>(GetVersionRecord().dataChecksum), 0x6257564Au + 0x5A534E4Au);

    // Without any rule file the sum is 0; missing files add nothing.
    TempDir empty;
    GameFolder other(empty);
    ComputeDataChecksum();
    EXPECT_EQ(GetVersionRecord().dataChecksum, 0);
}

TEST(ComputeDataChecksum, SampleWorldGivesAStableNonZeroSum) {
    platform::setGameFolder(halbrent::test::sampleWorld());
    ComputeDataChecksum();
    const int32_t first = GetVersionRecord().dataChecksum;
    ComputeDataChecksum();
    EXPECT_EQ(GetVersionRecord().dataChecksum, first);
    EXPECT_NE(first, 0);
    platform::setGameFolder(std::filesystem::path());
}
