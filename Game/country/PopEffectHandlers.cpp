// The country's handlers of the effects on its pops, accepted cultures,
// per-type modifiers and technology flags, a province's railroad, and the
// civil war that splits the country in two.
#include "country/PopEffectHandlers.h"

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
#include "military/Division.h"
#include "military/Unit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountrySetup.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Globals.h"
#include "world/Ledger.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/State.h"

namespace {



constexpr int kField = kEventHeaderSize;
// Put into both the ideology and the issue reset counters of a pop that an effect has changed.
constexpr int kIssueReset = 5400;
constexpr int kLastProvinceSlot = 2863;
constexpr int kMsgCreateCountry = 145;
constexpr int kMsgSwitchAllegiance = 154;
constexpr int kMsgSetupWar = 213;
constexpr int kMsgCivilWarSplit = 393;
constexpr int kMsgTransferDivision = 394;
constexpr int kEfficiencySlots = 50;


// ---- the pop-effect payload -----------------------------------------------------

struct SPopEffect {
    int whichKeyword;
    int valueKeyword;
    float whichNumber;
    float value;
    int when;
    int where;
};

// The values fill the struct in declaration order, so its fields cannot be reordered without
// changing these reads.
SPopEffect ReadPopEffect(const CZUEvent* m) {
    return {m->GetInt(20), m->GetInt(24), m->GetFloat(28), m->GetFloat(32), m->GetInt(36), m->GetInt(40)};
}

enum class Selector { None, Religion, Ideology, PopType, CulturalMajority, CulturalMinority, ReligiousMajority,
                      ReligiousMinority, Culture };

// The kind None covers both a plain number and a keyword nobody recognised. ForEachSelectedPop
// then reads the number as a percentage, while the type conversion does nothing.
struct SSelection {
    Selector kind = Selector::None;
    int value = 0;
};

// The first match wins: religion, ideology, pop type, the majority and minority words, and last a
// culture given by its number.
SSelection Classify(int keyword, float number) {
    if (keyword == TOKEN_NUMBER) return {};
    if (const int r = ReligionFromKeyword(keyword); r != kReligionNone) return {Selector::Religion, r};
    if (const int i = IdeologyFromKeyword(keyword); i != kIdeologyNone) return {Selector::Ideology, i};
    if (const int t = PopTypeFromKeyword(keyword); t >= 0 && t < 10) return {Selector::PopType, t};
    switch (keyword) {
    case KW_cultural_majority: return {Selector::CulturalMajority, 0};
    case KW_cultural_minority: return {Selector::CulturalMinority, 0};
    case KW_religious_majority: return {Selector::ReligiousMajority, 0};
    case KW_religious_minority: return {Selector::ReligiousMinority, 0};
    default: break;
    }
    // A culture's name arrives with its index as the number.
    const int culture = int(number);
    // A keyword that matched nothing above and carries the number 7 selects culture 7. Index 0 is
    // not taken, so it ends as None.
    if (culture >= 1 && culture < kCultureCount) return {Selector::Culture, culture};
    return {};
}

// Majority here means sharing the country's primary culture or religion, and minority means
// differing from it; no heads are counted.
bool Selects(const SSelection& s, const CPop& pop, const CCountry& c) {
    switch (s.kind) {
    case Selector::Religion: return pop.religion == s.value;
    case Selector::Ideology: return pop.ideology == s.value;
    case Selector::PopType: return pop.type == s.value;
    case Selector::CulturalMajority: return pop.culture == c.GetPrimaryCulture();
    case Selector::CulturalMinority: return pop.culture != c.GetPrimaryCulture();
    case Selector::ReligiousMajority: return pop.religion == c.religion;
    case Selector::ReligiousMinority: return pop.religion != c.religion;
    case Selector::Culture: return pop.culture == s.value;
    case Selector::None: return false;
    }
    return false;
}

// The provinces an effect reaches: the state of the named province, else
// every province the country owns.
std::vector<CProvince*> ProvinceSet(const CCountry& c, int where) {
    std::vector<CProvince*> set;
    const CProvince* p = FindProvince(where);
    if (p && p->state) {
        for (CProvince* q : *p->state)
            if (q) set.push_back(q);
        return set;
    }
    for (int id : c.ownedProvinces)
        if (CProvince* q = FindProvince(id)) set.push_back(q);
    return set;
}

// Every k-th element from a counter of k / 2 that runs on across the walk.
class CSampler {
public:
    // For 25 percent the step is 4 and the counter starts at 2, so the 3rd, 7th and 11th pops are
    // taken. The division drops the remainder: 40 percent gives a step of 2, which is every second
    // pop, and anything above 50 takes each pop.
    explicit CSampler(int percent) : m_K(std::max(1, percent > 0 ? 100 / percent : 1)), m_Counter(std::max(1, m_K / 2)) {}
    bool Take() {
        if (m_Counter < m_K) {
            ++m_Counter;
            return false;
        }
        m_Counter = 1;
        return true;
    }

private:
    int m_K;
    int m_Counter;
};

// Shared walk of the pop effects. A recognised selector changes each matching pop; without one,
// the number is a percentage and the pops are sampled.
template <typename F>
void ForEachSelectedPop(CCountry& c, const SPopEffect& e, F&& change) {
    const std::vector<CProvince*> set = ProvinceSet(c, e.where);
    const SSelection s = Classify(e.whichKeyword, e.whichNumber);
    if (s.kind != Selector::None) {
        for (CProvince* p : set)
            for (CPop* pop : p->pops)
                if (pop && Selects(s, *pop, c)) change(*pop);
        return;
    }
    const int percent = RoundEven(e.whichNumber);
    // This test is needed because the sampler turns 0 or less into a step of 1, which would take
    // each pop instead of none.
    if (percent <= 0) return;
    // One sampler serves all the provinces. At 10 percent it takes the 6th and 16th pops of the
    // whole walk, so provinces with few pops can still be reached; a fresh sampler per province
    // would pass over any with fewer than 6.
    CSampler sampler(percent);
    for (CProvince* p : set)
        for (CPop* pop : p->pops)
            if (pop && sampler.Take()) change(*pop);
}

// The change is added and the sum held within 0 to 10: militancy 9.5 with +2 ends at 10.
int OnPopMilitancyEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    ForEachSelectedPop(c, e, [&](CPop& pop) { pop.SetMilitancy(std::clamp(pop.militancy + e.value, 0.0f, 10.0f)); });
    return kEventTaken;
}

int OnPopConsciousnessEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    ForEachSelectedPop(c, e,
                       [&](CPop& pop) { pop.SetConsciousness(std::clamp(pop.consciousness + e.value, 0.0f, 10.0f)); });
    return kEventTaken;
}

int OnPopCashEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    ForEachSelectedPop(c, e, [&](CPop& pop) { pop.SetCash(std::clamp(pop.cash + e.value, 0.0f, 99999.0f)); });
    return kEventTaken;
}

// The ideology is resolved once, before the walk, so an invalid name leaves all pops untouched.
int OnPopIdeologyEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    const int ideology = IdeologyFromKeyword(e.valueKeyword);
    // A value that names no ideology would store one outside 0..6.
    if (ideology < 0 || ideology >= kIdeologyCount) return kEventTaken;
    ForEachSelectedPop(c, e, [&](CPop& pop) {
        pop.ideology = ideology;
        pop.ideologyReset = kIssueReset;
    });
    return kEventTaken;
}

int OnPopIssueEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    int issue = PolicyFromToken(e.valueKeyword);
    // Unlike an unknown ideology, an unknown issue does not cancel the effect: it becomes issue 0,
    // which is then written to the selected pops.
    if (issue < 0 || issue > 17) issue = 0;
    ForEachSelectedPop(c, e, [&](CPop& pop) {
        // The old dominant issue moves to second place only if the new one is from another policy
        // group. A change within the group leaves the secondary issue alone.
        if (PolicyGroup(issue) != PolicyGroup(pop.dominantIssue)) pop.secondaryIssue = pop.dominantIssue;
        pop.dominantIssue = issue;
        pop.issueReset = kIssueReset;
    });
    return kEventTaken;
}

// ---- 332: pop type conversion ----------------------------------------------------------

int ConversionKind(int keyword, int& target) {
    int kind = 8;
    if (const int r = ReligionFromKeyword(keyword); r != kReligionNone) {
        kind = 0;
        target = r;
    }
    if (const int i = IdeologyFromKeyword(keyword); i != kIdeologyNone) {
        kind = 2;
        target = i;
    }
    if (const int t = PopTypeFromKeyword(keyword); t >= 0 && t < 10) {
        kind = 3;
        target = t;
    }
    switch (keyword) {
    case KW_cultural_majority: return 4;
    case KW_cultural_minority: return 5;
    case KW_religious_majority: return 6;
    case KW_religious_minority: return 7;
    default: break;
    }
    return kind;
}

