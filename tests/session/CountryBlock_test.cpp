#include "BlockTestSupport.h"

#include <cstring>
#include <vector>

#include "ai/AIPrefs.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "session/Game.h"
#include "world/BuildingTypes.h"
#include "world/CommandList.h"
#include "world/Globals.h"
#include "world/Goods.h"
#include "world/Politics.h"
#include "world/Province.h"

using namespace session_test;

namespace {

int ErrorsSince(int before) { return GetCriticalErrorCount() - before; }

} // namespace

// Keys whose reading follows a rule of its own: number-only values, caps and
// floors, keyword fall-backs and the workhours conversion.
TEST_F(BlockTest, KeysWithRulesOfTheirOwn) {
    struct Case {
        const char* body;
        float (*field)(const CCountry&);
        float expected;
    };
    const Case cases[] = {
        {"badboy = abc }", [](const CCountry& c) { return c.badboy; }, 0.0f},
        {"badboy = 2.5 }", [](const CCountry& c) { return c.badboy; }, 2.5f},
        {"cash = abc }", [](const CCountry& c) { return c.cash; }, 0.0f},
        {"cash = 3 cash = 7.25 }", [](const CCountry& c) { return c.cash; }, 7.25f},
        {"landmaintenance = high }", [](const CCountry& c) { return c.landMaintenance; }, 1.0f},
        {"manpower = 12 }", [](const CCountry& c) { return c.manpower; }, 12.0f},
        {"pop_growth_mod = 1.5 }", [](const CCountry& c) { return c.popGrowthMod; }, 1.02f},
        {"pop_growth_mod = 0.9 }", [](const CCountry& c) { return c.popGrowthMod; }, 0.9f},
        {"richstrata = 0.1 }", [](const CCountry& c) { return c.richStrata; }, 0.25f},
        {"richstrata = 0.3 }", [](const CCountry& c) { return c.richStrata; }, 0.3f},
        {"poorstrata = -2 }", [](const CCountry& c) { return c.poorStrata; }, 0.25f},
        {"maximum_workhours = 14 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 1},
        {"maximum_workhours = 13 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 1},
        {"maximum_workhours = 8 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 4},
        {"maximum_workhours = 0 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = 30 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = 18 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = 17 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = 15 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = -1 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 0},
        {"maximum_workhours = 2 }", [](const CCountry& c) { return float(c.maximumWorkhours); }, 4},
        {"establishment = none }", [](const CCountry& c) { return float(c.establishment); }, 4},
        {"establishment = banker_science }", [](const CCountry& c) { return float(c.establishment); }, 2},
        {"government = naval_industrial }", [](const CCountry& c) { return float(c.government); }, 0},
        {"government = monarchy }", [](const CCountry& c) { return float(c.government); }, 2},
        {"trade_unions = all }", [](const CCountry& c) { return float(c.tradeUnions); }, 3},
        {"national_value = order }", [](const CCountry& c) { return float(c.nationalValue); }, 1},
        {"national_value = equality }", [](const CCountry& c) { return float(c.nationalValue); }, 2},
        {"health_care = good }", [](const CCountry& c) { return float(c.welfare[WELFARE_HEALTH_CARE]); }, 4},
        {"gas_attack = no }", [](const CCountry& c) { return float(c.gasAttack); }, 0},
        {"gas_attack = yes }", [](const CCountry& c) { return float(c.gasAttack); }, 1},
        {"revoltrisk = many }", [](const CCountry& c) { return c.revoltRisk; }, 0},
        {"vp = 5 vp = 9 }", [](const CCountry& c) { return c.vp; }, 5},
        {"vp = none vp = 9 }", [](const CCountry& c) { return c.vpCopy; }, 9},
        {"capital = 12 }", [](const CCountry& c) { return float(c.workingCapital); }, 12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        DestroyAllCountries();
        CCountry& c = Country(5);
        const int before = GetCriticalErrorCount();
        EXPECT_EQ(ReadCountry(c, k.body), 0);
        EXPECT_FLOAT_EQ(k.field(c), k.expected);
        EXPECT_EQ(ErrorsSince(before), 0);
    }
}

// What the writer leaves out and how it spells the values it converts.
TEST_F(BlockTest, WriterOmitsDefaultsAndConvertsValues) {
    CCountry& c = Country(3);
    c.cash = 0.0f;
    c.badboy = 0.0f;
    c.maximumWorkhours = 1;
    c.establishment = 9;
    c.government = 7;
    std::string text = Written(c.Write());
    EXPECT_TRUE(Has(text, "cash = 0.000")) << text.substr(0, 400);
    EXPECT_FALSE(Has(text, "badboy"));
    EXPECT_FALSE(Has(text, "flagname"));
    EXPECT_FALSE(Has(text, "gas_attack"));
    EXPECT_TRUE(Has(text, "maximum_workhours = 14"));
    EXPECT_TRUE(Has(text, "establishment = none"));
    EXPECT_TRUE(Has(text, "government = democracy"));
    EXPECT_LT(text.find("tag = "), text.find("ai = "));

    c.gasAttack = true;
    c.maximumWorkhours = 0;
    c.SetFlagSuffix("_alt");
    text = Written(c.Write());
    EXPECT_TRUE(Has(text, "gas_attack = yes"));
    EXPECT_TRUE(Has(text, "maximum_workhours = 0"));
    EXPECT_TRUE(Has(text, "flagname = \"_alt\""));

    // A block without badboy leaves it at its default.
    CCountry& d = Country(4);
    EXPECT_EQ(ReadCountry(d, text.substr(text.find("ai = ")) ), 0);
    EXPECT_FLOAT_EQ(d.badboy, 0.0f);
    EXPECT_TRUE(d.gasAttack);
}

// Every key the writer gives reads back to the same block.
TEST_F(BlockTest, CountryBlockReadsBackToTheSameText) {
    CCountry& c = Country(2);
    c.cash = 1234.5f;
    c.badboy = 3.25f;
    c.religion = 5;
    c.revolt = 2;
    c.revoltRisk = 4;
    c.literacy = 0.4f;
    c.revanchism = true;
    c.mobilization = -30;
    c.mobilizationDate = CDate(3, 4, 1840);
    c.establishment = 1;
    c.government = 3;
    c.executiveDesignation = 2;
    c.partySystem = 2;
    c.nationalValue = 2;
    c.votingRights = 3;
    c.pressRights = 2;
    c.politicalParties = 1;
    c.tradeUnions = 2;
    c.publicMeetings = true;
    c.maximumWorkhours = 3;
    c.welfare[WELFARE_PENSION_FUNDS] = 2;
    c.popResearchMod[7] = 1.5f;
    c.accountEff[ACCOUNT_POLICE] = 0.75f;
    auto* chance = new CEventChance;
    chance->key = 4711;
    chance->chance = 0.5f;
    c.eventChances.AddTail(chance);
    c.spending[ACCOUNT_SOCIAL] = 0.2f;
    c.gasProtection = true;
    c.slaves = true;
    c.researchModifiers[RESEARCH_TIME_THEO] = 0.8f;
    c.civilWarPartner = 7;
    c.militaryControlGiven[9] = true;
    c.defeated.AddTail(11);
    c.stock[kGoodsSteel] = 40.0f;
    c.consumer = 1.5f;
    c.transports = 6.0f;
    c.allowedDivisions[0] = true;
    c.allowedBrigades[2] = true;
    c.allowedBuildings[55] = true;
    c.buildingEfficiencies[30] = 1.25f;
    c.rebelSpawnRates[3] = 0.5f;
    c.chosenExtraModels[2] = 0;
    c.prestige = 42.0f;
    c.rulingParty = CObjectId(9, 33);
    c.bannedParties.AddTail(CObjectId(9, 34));
    c.techApps.AddTail(CObjectId(17, 12));
    c.diplomaticDates[8] = CDate(0, 1, 1836);
    c.warDates[10] = CDate(5, 2, 1835);
    c.GetRelationTable()->SetSatelliteMaster(6);
    c.capital = 399; // a capital of 0 becomes 399 when read
    // A saved game: the satellite creates no alliance here.
    ScenarioHeader().saved = true;

    const std::string first = Written(c.Write());
    CCountry& d = Country(12);
    const std::string body = first.substr(first.find("ai = "));
    EXPECT_EQ(ReadCountry(d, body), 0);
    std::string second = Written(d.Write());
    // Only the tag differs.
    second.replace(second.find(GetCountryTagById(12)), std::strlen(GetCountryTagById(12)), GetCountryTagById(2));
    EXPECT_EQ(first, second);
    EXPECT_EQ(d.maximumWorkhours, 3);
    EXPECT_EQ(d.GetRelationTable()->GetSatelliteMaster(), 6);
    EXPECT_TRUE(d.HasControlFlag(9));
    EXPECT_EQ(d.rulingParty, CObjectId(9, 33));
    EXPECT_TRUE(GetScheduler().IsIdle());
}

// Faults of outside input: a religion no table knows, a date without its
// brace, an unknown key, an overlong flag name.
TEST_F(BlockTest, BadValuesAreReportedAndKeepTheField) {
    CCountry& c = Country(6);
    c.religion = 3;
    int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "religion = nonsense cash = 4 }"), 0);
    EXPECT_EQ(c.religion, 3);
    EXPECT_NE(GetLastCriticalError().find("Unknown religion 'nonsense'"), std::string::npos);
    EXPECT_FLOAT_EQ(c.cash, 4.0f);

    const CDate peace = c.lastPeace;
    before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "lastpeace = 1836 prestige = 2 }"), 0);
    EXPECT_EQ(c.lastPeace, peace);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_NE(GetLastCriticalError().find("No Left curly"), std::string::npos);
    EXPECT_FLOAT_EQ(c.prestige, 2.0f);

    // An unknown key, with a plain or a block value, is reported and passed
    // over; the statements after it are read.
    before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "bogus_key = 1 prestige = 9 }"), 0);
    EXPECT_NE(GetLastCriticalError().find("Country : Unexpected field"), std::string::npos);
    EXPECT_FLOAT_EQ(c.prestige, 9.0f);
    EXPECT_EQ(ReadCountry(c, "foo = { } bar = { a = { b = 1 } c } prestige = 7 }"), 0);
    EXPECT_EQ(ErrorsSince(before), 3);
    EXPECT_FLOAT_EQ(c.prestige, 7.0f);
    // A date with a bad field keeps what it read and the rest of its block is
    // no statement of the country.
    before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "lastpeace = { year = 1840 colour = 3 month = may } prestige = 6 }"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_EQ(c.lastPeace.year, 1840);
    EXPECT_FLOAT_EQ(c.prestige, 6.0f);
    c.prestige = 2.0f;

    const std::string longName(600, 'x');
    EXPECT_EQ(ReadCountry(c, "flagname = \"" + longName + "\" }"), 0);
    EXPECT_EQ(c.GetFlagSuffix().size(), 255u);

    // A statement without "=" among the event chances is reported and passed
    // over; the country block is read on to its own end.
    before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "event_chance = { 3 = 0.5 4 0.25 5 = 0.75 } prestige = 7 }"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    std::vector<int> keys;
    for (const CEventChance* e : c.eventChances) keys.push_back(e->key);
    EXPECT_EQ(keys, (std::vector<int>{3, 5}));
    EXPECT_FLOAT_EQ(c.prestige, 7.0f);

    // A block cut off before its brace ends the read.
    EXPECT_EQ(ReadCountry(c, "cash = 1 "), -1);
}

