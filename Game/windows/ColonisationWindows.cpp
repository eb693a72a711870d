/*
 * Lets the player colonise unowned provinces and choose a factory to build. The colonisation
 * window lists the unowned provinces of the selected one's area and offers four build buttons or,
 * once the province has a claim or a project, one button that claims the area. A list row only
 * notes that it was clicked; the window acts on it after the list has finished, because OnOpen
 * deletes the rows. The factory window follows the selected row of its list and derives inputs,
 * output and cost from that row's type. Both windows save positions while drawing that their
 * tooltips test later.
 */
#include "windows/ColonisationWindows.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/Palette.h"
#include "gfx/PieChart.h"
#include "gfx/ScrollList.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Geography.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/Terrain.h"

using namespace windowkit;

namespace {

// The disabled flag is also read by GetDelayedTooltip, which explains a refusal only for a
// disabled build button.
void SetEnabled(CButton& button, bool on) {
    if (on) {
        button.Enable();
    } else {
        button.disabled = true;
        button.ShowDisabled();
    }
}

// A sprite at x -1000 or less counts as put away and is not hit, so tooltips pass over controls
// that are not on show.
bool Over(CSprite& sprite, int x, int y) {
    return sprite.x > -1000 && sprite.HitTest(x, y);
}

// Gives the culture name as a std::string, the form in which DrawShareLines is handed its label
// function.
std::string CultureLine(int culture) {
    return CultureName(culture);
}

// Indexed by the result of ShownKind, so the order must match the icon arrays in both Draw
// methods: 1 coaling station, 2 mission, 3 fort, 4 trade post.
const char* const kBuildingKeys[5] = {"CB_NONE", "CB_COALING_STATION", "CB_MISSION", "CB_FORT",
                                      "CB_TRADE_POST"};

// The callers test the result for null, which stands for a province that nobody claims.
CCountry* ClaimantOf(const CProvince& p) {
    return GetCountryByIndex(p.claimant);
}

std::string FactoryPicture(int type) {
    return std::string("gfx\\interface\\factory\\") + BuildingTypeWord(type) + ".bmp";
}

// The province of a pending subject or the selection, remembered for the
// menus; the player's capital when none is selected.
int OpenSelectedProvince(CPlayerCountry* owner) {
    if (!owner) return 0;
    const CObjectId& pending = owner->GetPendingSubject();
    // A pending subject replaces the selection before anything else reads it.
    if (!pending.IsNull()) SelectProvince(pending.id);
    // Stored before the fallback to the capital, so the menus remember the selection as it was and
    // not the substitute.
    owner->rememberedProvince = SelectedProvince();
    if (!IsProvinceId(SelectedProvince())) SelectProvince(owner->capital);
    return SelectedProvince();
}

} // namespace

// A claim takes precedence over a project. Project kinds start at 0 and are shifted by one because
// 0 here means nothing to show: project kind 2 becomes 3, the fort.
int CColonisationWindow::ShownKind(const CProvince& p) {
    if (p.claim != kClaimNone) return p.claim;
    if (p.project && p.project->kind >= 0 && p.project->kind <= 3) return p.project->kind + 1;
    return 0;
}

// ---- CColonyProjectRow
// ---------------------------------------------------------------------------

CColonyProjectRow::CColonyProjectRow(int id, CColonisationWindow* owner)
    : province(id), window(owner) {
    // The row owns these five sprites and frees them in its destructor; the window pointer is only
    // borrowed.
    mission = new CSprite("gfx\\interface\\mission_small.bmp");
    fort = new CSprite("gfx\\interface\\fort_small.bmp");
    coaling = new CSprite("gfx\\interface\\coalingstation_small.bmp");
    tradePost = new CSprite("gfx\\interface\\tradingpost_small.bmp");
    hammer = new CSprite("gfx\\interface\\hammer_small.bmp");
}

CColonyProjectRow::~CColonyProjectRow() {
    for (CSprite* s : {mission, fort, coaling, tradePost, hammer})
        delete s;
}

