/*
 * Shows the goods in play as a sortable table and lets the player replace the order for one of
 * them. Opening the window clears the selection and builds the rows; a message then goes to the
 * rows, the order controls, the headings and the automatic-trade box in turn until one takes it.
 * Picking a row copies the player's standing order into the toggle and slider, and confirming
 * posts their state through the owner instead of changing the order here. The automatic-trade
 * boxes mirror the config record, so they must be set from it before the first message writes them
 * back.
 */
#include "windows/TradeWindow.h"

#include <algorithm>
#include <cctype>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "world/BuildingTypes.h"
#include "world/Goods.h"
#include "world/TradeDeal.h"
#include "world/WorldMarket.h"

using namespace econwin;

namespace {

// The index of a key is the column number that SortKey and RebuildList work with, so reordering
// the headings means reordering the cases there.
const char* const kHeadingKeys[5] = {"WS_NAME", "WS_STOCKPILE", "WS_MARKET", "WS_PRICE", "WS_TRADED"};

// Null when there is no config file; callers test for that and then treat automatic trade as off.
ConfigRecord* Options() {
    CConfigFile* config = GetConfigFile();
    return config ? &config->Record() : nullptr;
}

// Gives 0 without a market or for an index outside the market's table, so rows and sort keys can
// ask without checking first.
float MarketAmount(int good) {
    const CWorldMarket* market = GetWorldMarket();
    return market && good >= 0 && good < CWorldMarket::kGoods ? market->stock[good] : 0.0f;
}
float MarketPrice(int good) {
    const CWorldMarket* market = GetWorldMarket();
    return market && good >= 0 && good < CWorldMarket::kGoods ? market->price[good] : 0.0f;
}

// Case-insensitive order of two names.
bool NameBefore(const char* a, const char* b) {
    // The cast keeps tolower defined for letters above 127. The loop ends at the first difference
    // or at a shared terminator, so "Coal" comes before "coal tar" (0 is less than the space) and
    // equal names give false.
    for (;; ++a, ++b) {
        const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || !ca) return ca < cb;
    }
}

bool InPlay(int good) { return IsGoodAvailableInWorld(good); }

// The player's standing order for a good: sell flag and amount.
struct SOrder {
    // Without a trade deal, or for a good outside its tables, the order reads as buying the
    // default amount.
    bool sell = false;
    float amount = CTradeDeal::kDefaultAmount;
};
SOrder OrderOf(const CCountry* c, int good) {
    SOrder o;
    if (c && c->tradeDeal && good >= 0 && good < CTradeDeal::kGoods) {
        o.sell = c->tradeDeal->sell[good];
        o.amount = c->tradeDeal->amount[good];
    }
    return o;
}

} // namespace

// ---- CGoodsRow ------------------------------------------------------------------------------

CGoodsRow::CGoodsRow(CTradeWindow* window, int g) : good(g), m_Window(window) {
    box = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_halfsize.bmp", 0, -1);
    box->momentary = false;
    box->solid = true;
    marker = std::make_unique<CSprite>("gfx\\interface\\dots.bmp");
    marker->SetFrameCount(2);
    const ConfigRecord* options = Options();
    // The box has to start from the saved flag, because HandleEvent copies the box back to the
    // flag on each message and would otherwise clear it.
    if (options && good >= 0 && good < 49 && options->autoTradeGoods[good]) box->SetDown();
}

CGoodsRow::~CGoodsRow() = default;

// All three conditions must hold: a stock of 2.4 with some need for a factory input is marked,
// while a stock of exactly 2.5 is not.
bool CGoodsRow::IsRunningShort() const {
    const CCountry* c = m_Window->GetOwner();
    if (!c || good < 0 || good >= kGoodsCount) return false;
    return c->stock[good] < 2.5f && FactoryInputGoods[good] && c->needed[good] > 0.0f;
}

int CGoodsRow::HandleEvent(CZUEvent* message) {
    int answer = kEventNotTaken;
    // The box is a separate object that does not move with the row, so it is placed again before
    // it tests the message.
    box->SetPosition(x, y + 4);
    // With automatic trade off the box gets no messages and so keeps its state; writing it back
    // below then leaves the saved choice as it was.
    if (m_Window->IsAutoTradeOn()) answer = box->HandleEvent(message);
    if (ConfigRecord* options = Options(); options && good >= 0 && good < 49)
        options->autoTradeGoods[good] = box->IsDown() ? 1 : 0;
    return answer;
}