// Province ids are checked before any of a list's ids is taken; a province
// another country owns changes hands with a message.
TEST_F(BlockTest, ProvinceListsCheckEveryIdFirst) {
    for (const char* key : {"ownedprovinces", "controlledprovinces", "nationalprovinces"}) {
        for (const char* bad : {"0", "2864"}) {
            SCOPED_TRACE(std::string(key) + " " + bad);
            DestroyAllCountries();
            CCountry& c = Country(7);
            EXPECT_EQ(ReadCountry(c, std::string(key) + " = { 5 " + bad + " 6 } cash = 3 }"), -2);
            EXPECT_NE(GetLastCriticalError().find(std::string("Illegal province ID  ") + bad),
                      std::string::npos);
            EXPECT_TRUE(c.ownedProvinces.IsEmpty());
            EXPECT_TRUE(c.controlledProvinces.IsEmpty());
            EXPECT_TRUE(c.nationalProvinces.IsEmpty());
            EXPECT_EQ(GetProvince(5)->owner, nullptr);
            EXPECT_EQ(GetProvince(5)->controller, nullptr);
            EXPECT_FLOAT_EQ(c.cash, 0.0f);
        }
    }

    DestroyAllCountries();
    CCountry& a = Country(7);
    CCountry& b = Country(8);
    EXPECT_EQ(ReadCountry(a, "ownedprovinces = { 5 6 } ownedprovinces = { 7 } }"), 0);
    EXPECT_EQ(a.ownedProvinces.GetCount(), 3);
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(b, "ownedprovinces = { 6 } }"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_NE(GetLastCriticalError().find("is already owned by"), std::string::npos);
    EXPECT_EQ(GetProvince(6)->owner, &b);
    EXPECT_FALSE(a.ownedProvinces.Contains(6));
}

// The small tables: keys outside their enumeration are reported, values
// other than yes are false, goods outside the list land in slot 0.
TEST_F(BlockTest, SubBlocksReportForeignKeys) {
    CCountry& c = Country(9);
    struct Case {
        const char* body;
        const char* message; // nullptr: no message
    };
    const Case cases[] = {
        {"allowed_divisions = { farmers = yes } }", "Error in division types allowed"},
        {"allowed_brigades = { farmers = yes } }", "Error in brigade types allowed"},
        {"allowed_buildings = { farmers = yes } }", "Error in building types allowed"},
        {"account_eff = { clergy = 2 } }", "Error in account efficiency parsing."},
        {"pop_research_mod = { steel = 2 } }", "Error in pop research modifier parsing."},
        {"rebel_spawn_rate = { steel = 2 } }", "Error in rebel spawn rates."},
        {"upgrade = { steel = { } } }", "Parse error in country division upgrade templates!"},
        {"models = { steel = 2 } }", "Parse error in country division models!"},
        {"resources = { farmers = 5 steel = 6 } }", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        const int before = GetCriticalErrorCount();
        EXPECT_EQ(ReadCountry(c, k.body), 0);
        EXPECT_EQ(ErrorsSince(before), k.message ? 1 : 0);
        if (k.message) {
            EXPECT_NE(GetLastCriticalError().find(k.message), std::string::npos);
        }
    }
    EXPECT_FLOAT_EQ(c.stock[0], 5.0f);
    EXPECT_FLOAT_EQ(c.stock[kGoodsSteel], 6.0f);

    // A corruption building type has no efficiency.
    const std::string corrupt = std::string("building_efficiencies = { ") +
                                KeywordText(BuildingTypeKeyword(52)) + " = 2 } }";
    int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, corrupt), 0);
    EXPECT_NE(GetLastCriticalError().find("Error in building efficiencies."), std::string::npos);
    EXPECT_EQ(ErrorsSince(before), 1);

    EXPECT_EQ(ReadCountry(c, "account_eff = { education = 0.5 police = 0.6 social = 0.7 defense = 0.8 } }"), 0);
    for (int a = 0; a < 4; ++a) EXPECT_FLOAT_EQ(c.accountEff[a], 0.5f + 0.1f * a);

    // Any value but yes is false.
    const char* unit = KeywordText(DivisionTypeToToken(3));
    for (const char* value : {"no", "1", "maybe"}) {
        c.allowedDivisions[3] = true;
        EXPECT_EQ(ReadCountry(c, std::string("allowed_divisions = { ") + unit + " = " + value + " } }"), 0);
        EXPECT_FALSE(c.allowedDivisions[3]) << value;
    }

    // Brigade 0 is spelled none and read back as 0.
    c.allowedBrigades[0] = false;
    EXPECT_EQ(ReadCountry(c, "allowed_brigades = { none = yes } }"), 0);
    EXPECT_TRUE(c.allowedBrigades[0]);
    const std::string text = Written(c.WriteAllowedBrigades());
    EXPECT_EQ(text.find("none = yes"), text.find("none"));

    // A statement without "=" is reported and passed over: the table and the
    // country block are read on to their own ends.
    c.allowedDivisions[3] = false;
    c.prestige = 0.0f;
    before = GetCriticalErrorCount();
    const std::string table = std::string("allowed_divisions = { ") + unit + " yes " + unit + " = yes }";
    EXPECT_EQ(ReadCountry(c, table + " prestige = 3 }"), 0);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_TRUE(c.allowedDivisions[3]);
    EXPECT_FLOAT_EQ(c.prestige, 3.0f);
    // The end of the file inside a table ends the country's read.
    EXPECT_EQ(ReadCountry(c, "resources = { steel = { 1 "), -1);
}

