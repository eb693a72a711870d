/*
 * Runs the window in which the player puts together a trade with the diplomacy target: provinces,
 * technologies, claims and a sum of money. Rows move by click between an eligible list, filled for
 * one side and one category, and a deal list that holds the items of both sides. The money is one
 * signed number, positive when the player pays and negative when the target pays. HandleEvent
 * passes an event through the widgets in a fixed order, and a change to the deal leads to
 * Evaluate, which asks the AI for the chance or, after a click on send, posts the offer. The tabs
 * must be updated before the eligible list is filled, because the technology list depends on the
 * state of its tab.
 */
#include "windows/NegotiationWindow.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "country/AIEvaluations.h"
#include "gfx/BoxPanel.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "screen/InterfaceRoot.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"
#include "world/Technology.h"

using namespace windowkit;

namespace {

// Where the chance line's tooltip band starts below the top frame when no
// history entry pushes the window down.
constexpr int kChanceBandBelowTop = 624;
constexpr int kChanceBandHeight = 25;
// Technologies with this categoryType neither enable the technology tab nor enter the eligible
// list.
constexpr int kExcludedTechType = 3;

// Answers 0 while there is no interface root, so ChanceBandTop then subtracts nothing.
int TopOfEmptyHistory() {
    const CInterfaceRoot* root = GetInterfaceRoot();
    return root ? root->TopFrameBottom() : 0;
}

// The sign follows strcasecmp: above zero when a sorts after b, with case ignored.
int CompareNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()); }

// Accepts null, so the result of FindTechnology can be passed in unchecked.
bool IsTradableTech(const CTechnology* tech) { return tech && tech->categoryType != kExcludedTechType; }

void SetEnabled(CButton& button, bool on) {
    if (on)
        button.Enable();
    else
        DisableButton(button);
}

} // namespace

// ---- CNegotiationRow --------------------------------------------------------------------------

CNegotiationRow::CNegotiationRow(CNegotiationWindow* w, CScrollList* l, CScrollList* o, const std::string& t,
                                 int id, int k, int s)
    : list(l), other(o), text(t), item(id), kind(k), side(static_cast<uint8_t>(s)), window(w) {}

// The give or receive wording is added at display time and text stays plain, so InsertOrdered
// sorts by the bare name in both lists.
std::string CNegotiationRow::DisplayText() const {
    if (!inDeal) return text;
    return FormatText(CTextDb::GetText(side == kReceive ? "NEG_REC" : "NEG_GIV"), text);
}

// Reacts to a left release inside the row and to nothing else. The answer comes from ClickRow, and
// kEventDeleteMe means that the row has left its list and waits in the window's discard list.
int CNegotiationRow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftUp || !window) return kEventNotTaken;
    if (!HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        return kEventNotTaken;
    return window->ClickRow(*this);
}

int CNegotiationRow::Draw(int) {
    if (!FontProforma12.IsLoaded()) return 0;
    CImageBase* surface = target ? target : BackImage;
    // The clip is as wide as the lists, 184 pixels, so a long name is cut off at the list's edge.
    const GfxRect clip{x, y, x + 184, y + GetHeight() + 2};
    FontProforma12.DrawText(DisplayText().c_str(), x, y, surface, hover ? White() : Black(), &clip);
    return 0;
}

// ---- CNegotiationWindow -----------------------------------------------------------------------

CNegotiationWindow::CNegotiationWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    backgroundOurs = std::make_unique<CSprite>("gfx\\interface\\bground_neg_a.bmp");
    backgroundTheirs = std::make_unique<CSprite>("gfx\\interface\\bground_neg_b.bmp");
    eligibleBox = std::make_unique<CBoxPanel>(214, 200, CTextDb::GetText("NEG_ELI"));
    dealBox = std::make_unique<CBoxPanel>(214, 209, CTextDb::GetText("NEG_DEA"));
    ourShield = std::make_unique<CSprite>();
    theirShield = std::make_unique<CSprite>();
    cashSprite = std::make_unique<CSprite>("gfx\\interface\\cash_btn.bmp");
    dealList = std::make_unique<CScrollList>(184, 128, 0, 0);
    eligibleList = std::make_unique<CScrollList>(184, 150, 0, 0);
    for (CScrollList* l : {dealList.get(), eligibleList.get()}) {
        l->font = &FontProforma12;
        l->SetTargetSurface(BackImage);
    }
    provinceTab = std::make_unique<CTextButton>(CTextDb::GetText("NEG_PROV"), &FontProformaB12, 64);
    techTab = std::make_unique<CTextButton>(CTextDb::GetText("NEG_TECH"), &FontProformaB12, 64);
    claimTab = std::make_unique<CTextButton>(CTextDb::GetText("NEG_COLO"), &FontProformaB12, 64);
    giveButton = std::make_unique<CButton>("gfx\\interface\\button area\\btn_give_right.bmp", 0, -1);
    takeButton = std::make_unique<CButton>("gfx\\interface\\button area\\btn_give_left.bmp", 0, -1);
    sendButton = std::make_unique<CTextButton>(CTextDb::GetText("BTNSEND"), &FontProformaB12, 0);
}

