/*
 * Runs the peace talks as a small state machine: OnOpen looks up the war and starts in kAnnex or
 * kChoose, and HandleEvent leads on to kCompose, where provinces and terms are picked. A clicked
 * CPeaceRow moves itself between the two lists, and the window then compares the selected list
 * with the offer to bring the offer into step. Events, drawing and tooltips share the offer, the
 * two sides, the score and the separate-peace flags. Layout therefore has to place the controls
 * before they are hit tested or drawn, and Post completes the offer before copying it into the
 * record that the owner posts.
 */
#include "windows/PeaceOfferWindow.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "country/WarPeace.h"
#include "gfx/BoxPanel.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Alliance.h"
#include "military/DiplomaticAction.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/War.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

using namespace windowkit;

namespace {

constexpr const char* kChoosePicture = "gfx\\interface\\iw_peace.bmp";
constexpr const char* kComposePicture = "gfx\\interface\\iw_peace2.bmp";

// Box k (0..4): its label, its tooltip while demanding and the term's price.
struct STerm {
    const char* label;
    const char* tooltip;
    // Used here only to fill in the box's tooltip; the cost that is posted and drawn comes from
    // the offer itself.
    int price;
};
// The row order is a contract: TermField, termBoxes and this table are all indexed by the same k,
// so a term moved here must move in TermField too.
constexpr STerm kTermTable[CPeaceOfferWindow::kTerms] = {
    {"PO_HUMILIATE", "PO_HUMIL", 50},      {"PO_FORCED_DISARMAMENT", "PO_DISAR", 50},
    {"PO_MILITARY_ACCESS", "PO_ACCES", 20}, {"PO_SATELLITE", "PO_MAKSA", 70},
    {"PO_WAR_INDEMNITIES", "PO_INDEM", 25},
};

// Maps box k to its flag in the offer, so that Reset and ApplyTerms can loop over the terms. The
// default case stands for k = 4 but also catches any other number, so callers must stay within
// 0..kTerms - 1.
uint8_t* TermField(CPeaceOffer& offer, int k) {
    switch (k) {
    case 0: return &offer.humiliate;
    case 1: return &offer.disarm;
    case 2: return &offer.access;
    case 3: return &offer.satellite;
    default: return &offer.indemnities;
    }
}

// Checks the index before the lookup, so an index that is no country gives null here and an empty
// name in NameOf.
const CCountry* CountryAt(int index) { return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr; }
const char* NameOf(int index) {
    const CCountry* c = CountryAt(index);
    return c ? c->GetName() : "";
}

// Keeps the list sorted by name with letter case ignored, provided it was sorted before. The row
// goes before the first strictly greater name: "bern" put into Aachen, Calais passes Aachen and
// lands before Calais. A row of equal name goes after those already there, and one with no greater
// name goes to the tail.
void InsertByName(CScrollList& list, CPeaceRow* row) {
    for (auto n = list.First(); n; n = CScrollList::Next(n))
        if (strcasecmp(static_cast<const CPeaceRow*>(n->value)->province.c_str(), row->province.c_str()) > 0) {
            list.InsertBefore(row, n);
            return;
        }
    list.AddTail(row);
}

void Show(CButton& button, bool on) {
    if (on)
        button.Enable();
    else
        DisableButton(button);
}

// Moves a control far off the window so that neither the mouse nor the eye meets it. Layout does
// this on each pass to the buttons that the current state does not use.
void Park(CButton& button) { button.SetPosition(-1000, -1000); }

} // namespace

// ---- CPeaceRow --------------------------------------------------------------------------------

CPeaceRow::CPeaceRow(int v, CScrollList* l, CScrollList* o, const std::string& r, const std::string& p, int i)
    : value(v), list(l), other(o), receiver(r), province(p), id(i) {}

