/*
 * Checks how pictures become CImage objects and how their pixels are reached. The file tests share
 * a fixture that writes small bitmaps into a temporary game folder before each test, then load
 * them by game path and compare kind, depth, key pixels and the fallback picture. The other tests
 * make images by size and look at blank contents, alignment, lock levels and transparency. A
 * surface that fails on demand is attached to an image to count how often a lock is tried and the
 * surface restored.
 */
#include <gtest/gtest.h>

#include "GfxTest.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "support/TestSupport.h"

using namespace gfxtest;

namespace {

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        BmpSpec eight;
        eight.width = 4;
        eight.height = 2;
        eight.data = Rows8({{0, 1, 2, 3}, {4, 5, 6, 7}});
        WriteFile(dir / "gfx/eight.bmp", MakeBmp(eight));
        // In 5-6-5 pure green becomes the key colour. Green 250 in plain.bmp comes to 62 of 63
        // steps, just beside the key, so that picture must be reported without key pixels.
        WriteFile(dir / "gfx/keyed.bmp", MakeTrueColour({{0, 255, 0}, {10, 20, 30}}));
        WriteFile(dir / "gfx/plain.bmp", MakeTrueColour({{0, 250, 0}, {10, 20, 30}}));
        BmpSpec dummy;
        dummy.width = 6;
        dummy.height = 3;
        dummy.data = Rows8({{9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}});
        WriteFile(dir / "gfx/dummy.bmp", MakeBmp(dummy));
    }
    // One row of 24-bit pixels given as red, green, blue.
    static std::vector<uint8_t> MakeTrueColour(const std::vector<std::array<int, 3>>& row) {
        // Takes colours as red, green, blue but stores them as blue, green, red, the order of a
        // 24-bit bitmap. The row is then filled up to a multiple of four bytes: two pixels are 6
        // bytes and get 2 more.
        BmpSpec s;
        s.width = static_cast<int>(row.size());
        s.height = 1;
        s.bitCount = 24;
        s.colourTable = false;
        for (const auto& rgb : row) {
            s.data.push_back(static_cast<uint8_t>(rgb[2]));
            s.data.push_back(static_cast<uint8_t>(rgb[1]));
            s.data.push_back(static_cast<uint8_t>(rgb[0]));
        }
        while (s.data.size() % 4) s.data.push_back(0);
        return MakeBmp(s);
    }
    // The order of these members matters: folder is built from the path of dir, so dir must be
    // declared first, and it is then also the last to be destroyed.
    halbrent::test::TempDir dir;
    GameFolderScope folder{dir.path()};
    FormatScope format{0};
};

TEST_F(ImageFiles, LoadsEachMemoryKind) {
    struct Case {
        const char* name;
        const char* path;
        int memoryKind;
        int kind;
        int bits;
        bool keyPixels;
    };
    // Memory kind 1 asks for system memory and 0 for video memory. An 8-bit picture stays in
    // system memory either way, 24-bit ones become 16-bit, and key pixels are reported only for
    // the system copy. The mixed-case path must find the lower-case file.
    const Case cases[] = {
        {"8-bit system", "gfx\\eight.bmp", 1, kImageSystem, 8, false},
        {"24-bit with green pixels", "gfx\\keyed.bmp", 1, kImageSystem, 16, true},
        {"24-bit without", "gfx\\plain.bmp", 1, kImageSystem, 16, false},
        {"video memory", "GFX\\Keyed.BMP", 0, kImageVideo, 16, false},
        {"8-bit asked for video memory", "gfx\\eight.bmp", 0, kImageSystem, 8, false},
    };
    for (const Case& c : cases) {
        CImage image(c.path, c.memoryKind, false);
        // The name is kept as it was asked for, with its backslashes and its case.
        EXPECT_EQ(image.fileName, c.path) << c.name;
        EXPECT_EQ(image.kind, c.kind) << c.name;
        EXPECT_EQ(image.bitsPerPixel, c.bits) << c.name;
        EXPECT_EQ(image.bytesPerPixel, c.bits / 8) << c.name;
        EXPECT_EQ(image.hasKeyPixels, c.keyPixels) << c.name;
        EXPECT_EQ(image.blendLevel, 31);
        EXPECT_EQ(image.zoomShift, 0);
    }
    CImage eight("gfx\\eight.bmp", 1, false);
    // Two opposite corners are enough to notice a picture loaded upside down or mirrored: upside
    // down, the first pixel would be 4.
    EXPECT_EQ(Index(eight, 0, 0), 0);
    EXPECT_EQ(Index(eight, 3, 1), 7);
    CImage keyed("gfx\\keyed.bmp", 1, false);
    EXPECT_EQ(Pixel(keyed, 0, 0), ColorKey);
    EXPECT_EQ(Pixel(keyed, 1, 0), CGfxAccess::PackColor(10, 20, 30));

    // Kind 2 is the screen: the path names a real 4 x 2 picture, but its size is not taken and
    // there is no surface to lock.
    CImage screen("gfx\\eight.bmp", 2, true);
    EXPECT_EQ(screen.kind, kImageScreen);
    EXPECT_EQ(screen.width, 0);
    EXPECT_EQ(screen.Lock(), nullptr);
    EXPECT_TRUE(screen.compressed);
}

