// The box shape the start box, the F1 overview and the game-end screen
// share: a window with the country's shield in both top corners and eight
// stacked text areas filled from one ";"-joined text. The first five areas
// stand between the shields, the last three run across the window.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gfx/Window.h"

class CFont;
class CScrollList;

class CTextAreaBox : public CWindow {
public:
    static constexpr int kAreas = 8;

    struct AreaStyle {
        int width;
        CFont* font;
        uint16_t colour;
    };
    using AreaStyles = std::array<AreaStyle, kAreas>;

    // The common styles: white headline (area 1) and name (area 3) over
    // plain lines in the accent colour; areas 0..4 are 160 wide, 5..7 288.
    static AreaStyles Styles(uint16_t accent);

    ~CTextAreaBox() override;

    CScrollList* GetArea(int i) const { return i >= 0 && i < kAreas ? m_Areas[i] : nullptr; }

    // The areas' texts as split from the whole text.
    std::string segments[kAreas];

protected:
    explicit CTextAreaBox(const AreaStyles& styles);

    // Piece i of the text (split at ";") fills area i; pieces past the
    // eighth are dropped. Pieces whose bit is set in `capitals` are shown in
    // capitals.
    void FillAreas(const std::string& text, unsigned capitals);
    // The height the filled areas take, each with 5 pixels below it.
    int AreasHeight() const;
    // Draws the areas onto the window image from y 17 down.
    void DrawAreas();

private:
    CScrollList* m_Areas[kAreas] = {};
};
