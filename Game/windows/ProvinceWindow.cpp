/*
 * Shows three windows: a summary of a province and its country, a province detail sheet with build
 * buttons, and a sea zone sheet. In the first two, OnOpen turns the pending subject into the
 * selected province and keeps its id, and the other methods look the province up again and do
 * nothing special if it is gone. Draw also places the sprites and buttons, and tooltips and clicks
 * are tested against those positions. Clicks are passed on as Post calls on the player's country
 * or open another window. The sea zone sheet follows the current selection instead of a kept id.
 */
#include "windows/ProvinceWindow.h"

#include <algorithm>

#include "core/FormatText.h"
#include "core/ObjectId.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/Palette.h"
#include "gfx/PieChart.h"
#include "gfx/WidgetHooks.h"
#include "military/Relation.h"
#include "screen/MapModes.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/ProvinceProject.h"
#include "world/Rankings.h"
#include "world/State.h"
#include "world/Terrain.h"

using namespace windowkit;

namespace {

// The detail window reopens itself on either of these two messages to refresh what it shows.
constexpr int kMessageMonth = 24;
constexpr int kMessageRefreshWindows = 71;

std::string CultureLine(int culture) {
    return CultureName(culture);
}

// The detail window calls this just before a button gets an event, so the state follows the rules
// of the moment and not those at opening.
void SetEnabled(CButton& button, bool on) {
    if (on) {
        button.Enable();
    } else {
        button.disabled = true;
        button.ShowDisabled();
    }
}

bool Over(CSprite& sprite, int x, int y) {
    // A sprite at x of -1000 or less counts as hidden, so a picture that is not on show gives no
    // tooltip.
    return sprite.x > -1000 && sprite.HitTest(x, y);
}

// The selected province after the pending subject is applied, remembered for
// the menus; the player's capital when none is selected.
int OpenSelectedProvince(CPlayerCountry* owner) {
    if (!owner) return 0;
    const CObjectId& pending = owner->GetPendingSubject();
    // The subject is applied first, so that both the remembered id and the result reflect it.
    if (!pending.IsNull()) SelectProvince(pending.id);
    // Stored before the fallback below, so a selection that is no province is remembered as it was
    // and not as the capital.
    owner->rememberedProvince = SelectedProvince();
    if (!IsProvinceId(SelectedProvince())) SelectProvince(owner->capital);
    return SelectedProvince();
}

// A country's kind: 0 great power, 1 primitive, 2 satellite, 3 dominion,
// 4 any other.
int CountryKind(const CCountry& k) {
    // The order of the tests decides when several apply: a great power that is also primitive
    // gives 0. The result indexes kKinds in Draw and kRoles in the tooltip, so the three must
    // change together.
    if (k.IsGreatPower()) return 0;
    if (k.primitive) return 1;
    if (k.IsSatellite()) return 2;
    if (k.IsDominion()) return 3;
    return 4;
}

// A score computed for the window without changing what the country keeps
// (the simulation reads the stored scores).
float MilitaryScoreOf(CCountry& k) {
    // All three fields are saved before the computation and put back after it, so that drawing the
    // window leaves them as they were.
    const float military = k.militaryScore, land = k.landScore, naval = k.navalScore;
    const float value = k.ComputeMilitaryScore();
    k.militaryScore = military;
    k.landScore = land;
    k.navalScore = naval;
    return value;
}

float IndustryScoreOf(CCountry& k) {
    // The same save and restore as for the military score, here with a single field.
    const float kept = k.industryScore;
    const float value = k.ComputeIndustryScore(false);
    k.industryScore = kept;
    return value;
}

// Level-indexed keys "<prefix>0".."<prefix><last>", the last for anything
// else.
std::string LevelKey(const char* prefix, int level, int last) {
    // With a last level of 5, level 3 gives "TRAIN_IRO3", while 7 and -1 both give "TRAIN_IRO5".
    return std::string(prefix) + std::to_string(level >= 0 && level < last ? level : last);
}

// A province without a harbour counts as level 0, so callers can compare levels without a null
// test of their own.
int NavalBaseLevel(const CProvince& p) {
    return p.harbour ? p.harbour->GetLevel() : 0;
}

} // namespace

// ---- CProvinceWindow
// -----------------------------------------------------------------------------

CProvinceWindow::CProvinceWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    topology = Strip("gfx\\interface\\topology.bmp", 8);
    vegetation = Strip("gfx\\interface\\vegetation.bmp", 6);
    terrainBox = new CBoxPanel(112, 132, Text("HP_TERRAIN"));
    lifeBox = new CBoxPanel(112, 50, Text("HPOP_LIFE"));
    resourceBox = new CBoxPanel(90, 75, Text("HPOP_RES"));
    lifeRating = Strip("gfx\\interface\\liferating.bmp", 15);
    navalBase = Strip("gfx\\interface\\harbour_size.bmp", 6);
    goods = Strip("gfx\\interface\\big_resources.bmp", 49);
    const std::string caption = Text("COIW_REL");
    relations = new CDrawnButton(214, 49, &caption);
    letter = new CSprite("gfx\\interface\\letter_btn.bmp");
    flagFrame = Strip("gfx\\interface\\flagframe_mn.bmp", 2);
    // The shield and the three flags start without an image, because which country they show is
    // known only in OnOpen.
    shield = new CSprite();
    prestigeFlag = new CSprite();
    militaryFlag = new CSprite();
    industryFlag = new CSprite();
    fort = Strip("gfx\\interface\\fortifications.bmp", 7);
    railroad = Strip("gfx\\interface\\train.bmp", 7);
    divider = new CSprite("gfx\\interface\\divider.bmp");
    pie = new CPieChart(70, 70, "gfx\\interface\\cover70.bmp");
    nationalityBox = new CBoxPanel(216, 86, Text("POPW_NATIONALITY"));
    transportBox = new CBoxPanel(90, 50, Text("HP_TRANS"));
    navalBaseBox = new CBoxPanel(90, 50, Text("HP_NAVALBASE"));
    m_Nationalities.Reset(kCultureCount);
}

CProvinceWindow::~CProvinceWindow() {
    // Lists the sprites the constructor creates. One added there has to be added here too or it
    // leaks. The casts give the list a single element type.
    for (CSprite* s : {static_cast<CSprite*>(topology),
                       static_cast<CSprite*>(vegetation),
                       static_cast<CSprite*>(terrainBox),
                       static_cast<CSprite*>(lifeBox),
                       static_cast<CSprite*>(resourceBox),
                       lifeRating,
                       navalBase,
                       goods,
                       static_cast<CSprite*>(relations),
                       letter,
                       flagFrame,
                       shield,
                       prestigeFlag,
                       militaryFlag,
                       industryFlag,
                       fort,
                       railroad,
                       divider,
                       static_cast<CSprite*>(pie),
                       static_cast<CSprite*>(nationalityBox),
                       static_cast<CSprite*>(transportBox),
                       static_cast<CSprite*>(navalBaseBox)})
        delete s;
}

