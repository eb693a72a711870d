// Framed, draggable, overlapping windows. A window tiles its frame from one
// of three skins into an image of its own, into which its owner and
// children draw; every frame it copies that image to the screen, but only
// into the parts of each screen row that no window drawn earlier in the
// same frame has covered (the row span table). Windows are drawn front to
// back, so the topmost is drawn first and nothing behind it overwrites it.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/Sprite.h"

// A skin of nine square tiles: bottom, bottom-left, bottom-right, centre,
// centre-left, centre-right, top, top-left, top-right.
class CWindowFrame {
public:
    enum Tile { kBottom, kBottomLeft, kBottomRight, kCentre, kCentreLeft, kCentreRight, kTop,
                kTopLeft, kTopRight, kTileCount };
    CWindowFrame() = default;
    CWindowFrame(const CWindowFrame&) = delete;
    CWindowFrame& operator=(const CWindowFrame&) = delete;
    ~CWindowFrame();
    // Frame type 16 ("win_"), 8 ("win8_") or 7 (the tooltip skin, 8 px).
    void LoadSkin(int frameType);

    CSprite* tiles[kTileCount] = {};
    int tileSize = 16;
};
// The skin of a frame type (16, 8, or 7); null before CreateWindowFrames.
CWindowFrame* GetWindowFrame(int frameType);
void CreateWindowFrames();
void FreeWindowFrames();

// The free byte ranges {start, end} of each back-buffer row.
struct CRowSpan {
    int start, end;
};
class CRowSpanTable {
public:
    static constexpr int kRows = 1024;
    CRowSpanTable();
    // One span {0, 2 x screen width - 2} per row.
    void Reset();
    std::vector<CRowSpan>& Row(int row) { return rows[row]; }

    std::vector<CRowSpan> rows[kRows];
    std::vector<CRowSpan> scratch;
};
void CreateRowSpanTable();
void ResetRowSpanTable();
void FreeRowSpanTable();
CRowSpanTable* GetRowSpanTable();

struct WindowPos {
    int x, y;
};

class CWindow : public CGfxObject {
public:
    static constexpr int kShadowR = 35, kShadowG = 35, kShadowB = 35;

    CWindow();
    ~CWindow() override;

    // Clamps a given position into the map area, then Init.
    void InitRect(const WindowPos* pos, int width, int height, int frameType);
    // Sizes the window to whole tiles (at least three each way), makes its
    // image, places it (given, cascaded, or (8, 50) in the tutorial) and
    // tiles the frame.
    void Init(const WindowPos* pos, int width, int height, int frameType);
    bool IsInside(int px, int py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    void ClampToScreen();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    virtual void DrawFrame();
    virtual const char* GetTooltipAt(int, int) { return nullptr; }
    virtual const char* GetSecondText(int, int) { return nullptr; }

    CImage* GetImage() const { return image; }
    CWidgetLayer* GetChildren() const { return children; }

    // The position that the next window opened without one takes.
    static void ResetCascade();
    static WindowPos GetCascade();

    int width = 0, height = 0;
    int x = 0, y = 0;
    GfxRect clip;
    bool dragging = false;
    int tileSize = 16;
    int dragDx = 0, dragDy = 0;
    bool shadow = false;

protected:
    CWidgetLayer* children = nullptr;
    CImage* image = nullptr;
    CWindowFrame* skin = nullptr;
};

// An empty display object: a placeholder and the display part of layers.
class CPanel : public CGfxObject {
public:
    CPanel() : CGfxObject("d") {}
    int HandleEvent(CZUEvent*) override { return 0; }
    int Draw(int) override { return 0; }
};
