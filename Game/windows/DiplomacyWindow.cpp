/*
 * Shows how one country stands with the others, either the player's own or a foreign one picked on
 * the map, and lets the player act toward a foreign one. A map click sets m_Target and builds
 * m_ActionList, and a chosen row comes back through RunAction. From there DoAction posts a
 * request, names another window to open or raises the confirmation, whose OK button calls
 * RunAction again and so reaches DoConfirmedAction. m_ConfirmState tells the two passes apart and
 * m_PendingAction carries the action between them. Closed action lists live on in m_ClosedLists
 * until the next event or drawing, and Layout has to run before hit tests and drawing.
 */
#include "windows/DiplomacyWindow.h"

#include <cmath>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/AllianceOfferWindows.h"
#include "windows/NegotiationWindow.h"
#include "windows/PeaceOfferWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/State.h"

using namespace windowkit;

namespace {

constexpr const char* kConfirmPicture = "gfx\\interface\\dip_confirmpopup.bmp";
constexpr const char* kMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
// The event id on which HandleEvent rebuilds an open action list.
constexpr int kDayMessage = 23;

// Months count from 0, so month 2 gives the text of MARCH. A month outside 0 to 11 falls back to
// JANUARY instead of reading past the key table.
std::string MonthName(const CDate& date) {
    const int m = date.month >= 0 && date.month < 12 ? date.month : 0;
    return CTextDb::GetText(kMonthKeys[m]);
}

// Null when the country, its relation table or the record is missing. The callers take that as a
// neutral relation: value 0, not at war and not in the same alliance.
const CRelation* RecordOf(const CCountry* c, int index) {
    const CRelationTable* table = c ? c->GetRelationTable() : nullptr;
    return table ? table->Get(index) : nullptr;
}

// A result of 0 stands for no master and is also the answer without a relation table, so callers
// test for 0 before they use the value as a country index.
int SatelliteMaster(const CCountry& c) {
    return c.GetRelationTable() ? c.GetRelationTable()->GetSatelliteMaster() : 0;
}
int DominionMaster(const CCountry& c) {
    return c.GetRelationTable() ? c.GetRelationTable()->GetDominionMaster() : 0;
}

bool PeaceTreatyBetween(int a, int b) {
    for (const CTreaty* t : WorldTreaties())
        if (t && t->kind == TREATY_PEACE && t->IsBetween(a, b)) return true;
    return false;
}

// The order of the tests decides: a great power that is also a dominion is named a great power.
// Null comes back only for the tooltip of an ordinary country, which then shows none; the label
// variant has a key for every case.
const char* TypeKey(const CCountry& c, bool tooltip) {
    if (c.IsGreatPower()) return tooltip ? "ROL_GREATER_POWER" : "CTYPE_GREATER";
    if (c.primitive) return tooltip ? "ROL_PRIMITIVE" : "CTYPE_PRIMITIVE";
    if (c.IsSatellite()) return tooltip ? "ROL_SATELLITE" : "CTYPE_SATELLITE";
    if (c.IsDominion()) return tooltip ? "ROL_DOMINION" : "CTYPE_DOMINION";
    return tooltip ? nullptr : "CTYPE_NORMAL";
}

// The new pointer is dropped on purpose: the row's constructor appends it, with its continuation
// rows, to the list. RefreshInfo clears the rows again through DeleteAllItems.
void AddRow(CScrollList& list, const std::string& text, int frame) {
    new CDiplomacyIconRow(&FontProforma12, text, frame, &list);
}

} // namespace

// ---- CGreatPowerRelationRow -------------------------------------------------------------------

CGreatPowerRelationRow::CGreatPowerRelationRow(const std::string& n, int v, int c)
    : font(&FontProforma12), name(n), value(v), country(c) {}

int CGreatPowerRelationRow::GetHeight() const { return font->GetLineHeight() + 4; }

// The thresholds run downward and the first one met wins, from dark green through yellow to dark
// red. So 100 passes the test for 75 and is light green, 0 is yellow, -73 is still yellow and -74
// is orange.
uint16_t CGreatPowerRelationRow::ValueColour(int v) {
    if (v >= 175) return CGfxAccess::PackColor(0, 96, 0);
    if (v >= 125) return CGfxAccess::PackColor(0, 164, 0);
    if (v >= 75) return CGfxAccess::PackColor(128, 255, 0);
    if (v >= -73) return CGfxAccess::PackColor(224, 224, 0);
    if (v >= -123) return CGfxAccess::PackColor(224, 128, 0);
    if (v >= -173) return CGfxAccess::PackColor(160, 64, 0);
    return CGfxAccess::PackColor(128, 0, 0);
}

// The plus sign has to be written by the format, while a minus comes with the number: 50 gives
// "+50", 0 gives "0" and -20 gives "-20".
std::string CGreatPowerRelationRow::ValueText(int v) { return FormatText(v >= 1 ? "+%d" : "%d", v); }

int CGreatPowerRelationRow::Draw(int pass) {
    // RefreshInfo copies the list's target into the row; without one the row draws straight to the
    // back image.
    CImageBase* surface = target ? target : BackImage;
    if (const CCountry* c = GetCountryByIndex(country); c && c->flagSprite) {
        // The sprite hangs on the country and is not the row's own, so it is moved to this row
        // right before it is drawn.
        c->flagSprite->SetPosition(x, y);
        c->flagSprite->Draw(pass);
    }
    const GfxRect clip{x, y, x + 194, y + 20};
    // The value is right-aligned to end at x + 52, which keeps numbers of different length in one
    // column, and the name starts at a fixed x + 78.
    font->DrawTextRight(ValueText(value).c_str(), x + 52, y, surface, ValueColour(value), &clip);
    font->DrawText(name.c_str(), x + 78, y, surface, highlight ? Caption() : White(), &clip);
    return 0;
}

// ---- CDiplomacyWindow -------------------------------------------------------------------------

