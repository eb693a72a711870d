// The game screen's test bench: the small generated world as the game
// folder, a back buffer of a chosen size and pixel format, the fonts, the
// texts, the display list with the interface root, an options record, a
// running game, the province array, the virtual timer, and a player country
// made by the country factory for a country the test assigns to the local
// human.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../gfx/GfxTest.h"
#include "core/ConfigFile.h"
#include "core/CriticalError.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "platform/Timer.h"
#include "screen/InterfaceButtonBar.h"
#include "screen/InterfaceRoot.h"
#include "screen/MapHooks.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "session/SessionTestSupport.h"
#include "support/Goldens.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/Province.h"

namespace screentest {

inline std::unique_ptr<CUiInputEvent> Input(int id, int x = 0, int y = 0, int code = 0) {
    auto m = std::make_unique<CUiInputEvent>(id);
    m->SetInt(CUiInputEvent::kCodeOffset, code);
    m->SetInt(CUiInputEvent::kXOffset, x);
    m->SetInt(CUiInputEvent::kYOffset, y);
    return m;
}
inline std::unique_ptr<CCatalogueEvent> Message(int id, const CObjectId& to = kGameId) {
    return std::make_unique<CCatalogueEvent>(id, to);
}

// A crop of a picture as golden rows. A crop of one colour shows nothing, and
// would pass against any picture that also shows nothing.
inline std::vector<std::string> ImageCrop(const CImage* image, int x0, int y0, int x1, int y1) {
    EXPECT_NE(image, nullptr);
    if (!image) return {};
    std::vector<std::string> rows = halbrent::test::HexRows(
        const_cast<CImage*>(image)->PixelAddress(0, 0), image->pitch, x0, y0, x1, y1);
    std::vector<std::string> cells;
    for (const std::string& row : rows)
        for (size_t at = 0; at + 4 <= row.size(); at += 5)
            cells.push_back(row.substr(at, 4));
    std::sort(cells.begin(), cells.end());
    EXPECT_GE(std::unique(cells.begin(), cells.end()) - cells.begin(), 3) << "a blank crop";
    return rows;
}
// A crop of a window's own image.
inline std::vector<std::string> WindowCrop(const CWindow* window, int x0, int y0, int x1, int y1) {
    return ImageCrop(window->GetImage(), x0, y0, x1, y1);
}

// A window that records what the screen does with it.
// The program's session object in single player: it exists from start-up
// to shutdown, but this machine is in no session.
class CUnjoinedAccess : public CNetAccessBase {
public:
    CUnjoinedAccess() { g_pNetAccess = this; }
    ~CUnjoinedAccess() override { g_pNetAccess = nullptr; }
    bool SessionExists() const override { return true; }
    int PlayerCount() const override { return 1; }
};

struct SWindowLog {
    std::vector<std::string> calls;
};
class CRecordingWindow : public CPanelWindow {
public:
    CRecordingWindow(CPlayerCountry* owner, int id, SWindowLog* log) : CPanelWindow(owner), m_Id(id), m_Log(log) {}
    int OnOpen() override {
        m_Log->calls.push_back("open " + std::to_string(m_Id));
        if (!m_Owner->GetPendingSubject().IsNull()) subject = m_Owner->GetPendingSubject();
        if (m_Id != 0) m_Owner->SetTitleText("title " + std::to_string(m_Id));
        return 0;
    }
    void OnClose() override { m_Log->calls.push_back("close " + std::to_string(m_Id)); }
    CObjectId GetSubject() const override { return subject; }
    CObjectId subject;

private:
    int m_Id;
    SWindowLog* m_Log;
};

class ScreenBench {
public:
    static constexpr int kPlayer = 5;

    ScreenBench(int width = 1024, int height = 768, int format = 0)
        : folder_(world_.dir.path()), format_(format) {
        platform::setVirtualTime(true);
        ResetClockGates();
        ResetWidgetHooks();
        ResetSeams();
        ResetScreenParts();
        ResetMapHooks();
        ResetMessageHooks();
        ResetMapModeState();
        ButtonBarHooks() = SButtonBarHooks{};
        CInputAccess::Reset();
        GetScheduler().Reset();
        previousBack_ = BackImage;
        BackImage = new CImage(width, height, 16, kImageSystem);
        BackImage->Fill(0);
        CGfxAccess::SetWindowRect(GfxRect{0, 0, width, height});
        g_pLayerList = &layers;
        LoadGameFonts();
        CTextDb::Load(0);
        LoadButtonSkins();
        CreateWindowFrames();
        CreateRowSpanTable();
        CGameClock::Start(15);
        SetConfigFile(config_ = new CConfigFile());
        config_->MakeDefaults();
        config_->Record().gameSpeed = 0;
        g_pGame = new CRunningGame();
        g_pGame->gameStarted = 1;
        CreateProvinceArray();
        InstallInterfaceRoot();
        CreateInterfaceRoot();
        InstallPlayerCountry();
        ScreenParts().makeWindow = [this](int id, CPlayerCountry* owner) -> CPanelWindow* {
            order.push_back(id);
            return new CRecordingWindow(owner, id, &log);
        };
        DestroyAllCountries();
        ResetPlayerAssignments();
        SetControllerKind(kPlayer, 1);
        player = static_cast<CPlayerCountry*>(CCountry::Create(kPlayer));
    }
    ~ScreenBench() {
        DestroyAllCountries();
        ResetPlayerAssignments();
        DeleteInterfaceRoot();
        DestroyProvinceArray();
        delete g_pGame;
        g_pGame = nullptr;
        SetConfigFile(nullptr);
        delete config_;
        StopGameClock();
        FreeRowSpanTable();
        FreeWindowFrames();
        FreeButtonSkins();
        CTextDb::Unload();
        FreeGameFontIcons();
        g_pLayerList = nullptr;
        delete BackImage;
        BackImage = previousBack_;
        FreeAllPalettes();
        GetScheduler().Reset();
        ResetSeams();
        ResetScreenParts();
        ResetWidgetHooks();
        ResetMapHooks();
        ResetMessageHooks();
        ResetMapModeState();
        ResetMapView();
        ButtonBarHooks() = SButtonBarHooks{};
        ResetClockGates();
        CInputAccess::Reset();
        platform::setVirtualTime(false);
    }
    ScreenBench(const ScreenBench&) = delete;
    ScreenBench& operator=(const ScreenBench&) = delete;

    // Input as the display list offers it to the interface root.
    int Send(int id, int x = 0, int y = 0, int code = 0) {
        auto m = Input(id, x, y, code);
        return GetInterfaceRoot()->HandleInput(m.get());
    }
    // A click (press and release) at a point.
    void Click(int x, int y) {
        CInputAccess::SetMousePos(x, y);
        LeftButtonDown = true;
        Send(kInputLeftDown, x, y);
        LeftButtonDown = false;
        Send(kInputLeftUp, x, y);
    }
    // A message the router hands the player country.
    int Deliver(int id) {
        auto m = Message(id);
        return player->HandleEvent(m.get());
    }

    CLayerList layers;
    CPlayerCountry* player = nullptr;
    SWindowLog log;
    std::vector<int> order;

private:
    // A copy of the world's folder: what the screen writes there (the
    // settings, the console's files) never reaches the shared world.
    session_test::LinkedGameFolder world_;
    gfxtest::GameFolderScope folder_;
    gfxtest::FormatScope format_;
    CImage* previousBack_ = nullptr;
    CConfigFile* config_ = nullptr;
};

} // namespace screentest
