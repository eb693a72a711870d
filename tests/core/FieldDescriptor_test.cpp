/*
 * Exercises the tree of value nodes in three ways: the exact text each node writes, who keeps a
 * node alive, and whether a written tree can be read back. Nodes count their holders; a parent
 * takes a hold on a child when it is added and gives it up when it goes away, so nodes made with
 * new are handed over and not deleted here. Writing passes a CParser and a depth down the tree,
 * and the depth decides indentation and line breaks. The round trip rebuilds a tree with ReadBlock
 * and ReadValue, which call each other for nested blocks.
 */
#include "core/FieldDescriptor.h"

#include "core/Parser.h"
#include "support/TestSupport.h"
#include "world/CountryTag.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using halbrent::test::TempDir;

// Writes a node at a depth into a file and gives back the bytes on disk.
std::string Written(const CFieldDescriptor& node, int depth = 0) {
    TempDir dir;
    const std::string path = (dir / "out.txt").string();
    {
        // The file is read only after Close has answered 0, so the text compared is complete. The
        // bytes come back unchanged, which is why the expected texts spell out \r\n.
        CParser w(path.c_str(), "w");
        EXPECT_EQ(node.Write(w, depth), 0);
        EXPECT_EQ(w.Close(), 0);
    }
    return dir.read("out.txt");
}

// The pair takes over the key node and the value, so callers pass a fresh node and keep no duty to
// free it.
CPairField* Pair(const char* key, CFieldDescriptor* value) {
    return new CPairField(new CKeywordField(key), value);
}

// Gives { a = 1 b = 2 ... } with n pairs; n may be 0 to 5, the length of the key table. The block
// has no holder yet, so the unique_ptr owns it. Call release() when passing it to another node, or
// it would be freed twice.
std::unique_ptr<CBlockField> PairsBlock(int n) {
    auto block = std::make_unique<CBlockField>();
    const char* keys[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < n; ++i)
        block->AddChild(Pair(keys[i], new CIntField(i + 1)));
    return block;
}

