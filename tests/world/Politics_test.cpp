// Reform levels and parties read from their tables.
#include <string>

#include "RuleDataTestSupport.h"
#include "core/Parser.h"
#include "core/Keywords.h"
#include "world/Politics.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Reform.h"

namespace {

using ruletest::RuleDataTest;

// A reforms.csv in the file layout: two heading lines, the groups with a
// separator line before every group but the first, and a closing line.
// Row r has the factors r, r / 100 and 2r and the basis word of its group.
std::string ReformsTable() {
    // Levels per group in file order, 46 rows in all: group 0 holds rows 0..3, group 1 rows 4 and
    // 5, the last group rows 41..45. Changing a size shifts the row numbers expected below.
    const int groupSizes[] = {4, 2, 3, 3, 4, 5, 5, 5, 5, 5, 5};
    // One word per group, matched to groupSizes by position.
    const char* basis[] = {
        "per_pop",          "per_pop",        "per_pop",          "per_pop", "per_employed_pop",
        "per_employed_pop", "aristo_cap_eff", "per_employed_pop", "per_pop", "per_unemployed_pop",
        "whatever"};
    std::string s = "Reform;One;Monthly;Third;Basis;\n;;;;;\n";
    int row = 0;
    for (int g = 0; g < 11; ++g) {
        if (g > 0) s += "----;;;;;\n";
        // The row number runs on across groups, and headings and separators do not count. Row 18,
        // the third of group 5, becomes "level 18;18;0.180000;36;per_employed_pop;".
        for (int k = 0; k < groupSizes[g]; ++k, ++row)
            s += "level " + std::to_string(row) + ";" + std::to_string(row) + ";" +
                 std::to_string(row / 100.0) + ";" + std::to_string(2 * row) + ";" + basis[g] +
                 ";\n";
    }
    return s + "END;;;;;\n";
}

// Slots and file rows are ordered differently. Each factor is computed from the row number, so a
// level in the wrong slot shows in its own values: slot 14 must hold row 5, with factors 5 and 10.
TEST_F(RuleDataTest, ReformTableGoesToTheSlotsOfTheWorldTable) {
    Write("db\\reforms.csv", ReformsTable());
    LoadReforms("db\\reforms.csv");
    for (int slot = 0; slot < kReformLevelCount; ++slot) {
        SCOPED_TRACE(slot);
        const CReform* r = GetReformBySlot(slot);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->id, ReformSlotToFileRow(slot));
        EXPECT_FLOAT_EQ(r->oneTimeFactor, static_cast<float>(r->id));
        EXPECT_FLOAT_EQ(r->thirdFactor, 2.0f * r->id);
        // The file has no column for this flag; it follows from the reform the slot belongs to.
        EXPECT_EQ(r->social, IsSocialReform(ReformLevelOfSlot(slot).reform));
    }
    // The public meetings pair: "allowed" is the file's row 4, slot 15.
    EXPECT_EQ(GetReformLevel(kReformPublicMeetings, 1)->id, 4);
    // This pair runs backwards in the file, so a level number cannot simply be added to the
    // group's first row.
    EXPECT_EQ(GetReformLevel(kReformPublicMeetings, 0)->id, 5);
    EXPECT_EQ(GetReformBySlot(14)->id, 5);
    // Minimum wage rows 16..20 fill slots 21..25 and carry the social flag;
    // maximum workhours rows 21..25 fill slots 16..20 without it.
    EXPECT_EQ(GetReformLevel(kReformMinimumWages, 2)->id, 18);
    EXPECT_TRUE(GetReformLevel(kReformMinimumWages, 2)->social);
    EXPECT_EQ(GetReformLevel(kReformMaximumWorkhours, 2)->id, 23);
    EXPECT_FALSE(GetReformLevel(kReformMaximumWorkhours, 2)->social);
    // The basis word tells which group a level was read from: row 21 opens group 6, the one group
    // with aristo_cap_eff.
    EXPECT_EQ(GetReformLevel(kReformMaximumWorkhours, 0)->basis, kReformBasisAristoCapEff);
    EXPECT_EQ(GetReformLevel(kReformTradeUnions, 0)->basis, kReformBasisEmployed);
    EXPECT_EQ(GetReformLevel(kReformUnemploymentSubsidies, 4)->basis, kReformBasisUnemployed);
    // These rows carry the word "whatever": an unknown basis counts all pops.
    EXPECT_EQ(GetReformLevel(kReformPensionFunds, 1)->basis, kReformBasisAllPops);
    // Row 45, the last one: 45 / 100 = 0.45.
    EXPECT_FLOAT_EQ(GetReformLevel(kReformPensionFunds, 4)->monthlyFactor, 0.45f);
    // A level the reform does not have gives null, not a level of some other reform.
    EXPECT_EQ(GetReformLevel(kReformVotingRights, 4), nullptr);

