// Cropped pictures of the front end in both pixel formats against golden
// files (hex pixels, a row a line): the main menu's first button with its
// label, the scenario panel's first shields with the first one selected, the
// nation panel's flag frame and shield, and a framed progress bar.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/Goldens.h"
#include "frontend/FrontEnd.h"
#include "frontend/ProgressBar.h"
#include "frontend/ScenarioPanel.h"
#include "frontend/SimpleScreens.h"
#include "gfx/WidgetTest.h"
#include "session/WorldState.h"
#include "world/Rankings.h"

namespace {

// Copies the rectangle as hex text, a string a row. The right and bottom edges are exclusive and
// nothing is clipped, so the rectangle must lie within the image.
std::vector<std::string> Crop(CImageBase& image, int left, int top, int right, int bottom) {
    std::vector<std::string> rows;
    uint8_t* p = image.Lock();
    for (int y = top; y < bottom; ++y) {
        std::string row;
        for (int x = left; x < right; ++x) {
            uint16_t v;
            // The pitch counts bytes and may exceed the width of a row, so it steps the rows while
            // x advances two bytes a pixel.
            std::memcpy(&v, p + static_cast<size_t>(y) * image.pitch + 2 * x, 2);
            char hex[8];
            // The first pixel has no space before it: 0x001f and 0xffff give "001f ffff".
            std::snprintf(hex, sizeof hex, x == left ? "%04x" : " %04x", v);
            row += hex;
        }
        rows.push_back(row);
    }
    image.Unlock();
    return rows;
}

void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
    halbrent::test::ExpectGolden(HALBRENT_FRONTEND_GOLDENS, name, rows);
}

class FrontEndGolden : public ::testing::TestWithParam<int> {
protected:
    // The test parameter picks the bench's pixel format and, in Name(), the golden file's suffix,
    // so the two must agree on what 0 means.
    FrontEndGolden() : bench(GetParam(), 1024, 768) {}
    ~FrontEndGolden() override {
        // The panels leave a header and rankings in global state. The bench is a member and
        // outlives this body.
        DeleteScenarioHeader();
        ClearCountryRankings();
    }
    std::string Name(const std::string& what) const {
        return what + (GetParam() == 0 ? "_565" : "_555");
    }
    widgettest::WidgetBench bench;
};

TEST_P(FrontEndGolden, TheMainMenusFirstButtonWithItsLabel) {
    CFEMainMenu menu;
    BackImage->Fill(0);
    // Draw() paints on the global BackImage, which is cleared first so that pixels the button
    // leaves alone read 0000.
    menu.buttons[0]->Draw(0);
    const CButton& b = *menu.buttons[0];
    ExpectGolden(Name("main_menu_button"),
                 Crop(*BackImage, b.x, b.y, b.x + b.GetFrameWidth(), b.y + b.GetHeight()));
}

TEST_P(FrontEndGolden, TheScenarioPanelsShieldsWithASelection) {
    CFEScenarioPanel panel("scenarios\\1836");
    ASSERT_TRUE(panel.IsValid());
    // Select() takes a country index, not a place in the row, hence the lookup.
    panel.Select(panel.NationCountry(0));
    BackImage->Fill(0);
    panel.Draw(0);
    ExpectGolden(Name("scenario_shields"), Crop(*BackImage, 290, 16, 420, 82));
}

TEST_P(FrontEndGolden, TheNationPanelWithoutItsMap) {
    CFEScenarioPanel panel("scenarios\\1836");
    ASSERT_TRUE(panel.IsValid());
    CFENationPanel nation(panel.header, 0, nullptr);
    nation.drawMap = false;
    BackImage->Fill(0);
    nation.Draw(0);
    ExpectGolden(Name("nation_panel"), Crop(*BackImage, 306, 207, 400, 322));
}

TEST_P(FrontEndGolden, AFramedProgressBar) {
    CFEProgressBar bar(100, 60, 26, 101, 0);
    bar.x = 10, bar.y = 10, bar.height = 8;
    // Both values are set by hand: the share to fill and the figure behind it.
    bar.percent = 50, bar.value = 50;
    bar.number = false;
    BackImage->Fill(CGfxAccess::PackColor(120, 120, 120));
    bar.Draw(0);
    // The crop starts four pixels left of and above the bar's corner at 10, 10, to take in its
    // frame: 17 rows of 70 pixels.
    ExpectGolden(Name("progress_bar"), Crop(*BackImage, 6, 6, 76, 23));
}

// Each test runs once a format and compares with a golden file of its own.
INSTANTIATE_TEST_SUITE_P(Formats, FrontEndGolden, ::testing::Values(0, 1));

} // namespace
