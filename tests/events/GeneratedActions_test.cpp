// The actions of the generated event files on the full-size world: every
// list reads without a report, each event has its four, and together they use
// every command keyword.
#include "session/SessionTestSupport.h"

#include <set>

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "world/CommandList.h"

using namespace session_test;

namespace {

struct ReadActions {
    int id = 0;
    int lists = 0;
};

// The action blocks of an event file and the files it includes, each read by
// the command list reader; the keywords of their "type" lines are collected.
void ReadActionFile(const std::string& path, std::vector<ReadActions>& out,
                    std::set<int>& typeTokens, int depth) {
    ASSERT_LT(depth, 4);
    CParser p(path.c_str(), "r");
    ASSERT_TRUE(p.IsOpen()) << path;
    p.ReadToEnd([&]() -> int {
        if (p.Lhs().kind == KW_include) {
            ReadActionFile(p.Rhs().Text(), out, typeTokens, depth + 1);
            return 0;
        }
        if (p.Lhs().kind != KW_event || !p.RhsIsBlock()) return p.RhsIsBlock() ? p.SkipBlock() : 0;
        ReadActions e;
        const int answer = p.ReadBlock([&]() -> int {
            const int key = p.Lhs().kind;
            if (key == KW_id) {
                e.id = p.Rhs().GetInt();
            } else if (key >= KW_action_a && key <= KW_action_d && p.RhsIsBlock()) {
                CCommandList list;
                const int read = list.Read(p);
                EXPECT_EQ(read, 0) << "event " << e.id;
                EXPECT_GT(list.GetCommandCount(), 0) << "event " << e.id;
                // Every fourth event takes its action texts from EVENTACT.
                if (e.id % 4 != 0) {
                    EXPECT_NE(list.GetName(), "") << "event " << e.id;
                }
                for (int i = 0; i < list.GetCommandCount(); ++i)
                    typeTokens.insert(list.GetCommand(i).GetTypeToken());
                ++e.lists;
                return read;
            } else if (p.RhsIsBlock()) {
                return p.SkipBlock();
            }
            return 0;
        });
        out.push_back(e);
        return answer;
    });
}

class GeneratedActionsTest : public SessionTest {
protected:
    GeneratedActionsTest() : SessionTest(halbrent::test::sampleWorld()) {}
};

TEST_F(GeneratedActionsTest, EveryActionListReadsWithoutAReport) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    const int before = GetCriticalErrorCount();
    std::vector<ReadActions> events;
    std::set<int> typeTokens;
    for (const char* file : {"db\\events\\events.txt", "db\\events\\campaigns.txt"})
        ReadActionFile(file, events, typeTokens, 0);
    EXPECT_EQ(GetCriticalErrorCount(), before) << GetLastCriticalError();
    ASSERT_GE(events.size(), 1000u);
    for (const ReadActions& e : events)
        EXPECT_EQ(e.lists, 4) << "event " << e.id;

    int keywords = 0;
    for (const KeywordEntry& k : KeywordTable()) {
        if (CommandTypeOfKeyword(k.id) < 0) continue;
        ++keywords;
        EXPECT_TRUE(typeTokens.count(k.id)) << k.text;
    }
    EXPECT_EQ(keywords, 202);
}

} // namespace
