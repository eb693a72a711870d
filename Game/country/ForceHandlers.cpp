// The country's handlers of its own orders about its forces and projects:
// divisions created, attached, detached, disbanded, refitted and
// reinforced; recruitments started, completed, prioritised and cancelled;
// research started, prioritised and cancelled; the investment split; a
// leader given to a unit. Every machine applies them alike; ids that name
// nothing, and values outside their ranges, change nothing.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryTag.h"
#include "world/Development.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Technology.h"
#include "world/UnitNames.h"

namespace {

// An object of either id table has the id.
bool IdInUse(const CObjectId& id) {
    // Both tables are asked because a hit in either one makes the id taken. The handlers that
    // create something call this before they allocate, so a message that carries a used id leaves
    // no half-made object behind.
    return CIdTable::FindById(id) || FindObjectById(id);
}

constexpr int kRebelIndex = 296;
constexpr int kExpenseDefence = 5;
constexpr int kDeactivateCommand = 192;
constexpr int kDeactivateTechnology = 426;
// Qualities run from 0 to 3; ValidQuality refuses 4 and above.
constexpr int kQualities = 4;

CDivision* FindDivision(const CObjectId& id) {
    // The cast turns an id that belongs to some other kind of object into null, so callers need a
    // single null test for unknown, null and wrong-kind ids alike.
    return id.IsNull() ? nullptr : dynamic_cast<CDivision*>(CIdTable::FindById(id));
}

CDevelopment* FindDevelopment(CCountry& c, const CObjectId& id) {
    // Searches only this country's own list, so an id of another country's recruitment comes back
    // as null. Empty entries are skipped.
    for (CDevelopment* dev : c.developments)
        if (dev && dev->GetId() == id) return dev;
    return nullptr;
}

CTechProject* FindProject(CCountry& c, const CObjectId& id) {
    for (CTechProject* p : c.researchProjects)
        if (p && p->id == id) return p;
    return nullptr;
}

bool ValidType(int type) {
    return type >= 0 && type < kDivisionTypeSlots;
}
bool ValidExtra(int extra) {
    return extra >= 0 && extra < kExtraTypeSlots;
}
bool ValidQuality(int quality) {
    return quality >= 0 && quality < kQualities;
}
// 0 (none) or a province that exists.
bool ValidProvince(int id) {
    return id == 0 || FindProvince(id) != nullptr;
}

CDate Today() {
    return popsupport::Today();
}

// A new division of the record's kind, or null when the record is neither.
CDivision* NewDivision(const CUnitTypeRecord& record) {
    // The caller owns the result until it hands the division to a unit or the pool, and must
    // delete it on any path that gives up before that.
    if (record.IsLand()) return new CLandDivision;
    if (record.IsNaval()) return new CNavalDivision;
    return nullptr;
}

// The division's manpower: its model's and its extra's.
float ModelManpower(const CDivision& d, const CCountry& c) {
    // This is the figure for a division at 100 strength; the caller scales it. A record that can't
    // be found adds nothing, and an extra of 0 means there is none.
    float manpower = 0.0f;
    if (const CUnitTypeRecord* model = Globals().GetUnitModel(d.type, d.model)) manpower += model->cost.manpower;
    if (d.extra > 0)
        if (const CUnitTypeRecord* item = c.GetChosenItem(d.extra)) manpower += item->cost.manpower;
    return manpower;
}

// The division leaves its unit or the pool; no other list holds it.
void Unlist(CCountry& c, CDivision& d) {
    // This only takes the division off the lists. The callers delete it straight afterwards, so a
    // list that still held it would point at freed memory.
    if (d.unit) d.unit->RemoveDivision(&d);
    c.reserveDivisions.Remove(&d);
}

// The list is read as pairs of lowest and highest type, both inclusive. With {4, 15, 18, 19},
// types 4 and 15 match, 16 and 17 do not, and 18 does.
bool NavalOf(int type, std::initializer_list<int> ranges) {
    const int* r = ranges.begin();
    for (size_t i = 0; i + 1 < ranges.size(); i += 2)
        if (type >= r[i] && type <= r[i + 1]) return true;
    return false;
}

// --- divisions ---------------------------------------------------------------------

// The older ship that a new one of the type retires, in the first fleet of
// the country that stands in a province and no computer agent leads. Only
// the machine that runs the simulation knows which fleets the computer
// leads, so it alone chooses; its disband reaches every machine.
void RetireOlderShip(CCountry& c, int newType) {
    if (!HookSimulationAllowed()) return;
    std::vector<int> replaced;
    switch (newType) {
    case 4: replaced = {19}; break;
    case 11: replaced = {20}; break;
    case 12: replaced = {21, 20}; break;
    case 16: replaced = {18, 17, 19}; break;
    // Any other type retires nothing, so the fleets are not walked at all.
    default: return;
    }
    for (CUnit* unit : c.units) {
        if (!unit || !unit->IsNavy() || unit->owner != &c || unit->province == 0 || unit->deleted || unit->agent)
            continue;
        // Divisions are the outer loop, so the order of ships in the fleet decides and the order
        // of the types does not. When a 16 arrives, a fleet that lists a 19 before an 18 loses the
        // 19.
        for (CDivision* d : unit->divisions)
            for (int type : replaced)
                if (d && d->type == type) {
                    c.PostDisbandDivision(*d, 1);
                    return;
                }
        // The search ends with the first fleet that qualifies, even when it holds no ship to
        // retire; later fleets are not looked at.
        return;
    }
}

int OnCreateDivision(CCountry& c, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CCreateUnitEvent::kDivisionOffset);
    const int type = m->GetInt(CCreateUnitEvent::kUnitTypeOffset);
    const int extra = m->GetInt(CCreateUnitEvent::kExtraTypeOffset);
    const int province = m->GetInt(CCreateUnitEvent::kProvinceOffset);
    const int quality = m->GetInt(CCreateUnitEvent::kQualityOffset);
    const int modelNumber = m->GetInt(CCreateUnitEvent::kModelOffset);
    const int days = m->GetInt(CCreateUnitEvent::kDaysOffset);
    // Everything is checked before the division is allocated, so a refused message changes nothing
    // and leaves nothing to free.
    if (id.IsNull() || IdInUse(id) || !ValidType(type) || !ValidExtra(extra) || !ValidQuality(quality) ||
        !ValidProvince(province) || days < 0)
        return kEventTaken;
    const CUnitTypeRecord* model = Globals().GetUnitModel(type, modelNumber);
    if (!model) return kEventTaken;
    CDivision* d = NewDivision(*model);
    if (!d) return kEventTaken;
    d->owner = &c;
    d->SetId(id);
    d->SetType(*model, extra);
    d->culture = m->GetInt(CCreateUnitEvent::kCultureOffset);
    d->quality = quality;
    d->home = province;
    d->location = province;
    const CObjectId popId = m->GetObjectId(CCreateUnitEvent::kPopOffset);
    d->SetRecruitPop(popId.id);
    d->partisan = m->GetByte(CCreateUnitEvent::kPartisanOffset) != 0;
    // A rising names the pop that rose: the rebels' division, or a partisan
    // one raised for another country. Every machine marks the pop here as it
    // applies the message, so none rises twice on any of them.
    if (!popId.IsNull() && (c.GetIndex() == kCountryRebels || d->partisan))
        if (auto* pop = dynamic_cast<CPop*>(CIdTable::FindById(popId)); pop && pop->rebelUnit.IsNull())
            pop->SetRaisedUnit(id);
    d->SetName(MakeDivisionName(c, type, quality).c_str());
    // The message carries a number of days, not a date. Each machine adds it to its own current
    // day, so 0 days means ready today.
    CDate ready = Today();
    ready.AddDays(days);
    d->date = ready;
    c.reserveDivisions.AddTail(d);
    // The factor multiplies the strength the division has after SetType, so 0.5 halves it. A NaN
    // or infinite factor is ignored, because it would spread into every later sum made with the
    // strength.
    const float factor = m->GetFloat(CCreateUnitEvent::kStrengthOffset);
    if (std::isfinite(factor)) d->strength *= factor;
    if (!popsupport::AcceptsCulture(c, d->culture)) d->reliability -= 2.0f;
    // Ships of types 4 to 15, 18 and 19 bring 2 prestige when they are created. OnDisbandDivision
    // takes 2 away again for a narrower set of types.
    if (d->IsNaval() && NavalOf(type, {4, 15, 18, 19})) c.AddPrestige(2.0f);
    if (d->IsNaval()) RetireOlderShip(c, type);
    return kEventTaken;
}

