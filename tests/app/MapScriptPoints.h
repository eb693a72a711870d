// Screen points and input-script lines for the demonstrations that play on
// the map: where a unit's counter stands on screen, and the script lines
// that press there.
#pragma once

#include <string>

#include "military/Unit.h"
#include "military/UnitGeometry.h"
#include "screen/MapPicking.h"
#include "screen/MapView.h"

namespace demo {

struct SPt {
    int x = -1, y = -1;
    bool Valid() const { return x >= 0; }
};

// The screen point of the unit's counter as the map draws it, when it lies
// in the box the map picks the unit by.
inline SPt FigureCentre(const CUnit& u) {
    const SMapPoint at = CounterPoint(u, u.counterState);
    SPoint screen;
    if (!MapToScreen(at.x, at.y, screen) || !RectContains(PickGeometry().figure(u), screen.x, screen.y))
        return {};
    return {screen.x, screen.y};
}

// One line of an input script: the action at the given frame.
inline std::string Line(long frame, const std::string& action) {
    return std::to_string(frame) + " " + action + "\n";
}

// A pointer action at a screen point, as the script writes it.
inline std::string At(const char* verb, SPt p) {
    return std::string(verb) + " " + std::to_string(p.x) + " " + std::to_string(p.y);
}

} // namespace demo
