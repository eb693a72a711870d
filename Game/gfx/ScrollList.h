// The scroll list: a vertical stack of list items shown in a fixed
// rectangle with a scroll bar at its right (up arrow, down arrow, a knob to
// drag and a drawn track). It word-wraps texts into text items, scrolls by
// whole items, highlights the row under the mouse and records the row that
// the last left-button release fell on.
#pragma once

#include <cstdint>
#include <string>

#include "core/List.h"
#include "gfx/Button.h"
#include "gfx/ListItem.h"

class CFont;

// The track's cross-section (twelve colours from left to right; the colour
// key leaves a pixel as it is) and its place.
struct CTrackProfile {
    uint16_t colours[13] = {};
    int x = 0, top = 0, length = 0;
};

class CScrollList : public CList<CListItem*>, public CGfxObject, public CEventSink {
public:
    using ItemNode = CListPosition<CListItem*>;

    // Item area at (0, 0); style 0 shadowed buttons, 1 flat buttons, 2
    // placeholder buttons and no track.
    CScrollList(int width, int height, int style, int followLimit);
    ~CScrollList() override;

    int OnEvent(CZUEvent* message) override { return HandleEvent(message); }
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    void SetPosition(int px, int py);
    void PlaceScrollBar(int rightX);
    void MoveScrollBarBy(int dx) { PlaceScrollBar(barX + dx); }
    void SetTargetSurface(CImageBase* image);

    void AddText(const std::string& text) { AddWrappedText(text, textColour); }
    void AddWrappedText(const std::string& text, uint16_t colour);
    // The chat and lobby form: shadowed, and the newest line stays in view
    // until the list holds more items than the follow limit.
    void AddWrappedTextShadowed(const std::string& text, uint16_t colour);
    CLinkItem* AddLink(const std::string& text, int value, bool enabled, CObjectId objectId);
    // Deletes every item and shows the top again.
    void DeleteAllItems();

    void ScrollUp();
    void ScrollDown();
    void ScrollToTop() { firstVisible = First(); PlaceKnob(); }
    void SetFirstVisible(ItemNode node) { firstVisible = node; }
    ItemNode GetFirstVisible() const { return firstVisible ? firstVisible : First(); }
    bool IsInside(int px, int py) const {
        return px - x >= 0 && px - x < width && py - y >= 0 && py - y < height;
    }
    int GetContentHeight() const;
    float GetScrollFraction() const;
    bool IsScrollable() const;
    virtual void SelectItem(CListItem* item) { selectedItem = item; }

    CButton* GetUpArrow() const { return upArrow; }
    CButton* GetDownArrow() const { return downArrow; }
    CButton* GetKnob() const { return knob; }
    const CTrackProfile& GetTrack() const { return track; }

    CListItem* selectedItem = nullptr;
    int height = 0;
    int width = 0;
    int x = 0, y = 0;
    int barX = 0;
    CImageBase* target = nullptr;
    CFont* font = nullptr;
    uint16_t textColour = 0;
    bool centred = false;
    bool shadow = true;
    bool clearSelectionOnRelease = true;
    int itemOffset = 0;
    bool dragging = false;
    int dragOffset = 0;
    int followLimit = 0;

private:
    void Wrap(const std::string& text, uint16_t colour, bool shadowed);
    bool SomethingBelow() const;
    void PlaceKnob();
    void PageTrack(int direction);
    void DrawTrack();

    ItemNode firstVisible = nullptr;
    CButton* upArrow = nullptr;
    CButton* downArrow = nullptr;
    CButton* knob = nullptr;
    CTrackProfile track;
};
