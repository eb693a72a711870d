/*
 * Asks the player to confirm a disbanding and carries it out on OK. The country creates the dialog
 * with a flag and itself as owner; the dialog wraps the text, sizes its window to fit and draws
 * the text once into the window image. A click on OK calls back into the country with the flag,
 * while Cancel only asks to be deleted. The country then posts the request for its current
 * division and resets selection and windows if the unit goes too.
 */
#include "screen/ConfirmDialog.h"

#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "screen/PanelWindow.h"
#include "screen/PlayerCountry.h"

namespace {

constexpr int kEnter = 13, kEscape = 14;
constexpr int kMilitaryOverviewWindow = 26;

} // namespace

// Fills each line with as many words as fit. If the width holds ten equal letters, "aa bbb cccc"
// becomes "aa bbb" and "cccc", as joining all three would take eleven. Runs of spaces shrink to
// one.
std::vector<std::string> WrapText(const std::string& text, const CFont& font, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto fits = [&](const std::string& s) { return font.GetTextWidth(s.c_str()) <= width; };
    auto flushWord = [&] {
        if (word.empty()) return;
        const std::string joined = line.empty() ? word : line + " " + word;
        // A word wider than the limit still gets a line of its own; it is never split.
        if (line.empty() || fits(joined)) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
        word.clear();
    };
    for (char c : text) {
        if (c == '\n') {
            flushWord();
            // Pushed even when empty, so a blank line in the text is kept. A newline at the very
            // end adds no further line.
            lines.push_back(line);
            line.clear();
        } else if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

CConfirmDialog::CConfirmDialog(const std::string& text, int flag, CPlayerCountry* owner)
    : m_Flag(flag), m_Owner(owner) {
    m_Lines = WrapText(text, FontProformaB12, kTextWidth);
    const int lineHeight = FontProformaB12.IsLoaded() ? FontProformaB12.GetLineHeight() : 12;
    m_TextHeight = static_cast<int>(m_Lines.size()) * lineHeight;
    const int h = m_TextHeight;
    // Centred on the screen, with 136 pixels of height beyond the text. Two lines of 14 pixels
    // give a height of 164, so on a screen 768 high the top lies at 302.
    const WindowPos pos{CGfxAccess::GetScreenWidth() / 2 - kWidth / 2, CGfxAccess::GetScreenHeight() / 2 - (h + 136) / 2};
    Init(&pos, kWidth, h + 136, 16);
    DrawFrame();
    const uint16_t white = PackColor(255, 255, 255);
    if (image) {
        if (FontCorvanell36.IsLoaded())
            FontCorvanell36.DrawTextCentred(CTextDb::GetText("DWMLORD"), kWidth / 2, 18, image, white);
        if (FontProformaB12.IsLoaded()) {
            int y = 50;
            for (const std::string& line : m_Lines) {
                FontProformaB12.DrawText(line.c_str(), 16, y, image, white);
                y += lineHeight;
            }
            FontProformaB12.DrawTextCentred(CTextDb::GetText("DWAREYOUSURE1"), kWidth / 2, h + 74, image, white);
            FontProformaB12.DrawTextCentred(CTextDb::GetText("DWAREYOUSURE2"), kWidth / 2, h + 88, image, white);
        }
    }
    m_Ok = new CTextButton(CTextDb::GetText("OK"), &FontProformaB12, 0);
    m_Ok->hotKey = kEnter;
    m_Cancel = new CTextButton(CTextDb::GetText("CANCEL"), &FontProformaB12, 0);
    m_Cancel->hotKey = kEscape;
    PlaceButtons();
}

CConfirmDialog::~CConfirmDialog() {
    delete m_Ok;
    delete m_Cancel;
}

void CConfirmDialog::PlaceButtons() {
    // Worked out from the window's present position, and again on each draw, so the buttons follow
    // the window when it moves.
    const int top = y + m_TextHeight + 106;
    m_Ok->SetPosition(x + 240 - m_Ok->GetFrameWidth() / 2, top);
    m_Cancel->SetPosition(x + 80 - m_Cancel->GetFrameWidth() / 2, top);
}

int CConfirmDialog::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    const int okAnswer = m_Ok->HandleEvent(message);
    // The click is read from the flag, not the answer, and OK must be looked at before its answer
    // is returned.
    if (m_Ok->clicked) {
        if (m_Owner) m_Owner->DoDisband(m_Flag);
        return kEventDeleteMe;
    }
    if (okAnswer != kEventNotTaken) return okAnswer;
    const int cancelAnswer = m_Cancel->HandleEvent(message);
    if (m_Cancel->clicked) return kEventDeleteMe;
    return cancelAnswer;
}

int CConfirmDialog::Draw(int pass) {
    CWindow::Draw(pass);
    PlaceButtons();
    m_Ok->Draw(pass);
    m_Cancel->Draw(pass);
    return 0;
}

// ---- the player country's disband confirmation --------------------------------------------------

void CPlayerCountry::ConfirmDisband(int flag, const std::string& text) {
    // Removes an earlier dialog first, so there is one at most. The given text is used only for a
    // flag other than 0.
    delete m_ConfirmDialog;
    m_ConfirmDialog = new CConfirmDialog(flag == 0 ? std::string(CTextDb::GetText("CONFIRMDISBAND")) : text, flag, this);
}

void CPlayerCountry::DoDisband(int flag) {
    if (flag != 0) return;
    const CObjectId id = currentDivision;
    auto* division = id.IsNull() ? nullptr : dynamic_cast<CDivision*>(CIdTable::FindById(id));
    if (!division) return;
    CUnit* unit = division->unit;
    // Only fills an empty selection; units the player has already chosen stay selected.
    if (m_Selection.IsEmpty() && unit) SelectUnit(unit);
    WindowBack();
    // The host may carry out the request at once: what it removes is looked
    // up again rather than touched.
    const bool last = unit && unit->DivisionCount() == 1;
    // Taken before posting, like the division count: afterwards the unit may be gone or its count
    // may have dropped.
    const CObjectId unitId = unit ? unit->GetId() : CObjectId();
    PostDisbandDivision(*division, 0);
    if (last) {
        // A unit that loses its only division is disbanded as well, provided it can still be
        // found. The selection and window history are then cleared, as they may still refer to it.
        if (auto* stillThere = dynamic_cast<CUnit*>(CIdTable::FindById(unitId))) PostDisbandUnit(*stillThere);
        m_Selection.DeselectAll();
        ClearWindowHistory();
        OpenWindow(kMilitaryOverviewWindow, true);
    }
}