// Numbers no float holds are reported and read as 0: nothing non-finite
// reaches the country or its save.
TEST_F(BlockTest, NonFiniteNumbersAreReportedAndReadAsZero) {
    CCountry& c = Country(12);
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, "cash = nan literacy = 1e999 prestige = -inf badboy = 2 }"), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 3);
    EXPECT_NE(GetLastCriticalError().find("-inf"), std::string::npos);
    EXPECT_EQ(c.cash, 0.0f);
    EXPECT_EQ(c.literacy, 0.0f);
    EXPECT_EQ(c.prestige, 0.0f);
    EXPECT_FLOAT_EQ(c.badboy, 2.0f);
    const std::string text = Written(c.Write());
    for (const char* bad : {"= nan", "= -nan", "= inf", "= -inf"}) EXPECT_FALSE(Has(text, bad)) << bad;
}

// A model number equal to the type's model count is illegal: the models
// block stops there, its rest is passed over and the country reads on.
TEST_F(BlockTest, IllegalModelStopsTheModelsBlock) {
    CCountry& c = Country(10);
    const int type = 3;
    const int count = WorldUnitModels().GetModelCount(type);
    const char* word = KeywordText(DivisionTypeToToken(type));
    const std::string body = std::string("models = { ") + word + " = { 0 " + std::to_string(count) +
                             " } none = 0 } prestige = 4 }";
    const int before = GetCriticalErrorCount();
    EXPECT_EQ(ReadCountry(c, body), 0);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_NE(GetLastCriticalError().find("Illegal model"), std::string::npos);
    EXPECT_FALSE(c.modelLists[type].Contains(count));
    EXPECT_FLOAT_EQ(c.prestige, 4.0f);

    BlockText direct(std::string(word) + " = { " + std::to_string(count) + " } }");
    EXPECT_EQ(Country(11).ReadModels(direct.parser), -2);
    EXPECT_NE(GetLastCriticalError().find("Illegal model " + std::to_string(count) + " for " + word),
              std::string::npos);
}

