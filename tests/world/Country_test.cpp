/*
 * Checks CCountry together with the process-wide state around it: the country table, the receiver
 * list, controller assignments, rankings, treaties and message hooks. Tests about registration
 * make countries with CCountry::Create, which the fixture destroys afterwards, while tests of one
 * country's arithmetic mostly build it on the stack and set its fields directly. Factories, hooks
 * and controller kinds have to be in place before a country is created, because creation reads
 * them. Unit models, economy constants and treaties lie outside the fixture's reset, so a test
 * that changes them restores them itself.
 */
#include "world/Country.h"

#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/OwningList.h"
#include "core/ZUEvent.h"
#include "gfx/Palette.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/UnitModel.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/BuildingTypes.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Ledger.h"
#include "world/Rankings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Every test starts and ends without countries and with the default kinds.
class CountryTest : public ::testing::Test {
protected:
    // The folder is set before anything else because creating a country reads data files from it,
    // such as the counter palette.
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        Reset();
    }
    // Countries are destroyed while the sample folder is still set; only then does the folder go
    // back to empty.
    void TearDown() override {
        Reset();
        platform::setGameFolder({});
    }
    // Hooks are reset first, so the teardown of countries no longer runs with lambdas a test
    // installed. Registering a null factory takes the test's subclass out again, and creation then
    // falls back to a plain CCountry. The loop names its classes one by one, so a new CountryClass
    // has to be added here or its factory would carry over into the next test.
    static void Reset() {
        ResetMessageHooks();
        DestroyAllCountries();
        ClearCountryRankings();
        ResetPlayerAssignments();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }
};

// Subclasses that the factories make in these tests; each says what it is.
struct TestComputerCountry : CCountry {
    using CCountry::CCountry;
    // Serves as the marker that the Computer factory was used: the tests rely on a plain country
    // answering false here.
    bool IsAI() const override { return true; }
};
// Marks a country made by the Rebels factory through a return value that the test can recognise.
struct TestRebelCountry : CCountry {
    using CCountry::CCountry;
    int StartComputerPlay() override { return 4; }
};

// The simulation flag decides only for kind 0, which is Computer with it and Plain without. Kind 4
// gives Rebels either way, and the tutorial flag turns kind 1 into Tutorial. Kinds 2 and 3 and
// values outside the known range, such as 7 and -1, end as Plain.
TEST(CountryClassChoice, ByControllerKind) {
    struct Case {
        int kind;
        bool simulation;
        bool tutorial;
        CountryClass expected;
    };
    const Case cases[] = {
        {0, true, false, CountryClass::Computer}, {0, false, false, CountryClass::Plain},
        {1, true, false, CountryClass::Player},   {1, false, true, CountryClass::Tutorial},
        {2, true, false, CountryClass::Plain},    {3, true, false, CountryClass::Plain},
        {4, true, false, CountryClass::Rebels},   {4, false, false, CountryClass::Rebels},
        {7, true, false, CountryClass::Plain},    {-1, true, false, CountryClass::Plain},
    };
    // The streamed kind and simulation flag identify the failing row, since every row reports from
    // the same line.
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseCountryClass(c.kind, c.simulation, c.tutorial), c.expected)
            << "kind " << c.kind << " simulation " << c.simulation;
    }
}

// A new country has to be reachable in three ways: by index, through the receiver list and by id.
// If one of them were missed, messages or lookups would pass it by.
TEST_F(CountryTest, CreationStoresTheCountryInTableAndReceiverList) {
    CCountry* eng = CCountry::Create(69);
    ASSERT_NE(eng, nullptr);
    EXPECT_EQ(GetCountryByIndex(69), eng);
    EXPECT_EQ(eng->GetIndex(), 69);
    EXPECT_STREQ(eng->GetTag(), "ENG");
    // The id is the pair of type 3 and the country's index, so no separate id counter is involved.
    EXPECT_EQ(eng->GetId(), CObjectId(3, 69));
    EXPECT_TRUE(GetCountryReceiverList().Contains(eng));
    // The router finds countries through the id lookup.
    EXPECT_EQ(FindIdRefObject(CObjectId(3, 69)), static_cast<CIdRef*>(eng));
    // An id of the right type whose slot is empty gives null, not some neighbouring country.
    EXPECT_EQ(FindIdRefObject(CObjectId(3, 70)), nullptr);

    CCountry* min = CCountry::Create(kCountryMin);
    EXPECT_STREQ(min->GetTag(), "MIN");
    // Newest first: the receiver list takes countries at its head.
    EXPECT_EQ(GetCountryReceiverList().First()->value, static_cast<CNamedObject*>(min));
}

// Factories and controller kinds are set before the first Create call, because the class is fixed
// at that moment.
TEST_F(CountryTest, CreationUsesTheRegisteredClassOfTheControllerKind) {
    RegisterCountryFactory(CountryClass::Computer,
                           [](int i) -> CCountry* { return new TestComputerCountry(i); });
    RegisterCountryFactory(CountryClass::Rebels,
                           [](int i) -> CCountry* { return new TestRebelCountry(i); });
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);

    // Index 2 was never assigned a controller, so this also shows that the reset leaves ordinary
    // countries at kind 0.
    EXPECT_TRUE(CCountry::Create(2)->IsAI());  // kind 0: a computer opponent
    EXPECT_FALSE(CCountry::Create(1)->IsAI()); // kind 1: no player class registered
    // Index 296 after the assignments reset has kind 4: the rebel variant.
    EXPECT_EQ(GetControllerKind(kCountryRebels), CONTROLLER_REBELS);
    EXPECT_EQ(CCountry::Create(kCountryRebels)->StartComputerPlay(), 4);
}

