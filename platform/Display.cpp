/*
 * Keeps the game's picture in a back and a front surface and hands the front one to the installed
 * video backend. A present swaps the two instead of copying, marks the back buffer stale and
 * paints the cursor into the front, keeping the pixels it covers. settleBack later rebuilds the
 * back buffer from the front and those kept pixels, so it has to run before stale pixels are read.
 * Nothing can be shown until setMode succeeds, because having a mode means no more than having a
 * non-empty back buffer. The rest tells pixel formats apart and encodes screenshots as BMP data.
 */
#include "platform/Display.h"

#include "platform/Files.h"
#include "platform/Headless.h"
#include "platform/detail/Backend.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform {

// ------------------------------------------------------------------ backends

namespace detail {
namespace {
// Built on first use, so a call during static initialisation already finds a backend. The pointer
// is never null, which lets video() dereference it unchecked.
std::unique_ptr<VideoBackend>& videoStore() {
    static std::unique_ptr<VideoBackend> v = std::make_unique<HeadlessVideo>();
    return v;
}
} // namespace

VideoBackend& video() {
    return *videoStore();
}
// A null backend puts a fresh headless one in place. The previous backend is destroyed here, so a
// reference obtained earlier from video() must not be kept across this call.
void setVideo(std::unique_ptr<VideoBackend> backend) {
    videoStore() = backend ? std::move(backend) : std::make_unique<HeadlessVideo>();
}
// Null while another kind of backend is installed; the setters in namespace headless then do
// nothing.
HeadlessVideo* headlessVideo() {
    return dynamic_cast<HeadlessVideo*>(videoStore().get());
}
} // namespace detail

namespace headless {
// The display copies the masks in setMode, so a change made here reaches it only with the next
// mode set.
void setPixelMasks(const PixelMasks& masks) {
    if (detail::HeadlessVideo* h = detail::headlessVideo()) h->setMasks(masks);
}
void setDesktopModes(std::vector<DisplayMode> modes) {
    if (detail::HeadlessVideo* h = detail::headlessVideo()) h->setDesktopModes(std::move(modes));
}
void setPixelFormat(PixelFormat format) {
    setPixelMasks(masksOf(format));
}
} // namespace headless

// ------------------------------------------------------------- pixel formats

PixelMasks masksOf(PixelFormat format) {
    switch (format) {
    case PixelFormat::Rgb565:
        return {16, 0xF800, 0x07E0, 0x001F};
    case PixelFormat::Rgb555:
        return {16, 0x7C00, 0x03E0, 0x001F};
    case PixelFormat::Unknown:
        break;
    }
    return {16, 0, 0, 0};
}

PixelFormat formatOf(const PixelMasks& masks) {
    if (masks.green == 0x07E0) return PixelFormat::Rgb565;
    if (masks.green == 0x03E0) return PixelFormat::Rgb555;
    return PixelFormat::Unknown;
}

// ------------------------------------------------------------------- surface

Surface::Surface(int width, int height, int bytesPerPixel) {
    // A refused size or depth leaves the members at their defaults, so the surface reports
    // empty().
    if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 2)) return;
    width_ = width;
    height_ = height;
    bpp_ = bytesPerPixel;
    // Rounds the row up to 4 bytes: 5 pixels of 2 bytes are 10 bytes, and (10 + 3) & ~3 gives 12.
    // The store can therefore be counted in whole 32-bit words, which also aligns the pixels.
    pitch_ = (width * bytesPerPixel + 3) & ~3;
    store_.assign(static_cast<size_t>(pitch_ / 4) * static_cast<size_t>(height), 0u);
}

