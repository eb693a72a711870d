// The report's tables: the cells a row holds (each owns its display text,
// which starts with a colour code, knows how it sorts and how its column
// totals), the row, and the table page with its header buttons, sorting,
// totals, remembered selection and tiled frame.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ObjectId.h"
#include "gfx/ButtonGroup.h"
#include "gfx/ListItem.h"
#include "gfx/ScrollList.h"
#include "report/EyrWindow.h"

class CEyrTablePage;
class CFont;

class CEyrTableCell {
public:
    explicit CEyrTableCell(std::string text) : text(std::move(text)) {}
    virtual ~CEyrTableCell() = default;
    virtual float GetValue() const { return 0.0f; }
    // Text order unless the cell is numeric (largest first).
    virtual bool IsBefore(const CEyrTableCell& other) const;
    virtual bool IsNumeric() const { return false; }
    virtual bool IsMoney() const { return false; }
    virtual bool IsPercent() const { return false; }
    virtual void Refresh() {}
    virtual CSprite* GetIcon() const { return nullptr; }
    // The text without its colour code.
    std::string Plain() const { return text.size() >= 4 ? text.substr(4) : text; }

    std::string text; // "%ddd" and the text
};

class CEyrTextCell : public CEyrTableCell {
public:
    explicit CEyrTextCell(const std::string& s, const char* code = "%777") : CEyrTableCell(code + s) {}
};

// The colour code of a country as the player sees it: "%067" the player,
// "%006" at war with the player, "%060" allied, else "%777".
const char* CountryColourCode(int index);

class CEyrCountryCell : public CEyrTableCell {
public:
    explicit CEyrCountryCell(int index);
    CSprite* GetIcon() const override { return icon; }
    int index;
    CSprite* icon = nullptr; // the country's flag (not owned)
};

class CEyrGoodsCell : public CEyrTableCell {
public:
    explicit CEyrGoodsCell(int goods);
    CSprite* GetIcon() const override;
    int goods;
};

class CEyrNumberCell : public CEyrTableCell {
public:
    CEyrNumberCell(std::string text, float value) : CEyrTableCell(std::move(text)), value(value) {}
    float GetValue() const override { return value; }
    bool IsBefore(const CEyrTableCell& other) const override { return other.GetValue() < value; }
    bool IsNumeric() const override { return true; }
    float value;
};

class CEyrIntCell : public CEyrNumberCell {
public:
    explicit CEyrIntCell(int v);
};
class CEyrLevelCell : public CEyrNumberCell {
public:
    CEyrLevelCell(int level, CSprite* strip);
    CSprite* GetIcon() const override;
    CSprite* strip;
    int level;
};
class CEyrRealCell : public CEyrNumberCell {
public:
    explicit CEyrRealCell(float v);
};
class CEyrChangeCell : public CEyrNumberCell {
public:
    explicit CEyrChangeCell(float v);
};
class CEyrPriceCell : public CEyrNumberCell {
public:
    explicit CEyrPriceCell(float v);
    bool IsMoney() const override { return true; }
};
class CEyrPercentCell : public CEyrNumberCell {
public:
    explicit CEyrPercentCell(float v);
    bool IsPercent() const override { return true; }
};
class CEyrPopulationCell : public CEyrNumberCell {
public:
    explicit CEyrPopulationCell(float size);
};
// The text of a pop size in units of 100 000 people ("1, 234 000").
std::string PopulationText(float size);

class CEyrFactoryNoteCell : public CEyrTableCell {
public:
    explicit CEyrFactoryNoteCell(const CObjectId& factory);
    void Refresh() override;
    CObjectId factory;
};

class CEyrTableRow : public CListItem {
public:
    CEyrTableRow(CEyrTablePage* page, int capacity);
    ~CEyrTableRow() override;
    CEyrTableRow(const CEyrTableRow&) = delete;
    CEyrTableRow& operator=(const CEyrTableRow&) = delete;

    // Stores the cell (owned); beyond the capacity it is deleted.
    void AddCell(CEyrTableCell* cell);
    CEyrTableCell* Cell(int i) const { return i >= 0 && i < CellCount() ? cells[static_cast<size_t>(i)] : nullptr; }
    int CellCount() const { return static_cast<int>(cells.size()); }
    int GetHeight() const override { return 20; }
    int GetWidth() const override;
    int Draw(int pass) override;

    std::vector<CEyrTableCell*> cells;
    int capacity;
    CEyrTablePage* page;
    int key = 0;
    CObjectId subject;
};

// Every second row drawn is shaded; the table clears this before its rows.
extern bool g_EyrRowShade;

class CEyrTablePage : public CEyrPage {
public:
    CEyrTablePage(const std::string& title, int number, int rowsHeight);
    ~CEyrTablePage() override;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    void Activate() override;
    void Deactivate() override;
    int GetLeft() const override { return 512 - tableWidth / 2; }
    std::string GetInstantTooltip(int x, int y) override;
    void OnDoubleClick(int x, int y) override;
    void OnRightClick(int x, int y) override;

    virtual bool HasTotals() const { return false; }
    virtual void BuildTotals();
    virtual void OnRowDoubleClick(CEyrTableRow&) {}
    virtual void OnRowRightClick(CEyrTableRow&) {}
    virtual std::string GetCellTooltip(CEyrTableRow&, int) { return {}; }

    // Width 0, or one below the title's width + 12, becomes that width.
    void AddColumn(const std::string& title, int width, const std::string& tooltip = {});
    void Sort(int column);
    int ColumnCount() const { return static_cast<int>(columnTitles.size()); }
    // A new row with a slot per column, added to the list.
    CEyrTableRow* NewRow(int key = 0, const CObjectId& subject = {});
    // The rows in list order.
    std::vector<CEyrTableRow*> Rows() const;
    // The visible row under the point, or null.
    CEyrTableRow* RowAt(int x, int y) const;
    int SortColumn() const { return header.selected < 0 ? 0 : header.selected; }
    void PlaceList();

    CButtonGroup header;
    GfxRect headerStrip{};
    CFont* headerFont = nullptr;
    std::unique_ptr<CEyrTableRow> totals;
    std::unique_ptr<CScrollList> rows;
    int tableWidth = 0;
    int rowsHeight;
    bool ascending = true;
    std::vector<int> edges{0};
    std::string rememberedText;
    int rememberedId = 0;
    CSprite* frame[11] = {};
    std::vector<std::string> columnTitles;
    std::vector<std::string> columnTooltips;
    std::vector<CButton*> headerButtons;
    int sortAtPress = -1; // the sort column when the header press began
};
