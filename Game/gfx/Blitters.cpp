// The software blitters: 8-bit and 16-bit kernels, the fade tables, and the
// run-length frame strips with their five drawing modes.
#include <algorithm>
#include <cstring>

#include "gfx/BackImage.h"
#include "gfx/BlitKernels.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/PixelFormat.h"

// Indexed [channel][level], both 0..31. MultiplyTable feeds the blend tables that DrawStrip
// builds, while MultiplyPixel reads the copy.
uint8_t MultiplyTable[32][32];
uint8_t MultiplyTableCopy[32][32];
// Raises a channel toward full: level 0 returns the channel itself, and the largest entry is 31,
// so a result still fits five bits.
uint8_t LightenTable[32][32];

// The casts cut fractions off. For channel 20 at level 16 the multiply tables hold 20 * 16 / 32 =
// 10 and the lighten table holds 20 + 12 * 16 / 32 = 26.
void BuildFadeTables() {
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j) {
            const float product = static_cast<float>(i) * static_cast<float>(j) / 32.0f;
            MultiplyTable[i][j] = static_cast<uint8_t>(product);
            MultiplyTableCopy[i][j] = static_cast<uint8_t>(product);
            LightenTable[i][j] = static_cast<uint8_t>(
                static_cast<float>(i) + static_cast<float>(32 - i) * static_cast<float>(j) / 32.0f);
        }
}

namespace {
// The tables are ready before anything can draw.
const bool fadeTablesBuilt = (BuildFadeTables(), true);
} // namespace

namespace {

// Index 0 leaves the pixel, 1 halves it, others take the table's colour.
inline uint16_t Shade8(uint8_t index, uint16_t d, const uint32_t* table, uint32_t half) {
    // The table is read for indices 0 and 1 too, although their result is dropped, so it needs
    // readable entries from 0 on. In exchange the choice needs no branch.
    const uint16_t colour = static_cast<uint16_t>(table[index]);
    // The shift moves the lowest bit of one channel into the top of the next; the mask clears
    // those strays.
    const uint16_t shadow = static_cast<uint16_t>((d >> 1) & half);
    const uint16_t low = index == 1 ? shadow : d;
    return index > 1 ? colour : low;
}

// Whether n pixels from a and n from b share no pixel (an image blitted
// onto itself may overlap).
inline bool Disjoint(const uint16_t* a, const uint16_t* b, int n) {
    // Compared as integers, because ordering pointers into different buffers has no defined result
    // in C++.
    const auto x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
    const uintptr_t bytes = 2 * static_cast<uintptr_t>(n);
    return x + bytes <= y || y + bytes <= x;
}

} // namespace

