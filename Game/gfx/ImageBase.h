// Images: rectangles of 8-bit palette indices or 16-bit screen pixels, held
// in a surface or, once compressed, as a run-length frame strip; the blit
// that copies one image into another with clipping, wrap-around, zoom and
// colour keys; and the drawing primitives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/GfxAccess.h"

class CSurface;

enum ImageKind : int {
    kImageVideo = 0,         // surface of the screen format, colour-keyed fast blits
    kImageSystem = 1,        // system memory, drawn by the software kernels
    kImageScreen = 2,        // wraps the display's drawing surface; never a source
    kImageStripLighten = 3,  // frame strip, lighten kernel
    kImageStripBlend = 4,    // frame strip, blend kernel
    kImageStripMultiply = 5, // frame strip, multiply kernel
    kImageVideoFrame = 6,    // surface written by the video player
};

struct BlitParams {
    int x = 0; // destination point
    int y = 0;
    GfxRect source;                     // right and bottom exclusive, in source pixels
    const GfxRect* clip = nullptr;      // in target pixels; the whole target when null
    class CImageBase* target = nullptr; //
    const GfxRect* occluder = nullptr;  // nothing is drawn wholly inside it
};

// One triangle of a batch fill: corners, strip positions at the corners and
// the colour strip (unused by shadows).
struct GfxTriangle {
    int xs[3];
    int ys[3];
    int us[3];
    const uint16_t* strip = nullptr;
};

// The colour runs a batch of triangles writes on an image of one size, in
// the order written: drawn again, they leave what the triangles would, for
// as long as nothing the triangles depend on changes. A run may instead
// halve the pixels it lies on, as often as its count of times says.
struct GfxRuns {
    struct Run {
        uint16_t row, x, count;
        uint16_t times; // 0: the run's colours; else halved that often
    };
    int width = 0, height = 0;
    std::vector<Run> runs;
    std::vector<uint16_t> pixels; // the runs' pixels one after another
};

// Run-length frames of an 8-bit image; see CImageBase::CompressFrames.
struct FrameStrip {
    uint16_t frameCount = 0;
    uint16_t frameWidth = 0;
    uint16_t height = 0;
    int currentFrame = 0;
    std::vector<std::vector<uint8_t>> codes; // per frame
    // Per frame, the offset into codes where each row starts (height + 1
    // entries, the last one the end), so that clipped and zoomed draws go
    // straight to the rows they show.
    std::vector<std::vector<uint32_t>> rowStarts;
};

// The fade tables (32 x 32, built by BuildFadeTables): MultiplyTable (i, j)
// = i x j / 32 in two equal copies, LightenTable (i, j) = i + (32 - i) x j /
// 32.
extern uint8_t MultiplyTable[32][32];
extern uint8_t MultiplyTableCopy[32][32];
extern uint8_t LightenTable[32][32];
void BuildFadeTables();

class CPalette;

class CImageBase : public CBitmap, public CGfxAccess {
public:
    CImageBase();
    ~CImageBase() override;

    // Address of a pixel (locks the image); null when it cannot be locked.
    uint8_t* PixelAddress(int x, int y) override;
    // Locks the image and answers the pixel pointer, or null. Locks do not
    // nest: a second lock answers the same pointer, and the first Unlock
    // ends the lock.
    uint8_t* Lock() override;
    void Unlock() override;
    // Lock and unlock the surface for writing straight into it (video
    // player, minimap).
    uint8_t* DeviceLock();
    void DeviceUnlock();
    // Wraps a surface (the screen's drawing surface) and takes its pitch.
    // The image does not own it.
    void AttachSurface(CSurface* surface);
    CSurface* GetSurface() const { return surface_; }

    // Index 0 or 1 of an 8-bit image, ColorKey in a 16-bit one; false for
    // images drawn through a frame strip; true outside the image.
    bool IsTransparentAt(int x, int y);

    // Copies the source rectangle to the target; false when nothing is
    // visible (wholly clipped, or wholly behind the occluder).
    bool Blit(const BlitParams& params);
    bool BlitAt(int x, int y, CImageBase* target);
    // Copies the whole image to (x, y) of the target reading from (originX,
    // originY) on, wrapping both ways; stops at the target's edges.
    void CopyWrapped(int x, int y, int originX, int originY, CImageBase* target);
    // Source rows fromRow..toRow-1 of that copy, between pixels the caller
    // holds locked (sp this image's, tp the target's): threads may copy
    // different rows at once.
    void CopyWrappedRows(const uint8_t* sp, int x, int y, int originX, int originY,
                         const CImageBase& target, uint8_t* tp, int fromRow, int toRow) const;
    void SetWrapOrigin(int x, int y);
    void ScrollWrapped(int dx, int dy);

