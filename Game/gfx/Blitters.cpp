// The software blitters: 8-bit and 16-bit kernels, the fade tables, and the
// run-length frame strips with their five drawing modes.
#include <algorithm>
#include <cstring>

#include "gfx/BlitKernels.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/PixelFormat.h"

uint8_t MultiplyTable[32][32];
uint8_t MultiplyTableCopy[32][32];
uint8_t LightenTable[32][32];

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

namespace gfx {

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
        for (int j = 0; j < h; ++j) {
            const uint16_t* in = src.Row16(s.top + (j << zoom)) + left;
            uint16_t* out = dst.Row16(y + j) + x;
            for (int i = 0; i < w; ++i) {
                const uint16_t p = in[i << zoom];
                if (p != key) out[i] = p;
            }
        }
    } else {
        for (int j = 0; j < h; ++j)
            std::memcpy(dst.Row16(y + j) + x, src.Row16(s.top + j) + left, 2 * static_cast<size_t>(w));
    }
}

void Blit8To16(const PixelView& src, GfxRect s, const PixelView& dst, int x, int y, int zoom,
               const uint32_t* table) {
    const int left = s.left & ~1;
    int w = (s.right & ~1) - left;
    w &= ~((2 << zoom) - 1); // a whole number of destination pairs
    const int h = s.bottom - s.top;
    if (w <= 0 || (zoom == 0 ? h < 2 : h < (2 << zoom))) return;
    if (dst.width <= 0 || dst.height <= 0) return;
    const int dw = w >> zoom, dh = h >> zoom;
    const uint32_t half = HalfMask();
    x = ((x % dst.width) + dst.width) % dst.width;
    y = ((y % dst.height) + dst.height) % dst.height;
    for (int j = 0; j < dh; ++j) {
        const uint8_t* in = src.Row8(s.top + (j << zoom)) + left;
        uint16_t* out = dst.Row16((y + j) % dst.height);
        // Past the right edge the row goes on at the start of the same row.
        for (int i = 0; i < dw;) {
            const int tx = (x + i) % dst.width;
            const int n = std::min(dw - i, dst.width - tx);
            uint16_t* o = out + tx;
            const uint8_t* from = in + (static_cast<ptrdiff_t>(i) << zoom);
            for (int k = 0; k < n; ++k) {
                const uint8_t index = from[static_cast<ptrdiff_t>(k) << zoom];
                if (index > 1)
                    o[k] = static_cast<uint16_t>(table[index]);
                else if (index == 1)
                    o[k] = static_cast<uint16_t>((o[k] >> 1) & half);
            }
            i += n;
        }
    }
}

void CopyRows(const PixelView& src, GfxRect s, int srcBytesPerPixel, const PixelView& dst,
              int dstBytesPerPixel, int x, int y) {
    if (x < 0 || y < 0) return;
    size_t bytes = static_cast<size_t>(s.right - s.left) * dstBytesPerPixel;
    bytes = std::min(bytes, static_cast<size_t>(std::max(0, dst.width - x)) * dstBytesPerPixel);
    bytes = std::min(bytes, static_cast<size_t>(std::max(0, src.width - s.left)) * srcBytesPerPixel);
    for (int sy = s.top; sy < s.bottom; ++sy) {
        const int ty = y + sy - s.top;
        if (ty >= dst.height) break;
        std::memcpy(dst.Row8(ty) + static_cast<size_t>(x) * dstBytesPerPixel,
                    src.Row8(sy) + static_cast<size_t>(s.left) * srcBytesPerPixel, bytes);
    }
}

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
        for (int i = 0; i < w; ++i)
            if (in[i] != key) out[i] = in[i];
    }
}

} // namespace gfx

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

int CImageBase::CountRepeatRun(const uint8_t* row, int i, int n) {
    int count = 1;
    while (count < 63 && i + count < n && row[i + count] == row[i]) ++count;
    return count;
}

