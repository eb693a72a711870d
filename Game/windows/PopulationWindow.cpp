/*
 * Tallies pops into six share tables and shows each as a pie chart with lines for its largest
 * shares. OnOpen does the work once: it empties the tables, lets the virtual CollectPops feed pops
 * through Count, then sorts the tables and fills the pies, and Draw only reads the result. The
 * state window reuses all of this and replaces just the choice of pops. A separate function gives
 * pop rows their click behaviour.
 */
#include "windows/PopulationWindow.h"

#include "core/FormatText.h"
#include "core/ZUEvent.h"
#include "gfx/BoxPanel.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/PieChart.h"
#include "screen/MapView.h"
#include "screen/PlayerCountry.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/Policy.h"
#include "world/Pop.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"

using namespace windowkit;

namespace {

// Text keys in the order of the Table enum. kSizes, kColours, kNames and the keys in Count use the
// same order, so a table can only be moved in all of them together.
constexpr const char* kCaptions[CPopulationWindow::kTables] = {"POPW_WORKFORCE", "POPW_IDEOLOGY",
                                                               "POPW_RELIGION",  "POPW_NATIONALITY",
                                                               "POPW_DOMINANT",  "POPW_SECONDARY"};

// Packs the three colour parts into the 16-bit form that the other entries of kColours return.
uint16_t PolicyColour(int value) {
    const PolicyRgb c = PolicyColourRgb(value);
    return CGfxAccess::PackColor(c.r, c.g, c.b);
}

// Building a std::string from a null pointer is undefined, so a missing name becomes an empty one.
std::string Name(const char* text) {
    return text ? text : "";
}
std::string TypeName(int key) {
    return Name(PopTypeName(key));
}
std::string IdeologyLine(int key) {
    return Name(IdeologyName(key));
}
std::string ReligionLine(int key) {
    return Name(ReligionName(key));
}
std::string CultureLine(int key) {
    return Name(CultureName(key));
}
std::string PolicyLine(int key) {
    return Name(Text(PolicyNameKey(key)));
}

// Dominant and secondary issues are both policies, so the last two entries repeat.
uint16_t (*const kColours[CPopulationWindow::kTables])(int) = {
    PopTypeColour, IdeologyColour, ReligionColour, CultureColour, PolicyColour, PolicyColour};
std::string (*const kNames[CPopulationWindow::kTables])(int) = {
    TypeName, IdeologyLine, ReligionLine, CultureLine, PolicyLine, PolicyLine};

} // namespace

CPopulationWindow::CPopulationWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    for (int i = 0; i < kTables; ++i) {
        pies[static_cast<size_t>(i)] = new CPieChart(70, 70, "gfx\\interface\\cover70.bmp");
        frames[static_cast<size_t>(i)] = new CBoxPanel(216, 86, Text(kCaptions[i]));
        m_Tables[static_cast<size_t>(i)].Reset(kSizes[i]);
    }
}

// The pies and frames are owned here although the arrays are public, so no other code may delete
// them.
CPopulationWindow::~CPopulationWindow() {
    for (CPieChart* pie : pies)
        delete pie;
    for (CBoxPanel* frame : frames)
        delete frame;
}

// Adds the pop's full size once to each table. The total grows by the same size even if a key
// falls outside its table, so the shares of that table can then add up to less than the whole.
void CPopulationWindow::Count(const CPop& pop) {
    const int keys[kTables] = {pop.type,    pop.ideology,      pop.religion,
                               pop.culture, pop.dominantIssue, pop.secondaryIssue};
    for (int i = 0; i < kTables; ++i)
        m_Tables[static_cast<size_t>(i)].Add(keys[i], pop.size);
    m_Total += pop.size;
}

void CPopulationWindow::CollectPops() {
    if (!m_Owner) return;
    for (int id : m_Owner->ownedProvinces) {
        const CProvince* p = ProvinceOf(id);
        if (!p) continue;
        for (const CPop* pop : p->pops)
            if (pop) Count(*pop);
    }
}

