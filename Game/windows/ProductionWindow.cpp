/*
 * Lists the goods available in the world with the player's stock, production and trade, and holds
 * two check boxes for automatic building. RebuildList creates the rows in sorted order through
 * Precedes, at opening and after a click on a heading. A row stores only its good and asks the
 * window for the owner and the trade figures when it draws, so figures stay current while the
 * order waits for the next rebuild. The check boxes are loaded from the configuration record in
 * OnOpen and written back in HandleEvent.
 */
#include "windows/ProductionWindow.h"

#include <cctype>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "gfx/Font.h"
#include "gfx/ScrollList.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "world/Goods.h"
#include "world/WorldMarket.h"

using namespace econwin;

namespace {

// The index of a heading is also the sort column that Precedes switches on.
const char* const kHeadingKeys[5] = {"RS_NAME", "RS_STOCKPILE", "RS_PRODUCTION", "RS_TRADE_FOR", "RS_TRADE_AWAY"};

// Null without a configuration file, in which case the callers leave the boxes and options alone.
ConfigRecord* Options() {
    CConfigFile* config = GetConfigFile();
    return config ? &config->Record() : nullptr;
}

// Strict, case-insensitive order. The loop ends at the first difference or when both names end
// together, which gives false. "Coal" comes before "Coffee" because a is less than f, and a name
// comes before a longer one that starts with it.
bool NameBefore(const char* a, const char* b) {
    for (;; ++a, ++b) {
        // The cast is needed because tolower is undefined for negative values, which a plain char
        // can hold.
        const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb || !ca) return ca < cb;
    }
}

void SetBox(CButton& box, bool down) {
    if (down)
        box.SetDown();
    else
        box.SetUp();
}

} // namespace

// ---- CProductionRow -------------------------------------------------------------------------

std::array<std::string, 4> CProductionRow::Cells() const {
    const CPlayerCountry* c = m_Window->GetOwner();
    if (!c || good < 0 || good >= kGoodsCount) return {};
    const float produced = c->produced[good];
    // TradedAway is negative for goods sold, so out is turned positive and its minus sign is
    // written by hand: 3 sold prints "-3". Zero trade prints "0" without a sign, while zero
    // production prints "+0".
    const float in = m_Window->TradedFor(good), out = -m_Window->TradedAway(good);
    return {FormatText("%.0f", c->stock[good]), FormatText("%s%.0f", produced >= 0.0f ? "+" : "", produced),
            FormatText("%s%.0f", in > 0.0f ? "+" : "", in), FormatText("%s%.0f", out > 0.0f ? "-" : "", out)};
}

int CProductionRow::Draw(int) {
    if (!m_Window->GetOwner() || good < 0 || good >= kGoodsCount) return 0;
    DrawGoodsIcon(GoodsIcons(m_Window->GetOwner()), good, x, y);
    const std::array<std::string, 4> cells = Cells();
    const int ty = y + 1;
    const uint16_t black = Black();
    FontProforma12.DrawTextRight(cells[0].c_str(), 116, ty, BackImage, black);
    FontProforma12.DrawText(cells[1].c_str(), 140, ty, BackImage, White());
    FontProforma12.DrawText(cells[2].c_str(), 162, ty, BackImage, black);
    FontProforma12.DrawText(cells[3].c_str(), 190, ty, BackImage, black);
    return 0;
}

const char* CProductionRow::GetInstantTooltip() const {
    return Tooltip(GoodsInfoText(m_Window->GetOwner(), good));
}

const char* CProductionRow::GetDelayedTooltip() const {
    const CPlayerCountry* c = m_Window->GetOwner();
    return c ? Tooltip(ProducerList(*c, good)) : nullptr;
}

// ---- CProductionWindow ----------------------------------------------------------------------

CProductionWindow::CProductionWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(204, 494, 0, 0);
    for (int i = 0; i < 5; ++i) m_Headings[i].reset(NewHeading(kHeadingKeys[i]));
    for (auto* box : {&m_AutoProducers, &m_AutoFactories}) {
        *box = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
        (*box)->momentary = false;
        (*box)->solid = true;
    }
    m_Background = std::make_unique<CSprite>("gfx\\interface\\bground_productionlist.bmp");
    // Has to come last, since Layout reaches through the list, the headings and the boxes.
    Layout();
}

CProductionWindow::~CProductionWindow() {
    // The list's rows were made with new in RebuildList and are deleted before the list itself.
    if (m_List) m_List->DeleteAllItems();
}

float CProductionWindow::TradedFor(int good) const {
    const CCountry* c = GetOwner();
    return c && good >= 0 && good < kGoodsCount ? c->goodsWorkB[good] : 0.0f;
}

// Returns the amount negated, which lets TradeKey get the net trade by adding the two figures.
float CProductionWindow::TradedAway(int good) const {
    const CCountry* c = GetOwner();
    return c && good >= 0 && good < kGoodsCount ? -c->goodsWorkA[good] : 0.0f;
}

