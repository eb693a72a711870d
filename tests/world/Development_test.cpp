/*
 * Reads developments from script text, writes them back, and checks how they are numbered, when
 * they are complete and how strong the finished unit is. The fixture works on process-wide state:
 * the game folder, the id table and its counters, the unit models, the countries and the date
 * hook. SetUp puts folder, ids and date in a known state and TearDown clears up, so a test may
 * change them freely. Tests of the date assign g_Today, which the hook hands to the code under
 * test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "military/UnitModel.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Development.h"

namespace {

// The hook returns this object's address, so assigning a new date takes effect at once, without
// setting the hook again. It must live as long as the hook is in place.
CDate g_Today;

class DevelopmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        // Both resets are needed for fixed numbers: ids given out by an earlier test would
        // otherwise shift those expected here.
        ResetObjectIds(CObjectId(), 0);
        ResetReadIdCounters();
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return &g_Today; };
    }
    // Runs after the test body has returned, so developments declared there are already destroyed
    // when the id table is cleared.
    void TearDown() override {
        WorldUnitModels().Clear();
        DestroyAllCountries();
        ClearIdTable();
        ResetReadIdCounters();
        ResetMessageHooks();
        platform::setGameFolder({});
    }
    // Reads "development = { body }".
    static int Read(CDevelopment& d, const std::string& body) {
        // The first ReadStatement takes the key and opening brace, then Read must use up the rest
        // of the block. The closing check for -1, the end of the input, proves that nothing was
        // left over. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        const std::string text = "development = { " + body + " }";
        CParser r("development", text.data(), text.size());
        EXPECT_EQ(r.ReadStatement(), 1);
        const int result = d.Read(r);
        EXPECT_EQ(r.ReadStatement(), -1);
        return result;
    }

    halbrent::test::TempDir dir_;
};

TEST_F(DevelopmentTest, ReadsItsFieldsAndWritesThemBack) {
    const std::string culture = CultureKeyword(3);
    CDevelopment d;
    ASSERT_EQ(Read(d, "id = { type = 4712 id = 9 } name = \"3rd Hussars\" type = cavalry extra = hussar "
                      "progress = 0.25 location = 140 model = 2 cost = { cash = 300 manpower = 3 } "
                      "date = { year = 1836 month = may day = 7 } culture = " + culture +
                      " quality = colonial"),
              0);
    EXPECT_EQ(d.GetId(), CObjectId(4712, 9));
    EXPECT_STREQ(d.GetName(), "3rd Hussars");
    EXPECT_EQ(d.type, 1);
    EXPECT_EQ(d.extra, 5);
    EXPECT_FLOAT_EQ(d.progress, 0.25f);
    EXPECT_EQ(d.location, 140);
    EXPECT_EQ(d.model, 2);
    EXPECT_FLOAT_EQ(d.cost.cash, 300.0f);
    EXPECT_FLOAT_EQ(d.cost.manpower, 3.0f);
    // Months count from 0, so may is 4, while the day stays 7.
    EXPECT_EQ(d.date, CDate(7, 4, 1836));
    EXPECT_EQ(d.culture, 3);
    EXPECT_EQ(d.quality, CDevelopment::kColonial);
    // The text has no speed key, so the value is still 1.
    EXPECT_FLOAT_EQ(d.speed, 1.0f);

    const std::string path = (dir_ / "d.txt").string();
    {
        CParser w(path.c_str(), "w");
        // The field is made on the heap and given back through Release, not with delete.
        CPairField* top = new CPairField(KW_development, d.BuildDescriptor());
        EXPECT_EQ(top->Write(w, 0), 0);
        CFieldDescriptor::Release(top);
        EXPECT_EQ(w.Close(), 0);
    }
    const std::string text = dir_.read("d.txt");
    // Each search starts at the previous hit, so the keys must appear in this order. It also keeps
    // a type inside the id block from passing for the development's own type, which comes after
    // name.
    size_t at = 0;
    for (const char* key : {"id", "name", "type", "extra", "progress", "location", "model", "cost", "date",
                            "culture", "quality"}) {
        const size_t found = text.find(std::string(key) + " =", at);
        ASSERT_NE(found, std::string::npos) << key << " in " << text;
        at = found;
    }
    // d is still alive with id 4712/9, so the table is emptied before the copy reads the same
    // pair.
    ClearIdTable();
    ResetObjectIds(CObjectId(), 0);
    CDevelopment copy;
    CParser r("d", text.data(), text.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    ASSERT_EQ(copy.Read(r), 0);
    EXPECT_EQ(copy.GetId(), d.GetId());
    EXPECT_STREQ(copy.GetName(), d.GetName());
    EXPECT_EQ(copy.type, d.type);
    EXPECT_EQ(copy.extra, d.extra);
    EXPECT_FLOAT_EQ(copy.progress, d.progress);
    EXPECT_EQ(copy.location, d.location);
    EXPECT_EQ(copy.model, d.model);
    EXPECT_FLOAT_EQ(copy.cost.cash, d.cost.cash);
    EXPECT_EQ(copy.date, d.date);
    EXPECT_EQ(copy.culture, d.culture);
    EXPECT_EQ(copy.quality, d.quality);
}

// A missing id and the pair 0/0 both ask for a number. Here a and b get 1 and 2, c brings 3
// itself, and d therefore moves on to 4.
TEST_F(DevelopmentTest, DevelopmentsWithoutAnIdAreNumberedAlikeOnEveryMachine) {
    // The local player's slot plays no part in the numbering.
    for (int slot : {0, 3}) {
        SCOPED_TRACE(slot);
        // Without these resets the second pass would not start again at 1. The slot is then the
        // one thing that differs between the passes.
        ClearIdTable();
        ResetObjectIds(CObjectId(), slot);
        ResetReadIdCounters();
        CDevelopment a, b, c, d;
        ASSERT_EQ(Read(a, "type = infantry"), 0);
        ASSERT_EQ(Read(b, "id = { type = 0 id = 0 } type = infantry"), 0);
        EXPECT_EQ(a.GetId(), CObjectId(kDevelopmentIdType, 1));
        EXPECT_EQ(b.GetId(), CObjectId(kDevelopmentIdType, 2));
        // A number the file already gave to another is passed over.
        ASSERT_EQ(Read(c, "id = { type = 5304 id = 3 }"), 0);
        ASSERT_EQ(Read(d, ""), 0);
        EXPECT_EQ(c.GetId(), CObjectId(kDevelopmentIdType, 3));
        EXPECT_EQ(d.GetId(), CObjectId(kDevelopmentIdType, 4));
        EXPECT_EQ(CIdTable::FindById(CObjectId(kDevelopmentIdType, 4)), static_cast<CIdentified*>(&d));
    }
}

TEST_F(DevelopmentTest, BadValuesAreReportedOrLeaveTheFieldAlone) {
    CDevelopment d;
    // Set beforehand, so the check below shows that an unknown word keeps the old value.
    d.quality = CDevelopment::kReserve;
    const int before = GetCriticalErrorCount();
    ASSERT_EQ(Read(d, "quality = elite location = 4000 colour = { 1 2 } model = 3 location = -2"), 0);
    EXPECT_EQ(d.quality, CDevelopment::kReserve);
    EXPECT_EQ(d.location, 0);
    EXPECT_EQ(d.model, 3); // read after the unknown key
    // Four statements cannot be taken as written, the quality, the colour and both locations, yet
    // the count rises by three.
    EXPECT_EQ(GetCriticalErrorCount() - before, 3);
    CDevelopment e;
    // The block is never closed, so Read fails with -1.
    const std::string text = "development = { type = infantry ";
    CParser r("d", text.data(), text.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    EXPECT_EQ(e.Read(r), -1);
}

TEST_F(DevelopmentTest, UnitKindsAndCompletionDates) {
    // The values sit on the edges of the ranges: 0 and 3 are land, 4 and 24 naval, 25 and -1
    // neither.
    const struct {
        int type;
        bool land, naval;
    } kinds[] = {{0, true, false}, {3, true, false}, {4, false, true}, {24, false, true}, {25, false, false}, {-1, false, false}};
    for (const auto& k : kinds) {
        CDevelopment d;
        d.type = k.type;
        EXPECT_EQ(d.IsLandUnit(), k.land) << k.type;
        EXPECT_EQ(d.IsNavalUnit(), k.naval) << k.type;
    }
    CDevelopment d;
    d.date = CDate(5, 2, 1836);
    // A development is complete from its date onwards but due on that one day. The last row has
    // the same day and month a year later, so the year must count too.
    const struct {
        CDate today;
        bool complete, dueToday;
    } days[] = {{CDate(4, 2, 1836), false, false}, {CDate(5, 2, 1836), true, true}, {CDate(6, 2, 1836), true, false},
                {CDate(5, 2, 1837), true, false}};
    for (const auto& k : days) {
        g_Today = k.today;
        EXPECT_EQ(d.IsComplete(), k.complete);
        EXPECT_EQ(d.IsDueToday(), k.dueToday);
    }
}

TEST_F(DevelopmentTest, MaxStrengthSumsModelCountryAndExtraAndScalesByExtraAndQuality) {
    dir_.write("db/units/cavalry.txt", "model = { strength = 2 }\nmodel = { strength = 3 }\n");
    dir_.write("db/units/hussar.txt", "model = { strength = 1.5 }\nmodel = { strength = 2.5 }\n");
    // Leaves the sample world for the temporary folder, where the two model files were just
    // written.
    platform::setGameFolder(dir_.path());
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\cavalry.txt", 1, false));
    ASSERT_TRUE(WorldUnitModels().LoadFile("db\\units\\hussar.txt", 5, true));
    CCountry* c = CCountry::Create(5);
    ASSERT_NE(c, nullptr);
    // Overwriting the pointer would not free the old record, so it is deleted first. Index 1 is
    // the cavalry type used below.
    delete c->divisionTypeRecords[1];
    auto* own = new LandDivision;
    own->strength = 0.5f;
    c->divisionTypeRecords[1] = own;

    // An extra of 0 means none, which drops both its strength and the factor 1.2. The first row
    // gives (3 + 0.5 + 1.5) * 1.2 * 0.5 = 3. The last row has no country and loses the 0.5 and the
    // 1.5 but keeps the factor: 3 * 1.2 = 3.6.
    const struct {
        int model, extra, quality;
        bool country;
        float strength;
    } cases[] = {
        {1, 5, CDevelopment::kColonial, true, (3.0f + 0.5f + 1.5f) * 1.2f * 0.5f},
        {1, 0, CDevelopment::kRegular, true, 3.5f},
        {0, 0, CDevelopment::kReserve, true, 2.5f * 0.9f},
        {0, 5, CDevelopment::kNatives, true, 4.0f * 1.2f * 0.2f},
        {9, 0, CDevelopment::kRegular, true, 2.5f}, // a model out of range: the first
        {1, 5, CDevelopment::kRegular, false, 3.0f * 1.2f}, // without a country: the model alone
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "model " << k.model << " extra " << k.extra << " quality " << k.quality);
        CDevelopment d;
        d.type = 1;
        d.model = k.model;
        d.extra = k.extra;
        d.quality = k.quality;
        d.country = k.country ? c : nullptr;
        EXPECT_FLOAT_EQ(d.MaxStrength(), k.strength);
    }
    // The country's chosen model of the extra counts; a choice past the end
    // of the list takes the first.
    CDevelopment d;
    d.type = 1;
    d.model = 1;
    d.extra = 5;
    d.quality = CDevelopment::kRegular;
    d.country = c;
    // Index 1 picks the second hussar model, 2.5, for 6 * 1.2 = 7.2. Index 7 lies past the two
    // models and falls back to 1.5, for 5 * 1.2 = 6.
    c->chosenExtraModels[5] = 1;
    EXPECT_FLOAT_EQ(d.MaxStrength(), (3.0f + 0.5f + 2.5f) * 1.2f);
    c->chosenExtraModels[5] = 7;
    EXPECT_FLOAT_EQ(d.MaxStrength(), (3.0f + 0.5f + 1.5f) * 1.2f);
}

} // namespace
