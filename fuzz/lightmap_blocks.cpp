// Lightmap blocks on arbitrary bytes: the decoder (and, for a block it
// accepts, the decoder without checks, which must agree with it), the
// load-time check of a level whose blocks all start in these bytes, and, for
// a level that passes, the renderer and the province lookup on it. Nothing
// may be read outside the data, the grids or the province array.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/GfxAccess.h"
#include "screen/Lightmap.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "world/Province.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
        CreateProvinceArray();
        BuildMapColourTable();
        return true;
    }();
    (void)ready;
    SDecodedBlock block;
    if (size > 0 && DecodeBlockData(data, size, data[0] % size, block)) {
        // A block that passed the checks decodes the same without them.
        static SDecodedBlock unchecked;
        DecodeVerifiedBlockData(data, size, data[0] % size, unchecked);
        bool same = unchecked.idCount == block.idCount && unchecked.cellCount == block.cellCount;
        for (int i = 0; same && i < block.idCount; ++i) same = unchecked.ids[i] == block.ids[i];
        for (int i = 0; same && i < block.cellCount; ++i) {
            const SBlockCell &a = unchecked.cells[i], &b = block.cells[i];
            same = a.x == b.x && a.y == b.y && a.log2 == b.log2 && a.index == b.index && a.shade == b.shade;
        }
        if (!same) __builtin_trap();
    }

    // Level 3: every block at offset 0 except the first, which starts where
    // the first byte says.
    const int level = 3;
    std::vector<uint32_t> offsets(static_cast<size_t>(CLightmap::Columns(level)) * CLightmap::Rows(level), 0);
    if (size > 0) offsets[0] = data[0] % size;
    if (!Lightmap().InstallLevel(level, offsets, std::vector<uint8_t>(data, data + size))) return 0;
    for (uint32_t mask : {0u, 0x4000u}) {
        RecolourMap(0, mask ? 0 : 1);
        auto buffers = std::make_unique<SBlockRenderBuffers>();
        std::vector<uint16_t> pixels(32 * 32);
        RenderMapBlock(0, 0, level, pixels.data(), 32, *buffers);
        RenderMapBlock(29952 - 256, 256, level, pixels.data(), 32, *buffers);
        Lightmap().cacheStale = true;
        for (int y = 1; y < 256; y += 37)
            for (int x = 0; x < 256; x += 29) Lightmap().ProvinceAt(x, y, level, mask);
    }
    return 0;
}
