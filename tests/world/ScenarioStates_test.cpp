// The states and buildings the sample world's scenario gives its countries,
// read with the state's own reader.
#include <gtest/gtest.h>

#include <set>

#include "core/CriticalError.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/ProvinceFile.h"
#include "world/State.h"

namespace {

// Reads the sample world's scenario and checks that its states and buildings fit the provinces.
// The setup fills the province array from its table and loads the factory tables; the test then
// walks the scenario and hands each country block to ReadCountry, which links countries, provinces
// and states. The comparison starts only when the whole file has been read. Countries, provinces,
// ids and factory tables are global, so the teardown clears them.
class ScenarioStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
        ResetObjectIds(kNullId, 0);
        SetBuildingIdCounter(0);
        CreateProvinceArray();
        ASSERT_TRUE(OpenProvinceTable());
        for (int slot = 0; slot < kProvinceTableSlots; ++slot) GetProvince(slot)->ParseCsvRow(slot);
        CloseProvinceTable();
        LoadFactoryTables();
    }
    void TearDown() override {
        DestroyAllCountries();
        DestroyProvinceArray();
        ResetFactoryTables();
        ClearIdTable();
        SetBuildingIdCounter(0);
        platform::setGameFolder({});
    }

    // The country blocks of the scenario: tag, owned provinces (the
    // provinces get their owner) and states; everything else is passed over.
    void ReadCountry(CParser& parser) {
        CCountry* country = nullptr;
        for (;;) {
            // 0 marks the end of the block and 1 a statement; the -1 of a file that ends too early
            // fails the assertion below.
            const int r = parser.ReadStatement();
            if (r == 0) {
                parser.NextToken();
                return;
            }
            ASSERT_EQ(r, 1);
            switch (parser.Lhs().kind) {
            case KW_tag:
                country = CCountry::Create(GetCountryIdByTag(parser.Rhs().Text()));
                ASSERT_NE(country, nullptr) << parser.Rhs().Text();
                break;
            case KW_ownedprovinces: {
                ASSERT_NE(country, nullptr);
                ASSERT_EQ(parser.ReadIntList(country->ownedProvinces), 0);
                // Owners must be in place before the state blocks are read: CState::Read reports a
                // province without the state's owner as a critical error, and the test allows no
                // new ones.
                for (int id : country->ownedProvinces) FindProvince(id)->owner = country;
                break;
            }
            case KW_state: {
                ASSERT_NE(country, nullptr);
                auto* state = new CState();
                // Read passes the state's owner on to the buildings it creates, so it is set
                // first.
                state->owner = country;
                country->states.AddTail(state);
                ASSERT_EQ(state->Read(&parser), 0);
                break;
            }
            default:
                if (parser.RhsIsBlock()) {
                    ASSERT_EQ(parser.SkipBlock(), 0);
                }
                break;
            }
        }
    }
};

TEST_F(ScenarioStatesTest, OneStatePerOwnedAreaWithItsBuildings) {
    CParser parser("scenarios\\1836.zug", "r");
    ASSERT_TRUE(parser.IsOpen());
    const int errors = GetCriticalErrorCount();
    for (int r; (r = parser.ReadStatement()) != -1;) {
        ASSERT_EQ(r, 1);
        if (parser.Lhs().kind == KW_country) {
            ReadCountry(parser);
            // A failed ASSERT in ReadCountry leaves only that function, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
        } else if (parser.RhsIsBlock()) {
            ASSERT_EQ(parser.SkipBlock(), 0);
        }
    }
    EXPECT_EQ(GetCriticalErrorCount(), errors) << GetLastCriticalError();

    int countries = 0, states = 0, factories = 0, resourceBuildings = 0;
    std::set<int> factoryIds;
    for (int index = 0; index < kCountryCount; ++index) {
        CCountry* country = GetCountryByIndex(index);
        if (!country) continue;
        ++countries;
        std::set<int> areas;
        for (CState* state : country->states) {
            ++states;
            ASSERT_FALSE(state->IsEmpty());
            const int area = state->GetFirstProvince()->area;
            // The set starts empty for each country: two countries may each have a state in the
            // same area, but one country may not have two.
            EXPECT_TRUE(areas.insert(area).second) << "two states in area " << area;
            for (CProvince* p : *state) EXPECT_EQ(p->area, area) << p->GetNumber();
            for (CBuilding* f : state->factories) {
                ++factories;
                EXPECT_TRUE(f->type >= kBuildingFirstFactory && f->type < kBuildingFirstCorruption);
                EXPECT_EQ(f->owner, country);
                EXPECT_EQ(f->GetId().type, kBuildingIdType);
                // This set spans all countries, so a factory id may occur only once in the whole
                // scenario.
                EXPECT_TRUE(factoryIds.insert(f->GetId().id).second);
            }
        }
        for (int id : country->ownedProvinces) {
            const CProvince* p = FindProvince(id);
            ASSERT_NE(p->state, nullptr) << id;
            EXPECT_EQ(p->state->owner, country) << id;
            bool producible = false;
            // A resource building is expected only where some type below kBuildingFirstFactory
            // yields the province's good. Good 0 is ruled out so that it cannot match a type whose
            // output is 0.
            for (int t = 0; t < kBuildingFirstFactory; ++t)
                producible = producible || (p->goods != 0 && FactoryOutputGood[t] == p->goods);
            if (!producible) continue;
            ++resourceBuildings;
            ASSERT_NE(p->resourceBuilding, nullptr) << id;
            EXPECT_EQ(FactoryOutputGood[p->resourceBuilding->type], p->goods) << id;
            EXPECT_EQ(p->resourceBuilding->owner, country);
            EXPECT_EQ(p->resourceBuilding->location, id);
        }
    }
    // Keeps the test from passing when the loops above found nothing to check.
    EXPECT_GT(countries, 0);
    // Compares totals only: three countries with 0, 1 and 2 states would pass.
    EXPECT_GE(states, countries);
    EXPECT_GT(factories, 0);
    EXPECT_GT(resourceBuildings, 0);
}

} // namespace
