/*
 * Shows the player's states as a sortable list and one state as a list of its provinces, with
 * clicks that move the map and open further windows. Each window fills its list with freshly
 * allocated rows when it opens, and deletes them before a refill and on destruction. Rows hold a
 * province id instead of a pointer and look the province or state up again whenever they draw,
 * handle an event or build a tooltip. The selected province and the owner's pending subject carry
 * the choice from one window to the next, so both must be set before OpenWindow is called.
 */
#include "windows/StateWindows.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/ZUEvent.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/FactoryWindows.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/State.h"

using namespace windowkit;

namespace {

void SetEnabled(CButton& button, bool on) {
    if (on) {
        button.Enable();
    } else {
        button.disabled = true;
        button.ShowDisabled();
    }
}

// The x test comes first, so a sprite placed at -1000 or further left counts as hidden and is not
// asked for a hit.
bool Over(CSprite& sprite, int x, int y) {
    return sprite.x > -1000 && sprite.HitTest(x, y);
}

// Null both for an id without a province and for a province that belongs to no state, so callers
// have to check the result.
CState* StateOfProvince(int id) {
    const CProvince* p = ProvinceOf(id);
    return p ? p->state : nullptr;
}

// Selects the province, brings it into view and redraws the map.
void ShowOnMap(int id) {
    // An id without a province still changes the selection and redraws the map; just the scrolling
    // is left out.
    SelectProvince(id);
    if (const CProvince* p = ProvinceOf(id)) ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
}

// Asks the first item under the mouse for its tooltip and returns that answer even when it is
// null. The text belongs to the item, so the pointer must not be kept once the list is rebuilt.
const char* RowTooltipAt(CScrollList& list, int mx, int my, bool delayed) {
    if (!list.IsInside(mx, my)) return nullptr;
    for (CListItem* item : list)
        if (item->HitTest(mx, my)) {
            // Item tooltips take no coordinates, so the mouse position is left in the row before
            // the call; CStateRow needs it to tell whether the goods icon is hit. Other rows give
            // one text for their whole area and skip this.
            if (auto* row = dynamic_cast<CStateRow*>(item)) {
                row->mouseX = mx;
                row->mouseY = my;
            }
            return delayed ? item->GetDelayedTooltip() : item->GetInstantTooltip();
        }
    return nullptr;
}

} // namespace

// The counts are converted to float so that one comparison in Rebuild serves every key. A key that
// is neither pops nor provinces sorts by factories.
float StateSortValue(const CState& state, int key) {
    switch (key) {
    case CStateOverviewWindow::kByPops:
        return state.CountPops();
    case CStateOverviewWindow::kByProvinces:
        return static_cast<float>(state.GetCount());
    default:
        return static_cast<float>(state.factories.GetCount());
    }
}

// ---- CStateRow
// -----------------------------------------------------------------------------------

CStateRow::CStateRow(int id) : province(id) {
    // The face is 58 high while GetHeight reports 60, which leaves a gap of two pixels between
    // rows.
    face = new CDrawnButton(196, 58, nullptr);
    popIcons = Strip("gfx\\interface\\pops_small.bmp", 10);
    goods = Strip("gfx\\interface\\small_resources.bmp", 49);
    goods->SetPalette(::GetPalette("small_resources_palette.bmp"));
    // The goods frame is picked once, here, and Draw does not pick it again; the row has to be
    // made anew to show other goods.
    if (const CProvince* p = ProvinceOf(id)) SetFrameClamped(*goods, p->goods);
}

CStateRow::~CStateRow() {
    delete face;
    delete popIcons;
    delete goods;
}

