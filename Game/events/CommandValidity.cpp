// Whether the commands of a list can still apply to the world: the list
// check prunes what cannot (or refuses a random event's whole list). Every
// country and province argument is looked up checked: a country outside
// 0..296 or an empty slot does not exist, a province outside 1..2863 makes
// the command invalid. Every machine judges a list alike.
#include <cmath>
#include <vector>

#include "core/IdTable.h"
#include "events/CommandRules.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Party.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

constexpr int16_t kIdTypeLeader = 6;
constexpr int16_t kIdTypeParty = 9;
constexpr int16_t kIdTypeUnit = 4712;

// Null both for an index out of range and for an empty slot, so one test by the caller covers
// both.
CCountry* CountryAt(int index) {
    return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr;
}

// Casting NaN or a float beyond the int range is undefined, so those give -1, which is no province
// number. Other values lose their fraction: 12.9 gives 12.
int Trunc(float v) {
    if (std::isnan(v) || v >= 2147483520.0f || v <= -2147483648.0f) return -1;
    return static_cast<int>(v);
}

bool OwnedBy(int province, const CCountry& c) {
    const CProvince* p = FindProvince(province);
    return p && p->owner == &c;
}

const CRelation* RelationOf(const CCountry& a, int b) {
    const CRelationTable* t = a.GetRelationTable();
    return t ? t->Get(b) : nullptr;
}

// Either check is enough, and both are told to ignore treaties. With neither operation installed
// the answer is false, which makes types 31 and 91 invalid.
bool CanFight(CCountry& attacker, int target) {
    const auto& ops = CommandOperations();
    return (ops.canDeclareWar && ops.canDeclareWar(attacker, target, true)) ||
           (ops.canDeclareColonialWar && ops.canDeclareColonialWar(attacker, target, true));
}

// The cast also gives null when the object under that id is of another class.
const CParty* PartyOf(int which) {
    return dynamic_cast<const CParty*>(FindObjectById(CObjectId(kIdTypeParty, which)));
}

bool UnitExists(int number) {
    return dynamic_cast<CUnit*>(CIdTable::FindById(CObjectId(kIdTypeUnit, number))) != nullptr;
}

} // namespace

