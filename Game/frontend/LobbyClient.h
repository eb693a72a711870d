// The online lobby's client: the name-server requests, the connection to a
// channel server, and the channel's mirror that the server's update messages
// keep in step.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "frontend/Bsocket.h"
#include "frontend/GameProvider.h"
#include "frontend/LobbyConnection.h"
#include "frontend/LobbyRpc.h"
#include "frontend/MNIdentity.h"
#include "frontend/PSemaphore.h"
#include "frontend/ThreadSafeList.h"

struct LobbyEvent {
    int32_t code = -1;
    int32_t value = -1;
    bool operator==(const LobbyEvent&) const = default;
};

class CLobbyClient : public CMNIdentity {
public:
    // Chat lines kept for the screen; older ones go when more arrive.
    static constexpr size_t kMaxChatLines = 64;
    static constexpr int kDefaultLoginWaitMs = 30000;

    CLobbyClient();
    ~CLobbyClient() override;

    bool FetchChannelList(const std::string& host, int32_t port, const std::string& gameName);
    std::vector<std::string> GetChannelList() const { return m_ChannelList; }

    // 0 on success, else a status of the name server's table.
    int32_t ConnectToChannel(const std::string& host, int32_t port, const std::string& gameName,
                             const std::string& channelName);
    bool StartConnectionThreads();
    // Waits until the server has named the link (message 14), at most
    // timeoutMs; returns at once when not connected, and when the reader
    // stops. True when the link is known.
    bool WaitForLogin(int timeoutMs = kDefaultLoginWaitMs);

    bool SendUserName(const std::string& name);
    bool SendChat(const std::string& line);
    bool RequestCreateGame(const std::string& gameName, const std::string& detail1,
                           int32_t maximumPlayers, const std::string& detail2);
    bool RequestJoinGame(int32_t gameId);
    bool RequestLeaveGame();
    bool RequestCloseGame();
    bool RequestLaunchGame();
    LobbyEvent PopEvent();
    // Waits (at most timeoutMs) until the requests sent so far have gone out.
    bool Flush(int timeoutMs) { return m_Connection.Flush(timeoutMs); }

    // Takes the chat lines that arrived since the last call (under the
    // provider's mutex); clears the new-chat flag.
    std::vector<std::string> TakeChatLines();
    bool hasNewChat() const { return m_NewChat; }

    CGameProvider& provider() { return m_Provider; }
    std::string launchAddress();
    bool connected() const { return m_Connected; }
    bool linkKnown() const { return m_LinkKnown; }
    MNId linkIdentity() const { return m_Link.identity(); }
    const ChannelServerRecord& channelServer() const { return m_Record; }
    const std::string& userName() const { return m_UserName; }
    bool connectionBroken() const { return m_Connection.readerEnded(); }

    // Update handlers, run on the reader thread.
    void OnUpdate(const LobbyHeader& header, const LobbyPayload& payload);

private:
    bool send(LobbyMessageBuilder& builder);
    void pushEvent(int32_t code, int32_t value) { m_Events.push(LobbyEvent{code, value}); }

    std::atomic<bool> m_NewChat{false};
    CMNIdentity m_Link;
    Bsocket m_Socket{0, true};
    ThreadSafeList<LobbyEvent> m_Events;
    CLobbyConnection m_Connection{m_Socket, this, true};
    PSemaphore m_LoginSemaphore{0, "Login semaphore"};
    CGameProvider m_Provider{0};
    std::string m_LaunchAddress;
    std::vector<std::string> m_ChannelList;
    std::string m_UserName;
    std::deque<std::string> m_ChatLines;
    std::atomic<bool> m_Connected{false};
    std::atomic<bool> m_LinkKnown{false};
    ChannelServerRecord m_Record;
};
