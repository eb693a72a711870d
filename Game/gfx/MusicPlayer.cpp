/*
 * Plays background music one track at a time through platform::music(), which every stream here
 * shares. CreateMusicPlayer builds the global player, whose constructor reads the playlists and
 * tries to start a track. UpdateMusicPlayer must then be called regularly, because the end of a
 * track is noticed there. m_State decides which platform calls are made, so Open stops the old
 * track before Run starts the new one.
 */
#include "gfx/MusicPlayer.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <random>

#include "core/GameClock.h"
#include "core/Services.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "platform/System.h"

namespace {

// Lives outside the player, so a player created later in the same run begins with a random pick.
std::atomic<bool> g_FirstTrackPlayed{false};
CMusicPlayer* g_MusicPlayer = nullptr;

bool IsPlainName(std::string_view name) {
    return name.find_first_of("\\/:") == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace

// --- media stream ---------------------------------------------------------------

CMediaStream::~CMediaStream() {
    if (m_State != kStopped) platform::music().stop();
}

bool CMediaStream::Open(const std::string& path) {
    Stop();
    return platform::music().open(path);
}

void CMediaStream::Run(bool wait) {
    // A running track is left alone. After Open the state is stopped, even if the previous track
    // ran to its end, so play() is reached.
    if (m_State == kPaused || m_State == kStopped) {
        platform::music().play();
        m_State = kRunning;
    }
    if (wait)
        while (!IsFinished()) platform::sleepMs(10);
}

void CMediaStream::Stop() {
    if (m_State == kRunning || m_State == kPaused) {
        platform::music().stop();
        m_State = kStopped;
    }
}

void CMediaStream::TogglePause() {
    if (m_State == kRunning) {
        platform::music().pause();
        m_State = kPaused;
    } else {
        platform::music().play();
        m_State = kRunning;
    }
}

void CMediaStream::SetVolume(int volume) { platform::music().setVolume(volume); }
int CMediaStream::GetVolume() const { return platform::music().volume(); }
void CMediaStream::SetBalance(int balance) { platform::music().setBalance(balance); }
int CMediaStream::GetBalance() const { return platform::music().balance(); }

bool CMediaStream::IsFinished() {
    if (m_State != kRunning) return false;
    return platform::music().takeFinished();
}

// --- playlists ------------------------------------------------------------------

std::vector<std::string> ReadPlaylist(std::string_view text) {
    std::vector<std::string> names;
    size_t at = 0;
    // Reaching at == size only yields an empty last line. CR LF also leaves an empty piece between
    // its two characters, and the length test drops both.
    while (at <= text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        if (line.size() >= 3 && IsPlainName(line)) names.emplace_back(line);
        at = end + 1;
    }
    return names;
}

// --- music player ---------------------------------------------------------------

CMusicPlayer::CMusicPlayer(const std::string& folder, bool musicOff, int volumeOption)
    : m_Folder(folder), m_Off(musicOff), m_Option(volumeOption), m_RandomState(std::random_device{}()) {
    if (const std::optional<std::string> text = platform::readFile(m_Folder + "\\music.txt")) {
        m_Lists[0] = ReadPlaylist(*text);
        m_Lists[4] = m_Lists[0];
    }
    // Playlists 1 to 3 stay empty: no game year selects them.
    PlayNext();
}

CMusicPlayer::~CMusicPlayer() = default;

void CMusicPlayer::ResetFirstTrack() { g_FirstTrackPlayed = false; }

// Option 100 gives 0, 50 gives -1000 and 5 gives -1900; anything below 5 is silent.
int CMusicPlayer::VolumeOf(int option) { return option >= 5 ? option * 20 - 2000 : -10000; }

int CMusicPlayer::PlaylistIndex() {
    if (!IsGameActive()) return 0;
    const CGameClock* clock = GetGameClock();
    if (!clock) return 0;
    // Year 1836 gives 18 - 13 = 5, clamped to 4; years before 1400 give 0.
    return std::clamp(clock->GetDate()->year / 100 - 13, 0, kPlaylists - 1);
}

void CMusicPlayer::SetMusicVolume(int option) {
    m_Option = option;
    SetVolume(VolumeOf(option));
}

void CMusicPlayer::PlayNext() {
    if (m_Off) return;
    const std::vector<std::string>& list = m_Lists[PlaylistIndex()];
    if (list.empty()) return; // no default track
    size_t pick = 0;
    // exchange returns the old value, so only the first pick takes entry 0; it counts as used even
    // if its file is missing.
    if (g_FirstTrackPlayed.exchange(true)) {
        m_RandomState = m_RandomState * 214013u + 2531011u;
        pick = ((m_RandomState >> 16) & 0x7FFF) % list.size();
    }
    const std::string path = m_Folder + "\\" + list[pick] + ".mp3";
    // A missing track is skipped; the next update picks again.
    if (!platform::fileExists(path)) return;
    m_Current = list[pick];
    Open(path);
    Run(false);
    SetVolume(VolumeOf(m_Option));
}

void CMusicPlayer::Update() {
    // A paused track meets neither condition and so stays paused.
    if (IsFinished() || m_State == kStopped) PlayNext();
}

CMusicPlayer* MusicPlayer() { return g_MusicPlayer; }

void CreateMusicPlayer(const std::string& folder, bool musicOff, int volumeOption) {
    // The old player goes first: its destructor stops the shared music and would otherwise silence
    // the track the new constructor has just started.
    DestroyMusicPlayer();
    g_MusicPlayer = new CMusicPlayer(folder, musicOff, volumeOption);
}

void DestroyMusicPlayer() {
    delete g_MusicPlayer;
    g_MusicPlayer = nullptr;
}

void UpdateMusicPlayer() {
    if (g_MusicPlayer) g_MusicPlayer->Update();
}
