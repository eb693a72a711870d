/*
 * Keeps the message log: wraps texts into lines, shows them in a scrolling strip and reacts to
 * clicks on them. AddEntry stores an entry in m_Entries and adds a list line that points at it;
 * TrimOldest removes such a pair together, since the line does not own its entry. The strip and
 * its toggle button are painted onto BackImage at every draw of pass 0. One global log serves the
 * game, and InstallMessageDisplay connects it to the other screens through callbacks that do
 * nothing while no log exists.
 */
#include "screen/MessageLog.h"

#include <cstring>

#include "core/Log.h"
#include "core/NamedObject.h"
#include "core/Seams.h"
#include "core/ShowMessageHooks.h"
#include "core/ZUEvent.h"
#include "gfx/BackImage.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "gfx/Sprite.h"
#include "screen/MapView.h"
#include "screen/MessageSettings.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "screen/ScenarioInfoBox.h"
#include "screen/ScreenParts.h"

namespace {

CMessageLog* g_pMessageLog = nullptr;

int ScreenW() { return CGfxAccess::GetScreenWidth(); }
int ScreenH() { return CGfxAccess::GetScreenHeight(); }

} // namespace

// --- CMessageLogLine ----------------------------------------------------------------------

CMessageLogLine::CMessageLogLine(CFont* lineFont, const std::string& text, int width)
    : font(lineFont), lines(Wrap(lineFont, text, width)), wrapWidth(width) {
    normalColour = CGfxAccess::PackColor(208, 232, 248);
    hoverColour = CGfxAccess::PackColor(255, 255, 255);
}

// Collects words with their trailing space and starts an indented line when the next word no
// longer fits. With 10-pixel letters and a width of 120 the limit is 100, so "aaaa bbbb cc"
// becomes "aaaa ", "    bbbb " and "    cc": the first two words together measure exactly 100,
// which is not below the limit. A word is never split, and without a font everything fits.
std::vector<std::string> CMessageLogLine::Wrap(const CFont* font, const std::string& text, int width) {
    const int limit = width - 20;
    std::vector<std::string> out;
    std::string line, word;
    auto fits = [&] { return !font || font->GetTextWidth((line + word).c_str()) < limit; };
    auto endWord = [&] {
        if (!fits()) {
            out.push_back(line);
            line = "    ";
        }
        line += word;
        word.clear();
    };
    // Runs one step past the last character, so that the closing '\0' flushes the last word.
    for (size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : '\0';
        if (c == '\0') {
            endWord();
            break;
        }
        // Two breaks in a row leave an empty line between them.
        if (c == '\n' || c == '\r') {
            if (fits()) {
                line += word;
                word.clear();
                out.push_back(line);
                line.clear();
            } else {
                // The word starts an indented line that stays open.
                out.push_back(line);
                line = "    " + word;
                word.clear();
            }
            continue;
        }
        word += c;
        if (c == ' ') endWord();
    }
    // A break at the very end adds no further line, and an empty text gives no lines at all, hence
    // height 0.
    if (!line.empty()) out.push_back(line);
    return out;
}

int CMessageLogLine::GetHeight() const {
    // One pixel separates the lines, as in Draw: three lines of height 12 take 39 pixels.
    return static_cast<int>(lines.size()) * ((font ? font->GetLineHeight() : 0) + 1);
}

int CMessageLogLine::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int id = message->GetId();
    // Other messages are turned away before the mouse position is read from them.
    if (id != kInputRightUp && id != kInputLeftUp && id != kInputLeftDoubleClick) return kEventNotTaken;
    const int mx = message->GetInt(CUiInputEvent::kXOffset);
    const int my = message->GetInt(CUiInputEvent::kYOffset);
    if (!HitTest(mx, my)) return kEventNotTaken;
    switch (id) {
    case kInputRightUp:
        // Lines added without a message kind carry -1 and open no settings, but the click still
        // counts as taken.
        if (kind != -1) new CMessageKindSettingsBox(kind, mx, my);
        return kEventTaken;
    case kInputLeftUp: return kEventTaken;
    default:
        // An entry with both a province and a window does both: the map moves first, then the
        // window opens.
        if (entry && entry->province != -1) CentreMapOnProvince(entry->province);
        if (entry && entry->window != -1)
            if (CPlayerCountry* player = GetPlayerCountry()) player->OpenWindow(entry->window, true);
        return kEventTaken;
    }
}

