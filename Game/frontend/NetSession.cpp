/*
 * Carries one multiplayer session over the platform's transport: finding, hosting or joining it,
 * keeping the player records, and moving game messages both ways. Poll drains the transport; game
 * messages are decoded, checked against their sender and queued, while system events change the
 * records and post notices. The host hands out record slots in RefreshPlayers and sends them to
 * the others, and OnPlayerData writes a received record into its slot. The start runs in two
 * stages on the host, first on the records' ready flags and then on their started flags.
 * StartGameLoad clears both flags, so it has to come before either stage.
 */
#include "frontend/NetSession.h"
#include "frontend/WireWatch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/FormatText.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "platform/Files.h"
#include "session/VersionRecord.h"
#include "world/Country.h"
#include "world/CountryTag.h"

using platform::net::Address;
using platform::net::JoinResult;
using platform::net::SessionDescription;
using platform::net::TransportEvent;

// SessionAppId and TaggedAppId both start from this value. TaggedAppId changes only the last four
// bytes, so the first twelve stay common to all tags.
const platform::net::AppId kHalbrentAppId = {0x48, 0x61, 0x6c, 0x62, 0x72, 0x65, 0x6e, 0x74,
                                             0x3a, 0x5e, 0x91, 0x07, 0xc4, 0x2d, 0x6b, 0xe3};

CNetSession* g_pNetSession = nullptr;

namespace {

// Receivers choose their case by these numbers alone, so an id that travels between machines must
// have the same value on each of them.
constexpr int32_t kIdLoadGame = 1;
constexpr int32_t kIdCountry = 3;
constexpr int32_t kIdPlayerArrived = 7;
constexpr int32_t kIdPlayerData = 8;
constexpr int32_t kIdCountryChange = 21;
constexpr int32_t kIdSessionRemoved = 10;
constexpr int32_t kIdBootupReady = 11;
constexpr int32_t kIdGameStarted = 73;
constexpr int32_t kIdStartGameTimer = 262;
constexpr int32_t kIdPlayerStart = 263;
constexpr int32_t kIdPing = 270;
// HandleEvent's answer for a message it has dealt with; 0 means the message was not taken.
constexpr int kTaken = 3;

// Message 3: player id at 20, country at 24, runs-simulation flag at 28.
constexpr int kCountryPlayerOffset = 20;
constexpr int kCountryIndexOffset = 24;
constexpr int kCountrySimulationOffset = 28;
constexpr int kCountryPayloadSize = 32;
// Message 8.
constexpr int kDataSlotOffset = 20;
constexpr int kDataIdOffset = 24;
constexpr int kDataWordOffset = 28;
constexpr int kDataNameOffset = 32;
constexpr int kDataNameWidth = 64;
// The name field starts at 32 and is 64 bytes wide, so the next field starts at 32 + 64 = 96.
// Widening the name moves this offset, the two after it and the payload size.
constexpr int kDataFlagsOffset = 96;
constexpr int kDataCountryOffset = 100;
constexpr int kDataCountOffset = 104;
// The last field starts at 104 and takes 4 bytes, which gives 108. OnPlayerData drops a message
// with less payload than this.
constexpr int kPlayerDataSize = 108;
// Where the one-value messages keep their value: the player id in a ready notice, the slot in a
// start or ping message.
constexpr int kValueOffset = 20;

const CObjectId kSessionRemovedRecipient{1, -1};

// Valid country indices run from 0 to 296; -1 in a record means no country.
int32_t CountryCount() { return 297; }

} // namespace

// Handed out by reference, so it can be replaced at run time. Enumerating, hosting and joining
// each read it at the moment of the call, so a change must come before them.
platform::net::AppId& SessionAppId() {
    static platform::net::AppId id = kHalbrentAppId;
    return id;
}

// XORs the tag into bytes 12 to 15, lowest byte first. Tag 0x01020304 turns c4 2d 6b e3 into c0 2e
// 69 e2, and tag 0 gives the base id unchanged.
platform::net::AppId TaggedAppId(uint32_t tag) {
    platform::net::AppId id = kHalbrentAppId;
    for (int i = 0; i < 4; ++i) id[12 + i] ^= static_cast<uint8_t>(tag >> (8 * i));
    return id;
}

// The constructor passes these to the transport it makes, so they have to be filled in before the
// session object is created.
platform::net::TransportSettings& NetTransportSettings() {
    static platform::net::TransportSettings settings;
    return settings;
}

// A hook may stay empty: the code here tests each one before calling it.
CNetSession::Hooks& CNetSession::FrontEndHooks() {
    static Hooks hooks;
    return hooks;
}

