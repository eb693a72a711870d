/*
 * Runs the lobby's servers. A channel's thread accepts clients and gives each a link; a request on
 * a link passes through ServerHandler to OnRequest, which changes the shared game model,
 * broadcasts the change and answers the sender with a result code. When a connection ends, the
 * channel's thread takes the link and its user out. The model and the link list have separate
 * locks, and code that holds both takes the model's first. The name server has a thread of its own
 * and tells clients, from a configured list, the host and port of a channel.
 */
#include "frontend/LobbyServer.h"

#include <chrono>
#include <sstream>

#include "frontend/LobbyRpc.h"

using platform::net::Address;

namespace {

// Link identities are fresh for every connection in the process.
std::atomic<int32_t> g_NextLinkNumber{0};

// Builds a message of integers alone, in list order: Reply(kMsgPlayerJoined, {7, 12}) carries game
// 7, then user 12. It is addressed to the identity shared by all clients, so the same bytes can go
// to many links.
std::vector<uint8_t> Reply(int32_t type, std::initializer_list<int32_t> ints) {
    LobbyMessageBuilder b(kLobbyClientId, kLobbyClientId, type);
    for (int32_t v : ints) b.integer(v);
    return b.finish();
}

std::vector<uint8_t> UserMessage(const CLobbyUser& u) {
    LobbyMessageBuilder b(kLobbyClientId, kLobbyClientId, kMsgUserEntered);
    b.text(u.address).text(u.name).integer(u.userId);
    return b.finish();
}

// Clients need the host's user id from here: kMsgGameClosed later names a game by its host, not by
// its game id.
std::vector<uint8_t> GameMessage(const CLobbyGame& g) {
    LobbyMessageBuilder b(kLobbyClientId, kLobbyClientId, kMsgGameAnnounced);
    b.integer(g.host.userId).integer(g.gameId).text(g.host.address).text(g.name).text(g.detail1);
    b.integer(g.maximumPlayers);
    return b.finish();
}

// A name, game name or line from a client: bounded, not empty when it must
// not be, no control characters.
bool PlainText(const std::string& text, size_t maximum, bool mayBeEmpty) {
    if (text.size() > maximum || (!mayBeEmpty && text.empty())) return false;
    // The unsigned type matters: as signed char, bytes from 128 up would be negative and fail the
    // test below 32. So a tab (9) is refused, while 0xE9 passes. The size limit counts bytes, not
    // characters.
    for (unsigned char c : text)
        if (c < 32 || c == 127) return false;
    return true;
}

// The receiver is whatever object the message was addressed to, so its type is checked at run
// time. A null receiver or an object that is not a link gives false and the request goes no
// further.
bool ServerHandler(CMNIdentity* receiver, const LobbyHeader& header, const LobbyPayload& p) {
    auto* link = dynamic_cast<CLobbyLink*>(receiver);
    if (!link) return false;
    link->OnRequest(header, p);
    return true;
}

} // namespace

// All entries share one handler; they differ in how the payload is decoded. The kind must fit what
// OnRequest reads for that type, and a type added here also needs a case there, or it ends in the
// default branch.
void RegisterLobbyServerHandlers(void (*set)(int32_t, CRpcUpdateDecoder)) {
    const std::pair<int32_t, DecoderKind> entries[] = {
        {kMsgCreateGame, DecoderKind::RequestCreate}, {kMsgJoinGame, DecoderKind::Integer},
        {kMsgLeaveGame, DecoderKind::Raw},            {kMsgCloseGame, DecoderKind::Raw},
        {kMsgLaunchGame, DecoderKind::Raw},           {kMsgLogIn, DecoderKind::Text},
        {kMsgChat, DecoderKind::Text},
    };
    for (const auto& [type, kind] : entries) set(type, CRpcUpdateDecoder{kind, ServerHandler});
}

// --- CLobbyLink -----------------------------------------------------------------------

