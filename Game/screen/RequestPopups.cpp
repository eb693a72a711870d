/*
 * Shows requests of other countries as strips that open into a text window with an accept and a
 * decline button, and checks the messages such requests come in. A derived constructor fills the
 * text areas and then lays the window out, as a rule through Finish; after that HandleEvent first
 * asks IsStillValid and ends in Accept or Decline, which post the answer through the owning
 * country. The popups hold ids and country indexes of the other parties and look them up anew each
 * time, since alliances, offers and countries can vanish while a request waits. The strips share
 * one running position in the owner. CheckRequestMessage has to pass before a popup is built from
 * a message, because the constructors test little themselves.
 */
#include "screen/RequestPopups.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/MessageKinds.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/WarPeace.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/ScrollList.h"
#include "gfx/WidgetHooks.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/War.h"
#include "screen/MessageSettings.h"
#include "screen/MessageShow.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

constexpr const char* kStripFile = "gfx\\interface\\diplopup.bmp";
constexpr const char* kBandFile = "gfx\\interface\\dipstrip.bmp";
constexpr const char* kBandPalette = "dipstrip_palette.bmp";
// Finish picks the frame by the kind of request; the numbers in use run from 0 to 10, the last
// being the trade deal's.
constexpr int kBandFrames = 11;
constexpr int kFlagFrames = 25;
constexpr int kAnimationTick = 27;
constexpr int kTickValueOffset = 20;
constexpr int kCloseAllWindows = 72;
constexpr int kEnterKey = 13, kEscKey = 14;
// The centres are counted from the window's left edge and the gap from its bottom edge;
// PlaceButtons adds the origin.
constexpr int kAcceptCentre = 254, kDeclineCentre = 58, kButtonBottomGap = 16;
constexpr int kBlinkDays = 7;
constexpr int kContinents = 5;

// Null both for an index out of range and for a country that is not there, so callers may pass -1
// for "nobody".
CCountry* Country(int index) { return IsCountryIndex(index) ? GetCountryByIndex(index) : nullptr; }

std::string NameOf(int index) {
    const CCountry* c = Country(index);
    return c ? c->GetName() : std::string();
}

std::string Text(const char* key) { return CTextDb::GetText(key); }

// The key's text with the form of address in place of "%t", then filled in
// with the name.
std::string Addressed(const char* key, const std::string& name) {
    // Replaced before FormatText sees the text, which is then left with only the name to fill in.
    std::string text = Text(key);
    ReplaceMasterCall(text);
    return FormatText(text, name);
}

// The roll-over text of a key for a country: empty when it is gone.
std::string RollOver(const char* key, int country) {
    if (!Country(country)) return std::string();
    return FormatText(Text(key), NameOf(country));
}

// The record is one-sided: it is what the owner's table holds toward the other country. A missing
// country or table gives null.
const CRelation* Record(int owner, int toward) {
    const CCountry* c = Country(owner);
    return c && c->relationTable ? c->relationTable->Get(toward) : nullptr;
}

bool AtWar(int a, int b) {
    // Only a's record toward b is read, and no record counts as peace.
    const CRelation* r = Record(a, b);
    return r && r->atWar;
}

CPeaceOffer* FindOffer(const CObjectId& id) {
    // A null id never matches, even if an offer in the list should carry one.
    if (id.IsNull()) return nullptr;
    for (CPeaceOffer* o : WorldPeaceOffers())
        if (o && o->GetId() == id) return o;
    return nullptr;
}

bool InAnyAlliance(int country) {
    for (const CAlliance* a : WorldAlliances())
        if (a && a->members.Contains(country)) return true;
    return false;
}

// The names of the countries, joined as the popups list them.
void AppendNames(std::string& text, const std::vector<int>& indexes, int skip) {
    CCountryIndexList list;
    for (int i : indexes) list.AddTail(i);
    AppendCountryList(text, list, skip, skip);
}

} // namespace

// ---- the base --------------------------------------------------------------------------------------

CRequestPopup::CRequestPopup(CPlayerCountry* owner) : CTextWindow(kShieldCountry), m_Owner(owner) {
    // The popup owns the sprites and buttons made here and deletes them in its destructor.
    m_Strip = new CSprite(kStripFile);
    m_Strip->solid = true;
    m_Band = new CSprite(kBandFile);
    // The picture is shared between popups, so its frames are compressed only while it has no
    // frame strip yet.
    if (CSharedImage* picture = m_Band->GetImage(); picture && !picture->GetFrameStrip())
        picture->CompressFrames(kBandFrames);
    m_Band->SetFrameCount(kBandFrames);
    m_Band->SetPalette(GetPalette(kBandPalette));
    m_Accept = new CTextButton(Text("INVACCEPT"), &FontProformaB12, 0);
    // Enter accepts and Esc declines by default; the invitation and the peace offer take Enter
    // away again in their constructors.
    m_Accept->hotKey = kEnterKey;
    m_Decline = new CTextButton(Text("INVDECLINE"), &FontProformaB12, 0);
    m_Decline->hotKey = kEscKey;
    // A request runs for one month from the day it arrives; HandleEvent counts its warning days
    // back from this date.
    expiry = GetCurrentDate();
    expiry.AddMonths(1);
    // Registration is what keeps the popup reachable: the request handlers create it with new and
    // hold no pointer.
    if (m_Owner) m_Owner->AddRequestPopup(this);
    // A strip until it opens: the text window's constructor made it an
    // overlay window.
    RemoveOverlayWidget(this);
}

