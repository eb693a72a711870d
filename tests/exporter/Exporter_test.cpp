/*
 * Runs the exporter over one small world and checks the records it gathers, the text it writes and
 * what it leaves untouched. ExporterTest::SetUp builds that world so that nearly each province,
 * unit and relation stands for one rule; the tests then change a few fields, export and compare.
 * Most go through the fixture's Export, which fills the records that Record looks up, while some
 * construct CExporter or call ExportRunningGame directly. Expected values therefore depend on
 * SetUp, and a change there can move the golden file and many tests at once.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ExportFixture.h"
#include "core/ConfigFile.h"
#include "core/Random.h"
#include "world/Ledger.h"
#include "world/State.h"

#include <regex>

using halbrent::test::ExportFixture;

namespace {

// A number printed as nan or inf.
bool HasNonNumber(const std::string& text) {
    // The character after the word must not be a lowercase letter or underscore, so a word such as
    // " infantry" does not count as inf. The leading class also takes a minus sign, which catches
    // "-nan".
    static const std::regex pattern("[ =-](nan|inf)[^a-z_]");
    return std::regex_search(text, pattern);
}

// Sources and targets of the small world:
//  1 -> 101 ENG capital, coastal     2 -> 102 ENG, coastal
//  3 -> 103, 104 GER, coastal        4 -> 104 RUS (shares 104 with GER)
//  5 -> 105 RUS capital              6 -> 106 no controller, ENG's colonial claim
//  7 -> 107 no controller            8 -> 108 sea
//  9 -> 2609 ENG                     10 -> no target, ENG
// 11 -> 111 XXX (unmapped), ENG's home province
// 12 -> 112 ENG, a GER army at war with ENG stands in it
// 13 -> 113 BAY (to GER), its capital
// ENG 69 democracy, rank 1st, the player; GER 30 presidential dictatorship;
// BAY 10; RUS 25 proletarian dictatorship; XXX 5 unmapped; REB 296.
class ExporterTest : public ExportFixture {
protected:
    // The base SetUp comes first: it creates the province array and sets the game folder that the
    // lines below write into.
    void SetUp() override {
        ExportFixture::SetUp();
        // The row number is the source province, so the empty first row stands for province 0 and
        // {101} belongs to province 1. In the first table 1102 has no target, and the rows after
        // the marker are keyed by flag. The last dead-team row runs from 9 down to 3, an empty
        // range.
        Tables("1101;5001;5002;\n1102;\n109;7109;\n2101;5201;\n10001658;\nflg_Firepower;8100;\n"
               "flg_Humanwave;8200;\n",
               ProvinceRows({{}, {101}, {102}, {103, 104}, {104}, {105}, {106}, {107}, {108},
                             {2609}, {}, {111}, {112}, {113}}),
               "ENG;ENG;\nGER;GER;\nBAY;GER;\nRUS;RUS;\nREB;REB;\n",
               "ENG;Royal Works;eng_works;Admiralty;unknown;x\n", "REB;16001;16003;\nREB;9;3;\n");
        for (int id = 1; id <= 13; ++id) Land(id, id <= 3);
        // Turns province 8, made as land just above, into sea.
        Sea(8);
        eng = Country(69, "ENG", 0, 0);
        ger = Country(30, "GER", 1, 1);
        bay = Country(10, "BAY", 12, 20);
        rus = Country(25, "RUS", 2, 2);
        xxx = Country(5, "XXX", 20, 30);
        reb = Country(296, "REB", 100, 100);
        SetControllerKind(69, CONTROLLER_LOCAL_HUMAN);
        eng->government = 0;
        ger->government = 3;
        bay->government = 1;
        rus->government = 4;
        for (int id : {1, 2, 9, 10, 12}) Own(eng, id);
        Own(ger, 3);
        Own(rus, 4);
        Own(rus, 5);
        Own(bay, 13);
        Own(xxx, 11);
        // Provinces 3 and 11 are on ENG's national list but belong to GER and XXX. The first gives
        // ENG a target to fight for, the second a holder without a tag that has to be left out.
        eng->nationalProvinces.AddTail(3);
        eng->nationalProvinces.AddTail(11);
        eng->capital = 1;
        bay->capital = 13;
        rus->capital = 5;
        // Province 6 has no owner or controller, only this claim; province 7 has neither, so the
        // two can be compared in the file.
        GetProvince(6)->claim = kClaimTradePost;
        GetProvince(6)->claimant = 69;
        GetProvince(1)->landFort = 2;
        GetProvince(2)->railroadLevel = 3;
        AddPop(1, 4, 2.0f);
        AddPop(1, 5, 1.0f);
        AddPop(1, 7, 3.0f);
        AddPop(3, 5, 1.5f);
        AddPop(4, 4, 0.5f);
        AddPop(5, 7, 4.0f);

        eng->literacy = 0.8f;
        eng->votingRights = 3;
        eng->politicalParties = 2;
        eng->pressRights = 2;
        eng->publicMeetings = true;
        eng->tradeUnions = 3;
        eng->cash = 5000.0f;
        eng->manpower = 12.5f;
        eng->mobilization = 2;
        Party(eng, 2, 0, 15);
        Party(ger, 6, 2, 14);
        Party(rus, 5, 3, 15);
        eng->techApps.AddTail(CObjectId(6, 1101));
        eng->techApps.AddTail(CObjectId(6, 1102));
        // The event id 109 is looked up in the technology table like an application and yields
        // 7109.
        eng->archivedGameEvents->AddTail(CDatedId{CDate(0, 0, 1840), CObjectId(7, 109)});
        SetFlag(eng, "flg_Firepower", 1);
        ger->techApps.AddTail(CObjectId(6, 2101));
        bay->techApps.AddTail(CObjectId(6, 1101));

        SetWar(eng, ger);
        // Only ENG's own list names RUS; the alliance object below carries both members.
        eng->allies = new CCountryIndexList();
        eng->allies->AddTail(25);
        auto* alliance = new CAlliance();
        alliance->members.AddTail(69);
        alliance->members.AddTail(25);
        WorldAlliances().AddTail(alliance);
        auto* war = new CWar();
        war->attackers = new CAlliance();
        war->attackers->warSide = 1;
        war->attackers->members.AddTail(30);
        war->defenders = new CAlliance();
        war->defenders->warSide = 1;
        war->defenders->members.AddTail(69);
        // XXX has no row in the country table, so this defender must vanish from the written war
        // and leave ENG alone.
        war->defenders->members.AddTail(5);
        WorldWars().AddTail(war);

        CRelation* toGer = eng->GetRelationTable()->Get(30);
        toGer->value = 50.0f;
        // Above what the file carries: the relation is written with 200.
        toGer->frustration = 250.0f;
        toGer->guaranteed = CDate(3, 1, 1845); // 59 months before 1850
        toGer->militaryAccess = 1;
        // One month older than the guarantee toward GER, which is enough for it to be left out:
        // the block for SOV has no guaranteed line.
        eng->GetRelationTable()->Get(25)->guaranteed = CDate(0, 0, 1845); // 60 months

        // The quotes in the name would end the quoted string in the file early if they were
        // written as they are.
        auto* army = Unit<CArmy>(eng, 1, "1st \"Guards\" Army");
        Division(army, "1st Armoured", 0, 1, 3);
        Division(army, "2nd Rifles", 0, 2, 1);
        Division(army, "Staff", 0, 6);
        Division(army, "Air Wing", 0, 9);
        auto* fleet = Unit<CNavy>(eng, 2, "Home Fleet");
        Division(fleet, "Dreadful", 5, 12, 2);
        Division(fleet, "Ark", 14, 0);
        // A type 20 ship is not written. Here the rest of the fleet remains; in Frigates it is the
        // only ship, so that whole fleet drops out.
        Division(fleet, "Swift", 20, 0);
        Division(Unit<CNavy>(eng, 2, "Frigates"), "Lone", 20, 0);
        // Province 10 has no target, so the army has no place to stand in the export.
        Division(Unit<CArmy>(eng, 10, "Lost Army"), "Lost", 0, 0);
        // The army stands in ENG's province while SetWar has the two at war, which moves the
        // control of target 112 to GER.
        auto* heer = Unit<CArmy>(ger, 12, "Heer");
        Division(heer, "Pioneers", 0, 8);
        Division(heer, "Riders", 1, 0);
        Division(heer, "Stukas", 2, 10);
        auto* flotte = Unit<CNavy>(ger, 3, "Flotte");
        Division(flotte, "Cruiser A", 10, 0);
        Division(flotte, "Cruiser B", 12, 0);
        Division(flotte, "Boat", 22, 13);
        Division(flotte, "Carrier", 13, 0);
        Division(flotte, "Light", 11, 0);
        Division(flotte, "Cargo", 23, 0);
        boxes.clear(); // the countries' missing counter palette
    }
    // Each country keeps its own relation table, so the war is entered on both sides. No CWar is
    // made here; SetUp adds that object separately.
    static void SetWar(CCountry* a, CCountry* b) {
        a->GetRelationTable()->Get(b->GetIndex())->atWar = 1;
        b->GetRelationTable()->Get(a->GetIndex())->atWar = 1;
    }

    CCountry *eng = nullptr, *ger = nullptr, *bay = nullptr, *rus = nullptr, *xxx = nullptr,
             *reb = nullptr;
};

// Compares the raw bytes, line ends included, where the other tests see the text with LF. The
// fixed seed and the team counter reset in SetUp make the output repeatable.
TEST_F(ExporterTest, TheSmallWorldMatchesItsGoldenFile) {
    Export(7, "golden");
    ASSERT_TRUE(boxes.empty()) << boxes.front();
    const auto written = platform::readFile(std::string(kExportFolder) + "\\golden.zug");
    ASSERT_TRUE(written);
    const std::filesystem::path golden = halbrent::test::fixtures() / "exporter" / "small_world.zug";
    // With the variable set, the file is rewritten and then compared with itself, so such a run
    // passes whatever was written: look at the difference before keeping it. The stream is a
    // temporary, closed at the end of the statement and so complete before it is read back. A
    // golden file that does not exist reads as empty and fails the comparison.
    if (std::getenv("HALBRENT_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << *written;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(*written, expected.str());
    EXPECT_TRUE(boxes.empty());
}

// Countries convert in the order of their index, BAY 10, RUS 25, GER 30, ENG 69, and the first to
// claim a target province or set a policy keeps it. Ranks play no part in this order.
TEST_F(ExporterTest, CountriesMergeByTargetTagAndProvincesGoFirstComeFirstServed) {
    const std::string text = Export();
    const ExportCountryRecord* g = Record("GER");
    const ExportCountryRecord* r = Record("SOV");
    ASSERT_TRUE(g && r);
    // BAY (index 10) converts before GER (30) and gives the policies.
    EXPECT_EQ(records[0].tag, "GER");
    // 103 comes from GER's own province 3 and 113 from BAY's 13; 104 is missing because RUS took
    // it first.
    EXPECT_EQ(g->ownedProvinces, (std::set<int>{103, 113}));
    // BAY has no ruling party, so the zeros it set stand although GER has a party of its own.
    EXPECT_EQ(g->politicalLeft, 0);
    EXPECT_EQ(g->defenseLobby, 0);
    // RUS (25, as SOV under its proletarian dictatorship) takes 104 before
    // GER (30); the record adds GER's share.
    EXPECT_EQ(r->ownedProvinces, (std::set<int>{104, 105}));
    // Provinces 3 and 4 both lead to 104. The record names 3 as its source even though the owner
    // comes from 4.
    EXPECT_EQ(provinceRecords.at(104).source, 3);
    // The enemy army in 12 gives 112 to GER's controlled provinces.
    EXPECT_TRUE(g->controlledProvinces.count(112));
    EXPECT_FALSE(Record("ENG")->controlledProvinces.count(112));
    // No naval base anywhere: GER's first coastal province gets 5.
    EXPECT_EQ(provinceRecords.at(103).navalBase, 5);
    // The capitals: ENG ranks below 9 (+20 points), BAY above (+10).
    EXPECT_EQ(provinceRecords.at(101).landFort, 4);
    EXPECT_EQ(provinceRecords.at(101).navalBase, 5);
    // A lower bound, since only the 20 points for the capital are settled here.
    EXPECT_GE(provinceRecords.at(101).points, 20);
    EXPECT_EQ(provinceRecords.at(113).points, 10);
    EXPECT_EQ(Record("ENG")->capital, 101);
    // The colonial claim.
    EXPECT_NE(Block(text, "ENG").find("\townedprovinces = { \t 101 102 112 2609 106\t} \n"),
              std::string::npos);
    // The owned list closes with "106" and a tab, without a space. This pattern has the space, so
    // it can only be met by a second list that ends in 106.
    EXPECT_NE(Block(text, "ENG").find(" 106 \t} \n"), std::string::npos);
    // The claimed province must not appear in this form, while 107, without controller or claim,
    // must.
    EXPECT_EQ(text.find(" no = 106 "), std::string::npos);
    EXPECT_NE(text.find(" no = 107 "), std::string::npos);
}

TEST_F(ExporterTest, PoliciesTechnologiesAndStockpiles) {
    Export();
    const ExportCountryRecord* e = Record("ENG");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->democratic, 10);
    EXPECT_EQ(e->politicalLeft, 4);
    EXPECT_EQ(e->freedom, 10);
    EXPECT_EQ(e->freeMarket, 10);
    EXPECT_EQ(e->defenseLobby, 7);
    // Two reserve steps; none allowed (no pops in a home state), four units.
    EXPECT_EQ(e->professionalArmy, 10 * 2 / (0 + 4));
    EXPECT_EQ(e->interventionism, 0);
    // 1101 gives 5001 and 5002, 1102 gives nothing, the event 109 gives 7109 and flg_Firepower
    // gives 8100. flg_Humanwave is not set, so 8200 stays out.
    EXPECT_EQ(e->technologies, (std::set<int>{5001, 5002, 7109, 8100}));
    EXPECT_FLOAT_EQ(e->money, 150.0f);
    EXPECT_FLOAT_EQ(e->manpower, 77.5f);
    EXPECT_TRUE(e->major);
    // GER holds province 3 from ENG's national list. XXX holds 11 but has no target tag, so it
    // adds nothing.
    EXPECT_EQ(e->combatTargets, (std::set<std::string>{"GER"}));
    EXPECT_EQ(e->war, 15);
    // Without a ruling party the five party values stay 0.
    const ExportCountryRecord* reb = Record("REB");
    ASSERT_TRUE(reb);
    EXPECT_EQ(reb->politicalLeft + reb->freedom + reb->freeMarket + reb->professionalArmy +
                  reb->defenseLobby + reb->interventionism,
              0);
}

TEST_F(ExporterTest, TheFileLeavesOutWhatHasNoPlaceInIt) {
    const std::string text = Export();
    // ENG does own 2609 and the owned list names it; what is left out is the province's own block.
    EXPECT_EQ(text.find("id = 2609"), std::string::npos);
    EXPECT_EQ(text.find("Frigates"), std::string::npos);
    EXPECT_EQ(text.find("Lost Army"), std::string::npos);
    EXPECT_EQ(text.find("Swift"), std::string::npos);
    EXPECT_EQ(text.find(" id = 108 "), std::string::npos);
    EXPECT_FALSE(HasNonNumber(text));
    // No empty tag: the unmapped defender and the unmapped holder of a home
    // province are left out.
    EXPECT_FALSE(std::regex_search(text, std::regex("participant = \\{[^\\n]*   ")));
    EXPECT_EQ(text.find("\t\t = 100"), std::string::npos);
    EXPECT_NE(text.find(" defenders = { defensive = no participant = { ENG } }\n"), std::string::npos);
    // A double quote in a name becomes an apostrophe.
    EXPECT_NE(text.find("name = \"1st 'Guards' Army\""), std::string::npos);
    // XXX is not converted, its relation not written; nor is REB's.
    EXPECT_EQ(Block(text, "XXX"), "");
    EXPECT_EQ(Block(text, "ENG").find("tag = REB"), std::string::npos);
}

// RUS appears as SOV throughout. Its place among the Allies is why the comintern block is written
// empty, where WithoutAlliancesTheThreeBlocksHoldTheirLeaders finds it as the leader.
TEST_F(ExporterTest, AlliancesHeaderAndRelations) {
    const std::string text = Export();
    // ENG leads the Allies with RUS; RUS cannot lead the Comintern as well,
    // and ENG's own alliance is not written a second time.
    EXPECT_NE(text.find("allies = { id = { type = 15000 id = 1 } defensive = no participant = { ENG  SOV }"),
              std::string::npos);
    EXPECT_NE(text.find("axis = { id = { type = 15000 id = 2 } defensive = no participant = { GER }"),
              std::string::npos);
    EXPECT_NE(text.find("comintern = { id = { type = 15000 id = 3 } defensive = no participant = {}"),
              std::string::npos);
    EXPECT_EQ(text.find("alliance = {"), std::string::npos);
    // The tags follow the country indexes: BAY gives GER, RUS gives SOV, GER is there already,
    // then ENG and REB. XXX, the lowest index of all, is skipped.
    EXPECT_NE(text.find("selectable = { GER  SOV  ENG  REB  } \n"), std::string::npos);
    // The header describes each of the best countries once.
    EXPECT_NE(text.find("ENG = { \n"), std::string::npos);
    // Both GER and BAY are ranked and lead to the same tag, so a second entry is a real
    // possibility.
    EXPECT_EQ(text.find("GER = { \n"), text.rfind("GER = { \n"));
    const std::string eng = Block(text, "ENG");
    // The guarantee is 59 months old and still written, and a frustration of 250 comes out as 200.
    EXPECT_NE(eng.find("relation = {\ntag = GER \nvalue = 50.000000\nfrustration = 200.000000\n"
                       "guaranteed = { year = 1845 month = FEBRUARY day = 3 hour = 0 }\n"
                       "access = yes\n\n}\n"),
              std::string::npos);
    EXPECT_NE(eng.find("relation = {\ntag = SOV \nvalue = 0.000000\nfrustration = 0.000000\n\n}\n"),
              std::string::npos);
    // Toward itself like any other.
    EXPECT_NE(eng.find("relation = {\ntag = ENG \n"), std::string::npos);
}

TEST_F(ExporterTest, TheHeaderCarriesTheOptionsRecordsAiAggressiveness) {
    // The config is a local object and the global pointer refers to it, so the pointer is cleared
    // before the test ends. The second export needs it cleared as well to see the defaults.
    CConfigFile config;
    config.Record().aiAggressiveness = 3;
    config.Record().difficulty = 4;
    SetConfigFile(&config);
    const std::string text = Export();
    SetConfigFile(nullptr);
    EXPECT_NE(text.find("set_ai_aggresive = 3 \nset_difficulty = 4 \n"), std::string::npos);
    // Without a record the record's defaults.
    EXPECT_NE(Export().find("set_ai_aggresive = 1 \n"), std::string::npos);
}

// The formula is ten times the reserve steps, divided by the steps allowed plus the units, in
// whole numbers: 20 / 13 gives 1 in a home state and 20 / 4 gives 5 in a colony, whose pops allow
// nothing.
TEST_F(ExporterTest, TheProfessionalArmyWeighsTheReservesAgainstThoseAllowed) {
    // Province 1 in a home state: its pops (6) allow 6 x 10 x 0.15 = 9
    // reserve steps, below the pro-military cap of 3 x 5 land divisions.
    CState home;
    GetProvince(1)->state = &home;
    struct Case {
        bool colony;
        int expected;
    } cases[] = {{false, 10 * 2 / (9 + 4)}, {true, 10 * 2 / (0 + 4)}};
    for (const Case& c : cases) {
        home.colony = c.colony;
        Export();
        EXPECT_EQ(Record("ENG")->professionalArmy, c.expected) << c.colony;
    }
    // The state is a local object; the province must not keep its address when the test ends.
    GetProvince(1)->state = nullptr;
}

// An interest of 5 against an income of 20 is a quarter, hence 25 percent. The other strata, bonds
// and tariffs are set to zero so that nothing else enters the sum.
TEST_F(ExporterTest, DissentIsTheDebtPressureInPercent) {
    // In debt (the loan above 100 and the cash); the interest of the last
    // day is set against the income of the rich strata, 20 x 1 x 1.
    eng->loan = 10000.0f;
    eng->rich = 20.0f;
    eng->richStrata = 1.0f;
    eng->taxEff = 1.0f;
    eng->middle = eng->poor = 0.0f;
    eng->stateBonds = eng->tariffBase = 0.0f;
    ASSERT_NE(eng->ledger, nullptr);
    eng->ledger->previousDayIncomeTotal = 10.0f;
    eng->ledger->previousDayExpense[EXPENSE_INTEREST] = 5.0f;
    Export();
    EXPECT_FLOAT_EQ(Record("ENG")->dissent, 25.0f);
    // Out of debt: none.
    eng->loan = 50.0f;
    Export();
    EXPECT_FLOAT_EQ(Record("ENG")->dissent, 0.0f);
}

TEST_F(ExporterTest, TheSelectablePlayerRankedFifteenthTakesTheLastPlace) {
    SetRankingEntry(RANKING_TOTAL, 0, 30, 0.0f);
    // Ranks count from 0, so 14 is the fifteenth place.
    SetRankingEntry(RANKING_TOTAL, 14, 69, 0.0f);
    const std::string text = Export();
    const size_t header = text.find("event = ");
    // Country blocks and relations further down hold the same tags; cutting at the first event
    // keeps the search within the header.
    const std::string head = text.substr(0, header);
    EXPECT_NE(head.find("ENG = { \n"), std::string::npos);
    EXPECT_NE(head.find("GER = { \n"), std::string::npos);
    EXPECT_NE(head.find("SOV = { \n"), std::string::npos);
}

// The tags the header describes, in order.
std::vector<std::string> HeaderEntries(const std::string& text) {
    std::vector<std::string> tags;
    const std::string head = text.substr(0, text.find("event = "));
    static const std::regex entry("(^|\n)([A-Z0-9]{3}) = \\{ \n");
    for (auto it = std::sregex_iterator(head.begin(), head.end(), entry); it != std::sregex_iterator(); ++it)
        tags.push_back((*it)[2]);
    return tags;
}

TEST_F(ExporterTest, TheHeaderDescribesTheTenBestOrTheNineBestAndThePlayer) {
    // Ten more countries with targets of their own, N00..N09 at 100..109;
    // ENG (the player) placed at the given rank, the others at theirs.
    std::string countries = "ENG;ENG;\nGER;GER;\nBAY;GER;\nRUS;RUS;\nREB;REB;\n";
    std::vector<std::string> tags;
    for (int i = 0; i < 10; ++i) {
        tags.push_back("N0" + std::to_string(i));
        countries += tags.back() + ";" + tags.back() + ";\n";
        // The ranks given here are provisional: each case clears the rankings and fills them anew.
        Country(100 + i, tags.back().c_str(), 50 + i);
    }
    // Replaces the table written by SetUp. Each export reads the tables again, so it takes effect
    // at once.
    Write("db/hal2kescountry.csv", countries);
    struct Case {
        int playerRank;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {2, {"N00", "N01", "ENG", "N03", "N04", "N05", "N06", "N07", "N08", "N09"}},
        {14, {"N00", "N01", "N02", "N03", "N04", "N05", "N06", "N07", "N08", "ENG"}},
    };
    for (const Case& c : cases) {
        ClearCountryRankings();
        // The player takes the place of the country at its rank. For rank 2, N02 gets no entry and
        // ENG stands third. For rank 14 nobody is skipped, all ten places are filled, and N09 in
        // the tenth has to give way to ENG.
        for (int i = 0; i < 10; ++i)
            if (i != c.playerRank) SetRankingEntry(RANKING_TOTAL, i, 100 + i, 0.0f);
        SetRankingEntry(RANKING_TOTAL, c.playerRank, 69, 0.0f);
        EXPECT_EQ(HeaderEntries(Export()), c.expected) << c.playerRank;
    }
}

TEST_F(ExporterTest, WithoutAlliancesTheThreeBlocksHoldTheirLeaders) {
    ClearWorldDiplomacy();
    // ENG's own list of allies is separate from the world's alliances, so both have to be emptied.
    eng->allies->RemoveAll();
    const std::string text = Export();
    EXPECT_NE(text.find("allies = { id = { type = 15000 id = 1 } defensive = no participant = { ENG }\n}\n"),
              std::string::npos);
    EXPECT_NE(text.find("axis = { id = { type = 15000 id = 2 } defensive = no participant = { GER }\n}\n"),
              std::string::npos);
    EXPECT_NE(text.find("comintern = { id = { type = 15000 id = 3 } defensive = no participant = { SOV }\n}\n"),
              std::string::npos);
    EXPECT_EQ(text.find("alliance = {"), std::string::npos);
    // The relations of ENG and GER still say they are at war; the war block comes from the CWar
    // objects, which are gone.
    EXPECT_EQ(text.find("war = {"), std::string::npos);
}

TEST_F(ExporterTest, TheRebelsWriteTheDeadTeamsAndNoGeneratedOnes) {
    const std::string text = Export();
    const std::string reb = Block(text, "REB");
    ASSERT_NE(reb, "");
    // The range 16001 to 16003 includes both ends. The text runs on into diplomacy right after the
    // third team, which shows that no generated team follows.
    EXPECT_NE(reb.find("\ttech_team = {\n\t id = { type = 10 id = 16001 }\n\t}\n"
                       "\ttech_team = {\n\t id = { type = 10 id = 16002 }\n\t}\n"
                       "\ttech_team = {\n\t id = { type = 10 id = 16003 }\n\t}\n\tdiplomacy"),
              std::string::npos);
    // The row 9;3 starts above its end and gives no team, not even its first.
    EXPECT_EQ(reb.find("id = 9 "), std::string::npos);
}

TEST_F(ExporterTest, TechTeamsKeepTheirSlotsNamesAndARunningId) {
    Export();
    const ExportCountryRecord* e = Record("ENG");
    ASSERT_TRUE(e);
    std::vector<int> slots;
    for (const ExportTechTeam& t : e->techTeams) slots.push_back(t.slot);
    // A great power of rank 1 with one carrier, no submarines and no
    // doctrine flag but flg_Firepower: slots 14, 18, 21 to 25 and 29 are
    // missing, the others keep their numbers.
    const std::vector<int> expected = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                       13, 15, 16, 17, 19, 20, 26, 27, 28, 30, 31, 32, 33};
    EXPECT_EQ(slots, expected);
    const int afterFirst = PeekTechTeamId();
    int written = 0;
    for (const ExportCountryRecord& r : records)
        if (r.tag != "REB" && !r.ownedProvinces.empty()) written += static_cast<int>(r.techTeams.size());
    // Holds only because SetUp resets the counter, which starts at 17000.
    EXPECT_EQ(afterFirst, 17000 + written);
    // A second export continues the ids.
    const std::string second = Export(7, "second");
    EXPECT_NE(second.find("id = { type = 10 id = " + std::to_string(afterFirst) + " } \n"),
              std::string::npos);
    // The names row names slots 0 and 1; slot 1's "unknown" picture keeps t11.
    EXPECT_NE(second.find("\t\tname = \"Royal Works\"\n"), std::string::npos);
    EXPECT_NE(second.find("\t\tname = \"Admiralty\"\n"), std::string::npos);
    // The names row is read in pairs of name and picture: "Royal Works" with "eng_works" for slot
    // 0, then "Admiralty" with "unknown" for slot 1.
    EXPECT_NE(second.find("\t\tpicture =\"eng_works\"\n"), std::string::npos);
    EXPECT_NE(second.find("\t\tpicture =\"t11\"\n"), std::string::npos);
}

TEST_F(ExporterTest, LiteracyZeroGivesTheD7SkillsOfSlot19) {
    // Every adjustment of D7 with literacy 0, for a country of rank 20.
    const int expected[7] = {1, 1, 2, 3, 1, 1, 1};
    std::set<int> seen;
    for (uint32_t seed = 0; seed < 60; ++seed) {
        eng->literacy = 0.0f;
        // Gives the first place, which ENG held, to country index 0, so that ENG counts only with
        // its new rank of 20.
        SetRankingEntry(RANKING_TOTAL, 0, 0, 0.0f);
        SetRankingEntry(RANKING_TOTAL, 20, 69, 0.0f);
        Export(seed, "d7");
        for (const ExportTechTeam& t : Record("ENG")->techTeams)
            if (t.slot == 19) seen.insert(t.skill);
    }
    EXPECT_EQ(seen, (std::set<int>(std::begin(expected), std::end(expected))));
}

TEST_F(ExporterTest, TheExportChangesNoGameState) {
    SeedGameRandom(12345);
    const uint32_t state = GetGameRandomState();
    // These figures do not fit the world's pops and provinces on purpose: an export that
    // recomputed them in place would overwrite them and be noticed.
    eng->totalPopulation = 99.0f;
    eng->industryScore = 42.0f;
    eng->popSizeByType[4] = 7.0f;
    const int flags = AiPrefsOf(*ger)->GetFlags().GetCount();
    // No seed is passed, and the state of the game's random numbers must still be the same
    // afterwards.
    CExporter exporter(std::string(kExportFolder) + "\\state.zug");
    EXPECT_TRUE(exporter.Succeeded());
    EXPECT_EQ(GetGameRandomState(), state);
    EXPECT_FLOAT_EQ(eng->totalPopulation, 99.0f);
    EXPECT_FLOAT_EQ(eng->industryScore, 42.0f);
    EXPECT_FLOAT_EQ(eng->popSizeByType[4], 7.0f);
    EXPECT_EQ(AiPrefsOf(*ger)->GetFlags().GetCount(), flags);
    // Looking up a flag that is not set must not create it; GER has never had this one.
    EXPECT_EQ(AiPrefsOf(*ger)->GetFlags().Find("flg_Humanwave"), nullptr);
}

TEST_F(ExporterTest, ZeroDivisorsGiveZeroNotNan) {
    // No pops anywhere: world population, the controller's clerks and
    // craftsmen and (with no owned provinces to score) world industry are 0.
    for (int id = 1; id <= 13; ++id) {
        CProvince* p = GetProvince(id);
        // The list holds plain pointers, so the pops are deleted before it is emptied; afterwards
        // nothing would lead to them any more.
        for (CPop* pop : p->pops) delete pop;
        p->pops.RemoveAll();
    }
    const std::string text = Export();
    EXPECT_FALSE(HasNonNumber(text));
    EXPECT_FLOAT_EQ(provinceRecords.at(102).manpower, 0.0f);
    EXPECT_FLOAT_EQ(provinceRecords.at(102).industrialCapacity, 0.0f);
}

// Constructs the exporter directly, because the fixture's Export always writes into the export
// folder, which can be created.
TEST_F(ExporterTest, AFailedExportIsShownAndLeavesNoFile) {
    // The folder of the target is a file: nothing can be written below it.
    Write("scenarios/blocked", "x");
    CExporter exporter("scenarios\\blocked\\out.zug", 1);
    EXPECT_FALSE(exporter.Succeeded());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(platform::fileExists("scenarios\\blocked\\out.zug"));
    // The temporary file beside the target must not remain either.
    EXPECT_FALSE(platform::fileExists("scenarios\\blocked\\out.zug.tmp"));
}

// A box appears exactly when a name is refused, which is why the boxes are emptied before each
// case.
TEST_F(ExporterTest, TheEntryKeepsTheNameInsideTheExportFolder) {
    struct Case {
        const char* name;
        bool written;
    };
    const Case cases[] = {{"Plain_1850_January_1", true}, {"with.ext", true},
                          {"..\\..\\escape", false},       {"sub/dir", false},
                          {"", false}};
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_EQ(ExportRunningGame(c.name), c.written) << c.name;
        EXPECT_EQ(boxes.empty(), c.written) << c.name;
    }
    EXPECT_TRUE(platform::fileExists(std::string(kExportFolder) + "\\Plain_1850_January_1.zug"));
    // An extension in the name is replaced: "with.ext" becomes with.zug.
    EXPECT_TRUE(platform::fileExists(std::string(kExportFolder) + "\\with.zug"));
    // Two steps up from the export folder is the game folder itself, so this is where
    // "..\..\escape" would have landed.
    EXPECT_FALSE(platform::fileExists("escape.zug"));
    // The proposal is the player's tag and the date; the month is spelled by the "JANUARY" text
    // that the fixture inserts.
    EXPECT_EQ(ProposeExportName(), "ENG_1850_January_1");
}

} // namespace

namespace {

TEST_F(ExporterTest, RussiaConvertsBySovietRuleOnlyUnderAProletarianDictatorship) {
    // SetUp gives RUS government 4, under which it is written as SOV; any test that looks for SOV
    // relies on that.
    rus->government = 0;
    Export();
    EXPECT_NE(Record("RUS"), nullptr);
    EXPECT_EQ(Record("SOV"), nullptr);
}

// GER's hostile army is still in province 12, but the guests were added after it. BAY is not at
// war with ENG, and the last army decides, so 112 stays with ENG although BAY itself converts to
// GER.
TEST_F(ExporterTest, AFriendlyArmyLastInTheProvinceLeavesItWithTheOwner) {
    Division(Unit<CArmy>(bay, 12, "Guests"), "Guest", 0, 0);
    Export();
    EXPECT_TRUE(Record("ENG")->controlledProvinces.count(112));
    EXPECT_FALSE(Record("GER")->controlledProvinces.count(112));
}

TEST_F(ExporterTest, ProvinceBlocksByHarbourFortAndRailroad) {
    struct Case {
        int harbour, fort, railroad;
        const char* expected; // in the block of target 102
        const char* absent;
    };
    // Harbour 3 gives an air base of 6, fort 4 one of 8, and harbour 7 a naval base of 10.
    // Railroad 1 writes no infra at all, while 0 writes 0.2. Without a harbour province 2 has no
    // naval base although it is coastal, since ENG's goes to province 1.
    const Case cases[] = {
        {3, 0, 2, "\tair_base = {\n\t\ttype = air_base\n\t\tlocation = 102\n\t\tsize = 6 \n", "\tlandfort"},
        {7, 0, 2, "\t\tsize = 10 \n\t\tcurrent_size = 10 \n", "\tlandfort"},
        {0, 4, 2, "\tair_base = {\n\t\ttype = air_base\n\t\tlocation = 102\n\t\tsize = 8 \n", "\tnaval_base"},
        {0, 0, 1, "\tmanpower = ", "\tinfra"},
        {0, 0, 0, "\t\tsize = 0.200000 \n", "\tair_base"},
    };
    for (const Case& c : cases) {
        CProvince* p = GetProvince(2);
        // The province keeps a plain pointer, so the sprite of the previous case is deleted before
        // it is replaced; for a null pointer the delete does nothing.
        delete p->harbour;
        p->harbour = c.harbour ? new CHarbourSprite(c.harbour, 0) : nullptr;
        p->landFort = c.fort;
        p->railroadLevel = c.railroad;
        const std::string text = Export();
        const size_t at = text.find("id = 102 \n");
        ASSERT_NE(at, std::string::npos);
        // Cut to this one block, because the same keys occur in the blocks of other provinces and
        // would spoil the search for the absent text.
        const std::string block = text.substr(at, text.find("\n}\n", at) - at);
        EXPECT_NE(block.find(c.expected), std::string::npos) << c.harbour << " " << c.fort << "\n" << block;
        EXPECT_EQ(block.find(c.absent), std::string::npos) << c.harbour << " " << c.fort;
        EXPECT_NE(block.find("\tic = {\n"), std::string::npos);
    }
}

} // namespace
