/*
 * Shows one army or fleet in a side panel, with a row for each of its divisions, and turns clicks
 * there into orders. The window keeps the unit's object id, and each row its division's id; both
 * are looked up again on use, so a vanished object shows up as null. OnOpen takes the subject from
 * the player's selection and fills the name field and the rows. PlaceButtons must then run before
 * any drawing or hit test, because it decides which of the three bottom buttons is in place.
 * Changes to the game go out as events or as the country's Post calls, and a changed name is sent
 * when the window closes. The shared helpers in milwin and the factory for the military windows
 * are here too.
 */
#include "windows/UnitWindow.h"

#include <algorithm>
#include <cctype>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/ButtonGroup.h"
#include "gfx/EditField.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/LeaderTraits.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "military/UnitWorld.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "session/Game.h"
#include "windows/BattleWindow.h"
#include "windows/DivisionWindow.h"
#include "windows/ExpeditionWindow.h"
#include "windows/LeaderWindow.h"
#include "windows/MilitaryOverviewWindow.h"
#include "windows/ReorgWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

namespace {

constexpr int kCreateArmy = 96;
constexpr int kCreateFleet = 99;
// Frame counts of the icon strips. StripFrame rejects any value at or above them, so a strip that
// gains a frame needs its count raised here.
constexpr int kUnitTypeFrames = 25;
constexpr int kExtraFrames = 16;
constexpr int kOrderFrames = 3;
// Window numbers handed to CPlayerCountry::OpenWindow.
constexpr int kDivisionWindow = 36;
constexpr int kLeadersWindow = 11;
constexpr int kReorgTargetWindow = 10;

// Column keys from left to right. The row tooltip and the type bar tooltip both index these arrays
// by column, so the order must match the order in which CUnitValueRow::Draw prints the values.
const char* const kLandColumns[6] = {"UIW_STRENGTH", "UIW_ORG", "UIW_ELAN", "UIW_FIRE", "UIW_SHOCK", "UIW_DEFENCE"};
const char* const kNavalColumns[6] = {"UIW_STRENGTH", "UIW_ORG", "UIW_ELAN", "UIW_GUN", "UIW_TORPEDO", "UIW_DEFENCE"};

std::string Key(const char* key) { return CTextDb::GetText(key); }
// Delayed tooltips use the long text stored under the same key plus a suffix: UIW_ORG gives
// UIW_ORG_DESC.
std::string DescKey(const char* key) { return CTextDb::GetText((std::string(key) + "_DESC").c_str()); }

// Compares byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative values, which accented letters can have as plain char.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The right and bottom edges are outside: a sprite at x 10 with a frame 5 wide covers 10 to 14.
// The frame width is used, not the width of the whole strip.
bool Inside(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// The enemy fort sum toward the unit's commander and the divisions standing
// in the unit's province, as attrition reads them.
void AttritionInputs(const CUnit& unit, int& forts, int& stack) {
    // Both stay 0 when the unit has no province, so callers can pass them on without a test.
    forts = stack = 0;
    if (const CProvince* p = unit.GetProvince()) {
        forts = EnemyFortSum(*p, milwin::StoredOwner(unit));
        stack = CountDivisionsIn(*p);
    }
}

} // namespace

// ---- shared pieces ------------------------------------------------------------------------------

namespace milwin {

// Gives null for a null id, for an id that belongs to another kind of object and for a unit
// already marked deleted. Callers therefore need just one null test before using the unit.
CUnit* UnitOf(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    CUnit* unit = dynamic_cast<CUnit*>(CIdTable::FindById(id));
    return unit && !unit->deleted ? unit : nullptr;
}

CDivision* DivisionOf(const CObjectId& id) {
    if (id.IsNull()) return nullptr;
    return dynamic_cast<CDivision*>(CIdTable::FindById(id));
}

// The country in command, which for a lent unit is not unit.owner. Orders and renames go through
// this country, while Split and the return of a lent unit use unit.owner.
CCountry* StoredOwner(const CUnit& unit) { return unit.GetCommandingCountry(); }

bool IsLent(const CUnit& unit) { return unit.GetCommandingCountry() != unit.owner; }

bool IsShip(const CDivision& division) { return !division.IsLand(); }

// With 25 frames the values 0 to 24 pass through unchanged; -1 or 25 gives -1, meaning no icon.
int StripFrame(int value, int frames) { return value >= 0 && value < frames ? value : -1; }

// On false the sprite keeps its old frame and position and nothing is drawn. Callers use the
// result to record what is shown or to fall back to text.
bool DrawFrame(CSprite& sprite, int value, int frames, int px, int py) {
    const int frame = StripFrame(value, frames);
    if (frame < 0) return false;
    sprite.SetFrame(frame);
    sprite.SetPosition(px, py);
    sprite.Draw(0);
    return true;
}

// A change of case alone counts as no change: "First Army" to "FIRST ARMY" sends no event and
// returns false.
bool PostRename(const CObjectId& recipient, const CObjectId& object, const std::string& oldName,
                const std::string& newName) {
    if (SameIgnoringCase(oldName, newName)) return false;
    QueueBroadcastEvent(new CRenameEvent(kEventRenameObject, recipient, object, newName));
    return true;
}

// The window code needs a const char* that outlives the call, so the text is kept in one static
// buffer. The next call overwrites it, so a returned pointer must be used or copied before another
// tooltip is built.
const char* Tooltip(std::string text) {
    static std::string buffer;
    buffer = std::move(text);
    return buffer.c_str();
}

} // namespace milwin

using namespace milwin;

// ---- CUnitValueRow ------------------------------------------------------------------------------

CUnitValueRow::CUnitValueRow(CPanelWindow* window, const CObjectId& d) : division(d), m_Window(window) {
    typeIcon = std::make_unique<CSprite>("gfx\\interface\\units.bmp");
    typeIcon->SetFrameCount(kUnitTypeFrames);
    extraIcon = std::make_unique<CSprite>("gfx\\interface\\attachments.bmp");
    extraIcon->SetFrameCount(kExtraFrames);
    background = std::make_unique<CDrawnButton>(198, 51, nullptr);
    valuesBackground = std::make_unique<CSprite>("gfx\\interface\\bground_unitvalues.bmp");
    valuesBackground->SetFrameCount(2);
}

CUnitValueRow::~CUnitValueRow() = default;

CDivision* CUnitValueRow::GetDivision() const { return DivisionOf(division); }

int CUnitValueRow::GetWidth() const { return background->GetFrameWidth(); }
// The two extra pixels leave a gap under the row's background.
int CUnitValueRow::GetHeight() const { return background->GetHeight() + 2; }

// The background is moved to the row's current position before it sees the event, since the list
// may have moved the row since the last draw. A click stores the division on the player before the
// division window opens. The flag is cleared by hand, or the next event would open the window
// again.
int CUnitValueRow::HandleEvent(CZUEvent* message) {
    CDivision* d = GetDivision();
    if (!d) return kEventNotTaken;
    background->SetPosition(x, y);
    const int answer = background->HandleEvent(message);
    if (background->clicked) {
        background->clicked = false;
        if (CPlayerCountry* player = m_Window->GetOwner()) {
            player->currentDivision = division;
            player->OpenWindow(kDivisionWindow, false);
        }
    }
    return answer;
}

int CUnitValueRow::Draw(int pass) {
    background->SetPosition(x, y);
    background->Draw(pass);
    // Reset on each draw and set again once an icon is really drawn, so -1 means that nothing was
    // shown.
    shownType = shownExtra = -1;
    const CDivision* d = GetDivision();
    if (!d) return 0;
    if (DrawFrame(*typeIcon, d->type, kUnitTypeFrames, x + 4, y + 4)) shownType = d->type;
    // The rebel flag is drawn at the type icon's own position, after it, and so lies on top.
    if (d->partisan && GetCountryByIndex(kRebelCountry)) {
        CSprite flag(GetFlagBitmapName(kRebelCountry));
        flag.SetPosition(x + 4, y + 4);
        flag.Draw(pass);
    }
    // Extra 0 means none, so frame 0 of the strip is never drawn here. The x offset lines up the
    // right edges of the extra icon and the type icon.
    if (d->extra != 0 &&
        DrawFrame(*extraIcon, d->extra, kExtraFrames,
                  x + typeIcon->GetFrameWidth() - extraIcon->GetFrameWidth() + 4, y + 32))
        shownExtra = d->extra;
    const bool ship = IsShip(*d);
    valuesBackground->SetFrame(ship ? 0 : 1);
    valuesBackground->SetPosition(x + 50, y + 23);
    valuesBackground->Draw(pass);
    const uint16_t white = windowkit::White();
    if (FontProformaB12.IsLoaded()) {
        // The name starts 52 pixels into a row 198 wide, which leaves 146 pixels before it is cut.
        const std::string name = CTextItem::CutToWidth(&FontProformaB12, d->GetName(), 198 - 52);
        FontProformaB12.DrawText(name.c_str(), x + 52, y + 6, BackImage, white);
    }
    if (!FontProforma12.IsLoaded()) return 0;
    auto value = [&](const std::string& text, int cx) {
        FontProforma12.DrawTextCentred(text.c_str(), cx, y + 34, BackImage, white);
    };
    if (ship) {
        // Ship strength is printed as stored, so 85 shows as 85%. The land branch multiplies by
        // 100 first, so 0.85 shows as 85 with no sign.
        value(FormatText("%.f%%", static_cast<double>(d->strength)), x + 61);
        value(FormatText("%.f", static_cast<double>(d->organisation)), x + 82);
        value(FormatText("%.f", static_cast<double>(d->elan)), x + 103);
        value(FormatText("%.f", static_cast<double>(d->GetLeaderGunAttack())), x + 124);
        value(FormatText("%.f", static_cast<double>(d->GetLeaderTorpedoAttack())), x + 145);
        value(FormatText("%.f", static_cast<double>(d->defense)), x + 166);
    } else {
        value(FormatText("%.f", static_cast<double>(d->strength * 100.0f)), x + 71);
        value(FormatText("%.f", static_cast<double>(d->EffectiveOrganisation())), x + 103);
        value(FormatText("%.f", static_cast<double>(d->elan)), x + 124);
        value(FormatText("%.f", static_cast<double>(d->GetLeaderFireAttack())), x + 145);
        value(FormatText("%.f", static_cast<double>(d->GetLeaderShockAttack())), x + 166);
        value(FormatText("%.f", static_cast<double>(d->GetLeaderDefense())), x + 187);
    }
    return 0;
}

// Tests the icons at the positions Draw last gave them. The extra icon is tested first and wins
// where the two overlap. Checking that the division has a drawable extra keeps an icon that was
// not drawn this time from answering at an old position.
std::string CUnitValueRow::Tooltip(bool delayed) const {
    const CDivision* d = GetDivision();
    if (!d) return {};
    int mx = 0, my = 0;
    CInputAccess::GetMousePos(mx, my);
    if (d->extra != 0 && StripFrame(d->extra, kExtraFrames) >= 0 && Inside(*extraIcon, mx, my))
        return delayed ? ExtraTypeLongDesc(d->extra) : ExtraTypeShortDesc(d->extra);
    if (Inside(*typeIcon, mx, my)) return delayed ? UnitTypeLongDesc(d->type) : UnitTypeShortDesc(d->type);
    if (!HitTest(mx, my)) return {};
    const bool ship = IsShip(*d);
    const int left = ship ? x + 53 : x + 74;
    for (int i = 0; i < 6; ++i) {
        // Columns are 21 pixels apart with both borders left out. For a land row column 1 covers
        // offsets 96 to 115, around the organisation value centred on 103; for a ship it covers 75
        // to 94, around 82.
        if (mx > left + 21 * i && mx < left + 21 + 21 * i) {
            const char* key = ship ? kNavalColumns[i] : kLandColumns[i];
            return delayed ? DescKey(key) : Key(key);
        }
    }
    return {};
}

const char* CUnitValueRow::GetInstantTooltip() const {
    std::string text = Tooltip(false);
    // An empty text becomes null, so the caller can tell that there is no tooltip.
    return text.empty() ? nullptr : milwin::Tooltip(std::move(text));
}

const char* CUnitValueRow::GetDelayedTooltip() const {
    std::string text = Tooltip(true);
    return text.empty() ? nullptr : milwin::Tooltip(std::move(text));
}

// ---- CUnitWindow --------------------------------------------------------------------------------

CUnitWindow::CUnitWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(GetFrameWidth() - 44, 370, 0, 0);
    m_Reorganise = std::make_unique<CTextButton>(Key("IWUNIT_REORG"), &FontProformaB12, 200);
    m_Unload = std::make_unique<CTextButton>(Key("IWUNIT_UNLOAD"), &FontProformaB12, 200);
    m_Unload->hotKey = 'u';
    m_Portrait = std::make_unique<CSprite>();
    m_LeaderButton = std::make_unique<CDrawnButton>(214, 47, nullptr);
    m_Return = std::make_unique<CTextButton>(Key("IWUNIT_RETURN"), &FontProformaB12, 200);
    m_Orders = std::make_unique<CSprite>("gfx\\interface\\orders.bmp");
    m_Orders->SetFrameCount(kOrderFrames);
    m_Reinforce = std::make_unique<COneFrameButton>("gfx\\interface\\army_strength.bmp", 0);
    m_Name = std::make_unique<CEditField>(0, 0, 160, 63, &FontCorvanell30, BackImage, "");
    m_Name->SetColorCode("%777");
    m_TypeBar = std::make_unique<CSprite>("gfx\\interface\\icon_bar.bmp");
    m_TypeBar->SetFrameCount(2);
    m_Attrition = std::make_unique<CSprite>("gfx\\interface\\attrition.bmp");
    m_Load = std::make_unique<CSprite>("gfx\\interface\\load.bmp");
    // These start parked because PlaceButtons and Draw put them in the window only when they
    // apply.
    for (CSprite* s : {static_cast<CSprite*>(m_Reorganise.get()), static_cast<CSprite*>(m_Unload.get()),
                       static_cast<CSprite*>(m_Return.get()), m_Orders.get()})
        windowkit::Park(*s);
}

