/*
 * Shows the selected province's pops as a scrolling list and one pop in detail, and posts
 * conversions, demobilisations and splits to the owning country. Rows and the detail window keep a
 * pop's id and look the pop up for each event, draw and tooltip, so a pop that has gone yields
 * nothing instead of a dangling pointer. The list window refills its rows when the province's pop
 * count changes. In the detail window, Layout places the buttons the pop's type allows,
 * HandleEvent sets their enabled state and posts commands, and the tooltips later read that state.
 * Draw records where the needs stand so that the tooltips can find them again.
 */
#include "windows/PopListWindow.h"

#include <vector>

#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "gfx/ScrollList.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "windows/PopulationWindow.h"
#include "windows/WindowKit.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopNeeds.h"
#include "world/PopShares.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"

using namespace windowkit;

namespace {

// Indexed by the target pop type: button i of the info window carries key i and posts a conversion
// to type i, so the order must match the pop type numbers.
constexpr const char* kConvertKeys[CPopInfoWindow::kTypes] = {
    "PL_CONVERT_ARISTOCRATS", "PL_CONVERT_OFFICERS", "PL_CONVERT_CLERGYMEN", "PL_CONVERT_CAPITALISTS",
    "PL_CONVERT_CLERKS",      "PL_CONVERT_CRAFTSMEN", "PL_CONVERT_SOLDIERS",  "PL_CONVERT_FARMERS",
    "PL_CONVERT_LABOURERS",   "PL_CONVERT_SLAVES"};
constexpr const char* kRule = "-----------------------------\n";

// The name lookups may answer null, which must not reach a std::string; an empty text is shown
// instead.
std::string OrEmpty(const char* text) {
    return text ? text : "";
}

// Guards each use of a pop type as a sprite frame or a table index.
bool IsPopType(int type) {
    return type >= 0 && type < kPopTypeCount;
}

// The left and top edges count as inside, the right and bottom ones do not, so touching sprites
// never both claim a point.
bool Over(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

// Enables first and then disables again if needed, so the state follows the current check and not
// the one from an earlier event.
void SetEnabled(CButton& button, bool on) {
    button.Enable();
    if (!on) DisableButton(button);
}

// "+" before a rise, nothing before a fall (its minus is the number's).
const char* Sign(float change) {
    return change > 0.0f ? "+" : "";
}

// The province the pop windows judge a pop in: the selected one, else the
// pop's own.
CProvince* JudgedProvince(const CPop& pop) {
    // The selected province wins even when the pop lives in another one; the pop's own province,
    // which may be null, is only the fallback.
    if (CProvince* p = ProvinceOf(SelectedProvince())) return p;
    return pop.province;
}

} // namespace

std::string PopWorkplaceText(const CPop& pop) {
    // Tested before the employer, so an upper class pop shows dashes even if an employer is set.
    if (pop.IsUpperClass()) return "----------------";
    if (pop.employer) {
        // A building type without a name falls through to the "UNEMPLOYED" text.
        if (const char* name = BuildingTypeName(pop.employer->GetType())) return name;
    }
    return Text("UNEMPLOYED");
}

bool DrawPopRebelMark(const CPop& pop, int x, int y) {
    if (pop.rebelUnit.IsNull()) return false;
    // The unit's id can outlive the unit. It counts as existing if either lookup knows it; a stale
    // id draws no mark.
    if (!CIdTable::FindById(pop.rebelUnit) && !FindObjectById(pop.rebelUnit)) return false;
    if (!GetCountryByIndex(kCountryRebels)) return false;
    CSprite flag(GetFlagBitmapName(kCountryRebels));
    DrawAt(flag, x, y);
    return true;
}

// ---- CPopListRow -------------------------------------------------------------------------------

CPopListRow::CPopListRow(const CObjectId& id) : pop(id) {
    face = std::make_unique<CDrawnButton>(198, 56, nullptr);
    icons.reset(Strip("gfx\\interface\\pops.bmp", 10));
}

CPopListRow::~CPopListRow() = default;

// The two pixels beyond the face's height leave a gap between neighbouring rows.
int CPopListRow::GetHeight() const {
    return face->GetHeight() + 2;
}

int CPopListRow::HandleEvent(CZUEvent* message) {
    // The row's place changes as the list scrolls, so the face is moved there before it tests the
    // event.
    face->SetPosition(x, y);
    return HandlePopRowEvent(pop, *face, message);
}

int CPopListRow::Draw(int) {
    const CPop* p = PopOf(pop);
    // The pop may vanish between two refills of the list; its row then stays blank until the
    // window rebuilds the rows.
    if (!p) return 0;
    DrawAt(*face, x, y);
    if (IsPopType(p->type)) {
        icons->SetFrame(p->type);
        DrawAt(*icons, x + 4, y + 4);
    }
    const uint16_t black = Black();
    // Size is stored in units of 100000 people: a size of 0.4 is written as 40000.
    Left(FontProforma12,
         FormatText("%.f %s", static_cast<double>(p->size) * 100000.0, OrEmpty(PopTypeName(p->type))),
         x + 40, y + 2, black);
    Left(FontProforma12,
         FormatText("%s - %s", OrEmpty(CultureName(p->culture)), OrEmpty(ReligionName(p->religion))), x + 40,
         y + 15, black);
    // The casts cut the fraction off instead of rounding: a militancy of 3.9 shows as 3.
    Left(FontProforma12,
         FormatText("%s (%d, %d)", OrEmpty(IdeologyName(p->ideology)), static_cast<int>(p->militancy),
                    static_cast<int>(p->consciousness)),
         x + 40, y + 28, black);
    Left(FontProforma12, PopWorkplaceText(*p), x + 40, y + 41, black);
    DrawPopRebelMark(*p, x + 170, y);
    return 0;
}

// Builds militancy first and consciousness second, each as a figure line, a rule and the causes.
// The text lives in m_Tooltip, so the pointer holds only until the next call on this row or the
// row's deletion.
const char* CPopListRow::GetInstantTooltip() const {
    const CPop* p = PopOf(pop);
    CCountry* player = GetPlayerCountry();
    if (!p || !player) return nullptr;
    CProvince* province = ProvinceOf(SelectedProvince());
    const float militancy = p->MilitancyChange(*player, province);
    const float consciousness = p->ConsciousnessChange(*player, province);
    // A militancy of 3.7 rising by 0.25 reads "3 (+0.25)"; a fall of 0.25 reads "3 (-0.25)", its
    // minus coming from the number format.
    m_Tooltip = FormatText("%s: %d (%s%.2f)\n", Text("PI_MIL"), static_cast<int>(p->militancy), Sign(militancy),
                           static_cast<double>(militancy));
    m_Tooltip += kRule;
    m_Tooltip += p->MilitancyTooltip(*player, province);
    m_Tooltip += kRule;
    m_Tooltip += FormatText("%s: %d(%s%.2f)\n", Text("PI_CON"), static_cast<int>(p->consciousness),
                            Sign(consciousness), static_cast<double>(consciousness));
    m_Tooltip += kRule;
    m_Tooltip += p->ConsciousnessTooltip(*player, province);
    return m_Tooltip.c_str();
}

// ---- CPopListWindow ----------------------------------------------------------------------------

CPopListWindow::CPopListWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_List = std::make_unique<CScrollList>(204, 510, 0, 0);
}

