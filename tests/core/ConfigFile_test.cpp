// The options record in config.zu and in a save's option file, the scenario
// options the tokenizer asks, and the message kind table behind both.
#include "core/ConfigFile.h"

#include "core/CriticalError.h"
#include "core/MessageKinds.h"
#include "core/Parser.h"
#include "core/Tokenizer.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

namespace {

using halbrent::test::TempDir;

// Reads in binary so that no line-end translation shifts the byte offsets the tests rely on. A
// file that cannot be opened gives an empty string, with no error here.
std::string ReadFixture(const std::string& rel) {
    std::ifstream in(halbrent::test::fixtures() / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void PutWord(std::string& bytes, std::size_t offset, int32_t v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
}

int32_t WordOf(const std::string& bytes, std::size_t offset) {
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Gives each test its own game folder, a fresh message kind table and a registered configuration.
// The table and the registered pointer outlive a test, so both are set back afterwards, while
// config still exists; otherwise one test's modes would reach the next.
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir.path());
        ResetMessageKindTable();
        SetConfigFile(&config);
    }
    void TearDown() override {
        SetConfigFile(nullptr);
        ResetMessageKindTable();
        platform::setGameFolder({});
    }
    std::string Stored() const { return dir.read("config.zu"); }

    TempDir dir;
    CConfigFile config;
};

TEST_F(ConfigFileTest, AFreshFileEqualsTheGoldenRecordWithTheComputersName) {
    config.Load();
    const std::string golden = ReadFixture("config/default_config.zu");
    const std::string written = Stored();
    // The sizes are asserted first: substr(542) throws on a string shorter than 542 bytes, and the
    // fixture is empty if it could not be read.
    ASSERT_EQ(golden.size(), 692u);
    ASSERT_EQ(written.size(), 692u);
    // The player name field (478..541) holds the computer's name.
    EXPECT_EQ(written.substr(0, 478), golden.substr(0, 478));
    EXPECT_EQ(written.substr(542), golden.substr(542));
    const std::string computer = platform::computerName();
    const std::string expected = computer.empty() ? "Player" : computer.substr(0, 63);
    EXPECT_EQ(config.GetPlayerName(), expected);
    EXPECT_EQ(written[478 + expected.size()], '\0');
    EXPECT_FALSE(dir.read("config.zu.tmp").size());
}

// The record has three runs of one byte for each of the 154 kinds, at 16, 170 and 324, and a
// kind's flag lies at the start of the run plus its number. Kind 22 is zero in the three runs;
// kind 2 is set in the first alone, at byte 18.
TEST_F(ConfigFileTest, DefaultsOfKinds2And22) {
    config.Load();
    const std::string w = Stored();
    EXPECT_EQ(w[16 + 22], 0);
    EXPECT_EQ(w[170 + 22], 0);
    EXPECT_EQ(w[324 + 22], 0);
    EXPECT_EQ(w[16 + 2], 1);
    EXPECT_EQ(w[170 + 2], 0);
    EXPECT_EQ(w[324 + 2], 0);
}

TEST_F(ConfigFileTest, AKindSwitchedOffStaysOffAfterARestart) {
    config.Load();
    SetMessageKindMode(5, 1);
    ASSERT_TRUE(config.Save());
    // The reset brings kind 5 back to shown in memory. Without it the final check would pass on
    // the value left by SetMessageKindMode, even if Load ignored the file.
    ResetMessageKindTable();
    ASSERT_EQ(MessageKindTable[5].show, 1);
    CConfigFile restarted;
    restarted.Load();
    EXPECT_EQ(MessageKindTable[5].show, 0);
    EXPECT_EQ(Stored()[16 + 5], 0);
}

TEST_F(ConfigFileTest, RejectedFilesGiveTheDefaults) {
    const std::string golden = ReadFixture("config/default_config.zu");
    struct Case {
        const char* what;
        std::string bytes;
        bool reported;
    };
    std::string foreign = golden;
    PutWord(foreign, 8, 153);
    std::string shortFile = golden.substr(0, 600);
    PutWord(shortFile, 584, 7); // would be read as a speed if the short file counted
    const Case cases[] = {
        {"a foreign header", foreign, false},
        {"a file shorter than the record", shortFile, true},
        {"an empty file", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("config.zu", c.bytes);
        // A speed that is neither the default nor the 7 in the short file: finding 2 afterwards
        // shows that Load put the defaults in place and did not leave the old record.
        config.Record().gameSpeed = 6;
        const int errors = GetCriticalErrorCount();
        config.Load();
        // The error count keeps running, so the difference is taken. A short file is an error; a
        // foreign header or an empty file is replaced silently.
        EXPECT_EQ(GetCriticalErrorCount() - errors, c.reported ? 1 : 0);
        EXPECT_EQ(config.Record().gameSpeed, 2);
        EXPECT_EQ(Stored().size(), 692u);
        EXPECT_EQ(WordOf(Stored(), 8), 154);
    }
}

TEST_F(ConfigFileTest, OutOfRangeWordsAreReportedAndTakeTheirDefaults) {
    struct Case {
        std::size_t offset;
        int32_t value;
        int32_t expected;
    };
    // Each row is an offset, the stored word and the word expected after Load. The rows for 576
    // and 584 show the upper edge: 4 and 7 stay, 5 and 8 do not. A bad word is not moved to the
    // nearest bound, as 8 gives 2 and not 7.
    const Case cases[] = {
        {576, 5, 1},     {576, 4, 4},   {580, -1, 2},   {584, 8, 2}, {584, 7, 7},
        {588, 2, 1},     {592, 101, 100}, {596, -3, 100}, {600, 5, 0}, {604, 2, 1},
        {608, -1, 1},    {612, 2, 0},   {616, 9, 1},    {628, 3, 0}, {636, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << " value " << c.value);
        std::string bytes = ReadFixture("config/default_config.zu");
        PutWord(bytes, c.offset, c.value);
        bytes[640 + 3] = 7; // a per-good switch out of range
        bytes[16 + 9] = 5;  // a message flag counts as 1
        dir.write("config.zu", bytes);
        config.Load();
        EXPECT_EQ(WordOf(Stored(), c.offset), c.expected);
        EXPECT_EQ(Stored()[640 + 3], 1);
        EXPECT_EQ(Stored()[16 + 9], 1);
    }
}

TEST_F(ConfigFileTest, NamesWithoutTheirZeroAreCutAtTheFieldEnd) {
    std::string bytes = ReadFixture("config/default_config.zu");
    // Both fields are filled to their last byte, 64 and 32, so neither has a zero to end on. Load
    // has to put one in at bytes 541 and 573, which costs the last character.
    std::memset(bytes.data() + 478, 'N', 64);
    std::memset(bytes.data() + 542, 'A', 32);
    dir.write("config.zu", bytes);
    config.Load();
    EXPECT_EQ(config.GetPlayerName(), std::string(63, 'N'));
    EXPECT_EQ(config.GetServerAddress(), std::string(31, 'A'));
    EXPECT_EQ(Stored()[478 + 63], 0);
    EXPECT_EQ(Stored()[542 + 31], 0);

    config.SetPlayerName(std::string(200, 'x'));
    config.SetServerAddress("10.0.0.1");
    EXPECT_EQ(config.GetPlayerName(), std::string(63, 'x'));
    EXPECT_EQ(config.GetServerAddress(), "10.0.0.1");
    EXPECT_EQ(config.Record().padding1[0], 0); // nothing spills past the field
}

TEST_F(ConfigFileTest, LoadFromTakesAMatchingFileAndIgnoresAForeignOne) {
    config.Load();
    std::string option = ReadFixture("config/default_config.zu");
    PutWord(option, 580, 4);
    option[16 + 7] = 0; // kind 7 not shown
    dir.write("saves/one.cfg", option);
    // The backslash path reaches the file written as saves/one.cfg. A successful LoadFrom changes
    // the record and the kind table and also rewrites config.zu, as the two checks on Stored show.
    ASSERT_TRUE(config.LoadFrom("saves\\one.cfg"));
    EXPECT_EQ(config.Record().difficulty, 4);
    EXPECT_EQ(MessageKindTable[7].show, 0);
    EXPECT_EQ(WordOf(Stored(), 580), 4);
    EXPECT_EQ(Stored()[16 + 7], 0);

    std::string foreign = option;
    PutWord(foreign, 0, 255);
    // The difficulty of 0 differs from the 4 now in force, so a foreign file taken even in part
    // would show.
    PutWord(foreign, 580, 0);
    dir.write("saves/two.cfg", foreign);
    EXPECT_FALSE(config.LoadFrom("saves\\two.cfg"));
    EXPECT_EQ(config.Record().difficulty, 4);
    EXPECT_FALSE(config.LoadFrom("saves\\missing.cfg"));
}

TEST_F(ConfigFileTest, AnOptionFileOutsideTheGameFolderIsRefused) {
    config.Load();
    const int errors = GetCriticalErrorCount();
    EXPECT_FALSE(config.LoadFrom("..\\elsewhere.cfg"));
    EXPECT_FALSE(config.LoadFrom("/etc/hostname"));
    EXPECT_EQ(GetCriticalErrorCount() - errors, 2);
}

TEST_F(ConfigFileTest, SaveAsWritesTheRecordBesideASave) {
    config.Load();
    // The default is 1, as the row for 588 above gives, so a 0 in the written file must come from
    // the record in memory.
    config.Record().fogOfWar = 0;
    ASSERT_TRUE(config.SaveAs("scenarios\\save games\\a.zug.cfg"));
    const std::string written = dir.read("scenarios/save games/a.zug.cfg");
    ASSERT_EQ(written.size(), 692u);
    EXPECT_EQ(WordOf(written, 588), 0);
}

// ---- Scenario options --------------------------------------------------------------

int ReadOptionBlock(const std::string& text, CScenarioOption& option) {
    // The text begins after the opening brace: Read takes keys up to the closing one and gives 0,
    // or -1 when the text ends first.
    CParser parser("option", text.data(), text.size());
    return option.Read(parser);
}

TEST_F(ConfigFileTest, ScenarioOptionsAreKeptByTagWithoutRegardToCase) {
    CScenarioOption a;
    ASSERT_EQ(ReadOptionBlock("tag = Historical name = \"OPT_HIST\" status = yes }", a), 0);
    EXPECT_EQ(a.tag, "Historical");
    EXPECT_EQ(a.name, "OPT_HIST"); // no text of that key
    EXPECT_EQ(a.status, 1);
    CScenarioOption b;
    ASSERT_EQ(ReadOptionBlock("tag = HISTORICAL status = no }", b), 0);
    config.AddOption(a);
    config.AddOption(b);
    // The two tags differ in case alone, so the list stays at one entry. The second one says no,
    // yet the option still counts as set: a later block does not switch it off.
    EXPECT_EQ(config.Options().size(), 1u);
    EXPECT_TRUE(config.IsOptionSet("historical"));
    EXPECT_FALSE(config.IsOptionSet("unknown"));

    // The tokenizer's conditional lines ask the record.
    const std::string script = "#I historical\na = 1\n#E\nb = 2\n#F\n";
    CTokenizer tok("script", script.data(), script.size());
    ASSERT_EQ(tok.NextToken(), 1);
    EXPECT_STREQ(tok.GetToken().Text(), "a");

    config.ClearOptions();
    EXPECT_FALSE(config.IsOptionSet("Historical"));
}

TEST_F(ConfigFileTest, AnOptionBlockReportsUnknownKeysAndBoundsItsTexts) {
    CScenarioOption o;
    const int errors = GetCriticalErrorCount();
    const std::string longTag(400, 't');
    ASSERT_EQ(ReadOptionBlock("colour = red tag = " + longTag + " other = { 1 2 } status = yes }", o), 0);
    // The two reports are for colour and for other. The braces after other are passed over as a
    // whole, or their closing one would end the block before status is read.
    EXPECT_EQ(GetCriticalErrorCount() - errors, 2);
    EXPECT_EQ(o.tag.size(), 255u);
    EXPECT_EQ(o.status, 1);
    CScenarioOption cut;
    EXPECT_EQ(ReadOptionBlock("tag = x status = yes", cut), -1);
}

// ---- Message kinds -----------------------------------------------------------------

TEST(MessageKinds, TheTableAsShipped) {
    ResetMessageKindTable();
    // Counts the kinds by style, which indexes the array directly and so must be 0 to 4. The
    // expected counts add up to the table's entries: 48 + 91 + 3 + 0 + 12 = 154.
    int styles[5] = {};
    for (int i = 0; i < kMessageKindCount; ++i) {
        const MessageKindInfo& k = MessageKindTable[i];
        EXPECT_EQ(k.kind, i);
        ++styles[k.style];
        EXPECT_EQ(k.pause, 0);
        EXPECT_EQ(k.savedPause, 0);
    }
    EXPECT_EQ(styles[0], 48);
    EXPECT_EQ(styles[1], 91);
    EXPECT_EQ(styles[2], 3);
    EXPECT_EQ(styles[3], 0);
    EXPECT_EQ(styles[4], 12);
    EXPECT_STREQ(MessageKindTable[48].key, "MILLALLINVACCEPTOTHER");
    EXPECT_STREQ(MessageKindTable[107].key, "CANMILOTHE");
    EXPECT_STREQ(MessageKindTable[114].key, "CANAVOTHE");
    EXPECT_STREQ(MessageKindTable[153].key, "DEMOTED");
    EXPECT_STREQ(MessageKindTable[1].group, "tut");
    EXPECT_STREQ(MessageKindTable[66].group, "mon");
    EXPECT_STREQ(MessageKindTable[67].group, "dip");
    EXPECT_STREQ(MessageKindTable[117].group, "mil");
}

TEST(MessageKinds, ModesEncodeAndDecode) {
    ResetMessageKindTable();
    struct Step {
        int mode;
        uint8_t show, box, pause;
    };
    // Kind 6 starts in a box; mode 1 keeps its box flag.
    const Step steps[] = {{1, 0, 1, 0}, {2, 1, 0, 0}, {1, 0, 0, 0}, {3, 1, 1, 0}, {4, 1, 1, 1}, {2, 1, 0, 0}};
    // The steps build on one another and must stay in this order. The first mode 1 finds box at 1,
    // but the second follows mode 2, which cleared it, so the same mode then leaves box at 0.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.mode);
        SetMessageKindMode(6, s.mode);
        const MessageKindInfo& k = MessageKindTable[6];
        EXPECT_EQ(k.show, s.show);
        EXPECT_EQ(k.box, s.box);
        EXPECT_EQ(k.pause, s.pause);
        EXPECT_EQ(GetMessageKindMode(6), s.mode);
    }
    // Decoding: show 0 wins over everything.
    MessageKindTable[6].show = 0;
    MessageKindTable[6].pause = 1;
    EXPECT_EQ(GetMessageKindMode(6), 1);
    EXPECT_EQ(GetMessageKindMode(-1), 1);
    ResetMessageKindTable();
}

TEST(MessageKinds, SnapshotDefaultsAndMode4) {
    ResetMessageKindTable();
    SnapshotMessageSettings();
    SetMessageKindMode(2, 4);
    SetMessageKindMode(3, 1);
    RestoreMessageSettingsSnapshot();
    EXPECT_EQ(GetMessageKindMode(2), 2);
    EXPECT_EQ(GetMessageKindMode(3), 2);
    SetMessageKindMode(22, 4);
    RestoreMessageKindDefaults(22);
    EXPECT_EQ(GetMessageKindMode(22), 1);

    // Style 1 never counts, whatever its box flag; style 4 follows its box.
    ASSERT_EQ(MessageKindTable[5].style, 1);
    MessageKindTable[5].box = 1;
    EXPECT_FALSE(IsMessageKindInMode4(5));
    EXPECT_TRUE(IsMessageKindInMode4(24));
    // Mode 2 clears the box flag of kind 24, which turns the answer to false. 154 is one past the
    // last kind and is answered with false too.
    SetMessageKindMode(24, 2);
    EXPECT_FALSE(IsMessageKindInMode4(24));
    EXPECT_FALSE(IsMessageKindInMode4(154));
    ResetMessageKindTable();
}

} // namespace
