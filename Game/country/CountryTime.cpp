// The country's month, year, loop pass and game start.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CriticalError.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Services.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/CountrySimulation.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "session/ScenarioInfo.h"
#include "session/EventDatabaseHooks.h"
#include "session/WorldState.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Development.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Reform.h"
#include "world/State.h"
#include "world/TradeDeal.h"

namespace {

// These two pop types are turned into leadership and manpower when a new game starts; the other
// types add nothing to either pool.
constexpr int kPopOfficers = 1;
constexpr int kPopSoldiers = 6;

bool IsLocal(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_LOCAL_HUMAN;
}

bool IsRealCountry(const CCountry& c) {
    return c.GetIndex() != 0 && c.GetIndex() != kCountryRebels;
}

// A province number that finds nothing counts as not owned, so callers may pass an unset capital.
bool Owns(const CCountry& c, int province) {
    const CProvince* p = FindProvince(province);
    return p && p->owner == &c;
}

// 1 + the country's chance modifier of the event in percent / 100.
float EventChanceFactor(const CCountry& c, int event) {
    // The first entry with the event's key decides. A chance of 50 gives 1.5, a chance of -100
    // gives 0, and an event without an entry keeps the neutral 1.0.
    for (const CEventChance* e : c.eventChances)
        if (e && e->key == event) return 1.0f + e->chance / 100.0f;
    return 1.0f;
}

// For every owned province holding a corruption building of the type: the
// event fires when round((m + 0.5) x 100) reaches a draw of 0..9999.
void CorruptionEvents(const CCountry& c, int type, int event, bool testTrigger) {
    // With no modifier this is (1.0 + 0.5) x 100 = 150, so draws of 0 to 150 fire: 151 in 10000
    // for each matching province.
    const float chance = (EventChanceFactor(c, event) + 0.5f) * 100.0f;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->corruptionBuilding || p->corruptionBuilding->type != type) continue;
        if (std::lround(chance) >= GameRandom() % 10000)
            CallEventDatabase(testTrigger ? EVENT_CALL_TRY_FIRE : EVENT_CALL_FIRE, c.GetIndex(),
                            event);
    }
}

void MonthlyEvents(const CCountry& c) {
    // The outer draw thins out the months, and the draw per province in CorruptionEvents comes on
    // top of it. The last argument chooses between trying the event, which may still fail its
    // trigger, and firing it outright.
    if (GameRandom() % 3 == 0) CorruptionEvents(c, 54, 23000, true);
    if (GameRandom() % 4 == 0) CorruptionEvents(c, 56, 22023, false);
    if (GameRandom() % 4 == 0) CorruptionEvents(c, 58, 22024, true);
    if (GameRandom() % 5 == 0) {
        const CParty* party = c.rulingPartyObject;
        // Without a ruling party the full 100 applies, the same as for the policies not named in
        // the switch.
        float f = 100.0f;
        if (party) {
            switch (party->economicPolicy) {
            case kPolicyInterventionism:
                f = 40.0f;
                break;
            case kPolicyStateCapitalism:
                f = 20.0f;
                break;
            case kPolicyPlannedEconomy:
                f = 0.0f;
                break;
            default:
                f = 100.0f;
                break;
            }
        }
        // Under interventionism and with no modifier this is 1.0 x 40 = 40, so draws of 0 to 40
        // fire. A planned economy gives 0, which the test below keeps from firing.
        const float chance = EventChanceFactor(c, 23071) * f;
        // A chance of nothing never fires, even on a draw of 0.
        const int draw = GameRandom() % 10000;
        if (chance > 0.0f && std::lround(chance) >= draw)
            CallEventDatabase(EVENT_CALL_TRY_FIRE, c.GetIndex(), 23071);
    }
}

