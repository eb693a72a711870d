// The fast drawing kernels against plain per-pixel references: random
// sprites, positions that cut them at every edge, every zoom and drawing
// mode, in both pixel formats. Any pixel that differs is a fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GfxTest.h"
#include "gfx/BlitKernels.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/PixelFormat.h"

using namespace gfxtest;

namespace {

// The test's own generator, so that the cases do not depend on the game's.
class Draws {
public:
    // Each test passes a fixed seed, so a failing round comes up again with the same numbers on
    // the next run. Adding or removing a draw changes every case after it.
    explicit Draws(uint32_t seed) : s_(seed) {}
    // Answers 0 to n - 1, and n must be above 0. The state wraps at 32 bits; the lowest eight bits
    // are shifted out because the low bits of such a generator repeat after very few steps.
    int Next(int n) {
        s_ = s_ * 1103515245u + 12345u;
        return static_cast<int>((s_ >> 8) % static_cast<uint32_t>(n));
    }
    // Both ends are included: Between(0, 31) draws from 32 numbers. hi must not lie below lo.
    int Between(int lo, int hi) { return lo + Next(hi - lo + 1); }

private:
    uint32_t s_;
};

void RandomPalette(CPalette& palette, Draws& d) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            palette.colors[i][c] = static_cast<uint8_t>(d.Next(256));
    // The tables are built last because they are derived from the colours. They hold packed
    // pixels, so the pixel format has to be chosen before this is called.
    palette.BuildShadeTables();
}

// A sprite picture: transparent borders, shadow, long runs and busy
// literals, with every index 0..255 likely somewhere.
void RandomSprite(CImageBase& image, Draws& d) {
    uint8_t* p = image.Lock();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Of ten rolls three give an empty pixel, one a shadow, three repeat the left
            // neighbour and three take any index. In the first column there is no neighbour, so
            // those rolls take any index too.
            const int roll = d.Next(10);
            uint8_t v;
            if (roll < 3)
                v = 0;
            else if (roll < 4)
                v = 1;
            else if (roll < 7 && x > 0)
                v = p[static_cast<size_t>(y) * image.pitch + x - 1]; // runs
            else
                v = static_cast<uint8_t>(d.Next(256));
            p[static_cast<size_t>(y) * image.pitch + x] = v;
        }
    image.Unlock();
}

void RandomFill16(CImageBase& image, Draws& d) {
    uint8_t* p = image.Lock();
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint16_t v = static_cast<uint16_t>(d.Next(65536));
            // Any 16-bit value may come up, the key colour included. Rows are addressed through
            // the pitch, which can be wider than the pixels of a row.
            std::memcpy(p + static_cast<size_t>(y) * image.pitch + 2 * x, &v, 2);
        }
    image.Unlock();
}

// Puts back what Pixels returned. The list is packed tightly at width pixels a row while the image
// has its own pitch, so the rows are copied one at a time; the list must hold width x height
// values.
void SetPixels(CImageBase& image, const std::vector<uint16_t>& pixels) {
    uint8_t* p = image.Lock();
    for (int y = 0; y < image.height; ++y)
        std::memcpy(p + static_cast<size_t>(y) * image.pitch,
                    pixels.data() + static_cast<size_t>(y) * image.width,
                    static_cast<size_t>(image.width) * 2);
    image.Unlock();
}

std::vector<uint16_t> Pixels(CImageBase& image) {
    std::vector<uint16_t> out;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            out.push_back(Pixel(image, x, y));
    return out;
}

// One strip pixel as the drawing modes define it: index 0 is empty, 1 the
// shadow, others a palette colour.
uint16_t ReferenceStripPixel(int kind, int blendLevel, const uint32_t* table, uint8_t v,
                             uint16_t d) {
    const gfx::Channels5 c = gfx::Split5(d);
    auto join = [](int r, int g, int b) { return gfx::Join5({r, g, b}); };
    // Moves one channel of the target towards the source by the table's share of their distance.
    // The two branches keep the table index from going negative: from 20 to 12 it looks up 8 and
    // subtracts.
    auto toward = [&](int dv, int sv) {
        return sv > dv ? dv + MultiplyTable[sv - dv][blendLevel]
                       : dv - MultiplyTable[dv - sv][blendLevel];
    };
    switch (kind) {
    case kImageStripLighten: {
        if (v == 0) return d;
        // The index itself is the strength here, not a colour: 255 / 8 gives the top level 31, and
        // 2 to 7 give level 0, the same as the shadow.
        const int level = v == 1 ? 0 : v / 8;
        return join(LightenTable[c.r][level], LightenTable[c.g][level], LightenTable[c.b][level]);
    }
    case kImageStripBlend: {
        if (v == 0) return d;
        // A shadow pixel is first turned into the target at half brightness and then blended like
        // a colour, so the blend level softens shadows as well.
        const gfx::Channels5 s = v == 1 ? gfx::Channels5{c.r >> 1, c.g >> 1, c.b >> 1}
                                        : gfx::Split5(static_cast<uint16_t>(table[v]));
        return join(toward(c.r, s.r), toward(c.g, s.g), toward(c.b, s.b));
    }
    case kImageStripMultiply: {
        // This mode differs from the others at the low end: indexes 0 and 1 both give black, and
        // it is 255 that leaves the target as it is. In between, 128 scales by level 16.
        if (v < 2) return 0;
        if (v == 255) return d;
        const int level = v / 8;
        return join(MultiplyTableCopy[c.r][level], MultiplyTableCopy[c.g][level],
                    MultiplyTableCopy[c.b][level]);
    }
    default:
        if (v == 0) return d;
        return v == 1 ? gfx::HalvePixel(d) : static_cast<uint16_t>(table[v]);
    }
}

