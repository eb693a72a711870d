/*
 * Shows the owner's clipper and steamer convoys beside the need for them, and posts a change of
 * one convoy when a button is clicked. Opening the window rebuilds its list with a row for each
 * state outside the capital's cluster, and a row works out its goods and blockade share afresh
 * whenever it draws. Events pass through buttons, list, check box and base window in that order
 * until one takes them. Opening copies the autoConvoys option into the check box, and event
 * handling copies the box back into the option.
 */
#include "windows/ConvoyWindow.h"

#include <algorithm>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"

using namespace econwin;

namespace {

// The deltas (steamers, clippers) of the four buttons.
constexpr float kDeltas[4][2] = {{0.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {-1.0f, 0.0f}};

// Points into the config file's own record, so a write through it changes the option itself. Null
// when there is no config file; callers test for that.
ConfigRecord* Options() {
    CConfigFile* config = GetConfigFile();
    return config ? &config->Record() : nullptr;
}

} // namespace

// ---- CConvoyStateRow ------------------------------------------------------------------------

CConvoyStateRow::CConvoyStateRow(CConvoyWindow* window, int p) : province(p), m_Window(window) {
    background = std::make_unique<CSprite>("gfx\\interface\\bground_resourcelist.bmp");
}

CConvoyStateRow::~CConvoyStateRow() = default;

// Adds up output per good over the state's provinces and then its factories, so a good made by
// both gets one combined total. Nothing is cached: Draw runs the whole sum again for its row. The
// result is empty when the province, its state or the window's owner is missing.
std::vector<int> CConvoyStateRow::TopGoods() const {
    std::vector<int> top;
    const CProvince* p = FindProvince(province);
    const CCountry* c = m_Window->GetOwner();
    if (!p || !p->state || !c) return top;
    float totals[kGoodsCount] = {};
    // Every producer's output is computed for the row's province.
    for (CProvince* q : *p->state)
        if (q && q->resourceBuilding && q->goods >= 0 && q->goods < kGoodsCount)
            totals[q->goods] += q->resourceBuilding->ComputeOutput(*c, p, false);
    for (CBuilding* factory : p->state->factories) {
        if (!factory) continue;
        const int type = factory->GetType();
        // The type indexes FactoryOutputGood, so it is checked before the lookup, and the good
        // found there is checked again before it indexes totals.
        if (type < 0 || type >= kBuildingTypeCount) continue;
        const int good = FactoryOutputGood[type];
        if (good >= 0 && good < kGoodsCount) totals[good] += factory->ComputeOutput(*c, p, false);
    }
    std::vector<SFloatRecord> records;
    for (int g = 0; g < kGoodsCount; ++g) records.push_back({g, totals[g]});
    SortRecordsByFloat(records); // equal totals keep goods order
    for (const SFloatRecord& r : records) {
        // The records are sorted, so the first total not above 0 ends the search. Totals of 4, 2.5
        // and 0 give two goods.
        if (top.size() == 3 || !(r.value > 0.0f)) break;
        top.push_back(r.key);
    }
    return top;
}

// A province that is missing or has no cluster counts as not blockaded, and the row then shows 0%.
float CConvoyStateRow::BlockadeShare() const {
    const CProvince* p = FindProvince(province);
    return p && p->cluster ? p->cluster->blockadeShare : 0.0f;
}

int CConvoyStateRow::Draw(int pass) {
    const CProvince* p = FindProvince(province);
    if (!p || !p->state) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    FontProforma12.DrawText(p->state->GetName(), x, y, BackImage, Black());
    const std::vector<int> top = TopGoods();
    // The largest good goes rightmost and the next ones follow 28 px further left each, so a row
    // with one good fills only the place at x + 146.
    const int goodsX[3] = {x + 146, x + 118, x + 90};
    for (size_t i = 0; i < top.size(); ++i) DrawGoodsIcon(GoodsIcons(m_Window->GetOwner()), top[i], goodsX[i], y - 2);
    // The share is a fraction, so 0.25 is written as 25%. The text is right aligned to end 4 px
    // before the row's 198 px edge.
    FontProforma12.DrawTextRight(FormatText("%.f%%", BlockadeShare() * 100.0f).c_str(), x + 194, y, BackImage,
                                 Black());
    return 0;
}

// Reacts to the release of the left button inside the row by moving the map to the row's province.
// Any other message is left untaken so that it can still reach something else.
int CConvoyStateRow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftUp) return kEventNotTaken;
    const CProvince* p = FindProvince(province);
    if (!p || !p->state) return kEventNotTaken;
    if (!HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        return kEventNotTaken;
    ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
    return kEventTaken;
}