TEST_F(CountryTest, AComputerCountryOnAMachineWithoutTheSimulationIsPlain) {
    RegisterCountryFactory(CountryClass::Computer,
                           [](int i) -> CCountry* { return new TestComputerCountry(i); });
    // The hook is asked at each creation: country 2 is made while it says no, and country 3, made
    // after the swap, becomes a computer country.
    MessageHooks().isSimulationAllowed = [] { return false; };
    EXPECT_FALSE(CCountry::Create(2)->IsAI());
    MessageHooks().isSimulationAllowed = [] { return true; };
    EXPECT_TRUE(CCountry::Create(3)->IsAI());
}

// The maximum-workhours level stays within the rows the reform tables have.
TEST_F(CountryTest, WorkhoursLevelStaysWithinTheReformRows) {
    CCountry* c = CCountry::Create(4);
    const struct {
        int asked;
        int kept;
    } cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 4}, {7, 4}, {-1, 0}, {-8, 0}};
    // One country is used for all rows on purpose. The row for -1 follows a kept level of 4, so
    // its 0 shows that a low value is clamped and not just ignored.
    for (const auto& k : cases) {
        c->SetMaximumWorkhours(k.asked);
        EXPECT_EQ(c->maximumWorkhours, k.kept) << k.asked;
    }
}

TEST_F(CountryTest, LastPeaceIsTheDateOfCreation) {
    // With the hooks reset there is no current date, and the field keeps the default CDate.
    EXPECT_EQ(CCountry::Create(2)->lastPeace, CDate());
    // Static because the lambda captures nothing and hands out the address; the date must also
    // outlive the test body, as the hook stays installed until TearDown.
    static const CDate today(14, 5, 1840);
    MessageHooks().currentDate = [] { return &today; };
    EXPECT_EQ(CCountry::Create(3)->lastPeace, today);
}

TEST_F(CountryTest, MinimumColonisationLifeRatingMessage) {
    CCountry* c = CCountry::Create(69);
    // The event is addressed by the same type and index pair that the country carries as its id.
    CCatalogueEvent raise(kEventAddToColonyLifeRating, CObjectId(3, 69));
    // Float slot 20 carries a change and not a new value: the starting 0.3 plus 0.25 gives 0.55,
    // and the later -0.05 brings it to 0.5.
    raise.SetFloat(20, 0.25f);
    EXPECT_EQ(c->HandleEvent(&raise), kEventTaken);
    EXPECT_FLOAT_EQ(c->minimumColonizationLifeRating, 0.55f);
    raise.SetFloat(20, -0.05f);
    // Sent through the base class pointer this time, as receivers are held in the list, to show
    // that the call still reaches the country's own handler.
    EXPECT_EQ(static_cast<CNamedObject*>(c)->HandleEvent(&raise), kEventTaken);
    EXPECT_FLOAT_EQ(c->minimumColonizationLifeRating, 0.5f);
    // Other messages are not the country's yet.
    CCatalogueEvent other(23, CObjectId(3, 69));
    // The return value tells the sender whether the event was used, so an unknown event and a null
    // one both have to report not taken.
    EXPECT_EQ(c->HandleEvent(&other), kEventNotTaken);
    EXPECT_EQ(c->HandleEvent(nullptr), kEventNotTaken);
}

// Valid indices run from 0 to 296. The values tried are the direct neighbours -1 and 297, plus one
// far outside that would read well past the table.
TEST_F(CountryTest, BadIndicesAreRefused) {
    EXPECT_EQ(CCountry::Create(-1), nullptr);
    EXPECT_EQ(CCountry::Create(297), nullptr);
    EXPECT_EQ(GetCountryByIndex(-1), nullptr);
    EXPECT_EQ(GetCountryByIndex(297), nullptr);
    EXPECT_EQ(GetCountryByIndex(100000), nullptr);
    // An assignment outside the table is dropped, and asking for it gives the computer kind, the
    // same answer an unassigned country gets.
    SetControllerKind(400, CONTROLLER_LOCAL_HUMAN);
    EXPECT_EQ(GetControllerKind(400), CONTROLLER_COMPUTER);
}

TEST_F(CountryTest, DeletingACountryClearsItsEntryAndLeavesTheList) {
    CCountry* a = CCountry::Create(10);
    CCountry* b = CCountry::Create(11);
    // A direct delete has to undo both registrations, or the table and the receiver list would
    // keep pointers to freed memory.
    delete a; // as annexation does
    EXPECT_EQ(GetCountryByIndex(10), nullptr);
    EXPECT_EQ(GetCountryByIndex(11), b);
    // The count of 1 shows that only the deleted country's node left the list.
    EXPECT_EQ(GetCountryReceiverList().GetCount(), 1);
}

TEST_F(CountryTest, TeardownReturnsTheTableToItsStartState) {
    // Fills every slot, including the first and the last, so that a teardown loop that stops one
    // short would be noticed.
    for (int i = 0; i < kCountryCount; ++i)
        ASSERT_NE(CCountry::Create(i), nullptr);
    // One receiver for each slot also shows that no creation replaced or dropped an earlier
    // country.
    EXPECT_EQ(GetCountryReceiverList().GetCount(), kCountryCount);
    DestroyAllCountries();
    EXPECT_EQ(GetCountryReceiverList().GetCount(), 0);
    for (int i = 0; i < kCountryCount; ++i)
        EXPECT_EQ(GetCountryByIndex(i), nullptr) << i;
    // A second game can start in the same process.
    EXPECT_NE(CCountry::Create(69), nullptr);
}

TEST_F(CountryTest, ADeletedReceiverIsNotLeftInTheTable) {
    CCountry* c = CCountry::Create(5);
    // The reverse of a direct delete: removal starts at the receiver list, and the table entry has
    // to be cleared along with it.
    GetCountryReceiverList().Delete(c);
    EXPECT_EQ(GetCountryByIndex(5), nullptr);
}