// Looks the province up again at each draw, so a new claim or project shows without rebuilding the
// list.
int CColonyProjectRow::Draw(int) {
    const CProvince* q = ProvinceOf(province);
    if (!q) return 0;
    // Drawn before the claimant is checked, so an unclaimed province still gets its name, though
    // no flag or icon.
    Left(FontProforma12, q->GetName(), x + 40, y + 4, hover ? White() : Black());
    const CCountry* k = ClaimantOf(*q);
    if (!k) return 0;
    CSprite flag(GetFlagBitmapName(k->GetIndex()));
    DrawAt(flag, x + 10, y);
    // Slot 0 is empty, which is why the kind is checked to be 1 to 4 before an icon is taken.
    CSprite* icons[5] = {nullptr, coaling, mission, fort, tradePost};
    const int kind = CColonisationWindow::ShownKind(*q);
    if (kind >= 1 && kind <= 4) DrawAt(*icons[kind], x + 160, y);
    // With no claim yet, a running project supplies the kind, which then differs from q->claim;
    // the hammer marks that the work is unfinished.
    if (kind != q->claim)
        DrawAt(*hammer, x + 136, y);
    else
        Park(*hammer);
    return 0;
}

// Takes only the release of the left button over the row. Opening a window from here could run
// OnOpen, which deletes this very row while its method is still running.
int CColonyProjectRow::HandleEvent(CZUEvent* message) {
    if (!message || message->GetId() != kInputLeftUp) return 0;
    const int mx = message->GetInt(CUiInputEvent::kXOffset),
              my = message->GetInt(CUiInputEvent::kYOffset);
    if (!HitTest(mx, my)) return 0;
    // The window goes to the province once the list is done with its rows.
    if (window) window->chosenProvince = province;
    return 1;
}

// The text is kept in a member so that the returned pointer outlives the call; the next call
// overwrites it.
const char* CColonyProjectRow::GetInstantTooltip() const {
    const CProvince* q = ProvinceOf(province);
    if (!q) return nullptr;
    const CCountry* k = ClaimantOf(*q);
    if (!k) {
        m_Tooltip = Text("COLLO_IRO_1");
        return m_Tooltip.c_str();
    }
    const int kind = CColonisationWindow::ShownKind(*q);
    m_Tooltip.clear();
    // A claimant with neither a claim kind nor a project gives an empty string, not null.
    if (q->claim == kClaimNone && !q->project) return m_Tooltip.c_str();
    // The clamp keeps the index inside the five building keys whatever the claim holds.
    m_Tooltip =
        FormatText(Text("COLLO_IRO_0"), Text(kBuildingKeys[std::clamp(kind, 0, 4)]), k->GetName());
    if (q->project)
        m_Tooltip += "\n" + FormatText(Text("COLLO_IRO_2"), FormatGameDate(q->project->due));
    return m_Tooltip.c_str();
}

// ---- CColonisationWindow
// -------------------------------------------------------------------------

CColonisationWindow::CColonisationWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    provincesBox = new CBoxPanel(214, 140, Text("NP_PROVINCES"));
    // Build and claim buttons start parked; Draw brings out the set that fits the province.
    for (CTextButton*& b : build) {
        b = new CTextButton(Text("BUILD"), &FontProforma12, 48);
        Park(*b);
    }
    claim = new CTextButton(Text("CLAIM_COLONY"), &FontProforma12, 0);
    Park(*claim);
    projects = new CScrollList(204, 110, 0, 0);
    missionIcon = new CSprite("gfx\\interface\\mission_icon.bmp");
    fortIcon = new CSprite("gfx\\interface\\fort_icon.bmp");
    coalingIcon = new CSprite("gfx\\interface\\coalingstation_icon.bmp");
    tradePostIcon = new CSprite("gfx\\interface\\tradingpost_icon.bmp");
    hammer = new CSprite("gfx\\interface\\hammer_big.bmp");
    topology = Strip("gfx\\interface\\topology.bmp", 8);
    vegetation = Strip("gfx\\interface\\vegetation.bmp", 6);
    terrainBox = new CBoxPanel(114, 78, Text("HP_TERRAIN"));
    resourceBox = new CBoxPanel(70, 78, Text("HP_RES"));
    goods = Strip("gfx\\interface\\big_resources.bmp", 49);
    populationBox = new CBoxPanel(224, 70, nullptr);
    pie = new CPieChart(70, 70, "gfx\\interface\\cover70.bmp");
    nationalityBox = new CBoxPanel(216, 86, Text("POPW_NATIONALITY"));
    for (CSprite* s : {missionIcon, fortIcon, coalingIcon, tradePostIcon, hammer})
        Park(*s);
    // One slot per culture, made ready before OnOpen gathers the shares.
    m_Nationalities.Reset(kCultureCount);
}

