// Trigger conditions that look beyond the evaluated country: two named
// countries, relations, shares of provinces, provinces given by id,
// garrisons, colonies and the state of the world.
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/List.h"
#include "core/Parser.h"
#include "events/ConsoleLog.h"
#include "events/TriggerArguments.h"
#include "events/TriggerConditions.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/War.h"
#include "session/Game.h"
#include "events/EventDatabase.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/FlagTable.h"
#include "world/Geography.h"
#include "world/Globals.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int16_t kIdTypeLeader = 6;
constexpr int kEuropeContinent = 2;

// Reads the entry that a keeps about b, so the order of the two matters. Null stands for a country
// without a relation table as well as for a missing entry.
const CRelation* RelationOf(const CCountry& a, int b) {
    const CRelationTable* table = a.GetRelationTable();
    return table ? table->Get(b) : nullptr;
}

} // namespace

// ---- Two named countries --------------------------------------------------------

bool CTwoCountryTrigger::Evaluate(CCountry&) {
    // Both countries are looked up before Test runs, so Test can take references and need not
    // check for null. When both are missing only the first is reported.
    CCountry* a = GetCountryByIndex(m_First);
    if (!a) {
        ConsolePrintf("Country %s does not exist.", GetCountryTagById(m_First));
        return false;
    }
    CCountry* b = GetCountryByIndex(m_Second);
    if (!b) {
        ConsolePrintf("Country %s does not exist.", GetCountryTagById(m_Second));
        return false;
    }
    return Test(*a, *b);
}

bool CStrongerArmyTrigger::Test(CCountry& a, CCountry& b) {
    // Strict, so two equal armies satisfy the condition in neither order.
    return a.landScore > b.landScore;
}
int CStrongerArmyTrigger::GetKeyword() const {
    return KW_stronger_army;
}

bool CStrongerNavyTrigger::Test(CCountry& a, CCountry& b) {
    return a.navalScore > b.navalScore;
}
int CStrongerNavyTrigger::GetKeyword() const {
    return KW_stronger_navy;
}

bool CGreaterPrestigeTrigger::Test(CCountry& a, CCountry& b) {
    return a.prestige > b.prestige;
}
int CGreaterPrestigeTrigger::GetKeyword() const {
    return KW_greater_prestige;
}

bool CWonWarTrigger::Test(CCountry& a, CCountry& b) {
    // Searches the list of the first country only; the second must have been recorded there as
    // defeated.
    return a.defeated.Contains(b.GetIndex());
}
int CWonWarTrigger::GetKeyword() const {
    return KW_won_war;
}

bool CPeaceTreatyTrigger::Test(CCountry& a, CCountry& b) {
    // The truce is asked of the first country, with the second given by index.
    return a.IsWithinTruce(b.GetIndex());
}
int CPeaceTreatyTrigger::GetKeyword() const {
    return KW_peace_treaty;
}

bool CWarTrigger::Test(CCountry& a, CCountry& b) {
    const CRelation* r = RelationOf(a, b.GetIndex());
    if (r && r->atWar) return true;
    ConsolePrintf("%s and %s are not at war..", a.GetTag(), b.GetTag());
    return false;
}
int CWarTrigger::GetKeyword() const {
    return KW_war;
}

// Being on the same side of a war is not enough.
bool CAllianceTrigger::Test(CCountry& a, CCountry& b) {
    const CRelation* r = RelationOf(a, b.GetIndex());
    if (r && r->sameAlliance) return true;
    ConsolePrintf("%s and %s are not allied..", a.GetTag(), b.GetTag());
    return false;
}
int CAllianceTrigger::GetKeyword() const {
    return KW_alliance;
}

bool CSatelliteTrigger::Test(CCountry& a, CCountry& b) {
    const CRelationTable* t = a.GetRelationTable();
    // The first country in the block is the satellite and the second its master. Swapping them
    // asks a different question.
    return t && t->GetSatelliteMaster() == b.GetIndex();
}
int CSatelliteTrigger::GetKeyword() const {
    return KW_satellite;
}

