#include "world/Building.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/State.h"
#include "WorkplaceFixture.h"

namespace {

using workplace::AsTest;
using workplace::WorkplaceTest;

constexpr int kSteel = 20;      // a factory type
constexpr int kGrainFarm = 11;  // a farm type
constexpr int kCoalMine = 12;   // a labourers' resource type
constexpr int kMafia = 53;      // a corruption type

class BuildingTest : public WorkplaceTest {};

TEST(BuildingLevel, SetLevelCapsAtSix) {
    const float cases[][2] = {{1.0f, 1.0f}, {5.5f, 5.5f}, {6.0f, 6.0f}, {7.5f, 6.0f}, {-1.0f, -1.0f}};
    for (const auto& c : cases) {
        CBuilding b;
        b.SetLevel(c[0]);
        EXPECT_EQ(b.level, c[1]) << c[0];
    }
}

TEST_F(BuildingTest, OperatingAndUnderConstruction) {
    struct Case {
        float level;
        int daysToCompletion; // completion date relative to today; 0 = today
        bool frozen;
        bool underConstruction;
        bool operating;
    };
    const Case cases[] = {
        {1.0f, 0, false, false, true},  {1.0f, 10, false, true, false}, {1.5f, 10, false, true, false},
        {2.0f, 10, false, true, true},  {3.0f, -5, true, false, false}, {2.0f, 10, true, true, false},
    };
    for (const Case& c : cases) {
        CBuilding b;
        b.level = c.level;
        b.frozen = c.frozen;
        b.completionDate = m_Today;
        b.completionDate.AddDays(c.daysToCompletion);
        EXPECT_EQ(b.IsUnderConstruction(), c.underConstruction) << c.level << " " << c.daysToCompletion;
        EXPECT_EQ(b.IsOperating(), c.operating) << c.level << " " << c.daysToCompletion;
    }
}

TEST_F(BuildingTest, AcceptedPopTypes) {
    CProvince* p = Province(10, m_Country);
    struct Case {
        int buildingType;
        int popType;
        bool accepted;
    };
    const Case cases[] = {
        {kGrainFarm, kPopFarmers, true},    {kGrainFarm, kPopLabourers, false},
        {kGrainFarm, kPopSlaves, true},     {kCoalMine, kPopLabourers, true},
        {kCoalMine, kPopFarmers, false},    {0, kPopLabourers, true},
        {kMafia, kPopLabourers, true},      {kMafia, kPopFarmers, false},
        {kCoalMine, kPopCraftsmen, false},  {kSteel, kPopCraftsmen, true},
        {kSteel, kPopSlaves, false},        {kSteel, kPopLabourers, false},
        {kSteel, kPopClerks, false}, // no craftsmen yet: clerks must be fewer
        {kBuildingTypeNone, kPopCraftsmen, true},
    };
    for (const Case& c : cases) {
        CBuilding b;
        b.type = c.buildingType;
        EXPECT_EQ(b.AcceptsPopType(Pop(p, c.popType)), c.accepted)
            << "building " << c.buildingType << " pop " << c.popType;
    }
}

TEST_F(BuildingTest, FactoryClerksStayBelowCraftsmenAndTwicePerLevel) {
    CProvince* p = Province(10, m_Country);
    CBuilding b;
    b.type = kSteel;
    b.level = 1.0f;
    CPop* clerk = Pop(p, kPopClerks);
    for (int i = 0; i < 3; ++i) b.AddWorker(Pop(p, kPopCraftsmen), nullptr);
    b.AddWorker(Pop(p, kPopClerks), nullptr);
    EXPECT_TRUE(b.AcceptsPopType(clerk)); // 1 clerk < 2 x level and < 3 craftsmen
    b.AddWorker(Pop(p, kPopClerks), nullptr);
    EXPECT_FALSE(b.AcceptsPopType(clerk)); // 2 clerks reach 2 x level
    b.level = 2.0f;
    EXPECT_TRUE(b.AcceptsPopType(clerk));
    b.AddWorker(Pop(p, kPopClerks), nullptr);
    EXPECT_FALSE(b.AcceptsPopType(clerk)); // 3 clerks, 3 craftsmen
}

TEST_F(BuildingTest, CanEmployNeedsRoomAFreePopAndOperation) {
    CProvince* p = Province(10, m_Country);
    CBuilding b;
    b.type = kCoalMine;
    b.level = 2.9f; // room for 5 x 2
    for (int i = 0; i < 9; ++i) b.AddWorker(Pop(p, kPopLabourers), nullptr);
    CPop* pop = Pop(p, kPopLabourers);
    EXPECT_TRUE(b.CanEmploy(pop));
    // An expansion under way takes one level of room away.
    b.completionDate = CDate(0, 0, 1841);
    EXPECT_FALSE(b.CanEmploy(pop));
    b.completionDate = CDate();
    b.AddWorker(Pop(p, kPopLabourers), nullptr);
    EXPECT_FALSE(b.CanEmploy(pop)); // full
    b.level = 3.0f;
    EXPECT_TRUE(b.CanEmploy(pop));
    CBuilding other;
    AsTest(pop)->employer = &other;
    EXPECT_FALSE(b.CanEmploy(pop)); // employed elsewhere
    AsTest(pop)->employer = nullptr;
    b.frozen = true;
    EXPECT_FALSE(b.CanEmploy(pop));
    b.frozen = false;
    EXPECT_FALSE(b.CanEmploy(Pop(p, kPopFarmers))); // not accepted
}

TEST_F(BuildingTest, WorkforceMixCountsTheFirstTwoTypes) {
    CProvince* p = Province(10, m_Country);
    CBuilding b;
    b.type = kCoalMine;
    EXPECT_EQ(b.GetWorkforceMix().typeA, 10);
    for (int t : {kPopLabourers, kPopSlaves, kPopLabourers, kPopFarmers, kPopSlaves, kPopLabourers})
        b.workers.AddTail(Pop(p, t));
    const SWorkforceMix mix = b.GetWorkforceMix();
    EXPECT_EQ(mix.typeA, kPopLabourers);
    EXPECT_EQ(mix.countA, 3);
    EXPECT_EQ(mix.typeB, kPopSlaves);
    EXPECT_EQ(mix.countB, 2);
}

// Every field of the two records holds the same bits.
void ExpectSameBits(const CPrice& got, const CPrice& want, const char* which = "") {
    SCOPED_TRACE(which);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    EXPECT_EQ(bits(got.cash), bits(want.cash));
    EXPECT_EQ(bits(got.manpower), bits(want.manpower));
    EXPECT_EQ(bits(got.leadership), bits(want.leadership));
    for (int g = 0; g < CPrice::kGoods; ++g)
        EXPECT_EQ(bits(got.goods[g]), bits(want.goods[g])) << g;
}

// Steel: 2 iron (good 3) and 1 coal (good 2) per unit of worker strength,
// making good 5.
void SteelRules() {
    FactoryInputs[kSteel].goods[3] = 2.0f;
    FactoryInputs[kSteel].goods[2] = 1.0f;
    FactoryOutputGood[kSteel] = 5;
    IndexFactoryInputs();
}

TEST_F(BuildingTest, ProduceDayWithEnoughStock) {
    SteelRules();
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel, 2.7f);
    for (int i = 0; i < 5; ++i) b->AddWorker(Pop(p, kPopCraftsmen), nullptr);
    // Strength 5: inputs 5 x 0.2 x {2 iron, 1 coal}.
    m_Country->stock[3] = 10.0f;
    m_Country->stock[2] = 1.0f;
    m_Country->stock[5] = 4.0f;
    const float expected = b->ComputeOutput(*m_Country, p, false);
    ASSERT_GT(expected, 0.0f);
    b->ProduceDay(*m_Country, p);
    EXPECT_FALSE(b->shortage);
    EXPECT_FLOAT_EQ(m_Country->needed[3], 2.0f);
    EXPECT_FLOAT_EQ(m_Country->needed[2], 1.0f);
    EXPECT_FLOAT_EQ(m_Country->used[3], 2.0f);
    EXPECT_FLOAT_EQ(m_Country->stock[3], 8.0f);
    EXPECT_FLOAT_EQ(m_Country->stock[2], 0.0f);
    EXPECT_FLOAT_EQ(b->lastOutput, expected);
    EXPECT_FLOAT_EQ(m_Country->stock[5], 4.0f + expected);
    EXPECT_FLOAT_EQ(m_Country->produced[5], expected);
    EXPECT_FLOAT_EQ(b->LastInput().goods[3], 2.0f);
    EXPECT_EQ(m_Country->buildingLevels[kSteel], 2);
}