// The which fields select the pops, as in the other effects, but the value keyword names what they
// become, and the share comes from when.
int OnConvertPopTypeEffect(CCountry& c, CZUEvent* m) {
    const SPopEffect e = ReadPopEffect(m);
    // A share of 0 or less means the whole selection here, unlike in ForEachSelectedPop, where it
    // means nobody.
    CSampler sampler(e.when <= 0 ? 100 : e.when);
    int target = 0;
    int kind = ConversionKind(e.valueKeyword, target);
    if (kind == 8 && e.valueKeyword != TOKEN_NUMBER) {
        const int culture = int(e.value);
        if (culture >= 1 && culture < kCultureCount) {
            kind = 1;
            target = culture;
        }
    }
    const SSelection s = Classify(e.whichKeyword, e.whichNumber);
    // A plain number as selector does nothing in this effect; there is no sampling over unselected
    // pops.
    if (s.kind == Selector::None) return kEventTaken;
    for (CProvince* p : ProvinceSet(c, e.where)) {
        // Works on a copy of the list, so that a change made to a pop cannot disturb the walk.
        const auto pops = Snapshot(p->pops);
        // The sampler is asked last, so only matching pops advance its counter: at 25 percent the
        // 3rd and 7th matching pops change, however many others lie between.
        for (CPop* pop : pops)
            if (pop && Selects(s, *pop, c) && sampler.Take()) SetPopAttribute(c, *pop, kind, target);
    }
    return kEventTaken;
}

// ---- 333, 456: the player's conversion and split ----------------------------------------

CPop* FindPop(const CObjectId& id) {
    return id.IsNull() ? nullptr : dynamic_cast<CPop*>(CIdTable::FindById(id));
}

// Converts one pop and settles what hangs on its type: manpower, leadership, pool caps, cost,
// consciousness and its place of work. An unknown pop or a type outside 0 to 9 leaves everything
// as it was.
int OnConvertPop(CCountry& c, CZUEvent* m) {
    CPop* pop = FindPop(m->GetObjectId(CConvertPopEvent::kPopOffset));
    const int type = m->GetInt(CConvertPopEvent::kTypeOffset);
    if (!pop || type < 0 || type >= 10) return kEventTaken;
    const int old = pop->type;
    // Taken before SetType, because the consciousness rule further down needs the old type.
    // Despite the name it is also true for middle types.
    const bool wasRich = IsRichPopType(old) || IsMiddlePopType(old);
    float manpower = 0.0f;
    float leadership = 0.0f;
    // Manpower follows type 6: a pop that leaves it takes its contribution away, and one that
    // enters it brings its contribution in.
    if (old == 6 && type != 6) manpower = -c.SoldierPopManpower(pop->size);
    pop->SetType(type);
    if (type == 6) manpower += c.SoldierPopManpower(pop->size);
    if (type == 1) leadership = c.SoldierPopManpower(pop->size);
    // The population and the pool caps are brought up to date before leadership and manpower are
    // added, so the additions meet caps that reflect the new type.
    c.RecountPopulation();
    c.UpdatePoolCaps();
    c.AddLeadership(leadership);
    c.AddManpower(manpower);
    if (pop->province) pop->province->popsChanged = true;
    // The cost of the new type, scaled by the pop's size, is paid only if the free byte is 0.
    if (m->GetByte(CConvertPopEvent::kFreeOffset) == 0)
        PopConversionCost(type).ScaledCopy(pop->GetSizeFactor()).Pay(c, 1.0f, EXPENSE_DEVELOPMENT);
    // A pop that drops from a rich or middle type to a poor one gains 1 consciousness, up to 10.
    if (IsPoorPopType(type) && wasRich) pop->SetConsciousness(std::clamp(pop->consciousness + 1.0f, 0.0f, 10.0f));
    // The pop is taken off the job and hired again only if the employer accepts its new type. Then
    // the whole workforce is taken out and offered back; this runs over a copy, since removing
    // workers changes the list being read.
    if (CBuilding* employer = pop->employer) {
        CState* state = pop->province ? pop->province->state : nullptr;
        employer->RemoveWorker(pop, state);
        pop->SetEmployer(nullptr);
        if (employer->AcceptsPopType(pop)) employer->AddWorker(pop, state);
        const auto workers = Snapshot(employer->workers);
        for (CPop* w : workers) employer->RemoveWorker(w, state);
        for (CPop* w : workers)
            if (employer->AcceptsPopType(w)) employer->AddWorker(w, state);
    }
    return kEventTaken;
}

