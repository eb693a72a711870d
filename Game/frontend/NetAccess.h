// The network access object: the narrow door through which the rest of the
// program reaches the multiplayer session. Creating it creates the one
// session (g_pNetSession), which lives until DestroySession.
#pragma once

#include <cstdint>
#include <string>

#include "core/Services.h"

class CZUEvent;

class CNetAccess : public CNetAccessBase {
public:
    explicit CNetAccess(bool noSession = false);
    ~CNetAccess() override; // leaves the session alone

    // Creates the session when none exists; answers 1.
    int CreateSession();
    void DestroySession() override;

    bool IsHost() const;
    bool EnumConnections();
    bool SetConnection(int kind, uint32_t operation, const char* address);
    int EnumSessions();
    void SetSessionCount(int count);
    int GetSessionCount() const;
    bool HostSession(const char* name);
    int JoinSession(const char* playerName, int index);
    bool RefreshPlayers();
    void ResetPlayers();
    void MarkHumanPlayers();
    void ResendCountryChoice(uint32_t id);
    void SendScenario(const char* fileName, int32_t seed);
    void StartGameLoad();
    void BeginStartWait() override;
    void EndStartWait() override;
    void CheckGameStart(int ignored) override;
    // The message's wire copy to all players, or to one.
    void SendEvent(const CZUEvent& message);
    void SendEventTo(const CZUEvent& message, uint32_t id);
    bool DropPlayer(uint32_t id) override;
    void ReduceLag(int slot) override;
    bool AddLag(int32_t from, int32_t to) override;
    std::string GetPlayerName(int country) const;

    // --- the queries of the core's base ----------------------------------------------
    void Poll() override;
    bool SessionExists() const override;
    bool SessionJoined() const override;
    bool SessionHost() const override;
    int PlayerCount() const override;
    std::string PlayerName(int slot) const override;
    std::string PlayerCountryName(int slot) const override;
    int PlayerCountry(int slot) const override;
    bool PlayerReady(int slot) const override;
    int LocalSlot() const override;
    uint32_t PlayerId(int slot) const override;
    int32_t PlayerLag(int slot) const override;
    void SetPlayerLag(int slot, int32_t ticks) override;
};

// Installs the factory that makes a CNetAccess at start-up.
void InstallNetAccessFactory();
// Fills the network entries of the message hooks from the session; clears
// them when there is none.
void InstallSessionHooks();