CPopListWindow::~CPopListWindow() {
    // The rows were made with new in FillRows and are deleted through the list, here and before
    // each refill.
    if (m_List) m_List->DeleteAllItems();
}

// Rebuilds all rows from the selected province; with no province the list ends up empty. Pointers
// to earlier rows are invalid afterwards, and the view jumps back to the top.
void CPopListWindow::FillRows() {
    m_List->DeleteAllItems();
    if (const CProvince* p = ProvinceOf(SelectedProvince()))
        for (const CPop* pop : p->pops) {
            // HandleEvent counts pops by the same rule, leaving out null entries. The two must
            // agree, or the list would refill on every event.
            if (!pop) continue;
            auto* row = new CPopListRow(pop->GetId());
            row->target = BackImage;
            m_List->AddTail(row);
        }
    m_List->ScrollToTop();
    m_List->SetPosition(x + 16, y + 32);
}

int CPopListWindow::OnOpen() {
    const CProvince* p = ProvinceOf(SelectedProvince());
    if (m_Owner)
        m_Owner->SetTitleText(FormatText(Text("POPLISTOVERVIEW"), p ? p->GetName() : ""));
    FillRows();
    return 0;
}

int CPopListWindow::RowCount() const {
    return m_List->GetCount();
}

CPopListRow* CPopListWindow::RowOf(const CObjectId& pop) {
    for (CListItem* item : *m_List) {
        // The cast holds because FillRows puts nothing but CPopListRow objects into the list.
        auto* row = static_cast<CPopListRow*>(item);
        if (row && row->pop == pop) return row;
    }
    return nullptr;
}