CDiplomacyWindow::CDiplomacyWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_MakeVassal = std::make_unique<CTextButton>(CTextDb::GetText("MAKEVASSAL"), &FontProformaB12, 0);
    m_Ok = std::make_unique<CTextButton>(CTextDb::GetText("OK"), &FontProforma12, 76);
    m_Ok->hotKey = 13;
    m_Cancel = std::make_unique<CTextButton>(CTextDb::GetText("CANCEL"), &FontProforma12, 0);
    m_Cancel->hotKey = 14;
    m_WarBox = std::make_unique<CBoxPanel>(214, 96, CTextDb::GetText("DIPLO_WAR"));
    m_AllianceBox = std::make_unique<CBoxPanel>(214, 96, CTextDb::GetText("DIPLO_ALL"));
    m_OtherBox = std::make_unique<CBoxPanel>(214, 96, CTextDb::GetText("DIPLO_OTH"));
    m_RelationBox = std::make_unique<CBoxPanel>(214, 190, CTextDb::GetText("DIPLO_REL"));
    // These lists are built for the player's country, whichever country is shown; RefreshInfo
    // hands the shown country to each call that fills them.
    m_WarList = std::make_unique<CDiplomacyInfoList>(owner);
    m_AllianceList = std::make_unique<CDiplomacyInfoList>(owner);
    m_OtherList = std::make_unique<CDiplomacyInfoList>(owner);
    m_RelationList = std::make_unique<CScrollList>(204, 130, 0, 0);
    m_RelationList->font = &FontProforma12;
    m_Confirm = std::make_unique<CSprite>();
    m_Shield = std::make_unique<CSprite>();
}

CDiplomacyWindow::~CDiplomacyWindow() = default;

// Null and the player's own country fail. The last test looks the country up by its own index, so
// an object that is not the registered entry for that index fails too.
bool CDiplomacyWindow::IsForeignCountry(const CCountry* country) const {
    return country && country != GetOwner() && GetCountryByIndex(country->GetIndex()) == country;
}

// Reads m_Target and falls back to the player's country, so it has to run after m_Target has
// changed for the map to show the new choice. Before the provinces exist it does nothing.
void CDiplomacyWindow::RecolourForTarget() {
    const CCountry* c = m_Target ? m_Target : GetOwner();
    if (c && g_ProvinceArray) RecolourMap(c->GetIndex(), 2);
}

// m_ActionList is null as soon as this returns, so the window at once behaves as if no list were
// open, though the object still exists. A second call does nothing.
void CDiplomacyWindow::CloseActionList() {
    // The list may be the caller (a row running its action): keep it until
    // the next event or drawing.
    if (m_ActionList) m_ClosedLists.push_back(std::move(m_ActionList));
}

int CDiplomacyWindow::OnOpen() {
    CPlayerCountry* player = m_Owner;
    if (!player) return 0;
    player->SetTitleText(CTextDb::GetText("HEAD_DIP"));
    m_Target = nullptr;
    // Paired with PopMapPosition in OnClose.
    player->PushMapPosition();
    SetShownCountry(player);
    player->deferredFog = true;
    SetConfirmState(0);
    // Needed besides SetConfirmState(0), which keeps the action list when the window was last in
    // the confirmation state.
    CloseActionList();
    const int selected = SelectedProvince();
    const CProvince* province = g_ProvinceArray && IsProvinceId(selected) ? GetProvince(selected) : nullptr;
    // With a foreign province already selected the window opens on its owner, with the actions at
    // hand. Otherwise m_Target stays null and the player's own country is shown.
    if (province && IsForeignCountry(province->owner)) {
        SetShownCountry(province->owner);
        RecolourForTarget();
        CloseActionList();
        BuildActionList(province->owner);
    }
    if (CCountry* shown = GetShownCountry()) ShowShield(shown->GetIndex());
    // Repeated here because BuildActionList sets m_Target, and because the player's own country
    // needs its colouring when no foreign one was chosen.
    RecolourForTarget();
    RefreshInfo();
    return 0;
}

void CDiplomacyWindow::OnClose() {
    if (m_Owner) m_Owner->PopMapPosition();
}

