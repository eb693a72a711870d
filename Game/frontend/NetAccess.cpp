/*
 * Gives the rest of the game one access point to the network session, which is a single object
 * shared through g_pNetSession. Calls are passed on to it while it exists; without it they do
 * nothing or return a neutral or failure value, so callers need no check of their own. Creating or
 * destroying the session also reinstalls the message hooks, through which the event code reaches
 * the session without going through this class.
 */
#include "frontend/NetAccess.h"

#include "core/MessageHooks.h"
#include "core/ZUEvent.h"
#include "frontend/NetSession.h"
#include "world/CountryTag.h"

// With noSession true the object uses whatever session there is, or none, and creates nothing.
CNetAccess::CNetAccess(bool noSession) {
    if (!noSession) CreateSession();
}

// The session outlives this object; DestroySession is what ends it.
CNetAccess::~CNetAccess() = default;

// An existing session is kept, so several access objects share one. The result is 1 in both cases.
int CNetAccess::CreateSession() {
    if (!g_pNetSession) {
        g_pNetSession = new CNetSession;
        InstallSessionHooks();
    }
    return 1;
}

// The pointer is cleared before the hooks are reinstalled, because InstallSessionHooks decides by
// it whether to set or clear them. Calling this without a session is harmless, as deleting null
// does nothing.
void CNetAccess::DestroySession() {
    delete g_pNetSession;
    g_pNetSession = nullptr;
    InstallSessionHooks();
}

bool CNetAccess::IsHost() const { return g_pNetSession && g_pNetSession->host; }
bool CNetAccess::EnumConnections() { return g_pNetSession && g_pNetSession->EnumConnections(); }
bool CNetAccess::SetConnection(int kind, uint32_t operation, const char* address) {
    return g_pNetSession && g_pNetSession->SetConnection(kind, operation, address);
}
int CNetAccess::EnumSessions() {
    // A missing session is reported as a failed enumeration, not as an empty result.
    return g_pNetSession ? g_pNetSession->EnumSessions() : CNetSession::kEnumFailed;
}
void CNetAccess::SetSessionCount(int count) {
    if (g_pNetSession) g_pNetSession->enumeratedCount = count;
}
int CNetAccess::GetSessionCount() const { return g_pNetSession ? g_pNetSession->enumeratedCount : 0; }
bool CNetAccess::HostSession(const char* name) { return g_pNetSession && g_pNetSession->Host(name); }
int CNetAccess::JoinSession(const char* playerName, int index) {
    return g_pNetSession ? g_pNetSession->Join(playerName, index) : CNetSession::kJoinFailed;
}
bool CNetAccess::RefreshPlayers() { return g_pNetSession && g_pNetSession->RefreshPlayers(); }
void CNetAccess::ResetPlayers() {
    if (g_pNetSession) g_pNetSession->ResetPlayers();
}
void CNetAccess::MarkHumanPlayers() {
    if (g_pNetSession) g_pNetSession->MarkHumanPlayers();
}
void CNetAccess::ResendCountryChoice(uint32_t id) {
    if (g_pNetSession) g_pNetSession->ResendCountryChoice(id);
}
void CNetAccess::SendScenario(const char* fileName, int32_t seed) {
    if (g_pNetSession) g_pNetSession->SendScenario(fileName, seed);
}
void CNetAccess::StartGameLoad() {
    if (g_pNetSession) g_pNetSession->StartGameLoad();
}
void CNetAccess::BeginStartWait() {
    if (g_pNetSession) g_pNetSession->startWait = true;
}
void CNetAccess::EndStartWait() {
    if (g_pNetSession) g_pNetSession->startWait = false;
}
// The argument is ignored; the session decides from its own state.
void CNetAccess::CheckGameStart(int) {
    if (g_pNetSession) g_pNetSession->CheckGameStart();
}
void CNetAccess::SendEvent(const CZUEvent& message) {
    if (!g_pNetSession) return;
    // The event is sent as a wire copy. If none can be made, nothing is sent and the caller is not
    // told.
    if (auto wire = CZUEvent::MakeWireCopy(message)) g_pNetSession->SendToAll(*wire);
}
void CNetAccess::SendEventTo(const CZUEvent& message, uint32_t id) {
    if (!g_pNetSession) return;
    if (auto wire = CZUEvent::MakeWireCopy(message)) g_pNetSession->SendTo(*wire, id);
}
bool CNetAccess::DropPlayer(uint32_t id) { return g_pNetSession && g_pNetSession->DropPlayer(id); }
void CNetAccess::ReduceLag(int slot) {
    if (g_pNetSession) g_pNetSession->ReduceLag(slot);
}
bool CNetAccess::AddLag(int32_t from, int32_t to) {
    return g_pNetSession && g_pNetSession->AddLag(from, to);
}
std::string CNetAccess::GetPlayerName(int country) const {
    return g_pNetSession ? g_pNetSession->GetPlayerName(country) : std::string();
}