CNegotiationWindow::~CNegotiationWindow() {
    // The lists delete their rows; the discarded ones are ours.
    DeleteDiscarded();
}

// Read from the owner on every call, so the target can change while the window exists. The result
// can be null and callers have to check it.
CCountry* CNegotiationWindow::Target() const { return m_Owner ? m_Owner->diplomacyTarget : nullptr; }

// The band moves with the window: with y at 100 and the top frame ending at 80 it starts at 100 +
// 624 - 80 = 644.
int CNegotiationWindow::ChanceBandTop() const { return y + kChanceBandBelowTop - TopOfEmptyHistory(); }

int CNegotiationWindow::MoneyStep(bool shift, bool ctrl) {
    if (shift && ctrl) return 100000;
    if (ctrl) return 10000;
    if (shift) return 1000;
    return 100;
}

// Runs on every draw, so the image is set again only when the country's file name differs from the
// one already shown. A null country leaves the old shield in place.
void CNegotiationWindow::ShowShield(CSprite& shield, const CCountry* country) {
    if (!country) return;
    const std::string file = GetShieldBitmapName(country->GetIndex());
    if (file == shield.GetImageName()) return;
    shield.SetImage(file);
    shield.SetFrameCount(4);
}

// Rows wait here because ClickRow runs inside the row's own HandleEvent, and deleting the row
// there would destroy an object still in use. Call this once the deal list has finished with the
// event.
void CNegotiationWindow::DeleteDiscarded() {
    for (CNegotiationRow* row : discard) delete row;
    discard.RemoveAll();
}

// Widgets hold screen positions, not offsets from the window, so this has to run before drawing
// and before hit tests.
void CNegotiationWindow::Layout() {
    const int W = GetFrameWidth();
    backgroundOurs->SetPosition(x, y + 12);
    backgroundTheirs->SetPosition(x, y + 12);
    eligibleBox->SetPosition(x + 16, y + 112);
    provinceTab->SetPosition(x + 24, y + 128);
    techTab->SetPosition(x + 92, y + 128);
    claimTab->SetPosition(x + 158, y + 128);
    eligibleList->SetPosition(x + 32, y + 147);
    dealBox->SetPosition(x + 16, y + 315);
    dealList->SetPosition(x + 32, y + 329);
    giveButton->SetPosition(x + 151, y + 478);
    takeButton->SetPosition(x + 74, y + 478);
    cashSprite->SetPosition(W / 2 - 11, y + 477);
    sendButton->SetPosition(x + W / 2 - sendButton->GetFrameWidth() / 2, y + 516);
}

// Starts from an empty deal on the player's side with the province category. The deal list is
// emptied before FillEligibleList, which skips items found in the deal, and UpdateTabs comes first
// because the technology list reads techTab's state.
int CNegotiationWindow::OnOpen() {
    sideIsOurs = 1;
    category = 0;
    DeleteDiscarded();
    dealList->DeleteAllItems();
    eligibleList->DeleteAllItems();
    money = 0;
    chance = 0;
    ShowShield(*theirShield, Target());
    ShowShield(*ourShield, m_Owner);
    UpdateTabs();
    FillEligibleList();
    dealList->ScrollToTop();
    eligibleList->ScrollToTop();
    giveButton->Enable();
    takeButton->Enable();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("NEGOTIATIONS"));
    return 0;
}