int CStateRow::Draw(int) {
    const CProvince* q = ProvinceOf(province);
    // Cleared before the province check, so a row without a province reports no icons from an
    // earlier draw.
    lastIcons.clear();
    if (!q) return 0;
    DrawAt(*face, x, y);
    Left(FontProforma12, q->GetName(), x + 8, y + 3, Black());
    DrawAt(*goods, x + 5, y + 21);
    // The second number is five for each whole level. The cast comes before the multiplication, so
    // a level of 2.8 would give 2 * 5 = 10 and not 14.
    if (const CBuilding* r = q->resourceBuilding)
        Left(FontProforma12,
             FormatText("%d/%d", r->GetWorkerCount(), static_cast<int>(r->level) * 5), x + 35,
             y + 29, White());
    // Flags reduce the pops to one icon per type, however many pops share it. The range test keeps
    // the type inside the ten entries of the array.
    bool present[10] = {};
    for (const CPop* pop : q->pops)
        if (pop && pop->type >= 0 && pop->type < 10) present[pop->type] = true;
    const int w = popIcons->GetFrameWidth();
    // Icons run from right to left, lowest type first, and k moves on only for types that are
    // present. With a frame width of 10 the first sits at x + 180 and the second at x + 170, with
    // no holes between.
    for (int type = 0, k = 1; type < 10; ++type) {
        if (!present[type]) continue;
        popIcons->SetFrame(type);
        DrawAt(*popIcons, x + 190 - k * w, y + 16);
        lastIcons.push_back({type, x + 190 - k * w});
        ++k;
    }
    return 0;
}

int CStateRow::HandleEvent(CZUEvent* message) {
    // The face takes the row's current position first, so the event is tested where the row is now
    // and not where the face was last drawn.
    face->SetPosition(x, y);
    const int answer = face->HandleEvent(message);
    if (face->clicked) {
        // The province is selected before the window opens, so the selection is in place by the
        // time the new window looks for it.
        ShowOnMap(province);
        if (CPlayerCountry* player = GetPlayerCountry()) player->OpenWindow(5, false);
    }
    return answer;
}

// Gives a text only over the goods icon, using the mouse position stored by RowTooltipAt and the
// icon position left by the last Draw. The string lives in a mutable member so that the returned
// pointer stays valid after the call, until the next tooltip is built.
const char* CStateRow::GetInstantTooltip() const {
    const CProvince* q = ProvinceOf(province);
    if (!q || !goods->HitTest(mouseX, mouseY)) return nullptr;
    m_Tooltip = GoodsInfoText(GetPlayerCountry(), q->goods);
    return m_Tooltip.c_str();
}

// ---- CStateListRow
// -------------------------------------------------------------------------------

CStateListRow::CStateListRow(int id) : province(id) {
    face = new CDrawnButton(198, 26, nullptr);
}

CStateListRow::~CStateListRow() {
    delete face;
}

int CStateListRow::Draw(int) {
    // Drawn before the lookup, so a row whose province has no state shows as an empty button.
    DrawAt(*face, x, y);
    const CState* s = StateOfProvince(province);
    if (!s) return 0;
    // The name colour tells colonies, in the label colour, from full states, in black.
    Left(FontProforma12, s->GetName(), x + 8, y + 6, s->IsColony() ? Label() : Black());
    Left(FontProforma12, FormatText("%d", static_cast<int>(s->CountPops())), x + 118, y + 6,
         Black());
    Left(FontProforma12, FormatText("%d", s->GetCount()), x + 147, y + 6, Black());
    Left(FontProforma12, FormatText("%d", s->factories.GetCount()), x + 172, y + 6, Black());
    return 0;
}

int CStateListRow::HandleEvent(CZUEvent* message) {
    face->SetPosition(x, y);
    const int answer = face->HandleEvent(message);
    if (face->clicked) {
        const CState* s = StateOfProvince(province);
        // The state's first province is asked for again at the click, as the row's own id dates
        // from when the list was built. If the state is gone, that id is used instead.
        ShowOnMap(s ? s->GetFirstProvinceId() : province);
        if (CPlayerCountry* player = GetPlayerCountry()) player->OpenWindow(13, false);
    }
    return answer;
}

// Builds a line for each province with a resource building, then a divider, then a line for each
// factory or a text saying there are none. A state without resource buildings therefore starts
// with the divider.
const char* CStateListRow::GetInstantTooltip() const {
    const CState* s = StateOfProvince(province);
    if (!s) return nullptr;
    m_Tooltip.clear();
    for (const CProvince* q : *s) {
        if (!q || !q->resourceBuilding) continue;
        const CBuilding& r = *q->resourceBuilding;
        m_Tooltip +=
            FormatText("%s [%d] [%s: %d/%d]\n", q->GetName(), q->GetPopCount(), GoodsName(q->goods),
                       r.GetWorkerCount(), static_cast<int>(r.level) * 5);
    }
    m_Tooltip += "--------------------------\n";
    if (s->factories.IsEmpty()) {
        m_Tooltip += Text("STATEIW_NOFAC");
    } else {
        for (const CBuilding* f : s->factories) {
            if (!f) continue;
            // A building type without a name becomes an empty string, because a null pointer must
            // not reach %s.
            const char* name = BuildingTypeName(f->GetType());
            m_Tooltip += FormatText("%s %d/%d\n", name ? name : "", f->GetWorkerCount(),
                                    static_cast<int>(f->level) * 5);
        }
    }
    return m_Tooltip.c_str();
}

