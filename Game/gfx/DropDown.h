// The drop-down list: a one-line field that opens into a scrolling list of
// headings and selectable entries; and the coloured box it is drawn in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/Button.h"

class CFont;
class CLinkItem;
class CScrollList;

// A box of the given size: outline (with a caption breaking the top edge)
// in the line colour and the inside filled; -1 gives the interface's
// grey-brown line (116, 101, 94) and the box fill (168, 148, 137).
class CColourBoxPanel : public CSprite {
public:
    CColourBoxPanel(int width, int height, const char* caption, int lineColour = -1,
                    int fillColour = -1);
    // Draws a line across the box at row y in the line colour.
    void DrawRowLine(int row);

    uint16_t line = 0;
};

class CDropDown : public CGfxObject {
public:
    static constexpr const char* kFontFile = "gfx\\fonts\\proforma12.bmp";

    // Style 1 dark (gold outline, black fill), anything else normal.
    CDropDown(int width, int height, int style);
    ~CDropDown() override;

    // Ignored when an entry of that text exists (letter case aside).
    void AddHeading(const std::string& text);
    void AddItem(const std::string& text, int value, bool selectable);
    void SetListHeight(int height);
    void SetPosition(int px, int py);
    int GetSelectedValue() const;
    std::string GetSelectedText() const;
    bool IsClosed() const { return closed; }
    void Open();
    void Close();

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CScrollList* GetList() const { return list.get(); }
    CButton* GetOpenButton() const { return openButton.get(); }
    CButton* GetCloseButton() const { return closeButton.get(); }
    int GetClosedHeight() const { return closedHeight; }

    std::unique_ptr<CScrollList> list;
    CImageBase* target = nullptr;
    CLinkItem* selection = nullptr;
    CFont* font = nullptr;
    std::unique_ptr<CColourBoxPanel> closedBox;
    std::unique_ptr<CColourBoxPanel> openBox;
    std::unique_ptr<CButton> openButton, closeButton;
    int x = 0, y = 0;
    bool closed = true;
    std::string noSelectionText;
    int style = 0;

private:
    bool HasEntry(const std::string& text) const;
    void BuildOpenBox(int height);

    int width = 0;
    int closedHeight = 0;
    int lineColour = -1;
};