// Takes only a left button release that falls on the row. The row moves itself between the lists
// but does not touch the offer; CPeaceOfferWindow::HandleEvent has to notice the move and update
// the provinces.
int CPeaceRow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftUp) return kEventNotTaken;
    if (!HitTest(message->GetInt(CUiInputEvent::kXOffset), message->GetInt(CUiInputEvent::kYOffset)))
        return kEventNotTaken;
    // The row is still used after this call, so Remove must only unlink it and not delete it.
    list->Remove(this);
    InsertByName(*other, this);
    // After the swap, list again names the list that holds the row, so the next click sends it
    // back the other way. It has to follow the insertion, which still needs other to mean the
    // destination.
    std::swap(list, other);
    list->ScrollToTop();
    other->ScrollToTop();
    return kEventTaken;
}

int CPeaceRow::Draw(int) {
    if (!FontProforma12.IsLoaded()) return 0;
    CImageBase* surface = target ? target : BackImage;
    const uint16_t colour = hover ? White() : Black();
    const GfxRect clip{x, y, x + 200, y + GetHeight() + 2};
    // The name is cut at 88 pixels, just short of the value column at 90, so a long name cannot
    // run into the percentage. The other two columns are clipped at 200, the width the lists are
    // made with.
    const GfxRect nameClip{x, y, x + 88, y + GetHeight() + 2};
    FontProforma12.DrawText(province.c_str(), x, y, surface, colour, &nameClip);
    FontProforma12.DrawText(FormatText("%d%%", value).c_str(), x + 90, y, surface, colour, &clip);
    FontProforma12.DrawText(receiver.c_str(), x + 120, y, surface, colour, &clip);
    return 0;
}

// ---- CPeaceOfferWindow ------------------------------------------------------------------------

CPeaceOfferWindow::CPeaceOfferWindow(CPlayerCountry* owner) : CInfoWindow(owner), receiverOf(kPeaceOfferMaxProvinces, 0) {
    ourShieldButton = std::make_unique<CButton>();
    theirShieldButton = std::make_unique<CButton>();
    for (CButton* b : {ourShieldButton.get(), theirShieldButton.get()}) {
        b->momentary = false;
        b->solid = true;
    }
    proceedButton = std::make_unique<CTextButton>(CTextDb::GetText("PCPROCEED"), &FontProformaB12, 176);
    messageList = std::make_unique<CScrollList>(204, 500, 0, 0);
    messageList->font = &FontProforma12;
    messageList->textColour = Black();
    messageList->shadow = false;
    meterSprite = std::make_unique<CSprite>("gfx\\interface\\peace_meter.bmp");
    eligibleBox = std::make_unique<CBoxPanel>(212, 84, CTextDb::GetText("ELIGIBLE"));
    selectedBox = std::make_unique<CBoxPanel>(212, 84, CTextDb::GetText("SELECTED"));
    heavensSprite = std::make_unique<CSprite>("gfx\\interface\\heavens.bmp");
    sendButton = std::make_unique<CTextButton>(CTextDb::GetText("BTNSEND"), &FontProformaB12, 0);
    annexButton = std::make_unique<CTextButton>(CTextDb::GetText("PCANNEX"), &FontProformaB12, 176);
    for (auto& box : termBoxes) {
        box = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
        // The boxes have to hold their down state between events, because ApplyTerms reads the
        // chosen terms from IsDown.
        box->momentary = false;
        box->solid = true;
    }
    offerButton = std::make_unique<CButton>("gfx\\interface\\btn_offer.bmp", 0, -1);
    noTributeButton = std::make_unique<CButton>("gfx\\interface\\btn_notribute.bmp", 0, -1);
    demandButton = std::make_unique<CButton>("gfx\\interface\\btn_demand.bmp", 0, -1);
    MakeLists();
}

CPeaceOfferWindow::~CPeaceOfferWindow() = default;

// Replaces both lists together, since each row keeps bare pointers to the two of them and must not
// outlive either. Do not call it from a row's or a list's own event handling: it would destroy the
// object still running. It is reached only from the constructor, OnOpen and the choice of a kind
// of peace.
void CPeaceOfferWindow::MakeLists() {
    eligibleList = std::make_unique<CScrollList>(200, 68, 0, 0);
    selectedList = std::make_unique<CScrollList>(200, 68, 0, 0);
    for (CScrollList* l : {eligibleList.get(), selectedList.get()}) {
        l->font = &FontProforma12;
        l->SetTargetSurface(BackImage);
    }
}