// Gives the tests the strip drawing itself, below the blit's clipping.
class StripImage : public CImage {
public:
    // Starts as an ordinary 8-bit image; the test changes its kind only after the frames are
    // compressed and one of them is chosen.
    StripImage(int w, int h) : CImage(w, h, 8, kImageSystem) {}
    using CImageBase::DrawStrip;
};

class Kernels : public ::testing::TestWithParam<int> {
protected:
    // The format is switched while the fixture is built, ahead of the test body, so palettes made
    // in a test are packed for the format under test.
    Kernels() : format_(GetParam()) {}
    FormatScope format_;
};

// Runs every TEST_P of this suite once per format, including those further down, and puts the
// format's name into the test's name.
INSTANTIATE_TEST_SUITE_P(BothFormats, Kernels, ::testing::Values(0, 1),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

TEST_P(Kernels, StripDrawsWhatEachPixelOfThePictureMeans) {
    Draws d(1234 + GetParam());
    CPalette palette;
    RandomPalette(palette, d);
    // kImageSystem stands for plain drawing here: it falls to the default branch of
    // ReferenceStripPixel.
    const int kinds[] = {kImageSystem, kImageStripLighten, kImageStripBlend, kImageStripMultiply};
    for (int round = 0; round < 400; ++round) {
        const int frames = d.Between(1, 3);
        const int fw = d.Between(1, 40), h = d.Between(1, 40);
        StripImage sprite(fw * frames, h);
        RandomSprite(sprite, d);
        // The picture as it was, for the reference.
        std::vector<uint8_t> plain;
        // This has to happen before CompressFrames, after which the image no longer holds one
        // index per pixel.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fw * frames; ++x)
                plain.push_back(Index(sprite, x, y));
        sprite.palette = &palette;
        ASSERT_TRUE(sprite.CompressFrames(frames));
        const int frame = d.Next(frames);
        const int kind = kinds[d.Next(4)];
        const int level = d.Between(0, 31);
        const int zoom = d.Between(0, 4);
        const int shade = d.Between(0, 2);
        // With sprites up to 40 and targets up to 48 pixels wide, this range takes in sprites
        // wholly outside on either side as well as cut ones.
        const int x0 = d.Between(-45, 50), y0 = d.Between(-45, 50);
        // The cut may be empty, with left equal to right or top to bottom; nothing may be drawn
        // then.
        const int left = d.Between(0, fw), right = d.Between(left, fw);
        const int top = d.Between(0, h), bottom = d.Between(top, h);

        CImage target(d.Between(1, 48), d.Between(1, 48), 16, kImageSystem),
            expect(target.width, target.height, 16, kImageSystem);
        RandomFill16(target, d);
        std::vector<uint16_t> want = Pixels(target);
        const uint32_t* table = shade == 1   ? palette.dark
                                : shade == 2 ? palette.bright
                                             : palette.normal;
        const int step = 1 << zoom;
        // Zooming out keeps every step-th row and column and drops the rest without averaging: at
        // zoom 2 source row 8 lands on target row y0 + 2.
        for (int row = 0; row < h; row += step) {
            const int r = row >> zoom, ty = y0 + r;
            // The cut's top and bottom are compared after the shift. At zoom 1 a cut of 5..11
            // becomes target rows 2 to 4, that is source rows 4, 6 and 8, so row 4 is drawn
            // although it lies above the cut.
            if (r < (top >> zoom) || r >= (bottom >> zoom) || ty < 0 || ty >= target.height)
                continue;
            for (int col = left; col < right; ++col) {
                const int tx = x0 + (col >> zoom);
                // Sideways the cut is compared in source columns instead: with left 5 at zoom 1
                // column 4 stays out and the first pixel drawn is column 6, at x0 + 3.
                if (col % step != 0 || tx < 0 || tx >= target.width) continue;
                uint16_t& out = want[static_cast<size_t>(ty) * target.width + tx];
                out = ReferenceStripPixel(
                    kind, level, table,
                    plain[static_cast<size_t>(row) * fw * frames + frame * fw + col], out);
            }
        }

        // Choose the frame through the blit, drawing where nothing is checked.
        CImage scratch(4, 4, 16, kImageSystem);
        BlitParams p;
        // The left edge of the source rectangle picks the frame: with frames 10 wide, frame 2
        // starts at 20.
        p.source = {frame * fw, 0, frame * fw + fw, h};
        p.target = &scratch;
        sprite.Blit(p);
        // Kind, level, zoom and shade are set only now, so the choosing blit ran as a plain one.
        // DrawStrip then draws the chosen frame with these settings.
        sprite.kind = kind;
        sprite.blendLevel = level;
        sprite.zoomShift = zoom;
        sprite.shade = shade;
        sprite.DrawStrip(&target, x0, y0, left, top, right, bottom);
        // The whole target is compared, so pixels outside the cut that should have stayed are
        // checked too. The message names all that is needed to rebuild the case.
        ASSERT_EQ(Pixels(target), want)
            << "round " << round << " kind " << kind << " zoom " << zoom << " frame " << frame
            << " at " << x0 << "," << y0 << " cut " << left << ".." << right << " x " << top << ".."
            << bottom;
    }
}

TEST_P(Kernels, IndexBlitsShadeSkipAndWrapLikeThePlainRule) {
    Draws d(99 + GetParam());
    CPalette palette;
    RandomPalette(palette, d);
    for (int round = 0; round < 300; ++round) {
        const int sw = d.Between(1, 70), sh = d.Between(1, 70);
        CImage source(sw, sh, 8, kImageSystem);
        RandomSprite(source, d);
        CImage target(d.Between(1, 60), d.Between(1, 60), 16, kImageSystem);
        RandomFill16(target, d);
        const int zoom = d.Between(0, 4);
        GfxRect s;
        s.left = d.Between(0, sw);
        s.right = d.Between(s.left, sw);
        s.top = d.Between(0, sh);
        s.bottom = d.Between(s.top, sh);
        // These positions lie up to 100 pixels outside targets at most 60 wide, so a blit may have
        // to wrap more than once in either direction.
        const int x = d.Between(-100, 100), y = d.Between(-100, 100);

        std::vector<uint16_t> want = Pixels(target);
        // Left and right are rounded down to even columns and the width then to whole steps of 2
        // << zoom. At zoom 1 a source of 3..13 starts at column 2; its 10 columns are cut to 8,
        // which gives 4 target pixels.
        const int left = s.left & ~1;
        const int w = ((s.right & ~1) - left) & ~((2 << zoom) - 1);
        const int h = s.bottom - s.top;
        // A blit that would give fewer than two target rows draws nothing: at zoom 2 the source
        // needs at least 8 rows.
        if (w > 0 && !(zoom == 0 ? h < 2 : h < (2 << zoom))) {
            const int tw = target.width, th = target.height;
            // The remainder of a negative number is negative in C++, so the size is added and the
            // remainder taken again: -5 on a target 30 wide gives -5, then 25.
            const int wx = ((x % tw) + tw) % tw, wy = ((y % th) + th) % th;
            for (int j = 0; j < (h >> zoom); ++j)
                for (int i = 0; i < (w >> zoom); ++i) {
                    const uint8_t v = Index(source, left + (i << zoom), s.top + (j << zoom));
                    // A source larger than the target comes round to pixels it has already drawn.
                    // A shadow then halves the new value, not the old one, so the order of the
                    // rows and columns is part of the rule.
                    uint16_t& out = want[static_cast<size_t>((wy + j) % th) * tw + (wx + i) % tw];
                    if (v > 1)
                        out = static_cast<uint16_t>(palette.normal[v]);
                    else if (v == 1)
                        out = gfx::HalvePixel(out);
                }
        }
        // The views hold bare addresses, so both images stay locked until the kernel has finished.
        const gfx::PixelView src{source.Lock(), source.pitch, source.width, source.height};
        const gfx::PixelView dst{target.Lock(), target.pitch, target.width, target.height};
        gfx::Blit8To16(src, s, dst, x, y, zoom, palette.normal);
        source.Unlock();
        target.Unlock();
        ASSERT_EQ(Pixels(target), want) << "round " << round << " zoom " << zoom;
    }
}

TEST_P(Kernels, KeyedBlitsSkipOnlyTheKeyColour) {
    Draws d(7 + GetParam());
    for (int round = 0; round < 300; ++round) {
        const int sw = d.Between(1, 70), sh = d.Between(1, 70);
        CImage source(sw, sh, 16, kImageSystem);
        RandomFill16(source, d);
        // A third of the picture is the key colour.
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x)
                if (d.Next(3) == 0) SetPixel(source, x, y, ColorKey);
        CImage target(d.Between(1, 60), d.Between(1, 60), 16, kImageSystem);
        RandomFill16(target, d);
        const int zoom = d.Between(0, 4);
        // About half the rounds go through FastBlit, which knows neither zoom nor rounding to even
        // columns. The reference therefore takes zoom 0 and the exact left edge for them.
        const bool fast = d.Next(2) == 0;
        GfxRect s;
        s.left = d.Between(0, sw);
        s.right = d.Between(s.left, sw);
        s.top = d.Between(0, sh);
        s.bottom = d.Between(s.top, sh);
        const int x = d.Between(-5, 60), y = d.Between(-5, 60);

        std::vector<uint16_t> want = Pixels(target);
        const int z = fast ? 0 : zoom;
        const int left = fast ? s.left : s.left & ~1;
        // Columns past the right edge are cut off, and rows past the bottom likewise: 30 pixels
        // drawn at x = 50 on a target 60 wide leave 10.
        const int w =
            std::min((fast ? s.right - s.left : (s.right & ~1) - left) >> z, target.width - x);
        const int h = std::min((s.bottom - s.top) >> z, target.height - y);
        // A negative position is not cut but drops the whole blit, unlike the right and bottom
        // edges.
        if (w > 0 && h > 0 && x >= 0 && y >= 0)
            for (int j = 0; j < h; ++j)
                for (int i = 0; i < w; ++i) {
                    const uint16_t v = Pixel(source, left + (i << z), s.top + (j << z));
                    if (v != ColorKey) want[static_cast<size_t>(y + j) * target.width + x + i] = v;
                }
        const gfx::PixelView src{source.Lock(), source.pitch, source.width, source.height};
        const gfx::PixelView dst{target.Lock(), target.pitch, target.width, target.height};
        if (fast)
            gfx::FastBlit(src, s, dst, x, y, true, ColorKey);
        else
            gfx::Blit16To16(src, s, dst, x, y, zoom, true);
        source.Unlock();
        target.Unlock();
        ASSERT_EQ(Pixels(target), want) << "round " << round << (fast ? " fast" : " zoom ") << zoom;
    }
}

