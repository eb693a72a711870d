// The peace offer's save block: written and read back alike, and every
// malformed list reported without a write past the offer's entries.
#include <string>

#include "DiplomacyFixture.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "military/PeaceOffer.h"
#include "support/TestSupport.h"
#include "world/CountryTag.h"

namespace {

using PeaceOfferBlock = DiplomacyTest;

// Puts the block through a real file: written as the value of a peace key, closed, opened again
// and handed to the offer's reader after the opening brace. Answers the reader's result, or -99 if
// the file does not open with "peace = {".
int WriteThenRead(CFieldDescriptor* block, CPeaceOffer& loaded, std::string* text = nullptr) {
    halbrent::test::TempDir dir;
    const std::string path = (dir / "block.txt").string();
    {
        CParser out(path.c_str(), "w");
        CPairField pair(KW_peace, block);
        EXPECT_EQ(pair.Write(out, 0), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    if (text) *text = dir.read("block.txt");
    CParser in(path.c_str(), "r");
    if (in.ReadStatement() != 1 || in.Lhs().kind != KW_peace || !in.RhsIsBlock()) return -99;
    const int r = loaded.Read(&in);
    // -1 is the end of the input. A reader that stopped short of its closing brace would leave a
    // statement to be found here.
    EXPECT_EQ(in.ReadStatement(), -1) << "the block was not read to its end";
    return r;
}

// Reads the body of "peace = { <body> }".
int ReadText(const std::string& body, CPeaceOffer& offer) {
    // The text is declared before the parser, so its bytes outlive the parser that is given a
    // pointer to them.
    const std::string text = "peace = { " + body + " }";
    CParser in("offer", text.data(), text.size());
    if (in.ReadStatement() != 1 || !in.RhsIsBlock()) return -99;
    return offer.Read(&in);
}

TEST_F(PeaceOfferBlock, AWrittenOfferReadsBackEqual) {
    CPeaceOffer saved;
    saved.war = CObjectId(4713, 12);
    saved.from = 1;
    saved.to = 2;
    saved.type = 3;
    saved.separateTo = 1;
    saved.annexation = 1;
    saved.demanding = 1;
    saved.colonyStop = 1;
    saved.access = 1;
    saved.humiliate = 1;
    saved.continent = 2;
    saved.years = 5;
    saved.value = 1.5f;
    // The two lists run in parallel: province 11 goes with owner 0. The 0 stands in the middle so
    // that a reader dropping it would shift owner 3 and fail.
    saved.provinces = {10, 11, 2863};
    saved.newOwners = {1, 0, 3};
    CPeaceOffer loaded;
    std::string text;
    ASSERT_EQ(WriteThenRead(saved.Write(), loaded, &text), 0) << text;
    EXPECT_EQ(text.find("numberofcolonies"), std::string::npos);
    EXPECT_EQ(loaded.war, saved.war);
    EXPECT_EQ(loaded.from, 1);
    EXPECT_EQ(loaded.to, 2);
    EXPECT_EQ(loaded.type, 3);
    EXPECT_EQ(loaded.separateFrom, 0);
    EXPECT_EQ(loaded.separateTo, 1);
    EXPECT_EQ(loaded.annexation, 1);
    EXPECT_EQ(loaded.demanding, 1);
    EXPECT_EQ(loaded.exclusionAct, 0);
    EXPECT_EQ(loaded.colonyStop, 1);
    EXPECT_EQ(loaded.satellite, 0);
    EXPECT_EQ(loaded.access, 1);
    EXPECT_EQ(loaded.humiliate, 1);
    EXPECT_EQ(loaded.continent, 2);
    EXPECT_EQ(loaded.years, 5);
    EXPECT_EQ(loaded.value, 1.5f);
    EXPECT_EQ(loaded.provinces, saved.provinces);
    EXPECT_EQ(loaded.newOwners, saved.newOwners);
}

// Each row gives a body, the result of reading it and the number of provinces left. Entries before
// a bad one stay: "1 2864" answers -2 and keeps the 1.
TEST_F(PeaceOfferBlock, MalformedListsAreReportedNeverOverrun) {
    struct Row {
        std::string body;
        int result;
        size_t provinces;
    };
    std::string many = "provinces = {";
    // The remainder keeps every id within 1 to 2863 (i = 2862 gives 2863, i = 2863 gives 1 again),
    // so only the length of the list is wrong.
    for (int i = 0; i < kPeaceOfferMaxProvinces + 5; ++i) many += " " + std::to_string(1 + i % 2863);
    many += " }";
    const std::string tag = GetCountryTagById(1);
    const Row rows[] = {
        {"provinces = { 1 2863 }", 0, 2},
        {"provinces = { 1 2864 }", -2, 1},
        {"provinces = { 0 }", -2, 0},
        {"provinces = { -5 }", -2, 0},
        {"provinces = { abc }", -2, 0},
        {many, -2, size_t(kPeaceOfferMaxProvinces)},
        {"provinces = { 7 } newowners = { " + tag + " XQZ }", -2, 1},
        {"provinces = { 7 8 } newowners = { " + tag + " }", 0, 2},
        {"numberofcolonies = 3", -2, 0},
        {"satellite = maybe", 0, 0},
        {"war = 5", 0, 0},
    };
    for (const Row& r : rows) {
        CPeaceOffer offer;
        EXPECT_EQ(ReadText(r.body, offer), r.result) << r.body.substr(0, 60);
        EXPECT_EQ(offer.provinces.size(), r.provinces) << r.body.substr(0, 60);
        // Holds after failures too, and a short owner list is filled up: two provinces with one
        // tag still give two owners.
        EXPECT_EQ(offer.newOwners.size(), offer.provinces.size());
        EXPECT_EQ(offer.satellite, 0);
    }
}

} // namespace