int CProvinceWindow::OnOpen() {
    m_Province = OpenSelectedProvince(m_Owner);
    // For an id that is no province the method ends here and leaves the images from the last
    // opening in place.
    CProvince* p = ProvinceOf(m_Province);
    if (!p) return 0;
    if (m_Owner) m_Owner->SetTitleText(p->GetName());
    // An unowned province leaves the shield unchanged, which does not show because Draw returns
    // early without an owner.
    if (p->owner) {
        shield->SetImage(GetShieldBitmapName(p->owner->GetIndex()));
        shield->SetPalette(::GetPalette("shield palette.bmp"));
        shield->SetFrameCount(4);
    }
    // Both arrays use the order prestige, military, industry, so index i pairs a flag with its
    // ranking.
    CSprite* leaders[3] = {prestigeFlag, militaryFlag, industryFlag};
    const int kinds[3] = {RANKING_PRESTIGE, RANKING_MILITARY, RANKING_INDUSTRY};
    for (int i = 0; i < 3; ++i) {
        const CRankEntry* ranking = GetRanking(kinds[i]);
        // A ranking that is missing, empty or led by an unknown country leaves that flag with the
        // image it had.
        if (!ranking || GetRankingSize(kinds[i]) == 0 || !GetCountryByIndex(ranking[0].country))
            continue;
        // Entry 0 is the leader of the ranking, so the flag shows the first country and not the
        // province's owner.
        leaders[i]->SetImage(GetFlagBitmapName(ranking[0].country));
        leaders[i]->SetPalette(::GetPalette("flag palette.bmp"));
        leaders[i]->SetFrameCount(25);
    }
    // The shares are gathered once at opening. Draw reads them from the table and the pie, so
    // later changes show after the next opening.
    GatherNationalities(p, m_Nationalities, *pie, 0.0001f);
    return 0;
}

void CProvinceWindow::FlagRows(const CCountry& owner, std::vector<int>& war,
                               std::vector<int>& alliance) const {
    // The lists are often members reused from the last draw, so old entries have to go first.
    war.clear();
    alliance.clear();
    const CRelationTable* relations = owner.GetRelationTable();
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* other = GetCountryByIndex(i);
        // The owner itself is left out, so its own flag cannot appear in either row.
        if (!other || other == &owner) continue;
        // Without a relation table both rows stay empty.
        const CRelation* r = relations ? relations->Get(i) : nullptr;
        // War is tested before alliance, so an enemy goes into the war row while that has room.
        // Both rows stop at six flags, lowest country index first. At 18 pixels each, six flags
        // run from x + 104 to x + 212.
        if (r && r->atWar && war.size() < 6)
            war.push_back(i);
        else if (relations && relations->IsAllied(i) && alliance.size() < 6)
            alliance.push_back(i);
    }
}

