/*
 * Tests how a division derives its values from its model, extra, quality, owner and leader, and
 * how damage reaches it. TakeHits() only gathers pending losses on the target; ApplyLosses() turns
 * them into a loss message, and handling that message lowers strength and elan and passes the
 * effects on to the war, the owner's exhaustion and manpower, and the pop that bears the loss. The
 * last tests cover the search for that pop, attrition and renaming. Leader effects, controller
 * kinds, message hooks and the random seed are shared state, so a test sets the ones it depends on
 * before it calls the division.
 */
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "UnitFixture.h"
#include "core/EventFactory.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"
#include "military/Alliance.h"
#include "military/LeaderTraits.h"
#include "military/War.h"
#include "world/Pop.h"
#include "world/PopTypes.h"

namespace {

class DivisionTest : public UnitWorldTest {
protected:
    void TearDown() override {
        // Leader effects are set globally and not on the test's own objects, so they are cleared
        // here before the base fixture ends the world; otherwise a bonus from one test could reach
        // the next.
        ClearLeaderEffects();
        UnitWorldTest::TearDown();
    }

    // Builds a loss message by hand at the byte offsets its handler reads: strength at 72, elan at
    // 76, the pop's id at 80 and 84, the enemy's country index at 88. With pop 0 the id fields are
    // left unset. The event is newly allocated and handed over as a raw pointer.
    static CZUEvent* LossMessage(const CDivision& d, float strength, float elan, int enemy, int pop = 0) {
        auto* m = new CCatalogueEvent(kEventDivisionLosses, d.GetId());
        m->SetFloat(72, strength);
        m->SetFloat(76, elan);
        if (pop) {
            m->SetI16(80, 16);
            m->SetInt(84, pop);
        }
        m->SetInt(88, enemy);
        return m;
    }
};

TEST_F(DivisionTest, QualityFactorScalesReliabilityAndOrganisation) {
    struct Case {
        int quality;
        // The factors are 1, 0.8, 0.7 and 0.5 on the model's organisation of 30 and reliability of
        // 5, so a reserve division gets 24 and 4. The stored values themselves change, which is
        // why each case starts from a fresh division.
        float organisation, reliability;
    } cases[] = {{QUALITY_REGULAR, 30, 5}, {QUALITY_RESERVE, 24, 4}, {QUALITY_COLONIAL, 21, 3.5f}, {QUALITY_NATIVE, 15, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        CLandDivision d;
        d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 0);
        d.quality = c.quality;
        d.ApplyQualityFactor();
        EXPECT_FLOAT_EQ(d.organisation, c.organisation);
        EXPECT_FLOAT_EQ(d.reliability, c.reliability);
    }
}

// The count of marked divisions follows every mark set and cleared, a mark
// set twice counts once, and a marked division's end takes its mark along.
TEST_F(DivisionTest, DisbandMarkedCountFollowsTheMarks) {
    // The count is shared by the whole program, so the test compares differences from this
    // starting value and not absolute numbers.
    const int before = CDivision::DisbandMarkedCount();
    auto first = std::make_unique<CLandDivision>();
    auto second = std::make_unique<CLandDivision>();
    // The steps build on one another and must run in this order: the second division is deleted
    // while still marked, and the last step marks the first again just to delete it.
    const struct {
        const char* what;
        std::function<void()> change;
        int marked;       // divisions marked since the start
        bool firstMarked; // while the first lives
    } steps[] = {
        {"one marked", [&] { first->SetDisbandMark(true); }, 1, true},
        {"marked again", [&] { first->SetDisbandMark(true); }, 1, true},
        {"a second marked", [&] { second->SetDisbandMark(true); }, 2, true},
        {"the first cleared", [&] { first->SetDisbandMark(false); }, 1, false},
        {"cleared again", [&] { first->SetDisbandMark(false); }, 1, false},
        {"the marked one deleted", [&] { second.reset(); }, 0, false},
        {"the first marked and deleted", [&] { first->SetDisbandMark(true); first.reset(); }, 0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(CDivision::DisbandMarkedCount() - before, step.marked);
        // The last step deletes the first division, so there may be nothing left to ask.
        if (first) {
            EXPECT_EQ(first->IsDisbandMarked(), step.firstMarked);
        }
    }
}

TEST_F(DivisionTest, MaxStrengthFollowsMaintenanceAndExtra) {
    CCountry* c = Country(1);
    // The maximum is scaled by 0.1 + 0.9 x maintenance: 0.5 gives 0.55, so 100 becomes 55. The
    // extra is a type number, not an amount; type 8 raises the base to 120, which leaves 12 at no
    // maintenance.
    struct Case {
        float maintenance;
        int extra;
        float max;
    } cases[] = {{1.0f, 0, 100}, {1.0f, 8, 120}, {0.0f, 0, 10}, {0.0f, 8, 12}, {0.5f, 0, 55}};
    for (const Case& k : cases) {
        c->landMaintenance = k.maintenance;
        CLandDivision d;
        d.owner = c;
        d.extra = k.extra;
        EXPECT_FLOAT_EQ(d.MaxStrength(), k.max) << k.maintenance << " " << k.extra;
    }
    // Ships read the navy level.
    c->landMaintenance = 1.0f;
    // The land level is full and the navy level 0, so the 10 below can only come from the navy
    // level.
    c->navalMaintenance = 0.0f;
    CNavalDivision ship;
    ship.owner = c;
    EXPECT_FLOAT_EQ(ship.MaxStrength(), 10.0f);
    // Without an owner there is no maintenance to read, and the full 100 applies.
    CLandDivision ownerless;
    EXPECT_FLOAT_EQ(ownerless.MaxStrength(), 100.0f);
}

TEST_F(DivisionTest, EachKindAnswersWhatItIsThroughTheBase) {
    // The daily readers split land and naval by these answers (pool caps,
    // attrition, the maintenance level), whoever made the division.
    const std::unique_ptr<CDivision> land = std::make_unique<CLandDivision>();
    const std::unique_ptr<CDivision> ship = std::make_unique<CNavalDivision>();
    EXPECT_TRUE(land->IsLand());
    EXPECT_FALSE(land->IsNaval());
    EXPECT_TRUE(ship->IsNaval());
    EXPECT_FALSE(ship->IsLand());
}

TEST_F(DivisionTest, SupplyConsumptionByQuality) {
    CLandDivision d;
    d.strength = 50.0f;
    d.supplyConsumption = 2.0f;
    // The base is 2 x 50 / 100 = 1, scaled by 1, 0.5, 0.4 and 0.1 for the quality values 0 to 3.
    const float expected[4] = {1.0f, 0.5f, 0.4f, 0.1f};
    for (int q = 0; q < 4; ++q) {
        d.quality = q;
        EXPECT_FLOAT_EQ(d.SupplyConsumption(), expected[q]) << q;
    }
}

TEST_F(DivisionTest, SetTypeTakesStrengthBeforeTheExtraIsStored) {
    CCountry* c = Country(1);
    c->landMaintenance = 0.5f;
    CLandDivision d;
    d.owner = c;
    d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 8);
    // The new division's strength is taken while it still counts as having no extra: 100 x 0.55 =
    // 55. Its maximum then includes the extra, 120 x 0.55 = 66, so it starts below full strength.
    EXPECT_FLOAT_EQ(d.strength, 100.0f * 0.55f);
    EXPECT_FLOAT_EQ(d.MaxStrength(), 120.0f * 0.55f);
    EXPECT_EQ(d.extra, 8);
    // The engineer's values are added to the infantry's.
    EXPECT_FLOAT_EQ(d.organisation, 35.0f);
    EXPECT_FLOAT_EQ(d.defense, 4.0f);
    EXPECT_FLOAT_EQ(d.maxElan, 60.0f);
    EXPECT_FLOAT_EQ(d.elan, 60.0f);
    EXPECT_FLOAT_EQ(d.speed, 4.0f);
    EXPECT_FLOAT_EQ(d.shockAttack, 1.0f);
    EXPECT_FLOAT_EQ(d.fireAttack, 2.0f);
}

TEST_F(DivisionTest, OwnerBonusRecordsAddToTheType) {
    CCountry* c = Country(1);
    CUnitTypeRecord* bonus = c->GetDivisionTypeRecord(0);
    ASSERT_NE(bonus, nullptr);
    bonus->organisation = 5.0f;
    bonus->speed = -10.0f; // never below 0
    // fireAttack belongs to the land record and not to the common base. The cast is unchecked and
    // holds only because division type 0 is a land type.
    static_cast<LandDivision*>(bonus)->fireAttack = 1.5f;
    CLandDivision d;
    d.owner = c;
    d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 0);
    // The bonus is added to the model's value: 30 + 5 = 35. The speed would be 4 - 10 = -6 and
    // stops at 0, and the fire attack is 2 + 1.5 = 3.5.
    EXPECT_FLOAT_EQ(d.organisation, 35.0f);
    EXPECT_FLOAT_EQ(d.speed, 0.0f);
    EXPECT_FLOAT_EQ(d.fireAttack, 3.5f);
    EXPECT_EQ(d.type, 0);
}

