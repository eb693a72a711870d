// The backends behind the platform's interfaces (not for game code).
#pragma once

#include "platform/Display.h"
#include "platform/Input.h"
#include "platform/Sound.h"

#include <memory>
#include <utility>
#include <vector>

namespace platform::detail {

// Puts composed frames on a screen and gathers window-system events.
class VideoBackend {
public:
    virtual ~VideoBackend() = default;
    virtual bool headless() const = 0;
    // The channel masks frames of this backend use.
    virtual PixelMasks masks() const = 0;
    // Prepares the screen for frames of this size; false when it cannot.
    virtual bool setMode(int width, int height) = 0;
    // Shows a frame of the size of the last mode.
    virtual void show(const Surface& frame) = 0;
    // Turns pending window-system events into queued events (pushEvent).
    virtual void pumpEvents() = 0;
    // The mouse position in game coordinates, unclamped.
    virtual Point mousePosition() const = 0;
    // Whether the mouse is over the picture (the cursor is drawn only then).
    virtual bool mouseInside() const { return true; }
    // Hides or shows the window system's own cursor.
    virtual void showSystemCursor(bool) {}
    // The injector moved the mouse: mousePosition answers this point until
    // the window system reports a move of its own.
    virtual void injectMousePosition(Point) {}
    // The desktop's display modes, in the order the window system lists them.
    virtual std::vector<DisplayMode> desktopModes() const = 0;
};

// The backend in use; a headless one until another is installed.
VideoBackend& video();
void setVideo(std::unique_ptr<VideoBackend> backend);

// The headless backend's own controls (see Headless.h).
class HeadlessVideo : public VideoBackend {
public:
    bool headless() const override { return true; }
    PixelMasks masks() const override { return masks_; }
    bool setMode(int, int) override { return true; }
    void show(const Surface&) override {}
    void pumpEvents() override {}
    Point mousePosition() const override { return mouse_; }
    void setMasks(const PixelMasks& m) { masks_ = m; }
    void setMouse(Point p) { mouse_ = p; }
    std::vector<DisplayMode> desktopModes() const override { return desktopModes_; }
    void setDesktopModes(std::vector<DisplayMode> modes) { desktopModes_ = std::move(modes); }

private:
    PixelMasks masks_ = masksOf(PixelFormat::Rgb565);
    // A desktop that offers both of the game's sizes, smaller first.
    std::vector<DisplayMode> desktopModes_{{1024, 768, 32}, {1280, 1024, 32}};
    Point mouse_{};
};
HeadlessVideo* headlessVideo(); // null when another backend is in use

// Called by the injector and the SDL pump: the position the cursor went to.
void noteMousePosition(Point p);
// Called by the injector and the SDL pump for a key going down or up: queues
// the key event and, after a key-down without Alt, the character it gives.
void queueKey(int virtualKey, bool down, bool repeat, bool alt, bool ctrl);

// The sound backends in use; headless recorders until others are installed.
void setAudio(std::unique_ptr<AudioDevice> device);
void setMusic(std::unique_ptr<MusicStream> stream);

} // namespace platform::detail