int CPopListWindow::HandleEvent(CZUEvent* message) {
    // The list is placed from the window's current position before it sees the event, so its hit
    // tests match a window that has moved.
    m_List->SetPosition(x + 16, y + 32);
    int answer = m_List->HandleEvent(message);
    // A delete request from the list must not travel on as this window's own answer, so it is
    // reported as an event taken.
    if (answer == kEventDeleteMe) answer = kEventTaken;
    const CProvince* p = ProvinceOf(SelectedProvince());
    int pops = 0;
    if (p)
        for (const CPop* pop : p->pops) pops += pop != nullptr;
    // The refill deletes rows, so it waits until the list has finished handling the event. It runs
    // only on a changed count, because FillRows also resets the scroll position.
    if (pops != RowCount()) FillRows();
    return answer ? answer : CInfoWindow::HandleEvent(message);
}

int CPopListWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    m_List->SetPosition(x + 16, y + 32);
    m_List->Draw(pass);
    return 0;
}

CListItem* CPopListWindow::RowAt(int px, int py) const {
    // The list's own area is tested first, so a row reaching beyond it gives no tooltip out there.
    if (!m_List->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_List)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return item;
    return nullptr;
}

const char* CPopListWindow::GetInstantTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetInstantTooltip() : nullptr;
}

const char* CPopListWindow::GetDelayedTooltip(int px, int py) {
    CListItem* row = RowAt(px, py);
    return row ? row->GetDelayedTooltip() : nullptr;
}

// ---- CPopInfoWindow ----------------------------------------------------------------------------

CPopInfoWindow::CPopInfoWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_Icons.reset(Strip("gfx\\interface\\pops.bmp", 10));
    m_Supplies = std::make_unique<CBoxPanel>(214, 202, Text("PI_SUPPLIES"));
    m_MilitancyFrame = std::make_unique<CBoxPanel>(214, 24, nullptr);
    m_ConsciousnessFrame = std::make_unique<CBoxPanel>(214, 24, nullptr);
    for (int i = 0; i < kTypes; ++i)
        m_Convert[static_cast<size_t>(i)] = std::make_unique<CTextButton>(Text(kConvertKeys[i]), &FontProforma12, 136);
    m_Demobilise = std::make_unique<CTextButton>(Text("PL_DECONVERT_SOLDIER"), &FontProforma12, 136);
    m_Split = std::make_unique<CTextButton>(Text("SPLIT_BUTTON"), &FontProforma12, 64);
    // With no pop yet, this places the frames and parks all the buttons.
    Layout(nullptr);
}

CPopInfoWindow::~CPopInfoWindow() = default;

int CPopInfoWindow::OnOpen() {
    if (m_Owner) {
        const CObjectId& pending = m_Owner->GetPendingSubject();
        // Without a pending subject the window keeps the pop it showed before.
        if (!pending.IsNull()) m_Pop = pending;
        m_Owner->SetTitleText(Text("POPINFO"));
    }
    const CPop* pop = PopOf(m_Pop);
    if (pop) RebuildNeeds(*pop);
    Layout(pop);
    return 0;
}

bool CPopInfoWindow::HasArrows() const {
    if (!m_Owner) return false;
    const auto& history = m_Owner->History();
    return history.empty() || history.back()->windowId == CPopListWindow::kId;
}

