/*
 * Runs a multiplayer session over TCP, with one host relaying messages between the clients, and
 * finds such sessions on the network over UDP. A client's join() trades a Hello for a Welcome;
 * after that poll() drives pump(), which reads bytes into each link's FrameReader, hands whole
 * frames to hostFrame() or clientFrame() and turns the results into queued events. Output goes the
 * other way: sendFrame() appends to a link's buffer and flush() sends what the socket will take. A
 * link that ends is marked dead and stays in place until reapLinks() or close(), so references to
 * it stay valid.
 */
#include "platform/Session.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

#include <poll.h>

namespace platform::net {

namespace {

constexpr uint32_t kGroupBit = 0x80000000u;
constexpr uint32_t kGroupFlag = 1; // NamedItem flags: the item is a group
// A group id keeps its slot in the low four bits, so this cannot go above 16 without moving the
// owner bits in GroupId(), knownRecipient() and hostGroupOp().
constexpr int kGroupSlots = 16;
constexpr size_t kReadChunk = 64 * 1024;
// At most 32 reads of 64 KiB, 2 MiB in all, are taken from one link in a pump, so one busy peer
// does not keep the rest waiting.
constexpr int kReadsPerPump = 32;
constexpr int kCloseGraceMs = 1000;
constexpr size_t kMaxFound = 32;

// Writes the low byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01,
// and Get32() puts it together again.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
uint32_t Get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A name in a 64-byte field, cut to 63 characters, zero-filled.
void PutName(std::string& out, std::string_view name) {
    std::string field(64, '\0');
    std::memcpy(field.data(), name.data(), std::min(name.size(), kMaxNameLength));
    out += field;
}
// False when the field holds no terminator.
bool GetName(const uint8_t* p, std::string& name) {
    const void* end = std::memchr(p, 0, 64);
    if (!end) return false;
    name.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(end) - p);
    return true;
}

// Accepts the whole span of values from Hello to Description. FrameReader::next() refuses a frame
// outside it, so a kind numbered past Description needs this bound moved as well.
bool KnownKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(FrameKind::Hello) &&
           kind <= static_cast<uint8_t>(FrameKind::Description);
}

// host() asks for a new id every time, so pumpDiscovery() can tell sessions apart even when name
// and application are equal.
AppId NewInstanceId() {
    static std::random_device device;
    AppId id{};
    for (auto& b : id) b = static_cast<uint8_t>(device());
    return id;
}

} // namespace

const char* JoinResultText(JoinResult result) {
    switch (result) {
    case JoinResult::Joined: return "joined";
    case JoinResult::Unreachable: return "the host cannot be reached";
    case JoinResult::Closed: return "the session takes no new players";
    case JoinResult::Full: return "the session is full";
    case JoinResult::OtherApplication: return "the session belongs to another program";
    case JoinResult::OtherVersion: return "the session runs another version";
    case JoinResult::BadName: return "the player name does not fit";
    case JoinResult::Refused: return "the host refused";
    }
    return "?";
}

// --- wire forms ------------------------------------------------------------------------

std::string EncodeFrame(FrameKind kind, uint32_t from, uint32_t to, const void* payload,
                        size_t size) {
    // The length word counts what follows it: 1 byte of kind, 4 of sender, 4 of recipient and the
    // payload. A payload of 5 bytes gives a length of 14 and 18 bytes on the wire. sendFrame()
    // writes the same layout by hand, so the two must change together.
    std::string out;
    out.reserve(kFrameHeaderSize + size);
    Put32(out, static_cast<uint32_t>(9 + size));
    out.push_back(static_cast<char>(kind));
    Put32(out, from);
    Put32(out, to);
    if (size) out.append(static_cast<const char*>(payload), size);
    return out;
}

// Appends received bytes behind those not yet consumed. Frames already read are not cut off one by
// one; start_ just moves past them, and the space is taken back here. Once the stream was found
// bad, further bytes are dropped.
void FrameReader::feed(const void* data, size_t size) {
    if (bad_ || size == 0) return;
    if (start_ > 0 && start_ == buffer_.size()) {
        buffer_.clear();
        start_ = 0;
    } else if (start_ > (1u << 16) && start_ * 2 > buffer_.size()) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    const auto* p = static_cast<const uint8_t*>(data);
    buffer_.insert(buffer_.end(), p, p + size);
}

// Cuts the next whole frame out of the stream. Call it until it no longer returns Ready, since one
// read can bring several frames. Bad is final: the stream has no mark from which reading could
// start anew.
FrameReader::Status FrameReader::next(Frame& frame) {
    if (bad_) return Status::Bad;
    const size_t available = buffer_.size() - start_;
    if (available < 4) return Status::NeedMore;
    const uint8_t* p = buffer_.data() + start_;
    const uint32_t length = Get32(p);
    // Tested before waiting for the body, so a wild length cannot make the buffer grow while the
    // reader waits. Below 9 the kind and the two ids would not fit.
    if (length < 9 || length > 9 + kMaxFramePayload) {
        bad_ = true;
        error_ = "frame of " + std::to_string(length) + " bytes";
        return Status::Bad;
    }
    if (available >= 5 && !KnownKind(p[4])) {
        bad_ = true;
        error_ = "frame of unknown kind " + std::to_string(p[4]);
        return Status::Bad;
    }
    if (available < 4 + size_t(length)) return Status::NeedMore;
    frame.kind = static_cast<FrameKind>(p[4]);
    frame.from = Get32(p + 5);
    frame.to = Get32(p + 9);
    frame.payload.assign(p + kFrameHeaderSize, p + 4 + length);
    start_ += 4 + size_t(length);
    return Status::Ready;
}