namespace gfx {

// The source columns and the target x are rounded down to even: left 3 and right 8 copy columns 2
// to 7. Target bounds are tested for each row and pixel, so a negative x or y still shows the part
// that is inside. The source rectangle is not checked and must lie within src.
void Blit8To8(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y) {
    const int left = s.left & ~1, right = s.right & ~1;
    x &= ~1;
    for (int sy = s.top; sy < s.bottom; ++sy) {
        const int ty = y + sy - s.top;
        if (ty < 0 || ty >= dst.height) continue;
        const uint8_t* in = src.Row8(sy);
        uint8_t* out = dst.Row8(ty);
        for (int sx = left; sx < right; ++sx) {
            const int tx = x + sx - left;
            if (tx < 0 || tx >= dst.width) continue;
            if (in[sx] != 0) out[tx] = in[sx];
        }
    }
}

// The size is cut at the right and bottom edges only; a negative x or y draws nothing at all.
// Columns are rounded down to even before the zoom divides them.
void Blit16To16(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, int zoom,
                bool keyed) {
    const int left = s.left & ~1;
    int w = ((s.right & ~1) - left) >> zoom;
    int h = (s.bottom - s.top) >> zoom;
    w = std::min(w, dst.width - x);
    h = std::min(h, dst.height - y);
    if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
    if (keyed) {
        const uint16_t key = ColorKey;
        const ptrdiff_t step = ptrdiff_t{1} << zoom;
        for (int j = 0; j < h; ++j) {
            // Target row j takes source row top + j * 2^zoom; with top 4 and zoom 2, row 3 comes
            // from source row 16.
            const uint16_t* in = src.Row16(s.top + (j << zoom)) + left;
            uint16_t* out = dst.Row16(y + j) + x;
            // Written back whole so that the row loop has no branch; a key
            // pixel writes what was there.
            if (zoom == 0 && Disjoint(out, in, w)) {
                CopyKeyedRow(out, in, w, key);
            } else if (zoom == 0) {
                // Source and target share pixels here, which CopyKeyedRow does not allow, so the
                // pixels go one by one from left to right.
                for (int i = 0; i < w; ++i)
                    out[i] = in[i] != key ? in[i] : out[i];
            } else {
                for (int i = 0; i < w; ++i) {
                    const uint16_t p = in[i * step];
                    out[i] = p != key ? p : out[i];
                }
            }
        }
    } else {
        // Without a key the zoom shrinks the area but nothing is sampled: a 64x32 source at zoom 1
        // copies its top left 32x16 pixels unscaled.
        for (int j = 0; j < h; ++j)
            std::memcpy(dst.Row16(y + j) + x, src.Row16(s.top + j) + left,
                        2 * static_cast<size_t>(w));
    }
}

// Unlike the 16-bit kernels this one accepts any x and y, since positions wrap. The source
// rectangle must lie within src, and table must cover every index that occurs in it.
void Blit8To16(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, int zoom,
               const uint32_t* table) {
    const int left = s.left & ~1;
    int w = (s.right & ~1) - left;
    // At zoom 1 the mask clears the low two bits: 14 source columns become 12 and give 6 target
    // pixels.
    w &= ~((2 << zoom) - 1); // a whole number of destination pairs
    const int h = s.bottom - s.top;
    if (w <= 0 || (zoom == 0 ? h < 2 : h < (2 << zoom))) return;
    // Must come before the remainders below, which divide by these sizes.
    if (dst.width <= 0 || dst.height <= 0) return;
    const int dw = w >> zoom, dh = h >> zoom;
    const uint32_t half = HalfMask();
    // The remainder of a negative number is negative in C++, hence the second step: x = -5 on a
    // width of 640 gives -5, then 635. A start already in range is unchanged.
    x = ((x % dst.width) + dst.width) % dst.width;
    y = ((y % dst.height) + dst.height) % dst.height;
    for (int j = 0; j < dh; ++j) {
        const uint8_t* in = src.Row8(s.top + (j << zoom)) + left;
        uint16_t* out = dst.Row16((y + j) % dst.height);
        // Past the right edge the row goes on at the start of the same row.
        for (int i = 0; i < dw;) {
            // Each turn draws up to the right edge. With width 640, x = 630 and dw = 20, the first
            // turn draws 10 pixels at 630 and the second 10 at column 0.
            const int tx = (x + i) % dst.width;
            const int n = std::min(dw - i, dst.width - tx);
            uint16_t* o = out + tx;
            // i counts target pixels, so the source moves on by i * 2^zoom bytes.
            const uint8_t* from = in + (static_cast<ptrdiff_t>(i) << zoom);
            // Every pixel is written back, what was there for index 0, so
            // that the row has no branch.
            if (zoom == 0) {
                // Eight transparent pixels at a time leave the target as it is.
                int k = 0;
                for (; k + 8 <= n; k += 8) {
                    uint64_t eight;
                    // memcpy reads the eight indices at any alignment; the value is zero exactly
                    // when all eight are index 0.
                    std::memcpy(&eight, from + k, sizeof eight);
                    if (eight == 0) continue;
                    for (int e = k; e < k + 8; ++e)
                        o[e] = Shade8(from[e], o[e], table, half);
                }
                for (; k < n; ++k)
                    o[k] = Shade8(from[k], o[k], table, half);
            } else {
                for (int k = 0; k < n; ++k)
                    o[k] = Shade8(from[static_cast<ptrdiff_t>(k) << zoom], o[k], table, half);
            }
            i += n;
        }
    }
}

// No pixel conversion takes place, so the row length is the smallest of three byte counts: the
// rectangle, the room in the target and what the source row has left. A negative x or y copies
// nothing.
void CopyRows(const PixelView& src, GfxRect s, int srcBytesPerPixel, const PixelView& dst,
              int dstBytesPerPixel, int x, int y) {
    if (x < 0 || y < 0) return;
    size_t bytes = static_cast<size_t>(s.right - s.left) * dstBytesPerPixel;
    // The max keeps a start beyond the right edge from turning into a huge unsigned count; the
    // length becomes 0 instead.
    bytes = std::min(bytes, static_cast<size_t>(std::max(0, dst.width - x)) * dstBytesPerPixel);
    bytes =
        std::min(bytes, static_cast<size_t>(std::max(0, src.width - s.left)) * srcBytesPerPixel);
    for (int sy = s.top; sy < s.bottom; ++sy) {
        const int ty = y + sy - s.top;
        // Target rows only grow and start at y >= 0, so the first one past the bottom ends the
        // copy.
        if (ty >= dst.height) break;
        std::memcpy(dst.Row8(ty) + static_cast<size_t>(x) * dstBytesPerPixel,
                    src.Row8(sy) + static_cast<size_t>(s.left) * srcBytesPerPixel, bytes);
    }
}

// Takes the key from the caller instead of ColorKey and does not round columns to even. As in
// Blit16To16, a negative x or y draws nothing.
void FastBlit(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, bool keyed,
              uint16_t key) {
    const int w = std::min(s.right - s.left, dst.width - x);
    const int h = std::min(s.bottom - s.top, dst.height - y);
    if (w <= 0 || h <= 0 || x < 0 || y < 0) return;
    for (int j = 0; j < h; ++j) {
        const uint16_t* in = src.Row16(s.top + j) + s.left;
        uint16_t* out = dst.Row16(y + j) + x;
        if (!keyed) {
            std::memcpy(out, in, 2 * static_cast<size_t>(w));
            continue;
        }
        // The row helper reads and writes several pixels at once, so it is used only when the two
        // rows share none.
        if (Disjoint(out, in, w)) {
            CopyKeyedRow(out, in, w, key);
            continue;
        }
        for (int i = 0; i < w; ++i)
            out[i] = in[i] != key ? in[i] : out[i];
    }
}

} // namespace gfx