// Moves to the next or previous pop of the selected province, wrapping at both ends. With 4 pops,
// stepping back from index 0 gives (0 - 1 + 4) % 4 = 3. It leaves m_Pop alone: the new id goes to
// the owner and the window is reopened, where OnOpen takes up the pending subject.
void CPopInfoWindow::Step(int direction) {
    const CProvince* p = ProvinceOf(SelectedProvince());
    if (!p || !m_Owner) return;
    std::vector<CObjectId> pops;
    for (const CPop* pop : p->pops)
        if (pop) pops.push_back(pop->GetId());
    // Also keeps the modulo below from dividing by zero.
    if (pops.empty()) return;
    const int n = static_cast<int>(pops.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (pops[static_cast<size_t>(i)] == m_Pop) at = i;
    // A pop not in the province steps to the first or the last.
    const int next = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    const CObjectId& id = pops[static_cast<size_t>(next)];
    m_Owner->SetSubject(id.type, id.id);
    m_Owner->OpenWindow(kId, true);
}

// Positions are relative to the window, so this runs again before each event and draw. Buttons
// that do not apply are parked, which keeps them from being drawn.
void CPopInfoWindow::Layout(const CPop* pop) {
    m_MilitancyFrame->SetPosition(x + 16, y + 270);
    m_ConsciousnessFrame->SetPosition(x + 16, y + 300);
    m_Supplies->SetPosition(x + 16, y + 330);
    // -1 stands for no pop and matches none of the types tested below.
    const int type = pop ? pop->type : -1;
    if (pop && type != kPopAristocrats && type != kPopCapitalists)
        m_Split->SetPosition(x + 12, y + 126);
    else
        Park(*m_Split);
    // Soldiers get the demobilise button in place of the whole conversion column.
    if (type == kPopSoldiers) {
        for (auto& button : m_Convert) Park(*button);
        m_Demobilise->SetPosition(x + 88, y + 38);
        return;
    }
    Park(*m_Demobilise);
    // Counts only the buttons placed, so the column has no gaps: the third allowed target stands
    // at y + 28 + 40, whatever its type number.
    int row = 0;
    for (int i = 0; i < kTypes; ++i) {
        CTextButton& button = *m_Convert[static_cast<size_t>(i)];
        if (pop && IsPopConversionPath(type, i))
            button.SetPosition(x + 88, y + 28 + 20 * row++);
        else
            Park(button);
    }
}

// Fills the life, everyday and luxury records from the tables for the pop's type, scaled by the
// owner's tech factor. A good with a positive need and a positive stored share becomes negative: a
// need of 2.0 with a share of 0.25 turns into -0.5, while a share of 0 leaves 2.0.
void CPopInfoWindow::RebuildNeeds(const CPop& pop) {
    for (CPrice& need : m_Needs) need.Clear();
    // The records are already cleared here, so an unknown type shows no needs instead of the
    // previous pop's.
    if (!IsPopType(pop.type)) return;
    const float factor = m_Owner ? m_Owner->GetTechCategoryFactor() : 1.0f;
    const CPrice* tables[3] = {LifeNeeds, EverydayNeeds, LuxuryNeeds};
    for (size_t k = 0; k < 3; ++k) {
        CPrice& need = m_Needs[k];
        need = tables[k][pop.type].ScaledCopy(factor);
        // What the pop went without shows as a negative amount.
        for (int g = 0; g < CPrice::kGoods; ++g)
            if (need.goods[g] > 0.0f && popshares::Get(pop, g) > 0.0f)
                need.goods[g] = -(need.goods[g] * popshares::Get(pop, g));
    }
}

// Refreshes layout and enabled states first, then offers the event to the split button and to the
// conversion or demobilise buttons. At most one command is posted per event, and the function
// returns straight after posting it.
int CPopInfoWindow::HandleEvent(CZUEvent* message) {
    CPop* pop = PopOf(m_Pop);
    if (!pop) return kEventNotTaken;
    Layout(pop);
    CCountry* country = m_Owner;
    CProvince* province = JudgedProvince(*pop);
    auto allowed = [&](int target) {
        return country && province && country->CanConvertPop(*pop, target, *province, false);
    };
    // The split button, for every type but aristocrats and capitalists.
    int splitAnswer = kEventNotTaken;
    // The click flag is cleared before each button sees the event, so a set flag afterwards
    // belongs to this event.
    m_Split->clicked = false;
    const bool splittable = pop->type != kPopAristocrats && pop->type != kPopCapitalists;
    if (splittable) {
        // The split needs a size above 0.4, shown as 40000 people. The split tooltip tests the
        // same limit, so change both together.
        SetEnabled(*m_Split, pop->size > 0.4f);
        splitAnswer = m_Split->HandleEvent(message);
    }
    // Demobilising soldiers, converting the others.
    int answer = kEventNotTaken;
    if (pop->type == kPopSoldiers) {
        // Demobilising is a conversion to labourers, both in this check and in the command posted.
        SetEnabled(*m_Demobilise, allowed(kPopLabourers));
        m_Demobilise->clicked = false;
        answer = m_Demobilise->HandleEvent(message);
        // The command may change the pop at once on this machine: nothing
        // reads it after a post.
        if (m_Demobilise->clicked && !m_Demobilise->disabled && country) {
            country->PostConvertPop(pop, kPopLabourers, 0);
            return answer;
        }
    } else {
        for (int i = 0; i < kTypes; ++i) {
            // Must be the same test as in Layout, so that only buttons with a place on the window
            // get events.
            if (!IsPopConversionPath(pop->type, i)) continue;
            CTextButton& button = *m_Convert[static_cast<size_t>(i)];
            SetEnabled(button, allowed(i));
            button.clicked = false;
            // Once a button has answered, the later ones still get their enabled state and a
            // cleared click flag, but not the event.
            if (answer != kEventNotTaken) continue;
            answer = button.HandleEvent(message);
            if (button.clicked && !button.disabled && country) {
                country->PostConvertPop(pop, i, 0);
                return answer;
            }
        }
    }
    // Reads the pop, so it has to come before the split is posted.
    RebuildNeeds(*pop);
    // The split button saw the event earlier, but its command waits until here because the steps
    // in between still read the pop.
    if (splittable && m_Split->clicked && !m_Split->disabled && country) {
        country->PostSplitPop(pop);
        return splitAnswer;
    }
    if (answer != kEventNotTaken) return answer;
    if (splitAnswer != kEventNotTaken) return splitAnswer;
    return CInfoWindow::HandleEvent(message);
}

int CPopInfoWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    const CPop* pop = PopOf(m_Pop);
    Layout(pop);
    // The call to Layout with a null pop has already parked the buttons, so a pop that is gone
    // leaves only the base window drawn.
    if (!pop) return 0;
    // 1, 2: the rebel mark, the type icon and the split button.
    DrawPopRebelMark(*pop, x + 30, y + 28);
    if (IsPopType(pop->type)) {
        m_Icons->SetFrame(pop->type);
        DrawAt(*m_Icons, x + 30, y + 38);
    }
    // An x of -1000 or less means parked; the same test guards the other buttons.
    if (m_Split->x > -1000) m_Split->Draw(0);
    // 3: the buttons Layout placed.
    if (m_Demobilise->x > -1000) m_Demobilise->Draw(0);
    for (auto& button : m_Convert)
        if (button->x > -1000) button->Draw(0);
    // 4: size and type.
    Centred(FontProforma12, FormatText("%.f", static_cast<double>(pop->size) * 100000.0), x + 44, y + 98, White());
    Centred(FontProforma12, OrEmpty(PopTypeName(pop->type)), x + 44, y + 110, White());
    // 5: the label and value lines.
    CCountry* controller = pop->province ? pop->province->controller : nullptr;
    // Judged by the controller of the pop's own province, not by the selected province or the
    // window's owner. Without a controller the risk is 0. The line below scales it by 25, so a
    // risk of 0.1 reads 2.50%.
    const float risk = controller ? pop->GetRevoltRisk(*controller, pop->province) : 0.0f;
    const struct {
        const char* label;
        std::string value;
    } lines[] = {
        {"PI_NAT", OrEmpty(CultureName(pop->culture))},
        {"PI_REL", OrEmpty(ReligionName(pop->religion))},
        {"PI_IDE", OrEmpty(IdeologyName(pop->ideology))},
        {"PI_ISS", FormatText("%s / %s", OrEmpty(PolicyNameKey(pop->dominantIssue)),
                              OrEmpty(PolicyNameKey(pop->secondaryIssue)))},
        {"C_WORK", PopWorkplaceText(*pop)},
        {"PI_CASH", FormatText("%.2f$", static_cast<double>(pop->cash))},
        {"N_REVOLTRISK", FormatText("%.2f%%", static_cast<double>(risk) * 25.0)},
    };
    int ly = y + 152;
    for (const auto& line : lines) {
        Left(FontProforma12, Text(line.label), x + 16, ly, Label());
        Right(FontProforma12, line.value, x + 217, ly, Black());
        ly += 16;
    }
    // 6: militancy and consciousness.
    CProvince* selected = ProvinceOf(SelectedProvince());
    // Uses the selected province, as the tooltips of this window do, so the change shown and the
    // causes listed belong together.
    const float militancy = m_Owner ? pop->MilitancyChange(*m_Owner, selected) : 0.0f;
    const float consciousness = m_Owner ? pop->ConsciousnessChange(*m_Owner, selected) : 0.0f;
    DrawAt(*m_MilitancyFrame, x + 16, y + 270);
    Left(FontProforma12, Text("PI_MIL"), x + 20, y + 275, Label());
    Right(FontProforma12,
          FormatText("%d  (%s%.2f)", static_cast<int>(pop->militancy), Sign(militancy), static_cast<double>(militancy)),
          x + 210, y + 275, Black());
    DrawAt(*m_ConsciousnessFrame, x + 16, y + 300);
    Left(FontProforma12, Text("PI_CON"), x + 20, y + 305, Label());
    Right(FontProforma12,
          FormatText("%d (%s%.2f)", static_cast<int>(pop->consciousness), Sign(consciousness),
                     static_cast<double>(consciousness)),
          x + 210, y + 305, Black());
    // 7: the supplies frame with the three needs.
    DrawAt(*m_Supplies, x + 16, y + 330);
    // The order must match m_Needs as RebuildNeeds fills it: life, everyday, luxury. The y values
    // are offsets from the window's top for the heading and the goods below it.
    const struct {
        const char* key;
        float satisfaction;
        int textY, recordY;
    } needs[3] = {{"POP_LIFE", pop->lifeSatisfaction, 343, 365},
                  {"POP_EVERY", pop->everydaySatisfaction, 406, 425},
                  {"POP_LUXURY", pop->luxurySatisfaction, 466, 485}};
    for (size_t k = 0; k < 3; ++k) {
        Left(FontProforma12, FormatText("%s: %.f%%", Text(needs[k].key), static_cast<double>(needs[k].satisfaction) * 100.0),
             x + 26, y + needs[k].textY, Black());
        // Kept for GetInstantTooltip, which looks for a good's tooltip at the place where the
        // record was last drawn.
        needX[k] = x + 20;
        needY[k] = y + needs[k].recordY;
        DrawPrice(m_Needs[k], needX[k], needY[k], false, nullptr);
    }
    Line(x + 24, y + 404, x + 224, y + 404, Label());
    Line(x + 24, y + 464, x + 224, y + 464, Label());
    return 0;
}