// Appends rows in a fixed order: satellites, dominions, access rights, guarantees, treaties, then
// claims and control. It does not clear the list, so RefreshInfo has to empty it first or rows
// would double.
void CDiplomacyWindow::FillOtherList(const CCountry& s) {
    CDiplomacyInfoList& list = *m_OtherList;
    const int self = s.GetIndex();
    const CRelationTable* table = s.GetRelationTable();
    // An index without a country gives an empty name, so the line is still built.
    const auto nameOf = [](int i) {
        const CCountry* c = GetCountryByIndex(i);
        return std::string(c ? c->GetName() : "");
    };
    // An empty group adds no row, so a heading without names does not appear. At 10 pixels a
    // letter the limit of 99999 allows about 9999 letters before JoinCountryNames breaks a line;
    // the icon row does the cutting to its own width instead.
    const auto names = [&](const char* key, const std::vector<int>& countries, int frame) {
        if (countries.empty()) return;
        std::string text = CTextDb::GetText(key);
        JoinCountryNames(text, countries, self, 99999);
        AddRow(list, text, frame);
    };
    // Collects, in rising order, the indexes of the existing countries that pass the test. The
    // test gets both index and country, so it can ask from either side: the shown country's table
    // about i, or the other country's table about self.
    const auto where = [](auto&& test) {
        std::vector<int> out;
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i); c && test(i, *c)) out.push_back(i);
        return out;
    };
    // A country has at most one master here, hence a single row, and the loop after it runs the
    // question the other way and adds a row for each country whose master is the shown one.
    if (const int o = SatelliteMaster(s); o && GetCountryByIndex(o))
        AddRow(list, FormatText(CTextDb::GetText("DIP_SATELLITE"), s.GetName(), nameOf(o)), kIconSatellite);
    for (int p : where([&](int, const CCountry& c) { return SatelliteMaster(c) == self; }))
        AddRow(list, FormatText(CTextDb::GetText("DIP_PURSATELLITE"), s.GetName(), nameOf(p)), kIconSatellite);
    if (const int o = DominionMaster(s); o && GetCountryByIndex(o))
        AddRow(list, FormatText(CTextDb::GetText("DIP_DOMINION"), s.GetName(), nameOf(o)), kIconDominion);
    for (int p : where([&](int, const CCountry& c) { return DominionMaster(c) == self; }))
        AddRow(list, FormatText(CTextDb::GetText("DIP_PURDOMINION"), s.GetName(), nameOf(p)), kIconDominion);
    if (table) {
        names("DIACCESS", where([&](int i, const CCountry&) { return table->HasMilitaryAccess(i); }),
              kIconMilitaryAccess);
        // The keys ending in 2 cover the opposite direction, the right that others hold toward the
        // shown country, so each of those countries needs its own table checked for null.
        names("DIACCESS2", where([&](int, const CCountry& c) { return c.GetRelationTable() && c.GetRelationTable()->HasMilitaryAccess(self); }),
              kIconMilitaryAccess);
        names("DINACCESS", where([&](int i, const CCountry&) { return table->HasNavalAccess(i); }),
              kIconNavalAccess);
        names("DINACCESS2", where([&](int, const CCountry& c) { return c.GetRelationTable() && c.GetRelationTable()->HasNavalAccess(self); }),
              kIconNavalAccess);
        names("DIGUAR", where([&](int i, const CCountry&) { return table->IsGuaranteeRecent(i); }), kIconGuarantee);
        names("DIGUAR2", where([&](int, const CCountry& c) { return c.GetRelationTable() && c.GetRelationTable()->IsGuaranteeRecent(self); }),
              kIconGuarantee);
    }
    // Names the first country of the treaty. That is the other party, because both loops below
    // pass only treaties in which the shown country is the second.
    const auto treatyLine = [&](const CTreaty& t, const char* key) {
        const char* continent = GetContinentName(t.continent);
        AddRow(list,
               FormatText(CTextDb::GetText(key), CTextDb::GetText(continent ? continent : ""),
                          FormatGameDate(t.expiryDate), nameOf(t.firstCountry)),
               kIconTreaty);
    };
    for (const CTreaty* t : WorldTreaties())
        if (t && t->kind == TREATY_EXCLUSION_ACT && t->secondCountry == self) treatyLine(*t, "DIEXCLUDED");
    // A separate pass over the same treaties keeps the rows grouped by kind instead of in the
    // order of the world list.
    for (const CTreaty* t : WorldTreaties())
        if (t && t->kind == TREATY_COLONY_STOP && t->secondCountry == self) treatyLine(*t, "DICOLSTOP");
    for (const CTreaty* t : WorldTreaties()) {
        if (!t || t->kind != TREATY_PEACE || (t->firstCountry != self && t->secondCountry != self)) continue;
        // The shown country may stand on either side, so the other one is picked: for a treaty
        // between 12 and 30 and a shown country 30, the row names 12.
        const int other = t->firstCountry == self ? t->secondCountry : t->firstCountry;
        AddRow(list, FormatText(CTextDb::GetText("DIPEACETREATY"), nameOf(other), FormatGameDate(t->expiryDate)),
               kIconTreaty);
    }
    list.AddClaimAndControlLines(s);
}

// Rebuilds all four lists from the current world state for the shown country. Every filling step
// appends, so the clearing loop has to come first.
void CDiplomacyWindow::RefreshInfo() {
    CScrollList* lists[4] = {m_WarList.get(), m_AllianceList.get(), m_OtherList.get(), m_RelationList.get()};
    for (CScrollList* list : lists) {
        list->DeleteAllItems();
        list->textColour = Black();
    }
    const CCountry* s = GetShownCountry();
    if (s) {
        const int self = s->GetIndex();
        FillOtherList(*s);
        m_AllianceList->AddAllianceLines(*s);
        for (const CWar* war : WorldWars()) {
            if (!war) continue;
            // Gives the references below something to bind to when a war lacks one of its sides;
            // the opponents are then an empty list.
            static const CList<int> none;
            const CList<int>& defenders = war->defenders ? war->defenders->members : none;
            const CList<int>& attackers = war->attackers ? war->attackers->members : none;
            // Each war is handed over twice, once for each side together with the members of the
            // opposing side, because the shown country may be in either.
            m_WarList->AddWarLine(*s, war->attackers, defenders, war->colonial, war->greatWar);
            m_WarList->AddWarLine(*s, war->defenders, attackers, war->colonial, war->greatWar);
        }
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* g = GetCountryByIndex(i);
            if (!g || i == self || !g->IsGreatPower()) continue;
            const CRelation* r = RecordOf(s, i);
            // A missing record counts as 0. The cast drops the fraction toward zero before the
            // colour is chosen, so -73.6 becomes -73 and is drawn yellow, not orange.
            auto* row = new CGreatPowerRelationRow(g->GetName(), r ? static_cast<int>(r->GetValue()) : 0, i);
            row->target = m_RelationList->target;
            m_RelationList->AddTail(row);
        }
    }
    // The placeholder lines depend on the lists being empty, so they can be added only after all
    // filling is done.
    if (m_WarList->IsEmpty()) m_WarList->AddText(CTextDb::GetText("DIPLO_NOWARS"));
    if (m_AllianceList->IsEmpty()) m_AllianceList->AddText(CTextDb::GetText("DIPLO_NOALLIANCES"));
    if (m_OtherList->IsEmpty()) m_OtherList->AddText(CTextDb::GetText("DIPLO_NOOTHER"));
    for (CScrollList* list : lists) list->ScrollToTop();
}

// Switches the country and its actions but leaves the info boxes as they were; HandleEvent calls
// RefreshInfo afterwards.
void CDiplomacyWindow::SelectTarget(CCountry* country) {
    SetShownCountry(country);
    RecolourForTarget();
    CloseActionList();
    BuildActionList(country);
}

