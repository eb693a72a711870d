#include "gfx/GfxAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Log.h"
#include "core/Utilities.h"
#include "gfx/BackImage.h"
#include "gfx/Bitmap.h"
#include "gfx/DirectDraw.h"
#include "gfx/GfxSupport.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "platform/Display.h"
#include "platform/Files.h"

CImage* BackImage = nullptr;
CImage* FrontImage = nullptr;

namespace {

constexpr int kCursorSlots = 17;

struct ScreenState {
    std::unique_ptr<CDirectDraw> device;
    bool deviceReady = false;
    CPalette* palette = nullptr;
    GfxRect screenRect;
    std::vector<DisplayMode> modes;
    CImage* cursors[kCursorSlots] = {};
    int cursorCount = 0;
    int cursorIndex = 0;
    void (*reloadCursors)() = nullptr;
};

ScreenState& State() {
    static ScreenState state;
    return state;
}

// Above zero while a caller draws into the back image where it said it
// would (see CBackImageDrawing).
int g_AnnouncedDrawing = 0;

void DeleteScreenImages() {
    delete BackImage;
    BackImage = nullptr;
    delete FrontImage;
    FrontImage = nullptr;
}

// The back image's pixels, in the display's own layout so that a present
// can hand them to the display in exchange for its back buffer's instead of
// copying them. After such an exchange the pixels here are stale: the
// first lock fills them again from what the display showed (without any
// cursor), unless the caller announced that it draws every pixel anew, or
// takes them as they are (see TakeBackImagePast).
//
// The pixels go round between here and the display's two buffers; for each
// of the three pieces of memory a record says what a caller last made of
// them (BackImageBroughtUpToDate) and where anything was drawn over them
// since. Whatever writes to them unannounced makes them unknown.
class CBackImageSurface : public CSurface {
public:
    CBackImageSurface(int width, int height) : pixels_(platform::Surface::scrolling(width, height, 2)) {}

    SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) override {
        if (pixels_.empty()) return SurfaceStatus::Failed;
        Settle();
        // A lock that did not say where it draws may draw anywhere.
        if (g_AnnouncedDrawing == 0) Forget(Base());
        *pixels = pixels_.lock();
        if (desc) *desc = Describe();
        return SurfaceStatus::Ok;
    }
    SurfaceStatus Unlock() override {
        pixels_.unlock();
        return SurfaceStatus::Ok;
    }
    SurfaceDesc Describe() const override {
        SurfaceDesc desc;
        desc.width = pixels_.width();
        desc.height = pixels_.height();
        desc.pitch = pixels_.pitch();
        desc.bitCount = 16;
        desc.greenMask = ColorKey;
        desc.redMask = PixelFormat == 1 ? 0x7C00 : 0xF800;
        desc.blueMask = 0x001F;
        return desc;
    }

    // Hands the pixels to the display for its back buffer's, which are
    // stale here from then on. False when the display would not take them.
    bool ExchangeWithDisplay() {
        Settle();
        const uint8_t* given = Base();
        if (!platform::display().exchangeBackBuffer(pixels_)) return false;
        stale_ = true;
        under_ = platform::Surface();
        given_ = given;
        return true;
    }
    // After the present: the pixels the display showed the frame before,
    // which its back buffer holds now, for those it gave at the exchange,
    // which it never showed. The next frame then starts from the frame
    // presented before the last instead of one a frame older, and a caller
    // that brings it up to date (a map view that scrolled) has less to draw
    // again.
    void TakeShownBefore() {
        if (!stale_) return;
        platform::display().takeStaleBackBuffer(pixels_);
    }
    // What the device cursor covers of the pixels just handed over, from its
    // saved background.
    void KeepUnderCursor(const GfxRect& at, CImageBase* background) {
        const int w = at.right - at.left, h = at.bottom - at.top;
        if (!stale_ || w <= 0 || h <= 0 || !background || background->bytesPerPixel != 2) return;
        Drawn(given_, at);
        const uint8_t* saved = background->Lock();
        if (saved) {
            under_ = platform::Surface(w, h, 2);
            underAt_ = {at.left, at.top};
            for (int j = 0; j < h; ++j)
                std::memcpy(under_.row16(j), saved + static_cast<size_t>(j) * background->pitch,
                            static_cast<size_t>(w) * 2);
        }
        background->Unlock();
    }
    void Discard() {
        stale_ = false;
        under_ = platform::Surface();
    }

