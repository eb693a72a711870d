// Movement arrows for the map benchmarks: the generated world's map loaded
// once with the view at one centre, and 200 arrows of three legs each
// (150..400 map pixels a leg, inside the view), the same on every run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "BenchScreen.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "screen/MapView.h"
#include "screen/MoveArrow.h"

namespace bencharrows {

constexpr int kArrows = 200;
constexpr SMapPoint kCentre{12000, 4000};

// Loads the map from the current game folder (the sample world when none
// is set) on the first call; false when the screen or the map is missing.
inline bool ReadyMapView() {
    static bool loaded = false;
    if (!loaded) {
        if (platform::gameFolder().empty()) platform::setGameFolder(HALBRENT_SAMPLE_WORLD_DIR);
        if (!SetUpScreen()) return false;
        if (!LoadMap()) return false;
        CreateMapWindow();
        LoadMoveArrows();
        loaded = true;
    }
    SetupMapView();
    ScrollMapTo(kCentre.x, kCentre.y);
    return true;
}

inline std::vector<std::unique_ptr<CMoveArrow>> MakeArrows() {
    uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7FFF) % n;
    };
    std::vector<std::unique_ptr<CMoveArrow>> arrows;
    for (int i = 0; i < kArrows; ++i) {
        auto arrow = std::make_unique<CMoveArrow>();
        SMapPoint p{kCentre.x - 500 + next(1000), kCentre.y - 350 + next(700)};
        arrow->AddWaypoint(p, true);
        for (int leg = 0; leg < 3; ++leg) {
            p.x += next(2) ? 150 + next(250) : -150 - next(250);
            p.y += next(2) ? 100 + next(150) : -100 - next(150);
            arrow->AddWaypoint(p, true);
        }
        arrow->BuildSpline();
        arrow->Show(false);
        arrows.push_back(std::move(arrow));
    }
    return arrows;
}

} // namespace bencharrows
