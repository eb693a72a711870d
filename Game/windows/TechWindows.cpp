/*
 * Shows the technologies of one category, grouped by area, and the details of a single technology.
 * Both windows read the owner's pending subject when they open: the first takes its id as a
 * category number, the second as a technology. A click on a row stores its technology as the
 * subject and then opens window 25. The list window keeps its rows in one flat vector with a count
 * per area, and its Draw relies on both being filled in the same order.
 */
#include "windows/TechWindows.h"

#include "core/IdTable.h"
#include "core/TextDb.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ScrollList.h"
#include "screen/PlayerCountry.h"
#include "windows/WindowKit.h"
#include "world/Country.h"
#include "world/Technology.h"

namespace {

// The index is the category number, so the order here must match that of the categories.
const char* const kCategoryPictures[kTechCategoryCount] = {
    "gfx\\interface\\army_tech.bmp",    "gfx\\interface\\navy_tech.bmp",
    "gfx\\interface\\comerce_tech.bmp", "gfx\\interface\\culture_tech.bmp",
    "gfx\\interface\\industry_tech.bmp",
};
constexpr const char* kCategoryIcons = "gfx\\interface\\techicons1.bmp";

} // namespace

// A number out of range gives an empty string, never null.
const char* TechCategoryPicture(int category) {
    return category >= 0 && category < kTechCategoryCount ? kCategoryPictures[category] : "";
}

// Null when the id is unknown, and also when it belongs to an object that is not an area, since
// the cast then fails.
CTechArea* TechAreaOf(const CTechnology& technology) {
    return dynamic_cast<CTechArea*>(FindObjectById(technology.areaId));
}

// ---- CIndustryTechRow ------------------------------------------------------------------------

CIndustryTechRow::CIndustryTechRow(CPlayerCountry* player, const CObjectId& tech)
    : technology(tech), m_Player(player) {
    background = std::make_unique<CDrawnButton>(180, 14, nullptr);
}

CIndustryTechRow::~CIndustryTechRow() = default;

// Two more than the background, which becomes the gap between rows: a background of 14 gives a
// step of 16.
int CIndustryTechRow::GetHeight() const { return background->GetHeight() + 2; }

int CIndustryTechRow::Draw(int pass) {
    const CTechnology* record = FindTechnology(technology);
    if (!record) return 0;
    background->SetPosition(x, y);
    background->Draw(pass);
    // Cuts a long name off at the row's width instead of letting it run on across the window.
    const GfxRect clip{x, y - 1, x + kWidth, y + 20};
    // Asked on each draw, so a technology learned while the window is open turns from black to
    // white without a rebuild.
    const bool known = m_Player && m_Player->KnowsTechnology(technology);
    if (FontProforma12.IsLoaded())
        FontProforma12.DrawText(record->GetName(), x + 4, y - 1, BackImage,
                                known ? windowkit::White() : windowkit::Black(), &clip);
    return 0;
}

int CIndustryTechRow::HandleEvent(CZUEvent* message) {
    const CTechnology* record = FindTechnology(technology);
    if (!record) return kEventNotTaken;
    background->SetPosition(x, y);
    const int answer = background->HandleEvent(message);
    if (background->clicked && m_Player) {
        // The subject must be set before the window opens, because opening is when it gets read.
        m_Player->SetSubject(technology.type, technology.id);
        m_Player->OpenWindow(25, false);
        // Reported as taken whatever the button answered, which stops the window from offering the
        // event to further rows.
        return kEventTaken;
    }
    return answer;
}

// ---- CIndustryTechWindow ---------------------------------------------------------------------

CIndustryTechWindow::CIndustryTechWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    for (int c = 0; c < kTechCategoryCount; ++c) {
        m_Pictures[c] = std::make_unique<CSprite>(kCategoryPictures[c]);
        // Draw uses frame a of the picture for area a.
        m_Pictures[c]->SetFrameCount(5);
    }
}

CIndustryTechWindow::~CIndustryTechWindow() = default;

int CIndustryTechWindow::OnOpen() {
    // Rows and counts are reset together and before any early return, so a missing category leaves
    // an empty window and not the rows of the last one.
    m_Rows.clear();
    std::fill(std::begin(m_RowsPerArea), std::end(m_RowsPerArea), 0);
    const int subject = m_Owner ? m_Owner->GetPendingSubject().id : 0;
    // A subject outside the five categories shows the first.
    m_Category = subject >= 0 && subject < kTechCategoryCount ? subject : 0;
    CTechCategory* category = GetTechCategory(m_Category);
    if (m_Owner) m_Owner->SetTitleText(category ? category->GetName() : "");
    if (!category) return 0;
    for (int a = 0; a < kTechAreasPerCategory; ++a) {
        // Rows are added area by area. With 3 and 2 technologies in the first two areas, rows 0 to
        // 2 belong to the first and rows 3 and 4 to the second.
        for (CTechnology* tech : category->areas[a].applications) {
            if (!tech) continue;
            auto row = std::make_unique<CIndustryTechRow>(m_Owner, tech->GetId());
            row->target = BackImage;
            m_Rows.push_back(std::move(row));
            // Counted only when a row was really added; counting a skipped null entry would shift
            // all later areas in Draw.
            ++m_RowsPerArea[a];
        }
    }
    return 0;
}

int CIndustryTechWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    m_LastFrames.clear();
    CTechCategory* category = GetTechCategory(m_Category);
    CSprite& picture = *m_Pictures[m_Category];
    // Runs on across the areas and is not reset, which is how the flat vector is split up again by
    // the counts.
    size_t next = 0;
    for (int a = 0; a < kTechAreasPerCategory; ++a) {
        // Areas are 110 pixels apart, so the first three start at y + 28, y + 138 and y + 248.
        const int top = y + 28 + 110 * a;
        picture.SetFrame(a);
        m_LastFrames.push_back(picture.frame);
        windowkit::DrawAt(picture, x + 16, top + 32);
        if (category) windowkit::Left(FontProforma12, category->areas[a].GetName(), x + 16, top, windowkit::Label());
        for (int j = 0; j < m_RowsPerArea[a] && next < m_Rows.size(); ++j, ++next) {
            CIndustryTechRow& row = *m_Rows[next];
            // HandleEvent does not place the rows; it relies on the positions set here by the last
            // draw.
            row.SetPosition(x + 52, top + 16 + j * row.GetHeight());
            row.Draw(pass);
        }
    }
    return 0;
}

int CIndustryTechWindow::HandleEvent(CZUEvent* message) {
    for (const auto& row : m_Rows) {
        const int answer = row->HandleEvent(message);
        // Leaves the loop at the first row that takes the event, since that row may already have
        // opened another window.
        if (answer != kEventNotTaken) return answer;
    }
    return CInfoWindow::HandleEvent(message);
}

// ---- CTechInfoWindow -------------------------------------------------------------------------

CTechInfoWindow::CTechInfoWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    m_CategoryIcon = std::make_unique<CSprite>(kCategoryIcons);
    m_CategoryIcon->SetFrameCount(5);
    m_Description = std::make_unique<CScrollList>(204, 140, 0, 0);
    m_Effects = std::make_unique<CScrollList>(194, 200, 0, 0);
    m_Description->font = m_Effects->font = &FontProforma12;
    m_EffectsBox = std::make_unique<CBoxPanel>(214, 235, CTextDb::GetText("TECHWIN_EFFF"));
}

CTechInfoWindow::~CTechInfoWindow() {
    if (m_Description) m_Description->DeleteAllItems();
    if (m_Effects) m_Effects->DeleteAllItems();
}

// True only if both were found. On failure tech may still be set while area is null, so callers
// should go by the result.
bool CTechInfoWindow::Lookup(CTechnology*& tech, CTechArea*& area) const {
    tech = FindTechnology(m_Subject);
    area = tech ? TechAreaOf(*tech) : nullptr;
    return tech && area;
}

int CTechInfoWindow::OnOpen() {
    // Just the id is kept, and Lookup finds the records again for each draw. Without an owner the
    // earlier subject stays.
    if (m_Owner) m_Subject = m_Owner->GetPendingSubject();
    CTechnology* tech = nullptr;
    CTechArea* area = nullptr;
    // The lists keep their old text in this case, but Draw makes the same lookup and stops before
    // it reaches them.
    if (!Lookup(tech, area)) return 0;
    if (m_Owner) m_Owner->SetTitleText(tech->GetName());
    m_Description->DeleteAllItems();
    m_Effects->DeleteAllItems();
    m_Description->shadow = m_Effects->shadow = false;
    m_Effects->AddWrappedText(TechAllTooltip(*tech, m_Owner), windowkit::Black());
    m_Description->AddWrappedText(tech->GetDescription(), windowkit::Black());
    m_Description->ScrollToTop();
    m_Effects->ScrollToTop();
    // The picture depends on the area's category, so it is made anew on each opening, and the
    // assignment frees the one before. The frame count is set before the frame is chosen.
    m_AreaPicture = std::make_unique<CSprite>(TechCategoryPicture(area->categoryType));
    m_AreaPicture->SetFrameCount(5);
    windowkit::SetFrameClamped(*m_AreaPicture, area->position);
    windowkit::SetFrameClamped(*m_CategoryIcon, area->categoryType);
    return 0;
}

int CTechInfoWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CTechnology* tech = nullptr;
    CTechArea* area = nullptr;
    if (!Lookup(tech, area)) return 0;
    using namespace windowkit;
    // Null until an opening has found its technology.
    if (m_AreaPicture) DrawAt(*m_AreaPicture, x + 80, y + 192);
    Centred(FontProforma12, area->GetName(), x + 96, y + 242, Black());
    DrawAt(*m_CategoryIcon, x + 140, y + 192);
    const CTechCategory* category = GetTechCategory(area->categoryType);
    Centred(FontProforma12, category ? category->GetName() : "", x + 156, y + 255, Black());
    Left(FontProforma12, Text("TECH_DESC"), x + 16, y + 30, Label());
    Line(x + 16, y + 43, x + 230, y + 43, Label());
    m_Description->SetPosition(x + 16, y + 45);
    m_Description->Draw(pass);
    m_EffectsBox->SetPosition(x + 16, y + 277);
    // Drawn before the effects list so that the text lies on top. The list is 194 wide inside a
    // box of 214, which leaves 10 pixels on either side.
    m_EffectsBox->Draw(pass);
    m_Effects->SetPosition(x + 26, y + 297);
    m_Effects->Draw(pass);
    return 0;
}

// The event goes to the description, then the effects, then the base class, and stops at the first
// that takes it.
int CTechInfoWindow::HandleEvent(CZUEvent* message) {
    int answer = m_Description->HandleEvent(message);
    if (answer == kEventNotTaken) answer = m_Effects->HandleEvent(message);
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}