    // After a present of ours: anyone else's present since makes every
    // record unknown.
    void Presented() { presents_ = platform::display().presentCount(); }

    bool TakePast(SBackImagePast& out) {
        if (pixels_.empty() || pixels_.locked()) return false;
        if (platform::display().presentCount() != presents_) ForgetAll();
        const SRecord* r = Find(Base());
        if (!r || r->content == 0) return false;
        out.content = r->content;
        out.drawn = r->drawn;
        // The pixels are what the record says, stale or not.
        Discard();
        return true;
    }
    bool Scroll(int dx, int dy) {
        if (pixels_.locked() || stale_ || pixels_.pitch() != pixels_.width() * 2 || std::abs(dx) >= pixels_.width() ||
            std::abs(dy) >= pixels_.height())
            return false;
        return pixels_.moveStart(static_cast<long>(dy) * pixels_.pitch() + static_cast<long>(dx) * 2);
    }
    void BroughtUpToDate(uint64_t content) {
        SRecord& r = Record(Base());
        r.content = content;
        r.drawn.Reset(pixels_.width(), pixels_.height());
    }
    void Drawn(const GfxRect& at) { Drawn(Base(), at); }
    void ForgetCurrent() { Forget(Base()); }
    // Every piece of memory: written where no record follows.
    void ForgetAll() {
        for (SRecord& r : records_) r.content = 0;
    }

private:
    struct SRecord {
        const uint8_t* base = nullptr;
        uint64_t content = 0; // 0: unknown
        CDrawnTiles drawn;
    };

    const uint8_t* Base() const { return pixels_.bits() - pixels_.start(); }
    SRecord* Find(const uint8_t* base) {
        for (SRecord& r : records_)
            if (r.base == base) return &r;
        return nullptr;
    }
    SRecord& Record(const uint8_t* base) {
        if (SRecord* r = Find(base)) return *r;
        // Three pieces of memory go round; a fourth base replaces the
        // oldest.
        SRecord& r = records_[next_++ % kRecords];
        r.base = base;
        r.content = 0;
        return r;
    }
    void Forget(const uint8_t* base) {
        if (SRecord* r = Find(base)) r->content = 0;
    }
    void Drawn(const uint8_t* base, const GfxRect& at) {
        SRecord* r = Find(base);
        if (r && r->content != 0) r->drawn.Mark(at);
    }

    void Settle() {
        if (!stale_) return;
        stale_ = false;
        platform::display().copyShown(pixels_);
        Forget(Base());
        for (int j = 0; j < under_.height(); ++j)
            std::memcpy(pixels_.row16(underAt_.y + j) + underAt_.x, under_.row16(j),
                        static_cast<size_t>(under_.width()) * 2);
        under_ = platform::Surface();
    }

    platform::Surface pixels_;
    bool stale_ = false;
    platform::Surface under_;
    platform::Point underAt_;
    const uint8_t* given_ = nullptr;
    static constexpr size_t kRecords = 4;
    SRecord records_[kRecords];
    size_t next_ = 0;
    uint64_t presents_ = 0;
};

class CBackImage;
// The back image made by the last mode set (while it lives): asked on every
// announced drawing, so without a cast.
CBackImage* g_OwnBackImage = nullptr;

