// The sprite definition reader and the file-name key parser on arbitrary
// input: the first line is a file name for the key parser, the rest the
// ".spr" text. The frame count always ends inside 1..the picture's width,
// and the key's variant inside its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzFolder.h"
#include "core/Parser.h"
#include "gfx/MapSprite.h"
#include "gfx/UnitSprite.h"

namespace {

// An 8-bit picture of 16 x 4 pixels.
std::string Picture() {
    std::string s = "BM";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>(v >> (8 * i));
    };
    auto put16 = [&](uint32_t v) {
        for (int i = 0; i < 2; ++i)
            s += static_cast<char>(v >> (8 * i));
    };
    const uint32_t offset = 14 + 40 + 1024;
    put32(offset + 64);
    put32(0);
    put32(offset);
    put32(40);
    put32(16);
    put32(4);
    put16(1);
    put16(8);
    put32(0);
    put32(64);
    put32(0);
    put32(0);
    put32(256);
    put32(0);
    s.append(1024, '\x40');
    for (int i = 0; i < 64; ++i)
        s += static_cast<char>(i % 5);
    return s;
}

const fuzz::RunFolder& Folder() {
    static fuzz::RunFolder folder("sprite_reader");
    static bool written = false;
    if (!written) {
        folder.write("gfx/map/units/bmp/a.bmp", Picture());
        folder.write("gfx/dummy.bmp", Picture());
        written = true;
    }
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Folder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    const std::string name(input.substr(0, eol));
    const UnitAnimationKey key = KeyFromSpriteFileName(name);
    if (key.variant < 0 || key.variant > kMaxUnitSpriteVariant) std::abort();
    const std::string text(eol == std::string_view::npos ? std::string_view()
                                                         : input.substr(eol + 1));
    CMapSprite sprite;
    CParser parser("fuzz.spr", text.data(), text.size());
    ReadSpriteBlock(parser, sprite);
    const int width = sprite.GetImage() ? sprite.GetImage()->width : 0;
    if (sprite.frameCount < 1 ||
        (width > 0 && (sprite.frameCount > width || sprite.frameWidth < 1)))
        std::abort();
    return 0;
}
