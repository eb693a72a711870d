/*
 * Shows factories and turns clicks into requests posted on the player's country; the buildings
 * themselves are not changed here. CStateFactoriesWindow lists the factories of a state as
 * CFactoryRow items, and a click on a row sets its building as the subject and opens window 16,
 * the CFactoryWindow. Windows and rows keep object ids and resolve them at each use, so a building
 * or pop that has gone comes back as null and has to be tested for. Because requests are answered
 * later, the event handlers keep comparing what is shown with the building's present state.
 */
#include "windows/FactoryWindows.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/PopulationWindow.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/State.h"

using namespace windowkit;

namespace {

// The message id on which a factory row compares its checkbox with the building and reads the live
// mouse position.
constexpr int kTickLoop = 26;

void SetEnabled(CButton& button, bool on) {
    if (on) {
        button.Enable();
    } else {
        button.disabled = true;
        button.ShowDisabled();
    }
}

// A sprite at x of -1000 or less counts as put away and is not hit.
bool Over(CSprite& sprite, int x, int y) {
    return sprite.x > -1000 && sprite.HitTest(x, y);
}

std::string FactoryPicture(int type) {
    return std::string("gfx\\interface\\factory\\") + BuildingTypeWord(type) + ".bmp";
}

// Null when nobody works here. The stored value may be null as well, so callers test the result
// either way.
CPop* FirstWorker(const CBuilding& b) {
    return b.workers.IsEmpty() ? nullptr : b.workers.First()->value;
}

// Being in a building's worker list is not enough: the pop's own employer pointer has to name the
// same building before it may be removed.
bool IsEmployedBy(const CBuilding& b, const CPop* pop) {
    return pop && pop->employer == &b;
}

} // namespace

CState* SelectedState() {
    const CProvince* p = ProvinceOf(SelectedProvince());
    return p ? p->state : nullptr;
}

CState* StepPlayerState(CPlayerCountry* player, int province, int direction) {
    if (!player || player->states.GetCount() < 2) return nullptr;
    const CProvince* p = ProvinceOf(province);
    std::vector<CState*> states;
    for (CState* s : player->states)
        if (s) states.push_back(s);
    // Counted again because null entries were dropped: a list of two with one null leaves nothing
    // to step to.
    if (states.size() < 2) return nullptr;
    const int n = static_cast<int>(states.size());
    auto at = std::find(states.begin(), states.end(), p ? p->state : nullptr);
    // A province without a state, or with a state the player does not hold, counts as position 0,
    // so a step forward from it leads to the second state.
    const int index = at == states.end() ? 0 : static_cast<int>(at - states.begin());
    // Adding n before the remainder keeps the index from going negative. With three states, back
    // from 0 gives (0 - 1 + 3) % 3 = 2, the last one, and forward from 2 gives 0.
    return states[static_cast<size_t>((index + direction + n) % n)];
}

// ---- CPopRow
// -------------------------------------------------------------------------------------

CPopRow::CPopRow(const CObjectId& id) : pop(id) {
    // The face is 8 higher than the icons, which Draw places 4 below its top edge, leaving the
    // same margin above and below.
    icons = Strip("gfx\\interface\\pops.bmp", 10);
    face = new CDrawnButton(198, icons->GetHeight() + 8, nullptr);
}

CPopRow::~CPopRow() {
    delete icons;
    delete face;
}

// Two more than the face, which leaves a gap between one row and the next.
int CPopRow::GetHeight() const {
    return face->GetHeight() + 2;
}

int CPopRow::HandleEvent(CZUEvent* message) {
    // The list may have moved the row since it was last drawn, so the face is put in place before
    // it tests the event.
    face->SetPosition(x, y);
    return HandlePopRowEvent(pop, *face, message);
}

int CPopRow::Draw(int) {
    const CPop* p = PopOf(pop);
    // The pop may have disappeared since the row was made; the row then stays blank until the
    // window rebuilds its list.
    if (!p) return 0;
    SetFrameClamped(*icons, p->type);
    DrawAt(*face, x, y);
    DrawAt(*icons, x + 4, y + 4);
    const char* type = PopTypeName(p->type);
    // The size is held in units of 100000 people, so 0.25 is shown as 25000.
    Left(FontProforma12,
         FormatText("%.f %s", static_cast<double>(p->size * 100000.0f), type ? type : ""), x + 40,
         y + 4, Black());
    const char* religion = ReligionName(p->religion);
    Left(FontProforma12, FormatText("%s - %s", CultureName(p->culture), religion ? religion : ""),
         x + 40, y + 17, Black());
    return 0;
}

