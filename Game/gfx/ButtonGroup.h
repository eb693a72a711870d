// Buttons of which exactly one stays pressed (tabs, radio choices); and the
// range slider with its arrows, knob, limit caps and lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Button.h"

// Sets a button up when it is momentary, shows its disabled frame and
// disables it.
void DisableButton(CButton& button);

// A button of one frame that shows its states with a draw kind: normal 0,
// pressed and hover 2 (bright), disabled 1 (dark).
class COneFrameButton : public CButton {
public:
    COneFrameButton(const std::string& imageFile, int id);
    void ShowNormal() override { shade = 0; }
    void ShowPressed() override { shade = 2; }
    void ShowHover() override { shade = 2; }
    void ShowDisabled() override { shade = 1; }
};

class CButtonGroup {
public:
    struct Member {
        CButton* button;
        int offsetX = 0, offsetY = 0; // inside the group, set by the owner
    };

    CButtonGroup() = default;
    // The layer and its buttons go with the group.
    virtual ~CButtonGroup();
    CButtonGroup(const CButtonGroup&) = delete;
    CButtonGroup& operator=(const CButtonGroup&) = delete;

    // A button of the file's four frames, or of its one frame shown by draw
    // kinds; it draws into the group's target.
    CButton* AddButton(const std::string& imageFile, int id, bool oneFrame);
    void Select(int id);
    void RaiseOthers();
    void EnableAll();
    void SetTargetSurface(CImageBase* image);
    int GetCount() const { return static_cast<int>(members.size()); }
    // Deletes the layer and its buttons (also done by the destructor).
    void DestroyBase();

    virtual int HandleEvent(CZUEvent* message);
    virtual int Draw(int pass);

    Member* Find(CButton* button);

    CWidgetLayer* layer = nullptr;
    int x = 0, y = 0;
    int selected = -1;
    CImageBase* target = nullptr;
    std::vector<Member> members;
};

class CSliderKnob : public CButton {
public:
    explicit CSliderKnob(const std::string& imageFile) : CButton(imageFile, 0, -1) {}
    int HandleEvent(CZUEvent* message) override;
    bool IsLocked() const { return disabled; }

    int savedX = 0, savedY = 0;
};

class CRangeSlider : public CSprite, public CEventSink {
public:
    CRangeSlider(float minimum, float maximum, float value, float step, const std::string& leftArrowFile,
                 const std::string& rightArrowFile, const std::string& knobFile, const std::string& barFile);
    ~CRangeSlider() override;

    int OnEvent(CZUEvent* message) override { return HandleEvent(message); }
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    void SetPosition(int px, int py) override;
    bool HitTest(int px, int py) override;

    // The knob's place for the value (a locked knob stays where it was).
    void PlaceKnob();

    std::unique_ptr<CButton> leftArrow, rightArrow;
    std::unique_ptr<CSliderKnob> knob;
    std::unique_ptr<CSprite> minCap, maxCap;
    float lowLimit = 0.0f;
    float highLimit = 1.0f;
    float value = 0.0f;
    float step = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    bool dragging = false;
    bool arrowsShown = true;
};