CNetSession::CNetSession()
    : m_Transport(std::make_unique<platform::net::SessionTransport>(NetTransportSettings())) {
    m_Transport->log = [](const std::string& line) { NetLogLine("session: " + line); };
    ClearRecords();
    // Outside a session the local player counts as one; ResetPlayers keeps to the same rule.
    playerCount = 1;
}

CNetSession::~CNetSession() {
    // Leaving a joined session ends the local player's link with it.
    if (m_Transport) m_Transport->close();
}

void CNetSession::ClearRecords() {
    for (NetPlayerRecord& r : players) r = NetPlayerRecord{};
}

// --- connections and sessions ---------------------------------------------------------

bool CNetSession::EnumConnections() {
    // Cleared first, so that without a transport SetConnection finds no provider on offer.
    providerMask = 0;
    if (!m_Transport) return false;
    providerMask = kProviderTcp; // IPX, serial and modem are not offered
    return true;
}

// Either asks whether a provider is on offer or selects it, and clears the player records in both
// cases. Only kind 1 can be initialised. A null address is stored as empty, which EnumSessions
// takes to mean that no particular machine was named.
bool CNetSession::SetConnection(int kind, uint32_t operation, const char* address) {
    ResetPlayers();
    if (!m_Transport) return false;
    // kind is a bit number in providerMask. The range test has to precede the shift, because
    // shifting by a negative amount or by the full width is undefined.
    if (kind < 0 || kind > 31) return false;
    const bool available = (providerMask >> kind) & 1u;
    if (operation == kAskProvider) return available;
    if (operation != kInitialiseProvider) return false;
    if (!available || kind != 1) return false;
    m_Address = address ? address : "";
    return true;
}

// Appends what it finds at enumeratedCount and does not reset that count, so a caller who wants a
// fresh list must set it to 0 first. A full list ends the loop early and still answers 0.
int CNetSession::EnumSessions() {
    if (!m_Transport) return kEnumFailed;
    uint32_t ip = 0;
    // ip stays 0 when no address was given, so a name that resolves to 0 must fail here or it
    // would be taken for that case.
    if (!m_Address.empty() && (!platform::net::resolve(m_Address, ip) || ip == 0))
        return kEnumFailed;
    m_Transport->pump();
    if (!m_Transport->enumerate(ip, SessionAppId())) return kEnumFailed;
    const VersionRecord& version = GetVersionRecord();
    for (const platform::net::FoundSession& found : m_Transport->foundSessions()) {
        if (enumeratedCount >= kMaxSessions) break;
        if (found.description.closed()) continue;
        if (enumeratedCount < 0) enumeratedCount = 0;
        NetSessionEntry& entry = sessions[enumeratedCount];
        entry.description = found.description;
        entry.address = found.address;
        if (g_pFrontEnd && g_pFrontEnd->currentScreen == 4) {
            // Host stores its data checksum in user1 and its version code in user2, and both must
            // equal ours. A session that differs still gets an entry and an index; only the hook
            // it is reported to changes.
            const bool same = found.description.user1 == uint32_t(version.dataChecksum) &&
                              found.description.user2 == uint32_t(version.versionCode);
            const auto& hook = same ? FrontEndHooks().addSession : FrontEndHooks().addForeignSession;
            if (hook) hook(enumeratedCount, entry);
        }
        ++enumeratedCount;
    }
    return 0;
}

// Publishes this machine's data checksum and version code in the session description, so that
// searching machines can compare them with their own. Without a name the session takes the default
// one, while the host's player name is left empty.
bool CNetSession::Host(const char* name) {
    if (!m_Transport) return false;
    const VersionRecord& version = GetVersionRecord();
    SessionDescription d;
    d.flags = platform::net::kSessionKeepAlive;
    d.application = SessionAppId();
    d.maxPlayers = kMaxPlayers;
    d.name = name ? name : kDefaultSessionName;
    d.user1 = static_cast<uint32_t>(version.dataChecksum);
    d.user2 = static_cast<uint32_t>(version.versionCode);
    if (m_Transport->active()) m_Transport->close();
    if (!m_Transport->host(d, name ? name : "")) {
        lastResult = 0;
        return false;
    }
    description = m_Transport->description();
    localPlayerId = m_Transport->localId();
    // A new session starts without records: the host's own becomes record 0
    // at the next RefreshPlayers.
    ClearRecords();
    playerCount = 0;
    localIndex = 0;
    host = true;
    active = true;
    m_DropBoxShown = false;
    return true;
}

