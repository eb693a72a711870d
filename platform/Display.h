// The screen: a 16-bit back buffer in memory into which the game draws,
// presented once a frame (in a scaled window, or kept in memory when
// headless) with a colour-keyed cursor drawn over it at the mouse position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MirroredMemory.h"

namespace platform {

// Screen pixel formats, numbered as the game numbers them.
enum class PixelFormat : int { Rgb565 = 0, Rgb555 = 1, Unknown = 2 };

// Channel masks of a pixel format (what the game inspects to find the format).
struct PixelMasks {
    int bitsPerPixel = 16;
    uint32_t red = 0, green = 0, blue = 0;
};
PixelMasks masksOf(PixelFormat format);        // all zero for Unknown
PixelFormat formatOf(const PixelMasks& masks); // by the green mask, as the game tells them apart

struct DisplayMode {
    int width = 0, height = 0, bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
};

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

// A picture in memory: rows of 1 or 2 bytes a pixel, zero-filled at birth.
// Rows are pitch bytes apart (the row size rounded up to 4 bytes); the
// pixel data is 4-byte aligned. Lock and unlock bracket direct access; they
// do not nest (one unlock ends any number of locks).
class Surface {
public:
    Surface() = default;
    Surface(int width, int height, int bytesPerPixel = 2);
    // A surface whose picture scrolls by moving its start (see moveStart):
    // its bytes lie in memory seen twice back to back, so that the picture's
    // bytes from any start on lie one after another. Where the picture is
    // not whole pages, or the system cannot map the memory so, a plain
    // surface (scrolls() false).
    static Surface scrolling(int width, int height, int bytesPerPixel = 2);
    // A copy is a plain surface of the same picture.
    Surface(const Surface& other);
    Surface& operator=(const Surface& other);
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;

    int width() const { return width_; }
    int height() const { return height_; }
    int bytesPerPixel() const { return bpp_; }
    int pitch() const { return pitch_; }
    bool empty() const { return width_ <= 0 || height_ <= 0; }

    uint8_t* lock() {
        locked_ = true;
        return bits();
    }
    void unlock() { locked_ = false; }
    bool locked() const { return locked_; }

    bool scrolls() const { return ring_.mirrored(); }
    // Moves the start `bytes` on through the picture's bytes (back when
    // negative), whole pixels only: byte i of the picture is then what byte
    // i + bytes was, those past the end coming round from its start. Rows
    // moved by a multiple of the pitch come out whole; a move along a row
    // leaves at the end of each row the pixels that began the next. False,
    // moving nothing, on a surface that does not scroll or for a part of a
    // pixel. After a move of other than whole 4 bytes, the pixel data is
    // aligned to its pixels only.
    bool moveStart(long bytes);
    // Where the picture starts in its memory, in bytes: 0 until moved.
    size_t start() const { return start_; }

    uint8_t* bits() {
        return ring_.empty() ? reinterpret_cast<uint8_t*>(store_.data()) : ring_.data() + start_;
    }
    const uint8_t* bits() const {
        return ring_.empty() ? reinterpret_cast<const uint8_t*>(store_.data()) : ring_.data() + start_;
    }
    uint16_t* row16(int y) { return reinterpret_cast<uint16_t*>(bits() + y * pitch_); }
    const uint16_t* row16(int y) const {
        return reinterpret_cast<const uint16_t*>(bits() + y * pitch_);
    }
    uint16_t pixel16(int x, int y) const { return row16(y)[x]; }
    void setPixel16(int x, int y, uint16_t v) { row16(y)[x] = v; }
    void fill16(uint16_t v);

private:
    int width_ = 0, height_ = 0, bpp_ = 2, pitch_ = 0;
    bool locked_ = false;
    std::vector<uint32_t> store_;
    // In place of store_ on a surface that scrolls.
    MirroredMemory ring_;
    size_t start_ = 0;
};

// The one screen of the program (see display()).
class Display {
public:
    // The 16-bit modes the game can show: 1024 x 768 and 1280 x 1024.
    std::vector<DisplayMode> modes() const;
    // Every mode the desktop offers (display 0), in the order the window
    // system lists them, whatever their bit count; the headless backend
    // answers the list a test set (see Headless.h).
    std::vector<DisplayMode> desktopModes() const;

