/*
 * Ties a computer-run country to its King, the agent at the top of its AI. Country events first or
 * last run the plain CCountry behaviour, and gains, units and clusters are mirrored to the King,
 * while diplomatic requests are put to its foreign minister and answered by posted messages. The
 * second half plugs the AI into the rest of the game through function pointers, which
 * InstallComputerOpponents sets and RemoveComputerOpponents clears.
 */
#include "ai/AICountry.h"
#include "ai/RebelCountry.h"

#include <vector>

#include "ai/AIAgent.h"
#include "ai/AIAttackPlan.h"
#include "ai/AICountryOps.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIKing.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/PeaceOffer.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "world/AgentNotices.h"
#include "world/CountryServices.h"
#include "world/Province.h"

namespace {

const char* NameOf(int index) {
    const CCountry* c = GetCountryByIndex(index);
    return c ? c->GetName() : "";
}

// The diplomatic actions a computer country answers.
constexpr int kActionMilitaryControl = 11;
constexpr int kActionStopColonising = 20;
constexpr int kActionTrade = 21;
constexpr int kActionExclusionAct = 22;

} // namespace

// Returned by reference so that callers can set it. The constructor reads it once, so a later
// change neither adds nor removes the King of an existing country.
bool& NoComputerMilitary() {
    static bool off = false;
    return off;
}

// With the switch on, m_King stays null for this country, which is why the methods below test it
// before use.
CAICountry::CAICountry(int index) : CCountry(index) {
    if (NoComputerMilitary()) return;
    m_King = new CAIKing(this);
    m_King->AssignNewId();
}

CAICountry::~CAICountry() { delete m_King; }

bool CAICountry::KingStarted() const { return m_King && m_King->IsStarted(); }

void CAICountry::StartAI() {
    if (m_King) m_King->Start();
}

int CAICountry::StartComputerPlay() {
    StartAI();
    return 0;
}

// Ends computer play but leaves the units in place, each without an agent.
void CAICountry::StopAI() {
    if (m_King) {
        CAIKing* king = m_King;
        // Cleared before Cancel, so that country methods called back during it find no King and
        // KingStarted answers false.
        m_King = nullptr;
        king->Cancel();
    }
    for (CUnit* u : units)
        if (u) u->SetAgent(nullptr);
}

// Unlike StopAI, this deletes the King outright without cancelling it, and also drops the claims
// on the units.
void CAICountry::DestroyAI() {
    m_AIDestroyed = true;
    delete m_King;
    m_King = nullptr;
    for (CUnit* u : units) {
        if (!u) continue;
        // Emptied without calling RemoveClaim on the claimants: the King was deleted just above,
        // so these pointers may no longer be valid.
        u->claimants.clear();
        u->SetAgent(nullptr);
    }
}

int CAICountry::OnGameEnd() {
    DestroyAI();
    return 0;
}

void CAICountry::AddManpower(float amount) {
    const float before = manpower;
    CCountry::AddManpower(amount);
    // The King gets the change really made, not the amount asked for: if manpower goes from 10 to
    // 12, he gets 2 even when amount was 5. Losses are not passed on.
    if (KingStarted() && manpower > before) m_King->AddManpower(manpower - before);
}

// The country's own money always changes for a nonzero amount; the King's share follows only when
// toKing is set and he has started.
void CAICountry::AddMoney(float amount, int toKing) {
    if (amount == 0.0f) return;
    CCountry::AddMoney(amount, toKing);
    if (toKing && KingStarted()) {
        // SubMoney takes a positive figure, so an amount of -5 becomes SubMoney(5).
        if (amount >= 0.0f) m_King->AddMoney(amount);
        else m_King->SubMoney(-amount);
    }
}

// Needs a King: the pointer is not tested here, nor in EndMoneyBatch.
float CAICountry::MirroredMoney() const { return m_King->GetMoney(); }

// AddMoney for each amount of the batch comes to this: the King's money took
// the same additions (taking away -x adds x bit for bit), and the first gain
// scheduled its money requests.
void CAICountry::EndMoneyBatch(float mirrored, bool gained) { m_King->SetMoneyAfterGains(mirrored, gained); }

// The unit is looked up again by id after the base call, and taken from the King's fleet or army
// list only if the id still resolves.
int CAICountry::DeleteUnit(const CObjectId& id) {
    const int answer = CCountry::DeleteUnit(id);
    if (m_King)
        if (CUnit* unit = FindUnitById(id)) {
            if (unit->IsNavy()) m_King->GetFleetList()->Remove(unit);
            else m_King->GetArmyList()->Remove(unit);
        }
    return answer;
}

