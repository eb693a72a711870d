// The country overview and the politics windows in the running program on
// the full-size generated world, the local human playing country 5: through
// the platform injector the button bar opens the country overview, its
// politics section the politics window, and that window's social reforms
// button the social reforms window, where a level button is clicked: its
// command leaves for the other machines (checked by message id and payload)
// and this machine, running the simulation, executes it. Then a province's
// details show its pop list, whose first row opens that pop's information
// window. Last the politics window's parties button shows the parties the
// generated world gives the country: one with double votes, a banned one
// and one of a minority, during an election campaign. Each step's
// screenshot is checked. A second run goes from the overview's relations
// section through the diplomacy window to the vassal window and grants the
// nation the generated world keeps waiting in the country's provinces. Headless, and in a window under a virtual X server
// when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/ScrollList.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "windows/CountryWindow.h"
#include "windows/DiplomacyWindow.h"
#include "windows/VassalWindow.h"
#include "world/CountryTag.h"
#include "windows/PoliticsWindows.h"
#include "windows/PopListWindow.h"
#include "windows/ProvinceWindow.h"
#include "screen/MapView.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/Reform.h"

namespace {

using namespace demo;

class CountryWindowsDemo : public WindowsDemoTest {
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

TEST_F(CountryWindowsDemo, OverviewPoliticsAndASocialReformOnTheFullWorld) {
    SStartupOptions options = DemoOptions(5, 52);
    long pass = 0;
    std::vector<int> opened; // the current window after each click
    std::vector<std::vector<uint16_t>> shots;
    std::vector<SSent> reformSent;
    int reform = -1, value = -1, levelAfter = -2;
    bool reached = false;
    int popProvince = 0, popCount = 0, listRows = -2;
    CObjectId firstPop, shownPop;
    bool arrows = false;
    // What the generated world gives the country: the pop types of its
    // province with the most of them, the campaign, and each party row's second icon and ban.
    std::set<int> capitalTypes;
    bool campaign = false;
    std::vector<std::pair<int, bool>> partyRows; // second icon, banned
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            opened.push_back(player->GetCurrentWindowId());
            shots.push_back(Shot(0, 0, 244, 700));
            platform::writeBmp24(file, platform::display().frontBuffer(), platform::display().pixelFormat());
        };
        if (pass == 4) {
            player->OpenWindow(0, true);
            // The province of the country with the most pop types.
            for (int id : player->ownedProvinces)
                if (const CProvince* p = FindProvince(id)) {
                    std::set<int> types;
                    for (const CPop* pop : p->pops) types.insert(pop->type);
                    if (types.size() > capitalTypes.size()) capitalTypes = types;
                }
            campaign = player->IsElectionCampaign();
        } else if (pass == 6) {
            if (CInterfaceButton* overview = player->ButtonBar().GetButton(1)) PressCentre(*overview);
        } else if (pass == 9 || pass == 12) {
            Release(pressX, pressY);
        } else if (pass == 11) {
            shoot("overview.bmp");
            auto* w = dynamic_cast<CCountryWindow*>(player->GetWindow(CCountryWindow::kId));
            if (w) PressCentre(w->GetSectionButton(CCountryWindow::kPolitics));
        } else if (pass == 14) {
            shoot("politics.bmp");
            auto* w = dynamic_cast<CPoliticsWindow*>(player->GetWindow(CPoliticsWindow::kId));
            if (w) PressCentre(w->GetSocialButton());
        } else if (pass == 15) {
            Release(pressX, pressY);
        } else if (pass == 17) {
            shoot("social.bmp");
            auto* w = dynamic_cast<CReformsWindow*>(player->GetWindow(CSocialReformsWindow::kId));
            if (!w) return;
            // The first level on the screen that the country may take.
            for (int n = 0; n < w->ButtonCount(); ++n) {
                CButton& b = w->GetLevelButton(n);
                const int r = w->Groups()[static_cast<size_t>(w->ButtonGroup(n))].reform;
                if (b.x <= -1000 || !CReformsWindow::IsAllowed(*player, r, w->ButtonValue(n))) continue;
                reform = r;
                value = w->ButtonValue(n);
                PressCentre(b);
                break;
            }
        } else if (pass == 18) {
            StartRecording(reformSent);
            Release(pressX, pressY);
        } else if (pass == 20) {
            StopRecording();
            if (reform >= 0) levelAfter = CReformsWindow::CurrentLevel(*player, reform);
            shoot("reformed.bmp");
        } else if (pass == 22) {
            // A province of the country with pops, its details shown as a
            // click on the map shows them.
            for (int id : player->ownedProvinces)
                if (const CProvince* p = FindProvince(id); p && p->pops.GetCount() > 1) {
                    popProvince = id;
                    firstPop = (*p->pops.begin())->GetId();
                    popCount = p->pops.GetCount();
                    break;
                }
            if (!popProvince) return;
            SelectProvince(popProvince);
            player->OpenWindow(5, true);
        } else if (pass == 24) {
            if (auto* w = dynamic_cast<CProvinceDetailWindow*>(player->GetWindow(5))) PressCentre(*w->population);
        } else if (pass == 25 || pass == 28) {
            Release(pressX, pressY);
        } else if (pass == 27) {
            shoot("poplist.bmp");
            auto* w = dynamic_cast<CPopListWindow*>(player->GetWindow(CPopListWindow::kId));
            listRows = w ? w->RowCount() : -1;
            if (CPopListRow* row = w ? w->RowOf(firstPop) : nullptr) PressCentre(*row->face);
        } else if (pass == 30) {
            shoot("popinfo.bmp");
            if (auto* w = dynamic_cast<CPopInfoWindow*>(player->GetWindow(CPopInfoWindow::kId))) {
                shownPop = w->GetSubject();
                arrows = w->HasArrows();
            }
            player->OpenWindow(CPoliticsWindow::kId, true);
        } else if (pass == 32) {
            if (auto* w = dynamic_cast<CPoliticsWindow*>(player->GetWindow(CPoliticsWindow::kId)))
                PressCentre(w->GetPartiesButton());
        } else if (pass == 33) {
            Release(pressX, pressY);
        } else if (pass == 35) {
            shoot("parties.bmp");
            if (auto* w = dynamic_cast<CPartyWindow*>(player->GetWindow(CPartyWindow::kId)))
                for (CListItem* item : w->GetList())
                    if (auto* row = dynamic_cast<CPartyRow*>(item)) partyRows.push_back({row->SecondIcon(), row->IsBanned()});
            reached = true;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    EXPECT_EQ(opened, (std::vector<int>{CCountryWindow::kId, CPoliticsWindow::kId, CSocialReformsWindow::kId,
                                        CSocialReformsWindow::kId, CPopListWindow::kId, CPopInfoWindow::kId,
                                        CPartyWindow::kId}));
    ASSERT_GE(reform, 0) << "a social reform level could be taken";
    // The social reforms' messages in window order: minimum wages 375,
    // workhours 374, then 376 to 379.
    const int messages[kReformCount] = {0, 0, 0, 0, 0, 374, 375, 376, 377, 378, 379};
    int count = 0;
    for (const SSent& s : reformSent)
        if (s.id >= 369 && s.id <= 379) {
            ++count;
            EXPECT_EQ(s.id, messages[reform]);
            EXPECT_EQ(s.recipient, CObjectId(kIdTypeCountry, 5));
            EXPECT_EQ(s.Int(CPolicyEvent::kValueOffset), value);
        }
    EXPECT_EQ(count, 1);
    EXPECT_EQ(levelAfter, value) << "the machine that runs the simulation executed it";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"overview.bmp", "politics.bmp", "social.bmp", "reformed.bmp", "poplist.bmp", "popinfo.bmp"})
            std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(shots.size(), 7u);
    // Every type but capitalists in one province; of farmers and labourers
    // only the class the province's resource building employs.
    for (int type = 0; type < kPopTypeCount; ++type)
        if (type != kPopFarmers && type != kPopLabourers && type != kPopCapitalists) {
            EXPECT_TRUE(capitalTypes.count(type)) << "a pop of type " << type << " in one province";
        }
    EXPECT_EQ(capitalTypes.count(kPopFarmers) + capitalTypes.count(kPopLabourers), 1u);
    EXPECT_TRUE(campaign) << "an election campaign under way";
    const auto rowWith = [&](int icon, bool banned) {
        return std::find(partyRows.begin(), partyRows.end(), std::make_pair(icon, banned)) != partyRows.end();
    };
    EXPECT_TRUE(rowWith(0, false)) << "a party with double votes";
    EXPECT_TRUE(rowWith(2, true)) << "a banned party";
    EXPECT_TRUE(rowWith(1, false)) << "a minority party";
    EXPECT_GT(Differ(shots[5], shots[6]), 1000) << "the party window replaced the pop's window";
    EXPECT_GT(Differ(shots[0], shots[1]), 1000) << "the politics window replaced the overview";
    EXPECT_GT(Differ(shots[1], shots[2]), 1000) << "the social reforms replaced the politics window";
    EXPECT_GT(Differ(shots[2], shots[3]), 20) << "the level taken shows";
    // The province's pops listed, and the first one's information window
    // opened from its row, with the arrows through the province's pops.
    ASSERT_NE(popProvince, 0) << "the country has a province with pops";
    EXPECT_EQ(listRows, popCount);
    EXPECT_EQ(shownPop, firstPop);
    EXPECT_TRUE(arrows);
    EXPECT_GT(Differ(shots[3], shots[4]), 1000) << "the pop list replaced the social reforms";
    EXPECT_GT(Differ(shots[4], shots[5]), 1000) << "the pop's window replaced the list";
}