// The leaders file fills an empty table when the block names none; a
// "leadertable" statement, even one whose file is missing, stops that.
TEST_F(BlockTest, LeadersFileAndLeaderTable) {
    // The generated world has leaders files for the real countries, none for
    // the spare ones.
    int before = GetCriticalErrorCount();
    CCountry& none = Country(kFirstSpareCountry);
    EXPECT_EQ(ReadCountry(none, "cash = 1 }"), 0);
    EXPECT_TRUE(none.leaderTable->IsEmpty());
    EXPECT_EQ(ErrorsSince(before), 0);

    CCountry& c = Country(13);
    EXPECT_EQ(ReadCountry(c, "cash = 1 }"), 0);
    ASSERT_EQ(c.leaderTable->GetCount(), 2);
    EXPECT_EQ((*c.leaderTable->begin())->GetCountry(), &c);

    DestroyAllCountries();
    CCountry& d = Country(13);
    EXPECT_EQ(ReadCountry(d, "leadertable = \"no_such_file.txt\" }"), 0);
    EXPECT_TRUE(d.leaderTable->IsEmpty());

    DestroyAllCountries();
    CCountry& e = Country(13);
    folder.write("mine.txt", "leader = { name = \"Third\" type = general }\n");
    EXPECT_EQ(ReadCountry(e, "leadertable = \"mine.txt\" }"), 0);
    EXPECT_EQ(e.leaderTable->GetCount(), 1);
    EXPECT_EQ(ReadCountry(e, "leadertable = \"../outside.txt\" }"), 0);
    EXPECT_EQ(e.leaderTable->GetCount(), 1);

    // Leaders of the pool belong to the country and are written back.
    EXPECT_EQ(ReadCountry(e, "leader = { name = \"Pool\" type = general } }"), 0);
    ASSERT_EQ(e.leaders.GetCount(), 1);
    EXPECT_EQ((*e.leaders.begin())->GetCountry(), &e);
    EXPECT_TRUE(Has(Written(e.Write()), "Pool"));
}