void CAICountry::AddCluster(CProvinceCluster* cluster) {
    // The general is added before the base class takes in the cluster. RemoveCluster likewise
    // cancels the generals first, while the country still has the cluster.
    if (KingStarted()) m_King->AddClusterGeneral(cluster);
    CCountry::AddCluster(cluster);
}

bool CAICountry::RemoveCluster(CProvinceCluster* cluster) {
    if (KingStarted()) m_King->CancelClusterGenerals(cluster);
    return CCountry::RemoveCluster(cluster);
}

// The gate for every answer below: null until the King has started, and callers then post no
// reply.
CAIForeignMinister* CAICountry::Minister() const {
    return KingStarted() ? m_King->GetForeignMinister() : nullptr;
}

// Each request is answered by the foreign minister's decision; without a
// minister (a King not started) nothing is answered.
int CAICountry::ExecuteDiplomaticAction(CZUEvent* message) {
    const int answer = CCountry::ExecuteDiplomaticAction(message);
    CAIForeignMinister* minister = Minister();
    if (!message || !minister) return answer;
    const SDiplomaticAction a = CDiplomaticActionEvent(*message, message->GetPayloadSize()).GetAction();
    // Only a message with answer 0 is an open request. One that already carries an answer gets no
    // reply, so two countries do not answer each other's answers.
    if (a.answer != 0) return answer;
    switch (a.action) {
    // Accepted without consulting the minister, although one must exist to get this far.
    case kActionMilitaryControl: PostAcceptMilitaryControl(a.sender); break;
    case kActionExclusionAct:
        if (minister->AcceptExclusionAct()) PostAcceptExclusionAct(a.sender, a.extra);
        else PostRefuseExclusionAct(a.sender, a.extra);
        break;
    case kActionStopColonising:
        // Decided by the minister's strength comparison with the sender; the extra value goes back
        // unchanged in either reply.
        if (minister->DecideByStrength(a.sender)) PostAcceptStopColonising(a.sender, a.extra);
        else PostRefuseStopColonising(a.sender, a.extra);
        break;
    case kActionTrade:
        if (minister->DecideTradeOffer(a)) PostAcceptTradeOffer(*message);
        else PostRefuseTradeOffer(*message);
        break;
    default: break;
    }
    return answer;
}

// One decision serves both kinds of access; the naval byte only selects which pair of replies is
// used. The reply is posted before the base class handles the message.
int CAICountry::OnAskMilitaryAccess(CZUEvent* message) {
    if (CAIForeignMinister* minister = Minister(); message && minister) {
        const int actor = message->GetInt(CAccessEvent::kActorOffset);
        const bool naval = message->GetByte(CAccessEvent::kNavalOffset) != 0;
        const bool yes = minister->DecideRequest(actor);
        if (naval) yes ? PostGrantNavalAccess(actor) : PostDeclineNavalAccess(actor);
        else yes ? PostGrantMilitaryAccess(actor) : PostDeclineMilitaryAccess(actor);
    }
    return CCountry::OnAskMilitaryAccess(message);
}

// Returns 3 in every case; the base class's own result is not used.
int CAICountry::OnOfferPeace(CZUEvent* message) {
    CCountry::OnOfferPeace(message);
    CAIForeignMinister* minister = Minister();
    if (!message || !minister) return 3;
    const int offerer = message->GetInt(CPeaceAnswerEvent::kOffererOffset);
    const CObjectId id = message->GetObjectId(CPeaceAnswerEvent::kOfferOffset);
    // Stays null when no current offer has this id, and the minister is then asked with a null
    // offer.
    const CPeaceOffer* offer = nullptr;
    for (const CPeaceOffer* o : WorldPeaceOffers())
        if (o && o->GetId() == id) offer = o;
    if (minister->DecidePeace(offerer, offer)) {
        NullLog("%s accepts peace with %s", GetName(), NameOf(offerer));
        PostAcceptPeace(offerer, id);
    } else {
        NullLog("%s declines peace with %s", GetName(), NameOf(offerer));
        PostDeclinePeace(offerer, id);
    }
    return 3;
}

int CAICountry::OnInviteToAlliance(CZUEvent* message) {
    if (CAIForeignMinister* minister = Minister(); message && minister) {
        // The inviter's country index sits at offset 32 and the alliance's id at 24.
        // OnAskToJoinAlliance reads its message at the same offsets.
        const int inviter = message->GetInt(32);
        if (minister->WantsAllianceWith(inviter)) PostAcceptAllianceInvitation(message->GetObjectId(24), inviter);
        else PostDeclineAllianceInvitation(message->GetObjectId(24), inviter);
    }
    return CCountry::OnInviteToAlliance(message);
}

