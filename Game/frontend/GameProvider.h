// The model of one lobby channel: its users and the games they opened. The
// client mirrors the channel server's model in one; the server works on one
// per channel. Every operation runs while the caller holds mutex().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "frontend/Mutex.h"

// Result codes of the channel model's operations.
enum LobbyResult : int32_t {
    kLobbyOk = 0,
    kLobbyGameExists = 1,
    kLobbyGameFull = 2,
    kLobbyNoGame = 3,
    kLobbyNoPlayers = 4,
    kLobbyHostCannotLeave = 5,
    kLobbyAlreadyInGame = 7,
    kLobbyNotAPlayer = 8,
    kLobbyNotHost = 9,
    kLobbyUserExists = 12,
    kLobbyNoUser = 14,
};

class CLobbyUser {
public:
    CLobbyUser() = default;
    CLobbyUser(std::string address, std::string name, int32_t gameId, int32_t userId)
        : address(std::move(address)), name(std::move(name)), gameId(gameId), userId(userId) {}
    virtual ~CLobbyUser() = default;

    std::string address = "Invalid ip";
    std::string name = "Invalid user";
    int32_t gameId = 0;
    int32_t userId = 0;
};

// Users by user id; the records are not owned.
class CLobbyUserMap {
public:
    virtual ~CLobbyUserMap() = default;
    // False when a user of the same name is there already.
    bool Insert(CLobbyUser* user);
    bool Erase(const CLobbyUser* user);
    CLobbyUser* Find(int32_t userId) const;
    size_t size() const { return m_Users.size(); }
    const std::map<int32_t, CLobbyUser*>& users() const { return m_Users; }
    void clear() { m_Users.clear(); }

private:
    std::map<int32_t, CLobbyUser*> m_Users;
};

class CLobbyGame {
public:
    virtual ~CLobbyGame() = default;

    int32_t Init(int32_t id, CLobbyUser* host, const std::string& name, const std::string& detail1,
                 int32_t maximumPlayers, const std::string& detail2);
    int32_t AddPlayer(CLobbyUser* user);
    int32_t RemovePlayer(CLobbyUser* user);
    void RemoveAllPlayers();

    std::string name;
    std::string detail1;
    std::string detail2;
    CLobbyUser host;
    CLobbyUserMap players;
    int32_t maximumPlayers = 0;
    int32_t gameId = 0;

private:
    bool hasRoom() const {
        return maximumPlayers == 0 || static_cast<int64_t>(players.size()) < maximumPlayers;
    }
};

class CGameProvider {
public:
    explicit CGameProvider(int32_t maximumGames = 0) : m_MaximumGames(maximumGames) {}
    virtual ~CGameProvider();
    CGameProvider(const CGameProvider&) = delete;
    CGameProvider& operator=(const CGameProvider&) = delete;

    std::pair<int32_t, CLobbyUser*> AddUser(const std::string& address, const std::string& name,
                                            int32_t userId);
    std::pair<int32_t, CLobbyUser*> AddUserWithNewId(const std::string& address,
                                                     const std::string& name);
    // Takes the user out of its game first (closing the game when the user
    // hosts it), then deletes the record.
    bool RemoveUser(CLobbyUser* user);
    int32_t AddGame(CLobbyUser* host, const std::string& name, const std::string& detail1,
                    int32_t maximumPlayers, int32_t gameId, const std::string& detail2);
    int32_t AddGameWithNewId(CLobbyUser* host, const std::string& name, const std::string& detail1,
                             int32_t maximumPlayers, const std::string& detail2);
    int32_t JoinGame(int32_t gameId, CLobbyUser* user);
    int32_t LeaveGame(CLobbyUser* user);
    int32_t CloseGame(CLobbyUser* user);
    int32_t CanLaunch(CLobbyUser* user);

    CLobbyUser* FindUser(int32_t userId) const { return m_Users.Find(userId); }
    const CLobbyGame* FindGame(int32_t gameId) const;
    const std::map<int32_t, CLobbyGame>& games() const { return m_Games; }
    const CLobbyUserMap& users() const { return m_Users; }
    Mutex& mutex() { return m_Mutex; }

private:
    CLobbyGame* gameOf(const CLobbyUser* user);

    std::map<int32_t, CLobbyGame> m_Games;
    int32_t m_MaximumGames;
    int32_t m_NextGameId = 1000;
    int32_t m_NextUserId = 1000;
    Mutex m_Mutex{"Gameprovider mutex"};
    CLobbyUserMap m_Users;
};