int OnAttachDivision(CCountry& c, CZUEvent* m) {
    CDivision* d = FindDivision(m->GetObjectId(CDivisionMoveEvent::kDivisionOffset));
    CUnit* unit = c.FindUnitById(m->GetObjectId(CDivisionMoveEvent::kUnitOffset));
    // An order to join the unit it is already in stops here; otherwise it would cost the division
    // elan and change the army's dig-in for no move at all.
    if (!d || !unit || unit->deleted || d->unit == unit) return kEventTaken;
    // A division joins its own kind of unit.
    if (d->IsLand() != unit->IsArmy()) return kEventTaken;
    CUnit* old = d->unit;
    // Only a move out of another unit costs elan, and only for a country under human control,
    // local or remote. A division that comes from the pool keeps its elan.
    if (old) {
        old->RemoveDivision(d);
        if (GetControllerKind(c.GetIndex()) == CONTROLLER_LOCAL_HUMAN ||
            GetControllerKind(c.GetIndex()) == CONTROLLER_REMOTE_HUMAN) d->elan = std::fmax(0.0f, d->elan - 5.0f);
    }
    if (CArmy* army = unit->AsArmy()) {
        const CArmy* oldArmy = old ? old->AsArmy() : nullptr;
        const float oldDigIn = oldArmy ? oldArmy->digIn : 0.0f;
        // This is the average over the divisions, with the newcomer bringing the dig-in of its old
        // army, or 0 from the pool. Two divisions at 6 joined by one from 0 give (0 - 6) / 3 + 6 =
        // 4. It must run before AddDivision, since the + 1 stands for the newcomer.
        army->digIn = (oldDigIn - army->digIn) / float(army->DivisionCount() + 1) + army->digIn;
    }
    c.reserveDivisions.Remove(d);
    unit->AddDivision(d);
    // Location and ready date matter while a division waits in the pool; in a unit both are reset.
    d->location = 0;
    d->date = CDate();
    // A count of 1 means the unit was empty until now, so its arrival in the province is checked
    // with its first division. This is done only where the simulation runs, for units without an
    // agent, and when a check has been installed.
    if (unit->DivisionCount() == 1 && !unit->agent && HookSimulationAllowed())
        if (auto check = UnitSeams().checkUnitArrival) check(*unit, unit->province);
    return kEventTaken;
}

