/*
 * Shows one division, draws its figures and turns clicks and typing into orders posted through the
 * player's country. OnOpen copies the owner's current division id, and later calls look the
 * division up again from that id, so each must cope with its having gone. Layout places the
 * controls from the window's position and is run before drawing, event handling and tooltip hit
 * tests, which keeps what is seen and what is hit in step. Ships and land divisions share the
 * frame but differ in symbols, value lines and the reinforce button. An edited name is sent only
 * when the window closes.
 */
#include "windows/DivisionWindow.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "military/UnitWorld.h"
#include "screen/PlayerCountry.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Province.h"

using namespace milwin;

namespace {

std::string Key(const char* key) { return CTextDb::GetText(key); }

// The right and bottom edges are excluded: a sprite at x 10 with a frame width of 200 is hit from
// 10 to 209. The width is that of one frame, not of the whole strip.
bool Inside(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// Rounds to a whole number for display, so 12.6 is written as 13.
std::string Value(float v) { return FormatText("%.f", static_cast<double>(v)); }

} // namespace

// The frame counts 25 and 16 set here are passed again to DrawFrame in Draw, so they have to be
// changed together. Both buttons start parked and get real positions from the first Layout that
// has a division to show.
CDivisionWindow::CDivisionWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Reinforce = std::make_unique<CTextButton>(Key("DIVISION_REINFORCE"), &FontProformaB12, 200);
    m_Disband = std::make_unique<CTextButton>(Key("DIVISION_DISBAND"), &FontProformaB12, 200);
    m_TypeIcon = std::make_unique<CSprite>("gfx\\interface\\units.bmp");
    m_TypeIcon->SetFrameCount(25);
    m_ExtraIcon = std::make_unique<CSprite>("gfx\\interface\\attachments.bmp");
    m_ExtraIcon->SetFrameCount(16);
    m_Name = std::make_unique<CEditField>(0, 0, 204, 63, &FontCorvanell30, BackImage, "");
    m_Name->SetColorCode("%777");
    m_ValuesPanel = std::make_unique<CBoxPanel>(214, 418, nullptr);
    m_LandSymbols = std::make_unique<CSprite>("gfx\\interface\\armysymbols_vertical.bmp");
    m_NavalSymbols = std::make_unique<CSprite>("gfx\\interface\\navysymbols_vertical.bmp");
    m_AttritionPanel = std::make_unique<CBoxPanel>(214, 20, nullptr);
    windowkit::Park(*m_Reinforce);
    windowkit::Park(*m_Disband);
}

CDivisionWindow::~CDivisionWindow() = default;

// Only the id is kept between calls, never a pointer, so a division removed meanwhile is met as a
// null result here. Callers test for it before use.
CDivision* CDivisionWindow::GetDivision() const { return DivisionOf(m_Division); }

// Draw and GetInstantTooltip both take their inputs from here, so the percentage shown and its
// explanation rest on the same two numbers.
void CDivisionWindow::AttritionInputs(const CDivision& division, int& forts, int& stack) const {
    forts = stack = 0;
    const CUnit* unit = division.unit;
    const CProvince* p = unit ? unit->GetProvince() : nullptr;
    if (!p) return;
    forts = EnemyFortSum(*p, division.owner);
    stack = CountDivisionsIn(*p);
}

// The focus flags are cleared again after the text is set, so the field always starts without a
// caret and takes no typing until it is given focus. Without a division the field and the title
// are left empty.
int CDivisionWindow::OnOpen() {
    m_Division = m_Owner ? m_Owner->currentDivision : CObjectId();
    CDivision* d = GetDivision();
    m_Name->focused = false;
    m_Name->caretShown = false;
    m_Name->Clear();
    m_Name->SetText(d ? d->GetName() : "");
    m_Name->focused = false;
    m_Name->caretShown = false;
    if (m_Owner) m_Owner->SetTitleText(d ? d->GetName() : "");
    return 0;
}

void CDivisionWindow::OnClose() {
    CDivision* d = GetDivision();
    // Only the player's own divisions: another machine refuses the rest.
    if (!d || d->owner != m_Owner) return;
    // No comparison is made here: the present name and the field's text are both handed over, even
    // when nothing was edited.
    PostRename(d->GetId(), d->GetId(), d->GetName(), m_Name->Text());
}

void CDivisionWindow::Layout(const CDivision& d) {
    const int w = GetFrameWidth();
    m_Disband->SetPosition(x + w / 2 - m_Disband->GetFrameWidth() / 2, y + 410);
    // A ship has no reinforce button. Parking it also undoes the position left by a land division
    // shown earlier.
    if (IsShip(d))
        windowkit::Park(*m_Reinforce);
    else
        m_Reinforce->SetPosition(x + w / 2 - m_Reinforce->GetFrameWidth() / 2, y + 450);
    // Centres the name by its text width, but caps the half width so that a long name starts no
    // further left than 16 pixels inside the window. At a width of 240 the cap is 104, which puts
    // the field at x + 16.
    const int half = std::min(m_Name->GetTextWidth() / 2, w / 2 - 16);
    m_Name->SetPosition(x + w / 2 - half, y + 76);
    m_AttritionPanel->SetPosition(x + 16, y + 100);
    m_ValuesPanel->SetPosition(x + 16, y + 116);
}