CUnitWindow::~CUnitWindow() {
    // The rows were made with new, so they are deleted explicitly before the list itself goes.
    if (m_List) m_List->DeleteAllItems();
}

CUnit* CUnitWindow::GetUnit() const { return UnitOf(m_Subject); }

// Deletes the old rows and makes new ones, so no pointer to a row or iterator over the list may be
// used after this call. Without a unit the list is left empty.
void CUnitWindow::RebuildRows() {
    m_List->DeleteAllItems();
    if (CUnit* unit = GetUnit())
        for (CDivision* d : unit->divisions) {
            if (!d) continue;
            auto* row = new CUnitValueRow(this, d->GetId());
            row->target = BackImage;
            m_List->AddTail(row);
        }
    m_List->ScrollToTop();
}

int CUnitWindow::OnOpen() {
    if (!m_Owner) return 0;
    CPlayerCountry& player = *m_Owner;
    const CObjectId pending = player.GetPendingSubject();
    // A pending subject is added to the selection first. The window then shows whichever unit
    // stands first in that selection, so the two may differ when other units were already
    // selected.
    if (!pending.IsNull()) {
        m_Subject = pending;
        if (CUnit* unit = GetUnit()) player.SelectUnit(unit);
    }
    // With nothing selected there is no unit to show, so window 0 is opened instead and the rest
    // of the setup is skipped.
    if (player.Selection().IsEmpty()) {
        player.OpenWindow(0, true);
        return 0;
    }
    DeselectProvince();
    CUnit* first = *player.Selection().begin();
    m_Subject = first ? first->GetId() : CObjectId();
    RebuildRows();
    CUnit* unit = GetUnit();
    player.SetTitleText(unit ? unit->GetName() : "");
    m_Name->focused = false;
    m_Name->caretShown = false;
    m_Name->Clear();
    m_Name->SetText(unit ? unit->GetName() : "");
    // Cleared again after the text is set, so the field ends up without focus whatever Clear and
    // SetText do to these flags. A focused field could take keys meant for the map.
    m_Name->focused = false;
    m_Name->caretShown = false;
    if (!unit) return 0;
    m_TypeBar->SetFrame(unit->IsArmy() ? 1 : 0);
    const std::string portrait = unit->GetLeader()->GetPortraitPath();
    // The image is loaded again only when the path differs from the last one loaded.
    if (!portrait.empty() && portrait != m_PortraitPath) {
        m_Portrait->SetImage(portrait);
        m_PortraitPath = portrait;
    }
    return 0;
}