int CPopulationWindow::OnOpen() {
    if (m_Owner) m_Owner->SetTitleText(Text("POPULATIONOVERVIEW"));
    for (int i = 0; i < kTables; ++i) {
        pies[static_cast<size_t>(i)]->Clear();
        // Without the reset a second opening would add the same pops on top of the first count.
        m_Tables[static_cast<size_t>(i)].Reset(kSizes[i]);
    }
    m_Total = 0.0f;
    // Virtual, so the state window's own collection runs here.
    CollectPops();
    for (int i = 0; i < kTables; ++i) {
        SShareTable& table = m_Tables[static_cast<size_t>(i)];
        table.Sort();
        table.FillPie(*pies[static_cast<size_t>(i)], kColours[i]);
    }
    // Keeps the total above zero, so that dividing by it stays defined when no pop was counted.
    if (m_Total < 0.001f) m_Total = 0.001f;
    for (SShareTable& table : m_Tables)
        table.total = m_Total;
    return 0;
}

int CPopulationWindow::Draw(int) {
    // Sections lie 90 pixels apart: the frame of table 2 starts at y + 30 + 180 = y + 210.
    for (int k = 0; k < kTables; ++k) {
        const size_t i = static_cast<size_t>(k);
        DrawAt(*frames[i], x + 14, y + 30 + 90 * k);
        DrawAt(*pies[i], x + 18, y + 42 + 90 * k);
        lastLines[k] =
            DrawShareLines(*this, m_Tables[i], x, y + 40 + 90 * k, kColours[k], kNames[k]);
    }
    return 0;
}

// ---- the state's population --------------------------------------------------------------------

int CPopulationOverviewWindow::OnOpen() {
    // A pending subject has to become the selection before the selection is read below.
    if (m_Owner && !m_Owner->GetPendingSubject().IsNull())
        SelectProvince(m_Owner->GetPendingSubject().id);
    // Must be set before the base OnOpen, which calls CollectPops, and that reads m_Province.
    m_Province = SelectedProvince();
    CPopulationWindow::OnOpen();
    // Comes after the base call because that sets the country window's title.
    if (m_Owner) m_Owner->SetTitleText(Text("PopulationOVERVIEW"));
    return 0;
}

void CPopulationOverviewWindow::CollectPops() {
    const CProvince* p = ProvinceOf(m_Province);
    // A province outside any state leaves the tables empty.
    if (!p || !p->state) return;
    for (const CProvince* q : *p->state) {
        if (!q) continue;
        for (const CPop* pop : q->pops)
            if (pop) Count(*pop);
    }
}

int CPopulationOverviewWindow::HandleEvent(CZUEvent* message) {
    if (message && m_Owner && (message->GetId() == 24 || message->GetId() == 71) &&
        m_Owner->GetCurrentWindowId() == 15) {
        // OnOpen takes its province from the pending subject, so this keeps the refreshed window
        // on the same state.
        m_Owner->SetSubject(kIdTypeProvince, m_Province);
        m_Owner->OpenWindow(15, true);
    }
    return CPopulationWindow::HandleEvent(message);
}

CObjectId CPopulationOverviewWindow::GetSubject() const {
    return IsProvinceId(m_Province) ? CObjectId(kIdTypeProvince, m_Province) : CObjectId();
}

// ---- pop rows
// --------------------------------------------------------------------------------------

int HandlePopRowEvent(const CObjectId& pop, CButton& face, CZUEvent* message) {
    // The pop is looked up by id on each event, so a row that outlives its pop does nothing.
    if (!PopOf(pop)) return 1;
    const int answer = face.HandleEvent(message);
    if (face.clicked) {
        if (CPlayerCountry* player = GetPlayerCountry()) {
            player->SetSubject(pop.type, pop.id);
            player->OpenWindow(40, false);
        }
    }
    return answer;
}