TEST_F(BuildingTest, ProduceDayWithAShortage) {
    SteelRules();
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel, 1.0f);
    for (int i = 0; i < 5; ++i) b->AddWorker(Pop(p, kPopCraftsmen), nullptr);
    b->lastOutput = 3.0f;
    m_Country->stock[3] = 10.0f;
    m_Country->stock[2] = 0.25f;
    b->ProduceDay(*m_Country, p);
    EXPECT_TRUE(b->shortage);
    EXPECT_EQ(b->lastOutput, 0.0f);
    EXPECT_FLOAT_EQ(b->shortfall.goods[2], 0.75f);
    EXPECT_EQ(b->shortfall.goods[3], 0.0f);
    // The stock stays, the need is booked, nothing is made.
    EXPECT_FLOAT_EQ(m_Country->stock[3], 10.0f);
    EXPECT_FLOAT_EQ(m_Country->needed[2], 1.0f);
    EXPECT_EQ(m_Country->used[2], 0.0f);
    EXPECT_EQ(m_Country->produced[5], 0.0f);
    EXPECT_EQ(b->GetDailyProfit(), 0.0f);
    EXPECT_EQ(m_Country->buildingLevels[kSteel], 1);
}

// The shortfall of a day short of goods and manpower is the inputs'
// record's own Shortfall at the day's strength, every field of it: goods the
// type does not use come to zero whatever the last shortage left there.
TEST_F(BuildingTest, ProduceDayShortfallIsTheRecordsOwnInEveryField) {
    SteelRules();
    FactoryInputs[kSteel].manpower = 3.0f;
    FactoryInputs[kSteel].cash = 2.0f;
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel, 1.0f);
    const float shares[] = {1.0f, 0.37f, 0.5f};
    for (float share : shares) {
        CPop* pop = Pop(p, kPopCraftsmen);
        AsTest(pop)->productivity = share;
        b->AddWorker(pop, nullptr);
    }
    b->shortfall.cash = b->shortfall.manpower = b->shortfall.leadership = 9.0f;
    for (float& g : b->shortfall.goods)
        g = 9.0f;
    m_Country->stock[3] = 0.3f;
    m_Country->stock[2] = 5.0f;
    m_Country->manpower = 0.5f;
    m_Country->cash = 0.0f;
    const CPrice expected =
        FactoryInputs[kSteel].Shortfall(*m_Country, 0.2f * (1.0f + 0.37f + 0.5f));
    b->ProduceDay(*m_Country, p);
    ASSERT_TRUE(b->shortage);
    ExpectSameBits(b->shortfall, expected);
    EXPECT_GT(b->shortfall.manpower, 0.0f);
    EXPECT_GT(b->shortfall.goods[3], 0.0f);
}

// The inputs drawn on a producing day are the inputs' record scaled by the
// day's strength, every field of it: the goods the type does not use keep
// the record's zeros (of either sign) whatever an earlier day left there, at
// any strength from none on.
TEST_F(BuildingTest, ProduceDayInputsDrawnAreTheRecordScaledInEveryField) {
    SteelRules();
    FactoryInputs[kSteel].manpower = 3.0f;
    FactoryInputs[kSteel].leadership = 0.25f;
    FactoryInputs[kSteel].cash = 2.0f;
    FactoryInputs[kSteel].goods[7] = -0.0f;
    IndexFactoryInputs();
    const std::vector<float> staffs[] = {{}, {1.0f, 0.37f, 0.5f}};
    int id = 10;
    for (const std::vector<float>& shares : staffs) {
        SCOPED_TRACE(shares.size());
        CProvince* p = Province(id++, m_Country);
        CState* s = State({p});
        CBuilding* b = Factory(s, kSteel, 1.0f);
        float sum = 0.0f;
        for (float share : shares) {
            CPop* pop = Pop(p, kPopCraftsmen);
            AsTest(pop)->productivity = share;
            b->AddWorker(pop, nullptr);
            sum += share;
        }
        b->EditLastInput().cash = b->EditLastInput().manpower = b->EditLastInput().leadership = 9.0f;
        for (float& g : b->EditLastInput().goods)
            g = 9.0f;
        m_Country->stock[3] = 10.0f;
        m_Country->stock[2] = 10.0f;
        m_Country->manpower = 10.0f;
        m_Country->leadership = 10.0f;
        b->ProduceDay(*m_Country, p);
        ASSERT_FALSE(b->shortage);
        ExpectSameBits(b->LastInput(), FactoryInputs[kSteel].ScaledCopy(0.2f * sum));
        EXPECT_TRUE(std::signbit(b->LastInput().goods[7]));
    }
}