int CGoodsRow::Draw(int pass) {
    const CCountry* c = m_Window->GetOwner();
    if (!c || good < 0 || good >= kGoodsCount) return 0;
    box->SetPosition(x, y + 4);
    box->Draw(pass);
    // Shading comes after the box is drawn, so that it dims the box to show that it does not
    // respond.
    if (!m_Window->IsAutoTradeOn() && BackImage)
        BackImage->DarkenRect(GfxRect{box->x, box->y, box->x + box->GetFrameWidth(), box->y + box->GetHeight()});
    DrawGoodsIcon(GoodsIcons(m_Window->GetOwner()), good, x + 16, y);
    if (IsRunningShort()) {
        marker->SetFrame(0);
        marker->SetPosition(x + 89, y + 5);
        marker->Draw(pass);
    }
    const int ty = y + 1;
    const uint16_t black = Black();
    FontProforma12.DrawTextRight(FormatText("%.0f", c->stock[good]).c_str(), 90, ty, BackImage, black);
    if (c->produced[good] > 0.0f) FontProforma12.DrawText("*", 92, ty, BackImage, black);
    FontProforma12.DrawTextRight(FormatText("%.0f", MarketAmount(good)).c_str(), 134, ty, BackImage, black);
    FontProforma12.DrawText(FormatText("$%.2f", MarketPrice(good)).c_str(), 140, ty, BackImage, White());
    const SOrder order = OrderOf(c, good);
    // The arrow gives the direction of the order: selling 200 reads ">200" and buying 200 reads
    // "<200".
    FontProforma12.DrawText(FormatText("%s%.0f", order.sell ? ">" : "<", order.amount).c_str(), 186, ty, BackImage,
                            black);
    return 0;
}

// The hit test relies on the position that the last Draw or HandleEvent gave the box.
const char* CGoodsRow::InstantTooltipAt(int px, int py) const {
    if (box->HitTest(px, py)) {
        if (!m_Window->IsAutoTradeOn()) return Tooltip(Text("AUTO_SPEC_IRO_0"));
        return Tooltip(Text(box->IsDown() ? "AUTO_SPEC_IRO_1" : "AUTO_SPEC_IRO_2"));
    }
    return Tooltip(GoodsInfoText(m_Window->GetOwner(), good));
}

const char* CGoodsRow::GetDelayedTooltip() const {
    const CPlayerCountry* c = m_Window->GetOwner();
    if (!c) return nullptr;
    std::string text = ProducerList(*c, good);
    if (IsRunningShort()) text += Text("FACTORIS_ARE_RUNNING_TRY");
    return Tooltip(std::move(text));
}

// ---- CTradeWindow ---------------------------------------------------------------------------

CTradeWindow::CTradeWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Background = std::make_unique<CSprite>("gfx\\interface\\bground_tradelist.bmp");
    m_List = std::make_unique<CScrollList>(204, 359, 0, 0);
    for (int i = 0; i < 5; ++i) m_Headings[i].reset(NewHeading(kHeadingKeys[i]));
    m_OrderFrame = std::make_unique<CBoxPanel>(214, 130, nullptr);
    m_Picture = std::make_unique<CSprite>("gfx\\interface\\big_resources.bmp");
    // One frame per good, 0 to 48. kNoGood is 49, one past the last frame, so the picture's frame
    // may be set only while a good is selected.
    m_Picture->SetFrameCount(49);
    m_Picture->SetPalette(::GetPalette("small_resources_palette.bmp"));
    m_Confirm = std::make_unique<CTextButton>(Text("CONFIRM_TRADE"), &FontProforma12, 0);
    // SelectGood clamps to the same 0 to 1000 range; change both together.
    m_Slider = std::make_unique<CRangeSlider>(0.0f, 1000.0f, 500.0f, 1.0f,
                                              "gfx\\interface\\button area\\btn_minus_small.bmp",
                                              "gfx\\interface\\button area\\btn_plus_small.bmp",
                                              "gfx\\interface\\button area\\btn_slider.bmp",
                                              "gfx\\interface\\sprite_slider.bmp");
    m_Toggle = std::make_unique<CButton>("gfx\\interface\\btn_sell_buy.bmp", 0, -1);
    m_Toggle->momentary = false;
    m_Toggle->solid = true;
    m_AutoTrade = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
    m_AutoTrade->momentary = false;
    m_AutoTrade->solid = true;
    // Must come last, since it places the controls created above and reads the widths of some of
    // them.
    Layout();
}

CTradeWindow::~CTradeWindow() {
    // RebuildList allocates the rows with new and hands them to the list, so they are freed
    // through the list.
    if (m_List) m_List->DeleteAllItems();
}

// Reads the saved option and not the button, so rows see a change once HandleEvent has copied the
// button to the option.
bool CTradeWindow::IsAutoTradeOn() const {
    const ConfigRecord* options = Options();
    return options && options->autoTrade != 0;
}

