// The benchmarks' screen: the graphics set up once per program in the
// 1280 x 1024 16-bit mode (headless when no display opens).
#pragma once

#include "gfx/GfxAccess.h"

inline bool SetUpScreen() {
    static bool ready = false;
    if (!ready) {
        CGfxAccess::Init(false);
        ready = CGfxAccess::SetMode(1280, 1024, 16);
    }
    return ready;
}
