/*
 * Edits the country's investment split on four sliders that run from 0 to 1000, a share of 1 being
 * 1000. OnOpen loads the country's shares, Rebalance pulls the sum back towards 1000 after events
 * that reach the sliders, and OnClose scales the result to a sum of 1 and posts it. Child controls
 * hold absolute positions, so Layout runs again before events, drawing and tooltips.
 */
#include "windows/ProductionSliderWindow.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/FormatText.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/ConvoyWindow.h"
#include "windows/EconomyWindows.h"
#include "world/Province.h"

using namespace econwin;

namespace {

// Indexed by slider: consumer, supply, research, production. CountryShares and the arguments of
// PostInvestmentChange keep the same order.
const char* const kInstantKeys[4] = {"CONSUMER_IRO", "SUPPLY_IRO", "RESEARCH_IRO", "PRODUCTION_IRO"};
const char* const kDelayedKeys[4] = {"CONSUMER_DRO", "SUPPLY_DRO", "RESEARCH_DRO", "PRODUCTION_DRO"};

// Measured on the sliders' scale of 1000, so it is a millionth of the whole.
constexpr float kNoRemainder = 0.001f;

void CountryShares(const CCountry& c, float (&out)[4]) {
    out[0] = c.consumer;
    out[1] = c.supply;
    out[2] = c.research;
    out[3] = c.production;
}

} // namespace

// ---- CCapitalRow ----------------------------------------------------------------------------

CCapitalRow::CCapitalRow(int p) : province(p) {
    background = std::make_unique<CSprite>("gfx\\interface\\prodbck.bmp");
}

CCapitalRow::~CCapitalRow() = default;

int CCapitalRow::Draw(int pass) {
    const CProvince* p = FindProvince(province);
    // The row keeps only the province id, so a failed lookup leaves it blank instead of using a
    // stale pointer.
    if (!p) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    FontProforma12.DrawTextShadowed(p->GetName(), x + 6, y + 12, BackImage, IsHover() ? LightBlue() : White());
    return 0;
}

int CCapitalRow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftDown) return kEventNotTaken;
    const CProvince* p = FindProvince(province);
    if (!p) return kEventNotTaken;
    const int mx = message->GetInt(CUiInputEvent::kXOffset), my = message->GetInt(CUiInputEvent::kYOffset);
    // Left and top edges count as inside, right and bottom edges do not. A click elsewhere is left
    // for the other controls.
    if (mx < x || mx >= x + GetWidth() || my < y || my >= y + GetHeight()) return kEventNotTaken;
    ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
    return kEventTaken;
}

// ---- CProductionSliderWindow ----------------------------------------------------------------

CProductionSliderWindow::CProductionSliderWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    for (int n = 0; n < kSliders; ++n) {
        m_Sliders[n] = std::make_unique<CRangeSlider>(0.0f, 1000.0f, 500.0f, 1.0f,
                                                      "gfx\\interface\\button area\\btn_minus_Small.bmp",
                                                      "gfx\\interface\\button area\\btn_plus_small.bmp",
                                                      "gfx\\interface\\button area\\btn_slider.bmp",
                                                      "gfx\\interface\\sprite_slider.bmp");
        // The icon files are numbered from 1, the sliders from 0.
        m_Icons[n] = std::make_unique<CSprite>("gfx\\interface\\production" + std::to_string(n + 1) + ".bmp");
        m_Icons[n]->solid = true;
        m_Icons[n]->SetPalette(::GetPalette("production_palette.bmp"));
    }
    m_List = std::make_unique<CScrollList>(GetFrameWidth() - 50, 144, 0, 0);
    m_Convoys = std::make_unique<CTextButton>(Text("CONVOY_BUT"), &FontProformaB12, 0);
    Layout();
}

CProductionSliderWindow::~CProductionSliderWindow() {
    // The rows were created with new and handed to the list, so they are deleted before the list
    // goes.
    if (m_List) m_List->DeleteAllItems();
}

void CProductionSliderWindow::Layout() {
    for (int n = 0; n < kSliders; ++n) {
        m_Sliders[n]->SetPosition(x + 76, y + 30 + 50 * n);
        m_Icons[n]->SetPosition(x + 12, y + 30 + 50 * n - 14);
    }
    m_List->SetPosition(x + 16, y + 230);
    m_Convoys->SetPosition(x + GetFrameWidth() / 2 - m_Convoys->GetFrameWidth() / 2, y + 388);
}

float CProductionSliderWindow::Sum() const {
    float sum = 0.0f;
    for (const auto& s : m_Sliders) sum += s->value;
    return sum;
}

int CProductionSliderWindow::OnOpen() {
    Layout();
    if (CCountry* c = m_Owner) {
        float shares[4];
        CountryShares(*c, shares);
        // A share of 0.25 becomes 250. The clamp keeps a share outside 0 to 1 within the slider's
        // range.
        for (int n = 0; n < kSliders; ++n) m_Sliders[n]->value = std::clamp(shares[n] * 1000.0f, 0.0f, 1000.0f);
        m_List->DeleteAllItems();
        // The row is built anew at each opening, so a moved capital shows up.
        auto* row = new CCapitalRow(c->capital);
        row->target = BackImage;
        m_List->AddTail(row);
        m_List->ScrollToTop();
    }
    return 0;
}