// The edited name is sent here and not while the player types. OnOpen filled the field from the
// unit's name, so an untouched field compares equal in PostRename and sends nothing.
void CUnitWindow::OnClose() {
    CUnit* unit = GetUnit();
    if (!unit) return;
    const CCountry* holder = StoredOwner(*unit);
    // A lent unit keeps its lender's name: the other machines take renames
    // only of the sender's own units, so renaming it here would leave the
    // machines with different names.
    if (!holder || IsLent(*unit)) return;
    PostRename(holder->OwnId(), unit->GetId(), unit->GetName(), m_Name->Text());
}

// Draw, HandleEvent and both tooltip methods call this before testing positions. All three bottom
// buttons are parked, then one is centred at the bottom: unload for a fleet with troops aboard,
// else return for a lent unit, else reorganise. Draw and HandleEvent repeat the same order of
// cases, so a change here must be made there too.
void CUnitWindow::PlaceButtons(CUnit& unit) {
    const int w = GetFrameWidth();
    windowkit::Park(*m_Unload);
    windowkit::Park(*m_Return);
    windowkit::Park(*m_Reorganise);
    const CNavy* fleet = unit.AsNavy();
    CTextButton* shown = fleet && fleet->IsCarryingTroops() ? m_Unload.get()
                         : IsLent(unit)                     ? m_Return.get()
                                                            : m_Reorganise.get();
    shown->SetPosition(x + w / 2 - shown->GetFrameWidth() / 2, y + 568);
    m_LeaderButton->SetPosition(x + 16, y + 74);
    m_Portrait->SetPosition(x + 22, y + 76);
    m_TypeBar->SetPosition(x + 68, y + 128);
    m_Attrition->SetPosition(x + 16, y + 56);
    m_Load->SetPosition(x + 229 - m_Load->GetFrameWidth(), y + 56);
    m_List->SetPosition(x + 16, y + 166);
    m_Name->SetPosition(x + 16, y + 18);
    // The reinforce button stands 20 pixels left of the strength text.
    const std::string strength = FormatText("%.f", static_cast<double>(unit.StrengthValue()));
    // Draw measures the same text in the same font, so format and font must stay alike in both
    // places. For a text 30 pixels wide, the text starts 42 pixels from the right edge and the
    // button 62.
    const int tw = windowkit::TextWidth(FontProforma12, strength);
    m_Reinforce->SetPosition(x + w - tw - 12 - 20, y + 22);
}

int CUnitWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    // Cleared before the unit is looked up, so they stay empty when there is none.
    shownOrder.clear();
    shownStrength.clear();
    shownLoad.clear();
    CUnit* unit = GetUnit();
    if (!unit) return 0;
    PlaceButtons(*unit);
    const int w = GetFrameWidth();
    const uint16_t white = windowkit::White(), black = windowkit::Black();
    m_Name->target = BackImage;
    m_Name->Draw(pass);
    // Parked on each draw and moved back only if DrawFrame succeeds below, so the order tooltip
    // cannot answer for an icon that is not shown.
    windowkit::Park(*m_Orders);

    // The order line.
    const int destination = unit->GetDestination();
    // A unit whose destination is its own province has no order.
    if (destination == unit->province) {
        shownOrder = Key("UNITNOORDER");
        windowkit::Left(FontProforma12, shownOrder, x + 16, y + 36, white);
    } else {
        const CProvince* to = FindProvince(destination);
        const std::string date = windowkit::FormatGameDate(unit->EstimateArrivalDate());
        const char* name = to ? to->GetName() : "";
        // Tasks 1 and 2 have a frame in the three-frame strip and show the icon followed by place
        // and date. Task 0 or a task from 3 up has no icon here, so its name is written out and
        // the text starts 20 pixels further left.
        if (unit->task != 0 && DrawFrame(*m_Orders, unit->task, kOrderFrames, x + 16, y + 36)) {
            shownOrder = FormatText("%s: %s", name, date.c_str());
            windowkit::Left(FontProforma12, shownOrder, x + 36, y + 36, white);
        } else {
            shownOrder = FormatText("%s %s: %s", CUnit::TaskName(unit->task).c_str(), name, date.c_str());
            windowkit::Left(FontProforma12, shownOrder, x + 16, y + 36, white);
        }
    }

    // Strength and the reinforce button left of it.
    shownStrength = FormatText("%.f", static_cast<double>(unit->StrengthValue()));
    const int tw = windowkit::TextWidth(FontProforma12, shownStrength);
    windowkit::Left(FontProforma12, shownStrength, x + w - tw - 12, y + 22, white);
    m_Reinforce->Draw(pass);
    windowkit::Line(x + 16, y + 50, x + 230, y + 50, windowkit::Label());

    // Attrition and load.
    m_Attrition->Draw(pass);
    windowkit::Left(FontProforma12, FormatText("%d %%", unit->AverageAttrition()),
                    x + 16 + m_Attrition->GetFrameWidth() + 6, y + 54, white);
    m_Load->Draw(pass);
    // A fleet shows carried divisions against capacity, with the capacity cut to a whole number:
    // 12.9 shows as 12. An army shows its own division count.
    if (const CNavy* fleet = unit->AsNavy())
        shownLoad = FormatText("%d/%d", fleet->CountCarriedDivisions(), static_cast<int>(fleet->TransportCapacity()));
    else
        shownLoad = FormatText("%d", unit->DivisionCount());
    windowkit::Right(FontProforma12, shownLoad, x + 224 - m_Load->GetFrameWidth(), y + 54, white);
    windowkit::Line(x + 16, y + 72, x + 230, y + 72, windowkit::Label());

    // The leader box.
    m_LeaderButton->Draw(pass);
    m_Portrait->Draw(pass);
    const CLeader* leader = unit->GetLeader();
    windowkit::Left(FontProforma12, leader->GetName(), x + 72, y + 80, white);
    windowkit::Left(FontProforma12, PersonalityName(leader->personality), x + 72, y + 94, black);
    windowkit::Left(FontProforma12, BackgroundName(leader->background), x + 72, y + 108, black);

    windowkit::Centred(FontProforma12, FormatText("#%d", unit->DivisionCount()), x + 42, y + 130, white);
    m_TypeBar->Draw(pass);
    m_List->Draw(pass);

    const CNavy* fleet = unit->AsNavy();
    if (fleet && fleet->IsCarryingTroops())
        m_Unload->Draw(pass);
    else if (IsLent(*unit))
        m_Return->Draw(pass);
    else
        m_Reorganise->Draw(pass);
    return 0;
}