// Answers 0 when no literal can start at i, which sends CompressFrames to CountRepeatRun. In the
// row 5 6 7 7 0 the run from 0 is 2 long, because the first 7 equals its neighbour. The last pixel
// is left out since it has no neighbour to compare.
int CImageBase::CountLiteralRun(const uint8_t* row, int i, int n) {
    int count = 0;
    // Never the row's last pixel, never index 0 or 1, never equal to the
    // right neighbour; at most 62.
    while (count < 62 && i + count < n - 1) {
        const uint8_t v = row[i + count];
        if (v == 0 || v == 1 || v == row[i + count + 1]) break;
        ++count;
    }
    return count;
}

// Needs i < n. It answers at least 1, so the compressing loop always moves on, and at most 63, the
// largest count that six bits hold: 100 equal pixels become runs of 63 and 37.
int CImageBase::CountRepeatRun(const uint8_t* row, int i, int n) {
    int count = 1;
    while (count < 63 && i + count < n && row[i + count] == row[i])
        ++count;
    return count;
}

// Turns an 8-bit image, its frames side by side, into a strip of run codes. A false answer leaves
// the pixels in place; success frees them, and a second call is then refused because strip_ is
// set.
bool CImageBase::CompressFrames(int frameCount) {
    if (bytesPerPixel != 1 || strip_ || frameCount <= 0 || width <= 0 || height <= 0) return false;
    uint8_t* p = Lock();
    if (!p) return false;
    auto strip = std::make_unique<FrameStrip>();
    strip->frameCount = static_cast<uint16_t>(frameCount);
    // Columns left over by the division are dropped: a width of 100 in 3 frames gives 33 each, and
    // the last column is not stored.
    strip->frameWidth = static_cast<uint16_t>(width / frameCount);
    strip->height = static_cast<uint16_t>(height);
    const int fw = strip->frameWidth;
    strip->codes.resize(frameCount);
    strip->rowStarts.resize(frameCount);
    for (int f = 0; f < frameCount; ++f) {
        std::vector<uint8_t>& out = strip->codes[f];
        std::vector<uint32_t>& rowStarts = strip->rowStarts[f];
        rowStarts.reserve(static_cast<size_t>(height) + 1);
        // Counting pass, then the writing pass into exactly that much.
        for (int pass = 0; pass < 2; ++pass) {
            // Must count the same bytes that the second pass writes: 1 + n for a literal run, 1
            // for a run of index 0 or 1, 2 for another repeat.
            size_t bytes = 0;
            for (int y = 0; y < height; ++y) {
                // Each row starts on a fresh code, so DrawStripRows can jump straight to any row.
                if (pass == 1) rowStarts.push_back(static_cast<uint32_t>(out.size()));
                const uint8_t* row =
                    p + static_cast<size_t>(y) * pitch + static_cast<size_t>(f) * fw;
                for (int i = 0; i < fw;) {
                    int n = CountLiteralRun(row, i, fw);
                    if (n > 0) {
                        if (pass == 1) {
                            // The top two bits hold the type and the low six the count: 0 for
                            // index 0, 1 for index 1, 2 for a repeat followed by its index, 3 for
                            // literals. The row 5 6 7 7 0 becomes C2 05 06 82 07 01.
                            out.push_back(static_cast<uint8_t>(0xC0 + n));
                            out.insert(out.end(), row + i, row + i + n);
                        }
                        bytes += 1 + n;
                    } else {
                        n = CountRepeatRun(row, i, fw);
                        const uint8_t v = row[i];
                        if (v == 0 || v == 1) {
                            if (pass == 1)
                                out.push_back(static_cast<uint8_t>((v == 1 ? 0x40 : 0) + n));
                            bytes += 1;
                        } else {
                            if (pass == 1) {
                                out.push_back(static_cast<uint8_t>(0x80 + n));
                                out.push_back(v);
                            }
                            bytes += 2;
                        }
                    }
                    i += n;
                }
            }
            if (pass == 0) out.reserve(bytes);
        }
        // One entry more than there are rows, as the end of row y is read from entry y + 1.
        rowStarts.push_back(static_cast<uint32_t>(out.size()));
    }
    Unlock();
    strip_ = std::move(strip);
    // The strip replaces the pixels.
    ReleaseSurface();
    FreePixels();
    compressed = true;
    return true;
}

