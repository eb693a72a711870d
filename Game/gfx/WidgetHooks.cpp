/*
 * Gives widgets one place to ask for sound, overlay windows and the state of the game. Each
 * request goes to its hook when that is filled, and otherwise to a core service or to the overlay
 * list kept here. That list is made on first use, enters the render list and shares the row span
 * table with the windows it draws.
 */
#include "gfx/WidgetHooks.h"

#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "gfx/Button.h"
#include "gfx/HintWidget.h"
#include "gfx/Window.h"

namespace {

// The stand-in overlay list: draws its windows front to back through the
// row span table, which it resets first.
class COverlayStandIn : public CWidgetLayer {
public:
    COverlayStandIn() : CWidgetLayer("d") {}
    int Draw(int pass) override {
        // Each window takes its area out of the free spans, so spans left from the last frame
        // would keep windows from being painted.
        ResetRowSpanTable();
        return DrawAll(pass);
    }
};

COverlayStandIn* g_Overlay = nullptr;

} // namespace

SWidgetHooks& WidgetHooks() {
    static SWidgetHooks hooks;
    return hooks;
}

// Assigning a fresh struct empties every hook, which brings all the fallbacks back.
void ResetWidgetHooks() { WidgetHooks() = SWidgetHooks{}; }

void PlayWidgetSound(int effect) {
    if (WidgetHooks().playSound) {
        WidgetHooks().playSound(effect);
        return;
    }
    if (g_pSoundDevice) g_pSoundDevice->PlaySound(effect);
}

CWidgetLayer* GetOverlayStandIn() {
    if (!g_Overlay) {
        g_Overlay = new COverlayStandIn;
        if (g_pLayerList) g_pLayerList->InsertSorted(g_Overlay, 2500, 0);
        // A window copies no pixels without a span table, so one is made here if start-up has not
        // done so.
        if (!GetRowSpanTable()) CreateRowSpanTable();
    }
    return g_Overlay;
}

void FreeOverlayStandIn() {
    if (!g_Overlay) return;
    // Leaves the render list before the deletion, so that no pointer to the dead layer stays
    // there.
    if (g_pLayerList) g_pLayerList->RemoveAllFor(g_Overlay);
    COverlayStandIn* gone = g_Overlay;
    g_Overlay = nullptr; // the windows' destructors find no list to leave
    delete gone;
}

void AddOverlayWidget(CGfxObject* widget) {
    // Fill this hook together with removeOverlay; with only one of them set, a widget would be
    // added to one list and removed from the other.
    if (WidgetHooks().addOverlay) {
        WidgetHooks().addOverlay(widget);
        return;
    }
    GetOverlayStandIn()->AddTail(widget);
}

void RemoveOverlayWidget(CGfxObject* widget) {
    if (WidgetHooks().removeOverlay) {
        WidgetHooks().removeOverlay(widget);
        return;
    }
    // Removing does not create the list, unlike adding.
    if (g_Overlay) g_Overlay->Remove(widget);
}

bool IsWidgetGameRunning() {
    if (WidgetHooks().gameRunning) return WidgetHooks().gameRunning();
    return g_pGame != nullptr;
}

bool IsWidgetSessionShared() {
    if (WidgetHooks().othersPlaying) return WidgetHooks().othersPlaying();
    return IsMultiplayerWithOthers();
}

int CurrentTimerTicks() {
    const CGameClock* clock = GetGameClock();
    return clock ? clock->GetTimerTicks() : 0;
}

int CurrentGameTicks() {
    const CGameClock* clock = GetGameClock();
    return clock ? clock->GetGameTicks() : 0;
}

void InstallWidgetSeams() {
    CSeams& s = Seams();
    s.loadButtonSkins = &LoadButtonSkins;
    s.freeButtonSkins = &FreeButtonSkins;
    s.createWindowFrames = &CreateWindowFrames;
    s.freeWindowFrames = &FreeWindowFrames;
    s.createRowSpanTable = &CreateRowSpanTable;
    s.freeRowSpanTable = &FreeRowSpanTable;
    s.createHintLayer = &CreateHintLayer;
    // The overlay windows go together with the hint layer, after it.
    s.freeHintLayer = [] {
        FreeHintLayer();
        FreeOverlayStandIn();
    };
    // Stand-in: the interface root's overlay layer fills this entry.
    s.clearOverlayWidgets = [] {
        // Empties the list but keeps the layer for windows opened later.
        if (g_Overlay) g_Overlay->DeleteOwnedList();
    };
}