// The row helpers against the plain loop at every length around their
// vector widths, each row with guard pixels on both sides that must stay.
TEST(KernelRows, CopyShiftAndKeyedCopyMatchThePlainLoop) {
    Draws d(99);
    // Nine pixels are 18 bytes, so a row starts off a 16-byte boundary when the vector itself
    // begins on one. The kernels must cope with that as well as leave the guards alone.
    constexpr int kGuard = 9;
    // The key is passed to the kernel directly, so this test needs no pixel format.
    constexpr uint16_t key = 0x07E0;
    const struct {
        const char* name;
        int k;
    } kinds[] = {{"copy", 0}, {"keyed", 0}, {"shift 1", 1}, {"shift 2", 2}, {"shift 5", 5}};
    for (const auto& kind : kinds)
        for (int n = 0; n <= 40; ++n) {
            std::vector<uint16_t> in(static_cast<size_t>(n) + 2 * kGuard);
            std::vector<uint16_t> row(in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                in[i] = d.Next(3) == 0 ? key : static_cast<uint16_t>(d.Next(65536));
                row[i] = static_cast<uint16_t>(d.Next(65536));
            }
            // The loop and ShiftRow get the same mask, so the test is about agreeing with each
            // other, not about colours. For a shift of 1 it is 0x7BEF, which clears the top bit of
            // each 5-6-5 channel, where a bit of its neighbour would land.
            const uint16_t mask = static_cast<uint16_t>(0xFFFF >> kind.k) & 0x7BEF;
            std::vector<uint16_t> want = row;
            // Only the n pixels between the guards may change. At n = 0 the whole row must come
            // back untouched.
            for (int i = kGuard; i < kGuard + n; ++i) {
                if (kind.k > 0)
                    want[i] = static_cast<uint16_t>((want[i] >> kind.k) & mask);
                else if (std::string(kind.name) == "copy" || in[i] != key)
                    want[i] = in[i];
            }
            uint16_t* out = row.data() + kGuard;
            const uint16_t* from = in.data() + kGuard;
            if (kind.k > 0)
                gfx::ShiftRow(out, n, kind.k, mask);
            else if (std::string(kind.name) == "copy")
                gfx::CopyRow(out, from, n);
            else
                gfx::CopyKeyedRow(out, from, n, key);
            ASSERT_EQ(row, want) << kind.name << ", " << n << " pixels";
        }
}