int OnDisbandDivision(CCountry& c, CZUEvent* m) {
    CDivision* d = FindDivision(m->GetObjectId(CDivisionFlagEvent::kDivisionOffset));
    if (!d) return kEventTaken;
    const bool full = m->GetByte(CDivisionFlagEvent::kFlagOffset) != 0;
    CCountry* unitOwner = d->unit ? d->unit->owner : nullptr;
    if (d->strength > 0.0f) {
        // Strength works as a percentage here, and a disband that is not full gives back half.
        // With a manpower of 10 and a strength of 80, a full one returns 8 and the other 4.
        const float manpower = ModelManpower(*d, c) * d->strength / (full ? 100.0f : 200.0f);
        // When the division serves in another country's unit, that country receives the manpower;
        // otherwise it goes to the country that gave the order.
        CCountry* to = unitOwner && unitOwner != &c ? unitOwner : &c;
        to->AddManpower(manpower);
    }
    // The pop is looked up by the division's own id in its home province, so this has to come
    // before the delete.
    if (c.GetIndex() == kRebelIndex)
        if (CProvince* home = FindProvince(d->home)) home->CalmPopById(d->GetId());
    // The ranges are 4 to 6, 9 to 15 and 18 to 19, so disbanding a type 7 or 8 costs no prestige.
    // A full disband costs none for any type.
    if (!full && d->IsNaval() && NavalOf(d->type, {4, 6, 9, 15, 18, 19})) c.AddPrestige(-2.0f);
    Unlist(c, *d);
    delete d;
    return kEventTaken;
}