// Creates a second unit in the same province and opens the reorganisation window on the pair. The
// new unit's id is chosen before the event is sent, so the unit can be found by it afterwards. If
// it cannot be found, the selection is left alone and false is returned.
bool CUnitWindow::Split(CUnit& unit) {
    CPlayerCountry& player = *m_Owner;
    CCountry* owner = unit.owner;
    if (!owner) return false;
    SNewUnitRecord r;
    r.province = unit.province;
    r.creationDate = GetCurrentDate();
    r.unit = NewObjectId();
    r.secondId = NewObjectId();
    CZUEvent* m = unit.IsNavy() ? static_cast<CZUEvent*>(new CCreateFleetEvent(kCreateFleet, owner->OwnId(), r))
                                : new CCreateArmyEvent(kCreateArmy, owner->OwnId(), r);
    m->SetDueDate(GetCurrentDate());
    // Kept as an id because handling the event may change the units; the old unit is looked up
    // again below. It is selected first and the new one second.
    const CObjectId old = unit.GetId();
    BroadcastEvent(m);
    CUnit* made = UnitOf(r.unit);
    if (!made) return false;
    player.Selection().DeselectAll();
    player.SelectUnit(UnitOf(old));
    player.SelectUnit(made);
    player.OpenWindow(kReorgTargetWindow, false);
    return true;
}

