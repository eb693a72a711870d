#include "screen/ScreenParts.h"

SScreenParts& ScreenParts() {
    static SScreenParts parts;
    return parts;
}

void ResetScreenParts() { ScreenParts() = SScreenParts{}; }
