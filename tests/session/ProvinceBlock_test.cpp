#include "BlockTestSupport.h"

#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/PopTypes.h"

using namespace session_test;

// Which provinces a save keeps.
TEST_F(BlockTest, ProvinceNeedsSavingOnlyWithState) {
    struct Case {
        const char* what;
        void (*change)(CProvince&);
        bool saved;
    };
    const Case cases[] = {
        {"nothing", [](CProvince&) {}, false},
        {"pop", [](CProvince& p) { p.pops.AddTail(new CPop(kPopFarmers)); }, true},
        {"owner is not controller", [](CProvince& p) { p.SetController(CCountry::Create(4)); }, true},
        {"claim kind alone", [](CProvince& p) { p.claim = kClaimFort; }, false},
        {"corruption alone", [](CProvince& p) { p.corruptionBuilding = new CBuilding(); }, false},
        {"naval base alone", [](CProvince& p) { p.navalBaseLevel = 2; }, false},
        {"life sustainability", [](CProvince& p) { p.lifeSustainability = 30; }, true},
        {"amount of 10", [](CProvince& p) { p.amount = 10; }, true},
        {"occupation", [](CProvince& p) { p.occupied = 0.5f; }, true},
        {"control date", [](CProvince& p) { p.control = CDate(0, 0, 1836); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CProvince& p = *GetProvince(20);
        p.ClearDynamic();
        p.ResetFields();
        p.number = 20;
        p.SetOwner(nullptr);
        p.SetController(nullptr);
        k.change(p);
        EXPECT_EQ(p.NeedsSaving(), k.saved);
        p.ClearDynamic();
        delete p.corruptionBuilding;
        p.corruptionBuilding = nullptr;
    }
}

// Values with their own reading rules, and the order the writer keeps.
TEST_F(BlockTest, ProvinceValuesReadAndWriteBack) {
    CProvince& p = *GetProvince(30);
    EXPECT_EQ(ReadProvince(p, "landfort = 150 coastalfort = -3 points = 3 claim = fort claim = castle "
                              "claimant = \"QQQ\" canal = maybe terrain = plains }"),
              0);
    EXPECT_EQ(p.landFort, 99);
    EXPECT_EQ(p.coastalFort, 0);
    EXPECT_EQ(p.points, 3);
    EXPECT_EQ(p.claim, kClaimFort);
    EXPECT_EQ(p.claimant, 0);
    EXPECT_FALSE(p.canal);

    const std::string text = Written(p.Write());
    EXPECT_TRUE(Has(text, "claim = fort"));
    EXPECT_LT(text.find("id = 30"), text.find("points = 3"));
    EXPECT_LT(text.find("points = 3"), text.find("landfort = 99"));

    // Unknown keys are reported and passed over, blocks and all.
    EXPECT_EQ(ReadProvince(p, "railroad = 1 weather = { rain = { yes } } points = 9 }"), 0);
    EXPECT_NE(GetLastCriticalError().find("Province : Unexpected field"), std::string::npos);
    EXPECT_EQ(p.points, 9);
}

// A province with pops and nothing else writes its id and its pops only.
TEST_F(BlockTest, ProvinceWithPopsOnly) {
    CProvince& p = *GetProvince(40);
    p.ClearDynamic();
    p.ResetFields();
    p.number = 40;
    EXPECT_EQ(ReadProvince(p, "pop = { id = 900 workforce = farmers size = 1.000 } }"), 0);
    ASSERT_EQ(p.GetPopCount(), 1);
    EXPECT_EQ((*p.pops.begin())->province, &p);
    EXPECT_TRUE(p.NeedsSaving());
    const std::string text = Written(p.Write());
    std::string keys;
    for (const char* key : {"nationalism", "control", "railroad_level", "life_sustainability",
                            "goods", "amount", "naval_base", "claim"})
        if (Has(text, std::string(key) + " =")) keys += key;
    EXPECT_EQ(keys, "");
    EXPECT_TRUE(Has(text, "pop = "));
}

// The corruption building: a scenario names its type, a save keeps the whole
// building, so its id survives a save and a load.
TEST_F(BlockTest, CorruptionBuildingKeepsItsId) {
    CProvince& p = *GetProvince(50);
    const std::string word = KeywordText(BuildingTypeKeyword(53));
    EXPECT_EQ(ReadProvince(p, "corruption = " + word + " }"), 0);
    ASSERT_NE(p.corruptionBuilding, nullptr);
    EXPECT_EQ(p.corruptionBuilding->GetType(), 53);
    const CObjectId id = p.corruptionBuilding->GetId();
    EXPECT_EQ(id.type, kBuildingIdType);
    EXPECT_GT(id.id, 0);

    const std::string text = Written(p.Write());
    delete p.corruptionBuilding; // the id leaves the table with its building
    p.corruptionBuilding = nullptr;
    CProvince& q = *GetProvince(51);
    EXPECT_EQ(ReadProvince(q, text.substr(text.find("corruption"))), 0);
    ASSERT_NE(q.corruptionBuilding, nullptr);
    EXPECT_EQ(q.corruptionBuilding->GetId(), id);
    EXPECT_EQ(q.corruptionBuilding->GetType(), 53);

    // A second statement replaces the first building; a type that is no
    // corruption building makes none.
    EXPECT_EQ(ReadProvince(q, "corruption = " + word + " }"), 0);
    EXPECT_NE(q.corruptionBuilding->GetId(), id);
    const std::string factory = KeywordText(BuildingTypeKeyword(25));
    CProvince& r = *GetProvince(52);
    EXPECT_EQ(ReadProvince(r, "corruption = " + factory + " }"), 0);
    EXPECT_EQ(r.corruptionBuilding, nullptr);
}

// The life rating written and read back over a province fresh from the data
// file: a block without the line keeps the file's value, so a rating that
// moved back to the default over a file that says otherwise must be written.
TEST_F(BlockTest, LifeSustainabilitySurvivesASaveOverTheDataFile) {
    struct Case {
        int file, game;
        bool written;
    };
    const Case cases[] = {{34, 35, true}, {35, 30, true}, {34, 34, true}, {35, 35, false}, {20, 0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.file) + " -> " + std::to_string(k.game));
        CProvince& p = *GetProvince(60);
        p.ClearDynamic();
        p.ResetFields();
        p.number = 60;
        p.SetOwner(nullptr);
        p.SetController(nullptr);
        p.fileLifeSustainability = k.file;
        p.lifeSustainability = k.game;
        EXPECT_EQ(p.NeedsSaving(), k.written);
        const std::string text = Written(p.Write());
        EXPECT_EQ(Has(text, "life_sustainability ="), k.written);

        // The loading game's province, as the data file left it.
        CProvince& q = *GetProvince(61);
        q.ClearDynamic();
        q.ResetFields();
        q.number = 61;
        q.fileLifeSustainability = q.lifeSustainability = k.file;
        // The block after its id, which the save's reader takes first.
        const size_t body = text.find("id = 60");
        ASSERT_NE(body, std::string::npos);
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(ReadProvince(q, text.substr(body + 7)), 0);
        EXPECT_EQ(GetCriticalErrorCount(), errors);
        EXPECT_EQ(q.lifeSustainability, k.game);
        EXPECT_EQ(Has(Written(q.Write()), "life_sustainability ="), k.written);
    }
}