class CBackImage : public CImage {
public:
    CBackImage(int width, int height, int bitsPerPixel) : CImage(width, height, bitsPerPixel, kImageSystem) {
        // Rows stay 8-byte aligned, as in any other image.
        if (bitsPerPixel == 16 && width > 0 && height > 0 && (width * 2) % 8 == 0) {
            auto own = std::make_unique<CBackImageSurface>(width, height);
            surface = own.get();
            SetSurface(std::move(own));
        }
        g_OwnBackImage = this;
    }
    ~CBackImage() override {
        if (g_OwnBackImage == this) g_OwnBackImage = nullptr;
    }
    // A lock taken while another one holds the pixels never reaches the
    // surface: one that does not say where it draws makes them unknown here.
    uint8_t* Lock() override {
        if (lockLevel == 1 && g_AnnouncedDrawing == 0 && surface) surface->ForgetCurrent();
        return CImage::Lock();
    }
    CBackImageSurface* surface = nullptr;
};

// Null while BackImage is not the mode set's own (a test may put another
// image in its place).
CBackImageSurface* BackSurface() {
    return g_OwnBackImage && static_cast<CImage*>(g_OwnBackImage) == BackImage ? g_OwnBackImage->surface : nullptr;
}

} // namespace

void CDrawnTiles::Reset(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    columns_ = (width_ + kSide - 1) / kSide;
    rows_ = (height_ + kSide - 1) / kSide;
    tiles_.assign(static_cast<size_t>(columns_) * rows_, 0);
    exact_.clear();
    tooMany_ = false;
}

void CDrawnTiles::Mark(const GfxRect& at) {
    const int left = std::max(at.left, 0), top = std::max(at.top, 0);
    const int right = std::min(at.right, width_), bottom = std::min(at.bottom, height_);
    if (left >= right || top >= bottom) return;
    if (exact_.size() < kMostExact)
        exact_.push_back({left, top, right, bottom});
    else
        tooMany_ = true;
    const int c0 = left / kSide, c1 = (right - 1) / kSide;
    for (int r = top / kSide; r <= (bottom - 1) / kSide; ++r)
        std::fill(tiles_.begin() + static_cast<long>(r) * columns_ + c0,
                  tiles_.begin() + static_cast<long>(r) * columns_ + c1 + 1, uint8_t{1});
}

void CDrawnTiles::MarkAll() {
    std::fill(tiles_.begin(), tiles_.end(), uint8_t{1});
    tooMany_ = true;
}

bool CDrawnTiles::Any() const { return std::find(tiles_.begin(), tiles_.end(), 1) != tiles_.end(); }

bool CDrawnTiles::IsMarked(int column, int row) const {
    return column >= 0 && row >= 0 && column < columns_ && row < rows_ &&
           tiles_[static_cast<size_t>(row) * columns_ + column] != 0;
}

std::vector<GfxRect> CDrawnTiles::Rects() const { return tooMany_ ? TileRects() : exact_; }

std::vector<GfxRect> CDrawnTiles::TileRects() const {
    std::vector<GfxRect> out;
    // The rectangles still growing downwards: those whose run the last tile
    // row had too.
    std::vector<size_t> open, next;
    for (int r = 0; r < rows_; ++r) {
        next.clear();
        const uint8_t* row = tiles_.data() + static_cast<size_t>(r) * columns_;
        const int top = r * kSide, bottom = std::min(top + kSide, height_);
        size_t k = 0;
        // Most tiles are not marked: the marked ones are looked for a row
        // at a time.
        for (int c = 0; c < columns_;) {
            const void* at = std::memchr(row + c, 1, static_cast<size_t>(columns_ - c));
            if (!at) break;
            c = static_cast<int>(static_cast<const uint8_t*>(at) - row);
            const void* end = std::memchr(row + c, 0, static_cast<size_t>(columns_ - c));
            const int e = end ? static_cast<int>(static_cast<const uint8_t*>(end) - row) : columns_;
            const int left = c * kSide, right = std::min(e * kSide, width_);
            // Runs come in order along the row: the open rectangles are
            // passed once.
            while (k < open.size() && out[open[k]].left < left) ++k;
            if (k < open.size() && out[open[k]].left == left && out[open[k]].right == right) {
                out[open[k]].bottom = bottom;
                next.push_back(open[k]);
            } else {
                out.push_back({left, top, right, bottom});
                next.push_back(out.size() - 1);
            }
            c = e;
        }
        open.swap(next);
    }
    return out;
}

