// The online lobby screen (front-end screen 13): the channels of the lobby's
// name server, the users and open games of the chosen channel, a chat, and
// from here a game hosted for the channel or a listed game joined over the
// session. The set-up screen that follows keeps this screen as its lobby
// link; when that game starts (or the set-up ends) this screen asks the
// lobby to launch the game and drops its connection.
//
// Threads: a connect thread fetches the channel list, a ticker shows that it
// is still at it, and a channel thread at a time connects and logs in. They
// never touch a widget: what they have to show is handed to the main thread,
// which applies it on its next event or drawing. The main thread never waits
// on the network: log-in, goodbye and launch messages are waited for on
// worker threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frontend/FrontEndScreen.h"
#include "frontend/Mutex.h"

class CDropDown;
class CEditField;
class CFont;
class CLobbyClient;
class LobbyHandlerUse;
class PThread;

// Where the lobby's name server listens: the host from settings.cfg (the
// program sets it at start-up) and the lobby port.
struct LobbyServerSetting {
    static constexpr int32_t kDefaultPort = 33943;
    std::string host = "localhost";
    int32_t port = kDefaultPort;
};
LobbyServerSetting& LobbyServerSettings();

// A game of the games list: the name cut to 150 pixels, marked when chosen.
class CLobbyGameItem : public CListItem {
public:
    static constexpr int kNameWidth = 150;
    static constexpr int kMarkWidth = 130;

    CLobbyGameItem(CFont* font, int32_t gameId, const std::string& name);
    // A left release on the name (and 20 pixels after it) marks the item;
    // always 0, so that the list sees the click too.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetHeight() const override;
    int GetWidth() const override { return kNameWidth; }

    CFont* font = nullptr;
    int32_t gameId = 0;
    bool selected = false;
    std::string fullName;
    std::string displayName; // as cut, before escaping for the font
};

// What the information list shows of the chosen game, copied from the
// channel's model.
struct LobbySelectedGame {
    std::string name;
    std::string detail1;
    std::string hostAddress;
    std::string hostName;
    std::vector<std::string> players;
    int32_t gameId = -1;
};

class CLobbyScreen : public CFrontEndScreen {
public:
    static constexpr const char* kBackground = "GFX\\interface\\frontend\\bg_dizuzuzoviz.bmp";
    static constexpr int kMaxFrame = 10000;
    static constexpr int kBoxTimeout = 4;
    static constexpr int kChatLength = 120;
    // Waits of the worker threads, in milliseconds.
    static constexpr int kTickerMs = 800;
    static constexpr int kLoginWaitMs = 10000;
    static constexpr int kGoodbyeWaitMs = 3000;
    // A host address a join may go to: a plain name or dotted address.
    static constexpr size_t kMaxAddressLength = 255;
    static bool IsPlainHostAddress(const std::string& address);

    // Throws std::runtime_error when the screen cannot work at all: no
    // lobby host configured, or the session cannot be set up for TCP/IP.
    CLobbyScreen();
    ~CLobbyScreen() override;
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int GetId() const override { return 13; }
    int GetNextId() const override { return m_Next; }

    // Tests shorten the session search of a join.
    static void SetSearchBudget(int attempts, int attemptMs);

    // True while the connect thread is fetching the channel list.
    bool busy() const { return m_Busy; }
    // True while a channel thread runs or waits to.
    bool changingChannel();
    // Runs what the worker threads handed over; HandleEvent and Draw do it
    // first.
    void ApplyPosted();
    bool hasClient();
    bool searching() const { return m_SearchAttempts >= 0; }
    bool leaving() const { return m_Leaving; }

    std::unique_ptr<CButton> hostButton, joinButton, backButton;
    std::unique_ptr<CScrollList> usersList, statusList, gamesList, gameInfoList;
    std::unique_ptr<CEditField> chatEntry;
    std::unique_ptr<CDropDown> channels;
    std::string server;
    int32_t port = LobbyServerSetting::kDefaultPort;
    std::string gameName, title, noChannel;
    std::string currentChannel;
    std::string requestedChannel;
    // The channel names as the name server gave them, in the drop-down's order.
    std::vector<std::string> channelNames;
    LobbySelectedGame selectedGame;
    CLobbyGameItem* selectedItem = nullptr;
    int32_t selectedGameId = -1;

private:
    void ConnectThread();
    void TickerThread();
    void ChannelThread();
    void RunChannel(const std::string& channel, const std::string& userName, int generation);
    void Post(std::function<void()> action);
    void PostStatus(const std::string& text, uint16_t colour);
    void PostBox(const std::string& key);
    void AddStatus(const std::string& text, uint16_t colour);
    void Box(const std::string& text);
    void RequestChannel(const std::string& channel);
    void LeaveChannel();
    void HandleLobbyEvents();
    void RebuildGames();
    void RebuildUsers();
    void RebuildGameInfo();
    bool VersionMatches(std::string* hostAddress, int32_t* gameId);
    int Host();
    int Join();
    int SearchStep();
    int Back();
    int Chat();
    // Hands the client to a worker that waits for its last requests to go
    // out, then deletes it.
    void Retire(std::unique_ptr<CLobbyClient> client);
    void JoinRetired(bool all);
    bool hasRetired();

    int m_Next = -1;
    // Guards m_Client and every use of it; taken before the games list
    // lock and the model's mutex.
    Mutex m_ClientLock{"Lobby client lock"};
    std::unique_ptr<CLobbyClient> m_Client;
    Mutex m_GamesLock{"Lobby games list lock"};
    std::atomic<bool> m_Busy{false};
    std::atomic<bool> m_Stopping{false};
    std::atomic<int> m_Generation{0};

    std::mutex m_PostLock;
    std::vector<std::function<void()>> m_Posted;

    std::mutex m_ChannelLock; // the pending request and the thread's state
    std::string m_PendingChannel;
    std::string m_PendingName; // the player name to log in with
    int m_PendingGeneration = 0;
    bool m_HasPending = false;
    bool m_ChannelRunning = false;

    std::unique_ptr<PThread> m_ConnectThread, m_TickerThread, m_ChannelThread;
    // This screen's hold on the lobby's update table, taken by the connect
    // thread and given up when the screen closes.
    std::unique_ptr<LobbyHandlerUse> m_Handlers;
    std::mutex m_RetiredLock;
    std::vector<std::unique_ptr<PThread>> m_Retired;
    std::atomic<int> m_RetiredRunning{0};
    bool m_Leaving = false;
    bool m_ToMainMenu = false;

    int m_SearchAttempts = -1; // attempts made; -1 while no search runs
    int64_t m_NextAttemptMs = 0;
    std::string m_JoinAddress;
};