// The AI preferences: the default file first, then the block's own choice,
// each changing only what it names; a name that leaves the ai folder reads
// nothing.
TEST_F(BlockTest, AiPreferencesFromFilesAndBlocks) {
    // An ai folder of the test's own in place of the generated one.
    const fs::path ai = folder.dir.path() / "ai";
    fs::remove(ai);
    folder.dir.write("ai/default.ai", "colony = { size = 3 }\nwar = 40\n");
    folder.dir.write("ai/bold.ai", "war = 90\n");
    CCountry& c = Country(14);
    EXPECT_EQ(ReadCountry(c, "cash = 1 }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->war, 40);
    EXPECT_FLOAT_EQ(AiPrefsOf(c)->colony.size, 3.0f);

    EXPECT_EQ(ReadCountry(c, "ai = \"bold.ai\" }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->war, 90);
    EXPECT_FLOAT_EQ(AiPrefsOf(c)->colony.size, 3.0f);

    EXPECT_EQ(ReadCountry(c, "ai = { neutrality = 0.25 } }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->war, 40); // the default file came first again
    EXPECT_FLOAT_EQ(AiPrefsOf(c)->neutrality, 0.25f);

    const int before = GetCriticalErrorCount();
    folder.write("evil.ai", "war = 7\n");
    EXPECT_EQ(ReadCountry(c, "ai = \"../evil.ai\" }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->war, 40);
    EXPECT_EQ(ErrorsSince(before), 1);
    EXPECT_EQ(ReadCountry(c, "ai = 12 }"), 0);
    EXPECT_NE(GetLastCriticalError().find("No filename"), std::string::npos);

    // A block that stops on a key it does not take is passed over to its
    // brace; the country's own statements after it are read.
    EXPECT_EQ(ReadCountry(c, "ai = { war = 11 bogus = { x = 1 } neutrality = 9 } cash = 77 }"), 0);
    EXPECT_EQ(AiPrefsOf(c)->war, 11);
    EXPECT_FLOAT_EQ(AiPrefsOf(c)->neutrality, 0.25f); // the rest of the block is not read
    EXPECT_NE(GetLastCriticalError().find("ai-prefs : Unexpected field"), std::string::npos);
    EXPECT_FLOAT_EQ(c.cash, 77.0f);

    // The block the holder writes reads back the same.
    EXPECT_EQ(ReadCountry(c, "ai = { colony = { size = 3 } war = 12 } }"), 0);
    const std::string text = Written(AiPrefsOf(c)->Write());
    CAIPrefs copy;
    BlockText again(text.substr(text.find('{') + 1));
    EXPECT_EQ(copy.Read(again.parser), 0);
    EXPECT_EQ(Written(copy.Write()), text);
    EXPECT_TRUE(copy.SameAs(*AiPrefsOf(c)));

    // A machine of a session that does not run the simulation reads the same
    // files, so that its saves keep the preferences as the host's do.
    struct Client : CNetAccessBase {
        Client() { g_pNetAccess = this; }
        ~Client() override { g_pNetAccess = nullptr; }
        bool SessionExists() const override { return true; }
        bool SessionJoined() const override { return true; }
    } client;
    ASSERT_FALSE(IsSimulationAllowed());
    CCountry& d = Country(17);
    EXPECT_EQ(ReadCountry(d, "cash = 1 }"), 0);
    EXPECT_EQ(AiPrefsOf(d)->war, 40);
    EXPECT_EQ(ReadCountry(d, "ai = \"bold.ai\" }"), 0);
    EXPECT_EQ(AiPrefsOf(d)->war, 90);
}

// A scenario's satellite queues the alliance with its master where this
// machine runs the simulation; a saved game only stores the master.
TEST_F(BlockTest, SatelliteAllianceOnlyFromAScenario) {
    for (bool saved : {false, true}) {
        SCOPED_TRACE(saved);
        DestroyAllCountries();
        GetScheduler().Clear();
        ScenarioHeader().saved = saved;
        CCountry& c = Country(15);
        const std::string master = GetCountryTagById(16);
        EXPECT_EQ(ReadCountry(c, "satellite = \"" + master + "\" }"), 0);
        EXPECT_EQ(c.GetRelationTable()->GetSatelliteMaster(), 16);
        EXPECT_EQ(GetScheduler().GetPendingCount(), saved ? 0 : 2);
        if (!saved) {
            CZUEvent* create = GetScheduler().PopDue();
            ASSERT_NE(create, nullptr);
            EXPECT_EQ(create->GetId(), 170);
            EXPECT_EQ(create->GetInt(32), 15);
            CZUEvent* join = GetScheduler().PopDue();
            ASSERT_NE(join, nullptr);
            EXPECT_EQ(join->GetId(), 204);
            EXPECT_EQ(join->GetInt(32), 16);
            EXPECT_EQ(join->GetObjectId(24), create->GetObjectId(24));
            delete create;
            delete join;
        }
    }
}

// A building allowed to some country marks its output good as in use in the
// world; "no" leaves the mark as it is.
TEST_F(BlockTest, AllowedFactoryMarksItsGoodInUse) {
    const int type = 3;
    const int good = kGoodsSteel;
    const int kept = FactoryOutputGood[type];
    FactoryOutputGood[type] = good;
    const std::string key = KeywordText(BuildingTypeKeyword(type));
    CCountry& c = Country(19);
    Globals().goodsAvailable[good] = false;
    EXPECT_EQ(ReadCountry(c, "allowed_buildings = { " + key + " = no } }"), 0);
    EXPECT_FALSE(Globals().goodsAvailable[good]);
    EXPECT_EQ(ReadCountry(c, "allowed_buildings = { " + key + " = yes } }"), 0);
    EXPECT_TRUE(c.allowedBuildings[type]);
    EXPECT_TRUE(Globals().goodsAvailable[good]);
    EXPECT_EQ(ReadCountry(c, "allowed_buildings = { " + key + " = no } }"), 0);
    EXPECT_TRUE(Globals().goodsAvailable[good]);
    FactoryOutputGood[type] = kept;
}

// Effects of a scenario's inventions: each once, even when a second
// statement of the key follows; none from a saved game.
TEST_F(BlockTest, InventionEffectsOncePerEntry) {
    std::vector<int> posted;
    EffectHooks().postInvention = [&](const CObjectId& id, CCountry&) { posted.push_back(id.id); };
    CCountry& c = Country(17);
    ScenarioHeader().saved = false;
    EXPECT_EQ(ReadCountry(c, "inventions = { 3 4 } inventions = { 5 } techapps = { 7 } }"), 0);
    EXPECT_EQ(posted, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(c.inventions.GetCount(), 3);
    EXPECT_EQ(c.techApps.GetCount(), 1);
    // The block's end works out the technology factor (no technology is
    // loaded here, so it counts nothing).
    EXPECT_FLOAT_EQ(c.GetTechCategoryFactor(), 1.0f / 61.0f);

    ScenarioHeader().saved = true;
    EXPECT_EQ(ReadCountry(c, "inventions = { 6 } }"), 0);
    EXPECT_EQ(posted.size(), 3u);
    EXPECT_EQ(c.inventions.GetCount(), 4);
    ResetEffectHooks();
}

// Reader-only keys and tags that name no country.
TEST_F(BlockTest, ReaderOnlyKeysAndUnknownTags) {
    CCountry& c = Country(18);
    EXPECT_EQ(ReadCountry(c, "control = \"QQQ\" basevp = { 1, 2 3 } replacement = { a = { b = 1 } } "
                             "archivedgameevents = { year = 1836 month = january day = 3 } 44 } "
                             "diplomaticdates = { QQQ = { year = 1840 month = may day = 1 } } "
                             "factory = { type = " +
                                 std::string(KeywordText(BuildingTypeKeyword(25))) + " level = 2 } "
                                 "defeated = { QQQ } cash = 5 }"),
              0);
    EXPECT_TRUE(c.HasControlFlag(0));
    EXPECT_FLOAT_EQ(c.baseValues[2], 3.0f);
    EXPECT_EQ(c.archivedGameEvents->GetCount(), 1);
    EXPECT_EQ(c.diplomaticDates[0].year, 1840);
    EXPECT_EQ(c.looseFactories.GetCount(), 1);
    EXPECT_FLOAT_EQ(c.cash, 5.0f);
    // Dates toward index 0 are never written.
    EXPECT_FALSE(Has(Written(c.Write()), "1840"));

    // An eighth base value ends the list; the block goes on after it.
    EXPECT_EQ(ReadCountry(c, "basevp = { 1 2 3 4 5 6 7 8 9 } cash = 6 }"), 0);
    EXPECT_NE(GetLastCriticalError().find("Too many values for basevp"), std::string::npos);
    EXPECT_FLOAT_EQ(c.cash, 6.0f);
}