CRequestPopup::~CRequestPopup() {
    // Off the owner's list before anything is freed, so that the list holds no popup with deleted
    // parts.
    if (m_Owner) m_Owner->RemoveRequestPopup(this);
    delete m_Strip;
    delete m_Band;
    delete m_Flag;
    delete m_Accept;
    delete m_Decline;
}

// Without an owner the index is -1, which the lookups above treat as no country.
int CRequestPopup::Player() const { return m_Owner ? m_Owner->GetIndex() : -1; }

void CRequestPopup::SetAreaText(int area, const std::string& text) {
    // Several calls for one area add up, as with the invitation's exception, members and wars in
    // area 4. An area that does not exist is passed over.
    if (CScrollList* list = GetArea(area)) list->AddText(text);
}

void CRequestPopup::Layout() {
    // The line above the buttons has to be in its area before the text window measures and lays
    // out its contents.
    SetAreaText(7, Text("POPRESP"));
    CTextWindow::Layout();
    // Origin 0, 0 ties the buttons to the window's own image.
    PlaceButtons(0, 0);
    // The kind must be set by now, since the player's setting for it decides whether the popup
    // skips the strip and opens at once.
    if (IsMessageKindInMode4(kind)) Open();
}

void CRequestPopup::Finish(int namedCountry, int frame) {
    // For a country that is gone, or -1, the heading and the name stay out, but the window is
    // still laid out. Call this last in a constructor: texts added later would miss the layout.
    if (Country(namedCountry)) {
        SetAreaText(0, Text("POPDIPLO"));
        SetAreaText(1, NameOf(namedCountry));
    }
    Layout();
    SetShield(namedCountry);
    // The range is tested here rather than the country's existence, because the flag's file name
    // is found by index. Without a flag Draw leaves that part of the strip empty.
    if (namedCountry >= 0 && namedCountry < kCountryCount) {
        m_Flag = new CSprite(GetFlagBitmapName(namedCountry));
        m_Flag->SetFrameCount(kFlagFrames);
    }
    bandFrame = frame;
    m_Band->SetFrame(frame);
}

void CRequestPopup::Open() {
    // A second call does nothing, so the window cannot join the overlay list twice.
    if (!collapsed) return;
    collapsed = false;
    AddOverlayWidget(this);
}

void CRequestPopup::PlaceButtons(int originX, int originY) {
    for (auto [button, centre] : {std::pair{m_Accept, kAcceptCentre}, std::pair{m_Decline, kDeclineCentre}}) {
        // With a button 80 wide and 20 high in a window 300 high, accept lands at x 254 - 40 =
        // 214, decline at 58 - 40 = 18, and both at y 300 - 16 - 20 = 264, plus the origin.
        button->SetPosition(originX + centre - button->GetFrameWidth() / 2,
                            originY + height - kButtonBottomGap - button->GetHeight());
        // Origin 0, 0 means drawing into the window's image, so the target and the clip are
        // switched to it; for hit tests the origin is the window's place on the screen.
        if (originX == 0 && originY == 0 && image) {
            button->SetTargetSurface(image);
            button->clip = {0, 0, image->width, image->height};
        }
    }
}

int CRequestPopup::BlendLevel(int counter) {
    // Zero means that the strip has not begun to pulse, and it is shown at a steady 31.
    if (counter == 0) return 31;
    // The second modulo brings negative counters into 0 to 63 as well: -1 becomes 63.
    const int c = ((counter % 64) + 64) % 64;
    // A triangle wave with a period of 64: 10 gives 10, 32 gives the peak of 32, 40 gives 24 and
    // 64 falls to 0.
    return c < 32 ? c : 64 - c;
}

bool CRequestPopup::HitTooltipArea(int px, int py) const {
    // Only a strip can be hit, at the place where Draw last put it; an open popup has its window
    // for that.
    return collapsed && stripX >= 0 && m_Strip->HitTest(px, py);
}

