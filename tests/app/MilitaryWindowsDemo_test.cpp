// The military overview, the unit construction and the research windows in
// the running program on the full-size generated world, the local human
// playing country 5: through the platform injector the button bar opens the
// military overview, its build army button the land unit construction
// window, where the count is raised to three and OK orders three regiments
// (three 280 with their own ids): the generated world lets the country raise
// line infantry, gives it what three regiments cost and no research under
// way; then the country overview's technology section opens the research
// window and a technology's start button starts its research (431). Each command is checked by message id and payload as
// it leaves for the other machines and then as this machine, running the
// simulation, executed it; each step's screenshot is checked. Headless, and
// in a window under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "core/CommandEvents.h"
#include "core/Services.h"
#include "gfx/Button.h"
#include "gfx/ScrollList.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "windows/CountryWindow.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/ResearchWindow.h"
#include "windows/UnitBuildWindow.h"
#include "world/Technology.h"

namespace {

using namespace demo;

class MilitaryWindowsDemo : public WindowsDemoTest {
protected:
    void TearDown() override {
        SetGameLoadedObserver(nullptr);
        UninstallSessionServices();
        SetAiPrefsFactory(nullptr);
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        ResetMessageHooks();
    }
};

TEST_F(MilitaryWindowsDemo, OverviewThreeRegimentsAndAResearchOnTheFullWorld) {
    constexpr int kCountry = 5;
    SStartupOptions options = DemoOptions(kCountry, 44);
    long pass = 0;
    std::vector<int> opened; // the current window at each screenshot
    std::vector<std::vector<uint16_t>> shots;
    std::vector<SSent> buildSent, researchSent;
    int countShown = 0, recruitsBefore = -1, recruitsAfter = -1;
    bool infantryAllowed = false, noResearch = false, reached = false;
    CObjectId chosen, researching;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            opened.push_back(player->GetCurrentWindowId());
            shots.push_back(Shot(0, 0, 244, 700));
            platform::writeBmp24(file, platform::display().frontBuffer(), platform::display().pixelFormat());
        };
        auto* build = dynamic_cast<CUnitBuildWindow*>(player->GetWindow(CUnitBuildWindow::kArmyId));
        switch (pass) {
        case 4:
            player->OpenWindow(0, true);
            // What the generated world gives the country, as it stands at
            // the start.
            infantryAllowed = player->allowedDivisions[0];
            noResearch = player->researchProjects.IsEmpty();
            break;
        case 6:
            if (CInterfaceButton* military = player->ButtonBar().GetButton(2)) PressCentre(*military);
            break;
        case 8:
        case 12:
        case 27:
        case 31: Release(pressX, pressY); break;
        case 10:
            shoot("overview.bmp");
            if (auto* w = dynamic_cast<CMilitaryWindow*>(player->GetWindow(CMilitaryWindow::kId)))
                PressCentre(w->BuildArmyButton());
            break;
        // The plus button repeats while held, after a wall-clock delay: each
        // press is let go at once, so that a slow pass cannot add one more.
        case 14:
            shoot("armybuild.bmp");
            if (build) PressCentre(build->Plus());
            Release(pressX, pressY);
            break;
        case 17:
            if (build) PressCentre(build->Plus());
            Release(pressX, pressY);
            break;
        case 21:
            if (!build) break;
            countShown = build->count;
            recruitsBefore = player->developments.GetCount();
            PressCentre(build->OkButton());
            break;
        case 22:
            StartRecording(buildSent);
            Release(pressX, pressY);
            break;
        case 24:
            StopRecording();
            recruitsAfter = player->developments.GetCount();
            shoot("ordered.bmp");
            break;
        case 25:
            if (CInterfaceButton* overview = player->ButtonBar().GetButton(1)) PressCentre(*overview);
            break;
        case 29:
            if (auto* w = dynamic_cast<CCountryWindow*>(player->GetWindow(CCountryWindow::kId)))
                PressCentre(w->GetSectionButton(CCountryWindow::kTechnology));
            break;
        case 34: {
            shoot("research.bmp");
            auto* w = dynamic_cast<CResearchWindow*>(player->GetWindow(CResearchWindow::kId));
            if (!w || w->Rows().IsEmpty()) break;
            auto* row = static_cast<CResearchRow*>(w->Rows().First()->value);
            chosen = row->technology;
            PressCentre(*row->start);
            break;
        }
        case 35:
            StartRecording(researchSent);
            Release(pressX, pressY);
            break;
        case 37:
            StopRecording();
            if (!player->researchProjects.IsEmpty() && player->researchProjects.First()->value->technology)
                researching = player->researchProjects.First()->value->technology->GetId();
            shoot("started.bmp");
            reached = true;
            break;
        default: break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"overview.bmp", "armybuild.bmp", "ordered.bmp", "research.bmp", "started.bmp"})
            std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(opened, (std::vector<int>{CMilitaryWindow::kId, CUnitBuildWindow::kArmyId, CMilitaryWindow::kId,
                                        CResearchWindow::kId, CResearchWindow::kId}));
    // Three regiments, each with its own id, ordered by this country and
    // executed here.
    EXPECT_TRUE(infantryAllowed) << "the generated world lets the country raise line infantry";
    EXPECT_EQ(countShown, 3);
    std::set<std::pair<int, int>> ids;
    int orders = 0;
    for (const SSent& s : buildSent) {
        if (s.id != 280) continue;
        ++orders;
        EXPECT_EQ(s.recipient, CObjectId(kIdTypeCountry, kCountry));
        EXPECT_EQ(s.Int(CBuildUnitEvent::kCountryOffset + 4), kCountry);
        EXPECT_EQ(s.Int(CBuildUnitEvent::kUnitTypeOffset), 0);
        EXPECT_NE(s.Byte(CBuildUnitEvent::kNameOffset), 0);
        ids.insert({s.Int(CBuildUnitEvent::kRecruitmentOffset), s.Int(CBuildUnitEvent::kRecruitmentOffset + 4)});
    }
    EXPECT_EQ(orders, 3);
    EXPECT_EQ(ids.size(), 3u);
    EXPECT_EQ(recruitsAfter - recruitsBefore, 3) << "the machine that runs the simulation executed the orders";
    // The research.
    EXPECT_TRUE(noResearch) << "the generated world gives the country no research under way";
    ASSERT_FALSE(chosen.IsNull()) << "the research window offered a technology";
    const SSent* start = Find(researchSent, 431);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->recipient, CObjectId(kIdTypeCountry, kCountry));
    EXPECT_EQ(start->Int(CStartResearchEvent::kCountryOffset + 4), kCountry);
    EXPECT_EQ(start->Int(CStartResearchEvent::kTechnologyOffset), chosen.type);
    EXPECT_EQ(start->Int(CStartResearchEvent::kTechnologyOffset + 4), chosen.id);
    EXPECT_NE(start->Int(CStartResearchEvent::kEntryOffset + 4), 0);
    EXPECT_EQ(researching, chosen) << "the research is under way";
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_GT(Differ(shots[0], shots[1]), 1000) << "the construction window replaced the overview";
    EXPECT_GT(Differ(shots[1], shots[2]), 1000) << "the overview came back";
    EXPECT_GT(Differ(shots[0], shots[2]), 20) << "the overview counts three more regiments under recruitment";
    EXPECT_GT(Differ(shots[2], shots[3]), 1000) << "the research window replaced the overview";
    EXPECT_GT(Differ(shots[3], shots[4]), 1000) << "the project under way replaced the list";
}

} // namespace