// Sets the picture only when its name differs from the present one, which spares a needless
// reload; a window without a picture yet counts as different.
void CPeaceOfferWindow::SetBackground(const char* file) {
    const char* now = GetImageName();
    if (!now || std::string(now) != file) SetImage(file);
}

void CPeaceOfferWindow::ShowShield(CButton& button, int country) {
    const std::string file = GetShieldBitmapName(country);
    if (file != button.GetImageName()) {
        button.SetImage(file);
        button.SetFrameCount(4);
    }
    button.SetFrame(0);
}

// Looks the war up by id each time instead of keeping a pointer, because the war may end while the
// window is open. The sides are set as attackers and defenders and swapped when the player is
// among the defenders. On null, ourSide and enemySide keep their former values, so callers must
// check the result before using them.
CWar* CPeaceOfferWindow::FindTheWar() {
    CWar* war = warpeace::FindWar(warId);
    if (!war || !m_Owner) return nullptr;
    const int player = m_Owner->GetIndex();
    ourSide = war->attackers;
    enemySide = war->defenders;
    if (war->defenders && war->defenders->IsMember(player)) std::swap(ourSide, enemySide);
    return war;
}

// Stores the result in score, which Draw reads for the meter and the text. A side that negotiates
// alone is passed explicitly: the player as a list of one, the enemy as its index, while null and
// 0 stand for the whole side. Without a war it returns 0 and leaves score as it was.
int CPeaceOfferWindow::ComputeScore() {
    CWar* war = FindTheWar();
    if (!war) return 0;
    CList<int> ours;
    ours.AddTail(m_Owner->GetIndex());
    score = war->ComputeScore(m_Owner->GetIndex(), ourAlone ? &ours : nullptr, theirAlone ? target : 0, false);
    return score;
}

// A missing owner or target leaves an empty war id, so the same test that catches a finished war
// also sends the player back from here.
int CPeaceOfferWindow::OnOpen() {
    target = m_Owner && m_Owner->diplomacyTarget ? m_Owner->diplomacyTarget->GetIndex() : 0;
    const CRelationTable* table = m_Owner ? m_Owner->GetRelationTable() : nullptr;
    warId = table && target ? table->WarIdWith(target) : CObjectId();
    CWar* war = FindTheWar();
    if (!war) {
        if (m_Owner) m_Owner->WindowBack();
        return 0;
    }
    // The offer takes its id when it is posted: the window only looks until then.
    offer = std::make_unique<CPeaceOffer>();
    offer->war = warId;
    // Only a side's leader can speak for the whole side, so a country that does not lead starts
    // with a separate peace. Both flags must be set before Reset, which uses them for the score
    // and for the eligible provinces.
    ourAlone = ourSide && ourSide->GetLeader() != m_Owner->GetIndex();
    theirAlone = enemySide && enemySide->GetLeader() != target;
    Reset();
    // Annexation is offered first where it is possible; declining it with the proceed button leads
    // to kChoose.
    state = m_Owner->CanAnnexNation(target) ? kAnnex : kChoose;
    SetBackground(kChoosePicture);
    m_Owner->SetTitleText(CTextDb::GetText("DIPPEACE"));
    messageList->DeleteAllItems();
    messageList->AddText(FormatText(CTextDb::GetText("PCAMSG"), NameOf(target)));
    messageList->ScrollToTop();
    return 0;
}

// Brings the offer, boxes, shields and lists back together, so that no row or box speaks for a
// term the offer no longer holds. The eligible list is filled last, into the fresh lists and
// according to the present isDemand.
void CPeaceOfferWindow::Reset() {
    ComputeScore();
    if (offer) {
        offer->provinces.clear();
        offer->newOwners.clear();
        for (int k = 0; k < kTerms; ++k) *TermField(*offer, k) = 0;
        offer->annexation = 0;
    }
    for (auto& box : termBoxes) box->SetUp();
    if (m_Owner) ShowShield(*ourShieldButton, m_Owner->GetIndex());
    ShowShield(*theirShieldButton, target);
    ourShieldButton->SetDown();
    theirShieldButton->SetDown();
    MakeLists();
    FillEligibleList();
}