// Moves to a neighbour in the unit's division list, wrapping at both ends. Null entries are
// dropped first so that the index arithmetic meets only real divisions.
void CDivisionWindow::Step(int direction) {
    CDivision* d = GetDivision();
    if (!d || !d->unit || !m_Owner) return;
    std::vector<CDivision*> list;
    for (CDivision* each : d->unit->divisions)
        if (each) list.push_back(each);
    const int count = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (list[static_cast<size_t>(i)] == d) at = i;
    // This return also covers an empty list, which would otherwise lead to a division by zero in
    // the remainder below.
    if (at < 0) return;
    // The remainder of a negative number is negative in C++, hence the added count. With three
    // divisions, stepping back from 0 gives (-1 + 3) % 3 = 2, and stepping on from 2 gives 0.
    const int next = ((at + direction) % count + count) % count;
    // OnOpen reads the owner's current division, so the id has to be stored before the window is
    // opened again.
    m_Owner->currentDivision = list[static_cast<size_t>(next)]->GetId();
    m_Owner->OpenWindow(kId, true);
}

int CDivisionWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    // The records of the last draw are reset before the early return, so without a division they
    // are empty rather than stale. An icon is recorded only when DrawFrame reports success.
    shownLines.clear();
    shownType = shownExtra = -1;
    CDivision* d = GetDivision();
    if (!d) return 0;
    Layout(*d);
    const int w = GetFrameWidth();
    const uint16_t white = windowkit::White(), black = windowkit::Black();
    if (DrawFrame(*m_TypeIcon, d->type, 25, x + 100, y + 28)) shownType = d->type;
    // Type 0 means no extra icon. It is aligned with the right edge of the type icon: with frame
    // widths of 40 and 12 it starts at x + 128.
    if (d->extra != 0 &&
        DrawFrame(*m_ExtraIcon, d->extra, 16, x + 100 + m_TypeIcon->GetFrameWidth() - m_ExtraIcon->GetFrameWidth(),
                  y + 24))
        shownExtra = d->extra;
    if (d->partisan && GetCountryByIndex(kRebelCountry)) {
        CSprite flag(GetFlagBitmapName(kRebelCountry));
        flag.SetPosition(x + 100, y + 24);
        flag.Draw(pass);
    }
    // The back buffer is assigned anew at each draw, so the field doesn't depend on the pointer it
    // was given at construction.
    m_Name->target = BackImage;
    m_Name->Draw(pass);
    m_Disband->Draw(pass);
    const bool ship = IsShip(*d);
    if (!ship) m_Reinforce->Draw(pass);

    m_AttritionPanel->Draw(pass);
    int forts = 0, stack = 0;
    AttritionInputs(*d, forts, stack);
    windowkit::Left(FontProforma12, Key("DIV_ATTR"), x + 54, y + 102, black);
    windowkit::Right(FontProforma12, FormatText("%d%%", d->AttritionPercent(forts, stack)), x + w - 32, y + 102, white);

    m_ValuesPanel->Draw(pass);
    CSprite& symbols = ship ? *m_NavalSymbols : *m_LandSymbols;
    symbols.SetPosition(x + 30, y + 135);
    symbols.Draw(pass);

    // Records each line as it is drawn; the offset is relative to the window's top, so the stored
    // y doesn't change when the window moves.
    auto line = [&](const char* key, int dy, const std::string& value) {
        shownLines.push_back({Key(key), value, dy});
        windowkit::Left(FontProforma12, shownLines.back().label, x + 54, y + dy, black);
        windowkit::Right(FontProforma12, value, x + w - 32, y + dy, white);
    };
    if (ship) {
        line("BINFO_STRENGTH", 137, Value(d->strength));
        line("BINFO_ORG", 150, Value(d->EffectiveOrganisation()));
        line("BINFO_GA", 163, Value(d->GetLeaderGunAttack()));
        line("BINFO_TA", 176, Value(d->GetLeaderTorpedoAttack()));
        line("BINFO_SHOR", 189, Value(d->GetShoreBombardment()));
        line("BINFO_SD", 202, Value(d->GetLeaderDefense()));
        line("BINFO_MS", 228, Value(d->Speed()));
        line("BINFO_SU", 241, FormatText("%.1f$", static_cast<double>(d->SupplyConsumption())));
        line("BINFO_RANGE", 267, Value(d->GetRange()));
        line("BINFO_SDC", 280, Value(d->GetShockAttack()));
        line("BINFO_VIS", 293, Value(d->GetFireAttack()));
    } else {
        const CProvince* home = FindProvince(d->home);
        const char* culture = CultureName(d->culture);
        line("BINFO_STRENGTH", 135, Value(d->strength * 100.0f));
        line("BINFO_ORG", 150, Value(d->EffectiveOrganisation()));
        line("BINFO_ELAN", 165, Value(d->elan));
        line("BINFO_REL", 180, Value(d->GetLeaderReliability()));
        line("BINFO_FA", 195, Value(d->GetLeaderFireAttack()));
        line("BINFO_SA", 210, Value(d->GetLeaderShockAttack()));
        line("BINFO_DD", 225, Value(d->GetLeaderDefense()));
        line("BINFO_MS", 240, Value(d->Speed()));
        line("BINFO_SU", 255, FormatText("%.1f$", static_cast<double>(d->SupplyConsumption())));
        line("BINFO_QUALITY", 270, QualityName(d->quality));
        // CultureName may give null, which must not reach the std::string parameter.
        line("BINFO_CULTURE", 285, culture ? culture : "");
        line("BINFO_HOME", 300, home ? home->GetName() : "");
        line("BINFO_EXP", 315, FormatText("%.1f", static_cast<double>(d->experience)));
    }
    return 0;
}

