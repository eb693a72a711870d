// Where the map view reaches the objects of the game screen, the tutorial,
// the year-end book and the country simulation that stand above it. Each
// subsystem fills its entries when it builds the object; an empty entry
// does what its comment says.
// Stand-in: every empty entry waits for the subsystem that builds its
// object (the player's country and game screen, the year-end book, the
// province icons and what stands on provinces).
#pragma once

#include <functional>

#include "gfx/GfxAccess.h"

class CProvince;

struct CMapHooks {
    // The local player's country index, -1 without a player country. Empty:
    // no player country.
    std::function<int()> playerCountry;
    // The window id 0..48 open on the game screen, -1 when none. Empty: none.
    std::function<int()> openWindowId;
    // The year-end book is open: the map neither draws nor edge-scrolls.
    // Empty: closed.
    std::function<bool()> yearEndBookOpen;
    // The game screen holds map input (the edge scroll waits). Empty: no.
    std::function<bool()> mapInputBlocked;
    // The running scenario is the tutorial; its country counts map scrolls.
    // Empty: not the tutorial.
    std::function<bool()> isTutorial;
    std::function<void()> countMapScroll;

    // Map mode 4: the player can deploy the unit being deployed, or raise
    // the division being raised, in the province (the player's country fills
    // them with CCountry::CanDeployUnitInProvince and CanRaiseUnitInProvince).
    // Empty answers no.
    std::function<bool(int country, int province)> canDeployUnitInProvince;
    std::function<bool(int country, int province)> canRaiseUnitInProvince;
    // Map mode 5: the life rating of the province is high enough for the
    // country's colonies; the province lies in the country's colonial range
    // (the distance is written back). The player's country fills them with
    // CCountry::IsLifeRatingHighEnough and IsInColonialRange; empty answers
    // yes, in range at distance 0.
    std::function<bool(int country, int province)> isLifeRatingHighEnough;
    std::function<bool(int country, int province, float& distance)> isInColonialRange;
    // Map mode 9: the start owner of a province in the current scenario
    // header (the front end fills it; empty answers no owner).
    std::function<int(int province)> scenarioStartOwner;
};

CMapHooks& MapHooks();
void ResetMapHooks();

// Helpers with the defaults above.
int MapPlayerCountry();