// Gives the price for an enabled button and the reason for a disabled one. The enabled state is
// the one HandleEvent last set. The reasons are tried in order and the first match wins, so moving
// a check changes the text shown when several apply.
std::string CPopInfoWindow::ConvertTooltip(const CPop& pop, int type) const {
    const CPrice& cost = PopConversionCost(type);
    const CTextButton& button = *m_Convert[static_cast<size_t>(type)];
    if (!button.disabled) {
        // Any positive cash, manpower, leadership or good counts as a cost; if all are zero the
        // text says there is none.
        const bool costs = cost.cash > 0.0f || cost.manpower > 0.0f || cost.leadership > 0.0f ||
                           [&cost] {
                               for (float amount : cost.goods)
                                   if (amount > 0.0f) return true;
                               return false;
                           }();
        if (!costs) return Text("PL_NOCOST");
        return FormatText(Text("PL_CON_IRO_1"), cost.Describe());
    }
    const CCountry* country = m_Owner;
    if (!country) return "";
    // Control comes before the policy reasons and is judged by the pop's own province.
    if (!pop.province || pop.province->controller != country) return Text("PL_CON_NOCONTROL");
    const std::string described = cost.Describe();
    auto reason = [&described](const char* key) { return FormatText(Text(key), described); };
    // Looks at the target type only. The checks below that use pop.type ask about the type the pop
    // has now, so leaving and joining the military have separate reasons.
    const bool military = type == kPopSoldiers || type == kPopOfficers;
    const bool accepted = popsupport::AcceptsCulture(*country, pop.culture);
    if (const CParty* party = popsupport::RulingParty(*country)) {
        if ((pop.type == kPopSoldiers || pop.type == kPopOfficers) && party->warPolicy == kPolicyJingoism)
            return reason("PL_CON_2");
        if (military && party->warPolicy == kPolicyPacifism) return reason("PL_CON_1");
        if (type == kPopClergymen && (party->religiousPolicy == 9 || party->religiousPolicy == 8))
            return reason("PL_CON_3");
        if (pop.type == kPopClergymen && party->religiousPolicy == kPolicyMoralism) return reason("PL_CON_4");
        if (type == kPopCapitalists && (party->economicPolicy == 2 || party->economicPolicy == 3))
            return reason("PL_CON_5");
        if (pop.type == kPopCapitalists && party->economicPolicy == 0) return reason("PL_CON_6");
        if (!accepted && party->citizenshipPolicy != kPolicyFullCitizenship) return reason("PL_CON_7");
    }
    // Reached with or without a ruling party, so the culture rule for military targets applies
    // even when no party was found.
    if (military && !accepted) return reason("PL_CON_8");
    // With no rule matched, the refusal is put down to the price: the full cost is followed by
    // what the country still lacks.
    return reason("PL_CON_IRO_0") + Text("PL_CON_ERR") + cost.Shortfall(*country).Describe();
}

