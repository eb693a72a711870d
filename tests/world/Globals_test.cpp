#include "world/Globals.h"

#include "world/FlagTable.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "gfx/UnitSprite.h"
#include "military/Alliance.h"
#include "military/ReadIds.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/EconomyMisc.h"
#include "world/GlobalFlagEvent.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/WorldMarket.h"
#include "world/Rankings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using halbrent::test::TempDir;

class GlobalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHooks();
        ResetObjectIds(kNullId, 0);
        Globals().EndGame();
        ResetEconomyMisc();
        DestroyAllCountries();
        ClearCountryRankings();
        MessageHooks().currentDate = [] { return &Today(); };
    }
    void TearDown() override {
        Globals().EndGame();
        ResetEconomyMisc();
        DestroyAllCountries();
        ClearCountryRankings();
        ClearIdTable();
        ResetMessageHooks();
        platform::setGameFolder({});
    }

    static CDate& Today() {
        static CDate today;
        return today;
    }

    // Reads "globaldata = { ... }" and answers the reader's result.
    static int ReadGlobalData(const std::string& text) {
        CParser p("globaldata", text.data(), text.size());
        if (p.ReadStatement() != 1 || !p.RhsIsBlock()) return -99;
        return Globals().Read(p);
    }

    // The "globaldata" block as it is written to a file.
    static std::string WrittenGlobalData() {
        TempDir dir;
        const std::string path = (dir / "out.txt").string();
        {
            CParser w(path.c_str(), "w");
            std::unique_ptr<CFieldDescriptor> pair(new CPairField(KW_globaldata, Globals().Write()));
            EXPECT_EQ(pair->Write(w, 0), 0);
            EXPECT_EQ(w.Close(), 0);
        }
        return dir.read("out.txt");
    }

    static CCountry* AddCountry(int index, float prestige = 0.0f) {
        delete GetCountryByIndex(index);
        CCountry* c = CCountry::Create(index);
        c->prestige = prestige;
        return c;
    }
    static CRelation& Rel(int owner, int other) {
        return *GetCountryByIndex(owner)->GetRelationTable()->Get(other);
    }
};

constexpr const char* kGlobalData =
    "globaldata = {\n"
    "  startdate = { year = 1836 month = january day = 0 }\n"
    "  enddate = { year = 1920 month = december day = 20 }\n"
    "  desc = \"anything\"\n"
    "  treaty = { type = peace id = { type = 0 id = 0 } }\n"
    "  alliance = { name = \"North\" participant = { ENG FRA } }\n"
    "  war = { colonial = yes attackers = { participant = { ENG } } defenders = { participant = { RUS } } }\n"
    "  worldmarket = { price = { 1 2 } }\n"
    "  flags = { Steam = yes iron = no count = 7 }\n"
    "  income_modifier = 0.250\n"
    "}\n";

