// Resolution of the placeholder arguments of a command list for one firing.
// Every random choice is element GameRandom() mod n of a candidate list
// collected in a fixed order, so every machine that seeds the generator from
// the firing message resolves alike.
#include <vector>

#include "core/IdTable.h"
#include "core/Random.h"
#include "events/CommandRules.h"
#include "military/Leader.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/CommandList.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/CultureSet.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// Walks a command list once per firing and replaces the negative placeholders in its arguments
// with concrete ids. For each command the fixed substitutions come first (capital, last pick),
// then the computed values, then the random picks, with helpers that gather candidates by command
// type. Most picks are also stored in LastPick(), which is how a later command written with -3
// gets the province or country an earlier one chose. The steps are order-dependent: several fire
// only while an argument is still -1, and every draw moves the shared generator on.
constexpr int kCultureSlots = 329;

// A random element of the candidates, or -1 without any.
int Pick(const std::vector<int>& candidates) {
    if (candidates.empty()) return -1;
    return candidates[static_cast<size_t>(GameRandom()) % candidates.size()];
}

// Picks into the argument and the last pick; an empty list changes nothing.
void PickInto(const std::vector<int>& candidates, int& argument) {
    // No draw is made either, so the random sequence does not advance and a later -3 still sees
    // the earlier pick.
    if (candidates.empty()) return;
    argument = Pick(candidates);
    LastPick().value = argument;
}

// Keeps the order of ownedProvinces, which decides the province a given draw lands on. Ids without
// a province are dropped before the predicate runs, so it can take a reference.
template <class F> std::vector<int> OwnedWhere(const CCountry& c, F&& keep) {
    std::vector<int> out;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && keep(*p)) out.push_back(id);
    }
    return out;
}

// A state is identified by its first province id; -1 stands for a missing province or one without
// a state.
int ProvinceStateOf(int id) {
    const CProvince* p = FindProvince(id);
    return p && p->state ? p->state->GetFirstProvinceId() : -1;
}

// Step 7: the most common culture (by pop records) that the country does
// not accept; 0 when none.
int UnacceptedMajority(const CCountry& c) {
    std::vector<int> counts(kCultureSlots, 0);
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops)
            if (pop->culture >= 0 && pop->culture < kCultureSlots) ++counts[static_cast<size_t>(pop->culture)];
    }
    int best = 0;
    int bestCount = 0;
    for (int culture = 0; culture < kCultureSlots; ++culture) {
        // A country without a culture set accepts nothing, so every culture competes.
        if (c.cultures && c.cultures->Contains(culture)) continue;
        // The strict comparison gives ties to the lowest index: five records each for cultures 12
        // and 40 yield 12.
        if (counts[static_cast<size_t>(culture)] > bestCount) {
            best = culture;
            bestCount = counts[static_cast<size_t>(culture)];
        }
    }
    return best;
}

void RemoveBuildingPick(CCommand& cmd, const CCountry& c) {
    // A which of 0 or more limits the search to that province's state; -2 means no limit, kept
    // apart from the -1 that ProvinceStateOf returns for a province without a state.
    const int onlyState = cmd.GetWhich() >= 0 ? ProvinceStateOf(cmd.GetWhich()) : -2;
    std::vector<const CBuilding*> candidates;
    for (const CState* s : c.states) {
        if (onlyState != -2 && s->GetFirstProvinceId() != onlyState) continue;
        for (const CBuilding* b : s->factories)
            if (b->GetId().id != LastPick().building) candidates.push_back(b);
    }
    // Set before the empty check, so a failed pick leaves -10. Being different from -1, it also
    // keeps the later country step from filling the argument.
    cmd.SetWhich(-10);
    if (candidates.empty()) return;
    const CBuilding* b = candidates[static_cast<size_t>(GameRandom()) % candidates.size()];
    cmd.SetValue(static_cast<float>(b->GetId().type));
    cmd.SetWhich(b->GetId().id);
    LastPick().building = b->GetId().id;
}

// Types not listed give an empty list, which leaves a which of -1 in place for the later country,
// leader, unit and technology steps.
std::vector<int> OwnedForWhich(const CCommand& cmd, const CCountry& c) {
    switch (cmd.GetType()) {
    case 27:
        return OwnedWhere(c, [&](const CProvince& p) { return p.controller == &c; });
    case 43: case 45: case 53: case 144:
        return OwnedWhere(c, [](const CProvince&) { return true; });
    case 44:
        return OwnedWhere(c, [](const CProvince& p) { return p.HasUsablePort(); });
    case 68: {
        const int type = static_cast<int>(cmd.GetValue());
        return OwnedWhere(c, [&](const CProvince& p) { return c.CanPlaceBuildingType(type, &p); });
    }
    case 70:
        return OwnedWhere(c, [](const CProvince& p) { return p.corruptionBuilding != nullptr; });
    default:
        return {};
    }
}