// The triangle rule written plainly: per row the leftmost and rightmost
// edge crossing (the first edge keeps a tie), filled from the left one up
// to but not including the right one.
void ReferenceTriangle(std::vector<uint16_t>& pixels, int width, int height, const int xs[3],
                       const int ys[3], const int us[3], const uint16_t* strip, int stripLength,
                       int dx, int dy) {
    int vx[3], vy[3];
    for (int i = 0; i < 3; ++i) {
        vx[i] = xs[i] + dx;
        vy[i] = ys[i] + dy;
    }
    const auto [minX, maxX] = std::minmax({vx[0], vx[1], vx[2]});
    const auto [minY, maxY] = std::minmax({vy[0], vy[1], vy[2]});
    // This test must come before the clamping below, which would otherwise squeeze a triangle
    // lying wholly outside onto the edge and draw it there.
    if (maxY < 0 || minY >= height || maxX < 0 || minX >= width) return;
    for (int i = 0; i < 3; ++i) {
        // The corners are moved into the target instead of the edges being cut, so a triangle that
        // reaches outside changes its slopes: a corner at (-40, 10) becomes (0, 10).
        vx[i] = std::clamp(vx[i], 0, width - 1);
        vy[i] = std::clamp(vy[i], 0, height - 1);
    }
    // Any offset makes this a shadow pass: the moved triangle halves what lies under it and takes
    // nothing from the strip.
    const bool shadow = dx != 0 || dy != 0;
    // The starting values are the wrong way round, so a row no edge touches has its left end
    // beyond its right one and is skipped later.
    std::vector<int64_t> lx(height, INT32_MAX), lu(height, 0), rx(height, INT32_MIN), ru(height, 0);
    auto record = [&](int row, int64_t x, int64_t u) {
        // Strict comparisons let the edge recorded first keep both its column and its strip
        // position on a tie. Using <= would change colours along corners.
        if (x < lx[row]) {
            lx[row] = x;
            lu[row] = u;
        }
        if (x > rx[row]) {
            rx[row] = x;
            ru[row] = u;
        }
    };
    for (int e = 0; e < 3; ++e) {
        // Strip positions carry 16 fraction bits. The 64-bit type leaves room for them and for the
        // products below.
        int64_t ax = vx[e], ay = vy[e], au = int64_t{us[e]} * 65536;
        int64_t bx = vx[(e + 1) % 3], by = vy[(e + 1) % 3], bu = int64_t{us[(e + 1) % 3]} * 65536;
        // Every edge is walked from its upper end, so two triangles sharing an edge get the same
        // crossings whichever way each lists its corners.
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
            std::swap(au, bu);
        }
        // A level edge has no rows to divide by; its two ends are recorded instead.
        if (ay == by) {
            record(static_cast<int>(ay), ax, au);
            record(static_cast<int>(ay), bx, bu);
            continue;
        }
        for (int64_t row = ay; row <= by; ++row) {
            const int64_t k = row - ay;
            // The step per row is cut to a whole number once and then multiplied, so the error
            // grows downwards. For 10 columns over 3 rows the step is 218453, and the last row
            // gives 655359 >> 16 = 9, not 10. An exact division per row would disagree with the
            // kernel.
            record(static_cast<int>(row), (ax * 65536 + k * ((bx - ax) * 65536 / (by - ay))) >> 16,
                   au + k * ((bu - au) / (by - ay)));
        }
    }
    for (int row = 0; row < height; ++row) {
        if (lx[row] >= rx[row]) continue;
        // The right column is left out, so a neighbour that begins on the same edge does not draw
        // it again. For shadows that matters, as the pixel would be halved twice.
        for (int64_t x = lx[row]; x < rx[row]; ++x) {
            uint16_t& out = pixels[static_cast<size_t>(row) * width + static_cast<size_t>(x)];
            if (shadow) {
                out = gfx::HalvePixel(out);
            } else {
                // The step along the row is cut to a whole number too. From 0 to 255 over 10
                // columns it is 1671168, so the fifth pixel takes strip entry 102. Positions
                // beyond the strip take its first or last entry.
                const int64_t u =
                    lu[row] + (x - lx[row]) * ((ru[row] - lu[row]) / (rx[row] - lx[row]));
                out = strip[std::clamp<int64_t>(u >> 16, 0, stripLength - 1)];
            }
        }
    }
}