CColonisationWindow::~CColonisationWindow() {
    // OnOpen allocates the rows with new, so they are freed before the list that holds them.
    projects->DeleteAllItems();
    delete projects;
    for (CTextButton* b : build)
        delete b;
    // The casts give the entries one common type, which a braced list in a range-based for needs.
    for (CSprite* s :
         {static_cast<CSprite*>(provincesBox), static_cast<CSprite*>(claim), missionIcon, fortIcon,
          coalingIcon, tradePostIcon, hammer, topology, vegetation,
          static_cast<CSprite*>(terrainBox), static_cast<CSprite*>(resourceBox), goods,
          static_cast<CSprite*>(populationBox), static_cast<CSprite*>(pie),
          static_cast<CSprite*>(nationalityBox)})
        delete s;
}

// Without a valid province the list is left empty and m_Province is still set, so the other
// methods look it up and test for null.
int CColonisationWindow::OnOpen() {
    m_Province = OpenSelectedProvince(m_Owner);
    const CProvince* p = ProvinceOf(m_Province);
    projects->DeleteAllItems();
    if (!p) return 0;
    if (m_Owner) m_Owner->SetTitleText(p->GetName());
    // The range check guards the area lookup; a province outside any area leaves the list empty.
    // Owned provinces get no row, since they are past colonising.
    if (p->area >= 0 && p->area < kAreaCount)
        for (const CProvince* q : AreaProvinces(p->area))
            if (q && !q->owner) projects->AddTail(new CColonyProjectRow(q->number, this));
    projects->ScrollToTop();
    // Gathered on opening and not in Draw, which reuses the shares and the pie as they stand.
    GatherNationalities(p, m_Nationalities, *pie, 0.0001f);
    return 0;
}