bool CDominionTrigger::Test(CCountry& a, CCountry& b) {
    const CRelationTable* t = a.GetRelationTable();
    return t && t->GetDominionMaster() == b.GetIndex();
}
int CDominionTrigger::GetKeyword() const {
    return KW_dominion;
}

// ---- Relation ---------------------------------------------------------------------

int CRelationTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_country)
            m_Country = CountryIndexOfTag(value);
        else if (key.kind == KW_data)
            m_Value = value.GetFloat();
    });
}

// A named country that does not exist passes.
bool CRelationTrigger::Evaluate(CCountry& c) {
    // Tested before the relation is read, because a missing entry would otherwise count as 0 and
    // could fail.
    if (!GetCountryByIndex(m_Country)) return true;
    const CRelation* r = RelationOf(c, m_Country);
    // No relation entry counts as a neutral 0, so a required value of -50 passes and one of 10
    // fails.
    const float value = r ? r->GetValue() : 0.0f;
    if (value >= m_Value) return true;
    ConsolePrintf("relation trigger failed");
    return false;
}
int CRelationTrigger::GetKeyword() const {
    return KW_relation;
}

// ---- Shares of provinces -------------------------------------------------------------

namespace {

// k x 100 / n is at least the percent; an empty base fails.
bool ShareAtLeast(int k, int n, float percent) {
    if (n == 0) return false;
    return static_cast<float>(k) * 100.0f / static_cast<float>(n) >= percent;
}

const CCountry* ShareSubject(CCountry& c, int index) {
    // Here -1 stands for the evaluated country, while other conditions use 0 for it. Any other
    // index must lead to a country, or the caller fails.
    return index == -1 ? &c : GetCountryByIndex(index);
}

} // namespace

bool CRevanchismTrigger::Evaluate(CCountry& c) {
    const CCountry* s = ShareSubject(c, m_Country);
    if (!s) return false;
    int k = 0, n = 0;
    for (int id : s->nationalProvinces) {
        ++n;
        const CProvince* p = FindProvince(id);
        // Only provinces owned by another country count; an unowned or unknown one still enlarges
        // the base. Of 10 national provinces with 3 in foreign hands and 2 unowned, the share is
        // 30 percent.
        if (p && p->owner && p->owner != s) ++k;
    }
    return ShareAtLeast(k, n, m_Percent);
}
int CRevanchismTrigger::GetKeyword() const {
    return KW_revanchism;
}

bool COccupiedTrigger::Evaluate(CCountry& c) {
    const CCountry* s = ShareSubject(c, m_Country);
    if (!s) return false;
    int k = 0, n = 0;
    for (int id : s->ownedProvinces) {
        ++n;
        const CProvince* p = FindProvince(id);
        // A province without a controller is not occupied but stays in the base. The condition on
        // desperation below counts it the other way.
        if (p && p->controller && p->controller != s) ++k;
    }
    return ShareAtLeast(k, n, m_Percent);
}
int COccupiedTrigger::GetKeyword() const {
    return KW_occupied;
}

// A province without a controller counts as not controlled by the country.
bool CDesperationTrigger::Evaluate(CCountry& c) {
    const CCountry* s = ShareSubject(c, m_Country);
    if (!s) return false;
    int k = 0, n = 0;
    for (int id : s->nationalProvinces) {
        const CProvince* p = FindProvince(id);
        // The base is the national provinces the country still owns; those already lost are in
        // neither number. With 10 national provinces, 6 of them owned and 3 of those controlled by
        // others, the share is 50 percent.
        if (!p || p->owner != s) continue;
        ++n;
        if (p->controller != s) ++k;
    }
    return ShareAtLeast(k, n, m_Percent);
}
int CDesperationTrigger::GetKeyword() const {
    return KW_desperation;
}

// ---- Provinces given by id ----------------------------------------------------------

namespace {

const CCountry* DataCountry(CCountry& c, int data) {
    // Zero and negative numbers both mean the evaluated country, so a block without a country
    // tests that one.
    return data > 0 ? GetCountryByIndex(data) : &c;
}

} // namespace