// Lists the provinces that have a resource building, then a dashed line, then the factories or a
// text saying there are none. The figure after each slash is level times 5 with the fraction cut
// off, so level 2.5 gives 12.
const char* CConvoyStateRow::GetInstantTooltip() const {
    const CProvince* p = FindProvince(province);
    if (!p || !p->state) return nullptr;
    std::string text;
    for (CProvince* q : *p->state) {
        if (!q || !q->resourceBuilding) continue;
        const CBuilding& b = *q->resourceBuilding;
        text += FormatText("%s [%d] [%s: %d/%d]\n", q->GetName(), q->GetPopCount(), GoodsName(q->goods),
                           b.GetWorkerCount(), static_cast<int>(b.level * 5.0f));
    }
    text += "--------------------------\n";
    if (p->state->factories.IsEmpty()) {
        text += Text("STATEIW_NOFAC");
    } else {
        for (CBuilding* factory : p->state->factories) {
            if (!factory) continue;
            // The name may be null, and an empty string stands in for it because %s must not be
            // given a null pointer.
            const char* name = BuildingTypeName(factory->GetType());
            text += FormatText("%s %d/%d\n", name ? name : "", factory->GetWorkerCount(),
                               static_cast<int>(factory->level * 5.0f));
        }
    }
    return Tooltip(std::move(text));
}

// ---- CConvoyWindow --------------------------------------------------------------------------

CConvoyWindow::CConvoyWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_SteamerIcon = std::make_unique<CSprite>("gfx\\interface\\transp_icon_steam.bmp");
    m_ClipperIcon = std::make_unique<CSprite>("gfx\\interface\\transp_icon_clipper.bmp");
    m_Background = std::make_unique<CSprite>("gfx\\interface\\bground_convoy.bmp");
    // The captions follow the order of kDeltas: add and remove a clipper, then add and remove a
    // steamer. The same index picks the button, its position and its deltas.
    const char* captions[4] = {"ADD", "REMOVE", "ADD", "REMOVE"};
    for (int i = 0; i < 4; ++i) m_Buttons[i] = std::make_unique<CTextButton>(Text(captions[i]), &FontProformaB12, 72);
    m_List = std::make_unique<CScrollList>(204, 310, 0, 0);
    m_AutoConvoys = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
    // The box has to keep its state between clicks, because HandleEvent reads IsDown as the value
    // of the option.
    m_AutoConvoys->momentary = false;
    m_AutoConvoys->solid = true;
    Layout();
}

CConvoyWindow::~CConvoyWindow() {
    if (m_List) m_List->DeleteAllItems();
}

// Places the children relative to the window's current x and y; it runs again before events and
// drawing so that they follow a moved window. Buttons are centred on the given x, so a frame 72 px
// wide in the first column starts at x + 56. Buttons, list and box must already exist.
void CConvoyWindow::Layout() {
    const int centres[4][2] = {{x + 92, y + 118}, {x + 92, y + 140}, {x + 174, y + 118}, {x + 174, y + 140}};
    for (int i = 0; i < 4; ++i)
        m_Buttons[i]->SetPosition(centres[i][0] - m_Buttons[i]->GetFrameWidth() / 2, centres[i][1]);
    m_List->SetPosition(x + 16, y + 230);
    m_AutoConvoys->SetPosition(x + 16, y + 558);
}

int CConvoyWindow::OnOpen() {
    m_List->DeleteAllItems();
    if (CCountry* c = m_Owner) {
        const CProvinceCluster* capital = c->GetCapitalCluster();
        for (CState* state : c->states) {
            if (!state || state->IsEmpty()) continue;
            const CProvince* first = state->GetFirstProvince();
            // A state is judged by its first province alone: if that one lies in the capital's
            // cluster, the state gets no row.
            if (!first || first->cluster == capital) continue;
            auto* row = new CConvoyStateRow(this, state->GetFirstProvinceId());
            row->target = BackImage;
            m_List->AddTail(row);
        }
    }
    m_List->ScrollToTop();
    if (m_Owner) m_Owner->SetTitleText(Text("CONI_HEAD"));
    // The box must take over the saved option here. HandleEvent writes the box back on every
    // message, so a stale box would overwrite the setting.
    const ConfigRecord* options = Options();
    if (options && options->autoConvoys)
        m_AutoConvoys->SetDown();
    else
        m_AutoConvoys->SetUp();
    Layout();
    return 0;
}

int CConvoyWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = kEventNotTaken;
    CCountry* c = m_Owner;
    for (int i = 0; i < 4 && answer == kEventNotTaken; ++i) {
        CTextButton& b = *m_Buttons[i];
        // The button is enabled first and disabled again if the change is not possible, so it
        // recovers as soon as the country can make it. The loop ends once a button takes the
        // event; Draw repeats the test for all four.
        b.Enable();
        if (!c || !c->CanChangeConvoys(kDeltas[i][0], kDeltas[i][1])) DisableButton(b);
        answer = b.HandleEvent(message);
        if (b.clicked && c) c->PostBuildConvoys(kDeltas[i][0], kDeltas[i][1]);
    }
    if (answer == kEventNotTaken) answer = m_List->HandleEvent(message);
    if (answer == kEventNotTaken) answer = m_AutoConvoys->HandleEvent(message);
    if (ConfigRecord* options = Options()) options->autoConvoys = m_AutoConvoys->IsDown() ? 1 : 0;
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CConvoyWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CCountry* c = m_Owner;
    if (!c) return 0;
    Layout();
    const uint16_t grey = Grey(), white = White(), black = Black();
    m_Background->SetPosition(x + 22, y + 71);
    m_Background->Draw(pass);
    m_ClipperIcon->SetPosition(x + 90, y + 17);
    m_ClipperIcon->Draw(pass);
    m_SteamerIcon->SetPosition(x + 140, y + 17);
    m_SteamerIcon->Draw(pass);
    FontProforma12.DrawTextCentred(Text("CONI_CLIPPER"), x + 108, y + 58, BackImage, grey);
    FontProforma12.DrawTextCentred(Text("CONI_STEAMER"), x + 160, y + 58, BackImage, grey);
    // One need figure serves both columns and the coverage below; it is not split by kind.
    const float need = static_cast<float>(c->CountConvoyNeed());
    const struct {
        const char* label;
        float clippers, steamers;
        uint16_t colour;
    } rows[3] = {{"CONI_RUNNING", c->clipperConvoys, c->steamerConvoys, white},
                 {"CONI_NEEDED", need, need, black},
                 {"CONI_AVAIL", c->stock[kGoodsClipperConvoy], c->stock[kGoodsSteamerConvoy], grey}};
    for (int i = 0; i < 3; ++i) {
        const int ry = y + 74 + 13 * i;
        FontProforma12.DrawText(Text(rows[i].label), x + 30, ry, BackImage, grey);
        FontProforma12.DrawTextCentred(FormatText("%.f", rows[i].clippers).c_str(), x + 108, ry, BackImage,
                                       rows[i].colour);
        FontProforma12.DrawTextCentred(FormatText("%.f", rows[i].steamers).c_str(), x + 160, ry, BackImage,
                                       rows[i].colour);
    }
    for (auto& b : m_Buttons) {
        b->Enable();
        // The index comes from the element's place in the array and selects the matching deltas.
        const int i = static_cast<int>(&b - &m_Buttons[0]);
        if (!c->CanChangeConvoys(kDeltas[i][0], kDeltas[i][1])) DisableButton(*b);
        b->Draw(pass);
    }
    Line(x + 12, y + 199, x + 230, y + 199, grey);
    FontProforma12.DrawTextRight(Text("CONI_EFF"), x + 132, y + 177, BackImage, grey);
    FontProforma12.DrawText(FormatText("%.f%%", c->GetConvoyCoverage(c->CountConvoyNeed()) * 100.0f).c_str(),
                            x + 136, y + 177, BackImage, white);
    FontProforma12.DrawTextRight(Text("CONI_PRIM"), x + 164, y + 206, BackImage, grey);
    FontProforma12.DrawTextRight(Text("CONI_BLOC"), x + 212, y + 206, BackImage, grey);
    m_List->Draw(pass);
    Line(x + 16, y + 554, x + 230, y + 554, grey);
    m_AutoConvoys->Draw(pass);
    FontProforma12.DrawText(Text("AUTOCONVOY"), x + 46, y + 560, BackImage, black);
    return 0;
}

CListItem* CConvoyWindow::RowAt(int px, int py) const {
    // The list's own area is tested first, so a row whose rectangle reaches beyond it is not found
    // there. The right and lower edges do not count, so a point on the border of two rows belongs
    // to the lower one.
    if (!m_List->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_List)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CConvoyWindow::GetInstantTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetInstantTooltip() : nullptr;
}

const char* CConvoyWindow::GetDelayedTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetDelayedTooltip() : nullptr;
}