// Collects foreign or unowned land next to the country that is not yet among its national
// provinces. A province bordering two owned ones is listed twice and is therefore twice as likely
// to be drawn.
std::vector<int> AddcoreCandidates(const CCountry& c) {
    std::vector<int> out;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (int k = 0; k < p->adjacencyCount; ++k) {
            const CProvince* n = FindProvince(p->adjacency[k].neighbour);
            if (!n || n->IsWater() || n->owner == &c) continue;
            if (c.nationalProvinces.Contains(n->GetId().id)) continue;
            out.push_back(n->GetId().id);
        }
    }
    return out;
}

void GainBuildingPick(CCommand& cmd, const CCountry& c) {
    // The draw starts the scan somewhere in 20 to 48, and the scan then wraps from 49 back to 20.
    // Starting at 48 it tries 48, 49, 20, 21 and so on; 32 tries cover all 30 types. If none is
    // allowed, the value stays unchanged.
    int type = 20 + GameRandom() % 29;
    for (int n = 0; n < 32; ++n) {
        if (type >= 0 && type < 59 && c.allowedBuildings[type]) {
            cmd.SetValue(static_cast<float>(type));
            return;
        }
        if (++type > 49) type = 20;
    }
}

std::vector<int> ConstructCandidates(const CCommand& cmd, CCountry& c) {
    if (cmd.GetWhereRead() == -2)
        return OwnedWhere(c, [](const CProvince& p) { return !p.state || !p.state->IsColony(); });
    if (cmd.GetWhich() == 4)
        return OwnedWhere(c, [&](const CProvince& p) { return p.railroadLevel < c.railroadLevel; });
    std::vector<int> out;
    const auto& ops = CommandOperations();
    // The remaining case looks at unowned land with no construction under way, in ascending id
    // order. Without the canBuildInProvince hook the list stays empty.
    for (int id = 1; id <= 2863; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->IsLand() || p->owner || p->constructions.GetCount() > 0) continue;
        if (ops.canBuildInProvince && ops.canBuildInProvince(c, cmd.GetWhich(), id)) out.push_back(id);
    }
    return out;
}

std::vector<int> OwnedForWhere(const CCommand& cmd, const CCountry& c) {
    switch (cmd.GetType()) {
    case 0: {
        if (cmd.GetWhenToken() == 0) return OwnedWhere(c, [](const CProvince&) { return true; });
        // The when argument names a province whose state bounds the choice; if it has no state,
        // nothing qualifies.
        const int state = ProvinceStateOf(cmd.GetWhen());
        return OwnedWhere(c, [&](const CProvince& p) {
            return state != -1 && p.state && p.state->GetFirstProvinceId() == state;
        });
    }
    case 48: case 134: case 135: case 136: case 137: case 146: case 197:
        return OwnedWhere(c, [](const CProvince&) { return true; });
    case 88:
        return OwnedWhere(c, [&](const CProvince& p) { return p.goods != cmd.GetWhich(); });
    case 89:
        return OwnedWhere(c, [&](const CProvince& p) { return p.goods == cmd.GetWhich(); });
    default:
        return {};
    }
}

std::vector<int> CountryCandidates(const CCommand& cmd, const CCountry& c) {
    const CRelationTable* t = c.GetRelationTable();
    // Within reach means a shared border or a capital distance strictly below 6.
    auto diplomatic = [&](int i) { return c.borderNeighbours[i] || c.capitalDistances[i] < 6.0f; };
    std::vector<int> out;
    const int type = cmd.GetType();
    for (int i = 1; i < kCountryRebels; ++i) {
        if (i == c.GetIndex() || !GetCountryByIndex(i)) continue;
        bool take = false;
        switch (type) {
        case 2: case 3: case 12: case 19:
            take = diplomatic(i);
            break;
        case 6: {
            const CCountry* other = GetCountryByIndex(i);
            take = !other->GetRelationTable() || !other->GetRelationTable()->IsInAnyAlliance();
            break;
        }
        case 40:
            // At war only current enemies qualify, and without a relation table none do; at peace
            // the reach test applies instead.
            take = c.IsAtWar() ? (t && t->IsAtWarFlag(i)) : diplomatic(i);
            break;
        default:
            return out;
        }
        if (take) out.push_back(i);
    }
    return out;
}

std::vector<int> LeaderCandidates(const CCountry& c) {
    std::vector<int> out;
    for (const CLeader* l : c.leaders)
        out.push_back(l->GetId().id);
    for (CUnit* u : c.units)
        if (u->assignedLeader) out.push_back(u->assignedLeader->GetId().id);
    return out;
}

