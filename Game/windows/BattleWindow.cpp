/*
 * Shows the battle of the first selected unit, with attacker and defender side by side. OnOpen
 * keeps the ids of the unit and the battle, loads flags and portraits and starts the sound, which
 * OnClose stops. Events, drawing and tooltips ask GetBattle again each time; once it returns null,
 * HandleEvent opens the military overview instead. Tooltips test flags and portraits where the
 * last Draw put them. The naval window adds a ship picture for each side, taken from the map
 * counter of its first unit.
 */
#include "windows/BattleWindow.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/Palette.h"
#include "military/Combat.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/UnitGraphics.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/UnitTypes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/UnitWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Province.h"

using namespace milwin;

// The order of the entries is the order of the icons on screen, not that of the bits: 0x1000 comes
// before 0x1. BuildIcons pairs entries and sprites by index, so a new entry also needs the count
// of 18 changed here, in the header and in that loop.
const SBattleModifierIcon kBattleModifierIcons[18] = {
    {0x1000, "gfx\\interface\\cm_amphibious.bmp", "CRB_AMPH"},
    {0x2000, "gfx\\interface\\cm_division.bmp", "CRB_DIVPEN"},
    {0x4000, "gfx\\interface\\cm_shorebombardment.bmp", "CRB_SHORE"},
    {0x1, "gfx\\interface\\cm_leader.bmp", "CRB_LEADER"},
    {0x2, "gfx\\interface\\cm_encircled.bmp", "CRB_ENCIRCLE"},
    {0x4, "gfx\\interface\\cm_enveloped.bmp", "CRB_ENVELOPED"},
    {0x8, "gfx\\interface\\cm_fortification.bmp", "CRB_FORT"},
    {0x10, "gfx\\interface\\cm_terrain.bmp", "CRB_TOPOLOGY"},
    {0x20, "gfx\\interface\\cm_vegetation.bmp", "CRB_VEGE"},
    {0x40, "gfx\\interface\\cm_climate.bmp", "CRB_CLIMATE"},
    {0x80, "gfx\\interface\\cm_infrastructure.bmp", "CRB_INFRA"},
    {0x100, "gfx\\interface\\cm_tanks.bmp", "CRB_TANKS"},
    {0x200, "gfx\\interface\\cm_artillery.bmp", "CRB_ARTY"},
    {0x400, "gfx\\interface\\cm_gas.bmp", "CRB_GAS"},
    {0x10000, "gfx\\interface\\cm_experience.bmp", "CRB_EXP"},
    {0x800, "gfx\\interface\\cm_river.bmp", "CRB_RIVER"},
    {0x8000, "gfx\\interface\\cm_dugin.bmp", "CRB_DUGIN"},
    {0x20000, "gfx\\interface\\cm_stormtrooper.bmp", "CRB_STORM_TROOPERS"},
};

