/*
 * Checks the province record, the province table loader, and the adjacency and distance code
 * against a real province array that is built and torn down around each fixture test. Table tests
 * build semicolon-separated rows from Row, write them into a temporary game folder, and let Load
 * open the table and parse it slot by slot, so that the results can be read back through
 * GetProvince. The array, the hooks, the geography lists, the naval index counter, the text
 * database and the game folder are shared global state, which is why setup and teardown reset them
 * in a fixed order. Error reports are measured as differences, because that counter keeps running.
 */
#include "world/Province.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Geography.h"
#include "world/ProvinceFile.h"
#include "world/ProvinceHooks.h"

namespace {

// The array for one test, torn down again afterwards.
class ProvinceArrayTest : public ::testing::Test {
protected:
    // The hooks go back to their defaults before the array exists, so nothing left by an earlier
    // test can run while the slots are built.
    void SetUp() override {
        ResetProvinceHooks();
        CreateProvinceArray();
    }
    // The hooks are reset only after the array is destroyed, so whatever a test installed is still
    // in place if the destruction needs it. The empty folder then drops the path that a table test
    // may have set.
    void TearDown() override {
        CloseProvinceTable();
        DestroyProvinceArray();
        ClearGeographyLists();
        ResetProvinceHooks();
        platform::setGameFolder({});
    }
};

// ---- The record ------------------------------------------------------------------

TEST_F(ProvinceArrayTest, NewSlotsHaveTheirDefaults) {
    // Slots 0 and 2867 lie outside the ids that FindProvince accepts, 1 to 2863, yet GetProvince
    // must still hand them out with the same defaults as real provinces.
    for (int id : {0, 1, 2863, 2867}) {
        SCOPED_TRACE(id);
        const CProvince* p = GetProvince(id);
        EXPECT_STREQ(p->GetName(), "d");
        EXPECT_EQ(p->lifeSustainability, 35);
        EXPECT_EQ(p->GetShade(), 15);
        EXPECT_EQ(p->migrationType, 10);
        EXPECT_EQ(p->navalIndex, -1);
        EXPECT_EQ(p->owner, nullptr);
        EXPECT_FALSE(p->HasBattle());
        EXPECT_FALSE(p->HasUnits());
        EXPECT_EQ(p->GetAdjacencyCount(), 0);
    }
}

// What is worked out from the map's land and water keeps the topology version
// it saw: every write of a topology changes it (even of the same value, and
// a reset of the record), a read never does.
TEST_F(ProvinceArrayTest, EveryTopologyWriteAndNoReadChangesTheTopologyVersion) {
    // The second province gets its topology before any version is sampled, so this write cannot be
    // mistaken for one made by a case. Its value 5 differs from the 6 that the cases store.
    CProvince* p = GetProvince(3);
    CProvince* other = GetProvince(4);
    other->topology = 5;
    struct Case {
        const char* what;
        std::function<void()> step;
        bool changes;
    };
    // The cases share one province and run in order: the two reads rely on the topology still
    // being 0, which counts as land, and the closing reset brings it back to 0 for the check after
    // the loop.
    const std::vector<Case> cases = {
        {"read", [&] { EXPECT_EQ(p->topology + 0, 0); }, false},
        {"water and land asked", [&] { EXPECT_FALSE(p->IsWater() || !p->IsLand()); }, false},
        {"set", [&] { p->topology = 6; }, true},
        {"set to the same", [&] { p->topology = 6; }, true},
        {"copied from another", [&] { p->topology = other->topology; }, true},
        {"reset", [&] { p->ResetFields(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The version is compared only for being different, so the test does not depend on how far
        // a write moves it.
        const unsigned before = TopologyVersion();
        c.step();
        EXPECT_EQ(TopologyVersion() != before, c.changes);
    }
    EXPECT_EQ(p->topology, 0);
}

// The fraction is cut off, not rounded: 42.9 gives 42. Values past either end are clamped, so
// 120.7 gives 99 and -3 gives 0. Land and coastal forts follow the same rule.
TEST_F(ProvinceArrayTest, FortLevelsAreTruncatedAndKeptWithin0To99) {
    const struct {
        float in;
        int out;
    } cases[] = {{120.7f, 99}, {-3.0f, 0}, {42.9f, 42}, {99.0f, 99}, {0.5f, 0}};
    CProvince* p = GetProvince(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        p->SetLandFortLevel(c.in);
        p->SetCoastalFortLevel(c.in);
        EXPECT_EQ(p->GetLandFortLevel(), c.out);
        EXPECT_EQ(p->GetCoastalFortLevel(), c.out);
    }
}

// Both the relative and the absolute setter clamp. From the default 15, adding 40 would give 55
// and stops at 31; taking 100 from that would give -69 and stops at 0.
TEST_F(ProvinceArrayTest, ShadeIsKeptWithin0To31) {
    CProvince* p = GetProvince(7);
    p->AddShade(40);
    EXPECT_EQ(p->GetShade(), 31);
    p->AddShade(-100);
    EXPECT_EQ(p->GetShade(), 0);
    p->SetShade(32);
    EXPECT_EQ(p->GetShade(), 31);
    p->SetShade(-1);
    EXPECT_EQ(p->GetShade(), 0);
}

// Bit 5 (0x20) is set while the province is hidden, and SetMapColour may not alter it. 0x1F7 is
// cut to its low five bits, 0x17; hiding then gives 0x17 + 0x20 = 0x37, and storing 3 while hidden
// gives 0x23.
TEST_F(ProvinceArrayTest, VisibilityOwnsBitFiveOfTheMapColour) {
    CProvince* p = GetProvince(9);
    p->SetVisible(true);
    p->SetMapColour(0x1F7);
    EXPECT_EQ(p->GetMapColour(), 0x17); // visible: only bits 0..4 stay
    p->SetVisible(false);
    EXPECT_EQ(p->GetMapColour(), 0x37);
    p->SetMapColour(3);
    EXPECT_EQ(p->GetMapColour(), 0x23); // still hidden
    p->SetVisible(true);
    EXPECT_EQ(p->GetMapColour(), 3);
}

// Valid ids run from 1 to 2863. Slot 0 and the slots above 2863 exist in the array but are refused
// here, so callers of FindProvince have to handle null.
TEST_F(ProvinceArrayTest, CheckedLookupRefusesIdsOutsideTheProvinces) {
    for (int id : {-1, 0, 2864, 2867, 100000}) EXPECT_EQ(FindProvince(id), nullptr) << id;
    EXPECT_EQ(FindProvince(1), GetProvince(1));
    EXPECT_EQ(FindProvince(2863), GetProvince(2863));
}

// This runs without the fixture because it creates and destroys the array itself. Lookups after
// the teardown must answer null instead of touching freed slots, and the second array must not
// show the adjacency count of 3 given to the first.
TEST(ProvinceArray, TeardownReturnsToTheStartState) {
    CreateProvinceArray();
    ASSERT_TRUE(ProvinceArrayExists());
    GetProvince(12)->SetAdjacencyCount(3);
    DestroyProvinceArray();
    EXPECT_FALSE(ProvinceArrayExists());
    EXPECT_EQ(FindProvince(12), nullptr);
    EXPECT_EQ(GetNavalIndexCount(), 0);
    CreateProvinceArray();
    EXPECT_EQ(GetProvince(12)->GetAdjacencyCount(), 0);
    DestroyProvinceArray();
}

// Owned parts whose classes live elsewhere are freed through the hooks.
int g_Deleted = 0;
// The counting hooks must not look at their argument, since the test passes addresses inside a
// small char buffer and not real objects.
void CountPop(CPop*) { ++g_Deleted; }
void CountConstruction(CConstruction*) { ++g_Deleted; }
void CountCombat(CCombat*) { ++g_Deleted; }

// Two pops, one construction and one combat make the expected count of 4. Owner and controller are
// references only: they are set to null without a hook call, although the owner shares its address
// with the first pop.
TEST_F(ProvinceArrayTest, ClearDynamicFreesWhatAGameAdded) {
    g_Deleted = 0;
    ProvinceHooks().deletePop = &CountPop;
    ProvinceHooks().deleteConstruction = &CountConstruction;
    ProvinceHooks().deleteCombat = &CountCombat;
    CProvince* p = GetProvince(30);
    static char fake[4];
    p->pops.AddTail(reinterpret_cast<CPop*>(&fake[0]));
    p->pops.AddTail(reinterpret_cast<CPop*>(&fake[1]));
    p->constructions.AddTail(reinterpret_cast<CConstruction*>(&fake[2]));
    // The battle list is allocated on demand and belongs to the province, so ClearDynamic has to
    // free both the combats and the list, and leave the pointer null.
    p->battles = new CList<CCombat*>;
    p->battles->AddTail(reinterpret_cast<CCombat*>(&fake[3]));
    p->owner = reinterpret_cast<CCountry*>(&fake[0]);
    p->controller = p->owner;
    p->ClearDynamic();
    EXPECT_EQ(g_Deleted, 4);
    EXPECT_EQ(p->GetPopCount(), 0);
    EXPECT_TRUE(p->constructions.IsEmpty());
    EXPECT_EQ(p->battles, nullptr);
    EXPECT_EQ(p->owner, nullptr);
    EXPECT_EQ(p->controller, nullptr);
}

// ---- The province table ----------------------------------------------------------

// One row of db\province.csv with the given fields; the others are empty or 0.
struct Row {
    std::string id = "1";
    std::string name = "PROV1";
    std::string area = "Alabama";
    std::string region = "American South";
    std::string continent = "America";
    std::string climate = "Temperate";
    std::string topology = "clear";
    std::string vegetation = "woodland";
    std::string goods = "";
    int amount = 0;
    int port = 0;
    int points[8] = {};
    int sprites[4][3] = {};
    int navalBase = 0;

    // The order of the pieces is the column order of the table. Nine text fields come first, then
    // amount, a 0, the 30 that is expected back as lifeSustainability, and the port. The eight
    // point values fill columns 14 to 21, the sprites 23 to 34, and fifteen empty fields put the
    // naval base in column 50. Adding or dropping a separator shifts everything behind it.
    std::string text() const {
        std::string s = id + ";" + name + ";" + area + ";" + region + ";" + continent + ";" +
                        climate + ";" + topology + ";" + vegetation + ";" + goods + ";" +
                        std::to_string(amount) + ";0;30;" + std::to_string(port);
        for (int v : points) s += ";" + std::to_string(v);
        s += ";0";
        for (const auto& sp : sprites)
            for (int v : sp) s += ";" + std::to_string(v);
        for (int i = 0; i < 15; ++i) s += ";";
        s += ";" + std::to_string(navalBase) + ";x\n";
        return s;
    }
};

// The column names stop early, but the line still has to be there: the loader steps over it and
// neither fills a slot from it nor reports it.
std::string Header() { return "id;name;area;region;continent;climate;topology;vegetation;x\n"; }

// Writes the table into a fresh game folder and reads it into slots
// 0..slots-1 as the loader does. Answers which slots got a row. The name
// keys of the rows below have texts of their own in the second language
// column, so a name shows whether it was looked up in the right column.
class ProvinceTableTest : public ProvinceArrayTest {
protected:
    // The texts are unloaded before the base class destroys the array and clears the game folder.
    // The temporary directory is a member, so it outlives both steps.
    void TearDown() override {
        CTextDb::Unload();
        ProvinceArrayTest::TearDown();
    }
    // Both files must be written before the folder is set and the texts are loaded. Argument 1
    // picks the second language column, counted from 0, so ONE reads as Onewick and not Eins. The
    // naval counter and the geography lists start afresh so that indices begin at 0.
    std::vector<bool> Load(const std::string& table, int slots) {
        dir.write("db/province.csv", table);
        dir.write("config/province_names.csv",
                  "#key;first;second;x\r\n"
                  "ONE;Eins;Onewick;x\r\n"
                  "two;Zwei;Twoford;x\r\n"
                  "THREE;Drei;Threemoor;x\r\n"
                  "FOUR;Vier;Fourbridge;x\r\n"
                  "FIVE;Fuenf;Fivecross;x\r\n");
        platform::setGameFolder(dir.path());
        CTextDb::Load(1);
        ResetNavalIndexCounter();
        ClearGeographyLists();
        std::vector<bool> filled;
        EXPECT_TRUE(OpenProvinceTable());
        // Slots are parsed in ascending order because the rows are read one after another from a
        // single open table. Each slot is reset first, so one without a row shows defaults.
        for (int slot = 0; slot < slots; ++slot) {
            GetProvince(slot)->ResetFields();
            filled.push_back(GetProvince(slot)->ParseCsvRow(slot));
        }
        return filled;
    }
    halbrent::test::TempDir dir;
};

TEST_F(ProvinceTableTest, RowFieldsReachTheProvince) {
    Row r;
    r.id = "1";
    r.goods = "cattle";
    r.amount = 12;
    Row sea;
    sea.id = "2";
    sea.area = "Sea";
    sea.region = "WMedSea";
    sea.continent = "-";
    sea.topology = "OCEAN";
    // This is a second name for the same row, so the port and naval base set through it end up in
    // the row with id 1.
    Row& port = r;
    port.port = 2;
    port.navalBase = 150;
    Load(Header() + Row{.id = "0", .area = "-"}.text() + r.text() + sea.text(), 3);

    // The words become codes: America is continent 1, Temperate is climate 3, woodland is
    // vegetation 1. The topology word clear gives 3, the code of plains.
    const CProvince* p = GetProvince(1);
    EXPECT_EQ(p->number, 1);
    EXPECT_EQ(p->GetId(), CObjectId(4, 1));
    EXPECT_EQ(p->area, FindAreaByName("Alabama"));
    EXPECT_EQ(p->region, FindRegionByName("American South"));
    EXPECT_EQ(p->continent, 1);
    EXPECT_EQ(p->climate, 3);
    EXPECT_EQ(p->topology, 3);
    EXPECT_EQ(p->vegetation, 1);
    EXPECT_GT(p->goods, 0);
    EXPECT_EQ(p->amount, 12);
    EXPECT_EQ(p->lifeSustainability, 30);
    EXPECT_EQ(p->portSeaZone, 2);
    EXPECT_EQ(p->navalBaseLevel, 0); // 150 is above 100
    EXPECT_TRUE(AreaProvinces(p->area).Contains(GetProvince(1)));

    const CProvince* s = GetProvince(2);
    EXPECT_EQ(s->topology, 5); // "OCEAN" in capitals
    EXPECT_EQ(s->area, kAreaSea);
    // Naval indices follow the rows: the port first, then the sea.
    EXPECT_EQ(p->navalIndex, 0);
    EXPECT_EQ(s->navalIndex, 1);
    EXPECT_EQ(GetNavalIndexCount(), 2);
    EXPECT_EQ(ProvinceOfNavalIndex(1), 2);
    EXPECT_EQ(GetProvince(0)->navalIndex, -1);
}

// Topology words match without regard to case, and so does FROZEN. An empty vegetation gives 2,
// the steppe code. The word clear is known as a vegetation, code 4, though as a topology it ends
// up as plains.
TEST_F(ProvinceTableTest, TerrainWordsFallBackToPlainsAndSteppe) {
    const struct {
        const char* topology;
        const char* vegetation;
        int t;
        int v;
    } cases[] = {
        {"ocean", "forest", 5, 0},   {"OCEAN", "FROZEN", 5, 5}, {"plains", "jungle", 3, 2},
        {"Mountain", "desert", 0, 3}, {"river", "", 7, 2},       {"lake", "clear", 6, 4},
    };
    std::string table = Header() + Row{.id = "0"}.text();
    int id = 1;
    for (const auto& c : cases) {
        Row r;
        r.id = std::to_string(id++);
        r.topology = c.topology;
        r.vegetation = c.vegetation;
        table += r.text();
    }
    // After the loop id is one past the last row, which is the number of slots to load, counting
    // slot 0.
    Load(table, id);
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].topology);
        EXPECT_EQ(GetProvince(i + 1)->topology, cases[i].t);
        EXPECT_EQ(GetProvince(i + 1)->vegetation, cases[i].v);
    }
}

// A pair of zeros counts as not given, so the icon goes to the middle of the box: x = (100 + 300)
// / 2 = 200 and y = (200 + 401) / 2 = 300, rounded down. Points beyond the map end on its last
// column and row, and negative ones on 0.
TEST_F(ProvinceTableTest, ZeroPointsTakeTheBoxCentreAndPointsStayOnTheMap) {
    GetProvince(1)->box = {100, 200, 300, 401};
    Row r;
    r.id = "1";
    r.port = 3;
    // icon 0,0; map point beyond the map; harbour negative; port point given.
    const int points[8] = {0, 0, 40000, 99999, -5, -7, 123, 456};
    std::copy(std::begin(points), std::end(points), r.points);
    // The reset before the row keeps the box the map loader set.
    dir.write("db/province.csv", Header() + Row{.id = "0"}.text() + r.text());
    platform::setGameFolder(dir.path());
    ResetNavalIndexCounter();
    ASSERT_TRUE(OpenProvinceTable());
    GetProvince(0)->ParseCsvRow(0);
    const SMapBox box = GetProvince(1)->box;
    ASSERT_TRUE(GetProvince(1)->ParseCsvRow(1));
    const CProvince* p = GetProvince(1);
    EXPECT_EQ(box.left, 100);
    EXPECT_EQ(p->iconPosition.x, 200);
    EXPECT_EQ(p->iconPosition.y, 300);
    EXPECT_EQ(p->mapPoint.x, kMapWidth - 1);
    EXPECT_EQ(p->mapPoint.y, kMapHeight - 1);
    EXPECT_EQ(p->secondMapPoint.x, p->mapPoint.x);
    EXPECT_EQ(p->harbourPosition.x, 0);
    EXPECT_EQ(p->harbourPosition.y, 0);
    EXPECT_EQ(p->portPoint.x, 123);
    EXPECT_EQ(p->portPoint.y, 456);
}

TEST_F(ProvinceTableTest, RowsCannotShiftIntoOtherSlots) {
    // Row 2 is missing, row 3 comes twice, a row of 2864 sits in the middle
    // and one row has no id: every row still lands in its own slot.
    std::string table = Header() + Row{.id = "0"}.text() + Row{.id = "1", .name = "ONE"}.text() +
                        Row{.id = "3", .name = "THREE"}.text() +
                        Row{.id = "3", .name = "AGAIN"}.text() +
                        Row{.id = "2864", .name = "EXTRA"}.text() +
                        Row{.id = "x", .name = "BAD"}.text() +
                        Row{.id = "4", .name = "FOUR"}.text() + "\n" +
                        Row{.id = "5", .name = "FIVE"}.text();
    // The error counter is global and earlier tests may have raised it, so only the difference
    // counts.
    const int errorsBefore = GetCriticalErrorCount();
    const std::vector<bool> filled = Load(table, 6);
    // When slot 2 is asked for, the next row is already that of 3. It has to be held back for slot
    // 3, otherwise each later province would get its neighbour's data.
    EXPECT_EQ(filled, (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_STREQ(GetProvince(1)->GetName(), "Onewick");
    EXPECT_STREQ(GetProvince(2)->GetName(), "d");
    EXPECT_EQ(GetProvince(2)->number, 0);
    EXPECT_STREQ(GetProvince(3)->GetName(), "Threemoor");
    EXPECT_STREQ(GetProvince(4)->GetName(), "Fourbridge");
    EXPECT_STREQ(GetProvince(5)->GetName(), "Fivecross");
    // Missing row 2, the repeated 3 and the row without an id are reported;
    // the 2864 row is skipped silently.
    EXPECT_EQ(GetCriticalErrorCount() - errorsBefore, 3);
}

// Row 1 has only six fields. It still counts as filled, with topology 3 and goods 0 for what is
// absent, and slot 2 must then get the next line whole.
TEST_F(ProvinceTableTest, ShortAndEmptyFieldsLeaveDefaults) {
    // A row that ends after its climate: the following row is not eaten.
    const std::string table = Header() + Row{.id = "0"}.text() +
                              "1;;Alabama;American South;America;Temperate\n" +
                              Row{.id = "2", .name = "TWO"}.text();
    const std::vector<bool> filled = Load(table, 3);
    EXPECT_EQ(filled, (std::vector<bool>{true, true, true}));
    EXPECT_STREQ(GetProvince(1)->GetName(), "d"); // empty name field
    EXPECT_EQ(GetProvince(1)->topology, 3);
    EXPECT_EQ(GetProvince(1)->goods, 0);
    EXPECT_STREQ(GetProvince(2)->GetName(), "Twoford"); // keys match without regard to case
}

// Sea zone 3000 is above the last province id, 2863. The port is dropped with one report, and
// without a port this land province takes no naval index.
TEST_F(ProvinceTableTest, SeaZoneOutsideTheProvincesMakesNoPort) {
    Row r;
    r.id = "1";
    r.port = 3000;
    const int before = GetCriticalErrorCount();
    Load(Header() + Row{.id = "0"}.text() + r.text(), 2);
    EXPECT_EQ(GetProvince(1)->portSeaZone, 0);
    EXPECT_EQ(GetProvince(1)->navalIndex, -1);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
}

// Every row is a sea province and takes one index, so province 2000 gets index 1999, the last one.
// The hundred rows after it keep -1 and together cause a single report.
TEST_F(ProvinceTableTest, NavalIndicesStopAtTheTableSize) {
    std::string table = Header() + Row{.id = "0"}.text();
    for (int id = 1; id <= 2100; ++id) {
        Row r;
        r.id = std::to_string(id);
        r.area = "Sea";
        r.topology = "ocean";
        table += r.text();
    }
    const int before = GetCriticalErrorCount();
    Load(table, 2101);
    EXPECT_EQ(GetNavalIndexCount(), kNavalIndexSlots);
    EXPECT_EQ(GetProvince(2000)->navalIndex, 1999);
    EXPECT_EQ(GetProvince(2001)->navalIndex, -1);
    EXPECT_EQ(GetProvince(2100)->navalIndex, -1);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1); // reported once
}

// ---- Adjacency, coast flags and crossings ------------------------------------------

TEST_F(ProvinceArrayTest, CoastFlagsFollowTheTopologies) {
    // Codes 5, 6 and 7 are ocean, lake and river; the others used here are land. Only ocean makes
    // land coastal, while both ocean and lake get the shore flag beside land. A record of kind 1
    // sets the crossing flag.
    const struct {
        int own;
        int other;
        int kind;
        bool coastal;
        bool shore;
        bool crossing;
    } cases[] = {
        {3, 5, 0, true, false, false},  // land by the ocean
        {3, 6, 0, false, false, false}, // land by a lake only
        {3, 7, 0, false, false, false}, // land by a river
        {0, 3, 1, false, false, true},  // a crossing between land
        {5, 2, 0, false, true, false},  // ocean by land
        {6, 4, 0, false, true, false},  // lake by land
        {7, 3, 0, false, false, false}, // a river gets neither flag
        {5, 6, 0, false, false, false}, // water by water
    };
    GetProvince(2)->topology = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.own << " by " << c.other);
        CProvince* p = GetProvince(1);
        // The reset clears the flags and the record of the previous case. It also writes the
        // topology, so the case's own value has to be set after it.
        p->ResetFields();
        p->topology = c.own;
        GetProvince(2)->topology = c.other;
        p->SetAdjacencyCount(1);
        // Both topologies are already in place here, because the flags are read straight after
        // this call.
        p->SetAdjacency(0, {2, c.kind, 0});
        EXPECT_EQ(p->coastal != 0, c.coastal);
        EXPECT_EQ(p->shore != 0, c.shore);
        EXPECT_EQ(p->crossing != 0, c.crossing);
    }
}