int CProvinceWindow::Draw(int) {
    CProvince* p = ProvinceOf(m_Province);
    // Without an owner nothing is drawn, and the next event sends the player to window 6.
    if (!p || !p->owner) return 0;
    CCountry& k = *p->owner;
    const int X = x, Y = y;
    DrawAt(*shield, X + 28, Y + 63);
    // Ranks count from zero, so 0 to 7 are the first eight countries and get frame 0, and the rest
    // get frame 1.
    flagFrame->SetFrame(k.GetTotalRank() > 7 ? 1 : 0);
    DrawAt(*flagFrame, X + 8, Y + 21);
    if (BackImage) {
        const uint16_t grey = Label();
        Line(X + 92, Y + 78, X + 232, Y + 78, grey);
        Line(X + 92, Y + 100, X + 232, Y + 100, grey);
        Line(X + 176, Y + 60, X + 176, Y + 120, grey);
    }
    DrawAt(*prestigeFlag, X + 206, Y + 59);
    // Industry takes the middle row and military the lowest, as in the text rows below. This
    // differs from the order in which OnOpen fills the flags.
    DrawAt(*industryFlag, X + 206, Y + 81);
    DrawAt(*militaryFlag, X + 206, Y + 104);
    const std::string name = k.GetName();
    // A name wider than 134 pixels moves left by the excess, so that its right end stays at X +
    // 226. At 150 pixels wide it starts at X + 76 instead of X + 92.
    lastNameX = X + 92 - std::max(0, TextWidth(FontCorvanell30, name) - 134);
    Left(FontCorvanell30, name, lastNameX, Y + 26, White());
    Left(FontProforma12, ReligionName(k.religion) ? ReligionName(k.religion) : "", X + 92, Y + 48,
         Black());
    Left(FontProforma12, Text("COTIW_PRESTIGE"), X + 92, Y + 64, Label());
    Left(FontProforma12, Text("COTIW_INDP"), X + 92, Y + 86, Label());
    Left(FontProforma12, Text("COTIW_MILP"), X + 92, Y + 109, Label());
    // The two scores are worked out afresh for each draw, while prestige is read from the country
    // as stored.
    lastIndustryScore = IndustryScoreOf(k);
    lastMilitaryScore = MilitaryScoreOf(k);
    Right(FontProforma12, FormatText("%d", static_cast<int>(k.prestige)), X + 175, Y + 64, White());
    Right(FontProforma12, FormatText("%d", static_cast<int>(lastIndustryScore)), X + 175, Y + 86,
          White());
    Right(FontProforma12, FormatText("%d", static_cast<int>(lastMilitaryScore)), X + 175, Y + 109,
          White());
    // Ranks are stored from zero, so 1 is added to show the leader as first.
    Left(FontProforma12, FormatOrdinal(k.GetPrestigeRank() + 1), X + 182, Y + 64, White());
    Left(FontProforma12, FormatOrdinal(k.GetIndustryRank() + 1), X + 182, Y + 86, White());
    Left(FontProforma12, FormatOrdinal(k.GetMilitaryRank() + 1), X + 182, Y + 109, White());
    Centred(FontProforma12, FormatText("%d", k.GetTotalRank() + 1), X + 57, Y + 129, White());
    static const char* const kKinds[5] = {"CTYPE_GREATER", "CTYPE_PRIMITIVE", "CTYPE_SATELLITE",
                                          "CTYPE_DOMINION", "CTYPE_NORMAL"};
    Left(FontProforma12, Text(kKinds[CountryKind(k)]), X + 92, Y + 132, Black());
    // An exhaustion of 2.5 prints as 25.0%. The format string is split after \xA7 because a hex
    // escape takes in all hex digits that follow, and the B of the colour code would be read as
    // one of them.
    if (k.IsAtWar())
        Left(FontProforma12,
             FormatText("%s: \xA7"
                        "B%.1f%%",
                        Text("WAREXHAUSTION"), static_cast<double>(k.warExhaustion * 10.0f)),
             X + 92, Y + 145, Label());
    DrawAt(*relations, X + 16, Y + 181);
    Left(FontProforma12, Text("COTIW_WAR"), X + 66, Y + 195, Label());
    Left(FontProforma12, Text("COTIW_ALLIANCE"), X + 66, Y + 213, Label());
    // Filled again at each draw, so new wars and alliances appear without reopening the window.
    FlagRows(k, lastWarFlags, lastAllianceFlags);
    for (size_t i = 0; i < lastWarFlags.size(); ++i) {
        CSprite flag(GetFlagBitmapName(lastWarFlags[i]));
        // The step of 18 and the row heights 189 and 209 are repeated in GetInstantTooltip and
        // must stay equal to the ones there.
        DrawAt(flag, X + 104 + 18 * static_cast<int>(i), Y + 189);
    }
    for (size_t i = 0; i < lastAllianceFlags.size(); ++i) {
        CSprite flag(GetFlagBitmapName(lastAllianceFlags[i]));
        DrawAt(flag, X + 104 + 18 * static_cast<int>(i), Y + 209);
    }
    DrawAt(*letter, X + 22, Y + 197);
    DrawAt(*divider, 0, Y + 248);
    Centred(FontCorvanell30, p->GetName(), X + 122, Y + 262, White());
    DrawAt(*terrainBox, X + 116, Y + 280);
    SetFrameClamped(*topology, p->topology);
    DrawAt(*topology, X + 126, Y + 295);
    SetFrameClamped(*vegetation, p->vegetation);
    DrawAt(*vegetation, X + 174, Y + 295);
    // Levels above 6 use the last of the fort pictures.
    SetFrameClamped(*fort, std::min(p->GetLandFortLevel(), 6));
    DrawAt(*fort, X + 146, Y + 352);
    DrawAt(*lifeBox, X + 116, Y + 417);
    SetFrameClamped(*lifeRating, p->LifeRatingGrade());
    DrawAt(*lifeRating, X + 141, Y + 437);
    DrawAt(*resourceBox, X + 15, Y + 280);
    SetFrameClamped(*goods, p->goods);
    DrawAt(*goods, X + 30, Y + 300);
    DrawAt(*transportBox, X + 15, Y + 362);
    SetFrameClamped(*railroad, p->railroadLevel);
    DrawAt(*railroad, X + 25, Y + 377);
    DrawAt(*navalBaseBox, X + 15, Y + 417);
    // Level 1 is the first picture, so the frame is the level less one. Level 0 would give -1,
    // which is why the sprite is parked instead.
    if (p->harbour && NavalBaseLevel(*p) > 0) {
        SetFrameClamped(*navalBase, NavalBaseLevel(*p) - 1);
        DrawAt(*navalBase, X + 25, Y + 432);
    } else {
        Park(*navalBase);
    }
    DrawAt(*nationalityBox, X + 14, Y + 465);
    DrawAt(*pie, X + 18, Y + 477);
    lastNationalityLines =
        DrawShareLines(*this, m_Nationalities, X, Y + 475, CultureColour, CultureLine);
    DrawOccupation(m_Province, X + 16, Y + 556);
    return 0;
}

int CProvinceWindow::HandleEvent(CZUEvent* message) {
    CProvince* p = ProvinceOf(m_Province);
    // Tested before the message is looked at, so any event that arrives while the province has no
    // owner switches to window 6.
    if (p && !p->owner && m_Owner) {
        m_Owner->OpenWindow(6, true);
        return 0;
    }
    // The relations button is asked first, and only an event it does not take goes on to the base
    // window.
    const int answer = relations->HandleEvent(message);
    if (relations->clicked && m_Owner) m_Owner->OpenWindow(2, false);
    if (answer) return answer;
    return CInfoWindow::HandleEvent(message);
}

const char* CProvinceWindow::GetInstantTooltip(int mx, int my) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p || !p->owner) return nullptr;
    const CCountry& k = *p->owner;
    // The text lives in a member so that the returned pointer stays valid after the call. It holds
    // until the next call changes it.
    m_Tooltip.clear();
    // The first match in the chain wins. The sprites are tested where the last draw put them.
    if (Over(*topology, mx, my)) {
        m_Tooltip = TopologyName(p->topology) ? TopologyName(p->topology) : "";
    } else if (Over(*vegetation, mx, my)) {
        m_Tooltip = VegetationName(p->vegetation) ? VegetationName(p->vegetation) : "";
    } else if (Over(*goods, mx, my)) {
        m_Tooltip = GoodsInfoText(m_Owner, p->goods);
    } else if (Over(*railroad, mx, my)) {
        m_Tooltip = Text(LevelKey("TRAIN_IRO", p->railroadLevel, 5).c_str());
    } else if (Over(*fort, mx, my)) {
        // Six is the last fort key, while railroads and naval bases end at 5.
        m_Tooltip = Text(LevelKey("FORT_IRO", p->GetLandFortLevel(), 6).c_str());
    } else if (p->harbour && Over(*navalBase, mx, my)) {
        m_Tooltip = Text(LevelKey("NAVALBASE_IRO", NavalBaseLevel(*p), 5).c_str());
    } else {
        std::vector<int> war, alliance;
        // The flags of the last draw were temporary sprites, so the rows are worked out again to
        // find what lies under the mouse.
        FlagRows(k, war, alliance);
        // Rebuilds each flag at the place Draw used and returns the country index of the one hit,
        // or -1. The sprite is needed for its size in the hit test.
        auto flagAt = [&](const std::vector<int>& row, int top) -> int {
            for (size_t i = 0; i < row.size(); ++i) {
                CSprite flag(GetFlagBitmapName(row[i]));
                flag.SetPosition(x + 104 + 18 * static_cast<int>(i), y + top);
                if (flag.HitTest(mx, my)) return row[i];
            }
            return -1;
        };
        int hit = flagAt(war, 189);
        if (hit < 0) hit = flagAt(alliance, 209);
        if (hit >= 0) {
            // FlagRows lists only indexes whose country exists, so the lookup needs no null test.
            m_Tooltip = GetCountryByIndex(hit)->GetName();
        } else if (Over(*lifeBox, mx, my) || Over(*lifeRating, mx, my)) {
            m_Tooltip = FormatText("%s: %d%%", Text("HPOP_LIFE"), p->lifeSustainability);
        } else if (Over(*relations, mx, my)) {
            // The country's kind is plain text without a sprite, so its area is given in numbers,
            // starting where Draw writes it at x + 92, y + 132.
            m_Tooltip = Text("DIPLODETAIL");
        } else if (mx > x + 92 && mx < x + 144 && my >= y + 132 && my <= y + 142) {
            static const char* const kRoles[4] = {"ROL_GREATER_POWER", "ROL_PRIMITIVE",
                                                  "ROL_SATELLITE", "ROL_DOMINION"};
            const int kind = CountryKind(k);
            // Kind 4, an ordinary country, has no role text and so shows no tooltip.
            if (kind < 4) m_Tooltip = Text(kRoles[kind]);
        }
    }
    // Null tells the caller that there is nothing to show at this point.
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

