/*
 * Builds, sorts and draws the report's tables, and answers the mouse and keys over them. A page
 * first gets its columns through AddColumn, then rows through NewRow, and each row takes ownership
 * of the cells added to it. Activate sorts the rows present at that moment, builds the totals and
 * restores the selection; Deactivate remembers the selection and deletes the rows. Column
 * boundaries live in the page's edges, which drawing, hit tests and tooltips share. Cell texts
 * begin with a colour code such as %777, so code that compares or measures them sees that prefix
 * too.
 */
#include "report/EyrTable.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

#include "core/IdTable.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "gfx/Font.h"
#include "gfx/InputAccess.h"
#include "report/EyrPages.h"
#include "screen/PlayerCountry.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Goods.h"

// Flipped by each row as it draws, so shading alternates. The page's Draw resets it before the
// list and again before the totals row.
bool g_EyrRowShade = false;

namespace {

constexpr int kPageUp = 260, kPageDown = 261;
// The order must match the enum below: the constructor loads pieces by position here, and Draw
// picks them by enum value.
const char* const kFrameFiles[11] = {
    "eyr_tablet_uleft", "eyr_tablet_ucent", "eyr_tablet_uright", "eyr_tablet_lleft",
    "eyr_tablet_lcenter", "eyr_tablet_lright", "eyr_tablet_mleft", "eyr_tablet_mright",
    "eyr_tablet_linev", "eyr_tablet_lineh", "eyr_tablet_center"};
enum { kULeft, kUCent, kURight, kLLeft, kLCenter, kLRight, kMLeft, kMRight, kLineV, kLineH, kCenter };

std::string Printf(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Number(const char* format, float value) { return Printf(format, static_cast<double>(value)); }

} // namespace

// ---- cells --------------------------------------------------------------------------------------

bool CEyrTableCell::IsBefore(const CEyrTableCell& other) const {
    // The colour code takes part in the comparison. Country names therefore group by code first:
    // %006 (at war), %060 (allied), %067 (the player's own), then %777, and by name inside each
    // group.
    return strcasecmp(text.c_str(), other.text.c_str()) < 0;
}

// The tests run in order, so war wins over alliance. Without a player country everything gets the
// neutral %777.
const char* CountryColourCode(int index) {
    const CPlayerCountry* player = GetPlayerCountry();
    if (!player) return "%777";
    if (index == player->GetIndex()) return "%067";
    if (player->IsAtWarWith(index)) return "%006";
    if (player->IsAlliedWith(index)) return "%060";
    return "%777";
}

CEyrCountryCell::CEyrCountryCell(int index) : CEyrTableCell("%777"), index(index) {
    CCountry* country = GetCountryByIndex(index);
    // With no country object the name table still supplies a text, appended to the neutral code
    // from the base constructor, and no flag is set.
    if (!country) {
        text += GetCountryNameById(index);
        return;
    }
    text = std::string(CountryColourCode(index)) + country->GetName();
    icon = country->flagSprite;
}

CEyrGoodsCell::CEyrGoodsCell(int goods) : CEyrTableCell(std::string("%777") + GoodsName(goods)), goods(goods) {}

// The strip is one sprite shared by the goods cells. Its frame is set here, so the caller has to
// draw it before asking another goods cell for its icon.
CSprite* CEyrGoodsCell::GetIcon() const {
    CSprite* strip = EyrIconStrip(kEyrGoodsStrip);
    if (strip) strip->SetFrame(goods);
    return strip;
}

CEyrIntCell::CEyrIntCell(int v) : CEyrNumberCell("%777" + std::to_string(v), static_cast<float>(v)) {}

CEyrLevelCell::CEyrLevelCell(int level, CSprite* strip)
    : CEyrNumberCell("%777" + std::to_string(level), static_cast<float>(level)), strip(strip), level(level) {}

// A null strip means a level without an icon; otherwise the level itself is the frame number.
CSprite* CEyrLevelCell::GetIcon() const {
    if (strip) strip->SetFrame(level);
    return strip;
}

// Only the text is rounded; the base receives the full number. 2.04 reads 2.0, but 2.04 is passed
// on as the value.
CEyrRealCell::CEyrRealCell(float v) : CEyrNumberCell("%777" + Number("%.1f", v), v) {}
CEyrChangeCell::CEyrChangeCell(float v) : CEyrNumberCell("%777" + Number("%.2f", v), v) {}
CEyrPriceCell::CEyrPriceCell(float v) : CEyrNumberCell("%777" + Number("%.2f $", v), v) {}
CEyrPercentCell::CEyrPercentCell(float v) : CEyrNumberCell("%777" + Number("%.1f%%", v), v) {}
CEyrPopulationCell::CEyrPopulationCell(float size) : CEyrNumberCell("%777" + PopulationText(size), size) {}

// One unit of size is 100 thousand. 12.5 gives 1250 thousands, split into 1 and 250, and reads "1,
// 250 000". 10.5 leaves a remainder of 50, which is padded to three digits: "1, 050 000". 3.5 has
// no million part and reads "350 000".
std::string PopulationText(float size) {
    const int thousands = static_cast<int>(size * 100.0f) % 1000;
    const int millions = static_cast<int>(size * 0.1f);
    char text[64];
    // A size just below 10 has no whole million: it reads as thousands.
    if (size * 0.1f > 0.99f && millions > 0)
        std::snprintf(text, sizeof text, "%d, %s%s%d 000", millions, thousands < 100 ? "0" : "",
                      thousands < 10 ? "0" : "", thousands);
    else
        std::snprintf(text, sizeof text, "%d 000", thousands);
    return text;
}

CEyrFactoryNoteCell::CEyrFactoryNoteCell(const CObjectId& factory) : CEyrTableCell("%117"), factory(factory) {
    Refresh();
}

// The cell keeps the factory's id rather than a pointer and looks it up on each call, because the
// building may vanish while the row exists. The row's Draw calls this before painting, so the note
// follows the factory's state.
void CEyrFactoryNoteCell::Refresh() {
    auto* building = dynamic_cast<CBuilding*>(CIdTable::FindById(factory));
    if (!building) return; // a deleted factory keeps its last text
    // Frozen takes precedence: a closed factory shows the closed text even when it also has a
    // shortage. With neither, only the colour code remains and nothing is visible.
    if (building->frozen)
        text = std::string("%117") + CTextDb::GetText("CLOSE");
    else if (building->shortage)
        text = "%117" + building->shortfall.DescribeInline();
    else
        text = "%117";
}

// ---- rows ---------------------------------------------------------------------------------------

CEyrTableRow::CEyrTableRow(CEyrTablePage* page, int capacity) : capacity(capacity), page(page) {
    selectable = true;
}

CEyrTableRow::~CEyrTableRow() {
    for (CEyrTableCell* cell : cells) delete cell;
}

// Ownership passes to the row in both cases: a cell beyond the capacity is deleted at once, so the
// caller must not use the pointer afterwards. The capacity is the column count when the row was
// made, so columns have to be added before rows.
void CEyrTableRow::AddCell(CEyrTableCell* cell) {
    if (CellCount() >= capacity) {
        delete cell;
        return;
    }
    cells.push_back(cell);
}

int CEyrTableRow::GetWidth() const { return page ? page->tableWidth : 0; }

int CEyrTableRow::Draw(int) {
    CImageBase* surface = target ? target : BackImage;
    if (!surface || !page) return 0;
    const bool shaded = g_EyrRowShade;
    g_EyrRowShade = !g_EyrRowShade;
    if (shaded) surface->FadeRect(GfxRect{x + 4, y + 2, x + page->tableWidth + 1, y + 22}, 6);
    const uint16_t white = CGfxAccess::PackColor(255, 255, 255);
    // Edges hold one entry more than there are columns, and cell i spans edges i to i + 1. A cell
    // without a right edge is not drawn.
    for (int i = 0; i < CellCount() && i + 1 < static_cast<int>(page->edges.size()); ++i) {
        CEyrTableCell* cell = cells[static_cast<size_t>(i)];
        const int left = page->edges[static_cast<size_t>(i)], right = page->edges[static_cast<size_t>(i) + 1];
        cell->Refresh();
        int w = 0;
        // The icon is painted straight away because a later cell in the row may set another frame
        // on the same sprite.
        if (CSprite* icon = cell->GetIcon()) {
            icon->SetPosition(x + left + 4, y + 2);
            icon->SetTargetSurface(surface);
            icon->Draw(0);
            w = icon->GetFrameWidth();
        }
        // Skips only the text, so icons still appear while the font is not loaded.
        if (!FontProforma12.IsLoaded()) continue;
        // Numbers are centred in their column unless an icon stands before them. With edges 100
        // and 160 and the row at x 10, the centre is 140.
        if (cell->IsNumeric()) {
            if (w > 0)
                FontProforma12.DrawText(cell->text.c_str(), x + left + w + 3, y + 5, surface, white);
            else
                FontProforma12.DrawTextCentred(cell->text.c_str(), x + (left + right) / 2, y + 5, surface, white);
        } else {
            // Long text is cut 3 pixels before the column's right edge so that it does not run
            // into the next column.
            const GfxRect clip{x, y, x + right - 3, y + 28};
            FontProforma12.DrawText(cell->text.c_str(), x + left + w + 5, y + 6, surface, white, &clip);
        }
    }
    return 0;
}

// ---- the table page -----------------------------------------------------------------------------

CEyrTablePage::CEyrTablePage(const std::string& title, int number, int rowsHeight)
    : CEyrPage(title, number), headerFont(&FontProformaB12), rowsHeight(rowsHeight) {
    rows = std::make_unique<CScrollList>(944, rowsHeight, 1, 0);
    rows->clearSelectionOnRelease = false;
    for (int i = 0; i < 11; ++i)
        frame[i] = new CSprite(std::string("gfx\\interface\\eyr\\") + kFrameFiles[i] + ".bmp");
    header.selected = 0;
}

CEyrTablePage::~CEyrTablePage() {
    for (CSprite*& piece : frame) {
        delete piece;
        piece = nullptr;
    }
}

// Appends one column. Titles, tooltips, buttons and edges grow together and share the column
// index, and edges must already hold its starting entry. From edges {0}, a width of 100 gives {0,
// 100} and a table width of 100.
void CEyrTablePage::AddColumn(const std::string& title, int width, const std::string& tooltip) {
    const int titleWidth = headerFont && headerFont->IsLoaded() ? headerFont->GetTextWidth(title.c_str()) + 12 : 12;
    // The title plus 12 pixels is the least width, and zero or less asks for just that: a 50 pixel
    // title with width 0 makes a column of 62.
    if (width <= 0 || width < titleWidth) width = titleWidth;
    const int column = ColumnCount();
    const int left = edges.back();
    // The header button: four frames with the title at x 11.
    const int lineHeight = headerFont && headerFont->IsLoaded() ? headerFont->GetLineHeight() : 12;
    // The four frames lie side by side in one image, so frame f starts at f * frameWidth. Each is
    // 6 pixels wider than its column.
    const int frameWidth = width + 6, frameHeight = lineHeight + 8;
    auto* button = new CButton(frameWidth * 4, frameHeight, 16);
    button->SetFrameCount(4);
    button->id = column;
    button->momentary = false;
    button->solid = true;
    if (headerFont && headerFont->IsLoaded())
        if (CImageBase* image = button->GetImage()) {
            image->ClearToColorKey();
            const char* codes[4] = {"%777", "%067", "%067", "%555"};
            for (int f = 0; f < 4; ++f)
                headerFont->DrawText((codes[f] + title).c_str(), f * frameWidth + 11, 4, image, 0);
            image->hasKeyPixels = true;
        }
    if (!header.layer) header.layer = new CWidgetLayer;
    header.layer->AddTail(button);
    header.members.push_back({button, 0, 0});
    headerButtons.push_back(button);
    columnTitles.push_back(title);
    columnTooltips.push_back(tooltip);
    edges.push_back(left + width);
    tableWidth = left + width;
    const int pageLeft = GetLeft();
    // Places all buttons again, each centred on its column. For edges 0 and 100 the frame is 106
    // wide, so it starts 3 pixels left of the column and ends 3 pixels right of it.
    for (size_t i = 0; i < headerButtons.size(); ++i)
        headerButtons[i]->SetPosition(pageLeft + (edges[i] + edges[i + 1]) / 2 - headerButtons[i]->GetFrameWidth() / 2,
                                      GetTop() + 2);
    headerStrip = GfxRect{pageLeft + 3, GetTop() + 2, pageLeft + tableWidth, GetTop() + 23};
    header.Select(SortColumn());
}

// The row goes to the end of the list unsorted, and the list holds it until Deactivate deletes it.
// Add cells in column order, since a cell's position decides its column.
CEyrTableRow* CEyrTablePage::NewRow(int key, const CObjectId& subject) {
    auto* row = new CEyrTableRow(this, ColumnCount());
    row->key = key;
    row->subject = subject;
    rows->AddTail(row);
    return row;
}

// Returns a separate vector, which lets Sort empty the list while still holding its rows. The cast
// is unchecked, so nothing but CEyrTableRow may be put in the list.
std::vector<CEyrTableRow*> CEyrTablePage::Rows() const {
    std::vector<CEyrTableRow*> out;
    out.reserve(static_cast<size_t>(rows->GetCount()));
    const_cast<CScrollList&>(*rows).ForEach([&](CListItem* item) { out.push_back(static_cast<CEyrTableRow*>(item)); });
    return out;
}

// Insertion sort: a row goes before the first one it is strictly less than, so equal rows keep
// their order, and a row lacking this cell goes to the end. Values 3, 1, 2 become 1, 2, 3.
void CEyrTablePage::Sort(int column) {
    std::vector<CEyrTableRow*> sorted;
    sorted.reserve(static_cast<size_t>(rows->GetCount()));
    for (CEyrTableRow* row : Rows()) {
        const CEyrTableCell* cell = row->Cell(column);
        auto at = sorted.end();
        if (cell)
            for (auto it = sorted.begin(); it != sorted.end(); ++it) {
                const CEyrTableCell* there = (*it)->Cell(column);
                if (there && cell->IsBefore(*there)) {
                    at = it;
                    break;
                }
            }
        sorted.insert(at, row);
    }
    // The same row objects are added back below, so this must detach them without deleting, unlike
    // DeleteAllItems in Deactivate.
    rows->RemoveAll();
    for (CEyrTableRow* row : sorted) {
        // Descending order comes from adding at the head, which turns the whole sequence round,
        // equal rows included.
        if (ascending)
            rows->AddTail(row);
        else
            rows->AddHead(row);
    }
    rows->ScrollToTop();
}

// The totals row stays outside the list, so it neither sorts nor scrolls. The first row's cell
// decides a column's format; percentages are summed, not averaged, so 12.5 and 30.0 give 42.5%. An
// empty table gets a totals row without cells.
void CEyrTablePage::BuildTotals() {
    totals = std::make_unique<CEyrTableRow>(this, ColumnCount());
    const std::vector<CEyrTableRow*> list = Rows();
    if (list.empty()) return;
    for (int c = 0; c < ColumnCount(); ++c) {
        double sum = 0.0;
        for (CEyrTableRow* row : list)
            if (CEyrTableCell* cell = row->Cell(c)) sum += cell->GetValue();
        const CEyrTableCell* first = list.front()->Cell(c);
        if (first && first->IsNumeric()) {
            const char* format = first->IsMoney() ? "%.2f $" : first->IsPercent() ? "%.1f%%" : "%.1f";
            totals->AddCell(new CEyrNumberCell("%777" + Printf(format, sum), static_cast<float>(sum)));
        } else {
            totals->AddCell(new CEyrTextCell(c == 0 ? CTextDb::GetText("EYRTOTAL") : ""));
        }
    }
}

void CEyrTablePage::Activate() {
    Sort(SortColumn());
    if (HasTotals()) BuildTotals();
    if (!rememberedText.empty()) {
        for (CEyrTableRow* row : Rows()) {
            const CEyrTableCell* cell = row->Cell(0);
            // The rows are new objects since the last visit, so the old selection is found by
            // first-cell text and subject id together.
            if (cell && strcasecmp(cell->text.c_str(), rememberedText.c_str()) == 0 &&
                row->subject.id == rememberedId) {
                rows->SelectItem(row);
                break;
            }
        }
    }
    // The memory serves one activation; a row that has disappeared is not looked for again later.
    rememberedText.clear();
    rememberedId = 0;
}

void CEyrTablePage::Deactivate() {
    // Has to be read before DeleteAllItems destroys the row it points to; the pointer is cleared
    // afterwards so it cannot dangle.
    auto* selected = static_cast<CEyrTableRow*>(rows->selectedItem);
    if (selected && selected->CellCount() > 0) {
        rememberedText = selected->Cell(0)->text;
        rememberedId = selected->subject.id;
    }
    rows->DeleteAllItems();
    rows->ScrollToTop();
    totals.reset();
    rows->selectedItem = nullptr;
}

// Draw and the input methods call this first, so hit tests use the page's present position. The 24
// pixels leave room for the header.
void CEyrTablePage::PlaceList() {
    rows->SetPosition(GetLeft(), GetTop() + 24);
    rows->PlaceScrollBar(GetLeft() + tableWidth + 16);
}

// The header sees the event first, then paging keys, and whatever remains goes to the list.
int CEyrTablePage::HandleEvent(CZUEvent* message) {
    PlaceList();
    const int id = message->GetId();
    const int before = SortColumn();
    // Remembered at the press because the header may already have changed its selection by the
    // release.
    if (id == kInputLeftDown) sortAtPress = before;
    if (int answer = header.HandleEvent(message)) {
        if (id == kInputLeftUp) {
            // Clicking the column already sorted flips the direction; another column keeps it.
            // Sorted by 0, a click on 2 sorts by 2 in the same direction, and a second click on 2
            // reverses it. With no press recorded (-1), the column before this event is used.
            if (header.selected == (sortAtPress < 0 ? before : sortAtPress)) ascending = !ascending;
            sortAtPress = -1;
            Sort(SortColumn());
        }
        return answer ? kEventTaken : 0;
    }
    if (id == kInputKey) {
        const int code = message->GetInt(CUiInputEvent::kCodeOffset);
        if (code == kPageUp || code == kPageDown) {
            for (int i = 0; i < 20; ++i) code == kPageUp ? rows->ScrollUp() : rows->ScrollDown();
            return kEventTaken;
        }
    }
    return rows->HandleEvent(message);
}

// Walks down from the first visible node, adding up row heights. Deleted nodes take no height. A
// point on the boundary belongs to the lower row, and null means outside the list or below its
// last row.
CEyrTableRow* CEyrTablePage::RowAt(int px, int py) const {
    if (!rows->IsInside(px, py)) return nullptr;
    CEyrTableRow* found = nullptr;
    int y = rows->y;
    for (auto node = rows->GetFirstVisible(); node && y < rows->y + rows->height; node = node->next) {
        if (node->deleted) continue;
        auto* row = static_cast<CEyrTableRow*>(node->value);
        if (py >= y && py < y + row->GetHeight()) {
            found = row;
            break;
        }
        y += row->GetHeight();
    }
    return found;
}

void CEyrTablePage::OnDoubleClick(int x, int y) {
    PlaceList();
    if (CEyrTableRow* row = RowAt(x, y)) OnRowDoubleClick(*row);
}

void CEyrTablePage::OnRightClick(int x, int y) {
    PlaceList();
    if (CEyrTableRow* row = RowAt(x, y)) OnRowRightClick(*row);
}

std::string CEyrTablePage::GetInstantTooltip(int px, int py) {
    PlaceList();
    // Below the list, over the totals row for instance, there is no tooltip.
    if (py >= GetTop() + rowsHeight + 24) return {};
    if (CEyrTableRow* row = RowAt(px, py)) {
        // The row's place in the list.
        int y = rows->y;
        for (auto node = rows->GetFirstVisible(); node; node = node->next) {
            if (node->deleted) continue;
            if (node->value == row) break;
            y += node->value->GetHeight();
        }
        const int x = rows->x;
        for (int i = 0; i + 1 < static_cast<int>(edges.size()); ++i)
            if (px >= x + edges[static_cast<size_t>(i)] && px <= x + edges[static_cast<size_t>(i) + 1] - 3 &&
                py >= y && py <= y + 24)
                return GetCellTooltip(*row, i);
    }
    for (size_t i = 0; i < headerButtons.size(); ++i)
        if (headerButtons[i]->HitTest(px, py)) {
            // A column without a title shows its own tooltip; the others name the column that a
            // click sorts by.
            if (columnTitles[i].empty() && !columnTooltips[i].empty()) return columnTooltips[i];
            return std::string(CTextDb::GetText("EYRSORTBY")) + " " + columnTitles[i];
        }
    return {};
}

// Paints from back to front: page, rows, header, totals, then the frame. Junction pieces come
// after the lines so that they cover the crossings.
int CEyrTablePage::Draw(int pass) {
    CImageBase* surface = BackImage;
    if (!surface) return 0;
    PlaceList();
    CEyrPage::Draw(pass);
    g_EyrRowShade = false;
    rows->SetTargetSurface(surface);
    rows->Draw(pass);
    surface->FadeRect(headerStrip, 6);
    for (CButton* button : headerButtons) {
        button->SetTargetSurface(surface);
        button->Draw(pass);
    }
    const int L = GetLeft(), T = GetTop(), W = tableWidth, H = rowsHeight;
    const bool withTotals = HasTotals();
    // The table's bottom line: top, 24 for the header, the rows, and 20 more with totals. With T
    // 50 and H 400 that is 474, or 494 with totals.
    const int B = T + H + 24 + (withTotals ? 20 : 0);
    auto put = [&](int piece, int px, int py) {
        CSprite* s = frame[piece];
        s->SetTargetSurface(surface);
        s->SetPosition(px, py);
        s->Draw(0);
    };
    // At least 1, since the line loops advance by this amount and would never end with zero.
    const int vh = std::max(1, frame[kLineV]->GetHeight());
    const int hw = std::max(1, frame[kLineH]->GetFrameWidth());
    auto vline = [&](int px) {
        for (int py = T + vh; py < B; py += vh) put(kLineV, px, py);
    };
    auto hline = [&](int from, int to, int py) {
        for (int px = from; px < to; px += hw) put(kLineH, px, py);
    };
    if (withTotals && totals) {
        g_EyrRowShade = false;
        totals->target = surface;
        // Aligns the row to the bottom line rather than to the last list row, so it stays put
        // however few rows there are.
        totals->SetPosition(L, B - totals->GetHeight() + 1);
        totals->Draw(pass);
    }
    vline(L);
    vline(L + W);
    const int headerLine = T + 5 * vh;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int from = L + edges[i], to = L + edges[i + 1];
        hline(from, to, T);
        hline(from, to, headerLine);
        hline(from, to, B);
        if (withTotals) hline(from, to, B - 20);
    }
    // Inner boundaries only; the two outer ones have their own lines, corners and side pieces.
    for (size_t i = 1; i + 1 < edges.size(); ++i) {
        const int px = L + edges[i];
        vline(px);
        put(kUCent, px, T);
        put(kLCenter, px, B);
        put(kCenter, px, headerLine);
        if (withTotals) put(kCenter, px, B - 20);
    }
    put(kULeft, L, T);
    put(kURight, L + W, T);
    put(kLLeft, L, B);
    put(kLRight, L + W, B);
    put(kMLeft, L, headerLine);
    put(kMRight, L + W, headerLine);
    if (withTotals) {
        put(kMLeft, L, B - 20);
        put(kMRight, L + W, B - 20);
    }
    return 0;
}