int CColonisationWindow::Draw(int) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p) return 0;
    const int X = x, Y = y, W = GetFrameWidth();
    // An area out of range has no name, and the heading is then drawn empty.
    const char* area = p->area >= 0 && p->area < kAreaCount ? GetAreaLocalName(p->area) : nullptr;
    Centred(FontCorvanell30, area ? area : "", X + 122, Y + 20, White());
    DrawAt(*provincesBox, X + 16, Y + 50);
    projects->SetPosition(X + 16, Y + 70);
    projects->Draw(0);
    Centred(FontProforma12, p->GetName(), X + 122, Y + 196, Black());
    Line(X + 16, Y + 210, X + 230, Y + 210, Label());
    DrawAt(*terrainBox, X + 22, Y + 220);
    SetFrameClamped(*topology, p->topology);
    DrawAt(*topology, X + 30, Y + 240);
    SetFrameClamped(*vegetation, p->vegetation);
    DrawAt(*vegetation, X + 78, Y + 240);
    DrawAt(*resourceBox, X + 144, Y + 220);
    SetFrameClamped(*goods, p->goods);
    DrawAt(*goods, X + 154, Y + 240);
    CSprite* icons[5] = {nullptr, coalingIcon, missionIcon, fortIcon, tradePostIcon};
    // Parked first, so that an icon not drawn below cannot answer a tooltip from its earlier
    // place.
    for (CSprite* s : {missionIcon, fortIcon, coalingIcon, tradePostIcon, hammer})
        Park(*s);
    // HandleEvent makes its choice of buttons by the same condition. The two must stay alike, or a
    // button that is not on show could receive events.
    if (p->claim != kClaimNone || p->project) {
        for (CTextButton* b : build)
            Park(*b);
        if (const CCountry* k = ClaimantOf(*p)) {
            CSprite flag(GetFlagBitmapName(k->GetIndex()));
            DrawAt(flag, X + 194, Y + 316);
            Right(FontCorvanell30, k->GetName(), X + 224, Y + 336, White());
        }
        // As in the list rows, a kind that differs from the claim means a project still under way,
        // and the hammer is drawn over the icon.
        const int kind = ShownKind(*p);
        if (kind >= 1 && kind <= 4) DrawAt(*icons[kind], X + 30, Y + 303);
        if (kind != p->claim) DrawAt(*hammer, X + 28, Y + 318);
        DrawAt(*claim, X + 74, Y + 364);
    } else {
        // Button i stands below icon i but posts kButtonKinds[i], so this order has to agree with
        // that table.
        CSprite* order[4] = {missionIcon, fortIcon, coalingIcon, tradePostIcon};
        for (int i = 0; i < 4; ++i) {
            DrawAt(*order[i], X + 24 + 50 * i, Y + 310);
            DrawAt(*build[i], X + 24 + 50 * i, Y + 360);
        }
        Park(*claim);
    }
    DrawAt(*nationalityBox, X + 14, Y + 385);
    DrawAt(*pie, X + 18, Y + 397);
    DrawShareLines(*this, m_Nationalities, X, Y + 395, CultureColour, CultureLine);
    // The unrest of a claimed province keeps the province's working value.
    const float kept = p->revoltFactor;
    // The call is wrapped in a save and restore of revoltFactor, so that drawing leaves the
    // province as it found it.
    const float unrest = p->RevoltRisk();
    p->revoltFactor = kept;
    Centred(FontProforma12, FormatText(Text("NATIVEUNREST"), static_cast<double>(unrest)),
            X + W / 2, Y + 470, Black());
    DrawAt(*populationBox, X + 11, Y + 510);
    DrawPopCounts(*p, X + 12, Y + 510, false);
    const float total = p->TotalPopSize();
    // An empty province would mean a division by zero, so both percentages are left out.
    if (total != 0.0f) {
        // Net migration of 5 in a population of 1000 gives 0.5, shown as +0.50%. Zero also gets a
        // plus, while a negative value carries its own minus.
        const float migration = p->NetMigration() * 100.0f / total;
        Right(FontProforma12,
              FormatText("Immi: %s%.2f%%", migration >= 0.0f ? "+" : "",
                         static_cast<double>(migration)),
              X + 210, Y + 492, White());
        SetGaugeFrame(X + 210, Y + 492, migration);
        const float growth = p->monthlyGrowth * 100.0f / total;
        Right(FontProforma12,
              FormatText("Pop: %s%.2f%%", growth >= 0.0f ? "+" : "", static_cast<double>(growth)),
              X + 104, Y + 492, White());
        SetGaugeFrame(X + 104, Y + 492, growth);
    }
    return 0;
}

// Events go to the list first, then to the buttons on show, then to the base window.
int CColonisationWindow::HandleEvent(CZUEvent* message) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p || !m_Owner) return CInfoWindow::HandleEvent(message);
    // The province can gain an owner while the window is open. Colonising no longer applies then,
    // so window 5 opens for the player's own province and 7 for another's.
    if (p->owner) {
        m_Owner->OpenWindow(p->owner == m_Owner ? 5 : 7, true);
        return 0;
    }
    // Cleared before the list runs, so a value found afterwards comes from this event.
    chosenProvince = 0;
    int b = projects->HandleEvent(message);
    if (chosenProvince) {
        // Copied and reset before another window is opened, so the same choice is not handled
        // twice.
        const int chosen = chosenProvince;
        chosenProvince = 0;
        SelectProvince(chosen);
        if (const CProvince* q = ProvinceOf(chosen)) ScrollMapTo(q->mapPoint.x, q->mapPoint.y);
        InvalidateMap();
        m_Owner->OpenWindow(6, true);
        return 0;
    }
    // The list took the event without a province being chosen, so the buttons below must not see
    // it.
    if (b == 1) return 0;
    CCountry& player = *m_Owner;
    if (p->claim != kClaimNone || p->project) {
        // Tested again at each event, because the claim may become possible while the window is
        // open. The claim covers the whole area, not just this province.
        SetEnabled(*claim, player.CanFinishColonyArea(p->area));
        if (b == 0) {
            b = claim->HandleEvent(message);
            if (claim->clicked) player.PostClaimColony(p->area);
        }
    } else {
        // The four buttons are updated before one of them handles the event, so a click is judged
        // by the present state, and the disabled flags are current for the delayed tooltip.
        for (int i = 0; i < 4; ++i)
            SetEnabled(*build[i],
                       player.CanBuildInProvince(kButtonKinds[i], m_Province, true, false, true));
        // Stops at the first button that answers, so the rest do not see an event already taken.
        for (int i = 0; i < 4 && b == 0; ++i) {
            b = build[i]->HandleEvent(message);
            if (build[i]->clicked) player.PostBuildInProvince(kButtonKinds[i], m_Province, 0);
        }
    }
    return b ? b : CInfoWindow::HandleEvent(message);
}