Surface Surface::scrolling(int width, int height, int bytesPerPixel) {
    Surface s(width, height, bytesPerPixel);
    const size_t bytes = static_cast<size_t>(s.pitch_) * static_cast<size_t>(s.height_);
    // Memory can be mapped twice only in whole pages. 1024 x 768 at 2 bytes is 1572864 bytes,
    // exactly 384 pages of 4096.
    if (s.empty() || bytes % MirroredMemory::pageSize() != 0) return s;
    MirroredMemory ring(bytes);
    if (!ring.mirrored() || ring.size() != bytes) return s;
    // bits() reads the ring as soon as there is one, so the plain store is given up.
    s.store_ = {};
    s.ring_ = std::move(ring);
    return s;
}

Surface::Surface(const Surface& other)
    : width_(other.width_), height_(other.height_), bpp_(other.bpp_), pitch_(other.pitch_),
      locked_(other.locked_) {
    if (other.ring_.empty()) {
        store_ = other.store_;
        return;
    }
    store_.resize(static_cast<size_t>(pitch_ / 4) * static_cast<size_t>(height_));
    // One straight copy is enough even if the start was moved: bits() begins at the start, and the
    // second view of the ring continues past the wrap. The copy keeps start_ at 0.
    std::memcpy(store_.data(), other.bits(), static_cast<size_t>(pitch_) * static_cast<size_t>(height_));
}

Surface& Surface::operator=(const Surface& other) {
    // Copies into a temporary and moves that in, so a target that could scroll becomes a plain
    // surface.
    if (this != &other) *this = Surface(other);
    return *this;
}

bool Surface::moveStart(long bytes) {
    if (!scrolls() || bytes % bpp_ != 0) return false;
    const long size = static_cast<long>(ring_.size());
    // The remainder takes the sign of the dividend, hence the correction below. With size 1000,
    // start 100 and bytes -300 this gives -200, which becomes 800.
    long at = (static_cast<long>(start_) + bytes % size) % size;
    if (at < 0) at += size;
    start_ = static_cast<size_t>(at);
    return true;
}

void Surface::fill16(uint16_t v) {
    for (int y = 0; y < height_; ++y)
        std::fill_n(row16(y), width_, v);
}

// ------------------------------------------------------------------- display

Display& display() {
    static Display d;
    return d;
}

std::vector<DisplayMode> Display::modes() const {
    return {{1024, 768, 16}, {1280, 1024, 16}};
}

std::vector<DisplayMode> Display::desktopModes() const {
    return detail::video().desktopModes();
}

bool Display::setMode(int width, int height, int bitsPerPixel) {
    if (bitsPerPixel != 16 || width <= 0 || height <= 0) return false;
    if (!detail::video().setMode(width, height)) return false;
    masks_ = detail::video().masks();
    // Buffers whose pictures can move in place, as the game's own back
    // buffer that is exchanged with them.
    back_ = Surface::scrolling(width, height, 2);
    front_ = Surface::scrolling(width, height, 2);
    // These pixels belong to the old front buffer; if kept, copyShown would paste them into a
    // picture of the new mode.
    underCursor_ = Surface();
    backStale_ = false;
    return true;
}

uint16_t Display::colorKey() const {
    return pixelFormat() == PixelFormat::Unknown ? 0 : static_cast<uint16_t>(masks_.green);
}

namespace {
// Right and bottom are exclusive, and the caller must have clipped the rectangle, as nothing is
// checked here.
void copyRows(const Surface& from, Surface& to, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y)
        std::memcpy(to.row16(y) + left, from.row16(y) + left,
                    static_cast<size_t>(right - left) * 2);
}
// A w x h rectangle from (fx, fy) of one surface to (tx, ty) of another.
void copyRows(const Surface& from, Surface& to, int fx, int fy, int tx, int ty, int w, int h) {
    for (int y = 0; y < h; ++y)
        std::memcpy(to.row16(ty + y) + tx, from.row16(fy + y) + fx, static_cast<size_t>(w) * 2);
}
} // namespace

