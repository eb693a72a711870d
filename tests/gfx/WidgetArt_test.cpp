// The palettes the widget pictures are drawn through and the text keys the
// widgets show, as the sample-world generator writes them, read back through
// the game's own readers (the pictures themselves are rows of the sample
// world's picture table).
#include <gtest/gtest.h>

#include <string>

#include "GfxTest.h"
#include "core/TextDb.h"
#include "gfx/Palette.h"
#include "support/TestSupport.h"

namespace {

class WidgetArt : public ::testing::TestWithParam<bool> {
protected:
    gfxtest::GameFolderScope folder{GetParam() ? halbrent::test::sampleWorldSmall()
                                               : halbrent::test::sampleWorld()};
    gfxtest::FormatScope format{0};
};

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