    // After clearing, even slot 0 gives null. A failed load differs: it leaves levels with zero
    // factors.
    ClearReforms();
    EXPECT_EQ(GetReformBySlot(0), nullptr);
}

// No file exists at first, so the load reports one error but still makes a level for each slot,
// and costs come out as zero instead of the lookup failing.
TEST_F(RuleDataTest, ReformTableMissingOrShortKeepsZeroFactors) {
    LoadReforms("db\\reforms.csv");
    EXPECT_EQ(NewErrors(), 1);
    for (int slot = 0; slot < kReformLevelCount; ++slot) {
        ASSERT_NE(GetReformBySlot(slot), nullptr);
        EXPECT_FLOAT_EQ(GetReformBySlot(slot)->monthlyFactor, 0.0f);
    }
    EXPECT_TRUE(GetReformLevel(kReformHealthCare, 3)->social);

    // One whole row and one that stops after its first factor. Slots 0 and 1 take file rows 0 and
    // 1; slot 1 gets its 4 but no monthly factor, and slot 2 has no row at all.
    Write("db\\reforms.csv", "h\nh\nv0;1;2;3;per_pop\nv1;4\n");
    LoadReforms("db\\reforms.csv");
    EXPECT_FLOAT_EQ(GetReformBySlot(0)->monthlyFactor, 2.0f);
    EXPECT_FLOAT_EQ(GetReformBySlot(1)->oneTimeFactor, 4.0f);
    EXPECT_FLOAT_EQ(GetReformBySlot(1)->monthlyFactor, 0.0f);
    EXPECT_FLOAT_EQ(GetReformBySlot(2)->oneTimeFactor, 0.0f);
}

TEST_F(RuleDataTest, ReformTableOfTheSampleWorld) {
    UseSampleWorld();
    LoadReforms("db\\reforms.csv");
    EXPECT_EQ(NewErrors(), 0);
    // Factors are zero until a row is read, so a value above zero means the slot got its row.
    for (int slot = 0; slot < kReformLevelCount; ++slot)
        EXPECT_GT(GetReformBySlot(slot)->oneTimeFactor, 0.0f) << slot;
    EXPECT_EQ(GetReformLevel(kReformMaximumWorkhours, 1)->basis, kReformBasisAristoCapEff);
    EXPECT_GT(GetReformLevel(kReformHealthCare, 4)->monthlyFactor,
              GetReformLevel(kReformHealthCare, 1)->monthlyFactor);
}

// Tests here create countries, so TearDown destroys them before the base fixture takes down its
// own data.
class PartyTest : public RuleDataTest {
protected:
    void TearDown() override {
        DestroyAllCountries();
        RuleDataTest::TearDown();
    }
    // Party tables have one heading line, where reforms.csv has two. The names show the column
    // order of the rows below.
    static const char* Heading() {
        return "Country;Id;Name;Start;End;Ideology;Eco;Trade;Rel;Cit;War;Culture;Religion;X;\n";
    }
};