// Replaces the action list with one for the given country. A null country still clears m_Target
// and leaves no list open, and the window then shows the relations box in its place.
void CDiplomacyWindow::BuildActionList(CCountry* t) {
    CloseActionList();
    m_Target = t;
    CCountry* owner = GetOwner();
    if (!t || !owner) return;
    m_ActionList = std::make_unique<CDiplomacyActionList>(GetFrameWidth(), 290, this, t);
    const int ti = t->GetIndex();
    // An action that is not allowed today still gets a row, but a disabled one, so the player can
    // see it and read the reason in its tooltip.
    const auto add = [&](int action) { m_ActionList->AddAction(action, owner->CanDoDiplomaticAction(action, ti)); };
    const CRelation* toward = RecordOf(owner, ti);
    const CRelationTable* own = owner->GetRelationTable();
    const CRelationTable* theirs = t->GetRelationTable();
    // During a war with the target, suing for peace is the one action offered.
    if (toward && toward->atWar) {
        add(DIP_SUE_FOR_PEACE);
    } else {
        add(DIP_DECLARE_WAR);
        add(DIP_DECLARE_COLONIAL_WAR);
        // Of two opposite actions just the fitting one is listed: leaving when already allied,
        // inviting otherwise. The access rows below follow the same pattern.
        add(owner->IsAlliedWith(ti) ? DIP_LEAVE_ALLIANCE : DIP_BRING_TO_ALLIANCE);
        add(DIP_INFLUENCE_NATION);
        if (GetControllerKind(ti) != 0) add(DIP_ASSUME_MILITARY_CONTROL);
        add(DIP_SEND_EXPEDITIONARY_FORCE);
        add(own && own->HasMilitaryAccess(ti) ? DIP_CANCEL_MILITARY_ACCESS : DIP_ASK_FOR_MILITARY_ACCESS);
        // Ask and cancel concern the right the player holds with the target, and revoke the right
        // the target holds with the player, so cancel and revoke can both be listed.
        if (theirs && theirs->HasMilitaryAccess(owner->GetIndex())) add(DIP_REVOKE_MILITARY_ACCESS);
        add(own && own->HasNavalAccess(ti) ? DIP_CANCEL_NAVAL_ACCESS : DIP_ASK_FOR_NAVAL_ACCESS);
        if (theirs && theirs->HasNavalAccess(owner->GetIndex())) add(DIP_REVOKE_NAVAL_ACCESS);
        add(DIP_DEMAND_STOP_COLONIALISM);
        add(DIP_GUARANTEE_INDEPENDENCE);
        if (owner->prestige >= 0.0f) add(DIP_TRADE);
    }
    ShowShield(ti);
}

// Makes the button on first use and hands out the same one after every rebuild of the list. The
// window owns it and the row merely borrows the pointer; an action outside the table gets null.
CTextButton* CDiplomacyWindow::RowButton(int action) {
    if (action < 0 || action >= kDiplomaticActions) return nullptr;
    std::unique_ptr<CTextButton>& b = m_RowButtons[action];
    if (!b) b = std::make_unique<CTextButton>(DiplomaticActionKey(action), &FontProforma12, CDiplomacyActionRow::kWidth);
    return b.get();
}

void CDiplomacyWindow::ShowShield(int country) {
    // The picture stays loaded while it is shown: loading it again each day
    // would read the file every time.
    const std::string file = GetShieldBitmapName(country);
    if (file == m_Shield->GetImageName()) return;
    m_Shield->SetImage(file);
    m_Shield->SetFrameCount(4);
}

// Runs twice for an action that needs confirming. For a declaration of war the first call finds
// state 0, and DoAction sets state 1 and returns 0; the OK button then calls again with state 1,
// and DoConfirmedAction sends the request.
void CDiplomacyWindow::RunAction(CCountry* t, int action) {
    CPlayerCountry* player = m_Owner;
    if (!player || !t) return;
    player->diplomacyTarget = t;
    m_PendingAction = action;
    m_Target = t;
    DeselectProvince();
    // Has to come before DoAction, because ConfirmationText takes its country from the selected
    // province.
    SelectProvince(t->GetCapitalIndex());
    // Kept in a local because DoAction can change m_ConfirmState, and the test after the call
    // needs the state from before.
    const int stateBefore = m_ConfirmState;
    const int r = stateBefore == 0 ? DoAction(t, action) : DoConfirmedAction(t, action);
    if (player->commandMenuFlag && action == DIP_DECLARE_WAR && stateBefore == 1) player->OpenWindow(0, true);
    // The result is a window id, with 0 meaning that this window stays as it is. The second
    // argument is true when that window is already the current one.
    if (r != 0) player->OpenWindow(r, r == player->GetCurrentWindowId());
}

// Returns the id of the window to open next, or 0 to stay here. Actions that need more input name
// their own window, and simple ones post a request and return 2.
int CDiplomacyWindow::DoAction(CCountry* t, int action) {
    CCountry* owner = GetOwner();
    if (!owner || !t) return 0;
    const int ti = t->GetIndex();
    switch (action) {
    case DIP_DECLARE_WAR:
    case DIP_LEAVE_ALLIANCE:
    case DIP_DECLARE_COLONIAL_WAR:
        // Nothing is sent yet for these three; the request goes out from DoConfirmedAction once OK
        // is pressed.
        SetConfirmState(1);
        return 0;
    case DIP_BRING_TO_ALLIANCE: return 41;
    case DIP_SEND_EXPEDITIONARY_FORCE: return 22;
    case DIP_SUE_FOR_PEACE: return 44;
    case DIP_DEMAND_STOP_COLONIALISM: return 42;
    case DIP_TRADE: return 43;
    case DIP_ASK_FOR_MILITARY_ACCESS: owner->PostAskMilitaryAccess(ti); return 2;
    case DIP_CANCEL_MILITARY_ACCESS: owner->PostCancelMilitaryAccess(ti); return 2;
    case DIP_REVOKE_MILITARY_ACCESS: owner->PostRevokeMilitaryAccess(ti); return 2;
    case DIP_ASK_FOR_NAVAL_ACCESS: owner->PostAskNavalAccess(ti); return 2;
    case DIP_CANCEL_NAVAL_ACCESS: owner->PostCancelNavalAccess(ti); return 2;
    case DIP_REVOKE_NAVAL_ACCESS: owner->PostRevokeNavalAccess(ti); return 2;
    case DIP_GUARANTEE_INDEPENDENCE: owner->PostGuaranteeIndependence(ti); return 2;
    // Actions without a case of their own, such as influencing a nation or assuming military
    // control, go out as a general request that carries the action number.
    default:
        owner->PostDiplomaticRequest(action, DIP_ANSWER_REQUEST, ti, 0, kCountryNone, 0);
        return 2;
    }
}