TEST_F(ImageFiles, MissingPicturesShowTheDummy) {
    // The fallback takes over the name as well as the pixels, for either memory kind. The 6 x 3
    // size and index 9 belong to no other picture here.
    for (int memoryKind : {0, 1}) {
        CImage image("gfx\\nothing.bmp", memoryKind, false);
        EXPECT_EQ(image.fileName, "gfx\\dummy.bmp");
        EXPECT_EQ(image.width, 6);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(Index(image, 5, 2), 9);
    }
    // With the fallback gone too, the image stays empty but usable: it keeps the fallback's name,
    // has width 0, locks to null and refuses to blit.
    std::filesystem::remove(dir / "gfx/dummy.bmp");
    CImage none("gfx\\nothing.bmp", 1, false);
    EXPECT_EQ(none.fileName, "gfx\\dummy.bmp");
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.Lock(), nullptr);
    CImage target(4, 4, 16, kImageSystem);
    EXPECT_FALSE(none.BlitAt(0, 0, &target));
}

TEST_F(ImageFiles, LongFileNamesAreKeptWhole) {
    // A path of well over 512 characters in folders of 200-character names.
    std::string path = "gfx";
    std::filesystem::path real = dir.path() / "gfx";
    // The game path gets backslashes while the real one is joined by the file system library.
    // Three folders give 3 + 3 * 201 + 12 = 618 characters.
    for (char c : {'a', 'b', 'c'}) {
        const std::string part(200, c);
        path += "\\" + part;
        real /= part;
    }
    path += "\\picture.bmp";
    BmpSpec s;
    s.width = 2;
    s.height = 1;
    s.data = {4, 5, 0, 0};
    WriteFile(real / "picture.bmp", MakeBmp(s));
    ASSERT_GT(path.size(), 600u);
    CImage image(path, 1, false);
    EXPECT_EQ(image.fileName, path);
    EXPECT_EQ(Index(image, 1, 0), 5);

    // One more character names a file that does not exist. Getting the fallback here shows that
    // the end of a long path is not cut off.
    CImage missing(path + "x", 1, false);
    EXPECT_EQ(missing.fileName, "gfx\\dummy.bmp");
}

