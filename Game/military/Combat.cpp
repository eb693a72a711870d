// The battle object on every machine: its messages, the joining and leaving
// of units, the start, the end with its result report, and the battle's save
// entry.
#include "military/Combat.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "core/CommandEvents.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Utilities.h"
#include "core/MessageHooks.h"
#include "core/ShowMessageHooks.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "gfx/PatternPlayer.h"
#include "military/Leader.h"
#include "military/MilitaryServices.h"
#include "military/Relation.h"
#include "military/ScriptIo.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {

// A battle's sound steps every 4 timer ticks.
constexpr int kSoundTicksPerStep = 4;

// The entries start out null, so each caller in the battle code tests an entry before calling it;
// an empty one skips that step and the battle runs on.
SCombatSeams g_Seams;
// Every battle that exists; only asked whether it holds a pointer.
std::unordered_set<const CCombat*> g_Live;
std::vector<SCombatNotice> g_Notices;

// Builds names such as "Landcombat 12 in Prov345" for type "Landcombat", id 12 and province 345.
// Text that does not fit the buffer is cut off by snprintf, not written past its end.
std::string CombatName(const char* type, const CObjectId& id, int province) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%s %d in Prov%d", type, id.id, province);
    return buffer;
}

// The cast also turns an id that belongs to some other kind of object into null, so callers have
// one test for both "unknown" and "not a unit".
CUnit* FindUnit(const CObjectId& id) { return dynamic_cast<CUnit*>(CIdTable::FindById(id)); }

// One rebel unit among the units is enough. OnStarted asks this about the other side and then
// shows the local player no start message.
bool HasRebelUnit(const CUnitList& units) {
    for (const CUnit* u : units)
        if (u->OwnerIndex() == kRebelCountry) return true;
    return false;
}

} // namespace

SCombatSeams& CombatSeams() { return g_Seams; }
std::vector<SCombatNotice>& CombatNotices() { return g_Notices; }

// The position in the table is the modifier id: 0 gives BM_LEADER, 17 gives BM_STORM_TROOPERS,
// while -1 and 18 give null. A new name needs the bound in the range test raised with it.
const char* BattleModifierName(int id) {
    static const char* const kNames[] = {"BM_LEADER",        "BM_ENCIRCLED",      "BM_ENVELOPED",
                                         "BM_FORTIFICATION", "BM_TOPOLOGY",       "BM_VEGETATION",
                                         "BM_CLIMATE",       "BM_INFRASTRUCTURE", "BM_TANKS",
                                         "BM_ARTILLERY",     "BM_GAS",            "BM_RIVER",
                                         "BM_AMPH_PENALTY",  "BM_DIVISION_PENALTY", "BM_SHORE_BOMBARD",
                                         "BM_DUGIN_MODIFIER", "BM_EXP",           "BM_STORM_TROOPERS"};
    return id >= 0 && id < 18 ? kNames[id] : nullptr;
}

// The recipient and the battle are separate because they can differ: EndBattle also sends message
// 35 to the state checker, which then learns from the id at 24 which battle is meant.
CZUEvent* CCombatMessage::Make(int id, const CObjectId& recipient, int kind, const CObjectId& battle,
                               const CDate& date) {
    auto* m = new CCatalogueEvent(id, recipient);
    m->SetInt(20, kind);
    m->SetObjectId(24, battle);
    m->SetDate(32, date);
    return m;
}

// ---- construction ------------------------------------------------------------------------

