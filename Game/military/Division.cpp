/*
 * Holds the behaviour of a division: its values from type records, its recovery, its fighting, its
 * losses and its attrition. SetType() builds the base values from a model and the owner's bonus
 * record, then adds an extra on top; the leader getters work out a commander's effect on each call
 * and store nothing. In combat Attack() turns attack values into hits, TakeHits() gathers pending
 * losses on the target, ApplyLosses() sends them as an event, and OnLosses() takes them off
 * strength and elan and passes their effects on to the war, the owner and the recruiting pop.
 */
#include "military/Division.h"

#include <algorithm>
#include <cmath>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Combat.h"
#include "military/Leader.h"
#include "military/LeaderTraits.h"
#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {

// The quality factor of supply consumption: regular, reserve, colonial, native.
float SupplyQualityFactor(int quality) {
    switch (quality) {
    case QUALITY_RESERVE: return 0.5f;
    case QUALITY_COLONIAL: return 0.4f;
    case QUALITY_NATIVE: return 0.1f;
    default: return 1.0f;
    }
}

float Positive(float v) { return v > 0.0f ? v : 0.0f; }

// A value of the owner's bonus record, 0 without one.
template <class R, class F> float BonusOf(const R* bonus, F field) {
    // The field is passed as a member pointer, so one helper serves every record type and callers
    // can add the result without a null test.
    return bonus ? bonus->*field : 0.0f;
}

// The kind is tested before the static_cast; a record of the other kind comes back as null, which
// callers treat as having no values to add.
const LandDivision* AsLand(const CUnitTypeRecord* r) {
    return r && r->IsLand() ? static_cast<const LandDivision*>(r) : nullptr;
}
const NavalDivision* AsNaval(const CUnitTypeRecord* r) {
    return r && r->IsNaval() ? static_cast<const NavalDivision*>(r) : nullptr;
}

} // namespace

// The class matters only as a difference in naval TakeHits(). Types in 4..24 without a case of
// their own, such as 5, get 7; a type outside that range gets 0.
int ShipClassOf(int type) {
    switch (type) {
    case 4: case 11: case 22: return 5;
    case 7: case 12: case 16: return 6;
    case 17: case 18: return 3;
    case 19: case 20: case 24: return 1;
    case 21: case 23: return 2;
    default: return type >= 4 && type <= 24 ? 7 : 0;
    }
}

namespace {
int g_DisbandMarked = 0;
} // namespace

CDivision::CDivision() = default;

CDivision::~CDivision() {
    // A marked division that is destroyed must leave the shared count, or the count would stay too
    // high for good.
    if (disbandMark_) --g_DisbandMarked;
    Unregister();
}

void CDivision::SetDisbandMark(bool marked) {
    // Setting the same mark again must not move the shared count, which holds one for each marked
    // division.
    if (marked == disbandMark_) return;
    disbandMark_ = marked;
    g_DisbandMarked += marked ? 1 : -1;
}

int CDivision::DisbandMarkedCount() { return g_DisbandMarked; }

// ---- leader values ------------------------------------------------------------------

const CLeader* CDivision::CommandingLeader() const { return unit ? unit->GetLeader() : nullptr; }

// A bonus can at most double the base and cannot push the result under 1: base 4 with bonus 6
// gives 8, and with bonus -5 gives 1. A base of zero or less stays as it is, so a leader cannot
// create an ability the division lacks.
float CDivision::Capped(float base, float bonus) const {
    if (!unit || base <= 0.0f) return base;
    return std::max(1.0f, std::min(2.0f * base, base + bonus));
}

float CDivision::EffectiveOrganisation() const {
    const CLeader* l = CommandingLeader();
    return l ? OrganisationPlus(l->GetOrganisationBonus()) : organisation;
}

float CDivision::GetLeaderDefense() const {
    const CLeader* l = CommandingLeader();
    return Capped(defense, l ? l->GetDefenceBonus() : 0.0f);
}

float CDivision::GetLeaderReliability() const {
    const CLeader* l = CommandingLeader();
    if (!l) return reliability;
    return std::max(0.0f, reliability + l->GetReliabilityBonus());
}

