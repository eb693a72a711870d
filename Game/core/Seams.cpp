#include "core/Seams.h"

#include "core/Services.h"

CSeams& Seams() {
    static CSeams seams;
    return seams;
}

void ResetSeams() { Seams() = CSeams{}; }

int SeamGameSpeed() {
    const auto& f = Seams().gameSpeed;
    return f ? f() : 3;
}

int SeamEffectsVolume() {
    const auto& f = Seams().effectsVolume;
    return f ? f() : 100;
}

int SeamMusicVolume() {
    const auto& f = Seams().musicVolume;
    return f ? f() : 100;
}

bool SeamGameHoldsClock() {
    const auto& f = Seams().gameHoldsClock;
    if (f) return f();
    return g_pGame && g_pGame->holdClock;
}

bool SeamIsPaused() {
    const auto& f = Seams().isPaused;
    return f && f();
}