// ---- CStateOverviewWindow
// ------------------------------------------------------------------------

CStateOverviewWindow::CStateOverviewWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    list = new CScrollList(204, 400, 0, 0);
    const std::string caption = Text("COIW_CONVOY");
    convoy = new CDrawnButton(214, 66, &caption);
    factoriesSort = new CButton("gfx\\interface\\production_button.bmp", 0, 0);
    popsSort = new CButton("gfx\\interface\\population_button.bmp", 0, 0);
    provincesSort = new CButton("gfx\\interface\\globe_button.bmp", 0, 0);
    clipper = new CSprite("gfx\\interface\\transp_icon_clipper.bmp");
    steamer = new CSprite("gfx\\interface\\transp_icon_steam.bmp");
}

CStateOverviewWindow::~CStateOverviewWindow() {
    // The rows were allocated in Rebuild and are deleted through the list, so this has to come
    // before the list itself goes.
    list->DeleteAllItems();
    delete list;
    // The casts give the initializer list a single element type. Deleting through CSprite* relies
    // on its destructor being virtual.
    for (CSprite* s :
         {static_cast<CSprite*>(convoy), static_cast<CSprite*>(factoriesSort),
          static_cast<CSprite*>(popsSort), static_cast<CSprite*>(provincesSort), clipper, steamer})
        delete s;
}

// Runs on opening and after a click on a sort button. The old rows go even when there is no owner,
// which then leaves an empty list.
void CStateOverviewWindow::Rebuild() {
    list->DeleteAllItems();
    if (!m_Owner) return;
    // Largest first; a state goes before the first row with a smaller value,
    // so equal values keep the order of the player's list.
    std::vector<std::pair<float, CStateListRow*>> rows;
    for (const CState* s : m_Owner->states) {
        if (!s) continue;
        const float value = StateSortValue(*s, sortKey);
        // The comparison is strict: values 5, 3, 5 arriving in that order end up as first 5,
        // second 5, 3. With a plain "not greater" test the equal states would swap places on each
        // insertion.
        auto at =
            std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first < value; });
        // The first province id stands for the whole state; the row finds its state again through
        // it.
        rows.insert(at, {value, new CStateListRow(s->GetFirstProvinceId())});
    }
    for (auto& r : rows)
        list->AddTail(r.second);
    list->ScrollToTop();
}

int CStateOverviewWindow::OnOpen() {
    // sortKey is left alone, so the window reopens in the order last chosen.
    Rebuild();
    if (m_Owner) m_Owner->SetTitleText(m_Owner->GetName());
    return 0;
}

int CStateOverviewWindow::Draw(int) {
    const int X = x, Y = y;
    Left(FontProforma12, Text("STATEOVERVIEW"), X + 16, Y + 33, Label());
    Line(X + 12, Y + 50, X + 230, Y + 50, Label());
    DrawAt(*popsSort, X + 128, Y + 22);
    DrawAt(*provincesSort, X + 158, Y + 22);
    DrawAt(*factoriesSort, X + 188, Y + 22);
    list->SetPosition(X + 16, Y + 58);
    list->Draw(0);
    DrawAt(*convoy, X + 16, Y + 521);
    DrawAt(*clipper, X + 142, Y + 527);
    DrawAt(*steamer, X + 188, Y + 527);
    // The list and the buttons are drawn without an owner too, but the convoy figures below need a
    // country.
    if (!m_Owner) return 0;
    const CCountry& k = *m_Owner;
    Left(FontProforma12, Text("ST_EFFICIENCY"), X + 27, Y + 542, Label());
    // The coverage is a fraction, so 0.75 prints as 75%.
    Left(
        FontProforma12,
        FormatText("%.f%%", static_cast<double>(k.GetConvoyCoverage(k.CountConvoyNeed()) * 100.0f)),
        X + 81, Y + 542, White());
    Left(FontProforma12, Text("ST_RUNNING"), X + 100, Y + 569, Label());
    // Convoys in use against those in use plus those in stock: 3 running with 2 in store prints
    // 3/5.
    Centred(FontProforma12,
            FormatText("%.f/%.f", static_cast<double>(k.clipperConvoys),
                       static_cast<double>(k.clipperConvoys + k.GetStock(kGoodsClipperConvoy))),
            X + 162, Y + 569, White());
    Centred(FontProforma12,
            FormatText("%.f/%.f", static_cast<double>(k.steamerConvoys),
                       static_cast<double>(k.steamerConvoys + k.GetStock(kGoodsSteamerConvoy))),
            X + 208, Y + 569, White());
    return 0;
}