// ---- CFactoryWindow
// ------------------------------------------------------------------------------

CFactoryWindow::CFactoryWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    picture = Strip("gfx\\interface\\factory\\main_factory.bmp", 4);
    productionBox = new CBoxPanel(204, 110, Text("FI_PROD"));
    workersBox = new CBoxPanel(204, 180, Text("FI_WORK"));
    description = new CScrollList(188, 80, 0, 0);
    description->textColour = Black();
    description->shadow = false;
    addWorker = new CTextButton(Text("FI_ADD"), &FontProforma12, 76);
    addWorker->hotKey = 'a';
    removeWorker = new CTextButton(Text("FI_REM"), &FontProforma12, 76);
    removeWorker->hotKey = 'r';
    expand = new CTextButton(Text("FI_EXP"), &FontProforma12, 76);
    close = new CTextButton(Text("FI_FRE"), &FontProforma12, 76);
    remove = new CTextButton(Text("DELETE_FACTORY"), &FontProforma12, 76);
    reopen = new CTextButton(Text("FI_UNF"), &FontProforma12, 76);
    productionBackground = new CSprite("gfx\\interface\\bground_factoryproduction.bmp");
    workers = new CScrollList(204, 160, 0, 0);
    goodsIcon = Strip("gfx\\interface\\small_resources.bmp", 49);
    goodsIcon->SetPalette(::GetPalette("small_resources_palette.bmp"));
    // These four buttons share two places in the window. They start parked, and Draw brings out
    // the pair that fits the building's state.
    for (CSprite* s : {static_cast<CSprite*>(expand), static_cast<CSprite*>(close),
                       static_cast<CSprite*>(remove), static_cast<CSprite*>(reopen)})
        Park(*s);
}

CFactoryWindow::~CFactoryWindow() {
    workers->DeleteAllItems();
    description->DeleteAllItems();
    for (CSprite* s : {picture, static_cast<CSprite*>(productionBox),
                       static_cast<CSprite*>(workersBox), static_cast<CSprite*>(addWorker),
                       static_cast<CSprite*>(removeWorker), static_cast<CSprite*>(expand),
                       static_cast<CSprite*>(close), static_cast<CSprite*>(remove),
                       static_cast<CSprite*>(reopen), productionBackground, goodsIcon})
        delete s;
    delete description;
    delete workers;
}

// Rows are made from pop ids, not pointers. When the building is gone the list simply ends up
// empty.
void CFactoryWindow::RebuildWorkers() {
    workers->DeleteAllItems();
    if (const CBuilding* b = BuildingOf(m_Building))
        for (const CPop* pop : b->workers)
            if (pop) workers->AddTail(new CPopRow(pop->GetId()));
    workers->ScrollToTop();
}

int CFactoryWindow::OnOpen() {
    if (!m_Owner) return 0;
    const CObjectId pending = m_Owner->GetPendingSubject();
    const CBuilding* b = BuildingOf(pending);
    // If the pending subject is not a building, the window leaves its former building, title and
    // rows as they were.
    if (!b) return 0;
    m_Building = pending;
    const char* name = BuildingTypeName(b->GetType());
    m_Owner->SetTitleText(name ? name : "");
    description->DeleteAllItems();
    const char* text = BuildingTypeDescription(b->GetType());
    description->AddWrappedText(text ? text : "", Black());
    picture->SetImage(FactoryPicture(b->GetType()));
    picture->SetFrameCount(4);
    picture->SetFrame(0);
    RebuildWorkers();
    return 0;
}