int CMessageLogLine::Draw(int) {
    if (!font || !target) return 0;
    if (!iconFile.empty()) {
        CSprite icon(iconFile);
        icon.SetTargetSurface(target);
        icon.SetPosition(x, y + 1);
        icon.Draw(0);
    }
    // The hover colour marks lines on which a double click does something.
    const bool leads = entry && (entry->province != -1 || entry->window != -1);
    const uint16_t colour = hover && leads ? hoverColour : normalColour;
    int ly = y;
    for (const std::string& l : lines) {
        // The 20 pixels at the left leave room for the icon; Wrap takes the same 20 off the width.
        font->DrawText(l.c_str(), x + 20, ly, target, colour);
        ly += font->GetLineHeight() + 1;
    }
    return 0;
}

// --- CMessageLog --------------------------------------------------------------------------

CMessageLog::CMessageLog() : CGfxObject("d") {
    const int h = FontProforma12.GetLineHeight();
    // Room for five text lines and one line of the bold font: with heights 14 and 15 this is 85.
    m_StripHeight = 5 * h + FontProformaB12.GetLineHeight();
    // A screen 1024 wide loses 244 pixels at the left, which leaves a list of 740; at 800 the list
    // gets 760.
    const int listWidth = (ScreenW() == 1024 ? ScreenW() - 244 : ScreenW()) - 40;
    m_List = new CScrollList(listWidth, 5 * h, 0, 0);
    m_List->SetTargetSurface(BackImage);
    m_List->font = &FontProforma12;
    m_List->SetPosition(ScreenW() == 1024 ? 252 : 8, ScreenH() - 7 * h + h / 2);
    m_Toggle = new CButton("GFX\\interface\\Message_Ena_Disa.bmp", 0, kToggleKey);
    // The button stays down after a click; HandleEvent reads that state as "strip hidden".
    m_Toggle->momentary = false;
    m_Toggle->SetTargetSurface(BackImage);
    m_Toggle->SetPosition(244, ScreenH() - m_StripHeight - 15);
}

CMessageLog::~CMessageLog() {
    delete m_List;
    delete m_Toggle;
    for (CMessageLogEntry* e : m_Entries) delete e;
}

int CMessageLog::StripX() const { return ScreenW() == 1024 ? 244 : 0; }

void CMessageLog::AddEntry(CMessageLogEntry* entry, int kind) {
    if (!entry) return;
    m_Entries.push_back(entry);
    // The text is passed as an argument, so a percent sign in it is not read as a format.
    LogHistory("%s", entry->text.c_str());
    if (ScreenParts().addHistoryLine) ScreenParts().addHistoryLine(entry->text);
    // At screen width 1024 this gives 740, the width of the list.
    auto* line = new CMessageLogLine(&FontProforma12, entry->text, ScreenW() - 284);
    line->kind = kind;
    line->entry = entry;
    line->target = BackImage;
    m_List->AddTail(line);
    for (int i = 0; i < 5; ++i) m_List->ScrollDown();
}

// The line is found by its entry pointer. The list's first visible node and selected item are
// moved off it before it is deleted, or they would point at freed memory. The entry goes last, as
// the line refers to it.
void CMessageLog::TrimOldest() {
    if (m_Entries.empty()) return;
    CMessageLogEntry* oldest = m_Entries.front();
    for (auto n = m_List->First(); n; n = CScrollList::Next(n)) {
        auto* line = static_cast<CMessageLogLine*>(n->value);
        if (line->entry != oldest) continue;
        if (m_List->GetFirstVisible() == n) m_List->SetFirstVisible(CScrollList::Next(n));
        if (m_List->selectedItem == line) m_List->selectedItem = nullptr;
        m_List->RemoveNode(n);
        delete line;
        break;
    }
    m_Entries.pop_front();
    delete oldest;
}