const char* CProvinceWindow::GetDelayedTooltip(int mx, int my) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p) return nullptr;
    const char* text = nullptr;
    // Only the two terrain pictures have a longer description. Elsewhere the result stays null.
    if (Over(*topology, mx, my))
        text = TopologyDesc(p->topology);
    else if (Over(*vegetation, mx, my))
        text = VegetationDesc(p->vegetation);
    return text;
}

CObjectId CProvinceWindow::GetSubject() const {
    // An invalid id gives the null subject, so no province id out of range is handed on.
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

// ---- CProvinceDetailWindow
// -----------------------------------------------------------------------

CProvinceDetailWindow::CProvinceDetailWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // The same area comes in two versions: a button when the province has a resource building and
    // a plain box when it has none. Draw picks one of them, and HandleEvent serves the button only
    // in the first case.
    resourcePanel = new CDrawnButton(214, 95, nullptr);
    emptyResourcePanel = new CBoxPanel(214, 95, nullptr);
    workerShadow = new CSprite("gfx\\interface\\pops_shadow.bmp");
    lifeRating = Strip("gfx\\interface\\liferating.bmp", 15);
    fort = Strip("gfx\\interface\\fortifications.bmp", 7);
    railroad = Strip("gfx\\interface\\train.bmp", 7);
    navalBase = Strip("gfx\\interface\\harbour_size.bmp", 6);
    topology = Strip("gfx\\interface\\topology.bmp", 8);
    vegetation = Strip("gfx\\interface\\vegetation.bmp", 6);
    terrainBox = new CBoxPanel(114, 132, Text("HP_TERRAIN"));
    transportBox = new CBoxPanel(90, 80, Text("HP_TRANS"));
    navalBaseBox = new CBoxPanel(90, 80, Text("HP_NAVALBASE"));
    expand = new CTextButton(Text("EXPANDRGO"), &FontProforma12, 0);
    expand->hotKey = 'e';
    addWorker = new CTextButton(Text("ADDWORKER"), &FontProforma12, 0);
    addWorker->hotKey = 'a';
    railroadButton = new CTextButton(Text("IMPROVE_RAILROAD"), &FontProforma12, 0);
    railroadButton->hotKey = 'r';
    fortButton = new CTextButton(Text("EXPAND_FORT"), &FontProforma12, 0);
    fortButton->hotKey = 'f';
    // The naval base button's caption is the railroad button's key.
    navalBaseButton = new CTextButton(Text("IMPROVE_RAILROAD"), &FontProforma12, 0);
    goods = Strip("gfx\\interface\\big_resources.bmp", 49);
    population = new CDrawnButton(224, 70, nullptr);
    lifeBox = new CBoxPanel(114, 40, Text("HPOP_LIFE"));
    corruption = Strip("gfx\\interface\\corruption_buildings.bmp", 9);
    crimeBox = new CBoxPanel(214, 56, nullptr);
    growthBox = new CBoxPanel(100, 28, nullptr);
    migrationBox = new CBoxPanel(100, 28, nullptr);
    // Parked until Draw places them, so an event or tooltip that comes before the first draw does
    // not find them at their starting position.
    for (CSprite* s : {static_cast<CSprite*>(expand), static_cast<CSprite*>(addWorker),
                       static_cast<CSprite*>(navalBaseButton)})
        Park(*s);
}

CProvinceDetailWindow::~CProvinceDetailWindow() {
    // Has to name all the sprites the constructor creates, or the forgotten one leaks.
    for (CSprite* s : {static_cast<CSprite*>(resourcePanel),
                       static_cast<CSprite*>(emptyResourcePanel),
                       workerShadow,
                       lifeRating,
                       fort,
                       railroad,
                       navalBase,
                       topology,
                       vegetation,
                       static_cast<CSprite*>(terrainBox),
                       static_cast<CSprite*>(transportBox),
                       static_cast<CSprite*>(navalBaseBox),
                       static_cast<CSprite*>(expand),
                       static_cast<CSprite*>(addWorker),
                       static_cast<CSprite*>(railroadButton),
                       static_cast<CSprite*>(fortButton),
                       static_cast<CSprite*>(navalBaseButton),
                       goods,
                       static_cast<CSprite*>(population),
                       static_cast<CSprite*>(lifeBox),
                       corruption,
                       static_cast<CSprite*>(crimeBox),
                       static_cast<CSprite*>(growthBox),
                       static_cast<CSprite*>(migrationBox)})
        delete s;
}

int CProvinceDetailWindow::OnOpen() {
    const int selected = OpenSelectedProvince(m_Owner);
    CProvince* p = ProvinceOf(selected);
    // This check comes before m_Province is set, so a province without an owner leaves the old id
    // in place and sends the player to window 0.
    if (!p || !p->owner) {
        if (m_Owner) m_Owner->OpenWindow(0, true);
        return 0;
    }
    m_Province = selected;
    if (m_Owner) m_Owner->SetTitleText(p->GetName());
    // Looks for the first building type whose output is the province's good. If none produces it,
    // the value stays at kBuildingTypeNone.
    m_ResourceType = kBuildingTypeNone;
    for (int type = 0; type < kBuildingTypeCount; ++type)
        if (FactoryOutputGood[type] == p->goods) {
            m_ResourceType = type;
            break;
        }
    if (m_Owner) RecolourMap(m_Owner->GetIndex(), MapModeState().mode);
    return 0;
}