    // Primitives (all lock on entry and unlock on return).
    void ClearToColorKey();
    void Fill(uint16_t colour);
    void Fill8(uint8_t value);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawSmoothLine(int x1, int y1, int x2, int y2);
    void DarkenRect(const GfxRect& rect);
    void FadeRect(const GfxRect& rect, int level);
    void TintRect(const GfxRect& rect, float fr, float fg, float fb);
    void FloodFill(int x, int y, uint16_t colour);
    // A triangle filled from a colour strip (strip positions interpolated
    // across it) or, with a non-zero offset, a shadow that halves what it
    // covers. Answers 0 when the image is refused (taller than 1280 rows).
    int FillTriangle(const int xs[3], const int ys[3], const int stripPositions[3],
                     const uint16_t* strip, int stripLength, int dx, int dy);
    // The triangles in order under one lock, each filled as FillTriangle
    // fills it (its own strip, the same length and offset for all): a band
    // of many small triangles costs little more than its pixels.
    int FillTriangles(const GfxTriangle* triangles, size_t count, int stripLength, int dx, int dy);
    // What FillTriangles without an offset would write here, kept as runs
    // instead (answers as FillTriangles, and 0 for images wider than 65535);
    // DrawRuns writes them, or answers 0 when they were made for another size.
    int RecordTriangles(const GfxTriangle* triangles, size_t count, int stripLength,
                        GfxRuns& out) const;
    int DrawRuns(const GfxRuns& runs);
    // What FillTriangles with the offset (dx, dy) and then without one would
    // leave here, as one set of runs in row order: the colours as they end
    // up, and the shadow only where the colours leave it showing. Answers
    // as RecordTriangles.
    int RecordShadedTriangles(const GfxTriangle* triangles, size_t count, int stripLength, int dx,
                              int dy, GfxRuns& out) const;
    void FillByteTriangle(const int xs[3], const int ys[3], uint8_t value);

    // Turns an 8-bit System image of frameCount frames side by side into a
    // frame strip and drops its pixels; false for 16-bit images and for
    // images that already have a strip.
    bool CompressFrames(int frameCount);
    const FrameStrip* GetFrameStrip() const { return strip_.get(); }
    // Run lengths used by the encoder (a row of n pixels from position i).
    static int CountLiteralRun(const uint8_t* row, int i, int n);
    static int CountRepeatRun(const uint8_t* row, int i, int n);

    // Loading (used by CImage): false when the file cannot be used.
    bool LoadVideoSurface(const std::string& path);
    bool LoadSystemSurface(const std::string& path);

    int blendLevel = 31; // weight when drawn in the StripBlend kind
    std::string fileName;
    int kind = kImageSystem;
    bool deviceLocked = false;
    int zoomShift = 0; // 0..4
    CPalette* palette = nullptr;
    int wrapOriginX = 0;
    int wrapOriginY = 0;
    int shade = 0; // 0 normal, 1 dark, 2 bright
    bool hasKeyPixels = false;
    bool compressed = false;
    int lockLevel = 0;
    // Pen of the line primitives: a screen pixel.
    uint16_t penColor = 0;

protected:
    void SetSurface(std::unique_ptr<CSurface> surface);
    void ReleaseSurface();
    void DrawStrip(CImageBase* target, int x0, int y0, int left, int top, int right, int bottom);

private:
    bool LoadSurface(const std::string& path, bool video);

    CSurface* surface_ = nullptr;
    std::unique_ptr<CSurface> ownedSurface_;
    std::unique_ptr<FrameStrip> strip_;
};

class CImage : public CImageBase {
public:
    // Loads a BMP file. memoryKind 0 prefers a Video surface, 1 a System
    // one, 2 makes a Screen wrapper without loading. A file that cannot be
    // loaded gives the picture "gfx\dummy.bmp".
    CImage(const std::string& path, int memoryKind, bool compressed);
    // A blank image named "sized image" of the given kind.
    CImage(int width, int height, int bitsPerPixel, int kind);
};
