/*
 * Checks the figures a province derives from its own fields, its neighbours, its cluster and
 * state, and the country that asks: worth, efficiency, revolt risk, border weight, and the forts
 * and units nearby. Most tests build a tiny map, then run a table of cases that overwrites the
 * same province row by row, so each row must set every field that an earlier one may have changed.
 * Clusters and states are often locals of the test, linked in by pointer; those links are cut
 * before the test ends, so that no province is left pointing at a dead object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MapFixture.h"
#include "world/Building.h"
#include "world/CultureSet.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/State.h"

namespace {

using halbrent::test::FakeUnit;
using halbrent::test::MapFixture;

class ProvinceValuesTest : public MapFixture {
protected:
    // The province holds the pop; the returned reference lets a test change its culture or
    // militancy later. With the default size all pops weigh the same, so one of two is half the
    // population.
    CPop& AddPop(int province, int culture, float size = 0.5f) {
        auto* pop = new CPop(7);
        pop->SetCulture(culture);
        pop->SetSize(size);
        GetProvince(province)->AddPop(pop);
        return *pop;
    }
};

TEST_F(ProvinceValuesTest, LifeRatingGrades) {
    CProvince* p = Land(1);
    // The rows fit (life - 18) / 2, rounded down and kept within 0 to 14: 35 gives 17 / 2 = 8, and
    // 80 would give 31 but stops at 14. The pairs 20 and 21, 46 and 47 show the rounding.
    const int cases[][2] = {{0, 0}, {19, 0}, {20, 1}, {21, 1}, {22, 2}, {35, 8}, {46, 14}, {47, 14}, {80, 14}};
    for (const auto& c : cases) {
        p->lifeSustainability = c[0];
        EXPECT_EQ(p->LifeRatingGrade(), c[1]) << c[0];
    }
}

TEST_F(ProvinceValuesTest, ValueTable) {
    CCountry* k = Country(5);
    // The first culture added serves as the primary one and the second as an accepted one, as the
    // row labels below assume.
    k->cultures->Add(9);
    k->cultures->Add(12);
    CCountry* other = Country(6);
    // The other country has the same primary culture, so its lower value comes from neither owning
    // the province nor listing it as national.
    other->cultures->Add(9);
    CProvince* p = Land(1);
    Give(1, k);
    k->nationalProvinces.AddTail(1);
    AddPop(1, 9);
    CPop& second = AddPop(1, 9);
    CState colony;
    colony.colony = true;

    struct Case {
        const char* what;
        int secondCulture, fort, rail, amount, life;
        bool colonial;
        CCountry* country;
        float value;
    };
    // Each row is best read against the first, worth 4. Turning one of the two pops costs 0.25 if
    // its culture is accepted and 0.5 if it is foreign. Forts 2 and railroad 4 add 3, and amount
    // 20 adds 1. Life 70 is twice 35 and doubles the value, while life 0 ends at 1 and not at 0.
    const Case cases[] = {
        {"two primary pops", 9, 0, 0, 0, 35, false, k, 4.0f},
        {"not listed", 9, 0, 0, 0, 35, false, other, 2.0f},
        {"accepted culture", 12, 0, 0, 0, 35, false, k, 3.75f},
        {"foreign culture", 20, 0, 0, 0, 35, false, k, 3.5f},
        {"forts and railroad", 9, 2, 4, 0, 35, false, k, 7.0f},
        {"amount", 9, 0, 0, 20, 35, false, k, 5.0f},
        {"rich land", 9, 0, 0, 0, 70, false, k, 8.0f},
        {"colony", 9, 0, 0, 0, 35, true, k, 2.0f},
        {"barren land", 9, 0, 0, 0, 0, false, k, 1.0f},
    };
    for (const Case& c : cases) {
        second.SetCulture(c.secondCulture);
        p->landFort = c.fort;
        p->railroadLevel = c.rail;
        p->amount = c.amount;
        p->lifeSustainability = c.life;
        p->state = c.colonial ? &colony : nullptr;
        EXPECT_FLOAT_EQ(p->Value(c.country), c.value) << c.what;
    }
    p->state = nullptr;
    EXPECT_FLOAT_EQ(p->Value(nullptr), 0.0f);

    // A usable port adds 2.
    p->harbour = new CHarbourSprite(1, 0);
    // Puts back the first row's setup, worth 4, so the 6 is due to the port alone.
    second.SetCulture(9);
    p->landFort = p->railroadLevel = p->amount = 0;
    p->lifeSustainability = 35;
    EXPECT_FLOAT_EQ(p->Value(k), 6.0f);
}

TEST_F(ProvinceValuesTest, YearScaledValue) {
    CCountry* k = Country(5);
    k->cultures->Add(9);
    CProvince* p = Land(1);
    Give(1, k);
    k->nationalProvinces.AddTail(1);
    AddPop(1, 9);
    AddPop(1, 9); // value 4
    // With a value of 4 the factors are 4/3 in 1849, 1 in 1850, 2/3 in 1895 and 1/3 in 1900.
    const struct {
        int year;
        float value;
    } cases[] = {{1849, 16.0f / 3}, {1850, 4.0f}, {1895, 8.0f / 3}, {1900, 4.0f / 3}};
    for (const auto& c : cases) {
        today = CDate(0, 0, c.year);
        EXPECT_NEAR(p->YearScaledValue(k), c.value, 1e-5f) << c.year;
    }
    EXPECT_FLOAT_EQ(p->YearScaledValue(nullptr), 0.0f);
    // The date is still 1900 from the last row, hence the factor of 1/3.
    p->lifeSustainability = 5; // value 1 x 1/3 is raised to 1
    EXPECT_FLOAT_EQ(p->YearScaledValue(k), 1.0f);
}

TEST_F(ProvinceValuesTest, EfficiencyTable) {
    CCountry* k = Country(5);
    CProvince* capital = Land(1);
    CProvince* p = Land(2);
    CProvince* port = Land(3);
    Give(1, k);
    Give(2, k);
    k->capital = 1;
    CLandCluster home;
    home.infrastructure = 0.6f;
    CLandCluster away;
    away.infrastructure = 0.8f;
    away.portProvinceId = 3;
    away.blockadeShare = 0.5f;
    CState state;
    state.infrastructure = 0.5f;
    CState capitalState;
    capital->cluster = &home;
    capital->state = &capitalState;
    // Frees the building of the previous row before setting a new one; type 0 leaves the province
    // without one.
    auto corruption = [&](int type) {
        delete p->corruptionBuilding;
        p->corruptionBuilding = nullptr;
        if (type) {
            p->corruptionBuilding = new CBuilding();
            p->corruptionBuilding->SetType(type);
        }
    };

    // A corruptionType of -1 is no building type: it marks the row in which the country owns the
    // port province.
    struct Case {
        const char* what;
        CProvinceCluster* cluster;
        CState* state;
        int rail;
        int portId;
        bool portHarbour;
        int corruptionType;
        float efficiency;
    };
    // The results fit a mean that starts from a base of 0.4. The capital cluster gives (0.4 + 0.6)
    // / 2 = 0.5. Overseas with a foreign port it is (0.4 + 0.8 + 0.5) / 3 = 0.5667, and with an
    // own port the cluster drops out: (0.4 + 0.5) / 2 = 0.45. The harbour row halves 0.5667 for
    // the blockaded share of 0.5.
    const Case cases[] = {
        {"alone", nullptr, nullptr, 0, 3, false, 0, 0.4f},
        {"railroad, state outside any cluster", nullptr, &state, 2, 3, false, 0, 0.6f},
        {"capital cluster", &home, nullptr, 0, 3, false, 0, 0.5f},
        {"capital cluster and state", &home, &state, 0, 3, false, 0, 0.5f},
        {"capital's own state", &home, &capitalState, 0, 3, false, 0, 0.2f},
        {"overseas, foreign port", &away, &state, 0, 3, false, 0, 0.5666667f},
        {"overseas, own port", &away, &state, 0, 3, false, -1, 0.45f},
        // Supplied through a port: x convoy coverage (full without a need)
        // x (1 - blockaded share).
        {"overseas, harbour", &away, &state, 0, 3, true, 0, 0.2833333f},
        {"port id beyond the map", &away, &state, 0, 2950, false, 0, 0.0f},
        {"corruption", nullptr, nullptr, 0, 3, false, 53, 0.35f},
    };
    for (const Case& c : cases) {
        p->cluster = c.cluster;
        p->state = c.state;
        p->railroadLevel = c.rail;
        away.portProvinceId = c.portId;
        // Owner and controller are set apart on purpose: the own-port row only owns the port,
        // while the harbour row only controls it and has a harbour there.
        port->SetOwner(c.corruptionType == -1 ? k : nullptr);
        port->SetController(c.portHarbour ? k : nullptr);
        delete port->harbour;
        port->harbour = c.portHarbour ? new CHarbourSprite(1, 0) : nullptr;
        corruption(c.corruptionType > 0 ? c.corruptionType : 0);
        EXPECT_NEAR(p->Efficiency(), c.efficiency, 1e-5f) << c.what;
    }
    corruption(0);
    p->SetOwner(nullptr);
    EXPECT_FLOAT_EQ(p->Efficiency(), 0.0f);
    // Both provinces outlive the local clusters and states, so their pointers are cleared here.
    p->cluster = nullptr;
    p->state = nullptr;
    capital->cluster = nullptr;
    capital->state = nullptr;
}

TEST_F(ProvinceValuesTest, RevoltRiskTable) {
    CCountry* k = Country(5);
    CProvince* p = Land(1);
    Give(1, k);
    // The rows fit factor x (3.5 - 2 x police), doubled by a type 57 building and capped at 100.
    // Police 0.5 and factor 10 give 25, or 50 with the building; factor 50 would give 125 and is
    // cut to 100.
    const struct {
        float police, factor;
        int corruptionType;
        float risk;
    } cases[] = {
        {0.5f, 10.0f, 0, 25.0f}, {1.0f, 10.0f, 0, 15.0f}, {0.0f, 4.0f, 0, 14.0f},
        {0.5f, 10.0f, 57, 50.0f}, {0.5f, 50.0f, 0, 100.0f}, {0.5f, 30.0f, 57, 100.0f},
    };
    for (const auto& c : cases) {
        k->spending[ACCOUNT_POLICE] = c.police;
        p->revoltFactor = c.factor;
        delete p->corruptionBuilding;
        p->corruptionBuilding = nullptr;
        if (c.corruptionType) {
            p->corruptionBuilding = new CBuilding();
            p->corruptionBuilding->SetType(c.corruptionType);
        }
        EXPECT_FLOAT_EQ(p->RevoltRisk(), c.risk) << c.police << " " << c.factor;
    }
    p->SetOwner(nullptr);
    EXPECT_FLOAT_EQ(p->RevoltRisk(), 0.0f);
}

TEST_F(ProvinceValuesTest, AClaimedProvinceSumsItsPopsRiskForTheClaimant) {
    CCountry* q = Country(6);
    CProvince* p = Land(1);
    p->claim = kClaimMission;
    p->claimant = 6;
    float sum = 0.0f;
    for (int i = 0; i < 5; ++i) {
        CPop& pop = AddPop(1, 20);
        pop.SetMilitancy(9.5f);
        // The expected sum is built pop by pop with the claimant as the country, since the
        // province has no owner.
        sum += pop.GetRevoltRisk(*q, p);
    }
    // Guards the check below: a sum under 1 would be cut to 0 and prove nothing.
    ASSERT_GT(sum, 1.0f);
    // A stale factor that must play no part. The call replaces it with the untruncated sum, so
    // asking for the risk also changes the province.
    p->revoltFactor = 77.0f;
    EXPECT_FLOAT_EQ(p->RevoltRisk(), std::trunc(sum));
    EXPECT_FLOAT_EQ(p->revoltFactor, sum);
    // A claimant that no longer exists: the owner's rule, without owner 0.
    p->claimant = 9;
    EXPECT_FLOAT_EQ(p->RevoltRisk(), 0.0f);
}

TEST_F(ProvinceValuesTest, BorderWeight) {
    CCountry* k = Country(5);
    CCountry* other = Country(6);
    CProvince* p = Land(1);
    Land(2);
    Land(3);
    Land(4);
    Sea(5);
    Chain({2, 1, 3});
    Link(1, 4);
    Link(1, 5);
    Give(1, k);
    Give(2, k);
    Give(3, k);
    // Two provinces in the cluster keep the extra weight of a lone province out of the first two
    // results.
    CLandCluster big;
    big.provinces.AddTail(p);
    big.provinces.AddTail(GetProvince(2));
    p->cluster = &big;
    p->UpdateBorderWeight();
    // The four neighbours are 2, 3, 4 and the sea province 5, so water counts here as well.
    EXPECT_EQ(p->borderWeight, 2); // 4 records / 2

    GetProvince(4)->SetController(other);
    // Fort level 60 brings 1.2 and the neighbours 2 as before; with the last 1 the sum is 4.2, cut
    // to 4.
    GetProvince(4)->landFort = 60; // trunc(1.2 + 2 + 1)
    p->UpdateBorderWeight();
    EXPECT_EQ(p->borderWeight, 4);

    // Nothing changes but the cluster, so the step from 4 to 6 comes from the province being alone
    // in it.
    CLandCluster single;
    single.provinces.AddTail(p);
    p->cluster = &single;
    p->UpdateBorderWeight();
    EXPECT_EQ(p->borderWeight, 6);

    GetProvince(5)->UpdateBorderWeight();
    EXPECT_EQ(GetProvince(5)->borderWeight, 0);
    p->SetOwner(nullptr);
    p->UpdateBorderWeight();
    EXPECT_EQ(p->borderWeight, 0);
    // The clusters are locals that list provinces of the map, so both directions of the link are
    // undone before they go.
    p->cluster = nullptr;
    big.provinces.RemoveAll();
    single.provinces.RemoveAll();
}

TEST_F(ProvinceValuesTest, NeighbourhoodTests) {
    CCountry* k = Country(5);
    CCountry* enemy = Country(6);
    CCountry* neutral = Country(7);
    SetWar(k, enemy, true);
    CProvince* p = Land(1);
    Land(2);
    Land(3);
    Land(4);
    Sea(5);
    Land(6);
    Link(1, 2);
    Link(1, 3);
    Link(1, 4);
    Link(1, 5);
    Link(6, 5);
    Give(1, k);

    EXPECT_FALSE(p->IsIsland());
    // Province 6 touches only water. Province 5 is water itself and so is no island, whatever
    // surrounds it.
    EXPECT_TRUE(GetProvince(6)->IsIsland());
    EXPECT_FALSE(GetProvince(5)->IsIsland());
    EXPECT_TRUE(Land(7)->IsIsland()); // no neighbours at all

    // The neighbours have no owner yet, and unowned land does not count as a different owner.
    EXPECT_FALSE(p->HasDifferentOwnerNeighbour());
    GetProvince(2)->SetOwner(neutral);
    GetProvince(3)->SetOwner(k);
    GetProvince(3)->SetController(enemy);
    GetProvince(4)->SetController(k); // held by k, owned by nobody
    EXPECT_TRUE(p->HasDifferentOwnerNeighbour());
    EXPECT_TRUE(p->BordersOwnedBy(k));
    // Country k owns 3 without controlling it and controls 4 without owning it; a full hold needs
    // both on the same neighbour.
    EXPECT_FALSE(p->BordersFullyHeldBy(k));
    EXPECT_FALSE(p->BordersControlledBy(k)); // 4 has no owner
    // Province 2 belongs to the neutral country, so control counts over land of another owner, as
    // long as there is one.
    GetProvince(2)->SetController(k);
    EXPECT_TRUE(p->BordersControlledBy(k));
    // The enemy controls 3 but owns nothing next to province 1.
    EXPECT_FALSE(p->BordersOwnedBy(enemy));
    Give(4, k);
    EXPECT_TRUE(p->BordersFullyHeldBy(k));

    EXPECT_TRUE(p->IsListedByCountry(k) == false);
    k->nationalProvinces.AddTail(1);
    EXPECT_TRUE(p->IsListedByCountry(k));
    EXPECT_FALSE(p->IsOwnerCapital());
    k->capital = 1;
    EXPECT_TRUE(p->IsOwnerCapital());
}

TEST_F(ProvinceValuesTest, EnemyFortsAroundAProvince) {
    CCountry* k = Country(5);
    CCountry* enemy = Country(6);
    CCountry* neutral = Country(7);
    SetWar(k, enemy, true);
    CProvince* p = Land(1);
    // The three levels total 13 while the expected result is 5, so despite its name the method
    // does not return the plain total.
    const int forts[][2] = {{2, 2}, {3, 4}, {4, 7}};
    for (const auto& f : forts) {
        Land(f[0])->landFort = f[1];
        Give(f[0], enemy);
        Link(1, f[0]);
    }
    Land(8)->landFort = 9;
    Give(8, neutral);
    Link(1, 8);
    EXPECT_EQ(p->EnemyFortSum(k), 5);
    // The neutral country is at war with nobody, so none of the forts around is an enemy one.
    EXPECT_EQ(p->EnemyFortSum(neutral), 0);
    EXPECT_EQ(p->EnemyFortSum(nullptr), 0);
}

TEST_F(ProvinceValuesTest, UnitsByStanceAndEnemyDivisionsAround) {
    CCountry* k = Country(5);
    CCountry* enemy = Country(6);
    CCountry* ally = Country(7);
    CCountry* neutral = Country(8);
    SetWar(k, enemy, true);
    SetSide(k, ally);
    CProvince* p = Land(1);
    Land(2);
    Sea(3);
    Link(1, 2);
    Link(1, 3);
    // Only the number of divisions matters to these counts, so default ones will do.
    auto divisions = [](int n) { return std::vector<SSiegeDivision>(static_cast<size_t>(n)); };
    Place(1, FakeUnit{.owner = enemy, .divisions = divisions(3)});
    Place(1, FakeUnit{.owner = ally, .divisions = divisions(2)});
    Place(1, FakeUnit{.owner = neutral, .divisions = divisions(4)});
    Place(1, FakeUnit{.owner = k, .divisions = divisions(1)}); // its own: same side
    // Starting at -1 shows that the call overwrites all three results instead of adding to them.
    // Divisions are counted, not units: 2 of the ally and 1 of its own make 3.
    int e = -1, n = -1, a = -1;
    p->CountUnitsByStance(k, e, n, a);
    EXPECT_EQ(e, 3);
    EXPECT_EQ(n, 4);
    EXPECT_EQ(a, 3);

    Place(2, FakeUnit{.owner = enemy, .divisions = divisions(5)});
    Place(2, FakeUnit{.owner = neutral, .divisions = divisions(1)});
    Place(3, FakeUnit{.owner = enemy, .fleet = true, .divisions = divisions(2)}); // water
    EXPECT_EQ(GetProvince(4)->EnemyDivisionsAround(k), 0);
    // Only the 5 on land in province 2 count: the 3 enemy divisions in province 1 itself and the 2
    // at sea are left out.
    EXPECT_EQ(GetProvince(1)->EnemyDivisionsAround(k), 5);
    EXPECT_EQ(GetProvince(2)->EnemyDivisionsAround(k), 3);
}

TEST_F(ProvinceValuesTest, ColonialLand) {
    CCountry* k = Country(5);
    CProvince* capital = Land(1);
    k->capital = 1;
    CLandCluster home;
    CLandCluster away;
    capital->cluster = &home;
    CProvince* p = Land(2);
    // Life 0 makes land colonial for whoever asks, even for no country. At 29 it takes a country
    // whose capital lies in another cluster, and a province without a cluster counts as outside;
    // at 30 the land is no longer colonial.
    const struct {
        int life;
        CProvinceCluster* cluster;
        CCountry* country;
        bool colonial;
    } cases[] = {
        {0, &home, k, true},       {29, &away, k, true},     {29, &home, k, false},
        {30, &away, k, false},     {29, &away, nullptr, false}, {0, &home, nullptr, true},
        {29, nullptr, k, true},
    };
    for (const auto& c : cases) {
        p->lifeSustainability = c.life;
        p->cluster = c.cluster;
        EXPECT_EQ(p->IsColonialLandFor(c.country), c.colonial) << c.life;
    }
    EXPECT_FALSE(Sea(3)->IsColonialLandFor(k));
    p->cluster = nullptr;
    capital->cluster = nullptr;
}

} // namespace
