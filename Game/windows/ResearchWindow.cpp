/*
 * Builds, draws and runs the window in which a country chooses its research, and creates that
 * window and its siblings by id. Opening it runs RefreshList, which turns the offered technologies
 * into rows and writes the current project's effects. Whether the owner has a project then decides
 * which of the two lists is drawn and given events. Starting research goes out through the player
 * country and replacing the school through broadcast events; neither is written to the country
 * here. Layout runs before events and drawing, so hit tests and pictures share positions.
 */
#include "windows/ResearchWindow.h"

#include <algorithm>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "windows/DeploymentWindow.h"
#include "windows/RecruitWindows.h"
#include "windows/TechShareWindow.h"
#include "windows/TechWindows.h"
#include "windows/UnitBuildWindow.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Politics.h"
#include "world/Technology.h"

namespace {

constexpr int kIdSetTechSchool = 364;
constexpr int kIdAddPrestige = 411;
constexpr int kTechSchools = 6;

uint32_t g_InterfaceSeed = 0x5EEDu;

const char* Tip(std::string text) { return econwin::Tooltip(std::move(text)); }

// Without a current date the count is 0, so ProgressFill sees the project's whole day count as
// still remaining.
int TodayCount() {
    const CDate* now = HookCurrentDate();
    return now ? now->DayCount() : 0;
}

} // namespace

int InterfaceRandom() {
    // The unsigned product wraps modulo 2^32, which the formula relies on; bits 16 to 30 become
    // the answer, 0 to 32767. From the initial seed 24301 the new state is 908293628 and the first
    // answer 13859.
    g_InterfaceSeed = g_InterfaceSeed * 214013u + 2531011u;
    return static_cast<int>((g_InterfaceSeed >> 16) & 0x7FFF);
}

void SeedInterfaceRandom(uint32_t seed) { g_InterfaceSeed = seed; }

// Ids without a case here go to MakeUnitBuildWindow and its answer is passed on, so callers must
// be ready for null.
CPanelWindow* MakeTechWindow(int id, CPlayerCountry* owner) {
    switch (id) {
    case CResearchWindow::kId: return new CResearchWindow(owner);
    case CIndustryTechWindow::kId: return new CIndustryTechWindow(owner);
    case CTechInfoWindow::kId: return new CTechInfoWindow(owner);
    case CTechShareWindow::kId: return new CTechShareWindow(owner);
    case CRecruitmentWindow::kId:
    case CReserveWindow::kId: return MakeRecruitWindow(id, owner);
    case CDeploymentListWindow::kId: return new CDeploymentListWindow(owner);
    default: return MakeUnitBuildWindow(id, owner);
    }
}

// ---- CResearchRow ----------------------------------------------------------------------------

CResearchRow::CResearchRow(CResearchWindow* window, const CObjectId& tech)
    : technology(tech), m_Window(window) {
    // The icon comes first because the name button takes its height from it, plus 16 pixels.
    books = std::make_unique<CSprite>("gfx\\interface\\books_btn.bmp");
    const CTechnology* record = FindTechnology(technology);
    // A technology that can't be found still gets a row, with an empty caption; Draw then paints
    // nothing for it.
    const std::string caption = record ? record->GetName() : "";
    name = std::make_unique<CDrawnButton>(214, books->GetHeight() + 16, &caption);
    start = std::make_unique<CTextButton>(CTextDb::GetText("TECHWIN_START"), &FontProformaB12, 172);
}

CResearchRow::~CResearchRow() = default;

int CResearchRow::GetHeight() const { return name->GetHeight() + 2; }

bool CResearchRow::OverBooks(int px, int py) const {
    // These offsets must match those Draw gives the icon, since the test works from the row's
    // position and not from the sprite's. For a row at 16, 108 the icon starts at 24, 120.
    const int bx = x + 8, by = y + 12;
    return px >= bx && px < bx + books->GetFrameWidth() && py >= by && py < by + books->GetHeight();
}

int CResearchRow::Draw(int pass) {
    if (!FindTechnology(technology)) return 0;
    name->SetPosition(x, y);
    // The name button is the backdrop: the icon and the start button are painted over it, so it
    // has to be drawn first.
    name->Draw(pass);
    books->SetPosition(x + 8, y + 12);
    books->Draw(pass);
    start->SetPosition(x + books->GetFrameWidth() + 14, y + 15);
    start->Draw(pass);
    return 0;
}

