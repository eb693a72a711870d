// The console's commands on the headless game screen over the small
// generated world: every command's output, the switches, the grants through
// their messages, the session's groups and the files the commands write.
#include "ScreenBench.h"

#include <string>
#include <vector>

#include "core/EventClasses.h"
#include "core/Services.h"
#include "country/CommandHandlers.h"
#include "platform/Files.h"
#include "screen/Console.h"
#include "session/SessionTestSupport.h"
#include "session/Game.h"
#include "world/CountryHandlers.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Ledger.h"

namespace {

using screentest::CUnjoinedAccess;
using screentest::ScreenBench;

// Stand-in: the session of the network layer replaces this in-process
// access holding two players once two game processes run these cases.
class CSessionOfTwo : public CNetAccessBase {
public:
    // The countries are those of slots 0 and 1, and slot 0 is the local player. The object is the
    // global network access for as long as it lives, so a test limits the session by the scope of
    // this variable.
    CSessionOfTwo(int localCountry, int otherCountry) : m_Countries{localCountry, otherCountry} {
        g_pNetAccess = this;
    }
    ~CSessionOfTwo() override { g_pNetAccess = nullptr; }
    bool SessionExists() const override { return true; }
    bool SessionJoined() const override { return true; }
    bool SessionHost() const override { return true; }
    int PlayerCount() const override { return 2; }
    int LocalSlot() const override { return 0; }
    std::string PlayerName(int slot) const override { return slot == 0 ? "Anna" : "Bert"; }
    std::string PlayerCountryName(int slot) const override { return slot == 0 ? "First" : "Second"; }
    int PlayerCountry(int slot) const override { return slot >= 0 && slot < 2 ? m_Countries[slot] : -1; }

private:
    int m_Countries[2];
};

struct ConsoleCommandBench : ScreenBench {
    // The console and the handlers are installed on a screen that the base class has already
    // built. The switches are global and outlive a bench, so they are reset here and again in the
    // destructor.
    ConsoleCommandBench() {
        InstallConsole();
        CreateConsole();
        console = GetConsole();
        InstallCommandHandlers();
        InstallForceHandlers();
        Globals().switches = SGameSwitches{};
    }
    ~ConsoleCommandBench() {
        Globals().switches = SGameSwitches{};
        ResetCountryHandlers();
        DeleteConsole();
    }
    // Runs a line and answers the output lines it printed, oldest first.
    std::vector<std::string> Run(const std::string& line) {
        // The console keeps its newest line at index 0. With 5 lines before and 8 after, the
        // echoed command stands at 8 - 5 - 1 = 2, and its output at 1 and 0 is read downwards to
        // come out oldest first. This needs the earlier lines to be still held when the command
        // ends. A command that prints nothing gives an empty list.
        const size_t before = console->Lines().size();
        ConsoleExecute(line);
        std::vector<std::string> out;
        const auto& lines = console->Lines();
        EXPECT_EQ(lines[lines.size() - before - 1].kind, CConsole::kCommand);
        for (size_t i = lines.size() - before - 1; i-- > 0;) out.push_back(lines[i].text);
        return out;
    }
    CConsole* console = nullptr;
};

using Out = std::vector<std::string>;

TEST(ConsoleCommands, SwitchesToggleWithTheirLines) {
    ConsoleCommandBench bench;
    // Each case names its switch by a pointer to member, so one loop can serve them all. The
    // command runs twice, which tests both texts and leaves the switch off for the next case.
    struct Case {
        const char* command;
        bool SGameSwitches::*flag;
        const char* on;
        const char* off;
    } cases[] = {
        {"fullcontrol", &SGameSwitches::fullControl, "[CHEAT ON] You have now total control!\n",
         "[CHEAT OFF] You have lost total control!\n"},
        {"showid", &SGameSwitches::showProvinceIds, "[CHEAT ON] Province ID's now shown!\n",
         "[CHEAT OFF] Province ID's off!\n"},
        {"handsoff", &SGameSwitches::handsOff, "[CHEAT ON] Hand Offs!\n", "[CHEAT OFF] Hands Off!\n"},
        {"nofog", &SGameSwitches::fogOff, "[CHEAT ON] The fog of war is now gone!\n",
         "[CHEAT OFF] A misty fog of war suddenly appears!\n"},
        {"norevolts", &SGameSwitches::noRevolts, "[CHEAT ON] All rebels have been defeated!\n",
         "[CHEAT OFF] Rebels are hiding in the closet again!\n"},
        {"nowar", &SGameSwitches::noWar, "[CHEAT ON] The AI is a chicken and won't declare war!\n",
         "[CHEAT OFF] The AI gets courageous and may declare war again!\n"},
        {"torwick", &SGameSwitches::aiFolds, "[CHEAT] AI now folds to all demands and suggestions!\n",
         "[CHEAT] AI no longer folds to all demands and suggestions!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(bench.Run(c.command), (Out{c.on, "\n"}));
        EXPECT_TRUE(Globals().switches.*c.flag);
        EXPECT_EQ(bench.Run(c.command), (Out{c.off, "\n"}));
        EXPECT_FALSE(Globals().switches.*c.flag);
    }
    // nolimit only ever sets its switch.
    for (int i = 0; i < 2; ++i) {
        // The second run must print the same line and leave the switch on, unlike the toggles
        // above.
        EXPECT_EQ(bench.Run("nolimit"), (Out{"[CHEAT] No troop limits!\n", "\n"}));
        EXPECT_TRUE(Globals().switches.noTroopLimit);
    }
    // The fog switch is the one the screen's visibility and the options read.
    bench.Run("nofog");
    // The loop above left the fog switch off, so this one run turns it on. It must show both in
    // the global answer and in the player country's own field.
    EXPECT_TRUE(IsFogOfWarOff());
    EXPECT_TRUE(bench.player->deferredFog);
}

TEST(ConsoleCommands, AGameStartClearsTheSwitchesAndLoadAndSaveTakePlainNames) {
    // The game writes its settings into its folder: a copy of the world's.
    session_test::LinkedGameFolder world;
    gfxtest::GameFolderScope folder(world.dir.path());
    // Set before the game is made, so that finding them false afterwards is the work of the
    // constructor.
    Globals().switches.showProvinceIds = true;
    Globals().switches.fullControl = true;
    // A game of a missing file is made, but not loaded: its start has run.
    CGame game("no such file.zug", 1);
    EXPECT_FALSE(Globals().switches.showProvinceIds);
    EXPECT_FALSE(Globals().switches.fullControl);

    // The game is a local variable, so the global pointer must be put back before the test ends
    // and must not be left pointing at it.
    CRunningGame* previous = g_pGame;
    g_pGame = &game;
    InstallConsole();
    CreateConsole();
    // Accepted names are plain ones, and they get the folder and the extension: "first" becomes
    // scenarios\first.zug. A missing name, a slash, two dots or a drive letter is refused for
    // either command.
    struct Case {
        const char* line;
        const char* path; // null: refused with the usage line
        bool load;
    } cases[] = {
        {"save first", "scenarios\\first.zug", false},
        {"load second", "scenarios\\second.zug", true},
        {"save", nullptr, false},
        {"save ../x", nullptr, false},
        {"save a/b", nullptr, false},
        {"save ..", nullptr, false},
        {"save c:x", nullptr, false},
        {"load", nullptr, true},
        {"load ../../etc", nullptr, true},
        {"load x/y", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A known path before each case shows that a refused line leaves it alone.
        game.SetPath("before.zug");
        ConsoleExecute(c.line);
        const auto& lines = GetConsole()->Lines();
        if (c.path) {
            EXPECT_EQ(game.GetPath(), c.path);
            // Only the flag of the command given is checked; the other branch requires both flags
            // to stay false.
            EXPECT_EQ(c.load ? game.loadRequested : game.saveRequested, true);
            EXPECT_EQ(lines[0].text, "\n");
        } else {
            EXPECT_EQ(game.GetPath(), "before.zug");
            EXPECT_FALSE(game.loadRequested || game.saveRequested);
            // The usage text is at index 1 because a refused command prints one more line after
            // it, which is then the newest.
            EXPECT_EQ(lines[1].text, c.load ? "\n%007Usage :  %077load %077filename\n"
                                            : "\n%007Usage :  %077save %077filename\n");
        }
        // One game serves all cases, so a request left standing would make the next refused line
        // look accepted.
        game.loadRequested = game.saveRequested = false;
    }
    DeleteConsole();
    g_pGame = previous;
}

TEST(ConsoleCommands, WordsCommandsAndTheAloneRule) {
    ConsoleCommandBench bench;
    const std::string unknown = "%007?unknown %006command %005error\n";
    EXPECT_EQ(bench.Run(""), Out{"\n"});
    EXPECT_EQ(bench.Run("frobnicate"), Out{unknown});
    // A known command may have nothing to say: it answers with the bare closing line and not with
    // the error for an unknown one.
    EXPECT_EQ(bench.Run("goto"), Out{"\n"});
    EXPECT_EQ(bench.Run("AT"), Out{"\n"});
    const float cash = bench.player->cash;
    // Commands are recognised in capitals as well; the amount granted is checked on the country
    // and not only by the printed text.
    EXPECT_EQ(bench.Run("MONEY"), (Out{"[CHEAT] CASH CASH CASH!!\n", "\n"}));
    EXPECT_FLOAT_EQ(bench.player->cash, cash + 5000.0f);
    {
        // With another player in the session the cheats answer just like unknown words. The block
        // ends the session again, and the cash checked after it is still up by a single grant of
        // 5000.
        CSessionOfTwo session(ScreenBench::kPlayer, 7);
        EXPECT_EQ(bench.Run("money"), Out{unknown});
        EXPECT_EQ(bench.Run("nofog"), Out{unknown});
        EXPECT_EQ(bench.Run("grain"), Out{unknown});
        EXPECT_FALSE(Globals().switches.fogOff);
    }
    EXPECT_FLOAT_EQ(bench.player->cash, cash + 5000.0f);
    EXPECT_EQ(bench.Run("dump"), (Out{"\n%007Usage :  %077dump cid\n", "\n"}));
    // With a tag the command prints nothing at all, not even the closing line, so Run answers an
    // empty list.
    EXPECT_TRUE(bench.Run("dump ENG").empty());
    EXPECT_EQ(bench.Run("info"), Out{"\n%007Usage :  %077info cid\n"});
    EXPECT_EQ(bench.Run("info QQQ"), Out{"%007Unknown country!\n"});
    EXPECT_EQ(bench.Run("event"), (Out{"\n%007Usage :  %077event eid (cid)\n", "\n"}));
    // These two lines fix the upper limit: province 2863 is the last one accepted, and 2864 gets
    // the usage text.
    EXPECT_EQ(bench.Run("teleport 2864"), (Out{"\n%070Usage :  %077teleport %077prov\n", "\n"}));
    EXPECT_EQ(bench.Run("teleport 2863"), (Out{"\n%777Ok\n", "\n"}));
    EXPECT_EQ(bench.Run("help").size(), 13u);
    EXPECT_EQ(bench.Run("help").back(), "%070READY.\n");
}

TEST(ConsoleCommands, GrantsReachThePlayerCountryThroughItsMessages) {
    ConsoleCommandBench bench;
    CCountry& c = *bench.player;
    // A modifier of 1 and a cap far above the grant keep the sums below plain: 500 granted is
    // expected as exactly 500 more.
    c.prestigeMod = 1.0f;
    c.manpowerCap = 1.0e6f;
    const float manpower = c.manpower, leadership = c.leadership, prestige = c.prestige;
    const float transports = c.transports, grain = c.stock[kGoodsGrain], coal = c.stock[kGoodsCoal];
    EXPECT_EQ(bench.Run("manpower"), (Out{"[CHEAT] Yeah, gimme those men!\n", "\n"}));
    EXPECT_EQ(bench.Run("leadership"), (Out{"[CHEAT] Yeah, gimme those leaders!\n", "\n"}));
    EXPECT_EQ(bench.Run("prestige"), (Out{"[CHEAT] Gosh, I'm popular!\n", "\n"}));
    EXPECT_EQ(bench.Run("transports"), (Out{"[CHEAT] Thanks for the transports!\n", "\n"}));
    // Without a number the grant is 100; with one it is that number, as the 250 for coal shows.
    // The capital in "Coal" makes no difference.
    EXPECT_EQ(bench.Run("grain"), (Out{"[CHEAT] Resources added,\n", "\n"}));
    EXPECT_EQ(bench.Run("Coal 250"), (Out{"[CHEAT] Resources added,\n", "\n"}));
    EXPECT_FLOAT_EQ(c.manpower, manpower + 500.0f);
    EXPECT_FLOAT_EQ(c.leadership, leadership + 500.0f);
    EXPECT_FLOAT_EQ(c.prestige, prestige + 500.0f);
    EXPECT_FLOAT_EQ(c.transports, transports + 100.0f);
    EXPECT_FLOAT_EQ(c.stock[kGoodsGrain], grain + 100.0f);
    EXPECT_FLOAT_EQ(c.stock[kGoodsCoal], coal + 250.0f);
    // Money is booked as income of its ledger kind.
    if (c.ledger) {
        // Only a rise in the year's income is required, so the check does not depend on how the
        // sum is booked.
        const float before = c.ledger->GetYearIncome();
        bench.Run("money");
        EXPECT_GT(c.ledger->GetYearIncome(), before);
    }
}

TEST(ConsoleCommands, LanguageKeepsItsRange) {
    ConsoleCommandBench bench;
    const std::string usage = "%007usage :  %077language num should be between 0 - 9\n";
    // Both sides of the range are tried, and also a missing argument and one that is no number;
    // all four get the same usage line.
    for (const char* line : {"language 10", "language", "language -1", "language x"})
        EXPECT_EQ(bench.Run(line), Out{usage}) << line;
    EXPECT_EQ(bench.Run("language 0"), Out{CTextDb::GetText("LANGUAGE")});
}

TEST(ConsoleCommands, GroupCommandsNeedASession) {
    ConsoleCommandBench bench;
    const std::string notNet = "%007Not A Network Game\n";
    const int other = 7;
    // The second slot of the session names country 7, so that country has to exist before its tag
    // can be looked up.
    CCountry* second = CCountry::Create(other);
    ASSERT_NE(second, nullptr);
    // The flag says whether a joined session stands while the line runs. Missing arguments get the
    // usage text there, but a group number above 9, as in "creategroup a 12" or "addplayer 11
    // ENG", is answered like a game without a session.
    struct Case {
        const char* line;
        bool session;
        std::string out;
    } cases[] = {
        {"creategroup a 3", false, notNet},
        {"creategroup a 12", true, notNet},
        {"creategroup a", true, "%007Usage: %077creategroup name 0-9\n"},
        {"closegroup", true, "%007Usage: %077closegroup 0-9\n"},
        {"closegroup 3", false, notNet},
        {"messall hello", false, notNet},
        {"messall", true, "%007Usage: %077messall message\n"},
        {"messgroup 1 hi", false, notNet},
        {"messgroup 1", true, "%007Usage: %077messgroup num mess\n"},
        {"addplayer 1", true, "%007Usage: %077addplayer group COUNTRYTAG\n"},
        {"removeplayer 1", true, "%007Usage: %077removeplayer group COUNTRYTAG\n"},
        {"addplayer 11 ENG", true, notNet},
        {"addplayer 1 QQQ", true, "%007 Wrong CountryTAG\n"},
        {"listplayers", false, notNet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        if (c.session) {
            CSessionOfTwo session(ScreenBench::kPlayer, other);
            EXPECT_EQ(bench.Run(c.line), Out{c.out});
        } else {
            // Being alone has two forms, and both must give the same answer: no access object at
            // all, and one that exists but has joined nothing.
            EXPECT_EQ(bench.Run(c.line), Out{c.out}) << "no session object";
            CUnjoinedAccess alone;
            EXPECT_EQ(bench.Run(c.line), Out{c.out}) << "a session object in no session";
        }
    }

    // From here on one session lasts to the end of the test, because the group made first is
    // filled, written to, emptied and closed by the lines that follow.
    CSessionOfTwo session(ScreenBench::kPlayer, other);
    const std::string tag = second->GetTag();
    const std::string ownTag = bench.player->GetTag();
    EXPECT_EQ(bench.Run("creategroup friends 3"), Out{"%770Group Created\n"});
    ASSERT_NE(session.Group(3), nullptr);
    EXPECT_EQ(session.Group(3)->name, "friends");
    // A computer country, then the local player's own, cannot join.
    EXPECT_EQ(bench.Run("addplayer 3 " + tag), Out{"%007 Can't add ai or local player in group\n"});
    EXPECT_EQ(bench.Run("addplayer 3 " + ownTag), Out{"%007 Can't add ai or local player in group\n"});
    // This is the only change between the refusal above and the acceptance below: the same country
    // is now run by a remote human.
    SetControllerKind(other, CONTROLLER_REMOTE_HUMAN);
    EXPECT_EQ(bench.Run("addplayer 3 " + tag), Out{"%070player added to group %550#3\n"});
    // The group stores the slot in the session, here 1, and not the country's index 7.
    EXPECT_EQ(session.Group(3)->slots, std::vector<int>{1});
    EXPECT_EQ(bench.Run("messgroup 3 hi"), Out{"%070Message sent to all players in group %550#3\n"});
    EXPECT_EQ(bench.Run("messall hi"), Out{"%070 Message sent to all players\n"});
    const Out list = bench.Run("listplayers");
    // One heading and one line for each of the two players. The name is padded to 12 characters
    // and the tag to 10: "Bert" is followed by 8 spaces and a tag of three letters by 7.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "%070Name        %770Tag       %707Country");
    EXPECT_EQ(list[2], "%070Bert        %770" + tag + "       %707Second");
    EXPECT_EQ(bench.Run("removeplayer 3 " + tag), Out{"%070player has been removed from group %550#3\n"});
    EXPECT_TRUE(session.Group(3)->slots.empty());
    EXPECT_EQ(bench.Run("closegroup 3"), Out{"%770Group %007Closed\n"});
    // A closed group is gone from the session, not merely empty as it was after its last player
    // had been removed.
    EXPECT_EQ(session.Group(3), nullptr);
}

TEST(ConsoleCommands, FilesAreWrittenWithCrLf) {
    ConsoleCommandBench bench;
    halbrent::test::TempDir dir;
    // Declared after the directory and therefore destroyed before it, so the game folder is
    // switched back while the temporary directory still exists.
    gfxtest::GameFolderScope here(dir.path());
    EXPECT_EQ(bench.Run("savestats"), (Out{"\n%077Stats saved to statistics.csv\n", "\n"}));
    const std::string stats = platform::readFile("statistics.csv").value_or("");
    const std::string tag = bench.player->GetTag();
    // A search backwards from position 0 can match only there, so this asks whether the file
    // begins with the heading.
    EXPECT_EQ(stats.rfind("Tag;Country;\r\n", 0), 0u);
    EXPECT_NE(stats.find(tag + ";" + bench.player->GetName() + ";\r\n"), std::string::npos);

    EXPECT_EQ(bench.Run("state"), Out{"\n"});
    const std::string states = platform::readFile("states.txt").value_or("");
    EXPECT_EQ(states.rfind(std::string(GetAreaName(0)) + "\r\n--------------------\r\n", 0), 0u);
    const CProvince* p = GetProvince(1);
    const std::string line = "  #1 (" + std::string(p->GetName() ? p->GetName() : "") + ")\r\n";
    // The heading of an area is found by the blank line before it and the dashes after it. Area 0
    // opens the file and has no blank line before it, hence the search from 0 below. For an area
    // that is not found the search would start at npos and fail, so a missing heading cannot pass.
    const size_t area = states.find(std::string("\r\n\r\n") + GetAreaName(p->area) + "\r\n---");
    EXPECT_NE(states.find(line, p->area == 0 ? 0 : area), std::string::npos);
    // A blank line is written as \r\n\r\n, which does not contain two line feeds in a row, so a
    // match would betray a blank line without its carriage return.
    EXPECT_EQ(states.find("\n\n"), std::string::npos);

    // A country the computer runs here gets its block appended each time.
    CCountry* ai = CCountry::Create(9);
    ASSERT_NE(ai, nullptr);
    const std::string aiTag = ai->GetTag();
    // Run twice on purpose: the file must then hold the block two times, which tells appending
    // from overwriting.
    EXPECT_EQ(bench.Run("ai " + aiTag), Out{"\n"});
    EXPECT_EQ(bench.Run("ai " + aiTag), Out{"\n"});
    const std::string block = "\r\n\r\n\r\n" + std::string(ai->GetName()) + "\r\n-------------------\r\n";
    EXPECT_EQ(platform::readFile("ai_info.txt").value_or(""), block + block);
    const Out info = bench.Run("info " + aiTag);
    ASSERT_EQ(info.size(), 2u);
    EXPECT_EQ(info[0], "%777Country: " + std::string(ai->GetName()) + "\n");
    // Only the start of the cash line is compared, so the case does not depend on the country's
    // balance.
    EXPECT_EQ(info[1].rfind("%777Cash: ", 0), 0u);
    // The player's own country shows its name only.
    EXPECT_EQ(bench.Run("info " + tag).size(), 1u);
    EXPECT_EQ(bench.Run("badboy"),
              (Out{"[CHEAT] Have you been a Bad Boy? Value: 0.00\n", "\n"}));
}

} // namespace
