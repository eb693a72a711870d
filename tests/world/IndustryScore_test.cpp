#include <gtest/gtest.h>

#include "world/PopTypes.h"
#include "WorkplaceFixture.h"

namespace {

using workplace::WorkplaceTest;

class IndustryScoreTest : public WorkplaceTest {};

TEST_F(IndustryScoreTest, FactoryAndResourceWorkers) {
    m_Country->literacy = 1.0f;
    CProvince* home = Province(10, m_Country);
    CProvince* overseas = Province(11, m_Country);
    home->continent = 1;
    overseas->continent = 2;
    overseas->railroadLevel = 1; // infrastructure 0.5; home 0.4
    m_Country->capital = 10;
    m_Country->ownedProvinces.AddTail(10);
    m_Country->ownedProvinces.AddTail(11);
    EXPECT_FLOAT_EQ(m_Country->ComputeIndustryScore(true), 1.0f); // 2 provinces x 0.5

    // Factory: a craftsman of 0.1 counts 0.3, a clerk of 0.5 twice:
    // 25 x 1.3 x (0.4 + 0.1). A frozen factory counts nothing.
    CState* s = State({home});
    CBuilding* f = Factory(s, 20);
    f->AddWorker(Pop(home, kPopCraftsmen, 0.1f), nullptr);
    f->AddWorker(Pop(home, kPopClerks, 0.5f), nullptr);
    CBuilding* frozen = Factory(s, 21);
    frozen->frozen = true;
    frozen->AddWorker(Pop(home, kPopCraftsmen, 0.9f), nullptr);
    EXPECT_FLOAT_EQ(m_Country->ComputeIndustryScore(true), 1.0f + 16.25f);

    // A coal mine at home: 2.5 x (0.4 + 0.05) x 0.4; a farm overseas counts
    // its workers half: 0.25 x (0.5 + 0.05) x 0.8 x 0.5.
    home->resourceBuilding = new CBuilding();
    home->resourceBuilding->type = 12;
    home->resourceBuilding->AddWorker(Pop(home, kPopLabourers, 0.4f), nullptr);
    overseas->resourceBuilding = new CBuilding();
    overseas->resourceBuilding->type = 11;
    overseas->resourceBuilding->AddWorker(Pop(overseas, kPopFarmers, 0.8f), nullptr);
    EXPECT_FLOAT_EQ(m_Country->ComputeIndustryScore(true), 1.0f + 16.25f + 0.45f + 0.055f);
    EXPECT_FLOAT_EQ(m_Country->industryScore, 1.0f + 16.25f + 0.45f + 0.055f);
}

} // namespace