// For a naval division detection takes the place of shockAttack, and visibility that of fireAttack
// in the getter below. GetShockAttack() and GetFireAttack() make the same switch without the
// leader.
float CDivision::GetLeaderShockAttack() const {
    const CLeader* l = CommandingLeader();
    return Capped(IsNaval() ? detection : shockAttack, l ? l->GetShockBonus() : 0.0f);
}

float CDivision::GetLeaderFireAttack() const {
    const CLeader* l = CommandingLeader();
    return Capped(IsNaval() ? visibility : fireAttack, l ? l->GetFireBonus() : 0.0f);
}

float CDivision::GetLeaderGunAttack() const {
    const CLeader* l = CommandingLeader();
    return Capped(gunAttack, l ? l->GetFireBonus() : 0.0f);
}

float CDivision::GetLeaderTorpedoAttack() const {
    const CLeader* l = CommandingLeader();
    return Capped(torpedoAttack, l ? l->GetShockBonus() : 0.0f);
}

float CDivision::GetShockAttack() const { return IsNaval() ? detection : shockAttack; }
float CDivision::GetFireAttack() const { return IsNaval() ? visibility : fireAttack; }
float CDivision::GetTransportWeight() const { return IsNaval() ? gunAttack : transportWeight; }

float CDivision::Speed() const {
    const CLeader* l = CommandingLeader();
    const float bonus = l ? l->GetSpeedBonus() : 0.0f;
    // The bonus is a percentage: speed 4 with a bonus of 25 gives 5. A bonus under -100 would turn
    // the speed negative, so it stops at 0.
    return std::max(0.0f, speed * (1.0f + bonus * 0.01f));
}

// Keeps a land division moving at 1 or more, however large the leader's penalty.
float CLandDivision::Speed() const { return std::max(1.0f, CDivision::Speed()); }

float CDivision::SupplyConsumption() const {
    // Strength acts as a percentage: a reserve division at strength 50 consumes 0.5 * 0.5, a
    // quarter of its full rate.
    return strength * 0.01f * supplyConsumption * SupplyQualityFactor(quality);
}

// ---- type and strength ------------------------------------------------------------------

float CDivision::MaintenanceLevel() const {
    if (!owner) return 1.0f;
    return IsNaval() ? owner->navalMaintenance : owner->landMaintenance;
}

float CDivision::MaxStrength() const {
    return MaxStrengthAt(MaintenanceLevel());
}

// Maintenance scales nine tenths of the maximum. At level 0.5 the factor is 0.55, so the limit is
// 55, or 66 with an extra; at level 0 a tenth remains. Without an owner the full 100 or 120 holds.
float CDivision::MaxStrengthAt(float maintenance) const {
    float s = extra != 0 ? 120.0f : 100.0f;
    if (owner) s *= 0.9f * maintenance + 0.1f;
    return s;
}

float CDivision::MaxElan() const {
    const CLeader* l = CommandingLeader();
    return l ? MaxElanPlus(l->GetElanBonus(), MaintenanceLevel()) : maxElan;
}

// At maintenance 0.5 the factor is 0.67, so maxElan 50 with a bonus of 10 gives 40.2. The lower
// limit is 1.
float CDivision::MaxElanPlus(float bonus, float maintenance) const {
    return std::max(1.0f, (maxElan + bonus) * (0.66f * maintenance + 0.34f));
}

SLeaderRecoveryBonus SLeaderRecoveryBonus::Of(const CLeader& leader) {
    SLeaderRecoveryBonus bonus;
    LeaderBonusPairOf(leader.personality, leader.background, LB_ORGANISATION, LB_ELAN, bonus.organisation,
                      bonus.elan);
    return bonus;
}

