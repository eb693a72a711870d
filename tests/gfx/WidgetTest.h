// The widgets' test bench: the small generated world as the game folder, a
// back buffer of a chosen size in a chosen pixel format, the interface
// fonts, the widget skins, a game clock on the virtual timer and input
// messages built like the ones the input layer posts.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "GfxTest.h"
#include "core/CriticalError.h"
#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/Seams.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/HintWidget.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"
#include "platform/Timer.h"
#include "support/TestSupport.h"

namespace widgettest {

// An input message as the input layer posts it.
inline std::unique_ptr<CUiInputEvent> Input(int id, int x = 0, int y = 0, int code = 0, int value = 0) {
    auto m = std::make_unique<CUiInputEvent>(id);
    m->SetInt(CUiInputEvent::kCodeOffset, code);
    m->SetInt(CUiInputEvent::kValueOffset, value);
    m->SetInt(CUiInputEvent::kXOffset, x);
    m->SetInt(CUiInputEvent::kYOffset, y);
    return m;
}
inline std::unique_ptr<CCatalogueEvent> Message(int id) {
    return std::make_unique<CCatalogueEvent>(id, kGameId);
}
constexpr int kTick = 26;

class WidgetBench {
public:
    WidgetBench(int format, int screenWidth, int screenHeight)
        : folder_(halbrent::test::sampleWorldSmall()), format_(format) {
        platform::setVirtualTime(true);
        ResetClockGates();
        ResetWidgetHooks();
        ResetSeams();
        CWindow::ResetCascade();
        CInputAccess::Reset();
        previousBack_ = BackImage;
        BackImage = new CImage(screenWidth, screenHeight, 16, kImageSystem);
        BackImage->Fill(0);
        g_pLayerList = &layers;
        LoadGameFonts();
        CTextDb::Load(0);
        LoadButtonSkins();
        CreateWindowFrames();
        CreateRowSpanTable();
        CGameClock::Start(15);
    }
    ~WidgetBench() {
        FreeHintLayer();
        FreeOverlayStandIn();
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
        ResetSeams();
        ResetWidgetHooks();
        ResetClockGates();
        CInputAccess::Reset();
        platform::setVirtualTime(false);
    }
    WidgetBench(const WidgetBench&) = delete;
    WidgetBench& operator=(const WidgetBench&) = delete;

    static void Mouse(int x, int y, bool left) {
        CInputAccess::SetMousePos(x, y);
        LeftButtonDown = left;
    }
    static void Advance(int ticks) { platform::advanceVirtualTime(ticks); }
    static int Now() { return CurrentTimerTicks(); }

    CLayerList layers;

private:
    gfxtest::GameFolderScope folder_;
    gfxtest::FormatScope format_;
    CImage* previousBack_ = nullptr;
};

} // namespace widgettest