int CFactoryWindow::Draw(int) {
    const int X = x, Y = y, W = GetFrameWidth();
    const CBuilding* b = BuildingOf(m_Building);
    CState* selected = SelectedState();
    // Without a building, only the pop counts of the selected state are drawn.
    if (!b) {
        if (selected) DrawStatePopCounts(*selected, X + 12, Y + 480);
        return 0;
    }
    DrawAt(*picture, X + 26, Y + 38);
    Left(FontProforma12,
         FormatText(Text("BLD_STATUS"), Text(b->frozen ? "BLD_CLOSED" : "BLD_OPEN"),
                    static_cast<int>(b->level)),
         X + 112, Y + 38, Label());
    // A closed factory offers delete and reopen, a running one expand and close, at the same two
    // positions. The pair not in use is parked so that it does not lie under the mouse.
    // HandleEvent picks between close and reopen by the same frozen flag, and the two must stay in
    // step.
    if (b->frozen) {
        DrawAt(*remove, X + 112, Y + 52);
        Park(*expand);
        DrawAt(*reopen, X + 112, Y + 72);
        Park(*close);
    } else {
        Park(*remove);
        DrawAt(*expand, X + 112, Y + 52);
        DrawAt(*close, X + 112, Y + 72);
        Park(*reopen);
    }
    description->SetPosition(X + 26, Y + 96);
    description->Draw(0);
    DrawAt(*workersBox, X + 16, Y + 272);
    workers->SetPosition(X + 20, Y + 288);
    workers->Draw(0);
    DrawAt(*addWorker, X + 60, Y + 458);
    DrawAt(*removeWorker, X + 136, Y + 458);
    Left(FontProforma12, Text("FI_IN"), X + 32, Y + 174, Label());
    Left(FontProforma12, Text("FI_OUT"), X + 180, Y + 174, Label());
    DrawAt(*productionBackground, X + 32, Y + 188);
    // Rebuilt on every draw, since GetInstantTooltip takes position k in this vector to be the
    // good drawn in column k.
    lastInputs.clear();
    if (m_Owner) {
        const CPrice required = b->GetRequiredInputs(*m_Owner);
        // Each input good adds a column; there is no limit.
        for (int good = 1; good < kGoodsCount; ++good) {
            if (required.goods[good] == 0.0f) continue;
            // The column is the number of goods drawn so far, so goods that are not needed leave
            // no gap. If only goods 5 and 9 are required, their icons stand at X + 32 and X + 64.
            const int k = static_cast<int>(lastInputs.size());
            SetFrameClamped(*goodsIcon, good);
            DrawAt(*goodsIcon, X + 32 + 32 * k, Y + 196);
            Centred(FontProforma12, FormatText("%.1f", static_cast<double>(required.goods[good])),
                    X + 48 + 32 * k, Y + 236, Label());
            // The upper figure has two meanings: during a shortage it is the amount missing, in
            // red, otherwise the amount last used, in white. The required amount stands below it
            // in both cases.
            if (b->shortage)
                Centred(FontProforma12,
                        FormatText("%.1f", static_cast<double>(b->shortfall.goods[good])),
                        X + 48 + 32 * k, Y + 222, Red());
            else
                Centred(FontProforma12,
                        FormatText("%.1f", static_cast<double>(b->LastInput().goods[good])),
                        X + 48 + 32 * k, Y + 222, White());
            lastInputs.push_back(good);
        }
    }
    const int type = b->GetType();
    // The type is checked against the table bounds before the lookup; a type outside them shows
    // good 0.
    const int output = type >= 0 && type < kBuildingTypeCount ? FactoryOutputGood[type] : 0;
    SetFrameClamped(*goodsIcon, output);
    DrawAt(*goodsIcon, X + 182, Y + 196);
    Centred(FontProforma12, FormatText("%.0f", static_cast<double>(b->level)), X + 196, Y + 236,
            Label());
    Centred(FontProforma12, FormatText("%.2f", static_cast<double>(b->lastOutput)), X + 196,
            Y + 222, White());
    Centred(FontProforma12,
            FormatText("%s: \xA7W%.2f$", Text("PROFIT"), static_cast<double>(b->GetDailyProfit())),
            X + W / 2, Y + 254, Black());
    if (selected) DrawStatePopCounts(*selected, X + 12, Y + 480);
    return 0;
}

