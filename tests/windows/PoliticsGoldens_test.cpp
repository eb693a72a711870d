// Golden crops of the politics windows in both pixel formats: the opinion
// poll frame with its pie, the lower part of a banned party's row and the
// voting rights frame of the political reforms with its level buttons.
// HALBRENT_WRITE_GOLDENS=dir writes the crops there.
#include "GoldenCrop.h"
#include "WindowWorld.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gfx/BoxPanel.h"
#include "gfx/GfxAccess.h"
#include "windows/PoliticsWindows.h"
#include "world/Party.h"

namespace {

using wintest::Crop;
using wintest::ExpectGolden;

// The panel's colour behind the window, so that black texts show.
uint16_t Panel() {
    return CGfxAccess::PackColor(150, 132, 120);
}

class PoliticsGoldens : public WindowWorldTest, public testing::WithParamInterface<int> {
protected:
    int PixelFormat() const override { return GetParam(); }
    std::string Suffix() const { return GetParam() == 0 ? "_565" : "_555"; }
    void TearDown() override {
        player->rulingPartyObject = nullptr;
        ClearParties();
        WindowWorldTest::TearDown();
    }
    CParty* AddParty(int number, const char* name, int ideology) {
        auto* p = new CParty;
        p->SetId(CObjectId(kIdTypeParty, number));
        p->SetName(name);
        p->ideology = ideology;
        p->country = kPlayer;
        GetPartyList().AddTail(p);
        player->dormantParties.AddTail(p->GetId());
        return p;
    }
};

TEST_P(PoliticsGoldens, ThePollFrameWithItsPie) {
    CProvince& p = Owned(1, player);
    player->votingRights = 3;
    const float sizes[4] = {0.5f, 0.3f, 0.15f, 0.05f};
    for (int i = 0; i < 4; ++i) AddPop(p, i, 1, sizes[i])->ideology = i + 1;
    player->OpenWindow(CPoliticsWindow::kId, true);
    CPanelWindow& w = *player->GetWindow(CPoliticsWindow::kId);
    BackImage->Fill(Panel());
    w.Draw(0);
    ExpectGolden("politics_poll" + Suffix(), Crop(w.x + 16, w.y + 428, w.x + 230, w.y + 524));
}

TEST_P(PoliticsGoldens, ABannedPartysRow) {
    Owned(1, player);
    AddParty(7401, "Banned Party", 4);
    AddParty(7402, "Other", 1);
    player->bannedParties.AddTail(CObjectId(kIdTypeParty, 7401));
    player->politicalParties = 1;
    player->OpenWindow(CPartyWindow::kId, true);
    auto& w = dynamic_cast<CPartyWindow&>(*player->GetWindow(CPartyWindow::kId));
    BackImage->Fill(Panel());
    w.Draw(0);
    CPartyRow* row = w.FindRow(CObjectId(kIdTypeParty, 7401));
    ASSERT_NE(row, nullptr);
    ExpectGolden("party_row_banned" + Suffix(), Crop(row->x, row->y + 96, row->x + 196, row->y + 142));
}

TEST_P(PoliticsGoldens, TheVotingRightsFrameWithItsLevels) {
    Owned(1, player);
    player->government = 2;
    player->votingRights = 1;
    player->OpenWindow(CPoliticalReformsWindow::kId, true);
    auto& w = dynamic_cast<CReformsWindow&>(*player->GetWindow(CPoliticalReformsWindow::kId));
    BackImage->Fill(Panel());
    w.Draw(0);
    CBoxPanel& frame = w.GetFrame(0);
    ExpectGolden("reform_voting" + Suffix(), Crop(frame.x, frame.y, frame.x + 214, frame.y + 70));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, PoliticsGoldens, testing::Values(0, 1));

} // namespace