TEST_F(DivisionTest, UnknownExtraAddsNothingAndIsStoredAsNone) {
    // Whatever unknown number comes in, 0 is stored. The owner's chosenExtraModels is indexed by
    // the extra, so a kept -1 would later reach outside that array.
    for (int extra : {kExtraTypeUnknown, -1, 99}) {
        CLandDivision d;
        d.SetType(*WorldUnitModels().GetUnitModel(0, 0), extra);
        EXPECT_EQ(d.extra, 0) << extra;
        EXPECT_FLOAT_EQ(d.organisation, 30.0f);
        EXPECT_FLOAT_EQ(d.MaxStrength(), 100.0f);
    }
}

TEST_F(DivisionTest, LeaderBonusesAreCapped) {
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0);
    CDivision* d = army->divisions.First()->value; // defense 3, org 30, rel 5
    struct Case {
        float bonus;
        float defense;
    } cases[] = {{0, 3}, {2, 5}, {10, 6}, {-10, 1}};
    for (const Case& k : cases) {
        // Setting an effect replaces the earlier value. Had the values added up, the last case
        // would stand at 0 + 2 + 10 - 10 = 2 and give 5, not 1.
        SetPersonalityEffect(0, LB_DEFENCE, k.bonus);
        EXPECT_FLOAT_EQ(d->GetLeaderDefense(), k.defense) << k.bonus;
    }
    SetPersonalityEffect(0, LB_ORGANISATION, -40.0f);
    // 30 - 40 would be negative and is raised to 1, whereas reliability has its lower limit at 0:
    // 5 - 9 gives 0.
    EXPECT_FLOAT_EQ(d->EffectiveOrganisation(), 1.0f);
    SetPersonalityEffect(0, LB_RELIABILITY, -9.0f);
    EXPECT_FLOAT_EQ(d->GetLeaderReliability(), 0.0f);
    // A base of 0 stays 0; outside a unit the base is returned.
    d->defense = 0.0f;
    EXPECT_FLOAT_EQ(d->GetLeaderDefense(), 0.0f);
    CLandDivision loose;
    loose.defense = 3.0f;
    EXPECT_FLOAT_EQ(loose.GetLeaderDefense(), 3.0f);
    // The organisation of this division was not set, so its 0 is passed through; the lower limit
    // of 1 does not apply outside a unit.
    EXPECT_FLOAT_EQ(loose.EffectiveOrganisation(), 0.0f);
}

