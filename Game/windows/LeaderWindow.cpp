/*
 * Lists the player's leaders in name order and lets the player recruit, dismiss or assign them.
 * Opening the window takes the leader and unit from the current selection, and the unit then
 * decides which kind of leader is listed and whether a click on a row assigns. Rows and window
 * keep object ids instead of pointers and look the leader up at each use, so one that has gone
 * shows as null. An event first checks that the shown leader is still valid, then refreshes the
 * rows and positions, and only then reaches the list, the buttons and the base window in that
 * order. Drawing and tooltips repeat the layout step so that positions are current.
 */
#include "windows/LeaderWindow.h"

#include <cctype>
#include <vector>

#include "core/ConfigFile.h"
#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "military/Leader.h"
#include "military/LeaderTraits.h"
#include "military/Unit.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/EconomyMisc.h"

using namespace milwin;

namespace {

std::string Key(const char* key) { return CTextDb::GetText(key); }

// The right and bottom edges are outside: a sprite at x 16 that is 60 wide covers 16 to 75. The
// width is that of one frame, so a picture with several frames counts once.
bool Inside(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// a's name sorts after b's, without regard to case.
bool NameGreater(const char* a, const char* b) {
    // Both names advance in step to the first difference. A name that is the start of a longer one
    // sorts first: "Lee" against "Leeds" ends up comparing 0 with 'd' and answers false.
    for (;; ++a, ++b) {
        // The casts keep accented letters from reaching tolower as negative values, for which its
        // behaviour is undefined.
        const int ca = std::tolower(static_cast<unsigned char>(*a)), cb = std::tolower(static_cast<unsigned char>(*b));
        if (ca != cb) return ca > cb;
        if (!ca) return false;
    }
}

// Null when there is no configuration file, so both callers test the result before using it.
ConfigRecord* Options() {
    CConfigFile* config = GetConfigFile();
    return config ? &config->Record() : nullptr;
}

// A null id answers null without a lookup. An id that is set can still give null, so callers check
// the result each time.
CLeader* LeaderOf(const CObjectId& id) { return id.IsNull() ? nullptr : CLeader::FindById(id); }

float LeaderPrice() { return Economy().leader; }

} // namespace

// ---- CLeaderRow ---------------------------------------------------------------------------------

CLeaderRow::CLeaderRow(CLeaderWindow* window, const CObjectId& l, const CObjectId& u)
    : leader(l), unit(u), m_Window(window) {
    background = std::make_unique<CDrawnButton>(204, 60, nullptr);
    portrait = std::make_unique<CSprite>();
    // The initialiser list has already set the id, so GetLeader works here. The portrait is loaded
    // once, for the life of the row; without a path the sprite stays empty.
    if (CLeader* shown = GetLeader()) {
        const std::string path = shown->GetPortraitPath();
        if (!path.empty()) portrait->SetImage(path);
    }
    dismiss = std::make_unique<CButton>("gfx\\interface\\build_cancel.bmp", 0, -1);
}

CLeaderRow::~CLeaderRow() = default;

CLeader* CLeaderRow::GetLeader() const { return LeaderOf(leader); }

// Two pixels more than the button, which leaves a gap between rows: a button 60 high makes a row
// of 62.
int CLeaderRow::GetHeight() const { return background->GetHeight() + 2; }

int CLeaderRow::HandleEvent(CZUEvent* message) {
    CLeader* shown = GetLeader();
    CPlayerCountry* player = m_Window->GetOwner();
    if (!shown || !player) return kEventNotTaken;
    // Scrolling moves the row, so its parts have to follow x and y before they test the event.
    dismiss->SetPosition(x + 8, y + 45);
    background->SetPosition(x, y);
    int answer = dismiss->HandleEvent(message);
    if (dismiss->clicked) {
        // The flag is cleared before acting, so one click cannot dismiss twice.
        dismiss->clicked = false;
        player->DismissLeader(shown);
    }
    // The background lies under the dismiss button and gets the event only when that button did
    // not answer. With no unit to command, the row offers dismissal alone.
    if (unit.IsNull() || answer) return answer;
    answer = background->HandleEvent(message);
    if (background->clicked) {
        background->clicked = false;
        CCountry* country = shown->GetCountry();
        if (country) country->PostAssignLeader(unit, leader);
        // The leader is looked up again after the request, and the window goes back only if he now
        // has a unit. Otherwise the list stays open.
        CLeader* assigned = GetLeader();
        if (assigned && assigned->GetUnit()) {
            player->SelectUnit(assigned->GetUnit());
            player->WindowBack();
        }
    }
    return answer;
}

int CLeaderRow::Draw(int pass) {
    const CLeader* shown = GetLeader();
    if (!shown) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    portrait->SetPosition(x + 4, y + 4);
    portrait->Draw(pass);
    dismiss->SetPosition(x + 8, y + 45);
    dismiss->Draw(pass);
    // The text columns follow the portrait's width: with the row at x 16 and a portrait 40 wide,
    // px is 56 and the name starts at 64.
    const int px = x + portrait->GetFrameWidth();
    const uint16_t black = windowkit::Black(), grey = windowkit::Label();
    // The hex escape ends at W because W is not a hex digit. A letter from A to F in its place
    // would be read as part of the escape.
    windowkit::Left(FontProforma12, FormatText("%s \xA7W%s", shown->GetRankText().c_str(), shown->GetName()), px + 8,
                    y, black);
    windowkit::Left(FontProforma12, Key("LIW_BACKGROUND"), px + 8, y + 11, grey);
    windowkit::Left(FontProforma12, BackgroundName(shown->background), px + 24, y + 22, black);
    windowkit::Left(FontProforma12, Key("LIW_PERSONALITY"), px + 8, y + 34, grey);
    windowkit::Left(FontProforma12, PersonalityName(shown->personality), px + 24, y + 45, black);
    return 0;
}

const char* CLeaderRow::GetInstantTooltip() const {
    const CLeader* shown = GetLeader();
    if (!shown) return nullptr;
    int mx = 0, my = 0;
    // The row is given no cursor position, so it reads the mouse itself and tests it against the
    // place the last Draw or HandleEvent gave the dismiss button.
    CInputAccess::GetMousePos(mx, my);
    if (Inside(*dismiss, mx, my)) return milwin::Tooltip(Key("DISMISSLEADER"));
    return milwin::Tooltip(shown->GetDescription());
}

// ---- CLeaderWindow ------------------------------------------------------------------------------

CLeaderWindow::CLeaderWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(204, 370, 0, 0);
    m_NewGeneral = std::make_unique<CTextButton>(Key("GENERAL_NEW"), &FontProformaB12, 0);
    m_NewAdmiral = std::make_unique<CTextButton>(Key("ADMIRAL_NEW"), &FontProformaB12, 0);
    m_LeaderBox = std::make_unique<CBoxPanel>(214, 50, nullptr);
    m_LeadershipBox = std::make_unique<CBoxPanel>(84, 50, Key("EYR_LEADERSHIP").c_str());
    m_Portrait = std::make_unique<CSprite>();
    // Both boxes are set up alike and hold their own up or down state, which HandleEvent copies
    // into the options.
    for (auto* box : {&m_AutoCreate, &m_AutoAssign}) {
        *box = std::make_unique<CButton>("gfx\\interface\\btn_kryssruta_small.bmp", 0, -1);
        (*box)->momentary = false;
        (*box)->solid = true;
    }
    m_ManpowerIcon = std::make_unique<CSprite>("gfx\\interface\\manpower.bmp");
}

