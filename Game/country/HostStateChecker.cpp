/*
 * Decides on the simulating machine which units fight each other, and posts the outcome as
 * broadcasts. An arrival check takes a unit out of a live battle, tries the battles of the
 * province and then looks for an opponent to start a new one; deleting a battle or rechecking a
 * country feeds units back into the same steps. Battles and units are carried as ids across posts,
 * because applying a message may delete them. While a simulated day runs, a battle does not exist
 * right after its broadcast, so g_WaitingBattles remembers the units already promised to one.
 */
#include "country/HostStateChecker.h"

#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/Utilities.h"
#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "country/UnitExecutor.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/Province.h"

namespace {

constexpr int kJoinWar = 180;

// Both countries have to be members of the same defensive alliance; other alliances do not count.
bool ShareDefensiveAlliance(int a, int b) {
    for (const CAlliance* alliance : WorldAlliances())
        if (alliance->defensive && alliance->members.Contains(a) && alliance->members.Contains(b))
            return true;
    return false;
}

CUnit* FindUnit(const CObjectId& id) { return dynamic_cast<CUnit*>(CIdTable::FindById(id)); }

// The ids of the province's battles, in list order. The messages posted for
// one battle may delete others, or the whole list: each id is looked up again
// before it is used.
std::vector<CObjectId> BattleIds(const CProvince& p) {
    std::vector<CObjectId> ids;
    if (p.battles)
        for (CCombat* c : *p.battles) ids.push_back(c->GetId());
    return ids;
}

// The ids of the units standing in the province, in list order.
std::vector<CObjectId> UnitIds(const CProvince& p) {
    std::vector<CObjectId> ids;
    if (const CUnitList* list = ProvinceUnits(p))
        for (const CUnit* u : *list) ids.push_back(u->GetId());
    return ids;
}

// The units put on the sides of battles made while a day runs: such a
// battle, its units and its start wait for the day's end (what a day
// broadcasts is applied after it, on every machine alike), and until then
// none of its units looks to be in a battle. They start no second battle the
// same day.
struct SWaitingBattles {
    int run = -1;
    std::vector<CObjectId> units;
};
SWaitingBattles g_WaitingBattles;

// The list counts only for the run that filled it: outside a running day, or once the run number
// has changed, old entries are ignored even though they are still stored.
bool WaitsForBattle(const CUnit& unit) {
    if (!IsSimulatedDayRunning() || g_WaitingBattles.run != SimulatedDayRunNumber()) return false;
    for (const CObjectId& id : g_WaitingBattles.units)
        if (id == unit.GetId()) return true;
    return false;
}

void NoteWaitingForBattle(const CUnit& unit) {
    if (g_WaitingBattles.run != SimulatedDayRunNumber()) {
        g_WaitingBattles.run = SimulatedDayRunNumber();
        g_WaitingBattles.units.clear();
    }
    g_WaitingBattles.units.push_back(unit.GetId());
}

// The unit is noted together with its message, so that later checks of the same day see it as
// taken although its battle pointer is still null.
void PostJoin(const CObjectId& battle, const CUnit& unit, bool attacker) {
    BroadcastEvent(new CCombatUnitEvent(kEventCombatAddUnit, battle, battle, unit.GetId(), attacker ? 1 : 0));
    NoteWaitingForBattle(unit);
}

bool TakesPart(CCombat& battle, const CCountry* owner) {
    return battle.attacker->Units().HasUnitOf(owner) || battle.defender->Units().HasUnitOf(owner);
}

// Schedules the leg from where the unit stands to the next province of its path. A unit with an
// arrival already pending or with an empty path is left as it is.
void ResumeMove(CUnit& unit) {
    if (unit.pendingArrival || unit.path.IsEmpty()) return;
    CUnitExecutor::ScheduleLeg(unit, unit.province, unit.GetNextPathProvince(), CDate());
}

void WithdrawUnit(CUnit& unit, int province) {
    // Liveness is tested before the battle pointer is followed; even in a live battle the unit may
    // be on neither side.
    if (!IsLiveCombat(unit.battle)) return;
    if (CCombatSide* side = unit.battle->SideOf(unit)) side->Withdraw(&unit, province);
}

int OnCheckerMessage(CZUEvent* message) { return CHostStateChecker::OnMessage(message); }

} // namespace