// Gives the level number that GetReformLevel expects, gathered from the separate fields of the
// country. Public meetings are stored as a yes or no and become 1 or 0. A number without a case of
// its own reads the pension funds, so a new reform needs its own case here.
int CurrentReformLevel(const CCountry& c, int reform) {
    switch (reform) {
    case kReformVotingRights:
        return c.votingRights;
    case kReformPressRights:
        return c.pressRights;
    case kReformPoliticalParties:
        return c.politicalParties;
    case kReformTradeUnions:
        return c.tradeUnions;
    case kReformPublicMeetings:
        return c.publicMeetings ? 1 : 0;
    case kReformMaximumWorkhours:
        return c.maximumWorkhours;
    case kReformMinimumWages:
        return c.welfare[WELFARE_MINIMUM_WAGES];
    case kReformSafetyRegulations:
        return c.welfare[WELFARE_SAFETY_REGULATIONS];
    case kReformHealthCare:
        return c.welfare[WELFARE_HEALTH_CARE];
    case kReformUnemploymentSubsidies:
        return c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES];
    default:
        return c.welfare[WELFARE_PENSION_FUNDS];
    }
}

// Chooses a substitute seat once the country owns neither its capital nor its present working
// capital. While it owns one of the two, nothing changes, so the seat does not wander from pass to
// pass.
void UpdateWorkingCapital(CCountry& c) {
    if (!IsRealCountry(c) || Owns(c, c.capital) || Owns(c, c.workingCapital)) return;
    // The capital itself stays the answer when the country controls no province that can be found.
    c.workingCapital = c.capital;
    int best = 0;
    for (int id : c.controlledProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        const bool national = c.nationalProvinces.Contains(id);
        // A national province with 3 pops and 5 points at distance 40 scores 101 + 3 + 5 - 40 =
        // 69. The same province without national status scores -31, so nationality outweighs a
        // good deal of distance.
        const float score = (national ? 101.0f : 1.0f) + static_cast<float>(p->GetPopCount()) +
                            static_cast<float>(p->points) - ProvinceDistance(c.capital, id);
        // The floor of 1 lets even a remote province beat the starting best of 0. Equal scores
        // keep the province found first.
        const int s = std::max(static_cast<int>(score), 1);
        if (s > best) {
            best = s;
            c.workingCapital = id;
        }
    }
}

// Buildings read with the country join the states of their provinces; a
// building in a province the country does not control is reported and freed.
void PlaceLooseFactories(CCountry& c) {
    // The list is copied and emptied first, because the loop below deletes some buildings and
    // hands others to a state; the country must not keep pointers to either.
    std::vector<CBuilding*> loose;
    for (CBuilding* b : c.looseFactories)
        loose.push_back(b);
    c.looseFactories.RemoveAll();
    for (CBuilding* b : loose) {
        CProvince* p = FindProvince(b->location);
        if (!p || p->controller != &c || !p->state) {
            CriticalError("Factory set in other country... for %s in (%d)", c.GetName(),
                          b->location);
            delete b;
            continue;
        }
        CState* state = p->state;
        CBuilding* same = nullptr;
        for (CBuilding* other : state->factories)
            if (other->type == b->type) same = other;
        // A state holds one entry per building type, so levels are added together: a loose
        // building of level 1 joining one of level 2 leaves a single building of level 3.
        if (same) {
            same->SetLevel(same->level + b->level);
            delete b;
        } else {
            b->owner = &c;
            state->factories.AddTail(b);
        }
    }
}

// Shrinks all divisions by the same share when they need more manpower than the country can
// support. It reads manpowerCap, so UpdatePoolCaps must have run before it.
void ScaleDivisionsOnDeficit(CCountry& c) {
    if (!(c.manpowerCap < 0.0f)) return;
    const float deficit = -c.manpowerCap;
    std::vector<CDivision*> divisions;
    for (CUnit* unit : c.units)
        for (CDivision* d : unit->divisions)
            divisions.push_back(d);
    for (CDivision* d : c.reserveDivisions)
        divisions.push_back(d);
    float total = 0.0f;
    for (const CDivision* d : divisions)
        total += d->ManpowerValue();
    // Keeps the division below away from a total of zero, as for a country without divisions.
    if (!(total > 0.001f)) return;
    // A cap of -50 against a total of 200 gives 1 - 0.25 = 0.75. A deficit larger than the total
    // would turn the factor negative, so it stops at 0.001 and strengths keep their sign.
    const float e = std::max(1.0f - deficit / total, 0.001f);
    for (CDivision* d : divisions)
        d->strength *= e;
    // The caps were worked out from the old strengths and have to be computed again.
    c.UpdatePoolCaps();
}

} // namespace