TEST(Image, SizedImagesAreBlank) {
    struct Case {
        int bits;
        int kind;
        bool surface;
    };
    // The screen kind takes the size it is given but gets no surface of its own, so its lock
    // answers null while the other kinds must be zero in every byte of their rows.
    for (const Case& c : {Case{8, kImageSystem, true}, Case{16, kImageSystem, true}, Case{16, kImageVideo, true},
                          Case{16, kImageVideoFrame, true}, Case{16, kImageScreen, false}}) {
        CImage image(6, 4, c.bits, c.kind);
        EXPECT_EQ(image.fileName, "sized image");
        EXPECT_EQ(image.kind, c.kind);
        EXPECT_EQ(image.width, 6);
        EXPECT_EQ(image.height, 4);
        EXPECT_EQ(image.bytesPerPixel, c.bits / 8);
        EXPECT_EQ(image.colorCount, 1 << c.bits);
        uint8_t* p = image.Lock();
        EXPECT_EQ(p != nullptr, c.surface) << c.kind;
        if (p) {
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6 * image.bytesPerPixel; ++x) ASSERT_EQ(p[y * image.pitch + x], 0);
        }
        // This also runs after a failed lock; an unlock at level 0 changes nothing.
        image.Unlock();
    }
}

// The pixels of a memory surface start on a cache line (a row of a block
// the map view draws then lies on one line) and every byte of its pitch x
// height is its own (under AddressSanitizer a byte past the end fails).
TEST(Image, MemorySurfacesStartOnACacheLineAndHoldEveryRow) {
    struct Case {
        int width, height, bits;
    };
    // Most widths do not fill a multiple of 8 bytes: 33 pixels of 16 bits are 66 bytes, so the
    // pitch has to be at least 72.
    for (const Case& c : {Case{1, 1, 8}, Case{6, 4, 16}, Case{33, 7, 16}, Case{1280, 1024, 16}, Case{61, 3, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.bits);
        CImage image(c.width, c.height, c.bits, kImageSystem);
        uint8_t* p = image.Lock();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        EXPECT_GE(image.pitch, c.width * c.bits / 8);
        EXPECT_EQ(image.pitch % 8, 0);
        const size_t bytes = static_cast<size_t>(image.pitch) * c.height;
        for (size_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(i);
        EXPECT_EQ(p[bytes - 1], static_cast<uint8_t>(bytes - 1));
        image.Unlock();
    }
}

TEST(Image, LocksDoNotNest) {
    CImage image(4, 4, 16, kImageSystem);
    uint8_t* first = image.Lock();
    ASSERT_NE(first, nullptr);
    // A second lock answers the same address and leaves the level at 1, so a single Unlock
    // releases the image however often it was locked.
    EXPECT_EQ(image.Lock(), first);
    EXPECT_EQ(image.lockLevel, 1);
    image.Unlock();
    EXPECT_EQ(image.lockLevel, 0);
    image.Unlock(); // nothing at level 0
    EXPECT_EQ(image.lockLevel, 0);
    // One pixel across is 2 bytes and two rows down are two pitches. The address agrees with the
    // one from the first lock although the image was unlocked in between.
    EXPECT_EQ(image.PixelAddress(1, 2), first + 2 + 2 * image.pitch);
    image.Unlock();
}

// A surface whose locks fail in a chosen way.
class FailingSurface : public CSurface {
public:
    FailingSurface(SurfaceStatus failure, int failures) : failure_(failure), failuresLeft_(failures) {}
    // A lost surface answers Lost until Restore is called, without using up failures. For "lost
    // once" the first call takes the count from 1 to 0 and marks the loss, Restore clears it, and
    // the second call succeeds: two locks, one restore.
    SurfaceStatus Lock(uint8_t** pixels, SurfaceDesc* desc) override {
        ++locks;
        if (failure_ == SurfaceStatus::Lost && lost_) return SurfaceStatus::Lost;
        if (failuresLeft_ != 0) {
            // Only a positive count goes down, so -1 never reaches 0 and the surface fails for
            // ever.
            if (failuresLeft_ > 0) --failuresLeft_;
            if (failure_ == SurfaceStatus::Lost) lost_ = true;
            return failure_;
        }
        *pixels = memory_;
        if (desc) *desc = Describe();
        return SurfaceStatus::Ok;
    }
    SurfaceStatus Unlock() override { return SurfaceStatus::Ok; }
    SurfaceStatus Restore() override {
        ++restores;
        lost_ = false;
        return SurfaceStatus::Ok;
    }
    SurfaceDesc Describe() const override {
        SurfaceDesc d;
        d.width = 2;
        d.height = 2;
        // Two pixels of 2 bytes make a pitch of 4, and two such rows fill the 8 bytes of memory_
        // exactly.
        d.pitch = 4;
        d.bitCount = 16;
        return d;
    }
    int locks = 0;
    int restores = 0;

private:
    SurfaceStatus failure_;
    int failuresLeft_; // -1: for ever
    bool lost_ = false;
    alignas(8) uint8_t memory_[8] = {};
};

TEST(Image, FailingLocksEndInsteadOfLoopingForEver) {
    struct Case {
        const char* name;
        SurfaceStatus failure;
        int failures;
        bool locked;
        int locks;
        int restores;
    };
    // Busy and general failures are tried again up to kSurfaceLockTries, a loss is tried again
    // after a restore, and the last three errors end the lock at the first call. Busy twice
    // therefore takes three calls.
    const Case cases[] = {
        {"busy for ever", SurfaceStatus::StillDrawing, -1, false, kSurfaceLockTries, 0},
        {"failing for ever", SurfaceStatus::Failed, -1, false, kSurfaceLockTries, 0},
        {"busy twice", SurfaceStatus::StillDrawing, 2, true, 3, 0},
        {"lost once, restored", SurfaceStatus::Lost, 1, true, 2, 1},
        {"out of memory ends at once", SurfaceStatus::OutOfMemory, -1, false, 1, 0},
        {"invalid parameters end at once", SurfaceStatus::InvalidParams, -1, false, 1, 0},
        {"invalid object ends at once", SurfaceStatus::InvalidObject, -1, false, 1, 0},
    };
    for (const Case& c : cases) {
        FailingSurface surface(c.failure, c.failures);
        // A screen image has no surface of its own, so the failing one can be attached. The
        // surface is declared first and so outlives the image that points to it.
        CImage image(2, 2, 16, kImageScreen);
        image.AttachSurface(&surface);
        uint8_t* p = image.Lock();
        EXPECT_EQ(p != nullptr, c.locked) << c.name;
        EXPECT_EQ(surface.locks, c.locks) << c.name;
        EXPECT_EQ(surface.restores, c.restores) << c.name;
        EXPECT_EQ(image.lockLevel, c.locked ? 1 : 0) << c.name;
        image.Unlock();
        // Primitives and blits on an image that cannot be locked draw nothing.
        image.Fill(0x1234);
        image.DrawLine(0, 0, 1, 1);
        CImage source(2, 2, 16, kImageSystem);
        source.BlitAt(0, 0, &image);
    }
}

TEST(Image, TransparentPixels) {
    FormatScope f(1);
    CImage eight(4, 1, 8, kImageSystem);
    // In an index image both 0, the empty index, and 1, the shadow, count as transparent.
    Paint8(eight, {{0, 1, 2, 255}});
    CImage sixteen(4, 1, 16, kImageSystem);
    // Pixels 2 and 3 keep the zero of a blank image: black is an ordinary colour in 16 bits,
    // unlike index 0 in 8 bits.
    SetPixel(sixteen, 0, 0, ColorKey);
    SetPixel(sixteen, 1, 0, 0x07E0); // the 5-6-5 key is an ordinary colour in 5-5-5
    const bool eightWant[4] = {true, true, false, false};
    const bool sixteenWant[4] = {true, false, false, false};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(eight.IsTransparentAt(x, 0), eightWant[x]) << x;
        EXPECT_EQ(sixteen.IsTransparentAt(x, 0), sixteenWant[x]) << x;
    }
    // A position outside the picture counts as transparent, on either side.
    EXPECT_TRUE(eight.IsTransparentAt(4, 0));
    EXPECT_TRUE(sixteen.IsTransparentAt(-1, 0));
}

} // namespace
