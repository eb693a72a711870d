// The multiplayer session: the program's one connection to other players,
// over the session transport of the platform. It lists the sessions that
// answer, hosts or joins one, keeps the table of up to 32 players, sends game
// messages to all or to one player and drains what arrives once per pass of
// the main loop: game messages become queued messages, the transport's
// notices (a player came or left, the session was lost) get the reactions
// below. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Session.h"

class CZUEvent;
class CWireEvent;

// One player of the session, in the order in which the host learned of them;
// record 0 is the host's.
struct NetPlayerRecord {
    uint32_t id = 0;      // the transport's player id
    int32_t dataWord = 0; // travels with the player data message
    std::string name;
    bool hasName = false;
    uint32_t flags = 0;
    int32_t country = -1;
    bool ready = false;   // announced that it finished loading (11)
    bool started = false; // closed the scenario start box (263)
    bool chat = false;    // the chat window's recipient choice
    int32_t lag = 0;      // timer ticks
};

struct NetSessionEntry {
    platform::net::SessionDescription description;
    platform::net::Address address;
};

// Our application id: the same in every copy of the game.
extern const platform::net::AppId kHalbrentAppId;
// The id the session uses: ours, unless a test run marks its own machines
// with a tag (TaggedAppId) so that parallel runs never see each other.
platform::net::AppId& SessionAppId();
platform::net::AppId TaggedAppId(uint32_t tag);

// The transport settings every new session object takes (ports, time-outs,
// where a LAN query goes). Tests and the program's switches change them.
platform::net::TransportSettings& NetTransportSettings();

class CNetSession {
public:
    static constexpr int kMaxPlayers = 32;
    static constexpr int kMaxSessions = 32;
    static constexpr int kGroupSlots = 11;
    static constexpr int kJoinFailed = 645;
    static constexpr int kEnumFailed = 2;
    static constexpr uint32_t kAskProvider = 0x10000;
    static constexpr uint32_t kInitialiseProvider = 0x10001;
    static constexpr uint32_t kProviderIpx = 1u << 0;
    static constexpr uint32_t kProviderTcp = 1u << 1;
    static constexpr uint32_t kClosedFlags = 0x61;
    static constexpr const char* kDefaultSessionName = "ZU2";

    CNetSession();
    virtual ~CNetSession();
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    // Connections: only TCP/IP is offered.
    bool EnumConnections();
    bool SetConnection(int kind, uint32_t operation, const char* address);
    // Sends a query (to the address of SetConnection, or the LAN) and lists
    // the sessions heard of so far: 0, or 2 when the query failed.
    int EnumSessions();
    bool Host(const char* name);
    int Join(const char* playerName, int index);
    void Close();
    void ResetPlayers();
    bool RefreshPlayers();
    bool DropPlayer(uint32_t id);

    // Size rounded up to a multiple of 4; the buffer holds that many bytes.
    bool SendGuaranteedToAll(int size, const void* data);
    bool SendGuaranteedTo(int size, const void* data, uint32_t id);
    // A message's wire copy under the netlog lock, counted in the traffic.
    bool SendToAll(const CWireEvent& wire);
    bool SendTo(const CWireEvent& wire, uint32_t id);

    // Drains every event of the transport; never waits.
    void Poll();
    // What Poll does with one event of the transport.
    void HandleTransportEvent(const platform::net::TransportEvent& event);

    // Session messages and the start handshake.
    int HandleEvent(CZUEvent* message);
    void CheckGameStart();
    void StartGameLoad();
    void SendScenario(const char* fileName, int32_t seed);
    // Seed plus every byte as a signed 8-bit value, wrapping.
    static int32_t ScenarioChecksum(const std::string& bytes, int32_t seed);
    void SendCountryChoice();
    void ResendCountryChoice(uint32_t id);
    void SendPlayerData(int slot);
    // False (nothing stored) for a slot, count or name out of range.
    bool OnPlayerData(const CZUEvent& message);
    void RemovePlayer(int slot, bool resend);
    void MarkHumanPlayers();
    bool AddLag(int32_t from, int32_t to);
    void ReduceLag(int slot);
    std::string GetPlayerName(int country) const;

    // Groups 0..10; other slots are ignored.
    void CreateGroup(const char* name, int slot);
    void AddPlayerToGroup(uint32_t player, int slot);
    void RemovePlayerFromGroup(uint32_t player, int slot);
    void DestroyGroup(int slot);
    void SendToGroup(const char* text, int slot);

    // The record index of a stamped sender id; the host's record (0) for the
    // host before the records are filled; -1 for nobody.
    int SlotOfPlayer(uint32_t id) const;
    bool IsSimulationPlayer(int slot) const;
    int CountryOfPlayer(int slot) const;
    // Whether a player still has its link to the session.
    bool IsConnected(uint32_t id) const;
    platform::net::SessionTransport* Transport() { return m_Transport.get(); }

    // Where the session reaches the front end: the join-or-host screen's
    // two lists and the confirmation box.
    struct Hooks {
        std::function<void(int index, const NetSessionEntry&)> addSession;
        std::function<void(int index, const NetSessionEntry&)> addForeignSession;
        // The confirmation box of the game screen (the program's wiring fills
        // it); the net log has a line either way.
        std::function<void(const char* textKey)> confirmBox;
    };
    static Hooks& FrontEndHooks();

    // --- fields ---------------------------------------------------------------------
    int32_t enumeratedCount = 0;
    NetSessionEntry sessions[kMaxSessions];
    int32_t lastResult = 0;
    bool startWait = false;
    bool host = false;
    bool active = false;
    uint32_t localPlayerId = 0;
    int32_t localIndex = 0;
    uint32_t providerMask = 0;
    NetPlayerRecord players[kMaxPlayers];
    int32_t playerCount = 1;
    platform::net::SessionDescription description;
    bool playersChanged = false;
    // Traffic counters of the game-message sends.
    uint64_t messagesSent = 0;
    uint64_t bytesSent = 0;
    // Game messages that arrived, and those refused on the way.
    uint64_t messagesReceived = 0;
    uint64_t messagesRefused = 0;

private:
    struct Group {
        uint32_t id = 0;
        bool created = false;
    };

    void HandleSystemMessage(const platform::net::TransportEvent& event);
    void ReceiveGameMessage(const platform::net::TransportEvent& event);
    bool CheckSessionMessage(const CZUEvent& message, uint32_t sender, int slot);
    void PostChatLine(const std::string& line);
    void ShowDropBox();
    void CheckAllReady();
    void CheckAllStarted();
    void FindLocalIndex();
    void ClearRecords();
    void SendEventToOthersNow(CZUEvent* message);

    std::unique_ptr<platform::net::SessionTransport> m_Transport;
    std::string m_Address; // where EnumSessions asks; empty: the LAN
    std::unique_ptr<Group> m_Groups[kGroupSlots];
    bool m_DropBoxShown = false;
    bool m_TimerStartSent = false;
};

// The one session, owned by the network access layer; null until created.
extern CNetSession* g_pNetSession;