// The verdict rests on the command, the country and the world; the firing is not consulted. A
// negative which or where refuses every type at once, those of the default case included, so
// placeholders must be resolved before this runs.
bool IsCommandValid(const CCommand& cmd, const SCommandFiring&, CCountry& c) {
    const int w = cmd.GetWhich();
    const int r = cmd.GetWhere();
    const float v = cmd.GetValue();
    const int n = cmd.GetWhen();
    if (w < 0 || r < 0) return false;
    switch (cmd.GetType()) {
    case 0: {
        const CProvince* p = FindProvince(r);
        return p && p->owner == &c;
    }
    case 20: case 27:
        return OwnedBy(w, c);
    case 12: case 51: case 59: case 163: case 2: case 4: case 5: case 19:
        return CountryAt(w) != nullptr;
    case 6: case 200:
        return w == 0 || CountryAt(w) != nullptr;
    case 7: case 8:
        return CountryAt(w) != nullptr && w != c.GetIndex();
    case 10: case 28:
        return FindObjectById(CObjectId(kIdTypeLeader, w)) != nullptr;
    case 11: case 32:
        // The reverse of the other country checks: the index must be in range but its slot still
        // empty.
        return IsCountryIndex(w) && !GetCountryByIndex(w);
    case 14: case 43: case 45: case 44: case 53:
        return OwnedBy(w, c);
    case 22: {
        const CProvince* p = FindProvince(w);
        return p && !p->IsWater() && !c.nationalProvinces.Contains(w);
    }
    case 24: {
        const CProvince* p = FindProvince(Trunc(v));
        return p && (p->owner == &c || p->claimant == c.GetIndex()) && CountryAt(w);
    }
    case 25: {
        const CProvince* p = FindProvince(w);
        // An unowned province still counts when its claimant is an existing country.
        return p && p->owner != &c && (p->owner || CountryAt(p->claimant));
    }
    case 26: {
        const CProvince* p = FindProvince(Trunc(v));
        return p && p->controller == &c && CountryAt(w);
    }
    case 31:
        return CountryAt(w) && CanFight(c, w);
    case 37: case 95: {
        const CParty* party = PartyOf(w);
        return party && !c.bannedParties.Contains(party->GetId()) && party->country == c.GetIndex();
    }
    case 38: case 39:
        return PartyOf(w) != nullptr;
    case 48: {
        const CProvince* p = FindProvince(r);
        return p && p->controller == &c;
    }
    case 49: {
        const CProvince* p = FindProvince(w);
        if (!p || p->owner == &c) return false;
        // Another country's province passes only with n at 0; an ownerless one goes by its
        // claimant, whatever n is.
        if (p->owner) return n == 0;
        return CountryAt(p->claimant) && p->claimant != c.GetIndex();
    }
    case 55: {
        // The relation is read from the other country's table towards this one, not the other way
        // round.
        const CRelation* rel = CountryAt(w) ? RelationOf(*CountryAt(w), c.GetIndex()) : nullptr;
        return rel && rel->atWar;
    }
    case 56: case 205: {
        const CRelation* rel = CountryAt(w) ? RelationOf(*CountryAt(w), c.GetIndex()) : nullptr;
        if (!rel) return false;
        // The two types are opposites: 56 needs the access to be absent, 205 needs it to be there.
        return cmd.GetType() == 56 ? !rel->militaryAccess : rel->militaryAccess != 0;
    }
    case 60:
        return CountryAt(w) && (v == -1 || UnitExists(Trunc(v))) && c.units.GetCount() > 0;
    case 61:
        return (w == -1 || UnitExists(w)) && c.units.GetCount() > 0;
    case 67: {
        const CProvince* origin = FindProvince(Trunc(v));
        if (!CountryAt(w) || !origin) return false;
        for (int id = 0; id <= 2863; ++id) {
            const CProvince* p = FindProvince(id);
            if (!p || p->area != origin->area) continue;
            // One province in the origin's area is enough. Ownership counts only with n at 0,
            // while a claim counts for any n.
            if ((p->owner == &c && n == 0) || p->claimant == c.GetIndex()) return true;
        }
        return false;
    }
    case 68: {
        if (v < 1 || !OwnedBy(w, c)) return false;
        // In the default rounding mode halves go to the even number, so 5.5 and 6.5 both give 6.
        // The range test has to come before b indexes allowedBuildings.
        const int b = static_cast<int>(std::nearbyint(v));
        if (b < 0 || b >= 59 || !c.allowedBuildings[b]) return false;
        const CProvince* p = FindProvince(w);
        // OwnedBy has already found the province, so p is not null here. Types 6 to 11 share one
        // slot of the province and 50 to 58 another; a filled slot refuses its whole range.
        if (b >= 6 && b <= 11 && p->resourceBuilding) return false;
        if (b >= 50 && b <= 58 && p->corruptionBuilding) return false;
        if (b >= 20 && b <= 49) return c.CanPlaceBuildingType(b, w);
        return true;
    }
    case 69: {
        // The value carries the type half of the id and which carries the number.
        const CObjectId id(static_cast<int16_t>(std::nearbyint(v)), w);
        const auto* b = dynamic_cast<const CBuilding*>(CIdTable::FindById(id));
        return b && b->level <= 1.0f;
    }
    case 70: {
        const CProvince* p = FindProvince(w);
        return p && p->owner == &c && p->corruptionBuilding;
    }
    case 90:
        return v <= 6;
    case 91: {
        const CProvince* p = FindProvince(w);
        if (!p || !p->owner || p->owner == &c) return false;
        CCountry& owner = *p->owner;
        // The province's owner is the attacker here and this country the target.
        if (!CanFight(owner, c.GetIndex())) return false;
        if (owner.IsAlliedWith(c.GetIndex()) || owner.IsOnSameWarSide(c.GetIndex())) return false;
        return owner.GetIndex() != Trunc(v);
    }
    case 92: {
        const CRelation* rel = RelationOf(c, w);
        if (!CountryAt(w) || !rel) return false;
        const CDate today = popsupport::Today();
        // Days are ignored: a guarantee from month 11 of 1836 counts 59 in month 10 of 1841 and
        // passes; a month later it counts 60 and fails.
        const int months = (today.year - rel->guaranteed.year) * 12 + (today.month - rel->guaranteed.month);
        return months < 60;
    }
    case 94:
        return cmd.GetWhichToken() == 0 || OwnedBy(w, c);
    case 193:
        return GetControllerKind(c.GetIndex()) == 0;
    case 196: {
        const auto& ops = CommandOperations();
        return r >= 1 && FindProvince(r) && ops.canBuildInProvince && ops.canBuildInProvince(c, w, r);
    }
    case 197:
        return n == 0 || (FindProvince(w) && FindProvince(w)->controller);
    case 198:
        return FindTechnology(w) != nullptr;
    case 201: {
        const CRelationTable* t = c.GetRelationTable();
        return t && t->HasSatelliteMaster();
    }
    case 203: {
        const CRelationTable* t = c.GetRelationTable();
        return t && t->HasDominionMaster();
    }
    case 202: case 204: {
        CCountry* other = CountryAt(w);
        const CRelationTable* t = other ? other->GetRelationTable() : nullptr;
        if (!t) return false;
        // Asks whether this country is the other one's master, where types 201 and 203 ask only
        // whether this country has a master.
        return cmd.GetType() == 202 ? t->GetSatelliteMaster() == c.GetIndex()
                                    : t->GetDominionMaster() == c.GetIndex();
    }
    default:
        return true;
    }
}

// For a random event the first invalid command ends the check, and repeats before it may already
// have been removed by then. Otherwise the walk goes on, and the index advances only when nothing
// was removed, because the next command then sits at the same place.
bool IsValid(CCommandList& list, const SCommandFiring& firing, CCountry& c) {
    std::vector<const CCountry*> warOwners;
    for (int i = 0; i < list.GetCommandCount();) {
        const CCommand& cmd = list.GetCommand(i);
        bool drop = false;
        if (cmd.GetType() == 91) {
            const CProvince* p = FindProvince(cmd.GetWhich());
            const CCountry* owner = p ? p->owner : nullptr;
            bool seen = false;
            for (const CCountry* o : warOwners)
                seen = seen || o == owner;
            // Only the first type 91 command against an owner is kept. A repeat is merely dropped,
            // so by itself it does not make a random event fail.
            if (!owner || seen)
                drop = true;
            else
                warOwners.push_back(owner);
        }
        if (!IsCommandValid(cmd, firing, c)) {
            if (firing.random) return false;
            drop = true;
        }
        if (drop)
            list.Remove(i);
        else
            ++i;
    }
    return true;
}
