/*
 * Holds the one seam table, built on first use, and answers two queries with defaults for empty
 * entries.
 */
#include "core/Seams.h"

#include "core/Services.h"

CSeams& Seams() {
    static CSeams seams;
    return seams;
}

void ResetSeams() { Seams() = CSeams{}; }

bool SeamGameHoldsClock() {
    const auto& f = Seams().gameHoldsClock;
    if (f) return f();
    return g_pGame && g_pGame->holdClock;
}

bool SeamIsPaused() {
    const auto& f = Seams().isPaused;
    return f && f();
}