CLeaderWindow::~CLeaderWindow() {
    // The rows are made with new in RebuildRows, so the window empties the list before the list
    // itself is destroyed.
    if (m_List) m_List->DeleteAllItems();
}

bool CLeaderWindow::Passes(const CLeader& leader) const {
    // With a unit, the leader's being a general must equal the flag: when generals is false, only
    // leaders who are not generals pass.
    return m_Unit.IsNull() || (leader.kind == LEADER_GENERAL) == generals;
}

void CLeaderWindow::RebuildRows() {
    m_List->DeleteAllItems();
    // Layout and Draw place everything below the list from this height, so it has to change
    // together with the unit.
    m_List->height = m_Unit.IsNull() ? 420 : 370;
    if (m_Owner)
        for (CLeader* leader : m_Owner->leaders) {
            if (!leader || !Passes(*leader)) continue;
            auto* row = new CLeaderRow(this, leader->GetId(), m_Unit);
            row->target = BackImage;
            auto at = m_List->First();
            // Stops at the first row whose name sorts after the new one: Baker stops at Clark in a
            // list of Adams and Clark. Equal names do not stop it, so they keep the pool's order.
            // If no row sorts later, the position is null and the row belongs at the end.
            for (; at; at = CScrollList::Next(at)) {
                const CLeader* other = static_cast<CLeaderRow*>(at->value)->GetLeader();
                if (other && NameGreater(other->GetName(), leader->GetName())) break;
            }
            m_List->InsertBefore(row, at);
        }
    m_List->ScrollToTop();
}