// Here s is the country that would give and o the one that would receive; flipping sideIsOurs
// swaps them. With either missing, all three tabs are disabled.
void CNegotiationWindow::UpdateTabs() {
    for (CButton* tab : {provinceTab.get(), techTab.get(), claimTab.get()}) tab->Enable();
    const CCountry* target = Target();
    const CCountry* s = sideIsOurs ? static_cast<const CCountry*>(m_Owner) : target;
    const CCountry* o = sideIsOurs ? target : static_cast<const CCountry*>(m_Owner);
    if (!s || !o) {
        for (CButton* tab : {provinceTab.get(), techTab.get(), claimTab.get()}) DisableButton(*tab);
        return;
    }
    // The capital cannot be traded, so a country that owns nothing else gets no province tab.
    bool other = false;
    for (int id : s->ownedProvinces) other = other || id != s->capital;
    SetEnabled(*provinceTab, other);

    // One technology that the giver has and the receiver lacks is enough, so the search stops at
    // the first.
    bool tradable = false;
    for (const CObjectId& id : const_cast<CCountry*>(s)->techApps) {
        const CTechnology* tech = FindTechnology(id);
        if (IsTradableTech(tech) && !o->KnowsTechnology(id)) {
            tradable = true;
            break;
        }
    }
    // While the player's research points are negative, the target's technologies cannot be asked
    // for. FillEligibleList follows this through techTab->disabled, and the tab's tooltip gives
    // the reason.
    if (!sideIsOurs && m_Owner && m_Owner->researchPoints < 0.0f) tradable = false;
    SetEnabled(*techTab, tradable);

    // A claim counts while the province has no owner and its claimant is the giving country.
    bool claims = false;
    if (g_ProvinceArray)
        for (int id = 1; id <= kProvinceLastId && !claims; ++id) {
            const CProvince* p = GetProvince(id);
            claims = !p->owner && p->claimant == s->GetIndex();
        }
    SetEnabled(*claimTab, claims);
}

// Keeps a list sorted by kind and, within a kind, by name regardless of case. The row goes before
// the first one that sorts strictly after it, so a row with an equal name lands behind those
// already there. The row must not be in another list at that moment.
void CNegotiationWindow::InsertOrdered(CScrollList& list, CNegotiationRow* row) {
    for (auto n = list.First(); n; n = CScrollList::Next(n)) {
        const auto* other = static_cast<const CNegotiationRow*>(n->value);
        if (other->kind > row->kind || (other->kind == row->kind && CompareNoCase(other->text, row->text) > 0)) {
            list.InsertBefore(row, n);
            return;
        }
    }
    list.AddTail(row);
}

// Rebuilds the list for the current side and category. Rows in the deal are separate objects and
// survive this, so their items are left out here to keep them from being offered twice.
void CNegotiationWindow::FillEligibleList() {
    eligibleList->DeleteAllItems();
    CCountry* target = Target();
    CCountry* s = sideIsOurs ? static_cast<CCountry*>(m_Owner) : target;
    CCountry* o = sideIsOurs ? target : static_cast<CCountry*>(m_Owner);
    if (!s || !o) return;
    const int side = sideIsOurs ? CNegotiationRow::kGive : CNegotiationRow::kReceive;
    // The kind has to match as well as the number, since a technology and a province can carry the
    // same id, and a province can be meant as land or as a claim.
    auto inDeal = [&](int kind, int id) {
        for (CListItem* item : *dealList) {
            const auto* row = static_cast<const CNegotiationRow*>(item);
            if (row->kind == kind && row->item == id) return true;
        }
        return false;
    };
    auto add = [&](const std::string& text, int id) {
        if (inDeal(category, id)) return;
        // The eligible list takes over the row and deletes it when it is emptied, unless a click
        // has moved the row to the deal by then.
        auto* row = new CNegotiationRow(this, eligibleList.get(), dealList.get(), text, id, category, side);
        row->target = BackImage;
        InsertOrdered(*eligibleList, row);
    };
    switch (category) {
    case CNegotiationRow::kProvince:
        // A primitive player country has no provinces to offer; the test does not apply to the
        // target.
        if (s == m_Owner && s->primitive) break;
        for (int id : s->ownedProvinces) {
            const CProvince* p = FindProvince(id);
            // Owning a province is not enough: the giver must also control it, so occupied
            // provinces are left out.
            if (!p || id == s->capital || p->controller != s) continue;
            add(p->GetName(), id);
        }
        break;
    case CNegotiationRow::kTechnology:
        // Relies on UpdateTabs having run for the same side; with an outdated tab state the list
        // would be wrongly empty or wrongly filled.
        if (techTab->disabled) break;
        for (const CObjectId& id : s->techApps) {
            const CTechnology* tech = FindTechnology(id);
            // The receiver decides through CanTradeTechnology, which is asked here but not when
            // the tab is enabled.
            if (!IsTradableTech(tech) || !o->CanTradeTechnology(*tech)) continue;
            add(tech->GetName(), id.id);
        }
        break;
    case CNegotiationRow::kClaim:
        if (!g_ProvinceArray) break;
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = GetProvince(id);
            // A claimed province with a project on it is left out as well.
            if (p->owner || p->claimant != s->GetIndex() || p->project) continue;
            add(FormatText(CTextDb::GetText("PROVCLAIM"), p->GetName()), id);
        }
        break;
    default: break;
    }
}