TEST_F(PartyTest, PartyRowsBecomePartiesOfTheirCountries) {
    // ENG is country 69. It must exist before the tables are read, since the reader adds party ids
    // to its dormantParties.
    CCountry* eng = CCountry::Create(69);
    ASSERT_NE(eng, nullptr);
    // b.csv is written before a.csv, so the reading order checked below cannot come from the order
    // of writing. Its second row repeats an id of a.csv; the tag, culture and religion of its
    // third find no match.
    Write("db\\parties\\b.csv",
          std::string(Heading()) +
              "ENG;690;Tories;1800;2000;conservative;interventionism;protectionism;moralism;"
              "limited_citizenship;pro_military;british;protestant;;\n"
              "eng;691;Whigs;1820;1900;liberal;laissez_faire;free_trade;pluralism;"
              "full_citizenship;anti_military;BRITISH;catholic;x;\n"
              "XYZ;692;Nobody;1800;2000;socialist;planned_economy;free_trade;atheism;"
              "residence;pacifism;klingon;muslim;;\n");
    Write("db\\parties\\a.csv",
          std::string(Heading()) + "ENG;691;Earlier Whigs;1800;2000;fascist;;;;;;;;;\n");
    const int before = GetCriticalErrorCount();
    LoadPartyTables();
    // Neither the repeated id nor the unmatched tag, culture and religion count as errors. An
    // unknown ideology does, as a later test shows.
    EXPECT_EQ(GetCriticalErrorCount(), before);

    // a.csv is read first, so id 691 keeps its row; b.csv's 691 is skipped.
    ASSERT_EQ(GetPartyList().GetCount(), 3);
    const CParty* whigs = FindParty(691);
    ASSERT_NE(whigs, nullptr);
    EXPECT_STREQ(whigs->GetName(), "Earlier Whigs");
    EXPECT_EQ(whigs->ideology, 6);
    // Empty policy columns read as the first value of the scale.
    EXPECT_EQ(whigs->tradePolicy, 0);
    EXPECT_EQ(whigs->religion, kReligionNone);

    const CParty* tories = FindParty(690);
    ASSERT_NE(tories, nullptr);
    EXPECT_EQ(tories->GetId(), CObjectId(kIdTypeParty, 690));
    EXPECT_STREQ(tories->GetName(), "Tories");
    EXPECT_EQ(tories->country, 69);
    EXPECT_EQ(tories->startYear, 1800);
    EXPECT_EQ(tories->endYear, 2000);
    EXPECT_EQ(tories->ideology, 1);
    EXPECT_EQ(tories->economicPolicy, kPolicyInterventionism);
    EXPECT_EQ(tories->tradePolicy, kPolicyProtectionism);
    EXPECT_EQ(tories->religiousPolicy, kPolicyMoralism);
    EXPECT_EQ(tories->citizenshipPolicy, kPolicyLimitedCitizenship);
    EXPECT_EQ(tories->warPolicy, kPolicyProMilitary);
    EXPECT_EQ(tories->culture, 9);
    EXPECT_EQ(tories->religion, 0);
    // HasPolicy is asked without naming a group: moralism matches the religious policy, while free
    // trade fails because this party's trade policy is protectionism.
    EXPECT_TRUE(tories->HasPolicy(kPolicyMoralism));
    EXPECT_FALSE(tories->HasPolicy(kPolicyFreeTrade));

    // An unknown tag gives country 0; the party is still made.
    const CParty* nobody = FindParty(692);
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(nobody->country, 0);
    EXPECT_EQ(nobody->culture, 0);
    EXPECT_EQ(nobody->religion, kReligionNone);

    // The country lists each of its parties once, in reading order.
    std::vector<CObjectId> dormant;
    for (const CObjectId& id : eng->dormantParties)
        dormant.push_back(id);
    // The 9 is the type number of party ids. 691 leads because a.csv is read first, and the
    // skipped row of b.csv did not list it again.
    EXPECT_EQ(dormant, (std::vector<CObjectId>{{9, 691}, {9, 690}}));

    ClearParties();
    EXPECT_EQ(GetPartyList().GetCount(), 0);
    EXPECT_EQ(FindParty(690), nullptr);
}

// Changes of the list alternate with lookups, so an answer kept from before a change, found or
// missing, would fail here.
TEST_F(PartyTest, LookupFollowsEveryChangeOfThePartyList) {
    Write("db\\parties\\p.csv", std::string(Heading()) + "ENG;5;Five;1800;2000;liberal;;;;;;;;;\n"
                                                         "ENG;6;Six;1800;2000;liberal;;;;;;;;;\n");
    LoadParties("db\\parties\\p.csv");
    CParty* five = FindParty(5);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->GetName(), "Five");
    // A miss while no party 7 exists; the search after the list has grown must not repeat it.
    EXPECT_EQ(FindParty(7), nullptr);

    // Parties added to the list by hand are found; of two with one number
    // the earlier in the list wins.
    auto* seven = new CParty;
    seven->SetTypeAndId(kIdTypeParty, 7);
    auto* secondFive = new CParty;
    secondFive->SetTypeAndId(kIdTypeParty, 5);
    GetPartyList().AddTail(seven);
    // Two parties now carry number 5. The table reader skips such repeats, but the list itself
    // takes both.
    GetPartyList().AddTail(secondFive);
    EXPECT_EQ(FindParty(7), seven);
    EXPECT_EQ(FindParty(5), five);

    // A party read from a save block takes the number the block gives.
    const std::string text = "id = 9 }";
    // Read begins inside the block, past the opening brace, so the text holds just the body and
    // its closing brace.
    CParser in("test", text.data(), text.size());
    ASSERT_EQ(seven->Read(&in), 0);
    // The list has the same members as before; one of them changed its number, and the lookup must
    // follow that too.
    EXPECT_EQ(FindParty(9), seven);
    EXPECT_EQ(FindParty(7), nullptr);

    // Cleared and read again, the list's new parties are the ones found.
    ClearParties();
    EXPECT_EQ(FindParty(5), nullptr);
    // Numbers 5 and 6 are free again after the clear, so these rows are not skipped as repeats.
    LoadParties("db\\parties\\p.csv");
    ASSERT_NE(FindParty(6), nullptr);
    EXPECT_STREQ(FindParty(6)->GetName(), "Six");
    EXPECT_EQ(FindParty(9), nullptr);
}

