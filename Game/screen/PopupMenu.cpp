/*
 * Turns a list of text entries and separators into a small framed window near the mouse and passes
 * a click on an entry to the owning country as a command. Entries are added first; Layout then
 * measures them and makes the frame, and until it has run nothing is drawn, hit or taken. The
 * frame is registered with the interface root and calls back into the menu to draw the entries.
 * ItemAt and Draw walk the entries with the same offsets and cut-off, so what is seen and what is
 * clicked agree.
 */
#include "screen/PopupMenu.h"

#include <algorithm>

#include "core/EventClasses.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "screen/InterfaceRoot.h"
#include "screen/PlayerCountry.h"

namespace {

constexpr int kLeftUp = 14;
// Far enough out that the mouse cannot be inside the frame, so the next event finds it outside and
// closes the menu.
constexpr int kParked = -10000;

int LineHeight() { return FontProforma12.IsLoaded() ? FontProforma12.GetLineHeight() + 2 : 14; }

} // namespace

int CPopupMenuItem::Width() const {
    if (separator) return 0;
    return FontProforma12.IsLoaded() ? FontProforma12.GetTextWidth(text.c_str()) : static_cast<int>(text.size()) * 7;
}

int CPopupMenuItem::Height() const { return separator ? kSeparatorHeight : LineHeight(); }

// The menu's frame: a window of frame type 8 that lets left-button-ups pass
// to the menu.
class CPopupMenu::CFrame : public CWindow {
public:
    explicit CFrame(CPopupMenu* menu) : m_Menu(menu) {}
    int HandleEvent(CZUEvent* message) override {
        // The window would otherwise see the release that chooses an entry before the menu does.
        if (message && message->GetId() == kLeftUp) return kEventNotTaken;
        return CWindow::HandleEvent(message);
    }
    int Draw(int pass) override {
        CWindow::Draw(pass);
        return m_Menu->Draw(pass);
    }

private:
    CPopupMenu* m_Menu;
};

CPopupMenu::CPopupMenu() : CGfxObject("popupmenu") {}

CPopupMenu::~CPopupMenu() {
    // The root's pointer goes before the frame is deleted, or the root would be left with a
    // dangling one.
    if (m_Frame) {
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->RemoveWidget(m_Frame);
        delete m_Frame;
        m_Frame = nullptr;
    }
}

void CPopupMenu::AddItem(const std::string& key, int id, bool enabled, int value) {
    CPopupMenuItem item;
    item.text = CTextDb::GetText(key);
    item.id = id;
    item.enabled = enabled;
    item.value = value;
    m_Items.push_back(item);
}

void CPopupMenu::AddSeparator() {
    CPopupMenuItem item;
    item.separator = true;
    m_Items.push_back(item);
}

bool CPopupMenu::Has(int id) const { return Find(id) != nullptr; }

// Separators keep the id -1, so they are skipped, or a search for -1 would find one. The pointer
// leads into m_Items and does not outlive a later AddItem.
const CPopupMenuItem* CPopupMenu::Find(int id) const {
    for (const CPopupMenuItem& item : m_Items)
        if (!item.separator && item.id == id) return &item;
    return nullptr;
}

void CPopupMenu::Layout(int mouseX, int mouseY) {
    m_Width = 0;
    m_Height = 0;
    for (const CPopupMenuItem& item : m_Items) {
        m_Width = std::max(m_Width, item.Width());
        m_Height += item.Height();
    }
    // Entries past the limit are neither drawn nor hit: at 14 pixels each, 40 fit (560) and the
    // 41st, ending at 574, is cut.
    m_Height = std::min(m_Height, kMaxHeight);
    CInterfaceRoot* root = GetInterfaceRoot();
    if (m_Frame) {
        if (root) root->RemoveWidget(m_Frame);
        delete m_Frame;
    }
    m_Frame = new CFrame(this);
    // The entries begin 10 right of and 12 below the frame's corner, so the mouse starts 4 pixels
    // inside the first one unless ClampToScreen moves the frame.
    const WindowPos pos{mouseX - 14, mouseY - 16};
    m_Frame->Init(&pos, m_Width + 20, m_Height + 24, 8);
    m_Frame->ClampToScreen();
    if (root) root->AddWidget(m_Frame);
}

const CPopupMenuItem* CPopupMenu::ItemAt(int x, int y) const {
    if (!m_Frame) return nullptr;
    const int left = m_Frame->x + 10;
    int top = m_Frame->y + 12;
    if (x < left || x >= left + std::max(m_Width, 1)) return nullptr;
    for (const CPopupMenuItem& item : m_Items) {
        const int h = item.Height();
        if (top + h > m_Frame->y + 12 + kMaxHeight) break;
        if (y >= top && y < top + h) return item.separator ? nullptr : &item;
        top += h;
    }
    return nullptr;
}

int CPopupMenu::HandleEvent(CZUEvent* message) {
    if (!message || !m_Frame) return kEventNotTaken;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    // Tested before the kind of message, so whatever event comes next closes the menu.
    if (!m_Frame->IsInside(mx, my)) return kEventDeleteMe;
    if (message->GetId() != kLeftUp) return kEventNotTaken;
    const CPopupMenuItem* item = ItemAt(mx, my);
    if (item && item->enabled) {
        // Copied out first; nothing of the menu is read once the command runs.
        const int id = item->id;
        // The frame goes first: the command may build another menu.
        m_Frame->x = m_Frame->y = kParked;
        if (m_Owner) m_Owner->RunMenuCommand(id);
    }
    return kEventTaken;
}

int CPopupMenu::Draw(int) {
    if (!m_Frame || !BackImage) return 0;
    int top = m_Frame->y + 12;
    const int left = m_Frame->x + 10;
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    const CPopupMenuItem* hover = ItemAt(mx, my);
    const uint16_t pale = PackColor(208, 232, 248), white = PackColor(255, 255, 255), grey = PackColor(128, 128, 128);
    for (const CPopupMenuItem& item : m_Items) {
        const int h = item.Height();
        if (top + h > m_Frame->y + 12 + kMaxHeight) break;
        if (item.separator) {
            // The pen belongs to the shared back image and is put back for whoever draws next.
            const uint16_t pen = BackImage->penColor;
            BackImage->penColor = pale;
            BackImage->DrawLine(left, top + 2, left + m_Width - 1, top + 2);
            BackImage->penColor = pen;
        } else if (FontProforma12.IsLoaded()) {
            const uint16_t colour = !item.enabled ? grey : &item == hover ? pale : white;
            FontProforma12.DrawText(item.text.c_str(), left, top, BackImage, colour);
        }
        top += h;
    }
    return 0;
}
