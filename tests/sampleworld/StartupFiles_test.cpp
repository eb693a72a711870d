// The files start-up reads first, as the sample-world generator writes them,
// read back the way the game reads them.
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string bytesOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    EXPECT_TRUE(in.good()) << p;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The game reads these files in pieces that end at every CR and every LF,
// so a CR LF line costs two reads, the second one empty.
std::vector<std::string> reads(const std::string& bytes) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ';')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

class StartupFiles : public ::testing::TestWithParam<int> {
protected:
    std::filesystem::path world() const {
        return GetParam() == 0 ? halbrent::test::sampleWorld() : halbrent::test::sampleWorldSmall();
    }
};

TEST_P(StartupFiles, SettingsFileHasSevenCrLfLinesAtTheirPlaces) {
    const std::string bytes = bytesOf(world() / "settings.cfg");
    EXPECT_EQ(bytes, "0\r\n0\r\n0\r\n\"SCREEN_SIZE_X 1024\"\r\n\"SCREEN_SIZE_Y 768\"\r\n"
                     "\"MUSIC_ON\"\r\n\"localhost\"\r\n");
    const std::vector<std::string> r = reads(bytes);
    ASSERT_EQ(r.size(), 14u);
    for (size_t i = 1; i < r.size(); i += 2)
        EXPECT_EQ(r[i], "") << "every second read is empty";
    // 7th read: the screen width from character 15 on.
    ASSERT_GE(r[6].size(), 19u);
    EXPECT_EQ(std::stoi(r[6].substr(15)), 1024);
    // 11th read: music on (no 'F' at character 9).
    ASSERT_GE(r[10].size(), 10u);
    EXPECT_NE(r[10][9], 'F');
    // 13th read: the lobby host in quotes, longer than two characters.
    ASSERT_GT(r[12].size(), 2u);
    EXPECT_EQ(r[12].substr(1, r[12].size() - 2), "localhost");
}

TEST_P(StartupFiles, MusicIniNamesTheMusicFolderFromCharacterSixOfItsSecondLine) {
    const std::vector<std::string> r = reads(bytesOf(world() / "music.ini"));
    ASSERT_GE(r.size(), 3u);
    ASSERT_GT(r[2].size(), 6u);
    EXPECT_EQ(r[2].substr(6), "music");
}

TEST_P(StartupFiles, TextTableHasTheStartUpKeysInTenColumnsAndEnds) {
    const std::string bytes = bytesOf(world() / "config" / "text.csv");
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    std::vector<std::string> lines;
    for (const std::string& r : reads(bytes))
        if (!r.empty()) lines.push_back(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(fields(lines.back())[0], "#EOF");
    std::vector<std::string> keys;
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::vector<std::string> f = fields(lines[i]);
        ASSERT_EQ(f.size(), 12u) << lines[i] << ": a key, ten texts and a closing ';'";
        EXPECT_EQ(f[11], "");
        if (f[0][0] == '#') continue;
        EXPECT_GE(f[0].size(), 2u);
        EXPECT_EQ(f[0].find(' '), std::string::npos) << "keys hold no blanks";
        keys.push_back(f[0]);
        if (f[0] == "DATE") {
            EXPECT_EQ(f[1], "M D, Y");
        }
    }
    for (const char* k :
         {"DATE", "JANUARY", "DECEMBER", "INIT_SOUND", "INIT_INTERFACE", "INIT_GAMEMAP_SPRITES",
          "INIT_GLOBALS", "ERROR_SOUND_NAME", "ERROR_SOUND_DESC"})
        EXPECT_NE(std::find(keys.begin(), keys.end(), k), keys.end()) << k;
}

// The game finds its files whatever the case of their names: two entries of
// one folder whose names differ only in case leave it finding one of them and
// missing what lies in the other.
TEST_P(StartupFiles, NoTwoNamesOfAFolderDifferOnlyInCase) {
    std::vector<std::filesystem::path> folders{world()};
    while (!folders.empty()) {
        const std::filesystem::path folder = folders.back();
        folders.pop_back();
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            names.push_back(name);
            if (entry.is_directory()) folders.push_back(entry.path());
        }
        std::sort(names.begin(), names.end());
        const auto twin = std::adjacent_find(names.begin(), names.end());
        EXPECT_EQ(twin, names.end()) << folder << ": " << (twin == names.end() ? "" : *twin);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSizes, StartupFiles, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Full" : "Small"; });

} // namespace