void CNetAccess::Poll() {
    if (g_pNetSession) g_pNetSession->Poll();
}
bool CNetAccess::SessionExists() const { return g_pNetSession != nullptr; }
// A session can exist without being joined: SessionExists tests the object, this one its active
// flag.
bool CNetAccess::SessionJoined() const { return g_pNetSession && g_pNetSession->active; }
bool CNetAccess::SessionHost() const { return g_pNetSession && g_pNetSession->host; }
int CNetAccess::PlayerCount() const { return g_pNetSession ? g_pNetSession->playerCount : 0; }
std::string CNetAccess::PlayerName(int slot) const {
    // The slot is checked before it indexes the players array. The slot functions below do the
    // same, each with its own value for a bad slot.
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return {};
    return g_pNetSession->players[slot].name;
}
std::string CNetAccess::PlayerCountryName(int slot) const {
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return {};
    // A negative country means none is set, and gives an empty name without a lookup.
    const int country = g_pNetSession->players[slot].country;
    return country >= 0 ? GetCountryNameById(country) : std::string();
}
int CNetAccess::PlayerCountry(int slot) const {
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return -1;
    return g_pNetSession->players[slot].country;
}
bool CNetAccess::PlayerReady(int slot) const {
    return g_pNetSession && slot >= 0 && slot < CNetSession::kMaxPlayers &&
           g_pNetSession->players[slot].ready;
}
// Without a session this gives 0, which is also a valid slot, so the result alone does not show
// that a session exists.
int CNetAccess::LocalSlot() const { return g_pNetSession ? g_pNetSession->localIndex : 0; }
uint32_t CNetAccess::PlayerId(int slot) const {
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return 0;
    return g_pNetSession->players[slot].id;
}
int32_t CNetAccess::PlayerLag(int slot) const {
    if (!g_pNetSession || slot < 0 || slot >= CNetSession::kMaxPlayers) return 0;
    return g_pNetSession->players[slot].lag;
}
void CNetAccess::SetPlayerLag(int slot, int32_t ticks) {
    // A slot outside the array is ignored.
    if (g_pNetSession && slot >= 0 && slot < CNetSession::kMaxPlayers) g_pNetSession->players[slot].lag = ticks;
}

void InstallNetAccessFactory() {
    // Objects made by this factory create the session if there is none yet.
    SetNetAccessFactory([] { return new CNetAccess(false); });
}

// Must run after each change of g_pNetSession, since the pointer decides which branch is taken.
void InstallSessionHooks() {
    CMessageHooks& h = MessageHooks();
    // All six hooks are cleared together, so none is left installed without a session.
    if (!g_pNetSession) {
        h.sendWire = nullptr;
        h.isSessionJoined = nullptr;
        h.isSimulationAllowed = nullptr;
        h.isSimulationPlayer = nullptr;
        h.countryOfPlayer = nullptr;
        h.session = nullptr;
        return;
    }
    // The hooks capture nothing and read g_pNetSession on each call, so they follow the current
    // session and cope with a null one.
    h.sendWire = [](const CWireEvent& wire) {
        if (g_pNetSession) g_pNetSession->SendToAll(wire);
    };
    h.isSessionJoined = [] { return g_pNetSession && g_pNetSession->active; };
    // The simulation may run without a session, before the session is active, or on the host. An
    // active client that is not the host gets false.
    h.isSimulationAllowed = [] {
        return !g_pNetSession || !g_pNetSession->active || g_pNetSession->host;
    };
    h.isSimulationPlayer = [](int slot) {
        return g_pNetSession && g_pNetSession->IsSimulationPlayer(slot);
    };
    h.countryOfPlayer = [](int slot) {
        // Without a session the answer is -1, the same value PlayerCountry gives for a bad slot.
        return g_pNetSession ? g_pNetSession->CountryOfPlayer(slot) : -1;
    };
    h.session = [](CZUEvent* message) {
        return g_pNetSession ? g_pNetSession->HandleEvent(message) : 0;
    };
}
