// The diplomacy window in the running program on the full-size generated
// world, the local human playing country 9 (at peace): the window opens, a foreign
// country's province is clicked through the platform injector and its
// actions are listed; the war declaration's row asks for confirmation in
// the popup, and OK posts the declaration, which this machine, running the
// simulation, executes; once the war stands, suing for peace opens the
// peace offer window toward the new enemy. Last, a click's target is the
// country the generated world gives a line in every list (the one at war in
// the colonial war): its wars, alliance and other relations are listed.
// Each step's screenshot is checked. Headless, and in
// a window under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "platform/Display.h"
#include "platform/Input.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/War.h"
#include "windows/DiplomacyLists.h"
#include "windows/DiplomacyWindow.h"
#include "windows/PeaceOfferWindow.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

using namespace demo;

class DiplomacyWindowsDemo : public WindowsDemoTest {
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

// A country the player may declare war on, with a capital.
bool Declarable(const CCountry& player, const CCountry* c) {
    return c && c != &player && IsProvinceId(c->capital) && player.CanDeclareWar(c->GetIndex(), false);
}

// A screen point on the map, away from the interface, over a province of
// such a country.
bool FindForeignPoint(const CCountry& player, int& province, int& sx, int& sy) {
    for (int y = 60; y < 740; y += 8)
        for (int x = 260; x < 1010; x += 8) {
            if (IsOverInterface(x, y)) continue;
            const SPoint at = ScreenToMap(x, y);
            const int id = ProvinceAtMapPixel(at.x, at.y);
            if (!IsProvinceId(id) || !Declarable(player, GetProvince(id)->owner)) continue;
            province = id;
            sx = x;
            sy = y;
            return true;
        }
    return false;
}

TEST_F(DiplomacyWindowsDemo, ATargetItsActionsAndAWarDeclaredOnTheFullWorld) {
    SStartupOptions options = DemoOptions(9, 90);
    long pass = 0;
    CDiplomacyWindow* w = nullptr;
    CCountry* target = nullptr;
    int targetIndex = -1; // kept while the game runs: its countries go with it
    int province = 0, sx = 0, sy = 0, okX = 0, okY = 0;
    std::vector<uint16_t> opened, targeted, popup, declared, peace;
    std::vector<SSent> sent;
    bool listed = false, asked = false, atWar = false, reached = false;
    long peaceOpenedAt = 0;
    bool peaceShown = false, peaceOnWar = false;
    // The icon frames of the three lists' rows for the country of the
    // generated world's colonial war, and its alliance line.
    std::vector<int> warFrames, allianceFrames, otherFrames;
    std::string allianceLine;
    std::vector<uint16_t> lists;
    const auto framesOf = [](CDiplomacyInfoList& list) {
        std::vector<int> frames;
        for (CListItem* item : list)
            if (auto* row = dynamic_cast<CDiplomacyIconRow*>(item); row && row->frame != kIconContinuation)
                frames.push_back(row->frame);
        return frames;
    };
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        if (pass == 10) {
            player->OpenWindow(CDiplomacyWindow::kId, false);
            w = dynamic_cast<CDiplomacyWindow*>(player->GetWindow(CDiplomacyWindow::kId));
        } else if (pass == 11) {
            // The scenario's start box stands over the middle of the map
            // (and the popup): Enter starts the game.
            platform::inject::keyPress(13);
        } else if (pass == 12 && w) {
            opened = Shot(0, 0, 244, 700);
            if (FindForeignPoint(*player, province, sx, sy)) Press(sx, sy);
        } else if (pass == 13 && province) {
            Release(sx, sy);
        } else if (pass == 15 && w) {
            target = w->GetTarget();
            targetIndex = target ? target->GetIndex() : -1;
            listed = target && w->GetActionList() && target == GetProvince(province)->owner;
            targeted = Shot(0, 0, 244, 700);
            platform::writeBmp24("diplomacy.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
            if (listed)
                for (CListItem* item : *w->GetActionList())
                    if (auto* row = static_cast<CDiplomacyActionRow*>(item); row->action == 0 && row->enabled)
                        Press(row->x + 60, row->y + row->GetHeight() / 2), okX = row->x + 60, okY = row->y + 2;
        } else if (pass == 16 && okX) {
            Release(okX, okY);
        } else if (pass == 18 && w) {
            asked = w->GetConfirmState() == 1;
            popup = Shot(0, 0, 800, 700);
            platform::writeBmp24("confirm.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
            if (asked) {
                CButton& ok = w->OkButton();
                okX = ok.x + ok.GetFrameWidth() / 2;
                okY = ok.y + ok.GetHeight() / 2;
                Press(okX, okY);
            }
        } else if (pass == 19 && asked) {
            StartRecording(sent);
            Release(okX, okY);
        } else if (pass == 21) {
            StopRecording();
        } else if (pass == 25) {
            const CRelation* r = target ? player->GetRelationTable()->Get(target->GetIndex()) : nullptr;
            atWar = r && (r->atWar || r->warPending);
            declared = Shot(0, 0, 800, 700);
            reached = true;
        } else if (pass > 25 && !peaceOpenedAt && w && targetIndex > 0) {
            // Once the declared war stands, the diplomacy window sues for
            // peace toward the enemy.
            CCountry* enemy = GetCountryByIndex(targetIndex);
            if (enemy && player->GetRelationTable()->FindWarWith(targetIndex)) {
                player->OpenWindow(CDiplomacyWindow::kId, false);
                w->RunAction(enemy, DIP_SUE_FOR_PEACE);
                peaceOpenedAt = pass;
            }
        } else if (peaceOpenedAt && pass == peaceOpenedAt + 2) {
            peaceShown = player->GetCurrentWindowId() == CPeaceOfferWindow::kId;
            auto* pw = dynamic_cast<CPeaceOfferWindow*>(player->GetWindow(CPeaceOfferWindow::kId));
            peaceOnWar = pw && pw->target == targetIndex && pw->Offer() != nullptr;
            peace = Shot(0, 0, 244, 700);
            platform::writeBmp24("peace.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
        } else if (peaceOpenedAt && pass == peaceOpenedAt + 3) {
            player->OpenWindow(CDiplomacyWindow::kId, false);
            for (const CWar* war : WorldWars())
                if (war && war->colonial && war->attackers && !war->attackers->members.IsEmpty())
                    if (CCountry* c = GetCountryByIndex(war->attackers->members.First()->value); c && w) {
                        w->SelectTarget(c);
                        w->RefreshInfo();
                        warFrames = framesOf(w->WarList());
                        allianceFrames = framesOf(w->AllianceList());
                        otherFrames = framesOf(w->OtherList());
                        for (CListItem* item : w->AllianceList())
                            if (auto* row = dynamic_cast<CDiplomacyIconRow*>(item); row && !row->lines.empty())
                                for (const std::string& line : row->lines) allianceLine += line + " ";
                        break;
                    }
        } else if (peaceOpenedAt && pass == peaceOpenedAt + 5) {
            lists = Shot(0, 0, 244, 700);
            platform::writeBmp24("lists.bmp", platform::display().frontBuffer(), platform::display().pixelFormat());
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    ASSERT_NE(province, 0) << "a country the player may fight was in view";
    EXPECT_TRUE(listed) << "the click made its owner the target and listed the actions";
    EXPECT_GT(Differ(opened, targeted), 500) << "the action list replaced the relation box";
    EXPECT_TRUE(asked) << "the war declaration asked first";
    EXPECT_GT(Differ(targeted, popup), 500) << "the popup is on the screen";
    EXPECT_TRUE(atWar) << "OK declared the war, executed here";
    // The executed declaration goes out to the other machines: the war's
    // set-up with the player as attacker and the target as enemy.
    const SSent* setup = nullptr;
    for (const SSent& s : sent)
        if (s.id == 213) setup = &s;
    ASSERT_NE(setup, nullptr);
    ASSERT_GE(targetIndex, 0);
    EXPECT_EQ(setup->Int(CWarEvent::kCountryOffset), 9);
    EXPECT_EQ(setup->Int(CWarEvent::kEnemyOffset), targetIndex);
    EXPECT_GT(Differ(popup, declared), 500) << "the popup went away";
    ASSERT_NE(peaceOpenedAt, 0) << "the war stood before the run ended";
    EXPECT_TRUE(peaceShown) << "suing for peace opened the peace offer window";
    EXPECT_TRUE(peaceOnWar) << "the window shows the war with the enemy";
    EXPECT_GT(Differ(targeted, peace), 500) << "the peace offer window replaced the diplomacy window";
    // The generated world's diplomacy, as the lists show it.
    const auto has = [](const std::vector<int>& frames, int frame) {
        return std::find(frames.begin(), frames.end(), frame) != frames.end();
    };
    EXPECT_TRUE(has(warFrames, kIconColonialWar)) << "a colonial war";
    EXPECT_TRUE(has(warFrames, kIconGreatWar)) << "a great war";
    EXPECT_TRUE(has(allianceFrames, kIconAlliance)) << "an alliance";
    // The line is cut into rows at word ends: compared without spaces.
    std::string exception = CTextDb::GetText("DIEXCEPTION");
    std::erase(exception, ' ');
    std::erase(allianceLine, ' ');
    EXPECT_NE(allianceLine.find(exception), std::string::npos) << "with an exception country";
    for (int frame : {kIconSatellite, kIconDominion, kIconMilitaryAccess, kIconNavalAccess, kIconGuarantee,
                      kIconTreaty, kIconClaims, kIconMilitaryControl})
        EXPECT_TRUE(has(otherFrames, frame)) << "the other list shows frame " << frame;
    EXPECT_GE(std::count(otherFrames.begin(), otherFrames.end(), kIconTreaty), 3)
        << "an exclusion act, a colony stop and a peace treaty";
    ASSERT_FALSE(lists.empty()) << "the lists were on the screen before the run ended";
    EXPECT_GT(Differ(peace, lists), 500) << "the diplomacy window came back with the lists";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name : {"diplomacy.bmp", "confirm.bmp", "peace.bmp", "lists.bmp"})
            std::filesystem::copy_file(folder.dir.path() / name, std::filesystem::path(dir) / name,
                                       std::filesystem::copy_options::overwrite_existing);
}

} // namespace