// Offers the event to reinforce, disband, the name field and then the base window, stopping once
// one has taken it. Button states are worked out afresh each time, so they follow changes in the
// game.
int CDivisionWindow::HandleEvent(CZUEvent* message) {
    int answer = kEventNotTaken;
    CDivision* d = GetDivision();
    if (d && m_Owner) {
        Layout(*d);
        m_Reinforce->Enable();
        m_Disband->Enable();
        if (!m_Owner->CanReinforceInProvince(*d)) DisableButton(*m_Reinforce);
        if (d->unit && d->unit->battle) DisableButton(*m_Disband);
        bool done = false;
        if (!IsShip(*d)) {
            answer = m_Reinforce->HandleEvent(message);
            if (m_Reinforce->clicked) {
                m_Reinforce->clicked = false;
                m_Owner->PostReinforceDivision(*d);
                done = true;
            }
        }
        // After a reinforce click neither the disband button nor the name field sees the same
        // event.
        if (!done && !answer) {
            answer = m_Disband->HandleEvent(message);
            if (m_Disband->clicked) {
                m_Disband->clicked = false;
                // ConfirmDisband is not told which division is meant, so the shown one is made the
                // owner's current division first.
                m_Owner->currentDivision = m_Division;
                m_Owner->ConfirmDisband(0);
            }
        }
        if (!done && !answer && !CtrlDown) answer = m_Name->HandleEvent(message);
    }
    if (!answer) answer = CInfoWindow::HandleEvent(message);
    // The division may have vanished by now. Window 0 replaces this one only while it is still the
    // current window, so another window opened during the event stays.
    if (!GetDivision() && m_Owner && m_Owner->GetCurrentWindowId() == kId) m_Owner->OpenWindow(0, true);
    return answer;
}

const char* CDivisionWindow::GetInstantTooltip(int px, int py) {
    CDivision* d = GetDivision();
    if (!d || !m_Owner) return nullptr;
    Layout(*d);
    if (Inside(*m_AttritionPanel, px, py)) {
        int forts = 0, stack = 0;
        AttritionInputs(*d, forts, stack);
        return milwin::Tooltip(d->AttritionTooltip(forts, stack));
    }
    if (Inside(*m_Disband, px, py)) {
        const CUnitTypeRecord* model = WorldUnitModels().GetUnitModel(d->type, d->model);
        const double manpower = model ? d->strength * model->cost.manpower * 0.01 : 0.0;
        return milwin::Tooltip(FormatText(CTextDb::GetText("DISBAND_IRO"), manpower));
    }
    if (!IsShip(*d) && Inside(*m_Reinforce, px, py)) {
        // The flag is the one left by the last HandleEvent; it is not worked out again here.
        if (!m_Reinforce->disabled)
            return milwin::Tooltip(FormatText(CTextDb::GetText("DIV_RE_IRO_RIGHT"),
                                              static_cast<double>(d->ReinforcementManpower()),
                                              static_cast<double>(d->ReinforcementPrice())));
        // The first matching reason wins, and the unit test must stay in front because the next
        // one dereferences the unit. DIV_RE_IRO0 is left for a refusal that none of the tests
        // explains.
        const char* reason = !d->unit                       ? "DIV_RE_IRO1"
                             : !d->unit->HasSupplyLine()    ? "DIV_RE_IRO2"
                             : d->strength >= 100.0f ? "DIV_RE_IRO3"
                             : m_Owner->manpower < 1.0f     ? "DIV_RE_IRO4"
                                                            : "DIV_RE_IRO0";
        return milwin::Tooltip(Key(reason));
    }
    return nullptr;
}

const char* CDivisionWindow::GetDelayedTooltip(int px, int py) {
    CDivision* d = GetDivision();
    if (!d) return nullptr;
    Layout(*d);
    if (!IsShip(*d) && Inside(*m_Reinforce, px, py)) return milwin::Tooltip(Key("DIV_RE_DRO"));
    return nullptr;
}
