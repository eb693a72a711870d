// The animation that answers a move order on the map: green arrows where the
// first selected unit can go, a red cross where it cannot. It plays once at
// the map point of the click and then leaves the display list.
#pragma once

#include "gfx/Sprite.h"
#include "world/Province.h"

class CMoveOrderAnimation : public CSprite {
public:
    static constexpr const char* kLegalImage = "gfx\\interface\\moveorderanim.bmp";
    static constexpr const char* kIllegalImage = "gfx\\interface\\illegalmoveorder.bmp";
    static constexpr int kLegalFrames = 21, kIllegalFrames = 10;
    static constexpr int kFrameTicks = 4;
    static constexpr int kDepth = 401;

    CMoveOrderAnimation(bool isLegal, SMapPoint at);
    // Drawn centred on its map point while that lies on the screen.
    int Draw(int pass) override;

    const bool legal;
    const SMapPoint mapPoint;
};