// Finds one main reason, the first that applies, and then appends each further condition that
// fails. The result is a copy, so the caller has to store it before handing out a pointer.
std::string CColonisationWindow::RefusalText(int kind) {
    const CProvince* p = ProvinceOf(m_Province);
    m_Reasons.clear();
    if (!p || !m_Owner) return m_Reasons;
    const CCountry& player = *m_Owner;
    CPrice price;
    player.GetProjectPrice(price, kind, m_Province);
    // A running project is tested first and hides the other main reasons.
    if (p->project) {
        m_Reasons = Text("NP_ERROR_RO_1");
    } else if (!p->coastal && kind == kProjectCoalingStation) {
        m_Reasons = Text("NP_ERROR_RO_2");
    } else if (p->controller && p->controller != &player && kind != kProjectMission &&
               kind != kProjectTradePost) {
        // Another country's control is given as the reason for forts and coaling stations, but not
        // for missions and trade posts.
        m_Reasons = Text("NP_ERROR_RO_3");
    } else if (!price.IsAffordable(player, true)) {
        // Names what is lacking, not the full price.
        m_Reasons = FormatText(Text("NP_ERROR_RO_4"), price.Shortfall(player).Describe());
    } else if (p->coastal && player.GetLargestCapitalClusterProvince() != 0) {
        m_Reasons = Text("NP_ERROR_RO_5");
    } else {
        // Reached when none of the reasons above applies; it looks for a link to the player's land
        // among the neighbours.
        bool near = false;
        for (int i = 0; i < p->adjacencyCount && !near; ++i) {
            const CProvince* n = ProvinceOf(p->adjacency[i].neighbour);
            // A neighbour counts if the player owns it or claims it with no project left on it; a
            // claim with work still running does not.
            near = n && (n->owner == &player || (ClaimantOf(*n) == &player && !n->project));
        }
        m_Reasons = Text(near ? "NP_ERROR_RO_5" : "NP_ERROR_RO_6");
    }
    // Filled by the range check, which needs somewhere to put it; the text does not use it.
    float distance = 0.0f;
    if (!player.IsInColonialRange(distance, player.GetIndex(), m_Province))
        m_Reasons += Text("NP_OUT_OF_RANGE_IRO");
    // This and the tests around it are separate ifs, so several lines can follow the main reason.
    if (!player.HasColonialPrestige(p->area, player.GetIndex(), nullptr))
        m_Reasons += Text("NP_TO_LOW_PRESTIGE_IRO");
    if (!player.CanStartAnotherColony(m_Province)) m_Reasons += Text("NP_TO_MANY_COLONIZE");
    // The minimum is a fraction and is scaled for the text: 0.35 is passed as 35.
    if (!player.IsLifeRatingHighEnough(m_Province))
        m_Reasons +=
            FormatText(Text("NP_TO_LOW_LIFE_RATING"), static_cast<double>(p->lifeSustainability),
                       static_cast<double>(player.minimumColonizationLifeRating * 100.0f));
    return m_Reasons;
}