namespace {

constexpr int kNavalBattle = 2;

std::string Key(const char* key) { return CTextDb::GetText(key); }

// The left and top edges belong to the sprite, the right and bottom ones do not: a frame 32 wide
// at x 10 takes 10 to 41. The width is that of one frame, not of the whole image strip.
bool Inside(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// The country a side fights for: its leader's, else its first unit's.
CCountry* SideCountry(const CCombatSide& side) {
    if (CCountry* c = side.LeaderCountry()) return c;
    for (const CUnit* u : side.Units())
        if (u) return u->GetCommandingCountry();
    return nullptr;
}

const CCombatSide* Side(const CCombat& battle, int side) { return side == 0 ? battle.attacker : battle.defender; }

} // namespace

// The double remainder brings negative numbers into 0 to 5 as well: 7 gives step 1 and -32, and -1
// gives step 5 and -96. The caller works out the row.
int ModifierIconOffset(int n) {
    static const int kSteps[6] = {0, -1, 1, -2, 2, -3};
    return 32 * kSteps[((n % 6) + 6) % 6];
}

// The places are relative to the window's corner; variant 2 on the second side gives 104, 96. On
// false px and py are left as they were.
bool ShipPicturePlace(int variant, bool firstSide, int& px, int& py) {
    static const int kPlaces[4][2][2] = {
        {{40, 79}, {120, 101}}, {{52, 74}, {104, 96}}, {{24, 74}, {102, 103}}, {{30, 72}, {102, 98}}};
    if (variant < 1 || variant > 4) return false;
    px = kPlaces[variant - 1][firstSide ? 0 : 1][0];
    py = kPlaces[variant - 1][firstSide ? 0 : 1][1];
    return true;
}

// ---- CBattleWindow ------------------------------------------------------------------------------

CBattleWindow::CBattleWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    for (int i = 0; i < 2; ++i) {
        m_Flags[i] = std::make_unique<CSprite>();
        m_Portraits[i] = std::make_unique<CSprite>();
        m_Columns[i] = std::make_unique<CBoxPanel>(106, 420, nullptr);
    }
    m_StrengthIcon = std::make_unique<CSprite>("gfx\\interface\\army_strength.bmp");
    m_MoraleIcon = std::make_unique<CSprite>("gfx\\interface\\army_morale.bmp");
    m_SmallUnits = std::make_unique<CSprite>("gfx\\interface\\units_small.bmp");
    m_SmallUnits->SetFrameCount(25);
    for (const SBattleModifierIcon& icon : kBattleModifierIcons)
        m_ModifierIcons.push_back(std::make_unique<CSprite>(icon.image));
    m_ModifiersPanel = std::make_unique<CBoxPanel>(208, 84, Key("CRB_MODIFIERS").c_str());
}

CBattleWindow::~CBattleWindow() = default;

// The battle is reached through the unit, so the window follows the unit into another battle. Null
// when the unit cannot be found, fights no battle or its battle has ended.
CCombat* CBattleWindow::GetBattle() const {
    const CUnit* unit = UnitOf(m_Unit);
    return unit && unit->battle && !unit->battle->ended ? unit->battle : nullptr;
}

int CBattleWindow::OnOpen() {
    if (m_Owner) m_Owner->SetTitleText(Key("BATTLE_IW"));
    // Cleared before the checks, so that an early return leaves no id of an earlier battle behind
    // and OnClose has nothing to stop.
    m_Battle = CObjectId();
    m_Unit = CObjectId();
    if (!m_Owner || m_Owner->Selection().IsEmpty()) return 0;
    CUnit* first = *m_Owner->Selection().begin();
    if (!first || !first->battle) return 0;
    m_Unit = first->GetId();
    CCombat& battle = *first->battle;
    for (int i = 0; i < 2; ++i) {
        const CCombatSide* side = Side(battle, i);
        const CCountry* country = side ? SideCountry(*side) : nullptr;
        // A defending side for which no country is found is shown under the province owner's name
        // and flag, and then no portrait is loaded. The attacker has no such substitute and stays
        // without name and flag.
        const bool owner = !country && i == 1 && battle.province && battle.province->owner;
        if (owner) country = battle.province->owner;
        m_Names[i] = country ? country->GetName() : "";
        m_HasFlag[i] = country != nullptr;
        if (country) {
            m_Flags[i]->SetImage(GetFlagBitmapName(country->GetIndex()));
            m_Flags[i]->SetFrameCount(25);
            m_Flags[i]->SetPalette(::GetPalette("flag palette.bmp"));
            m_Flags[i]->SetFrame(0);
        }
        const CLeader* leader = side ? side->leader : nullptr;
        if (leader && !owner) {
            const std::string path = leader->GetPortraitPath();
            if (!path.empty()) m_Portraits[i]->SetImage(path);
        }
        m_Columns[i] = std::make_unique<CBoxPanel>(106, 420, m_Names[i].c_str());
    }
    battle.StartSound();
    m_Battle = battle.GetId();
    return 0;
}

void CBattleWindow::OnClose() {
    if (m_Battle.IsNull()) return;
    // Looked up by id, because the battle may have been deleted while the window was open; the
    // cast then gives null and nothing is stopped.
    if (auto* battle = dynamic_cast<CCombat*>(CIdTable::FindById(m_Battle))) battle->StopSound();
}