std::string EncodeHello(const Hello& hello) {
    std::string out(reinterpret_cast<const char*>(hello.application.data()), 16);
    Put32(out, hello.user1);
    Put32(out, hello.user2);
    PutName(out, hello.name);
    return out;
}

bool DecodeHello(const std::vector<uint8_t>& payload, Hello& hello) {
    if (payload.size() != kHelloSize) return false;
    std::memcpy(hello.application.data(), payload.data(), 16);
    hello.user1 = Get32(payload.data() + 16);
    hello.user2 = Get32(payload.data() + 20);
    return GetName(payload.data() + 24, hello.name);
}

// The order here fixes the offsets in DecodeDescription(): flags at 0, application at 4, instance
// at 20, the player counts and user words from 36, the name at 52. With the name's 64 bytes that
// makes 116.
std::string EncodeDescription(const SessionDescription& d) {
    std::string out;
    Put32(out, d.flags);
    out.append(reinterpret_cast<const char*>(d.application.data()), 16);
    out.append(reinterpret_cast<const char*>(d.instance.data()), 16);
    Put32(out, d.maxPlayers);
    Put32(out, d.currentPlayers);
    Put32(out, d.user1);
    Put32(out, d.user2);
    PutName(out, d.name);
    return out;
}

// Player counts above the session limit are refused along with an unterminated name. The fields
// are written as they are read, so after false d may be partly filled and must not be used.
bool DecodeDescription(const uint8_t* p, size_t size, SessionDescription& d) {
    if (size < kDescriptionSize) return false;
    d.flags = Get32(p);
    std::memcpy(d.application.data(), p + 4, 16);
    std::memcpy(d.instance.data(), p + 20, 16);
    d.maxPlayers = Get32(p + 36);
    d.currentPlayers = Get32(p + 40);
    d.user1 = Get32(p + 44);
    d.user2 = Get32(p + 48);
    return GetName(p + 52, d.name) && d.maxPlayers <= kMaxSessionPlayers &&
           d.currentPlayers <= kMaxSessionPlayers;
}

std::string EncodeNamedItem(const NamedItem& item) {
    std::string out;
    Put32(out, item.id);
    Put32(out, item.flags);
    PutName(out, item.name);
    return out;
}

bool DecodeNamedItem(const uint8_t* p, size_t size, NamedItem& item) {
    if (size < kNamedItemSize) return false;
    item.id = Get32(p);
    item.flags = Get32(p + 4);
    return GetName(p + 8, item.name);
}

bool DecodeWelcome(const std::vector<uint8_t>& payload, uint32_t& yourId,
                   SessionDescription& description, std::vector<NamedItem>& players) {
    const size_t fixed = 4 + kDescriptionSize + 4;
    if (payload.size() < fixed) return false;
    const uint8_t* p = payload.data();
    yourId = Get32(p);
    if (yourId == kAllPlayers || !DecodeDescription(p + 4, kDescriptionSize, description))
        return false;
    const uint32_t count = Get32(p + 4 + kDescriptionSize);
    // The count is bounded before it is multiplied, and the size must match exactly, so the loop
    // below stays inside the payload.
    if (count > kMaxSessionPlayers || payload.size() != fixed + count * kNamedItemSize)
        return false;
    players.clear();
    for (uint32_t i = 0; i < count; ++i) {
        NamedItem item;
        if (!DecodeNamedItem(p + fixed + i * kNamedItemSize, kNamedItemSize, item) ||
            item.id == kAllPlayers)
            return false;
        players.push_back(item);
    }
    return true;
}

std::string EncodeQuery(const AppId& application) {
    std::string out = "HBQ1";
    out.append(reinterpret_cast<const char*>(application.data()), 16);
    return out;
}

bool DecodeQuery(const uint8_t* data, size_t size, AppId& application) {
    if (size != kQuerySize || std::memcmp(data, "HBQ1", 4) != 0) return false;
    std::memcpy(application.data(), data + 4, 16);
    return true;
}

// The two zero bytes after the port fill the head to 8 bytes, where DecodeAnswer() expects the
// description. Query and answer start with different marks, so one socket can take both.
std::string EncodeAnswer(uint16_t gamePort, const SessionDescription& d) {
    std::string out = "HBA1";
    Put16(out, gamePort);
    Put16(out, 0);
    out += EncodeDescription(d);
    return out;
}

bool DecodeAnswer(const uint8_t* data, size_t size, const AppId& application,
                  uint16_t& gamePort, SessionDescription& d) {
    if (size != kAnswerSize || std::memcmp(data, "HBA1", 4) != 0) return false;
    gamePort = Get16(data + 4);
    if (gamePort == 0 || !DecodeDescription(data + 8, kDescriptionSize, d)) return false;
    return d.application == application;
}

// --- the transport ------------------------------------------------------------------------

struct SessionTransport::Link {
    TcpSocket socket;
    FrameReader reader;
    std::string out;
    size_t outStart = 0;
    // The peer's player id on the host, 0 until welcome(); on a client 0, for the host.
    uint32_t player = 0;
    bool welcomed = false;
    bool closing = false; // flush what is queued, then close
    bool writeEnded = false;
    // The socket is finished and the link waits for reapLinks(); nothing more is sent or read on
    // it.
    bool dead = false;
    int64_t closeBy = 0;
    int64_t lastReceived = 0;
    int64_t lastSent = 0;

    size_t queued() const { return out.size() - outStart; }
};

SessionTransport::SessionTransport(TransportSettings settings) : settings_(settings) {}

SessionTransport::~SessionTransport() { close(); }

// The log callback runs in the middle of link handling, with references into links_ in use up the
// call chain, so it must not call close().
void SessionTransport::logLine(const std::string& line) {
    if (log)
        log(line);
    else
        std::fprintf(stderr, "session: %s\n", line.c_str());
}