// Divides the first three sliders by the sum and gives the last one the rest, so rounding cannot
// push the total off 1. Sliders at 400, 300, 200 and 300 sum to 1200 and give about 0.333, 0.25,
// 0.167 and 0.25. With a zero sum and no owner, out is left unwritten, so a caller needs an owner,
// as OnClose makes sure of.
void CProductionSliderWindow::SharesToSend(float (&out)[kSliders]) const {
    const float sum = Sum();
    if (!(sum > 0.0f)) {
        if (m_Owner) CountryShares(*m_Owner, out);
        return;
    }
    float first = 0.0f;
    for (int n = 0; n < kSliders - 1; ++n) {
        out[n] = m_Sliders[n]->value / sum;
        first += out[n];
    }
    // Rounding can bring the first three slightly above 1, and the share must not turn negative.
    out[kSliders - 1] = std::max(0.0f, 1.0f - first);
}

void CProductionSliderWindow::OnClose() {
    if (!m_Owner) return;
    // The coupling can leave the four off 1000 when the movable sliders ran
    // out of room; the request always carries shares that add up to 1.
    float shares[kSliders];
    SharesToSend(shares);
    // The sliders take over the scaled values, so they show what was sent.
    for (int n = 0; n < kSliders; ++n) m_Sliders[n]->value = shares[n] * 1000.0f;
    m_Owner->PostInvestmentChange(shares[0], shares[1], shares[2], shares[3]);
}

// Spreads the gap to 1000 over the sliders that are neither locked nor dragged. From four at 250,
// dragging one to 400 gives a remainder of -150, and the other three lose 50 each. With one of
// them locked, the remaining two lose 75 each.
void CProductionSliderWindow::Rebalance() {
    const float remainder = 1000.0f - Sum();
    int locked = 0;
    for (const auto& s : m_Sliders)
        if (s->knob->IsLocked()) ++locked;
    // Three rather than four, because the dragged slider is not counted as able to give way.
    const int movable = 3 - locked;
    float running = remainder;
    for (auto& s : m_Sliders) {
        // A remainder of float noise counts as none: the parts of a third
        // rarely add up to exactly the whole.
        if (std::fabs(running) < kNoRemainder) break;
        if (s->knob->IsLocked()) continue;
        // With three sliders locked, movable is 0 and the dragged one is not skipped: it takes the
        // whole remainder and so springs back.
        if (movable >= 1 && s->dragging) continue;
        const float ask = movable >= 1 ? remainder / static_cast<float>(movable) : running;
        const float before = s->value;
        s->value = std::clamp(before + ask, s->minimum, s->maximum);
        // Subtracts what the slider really moved after the clamp. A slider at 20 asked for -50
        // gives 20, and the other 30 stays in running, to be spread by a later call.
        running -= s->value - before;
    }
}

int CProductionSliderWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = m_List->HandleEvent(message);
    // An event taken by the list or the convoy button returns before the sliders see it, and so
    // also skips Rebalance.
    if (answer == kEventNotTaken) {
        answer = m_Convoys->HandleEvent(message);
        if (m_Convoys->clicked && m_Owner) {
            m_Owner->OpenWindow(CConvoyWindow::kId, false);
            return answer;
        }
    }
    if (answer != kEventNotTaken) return answer;
    for (auto& s : m_Sliders) {
        answer = s->HandleEvent(message);
        if (answer != kEventNotTaken) break;
    }
    // Runs even if no slider took the event, which lets a remainder left by an earlier clamp be
    // spread further.
    Rebalance();
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CProductionSliderWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    Layout();
    for (int py : {y + 224, y + 382}) {
        bar->SetPosition(x + 10, py);
        bar->Draw(pass);
    }
    for (int n = 0; n < kSliders; ++n) {
        m_Icons[n]->Draw(pass);
        m_Sliders[n]->Draw(pass);
    }
    m_List->Draw(pass);
    m_Convoys->Draw(pass);
    return 0;
}

const char* CProductionSliderWindow::GetInstantTooltip(int px, int py) {
    Layout();
    for (int n = 0; n < kSliders; ++n)
        if (m_Icons[n]->HitTest(px, py)) return Tooltip(Text(kInstantKeys[n]));
    // The convoy button has an instant tooltip but no delayed one.
    if (m_Convoys->HitTest(px, py)) return Tooltip(Text("CONVOY_BUT_IRO"));
    return nullptr;
}

const char* CProductionSliderWindow::GetDelayedTooltip(int px, int py) {
    Layout();
    for (int n = 0; n < kSliders; ++n)
        if (m_Icons[n]->HitTest(px, py)) return Tooltip(Text(kDelayedKeys[n]));
    return nullptr;
}