CCombat::CCombat(CProvince& where, int k, const CObjectId& id) : kind(k), province(&where) {
    g_Live.insert(this);
    // The two side classes have different pointer types, so one branch is cast to the common base
    // for the conditional to compile. The sides receive a battle that is still being built; their
    // constructor just stores the pointer and must not call into it.
    defender = k == kCombatNaval ? static_cast<CCombatSide*>(new CNavalCombatSide(this, false))
                                 : new CLandCombatSide(this, false);
    attacker = k == kCombatNaval ? static_cast<CCombatSide*>(new CNavalCombatSide(this, true))
                                 : new CLandCombatSide(this, true);
    provinceId = where.number;
    // A provisional name starting with "Combat": GetTypeName is pure virtual here and cannot be
    // used until the derived class is constructed. The started message and LoadCombat put the
    // proper type name in later.
    SetName(CombatName("Combat", id, provinceId).c_str());
    SetId(id);
    const PatternStep* program = LandBattlePattern;
    // The year 1880 itself still gets the minor ship program; 1881 is the first year with the
    // major one. The choice is made once, when the battle is created.
    if (k == kCombatNaval)
        program = MilitaryToday().year <= 1880 ? MinorShipPattern : MajorShipPattern;
    sound = new CSoundPattern(program, kSoundTicksPerStep, where.mapPoint.x, where.mapPoint.y);
}

CLandCombat::CLandCombat(CProvince& where, const CObjectId& id) : CCombat(where, kCombatLand, id) {}
CNavalCombat::CNavalCombat(CProvince& where, const CObjectId& id) : CCombat(where, kCombatNaval, id) {}

CCombat::~CCombat() {
    g_Live.erase(this);
    // The pattern must leave the player before it is deleted, or the player would go on holding a
    // pointer to freed memory.
    StopSound();
    delete sound;
    sound = nullptr;
    // A unit still on a side (a battle deleted without its end) forgets it.
    for (CCombatSide* side : {attacker, defender}) {
        std::vector<CUnit*> left;
        for (CUnit* u : side->Units()) left.push_back(u);
        for (CUnit* u : left) {
            // A unit that already points at another battle keeps that pointer; clearing it here
            // would cut it out of a fight it is still in.
            if (u->battle != this) continue;
            u->battle = nullptr;
            u->battleSide = 0;
        }
        side->Units().RemoveAll();
    }
    delete attacker;
    delete defender;
    Unregister();
}

// Removing first keeps the pattern from being entered twice when the sound is started again while
// it is already playing.
void CCombat::StartSound() {
    PatternPlayer().Remove(sound);
    PatternPlayer().Add(sound);
    soundPlaying = true;
}

void CCombat::StopSound() {
    if (!soundPlaying) return;
    soundPlaying = false;
    PatternPlayer().Remove(sound);
}

// ---- messages ----------------------------------------------------------------------------

int CCombat::HandleMessage(CZUEvent* message) {
    if (!message) return 0;
    CZUEvent& m = *message;
    // For messages 30, 31 and 32 the unit's id stands at 28 and the flag byte at 36. They name the
    // unit by id, so a message for a unit that no longer exists on this machine is dropped without
    // effect.
    switch (m.GetId()) {
    case kEventCombatAddUnit:
        if (CUnit* u = FindUnit(m.GetObjectId(28))) AddUnit(*u, m.GetByte(36) != 0);
        break;
    case kEventCombatDeleteUnit:
        if (CUnit* u = FindUnit(m.GetObjectId(28))) RemoveFromSide(*u, m.GetByte(36) != 0);
        break;
    case kEventCombatRemoveUnit:
        if (CUnit* u = FindUnit(m.GetObjectId(28))) RemoveUnit(*u, m.GetByte(36));
        break;
    case kEventCombatPhase:
        // Rounds are fought only where they were scheduled: on the host.
        if (ended || m.IsFromPeer() || !HookSimulationAllowed()) break;
        // While this is set, RemoveUnit does not end the battle by itself. A unit that leaves in
        // the middle of the round therefore cannot cut it short: RunRound looks at the withdrawn
        // flags once, at its end, and either ends the battle or schedules the next day.
        inHandler = true;
        attacker->DailyRecovery();
        defender->DailyRecovery();
        RunRound();
        // The round's wars are dated where its losses are applied (every
        // machine, UpdateWarDates).
        inHandler = false;
        break;
    case kEventCombatStarted:
        SetName(CombatName(GetTypeName(), GetId(), provinceId).c_str());
        // The same guard as for a round: OnStarted decides itself between ending the battle and
        // scheduling its first round.
        inHandler = true;
        OnStarted();
        inHandler = false;
        break;
    case kEventCombatEnded: EndOnce(); break;
    case kEventCombatRetreat: {
        const CObjectId id = m.GetObjectId(20);
        // A null id in the message means the whole side. An id that is set but finds no unit has
        // to be sorted out before the call, because passing its null pointer on would make the
        // whole side retreat.
        CUnit* u = id.IsNull() ? nullptr : FindUnit(id);
        if (!id.IsNull() && !u) break; // the unit has gone
        Retreat(u, m.GetInt(28), m.GetByte(32) != 0);
        break;
    }
    case kEventKillLeader:
        if (CLeader* l = CLeader::FindById(m.GetObjectId(20))) OnLeaderKilled(*l);
        break;
    default: break;
    }
    return 0;
}