int CFactoryWindow::HandleEvent(CZUEvent* message) {
    CBuilding* b = BuildingOf(m_Building);
    if (!b) {
        // The building has gone, so the window steps back. A window that has never been given a
        // building has a null id and stays open.
        if (m_Owner && !m_Building.IsNull()) m_Owner->WindowBack();
        return 0;
    }
    const CProvince* selected = ProvinceOf(SelectedProvince());
    // The worker and building controls work only while the selected province belongs to the
    // player. Otherwise just the base class sees the event.
    if (!m_Owner || !selected || selected->owner != m_Owner)
        return CInfoWindow::HandleEvent(message);
    CCountry& player = *m_Owner;
    CState* s = selected->state;
    // The pop checked here is the same one sent with the request below, so the state of the button
    // and the request agree.
    CPop* pop = s ? s->FindBestPop(b) : nullptr;
    SetEnabled(*addWorker, pop && b->CanEmploy(pop));
    addWorker->HandleEvent(message);
    if (addWorker->clicked) {
        player.PostAddFactoryWorkers(*b, pop);
        PlayWidgetSound(22);
        return 0;
    }
    // Removal takes the worker at the head of the building's list, whichever row is on view.
    CPop* worker = FirstWorker(*b);
    SetEnabled(*removeWorker, worker && IsEmployedBy(*b, worker));
    removeWorker->HandleEvent(message);
    if (removeWorker->clicked) {
        player.PostRemoveFactoryWorkers(*b, worker);
        return 0;
    }
    const int policy = EconomicPolicy(player);
    // Expanding needs an open factory that the player can use, and building types from 20 up are
    // also barred under policy 0. Type 25 is therefore refused under policy 0 but can pass under
    // policy 1, while type 12 is not affected by the policy.
    SetEnabled(*expand,
               !b->frozen && player.CanUseBuilding(*b) && !(b->GetType() >= 20 && policy == 0));
    // GetInstantTooltip also reads this flag: delete being disabled tells it that expand is the
    // button on show.
    SetEnabled(*remove, b->frozen);
    int e = expand->HandleEvent(message);
    if (e == 0) e = remove->HandleEvent(message);
    if (remove->clicked) {
        player.PostDeleteFactory(*b);
        // Moves on to a neighbouring factory, as this one is about to go. If it is the only one,
        // the step gives (0 - 1 + 1) % 1 = 0 and returns to the same building; once that is gone,
        // the check at the top of this method leaves the window.
        ShowPrevious();
        return e;
    }
    if (expand->clicked) player.PostExpandBuilding(*b);
    // From here on, a control gets the event only if those before it answered 0.
    if (e == 0) {
        CButton& toggle =
            b->frozen ? static_cast<CButton&>(*reopen) : static_cast<CButton&>(*close);
        e = toggle.HandleEvent(message);
        if (toggle.clicked) {
            if (b->frozen)
                player.PostReopenFactory(*b);
            else
                player.PostCloseFactory(*b);
        }
    }
    if (e == 0) {
        e = workers->HandleEvent(message);
        // An answer of 1 asks for fresh rows and then counts as not handled. The rebuild waits
        // until the list has returned, because it deletes the rows, including the one that may
        // have answered.
        if (e == 1) {
            RebuildWorkers();
            e = 0;
        }
    }
    // Hiring and removal are only requested above and take effect later. A difference in the
    // counts shows that the building's list has changed since the rows were made.
    if (workers->GetCount() != b->workers.GetCount()) RebuildWorkers();
    return e ? e : CInfoWindow::HandleEvent(message);
}

void CFactoryWindow::Step(int direction) {
    CBuilding* b = BuildingOf(m_Building);
    CState* s = SelectedState();
    if (!b || !s || s->factories.IsEmpty() || !m_Owner) return;
    std::vector<CBuilding*> list;
    for (CBuilding* f : s->factories)
        if (f) list.push_back(f);
    if (list.empty()) return;
    const int n = static_cast<int>(list.size());
    auto at = std::find(list.begin(), list.end(), b);
    // A building that is not in the selected state's list is treated as the first entry, so the
    // arrows still lead to a factory of that state.
    const int index = at == list.end() ? 0 : static_cast<int>(at - list.begin());
    const CObjectId id = list[static_cast<size_t>((index + direction + n) % n)]->GetId();
    // The subject has to be set before the window opens, because OnOpen takes its building from
    // the pending subject.
    m_Owner->SetSubject(id.type, id.id);
    m_Owner->OpenWindow(16, true);
}