bool COwnedTrigger::Evaluate(CCountry& c) {
    const CProvince* p = FindProvince(m_Province);
    const CCountry* s = DataCountry(c, m_Data);
    // Unowned land ends here with the message about arguments, so the code below can compare and
    // print without null checks.
    if (!p || !p->owner || !s) {
        ConsolePrintf("Invalid arguments in owned.");
        return false;
    }
    if (p->owner == s) return true;
    ConsolePrintf("Province %s is not owned by %s", p->GetName(), s->GetName());
    return false;
}
int COwnedTrigger::GetKeyword() const {
    return KW_owned;
}

bool CControlTrigger::Evaluate(CCountry& c) {
    const CProvince* p = FindProvince(m_Province);
    const CCountry* s = DataCountry(c, m_Data);
    if (!p || !p->controller || !s) {
        ConsolePrintf("Invalid arguments in control.");
        return false;
    }
    // Control is compared separately from ownership, so an occupied province satisfies this for
    // the occupier and not for its owner.
    if (p->controller == s) return true;
    ConsolePrintf("Province %s is not controlled by %s", p->GetName(), s->GetName());
    return false;
}
int CControlTrigger::GetKeyword() const {
    return KW_control;
}

bool CCoreTrigger::Evaluate(CCountry& c) {
    const CProvince* p = FindProvince(m_Province);
    const CCountry* s = DataCountry(c, m_Data);
    // An owner is required although the test below does not use it: an unowned province fails even
    // if it is on the national list.
    if (!p || !p->owner || !s) {
        ConsolePrintf("Invalid arguments in core.");
        return false;
    }
    if (s->nationalProvinces.Contains(m_Province)) return true;
    ConsolePrintf("Province %s is not a core province of%s", p->GetName(), s->GetName());
    return false;
}
int CCoreTrigger::GetKeyword() const {
    return KW_core;
}

bool CPopMilitancyTrigger::Evaluate(CCountry&) {
    // In this condition m_Data is the militancy to reach and not a country. One pop at or above it
    // is enough, and a province without pops fails.
    const CProvince* p = FindProvince(m_Province);
    if (!p) return false;
    for (const CPop* pop : p->pops)
        if (pop->militancy >= static_cast<float>(m_Data)) return true;
    return false;
}
int CPopMilitancyTrigger::GetKeyword() const {
    return KW_pop_militancy;
}

bool CUncolonizedTrigger::Evaluate(CCountry&) {
    const CProvince* p = FindProvince(m_Value);
    // An id that leads to no province fails, so it is not mistaken for unowned land.
    return p && !p->owner;
}
int CUncolonizedTrigger::GetKeyword() const {
    return KW_uncolonized;
}

// Some province of the given province's area (itself included) has a
// colonial claim building. The area's list holds every province of the
// area, so only those are looked at.
bool CClaimBuildingsTrigger::Evaluate(CCountry&) {
    const CProvince* given = FindProvince(m_Value);
    if (!given) return false;
    // The given province only selects the area; the claim may stand in any province of it.
    for (const CProvince* p : AreaProvinces(given->area))
        if (p->area == given->area && p->claim != kClaimNone) return true;
    return false;
}
int CClaimBuildingsTrigger::GetKeyword() const {
    return KW_claim_buildings;
}

// ---- Garrison ---------------------------------------------------------------------------

int CGarrisonTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_province)
            m_Province = value.GetInt();
        else if (key.kind == KW_country)
            m_Country = CountryIndexOfTag(value);
        else if (key.kind == KW_size)
            m_Size = value.GetInt();
    });
}

bool CGarrisonTrigger::Evaluate(CCountry&) {
    const CProvince* p = FindProvince(m_Province);
    if (!p) return false;
    // Either of these two indexes means that the owner does not matter, and the armies of all
    // countries are added together.
    const bool anyOwner = m_Country == kCountryNone || m_Country == kCountryMin;
    // Sums over all matching armies, so two armies of 3 and 4 divisions satisfy a size of 7. A
    // province without a unit list has 0 divisions and still meets a size of 0.
    long long divisions = 0;
    if (p->units) {
        for (const CUnit* unit : *p->units) {
            if (!unit->IsArmy()) continue;
            // An army without an owner counts only when any owner will do; the null test must come
            // before GetIndex.
            if (!anyOwner && (!unit->owner || unit->owner->GetIndex() != m_Country)) continue;
            divisions += unit->DivisionCount();
        }
    }
    return divisions >= m_Size;
}
int CGarrisonTrigger::GetKeyword() const {
    return KW_garrison;
}