TEST_F(DivisionTest, SpeedWithLeaderBonus) {
    CCountry* c = Country(1);
    CArmy* army = MakeArmy(c, 0);
    CDivision* d = army->divisions.First()->value;
    SetPersonalityEffect(0, LB_SPEED, 50.0f);
    // The speed bonus is a percentage, unlike the defence bonus, which is added: 4 x 1.5 = 6.
    EXPECT_FLOAT_EQ(d->Speed(), 6.0f);
    d->speed = 0.2f; // land divisions move at least 1
    EXPECT_FLOAT_EQ(d->Speed(), 1.0f);
    CNavalDivision ship;
    // The same low speed on a ship stays as it is, since the minimum of 1 holds for land divisions
    // only.
    ship.speed = 0.2f;
    EXPECT_FLOAT_EQ(ship.Speed(), 0.2f);
}

TEST_F(DivisionTest, MaxElanWithLeaderAndMaintenance) {
    CCountry* c = Country(1);
    c->landMaintenance = 0.0f;
    CArmy* army = MakeArmy(c, 0);
    CDivision* d = army->divisions.First()->value; // max elan 50
    SetPersonalityEffect(0, LB_ELAN, 10.0f);
    // The leader's bonus is added first and maintenance scales the sum: (50 + 10) x 0.34 = 20.4.
    // At no maintenance the division still keeps about a third of its elan.
    EXPECT_FLOAT_EQ(d->MaxElan(), 60.0f * 0.34f);
    CLandDivision loose;
    loose.maxElan = 50.0f;
    EXPECT_FLOAT_EQ(loose.MaxElan(), 50.0f);
}

TEST_F(DivisionTest, ReinforcementFromTheModelCost) {
    CCountry* c = Country(1);
    CLandDivision d;
    d.owner = c;
    d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 0);
    d.strength = 60.0f;
    // Strength 60 of 100 leaves 40 missing, so 0.4 of the model's manpower cost of 2 is needed,
    // 0.8. The manpower value is that need times the 0.6 already filled, 0.48, and the time takes
    // the model's build time of 90: 90 x 40 x 0.001 = 3.6.
    EXPECT_FLOAT_EQ(d.ReinforcementManpower(), 0.4f * 2.0f);
    EXPECT_FLOAT_EQ(d.ManpowerValue(), 0.8f * 0.6f);
    EXPECT_FLOAT_EQ(d.ReinforcementTime(), 90.0f * 40.0f * 0.01f * 0.1f);
}

// The manpower a division holds is its reinforcement manpower scaled by how
// full it is: nothing when full (also below the top maintenance), and a
// negative share for a division above its maximum once the maintenance fell.
TEST_F(DivisionTest, ManpowerValueFollowsStrengthAgainstTheMaximum) {
    CCountry* c = Country(1);
    struct Case {
        float maintenance, strength;
    };
    const Case cases[] = {{1.0f, 100.0f}, {1.0f, 60.0f}, {0.5f, 55.0f}, {0.5f, 30.0f},
                          {0.5f, 80.0f},  {0.0f, 10.0f}, {0.0f, 0.0f}};
    for (const Case& k : cases) {
        c->landMaintenance = k.maintenance;
        CLandDivision d;
        d.owner = c;
        d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 0);
        d.strength = k.strength;
        const float max = d.MaxStrength();
        // At maintenance 0.5 the maximum is 55: strength 30 gives 25 x 0.01 x 2 x 30 / 55, about
        // 0.27, and strength 80 gives -25 x 0.01 x 2 x 80 / 55, about -0.73. The division by max
        // holds at no maintenance too, as the maximum is then still 10.
        const float expected = (max - k.strength) * 0.01f * 2.0f * k.strength / max;
        EXPECT_FLOAT_EQ(d.ManpowerValue(), expected) << k.maintenance << " " << k.strength;
        if (k.strength > max) {
            EXPECT_LT(d.ManpowerValue(), 0.0f) << k.maintenance;
        }
    }
    c->landMaintenance = 1.0f;
}