int CResearchRow::HandleEvent(CZUEvent* message) {
    // The buttons sit where the row is now, also before its first draw.
    name->SetPosition(x, y);
    start->SetPosition(x + books->GetFrameWidth() + 14, y + 15);
    CPlayerCountry* player = m_Window->GetOwner();
    CTechnology* record = FindTechnology(technology);
    // The start button lies on top of the name button and so is asked first; otherwise a click on
    // it could also count as a click on the name.
    int answer = start->HandleEvent(message);
    if (start->clicked && record && player) {
        player->PostStartResearch(record->GetId(), record->IsApplication() ? 1 : 0);
        player->OpenWindow(CResearchWindow::kId, true);
        return kEventTaken;
    }
    if (answer != kEventNotTaken) return answer;
    answer = name->HandleEvent(message);
    if (name->clicked && record && player) {
        // The subject tells the info window which technology to show, so it is set before that
        // window is opened.
        player->SetSubject(record->GetId().type, record->GetId().id);
        player->OpenWindow(CTechInfoWindow::kId, false);
        return kEventTaken;
    }
    return answer;
}

const char* CResearchRow::GetInstantTooltip() const {
    CTechnology* record = FindTechnology(technology);
    if (!record) return nullptr;
    return Tip(TechAllTooltip(*record, m_Window->GetOwner()));
}

const char* CResearchRow::GetDelayedTooltip() const {
    CTechnology* record = FindTechnology(technology);
    if (!record) return nullptr;
    return Tip(record->GetDescription());
}

// ---- CResearchWindow -------------------------------------------------------------------------

CResearchWindow::CResearchWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    const int width = GetFrameWidth();
    m_Rows = std::make_unique<CScrollList>(width - 38, 250, 0, 0);
    m_Effects = std::make_unique<CScrollList>(204, 138, 0, 0);
    m_Effects->font = &FontProforma12;
    // The header gives the button and icon arrays five slots each, as it does the counts, so
    // kTechCategoryCount must not exceed five. The icon image holds five frames, and each category
    // shows the frame of its own index.
    for (int i = 0; i < kTechCategoryCount; ++i) {
        m_CategoryButtons[i] = std::make_unique<CDrawnButton>(width - 34, 40, nullptr);
        m_CategoryIcons[i] = std::make_unique<CSprite>("gfx\\interface\\techicons1.bmp");
        m_CategoryIcons[i]->SetFrameCount(5);
        m_CategoryIcons[i]->SetFrame(i);
    }
    m_Progress = std::make_unique<CSprite>("gfx\\interface\\tech_progress.bmp");
    m_SchoolBox = std::make_unique<CBoxPanel>(214, 60, CTextDb::GetText("TECHWIN_INTE"));
    m_Replace = std::make_unique<CTextButton>(CTextDb::GetText("TECHWIN_FIRE"), &FontProforma12, 0);
    // Layout uses all the widgets, so it can run only once they have been created.
    Layout();
}

CResearchWindow::~CResearchWindow() {
    // The rows were allocated in RefreshList and are freed here, before the lists that hold them
    // go.
    if (m_Rows) m_Rows->DeleteAllItems();
    if (m_Effects) m_Effects->DeleteAllItems();
}

// Only the first project in the queue counts. Null means no owner or nothing under research, and
// this answer switches events, drawing and tooltips between the effects and the offered rows.
CTechProject* CResearchWindow::CurrentProject() const {
    if (!m_Owner || m_Owner->researchProjects.IsEmpty()) return nullptr;
    return m_Owner->researchProjects.First()->value;
}

void CResearchWindow::Layout() {
    const int width = GetFrameWidth();
    m_Replace->SetPosition(x + (width - m_Replace->GetFrameWidth()) / 2, y + 52);
    m_SchoolBox->SetPosition(x + 16, y + 22);
    m_Effects->SetPosition(x + 16, y + 188);
    m_Rows->SetPosition(x + 16, y + 108);
    for (int i = 0; i < kTechCategoryCount; ++i) {
        // The buttons are 40 high, so a step of 44 leaves a gap of 4 between them; category 2
        // starts at y + 441.
        const int top = y + 353 + 44 * i;
        m_CategoryButtons[i]->SetPosition(x + 16, top);
        m_CategoryIcons[i]->SetPosition(x + 18, top);
    }
    m_Progress->SetPosition(x + (width - m_Progress->GetFrameWidth()) / 2, y + 157);
}

int CResearchWindow::OnOpen() {
    RefreshList();
    if (m_Owner) m_Owner->SetTitleText(CTextDb::GetText("TECH_RES_SCREEN"));
    return 0;
}

