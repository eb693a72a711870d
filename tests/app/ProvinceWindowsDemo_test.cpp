// The province windows in the running program on the full-size generated
// world, the local human playing country 5. Through the platform injector:
// a click on another country's province on the map opens the province
// window; two clicks on one of its own provinces open the state window and
// then the province detail window; the detail window's resource panel opens
// the factory window of the province's resource building, whose add button
// takes a worker on: one 286 leaves for the other machines (checked by
// message id and payload) and this machine, running the simulation, executed
// it. Last the states button of the button bar opens the state overview.
// Each window's screenshot over the game screen is checked. Headless, and in
// a window under a virtual X server when HALBRENT_DEMO_WINDOW is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowsDemo.h"
#include "ai/AIPrefs.h"
#include "app/Startup.h"
#include "core/CommandEvents.h"
#include "core/ObjectId.h"
#include "core/Services.h"
#include "gfx/ScrollList.h"
#include "military/Unit.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "windows/FactoryWindows.h"
#include "windows/ProvinceWindow.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/PopAccess.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

using namespace demo;

constexpr int kStateOverview = 12, kStateWindow = 13, kProvinceWindow = 7, kDetailWindow = 5,
              kFactoryWindow = 16;

// No unit of any country stands in the province, so that a click on it
// picks the province itself.
bool WithoutUnits(int province) {
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i))
            for (const CUnit* u : c->units)
                if (u->province == province) return false;
    return true;
}

// The land provinces without units or harbour owned by `owner` (or, with
// `other`, by any other country), whose resource building can take on the
// state's best pop when `worker` is asked for.
std::vector<int> Candidates(const CCountry& owner, bool other, bool worker) {
    std::vector<int> ids;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = FindProvince(id);
        if (!p || p->IsWater() || !p->owner || p->harbour || (p->owner == &owner) == other)
            continue;
        if (p->controller != p->owner || !WithoutUnits(id)) continue;
        if (worker) {
            const CBuilding* r = p->resourceBuilding;
            if (!r || !p->state) continue;
            const CPop* pop = p->state->FindBestPop(r);
            if (!pop || !r->CanEmploy(pop)) continue;
        }
        ids.push_back(id);
    }
    return ids;
}

// Scrolls the map so that the province's centre stands right of and below
// the middle of the view, clear of the windows on the left.
void ShowProvince(int province) {
    const SPoint at = GetProvinceCentre(province);
    ScrollMapTo(at.x - (330 << GetMapZoom()), at.y - (200 << GetMapZoom()));
    InvalidateMap();
}

// The first of the provinces that the map picks at its centre once shown
// (0: none).
int FirstPickable(const std::vector<int>& ids) {
    for (int id : ids) {
        ShowProvince(id);
        const SPoint at = GetProvinceCentre(id);
        SPoint screen;
        if (MapToScreen(at.x, at.y, screen) && ProvinceAtScreen(screen.x, screen.y) == id)
            return id;
    }
    return 0;
}