bool Display::present() {
    if (!hasMode()) return false;
    // The back buffer's pixels become the front buffer's without a copy; it
    // is filled again from the front only if someone fetches it before
    // drawing all of it anew.
    settleBack();
    // Settling first matters when nobody fetched the back buffer since the last present: the swap
    // would otherwise bring back the picture shown before that one.
    std::swap(back_, front_);
    backStale_ = true;
    underCursor_ = Surface();
    if (!cursor_.empty() && detail::video().mouseInside()) {
        Point at = detail::video().mousePosition();
        at.x = std::max(at.x, 0);
        at.y = std::max(at.y, 0);
        // Cuts the cursor at the edge: at x = 1010 on a 1024 wide screen, a 32 pixel cursor keeps
        // 14 columns. Beyond the edge the width is zero or negative and nothing is saved or drawn.
        const int w = std::min(cursor_.width(), width() - at.x);
        const int h = std::min(cursor_.height(), height() - at.y);
        if (w > 0 && h > 0) {
            // Has to happen before the loop below paints over these pixels.
            underCursor_ = Surface(w, h, 2);
            underAt_ = at;
            copyRows(front_, underCursor_, at.x, at.y, 0, 0, w, h);
        }
        for (int y = 0; y < h; ++y) {
            const uint16_t* src = cursor_.row16(y);
            uint16_t* dst = front_.row16(at.y + y) + at.x;
            for (int x = 0; x < w; ++x)
                if (src[x] != cursorKey_) dst[x] = src[x];
        }
    }
    detail::video().show(front_);
    ++presents_;
    return true;
}

// Equal pitch is required as well as equal size, since later row copies treat both layouts as the
// same. Locked surfaces are refused because a pointer from lock() would end up in the other
// surface.
bool Display::exchangeBackBuffer(Surface& pixels) {
    if (!hasMode() || pixels.width() != back_.width() || pixels.height() != back_.height() ||
        pixels.bytesPerPixel() != back_.bytesPerPixel() || pixels.pitch() != back_.pitch() ||
        pixels.locked() || back_.locked())
        return false;
    std::swap(back_, pixels);
    // The incoming pixels are the new picture; a stale flag would make the next fetch overwrite
    // them with the front buffer.
    backStale_ = false;
    return true;
}

bool Display::takeStaleBackBuffer(Surface& pixels) {
    if (!hasMode() || !backStale_ || pixels.width() != back_.width() || pixels.height() != back_.height() ||
        pixels.bytesPerPixel() != back_.bytesPerPixel() || pixels.pitch() != back_.pitch() || pixels.locked() ||
        back_.locked())
        return false;
    std::swap(back_, pixels);
    return true;
}

bool Display::copyShown(Surface& to) const {
    if (!hasMode() || to.width() != front_.width() || to.height() != front_.height() ||
        to.bytesPerPixel() != front_.bytesPerPixel() || to.pitch() != front_.pitch())
        return false;
    copyRows(front_, to, 0, 0, width(), height());
    if (!underCursor_.empty())
        copyRows(underCursor_, to, 0, 0, underAt_.x, underAt_.y, underCursor_.width(),
                 underCursor_.height());
    return true;
}

// The full copy is paid for only when someone needs the old picture. The cursor is copied along
// with the front, so the pixels under it must go in second.
void Display::settleBack() {
    if (!backStale_) return;
    backStale_ = false;
    copyRows(front_, back_, 0, 0, width(), height());
    if (!underCursor_.empty())
        copyRows(underCursor_, back_, 0, 0, underAt_.x, underAt_.y, underCursor_.width(),
                 underCursor_.height());
}

bool Display::presentRect(const Rect& r) {
    if (!hasMode()) return false;
    // A rectangle wholly outside collapses: 1100 to 1200 on a 1024 wide screen becomes 1024 to
    // 1024. Nothing is copied then, but the front is still shown and counted.
    const int left = std::clamp(r.left, 0, width()), right = std::clamp(r.right, 0, width());
    const int top = std::clamp(r.top, 0, height()), bottom = std::clamp(r.bottom, 0, height());
    settleBack();
    if (left < right && top < bottom) copyRows(back_, front_, left, top, right, bottom);
    detail::video().show(front_);
    ++presents_;
    return true;
}