// AddAdjacency grows the list by one and counts the record in addedCrossings. The third number of
// a record is the province crossed, which does not become a neighbour: 14 stays unknown while 13
// is both neighbour and crossing.
TEST_F(ProvinceArrayTest, AddedRecordsGoAfterTheLoadedOnes) {
    CProvince* p = GetProvince(10);
    p->SetAdjacencyCount(2);
    p->SetAdjacency(0, {11, 0, 0});
    p->SetAdjacency(1, {12, 0, 0});
    p->AddAdjacency({13, 1, 14});
    ASSERT_EQ(p->GetAdjacencyCount(), 3);
    EXPECT_EQ(p->GetAdjacency(0).neighbour, 11);
    EXPECT_EQ(p->GetAdjacency(1).neighbour, 12);
    EXPECT_EQ(p->GetAdjacency(2).neighbour, 13);
    EXPECT_EQ(p->GetAdjacency(2).crossed, 14);
    EXPECT_EQ(p->addedCrossings, 1);
    EXPECT_TRUE(p->IsNeighbour(12));
    EXPECT_FALSE(p->HasCrossingTo(12));
    EXPECT_TRUE(p->HasCrossingTo(13));
    EXPECT_FALSE(p->IsNeighbour(14));
    // Out-of-range indices write nothing.
    p->SetAdjacency(3, {99, 1, 0});
    p->SetAdjacency(-1, {99, 1, 0});
    EXPECT_FALSE(p->IsNeighbour(99));
}