// The owner's chosen model of the division's extra adds its build time.
TEST_F(DivisionTest, ReinforcementTimeCountsTheChosenExtraModel) {
    CCountry* c = Country(1);
    CLandDivision d;
    d.owner = c;
    d.SetType(*WorldUnitModels().GetUnitModel(0, 0), 8);
    d.strength = 60.0f;
    const float firstModel = d.ReinforcementTime();
    c->chosenExtraModels[8] = 1;
    // Choosing model 1 in place of model 0 raises the extra's build time by 30. With 120 - 60 = 60
    // strength missing, that adds 30 x 60 x 0.001 = 1.8. Taking the difference keeps the
    // division's own build time out of the check.
    EXPECT_FLOAT_EQ(d.ReinforcementTime() - firstModel, 30.0f * (d.MaxStrength() - 60.0f) * 0.001f);
}

TEST_F(DivisionTest, LandHitsStopAtAnExhaustedTarget) {
    CLandDivision attacker, target;
    target.strength = 5.0f;
    target.organisation = 10.0f;
    // The object the call is made on deals the hits, and the third argument receives them. No hits
    // leave both the pending loss and the count of defence uses at 0.
    attacker.TakeHits(0, 1.0f, &target, false);
    EXPECT_EQ(target.pendingStrengthLoss, 0.0f);
    EXPECT_EQ(target.defenceUses, 0);

    // Undefended hits land: 0.1 to 0.3 each.
    attacker.TakeHits(10, 1.0f, &target, false);
    // Ten hits of 0.1 to 0.3 sum to 1 to 3; the small margin allows for rounding in the float sum.
    EXPECT_GE(target.pendingStrengthLoss, 1.0f - 1e-5f);
    EXPECT_LE(target.pendingStrengthLoss, 3.0f + 1e-5f);
    attacker.TakeHits(10, 1.0f, &target, true);
    EXPECT_GE(target.pendingElanLoss, 1.0f - 1e-5f);

    // The pending loss of 2 already uses up the strength of 2 and the organisation is 0, so the
    // target counts as exhausted and five more hits add nothing.
    CLandDivision spent;
    spent.strength = 2.0f;
    spent.pendingStrengthLoss = 2.0f;
    spent.organisation = 0.0f;
    attacker.TakeHits(5, 1.0f, &spent, false);
    EXPECT_FLOAT_EQ(spent.pendingStrengthLoss, 2.0f);
}

TEST_F(DivisionTest, DefenceUsesCountEveryDefendedHit) {
    CLandDivision attacker, target;
    // 20 hits of at most 0.3 take 6, far below 50, so the target cannot be used up before the last
    // hit. Its organisation is left unset: a lack of organisation alone does not stop the hits.
    target.strength = 50.0f;
    target.defense = 3.0f;
    attacker.TakeHits(20, 1.0f, &target, false);
    // Three hits meet the defence, the rest land.
    EXPECT_EQ(target.defenceUses, 3);
    // Only a lower bound is tested, since the three defended hits may get through as well: the 17
    // others take at least 0.1 each, 1.7 in all.
    EXPECT_GE(target.pendingStrengthLoss, 17 * 0.1f - 1e-4f);
}

TEST(ShipClasses, Table) {
    // The position in the list is the unit type. The naval tests below rely on types 19 and 20
    // being class 1 and type 16 being class 6.
    const int expected[25] = {0, 0, 0, 0, 5, 7, 7, 6, 7, 7, 7, 5, 6, 7, 7, 7, 6, 3, 3, 1, 1, 2, 5, 2, 1};
    for (int t = 0; t < 25; ++t) EXPECT_EQ(ShipClassOf(t), expected[t]) << t;
}

TEST_F(DivisionTest, NavalHitsFollowTheClassTable) {
    // A man-of-war (class 1) on a dreadnought (class 6): d = -5, every part is
    // cut to 0 unless the critical multiplies the draws by 10.
    CNavalDivision manowar, dreadnought;
    manowar.type = 19;
    dreadnought.type = 16;
    // Enough to outlast the 200 hits: even if each were critical with the highest draw, the loss
    // would be 200 x 0.25 = 50.
    dreadnought.strength = 100.0f;
    SeedGameRandom(7);
    float strength = 0.0f, elan = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // This loop replays the draws TakeHits() makes for each hit: elan 3 to 9, then strength 1
        // to 3, then the critical roll. The order matters, because one draw moved or left out
        // shifts the results of all that follow.
        const int e = GameRandom() % 7 + 3;
        const int s = GameRandom() % 3 + 1;
        const bool crit = GameRandom() % 100 < 10;
        // The integer division by 25 cuts before the factor 0.25 is applied: a critical strength
        // draw of 3 gives 30 / 25 = 1 and counts 0.25, a critical 2 gives 20 / 25 = 0.
        strength += static_cast<float>((crit ? s * 10 : s) / 25) * 0.25f;
        elan += static_cast<float>((crit ? e * 10 : e) / 25) * 0.25f;
        if (!crit) {
            EXPECT_EQ(s / 25, 0);
        }
    }
    // The same seed again lets the real call see the sequence that was just predicted.
    SeedGameRandom(7);
    manowar.TakeHits(200, 1.0f, &dreadnought, false);
    EXPECT_FLOAT_EQ(dreadnought.pendingStrengthLoss, strength);
    EXPECT_FLOAT_EQ(dreadnought.pendingElanLoss, elan);

    // The other way round (d = 5): trunc(7 s) and trunc(3.5 e).
    CNavalDivision target;
    target.type = 19;
    target.strength = 100.0f;
    SeedGameRandom(9);
    const int e = GameRandom() % 7 + 3;
    const int s = GameRandom() % 3 + 1;
    const bool crit = GameRandom() % 100 < 10;
    SeedGameRandom(9);
    dreadnought.TakeHits(1, 1.0f, &target, true);
    const int s2 = crit ? s * 10 : s, e2 = crit ? e * 10 : e;
    // A strength draw of 2 without a critical gives 7 x 2 = 14 and a loss of 3.5. For elan the
    // product is cut to a whole number first: a draw of 3 gives 10.5, then 10, then 2.5.
    EXPECT_FLOAT_EQ(target.pendingStrengthLoss, static_cast<float>(7 * s2) * 0.25f);
    EXPECT_FLOAT_EQ(target.pendingElanLoss, static_cast<float>(static_cast<int>(3.5f * e2)) * 0.25f);
}