// The controls are asked in turn, and the first answer other than 0 ends the chain; the base class
// gets the event only if none of them took it.
int CStateOverviewWindow::HandleEvent(CZUEvent* message) {
    int a = list->HandleEvent(message);
    if (a == 0) {
        a = convoy->HandleEvent(message);
        if (convoy->clicked && m_Owner) m_Owner->OpenWindow(20, false);
    }
    struct {
        CButton* button;
        int key;
    } sorts[3] = {
        {factoriesSort, kByFactories}, {popsSort, kByPops}, {provincesSort, kByProvinces}};
    for (const auto& s : sorts) {
        if (a != 0) break;
        a = s.button->HandleEvent(message);
        if (s.button->clicked) {
            sortKey = s.key;
            // Rebuild deletes all rows. By now the list has returned from its own HandleEvent, so
            // no row is destroyed while it is still handling the event.
            Rebuild();
        }
    }
    return a ? a : CInfoWindow::HandleEvent(message);
}

const char* CStateOverviewWindow::GetInstantTooltip(int mx, int my) {
    if (Over(*factoriesSort, mx, my)) return Text("STATEIW_FAC_IRO");
    if (Over(*popsSort, mx, my)) return Text("STATEIW_POP_IRO");
    if (Over(*provincesSort, mx, my)) return Text("STATEIW_PRO_IRO");
    if (Over(*convoy, mx, my)) return Text("STATEIW_CON_IRO");
    return RowTooltipAt(*list, mx, my, false);
}

const char* CStateOverviewWindow::GetDelayedTooltip(int mx, int my) {
    return RowTooltipAt(*list, mx, my, true);
}

// ---- CStateWindow
// --------------------------------------------------------------------------------

CStateWindow::CStateWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    list = new CScrollList(200, 418, 0, 0);
    factories = new CDrawnButton(106, 66, nullptr);
    population = new CDrawnButton(102, 66, nullptr);
    factoryPicture = new CSprite("gfx\\interface\\factory\\main_factory.bmp");
    populationPicture = new CSprite("gfx\\interface\\population.bmp");
    statehood = new CTextButton(Text("STATEHOOD"), &FontProforma12, 0);
}

CStateWindow::~CStateWindow() {
    list->DeleteAllItems();
    delete list;
    for (CSprite* s : {static_cast<CSprite*>(factories), static_cast<CSprite*>(population),
                       factoryPicture, populationPicture, static_cast<CSprite*>(statehood)})
        delete s;
}

int CStateWindow::OnOpen() {
    // A pending subject takes precedence over the map selection: it is made the selection and read
    // back below. Without one, the window shows the state of the province already selected.
    if (m_Owner && !m_Owner->GetPendingSubject().IsNull())
        SelectProvince(m_Owner->GetPendingSubject().id);
    m_Province = SelectedProvince();
    const CState* s = StateOfProvince(m_Province);
    if (s && m_Owner) m_Owner->SetTitleText(s->GetName());
    if (m_Owner) RecolourMap(m_Owner->GetIndex(), MapModeState().mode);
    // Emptied even when no state was found, so that the provinces of the state shown before do not
    // remain.
    list->DeleteAllItems();
    if (s)
        for (const CProvince* q : *s)
            if (q) list->AddTail(new CStateRow(q->number));
    list->ScrollToTop();
    return 0;
}