// Works from the window's current position and is repeated before messages, drawing and tooltips,
// so hit tests agree with what is on screen.
void CTradeWindow::Layout() {
    m_List->SetPosition(x + 16, y + 40);
    // The stockpile heading is right-aligned: its right edge stays at x + 102, so a heading 40
    // wide starts at x + 62.
    const int headingX[5] = {x + 16, x + 102 - m_Headings[1]->GetFrameWidth(), x + 110, x + 162, x + 190};
    for (int i = 0; i < 5; ++i) m_Headings[i]->SetPosition(headingX[i], y + 21);
    m_Picture->SetPosition(x + 24, y + 428);
    m_Toggle->SetPosition(x + 24, y + 508);
    m_Slider->SetPosition(x + 64, y + 510);
    m_Confirm->SetPosition(x + 120 - m_Confirm->GetFrameWidth() / 2, y + 524);
    m_AutoTrade->SetPosition(x + 16, y + 558);
}

float CTradeWindow::SortKey(int good, int column) const {
    const CCountry* c = GetOwner();
    switch (column) {
    case 1: return c && good >= 0 && good < kGoodsCount ? c->stock[good] : 0.0f;
    case 2: return MarketAmount(good);
    case 3: return MarketPrice(good);
    case 4: {
        const SOrder order = OrderOf(c, good);
        // The 10000 lifts purchases above sales in the descending order: buying 300 gives 10300
        // and selling 800 gives 800. This holds while amounts stay below 10000, and the slider
        // stops at 1000.
        return order.sell ? order.amount : order.amount + 10000.0f;
    }
    default: return 0.0f;
    }
}

// Builds the list by insertion: a new row goes in front of the first row it precedes, or at the
// end when before stays null. Both comparisons are strict, so ties keep index order: stocks of 5,
// 9 and 5 for goods 1, 2 and 3 give the order 2, 1, 3.
void CTradeWindow::RebuildList() {
    m_List->DeleteAllItems();
    for (int good = 1; good <= kGoodsLast; ++good) {
        if (!InPlay(good)) continue;
        auto* row = new CGoodsRow(this, good);
        row->target = BackImage;
        CScrollList::ItemNode before = nullptr;
        for (CScrollList::ItemNode n = m_List->First(); n; n = CScrollList::Next(n)) {
            const int other = static_cast<CGoodsRow*>(n->value)->good;
            const bool precedes = m_SortColumn == 0
                                      ? NameBefore(GoodsName(good), GoodsName(other))
                                      : SortKey(other, m_SortColumn) < SortKey(good, m_SortColumn);
            if (precedes) {
                before = n;
                break;
            }
        }
        m_List->InsertBefore(row, before);
    }
    // The old selection pointed at a row that has just been deleted. m_Selected holds an index and
    // survives, so the order area keeps its good after a new sort.
    m_List->selectedItem = nullptr;
    m_List->ScrollToTop();
}

void CTradeWindow::SelectGood(int good) {
    if (good < 0 || good > kNoGood) return;
    m_Selected = good;
    // With nothing selected the order controls are neither drawn nor given messages, so their old
    // state can stay.
    if (good == kNoGood) return;
    const SOrder order = OrderOf(GetOwner(), good);
    if (order.sell)
        m_Toggle->SetDown();
    else
        m_Toggle->SetUp();
    // A standing order of 1500 shows as 1000 here, and confirming it would post 1000.
    m_Slider->value = std::clamp(order.amount, 0.0f, 1000.0f);
    m_Slider->knob->Enable();
}

int CTradeWindow::OnOpen() {
    if (m_Owner) m_Owner->SetTitleText(Text("WM_HEADER"));
    m_SortColumn = 1;
    m_Selected = kNoGood;
    Layout();
    RebuildList();
    // The button is set before a message can arrive, because HandleEvent writes its state over the
    // option.
    if (IsAutoTradeOn())
        m_AutoTrade->SetDown();
    else
        m_AutoTrade->SetUp();
    return 0;
}

int CTradeWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = m_List->HandleEvent(message);
    if (m_List->selectedItem) {
        const int good = static_cast<CGoodsRow*>(m_List->selectedItem)->good;
        // Loading the order only when the good changes keeps later messages from overwriting what
        // the player has set on the toggle and slider.
        if (good != m_Selected && good >= 0 && good <= kNoGood) SelectGood(good);
    }
    if (m_Selected != kNoGood) {
        if (answer == kEventNotTaken) answer = m_Slider->HandleEvent(message);
        if (answer == kEventNotTaken) {
            answer = m_Confirm->HandleEvent(message);
            if (m_Confirm->clicked && m_Owner)
                m_Owner->PostSetTradeOrder(m_Selected, m_Toggle->IsDown() ? 1 : 0, m_Slider->value, 0.0f, 0.0f);
        }
        if (answer == kEventNotTaken) answer = m_Toggle->HandleEvent(message);
    }
    for (int i = 0; i < 5 && answer == kEventNotTaken; ++i) {
        answer = m_Headings[i]->HandleEvent(message);
        // A click sorts again even on the current column, which brings the order up to date; the
        // rows do not move by themselves when stocks or prices change.
        if (m_Headings[i]->clicked) {
            m_SortColumn = i;
            RebuildList();
        }
    }
    if (answer == kEventNotTaken) answer = m_AutoTrade->HandleEvent(message);
    if (ConfigRecord* options = Options()) options->autoTrade = m_AutoTrade->IsDown() ? 1 : 0;
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CTradeWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    const CPlayerCountry* c = GetOwner();
    if (!c) return 0;
    Layout();
    const uint16_t black = Black(), grey = Grey();
    m_Background->SetPosition(x + 16, y + 41);
    m_Background->Draw(pass);
    m_List->Draw(pass);
    for (auto& heading : m_Headings) heading->Draw(pass);
    Line(x + 16, y + 32, x + 230, y + 32, grey);
    m_OrderFrame->SetPosition(x + 16, y + 420);
    m_OrderFrame->Draw(pass);
    if (m_Selected == kNoGood) {
        FontProforma12.DrawTextCentred(Text("CLCK_GOODS"), GetFrameWidth() / 2, y + 482, BackImage, black);
    } else {
        m_Picture->SetFrame(m_Selected);
        m_Picture->Draw(pass);
        FontProformaB12.DrawText(GoodsName(m_Selected), x + 86, y + 428, BackImage, black);
        FontProforma12.DrawText(FormatText(Text("WM_PRICE"), MarketPrice(m_Selected)).c_str(), x + 86, y + 444,
                                BackImage, black);
        FontProforma12.DrawText(FormatText(Text("WM_MARKE"), MarketAmount(m_Selected)).c_str(), x + 86, y + 458,
                                BackImage, black);
        // Two orders are shown: the standing one from the trade deal, and below it the one the
        // controls would post. They can differ until a confirmed order takes effect.
        const SOrder order = OrderOf(c, m_Selected);
        const std::string standing = FormatText(Text(order.sell ? "WM_SELL" : "WM_BUY"), order.amount);
        FontProforma12.DrawText(FormatText(Text("WM_ORDER"), standing).c_str(), x + 86, y + 470, BackImage, black);
        const std::string fresh = FormatText(Text(m_Toggle->IsDown() ? "WM_SELL" : "WM_BUY"), m_Slider->value);
        FontProforma12.DrawText(FormatText(Text("WM_NORDER"), fresh).c_str(), x + 86, y + 482, BackImage, black);
        FontProforma12.DrawText(Text(m_Toggle->IsDown() ? "WM_S" : "WM_B"), x + 25, y + 524, BackImage, White());
        m_Toggle->Draw(pass);
        m_Slider->Draw(pass);
        m_Confirm->Draw(pass);
    }
    Line(x + 16, y + 554, x + 230, y + 554, grey);
    m_AutoTrade->Draw(pass);
    FontProforma12.DrawText(Text("AUTOTRADE"), x + 46, y + 560, BackImage, black);
    return 0;
}

const char* CTradeWindow::GetInstantTooltip(int px, int py) {
    const CPlayerCountry* c = GetOwner();
    if (!c) return nullptr;
    Layout();
    if (m_Selected != kNoGood && m_Picture->HitTest(px, py)) {
        std::string text = GoodsInfoText(c, m_Selected);
        // Adds a text for each building type that makes the good: factories name their inputs,
        // other producers get a general line.
        for (int type = 0; type < kBuildingTypeCount; ++type) {
            if (FactoryOutputGood[type] != m_Selected) continue;
            if (type >= kBuildingFirstFactory && type < kBuildingFirstCorruption)
                text += FormatText(Text("GOODS_FACTROV"), FactoryInputs[type].Describe());
            else
                text += Text("GOODS_PRODPROV");
        }
        return Tooltip(std::move(text));
    }
    // Checking the list area first keeps a row scrolled past its edge from answering. The cast
    // holds because RebuildList inserts nothing but CGoodsRow objects.
    if (m_List->IsInside(px, py))
        for (CListItem* item : *m_List)
            if (item->HitTest(px, py)) return static_cast<CGoodsRow*>(item)->InstantTooltipAt(px, py);
    if (m_Selected != kNoGood && m_Confirm->HitTest(px, py)) return Tooltip(Text("CONFIRM_TRADE_IRO"));
    return nullptr;
}

const char* CTradeWindow::GetDelayedTooltip(int px, int py) {
    if (!GetOwner()) return nullptr;
    if (m_List->IsInside(px, py))
        for (CListItem* item : *m_List)
            if (item->HitTest(px, py)) return item->GetDelayedTooltip();
    return nullptr;
}