TEST_P(Kernels, TrianglesFillWhatThePlainRuleFills) {
    Draws d(555 + GetParam());
    std::vector<uint16_t> ramp(256);
    for (uint16_t& v : ramp)
        v = static_cast<uint16_t>(d.Next(65536));
    for (int round = 0; round < 2000; ++round) {
        CImage target(d.Between(1, 90), d.Between(1, 70), 16, kImageSystem);
        RandomFill16(target, d);
        // Thin band pieces as well as large triangles reaching outside.
        const int reach = d.Next(2) ? 25 : 160;
        int xs[3], ys[3], us[3];
        // The first corner may lie up to 40 pixels outside, and the others are drawn relative to
        // it, so some triangles miss the target altogether.
        xs[0] = d.Between(-40, target.width + 40);
        ys[0] = d.Between(-40, target.height + 40);
        for (int i = 1; i < 3; ++i) {
            xs[i] = xs[0] + d.Between(-reach, reach);
            ys[i] = ys[0] + d.Between(-reach, reach);
        }
        // Positions on the ramp, or now and then beyond either end of it.
        const bool beyond = d.Next(5) == 0;
        for (int& u : us)
            u = beyond ? d.Between(-300, 600) : d.Between(0, 255);
        // A quarter of the rounds use a shorter strip, where positions up to 255 run past its end
        // and have to be held at the last entry.
        const int length = d.Next(4) == 0 ? d.Between(1, 255) : 256;
        const bool shadow = d.Next(3) == 0;
        // A shadow's dy is at least 1, because an offset of (0, 0) would mean a coloured fill.
        const int dx = shadow ? d.Between(0, 4) : 0, dy = shadow ? d.Between(1, 6) : 0;

        std::vector<uint16_t> want = Pixels(target);
        ReferenceTriangle(want, target.width, target.height, xs, ys, us, ramp.data(), length, dx,
                          dy);
        // The answer is 1 even when the triangle covers no pixel of the target.
        ASSERT_EQ(target.FillTriangle(xs, ys, us, ramp.data(), length, dx, dy), 1);
        ASSERT_EQ(Pixels(target), want)
            << "round " << round << " (" << xs[0] << "," << ys[0] << ") (" << xs[1] << "," << ys[1]
            << ") (" << xs[2] << "," << ys[2] << ") positions " << us[0] << "," << us[1] << ","
            << us[2] << " shadow " << dx << "," << dy;
    }
}

