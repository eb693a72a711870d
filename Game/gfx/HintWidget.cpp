/*
 * Runs the on-screen hints from creation to deletion. The hint layer passes events to its members
 * and deletes those that have finished; drawing goes down the same way to the arrow's sprite and
 * text box. A text hint lives by timer ticks, while an arrow ends by game tick, game date, an
 * event or a pressed bar button. On an event that does not end it, the arrow works out its target
 * and angle again, and Draw paints the shape for that angle.
 */
#include "gfx/HintWidget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameClock.h"
#include "core/LayerList.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/WidgetHooks.h"
#include "gfx/Window.h"

namespace {

constexpr int kEndArrowsId = 143;
CHintLayer* g_HintLayer = nullptr;

} // namespace

// --- CHintText ---------------------------------------------------------------------

CHintText::CHintText(int duration, const char* t) {
    if (t) {
        text = t;
        hasText = true;
    }
    endTime = CurrentTimerTicks() + duration * kUnit;
}

// Whole units left, cut towards zero: 139 ticks give 1, and the last 69 ticks give 0 although the
// hint is still alive.
int CHintText::GetRemaining() const { return (endTime - CurrentTimerTicks()) / kUnit; }

int CHintText::HandleEvent(CZUEvent*) {
    return CurrentTimerTicks() >= endTime ? kEventDeleteMe : kEventNotTaken;
}

// --- CInfoArrow --------------------------------------------------------------------

CInfoArrow::CInfoArrow() : CHintWidget("info-arrow") {}

// The arrow stands 32 pixels right of and above the point and flips over at the screen's top or
// right edge: a point at y 10 gives arrowY -22, which becomes 42.
CInfoArrow::CInfoArrow(int px, int py, const char* text) : CHintWidget("info-arrow") {
    pointX = px;
    pointY = py;
    targetX = px;
    targetY = py;
    arrowX = px + 32;
    arrowY = py - 32;
    if (arrowY < 0) arrowY = py - 32 + 64;
    if (arrowX > GetScreenWidth() - 1) arrowX = px + 32 - 64;
    MakeArrow(text);
    if (textBox) {
        textBox->x = arrowX + 32;
        textBox->y = arrowY - 64;
    }
    UpdateAngle();
    RenderArrow();
}

// The private constructor leaves pointX and pointY at -1 and sets no button or sprite, which sends
// HandleEvent to its province branch. MakeArrow comes first because the placement needs the size
// of the text box.
CInfoArrow* CInfoArrow::CInfoArrowAtProvince(int provinceId, const char* text) {
    auto* a = new CInfoArrow();
    a->province = provinceId;
    a->MakeArrow(text);
    a->PlaceProvinceArrow();
    a->UpdateAngle();
    a->RenderArrow();
    return a;
}

CInfoArrow::~CInfoArrow() {
    delete arrow;
    delete textBox;
}

void CInfoArrow::MakeArrow(const char* text) {
    arrow = new CSprite(64, 64, 8);
    arrow->SetOrigin(32, 32);
    arrow->SetPalette(GetPalette("arrows.act"));
    if (!text) return;
    CFont& font = FontProforma12;
    textWidth = font.GetTextWidth(text) + 32;
    textHeight = font.GetLineHeight();
    textBox = new CWindow();
    // The box stays out of the overlay list: the arrow draws it.
    const WindowPos at{arrowX + 32, arrowY - 64};
    textBox->Init(&at, textWidth, textHeight, 16);
    // Read back after Init, because the clamping in PlaceProvinceArrow goes by the size the box
    // really has.
    textWidth = textBox->width;
    textHeight = textBox->height;
    font.DrawTextCentred(text, textBox->width / 2, (textBox->height - font.GetLineHeight()) / 2,
                         textBox->GetImage(), PackColor(255, 255, 255));
}

