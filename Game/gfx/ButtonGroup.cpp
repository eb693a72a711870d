/*
 * Adds exclusive choice and a draggable slider on top of CButton. A group lets its layer hand the
 * event to the buttons, then compares their states with the selected id and repairs them, so the
 * buttons themselves know nothing of each other. The slider works on its value: arrows and
 * dragging change it, and the knob is placed from it before being offered an event and at each
 * draw. While the knob is locked, it stays at its saved spot and the arrows are disabled.
 */
#include "gfx/ButtonGroup.h"

#include <algorithm>

#include "gfx/InputAccess.h"

namespace {
constexpr int kTickLoop = 26;
}

void DisableButton(CButton& button) {
    // SetUp shows the normal frame, so the disabled frame has to come after it. A button that is
    // not momentary keeps its down state while disabled.
    if (button.momentary) button.SetUp();
    button.ShowDisabled();
    button.disabled = true;
}

COneFrameButton::COneFrameButton(const std::string& imageFile, int buttonId) : CButton(imageFile, buttonId, -1) {
    SetFrameCount(1);
    SetFrame(0);
    // The base constructor reset the button before this class's ShowNormal override was in effect,
    // so the shade is set here.
    shade = 0;
}

// ---- CButtonGroup -------------------------------------------------------------------

CButtonGroup::~CButtonGroup() {
    DestroyBase();
}

void CButtonGroup::DestroyBase() {
    delete layer; // the layer owns its buttons
    layer = nullptr;
    members.clear();
}

CButton* CButtonGroup::AddButton(const std::string& imageFile, int id, bool oneFrame) {
    if (!layer) layer = new CWidgetLayer;
    CButton* b = oneFrame ? new COneFrameButton(imageFile, id) : new CButton(imageFile, id, -1);
    b->SetTargetSurface(target);
    layer->AddTail(b);
    members.push_back({b});
    return b;
}

// The pointer leads into the members vector and can go stale when AddButton or DestroyBase changes
// it.
CButtonGroup::Member* CButtonGroup::Find(CButton* button) {
    for (Member& m : members)
        if (m.button == button) return &m;
    return nullptr;
}

void CButtonGroup::Select(int id) {
    selected = id;
    for (Member& m : members) {
        if (m.button->id == id)
            m.button->SetDown();
        else
            m.button->SetUp();
    }
}

void CButtonGroup::RaiseOthers() {
    for (Member& m : members)
        if (m.button->id != selected) m.button->SetUp();
}

void CButtonGroup::EnableAll() {
    for (Member& m : members) m.button->Enable();
}

void CButtonGroup::SetTargetSurface(CImageBase* image) {
    target = image;
    for (Member& m : members) m.button->SetTargetSurface(image);
}

int CButtonGroup::HandleEvent(CZUEvent* message) {
    const int answer = layer ? layer->HandleEvent(message) : kEventNotTaken;
    for (Member& m : members) {
        CButton* b = m.button;
        // With 1 selected and a click on 2, the layer lowers button 2, this branch makes it the
        // selection and raises button 1. The branch below also lowers a selected momentary button
        // again after a tick has raised it.
        if (b->IsDown() && b->id != selected) {
            selected = b->id;
            for (Member& other : members)
                if (other.button != b) other.button->SetUp();
        } else if (b->IsUp() && b->id == selected) {
            // The selected button cannot be raised by a click on it.
            b->SetDown();
        }
    }
    return answer;
}

int CButtonGroup::Draw(int pass) {
    // The buttons carry bare offsets while the layer draws and get the group's x and y added
    // afterwards, so a moved group takes clicks at its new place only after the next Draw.
    for (Member& m : members) m.button->SetPosition(m.offsetX, m.offsetY);
    if (layer) layer->Draw(pass);
    for (Member& m : members) m.button->SetPosition(x + m.offsetX, y + m.offsetY);
    return 0;
}

// ---- CSliderKnob --------------------------------------------------------------------

int CSliderKnob::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int event = message->GetId();
    const bool locked = disabled;
    if (event == kInputLeftDown && !locked) {
        // The place at the time of the press is kept, so a double click, which begins with a
        // press, can put the knob back where it stood then.
        savedX = x;
        savedY = y;
        return CButton::HandleEvent(message);
    }
    // Either event on the knob toggles the lock and puts the knob on the saved spot, where
    // PlaceKnob holds it until it is unlocked.
    if (event == kInputRightUp || event == kInputLeftDoubleClick) {
        if (event == kInputRightUp && !locked) {
            savedX = x;
            savedY = y;
        }
        const int mx = message->GetInt(CUiInputEvent::kXOffset);
        const int my = message->GetInt(CUiInputEvent::kYOffset);
        if (HitTest(mx, my)) {
            if (locked)
                Enable();
            else
                DisableButton(*this);
            x = savedX;
            y = savedY;
            return kEventTaken;
        }
    }
    return CButton::HandleEvent(message);
}

// ---- CRangeSlider -------------------------------------------------------------------

