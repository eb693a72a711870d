/*
 * Keeps the global service objects and the factories that build them, and decodes WAV data for the
 * sound device. The running game and the front end are stored in their globals here, each
 * replacing the one before, while a network access, overlay or sound device is only returned and
 * the caller has to keep it. Without a factory the base class is made, except for sound, which
 * yields null. The front end's active flag and the game's loaded state together decide which of
 * the two is active.
 */
#include "core/Services.h"

#include <algorithm>
#include <cstring>

#include "core/ZUEvent.h"
#include "platform/Files.h"

CRunningGame* g_pGame = nullptr;
CFrontEndBase* g_pFrontEnd = nullptr;
CNetAccessBase* g_pNetAccess = nullptr;
CSoundDevice* g_pSoundDevice = nullptr;

namespace {

constexpr int32_t kIdGameStarted = 73;
constexpr int32_t kIdGameOver = 74;

// Read anew at each creation, so installing a factory does not touch an object that already
// exists.
RunningGameFactory g_GameFactory;
std::function<CFrontEndBase*()> g_FrontEndFactory;
std::function<CNetAccessBase*()> g_NetAccessFactory;
std::function<CLoadingOverlayBase*(int)> g_OverlayFactory;
std::function<CSoundDevice*()> g_SoundFactory;

} // namespace

// --- running game ---------------------------------------------------------------

int CRunningGame::HandleEvent(CZUEvent* message) {
    if (message->GetId() == kIdGameStarted) gameStarted = 1;
    if (message->GetId() == kIdGameOver) gameOver = 1;
    return 0;
}

void SetRunningGameFactory(RunningGameFactory factory) { g_GameFactory = std::move(factory); }

void CreateRunningGame(const std::string& path, uint32_t seed) {
    // The old game is destroyed before the factory runs, so g_pGame is null while the next one is
    // being built.
    DeleteRunningGame();
    g_pGame = g_GameFactory ? g_GameFactory(path, seed) : new CRunningGame;
}

void DeleteRunningGame() {
    delete g_pGame;
    g_pGame = nullptr;
}

// --- front end --------------------------------------------------------------------

void CFrontEndBase::ShowScreen(int id) {
    currentScreen = id;
    active = true;
}

void CFrontEndBase::DestroyScreen() { currentScreen = kNoScreen; }

void CFrontEndBase::HandOver(const std::string& fileName, uint32_t seed) {
    // A screen left current would count as open under the running game.
    handedOverFrom = currentScreen;
    // This call is virtual and the base version resets currentScreen, so the screen number has to
    // be saved before it.
    DestroyScreen();
    chosenFile = fileName;
    gameSeed = seed;
    // From here IsFrontEndActive answers false, which lets IsGameActive turn true once a game is
    // loaded.
    active = false;
}

void SetFrontEndFactory(std::function<CFrontEndBase*()> factory) {
    g_FrontEndFactory = std::move(factory);
}

CFrontEndBase* CreateFrontEnd() {
    DeleteFrontEnd();
    g_pFrontEnd = g_FrontEndFactory ? g_FrontEndFactory() : new CFrontEndBase;
    return g_pFrontEnd;
}

void DeleteFrontEnd() {
    delete g_pFrontEnd;
    g_pFrontEnd = nullptr;
}

bool IsFrontEndActive() { return g_pFrontEnd && g_pFrontEnd->active; }
// An active front end wins even over a loaded game.
bool IsGameActive() { return !IsFrontEndActive() && g_pGame != nullptr && g_pGame->IsLoaded(); }

// --- network access ------------------------------------------------------------------

void SetNetAccessFactory(std::function<CNetAccessBase*()> factory) {
    g_NetAccessFactory = std::move(factory);
}

CNetAccessBase* CreateNetAccessObject() {
    return g_NetAccessFactory ? g_NetAccessFactory() : new CNetAccessBase;
}

// Creating a group that is already open replaces it, so its earlier slots are lost.
bool CNetAccessBase::CreateGroup(int group, const std::string& name) {
    if (group < 0 || group >= kGroups) return false;
    m_Groups[group] = SPlayerGroup{true, name, {}};
    return true;
}

bool CNetAccessBase::CloseGroup(int group) {
    if (!Group(group)) return false;
    m_Groups[group] = SPlayerGroup{};
    return true;
}

bool CNetAccessBase::AddToGroup(int group, int slot) {
    if (!Group(group)) return false;
    std::vector<int>& slots = m_Groups[group].slots;
    // A slot already in the group is not added twice, and the call still answers true.
    if (std::find(slots.begin(), slots.end(), slot) == slots.end()) slots.push_back(slot);
    return true;
}

// Answers true for an open group even when the slot was not in it.
bool CNetAccessBase::RemoveFromGroup(int group, int slot) {
    if (!Group(group)) return false;
    std::vector<int>& slots = m_Groups[group].slots;
    slots.erase(std::remove(slots.begin(), slots.end(), slot), slots.end());
    return true;
}

