// The country's handlers of the effects that change its unit types and
// divisions, its numeric modifiers, its research factors and technology
// lists, its reforms, its party lists and a few flags. They run alike on
// every machine and post nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "country/CountrySimulation.h"
#include "military/Division.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Reform.h"

namespace {

// The payload starts right after the event header; further fields follow at the byte offsets added
// to this.
constexpr int kField = kEventHeaderSize;
constexpr int16_t kIdTypeParty = 9;
constexpr int16_t kIdTypeTechnology = 17;
constexpr int kExpenseSocial = 4;
// Account index under which OnSetReform books the one-time cost of a reform.
constexpr int kCategoryTheoretical = 4;
constexpr int kCategoryApplication = 5;
// The relation loop in ChangeGovernment stops before this index, so it visits countries 0 to 295.
constexpr int kRebelIndex = 296;

// Nearest integer, halves to the even neighbour.

float AtLeast(float v, float floor) {
    return v < floor ? floor : v;
}

// ---- unit-type effects --------------------------------------------------

enum UnitKind : int {
    // The numbers are part of the message: the kind field is compared with them directly, so
    // inserting an entry in the middle would shift the meaning of those after it. Counting from
    // here, kSpeed is 6 and kTransportCapacity 17.
    kShockAttack = 0,
    kFireAttack,
    kDefense,
    kBuildCost,
    kBuildTime,
    kManpower,
    kSpeed,
    kMaxOrganisation,
    kMaxElan,
    kReliability,
    kSupplyConsumption,
    kGunAttack,
    kTorpedoAttack,
    kShoreBombardment,
    kRange,
    kVisibility,
    kDetection,
    kTransportCapacity,
};

// Changes the country's template of a type. The record is cast to its land or naval form after
// asking which it is, and a kind that does not fit, such as gun attack on a land type, is ignored.
void ApplyToRecord(CUnitTypeRecord& r, int kind, float v) {
    auto* land = r.IsLand() ? static_cast<LandDivision*>(&r) : nullptr;
    auto* naval = r.IsNaval() ? static_cast<NavalDivision*>(&r) : nullptr;
    switch (kind) {
    case kShockAttack: if (land) land->shockAttack += v; break;
    case kFireAttack: if (land) land->fireAttack += v; break;
    case kDefense: r.defense += v; break;
    // Build time is changed in whole steps: 2.6 adds 3, and 2.5 adds 2 because halves go to the
    // even neighbour.
    case kBuildTime: r.buildtime += RoundEven(v); break;
    case kSpeed: r.speed += v; break;
    case kMaxOrganisation: r.organisation += v; break;
    case kMaxElan: r.maxElan += v; break;
    case kReliability: r.reliability += v; break;
    case kSupplyConsumption: r.supplyconsumption += v; break;
    case kGunAttack: if (naval) naval->gunAttack += v; break;
    case kTorpedoAttack: if (naval) naval->torpedoAttack += v; break;
    case kShoreBombardment: if (naval) naval->shoreBombardment += v; break;
    case kRange: if (naval) naval->range += v; break;
    case kVisibility: if (naval) naval->visibility += v; break;
    case kDetection: if (naval) naval->detection += v; break;
    case kTransportCapacity: if (naval) naval->transportCapability += v; break;
    default: break;
    }
}

// The counterpart of ApplyToRecord for a division that already exists. Build time has no place
// here, and several values are kept from going below zero.
void ApplyToDivision(CDivision& d, int kind, float v) {
    const bool land = d.IsLand();
    const bool naval = d.IsNaval();
    // With an organisation of 3, a change of -5 ends at 0 and not at -2.
    auto floored = [v](float& f) { f = AtLeast(f + v, 0.0f); };
    switch (kind) {
    case kShockAttack: if (land) d.shockAttack += v; break;
    case kFireAttack: if (land) d.fireAttack += v; break;
    case kDefense: d.defense += v; break;
    case kSpeed: d.speed += v; break;
    case kMaxOrganisation: floored(d.organisation); break;
    case kMaxElan: d.maxElan += v; break;
    case kReliability: d.reliability += v; break;
    case kSupplyConsumption: floored(d.supplyConsumption); break;
    case kGunAttack: if (naval) d.gunAttack += v; break;
    case kTorpedoAttack: if (naval) d.torpedoAttack += v; break;
    case kShoreBombardment: if (naval) floored(d.shoreBombardment); break;
    case kRange: if (naval) floored(d.range); break;
    case kVisibility: if (naval) floored(d.visibility); break;
    case kDetection: if (naval) floored(d.detection); break;
    case kTransportCapacity: if (naval) floored(d.transportCapability); break;
    default: break;
    }
}

// One layout shared by the division and brigade effects. A zero in when extends the change to
// existing divisions; other values leave them as they are and change the record alone.
struct UnitTypePayload {
    float v;
    int when;
    int type;
    int kind;
};

UnitTypePayload ReadUnitTypePayload(const CZUEvent* m) {
    // Four fields of four bytes each, in the order of the struct, so the initialiser must follow
    // any change to the members.
    return {m->GetFloat(kField), m->GetInt(kField + 4), m->GetInt(kField + 8), m->GetInt(kField + 12)};
}

// 417: the country's record of a division type, and with when 0 every
// division of that type that the country owns, wherever its unit is listed.
int OnDivisionTypeEffect(CCountry& c, CZUEvent* m) {
    const UnitTypePayload p = ReadUnitTypePayload(m);
    // The type comes from the message and is used to fetch the record below, so it is checked
    // before anything is touched.
    if (p.type < 0 || p.type >= kDivisionTypeSlots) return kEventTaken;
    if (p.when == 0) {
        std::vector<CDivision*> collected;
        // A unit may stand in the list of a country that is not its owner. The lists of all
        // countries are searched, and the owner decides.
        for (int i = 0; i < kCountryCount; ++i) {
            CCountry* holder = GetCountryByIndex(i);
            if (!holder) continue;
            for (CUnit* unit : holder->units) {
                if (!unit || unit->owner != &c) continue;
                for (CDivision* d : unit->divisions) {
                    if (!d || d->type != p.type) continue;
                    // A division met twice during the search must be changed once, or a bonus of 5
                    // would become 10.
                    if (std::find(collected.begin(), collected.end(), d) == collected.end())
                        collected.push_back(d);
                }
            }
        }
        // Reserve divisions belong to no unit list, so the search above cannot be relied on to
        // find them.
        for (CDivision* d : c.reserveDivisions)
            if (d && d->type == p.type) collected.push_back(d);
        // The changes start when the gathering is complete, which keeps the search apart from the
        // modification.
        for (CDivision* d : collected) ApplyToDivision(*d, p.kind, p.v);
    }
    // The record changes whatever when says; a type without a record is passed over.
    if (CUnitTypeRecord* record = c.GetDivisionTypeRecord(p.type)) ApplyToRecord(*record, p.kind, p.v);
    return kEventTaken;
}

// 418: the same for a brigade type, over the country's own unit list.
int OnBrigadeTypeEffect(CCountry& c, CZUEvent* m) {
    const UnitTypePayload p = ReadUnitTypePayload(m);
    if (p.type < 0 || p.type >= kExtraTypeSlots) return kEventTaken;
    if (p.when == 0) {
        std::vector<CDivision*> collected;
        // Matching uses the division's extra and not its type. ApplyToDivision then decides
        // between land and naval by the division that carries the brigade.
        for (CUnit* unit : c.units)
            if (unit)
                for (CDivision* d : unit->divisions)
                    if (d && d->extra == p.type) collected.push_back(d);
        for (CDivision* d : c.reserveDivisions)
            if (d && d->extra == p.type) collected.push_back(d);
        for (CDivision* d : collected) ApplyToDivision(*d, p.kind, p.v);
    }
    if (CUnitTypeRecord* record = c.GetItemTypeRecord(p.type)) ApplyToRecord(*record, p.kind, p.v);
    return kEventTaken;
}

int OnGainUnitModel(CCountry& c, CZUEvent* m) {
    // Only a model the unit type has: the country's list is saved, and a
    // save naming a model the type lacks is refused when it is read.
    const int type = m->GetInt(kField + 4), model = m->GetInt(kField);
    // The order of the tests matters: the type is known to be in range before it is used to ask
    // for the model count.
    if (type < 0 || type >= kDivisionTypeSlots || model < 0 || model >= WorldUnitModels().GetModelCount(type))
        return kEventTaken;
    c.AddUnitModel(type, model);
    return kEventTaken;
}

int OnSetUnitTypeAllowed(CCountry& c, CZUEvent* m) {
    const int type = m->GetInt(kField);
    const bool allowed = m->GetByte(kField + 4) != 0;
    const bool brigade = m->GetByte(kField + 5) != 0;
    // One type number serves two tables of different length, so the brigade byte picks the bound
    // as well as the array.
    if (brigade) {
        if (type < 0 || type >= kExtraTypeSlots) return kEventTaken;
        c.allowedBrigades[type] = allowed;
    } else {
        if (type < 0 || type >= kDivisionTypeSlots) return kEventTaken;
        c.allowedDivisions[type] = allowed;
    }
    // The caps are brought up to date after a permission has changed; a refused type returns
    // before this. The stage is optional and may not be installed.
    if (CountryStages().computeUnitPriceCaps) CountryStages().computeUnitPriceCaps(c);
    return kEventTaken;
}

// ---- modifiers ------------------------------------------------------------

struct ModifierRow {
    int id;
    // A pointer to member lets one handler serve the whole table: adding a modifier of this form
    // takes a new row and no new code.
    float CCountry::* field;
    bool set; // set to the scaled value instead of adding it
    bool scaled;
    float floor;   // NAN: none
    float ceiling; // NAN: none
};

// NaN cannot be found with an equality test, which is why ApplyModifierEffect asks isnan before it
// applies a limit.
constexpr float kNone = NAN;

// The message id selects the row, and the search stops at the first match, so an id may appear
// once. Example: 313 with a value of 5 adds 0.05 to taxEff, which cannot end below 0.01.
const ModifierRow kModifierRows[] = {
    {300, &CCountry::railroadCostMod, false, true, 0.01f, kNone},
    {303, &CCountry::taToHit, false, true, 0.01f, kNone},
    {304, &CCountry::gaToHit, false, true, 0.01f, kNone},
    {306, &CCountry::popGrowthMod, false, true, 0.01f, 1.02f},
    {307, &CCountry::attritionMod, false, true, 0.01f, kNone},
    {308, &CCountry::workHourEff, false, true, 0.01f, kNone},
    {310, &CCountry::plurality, false, true, kNone, kNone},
    {312, &CCountry::bondSaleMod, false, true, kNone, kNone},
    {313, &CCountry::taxEff, false, true, 0.01f, kNone},
    {314, &CCountry::tariffEff, false, true, 0.01f, kNone},
    {315, &CCountry::loanInterestRate, false, true, 0.001f, kNone},
    {316, &CCountry::loanRepaymentEff, false, true, 0.01f, kNone},
    {317, &CCountry::barrelExploits, true, true, 0.01f, kNone},
    {318, &CCountry::infantryExploits, true, true, 0.01f, kNone},
    {323, &CCountry::capacityCostMod, false, true, 0.25f, kNone},
    {324, &CCountry::factoryCostMod, false, true, 0.25f, kNone},
    {326, &CCountry::capitalistBonus, false, true, 0.01f, kNone},
    {327, &CCountry::aristocratBonus, false, true, 0.01f, kNone},
    {328, &CCountry::richStrata, false, true, 0.25f, kNone},
    {329, &CCountry::middleStrata, false, true, 0.25f, kNone},
    {330, &CCountry::poorStrata, false, true, 0.25f, kNone},
    {339, &CCountry::minorityEmigration, false, true, 0.01f, kNone},
    {340, &CCountry::prestigeMod, false, true, 0.01f, kNone},
    {341, &CCountry::researchMod, false, true, 0.01f, kNone},
    {342, &CCountry::colonialMigration, false, true, 0.01f, kNone},
    {343, &CCountry::colonyCreationPrestigeMod, false, true, 0.01f, kNone},
    {344, &CCountry::sameCultureProvPrestigeMod, false, true, 0.01f, kNone},
    {345, &CCountry::defenseSpendingPrestigeMod, false, true, 0.01f, kNone},
    {387, &CCountry::crimeFightingEff, false, true, 0.01f, kNone},
    {447, &CCountry::educationModifier, false, true, 0.01f, kNone},
    {448, &CCountry::socialReformCostMod, false, true, 0.01f, kNone},
    {449, &CCountry::politicalReformCostMod, false, true, 0.01f, kNone},
    {451, &CCountry::diplomaticEfficiency, false, true, 0.01f, kNone},
    {455, &CCountry::badboy, false, false, kNone, kNone},
};

int ApplyModifierEffect(CCountry& c, CZUEvent* m) {
    const float v = m->GetFloat(kField);
    for (const ModifierRow& row : kModifierRows) {
        if (row.id != m->GetId()) continue;
        float& field = c.*row.field;
        // Scaled rows take percent: 40 becomes 0.4. For 317 and 318 that replaces the old value,
        // while badboy in row 455 takes the number as it is, so 2 adds 2.
        const float change = row.scaled ? v * 0.01f : v;
        field = row.set ? change : field + change;
        // The limits apply to the result and not to the change. A popGrowthMod of 1.0 raised by 3
        // percent stops at its ceiling of 1.02.
        if (!std::isnan(row.floor) && field < row.floor) field = row.floor;
        if (!std::isnan(row.ceiling) && field > row.ceiling) field = row.ceiling;
        break;
    }
    return kEventTaken;
}

int OnRaiseRailroadLevel(CCountry& c, CZUEvent* m) {
    const int level = m->GetInt(kField);
    // The level can rise but not fall, and 7 or more is refused outright instead of being cut to
    // 6: from 3, a message with 5 is taken, one with 2 or 8 is not.
    if (level > c.railroadLevel && level < 7) c.railroadLevel = level;
    return kEventTaken;
}

int OnRaiseFortLevel(CCountry& c, CZUEvent* m) {
    const int level = m->GetInt(kField);
    // The same rule as for railroads: a lower or equal level changes nothing, and 6 is the highest
    // accepted.
    if (level > c.fortLevel && level < 7) c.fortLevel = level;
    return kEventTaken;
}

int OnEventChance(CCountry& c, CZUEvent* m) {
    const int event = m->GetInt(kField);
    const float chance = m->GetFloat(kField + 4);
    bool matched = false;
    // The loop has no early exit, so if an event has several entries, each of them gets the
    // change.
    for (CEventChance* pair : c.eventChances)
        if (pair && pair->key == event) {
            pair->chance += chance;
            matched = true;
        }
    // An event without an entry starts at the given chance. The new object is handed to the list,
    // which holds the sole pointer to it.
    if (!matched) c.eventChances.AddTail(new CEventChance{event, chance});
    return kEventTaken;
}

// ---- research -----------------------------------------------------------------

int ResearchChange(CCountry& c, CZUEvent* m, int theoretical, int application, bool floored) {
    // The change is given in percent: -10 lowers the factor by 0.1.
    const float v = m->GetFloat(kField) * 0.01f;
    const int category = m->GetInt(kField + 4);
    // Stays negative for a category other than 4 or 5, and the message is then dropped before the
    // array is indexed.
    int slot = -1;
    if (category == kCategoryTheoretical) slot = theoretical;
    if (category == kCategoryApplication) slot = application;
    if (slot < 0) return kEventTaken;
    float& field = c.researchModifiers[slot];
    field += v;
    // Keeps a cost or time factor from reaching zero: 0.15 lowered by 0.1 ends at 0.1.
    if (floored) field = AtLeast(field, 0.1f);
    return kEventTaken;
}

int OnResearchCostModifier(CCountry& c, CZUEvent* m) {
    return ResearchChange(c, m, RESEARCH_COST_THEO, RESEARCH_COST_APP, true);
}
int OnResearchTimeModifier(CCountry& c, CZUEvent* m) {
    return ResearchChange(c, m, RESEARCH_TIME_THEO, RESEARCH_TIME_APP, true);
}
int OnResearchPositiveOffset(CCountry& c, CZUEvent* m) {
    // The two offsets are summed without the floor that cost and time have, so they may be zero or
    // negative.
    return ResearchChange(c, m, RESEARCH_POS_OFFSET_THEO, RESEARCH_POS_OFFSET_APP, false);
}
int OnResearchNegativeOffset(CCountry& c, CZUEvent* m) {
    return ResearchChange(c, m, RESEARCH_NEG_OFFSET_THEO, RESEARCH_NEG_OFFSET_APP, false);
}

int OnDeactivateTechnology(CCountry& c, CZUEvent* m) {
    const CObjectId id(kIdTypeTechnology, m->GetInt(kField));
    // The technology is listed once however often the effect fires.
    if (!c.deactivated.Contains(id)) c.deactivated.AddTail(id);
    return kEventTaken;
}

int OnAddResearchPoints(CCountry& c, CZUEvent* m) {
    c.researchPoints += float(m->GetInt(kField));
    return kEventTaken;
}

// ---- flags --------------------------------------------------------------------

int OnSetCivilized(CCountry& c, CZUEvent* m) {
    // The message says civilized while the field says primitive, so the byte is inverted.
    c.primitive = m->GetByte(kField) == 0;
    c.mobilization /= 10;
    return kEventTaken;
}
int OnSetSlavery(CCountry& c, CZUEvent* m) {
    c.slaves = m->GetByte(kField) != 0;
    return kEventTaken;
}
int OnSetNationalTrauma(CCountry& c, CZUEvent* m) {
    c.nationalTrauma = m->GetByte(kField) != 0;
    return kEventTaken;
}
int OnSetSeparatism(CCountry& c, CZUEvent* m) {
    c.separatism = m->GetByte(kField) != 0;
    return kEventTaken;
}
int OnSetRevanchism(CCountry& c, CZUEvent* m) {
    c.revanchism = m->GetByte(kField) != 0;
    return kEventTaken;
}
int OnTerminateLoans(CCountry& c, CZUEvent*) {
    // The debt is written off; cash is not touched.
    c.loan = 0.0f;
    return kEventTaken;
}

int OnCoastalFortEffect(CCountry&, CZUEvent* m) {
    if (CProvince* p = FindProvince(m->GetInt(kField))) {
        // The message carries a difference and not a level. It is rounded to whole levels, added
        // to the current one, and the stored field is then held at zero or above.
        p->SetCoastalFortLevel(float(p->GetCoastalFortLevel() + RoundEven(m->GetFloat(kField + 4))));
        if (p->coastalFort < 0) p->coastalFort = 0;
    }
    return kEventTaken;
}

int OnLandFortEffect(CCountry&, CZUEvent* m) {
    if (CProvince* p = FindProvince(m->GetInt(kField))) {
        p->SetLandFortLevel(float(p->GetLandFortLevel() + RoundEven(m->GetFloat(kField + 4))));
        // Land forts also have an upper limit: level 5 raised by 3 ends at 6.
        if (p->landFort > 6) p->landFort = 6;
        if (p->landFort < 0) p->landFort = 0;
    }
    return kEventTaken;
}

// ---- parties ----------------------------------------------------------------------

CObjectId PartyId(int number) {
    return CObjectId(kIdTypeParty, number);
}

int OnBanParty(CCountry& c, CZUEvent* m) {
    // Entries are appended without looking for an earlier one, so a party can be listed more than
    // once. OnAllowParty removes in a loop for that reason.
    c.bannedParties.AddTail(PartyId(m->GetInt(kField)));
    return kEventTaken;
}

int OnAllowParty(CCountry& c, CZUEvent* m) {
    const int party = m->GetInt(kField);
    // A number below 1 names no party and lifts every ban of the country. Otherwise Remove is
    // repeated until it finds no further copy.
    if (party >= 1)
        while (c.bannedParties.Remove(PartyId(party))) {
        }
    else
        c.bannedParties.RemoveAll();
    return kEventTaken;
}

int OnSleepParty(CCountry& c, CZUEvent* m) {
    const CObjectId id = PartyId(m->GetInt(kField));
    // Mirror of OnWakeParty: the party enters one list and its copies leave the other, so it does
    // not stay both slept and woken.
    c.sleptParties.AddTail(id);
    while (c.wokenParties.Remove(id)) {
    }
    return kEventTaken;
}

int OnWakeParty(CCountry& c, CZUEvent* m) {
    const CObjectId id = PartyId(m->GetInt(kField));
    c.wokenParties.AddTail(id);
    while (c.sleptParties.Remove(id)) {
    }
    return kEventTaken;
}

// ---- reforms -----------------------------------------------------------------------

enum ReformField {
    // Tells OnSetReform where a level goes: the first five name a field of the country directly,
    // the last sends it through the reform table.
    kFieldEstablishment,
    kFieldGovernment,
    kFieldExecutive,
    kFieldPartySystem,
    kFieldNationalValue,
    kFieldReform, // one of the eleven reforms of the world's reform table
};

struct ReformRow {
    // Ties a message id to its target. Of the last two members one is in use per row: reform for
    // kFieldReform, levels for the others.
    int id;
    ReformField field;
    int reform; // for kFieldReform
    int levels; // for the government fields
};

// The levels are exclusive bounds: 5 for the government accepts 0 to 4. Reform rows carry 0
// because ReformSlot judges their levels instead.
const ReformRow kReformRows[] = {
    {364, kFieldEstablishment, -1, 6},
    {365, kFieldGovernment, -1, 5},
    {366, kFieldExecutive, -1, 3},
    {367, kFieldPartySystem, -1, 3},
    {368, kFieldNationalValue, -1, 3},
    {369, kFieldReform, kReformVotingRights, 0},
    {370, kFieldReform, kReformPressRights, 0},
    {371, kFieldReform, kReformPoliticalParties, 0},
    {372, kFieldReform, kReformTradeUnions, 0},
    {373, kFieldReform, kReformPublicMeetings, 0},
    {374, kFieldReform, kReformMaximumWorkhours, 0},
    {375, kFieldReform, kReformMinimumWages, 0},
    {376, kFieldReform, kReformSafetyRegulations, 0},
    {377, kFieldReform, kReformHealthCare, 0},
    {378, kFieldReform, kReformUnemploymentSubsidies, 0},
    {379, kFieldReform, kReformPensionFunds, 0},
};

const ReformRow* FindReformRow(int id) {
    for (const ReformRow& row : kReformRows)
        if (row.id == id) return &row;
    // Null tells OnSetReform that the id has no row, and the message is then ignored.
    return nullptr;
}

// The relation change toward a country that keeps the old government.
float KeptGovernmentChange(int from, int to) {
    // The penalties depend on the direction: going from 0 to 1 costs 50, going back from 1 to 0
    // costs 20. The caller has already ruled out equal values.
    switch (from) {
    case 0: return to == 1 ? -50.0f : -100.0f;
    case 1: return to == 0 ? -20.0f : to == 2 ? -30.0f : -100.0f;
    case 2: return to == 1 ? -50.0f : -100.0f;
    case 3: return -25.0f;
    default: return -100.0f;
    }
}

void ChangeGovernment(CCountry& c, int to) {
    const int from = c.government;
    // A message that repeats the current government must not touch relations, or each repetition
    // would shift them again.
    if (to == from || !c.relationTable) return;
    const float kept = KeptGovernmentChange(from, to);
    // Relations are worked out while the old government is still in place; the new one is stored
    // after the loop.
    for (int k = 0; k < kRebelIndex; ++k) {
        CCountry* other = GetCountryByIndex(k);
        if (!other || other == &c) continue;
        const int g = other->government;
        float delta;
        // Three groups are affected: countries that still have the old form, those that already
        // have the new one (unless it is 3), and, on a change to 4, the rest. Going from 0 to 1,
        // countries at 0 lose 50, those at 1 gain 100 and the others are skipped.
        if (g == from)
            delta = kept;
        else if (g == to && to != 3)
            delta = 100.0f;
        else if (to == 4)
            delta = -100.0f;
        else
            continue;
        CRelation* mine = c.relationTable->Get(k);
        if (!mine) continue;
        // The other side gets the value read back from this record, not the same difference, so
        // both records agree afterwards even if they differed before.
        mine->SetValue(mine->GetValue() + delta);
        if (other->relationTable)
            if (CRelation* theirs = other->relationTable->Get(c.GetIndex())) theirs->SetValue(mine->GetValue());
    }
    c.government = to;
}

void StoreReformLevel(CCountry& c, int reform, int level) {
    switch (reform) {
    case kReformVotingRights: c.votingRights = level; break;
    case kReformPressRights: c.pressRights = level; break;
    case kReformPoliticalParties: c.politicalParties = level; break;
    case kReformTradeUnions: c.tradeUnions = level; break;
    // Public meetings are a yes or no, unlike the neighbouring reforms, which store their level.
    case kReformPublicMeetings: c.publicMeetings = level > 0; break;
    case kReformMaximumWorkhours: c.SetMaximumWorkhours(level); break;
    case kReformMinimumWages: c.welfare[WELFARE_MINIMUM_WAGES] = level; break;
    case kReformSafetyRegulations: c.welfare[WELFARE_SAFETY_REGULATIONS] = level; break;
    case kReformHealthCare: c.welfare[WELFARE_HEALTH_CARE] = level; break;
    case kReformUnemploymentSubsidies: c.welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES] = level; break;
    case kReformPensionFunds: c.welfare[WELFARE_PENSION_FUNDS] = level; break;
    default: break;
    }
}