void CProvinceDetailWindow::DrawAreaLines(const CProvince& p) {
    lastAreaLines.clear();
    // An owned province outside any state has no area figures to show.
    const CState* s = p.state;
    const CProvinceCluster* k = p.cluster;
    if (!s || !k || !p.owner) return;
    const int X = x, Y = y;
    int lineY = Y + 176;
    // Writes one label and its percentage, notes the key and moves down 14 pixels. Lines that are
    // left out leave no gap: the first is at Y + 176, the next at Y + 190.
    auto line = [&](const char* key, float value) {
        Left(FontProforma12, Text(key), X + 16, lineY, Black());
        Right(FontProforma12, FormatText("%.1f%%", static_cast<double>(value)), X + 216, lineY,
              White());
        lastAreaLines.push_back(key);
        lineY += 14;
    };
    const CCountry* player = m_Owner;
    const CProvince* capital = player ? ProvinceOf(player->capital) : nullptr;
    // In the owner's capital cluster no port matters, so one line is enough. The state's own
    // infrastructure counts alone if the player's capital lies in that state. Otherwise the line
    // shows the mean of cluster and state: 0.6 and 0.8 give 1.4 * 50 = 70%.
    if (k == p.owner->GetCapitalCluster()) {
        line("PROV_AREA_INFRA", capital && capital->state == s
                                    ? s->infrastructure * 100.0f
                                    : (k->infrastructure + s->infrastructure) * 50.0f);
        return;
    }
    int portId = k->portProvinceId;
    // A cluster without a valid port province uses its first province in that role, which still
    // tells whose land it is.
    if (!IsProvinceId(portId) && !k->provinces.IsEmpty())
        portId = k->provinces.First()->value->number;
    const CProvince* port = ProvinceOf(portId);
    // A province with a usable port of its own gets no infrastructure line. For the others the
    // state's value counts alone if the player owns the port province, and the mean is used if
    // not.
    if (!p.HasUsablePort())
        line("PROV_AREA_INFRA", port && port->owner == player
                                    ? s->infrastructure * 100.0f
                                    : (s->infrastructure + k->infrastructure) * 50.0f);
    // Blockade and sea efficiency make sense only with a usable port in someone's hands. The
    // convoy figures are those of the port's owner, who need not own this province.
    if (port && port->HasUsablePort() && port->owner) {
        line("PROV_AREA_BLOCKADE", k->blockadeShare * 100.0f);
        line("PROV_SEAEFF",
             port->owner->GetConvoyCoverage(port->owner->CountConvoyNeed()) * 100.0f);
    }
}

int CProvinceDetailWindow::Draw(int) {
    CProvince* p = ProvinceOf(m_Province);
    // The records of the last draw are cleared before the early return, so they do not keep
    // figures of a province that is no longer drawn.
    lastGrowth.clear();
    lastMigration.clear();
    lastCrimeBox = false;
    if (!p || !p->owner) return 0;
    const int X = x, Y = y, W = GetFrameWidth();
    SetFrameClamped(*goods, p->goods);
    DrawAt(*terrainBox, X + 116, Y + 216);
    SetFrameClamped(*topology, p->topology);
    DrawAt(*topology, X + 124, Y + 219);
    SetFrameClamped(*vegetation, p->vegetation);
    DrawAt(*vegetation, X + 172, Y + 219);
    SetFrameClamped(*fort, std::min(p->GetLandFortLevel(), 6));
    DrawAt(*fort, X + 146, Y + 273);
    // Captions differ in width, so the button is centred on X + 174: one 80 pixels wide starts at
    // X + 134.
    DrawAt(*fortButton, X + 174 - fortButton->GetFrameWidth() / 2, Y + 325);
    Left(FontProforma12, Text("PROV_PE"), X + 16, Y + 148, Black());
    Right(FontProforma12, FormatText("%.1f%%", static_cast<double>(p->Efficiency() * 100.0f)),
          X + 216, Y + 148, White());
    Left(FontProforma12, Text("PROV_INFRA"), X + 16, Y + 162, Black());
    Right(FontProforma12,
          FormatText("%.1f%%", static_cast<double>(p->GetInfrastructureFactor() * 100.0f)), X + 216,
          Y + 162, White());
    DrawAreaLines(*p);
    DrawAt(*transportBox, X + 16, Y + 216);
    SetFrameClamped(*railroad, p->railroadLevel);
    DrawAt(*railroad, X + 22, Y + 232);
    DrawAt(*railroadButton, X + 59 - railroadButton->GetFrameWidth() / 2, Y + 258);
    DrawAt(*navalBaseBox, X + 16, Y + 307);
    // Level 1 is frame 0, as in the province window, and without a base the picture is parked.
    if (p->harbour && NavalBaseLevel(*p) > 0) {
        SetFrameClamped(*navalBase, NavalBaseLevel(*p) - 1);
        DrawAt(*navalBase, X + 22, Y + 323);
    } else {
        Park(*navalBase);
    }
    // The button needs only a harbour and not an existing base, so that the first base can be
    // ordered from here.
    if (p->harbour)
        DrawAt(*navalBaseButton, X + 59 - navalBaseButton->GetFrameWidth() / 2, Y + 359);
    else
        Park(*navalBaseButton);
    DrawAt(*lifeBox, X + 116, Y + 348);
    SetFrameClamped(*lifeRating, p->LifeRatingGrade());
    DrawAt(*lifeRating, X + 120, Y + 363);
    if (p->resourceBuilding)
        DrawAt(*resourcePanel, X + 16, Y + 26);
    else
        DrawAt(*emptyResourcePanel, X + 16, Y + 26);
    DrawAt(*goods, X + 24, Y + 32);
    // Twenty units of the stored amount show as 1.0, so an amount of 100 prints "5.0".
    Left(FontCorvanell36,
         FormatText("%.1f", static_cast<double>(static_cast<float>(p->amount) * 0.05f)), X + 78,
         Y + 46, White());
    DrawAt(*workerShadow, X + 144, Y + 32);
    DrawAt(*workerShadow, X + 184, Y + 32);
    DrawAt(*expand, X + 60 - expand->GetFrameWidth() / 2, Y + 96);
    Centred(FontProforma12, GoodsName(p->goods), X + 60, Y + 84, Label());
    if (CBuilding* r = p->resourceBuilding) {
        Centred(FontProforma12, FormatText("%.f", static_cast<double>(r->level)), X + 28, Y + 54,
                White());
        // The workforce has two slots, and a type of 10 marks one that is not in use: it gets
        // neither icon nor count.
        const SWorkforceMix mix = r->GetWorkforceMix();
        if (mix.typeA != 10) {
            DrawPopIcon(mix.typeA, X + 144, Y + 32);
            Left(FontProforma12, FormatText("%d", mix.countA), X + 152, Y + 66, White());
        }
        if (mix.typeB != 10) {
            DrawPopIcon(mix.typeB, X + 184, Y + 32);
            Left(FontProforma12, FormatText("%d", mix.countB), X + 192, Y + 66, White());
        }
        // Workers can be added only where a resource building exists, so the button is parked
        // otherwise.
        DrawAt(*addWorker, X + 180 - addWorker->GetFrameWidth() / 2, Y + 96);
    } else {
        Park(*addWorker);
    }
    // Occupation and the crime box share the same area. A foreign controller or any occupied share
    // shows the first, and only a province fully in its owner's hands shows crime and revolt risk.
    if (p->owner != p->controller || p->occupied > 0.0f) {
        DrawOccupation(m_Province, X + 16, Y + 390);
    } else {
        lastCrimeBox = true;
        DrawAt(*crimeBox, X + 16, Y + 392);
        if (const CBuilding* c = p->corruptionBuilding) {
            // The crime buildings' types start at 50, so type 53 shows frame 3.
            SetFrameClamped(*corruption, c->GetType() - 50);
            DrawAt(*corruption, X + 24, Y + 400);
            const char* name = BuildingTypeName(c->GetType());
            Left(FontProforma12, name ? name : "", X + 56, Y + 408, Black());
        } else {
            Park(*corruption);
            Centred(FontProforma12, Text("NOCRIMES"), W / 2, Y + 404, Black());
        }
        // The revolt risk of a claimed province keeps its working value.
        const float kept = p->revoltFactor;
        // The call may change revoltFactor, so the field is put back right after it and drawing
        // leaves the province unchanged.
        const float risk = p->RevoltRisk();
        p->revoltFactor = kept;
        Centred(FontProforma12,
                FormatText("%s %.2f%%", Text("N_REVOLTRISK"), static_cast<double>(risk)), W / 2,
                Y + 424, Black());
    }
    DrawAt(*population, X + 11, Y + 490);
    DrawPopCounts(*p, X + 12, Y + 490, false);
    DrawAt(*growthBox, X + 16, Y + 455);
    DrawAt(*migrationBox, X + W / 2 + 6, Y + 455);
    const float total = p->TotalPopSize();
    // Both rates divide by the population, so an empty province skips them and the two texts stay
    // empty.
    if (total != 0.0f) {
        // A net loss of 50 from 20000 people gives -0.25. The plus sign is added by hand, while a
        // negative number brings its own sign.
        const float migration = p->NetMigration() * 100.0f / total;
        // The translated text serves as the format, so it has to take a string first and a
        // floating point number second.
        lastMigration = FormatText(Text("HP_IMMINFO"), migration >= 0.0f ? "+" : "",
                                   static_cast<double>(migration));
        Right(FontProforma12, lastMigration, X + 206, Y + 460, White());
        SetGaugeFrame(X + 206, Y + 460, migration);
        const float growth = p->monthlyGrowth * 100.0f / total;
        lastGrowth =
            FormatText(Text("HP_POPINFO"), growth >= 0.0f ? "+" : "", static_cast<double>(growth));
        Right(FontProforma12, lastGrowth, X + 94, Y + 460, White());
        SetGaugeFrame(X + 94, Y + 460, growth);
    }
    return 0;
}