int CLeaderWindow::OnOpen() {
    // The boxes must take the saved options before the first event, because HandleEvent writes
    // their state back each time and would otherwise overwrite the settings.
    if (const ConfigRecord* options = Options()) {
        options->autoCreateLeaders == 1 ? m_AutoCreate->SetDown() : m_AutoCreate->SetUp();
        options->autoAssignLeaders == 1 ? m_AutoAssign->SetDown() : m_AutoAssign->SetUp();
    }
    DeselectProvince();
    if (!m_Owner) return 0;
    CPlayerCountry& player = *m_Owner;
    CLeader* shown = nullptr;
    // Without a selection the remembered leader id is used, which OnClose has cleared unless the
    // window is opened again while still open. With a selection only its first unit counts, and a
    // unit without a leader clears the id.
    if (player.Selection().IsEmpty()) {
        shown = LeaderOf(m_Leader);
    } else if (CUnit* first = *player.Selection().begin()) {
        shown = first->GetLeader();
        m_Leader = shown ? shown->GetId() : CObjectId();
    }
    if (shown) {
        const std::string path = shown->GetPortraitPath();
        if (!path.empty()) m_Portrait->SetImage(path);
        generals = shown->kind == LEADER_GENERAL;
        CUnit* unit = shown->GetUnit();
        m_Unit = unit ? unit->GetId() : CObjectId();
        player.SetTitleText(FormatText("%s %s", shown->GetRankText().c_str(), shown->GetName()));
        // For a lent unit the leader is still shown, but the unit id is dropped, so rows cannot
        // assign to it and leaders of both kinds are listed.
        if (unit && IsLent(*unit)) m_Unit = CObjectId();
    } else {
        generals = true;
        m_Leader = m_Unit = CObjectId();
        player.SetTitleText(Key("MILCOMMANDERS"));
    }
    // The rows copy the unit id and are filtered by the flag, so both must be settled first. The
    // selection is cleared last because it was read above.
    RebuildRows();
    player.Selection().DeselectAll();
    return 0;
}

void CLeaderWindow::OnClose() { m_Leader = m_Unit = CObjectId(); }

// Draw repeats this arithmetic for its lines and captions, so a change to the spacing has to be
// made in both. With y 0 and a leader box 50 high, h is 54, l starts at 70 and the list at 90; a
// 370 list then brings l to 450 and the leadership box to 462.
void CLeaderWindow::Layout() {
    const CLeader* shown = LeaderOf(m_Leader);
    const int h = shown ? m_LeaderBox->GetHeight() + 4 : 0;
    int l = y + h + 16;
    m_ListY = l + 20;
    m_List->SetPosition(x + 16, m_ListY);
    l += m_List->height + 10 + (m_Unit.IsNull() ? 19 : 0);
    m_LeadershipBox->SetPosition(x + 16, l + 12);
    m_ManpowerIcon->SetPosition(x + 26, l + 28);
    m_NewAdmiral->SetPosition(x + 112, l + 18);
    m_NewGeneral->SetPosition(x + 112, l + 44);
    m_AutoCreate->SetPosition(x + 16, l + 71);
    m_AutoAssign->SetPosition(x + 16, l + 95);
    m_LeaderBox->SetPosition(x + 16, y + 20);
    m_Portrait->SetPosition(x + 22, y + 22);
}

int CLeaderWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    CPlayerCountry& player = *m_Owner;
    CLeader* shown = LeaderOf(m_Leader);
    // The shown leader has gone or lost his unit, so there is nothing left to replace and the
    // window gives way to window 0.
    if (!m_Leader.IsNull() && (!shown || !shown->GetUnit())) {
        player.OpenWindow(0, true);
        return kEventNotTaken;
    }
    // No change of command during a battle: the unit is selected and its overview opened instead.
    if (shown && shown->GetUnit() && shown->GetUnit()->battle) {
        player.SelectUnit(shown->GetUnit());
        player.OpenMilitaryOverview(false);
        return kEventNotTaken;
    }
    // Rows whose leader is gone or left the pool, or a pool that changed.
    int passing = 0;
    // Counted with the same filter that RebuildRows uses, so in a current list the two numbers
    // agree. The loop below catches a leader replaced by another, which leaves the count
    // unchanged.
    for (CLeader* leader : player.leaders)
        if (leader && Passes(*leader)) ++passing;
    bool stale = passing != m_List->GetCount();
    for (CListItem* item : *m_List) {
        const CLeader* leader = static_cast<CLeaderRow*>(item)->GetLeader();
        if (!leader || !leader->GetCountry() || !leader->GetCountry()->leaders.Contains(const_cast<CLeader*>(leader)))
            stale = true;
    }
    if (stale) RebuildRows();
    Layout();
    // Enabled first and disabled again if needed, so the buttons follow the leadership points in
    // both directions.
    m_NewGeneral->Enable();
    m_NewAdmiral->Enable();
    if (!player.HasLeadershipForLeader()) {
        DisableButton(*m_NewGeneral);
        DisableButton(*m_NewAdmiral);
    }
    // Each control is offered the event only while those before it have answered zero.
    int answer = m_List->HandleEvent(message);
    if (!answer) {
        answer = m_NewAdmiral->HandleEvent(message);
        if (m_NewAdmiral->clicked) {
            m_NewAdmiral->clicked = false;
            // The argument picks the kind: 0 for an admiral here, 1 for a general below.
            player.PostNewLeaderRequest(0);
            RebuildRows();
        }
    }
    if (!answer) {
        answer = m_NewGeneral->HandleEvent(message);
        if (m_NewGeneral->clicked) {
            m_NewGeneral->clicked = false;
            player.PostNewLeaderRequest(1);
            RebuildRows();
        }
    }
    if (!answer) answer = m_AutoCreate->HandleEvent(message);
    if (!answer) answer = m_AutoAssign->HandleEvent(message);
    // Runs on every event that gets this far, even one taken by another control, so the options
    // always mirror the boxes.
    if (ConfigRecord* options = Options()) {
        options->autoCreateLeaders = m_AutoCreate->IsDown() ? 1 : 0;
        options->autoAssignLeaders = m_AutoAssign->IsDown() ? 1 : 0;
    }
    if (!answer) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

int CLeaderWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    if (!m_Owner) return 0;
    Layout();
    const uint16_t white = windowkit::White(), black = windowkit::Black(), grey = windowkit::Label();
    const CLeader* shown = LeaderOf(m_Leader);
    if (shown) {
        m_LeaderBox->Draw(pass);
        m_Portrait->Draw(pass);
        windowkit::Left(FontProforma12, shown->GetName(), x + 72, y + 26, white);
        windowkit::Left(FontProforma12, PersonalityName(shown->personality), x + 72, y + 40, black);
        windowkit::Left(FontProforma12, BackgroundName(shown->background), x + 72, y + 54, black);
    }
    const int h = shown ? m_LeaderBox->GetHeight() + 4 : 0;
    int l = y + h + 16;
    windowkit::Left(FontProforma12, Key("LEADER_UNASS"), x + 16, l + 4, grey);
    windowkit::Line(x + 16, l + 18, x + 230, l + 18, grey);
    m_List->Draw(pass);
    l += m_List->height + 10 + (m_Unit.IsNull() ? 19 : 0);
    windowkit::Line(x + 16, l + 11, x + 230, l + 11, grey);
    m_LeadershipBox->Draw(pass);
    m_ManpowerIcon->Draw(pass);
    // The cast drops the fraction: 7.9 points show as 7.
    windowkit::Left(FontCorvanell36, FormatText("%d", static_cast<int>(m_Owner->leadership)), x + 46, l + 22, white);
    m_NewAdmiral->Draw(pass);
    m_NewGeneral->Draw(pass);
    m_AutoCreate->Draw(pass);
    windowkit::Left(FontProforma12, Key("AUTOCREATE"), x + 46, l + 73, black);
    m_AutoAssign->Draw(pass);
    windowkit::Left(FontProforma12, Key("AUTOASSIGN"), x + 46, l + 97, black);
    return 0;
}

const char* CLeaderWindow::GetInstantTooltip(int px, int py) {
    Layout();
    if (Inside(*m_NewAdmiral, px, py))
        return milwin::Tooltip(FormatText(CTextDb::GetText("NEWADMIRAL_IRO"), static_cast<double>(LeaderPrice())));
    if (Inside(*m_NewGeneral, px, py))
        return milwin::Tooltip(FormatText(CTextDb::GetText("NEWGENERAL_IRO"), static_cast<double>(LeaderPrice())));
    // The list's own rectangle is tested first, so a row scrolled past its edge gives no tooltip.
    if (m_List->IsInside(px, py))
        for (CListItem* item : *m_List)
            if (item->HitTest(px, py)) return item->GetInstantTooltip();
    return nullptr;
}
