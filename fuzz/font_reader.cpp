// Bitmap fonts on arbitrary font pictures and texts. The input is
//   byte 0     line height (0..39),
//   byte 1     text length,
//   byte 2     bit 0: the text is also the font's character list,
//   then the text, then the font picture.
// The font is loaded, then the text is measured, wrapped and drawn (plain
// and shadowed, into 16- and 8-bit pictures, partly outside them and with a
// clip rectangle larger than the picture). The text sits in a buffer of its
// exact length, so a read past its terminator is caught.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "platform/Files.h"

namespace {

// The game folder of the run, removed at its end.
struct TempFolder {
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "halbrent-font-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
        std::filesystem::create_directories(path / "gfx" / "fonts");
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& Folder() {
    static const TempFolder folder;
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool format = CGfxAccess::DetectPixelFormat(16, 0xF800, 0x07E0, 0x001F);
    (void)format;
    if (size < 3) return 0;
    const int lineHeight = data[0] % 40;
    const size_t textLength = std::min<size_t>(data[1], size - 3);
    const bool withList = data[2] & 1;
    const std::vector<uint8_t> picture(data + 3 + textLength, data + size);
    // Pictures the reader would accept at a size beyond any font are left
    // out (they only cost memory).
    BmpHeader header;
    if (ReadBmpHeader(picture, header) &&
        static_cast<int64_t>(header.width) * std::abs(static_cast<int64_t>(header.height)) >
            (1 << 20))
        return 0;

    platform::setGameFolder(Folder());
    {
        std::ofstream out(Folder() / "gfx" / "fonts" / "fuzz.bmp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(picture.data()),
                  static_cast<std::streamsize>(picture.size()));
    }
    const auto text = std::make_unique<char[]>(textLength + 1);
    std::copy(data + 3, data + 3 + textLength, text.get());
    text[textLength] = '\0';

    CFont font;
    font.Load("gfx\\fonts\\fuzz.bmp", lineHeight, withList ? text.get() : nullptr);
    font.GetTextWidth(text.get());
    font.CountWrappedLines(text.get(), 300);
    font.CountWrappedLines(text.get(), 1);
    const GfxRect wide{-100, -100, 200, 200};
    CImage screen(48, 32, 16, kImageSystem);
    font.DrawText(text.get(), 2, 2, &screen, 0xFFFF);
    font.DrawTextShadowed(text.get(), -7, 20, &screen, 0x1234, &wide);
    font.DrawTextCentred(text.get(), 24, 30, &screen, 0xFFFF);
    CImage indexed(48, 32, 8, kImageSystem);
    font.DrawTextRightShadowed(text.get(), 47, -3, &indexed, 0, &wide);
    return 0;
}