int CAICountry::OnAskToJoinAlliance(CZUEvent* message) {
    if (CAIForeignMinister* minister = Minister(); message && minister) {
        const int asking = message->GetInt(32);
        if (minister->WantsAllianceWith(asking)) PostAcceptJoinRequest(message->GetObjectId(24), asking);
        else PostDeclineJoinRequest(message->GetObjectId(24), asking);
    }
    return CCountry::OnAskToJoinAlliance(message);
}

int CAICountry::OnRequestHonorAlliance(CZUEvent* message) {
    const int answer = CCountry::OnRequestHonorAlliance(message);
    CAIForeignMinister* minister = Minister();
    // A caller index that matches no country gets neither an honour nor a dishonour reply.
    if (message && minister && GetCountryByIndex(message->GetInt(CHonorEvent::kCallerOffset))) {
        const CHonorEvent call(*message, message->GetPayloadSize());
        // The message holds only ids for the alliance and the war, so both are looked up before
        // the minister decides.
        if (minister->DecideHonourAlliance(warpeace::FindAlliance(call.GetAlliance()), warpeace::FindWar(call.GetWar()),
                                           call.GetEnemy()))
            PostHonorAlliance(*message);
        else PostDishonorAlliance(*message);
    }
    return answer;
}

// Works like the alliance call, but the minister judges by caller and enemy alone, and the result
// is always 3.
int CAICountry::OnRequestHonorGuarantee(CZUEvent* message) {
    CCountry::OnRequestHonorGuarantee(message);
    CAIForeignMinister* minister = Minister();
    if (message && minister && GetCountryByIndex(message->GetInt(CHonorEvent::kCallerOffset))) {
        const CHonorEvent call(*message, message->GetPayloadSize());
        if (minister->DecideHonourGuarantee(call.GetCaller(), call.GetEnemy())) PostHonorGuarantee(*message);
        else PostDishonorGuarantee(*message);
    }
    return 3;
}

// Null for a country that is not a computer country, and for one without a King. The King returned
// may not have started, so callers that hand him work test IsStarted as well.
CAIAgent* KingOf(const CCountry& country) {
    const auto* ai = dynamic_cast<const CAICountry*>(&country);
    return ai ? ai->GetKing() : nullptr;
}

// ---------------------------------------------------------------------------
// Seams

namespace {

// Maps a notice number to the agent method that receives it. The same number picks the registered
// agents: a blockade plan registered under 11 gets OnFleetBattleStarted. Numbers without a case,
// such as 8 and 9, give null and NotifyUnit does nothing.
AgentUnitHook HookOfKind(int kind) {
    switch (kind) {
    case 0: return &CAIEventReceiver::OnArmyEnteredProvince;
    case 1: return &CAIEventReceiver::OnFleetEnteredProvince;
    case 2: return &CAIEventReceiver::OnArmyMoveCancelled;
    case 3: return &CAIEventReceiver::OnFleetMoveCancelled;
    case 4: return &CAIEventReceiver::OnAnyArmyStopped;
    case 5: return &CAIEventReceiver::OnAnyFleetStopped;
    case 6: return &CAIEventReceiver::OnAnyArmyDeleted;
    case 7: return &CAIEventReceiver::OnAnyFleetDeleted;
    case 10: return &CAIEventReceiver::OnArmyBattleStarted;
    case 11: return &CAIEventReceiver::OnFleetBattleStarted;
    case 12: return &CAIEventReceiver::OnArmyBattleEnded;
    case 13: return &CAIEventReceiver::OnFleetBattleEnded;
    default: return nullptr;
    }
}

void NotifyUnit(int kind, CUnit& unit) {
    if (AgentUnitHook hook = HookOfKind(kind)) ForEachAgentOfKind(kind, hook, &unit);
}

void ClaimsEnded(CUnit& unit) {
    // Works on a copy with the unit's own list already emptied, so a RemoveClaim that touches that
    // list cannot upset the loop.
    std::vector<CAIAgent*> claimants = unit.claimants;
    unit.claimants.clear();
    for (CAIAgent* agent : claimants) agent->RemoveClaim(&unit);
}

void ProvinceTransferred(CCountry* oldOwner, CProvince* province) {
    if (!province) return;
    // Agents of kind 19 get -1 as the old owner when the province had none.
    ForEachAgentOfKind2(19, &CAIEventReceiver::OnProvinceTransferred, oldOwner ? oldOwner->GetIndex() : -1,
                        province->number);
}

CountryFactory g_PlainComputer = nullptr;

} // namespace

