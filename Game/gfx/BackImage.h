// The screen's back image (BackImage) between presents.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/GfxAccess.h"

class CImageBase;

// The caller is about to draw every pixel of the back image before anything
// reads it: what the last present left there need not be filled in again.
void WillDrawWholeBackImage();

// Which tiles of 32 x 32 pixels of a picture something drew on: however many
// small drawings (glyphs, icons, counters) come between two frames, what
// they cover is known at the cost of a byte a tile. The first few drawings
// are also kept as they are, which cover less than their tiles.
class CDrawnTiles {
public:
    static constexpr int kSide = 32;
    static constexpr size_t kMostExact = 32;

    // A picture of width x height pixels with nothing drawn on it.
    void Reset(int width, int height);
    // The tiles `at` touches (cut to the picture; an empty rectangle marks
    // nothing).
    void Mark(const GfxRect& at);
    void MarkAll();
    bool Any() const;
    bool IsMarked(int column, int row) const;
    // Rectangles that cover every pixel drawn on, cut to the picture: the
    // marked rectangles themselves while there were at most kMostExact of
    // them, else TileRects().
    std::vector<GfxRect> Rects() const;
    // The marked tiles as rectangles of pixels cut to the picture, the runs
    // of a tile row merged with the same run of the rows below: each pixel
    // of a marked tile lies in exactly one.
    std::vector<GfxRect> TileRects() const;

private:
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
    std::vector<GfxRect> exact_;
    bool tooMany_ = false;
};

// What the back image's pixels hold: what a caller made of them when it last
// brought them up to date (its own number for it), and the tiles drawn over
// since, the cursor's included.
struct SBackImagePast {
    uint64_t content = 0;
    CDrawnTiles drawn;
};
// The back image's pixels as they are, without filling them in from what the
// display showed: false, taking nothing, when what they hold is not known
// (something drew over them without saying where, another present came
// between, a mode was set) or they are locked. The caller then brings them
// up to date itself.
bool TakeBackImagePast(SBackImagePast& past);
// Moves the back image's picture: pixel (x, y) becomes what (x + dx, y + dy)
// was; the pixels that come in from beyond an edge are undefined. False,
// moving nothing, where the back image cannot move so (or is locked, or not
// taken as it is).
bool ScrollBackImage(int dx, int dy);
// The caller brought the back image up to date: its pixels hold `content`
// (not 0) with nothing drawn over it yet.
void BackImageBroughtUpToDate(uint64_t content);
// Every record of what the pixels hold is dropped: the display's buffers
// were written by other means.
void ForgetBackImagePast();

// While it lives, locks of `target`, when it is the back image, draw only
// inside `at` (screen pixels); an empty `at` says they only read.
class CBackImageDrawing {
public:
    CBackImageDrawing(const CImageBase* target, const GfxRect& at);
    ~CBackImageDrawing();
    CBackImageDrawing(const CBackImageDrawing&) = delete;
    CBackImageDrawing& operator=(const CBackImageDrawing&) = delete;

private:
    bool active_;
};