// The permission is asked again at the moment of OK, since the situation may have changed while
// the question was on screen. If it no longer holds, nothing is posted and the window result is
// the same.
int CDiplomacyWindow::DoConfirmedAction(CCountry* t, int action) {
    CCountry* owner = GetOwner();
    if (!owner || !t) return 2;
    const int ti = t->GetIndex();
    switch (action) {
    case DIP_DECLARE_WAR:
        if (owner->CanDeclareWar(ti, false)) owner->PostDeclareWarRequest(ti, 0);
        break;
    case DIP_DECLARE_COLONIAL_WAR:
        if (owner->CanDeclareColonialWar(ti, false)) owner->PostDeclareWarRequest(ti, 1);
        break;
    case DIP_LEAVE_ALLIANCE:
        if (const CAlliance* alliance = owner->FindAllianceWith(ti); alliance && owner->CanLeaveAlliance(alliance))
            owner->PostDestroyAllianceRequest(alliance->GetId(), 1);
        break;
    default: break;
    }
    return 2;
}

// Empty without a player or target. Leaving an alliance has its own short text; the other actions
// get the question, the prestige cost and, where it applies, the great war warning.
std::string CDiplomacyWindow::ConfirmationText() const {
    const CCountry* owner = GetOwner();
    if (!owner || !m_Target) return std::string();
    if (m_PendingAction == DIP_LEAVE_ALLIANCE)
        return FormatText(CTextDb::GetText("CONFIRM_LEAVEALL"), m_Target->GetName());
    const int selected = SelectedProvince();
    const CProvince* province = g_ProvinceArray && IsProvinceId(selected) ? GetProvince(selected) : nullptr;
    // The owner of the selected province comes first. m_Target steps in when nothing valid is
    // selected, or when the province has no owner or belongs to the player.
    const CCountry* v = province && province->owner && province->owner != owner ? province->owner : m_Target;
    const std::string first = FormatText(CTextDb::GetText("AWDW1"), v->GetName());
    const char* costKey = PeaceTreatyBetween(v->GetIndex(), owner->GetIndex()) ? "DIPTPRESTCOST" : "DIPRESTCOST";
    const std::string second =
        FormatText(CTextDb::GetText(costKey),
                   static_cast<int>(std::lround(owner->GetWarPrestigeCost(v->GetIndex()))));
    std::string text = FormatText("\n%s \n\n%s", first, second);
    if (v->IsInGreatWar()) {
        text += "\n\n";
        text += CTextDb::GetText("GREAT_WAR_WARNING");
    }
    return text;
}

void CDiplomacyWindow::SetConfirmState(int s) {
    // The action list closes only when the confirmation is neither being entered nor left. Cancel,
    // which goes from 1 to 0, therefore returns to the same list.
    if (s != 1 && m_ConfirmState != 1) CloseActionList();
    m_ConfirmState = s;
    if (s != 1) return;
    m_Ok->Enable();
    m_Confirm->SetImage(kConfirmPicture);
    // The texts below are painted into the picture's own pixels, so the sprite gets an image of
    // its own before the first one is drawn.
    m_Confirm->MakeImageUnique();
    const int w = m_Confirm->GetFrameWidth(), h = m_Confirm->GetHeight();
    // Centres the picture on the window's right edge and halfway down. For a window at x 0 with a
    // width of 200 and a picture 300 wide, the left edge is 200 - 150 = 50 and the picture spans
    // 50 to 350.
    m_Confirm->SetPosition(x + GetFrameWidth() - w / 2, y + GetHeight() / 2 - h / 2);
    CImageBase* image = m_Confirm->GetImage();
    // The state is already 1 here, so without a picture the question still waits for OK or Cancel
    // and just its text is missing.
    if (!image) return;
    FontCorvanell36.DrawTextCentredShadowed(CTextDb::GetText("DWMLORD"), w / 2, 54, image, White());
    FontProforma12.DrawTextCentredShadowed(CTextDb::GetText("DWAREYOUSURE1"), w / 2, 174, image, White());
    FontProforma12.DrawTextCentredShadowed(CTextDb::GetText("DWAREYOUSURE2"), w / 2, 188, image, White());
    // A throwaway list that lays out the question and draws it into the picture, which is why its
    // position counts from the picture's corner. The height is kept at 1 or more: a picture 300
    // high gives 170, one 120 high gives 1.
    CScrollList question(250, h - 130 > 0 ? h - 130 : 1, 0, 0);
    question.font = &FontProforma12;
    question.textColour = White();
    question.SetTargetSurface(image);
    question.SetPosition(50, 90);
    question.AddText(ConfirmationText());
    question.Draw(0);
}

// Places every part relative to the window. Events, drawing and tooltips all call it first, so
// that what is hit matches what is drawn even after the window moved or a list was rebuilt.
void CDiplomacyWindow::Layout() {
    const CCountry* shown = GetShownCountry();
    (void)shown;
    m_Shield->SetPosition(16, y + 30);
    m_WarBox->SetPosition(16, y + 80);
    m_WarList->SetPosition(28, y + 94);
    m_AllianceBox->SetPosition(16, y + 180);
    m_AllianceList->SetPosition(28, y + 194);
    m_OtherBox->SetPosition(16, y + 280);
    m_OtherList->SetPosition(28, y + 294);
    // Lies over the place of the relations box; Draw shows one or the other, never both.
    if (m_ActionList) m_ActionList->SetPosition(20, y + 384);
    m_RelationBox->SetPosition(16, y + 380);
    m_RelationList->SetPosition(28, y + 400);
    m_MakeVassal->SetPosition(x + GetFrameWidth() / 2 - m_MakeVassal->GetFrameWidth() / 2, y + 570);
    if (m_ConfirmState == 1) {
        m_Ok->SetPosition(m_Confirm->x + 196, m_Confirm->y + 211);
        m_Cancel->SetPosition(m_Confirm->x + 25, m_Confirm->y + 211);
    } else {
        // Without an open confirmation both buttons are parked at negative coordinates, away from
        // the window.
        m_Ok->SetPosition(-100, -100);
        m_Cancel->SetPosition(-100, -100);
    }
}