// Tries the buttons first, then the two frames, then the goods of the needs; each later step runs
// only while the text is still empty. The returned pointer is into m_Tooltip and lasts until the
// next call.
const char* CPopInfoWindow::GetInstantTooltip(int px, int py) {
    const CPop* pop = PopOf(m_Pop);
    if (!pop) return nullptr;
    m_Tooltip.clear();
    if (Over(*m_Split, px, py)) {
        m_Tooltip = Text(pop->size > 0.4f ? "SPLIT_BUTTON_TOOL_TIP_OK" : "SPLIT_BUTTON_TOOL_TIP_FAIL");
    } else if (Over(*m_Demobilise, px, py)) {
        const CParty* party = m_Owner ? popsupport::RulingParty(*m_Owner) : nullptr;
        if (!m_Demobilise->disabled)
            m_Tooltip = Text("PL_DEMOB_IRO_1");
        else
            m_Tooltip = Text(party && party->warPolicy == kPolicyJingoism ? "PL_CON_2" : "PL_DEMOB_IRO_0");
    } else {
        for (int i = 0; i < kTypes; ++i)
            if (Over(*m_Convert[static_cast<size_t>(i)], px, py)) {
                m_Tooltip = ConvertTooltip(*pop, i);
                break;
            }
    }
    if (m_Tooltip.empty() && m_Owner) {
        CProvince* selected = ProvinceOf(SelectedProvince());
        if (Over(*m_MilitancyFrame, px, py))
            m_Tooltip = pop->MilitancyTooltip(*m_Owner, selected);
        else if (Over(*m_ConsciousnessFrame, px, py))
            m_Tooltip = pop->ConsciousnessTooltip(*m_Owner, selected);
    }
    // The empty test in the loop condition stops at the first need record that has a tooltip under
    // the cursor.
    for (size_t k = 0; k < 3 && m_Tooltip.empty(); ++k)
        m_Tooltip = PriceTooltipAt(m_Needs[k], px, py, needX[k], needY[k], false);
    return m_Tooltip.empty() ? nullptr : m_Tooltip.c_str();
}

// The window is made with new and nothing here keeps the pointer, so the caller has to take charge
// of it.
CPanelWindow* MakePopWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CPopListWindow::kId: return new CPopListWindow(owner);
    case CPopInfoWindow::kId: return new CPopInfoWindow(owner);
    default: return nullptr;
    }
}