void CDivision::RecoverDailyElan(float gainDivisor, const CUnit& holder,
                                 const SLeaderRecoveryBonus& holderBonus) {
    // The leader's bonuses and the maintenance level are looked up once for
    // the three values; the order of the operations is that of the getters.
    SLeaderRecoveryBonus own;
    // The caller's ready bonus is valid only for divisions of that holder. For another unit the
    // bonus is looked up afresh, and null means no leader. The local record is declared outside
    // the branch because the pointer is used until the end of the method.
    const SLeaderRecoveryBonus* bonus = &holderBonus;
    if (unit != &holder) {
        const CLeader* l = CommandingLeader();
        bonus = l ? &(own = SLeaderRecoveryBonus::Of(*l)) : nullptr;
    }
    const float maintenance = MaintenanceLevel();
    const float max = MaxStrengthAt(maintenance);
    // Strength is cut to the maximum at once when maintenance falls, but is not raised here when
    // it rises.
    if (strength > max) strength = max;
    // A twentieth of maxElan, scaled by organisation as a percentage: maxElan 100 and organisation
    // 40 give 100 * 40 * 0.01 * 0.05 = 2 a day before the divisor.
    float gain =
        maxElan * (bonus ? OrganisationPlus(bonus->organisation) : organisation) * 0.01f * 0.05f;
    if (gainDivisor != 1.0f) gain /= gainDivisor;
    elan = std::max(0.0f,
                    std::min(elan + gain, bonus ? MaxElanPlus(bonus->elan, maintenance) : maxElan));
}

// Scales the current values in place, so it belongs once after the type is set: a second call on a
// reserve division would leave 0.64 of the original instead of 0.8.
void CDivision::ApplyQualityFactor() {
    float f = 1.0f;
    switch (quality) {
    case QUALITY_RESERVE: f = 0.8f; break;
    case QUALITY_COLONIAL: f = 0.7f; break;
    case QUALITY_NATIVE: f = 0.5f; break;
    default: return;
    }
    reliability *= f;
    organisation *= f;
}

void CDivision::SetType(const CUnitTypeRecord& record, int extraType) {
    model = record.modelNumber;
    ApplyTypeRecord(record);
    // Must come after ApplyTypeRecord(), which overwrites the values that the extra is added to.
    SetExtra(extraType);
}

void CDivision::ApplyTypeRecord(const CUnitTypeRecord& record) {
    const CUnitTypeRecord* b = owner ? owner->GetDivisionTypeRecord(record.type) : nullptr;
    model = record.modelNumber;
    // The maximum keeps its sign while elan is held at 0 or more, so a negative bonus larger than
    // the record's value remains visible in maxElan.
    maxElan = BonusOf(b, &CUnitTypeRecord::maxElan) + record.maxElan;
    elan = Positive(maxElan);
    ApplyTypeStats(record, b);
    organisation = Positive(BonusOf(b, &CUnitTypeRecord::organisation) + record.organisation);
    supplyConsumption = Positive(BonusOf(b, &CUnitTypeRecord::supplyconsumption) + record.supplyconsumption);
    speed = Positive(BonusOf(b, &CUnitTypeRecord::speed) + record.speed);
    type = record.type;
    strength = MaxStrength();
    reliability = Positive(BonusOf(b, &CUnitTypeRecord::reliability) + record.reliability);
}

// The shared defense is read from any record, the other values only from a land record. A naval
// record passed here leaves those at 0 plus the bonus.
void CLandDivision::ApplyTypeStats(const CUnitTypeRecord& record, const CUnitTypeRecord* bonus) {
    const LandDivision* r = AsLand(&record);
    const LandDivision* b = AsLand(bonus);
    defense = Positive(BonusOf(bonus, &CUnitTypeRecord::defense) + record.defense);
    shockAttack = Positive(BonusOf(b, &LandDivision::shockAttack) + (r ? r->shockAttack : 0.0f));
    fireAttack = Positive(BonusOf(b, &LandDivision::fireAttack) + (r ? r->fireAttack : 0.0f));
    transportWeight = Positive(BonusOf(b, &LandDivision::transportWeight) + (r ? r->transportWeight : 0.0f));
}

void CNavalDivision::ApplyTypeStats(const CUnitTypeRecord& record, const CUnitTypeRecord* bonus) {
    const NavalDivision* r = AsNaval(&record);
    const NavalDivision* b = AsNaval(bonus);
    // Adds bonus and record for one field and holds the sum at 0 or more, so each ship value below
    // follows the same rule.
    auto naval = [&](float NavalDivision::*field) {
        return Positive(BonusOf(b, field) + (r ? r->*field : 0.0f));
    };
    detection = naval(&NavalDivision::detection);
    visibility = naval(&NavalDivision::visibility);
    defense = Positive(BonusOf(bonus, &CUnitTypeRecord::defense) + record.defense);
    gunAttack = naval(&NavalDivision::gunAttack);
    torpedoAttack = naval(&NavalDivision::torpedoAttack);
    shoreBombardment = naval(&NavalDivision::shoreBombardment);
    transportCapability = naval(&NavalDivision::transportCapability);
    range = naval(&NavalDivision::range);
    distanceAtSea = 0.0f;
}

