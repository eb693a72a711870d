// Sprites that live on the map: positioned in map pixels and drawn through
// the map view's transform and zoom, or drawn into the map window's view
// image when attached to it. Their pictures and animations come from sprite
// definition files (".spr") in the script text format.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gfx/Sprite.h"

class CParser;

// An empty base whose only virtual operation is its destructor: lets
// owners of different families delete them through one pointer type.
class CDisposable {
public:
    virtual ~CDisposable() = default;
};

// What map sprites reach of the map view, which a higher floor owns. The
// map window fills the entries when it is built; an empty entry does what
// its comment says.
struct SMapSpriteHooks {
    // A map point on the screen. Empty: the map point itself.
    std::function<void(int mapX, int mapY, int& screenX, int& screenY)> mapToScreen;
    // The map view's zoom shift (0..3). Empty: 0.
    std::function<int()> mapZoom;
    // The map view rectangle on the screen. Empty: the whole screen.
    std::function<GfxRect()> viewRect;
    // The map window's view image. Empty: none (attached sprites keep
    // drawing into BackImage).
    std::function<CImageBase*()> viewImage;
};
SMapSpriteHooks& MapSpriteHooks();
void ResetMapSpriteHooks();

// A map point on the screen through the hook's transform; without a map view
// the map point itself.
void MapToScreenPoint(int mapX, int mapY, int& screenX, int& screenY);

// The generator of the map sprites' random start frames: its own sequence,
// never the simulation's shared one (one machine draws sprites, another may
// not). Same formula as the shared generator.
int MapSpriteRandom();
void SeedMapSpriteRandom(uint32_t seed);

class CMapSprite : public CSprite, public CDisposable {
public:
    CMapSprite();                                        // the dummy picture
    explicit CMapSprite(const std::string& path);        // a shared picture
    explicit CMapSprite(CSharedImage* shared);           // one more holder of it
    CMapSprite(int width, int height, int bitsPerPixel); // a private blank image
    ~CMapSprite() override;

    // Reads a ".spr" block (see MapSprite.cpp). Answers 0.
    int Read(CParser* parser) override;
    // Mode 7 draws at the map position as a point of the target image (the
    // view image of an attached sprite); other modes draw on the screen at
    // the map position's screen point with the map zoom added.
    int Draw(int mode) override;
    // Screen coordinates.
    bool HitTest(int screenX, int screenY) override;
    // The frame width follows the count; a random frame is shown and the
    // origin becomes the middle of a frame at the sprite's zoom.
    void SetFrameCount(int n) override;
    // Whether the sprite's screen box meets the rectangle (screen pixels).
    virtual bool IntersectsRect(int left, int top, int right, int bottom);
    virtual int GetSpeed() const { return speed; }
    virtual void SetSpeed(int s) { speed = s; }

    void AttachToMapView();
    void DetachFromMapView();
    bool IsAttached() const { return attached; }

    // The screen point of the sprite's top left corner (map position minus
    // origin) and its size on the screen at the current zoom.
    void ScreenBox(int& px, int& py, int& w, int& h) const;

    int speed = 25; // ticks per frame
    bool attached = false;

private:
    void InitMapDefaults();
};

// A map sprite kept in the province records' icon arrays.
class CProvinceSprite : public CMapSprite {
public:
    using CMapSprite::CMapSprite;
    void* extra = nullptr;
};

// Reads the statement reader's answers of a ".spr" block into the sprite's
// settings and applies them; exposed for the sprite reader's tests and its
// fuzz target. Answers the number of problems reported.
int ReadSpriteBlock(CParser& parser, CMapSprite& sprite);
// The number of problems the sprite reader has reported so far (tests).
int SpriteReaderProblemCount();