void CInfoArrow::UpdateAngle() {
    const double dx = targetX - arrowX, dy = targetY - arrowY;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d <= 0.0) return; // standing on the target: the angle stays
    // acos gives 0 to 180 degrees without telling up from down, so the sign of dy picks the half:
    // a target to the right gives 90, below 180, to the left 270 and above 0. The clamp keeps
    // rounding from pushing the ratio outside acos's range.
    const double a = std::acos(std::clamp(dx / d, -1.0, 1.0)) * 90.0 * 2.0 / std::numbers::pi;
    // The tip points up at angle 0 and turns clockwise.
    angle = static_cast<int>(dy >= 0.0 ? a + 90.0 : 90.0 - a);
}

void CInfoArrow::PlaceProvinceArrow() {
    int px = 0, py = 0;
    if (!WidgetHooks().provinceCentre || !WidgetHooks().provinceCentre(province, px, py)) return;
    int ox = 0, oy = 0, vw = GetScreenWidth(), vh = GetScreenHeight(), zoom = 0;
    if (WidgetHooks().mapView) WidgetHooks().mapView(ox, oy, vw, vh, zoom);
    zoom = std::clamp(zoom, 0, 4);
    targetX = (px - ox) >> zoom;
    targetY = (py - oy) >> zoom;
    const int cx = vw / 2, cy = vh / 2;
    const int ddx = targetX - cx, ddy = targetY - cy;
    int boxX = targetX, boxY = targetY;
    if (std::abs(ddx) <= vw / 2 + 100 && std::abs(ddy) <= vw / 2 + 100) {
        // Stand off the province towards the view's centre.
        arrowX = cx;
        arrowY = cy;
        // The arrow is put at the centre only to measure this angle; adding 180 turns the offsets
        // back from the target. In an 800 by 600 view with the target at (400, 100) the angle is
        // 0, so the arrow goes to (400, 132) and the box to (400, 232).
        UpdateAngle();
        int16_t ax = 0, ay = 0, bx = 0, by = 0;
        RotatePoint(ax, ay, 0, -32, angle + 180, static_cast<int16_t>(targetX),
                    static_cast<int16_t>(targetY));
        RotatePoint(bx, by, 0, -132, angle + 180, static_cast<int16_t>(targetX),
                    static_cast<int16_t>(targetY));
        arrowX = ax;
        arrowY = ay;
        boxX = bx;
        boxY = by;
    } else {
        arrowX = targetX;
        arrowY = targetY;
    }
    // The inner max keeps the upper bound from falling below the lower one in a tiny view, which
    // std::clamp does not allow.
    arrowX = std::clamp(arrowX, 32, std::max(vw - 48, 32));
    arrowY = std::clamp(arrowY, 32, std::max(vh - 112, 32));
    if (GetScreenWidth() > 800 && arrowY <= 599) arrowX = std::min(arrowX, GetScreenWidth() - 244);
    if (textBox) {
        textBox->x = std::clamp(boxX, 48, std::max(vw - textWidth - 48, 48));
        textBox->y = std::clamp(boxY, 64, std::max(vh - textHeight - 112, 64));
    }
}

int CInfoArrow::HandleEvent(CZUEvent* message) {
    if (!untimed && CurrentGameTicks() >= endTick) return kEventDeleteMe;
    if (message && message->GetId() == kEndArrowsId) return kEventDeleteMe;
    if (const CGameClock* clock = GetGameClock(); clock && clock->GetDate()->IsAfter(endDate))
        return kEventDeleteMe;
    if (!arrow) return kEventDeleteMe;

    CButton* barButton = nullptr;
    // The placement is redone here so that the arrow follows a moved button, sprite or map view. A
    // point wins over a button or sprite, and the province is the fallback.
    if (pointX >= 0 || pointY >= 0) {
        targetX = pointX;
        targetY = pointY;
        arrowX = pointX + 32;
        arrowY = pointY - 32;
        if (arrowY < 0) arrowY = pointY + 32;
        if (arrowX > GetScreenWidth() - 1) arrowX = pointX - 32;
    } else if (button != 0 || sprite) {
        CSprite* s = sprite;
        // Only a button found through the hook is kept in barButton, so pressing a sprite given
        // directly does not end the hint.
        if (!s && button != 0 && WidgetHooks().barButton) s = barButton = WidgetHooks().barButton(button);
        if (s) {
            const GfxRect at = s->GetPosition();
            const int w = s->GetFrameWidth(), h = s->GetHeight();
            targetX = at.left + w / 2;
            targetY = at.top + h / 2;
            arrowX = at.left + w;
            arrowY = at.top - h;
            if (arrowY < 0) arrowY = at.top + h;
            if (arrowX > GetScreenWidth() - 1) arrowX = at.left - w;
        }
    } else {
        PlaceProvinceArrow();
    }
    if (textBox && (pointX >= 0 || pointY >= 0 || button != 0 || sprite)) {
        textBox->x = arrowX + 32;
        textBox->y = arrowY - 32;
    }
    UpdateAngle();
    arrow->SetPosition(arrowX, arrowY);
    const int answer = arrow->HandleEvent(message);
    // The player did what the arrow asked.
    if (barButton && barButton->IsDown()) return kEventDeleteMe;
    return answer;
}