// ---- joining and leaving --------------------------------------------------------------------

bool CCombat::Contains(const CUnit& unit) const {
    CUnit* u = const_cast<CUnit*>(&unit);
    return attacker->Units().Contains(u) || defender->Units().Contains(u);
}

CCombatSide* CCombat::SideOf(const CUnit& unit) {
    CUnit* u = const_cast<CUnit*>(&unit);
    if (attacker->Units().Contains(u)) return attacker;
    if (defender->Units().Contains(u)) return defender;
    return nullptr;
}

// Adding a unit twice has no effect. Both sides get the call: the one the flag names takes the
// unit, and each of them computes its modifiers again.
void CCombat::AddUnit(CUnit& unit, bool isAttacker) {
    if (unit.deleted || Contains(unit)) return;
    attacker->JoinUnit(unit, isAttacker);
    defender->JoinUnit(unit, isAttacker);
}

void CCombat::RemoveUnit(CUnit& unit, int flag) {
    // Both results are taken before they are tested, so the defender is asked even when the
    // attacker had the unit. If the removal leaves a side withdrawn, the machine that runs the
    // simulation ends the battle here, unless a handler above is going to decide that itself.
    const bool a = attacker->RemoveUnit(unit, flag);
    const bool d = defender->RemoveUnit(unit, flag);
    if ((a || d) && HookSimulationAllowed() && !inHandler && AnyWithdrawn()) EndBattle();
}

// Unlike RemoveUnit this destroys the unit: message 31 leads here, and the side has the unit's
// owner delete it. Message 32 just takes a unit out of the battle.
void CCombat::RemoveFromSide(CUnit& unit, bool isAttacker) { Side(isAttacker).DeleteUnit(unit); }

void CCombat::LeaderLeft(const CLeader* leader) {
    attacker->LeaderLeft(leader);
    defender->LeaderLeft(leader);
}

// A unit joins against its enemies: hostile to the defenders alone, it becomes an attacker, and
// the other way round. Hostile to both sides or to neither, it stays out and the answer is false.
// True means that the joining message was posted, so the caller need not find the unit on a side
// yet.
bool CCombat::TryJoin(CUnit& unit) {
    if (Contains(unit) || unit.deleted) return false;
    const bool hostileToAttackers = attacker->Units().AnyHostileTo(&unit);
    const bool hostileToDefenders = defender->Units().AnyHostileTo(&unit);
    if (hostileToDefenders && !hostileToAttackers) {
        PostAddAttacker(&unit);
        return true;
    }
    if (hostileToAttackers && !hostileToDefenders) {
        PostAddDefender(&unit);
        return true;
    }
    return false;
}

namespace {

void PostAdd(const CCombat& battle, CUnit* unit, uint8_t flag) {
    if (!unit || unit->deleted) return;
    BroadcastEvent(new CCombatUnitEvent(kEventCombatAddUnit, battle.GetId(), battle.GetId(), unit->GetId(), flag));
}

} // namespace

void CCombat::PostAddAttacker(CUnit* unit) { PostAdd(*this, unit, 1); }
void CCombat::PostAddDefender(CUnit* unit) { PostAdd(*this, unit, 0); }