int CProvinceDetailWindow::HandleEvent(CZUEvent* message) {
    if (!message || !m_Owner) return 0;
    if (message->GetId() == kMessageMonth || message->GetId() == kMessageRefreshWindows) {
        // Reopens only while this window is the current one, so the message does not pull the
        // player back from another window.
        if (m_Owner->GetCurrentWindowId() == 5) {
            // Set before reopening, because OnOpen reads the pending subject to find its province.
            m_Owner->SetSubject(kIdTypeProvince, m_Province);
            m_Owner->OpenWindow(5, true);
        }
    }
    // Looked up only now, since reopening above can have changed m_Province.
    CProvince* p = ProvinceOf(m_Province);
    if (!p || !p->owner) return CInfoWindow::HandleEvent(message);
    CCountry& player = *m_Owner;
    // Holds the answer of the last control asked. Once it is not 0 the remaining controls are
    // skipped, so one event does not press two buttons.
    int b = 0;
    if (CBuilding* r = p->resourceBuilding) {
        // Without a state there is no pop to choose, and the null pointer disables the button
        // below.
        CPop* pop = p->state ? p->state->FindBestPop(r) : nullptr;
        SetEnabled(*addWorker, pop && r->CanEmploy(pop));
        // The answer is not kept, only the click counts, so an event that is no click here goes on
        // to the other controls.
        addWorker->HandleEvent(message);
        if (addWorker->clicked) {
            player.PostAddFactoryWorkers(*r, pop);
            PlayWidgetSound(22);
            return 0;
        }
        SetEnabled(*expand, player.CanUseBuilding(*r));
        b = expand->HandleEvent(message);
        if (expand->clicked) player.PostExpandBuilding(*r);
        // The panel lies beneath the expand and worker buttons, so it is asked after them.
        // Otherwise a click on a button would also open the building's window.
        if (b == 0) {
            b = resourcePanel->HandleEvent(message);
            if (resourcePanel->clicked) {
                // The building becomes the subject before window 16 opens, so that window knows
                // what to show.
                const CObjectId id = r->GetId();
                m_Owner->SetSubject(id.type, id.id);
                m_Owner->OpenWindow(16, false);
                return b;
            }
        }
    }
    const int policy = EconomicPolicy(player);
    SetEnabled(*navalBaseButton, player.CanBuildNavalBase(m_Province, false, false));
    // An economic policy of 0 bars the player from building railroads even if the province would
    // allow one. The tooltip gives this reason first.
    SetEnabled(*railroadButton, player.CanBuildRailroad(m_Province, false, false) && policy != 0);
    // The clicked flag is read only right after the button's own HandleEvent, so an old click is
    // not posted again.
    if (b == 0) {
        b = railroadButton->HandleEvent(message);
        if (railroadButton->clicked) player.PostBuildRailroad(m_Province, 0, 0);
    }
    if (b == 0) {
        b = navalBaseButton->HandleEvent(message);
        if (navalBaseButton->clicked) player.PostProvinceImprovement(m_Province, 0);
    }
    SetEnabled(*fortButton,
               player.CanBuildInProvince(kProjectFort, m_Province, false, false, false));
    if (b == 0) {
        b = fortButton->HandleEvent(message);
        if (fortButton->clicked) player.PostBuildInProvince(kProjectFort, m_Province, 0);
    }
    if (b == 0) {
        b = population->HandleEvent(message);
        if (population->clicked) m_Owner->OpenWindow(39, false);
    }
    // The base window gets only what no control has taken.
    return b ? b : CInfoWindow::HandleEvent(message);
}