// Whatever happened to a building between two producing days, the second
// day's record of the inputs drawn is the type's record scaled by that day's
// strength in every field: a new type, changed factory tables, a day drawn
// from the record at a negative strength (its zeros change sign) and a record
// set from outside all leave goods slots that the second day must rewrite.
TEST_F(BuildingTest, InputsDrawnAreWholeAfterAnyChangeBetweenDays) {
    SteelRules();
    constexpr int kOther = 21; // a second factory type
    struct Case {
        const char* what;
        void (*between)(CBuilding& b, CPop& worker);
    };
    const Case cases[] = {
        {"nothing", [](CBuilding&, CPop&) {}},
        {"the type", [](CBuilding& b, CPop&) { b.SetType(kOther); }},
        {"the tables",
         [](CBuilding&, CPop&) {
             FactoryInputs[kSteel].goods[2] = 0.0f;
             FactoryInputs[kSteel].goods[9] = 0.5f;
             IndexFactoryInputs();
         }},
        {"a day at a negative strength",
         [](CBuilding& b, CPop& w) {
             AsTest(&w)->productivity = -1.0f;
             b.ProduceDay(*b.owner, nullptr);
             EXPECT_FALSE(b.shortage);
         }},
        {"a record set from outside",
         [](CBuilding& b, CPop&) {
             for (float& g : b.EditLastInput().goods)
                 g = 9.0f;
         }},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteelRules();
        FactoryInputs[kSteel].goods[9] = 0.0f;
        FactoryInputs[kOther].goods[4] = 1.0f;
        FactoryInputs[kOther].goods[8] = -0.0f;
        FactoryOutputGood[kOther] = 6;
        IndexFactoryInputs();
        CProvince* p = Province(id++, m_Country);
        CBuilding* b = Factory(State({p}), kSteel, 1.0f);
        b->owner = m_Country;
        CPop* worker = Pop(p, kPopCraftsmen);
        AsTest(worker)->productivity = 0.5f;
        b->AddWorker(worker, nullptr);
        for (float& g : m_Country->stock)
            g = 100.0f;
        b->ProduceDay(*m_Country, p);
        ASSERT_FALSE(b->shortage);
        c.between(*b, *worker);
        // The second day's staff works harder than the first's.
        AsTest(worker)->productivity = 0.75f;
        b->ProduceDay(*m_Country, p);
        ASSERT_FALSE(b->shortage);
        ExpectSameBits(b->LastInput(), FactoryInputs[b->GetType()].ScaledCopy(0.2f * 0.75f));
        if (b->GetType() == kOther) {
            EXPECT_TRUE(std::signbit(b->LastInput().goods[8]));
        }
        FactoryInputs[kOther].Clear();
    }
}

// A yield among the inputs (a negative amount) is booked as a negative need
// and use and is never taken from the stock; the positive inputs are drawn
// as usual.
TEST_F(BuildingTest, ProduceDayWithAYieldAmongTheInputs) {
    SteelRules();
    FactoryInputs[kSteel].goods[4] = -1.0f;
    IndexFactoryInputs();
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel, 1.0f);
    for (int i = 0; i < 5; ++i) b->AddWorker(Pop(p, kPopCraftsmen), nullptr);
    m_Country->stock[3] = 10.0f;
    m_Country->stock[2] = 1.0f;
    m_Country->stock[4] = 0.5f;
    b->ProduceDay(*m_Country, p);
    EXPECT_FALSE(b->shortage);
    EXPECT_FLOAT_EQ(m_Country->needed[4], -1.0f);
    EXPECT_FLOAT_EQ(m_Country->used[4], -1.0f);
    EXPECT_FLOAT_EQ(m_Country->stock[4], 0.5f);
    EXPECT_FLOAT_EQ(m_Country->stock[3], 8.0f);
    EXPECT_FLOAT_EQ(b->LastInput().goods[4], -1.0f);
}

// With the pops' own operations behind the pop access, a day's production
// sums the output's work in the walk that sums the inputs' strength: the
// output is the one ComputeOutput gives the same workers, to the last bit,
// for clerks and craftsmen of every size step, accepted or not, in a
// province of the owner or of another controller; with inputs drawn by the
// named goods and with a yield among them (drawn from the whole record).
TEST_F(BuildingTest, ProduceDayOfRealPopsGivesTheWorkersComputedOutput) {
    ResetPopAccess();
    CCountry* other = CCountry::Create(3);
    CProvince* p = Province(10, m_Country);
    CProvince* occupied = Province(11, m_Country);
    occupied->controller = other;
    CState* s = State({p, occupied});
    p->capitalistSize = 0.4f;
    m_Country->literacy = 0.37f;
    m_Country->warExhaustion = 2.5f;
    m_Country->cultures->Add(4);
    const float sizes[] = {0.004f, 0.1f, 0.3f, 0.7f, 1.0f};
    std::vector<std::unique_ptr<CPop>> pops;
    for (int i = 0; i < 13; ++i) {
        auto pop = std::make_unique<CPop>(i % 3 == 1 ? kPopClerks : kPopCraftsmen);
        pop->SetSize(sizes[i % 5]);
        pop->SetCulture(i % 4 == 2 ? 10 : i % 4 == 3 ? 4 : 9);
        pop->SetProvince(i % 6 == 5 ? occupied : p);
        pops.push_back(std::move(pop));
    }
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    for (bool yield : {false, true}) {
        SCOPED_TRACE(yield ? "with a yield" : "all inputs positive");
        SteelRules();
        if (yield) FactoryInputs[kSteel].goods[4] = -1.0f;
        IndexFactoryInputs();
        CBuilding* b = Factory(s, kSteel, 2.0f);
        for (auto& pop : pops) {
            pop->SetEmployer(nullptr);
            b->AddWorker(pop.get(), nullptr);
        }
        ASSERT_EQ(b->workers.GetCount(), 13);
        m_Country->stock[3] = m_Country->stock[2] = 100.0f;
        const float expected = b->ComputeOutput(*m_Country, p, false);
        ASSERT_GT(expected, 0.0f);
        b->ProduceDay(*m_Country, p);
        ASSERT_FALSE(b->shortage);
        EXPECT_EQ(bits(b->lastOutput), bits(expected));
        for (auto& pop : pops)
            b->RemoveWorker(pop.get(), nullptr);
        ResetFactoryTables();
    }
}