TEST_F(GlobalsTest, GlobalDataRoundTrip) {
    Today() = CDate(14, 5, 1840);
    ASSERT_EQ(ReadGlobalData(kGlobalData), 0);
    EXPECT_EQ(Globals().startDate, CDate(0, 0, 1836));
    EXPECT_EQ(Globals().endDate, CDate(20, 11, 1920));
    EXPECT_TRUE(Globals().fantasy);
    ASSERT_EQ(Globals().treaties.GetCount(), 1);
    ASSERT_EQ(Globals().alliances.GetCount(), 1);
    ASSERT_EQ(Globals().wars.GetCount(), 1);
    // Records without an id, or with the null id, are numbered by their own
    // read counters, never from the local player's range.
    EXPECT_EQ((*Globals().treaties.begin())->GetId(), CObjectId(kReadIdTypeTreaty, 1));
    EXPECT_EQ((*Globals().alliances.begin())->GetId(), CObjectId(kReadIdTypeAlliance, 1));
    EXPECT_EQ((*Globals().wars.begin())->GetId(), CObjectId(kReadIdTypeWar, 1));
    EXPECT_EQ((*Globals().alliances.begin())->members.GetCount(), 2);
    ASSERT_NE(Globals().GetGlobalFlags(), nullptr);
    EXPECT_EQ(Globals().GetGlobalFlags()->Find("steam")->value, 1);
    EXPECT_EQ(Globals().GetGlobalFlags()->Find("IRON")->value, 0);
    EXPECT_EQ(Globals().GetGlobalFlags()->Find("count")->value, 7);
    EXPECT_FLOAT_EQ(Economy().incomeModifier, 0.25f);

    const std::string first = WrittenGlobalData();
    // The save starts at the date it was made, and the fantasy flag is
    // written with its fixed value.
    EXPECT_NE(first.find("startdate = { year = 1840 month = june day = 14 }"), std::string::npos) << first;
    EXPECT_NE(first.find("desc = \"fantasy\""), std::string::npos) << first;
    EXPECT_NE(first.find("income_modifier = 0.250"), std::string::npos) << first;

    Globals().EndGame();
    ResetEconomyMisc();
    ClearIdTable();
    ASSERT_EQ(ReadGlobalData(first), 0);
    EXPECT_EQ(Globals().startDate, CDate(14, 5, 1840));
    EXPECT_EQ(Globals().treaties.GetCount(), 1);
    EXPECT_EQ(Globals().alliances.GetCount(), 1);
    EXPECT_EQ(Globals().wars.GetCount(), 1);
    EXPECT_EQ(WrittenGlobalData(), first);
}

// An alliance the next loop tick ends (no longer alive, or expired) goes at
// a moment each machine reaches on its own: until then it is neither
// written nor counted among the ids in use, so two machines that save
// between the same two days write the same.
TEST_F(GlobalsTest, AnAllianceTheNextTickEndsIsNeitherWrittenNorCounted) {
    Today() = CDate(14, 5, 1840);
    struct Case {
        const char* name;
        int members;
        int openRequests;
        int expiresInDays;
        bool written;
    } cases[] = {
        {"Pair", 2, 0, 100, true},
        {"Asking", 1, 1, 100, true},
        {"Alone", 1, 0, 100, false},
        {"Expired", 2, 0, -1, false},
        {"LastDay", 2, 0, 0, true},
    };
    int id = 0;
    for (const Case& c : cases) {
        auto* a = new CAlliance;
        a->Init();
        a->SetName(c.name);
        a->SetId(CObjectId(kIdTypeFirstPlayer, ++id));
        for (int m = 0; m < c.members; ++m) a->members.AddTail(10 + m);
        a->openRequests = c.openRequests;
        a->expiryDate = CDate::FromDayCount(Today().DayCount() + c.expiresInDays);
        Globals().alliances.AddTail(a);
    }
    const std::string text = WrittenGlobalData();
    for (const Case& c : cases)
        EXPECT_EQ(text.find(std::string("\"") + c.name + "\"") != std::string::npos, c.written) << c.name;
    // The highest id in use is that of the last alliance that stays.
    CIdCounterRecord counter{};
    RebuildObjectIdCounters(&counter, 1);
    EXPECT_EQ(counter.highestId, 5);
    CAlliance* last = Globals().alliances.Last()->value;
    last->members.RemoveNode(last->members.Last());
    RebuildObjectIdCounters(&counter, 1);
    EXPECT_EQ(counter.highestId, 2);
}

// A game's rankings order the next game's first market sums, so the end of
// a game leaves none behind: a second game in the same process starts as the
// first did.
TEST_F(GlobalsTest, TheEndOfAGameEmptiesTheRankings) {
    SetRankingEntry(RANKING_TOTAL, 0, 5, 10.0f);
    ASSERT_EQ(GetRankingSize(RANKING_TOTAL), kCountryCount);
    Globals().EndGame();
    for (int kind = 0; kind < RANKING_KIND_COUNT; ++kind) {
        EXPECT_EQ(GetRankingSize(kind), 0) << kind;
        EXPECT_EQ(GetRanking(kind), nullptr) << kind;
    }
}

TEST_F(GlobalsTest, GlobalDataWithoutDescClearsTheFantasyFlag) {
    Globals().fantasy = true;
    ASSERT_EQ(ReadGlobalData("globaldata = { enddate = { year = 1900 month = january day = 0 } }"), 0);
    EXPECT_FALSE(Globals().fantasy);
    EXPECT_EQ(WrittenGlobalData().find("desc"), std::string::npos);
}