// Adds a row for each province that could change hands. Demanding, the player gains and the target
// loses; offering, the roles are swapped, and each party takes the separate-peace flag of its own
// side. It only adds rows, so the list must be empty beforehand, as it is after MakeLists.
void CPeaceOfferWindow::FillEligibleList() {
    CWar* war = FindTheWar();
    if (!war || !offer) return;
    const int player = m_Owner->GetIndex();
    const int gaining = isDemand ? player : target;
    const int losing = isDemand ? target : player;
    CWarSideView gainView(gaining), loseView(losing);
    gainView.Select(war);
    loseView.Select(war);
    SPeaceParty receiver{gainView.side, (gaining == player ? ourAlone : theirAlone) != 0, gaining};
    SPeaceParty giver{loseView.side, (losing == player ? ourAlone : theirAlone) != 0, losing};
    offer->demanding = isDemand;
    std::unique_ptr<CList<int>> ids(offer->ListProvinces(receiver, giver));
    for (int id : *ids) {
        const CProvince* p = FindProvince(id);
        // receiverOf has kPeaceOfferMaxProvinces entries and is indexed by province id, so an id
        // outside that range must be dropped before the write below and the later read in
        // HandleEvent.
        if (!p || id < 0 || id >= kPeaceOfferMaxProvinces) continue;
        const int to = PeaceProvinceReceiver(receiver, id);
        receiverOf[static_cast<size_t>(id)] = to;
        // The value is the one the province has for its present owner when demanding, and for its
        // receiver when offering. The cast below drops the fraction, so 12.9 is shown as 12%.
        const CCountry* valuer = isDemand ? p->owner : CountryAt(to);
        const int value = static_cast<int>(p->YearScaledValue(valuer));
        auto* row = new CPeaceRow(value, eligibleList.get(), selectedList.get(), NameOf(to), p->GetName(), id);
        row->target = BackImage;
        InsertByName(*eligibleList, row);
    }
}

// isDemand must be set before this call, because Reset fills the eligible list from it and would
// otherwise list the wrong side's provinces.
void CPeaceOfferWindow::EnterKind() {
    Reset();
    state = kCompose;
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText(isDemand ? "PODEMAND" : "POOFFER"));
    SetBackground(kComposePicture);
}

// When the war or either country cannot be found, the answer is false, so the terms count as open.
bool CPeaceOfferWindow::TermsBarred() const {
    const CWar* war = warpeace::FindWar(warId);
    const CCountry* us = m_Owner;
    const CCountry* them = CountryAt(target);
    return war && war->colonial && us && them && !us->primitive && !them->primitive;
}

// Copies the boxes into the offer only when demanding. For an offer it leaves the flags alone;
// they are still 0 from the Reset in EnterKind.
void CPeaceOfferWindow::ApplyTerms() {
    if (!isDemand) {
        for (auto& box : termBoxes) DisableButton(*box);
        return;
    }
    const bool barred = TermsBarred();
    for (int k = 0; k < kTerms; ++k) {
        CButton& box = *termBoxes[k];
        if (barred) {
            // The box is raised before its state is read below, so a barred term is written as 0
            // even if the box had been ticked.
            box.SetUp();
            DisableButton(box);
        } else {
            box.Enable();
        }
        if (offer) *TermField(*offer, k) = box.IsDown() ? 1 : 0;
    }
}

// Can be called repeatedly, and is: the prestige tooltip uses it as well as Post. Entries of
// newOwners that are missing or 0 become the main receiver, the player when demanding and the
// target otherwise. With two provinces and owners {5}, the resize gives {5, 0} and the loop puts
// the main receiver in place of the 0.
void CPeaceOfferWindow::Complete() {
    if (!offer || !m_Owner) return;
    offer->to = target;
    offer->from = m_Owner->GetIndex();
    offer->separateFrom = ourAlone;
    offer->separateTo = theirAlone;
    offer->demanding = isDemand;
    offer->newOwners.resize(offer->provinces.size(), 0);
    for (int& owner : offer->newOwners)
        if (owner == 0) owner = isDemand ? m_Owner->GetIndex() : target;
}