// Takes nothing out of the cargo itself: it replaces the selection with the carried armies and
// opens the military overview.
void CUnitWindow::Unload(CUnit& unit) {
    CPlayerCountry& player = *m_Owner;
    CNavy* fleet = unit.AsNavy();
    if (!fleet) return;
    player.Selection().DeselectAll();
    // The cargo is copied so that the loop below does not depend on the fleet's own list while
    // armies are selected.
    std::vector<CUnit*> carried;
    for (CUnit* army : fleet->cargo)
        if (army) carried.push_back(army);
    for (CUnit* army : carried) {
        // Stand-in: the carried army's own map counter takes this offset
        // once the counters of carried armies are drawn on the map.
        army->UpdateCounterGraphics();
        player.SelectUnit(army);
    }
    player.OpenMilitaryOverview(false);
}

// Offers the event to each part in turn, and the first nonzero answer ends the handling. Each
// clicked flag is tested before the answer, because returning first would leave the click undone
// and the flag set.
int CUnitWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    CPlayerCountry& player = *m_Owner;
    CUnitSelectionList& selection = player.Selection();
    CUnit* first = selection.IsEmpty() ? nullptr : *selection.begin();
    // An empty selection, or a first unit that is in battle, hands over to the military overview.
    if (!first || first->battle) {
        player.OpenMilitaryOverview(true);
        return kEventNotTaken;
    }
    CUnit* unit = GetUnit();
    // Rows whose division is gone or has left the unit.
    for (CListItem* item : *m_List) {
        const CDivision* d = static_cast<CUnitValueRow*>(item)->GetDivision();
        if (!d || !unit || d->unit != unit) {
            // The rebuild deletes the items being walked over, so the loop must end right after
            // it.
            RebuildRows();
            break;
        }
    }
    if (const int answer = player.IssueMoveOrder(message)) return answer;
    // With Ctrl held the name field is passed over, which leaves those key combinations to the
    // handlers below.
    if (!CtrlDown)
        if (const int answer = m_Name->HandleEvent(message)) return answer;
    if (const int answer = m_List->HandleEvent(message)) return answer;
    // Looked up again because the handlers above may have caused the unit to disappear.
    unit = GetUnit();
    if (!unit) return CInfoWindow::HandleEvent(message);
    PlaceButtons(*unit);

    int answer = m_LeaderButton->HandleEvent(message);
    if (m_LeaderButton->clicked) {
        m_LeaderButton->clicked = false;
        player.OpenWindow(kLeadersWindow, false);
        return answer;
    }
    if (answer) return answer;

    CCountry* holder = StoredOwner(*unit);
    // The state is worked out anew on each event that gets this far: enabled first, then disabled
    // unless at least one division can be reinforced where it stands. The tooltip methods read the
    // state left here.
    m_Reinforce->Enable();
    bool any = false;
    if (holder)
        for (const CDivision* d : unit->divisions)
            if (d && holder->CanReinforceInProvince(*d)) any = true;
    if (!any) DisableButton(*m_Reinforce);
    answer = m_Reinforce->HandleEvent(message);
    if (m_Reinforce->clicked) {
        m_Reinforce->clicked = false;
        // Province and divisions are noted before anything is posted, since detaching ships can
        // change the unit's division list during the loop. Ships are detached, land divisions are
        // reinforced in place. After the merge of empty units the unit itself may be gone, so the
        // method returns without touching it.
        const int province = unit->province;
        std::vector<const CDivision*> chosen;
        for (const CDivision* d : unit->divisions)
            if (d && holder && holder->CanReinforceInProvince(*d)) chosen.push_back(d);
        for (const CDivision* d : chosen) {
            if (IsShip(*d))
                holder->PostDetachDivision(*d);
            else
                holder->PostReinforceDivision(*d);
        }
        if (holder) MergeEmptyUnits(*holder, province);
        return answer;
    }
    if (answer) return answer;

    const CNavy* fleet = unit->AsNavy();
    if (fleet && fleet->IsCarryingTroops()) {
        answer = m_Unload->HandleEvent(message);
        if (m_Unload->clicked) {
            m_Unload->clicked = false;
            Unload(*unit);
        }
        if (answer) return answer;
    } else if (IsLent(*unit)) {
        answer = m_Return->HandleEvent(message);
        if (m_Return->clicked) {
            m_Return->clicked = false;
            // A lent unit goes home by being sent as an expeditionary force from the country in
            // command to its real owner.
            if (holder && unit->owner) holder->PostSendExpeditionaryForce(*unit, unit->owner->GetIndex());
        }
        if (answer) return answer;
    } else {
        m_Reorganise->Enable();
        // Fewer than two divisions leave nothing to divide, and a unit in province 0 cannot be
        // reorganised either.
        if (unit->DivisionCount() < 2 || unit->province == 0) DisableButton(*m_Reorganise);
        answer = m_Reorganise->HandleEvent(message);
        if (m_Reorganise->clicked) {
            m_Reorganise->clicked = false;
            // Two or more selected units can exchange divisions as they are; a single one first
            // needs a partner, which Split creates.
            if (selection.GetCount() >= 2)
                player.OpenWindow(kReorgTargetWindow, false);
            else
                Split(*unit);
        }
        if (answer) return answer;
    }
    return CInfoWindow::HandleEvent(message);
}

