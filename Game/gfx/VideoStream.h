// Short videos: shown centred on the screen with a message pump of their own
// until they end or input stops them, or decoded frame by frame into an
// off-screen image that the caller draws. A video the decoder cannot open is
// simply not shown; the caller goes on as if it had played.
#pragma once

#include <chrono>
#include <string>

#include "gfx/GfxAccess.h"
#include "platform/Display.h"
#include "platform/Video.h"

class CImage;

class CVideoStream {
public:
    CVideoStream() = default;
    ~CVideoStream();
    CVideoStream(const CVideoStream&) = delete;
    CVideoStream& operator=(const CVideoStream&) = delete;

    // Screen mode: plays the video centred on the screen and returns null
    // once it ended or was stopped. Off-screen mode: returns the frame image
    // (kind VideoFrame, width x height, cleared; the caller owns it) that
    // each UpdateFrame fills. Null when the file cannot be played.
    CImage* Open(const std::string& path, bool screenMode);
    // Decodes and shows the next frame once it is due (in screen mode it
    // waits for it; off screen a frame not yet due keeps the picture). False
    // at the end of the video, after a read error or when nothing plays; the
    // stream is released then.
    bool UpdateFrame();
    bool IsPlaying() const { return m_Playing; }
    // Stops and releases the video; true (also when nothing played).
    bool Stop();
    bool Close() { return Stop(); }
    // The pump of screen mode: while the video plays, one waiting window
    // event goes to the window procedure, then the next frame.
    void RunModal();

    const GfxRect& GetSource() const { return m_Source; }
    const GfxRect& GetDestination() const { return m_Destination; }
    int GetFramesShown() const { return m_FramesShown; }

private:
    void Release();
    void ShowOnScreen();

    bool m_Playing = false;
    bool m_ScreenMode = false;
    platform::VideoStream m_Stream;
    platform::Surface m_Decoded;
    GfxRect m_Source, m_Destination;
    CImage* m_Frame = nullptr; // off-screen mode; owned by the caller
    int m_FramesShown = 0;
    std::chrono::steady_clock::time_point m_Due;
};

// The one video player of the program run.
CVideoStream* GetVideoPlayer();
void CreateVideoPlayer();
void DeleteVideoPlayer();
// Fills the program's video entries (videoPlaying, updateVideoFrame,
// stopVideo) with the player's operations; without a player nothing plays.
void InstallVideoPlayer();
