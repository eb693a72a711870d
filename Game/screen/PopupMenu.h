// The right-click menus of the game screen and the year-end book: a column
// of entries in a small framed window at the mouse. Choosing an enabled
// entry runs the player country's menu command of its id; the menu closes
// as soon as the mouse leaves its frame.
#pragma once

#include <string>
#include <vector>

#include "gfx/Window.h"

class CPlayerCountry;

// One entry: its text, command id, enabled flag and a value word; or a
// separator line.
struct CPopupMenuItem {
    static constexpr int kSeparatorHeight = 5;
    std::string text;
    int id = -1;
    bool enabled = true;
    int value = 0;
    bool separator = false;

    int Width() const;
    int Height() const;
};

class CPopupMenu : public CGfxObject {
public:
    static constexpr int kMaxHeight = 570;

    CPopupMenu();
    ~CPopupMenu() override;
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    // An entry with the text of a text-database key.
    void AddItem(const std::string& key, int id, bool enabled = true, int value = 0);
    void AddSeparator();
    const std::vector<CPopupMenuItem>& Items() const { return m_Items; }
    // Whether an entry of that id is listed.
    bool Has(int id) const;
    const CPopupMenuItem* Find(int id) const;

    // Sizes the frame to the entries, places it at the mouse (pushed inside
    // the screen) and hands it to the interface root.
    void Layout(int mouseX, int mouseY);
    // 1 (close) with the mouse outside the frame; a click on an enabled
    // entry runs its command through the owner and moves the frame away.
    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    // The entry under a screen point, or null.
    const CPopupMenuItem* ItemAt(int x, int y) const;
    CWindow* Frame() const { return m_Frame; }
    void SetOwner(CPlayerCountry* owner) { m_Owner = owner; }

private:
    class CFrame;
    std::vector<CPopupMenuItem> m_Items;
    CWindow* m_Frame = nullptr;
    CPlayerCountry* m_Owner = nullptr;
    int m_Width = 0, m_Height = 0;
};
