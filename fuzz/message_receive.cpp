// Feeds arbitrary datagrams from a session player to the receive path: every
// input must end without a crash or a sanitizer report, and every accepted
// message must travel again unchanged.
//
// Input: one byte naming the sender (0 the host, 1 a client playing country
// 12, anything else a player without a country), then the datagram.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/EventFactory.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/ZUEvent.h"

namespace {

CDate g_Clock(0, 0, 1836);

void Setup() {
    CMessageHooks& h = MessageHooks();
    h.isSimulationPlayer = [](int player) { return player == 0; };
    h.countryOfPlayer = [](int player) { return player == 1 ? 12 : -1; };
    h.netLog = [](const std::string&) {};
    h.currentDate = [] { return &g_Clock; };
    h.isGameActive = [] { return true; };
    h.isGameStarted = [] { return true; };
    EventReceiver none = [](CZUEvent* m) { return m->GetInt(20) & 3; };
    h.game = h.hostDispatcher = h.session = h.mapWindow = h.worldState = none;
    h.interfaceRoot = h.countries = h.frontEnd = h.playerCountry = none;
    ResetObjectIds(kNullId, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (Setup(), true);
    (void)ready;
    if (size < 1) return 0;
    const int sender = data[0] == 0 ? 0 : data[0] == 1 ? 1 : 2;
    std::unique_ptr<CZUEvent> message = ReceiveDatagram(data + 1, size - 1, sender);
    if (!message) return 0;

    // What was accepted travels again byte for byte.
    std::unique_ptr<CWireEvent> wire = CZUEvent::MakeWireCopy(*message);
    if (!wire) __builtin_trap();
    std::unique_ptr<CZUEvent> again = CreateEventFromWire(*wire);
    if (!again || again->GetPayloadSize() != message->GetPayloadSize() ||
        std::memcmp(again->GetPayload(), message->GetPayload(), size_t(message->GetPayloadSize())))
        __builtin_trap();
    (void)message->GetSender();
    (void)message->GetName();

    // And it runs through the scheduler and the router.
    QueueEvent(message.release());
    GetScheduler().RunDue();
    GetScheduler().Reset();
    return 0;
}