int OnDetachDivision(CCountry& c, CZUEvent* m) {
    CDivision* d = FindDivision(m->GetObjectId(CDivisionMoveEvent::kDivisionOffset));
    // A division without a unit is left alone, which also keeps a second detach order from listing
    // it in the pool twice.
    if (!d || !d->unit) return kEventTaken;
    CUnit* unit = d->unit;
    unit->RemoveDivision(d);
    const int province = unit->province;
    const CProvince* p = FindProvince(province);
    const bool hostile = p && p->controller && c.IsAtWarWith(p->controller->GetIndex());
    // The division keeps the unit's province as its location only if the unit can enter it and its
    // controller is not at war with the country. Otherwise the location is 0, for none.
    d->location = (!unit->CanEnter(province) || hostile) ? 0 : province;
    CDate ready = Today();
    if (d->IsLand()) {
        ready.AddDays(3);
    } else {
        // A ship is repaired to its full strength in the yard: a day for
        // each point it lacks, and one more.
        const float max = d->MaxStrength();
        const float lacking = std::max(0.0f, max - d->strength);
        // The cast drops the fraction: a ship that lacks 14.5 points waits 15 days, and an
        // undamaged one waits 1.
        ready.AddDays(static_cast<int>(lacking + 1.0f));
        // The strength is raised at once; only the ready date stands for the time in the yard.
        d->strength = max;
    }
    d->date = ready;
    c.reserveDivisions.AddTail(d);
    return kEventTaken;
}

// Days until a refitted division comes back: what it lacks of its full
// strength takes the whole build time of the model, the rest a fifth of it
// for a ship or a division already of the model, else half of it.
int RefitDays(const CDivision& d, const CUnitTypeRecord& model) {
    // Turns the missing strength into a fraction. With a build time of 100 and 30 points missing,
    // the result is 30 + 70 * 0.5 = 65 days for a new model, or 30 + 70 * 0.2 = 44 for the same
    // one.
    const float lacking = (d.MaxStrength() - d.strength) * 0.01f;
    const float t = float(model.buildtime);
    const bool sameModel = d.IsNaval() || d.model == model.modelNumber;
    return int(std::lround(lacking * t + t * (1.0f - lacking) * (sameModel ? 0.2f : 0.5f)));
}

int OnRefitDivision(CCountry& c, CZUEvent* m) {
    CDivision* d = FindDivision(m->GetObjectId(CDivisionFlagEvent::kDivisionOffset));
    // Only the country's own divisions: the order takes the division away.
    if (!d || d->owner != &c || !ValidType(d->type)) return kEventTaken;
    // A ship is refitted to the model it already has, while a land division moves up to the
    // country's best model of its type.
    const CUnitTypeRecord* best =
        d->IsNaval() ? Globals().GetUnitModel(d->type, d->model) : c.GetBestUnitModel(d->type);
    if (!best) return kEventTaken;
    CUnit* unit = d->unit;
    // A division in a unit must stand in the same cluster as the capital, and a ship also needs a
    // usable port there. A division in the pool passes without a test of place.
    if (unit) {
        const CProvince* at = FindProvince(unit->province);
        if (!at || !at->cluster || at->cluster != c.GetCapitalCluster()) return kEventTaken;
        if (d->IsNaval() && !at->HasUsablePort()) return kEventTaken;
    }
    const int days = RefitDays(*d, *best);
    // Only the simulating machine posts the order, so one new id is drawn for it. It is posted
    // before the delete below because its name, culture, quality and other values are read from
    // the old division.
    if (HookSimulationAllowed()) {
        CDate ready = Today();
        ready.AddDays(days);
        c.PostBuildUnit(NewObjectId(), d->type, d->extra, d->location, ready, d->GetName(), best->modelNumber,
                        d->culture, d->quality);
    }
    Unlist(c, *d);
    delete d;
    // The emptied unit goes at once, alike on every machine. (Marked and left
    // to a deletion message, it would stay: that message passes over a unit
    // already marked.)
    if (unit && unit->DivisionCount() == 0 && !unit->deleted) c.DeleteUnit(unit->GetId());
    return kEventTaken;
}

int OnReinforceDivision(CCountry& c, CZUEvent* m) {
    CDivision* d = FindDivision(m->GetObjectId(CReinforceEvent::kDivisionOffset));
    if (!d) return kEventTaken;
    const float need = d->ReinforcementManpower();
    // Written as a negation so that a NaN is refused along with zero and negative needs.
    if (!(need > 0.0f)) return kEventTaken;
    // With 5 manpower and a need of 20, the share is 0.25. The fmax keeps a negative stock from
    // giving a negative share.
    const float share = c.manpower >= need ? 1.0f : std::fmax(0.0f, c.manpower / need);
    // A share of less than all can round to a little more than the country
    // holds.
    c.manpower = std::fmax(0.0f, c.manpower - share * need);
    // The fraction of 100 points gained now. A share of 0.25 with 40 points missing gives 0.1:
    // strength rises by 10, elan falls by 10 and reinforcing becomes 2.
    const float f = share * (d->MaxStrength() - d->strength) * 0.01f;
    d->reinforcing = int(std::nearbyint(20.0f * f));
    d->strength += 100.0f * f;
    d->elan = std::fmax(0.0f, d->elan - 100.0f * f);
    return kEventTaken;
}