namespace {

// The channels of a screen pixel as Split5 and Join5 take them, fixed at
// compile time for one pixel format (0: 5-6-5, 1: 5-5-5).
template <int Format> struct Channels5Of {
    static constexpr int kRedShift = Format == 1 ? 10 : 11;
    static constexpr int kGreenShift = Format == 1 ? 5 : 6;
    static constexpr uint16_t kHalfMask = Format == 1 ? 0x3DEF : 0x7BEF;
    // What Join5(Split5(p)) keeps of p.
    static constexpr uint16_t kKeep5 = Format == 1 ? 0x7FFF : 0xFFDF;

    static int R(uint32_t p) { return static_cast<int>(p >> kRedShift) & 31; }
    static int G(uint32_t p) { return static_cast<int>(p >> kGreenShift) & 31; }
    static int B(uint32_t p) { return static_cast<int>(p) & 31; }
    // Each channel must already be 0..31, otherwise its bits spill into the next one.
    static uint16_t Join(int r, int g, int b) {
        return static_cast<uint16_t>((r << kRedShift) | (g << kGreenShift) | b);
    }
};

enum StripMode { kModePlain, kModeLighten, kModeBlend, kModeMultiply };

// Everything one strip draw needs, worked out once before its rows.
struct StripJob {
    // codes and rowStarts belong to the strip and target to the locked image, so a job must not be
    // used after the target is unlocked.
    const uint8_t* codes;
    const uint32_t* rowStarts;
    uint8_t* target;
    int pitch;
    int zoom;
    int firstRow, endRow; // drawn rows r (source row r << zoom)
    int colLo, colHi;     // drawn source columns, colLo a multiple of 2^zoom
    // Target position of the frame's column 0 and row 0; either may be negative when the frame
    // starts outside the target.
    int x0, y0;
    const uint32_t* table;
    // Blend: the change of a channel d toward s, indexed by s - d + 32, and
    // a channel blended toward its own half.
    int8_t toward[64];
    uint8_t towardHalf[32];
};

template <int Format> uint16_t LightenPixel(uint16_t d, int level) {
    using C = Channels5Of<Format>;
    return C::Join(LightenTable[C::R(d)][level], LightenTable[C::G(d)][level],
                   LightenTable[C::B(d)][level]);
}

template <int Format> uint16_t MultiplyPixel(uint16_t d, int level) {
    using C = Channels5Of<Format>;
    return C::Join(MultiplyTableCopy[C::R(d)][level], MultiplyTableCopy[C::G(d)][level],
                   MultiplyTableCopy[C::B(d)][level]);
}

// The change is looked up by difference, so no multiplication is needed per pixel. At level 16, d
// = 10 and s = 30 read entry 52, which is +10, and give 20; swapped, entry 12 is -10 and again
// gives 20. The result stays between d and s, so Join's range holds.
template <int Format> uint16_t BlendPixel(uint16_t d, uint32_t s, const int8_t* toward) {
    using C = Channels5Of<Format>;
    const int r = C::R(d), g = C::G(d), b = C::B(d);
    return C::Join(r + toward[C::R(s) - r + 32], g + toward[C::G(s) - g + 32],
                   b + toward[C::B(s) - b + 32]);
}

template <int Format> uint16_t BlendHalfPixel(uint16_t d, const uint8_t* towardHalf) {
    using C = Channels5Of<Format>;
    return C::Join(towardHalf[C::R(d)], towardHalf[C::G(d)], towardHalf[C::B(d)]);
}

// One run of a row: n target pixels from out on, the source every `step`
// pixels from `literal` on (type 3) or the single index v (type 2).
template <int Format, int Mode, int Step>
inline void DrawRun(const StripJob& job, int type, uint16_t* out, int n, const uint8_t* literal,
                    uint8_t v, int step) {
    using C = Channels5Of<Format>;
    // A Step of 1 makes the stride a compile-time constant for unzoomed drawing; 0 selects the
    // run-time step.
    const int stride = Step ? Step : step;
    if (type == 0) {
        // Only the multiply mode draws where the strip is empty.
        if constexpr (Mode == kModeMultiply) std::fill_n(out, n, uint16_t{0});
        return;
    }
    if (type == 1) {
        if constexpr (Mode == kModePlain) {
            for (int k = 0; k < n; ++k)
                out[k] = static_cast<uint16_t>((out[k] >> 1) & C::kHalfMask);
        } else if constexpr (Mode == kModeLighten) {
            // Lightening by level 0 leaves every channel as it is.
            for (int k = 0; k < n; ++k)
                out[k] = static_cast<uint16_t>(out[k] & C::kKeep5);
        } else if constexpr (Mode == kModeBlend) {
            for (int k = 0; k < n; ++k)
                out[k] = BlendHalfPixel<Format>(out[k], job.towardHalf);
        } else {
            // Index 1 gives level 1 >> 3 = 0, and multiplying by level 0 makes every channel 0, so
            // the run is simply filled with black.
            std::fill_n(out, n, uint16_t{0});
        }
        return;
    }
    const uint32_t* table = job.table;
    if (type == 2) {
        if constexpr (Mode == kModePlain) {
            std::fill_n(out, n, static_cast<uint16_t>(table[v]));
        } else if constexpr (Mode == kModeLighten) {
            // Here the index is a strength, not a colour: v >> 3 maps 0..255 to levels 0..31, and
            // the palette is not read.
            for (int k = 0; k < n; ++k)
                out[k] = LightenPixel<Format>(out[k], v >> 3);
        } else if constexpr (Mode == kModeBlend) {
            const uint32_t s = table[v];
            for (int k = 0; k < n; ++k)
                out[k] = BlendPixel<Format>(out[k], s, job.toward);
        } else {
            // Index 255 has to be skipped, because its level 31 would still darken: 31 * 31 / 32
            // is cut to 30.
            if (v == 255) return;
            for (int k = 0; k < n; ++k)
                out[k] = MultiplyPixel<Format>(out[k], v >> 3);
        }
        return;
    }
    // Literals hold no index 0 or 1, since CountLiteralRun stops at them, so there is no test for
    // empty or shadow pixels here.
    for (int k = 0; k < n; ++k) {
        const uint8_t index = literal[static_cast<ptrdiff_t>(k) * stride];
        if constexpr (Mode == kModePlain) {
            out[k] = static_cast<uint16_t>(table[index]);
        } else if constexpr (Mode == kModeLighten) {
            out[k] = LightenPixel<Format>(out[k], index >> 3);
        } else if constexpr (Mode == kModeBlend) {
            out[k] = BlendPixel<Format>(out[k], table[index], job.toward);
        } else {
            if (index != 255) out[k] = MultiplyPixel<Format>(out[k], index >> 3);
        }
    }
}

// The visible rows of a strip frame, run by run: each run is cut to the
// drawn columns once and drawn whole.
template <int Format, int Mode, int Step> void DrawStripRows(const StripJob& job) {
    const int z = job.zoom;
    const int mask = (1 << z) - 1;
    for (int r = job.firstRow; r < job.endRow; ++r) {
        const int sourceRow = r << z;
        const uint8_t* at = job.codes + job.rowStarts[sourceRow];
        const uint8_t* const end = job.codes + job.rowStarts[sourceRow + 1];
        uint16_t* row = reinterpret_cast<uint16_t*>(job.target +
                                                    static_cast<ptrdiff_t>(job.y0 + r) * job.pitch);
        int c = 0;
        while (at < end) {
            const uint8_t code = *at++;
            const int type = code >> 6;
            const int count = code & 63;
            const uint8_t* literal = nullptr;
            uint8_t v = 0;
            if (type == 2) {
                // A code whose data would pass the row's end stops this row, so nothing is read
                // from beyond it.
                if (at >= end) break;
                v = *at++;
            } else if (type == 3) {
                if (count > end - at) break;
                literal = at;
                at += count;
            }
            const int from = c;
            c += count;
            // Rounds up to the next sampled column. At zoom 1 a run over columns 3 to 7 gives a =
            // 4, b = 8 and n = 2: columns 4 and 6 land at x0 + 2 and x0 + 3, and a literal is read
            // from its second byte on.
            const int a = (std::max(from, job.colLo) + mask) & ~mask;
            const int b = std::min(c, job.colHi);
            // Skips runs outside the drawn columns, and those too short to contain a sampled one;
            // c has already moved past them.
            if (a >= b) continue;
            const int n = ((b - a - 1) >> z) + 1;
            uint16_t* out = row + (job.x0 + (a >> z)); // never a pointer before the row
            DrawRun<Format, Mode, Step>(job, type, out, n, literal ? literal + (a - from) : nullptr,
                                        v, 1 << z);
        }
    }
}

template <int Format, int Mode> void DrawStripRowsAtZoom(const StripJob& job) {
    if (job.zoom == 0)
        DrawStripRows<Format, Mode, 1>(job);
    else
        DrawStripRows<Format, Mode, 0>(job);
}

// Mode and format are settled here, once per draw, so the pixel loops contain no test for either.
template <int Format> void DrawStripInFormat(const StripJob& job, int mode) {
    switch (mode) {
    case kModeLighten:
        DrawStripRowsAtZoom<Format, kModeLighten>(job);
        break;
    case kModeBlend:
        DrawStripRowsAtZoom<Format, kModeBlend>(job);
        break;
    case kModeMultiply:
        DrawStripRowsAtZoom<Format, kModeMultiply>(job);
        break;
    default:
        DrawStripRowsAtZoom<Format, kModePlain>(job);
        break;
    }
}

} // namespace