// index is a position in the list that EnumSessions built. After a successful join the records are
// empty and playerCount is 0; they fill as the host's player data arrives, and until then
// SlotOfPlayer answers 0 for the host.
int CNetSession::Join(const char* playerName, int index) {
    if (!m_Transport) return 0;
    host = false;
    if (index < 0 || index >= enumeratedCount || index >= kMaxSessions) {
        lastResult = 0;
        return kJoinFailed;
    }
    const VersionRecord& version = GetVersionRecord();
    const JoinResult r = m_Transport->join(sessions[index].address, SessionAppId(),
                                           static_cast<uint32_t>(version.dataChecksum),
                                           static_cast<uint32_t>(version.versionCode),
                                           playerName ? playerName : "");
    if (r != JoinResult::Joined) {
        lastResult = 0;
        NetLogLine(std::string("session: join failed: ") + platform::net::JoinResultText(r));
        return kJoinFailed;
    }
    description = m_Transport->description();
    localPlayerId = m_Transport->localId();
    ClearRecords();
    playerCount = 0;
    localIndex = 0;
    host = false;
    active = true;
    playersChanged = false;
    m_DropBoxShown = false;
    return 0;
}

void CNetSession::Close() {
    // The transport object stays: the same session object may enumerate,
    // host or join again later in the run.
    if (m_Transport) m_Transport->close();
    active = false;
    host = false;
    playersChanged = false;
    startWait = false;
    // The groups are freed without DestroyGroup, since the transport has already left the session
    // they belonged to.
    for (auto& g : m_Groups) g.reset();
}

// Clears name, country and handshake flags but keeps the rest of each record, ids and lag
// included; ClearRecords is the full reset. In a session the count drops to 0, so the host's next
// RefreshPlayers adds everybody again from the transport's list.
void CNetSession::ResetPlayers() {
    for (NetPlayerRecord& r : players) {
        r.name.clear();
        r.hasName = false;
        r.country = -1;
        r.ready = false;
        r.started = false;
    }
    playerCount = active ? 0 : 1;
}

// Must run again whenever records are added or moved. When no record carries the local id,
// localIndex keeps its old value.
void CNetSession::FindLocalIndex() {
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
        if (players[i].id == localPlayerId) {
            localIndex = i;
            return;
        }
}

// Only the host builds records from the transport; any other machine just looks up its own index
// and gets false. Players are only added here, never removed, and a player counts as known when
// both id and name match a record. The host becomes slot 0, the first to join slot 1, and players
// beyond kMaxPlayers get no record.
bool CNetSession::RefreshPlayers() {
    if (!active || !m_Transport) return false;
    if (!host) {
        FindLocalIndex();
        return false;
    }
    // The transport lists the host's own player first, then the others in
    // the order they joined.
    for (const platform::net::SessionPlayer& p : m_Transport->players()) {
        bool known = false;
        for (int i = 0; i < playerCount; ++i)
            known = known || (players[i].id == p.id && players[i].name == p.name);
        if (known || playerCount >= kMaxPlayers) continue;
        NetPlayerRecord& r = players[playerCount];
        r = NetPlayerRecord{};
        r.id = p.id;
        r.name = p.name;
        r.hasName = true;
        r.flags = p.flags;
        r.chat = true;
        // The count must rise before the send, because the message carries it. For the first
        // player it would otherwise say 0, which the receiver refuses as out of range.
        ++playerCount;
        SendPlayerData(playerCount - 1);
        playersChanged = true;
    }
    FindLocalIndex();
    return true;
}

bool CNetSession::DropPlayer(uint32_t id) {
    // The records are not touched here; they change when a PlayerDestroyed event is handled.
    if (!active || !m_Transport) return false;
    return m_Transport->dropPlayer(id);
}

// Asks the transport and not the records, because during a game the record of a player who has
// left stays in place. The start handshake uses this to pass over such players.
bool CNetSession::IsConnected(uint32_t id) const {
    if (!m_Transport || !m_Transport->active()) return false;
    for (const platform::net::SessionPlayer& p : m_Transport->players())
        if (p.id == id) return true;
    return false;
}

// --- sending ------------------------------------------------------------------------------

bool CNetSession::SendGuaranteedToAll(int size, const void* data) {
    if (!m_Transport || size < 0) return false;
    // The length is rounded up to a multiple of 4: 5 becomes 8, and 8 stays 8. The buffer must
    // therefore be readable up to three bytes past size.
    return m_Transport->send(platform::net::kAllPlayers, data, size_t((size + 3) & ~3));
}

bool CNetSession::SendGuaranteedTo(int size, const void* data, uint32_t id) {
    if (!m_Transport || size < 0) return false;
    return m_Transport->send(id, data, size_t((size + 3) & ~3));
}