// The day of production taken once for a country serves that country's
// buildings alone: a building produced for another country with it (a
// resource building, or the factories of a state through the state's day)
// produces with that country's own controller, working hours and literacy,
// as without it.
TEST_F(BuildingTest, ADayOfProductionTakenForOneCountryServesNoOther) {
    ResetPopAccess();
    CCountry* human = CCountry::Create(3);
    ASSERT_NE(human, nullptr);
    human->cultures->Add(9);
    SetControllerKind(human->GetIndex(), CONTROLLER_LOCAL_HUMAN);
    human->maximumWorkhours = 3;
    human->literacy = 0.8f;
    m_Country->literacy = 0.2f;
    const SProductionDay computerDay(*m_Country);
    auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    const auto worker = [](int type, CProvince* home) {
        auto pop = std::make_unique<CPop>(type);
        pop->SetSize(0.6f);
        pop->SetCulture(9);
        pop->SetProvince(home);
        return pop;
    };

    CProvince* p = Province(10, human);
    p->amount = 20;
    CBuilding farm;
    farm.type = kGrainFarm;
    farm.level = 1.0f;
    const auto farmer = worker(kPopFarmers, p);
    farm.AddWorker(farmer.get(), nullptr);
    const float own = farm.ComputeOutput(*human, p, false);
    ASSERT_GT(own, 0.0f);
    ASSERT_NE(bits(own), bits(farm.ComputeOutput(*m_Country, p, false)));
    for (const SProductionDay* day : {&computerDay, static_cast<const SProductionDay*>(nullptr)}) {
        SCOPED_TRACE(day ? "the computer's day" : "the building's own");
        farm.lastOutput = 0.0f;
        if (day)
            farm.ProduceDay(*human, p, *day);
        else
            farm.ProduceDay(*human, p, SProductionDay(*human));
        EXPECT_EQ(bits(farm.lastOutput), bits(own));
    }
    farm.ReleaseWorkers();

    SteelRules();
    CProvince* q = Province(11, human);
    CState* s = State({q}, human);
    CBuilding* factory = Factory(s, kSteel, 2.0f);
    const auto craftsman = worker(kPopCraftsmen, q);
    const auto clerk = worker(kPopClerks, q);
    factory->AddWorker(craftsman.get(), nullptr);
    factory->AddWorker(clerk.get(), nullptr);
    human->stock[3] = human->stock[2] = 100.0f;
    const float factoryOwn = factory->ComputeOutput(*human, q, false);
    ASSERT_GT(factoryOwn, 0.0f);
    CDateEvent dayMessage(23, kGameId, CDate());
    s->OnDay(&dayMessage, &computerDay);
    ASSERT_FALSE(factory->shortage);
    EXPECT_EQ(bits(factory->lastOutput), bits(factoryOwn));
    factory->ReleaseWorkers();
    SetControllerKind(human->GetIndex(), CONTROLLER_COMPUTER);
}

// The required inputs added to running sums are the record's own added
// whole, to the last bit, to one sum or two: for the named goods with cash
// and manpower, a yield among them, a negative strength, a worker whose
// productivity is not a number (every good of the record then comes to one)
// and a type without rules.
TEST_F(BuildingTest, AddedRequiredInputsAreTheWholeRecordsAdded) {
    struct Case {
        const char* name;
        int type;
        float yield;
        float productivity;
    };
    const Case cases[] = {
        {"named goods", kSteel, 0.0f, 0.37f},
        {"a yield among them", kSteel, -1.0f, 0.37f},
        {"a negative strength", kSteel, 0.0f, -4.0f},
        {"a productivity not a number", kSteel, 0.0f, std::nanf("")},
        {"an infinite productivity", kSteel, 0.0f, std::numeric_limits<float>::infinity()},
        {"no rules", kMafia, 0.0f, 0.37f},
    };
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CPrice start;
    start.cash = 1.25f;
    start.leadership = 0.3f;
    for (int g = 0; g < CPrice::kGoods; ++g)
        start.goods[g] = 0.1f * static_cast<float>(g);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteelRules();
        FactoryInputs[kSteel].cash = 0.5f;
        FactoryInputs[kSteel].manpower = 3.0f;
        if (k.yield != 0.0f) FactoryInputs[kSteel].goods[4] = k.yield;
        IndexFactoryInputs();
        CBuilding* b = Factory(s, k.type, 1.0f);
        for (float share : {1.0f, k.productivity, 0.5f}) {
            CPop* pop = Pop(p, kPopCraftsmen);
            AsTest(pop)->productivity = share;
            b->AddWorker(pop, nullptr);
        }
        CPrice expected = start;
        expected.Add(b->GetRequiredInputs(*m_Country));
        CPrice sum = start;
        CPrice also = start;
        b->AddRequiredInputs(*m_Country, sum, &also);
        CPrice alone = start;
        b->AddRequiredInputs(*m_Country, alone, nullptr);
        ExpectSameBits(sum, expected, "the sum");
        ExpectSameBits(also, expected, "the second sum");
        ExpectSameBits(alone, expected, "the sum alone");
        b->ReleaseWorkers();
        ResetFactoryTables();
    }
}

// A factory's input needs keep the workers' summed strength while nothing it
// is worked out from moves: asked again after any one of them changes (a
// worker's size, culture or province, the controller of a worker's
// province, the worker list, the country's war exhaustion, accepted
// cultures or runner), they are the needs of a fresh walk, whether the kept
// sum was the needs' own or the day's production's.
TEST_F(BuildingTest, InputNeedsFollowEveryChangeOfWhatTheWorkersStrengthReads) {
    ResetPopAccess();
    struct World {
        CProvince* home;
        CProvince* other;
        CBuilding* factory;
        CPop* first;
        CPop* spare;
        CCountry* rival;
    };
    struct Case {
        const char* name;
        void (*change)(World&, CCountry&);
    };
    const Case cases[] = {
        {"a worker's size", [](World& w, CCountry&) { w.first->SetSize(0.1f); }},
        {"a worker's culture", [](World& w, CCountry&) { w.first->SetCulture(10); }},
        {"a worker's province",
         [](World& w, CCountry&) {
             w.home->pops.Remove(w.first);
             w.other->AddPop(w.first);
         }},
        {"the controller of a worker's province",
         [](World& w, CCountry&) { w.home->SetController(w.rival); }},
        {"a worker taken on", [](World& w, CCountry&) { w.factory->AddWorker(w.spare, nullptr); }},
        {"a worker let go", [](World& w, CCountry&) { w.factory->RemoveWorker(w.first, nullptr); }},
        {"the war exhaustion", [](World&, CCountry& c) { c.SetWarExhaustion(c.warExhaustion + 3.0f); }},
        {"the accepted cultures", [](World&, CCountry& c) { c.cultures->Add(10); }},
        {"who runs the country",
         [](World&, CCountry& c) { SetControllerKind(c.GetIndex(), CONTROLLER_LOCAL_HUMAN); }},
    };
    CCountry* rival = CCountry::Create(3);
    ASSERT_NE(rival, nullptr);
    const int kind = GetControllerKind(m_Country->GetIndex());
    std::vector<std::unique_ptr<CPop>> pops;
    const auto pop = [&](float size, int culture, CProvince* where) {
        auto& made = pops.emplace_back(std::make_unique<CPop>(kPopCraftsmen));
        made->SetSize(size);
        made->SetCulture(culture);
        where->AddPop(made.get());
        return made.get();
    };
    CProvince* home = Province(10, m_Country);
    CProvince* other = Province(11, m_Country);
    other->controller = rival;
    CState* s = State({home, other});
    for (bool produced : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (produced ? ", kept by the production" : ""));
            SteelRules();
            m_Country->SetWarExhaustion(2.0f);
            World w{home, other, Factory(s, kSteel, 2.0f), nullptr, nullptr, rival};
            w.first = pop(0.7f, 9, home);
            w.factory->AddWorker(w.first, nullptr);
            // Enough workers that the sum is worth keeping, one let go too.
            for (float size : {0.3f, 0.4f, 0.8f, 0.2f})
                w.factory->AddWorker(pop(size, size < 0.35f ? 10 : 9, home), nullptr);
            w.spare = pop(0.6f, 9, home);
            if (produced) {
                m_Country->stock[2] = m_Country->stock[3] = 100.0f;
                w.factory->ProduceDay(*m_Country, home);
                ASSERT_FALSE(w.factory->shortage);
            }
            const CPrice before = w.factory->GetRequiredInputs(*m_Country);
            ASSERT_GT(before.goods[3], 0.0f);
            for (int ask = 0; ask < 2; ++ask) {
                CPrice sum;
                w.factory->AddRequiredInputs(*m_Country, sum, nullptr);
                ExpectSameBits(sum, before, "before the change");
            }
            k.change(w, *m_Country);
            const CPrice after = w.factory->GetRequiredInputs(*m_Country);
            ASSERT_NE(after.goods[3], before.goods[3]) << "the change must matter to the walk";
            CPrice sum;
            w.factory->AddRequiredInputs(*m_Country, sum, nullptr);
            ExpectSameBits(sum, after, "after the change");
            // Another country asking of the same workers walks for itself.
            CPrice theirs;
            w.factory->AddRequiredInputs(*rival, theirs, nullptr);
            ExpectSameBits(theirs, w.factory->GetRequiredInputs(*rival), "another country");

            w.factory->ReleaseWorkers();
            m_Country->cultures->Remove(10);
            SetControllerKind(m_Country->GetIndex(), kind);
            home->SetController(m_Country);
            ResetFactoryTables();
        }
    }
}

