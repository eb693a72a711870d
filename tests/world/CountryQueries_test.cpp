// Country queries on a small hand-made map: capital, capital distances,
// border statistics, ports, unit model lists and the text of country lists.
#include "MapFixture.h"

#include "core/TextDb.h"
#include "military/UnitModel.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Harbour.h"
#include "world/Pop.h"

#include <string>
#include <vector>

using halbrent::test::MapFixture;

namespace {

// Adds harbours and pops to the hand-made map. The tests shape provinces and ownership, call the
// country's update or query, and read the result; stored results such as the capital distances
// stay as they are until the update is called again.
class CountryQueriesTest : public MapFixture {
protected:
    void TearDown() override {
        // The harbours go while the provinces can still be reached, and each pointer is cleared so
        // that the base tear-down does not meet a freed object.
        for (int id : ports) {
            delete GetProvince(id)->harbour;
            GetProvince(id)->harbour = nullptr;
        }
        MapFixture::TearDown();
    }
    // A port takes three settings together: the sea zone it opens on, the coastal mark and the
    // harbour object. The id is remembered so that TearDown() can delete the harbour.
    void Port(int id, int sea) {
        CProvince* p = GetProvince(id);
        p->portSeaZone = sea;
        p->coastal = 1;
        p->harbour = new CHarbourSprite(0, sea);
        ports.push_back(id);
    }
    // Only the number of pops matters to the size query, so they are left without a size.
    void AddPops(int id, int n) {
        for (int i = 0; i < n; ++i) GetProvince(id)->pops.AddTail(new CPop(0));
    }
    std::vector<int> ports;
};

// No war is set up anywhere here. Rebels are at war with every other country by rule, but not with
// themselves, and a country is on its own war side without any mark.
TEST_F(CountryQueriesTest, RelationTestsOfRebelsAndItself) {
    CCountry* a = Country(5);
    CCountry* rebels = Country(kCountryRebels);
    EXPECT_FALSE(a->IsAtWarWith(5));
    EXPECT_TRUE(a->IsAtWarWith(kCountryRebels));
    EXPECT_TRUE(rebels->IsAtWarWith(5));
    EXPECT_FALSE(rebels->IsAtWarWith(kCountryRebels));
    EXPECT_TRUE(a->IsOnSameWarSide(5));
    EXPECT_FALSE(a->IsOnSameWarSide(6));
    EXPECT_FALSE(a->IsSatellite());
    // A master's index in the record is enough; country 9 is not made here. The satellite state
    // does not make the country a dominion.
    a->GetRelationTable()->SetSatelliteMaster(9);
    EXPECT_TRUE(a->IsSatellite());
    EXPECT_FALSE(a->IsDominion());
}

TEST_F(CountryQueriesTest, AlliesListIsRebuiltInAscendingOrder) {
    CCountry* a = Country(5);
    CCountry* b = Country(40);
    CCountry* c = Country(7);
    // Country 8 exists without any tie at first, so it must be missing from the first list.
    Country(8);
    SetAlliance(a, b);
    SetSide(a, c);
    std::vector<int> got;
    for (int i : *a->BuildAlliesList()) got.push_back(i);
    EXPECT_EQ(got, (std::vector<int>{7, 40}));
    // Country 8 is tied last but must appear between 7 and 40, which holds only if the list is
    // built anew by index and not added to at its end.
    SetAlliance(a, Country(8));
    got.clear();
    for (int i : *a->BuildAlliesList()) got.push_back(i);
    EXPECT_EQ(got, (std::vector<int>{7, 8, 40}));
}

TEST_F(CountryQueriesTest, CapitalFallsBackAndFollowsOwnership) {
    struct Case {
        const char* what;
        int capital;
        std::vector<int> owned;
        bool own399;
        int expected;
    };
    // Among several owned provinces the one received first wins, so {12, 11} gives 12 and not the
    // lower number. Province 399 is preferred when there is no capital, even if it was received
    // last, and a lost capital stays when nothing is owned.
    const std::vector<Case> cases = {
        {"no capital, no provinces", 0, {}, false, 399},
        {"no capital, owns others", 0, {12, 11}, false, 12},
        {"no capital, owns 399", 0, {12, 11}, true, 399},
        {"capital still owned", 11, {12, 11}, false, 11},
        {"capital lost", 13, {12, 11}, false, 12},
        {"capital lost, nothing owned", 13, {}, false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CCountry* a = CCountry::Create(5);
        Land(11);
        Land(12);
        Land(13);
        Land(399);
        for (int id : c.owned) Give(id, a);
        if (c.own399) Give(399, a);
        // Province 13 belongs to another country in every case, so a capital there counts as lost.
        Give(13, Country(6));
        a->capital = c.capital;
        a->UpdateCapital();
        EXPECT_EQ(a->capital, c.expected);
        EXPECT_EQ(a->operationalCentre, c.expected);
        EXPECT_EQ(a->workingCapital, c.expected);
        // The provinces let go of the countries before those are destroyed, so that no owner or
        // controller pointer outlives its country.
        for (int id : {11, 12, 13, 399}) {
            GetProvince(id)->SetOwner(nullptr);
            GetProvince(id)->SetController(nullptr);
        }
        DestroyAllCountries();
    }
}

TEST_F(CountryQueriesTest, CapitalDistancesWrapAroundTheMap) {
    CCountry* a = Country(5);
    CCountry* b = Country(6);
    CCountry* c = Country(7);
    Land(11)->mapPoint = {25000, 100};
    Land(12)->mapPoint = {5000, 100};
    Land(13)->mapPoint = {5300, 500};
    a->UpdateCapitalDistances();
    // Without a capital of its own a country has no distance to anybody, itself included, and 9999
    // stands for that.
    for (int i = 0; i < kCountryCount; ++i) ASSERT_EQ(a->capitalDistances[i], 9999.0f) << i;

    a->capital = 11;
    b->capital = 12;
    c->capital = 13;
    a->UpdateCapitalDistances();
    // 20000 apart across the seam: 29952 - 20000 = 9952.
    EXPECT_FLOAT_EQ(a->capitalDistances[6], 99.52f);
    EXPECT_FLOAT_EQ(a->capitalDistances[5], 0.0f);
    EXPECT_FLOAT_EQ(b->capitalDistances[6], 9999.0f); // not updated yet
    b->UpdateCapitalDistances();
    // The points differ by 300 and 400, which makes 500 on the map, stored divided by 100.
    EXPECT_FLOAT_EQ(b->capitalDistances[7], 5.0f);
    EXPECT_FLOAT_EQ(b->capitalDistances[8], 9999.0f); // no such country
    c->capital = 0;
    b->UpdateCapitalDistances();
    // A capital that has been taken away brings back 9999 at the next update instead of leaving
    // the old 5.
    EXPECT_FLOAT_EQ(b->capitalDistances[7], 9999.0f);
}

TEST_F(CountryQueriesTest, NeighbourStatsCountBordersPortsAndCoast) {
    // 1 2 | 3 (B) | 4 (C); 1 and 2 are A's, 5 is A's national province held
    // by C; 1 opens on the ocean 90, 2 on the lake 91; 6 is A's port on
    // another continent and cluster.
    CCountry* a = Country(5);
    CCountry* b = Country(6);
    CCountry* c = Country(7);
    for (int id : {1, 2, 3, 4, 5, 6}) Land(id);
    Sea(90);
    Make(91, kTopologyLake, 1, 1);
    Link(1, 3);
    Link(2, 3);
    Link(2, 4);
    Link(1, 2);
    Give(1, a);
    Give(2, a);
    Give(6, a);
    Give(3, b);
    Give(4, c);
    Give(5, c);
    GetProvince(6)->continent = 2;
    Port(1, 90);
    Port(2, 91);
    Port(6, 90);
    // Province 5 is held by country 7, which makes 7 a holder of national land. Province 1 is the
    // country's own and must not make it a holder against itself.
    a->nationalProvinces.AddTail(5);
    a->nationalProvinces.AddTail(1);
    a->capital = 1;
    // Stale entries for a country that is no neighbour; the update has to clear them and not
    // merely write the new ones.
    a->borderShares[100] = 0.5f;
    a->nationalHolders[100] = true;

    a->UpdateNeighbourStats();
    EXPECT_TRUE(a->nationalHolders[7]);
    EXPECT_FALSE(a->nationalHolders[5]);
    EXPECT_FALSE(a->nationalHolders[100]);
    EXPECT_TRUE(a->borderNeighbours[6]);
    EXPECT_TRUE(a->borderNeighbours[7]);
    EXPECT_FALSE(a->borderNeighbours[5]);
    // Three links lead abroad, 1-3 and 2-3 to country 6 and 2-4 to country 7. The link between 1
    // and 2 is internal and does not count.
    EXPECT_FLOAT_EQ(a->borderShares[6], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ(a->borderShares[7], 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(a->borderShares[100], 0.0f);
    EXPECT_EQ(a->homePorts, 2); // 1 and 2 on the capital's continent
    EXPECT_FLOAT_EQ(a->coastalShare, 1.0f); // three coastal of three owned

    // Only the coastal mark is removed while the harbour stays, so the share follows the mark: two
    // of the three owned provinces.
    GetProvince(6)->coastal = 0;
    a->UpdateNeighbourStats();
    EXPECT_FLOAT_EQ(a->coastalShare, 2.0f / 3.0f);
}

// Size is the number of pops. Province 4 has the most but no port, and province 3 drops out while
// another country controls it.
TEST_F(CountryQueriesTest, LargestPortProvinceNeedsOwnershipControlAndAPort) {
    CCountry* a = Country(5);
    CCountry* b = Country(6);
    for (int id : {1, 2, 3, 4}) Land(id);
    Sea(90);
    EXPECT_EQ(a->GetLargestProvince(), 0);
    Give(1, a);
    Give(2, a);
    Give(3, a);
    Give(4, a);
    Port(1, 90);
    Port(2, 90);
    Port(3, 90);
    AddPops(1, 2);
    AddPops(2, 2);
    AddPops(3, 5);
    AddPops(4, 9); // no port
    GetProvince(3)->SetController(b);
    // Provinces 1 and 2 both have two pops, and a tie keeps the first one.
    EXPECT_EQ(a->GetLargestProvince(), 1); // 3 is occupied; 1 and 2 tie
    GetProvince(3)->SetController(a);
    EXPECT_EQ(a->GetLargestProvince(), 3);
}

TEST_F(CountryQueriesTest, UnitModelListsStayDescendingWithoutRepeats) {
    CCountry* a = Country(5);
    EXPECT_EQ(a->GetBestUnitModelNumber(0), 0); // only model 0
    a->modelLists[4].RemoveAll();
    // An empty list gives -1, which stays distinct from model number 0, the only entry a new
    // country has for type 0.
    EXPECT_EQ(a->GetBestUnitModelNumber(4), -1);
    a->modelLists[4].AddTail(5);
    a->modelLists[4].AddTail(2);
    struct Step {
        int add;
        std::vector<int> expected;
    };
    // The steps build on one another: 3 goes into the middle, the second 3 is dropped as a repeat,
    // 1 goes to the end and 9 to the front. The front entry is what the best model number is read
    // from.
    for (const Step& s : std::vector<Step>{{3, {5, 3, 2}}, {3, {5, 3, 2}}, {1, {5, 3, 2, 1}}, {9, {9, 5, 3, 2, 1}}}) {
        a->AddUnitModel(4, s.add);
        std::vector<int> got;
        for (int n : a->modelLists[4]) got.push_back(n);
        EXPECT_EQ(got, s.expected) << "after adding " << s.add;
    }
    EXPECT_EQ(a->GetBestUnitModelNumber(4), 9);
    EXPECT_EQ(a->GetBestUnitModelNumber(25), -1);
}

TEST_F(CountryQueriesTest, BestModelAndChosenExtraComeFromTheWorldLists) {
    halbrent::test::TempDir dir;
    dir.write("db/units/infantry.txt",
              "model = { maxspeed = 4 }\nmodel = { maxspeed = 5 }\nmodel = { maxspeed = 6 }\n");
    dir.write("db/units/engineer.txt", "model = { organisation = 5 }\nmodel = { organisation = 7 }\n");
    // Must be set before the files are loaded, because their paths are relative to the game
    // folder.
    platform::setGameFolder(dir.path());
    WorldUnitModels().Clear();
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\infantry.txt", 0, false));
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\engineer.txt", 8, true));
    CCountry* a = Country(5);
    a->AddUnitModel(0, 2);
    EXPECT_EQ(a->GetBestUnitModel(0), WorldUnitModels().GetUnitModel(0, 2));
    // Number 7 becomes the highest in the list, but only models 0 to 2 were loaded, so the query
    // falls back to model 0 and not to the next best number.
    a->AddUnitModel(0, 7); // unknown number: the first model
    EXPECT_EQ(a->GetBestUnitModel(0), WorldUnitModels().GetUnitModel(0, 0));
    EXPECT_EQ(a->GetChosenItem(8), WorldUnitModels().GetExtraUnitModelAt(8, 0));
    // The choice is an index into the extra models of type 8. Index 1 is the second and last one,
    // so 2 below is past the end and gives the first again.
    a->chosenExtraModels[8] = 1;
    EXPECT_NE(a->GetChosenItem(8), a->GetChosenItem(16));
    EXPECT_EQ(a->GetChosenItem(8), WorldUnitModels().GetExtraUnitModelAt(8, 1));
    a->chosenExtraModels[8] = 2; // past the end
    EXPECT_EQ(a->GetChosenItem(8), WorldUnitModels().GetExtraUnitModelAt(8, 0));
    WorldUnitModels().Clear();
    // The temporary folder is about to go away, so the global setting must not keep pointing to
    // it.
    platform::setGameFolder({});
}

TEST_F(CountryQueriesTest, CountryListTextWithSeparatorsAndSkips) {
    halbrent::test::TempDir dir;
    // Supplies the word placed before the last name, spaces included.
    dir.write("config/text.csv", "INVAND; and ;;;;;;;;;\r\n#EOF\r\n");
    platform::setGameFolder(dir.path());
    CTextDb::Load(0);
    for (int i : {5, 6, 7}) Country(i);
    const std::string n5 = Country(5)->GetName(), n6 = Country(6)->GetName(),
                      n7 = Country(7)->GetName();
    struct Case {
        std::vector<int> list;
        int skip1, skip2;
        std::string expected;
        bool skipped;
    };
    // Separators are placed by what is left after skipping: without 6, the list reads as two names
    // joined by the last separator and has no comma. The flag is true only if an entry was really
    // left out, so the empty list gives false although two skips are set.
    const std::vector<Case> cases = {
        {{5, 6, 7}, -1, -1, n5 + ", " + n6 + " and " + n7, false},
        {{5, 6}, -1, -1, n5 + " and " + n6, false},
        {{7}, -1, -1, n7, false},
        {{5, 6, 7}, 6, -1, n5 + " and " + n7, true},
        {{5, 6, 7}, 5, 7, n6, true},
        {{}, 5, 7, "", false},
    };
    for (const Case& c : cases) {
        CCountryIndexList list;
        for (int i : c.list) list.AddTail(i);
        // The leading character must survive, which shows that the names are appended and the text
        // is not replaced.
        std::string text = "<";
        EXPECT_EQ(AppendCountryList(text, list, c.skip1, c.skip2), c.skipped);
        EXPECT_EQ(text, "<" + c.expected);
    }
    CTextDb::Unload();
    platform::setGameFolder({});
}

} // namespace
