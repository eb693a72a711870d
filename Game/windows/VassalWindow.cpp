/*
 * Lets the player pick a nation to release and grant it. Opening fills a scroll list with a row
 * for each nation the owner reports as releasable; the picked nation, kept as an index, then
 * drives the map, the caption and the grant button. Events go to the list first, then to the
 * button, then to the base window. Opening pushes the map position and closing pops it, so the two
 * must stay paired. The list is made at the first opening, so the code that handles events, draws
 * or finds rows tests for it.
 */
#include "windows/VassalWindow.h"

#include "core/FormatText.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

using namespace windowkit;

namespace {

constexpr int kReleaseMapMode = 10;

// Index 0 counts as no nation, so a selection of 0 means nothing is picked.
bool IsNation(int nation) {
    return nation > 0 && nation < kCountryCount;
}

} // namespace

// ---- CVassalRow -----------------------------------------------------------------------------

CVassalRow::CVassalRow(CInfoWindow* window, int n) : nation(n) {
    frame = std::make_unique<CDrawnButton>(204, 160, nullptr);
    shield = std::make_unique<CSprite>(GetShieldBitmapName(n));
    shield->SetFrameCount(4);
    shield->SetPalette(::GetPalette("shield palette.bmp"));
    // Without a picture the shield takes no width. A frame 204 wide and a shield 40 wide leave 204
    // - 40 - 20 = 144 for the text.
    const int shieldWidth = shield->GetImage() ? shield->GetFrameWidth() : 0;
    text = std::make_unique<CScrollList>(frame->GetFrameWidth() - shieldWidth - 20, frame->GetHeight() - 6, 0, 0);
    text->target = BackImage;
    text->font = &FontProforma12;
    if (const CCountry* owner = window ? window->GetOwner() : nullptr) description = Description(*owner, n);
    text->AddText(description);
}

// Defined here because the header only forward-declares the widget types, and unique_ptr needs
// them complete to delete them.
CVassalRow::~CVassalRow() = default;

// The window's click test uses this height, so the bottom two pixel rows of the frame do not count
// as part of the row.
int CVassalRow::GetHeight() const {
    return frame->GetHeight() - 2;
}

int CVassalRow::GetWidth() const {
    return frame->GetFrameWidth();
}

std::string CVassalRow::Description(const CCountry& owner, int n) {
    std::vector<std::string> names;
    if (n >= 0 && n < kCountryCount)
        for (int id : GetCountryTagRecord(n).releaseProvinces) {
            const CProvince* p = FindProvince(id);
            if (p && p->owner == &owner) names.push_back(p->GetName());
        }
    std::string out = FormatText(Text("LIBVAS_TITLE"), GetCountryNameById(n));
    for (size_t i = 0; i < names.size(); ++i) {
        out += names[i];
        // The separator depends on how many names follow. With A, B and C, two follow A (", "),
        // one follows B ("INVAND") and none follows C.
        const size_t after = names.size() - i - 1;
        if (after == 1)
            out += Text("INVAND");
        else if (after >= 2)
            out += ", ";
    }
    return out;
}

// The answers of the two children are dropped, so a row never reports an event as taken.
int CVassalRow::HandleEvent(CZUEvent* message) {
    text->HandleEvent(message);
    frame->HandleEvent(message);
    return 0;
}

int CVassalRow::Draw(int pass) {
    frame->SetPosition(x, y);
    frame->Draw(pass);
    shield->SetFrame(0);
    DrawAt(*shield, x + 4, y + 4);
    const int shieldWidth = shield->GetImage() ? shield->GetFrameWidth() : 0;
    text->SetPosition(x + 8 + shieldWidth, y + 4);
    text->Draw(pass);
    return 0;
}

// ---- CVassalWindow --------------------------------------------------------------------------

CVassalWindow::CVassalWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // Made once here, since event handling and drawing use the button without a null test.
    m_Grant = std::make_unique<CTextButton>(Text("VASSAL_GRANT"), &FontProformaB12, 0);
}

CVassalWindow::~CVassalWindow() {
    if (m_List) m_List->DeleteAllItems();
}

int CVassalWindow::OnOpen() {
    if (m_List) m_List->DeleteAllItems();
    m_List = std::make_unique<CScrollList>(204, 450, 0, 0);
    m_Selection = 0;
    mapMoves = 0;
    if (m_Owner) {
        CIndexList nations;
        m_Owner->ListReleasableNations(nations);
        for (int n : nations) {
            auto* row = new CVassalRow(this, n);
            row->target = BackImage;
            m_List->AddTail(row);
        }
        m_Owner->SetTitleText(Text("HEAD_VASSAL"));
        m_Owner->PushMapPosition();
    }
    m_List->SetPosition(x + 20, y + 32);
    return 0;
}

