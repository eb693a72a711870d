/*
 * Keeps the lobby's users and games and answers requests with kLobby codes. The provider owns the
 * user records; games hold plain pointers to them, and a record's gameId names its game, with 0
 * for none. Joining, leaving and closing must change the player map and that id together. A user
 * has to be out of its game before its record is deleted.
 */
#include "frontend/GameProvider.h"

// Names are unique within a map, found by a scan because the key is the id. The caller makes sure
// that the id is free.
bool CLobbyUserMap::Insert(CLobbyUser* user) {
    for (const auto& [id, other] : m_Users)
        if (other->name == user->name) return false;
    m_Users.emplace(user->userId, user);
    return true;
}

// Matches by id, not by pointer.
bool CLobbyUserMap::Erase(const CLobbyUser* user) { return m_Users.erase(user->userId) > 0; }

CLobbyUser* CLobbyUserMap::Find(int32_t userId) const {
    const auto it = m_Users.find(userId);
    return it == m_Users.end() ? nullptr : it->second;
}

int32_t CLobbyGame::Init(int32_t id, CLobbyUser* host, const std::string& gameName,
                         const std::string& firstDetail, int32_t maximum,
                         const std::string& secondDetail) {
    gameId = id;
    name = gameName;
    detail1 = firstDetail;
    maximumPlayers = maximum;
    detail2 = secondDetail;
    // The host takes a place like any other player, so it counts towards the maximum.
    if (hasRoom()) {
        host->gameId = id;
        if (!players.Insert(host)) host->gameId = 0;
    }
    // A copy made after the id is settled, so it carries the final gameId. Later checks for the
    // host compare its userId.
    this->host = CLobbyUser(host->address, host->name, host->gameId, host->userId);
    return kLobbyOk;
}

int32_t CLobbyGame::AddPlayer(CLobbyUser* user) {
    if (!hasRoom()) return kLobbyGameFull;
    // Set before the insert and put back to 0 if the name is already taken in this game.
    user->gameId = gameId;
    if (!players.Insert(user)) {
        user->gameId = 0;
        return kLobbyAlreadyInGame;
    }
    return kLobbyOk;
}

int32_t CLobbyGame::RemovePlayer(CLobbyUser* user) {
    if (players.size() == 0) return kLobbyNoPlayers;
    // Compares pointers, so another record with the same id does not count as the player.
    if (players.Find(user->userId) != user) return kLobbyNotAPlayer;
    players.Erase(user);
    user->gameId = 0;
    return kLobbyOk;
}

void CLobbyGame::RemoveAllPlayers() {
    // The ids are reset while the map still lists the users; after the clear they could not be
    // reached from here.
    for (const auto& [id, user] : players.users()) user->gameId = 0;
    players.clear();
}

CGameProvider::~CGameProvider() {
    // Frees every user record still filed; the games' player maps only point at them.
    for (const auto& [id, user] : m_Users.users()) delete user;
}

std::pair<int32_t, CLobbyUser*> CGameProvider::AddUser(const std::string& address,
                                                       const std::string& name, int32_t userId) {
    auto* user = new CLobbyUser(address, name, 0, userId);
    // A second record under an id already filed would be lost to the map.
    if (m_Users.Find(userId) || !m_Users.Insert(user)) {
        delete user;
        return {kLobbyUserExists, nullptr};
    }
    return {kLobbyOk, user};
}

std::pair<int32_t, CLobbyUser*> CGameProvider::AddUserWithNewId(const std::string& address,
                                                                const std::string& name) {
    // The counter moves on even when AddUser refuses the name, so a number is not offered twice.
    return AddUser(address, name, m_NextUserId++);
}

bool CGameProvider::RemoveUser(CLobbyUser* user) {
    if (!user) return false;
    if (user->gameId != 0) {
        // A host cannot simply leave, so its game is closed and the other players are put out with
        // it.
        if (LeaveGame(user) == kLobbyHostCannotLeave) CloseGame(user);
        // A game id that names no game, or a record the game does not hold.
        user->gameId = 0;
    }
    const bool erased = m_Users.Erase(user);
    // The record is deleted even if the map did not hold it, so the caller's pointer is invalid
    // after this call whatever the answer.
    delete user;
    return erased;
}

