// Hints: short-lived widgets that finish by themselves. The countdown
// (CHintText) may carry a text; the info arrow points at a screen point, a
// province on the map, a button of the interface bar or any sprite, with an
// optional text box beside it. One hint layer in the render list draws the
// hints and drops the finished ones.
#pragma once

#include <string>

#include "core/Date.h"
#include "gfx/Sprite.h"

class CWindow;

class CHintWidget : public CGfxObject {
public:
    CHintWidget() : CGfxObject("d") {}
    explicit CHintWidget(const char* name) : CGfxObject(name) {}
    // 1 means finished.
    int HandleEvent(CZUEvent*) override { return 0; }
    int Draw(int) override { return 0; }

    int endTick = 0;          // game tick at which the hint ends
    bool untimed = true;      // the end tick is not checked
    bool finishedByFlag = false;
    bool finished = false;
    CDate endDate{19, 10, 1971}; // the hint ends once the game date is past it
};

// A countdown in timer ticks (which run while the game is paused too), in
// units of 70 ticks.
class CHintText : public CHintWidget {
public:
    static constexpr int kUnit = 70;
    CHintText(int duration, const char* text);
    int GetRemaining() const;
    int HandleEvent(CZUEvent* message) override;

    std::string text;
    bool hasText = false;
    int endTime = 0;
};

class CInfoArrow : public CHintWidget {
public:
    // An arrow at a point of the screen.
    CInfoArrow(int x, int y, const char* text);
    ~CInfoArrow() override;
    // An arrow at a province of the map.
    static CInfoArrow* CInfoArrowAtProvince(int province, const char* text);

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    void RenderArrow();
    // Points the arrow from its position at the target; a target under the
    // arrow keeps the angle it had.
    void UpdateAngle();

    int angle = 0;
    int province = 0;
    CSprite* arrow = nullptr;
    CWindow* textBox = nullptr;
    int targetX = 0, targetY = 0;
    int arrowX = 0, arrowY = 0;
    int pointX = -1, pointY = -1;
    int button = 0;
    CSprite* sprite = nullptr;

private:
    CInfoArrow();
    void MakeArrow(const char* text);
    void PlaceProvinceArrow();
    int textWidth = 0, textHeight = 0;
};

// The layer of hints at 3000 in the render list; it never takes an event.
class CHintLayer : public CWidgetLayer {
public:
    CHintLayer() : CWidgetLayer("d") {}
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
};
CHintLayer* GetHintLayer();
void CreateHintLayer();
void FreeHintLayer();
