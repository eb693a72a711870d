// The objects of other subsystems that start-up creates and the main loop
// drives, as the core sees them: the running game, the front end, the
// network access, the loading overlay and the sound effects device. Each
// subsystem derives its own class from these and installs a factory; while a
// factory is empty, the core makes the base object, which does the least the
// loop relies on (an empty game that keeps its flags, a front end that shows
// a plain screen, no session, a bar without text, effects loaded but the
// device otherwise idle).
// The game session's CGame, the front end's CFrontEnd and CLoadingOverlay
// and the online play's CNetAccess replace the base objects through these
// factories.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"

class CZUEvent;

// --- the running game ------------------------------------------------------------
class CRunningGame {
public:
    CRunningGame() = default;
    CRunningGame(const CRunningGame&) = delete;
    CRunningGame& operator=(const CRunningGame&) = delete;
    virtual ~CRunningGame() = default;

    // Offered every message to the game id while a game is active: 73 sets
    // the game-started flag, 74 the game-over flag. The router ignores the
    // answer.
    virtual int HandleEvent(CZUEvent* message);
    // A save or load asked for during the frame.
    virtual void ProcessPendingSaveLoad() {}
    // The whole game has been loaded (the last step of its start).
    virtual bool IsLoaded() const { return true; }

    int32_t gameOver = 0;
    uint8_t gameStarted = 0;
    uint8_t noDrawing = 0;
    uint8_t holdClock = 0;
};
extern CRunningGame* g_pGame;
// Makes the running game for a scenario or save path and seed; the game
// session's loader. Empty: an empty game.
using RunningGameFactory = std::function<CRunningGame*(const std::string& path, uint32_t seed)>;
void SetRunningGameFactory(RunningGameFactory factory);
// Deletes any running game and creates the next one in g_pGame.
void CreateRunningGame(const std::string& path, uint32_t seed);
void DeleteRunningGame();

// --- the front end ----------------------------------------------------------------
class CFrontEndBase {
public:
    static constexpr int kNoScreen = -1;
    static constexpr int kMainMenu = 0;
    static constexpr int kTutorialChapters = 1;
    static constexpr int kClientLobby = 6;
    static constexpr int kHostSetup = 7;

    virtual ~CFrontEndBase() = default;
    // Builds a screen and makes it current; the front end becomes active.
    virtual void ShowScreen(int id);
    // Draws the current screen into the back buffer. The base draws nothing;
    // the program's plain front end draws its plain screen.
    virtual void Draw(int) {}
    virtual void DestroyScreen();
    // Messages to the game id while no game is active.
    virtual int HandleEvent(CZUEvent*) { return 0; }

    // Hands a scenario or save name (without extension) and the game seed to
    // the main loop: the front end closes its screen, as it does when a
    // screen starts the game, and the next pass creates the game.
    void HandOver(const std::string& fileName, uint32_t seed);

    bool active = false;
    int currentScreen = kNoScreen;
    std::string chosenFile;
    uint32_t gameSeed = 0;
    // The screen shown when the game was handed over, shown again when the
    // game does not load.
    int handedOverFrom = kNoScreen;
};
extern CFrontEndBase* g_pFrontEnd;
void SetFrontEndFactory(std::function<CFrontEndBase*()> factory);
CFrontEndBase* CreateFrontEnd();
void DeleteFrontEnd();
bool IsFrontEndActive();
// The front end is not active and a game has been loaded.
bool IsGameActive();

// --- the network access and its session -------------------------------------------
class CNetAccessBase {
public:
    virtual ~CNetAccessBase() = default;
    // Drains the session's received messages into the scheduler.
    virtual void Poll() {}
    virtual void CheckGameStart(int) {}
    // The game start waits for every player (set by the running game's
    // start, cleared when nothing waits).
    virtual void BeginStartWait() {}
    virtual void EndStartWait() {}
    // A ping of the player in the slot arrived.
    virtual void ReduceLag(int /*slot*/) {}
    // True when another player lags more than 999 ticks.
    virtual bool AddLag(int32_t /*ticksAtUpdate*/, int32_t /*ticksNow*/) { return false; }
    virtual void DestroySession() {}
    // The session.
    virtual bool SessionExists() const { return false; }
    virtual bool SessionJoined() const { return false; }
    // This machine is the session's host.
    virtual bool SessionHost() const { return false; }
    virtual int PlayerCount() const { return 0; }
    virtual std::string PlayerName(int) const { return {}; }
    virtual std::string PlayerCountryName(int) const { return {}; }
    virtual bool PlayerReady(int) const { return false; }
    virtual int LocalSlot() const { return 0; }
    // That player is ready: its waiting mark in the lag list goes.
    virtual void ClearWaiting(int /*player*/) {}
    // The country index the player in the slot plays (-1 for none).
    virtual int PlayerCountry(int) const { return -1; }
    // The lag dialog's view of the players: the session's id of the player
    // in a slot, its lag counter in timer ticks (which the dialog sets back
    // to 0), and dropping a player from the session (only the host can).
    virtual uint32_t PlayerId(int) const { return 0; }
    virtual int32_t PlayerLag(int) const { return 0; }
    virtual void SetPlayerLag(int /*slot*/, int32_t /*ticks*/) {}
    virtual bool DropPlayer(uint32_t /*id*/) { return false; }