// Asks the listener rather than the settings, so an ephemeral port comes back as the number really
// taken; discovery answers carry it.
uint16_t SessionTransport::gamePort() const { return listener_.valid() ? listener_.port() : 0; }
uint16_t SessionTransport::discoveryPort() const {
    return isHost_ && discovery_.valid() ? discovery_.port() : 0;
}

// Opens the TCP listener and the first free discovery port, then makes the caller the first
// player. Fails while a session is active; if no discovery port is free, the listener is closed
// again.
bool SessionTransport::host(const SessionDescription& description, std::string_view playerName) {
    if (active_) return false;
    // A session that was lost is no longer active but can still hold players and events; they are
    // cleared before the new one starts.
    close();
    if (!listener_.listen(Address{settings_.bindIp, settings_.gamePort})) {
        logLine("cannot listen on port " + std::to_string(settings_.gamePort));
        return false;
    }
    bool bound = false;
    // Several hosts on one machine can each take the next free port, and enumerate() asks the same
    // range. With a base of 5000 and a range of 4, ports 5000 to 5003 are tried.
    for (int i = 0; i < std::max(1, settings_.discoveryRange) && !bound; ++i) {
        const int port = settings_.discoveryPort + i;
        if (port > 65535) break;
        bound = discovery_.bind(Address{settings_.bindIp, static_cast<uint16_t>(port)}, true);
    }
    if (!bound) {
        logLine("no free discovery port");
        listener_.close();
        return false;
    }
    description_ = description;
    description_.instance = NewInstanceId();
    // A limit of 0 becomes 1, for the host itself; one too high would make DecodeDescription() on
    // the other side refuse the answer and the welcome.
    description_.maxPlayers = std::clamp<uint32_t>(description.maxPlayers, 1, kMaxSessionPlayers);
    nextId_ = 1;
    // Ids count up from 1 and are not given out again within a session, so a late message cannot
    // reach a newcomer by mistake.
    localId_ = nextId_++;
    players_.assign(1, SessionPlayer{localId_, std::string(playerName.substr(0, kMaxNameLength)),
                                     0, true});
    description_.currentPlayers = 1;
    isHost_ = true;
    active_ = true;
    return true;
}

// Blocks until the host answers or time runs out: connect, send Hello, then read frames until
// Welcome or Refuse. The link stays a local until it is welcomed, so the failing paths add nothing
// to links_.
JoinResult SessionTransport::join(const Address& hostAddress, const AppId& application,
                                  uint32_t user1, uint32_t user2, std::string_view playerName) {
    if (active_) close();
    refusal_.clear();
    if (playerName.size() > kMaxNameLength || playerName.find('\0') != std::string_view::npos) {
        refusal_ = JoinResultText(JoinResult::BadName);
        return JoinResult::BadName;
    }
    auto link = std::make_unique<Link>();
    if (!link->socket.connect(hostAddress, settings_.connectTimeoutMs)) {
        refusal_ = JoinResultText(JoinResult::Unreachable);
        return JoinResult::Unreachable;
    }
    link->socket.setNoDelay(true);
    const std::string hello = EncodeHello(Hello{application, user1, user2, std::string(playerName)});
    const std::string frame = EncodeFrame(FrameKind::Hello, 0, 0, hello.data(), hello.size());
    size_t moved = 0;
    if (link->socket.sendAll(frame.data(), frame.size(), moved, settings_.connectTimeoutMs) !=
        IoResult::Done) {
        refusal_ = JoinResultText(JoinResult::Unreachable);
        return JoinResult::Unreachable;
    }
    const int64_t deadline = monotonicMs() + settings_.connectTimeoutMs;
    std::vector<uint8_t> buffer(4096);
    for (;;) {
        Frame answer;
        const FrameReader::Status status = link->reader.next(answer);
        if (status == FrameReader::Status::Bad) break;
        if (status == FrameReader::Status::Ready) {
            if (answer.kind == FrameKind::Refuse && answer.payload.size() >= 4) {
                const uint32_t reason = Get32(answer.payload.data());
                const JoinResult r = reason >= 1 && reason <= 7 ? static_cast<JoinResult>(reason)
                                                                : JoinResult::Refused;
                refusal_ = JoinResultText(r);
                return r;
            }
            if (answer.kind != FrameKind::Welcome) break;
            uint32_t yourId = 0;
            SessionDescription d;
            std::vector<NamedItem> items;
            if (!DecodeWelcome(answer.payload, yourId, d, items)) break;
            localId_ = yourId;
            description_ = d;
            players_.clear();
            for (const NamedItem& item : items)
                players_.push_back(SessionPlayer{item.id, item.name, 0, item.id == yourId});
            link->socket.setNonBlocking(true);
            link->welcomed = true;
            link->player = 0; // the host
            link->lastReceived = link->lastSent = monotonicMs();
            links_.push_back(std::move(link));
            isHost_ = false;
            active_ = true;
            // Bytes already taken into the reader no longer show as readable in a poll, so without
            // this call they would lie there until the host sent more. The link has to be in
            // links_ and active_ set first, as clientFrame() and endLink() use both.
            readLink(*links_.back()); // frames that came with the welcome
            return JoinResult::Joined;
        }
        const int64_t left = deadline - monotonicMs();
        if (left <= 0) break;
        if (whileJoining) whileJoining();
        size_t got = 0;
        const int wait = whileJoining ? 1 : static_cast<int>(left);
        const IoResult r = link->socket.receiveWait(buffer.data(), buffer.size(), got, wait);
        if (r == IoResult::Done)
            link->reader.feed(buffer.data(), got);
        else if (r != IoResult::WouldBlock)
            break;
    }
    refusal_ = JoinResultText(JoinResult::Unreachable);
    return JoinResult::Unreachable;
}