// Three conditions have to hold: both sides list a country, no two units on one side are hostile
// to each other, and each unit has at least one enemy opposite. If A fights B and C stands with A
// without being hostile to B, the battle is not valid.
bool CCombat::IsValid() const {
    if (attacker->countries.IsEmpty() || defender->countries.IsEmpty()) return false;
    for (const CCombatSide* side : {attacker, defender}) {
        const CCombatSide* other = side == attacker ? defender : attacker;
        for (const CUnit* u : side->Units()) {
            for (const CUnit* mate : side->Units())
                if (mate != u && u->IsHostileTo(*mate)) return false;
            if (!other->Units().AnyHostileTo(u)) return false;
        }
    }
    return true;
}

// ---- start --------------------------------------------------------------------------------

void CCombat::PrepareRound() {
    modifierFlags = 0;
    attacker->PrepareRound(*defender);
    defender->PrepareRound(*attacker);
}

void CCombat::OnStarted() {
    Prepare();
    // The machine that runs the simulation settles the first step here: a side that is already
    // withdrawn ends the battle, otherwise the first round is booked for tomorrow. What follows
    // after that just informs the local player.
    if (HookSimulationAllowed()) {
        if (AnyWithdrawn())
            EndBattle();
        else
            ScheduleNextRound();
    }
    if (!HookGameActive()) return;
    const int local = LocalPlayerCountryIndex();
    CCountry* player = GetCountryByIndex(local);
    if (!player) return;
    const std::string name = province ? province->GetName() : std::string();
    // The defending player is told which country attacks, 146 at sea and 148 on land. The
    // attacking player gets 145 or 147, which carry no country. A player without units in the
    // battle is told nothing.
    if (defender->Units().HasUnitOf(player)) {
        if (!HasRebelUnit(attacker->Units())) {
            const CCountry* leaderCountry = attacker->LeaderCountry();
            const int country = leaderCountry ? leaderCountry->GetIndex() : -1;
            const int shown = kind == kCombatNaval ? 146 : 148;
            g_Notices.push_back({shown, country, name, provinceId});
            if (const auto& show = ShowMessageHooks().show3i) {
                const CCountry* leader = GetCountryByIndex(country);
                // When the attackers have no leader country, the notice keeps -1 but the show hook
                // receives the local player's index, so that it is given a country index in either
                // case.
                show(shown, country < 0 ? local : country, "", leader ? leader->GetName() : "", name, provinceId);
            }
        }
    } else if (attacker->Units().HasUnitOf(player)) {
        if (!HasRebelUnit(defender->Units())) {
            const int shown = kind == kCombatNaval ? 145 : 147;
            g_Notices.push_back({shown, -1, name, provinceId});
            if (const auto& show = ShowMessageHooks().show2i) show(shown, local, "", name, provinceId);
        }
    }
}

// Books a single round. The message is due tomorrow but carries today's date. RunRound calls this
// again at its end while neither side has withdrawn, which keeps the battle at one round a day.
void CCombat::ScheduleNextRound() {
    const CDate today = MilitaryToday();
    CDate next = today;
    next.AddDays(1);
    ScheduleEvent(CCombatMessage::Make(kEventCombatPhase, GetId(), kind, GetId(), today), next);
}

void CCombat::UpdateWarDates(const CUnit& unit, const CDate& round) {
    if (!province || province->IsWater()) return;
    CCombatSide* side = SideOf(unit);
    CCountry* owner = unit.owner;
    if (!side || !owner || !owner->GetRelationTable()) return;
    // Setting a date changes no war, so the war of the last enemy holds for
    // the next unit of the same enemy.
    int last = -1;
    CWar* lastWar = nullptr;
    for (const CUnit* other : side->GetOpponent().Units()) {
        const int enemy = other->OwnerIndex();
        // The lookup is repeated when the owner changes from one unit to the next: enemies in the
        // order B, B, C, B cost three searches. An index of -1 right at the start equals last,
        // finds lastWar still null and dates nothing.
        if (enemy != last) {
            if (!GetCountryByIndex(enemy)) continue;
            last = enemy;
            lastWar = owner->GetRelationTable()->FindWarWith(enemy);
        }
        if (lastWar) lastWar->SetDate(round);
    }
}

// ---- end ----------------------------------------------------------------------------------