TEST_F(PartyTest, UnknownIdeologyIsReportedAndStaysInRange) {
    Write("db\\parties\\p.csv",
          std::string(Heading()) + "ENG;5;Odd;1800;2000;monarchist;;;;;;british;pagan;;\n");
    LoadParties("db\\parties\\p.csv");
    // The row still makes a party, and the unknown religion word "pagan" adds no second error.
    EXPECT_EQ(NewErrors(), 1);
    EXPECT_EQ(GetLastCriticalError(), "Unknown ideology 'monarchist' in file 'db\\parties\\p.csv'");
    const CParty* odd = FindParty(5);
    ASSERT_NE(odd, nullptr);
    EXPECT_GE(odd->ideology, 0);
    EXPECT_LT(odd->ideology, kIdeologyCount);
}

TEST_F(PartyTest, ShortTablesAndMissingFiles) {
    Write("db\\parties\\only-heading.csv", Heading());
    // After the heading come an empty line, a row ending after its id and a row ending after its
    // start year.
    Write("db\\parties\\short-rows.csv", std::string(Heading()) + "\nENG;7\nENG;8;Eight;1850\n");
    LoadParties("db\\parties\\only-heading.csv");
    EXPECT_EQ(GetPartyList().GetCount(), 0);
    LoadParties("db\\parties\\short-rows.csv");
    ASSERT_EQ(GetPartyList().GetCount(), 2); // the empty line makes no party
    EXPECT_EQ(FindParty(8)->startYear, 1850);
    EXPECT_EQ(FindParty(8)->ideology, 1); // the reported unknown (empty) ideology

    // Counting starts here because the short rows have already reported their empty ideology.
    const int before = GetCriticalErrorCount();
    LoadParties("db\\parties\\none.csv");
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    // A missing file leaves the parties already read in place.
    EXPECT_EQ(GetPartyList().GetCount(), 2);
}

TEST_F(PartyTest, PartiesOfTheSampleWorld) {
    UseSampleWorld();
    CCountry* eng = CCountry::Create(69);
    const int before = GetCriticalErrorCount();
    LoadPartyTables();
    EXPECT_EQ(GetCriticalErrorCount(), before);
    // Country numbers run from 1 to 194; this asks for three parties per country on average.
    EXPECT_GE(GetPartyList().GetCount(), 3 * 194);
    EXPECT_GE(eng->dormantParties.GetCount(), 3);
    for (const CParty* p : GetPartyList()) {
        // Country 0 would mean an unknown tag, as culture 0 below would mean an unknown culture
        // word.
        EXPECT_GT(p->country, 0);
        EXPECT_LT(p->country, 195);
        EXPECT_LT(p->ideology, kIdeologyCount);
        EXPECT_LT(p->religion, kReligionCount);
        EXPECT_GT(p->culture, 0);
        // IsAvailable no longer counts the end year itself, so with equal years a party neither
        // ruling nor woken could never stand.
        EXPECT_LT(p->startYear, p->endYear);
    }
}

