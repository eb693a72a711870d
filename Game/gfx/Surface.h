// Drawing surfaces: pixel memory with a pitch, locked around every access.
// Images keep their pixels in surfaces; the screen image wraps the display
// device's drawing surface.
#pragma once

#include <cstdint>
#include <memory>

enum class SurfaceStatus {
    Ok,
    StillDrawing, // busy: try again
    Lost,         // the memory behind it is gone: restore, then try again
    OutOfMemory,
    InvalidParams,
    InvalidObject,
    Failed,
};

// Width, height, pitch in bytes, bit count and colour masks of a surface.
struct SurfaceDesc {
    int width = 0;
    int height = 0;
    int pitch = 0;
    int bitCount = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
};

class CSurface {
public:
    virtual ~CSurface() = default;
    // Locks the surface; on success *pixels points at row 0 and desc is
    // filled (pitch included).
    virtual SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) = 0;
    virtual SurfaceStatus Unlock() = 0;
    // Brings a lost surface back.
    virtual SurfaceStatus Restore() { return SurfaceStatus::Ok; }
    // The description as the surface was made (pitch known after a lock).
    virtual SurfaceDesc Describe() const = 0;

    // The source colour key used by fast blits from this surface.
    bool hasColorKey = false;
    uint16_t colorKey = 0;
};

// A surface in plain memory, cleared to zero. 8-bit surfaces hold one byte
// per pixel; 16-bit ones hold screen pixels. The pixels start on a 64-byte
// cache line; rows are 8-byte aligned.
class CMemorySurface : public CSurface {
public:
    CMemorySurface(int width, int height, int bitCount);
    SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) override;
    SurfaceStatus Unlock() override { return SurfaceStatus::Ok; }
    SurfaceDesc Describe() const override { return desc_; }

private:
    SurfaceDesc desc_;
    std::unique_ptr<uint8_t[]> memory_;
    uint8_t* pixels_ = nullptr;
};

// How often a lock is tried before it is given up as failed.
constexpr int kSurfaceLockTries = 26;

// Locks a surface, restoring it when lost and trying again while it is busy
// or lost, at most kSurfaceLockTries times. Out of memory, invalid
// parameters and invalid objects end the tries at once. Answers the pixel
// pointer, or null when no lock succeeded (" Surface lock failed! " goes to
// the null log, with the source name for the error report).
uint8_t* LockSurfaceChecked(CSurface* surface, SurfaceDesc* desc, const char* source);