// Moves a row into or out of the deal. kEventTaken means it now sits in the other list,
// kEventDeleteMe that it went to the discard list, and kEventNotTaken that the deal already holds
// kItemsOfAKind rows of that kind and side, in which case nothing changes.
int CNegotiationWindow::ClickRow(CNegotiationRow& row) {
    bool moves = false;
    if (!row.inDeal) {
        int count = 0;
        for (CListItem* item : *dealList) {
            const auto* r = static_cast<const CNegotiationRow*>(item);
            count += r->side == row.side && r->kind == row.kind;
        }
        if (count >= kItemsOfAKind) return kEventNotTaken;
        moves = true;
    } else {
        // A row goes back only into the eligible list that shows its kind
        // and its side; any other is taken out of the deal and listed again
        // when its kind and side are chosen.
        const int shownSide = sideIsOurs ? CNegotiationRow::kGive : CNegotiationRow::kReceive;
        // For example, a technology to be received, clicked while the player's own side is shown,
        // has side kReceive against kGive, so it is discarded and not moved.
        moves = row.kind == category && row.side == shownSide;
    }
    row.inDeal = !row.inDeal;
    // The row is still used below, so it must be detached before it is inserted or discarded,
    // never present in two lists.
    row.list->Remove(&row);
    if (moves) {
        InsertOrdered(*row.other, &row);
        // Swapped after the insertion, so that list again names the list holding the row and the
        // next click works in the other direction.
        std::swap(row.list, row.other);
        dealList->ScrollToTop();
        eligibleList->ScrollToTop();
        return kEventTaken;
    }
    dealList->ScrollToTop();
    discard.AddTail(&row);
    return kEventDeleteMe;
}

// Sorts the deal into six lists: provinces in 0 and 1, claims in 2 and 3, technologies in 4 and 5.
// The even list holds what the player gives, the odd one what the player receives, and unused
// places stay -1. A technology to be received goes to 4 + 1 = 5.
CNegotiationWindow::ItemLists CNegotiationWindow::DealItems() const {
    ItemLists items;
    for (auto& list : items) list.fill(-1);
    std::array<int, 6> used{};
    for (CListItem* item : *dealList) {
        const auto* row = static_cast<const CNegotiationRow*>(item);
        int list = 0;
        switch (row->kind) {
        case CNegotiationRow::kProvince: list = 0; break;
        case CNegotiationRow::kClaim: list = 2; break;
        case CNegotiationRow::kTechnology: list = 4; break;
        default: continue;
        }
        if (row->side == CNegotiationRow::kReceive) ++list;
        const size_t l = static_cast<size_t>(list);
        // Items beyond kItemsOfAKind are dropped, which keeps the index inside the list.
        if (used[l] < kItemsOfAKind) items[l][static_cast<size_t>(used[l]++)] = row->item;
    }
    return items;
}

// Either posts the offer or works out the chance, depending on sendButton->clicked. Without an
// owner or a target it does nothing and the old chance stays.
void CNegotiationWindow::Evaluate() {
    CCountry* target = Target();
    if (!m_Owner || !target) return;
    const ItemLists items = DealItems();
    if (sendButton->clicked) {
        sendButton->clicked = false;
        int32_t lists[6][5];
        for (size_t l = 0; l < 6; ++l)
            for (size_t k = 0; k < 5; ++k) lists[l][k] = items[l][k];
        // The sum goes out twice with opposite signs: for money 500 the arguments are 500.0 and
        // -500.
        m_Owner->PostTradeOffer(target->GetIndex(), static_cast<float>(money), -money, lists);
        m_Owner->WindowBack();
        return;
    }
    // The target's view: what it receives and what it gives.
    SNegotiationOffer offer;
    // At most one of the two amounts is above zero. With money at -300 the target receives 0 and
    // pays 300.
    offer.cashReceived = money > 0 ? static_cast<float>(money) : 0.0f;
    offer.cashPaid = money < 0 ? static_cast<float>(-money) : 0.0f;
    for (size_t k = 0; k < 5; ++k) {
        // The sides turn round here: the even lists, which the player gives, are what the target
        // receives.
        offer.provincesReceived[k] = items[0][k];
        offer.provincesGiven[k] = items[1][k];
        offer.coloniesReceived[k] = items[2][k];
        offer.coloniesGiven[k] = items[3][k];
        offer.techsReceived[k] = items[4][k];
        offer.techsGiven[k] = items[5][k];
    }
    chance = EvaluateNegotiationDeal(*m_Owner, target, offer);
}