void CCombat::CheckDecisiveResult(const CCombatSide& w, const CCombatSide& l) {
    // What is lost is all that joined less what is present, so divisions that marched away count
    // like destroyed ones. If 12 joined and 9 are still there, 3 are lost.
    const int lostW = w.joinedDivisions - w.PresentDivisions();
    const int lostL = l.joinedDivisions - l.PresentDivisions();
    // The casts cut off fractions. If 10001 joined the loser and 6661 of them are lost, the bounds
    // are 3330 (from 3330.5) and 6660 (from 6660.666): the loser's part is met, and the winner
    // must have lost fewer than 3330.
    decisive = w.joinedDivisions >= 10000 && l.joinedDivisions >= 10000 &&
               lostW < static_cast<int>(0.5 * lostL) &&
               lostL >= static_cast<int>(0.666 * l.joinedDivisions);
}

void CCombat::EndBattle() {
    // One end: a second request (a later removal, a later check) finds the
    // battle ended and reports nothing again.
    if (ended || !HookSimulationAllowed()) return;
    // There is a winner when exactly one side has withdrawn. With both or neither withdrawn the
    // two stay null, the decisive check is skipped and the result goes out as a draw.
    CCombatSide* winner = nullptr;
    CCombatSide* loser = nullptr;
    if (!attacker->withdrawn && defender->withdrawn) {
        winner = attacker;
        loser = defender;
    } else if (!defender->withdrawn && attacker->withdrawn) {
        winner = defender;
        loser = attacker;
    }
    if (winner) {
        // The winner's list is narrowed to countries that still have units here, so one that left
        // earlier does not share the victory. The loser's list stays as it grew, since its units
        // may be gone by now and its countries must still hear of the defeat.
        winner->RebuildCountries();
        CheckDecisiveResult(*winner, *loser);
    }
    NullLog("Server: %s has ended\n", GetName());
    BroadcastEvent(CCombatMessage::Make(kEventCombatEnded, GetId(), kind, GetId(), MilitaryToday()));
    BroadcastResult();
    // The state checker gets its own message, executed on this machine and not sent to the others.
    // It goes into the queue after the broadcasts and is not executed on the spot.
    auto* del = CCombatMessage::Make(kEventCombatEnded, CObjectId(2, kStateCheckerN), kind, GetId(), MilitaryToday());
    del->SetExecuteFlag(true);
    del->SetSendFlag(false);
    QueueEvent(del);
}

void CCombat::BroadcastResult() {
    // The test repeats the one in EndBattle. Without a single winner the defender merely fills the
    // first place: won is then false, no won or lost message goes out, and the agents of both
    // sides are told 2. The withdrawn flags and country lists read here are left alone by
    // OnBattleEnd.
    CCombatSide* w = (!attacker->withdrawn && defender->withdrawn) ? attacker : defender;
    CCombatSide* l = &w->GetOpponent();
    const bool won = !w->withdrawn && l->withdrawn;
    std::vector<int> wc;
    std::vector<int> lc;
    for (int c : w->countries) wc.push_back(c);
    for (int c : l->countries) lc.push_back(c);
    bool first = true;
    for (int c : wc) {
        if (won) {
            // The event is sized by the number of losing countries, which follow as integers from
            // offset 28. For losers 3 and 7 the count is 2, with 3 at 28 and 7 at 32.
            auto* m = new CCatalogueEvent(kEventBattleWon, CObjectId(kIdTypeCountry, c), static_cast<int>(lc.size()));
            m->SetInt(20, provinceId);
            for (size_t i = 0; i < lc.size(); ++i) m->SetInt(28 + 4 * static_cast<int>(i), lc[i]);
            BroadcastEvent(m);
        }
        // The last argument is true for the first country of the first list alone; the loop over
        // the other side passes false throughout.
        if (g_Seams.notifyAgents)
            if (CCountry* country = GetCountryByIndex(c)) g_Seams.notifyAgents(*country, *this, won ? 0 : 2, first);
        first = false;
    }
    for (int c : lc) {
        if (won) {
            // The record shares its class with 109, whose count field this
            // one's decisive flag occupies: the size follows that count.
            auto* m = new CCatalogueEvent(kEventBattleLost, CObjectId(kIdTypeCountry, c), decisive ? 1 : 0);
            m->SetInt(20, provinceId);
            m->SetI16(24, decisive ? 1 : 0);
            BroadcastEvent(m);
        }
        if (g_Seams.notifyAgents)
            if (CCountry* country = GetCountryByIndex(c)) g_Seams.notifyAgents(*country, *this, won ? 1 : 2, false);
    }
}

