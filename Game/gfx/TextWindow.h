// Windows that carry text to the player: the message box with its OK button
// and timeout, the text window with a picture, two shields and eight text
// areas, the message popup that holds game time while it is open, and the
// choice window with a row of choice buttons.
#pragma once

#include <string>

#include "gfx/Window.h"

class CFont;
class CHintText;
class CScrollList;
class CTextButton;
class CButton;

class CMessageBox : public CWindow {
public:
    // Builds the box, registers it in the overlay list and shows it; the
    // timeout counts units of 70 timer ticks.
    CMessageBox(const std::string& text, int timeout);
    static CMessageBox* CMessageBoxNamed(const std::string& title, const std::string& text,
                                         int timeout);
    ~CMessageBox() override;

    // 1 (close) once OK was clicked or the countdown ran out.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;

    CTextButton* GetOkButton() const { return okButton; }
    CHintText* GetCountdown() const { return countdown; }

private:
    struct Named {};
    CMessageBox(Named, const std::string& title, const std::string& text, int timeout);
    void Build(const std::string* title, const std::string& text, int timeout);
    CTextButton* okButton = nullptr;
    CHintText* countdown = nullptr;
};

// A shield picture (four frames, the first shown) in both top corners of a
// box's image, where the text window and the boxes like it show a
// country's shield.
void DrawCornerShields(CImageBase* image, const std::string& file);

class CTextWindow : public CWindow {
public:
    static constexpr int kAreas = 8;
    static constexpr int kWidth = 320;

    explicit CTextWindow(int country);
    ~CTextWindow() override;

    static constexpr int kAreaHeight = 320;

    // A new area of that text width and visible height in place of the old.
    void SetArea(int area, CFont* font, uint16_t colour, int width, int height = kAreaHeight);
    void SetAreaFont(int area, CFont* font, uint16_t colour);
    // Part i of the text (split at ";") goes to area i, parts 3 and 5 in
    // capitals; parts after the seventh are dropped.
    void SetTexts(const std::string& text);
    void UppercaseArea(int area);
    void SetPicture(const std::string& file) { picture = file; }
    void SetShield(int country);
    void SetKeyText(const std::string& text) { keyText = text; }
    // Sizes the window to its areas and draws them (after filling them).
    virtual void Layout();
    // Room the layout keeps below the areas.
    virtual int GetLayoutHeight() { return 0; }

    CScrollList* GetArea(int area) const {
        return area >= 0 && area < kAreas ? areas[area] : nullptr;
    }

    std::string picture;
    CGfxObject* extra = nullptr; // owned
    int country = -1;
    std::string keyText;

protected:
    // Where the areas ended in the last layout.
    int areasBottom = 0;

private:
    CScrollList* areas[kAreas] = {};
};

class CMessagePopup : public CTextWindow {
public:
    CMessagePopup(int kind, int country);
    ~CMessagePopup() override;
    bool HoldsTime() const { return holdsTime; }

    int kind = 0;

private:
    bool holdsTime = false;
};

class CChoiceWindow : public CTextWindow {
public:
    CChoiceWindow(bool flag, int country);
    ~CChoiceWindow() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    const char* GetTooltipAt(int px, int py) override;
    void Layout() override;
    int GetLayoutHeight() override { return GetChoicesHeight(); }

    virtual int OnChoice(int) { return 0; }
    virtual bool IsChoiceDisabled(int) { return false; }
    virtual const char* GetChoiceText(int) { return nullptr; }
    virtual int GetChoicesHeight();

    // Appends a button (owned) that is hit anywhere in its rectangle.
    void AddChoice(CButton* button);
    CWidgetLayer* GetChoices() const { return choices; }

    bool flag = false;

private:
    CWidgetLayer* choices = nullptr;
};