TEST_F(GlobalsTest, GlobalDataErrors) {
    const struct {
        const char* text;
        int result;
        int errors;  // critical errors reported
        int treaties; // treaties read
        bool endSet; // the end date after the faulty statement was read
    } cases[] = {
        // An unknown key is reported and passed over with its block; the block reads on.
        {"globaldata = { colour = 4 enddate = { year = 1900 month = january day = 0 } }", 0, 1, 0, true},
        {"globaldata = { colour = { a = { } b = 1 } treaty = { } enddate = { year = 1900 month = january day = 0 } }",
         0, 1, 1, true},
        // So are unknown keys of the records inside it (the war without its
        // sides is reported as well), and a bad field of a date.
        {"globaldata = { treaty = { colour = { x = 1 } } war = { weather = rain } "
         "enddate = { year = 1900 colour = 3 } }", 0, 4, 1, true},
        // A record or date without its block is reported and passed over.
        {"globaldata = { treaty = 5 treaty = { } enddate = { year = 1900 month = january day = 0 } }", 0, 1, 1, true},
        {"globaldata = { startdate = 1836 enddate = { year = 1900 month = january day = 0 } }", 0, 1, 0, true},
        // A statement without "=" ends the block.
        {"globaldata = { enddate { year = 1900 } }", -2, 1, 0, false},
        // The end of the file inside the block.
        {"globaldata = { treaty = { } enddate = { year = 1900 month = january day = 0 }", -1, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Globals().EndGame();
        const int before = GetCriticalErrorCount();
        EXPECT_EQ(ReadGlobalData(c.text), c.result);
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors);
        EXPECT_EQ(Globals().treaties.GetCount(), c.treaties);
        EXPECT_EQ(Globals().endDate == CDate(0, 0, 1900), c.endSet);
    }
}

TEST_F(GlobalsTest, RankingsAreStableAndMarkEightGreatPowers) {
    // Countries 1..10 with prestige; 3, 4 and 5 share a value.
    const float prestige[] = {0, 10, 20, 40, 40, 40, 5, 30, 1, 2, 15};
    for (int i = 1; i <= 10; ++i) AddCountry(i, prestige[i]);
    AddCountry(200, 0.0f); // an existing country without any value
    Globals().UpdateRankings();
    const CRankEntry* total = GetRanking(RANKING_TOTAL);
    ASSERT_NE(total, nullptr);
    ASSERT_EQ(GetRankingSize(RANKING_TOTAL), kCountryCount);
    const std::vector<int> expected = {3, 4, 5, 7, 2, 10, 1, 6, 9, 8, 200};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(total[i].country, expected[i]) << i;
    // Empty slots follow every existing country, in index order.
    EXPECT_FLOAT_EQ(total[expected.size()].value, -1.0f);
    EXPECT_EQ(total[expected.size()].country, 0);
    EXPECT_EQ(total[expected.size() + 1].country, 11);
    // The same for the prestige table.
    EXPECT_EQ(GetRanking(RANKING_PRESTIGE)[1].country, 4);

    EXPECT_TRUE(GetCountryByIndex(6)->IsGreatPower()); // position 7
    EXPECT_FALSE(GetCountryByIndex(9)->IsGreatPower()); // position 8
    EXPECT_EQ(GetCountryByIndex(9)->GetTotalRank(), 8);
}

// Eight great powers 1..8 in that ranking order (country i at position i - 1).
class GreatWarTest : public GlobalsTest {
protected:
    void SetUp() override {
        GlobalsTest::SetUp();
        for (int i = 1; i <= 12; ++i) AddCountry(i, static_cast<float>(100 - i));
        Globals().UpdateRankings();
    }
    static void AtWar(int a, int b) {
        Rel(a, b).atWar = 1;
        Rel(b, a).atWar = 1;
    }
    static CWar* AddWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* war = new CWar;
        for (auto [side, list] : {std::pair{&war->attackers, attackers}, std::pair{&war->defenders, defenders}}) {
            if (!*side) *side = new CAlliance;
            for (int c : list) (*side)->members.AddTail(c);
        }
        Globals().wars.AddTail(war);
        return war;
    }
};