int CRequestPopup::HandleEvent(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    // 1. A request that no longer holds is declined unseen.
    if (!IsStillValid()) {
        // The sender still gets its answer. Decline therefore runs when the alliance, offer or
        // country may be gone, and each override has to cope with that.
        Decline();
        return kEventDeleteMe;
    }
    const int id = message->GetId();
    // 2. The last seven days: a strip pulses, an open popup runs out.
    const CDate& today = GetCurrentDate();
    CDate warning = expiry;
    // A request of 1 March expires on 1 April and warns from 25 March. IsAfter is strict, so the
    // strip pulses from 26 March and an open popup declines itself on 2 April.
    warning.AddDays(-kBlinkDays);
    if (today.IsAfter(warning)) {
        if (collapsed) {
            // The counter grows by the value the tick carries, not by one, so the pulse keeps its
            // pace when ticks are lumped together.
            if (id == kAnimationTick) blinkCounter += message->GetInt(kTickValueOffset);
        } else if (today.IsAfter(expiry)) {
            Decline();
            return kEventDeleteMe;
        }
    }
    // Read from every message, but meaningful only for mouse events; both uses below test the
    // event's id first.
    const int ex = message->GetInt(CUiInputEvent::kXOffset);
    const int ey = message->GetInt(CUiInputEvent::kYOffset);
    // 3. The kind's settings.
    if (!collapsed && id == kInputRightUp && IsInside(ex, ey)) {
        new CMessageKindSettingsBox(kind, ex, ey);
        return kEventTaken;
    }
    // 4. A strip opens on a click on its icon.
    if (collapsed) {
        if (id == kInputLeftUp && HitTooltipArea(ex, ey)) {
            Open();
            return kEventTaken;
        }
        // Everything else goes past a strip, Enter and Esc included, so a waiting request cannot
        // be answered by a key meant for the game.
        return kEventNotTaken;
    }
    // 5. The buttons, then the window.
    if (id != kCloseAllWindows) {
        // The mouse comes in screen coordinates, so the buttons must stand at their screen places
        // before they are asked.
        PlaceButtons(x, y);
        int answer = m_Accept->HandleEvent(message);
        // Looked at before the button's return value, so that a click is acted on whatever the
        // button answered.
        if (m_Accept->clicked) {
            Accept();
            return kEventDeleteMe;
        }
        if (answer) return answer;
        answer = m_Decline->HandleEvent(message);
        if (m_Decline->clicked) {
            Decline();
            return kEventDeleteMe;
        }
        if (answer) return answer;
    }
    return CWindow::HandleEvent(message);
}

int CRequestPopup::Draw(int pass) {
    // Nothing is shown of a request that lapsed; the next event declines and removes it.
    if (!IsStillValid()) return 0;
    if (!collapsed) {
        // The buttons are drawn into the window's image, which the window then puts on the screen.
        // Their screen places are restored afterwards, or the next hit test would look near the
        // screen's corner.
        PlaceButtons(0, 0);
        m_Accept->Draw(pass);
        m_Decline->Draw(pass);
        PlaceButtons(x, y);
        return CWindow::Draw(pass);
    }
    if (!m_Owner) return 0;
    // Each strip moves the shared position down one step, which stacks them in drawing order.
    // Since this only adds, the start has to be set again before each pass.
    m_Owner->requestPopupY += kStripStep;
    // Kept for HitTooltipArea, so that clicks are tested against the place drawn last.
    stripX = m_Owner->requestPopupX;
    stripY = m_Owner->requestPopupY;
    const GfxRect screen{0, 0, CGfxAccess::GetScreenWidth(), CGfxAccess::GetScreenHeight()};
    m_Strip->SetTargetSurface(BackImage);
    m_Strip->clip = screen;
    m_Strip->SetPosition(stripX, stripY);
    m_Strip->Draw(pass);
    m_Band->SetTargetSurface(BackImage);
    m_Band->clip = screen;
    m_Band->alpha = BlendLevel(blinkCounter);
    m_Band->SetPosition(stripX + 38, stripY + 3);
    const CSharedImage* band = m_Band->GetImage();
    // A band with a frame strip is always drawn and pulses through its alpha. One without blinks
    // instead: drawn while the counter is 0 to 7, left out from 8 to 15, drawn again from 16.
    if ((band && band->GetFrameStrip()) || (blinkCounter & 8) == 0) m_Band->Draw(pass);
    if (m_Flag) {
        m_Flag->SetTargetSurface(BackImage);
        m_Flag->clip = screen;
        m_Flag->SetPosition(stripX + 2, stripY + 3);
        m_Flag->Draw(pass);
    }
    return 0;
}

// ---- invitation ------------------------------------------------------------------------------------

CInvitePopup::CInvitePopup(CPlayerCountry* owner, int inviterIndex, const CObjectId& allianceId)
    : CRequestPopup(owner), inviter(inviterIndex), alliance(allianceId) {
    // The kind selects the player's message settings, which Layout and the settings box read, so
    // it is set before Finish.
    kind = 30;
    const CAlliance* a = warpeace::FindAlliance(alliance);
    // If the alliance has vanished the leader is -1: Finish then makes a window without name or
    // flag, and IsStillValid fails at the first event.
    const int leader = a ? a->GetLeader() : -1;
    if (a) {
        SetAreaText(2, Addressed("ANSWERINVITATION", NameOf(leader)));
        SetAreaText(3, Text(a->defensive ? "INVDEFMIL" : "INVMIL"));
        // An exception of 0 or less means that the alliance names none.
        if (a->exception > 0 && Country(a->exception))
            SetAreaText(4, FormatText("%s %s", Text("INVEXCEPT"), NameOf(a->exception)));
        std::string members = Text("INVALONG");
        AppendCountryList(members, a->members, 0, 0);
        SetAreaText(4, members);
        std::vector<int> enemies;
        // The wars listed are those in the leader's own records; other members' wars are not
        // shown, though IsStillValid does look at the player's wars with every member.
        for (int i = 0; i < kCountryCount; ++i)
            if (i != leader && Country(i) && AtWar(leader, i)) enemies.push_back(i);
        if (!enemies.empty()) {
            std::string wars = Text("INWARWITH");
            AppendNames(wars, enemies, 0);
            SetAreaText(4, wars);
        }
    }
    Finish(leader, 2);
    // Enter must not accept by accident here, so this takes a click.
    GetAcceptButton()->hotKey = -1;
}