// Sends what the window has gathered but does not close it; going back is left to the caller. An
// annexation goes out as a diplomatic request and carries none of the provinces or terms.
void CPeaceOfferWindow::Post() {
    if (!offer || !m_Owner) return;
    // Reads the boxes once more, since HandleEvent lets them handle an event only after its own
    // ApplyTerms and the last tick may not be in the offer yet. In kChoose the boxes play no part.
    if (state == kCompose) ApplyTerms();
    Complete();
    if (offer->annexation) {
        m_Owner->PostDiplomaticRequest(DIP_ANNEX_NATION, DIP_ANSWER_REQUEST, target, 0, 0, 0);
        return;
    }
    // Must come before the record is filled, which takes value and computedValue from the offer.
    offer->Value();
    SPeaceOfferRecord rec;
    rec.country = m_Owner->GetIndex();
    rec.war = offer->war;
    rec.from = offer->from;
    rec.to = offer->to;
    rec.type = offer->type;
    rec.separateFrom = offer->separateFrom;
    rec.separateTo = offer->separateTo;
    rec.demanding = offer->demanding;
    rec.years = offer->years;
    rec.value = offer->value;
    rec.cost = offer->computedValue;
    rec.continent = offer->continent;
    rec.terms = {offer->annexation, offer->exclusionAct, offer->colonyStop, offer->satellite,
                 offer->indemnities, offer->access,       offer->humiliate,  offer->disarm};
    // Complete has made provinces and newOwners equally long, so one index serves both. A peace
    // without tribute has no pairs and is posted with a count of 0.
    std::vector<SPeaceOfferPair> pairs;
    for (size_t i = 0; i < offer->provinces.size(); ++i) pairs.push_back({offer->provinces[i], offer->newOwners[i]});
    m_Owner->PostPeaceOffer(rec, pairs.data(), static_cast<int>(pairs.size()));
}

// Places everything relative to the window's own position and according to state, so it has to run
// again after either changes; events, drawing and instant tooltips all begin by calling it or do
// so before they use the controls.
void CPeaceOfferWindow::Layout() {
    ourShieldButton->SetPosition(x + 12, y + 26);
    theirShieldButton->SetPosition(x + 232 - theirShieldButton->GetFrameWidth(), y + 26);
    heavensSprite->SetPosition(x + 4, y + 82);
    CButton* kinds[3] = {demandButton.get(), noTributeButton.get(), offerButton.get()};
    const int kindY[3] = {150, 190, 232};
    for (int k = 0; k < 3; ++k) {
        if (state == kChoose)
            kinds[k]->SetPosition(x + 40, y + kindY[k]);
        else
            Park(*kinds[k]);
    }
    for (int k = 0; k < kTerms; ++k) {
        if (state == kCompose)
            termBoxes[k]->SetPosition(x + 20, y + 142 + 20 * k);
        else
            Park(*termBoxes[k]);
    }
    if (state == kCompose) {
        eligibleBox->SetPosition(x + 16, y + 290);
        eligibleList->SetPosition(x + 20, y + 300);
        selectedBox->SetPosition(x + 16, y + 386);
        selectedList->SetPosition(x + 20, y + 396);
        sendButton->SetPosition(x + 72, y + 490);
    } else {
        eligibleList->SetPosition(-1000, -1000);
        selectedList->SetPosition(-1000, -1000);
        Park(*sendButton);
    }
    if (state == kAnnex) {
        proceedButton->SetPosition(x + 36, y + 526);
        annexButton->SetPosition(x + 36, y + 498);
        messageList->SetPosition(x + 24, y + 136);
    } else {
        // Composing, the annexation button is not drawn: it is parked, so
        // that no unseen button answers a click.
        Park(*proceedButton);
        Park(*annexButton);
        messageList->SetPosition(-1000, -1000);
    }
}