std::string CUnitWindow::TypeBarTooltip(const CUnit& unit, int px, int py, bool delayed) const {
    if (!Inside(*m_TypeBar, px, py)) return {};
    const int bx = m_TypeBar->x;
    const bool army = unit.IsArmy();
    for (int i = 0; i < 6; ++i) {
        // The army bar has one extra cell of 21 pixels before its first column. At bx + 50 an army
        // therefore gets column 1, organisation, and a fleet column 2, elan.
        const int left = army ? bx + 21 + 21 * i : bx + 21 * i;
        if (px > left && px < left + 21) {
            const char* key = army ? kLandColumns[i] : kNavalColumns[i];
            return delayed ? DescKey(key) : Key(key);
        }
    }
    return {};
}

const char* CUnitWindow::GetInstantTooltip(int px, int py) {
    CUnit* unit = GetUnit();
    if (!unit) return nullptr;
    PlaceButtons(*unit);
    if (Inside(*m_Attrition, px, py)) return milwin::Tooltip(Key("UIW_ATTRITION2"));
    if (Inside(*m_Load, px, py)) return milwin::Tooltip(Key(unit->IsNavy() ? "UIW_L_NAVAL" : "UIW_L_LAND"));
    if (Inside(*m_Orders, px, py)) return milwin::Tooltip(CUnit::TaskName(unit->task));
    // Returning null here ends the search, so the return button shows no tooltip.
    if (Inside(*m_Return, px, py)) return nullptr;
    if (Inside(*m_Reorganise, px, py))
        return milwin::Tooltip(Key(m_Reorganise->disabled ? "UIW_REORG_DIS" : "UIW_REORG"));
    // Tested before the strength area because the button lies in the same band, y + 22 to y + 40.
    // While it is disabled, the strength tooltip answers in its place.
    if (!m_Reinforce->disabled && Inside(*m_Reinforce, px, py)) return milwin::Tooltip(Key("UIW_REINFORE"));
    if (py >= y + 22 && py <= y + 40 && px > x + 160) return milwin::Tooltip(Key("UIW_TSTRENGTH"));
    if (Inside(*m_Portrait, px, py)) return milwin::Tooltip(unit->GetLeader()->GetDescription());
    std::string bar = TypeBarTooltip(*unit, px, py, false);
    if (!bar.empty()) return milwin::Tooltip(std::move(bar));
    for (CListItem* item : *m_List)
        if (item->HitTest(px, py)) return item->GetInstantTooltip();
    return nullptr;
}