// An optional observer of the traffic. It sees messages sent to all with slot -1 and accepted
// incoming ones with the sender's slot; SendTo does not report to it.
SessionWireWatch& WireWatch() {
    static SessionWireWatch watch;
    return watch;
}

bool CNetSession::SendToAll(const CWireEvent& wire) {
    // Called before the lock is taken, so the watcher does not run while NetlogMutex is held.
    if (const SessionWireWatch& watch = WireWatch()) watch(wire, -1);
    std::lock_guard<std::mutex> hold(NetlogMutex());
    const bool ok = SendGuaranteedToAll(wire.GetLength(), wire.GetBuffer());
    // The counters rise even when the send fails, and bytesSent adds the wire event's own datagram
    // size, not the rounded length given to the transport.
    ++messagesSent;
    bytesSent += uint64_t(wire.GetDatagramSize());
    return ok;
}

bool CNetSession::SendTo(const CWireEvent& wire, uint32_t id) {
    std::lock_guard<std::mutex> hold(NetlogMutex());
    const bool ok = SendGuaranteedTo(wire.GetLength(), wire.GetBuffer(), id);
    ++messagesSent;
    bytesSent += uint64_t(wire.GetDatagramSize());
    return ok;
}

// --- receiving ----------------------------------------------------------------------------

void CNetSession::Poll() {
    if (!m_Transport) return;
    TransportEvent event;
    while (m_Transport->poll(event)) HandleTransportEvent(event);
}

void CNetSession::HandleTransportEvent(const TransportEvent& event) {
    if (event.kind == TransportEvent::Kind::Message)
        ReceiveGameMessage(event);
    else
        HandleSystemMessage(event);
}

int CNetSession::SlotOfPlayer(uint32_t id) const {
    // Id 0 marks a record that has not been filled yet, so it must not be allowed to match one.
    if (id == 0) return -1;
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
        if (players[i].id == id) return i;
    // Before the host's player data has arrived, the host is still record 0.
    if (m_Transport) {
        const auto list = m_Transport->players();
        if (!list.empty() && list.front().id == id) return 0;
    }
    return -1;
}

// The host is the first player in the transport's list. Slot 0 is accepted on that basis alone
// while its record is still empty; after that the record's id has to equal the host's.
bool CNetSession::IsSimulationPlayer(int slot) const {
    if (slot < 0 || slot >= kMaxPlayers || !m_Transport) return false;
    const auto list = m_Transport->players();
    const uint32_t hostId = list.empty() ? 0 : list.front().id;
    if (slot == 0 && (playerCount == 0 || players[0].id == 0)) return hostId != 0;
    return hostId != 0 && slot < playerCount && players[slot].id == hostId;
}

int CNetSession::CountryOfPlayer(int slot) const {
    if (slot < 0 || slot >= playerCount || slot >= kMaxPlayers) return -1;
    return players[slot].country;
}

void CNetSession::ReceiveGameMessage(const TransportEvent& event) {
    // Fewer than 4 bytes carry nothing.
    if (event.data.size() < 4) return;
    // A sender without a record gets -1. That alone does not stop the message here, but
    // CheckSessionMessage then refuses start, ping and country-change messages from it.
    const int slot = SlotOfPlayer(event.from);
    std::unique_ptr<CZUEvent> message =
        ReceiveDatagram(event.data.data(), event.data.size(), slot);
    if (!message) {
        ++messagesRefused;
        return;
    }
    if (!CheckSessionMessage(*message, event.from, slot)) {
        ++messagesRefused;
        return;
    }
    ++messagesReceived;
    if (const SessionWireWatch& watch = WireWatch()) watch(*message, slot);
    // The message is given up to the queue here, so the watcher has to be called before this line.
    // On the refusals above, the unique_ptr frees it.
    QueueEvent(message.release());
}