int CDiplomacyWindow::HandleListEvents(CZUEvent* message) {
    // An open action list gets the event alone, and its answer stands even when it did not take
    // it. The info boxes and the release button therefore react only while no action list is open.
    if (m_ActionList) return m_ActionList->HandleEvent(message);
    int answer = m_RelationList->HandleEvent(message);
    // Enabled first and disabled again when no nation can be released, so the button follows the
    // current situation on each event that reaches this point.
    m_MakeVassal->Enable();
    if (m_Owner && !m_Owner->CanReleaseNation()) {
        m_MakeVassal->SetUp();
        m_MakeVassal->ShowDisabled();
        m_MakeVassal->disabled = true;
    }
    if (answer == kEventNotTaken) {
        answer = m_MakeVassal->HandleEvent(message);
        // The click is read from the button's own flag, not from the event answer. The function
        // returns at once after opening the other window.
        if (m_MakeVassal->clicked && m_Owner) {
            m_Owner->OpenWindow(48, false);
            return kEventTaken;
        }
    }
    if (answer != kEventNotTaken) return answer;
    for (CScrollList* list : {static_cast<CScrollList*>(m_WarList.get()), static_cast<CScrollList*>(m_AllianceList.get()),
                              static_cast<CScrollList*>(m_OtherList.get())})
        if (const int a = list->HandleEvent(message); a != kEventNotTaken) return a;
    return kEventNotTaken;
}

// In state 0 the lists come first, then a click on the map; in state 1 just the two confirmation
// buttons are asked. Whatever nobody takes goes on to the base class.
int CDiplomacyWindow::HandleEvent(CZUEvent* message) {
    // No row of a closed list is still running its action when a new event arrives, so the parked
    // lists can be freed here.
    m_ClosedLists.clear();
    Layout();
    const int id = message->GetId();
    if (id == kDayMessage && m_Target && m_ActionList && !m_ActionList->IsEmpty()) {
        const auto* first = dynamic_cast<const CDiplomacyActionRow*>(m_ActionList->GetFirstVisible()->value);
        // The rebuild replaces all rows, so the scroll position is remembered by action and not by
        // node. If the trade row was on top, the new trade row is put there again; if the action
        // is gone, the new list stays at its start.
        const int remembered = first ? first->action : -1;
        BuildActionList(m_Target);
        for (auto n = m_ActionList->First(); n; n = m_ActionList->Next(n)) {
            const auto* row = dynamic_cast<const CDiplomacyActionRow*>(n->value);
            if (row && row->action == remembered) {
                m_ActionList->SetFirstVisible(n);
                break;
            }
        }
        // The rebuilt list has no position yet, and the event goes on to it below.
        Layout();
    }
    if (m_ConfirmState == 0) {
        if (const int answer = HandleListEvents(message); answer != kEventNotTaken) return answer;
        if (id == kInputLeftUp) {
            const int ex = message->GetInt(CUiInputEvent::kXOffset), ey = message->GetInt(CUiInputEvent::kYOffset);
            if (!IsOverInterface(ex, ey) && g_ProvinceArray) {
                const SPoint at = ScreenToMap(ex, ey);
                const int province = ProvinceAtMapPixel(at.x, at.y);
                // Null for a click outside the provinces or on land without an owner. Nothing
                // changes then and the event passes to the base class.
                CCountry* owner = IsProvinceId(province) ? GetProvince(province)->owner : nullptr;
                if (owner) {
                    if (IsForeignCountry(owner)) {
                        SelectTarget(owner);
                    } else {
                        // A click on the player's own land returns to the overview: no target, no
                        // actions, and the relations box visible again.
                        CloseActionList();
                        SetShownCountry(m_Owner);
                        m_Target = nullptr;
                    }
                    // Both branches have set m_Target by now, which decides the country the map is
                    // coloured for.
                    RecolourForTarget();
                    RefreshInfo();
                    return kEventTaken;
                }
            }
        }
    } else if (m_ConfirmState == 1) {
        m_Ok->Enable();
        int answer = m_Ok->HandleEvent(message);
        if (m_Ok->clicked) {
            // The state is still 1 at this point, which is what sends RunAction on to
            // DoConfirmedAction.
            RunAction(m_Target, m_PendingAction);
        } else if (answer == kEventNotTaken) {
            answer = m_Cancel->HandleEvent(message);
            if (m_Cancel->clicked) {
                // With the command menu flag set, window 0 opens instead of a return to the action
                // list.
                if (m_Owner && m_Owner->commandMenuFlag)
                    m_Owner->OpenWindow(0, true);
                else
                    SetConfirmState(0);
            }
        }
        if (answer != kEventNotTaken) return answer;
    }
    return CInfoWindow::HandleEvent(message);
}

int CDiplomacyWindow::Draw(int pass) {
    m_ClosedLists.clear();
    CInfoWindow::Draw(pass);
    const CCountry* shown = GetShownCountry();
    const CCountry* owner = GetOwner();
    if (!shown || !owner) return 0;
    Layout();
    m_Shield->Draw(pass);
    FontCorvanell30.DrawText(shown->GetName(), 56, y + 30, BackImage, White());
    FontProforma12.DrawText(CTextDb::GetText(TypeKey(*shown, false)), 56, y + 50, BackImage, Black());
    if (shown != owner) {
        const CRelation* r = RecordOf(owner, shown->GetIndex());
        const float v = r ? r->GetValue() : 0.0f;
        FontProforma12.DrawText(
            FormatText(CTextDb::GetText("DW_OURREL"), v > 0.0f ? "+" : "", static_cast<int>(v)).c_str(), 56, y + 65,
            BackImage, Label());
    }
    m_WarBox->Draw(pass);
    m_WarList->Draw(pass);
    m_AllianceBox->Draw(pass);
    m_AllianceList->Draw(pass);
    m_OtherBox->Draw(pass);
    m_OtherList->Draw(pass);
    // The action list takes the place of the relations box and the release button, so
    // HandleListEvents and this branch have to agree on which of them is active.
    if (m_ActionList) {
        m_ActionList->Draw(pass);
    } else {
        m_RelationBox->Draw(pass);
        m_RelationList->Draw(pass);
        m_MakeVassal->Draw(pass);
    }
    // Drawn last so that the question lies on top of everything else.
    if (m_ConfirmState == 1) {
        m_Confirm->Draw(pass);
        m_Ok->Draw(pass);
        m_Cancel->Draw(pass);
    }
    return 0;
}

