/*
 * Sends the player's requests to a channel server and applies the server's updates to a local
 * mirror. The order is ConnectToChannel, StartConnectionThreads, WaitForLogin, then requests,
 * because requests carry the link identity that the server assigns. A request only queues a
 * message; its outcome arrives on the reader thread in OnUpdate, which changes the mirror under
 * the provider's mutex and pushes events. The screen's side collects these through PopEvent,
 * TakeChatLines and launchAddress.
 */
#include "frontend/LobbyClient.h"

#include <climits>

// Set before the reader thread can start. The connection marks the reader as ended before it makes
// this call, so a woken WaitForLogin leaves its loop.
CLobbyClient::CLobbyClient() {
    // The reader ends on a broken connection: a log-in wait ends with it.
    m_Connection.onReaderEnd = [this] { m_LoginSemaphore.post(); };
}

CLobbyClient::~CLobbyClient() {
    // Must come first: it joins the reader, which still uses the members. The semaphore, the
    // mirror and the chat lines are declared after m_Connection and would be destroyed before its
    // own destructor joined the threads.
    m_Connection.Shutdown();
    m_Link.Unregister();
    Unregister();
}

bool CLobbyClient::FetchChannelList(const std::string& host, int32_t port,
                                    const std::string& gameName) {
    m_ChannelList.clear();
    return RpcGetChannelList(host, port, gameName, m_ChannelList) != 0;
}

int32_t CLobbyClient::ConnectToChannel(const std::string& host, int32_t port,
                                       const std::string& gameName,
                                       const std::string& channelName) {
    const ChannelServerRecord record = RpcFindChannel(host, port, gameName, channelName);
    if (record.status != 0) return record.status;
    // Client connections accept only messages addressed to this identity, so it is taken before
    // any can arrive.
    SetIdentityParts(kLobbyClientId.a, kLobbyClientId.b);
    // The lobby stays open for long: a quiet channel is not a broken one.
    m_Socket.setTimeouts(10000, INT_MAX);
    // The channel was found, but its server could not be reached.
    if (m_Socket.connect(record.port, record.host) != 1) return 3;
    // Stays set if the connection breaks later; connectionBroken() reports that.
    m_Connected = true;
    m_Record = record;
    return 0;
}

bool CLobbyClient::StartConnectionThreads() { return m_Connection.StartThreads(); }

bool CLobbyClient::WaitForLogin(int timeoutMs) {
    if (!m_Connected) return false;
    // The flags decide, not the semaphore's count. Both posts come after their flag is set, so a
    // wake finds the condition false, and a time-out breaks out.
    while (!m_LinkKnown && !m_Connection.readerEnded()) {
        if (!m_LoginSemaphore.wait(timeoutMs)) break;
    }
    return m_LinkKnown;
}

// True means that the message was queued, not that it has gone out; Flush waits for that.
bool CLobbyClient::send(LobbyMessageBuilder& builder) {
    return m_Connection.Send(builder.finish());
}

bool CLobbyClient::SendUserName(const std::string& name) {
    m_UserName = name;
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgLogIn);
    b.text(name);
    return send(b);
}

bool CLobbyClient::SendChat(const std::string& line) {
    // The server puts the sender's name in front of the line.
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgChat);
    b.text(line);
    return send(b);
}

bool CLobbyClient::RequestCreateGame(const std::string& gameName, const std::string& detail1,
                                     int32_t maximumPlayers, const std::string& detail2) {
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgCreateGame);
    // The order of the fields is part of the message format and must match what the receiver
    // reads.
    b.text(gameName).text(detail1).integer(maximumPlayers).text(detail2);
    return send(b);
}

// The mirror is not touched here. It changes when the server's kMsgPlayerJoined arrives.
bool CLobbyClient::RequestJoinGame(int32_t gameId) {
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgJoinGame);
    b.integer(gameId);
    return send(b);
}

bool CLobbyClient::RequestLeaveGame() {
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgLeaveGame);
    return send(b);
}

bool CLobbyClient::RequestCloseGame() {
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgCloseGame);
    return send(b);
}

bool CLobbyClient::RequestLaunchGame() {
    LobbyMessageBuilder b(m_Link.identity(), m_Link.identity(), kMsgLaunchGame);
    return send(b);
}

LobbyEvent CLobbyClient::PopEvent() {
    LobbyEvent event;
    // The pair of -1 marks an empty list, so a caller can pop until the code is -1.
    if (!m_Events.pop(event)) return {-1, -1};
    return event;
}

std::vector<std::string> CLobbyClient::TakeChatLines() {
    MutexLock hold(m_Provider.mutex());
    std::vector<std::string> lines(m_ChatLines.begin(), m_ChatLines.end());
    m_ChatLines.clear();
    // Cleared under the mutex that OnUpdate holds while it adds a line, so no line can arrive
    // between the copy and this and lose its flag.
    m_NewChat = false;
    return lines;
}

std::string CLobbyClient::launchAddress() {
    // The reader thread may be assigning the address, so the copy is made under the mutex.
    MutexLock hold(m_Provider.mutex());
    return m_LaunchAddress;
}