// A day's production of real pops keeps its workers' productivities for
// the next day: whatever changes between two days that the output reads,
// the second day's inputs and output are those of a fresh walk. A change
// within a size class or to a pop that works elsewhere reads the same.
TEST_F(BuildingTest, ProductionFollowsEveryChangeOfWhatItsWorkersRead) {
    ResetPopAccess();
    struct World {
        CProvince* home;
        CProvince* other;
        CBuilding* factory;
        CBuilding* elsewhere;
        CPop* first;
        CPop* spare;
        CCountry* rival;
    };
    struct Case {
        const char* name;
        void (*change)(World&, CCountry&);
        bool matters;
    };
    const Case cases[] = {
        {"a worker's size class", [](World& w, CCountry&) { w.first->SetSize(0.1f); }, true},
        {"a worker's size in its class", [](World& w, CCountry&) { w.first->SetSize(0.65f); }, false},
        {"a worker's culture", [](World& w, CCountry&) { w.first->SetCulture(10); }, true},
        {"a worker's type", [](World& w, CCountry&) { w.first->SetType(kPopClerks); }, true},
        {"a worker's province",
         [](World& w, CCountry&) {
             w.home->pops.Remove(w.first);
             w.other->AddPop(w.first);
         },
         true},
        {"the controller of a worker's province", [](World& w, CCountry&) { w.home->SetController(w.rival); },
         true},
        {"a worker taken on", [](World& w, CCountry&) { w.factory->AddWorker(w.spare, nullptr); }, true},
        {"a worker let go", [](World& w, CCountry&) { w.factory->RemoveWorker(w.first, nullptr); }, true},
        {"a worker moved to another building",
         [](World& w, CCountry&) {
             w.factory->RemoveWorker(w.first, nullptr);
             w.elsewhere->AddWorker(w.first, nullptr);
             w.first->SetSize(0.1f);
         },
         true},
        {"a pop working elsewhere", [](World& w, CCountry&) { w.spare->SetSize(0.1f); }, false},
        {"the war exhaustion", [](World&, CCountry& c) { c.SetWarExhaustion(c.warExhaustion + 3.0f); }, true},
        {"the accepted cultures", [](World&, CCountry& c) { c.cultures->Add(10); }, true},
        {"who runs the country",
         [](World&, CCountry& c) { SetControllerKind(c.GetIndex(), CONTROLLER_LOCAL_HUMAN); }, true},
        {"the literacy", [](World&, CCountry& c) { c.literacy += 0.25f; }, true},
    };
    CCountry* rival = CCountry::Create(3);
    ASSERT_NE(rival, nullptr);
    const int kind = GetControllerKind(m_Country->GetIndex());
    std::vector<std::unique_ptr<CPop>> pops;
    const auto pop = [&](float size, int culture, CProvince* where, int type = kPopCraftsmen) {
        auto& made = pops.emplace_back(std::make_unique<CPop>(type));
        made->SetSize(size);
        made->SetCulture(culture);
        where->AddPop(made.get());
        return made.get();
    };
    const auto bits = [](float v) { return std::bit_cast<std::uint32_t>(v); };
    CProvince* home = Province(10, m_Country);
    CProvince* other = Province(11, m_Country);
    other->controller = rival;
    CState* s = State({home, other});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SteelRules();
        m_Country->SetWarExhaustion(2.0f);
        m_Country->literacy = 0.3f;
        World w{home, other, Factory(s, kSteel, 2.0f), Factory(s, kSteel, 2.0f), nullptr, nullptr, rival};
        w.first = pop(0.7f, 9, home);
        w.factory->AddWorker(w.first, nullptr);
        for (float size : {0.3f, 0.4f, 0.8f, 0.2f})
            w.factory->AddWorker(pop(size, size < 0.35f ? 10 : 9, home, size > 0.75f ? kPopClerks : kPopCraftsmen),
                                 nullptr);
        w.spare = pop(0.6f, 9, home);
        w.elsewhere->AddWorker(w.spare, nullptr);
        m_Country->stock[2] = m_Country->stock[3] = 100.0f;
        w.factory->ProduceDay(*m_Country, home);
        ASSERT_FALSE(w.factory->shortage);
        const float before = w.factory->lastOutput;
        EXPECT_EQ(bits(before), bits(w.factory->ComputeOutput(*m_Country, home, false)));
        k.change(w, *m_Country);
        const float want = w.factory->ComputeOutput(*m_Country, home, false);
        const CPrice inputs = w.factory->GetRequiredInputs(*m_Country);
        if (k.matters)
            ASSERT_NE(bits(want), bits(before)) << "the change must matter to the output";
        else
            ASSERT_EQ(bits(want), bits(before));
        w.factory->ProduceDay(*m_Country, home);
        ASSERT_FALSE(w.factory->shortage);
        EXPECT_EQ(bits(w.factory->lastOutput), bits(want));
        ExpectSameBits(w.factory->LastInput(), inputs, "inputs drawn");
        // The day after reads the same again.
        w.factory->ProduceDay(*m_Country, home);
        EXPECT_EQ(bits(w.factory->lastOutput), bits(want));

        w.factory->ReleaseWorkers();
        w.elsewhere->ReleaseWorkers();
        m_Country->cultures->Remove(10);
        SetControllerKind(m_Country->GetIndex(), kind);
        home->SetController(m_Country);
        ResetFactoryTables();
    }
}