// Session messages name players and slots: each is taken only when it speaks
// for its own sender.
bool CNetSession::CheckSessionMessage(const CZUEvent& message, uint32_t sender, int slot) {
    const int32_t id = message.GetId();
    std::string why;
    switch (id) {
    case kIdPlayerData: {
        const int32_t s = message.GetInt(kDataSlotOffset);
        const int32_t count = message.GetInt(kDataCountOffset);
        // The capacity test comes first so that memchr stays inside the payload. A zero byte
        // within the 64 ensures that the name ends inside its own field.
        const bool terminated =
            message.GetPayloadCapacity() >= kDataNameOffset + kDataNameWidth &&
            std::memchr(message.GetPayload() + kDataNameOffset, 0, kDataNameWidth) != nullptr;
        if (s < 0 || s >= kMaxPlayers || count < 1 || count > kMaxPlayers || !terminated)
            why = "player data out of range";
        break;
    }
    case kIdBootupReady:
        if (message.GetUInt(kValueOffset) != sender) why = "ready notice for another player";
        break;
    case kIdPlayerStart:
    case kIdPing: {
        const int32_t s = message.GetInt(kValueOffset);
        // The test for s < 0 is needed beside the comparison: an unknown sender has slot -1, and a
        // message that also says -1 would otherwise match.
        if (s != slot || s < 0 || s >= playerCount) why = "slot of another player";
        break;
    }
    case kIdCountryChange:
        // Only the machine that runs the game changes the scenario's nations.
        if (!IsSimulationPlayer(slot)) why = "country change from a player that does not run the game";
        break;
    default: break;
    }
    if (why.empty()) return true;
    NetLogLine("session: message " + std::to_string(id) + " from player " + std::to_string(sender) +
               " refused: " + why);
    return false;
}

void CNetSession::PostChatLine(const std::string& line) {
    if (IsFrontEndActive() || IsGameActive()) QueueEvent(new CChatEvent(line, -1, kGameId));
}

void CNetSession::ShowDropBox() {
    // Several events can report the same loss, so the box appears once per session. Host and Join
    // clear the flag for the next one.
    if (m_DropBoxShown) return;
    m_DropBoxShown = true;
    NetLogLine("session: this machine has lost the game (HOST_DROP_MSG_CLIENT)");
    if (const auto& box = FrontEndHooks().confirmBox) box("HOST_DROP_MSG_CLIENT");
}

// The first switch only writes the log; the second one acts, and for a departed player its effect
// depends on whether a game is running.
void CNetSession::HandleSystemMessage(const TransportEvent& event) {
    const std::string name = event.name.empty() ? std::string("unknown") : event.name;
    const bool frontEndScreen = g_pFrontEnd && g_pFrontEnd->currentScreen != CFrontEndBase::kNoScreen;
    switch (event.kind) {
    case TransportEvent::Kind::PlayerCreated:
    case TransportEvent::Kind::PlayerDestroyed:
        NetLogLine("session: player " + std::to_string(event.player) + " " + name +
                   (event.kind == TransportEvent::Kind::PlayerCreated ? " joined" : " left"));
        break;
    case TransportEvent::Kind::SessionLost: NetLogLine("session: lost"); break;
    default: break;
    }
    switch (event.kind) {
    case TransportEvent::Kind::PlayerCreated: {
        const std::string line = event.group ? FormatText("%s\n", "%%707Group Created")
                                             : FormatText(CTextDb::GetText("JOINMPGAME"), name);
        if (IsFrontEndActive()) QueueEvent(new CChatEvent(line, -1, kGameId));
        if (host && frontEndScreen) {
            QueueEvent(new CSimpleEvent(kIdPlayerArrived, kGameId));
            if (active) SendCountryChoice();
            // The full set of records goes out again so that the newcomer also learns of the
            // players who were there first. The newcomer's own record follows when RefreshPlayers
            // adds it.
            if (!event.group)
                for (int s = 0; s < playerCount; ++s) SendPlayerData(s);
        }
        break;
    }
    case TransportEvent::Kind::PlayerDestroyed: {
        // The record is found by its player id: two players may share a name.
        int slot = -1;
        for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
            if (players[i].id == event.player) slot = i;
        // Before the game a leaver's record is taken out and the later ones move down, which is
        // why the local index is looked up again. During a game the record stays, so the other
        // players keep their slot numbers.
        if (!IsGameActive()) {
            if (slot < 0) break;
            RemovePlayer(slot, host);
            FindLocalIndex();
            if (IsFrontEndActive())
                QueueEvent(new CChatEvent(FormatText(CTextDb::GetText("LEFTMPGAME"), name), -1,
                                          kGameId));
            playersChanged = true;
            break;
        }
        if (slot < 0) {
            if (event.player == localPlayerId) ShowDropBox();
            break;
        }
        if (slot == 0) {
            PostChatLine(CTextDb::GetText("HOSTLEFT"));
            ShowDropBox();
            break;
        }
        const std::string country =
            players[slot].country >= 0 ? GetCountryNameById(players[slot].country) : std::string();
        PostChatLine(FormatText(CTextDb::GetText("CLIENTLEFT"), name, country));
        // AddLag skips records that are not ready, so the departed player can no longer be counted
        // as lagging.
        players[slot].ready = false;
        if (players[slot].id == localPlayerId) ShowDropBox();
        // A player who is gone no longer holds up the start.
        if (host) {
            CheckAllReady();
            CheckAllStarted();
        }
        break;
    }
    case TransportEvent::Kind::SessionLost:
        if (frontEndScreen && !IsGameActive()) {
            QueueEvent(new CSimpleEvent(kIdSessionRemoved, kSessionRemovedRecipient));
        } else if (IsGameActive() && !host) {
            // Nobody takes over as host: the game is lost for this machine.
            PostChatLine(CTextDb::GetText("HOSTLEFT"));
            ShowDropBox();
        }
        break;
    case TransportEvent::Kind::Message: break;
    }
}

