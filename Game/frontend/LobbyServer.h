// The server side of the lobby: channel servers that keep one link object
// per connected client and answer the seven requests over a channel model,
// the name server that names the channels, and the configuration that lists
// them. Every byte from a client is outside input: refused input is dropped
// and logged, and a connection that breaks the framing or floods is cut off.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/Bsocket.h"
#include "frontend/GameProvider.h"
#include "frontend/LobbyConnection.h"
#include "frontend/MNIdentity.h"
#include "platform/Net.h"

inline constexpr size_t kLobbyMaxUserName = 32;
inline constexpr size_t kLobbyMaxGameName = 64;
inline constexpr size_t kLobbyMaxDetail = 256;
inline constexpr size_t kLobbyMaxChatLine = 512;
inline constexpr int32_t kLobbyFloodFramesPerSecond = 200;

class CLobbyChannel;

// The server's object for one connected client, registered as {3334, N}.
class CLobbyLink : public CMNIdentity {
public:
    CLobbyLink(CLobbyChannel& channel, platform::net::TcpSocket&& socket, std::string address);
    ~CLobbyLink() override;

    void OnRequest(const LobbyHeader& header, const LobbyPayload& payload);
    bool Send(const std::vector<uint8_t>& message) { return m_Connection.Send(message); }
    bool ended() const { return m_Connection.readerEnded(); }
    bool start();
    CLobbyUser* user() const { return m_User; }
    void forgetUser() { m_User = nullptr; }
    const std::string& address() const { return m_Address; }

private:
    void reply(int32_t type, int32_t code);

    std::string m_Address;
    CLobbyChannel& m_Channel;
    Bsocket m_Socket;
    CLobbyConnection m_Connection;
    CLobbyUser* m_User = nullptr;
};

// One channel server: a listener, the channel's model and its links.
class CLobbyChannel {
public:
    using Log = std::function<void(const std::string&)>;

    CLobbyChannel(std::string name, int32_t maximumGames, Log log);
    ~CLobbyChannel();
    CLobbyChannel(const CLobbyChannel&) = delete;
    CLobbyChannel& operator=(const CLobbyChannel&) = delete;

    // Listens on the loopback or any address; port 0 takes a free port.
    bool Start(uint32_t ip, uint16_t port);
    void Stop();
    uint16_t port() const { return m_Listener.port(); }
    const std::string& name() const { return m_Name; }

    // Sends to every link (the caller holds linksMutex()).
    void SendToAll(const std::vector<uint8_t>& message);
    // Sends to every link whose user plays in the game.
    void SendToPlayers(int32_t gameId, const std::vector<uint8_t>& message);
    const std::vector<std::unique_ptr<CLobbyLink>>& links() const { return m_Links; }
    std::mutex& linksMutex() { return m_LinksMutex; }
    CGameProvider& provider() { return m_Provider; }
    void log(const std::string& line) {
        if (m_Log) m_Log(m_Name + ": " + line);
    }
    // Wakes the housekeeping loop (a link ended).
    void wake() { m_Wake = true; }
    int32_t linkCount();

private:
    void loop();
    void reap();

    std::string m_Name;
    Log m_Log;
    CGameProvider m_Provider;
    platform::net::TcpListener m_Listener;
    std::mutex m_LinksMutex;
    std::vector<std::unique_ptr<CLobbyLink>> m_Links;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_Wake{false};
    std::thread m_Thread;
};

struct LobbyChannelConfig {
    std::string game;
    std::string channel;
    std::string host; // address given out for the channel
    int32_t port = 0;
    int32_t maximumGames = 0;
};

struct LobbyServerConfig {
    int32_t namePort = 33943;
    std::vector<LobbyChannelConfig> channels;
};

// Reads the configuration text: lines "name_port N" and
// "channel GAME CHANNEL HOST PORT [MAXIMUM_GAMES]", '#' starting a comment,
// names without blanks. False with a message for a bad line.
bool ParseLobbyServerConfig(const std::string& text, LobbyServerConfig& config,
                            std::string& error);

// The name server: answers requests 3 and 1 on short connections.
class CLobbyNameServer {
public:
    CLobbyNameServer(std::vector<LobbyChannelConfig> channels, CLobbyChannel::Log log);
    ~CLobbyNameServer();
    bool Start(uint32_t ip, uint16_t port);
    void Stop();
    uint16_t port() const { return m_Listener.port(); }
    // Sets the port a channel is reached at (after its server started).
    void SetChannelPort(const std::string& game, const std::string& channel, int32_t port);
    // Answers one request on a connected socket.
    void Serve(Bsocket& socket);

private:
    void loop();

    std::vector<LobbyChannelConfig> m_Channels;
    CLobbyChannel::Log m_Log;
    platform::net::TcpListener m_Listener;
    std::atomic<bool> m_Running{false};
    std::thread m_Thread;
};