class ProvinceWindowsDemo : public WindowsDemoTest {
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

TEST_F(ProvinceWindowsDemo, AProvinceClickedOnTheMapItsDetailItsFactoryAndTheStatesOnTheFullWorld) {
    constexpr int kCountry = 5;
    SStartupOptions options = DemoOptions(kCountry, 80);
    long pass = 0;
    int foreign = 0, own = 0;
    bool foreignHit = false, ownHit = false, reached = false;
    // The window current at each screenshot, and the screenshots' left part.
    std::vector<int> opened;
    std::vector<std::vector<uint16_t>> shots;
    std::vector<SSent> workerSent;
    int shownProvince = 0, detailProvince = 0, afterFirstOwnClick = 0;
    CObjectId building, shownBuilding, expectedPop;
    int workersBefore = -1, workersAfter = -1, listBefore = -1, listAfter = -1;
    bool employed = false;
    // Presses the map at the province's centre, noting whether the map
    // picks that province there and no window covers it.
    auto pressProvince = [&](int id, bool& hit) {
        const SPoint at = GetProvinceCentre(id);
        SPoint screen;
        if (!MapToScreen(at.x, at.y, screen)) return;
        CPlayerCountry* player = GetPlayerCountry();
        hit = ProvinceAtScreen(screen.x, screen.y) == id &&
              !player->IsOverInterface(screen.x, screen.y);
        PressAt(screen.x, screen.y);
    };
    options.afterPass = [&] {
        CPlayerCountry* player = GetPlayerCountry();
        if (!player) return;
        ++pass;
        auto shoot = [&](const char* file) {
            opened.push_back(player->GetCurrentWindowId());
            shots.push_back(Shot(0, 0, 244, 700));
            platform::writeBmp24(file, platform::display().frontBuffer(),
                                 platform::display().pixelFormat());
        };
        CProvince* ownProvince = own ? FindProvince(own) : nullptr;
        switch (pass) {
        case 4:
            player->OpenWindow(0, true);
            own = FirstPickable(Candidates(*player, false, true));
            foreign = FirstPickable(Candidates(*player, true, false));
            break;
        case 6:
            if (foreign) pressProvince(foreign, foreignHit);
            break;
        case 8:
        case 14:
        case 18:
        case 22:
        case 30:
            Release(pressX, pressY);
            break;
        case 10:
            shoot("province.bmp");
            if (auto* w = dynamic_cast<CProvinceWindow*>(player->GetWindow(kProvinceWindow)))
                shownProvince = w->GetProvinceId();
            if (own) ShowProvince(own);
            break;
        case 12:
            if (own) pressProvince(own, ownHit);
            break;
        case 16:
            // The first click on an own province shows its state; the second
            // one on the same province its detail.
            afterFirstOwnClick = player->GetCurrentWindowId();
            if (own) {
                bool again = false;
                pressProvince(own, again);
                ownHit = ownHit && again;
            }
            break;
        case 20:
            shoot("detail.bmp");
            if (auto* w = dynamic_cast<CProvinceDetailWindow*>(player->GetWindow(kDetailWindow))) {
                detailProvince = w->GetProvinceId();
                if (player->GetCurrentWindowId() == kDetailWindow) PressCentre(*w->resourcePanel);
            }
            break;
        case 24:
            shoot("factory.bmp");
            if (auto* w = dynamic_cast<CFactoryWindow*>(player->GetWindow(kFactoryWindow));
                w && ownProvince && ownProvince->resourceBuilding &&
                player->GetCurrentWindowId() == kFactoryWindow) {
                CBuilding* r = ownProvince->resourceBuilding;
                building = r->GetId();
                shownBuilding = w->GetSubject();
                workersBefore = r->GetWorkerCount();
                listBefore = w->workers->GetCount();
                if (const CPop* pop = ownProvince->state->FindBestPop(r))
                    expectedPop = PopIdOf(pop);
                PressCentre(*w->addWorker);
            }
            break;
        case 25:
            // The release is handled in the next pass's input: the copies
            // sent are recorded until then.
            StartRecording(workerSent);
            Release(pressX, pressY);
            break;
        case 27:
            StopRecording();
            if (ownProvince && ownProvince->resourceBuilding) {
                CBuilding* r = ownProvince->resourceBuilding;
                workersAfter = r->GetWorkerCount();
                const CPop* pop = FindPopById(expectedPop);
                employed = pop && PopEmployerOf(pop) == r;
            }
            break;
        case 28:
            shoot("worker.bmp");
            if (auto* w = dynamic_cast<CFactoryWindow*>(player->GetWindow(kFactoryWindow)))
                listAfter = w->workers->GetCount();
            if (CInterfaceButton* states = player->ButtonBar().GetButton(0)) PressCentre(*states);
            break;
        case 33:
            shoot("states.bmp");
            reached = true;
            platform::inject::quit();
            break;
        default:
            break;
        }
    };
    ASSERT_EQ(GameMain(options), 0);
    ASSERT_TRUE(reached) << "the game screen came up and the script ran";
    ASSERT_NE(foreign, 0) << "the generated world has another country's province to click";
    ASSERT_NE(own, 0) << "the generated world gives the country a resource building with room";
    if (const char* dir = std::getenv("HALBRENT_DEMO_SHOTS"))
        for (const char* name :
             {"province.bmp", "detail.bmp", "factory.bmp", "worker.bmp", "states.bmp"})
            if (std::filesystem::exists(folder.dir.path() / name))
                std::filesystem::copy_file(folder.dir.path() / name,
                                           std::filesystem::path(dir) / name,
                                           std::filesystem::copy_options::overwrite_existing);

    // The click on the other country's province opened the province window.
    EXPECT_TRUE(foreignHit) << "the map picks the province at its centre";
    ASSERT_EQ(opened.size(), 5u);
    EXPECT_EQ(opened[0], kProvinceWindow);
    EXPECT_EQ(shownProvince, foreign);
    // Two clicks on the own province: its state window, then its detail.
    EXPECT_TRUE(ownHit);
    EXPECT_EQ(afterFirstOwnClick, kStateWindow);
    EXPECT_EQ(opened[1], kDetailWindow);
    EXPECT_EQ(detailProvince, own);
    // The resource panel opened the factory window of the building.
    EXPECT_EQ(opened[2], kFactoryWindow);
    EXPECT_EQ(shownBuilding, building);
    // The add button: one 286 with the building and the pop, sent to the
    // building's machines after this machine executed it.
    int requests = 0;
    for (const SSent& s : workerSent)
        requests += s.id == 286;
    EXPECT_EQ(requests, 1);
    const SSent* add = Find(workerSent, 286);
    ASSERT_NE(add, nullptr) << "the new worker left for the other machines";
    EXPECT_EQ(add->recipient, building);
    EXPECT_EQ(CObjectId(int16_t(add->Int(CFactoryWorkerEvent::kBuildingOffset)),
                        add->Int(CFactoryWorkerEvent::kBuildingOffset + 4)),
              building);
    EXPECT_EQ(CObjectId(int16_t(add->Int(CFactoryWorkerEvent::kPopOffset)),
                        add->Int(CFactoryWorkerEvent::kPopOffset + 4)),
              expectedPop);
    EXPECT_TRUE(employed) << "the pop works in the building on this machine";
    EXPECT_EQ(workersAfter, workersBefore + 1);
    EXPECT_EQ(opened[3], kFactoryWindow);
    EXPECT_EQ(listAfter, listBefore + 1) << "the worker list shows the new worker";
    // The states button opened the state overview.
    EXPECT_EQ(opened[4], kStateOverview);
    // Each screenshot shows its window in the left panel, unlike the one
    // before; the added worker changed the factory window.
    for (size_t i = 1; i < shots.size(); ++i)
        EXPECT_GT(Differ(shots[i - 1], shots[i]), i == 3 ? 100 : 1000) << "screenshot " << i;
}

} // namespace