// --- the start handshake ---------------------------------------------------------------------

int CNetSession::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    switch (message->GetId()) {
    case kIdBootupReady: {
        const uint32_t id = message->GetUInt(kValueOffset);
        // Each machine that gets the notice marks the player ready, but only the host goes on to
        // test whether the game can start.
        for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
            if (players[i].id == id) players[i].ready = true;
        if (host) CheckAllReady();
        return kTaken;
    }
    case kIdPlayerStart: {
        if (!host) return 0;
        const int32_t slot = message->GetInt(kValueOffset);
        if (slot >= 0 && slot < playerCount && slot < kMaxPlayers) players[slot].started = true;
        CheckAllStarted();
        return kTaken;
    }
    default: return 0;
    }
}

// Announces the start once no connected player is unready. The local player must be ready whatever
// the transport lists, while others who have left are passed over. Clearing startWait makes later
// ready notices harmless, so one wait gives one announcement.
void CNetSession::CheckAllReady() {
    if (!host || !startWait) return;
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
        if (!players[i].ready && (i == localIndex || IsConnected(players[i].id))) return;
    QueueBroadcastEvent(new CSimpleEvent(kIdGameStarted, kGameId));
    startWait = false;
    if (active && m_Transport) {
        SessionDescription d = m_Transport->description();
        // This replaces the flags that Host set, so whatever must outlast the start has to be part
        // of kClosedFlags.
        d.flags = kClosedFlags;
        m_Transport->setDescription(d);
        description = m_Transport->description();
    }
}

// With slots 0 and 1 started and slot 2 not, a connected slot 2 stops the loop, while a departed
// one is passed over and the timer message goes out. anyStarted prevents a start when the loop
// passed over everybody, and m_TimerStartSent limits it to one message per load.
void CNetSession::CheckAllStarted() {
    if (!host || playerCount <= 0) return;
    bool anyStarted = false;
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i) {
        anyStarted = anyStarted || players[i].started;
        if (!players[i].started && (i == localIndex || IsConnected(players[i].id))) return;
    }
    if (!anyStarted || m_TimerStartSent) return;
    m_TimerStartSent = true;
    QueueBroadcastEvent(new CSimpleEvent(kIdStartGameTimer, kGameId));
}

void CNetSession::CheckGameStart() {
    if (!startWait || !active) return;
    BroadcastEvent(new CValueEvent(kIdBootupReady, kGameId, static_cast<int32_t>(localPlayerId)));
    // Other machines announce themselves once. The host keeps the flag, because CheckAllReady does
    // nothing without it, and so announces again on each call until that method clears it.
    if (!host) startWait = false;
}

void CNetSession::StartGameLoad() {
    if (!active || !host) return;
    SendEventToOthers(new CSimpleEvent(kIdLoadGame, kGameId));
    for (NetPlayerRecord& r : players) {
        r.ready = false;
        r.started = false;
    }
    // Only the host gets this far and record 0 is its own, so it counts as ready at once. Its
    // started flag stays false, and the timer still waits for it.
    players[0].ready = true;
    m_TimerStartSent = false;
}

// Adds each byte as a signed value to the seed, whatever the sign of char on the platform: seed 10
// with bytes 01 and ff gives 10 + 1 - 1 = 10. The sum is unsigned so that overflow wraps instead
// of being undefined.
int32_t CNetSession::ScenarioChecksum(const std::string& bytes, int32_t seed) {
    uint32_t sum = static_cast<uint32_t>(seed);
    for (char c : bytes) sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(c)));
    return static_cast<int32_t>(sum);
}

void CNetSession::SendScenario(const char* fileName, int32_t seed) {
    if (!active || !fileName) return;
    const std::string name(fileName);
    const std::optional<std::string> bytes = platform::readFile(name + ".zug");
    // An unreadable file is still announced, with size 0 and a checksum equal to the seed. The
    // full name is used for reading; only the name in the message is cut to 127 characters.
    const std::string data = bytes ? *bytes : std::string();
    SendEventToOthers(new CScenarioEvent(seed, name.substr(0, 127),
                                         static_cast<int32_t>(data.size()),
                                         ScenarioChecksum(data, seed)));
}

