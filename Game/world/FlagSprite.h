// A country's pair of map sprites: the first shows its shield (four frames
// of "gfx\map\shields\<tag><suffix>.bmp" in the shield palette) and is loaded
// again whenever the country's identity or flag suffix changes; the second
// is made and freed with the pair and loaded by its users.
#pragma once

class CCountry;
class CMapSprite;

class CFlagSpritePair {
public:
    CFlagSpritePair();
    ~CFlagSpritePair();
    CFlagSpritePair(const CFlagSpritePair&) = delete;
    CFlagSpritePair& operator=(const CFlagSpritePair&) = delete;

    // Loads the first sprite from the shield of the country index, frame 0,
    // attached to the map view, with "shield palette.bmp".
    void SetFlagSprite(int country);

    CMapSprite* first = nullptr;
    CMapSprite* second = nullptr;
};

// Loads the shield of the country's index and flag suffix again into the
// country's pair (the country factory, a country block read, an index move,
// a new suffix); nothing for a country without a pair.
void SetFlagSprite(const CCountry& country);
