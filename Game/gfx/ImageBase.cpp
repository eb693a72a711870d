/*
 * Holds a picture's pixels in a surface, loads them from bitmap files and draws them onto other
 * images. Loading or sizing an image sets up the surface; drawing then locks source and target,
 * hands pixel views to the blit kernels and unlocks both. Lock and DeviceLock share one pixel
 * pointer and one surface lock, which does not count nested calls. Blit clips and picks the kernel
 * by the kinds and depths of the two images, while CopyWrapped copies a scrolling picture whose
 * rows and columns start at an origin and wrap round.
 */
#include "gfx/ImageBase.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/Utilities.h"
#include "gfx/BackImage.h"
#include "gfx/BlitKernels.h"
#include "gfx/GfxSupport.h"
#include "gfx/Palette.h"
#include "gfx/Surface.h"

namespace {

const char kDummyPicture[] = "gfx\\dummy.bmp";

// In C++ the remainder keeps the sign of v, so a negative one is moved up: -3 in 10 gives 7. A
// size of zero or less answers 0 and avoids a division by zero.
int WrapInto(int v, int size) {
    if (size <= 0) return 0;
    v %= size;
    return v < 0 ? v + size : v;
}

// Takes the image's pitch as it stands, so call it after the lock, which refreshes the pitch.
gfx::PixelView ViewOf(CImageBase* image, uint8_t* pixels) {
    return {pixels, image->pitch, image->width, image->height};
}

const uint32_t* ShadeTable(const CPalette* palette, int shade) {
    if (!palette) return nullptr;
    if (shade == 1) return palette->dark;
    if (shade == 2) return palette->bright;
    return palette->normal;
}

// Copies n bytes to a destination that nothing reads again soon (a frame
// on its way to the display): 128 bytes at a time past the cache, the
// pointers stepped once a round.
void CopyPast(uint8_t* dst, const uint8_t* src, size_t n) {
#if defined(__SSE2__)
    // Streaming stores need a destination on a 16-byte boundary, so the first bytes go by memcpy:
    // an address 5 past a boundary takes 11. The source may stay unaligned, as it is read with
    // loadu.
    const size_t head = std::min(n, (16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15);
    if (head) {
        std::memcpy(dst, src, head);
        dst += head;
        src += head;
        n -= head;
    }
    const size_t rounds = n / 128;
    const uint8_t* const end = src + rounds * 128;
    for (; src != end; dst += 128, src += 128) {
        const auto* from = reinterpret_cast<const __m128i*>(src);
        auto* to = reinterpret_cast<__m128i*>(dst);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1);
        const __m128i c = _mm_loadu_si128(from + 2), d = _mm_loadu_si128(from + 3);
        const __m128i e = _mm_loadu_si128(from + 4), f = _mm_loadu_si128(from + 5);
        const __m128i g = _mm_loadu_si128(from + 6), h = _mm_loadu_si128(from + 7);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, d);
        _mm_stream_si128(to + 4, e);
        _mm_stream_si128(to + 5, f);
        _mm_stream_si128(to + 6, g);
        _mm_stream_si128(to + 7, h);
    }
    n -= rounds * 128;
    for (; n >= 16; n -= 16, dst += 16, src += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(dst), _mm_loadu_si128(reinterpret_cast<const __m128i*>(src)));
#endif
    // The tail: 300 aligned bytes go as 256 in rounds, 32 by sixteens and 12 here. Without SSE2
    // this copies everything.
    if (n) std::memcpy(dst, src, n);
}

} // namespace

CImageBase::CImageBase() { palette = CGfxAccess::GetScreenPalette(); }

CImageBase::~CImageBase() {
    if (strip_)
        strip_.reset();
    else
        ReleaseSurface();
    FreePixels();
}

// Takes ownership, after ReleaseSurface has unlocked and freed the former surface. Width, height
// and depth are left to the caller.
void CImageBase::SetSurface(std::unique_ptr<CSurface> surface) {
    ReleaseSurface();
    ownedSurface_ = std::move(surface);
    surface_ = ownedSurface_.get();
    if (surface_) pitch = surface_->Describe().pitch;
}

void CImageBase::ReleaseSurface() {
    // Both kinds of lock stand for a single lock on the surface, so one Unlock covers them; it
    // must come before the surface is freed.
    if (lockLevel || deviceLocked) {
        if (surface_) surface_->Unlock();
        lockLevel = 0;
        deviceLocked = false;
    }
    surface_ = nullptr;
    ownedSurface_.reset();
    pixels = nullptr;
}

