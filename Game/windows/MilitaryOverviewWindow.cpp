#include "windows/MilitaryOverviewWindow.h"

#include "core/FormatText.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "military/Unit.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Province.h"

CMilitaryUnitRow::CMilitaryUnitRow(CPanelWindow* window, const CObjectId& u, Handler handler)
    : unit(u), m_Window(window), m_Handler(std::move(handler)) {
    symbol = std::make_unique<CSprite>("gfx\\interface\\navy_army.bmp");
    symbol->SetFrameCount(2);
    background = std::make_unique<CDrawnButton>(198, 29, nullptr);
}

CMilitaryUnitRow::~CMilitaryUnitRow() = default;

CUnit* CMilitaryUnitRow::GetUnit() const { return milwin::UnitOf(unit); }

int CMilitaryUnitRow::GetHeight() const { return background->GetHeight() + 2; }

int CMilitaryUnitRow::HandleEvent(CZUEvent* message) {
    background->SetPosition(x, y);
    const int answer = background->HandleEvent(message);
    if (!m_Handler) return answer;
    return m_Handler(*this, message, answer);
}

int CMilitaryUnitRow::Draw(int pass) {
    shownPlace.clear();
    const CUnit* shown = GetUnit();
    if (!shown) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    symbol->SetFrame(shown->IsArmy() ? 1 : 0);
    symbol->SetPosition(x + 6, y + 5);
    symbol->Draw(pass);
    const uint16_t nameColour =
        shown->assignedLeader ? windowkit::White() : CGfxAccess::PackColor(220, 220, 220);
    if (FontProformaB12.IsLoaded()) {
        const std::string name = CTextItem::CutToWidth(&FontProformaB12, shown->GetName(), 194 - 30);
        FontProformaB12.DrawText(name.c_str(), x + 30, y, BackImage, nameColour);
    }
    windowkit::Left(FontProforma12, FormatText("%d", shown->DivisionCount()), x + 178, y + 13, windowkit::White());
    const CProvince* here = FindProvince(shown->province);
    const CProvince* to = FindProvince(shown->GetDestination());
    const char* hereName = here ? here->GetName() : "";
    if (shown->path.IsEmpty() || !to)
        shownPlace = FormatText("(%s)", hereName);
    else
        shownPlace = FormatText("(%s - %s)", hereName, to->GetName());
    windowkit::Left(FontProforma12, shownPlace, x + 30, y + 13, windowkit::Black());
    return 0;
}