// Both message 35 and the province's delete hook come here, in either order, so the flag lets the
// sides be wound up once. It is set before the units are told.
void CCombat::EndOnce() {
    if (ended) return;
    ended = true;
    StopSound();
    attacker->OnBattleEnd();
    defender->OnBattleEnd();
}

void CCombat::OnLeaderKilled(CLeader& leader) {
    // The country index and the pointer are taken before the message runs, because the country may
    // delete the leader while handling it. Afterwards the leader must not be read; the sides
    // compare the old pointer with their own.
    const int country = leader.countryIndex;
    const CLeader* gone = &leader;
    auto* m = new CObjectIdEvent(kEventKillLeader, CObjectId(kIdTypeCountry, country));
    m->SetObjectId(20, leader.GetId());
    m->SetExecuteFlag(true);
    m->SetSendFlag(false);
    ExecuteEvent(m);
    // Whether or not the country deleted it, the sides no longer hold it.
    LeaderLeft(gone);
}

// ---- save entry -----------------------------------------------------------------------------

CFieldDescriptor* CCombat::BuildKeywords() const {
    // The round count and the retreating and withdrawn flags are not written. A loaded battle
    // begins again at round 0, and its countries, leaders and division totals are built up anew as
    // the units join.
    milio::BlockWriter w;
    w.Id(KW_id, GetId());
    if (kind == kCombatLand)
        w.Keyword(KW_type, KW_land);
    else if (kind == kCombatNaval)
        w.Keyword(KW_type, KW_naval);
    w.Int(KW_province, provinceId);
    w.Date(KW_date, startDate);
    for (const CCombatSide* side : {attacker, defender}) {
        auto* list = new CBlockField;
        for (const CUnit* u : side->Units()) {
            milio::BlockWriter id;
            id.Int(KW_type, u->GetId().type);
            id.Int(KW_id, u->GetId().id);
            list->AddChild(id.Release());
        }
        w.Block(side == attacker ? KW_attackers : KW_defenders, list);
    }
    return w.Release();
}

namespace {

// The unit ids of an "attackers" or "defenders" block, its opening brace
// taken: each resolved unit, or null for an id that no longer resolves. 0
// after the closing brace, -1 at the end of the file, -2 at anything that is
// no id block (the rest of the block is passed over).
int ReadUnitIds(CParser& p, std::vector<CUnit*>& out) {
    for (;;) {
        const int next = p.PeekToken().kind;
        if (next == TOKEN_END) return -1;
        if (next == TOKEN_CLOSE_BRACE) {
            p.NextToken();
            return 0;
        }
        if (next != TOKEN_OPEN_BRACE) {
            p.Error("Combat : Unexpected unit");
            return p.SkipBlock() == -1 ? -1 : -2;
        }
        p.NextToken();
        CObjectId id;
        if (p.ReadValueBlock(id) == -1) return -1;
        out.push_back(id.IsNull() ? nullptr : FindUnit(id));
    }
}

} // namespace