void Display::setCursorImage(const Surface& image, uint16_t colorKey) {
    if (image.empty() || image.bytesPerPixel() != 2) {
        clearCursorImage();
        return;
    }
    cursor_ = image;
    // The copy takes over the lock flag of the caller's image, which has no meaning for this
    // private one.
    cursor_.unlock();
    cursorKey_ = colorKey;
    detail::video().showSystemCursor(false);
}

void Display::clearCursorImage() {
    cursor_ = Surface();
    detail::video().showSystemCursor(true);
}

std::string Display::saveScreenshot() {
    settleBack();
    if (!hasMode() || pixelFormat() == PixelFormat::Unknown) return {};
    for (int n = 0; n < 100000; ++n) {
        const std::string name = "ScreenSave" + std::to_string(n) + ".bmp";
        if (fileExists(name)) continue;
        // Only the first free number is tried; a failed write gives an empty name.
        return writeBmp24(name, back_, pixelFormat()) ? name : std::string();
    }
    return {};
}

void Display::reset() {
    back_ = front_ = cursor_ = underCursor_ = Surface();
    backStale_ = false;
    cursorKey_ = 0;
    masks_ = {};
    active_ = true;
    presents_ = 0;
}

// ----------------------------------------------------------------------- BMP

namespace {
// Lowest byte first, as BMP requires: 0x1234 is stored as 34 12.
void put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
} // namespace

std::string encodeBmp24(const Surface& image, PixelFormat format, bool* ok) {
    const int w = image.width(), h = image.height();
    // BMP rows fill whole 4-byte units: 5 pixels need 15 bytes and take 16.
    const uint32_t rowBytes = static_cast<uint32_t>((w * 3 + 3) & ~3);
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(h);
    std::string s;
    s.reserve(54 + dataBytes);
    s += "BM";
    put32(s, 54 + dataBytes);
    put16(s, 0);
    put16(s, 0);
    put32(s, 54);
    put32(s, 40);
    put32(s, static_cast<uint32_t>(w));
    // A positive height declares the rows bottom-up, which the loop below must match.
    put32(s, static_cast<uint32_t>(h));
    put16(s, 1);
    put16(s, 24);
    put32(s, 0);    // no compression
    put32(s, 0);    // image size (may be 0 when uncompressed)
    put32(s, 2834); // pixels per metre, x
    put32(s, 2834); // and y
    put32(s, 0);
    put32(s, 0);
    const bool known = format != PixelFormat::Unknown && image.bytesPerPixel() == 2;
    if (ok) *ok = known;
    if (!known) return s;
    for (int y = h - 1; y >= 0; --y) {
        const uint16_t* row = image.row16(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            const uint32_t blue = (p & 0x1F) << 3;
            uint32_t green, red;
            if (format == PixelFormat::Rgb565) {
                // Moves the six green bits from 5..10 to 2..7: 0x07E0 becomes 0xFC. Five-bit
                // channels end at 0xF8.
                green = (p >> 3) & 0xFC;
                red = (p >> 8) & 0xF8;
            } else {
                green = (p >> 2) & 0xF8;
                red = (p >> 7) & 0xF8;
            }
            s += static_cast<char>(blue);
            s += static_cast<char>(green);
            s += static_cast<char>(red);
        }
        for (uint32_t pad = static_cast<uint32_t>(w) * 3; pad < rowBytes; ++pad)
            s += '\0';
    }
    return s;
}

bool writeBmp24(std::string_view gamePath, const Surface& image, PixelFormat format) {
    bool ok = false;
    const std::string bytes = encodeBmp24(image, format, &ok);
    // The write stands first so that it takes place even when ok is false.
    return writeFile(gamePath, bytes) && ok;
}

} // namespace platform