TEST_F(CountryTest, ConstructionDefaults) {
    // The reference stays valid for the whole test because the country belongs to the table and is
    // destroyed in TearDown.
    const CCountry& c = *CCountry::Create(69);
    EXPECT_FLOAT_EQ(c.influence, 2.0f);
    EXPECT_FLOAT_EQ(c.literacy, 0.02f);
    EXPECT_FLOAT_EQ(c.loanInterestRate, 0.2f);
    EXPECT_FLOAT_EQ(c.minorityEmigration, 0.0f);
    EXPECT_FLOAT_EQ(c.prestigeMod, 1.0f);
    EXPECT_FLOAT_EQ(c.richTax, 0.33f);
    EXPECT_FLOAT_EQ(c.spending[ACCOUNT_DEFENSE], 0.5f);
    EXPECT_FLOAT_EQ(c.minimumColonizationLifeRating, 0.3f);
    EXPECT_FLOAT_EQ(c.taToHit, 0.66f);
    EXPECT_EQ(c.government, 2);
    EXPECT_EQ(c.establishment, 4);
    EXPECT_EQ(c.fortLevel, 1);
    EXPECT_EQ(c.religion, 1);
    EXPECT_TRUE(c.voteOnIdeology);
    EXPECT_TRUE(c.rulingParty.IsNull());
    EXPECT_EQ(c.lastCampaignStart, CDate(1, 1, 1835));
    EXPECT_NE(c.GetLedger(), nullptr);
    EXPECT_EQ(c.GetPrimaryCulture(), 0);
    // ASSERT is used for the pointers that the next line dereferences, so a missing table fails
    // the test instead of crashing it.
    ASSERT_NE(c.leaderTable, nullptr);
    EXPECT_TRUE(c.leaderTable->IsEmpty());
    ASSERT_NE(c.GetRelationTable(), nullptr);
    EXPECT_EQ(c.GetRelationTable()->GetOwnerIndex(), 69);
    // Index 296 is the last country, so the relation table must cover the full range from the
    // start, whether or not those countries exist.
    EXPECT_NE(c.GetRelationTable()->Get(296), nullptr);
    for (int t : {0, 20, 49})
        EXPECT_FLOAT_EQ(c.buildingEfficiencies[t], FactoryEfficiency[t]) << t;

    // A new country may build division types 3, 19, 20 and 24 only. Even so, every type starts
    // with a model list holding model 0, so code that takes the first model needs no check for an
    // empty list.
    for (int t = 0; t < kDivisionTypeSlots; ++t) {
        EXPECT_EQ(c.allowedDivisions[t], t == 3 || t == 19 || t == 20 || t == 24) << t;
        ASSERT_EQ(c.modelLists[t].GetCount(), 1);
        EXPECT_EQ(c.modelLists[t].First()->value, 0);
    }
    for (int t = 0; t < kExtraTypeSlots; ++t)
        EXPECT_EQ(c.allowedBrigades[t], t == 0 || t == 3 || t == 4 || t == 5 || t == 7) << t;
    // Buildings 0 to 18 are open from the start, and above them only 22, 38 and 39.
    for (int t = 0; t < kBuildingCounterSlots; ++t)
        EXPECT_EQ(c.allowedBuildings[t], t <= 18 || t == 22 || t == 38 || t == 39) << t;
    EXPECT_FLOAT_EQ(c.capitalDistances[100], 9999.0f);
}

TEST_F(CountryTest, ControllerQueries) {
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    // A remote human is a person too, yet IsLocalHuman has to be false for it; only the local kind
    // counts.
    SetControllerKind(2, CONTROLLER_REMOTE_HUMAN);
    CCountry* human = CCountry::Create(1);
    CCountry* remote = CCountry::Create(2);
    CCountry* computer = CCountry::Create(3);
    EXPECT_TRUE(human->IsLocalHuman());
    EXPECT_FALSE(remote->IsLocalHuman());
    EXPECT_FALSE(computer->IsLocalHuman());
    // The default difficulty (2) gives humans no modifier; a computer country
    // has none whatever the option.
    EXPECT_EQ(human->GetDifficultyModifier(), 0);
    // This check holds at the default difficulty, where the human's modifier is 0 as well.
    EXPECT_EQ(computer->GetDifficultyModifier(), 0);
}

TEST_F(CountryTest, TagAndFlagSuffix) {
    CCountry* c = CCountry::Create(69);
    c->SetFlagSuffix("_x");
    EXPECT_EQ(c->GetFlagSuffix(), "_x");
    c->SetTagAndCounter("FRA");
    EXPECT_STREQ(c->GetTag(), "FRA");
    // A suffix longer than the limit is cut, not refused: of 400 characters the first 255 stay.
    c->SetFlagSuffix(std::string(400, 'a').c_str());
    EXPECT_EQ(c->GetFlagSuffix().size(), 255u);
}