// Each live link gets one last flush; what the system does not take then is lost. Events not yet
// polled are dropped as well. The sessions found by discovery stay, and on a client so does the
// discovery socket.
void SessionTransport::close() {
    for (auto& link : links_) {
        if (!link->dead) {
            flush(*link);
            link->socket.shutdownBoth();
        }
    }
    links_.clear();
    listener_.close();
    if (isHost_) discovery_.close();
    groups_.clear();
    players_.clear();
    events_.clear();
    active_ = false;
    isHost_ = false;
    localId_ = 0;
    description_ = SessionDescription{};
}

// Takes the changeable fields from d but keeps the session's identity and true player count. A
// maxPlayers below the present count drops nobody; hostFrame() just refuses newcomers until enough
// have left.
bool SessionTransport::setDescription(const SessionDescription& d) {
    if (!active_ || !isHost_) return false;
    const AppId instance = description_.instance;
    const AppId application = description_.application;
    description_ = d;
    description_.instance = instance;
    description_.application = application;
    description_.maxPlayers = std::clamp<uint32_t>(d.maxPlayers, 1, kMaxSessionPlayers);
    description_.currentPlayers = static_cast<uint32_t>(players_.size());
    description_.name = description_.name.substr(0, kMaxNameLength);
    const std::string payload = EncodeDescription(description_);
    for (auto& link : links_)
        if (link->welcomed && !link->dead && !link->closing)
            sendFrame(*link, FrameKind::Description, 0, 0, payload.data(), payload.size());
    return true;
}

std::vector<SessionPlayer> SessionTransport::players() const { return players_; }

// Packs the owner's id into bits 4 to 30 and the slot into bits 0 to 3: owner 2, slot 3 gives
// 0x80000023. hostGroupOp() reads the owner back out, so no table of group owners is needed.
uint32_t SessionTransport::GroupId(uint32_t owner, int slot) {
    return kGroupBit | (owner & 0x07FFFFFFu) << 4 | (static_cast<uint32_t>(slot) & 0xF);
}

// Compares with nextId_ instead of searching players_, so the id of a player who has left still
// counts as known. A message that crosses with a departure is then just not delivered; a search
// would make hostFrame() end the sender's link for it.
bool SessionTransport::knownRecipient(uint32_t to) const {
    if (to == kAllPlayers) return true;
    if (to & kGroupBit) {
        const uint32_t owner = (to & ~kGroupBit) >> 4;
        return owner != 0 && owner < nextId_ && int(to & 0xF) < kGroupSlots;
    }
    return to < nextId_;
}

// --- sending ------------------------------------------------------------------------------