void CNetSession::SendCountryChoice() {
    if (localIndex < 0 || localIndex >= kMaxPlayers) return;
    const NetPlayerRecord& r = players[localIndex];
    auto* m = new CCatalogueEvent(kIdCountry, kGameId, 0, kCountryPayloadSize);
    // The id comes from localPlayerId and not from the record, so it is right even before the
    // local record has been filled.
    m->SetInt(kCountryPlayerOffset, static_cast<int32_t>(localPlayerId));
    m->SetInt(kCountryIndexOffset, r.country);
    m->SetByte(kCountrySimulationOffset, HookSimulationAllowed() ? 1 : 0);
    SendEventToOthers(m);
}

// Here the host repeats a choice on behalf of the player it belongs to. The simulation byte is 1
// only when that player is the host itself, and an id without a record sends nothing.
void CNetSession::ResendCountryChoice(uint32_t id) {
    if (!active || !host) return;
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i) {
        if (players[i].id != id) continue;
        auto* m = new CCatalogueEvent(kIdCountry, kGameId, 0, kCountryPayloadSize);
        m->SetInt(kCountryPlayerOffset, static_cast<int32_t>(id));
        m->SetInt(kCountryIndexOffset, players[i].country);
        m->SetByte(kCountrySimulationOffset, id == localPlayerId ? 1 : 0);
        SendEventToOthers(m);
        return;
    }
}

void CNetSession::SendPlayerData(int slot) {
    // A slot without a name has not been filled, and sending it would overwrite the receiver's
    // record with blanks.
    if (slot < 0 || slot >= kMaxPlayers || !players[slot].hasName) return;
    const NetPlayerRecord& r = players[slot];
    auto* m = new CCatalogueEvent(kIdPlayerData, kGameId, 0, kPlayerDataSize);
    m->SetInt(kDataSlotOffset, slot);
    m->SetInt(kDataIdOffset, static_cast<int32_t>(r.id));
    m->SetInt(kDataWordOffset, r.dataWord);
    m->SetText(kDataNameOffset, kDataNameWidth, r.name);
    m->SetInt(kDataFlagsOffset, static_cast<int32_t>(r.flags));
    m->SetInt(kDataCountryOffset, r.country);
    m->SetInt(kDataCountOffset, playerCount);
    SendEventToOthers(m);
}

bool CNetSession::OnPlayerData(const CZUEvent& message) {
    const int32_t slot = message.GetInt(kDataSlotOffset);
    const int32_t count = message.GetInt(kDataCountOffset);
    if (slot < 0 || slot >= kMaxPlayers || count < 1 || count > kMaxPlayers ||
        message.GetPayloadCapacity() < kPlayerDataSize ||
        !std::memchr(message.GetPayload() + kDataNameOffset, 0, kDataNameWidth)) {
        NetLogLine("session: player data out of range dropped");
        return false;
    }
    NetPlayerRecord& r = players[slot];
    r.id = message.GetUInt(kDataIdOffset);
    r.dataWord = message.GetInt(kDataWordOffset);
    r.name = message.GetText(kDataNameOffset, kDataNameWidth);
    r.hasName = true;
    r.flags = message.GetUInt(kDataFlagsOffset);
    const int32_t country = message.GetInt(kDataCountryOffset);
    // A country outside 0 to 296 becomes -1, so later code that looks up countries by this value
    // never sees an index out of range.
    r.country = country >= 0 && country < CountryCount() ? country : -1;
    r.ready = false;
    r.started = false;
    r.chat = true;
    // Records may arrive in any order, so the count only grows here: slot 0 with count 3 raises it
    // to 3 before slots 1 and 2 are known. It shrinks in RemovePlayer.
    if (count > playerCount) playerCount = count;
    FindLocalIndex();
    return true;
}

// Closes the gap by moving later records down: with four players, removing slot 1 moves 2 to 1 and
// 3 to 2 and leaves a count of 3. Slots have then changed, so the host resends all records, and
// the caller must look up localIndex again.
void CNetSession::RemovePlayer(int slot, bool resend) {
    if (slot < 0 || slot >= playerCount || slot >= kMaxPlayers) return;
    for (int i = slot; i + 1 < kMaxPlayers; ++i) players[i] = players[i + 1];
    players[kMaxPlayers - 1] = NetPlayerRecord{};
    --playerCount;
    if (resend)
        for (int i = 0; i < playerCount; ++i) SendPlayerData(i);
}