void CDivision::AddCommonExtra(const CUnitTypeRecord& r) {
    organisation = Positive(organisation + r.organisation);
    reliability = Positive(reliability + r.reliability);
    defense = Positive(defense + r.defense);
    supplyConsumption = Positive(supplyConsumption + r.supplyconsumption);
    speed = Positive(speed + r.speed);
    elan = Positive(elan + r.maxElan);
    maxElan += r.maxElan;
}

// Adds to the present values and does not take off an earlier extra; changing extras therefore
// needs the type record applied again first. The callback adds the values that only land or only
// naval records have.
void CDivision::AddExtra(int extraType, void (*addOwn)(CDivision&, const CUnitTypeRecord&)) {
    // An extra from an unknown keyword (16) or out of range adds nothing.
    if (extraType < 1 || extraType >= kExtraTypeCount) {
        extra = 0;
        return;
    }
    // The extra type's first model, then the owner's bonus record for it.
    const CUnitTypeRecord* sources[2] = {WorldUnitModels().GetExtraUnitModel(extraType),
                                         owner ? owner->GetItemTypeRecord(extraType) : nullptr};
    // Each sum is cut at 0 after each source, so the order counts: from 2, a model's -5 and then a
    // bonus of 3 give 3, not 0.
    for (const CUnitTypeRecord* r : sources) {
        if (!r) continue;
        AddCommonExtra(*r);
        addOwn(*this, *r);
    }
    extra = extraType;
}

void CLandDivision::SetExtra(int extraType) {
    AddExtra(extraType, [](CDivision& d, const CUnitTypeRecord& r) {
        if (const LandDivision* l = AsLand(&r)) {
            d.shockAttack = Positive(d.shockAttack + l->shockAttack);
            d.fireAttack = Positive(d.fireAttack + l->fireAttack);
            d.transportWeight = Positive(d.transportWeight + l->transportWeight);
        }
    });
}

void CNavalDivision::SetExtra(int extraType) {
    AddExtra(extraType, [](CDivision& d, const CUnitTypeRecord& r) {
        if (const NavalDivision* n = AsNaval(&r)) {
            d.transportCapability = Positive(d.transportCapability + n->transportCapability);
            d.torpedoAttack = Positive(d.torpedoAttack + n->torpedoAttack);
            d.gunAttack = Positive(d.gunAttack + n->gunAttack);
            d.detection = Positive(d.detection + n->detection);
            d.visibility = Positive(d.visibility + n->visibility);
            d.shoreBombardment = Positive(d.shoreBombardment + n->shoreBombardment);
        }
    });
}

const CUnitTypeRecord* CDivision::Model() const { return WorldUnitModels().GetUnitModel(type, model); }

// Pays for the missing strength as a share of the model's cost: 40 points missing at a cost of 10
// manpower need 4. The price below follows the same rule with cash.
float CDivision::ReinforcementManpower() const {
    const CUnitTypeRecord* m = Model();
    return m ? (MaxStrength() - strength) * 0.01f * m->cost.manpower : 0.0f;
}

float CDivision::ReinforcementPrice() const {
    const CUnitTypeRecord* m = Model();
    return m ? (MaxStrength() - strength) * 0.01f * m->cost.cash : 0.0f;
}

float CDivision::ManpowerValue() const {
    // ReinforcementManpower() x strength / max, with the maximum taken once.
    const float max = MaxStrength();
    // Written as a negated test so that a NaN maximum is turned away too, before the division by
    // it.
    if (!(max > 0.0f)) return 0.0f;
    // A full division holds nothing back, whatever its model costs: most are
    // full, and the model's lookup is the dear part.
    if (strength == max) return 0.0f;
    const CUnitTypeRecord* m = Model();
    // With maximum 100, strength 60 and a model cost of 10, the missing 4 manpower times 60 / 100
    // gives 2.4.
    return (m ? (max - strength) * 0.01f * m->cost.manpower : 0.0f) * strength / max;
}