// A pop that is unknown or has no province is left alone; otherwise its province does the
// splitting.
int OnSplitPop(CCountry&, CZUEvent* m) {
    CPop* pop = FindPop(m->GetObjectId(CPopEvent::kPopOffset));
    if (pop && pop->province) pop->province->SplitPop(pop);
    return kEventTaken;
}

// ---- cultures, modifiers and flags ------------------------------------------------------

int OnAddAcceptedCulture(CCountry& c, CZUEvent* m) {
    const int culture = m->GetInt(kField);
    if (c.cultures && culture >= 0 && culture < kCultureCount && !c.cultures->Contains(culture))
        c.cultures->Add(culture);
    return kEventTaken;
}

int OnRemoveAcceptedCulture(CCountry& c, CZUEvent* m) {
    if (c.cultures) c.cultures->Remove(m->GetInt(kField));
    return kEventTaken;
}

int OnPopResearchModifier(CCountry& c, CZUEvent* m) {
    const int type = m->GetInt(kField);
    if (type < 0 || type >= 10) return kEventTaken;
    // The amount is in percentage points: 10 adds 0.10. The result stops at 0.05, so 0.10 with -20
    // ends there and not below zero.
    c.popResearchMod[type] = std::max(c.popResearchMod[type] + m->GetFloat(24) * 0.01f, 0.05f);
    return kEventTaken;
}

// Here the amount comes first in the payload and the type second, the reverse of the research
// modifier.
int OnProductionModifier(CCountry& c, CZUEvent* m) {
    const int type = m->GetInt(24);
    if (type < 0 || type >= kEfficiencySlots) return kEventTaken;
    c.buildingEfficiencies[type] = std::max(c.buildingEfficiencies[type] + m->GetFloat(kField) * 0.01f, 0.05f);
    return kEventTaken;
}

int OnAccountEfficiency(CCountry& c, CZUEvent* m) {
    const int account = m->GetInt(kField);
    if (account < 0 || account > 3) return kEventTaken;
    // The amount is subtracted, so +5 lowers the value by 0.05; the floor is 0.01.
    c.accountEff[account] = std::max(c.accountEff[account] - m->GetFloat(24) * 0.01f, 0.01f);
    return kEventTaken;
}

// Allows the type for this country, and marks the good it produces as available in the global
// table, which is not tied to one country. The bounds check protects both table accesses.
int OnActivateBuildingType(CCountry& c, CZUEvent* m) {
    const int type = m->GetInt(kField);
    if (type < 0 || type > 58) return kEventTaken;
    c.allowedBuildings[type] = true;
    const int good = FactoryOutputGood[type];
    if (good >= 0 && good < CGlobals::kGoods) Globals().goodsAvailable[good] = true;
    return kEventTaken;
}

int OnSocialAnthropology(CCountry& c, CZUEvent* m) {
    const bool before = c.socialAnthropology;
    c.socialAnthropology = m->GetByte(kField) != 0;
    // If the flag was already set, the provinces are not visited again, so their pops are not
    // calmed twice.
    if (before) return kEventTaken;
    for (int id = 0; id <= kLastProvinceSlot; ++id) {
        CProvince* p = GetProvince(id);
        // Only land without an owner that this country claims is affected, and the claim stage, 3
        // or 4, decides which relief applies.
        if (p->owner || p->IsWater() || p->claimant != c.GetIndex()) continue;
        if (p->claim == 3)
            p->ApplyMissionCalming();
        else if (p->claim == 4)
            p->EaseClaimPopMilitancy();
    }
    return kEventTaken;
}

int OnVoteOnIdeology(CCountry& c, CZUEvent* m) {
    c.voteOnIdeology = m->GetByte(kField) != 0;
    return kEventTaken;
}

// One handler for several events: the message id picks the flag. It only sets flags, so repeating
// an event changes nothing.
int OnTechnologyFlag(CCountry& c, CZUEvent* m) {
    switch (m->GetId()) {
    case 319: c.gasAttack = true; break;
    case 320: c.gasProtection = true; break;
    case 321: c.mayIncCapacity = true; break;
    case 322: c.mayDecCapacity = true; break;
    case 302: c.torpedoAttack = true; break;
    default: break;
    }
    return kEventTaken;
}

int OnNoEffect(CCountry&, CZUEvent*) {
    return kEventTaken;
}