// ---- Colonial nation ---------------------------------------------------------------------

namespace {

// The country holds a colony state, or a claim on unowned land (with the
// player flag: unowned land claimed by a human-run country).
bool IsColonialNation(const CCountry* tested, bool player) {
    if (!tested || tested->primitive) return false;
    const CProvince* capital = FindProvince(tested->capital);
    // The capital must lie on the European continent, whatever the country holds elsewhere. The
    // array is checked here because the loop below uses GetProvinceAt without testing its result.
    if (!capital || capital->continent != kEuropeContinent || !ProvinceArrayExists()) return false;
    // The last id is included.
    for (int id = 0; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvinceAt(id);
        if (p->IsWater()) continue;
        if (p->owner) {
            // Owned land counts only without the player flag, and only if the tested country owns
            // it in a colony state. The continue below keeps owned provinces out of the claim
            // tests.
            if (!player && p->owner == tested && p->state && p->state->IsColony()) return true;
            continue;
        }
        if (!player) {
            // A claimant of 0 means no claim and is ruled out before the indexes are compared.
            if (p->claimant != 0 && p->claimant == tested->GetIndex()) return true;
        } else if (p->claimant != 0 && GetControllerKind(p->claimant) != CONTROLLER_COMPUTER) {
            // With the player flag the claim may belong to any country not run by the computer.
            // The tested country then matters only for the checks before the loop.
            return true;
        }
    }
    return false;
}

} // namespace

// `no` asks for the opposite of `yes`.
bool CColonialNationTrigger::Evaluate(CCountry& c) {
    // A tag replaces the evaluated country. A named country that does not exist is passed on as
    // null and gives false.
    const bool result =
        IsColonialNation(m_Country != 0 ? GetCountryByIndex(m_Country) : &c, m_Player);
    // Goes by m_SaidNo and not by m_Flag, so only a written no inverts the result. It then also
    // holds for a country that failed the early checks, such as a primitive one.
    return m_SaidNo ? !result : result;
}
int CColonialNationTrigger::GetKeyword() const {
    return KW_colonialnation;
}

// ---- The world ------------------------------------------------------------------------------

bool CYearTrigger::Evaluate(CCountry&) {
    // Holds from the given year onwards, not just during it.
    return GetCurrentDate().year >= m_Value;
}
int CYearTrigger::GetKeyword() const {
    return KW_year;
}

bool CGreatWarTrigger::Evaluate(CCountry&) {
    bool any = false;
    for (const CWar* war : Globals().wars) {
        if (war->IsGreatWar()) {
            any = true;
            break;
        }
    }
    // With no great war among the wars, or no wars at all, `no` holds.
    return any == m_Flag;
}
int CGreatWarTrigger::GetKeyword() const {
    return KW_great_war;
}

bool CEventTrigger::Evaluate(CCountry&) {
    const CEventDatabase* db = GetEventDatabase();
    // Without an event database the event counts as not having occurred, and the same message is
    // written.
    if (db && db->HasEventOccurred(m_Value)) return true;
    ConsolePrintf("Event %d has not occurred.", m_Value);
    return false;
}
int CEventTrigger::GetKeyword() const {
    return KW_event;
}

bool CLeaderTrigger::Evaluate(CCountry&) {
    // Asks only whether an object with this leader id exists; which country it serves is not
    // looked at.
    return FindObjectById(CObjectId(kIdTypeLeader, m_Value)) != nullptr;
}
int CLeaderTrigger::GetKeyword() const {
    return KW_leader;
}

// A flag not in the world's table is added with 0 before the comparison.
bool CGlobalFlagTrigger::Evaluate(CCountry&) {
    CFlagTable* flags = Globals().GetGlobalFlags();
    // Works like the local flag but on one table shared by all countries, so the evaluated country
    // has no influence. Without that table the condition fails.
    return flags && FlagAtLeast(*flags, m_Name, m_Value);
}
int CGlobalFlagTrigger::GetKeyword() const {
    return KW_flag;
}
