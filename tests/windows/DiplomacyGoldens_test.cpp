// Small crops of the diplomacy window against golden files, in both pixel
// formats: an enabled and a disabled action row, the great-power relation
// list and the confirmation popup with its text. HALBRENT_WRITE_GOLDENS=
// <folder> writes the crops there.
#include "GoldenCrop.h"
#include "WindowWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>

#include "military/Relation.h"
#include "windows/DiplomacyLists.h"
#include "windows/DiplomacyWindow.h"

namespace {

// Draws the window over a small fixed world and compares rectangles of the back buffer with stored
// files. SetUp gives the player and three countries a name and a province each, and Open selects a
// province, opens the window and paints a plain ground. Each test then calls Draw before it crops,
// since the crops are taken from the back buffer. The test parameter selects the pixel format and,
// through Suffix, the golden file that belongs to it.
class DiplomacyGoldens : public WindowWorldTest, public ::testing::WithParamInterface<int> {
protected:
    int PixelFormat() const override { return GetParam(); }
    std::string Suffix() const { return GetParam() == 0 ? "_565" : "_555"; }

    void SetUp() override {
        WindowWorldTest::SetUp();
        player->SetName("Player");
        player->cash = 100000.0f;
        player->influence = 5.0f;
        Owned(1, player);
        player->capital = 1;
        const char* names[3] = {"Arland", "Bremor", "Castia"};
        for (int i = 0; i < 3; ++i) {
            // Country 20 holds province 2, 21 holds 3 and 22 holds 4, so Open(2) targets "Arland"
            // and Open(1) the player's own land.
            CCountry* c = Country(20 + i);
            c->SetName(names[i]);
            c->capital = 2 + i;
            Owned(2 + i, c);
        }
    }

    // A crop of the back buffer as rows of hexadecimal pixels.
    static std::vector<std::string> Crop(int x0, int y0, int x1, int y1) {
        return wintest::Crop(x0, y0, x1, y1);
    }
    // More than one colour: something was drawn there.
    static bool Drawn(const std::vector<std::string>& rows) {
        // A pixel takes five characters, four digits and a separator, so the step is 5 and the
        // compared part 4. A uniform crop leaves one entry in the set and fails before any golden
        // file is consulted.
        std::set<std::string> cells;
        for (const std::string& r : rows)
            for (size_t i = 0; i + 5 <= r.size(); i += 5) cells.insert(r.substr(i, 4));
        return cells.size() > 1;
    }
    static void ExpectGolden(const std::string& name, const std::vector<std::string>& rows) {
        EXPECT_TRUE(Drawn(rows)) << name;
        wintest::ExpectGolden(name, rows);
    }
    CDiplomacyWindow* Open(int province) {
        Select(province);
        player->OpenWindow(CDiplomacyWindow::kId, true);
        auto* w = dynamic_cast<CDiplomacyWindow*>(player->GetWindow(CDiplomacyWindow::kId));
        // Filled after opening and before the test draws, so what lay in the buffer earlier cannot
        // reach a crop.
        BackImage->Fill(CGfxAccess::PackColor(168, 148, 137)); // a light ground behind the window
        return w;
    }
};

TEST_P(DiplomacyGoldens, AnEnabledAndADisabledActionRow) {
    CDiplomacyWindow* w = Open(2);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->GetActionList(), nullptr);
    w->Draw(0);
    CDiplomacyActionRow* enabled = nullptr;
    CDiplomacyActionRow* disabled = nullptr;
    for (CListItem* item : *w->GetActionList()) {
        auto* row = static_cast<CDiplomacyActionRow*>(item);
        if (row->action == 4) enabled = row;     // influence: allowed
        if (row->action == 19) disabled = row;   // colonial war: refused
    }
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(disabled, nullptr);
    ASSERT_TRUE(enabled->enabled);
    ASSERT_FALSE(disabled->enabled);
    // The crop stops at the row's own height, so a row lower than 20 pixels doesn't bring its
    // neighbour into the picture.
    const int h = std::min(enabled->GetHeight(), 20);
    ExpectGolden("dip_action_enabled" + Suffix(), Crop(enabled->x, enabled->y, enabled->x + 120, enabled->y + h));
    ExpectGolden("dip_action_disabled" + Suffix(), Crop(disabled->x, disabled->y, disabled->x + 120, disabled->y + h));
}

TEST_P(DiplomacyGoldens, TheGreatPowerRelationList) {
    // Three values with three different colours and signs: dark green +175, orange -74 and yellow
    // 0 without a sign.
    const int values[3] = {175, -74, 0};
    CDiplomacyWindow* w = Open(1);
    ASSERT_NE(w, nullptr);
    // The list is emptied first so that the crop shows just the three hand-made rows.
    w->RelationList().DeleteAllItems();
    for (int i = 0; i < 3; ++i) {
        auto* row = new CGreatPowerRelationRow(GetCountryByIndex(20 + i)->GetName(), values[i], 20 + i);
        row->target = BackImage;
        w->RelationList().AddTail(row);
    }
    w->Draw(0);
    const CScrollList& list = w->RelationList();
    ExpectGolden("dip_relations" + Suffix(), Crop(list.x, list.y, list.x + 150, list.y + 48));
}

TEST_P(DiplomacyGoldens, TheConfirmationPopupWithItsText) {
    CDiplomacyWindow* w = Open(2);
    ASSERT_NE(w, nullptr);
    w->RunAction(GetCountryByIndex(20), 0);
    ASSERT_EQ(w->GetConfirmState(), 1);
    w->Draw(0);
    const CSprite& popup = w->ConfirmPopup();
    ExpectGolden("dip_confirm_popup" + Suffix(), Crop(popup.x + 40, popup.y + 44, popup.x + 280, popup.y + 120));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, DiplomacyGoldens, ::testing::Values(0, 1));

} // namespace
