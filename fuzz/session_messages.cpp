// Drives the multiplayer session with arbitrary sequences of the transport's
// events (game messages from any sender, players arriving and leaving, the
// session lost) and of the session messages its handlers take, on a host or
// a client, in the front end or during a game. Every input must end without a
// crash or a sanitizer report, and the player table must stay within bounds.
//
// Input: one byte of set-up (bit 0: host; bit 1: a game runs), then records
// {u8 what; u32 a; u32 b; u8 n; n bytes}.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "core/EventClasses.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "frontend/NetAccess.h"
#include "frontend/NetSession.h"

namespace {

uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// A message of the id, filled with the record's bytes after the header.
std::unique_ptr<CCatalogueEvent> Message(int id, const uint8_t* bytes, size_t n) {
    auto m = std::make_unique<CCatalogueEvent>(id, kGameId, 0, 108);
    for (size_t i = 0; i < n && 20 + i < 108; ++i) m->SetByte(int(20 + i), bytes[i]);
    return m;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    MessageHooks().netLog = [](const std::string&) {};
    CNetSession session;
    g_pNetSession = &session;
    InstallSessionHooks();
    MessageHooks().netLog = [](const std::string&) {};
    session.host = (data[0] & 1) != 0;
    session.active = true;
    session.playerCount = 0;
    session.localPlayerId = 1;
    CreateFrontEnd();
    g_pFrontEnd->ShowScreen(CFrontEndBase::kHostSetup);
    if (data[0] & 2) {
        g_pGame = new CRunningGame;
        g_pFrontEnd->active = false;
        session.startWait = true;
    }
    MessageHooks().isGameActive = [] { return IsGameActive(); };
    size_t at = 1;
    while (at + 10 <= size) {
        const uint8_t what = data[at];
        const uint32_t a = Get32(data + at + 1);
        const uint32_t b = Get32(data + at + 5);
        const size_t n = std::min<size_t>(data[at + 9], size - at - 10);
        const uint8_t* bytes = data + at + 10;
        at += 10 + n;
        platform::net::TransportEvent e;
        switch (what % 12) {
        case 0:
            e.kind = platform::net::TransportEvent::Kind::Message;
            e.from = a;
            e.data.assign(bytes, bytes + n);
            session.HandleTransportEvent(e);
            break;
        case 1:
        case 2:
            e.kind = what % 12 == 1 ? platform::net::TransportEvent::Kind::PlayerCreated
                                    : platform::net::TransportEvent::Kind::PlayerDestroyed;
            e.player = a;
            e.group = b & 1;
            e.name.assign(reinterpret_cast<const char*>(bytes), n);
            session.HandleTransportEvent(e);
            break;
        case 3:
            e.kind = platform::net::TransportEvent::Kind::SessionLost;
            session.HandleTransportEvent(e);
            break;
        case 4: session.OnPlayerData(*Message(8, bytes, n)); break;
        case 5: session.HandleEvent(Message(int(a % 2 ? 11 : 263), bytes, n).get()); break;
        case 6: session.AddLag(int32_t(a), int32_t(b)); break;
        case 7: session.ReduceLag(int32_t(a)); break;
        case 8: session.RemovePlayer(int32_t(a), b & 1); break;
        case 9: session.GetPlayerName(int32_t(a)); break;
        case 10: session.CheckGameStart(); break;
        default: session.MarkHumanPlayers(); break;
        }
        if (session.playerCount < 0 || session.playerCount > CNetSession::kMaxPlayers) std::abort();
        GetScheduler().FlushOutgoing();
        while (CZUEvent* m = GetScheduler().PopDue()) delete m;
    }
    DeleteRunningGame();
    DeleteFrontEnd();
    GetScheduler().Clear();
    g_pNetSession = nullptr;
    ResetMessageHooks();
    return 0;
}