// Borrows the surface: ownedSurface_ stays empty, so releasing the image does not destroy it, and
// the owner must keep it alive while it is attached.
void CImageBase::AttachSurface(CSurface* surface) {
    ReleaseSurface();
    surface_ = surface;
    if (surface_) {
        const SurfaceDesc d = surface_->Describe();
        pitch = d.pitch;
    }
}

// A second call answers the same pointer, and the first Unlock ends it. Under a device lock
// lockLevel stays 0, so the following Unlock does nothing and the device lock remains for
// DeviceUnlock to release.
uint8_t* CImageBase::Lock() {
    if (lockLevel == 1) return pixels;
    if (deviceLocked) return pixels;
    SurfaceDesc desc;
    uint8_t* p = LockSurfaceChecked(surface_, &desc, "imagebase");
    if (!p) return nullptr;
    pixels = p;
    pitch = desc.pitch;
    lockLevel = 1;
    return p;
}

void CImageBase::Unlock() {
    if (lockLevel == 0) return;
    if (surface_ && surface_->Unlock() != SurfaceStatus::Ok) NullLog(" Surface unlock failed! ");
    if (!deviceLocked) pixels = nullptr;
    lockLevel = 0;
}

uint8_t* CImageBase::DeviceLock() {
    if (deviceLocked || lockLevel == 1) return pixels;
    SurfaceDesc desc;
    uint8_t* p = LockSurfaceChecked(surface_, &desc, "DirectDraw");
    if (!p) return nullptr;
    pixels = p;
    pitch = desc.pitch;
    deviceLocked = true;
    return p;
}

void CImageBase::DeviceUnlock() {
    if (!deviceLocked) return;
    if (surface_ && surface_->Unlock() != SurfaceStatus::Ok) NullLog(" Surface unlock failed! ");
    deviceLocked = false;
    if (lockLevel == 0) pixels = nullptr;
}

// Leaves the image locked, so the caller must unlock it when done. x and y are not checked: (3, 2)
// at 2 bytes per pixel and a pitch of 640 is offset 1286.
uint8_t* CImageBase::PixelAddress(int x, int y) {
    uint8_t* p = Lock();
    if (!p) return nullptr;
    return p + static_cast<ptrdiff_t>(x) * bytesPerPixel + static_cast<ptrdiff_t>(y) * pitch;
}

// Points outside the picture and a failed lock count as transparent, a picture with a strip as
// solid. The Unlock at the end also ends a lock the caller took with Lock, so an older pixel
// pointer must be fetched again.
bool CImageBase::IsTransparentAt(int x, int y) {
    if (strip_) return false;
    if (x < 0 || y < 0 || x >= width || y >= height) return true;
    uint8_t* p = Lock();
    if (!p) return true;
    bool transparent;
    if (bytesPerPixel == 1) {
        const uint8_t v = p[static_cast<size_t>(y) * pitch + x];
        transparent = v == 0 || v == 1;
    } else {
        uint16_t v;
        std::memcpy(&v, p + static_cast<size_t>(y) * pitch + 2 * x, 2);
        transparent = v == ColorKey;
    }
    Unlock();
    return transparent;
}

bool CImageBase::BlitAt(int x, int y, CImageBase* target) {
    BlitParams p;
    p.x = x;
    p.y = y;
    p.source = {0, 0, width, height};
    if (strip_) p.source = {0, 0, strip_->frameWidth, strip_->height};
    p.target = target;
    return Blit(p);
}