int CountryOnMonth(CCountry& c, CZUEvent* message) {
    const bool simulation = HookSimulationAllowed();
    // Share of one point of badboy that fades in a year. The default removes 0.5 a year, about
    // 0.042 a month; a local human playing without others loses 0.25 a year at difficulty 3 and
    // about 0.17 from 4 upwards.
    float r = 0.5f;
    if (IsLocal(c) && !IsMultiplayerWithOthers()) {
        const int difficulty = GetDifficultyOption();
        if (difficulty == 3)
            r = 0.25f;
        else if (difficulty >= 4)
            r = 1.0f / 6.0f;
    }
    c.badboy = std::max(c.badboy - 0.083333336f * r, 0.0f);

    c.ResetFactors();
    c.researchRate = c.ComputeResearchRate(1.0f);
    c.UpdateRelationTargets();
    c.PassToUnitsAndRelations(message);
    c.PayTreatyTribute();
    if (simulation) MonthlyEvents(c);

    // Adds up the third factor of the level now held in every reform. A total of 12 brings 12 /
    // 120 = 0.1 prestige a month. A level that is not found adds nothing.
    float reformPrestige = 0.0f;
    for (int reform = 0; reform < kReformCount; ++reform)
        if (const CReform* level = GetReformLevel(reform, CurrentReformLevel(c, reform)))
            reformPrestige += level->thirdFactor;
    c.AddPrestige(reformPrestige / 120.0f);

    // An average consciousness of 5 gives 0.5, and 0.5 / 1200 a month makes 0.005 of plurality in
    // a year. A primitive country gets a fifth of that. The clamp holds plurality between 0 and 1.
    float gain = c.averageConsciousness * 0.1f;
    if (c.primitive) gain *= 0.2f;
    c.plurality = std::clamp(c.plurality + gain / 1200.0f, 0.0f, 1.0f);

    if (simulation) {
        // The stage is a pointer that may be unset, so it is tested before the call.
        if (CountryStages().politicalEvents) CountryStages().politicalEvents(c);
        if (c.partySystem == 2 && c.politicalParties != 0)
            CallEventDatabase(EVENT_CALL_FIRE, c.GetIndex(), 23117);
    }
    c.UpdateTechCategoryFactor();
    return kEventNotTaken;
}

// Marks the owned provinces for redrawing, closes the ledger's year if there is a ledger, and
// halves the state bonds: 1000 becomes 500, then 250 a year later.
int CountryOnYear(CCountry& c, CZUEvent* message) {
    for (int id : c.ownedProvinces)
        if (CProvince* p = FindProvince(id)) p->redraw = true;
    if (c.ledger) c.ledger->CloseYear();
    c.stateBonds *= 0.5f;
    c.PassToUnitsAndRelations(message);
    return kEventNotTaken;
}

int CountryOnTickLoop(CCountry& c, CZUEvent* message) {
    // The id type is checked before the cast, since FindObjectById can return objects of other
    // kinds. MonthlyEvents reads this pointer and accepts null.
    c.rulingPartyObject = c.rulingParty.type == kIdTypeParty
                              ? static_cast<CParty*>(FindObjectById(c.rulingParty))
                              : nullptr;
    UpdateWorkingCapital(c);
    const CDate today = popsupport::Today();
    // One date moves with today while the other stands still, so warDate keeps the last day of war
    // during peace and lastPeace keeps the last day of peace during war.
    if (c.IsAtWar())
        c.warDate = today;
    else
        c.lastPeace = today;
    // A real country left without land goes before the next day
    // (AnnexCountriesWithoutLand), at the same point on every machine.
    if (IsRealCountry(c) && c.ownedProvinces.IsEmpty()) return kEventNotTaken;
    // The first unit that takes the message ends the round; the units after it do not see it in
    // this pass.
    for (CUnit* unit : c.units.Walk())
        if (unit && unit->HandleEvent(message) != kEventNotTaken) break;
    return kEventNotTaken;
}

