/*
 * Drives a small search panel drawn on the back image. While closed it reacts only to its opening
 * keys and lets other messages pass; once open, the edit field gets all but the escape key, and a
 * finished entry goes to GoTo. A hit closes the panel, a miss leaves it open with a failure text.
 * Open and Close also hold and release game time, with m_Holding recording whether a release is
 * owed.
 */
#include "screen/GotoBox.h"

#include <cctype>
#include <cstdlib>

#include "core/GameClock.h"
#include "core/Services.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "screen/MapView.h"
#include "world/Country.h"
#include "world/Province.h"

namespace {

// Ignores case and asks for the whole name: "Par" does not match "Paris", because the loop stops
// at 3 with letters left in one of them. The unsigned char casts keep letters above 127 from
// reaching tolower as negative values.
bool SameText(const char* a, const std::string& b) {
    if (!a) return false;
    size_t i = 0;
    for (; a[i] && i < b.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return a[i] == 0 && i == b.size();
}

bool Centre(int province) {
    if (!IsProvinceId(province) || !g_ProvinceArray) return false;
    const SPoint at = GetProvinceCentre(province);
    ScrollMapTo(at.x, at.y);
    InvalidateMap();
    return true;
}

} // namespace

CGotoBox::CGotoBox() : CGfxObject("gotobox") {
    m_Panel = std::make_unique<CSprite>("gfx\\interface\\searchpanel.bmp");
    m_Field = std::make_unique<CEditField>(0, 0, 550, 100, GetFont("gfx\\fonts\\proformaB12.bmp"), BackImage, "");
    m_Field->SetColorCode("%777");
}

CGotoBox::~CGotoBox() {
    if (m_Holding) ReleaseLocalPlayerTime();
}

void CGotoBox::Open() {
    m_Field->Clear();
    m_Field->entered = false;
    m_Status = CTextDb::GetText("GOTOBOX");
    m_Open = true;
    // Game time stands still while the player types, unless others play.
    if (!IsMultiplayerWithOthers() && !m_Holding) {
        HoldLocalPlayerTime();
        m_Holding = true;
    }
}

void CGotoBox::Close() {
    m_Open = false;
    if (m_Holding) {
        ReleaseLocalPlayerTime();
        m_Holding = false;
    }
}

// Tries a number first, then province names, then countries by their capital, so a province wins
// over a country of the same name. atoi stops at the first non-digit: "12abc" goes to province 12,
// while plain words give 0 and move on to the names.
bool CGotoBox::GoTo(const std::string& text) {
    const int n = std::atoi(text.c_str());
    if (n > 0 && n <= kProvinceLastId) return Centre(n);
    if (g_ProvinceArray)
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (SameText(GetProvince(id)->GetName(), text)) return Centre(id);
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (c && SameText(c->GetName(), text)) return Centre(c->GetCapitalIndex());
    }
    return false;
}

int CGotoBox::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    const bool key = message->GetId() == kInputKey;
    const int code = key ? message->GetInt(CUiInputEvent::kCodeOffset) : 0;
    if (!m_Open) {
        if (key && (code == kOpenKey || code == '?')) {
            Open();
            return kEventTaken;
        }
        return 0;
    }
    if (key && code == kEscape) {
        Close();
        return kEventTaken;
    }
    const int answer = m_Field->HandleEvent(message);
    if (m_Field->entered) {
        if (GoTo(m_Field->Text())) {
            Close();
            return kEventTaken;
        }
        // Cleared so that the next message does not start the same search again.
        m_Field->entered = false;
        m_Status = CTextDb::GetText("GOTOBOX_FAIL");
    }
    return answer;
}

int CGotoBox::Draw(int pass) {
    if (!m_Open || !BackImage) return 0;
    const int w = GetScreenWidth(), h = GetScreenHeight();
    m_Panel->SetTargetSurface(BackImage);
    m_Panel->SetPosition(w / 2 - 300, h / 2 - 32);
    m_Panel->Draw(pass);
    m_Field->target = BackImage;
    m_Field->SetPosition(w / 2 - 250, h / 2);
    m_Field->Draw(pass);
    if (FontProformaB12.IsLoaded())
        FontProformaB12.DrawTextShadowed(m_Status.c_str(), w / 2 - 290, h / 2 - 21, BackImage,
                                         PackColor(208, 232, 248));
    return 0;
}
