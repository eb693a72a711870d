// The drawn group boxes the information windows place around controls: an
// outline with a caption breaking its top edge, empty or filled.
#pragma once

#include "gfx/Sprite.h"

class CBoxPanel : public CSprite {
public:
    // Grey-brown (116, 101, 94) lines and caption; inside see-through.
    CBoxPanel(int width, int height, const char* caption);

protected:
    CBoxPanel(int width, int height, const char* caption, uint16_t lineColour, bool filled);
};

class CFilledBoxPanel : public CBoxPanel {
public:
    // Black lines and caption, the inside filled with (168, 148, 137).
    CFilledBoxPanel(int width, int height, const char* caption);
};