TEST_F(CountryTest, CounterPaletteIsTheCountrysOwnWhenItsFileExists) {
    halbrent::test::TempDir dir;
    // The sample palette's bytes are reused for both files, so the loaded palettes can be told
    // apart only by name.
    const std::string bmp = *platform::readFile(
        (halbrent::test::sampleWorldSmall() / "gfx/palette/counter.bmp").string());
    dir.write("gfx/palette/counter.bmp", bmp);
    dir.write("gfx/palette/counter_ENG.bmp", bmp);
    platform::setGameFolder(dir.path());
    // Loaded palettes are shared between countries, so those from the earlier folder are dropped
    // before the temporary one is used.
    FreeAllPalettes();

    CCountry* eng = CCountry::Create(69);
    CCountry* fra = CCountry::Create(72);
    ASSERT_NE(eng->counterPalette, nullptr);
    EXPECT_EQ(eng->counterPalette->name, "counter_ENG.bmp");
    // The folder has no file for the second country's tag, so it falls back to the common palette.
    EXPECT_EQ(fra->counterPalette->name, "counter.bmp");
    // A tag change reloads it the same way.
    eng->SetTagAndCounter("FRA");
    // Comparing pointers shows that both countries share one loaded palette and do not each hold a
    // copy.
    EXPECT_EQ(eng->counterPalette, fra->counterPalette);
    fra->SetTagAndCounter("ENG");
    EXPECT_EQ(fra->counterPalette->name, "counter_ENG.bmp");
    // Drops what came from the temporary folder, so that later tests load from their own game
    // folder.
    FreeAllPalettes();
}

// --- Money ----------------------------------------------------------------

TEST_F(CountryTest, IncomeAndExpenseMoveCashAndLedger) {
    // Cash ends at 50 - 20 + 5 = 35. The export income of 100 shows up in the ledger but never in
    // that sum.
    CCountry* c = CCountry::Create(69);
    c->AddIncome(INCOME_TAX_RICH, 50.0f);
    c->AddIncome(INCOME_EXPORT, 100.0f); // the ledger only
    c->AddExpense(EXPENSE_EDUCATION, 20.0f);
    c->AddMoney(5.0f, 1);
    EXPECT_FLOAT_EQ(c->cash, 35.0f);
    const CLedger& l = *c->GetLedger();
    EXPECT_FLOAT_EQ(l.currentIncome[INCOME_EXPORT], 100.0f);
    EXPECT_FLOAT_EQ(l.currentIncome[INCOME_TAX_RICH], 50.0f);
    EXPECT_FLOAT_EQ(l.currentExpense[EXPENSE_EDUCATION], 20.0f);
}

// Lets the base class do the booking and then notes each call, so a test can see which bookings go
// through the virtual function and with what sign.
struct RecordingCountry : CCountry {
    using CCountry::CCountry;
    void AddMoney(float amount, int flag) override {
        CCountry::AddMoney(amount, flag);
        calls.push_back({amount, flag});
    }
    std::vector<std::pair<float, int>> calls;
};

TEST_F(CountryTest, BookingsGoThroughTheVirtualAddMoney) {
    // The country is built directly, not by Create, because the test needs the recording subclass
    // whatever the controller kind is.
    RecordingCountry c(30);
    c.AddIncome(INCOME_TARIFF, 8.0f);
    c.AddIncome(INCOME_EXPORT, 3.0f);
    c.AddExpense(EXPENSE_LOAN, 2.0f);
    // Three bookings lead to two calls, since export income does not move cash. The expense of 2
    // arrives as -2, and both calls carry flag 1.
    ASSERT_EQ(c.calls.size(), 2u);
    EXPECT_EQ(c.calls[0], std::make_pair(8.0f, 1));
    EXPECT_EQ(c.calls[1], std::make_pair(-2.0f, 1));
}

// Stock is held between 0 and 99999. 99994 + 10 would be 100004 and stops at 99999, 10 - 25 stops
// at 0, and a NaN amount also leaves 0, so it can't spread into later sums.
TEST_F(CountryTest, StockStaysWithinItsBounds) {
    struct Case {
        float start;
        float add;
        float expected;
    };
    const Case cases[] = {
        {99994.0f, 10.0f, 99999.0f}, {10.0f, -25.0f, 0.0f}, {10.0f, -10.0f, 0.0f},
        {0.0f, 99999.0f, 99999.0f},  {5.0f, 2.5f, 7.5f},    {3.0f, std::nanf(""), 0.0f},
    };
    CCountry* c = CCountry::Create(69);
    for (const Case& k : cases) {
        // The start value is written straight into the array, so the bounds tested are those of
        // AddToStockpile alone.
        c->stock[7] = k.start;
        c->AddToStockpile(7, k.add);
        EXPECT_FLOAT_EQ(c->GetStock(7), k.expected) << k.start << " + " << k.add;
    }
    // Goods slots run from 0 to 48. Adding to -1 or 49 is ignored, and reading slot 49 gives 0.
    c->AddToStockpile(-1, 5.0f);
    c->AddToStockpile(49, 5.0f);
    EXPECT_FLOAT_EQ(c->GetStock(49), 0.0f);
}

// A gain is multiplied by the general modifier and by at most one special one, taken in the order
// colony, same culture, defence. With all three flags set, 10 x 2 x 3 gives 60 and the factors 5
// and 7 are left out. A loss is not scaled: -4 stays -4 even for a colony.
TEST_F(CountryTest, PrestigeModifiers) {
    struct Case {
        float amount;
        bool colony, sameCulture, defense;
        float expected; // with prestige 2, colony 3, same culture 5, defense 7
    };
    const Case cases[] = {
        {10.0f, false, false, false, 20.0f}, {10.0f, true, false, false, 60.0f},
        {10.0f, false, true, false, 100.0f}, {10.0f, false, false, true, 140.0f},
        {10.0f, true, false, true, 60.0f},   {10.0f, false, true, true, 100.0f},
        {10.0f, true, true, true, 60.0f},    {0.0f, true, true, true, 0.0f},
        {-4.0f, true, false, false, -4.0f},  {-4.0f, false, false, false, -4.0f},
    };
    for (const Case& k : cases) {
        CCountry c(12);
        // Starting at 1 and not 0 shows that the result is added to the prestige already there.
        c.prestige = 1.0f;
        c.prestigeMod = 2.0f;
        c.colonyCreationPrestigeMod = 3.0f;
        c.sameCultureProvPrestigeMod = 5.0f;
        c.defenseSpendingPrestigeMod = 7.0f;
        c.AddPrestigeModified(k.amount, k.colony, k.sameCulture, k.defense);
        EXPECT_FLOAT_EQ(c.prestige, 1.0f + k.expected)
            << k.amount << " " << k.colony << k.sameCulture << k.defense;
    }
    CCountry c(12);
    c.prestigeMod = 2.0f;
    // The unmodified variant leaves prestigeMod out: 3 stays 3 although the modifier is 2.
    c.AddPrestige(3.0f);
    EXPECT_FLOAT_EQ(c.prestige, 3.0f);
}