TEST(ValueTreeLayout, AtomsAndIds) {
    // An id of type 3 that names a country is written as its bare tag, while other ids take the
    // braces with type and id. In the table below, each atom's text ends with a space, a float
    // gets three decimals and keeps its minus sign even when it rounds to zero, and a pair without
    // a key or value writes nothing.
    const int eng = GetCountryIdByTag("ENG");
    const struct {
        std::unique_ptr<CFieldDescriptor> node;
        std::string text;
    } cases[] = {
        {std::make_unique<CIntField>(-42), "-42 "},
        {std::make_unique<CFloatField>(2.5f), "2.500 "},
        {std::make_unique<CFloatField>(-0.0004f), "-0.000 "},
        {std::make_unique<CBoolField>(false), "no "},
        {std::make_unique<CBoolField>(true), "yes "},
        {std::make_unique<CStringField>("ab"), "\"ab\" "},
        {std::make_unique<CStringField>(""), "\"\" "},
        {std::make_unique<CStringField>("say \"hi\""), "\"say 'hi'\" "},
        {std::make_unique<CStringField>("two\nlines"), "\"two\r\nlines\" "},
        // A text longer than a token holds is cut, never overflowing.
        {std::make_unique<CStringField>(std::string(600, 's')), "\"" + std::string(511, 's') + "\" "},
        {std::make_unique<CKeywordField>(KW_country), "country "},
        {std::make_unique<CKeywordField>("ENG"), "ENG "},
        {std::make_unique<CObjectIdField>(CObjectId(4712, 17)), "{ type = 4712 id = 17 } "},
        {std::make_unique<CObjectIdField>(CObjectId(3, eng)), "ENG "},
        {std::make_unique<CObjectIdField>(CObjectId(3, 296)), "REB "},
        {std::make_unique<CPairField>(KW_year, new CIntField(1836)), "year = 1836 "},
        {std::make_unique<CPairField>(nullptr, new CIntField(1)), ""},
        {std::make_unique<CPairField>(KW_year, nullptr), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Written(*c.node), c.text) << c.text;
}

TEST(ValueTreeLayout, BlocksOfMoreThanThreePairsTakeSeveralLines) {
    // Children are indented by four spaces for each level, starting at depth + 1, so depth 0 gives
    // 4 and depth 2 gives 12. The closing brace stands at the children's indentation, not at the
    // parent's.
    EXPECT_EQ(Written(*PairsBlock(4)), "{ \r\n    a = 1 \r\n    b = 2 \r\n    c = 3 \r\n    d = 4 \r\n    } ");
    EXPECT_EQ(Written(*PairsBlock(3)), "{ a = 1 b = 2 c = 3 } ");
    EXPECT_EQ(Written(*PairsBlock(0)), "{ } ");
    // Depth 3 and deeper stay on one line.
    EXPECT_EQ(Written(*PairsBlock(4), 3), "{ a = 1 b = 2 c = 3 d = 4 } ");
    // At depth 2 the children are indented three steps.
    EXPECT_EQ(Written(*PairsBlock(4), 2),
              "{ \r\n            a = 1 \r\n            b = 2 \r\n            c = 3 \r\n"
              "            d = 4 \r\n            } ");

    // Five children are more than three, but they are plain values and not pairs, so the block
    // stays on one line.
    CBlockField numbers;
    for (int i = 1; i <= 5; ++i)
        numbers.AddChild(new CIntField(i));
    EXPECT_EQ(Written(numbers), "{ 1 2 3 4 5 } ");

    // The first child decides: a value first keeps the block on one line.
    auto mixed = PairsBlock(4);
    // Five children, four of them pairs, would be enough for several lines if the count alone
    // decided.
    CBlockField led;
    led.AddChild(new CKeywordField("x"));
    led.AddChildren(mixed.release());
    EXPECT_EQ(Written(led), "{ x a = 1 b = 2 c = 3 d = 4 } ");
}

TEST(ValueTreeLayout, TopLevelObjectWithNestedBlocks) {
    // country = { tag, three nested levels of four pairs, a date-like block }
    auto level3 = PairsBlock(4);
    // Three pairs plus the data pair added next make four children, which passes the limit of
    // three. The levels are built from the inside out, since each release() hands a finished block
    // to its parent.
    auto level2 = PairsBlock(3);
    level2->AddPair(KW_data, level3.release());
    auto level1 = PairsBlock(3);
    level1->AddPair(KW_data, level2.release());
    auto* country = new CBlockField;
    country->AddPair(KW_tag, new CKeywordField("ENG"));
    country->AddPair(KW_treasury, new CFloatField(10.0f));
    country->AddPair(KW_data, level1.release());
    auto* date = new CBlockField;
    date->AddPair(KW_year, new CIntField(1836));
    date->AddPair(KW_month, new CKeywordField(KW_march));
    date->AddPair(KW_day, new CIntField(11));
    country->AddPair(KW_date, date);
    CPairField top(KW_country, country);

    // The outer block is at depth 0, so the nested data blocks are at depths 1, 2 and 3. The first
    // two are spread over lines, and the innermost stays on one line despite its four pairs. The
    // date block has only three pairs and stays on one line at depth 1.
    const std::string expected = "country = { \r\n"
                                 "    tag = ENG \r\n"
                                 "    treasury = 10.000 \r\n"
                                 "    data = { \r\n"
                                 "        a = 1 \r\n"
                                 "        b = 2 \r\n"
                                 "        c = 3 \r\n"
                                 "        data = { \r\n"
                                 "            a = 1 \r\n"
                                 "            b = 2 \r\n"
                                 "            c = 3 \r\n"
                                 "            data = { a = 1 b = 2 c = 3 d = 4 } \r\n"
                                 "            } \r\n"
                                 "        } \r\n"
                                 "    date = { year = 1836 month = march day = 11 } \r\n"
                                 "    } ";
    EXPECT_EQ(Written(top), expected);
}

TEST(ValueTreeLayout, AFailedWriteStopsAndIsPassedUp) {
    TempDir dir;
    const std::string path = (dir / "missing/folder/out.txt").string();
    // The folder does not exist, so no file can be opened. The constructor itself does not stop
    // the test; the failure shows up as -2 from the writes, and blocks and pairs must pass on that
    // same number.
    CParser w(path.c_str(), "w");
    auto block = PairsBlock(4);
    EXPECT_EQ(block->Write(w, 0), -2);
    CPairField pair(KW_year, new CIntField(1));
    EXPECT_EQ(pair.Write(w, 0), -2);
    EXPECT_EQ(CObjectIdField(CObjectId(7, 1)).Write(w, 0), -2);
    EXPECT_EQ(CStringField("x").Write(w, 0), -2);
}

// ---------------------------------------------------------------------------
// Holds and releases

int g_deleted = 0;
// Makes a node's end visible by counting destructor runs in g_deleted. The counter is shared by
// several tests, so each one sets it to 0 before it checks it.
struct Probe : CIntField {
    explicit Probe(int v) : CIntField(v) {}
    ~Probe() override { ++g_deleted; }
};

TEST(ValueTreeHolds, HoldersReleaseWhatTheyHold) {
    g_deleted = 0;
    // A new node starts without any hold. Each AddChild adds one, so being in both blocks gives 2.
    auto* shared = new Probe(1);
    {
        CBlockField a;
        a.AddChild(shared);
        {
            CBlockField b;
            b.AddChild(shared);
            EXPECT_EQ(shared->GetRefCount(), 2);
        }
        // The end of b gives up one hold only; a still has the other, so the node must live on.
        EXPECT_EQ(g_deleted, 0);
        EXPECT_EQ(shared->GetRefCount(), 1);
        // A null child is ignored and takes no place in the block.
        a.AddChild(nullptr);
        EXPECT_EQ(a.GetCount(), 1);
    }
    EXPECT_EQ(g_deleted, 1);

    g_deleted = 0;
    auto* child = new Probe(2);
    CBlockField block;
    block.AddChild(child);
    EXPECT_TRUE(block.ContainsChild(child));
    block.RemoveChild(child);
    // The block had the only hold, so taking the child out also destroys it.
    EXPECT_EQ(g_deleted, 1);
    EXPECT_EQ(block.GetCount(), 0);
    block.RemoveChild(child); // not a child any more: nothing happens
    EXPECT_EQ(g_deleted, 1);
}

TEST(ValueTreeHolds, AddChildrenMovesTheChildrenAndFreesTheOtherBlock) {
    // A block that counts its own destruction, to show that AddChildren disposes of the emptied
    // source.
    struct CountedBlock : CBlockField {
        ~CountedBlock() override { ++g_deleted; }
    };
    g_deleted = 0;
    CBlockField target;
    target.AddChild(new CIntField(0));
    auto* other = new CountedBlock;
    auto* first = new CIntField(1);
    auto* second = new CIntField(2);
    other->AddChild(first);
    other->AddChild(second);
    target.AddChildren(other);
    EXPECT_EQ(g_deleted, 1); // the other block is gone
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.GetChild(1), first);
    EXPECT_EQ(target.GetChild(2), second);
    // The hold moved along with the child. A count of 2 would mean that the old block's hold was
    // never given up, and the node would never be freed.
    EXPECT_EQ(first->GetRefCount(), 1);

    // AddChildren lets go of one hold: a block held once more survives, emptied.
    auto* kept = new CBlockField;
    // Two holds are taken: AddChildren gives up one, and the second keeps the block alive so that
    // it can be looked at afterwards. The Release below gives up that last one.
    kept->Hold();
    kept->Hold();
    kept->AddChild(new CIntField(3));
    target.AddChildren(kept);
    EXPECT_EQ(kept->GetCount(), 0);
    EXPECT_EQ(kept->GetRefCount(), 1);
    EXPECT_EQ(target.GetCount(), 4);
    CFieldDescriptor::Release(kept);

    target.AddChildren(new CIntField(4)); // a single node is added as a child
    target.AddChildren(nullptr);
    // Four children before, one from the single node, none from the null.
    EXPECT_EQ(target.GetCount(), 5);
}