void CVassalWindow::OnClose() {
    if (m_Owner) m_Owner->PopMapPosition();
}

// The cast relies on the list holding only CVassalRow items, as OnOpen fills it.
CVassalRow* CVassalWindow::FindRow(int nation) {
    if (!m_List) return nullptr;
    for (CListItem* item : *m_List) {
        auto* row = static_cast<CVassalRow*>(item);
        if (row && row->nation == nation) return row;
    }
    return nullptr;
}

// Leaves early for the nation already picked, so HandleEvent can call this on every event without
// scrolling the map again.
void CVassalWindow::Select(int nation) {
    if (!IsNation(nation) || nation == m_Selection) return;
    m_Selection = nation;
    // The map shows the nation in the release mode, centred on its
    // provinces.
    if (g_ProvinceArray) RecolourMap(nation, kReleaseMapMode);
    const std::vector<int>& provinces = GetCountryTagRecord(nation).releaseProvinces;
    // The target is the mean of the centres of all valid release provinces, whoever owns them:
    // (100, 40) and (201, 60) give (150, 50) in whole numbers. With no valid province the map is
    // not scrolled.
    long long sx = 0, sy = 0, n = 0;
    for (int id : provinces)
        if (IsProvinceId(id)) {
            const SPoint centre = GetProvinceCentre(id);
            sx += centre.x;
            sy += centre.y;
            ++n;
        }
    if (n > 0) ScrollMapTo(static_cast<int>(sx / n), static_cast<int>(sy / n));
    InvalidateMap();
    ++mapMoves;
}

int CVassalWindow::HandleEvent(CZUEvent* message) {
    if (!m_List) return CInfoWindow::HandleEvent(message);
    m_List->SetPosition(x + 20, y + 32);
    int answer = m_List->HandleEvent(message);
    // A click on a row makes it the list's current row.
    if (message && message->GetId() == kInputLeftUp) {
        const int mx = message->GetInt(CUiInputEvent::kXOffset), my = message->GetInt(CUiInputEvent::kYOffset);
        // The list's own bounds are tested first, so a row reaching past them cannot be picked
        // from outside.
        if (m_List->IsInside(mx, my))
            for (CListItem* item : *m_List)
                if (mx >= item->x && mx < item->x + item->GetWidth() && my >= item->y &&
                    my < item->y + item->GetHeight())
                    m_List->SelectItem(item);
    }
    // Read after every event, not just clicks, and before the early return, so a selection the
    // list made itself is followed too.
    if (auto* row = static_cast<CVassalRow*>(m_List->selectedItem)) Select(row->nation);
    if (answer) return answer;
    // Worked out afresh each time: the grant needs a picked nation for which no country object
    // exists yet. Draw repeats the test, as this can change between events.
    m_Grant->Enable();
    if (!IsNation(m_Selection) || GetCountryByIndex(m_Selection)) DisableButton(*m_Grant);
    // Cleared first, so a set flag below can only come from this message.
    m_Grant->clicked = false;
    answer = m_Grant->HandleEvent(message);
    if (m_Grant->clicked && !m_Grant->disabled && m_Owner) {
        m_Owner->PostReleaseNation(m_Selection, 0, 1);
        m_Owner->WindowBack();
        return answer;
    }
    return answer ? answer : CInfoWindow::HandleEvent(message);
}

int CVassalWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_List) return 0;
    m_List->SetPosition(x + 20, y + 32);
    m_List->Draw(pass);
    lastCurrent = IsNation(m_Selection) ? FormatText(Text("VASSAL_CURRENT"), GetCountryNameById(m_Selection))
                                        : std::string(Text("VASSAL_NONE"));
    // The list starts at 20 and is 204 wide, so its middle is 20 + 102 = 122; the button is
    // centred on the same line.
    Centred(FontProformaB12, lastCurrent, x + 122, y + 520, White());
    m_Grant->Enable();
    if (!IsNation(m_Selection) || GetCountryByIndex(m_Selection)) DisableButton(*m_Grant);
    m_Grant->SetPosition(x + 122 - m_Grant->GetFrameWidth() / 2, y + 550);
    m_Grant->Draw(pass);
    return 0;
}
