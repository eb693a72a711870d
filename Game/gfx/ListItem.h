// List items: the rows a scroll list stacks, positions, draws, hit-tests and
// highlights. The text item cuts its text with "..." to the row width; the
// link item carries a value and an object id for its owner.
#pragma once

#include <cstdint>
#include <string>

#include "core/ObjectId.h"
#include "gfx/Sprite.h"

class CFont;

class CListItem : public CGfxObject {
public:
    CListItem();
    ~CListItem() override = default;

    int Draw(int) override { return 0; }
    virtual void SetLineHeight(int) {}
    virtual int GetHeight() const { return 0; }
    virtual int GetWidth() const { return 0; }
    virtual void SetHover() { hover = true; }
    virtual void ClearHover() { hover = false; }
    virtual bool IsHover() const { return hover; }
    // Strict on all four sides: the row's left and top pixel lines miss.
    virtual bool HitTest(int px, int py) const {
        return px > x && px < x + GetWidth() && py > y && py < y + GetHeight();
    }
    virtual bool IsSelectable() const { return selectable; }
    virtual void SetSelectable(bool on) { selectable = on; }
    virtual void SetPosition(int px, int py) {
        x = px;
        y = py;
    }
    // The row's tooltip texts ("_IRO" instant, "_DRO" delayed); none here.
    virtual const char* GetInstantTooltip() const { return nullptr; }
    virtual const char* GetDelayedTooltip() const { return nullptr; }

    uint16_t colour = 0;
    int x = 0, y = 0;
    CImageBase* target = nullptr;
    bool hover = false;
    int bounds[4] = {};
    bool selectable = false;
};

class CTextItem : public CListItem {
public:
    CTextItem(CFont* font, const std::string& text, int width, uint16_t colour, bool centred,
              bool shadow);

    int Draw(int pass) override;
    void SetLineHeight(int h) override { lineHeight = h; }
    int GetHeight() const override { return lineHeight; }
    int GetWidth() const override { return width; }
    // Gives the item a new text, cut again to the width.
    void SetText(const std::string& text);

    // The text as drawn: cut with "..." when wider than the row.
    static std::string CutToWidth(CFont* font, const std::string& text, int width);

    bool shadow = false;
    CFont* font = nullptr;
    std::string displayText;
    int lineHeight = 0;
    std::string fullText;
    int width = 0;
    bool centred = false;
};

class CLinkItem : public CTextItem {
public:
    CLinkItem(CFont* font, const std::string& text, int width, int value, CObjectId objectId);
    int Draw(int pass) override;

    int value = 0;
    CObjectId objectId{};
    bool enabled = true;
    uint16_t hoverColour = 0;
};

// A row that draws only a line at mid-height in its colour, across the row
// (the screen list's separator) or across the owning menu (the context
// menu's separator: lineWidth set to the menu's width).
class CSeparatorItem : public CListItem {
public:
    CSeparatorItem(int width, int height, uint16_t colour);
    int Draw(int pass) override;
    int GetHeight() const override { return height; }
    int GetWidth() const override { return width; }

    int width = 0;
    int height = 0;
    int lineWidth = 0; // 0: the row's width
};