const char* CUnitWindow::GetDelayedTooltip(int px, int py) {
    CUnit* unit = GetUnit();
    if (!unit) return nullptr;
    PlaceButtons(*unit);
    if (Inside(*m_Portrait, px, py)) return milwin::Tooltip(Key("UIW_LEADERBUTTON"));
    if (Inside(*m_Return, px, py)) return nullptr;
    if (Inside(*m_Reorganise, px, py)) return milwin::Tooltip(Key("UIW_REORG_DESC"));
    if (Inside(*m_Attrition, px, py)) {
        int forts = 0, stack = 0;
        AttritionInputs(*unit, forts, stack);
        std::string text;
        // Divisions without attrition are left out. The fort sum and the stack count are taken
        // once, as they are the same for the whole unit.
        for (const CDivision* d : unit->divisions)
            if (d && d->AttritionPercent(forts, stack) > 0)
                text += FormatText("\n%s\n-----------------------\n", d->GetName()) + d->AttritionTooltip(forts, stack);
        return milwin::Tooltip(std::move(text));
    }
    if (!m_Reinforce->disabled && Inside(*m_Reinforce, px, py)) {
        double manpower = 0.0, price = 0.0;
        for (const CDivision* d : unit->divisions)
            if (d) {
                manpower += d->ReinforcementManpower();
                price += d->ReinforcementPrice();
            }
        // The stored text is used as the format, so it must take two floating-point values,
        // manpower first and then price.
        return milwin::Tooltip(FormatText(CTextDb::GetText("UIW_RE_DRO"), manpower, price));
    }
    if (py >= y + 22 && py <= y + 40 && px > x + 160) return milwin::Tooltip(Key("UIW_TSTRENGTH_DESC"));
    std::string bar = TypeBarTooltip(*unit, px, py, true);
    if (!bar.empty()) return milwin::Tooltip(std::move(bar));
    for (CListItem* item : *m_List)
        if (item->HitTest(px, py)) return item->GetDelayedTooltip();
    return nullptr;
}

// The caller receives a newly allocated window, or null when the id is not one of these nine. The
// ids must stay distinct, or the switch will not compile.
CPanelWindow* MakeMilitaryWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CUnitWindow::kId:
        return new CUnitWindow(owner);
    case CMilitaryWindow::kId:
        return new CMilitaryWindow(owner);
    case CDivisionWindow::kId:
        return new CDivisionWindow(owner);
    case CLeaderWindow::kId:
        return new CLeaderWindow(owner);
    case CReorgWindow::kId:
        return new CReorgWindow(owner);
    case CReorgTargetWindow::kId:
        return new CReorgTargetWindow(owner);
    case CExpeditionaryForceWindow::kId:
        return new CExpeditionaryForceWindow(owner);
    case CLandBattleWindow::kId:
        return new CLandBattleWindow(owner);
    case CNavalBattleWindow::kId:
        return new CNavalBattleWindow(owner);
    default:
        return nullptr;
    }
}