bool TakeBackImagePast(SBackImagePast& past) {
    CBackImageSurface* own = BackSurface();
    return own && BackImage->lockLevel == 0 && !BackImage->deviceLocked && own->TakePast(past);
}

bool ScrollBackImage(int dx, int dy) {
    CBackImageSurface* own = BackSurface();
    return own && BackImage->lockLevel == 0 && !BackImage->deviceLocked && own->Scroll(dx, dy);
}

void BackImageBroughtUpToDate(uint64_t content) {
    CBackImageSurface* own = BackSurface();
    if (own && content != 0 && BackImage->lockLevel == 0 && !BackImage->deviceLocked) own->BroughtUpToDate(content);
}

void ForgetBackImagePast() {
    if (CBackImageSurface* own = BackSurface()) own->ForgetAll();
}

CBackImageDrawing::CBackImageDrawing(const CImageBase* target, const GfxRect& at)
    : active_(target && target == BackImage && BackSurface()) {
    if (!active_) return;
    BackSurface()->Drawn(at);
    ++g_AnnouncedDrawing;
}

CBackImageDrawing::~CBackImageDrawing() {
    if (active_) --g_AnnouncedDrawing;
}

namespace {

// A new FrontImage over the device's drawing surface.
void WrapDrawingSurface(int width, int height) {
    delete FrontImage;
    FrontImage = new CImage(width, height, 16, kImageScreen);
    FrontImage->AttachSurface(State().device->GetDrawingSurface());
}

bool DetectFromDevice() {
    const SurfaceDesc& d = State().device->GetSurfaceDesc();
    return CGfxAccess::DetectPixelFormat(d.bitCount, d.redMask, d.greenMask, d.blueMask);
}

void RebuildPalettes() {
    NullLog("Palette Recalc Started.\n");
    RebuildAllPalettes();
    NullLog("Palette Recalc Finished.\n");
}

// The cursors after a mode set: the interface root's, then the active one.
void ReloadCursors() {
    ScreenState& s = State();
    s.cursorCount = 0;
    if (s.reloadCursors) s.reloadCursors();
    CGfxAccess::SetCursorImage(CGfxAccess::LoadCursorImage("gfx\\interface\\cursor_active.bmp"));
}

} // namespace

void CGfxAccess::Init(bool skipDevice) {
    ScreenState& s = State();
    for (CImage*& slot : s.cursors) {
        delete slot;
        slot = nullptr;
    }
    s.cursorCount = 0;
    s.cursorIndex = 0;
    if (!skipDevice) {
        s.device = std::make_unique<CDirectDraw>();
        s.deviceReady = s.device->Init();
    }
    s.palette = GetPalette("pol.bmp");
    s.modes.clear();
    if (s.device) {
        s.modes.resize(s.device->GetModeCount());
        s.device->GetModes(s.modes.data());
    }
    std::stable_sort(s.modes.begin(), s.modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.bitsPerPixel != b.bitsPerPixel) return a.bitsPerPixel < b.bitsPerPixel;
        return static_cast<long>(a.width) * a.height < static_cast<long>(b.width) * b.height;
    });
}