// Passes the event down a chain: the base window first, then the controls of the current state,
// each tried only while the answer is still kEventNotTaken. The order therefore decides who gets a
// click.
int CPeaceOfferWindow::HandleEvent(CZUEvent* message) {
    Layout();
    const int base = CInfoWindow::HandleEvent(message);
    int answer = base;
    CWar* war = FindTheWar();
    if (!war || !offer || !m_Owner) {
        // Goes back only when this window is the current one, so that an event arriving here late
        // does not close another window.
        if (m_Owner && m_Owner->GetCurrentWindowId() == kId) m_Owner->WindowBack();
        return kEventNotTaken;
    }
    offer->Value();
    const int player = m_Owner->GetIndex();
    switch (state) {
    case kChoose:
        if (base != kEventNotTaken) break;
        answer = offerButton->HandleEvent(message);
        if (offerButton->clicked) {
            offerButton->SetUp();
            isDemand = 0;
            EnterKind();
            break;
        }
        if (answer == kEventNotTaken) {
            answer = noTributeButton->HandleEvent(message);
            if (noTributeButton->IsDown()) {
                noTributeButton->SetUp();
                // The offer still has no provinces and no terms here, because Reset emptied it on
                // opening and only kCompose adds any.
                Post();
                m_Owner->WindowBack();
                return kEventTaken;
            }
        }
        if (answer == kEventNotTaken) {
            demandButton->Enable();
            answer = demandButton->HandleEvent(message);
            if (demandButton->clicked) {
                isDemand = 1;
                EnterKind();
            }
        }
        break;
    case kCompose: {
        if (base == kEventNotTaken) {
            answer = eligibleList->HandleEvent(message);
            if (answer == kEventTaken) {
                // The clicked row has already moved itself, so the province to add is the one in
                // the selected list that the offer lacks. An event that moved no row, such as one
                // the list took for itself, finds no difference and changes nothing.
                for (CListItem* item : *selectedList) {
                    const int id = static_cast<CPeaceRow*>(item)->id;
                    if (std::find(offer->provinces.begin(), offer->provinces.end(), id) != offer->provinces.end())
                        continue;
                    if (static_cast<int>(offer->provinces.size()) < kPeaceOfferMaxProvinces) {
                        offer->provinces.push_back(id);
                        // The receiver worked out by FillEligibleList goes in at the same index as
                        // the province; the two vectors must grow and shrink together.
                        offer->newOwners.push_back(receiverOf[static_cast<size_t>(id)]);
                    }
                    break;
                }
            } else {
                answer = selectedList->HandleEvent(message);
                if (answer == kEventTaken)
                    for (size_t i = 0; i < offer->provinces.size(); ++i) {
                        bool held = false;
                        for (CListItem* item : *selectedList)
                            held = held || static_cast<CPeaceRow*>(item)->id == offer->provinces[i];
                        if (held) continue;
                        offer->provinces.erase(offer->provinces.begin() + static_cast<long>(i));
                        if (i < offer->newOwners.size())
                            offer->newOwners.erase(offer->newOwners.begin() + static_cast<long>(i));
                        break;
                    }
            }
        }
        // Decided before the button sees the event, so that a click is judged by whether peace can
        // be negotiated now and not by an earlier state.
        Show(*sendButton, m_Owner->CanNegotiatePeace(player, target, ourSide, enemySide, warId));
        if (answer == kEventNotTaken) {
            answer = sendButton->HandleEvent(message);
            if (sendButton->clicked) {
                Post();
                m_Owner->WindowBack();
                return kEventTaken;
            }
        }
        if (answer == kEventNotTaken) {
            answer = annexButton->HandleEvent(message);
            if (annexButton->clicked) {
                offer->annexation = 1;
                Post();
                m_Owner->WindowBack();
                return kEventTaken;
            }
        }
        if (answer == kEventNotTaken) {
            answer = ourShieldButton->HandleEvent(message);
            // Only the leader of a side can switch between a peace for the whole side and a
            // separate one. For any other country the flag keeps its value from OnOpen. The score
            // depends on the flag and is worked out again at once.
            if (ourShieldButton->clicked && ourSide && ourSide->GetLeader() == player) {
                ourAlone = !ourAlone;
                ComputeScore();
            }
        }
        if (answer == kEventNotTaken) {
            answer = theirShieldButton->HandleEvent(message);
            if (theirShieldButton->clicked && enemySide && enemySide->GetLeader() == target) {
                theirAlone = !theirAlone;
                ComputeScore();
            }
        }
        ApplyTerms();
        Show(*annexButton, m_Owner->CanAnnexNation(target));
        // The terms and the annexation button are brought up to date even when something above
        // took the event; only the boxes below are left out in that case.
        if (answer != kEventNotTaken) return answer;
        for (auto& box : termBoxes) {
            answer = box->HandleEvent(message);
            if (answer != kEventNotTaken) break;
        }
        break;
    }
    case kAnnex:
        annexButton->Enable();
        if (!m_Owner->CanNegotiatePeace(player, target, ourSide, enemySide, warId) ||
            !m_Owner->CanAnnexNation(target))
            DisableButton(*annexButton);
        if (base != kEventNotTaken) break;
        answer = annexButton->HandleEvent(message);
        if (annexButton->clicked) {
            // An annexation takes from the target, so it is marked as a demand whatever kind was
            // chosen before; Complete copies the flag into the offer.
            isDemand = 1;
            offer->annexation = 1;
            Post();
            return kEventTaken;
        }
        if (answer == kEventNotTaken) {
            answer = proceedButton->HandleEvent(message);
            if (proceedButton->clicked) {
                // The offer made in OnOpen is kept and is still empty, so choosing a kind can
                // begin without another Reset.
                state = kChoose;
                SetBackground(kChoosePicture);
            }
        }
        break;
    default: break;
    }
    return answer;
}