CLobbyLink::CLobbyLink(CLobbyChannel& channel, platform::net::TcpSocket&& socket,
                       std::string address)
    : m_Address(std::move(address)), m_Channel(channel), m_Socket(std::move(socket), m_Address),
      m_Connection(m_Socket, this, false) {
    m_Socket.setTimeouts(10000, INT32_MAX);
    m_Connection.maxFramesPerSecond = kLobbyFloodFramesPerSecond;
    // The callbacks are in place before start() creates the threads that use them.
    m_Connection.onRefused = [this](const std::string& why) {
        m_Channel.log("link " + std::to_string(identity().b) + " (" + m_Address +
                      "): refused: " + why);
    };
    // A link cannot be destroyed from its own reader, since its destruction joins that thread. The
    // reader just raises a flag, and the channel's thread does the removal in reap().
    m_Connection.onReaderEnd = [this] { m_Channel.wake(); };
}

// The connection is shut down while the link is still whole, because its callbacks use the link
// and its channel. The base destructor then takes the identity out of the table.
CLobbyLink::~CLobbyLink() { m_Connection.Shutdown(); }

// The identity is set before the threads start, so a request can find its receiver from the first
// frame on. The client is then told N, the second half of {3334, N}. On false the caller drops the
// link.
bool CLobbyLink::start() {
    SetIdentityParts(kLobbyLinkType, ++g_NextLinkNumber);
    if (!m_Connection.StartThreads()) return false;
    return Send(Reply(kMsgLinkIdentity, {identity().b}));
}

void CLobbyLink::reply(int32_t type, int32_t code) { Send(Reply(type, {code})); }

