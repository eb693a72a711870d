// Small crops of the province windows against golden files, in both pixel
// formats: the province window's nationality box, a factory row open,
// closed and lacking inputs, and the build factory window's production
// line. HALBRENT_WRITE_GOLDENS=<folder> writes the crops there.
#include "GoldenCrop.h"
#include "WindowWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gfx/ScrollList.h"
#include "windows/ColonisationWindows.h"
#include "windows/FactoryWindows.h"
#include "windows/ProvinceWindow.h"
#include "world/BuildingTypes.h"

namespace {

class WindowGoldens : public WindowWorldTest, public ::testing::WithParamInterface<int> {
protected:
    int PixelFormat() const override { return GetParam(); }
    std::string Suffix() const { return GetParam() == 0 ? "_565" : "_555"; }

    // A crop of the back buffer as rows of hexadecimal pixels.
    static std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
        return wintest::Crop(x0, y0, x1, y1);
    }
    static void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
        wintest::ExpectGolden(name, rows);
    }
};

TEST_P(WindowGoldens, TheNationalityBox) {
    CProvince& p = Owned(1, player);
    AddPop(p, 7, 3, 1.5f);
    AddPop(p, 7, 40, 0.5f);
    AddPop(p, 8, 77, 1.0f);
    auto* w = Show<CProvinceWindow>(7, 1);
    BackImage->Fill(CGfxAccess::PackColor(168, 148, 137)); // a light ground behind the window
    w->Draw(0);
    ExpectGolden("nationality_box" + Suffix(), Crop(w->x + 14, w->y + 470, w->x + 230, w->y + 502));
}

TEST_P(WindowGoldens, AFactoryRowOpenClosedAndLackingInputs) {
    Owned(1, player);
    CState* s = MakeState(player, {1});
    CBuilding* open = MakeFactory(s, 21, 2.0f);
    CBuilding* closed = MakeFactory(s, 22);
    closed->frozen = true;
    CBuilding* lacking = MakeFactory(s, 23);
    lacking->shortage = true;
    lacking->shortfall.goods[13] = 2.5f;
    Select(1);
    player->OpenWindow(14, false);
    auto* w = dynamic_cast<CStateFactoriesWindow*>(player->GetWindow(14));
    BackImage->Fill(CGfxAccess::PackColor(168, 148, 137)); // a light ground behind the window
    w->Draw(0);
    const char* names[3] = {"factory_row_open", "factory_row_closed", "factory_row_lacking"};
    int i = 0;
    for (CListItem* item : *w->list) {
        auto* row = dynamic_cast<CFactoryRow*>(item);
        ASSERT_NE(row, nullptr);
        (void)open;
        ExpectGolden(names[i++] + Suffix(),
                     Crop(row->x + 40, row->y + 20, row->x + 200, row->y + 55));
    }
    EXPECT_EQ(i, 3);
}

TEST_P(WindowGoldens, TheBuildFactoryProductionLine) {
    Owned(1, player);
    MakeState(player, {1});
    for (int t = 0; t < kBuildingTypeCount; ++t)
        player->allowedBuildings[t] = true;
    Select(1);
    player->OpenWindow(14, false);
    player->OpenWindow(17, false);
    auto* w = dynamic_cast<CBuildFactoryWindow*>(player->GetWindow(17));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetType(), 59);
    BackImage->Fill(CGfxAccess::PackColor(168, 148, 137)); // a light ground behind the window
    w->Draw(0);
    ExpectGolden("production_line" + Suffix(), Crop(w->x + 20, w->y + 383, w->x + 224, w->y + 420));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, WindowGoldens, ::testing::Values(0, 1));

} // namespace