CCombat* LoadCombat(CParser& p, int* answer) {
    CObjectId id;
    int kind = 0;
    int provinceId = 0;
    CDate date;
    std::vector<CUnit*> attackers;
    std::vector<CUnit*> defenders;
    bool rejected = false;
    // The keys may come in any order, so the values are just collected here; the battle is created
    // after the whole block has been read and found good.
    const int r = p.ReadBlock([&]() -> int {
        const int key = milio::LhsKind(&p);
        switch (key) {
        case KW_id: return milio::RhsIsBlock(&p) ? p.ReadValueBlock(id) : 0;
        case KW_type: {
            const int word = milio::RhsKind(&p);
            // Any other word gives kind 0, which the check after the block turns down.
            kind = word == KW_land ? kCombatLand : word == KW_naval ? kCombatNaval : 0;
            return 0;
        }
        case KW_province: provinceId = milio::RhsInt(&p); return 0;
        case KW_date: return milio::RhsIsBlock(&p) ? p.ReadValueBlock(date) : 0;
        case KW_attackers:
        case KW_defenders: {
            if (!milio::RhsIsBlock(&p)) return 0;
            // This answer belongs to the case and hides the parameter of the same name. A -2 for a
            // malformed list becomes 0 below: the units read before the bad spot are kept and the
            // rest of the entry is read on.
            const int answer = ReadUnitIds(p, key == KW_attackers ? attackers : defenders);
            return answer == -1 ? -1 : 0;
        }
        case KW_morale:
            // Two numbers, read and ignored (the second follows as a token).
            if (p.PeekToken().IsNumber()) p.NextToken();
            return 0;
        default:
            // An unknown key: no battle, and the rest of the block is passed
            // over so that the reader around it reads on.
            rejected = true;
            if (p.Reject("Combat : Unexpected field", 0) == -1) return -1;
            return p.SkipBlock() == -1 ? -1 : -2;
        }
    });
    // The caller can tell a file that ended early (-1) from an entry that was merely unusable: the
    // latter returns null as well, but with 0 here, and reading can go on.
    if (answer) *answer = r == -1 ? -1 : 0;
    if (r != 0 || rejected) return nullptr;
    CProvince* where = IsProvinceId(provinceId) ? FindProvince(provinceId) : nullptr;
    if (!where || (kind != kCombatLand && kind != kCombatNaval)) return nullptr;
    CCombat* battle = where->CreateCombat(date, kind, id);
    if (!battle) return nullptr;
    // Every machine reads the same entry, so each one puts the saved units on
    // their sides itself. Sent as messages while the game loads, they would
    // reach a machine that is still loading and be lost there: its units
    // would dig in and besiege while the host's fight.
    for (CUnit* u : attackers)
        if (u && !u->deleted) battle->AddUnit(*u, true);
    // The attackers are placed first and AddUnit ignores a unit that is already in the battle, so
    // a unit listed on both sides stays an attacker.
    for (CUnit* u : defenders)
        if (u && !u->deleted) battle->AddUnit(*u, false);
    if (battle->attacker->Units().IsEmpty() || battle->defender->Units().IsEmpty()) {
        // Gone on every machine alike.
        where->RemoveCombat(battle->GetId());
        return nullptr;
    }
    battle->SetName(CombatName(battle->GetTypeName(), battle->GetId(), provinceId).c_str());
    // The host goes on fighting it.
    if (HookSimulationAllowed())
        BroadcastEvent(CCombatMessage::Make(kEventCombatStarted, battle->GetId(), kind, battle->GetId(), MilitaryToday()));
    return battle;
}

// ---- the province's entries -------------------------------------------------------------------

void InstallCombatProvinceHooks() {
    CProvinceHooks& h = ProvinceHooks();
    h.createCombat = [](CProvince& p, int kind, const CObjectId& id) -> CCombat* {
        if (kind == kCombatLand) return new CLandCombat(p, id);
        if (kind == kCombatNaval) return new CNavalCombat(p, id);
        return nullptr;
    };
    h.combatId = [](const CCombat* c) { return c->GetId(); };
    h.setCombatStart = [](CCombat* c, const CDate& d) { c->startDate = d; };
    // EndOnce comes before the delete so that the units are told the battle is over and the sound
    // stops. The destructor by itself merely clears the units' pointers.
    h.deleteCombat = [](CCombat* c) {
        c->EndOnce();
        delete c;
    };
}

bool IsLiveCombat(const CCombat* battle) { return battle && g_Live.count(battle) != 0; }

// An id that belongs to something other than a battle gives null as well, through the cast.
CCombat* FindCombat(const CObjectId& id) { return dynamic_cast<CCombat*>(CIdTable::FindById(id)); }
