/*
 * Plays one video at a time, either on the screen or into an image the caller holds. Open closes
 * whatever played before, checks that playing is possible, opens the stream and sets the picture's
 * place. UpdateFrame then decodes each frame when it is due and copies it to the back image or the
 * frame image. The playing flag ties the parts together: a stop from outside or the end of the
 * stream clears it, and the modal loop ends when it sees that.
 */
#include "gfx/VideoStream.h"

#include <algorithm>
#include <cstring>

#include "core/Seams.h"
#include "gfx/ImageBase.h"
#include "platform/Input.h"
#include "platform/System.h"

namespace {

CVideoStream* g_VideoPlayer = nullptr;

platform::PixelFormat ScreenFormat() {
    return PixelFormat == 0   ? platform::PixelFormat::Rgb565
           : PixelFormat == 1 ? platform::PixelFormat::Rgb555
                              : platform::PixelFormat::Unknown;
}

// Copies the decoded picture to (x, y) of the image, cut at its edges.
void CopyInto(const platform::Surface& from, CImageBase* to, int x, int y) {
    // Both sides are 16-bit, so one pixel is two bytes and rows are copied without conversion.
    if (!to || to->bytesPerPixel != 2) return;
    uint8_t* base = to->Lock();
    if (!base) return;
    for (int row = 0; row < from.height(); ++row) {
        const int ty = y + row;
        if (ty < 0 || ty >= to->height) continue;
        // Cuts the row on both sides. With x = -10, a 320-pixel picture and a 300-pixel image,
        // left is 0 and right is 300, so the copy starts at source column 10.
        const int left = std::max(x, 0), right = std::min(x + from.width(), to->width);
        if (left >= right) continue;
        std::memcpy(base + static_cast<size_t>(ty) * to->pitch + static_cast<size_t>(left) * 2,
                    from.row16(row) + (left - x), static_cast<size_t>(right - left) * 2);
    }
    to->Unlock();
}

} // namespace

CVideoStream::~CVideoStream() {
    Stop();
}

CImage* CVideoStream::Open(const std::string& path, bool screenMode) {
    Stop();
    // These checks come before the stream is opened, so a refusal here leaves nothing to release.
    if (ScreenFormat() == platform::PixelFormat::Unknown) return nullptr;
    if (screenMode && !BackImage) return nullptr;
    if (!m_Stream.open(path)) return nullptr;
    const int w = m_Stream.width(), h = m_Stream.height();
    m_ScreenMode = screenMode;
    m_Source = {0, 0, w, h};
    m_FramesShown = 0;
    if (screenMode) {
        // A 640 x 480 video on an 800 x 600 screen starts at (80, 60). A video larger than the
        // screen gets a negative start, which CopyInto cuts.
        const int left = (CGfxAccess::GetScreenWidth() - w) / 2;
        const int top = (CGfxAccess::GetScreenHeight() - h) / 2;
        m_Destination = {left, top, left + w, top + h};
        m_Frame = nullptr;
    } else {
        m_Destination = {0, 0, w, h};
        // UpdateFrame writes through this pointer, so the caller must keep the image alive until
        // the video has ended or been stopped.
        m_Frame = new CImage(w, h, 16, kImageVideoFrame);
        m_Frame->Fill(0);
    }
    m_Playing = true;
    if (!screenMode) return m_Frame;
    RunModal();
    return nullptr;
}

bool CVideoStream::UpdateFrame() {
    if (!m_Playing || !m_Stream.isOpen()) return false;
    auto now = std::chrono::steady_clock::now();
    // The first frame never waits.
    if (m_FramesShown > 0 && now < m_Due) {
        if (!m_ScreenMode) return true;
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_Due - now).count();
        platform::sleepMs(static_cast<int>(wait));
        now = std::chrono::steady_clock::now();
    }
    if (!m_Stream.nextFrame(m_Decoded, ScreenFormat())) {
        // The end of the video (or a read error).
        m_Playing = false;
        Release();
        return false;
    }
    // Counts from the later of the two times. With a 40 ms interval, a frame due at 100 and shown
    // at 130 puts the next at 170, so a delay is not made up by rushing frames.
    m_Due = std::max(now, m_Due) + std::chrono::milliseconds(m_Stream.frameIntervalMs());
    ++m_FramesShown;
    if (m_ScreenMode)
        ShowOnScreen();
    else
        CopyInto(m_Decoded, m_Frame, 0, 0);
    return true;
}

void CVideoStream::ShowOnScreen() {
    CopyInto(m_Decoded, BackImage, m_Destination.left, m_Destination.top);
    CGfxAccess::Present();
}

bool CVideoStream::Stop() {
    // UpdateFrame releases the stream itself at the end of a video, so a later Stop, such as the
    // destructor's, has nothing left to do.
    if (!m_Playing) return true;
    m_Playing = false;
    Release();
    return true;
}

void CVideoStream::Release() {
    m_Stream.close();
    m_Decoded = platform::Surface();
    // The frame image of off-screen mode is the caller's.
    m_Frame = nullptr;
}

void CVideoStream::RunModal() {
    while (m_Playing) {
        // The window procedure stops the video on a left press or release,
        // an Esc release or the window's closing.
        platform::pumpEvent();
        if (!m_Playing) break;
        m_Playing = UpdateFrame();
    }
}

CVideoStream* GetVideoPlayer() {
    return g_VideoPlayer;
}

void CreateVideoPlayer() {
    if (!g_VideoPlayer) g_VideoPlayer = new CVideoStream;
}

void DeleteVideoPlayer() {
    delete g_VideoPlayer;
    g_VideoPlayer = nullptr;
}

// The entries look up the player at each call, so they may be installed before it is created and
// still answer after it is deleted.
void InstallVideoPlayer() {
    CSeams& seams = Seams();
    seams.videoPlaying = [] { return g_VideoPlayer && g_VideoPlayer->IsPlaying(); };
    seams.updateVideoFrame = [] { return g_VideoPlayer && g_VideoPlayer->UpdateFrame(); };
    seams.stopVideo = [] {
        if (g_VideoPlayer) g_VideoPlayer->Close();
    };
}
