// Background music: a media stream over the platform's music track, and the
// player that picks tracks from the playlists of "music.txt" and starts the
// next one whenever one ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CMediaStream {
public:
    enum State { kRunning = 0, kStopped = 1, kPaused = 2 };

    CMediaStream() = default;
    virtual ~CMediaStream();
    CMediaStream(const CMediaStream&) = delete;
    CMediaStream& operator=(const CMediaStream&) = delete;

    // Stops what plays and opens a track; false when it cannot be read.
    virtual bool Open(const std::string& path);
    // Starts a stopped or paused track; with wait, returns when it ended.
    virtual void Run(bool wait);
    virtual void Stop();
    virtual void TogglePause();
    // Hundredths of a decibel (0 full, -10000 silent).
    virtual void SetVolume(int volume);
    virtual int GetVolume() const;
    virtual void SetBalance(int balance);
    virtual int GetBalance() const;
    // True once when a running track has reached its end (the state stays
    // running); false while paused or stopped.
    virtual bool IsFinished();
    State GetState() const { return m_State; }

protected:
    State m_State = kStopped;
};

// The track names of a playlist text: lines split at CR or LF, each of at
// least 3 characters; a name that is not a plain name in the music folder
// (a separator, a drive or "..") is skipped.
std::vector<std::string> ReadPlaylist(std::string_view text);

class CMusicPlayer : public CMediaStream {
public:
    static constexpr int kPlaylists = 5;

    // Reads "music.txt" of the folder and starts the first track.
    CMusicPlayer(const std::string& folder, bool musicOff, int volumeOption);
    ~CMusicPlayer() override;

    // Once a main-loop pass: a finished or stopped track is followed by the
    // next one.
    void Update();
    void PlayNext();
    // The music option (0..100).
    void SetMusicVolume(int option);
    static int VolumeOf(int option);

    // The playlist for the moment: 0 outside a game, else by the game year.
    static int PlaylistIndex();
    const std::vector<std::string>& Playlist(int index) const { return m_Lists[index]; }
    const std::string& CurrentTrack() const { return m_Current; }

    // The next player starts with the first track again (tests).
    static void ResetFirstTrack();

private:
    std::vector<std::string> m_Lists[kPlaylists];
    std::string m_Folder;
    std::string m_Current;
    bool m_Off;
    int m_Option;
    // Track choices happen on this machine only: a generator of their own.
    uint32_t m_RandomState;
};

CMusicPlayer* MusicPlayer();
// Replaces the player with a new one, which starts playing at once.
void CreateMusicPlayer(const std::string& folder, bool musicOff, int volumeOption);
void DestroyMusicPlayer();
void UpdateMusicPlayer();