// The first sprite under the pointer decides. Over passes over parked ones, so this chain needs no
// test of its own for which set of buttons is on show.
const char* CColonisationWindow::GetInstantTooltip(int mx, int my) {
    const CProvince* p = ProvinceOf(m_Province);
    if (!p || !m_Owner) return nullptr;
    m_Tooltip.clear();
    if (Over(*topology, mx, my)) {
        m_Tooltip = TopologyName(p->topology) ? TopologyName(p->topology) : "";
    } else if (Over(*vegetation, mx, my)) {
        m_Tooltip = VegetationName(p->vegetation) ? VegetationName(p->vegetation) : "";
    } else if (Over(*goods, mx, my)) {
        m_Tooltip = GoodsInfoText(m_Owner, p->goods);
    } else if (Over(*coalingIcon, mx, my)) {
        m_Tooltip = Text("NP_COALING_IRO");
    } else if (Over(*missionIcon, mx, my)) {
        m_Tooltip = Text("NP_MISSION_IRO");
    } else if (Over(*fortIcon, mx, my)) {
        m_Tooltip = Text("NP_FORT_IRO");
    } else if (Over(*tradePostIcon, mx, my)) {
        m_Tooltip = Text("NP_TPOST_IRO");
    } else if (Over(*claim, mx, my)) {
        m_Tooltip = Text("NP_CLAIM_IRO");
    } else {
        // Shows the price for enabled and disabled buttons alike; why a button is disabled is left
        // to the delayed tooltip.
        for (int i = 0; i < 4 && m_Tooltip.empty(); ++i)
            if (Over(*build[i], mx, my)) {
                CPrice price;
                m_Owner->GetProjectPrice(price, kButtonKinds[i], m_Province);
                m_Tooltip = price.Describe();
            }
        if (m_Tooltip.empty() && projects->IsInside(mx, my)) {
            // The text belongs to the row, not to this window, and lasts until the row changes it
            // or is deleted.
            for (CListItem* item : *projects)
                if (item->HitTest(mx, my)) {
                    const char* text = item->GetInstantTooltip();
                    return text;
                }
        }
        // The project is tested before its due date is read.
        if (m_Tooltip.empty() && p->project && Over(*hammer, mx, my))
            m_Tooltip = FormatText(Text("COLLO_IRO_2"), FormatGameDate(p->project->due));
    }
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

const char* CColonisationWindow::GetDelayedTooltip(int mx, int my) {
    const CProvince* p = ProvinceOf(m_Province);
    if (!p) return nullptr;
    if (Over(*topology, mx, my)) return TopologyDesc(p->topology);
    if (Over(*vegetation, mx, my)) return VegetationDesc(p->vegetation);
    if (Over(*coalingIcon, mx, my)) return Text("NP_COALING_DRO");
    if (Over(*missionIcon, mx, my)) return Text("NP_MISSION_DRO");
    if (Over(*fortIcon, mx, my)) return Text("NP_FORT_DRO");
    if (Over(*tradePostIcon, mx, my)) return Text("NP_TPOST_DRO");
    if (Over(*claim, mx, my)) return Text("NP_CLAIM_DRO");
    // RefusalText returns a temporary, so it is stored in m_Tooltip to keep the pointer valid
    // after the return. An enabled button has no delayed text.
    for (int i = 0; i < 4; ++i)
        if (build[i]->disabled && Over(*build[i], mx, my)) {
            m_Tooltip = RefusalText(kButtonKinds[i]);
            return m_Tooltip.c_str();
        }
    if (projects->IsInside(mx, my))
        for (CListItem* item : *projects)
            if (item->HitTest(mx, my)) return item->GetDelayedTooltip();
    return nullptr;
}

// Without a valid province the subject is an empty id.
CObjectId CColonisationWindow::GetSubject() const {
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

// ---- CResourceRow
// --------------------------------------------------------------------------------

CResourceRow::CResourceRow(int buildingType) : type(buildingType) {
    goods = Strip("gfx\\interface\\small_resources.bmp", 49);
    goods->SetPalette(::GetPalette("small_resources_palette.bmp"));
    // The strip's frames are numbered by good, so the factory's output picks the frame; a type out
    // of range falls back to frame 0 without reading the table.
    SetFrameClamped(*goods, type >= 0 && type < kBuildingTypeCount ? FactoryOutputGood[type] : 0);
    face = new CDrawnButton(196, 29, nullptr);
}

CResourceRow::~CResourceRow() {
    delete goods;
    delete face;
}

// Two pixels more than the face, which leaves a gap between rows.
int CResourceRow::GetHeight() const {
    return face->GetHeight() + 2;
}
int CResourceRow::GetWidth() const {
    return face->GetFrameWidth();
}

int CResourceRow::Draw(int) {
    DrawAt(*face, x, y);
    DrawAt(*goods, x + 164, y + 3);
    CPrice cost;
    const CCountry* player = GetPlayerCountry();
    // Worked out at each draw, so the name turns red or black as soon as the player's means
    // change. Without a player country it stays black.
    GetBuildingCost(cost, type, player);
    lastRed = player && !cost.IsAffordable(*player, false);
    const char* name = BuildingTypeName(type);
    Left(FontProforma12, name ? name : "", x + 8, y + 5,
         lastRed ? CGfxAccess::PackColor(196, 22, 28) : Black());
    return 0;
}

// The face is moved first, since the list may have scrolled the row. The answer is always 0, so
// the row never claims an event for itself.
int CResourceRow::HandleEvent(CZUEvent* message) {
    face->SetPosition(x, y);
    face->HandleEvent(message);
    return 0;
}

// ---- CBuildFactoryWindow
// -------------------------------------------------------------------------

CBuildFactoryWindow::CBuildFactoryWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    buildButton = new CTextButton(Text("BUILD"), &FontProforma12, 0);
    Park(*buildButton);
    types = new CScrollList(200, 245, 0, 0);
    // The chosen row has to stay selected after the mouse button is released, because the window
    // reads its type from selectedItem.
    types->clearSelectionOnRelease = false;
    picture = Strip("gfx\\interface\\factory\\main_factory.bmp", 4);
    box = new CBoxPanel(208, 249, nullptr);
    description = new CScrollList(204, 80, 0, 0);
    description->shadow = false;
    arrow = new CSprite("gfx\\interface\\arrow.bmp");
    output = Strip("gfx\\interface\\small_resources.bmp", 49);
    output->SetPalette(::GetPalette("small_resources_palette.bmp"));
}

CBuildFactoryWindow::~CBuildFactoryWindow() {
    // The rows and the wrapped text lines are freed before the two lists that hold them.
    types->DeleteAllItems();
    description->DeleteAllItems();
    delete types;
    delete description;
    for (CSprite* s :
         {static_cast<CSprite*>(buildButton), picture, static_cast<CSprite*>(box), arrow, output})
        delete s;
}

int CBuildFactoryWindow::OnOpen() {
    m_Province = SelectedProvince();
    // Reset on opening, so a province where nothing can be built shows no details from the last
    // visit.
    m_Type = kBuildingTypeNone;
    types->DeleteAllItems();
    if (m_Owner)
        for (int type = 0; type < kBuildingTypeCount; ++type)
            if (m_Owner->CanPlaceBuildingType(type, m_Province) && IsFactoryType(type))
                types->AddTail(new CResourceRow(type));
    types->ScrollToTop();
    // The first row is selected at once so that the window opens with details; this has to come
    // before ShowSelectedType, which reads the selection.
    types->selectedItem = types->IsEmpty() ? nullptr : types->First()->value;
    ShowSelectedType();
    if (m_Owner) m_Owner->SetTitleText(Text("NEWFACTORY_HE"));
    return 0;
}

void CBuildFactoryWindow::ShowSelectedType() {
    // The cast gives null for an empty selection as well as for another kind of item, and the
    // current type is then left alone.
    const auto* row = dynamic_cast<const CResourceRow*>(types->selectedItem);
    if (!row) return;
    m_Type = row->type;
    description->DeleteAllItems();
    const char* text = BuildingTypeDescription(m_Type);
    description->AddWrappedText(text ? text : "", Black());
    // A new image is loaded first, then divided into its four frames and set to the first.
    picture->SetImage(FactoryPicture(m_Type));
    picture->SetFrameCount(4);
    picture->SetFrame(0);
}

int CBuildFactoryWindow::Draw(int) {
    const int X = x, Y = y, W = GetFrameWidth();
    types->SetPosition(X + 16, Y + 34);
    types->Draw(0);
    // No type means nothing to build: the button is put away, and the table lookups below, which
    // need a valid index, are not reached.
    if (m_Type < 0 || m_Type >= kBuildingTypeCount) {
        Park(*buildButton);
        return 0;
    }
    DrawAt(*box, X + 16, Y + 299);
    DrawAt(*picture, X + W / 2 - picture->GetFrameWidth() / 2, Y + 327);
    description->SetPosition(X + 22, Y + 423);
    description->Draw(0);
    Left(FontProforma12, Text("FIW_OUTPUT"), X + 21, Y + 375, Label());
    const CPrice& inputs = FactoryInputs[m_Type];
    const int inputWidth = inputs.PanelWidth(false);
    // Inputs, arrow and output are centred as one line. With widths of 60, 20 and 20 in a window
    // 240 wide, the line starts at X + 70, the arrow at X + 130 and the output at X + 150.
    const int width = inputWidth + arrow->GetFrameWidth() + output->GetFrameWidth();
    // Kept in a member, like costX, because GetInstantTooltip needs the place where the goods were
    // last drawn.
    lineX = X + W / 2 - width / 2;
    DrawPrice(inputs, lineX, Y + 385, false, nullptr);
    arrowX = lineX + inputWidth;
    DrawAt(*arrow, arrowX, Y + 385);
    outputX = arrowX + arrow->GetFrameWidth();
    SetFrameClamped(*output, FactoryOutputGood[m_Type]);
    DrawAt(*output, outputX, Y + 385);
    const char* name = BuildingTypeName(m_Type);
    Centred(FontProforma12, name ? name : "", W / 2, Y + 309, Black());
    Left(FontProforma12, Text("FIW_BUILDCOST"), X + 21, Y + 478, Label());
    CPrice cost;
    GetBuildingCost(cost, m_Type, m_Owner);
    costX = X + W / 2;
    DrawPrice(cost, costX, Y + 489, true, m_Owner);
    DrawAt(*buildButton, X + W / 2 - buildButton->GetFrameWidth() / 2, Y + 525);
    return 0;
}

int CBuildFactoryWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return 0;
    // Stays false when no type is chosen, so the button is disabled and m_Type is not used for a
    // price.
    bool affordable = false;
    if (m_Type >= 0 && m_Type < kBuildingTypeCount) {
        CPrice cost;
        GetBuildingCost(cost, m_Type, m_Owner);
        affordable = cost.IsAffordable(*m_Owner, false);
    }
    SetEnabled(*buildButton, affordable);
    int answer = buildButton->HandleEvent(message);
    // The order is posted before the window is left, and the method returns at once so that the
    // list is not touched after WindowBack.
    if (buildButton->clicked) {
        m_Owner->PostBuildFactory(m_Type, m_Province, 0);
        m_Owner->WindowBack();
        return answer;
    }
    if (answer == 0) answer = types->HandleEvent(message);
    const auto* row = dynamic_cast<const CResourceRow*>(types->selectedItem);
    // Rebuilds the description and picture only when the type has changed, not at each event.
    if (row && row->type != m_Type) ShowSelectedType();
    return answer ? answer : CInfoWindow::HandleEvent(message);
}

const char* CBuildFactoryWindow::GetInstantTooltip(int mx, int my) {
    if (m_Type < 0 || m_Type >= kBuildingTypeCount || !m_Owner) return nullptr;
    CPrice cost;
    GetBuildingCost(cost, m_Type, m_Owner);
    // Tries the cost, then the inputs, then the output. The offsets 489 and 385 repeat those in
    // Draw and must be changed together with them.
    m_Tooltip = PriceTooltipAt(cost, mx, my, costX, y + 489, true);
    if (m_Tooltip.empty())
        m_Tooltip = PriceTooltipAt(FactoryInputs[m_Type], mx, my, lineX, y + 385, false);
    if (m_Tooltip.empty() && Over(*output, mx, my))
        m_Tooltip = GoodsInfoText(m_Owner, FactoryOutputGood[m_Type]);
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}
