// The multiplayer session transport: a star around the host over TCP. Clients
// connect to the host only; the host relays every message to all players, to
// one player or to a group, stamped with the true sender's id. Discovery runs
// over UDP. Everything is driven from the main thread: pump() (or poll())
// moves the bytes without waiting and events are read with poll(); no
// callback ever comes from another thread.
//
// Frame on the stream (little-endian):
//   u32 length  bytes after this field: 9 + payload
//   u8  kind
//   u32 from    the sender's player id as the host stamped it (0: the system)
//   u32 to      0: everybody; a player id; a group id
//   payload
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Net.h"

namespace platform::net {

using AppId = std::array<uint8_t, 16>;

inline constexpr int kMaxSessionPlayers = 32;
inline constexpr uint32_t kAllPlayers = 0; // recipient "everybody"; sender "the system"
inline constexpr size_t kMaxFramePayload = 65600; // above the largest game message
inline constexpr size_t kFrameHeaderSize = 13;
inline constexpr size_t kMaxNameLength = 63; // a name field is 64 bytes with its NUL

// Session flags.
inline constexpr uint32_t kSessionNewPlayersDisabled = 0x1;
inline constexpr uint32_t kSessionJoinDisabled = 0x20;
inline constexpr uint32_t kSessionKeepAlive = 0x40;

inline constexpr uint16_t kDefaultGamePort = 28711;
inline constexpr uint16_t kDefaultDiscoveryPort = 28712; // the first of a range

struct SessionDescription {
    uint32_t flags = 0;
    AppId application{};
    AppId instance{}; // made by the host; tells one session from another
    uint32_t maxPlayers = kMaxSessionPlayers;
    uint32_t currentPlayers = 0;
    std::string name;
    uint32_t user1 = 0; // the data checksum
    uint32_t user2 = 0; // the version code

    bool closed() const {
        return (flags & (kSessionNewPlayersDisabled | kSessionJoinDisabled)) != 0;
    }
    bool operator==(const SessionDescription&) const = default;
};

struct FoundSession {
    SessionDescription description;
    Address address; // where to connect: the answering host and its game port
};

struct TransportSettings {
    uint32_t bindIp = kAnyAddress;
    uint16_t gamePort = kDefaultGamePort; // 0: an ephemeral port
    // Hosts answer discovery on the first free port of
    // [discoveryPort, discoveryPort + discoveryRange); a query goes to all of
    // them, so several hosts on one machine are all found.
    uint16_t discoveryPort = kDefaultDiscoveryPort;
    int discoveryRange = 64;
    uint32_t lanQueryIp = kBroadcast; // where a LAN query goes
    int keepAliveIntervalMs = 1000;
    int keepAliveTimeoutMs = 30000;
    size_t sendQueueLimit = 8u << 20; // bytes waiting on one link
    int connectTimeoutMs = 5000;      // join: connect and the host's answer
    int foundSessionLifetimeMs = 5000; // a found session not heard again since is forgotten
};

enum class JoinResult : uint8_t {
    Joined,
    Unreachable,      // no connection, or no answer in time
    Closed,           // the session takes no new players
    Full,             // all places taken
    OtherApplication, // the host runs another program
    OtherVersion,     // other version words
    BadName,          // the name does not fit its field
    Refused,          // the host said no for a reason this side does not know
};
const char* JoinResultText(JoinResult result);

struct TransportEvent {
    enum class Kind : uint8_t { Message, PlayerCreated, PlayerDestroyed, SessionLost };
    Kind kind = Kind::Message;
    uint32_t from = 0;   // Message: the stamped sender
    uint32_t to = 0;     // Message: 0, this player, or a group
    uint32_t player = 0; // created or destroyed: the player or group id
    bool group = false;
    std::string name;
    std::vector<uint8_t> data;
};

struct SessionPlayer {
    uint32_t id = 0;
    std::string name;
    uint32_t flags = 0;
    bool local = false;
};

// --- wire forms (pure functions, for the transport and its fuzz targets) ------------------

enum class FrameKind : uint8_t {
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    Data = 4,
    PlayerCreated = 5,
    PlayerDestroyed = 6,
    KeepAlive = 7,
    GroupCreate = 8,
    GroupAdd = 9,
    GroupRemove = 10,
    GroupDestroy = 11,
    Description = 12,
};

struct Frame {
    FrameKind kind = FrameKind::Data;
    uint32_t from = 0;
    uint32_t to = 0;
    std::vector<uint8_t> payload;
};

std::string EncodeFrame(FrameKind kind, uint32_t from, uint32_t to, const void* payload,
                        size_t size);

// Collects stream bytes and cuts them into frames. A frame over the cap or of
// an unknown kind makes the reader fail for good (the link is then ended).
class FrameReader {
public:
    enum class Status : uint8_t { NeedMore, Ready, Bad };
    void feed(const void* data, size_t size);
    Status next(Frame& frame);
    const std::string& error() const { return error_; }

private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    bool bad_ = false;
    std::string error_;
};

struct Hello {
    AppId application{};
    uint32_t user1 = 0;
    uint32_t user2 = 0;
    std::string name;
};
inline constexpr size_t kHelloSize = 16 + 4 + 4 + 64;
std::string EncodeHello(const Hello& hello);
// False when the size is wrong or the name is not terminated in its field.
bool DecodeHello(const std::vector<uint8_t>& payload, Hello& hello);

inline constexpr size_t kDescriptionSize = 4 + 16 + 16 + 4 + 4 + 4 + 4 + 64;
std::string EncodeDescription(const SessionDescription& d);
bool DecodeDescription(const uint8_t* data, size_t size, SessionDescription& d);

// A named item (player or group) of the system frames and the welcome list.
struct NamedItem {
    uint32_t id = 0;
    uint32_t flags = 0; // bit 0: a group
    std::string name;
};
inline constexpr size_t kNamedItemSize = 4 + 4 + 64;
std::string EncodeNamedItem(const NamedItem& item);
bool DecodeNamedItem(const uint8_t* data, size_t size, NamedItem& item);

// Welcome: u32 your id; description; u32 count; count named items.
bool DecodeWelcome(const std::vector<uint8_t>& payload, uint32_t& yourId,
                   SessionDescription& description, std::vector<NamedItem>& players);

// Discovery datagrams: the query {"HBQ1"; application id} and the answer
// {"HBA1"; u16 game port; 2 bytes; description}.
inline constexpr size_t kQuerySize = 4 + 16;
inline constexpr size_t kAnswerSize = 4 + 4 + kDescriptionSize;
std::string EncodeQuery(const AppId& application);
bool DecodeQuery(const uint8_t* data, size_t size, AppId& application);
std::string EncodeAnswer(uint16_t gamePort, const SessionDescription& d);
// Checks the size, the application id and the name's terminator.
bool DecodeAnswer(const uint8_t* data, size_t size, const AppId& application,
                  uint16_t& gamePort, SessionDescription& d);

// --- the transport --------------------------------------------------------------------------

class SessionTransport {
public:
    explicit SessionTransport(TransportSettings settings = {});
    ~SessionTransport();
    SessionTransport(const SessionTransport&) = delete;
    SessionTransport& operator=(const SessionTransport&) = delete;