// Until this runs, the hooks it sets do not reach the AI. A hook added here also needs clearing in
// RemoveComputerOpponents.
void InstallComputerOpponents() {
    RegisterCountryFactory(CountryClass::Computer, [](int index) -> CCountry* { return new CAICountry(index); });
    InstallRebelCountry();
    UnitSeams().notifyAgents = &NotifyUnit;
    UnitSeams().unitStopped = [](CUnit& unit) {
        if (unit.IsNavy()) AINotifyFleetStopped(&unit);
        else AINotifyArmyStopped(&unit);
    };
    UnitSeams().claimsEnded = &ClaimsEnded;
    CombatSeams().notifyAgents = [](CCountry& country, CCombat& battle, int result, bool first) {
        AINotifyCombat(country.GetIndex(), &battle, result, first);
    };
    CombatSeams().askRetreat = [](CUnit& unit, CCombat&) { return AIAskRetreat(unit); };
    SCountryServices& s = CountryServices();
    s.findAgent = [](const CObjectId& id) -> void* {
        // The pointer travels as void*, so the receiver must cast it back to exactly CAIAgent*,
        // not to a derived class. An id of some other kind of object gives null.
        return dynamic_cast<CAIAgent*>(FindObjectById(id));
    };
    s.aiUnitDeleted = [](CCountry&, CUnit& unit) {
        if (unit.IsNavy()) AINotifyFleetDeleted(&unit);
        else AINotifyArmyDeleted(&unit);
    };
    // Moves a unit between AIs: the old agent lets go first, then the new country's King takes it.
    // If that King is absent or not started, the unit is left without an agent.
    s.aiUnitTransferred = [](CCountry& to, CCountry*, CUnit& unit) {
        if (!IsSimulationAllowed()) return;
        if (CAIAgent* agent = unit.agent) {
            // Detached before the old agent is told, so its handler already sees the unit without
            // an agent. To that agent a transfer looks the same as a deletion.
            unit.SetAgent(nullptr);
            if (unit.IsNavy()) agent->OnFleetDeleted(&unit);
            else agent->OnArmyDeleted(&unit);
        }
        if (CAIAgent* king = KingOf(to); king && king->IsStarted()) {
            if (unit.IsNavy()) king->ReceiveFleet(&unit);
            else king->ReceiveArmy(&unit);
        }
    };
    s.notifyRebelProvince = [](int province) {
        ForEachAgentOfKind1(20, &CAIEventReceiver::OnArmyCreated, province);
    };
    s.clearAgentRegistry = &AIClearAgentRegistry;
    SetProvinceTransferNotice(&ProvinceTransferred);
    MessageHooks().aiNotifyWarSides = &AINotifyWarSides;
    WarPeaceSeams().considerMobilisation = [](CCountry& c) {
        auto* ai = dynamic_cast<CAICountry*>(&c);
        // Countries without a started King are passed over, so the caller may hand in any country.
        if (ai && ai->GetKing() && ai->GetKing()->IsStarted()) ai->GetKing()->ConsiderMobilisation();
    };
    // Lets code that knows only the adapter type walk the agents of one kind; a and b reach each
    // agent unchanged.
    AgentWalkSeam() = [](int kind, AgentAdapter adapter, int a, int b) {
        ForEachAgentOfKindDo(kind, [&](CAIAgent& agent) { adapter(agent, a, b); });
    };
}

// Sets every hook from InstallComputerOpponents back to null, so none of them leads into the AI
// afterwards.
void RemoveComputerOpponents() {
    AIClearMotherCountries();
    RegisterCountryFactory(CountryClass::Computer, g_PlainComputer);
    RegisterCountryFactory(CountryClass::Rebels, nullptr);
    UnitSeams().notifyAgents = nullptr;
    UnitSeams().unitStopped = nullptr;
    UnitSeams().claimsEnded = nullptr;
    CombatSeams().notifyAgents = nullptr;
    CombatSeams().askRetreat = nullptr;
    SCountryServices& s = CountryServices();
    s.findAgent = nullptr;
    s.aiUnitDeleted = nullptr;
    s.aiUnitTransferred = nullptr;
    s.notifyRebelProvince = nullptr;
    s.clearAgentRegistry = nullptr;
    SetProvinceTransferNotice(nullptr);
    MessageHooks().aiNotifyWarSides = nullptr;
    AgentWalkSeam() = nullptr;
    WarPeaceSeams().considerMobilisation = nullptr;
}