bool CInvitePopup::IsStillValid() const {
    const CAlliance* a = warpeace::FindAlliance(alliance);
    if (!a) return false;
    // Sharing an alliance with the leader already, or being at war with a member, makes the
    // invitation pointless.
    const CRelation* toLeader = Record(Player(), a->GetLeader());
    if (toLeader && toLeader->sameAlliance) return false;
    for (int member : a->members)
        if (member != Player() && AtWar(Player(), member)) return false;
    return true;
}

void CInvitePopup::Accept() {
    const CAlliance* a = warpeace::FindAlliance(alliance);
    // The leader is looked up at the moment of answering, as it may have changed since the
    // invitation came. An alliance without members has nobody to answer to.
    if (a && a->members.GetCount() > 0) Owner()->PostAcceptAllianceInvitation(alliance, a->GetLeader());
}

void CInvitePopup::Decline() {
    const CAlliance* a = warpeace::FindAlliance(alliance);
    // The same guard is needed here because HandleEvent also declines when the alliance no longer
    // exists.
    if (a && a->members.GetCount() > 0) Owner()->PostDeclineAllianceInvitation(alliance, a->GetLeader());
}

std::string CInvitePopup::GetRollOverText() const {
    const CAlliance* a = warpeace::FindAlliance(alliance);
    return a ? RollOver("INV_M_ROLL", a->GetLeader()) : std::string();
}

// ---- colonial stop ---------------------------------------------------------------------------------

CColonialStopPopup::CColonialStopPopup(CPlayerCountry* owner, int senderIndex, int continentIndex)
    : CRequestPopup(owner), sender(senderIndex), continent(continentIndex) {
    kind = 76;
    SetAreaText(2, Addressed("ANSWERCOLSTOP1", NameOf(sender)));
    SetAreaText(3, Text("ANSWERCOLSTOP2"));
    SetAreaText(4, Text("ANSWERCOLSTOP3"));
    // Continents count from 1 to 5; with another number no name is looked up, and IsStillValid
    // turns the request down.
    if (continent >= 1 && continent <= kContinents) SetAreaText(5, ContinentLocalName(continent));
    Finish(sender, 0);
}

bool CColonialStopPopup::IsStillValid() const {
    return Country(sender) && continent >= 1 && continent <= kContinents;
}
void CColonialStopPopup::Accept() { Owner()->PostAcceptStopColonising(sender, continent); }
void CColonialStopPopup::Decline() { Owner()->PostRefuseStopColonising(sender, continent); }
std::string CColonialStopPopup::GetRollOverText() const { return RollOver("COLSTOP_ROLL", sender); }

// ---- notice ----------------------------------------------------------------------------------------

CNoticePopup::CNoticePopup(CPlayerCountry* owner, int senderIndex, int valueField)
    : CRequestPopup(owner), sender(senderIndex), value(valueField) {
    // Only the window itself: the notice carries no text of its own.
    Layout();
}

// ---- join request ----------------------------------------------------------------------------------

CJoinRequestPopup::CJoinRequestPopup(CPlayerCountry* owner, int askingIndex, const CObjectId& allianceId)
    : CRequestPopup(owner), asking(askingIndex), alliance(allianceId) {
    kind = 36;
    // Only the texts depend on the alliance; Finish runs in either case so that the window is
    // complete.
    if (warpeace::FindAlliance(alliance)) {
        SetAreaText(2, Addressed("ANSWERJOIN1", NameOf(asking)));
        SetAreaText(3, Text("ANSWERJOIN2"));
        SetAreaText(4, Text("ANSWERJOIN3"));
    }
    Finish(asking, 3);
}

bool CJoinRequestPopup::IsStillValid() const {
    // An asking country that has joined some alliance in the meantime, this one or another, no
    // longer needs an answer.
    return warpeace::FindAlliance(alliance) && Country(asking) && !InAnyAlliance(asking);
}
void CJoinRequestPopup::Accept() {
    if (warpeace::FindAlliance(alliance)) Owner()->PostAcceptJoinRequest(alliance, asking);
}
void CJoinRequestPopup::Decline() {
    if (warpeace::FindAlliance(alliance)) Owner()->PostDeclineJoinRequest(alliance, asking);
}
std::string CJoinRequestPopup::GetRollOverText() const { return RollOver("JOIN_ROLL", asking); }

// ---- honouring an alliance or a guarantee ----------------------------------------------------------

CHonorAlliancePopup::CHonorAlliancePopup(CPlayerCountry* owner, const SHonourCall& values, int messageKind)
    : CRequestPopup(owner), call(values) {
    // Sets the kind and stops there, so that the alliance and guarantee popups can each add their
    // own texts and call Finish exactly once.
    kind = messageKind;
}