    // Sets a mode: a new back buffer of width x height (zeroed) in the
    // screen's pixel format. Only 16 bits per pixel is offered; other bit
    // counts and empty sizes fail. The pixel format is known from here on
    // (headless tests may choose masks of their own, see Headless.h).
    bool setMode(int width, int height, int bitsPerPixel = 16);
    bool hasMode() const { return !back_.empty(); }
    int width() const { return back_.width(); }
    int height() const { return back_.height(); }

    PixelMasks masks() const { return masks_; }
    PixelFormat pixelFormat() const { return hasMode() ? formatOf(masks_) : PixelFormat::Unknown; }
    // The transparent colour of colour-keyed pictures: pure green of the
    // screen format (0x07E0 in 5-6-5, 0x03E0 in 5-5-5), 0 while unknown.
    uint16_t colorKey() const;

    // Everything is drawn here. A mode change replaces it: fetch it again
    // (and after a present: the present hands the back buffer's pixels to
    // the front and fills it again on the next fetch).
    Surface& backBuffer() {
        settleBack();
        return back_;
    }
    // The caller draws every pixel of the back buffer before the next
    // present: what the last present left there need not be filled in again.
    void discardBackBuffer() { backStale_ = false; }
    // What the last present put on the screen: the back buffer with the
    // cursor drawn over it.
    const Surface& frontBuffer() const { return front_; }

    // Exchanges the back buffer's pixels with those of `pixels`, a surface
    // of the back buffer's size and layout, neither of them locked: what was
    // drawn there is then presented without a copy, and `pixels` holds the
    // back buffer's old ones. False, exchanging nothing, otherwise.
    bool exchangeBackBuffer(Surface& pixels);
    // Right after a present, before anything fetched the back buffer: its
    // pixels (what the present before showed, the cursor drawn over them)
    // for those of `pixels`, a surface of its size and layout, neither of
    // them locked. The back buffer stays stale: a fetch fills it from the
    // front as before. False, exchanging nothing, otherwise.
    bool takeStaleBackBuffer(Surface& pixels);
    // What the last present showed, without the cursor, into `to` (of the
    // back buffer's size and layout); false, copying nothing, otherwise.
    bool copyShown(Surface& to) const;

    // Shows the back buffer with the cursor over it. False without a mode.
    bool present();
    // Shows one rectangle of the back buffer (clipped to the screen), at
    // the same place, without touching the cursor.
    bool presentRect(const Rect& r);
    uint64_t presentCount() const { return presents_; }

    // The cursor picture: a 16-bit image whose pixels equal to colorKey are
    // transparent, drawn with its top-left corner at the mouse position
    // (negative coordinates raised to 0) and cut at the screen's edges.
    void setCursorImage(const Surface& image, uint16_t colorKey);
    void clearCursorImage();
    bool hasCursorImage() const { return !cursor_.empty(); }

    // True while the program's window is the active one (always when headless
    // unless a test says otherwise).
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; } // kept by the event pump

    // Writes the back buffer as "ScreenSave<n>.bmp" in the game folder, n
    // the first number whose file does not exist yet. Returns the name, or
    // "" when nothing could be written or the pixel format is unknown.
    std::string saveScreenshot();

    // Back to the start state (no mode, no cursor, active, no presents).
    void reset();

private:
    // The back buffer holds what the last present showed, without the
    // cursor: the front buffer with the pixels under the cursor put back.
    void settleBack();

    Surface back_, front_, cursor_;
    // A present takes the back buffer's pixels to the front by swapping
    // the two; the back buffer is then stale until settleBack or
    // discardBackBuffer. underCursor_ keeps what the cursor covers in the
    // front buffer, at underAt_.
    bool backStale_ = false;
    Surface underCursor_;
    Point underAt_;
    uint16_t cursorKey_ = 0;
    PixelMasks masks_{};
    bool active_ = true;
    uint64_t presents_ = 0;
};

Display& display();

// A 16-bit picture as a 24-bit BMP file: 14-byte file header, 40-byte info
// header (2834 pixels a metre), rows bottom-up, each pixel blue, green, red
// expanded from the format (the low bits stay zero), rows padded to 4 bytes.
// With an unknown format the result is the two headers alone and ok false.
std::string encodeBmp24(const Surface& image, PixelFormat format, bool* ok = nullptr);
// Writes it to a game path; false when the file cannot be written or the
// format is unknown (the headers are written all the same).
bool writeBmp24(std::string_view gamePath, const Surface& image, PixelFormat format);

} // namespace platform