bool CGfxAccess::SetMode(int width, int height, int bitsPerPixel, bool fullScreen) {
    ScreenState& s = State();
    if (!s.deviceReady || !s.device) {
        LogSaveDebug("DD Is not initialized properly.\n");
        return false;
    }
    LogSaveDebug("Setting Mode.\n");
    s.device->SetCooperation(fullScreen);
    DeleteScreenImages();
    if (!s.device->SetDisplayMode(width, height, bitsPerPixel)) return false;
    const SurfaceDesc& d = s.device->GetSurfaceDesc();
    BackImage = new CBackImage(d.width, d.height, bitsPerPixel);
    WrapDrawingSurface(d.width, d.height);
    s.screenRect = {0, 0, d.width, d.height};
    LogSaveDebug("Mode Set.\n");
    if (!DetectFromDevice()) return false;
    RebuildPalettes();
    return true;
}

bool CGfxAccess::ResetMode() {
    if (!BackImage) return false;
    const bool set = SetMode(BackImage->width, BackImage->height, 16);
    ReloadCursors();
    return set;
}

void CGfxAccess::SetCursorReloadHook(void (*hook)()) { State().reloadCursors = hook; }

bool CGfxAccess::RestoreSurfaces() {
    ScreenState& s = State();
    if (!s.deviceReady || !s.device || !BackImage) return false;
    // The back buffer lives in system memory and survives; the front image
    // wraps a drawing surface that has to be made again. What the back image
    // handed to the display at the last present comes back first.
    if (BackImage->Lock()) BackImage->Unlock();
    // The display's buffers are made again.
    ForgetBackImagePast();
    delete FrontImage;
    FrontImage = nullptr;
    const int w = BackImage->width, h = BackImage->height;
    bool ok = s.device->SetDisplayMode(w, h, 16);
    if (ok) {
        WrapDrawingSurface(w, h);
        ok = DetectFromDevice();
        if (ok) RebuildPalettes();
    }
    ReloadCursors();
    return ok;
}

bool CGfxAccess::Present() {
    ScreenState& s = State();
    if (!platform::display().isActive() || !BackImage || !FrontImage || !s.device) return false;
    s.screenRect = {0, 0, BackImage->width, BackImage->height};
    BlitParams p;
    p.source = {0, 0, BackImage->width, BackImage->height};
    p.clip = &s.screenRect;
    p.target = FrontImage;
    // The blit copies every pixel of the display's back buffer: what the
    // last present left there is not needed.
    platform::Display& display = platform::display();
    const bool whole = s.device->DrawsOnDisplay() && BackImage->kind == kImageSystem &&
                       BackImage->bytesPerPixel == 2 && FrontImage->bytesPerPixel == 2 &&
                       BackImage->zoomShift == 0 && BackImage->width % 2 == 0 && FrontImage->wrapOriginX == 0 &&
                       FrontImage->wrapOriginY == 0 && BackImage->width == display.width() &&
                       BackImage->height == display.height();
    if (whole) display.discardBackBuffer();
    // The back image's pixels go to the display as they are, in exchange for
    // its back buffer's, when nothing holds either of them locked.
    CBackImageSurface* own = BackSurface();
    const bool exchanged = whole && own && FrontImage->kind == kImageScreen && BackImage->lockLevel == 0 &&
                           !BackImage->deviceLocked && FrontImage->lockLevel == 0 && !FrontImage->deviceLocked &&
                           own->ExchangeWithDisplay();
    if (!exchanged) {
        // The display's buffer is written over: what it held is unknown.
        ForgetBackImagePast();
        BackImage->Blit(p);
    }
    if (s.cursorIndex >= 1 && s.cursorIndex < s.cursorCount && !s.device->IsCursorDrawn()) {
        s.device->DrawCursor(s.cursors[s.cursorIndex], s.cursors[0]);
        if (exchanged) own->KeepUnderCursor(s.device->CursorRect(), s.cursors[0]);
    }
    const bool shown = s.device->Flip();
    if (own) own->Presented();
    if (exchanged) own->TakeShownBefore();
    return shown;
}

void WillDrawWholeBackImage() {
    if (CBackImageSurface* own = BackSurface()) own->Discard();
}