TEST_F(CountryTest, ManpowerStaysBetweenZeroAndTheCap) {
    CCountry c(12);
    // The cap is set by hand, so the limits are tested apart from their calculation. 30 + 30 stops
    // at 50, and taking 80 away stops at 0.
    c.manpowerCap = 50.0f;
    c.AddManpower(30.0f);
    EXPECT_FLOAT_EQ(c.manpower, 30.0f);
    c.AddManpower(30.0f);
    EXPECT_FLOAT_EQ(c.manpower, 50.0f);
    c.AddManpower(-80.0f);
    EXPECT_FLOAT_EQ(c.manpower, 0.0f);
    c.AddLeadership(4.0f);
    c.AddLeadership(-1.0f);
    EXPECT_FLOAT_EQ(c.leadership, 3.0f);
}

// The rows fit soldiers x 100 x (0.25 + 0.75 x defence), less the manpower held: for 2 soldiers at
// 0.5 defence, 200 x 0.625 = 125. Leadership uses officers in the same way but loses nothing to
// held units, which is why the second row keeps the full 100.
TEST_F(CountryTest, PoolCaps) {
    struct Case {
        float defense, soldiers, officers, landHeld, navalHeld;
        float manpowerCap, leadershipCap;
    };
    const Case cases[] = {
        {0.5f, 2.0f, 1.0f, 0.0f, 0.0f, 125.0f, 62.5f},
        {1.0f, 2.0f, 1.0f, 50.0f, 25.0f, 125.0f, 100.0f},
        {0.0f, 2.0f, 0.4f, 0.0f, 0.0f, 50.0f, 20.0f},   // 10 leadership: the floor of 20
        {0.0f, 0.4f, 0.0f, 30.0f, 5.0f, -25.0f, 20.0f}, // the manpower cap has no floor
    };
    for (const Case& k : cases) {
        CCountry c(40);
        c.spending[ACCOUNT_DEFENSE] = k.defense;
        // Population type 6 feeds the manpower cap and type 1 the leadership cap; both fields are
        // set directly, without any provinces.
        c.popSizeByType[6] = k.soldiers;
        c.popSizeByType[1] = k.officers;
        c.UpdatePoolCaps(k.landHeld, k.navalHeld);
        EXPECT_FLOAT_EQ(c.manpowerCap, k.manpowerCap) << k.defense << " " << k.soldiers;
        EXPECT_FLOAT_EQ(c.leadershipCap, k.leadershipCap) << k.defense << " " << k.officers;
    }
    // The floor is the economy constant.
    Economy().leader = 5.0f;
    CCountry c(40);
    // Without arguments the held manpower is taken from the country's own units, and here there
    // are none.
    c.UpdatePoolCaps();
    EXPECT_FLOAT_EQ(c.leadershipCap, 5.0f);
    EXPECT_FLOAT_EQ(c.manpowerCap, 0.0f);
    // The constants are shared by all tests and the fixture does not reset them, so the changed
    // floor has to be undone here.
    ResetEconomyMisc();
}

// The manpower held by the divisions of the armies and fleets, by the
// reserve divisions and by the recruits under way comes off the cap; the
// military score counts the divisions of the armies and fleets only.
TEST_F(CountryTest, DivisionsHoldManpowerAndMakeTheMilitaryScore) {
    // The models must be loaded before the divisions are made, because SetType takes a unit model
    // looked up by type.
    WorldUnitModels().Load();
    // The flag picks the concrete class and has to agree with the type passed: 0 and 1 are land
    // types, 20 is a naval one.
    const auto division = [](bool land, int type, float strength) {
        CDivision* d = land ? static_cast<CDivision*>(new CLandDivision) : new CNavalDivision;
        d->SetType(*WorldUnitModels().GetUnitModel(type, 0), 0);
        d->strength = strength;
        return d;
    };
    CCountry c(40);
    c.spending[ACCOUNT_DEFENSE] = 1.0f;
    c.popSizeByType[6] = 2.0f; // a cap of 200 before what is held
    auto* army = new CArmy(&c);
    CDivision* infantry = division(true, 0, 60.0f);
    army->AddDivision(infantry);
    c.units.AddTail(army);
    auto* fleet = new CNavy(&c);
    CDivision* frigate = division(false, 20, 30.0f);
    fleet->AddDivision(frigate);
    c.units.AddTail(fleet);
    CDivision* reserve = division(true, 1, 50.0f);
    c.reserveDivisions.AddTail(reserve);
    // A recruitment under way holds the manpower recorded in its cost, and both a land type and a
    // ship type are queued to show that each is counted.
    auto* recruits = new CDevelopment;
    recruits->type = 0;
    recruits->cost.manpower = 3.0f;
    c.developments.AddTail(recruits);
    auto* ships = new CDevelopment;
    ships->type = 20;
    ships->cost.manpower = 1.5f;
    c.developments.AddTail(ships);
    // Each value must be above zero, or the sum below would hold even if a division were left out.
    for (const CDivision* d : {infantry, frigate, reserve}) {
        ASSERT_GT(d->ManpowerValue(), 0.0f) << d->type;
    }

    c.UpdatePoolCaps();
    EXPECT_FLOAT_EQ(c.manpowerCap, 200.0f - infantry->ManpowerValue() - frigate->ManpowerValue() -
                                       reserve->ManpowerValue() - 3.0f - 1.5f);

    c.ComputeMilitaryScore();
    // Land is 0.1 + 1.0 for the infantry and naval 0.1 + 0.1 for the frigate. The reserve division
    // of type 1 would add 1.5 if it were counted.
    EXPECT_FLOAT_EQ(c.landScore, 0.1f + DivisionScoreValue(0, 0, 0));
    EXPECT_FLOAT_EQ(c.navalScore, 0.1f + DivisionScoreValue(20, 0, 0));
    // The units go before their country (which does not delete them).
    c.units.RemoveAll();
    delete army;
    delete fleet;
    // The model store is global and not part of the fixture's reset, so it is emptied here.
    WorldUnitModels().Clear();
}

