// The router: where a message makes its network copy and reaches its
// recipient on this machine.
#include <cstdio>
#include <string>

#include "core/IdTable.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"

namespace {

constexpr int kIdGameWinner = 75;
constexpr int kIdGameStarted = 73;
constexpr int kIdStartGameTimer = 262;
constexpr int kIdKill = 158;

// A hook that is not set answers 0, the same as a receiver that declines, so the callers need no
// check of their own.
int Offer(const EventReceiver& receiver, CZUEvent* message) {
    return receiver ? receiver(message) : 0;
}

// Delivery to the game id. `early` is set when an answer ended the delivery
// before the game-wide receivers had all been asked.
int DeliverToGame(CZUEvent* message, bool& early) {
    CMessageHooks& hooks = MessageHooks();
    // Set first so that each return above the two resets reports an early end; Route then returns
    // at once and skips its work for message 73.
    early = true;
    if (int answer = Offer(hooks.optionsMenu, message)) return answer;
    if (message->GetId() == kIdGameWinner) return Offer(hooks.playerCountry, message);

    if (HookGameActive()) {
        // The answers of these two are dropped, so neither can stop the delivery. The session
        // stops it only with kEventTaken; another nonzero answer from it is ignored.
        Offer(hooks.game, message);
        Offer(hooks.hostDispatcher, message);
        if (Offer(hooks.session, message) == kEventTaken) return kEventTaken;
        int answer = 0;
        if (HookGameStarted()) {
            Offer(hooks.mapWindow, message);
            Offer(hooks.worldState, message);
            answer = Offer(hooks.interfaceRoot, message);
            // The countries are asked only when the interface answered 0.
            if (answer == 0) answer = Offer(hooks.countries, message);
        }
        // The id is tested first, so the hook runs for message 262 alone, and only after the
        // receivers above have had it.
        if (message->GetId() == kIdStartGameTimer && hooks.startGameTimer && hooks.startGameTimer())
            return kEventTaken;
        early = false;
        return answer;
    }

    early = false;
    int answer = Offer(hooks.optionsMenu, message);
    if (answer == 0) answer = Offer(hooks.frontEnd, message);
    return answer;
}

// Objects of the registered types: a kill message deletes the object instead
// of reaching it.
int DeliverToRegistered(CZUEvent* message, const CObjectId& recipient) {
    // The id table has precedence: an object found here hides one that FindObjectById would return
    // for the same id.
    if (CIdentified* object = CIdTable::FindById(recipient)) {
        if (message->GetId() == kIdKill) {
            delete object;
            return kEventTaken;
        }
        return message->DeliverToIdentified(object);
    }
    if (CTypedIdentified* object = FindObjectById(recipient)) {
        if (message->GetId() == kIdKill) {
            delete object;
            return kEventTaken;
        }
        return message->DeliverToTyped(object);
    }
    return 0;
}

} // namespace

int CZUEvent::Route() {
    const CObjectId recipient = GetRecipient();
    if (recipient.IsNull()) return 0;

    // The wire copy is made before local delivery, so nothing a receiver does to the message can
    // reach the peers. release() hands the copy to the scheduler's queue. A message too long for
    // the wire is logged, and its local delivery still goes ahead.
    if (m_Send && GetScheduler().TakesOutgoing()) {
        if (std::unique_ptr<CWireEvent> copy = MakeWireCopy(*this))
            GetScheduler().QueueOutgoing(copy.release());
        else
            NetLogLine("Not sent: message " + std::to_string(GetId()) +
                       " is too long for the wire form");
    }
    if (!m_Execute) return 0;

    CMessageHooks& hooks = MessageHooks();
    int answer = 0;
    if (recipient == kGameId) {
        bool early = false;
        answer = DeliverToGame(this, early);
        if (early) return answer;
    } else if (static_cast<uint16_t>(recipient.type) >= uint16_t(kIdTypeFirstPlayer)) {
        // The unsigned cast also brings negative types here: -1 becomes 65535, which is not below
        // any 16-bit bound.
        answer = DeliverToRegistered(this, recipient);
    } else if (recipient.type == kIdTypeSession || recipient == kSessionReceiverExecId) {
        answer = hooks.sessionReceiver ? DeliverToTyped(hooks.sessionReceiver) : 0;
    } else if (recipient.type == kIdTypeProvince) {
        CTypedIdentified* province = FindObjectById(recipient);
        answer = province ? DeliverToTyped(province) : 0;
    } else if (recipient.type == kIdTypeEvent) {
        // Events answer through their named-object interface when they have one.
        if (CTypedIdentified* event = FindObjectById(recipient)) {
            // The cast gives null for an event object without that interface, which then takes the
            // typed path.
            if (auto* named = dynamic_cast<CNamedObject*>(event))
                answer = named->HandleEvent(this);
            else
                answer = DeliverToTyped(event);
        }
    } else if (CIdRef* object = FindIdRefObject(recipient)) {
        answer = DeliverToIdRef(object);
    }

    // This runs after delivery, so the receivers have already handled the start, and the relation
    // flags are recomputed before the war sides are notified.
    if (GetId() == kIdGameStarted) {
        if (hooks.recomputeRelationFlags) hooks.recomputeRelationFlags();
        if (HookSimulationAllowed() && hooks.aiNotifyWarSides) hooks.aiNotifyWarSides();
    }
    return answer;
}

// --- hooks ------------------------------------------------------------------------

void ResetMessageHooks() {
    MessageHooks() = CMessageHooks();
}

void NetLogLine(const std::string& line) {
    // Without a sink the line goes to stderr, so refusals are still reported before hooks are
    // installed or after a reset.
    const auto& sink = MessageHooks().netLog;
    if (sink)
        sink(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