// 364..379. A level outside its reform's levels is refused: it would name a
// row of another reform, or none.
int OnSetReform(CCountry& c, CZUEvent* m) {
    const ReformRow* row = FindReformRow(m->GetId());
    if (!row) return kEventTaken;
    const int level = m->GetInt(kField);
    if (row->field != kFieldReform) {
        // For these five fields the bound comes from the row, and a refused level leaves the
        // country unchanged.
        if (level < 0 || level >= row->levels) return kEventTaken;
        switch (row->field) {
        case kFieldEstablishment: c.establishment = level; break;
        case kFieldGovernment: ChangeGovernment(c, level); break;
        case kFieldExecutive: c.executiveDesignation = level; break;
        case kFieldPartySystem: c.partySystem = level; break;
        case kFieldNationalValue: c.nationalValue = level; break;
        default: break;
        }
        // Runs after the store so that the upkeep is computed from the new level.
        c.ComputeReformUpkeep();
        return kEventTaken;
    }
    const bool publicMeetings = row->reform == kReformPublicMeetings;
    // Public meetings take any level: above 0 is "yes".
    const int rowLevel = publicMeetings ? (level > 0 ? 1 : 0) : level;
    // A negative slot means the reform has no such level. Returning here comes before the cost and
    // the store, so a refused level is not charged.
    const int slot = ReformSlot(row->reform, rowLevel);
    if (slot < 0) return kEventTaken;
    // A zero byte charges the one-time cost as social expense; a non-zero byte grants the reform
    // free of charge.
    if (m->GetByte(kField + 4) == 0)
        if (const CReform* reform = GetReformBySlot(slot)) c.AddExpense(kExpenseSocial, reform->OneTimeCost(c.GetIndex()));
    StoreReformLevel(c, row->reform, rowLevel);
    // Taking the vote away stops a running campaign: its start is moved to the year before last,
    // so it lies more than 270 days back and OnSetRulingParty will not see an election day.
    if (row->reform == kReformVotingRights && level == 0 && c.IsElectionCampaign())
        c.lastCampaignStart.year = popsupport::Today().year - 2;
    // Public meetings leave the upkeep as it is; the other reforms have it computed again from the
    // stored level.
    if (!publicMeetings) c.ComputeReformUpkeep();
    return kEventTaken;
}

} // namespace

void InstallEffectUnitHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[156] = &OnDivisionTypeEffect;
    slot[157] = &OnBrigadeTypeEffect;
    slot[158] = &OnGainUnitModel;
    slot[159] = &OnSetUnitTypeAllowed;
    slot[160] = &OnResearchCostModifier;
    slot[161] = &OnResearchTimeModifier;
    slot[162] = &OnResearchPositiveOffset;
    slot[163] = &OnResearchNegativeOffset;
    slot[167] = &OnDeactivateTechnology;
    // One slot takes the messages of the whole modifier table; the row is found by message id.
    slot[170] = &ApplyModifierEffect;
    slot[172] = &OnRaiseRailroadLevel;
    slot[173] = &OnRaiseFortLevel;
    // OnSetReform is installed here and again at 183. It works from the message id and not from
    // the slot, so both entries behave alike.
    slot[174] = &OnSetReform;
    slot[179] = &OnBanParty;
    slot[180] = &OnAllowParty;
    slot[181] = &OnSleepParty;
    slot[182] = &OnWakeParty;
    slot[183] = &OnSetReform;
    slot[184] = &OnSetCivilized;
    slot[185] = &OnSetSlavery;
    slot[186] = &OnEventChance;
    slot[211] = &OnCoastalFortEffect;
    slot[212] = &OnLandFortEffect;
    slot[217] = &OnAddResearchPoints;
    slot[218] = &OnSetNationalTrauma;
    slot[219] = &OnSetSeparatism;
    slot[220] = &OnSetRevanchism;
    slot[221] = &OnTerminateLoans;
}