// Handles one decoded request. The model's lock is held from the change through the broadcast, so
// clients hear of changes in the order in which they were made. The links' lock is taken inside
// it, the same order as in reap(); the reverse order in one place could deadlock. The result code
// goes to the sender last, after the broadcast it belongs to.
void CLobbyLink::OnRequest(const LobbyHeader& header, const LobbyPayload& p) {
    CGameProvider& provider = m_Channel.provider();
    switch (header.type) {
    case kMsgChat: {
        if (!m_User) {
            m_Channel.log("chat before log-in dropped");
            return;
        }
        // The limit applies to the text alone, before the sender's name is put in front. An empty
        // line is allowed.
        if (!PlainText(p.text(0), kLobbyMaxChatLine, true)) {
            m_Channel.log("chat line refused");
            return;
        }
        // The name is copied under the model's lock, which is released before the links' lock is
        // taken, so sending chat does not hold up the model. User Ann saying hi becomes "<Ann>:
        // hi".
        std::string name;
        {
            MutexLock hold(provider.mutex());
            name = m_User->name;
        }
        LobbyMessageBuilder b(kLobbyClientId, kLobbyClientId, kMsgChatLine);
        b.text("<" + name + ">: " + p.text(0));
        std::lock_guard links(m_Channel.linksMutex());
        m_Channel.SendToAll(b.finish());
        return;
    }
    case kMsgLogIn: {
        MutexLock hold(provider.mutex());
        // A link carries at most one user; a repeated log-in leaves the first one as it is.
        if (m_User) {
            m_Channel.log("second log-in refused");
            reply(kMsgLogInResult, kLobbyAlreadyInGame);
            return;
        }
        if (!PlainText(p.text(0), kLobbyMaxUserName, false)) {
            m_Channel.log("user name refused");
            reply(kMsgLogInResult, kLobbyNoUser);
            return;
        }
        // The address comes from the connection, not from the client's message.
        const auto [code, user] = provider.AddUserWithNewId(m_Address, p.text(0));
        if (code == kLobbyOk) {
            m_User = user;
            m_Channel.log("link " + std::to_string(identity().b) + ": user " +
                          std::to_string(user->userId) + " " + user->name + " logged in");
            {
                std::lock_guard links(m_Channel.linksMutex());
                m_Channel.SendToAll(UserMessage(*user));
            }
            // Brings the new client up to date with the users, then the games. The model's lock is
            // still held, so nothing changes halfway through the list. A game is sent before its
            // players, as the join messages refer to it by id.
            for (const auto& [id, u] : provider.users().users()) Send(UserMessage(*u));
            for (const auto& [id, game] : provider.games()) {
                Send(GameMessage(game));
                for (const auto& [uid, player] : game.players.users())
                    Send(Reply(kMsgPlayerJoined, {game.gameId, uid}));
            }
        }
        reply(kMsgLogInResult, code);
        return;
    }
    case kMsgCreateGame: {
        MutexLock hold(provider.mutex());
        // Name and details are checked before the model is touched. A negative player limit is
        // refused, zero is passed on. The refusal uses kLobbyNoUser, as a bad user name does.
        if (!PlainText(p.text(0), kLobbyMaxGameName, false) ||
            !PlainText(p.text(1), kLobbyMaxDetail, true) ||
            !PlainText(p.text(2), kLobbyMaxDetail, true) || p.integer(0) < 0) {
            m_Channel.log("game request refused");
            reply(kMsgCreateResult, kLobbyNoUser);
            return;
        }
        // m_User may be null here if the client has not logged in. The lines below use it after
        // kLobbyOk, so they rely on the provider answering a null user with another code; joining,
        // leaving, closing and launching rely on the same.
        const int32_t code =
            provider.AddGameWithNewId(m_User, p.text(0), p.text(1), p.integer(0), p.text(2));
        if (code == kLobbyOk) {
            // The new game is looked up through its host, whose gameId the provider has set.
            const CLobbyGame& game = *provider.FindGame(m_User->gameId);
            m_Channel.log("game " + std::to_string(game.gameId) + " " + game.name +
                          " opened by user " + std::to_string(m_User->userId));
            std::lock_guard links(m_Channel.linksMutex());
            m_Channel.SendToAll(GameMessage(game));
        }
        reply(kMsgCreateResult, code);
        return;
    }
    case kMsgJoinGame: {
        MutexLock hold(provider.mutex());
        const int32_t code = provider.JoinGame(p.integer(0), m_User);
        if (code == kLobbyOk) {
            m_Channel.log("user " + std::to_string(m_User->userId) + " joined game " +
                          std::to_string(p.integer(0)));
            std::lock_guard links(m_Channel.linksMutex());
            m_Channel.SendToAll(Reply(kMsgPlayerJoined, {p.integer(0), m_User->userId}));
        }
        reply(kMsgJoinResult, code);
        return;
    }
    case kMsgLeaveGame: {
        MutexLock hold(provider.mutex());
        // A guest simply leaves. For the host the provider answers kLobbyHostCannotLeave, and the
        // whole game is closed instead.
        const int32_t code = provider.LeaveGame(m_User);
        if (code == kLobbyOk) {
            std::lock_guard links(m_Channel.linksMutex());
            m_Channel.SendToAll(Reply(kMsgPlayerLeft, {m_User->userId}));
        } else if (code == kLobbyHostCannotLeave) {
            const int32_t gameId = m_User->gameId;
            std::lock_guard links(m_Channel.linksMutex());
            // SendToPlayers picks its receivers by their users' gameId, so the notice has to go
            // out before CloseGame changes the model. The id is copied beforehand for the same
            // reason.
            m_Channel.SendToPlayers(gameId, Reply(kMsgGameNotice, {kNoticeForcedLeave, gameId}));
            provider.CloseGame(m_User);
            m_Channel.SendToAll(Reply(kMsgGameClosed, {m_User->userId}));
        }
        // A host gets kLobbyHostCannotLeave here even though the game has just been closed.
        reply(kMsgLeaveResult, code);
        return;
    }
    case kMsgCloseGame: {
        MutexLock hold(provider.mutex());
        const int32_t code = provider.CloseGame(m_User);
        if (code == kLobbyOk) {
            std::lock_guard links(m_Channel.linksMutex());
            m_Channel.SendToAll(Reply(kMsgGameClosed, {m_User->userId}));
        }
        reply(kMsgCloseResult, code);
        return;
    }
    case kMsgLaunchGame: {
        MutexLock hold(provider.mutex());
        // CanLaunch gives the verdict; the launch itself is the notice to the game's players,
        // after which the game is closed and disappears from the lobby. The notice comes first,
        // while the players can still be found by gameId.
        const int32_t code = provider.CanLaunch(m_User);
        if (code == kLobbyOk) {
            const int32_t gameId = m_User->gameId;
            m_Channel.log("game " + std::to_string(gameId) + " launched");
            std::lock_guard links(m_Channel.linksMutex());
            m_Channel.SendToPlayers(gameId, Reply(kMsgGameNotice, {kNoticeLaunch, gameId}));
            provider.CloseGame(m_User);
            m_Channel.SendToAll(Reply(kMsgGameClosed, {m_User->userId}));
        }
        reply(kMsgLaunchResult, code);
        return;
    }
    // An unknown type gets a log line but no answer.
    default: m_Channel.log("request type " + std::to_string(header.type) + " dropped"); return;
    }
}