TEST_F(GreatWarTest, NoWarAmongGreatPowersMarksNothing) {
    CWar* minor = AddWar({9}, {10});
    CWar* oneSided = AddWar({1}, {2});
    AtWar(9, 10);
    AtWar(1, 2);
    Globals().UpdateGreatWarFlags();
    EXPECT_FALSE(minor->IsGreatWar());
    EXPECT_FALSE(oneSided->IsGreatWar());
}

TEST_F(GreatWarTest, TwoEnemiesAndAnAssociateMarkTheirWars) {
    // 1 fights 2 and 3; 2 also fights 4. For 2 (position 1): enemies 1 and 4,
    // and 3 is associated through 1.
    CWar* a = AddWar({1}, {2});
    CWar* b = AddWar({1}, {3});
    CWar* c = AddWar({2}, {4, 11});
    CWar* apart = AddWar({6}, {7});
    CWar* minor = AddWar({11}, {12});
    AtWar(1, 2);
    AtWar(1, 3);
    AtWar(2, 4);
    AtWar(6, 7);
    Globals().UpdateGreatWarFlags();
    EXPECT_TRUE(a->IsGreatWar());
    EXPECT_TRUE(b->IsGreatWar());
    EXPECT_TRUE(c->IsGreatWar());
    EXPECT_FALSE(apart->IsGreatWar());
    EXPECT_FALSE(minor->IsGreatWar());

    // Only ever set: a later update after the peace keeps the mark.
    Rel(1, 2).atWar = Rel(2, 1).atWar = 0;
    Globals().UpdateGreatWarFlags();
    EXPECT_TRUE(a->IsGreatWar());
}

TEST_F(GreatWarTest, TwoEnemiesWithoutAnAssociateMarkNothing) {
    // 1 fights 2 and 3, but 2 and 3 are rows built after 1's: no associate.
    CWar* a = AddWar({1}, {2, 3});
    AtWar(1, 2);
    AtWar(1, 3);
    Globals().UpdateGreatWarFlags();
    EXPECT_FALSE(a->IsGreatWar());
}

TEST_F(GlobalsTest, GameStartMakesRelationsSymmetric) {
    for (int i : {1, 2, 5}) AddCountry(i);
    Rel(1, 2).SetValue(50);
    Rel(2, 1).SetValue(-30);
    Rel(1, 5).SetValue(120);
    Rel(5, 1).SetValue(10);
    Rel(2, 5).SetValue(-200);
    Rel(5, 2).SetValue(0);
    CSimpleEvent started(73, kGameId);
    Globals().HandleMessage(&started);
    // Both directions end with the value the higher index held.
    const struct {
        int a, b;
        float value;
    } pairs[] = {{1, 2, -30}, {1, 5, 10}, {2, 5, 0}};
    for (const auto& p : pairs) {
        EXPECT_FLOAT_EQ(Rel(p.a, p.b).GetValue(), p.value) << p.a << " " << p.b;
        EXPECT_FLOAT_EQ(Rel(p.b, p.a).GetValue(), p.value) << p.a << " " << p.b;
    }
    // The rankings exist after the start.
    EXPECT_EQ(GetRankingSize(RANKING_TOTAL), kCountryCount);
}

