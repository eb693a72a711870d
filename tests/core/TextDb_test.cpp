/*
 * Checks the dictionary template and the text database that answers keys with text from the csv
 * files of the game folder. The dictionary tests cover insertion order, lookups without case, the
 * bulk mode (BeginBulk, Insert, then Build) and who frees the values. The database tests write
 * small files, or use the generated sample world, then call Load with a column number and read
 * texts back with GetText. CTextDb is used through static calls, so both fixtures unload it after
 * a test.
 */
#include "core/CriticalError.h"
#include "core/Dictionary.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "platform/Files.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;

TEST(Dictionary, BalancedOrderInsertsMediansFirst) {
    struct Case {
        int n;
        std::vector<int> order;
    };
    // For 10, index 5 goes first, then 2 and 8, three to either side, then 1, 3, 7 and 9, one to
    // either side of those, and what is left, 0, 4 and 6, last.
    const Case cases[] = {
        {0, {}},
        {1, {0}},
        {2, {1, 0}},
        {3, {1, 0, 2}},
        {7, {3, 1, 5, 0, 2, 4, 6}},
        {10, {5, 2, 8, 1, 3, 7, 9, 0, 4, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(CDictionary<std::string>::BalancedOrder(c.n), c.order) << c.n;
    // Every index exactly once, whatever n.
    for (int n : {5, 64, 1000, 1001}) {
        std::vector<int> o = CDictionary<std::string>::BalancedOrder(n);
        std::sort(o.begin(), o.end());
        // The size is asserted before the loop so that the index below stays in range. After
        // sorting, o[i] == i for all n places rules out gaps and repeats.
        ASSERT_EQ(static_cast<int>(o.size()), n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(o[static_cast<size_t>(i)], i);
    }
}

TEST(Dictionary, LookupIgnoresCaseAndTellsPrefixesApart) {
    CDictionary<std::string> d;
    // "Da" is the start of "date" and "date" the start of "DATE_LONG", so a lookup that stopped
    // too early or ran too far would answer with a neighbour's text. The dictionary takes over the
    // strings made here.
    for (const char* k : {"date", "DATE_LONG", "Da", "b", "_X", "zz"}) d.Insert(k, new std::string(k));
    struct Case {
        const char* key;
        const char* value; // null: absent
    };
    const Case cases[] = {{"DATE", "date"},      {"Date", "date"}, {"date_long", "DATE_LONG"},
                          {"da", "Da"},          {"d", nullptr},   {"dates", nullptr},
                          {"B", "b"},            {"_x", "_X"},     {"ZZ", "zz"},
                          {"", nullptr},         {"zzz", nullptr}};
    for (const auto& c : cases) {
        const std::string* v = d.Lookup(c.key);
        if (c.value)
            ASSERT_TRUE(v && *v == c.value) << c.key;
        else
            EXPECT_EQ(v, nullptr) << c.key;
    }
    EXPECT_EQ(d.GetCount(), 6);
    d.Insert("DATE", new std::string("replaced")); // the old text is freed
    EXPECT_EQ(*d.Lookup("date"), "replaced");
    // The count goes up on a replacement too: six distinct keys, seven insertions, count 7.
    EXPECT_EQ(d.GetCount(), 7);
}

TEST(Dictionary, ForEachVisitsInAscendingKeyOrder) {
    CDictionary<std::string> d;
    d.BeginBulk();
    for (const char* k : {"beta", "Alpha", "al", "b", "gamma", "_first", "alphabet"})
        d.Insert(k, new std::string(k));
    EXPECT_EQ(d.Lookup("beta"), nullptr); // only collected so far
    d.Build();
    std::vector<std::string> seen;
    d.ForEach([&](const std::string* v) { seen.push_back(*v); });
    // Keys sort as lower case, so '_' (95) comes before 'a' (97), and a key comes before the
    // longer keys it begins: "al", then "Alpha", then "alphabet".
    EXPECT_EQ(seen, (std::vector<std::string>{"_first", "al", "Alpha", "alphabet", "b", "beta",
                                              "gamma"}));
}

TEST(Dictionary, BulkBuildOfSortedKeysStaysShallow) {
    auto key = [](int i) {
        char k[16];
        std::snprintf(k, sizeof k, "K%05d", i);
        return std::string(k);
    };
    CDictionary<std::string> plain, bulk;
    bulk.BeginBulk();
    for (int i = 0; i < 2000; ++i) {
        // Each dictionary gets its own string, because both free what they hold and a shared one
        // would be freed twice.
        plain.Insert(key(i).c_str(), new std::string(key(i)));
        bulk.Insert(key(i).c_str(), new std::string(key(i)));
    }
    bulk.Build();
    for (int i = 0; i < 2000; i += 37) ASSERT_EQ(*bulk.Lookup(key(i).c_str()), key(i));
    // Sorted one-by-one insertion chains the siblings of every level; the
    // balanced build keeps them a few levels deep.
    EXPECT_LT(bulk.Depth(), plain.Depth());
    // The bound comes to 22. Keys such as "K01999" have six characters, and only the last four
    // differ among the 2000 keys.
    EXPECT_LE(bulk.Depth(), 6 + 4 * 4);
    EXPECT_EQ(bulk.GetCount(), 2000);
}

TEST(Dictionary, BuildOfNoneAndOneEntry) {
    CDictionary<std::string> d;
    d.BeginBulk();
    // Build with nothing collected must leave an empty dictionary of depth 0, and a new bulk round
    // may follow on the same object.
    d.Build();
    EXPECT_EQ(d.GetCount(), 0);
    EXPECT_EQ(d.Depth(), 0);
    d.BeginBulk();
    d.Insert("only", new std::string("one"));
    d.Build();
    EXPECT_EQ(d.GetCount(), 1);
    EXPECT_EQ(*d.Lookup("ONLY"), "one");
}

// Counts living objects through an int owned by the test, so a value that is freed, or left
// behind, shows in that number.
struct Counted {
    explicit Counted(int* alive) : m_Alive(alive) { ++*m_Alive; }
    virtual ~Counted() { --*m_Alive; }
    int* m_Alive;
};

TEST(Dictionary, ObjectsAreFreedByClearAllButNotByClearNodes) {
    int alive = 0;
    // This one lives on the stack. The registry must forget it with ClearNodes before its own end,
    // or it would delete an object that was not made with new.
    Counted kept(&alive);
    {
        CDictionary<Counted> registry;
        registry.Insert("gfx\\fonts\\arial8.bmp", &kept);
        registry.ClearNodes(); // a registry of objects it does not own
        EXPECT_EQ(registry.Lookup("gfx\\fonts\\arial8.bmp"), nullptr);
    }
    EXPECT_EQ(alive, 1);
    {
        CDictionary<Counted> owning;
        owning.Insert("a1", new Counted(&alive));
        // "a2" is collected but Build is not called, so the destructor has to free both a finished
        // entry and a pending one. The 3 below are kept, a1 and a2.
        owning.BeginBulk();
        owning.Insert("a2", new Counted(&alive)); // pending values are owned too
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 1);
}

// ---- the text database ----------------------------------------------------

class TextDbFiles : public ::testing::Test {
protected:
    void SetUp() override { platform::setGameFolder(dir.path()); }
    void TearDown() override {
        // The loaded texts would otherwise stay for the next test, which expects to see only its
        // own files.
        CTextDb::Unload();
        platform::setGameFolder({});
    }
    // Writes a file below config/ with CR LF line ends, so the cases can be written with plain
    // line feeds.
    void File(const std::string& name, const std::string& text) {
        dir.write("config/" + name, platform::toCrLf(text));
    }
    TempDir dir;
};

TEST_F(TextDbFiles, RecordLayouts) {
    // A one-character key such as "A" is passed over, as are lines that begin with '#'. The two
    // characters \n in a text become CR LF. MISSING_SEMI has ten texts and no closing semicolon,
    // yet NEXT must still be read as a record of its own. The end mark is found in lower case too,
    // and nothing after it is loaded.
    File("text.csv", "#KEY;T0;T1;T2;\n"
                     "A;one character: a comment;\n"
                     "AB;two characters;t1;\n"
                     "#HASH;comment;\n"
                     "LAST;a\\nb;\n"
                     "MISSING_SEMI;x0;x1;x2;x3;x4;x5;x6;x7;x8;x9\n"
                     "NEXT;read;\n"
                     "#eof\n"
                     "AFTER;not read;\n");
    CTextDb::Load(0);
    struct Case {
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {"A", CTextDb::kUnknown},     {"ab", "two characters"},     {"#HASH", CTextDb::kUnknown},
        {"last", "a\r\nb"},           {"MISSING_SEMI", "x0"},       {"next", "read"},
        {"AFTER", CTextDb::kUnknown}, {"nowhere", CTextDb::kUnknown}, {"#eof", CTextDb::kUnknown},
    };
    for (const auto& c : cases) EXPECT_STREQ(CTextDb::GetText(c.key), c.text) << c.key;
    EXPECT_STREQ(CTextDb::GetText(static_cast<const char*>(nullptr)), CTextDb::kUnknown);
}

TEST_F(TextDbFiles, BlanksInAKeyAreReportedOncePerBlankAndKept) {
    File("text.csv", "BAD KEY HERE;kept;\n#EOF;\n");
    const int before = GetCriticalErrorCount();
    CTextDb::Load(0);
    // "BAD KEY HERE" holds two blanks, hence two reports. The record is stored all the same, under
    // the key with its blanks.
    EXPECT_EQ(GetCriticalErrorCount(), before + 2);
    EXPECT_EQ(GetLastCriticalError(), "ERROR in language file, token 'BAD KEY HERE'\n");
    EXPECT_STREQ(CTextDb::GetText("bad key here"), "kept");
}

TEST_F(TextDbFiles, MissingFilesAreSkippedQuietlyAndFilesWithoutEofEnd) {
    File("modtext.csv", "FIRST;from mod;\n"); // no #EOF line
    File("extra_txt.csv", "LATE;from extra;"); // and no final line end
    const int before = GetCriticalErrorCount();
    // Load succeeds although text.csv and other files are absent, and the error count stays as it
    // was: a missing file is no error.
    EXPECT_TRUE(CTextDb::Load(0));
    EXPECT_EQ(GetCriticalErrorCount(), before);
    EXPECT_STREQ(CTextDb::GetText("FIRST"), "from mod");
    EXPECT_STREQ(CTextDb::GetText("LATE"), "from extra");
}

TEST_F(TextDbFiles, LongKeysAndTexts) {
    const std::string longText(5000, 't');
    // Keys are cut to 255 characters and texts to 8191. The 300 K's are therefore found under 255,
    // the text of 5000 comes back whole, and the one of 9000 loses its end. Each cut record must
    // be read to its end, or the next key would be lost.
    File("text.csv", std::string(300, 'K') + ";cut key;\nLONG;" + longText + ";\n" +
                         "HUGE;" + std::string(9000, 'h') + ";\n#EOF;\n");
    CTextDb::Load(0);
    EXPECT_STREQ(CTextDb::GetText(std::string(255, 'k')), "cut key");
    EXPECT_EQ(CTextDb::GetText("LONG"), longText);
    EXPECT_EQ(std::string(CTextDb::GetText("HUGE")).size(), 8191u);
}

TEST_F(TextDbFiles, RepeatedKeysAreLoadedTheSameWayEveryTime) {
    File("modtext.csv", "SAME;from mod;\n#EOF;\n");
    File("text.csv", "SAME;from text;\nOTHER;x;\n#EOF;\n");
    CTextDb::Load(0);
    // Kept as a copy, since the text behind the pointer is replaced by the next Load. Which of the
    // two files wins is left open here; the test asks only that a reload gives the same answer.
    const std::string first = CTextDb::GetText("SAME");
    EXPECT_NE(first, CTextDb::kUnknown);
    for (int i = 0; i < 3; ++i) {
        CTextDb::Load(0);
        EXPECT_EQ(CTextDb::GetText("SAME"), first);
    }
}

class SampleTexts : public ::testing::Test {
protected:
    void SetUp() override { platform::setGameFolder(halbrent::test::sampleWorldSmall()); }
    void TearDown() override {
        CTextDb::Unload();
        platform::setGameFolder({});
    }
};

TEST_F(SampleTexts, EveryFileOfTheGeneratedWorldLoads) {
    CTextDb::Load(0);
    // A key that was not loaded answers kUnknown, so the key printed on failure tells which text
    // is missing.
    for (const char* key : {"MODTEXT_NOTE", "NEWTEXT_NOTE", "DATE", "EVENT_TEXT_NOTE",
                            "PROVINCE_NAMES_NOTE", "TECH_NAMES_NOTE", "UNIT_NAMES_NOTE",
                            "WORLD_NAMES_NOTE", "SCENARIO_TEXT_NOTE", "EXTRA_TXT_NOTE"})
        EXPECT_STRNE(CTextDb::GetText(key), CTextDb::kUnknown) << key;
}

TEST_F(SampleTexts, GeneratedRecordLayouts) {
    CTextDb::Load(0);
    struct Case {
        const char* key;
        const char* text;
    };
    // An empty text is not the same as an absent key: TXT_EMPTY and TXT_KEY_ONLY answer "", while
    // "X" and "#COMMENTED" answer kUnknown. The last row spells out the unknown text itself. Each
    // oddly formed record is followed by a TXT_AFTER_ key that shows reading picked up again at
    // the right place.
    const Case cases[] = {
        {"date", "M D, Y"},
        {"DATE", "M D, Y"},
        {"Date", "M D, Y"},
        {"TXT_LINEBREAK", "First line\r\nSecond line"},
        {"X", CTextDb::kUnknown},
        {"#COMMENTED", CTextDb::kUnknown},
        {"TXT_EMPTY", ""},
        {"TXT_NO_TRAIL", "no trail 0"},
        {"TXT_AFTER_NO_TRAIL", "Read after a record without a final semicolon"},
        {"TXT_AFTER_EMPTY_LINE", "Read after an empty line"},
        {"TXT_KEY_ONLY", ""},
        {"TXT_AFTER_KEY_ONLY", "Read after a line holding only a key"},
        {"TXT_SHORT", "only"},
        {"TXT_AFTER_SHORT", "Read after a short record"},
        {"TXT_MIXED_CASE", "Found in any case"},
        {"TXT_AFTER_EOF", CTextDb::kUnknown},
        {"NO_SUCH_KEY", "UNKNOWN STRING WANTED\n"},
    };
    for (const auto& c : cases) EXPECT_STREQ(CTextDb::GetText(c.key), c.text) << c.key;
    EXPECT_EQ(FormatText(CTextDb::GetText("TXT_FORMAT"), "Arland", 12), "Arland has 12 provinces");
    // Without the name the number does not fit %s, so that stays in the result as written and 12
    // goes to the number's place.
    EXPECT_EQ(FormatText(CTextDb::GetText("TXT_FORMAT"), 12), "%s has 12 provinces");
}

TEST_F(SampleTexts, OtherLanguageColumns) {
    struct Case {
        int column;
        const char* columns;
        const char* shortText;
        const char* noTrail;
    };
    // A column beyond the texts of a short record gives an empty text, not kUnknown: TXT_SHORT has
    // texts for columns 0 and 1 and answers "" from column 2 on.
    const Case cases[] = {
        {0, "Column text", "only", "no trail 0"},
        {1, "Column text [1]", "three texts", "no trail 1"},
        {2, "Column text [2]", "", "no trail 2"},
        {3, "Column text [3]", "", "no trail 3"},
        {9, "Column text [9]", "", "no trail 9"},
    };
    for (const auto& c : cases) {
        // Load runs again without an Unload between, so each call has to replace the texts of the
        // column before.
        CTextDb::Load(c.column);
        EXPECT_STREQ(CTextDb::GetText("TXT_COLUMNS"), c.columns);
        EXPECT_STREQ(CTextDb::GetText("TXT_SHORT"), c.shortText);
        EXPECT_STREQ(CTextDb::GetText("TXT_NO_TRAIL"), c.noTrail);
        // The record after the one without a final semicolon must be found whichever column is
        // loaded.
        EXPECT_STREQ(CTextDb::GetText("TXT_AFTER_NO_TRAIL"),
                     "Read after a record without a final semicolon");
    }
}

} // namespace