// --- recruitments ------------------------------------------------------------------

int OnCreateDevelopment(CCountry& c, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CBuildUnitEvent::kRecruitmentOffset);
    const int type = m->GetInt(CBuildUnitEvent::kUnitTypeOffset);
    const int extra = m->GetInt(CBuildUnitEvent::kExtraTypeOffset);
    const int quality = m->GetInt(CBuildUnitEvent::kQualityOffset);
    const int location = m->GetInt(CBuildUnitEvent::kLocationOffset);
    const int modelNumber = m->GetInt(CBuildUnitEvent::kModelOffset);
    if (id.IsNull() || IdInUse(id) || !ValidType(type) || !ValidExtra(extra) || !ValidQuality(quality) ||
        !ValidProvince(location))
        return kEventTaken;
    const CUnitTypeRecord* model = Globals().GetUnitModel(type, modelNumber);
    if (!model) return kEventTaken;
    auto* dev = new CDevelopment(m->GetText(CBuildUnitEvent::kNameOffset, CBuildUnitEvent::kNameWidth));
    dev->SetId(id);
    dev->type = type;
    dev->extra = extra;
    dev->quality = quality;
    dev->culture = m->GetInt(CBuildUnitEvent::kCultureOffset);
    dev->location = location;
    // The completion date arrives ready-made in the message, whereas OnCreateDivision counts days
    // from today.
    dev->date = m->GetDate(CBuildUnitEvent::kCompletionOffset);
    dev->model = modelNumber;
    dev->country = &c;
    // The cost is a sum: the model, the country's own record for the type and, with an extra, the
    // chosen item and the country's record for that. The total stays on the recruitment after
    // payment, because OnCancelDevelopment reads the manpower and leadership to return from it.
    dev->cost = model->cost;
    if (const CUnitTypeRecord* own = c.GetDivisionTypeRecord(type)) dev->cost.Add(own->cost);
    if (extra > 0) {
        if (const CUnitTypeRecord* item = c.GetChosenItem(extra)) dev->cost.Add(item->cost);
        if (const CUnitTypeRecord* own = c.GetItemTypeRecord(extra)) dev->cost.Add(own->cost);
    }
    dev->cost.Pay(c, 1.0f, kExpenseDefence);
    c.developments.AddTail(dev);
    return kEventTaken;
}

// 281 and 284: the recruitment becomes a division, in a unit or in the pool.
int CompleteDevelopment(CCountry& c, CZUEvent* m, bool intoUnit) {
    CDevelopment* dev = FindDevelopment(c, m->GetObjectId(CDeployUnitEvent::kReadyUnitOffset));
    const CObjectId divisionId = m->GetObjectId(CDeployUnitEvent::kDivisionOffset);
    if (!dev || divisionId.IsNull() || IdInUse(divisionId)) return kEventTaken;
    const CUnitTypeRecord* model = Globals().GetUnitModel(dev->type, dev->model);
    CDivision* d = model ? NewDivision(*model) : nullptr;
    // This is the one case here that answers "not taken": no model record, or a model that is
    // neither land nor naval. The recruitment stays in the list.
    if (!d) return kEventNotTaken;
    CUnit* unit = nullptr;
    if (intoUnit) {
        // The same id field serves two purposes: it names the unit to join or, when no such unit
        // is found, the id that a newly created unit will get.
        unit = c.FindUnitById(m->GetObjectId(CDeployUnitEvent::kUnitOffset));
        // A deleted unit or one of the wrong kind counts as none. If its id is still in a table,
        // the IdInUse test below then refuses the order.
        if (unit && (unit->deleted || unit->IsArmy() != d->IsLand())) unit = nullptr;
        if (!unit) {
            const int province = m->GetInt(CDeployUnitEvent::kProvinceOffset);
            const CObjectId unitId = m->GetObjectId(CDeployUnitEvent::kUnitOffset);
            if (!FindProvince(province) || unitId.IsNull() || IdInUse(unitId)) {
                // Nothing else holds the new division yet, so each early exit has to free it. The
                // recruitment is untouched and can still be completed by a later order.
                delete d;
                return kEventTaken;
            }
            if (d->IsLand())
                unit = c.CreateArmy(province, "", Today(), nullptr, nullptr, unitId);
            else
                unit = c.CreateNavy(province, "", Today(), nullptr, nullptr, unitId);
            if (!unit) {
                delete d;
                return kEventTaken;
            }
        }
    }
    d->owner = &c;
    d->SetId(divisionId);
    d->SetType(*model, dev->extra);
    d->SetName(dev->GetName());
    d->culture = dev->culture;
    d->quality = dev->quality;
    d->home = dev->location;
    if (intoUnit) {
        // A division placed in a unit starts at its full strength. One sent to the pool starts at
        // 100 with half its greatest elan, located at the capital.
        d->strength = d->MaxStrength();
        unit->AddDivision(d);
    } else {
        d->strength = 100.0f;
        d->elan = std::fmax(0.0f, d->MaxElan() * 0.5f);
        d->location = c.capital;
        c.reserveDivisions.AddTail(d);
    }
    // The recruitment goes last, since the division's name, culture, quality and home were taken
    // from it above.
    c.developments.Remove(dev);
    delete dev;
    return kEventTaken;
}