TEST_F(GlobalsTest, DayClearsDailyTradeAndSumsWorldTotals) {
    CCountry* a = AddCountry(1);
    CCountry* b = AddCountry(2);
    CCountry* rebels = AddCountry(kCountryRebels);
    a->goodsWorkA[4] = 3.0f;
    b->goodsWorkB[7] = 2.0f;
    a->produced[4] = 6.0f;
    b->produced[4] = 2.0f;
    a->budgetReserves[0].goods[4] = 4.0f;
    b->produced[9] = 1.0f; // nobody wants it
    a->budgetReserves[0].goods[11] = 5.0f;
    a->buildingLevels[21] = 2;
    b->buildingsUnderConstruction[21] = 1;
    rebels->produced[4] = 100.0f; // the rebels take no part
    rebels->buildingLevels[21] = 9;

    CSimpleEvent day(23, kGameId);
    Globals().HandleMessage(&day);
    EXPECT_FLOAT_EQ(a->goodsWorkA[4], 0.0f);
    EXPECT_FLOAT_EQ(b->goodsWorkB[7], 0.0f);
    const CGlobals& g = Globals();
    EXPECT_FLOAT_EQ(g.worldProduction[4], 8.0f);
    EXPECT_FLOAT_EQ(g.worldDemand[4], 4.0f);
    EXPECT_FLOAT_EQ(g.productionRatio[4], 2.0f);
    EXPECT_FLOAT_EQ(g.productionRatio[9], 1.0f);  // no demand
    EXPECT_FLOAT_EQ(g.productionRatio[11], 0.0f); // demand without production
    EXPECT_FLOAT_EQ(g.buildingTotals[21], 3.0f);
}

// Every slot sums the countries in index order from 0, to the last goods and
// building slots, and each day sums anew.
TEST_F(GlobalsTest, WorldTotalsAddTheCountriesInIndexOrderInEverySlot) {
    CCountry* first = AddCountry(1);
    CCountry* second = AddCountry(2);
    CCountry* third = AddCountry(3);
    CGlobals& g = Globals();
    for (int slot : {0, 1, 47, 48})
        g.worldProduction[slot] = g.worldDemand[slot] = 99.0f; // yesterday's
    for (float& t : g.buildingTotals) t = 99.0f;
    const int goods[] = {0, 1, 47, 48};
    for (int slot : goods) {
        // 2^24 + 1 rounds back to 2^24, so only index order comes to 0.
        first->produced[slot] = 16777216.0f;
        second->produced[slot] = 1.0f;
        third->produced[slot] = -16777216.0f;
        first->budgetReserves[0].goods[slot] = 16777216.0f;
        second->budgetReserves[0].goods[slot] = 1.0f;
        third->budgetReserves[0].goods[slot] = -16777216.0f;
    }
    for (int slot : {0, 49}) {
        first->buildingLevels[slot] = 16777216;
        second->buildingsUnderConstruction[slot] = 1;
        third->buildingLevels[slot] = -16777216;
    }
    CSimpleEvent day(23, kGameId);
    g.HandleMessage(&day);
    for (int slot : goods) {
        EXPECT_EQ(g.worldProduction[slot], 0.0f) << slot;
        EXPECT_EQ(g.worldDemand[slot], 0.0f) << slot;
        EXPECT_EQ(g.productionRatio[slot], 1.0f) << slot;
    }
    for (int slot : {0, 49}) EXPECT_EQ(g.buildingTotals[slot], 0.0f) << slot;
    for (int slot = kBuildingCounterSlots; slot < CGlobals::kBuildingTypes; ++slot)
        EXPECT_EQ(g.buildingTotals[slot], 0.0f) << slot;
    EXPECT_EQ(g.buildingTotals[1], 0.0f);
}

TEST_F(GlobalsTest, FlagAndIncomeMessages) {
    Globals().CreateGlobalFlags();
    CGlobalFlagEvent set(CGlobalFlagEvent::kSetId, "Railways", 3);
    CGlobalFlagEvent add(CGlobalFlagEvent::kAddId, "railways", 4);
    CGlobalFlagEvent addNew(CGlobalFlagEvent::kAddId, "canal", -2);
    for (CZUEvent* m : std::initializer_list<CZUEvent*>{&set, &add, &addNew}) Globals().HandleMessage(m);
    EXPECT_EQ(Globals().GetGlobalFlags()->Find("RAILWAYS")->value, 7);
    EXPECT_EQ(Globals().GetGlobalFlags()->Find("canal")->value, -2);

    CValueEvent income(457, kGameId, 0);
    income.SetFloat(20, 1.5f);
    Globals().HandleMessage(&income);
    EXPECT_FLOAT_EQ(Economy().incomeModifier, 1.5f);
}