TEST_F(DivisionTest, NavalBlockChanceFromTheToHitValue) {
    // 0.66 blocks a defended hit with 78 percent; 3.0 with 1 (100 - 99).
    CCountry* c = Country(1);
    CNavalDivision attacker, target;
    attacker.owner = c;
    attacker.type = 20;
    target.type = 20;
    target.strength = 1000.0f;
    target.organisation = 100.0f; // never spent, however many hits land
    // Defence is used up by defended hits, as the land test shows, so 1000 covers the 1000 single
    // hits of one round.
    target.defense = 1000.0f;
    int blocked66 = 0, blocked3 = 0;
    for (float toHit : {0.66f, 3.0f}) {
        c->gaToHit = toHit;
        // Both counters start over for the second value. Otherwise the defence used in the first
        // round would leave the hits of the second undefended, and the earlier losses would eat
        // into the strength.
        target.pendingStrengthLoss = 0.0f;
        target.defenceUses = 0;
        int landed = 0;
        for (int i = 0; i < 1000; ++i) {
            const float before = target.pendingStrengthLoss;
            // Hits are dealt one per call so that each can be judged alone: a rise in the pending
            // loss means it landed, no change means it was blocked.
            attacker.TakeHits(1, 1.0f, &target, false);
            if (target.pendingStrengthLoss > before) ++landed;
        }
        (toHit < 1.0f ? blocked66 : blocked3) = 1000 - landed;
    }
    // With 1000 tries at 78 percent the standard deviation is about 13, so 60 allows for more than
    // four of them. For the second value about 10 blocks are expected and 40 is the limit.
    EXPECT_NEAR(blocked66, 780, 60);
    EXPECT_LT(blocked3, 40);
}

TEST_F(DivisionTest, LossMessageAppliesStrengthWarLossesExhaustionAndManpower) {
    CCountry* owner = Country(1);
    CCountry* enemy = Country(2);
    War(owner, enemy);
    // IsAtWar() answers from flags that are worked out separately, so they have to be brought up
    // to date after the war is declared.
    owner->GetRelationTable()->RecomputeWarFlags();
    ASSERT_TRUE(owner->GetRelationTable()->IsAtWar());
    // War() above sets the two countries at war; this adds the war record in whose table the
    // strength losses are counted.
    CWar* war = MakeWar(1, 2);
    owner->totalPopulation = 100.0f;
    // Leaves room for the manpower the loss gives back, which starts from 0 in this test.
    owner->manpowerCap = 100.0f;
    Prov(10);
    Own(*GetProvince(10), owner); // in supply: the capital's cluster
    owner->capital = 10;
    BuildProvinceClusters();
    CArmy* army = MakeArmy(owner, 10);
    CDivision* d = army->divisions.First()->value;
    d->elan = 40.0f;

    ExecuteEvent(LossMessage(*d, 10.0f, 5.0f, 2));
    EXPECT_FLOAT_EQ(d->strength, 90.0f);
    EXPECT_FLOAT_EQ(d->elan, 35.0f);
    EXPECT_FLOAT_EQ(war->losses[1], 10.0f);
    // The loss of 10 is weighted by 0.03 and divided by the population of 100, which gives 0.003.
    EXPECT_FLOAT_EQ(owner->warExhaustion, 10.0f * 0.03f / 100.0f);
    // M = manpower cost 2 x 10 x 0.01 = 0.2, halved with a supply line.
    EXPECT_FLOAT_EQ(owner->manpower, 0.1f);

    // A primitive enemy of a civilised owner counts a tenth.
    enemy->primitive = true;
    owner->warExhaustion = 0.0f;
    ExecuteEvent(LossMessage(*d, 10.0f, 0.0f, 2));
    EXPECT_FLOAT_EQ(owner->warExhaustion, 10.0f * 0.03f / 100.0f * 0.1f);
    // The result stays within 0..10; strength and elan never fall below 0.
    owner->warExhaustion = 9.9999f;
    ExecuteEvent(LossMessage(*d, 100.0f, 100.0f, 2));
    EXPECT_FLOAT_EQ(owner->warExhaustion, 10.0f);
    EXPECT_EQ(d->strength, 0.0f);
    EXPECT_EQ(d->elan, 0.0f);
}