void GainTechPick(CCommand& cmd, const CCountry& c) {
    // The result is discarded, but the draw still counts: removing it would shift every later pick
    // of the firing.
    GameRandom();
    for (int attempt = 0; attempt < 5000; ++attempt) {
        const CTechCategory* category = GetTechCategory(GameRandom() % 5);
        if (!category) continue;
        for (int a = 0; a < category->areaCount; ++a) {
            // Chance selects only the category; within it the first application neither known nor
            // deactivated wins, in area order. An exhausted category costs an attempt and another
            // draw.
            for (const CTechnology* t : category->areas[a].applications) {
                if (TechAppStatus(*t, c) == TECH_KNOWN || TechAppStatus(*t, c) == TECH_DEACTIVATED)
                    continue;
                cmd.SetWhich(t->GetId().id);
                return;
            }
        }
    }
}

} // namespace

void ResolveArguments(CCommandList& list, const SCommandFiring& firing, CCountry& c) {
    for (int i = 0; i < list.GetCommandCount(); ++i) {
        CCommand& cmd = list.GetCommand(i);
        const int type = cmd.GetType();
        // The picks are written into the list itself, so without this reset they would carry over
        // into the next firing.
        cmd.ResetArguments();
        // Type 0 is left out because its which holds a culture, and -2 there asks for the
        // unaccepted majority chosen further down.
        if (type != 0) {
            if (cmd.GetWhichRead() == -2) cmd.SetWhich(c.capital);
            if (cmd.GetWhichRead() == -3) cmd.SetWhich(LastPick().value);
        }
        if (cmd.GetWhereRead() == -2) cmd.SetWhere(c.capital);
        if (cmd.GetWhereRead() == -3) cmd.SetWhere(LastPick().value);
        if (type == 87) {
            // The value is a percentage of the stock, moved to at least one unit in its direction:
            // 10 with a stock of 250 gives 25, while -5 with a stock of 10 gives -0.5 and becomes
            // -1.
            float v = cmd.GetValueRead() * c.GetStock(cmd.GetWhich()) * 0.01f;
            if (cmd.GetValueRead() >= 0 && v < 1) v = 1;
            if (cmd.GetValueRead() < 0 && v > -1) v = -1;
            cmd.SetValue(v);
        }
        if (type == 133) cmd.SetValue(TechDiscoveryValue(firing.eventId, &c));
        if (type == 95) {
            CObjectId party;
            c.FindPartyForIdeology(party, cmd.GetWhich());
            // The argument goes in as an ideology and comes out as a party id, so this step must
            // not run twice without a reset between.
            cmd.SetWhich(party.id);
        }
        if (type == 0 && cmd.GetWhichRead() == -2) {
            if (const int culture = UnacceptedMajority(c); culture != 0) cmd.SetWhich(culture);
        }
        if (type == 69) RemoveBuildingPick(cmd, c);
        if (cmd.GetWhichRead() == -1 || cmd.GetWhichRead() == -4) {
            int which = cmd.GetWhich();
            PickInto(OwnedForWhich(cmd, c), which);
            cmd.SetWhich(which);
        }
        if (type == 22 && cmd.GetWhich() == -1) {
            int which = cmd.GetWhich();
            PickInto(AddcoreCandidates(c), which);
            cmd.SetWhich(which);
        }
        if (type == 68 && cmd.GetValue() == -2) GainBuildingPick(cmd, c);
        // A where of -2 already holds the capital by now, and it remains the answer if no
        // candidate is found.
        if (type == 196 && (cmd.GetWhereRead() == -1 || cmd.GetWhereRead() == -2)) {
            int where = cmd.GetWhere();
            PickInto(ConstructCandidates(cmd, c), where);
            cmd.SetWhere(where);
        }
        if (cmd.GetWhereRead() == -1) {
            int where = cmd.GetWhere();
            // A campaign's province takes precedence without a draw, and is recorded so that a
            // following -3 refers to it.
            if (firing.campaign) {
                where = firing.campaignProvince;
                LastPick().value = where;
            } else if (type != 196) {
                // Which is resolved before this point for the goods types 88 and 89, whose filter
                // compares against it.
                PickInto(OwnedForWhere(cmd, c), where);
            }
            cmd.SetWhere(where);
        }
        if (cmd.GetWhich() == -1) {
            // Starting from -1 means an empty list writes -1 back, so the leader, unit and
            // technology steps below can still act.
            int which = -1;
            PickInto(CountryCandidates(cmd, c), which);
            cmd.SetWhich(which);
        }
        if ((type == 28 || type == 33 || type == 42) && cmd.GetWhich() == -1) {
            int which = -1;
            PickInto(LeaderCandidates(c), which);
            cmd.SetWhich(which);
        }
        // The count check prevents a modulo by zero. This pick is not stored in LastPick(), so a
        // later -3 does not refer to the unit.
        if (type == 61 && cmd.GetWhich() == -1 && c.units.GetCount() > 0) {
            const int pick = GameRandom() % c.units.GetCount();
            int k = 0;
            for (CUnit* u : c.units)
                if (k++ == pick) cmd.SetWhich(u->GetId().id);
        }
        if (type == 41 && cmd.GetWhich() == -1) GainTechPick(cmd, c);
    }
}