// --- CLobbyChannel --------------------------------------------------------------------

CLobbyChannel::CLobbyChannel(std::string name, int32_t maximumGames, Log log)
    : m_Name(std::move(name)), m_Log(std::move(log)), m_Provider(maximumGames) {}

CLobbyChannel::~CLobbyChannel() { Stop(); }

// Returns false without starting a thread if the port cannot be opened. m_Running is set before
// the thread exists, as loop() would otherwise end at once.
bool CLobbyChannel::Start(uint32_t ip, uint16_t port) {
    if (!m_Listener.listen(Address{ip, port})) return false;
    m_Running = true;
    m_Thread = std::thread([this] { loop(); });
    return true;
}

// The thread is joined first, so no link is accepted or reaped during the shutdown. The links are
// then moved out under the lock but destroyed without it: a reader may be waiting for that lock to
// broadcast, and joining it while holding the lock would hang. A second call finds nothing left to
// do.
void CLobbyChannel::Stop() {
    m_Running = false;
    if (m_Thread.joinable()) m_Thread.join();
    std::vector<std::unique_ptr<CLobbyLink>> links;
    {
        std::lock_guard hold(m_LinksMutex);
        links.swap(m_Links);
    }
    links.clear();
}

int32_t CLobbyChannel::linkCount() {
    std::lock_guard hold(m_LinksMutex);
    return static_cast<int32_t>(m_Links.size());
}

// Links without a logged-in user receive the message too.
void CLobbyChannel::SendToAll(const std::vector<uint8_t>& message) {
    for (const auto& link : m_Links) link->Send(message);
}

// Reads gameId through the users, so callers hold the model's lock as well as the links' lock.
// Links without a user are skipped.
void CLobbyChannel::SendToPlayers(int32_t gameId, const std::vector<uint8_t>& message) {
    for (const auto& link : m_Links)
        if (link->user() && link->user()->gameId == gameId) link->Send(message);
}