// A plus sign is added only above zero: 25 gives "+25%", 0 gives "0%" and -10 gives "-10%".
std::string CPeaceOfferWindow::ScoreText(int s) { return FormatText("%s%d%%", s > 0 ? "+" : "", s); }

// Maps a score of -100..100 linearly onto the width of the heavens picture, starting 8 pixels in.
// With a picture 200 wide, -100 gives 8, 0 gives 108 and 100 gives 208.
int CPeaceOfferWindow::MeterOffset(int s) const {
    return 8 + static_cast<int>(static_cast<double>(heavensSprite->GetFrameWidth()) * (s + 100) * 0.005);
}

// Lets the text follow the marker but keeps its whole width within 20..202. Text 60 wide has h =
// 30, so its centre stays between 50 and 172; a marker at 208 leaves the text centred at 172.
int CPeaceOfferWindow::ScoreTextCentre(int s) const {
    const int h = TextWidth(FontCorvanell30, ScoreText(s)) / 2;
    return std::min(202 - h, std::max(MeterOffset(s), h + 20));
}

int CPeaceOfferWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Owner) return 0;
    Layout();
    CSprite::Draw(pass);
    ourShieldButton->Draw(pass);
    theirShieldButton->Draw(pass);
    Left(FontProforma12, CTextDb::GetText(ourAlone ? "PO_SEPARATE" : "PO_ALLIANCE"), x + 12, y + 64, Black());
    Right(FontProforma12, CTextDb::GetText(theirAlone ? "PO_SEPARATE" : "PO_ALLIANCE"), x + 232, y + 64, Black());
    if (state == kChoose) {
        const char* labels[3] = {"PODEMAND", "PONO", "POOFFER"};
        CButton* kinds[3] = {demandButton.get(), noTributeButton.get(), offerButton.get()};
        for (int k = 0; k < 3; ++k) {
            kinds[k]->Draw(pass);
            if (FontProformaB12.IsLoaded())
                FontProformaB12.DrawTextShadowed(
                    CTextDb::GetText(labels[k]), x + 100,
                    kinds[k]->y + (kinds[k]->GetHeight() - FontProformaB12.GetLineHeight()) / 2, BackImage, White());
        }
    } else if (state == kCompose) {
        for (int k = 0; k < kTerms; ++k) {
            termBoxes[k]->Draw(pass);
            if (FontProformaB12.IsLoaded())
                FontProformaB12.DrawTextShadowed(CTextDb::GetText(kTermTable[k].label), x + 45, termBoxes[k]->y + 2,
                                                 BackImage, White());
        }
        Right(FontProforma12, CTextDb::GetText("PCSELECTED"), x + 196, y + 272, Label());
        Right(FontProforma12, FormatText("%d%%", offer ? offer->computedValue : 0), x + 224, y + 270, White());
        eligibleBox->Draw(pass);
        eligibleList->Draw(pass);
        selectedBox->Draw(pass);
        selectedList->Draw(pass);
        sendButton->Draw(pass);
    } else {
        messageList->Draw(pass);
        annexButton->Draw(pass);
        proceedButton->Draw(pass);
    }
    heavensSprite->Draw(pass);
    meterSprite->SetPosition(x + MeterOffset(score), y + 82);
    meterSprite->Draw(pass);
    Centred(FontCorvanell30, ScoreText(score), x + 4 + ScoreTextCentre(score), y + 92,
            CGfxAccess::PackColor(202, 188, 119), true);
    return 0;
}

