/*
 * Holds what the menu screens share: the base screen with its background and input guard, the
 * labelled buttons, and the list parts the screens are made of. File entries are filled from a
 * folder and may show a caption read from the file, while keeping the file's own name. Player
 * entries and country buttons store only a slot or a country and look the rest up in the network
 * session at each draw, so changes there show without any notification. Click handling on entries
 * only sets flags, which the owner has to read.
 */
#include "frontend/FrontEndScreen.h"

#include <algorithm>
#include <cstdio>

#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "frontend/FrontEndLabels.h"
#include "frontend/NetSession.h"
#include "gfx/Font.h"
#include "gfx/ImageBase.h"
#include "gfx/InputAccess.h"
#include "gfx/TextWindow.h"
#include "platform/Files.h"
#include "world/CountryTag.h"

namespace {

constexpr const char* kBigButton = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
constexpr const char* kSmallButton = "GFX\\interface\\frontend\\btn_frontend.bmp";
// In pixels, before the dots that CutTextToWidth appends.
constexpr int kFileEntryWidth = 130;

} // namespace

// ---- CFrontEndScreen ------------------------------------------------------------------

CFrontEndScreen::CFrontEndScreen(const char* file) : CGfxObject("frontend screen") {
    // Without a file there is no background, and the base Draw then does nothing.
    if (file) background = std::make_unique<CImage>(file, 1, false);
}

CFrontEndScreen::~CFrontEndScreen() = default;

int CFrontEndScreen::HandleEvent(CZUEvent* message) {
    // The guard keeps the rest of the click that opened the screen from
    // reaching it. What the other machines send is never part of that click:
    // swallowing it would lose it (a player's data that is sent once).
    if (message && message->IsFromPeer()) return kEventNotTaken;
    // Counts events, not time: a guard of 2 takes the next two local events and lets the third
    // through.
    if (inputGuard > 0) {
        --inputGuard;
        return kEventTaken;
    }
    return kEventNotTaken;
}

int CFrontEndScreen::Draw(int) {
    if (!background || !BackImage) return 0;
    BlitParams p;
    p.source = GfxRect{0, 0, 1024, 768};
    p.target = BackImage;
    background->Blit(p);
    return 0;
}

FrontEndBoxHook& FrontEndBoxes() {
    static FrontEndBoxHook hook;
    return hook;
}

void ShowFrontEndBox(const std::string& title, const std::string& text, int timeout) {
    // An installed hook replaces the message box entirely.
    if (FrontEndBoxes()) return FrontEndBoxes()(title, text, timeout);
    // The overlay owns the box and deletes it when it closes.
    CMessageBox::CMessageBoxNamed(title, text, timeout);
}

// ---- buttons and texts ------------------------------------------------------------------

std::unique_ptr<CButton> MakeFrontEndButton(const char* key, bool big, int hotKey, int x, int y) {
    auto button = std::make_unique<CButton>(big ? kBigButton : kSmallButton, 0, hotKey);
    // The label is painted into the picture's pixels, so the button needs its own copy first;
    // otherwise the text would land on a picture shared with other buttons.
    button->MakeImageUnique();
    FEDrawLabel4(key, button.get(), &FontProformaB12);
    button->SetTargetSurface(BackImage);
    button->SetPosition(x, y);
    return button;
}

// Adds up single glyph widths and cuts before the character that reaches the limit. With glyphs 10
// wide and a width of 35 the fourth brings the sum to 40, so three characters and the dots remain.
// A text that exactly reaches the width is cut too.
std::string CutTextToWidth(CFont* font, const std::string& text, int width) {
    if (!font) return text;
    int sum = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char glyph[2] = {text[i], 0};
        sum += font->GetTextWidth(glyph);
        if (sum >= width) return text.substr(0, i) + "...";
    }
    return text;
}

// ---- file list ------------------------------------------------------------------------------

CFEFileEntry::CFEFileEntry(CFont* f, const std::string& base, const std::string& dir)
    : CLabelledControl(f, CutTextToWidth(f, base, kFileEntryWidth), std::string(), -1),
      baseName(base), folder(dir) {}

CFEFileList::CFEFileList(int w, int h) : CScrollList(w, h, 1, 0) {}