// Index 0 and the rebels may be without land and are left alone.
void AnnexCountriesWithoutLand() {
    for (int i = 0; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i); c && IsRealCountry(*c) && c->ownedProvinces.IsEmpty())
            c->Annex(i, false);
}

// Brings a loaded country into a playable state. The order matters: states must exist before
// factories are placed, factories before workers are assigned and levels counted, and the pools
// before the divisions are scaled to them.
int CountryOnGameStarted(CCountry& c, CZUEvent* message) {
    const bool saved = ScenarioHeader().saved;
    c.UpdateCapital();
    // PlaceLooseFactories frees a building whose province has no state, so the missing states have
    // to be made first.
    c.CreateMissingStates();
    PlaceLooseFactories(c);
    for (CState* state : c.states) {
        state->UpdateAverage();
        state->CountUnemployed();
        state->AssignWorkers(true);
        // The type is used as an array index and is therefore checked against the counter slots.
        // Levels are cut to whole numbers and added to what the counter already holds.
        for (const CBuilding* b : state->factories)
            if (b->type >= 0 && b->type < kBuildingCounterSlots)
                c.buildingLevels[b->type] += static_cast<int>(b->level);
    }
    c.UpdateCapitalDistances();
    c.UpdateNeighbourStats();
    EndStartWait();

    c.PassToUnitsAndRelations(message);
    c.UpdateControlledProvinces();
    c.ResetFactors();
    c.StartComputerPlay();
    if (HookSimulationAllowed()) CallEventDatabase(EVENT_CALL_SCHEDULE_RANDOM, c.GetIndex(), 0);

    // Starting pools are worked out only for a new game in which both are exactly zero; values
    // given by the scenario or a save are kept.
    if (!saved && c.manpower == 0.0f && c.leadership == 0.0f) {
        for (int id : c.ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p) continue;
            for (const CPop* pop : p->pops) {
                if (pop->type == kPopOfficers) c.leadership += c.SoldierPopManpower(pop->size);
                if (pop->type == kPopSoldiers) c.manpower += c.SoldierPopManpower(pop->size);
            }
        }
        c.leadership -= 20.0f * static_cast<float>(c.leaders.GetCount());
        int divisions = 0;
        for (const CUnit* unit : c.units)
            divisions += unit->DivisionCount();
        int ready = 0;
        for (const CDevelopment* d : c.developments)
            if (d && d->IsComplete()) ++ready;
        // With 3 finished developments and 12 divisions this takes 30 + 120 = 150 manpower, so
        // what a country starts with is charged against its pops. The floors below stop a large
        // army from leaving a negative pool.
        c.manpower -= 10.0f * static_cast<float>(ready) + 10.0f * static_cast<float>(divisions);
        c.leadership = std::max(c.leadership, 0.0f);
        c.manpower = std::max(c.manpower, 0.0f);
        // Trade amounts start at the stock in hand, or at 10 for goods with no stock. Slot 0 is
        // passed over.
        if (c.tradeDeal)
            for (int g = 1; g < kGoodsSlots; ++g)
                c.tradeDeal->amount[g] = c.stock[g] > 0.0f ? c.stock[g] : 10.0f;
    }
    c.RecountPopulation();
    c.UpdatePoolCaps();
    c.AddLeadership(0.0f);
    // Saved games are left out, or the strengths would be scaled down again on loading.
    if (!saved && c.GetIndex() != kCountryRebels) ScaleDivisionsOnDeficit(c);
    c.AddManpower(0.0f);
    c.ClampBudgetSliders();
    if (CountryStages().computeGoodsNeeds) CountryStages().computeGoodsNeeds(c);
    if (CountryStages().computeUnitPriceCaps) CountryStages().computeUnitPriceCaps(c);
    c.researchRate = c.ComputeResearchRate(1.0f);
    c.ComputeReformUpkeep();
    return kEventNotTaken;
}