const char* CDiplomacyWindow::GetInstantTooltip(int px, int py) {
    Layout();
    const CCountry* shown = GetShownCountry();
    if (shown && m_Shield->HitTest(px, py)) return shown->GetName();
    const CCountry* owner = GetOwner();
    // While the cool-down toward the target runs, the whole area of the action list gives this one
    // text, whatever row is under the pointer.
    if (m_ActionList && m_Target && owner && m_ActionList->IsInside(px, py) &&
        !owner->IsDiplomacyCooldownOver(m_Target->GetIndex()) && GetCountryByIndex(m_Target->GetIndex()))
        return CTextDb::GetText("DIPROL_NO_INSTANT");
    // The first list under the point decides, even when it has no tooltip for that spot.
    for (CDiplomacyInfoList* list : {m_WarList.get(), m_OtherList.get(), m_AllianceList.get()})
        if (list->IsInside(px, py)) return list->ItemTooltip(px, py);
    // The band around the country type line, which Draw places at 56, y + 50.
    if (shown && px > 56 && px < x + 144 && py >= y + 50 && py <= y + 60) {
        const char* key = TypeKey(*shown, true);
        return key ? CTextDb::GetText(key) : nullptr;
    }
    return nullptr;
}

// Explains the row under the pointer, or names the date of the running cool-down for the whole
// action list. The text is kept in m_Tooltip because the caller gets a bare pointer into it; the
// next tooltip built here overwrites it.
const char* CDiplomacyWindow::GetDelayedTooltip(int px, int py) {
    Layout();
    const CCountry* owner = GetOwner();
    if (!m_ActionList || !m_Target || !owner || !m_ActionList->IsInside(px, py)) return nullptr;
    const CDate& date = owner->diplomaticDates[m_Target->GetIndex()];
    if (owner->IsDiplomacyCooldownOver(m_Target->GetIndex())) {
        for (CListItem* item : *m_ActionList) {
            const auto* row = dynamic_cast<const CDiplomacyActionRow*>(item);
            if (!row || !row->IsHover()) continue;
            m_Tooltip = ActionTooltip(row->action);
            return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
        }
        return nullptr;
    }
    // The day is printed one higher than GetCalendarDay returns it, so 0 is shown as 1.
    m_Tooltip = FormatText(CTextDb::GetText("DIPROL_NO_DELAYED"), date.GetCalendarDay() + 1, MonthName(date),
                           static_cast<int>(date.year));
    return m_Tooltip.c_str();
}