int CBattleWindow::HandleEvent(CZUEvent* message) {
    if (!m_Owner) return CInfoWindow::HandleEvent(message);
    if (const int answer = m_Owner->IssueMoveOrder(message)) return answer;
    for (auto& flag : m_Flags) flag->HandleEvent(message);
    CCombat* battle = GetBattle();
    if (!battle) {
        m_Owner->OpenMilitaryOverview(false);
        return kEventNotTaken;
    }
    m_Battle = battle->GetId();
    return CInfoWindow::HandleEvent(message);
}

// Only icons whose bit is set are counted, so no gaps appear. In a row of six the left edges run
// from 96 left of the middle to 64 right of it. The eighth icon, n = 7, stands 32 left of the
// middle in the second row, at top + 52.
void CBattleWindow::BuildIcons(const CCombat& battle) {
    shownIcons.RemoveAll();
    for (size_t i = 0; i < 18; ++i)
        if (battle.modifierFlags & kBattleModifierIcons[i].bit)
            shownIcons.Append(m_ModifierIcons[i].get(), kBattleModifierIcons[i].key);
    const int w = GetFrameWidth();
    const int top = y + 482;
    int n = 0;
    for (const SPtrName& entry : shownIcons) {
        entry.icon->SetPosition(x + w / 2 + ModifierIconOffset(n), top + 20 + 32 * (n / 6));
        ++n;
    }
}

// Drawing and the tooltip share this order, which is how a row under the mouse finds its division.
// The vector holds plain pointers and is refilled before each use.
void CBattleWindow::FillDivisions(const CCombatSide& side) {
    m_Divisions.clear();
    for (const CUnit* u : side.Units())
        if (u)
            for (CDivision* d : u->divisions)
                if (d) m_Divisions.push_back(d);
}

void CBattleWindow::DrawDivisionRows(const CCombatSide& side, int c, int top) {
    FillDivisions(side);
    const uint16_t grey = windowkit::Label();
    const int index = &side == Side(*side.battle, 0) ? 0 : 1;
    shownRows[index] = 0;
    int r = top + 158;
    for (const CDivision* d : m_Divisions) {
        // With top at y + 60 the rows start at y + 218 and step by 32, so the last one stands at y
        // + 442: eight rows, and further divisions are left out.
        if (r >= y + 450) break;
        DrawFrame(*m_SmallUnits, d->type, 25, c + 6, r);
        // Land strength is shown times 100, so 9.5 reads 950; any other division's strength is
        // printed as a percentage as it stands, so 95 reads 95%.
        if (d->IsLand())
            windowkit::Left(FontProforma12, FormatText("%.f", static_cast<double>(d->strength * 100.0f)), c + 52, r + 10,
                            grey);
        else
            windowkit::Left(FontProforma12, FormatText("%.f%%", static_cast<double>(d->strength)), c + 62, r + 10, grey);
        windowkit::Left(FontProforma12, FormatText("%.f", static_cast<double>(d->elan)), c + 88, r + 10, grey);
        ++shownRows[index];
        r += 32;
    }
}

int CBattleWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    shownIcons.RemoveAll();
    shownRows[0] = shownRows[1] = 0;
    CCombat* battle = GetBattle();
    if (!battle) return 0;
    const int w = GetFrameWidth();
    const uint16_t white = windowkit::White(), black = windowkit::Black(), grey = windowkit::Label();
    const char* place = battle->province ? battle->province->GetName() : "";
    windowkit::Centred(FontCorvanell30, FormatText(CTextDb::GetText("BATTLE_OF"), place), x + w / 2, y + 30, white);
    BuildIcons(*battle);
    m_ModifiersPanel->SetPosition(x + 16, y + 482);
    m_ModifiersPanel->Draw(pass);
    for (const SPtrName& entry : shownIcons) entry.icon->Draw(pass);
    for (int i = 0; i < 2; ++i) {
        const CCombatSide* side = Side(*battle, i);
        // The name line below reads the leader, so a side without one is skipped whole, with its
        // flag, figures and divisions.
        if (!side || !side->leader) continue;
        const int c = i == 0 ? x + 16 : x + 128;
        m_Columns[i]->SetPosition(c, y + 60);
        m_Columns[i]->Draw(pass);
        m_Flags[i]->SetPosition(c + 68, y + 56);
        if (m_HasFlag[i]) m_Flags[i]->Draw(pass);
        m_Portraits[i]->SetPosition(c + 6, y + 77);
        m_Portraits[i]->Draw(pass);
        windowkit::Left(FontProforma12, side->leader->GetName(), c + 7, y + 123, black);
        windowkit::Left(FontProforma12, Key("BATTLE_DIV"), c + 7, y + 135, grey);
        windowkit::Left(FontProforma12, FormatText("%d", side->Units().CountDivisions()), c + 31, y + 135, white);
        m_StrengthIcon->SetPosition(c + 6, y + 148);
        m_StrengthIcon->Draw(pass);
        const float strength =
            battle->GetKind() == kNavalBattle ? side->TotalStrength() : side->Units().SumStrengthValue();
        shownStrength[i] = FormatText("%.f", static_cast<double>(strength));
        windowkit::Left(FontProforma12, shownStrength[i], c + 32, y + 148, white);
        m_MoraleIcon->SetPosition(c + 6, y + 166);
        m_MoraleIcon->Draw(pass);
        // Elan is scaled from 0 to 100 and clamped: 75 gives 49.5, cut to a bar 49 pixels long,
        // from c + 30 to c + 78. At length 0 nothing is drawn, since the line's end would lie left
        // of its start.
        const float m = std::clamp(side->AverageElan() * 0.01f, 0.0f, 1.0f);
        const int length = static_cast<int>(66.0f * m);
        if (BackImage && length > 0)
            for (int row = 0; row < 16; ++row)
                windowkit::Line(c + 30, y + 166 + row, c + 30 + length - 1, y + 166 + row,
                                CGfxAccess::PackColor(31, 98, 22));
        windowkit::Line(c, y + 192, c + 106, y + 192, grey);
        // The same two sprites are drawn a second time, as headings over the strength and morale
        // figures of the division rows.
        m_StrengthIcon->SetPosition(c + 54, y + 196);
        m_StrengthIcon->Draw(pass);
        m_MoraleIcon->SetPosition(c + 78, y + 198);
        m_MoraleIcon->Draw(pass);
        DrawDivisionRows(*side, c, y + 60);
    }
    return 0;
}

const char* CBattleWindow::GetInstantTooltip(int px, int py) {
    CCombat* battle = GetBattle();
    if (!battle) return nullptr;
    // Built again because the battle's modifiers may have changed since the last Draw.
    BuildIcons(*battle);
    for (const SPtrName& entry : shownIcons)
        if (Inside(*entry.icon, px, py)) return milwin::Tooltip(Key(entry.key));
    for (int i = 0; i < 2; ++i) {
        const CCombatSide* side = Side(*battle, i);
        if (side && side->leader && Inside(*m_Portraits[i], px, py))
            return milwin::Tooltip(side->leader->GetDescription());
    }
    for (int i = 0; i < 2; ++i) {
        if (Inside(*m_Flags[i], px, py)) return m_Names[i].empty() ? nullptr : milwin::Tooltip(m_Names[i]);
        const CSprite& f = *m_Flags[i];
        if (px >= f.x && px < f.x + f.GetFrameWidth() && py >= f.y + 20 && py < f.y + f.GetHeight() + 20)
            return milwin::Tooltip(Key("BATTLE_DIVRATIO"));
    }
    const CCombatSide* side = Side(*battle, px < x + GetFrameWidth() / 2 ? 0 : 1);
    if (!side || py >= y + 480) return nullptr;
    FillDivisions(*side);
    const int h = m_SmallUnits->GetHeight();
    // This is where DrawDivisionRows puts its first row: 158 below the y + 60 that Draw passes.
    // The mouse's x only tells the two halves of the window apart.
    int r = y + 218;
    for (const CDivision* d : m_Divisions) {
        if (h <= 0 || r >= y + 480) break;
        if (py > r && py < r + h) {
            std::string text = std::string(d->GetName()) + FormatText(" (%s)\n", UnitTypeName(d->type).c_str());
            text += FormatText(CTextDb::GetText("BATTLE_ATTACKMOD"), static_cast<double>(d->attackFactor * 100.0f));
            text += FormatText(CTextDb::GetText("BATTLE_DEFENDMOD"), static_cast<double>(d->defenceFactor * 100.0f));
            // A value of 0.25 reads +25.00 and -0.1 reads -10.00, the minus coming from the number
            // itself. An id without a name still gets its line, with the name left empty.
            for (const SBattleModifier& m : d->battleModifiers) {
                const char* name = BattleModifierName(m.id);
                text += FormatText("%s: %s%.2f\n", name ? CTextDb::GetText(name) : "", m.value > 0.0f ? "+" : "",
                                   static_cast<double>(m.value * 100.0f));
            }
            return milwin::Tooltip(std::move(text));
        }
        r += h;
    }
    return nullptr;
}