TEST_F(ProvinceArrayTest, StraitCrossingsAreAddedInBothDirections) {
    AddStraitCrossings();
    // Counting the matching records, and not just finding one, also catches a crossing that was
    // added twice.
    auto crossingsTo = [](int from, int to) {
        const CProvince* p = GetProvince(from);
        int n = 0;
        for (int i = 0; i < p->GetAdjacencyCount(); ++i)
            if (p->GetAdjacency(i).neighbour == to && p->GetAdjacency(i).kind == 1) ++n;
        return n;
    };
    for (int other : {1321, 1322, 1323}) {
        EXPECT_EQ(crossingsTo(1404, other), 1) << other;
        EXPECT_EQ(crossingsTo(other, 1404), 1) << other;
        EXPECT_TRUE(GetProvince(other)->crossing);
    }
    EXPECT_EQ(GetProvince(1404)->addedCrossings, 3);
    EXPECT_EQ(GetProvince(311)->addedCrossings, 3); // 312, 336, 313
    // Every crossing names its sea province on both sides.
    for (const SStraitCrossing& c : kStraitCrossings) {
        const CProvince* a = GetProvince(c.a);
        bool found = false;
        // Neighbour and crossed province must match in the same record; two records that each
        // match in one of them do not count.
        for (int i = 0; i < a->GetAdjacencyCount(); ++i)
            found |= a->GetAdjacency(i).neighbour == c.b && a->GetAdjacency(i).crossed == c.crossed;
        EXPECT_TRUE(found) << c.a << "-" << c.b;
    }
}

