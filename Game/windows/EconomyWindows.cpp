/*
 * Creates the economy windows by id and holds the small helpers they draw and label with. The
 * helpers work on shared state: the back buffer, the player's goods icons and one static tooltip
 * string. ProducerList gathers a good's output from a country's provinces and its states'
 * factories into plain text, ready to be shown as a tooltip.
 */
#include "windows/EconomyWindows.h"

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Palette.h"
#include "gfx/Sprite.h"
#include "screen/PlayerCountry.h"
#include "windows/BudgetWindow.h"
#include "windows/ConvoyWindow.h"
#include "windows/ProductionSliderWindow.h"
#include "windows/ProductionWindow.h"
#include "windows/TradeWindow.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Province.h"
#include "world/State.h"

// Each call makes a new window, and the caller takes over the raw pointer.
CPanelWindow* MakeEconomyWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CTradeWindow::kId: return new CTradeWindow(owner);
    case CProductionWindow::kId: return new CProductionWindow(owner);
    case CConvoyWindow::kId: return new CConvoyWindow(owner);
    case CProductionSliderWindow::kId: return new CProductionSliderWindow(owner);
    case CBudgetWindow::kId: return new CBudgetWindow(owner);
    default: return nullptr;
    }
}

namespace econwin {

// The static string outlives the call, which is what lets a bare pointer be returned. Each call
// overwrites it for every holder of an earlier pointer.
const char* Tooltip(std::string text) {
    static std::string buffer;
    buffer = std::move(text);
    return buffer.c_str();
}

const char* Text(const char* key) { return CTextDb::GetText(key); }

uint16_t White() { return CGfxAccess::PackColor(255, 255, 255); }
uint16_t Black() { return CGfxAccess::PackColor(0, 0, 0); }
uint16_t Grey() { return CGfxAccess::PackColor(116, 101, 94); }
uint16_t LightBlue() { return CGfxAccess::PackColor(208, 232, 248); }

// The pen colour belongs to the shared back buffer, so it is put back afterwards and later drawing
// is not tinted.
void Line(int x1, int y1, int x2, int y2, uint16_t colour) {
    if (!BackImage) return;
    const uint16_t pen = BackImage->penColor;
    BackImage->penColor = colour;
    BackImage->DrawLine(x1, y1, x2, y2);
    BackImage->penColor = pen;
}

CSprite* GoodsIcons(const CPlayerCountry* player) { return player ? player->GetGoodsIcons() : nullptr; }

void DrawGoodsIcon(CSprite* icons, int good, int x, int y) {
    if (!icons || good < 0 || good >= CPlayerCountry::kGoodsIconFrames) return;
    icons->SetFrame(good);
    icons->SetPosition(x, y);
    icons->Draw(0);
}

std::string ProducerList(const CCountry& country, int good) {
    std::string text;
    for (int id : country.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || !p->resourceBuilding || p->goods != good) continue;
        // The name is padded to 30 characters to line up the outputs, which show two decimals: 1.5
        // is written as 1.50.
        text += FormatText("%-30s %.2f\n", p->GetName(), p->resourceBuilding->lastOutput);
    }
    for (CState* state : country.states) {
        if (!state) continue;
        for (CBuilding* factory : state->factories) {
            if (!factory) continue;
            const int type = factory->GetType();
            // The type is checked against the table's bounds before it is used as an index.
            if (type < 0 || type >= kBuildingTypeCount || FactoryOutputGood[type] != good) continue;
            text += FormatText("%-30s %.2f\n", state->GetName(), factory->lastOutput);
        }
    }
    if (text.empty()) text = Text("NOT_PRODUCED_BY_US");
    return text;
}

// The image's key pixel flag is set by hand so that the ColorKey background is skipped when drawn;
// a heading without an image is passed over.
CButton* NewHeading(const char* key) {
    CButton* heading = CButton::CButtonText(Text(key), &FontProforma12, 0, -1, ColorKey, Black());
    heading->solid = true;
    if (heading->GetImage()) heading->GetImage()->hasKeyPixels = true;
    return heading;
}

} // namespace econwin