// The market runs its full day on every day and at the start of a scenario;
// the start of a saved game only sets the prices and moves no goods.
TEST_F(GlobalsTest, MarketDayOnTheDayAndAtAScenarioStart) {
    TempDir dir;
    dir.write("db/economy/resource-prices.txt", "grain = 10\n");
    platform::setGameFolder(dir.path());
    CreateProvinceArray();
    Globals().CreateWorldMarket();
    ASSERT_NE(Globals().GetMarket(), nullptr);
    EXPECT_EQ(GetWorldMarket(), Globals().GetMarket());
    CCountry* a = AddCountry(1);
    a->stock[kGoodsGrain] = 1300.0f;

    const struct {
        int message;
        bool saved;
        float stock; // the country's grain afterwards (1000 held back)
    } cases[] = {{73, true, 1300.0f}, {73, false, 1000.0f}, {23, false, 1000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        a->stock[kGoodsGrain] = 1300.0f;
        ProvinceHooks().isSavedGame = c.saved ? +[] { return true; } : nullptr;
        CSimpleEvent m(c.message, kGameId);
        Globals().HandleMessage(&m);
        EXPECT_FLOAT_EQ(a->stock[kGoodsGrain], c.stock);
        EXPECT_GT(Globals().GetMarket()->GetPrice(kGoodsGrain), 0.0f);
    }
    // The day's sale is what the country sold today.
    EXPECT_FLOAT_EQ(a->goodsWorkA[kGoodsGrain], 300.0f);

    // The market's block travels with globaldata.
    Globals().GetMarket()->stock[kGoodsGrain] = 42.0f;
    const std::string written = WrittenGlobalData();
    EXPECT_NE(written.find("worldmarket"), std::string::npos);
    Globals().CreateWorldMarket();
    ASSERT_EQ(ReadGlobalData(written), 0);
    EXPECT_FLOAT_EQ(Globals().GetMarket()->stock[kGoodsGrain], 42.0f);

    ResetProvinceHooks();
    Globals().Unload();
    EXPECT_EQ(Globals().GetMarket(), nullptr);
    DestroyProvinceArray();
}

// ---------------------------------------------------------------------------
// Revolt table

class RevoltTableTest : public GlobalsTest {
protected:
    void SetUp() override {
        GlobalsTest::SetUp();
        CreateProvinceArray();
        platform::setGameFolder(dir.path());
    }
    void TearDown() override {
        Globals().Unload();
        DestroyProvinceArray();
        GlobalsTest::TearDown();
    }
    static std::vector<int> RevoltCountries(int province) {
        std::vector<int> out;
        for (int c : GetProvince(province)->indexList) out.push_back(c);
        return out;
    }
    TempDir dir;
};

TEST_F(RevoltTableTest, SetupsAndProvinceListsWithBadIdsLeftOut) {
    const int eng = GetCountryIdByTag("ENG");
    const int fra = GetCountryIdByTag("FRA");
    dir.write("db/revolt.txt",
              "ENG = { minimum = { 12 0 13 2864 } extra = { 99999 14 } capital = 5000 literacy = 0.4 }\n"
              "}\n" // a stray brace is passed over
              "XYZ = { minimum = { 12 } }\n"
              "FRA = { minimum = { 13 } capital = 13 day = 360 }\n"
              "GER = 5\n");
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 2);
    // Two bad minimum ids, one bad extra id, the capital, the unknown tag and
    // the block without braces.
    EXPECT_EQ(GetCriticalErrorCount() - before, 6);

    const CCountrySetup& e = Globals().GetRevoltSetup(eng);
    EXPECT_EQ(e.minimum.GetCount(), 2);
    EXPECT_EQ(e.extra.GetCount(), 1);
    EXPECT_EQ(e.capital, 0);
    EXPECT_FLOAT_EQ(e.literacy, 0.4f);
    EXPECT_EQ(Globals().GetRevoltSetup(fra).capital, 13);
    EXPECT_EQ(Globals().GetRevoltSetup(fra).dayCount, 360);
    EXPECT_EQ(RevoltCountries(12), std::vector<int>{eng});
    EXPECT_EQ(RevoltCountries(13), (std::vector<int>{eng, fra}));

    // Reading again starts the province lists afresh.
    EXPECT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 2);
    EXPECT_EQ(RevoltCountries(13), (std::vector<int>{eng, fra}));
}