// The close, add and remove calls test the number and the open state through this before they
// index m_Groups.
const CNetAccessBase::SPlayerGroup* CNetAccessBase::Group(int group) const {
    if (group < 0 || group >= kGroups || !m_Groups[group].open) return nullptr;
    return &m_Groups[group];
}

bool IsSessionActive() {
    return g_pNetAccess && g_pNetAccess->SessionExists() && g_pNetAccess->SessionJoined();
}

// Unlike IsSessionActive this does not ask whether the session was joined, and a session with one
// player does not count.
bool IsMultiplayerWithOthers() {
    return g_pNetAccess && g_pNetAccess->SessionExists() && g_pNetAccess->PlayerCount() > 1;
}

// --- loading overlay -----------------------------------------------------------------

void CLoadingOverlayBase::SetProgress(int percent) { m_Progress = std::clamp(percent, 0, 100); }

void SetLoadingOverlayFactory(std::function<CLoadingOverlayBase*(int)> factory) {
    g_OverlayFactory = std::move(factory);
}

std::unique_ptr<CLoadingOverlayBase> CreateLoadingOverlay(int height) {
    return std::unique_ptr<CLoadingOverlayBase>(g_OverlayFactory ? g_OverlayFactory(height)
                                                                 : new CLoadingOverlayBase(height));
}

// --- sound effects ----------------------------------------------------------------------

namespace {

// Reads the lowest byte first: hex 10 27 00 00 gives 10000. The casts to uint8_t keep bytes of
// 0x80 and above from being sign-extended. The caller must make sure that four bytes are there.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

} // namespace

// Walks the chunks behind the 12-byte RIFF header and skips unknown ids, so format and data may
// come in either order. Both outputs may already have been written when the answer is false, so
// they count only on true.
bool ParseWave(const std::string& bytes, platform::WaveFormat& format, std::string& pcm) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = Le32(bytes, at + 4);
        const size_t body = at + 8;
        // The loop condition keeps body within the file, so this subtraction cannot wrap, whereas
        // body + size could where size_t has 32 bits.
        if (size > bytes.size() - body) return false; // a chunk runs past the end
        if (id == "fmt ") {
            // The basic format record is 14 bytes; the bits per sample follow
            // in the longer PCM record, else they come from the block size.
            if (size < 14 || Le16(bytes, body) != 1) return false; // PCM only
            format.channels = Le16(bytes, body + 2);
            format.samplesPerSecond = static_cast<int>(Le32(bytes, body + 4));
            if (size >= 16) {
                format.bitsPerSample = Le16(bytes, body + 14);
            } else {
                const int blockAlign = Le16(bytes, body + 12);
                // A block of 4 bytes with 2 channels gives 4 * 8 / 2 = 16 bits. The channel test
                // prevents a division by zero.
                format.bitsPerSample = format.channels > 0 ? blockAlign * 8 / format.channels : 0;
            }
            haveFormat = true;
        } else if (id == "data") {
            pcm = bytes.substr(body, size);
            haveData = true;
        }
        // Chunks are padded to an even length; a missing pad byte at the end
        // simply ends the walk.
        at = body + size + (size & 1);
    }
    return haveFormat && haveData && format.valid() && !pcm.empty();
}

// Steps a linear congruential generator and returns bits 16 to 30, a number in 0..32767. When
// another thread changed the state in between, the exchange fails, reloads s and the step is
// computed again, so no two calls use up the same step. From the starting state 1, next is 2745024
// and the result is 41.
int CSoundDevice::Draw() {
    uint32_t s = m_RandomState.load(), next;
    do {
        next = s * 214013u + 2531011u;
    } while (!m_RandomState.compare_exchange_weak(s, next));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

// A draw of 41 gives 41 % 5 = 1, so b is played. Passing a number twice makes it likelier.
void CSoundDevice::PlayOneOf5(int a, int b, int c, int d, int e) {
    const int n[] = {a, b, c, d, e};
    PlaySound(n[Draw() % 5]);
}
void CSoundDevice::PlayOneOf4(int a, int b, int c, int d) {
    const int n[] = {a, b, c, d};
    PlaySound(n[Draw() % 4]);
}
void CSoundDevice::PlayOneOf3(int a, int b, int c) {
    const int n[] = {a, b, c};
    PlaySound(n[Draw() % 3]);
}
void CSoundDevice::PlayOneOf2(int a, int b) {
    const int n[] = {a, b};
    PlaySound(n[Draw() % 2]);
}

void SetSoundDeviceFactory(std::function<CSoundDevice*()> factory) {
    g_SoundFactory = std::move(factory);
}

CSoundDevice* CreateSoundDeviceObject() {
    // No base object can stand in here, because CSoundDevice has pure virtual methods.
    return g_SoundFactory ? g_SoundFactory() : nullptr;
}