// Distances are map units divided by 100, so 300 by 400 gives 5. East to west the map is 29952
// wide: from 100 to 29900 is 29800 directly but 152 across the edge, hence 1.52. There is no wrap
// from north to south, as the corner case shows with its full height of 11519.
TEST_F(ProvinceArrayTest, ProvinceDistanceWrapsEastWest) {
    const struct {
        int ax, ay, bx, by;
        float expected;
    } cases[] = {
        {100, 500, 100, 500, 0.0f},
        {0, 0, 300, 400, 5.0f},
        {100, 50, 29900, 50, 1.52f},         // across the wrap
        {0, 0, 14976, 0, 149.76f},           // exactly half way: not wrapped
        {29951, 11519, 0, 0, 115.190002f},   // corner to corner
    };
    for (const auto& c : cases) {
        GetProvince(1)->mapPoint = {c.ax, c.ay};
        GetProvince(2)->mapPoint = {c.bx, c.by};
        EXPECT_NEAR(ProvinceDistance(1, 2), c.expected, 0.001f) << c.ax << "," << c.bx;
        EXPECT_FLOAT_EQ(ProvinceDistance(1, 2), ProvinceDistance(2, 1));
    }
    EXPECT_EQ(ProvinceDistance(1, 1), 0.0f);
    // An id outside the provinces gives 0, the same answer as the distance of a province to
    // itself, so 0 alone does not prove that both ids were valid.
    EXPECT_EQ(ProvinceDistance(1, 9999), 0.0f);
}

} // namespace