// Answers false when there is no target, when clipping leaves nothing or when the occluder covers
// the result. True does not promise written pixels: a failed lock or an unsupported pair of kinds
// or depths also ends in true.
bool CImageBase::Blit(const BlitParams& params) {
    CImageBase* target = params.target;
    if (!target) return false;
    const int z = std::clamp(zoomShift, 0, 4);
    // Columns are rounded down to even numbers in target and source alike: x 7 becomes 6, and a
    // source right edge of 33 becomes 32.
    int x = params.x & ~1;
    int y = params.y;
    GfxRect s = params.source;
    s.left &= ~1;
    s.right &= ~1;
    GfxRect clip{0, 0, target->width, target->height};
    if (params.clip) {
        clip = *params.clip;
        clip.left &= ~1;
        clip.right &= ~1;
    }

    // The source rectangle never reaches outside the picture.
    const int sourceWidth = strip_ ? strip_->frameCount * strip_->frameWidth : width;
    const int sourceHeight = strip_ ? strip_->height : height;
    if (s.left < 0) {
        // One target pixel stands for 2^z source pixels along each axis, so cuts are shifted by z
        // between the two: a source left of -8 at z 1 moves x by 4, and 5 target pixels cut at the
        // clip edge below skip 10 source pixels.
        x += (-s.left) >> z;
        s.left = 0;
    }
    if (s.top < 0) {
        y += (-s.top) >> z;
        s.top = 0;
    }
    s.right = std::min(s.right, sourceWidth);
    s.bottom = std::min(s.bottom, sourceHeight);

    // Clip to the clip rectangle.
    if (x < clip.left) {
        s.left += (clip.left - x) << z;
        x = clip.left;
    }
    if (y < clip.top) {
        s.top += (clip.top - y) << z;
        y = clip.top;
    }
    const int visibleWidth = (s.right - s.left) >> z;
    // Without zoom, a source 100 wide at x 600 with clip.right 640 overshoots by 60 and loses its
    // last 60 columns.
    if (x + visibleWidth > clip.right) s.right -= (x + visibleWidth - clip.right) << z;
    const int visibleHeight = (s.bottom - s.top) >> z;
    if (y + visibleHeight > clip.bottom) s.bottom -= (y + visibleHeight - clip.bottom) << z;
    if (s.left >= s.right || s.top >= s.bottom) return false;

    if (params.occluder) {
        const GfxRect& o = *params.occluder;
        const int right = x + ((s.right - s.left) >> z);
        const int bottom = y + ((s.bottom - s.top) >> z);
        if (x >= o.left && y >= o.top && right <= o.right && bottom <= o.bottom) return false;
    }

    if (strip_) {
        const int fw = strip_->frameWidth;
        if (fw <= 0) return false;
        // The frame is the one the caller's rectangle starts in.
        const int frame = std::clamp(params.source.left / fw, 0, strip_->frameCount - 1);
        strip_->currentFrame = frame;
        // The frame comes from the caller's rectangle because clipping may have moved s.left into
        // a later one: with frames 64 wide, a start of 128 cut by 70 would give frame 3 instead of
        // 2. The columns are now made relative to that frame.
        const int left = std::clamp(s.left - frame * fw, 0, fw);
        const int right = std::clamp(s.right - frame * fw, 0, fw);
        if (left >= right) return false;
        DrawStrip(target, params.x, params.y, left, s.top, right, s.bottom);
        return true;
    }

    if (target->width <= 0 || target->height <= 0) return false;
    // Where the picture lands on the screen's back image (a zoomed one may
    // reach a pixel further).
    const bool plain = target->wrapOriginX == 0 && target->wrapOriginY == 0;
    const CBackImageDrawing drawing(plain ? target : nullptr,
                                    {x, y, x + ((s.right - s.left) >> z) + 2, y + ((s.bottom - s.top) >> z) + 2});
    // The back image as the source is only read.
    const CBackImageDrawing reading(this, {});
    // The wrap origin shifts the landing point: with a target width of 640 and an origin of 600, x
    // 100 becomes 60.
    x = WrapInto(x + target->wrapOriginX, target->width);
    y = WrapInto(y + target->wrapOriginY, target->height);

    switch (kind) {
    case kImageVideo: {
        if (target->kind != kImageVideo && target->kind != kImageSystem &&
            target->kind != kImageScreen)
            break;
        if (bytesPerPixel != 2 || target->bytesPerPixel != 2) break;
        uint8_t* sp = Lock();
        // The target is locked only if the source lock succeeded, so a non-null tp means both are
        // held.
        uint8_t* tp = sp ? target->Lock() : nullptr;
        if (sp && tp) {
            const bool keyed = surface_ && surface_->hasColorKey;
            gfx::FastBlit(ViewOf(this, sp), s, ViewOf(target, tp), x, y, keyed,
                          surface_ ? surface_->colorKey : 0);
        }
        if (tp) target->Unlock();
        Unlock();
        break;
    }
    case kImageSystem: {
        if (target->kind == kImageSystem) {
            uint8_t* sp = Lock();
            uint8_t* tp = sp ? target->Lock() : nullptr;
            if (sp && tp) {
                const gfx::PixelView src = ViewOf(this, sp), dst = ViewOf(target, tp);
                // The pair of depths picks the kernel. Two 8-bit images are copied without passing
                // the zoom on, and an 8-bit picture without a palette draws nothing on a 16-bit
                // target.
                if (bytesPerPixel == 1 && target->bytesPerPixel == 1)
                    gfx::Blit8To8(src, s, dst, x, y);
                else if (bytesPerPixel == 2 && target->bytesPerPixel == 2)
                    gfx::Blit16To16(src, s, dst, x, y, z, hasKeyPixels || z > 0);
                else if (bytesPerPixel == 1 && target->bytesPerPixel == 2)
                    if (const uint32_t* table = ShadeTable(palette, shade))
                        gfx::Blit8To16(src, s, dst, x, y, z, table);
            }
            if (tp) target->Unlock();
            Unlock();
        } else if (target->kind == kImageScreen) {
            // Row by row into the locked drawing surface.
            uint8_t* sp = Lock();
            uint8_t* tp = sp ? target->DeviceLock() : nullptr;
            if (sp && tp)
                gfx::CopyRows(ViewOf(this, sp), s, bytesPerPixel, ViewOf(target, tp),
                              target->bytesPerPixel, x, y);
            if (tp) target->DeviceUnlock();
            Unlock();
        }
        break;
    }
    case kImageVideoFrame: {
        if (target->kind != kImageSystem || bytesPerPixel != 2 || target->bytesPerPixel != 2)
            break;
        uint8_t* sp = DeviceLock();
        uint8_t* tp = sp ? target->Lock() : nullptr;
        if (sp && tp)
            gfx::Blit16To16(ViewOf(this, sp), s, ViewOf(target, tp), x, y, z,
                            hasKeyPixels || z > 0);
        if (tp) target->Unlock();
        DeviceUnlock();
        break;
    }
    default:
        break;
    }
    return true;
}