// Bands as the map's arrows cut them: a walk of side points, each step two
// triangles sharing its diagonal, a ramp per step and a head, now and then
// a stray triangle with positions beyond the ramp; bands that run off every
// edge of the target, shadows among them. The batch must leave exactly what
// the triangles leave one after another.
TEST_P(Kernels, BandsFillWhatTheirTrianglesFillOneByOne) {
    Draws d(909 + GetParam());
    std::vector<uint16_t> red(256), green(256);
    for (int i = 0; i < 256; ++i) {
        red[i] = static_cast<uint16_t>(d.Next(65536));
        green[i] = static_cast<uint16_t>(d.Next(65536));
    }
    for (int round = 0; round < 600; ++round) {
        CImage target(d.Between(1, 120), d.Between(1, 90), 16, kImageSystem);
        RandomFill16(target, d);
        // Each triangle keeps a pointer into red or green, so those vectors must neither change
        // size nor go away while the band is in use.
        std::vector<GfxTriangle> band;
        int cx = d.Between(-30, target.width + 30), cy = d.Between(-30, target.height + 30);
        const int half = d.Between(1, 8);
        // a and b are the two side points of the band at the current place; each step joins them
        // to the next pair.
        int ax = cx - half, ay = cy + d.Between(-2, 2), bx = cx + half, by = cy + d.Between(-2, 2);
        const int steps = d.Between(1, 30);
        for (int step = 0; step < steps; ++step) {
            // The new side points lie across this move, scaled so that a full step of 12 sets them
            // half away from the centre: a move of (12, 0) with half 8 puts them 8 below and 8
            // above.
            const int mx = d.Between(-12, 12), my = d.Between(-12, 12);
            cx += mx;
            cy += my;
            // The sides across the step, as far as rounding lets them be.
            const int nax = cx - (my * half) / 12, nay = cy + (mx * half) / 12;
            const int nbx = cx + (my * half) / 12, nby = cy - (mx * half) / 12;
            const uint16_t* ramp = d.Next(2) ? red.data() : green.data();
            // Both triangles contain the diagonal from the new a to the old b, with position 0 on
            // the a side and 255 on the b side, so the ramp runs on across it without a jump.
            band.push_back({{ax, nax, bx}, {ay, nay, by}, {0, 0, 255}, ramp});
            band.push_back({{nbx, bx, nax}, {nby, by, nay}, {255, 255, 0}, ramp});
            ax = nax, ay = nay, bx = nbx, by = nby;
            if (d.Next(8) == 0) {
                GfxTriangle stray{{cx, cx + d.Between(-40, 40), cx + d.Between(-40, 40)},
                                  {cy, cy + d.Between(-40, 40), cy + d.Between(-40, 40)},
                                  {d.Between(-300, 600), d.Between(-300, 600), d.Between(0, 255)},
                                  green.data()};
                band.push_back(stray);
            }
        }
        band.push_back({{ax, cx + d.Between(-9, 9), cx},
                        {ay, cy + d.Between(-9, 9), cy},
                        {0, 0, 128},
                        red.data()});
        const int length = d.Next(4) == 0 ? d.Between(1, 255) : 256;
        const bool shadow = d.Next(3) == 0;
        const int dx = shadow ? d.Between(0, 4) : 0, dy = shadow ? d.Between(1, 6) : 0;
        // The offset of the shadow kept with the band: any way, or none.
        const int sx = d.Next(5) == 0 ? 0 : d.Between(-4, 4);
        // When both offsets come out as 0 the reference's first pass paints the band in colour,
        // and the second paints the same once more, so the result is the band alone.
        const int sy = d.Next(5) == 0 ? 0 : d.Between(-6, 6);

        const std::vector<uint16_t> before = Pixels(target);
        // The band over its own shadow, triangle by triangle, and kept as runs.
        std::vector<uint16_t> shaded = before;
        // All shadows go down before any colour, so no piece of the band is darkened by the shadow
        // of a later piece.
        for (const GfxTriangle& t : band)
            ReferenceTriangle(shaded, target.width, target.height, t.xs, t.ys, t.us, t.strip,
                              length, sx, sy);
        for (const GfxTriangle& t : band)
            ReferenceTriangle(shaded, target.width, target.height, t.xs, t.ys, t.us, t.strip,
                              length, 0, 0);
        GfxRuns shadedRuns;
        // Recording and drawing are separate steps: the runs take the geometry and the strip
        // colours, and DrawRuns puts them onto the target.
        ASSERT_EQ(
            target.RecordShadedTriangles(band.data(), band.size(), length, sx, sy, shadedRuns), 1);
        ASSERT_EQ(target.DrawRuns(shadedRuns), 1);
        ASSERT_EQ(Pixels(target), shaded) << "round " << round << ", " << band.size()
                                          << " triangles over their shadow " << sx << "," << sy;
        // Kept runs are drawn again onto whatever lies there.
        RandomFill16(target, d);
        // The background has changed since the recording. The runs can therefore not hold finished
        // shadow pixels; they have to halve what they find at drawing time.
        std::vector<uint16_t> again = Pixels(target);
        for (const GfxTriangle& t : band)
            ReferenceTriangle(again, target.width, target.height, t.xs, t.ys, t.us, t.strip, length,
                              sx, sy);
        for (const GfxTriangle& t : band)
            ReferenceTriangle(again, target.width, target.height, t.xs, t.ys, t.us, t.strip, length,
                              0, 0);
        ASSERT_EQ(target.DrawRuns(shadedRuns), 1);
        ASSERT_EQ(Pixels(target), again) << "round " << round << " shaded runs drawn again";
        // FillTriangles has to start from the same picture as the reference, so the earlier
        // drawing is undone first.
        SetPixels(target, before);
        std::vector<uint16_t> want = before;
        for (const GfxTriangle& t : band)
            ReferenceTriangle(want, target.width, target.height, t.xs, t.ys, t.us, t.strip, length,
                              dx, dy);
        ASSERT_EQ(target.FillTriangles(band.data(), band.size(), length, dx, dy), 1);
        ASSERT_EQ(Pixels(target), want)
            << "round " << round << ", " << band.size() << " triangles, shadow " << dx << "," << dy;
        // RecordTriangles takes no offset, so only rounds filled in colour have something to
        // compare with.
        if (shadow) continue;
        // The same band kept as runs and drawn onto the picture as it was.
        GfxRuns runs;
        ASSERT_EQ(target.RecordTriangles(band.data(), band.size(), length, runs), 1);
        // The target still shows the filled band from above. Without putting the old picture back
        // the comparison would pass even if DrawRuns drew nothing.
        SetPixels(target, before);
        ASSERT_EQ(target.DrawRuns(runs), 1);
        ASSERT_EQ(Pixels(target), want) << "round " << round << " drawn from runs";
        // Runs belong to the size they were recorded for; one more column is enough for them to be
        // refused.
        CImage other(target.width + 1, target.height, 16, kImageSystem);
        EXPECT_EQ(other.DrawRuns(runs), 0) << "runs of another size";
    }
}