// Reads only the start of the file, at most eight steps, so listing a folder does not parse whole
// scenarios. Other plain statements before the name are passed over; a stray brace uses up a step
// as well. The caption is written only when the result is true.
bool ReadScenarioCaption(const std::string& gamePath, std::string& caption) {
    CParser parser(gamePath.c_str(), "r");
    if (!parser.IsOpen()) return false;
    // The first top-level statement: the name, or the header itself.
    for (int guard = 0; guard < 8; ++guard) {
        const int r = parser.ReadStatement();
        if (r == -1) return false;
        if (r != 1) {
            parser.NextToken(); // a stray brace
            continue;
        }
        if (parser.Lhs().kind == KW_name && !parser.RhsIsBlock()) {
            const char* text = CTextDb::GetText(parser.Rhs().Text());
            // The name may be a text key or plain text; when the lookup finds nothing, the name
            // stands as written.
            caption = EqualsNoCase(text, CTextDb::kUnknown) ? parser.Rhs().Text() : text;
            return true;
        }
        if (parser.RhsIsBlock()) return false; // the header comes without a name
    }
    return false;
}

// Appends to the list without clearing it, and answers whether this call added an entry. A null or
// empty folder means the current directory.
bool CFEFileList::FillFromFolder(const char* folder, const char* extension, bool readCaptions) {
    if (!extension) return false;
    const std::string dir = folder ? folder : "";
    const std::string ext = std::string(".") + extension;
    const std::vector<std::string> names =
        platform::listDirectory(dir.empty() ? "." : dir, "*" + ext, platform::ListKind::Files);
    bool any = false;
    for (const std::string& name : names) {
        if (name.size() <= ext.size()) continue; // ".zug": no base name
        // "save1.zug" with the extension ".zug" leaves "save1".
        const std::string base = name.substr(0, name.size() - ext.size());
        auto* entry = new CFEFileEntry(font, base, dir);
        entry->target = target;
        if (readCaptions) {
            std::string caption;
            const std::string path = dir.empty() ? name : dir + "\\" + name;
            // Only the shown caption changes; baseName still holds the file's name. A file without
            // a readable caption stays in the list under that name.
            if (ReadScenarioCaption(path, caption))
                entry->SetCaption(CutTextToWidth(font, caption, kFileEntryWidth));
            else
                std::fprintf(stderr, "front end: %s has no readable scenario header\n",
                             path.c_str());
        }
        AddTail(entry);
        any = true;
    }
    return any;
}

void CFEFileList::ClearMarks() {
    // Items of another type in the list are skipped.
    for (ItemNode n = First(); n; n = Next(n))
        if (auto* e = dynamic_cast<CFEFileEntry*>(n->value)) e->active = e->marked = false;
}

// Counts items of every type; a negative index, one past the end or an item of another type gives
// null.
CFEFileEntry* CFEFileList::EntryAt(int index) const {
    int i = 0;
    for (ItemNode n = First(); n; n = Next(n), ++i)
        if (i == index) return dynamic_cast<CFEFileEntry*>(n->value);
    return nullptr;
}

// ---- player entry -------------------------------------------------------------------------

CFEPlayerEntry::CFEPlayerEntry(int slot, CFont* f, const std::string& name)
    : playerSlot(slot), font(f), fullName(name.substr(0, 255)) {
    // The full name, up to 255 characters, is kept beside the cut one, which serves for drawing
    // and for the click test.
    displayName = CutTextToWidth(font, fullName, kNameWidth);
    target = BackImage;
}

int CFEPlayerEntry::GetHeight() const {
    return font ? font->GetLineHeight() : 0;
}

int CFEPlayerEntry::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftUp || !font) return kEventNotTaken;
    const int mx = message->GetInt(CUiInputEvent::kXOffset),
              my = message->GetInt(CUiInputEvent::kYOffset);
    const int textWidth = font->GetTextWidth(displayName.c_str());
    // The clickable area follows the text, not the whole row: a name 80 wide at x 100 answers from
    // 100 to 200. The flag is only set here, and the event is passed on as not taken, so the other
    // entries see the same click.
    if (mx >= x && mx <= x + textWidth + 20 && my >= y && my <= y + font->GetLineHeight())
        selected = true;
    return kEventNotTaken;
}