// Integers and texts are numbered separately: kMsgUserEntered has both an integer 0, the user id,
// and a text 0, the address.
void CLobbyClient::OnUpdate(const LobbyHeader& header, const LobbyPayload& p) {
    switch (header.type) {
    case kMsgCreateResult:
    case kMsgJoinResult:
    case kMsgLeaveResult:
    case kMsgCloseResult:
    case kMsgLaunchResult:
    case kMsgLogInResult: pushEvent(header.type, p.integer(0)); break;
    case kMsgLinkIdentity:
        // The identity is set before the flag, and the flag before the post, so whoever sees
        // linkKnown() also sees the final identity.
        m_Link.SetIdentityParts(kLobbyLinkType, p.integer(0));
        m_LinkKnown = true;
        m_LoginSemaphore.post();
        break;
    case kMsgGameAnnounced: {
        MutexLock hold(m_Provider.mutex());
        const int32_t code =
            m_Provider.AddGame(m_Provider.FindUser(p.integer(0)), p.text(1), p.text(2),
                               p.integer(2), p.integer(1), p.text(3));
        // The same code as for the server's direct reply, so the event alone does not tell which
        // of the two came.
        pushEvent(kMsgCreateResult, code);
        break;
    }
    case kMsgGameClosed: {
        MutexLock hold(m_Provider.mutex());
        // The integer is the host's user id, not a game id.
        pushEvent(kMsgCloseResult, m_Provider.CloseGame(m_Provider.FindUser(p.integer(0))));
        break;
    }
    case kMsgPlayerJoined: {
        MutexLock hold(m_Provider.mutex());
        pushEvent(kMsgJoinResult,
                  m_Provider.JoinGame(p.integer(0), m_Provider.FindUser(p.integer(1))));
        break;
    }
    case kMsgPlayerLeft: {
        MutexLock hold(m_Provider.mutex());
        CLobbyUser* user = m_Provider.FindUser(p.integer(0));
        // LeaveGame refuses a host with kLobbyHostCannotLeave; the mirror then closes the whole
        // game. No event is pushed here.
        if (m_Provider.LeaveGame(user) == kLobbyHostCannotLeave) m_Provider.CloseGame(user);
        break;
    }
    case kMsgUserLeft: {
        MutexLock hold(m_Provider.mutex());
        m_Provider.RemoveUser(m_Provider.FindUser(p.integer(0)));
        pushEvent(kMsgUserLeft, 0);
        break;
    }
    case kMsgUserEntered: {
        MutexLock hold(m_Provider.mutex());
        m_Provider.AddUser(p.text(0), p.text(1), p.integer(0));
        pushEvent(kMsgUserEntered, 0);
        break;
    }
    case kMsgGameNotice: {
        MutexLock hold(m_Provider.mutex());
        // The address is stored before the event is pushed, so a screen that pops the event finds
        // it ready.
        if (p.integer(0) == kNoticeLaunch) {
            // A game the mirror does not hold leaves the address as it was.
            if (const CLobbyGame* game = m_Provider.FindGame(p.integer(1)))
                m_LaunchAddress = game->host.address;
        }
        pushEvent(kMsgGameNotice, p.integer(0));
        break;
    }
    case kMsgChatLine: {
        MutexLock hold(m_Provider.mutex());
        // With 64 lines held, the oldest goes before the new one is added. Chat is announced by
        // m_NewChat instead of an event.
        if (m_ChatLines.size() >= kMaxChatLines) m_ChatLines.pop_front();
        m_ChatLines.push_back(p.text(0));
        m_NewChat = true;
        break;
    }
    default: break;
    }
}

namespace {

bool ClientHandler(CMNIdentity* receiver, const LobbyHeader& header, const LobbyPayload& p) {
    auto* client = dynamic_cast<CLobbyClient*>(receiver);
    // False makes the dispatcher refuse the message as one for a receiver of another class.
    if (!client) return false;
    client->OnUpdate(header, p);
    return true;
}

} // namespace

void RegisterLobbyClientHandlers(void (*set)(int32_t, CRpcUpdateDecoder)) {
    // Each kind must provide the integers and texts that OnUpdate reads for its type. A new type
    // needs an entry here and a case there; without the entry the dispatcher refuses it.
    const std::pair<int32_t, DecoderKind> entries[] = {
        {kMsgCreateResult, DecoderKind::Integer}, {kMsgJoinResult, DecoderKind::Integer},
        {kMsgLeaveResult, DecoderKind::Integer},  {kMsgCloseResult, DecoderKind::Integer},
        {kMsgLaunchResult, DecoderKind::Integer}, {kMsgLogInResult, DecoderKind::Integer},
        {kMsgLinkIdentity, DecoderKind::Integer}, {kMsgGameAnnounced, DecoderKind::Game},
        {kMsgGameClosed, DecoderKind::Integer},   {kMsgPlayerJoined, DecoderKind::Pair},
        {kMsgPlayerLeft, DecoderKind::Integer},   {kMsgUserLeft, DecoderKind::Integer},
        {kMsgUserEntered, DecoderKind::User},     {kMsgGameNotice, DecoderKind::Pair},
        {kMsgChatLine, DecoderKind::Text},
    };
    for (const auto& [type, kind] : entries) set(type, CRpcUpdateDecoder{kind, ClientHandler});
}