// The grant road: the relations section opens the diplomacy window, its
// vassal button the vassal window listing the waiting nation; a click on the
// nation's row picks it and moves the map, the grant posts the release (237
// with units flag 0 and overlord flag 1) and steps back; this machine, which
// runs the simulation, creates the nation from the provinces, and the
// window opened again no longer lists it.
TEST_F(CountryWindowsDemo, TheVassalWindowGrantsTheWaitingNationOnTheFullWorld) {
    SStartupOptions options = DemoOptions(5, 36);
    long pass = 0;
    std::vector<int> opened; // the current window after each click
    std::vector<std::vector<uint16_t>> shots;
    std::vector<SSent> sent;
    std::vector<int> listed, provinces, ownedAfter, listedAgain;
    int nation = 0, selection = -1, mapMoves = -1, rows = -1, rowsAgain = -1;
    bool grantEnabled = false, exists = false, reached = false;
    std::string current;
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            opened.push_back(player->GetCurrentWindowId());
            shots.push_back(Shot(0, 0, 244, 700));
            platform::writeBmp24(file, platform::display().frontBuffer(), platform::display().pixelFormat());
        };
        if (pass == 4) {
            player->OpenWindow(0, true);
            CIndexList list;
            player->ListReleasableNations(list);
            for (int n : list) listed.push_back(n);
            if (!listed.empty()) nation = listed.front();
            provinces = GetCountryTagRecord(nation).releaseProvinces;
        } else if (pass == 6) {
            if (CInterfaceButton* overview = player->ButtonBar().GetButton(1)) PressCentre(*overview);
        } else if (pass == 7 || pass == 10 || pass == 13 || pass == 16) {
            Release(pressX, pressY);
        } else if (pass == 9) {
            if (auto* w = dynamic_cast<CCountryWindow*>(player->GetWindow(CCountryWindow::kId)))
                PressCentre(w->GetSectionButton(CCountryWindow::kRelations));
        } else if (pass == 12) {
            shoot("relations.bmp");
            if (auto* w = dynamic_cast<CDiplomacyWindow*>(player->GetWindow(CDiplomacyWindow::kId)))
                PressCentre(w->VassalButton());
        } else if (pass == 15) {
            shoot("vassal.bmp");
            auto* w = dynamic_cast<CVassalWindow*>(player->GetWindow(CVassalWindow::kId));
            rows = w && w->GetList() ? w->GetList()->GetCount() : -1;
            if (CVassalRow* row = w ? w->FindRow(nation) : nullptr) {
                pressX = row->x + 30;
                pressY = row->y + 30;
                Press(pressX, pressY);
            }
        } else if (pass == 18) {
            shoot("vassal_picked.bmp");
            auto* w = dynamic_cast<CVassalWindow*>(player->GetWindow(CVassalWindow::kId));
            if (!w) return;
            selection = w->GetSelection();
            mapMoves = w->mapMoves;
            current = w->lastCurrent;
            grantEnabled = !w->GetGrantButton().disabled;
            PressCentre(w->GetGrantButton());
        } else if (pass == 19) {
            StartRecording(sent);
            Release(pressX, pressY);
        } else if (pass == 21) {
            StopRecording();
            shoot("granted.bmp");
            const CCountry* created = GetCountryByIndex(nation);
            exists = created != nullptr;
            for (int id : provinces)
                if (const CProvince* p = FindProvince(id); p && created && p->owner == created) ownedAfter.push_back(id);
            player->OpenWindow(CVassalWindow::kId, false);
        } else if (pass == 23) {
            shoot("vassal_again.bmp");
            auto* w = dynamic_cast<CVassalWindow*>(player->GetWindow(CVassalWindow::kId));
            rowsAgain = w && w->GetList() ? w->GetList()->GetCount() : -1;
            if (w && w->FindRow(nation)) listedAgain.push_back(nation);
            reached = true;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    ASSERT_NE(nation, 0) << "the generated world keeps a nation waiting in the country's provinces";
    EXPECT_EQ(provinces.size(), 2u);
    EXPECT_EQ(opened, (std::vector<int>{CDiplomacyWindow::kId, CVassalWindow::kId, CVassalWindow::kId,
                                        CDiplomacyWindow::kId, CVassalWindow::kId}));
    EXPECT_EQ(rows, static_cast<int>(listed.size()));
    EXPECT_EQ(selection, nation);
    EXPECT_EQ(mapMoves, 1);
    EXPECT_NE(current.find(GetCountryNameById(nation)), std::string::npos) << current;
    EXPECT_TRUE(grantEnabled);
    // The release leaves as the request, then its execution here goes out:
    // the new country with its provinces, made a satellite.
    int releases = 0;
    for (const SSent& s : sent)
        if (s.id == 237) { // the release
            ++releases;
            EXPECT_EQ(s.Int(CAccessEvent::kTargetOffset), nation);
            EXPECT_EQ(s.Int(CAccessEvent::kActorOffset), 5);
            EXPECT_EQ(s.Byte(CAccessEvent::kNavalOffset), 0);
            EXPECT_EQ(s.Byte(CAccessEvent::kFlagOffset), 1);
        }
    EXPECT_LE(releases, 1);
    const SSent* created = Find(sent, 145); // a new country
    ASSERT_NE(created, nullptr) << "the release was executed and sent to the other machines";
    EXPECT_EQ(created->Int(CCreateCountryEvent::kNewOffset), nation);
    EXPECT_EQ(created->Int(CCreateCountryEvent::kOldOffset), 5);
    EXPECT_EQ(created->Byte(CCreateCountryEvent::kSecondFlagOffset), 1);
    std::vector<int> carried;
    const int count = created->payload.size() > CCreateCountryEvent::kCountOffset + 1
                          ? created->payload[CCreateCountryEvent::kCountOffset] |
                                created->payload[CCreateCountryEvent::kCountOffset + 1] << 8
                          : 0;
    for (int k = 0; k < count; ++k) carried.push_back(created->Int(CCreateCountryEvent::kProvincesOffset + 4 * k));
    EXPECT_EQ(carried, provinces);
    EXPECT_TRUE(exists);
    EXPECT_EQ(ownedAfter, provinces);
    EXPECT_EQ(rowsAgain, rows - 1);
    EXPECT_TRUE(listedAgain.empty()) << "the nation, now a country, is no longer listed";
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_GT(Differ(shots[0], shots[1]), 1000) << "the vassal window replaced the diplomacy window";
    EXPECT_GT(Differ(shots[1], shots[2]), 20) << "the picked nation shows";
    EXPECT_GT(Differ(shots[2], shots[3]), 1000) << "the window stepped back";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"relations.bmp", "vassal.bmp", "vassal_picked.bmp", "granted.bmp", "vassal_again.bmp"})
            std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
}

} // namespace