std::string CFEPlayerEntry::CountryText(uint16_t& colour) const {
    int country = -1;
    if (g_pNetSession && playerSlot >= 0 && playerSlot < CNetSession::kMaxPlayers)
        country = g_pNetSession->players[playerSlot].country;
    // No session, a slot outside the table and a country outside the known range all end up here
    // as no selection.
    if (country < 0 || country >= kCountryCount) {
        colour = PackColor(192, 64, 0);
        return CTextDb::GetText("FESTR_NOSELECTION");
    }
    colour = PackColor(255, 255, 255);
    std::string name = GetCountryNameById(country);
    // Only a to z are raised; accented letters keep their bytes.
    for (char& c : name)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

int CFEPlayerEntry::Draw(int) {
    if (!font || !target) return 0;
    if (selected) {
        const uint16_t fill = 20;
        // If the surface cannot be locked, the bar is left out and the texts are still drawn.
        uint8_t* bits = target->Lock();
        if (bits) {
            // Rows and columns are clipped to the surface, since these writes go straight to its
            // memory. The pitch is in bytes, so the row offset is added before the cast to 16-bit
            // pixels.
            for (int row = std::max(y, 0);
                 row < std::min(y + font->GetLineHeight(), target->height); ++row) {
                auto* line =
                    reinterpret_cast<uint16_t*>(bits + static_cast<size_t>(row) * target->pitch);
                for (int col = std::max(x, 0); col < std::min(x + kNameWidth, target->width); ++col)
                    line[col] = fill;
            }
            target->Unlock();
        }
    }
    font->DrawText(displayName.c_str(), x, y, target, PackColor(255, 255, 255));
    uint16_t colour = 0;
    const std::string country = CountryText(colour);
    font->DrawTextRight(country.c_str(), x + kNameWidth, y, target, colour);
    return 0;
}

// ---- country button -----------------------------------------------------------------------

CFECountryButton::CFECountryButton(const std::string& file, int country)
    : CButton(file, -1, -1), countryIndex(country) {
    lagSprite = std::make_unique<CSprite>();
    // One frame for each count of bars from 1 to 5; Draw picks frame bars - 1.
    lagSprite->SetFrameCount(5);
}

CFECountryButton::~CFECountryButton() = default;

// Each limit belongs to the better step: 20 gives five bars, 21 gives four, 100 one and 101 none,
// which Draw replaces with a word.
int CFECountryButton::LagBars(int lag) {
    if (lag <= 20) return 5;
    if (lag <= 40) return 4;
    if (lag <= 60) return 3;
    if (lag <= 80) return 2;
    if (lag <= 100) return 1;
    return 0;
}

int CFECountryButton::Draw(int pass) {
    CImageBase* out = target ? target : BackImage;
    const int savedFrame = frame;
    bool highlighted = marked;
    // Stays -1 while no other player holds this country, and then no lag is drawn.
    int lag = -1;
    if (g_pNetSession && g_pNetSession->active) {
        for (int i = 0; i < g_pNetSession->playerCount && i < CNetSession::kMaxPlayers; ++i) {
            // The local player's own choice does not highlight the button here; that comes from
            // marked.
            if (i == g_pNetSession->localIndex) continue;
            if (g_pNetSession->players[i].country != countryIndex) continue;
            highlighted = true;
            // When several players share the country, the worst lag counts.
            lag = std::max(lag, g_pNetSession->players[i].lag);
        }
    }
    if (highlighted && !disabled) SetFrame(1);
    CButton::Draw(pass);
    // The highlight lasts for this draw only; without the restore the button would keep frame 1
    // after the player left the country.
    SetFrame(savedFrame);
    const int w = GetFrameWidth(), h = GetHeight();
    const int centre = x + w / 2, bottom = y + h;
    if (lag >= 0 && out) {
        const int bars = LagBars(lag);
        if (bars == 0) {
            FontProformaB12.DrawTextCentredShadowed("Lagging", centre,
                                                    bottom - 12 - FontProformaB12.GetLineHeight(),
                                                    out, PackColor(255, 0, 0));
        } else if (lagSprite) {
            const int sw = lagSprite->GetFrameWidth(), sh = lagSprite->GetHeight();
            lagSprite->SetFrame(bars - 1);
            lagSprite->SetTargetSurface(out);
            // Centres the row: three bars 8 wide around 100 start at 88, 96 and 104.
            const int left = centre - bars * sw / 2;
            for (int k = 0; k < bars; ++k) {
                lagSprite->SetPosition(left + k * sw, bottom - sh - 12);
                lagSprite->Draw(pass);
            }
        }
    }
    if (out) {
        // Staggers the names on two heights by position: centres 32, 96 and 160 put them 15, 3 and
        // 15 below the button, so names of buttons 64 apart do not share a line.
        const int labelY = bottom + ((centre % 128) < 64 ? 15 : 3);
        uint16_t colour = PackColor(255, 255, 255);
        if (disabled)
            colour = PackColor(128, 128, 128);
        else if (hover || IsDown())
            colour = PackColor(255, 255, 0);
        const std::string name = GetCountryNameById(countryIndex);
        FontProforma12.DrawTextCentred(name.c_str(), centre, labelY, out, colour);
    }
    return 0;
}