CHonorAlliancePopup::CHonorAlliancePopup(CPlayerCountry* owner, const SHonourCall& values)
    : CHonorAlliancePopup(owner, values, 37) {
    // The texts depend on the alliance still being there; the guarantee popup needs none and
    // builds its texts without this test.
    if (warpeace::FindAlliance(call.alliance)) BuildTexts("ANSWERHONOR1", "ANSWERHONOR2", "ANSWERHONOR3");
    Finish(call.caller, 4);
}

void CHonorAlliancePopup::BuildTexts(const char* first, const char* second, const char* third) {
    SetAreaText(2, Addressed(first, NameOf(call.caller)));
    SetAreaText(3, Text(second));
    SetAreaText(4, Text(third));
    SetAreaText(5, NameOf(call.enemy));
    // Works on the text already in the area, so it has to follow the line that puts the enemy's
    // name there.
    UppercaseArea(5);
    SetAreaText(6, FormatText("(%s)", Text("GREAT_WAR_WARNING")));
}

void CHonorAlliancePopup::Answer(bool honour, bool guarantee) const {
    const int id = guarantee ? 179 : 178;
    // The posting methods take the call as an event, so it is put together again from the stored
    // values with the player as the ally. The ids 178 and 179 are those CheckRequestMessage
    // accepts for an alliance and a guarantee.
    const CHonorEvent received(id, warpeace::CountryId(Player()), Player(), call.alliance, call.side, call.war,
                               call.enemy, call.caller);
    if (guarantee)
        honour ? Owner()->PostHonorGuarantee(received) : Owner()->PostDishonorGuarantee(received);
    else
        honour ? Owner()->PostHonorAlliance(received) : Owner()->PostDishonorAlliance(received);
}

bool CHonorAlliancePopup::IsStillValid() const {
    // A war with the caller rules out helping it, and a war with the enemy means that there is
    // nothing left to decide.
    return warpeace::FindAlliance(call.alliance) && Country(call.caller) && !AtWar(Player(), call.caller) &&
           !AtWar(Player(), call.enemy);
}
void CHonorAlliancePopup::Accept() { Answer(true, false); }
void CHonorAlliancePopup::Decline() { Answer(false, false); }
std::string CHonorAlliancePopup::GetRollOverText() const { return RollOver("HONOR_ROLL", call.caller); }

CHonorGuaranteePopup::CHonorGuaranteePopup(CPlayerCountry* owner, const SHonourCall& values)
    : CHonorAlliancePopup(owner, values, 38) {
    BuildTexts("ANSWERGUARHONOR1", "ANSWERGUARHONOR2", "ANSWERGUARHONOR3");
    Finish(call.caller, 5);
}

bool CHonorGuaranteePopup::IsStillValid() const {
    const CCountry* player = Country(Player());
    // The player's own relation table decides whether the guarantee still counts. This replaces
    // the base test entirely, so neither an alliance nor a war with the caller matters here.
    return player && player->relationTable && player->relationTable->IsGuaranteeRecent(call.caller) &&
           !AtWar(Player(), call.enemy);
}
void CHonorGuaranteePopup::Accept() { Answer(true, true); }
void CHonorGuaranteePopup::Decline() { Answer(false, true); }
std::string CHonorGuaranteePopup::GetRollOverText() const { return RollOver("HONOR_GUAR_ROLL", call.caller); }

// ---- peace offer -----------------------------------------------------------------------------------

CPeaceOfferPopup::CPeaceOfferPopup(CPlayerCountry* owner, int offeringIndex, const CObjectId& offerId)
    : CRequestPopup(owner), offering(offeringIndex), offer(offerId) {
    kind = 27;
    // The offer is found by its id each time. If it is gone the window stays without terms, and
    // IsStillValid ends the request.
    if (const CPeaceOffer* o = FindOffer(offer)) {
        SetAreaText(2, Addressed("ANSWERPEACE1", NameOf(offering)));
        SetAreaText(3, Text("ANSWERPEACE2"));
        // An offer of zero value gets two fixed lines and no list of terms.
        if (o->IsZeroValue()) {
            SetAreaText(4, Text("ANSWERPEACEOFF"));
            SetAreaText(5, Text("ANSWERPEACEWHI"));
        } else {
            SetAreaText(4, Text(o->demanding ? "ANSWERPEACEDEM" : "ANSWERPEACEOFF"));
            std::string provinces;
            for (size_t i = 0; i < o->provinces.size(); ++i) {
                const CProvince* p = FindProvince(o->provinces[i]);
                const std::string name = p ? p->GetName() : std::string();
                // The new owners run parallel to the provinces but may be fewer, and 0 means none
                // named; both cases fall back to the receiving party. With provinces {310, 311}
                // and new owners {7}, 310 goes to country 7 and 311 to the receiver.
                const int owner = i < o->newOwners.size() && o->newOwners[i] != 0 ? o->newOwners[i]
                                                                                   : o->ReceivingParty();
                if (!provinces.empty()) provinces += Text("INVAND");
                // The new owner is named only when it is not the player.
                if (Country(owner) && owner != Player())
                    provinces += FormatText(Text("PEACETERM_PROV"), name, NameOf(owner));
                else
                    provinces += FormatText(Text("PEACEPROV"), name);
            }
            terms = provinces;
            if (!provinces.empty()) terms += ". ";
            // The order of this table is the order in which the terms are read out.
            const std::pair<uint8_t, const char*> fixed[] = {{o->access, "PEACE_ACCESS"},
                                                             {o->satellite, "PEACE_SATELLITE"},
                                                             {o->disarm, "PEACE_DISARM"},
                                                             {o->humiliate, "PEACE_HUMILIATE"},
                                                             {o->indemnities, "PEACE_INDEMNITIES"}};
            for (const auto& [set, key] : fixed)
                if (set) terms += Text(key);
            terms += "\n(";
            // The last line tells for whom each side speaks: the offering side first, then the
            // player, each as a single nation when the peace is separate and as a leader
            // otherwise.
            terms += FormatText(Text(o->separateFrom ? "PONATION" : "POLEADER"), NameOf(offering));
            terms += " / ";
            terms += FormatText(Text(o->separateTo ? "PONATION" : "POLEADER"), NameOf(Player()));
            terms += ")";
            // The terms get a wider and taller area than the others.
            SetArea(5, &FontProformaB12, CGfxAccess::PackColor(255, 255, 255), 256, 600);
            SetAreaText(5, terms);
        }
        // Reckoned from the player's side. lround takes halves away from zero, so 12.5 shows as 13
        // and -12.5 as -13.
        SetAreaText(6, FormatText(Text("PRESTIGEGAIN"), static_cast<int>(std::lround(o->Evaluate(Player())))));
    }
    Finish(offering, 6);
    // As with the invitation, Enter does not accept.
    GetAcceptButton()->hotKey = -1;
}