int OnProvinceRailroadEffect(CCountry&, CZUEvent* m) {
    CProvince* p = FindProvince(m->GetInt(kField));
    // The rounded change is added and held within 0 to 5: level 4 with +2 ends at 5.
    if (p) p->railroadLevel = std::clamp(p->railroadLevel + RoundEven(m->GetFloat(24)), 0, 5);
    return kEventTaken;
}

// ---- 392..394: civil war -------------------------------------------------------------

bool OwnsNational(const CCountry& c, int province) {
    return province > 0 && c.nationalProvinces.Contains(province) && c.ownedProvinces.Contains(province);
}

// Returns 0 when no country can be formed. A given index must be in range and not in use;
// otherwise the first unused country is taken whose revolt capital is a province that c both owns
// and holds as national.
int ChooseCivilWarIndex(const CCountry& c, int given) {
    if (given != 0) return IsCountryIndex(given) && !GetCountryByIndex(given) ? given : 0;
    for (int i = 0; i < kCountryCount; ++i)
        if (!GetCountryByIndex(i) && OwnsNational(c, Globals().GetRevoltSetup(i).capital)) return i;
    return 0;
}

// Runs only where the simulation runs and reaches the other machines through broadcasts, since its
// random draws would differ between them. The order matters: the country is created first, then
// units defect, the war is set up, the pools are split and reserve divisions are handed over.
int OnCivilWar(CCountry& c, CZUEvent* m) {
    if (!HookSimulationAllowed()) return kEventTaken;
    const int i = ChooseCivilWarIndex(c, m->GetInt(kField));
    if (i == 0 || i == kCountryRebels) return kEventTaken;
    const CCountrySetup& setup = Globals().GetRevoltSetup(i);
    std::vector<int32_t> provinces;
    auto collect = [&](const CList<int>& list) {
        for (int id : list) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->controller || p->owner != &c) continue;
            // Provinces held by a third country stay out of the split; those held by c itself or
            // by the rebels can join it.
            if (p->controller != &c && p->controller->GetIndex() != kCountryRebels) continue;
            // A province may be in both the minimum and the extra list, so it is added only once.
            if (std::find(provinces.begin(), provinces.end(), id) == provinces.end()) provinces.push_back(id);
        }
    };
    collect(setup.minimum);
    collect(setup.extra);
    // Without a province the new country would not exist, and every later
    // step would name a country that is not there.
    if (provinces.empty()) return kEventTaken;
    BroadcastEvent(new CCreateCountryEvent(kMsgCreateCountry, c.OwnId(), i, c.GetIndex(), provinces, 0, 0));
    // This relies on the broadcast having taken effect on this machine already. The later events
    // name country i, so nothing more is sent if it was not created.
    if (!GetCountryByIndex(i)) return kEventTaken;
    const bool computer = GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
    if (computer) c.civilWarPending = true;
    const CObjectId other(kIdTypeCountry, i);
    // A copy is walked because units that switch allegiance leave the country during the loop.
    const auto units = Snapshot(c.units);
    for (CUnit* u : units) {
        // Each unit draws once: an even number stays and an odd one goes over, which is about half
        // of them.
        if (!u || GameRandom() % 2 == 0) continue;
        auto* message = new CUnitFlagEvent(kMsgSwitchAllegiance, other, u->GetId(), 0);
        if (!computer) c.OnUnitDropped(u);
        BroadcastEvent(message);
    }
    // The ids are made once and sent with the event, so that the machines agree on the names of
    // the war and its two sides.
    const CObjectId war = NewObjectId();
    const CObjectId side = NewObjectId();
    const CObjectId otherSide = NewObjectId();
    BroadcastEvent(new CWarEvent(kMsgSetupWar, c.OwnId(), war, side, otherSide, c.GetIndex(), i, 0));
    BroadcastEvent(new CValueEvent(kMsgCivilWarSplit, c.OwnId(), i));
    // The ids are gathered before anything is sent, because each transfer removes a division from
    // the list being read. An odd draw then sends the division to the new country.
    std::vector<CObjectId> divisions;
    for (CDivision* d : c.reserveDivisions)
        if (d) divisions.push_back(d->GetId());
    for (const CObjectId& d : divisions)
        if (GameRandom() % 2 == 1) BroadcastEvent(new CObjectIndexEvent(kMsgTransferDivision, c.OwnId(), d, i));
    return kEventTaken;
}