// Draws the current frame of a compressed image onto a 16-bit target. The rectangle is in frame
// pixels, while x0 and y0 are target pixels that the zoom does not scale. Without a strip, a
// fitting target or a valid frame it returns without drawing.
void CImageBase::DrawStrip(CImageBase* target, int x0, int y0, int left, int top, int right,
                           int bottom) {
    if (!strip_ || !target || target->bytesPerPixel != 2) return;
    const FrameStrip& strip = *strip_;
    const int frame = strip.currentFrame;
    if (frame < 0 || frame >= strip.frameCount) return;
    if (static_cast<size_t>(frame) >= strip.rowStarts.size()) return;
    const std::vector<uint32_t>& rowStarts = strip.rowStarts[frame];
    const int z = std::clamp(zoomShift, 0, 4);
    const int tw = target->width, th = target->height;

    StripJob job;
    job.zoom = z;
    // A pixel (col, row) of the frame is drawn when both are multiples of
    // 2^zoom, at (x0 + (col >> zoom), y0 + (row >> zoom)) inside the target.
    const int64_t rowLo = std::max<int64_t>(top >> z, -static_cast<int64_t>(y0));
    // The frame's own limit is its row count, rowStarts.size() - 1, divided by 2^zoom and rounded
    // up: 33 rows at zoom 1 allow 17, the last from source row 32. The 64-bit sums cannot overflow
    // for extreme positions.
    const int64_t rowHi =
        std::min<int64_t>({bottom >> z, static_cast<int64_t>(th) - y0,
                           static_cast<int64_t>(rowStarts.size() - 1 + ((1 << z) - 1)) >> z});
    // Columns left of the target are cut in source units: x0 = -5 at zoom 1 starts at column 10,
    // which lands on target column 0.
    const int64_t colLo =
        std::max<int64_t>(left, std::max<int64_t>(0, -static_cast<int64_t>(x0)) << z);
    const int64_t colHi = std::min<int64_t>(right, (static_cast<int64_t>(tw) - x0) << z);
    if (rowLo >= rowHi || colLo >= colHi) return;
    job.firstRow = static_cast<int>(rowLo);
    job.endRow = static_cast<int>(rowHi);
    job.colLo = static_cast<int>(colLo);
    job.colHi = static_cast<int>(colHi);
    job.x0 = x0;
    job.y0 = y0;

    const uint32_t* table = palette ? (shade == 1   ? palette->dark
                                       : shade == 2 ? palette->bright
                                                    : palette->normal)
                                    : nullptr;
    // Stands in when the image has no palette, so plain and blend drawing can look up colours
    // without a null test.
    static const uint32_t blackTable[256] = {};
    job.table = table ? table : blackTable;
    int mode = kModePlain;
    if (kind == kImageStripLighten) mode = kModeLighten;
    if (kind == kImageStripMultiply) mode = kModeMultiply;
    if (kind == kImageStripBlend) {
        mode = kModeBlend;
        // The level is the second index into MultiplyTable and must stay within 0..31.
        const int level = std::clamp(blendLevel, 0, 31);
        job.toward[0] = 0; // s - d never reaches -32
        // Entries 32 to 63 hold changes of 0 and upward, 1 to 31 the downward ones. Using the same
        // table for both signs cuts fractions toward zero either way.
        for (int k = 1; k < 64; ++k)
            job.toward[k] = static_cast<int8_t>(k >= 32 ? MultiplyTable[k - 32][level]
                                                        : -MultiplyTable[32 - k][level]);
        // The distance from c to its half is c - (c >> 1). For c = 31 that is 16; at level 16 the
        // table gives 8, so the entry is 23.
        for (int c = 0; c < 32; ++c)
            job.towardHalf[c] = static_cast<uint8_t>(c - MultiplyTable[c - (c >> 1)][level]);
    }

    // Columns colLo..colHi - 1 of the frame land in these target columns
    // (a pixel to spare each side).
    const CBackImageDrawing drawing(
        target, {x0 + static_cast<int>(colLo >> z) - 1, y0 + static_cast<int>(rowLo),
                 x0 + static_cast<int>((colHi + (1 << z) - 1) >> z) + 1, y0 + static_cast<int>(rowHi)});
    // The drawing object above is created before this lock and, being a local, is destroyed after
    // the Unlock at the end, or on the early return.
    uint8_t* tp = target->Lock();
    if (!tp) return;
    job.codes = strip.codes[frame].data();
    job.rowStarts = rowStarts.data();
    job.target = tp;
    job.pitch = target->pitch;
    // Any value other than 1 is drawn as 5-6-5.
    if (PixelFormat == 1)
        DrawStripInFormat<1>(job, mode);
    else
        DrawStripInFormat<0>(job, mode);
    target->Unlock();
}