TEST_F(DivisionTest, LossMessageEnemyIndexOutsideTheTableIsIgnored) {
    CCountry* owner = Country(1);
    CArmy* army = MakeArmy(owner, 0);
    CDivision* d = army->divisions.First()->value;
    owner->popSizeByType[0] = 100.0f;
    // The owner is at war and has people, so an exhaustion of 0 below is due to the enemy index
    // and not to missing peace-time conditions.
    owner->GetRelationTable()->Get(2)->atWar = true;
    owner->GetRelationTable()->RecomputeWarFlags();
    // The values lie just below and just above the table and far outside it. The last one,
    // multiplied by 4 in 32 bits, wraps round to the offset of 296, so the index has to be checked
    // before it is scaled.
    for (int enemy : {-1, 297, 100000, 296 + (1 << 30)}) {
        SCOPED_TRACE(enemy);
        const float before = d->strength;
        // Only the enemy's part of the message is dropped: the event still counts as taken and the
        // strength loss still applies.
        EXPECT_EQ(ExecuteEvent(LossMessage(*d, 1.0f, 0.0f, enemy)), kEventTaken);
        EXPECT_FLOAT_EQ(d->strength, before - 1.0f);
        EXPECT_EQ(owner->warExhaustion, 0.0f);
    }
}

TEST_F(DivisionTest, LossMessageShrinksTheBearingPopByDifficulty) {
    CCountry* owner = Country(1);
    CArmy* army = MakeArmy(owner, 0); // no province: no supply line, M = 0.2
    CDivision* d = army->divisions.First()->value;
    // The pop stands in no province; the message finds it by its id alone.
    CPop pop(kPopSoldiers);
    pop.SetId(CObjectId(kIdTypePop, 77));
    struct Case {
        int kind;
        float factor;
    } cases[] = {{CONTROLLER_COMPUTER, 0.05f}, {CONTROLLER_LOCAL_HUMAN, 1.0f}};
    for (const Case& k : cases) {
        SetControllerKind(1, k.kind);
        pop.SetSize(0.5f);
        ExecuteEvent(LossMessage(*d, 10.0f, 0.0f, 0, 77));
        // M is 2 x 10 x 0.01 = 0.2 and the size falls by a hundredth of it: 0.002 for the local
        // player, and a twentieth of that, 0.0001, for a computer country.
        EXPECT_FLOAT_EQ(pop.size, 0.5f - 0.2f * 0.01f * k.factor) << k.kind;
    }
    // The size never drops below 0.
    pop.SetSize(0.001f);
    ExecuteEvent(LossMessage(*d, 10.0f, 0.0f, 0, 77));
    EXPECT_EQ(pop.size, 0.0f);
    pop.SetSize(0.5f);
    ExecuteEvent(LossMessage(*d, 10.0f, 0.0f, 0, 78)); // no such pop
    EXPECT_EQ(pop.size, 0.5f);
}

// The pop that bears a division's losses, first found of: the pop that
// raised a rebel division, the recruiting pop, soldiers of the division's
// culture at its owned home, then in the owner's provinces in list order.
TEST_F(DivisionTest, TheBearingPopIsSearchedInOrder) {
    CCountry* owner = Country(1);
    CCountry* rebels = Country(kCountryRebels);
    CProvince& home = Prov(3);
    CProvince& first = Prov(4);
    CProvince& second = Prov(5);
    Own(home, owner);
    Own(first, owner);
    Own(second, owner);
    std::vector<CPop*> made;
    // Every pop goes into its province's list and into made, because at the end the lists must be
    // emptied before the pops are deleted.
    const auto addPop = [&made](CProvince& p, int type, int culture) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->AssignNewId();
        p.pops.AddTail(pop);
        made.push_back(pop);
        return pop;
    };
    addPop(home, kPopSoldiers, 16);            // another culture
    addPop(first, 7, 15);                       // not soldiers
    CPop* secondSoldiers = addPop(second, kPopSoldiers, 15);
    // Neither this pop's type nor its place makes it a soldier match, so it can be found only
    // through its id as the recruiting pop.
    CPop* recruits = addPop(first, 7, 15);

    CDivision* d = MakeDivision(owner, 0);
    d->culture = 15;
    d->home = 3;
    // The home has soldiers of another culture only and the first province has none, so the search
    // goes on to the second.
    EXPECT_EQ(d->FindRecruitPop(), secondSoldiers);
    CPop* homeSoldiers = addPop(home, kPopSoldiers, 15);
    // The new soldiers at home come before those in the second province, although they were added
    // later.
    EXPECT_EQ(d->FindRecruitPop(), homeSoldiers);
    d->SetRecruitPop(recruits->GetIdNumber());
    EXPECT_EQ(d->GetRecruitPop(), recruits);
    EXPECT_EQ(d->FindRecruitPop(), recruits);
    d->SetRecruitPop(9999); // gone: the soldiers again
    EXPECT_EQ(d->GetRecruitPop(), nullptr);
    EXPECT_EQ(d->FindRecruitPop(), homeSoldiers);
    // A home nobody owns is passed over.
    home.owner = nullptr;
    EXPECT_EQ(d->FindRecruitPop(), secondSoldiers);
    home.owner = owner;

    CDivision* rising = MakeDivision(rebels, 0);
    rising->culture = 15;
    rising->home = 3;
    // Type and culture both differ from what the search by culture wants, so only the link to the
    // unit it raised can lead to this pop.
    CPop* raiser = addPop(home, 7, 16);
    raiser->SetRaisedUnit(rising->GetId());
    EXPECT_EQ(rising->FindRecruitPop(), raiser);
    EXPECT_EQ(d->FindRecruitPop(), homeSoldiers); // only rebels look for their raiser
    home.owner = nullptr;
    EXPECT_EQ(rising->FindRecruitPop(), nullptr); // the rebels own nothing
    home.owner = owner;

    // The provinces outlive this block and would otherwise keep pointers to deleted pops. The two
    // divisions belong to no unit, so the test deletes them itself.
    for (CProvince* p : {&home, &first, &second}) p->pops.RemoveAll();
    for (CPop* pop : made) delete pop;
    delete d;
    delete rising;
}