TEST_F(CountryTest, TributeOfWarIndemnities) {
    CCountry* payer = CCountry::Create(5);
    CCountry* receiver = CCountry::Create(6);
    CCountry* other = CCountry::Create(7);
    payer->GetLedger()->AddIncome(INCOME_TAX_POOR, 2.0f);
    payer->GetLedger()->AddIncome(INCOME_EXPORT, 50.0f); // not in the daily total
    // Closing the day turns the bookings into the daily total that the tribute is worked out from;
    // that total is 2, as the export income stays out.
    payer->GetLedger()->CloseDay();
    // The first country of an indemnity treaty receives and the second pays, so the order of the
    // arguments decides who loses money.
    auto treaty = [](int kind, int first, int second) {
        auto* t = new CTreaty();
        t->kind = kind;
        t->firstCountry = first;
        t->secondCountry = second;
        WorldTreaties().AddTail(t);
    };
    treaty(TREATY_WAR_INDEMNITIES, 6, 5);   // 5 pays 6
    treaty(TREATY_PEACE, 7, 5);             // not a tribute
    treaty(TREATY_WAR_INDEMNITIES, 5, 7);   // 7 pays 5
    treaty(TREATY_WAR_INDEMNITIES, 200, 5); // the receiver does not exist: nothing moves
    // Only treaties with this country as the payer are settled. The one in which 7 owes 5 waits
    // until country 7 makes its own call.
    payer->PayTreatyTribute();
    // A single payment of 30, fifteen times the daily total of 2, is taken. The treaty with the
    // absent country 200 would otherwise have made it -60.
    EXPECT_FLOAT_EQ(payer->cash, -30.0f);
    EXPECT_FLOAT_EQ(receiver->cash, 30.0f);
    EXPECT_FLOAT_EQ(other->cash, 0.0f);
    EXPECT_FLOAT_EQ(payer->GetLedger()->currentExpense[EXPENSE_DIPLOMACY], 30.0f);
    EXPECT_FLOAT_EQ(receiver->GetLedger()->currentIncome[INCOME_DIPLOMACY], 30.0f);
    // A country with no income pays nothing, and books the 0.
    other->PayTreatyTribute();
    EXPECT_FLOAT_EQ(payer->cash, -30.0f);
    // Treaties are kept in a world-wide list that the fixture does not touch, so they would still
    // bind these indices in later tests.
    ClearWorldDiplomacy();
}

TEST_F(CountryTest, DivisionAndExtraTypeRecords) {
    CCountry c(40);
    // Records are stored by type, so each must carry its own slot number. Types 0 to 3 are land
    // and the rest naval; for extras the land group runs up to 10.
    for (int t = 0; t < kDivisionTypeSlots; ++t) {
        const CUnitTypeRecord* r = c.GetDivisionTypeRecord(t);
        ASSERT_NE(r, nullptr) << t;
        EXPECT_EQ(r->type, t);
        EXPECT_EQ(r->IsLand(), t <= 3) << t;
    }
    for (int e = 0; e < kExtraTypeSlots; ++e) {
        ASSERT_NE(c.GetItemTypeRecord(e), nullptr) << e;
        EXPECT_EQ(c.GetItemTypeRecord(e)->IsLand(), e <= 10) << e;
    }
    // 25 and 16 are the first values past the two tables, and they give null as the negative index
    // does.
    EXPECT_EQ(c.GetDivisionTypeRecord(25), nullptr);
    EXPECT_EQ(c.GetDivisionTypeRecord(-1), nullptr);
    EXPECT_EQ(c.GetItemTypeRecord(16), nullptr);
    // The starting tax and tariff efficiencies are economy constants.
    EXPECT_FLOAT_EQ(c.taxEff, Economy().taxEff);
    EXPECT_FLOAT_EQ(c.tariffEff, Economy().tariffEff);
}

// --- Scores ---------------------------------------------------------------