bool CPeaceOfferPopup::IsStillValid() const {
    // A peace made by other means while the popup waits makes the offer void.
    return FindOffer(offer) && Country(offering) && AtWar(Player(), offering);
}
void CPeaceOfferPopup::Accept() {
    if (Country(offering)) Owner()->PostAcceptPeace(offering, offer);
}
void CPeaceOfferPopup::Decline() {
    if (Country(offering)) Owner()->PostDeclinePeace(offering, offer);
}
std::string CPeaceOfferPopup::GetRollOverText() const {
    return FindOffer(offer) ? RollOver("PEACE_ROLL", offering) : std::string();
}

// ---- annexation ------------------------------------------------------------------------------------

CAnnexOfferPopup::CAnnexOfferPopup(CPlayerCountry* owner, int offeringIndex)
    : CRequestPopup(owner), offering(offeringIndex) {
    kind = 99;
    SetAreaText(2, Addressed("AOW_ANNEX", NameOf(offering)));
    SetAreaText(3, Text("AOW_ANNEX2"));
    SetAreaText(4, Text("AOW_ANNEX3"));
    Finish(offering, 7);
}

// The offer holds as long as the offering country exists; nothing else is asked.
bool CAnnexOfferPopup::IsStillValid() const { return Country(offering) != nullptr; }
void CAnnexOfferPopup::Accept() { Owner()->PostAcceptAnnexation(offering); }
void CAnnexOfferPopup::Decline() { Owner()->PostDeclineAnnexation(offering); }
std::string CAnnexOfferPopup::GetRollOverText() const { return RollOver("ANNEX_ROLL", offering); }

// ---- access ----------------------------------------------------------------------------------------

CMilitaryAccessPopup::CMilitaryAccessPopup(CPlayerCountry* owner, int askingIndex, bool naval)
    : CRequestPopup(owner), asking(askingIndex) {
    kind = 100;
    SetAreaText(2, Addressed(naval ? "AOW_NAVACC1" : "AOW_MILACC1", NameOf(asking)));
    SetAreaText(3, Text(naval ? "AOW_NAVACC2" : "AOW_MILACC2"));
    // Goes into the same area as the line before, as a further paragraph.
    SetAreaText(3, Text(naval ? "AOW_NAVACC3" : "AOW_MILACC3"));
    Finish(asking, naval ? 9 : 8);
}

CMilitaryAccessPopup::CMilitaryAccessPopup(CPlayerCountry* owner, int askingIndex)
    : CMilitaryAccessPopup(owner, askingIndex, false) {}

bool CMilitaryAccessPopup::IsStillValid() const {
    const CRelation* r = Record(Player(), asking);
    // Access granted in the meantime settles the request. A missing record counts as no access.
    return Country(asking) && !(r && r->militaryAccess);
}
void CMilitaryAccessPopup::Accept() { Owner()->PostGrantMilitaryAccess(asking); }
void CMilitaryAccessPopup::Decline() { Owner()->PostDeclineMilitaryAccess(asking); }
std::string CMilitaryAccessPopup::GetRollOverText() const { return RollOver("MILACC_ROLL", asking); }

CNavalAccessPopup::CNavalAccessPopup(CPlayerCountry* owner, int askingIndex)
    : CMilitaryAccessPopup(owner, askingIndex, true) {}

bool CNavalAccessPopup::IsStillValid() const {
    const CRelation* r = Record(Player(), asking);
    return Country(asking) && !(r && r->navalAccess);
}
void CNavalAccessPopup::Accept() { Owner()->PostGrantNavalAccess(asking); }
void CNavalAccessPopup::Decline() { Owner()->PostDeclineNavalAccess(asking); }
std::string CNavalAccessPopup::GetRollOverText() const { return RollOver("NAVACC_ROLL", asking); }