int CHostStateChecker::OnMessage(CZUEvent* message) {
    if (!message || !HookSimulationAllowed()) return 0;
    CZUEvent& m = *message;
    switch (m.GetId()) {
    case kEventCombatRemoveUnit: {
        // Built only by this machine.
        if (m.IsFromPeer()) return 0;
        CCombat* battle = FindCombat(m.GetObjectId(20));
        CUnit* unit = FindUnit(m.GetObjectId(28));
        if (battle && unit) PostRemoveUnitFromCombats(*battle, *unit, m.GetByte(36) != 0);
        return 3;
    }
    case kEventCombatEnded: {
        if (m.IsFromPeer()) return 0;
        // The battle's id is read at offset 24 in this message, not at 20 as in the removal above.
        if (CCombat* battle = FindCombat(m.GetObjectId(24))) DeleteCombat(*battle);
        return 3;
    }
    // Only the unit's id is taken from the message; the province checked is the one this machine
    // has on record for the unit.
    case kEventUnitMoveCancel:
        if (CUnit* unit = FindUnit(m.GetObjectId(20))) CheckUnitArrival(*unit, unit->province);
        return 3;
    default: return 0;
    }
}

void CHostStateChecker::PostRemoveUnitFromCombats(CCombat& battle, CUnit& unit, bool flag) {
    const CProvince* p = battle.GetProvince();
    std::vector<CObjectId> ids = p ? BattleIds(*p) : std::vector<CObjectId>{};
    // With no province found, or no battle listed there, the message still goes to the battle
    // passed in.
    if (ids.empty()) ids.push_back(battle.GetId());
    // Taken before the posts, so that the loop touches neither the battle nor the unit once the
    // first message has gone out.
    const CObjectId unitId = unit.GetId();
    for (const CObjectId& id : ids)
        BroadcastEvent(new CCombatUnitEvent(kEventCombatRemoveUnit, id, id, unitId, flag ? 1 : 0));
}

void CHostStateChecker::CheckUnitArrival(CUnit& unit, int province) {
    // Province 0 is nowhere to fight: an army created aboard a fleet, for one, is made with
    // province 0.
    if (province == 0) return;
    if (unit.battle && IsLiveCombat(unit.battle)) {
        NullLog("%s: Unit #%d (%s) moved from Prov %d to %d, but is still in combat!??\n", "Server",
                unit.GetId().id, unit.GetName(), unit.battle->provinceId, province);
        PostRemoveUnitFromCombats(*unit.battle, unit, unit.IsAttackerInBattle());
    }
    // During a day the removal above is applied only after the day, so the unit may still be tied
    // to its old battle here; it is then given no other.
    if (unit.battle) return;
    CProvince* p = FindProvince(province);
    if (!p) return;
    if (p->HasBattle()) {
        JoinExistingCombat(*p, unit);
        if (unit.battle) return;
    }
    StartCombat(*p, unit);
}

int CHostStateChecker::JoinExistingCombat(CProvince& province, CUnit& unit) {
    if (!province.HasBattle()) return 0;
    const std::vector<CObjectId> ids = BattleIds(province);
    // Two passes over the same ids: the first tries only battles in which the unit's owner already
    // fights, the second tries them all. With battles A and B listed and the owner fighting only
    // in B, B is asked first, and A only if B refuses.
    for (int pass = 0; pass < 2; ++pass)
        for (const CObjectId& id : ids) {
            CCombat* battle = FindCombat(id);
            if (!battle || battle->GetProvince() != &province) continue;
            if (pass == 0 && !TakesPart(*battle, unit.owner)) continue;
            if (battle->TryJoin(unit)) return battle->kind;
        }
    return 0;
}