// Takes at most one connection per pass and sleeps only after a pass without one, so a burst of
// clients is accepted without pauses.
void CLobbyChannel::loop() {
    while (m_Running) {
        Address from;
        bool idle = true;
        if (auto socket = m_Listener.accept(&from)) {
            idle = false;
            std::string address = from.text();
            // Cuts off the port: "host:4000" becomes "host". Without a colon, find gives npos and
            // the text stays whole.
            address = address.substr(0, address.find(':'));
            auto link = std::make_unique<CLobbyLink>(*this, std::move(*socket), address);
            // Holding the lock across start() means that a fast client's first broadcast waits
            // until its link is in the list. The lock is declared after the link, so it is
            // released before a link that failed to start is destroyed.
            std::lock_guard hold(m_LinksMutex);
            if (link->start()) m_Links.push_back(std::move(link));
        }
        // The flag is cleared before the links are checked, so one that ends during reap() raises
        // it again for the next pass.
        if (m_Wake.exchange(false)) reap();
        if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Works in three steps: ended links are moved out of the list, their users leave the model, and
// the links are destroyed after both locks are released. With the ended links out first, the
// broadcasts reach just the remaining ones.
void CLobbyChannel::reap() {
    std::vector<std::unique_ptr<CLobbyLink>> gone;
    {
        MutexLock model(m_Provider.mutex());
        std::lock_guard hold(m_LinksMutex);
        for (auto it = m_Links.begin(); it != m_Links.end();) {
            if (!(*it)->ended()) {
                ++it;
                continue;
            }
            gone.push_back(std::move(*it));
            it = m_Links.erase(it);
        }
        for (const auto& link : gone) {
            CLobbyUser* user = link->user();
            if (!user) continue;
            // The ids are copied because they are still needed after LeaveGame and RemoveUser.
            const int32_t userId = user->userId;
            if (user->gameId != 0) {
                const int32_t gameId = user->gameId;
                // Follows the same rules as a leave request: a guest leaves, while a host who
                // disconnects closes the game for its players.
                const int32_t code = m_Provider.LeaveGame(user);
                if (code == kLobbyOk) {
                    SendToAll(Reply(kMsgPlayerLeft, {userId}));
                } else if (code == kLobbyHostCannotLeave) {
                    SendToPlayers(gameId, Reply(kMsgGameNotice, {kNoticeForcedLeave, gameId}));
                    m_Provider.CloseGame(user);
                    SendToAll(Reply(kMsgGameClosed, {userId}));
                }
            }
            // The link drops its pointer before the user is removed, so it does not keep pointing
            // at a deleted user.
            link->forgetUser();
            m_Provider.RemoveUser(user);
            SendToAll(Reply(kMsgUserLeft, {userId}));
            log("user " + std::to_string(userId) + " left");
        }
    }
    gone.clear(); // joins the ended threads outside the locks
}

// --- configuration and name server ----------------------------------------------------

bool ParseLobbyServerConfig(const std::string& text, LobbyServerConfig& config,
                            std::string& error) {
    // Values go straight into config, so after a failure it keeps what the earlier lines set.
    // Blank and comment lines count towards the line number in messages.
    std::istringstream in(text);
    std::string line;
    int number = 0;
    // With at most five digits stoi cannot overflow: 99999 is converted and then refused by the
    // range test. Signs are refused, 0 is accepted. The game limit is read with it too, and so
    // also ends at 65535.
    auto port = [](const std::string& word, int32_t& out) {
        if (word.empty() || word.size() > 5) return false;
        for (char c : word)
            if (c < '0' || c > '9') return false;
        out = std::stoi(word);
        return out <= 65535;
    };
    while (std::getline(in, line)) {
        ++number;
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = "line " + std::to_string(number) + ": ";
        if (w[0] == "name_port" && w.size() == 2) {
            if (!port(w[1], config.namePort)) {
                error = where + "bad port";
                return false;
            }
        } else if (w[0] == "channel" && (w.size() == 5 || w.size() == 6)) {
            // The sixth word is optional; without it the game limit stays 0.
            LobbyChannelConfig c{w[1], w[2], w[3], 0, 0};
            // The longest name accepted is one byte shorter than kLobbyTextCap, the cap the name
            // server also uses for names it receives.
            if (w[1].size() >= size_t(kLobbyTextCap) || w[2].size() >= size_t(kLobbyTextCap) ||
                w[3].size() >= size_t(kLobbyTextCap)) {
                error = where + "name too long";
                return false;
            }
            if (!port(w[4], c.port) || (w.size() == 6 && !port(w[5], c.maximumGames))) {
                error = where + "bad number";
                return false;
            }
            // Game and channel together form the key, so two games may each have a channel of the
            // same name.
            for (const LobbyChannelConfig& other : config.channels)
                if (other.game == c.game && other.channel == c.channel) {
                    error = where + "channel listed twice";
                    return false;
                }
            if (config.channels.size() >= size_t(kLobbyMaxChannels)) {
                error = where + "too many channels";
                return false;
            }
            config.channels.push_back(c);
        } else {
            // A known word with the wrong number of values ends up here as well.
            error = where + "unknown entry";
            return false;
        }
    }
    return true;
}

CLobbyNameServer::CLobbyNameServer(std::vector<LobbyChannelConfig> channels,
                                   CLobbyChannel::Log log)
    : m_Channels(std::move(channels)), m_Log(std::move(log)) {}

CLobbyNameServer::~CLobbyNameServer() { Stop(); }

bool CLobbyNameServer::Start(uint32_t ip, uint16_t port) {
    if (!m_Listener.listen(Address{ip, port})) return false;
    m_Running = true;
    m_Thread = std::thread([this] { loop(); });
    return true;
}

// Clients are served on the loop's thread, so the join waits until a request in progress is
// finished.
void CLobbyNameServer::Stop() {
    m_Running = false;
    if (m_Thread.joinable()) m_Thread.join();
}

void CLobbyNameServer::SetChannelPort(const std::string& game, const std::string& channel,
                                      int32_t port) {
    for (LobbyChannelConfig& c : m_Channels)
        if (c.game == game && c.channel == channel) c.port = port;
}

void CLobbyNameServer::loop() {
    while (m_Running) {
        Address from;
        if (auto socket = m_Listener.accept(&from)) {
            Bsocket client(std::move(*socket), from.text());
            // A slow or silent client holds the name server this long at most.
            client.setTimeouts(2000, 2000);
            Serve(client);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// A request is a 4-byte big-endian code and a game name, followed by a channel name when one
// channel is sought. A request that is cut short or malformed is logged and gets no answer.
void CLobbyNameServer::Serve(Bsocket& socket) {
    auto refuse = [this](const std::string& why) {
        if (m_Log) m_Log("name server: refused: " + why);
    };
    auto writeInt = [&socket](int32_t v) {
        uint8_t b[4];
        PutBE32(b, v);
        return socket.writeAll(b, 4) == 4;
    };
    uint8_t codeBytes[4];
    if (socket.readExactly(codeBytes, 4) != 4) return refuse("short request");
    const int32_t code = GetBE32(codeBytes);
    std::string game;
    if (code != kLobbyRequestChannelList && code != kLobbyRequestFindChannel)
        return refuse("request code " + std::to_string(code));
    if (ReceiveLengthPrefixed(socket, game, kLobbyTextCap) < 0) return refuse("bad game name");
    // A game is known if at least one channel is listed for it.
    bool gameKnown = false;
    for (const LobbyChannelConfig& c : m_Channels) gameKnown = gameKnown || c.game == game;
    if (code == kLobbyRequestChannelList) {
        std::vector<std::string> names;
        for (const LobbyChannelConfig& c : m_Channels)
            if (c.game == game) names.push_back(c.channel);
        // Sends the status, the count, then the names. A game with two channels gives 0, 2 and
        // both names; an unknown game gives 4 and 0.
        if (!writeInt(gameKnown ? 0 : 4) || !writeInt(static_cast<int32_t>(names.size()))) return;
        for (const std::string& n : names)
            if (SendLengthPrefixed(socket, n) < 0) return;
        return;
    }
    std::string channel;
    if (ReceiveLengthPrefixed(socket, channel, kLobbyTextCap) < 0)
        return refuse("bad channel name");
    const LobbyChannelConfig* found = nullptr;
    for (const LobbyChannelConfig& c : m_Channels)
        if (c.game == game && c.channel == channel) found = &c;
    // 0 means found, 5 a known game without that channel, 4 an unknown game.
    const int32_t status = found ? 0 : (gameKnown ? 5 : 4);
    // A failed search still sends a host, left empty, and port 0, so the client reads the same
    // three fields in each case.
    if (!writeInt(status) || SendLengthPrefixed(socket, found ? found->host : "") < 0) return;
    writeInt(found ? found->port : 0);
}