// Copies bytes as they are, without colour key, palette or zoom, so nothing is copied unless both
// images have the same bytes per pixel. The target's own wrap origin is ignored.
void CImageBase::CopyWrapped(int x, int y, int originX, int originY, CImageBase* target) {
    if (!target || width <= 0 || height <= 0 || bytesPerPixel != target->bytesPerPixel) return;
    uint8_t* sp = Lock();
    uint8_t* tp = sp ? target->Lock() : nullptr;
    if (sp && tp) CopyWrappedRows(sp, x, y, originX, originY, *target, tp, 0, height);
    if (tp) target->Unlock();
    Unlock();
}

// Works on pointers the caller has already locked and changes no member, so the height can be
// split into bands; fromRow is included and toRow is not.
void CImageBase::CopyWrappedRows(const uint8_t* sp, int x, int y, int originX, int originY,
                                 const CImageBase& target, uint8_t* tp, int fromRow, int toRow) const {
    if (width <= 0 || height <= 0 || bytesPerPixel != target.bytesPerPixel) return;
    originX = WrapInto(originX, width);
    originY = WrapInto(originY, height);
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    // Every row is the same two pieces: source columns originX..width-1,
    // then 0..originX-1, each cut to the target's columns.
    struct SPiece {
        size_t from, to, bytes;
    } pieces[2];
    int count = 0;
    auto piece = [&](int from, int to, int tx) {
        if (tx < 0) {
            from -= tx;
            tx = 0;
        }
        to = std::min(to, from + (target.width - tx));
        if (to > from)
            pieces[count++] = {static_cast<size_t>(from) * bpp, static_cast<size_t>(tx) * bpp,
                               static_cast<size_t>(to - from) * bpp};
    };
    // With width 640, originX 600 and x 0, source columns 600..639 go to target columns 0..39 and
    // columns 0..599 to 40..639. With x -10 the first piece starts at column 610.
    piece(originX, width, x);
    piece(0, originX, x + width - originX);
    // The rows that land on the target.
    const int first = std::max({fromRow, 0, -y}), last = std::min({toRow, height, target.height - y});
    // Reduced once here and then stepped: height 480, originY 470 and first 20 start at source row
    // 10.
    int sy = first < last ? (originY + first) % height : 0;
    for (int j = first; j < last; ++j) {
        const uint8_t* srcRow = sp + static_cast<size_t>(sy) * pitch;
        uint8_t* dstRow = tp + static_cast<size_t>(y + j) * target.pitch;
        for (int k = 0; k < count; ++k) CopyPast(dstRow + pieces[k].to, srcRow + pieces[k].from, pieces[k].bytes);
        if (++sy == height) sy = 0;
    }
#if defined(__SSE2__)
    // Streaming stores are weakly ordered; the fence makes the copied rows visible before any
    // later store.
    _mm_sfence();
#endif
}

void CImageBase::SetWrapOrigin(int x, int y) {
    wrapOriginX = x;
    wrapOriginY = y;
    ScrollWrapped(0, 0);
}

void CImageBase::ScrollWrapped(int dx, int dy) {
    wrapOriginX += dx;
    wrapOriginY += dy;
    // One addition or subtraction settles a step of up to one size: 630 plus 20 in a width of 640
    // gives 10.
    if (wrapOriginX < 0) wrapOriginX += width;
    if (wrapOriginX >= width) wrapOriginX -= width;
    if (wrapOriginY < 0) wrapOriginY += height;
    if (wrapOriginY >= height) wrapOriginY -= height;
    // A step of more than one size is taken whole.
    wrapOriginX = WrapInto(wrapOriginX, width);
    wrapOriginY = WrapInto(wrapOriginY, height);
}