int OnDeployDevelopment(CCountry& c, CZUEvent* m) {
    return CompleteDevelopment(c, m, true);
}
int OnDevelopmentToPool(CCountry& c, CZUEvent* m) {
    return CompleteDevelopment(c, m, false);
}

int OnCancelDevelopment(CCountry& c, CZUEvent* m) {
    CDevelopment* dev = FindDevelopment(c, m->GetObjectId(CObjectIdEvent::kSubjectOffset));
    if (!dev) return kEventTaken;
    // Only the manpower and leadership of the stored cost come back, in full however far the
    // recruitment has got; the rest of the cost is not returned.
    c.AddManpower(dev->cost.manpower);
    c.AddLeadership(dev->cost.leadership);
    c.developments.Remove(dev);
    delete dev;
    return kEventTaken;
}

int OnPrioritiseDevelopment(CCountry& c, CZUEvent* m) {
    const CObjectId id = m->GetObjectId(CObjectIdEvent::kSubjectOffset);
    // The first construction of the id leaves its place (searched once) for
    // the head.
    auto at = c.developments.First();
    while (at && !(at->value && at->value->GetId() == id)) at = c.developments.Next(at);
    if (!at) return kEventTaken;
    CDevelopment* dev = at->value;
    c.developments.RemoveNode(at);
    c.developments.AddHead(dev);
    return kEventTaken;
}

// --- research ----------------------------------------------------------------------

template <class F> void ForEachDeactivation(const CTechnology& tech, F f) {
    // Passes on the target of each deactivating effect. Starting and cancelling research both go
    // through here, so a cancel looks for the same targets that the start announced.
    for (int i = 0; i < tech.effects.GetCommandCount(); ++i) {
        const CCommand& command = tech.effects.GetCommand(i);
        if (command.GetType() == kDeactivateCommand) f(command.GetWhich());
    }
}

int OnStartResearch(CCountry& c, CZUEvent* m) {
    CTechnology* tech = FindTechnology(m->GetObjectId(CStartResearchEvent::kTechnologyOffset));
    const CObjectId entry = m->GetObjectId(CStartResearchEvent::kEntryOffset);
    // An entry id that is already among the country's projects is refused, so the same message
    // applied twice starts one project.
    if (!tech || entry.IsNull() || FindProject(c, entry)) return kEventTaken;
    StartTechProject(c, *tech, entry, Today());
    ForEachDeactivation(*tech, [&c](int which) {
        auto* deactivate = new CCatalogueEvent(kDeactivateTechnology, CObjectId(kIdTypeCountry, c.GetIndex()), 0, 24);
        // The technology to deactivate is written directly after the event header.
        deactivate->SetInt(kEventHeaderSize, which);
        BroadcastEvent(deactivate);
    });
    return kEventTaken;
}