float CDivision::ReinforcementTime() const {
    const CUnitTypeRecord* m = Model();
    float days = m ? static_cast<float>(m->buildtime) : 0.0f;
    if (owner) {
        if (const CUnitTypeRecord* b = owner->GetDivisionTypeRecord(type)) days += static_cast<float>(b->buildtime);
        if (extra != 0)
            if (const CUnitTypeRecord* e = owner->GetChosenItem(extra))
                days += static_cast<float>(e->buildtime);
    }
    // A tenth of the build time for the missing share: 100 days in all and 40 points missing give
    // 100 * 40 * 0.01 * 0.1 = 4 days.
    return days * (MaxStrength() - strength) * 0.01f * 0.1f;
}

CPop* CDivision::GetRecruitPop() const {
    if (recruitPop == 0) return nullptr;
    // Looked up by id each time, so no pointer is kept to a pop that may be gone; the cast gives
    // null for an object of another kind.
    return dynamic_cast<CPop*>(CIdTable::FindById(CObjectId(kIdTypePop, recruitPop)));
}

// The order of the search sets who bears the losses. For rebels the pop that names this division
// comes first, then the recorded recruit pop, then soldiers of the same culture at home, and last
// such soldiers in the owner's provinces in their listed order. The result can be null.
CPop* CDivision::FindRecruitPop() const {
    const CProvince* homeProvince = FindProvince(home);
    const bool homeOwned = homeProvince && homeProvince->owner;
    if (owner && owner->GetIndex() == kCountryRebels && homeOwned)
        for (CPop* pop : homeProvince->pops)
            if (pop->rebelUnit == GetId()) return pop;
    if (CPop* pop = GetRecruitPop()) return pop;
    const auto soldiers = [this](const CProvince& p) -> CPop* {
        for (CPop* pop : p.pops)
            if (pop->type == kPopSoldiers && pop->culture == culture) return pop;
        return nullptr;
    };
    if (homeOwned)
        if (CPop* pop = soldiers(*homeProvince)) return pop;
    if (!owner) return nullptr;
    for (int id : owner->ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->owner) continue;
        if (CPop* pop = soldiers(*p)) return pop;
    }
    return nullptr;
}

// ---- combat ---------------------------------------------------------------------------------

int CDivision::HitsOf(float value, float multiplier, bool naval) {
    const float v = value * multiplier;
    // Rounds to the nearest whole number, halves to the even one by default, so 0.5 gives no sure
    // hit and falls to the chance below.
    int hits = static_cast<int>(std::nearbyint(v));
    if (hits < 1) {
        if (naval) {
            // The naval chance depends on the multiplier alone: 0.25 gives 25 percent, and 5 is
            // the least. With a value of 0 no random number is drawn, which matters to the
            // sequence of later draws.
            const int chance = std::max(5, static_cast<int>(multiplier * 100.0f));
            hits = value > 0.0f && GameRandom() % 100 < chance ? 1 : hits;
        } else {
            // On land the chance follows the product plus 4 points: value 1 at multiplier 0.25
            // gives 29 percent.
            const int chance = static_cast<int>(v * 100.0f + 4.0f);
            if (GameRandom() % 100 < chance) hits = 1;
        }
    }
    return hits;
}

void CLandDivision::Attack(float x, float y, CDivision* target) {
    if (!target) return;
    // Shock hits wear down elan and fire hits strength. Both draw on the target's same
    // defenceUses, so the blow that comes first meets the fresher defence; swapping the calls
    // changes results.
    TakeHits(HitsOf(GetLeaderShockAttack(), x, false), y, target, true);
    TakeHits(HitsOf(GetLeaderFireAttack(), x, false), y, target, false);
}

void CNavalDivision::Attack(float x, float y, CDivision* target) {
    if (!target) return;
    // Guns come before torpedoes. At sea each hit costs both strength and elan, and the last
    // argument only picks which of the owner's hit values applies.
    TakeHits(HitsOf(GetLeaderGunAttack(), x, true), y, target, false);
    TakeHits(HitsOf(GetLeaderTorpedoAttack(), x, true), y, target, true);
}

