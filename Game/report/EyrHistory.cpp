/*
 * Keeps the message history and the list of running wars as scrolling lists, and draws them on the
 * book's back surface. History text enters through AddLine, either from the live log or from Read
 * when a save is loaded, and Write turns the list back into a block of name pairs that Read
 * accepts. The wars page reuses the history page's scrolling and drawing but refills its list on
 * activation, so its items hold a war id and look the war up again when drawn. An item's height
 * comes from its last drawing, because Draw measures the wrapped rows of both sides.
 */
#include "report/EyrHistory.h"

#include <algorithm>

#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "military/Alliance.h"
#include "military/War.h"
#include "world/Country.h"
#include "world/Globals.h"

namespace {
constexpr int kPageUp = 260, kPageDown = 261;
} // namespace

CEyrHistoryPage::CEyrHistoryPage(const std::string& title, int number)
    : CEyrPage(title, number), list(std::make_unique<CScrollList>(944, 600, 1, 0)) {
    list->textColour = CGfxAccess::PackColor(255, 255, 255);
    list->shadow = false;
}

void CEyrHistoryPage::AddLine(const std::string& text) { list->AddText(text); }

int CEyrHistoryPage::HandleEvent(CZUEvent* message) {
    if (!list) return 0;
    if (message->GetId() == kInputKey) {
        const int code = message->GetInt(CUiInputEvent::kCodeOffset);
        if (code == kPageUp || code == kPageDown) {
            // A page key is turned into thirty single scroll steps and reported as taken, so the
            // list's own handler never sees it. Other keys and events fall through to the list.
            for (int i = 0; i < 30; ++i) code == kPageUp ? list->ScrollUp() : list->ScrollDown();
            return kEventTaken;
        }
    }
    return list->HandleEvent(message);
}

int CEyrHistoryPage::Draw(int pass) {
    CEyrPage::Draw(pass);
    // The page itself is drawn first and the list on top of it. The target is set again on each
    // draw, so the list follows a replaced back surface.
    if (!list || !BackImage) return 0;
    list->SetPosition(GetLeft(), GetTop());
    list->SetTargetSurface(BackImage);
    list->Draw(pass);
    return 0;
}

CFieldDescriptor* CEyrHistoryPage::Write() {
    auto* block = new CBlockField;
    list->ForEach([&](CListItem* item) {
        auto* line = dynamic_cast<CTextItem*>(item);
        // Items of another class have no text to save and are passed over.
        if (!line) return;
        // The save's quoted strings cannot hold a double quote: the saved
        // copy has apostrophes, the list keeps what the player saw.
        std::string text = line->fullText;
        std::replace(text.begin(), text.end(), '"', '\'');
        block->AddPair(KW_name, new CStringField(text.c_str()));
    });
    return block;
}

int CEyrHistoryPage::Read(CParser* parser) {
    return parser->ReadBlock([&]() -> int {
        if (parser->Lhs().kind != KW_name) {
            parser->Error("unknown lhs in eyr history");
            return -2;
        }
        std::string text = parser->Rhs().Text();
        // Limits what a save can put in the list: a text of 3000 bytes enters as its first 1024.
        if (text.size() > kMaxLine) text.resize(kMaxLine);
        AddLine(text);
        return 0;
    }, CParser::kFailAtMissingEquals);
}

// ---- the wars -----------------------------------------------------------------------------------

void CEyrWarsPage::Activate() {
    // Rebuilt from nothing on activation, so wars that ended since the last visit disappear and
    // new ones are listed.
    list->DeleteAllItems();
    Globals().wars.ForEach([&](CWar* war) {
        if (!war) return;
        auto* item = new CEyrWarItem(war->GetId());
        item->target = BackImage;
        list->AddTail(item);
    });
    list->ScrollToTop();
}

// Lays flag and name pairs left to right and wraps at 800 pixels. With three countries 300 wide,
// two fit at x0 and x0 + 300; the third would end at 900, so it starts a row 20 lower and the
// result is y0 + 40. An empty side still takes one row.
int CEyrWarItem::DrawSide(const CList<int>& side, int x0, int y0, bool draw) {
    int cx = x0, cy = y0;
    CImageBase* surface = target ? target : BackImage;
    const_cast<CList<int>&>(side).ForEach([&](int index) {
        CCountry* country = GetCountryByIndex(index);
        if (!country) return;
        const int flagWidth = country->flagSprite ? country->flagSprite->GetFrameWidth() : 0;
        const int nameWidth = FontProforma12.IsLoaded() ? FontProforma12.GetTextWidth(country->GetName()) : 0;
        const int w = nameWidth + flagWidth + 6;
        if (cx + w > x0 + 800) {
            cx = x0;
            cy += 20;
        }
        if (draw && surface) {
            if (country->flagSprite) {
                country->flagSprite->SetTargetSurface(surface);
                country->flagSprite->SetPosition(cx, cy);
                country->flagSprite->Draw(0);
            }
            if (FontProforma12.IsLoaded())
                FontProforma12.DrawText(country->GetName(), cx + flagWidth + 2, cy, surface,
                                        CGfxAccess::PackColor(255, 255, 255));
        }
        cx += w;
    });
    return cy + 20;
}

// With y = 0 and one row per side, the attackers end at 20, the versus text is at 26, the
// defenders start at 50 and end at 70, and the rule is at 80. The extent is then 80 and GetHeight
// gives 90. A war no longer found leaves extent 0.
int CEyrWarItem::Draw(int) {
    auto* w = dynamic_cast<CWar*>(CIdTable::FindById(war));
    if (!w) {
        extent = 0;
        return 0;
    }
    static const CList<int> kNobody;
    CImageBase* surface = target ? target : BackImage;
    const int b = DrawSide(w->attackers ? w->attackers->members : kNobody, x, y, true);
    if (surface && FontProformaB12.IsLoaded())
        FontProformaB12.DrawText(CTextDb::GetText("EYRVERSUS"), x, b + 6, surface, CGfxAccess::PackColor(255, 255, 255));
    const int e = DrawSide(w->defenders ? w->defenders->members : kNobody, x, b + 30, true);
    if (surface) {
        // The surface is shared with other drawing, so its pen colour is put back after the rule.
        const uint16_t pen = surface->penColor;
        surface->penColor = CGfxAccess::PackColor(116, 101, 94);
        surface->DrawLine(x, e + 10, 800, e + 10);
        surface->penColor = pen;
    }
    extent = e + 10 - y;
    return 0;
}
