// Small crops of the military windows against golden files, in both pixel
// formats: the value row of a land division and of a ship, the battle
// modifiers panel with seven icons, and a leader row.
// HALBRENT_WRITE_GOLDENS=<folder> writes the crops there.
#include "GoldenCrop.h"
#include "MilitaryWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "military/Combat.h"
#include "windows/BattleWindow.h"
#include "windows/LeaderWindow.h"

namespace {

// Each test runs once per pixel format. The parameter reaches the fixture through PixelFormat, and
// Suffix picks the matching golden file: 0 reads the _565 files and 1 the _555 ones.
class MilitaryGoldens : public MilitaryWorldTest, public ::testing::WithParamInterface<int> {
protected:
    int PixelFormat() const override { return GetParam(); }
    std::string Suffix() const { return GetParam() == 0 ? "_565" : "_555"; }

    static std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
        return wintest::Crop(x0, y0, x1, y1);
    }
    static void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
        wintest::ExpectGolden(name, rows);
    }
    // Must run before the window is drawn. Where the window leaves pixels untouched this colour
    // shows in the crop, so it is part of what the golden files hold.
    void Ground() { BackImage->Fill(CGfxAccess::PackColor(168, 148, 137)); }
};

TEST_P(MilitaryGoldens, UnitValueRowsOfALandDivisionAndAShip) {
    CArmy* army = MakeArmy(player, 10, 1);
    // Name, strength and the other values are fixed here because the picture of the row depends on
    // them; changing one calls for new golden files.
    Div(army, 0)->SetName("1st Rifles");
    Div(army, 0)->strength = 80.0f;
    Div(army, 0)->extra = 3;
    CNavy* fleet = MakeFleet(player, 30, 1);
    Div(fleet, 0)->SetName("Resolute");
    Div(fleet, 0)->strength = 65.0f;
    for (CUnit* u : {static_cast<CUnit*>(army), static_cast<CUnit*>(fleet)}) {
        CUnitWindow& w = ShowUnit(u);
        Ground();
        w.Draw(0);
        // Each unit has a single division, so the first row is the one to crop. The crop starts at
        // the row's own corner and does not depend on where the list lies.
        auto* row = static_cast<CUnitValueRow*>(*w.GetList().begin());
        ExpectGolden(std::string(u == army ? "unit_row_land" : "unit_row_ship") + Suffix(),
                     Crop(row->x, row->y, row->x + 198, row->y + 53));
    }
}

TEST_P(MilitaryGoldens, TheModifiersPanelWithSevenIcons) {
    CCountry* enemy = Country(12);
    War(player, enemy);
    CArmy* mine = MakeArmy(player, 10, 2);
    CArmy* theirs = MakeArmy(enemy, 10, 2);
    // The battle lives on the stack of this test while the units and the window outlast it, which
    // is why the links are undone at the end.
    CLandCombat battle(*GetProvince(10), CObjectId(4712, 777));
    battle.AddUnit(*mine, true);
    battle.AddUnit(*theirs, false);
    // Seven separate bits, together 0x7F, one for each icon in the panel.
    battle.modifierFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40;
    player->Selection().DeselectAll();
    player->Selection().Select(mine);
    player->OpenWindow(CLandBattleWindow::kId, false);
    auto& w = dynamic_cast<CLandBattleWindow&>(*player->GetWindow(CLandBattleWindow::kId));
    Ground();
    w.Draw(0);
    ExpectGolden("battle_modifiers" + Suffix(), Crop(w.x + 16, w.y + 482, w.x + 224, w.y + 566));
    // The battle window is left first, then the sides are emptied and the units' pointers cleared,
    // all before the battle goes out of scope.
    player->OpenWindow(0, true);
    for (CCombatSide* side : {battle.attacker, battle.defender}) side->Units().RemoveAll();
    mine->battle = theirs->battle = nullptr;
}

TEST_P(MilitaryGoldens, ALeaderRow) {
    CLeader* grant = Leader(player, "Grant");
    // Fixed traits and the generic picture keep the row the same from run to run.
    grant->personality = 1;
    grant->background = 2;
    grant->SetGenericPicture();
    player->Selection().DeselectAll();
    player->OpenWindow(CLeaderWindow::kId, false);
    auto& w = dynamic_cast<CLeaderWindow&>(*player->GetWindow(CLeaderWindow::kId));
    Ground();
    w.Draw(0);
    auto* row = static_cast<CLeaderRow*>(*w.GetList().begin());
    ExpectGolden("leader_row" + Suffix(), Crop(row->x, row->y, row->x + 200, row->y + 62));
}

// The values are the pixel formats 0 and 1, so each test above needs two golden files per picture.
INSTANTIATE_TEST_SUITE_P(PixelFormats, MilitaryGoldens, ::testing::Values(0, 1));

} // namespace
