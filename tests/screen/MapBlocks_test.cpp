#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gfx/GfxTest.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapTestSupport.h"

using maptest::Block;
using maptest::BorderCode;
using maptest::PlainBlock;

namespace {

struct CellCase {
    int x, y, log2, index, shade;
};

SDecodedBlock Decode(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
    SDecodedBlock b;
    const bool ok = DecodeBlockData(bytes.data(), bytes.size(), 0, b, why);
    EXPECT_TRUE(ok) << (why ? *why : "");
    return b;
}

} // namespace

// ---- Decoding ------------------------------------------------------------------------------

TEST(LightmapBlock, DecodesIdListTreeIndicesAndShades) {
    std::vector<int> seventeen;
    for (int i = 1; i <= 17; ++i) seventeen.push_back(100 + i);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> ids;
        std::vector<CellCase> cells;
    };
    const Case cases[] = {
        {"root bit 0: one cell", Block({5}, {0}, {}, {20}), {5}, {{0, 0, 5, 0, 20}}},
        {"two ids, 1-bit indices", Block({7, 9}, {1, 0, 0, 0, 0}, {1, 0, 0, 1}, {10, 20, 30, 40}), {7, 9},
         {{16, 16, 4, 1, 10}, {0, 16, 4, 0, 20}, {16, 0, 4, 0, 30}, {0, 0, 4, 1, 40}}},
        {"three ids, 2-bit indices", Block({1, 2, 3}, {1, 0, 0, 0, 0}, {2, 0, 1, 2}, {63, 0, 1, 62}), {1, 2, 3},
         {{16, 16, 4, 2, 63}, {0, 16, 4, 0, 0}, {16, 0, 4, 1, 1}, {0, 0, 4, 2, 62}}},
        {"17 ids, byte indices", Block(seventeen, {1, 0, 0, 0, 0}, {16, 0, 5, 3}, {1, 2, 3, 4}), seventeen,
         {{16, 16, 4, 16, 1}, {0, 16, 4, 0, 2}, {16, 0, 4, 5, 3}, {0, 0, 4, 3, 4}}},
        // Split down to a 2 x 2 node in the top-left corner: four single
        // samples with no bits of their own, far end first.
        {"a 2 x 2 split", Block({4}, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {}, std::vector<int>(16, 9)), {4},
         {{16, 16, 4, 0, 9}, {0, 16, 4, 0, 9}, {16, 0, 4, 0, 9}, {8, 8, 3, 0, 9}, {0, 8, 3, 0, 9},
          {8, 0, 3, 0, 9}, {4, 4, 2, 0, 9}, {0, 4, 2, 0, 9}, {4, 0, 2, 0, 9}, {2, 2, 1, 0, 9}, {0, 2, 1, 0, 9},
          {2, 0, 1, 0, 9}, {1, 1, 0, 0, 9}, {0, 1, 0, 0, 9}, {1, 0, 0, 0, 9}, {0, 0, 0, 0, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SDecodedBlock b = Decode(c.bytes);
        ASSERT_EQ(b.idCount, static_cast<int>(c.ids.size()));
        for (int i = 0; i < b.idCount; ++i) EXPECT_EQ(b.ids[i], c.ids[static_cast<size_t>(i)]);
        ASSERT_EQ(b.cellCount, static_cast<int>(c.cells.size()));
        for (int i = 0; i < b.cellCount; ++i) {
            SCOPED_TRACE(i);
            const CellCase& e = c.cells[static_cast<size_t>(i)];
            EXPECT_EQ(b.cells[i].x, e.x);
            EXPECT_EQ(b.cells[i].y, e.y);
            EXPECT_EQ(b.cells[i].log2, e.log2);
            EXPECT_EQ(b.cells[i].index, e.index);
            EXPECT_EQ(b.cells[i].shade, e.shade);
        }
    }
}

namespace {

struct CorruptCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// The quadtree bits of a block split down to 64 cells of 4 x 4.
std::vector<int> FourByFourTree() {
    std::vector<int> bits{1};
    for (int a = 0; a < 4; ++a) {
        bits.push_back(1);
        for (int b = 0; b < 4; ++b) bits.insert(bits.end(), {1, 0, 0, 0, 0});
    }
    return bits;
}

// Blocks each with one fault, each cut where its fault lies.
std::vector<CorruptCase> CorruptBlocks() {
    std::vector<int> tooLong(SDecodedBlock::kMaxIds + 1, 3);
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.erase(v.end() - static_cast<long>(n), v.end());
        return v;
    };
    return {
        {"empty", {}},
        {"id list without its last entry", {5, 0, 6, 0}},
        {"id list cut in an entry", {5}},
        {"border code before the list", Block({1, BorderCode(-1, 0, 0)}, {0}, {0}, {1})},
        {"border code past the list", Block({1, BorderCode(2, 0, 0)}, {0}, {0}, {1})},
        {"no quadtree", Block({1}, {}, {}, {})},
        {"quadtree cut", cut(Block({1}, {1, 1, 1, 1, 1, 1, 1, 1, 1}, {}, {}), 0)},
        {"cell index of n", Block({1, 2, 3}, {0}, {3}, {1})},
        {"index list cut", cut(Block({1, 2, 3, 4, 5}, {1, 0, 0, 0, 0}, {1, 2, 3, 4}, {}), 0)},
        {"shade list cut", cut(Block({1}, {1, 0, 0, 0, 0}, {}, {1, 2, 3, 4}), 2)},
        {"id list too long", Block(tooLong, {0}, {0}, {1})},
        // 64 cells of 4 x 4 and their 64 one-bit indices, no shades: the
        // last bytes bring the buffer to 64 index bits at once.
        {"shade list missing after a full buffer of indices", Block({1, 2}, FourByFourTree(), std::vector<int>(64, 1), {})},
    };
}

// Both decoders' results, field by field.
void ExpectSameBlock(const SDecodedBlock& a, const SDecodedBlock& b) {
    ASSERT_EQ(a.idCount, b.idCount);
    ASSERT_EQ(a.cellCount, b.cellCount);
    for (int i = 0; i < a.idCount; ++i) ASSERT_EQ(a.ids[i], b.ids[i]) << "id " << i;
    for (int i = 0; i < a.cellCount; ++i) {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        ASSERT_EQ(a.cells[i].x, b.cells[i].x);
        ASSERT_EQ(a.cells[i].y, b.cells[i].y);
        ASSERT_EQ(a.cells[i].log2, b.cells[i].log2);
        ASSERT_EQ(a.cells[i].index, b.cells[i].index);
        ASSERT_EQ(a.cells[i].shade, b.cells[i].shade);
    }
}

// A quadtree's bits for a node of side 1 << log2: split with the given
// chance (in 1/1000) while above a single sample; the cells it makes are
// counted.
void RandomTree(std::mt19937& rng, int log2, unsigned chance, std::vector<int>& bits, int& cells) {
    if (log2 == 0) {
        ++cells;
        return;
    }
    const bool split = rng() % 1000 < chance;
    bits.push_back(split ? 1 : 0);
    if (!split) {
        ++cells;
        return;
    }
    if (log2 == 1) {
        cells += 4;
        return;
    }
    for (int q = 0; q < 4; ++q) RandomTree(rng, log2 - 1, chance, bits, cells);
}

} // namespace

TEST(LightmapBlock, CorruptBlocksAreRefusedWithoutReadingPastTheData) {
    for (const CorruptCase& c : CorruptBlocks()) {
        SCOPED_TRACE(c.name);
        // Exactly the block's bytes, on the heap: a read past them is seen
        // by the address sanitizer.
        auto heap = std::make_unique<uint8_t[]>(c.bytes.size() + 1);
        std::copy(c.bytes.begin(), c.bytes.end(), heap.get());
        SDecodedBlock b;
        std::string why;
        EXPECT_FALSE(DecodeBlockData(heap.get(), c.bytes.size(), 0, b, &why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(LightmapBlock, LoadingRefusesACorruptBlockNamingLevelAndBlock) {
    maptest::SyntheticMap map;
    map.Place(2, 7, 3, Block({1, 2, 3}, {0}, {3}, {1}));
    std::string why;
    const int level = 2;
    std::vector<uint32_t> offsets = map.offsets[level];
    EXPECT_FALSE(Lightmap().InstallLevel(level, offsets, map.data[level], &why));
    EXPECT_NE(why.find("block " + std::to_string(3 * CLightmap::Columns(2) + 7)), std::string::npos) << why;
    EXPECT_NE(why.find("column 7, row 3"), std::string::npos) << why;
    EXPECT_NE(why.find("level 2"), std::string::npos) << why;
    // An offset past the data is refused too.
    offsets[5] = static_cast<uint32_t>(map.data[level].size());
    EXPECT_FALSE(Lightmap().InstallLevel(level, offsets, map.data[level], &why));
}

// The decoder the loaded levels use skips the checks of blocks that passed
// them: for every sound block it gives what the checked decoder gives, from
// trees of a single cell down to 1024 single samples, id lists of every
// index width, at the start of the data and ending exactly at its end.
TEST(LightmapBlock, SoundBlocksDecodeAsTheCheckedDecoderDecodesThem) {
    std::mt19937 rng(46);
    const int idCounts[] = {1, 2, 3, 4, 5, 16, 17, 255};
    const unsigned chances[] = {0, 300, 600, 850, 1000};
    for (int n : idCounts)
        for (unsigned chance : chances)
            for (int trial = 0; trial < 4; ++trial) {
                SCOPED_TRACE(testing::Message() << n << " ids, split chance " << chance << ", trial " << trial);
                std::vector<int> ids, tree, indices, shades;
                for (int i = 0; i < n; ++i) ids.push_back(1 + static_cast<int>(rng() % kLastPlainId));
                int cells = 0;
                RandomTree(rng, 5, chance, tree, cells);
                for (int i = 0; i < cells; ++i) {
                    indices.push_back(static_cast<int>(rng() % static_cast<unsigned>(n)));
                    shades.push_back(static_cast<int>(rng() % 64));
                }
                const std::vector<uint8_t> block = Block(ids, tree, indices, shades);
                // Behind a few bytes of another block, and with nothing after
                // it: a read past the data is seen by the address sanitizer.
                const size_t lead = static_cast<size_t>(trial) * 3;
                std::vector<uint8_t> bytes(lead, 0xA5);
                bytes.insert(bytes.end(), block.begin(), block.end());
                auto heap = std::make_unique<uint8_t[]>(bytes.size());
                std::copy(bytes.begin(), bytes.end(), heap.get());
                SDecodedBlock checked, sound;
                std::string why;
                ASSERT_TRUE(DecodeBlockData(heap.get(), lead + block.size(), lead, checked, &why)) << why;
                ASSERT_EQ(checked.cellCount, cells);
                DecodeVerifiedBlockData(heap.get(), lead + block.size(), lead, sound);
                ExpectSameBlock(checked, sound);
            }
}

// Only blocks that passed the checks are marked sound: a level is refused
// for any corrupt block, keeping the level it had, so no corrupt block ever
// reaches the unchecked decoder; every block of an installed level is marked
// and decodes as the checked decoder decodes it.
TEST(LightmapBlock, OnlyALevelWhoseBlocksAllPassIsDecodedUnchecked) {
    maptest::SyntheticMap map;
    const int level = 3;
    map.Place(level, 4, 2, Block({7, 9, 11}, {1, 0, 0, 0, 0}, {2, 0, 1, 2}, {10, 20, 30, 40}));
    map.Install();
    const CLightmap::Level before = Lightmap().GetLevel(level);
    for (const CorruptCase& c : CorruptBlocks()) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> offsets = map.offsets[level];
        std::vector<uint8_t> data = map.data[level];
        offsets[static_cast<size_t>(2) * CLightmap::Columns(level) + 4] = static_cast<uint32_t>(data.size());
        data.insert(data.end(), c.bytes.begin(), c.bytes.end());
        std::string why;
        EXPECT_FALSE(Lightmap().InstallLevel(level, offsets, data, &why));
        const CLightmap::Level& now = Lightmap().GetLevel(level);
        EXPECT_EQ(now.offsets, before.offsets);
        EXPECT_EQ(now.data, before.data);
        EXPECT_EQ(now.cells, before.cells);
    }
    const CLightmap::Level& l = Lightmap().GetLevel(level);
    ASSERT_EQ(l.cells.size(), l.offsets.size());
    for (size_t b = 0; b < l.cells.size(); ++b) ASSERT_NE(l.cells[b], 0) << "block " << b;
    const int s = 32 << level;
    for (auto [c, r] : {std::pair{4, 2}, std::pair{0, 0}, std::pair{CLightmap::Columns(level) - 1, CLightmap::Rows(level) - 1}}) {
        SCOPED_TRACE(testing::Message() << "column " << c << ", row " << r);
        SDecodedBlock checked, used;
        ASSERT_TRUE(DecodeBlockData(l.data.data(), l.data.size(), l.offsets[static_cast<size_t>(r) * l.columns + c], checked));
        Lightmap().DecodeBlock(c * s, r * s, level, used);
        ExpectSameBlock(checked, used);
    }
}

// ---- Province lookup -------------------------------------------------------------------------

TEST(LightmapLookup, AnswersByCellAndResolvesBordersByMaskAndOwners) {
    maptest::SyntheticMap map;
    // Block (3, 2): province 10 on the left half, its border code toward
    // neighbour 0 (province 11) on the right half.
    map.Place(0, 3, 2, Block({10, BorderCode(0, 0, 0)}, {1, 0, 0, 0, 0}, {1, 0, 1, 0}, {5, 5, 5, 5}));
    map.Install();
    CProvince* p10 = GetProvince(10);
    p10->AddAdjacency({11, 0, 0});
    p10->SetCountedNeighbours(1);
    CCountry* a = CCountry::Create(5);
    CCountry* b = CCountry::Create(6);
    ASSERT_TRUE(a && b);
    const int x = 3 * 32, y = 2 * 32;
    struct Case {
        const char* name;
        CCountry* owner10;
        CCountry* owner11;
        bool visible;
        uint32_t mask;
        int expect;
    };
    const Case cases[] = {
        {"borders shown, different owners", a, b, true, kOverlayBorders, 2865},
        {"hidden province", a, b, false, kOverlayBorders, 2867},
        {"borders not shown", a, b, true, 0, 10},
        {"same owner", a, a, true, kOverlayBorders, 10},
        {"both unowned", nullptr, nullptr, true, kOverlayBorders, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p10->owner = c.owner10;
        GetProvince(11)->owner = c.owner11;
        p10->SetVisible(c.visible);
        Lightmap().cacheStale = true;
        EXPECT_EQ(Lightmap().ProvinceAt(x + 20, y + 3, 0, c.mask), c.expect);
        EXPECT_EQ(Lightmap().ProvinceAt(x + 2, y + 30, 0, c.mask), 10);
    }
    p10->owner = nullptr;
    GetProvince(11)->owner = nullptr;
    // Row 0 of the map and below it answer no province; the next lookup in
    // that block decodes it.
    EXPECT_EQ(Lightmap().ProvinceAt(5, 0, 0, 0), 0);
    EXPECT_EQ(Lightmap().ProvinceAt(5, 3, 0, 0), 1);
    EXPECT_EQ(Lightmap().ProvinceAt(5, kMapHeight, 0, 0), 0);
    // x wraps; levels look up their own blocks.
    EXPECT_EQ(Lightmap().ProvinceAt(x + 2 + kMapWidth, y + 4, 0, 0), 10);
    EXPECT_EQ(Lightmap().ProvinceAt(x + 2, y + 4, 1, 0), 1);
}

// ---- Rendering one block -------------------------------------------------------------------

namespace {

struct BlockPicture {
    uint16_t px[32 * 32];
    uint16_t at(int x, int y) const { return px[y * 32 + x]; }
};

BlockPicture Render(int x, int y, int z) {
    BlockPicture p{};
    auto buffers = std::make_unique<SBlockRenderBuffers>();
    RenderMapBlock(x, y, z, p.px, 32, *buffers);
    return p;
}

// The colour-table pixel of a scale for a lightmap shade at province shade 15.
uint16_t Shaded(int scale, int shade) { return MapColourTable()[(std::clamp(shade - 15 + 47, 4, 127) << 6) | scale]; }

} // namespace

TEST(MapBlockRenderer, ShadesTowardTheNeighboursAndHandlesTheMapEdges) {
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        gfxtest::FormatScope scope(format);
        maptest::SyntheticMap map;
        map.Place(0, 10, 10, PlainBlock(2, 40));
        // Last column; its right neighbour is column 0 of the same row.
        map.Place(0, 935, 20, PlainBlock(2, 40));
        map.Place(0, 0, 20, PlainBlock(2, 0));
        map.Install();
        for (int id : {1, 2}) {
            GetProvince(id)->SetVisible(true);
            GetProvince(id)->SetMapColour(3);
        }
        BuildMapColourTable();

        // A flat block among flat neighbours: one colour.
        const BlockPicture flat = Render(32 * 40, 32 * 40, 0);
        for (uint16_t p : flat.px) ASSERT_EQ(p, Shaded(3, 30));
        // Shade 40 fading toward the neighbours' 30 at the right and bottom.
        const BlockPicture fade = Render(320, 320, 0);
        EXPECT_EQ(fade.at(0, 0), Shaded(3, 40));
        EXPECT_EQ(fade.at(31, 0), Shaded(3, 30));
        EXPECT_EQ(fade.at(16, 0), Shaded(3, 35));
        EXPECT_EQ(fade.at(0, 16), Shaded(3, 35));
        // The last column's right neighbour is the first column: its row
        // fades from 40 to the 0 of column 0, not to the 30 of the plain
        // blocks (each pixel to the left adds 40 / 32 to the 0 + 1/2 at the
        // right).
        const BlockPicture seam = Render(935 * 32, 20 * 32, 0);
        EXPECT_EQ(seam.at(31, 0), Shaded(3, 0));
        EXPECT_EQ(seam.at(0, 0), Shaded(3, 39));
        EXPECT_EQ(seam.at(31, 5), Shaded(3, 5));
        // The bottom row of blocks fades toward shade 6 beyond the map.
        const BlockPicture bottom = Render(0, kMapHeight - 32, 0);
        EXPECT_EQ(bottom.at(0, 0), Shaded(3, 30));
        EXPECT_EQ(bottom.at(0, 31), Shaded(3, 7));
        // Above and below the map: the plain level-4 colour of scale 0.
        for (int y : {-32, kMapHeight, kMapHeight + 64}) {
            const BlockPicture off = Render(64, y, 0);
            for (uint16_t p : off.px) ASSERT_EQ(p, MapColourTable()[4 << 6]);
        }
        // A fogged province takes the fogged half of the table.
        GetProvince(1)->SetVisible(false);
        EXPECT_EQ(Render(32 * 40, 32 * 40, 0).at(3, 3), MapColourTable()[(62 << 6) | 32 | 3]);
    }
}

// Golden pictures of single blocks, both pixel formats: a block of four
// provinces in two scales with a drawn border, a 2 x 2 split of single
// samples, relief toward its neighbours, and one province fogged.
TEST(MapBlockRenderer, GoldenBlocks) {
    const char* update = std::getenv("HALBRENT_UPDATE_GOLDEN");
    for (int format : {0, 1}) {
        SCOPED_TRACE(gfxtest::FormatName(format));
        gfxtest::FormatScope scope(format);
        maptest::SyntheticMap map;
        // Cells: BR 16, BL 16, then the TR node split into four 8s (the
        // first of them split to 4s, the last of those to 2s and the last
        // of those to single samples), TL 16: sixteen cells.
        map.Place(0, 100, 50,
                  Block({20, 21, 22, BorderCode(0, 0, 0)}, {1, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0},
                        {1, 2, 0, 0, 3, 1, 2, 0, 1, 2, 3, 3, 1, 2, 0, 3},
                        {10, 20, 30, 40, 50, 60, 5, 15, 25, 35, 45, 55, 63, 0, 33, 12}));
        map.Place(0, 101, 50, PlainBlock(21, 50));
        map.Place(0, 100, 51, PlainBlock(22, 5));
        map.Install();
        CCountry::Create(7);
        CCountry::Create(8);
        for (int id : {1, 20, 21, 22}) {
            GetProvince(id)->SetVisible(id != 22);
            GetProvince(id)->SetMapColour(id == 21 ? 3 : 2 + id % 2);
        }
        GetProvince(20)->owner = GetCountryByIndex(7);
        GetProvince(20)->AddAdjacency({21, 0, 0});
        GetProvince(20)->SetCountedNeighbours(1);
        GetProvince(21)->owner = GetCountryByIndex(8);
        GetProvince(21)->SetShade(25);
        GetProvince(2864 + 1)->SetMapColour(24);
        RecolourMap(0, 0); // sets the mask with borders
        for (int id : {1, 20, 21, 22}) {
            GetProvince(id)->SetVisible(id != 22);
            GetProvince(id)->SetMapColour(id == 21 ? 3 : 2 + id % 2);
        }
        BuildMapColourTable();
        BlockPicture p{};
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        RenderMapBlock(3200, 1600, 0, p.px, 32, *buffers);
        const std::string name = std::string("map/block_") + gfxtest::FormatName(format) + ".bmp";
        ASSERT_TRUE(WriteBmp24("rendered.bmp", reinterpret_cast<const uint8_t*>(p.px), 32, 32, 64));
        const std::string rendered = map.dir.read("rendered.bmp");
        const std::filesystem::path golden = halbrent::test::fixtures() / name;
        if (update) {
            std::filesystem::create_directories(golden.parent_path());
            std::ofstream(golden, std::ios::binary) << rendered;
        }
        std::ifstream in(golden, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(expected.empty()) << golden;
        EXPECT_TRUE(rendered == expected) << "the block differs from " << golden;
    }
}