// A pixel under several shadow triangles is halved once for each; the
// kept runs halve it as often, in either format's channels.
TEST_P(Kernels, KeptShadowsHalveAsOftenAsTheTrianglesOverlap) {
    // A strip of one pixel with all positions at 0 gives every triangle the same plain colour.
    const uint16_t strip[1] = {0x1234};
    // Two copies of one triangle, and a third reaching over half of it.
    const GfxTriangle band[3] = {{{0, 8, 0}, {0, 0, 8}, {0, 0, 0}, strip},
                                 {{0, 8, 0}, {0, 0, 8}, {0, 0, 0}, strip},
                                 {{0, 8, 0}, {0, 0, 4}, {0, 0, 0}, strip}};
    struct Case {
        const char* name;
        size_t count;
        int times; // how often the pixel at (9, 3) is halved
    } const cases[] = {{"one", 1, 1}, {"two alike", 2, 2}, {"three", 3, 3}};
    for (const Case& c : cases) {
        CImage image(32, 16, 16, kImageSystem);
        image.Fill(0xFFFF);
        GfxRuns runs;
        // The shadow lies 8 pixels to the right, so (9, 3) is the shadow of band pixel (1, 3). In
        // row 3 the first two triangles cover columns 0 to 4 and the third columns 0 and 1, so
        // each of them halves that pixel, while the band itself stays clear of it.
        ASSERT_EQ(image.RecordShadedTriangles(band, c.count, 1, 8, 0, runs), 1) << c.name;
        ASSERT_EQ(image.DrawRuns(runs), 1) << c.name;
        uint16_t want = 0xFFFF;
        // The halving is repeated rather than done by one larger shift, so each round drops its
        // low bits just as overlapping triangles would.
        for (int k = 0; k < c.times; ++k)
            want = gfx::HalvePixel(want);
        EXPECT_EQ(Pixel(image, 9, 3), want) << c.name;
        EXPECT_EQ(Pixel(image, 3, 3), 0x1234) << c.name << ": the band covers its shadow";
        EXPECT_EQ(Pixel(image, 30, 15), 0xFFFF) << c.name << ": outside both";
    }
}