void CNetSession::MarkHumanPlayers() {
    // Earlier assignments are cleared first, so a country that a player has since given up does
    // not stay marked as human.
    ResetPlayerAssignments();
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i) {
        const int32_t country = players[i].country;
        if (country < 0 || country >= CountryCount()) continue;
        SetControllerKind(country, i == localIndex ? CONTROLLER_LOCAL_HUMAN : CONTROLLER_REMOTE_HUMAN);
    }
}

// --- lag ------------------------------------------------------------------------------------

bool CNetSession::AddLag(int32_t from, int32_t to) {
    bool lagging = false;
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i) {
        // The local player never lags behind itself, and a player who is not ready, or has left
        // the game, is not counted.
        if (i == localIndex || !players[i].ready) continue;
        // The counter stops at the ends of its range: a player silent for
        // a very long time stays lagging.
        const int64_t lag = int64_t(players[i].lag) + (int64_t(to) - int64_t(from));
        players[i].lag = static_cast<int32_t>(std::clamp<int64_t>(lag, INT32_MIN, INT32_MAX));
        // The limit is 1000: a lag of 950 with from 100 and to 160 becomes 1010 and reports
        // lagging. The loop still runs to its end, so that the other players' counters advance
        // too.
        lagging = lagging || players[i].lag >= 1000;
    }
    return lagging;
}

void CNetSession::ReduceLag(int slot) {
    if (slot < 0 || slot >= playerCount || slot >= kMaxPlayers) return;
    // Takes off 100 but stops at 0, so 1010 becomes 910 and 60 becomes 0; a player cannot build up
    // credit.
    players[slot].lag = std::max(0, players[slot].lag - 100);
}

std::string CNetSession::GetPlayerName(int country) const {
    // Outside a session only the country under local human control has a name, and it comes from
    // the configuration.
    if (!active) {
        if (country < 0 || country >= CountryCount()) return {};
        if (GetControllerKind(country) != CONTROLLER_LOCAL_HUMAN) return {};
        const CConfigFile* config = GetConfigFile();
        return config ? config->GetPlayerName() : std::string();
    }
    std::string name;
    // The loop does not stop at a match, so if two records hold the same country the higher slot
    // gives the name.
    for (int i = 0; i < playerCount && i < kMaxPlayers; ++i)
        if (players[i].country == country) name = players[i].name;
    return name;
}

// --- groups -------------------------------------------------------------------------------

void CNetSession::CreateGroup(const char* name, int slot) {
    if (slot < 0 || slot >= kGroupSlots) return;
    // The old group goes first, even when there is no session and no new one can take its place.
    DestroyGroup(slot);
    if (!active || !m_Transport) return;
    auto g = std::make_unique<Group>();
    g->id = platform::net::SessionTransport::GroupId(localPlayerId, slot);
    // A group whose creation fails still holds its slot.
    g->created = m_Transport->createGroup(g->id, name ? name : "");
    m_Groups[slot] = std::move(g);
}

void CNetSession::AddPlayerToGroup(uint32_t player, int slot) {
    if (slot < 0 || slot >= kGroupSlots || !m_Groups[slot] || !m_Transport) return;
    m_Transport->addToGroup(m_Groups[slot]->id, player);
}

void CNetSession::RemovePlayerFromGroup(uint32_t player, int slot) {
    if (slot < 0 || slot >= kGroupSlots || !m_Groups[slot] || !m_Transport) return;
    m_Transport->removeFromGroup(m_Groups[slot]->id, player);
}

void CNetSession::DestroyGroup(int slot) {
    if (slot < 0 || slot >= kGroupSlots || !m_Groups[slot]) return;
    // A group whose creation failed is unknown to the transport, so only its slot is freed.
    if (m_Transport && m_Groups[slot]->created) m_Transport->destroyGroup(m_Groups[slot]->id);
    m_Groups[slot].reset();
}

void CNetSession::SendToGroup(const char* text, int slot) {
    if (slot < 0 || slot >= kGroupSlots || !m_Groups[slot] || !m_Groups[slot]->created) return;
    const uint32_t group = m_Groups[slot]->id;
    CChatEvent chat(text ? text : "", localIndex, CObjectId(1, static_cast<int32_t>(group)));
    // The group's id stands where a player id would. If no wire copy can be made nothing is sent,
    // but the line is still queued locally. That uses a second event on the heap, because the
    // queue outlives the local one.
    if (auto wire = CZUEvent::MakeWireCopy(chat)) SendTo(*wire, group);
    QueueEvent(new CChatEvent(text ? text : "", localIndex, CObjectId(1, static_cast<int32_t>(group))));
}