// A type that draws no cash, manpower nor leadership pays its zeros as the
// booking calls would: the manpower is still clamped to 0..cap, a ledger
// total of -0 takes a +0, and a cash of -0 takes a -0 taken away.
TEST_F(BuildingTest, ProduceDayPaysZeroInputsAsTheBookingsWould) {
    struct Case {
        const char* name;
        float tableCash;
        float cash, manpower, cap, leadership, booked, bookedInTheYear;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"nothing to clamp", 0.0f, 5.0f, 4.0f, 10.0f, 1.0f, 2.0f, 2.0f},
        {"manpower above the cap", 0.0f, 5.0f, 50.0f, 10.0f, 1.0f, 2.0f, 2.0f},
        {"manpower below zero", 0.0f, 5.0f, -3.0f, 10.0f, 1.0f, 2.0f, 2.0f},
        {"a manpower of NaN", 0.0f, 5.0f, nan, 10.0f, 1.0f, 2.0f, 2.0f},
        {"a booked -0 today", 0.0f, 5.0f, 4.0f, 10.0f, 1.0f, -0.0f, 2.0f},
        {"a booked -0 in the year", 0.0f, 5.0f, 4.0f, 10.0f, 1.0f, 2.0f, -0.0f},
        {"a booked -0 and a table cash of -0", -0.0f, 5.0f, 4.0f, 10.0f, 1.0f, -0.0f, -0.0f},
        {"a cash of -0, a table cash of +0", 0.0f, -0.0f, 4.0f, 10.0f, 1.0f, 2.0f, 2.0f},
        {"a cash of -0, a table cash of -0", -0.0f, -0.0f, 4.0f, 10.0f, 1.0f, 2.0f, 2.0f},
        {"a leadership of NaN", 0.0f, 5.0f, 4.0f, 10.0f, nan, 2.0f, 2.0f},
    };
    // What the bookings of the day's zeros leave, on a twin of the
    // country's values.
    CCountry* twin = CCountry::Create(4);
    ASSERT_NE(twin, nullptr);
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SteelRules();
        FactoryInputs[kSteel].cash = c.tableCash;
        CProvince* p = Province(id++, m_Country);
        CBuilding* b = Factory(State({p}), kSteel, 1.0f);
        CPop* worker = Pop(p, kPopCraftsmen);
        AsTest(worker)->productivity = 1.0f;
        b->AddWorker(worker, nullptr);
        CLedger* ledger = m_Country->GetLedger();
        ASSERT_NE(ledger, nullptr);
        m_Country->stock[2] = m_Country->stock[3] = 10.0f;
        for (CCountry* k : {m_Country, twin}) {
            k->cash = c.cash;
            k->manpower = c.manpower;
            k->manpowerCap = c.cap;
            k->leadership = c.leadership;
            k->GetLedger()->currentExpense[6] = c.booked;
            k->GetLedger()->yearExpense[6] = c.bookedInTheYear;
        }
        const float strength = 0.2f;
        twin->AddExpense(6, c.tableCash * strength * 1.0f);
        twin->AddManpower(-(0.0f * strength * 1.0f));
        twin->AddLeadership(-(0.0f * strength * 1.0f));
        b->ProduceDay(*m_Country, p);
        ASSERT_FALSE(b->shortage);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m_Country->cash), std::bit_cast<std::uint32_t>(twin->cash));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m_Country->manpower), std::bit_cast<std::uint32_t>(twin->manpower));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(m_Country->leadership),
                  std::bit_cast<std::uint32_t>(twin->leadership));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ledger->currentExpense[6]),
                  std::bit_cast<std::uint32_t>(twin->GetLedger()->currentExpense[6]));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(ledger->yearExpense[6]),
                  std::bit_cast<std::uint32_t>(twin->GetLedger()->yearExpense[6]));
        ResetFactoryTables();
    }
}

TEST_F(BuildingTest, ProduceDaySkipsFrozenAndNewBuildings) {
    SteelRules();
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    struct Case {
        float level;
        bool frozen;
        int underConstruction; // expected count
        int levels;            // expected level count
    };
    const Case cases[] = {{1.5f, false, 1, 0}, {1.5f, true, 0, 0}, {2.0f, false, 0, 2}};
    for (const Case& c : cases) {
        m_Country->buildingsUnderConstruction[kSteel] = 0;
        m_Country->buildingLevels[kSteel] = 0;
        CBuilding* b = Factory(s, kSteel, c.level);
        b->frozen = c.frozen;
        b->completionDate = CDate(0, 0, 1841);
        b->ProduceDay(*m_Country, p);
        EXPECT_EQ(m_Country->buildingsUnderConstruction[kSteel], c.underConstruction) << c.level;
        EXPECT_EQ(m_Country->buildingLevels[kSteel], c.levels) << c.level;
    }
    // Without workers a building draws and makes nothing but still counts.
    m_Country->buildingLevels[kSteel] = 0;
    CBuilding* idle = Factory(s, kSteel, 3.0f);
    idle->ProduceDay(*m_Country, p);
    EXPECT_FALSE(idle->shortage);
    EXPECT_EQ(idle->lastOutput, 0.0f);
    EXPECT_EQ(m_Country->buildingLevels[kSteel], 3);
    // Corruption buildings and buildings of no type have no rules to run.
    for (int t : {kMafia, kBuildingTypeNone}) {
        CBuilding other;
        other.type = t;
        other.ProduceDay(*m_Country, p);
        EXPECT_EQ(other.ComputeOutput(*m_Country, p, true), 0.0f);
    }
}