bool SessionTransport::sendFrame(Link& link, FrameKind kind, uint32_t from, uint32_t to,
                                 const void* payload, size_t size) {
    // Queues one frame and tries to send it at once. False means the link is dead, perhaps by this
    // very call; on the host its player has then left players_ and the groups, so callers walking
    // those lists work on copies.
    if (link.dead) return false;
    // A frame that would take the queue over the limit ends the link instead of being left out, so
    // a peer does not go on with a gap in its messages.
    if (link.queued() + kFrameHeaderSize + size > settings_.sendQueueLimit) {
        endLink(link, "send queue full");
        return false;
    }
    if (link.outStart > 0 && link.outStart == link.out.size()) {
        link.out.clear();
        link.outStart = 0;
    }
    char header[kFrameHeaderSize];
    const uint32_t length = static_cast<uint32_t>(9 + size);
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>((length >> (8 * i)) & 0xFF);
    header[4] = static_cast<char>(kind);
    for (int i = 0; i < 4; ++i) header[5 + i] = static_cast<char>((from >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) header[9 + i] = static_cast<char>((to >> (8 * i)) & 0xFF);
    link.out.append(header, kFrameHeaderSize);
    if (size) link.out.append(static_cast<const char*>(payload), size);
    link.lastSent = monotonicMs();
    flush(link);
    return !link.dead;
}

void SessionTransport::flush(Link& link) {
    while (!link.dead && link.queued() > 0) {
        size_t moved = 0;
        const IoResult r = link.socket.send(link.out.data() + link.outStart, link.queued(), moved);
        if (r == IoResult::Done) {
            link.outStart += moved;
            continue;
        }
        if (r == IoResult::WouldBlock) break;
        endLink(link, "connection lost while sending");
        return;
    }
    if (link.outStart > (1u << 16) && link.outStart * 2 > link.out.size()) {
        link.out.erase(0, link.outStart);
        link.outStart = 0;
    }
}

// True means accepted, not delivered. The host checks the recipient here and relays at once; a
// client sends unchecked, and the host ends its link if the recipient is unknown.
bool SessionTransport::send(uint32_t to, const void* data, size_t size) {
    if (!active_ || size > kMaxFramePayload) return false;
    if (isHost_) {
        if (!knownRecipient(to) || to == localId_) return false;
        relay(localId_, to, std::vector<uint8_t>(static_cast<const uint8_t*>(data),
                                                 static_cast<const uint8_t*>(data) + size));
        return true;
    }
    if (links_.empty() || links_.front()->dead) return false;
    return sendFrame(*links_.front(), FrameKind::Data, localId_, to, data, size);
}

void SessionTransport::relay(uint32_t from, uint32_t to, const std::vector<uint8_t>& data) {
    // Delivers to one player: as an event when that is the host itself, else over the player's
    // link. The sender gets no copy, and an id without an open link is passed over.
    auto deliver = [&](uint32_t player) {
        if (player == from) return;
        if (player == localId_) {
            TransportEvent e;
            e.kind = TransportEvent::Kind::Message;
            e.from = from;
            e.to = to;
            e.data = data;
            events_.push_back(std::move(e));
            return;
        }
        for (auto& link : links_)
            if (link->welcomed && !link->dead && !link->closing && link->player == player) {
                sendFrame(*link, FrameKind::Data, from, to, data.data(), data.size());
                return;
            }
    };
    if (to == kAllPlayers) {
        // Copy the ids first: a link that overflows is removed on the way.
        std::vector<uint32_t> ids;
        for (const SessionPlayer& p : players_) ids.push_back(p.id);
        for (uint32_t id : ids) deliver(id);
    } else if (to & kGroupBit) {
        const auto g = groups_.find(to);
        if (g == groups_.end()) return;
        // A send that overflows ends that link, and removePlayer() then erases from this very
        // member list, so the loop needs a copy.
        const std::vector<uint32_t> members = g->second.members;
        for (uint32_t id : members) deliver(id);
    } else {
        deliver(to);
    }
}

// Sends the player a notice about its own id, then lets pump() flush and close the link within the
// grace time. False for the host itself or an id without a welcomed link.
bool SessionTransport::dropPlayer(uint32_t id) {
    if (!active_ || !isHost_ || id == localId_) return false;
    for (auto& link : links_) {
        if (!link->welcomed || link->dead || link->player != id) continue;
        std::string name;
        for (const SessionPlayer& p : players_)
            if (p.id == id) name = p.name;
        const std::string notice = EncodeNamedItem(NamedItem{id, 0, name});
        sendFrame(*link, FrameKind::PlayerDestroyed, 0, 0, notice.data(), notice.size());
        // With welcomed cleared, removePlayer() tells the others only, and the later end of the
        // link removes nobody a second time. If the notice already ended the link, endLink() has
        // removed the player and the call below finds nothing.
        link->welcomed = false;
        link->closing = true;
        link->closeBy = monotonicMs() + kCloseGraceMs;
        removePlayer(id);
        return true;
    }
    return false;
}

// --- groups -------------------------------------------------------------------------------

bool SessionTransport::createGroup(uint32_t groupId, std::string_view name) {
    if (!active_ || !(groupId & kGroupBit)) return false;
    // Groups live on the host alone. A client's call only queues a request, so true does not say
    // that the host has done it, and groupMembers() on a client finds nothing.
    if (!isHost_) {
        if (links_.empty()) return false;
        std::string payload;
        PutName(payload, name);
        return sendFrame(*links_.front(), FrameKind::GroupCreate, localId_, groupId,
                         payload.data(), payload.size());
    }
    // Creating a group that exists gives it the new name and empties it.
    groups_[groupId] = Group{std::string(name.substr(0, kMaxNameLength)), {}};
    return true;
}

bool SessionTransport::addToGroup(uint32_t groupId, uint32_t player) {
    if (!active_) return false;
    if (!isHost_) {
        if (links_.empty()) return false;
        std::string payload;
        Put32(payload, player);
        return sendFrame(*links_.front(), FrameKind::GroupAdd, localId_, groupId, payload.data(),
                         payload.size());
    }
    const auto g = groups_.find(groupId);
    if (g == groups_.end()) return false;
    const bool exists = std::any_of(players_.begin(), players_.end(),
                                    [&](const SessionPlayer& p) { return p.id == player; });
    if (!exists) return false;
    auto& m = g->second.members;
    // A player added twice is kept once, or relay() would deliver each message to it twice.
    if (std::find(m.begin(), m.end(), player) == m.end()) m.push_back(player);
    return true;
}

bool SessionTransport::removeFromGroup(uint32_t groupId, uint32_t player) {
    if (!active_) return false;
    if (!isHost_) {
        if (links_.empty()) return false;
        std::string payload;
        Put32(payload, player);
        return sendFrame(*links_.front(), FrameKind::GroupRemove, localId_, groupId,
                         payload.data(), payload.size());
    }
    const auto g = groups_.find(groupId);
    if (g == groups_.end()) return false;
    auto& m = g->second.members;
    m.erase(std::remove(m.begin(), m.end(), player), m.end());
    return true;
}

bool SessionTransport::destroyGroup(uint32_t groupId) {
    if (!active_) return false;
    if (!isHost_) {
        if (links_.empty()) return false;
        return sendFrame(*links_.front(), FrameKind::GroupDestroy, localId_, groupId, nullptr, 0);
    }
    return groups_.erase(groupId) > 0;
}

std::vector<uint32_t> SessionTransport::groupMembers(uint32_t groupId) const {
    const auto g = groups_.find(groupId);
    return g == groups_.end() ? std::vector<uint32_t>{} : g->second.members;
}

// Carries out a client's group request on the host. A bad request is logged and ignored while the
// link lives on, unlike an unknown message recipient, which ends it. The results of addToGroup()
// and removeFromGroup() are not passed back to the client.
void SessionTransport::hostGroupOp(uint32_t owner, FrameKind kind, const Frame& frame) {
    // A group request carries the group's id in the recipient field. For 0x80000023 the owner part
    // is 2, so only player 2 gets past the test.
    const uint32_t gid = frame.to;
    // A player changes only the groups it made.
    if (!(gid & kGroupBit) || ((gid & ~kGroupBit) >> 4) != (owner & 0x07FFFFFFu)) {
        logLine("group request for a group of another player from player " + std::to_string(owner));
        return;
    }
    switch (kind) {
    case FrameKind::GroupCreate: {
        std::string name;
        if (frame.payload.size() != 64 || !GetName(frame.payload.data(), name)) {
            logLine("malformed group name from player " + std::to_string(owner));
            return;
        }
        groups_[gid] = Group{name, {}};
        break;
    }
    case FrameKind::GroupAdd:
    case FrameKind::GroupRemove:
        if (frame.payload.size() != 4) {
            logLine("malformed group request from player " + std::to_string(owner));
            return;
        }
        if (kind == FrameKind::GroupAdd)
            addToGroup(gid, Get32(frame.payload.data()));
        else
            removeFromGroup(gid, Get32(frame.payload.data()));
        break;
    default: groups_.erase(gid); break;
    }
}

// --- receiving ----------------------------------------------------------------------------

void SessionTransport::readLink(Link& link) {
    if (scratch_.size() < kReadChunk) scratch_.resize(kReadChunk);
    bool ended = false;
    std::string why;
    for (int i = 0; i < kReadsPerPump && !link.dead; ++i) {
        size_t got = 0;
        const IoResult r = link.socket.receive(scratch_.data(), scratch_.size(), got);
        if (r == IoResult::WouldBlock) break;
        if (r != IoResult::Done) {
            ended = true;
            if (r != IoResult::Closed) why = "connection failed";
            break;
        }
        link.lastReceived = monotonicMs();
        // Reading goes on for a closing link although the bytes are thrown away, as that is how
        // the peer's own close is noticed.
        if (link.closing) continue; // a dropped peer's last words are not read
        link.reader.feed(scratch_.data(), got);
    }
    // What came before the end is still handled.
    Frame frame;
    while (!link.dead && !link.closing) {
        const FrameReader::Status status = link.reader.next(frame);
        if (status == FrameReader::Status::NeedMore) break;
        if (status == FrameReader::Status::Bad) {
            endLink(link, "refused: " + link.reader.error());
            return;
        }
        if (isHost_)
            hostFrame(link, frame);
        else
            clientFrame(frame);
    }
    if (ended) {
        if (link.closing) {
            link.socket.close();
            link.dead = true;
        } else {
            endLink(link, why);
        }
    }
}

// The first frame must be a Hello; once it passes, welcome() makes the link a player. The tests
// run from the form of the introduction to the free places, and the first that fails picks the
// reason the joiner is told.
void SessionTransport::hostFrame(Link& link, Frame& frame) {
    if (!link.welcomed) {
        if (frame.kind != FrameKind::Hello) {
            endLink(link, "refused: a first frame other than the introduction");
            return;
        }
        Hello hello;
        if (!DecodeHello(frame.payload, hello)) {
            refuse(link, JoinResult::BadName, "malformed introduction or unterminated name");
            return;
        }
        if (hello.application != description_.application) {
            refuse(link, JoinResult::OtherApplication, "introduction of another application");
            return;
        }
        if (hello.user1 != description_.user1 || hello.user2 != description_.user2) {
            refuse(link, JoinResult::OtherVersion, "introduction with other version words");
            return;
        }
        if (description_.closed()) {
            refuse(link, JoinResult::Closed, "join while the session is closed");
            return;
        }
        if (players_.size() >= description_.maxPlayers) {
            refuse(link, JoinResult::Full, "join while the session is full");
            return;
        }
        welcome(link, hello);
        return;
    }
    // The host stamps the sender: whatever the frame says is not used.
    const uint32_t sender = link.player;
    switch (frame.kind) {
    case FrameKind::Data:
        if (!knownRecipient(frame.to)) {
            endLink(link, "refused: message to unknown player " + std::to_string(frame.to));
            return;
        }
        relay(sender, frame.to, frame.payload);
        break;
    case FrameKind::KeepAlive: break;
    case FrameKind::GroupCreate:
    case FrameKind::GroupAdd:
    case FrameKind::GroupRemove:
    case FrameKind::GroupDestroy: hostGroupOp(sender, frame.kind, frame); break;
    default:
        endLink(link, "refused: unexpected frame kind " +
                          std::to_string(static_cast<int>(frame.kind)));
        break;
    }
}

// Takes frames on a client, where players_ and description_ are copies that follow the host's
// notices. A malformed player notice ends the link, while a malformed description is ignored and
// the old one kept.
void SessionTransport::clientFrame(Frame& frame) {
    switch (frame.kind) {
    case FrameKind::Data: {
        TransportEvent e;
        e.kind = TransportEvent::Kind::Message;
        e.from = frame.from;
        e.to = frame.to;
        e.data = std::move(frame.payload);
        events_.push_back(std::move(e));
        break;
    }
    case FrameKind::PlayerCreated:
    case FrameKind::PlayerDestroyed: {
        NamedItem item;
        if (frame.payload.size() != kNamedItemSize ||
            !DecodeNamedItem(frame.payload.data(), frame.payload.size(), item)) {
            if (!links_.empty()) endLink(*links_.front(), "refused: malformed player notice");
            return;
        }
        TransportEvent e;
        e.player = item.id;
        e.group = (item.flags & kGroupFlag) != 0;
        e.name = item.name;
        if (frame.kind == FrameKind::PlayerCreated) {
            e.kind = TransportEvent::Kind::PlayerCreated;
            if (!e.group) players_.push_back(SessionPlayer{item.id, item.name, 0, false});
        } else {
            e.kind = TransportEvent::Kind::PlayerDestroyed;
            players_.erase(std::remove_if(players_.begin(), players_.end(),
                                          [&](const SessionPlayer& p) { return p.id == item.id; }),
                           players_.end());
        }
        events_.push_back(std::move(e));
        break;
    }
    case FrameKind::Description: {
        SessionDescription d;
        if (frame.payload.size() == kDescriptionSize &&
            DecodeDescription(frame.payload.data(), frame.payload.size(), d))
            description_ = d;
        break;
    }
    case FrameKind::KeepAlive: break;
    default:
        if (!links_.empty())
            endLink(*links_.front(), "refused: unexpected frame kind " +
                                         std::to_string(static_cast<int>(frame.kind)));
        break;
    }
}

// Makes the peer a player before the payload is built, so the count and the list in the Welcome
// already include the newcomer; join() finds its own entry there by id.
void SessionTransport::welcome(Link& link, const Hello& hello) {
    const uint32_t id = nextId_++;
    link.player = id;
    link.welcomed = true;
    players_.push_back(SessionPlayer{id, hello.name, 0, false});
    description_.currentPlayers = static_cast<uint32_t>(players_.size());
    std::string payload;
    Put32(payload, id);
    payload += EncodeDescription(description_);
    Put32(payload, static_cast<uint32_t>(players_.size()));
    for (const SessionPlayer& p : players_) payload += EncodeNamedItem(NamedItem{p.id, 0, p.name});
    // The Welcome has to be the first frame on this link, as join() gives up on any other kind but
    // Refuse. On false, endLink() has already taken the player out again, so its arrival is not
    // announced.
    if (!sendFrame(link, FrameKind::Welcome, 0, id, payload.data(), payload.size())) return;
    const std::string notice = EncodeNamedItem(NamedItem{id, 0, hello.name});
    for (auto& other : links_)
        if (other.get() != &link && other->welcomed && !other->dead && !other->closing)
            sendFrame(*other, FrameKind::PlayerCreated, 0, 0, notice.data(), notice.size());
    TransportEvent e;
    e.kind = TransportEvent::Kind::PlayerCreated;
    e.player = id;
    e.name = hello.name;
    events_.push_back(std::move(e));
}

// The link is kept open until the reason has gone out: closing makes pump() flush it, end the
// stream and wait for the peer's close or the grace time.
void SessionTransport::refuse(Link& link, JoinResult reason, const std::string& text) {
    logLine("join refused: " + text);
    std::string payload;
    Put32(payload, static_cast<uint32_t>(reason));
    payload += JoinResultText(reason);
    sendFrame(link, FrameKind::Refuse, 0, 0, payload.data(), payload.size());
    link.closing = true;
    link.closeBy = monotonicMs() + kCloseGraceMs;
}

// Closes the socket and settles what hangs on the link: the host removes the player, a client
// reports the session as lost. An empty why stands for a normal close and is not logged.
void SessionTransport::endLink(Link& link, const std::string& why) {
    if (link.dead) return;
    // Set first, because removePlayer() sends notices and can come back here through sendFrame();
    // a dead link is then skipped and not ended twice.
    link.dead = true;
    if (!why.empty()) logLine(why);
    link.socket.shutdownBoth();
    link.socket.close();
    if (isHost_) {
        if (link.welcomed) {
            link.welcomed = false;
            removePlayer(link.player);
        }
    } else if (active_) {
        lose(why.empty() ? "the host closed the connection" : why);
    }
}

// Queues the event and stops sending, but leaves players_ and events_ in place, so the caller can
// still poll what came before the loss.
void SessionTransport::lose(const std::string&) {
    TransportEvent e;
    e.kind = TransportEvent::Kind::SessionLost;
    events_.push_back(std::move(e));
    active_ = false;
}

// Takes the player out of the lists before telling the others. Sending can end another link and
// call this function again for its player; the inner call finds this one gone already, and its
// event is queued ahead of this one's.
void SessionTransport::removePlayer(uint32_t id) {
    const auto it = std::find_if(players_.begin(), players_.end(),
                                 [&](const SessionPlayer& p) { return p.id == id; });
    if (it == players_.end()) return;
    const std::string name = it->name;
    players_.erase(it);
    description_.currentPlayers = static_cast<uint32_t>(players_.size());
    for (auto& g : groups_) {
        auto& m = g.second.members;
        m.erase(std::remove(m.begin(), m.end(), id), m.end());
    }
    const std::string notice = EncodeNamedItem(NamedItem{id, 0, name});
    for (size_t i = 0; i < links_.size(); ++i) {
        Link& other = *links_[i];
        if (other.welcomed && !other.dead && !other.closing)
            sendFrame(other, FrameKind::PlayerDestroyed, 0, 0, notice.data(), notice.size());
    }
    TransportEvent e;
    e.kind = TransportEvent::Kind::PlayerDestroyed;
    e.player = id;
    e.name = name;
    events_.push_back(std::move(e));
}

// --- discovery ----------------------------------------------------------------------------

bool SessionTransport::enumerate(uint32_t ip, const AppId& application) {
    // A host asks through the socket it already answers on; a client binds one on an ephemeral
    // port at the first call and keeps it.
    if (!discovery_.valid() && !discovery_.bind(Address{kAnyAddress, 0}, true)) return false;
    const std::string query = EncodeQuery(application);
    const uint32_t target = ip ? ip : settings_.lanQueryIp;
    bool any = false;
    for (int i = 0; i < std::max(1, settings_.discoveryRange); ++i) {
        const int port = settings_.discoveryPort + i;
        if (port > 65535) break;
        // sendTo() stands left of the || so that it runs for every port even after one has
        // succeeded.
        any = discovery_.sendTo(Address{target, static_cast<uint16_t>(port)}, query.data(),
                                query.size()) ||
              any;
    }
    enumApplication_ = application;
    return any;
}

// Serves both sides on one socket: a query is answered if this is the host of that application,
// and anything else is tried as an answer to enumerate(). At most 64 datagrams are taken per call,
// so it ends even while more keep coming.
void SessionTransport::pumpDiscovery() {
    if (!discovery_.valid()) return;
    uint8_t buffer[256];
    for (int i = 0; i < 64; ++i) {
        size_t got = 0;
        Address from;
        if (discovery_.receiveFrom(buffer, sizeof buffer, got, from) != IoResult::Done) return;
        AppId app;
        if (DecodeQuery(buffer, got, app)) {
            if (isHost_ && active_ && app == description_.application) {
                const std::string answer = EncodeAnswer(gamePort(), description_);
                discovery_.sendTo(from, answer.data(), answer.size());
            }
            continue;
        }
        uint16_t port = 0;
        SessionDescription d;
        if (!DecodeAnswer(buffer, got, enumApplication_, port, d)) continue; // only shown: ignored
        // The address comes from the datagram, the port from its content: the sender's own port is
        // that of discovery, while join() needs the TCP one.
        const Address at{from.ip, port};
        const int64_t now = monotonicMs();
        auto same = std::find_if(found_.begin(), found_.end(), [&](const FoundSession& f) {
            return f.description.instance == d.instance;
        });
        if (same != found_.end()) {
            same->description = d;
            same->address = at;
            // foundHeard_ runs parallel to found_, so entries are added and erased in both at the
            // same index.
            foundHeard_[static_cast<size_t>(same - found_.begin())] = now;
        } else if (found_.size() < kMaxFound) {
            found_.push_back(FoundSession{d, at});
            foundHeard_.push_back(now);
        }
    }
}

// A session is dropped once its last answer is older than the lifetime, so the caller has to
// repeat enumerate() to keep the list filled.
std::vector<FoundSession> SessionTransport::foundSessions() {
    pumpDiscovery();
    const int64_t now = monotonicMs();
    for (size_t i = found_.size(); i-- > 0;)
        if (now - foundHeard_[i] > settings_.foundSessionLifetimeMs) {
            found_.erase(found_.begin() + static_cast<std::ptrdiff_t>(i));
            foundHeard_.erase(foundHeard_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    return found_;
}

void SessionTransport::forgetFoundSessions() {
    found_.clear();
    foundHeard_.clear();
}

// --- the pump -----------------------------------------------------------------------------

void SessionTransport::reapLinks() {
    links_.erase(std::remove_if(links_.begin(), links_.end(),
                                [](const std::unique_ptr<Link>& l) { return l->dead; }),
                 links_.end());
}

// One round without waiting: accept, answer discovery, read and write the ready links, then look
// after time-outs and closing links. Keep-alives are sent nowhere else, so it has to run often.
void SessionTransport::pump() {
    std::vector<pollfd> fds;
    fds.reserve(links_.size() + 2);
    const bool listening = isHost_ && listener_.valid();
    if (listening) fds.push_back(pollfd{listener_.handle(), POLLIN, 0});
    if (discovery_.valid()) fds.push_back(pollfd{discovery_.handle(), POLLIN, 0});
    // fds holds the listener if any, the discovery socket if any, then the links in the order of
    // links_, so link i is entry firstLink + i.
    const size_t firstLink = fds.size();
    for (auto& link : links_)
        fds.push_back(pollfd{link->socket.handle(),
                             static_cast<short>(POLLIN | (link->queued() ? POLLOUT : 0)), 0});
    const int ready = fds.empty() ? 0 : ::poll(fds.data(), fds.size(), 0);
    // Taken before reading. A link heard from in this round has a lastReceived no earlier than
    // now, so its age below is zero or less and no time-out fires.
    const int64_t now = monotonicMs();

    if (ready > 0) {
        size_t at = 0;
        if (listening) {
            if (fds[at].revents & POLLIN) {
                while (auto socket = listener_.accept()) {
                    auto link = std::make_unique<Link>();
                    link->socket = std::move(*socket);
                    link->lastReceived = link->lastSent = now;
                    links_.push_back(std::move(link));
                }
            }
            ++at;
        }
        if (discovery_.valid() && at < firstLink) {
            if (fds[at].revents & POLLIN) pumpDiscovery();
            ++at;
        }
        const size_t count = fds.size() - firstLink;
        // Links accepted above stand behind those polled and wait for the next round. Links that
        // die here stay in links_ until reapLinks(), or the later indexes would point at the wrong
        // socket.
        for (size_t i = 0; i < count && i < links_.size(); ++i) {
            Link& link = *links_[i];
            const short revents = fds[firstLink + i].revents;
            if (link.dead || revents == 0) continue;
            if (revents & (POLLIN | POLLHUP | POLLERR)) readLink(link);
            if (!link.dead && (revents & POLLOUT)) flush(link);
        }
    }

    // Keep-alive and closing links.
    for (size_t i = 0; i < links_.size(); ++i) {
        Link& link = *links_[i];
        if (link.dead) continue;
        if (link.closing) {
            // Once all is sent the stream ends; the peer's close (or the
            // grace time) then ends the link, so nothing sent is lost.
            if (link.queued() == 0 && !link.writeEnded) {
                link.socket.shutdownWrite();
                link.writeEnded = true;
            }
            if (now >= link.closeBy) {
                link.socket.shutdownBoth();
                link.socket.close();
                link.dead = true;
            }
            continue;
        }
        if (!link.welcomed) {
            if (now - link.lastReceived >= settings_.connectTimeoutMs)
                endLink(link, "no introduction in time");
            continue;
        }
        if (now - link.lastReceived >= settings_.keepAliveTimeoutMs) {
            endLink(link, "no word from the peer within the keep-alive time");
            continue;
        }
        if (now - link.lastSent >= settings_.keepAliveIntervalMs)
            sendFrame(link, FrameKind::KeepAlive, localId_, 0, nullptr, 0);
    }
    reapLinks();
}

// Waiting events go out first; the network is touched only once the queue is empty. A caller that
// loops until false thus runs pump() each time round, which also sends keep-alives and pending
// output.
bool SessionTransport::poll(TransportEvent& event) {
    if (events_.empty()) pump();
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

} // namespace platform::net