TEST_F(DivisionTest, ApplyLossesBroadcastsAndClears) {
    CCountry* owner = Country(1);
    CArmy* army = MakeArmy(owner, 0);
    CDivision* d = army->divisions.First()->value;
    d->pendingStrengthLoss = 4.0f;
    d->pendingElanLoss = 2.0f;
    d->elan = 10.0f;
    // The change is visible as soon as the call returns: the loss message is handled on this
    // machine at once, and the pending losses start again from 0.
    d->ApplyLosses(0);
    EXPECT_FLOAT_EQ(d->strength, 96.0f);
    EXPECT_FLOAT_EQ(d->elan, 8.0f);
    EXPECT_EQ(d->pendingStrengthLoss, 0.0f);
    EXPECT_EQ(d->pendingElanLoss, 0.0f);

    // Only the machine that runs the simulation decides losses.
    MessageHooks().isSimulationAllowed = [] { return false; };
    d->pendingStrengthLoss = 4.0f;
    d->ApplyLosses(0);
    EXPECT_FLOAT_EQ(d->strength, 96.0f);
    // The pending loss is kept and not thrown away when this machine may not decide it.
    EXPECT_FLOAT_EQ(d->pendingStrengthLoss, 4.0f);
}

// Experience is gained only where the rounds are fought; 283 carries the
// result so another machine, which never fights the round, holds the same.
TEST_F(DivisionTest, TheLossMessageCarriesTheExperienceToTheOtherMachines) {
    CCountry* owner = Country(1);
    CArmy* army = MakeArmy(owner, 0);
    CDivision* d = army->divisions.First()->value;

    std::vector<std::unique_ptr<CWireEvent>> sent;
    // Being in a session makes the loss message go out as well; FlushOutgoing() below passes it to
    // sendWire, which keeps its own copy rebuilt from the bytes.
    MessageHooks().isSessionJoined = [] { return true; };
    MessageHooks().sendWire = [&sent](const CWireEvent& wire) {
        sent.push_back(CWireEvent::FromWire(wire.GetBuffer(), wire.GetDatagramSize()));
    };
    d->experience = 3.25f;
    d->pendingStrengthLoss = 1.0f;
    d->ApplyLosses(0);
    GetScheduler().FlushOutgoing();
    // The sendWire hook refers to the local list sent, so it is removed as soon as the message is
    // caught and cannot be called after that list is gone.
    MessageHooks().isSessionJoined = nullptr;
    MessageHooks().sendWire = nullptr;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(d->experience, 3.25f) << "the host's own copy changes nothing";

    // The client's division has not gained: the received copy brings it level.
    d->experience = 0.0f;
    std::unique_ptr<CZUEvent> received = CreateEventFromWire(*sent[0]);
    ASSERT_TRUE(received);
    d->HandleMessage(received.get());
    EXPECT_FLOAT_EQ(d->experience, 3.25f);

    // A copy without the flag, or with a value no division can hold, leaves
    // the experience alone.
    struct Case { int flag; float value; } cases[] = {
        {0, 7.0f}, {2, 7.0f}, {1, -1.0f}, {1, std::nanf("")}, {1, INFINITY},
    };
    for (const Case& c : cases) {
        d->experience = 2.0f;
        // The losses are 0, so the experience fields are all that this message could change.
        std::unique_ptr<CZUEvent> m(LossMessage(*d, 0.0f, 0.0f, 0));
        m->SetFloat(kLossesExperienceOffset, c.value);
        m->SetInt(kLossesExperienceFlagOffset, c.flag);
        d->HandleMessage(m.get());
        EXPECT_FLOAT_EQ(d->experience, 2.0f) << "flag " << c.flag << " value " << c.value;
    }
}