// Picks the first unit in list order that has another owner, is free and that this unit would
// fight. Answers 0 when there is none.
int CHostStateChecker::StartCombat(CProvince& province, CUnit& unit) {
    if (unit.battle) return 0;
    CUnit* opponent = nullptr;
    if (const CUnitList* list = ProvinceUnits(province))
        for (CUnit* u : *list)
            // The unit itself and its owner's other units never fight it:
            // the cheap test first, as nearly every idle unit stands alone
            // or among its own. Whether the unit itself waits for a battle is
            // asked only when there is someone to fight.
            if (u->owner != unit.owner && !u->battle && !WaitsForBattle(*u)) {
                // The answer would be the same for every further opponent, so the search stops
                // here.
                if (WaitsForBattle(unit)) return 0;
                if (unit.WouldFight(*u)) {
                    opponent = u;
                    break;
                }
            }
    if (!opponent) return 0;
    const int kind = province.IsWater() ? kCombatNaval : kCombatLand;
    // The id is drawn before the battle exists, so that the messages about its sides and its start
    // can name it.
    CreateCombat(province, kind, NewObjectId(), unit, *opponent);
    return kind;
}

void CHostStateChecker::CreateCombat(CProvince& province, int kind, const CObjectId& id, CUnit& unit,
                                     CUnit& opponent) {
    const CDate today = UnitToday();
    BroadcastEvent(CCombatMessage::Make(kEventCombatCreate, CObjectId(kIdTypeProvince, province.number), kind, id, today));
    // Outside a running day the broadcast has been applied by now and the battle can be found at
    // once. During a day this finds nothing, and the branch below posts the sides without a battle
    // object.
    CCombat* battle = FindCombat(id);
    if (!battle) {
        // Made after the day: its sides and its start follow it in order,
        // the sides chosen as the battle itself would (TryJoin).
        if (!IsSimulatedDayRunning()) return;
        // These lists stand in for the sides the battle will have, so that each further unit is
        // judged against those already chosen.
        CUnitList sides[2]; // attackers, defenders
        sides[0].AddTail(&unit);
        sides[1].AddTail(&opponent);
        PostJoin(id, unit, true);
        PostJoin(id, opponent, false);
        for (const CObjectId& uid : UnitIds(province)) {
            CUnit* u = FindUnit(uid);
            if (!u || u == &unit || u == &opponent || u->battle || u->deleted || WaitsForBattle(*u)) continue;
            const bool hostileToAttackers = sides[0].AnyHostileTo(u);
            const bool hostileToDefenders = sides[1].AnyHostileTo(u);
            // A unit hostile to both sides or to neither stays out. One hostile to the defenders
            // only gives false and true, so it goes to sides[0] and is posted as an attacker.
            if (hostileToAttackers == hostileToDefenders) continue;
            sides[hostileToDefenders ? 0 : 1].AddTail(u);
            PostJoin(id, *u, hostileToDefenders);
        }
        // The units were only borrowed for the choice, so both lists let go of them before they
        // end.
        sides[0].RemoveAll();
        sides[1].RemoveAll();
        BroadcastEvent(CCombatMessage::Make(kEventCombatStarted, id, kind, id, today));
        return;
    }
    // The checked unit attacks and the one it met defends; both sides must be filled before the
    // other units of the province choose between them.
    battle->PostAddAttacker(&unit);
    battle->PostAddDefender(&opponent);
    for (const CObjectId& uid : UnitIds(province)) {
        CUnit* u = FindUnit(uid);
        // A unit fighting in another battle of the province stays there.
        if (!u || u == &unit || u == &opponent || u->battle) continue;
        // Looked up anew for each unit, because a join may lead to the battle's deletion; in that
        // case no start is posted.
        if (!(battle = FindCombat(id))) return;
        battle->TryJoin(*u);
    }
    BroadcastEvent(CCombatMessage::Make(kEventCombatStarted, id, kind, id, today));
}

void CHostStateChecker::DeleteCombat(CCombat& battle) {
    // Everything needed from the battle is read before the broadcast; after it the reference must
    // not be used, and the loop below works from the province alone.
    CProvince* p = battle.GetProvince();
    const CObjectId id = battle.GetId();
    NullLog("Server: %s will now be deleted!\n", battle.GetName());
    // If the province cannot be found, the number stored in the battle still gives the message a
    // recipient.
    const int recipient = p ? p->number : battle.provinceId;
    BroadcastEvent(CCombatMessage::Make(kEventCombatDelete, CObjectId(kIdTypeProvince, recipient), battle.kind, id,
                                        UnitToday()));
    // The battle is gone now.
    if (!p) return;
    for (const CObjectId& uid : UnitIds(*p)) {
        CUnit* u = FindUnit(uid);
        // Tested at each unit's turn: the ids were collected before the first check, and an
        // earlier one may have drawn this unit into a battle. Units without divisions do not fight
        // again.
        if (!u || u->battle || u->retreating || u->deleted || u->divisions.IsEmpty()) continue;
        if (u->province != p->number) continue;
        JoinExistingCombat(*p, *u);
        if (!u->battle && !u->retreating) StartCombat(*p, *u);
    }
}