    TransportSettings& settings() { return settings_; }

    // Opens a session with one local player of the given name. False when
    // a session is open already or the ports cannot be bound.
    bool host(const SessionDescription& description, std::string_view playerName);
    // Connects to a host, introduces the player and waits (at most the
    // connect time-out) for its answer.
    JoinResult join(const Address& host, const AppId& application, uint32_t user1,
                    uint32_t user2, std::string_view playerName);
    // Leaves or ends the session; the object can host or join again.
    void close();

    bool active() const { return active_; }
    bool isHost() const { return isHost_; }
    uint32_t localId() const { return localId_; }
    uint16_t gamePort() const;      // the host's listening port
    uint16_t discoveryPort() const; // the host's discovery port
    const SessionDescription& description() const { return description_; }
    // The host changes the description (flags, name, user words) at run time.
    bool setDescription(const SessionDescription& description);
    // The players in the order the host learned of them: the host first.
    std::vector<SessionPlayer> players() const;

    // Sends to everybody else (0), one player or a group. False when there is
    // no session, the recipient is not known, or the message is too large.
    bool send(uint32_t to, const void* data, size_t size);
    // The host ends a player's link; the player learns it first.
    bool dropPlayer(uint32_t id);

    // Groups, kept by the host; a group id never names a player.
    static uint32_t GroupId(uint32_t owner, int slot);
    bool createGroup(uint32_t groupId, std::string_view name);
    bool addToGroup(uint32_t groupId, uint32_t player);
    bool removeFromGroup(uint32_t groupId, uint32_t player);
    bool destroyGroup(uint32_t groupId);
    std::vector<uint32_t> groupMembers(uint32_t groupId) const;

    // Discovery: sends a query to every host of the LAN (ip 0) or to one host.
    // Non-blocking; the answers come in with later pumps.
    bool enumerate(uint32_t ip, const AppId& application);
    // The sessions heard of lately (at most 32 kept), oldest first.
    std::vector<FoundSession> foundSessions();
    void forgetFoundSessions();

    // Moves bytes without waiting: accepts, reads, writes, keep-alive,
    // discovery. Never blocks.
    void pump();
    // The next event; pumps first when none is waiting. False when none.
    bool poll(TransportEvent& event);

    // Called between the waits of join() for the host's answer, so that one
    // thread can drive several sessions (tests pump the others here).
    std::function<void()> whileJoining;
    // Where refused input is reported. Empty: standard error.
    std::function<void(const std::string&)> log;
    // Why the last join failed, in words.
    const std::string& lastRefusal() const { return refusal_; }

private:
    struct Link;
    struct Group {
        std::string name;
        std::vector<uint32_t> members;
    };

    void logLine(const std::string& line);
    bool sendFrame(Link& link, FrameKind kind, uint32_t from, uint32_t to, const void* payload,
                   size_t size);
    void flush(Link& link);
    void readLink(Link& link);
    void hostFrame(Link& link, Frame& frame);
    void clientFrame(Frame& frame);
    void welcome(Link& link, const Hello& hello);
    void refuse(Link& link, JoinResult reason, const std::string& text);
    void endLink(Link& link, const std::string& why);
    void removePlayer(uint32_t id);
    void relay(uint32_t from, uint32_t to, const std::vector<uint8_t>& data);
    bool knownRecipient(uint32_t to) const;
    void hostGroupOp(uint32_t owner, FrameKind kind, const Frame& frame);
    void pumpDiscovery();
    void reapLinks();
    void lose(const std::string& why);

    TransportSettings settings_;
    bool active_ = false;
    bool isHost_ = false;
    uint32_t localId_ = 0;
    uint32_t nextId_ = 1;
    SessionDescription description_;
    std::vector<SessionPlayer> players_;
    std::map<uint32_t, Group> groups_;
    TcpListener listener_;
    UdpSocket discovery_; // host: answers; client: queries and answers heard
    std::vector<std::unique_ptr<Link>> links_; // host: one per client; client: the host
    std::deque<TransportEvent> events_;
    std::vector<FoundSession> found_;
    std::vector<int64_t> foundHeard_;
    AppId enumApplication_{};
    std::string refusal_;
    std::vector<uint8_t> scratch_;
};

} // namespace platform::net