TEST_F(BuildingTest, OutputFactors) {
    CProvince* p = Province(10, m_Country);
    p->amount = 20;
    CState* s = State({p});
    CBuilding farm;
    farm.type = kGrainFarm;
    CBuilding* factory = Factory(s, kSteel);
    const float farmBase = farm.ComputeOutput(*m_Country, p, true);
    const float factoryBase = factory->ComputeOutput(*m_Country, p, true);
    ASSERT_GT(farmBase, 0.0f);
    ASSERT_GT(factoryBase, 0.0f);
    // Resource output follows the province's amount; factories ignore it.
    p->amount = 40;
    EXPECT_FLOAT_EQ(farm.ComputeOutput(*m_Country, p, true), 2.0f * farmBase);
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, true), factoryBase);
    p->amount = 20;
    // Aristocrats help farms, capitalists factories, each at most x1.5.
    p->aristocratSize = 2.0f; // 1 + 1 x 2 x 0.1
    EXPECT_FLOAT_EQ(farm.ComputeOutput(*m_Country, p, true), 1.2f * farmBase);
    p->aristocratSize = 20.0f;
    EXPECT_FLOAT_EQ(farm.ComputeOutput(*m_Country, p, true), 1.5f * farmBase);
    p->capitalistSize = 3.0f; // 1 + 1 x 3 x 0.1
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, true), 1.3f * factoryBase);
    p->capitalistSize = 30.0f;
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, true), 1.5f * factoryBase);
    p->capitalistSize = 0.0f;
    p->aristocratSize = 0.0f;
    // Working hours.
    const float hours[] = {1.0f, 0.9f, 0.85f, 0.8f, 0.75f, 1.0f};
    for (int level = 0; level < 6; ++level) {
        m_Country->maximumWorkhours = level;
        EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, true), hours[level] * factoryBase) << level;
    }
    m_Country->maximumWorkhours = 0;
    // The computer's bonus at normal difficulty; humans get none.
    SetControllerKind(m_Country->GetIndex(), CONTROLLER_LOCAL_HUMAN);
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, true), factoryBase / 1.1f);
    SetControllerKind(m_Country->GetIndex(), CONTROLLER_COMPUTER);
    // Workers: 0.2 x productivity x (literacy + 1) x 0.5; clerks 0.5 x literacy + 1.
    m_Country->literacy = 0.5f;
    AsTest(Pop(p, kPopCraftsmen))->productivity = 1.0f;
    factory->AddWorker(p->pops.First()->value, nullptr);
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, false), 0.2f * 0.75f * factoryBase);
    factory->AddWorker(Pop(p, kPopClerks), nullptr);
    EXPECT_FLOAT_EQ(factory->ComputeOutput(*m_Country, p, false),
                    0.2f * (0.75f + 1.25f) * factoryBase);
}

TEST_F(BuildingTest, ProfitAtWorldPricesAndEconomicPolicy) {
    SteelRules();
    SetGoodsWorldPriceLookup([](int good) { return static_cast<float>(good); });
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel);
    b->lastOutput = 2.0f;
    b->EditLastInput().goods[3] = 1.0f; // price 3
    b->EditLastInput().goods[2] = 0.5f; // price 2
    EXPECT_FLOAT_EQ(b->GetDailyProfit(), 5.0f * 2.0f - (3.0f + 1.0f));
    CParty party;
    party.economicPolicy = kPolicyLaissezFaire;
    m_Country->rulingPartyObject = &party;
    EXPECT_FLOAT_EQ(b->GetDailyProfit(), 10.0f - 4.0f * 0.5f);
    const float full = b->ComputeOutput(*m_Country, p, true);
    // Full staff: the type's inputs x 0.2 (iron 0.4 x 3, coal 0.2 x 2).
    EXPECT_FLOAT_EQ(b->EstimateProfit(*m_Country, p), 5.0f * full - (1.2f + 0.4f) * 0.5f);
    m_Country->rulingPartyObject = nullptr;
    SetGoodsWorldPriceLookup(nullptr);
}

// The message the country executor sends back to a building.
CZUEvent* WorkerMessage(int id, const CBuilding& b, const CObjectId& pop) {
    auto* m = new CCatalogueEvent(id, b.GetId(), 0, kBuildingEventSize);
    m->SetObjectId(kBuildingEventBuildingOffset, b.GetId());
    m->SetObjectId(kBuildingEventPopOffset, pop);
    return m;
}

int Deliver(CBuilding& b, CZUEvent* m) {
    const int answer = b.HandleEvent(m);
    delete m;
    return answer;
}

TEST_F(BuildingTest, WorkerMessagesMoveAPopAndKeepTheUnemployedCount) {
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* a = Factory(s, kSteel);
    CBuilding* b = Factory(s, kSteel);
    CPop* pop = Pop(p, kPopCraftsmen);
    s->CountUnemployed();
    EXPECT_EQ(s->unemployed, 1.0f);

    EXPECT_EQ(Deliver(*a, WorkerMessage(kEventAddFactoryWorker, *a, AsTest(pop)->id)), kEventTaken);
    EXPECT_EQ(Deliver(*a, WorkerMessage(kEventAddFactoryWorker, *a, AsTest(pop)->id)), kEventTaken);
    EXPECT_EQ(a->GetWorkerCount(), 1);
    EXPECT_EQ(AsTest(pop)->employer, a);
    EXPECT_EQ(s->unemployed, 0.0f); // hiring lowers it

    // Taken on elsewhere: the old employer lets it go first.
    Deliver(*b, WorkerMessage(kEventAddFactoryWorker, *b, AsTest(pop)->id));
    EXPECT_EQ(a->GetWorkerCount(), 0);
    EXPECT_EQ(b->GetWorkerCount(), 1);
    EXPECT_EQ(AsTest(pop)->employer, b);
    EXPECT_EQ(s->unemployed, 0.0f);

    // A remove for another building leaves the pop where it works.
    EXPECT_EQ(Deliver(*a, WorkerMessage(kEventRemoveFactoryWorker, *a, AsTest(pop)->id)), kEventTaken);
    EXPECT_EQ(AsTest(pop)->employer, b);
    EXPECT_EQ(s->unemployed, 0.0f);

    Deliver(*b, WorkerMessage(kEventRemoveFactoryWorker, *b, AsTest(pop)->id));
    EXPECT_EQ(b->GetWorkerCount(), 0);
    EXPECT_EQ(AsTest(pop)->employer, nullptr);
    EXPECT_EQ(s->unemployed, 1.0f); // leaving raises it

    // An unknown pop changes nothing.
    EXPECT_EQ(Deliver(*a, WorkerMessage(kEventAddFactoryWorker, *a, CObjectId(16, 999))), kEventTaken);
    EXPECT_EQ(a->GetWorkerCount(), 0);
    // Other messages are not taken.
    EXPECT_EQ(Deliver(*a, WorkerMessage(23, *a, AsTest(pop)->id)), 0);
}