// Texts put together here live in m_Tooltip, so the returned pointer holds only until the next
// tooltip is built or the window goes away.
const char* CPeaceOfferWindow::GetInstantTooltip(int px, int py) {
    Layout();
    CWar* war = FindTheWar();
    if (!war || !offer || !m_Owner) return nullptr;
    const int player = m_Owner->GetIndex();
    if (heavensSprite->HitTest(px, py)) {
        ComputeScore();
        CList<int> ours;
        ours.AddTail(player);
        m_Tooltip = war->ScoreTooltip(player, ourAlone ? &ours : nullptr, theirAlone ? target : 0);
        return m_Tooltip.c_str();
    }
    if (ourShieldButton->HitTest(px, py)) return m_Owner->GetName();
    if (theirShieldButton->HitTest(px, py)) return NameOf(target);
    if (sendButton->HitTest(px, py) || (state == kChoose && noTributeButton->HitTest(px, py))) {
        // The parties and receivers must be in the offer before it is evaluated for the player.
        // The result is rounded to the nearest whole number, halves away from zero.
        Complete();
        m_Tooltip = FormatText(CTextDb::GetText("PRESTIGEGAIN"),
                               static_cast<int>(std::lround(offer->Evaluate(player))));
        return m_Tooltip.c_str();
    }
    if (state == kAnnex) {
        if (!annexButton->HitTest(px, py)) return nullptr;
        return CTextDb::GetText(m_Owner->CanAnnexNation(target) ? "DIPROL_ANNEX0" : "DIPROL_ANNEX2");
    }
    if (state == kCompose) {
        if (eligibleList->IsInside(px, py))
            for (CListItem* item : *eligibleList)
                if (item->HitTest(px, py)) {
                    m_Tooltip = FormatText(CTextDb::GetText(isDemand ? "POROLLDEMPROV" : "POROLLOFFPROV"),
                                           static_cast<CPeaceRow*>(item)->province);
                    return m_Tooltip.c_str();
                }
        for (int k = 0; k < kTerms; ++k) {
            if (!termBoxes[k]->HitTest(px, py)) continue;
            // The reasons are tried in order: an offer can carry no terms, then a colonial war
            // bars them, and only a box that can be used shows its price. For k = 3 that is the
            // PO_MAKSA text with 70.
            if (!isDemand) return CTextDb::GetText("DIPROL_SUEING");
            if (TermsBarred()) return CTextDb::GetText("PO_CIVCOL");
            m_Tooltip = FormatText(CTextDb::GetText(kTermTable[k].tooltip), kTermTable[k].price);
            return m_Tooltip.c_str();
        }
    }
    return nullptr;
}

// The window is created with new, so whoever receives the pointer has to take ownership of it.
CPanelWindow* MakePeaceOfferWindow(int id, CPlayerCountry* owner) {
    if (id == CPeaceOfferWindow::kId) return new CPeaceOfferWindow(owner);
    return nullptr;
}