TEST(DivisionScore, WeightsByTypeExtraAndQuality) {
    // The value is (type weight + extra weight) x quality factor. Type 4 with extra 1 is 2 + 2 =
    // 4, and qualities 1, 2 and 3 turn that into 3.2, 1.2 and 0.4. Unknown types and extras add
    // nothing, while an unknown quality leaves the sum as it is.
    struct Case {
        int type, extra, quality;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 0, 1.0f},
        {19, 0, 0, 1.0f},
        {1, 0, 0, 1.5f},
        {7, 0, 0, 1.5f},
        {8, 0, 0, 1.5f},
        {2, 0, 0, 1.25f},
        {3, 0, 0, 0.2f},
        {4, 0, 0, 2.0f},
        {5, 0, 0, 4.0f},
        {15, 0, 0, 4.0f},
        {6, 0, 0, 5.0f},
        {14, 0, 0, 5.0f},
        {9, 0, 0, 0.35f},
        {10, 0, 0, 0.35f},
        {11, 0, 0, 0.25f},
        {12, 0, 0, 0.25f},
        {17, 0, 0, 0.25f},
        {13, 0, 0, 6.0f},
        {16, 0, 0, 3.0f},
        {18, 0, 0, 1.1f},
        {20, 0, 0, 0.1f},
        {21, 0, 0, 0.1f},
        {22, 0, 0, 0.1f},
        {23, 0, 0, 0.0f},
        {24, 0, 0, 0.0f},
        {25, 0, 0, 0.0f},
        {-1, 0, 0, 0.0f},
        // extras
        {0, 1, 0, 3.0f},
        {0, 2, 0, 2.0f},
        {0, 6, 0, 2.0f},
        {0, 3, 0, 1.25f},
        {0, 13, 0, 1.25f},
        {0, 4, 0, 1.5f},
        {0, 5, 0, 1.5f},
        {0, 7, 0, 1.5f},
        {0, 8, 0, 1.5f},
        {0, 12, 0, 1.5f},
        {0, 9, 0, 2.2f},
        {0, 10, 0, 2.2f},
        {0, 11, 0, 1.2f},
        {0, 14, 0, 1.2f},
        {0, 15, 0, 1.2f},
        {0, 16, 0, 1.0f},
        // qualities
        {4, 1, 1, 3.2f},
        {4, 1, 2, 1.2f},
        {4, 1, 3, 0.4f},
        {4, 1, 4, 4.0f},
        {4, 1, -1, 4.0f},
        // a transport with an extra: (0 + 2) x 1.0
        {23, 1, 0, 2.0f},
        {24, 1, 0, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DivisionScoreValue(c.type, c.extra, c.quality), c.expected)
            << "type " << c.type << " extra " << c.extra << " quality " << c.quality;
    }
}

TEST_F(CountryTest, MilitaryScoreSplitsLandAndNavalAndAddsMobilisation) {
    CCountry c(40);
    // The last field says whether the division counts as land. The second entry is worth (1.5 +
    // 1.0) x 0.8 = 2.0, and the fourth 2.0 from its extra alone.
    const DivisionScoreInput divisions[] = {
        {0, 0, 0, true}, {1, 2, 1, true}, {13, 0, 0, false}, {23, 1, 0, false}};
    EXPECT_FLOAT_EQ(c.ComputeMilitaryScore(divisions, 4), 0.1f + 1.0f + 2.0f + 0.1f + 6.0f + 2.0f);
    EXPECT_FLOAT_EQ(c.landScore, 0.1f + 1.0f + 2.0f);
    EXPECT_FLOAT_EQ(c.navalScore, 0.1f + 8.0f);
    // Ten points of mobilisation add 9 to the total: 11.2 becomes 20.2, which is also stored in
    // militaryScore.
    c.mobilization = 10;
    EXPECT_FLOAT_EQ(c.ComputeMilitaryScore(divisions, 4), 0.1f + 3.0f + 9.0f + 8.1f);
    EXPECT_FLOAT_EQ(c.militaryScore, 20.2f);
    // Without divisions only the two base values (and mobilisation) remain.
    c.mobilization = 0;
    // The call without divisions replaces the earlier result, so the score doesn't build up from
    // one call to the next.
    EXPECT_FLOAT_EQ(c.ComputeMilitaryScore(), 0.2f);
}

TEST_F(CountryTest, IndustryScoreLiteracyProvincesDebtAndPrimitive) {
    CCountry c(40);
    // Literacy scales the first two arguments only: (20 + 10) x 0.5 = 15, and the four provinces
    // add a flat 2 for a total of 17.
    c.literacy = 0.5f;
    for (int p = 1; p <= 4; ++p)
        c.ownedProvinces.AddTail(p);
    // (R + F) x literacy + 4 x 0.5
    EXPECT_FLOAT_EQ(c.ComputeIndustryScoreFrom(20.0f, 10.0f, true), 17.0f);
    // With no ledger income the loan is divided by 100.
    c.loan = 50.0f;
    // Passing false brings the debt in: 50 / 100 x 10 takes off 5.
    EXPECT_FLOAT_EQ(c.ComputeIndustryScoreFrom(20.0f, 10.0f, false), 17.0f - 5.0f);
    // With income the divisor is a year's income: 1 a day is 360 a year.
    c.GetLedger()->AddIncome(INCOME_TAX_POOR, 1.0f);
    // The yearly income is reckoned from a closed day, so the booking has to be closed before the
    // score is asked for.
    c.GetLedger()->CloseDay();
    EXPECT_FLOAT_EQ(c.ComputeIndustryScoreFrom(20.0f, 10.0f, false),
                    17.0f - 50.0f / 360.0f * 10.0f);
    // A primitive country scores half.
    c.primitive = true;
    // The loan of 50 is still there, yet the result is exactly half of 17, which shows that true
    // leaves the debt out.
    EXPECT_FLOAT_EQ(c.ComputeIndustryScoreFrom(20.0f, 10.0f, true), 8.5f);
    EXPECT_FLOAT_EQ(c.industryScore, 8.5f);
}

