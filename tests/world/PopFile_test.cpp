/*
 * Checks how lines of the pops table become pops in the lists of their provinces. A test writes a
 * table into a temporary game folder, or switches to the sample world, calls LoadPopFile and
 * compares the returned number with the pops found and the critical errors counted. Provinces and
 * the pop id counter are shared state, so they are set up before each test and taken down after
 * it. A line that cannot be used costs one error and makes no pop, and reading goes on after it.
 */
#include "world/PopFile.h"

#include "core/CriticalError.h"
#include "core/MessageHooks.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Culture.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class PopFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMessageHooks();
        // Tests compare ids by number, so the counter must start from its reset value.
        ResetPopIdCounter();
        CreateProvinceArray();
        platform::setGameFolder(dir.path());
    }
    void TearDown() override {
        DestroyProvinceArray();
        ResetPopIdCounter();
        platform::setGameFolder({});
    }
    int Load(const std::string& lines) {
        dir.write("db/pops.csv", "province;culture;religion;type;ideology;consciousness;militancy;size\n" + lines);
        return LoadPopFile("db\\pops.csv");
    }
    // Copies just the pointers, in list order, so the result must not be used once the province is
    // cleared.
    static std::vector<CPop*> PopsOf(int id) {
        std::vector<CPop*> out;
        for (CPop* pop : GetProvince(id)->pops) out.push_back(pop);
        return out;
    }
    halbrent::test::TempDir dir;
};

TEST_F(PopFileTest, SizesAbove100AreSplitIntoPopsOfAtMostOne) {
    // A size of 100 makes one whole pop: 250 gives 1 + 1 + 0.5, 100 gives one, 1 gives one of 0.01
    // and 0 gives none, so 3 + 1 + 1 = 5.
    EXPECT_EQ(Load("12;british;protestant;farmers;liberal;3;4;250\n"
                   "13;french;catholic;clerks;;;;100\n"
                   "14;french;catholic;slaves;socialist;12;-3;1\n"
                   "15;french;catholic;officers;;;;0\n"),
              5);
    const std::vector<CPop*> farmers = PopsOf(12);
    ASSERT_EQ(farmers.size(), 3u);
    EXPECT_FLOAT_EQ(farmers[0]->size, 1.0f);
    EXPECT_FLOAT_EQ(farmers[1]->size, 1.0f);
    EXPECT_FLOAT_EQ(farmers[2]->size, 0.5f);
    for (CPop* pop : farmers) {
        EXPECT_EQ(pop->type, kPopFarmers);
        EXPECT_EQ(pop->culture, 9);
        EXPECT_EQ(pop->religion, 0);
        EXPECT_EQ(pop->ideology, 2);
        EXPECT_FLOAT_EQ(pop->consciousness, 3.0f);
        EXPECT_FLOAT_EQ(pop->militancy, 4.0f);
        // Starting cash is not shared out by size: the half pop gets the full 20 too.
        EXPECT_FLOAT_EQ(pop->cash, 20.0f);
        EXPECT_EQ(pop->province, GetProvince(12));
    }
    // The first id after a reset is 2, and the parts of one line take consecutive ids.
    EXPECT_EQ(farmers[0]->GetId(), CObjectId(kIdTypePop, 2));
    EXPECT_EQ(farmers[2]->GetId(), CObjectId(kIdTypePop, 4));

    const std::vector<CPop*> clerks = PopsOf(13);
    ASSERT_EQ(clerks.size(), 1u);
    EXPECT_FLOAT_EQ(clerks[0]->size, 1.0f);
    EXPECT_EQ(clerks[0]->ideology, 1); // empty: conservative
    // Empty consciousness and militancy columns read as 5, not 0.
    EXPECT_FLOAT_EQ(clerks[0]->consciousness, 5.0f);
    EXPECT_FLOAT_EQ(clerks[0]->militancy, 5.0f);
    EXPECT_FLOAT_EQ(clerks[0]->cash, 50.0f);

    const std::vector<CPop*> slaves = PopsOf(14);
    ASSERT_EQ(slaves.size(), 1u);
    EXPECT_FLOAT_EQ(slaves[0]->size, 0.01f);
    // Both values are kept within 0..10: 12 becomes 10 and -3 becomes 0.
    EXPECT_FLOAT_EQ(slaves[0]->consciousness, 10.0f);
    EXPECT_FLOAT_EQ(slaves[0]->militancy, 0.0f);
    EXPECT_FLOAT_EQ(slaves[0]->cash, 0.0f);
    EXPECT_TRUE(PopsOf(15).empty()); // size 0 makes no pop
}