bool CGfxAccess::PresentRect(const GfxRect& rect) {
    ScreenState& s = State();
    if (!BackImage || !FrontImage || !s.device) return false;
    ForgetBackImagePast();
    GfxRect r = rect;
    r.left = std::clamp(r.left, 0, BackImage->width);
    r.right = std::clamp(r.right, 0, BackImage->width);
    r.top = std::clamp(r.top, 0, BackImage->height);
    r.bottom = std::clamp(r.bottom, 0, BackImage->height);
    if (r.left < r.right && r.top < r.bottom) {
        BlitParams p;
        p.x = r.left;
        p.y = r.top;
        p.source = r;
        p.target = FrontImage;
        BackImage->Blit(p);
    }
    return s.device->FlipRect(r);
}

int CGfxAccess::GetScreenWidth() { return BackImage ? BackImage->width : 0; }
int CGfxAccess::GetScreenHeight() { return BackImage ? BackImage->height : 0; }
int CGfxAccess::GetScreenPitch() { return BackImage ? BackImage->pitch : 0; }

void CGfxAccess::SetScreenPalette(const char* name) { State().palette = GetPalette(name); }
CPalette* CGfxAccess::GetScreenPalette() { return State().palette; }

void CGfxAccess::SetWindowRect(const GfxRect& rect) { State().screenRect = rect; }
GfxRect CGfxAccess::GetScreenRect() { return State().screenRect; }

int CGfxAccess::LoadCursorImage(const char* path) {
    ScreenState& s = State();
    if (s.cursorCount >= kCursorSlots) return -1;
    delete s.cursors[s.cursorCount];
    s.cursors[s.cursorCount] = nullptr;
    if (s.cursorCount == 0) {
        // Slot 0 keeps what lies under the cursor: the same size as it.
        s.cursors[0] = new CImage(path, 1, false);
        s.cursorCount = 1;
        delete s.cursors[1];
        s.cursors[1] = nullptr;
    }
    CImage* cursor = new CImage(path, 0, false);
    if (s.device) s.device->SetColorKey(cursor->GetSurface());
    s.cursors[s.cursorCount] = cursor;
    return s.cursorCount++;
}

void CGfxAccess::SetCursorImage(int index) { State().cursorIndex = index; }
int CGfxAccess::GetCursorImage() { return State().cursorIndex; }
int CGfxAccess::GetCursorCount() { return State().cursorCount; }

CImage* CGfxAccess::GetCursorSlot(int index) {
    return index >= 0 && index < kCursorSlots ? State().cursors[index] : nullptr;
}

void CGfxAccess::FreeCursorImages() {
    ScreenState& s = State();
    for (CImage*& slot : s.cursors) {
        delete slot;
        slot = nullptr;
    }
    s.cursorCount = 0;
}

bool CGfxAccess::SaveScreenshot() {
    if (!BackImage || (PixelFormat != 0 && PixelFormat != 1)) return false;
    char name[32];
    int n = 0;
    for (;; ++n) {
        std::snprintf(name, sizeof name, "ScreenSave%d.bmp", n);
        if (!platform::fileExists(name)) break;
    }
    uint8_t* p = BackImage->Lock();
    if (!p) return false;
    const bool written = WriteBmp24(name, p, BackImage->width, BackImage->height, BackImage->pitch);
    BackImage->Unlock();
    return written;
}

int CGfxAccess::GetModeCount() { return static_cast<int>(State().modes.size()); }
const DisplayMode* CGfxAccess::GetModes() { return State().modes.data(); }
CDirectDraw* CGfxAccess::GetDevice() { return State().device.get(); }

void CGfxAccess::Shutdown() {
    ScreenState& s = State();
    s.modes.clear();
    FreeCursorImages();
    s.cursorIndex = 0;
    DeleteScreenImages();
    if (s.device) s.device->Release();
    s.device.reset();
    s.deviceReady = false;
    s.palette = nullptr;
    s.screenRect = {};
    PixelFormat = 2;
}