// o is the old country and the index in the message names the new one. The new country gains o's
// national provinces on top of its own, while o keeps them, and manpower and transports are halved
// between the two.
int OnCivilWarSplit(CCountry& o, CZUEvent* m) {
    CCountry* n = GetCountryByIndex(m->GetInt(kField));
    if (!n || n == &o) return kEventTaken;
    n->civilWarPartner = o.GetIndex();
    for (int id : o.nationalProvinces)
        if (!n->nationalProvinces.Contains(id)) n->nationalProvinces.AddTail(id);
    // The new country gets its share before the old one is halved: 100 gives 50 and 50. In the
    // other order it would get only 25.
    n->AddManpower(o.manpower * 0.5f);
    o.manpower *= 0.5f;
    const float half = o.transports * 0.5f;
    n->transports += half;
    o.transports -= half;
    return kEventTaken;
}

int OnTransferDivision(CCountry& c, CZUEvent* m) {
    CCountry* j = GetCountryByIndex(m->GetInt(CObjectIndexEvent::kIndexOffset));
    const CObjectId id = m->GetObjectId(CObjectIndexEvent::kObjectOffset);
    auto* d = id.IsNull() ? nullptr : dynamic_cast<CDivision*>(CIdTable::FindById(id));
    // The division must still be in c's reserve, so a repeated message finds it gone and does
    // nothing.
    if (!j || !d || !c.reserveDivisions.Contains(d)) return kEventTaken;
    c.reserveDivisions.Remove(d);
    // The owner pointer and the two reserve lists change together, so the division is in one
    // reserve only and that reserve's country is its owner.
    d->owner = j;
    j->reserveDivisions.AddTail(d);
    return kEventTaken;
}

} // namespace

// Writes one attribute, chosen by the kind numbers of ConversionKind. An x out of range changes
// nothing, and kinds 5, 7 and 8 have no case, as they name no single value to write. Kinds 4 and 6
// ignore x and take the country's own culture or religion.
void SetPopAttribute(CCountry& c, CPop& pop, int kind, int x) {
    switch (kind) {
    case 0:
        if (x >= 0 && x < kReligionCount) pop.religion = x;
        break;
    case 1:
        if (x >= 0 && x < kCultureCount) pop.SetCulture(x);
        break;
    case 2:
        if (x >= 0 && x < kIdeologyCount) pop.ideology = x;
        break;
    case 3:
        if (x < 0 || x >= 10) break;
        pop.SetType(x);
        // After a change of type the pop loses its job and is not offered it again, unlike in
        // OnConvertPop.
        if (CBuilding* employer = pop.employer) {
            employer->RemoveWorker(&pop, pop.province ? pop.province->state : nullptr);
            pop.SetEmployer(nullptr);
        }
        break;
    case 4: pop.SetCulture(c.GetPrimaryCulture()); break;
    case 6: pop.religion = c.religion; break;
    default: break;
    }
}

// The player's two commands have their own installer; InstallPopEffectHandlers does not fill these
// slots, so both functions are needed for the full set.
void InstallPopConversionHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[175] = &OnConvertPop;
    slot[176] = &OnSplitPop;
}

// OnTechnologyFlag fills five slots, one for each message id it tells apart. The functions have to
// match the slots, because each reads the payload at its own offsets.
void InstallPopEffectHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[31] = &OnAddAcceptedCulture;
    slot[32] = &OnRemoveAcceptedCulture;
    slot[164] = &OnProductionModifier;
    slot[165] = &OnActivateBuildingType;
    slot[166] = &OnTechnologyFlag;
    slot[188] = &OnPopMilitancyEffect;
    slot[189] = &OnPopConsciousnessEffect;
    slot[190] = &OnPopCashEffect;
    slot[193] = &OnPopResearchModifier;
    slot[194] = &OnPopIssueEffect;
    slot[195] = &OnPopIdeologyEffect;
    slot[196] = &OnSocialAnthropology;
    slot[197] = &OnVoteOnIdeology;
    slot[198] = &OnAccountEfficiency;
    slot[199] = &OnConvertPopTypeEffect;
    slot[200] = &OnTechnologyFlag;
    slot[201] = &OnTechnologyFlag;
    slot[202] = &OnTechnologyFlag;
    slot[203] = &OnTechnologyFlag;
    slot[205] = &OnCivilWar;
    slot[206] = &OnCivilWarSplit;
    slot[207] = &OnTransferDivision;
    slot[209] = &OnNoEffect;
    slot[210] = &OnProvinceRailroadEffect;
}
