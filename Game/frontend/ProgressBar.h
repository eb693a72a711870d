// The progress bar, a horizontal bar filling from the left with a colour
// gradient, and the loading overlay: the band at the bottom of the screen
// that start-up and the start of a game redraw while they load.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Services.h"
#include "gfx/Sprite.h"

class CFEProgressBar : public CGfxObject {
public:
    CFEProgressBar(int maximum, int width, int red, int green, int blue);
    // The frame with its bevel, the gradient over the filled share and the
    // number.
    int Draw(int pass) override;

    CImageBase* target = nullptr;
    int maximum = 0;
    int width = 0;
    int percent = 0;
    int value = 0;
    int red = 0, green = 0, blue = 0;
    int x = 0, y = 0;
    int height = 15;
    bool frame = true;
    bool number = true;
    uint16_t dark = 0, light = 0;
};

class CLoadingOverlay : public CLoadingOverlayBase {
public:
    static constexpr int kBand = 250;

    explicit CLoadingOverlay(int value);
    // Keeps the bottom 250 rows of the back buffer and makes the bar.
    void Init() override;
    // The kept rows back, the bar and the message over them; presents the
    // band twice.
    void Draw() override;

    int GetTop() const { return m_Top; }
    CFEProgressBar* GetBar() const { return m_Bar.get(); }

private:
    std::vector<uint16_t> m_Saved;
    int m_Width = 0;
    int m_Top = 0;
    std::unique_ptr<CFEProgressBar> m_Bar;
};