void CResearchWindow::RefreshList() {
    m_Rows->DeleteAllItems();
    if (m_Owner)
        for (int c = 0; c < kTechCategoryCount; ++c) {
            const CTechCategory* category = GetTechCategory(c);
            if (!category) continue;
            // The list itself is deleted below, but not the technologies it points to. A row keeps
            // only the id and looks the technology up again on each use, so it can outlast the
            // record.
            CList<CTechnology*>* offer = CollectTechApps(*category, *m_Owner, false);
            if (!offer) continue;
            for (CTechnology* tech : *offer) {
                if (!tech) continue;
                auto* row = new CResearchRow(this, tech->GetId());
                row->target = BackImage;
                m_Rows->AddTail(row);
            }
            delete offer;
        }
    m_Rows->ScrollToTop();
    // Cleared even when no project follows, so that the effects of a finished one don't linger.
    m_Effects->DeleteAllItems();
    if (CTechProject* project = CurrentProject(); project && project->technology) {
        m_Effects->shadow = false;
        m_Effects->AddWrappedText(TechAllTooltip(*project->technology, m_Owner), windowkit::Black());
        m_Effects->ScrollToTop();
    }
    Layout();
}

// Draws again until the school differs from the current one. With the initial seed the first draw
// is 13859, and 13859 % 6 gives school 5: a country with school 2 gets it at once, one with school
// 5 draws again.
int CResearchWindow::DrawNewSchool(int current) {
    int school = current;
    // A current school outside the six would never be drawn; any draw then
    // differs from it after the first.
    while ((school = InterfaceRandom() % kTechSchools) == current) {
    }
    return school;
}

// The fill follows the days left until the project's date, not the cost already paid. A technology
// of 100 days with 25 left, on a bar image 202 wide, gives 0.75 of 200, so 150 pixels.
int CResearchWindow::ProgressFill(const CTechProject& project, int today) const {
    if (!project.technology) return 0;
    const float total = project.technology->time;
    // Keeps the division below from a zero time; written this way round, the test turns away a NaN
    // as well.
    if (!(total > 0.0f)) return 0;
    const float remaining = static_cast<float>(project.date.DayCount() - today);
    // A project past its date keeps the bar full, never beyond its length.
    const float fraction = std::clamp((total - remaining) / total, 0.0f, 1.0f);
    const int length = static_cast<int>(static_cast<float>(m_Progress->GetFrameWidth() - 2) * fraction);
    // A bar image narrower than 2 pixels would make the length negative.
    return std::max(length, 0);
}

int CResearchWindow::HandleEvent(CZUEvent* message) {
    Layout();
    for (CListItem* item : *m_Rows)
        if (!FindTechnology(static_cast<CResearchRow*>(item)->technology)) {
            // RefreshList deletes the items this loop is walking, so the loop has to end right
            // after it.
            RefreshList();
            break;
        }
    int answer = kEventNotTaken;
    for (int i = 0; i < kTechCategoryCount && answer == kEventNotTaken; ++i) {
        answer = m_CategoryButtons[i]->HandleEvent(message);
        if (m_CategoryButtons[i]->clicked && m_Owner) {
            // For the category window the subject is type 0 with the category's index as its id.
            m_Owner->SetSubject(0, i);
            m_Owner->OpenWindow(CIndustryTechWindow::kId, false);
            return kEventTaken;
        }
    }
    if (answer == kEventNotTaken) {
        // Only the list that Draw shows for the present state receives the event, so hidden rows
        // can't be clicked.
        if (CurrentProject()) {
            answer = m_Effects->HandleEvent(message);
            if (answer == kEventNotTaken) answer = m_Replace->HandleEvent(message);
        } else {
            answer = m_Rows->HandleEvent(message);
            // The row may have reopened this window; the button is offered
            // whatever the list answered.
            const int replace = m_Replace->HandleEvent(message);
            if (answer == kEventNotTaken) answer = replace;
        }
        if (m_Replace->clicked && m_Owner) {
            const CObjectId own = m_Owner->GetId();
            // The school is drawn before the event is sent, so the event carries the result and
            // its receivers have no draw of their own to make.
            BroadcastEvent(new CValueEvent(kIdSetTechSchool, own, DrawNewSchool(m_Owner->establishment)));
            // The price is sent as a negative gain: a kReplaceCost of 10 adds -10 prestige.
            BroadcastEvent(new CAddPrestigeEvent(kIdAddPrestige, own, -static_cast<float>(kReplaceCost), 0));
            RefreshList();
        }
    }
    if (answer == kEventNotTaken) return CInfoWindow::HandleEvent(message);
    return answer;
}

int CResearchWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    Layout();
    using namespace windowkit;
    const int width = GetFrameWidth();
    const uint16_t grey = Label(), black = Black(), white = White();
    m_SchoolBox->Draw(pass);
    m_Replace->Draw(pass);
    if (m_Owner) Centred(FontProformaB12, TechSchoolName(m_Owner->establishment), x + width / 2, y + 34, black);
    // Stays -1 unless a project is drawn below, which tells "no bar" apart from an empty bar of 0.
    m_LastFill = -1;
    if (CTechProject* project = CurrentProject()) {
        Left(FontProforma12, Text("TECHWIN_CURRES"), x + 16, y + 92, grey);
        Line(x + 16, y + 105, x + 230, y + 105, grey);
        if (project->technology) Left(FontProforma12, project->technology->GetName(), x + 16, y + 116, white);
        Left(FontProforma12, FormatText(Text("COIW_RESEARCH_D"), FormatGameDate(project->date)), x + 16, y + 129,
             black);
        Left(FontProforma12,
             FormatText(Text("TECHCOST"), static_cast<double>(project->progress), static_cast<double>(project->cost)),
             x + 16, y + 144, black);
        m_Progress->Draw(pass);
        m_LastFill = ProgressFill(*project, TodayCount());
        // Paints the fill as seven lines, starting one pixel inside the bar image and on top of
        // it. A fill of 0 is skipped, as a line with equal ends could still leave a mark.
        for (int row = 0; m_LastFill > 0 && row < 7; ++row)
            Line(m_Progress->x + 1, m_Progress->y + 1 + row, m_Progress->x + 1 + m_LastFill, m_Progress->y + 1 + row,
                 white);
        Left(FontProforma12, Text("TECHWIN_EFFF"), x + 16, y + 172, grey);
        Line(x + 16, y + 185, x + 230, y + 185, grey);
        m_Effects->Draw(pass);
    } else {
        Left(FontProforma12, Text("TECHWIN_POT"), x + 16, y + 92, grey);
        Line(x + 16, y + 105, x + 230, y + 105, grey);
        m_Rows->Draw(pass);
    }
    Left(FontProforma12, Text("TECHWIN_INFOTYPES"), x + 16, y + 337, grey);
    Line(x + 16, y + 350, x + 230, y + 350, grey);
    // The counts are built afresh at each draw; without the reset they would grow with every
    // repaint.
    std::fill(std::begin(m_Counts), std::end(m_Counts), 0);
    if (m_Owner)
        for (const CObjectId& id : m_Owner->GetKnownTechList()) {
            const CTechnology* tech = FindTechnology(id);
            if (!tech) continue;
            // The cast yields null both for an unknown area and for an object of another class,
            // and such technologies are left out of the counts.
            const auto* area = dynamic_cast<const CTechArea*>(FindObjectById(tech->areaId));
            // categoryType indexes m_Counts directly, so a value outside the categories must be
            // dropped here.
            if (!area || area->categoryType < 0 || area->categoryType >= kTechCategoryCount) continue;
            ++m_Counts[area->categoryType];
        }
    for (int i = 0; i < kTechCategoryCount; ++i) {
        CDrawnButton& button = *m_CategoryButtons[i];
        button.Draw(pass);
        m_CategoryIcons[i]->Draw(pass);
        const CTechCategory* category = GetTechCategory(i);
        Left(FontProformaB12, category ? category->GetName() : "", button.x + 56, button.y + 8, black);
        Left(FontProforma12, FormatText(Text("TECHWIN_AMOUNT"), m_Counts[i], kTechsPerCategory), button.x + 56,
             button.y + 21, grey);
    }
    return 0;
}

CResearchRow* CResearchWindow::RowAt(int px, int py) const {
    // Rows aren't on screen while a project runs. The test against the list's own area keeps rows
    // scrolled out of view from answering for points outside it.
    if (CurrentProject() || !m_Rows->IsInside(px, py)) return nullptr;
    for (CListItem* item : *m_Rows)
        if (px >= item->x && px < item->x + item->GetWidth() && py >= item->y && py < item->y + item->GetHeight())
            return static_cast<CResearchRow*>(item);
    return nullptr;
}

namespace {

bool Over(const CSprite& s, int px, int py) {
    return px >= s.x && px < s.x + s.GetFrameWidth() && py >= s.y && py < s.y + s.GetHeight();
}

} // namespace

const char* CResearchWindow::GetInstantTooltip(int px, int py) {
    // The price shown comes from the same constant that HandleEvent charges, so the two stay in
    // step.
    if (Over(*m_Replace, px, py)) return Tip(FormatText(CTextDb::GetText("TECH_FIRE_IRO"), kReplaceCost));
    CResearchRow* row = RowAt(px, py);
    return row && row->OverBooks(px, py) ? row->GetInstantTooltip() : nullptr;
}

const char* CResearchWindow::GetDelayedTooltip(int px, int py) {
    if (Over(*m_Replace, px, py)) return Tip(CTextDb::GetText("TECH_FIRE_DRO"));
    CResearchRow* row = RowAt(px, py);
    // A row answers only over its books icon; elsewhere on the row there is no tooltip.
    return row && row->OverBooks(px, py) ? row->GetDelayedTooltip() : nullptr;
}
