// What the widgets reach of higher floors: the sound of a click, the
// interface root's overlay list of windows, the countries' shields, the
// message kinds' pause flags, the interface bar's buttons and the map view
// of the province arrows. The floors above fill the entries at start-up; an
// empty entry does what its comment says.
#pragma once

#include <functional>
#include <string>

class CButton;
class CFont;
class CGfxObject;

// The program fills shieldFile with the countries' shield pictures, the
// interface root addOverlay and removeOverlay, the button bar barButton,
// the map window provinceCentre and mapView. An empty entry does what its
// comment says.
struct SWidgetHooks {
    // Plays a sound effect. Empty: the core's sound effects device plays it.
    std::function<void(int effect)> playSound;
    // The interface root's overlay list: windows and boxes are offered input
    // from the most recently added backwards and drawn in that order.
    // Empty: the widgets' own overlay list in the render list (below).
    std::function<void(CGfxObject* widget)> addOverlay;
    std::function<void(CGfxObject* widget)> removeOverlay;
    // The front end's four-frame label: draws a text key's text centred on
    // each frame of a button's private image. Empty: the frames stay bare.
    std::function<void(const char* key, CButton* button, CFont* font)> drawLabel4;
    // The file of a country's shield (four frames). Empty: no shield.
    std::function<std::string(int country)> shieldFile;
    // A running game exists, and a session has other players in it.
    // Empty: the core's running game and network access answer.
    std::function<bool()> gameRunning;
    std::function<bool()> othersPlaying;
    // The interface bar's button of an index, or null. Empty: none.
    std::function<CButton*(int index)> barButton;
    // A province's centre in map pixels; false for an unknown province.
    // Empty: no province is known.
    std::function<bool(int province, int& x, int& y)> provinceCentre;
    // The map view: its origin in map pixels, its size on screen and the
    // zoom shift. Empty: origin (0, 0), the screen's size, zoom 0.
    std::function<void(int& originX, int& originY, int& width, int& height, int& zoom)> mapView;
};
SWidgetHooks& WidgetHooks();
void ResetWidgetHooks();

// Plays a sound effect through the hook or the core's device.
void PlayWidgetSound(int effect);
// Adds a window or box to the overlay list, or takes it out again.
void AddOverlayWidget(CGfxObject* widget);
void RemoveOverlayWidget(CGfxObject* widget);
bool IsWidgetGameRunning();
bool IsWidgetSessionShared();

// Stand-in: the interface root's overlay layer replaces this list through
// the hooks above. Until then the overlay windows live in one widget layer
// registered in the render list at 2500, which resets the row span table
// before it draws them from the most recently added backwards.
class CWidgetLayer;
CWidgetLayer* GetOverlayStandIn();
// Deletes the stand-in list and its windows (shutdown, tests).
void FreeOverlayStandIn();

// The game clock's timer ticks and game ticks (0 without a clock).
int CurrentTimerTicks();
int CurrentGameTicks();

// Fills the widgets' entries of Seams(): button skins, window frames, the
// row span table and the hint layer.
void InstallWidgetSeams();