TEST_F(PopFileTest, StartingCashByType) {
    const float cash[10] = {200, 1200, 100, 300, 50, 30, 30, 20, 20, 0};
    for (int type = 0; type < kPopTypeCount; ++type)
        EXPECT_FLOAT_EQ(PopStartingCash(type), cash[type]) << type;
    // 10 is one past the last type and gets a fallback amount.
    EXPECT_FLOAT_EQ(PopStartingCash(10), 10.0f);
}

TEST_F(PopFileTest, BadLinesAreReportedAndMakeNoPop) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each line fails for one reason. Unlike in the party table, an unknown ideology rejects the
    // whole line, though an empty one is accepted. The last size would split into over 21 million
    // pops.
    const Case cases[] = {
        {"0;british;protestant;farmers;;;;50", "Pops assigned to province 0 in 'db\\pops.csv'"},
        {"2864;british;protestant;farmers;;;;50", "Pops assigned to province 2864 in 'db\\pops.csv'"},
        {"-7;british;protestant;farmers;;;;50", "Pops assigned to province -7 in 'db\\pops.csv'"},
        {"12;klingon;protestant;farmers;;;;50", "Unknown culture 'klingon' in 'db\\pops.csv'"},
        {"12;british;druid;farmers;;;;50", "Unknown religion 'druid'"},
        {"12;british;protestant;generals;;;;50", "Illegal workforce type in 'db\\pops.csv' line 2."},
        {"12;british;protestant;farmers;monarchist;;;50", "Unknown ideology 'monarchist' in 'db\\pops.csv'"},
        {"12;british;protestant", "Short line 2 in 'db\\pops.csv'"},
        {"12;british;protestant;farmers;;;;2147483647",
         "Pop size 2147483647 too large in 'db\\pops.csv' line 2."},
    };
    for (const Case& c : cases) {
        const int errors = GetCriticalErrorCount();
        // The bad line is the second; the lines around it are read.
        EXPECT_EQ(Load(std::string("20;british;protestant;clerks;;;;10\n") + c.line +
                       "\n21;british;protestant;clerks;;;;10\n"),
                  2)
            << c.line;
        EXPECT_EQ(GetCriticalErrorCount(), errors + 1) << c.line;
        EXPECT_EQ(GetLastCriticalError(), c.message) << c.line;
        EXPECT_TRUE(PopsOf(12).empty()) << c.line;
        EXPECT_EQ(PopsOf(21).size(), 1u) << c.line;
        // Without this, province 21 would hold two pops in the next case.
        GetProvince(20)->ClearDynamic();
        GetProvince(21)->ClearDynamic();
    }
}

TEST_F(PopFileTest, EmptyLinesCarriageReturnsAndALastLineWithoutItsEnd) {
    // The carriage return does not disturb the 150, which gives two pops; the empty line gives
    // none and the unfinished last line one.
    EXPECT_EQ(Load("12;british;protestant;farmers;;;;150\r\n\n13;french;catholic;clerks;;;;30"), 3);
    EXPECT_EQ(PopsOf(12).size(), 2u);
    ASSERT_EQ(PopsOf(13).size(), 1u);
    EXPECT_FLOAT_EQ(PopsOf(13)[0]->size, 0.3f);
}

TEST_F(PopFileTest, AMissingTableMakesNoPops) {
    const int errors = GetCriticalErrorCount();
    EXPECT_EQ(LoadPopFile("db\\nothing.csv"), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
}

TEST_F(PopFileTest, TheGeneratedWorldHasPopsInEveryLandProvince) {
    // Replaces the temporary folder chosen in SetUp.
    platform::setGameFolder(halbrent::test::sampleWorldSmall());
    const int errors = GetCriticalErrorCount();
    const int made = LoadPopFile("db\\pops.csv");
    EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();
    EXPECT_GT(made, 10000);
    int provinces = 0, counted = 0;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        if (p->pops.IsEmpty()) continue;
        ++provinces;
        bool types[kPopTypeCount] = {};
        for (CPop* pop : p->pops) {
            ++counted;
            EXPECT_GT(pop->size, 0.0f);
            EXPECT_LE(pop->size, 1.0f);
            EXPECT_GT(pop->culture, 0);
            EXPECT_LT(pop->religion, 32);
            types[pop->type] = true;
        }
        // Slaves are the last type and may be absent; the others must each occur in every province
        // that has pops.
        for (int t = 0; t < kPopSlaves; ++t)
            EXPECT_TRUE(types[t]) << "province " << id << " type " << t;
    }
    // The lists must hold as many pops as the reader says it made, so a pop left out of its
    // province would show here.
    EXPECT_EQ(counted, made);
    EXPECT_GT(provinces, 1000);
}

} // namespace