// Only the height counts: with a strip of 85 on a screen 768 high, the strip starts at 667.
bool CMessageLog::IsOver(int, int py) const { return m_Visible && py >= ScreenH() - m_StripHeight - 16; }

int CMessageLog::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // The toggle is asked first and even while the strip is hidden; otherwise nothing could bring
    // the strip back.
    if (m_Toggle->HandleEvent(message) == kEventTaken) {
        m_Visible = !m_Toggle->IsDown();
        return kEventTaken;
    }
    if (!m_Visible) return kEventNotTaken;
    return m_List->HandleEvent(message);
}

int CMessageLog::Draw(int pass) {
    if (pass != 0 || !BackImage) return 0;
    const int x0 = StripX();
    m_Toggle->SetTargetSurface(BackImage);
    m_List->SetTargetSurface(BackImage);
    // Place of the toggle for a hidden strip, at the bottom edge; a visible strip moves it up to
    // its top.
    m_Toggle->SetPosition(x0, ScreenH() - m_Toggle->GetHeight());
    if (m_Visible) {
        const int top = ScreenH() - m_StripHeight - 16;
        m_Toggle->SetPosition(x0, ScreenH() - m_StripHeight - 15);
        BackImage->DarkenRect(GfxRect{x0, top, ScreenW(), ScreenH()});
        for (auto n = m_List->First(); n; n = CScrollList::Next(n)) n->value->target = BackImage;
        m_List->Draw(0);
        if (top >= 0 && top < BackImage->height) {
            const uint16_t grey = CGfxAccess::PackColor(128, 128, 128);
            const CBackImageDrawing drawing(BackImage, {x0, top, ScreenW(), top + 1});
            uint8_t* row = BackImage->Lock() + static_cast<size_t>(top) * BackImage->pitch;
            // Draws a grey rule one pixel high along the top of the strip, two bytes per pixel,
            // clipped to the image as well as the screen.
            for (int px = x0; px < ScreenW() && px < BackImage->width; ++px) std::memcpy(row + 2 * px, &grey, 2);
            BackImage->Unlock();
        }
    }
    m_Toggle->Draw(0);
    return 0;
}

CMessageLog* GetMessageLog() { return g_pMessageLog; }

void CreateMessageLog() {
    delete g_pMessageLog;
    g_pMessageLog = new CMessageLog();
}

void DeleteMessageLog() {
    delete g_pMessageLog;
    // Cleared so that the installed callbacks see that there is no log.
    g_pMessageLog = nullptr;
}

void InstallMessageDisplay() {
    InstallMessageShowHooks();
    SScreenParts& parts = ScreenParts();
    parts.messageLog = [](CZUEvent* m) { return g_pMessageLog ? g_pMessageLog->HandleEvent(m) : 0; };
    parts.drawMessageLog = [] {
        if (g_pMessageLog) g_pMessageLog->Draw(0);
    };
    parts.addLogLine = [](const std::string& line) {
        // The entry is made only if a log exists to take it over.
        if (g_pMessageLog) g_pMessageLog->AddEntry(new CMessageLogEntry(line), -1);
    };
    parts.isOverMessageLog = [](int px, int py) { return g_pMessageLog && g_pMessageLog->IsOver(px, py); };
    parts.trimMessageLog = [] {
        // Drops one entry per call, so a log of 101 goes back to 100, while a longer one needs
        // several calls.
        if (g_pMessageLog && g_pMessageLog->GetCount() > CMessageLog::kKeptEntries) g_pMessageLog->TrimOldest();
    };
    Seams().createMessageLog = &CreateMessageLog;
    Seams().deleteMessageLog = &DeleteMessageLog;
    Seams().openScenarioInfoBox = &OpenScenarioInfoBox;
}