void CLandDivision::TakeHits(int count, float y, CDivision* t, bool shock) {
    if (!t) return;
    for (; count > 0; --count) {
        // Losses stay pending during the round, so they are subtracted here to see whether the
        // target is already spent.
        if (t->strength - t->pendingStrengthLoss <= 0.0f && t->organisation <= 0.0f) return;
        const int d = static_cast<int>(t->GetLeaderDefense());
        // Defence 5 with y = 1 lets the target try to block five hits, each at 80 percent. The use
        // is counted whether or not the block succeeds; later hits land unopposed.
        if (static_cast<int>(static_cast<float>(d) * y) - t->defenceUses > 0) {
            const bool blocked = GameRandom() % 100 < 80;
            ++t->defenceUses;
            if (blocked) continue;
        }
        const float loss = static_cast<float>(GameRandom() % 3 + 1) * 0.1f;
        if (shock)
            t->pendingElanLoss += loss;
        else
            t->pendingStrengthLoss += loss;
    }
}

void CNavalDivision::TakeHits(int count, float y, CDivision* t, bool shock) {
    if (!t) return;
    float toHit = 0.66f;
    if (owner) toHit = std::max(0.01f, shock ? owner->taToHit : owner->gaToHit);
    // The better the hit value, the weaker the block: 0.66 gives 78 percent, 1.0 gives 67.
    const int blockChance = static_cast<int>(100.0f - toHit * 33.0f);
    for (; count > 0; --count) {
        if (t->strength - t->pendingStrengthLoss <= 0.0f && t->organisation <= 0.0f) return;
        const int d = static_cast<int>(t->GetLeaderDefense());
        if (static_cast<int>(static_cast<float>(d) * y) - t->defenceUses > 0) {
            const bool blocked = GameRandom() % 100 < blockChance;
            ++t->defenceUses;
            if (blocked) continue;
        }
        int e = GameRandom() % 7 + 3;
        int s = GameRandom() % 3 + 1;
        // One hit in ten on a ship does tenfold damage. A land target skips this draw altogether.
        if (t->IsNaval() && GameRandom() % 100 < 10) {
            e *= 10;
            s *= 10;
        }
        // A positive difference strengthens the hit: with diff 2, s = 3 and e = 4 the parts are 12
        // and 8, so the losses are 3 strength and 2 elan. A negative one divides it: with diff -1,
        // s = 3 and e = 7 the parts truncate to 0 and 1, so only 0.25 elan is lost.
        const int diff = ShipClassOf(type) - ShipClassOf(t->type);
        int strengthPart, elanPart;
        if (diff >= 0) {
            strengthPart = static_cast<int>(static_cast<float>((diff + 2) * s));
            elanPart = static_cast<int>((static_cast<float>(diff) * 0.5f + 1.0f) * static_cast<float>(e));
        } else {
            strengthPart = static_cast<int>(static_cast<float>(s) / static_cast<float>(-diff * 5));
            elanPart = static_cast<int>(static_cast<float>(e) / static_cast<float>(-diff * 5));
        }
        t->pendingStrengthLoss += static_cast<float>(strengthPart) * 0.25f;
        t->pendingElanLoss += static_cast<float>(elanPart) * 0.25f;
    }
}

// ---- losses -----------------------------------------------------------------------------------

void CDivision::ApplyLosses(int enemyCountry) {
    // Strength and elan are not changed here; OnLosses() does that when the event is handled. The
    // offsets written below must match those it reads.
    if (!HookSimulationAllowed()) return;
    NullLog("%s lost %.1f strength and %.1f elan\n", GetName(), pendingStrengthLoss, pendingElanLoss);
    CPop* pop = FindRecruitPop();
    auto* m = new CCatalogueEvent(kEventDivisionLosses, GetId());
    m->SetFloat(72, pendingStrengthLoss);
    m->SetFloat(76, pendingElanLoss);
    if (pop) {
        m->SetI16(80, pop->GetId().type);
        m->SetInt(84, pop->GetId().id);
    }
    m->SetInt(88, enemyCountry);
    // The day's experience gain is made only here, where the rounds are
    // fought; the division's experience after it rides in the message's
    // unused space so that every machine holds the same value.
    m->SetFloat(kLossesExperienceOffset, experience);
    m->SetInt(kLossesExperienceFlagOffset, 1);
    // Written only during a battle; OnLosses() takes a year of 0 to mean that no round date was
    // sent.
    if (unit && unit->battle) m->SetDate(kLossesRoundDateOffset, MilitaryToday());
    BroadcastEvent(m);
    // Cleared once the values are in the event, so the next round does not count them again.
    pendingStrengthLoss = 0.0f;
    pendingElanLoss = 0.0f;
}