// Moves to the next or previous province of the same state and wraps around at the ends. The
// window is reopened on it and the map scrolls there.
void CProvinceDetailWindow::Step(int direction) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p || !p->state || p->state->IsEmpty() || !m_Owner) return;
    std::vector<int> ids;
    for (CProvince* q : *p->state)
        if (q) ids.push_back(q->number);
    if (ids.empty()) return;
    auto at = std::find(ids.begin(), ids.end(), m_Province);
    const int n = static_cast<int>(ids.size());
    // A province not found in its state's list is treated as the first entry.
    int index = at == ids.end() ? 0 : static_cast<int>(at - ids.begin());
    // Adding n keeps the value from going negative, as % would keep the minus sign: with four
    // provinces, index 0 and direction -1 give 3 % 4 = 3. This holds for steps back of at most n.
    index = (index + direction + n) % n;
    // Selected before the window reopens, because OnOpen falls back on the selection when no
    // subject is pending.
    SelectProvince(ids[static_cast<size_t>(index)]);
    m_Owner->OpenWindow(5, true);
    const SPoint centre = GetProvince(ids[static_cast<size_t>(index)])->mapPoint;
    ScrollMapTo(centre.x, centre.y);
    InvalidateMap();
}

const char* CProvinceDetailWindow::GetInstantTooltip(int mx, int my) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p || !m_Owner) return nullptr;
    const CCountry& player = *m_Owner;
    m_Tooltip.clear();
    auto missing = [&](const CPrice& price) { return price.Shortfall(player).Describe(); };
    const CProvinceProject* project = p->project;
    if (Over(*railroadButton, mx, my)) {
        CPrice price;
        player.GetRailroadPrice(price, m_Province);
        // Gives the first reason that applies: the policy, then a possible order with its price, a
        // railroad already under way with its date, another project in the way, and a lack of
        // means. The last text remains when the province has reached the player's railroad level.
        if (EconomicPolicy(player) == 0)
            m_Tooltip = FormatText(Text("RAIL_IRO_LAISSEZ_FAIRE"), price.Describe());
        else if (player.CanBuildRailroad(m_Province, false, false))
            m_Tooltip = FormatText(Text("RAIL_IRO_0"), price.Describe());
        else if (project && project->kind == kProjectRailroad)
            m_Tooltip = FormatText(Text("RAIL_IRO_4"), p->GetName(), FormatGameDate(project->due));
        else if (project)
            m_Tooltip = Text("RAIL_IRO_3");
        else if (p->railroadLevel < player.railroadLevel)
            m_Tooltip = FormatText(Text("RAIL_IRO_2"), missing(price));
        else
            m_Tooltip = Text("RAIL_IRO_1");
    } else if (p->harbour && Over(*navalBaseButton, mx, my)) {
        CPrice price;
        player.GetProjectPrice(price, kProjectNavalBase, m_Province);
        // As for railroads, but the level limit is tested before the price, so the missing means
        // are named only when the level would allow another step.
        if (player.CanBuildNavalBase(m_Province, false, false))
            m_Tooltip = FormatText(Text("NAVALBASE_IRO_0"), price.Describe());
        else if (project && project->kind == kProjectNavalBase)
            m_Tooltip =
                FormatText(Text("NAVALBASE_IRO_4"), p->GetName(), FormatGameDate(project->due));
        else if (project)
            m_Tooltip = Text("NAVALBASE_IRO_3");
        else if (NavalBaseLevel(*p) >= player.railroadLevel)
            m_Tooltip = Text("NAVALBASE_IRO_1");
        else
            m_Tooltip = FormatText(Text("NAVALBASE_IRO_2"), missing(price));
    } else if (Over(*topology, mx, my)) {
        m_Tooltip = TopologyName(p->topology) ? TopologyName(p->topology) : "";
    } else if (Over(*vegetation, mx, my)) {
        m_Tooltip = VegetationName(p->vegetation) ? VegetationName(p->vegetation) : "";
    } else if (Over(*fort, mx, my)) {
        m_Tooltip = Text(LevelKey("FORT_IRO", p->GetLandFortLevel(), 6).c_str());
    } else if (Over(*goods, mx, my)) {
        m_Tooltip = GoodsInfoText(&player, p->goods);
    } else if (Over(*railroad, mx, my)) {
        m_Tooltip = Text(LevelKey("TRAIN_IRO", p->railroadLevel, 5).c_str());
    } else if (p->harbour && Over(*navalBase, mx, my)) {
        m_Tooltip = Text(LevelKey("NAVALBASE_IRO", NavalBaseLevel(*p), 5).c_str());
    } else if (Over(*fortButton, mx, my)) {
        CPrice price;
        player.GetProjectPrice(price, kProjectFort, m_Province);
        // The next level must not exceed the player's fort level: with a fort of 2 and a limit of
        // 2, 2 is less than 3 and FORT_IRO_1 is shown.
        if (player.CanBuildInProvince(kProjectFort, m_Province, false, false, false))
            m_Tooltip = FormatText(Text("FORT_IRO_0"), price.Describe());
        else if (project && project->kind == kProjectFort)
            m_Tooltip = FormatText(Text("FORT_IRO_4"), p->GetName(), FormatGameDate(project->due));
        else if (project)
            m_Tooltip = Text("RAIL_IRO_3");
        else if (player.fortLevel < p->GetLandFortLevel() + 1)
            m_Tooltip = Text("FORT_IRO_1");
        else
            m_Tooltip = FormatText(Text("FORT_IRO_2"), missing(price));
    } else if (Over(*lifeBox, mx, my) || Over(*lifeRating, mx, my)) {
        m_Tooltip = FormatText("%s: %d%%", Text("HPOP_LIFE"), p->lifeSustainability);
    } else if (Over(*migrationBox, mx, my)) {
        m_Tooltip = p->MigrationTooltip();
    } else if (p->corruptionBuilding && Over(*crimeBox, mx, my)) {
        const char* text = BuildingTypeDescription(p->corruptionBuilding->GetType());
        m_Tooltip = text ? text : "";
    } else if (p->resourceBuilding && Over(*expand, mx, my)) {
        const CBuilding& r = *p->resourceBuilding;
        CPrice cost;
        GetBuildingExpansionCost(cost, r.GetType(), player);
        // Reasons run from a building that does not operate, through one under construction with
        // its date and a primitive country, down to missing means, so the price is named only if
        // nothing else is in the way.
        if (player.CanUseBuilding(r))
            m_Tooltip = FormatText(Text("RGO_IRO_0"), cost.Describe());
        else if (!r.IsOperating())
            m_Tooltip = Text("RGO_IRO_1");
        else if (r.IsUnderConstruction())
            m_Tooltip = FormatText(Text("RGO_IRO_2"), FormatGameDate(r.completionDate));
        else if (player.primitive)
            m_Tooltip = Text("RGO_IRO_3");
        else
            m_Tooltip = FormatText(Text("RGO_IRO_4"), missing(cost));
    } else if (p->resourceBuilding && p->state && Over(*addWorker, mx, my)) {
        // A button that can be used gets no text from this branch. The limit is five workers per
        // level, so a building of level 2 is full at 10.
        const CBuilding& r = *p->resourceBuilding;
        const CPop* pop = p->state->FindBestPop(&r);
        if (!pop || !r.AcceptsPopType(pop))
            m_Tooltip = Text("RGOW_IRO_1");
        else if (r.IsUnderConstruction())
            m_Tooltip = Text("RGOW_IRO_2");
        else if (r.GetWorkerCount() >= 5 * static_cast<int>(r.level))
            m_Tooltip = Text("RGOW_IRO_3");
        else if (!r.IsOperating())
            m_Tooltip = Text("RGOW_IRO_4");
    }
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

