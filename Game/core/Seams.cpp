#include "core/Seams.h"

CSeams& Seams() {
    static CSeams seams;
    return seams;
}

void ResetSeams() { Seams() = CSeams{}; }

int SeamGameSpeed() {
    const auto& f = Seams().gameSpeed;
    return f ? f() : 3;
}

bool SeamGameHoldsClock() {
    const auto& f = Seams().gameHoldsClock;
    return f && f();
}

bool SeamIsPaused() {
    const auto& f = Seams().isPaused;
    return f && f();
}