// ---- trade deal ------------------------------------------------------------------------------------

namespace {

// One side of a deal: its provinces, its claims and its technologies, then
// its money.
std::string DealSide(const SDiplomaticAction& a, int provinces, int claims, int technologies, float money) {
    std::string text;
    // Puts a comma before every piece but the first.
    auto add = [&text](const std::string& piece) {
        if (!text.empty()) text += ", ";
        text += piece;
    };
    // Ids of 0 or less are empty slots, and an id that finds nothing is left out without a gap in
    // the list.
    for (int id : a.items[size_t(provinces)])
        if (id > 0)
            if (const CProvince* p = FindProvince(id)) add(p->GetName());
    for (int id : a.items[size_t(claims)])
        if (id > 0)
            if (const CProvince* p = FindProvince(id)) add(FormatText(Text("AOW_DEAL3"), p->GetName()));
    for (int id : a.items[size_t(technologies)])
        if (id > 0)
            if (const CTechnology* t = FindTechnology(CObjectId(kIdTypeTechnology, id))) add(t->GetName());
    // The caller passes the amount once as it is and once negated, so at most one side shows
    // money: -250 gives "250$" on the asking side and nothing on the giving side.
    if (money > 0.0f) {
        if (!text.empty()) text += Text("INVAND");
        text += FormatText("%.f$", money);
    }
    return text;
}

} // namespace

CTradeDealPopup::CTradeDealPopup(CPlayerCountry* owner, const CZUEvent& message)
    : CRequestPopup(owner),
      m_Message(std::make_unique<CDiplomaticActionEvent>(message, message.GetPayloadSize())) {
    kind = 92;
    const SDiplomaticAction a =
        static_cast<const CDiplomaticActionEvent&>(*m_Message).GetAction();
    sender = a.sender;
    // The even lists and positive money are what the sender gives, the odd lists and negative
    // money what it asks for.
    gives = DealSide(a, 0, 2, 4, a.money);
    asks = DealSide(a, 1, 3, 5, -a.money);
    SetAreaText(2, Addressed("AOW_DEAL", NameOf(sender)));
    SetAreaText(3, gives);
    SetAreaText(4, Text("AOW_DEAL2"));
    SetAreaText(5, asks);
    Finish(sender, 10);
}

CTradeDealPopup::~CTradeDealPopup() = default;

bool CTradeDealPopup::IsStillValid() const { return Country(sender) != nullptr; }
// The answer carries the stored copy of the offer, so both sides speak of the same terms even
// though the received message may be gone.
void CTradeDealPopup::Accept() { Owner()->PostAcceptTradeOffer(*m_Message); }
void CTradeDealPopup::Decline() { Owner()->PostRefuseTradeOffer(*m_Message); }

// ---- call to arms ----------------------------------------------------------------------------------

std::vector<int> CallToArmsAllies(int player, int enemy, const CObjectId& sideId, bool attacks) {
    // If the side is not found, no alliance counts as shared and all that pass the other tests are
    // listed.
    const CAlliance* side = warpeace::FindCoalition(sideId);
    std::vector<int> allies;
    for (const CAlliance* a : WorldAlliances()) {
        if (!a || !a->members.Contains(player)) continue;
        // An alliance that excepts this enemy does not help against it, nor does a defensive one
        // when the player attacks.
        if (a->exception == enemy || (a->defensive && attacks)) continue;
        bool shared = false;
        if (side)
            for (int m : a->members)
                if (m != player && side->members.Contains(m)) shared = true;
        // One other member on the player's side rules out the whole alliance. For player 5 on side
        // {5, 8}, {5, 8, 9} is skipped while {5, 12, 14} and {5, 14} give 12 and 14.
        if (shared) continue;
        // Countries met in several alliances are entered once, in the order first found.
        for (int m : a->members)
            if (m != player && std::find(allies.begin(), allies.end(), m) == allies.end()) allies.push_back(m);
    }
    return allies;
}

CCallToArmsPopup::CCallToArmsPopup(CPlayerCountry* owner, int enemyIndex, const CObjectId& warId,
                                   const CObjectId& sideId, bool attacking)
    : CRequestPopup(owner), enemy(enemyIndex), war(warId), side(sideId), attacks(attacking) {
    kind = 24;
    std::string first = Text("ANCALL1");
    ReplaceMasterCall(first);
    SetAreaText(2, first);
    SetAreaText(3, NameOf(enemy));
    UppercaseArea(3);
    SetAreaText(4, Text("ANCALL2"));
    // The names stay in the member as well as in the text area.
    AppendNames(allies, CallToArmsAllies(Player(), enemy, side, attacks), Player());
    SetAreaText(5, allies);
    // The player's own shield and flag are shown, since the call goes out from the player and no
    // other country sent it.
    Finish(Player(), 4);
}

void CCallToArmsPopup::Accept() { Owner()->PostCallToArms(enemy, side, war); }
std::string CCallToArmsPopup::GetRollOverText() const { return FormatText(Text("CALL_ROLL")); }

// ---- the checks of a request -----------------------------------------------------------------------