// ---- the land and naval windows -----------------------------------------------------------------

int CLandBattleWindow::OnOpen() {
    CBattleWindow::OnOpen();
    DeselectProvince();
    InvalidateMap();
    return 0;
}

CNavalBattleWindow::CNavalBattleWindow(CPlayerCountry* owner) : CBattleWindow(owner) {
    // Each side's picture takes the image of its fleet's counter on opening.
    for (auto& ship : m_Ships) ship = std::make_unique<CSprite>();
}

CNavalBattleWindow::~CNavalBattleWindow() = default;

int CNavalBattleWindow::OnOpen() {
    CBattleWindow::OnOpen();
    DeselectProvince();
    InvalidateMap();
    // Reset on each opening, so that a side skipped below shows no picture from an earlier battle.
    shipShown[0] = shipShown[1] = false;
    CCombat* battle = GetBattle();
    if (!battle) return 0;
    for (int i = 0; i < 2; ++i) {
        const CCombatSide* side = Side(*battle, i);
        const CUnit* first = nullptr;
        if (side)
            for (const CUnit* u : side->Units())
                if (u) {
                    first = u;
                    break;
                }
        if (!first) continue;
        // The picture of the fleet's map counter: its current animation's
        // image and frames, placed by the counter's variant.
        CUnitSprite& counter = const_cast<CUnit*>(first)->Graphics().counter;
        const CMapSprite* figure = counter.GetMapSprite();
        const char* image = figure ? figure->GetImageName() : nullptr;
        int px = 0, py = 0;
        // A non-null image also means that figure is not null, which the palette and frame count
        // lines rely on.
        if (!counter.FindAnimation() || !image || !*image) continue;
        if (!ShipPicturePlace(counter.GetKey().variant, i == 0, px, py)) continue;
        CSprite& ship = *m_Ships[i];
        ship.SetImage(image);
        ship.SetPalette(figure->GetPalette());
        ship.SetFrameCount(figure->frameCount);
        ship.SetFrame(0);
        ship.period = 10;
        ship.stopAtEnd = false;
        ship.SetPosition(x + px, y + py);
        shipShown[i] = true;
    }
    return 0;
}

int CNavalBattleWindow::HandleEvent(CZUEvent* message) {
    // Tested before the base class is called, so that with the battle over neither the ships nor a
    // move order gets the event.
    if (m_Owner && !GetBattle()) {
        m_Owner->OpenMilitaryOverview(false);
        return kEventNotTaken;
    }
    for (auto& ship : m_Ships) ship->HandleEvent(message);
    return CBattleWindow::HandleEvent(message);
}

int CNavalBattleWindow::Draw(int pass) {
    CBattleWindow::Draw(pass);
    if (!GetBattle()) return 0;
    // Drawn after the base window, so the ships lie over the side columns.
    for (int i = 0; i < 2; ++i)
        if (shipShown[i]) m_Ships[i]->Draw(pass);
    return 0;
}