// Industry and military count in full and prestige by half: 10 + 5 + 20 x 0.5 = 25. For a
// primitive country prestige counts a fifth, giving 19, and negative prestige takes nothing off.
TEST_F(CountryTest, TotalScore) {
    struct Case {
        float industry, military, prestige;
        bool primitive;
        float expected;
    };
    const Case cases[] = {
        {10.0f, 5.0f, 20.0f, false, 25.0f},
        {10.0f, 5.0f, 20.0f, true, 19.0f},
        {10.0f, 5.0f, -8.0f, false, 15.0f},
        {10.0f, 5.0f, 0.0f, false, 15.0f},
    };
    for (const Case& k : cases) {
        CCountry c(40);
        c.industryScore = k.industry;
        c.militaryScore = k.military;
        c.prestige = k.prestige;
        c.primitive = k.primitive;
        EXPECT_FLOAT_EQ(c.GetTotalScore(), k.expected) << k.prestige << " " << k.primitive;
    }
}

TEST_F(CountryTest, RanksAndTheGreatPowerBoundary) {
    // Ten countries with falling total scores: index 11 first, 20 last.
    for (int i = 11; i <= 20; ++i) {
        CCountry* c = CCountry::Create(i);
        // Industry falls by 10 per index while military rises by 1 and prestige adds at most 1, so
        // the total still falls with every step.
        c->industryScore = float(1000 - 10 * i);
        c->militaryScore = float(i); // the reverse order for the military ranking
        c->prestige = float(i % 3);
    }
    // Before the first ranking nobody has a place.
    EXPECT_EQ(GetCountryByIndex(11)->GetTotalRank(), kCountryCount);
    EXPECT_FALSE(GetCountryByIndex(11)->IsGreatPower());

    BuildCountryRankings();
    ASSERT_EQ(GetRankingSize(RANKING_TOTAL), kCountryCount);
    for (int i = 11; i <= 20; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        EXPECT_EQ(c->GetTotalRank(), i - 11) << i;
        // Military scores rise with the index, so country 20 stands at 0 here while it is last of
        // the ten in the total.
        EXPECT_EQ(c->GetMilitaryRank(), 20 - i) << i;
        EXPECT_EQ(c->GetIndustryRank(), i - 11) << i;
        // Position 7 is the last great power, position 8 is not one.
        EXPECT_EQ(c->IsGreatPower(), i - 11 < 8) << i;
    }
    EXPECT_TRUE(GetCountryByIndex(18)->IsGreatPower());
    EXPECT_FALSE(GetCountryByIndex(19)->IsGreatPower());
    // Absent countries rank with -1 behind every existing one, in index order.
    const CRankEntry* total = GetRanking(RANKING_TOTAL);
    // The ten existing countries fill positions 0 to 9, which makes country 0, the lowest absent
    // index, the entry at 10.
    EXPECT_EQ(total[10].country, 0);
    EXPECT_FLOAT_EQ(total[10].value, -1.0f);
    EXPECT_EQ(total[296].country, 296);
    // Prestige ranking: equal values keep index order.
    const int prestigeTwo[] = {11, 14, 17, 20}; // i % 3 == 2
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(GetCountryByIndex(prestigeTwo[k])->GetPrestigeRank(), k);
    // A country index outside the table gets the same answer as an unranked one, and an unknown
    // ranking gives null.
    EXPECT_EQ(GetRankPosition(RANKING_TOTAL, 400), kCountryCount);
    EXPECT_EQ(GetRanking(7), nullptr);
}

// A rank asked before a table changes must not survive the change: a
// written entry, a new ranking and the clearing each give new answers.
TEST_F(CountryTest, RankPositionsFollowEveryChangeOfTheTables) {
    for (int i = 11; i <= 13; ++i)
        CCountry::Create(i)->industryScore = float(100 - i);
    // The scores are 89, 88 and 87, so 11, 12 and 13 take positions 0, 1 and 2.
    BuildCountryRankings();
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 12), 1);
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 13), 2);

    // A written entry: 13 now stands at 0 and at 2, its first place counts;
    // 11 has lost its place.
    SetRankingEntry(RANKING_INDUSTRY, 0, 13, 5.0f);
    // Asked again after the same question gave 2 above, so a remembered position that was not
    // renewed would show here.
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 13), 0);
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 11), kCountryCount);
    EXPECT_EQ(GetRankPosition(RANKING_MILITARY, 11), 0) << "the other tables keep theirs";

    // A new ranking after the scores changed.
    GetCountryByIndex(13)->industryScore = 1000.0f;
    BuildCountryRankings();
    // 13 now leads with 1000, followed by 11 with 89 and 12 with 88.
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 13), 0);
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 11), 1);
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 12), 2);

    ClearCountryRankings();
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 13), kCountryCount);
    // The first written entry of an empty table fills it with empty places.
    SetRankingEntry(RANKING_INDUSTRY, 4, 12, 1.0f);
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 12), 4);
    // The empty places read as country 0, so the search for country 0 finds its first one at
    // position 0.
    EXPECT_EQ(GetRankPosition(RANKING_INDUSTRY, 0), 0);
}

TEST_F(CountryTest, ConvoyCoverageAndFactoryCount) {
    CCountry c(40);
    // The two kinds of convoy are added together and divided by the need: 3 of 6 covers half.
    // Coverage stops at 1, and a need of 0 counts as fully covered, so there is no division by
    // zero.
    c.clipperConvoys = 2.0f;
    c.steamerConvoys = 1.0f;
    EXPECT_FLOAT_EQ(c.GetConvoyCoverage(0), 1.0f);
    EXPECT_FLOAT_EQ(c.GetConvoyCoverage(6), 0.5f);
    EXPECT_FLOAT_EQ(c.GetConvoyCoverage(2), 1.0f);
    // Factories are the slots from 20 to 49, and their levels are added up: 2 + 3 + 1 = 6, without
    // the 5 in slot 19.
    c.buildingLevels[19] = 5; // a resource building
    c.buildingLevels[20] = 2;
    c.buildingLevels[49] = 3;
    c.buildingLevels[50 - 1] += 1;
    EXPECT_EQ(c.CountFactories(), 6);
}

} // namespace