TEST_F(BuildingTest, ResourceWorkersDoNotMoveTheStateCount) {
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding mine;
    mine.type = kCoalMine;
    s->unemployed = 4.0f;
    CPop* labourer = Pop(p, kPopLabourers);
    mine.AddWorker(labourer, s);
    mine.RemoveWorker(labourer, s);
    EXPECT_EQ(s->unemployed, 4.0f);
    CPop* craftsman = Pop(p, kPopCraftsmen);
    CBuilding* f = Factory(s, kSteel);
    f->AddWorker(craftsman, s);
    EXPECT_EQ(s->unemployed, 3.0f);
    f->AddWorker(craftsman, s); // already there
    EXPECT_EQ(s->unemployed, 3.0f);
    f->RemoveWorker(craftsman, s);
    f->RemoveWorker(craftsman, s); // no longer there
    EXPECT_EQ(s->unemployed, 4.0f);
}

TEST_F(BuildingTest, ExpansionPaysAddsALevelAndSetsTheCompletion) {
    FactoryConstructionCost[kSteel].goods[4] = 10.0f;
    FactoryBuildTime[kSteel] = CDate(0, 3, 0);
    m_Country->capacityCostMod = 0.5f;
    m_Country->stock[4] = 8.0f;
    CProvince* p = Province(10, m_Country);
    CState* s = State({p});
    CBuilding* b = Factory(s, kSteel, 6.0f);
    EXPECT_EQ(Deliver(*b, WorkerMessage(kEventExpandBuilding, *b, kNullId)), 0);
    EXPECT_EQ(b->level, 7.0f); // not capped
    EXPECT_FLOAT_EQ(m_Country->stock[4], 3.0f);
    EXPECT_EQ(b->completionDate, CDate(0, 3, 1840));
    EXPECT_TRUE(b->IsUnderConstruction());
    EXPECT_TRUE(b->IsOperating());
}

// Writes the node as the value of `key = ` into a file and returns the text.
std::string WriteText(const halbrent::test::TempDir& dir, int key, CFieldDescriptor* node) {
    const std::string path = (dir / "out.txt").string();
    CParser out(path.c_str(), "w");
    CPairField pair(key, node);
    EXPECT_EQ(pair.Write(out, 0), 0);
    EXPECT_EQ(out.Close(), 0);
    return dir.read("out.txt");
}

TEST_F(BuildingTest, SaveBlockRoundTrip) {
    CProvince* p = Province(10, m_Country);
    CBuilding b;
    b.type = kCoalMine;
    b.level = 2.9f;
    b.SetId(CObjectId(4713, 7));
    b.completionDate = CDate(4, 5, 1841);
    b.frozen = true;
    b.location = 10;
    CPop* one = Pop(p, kPopLabourers);
    CPop* two = Pop(p, kPopSlaves);
    b.AddWorker(one, nullptr);
    b.AddWorker(two, nullptr);
    halbrent::test::TempDir dir;
    const std::string text = WriteText(dir, KW_rgo, b.Write());
    EXPECT_NE(text.find("level = 2 "), std::string::npos) << text;
    EXPECT_NE(text.find("frozen = yes"), std::string::npos) << text;
    EXPECT_NE(text.find("location = 10"), std::string::npos) << text;

    // The copy takes the pops over from the original.
    b.workers.RemoveAll();
    b.SetId(CObjectId(4713, 8));
    CParser in((dir / "out.txt").string().c_str(), "r");
    ASSERT_EQ(in.ReadStatement(), 1);
    CBuilding back;
    ASSERT_EQ(back.Read(in), 0);
    EXPECT_EQ(back.type, kCoalMine);
    EXPECT_EQ(back.level, 2.0f);
    EXPECT_EQ(back.GetId(), CObjectId(4713, 7));
    EXPECT_EQ(back.completionDate, CDate(4, 5, 1841));
    EXPECT_TRUE(back.frozen);
    EXPECT_EQ(back.location, 10);
    ASSERT_EQ(back.GetWorkerCount(), 2);
    EXPECT_EQ(back.workers.First()->value, one);
    EXPECT_EQ(AsTest(two)->employer, &back);
    EXPECT_EQ(CIdTable::FindById(CObjectId(4713, 7)), &back);

    // Without the optional keys.
    CBuilding plain;
    plain.type = kSteel;
    plain.SetId(CObjectId(4713, 9));
    const std::string plainText = WriteText(dir, KW_factory, plain.Write());
    EXPECT_EQ(plainText.find("frozen"), std::string::npos);
    EXPECT_EQ(plainText.find("location"), std::string::npos);
    EXPECT_EQ(plainText.find("pop"), std::string::npos);
}

TEST_F(BuildingTest, BlocksWithoutIdsTakeTheSharedCounter) {
    // Every machine reading the same file numbers the buildings alike; the
    // local player's range is never used.
    const std::string text = "type = coal_mine }\ntype = steel_factory level = 2 }\n"
                             "type = steel_factory id = { type = 4912 id = 40 } }";
    CParser in("test", text.data(), text.size());
    CBuilding a, b, c;
    ASSERT_EQ(a.Read(in), 0);
    ASSERT_EQ(b.Read(in), 0);
    ASSERT_EQ(c.Read(in), 0);
    EXPECT_EQ(a.GetId(), CObjectId(kBuildingIdType, 1));
    EXPECT_EQ(b.GetId(), CObjectId(kBuildingIdType, 2));
    EXPECT_EQ(c.GetId(), CObjectId(kBuildingIdType, 40));
    EXPECT_EQ(GetBuildingIdCounter(), 2);
    EXPECT_EQ(b.level, 2.0f);
    EXPECT_EQ(GetObjectIdGenerator(), CObjectId(kIdTypeFirstPlayer, 0));
}

TEST_F(BuildingTest, FaultyBlocks) {
    {
        const std::string text = "type = castle level = 3 }\nnext = 1";
        CParser in("test", text.data(), text.size());
        CBuilding b;
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(b.Read(in), 0);
        EXPECT_EQ(GetCriticalErrorCount(), errors + 1);
        EXPECT_EQ(GetLastCriticalError(), "Unknown building type 'castle'");
        EXPECT_EQ(b.type, kBuildingTypeNone);
        EXPECT_EQ(b.level, 3.0f);
    }
    {
        // An unknown key ends the read with -2, after the rest of the block.
        const std::string text = "type = coal_mine colour = { 1 2 } level = 4 }\nnext = 1";
        CParser in("test", text.data(), text.size());
        CBuilding b;
        EXPECT_EQ(b.Read(in), -2);
        EXPECT_EQ(b.level, 1.0f);
        ASSERT_EQ(in.ReadStatement(), 1);
        EXPECT_STREQ(in.Lhs().Text(), "next");
    }
    {
        const std::string text = "type = coal_mine level = 2";
        CParser in("test", text.data(), text.size());
        CBuilding b;
        EXPECT_EQ(b.Read(in), -1);
    }
}

} // namespace