CRangeSlider::CRangeSlider(float min, float max, float v, float s, const std::string& leftArrowFile,
                           const std::string& rightArrowFile, const std::string& knobFile,
                           const std::string& barFile)
    : CSprite(barFile), value(v), step(s), minimum(min), maximum(max) {
    leftArrow = std::make_unique<CButton>(leftArrowFile, 0, -1);
    rightArrow = std::make_unique<CButton>(rightArrowFile, 1, -1);
    knob = std::make_unique<CSliderKnob>(knobFile);
    minCap = std::make_unique<CSprite>("gfx\\interface\\mincap.bmp");
    maxCap = std::make_unique<CSprite>("gfx\\interface\\maxcap.bmp");
    for (CSprite* p : {static_cast<CSprite*>(leftArrow.get()), static_cast<CSprite*>(rightArrow.get()),
                       static_cast<CSprite*>(knob.get()), minCap.get(), maxCap.get()})
        p->SetTargetSurface(target);
    SetPosition(0, 0);
}

CRangeSlider::~CRangeSlider() = default;

void CRangeSlider::PlaceKnob() {
    const int w = GetFrameWidth(), h = GetHeight();
    if (knob->IsLocked()) {
        knob->SetPosition(knob->savedX, knob->savedY);
        return;
    }
    // An empty range keeps the knob at the bar's left end.
    const float range = maximum - minimum;
    // For a bar at x 100, 200 wide, with range 0 to 100 and value 25, the fraction is 0.25 and a
    // 16-pixel knob goes to 142, centred on 150.
    const float f = range != 0.0f ? (value - minimum) / range : 0.0f;
    knob->SetPosition(x + static_cast<int>(static_cast<float>(w) * f) - knob->GetFrameWidth() / 2,
                      y + h / 2 - knob->GetHeight() / 2);
}

void CRangeSlider::SetPosition(int px, int py) {
    CSprite::SetPosition(px, py);
    const int w = GetFrameWidth(), h = GetHeight();
    for (CButton* a : {leftArrow.get(), rightArrow.get()}) a->SetTargetSurface(target);
    knob->SetTargetSurface(target);
    minCap->SetTargetSurface(target);
    maxCap->SetTargetSurface(target);
    leftArrow->SetPosition(x - leftArrow->GetFrameWidth() - 8, y + h / 2 - leftArrow->GetHeight() / 2);
    rightArrow->SetPosition(x + w + 8, y + h / 2 - rightArrow->GetHeight() / 2);
    PlaceKnob();
    minCap->SetPosition(x + static_cast<int>(static_cast<float>(w) * lowLimit) - minCap->GetFrameWidth() / 2,
                        y + h / 2 - minCap->GetHeight() / 2);
    maxCap->SetPosition(x + static_cast<int>(static_cast<float>(w) * highLimit) - maxCap->GetFrameWidth() / 2,
                        y + h / 2 - maxCap->GetHeight() / 2);
}

bool CRangeSlider::HitTest(int px, int py) {
    const int w = GetFrameWidth(), h = GetHeight();
    // The bar is hit from one height above to one below: with y 50 and h 10, rows 40 to 69.
    return px >= x && px < x + w && py >= y - h && py < y + 2 * h;
}

int CRangeSlider::Draw(int pass) {
    SetPosition(x, y);
    CSprite::Draw(pass);
    if (lowLimit > 0.0f) minCap->Draw(pass);
    if (highLimit < 1.0f) maxCap->Draw(pass);
    if (arrowsShown) {
        leftArrow->Draw(pass);
        rightArrow->Draw(pass);
    }
    knob->Draw(pass);
    return 0;
}

int CRangeSlider::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int event = message->GetId();
    if (event == kInputLeftUp && !knob->IsLocked() && knob->IsDown()) {
        knob->SetUp();
        return kEventTaken;
    }
    PlaceKnob();
    int answer = kEventNotTaken;
    if (arrowsShown) {
        leftArrow->Enable();
        rightArrow->Enable();
        if (knob->IsLocked()) {
            DisableButton(*leftArrow);
            DisableButton(*rightArrow);
        }
        // Only the arrows offered this event count as fired.
        leftArrow->fired = rightArrow->fired = false;
        // The first to take the event ends the chain. CButton does not take ticks, so these reach
        // both arrows and the knob, which lets a held arrow fire its repeats.
        answer = leftArrow->HandleEvent(message);
        if (answer == kEventNotTaken) answer = rightArrow->HandleEvent(message);
        if (answer == kEventNotTaken) answer = knob->HandleEvent(message);
        // The inner std::max keeps the bounds in order, as std::clamp requires, should maximum lie
        // below minimum.
        if (leftArrow->fired) value = std::clamp(value - step, minimum, std::max(minimum, maximum));
        if (rightArrow->fired) value = std::clamp(value + step, minimum, std::max(minimum, maximum));
    } else {
        answer = knob->HandleEvent(message);
    }
    if (answer == kEventNotTaken && (event == kTickLoop || event == kInputLeftHeld) && knob->IsDown()) {
        int mx = 0, my = 0;
        CInputAccess::GetMousePos(mx, my);
        if (event == kInputLeftHeld) mx = message->GetInt(CUiInputEvent::kXOffset);
        const int w = std::max(GetFrameWidth(), 1);
        // The mouse column becomes a fraction of the bar, held between the two limits: with the
        // bar at 100, 200 wide, and the mouse at 150, it is 0.25, which in a range of 0 to 10
        // gives 2.5. The knob follows at the next PlaceKnob.
        const float f = std::clamp(static_cast<float>(mx - x) / static_cast<float>(w), lowLimit, highLimit);
        value = std::clamp(minimum + f * (maximum - minimum), minimum, std::max(minimum, maximum));
        dragging = true;
        return kEventTaken;
    }
    if (!knob->IsDown()) dragging = false;
    return answer;
}
