/*
 * Gives images plain memory for their pixels, and a lock that tries again when it fails. A memory
 * surface fixes its layout in the constructor; its own Lock just hands out the stored pointer and
 * description. LockSurfaceChecked goes through the virtual Lock and Restore, so it serves other
 * kinds of surface too.
 */
#include "gfx/Surface.h"

#include "core/Utilities.h"
#include "gfx/GfxAccess.h"
#include "gfx/GfxSupport.h"

CMemorySurface::CMemorySurface(int width, int height, int bitCount) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    desc_.width = width;
    desc_.height = height;
    desc_.bitCount = bitCount;
    // Rounds the row up to a multiple of 8 bytes: 5 pixels of 16 bits take 10 bytes, and (10 + 7)
    // & ~7 gives 16.
    desc_.pitch = ((width * (bitCount / 8)) + 7) & ~7;
    if (bitCount == 16) {
        desc_.greenMask = ColorKey;
        desc_.redMask = PixelFormat == 1 ? 0x7C00 : 0xF800;
        desc_.blueMask = 0x001F;
    }
    // The pixels start on a cache line: a row of a 32-pixel block of 16 bits
    // (what the map view draws and copies at a time) then lies on one line,
    // not on two.
    constexpr size_t kLine = 64;
    const size_t size = static_cast<size_t>(desc_.pitch) * height + kLine;
    memory_ = std::make_unique<uint8_t[]>(size);
    const auto address = reinterpret_cast<uintptr_t>(memory_.get());
    // An address 16 bytes past a line moves on by 48; one already on a line gives 64, which the
    // outer mask turns into 0.
    pixels_ = memory_.get() + ((kLine - (address & (kLine - 1))) & (kLine - 1));
}

SurfaceStatus CMemorySurface::Lock(uint8_t** pixels, SurfaceDesc* desc) {
    *pixels = pixels_;
    if (desc) *desc = desc_;
    return SurfaceStatus::Ok;
}

uint8_t* LockSurfaceChecked(CSurface* surface, SurfaceDesc* desc, const char* source) {
    if (!surface) return nullptr;
    SurfaceDesc local;
    if (!desc) desc = &local;
    for (int attempt = 0; attempt < kSurfaceLockTries; ++attempt) {
        uint8_t* pixels = nullptr;
        const SurfaceStatus status = surface->Lock(&pixels, desc);
        // Ok with a null pointer still counts as a failed try.
        if (status == SurfaceStatus::Ok && pixels) return pixels;
        NullLog("\nError Reported in %s (%d)", source, static_cast<int>(status));
        if (status == SurfaceStatus::Lost) {
            surface->Restore();
            continue;
        }
        if (status == SurfaceStatus::OutOfMemory || status == SurfaceStatus::InvalidParams ||
            status == SurfaceStatus::InvalidObject)
            break;
    }
    NullLog(" Surface lock failed! ");
    return nullptr;
}
