// A square chart of shares divided by radial lines (population by culture,
// religion or ideology, party support), with an optional overlay picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CPieChart : public CSprite {
public:
    struct Value {
        uint16_t colour;
        float share;
    };

    // overlayFile null or empty: no overlay.
    CPieChart(int width, int height, const char* overlayFile);
    ~CPieChart() override;

    void Add(uint16_t colour, float share) { values.push_back({colour, share}); }
    void Clear() { values.clear(); }
    // Draws the chart into its image.
    void Render();

    std::vector<Value> values;
    std::unique_ptr<CSprite> overlay;
};
