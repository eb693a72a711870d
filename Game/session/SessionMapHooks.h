// Where the running game and the save's interface block reach the map view,
// which stands above the session. The map view fills these at start-up;
// empty entries do nothing (the interface block then keeps its values in the
// interface holder of SessionStandIns.h).
#pragma once

#include <functional>

struct SSavedMapView {
    int zoom = 0;
    int x = 0, y = 0; // the view centre
    int mode = 0;
};

struct CSessionMapHooks {
    // CGame::Start: the map window enters the display list.
    std::function<void()> enterDisplayList;
    // The game's end: it leaves it again.
    std::function<void()> leaveDisplayList;
    // A game starts: the movement arrows' marker and colour ramps load; its
    // end unloads them with every arrow.
    std::function<void()> loadMoveArrows;
    std::function<void()> unloadMoveArrows;
    // Written to the interface block: the view's zoom, centre and map mode.
    std::function<SSavedMapView()> savedView;
    // Read from the interface block: applied to the view.
    std::function<void(const SSavedMapView&)> restoreView;
};

CSessionMapHooks& SessionMapHooks();
void ResetSessionMapHooks();