TEST(ValueTreeHolds, SetValueAssignsOrReplaces) {
    g_deleted = 0;
    auto* old = new Probe(1);
    CPairField pair(KW_amount, old);
    CIntField seven(7);
    // The old node copies the number and stays in the pair, and the argument is not kept. That is
    // why a local variable can be passed here. The returned pointer tells which node the pair now
    // holds.
    EXPECT_EQ(pair.SetValue(&seven), old); // the int takes the value
    EXPECT_EQ(pair.GetValue()->GetInt(), 7);

    auto* block = new CBlockField;
    CPairField blockPair(KW_data, block);
    auto* replacement = new CIntField(9);
    // Here the argument itself becomes the pair's value and gains a hold, so it must come from
    // new. A caller that cannot be sure of an assignment has to compare the returned pointer with
    // what it passed.
    EXPECT_EQ(blockPair.SetValue(replacement), replacement); // a block cannot assign
    EXPECT_EQ(replacement->GetRefCount(), 1);
    EXPECT_EQ(blockPair.GetValue(), replacement);

    // The last column is the answer expected from Assign. Keyword and block nodes refuse even a
    // source of their own kind, so SetValue on a pair that holds one has to replace it.
    const struct {
        std::unique_ptr<CFieldDescriptor> target;
        std::unique_ptr<CFieldDescriptor> source;
        bool taken;
    } cases[] = {
        {std::make_unique<CFloatField>(0.0f), std::make_unique<CFloatField>(1.5f), true},
        {std::make_unique<CBoolField>(false), std::make_unique<CBoolField>(true), true},
        {std::make_unique<CStringField>("a"), std::make_unique<CStringField>("b"), true},
        {std::make_unique<CObjectIdField>(CObjectId()), std::make_unique<CObjectIdField>(CObjectId(7, 3)), true},
        {std::make_unique<CKeywordField>(KW_yes), std::make_unique<CKeywordField>(KW_no), false},
        {std::make_unique<CBlockField>(), std::make_unique<CBlockField>(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.target->Assign(*c.source), c.taken);
        // All four getters are compared for each kind of node, so a getter that does not fit the
        // kind must still give equal answers for target and source.
        if (c.taken) {
            EXPECT_EQ(c.target->GetFloat(), c.source->GetFloat());
            EXPECT_EQ(c.target->GetBool(), c.source->GetBool());
            EXPECT_STREQ(c.target->GetString(), c.source->GetString());
            EXPECT_EQ(c.target->GetObjectId(), c.source->GetObjectId());
        }
    }
}

TEST(ValueTreeHolds, QueriesAndClones) {
    CPairField pair(KW_year, new CIntField(1836));
    EXPECT_EQ(pair.GetKeywordId(), KW_year);
    EXPECT_STREQ(pair.GetKeyName(), "year");
    EXPECT_TRUE(pair.IsPair());
    EXPECT_FALSE(pair.IsAtom());
    EXPECT_EQ(pair.AsAtom(), nullptr);
    EXPECT_EQ(pair.AsPair(), &pair);

    // An object id acts as its own key and its own value, and reports KW_id as its keyword, so
    // code that expects a pair can ask it the same questions.
    CObjectIdField id(CObjectId(7, 5));
    EXPECT_EQ(id.GetKeywordId(), KW_id);
    EXPECT_EQ(id.GetKey(), &id);
    EXPECT_TRUE(id.IsAtom());
    EXPECT_EQ(id.GetValue(), &id);
    CBlockField block;
    EXPECT_EQ(block.AsBlock(), &block);
    EXPECT_TRUE(block.IsAtom());
    EXPECT_EQ(CIntField(3).AsBlock(), nullptr);
    EXPECT_STREQ(CKeywordField("ENG").GetKeyName(), "ENG");

    // A clone writes the same text and is independent.
    auto original = PairsBlock(4);
    original->AddChild(new CPairField(KW_id, new CObjectIdField(CObjectId(4712, 3))));
    // The clone belongs to the caller and has no holder yet, hence the unique_ptr.
    std::unique_ptr<CFieldDescriptor> copy(original->Clone());
    EXPECT_EQ(Written(*copy), Written(*original));
    std::unique_ptr<CFieldDescriptor> pairCopy(pair.Clone());
    EXPECT_EQ(Written(*pairCopy), "year = 1836 ");
    // The value was copied too. If both pairs shared one node, SetValue on one could change the
    // other.
    EXPECT_NE(pairCopy->GetValue(), pair.GetValue());
}

// ---------------------------------------------------------------------------
// Round trip: build a tree, write it, read it back, write that again.

// Reads the body of a block (after its opening brace) into a tree. Lists of
// numbers stand under "list", object ids under "id", free words under "tag";
// every other 1445 value is a string.
CFieldDescriptor* ReadValue(CParser& p, int key);

// Call this when the opening brace has already been read, as it has after a statement whose right
// side is a block. ReadStatement answers 1 for each key and value and 0 at the closing brace,
// which NextToken then steps over so that the outer block can go on.
CBlockField* ReadBlock(CParser& p) {
    auto* block = new CBlockField;
    for (;;) {
        const int r = p.ReadStatement();
        if (r == 0) {
            p.NextToken();
            return block;
        }
        // Other answers are errors. Returning the part read so far ends the loop, and the failure
        // is still recorded.
        if (r != 1) {
            ADD_FAILURE() << "statement answer " << r;
            return block;
        }
        // The key is taken before ReadValue runs, because a nested block reads further statements
        // through the same parser. A word that is no keyword arrives as TOKEN_STRING and is kept
        // by its text; otherwise the kind itself is the keyword's number.
        const int key = p.Lhs().kind;
        CFieldDescriptor* keyNode = key == TOKEN_STRING ? new CKeywordField(p.Lhs().Text())
                                                        : new CKeywordField(key);
        block->AddChild(new CPairField(keyNode, ReadValue(p, key)));
    }
}

CFieldDescriptor* ReadValue(CParser& p, int key) {
    // Used only in branches that have read nothing further, so it still stands for this
    // statement's right side.
    const CToken& v = p.Rhs();
    // A list holds bare numbers and no statements, so it needs its own reader. ReadIntList also
    // takes the closing brace, so no NextToken follows here.
    if (key == KW_list) {
        EXPECT_TRUE(p.RhsIsBlock());
        CList<int> numbers;
        EXPECT_EQ(p.ReadIntList(numbers), 0);
        auto* block = new CBlockField;
        for (int n : numbers)
            block->AddChild(new CIntField(n));
        return block;
    }
    // Undoes both written forms: a bare tag such as ENG is looked up and given the country type,
    // while braces supply type and id one by one, in either order. The brace loop stops at the
    // closing brace, which NextToken then takes.
    if (key == KW_id) {
        if (!p.RhsIsBlock())
            return new CObjectIdField(CObjectId(kIdTypeCountry, GetCountryIdByTag(v.Text())));
        CObjectId id;
        while (p.ReadStatement() == 1) {
            if (p.Lhs().kind == KW_type)
                id.type = static_cast<int16_t>(p.Rhs().GetInt());
            else
                id.id = p.Rhs().GetInt();
        }
        p.NextToken();
        return new CObjectIdField(id);
    }
    if (p.RhsIsBlock())
        return ReadBlock(p);
    // The decimal point tells the two number nodes apart: 1234.500 becomes a float and -7 an int.
    // This works because floats are written with three decimals even when they are whole, as in
    // 10.000.
    if (v.kind == TOKEN_NUMBER)
        return std::strchr(v.Text(), '.') ? static_cast<CFieldDescriptor*>(new CFloatField(v.GetFloat()))
                                           : new CIntField(v.GetInt());
    // These two are keywords as well, so they must be caught before the last line, which would
    // make plain keyword nodes of them.
    if (v.kind == KW_yes || v.kind == KW_no)
        return new CBoolField(v.kind == KW_yes);
    // A bare word and a quoted text both arrive as TOKEN_STRING, so only the key can tell them
    // apart. Without the check for KW_tag, FRA would be written back in quotes.
    if (v.kind == TOKEN_STRING)
        return key == KW_tag ? static_cast<CFieldDescriptor*>(new CKeywordField(v.Text()))
                             : new CStringField(v.Text());
    return new CKeywordField(v.kind);
}

// Builds one tree with each kind of node, where n is the length of the number list and may be 0.
// The caller takes over the result. The order of the pairs matters: the round trip looks them up
// by position, from tag at 0 to list at 8.
CBlockField* BuildSample(int n) {
    auto* root = new CBlockField;
    root->AddPair(KW_tag, new CKeywordField("FRA"));
    root->AddPair(KW_name, new CStringField("La \"Grande\" Nation\nsecond line"));
    root->AddPair(KW_treasury, new CFloatField(1234.5f));
    root->AddPair(KW_selectable, new CBoolField(true));
    root->AddPair(KW_capital, new CIntField(-7));
    root->AddPair(KW_religion, new CKeywordField(KW_catholic));
    root->AddPair(KW_id, new CObjectIdField(CObjectId(4713, 99)));
    root->AddPair(KW_id, new CObjectIdField(CObjectId(3, GetCountryIdByTag("ENG"))));
    auto* list = new CBlockField;
    for (int i = 0; i < n; ++i)
        list->AddChild(new CIntField(i * 3));
    root->AddPair(KW_list, list);
    // Walks down as the blocks are nested: each new block is attached to the one before and then
    // becomes the parent. Five levels cover both layouts, since blocks at depth 3 and deeper are
    // written on one line. The amounts show the level, such as 20 to 23 at the third.
    auto* nest = root;
    for (int depth = 0; depth < 5; ++depth) {
        auto* inner = new CBlockField;
        for (int i = 0; i < 4; ++i)
            inner->AddPair(KW_amount, new CIntField(depth * 10 + i));
        nest->AddPair(KW_data, inner);
        nest = inner;
    }
    return root;
}

TEST(ValueTreeRoundTrip, WrittenTreesReadBackUnchanged) {
    TempDir dir;
    const std::string first = (dir / "first.txt").string();
    const std::string second = (dir / "second.txt").string();
    {
        CParser w(first.c_str(), "w");
        for (int n : {0, 3, 12}) {
            CPairField top(KW_country, BuildSample(n));
            ASSERT_EQ(top.Write(w, 0), 0);
            // A pair writes no line break after itself, so one is added between the top-level
            // objects.
            ASSERT_EQ(w.WriteToken(CToken::Of(TOKEN_LINE_BREAK)), 0);
        }
        ASSERT_EQ(w.Close(), 0);
    }
    std::vector<std::unique_ptr<CFieldDescriptor>> read;
    {
        CParser r(first.c_str(), "r");
        while (r.ReadStatement() == 1) {
            ASSERT_EQ(r.Lhs().kind, KW_country);
            ASSERT_TRUE(r.RhsIsBlock());
            read.emplace_back(new CPairField(KW_country, ReadBlock(r)));
        }
    }
    // The loop above also ends on an error answer, so the count proves that all three objects were
    // read.
    ASSERT_EQ(read.size(), 3u);
    {
        CParser w(second.c_str(), "w");
        for (auto& top : read) {
            ASSERT_EQ(top->Write(w, 0), 0);
            ASSERT_EQ(w.WriteToken(CToken::Of(TOKEN_LINE_BREAK)), 0);
        }
        ASSERT_EQ(w.Close(), 0);
    }
    // The texts are compared, not the trees, because the first write already changes a string:
    // double quotes inside it become single ones. The second write finds nothing left to change,
    // so both files must match byte for byte.
    EXPECT_EQ(dir.read("second.txt"), dir.read("first.txt"));

    // A few values checked directly.
    CBlockField* root = read[2]->GetValue()->AsBlock();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetChild(0)->GetValue()->GetKeyName(), "FRA");
    EXPECT_STREQ(root->GetChild(1)->GetValue()->GetString(), "La 'Grande' Nation\nsecond line");
    EXPECT_FLOAT_EQ(root->GetChild(2)->GetValue()->GetFloat(), 1234.5f);
    EXPECT_TRUE(root->GetChild(3)->GetValue()->GetBool());
    EXPECT_EQ(root->GetChild(4)->GetValue()->GetInt(), -7);
    EXPECT_EQ(root->GetChild(5)->GetValue()->GetKeywordId(), KW_catholic);
    EXPECT_EQ(root->GetChild(6)->GetValue()->GetObjectId(), CObjectId(4713, 99));
    EXPECT_EQ(root->GetChild(7)->GetValue()->GetObjectId(), CObjectId(3, GetCountryIdByTag("ENG")));
    EXPECT_EQ(root->GetChild(8)->GetValue()->AsBlock()->GetCount(), 12);
}

} // namespace
