/*
 * Runs the chat entry line and sends what is typed to the chosen players. One window at most is
 * reached through a file-wide pointer, which opening sets and closing clears. Events go through
 * the sending function to the window, which offers them to the player buttons, the group buttons
 * and last the entry field. Both kinds of button change the chat-to setting kept per slot by the
 * network access, and the sending loop reads that same setting once the field reports an entered
 * line.
 */
#include "screen/ChatWindow.h"

#include "core/EventClasses.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "screen/PlayerCountry.h"
#include "screen/ScreenParts.h"
#include "world/Country.h"

namespace {

constexpr int kEsc = 14;
constexpr int kMaxText = 256;
// Pixels from the left edge of the box, indexed by the Group values, as are the text keys below; a
// new group needs an entry in both and in the offering order.
constexpr int kGroupOffsets[CChatWindow::kGroups] = {0, 80, 180, 260, 340};
const char* const kGroupKeys[CChatWindow::kGroups] = {"CHAT_ALL", "CHAT_NONE", "CHAT_ALLIES", "CHAT_ENEMY",
                                                      "CHAT_NEIGHBOR"};
// The order in which the group buttons are offered an event.
constexpr int kGroupOrder[CChatWindow::kGroups] = {CChatWindow::kAllies, CChatWindow::kAll, CChatWindow::kNone,
                                                   CChatWindow::kEnemy, CChatWindow::kNeighbour};

CChatWindow* g_pChatWindow = nullptr;

// Zero without network access, so the loops over slots then do nothing.
int SlotCount() { return g_pNetAccess ? std::min(g_pNetAccess->PlayerCount(), CNetAccessBase::kMaxSlots) : 0; }

CCountry* SlotCountry(int slot) {
    return g_pNetAccess ? GetCountryByIndex(g_pNetAccess->PlayerCountry(slot)) : nullptr;
}

// Four frames of the country's name on the colour key: grey, white, yellow
// and dark grey for normal, hover, pressed and disabled.
CButton* MakePlayerButton(const std::string& name, int slot) {
    CFont& font = FontProformaB12;
    // Rounds up to a multiple of 4 that is always wider than the text: a width of 61 gives 64, and
    // 60 gives 64 as well.
    const int w = ((font.GetTextWidth(name.c_str()) + 4) / 4) * 4;
    const int h = font.GetLineHeight();
    // The image holds the four frames side by side, hence four times the width; frame f starts at
    // f times the width of one.
    auto* b = CButton::CButtonSized(4 * std::max(w, 4), h + 1, 16);
    // The slot travels as the button's id, from which the click handler learns whose setting to
    // change.
    b->id = slot;
    b->momentary = false;
    if (CImageBase* image = b->GetImage()) {
        image->Fill(ColorKey);
        const uint16_t colours[4] = {CGfxAccess::PackColor(128, 128, 128), CGfxAccess::PackColor(255, 255, 255),
                                     CGfxAccess::PackColor(255, 255, 0), CGfxAccess::PackColor(64, 64, 64)};
        if (font.IsLoaded())
            for (int f = 0; f < 4; ++f) font.DrawText(name.c_str(), f * std::max(w, 4), 0, image, colours[f]);
    }
    return b;
}

} // namespace

CChatWindow::CChatWindow(int x, int y) : CGfxObject("chatwindow"), m_X(x), m_Y(y) {
    const int W = CGfxAccess::GetScreenWidth(), H = CGfxAccess::GetScreenHeight();
    const int h = FontProformaB12.GetLineHeight();
    const int n = SlotCount();
    m_Field = std::make_unique<CEditField>(x, y, W - x, kMaxText, &FontCorvanell30, BackImage, "");
    m_Players.resize(static_cast<size_t>(n));
    const int local = g_pNetAccess ? g_pNetAccess->LocalSlot() : -1;
    for (int i = 0; i < n; ++i) {
        CCountry* country = SlotCountry(i);
        // The entry stays null rather than being left out, so an index into the button list is
        // still the slot number.
        if (!country) continue;
        CButton* b = MakePlayerButton(country->GetName(), i);
        b->SetTargetSurface(BackImage);
        // Rows grow upwards from the entry line. With y = 728 and a line height of 14, slot 0 sits
        // at 715 and slot 1 at 700.
        b->SetPosition(x, y - i * (h + 1) - h + 1);
        if (g_pNetAccess->ChatTo(i)) b->SetDown();
        // The own button cannot be toggled: the sender gets a copy of the line whatever the
        // buttons say.
        if (i == local || country->IsLocalHuman()) {
            b->disabled = true;
            b->ShowDisabled();
        }
        m_Players[static_cast<size_t>(i)].reset(b);
    }
    // The top rises with the number of slots, while the other edges do not depend on it: the sums
    // below reduce to W - 1 for the right edge and H + 12 for the bottom. Two slots with a line
    // height of 14 and y = 728 put the top at 678.
    m_Box = GfxRect{x - 8, y - n * (h + 1) - 20, 0, 0};
    m_Box.right = m_Box.left + (W - x + 7);
    m_Box.bottom = m_Box.top + (H + n * (h + 1) - y + 32);
    for (int g = 0; g < kGroups; ++g) {
        m_Groups[g] = std::make_unique<CTextButton>(CTextDb::GetText(kGroupKeys[g]), &FontProformaB12, 0);
        m_Groups[g]->SetTargetSurface(BackImage);
        m_Groups[g]->SetPosition(m_Box.left + kGroupOffsets[g], m_Box.top + 4);
    }
}

