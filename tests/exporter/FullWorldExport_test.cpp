// The full-size generated game exported: the file reads through the script
// tokenizer with balanced braces, holds a block for every converted country
// that owns provinces, and the game is the same afterwards.
#include "session/SessionTestSupport.h"

#include <regex>
#include <set>

#include "core/Keywords.h"
#include "core/Random.h"
#include "exporter/Exporter.h"
#include "platform/System.h"

using namespace session_test;

namespace {

class FullWorldExportTest : public SessionTest {
protected:
    FullWorldExportTest() : SessionTest(halbrent::test::sampleWorld()) {}
    std::string Save(const std::string& name) {
        CGame* game = GetGame();
        game->SetPath(name.c_str());
        game->RequestSave();
        game->ProcessPendingSaveLoad();
        EXPECT_TRUE(game->LastSaveSucceeded());
        return folder.dir.read(name);
    }
};

TEST_F(FullWorldExportTest, TheGeneratedGameExportsWholeAndStaysAsItWas) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    // The exports go to a scenarios folder of the test's own, not through the
    // link into the shared generated world.
    fs::remove(folder.dir / "scenarios");
    fs::create_directories(folder.dir / "scenarios" / "exported games");
    std::vector<std::string> boxes;
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.push_back(r.text);
        return platform::BoxAnswer::Ignore;
    });
    const std::string before = Save("state.zug");
    const uint32_t random = GetGameRandomState();
    const int errors = GetCriticalErrorCount();

    ASSERT_TRUE(ExportRunningGame("full"));
    const std::string path = std::string(kExportFolder) + "\\full.zug";
    EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();
    EXPECT_TRUE(boxes.empty());

    // The file reads through our own tokenizer: every brace closes, nothing
    // is reported.
    {
        CParser parser(path.c_str(), "r");
        ASSERT_TRUE(parser.IsOpen());
        int depth = 0;
        int tokens = 0;
        while (parser.NextToken()) {
            ++tokens;
            if (parser.GetToken().kind == TOKEN_OPEN_BRACE) ++depth;
            if (parser.GetToken().kind == TOKEN_CLOSE_BRACE) {
                ASSERT_GT(depth--, 0) << parser.GetLine();
            }
        }
        EXPECT_EQ(depth, 0);
        EXPECT_GT(tokens, 100000);
        EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();
    }
    const auto text = platform::readTextFile(path);
    ASSERT_TRUE(text);
    EXPECT_FALSE(std::regex_search(*text, std::regex("[ =-](nan|inf)[^a-z_]")));
    EXPECT_EQ(text->find("\t\t = 100"), std::string::npos);
    EXPECT_FALSE(std::regex_search(*text, std::regex("participant = \\{[^\\n]*   ")));
    EXPECT_EQ(text->find("id = 2609 "), std::string::npos);

    // A block for every converted country that owns provinces.
    {
        CExporter exporter("scenarios\\exported games\\again.zug", 3);
        ASSERT_TRUE(exporter.Succeeded());
        int owning = 0;
        for (const ExportCountryRecord& r : exporter.GetCountryRecords()) {
            if (r.ownedProvinces.empty()) continue;
            ++owning;
            EXPECT_NE(text->find("\tTag = " + r.tag + "  \n"), std::string::npos) << r.tag;
        }
        EXPECT_GT(owning, 50);
    }

    // An output that cannot be written shows the failure and leaves no file.
    folder.write("blocked", "x");
    {
        CExporter exporter("blocked\\out.zug", 1);
        EXPECT_FALSE(exporter.Succeeded());
    }
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(platform::fileExists("blocked\\out.zug.tmp"));

    // The game is as it was: the same save, the shared generator untouched.
    EXPECT_EQ(GetGameRandomState(), random);
    const std::string after = Save("state.zug");
    EXPECT_TRUE(before == after);
    platform::setMessageBoxHandler(nullptr);
}

} // namespace