int CStateWindow::Draw(int) {
    const CState* s = StateOfProvince(m_Province);
    if (!s) return 0;
    const int X = x, Y = y, W = GetFrameWidth();
    Left(FontProforma12, Text("STATE_PROV"), X + 16, Y + 26, Label());
    if (BackImage) {
        Line(X + 16, Y + 39, X + 230, Y + 39, Label());
        Line(X + 16, Y + 480, X + 230, Y + 480, Label());
    }
    list->SetPosition(X + 16, Y + 46);
    list->Draw(0);
    DrawAt(*factories, X + 16, Y + 494);
    DrawAt(*factoryPicture, X + 24, Y + 502);
    Centred(FontCorvanell36, FormatText("%d", s->factories.GetCount()), X + 96, Y + 500, White());
    // The database text is itself the format string, so STATE_EFF must contain one floating-point
    // code to match the double passed here.
    Left(FontProforma12,
         FormatText(Text("STATE_EFF"), static_cast<double>(s->GetStaffingRatio() * 100.0f)), X + 28,
         Y + 544, Label());
    DrawAt(*population, X + 128, Y + 494);
    DrawAt(*populationPicture, X + 134, Y + 499);
    Centred(FontCorvanell36, FormatText("%d", static_cast<int>(s->CountPops())), X + 206, Y + 500,
            White());
    SetGaugeFrame(X + 194, Y + 532, s->GetGrowthRate() * 100.0f);
    // Centred on the window: with a width of 246 and a button of 100, the offset is 123 - 50 = 73.
    DrawAt(*statehood, X + W / 2 - statehood->GetFrameWidth() / 2, Y + 565);
    return 0;
}

int CStateWindow::HandleEvent(CZUEvent* message) {
    int a = list->HandleEvent(message);
    if (a == 0) {
        a = factories->HandleEvent(message);
        // Returns as soon as the other window is asked for, whatever the button answered, so
        // neither the statehood code nor the base class handles the same click.
        if (factories->clicked && m_Owner) {
            m_Owner->OpenWindow(14, false);
            return a;
        }
    }
    if (a == 0) {
        a = population->HandleEvent(message);
        if (population->clicked && m_Owner) {
            m_Owner->OpenWindow(15, false);
            return a;
        }
    }
    // The button state is worked out again on each event that gets this far, even one the list has
    // taken, because Draw does not update it. The button itself sees the event only if nobody took
    // it before.
    const CState* s = StateOfProvince(m_Province);
    if (s && s->IsColony() && m_Owner) {
        SetEnabled(*statehood, m_Owner->CanBecomeState(m_Province));
        if (a == 0) {
            a = statehood->HandleEvent(message);
            if (statehood->clicked) m_Owner->PostGrantStatehood(m_Province);
        }
    } else {
        // Also reached without a state or an owner. The button gets no events here, so it cannot
        // post a request.
        SetEnabled(*statehood, false);
    }
    return a ? a : CInfoWindow::HandleEvent(message);
}

const char* CStateWindow::GetInstantTooltip(int mx, int my) {
    if (const char* row = RowTooltipAt(*list, mx, my, false)) return row;
    if (Over(*statehood, mx, my) && m_Owner) {
        // Copied into the member so that the returned pointer outlives this call.
        m_Tooltip = m_Owner->StatehoodTooltip(m_Province);
        return m_Tooltip.c_str();
    }
    return nullptr;
}

const char* CStateWindow::GetDelayedTooltip(int mx, int my) {
    return RowTooltipAt(*list, mx, my, true);
}

CObjectId CStateWindow::GetSubject() const {
    // A number that is not a province id gives the default, empty id.
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

void CStateWindow::Step(int direction) {
    // The step starts from the province shown, not from the map selection. With no state to go to,
    // the window stays as it is.
    CState* next = StepPlayerState(m_Owner, m_Province, direction);
    if (!next || !m_Owner) return;
    // The subject has to be cleared first, because OnOpen prefers it to the selection and a
    // leftover one would bring back the old state. The new province must likewise be selected
    // before OpenWindow.
    m_Owner->SetSubject(0, 0);
    const int first = next->GetFirstProvinceId();
    SelectProvince(first);
    m_Owner->OpenWindow(13, true);
    if (const CProvince* p = ProvinceOf(first)) ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
}