    // The ten numbered player groups the console makes: a group is open from
    // its creation until it is closed and holds session slots. Every call
    // answers false for a group number outside 0..9 (or a closed group).
    static constexpr int kGroups = 10;
    struct SPlayerGroup {
        bool open = false;
        std::string name;
        std::vector<int> slots;
    };
    bool CreateGroup(int group, const std::string& name);
    bool CloseGroup(int group);
    bool AddToGroup(int group, int slot);
    bool RemoveFromGroup(int group, int slot);
    // Null for a closed group or a number outside 0..9.
    const SPlayerGroup* Group(int group) const;

    // The chat-to mark of each session slot, which the chat window sets and
    // its sending reads (false outside 0..31).
    static constexpr int kMaxSlots = 32;
    bool ChatTo(int slot) const { return slot >= 0 && slot < kMaxSlots && m_ChatTo[slot]; }
    void SetChatTo(int slot, bool on) {
        if (slot >= 0 && slot < kMaxSlots) m_ChatTo[slot] = on;
    }

private:
    SPlayerGroup m_Groups[kGroups];
    bool m_ChatTo[kMaxSlots] = {};
};
extern CNetAccessBase* g_pNetAccess;
void SetNetAccessFactory(std::function<CNetAccessBase*()> factory);
CNetAccessBase* CreateNetAccessObject();
bool IsMultiplayerWithOthers();
// This machine is in a multiplayer session, hosted or joined. The session
// object itself lives from start-up to shutdown, in single player too.
bool IsSessionActive();

// --- the loading overlay -----------------------------------------------------------
class CLoadingOverlayBase {
public:
    explicit CLoadingOverlayBase(int height) : m_Height(height) {}
    virtual ~CLoadingOverlayBase() = default;
    virtual void Init() {}
    void SetProgress(int percent); // kept within 0..100
    virtual void SetText(const std::string& text) { m_Text = text; }
    // Draws the bar over the bottom of the screen and presents. The base
    // draws nothing; the program's plain overlay draws the bar.
    virtual void Draw() {}
    int GetProgress() const { return m_Progress; }
    const std::string& GetText() const { return m_Text; }

protected:
    int m_Height;
    int m_Progress = 0;
    std::string m_Text;
};
void SetLoadingOverlayFactory(std::function<CLoadingOverlayBase*(int height)> factory);
std::unique_ptr<CLoadingOverlayBase> CreateLoadingOverlay(int height);

// --- sound effects ------------------------------------------------------------------
// The numbered sound effects. Volumes are 0..10000 (10000 full); the device
// turns them into hundredths of a decibel. The graphics subsystem's
// CDirectSound implements it over the platform's samples and voices. Calls
// may come from the main thread and from the clock's timer thread.
class CSoundDevice {
public:
    static constexpr int kFullVolume = 10000;

    virtual ~CSoundDevice() = default;
    // Loads a WAV file for a sound number; copies lets the sound overlap itself.
    virtual bool Load(int number, const std::string& file, bool copies) = 0;
    virtual void Free(int slot) = 0;
    virtual void Play(int number, int loop, int volume, int pan) = 0;
    void PlayOneOf5(int a, int b, int c, int d, int e);
    void PlayOneOf4(int a, int b, int c, int d);
    void PlayOneOf3(int a, int b, int c);
    void PlayOneOf2(int a, int b);
    // Once, at the master volume, centred.
    void PlaySound(int number) { Play(number, 0, m_MasterVolume.load(), 128); }
    virtual void Stop(int slot) = 0;
    virtual void Pause(int slot) = 0;
    virtual void Resume(int slot) = 0;
    virtual void SetFrequency(int slot, int hertz) = 0;
    virtual void SetPan(int slot, int pan) = 0;
    // The sound-volume option (0..100): master volume := value x 100.
    virtual void SetMasterVolume(int value) { m_MasterVolume = value * 100; }
    virtual void SetVolume(int slot, int volume) = 0;
    virtual bool IsPlaying(int slot) const = 0;
    int GetMasterVolume() const { return m_MasterVolume.load(); }

protected:
    std::atomic<int> m_MasterVolume{kFullVolume};

private:
    // The choices of PlayOneOf draw from a generator of their own: they
    // happen on one machine only and must not move the simulation's sequence.
    int Draw();
    std::atomic<uint32_t> m_RandomState{1};
};
// The PCM data and format of a RIFF WAVE file; false when malformed.
bool ParseWave(const std::string& bytes, platform::WaveFormat& format, std::string& pcm);
extern CSoundDevice* g_pSoundDevice;
// Tests may install a factory; without one the result is null and the
// program makes its own device.
void SetSoundDeviceFactory(std::function<CSoundDevice*()> factory);
CSoundDevice* CreateSoundDeviceObject();
