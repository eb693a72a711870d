// The construction, colonisation, pop, unit and reserve predicates.
#include "CountryFixture.h"

#include "military/Army.h"
#include "military/Division.h"
#include "world/Geography.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/ProvinceProject.h"
#include "world/State.h"

using namespace country_test;

namespace {

struct PredicatesTest : CountryStepsTest {
    void TearDown() override {
        for (int id : touched) {
            CProvince* p = GetProvince(id);
            delete p->harbour;
            p->harbour = nullptr;
        }
        ClearGeographyLists();
        a->rulingPartyObject = nullptr;
        CountryStepsTest::TearDown();
    }
    CProvince* Free(int id, int area) {
        CProvince* p = GetProvince(id);
        p->area = area;
        p->lifeSustainability = 50;
        AreaProvinces(area).AddTail(p);
        touched.push_back(id);
        return p;
    }
    std::vector<int> touched;
};

// Railroads: up to level 6, by the country's level unless free.
TEST_F(PredicatesTest, RailroadLevels) {
    struct Case {
        int provinceLevel, countryLevel;
        bool free, allowed;
    };
    const Case cases[] = {
        {5, 6, false, true}, {6, 6, true, false}, {6, 9, false, false}, {2, 2, false, false}, {2, 2, true, true},
    };
    CProvince* p = Own(*a, 10);
    for (const Case& c : cases) {
        p->railroadLevel = c.provinceLevel;
        a->railroadLevel = c.countryLevel;
        EXPECT_EQ(a->CanBuildRailroad(10, false, c.free), c.allowed)
            << c.provinceLevel << " " << c.countryLevel << " " << c.free;
    }
    // Another country's province, or one with a project running: refused.
    p->railroadLevel = 0;
    a->railroadLevel = 1;
    EXPECT_TRUE(a->CanBuildRailroad(10, false, false));
    p->project = new CProvinceProject();
    EXPECT_FALSE(a->CanBuildRailroad(10, false, false));
    delete p->project;
    p->project = nullptr;
    EXPECT_FALSE(b->CanBuildRailroad(10, false, false));
}

// A naval base is limited by the railroad level: from 2 to 3 needs 3.
TEST_F(PredicatesTest, NavalBaseNeedsTheRailroadLevel) {
    CProvince* p = Own(*a, 10);
    p->harbour = new CHarbourSprite(2, 0);
    touched.push_back(10);
    a->railroadLevel = 2;
    EXPECT_FALSE(a->CanBuildNavalBase(10, false, false));
    a->railroadLevel = 3;
    EXPECT_TRUE(a->CanBuildNavalBase(10, false, false));
    p->harbour->SetLevel(6);
    EXPECT_FALSE(a->CanBuildNavalBase(10, false, true));
}

// A coaling station needs a coast before anything else is looked at.
TEST_F(PredicatesTest, ACoalingStationNeedsACoast) {
    CProvince* p = Own(*a, 10);
    EXPECT_FALSE(a->CanBuildInProvince(kProjectCoalingStation, 10, false, true, false));
    p->coastal = 1;
    EXPECT_TRUE(a->CanBuildInProvince(kProjectCoalingStation, 10, false, true, false));
    // Missions and trade posts only where nobody controls the province.
    EXPECT_FALSE(a->CanBuildInProvince(kProjectMission, 10, false, true, false));
}

// With a minimum of 0.3 a colony needs a life rating of 30.
TEST_F(PredicatesTest, LifeRatingThreshold) {
    CProvince* p = Free(20, 7);
    for (auto [rating, allowed] : {std::pair{30, true}, std::pair{29, false}, std::pair{31, true}}) {
        p->lifeSustainability = rating;
        EXPECT_EQ(a->IsLifeRatingHighEnough(20), allowed) << rating;
    }
}

// The life rating binds colonisation of land nobody holds, in range or not:
// projects in the country's own province never ask for it.
TEST_F(PredicatesTest, TheLifeRatingBindsOnlyColonisation) {
    CProvince* own = Own(*a, 10);
    own->coastal = 1;
    CProvince* free = Free(11, 7);
    free->SetAdjacencyCount(1);
    free->SetAdjacency(0, SAdjacency{10, 0, 0});
    struct Case {
        int kind, province;
        bool range;
        int life;
        bool allowed;
    };
    const Case cases[] = {
        {kProjectFort, 10, false, 0, true},
        {kProjectRailroad, 10, true, 0, true},
        {kProjectCoalingStation, 10, false, 0, true},
        {kProjectMission, 11, false, 50, true},
        {kProjectMission, 11, true, 50, true},
        {kProjectMission, 11, false, 29, false},
        {kProjectMission, 11, true, 29, false},
        {kProjectTradePost, 11, true, 29, false},
    };
    a->minimumColonizationLifeRating = 0.3f;
    a->fortLevel = a->railroadLevel = 1;
    for (const Case& c : cases) {
        own->lifeSustainability = free->lifeSustainability = c.life;
        EXPECT_EQ(a->CanBuildInProvince(c.kind, c.province, false, true, c.range), c.allowed)
            << c.kind << " " << c.province << " " << c.range << " " << c.life;
    }
}

// Claims in five areas: a sixth area is refused, a further province in one
// of the five is allowed.
TEST_F(PredicatesTest, AtMostFiveColonialAreas) {
    for (int i = 0; i < 5; ++i) {
        CProvince* p = Free(100 + i, 1 + i);
        p->SetClaimant(a->GetIndex());
    }
    Free(105, 6);
    Free(106, 3);
    EXPECT_FALSE(a->CanStartAnotherColony(105));
    EXPECT_TRUE(a->CanStartAnotherColony(106));
    GetProvince(104)->SetClaimant(0);
    EXPECT_TRUE(a->CanStartAnotherColony(105));
}

// The colony areas counted from a list of claimed provinces: areas count,
// not provinces, and neither owned land nor another country's claims count,
// so that the country's own claims in any order answer as all claims do.
TEST_F(PredicatesTest, ColonyAreasCountFromAnyListOfTheClaims) {
    struct Claim {
        int area;
        bool other, owned; // claimed by the other country; owned by it
    };
    struct Case {
        std::vector<Claim> claims;
        bool fewer;
    };
    const Case cases[] = {
        {{{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}}, true},
        {{{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}, {5, false, false}},
         false},
        {{{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}, {4, false, false}},
         true},
        {{{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}, {5, false, true}},
         true},
        {{{1, false, false}, {2, false, false}, {3, false, false}, {4, false, false}, {5, true, false}},
         true},
        {{{5, true, false}, {1, false, false}, {2, false, false}, {3, false, false}, {4, false, false},
          {6, false, false}},
         false},
        // Areas met again after others count once.
        {{{1, false, false}, {2, false, false}, {1, false, false}, {3, false, false}, {2, false, false},
          {4, false, false}, {1, false, false}},
         true},
        {{{1, false, false}, {2, false, false}, {1, false, false}, {3, false, false}, {2, false, false},
          {4, false, false}, {1, false, false}, {5, false, false}},
         false},
    };
    Free(199, 9);
    int next = 100;
    for (const Case& c : cases) {
        std::vector<int> ids, own;
        for (const Claim& claim : c.claims) {
            CProvince* p = Free(next, claim.area);
            p->SetClaimant((claim.other ? b : a)->GetIndex());
            if (claim.owned) Own(*b, next);
            if (!claim.other) own.insert(own.begin(), next);
            ids.push_back(next++);
        }
        const std::vector<int>& all = ClaimedProvinceIds();
        EXPECT_EQ(FewerColonyAreasAmong(a->GetIndex(), all.data(), static_cast<int>(all.size())), c.fewer)
            << "case " << (&c - cases);
        EXPECT_EQ(FewerColonyAreasAmong(a->GetIndex(), own.data(), static_cast<int>(own.size())), c.fewer)
            << "case " << (&c - cases);
        EXPECT_EQ(a->CanStartAnotherColony(199), c.fewer) << "case " << (&c - cases);
        for (int id : ids)
            GetProvince(id)->SetClaimant(0);
    }
}

// A survey keeps the colony count it found while it lives, for its own
// country only; the next survey, and every question outside one, sees the
// claims as they are now.
TEST_F(PredicatesTest, AColonySurveyKeepsItsCountryAnswersUntilItEnds) {
    for (int i = 0; i < 5; ++i) {
        Free(100 + i, 1 + i)->SetClaimant(a->GetIndex());
        Free(110 + i, 11 + i)->SetClaimant(b->GetIndex());
    }
    Free(105, 6);
    {
        const CColonySurvey survey(*a);
        EXPECT_EQ(CColonySurvey::Of(*a), &survey);
        EXPECT_EQ(CColonySurvey::Of(*b), nullptr);
        EXPECT_FALSE(a->CanStartAnotherColony(105));
        GetProvince(104)->SetClaimant(0);
        GetProvince(114)->SetClaimant(0);
        EXPECT_FALSE(a->CanStartAnotherColony(105)) << "kept while the survey lives";
        EXPECT_TRUE(b->CanStartAnotherColony(105)) << "another country is asked afresh";
        {
            const CColonySurvey inner(*b);
            EXPECT_EQ(CColonySurvey::Of(*a), &survey);
            EXPECT_EQ(CColonySurvey::Of(*b), &inner);
            EXPECT_TRUE(b->CanStartAnotherColony(105));
            GetProvince(114)->SetClaimant(b->GetIndex());
            EXPECT_TRUE(b->CanStartAnotherColony(105));
        }
        EXPECT_EQ(CColonySurvey::Of(*b), nullptr);
        EXPECT_FALSE(b->CanStartAnotherColony(105));
    }
    EXPECT_EQ(CColonySurvey::Of(*a), nullptr);
    EXPECT_TRUE(a->CanStartAnotherColony(105));
    const CColonySurvey next(*a);
    EXPECT_TRUE(a->CanStartAnotherColony(105));
    GetProvince(104)->SetClaimant(a->GetIndex());
    EXPECT_TRUE(a->CanStartAnotherColony(105));
    // A province in an area already claimed never needs the count.
    EXPECT_TRUE(a->CanStartAnotherColony(104));
}

// Colonial prestige: another claimant with more prestige bars the area.
TEST_F(PredicatesTest, ColonialPrestige) {
    CProvince* p = Free(100, 9);
    Free(101, 9);
    p->SetClaimant(b->GetIndex());
    b->prestige = 10.0f;
    a->prestige = 5.0f;
    bool other = false;
    EXPECT_FALSE(a->HasColonialPrestige(9, a->GetIndex(), &other));
    EXPECT_TRUE(other);
    a->prestige = 10.0f;
    EXPECT_TRUE(a->HasColonialPrestige(9, a->GetIndex(), &other));
    GetProvince(101)->SetClaimant(a->GetIndex());
    a->prestige = 0.0f;
    EXPECT_TRUE(a->HasColonialPrestige(9, a->GetIndex(), nullptr));
}

// No path leads to aristocrats, capitalists (but from clerks) or slaves.
TEST_F(PredicatesTest, ConversionPaths) {
    struct Case {
        int source, target;
        bool allowed;
    };
    const Case cases[] = {
        {kPopFarmers, kPopOfficers, true},       {kPopFarmers, kPopClergymen, true},
        {kPopFarmers, kPopClerks, true},         {kPopFarmers, kPopCraftsmen, true},
        {kPopFarmers, kPopSoldiers, true},       {kPopFarmers, kPopLabourers, true},
        {kPopFarmers, kPopAristocrats, false},   {kPopFarmers, kPopCapitalists, false},
        {kPopFarmers, kPopSlaves, false},        {kPopClerks, kPopCapitalists, true},
        {kPopSoldiers, kPopFarmers, true},       {kPopClergymen, kPopLabourers, true},
        {kPopCraftsmen, kPopClergymen, false},   {kPopSlaves, kPopLabourers, false},
        {kPopAristocrats, kPopOfficers, false},  {kPopLabourers, kPopFarmers, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPopConversionPath(c.source, c.target), c.allowed) << c.source << " -> " << c.target;
}

// Under pacifism with 3 land divisions and mobilisation 3 the maximum is 3
// whatever the population; the policy's limit holds further reserves.
TEST_F(PredicatesTest, PacifismCapsReserves) {
    CProvince* p = Own(*a, 10);
    auto* state = new CState();
    state->owner = a;
    state->AddProvince(p);
    a->states.AddTail(state);
    auto* pop = new CPop(kPopFarmers);
    pop->SetSize(1000.0f);
    pop->SetProvince(p);
    p->pops.AddTail(pop);
    CArmy* army = a->CreateArmy(10, "A", today, nullptr, nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* d = new CLandDivision;
        d->owner = a;
        d->type = 0;
        d->AssignNewId();
        army->AddDivision(d);
    }
    EXPECT_EQ(a->GetMaxReserves(), static_cast<int>(p->TotalPopSize() * 10.0f * 0.15f));
    CParty pacifist;
    pacifist.warPolicy = 17;
    a->rulingPartyObject = &pacifist;
    a->mobilization = 3;
    EXPECT_EQ(a->GetMaxReserves(), 3);
    EXPECT_FALSE(a->ReservesWithinPolicy());
    EXPECT_FALSE(a->CanAddReserve());
    a->mobilization = 2;
    EXPECT_TRUE(a->ReservesWithinPolicy());
    // The months since the last change count too.
    a->mobilizationDate = today;
    EXPECT_FALSE(a->CanAddReserve());
}

// Entering provinces: own land, a controlled province without owner, and
// the strait of 1002 while its flag is clear.
TEST_F(PredicatesTest, EnteringProvinces) {
    Own(*a, 10);
    EXPECT_TRUE(a->CanEnterProvince(GetProvince(10), false));
    CProvince* unowned = GetProvince(11);
    unowned->SetController(b);
    EXPECT_TRUE(a->CanEnterProvince(unowned, false));
    CProvince* strait = GetProvince(1002);
    strait->number = 1002;
    strait->topology = 5;
    strait->canal = false;
    EXPECT_FALSE(a->CanEnterProvince(strait, true));
    strait->canal = true;
    EXPECT_TRUE(a->CanEnterProvince(strait, true));
}

// Unit types: irregulars only for primitive countries.
TEST_F(PredicatesTest, UnitTypes) {
    a->allowedDivisions[3] = true;
    a->allowedDivisions[0] = true;
    EXPECT_TRUE(a->IsUnitTypeAllowed(0));
    EXPECT_FALSE(a->IsUnitTypeAllowed(3));
    a->primitive = true;
    EXPECT_TRUE(a->IsUnitTypeAllowed(3));
    EXPECT_FALSE(a->IsUnitTypeAllowed(25));
    a->leadership = 19.0f;
    EXPECT_FALSE(a->HasLeadershipForLeader());
    a->leadership = 20.0f;
    EXPECT_TRUE(a->HasLeadershipForLeader());
    a->cash = -0.0f;
    EXPECT_FALSE(a->HasNegativeCash());
    a->cash = -1.0f;
    EXPECT_TRUE(a->HasNegativeCash());
}

} // namespace

namespace {

// Conversions follow the paths, the party's policies and the manpower a
// soldier leaves behind.
TEST_F(PredicatesTest, PopConversionsFollowPolicies) {
    CProvince* p = Own(*a, 10);
    auto* pop = new CPop(kPopFarmers);
    pop->SetSize(1.0f);
    pop->SetProvince(p);
    p->pops.AddTail(pop);
    EXPECT_TRUE(a->CanConvertPop(*pop, kPopSoldiers, *p, true));
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopAristocrats, *p, true));
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopSlaves, *p, true));
    CParty party;
    party.country = a->GetIndex();
    party.warPolicy = kPolicyPacifism;
    party.citizenshipPolicy = kPolicyFullCitizenship;
    a->rulingPartyObject = &party;
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopSoldiers, *p, true));
    EXPECT_TRUE(a->CanConvertPop(*pop, kPopClerks, *p, true));
    party.warPolicy = kPolicyProMilitary;
    EXPECT_TRUE(a->CanConvertPop(*pop, kPopSoldiers, *p, true));
    // A soldier needs the manpower its size holds.
    pop->SetType(kPopSoldiers);
    a->manpower = 0.0f;
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopFarmers, *p, true));
    a->manpower = a->SoldierPopManpower(pop->size);
    EXPECT_TRUE(a->CanConvertPop(*pop, kPopFarmers, *p, true));
    // Another country's party does not rule here.
    party.country = b->GetIndex();
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopFarmers, *p, true));
    // Occupied provinces convert nobody.
    party.country = a->GetIndex();
    p->SetController(b);
    EXPECT_FALSE(a->CanConvertPop(*pop, kPopFarmers, *p, true));
}

} // namespace