CLobbyGame* CGameProvider::gameOf(const CLobbyUser* user) {
    // AddGame files nothing under 0, so a user in no game gets null.
    const auto it = m_Games.find(user->gameId);
    return it == m_Games.end() ? nullptr : &it->second;
}

const CLobbyGame* CGameProvider::FindGame(int32_t gameId) const {
    const auto it = m_Games.find(gameId);
    return it == m_Games.end() ? nullptr : &it->second;
}

int32_t CGameProvider::AddGame(CLobbyUser* host, const std::string& name,
                               const std::string& detail1, int32_t maximumPlayers, int32_t gameId,
                               const std::string& detail2) {
    if (!host) return kLobbyNoUser;
    // Game id 0 means "in no game": a game filed under it would hold players
    // whose records say they are in none.
    if (gameId == 0) return kLobbyNoGame;
    // A maximum of 0 means no limit.
    if (m_MaximumGames != 0 && static_cast<int64_t>(m_Games.size()) >= m_MaximumGames)
        return kLobbyGameFull;
    if (host->gameId != 0) return kLobbyAlreadyInGame;
    // The scan includes a game already filed under gameId, so a replacement needs a different
    // name.
    for (const auto& [id, game] : m_Games)
        if (game.name == name) return kLobbyGameExists;
    // A game already filed under the id is replaced: its players leave it.
    if (auto it = m_Games.find(gameId); it != m_Games.end()) {
        it->second.RemoveAllPlayers();
        m_Games.erase(it);
    }
    // The index operator creates the entry in place, and Init then fills it and seats the host.
    m_Games[gameId].Init(gameId, host, name, detail1, maximumPlayers, detail2);
    return kLobbyOk;
}

int32_t CGameProvider::AddGameWithNewId(CLobbyUser* host, const std::string& name,
                                        const std::string& detail1, int32_t maximumPlayers,
                                        const std::string& detail2) {
    return AddGame(host, name, detail1, maximumPlayers, m_NextGameId++, detail2);
}

int32_t CGameProvider::JoinGame(int32_t gameId, CLobbyUser* user) {
    if (gameId == 0 || !user) return kLobbyNoUser;
    const auto it = m_Games.find(gameId);
    if (it == m_Games.end()) return kLobbyNoGame;
    // A user must leave its present game before joining another, even when both ids are the same.
    if (user->gameId != 0) return kLobbyAlreadyInGame;
    return it->second.AddPlayer(user);
}

int32_t CGameProvider::LeaveGame(CLobbyUser* user) {
    if (!user) return kLobbyNoUser;
    CLobbyGame* game = gameOf(user);
    if (!game) return kLobbyNoGame;
    // Tested before the removal, so a game does not lose its host this way; CloseGame is the way
    // out for a host.
    if (user->userId == game->host.userId) return kLobbyHostCannotLeave;
    return game->RemovePlayer(user);
}

int32_t CGameProvider::CloseGame(CLobbyUser* user) {
    if (!user) return kLobbyNoUser;
    CLobbyGame* game = gameOf(user);
    if (!game) return kLobbyNoGame;
    if (user->userId != game->host.userId) return kLobbyNotHost;
    game->RemoveAllPlayers();
    // The id is read from the game because the user's own was reset to 0 with the other players'.
    m_Games.erase(game->gameId);
    return kLobbyOk;
}

// Only answers whether this user hosts an existing game; it changes nothing.
int32_t CGameProvider::CanLaunch(CLobbyUser* user) {
    if (!user) return kLobbyNoUser;
    CLobbyGame* game = gameOf(user);
    if (!game) return kLobbyNoGame;
    return user->userId == game->host.userId ? kLobbyOk : kLobbyNotHost;
}
