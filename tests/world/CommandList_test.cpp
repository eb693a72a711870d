// Reading effect commands and their lists: the type keywords, the value
// reader's order of rules, word arguments, reports, and blocks that break off.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "core/CriticalError.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/UnitTypes.h"
#include "world/CommandList.h"
#include "world/CountryTag.h"
#include "world/Goods.h"

namespace {

// Reads one command block body ("... }").
struct ReadCommand {
    // The closing brace is added here, so a body holds only the arguments, and parsing starts as
    // if the opening brace had already been taken. The text is a member and is built before the
    // parser is given its buffer.
    explicit ReadCommand(const std::string& body) : text(body + " }") {
        CParser parser("command.txt", text.data(), text.size());
        // The error count runs on across tests, so only the difference belongs to this read.
        const int before = GetCriticalErrorCount();
        answer = command.ParseCommandLine(parser);
        reports = GetCriticalErrorCount() - before;
    }
    std::string text;
    CCommand command;
    int answer = 0;
    int reports = 0;
};

// Unlike ReadCommand, this adds no closing brace: a body must bring its own, which lets the broken
// cases leave it off.
struct ReadList {
    explicit ReadList(const std::string& body, const std::string& after = "") : text(body + after) {
        CParser parser("list.txt", text.data(), text.size());
        const int before = GetCriticalErrorCount();
        answer = list.Read(parser);
        reports = GetCriticalErrorCount() - before;
        // Reading one more statement shows where the list stopped. When nothing follows, next
        // stays empty, which is what the cut-off cases expect.
        if (parser.ReadStatement() == 1) next = parser.Lhs().Text();
    }
    std::string text;
    CCommandList list;
    int answer = 0;
    int reports = 0;
    std::string next; // key of the statement after the block
};

TEST(CommandKeywords, EveryTypeWithAKeywordIsReachableAndLeadersShareOne) {
    // This counts keywords, not types. Of the 216 types from 0 to 215, 15 have no keyword, which
    // leaves 201; type 10 has two, so the count is 202.
    EXPECT_EQ(CommandKeywordCount(), 202);
    EXPECT_EQ(CommandTypeOfKeyword(KW_wakeleader), 10);
    EXPECT_EQ(CommandTypeOfKeyword(KW_leader), 10);
    EXPECT_EQ(CommandTypeOfKeyword(KW_defense), 167);
    EXPECT_EQ(CommandTypeOfKeyword(KW_TA_to_hit), 101);
    EXPECT_EQ(CommandTypeOfKeyword(KW_increase_minimum_colonization_life_rating), 214);
    EXPECT_EQ(CommandTypeOfKeyword(KW_treasury), 149);
    // A real keyword that names no command gives -1, and so do ids below and above the keyword
    // range.
    EXPECT_EQ(CommandTypeOfKeyword(KW_tag), -1);
    EXPECT_EQ(CommandTypeOfKeyword(-5), -1);
    EXPECT_EQ(CommandTypeOfKeyword(kLastKeywordId + 1), -1);

    // Types that no keyword leads to. Giving one of them a keyword means taking it out of this set
    // and raising the count above.
    const std::set<int> keywordless = {2, 3, 4, 5, 16, 19, 21, 29, 40, 42, 44, 53, 124, 128, 151};
    std::set<int> reached;
    for (const KeywordEntry& e : KeywordTable())
        if (const int t = CommandTypeOfKeyword(e.id); t >= 0) reached.insert(t);
    // The comparison works both ways: it fails for a type that lost its keyword and for a listed
    // type that gained one.
    for (int t = 0; t <= 215; ++t)
        EXPECT_EQ(reached.count(t) == 1, keywordless.count(t) == 0) << "type " << t;
}

TEST(CommandReader, ValuesFollowTheRulesInOrder) {
    const int gre = GetCountryIdByTag("GRE");
    ASSERT_GT(gre, 0);
    const std::string goods = KeywordText(GoodsKeyword(3));
    struct Case {
        std::string body;
        int type;
        float value;
        int which;
        int reports;
    };
    // The working hours from 1 to 15 fit (16 - hours) / 2 with the remainder dropped: 12 gives 2,
    // and 1 gives 15 / 2 = 7. Zero and negative numbers stay as they are. The conversion depends
    // on the type being known, so the order of the keys in a body matters. Near the end, an
    // unknown type is read as 18 with its value kept, while a body with no type leaves -1 and
    // reports nothing.
    const Case cases[] = {
        // Working hours turn into the reform level.
        {"type = maximum_workhours which = 12", 80, 0, 2, 0},
        {"type = maximum_workhours which = 14", 80, 0, 1, 0},
        {"type = maximum_workhours which = 1", 80, 0, 7, 0},
        {"type = maximum_workhours which = 15", 80, 0, 0, 0},
        {"type = maximum_workhours which = 0", 80, 0, 0, 0},
        {"type = maximum_workhours which = -3", 80, 0, -3, 0},
        // Before the type line the value is read under no type.
        {"which = 12 type = maximum_workhours", 80, 0, 12, 0},
        // A tag names its country whatever the type.
        {"type = relation which = gre value = 10", 12, 10, gre, 0},
        {"type = setflag which = GRE", 206, 0, gre, 0},
        {"type = constitution which = GRE", 71, 0, gre, 0},
        // Placeholders are plain numbers here.
        {"type = relation which = -2 value = -3", 12, -3, -2, 0},
        {"type = addcore which = -3", 22, 0, -3, 0},
        // Goods for the resource commands.
        {"type = resource which = " + goods + " value = 5.5", 86, 5.5f, 3, 0},
        // Keyword constants; "defense" is 3 unless the type's own map claims it.
        {"type = relation which = 1 value = defense", 12, 3, 1, 0},
        {"type = strata_income_mod which = rich value = 7", 122, 7, 8, 0},
        {"type = strata_income_mod which = low", 122, 0, 10, 0},
        {"type = research_pos_offset which = application", 190, 0, 5, 0},
        {"type = shock_attack when = on_upgrade", 165, 0, 0, 0},
        {"type = set_party_policy which = 1 value = pacifism", 39, 17, 1, 0},
        // Out of range numbers are clamped before they become integers.
        {"type = relation which = 99999999999999999999", 12, 0, INT_MAX, 0},
        {"type = relation which = -99999999999999999999", 12, 0, INT_MIN, 0},
        // Unknown words and types are reported.
        {"type = relation which = zzqqx", 12, 0, 0, 1},
        {"type = zzqqx value = 4", 18, 4, 0, 1},
        {"value = 2", -1, 2, 0, 0},
    };
    // The answer is 0 even for the rows that report an error, so an unknown word does not fail its
    // command. Nothing has changed the arguments since the read, so the current values and the
    // values as read must agree.
    for (const Case& c : cases) {
        ReadCommand r(c.body);
        EXPECT_EQ(r.answer, 0) << c.body;
        EXPECT_EQ(r.command.GetType(), c.type) << c.body;
        EXPECT_FLOAT_EQ(r.command.GetValue(), c.value) << c.body;
        EXPECT_FLOAT_EQ(r.command.GetValueRead(), c.value) << c.body;
        EXPECT_EQ(r.command.GetWhich(), c.which) << c.body;
        EXPECT_EQ(r.command.GetWhichRead(), c.which) << c.body;
        EXPECT_EQ(r.reports, c.reports) << c.body;
    }
}

TEST(CommandReader, OwnKeywordMapOfTheTypeComesBeforeTheConstants) {
    // "defense" is no technology school: the school map's own default wins.
    ReadCommand r("type = establishment which = defense");
    // The same word gives 3 as the value of a relation command in the table above, so 4 shows that
    // the type's map was asked first.
    EXPECT_EQ(r.command.GetWhich(), 4);
}

// A number is recorded as TOKEN_NUMBER and a word as its keyword id. An argument that was not
// given keeps token 0, which tells it apart from one given as 0.
TEST(CommandReader, TokensRecordWhatWasGiven) {
    ReadCommand r("type = add_pop which = 3 value = rich where = 17");
    EXPECT_EQ(r.command.GetTypeToken(), KW_add_pop);
    EXPECT_EQ(r.command.GetWhichToken(), TOKEN_NUMBER);
    EXPECT_EQ(r.command.GetValueToken(), KW_rich);
    EXPECT_EQ(r.command.GetWhereToken(), TOKEN_NUMBER);
    EXPECT_EQ(r.command.GetWhenToken(), 0);
    EXPECT_EQ(r.command.GetWhere(), 17);
    EXPECT_FALSE(r.command.IsExtra());

    // A word from the extra division names sets the extra mark, and which becomes its index in
    // that list, here 1.
    ReadCommand extra(std::string("type = activate_division_type which = ") +
                      DivisionExtraKeyword(1));
    EXPECT_TRUE(extra.command.IsExtra());
    EXPECT_EQ(extra.command.GetWhich(), 1);
}

TEST(CommandReader, WordArgumentsAreKeptAndCut) {
    struct Case {
        std::string body;
        std::string text;
    };
    // Longer than the 255 characters that are kept. The cut is silent: the loop below expects no
    // report.
    const std::string longWord(300, 'f');
    const Case cases[] = {
        {"type = setflag which = war_started", "war_started"},
        {"type = local_clrflag which = \"two words\"", "two words"},
        {"type = ai which = peaceful.ai", "peaceful.ai"},
        {"type = flagname which = fascist", "fascist"},
        {"type = incflag which = " + longWord, longWord.substr(0, 255)},
    };
    for (const Case& c : cases) {
        ReadCommand r(c.body);
        EXPECT_EQ(r.command.GetText(), c.text) << c.body;
        // The word goes into the text and which stays 0. A country tag is the exception: "setflag
        // which = GRE" in the table above gives the country's id.
        EXPECT_EQ(r.command.GetWhich(), 0) << c.body;
        EXPECT_EQ(r.reports, 0) << c.body;
    }
}

TEST(CommandReader, ResetTakesTheArgumentsBackToTheFile) {
    ReadCommand r("type = relation which = 4 value = 2.5 where = 7 when = 1");
    CCommand& c = r.command;
    // Each argument gets a value other than the one in the file, so a reset that missed one would
    // show.
    c.SetWhich(99);
    c.SetValue(-1);
    c.SetWhere(0);
    c.SetWhen(5);
    c.ResetArguments();
    EXPECT_EQ(c.GetWhich(), 4);
    EXPECT_FLOAT_EQ(c.GetValue(), 2.5f);
    EXPECT_EQ(c.GetWhere(), 7);
    EXPECT_EQ(c.GetWhen(), 1);
}

TEST(CommandListReader, ListsKeepFileOrderNameAndChance) {
    // The statement after the closing brace checks that the list takes its own brace and nothing
    // beyond it.
    ReadList r("name = \"Let them eat cake\" ai_chance = 35 "
               "command = { type = prestige value = 5 } "
               "command = { type = treasury value = -50 } }",
               " after = 1");
    EXPECT_EQ(r.answer, 0);
    EXPECT_EQ(r.reports, 0);
    EXPECT_EQ(r.list.GetName(), "Let them eat cake");
    EXPECT_EQ(r.list.GetAiChance(), 35);
    ASSERT_EQ(r.list.GetCommandCount(), 2);
    EXPECT_EQ(r.list.GetCommand(0).GetType(), 54);
    EXPECT_EQ(r.list.GetCommand(1).GetType(), 149);
    EXPECT_FLOAT_EQ(r.list.GetCommand(1).GetValue(), -50);
    EXPECT_EQ(r.next, "after");

    ReadList bare("command = { type = badboy value = 1 } }");
    EXPECT_EQ(bare.list.GetName(), "");
    EXPECT_EQ(bare.list.GetAiChance(), 0);

    // The bare word ai_event comes back in capitals, while the quoted name above keeps its case.
    ReadList ai("name = ai_event }");
    EXPECT_EQ(ai.list.GetName(), "AI_EVENT");

    // A copy is a list of its own.
    CCommandList copy = r.list;
    // Removing the first command moves the treasury command to index 0, so the change to 3 would
    // show as command 1 of the original if the two lists shared it.
    copy.Remove(0);
    copy.GetCommand(0).SetValue(3);
    EXPECT_EQ(r.list.GetCommandCount(), 2);
    EXPECT_FLOAT_EQ(r.list.GetCommand(1).GetValue(), -50);
    EXPECT_EQ(copy.GetName(), r.list.GetName());
}

TEST(CommandListReader, BrokenBlocksEndTheirReadAndLeaveTheRestReadable) {
    struct Case {
        const char* body;
        int answer;
        int commands;
        int reports;
        const char* next;
    };
    // An unknown key in the list ends it with -2, and the second command is not read. An unknown
    // key inside a command costs only the rest of that command, so both commands count and the
    // answer is 0. The end of the text gives -1, and a command already begun stays in the list
    // half read.
    const Case cases[] = {
        // Unknown key in the list: reported, the rest of the list passed over.
        {"command = { type = vp } colour = { 1 } command = { type = vp } } after = 1", -2, 1, 1,
         "after"},
        // Unknown key in a command: the command ends, the list reads on.
        {"command = { type = vp bogus = 3 value = 1 } command = { type = badboy } } after = 1", 0,
         2, 1, "after"},
        // Cut short by the end of the file.
        {"command = { type = vp value = 1", -1, 1, 1, ""},
        {"name = x command = { type = vp }", -1, 1, 1, ""},
        {"command = ", -1, 0, 1, ""},
    };
    for (const Case& c : cases) {
        ReadList r(c.body);
        EXPECT_EQ(r.answer, c.answer) << c.body;
        EXPECT_EQ(r.list.GetCommandCount(), c.commands) << c.body;
        // A lower bound, so one break may be reported more than once.
        EXPECT_GE(r.reports, c.reports) << c.body;
        EXPECT_EQ(r.next, c.next) << c.body;
    }
}

} // namespace
