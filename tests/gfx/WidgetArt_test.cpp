// The widget pictures and texts the sample-world generator writes, read
// back through the game's own readers: the window and tooltip skins, the
// text button skins with their palette, the scroll bar's arrows and knobs,
// and the text keys the widgets show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GfxTest.h"
#include "core/TextDb.h"
#include "gfx/Bitmap.h"
#include "gfx/Palette.h"
#include "support/TestSupport.h"

namespace {

struct Asset {
    std::string path;
    int width, height, bits;
};

std::vector<Asset> Assets() {
    std::vector<Asset> rows;
    for (const char* t : {"b", "bl", "br", "c", "cl", "cr", "t", "tl", "tr"}) {
        rows.push_back({std::string("gfx\\interface\\win_") + t + ".bmp", 16, 16, 8});
        rows.push_back({std::string("gfx\\interface\\win8_") + t + ".bmp", 8, 8, 8});
    }
    for (const char* t : {"tt11", "tt12", "tt13", "tt21", "tt22", "tt23", "tt31", "tt32", "tt33"})
        rows.push_back({std::string("gfx\\interface\\") + t + ".bmp", 8, 8, 8});
    // "tb" is taller than "tbsmall": it serves the fonts of 17 pixels and more.
    for (const auto& [skin, height] : {std::pair{"tb", 34}, {"tbsmall", 20}})
        for (const char* state : {"plain", "over", "down", "dis"})
            for (const auto& [part, width] : {std::pair{"c", 8}, {"l", 6}, {"r", 6}})
                rows.push_back({std::string("gfx\\interface\\") + skin + "_" + state + "_" + part + ".bmp",
                                width, height, 8});
    // Four frames each; 24-bit pictures are read as 16-bit ones.
    for (const char* tail : {"", "_noshadow"}) {
        rows.push_back({std::string("gfx\\interface\\btn_pil_up") + tail + ".bmp", 64, 16, 16});
        rows.push_back({std::string("gfx\\interface\\btn_pil_down") + tail + ".bmp", 64, 16, 16});
        rows.push_back({std::string("gfx\\interface\\btn_slider") + tail + ".bmp", 64, 24, 16});
    }
    return rows;
}

class WidgetArt : public ::testing::TestWithParam<bool> {
protected:
    gfxtest::GameFolderScope folder{GetParam() ? halbrent::test::sampleWorldSmall()
                                               : halbrent::test::sampleWorld()};
    gfxtest::FormatScope format{0};
};

TEST_P(WidgetArt, PicturesReadWithTheirSizes) {
    for (const Asset& a : Assets()) {
        SCOPED_TRACE(a.path);
        CBitmap bitmap(a.path);
        EXPECT_EQ(bitmap.width, a.width);
        EXPECT_EQ(bitmap.height, a.height);
        EXPECT_EQ(bitmap.bitsPerPixel, a.bits);
    }
}

TEST_P(WidgetArt, PalettesAndTextKeys) {
    for (const char* name : {"tb2.bmp", "dialogue.act", "arrows.act"}) {
        CPalette* palette = GetPalette(name);
        ASSERT_NE(palette, nullptr) << name;
        int distinct = 0;
        for (int i = 1; i < 256; ++i)
            distinct += palette->colors[i][0] != palette->colors[i - 1][0] ||
                        palette->colors[i][1] != palette->colors[i - 1][1];
        EXPECT_GT(distinct, 16) << name;
    }
    FreeAllPalettes();
    ASSERT_TRUE(CTextDb::Load(0));
    for (const auto& [key, text] : {std::pair{"OK", "OK"}, {"CANCEL", "Cancel"}, {"YES", "Yes"}, {"NO", "No"}})
        EXPECT_STREQ(CTextDb::GetText(key), text);
    CTextDb::Unload();
}

INSTANTIATE_TEST_SUITE_P(Worlds, WidgetArt, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Small" : "Full"; });

} // namespace