// Both blocks come from one parser, so the first Read must stop at its own closing brace for the
// next ReadStatement to find the second.
TEST_F(PartyTest, SavedPartyBlockHoldsOnlyItsId) {
    const std::string text = "party = { id = 42 }\nparty = { id = 1 name = x }\n";
    CParser parser("save", text.data(), text.size());
    CParty a, b;
    ASSERT_EQ(parser.ReadStatement(), 1);
    EXPECT_EQ(a.Read(&parser), 0);
    EXPECT_EQ(a.GetId(), CObjectId(kIdTypeParty, 42));
    ASSERT_EQ(parser.ReadStatement(), 1);
    const int before = GetCriticalErrorCount();
    // The key "name" after the id is unknown to a party block: Read returns -2 and reports it
    // once.
    EXPECT_EQ(b.Read(&parser), -2);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_NE(GetLastCriticalError().find("unknown lhs in party parsing"), std::string::npos);
}

} // namespace

namespace {

// The map functions take keyword numbers, not text, so the words in the cases pass through here.
int Kw(const char* text) {
    return LookupKeyword(text);
}

// A number outside the table gives an empty string, not null. Workhours levels, for one, end at 4,
// so 5 is just past the last.
TEST(PoliticsEnumerations, NamesOutsideTheirTablesAreEmpty) {
    EXPECT_STREQ(GovernmentName(5), "");
    EXPECT_STREQ(SocialReformLevelName(-1), "");
    EXPECT_STREQ(MaximumWorkhoursName(5), "");
    EXPECT_STREQ(TechSchoolName(-1), "");
}

// Keywords read from a file: a keyword of another table, or none known,
// gives the table's default.
TEST(PoliticsEnumerations, KeywordMapsAndTheirDefaults) {
    // The maps share one signature, so a row can pair a function with a word. "democracy" is no
    // tech school and falls to 4, "naval_industrial" is no government and falls to 0, but
    // "socialist" is also a trade union word and gives 2.
    struct Case {
        const char* name;
        int (*map)(int);
        const char* keyword;
        int value;
    };
    const Case cases[] = {
        {"tech school", &TechSchoolFromKeyword, "traditional_academic", 4},
        {"tech school", &TechSchoolFromKeyword, "democracy", 4},
        {"government", &GovernmentFromKeyword, "naval_industrial", 0},
        {"trade unions", &TradeUnionsFromKeyword, "all", 3},
        {"trade unions", &TradeUnionsFromKeyword, "socialist", 2},
        {"national value", &NationalValueFromKeyword, "order", 1},
        {"national value", &NationalValueFromKeyword, "equality", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.name << " " << c.keyword);
        EXPECT_EQ(c.map(Kw(c.keyword)), c.value);
    }
    // This goes the other way, from number to keyword; numbers outside the accounts give the word
    // "none", not an empty text.
    EXPECT_STREQ(KeywordText(AccountKeyword(4)), "none");
    EXPECT_STREQ(KeywordText(AccountKeyword(-1)), "none");
    EXPECT_STREQ(KeywordText(AccountKeyword(3)), "defense");
}

// Maximum workhours: 16 - 2n hours for level n, 0 for level 0; hours read
// give (16 - h) / 2 truncated toward zero. The country reader keeps the
// level within 0..4 (18 hours or more give a negative level here).
TEST(PoliticsEnumerations, WorkhoursAndTheirLevels) {
    // Odd differences lose their half: 13 gives 3 / 2 = 1 and 17 gives -1 / 2 = 0. Zero hours do
    // not follow the formula, which would give 8.
    const struct {
        int hours;
        int level;
    } read[] = {{14, 1}, {8, 4}, {0, 0}, {13, 1}, {15, 0}, {17, 0}, {18, -1}, {16, 0}};
    for (const auto& r : read) EXPECT_EQ(WorkhoursFromHours(r.hours), r.level) << r.hours;
    EXPECT_EQ(WorkhoursToHours(1), 14);
    EXPECT_EQ(WorkhoursToHours(4), 8);
    EXPECT_EQ(WorkhoursToHours(0), 0);
    // The level a file's hours leave on a country: within 0..4.
    const struct {
        int hours;
        int level;
    } kept[] = {{14, 1}, {8, 4}, {0, 0}, {13, 1}, {15, 0}, {17, 0}, {18, 0}, {-1, 0}, {2, 4}};
    // Two hours give 14 / 2 = 7, kept to 4, and 18 hours give -1, kept to 0. Hours of -1 end at 0,
    // where the formula would give 8 and so level 4.
    for (const auto& k : kept)
        EXPECT_EQ(ClampWorkhoursLevel(WorkhoursFromHours(k.hours)), k.level) << k.hours;
}

} // namespace