int OnCancelResearch(CCountry& c, CZUEvent* m) {
    CTechProject* project = FindProject(c, m->GetObjectId(CObjectIdEvent::kSubjectOffset));
    if (!project) return kEventTaken;
    if (project->technology)
        ForEachDeactivation(*project->technology, [&c](int which) {
            // The list can hold the same id more than once, so removal repeats until nothing is
            // left to remove.
            while (c.deactivated.Remove(CObjectId(17, which))) {
            }
        });
    c.researchProjects.Remove(project);
    delete project;
    return kEventTaken;
}

int OnPrioritiseResearch(CCountry& c, CZUEvent* m) {
    CTechProject* project = FindProject(c, m->GetObjectId(CResearchEntryEvent::kEntryOffset));
    if (!project) return kEventTaken;
    // Taken out first, then put at the head, so the project does not appear in the list twice.
    c.researchProjects.Remove(project);
    c.researchProjects.AddHead(project);
    return kEventTaken;
}

// --- investment and leaders --------------------------------------------------------

int OnInvestmentChange(CCountry& c, CZUEvent* m) {
    const float values[4] = {m->GetFloat(CInvestmentEvent::kConsumerOffset), m->GetFloat(CInvestmentEvent::kSupplyOffset),
                             m->GetFloat(CInvestmentEvent::kResearchOffset),
                             m->GetFloat(CInvestmentEvent::kProductionOffset)};
    // The four values are tested before the first is stored, so one bad value leaves the whole
    // split as it was.
    for (float v : values)
        if (!std::isfinite(v)) return kEventTaken;
    c.consumer = values[0];
    c.supply = values[1];
    c.research = values[2];
    c.production = values[3];
    return kEventTaken;
}

void LeaderToPool(CCountry& c, CUnit& unit) {
    CLeader* old = unit.assignedLeader;
    if (!old) return;
    // The leader may already be in the pool, and the test keeps him from being listed twice. Both
    // ends of the link are then cleared, so neither unit nor leader refers to the other.
    if (!c.leaders.Contains(old)) c.leaders.AddTail(old);
    old->SetUnit(nullptr);
    unit.assignedLeader = nullptr;
}

int OnAssignLeader(CCountry& c, CZUEvent* m) {
    CUnit* unit = c.FindUnitById(m->GetObjectId(CAssignLeaderEvent::kUnitOffset));
    if (!unit) return kEventTaken;
    const CObjectId leaderId = m->GetObjectId(CAssignLeaderEvent::kLeaderOffset);
    CLeader* leader = CLeader::FindById(leaderId);
    // A null id is the order to take the unit's leader away. An id that is not null but finds no
    // leader changes nothing.
    if (!leader) {
        if (leaderId.IsNull()) LeaderToPool(c, *unit);
        return kEventTaken;
    }
    // Repeating an assignment must not cost the divisions elan again.
    if (unit->assignedLeader == leader) return kEventTaken;
    // This has to come before the new leader is set, because it empties the unit's leader field.
    LeaderToPool(c, *unit);
    // The unit he leaves must forget him, or two units would point to the same leader.
    if (CUnit* previous = leader->GetUnit(); previous && previous->assignedLeader == leader)
        previous->assignedLeader = nullptr;
    unit->assignedLeader = leader;
    for (CDivision* d : unit->divisions)
        if (d) d->elan = std::fmax(0.0f, d->elan - 5.0f);
    leader->SetUnit(unit);
    leader->SetCountry(&c);
    // He now leads a unit, so he leaves the pool that LeaderToPool fills.
    c.leaders.Remove(leader);
    return kEventTaken;
}

} // namespace

// Sets only the slots of the handlers above and leaves the others as they are. Calling it again
// writes the same pointers.
void InstallForceHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[39] = &OnCreateDevelopment;
    slot[40] = &OnDeployDevelopment;
    slot[41] = &OnDevelopmentToPool;
    slot[100] = &OnInvestmentChange;
    slot[116] = &OnAssignLeader;
    slot[120] = &OnCreateDivision;
    slot[121] = &OnAttachDivision;
    slot[122] = &OnDetachDivision;
    slot[123] = &OnReinforceDivision;
    slot[124] = &OnDisbandDivision;
    slot[125] = &OnRefitDivision;
    slot[126] = &OnStartResearch;
    slot[127] = &OnPrioritiseResearch;
    slot[128] = &OnPrioritiseDevelopment;
    slot[129] = &OnCancelDevelopment;
    slot[130] = &OnCancelResearch;
}