TEST_F(RevoltTableTest, ACountryListedTwiceStandsOnceInEachProvince) {
    const int eng = GetCountryIdByTag("ENG");
    const int fra = GetCountryIdByTag("FRA");
    dir.write("db/revolt.txt", "ENG = { minimum = { 12 } }\n"
                               "FRA = { minimum = { 12 } }\n"
                               "ENG = { minimum = { 13 } }\n");
    EXPECT_EQ(Globals().LoadRevoltTable("db\\revolt.txt"), 3);
    EXPECT_EQ(RevoltCountries(12), (std::vector<int>{eng, fra}));
    EXPECT_EQ(RevoltCountries(13), std::vector<int>{eng});
}

TEST_F(RevoltTableTest, SampleWorldTableLoadsWithoutErrors) {
    platform::setGameFolder(halbrent::test::sampleWorld());
    const int before = GetCriticalErrorCount();
    const int read = Globals().LoadRevoltTable("db\\revolt.txt");
    EXPECT_EQ(GetCriticalErrorCount(), before);
    EXPECT_GT(read, 150);
    int listed = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) listed += GetProvince(id)->indexList.GetCount();
    EXPECT_GT(listed, read);
    const CCountrySetup& first = Globals().GetRevoltSetup(1);
    EXPECT_GT(first.minimum.GetCount(), 0);
    EXPECT_TRUE(IsProvinceId(first.capital));
}

TEST_F(RevoltTableTest, LoadDataReadsTheWorldDataAndUnloadFreesIt) {
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    Globals().productionRatio[3] = 0.5f;
    Globals().goodsAvailable[40] = true;
    Globals().LoadData();
    EXPECT_NE(Globals().GetUnitModel(1, 0), nullptr);
    EXPECT_EQ(Globals().GetUnitModel(1, 99), Globals().GetUnitModel(1, 0));
    EXPECT_NE(Globals().GetExtraUnitModel(2), nullptr);
    EXPECT_GT(Globals().GetRevoltSetup(1).minimum.GetCount(), 0);
    // The unit animations of the generated world: every figure file, the
    // generic set and a country's.
    ASSERT_NE(GetUnitAnimations(), nullptr);
    EXPECT_EQ(GetUnitAnimations()->GetCount(),
              static_cast<int>(platform::listDirectory("gfx\\map\\units", "*.spr").size()));
    {
        CUnitSprite figure;
        figure.SetKey(GetCountryIdByTag("ENG"), kUnitSpriteTypeArmy, kUnitActionWalk, 1, 1);
        ASSERT_NE(figure.FindAnimation(), nullptr);
        EXPECT_EQ(figure.GetMapSprite()->frameCount, 8);
        EXPECT_NE(figure.GetMapSprite()->GetImage()->GetFrameStrip(), nullptr);
        figure.SetKey(0, 12, kUnitActionFire, 5, 1);
        ASSERT_NE(figure.FindAnimation(), nullptr);
        EXPECT_EQ(figure.GetMapSprite()->frameCount, 6);
    }
    // Goods 0..19, 23, 29, 38 and 39 exist from the start.
    for (int g = 0; g < CGlobals::kGoods; ++g) {
        const bool start = g <= 19 || g == 23 || g == 29 || g == 38 || g == 39;
        EXPECT_EQ(Globals().goodsAvailable[g], start) << g;
        EXPECT_FLOAT_EQ(Globals().productionRatio[g], 1.0f) << g;
    }
    Globals().Unload();
    EXPECT_EQ(GetUnitAnimations(), nullptr);
    EXPECT_EQ(Globals().GetUnitModel(1, 0), nullptr);
    EXPECT_EQ(Globals().GetRevoltSetup(1).minimum.GetCount(), 0);
    for (int id = 1; id <= kProvinceLastId; ++id) ASSERT_TRUE(GetProvince(id)->indexList.IsEmpty()) << id;
}

} // namespace