TEST_P(Kernels, BandsAreRefusedWhereSingleTrianglesAre) {
    const uint16_t strip[1] = {0xFFFF};
    const GfxTriangle band[2] = {{{0, 3, 0}, {0, 0, 3}, {0, 0, 0}, strip},
                                 {{1, 3, 3}, {3, 0, 3}, {0, 0, 0}, strip}};
    struct Case {
        const char* name;
        int width, height, bits;
        size_t count;
        int answer;
        bool drawn;
    } const cases[] = {
        {"two triangles", 4, 4, 16, 2, 1, true},
        {"none", 4, 4, 16, 0, 1, false},
        {"taller than the edge table", 4, 1281, 16, 2, 0, false},
        {"an index image", 4, 4, 8, 2, 0, false},
    };
    // An empty band is accepted and draws nothing, whereas an image 1281 rows high or one with 8
    // bits is refused with 0.
    for (const Case& c : cases) {
        CImage image(c.width, c.height, c.bits, kImageSystem);
        if (c.bits == 16)
            image.Fill(0);
        else
            image.Fill8(0);
        GfxRuns runs;
        EXPECT_EQ(image.RecordShadedTriangles(band, c.count, 1, 2, 3, runs), c.answer) << c.name;
        // A refused recording must leave no runs behind that could be drawn later.
        if (c.answer == 0) {
            EXPECT_TRUE(runs.runs.empty()) << c.name;
        }
        EXPECT_EQ(image.FillTriangles(band, c.count, 1, 0, 0), c.answer) << c.name;
        if (c.bits == 16) {
            // Pixel (0, 0) belongs to the first triangle, whose row 0 covers columns 0 to 2, so it
            // alone tells whether the band was drawn.
            EXPECT_EQ(Pixel(image, 0, 0) == 0xFFFF, c.drawn) << c.name;
        }
    }
}

} // namespace

// Faded and tinted rectangles over every 16-bit value: each pixel is what
// lightening or scaling its channels one by one gives, at every fade level
// and for factors that darken, brighten past the top and zero a channel.
TEST_P(Kernels, FadedAndTintedRectanglesChangeEveryValueByItsChannels) {
    // The width of the green channel depends on the pixel format, so its top value is asked for
    // and not written down.
    const int greenMax = gfx::GreenMax();
    // Value v lies in row v / 256 and column v % 256: 1000 is at row 3, column 232. The extra row
    // and column stay blank and hold no value under test.
    auto all = [] {
        auto image = std::make_unique<CImage>(257, 257, 16, kImageSystem);
        uint8_t* p = image->Lock();
        for (int v = 0; v < 65536; ++v)
            std::memcpy(p + static_cast<size_t>(v / 256) * image->pitch + (v % 256) * 2, &v, 2);
        image->Unlock();
        return image;
    };
    auto at = [](CImage& image, int v) {
        uint16_t out;
        std::memcpy(&out, image.Lock() + static_cast<size_t>(v / 256) * image.pitch + (v % 256) * 2, 2);
        image.Unlock();
        return out;
    };
    for (const int level : {0, 1, 12, 30, 31}) {
        SCOPED_TRACE(testing::Message() << "fade " << level);
        auto image = all();
        image->FadeRect({0, 0, 256, 256}, level);
        for (int v = 0; v < 65536; ++v) {
            gfx::Channels5 c = gfx::Split5(static_cast<uint16_t>(v));
            // Fading works on five bits per channel in either format, so the result goes through
            // Split5 and Join5. The tint below uses Split, which keeps green at its full width.
            c = {LightenTable[c.r][level], LightenTable[c.g][level], LightenTable[c.b][level]};
            ASSERT_EQ(at(*image, v), gfx::Join5(c)) << v;
        }
    }
    struct Tint {
        float r, g, b;
    };
    // The factors reach each branch of scale: 3.0 takes 12 to 36, held at 31; 0 and -1 give 0; and
    // 0.999 turns 31 into 30, since fractions are cut off and not rounded.
    for (const Tint f : {Tint{0.6f, 0.6f, 0.7f}, Tint{0.5f, 1.4f, 0.25f}, Tint{3.0f, 0.0f, 1.0f}, Tint{-1.0f, 2.0f, 0.999f}}) {
        SCOPED_TRACE(testing::Message() << "tint " << f.r << " " << f.g << " " << f.b);
        // The tint leaves the rectangle's last column and row: one more of
        // each takes in every value.
        auto image = all();
        image->TintRect({0, 0, 257, 257}, f.r, f.g, f.b);
        auto scale = [](int c, float k, int max) {
            const float v = static_cast<float>(c) * k;
            // Written as a negated comparison, so that zero and negative products both end here
            // before the conversion to a whole number.
            if (!(v > 0.0f)) return 0;
            return v >= static_cast<float>(max) ? max : static_cast<int>(v);
        };
        for (int v = 0; v < 65536; ++v) {
            const gfx::Channels c = gfx::Split(static_cast<uint16_t>(v));
            ASSERT_EQ(at(*image, v), gfx::Join({scale(c.r, f.r, 31), scale(c.g, f.g, greenMax), scale(c.b, f.b, 31)})) << v;
        }
    }
}