const char* CFactoryWindow::GetInstantTooltip(int mx, int my) {
    const CBuilding* b = BuildingOf(m_Building);
    if (!b || !m_Owner) return nullptr;
    const CCountry& player = *m_Owner;
    // The returned pointer refers to this member, so the text lasts only until the next call
    // changes it.
    m_Tooltip.clear();
    // Delete is disabled exactly when HandleEvent last found the factory open, and that is when
    // expand is visible.
    if (remove->disabled && Over(*expand, mx, my)) {
        CPrice cost;
        GetBuildingExpansionCost(cost, b->GetType(), player);
        // An enabled button shows the cost. For a disabled one the first reason that fits is
        // given: policy, then construction under way, then the goods that are lacking.
        if (!expand->disabled)
            m_Tooltip = cost.Describe();
        else if (EconomicPolicy(player) == 0)
            m_Tooltip = Text("CANTEXPANDLF");
        else if (b->IsUnderConstruction())
            m_Tooltip = Text("ALREADYBEXP");
        else
            m_Tooltip = FormatText(Text("LACK"), cost.Shortfall(player).Describe());
    } else {
        for (size_t k = 0; k < lastInputs.size(); ++k) {
            // These offsets repeat those in Draw and must change with them. Column 1, for example,
            // begins at x + 64.
            const int left = x + 32 + 32 * static_cast<int>(k), top = y + 196;
            if (mx >= left && mx < left + goodsIcon->GetFrameWidth() && my >= top &&
                my < top + goodsIcon->GetHeight()) {
                m_Tooltip = GoodsInfoText(&player, lastInputs[k]);
                break;
            }
        }
        const int left = x + 182, top = y + 196;
        // The output icon is tested only when no input column has supplied a text.
        if (m_Tooltip.empty() && mx >= left && mx < left + goodsIcon->GetFrameWidth() &&
            my >= top && my < top + goodsIcon->GetHeight()) {
            const int type = b->GetType();
            m_Tooltip = GoodsInfoText(
                &player, type >= 0 && type < kBuildingTypeCount ? FactoryOutputGood[type] : 0);
        }
    }
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

// ---- CFactoryRow
// ---------------------------------------------------------------------------------

CFactoryRow::CFactoryRow(const CObjectId& id, CStateFactoriesWindow* owner)
    : building(id), window(owner) {
    face = new CDrawnButton(196, 55, nullptr);
    const CBuilding* b = BuildingOf(id);
    const int type = b ? b->GetType() : 59;
    picture = Strip(FactoryPicture(type).c_str(), 4);
    goods = Strip("gfx\\interface\\small_resources.bmp", 49);
    goods->SetPalette(::GetPalette("small_resources_palette.bmp"));
    SetFrameClamped(*goods, type >= 0 && type < kBuildingTypeCount ? FactoryOutputGood[type] : 0);
    plus = new CButton("gfx\\interface\\button area\\btn_plus_small.bmp", 0, 0);
    minus = new CButton("gfx\\interface\\button area\\btn_minus_small.bmp", 0, 0);
    open = new CButton("gfx\\interface\\btn_kryssruta_halfsize.bmp", 0, 0);
    // Not momentary, so the button keeps its position and serves as a checkbox: down means open,
    // up means closed.
    open->momentary = false;
    // The checkbox starts in agreement with the building; otherwise the first tick would post a
    // request nobody had asked for.
    if (b && !b->frozen)
        open->SetDown();
    else
        open->SetUp();
}

CFactoryRow::~CFactoryRow() {
    for (CSprite* s : {static_cast<CSprite*>(face), picture, goods, static_cast<CSprite*>(plus),
                       static_cast<CSprite*>(minus), static_cast<CSprite*>(open)})
        delete s;
}

int CFactoryRow::Draw(int) {
    DrawAt(*face, x, y);
    const CBuilding* b = BuildingOf(building);
    if (!b) return 0;
    // The picture strip is used for two states here: frame 0 while the factory operates, frame 3
    // while it does not.
    picture->SetFrame(b->IsOperating() ? 0 : 3);
    DrawAt(*picture, x + 4, y + 4);
    DrawAt(*goods, x + 166, y + 18);
    const char* name = BuildingTypeName(b->GetType());
    Left(FontProforma12, name ? name : "", x + 70, y + 7, Black());
    // A factory being built shows its completion date in place of the workforce, and its checkbox
    // is parked so that it cannot be ticked yet.
    if (b->IsUnderConstruction()) {
        Left(FontProforma12, Text("FINISH_BUILD"), x + 70, y + 24, Label());
        Left(FontProforma12, FormatGameDate(b->completionDate), x + 70, y + 38, White());
        Park(*open);
    } else {
        // Workers of both kinds are added up and set against five places per level. At level 2
        // with counts 4 and 3 this reads 7/10. The level is cut to a whole number before the
        // multiplication.
        const SWorkforceMix mix = b->GetWorkforceMix();
        Left(FontProforma12,
             FormatText("%d/%d", mix.countA + mix.countB, static_cast<int>(b->level) * 5), x + 138,
             y + 23, b->shortage ? Red() : White());
        Left(FontProforma12, Text("PRODUCTIVITY"), x + 70, y + 23, Label());
        DrawAt(*open, x + 48, y + 42);
        Left(FontProforma12, Text(b->frozen ? "BLD_CLOSED" : "BLD_OPEN"), x + 68, y + 40, Label());
    }
    DrawAt(*plus, x + 184, y + 41);
    DrawAt(*minus, x + 170, y + 41);
    return 0;
}

int CFactoryRow::HandleEvent(CZUEvent* message) {
    CBuilding* b = BuildingOf(building);
    if (!b || !message) return 0;
    CPlayerCountry* player = GetPlayerCountry();
    if (!player) return 0;
    CState* s = SelectedState();
    CPop* pop = s ? s->FindBestPop(b) : nullptr;
    SetEnabled(*plus, pop && b->CanEmploy(pop));
    plus->HandleEvent(message);
    if (plus->clicked) {
        player->PostAddFactoryWorkers(*b, pop);
        PlayWidgetSound(22);
        return 0;
    }
    // The checkbox only records a wish at this point; the request is posted on a tick. Its answer
    // also decides whether the remove button and the face get the event.
    int a = open->HandleEvent(message);
    if (message->GetId() == kTickLoop) {
        // One request per wish: a new one only when the checkbox changed or
        // the answer to the last one has come and the building still differs.
        const bool wantClosed = open->IsUp();
        // Suppose the player unticks an open factory: the wish is closed, frozen is false, and one
        // close request goes out. Later ticks find the same wish already sent and post nothing.
        // Once frozen turns true the two agree and sent is cleared, ready for the next change.
        if (b->frozen != wantClosed) {
            const bool answered = sent && b->frozen != markWhenSent;
            if (!sent || sentClosed != wantClosed || answered) {
                if (wantClosed)
                    player->PostCloseFactory(*b);
                else
                    player->PostReopenFactory(*b);
                sent = true;
                sentClosed = wantClosed;
                markWhenSent = b->frozen;
            }
        } else {
            sent = false;
        }
    }
    CPop* worker = FirstWorker(*b);
    SetEnabled(*minus, worker && IsEmployedBy(*b, worker));
    if (a == 0) {
        minus->HandleEvent(message);
        if (minus->clicked) {
            player->PostRemoveFactoryWorkers(*b, worker);
            return a;
        }
    }
    int mx = message->GetInt(CUiInputEvent::kXOffset),
        my = message->GetInt(CUiInputEvent::kYOffset);
    // A tick takes the live mouse position instead of the message's offsets. The position is then
    // stored because the row's tooltip method has no coordinates of its own.
    if (message->GetId() == kTickLoop) CInputAccess::GetMousePos(mx, my);
    mouseX = mx;
    mouseY = my;
    // Both small buttons lie on top of the face. Without this return, a click on one of them, even
    // a disabled one, would also reach the face and open the factory window.
    if (plus->HitTest(mx, my) || minus->HitTest(mx, my)) return a;
    if (a == 0) {
        a = face->HandleEvent(message);
        if (face->clicked) {
            player->SetSubject(building.type, building.id);
            player->OpenWindow(16, false);
        }
    }
    return a;
}

const char* CFactoryRow::GetInstantTooltip() const {
    const CBuilding* b = BuildingOf(building);
    m_Tooltip.clear();
    // The button hints take precedence, so the shortage text appears over the rest of the row. The
    // building may be null here, which is why it is tested before its shortage flag.
    if (plus->HitTest(mouseX, mouseY))
        m_Tooltip = Text("ADDWORKER");
    else if (minus->HitTest(mouseX, mouseY))
        m_Tooltip = Text("REMWORKER");
    else if (b && b->shortage)
        m_Tooltip = FormatText(Text("LACK"), b->shortfall.Describe());
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

// ---- CStateFactoriesWindow
// -----------------------------------------------------------------------

CStateFactoriesWindow::CStateFactoriesWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // The width is held to at least 1: a window 240 wide gives a list of 198, while one of 42 or
    // less gives 1.
    list = new CScrollList(std::max(GetFrameWidth() - 42, 1), 400, 0, 0);
    newFactory = new CTextButton(Text("NEWFACTORY"), &FontProforma12, 200);
}

CStateFactoriesWindow::~CStateFactoriesWindow() {
    list->DeleteAllItems();
    delete list;
    delete newFactory;
}

int CStateFactoriesWindow::OnOpen() {
    // A pending subject is read as a province id and becomes the selection. With none pending, the
    // window opens for the province already selected.
    if (m_Owner && !m_Owner->GetPendingSubject().IsNull())
        SelectProvince(m_Owner->GetPendingSubject().id);
    // Kept from the time of opening: GetSubject and Step work from this province, whereas Draw and
    // HandleEvent ask for the current selection.
    m_Province = SelectedProvince();
    list->DeleteAllItems();
    const CProvince* p = ProvinceOf(m_Province);
    if (p && p->state)
        for (const CBuilding* b : p->state->factories)
            if (b) list->AddTail(new CFactoryRow(b->GetId(), this));
    list->SetPosition(x + 16, y + 29);
    list->ScrollToTop();
    if (p && p->state && m_Owner)
        m_Owner->SetTitleText(FormatText(Text("FACTORIESIN"), p->state->GetName()));
    return 0;
}

int CStateFactoriesWindow::Draw(int) {
    list->SetPosition(x + 16, y + 29);
    list->Draw(0);
    if (CState* s = SelectedState()) DrawStatePopCounts(*s, x + 12, y + 480);
    DrawAt(*newFactory, x + 20, y + 436);
    return 0;
}

int CStateFactoriesWindow::HandleEvent(CZUEvent* message) {
    int a = list->HandleEvent(message);
    const CState* s = SelectedState();
    const int policy = m_Owner ? EconomicPolicy(*m_Owner) : -1;
    // Building is refused in a colony and under policies 0 and 1. Without an owner the policy is
    // -1, which passes this test, so the click below checks the owner separately.
    SetEnabled(*newFactory, !(s && s->IsColony()) && policy != 0 && policy != 1);
    if (a == 0) {
        a = newFactory->HandleEvent(message);
        if (newFactory->clicked && m_Owner) m_Owner->OpenWindow(17, false);
    }
    return a ? a : CInfoWindow::HandleEvent(message);
}

const char* CStateFactoriesWindow::GetInstantTooltip(int mx, int my) {
    m_Tooltip.clear();
    if (newFactory->disabled && Over(*newFactory, mx, my)) {
        const int policy = m_Owner ? EconomicPolicy(*m_Owner) : -1;
        // The button is disabled for one of two reasons. If the policy is neither 0 nor 1, the
        // colony must be the cause.
        m_Tooltip = Text(policy != 0 && policy != 1 ? "NOFAC_COL_IRO" : "NOFAC_PARTY");
        return m_Tooltip.c_str();
    }
    if (!list->IsInside(mx, my)) return nullptr;
    for (CListItem* item : *list)
        if (item->HitTest(mx, my)) {
            // The row's tooltip depends on a stored mouse position, so the position is refreshed
            // before the row is asked.
            if (auto* row = dynamic_cast<CFactoryRow*>(item)) {
                row->mouseX = mx;
                row->mouseY = my;
            }
            return item->GetInstantTooltip();
        }
    return nullptr;
}

const char* CStateFactoriesWindow::GetDelayedTooltip(int mx, int my) {
    if (!list->IsInside(mx, my)) return nullptr;
    for (CListItem* item : *list)
        if (item->HitTest(mx, my)) return item->GetDelayedTooltip();
    return nullptr;
}

CObjectId CStateFactoriesWindow::GetSubject() const {
    // An invalid province gives an empty id.
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

void CStateFactoriesWindow::Step(int direction) {
    CState* next = StepPlayerState(m_Owner, m_Province, direction);
    if (!next || !m_Owner) return;
    const int first = next->GetFirstProvinceId();
    // The windows are opened afresh for the new state, in the order 12, 13, 14. The subject is
    // cleared and the province selected before window 14 opens, because OnOpen would otherwise
    // prefer an old pending subject to the new selection.
    m_Owner->ClearWindowHistory();
    m_Owner->OpenWindow(12, true);
    m_Owner->SetSubject(0, 0);
    SelectProvince(first);
    m_Owner->OpenWindow(13, false);
    m_Owner->OpenWindow(14, false);
    if (const CProvince* p = ProvinceOf(first)) ScrollMapTo(p->mapPoint.x, p->mapPoint.y);
    InvalidateMap();
}
