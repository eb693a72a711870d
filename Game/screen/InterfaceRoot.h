// The interface root: the one object above every screen of the running
// program. It loads the two mouse cursors and the three pictures of the
// left interface column, holds the overlay layer of boxes, popups and menus,
// the front layer (the player's game screen and the options menu), the list
// of the button bar's buttons for hit tests, and routes every input event
// of a frame in a fixed order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/Sprite.h"

class CButton;
class CGotoBox;
class CPalette;

// A member of the front layer: the player's game screen, the options menu.
class CFrontMember {
public:
    virtual ~CFrontMember() = default;
    virtual int OnInterfaceEvent(CZUEvent* message) = 0;
    // Its share of the interface root's pass 4.
    virtual int DrawFront(int pass) {
        (void)pass;
        return 0;
    }
};

class CInterfaceRoot : public CGfxObject {
public:
    // The display object through which the overlay layer is offered input
    // (its boxes lie above everything else in the display list).
    class COverlayLayer : public CWidgetLayer {
    public:
        COverlayLayer() : CWidgetLayer("overlay") {}
        // The layer's own display-list entry takes input only; the root
        // draws it in its pass 2.
        int Draw(int) override { return 0; }
    };

    CInterfaceRoot();
    ~CInterfaceRoot() override;
    CInterfaceRoot(const CInterfaceRoot&) = delete;
    CInterfaceRoot& operator=(const CInterfaceRoot&) = delete;

    // Routed messages (the router's interface-root receiver), and input
    // events when offered through the display list.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int HandleInput(CZUEvent* message);

    // Frees every cursor, loads the inactive then the active cursor.
    static void LoadCursors();
    // Deletes and reloads the three side frames.
    void LoadFrames();

    void AddWidget(CGfxObject* widget);
    void RemoveWidget(CGfxObject* widget);
    // Deletes every widget of the overlay layer.
    void ClearWidgets();
    void AddFrontWidget(CFrontMember* member);
    void RemoveFrontWidget(CFrontMember* member);
    void AddButton(CButton* button);
    void RemoveButton(CButton* button);

    // The id of the first registered button hit at the point, else -1.
    int ButtonAt(int x, int y) const;
    // An overlay window contains the point.
    bool ClaimsPoint(int x, int y) const;
    // The tooltip texts of the first overlay window containing the point.
    const char* TooltipAt(int x, int y);
    const char* DelayedTooltipAt(int x, int y);
    // False outside the screen; true when nothing drawn this frame covers
    // the point (the row-span table).
    bool IsFreeScreenPoint(int x, int y) const;
    // 0 active, 1 inactive.
    static void SetCursor(int which);
    static int ActiveCursor() { return s_ActiveCursor; }
    static int InactiveCursor() { return s_InactiveCursor; }

    // The bottom of the top frame (its y plus its height).
    int TopFrameBottom() const;
    CSprite* Frame(int i) const { return m_Frames[i]; }
    // The go-to box, made anew with the frames.
    CGotoBox* GotoBox() const { return m_GotoBox.get(); }
    COverlayLayer* Overlay() const { return m_Overlay; }
    const std::vector<CFrontMember*>& FrontMembers() const { return m_Front; }
    const std::vector<CButton*>& Buttons() const { return m_Buttons; }
    // The hover state the map pick clears every loop tick.
    void ClearHover() { m_HoverButton = -1; }

private:
    int OfferFront(CZUEvent* message, bool stopAtAnyAnswer);
    int OfferButtons(CZUEvent* message);
    int ChangeSpeed(int step);

    static int s_ActiveCursor, s_InactiveCursor;
    CSprite* m_Frames[3] = {};
    std::unique_ptr<CGotoBox> m_GotoBox;
    COverlayLayer* m_Overlay = nullptr;
    std::vector<CFrontMember*> m_Front;
    std::vector<CButton*> m_Buttons;
    int m_HoverButton = -1;
};

// The interface root, or null before start-up made it.
CInterfaceRoot* GetInterfaceRoot();
void CreateInterfaceRoot();
void DeleteInterfaceRoot();
// Fills the interface root's seams, the router's receiver and the overlay
// entries of the widgets.
void InstallInterfaceRoot();