bool CImageBase::CompressFrames(int frameCount) {
    if (bytesPerPixel != 1 || strip_ || frameCount <= 0 || width <= 0 || height <= 0) return false;
    uint8_t* p = Lock();
    if (!p) return false;
    auto strip = std::make_unique<FrameStrip>();
    strip->frameCount = static_cast<uint16_t>(frameCount);
    strip->frameWidth = static_cast<uint16_t>(width / frameCount);
    strip->height = static_cast<uint16_t>(height);
    const int fw = strip->frameWidth;
    strip->codes.resize(frameCount);
    for (int f = 0; f < frameCount; ++f) {
        std::vector<uint8_t>& out = strip->codes[f];
        // Counting pass, then the writing pass into exactly that much.
        for (int pass = 0; pass < 2; ++pass) {
            size_t bytes = 0;
            for (int y = 0; y < height; ++y) {
                const uint8_t* row = p + static_cast<size_t>(y) * pitch + static_cast<size_t>(f) * fw;
                for (int i = 0; i < fw;) {
                    int n = CountLiteralRun(row, i, fw);
                    if (n > 0) {
                        if (pass == 1) {
                            out.push_back(static_cast<uint8_t>(0xC0 + n));
                            out.insert(out.end(), row + i, row + i + n);
                        }
                        bytes += 1 + n;
                    } else {
                        n = CountRepeatRun(row, i, fw);
                        const uint8_t v = row[i];
                        if (v == 0 || v == 1) {
                            if (pass == 1) out.push_back(static_cast<uint8_t>((v == 1 ? 0x40 : 0) + n));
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

// What one drawn pixel of a strip becomes: code type 0 skip, 1 shadow, 2 an
// index (the palette colour given).
struct StripPixel {
    int kind;
    int blendLevel;
    const uint32_t* table;

    uint16_t Blend(uint16_t d, gfx::Channels5 s) const {
        gfx::Channels5 c = gfx::Split5(d);
        auto toward = [&](int dv, int sv) {
            return sv > dv ? dv + MultiplyTable[sv - dv][blendLevel]
                           : dv - MultiplyTable[dv - sv][blendLevel];
        };
        c.r = toward(c.r, s.r);
        c.g = toward(c.g, s.g);
        c.b = toward(c.b, s.b);
        return gfx::Join5(c);
    }

    // Answers false when the pixel stays as it is.
    bool Apply(uint16_t& d, int type, uint8_t index) const {
        switch (kind) {
        case kImageStripLighten: {
            if (type == 0) return false;
            const int level = type == 1 ? 0 : index / 8;
            gfx::Channels5 c = gfx::Split5(d);
            c.r = LightenTable[c.r][level];
            c.g = LightenTable[c.g][level];
            c.b = LightenTable[c.b][level];
            d = gfx::Join5(c);
            return true;
        }
        case kImageStripBlend: {
            if (type == 0) return false;
            if (type == 1) {
                gfx::Channels5 half = gfx::Split5(d);
                half.r >>= 1;
                half.g >>= 1;
                half.b >>= 1;
                d = Blend(d, half);
            } else {
                d = Blend(d, gfx::Split5(static_cast<uint16_t>(table[index])));
            }
            return true;
        }
        case kImageStripMultiply: {
            if (type != 2) {
                d = 0;
                return true;
            }
            if (index == 255) return false;
            const int level = index / 8;
            gfx::Channels5 c = gfx::Split5(d);
            c.r = MultiplyTableCopy[c.r][level];
            c.g = MultiplyTableCopy[c.g][level];
            c.b = MultiplyTableCopy[c.b][level];
            d = gfx::Join5(c);
            return true;
        }
        default:
            if (type == 0) return false;
            d = type == 1 ? gfx::HalvePixel(d) : static_cast<uint16_t>(table[index]);
            return true;
        }
    }
};

} // namespace

void CImageBase::DrawStrip(CImageBase* target, int x0, int y0, int left, int top, int right,
                           int bottom) {
    if (!strip_ || !target || target->bytesPerPixel != 2) return;
    const FrameStrip& strip = *strip_;
    const int frame = strip.currentFrame;
    if (frame < 0 || frame >= strip.frameCount) return;
    const uint32_t* table = palette ? (shade == 1 ? palette->dark : shade == 2 ? palette->bright : palette->normal)
                                    : nullptr;
    static const uint32_t blackTable[256] = {};
    if (!table) table = blackTable;
    const StripPixel pixel{kind, std::clamp(blendLevel, 0, 31), table};
    const int z = std::clamp(zoomShift, 0, 4);
    const int phaseMask = (1 << z) - 1;
    const int fw = strip.frameWidth;
    const int firstRow = top >> z, endRow = bottom >> z;

    uint8_t* tp = target->Lock();
    if (!tp) return;
    const int tw = target->width, th = target->height, tpitch = target->pitch;
    const std::vector<uint8_t>& codes = strip.codes[frame];
    const size_t n = codes.size();
    int c = 0, colPhase = 0, rowPhase = 0, r = 0;
    for (size_t at = 0; at < n;) {
        const uint8_t code = codes[at++];
        const int type = code >> 6;
        const int count = code & 63;
        const uint8_t* literal = nullptr;
        uint8_t index = 0;
        if (type == 2) {
            if (at >= n) break;
            index = codes[at++];
        } else if (type == 3) {
            if (at + count > n) break;
            literal = codes.data() + at;
            at += count;
        }
        const bool rowVisible = rowPhase == 0 && r >= firstRow && r < endRow;
        const int ty = y0 + r;
        if (rowVisible && ty >= 0 && ty < th && !(type == 0 && kind != kImageStripMultiply)) {
            uint16_t* out = reinterpret_cast<uint16_t*>(tp + static_cast<size_t>(ty) * tpitch);
            for (int k = 0; k < count; ++k) {
                const int col = c + k;
                if (((colPhase + k) & phaseMask) == 0 && col >= left && col < right) {
                    const int tx = x0 + (col >> z);
                    if (tx >= 0 && tx < tw) {
                        const uint8_t idx = literal ? literal[k] : index;
                        uint16_t d = out[tx];
                        if (pixel.Apply(d, type == 3 ? 2 : type, idx)) out[tx] = d;
                    }
                }
            }
        }
        c += count;
        colPhase = (colPhase + count) & phaseMask;
        if (c >= fw) {
            c -= fw;
            rowPhase = (rowPhase + 1) & phaseMask;
            if (rowPhase == 0) ++r;
        }
    }
    target->Unlock();
}