int CDivision::OwnerCountryIndex() const { return owner ? owner->GetIndex() : -1; }

int CDivision::HandleMessage(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    switch (message->GetId()) {
    case kEventRenameObject:
        // The new name starts at byte 28 and fills the rest of the payload. The event is still
        // reported as not taken, unlike a loss event.
        SetName(message->GetText(28, message->GetPayloadSize() - 28).c_str());
        return kEventNotTaken;
    case kEventDivisionLosses: return OnLosses(message);
    default: return kEventNotTaken;
    }
}

int CDivision::OnLosses(CZUEvent* message) {
    const float strengthLoss = message->GetFloat(72);
    const float elanLoss = message->GetFloat(76);
    const CObjectId popId(message->GetI16(80), message->GetInt(84));
    // The enemy index comes from another machine: anything outside the
    // country table names no enemy.
    const int enemyIndex = message->GetInt(88);
    const bool enemyInRange = enemyIndex >= 0 && enemyIndex < kRelationCount;
    strength -= strengthLoss;
    elan -= elanLoss;
    if (message->GetInt(kLossesExperienceFlagOffset) == 1) {
        const float sent = message->GetFloat(kLossesExperienceOffset);
        // A NaN, infinite or negative value is passed over and the division keeps the experience
        // it has.
        if (std::isfinite(sent) && sent >= 0.0f) experience = sent;
    }
    const CDate round = message->GetDate(kLossesRoundDateOffset);
    if (round.year != 0 && unit && unit->battle) unit->battle->UpdateWarDates(*unit, round);

    if (owner && enemyInRange) {
        CRelationTable* table = owner->GetRelationTable();
        const int me = owner->GetIndex();
        // War losses need a unit, a war with that enemy and an index inside the losses array;
        // failing one of these, the rest of the handling still goes on.
        if (unit && table)
            if (CWar* war = table->FindWarWith(enemyIndex))
                if (me >= 0 && me < kWarCountries) war->losses[me] += strengthLoss;
        const CCountry* enemy = GetCountryByIndex(enemyIndex);
        if (enemy && table && table->IsAtWar()) {
            const float population = owner->GetTotalPopulation();
            if (population != 0.0f) {
                // Exhaustion grows with the loss relative to population: 10 strength at population
                // 30 adds 0.01, or 0.001 for a ship or for a non-primitive country fighting a
                // primitive one. The floor of 2 keeps tiny countries from leaping up.
                float add = strengthLoss * 0.03f / std::max(population, 2.0f);
                if ((!owner->primitive && enemy->primitive) || IsNaval()) add *= 0.1f;
                owner->warExhaustion = std::clamp(owner->warExhaustion + add, 0.0f, 10.0f);
            }
        }
    }

    if (IsLand() && unit) {
        const CUnitTypeRecord* m = Model();
        // A model costing 10 manpower that loses 20 strength loses 2. With a supply line half of
        // that returns to the commanding country, and only the other half weighs on the pop.
        float manpower = (m ? m->cost.manpower : 0.0f) * strengthLoss * 0.01f;
        if (unit->HasSupplyLine()) {
            manpower *= 0.5f;
            if (CCountry* commander = unit->GetCommandingCountry()) commander->AddManpower(manpower);
        }
        auto* pop = popId.IsNull() ? nullptr : dynamic_cast<CPop*>(CIdTable::FindById(popId));
        if (pop && manpower > 0.0f && owner) {
            float loss = manpower * 0.01f;
            if (IsHumanCountry(owner)) {
                // A human owner's pop shrinks at the plain rate up to modifier 0, twice as fast at
                // 1 and four times beyond; a computer country's pop takes a twentieth.
                const int option = owner->GetDifficultyModifier() + 2;
                if (option == 3)
                    loss *= 2.0f;
                else if (option > 3)
                    loss *= 4.0f;
            } else if (IsComputerCountry(owner)) {
                loss *= 0.05f;
            }
            pop->SetSize(std::clamp(pop->size - loss, 0.0f, 1.0f));
        }
    }
    // Held at 0 only now, after the war losses, exhaustion and manpower have been worked out from
    // the full loss sent.
    if (elan < 0.0f) elan = 0.0f;
    if (strength < 0.0f) strength = 0.0f;
    return kEventTaken;
}

