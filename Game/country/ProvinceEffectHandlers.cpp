// The country's handlers of the effects on provinces and states, of its
// reserves and their mobilisation, and of units that revolt or defect.
#include "country/ProvinceEffectHandlers.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/List.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/EconomyMisc.h"
#include "world/Ledger.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/State.h"

namespace {



// Applies effects to a country's provinces, states, pops and armies, and raises or disbands its
// reserves. Each handler reads its operands from fixed offsets in the message and returns
// kEventTaken even when they name nothing usable. Direct changes to the game's data are made
// wherever the message is handled, while steps that need new ids or random numbers run only where
// the simulation is allowed and spread their results as messages. The country's mobilization count
// ties the reserve handlers together: it is raised and lowered in peace, turned negative by a
// mobilisation and turned back by a demobilisation.
constexpr int kField = kEventHeaderSize;
constexpr int kLastProvinceSlot = 2863;
constexpr int kMsgUnitDelete = 51;
constexpr int kMsgAddManpower = 93;
constexpr int kMsgCreateArmy = 96;
constexpr int kMsgMoveDivision = 101;
constexpr int kMsgControlChange = 107;
constexpr int kMsgOwnerChange = 108;
constexpr int kMsgSwitchAllegiance = 154;


// Null stands both for an unknown province and for a province without a state, so callers need a
// single test.
CState* StateOf(int province) {
    CProvince* p = FindProvince(province);
    return p ? p->state : nullptr;
}

// The message names a province, but the flag belongs to its state, so the other provinces of that
// state are affected as well.
int OnMarkColonyState(CCountry&, CZUEvent* m) {
    if (CState* s = StateOf(m->GetInt(kField))) s->colony = true;
    return kEventTaken;
}

int OnGrantStatehood(CCountry&, CZUEvent* m) {
    if (CState* s = StateOf(m->GetInt(kField))) s->colony = false;
    return kEventTaken;
}

// ---- 384, 385: an area changes hands ---------------------------------------------------

void ExecuteProvinceMessage(int id, int country, int province) {
    // The event is addressed to the country that gains the province, which is the N of the
    // handlers of 107 and 108.
    ExecuteEvent(new CValueEvent(id, CObjectId(kIdTypeCountry, country), province));
}

// Hands provinces of one area from C to country X; the area is that of the province given as a
// float at 24. Message 384 with a zero flag transfers what C owns, control and ownership both, and
// gives X control of what C merely claims. With the flag set only the provinces C claims are
// handled, and only their control changes. Message 385 changes the control of C's own provinces
// and leaves the ownership.
int OnAreaEffect(CCountry& c, CZUEvent* m) {
    const int x = m->GetInt(kField);
    const CProvince* p = FindProvince(int(m->GetFloat(24)));
    if (!IsCountryIndex(x) || !GetCountryByIndex(x) || !p) return kEventTaken;
    const bool secede = m->GetId() == 384;
    const bool flag = m->GetByte(28) != 0;
    const int area = p->area;
    for (int id = 1; id <= kLastProvinceSlot; ++id) {
        const CProvince* q = GetProvince(id);
        if (q->area != area) continue;
        const bool owned = q->owner == &c;
        if (secede) {
            if (!((owned && !flag) || q->claimant == c.GetIndex())) continue;
            // Control goes before ownership, so the handler of 108 sees the controller that 107
            // has left in place.
            ExecuteProvinceMessage(kMsgControlChange, x, id);
            if (owned && !flag) ExecuteProvinceMessage(kMsgOwnerChange, x, id);
        } else if (owned) {
            ExecuteProvinceMessage(kMsgControlChange, x, id);
        }
    }
    return kEventTaken;
}

// ---- 386: pops added or removed ----------------------------------------------------------

int OnAddPopEffect(CCountry& c, CZUEvent* m) {
    CProvince* p = FindProvince(m->GetInt(40));
    if (!p) return kEventTaken;
    const int which = m->GetInt(kField);
    float v = m->GetFloat(32);
    int type = PopTypeFromKeyword(which);
    // Type 10 stands for no particular pop type. A keyword that is not a pop type ends up here and
    // may name a culture instead.
    if (type < 0 || type > 10) type = 10;
    const int number = int(m->GetFloat(28));
    // The number counts as a culture only if the keyword is neither a plain number nor a pop type,
    // and only from 1 to kCultureCount - 1. Culture 0 therefore means that none was named.
    const bool namesCulture = which != TOKEN_NUMBER && type == 10 && number >= 1 && number < kCultureCount;
    int culture = namesCulture ? number : 0;
    if (v > 0.0f) {
        // New pops need a definite type and culture, so type 7 and the country's primary culture
        // fill the gaps.
        if (type == 10) type = 7;
        if (culture == 0) culture = c.GetPrimaryCulture();
        // One pop holds at most size 1: an amount of 2.5 creates pops of 1, 1 and 0.5.
        while (v > 0.0f) {
            auto* pop = new CPop(type);
            pop->SetSize(v <= 1.0f ? v : 1.0f);
            pop->AssignNewId();
            pop->SetMilitancy(1.0f);
            pop->SetConsciousness(1.0f);
            pop->SetCulture(culture);
            pop->religion = c.religion;
            p->AddPop(pop);
            v -= 1.0f;
        }
    } else if (v < 0.0f) {
        // Works on a copy of the list, because DeletePop takes pops out of the province during the
        // walk.
        const auto pops = Snapshot(p->pops);
        for (CPop* pop : pops) {
            if (v >= 0.0f) break;
            if (!pop || !(pop->type == type || (namesCulture && pop->culture == culture))) continue;
            // Pops are removed whole, so the total may exceed the request: at -1.5 with matching
            // pops of size 1, the first leaves -0.5 and the second +0.5, and two pops are gone.
            v += pop->size;
            p->DeletePop(pop);
        }
    }
    return kEventTaken;
}

// ---- province values ---------------------------------------------------------------------

int OnProvincePointsEffect(CCountry&, CZUEvent* m) {
    if (CProvince* p = FindProvince(m->GetInt(kField))) p->points += m->GetInt(24);
    return kEventTaken;
}

int OnLifeSustainabilityEffect(CCountry&, CZUEvent* m) {
    CProvince* p = FindProvince(m->GetInt(kField));
    if (!p) return kEventTaken;
    const float v = m->GetFloat(24);
    // The sum is cut toward zero and held at 0 or above: 5 with -0.7 gives 4.3 and is stored as 4.
    p->lifeSustainability = std::max(0, int(std::trunc(float(p->lifeSustainability) + v)));
    // The modifier is replaced, not added to: a value of 0.5 stores 90, whatever was there before.
    if (m->GetByte(28)) p->lifeSustainabilityMod = int(std::trunc(v * 180.0f));
    return kEventTaken;
}

// ---- 360..363: reserves and mobilisation ---------------------------------------------------

int OnIncreaseMilitarySize(CCountry& c, CZUEvent*) {
    // The fraction is dropped at each change, so a raise and a cut need not cancel out: with a
    // step of 2.5, a count of 10 rises to 12 and then falls to 9.
    c.mobilization = int(std::trunc(float(c.mobilization) + Economy().mobilization));
    c.mobilizationDate = popsupport::Today();
    CPrice price;
    c.GetReservePrice(price);
    price.Pay(c, 1.0f, EXPENSE_DEVELOPMENT);
    return kEventTaken;
}

// Lowers the count by the same step and renews the date, but pays nothing back.
int OnDecreaseMilitarySize(CCountry& c, CZUEvent*) {
    c.mobilization = int(std::trunc(float(c.mobilization) - Economy().mobilization));
    c.mobilizationDate = popsupport::Today();
    return kEventTaken;
}

int OnMobilise(CCountry& c, CZUEvent*) {
    if (!c.IsLocalHuman()) warpeace::Show("MOBILIZE", c.GetIndex(), {c.GetName()}, "");
    // The count is kept before the loop uses it up, because the value stored at the end must be
    // the same on machines that skip the loop.
    const int n = c.mobilization;
    if (HookSimulationAllowed()) {
        // Each railroad level takes 7 days off the 90: level 5 gives 55 days.
        const int days = 90 - 7 * c.railroadLevel;
        const int type = c.primitive ? 3 : 0;
        const auto owned = Snapshot(c.ownedProvinces);
        // The passes widen the choice, so that the economy is hit last. The first takes pops
        // without an employer, the second adds those employed outside factories, and the third
        // takes factory workers too. The walk ends as soon as the count reaches 0.
        for (int pass = 0; pass < 3 && c.mobilization > 0; ++pass)
            for (int id : owned) {
                if (c.mobilization <= 0) break;
                CProvince* p = FindProvince(id);
                if (!p || (p->state && p->state->IsColony())) continue;
                const auto pops = Snapshot(p->pops);
                for (CPop* pop : pops) {
                    if (c.mobilization <= 0) break;
                    if (!pop) continue;
                    // A pop yields one unit per tenth of its size, rounded down: size 0.5 gives 5
                    // units. Pops for which the product is 1 or less are passed over.
                    const float f = pop->size * 10.0f;
                    if (!(f > 1.0f)) continue;
                    if (pass == 0 && pop->employer) continue;
                    if (pass == 1 && pop->employer && IsFactoryType(pop->employer->GetType())) continue;
                    // Only pops of types 4, 5, 7 and 8 are called up.
                    if (pop->type != 4 && pop->type != 5 && pop->type != 7 && pop->type != 8) continue;
                    const int count = int(f);
                    for (int k = 0; k < count && c.mobilization > 0; ++k) {
                        c.PostCreateUnit(NewObjectId(), type, 0, 0, id, pop->culture, 1, days, 1.0f, pop->GetId(), 0);
                        --c.mobilization;
                    }
                    // The whole pop becomes type 6 even if the count ran out before all of its
                    // units were raised. The manpower message also goes by the full size, so 0.5
                    // adds 50.
                    c.PostConvertPop(pop, 6, 0);
                    QueueBroadcastEvent(new CValueEvent(kMsgAddManpower, c.OwnId(), int(pop->size * 100.0f)));
                }
            }
    }
    // A negative count marks the mobilised state and remembers the size: 12 becomes -12, and
    // OnDemobilise turns it back into 12.
    c.mobilization = -n;
    return kEventTaken;
}

// Demobilisation disbands the reserve divisions, which are the divisions a
// mobilisation raises. A division's date is the day it will be ready until
// it joins a unit, which sets it to the zero date: the day of that date says
// whether it has joined a unit yet, not how it was raised, so only the
// quality tells reserve divisions apart.
bool IsReserveDivision(const CDivision& d) {
    return d.quality == 1;
}

// Frees the division, so the caller must first take it out of its unit or the reserve list. The
// recruit pop returns as type 8, whatever it was before the call-up. When several divisions share
// a pop, the first one converts it and the later ones find it no longer of type 6.
void Disband(CDivision* d) {
    if (CPop* pop = d->GetRecruitPop())
        if (pop->type == 6) pop->SetType(8);
    delete d;
}

// Reserve divisions may be in units or still waiting in the country's reserve list, so both are
// searched. Both walks use copies, since divisions and units are removed on the way.
int OnDemobilise(CCountry& c, CZUEvent*) {
    const auto units = Snapshot(c.units);
    for (CUnit* u : units) {
        if (!u || u->deleted) continue;
        const auto divisions = Snapshot(u->divisions);
        // Remembers that this call took something out, so a unit that was already empty beforehand
        // is not deleted.
        bool changed = false;
        for (CDivision* d : divisions) {
            if (!d || !IsReserveDivision(*d)) continue;
            u->RemoveDivision(d);
            d->unit = nullptr;
            Disband(d);
            changed = true;
        }
        // The emptied unit goes at once, alike on every machine. (Marked and
        // left to a deletion message, it would stay: that message passes
        // over a unit already marked.)
        if (changed && u->divisions.IsEmpty()) c.DeleteUnit(u->GetId());
    }
    const auto loose = Snapshot(c.reserveDivisions);
    for (CDivision* d : loose) {
        if (!d || !IsReserveDivision(*d)) continue;
        c.reserveDivisions.Remove(d);
        Disband(d);
    }
    c.mobilization = -c.mobilization;
    return kEventTaken;
}

// ---- 454: an army revolts ------------------------------------------------------------------

// Decided where the simulation runs: the new armies take their ids from
// that machine's range, and every machine applies the same messages.
int OnArmyRevoltEffect(CCountry& c, CZUEvent* m) {
    if (!HookSimulationAllowed() || !GetCountryByIndex(kCountryRebels)) return kEventTaken;
    // A value of 1 or more is a province and limits the revolt to its state; if that has no state,
    // nothing happens. A value below 1 covers the whole country.
    const int a = m->GetInt(kField);
    const CState* s = a >= 1 ? StateOf(a) : nullptr;
    if (a >= 1 && !s) return kEventTaken;
    const int percent = RoundEven(m->GetFloat(24));
    // A share of 0 or below makes no division revolt.
    if (percent <= 0) return kEventTaken;
    // Every k-th division revolts, counted across all units. At 25 percent k is 4 and the counter
    // starts at 2, so the 3rd, 7th and 11th divisions go. The integer division makes the share
    // coarse: 40 percent gives k = 2, which is half. Above 100 percent the quotient is 0 and is
    // raised to 1, so each division counted revolts.
    const int k = std::max(1, 100 / percent);
    int counter = std::max(1, k / 2);
    struct SRevolt {
        CObjectId division;
        int province;
    };
    // The divisions are noted by id first and moved afterwards, since the messages below change
    // the unit lists being walked.
    std::vector<SRevolt> revolts;
    for (CUnit* u : c.units) {
        // Armies that are retreating or in battle are left out, and their divisions do not advance
        // the counter.
        if (!u || u->deleted || !u->IsArmy() || u->retreating || u->battle || u->owner != &c || u->province <= 0)
            continue;
        if (s && StateOf(u->province) != s) continue;
        for (CDivision* d : u->divisions) {
            if (!d) continue;
            if (counter < k) {
                ++counter;
                continue;
            }
            revolts.push_back({d->GetId(), u->province});
            counter = 1;
        }
    }
    const CObjectId rebels(kIdTypeCountry, kCountryRebels);
    // Each revolting division gets an army of its own. The order matters: the army is created
    // under C, then receives the division, and only then passes to the rebels, so that it does not
    // change sides empty.
    for (const SRevolt& r : revolts) {
        SNewUnitRecord unit;
        unit.province = r.province;
        unit.creationDate = popsupport::Today();
        unit.unit = NewObjectId();
        unit.secondId = NewObjectId();
        BroadcastEvent(new CCreateArmyEvent(kMsgCreateArmy, c.OwnId(), unit));
        BroadcastEvent(new CDivisionMoveEvent(kMsgMoveDivision, c.OwnId(), unit.unit, r.division, 0));
        BroadcastEvent(new CUnitFlagEvent(kMsgSwitchAllegiance, rebels, unit.unit, 1));
    }
    return kEventTaken;
}

// ---- 433: a port revolts -----------------------------------------------------------------

int OnPortRevolt(CCountry& c, CZUEvent* m) {
    if (!HookSimulationAllowed()) return kEventTaken;
    CProvince* p = FindProvince(m->GetInt(kField));
    const int x = m->GetInt(24);
    CCountry* other = IsCountryIndex(x) ? GetCountryByIndex(x) : nullptr;
    if (!p || !other || !p->HasUsablePort() || p->controller != &c) return kEventTaken;
    // The link counts from either side, as it may be recorded at just one of the two countries.
    const bool civilWar = c.civilWarPartner == x || other->civilWarPartner == c.GetIndex();
    std::vector<CUnit*> inPort;
    ForEachUnitOf(*p, [&](CUnit* u) {
        if (u && !u->deleted && u->IsNavy() && u->owner == &c) inPort.push_back(u);
    });
    for (CUnit* u : inPort) {
        // Each ship unit draws its own number from 0 to 99. From 0 to 14 it goes over to X if it
        // has divisions. From 15 to 29 it is deleted, and so is a unit without divisions that drew
        // less, except between civil war partners. From 30 on it stays as it is.
        const int r = GameRandom() % 100;
        if (r <= 14 && !u->divisions.IsEmpty())
            BroadcastEvent(new CUnitFlagEvent(kMsgSwitchAllegiance, CObjectId(kIdTypeCountry, x), u->GetId(), 0));
        else if (r < 30 && !civilWar)
            BroadcastEvent(new CUnitFlagEvent(kMsgUnitDelete, c.OwnId(), u->GetId(), 1));
    }
    return kEventTaken;
}

// ---- 62: a division defects ---------------------------------------------------------------

int OnDivisionDefects(CCountry& c, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CObjectIdEvent::kSubjectOffset);
    auto* d = id.IsNull() ? nullptr : dynamic_cast<CDivision*>(CIdTable::FindById(id));
    // Only a division that belongs to a unit can defect; one waiting in a reserve list is ignored.
    if (!d || !d->unit) return kEventTaken;
    // The place is read while the division still has its unit, because the link is cut further
    // down.
    const std::string place = warpeace::ProvinceName(d->unit->province);
    if (d->owner && d->owner->IsLocalHuman())
        warpeace::Show("DIVDEF", c.GetIndex(), {d->GetName(), place, c.GetName()}, place);
    else if (c.IsLocalHuman())
        warpeace::Show("DIVDEFUS", c.GetIndex(), {d->GetName(), place, c.GetName()}, place);
    // The old unit is kept in a local, as it is still needed after the division has lost its link
    // to it, to see whether it is now empty.
    CUnit* unit = d->unit;
    unit->RemoveDivision(d);
    d->unit = nullptr;
    d->owner = &c;
    // A unit left without divisions goes on every machine alike, as after a
    // demobilisation.
    if (unit->divisions.IsEmpty() && !unit->deleted && unit->owner) unit->owner->DeleteUnit(unit->GetId());
    // The defector waits without a unit in C's reserve list, and the test keeps it from being
    // listed twice.
    if (!c.reserveDivisions.Contains(d)) c.reserveDivisions.AddTail(d);
    return kEventTaken;
}

} // namespace

// The slot numbers are positions in the handler table, not message numbers. OnAreaEffect is
// entered twice because 384 and 385 share it, and it tells them apart by the id of the message.
void InstallProvinceEffectHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[30] = &OnMarkColonyState;
    slot[52] = &OnGrantStatehood;
    slot[152] = &OnIncreaseMilitarySize;
    slot[153] = &OnDecreaseMilitarySize;
    slot[154] = &OnMobilise;
    slot[155] = &OnDemobilise;
    slot[177] = &OnAddPopEffect;
    slot[178] = &OnDivisionDefects;
    slot[187] = &OnArmyRevoltEffect;
    slot[192] = &OnLifeSustainabilityEffect;
    slot[208] = &OnPortRevolt;
    slot[214] = &OnProvincePointsEffect;
    slot[229] = &OnAreaEffect;
    slot[230] = &OnAreaEffect;
}