// Gives the first reason that applies: too few diplomats, too little cash, then the rules of the
// action itself. The result is empty when there is nothing to say, and GetDelayedTooltip turns
// that into no tooltip.
std::string CDiplomacyWindow::ActionTooltip(int a) {
    const CCountry* p = GetOwner();
    const CCountry* t = m_Target;
    if (!p || !t || !p->GetRelationTable()) return std::string();
    const int ti = t->GetIndex(), pi = p->GetIndex();
    const int diplomats = DiplomaticActionDiplomatCost(a, DIP_ANSWER_REQUEST);
    // Exactly enough is sufficient: a cost of 1 passes with an influence of 1.0 and is refused
    // with 0.9. The cash test below works the same way.
    if (static_cast<float>(diplomats) > p->influence)
        return FormatText(CTextDb::GetText("DIPROL_COST"), static_cast<double>(diplomats));
    const float cost = DiplomaticActionCashCost(*p->GetRelationTable(), a, DIP_ANSWER_REQUEST, t);
    if (p->cash < cost) return FormatText(CTextDb::GetText("DIPROL_CASH_COST"), cost);
    const int tSat = SatelliteMaster(*t), tDom = DominionMaster(*t);
    // True when the target has a master other than the player. With the player as country 5, a
    // target whose master is 5 can be dealt with directly, while one whose master is 9 cannot.
    const bool puppet = (tSat != 0 && tSat != pi) || (tDom != 0 && tDom != pi);
    const std::string name = t->GetName();
    const CDate& when = p->diplomaticDates[ti];
    const auto named = [&](const char* key) { return FormatText(CTextDb::GetText(key), name); };
    const auto dated = [&](const char* key) {
        return FormatText(CTextDb::GetText(key), name, MonthName(when), static_cast<int>(when.year));
    };
    // Adds the price as a second line, and leaves the text alone when the action is free.
    const auto withCost = [&](std::string text) {
        if (cost > 0.0f) {
            text += "\n";
            text += FormatText(CTextDb::GetText("DIPROL_CASH_COST2"), cost);
        }
        return text;
    };
    const CRelation* toward = RecordOf(p, ti);
    const CRelationTable& own = *p->GetRelationTable();
    const int pSat = SatelliteMaster(*p), pDom = DominionMaster(*p);
    switch (a) {
    case DIP_DECLARE_WAR:
        // The allowed case comes first. After it the obstacles are tested in a fixed order and the
        // first match is the one shown; the date text at the end covers a refusal that none of
        // them explains.
        if (p->CanDeclareWar(ti, false)) return withCost(CTextDb::GetText("DIPROL_WAR0"));
        if (toward && toward->sameAlliance) return named("DIPROL_WAR2");
        if (own.HasMilitaryAccess(ti)) return CTextDb::GetText("DIPROL_WAR4");
        if (own.IsInRealWar()) return named("DIPROL_WAR3");
        if (p->primitive) return CTextDb::GetText("DIPROL_WAR7");
        if (t->primitive) return named("DIPROL_WAR5");
        // A master blocks the player's wars against others but not one against the master itself,
        // hence the comparison with the target.
        if ((pSat != 0 && pSat != ti) || (pDom != 0 && pDom != ti)) return CTextDb::GetText("DIPROL_WAR6");
        return dated("DIPROL_WAR1");
    case DIP_DECLARE_COLONIAL_WAR:
        if (p->CanDeclareColonialWar(ti, false)) return withCost(CTextDb::GetText("DIPROL_COLWAR0"));
        if (toward && toward->sameAlliance) return named("DIPROL_WAR2");
        if (own.HasMilitaryAccess(ti)) return CTextDb::GetText("DIPROL_WAR4");
        if (own.IsInRealWar()) return named("DIPROL_WAR3");
        if ((pSat != 0 && pSat != ti) || (pDom != 0 && pDom != ti)) return CTextDb::GetText("DIPROL_WAR6");
        // A primitive player is held to its neighbours here, with its own master as the exception.
        if (p->primitive && !p->borderNeighbours[ti] && ti != pSat && ti != pDom)
            return CTextDb::GetText("DIPROL_WAR8");
        // The date text applies when either side is primitive or both hold a colonial state. If
        // neither is so, the last text names the target as unfit for a colonial war.
        if (t->primitive || p->primitive || (t->HasColonialState() && p->HasColonialState()))
            return dated("DIPROL_WAR1");
        return named("DIPROL_WAR9");
    case DIP_BRING_TO_ALLIANCE: {
        if (puppet) return named("DIPROL_SAT");
        if (p->CanInviteToAllianceStrict(ti)) return withCost(named("DIPROL_INV0"));
        const CRelation* back = RecordOf(t, pi);
        if (back && back->sameAlliance) return named("DIPROL_INV1");
        if (!(toward && toward->atWar)) return named("DIPROL_SAT");
        return named("DIPROL_INV2");
    }
    case DIP_LEAVE_ALLIANCE: {
        const CAlliance* alliance = p->FindAllianceWith(ti);
        if (!alliance || !alliance->IsMember(pi) || !alliance->IsMember(ti)) return CTextDb::GetText("DIPROL_LA_0");
        if (!p->CanLeaveAlliance(alliance)) return CTextDb::GetText("DIPROL_LA_1");
        return withCost(named("DIPROL_LA_2"));
    }
    case DIP_INFLUENCE_NATION: return withCost(named("DIPROL_IN_0"));
    case DIP_ASK_FOR_MILITARY_ACCESS: return puppet ? named("DIPROL_SAT") : withCost(named("DIPROL_ASKACC"));
    case DIP_CANCEL_MILITARY_ACCESS: return withCost(named("DIPROL_CANACC"));
    case DIP_REVOKE_MILITARY_ACCESS: return withCost(named("DIPROL_REVACC"));
    case DIP_ASK_FOR_NAVAL_ACCESS: return puppet ? named("DIPROL_SAT") : withCost(named("DIPROL_ASKNAVACC"));
    case DIP_CANCEL_NAVAL_ACCESS: return withCost(named("DIPROL_CANNAVACC"));
    case DIP_REVOKE_NAVAL_ACCESS: return withCost(named("DIPROL_REVNAVACC"));
    case DIP_ASSUME_MILITARY_CONTROL: return withCost(named("DIPROL_AM_0"));
    case DIP_SEND_EXPEDITIONARY_FORCE: return withCost(named("DIPROL_SE_0"));
    case DIP_GUARANTEE_INDEPENDENCE: return withCost(named("DIPROL_GUARANTEE"));
    case DIP_SUE_FOR_PEACE: {
        if (p->CanOfferPeace(ti)) return withCost(CTextDb::GetText("DIPROL_PEACE0"));
        const CWar* war = own.FindWarWith(ti);
        // No shared war leaves nothing to explain, and the empty text means no tooltip.
        if (!war) return std::string();
        const CAlliance* mine = war->SideOf(pi);
        const CAlliance* enemy = war->OtherSide(pi);
        if (p->IsPeaceBlocked(pi, ti, enemy, mine, war->GetId())) return CTextDb::GetText("DIPROL_PEACE2");
        return FormatText(CTextDb::GetText("DIPROL_PEACE1"), MonthName(when), static_cast<int>(when.year));
    }
    case DIP_DEMAND_STOP_COLONIALISM: return withCost(named("DIPROL_STOPCOL"));
    case DIP_TRADE: return puppet ? named("DIPROL_SAT") : withCost(named("DIPROL_NEGOT"));
    default: return withCost(std::string());
    }
}

// When another window is current, the owner of the remembered province becomes the target and this
// window is opened on it. Without a valid province or an owner the target is cleared and no window
// opens.
void CDiplomacyWindow::OnCommand(int code) {
    CPlayerCountry* player = m_Owner;
    if (player && player->GetCurrentWindowId() != kId) {
        const int remembered = player->rememberedProvince;
        if (IsProvinceId(remembered) && g_ProvinceArray) {
            DeselectProvince();
            SelectProvince(remembered);
            player->diplomacyTarget = GetProvince(remembered)->owner;
        } else {
            player->diplomacyTarget = nullptr;
        }
        if (player->diplomacyTarget) player->OpenWindow(kId, true);
    }
    // Taken over before the base class handles the command, so that the window and the player
    // agree on the target.
    if (player) m_Target = player->diplomacyTarget;
    CInfoWindow::OnCommand(code);
}

// The makers are tried in turn and null means that the id is not theirs. The answer of the last
// one is passed on as it is, so an id that nobody knows can give null.
CPanelWindow* MakeDiplomacyWindow(int id, CPlayerCountry* owner) {
    if (id == CDiplomacyWindow::kId) return new CDiplomacyWindow(owner);
    if (CPanelWindow* window = MakeNegotiationWindow(id, owner)) return window;
    if (CPanelWindow* window = MakePeaceOfferWindow(id, owner)) return window;
    return MakeAllianceOfferWindow(id, owner);
}