// ---- attrition -------------------------------------------------------------------------------------

int CDivision::AttritionPercent(int fortLevel, int stackSize) const {
    if (!owner || !unit) return 0;
    const CProvince* p = FindProvince(unit->province);
    if (!p) return 0;
    // Land counts as foreign only when the owner neither holds nor claims it.
    const bool foreign = p->owner != owner && p->claimant != owner->GetIndex();
    int c = 0;
    if (IsLand()) {
        // Sustainability 10 gives (30 - 10) * 0.1 = 2 points; 30 or more gives none.
        c = std::max(0, static_cast<int>((30 - p->lifeSustainability) * 0.1f));
        if (foreign) {
            c += std::max(0, static_cast<int>(10.0f - GetLeaderReliability()));
            if (IsHumanCountry(owner) &&
                (!p->controller || AtWar(p->controller, owner->GetIndex()))) {
                // Railroad level 2 supports 3 * 2 + 3 = 9, so a stack of 15 is 6 over and adds 6
                // points, or 2 where the controller is not the owner. The excess is capped at 30
                // before it is cut to a third.
                int g = std::min(30, stackSize - (3 * p->railroadLevel + 3));
                if (p->controller != p->owner) g = static_cast<int>(static_cast<float>(g) * 0.33333334f);
                if (g > 0) c += g;
            }
        }
        c += 2 * fortLevel;
    }
    if (foreign) {
        const CLeader* l = CommandingLeader();
        c = static_cast<int>(static_cast<float>(c) + (l ? l->GetAttritionBonus() : 0.0f));
    }
    return std::clamp(c, 0, 99);
}

// Returns the reasons as text and changes nothing; a part that comes to zero is left out, and
// without an owner, a unit or a known province the text is empty.
std::string CDivision::AttritionTooltip(int fortLevel, int stackSize) const {
    std::string out;
    if (!owner || !unit) return out;
    const CProvince* p = FindProvince(unit->province);
    if (!p) return out;
    const bool foreign = p->owner != owner && p->claimant != owner->GetIndex();
    if (IsLand()) {
        const int life = static_cast<int>((30 - p->lifeSustainability) * 0.2f);
        if (life > 0) out += FormatText(CTextDb::GetText("ATTRITION_LIFE"), life);
        if (foreign) {
            const int rel = static_cast<int>(10.0f - GetLeaderReliability());
            if (rel > 0) out += FormatText(CTextDb::GetText("ATTRITION_REL"), rel);
            if (IsHumanCountry(owner) &&
                (!p->controller || AtWar(p->controller, owner->GetIndex()))) {
                // Follows the same steps as the stack part of AttritionPercent(); a change to one
                // must be made in the other for the text to agree.
                int g = std::min(30, stackSize - (3 * p->railroadLevel + 3));
                if (p->controller != p->owner) g = static_cast<int>(static_cast<float>(g) * 0.33333334f);
                if (g > 0) out += FormatText(CTextDb::GetText("ATTRITION_STACK"), g);
            }
        }
        if (fortLevel != 0) out += FormatText(CTextDb::GetText("ATTRITION_FORT"), 2 * fortLevel);
    } else {
        const int pay = static_cast<int>((1.0f - owner->navalMaintenance) * 10.0f);
        if (pay != 0) out += FormatText(CTextDb::GetText("ATTRITION_PAY"), pay);
    }
    const CLeader* l = CommandingLeader();
    // Truncated toward zero before the test, so a bonus of 0.5 shows no leader line.
    const int bonus = l ? static_cast<int>(l->GetAttritionBonus()) : 0;
    if (bonus != 0 && foreign) out += FormatText(CTextDb::GetText("ATTRITION_LEADER"), bonus);
    return out;
}