// Offers the event to the base class, the background, the tabs, the deal list, the eligible list,
// the money buttons and the send button, in that order, and goes on only while nobody has taken
// it.
int CNegotiationWindow::HandleEvent(CZUEvent* message) {
    Layout();
    // Cleared before every event, so that clicked further down can only come from this one.
    sendButton->clicked = false;
    int answer = CInfoWindow::HandleEvent(message);
    UpdateTabs();
    const int event = message ? message->GetId() : 0;
    const int mx = message ? message->GetInt(CUiInputEvent::kXOffset) : 0;
    const int my = message ? message->GetInt(CUiInputEvent::kYOffset) : 0;
    // A left release on the shown background switches between the two countries. The deal is kept
    // and its chance is unchanged, so no evaluation follows.
    if (answer == kEventNotTaken && event == kInputLeftUp) {
        CSprite& shown = sideIsOurs ? *backgroundOurs : *backgroundTheirs;
        if (shown.HitTest(mx, my)) {
            sideIsOurs = !sideIsOurs;
            UpdateTabs();
            FillEligibleList();
            return kEventTaken;
        }
    }
    if (answer == kEventNotTaken) {
        // The position in this array becomes the category, so the order must agree with the row
        // kinds that FillEligibleList switches on.
        CTextButton* tabs[3] = {provinceTab.get(), techTab.get(), claimTab.get()};
        for (int k = 0; k < 3 && answer == kEventNotTaken; ++k) {
            answer = tabs[k]->HandleEvent(message);
            if (tabs[k]->clicked) {
                category = k;
                UpdateTabs();
                FillEligibleList();
            }
        }
    }
    bool evaluate = false;
    if (answer == kEventNotTaken) {
        answer = dealList->HandleEvent(message);
        // The list has returned from its event handling, so rows that ClickRow discarded can be
        // deleted now.
        DeleteDiscarded();
        // A row taken out of the deal changes the chance as one moved back.
        if (answer == kEventTaken || answer == kEventDeleteMe) evaluate = true;
        if (answer == kEventNotTaken) {
            answer = eligibleList->HandleEvent(message);
            if (answer == kEventTaken) evaluate = true;
        }
        if (answer == kEventNotTaken) {
            // Remembered so that a press that the cash checks refuse does not trigger an
            // evaluation.
            const int before = money;
            CCountry* target = Target();
            answer = giveButton->HandleEvent(message);
            if (giveButton->fired && m_Owner) {
                const int step = MoneyStep(ShiftDown, CtrlDown);
                // The new sum must be covered by the player's cash: from 900 a step of 100 needs
                // 1000.
                if (static_cast<float>(money + step) <= m_Owner->cash) money += step;
            }
            if (answer == kEventNotTaken) {
                answer = takeButton->HandleEvent(message);
                if (takeButton->fired && target) {
                    // What the target would pay afterwards stays within its
                    // cash; lowering what the player pays needs no check.
                    const int step = MoneyStep(ShiftDown, CtrlDown);
                    // From 100 a step of 1000 leads to -900, so the target must have 1000 - 100 =
                    // 900.
                    if (money - step >= 0 || target->cash >= static_cast<float>(step - money)) money -= step;
                }
            }
            if (answer == kEventNotTaken) answer = sendButton->HandleEvent(message);
            if (money != before) evaluate = true;
        }
    }
    if (evaluate || sendButton->clicked) Evaluate();
    // kEventDeleteMe speaks of a row, not of this window, so it is not passed on to the caller.
    return answer == kEventDeleteMe ? kEventNotTaken : answer;
}

int CNegotiationWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Owner) return 0;
    m_Owner->SetTitleText(CTextDb::GetText("NEGOTIATIONS"));
    Layout();
    const int W = GetFrameWidth();
    (sideIsOurs ? backgroundOurs : backgroundTheirs)->Draw(pass);
    // Checked on every draw, so a changed target gets its own shield without reopening the window.
    ShowShield(*ourShield, m_Owner);
    ShowShield(*theirShield, Target());
    DrawAt(*ourShield, x + 46, y + 34);
    DrawAt(*theirShield, x + 162, y + 34);
    Centred(FontProforma12, CTextDb::GetText("NEG_MAKE"), x + 56, y + 76, Black());
    Centred(FontProforma12, CTextDb::GetText("NEG_PLACE"), x + 172, y + 76, Black());
    eligibleBox->Draw(pass);
    provinceTab->Draw(pass);
    techTab->Draw(pass);
    claimTab->Draw(pass);
    eligibleList->Draw(pass);
    dealBox->Draw(pass);
    dealList->Draw(pass);
    DrawAt(*theirShield, x + 187, y + 469);
    DrawAt(*ourShield, x + 35, y + 469);
    if (FontCorvanell30.IsLoaded()) {
        const std::string amount = FormatText("%d", money < 0 ? -money : money);
        // The amount is written without a sign; its place tells the direction. It stands below the
        // shield of the country that receives it: on the right when the player pays, on the left
        // when the target pays or the sum is zero.
        FontCorvanell30.DrawTextShadowed(amount.c_str(), money <= 0 ? x + 29 : x + 182, y + 503, BackImage, White());
    }
    giveButton->Draw(pass);
    takeButton->Draw(pass);
    cashSprite->Draw(pass);
    sendButton->Draw(pass);
    const int c = std::clamp(chance, 0, 100);
    // The colour runs from red to green: a chance of 0 gives 250 and 0, 30 gives 175 and 75, and
    // 100 gives 0 and 250. The clamp keeps both values within a byte, while the text shows the
    // chance unclamped.
    const auto red = static_cast<uint8_t>(250.0 - 2.5 * c), green = static_cast<uint8_t>(2.5 * c);
    Centred(FontCorvanell30, FormatText("%s: %d", CTextDb::GetText("T_CHANCE"), chance), x + W / 2, y + 544,
            CGfxAccess::PackColor(red, green, 0), true);
    return 0;
}

// The answer points into m_Tooltip and holds until the next call changes it. It is an empty text
// without a target or when the pointer is over nothing listed here.
const char* CNegotiationWindow::GetDelayedTooltip(int px, int py) {
    const CCountry* target = Target();
    m_Tooltip.clear();
    if (!target) return m_Tooltip.c_str();
    Layout();
    const char* name = target->GetName();
    if (giveButton->HitTest(px, py)) {
        m_Tooltip = CTextDb::GetText("NEGROL_OFFER_MONEY");
    } else if (takeButton->HitTest(px, py)) {
        m_Tooltip = CTextDb::GetText("NEGROL_WANT_MONEY");
    } else if (eligibleList->IsInside(px, py)) {
        // The first index is the category, the second is 1 while the player's own side is shown
        // and 0 for the target's.
        static const char* const kKeys[3][2] = {{"NEGROL_WANT_PROVINCES", "NEGROL_OFFER_PROVINCES"},
                                                {"NEGROL_WANT_TECH", "NEGROL_OFFER_TECH"},
                                                {"NEGROL_WANT_CLAIMS", "NEGROL_OFFER_CLAIMS"}};
        const int k = std::clamp(category, 0, 2);
        m_Tooltip = FormatText(CTextDb::GetText(kKeys[k][sideIsOurs ? 1 : 0]), name);
    } else if (dealList->IsInside(px, py)) {
        m_Tooltip = FormatText(CTextDb::GetText("NEGROL_CURRENT"), name);
    } else if (techTab->HitTest(px, py) && !sideIsOurs && m_Owner && m_Owner->researchPoints < 0.0f) {
        m_Tooltip = FormatText(CTextDb::GetText("NEGROL_NEGRP"), name);
    } else if (px < 220 && py >= ChanceBandTop() && py <= ChanceBandTop() + kChanceBandHeight) {
        m_Tooltip = FormatText(CTextDb::GetText("NEGROL_CHANCE"), name);
    }
    return m_Tooltip.c_str();
}

// Answers null for any other id. The window is made with new and nothing here keeps it.
CPanelWindow* MakeNegotiationWindow(int id, CPlayerCountry* owner) {
    if (id == CNegotiationWindow::kId) return new CNegotiationWindow(owner);
    return nullptr;
}
