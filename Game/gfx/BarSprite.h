// The small horizontal bar drawn on the map under a unit counter (its
// strength, coloured by elan) and over a province with a construction in
// progress (its progress, in the building country's colour): a map sprite of
// 44 x 7 palette indices whose three middle rows are filled directly.
#pragma once

#include <cstdint>
#include <functional>

#include "gfx/MapSprite.h"

class CPalette;
class CUnit;

class CBarSprite : public CMapSprite {
public:
    static constexpr int kWidth = 44;
    static constexpr int kHeight = 7;
    static constexpr int kBarColours = 5;
    static constexpr int kCountries = 297;

    CBarSprite();
    ~CBarSprite() override = default;

    // Fills clamp(percent, 0, 100) x 40 / 100 pixels, at least 2, of rows 2
    // to 4 from x = 2 with the index; the rest of the 40-pixel run gets 255.
    void SetFill(int percent, int paletteIndex);
    void SetFillForCountry(int percent, int country);
    // Class 0 (green, high elan) .. 4 (red, low elan).
    void SetFillBarColour(int percent, int colourClass);
    // True for the bar of a unit.
    virtual bool IsUnitBar() const { return false; }
    int GetFilled() const { return filled; } // pixels a row of the last fill

    // Fills the bar colours and the country colours (the index nearest to
    // each country's map colour: colourOf answers false for a country
    // without one, which gets index 0) from the interface palette (the
    // screen palette when null). Nothing changes without a palette.
    static void
    InitColourTables(const std::function<bool(int country, int& r, int& g, int& b)>& colourOf,
                     const CPalette* palette = nullptr);
    static uint8_t BarColour(int colourClass);
    static uint8_t CountryColour(int country);

private:
    int filled = 0;
};

class CUnitBarSprite : public CBarSprite {
public:
    explicit CUnitBarSprite(CUnit* owner) : unit(owner) {}
    int Draw(int mode) override {
        CMapSprite::Draw(mode);
        return 0;
    }
    bool IsUnitBar() const override { return true; }
    CUnit* GetUnit() const { return unit; }

private:
    CUnit* unit;
};