void CInfoArrow::RenderArrow() {
    if (!arrow || !arrow->GetImage()) return;
    CImageBase* img = arrow->GetImage();
    img->Fill8(0);
    // The notch makes the outline concave, so it is filled as two triangles that share the edge
    // from tip to notch.
    const int px[4] = {0, -16, 16, 0}, py[4] = {-24, 24, 24, 12}; // tip, left, right, notch
    int rx[4], ry[4];
    for (int i = 0; i < 4; ++i) {
        int16_t ox = 0, oy = 0;
        RotatePoint(ox, oy, static_cast<int16_t>(px[i]), static_cast<int16_t>(py[i]), angle, 32, 32);
        rx[i] = ox;
        ry[i] = oy;
    }
    auto triangles = [&](int d, uint8_t index) {
        const int ax[3] = {rx[0] + d, rx[1] + d, rx[3] + d}, ay[3] = {ry[0] + d, ry[1] + d, ry[3] + d};
        const int bx[3] = {rx[0] + d, rx[3] + d, rx[2] + d}, by[3] = {ry[0] + d, ry[3] + d, ry[2] + d};
        img->FillByteTriangle(ax, ay, index);
        img->FillByteTriangle(bx, by, index);
    };
    // The copy shifted by 5 goes first so that the arrow itself covers it.
    triangles(5, 1);
    triangles(0, 5);
}

int CInfoArrow::Draw(int pass) {
    RenderArrow();
    if (arrow) {
        arrow->SetPosition(arrowX, arrowY);
        arrow->Draw(pass);
    }
    if (textBox) textBox->Draw(pass);
    return 0;
}

// --- CHintLayer --------------------------------------------------------------------

int CHintLayer::HandleEvent(CZUEvent* message) {
    for (auto pos = First(); pos;) {
        // Fetched before the node can be removed, as the walk could not go on from a removed one.
        auto next = Next(pos);
        CGfxObject* member = pos->value;
        auto* hint = dynamic_cast<CHintWidget*>(member);
        // A hint with finishedByFlag is not sent the event; its flag alone decides.
        const bool done = hint && hint->finishedByFlag
                              ? hint->finished
                              : member->HandleEvent(message) == kEventDeleteMe;
        if (done) {
            RemoveNode(pos);
            delete member;
        }
        pos = next;
    }
    return kEventNotTaken;
}

int CHintLayer::Draw(int pass) {
    for (CGfxObject* hint : Walk()) hint->Draw(pass);
    return 0;
}

CHintLayer* GetHintLayer() { return g_HintLayer; }

void CreateHintLayer() {
    // The layer list should exist by the first call, since later calls return here without
    // inserting the layer.
    if (g_HintLayer) return;
    g_HintLayer = new CHintLayer;
    if (g_pLayerList) g_pLayerList->InsertSorted(g_HintLayer, 3000, 0);
}

void FreeHintLayer() {
    if (!g_HintLayer) return;
    // Taken out first, so that the list does not keep a pointer to the deleted layer.
    if (g_pLayerList) g_pLayerList->RemoveAllFor(g_HintLayer);
    delete g_HintLayer;
    g_HintLayer = nullptr;
}
