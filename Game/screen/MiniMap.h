// The minimap: a fixed picture of the whole world at (36, 666) with a white
// frame for the part of the map the view covers. A click on it centres the
// map there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/GfxAccess.h"
#include "gfx/Sprite.h"
#include "world/Province.h"

class CBitmap;
class CImage;

class CMiniMap : public CGfxObject {
public:
    static constexpr int kLeft = 36, kTop = 666;

    // Loads "gfx\interface\minimap.bmp". A missing or unreadable picture is
    // reported and leaves the minimap empty: it draws nothing and takes no
    // click.
    CMiniMap();
    ~CMiniMap() override;

    SMapPoint GetOrigin() const { return {kLeft, kTop}; }
    bool IsEmpty() const { return m_Width <= 0 || m_Height <= 0; }
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    // Both edges included.
    bool Contains(int x, int y) const;
    SMapPoint MapToMinimap(int x, int y) const;
    SMapPoint MinimapToMap(int x, int y) const;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // The view frame for a view centre, zoom and view rectangle, drawn
    // straight onto the back buffer; the pixels under the last frame are put
    // back first.
    void DrawViewFrame(int cx, int cy, int zoom, const GfxRect& view);
    void RestoreFrame();

    bool visible = true;

private:
    // Each pixel of the frame in drawing order, with what was underneath.
    struct SSaved {
        int x, y;
        uint16_t pixel;
    };
    int m_Width = 0, m_Height = 0;
    float m_ScaleX = 0, m_ScaleY = 0;
    std::unique_ptr<CBitmap> m_Bitmap;
    std::unique_ptr<CImage> m_Image;
    bool m_CopyNeeded = true;
    std::vector<SSaved> m_Saved;
    GfxRect m_SavedRect{-1, 0, 0, 0};
};