namespace {

bool Fail(std::string* why, const std::string& reason) {
    // The reason is optional, and the constant false lets a check report and leave in one
    // statement.
    if (why) *why = reason;
    return false;
}

// Refuses the player itself as well as an index without a country, since a request has to come
// from somebody else.
bool OtherCountry(int index, int player) { return index != player && Country(index) != nullptr; }

} // namespace

bool CheckRequestMessage(const CZUEvent& m, int player, std::string* why) {
    const int id = m.GetId();
    const int size = m.GetPayloadSize();
    // Each case tests the size before it reads a field, so that a short message is refused and not
    // read past its end.
    auto needs = [&](int bytes) { return size >= bytes; };
    switch (id) {
    case 117: {
        if (!needs(CDiplomaticActionEvent::kSize)) return Fail(why, "short diplomatic action");
        const SDiplomaticAction a = CDiplomaticActionEvent(m, size).GetAction();
        // Answers and actions without a popup pass unchecked: true here means only that there is
        // no objection.
        if (a.answer != 0 || (a.action != 20 && a.action != 21 && a.action != 22)) return true;
        if (!OtherCountry(a.sender, player)) return Fail(why, "sender " + std::to_string(a.sender));
        if (a.action == 20 && (a.extra < 1 || a.extra > kContinents))
            return Fail(why, "continent " + std::to_string(a.extra));
        if (a.action == 21) {
            // The first four lists hold provinces and the last two technologies, the split
            // DealSide relies on. Ids of 0 or less are empty slots and need no match.
            for (int list = 0; list < 4; ++list)
                for (int p : a.items[size_t(list)])
                    if (p > 0 && !FindProvince(p)) return Fail(why, "province " + std::to_string(p));
            for (int list = 4; list < 6; ++list)
                for (int t : a.items[size_t(list)])
                    if (t > 0 && !FindTechnology(CObjectId(kIdTypeTechnology, t)))
                        return Fail(why, "technology " + std::to_string(t));
            // The test for a finite number is needed beside the limit, because a NaN compares
            // false with everything and would slip through the second half.
            if (!std::isfinite(a.money) || std::fabs(a.money) > 1.0e9f) return Fail(why, "money");
        }
        return true;
    }
    case 178:
    case 179: {
        if (!needs(CHonorEvent::kSize)) return Fail(why, "short call");
        const CHonorEvent c(m, size);
        if (c.GetAlly() != player) return Fail(why, "ally " + std::to_string(c.GetAlly()));
        // Only the alliance call needs a living alliance; a guarantee is given without one.
        if (id == 178 && !warpeace::FindAlliance(c.GetAlliance())) return Fail(why, "alliance");
        if (!warpeace::FindCoalition(c.GetSide())) return Fail(why, "war side");
        if (!warpeace::FindWar(c.GetWar())) return Fail(why, "war");
        if (!OtherCountry(c.GetEnemy(), player)) return Fail(why, "enemy " + std::to_string(c.GetEnemy()));
        if (!OtherCountry(c.GetCaller(), player)) return Fail(why, "caller " + std::to_string(c.GetCaller()));
        return true;
    }
    case 181: {
        if (!needs(CPeaceAnswerEvent::kSize)) return Fail(why, "short peace offer");
        const CPeaceAnswerEvent p(m, size);
        if (!OtherCountry(p.GetOfferer(), player)) return Fail(why, "offering " + std::to_string(p.GetOfferer()));
        // The offer must already be known on this machine, since the popup reads its terms from
        // there.
        if (!FindOffer(p.GetOffer())) return Fail(why, "offer");
        return true;
    }
    case 200: {
        if (!needs(CAnnexationEvent::kSize)) return Fail(why, "short annexation offer");
        const int other = CAnnexationEvent(m, size).GetOther();
        if (!OtherCountry(other, player)) return Fail(why, "offering " + std::to_string(other));
        return true;
    }
    case 206: {
        if (!needs(CAllianceEvent::kSize)) return Fail(why, "short invitation");
        const CAllianceEvent e(m, size);
        if (!warpeace::FindAlliance(e.GetAlliance())) return Fail(why, "alliance");
        if (!OtherCountry(e.GetFounder(), player)) return Fail(why, "inviter " + std::to_string(e.GetFounder()));
        return true;
    }
    case 207: {
        if (!needs(CAllianceRequestEvent::kSize)) return Fail(why, "short join request");
        const CAllianceRequestEvent e(m, size);
        if (!warpeace::FindAlliance(e.GetAlliance())) return Fail(why, "alliance");
        if (!OtherCountry(e.GetSecond(), player)) return Fail(why, "asking " + std::to_string(e.GetSecond()));
        return true;
    }
    case 231: {
        if (!needs(CAccessEvent::kSize)) return Fail(why, "short access request");
        const CAccessEvent e(m, size);
        if (!OtherCountry(e.GetActor(), player)) return Fail(why, "asking " + std::to_string(e.GetActor()));
        // Only 0 and 1 are accepted; the handler treats whatever is not 0 as naval.
        if (e.GetNaval() > 1) return Fail(why, "naval flag");
        return true;
    }
    // Ids that are not requests are none of this function's business and pass.
    default: return true;
    }
}