void CHostStateChecker::CheckCombat(CCountry* country) {
    if (!country || !HookSimulationAllowed()) return;
    // The first walk only collects ids, so that no battle ends while the unit list is being
    // walked.
    std::vector<CObjectId> invalid;
    for (CUnit* u : country->units) {
        CCombat* battle = u->battle;
        if (!battle || battle->IsValid()) continue;
        bool known = false;
        // Several units of the country may share one battle, whose id is kept once.
        for (const CObjectId& id : invalid) known = known || id == battle->GetId();
        if (!known) invalid.push_back(battle->GetId());
    }
    for (const CObjectId& id : invalid) {
        CCombat* battle = FindCombat(id);
        // Asked again, since ending one battle may have changed or removed the next.
        if (!battle || battle->IsValid()) continue;
        NullLog("Server: Invalid combat detected! (%s)\n", battle->GetName());
        battle->EndBattle();
    }
    for (CUnit* u : country->units.Walk())
        if (!u->retreating && !u->battle && !u->deleted) CheckUnitArrival(*u, u->province);
}

// Every function pointer set here is set back to null in DeleteHostStateChecker; one added here
// has to be added there too.
void CreateHostStateChecker() {
    InstallCombatProvinceHooks();
    SetHostExecutor(kStateCheckerN, &OnCheckerMessage);
    UnitSeams().checkUnitArrival = &CHostStateChecker::CheckUnitArrival;
    CountryServices().recheckUnits = [](CCountry& c) { CHostStateChecker::CheckCombat(&c); };
    CombatSeams().postRemoveUnitFromCombats = &CHostStateChecker::PostRemoveUnitFromCombats;
    CombatSeams().resumeMove = &ResumeMove;
    UnitExecutorSeams().withdraw = &WithdrawUnit;
}

void DeleteHostStateChecker() {
    SetHostExecutor(kStateCheckerN, nullptr);
    UnitSeams().checkUnitArrival = nullptr;
    CountryServices().recheckUnits = nullptr;
    CombatSeams().postRemoveUnitFromCombats = nullptr;
    CombatSeams().resumeMove = nullptr;
    UnitExecutorSeams().withdraw = nullptr;
}

void BringIntoWar(int a, int b) {
    if (ShareDefensiveAlliance(a, b)) return;
    CWar* warA = nullptr;
    CWar* warB = nullptr;
    for (CWar* war : WorldWars()) {
        if (war->colonial) continue;
        const bool aIn = war->IsParticipant(a);
        if (aIn) warA = war;
        // In list order the last matching war wins. A war with both countries in it sets warA
        // alone, passes the test below and is then dropped because the joiner already takes part.
        if (war->IsParticipant(b) && !aIn) warB = war;
    }
    // Goes on only when exactly one of the two pointers is set; with both set, each country has a
    // war of its own.
    if ((warA == nullptr) == (warB == nullptr)) return;
    CWar* war = warA;
    int partner = a;
    int joiner = b;
    if (!war) {
        war = warB;
        partner = b;
        joiner = a;
    }
    if (war->IsParticipant(joiner)) return;
    CAlliance* side = war->SideOf(partner);
    CAlliance* opposing = war->OtherSide(partner);
    if (!side || !opposing) return;
    // If country 5 is at war and country 9 is not, 5 is the partner and 9 the joiner: the message
    // goes to 9 and names 5's side and the leader of the side against it.
    BroadcastEvent(new CWarEvent(kJoinWar, CObjectId(kIdTypeCountry, joiner), war->GetId(),
                                 side->GetId(), kNullId, joiner, opposing->GetLeader(), 0));
}
