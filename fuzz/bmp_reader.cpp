// The BMP reader on arbitrary bytes: headers, plain rows of every bit count,
// RLE8 runs and deltas. The destination is sized from the header (within a
// bound) and guarded, so any write outside it is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/GfxAccess.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool format = CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    (void)format;
    const std::vector<uint8_t> file(data, data + size);
    BmpHeader header;
    if (!ReadBmpHeader(file, header)) return 0;
    // A destination of the file's size when that is small, else a small one:
    // the reader must cut what does not fit.
    int width = header.width > 0 && header.width <= 512 ? header.width : 16;
    int height = header.height != 0 && std::abs(header.height) <= 512 ? std::abs(header.height) : 16;
    const int rowBytes = width * 2;
    const int pitch = (rowBytes + 7) & ~7;
    std::vector<uint8_t> memory(static_cast<size_t>(pitch) * height + 64, 0xA5);
    ReadBmpPixels(file, memory.data() + 32, pitch, rowBytes, height);
    for (size_t i = 0; i < 32; ++i)
        if (memory[i] != 0xA5 || memory[memory.size() - 1 - i] != 0xA5) std::abort();
    return 0;
}