CChatWindow::~CChatWindow() {
    // A window that is not the registered one must leave the pointer alone.
    if (g_pChatWindow == this) g_pChatWindow = nullptr;
}

CButton* CChatWindow::PlayerButton(int slot) const {
    return slot >= 0 && slot < static_cast<int>(m_Players.size()) ? m_Players[static_cast<size_t>(slot)].get()
                                                                   : nullptr;
}

// Sets every other player's chat-to setting and button from one rule, replacing single choices
// made before. Slots without a button or country and the local slot are left as they are. Without
// a player country, the last three groups choose nobody.
void CChatWindow::ApplyGroup(int group) {
    CCountry* me = GetPlayerCountry();
    const int local = g_pNetAccess ? g_pNetAccess->LocalSlot() : -1;
    for (int i = 0; i < static_cast<int>(m_Players.size()); ++i) {
        CButton* b = m_Players[static_cast<size_t>(i)].get();
        CCountry* other = SlotCountry(i);
        if (!b || !other || i == local) continue;
        const int index = other->GetIndex();
        bool on = false;
        switch (group) {
        case kAll: on = true; break;
        case kNone: on = false; break;
        case kAllies: on = me && me->IsAlliedWith(index); break;
        case kEnemy: on = me && me->IsAtWarWith(index); break;
        // The range test has to come before the lookup, as the index is used directly on the
        // neighbour array.
        case kNeighbour: on = me && index >= 0 && index < kCountryCount && me->borderNeighbours[index]; break;
        default: break;
        }
        // Setting and button change together, so the button keeps showing what the sending loop
        // will read.
        g_pNetAccess->SetChatTo(i, on);
        if (on)
            b->SetDown();
        else
            b->SetUp();
    }
}

int CChatWindow::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    // Key input skips the player buttons; it still reaches the group buttons and the entry field.
    const bool key = message->GetId() == kInputKey;
    if (!key) {
        for (auto& owned : m_Players) {
            CButton* b = owned.get();
            if (!b) continue;
            // Cleared first, so that a set flag after the call means a click from this very event.
            b->clicked = false;
            const int answer = b->HandleEvent(message);
            if (b->clicked) {
                if (g_pNetAccess) g_pNetAccess->SetChatTo(b->id, b->IsDown());
                return kEventTaken;
            }
            if (answer) return answer;
        }
    }
    // The answer 1 makes the sending function close the window without sending anything.
    if (key && message->GetInt(CUiInputEvent::kCodeOffset) == kEsc) return 1;
    for (int g : kGroupOrder) {
        CTextButton* b = m_Groups[g].get();
        b->clicked = false;
        const int answer = b->HandleEvent(message);
        if (b->clicked) {
            ApplyGroup(g);
            return kEventTaken;
        }
        if (answer) return answer;
    }
    return m_Field->HandleEvent(message);
}

int CChatWindow::Draw(int) {
    CImageBase* out = BackImage;
    if (!out) return 0;
    out->DarkenRect(m_Box);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    for (size_t i = 0; i < m_Players.size(); ++i) {
        CButton* b = m_Players[i].get();
        if (!b) continue;
        b->Draw(0);
        const std::string name = g_pNetAccess ? g_pNetAccess->PlayerName(static_cast<int>(i)) : "";
        if (!name.empty() && FontProformaB12.IsLoaded())
            FontProformaB12.DrawText((" - " + name).c_str(), b->x + 200, b->y, out, white);
    }
    for (auto& g : m_Groups) g->Draw(0);
    m_Field->Draw(0);
    return 0;
}

CChatWindow* GetChatWindow() { return g_pChatWindow; }

void OpenChatWindow() {
    if (g_pChatWindow) return;
    g_pChatWindow = new CChatWindow(CChatWindow::kX, CChatWindow::kY);
}

void CloseChatWindow() {
    CChatWindow* window = g_pChatWindow;
    // The pointer is cleared before the delete, so nobody can fetch the window while it is being
    // destroyed.
    g_pChatWindow = nullptr;
    delete window;
}

int SendChatLine(CZUEvent* message) {
    CChatWindow* window = g_pChatWindow;
    if (!window) return 0;
    const int answer = window->HandleEvent(message);
    if (answer == 1) {
        CloseChatWindow();
        return kEventTaken;
    }
    if (answer == 0) return 0;
    // An event that was taken without completing the line, such as a button click, ends here and
    // the window stays open.
    if (!window->Field()->entered) return answer;
    const std::string text = window->Field()->Text();
    if (g_pNetAccess) {
        const int self = g_pNetAccess->LocalSlot();
        for (int slot = 0; slot < SlotCount(); ++slot) {
            CCountry* to = SlotCountry(slot);
            if (slot == self) {
                CCountry* own = GetPlayerCountry();
                // The own copy is queued locally and ignores the toggles. It is addressed to the
                // player's country, or to kGameId when there is none.
                QueueEvent(new CChatEvent(text, self, own ? own->GetId() : kGameId));
            } else if (to && g_pNetAccess->ChatTo(slot)) {
                // One event per recipient, each addressed to that player's country; a slot without
                // a country gets none.
                SendEventToOthers(new CChatEvent(text, self, to->GetId()));
            }
        }
    }
    CloseChatWindow();
    return kEventTaken;
}

void InstallChatWindow() {
    SScreenParts& parts = ScreenParts();
    // Both hooks look up the window when called, so they can be installed before any window is
    // open.
    parts.chatLineOpen = [] { return g_pChatWindow != nullptr; };
    parts.chatLine = [](CZUEvent* m) { return SendChatLine(m); };
}