TEST_F(DivisionTest, AttritionPercent) {
    CCountry* owner = Country(1);
    CCountry* other = Country(2);
    SetControllerKind(1, CONTROLLER_LOCAL_HUMAN);
    CProvince& home = Prov(10);
    Own(home, owner);
    home.lifeSustainability = 20;
    CArmy* army = MakeArmy(owner, 10);
    CDivision* d = army->divisions.First()->value; // reliability 5
    // Own province: the life term plus 2 x fort level.
    EXPECT_EQ(d->AttritionPercent(0, 1), 1);
    // The life term is 1 here and the fort adds 2 x 3 = 6.
    EXPECT_EQ(d->AttritionPercent(3, 1), 7);
    // Claimed counts as owned.
    home.owner = home.controller = other;
    // Owner and controller are both the other country now, so only the claim keeps the stack of 40
    // from counting.
    home.claimant = 1;
    EXPECT_EQ(d->AttritionPercent(0, 40), 1);
    // Foreign and held by an enemy: reliability term 10 - 5 and the stack
    // term min(30, 40 - 3).
    home.claimant = 0;
    War(owner, other);
    // 40 - 3 = 37 is cut to 30, which gives 36 in all.
    EXPECT_EQ(d->AttritionPercent(0, 40), 1 + 5 + 30);
    // Occupied by the enemy of its owner: a third of the stack term.
    CCountry* third = Country(3);
    War(owner, third);
    home.controller = third;
    EXPECT_EQ(d->AttritionPercent(0, 12), 1 + 5 + 3); // 12 - 3 = 9, a third of it
    // A computer owner takes no stack term; the result never exceeds 99.
    SetControllerKind(1, CONTROLLER_COMPUTER);
    EXPECT_EQ(d->AttritionPercent(0, 40), 6);
    // 2 x 60 for the fort alone makes 120, so the upper limit of 99 takes hold.
    EXPECT_EQ(d->AttritionPercent(60, 40), 99);
    // No unit, no attrition.
    CLandDivision loose;
    loose.owner = owner;
    EXPECT_EQ(loose.AttritionPercent(5, 5), 0);
}

TEST_F(DivisionTest, RenameMessage) {
    CLandDivision d;
    d.AssignNewId();
    auto* m = new CCatalogueEvent(kEventRenameObject, d.GetId(), 0, 92);
    // The text field starts at 28 and takes 64 bytes, so it ends at 92, the number given when the
    // event is made.
    m->SetText(28, 64, "1st Guards");
    // The rename takes effect although the event is answered as not taken, so this result is not a
    // sign of failure.
    EXPECT_EQ(ExecuteEvent(m), kEventNotTaken);
    EXPECT_STREQ(d.GetName(), "1st Guards");
}

// What a client may rename follows the owner that each kind of object
// answers: units and divisions their country, alliances and wars none.
TEST_F(DivisionTest, ARenameFromAClientNeedsTheObjectToBeItsCountrys) {
    CCountry* mine = Country(12);
    CCountry* theirs = Country(40);
    CArmy* army = MakeArmy(mine, 0);
    CNavy* fleet = MakeFleet(theirs, 0);
    CDivision* ownDivision = *army->divisions.begin();
    CDivision* foreignDivision = *fleet->divisions.begin();
    CWar* war = MakeWar(12, 40);
    war->AssignNewId();
    CAlliance alliance;
    alliance.AssignNewId();
    // Country 12 is a member here and a side in the war above, yet taking part does not make
    // either object its own.
    alliance.members.AddTail(12);

    EXPECT_EQ(army->OwnerCountryIndex(), 12);
    EXPECT_EQ(fleet->OwnerCountryIndex(), 40);
    EXPECT_EQ(ownDivision->OwnerCountryIndex(), 12);
    EXPECT_EQ(foreignDivision->OwnerCountryIndex(), 40);
    EXPECT_EQ(alliance.OwnerCountryIndex(), -1);
    EXPECT_EQ(war->OwnerCountryIndex(), -1);
    CLandDivision loose;
    EXPECT_EQ(loose.OwnerCountryIndex(), -1);

    constexpr int kClient = 1, kHost = 0;
    MessageHooks().isSimulationPlayer = [](int player) { return player == kHost; };
    MessageHooks().countryOfPlayer = [](int player) { return player == kClient ? 12 : -1; };
    MessageHooks().netLog = [](const std::string&) {};
    // Builds a rename whose address and renamed object can differ, so the tests can send one to
    // the client's own country while naming something else at offset 20.
    auto accepted = [](CObjectId to, const CIdentified& object, int sender) {
        CCatalogueEvent m(kEventRenameObject, to, 0, 92);
        m.SetObjectId(20, object.GetId());
        m.SetText(28, 64, "Old Guard");
        return CheckSender(m, sender) == EReceiveResult::Accepted;
    };
    const CObjectId own(3, 12);
    EXPECT_TRUE(accepted(own, *army, kClient));
    EXPECT_TRUE(accepted(ownDivision->GetId(), *ownDivision, kClient));
    // The address is the client's own, but the object named in the message belongs to country 40,
    // and that decides.
    EXPECT_FALSE(accepted(own, *fleet, kClient));
    EXPECT_FALSE(accepted(own, *foreignDivision, kClient));
    EXPECT_FALSE(accepted(foreignDivision->GetId(), *foreignDivision, kClient));
    EXPECT_FALSE(accepted(own, alliance, kClient));
    EXPECT_FALSE(accepted(own, *war, kClient));
    EXPECT_FALSE(accepted(kGameId, *war, kClient));
    // The same message is accepted from the host, whose player number is the one that
    // isSimulationPlayer answers for.
    EXPECT_TRUE(accepted(own, *war, kHost));
}

} // namespace