// Members change only after the pixels have been read, so a failed load leaves the image as it was
// and another attempt can follow.
bool CImageBase::LoadSurface(const std::string& path, bool video) {
    std::vector<uint8_t> file;
    BmpHeader h;
    if (!gfx::ReadGameFile(path, file) || !ReadBmpHeader(file, h)) return false;
    // A negative height is accepted and its absolute value taken as the row count; the lower bound
    // also keeps that negation from overflowing.
    if (h.width <= 0 || h.width > kMaxBmpSide || h.height == 0 || h.height > kMaxBmpSide ||
        h.height < -kMaxBmpSide)
        return false;
    int bits;
    // Files of 16 and 24 bits both become 16-bit surfaces. An 8-bit file is refused for video,
    // which sends the CImage constructor on to the system load.
    if (h.bitCount == 24 || h.bitCount == 16)
        bits = 16;
    else if (h.bitCount == 8 && !video)
        bits = 8;
    else
        return false;
    const int w = h.width;
    const int rows = h.height > 0 ? h.height : -h.height;
    auto surface = std::make_unique<CMemorySurface>(w, rows, bits);
    uint8_t* p = nullptr;
    SurfaceDesc desc;
    if (surface->Lock(&p, &desc) != SurfaceStatus::Ok) return false;
    const bool ok = ReadBmpPixels(file, p, desc.pitch, w * (bits / 8), rows);
    surface->Unlock();
    if (!ok) return false;
    width = w;
    height = rows;
    bytesPerPixel = bits / 8;
    bitsPerPixel = bits;
    colorCount = static_cast<int>(h.coloursUsed);
    fileRowSize = 0;
    hasKeyPixels = false;
    if (bits == 16 && !video) {
        // One pixel of pure green is enough to set the flag that Blit hands to the 16-bit kernel.
        // Any format but 5-5-5, the unknown one included, uses the 5-6-5 green.
        const uint16_t key = PixelFormat == 1 ? 0x03E0 : 0x07E0;
        for (int yy = 0; yy < rows && !hasKeyPixels; ++yy) {
            const uint8_t* row = p + static_cast<size_t>(yy) * desc.pitch;
            for (int xx = 0; xx < w; ++xx) {
                uint16_t v;
                std::memcpy(&v, row + 2 * xx, 2);
                if (v == key) {
                    hasKeyPixels = true;
                    break;
                }
            }
        }
    }
    SetSurface(std::move(surface));
    kind = video ? kImageVideo : kImageSystem;
    return true;
}

bool CImageBase::LoadVideoSurface(const std::string& path) { return LoadSurface(path, true); }

bool CImageBase::LoadSystemSurface(const std::string& path) { return LoadSurface(path, false); }

CImage::CImage(const std::string& path, int memoryKind, bool compressedFlag) {
    fileName = path;
    compressed = compressedFlag;
    if (memoryKind == 2) {
        kind = kImageScreen;
        return;
    }
    bool ok = memoryKind == 0 ? (LoadVideoSurface(path) || LoadSystemSurface(path))
                              : LoadSystemSurface(path);
    if (!ok) {
        // A picture that cannot be loaded is replaced by the dummy, tried in the same kinds of
        // memory. The log gets the requested path, while fileName then names the dummy.
        if (memoryKind == 0)
            LoadVideoSurface(kDummyPicture) || LoadSystemSurface(kDummyPicture);
        else
            LoadSystemSurface(kDummyPicture);
        NullLog(" \nCImageBase FAILED to created surface %s \n", path.c_str());
        fileName = kDummyPicture;
    }
}

CImage::CImage(int w, int h, int bits, int imageKind) {
    fileName = "sized image";
    kind = imageKind;
    if (imageKind == kImageVideo || imageKind == kImageVideoFrame) bits = 16;
    width = std::max(w, 0);
    height = std::max(h, 0);
    bytesPerPixel = bits / 8;
    bitsPerPixel = bits;
    // The limit keeps the shift inside an int: 16 bits give 65536, 32 bits give 0.
    colorCount = bits > 0 && bits < 31 ? 1 << bits : 0;
    // Other kinds and depths start without a surface.
    if ((imageKind == kImageVideo || imageKind == kImageVideoFrame || imageKind == kImageSystem) &&
        (bits == 8 || bits == 16))
        SetSurface(std::make_unique<CMemorySurface>(width, height, bits));
}