void CProductionWindow::Layout() {
    m_List->SetPosition(x + 16, y + 40);
    // The stock heading ends at x + 116, so its left edge depends on its width.
    const int headingX[5] = {x + 16, x + 116 - m_Headings[1]->GetFrameWidth(), x + 126, x + 162, x + 190};
    for (int i = 0; i < 5; ++i) m_Headings[i]->SetPosition(headingX[i], y + 21);
    m_AutoFactories->SetPosition(x + 16, y + 542);
    m_AutoProducers->SetPosition(x + 16, y + 566);
}

// The comparisons are strict, so goods with equal keys keep their index order in RebuildList.
// Stock, production and the third column put the largest first. The last column reverses the net
// trade: of +5 and -3, column 3 starts with +5 and column 4 with -3.
bool CProductionWindow::Precedes(int good, int rowGood) const {
    const CCountry* c = GetOwner();
    if (!c) return false;
    switch (m_SortColumn) {
    case 0: return NameBefore(GoodsName(good), GoodsName(rowGood));
    case 1: return c->stock[rowGood] < c->stock[good];
    case 2: return c->produced[rowGood] < c->produced[good];
    case 3: return TradeKey(rowGood) < TradeKey(good);
    case 4: return TradeKey(rowGood) > TradeKey(good);
    default: return false;
    }
}

// An insertion sort: each new row goes before the first row it precedes, or to the end if there is
// none. With stocks 5, 9 and 5 for goods 1, 2 and 3 the list becomes 2, 1, 3.
void CProductionWindow::RebuildList() {
    m_List->DeleteAllItems();
    for (int good = 1; good <= kGoodsLast; ++good) {
        if (!IsGoodAvailableInWorld(good)) continue;
        auto* row = new CProductionRow(this, good);
        row->target = BackImage;
        CScrollList::ItemNode before = nullptr;
        for (CScrollList::ItemNode n = m_List->First(); n; n = CScrollList::Next(n))
            if (Precedes(good, static_cast<CProductionRow*>(n->value)->good)) {
                before = n;
                break;
            }
        m_List->InsertBefore(row, before);
    }
    m_List->ScrollToTop();
}

int CProductionWindow::OnOpen() {
    // Each opening starts sorted by stock, whatever column was chosen before.
    m_SortColumn = 1;
    if (const ConfigRecord* options = Options()) {
        // The boxes must be loaded here, because HandleEvent writes their state to the options on
        // every event and would otherwise overwrite the saved choice.
        SetBox(*m_AutoProducers, options->autoResourceBuildings != 0);
        SetBox(*m_AutoFactories, options->autoFactories != 0);
    }
    if (m_Owner) m_Owner->SetTitleText(Text("PROD_HEADER"));
    Layout();
    RebuildList();
    return 0;
}

int CProductionWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = m_List->HandleEvent(message);
    // Stops at the first heading that takes the event, so at most one column change is handled per
    // event.
    for (int i = 0; i < 5 && answer == kEventNotTaken; ++i) {
        answer = m_Headings[i]->HandleEvent(message);
        if (m_Headings[i]->clicked) {
            m_SortColumn = i;
            RebuildList();
        }
    }
    if (answer == kEventNotTaken) answer = m_AutoFactories->HandleEvent(message);
    if (answer == kEventNotTaken) answer = m_AutoProducers->HandleEvent(message);
    // Runs whether or not a box took the event, so the options follow the boxes without a click
    // test.
    if (ConfigRecord* options = Options()) {
        options->autoFactories = m_AutoFactories->IsDown() ? 1 : 0;
        options->autoResourceBuildings = m_AutoProducers->IsDown() ? 1 : 0;
    }
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CProductionWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!GetOwner()) return 0;
    Layout();
    const uint16_t grey = Grey(), black = Black();
    m_Background->SetPosition(x + 16, y + 41);
    m_Background->Draw(pass);
    m_List->Draw(pass);
    for (auto& heading : m_Headings) heading->Draw(pass);
    Line(x + 16, y + 32, x + 230, y + 32, grey);
    Line(x + 16, y + 538, x + 230, y + 538, grey);
    m_AutoFactories->Draw(pass);
    FontProforma12.DrawText(Text("AUTOFACTORY"), x + 46, y + 544, BackImage, black);
    m_AutoProducers->Draw(pass);
    FontProforma12.DrawText(Text("AUTORGO"), x + 46, y + 568, BackImage, black);
    return 0;
}

CListItem* CProductionWindow::RowAt(int px, int py) const {
    // Tested first, so a point outside the list finds no row, whatever positions the rows hold.
    if (!m_List->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_List)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CProductionWindow::GetInstantTooltip(int px, int py) {
    Layout();
    // A row's answer is final, even if it has no text to give.
    if (CListItem* row = RowAt(px, py)) return row->GetInstantTooltip();
    if (m_AutoProducers->HitTest(px, py)) return Tooltip(Text("AUTORGO_IRO"));
    if (m_AutoFactories->HitTest(px, py)) return Tooltip(Text("AUTOFACTORY_IRO"));
    return nullptr;
}

const char* CProductionWindow::GetDelayedTooltip(int px, int py) {
    if (CListItem* row = RowAt(px, py)) return row->GetDelayedTooltip();
    return nullptr;
}