const char* CProvinceDetailWindow::GetDelayedTooltip(int mx, int my) {
    CProvince* p = ProvinceOf(m_Province);
    if (!p) return nullptr;
    // The buttons come first, and the terrain pictures follow with their long descriptions.
    if (Over(*railroadButton, mx, my)) return Text("RAIL_DRO_0");
    if (p->harbour && Over(*navalBaseButton, mx, my)) return Text("NAVALBASE_DRO_0");
    if (Over(*topology, mx, my)) return TopologyDesc(p->topology);
    if (Over(*vegetation, mx, my)) return VegetationDesc(p->vegetation);
    return nullptr;
}

CObjectId CProvinceDetailWindow::GetSubject() const {
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

// ---- CSeaZoneWindow
// ------------------------------------------------------------------------------

CSeaZoneWindow::CSeaZoneWindow(CPlayerCountry* owner) : CInfoWindow(owner) {}

// Collects the different owners of neighbouring provinces in the order they are met, ten at most.
// Draw and the tooltip both call it, so an index means the same shield in both.
std::vector<int> CSeaZoneWindow::NeighbourOwners(int province) {
    std::vector<int> owners;
    const CProvince* p = ProvinceOf(province);
    if (!p) return owners;
    for (int i = 0; i < p->adjacencyCount && owners.size() < 10; ++i) {
        const CProvince* n = ProvinceOf(p->adjacency[i].neighbour);
        // Neighbours without an owner, such as other sea zones, add nothing.
        if (!n || !n->owner) continue;
        const int owner = n->owner->GetIndex();
        if (std::find(owners.begin(), owners.end(), owner) == owners.end()) owners.push_back(owner);
    }
    return owners;
}

int CSeaZoneWindow::OnOpen() {
    if (!m_Owner) return 0;
    // Remembered before window 0 opens in place of this one, so the sea zone is still known
    // afterwards.
    m_Owner->rememberedProvince = SelectedProvince();
    m_Owner->OpenWindow(0, true);
    return 0;
}

int CSeaZoneWindow::HandleEvent(CZUEvent* message) {
    const CProvince* p = ProvinceOf(SelectedProvince());
    // A river province has no sheet here, so any event moves on to window 0.
    if (p && p->topology == kTopologyRiver && m_Owner) {
        m_Owner->OpenWindow(0, true);
        return 0;
    }
    return CInfoWindow::HandleEvent(message);
}

int CSeaZoneWindow::Draw(int) {
    const CProvince* p = ProvinceOf(SelectedProvince());
    if (!p) return 0;
    const int X = x, Y = y;
    Centred(FontCorvanell36, p->GetName(), X + 112, Y + 20, White(), true);
    Centred(FontProformaB12, Text("SEA_CLEAR"), X + 112, Y + 165, Caption(), true);
    // Stand-in: the sea zone's wind value of the map tables replaces the
    // province table's eleventh column once it is read.
    const int wind = p->dataColumn11;
    Centred(FontProformaB12, FormatText(Text("SEA_WIND"), wind * 5), X + 112, Y + 180, Caption(),
            true);
    const std::vector<int> owners = NeighbourOwners(p->number);
    for (size_t i = 0; i < owners.size(); ++i) {
        CSprite shield(GetShieldBitmapName(owners[i]));
        shield.SetPalette(::GetPalette("shield palette.bmp"));
        shield.SetFrameCount(4);
        shield.SetFrame(0);
        // Kept for the tooltip, which needs the spacing but has no sprites of its own. The frame
        // count is set first, since the width of a frame depends on it.
        shieldWidth = shield.GetFrameWidth();
        DrawAt(shield, X + 16 + static_cast<int>(i) * shieldWidth, Y + 230);
    }
    Centred(FontProformaB12, Text("SEA_NATIONAL"), X + 112, Y + 220, Caption(), true);
    if (m_Owner) m_Owner->SetTitleText(p->GetName());
    return 0;
}

const char* CSeaZoneWindow::GetInstantTooltip(int mx, int my) {
    // A width of 0 means there are no shields to point at. The height band matches the shields
    // drawn from y + 230.
    if (!(my > y + 230 && my < y + 260) || shieldWidth <= 0) return nullptr;
    const std::vector<int> owners = NeighbourOwners(SelectedProvince());
    for (size_t i = 0; i < owners.size(); ++i) {
        // The same formula as in Draw: with shields 30 pixels wide, the third starts at x + 16 +
        // 60 = x + 76.
        const int left = x + 16 + static_cast<int>(i) * shieldWidth;
        if (mx > left && mx < left + shieldWidth) {
            m_Tooltip = GetCountryByIndex(owners[i])->GetName();
            return m_Tooltip.c_str();
        }
    }
    return nullptr;
}
