// What the game screen sees of the windows of its left panel: a sprite
// built on the panel picture, opened, fed, drawn, asked for tooltips and
// closed by the player's country. The windows subsystem derives the window
// base and every window from it.
#pragma once

#include "core/ObjectId.h"
#include "gfx/Sprite.h"
#include "screen/CommandTarget.h"

class CPlayerCountry;

class CPanelWindow : public CSprite, public CCommandTarget {
public:
    static constexpr const char* kPanelPicture = "gfx\\interface\\middle.bmp";

    explicit CPanelWindow(CPlayerCountry* owner);
    ~CPanelWindow() override = default;

    // The display object's handling (animation only): answers 0.
    int HandleEvent(CZUEvent* message) override;
    // Draws nothing.
    int Draw(int pass) override;

    // Each time the window becomes the current window, after it is placed:
    // it reads the pending subject and sets the title.
    virtual int OnOpen() { return 0; }
    // The window is left (another window or the same one opens).
    virtual void OnClose() {}
    virtual const char* GetInstantTooltip(int, int) { return nullptr; }
    virtual const char* GetDelayedTooltip(int, int) { return nullptr; }
    virtual CObjectId GetSubject() const { return CObjectId(); }
    virtual bool HasArrows() const { return false; }
    virtual void ShowNext() {}
    virtual void ShowPrevious() {}
    virtual int HandleArrowButtons(CZUEvent*) { return 0; }
    virtual int DrawArrows(int, int) { return 0; }

    // Codes 28 to 33 are ignored; the rest go to the owner's button-bar
    // handler.
    void OnCommand(int code) override;

    CPlayerCountry* GetOwner() const { return m_Owner; }

protected:
    CPlayerCountry* m_Owner; // not owned
};
