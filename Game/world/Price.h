// The cost record of the game: what a building level, a unit model, a pop
// conversion, a province project or a need costs or yields, as cash,
// manpower, leadership and amounts of the 49 goods. Negative values are
// allowed (a yield).
#pragma once

#include <string>
#include <vector>

class CCountry;
class CParser;
class CFieldDescriptor;

// The row of icons a price is drawn as: goods icons (frame = good) for the
// non-zero goods in index order, then the cash, leadership and manpower
// icons for non-zero values, separators between items unless compact. The
// interface draws the items; the layout, the panel width and the hit test
// are worked out here.
struct PriceIconMetrics {
    int goodsWidth = 38;
    int cashWidth = 38;
    int leadershipWidth = 38;
    int manpowerWidth = 38;
    int separatorWidth = 6;
};
// The widths of the player interface's icons; the interface sets them when
// it loads its sprites.
void SetPriceIconMetrics(const PriceIconMetrics& metrics);
const PriceIconMetrics& GetPriceIconMetrics();

enum class PriceItemKind { Goods, Cash, Leadership, Manpower, Separator };

struct PriceRgb {
    int r, g, b;
    bool operator==(const PriceRgb&) const = default;
};
constexpr PriceRgb kPriceTextColour{116, 101, 94};
constexpr PriceRgb kPriceMissingColour{230, 30, 30};

struct PriceLayoutItem {
    PriceItemKind kind;
    int good = 0; // goods items: the good (and the icon frame)
    int x = 0, y = 0, width = 0;
    std::string text; // the amount under the icon, "%.1f" (goods: absolute value)
    int textX = 0, textY = 0;
    bool textCentred = false; // goods amounts are centred under their icon
    PriceRgb colour = kPriceTextColour;
};

class CPrice;

struct PriceLayoutOptions {
    bool centred = false;
    bool compact = false;
    bool wrap = false;
    // Compare mode: what the local player holds (cash, manpower and
    // leadership pools, stock of each good); amounts above it are drawn red.
    // Without it, negative goods amounts are red.
    const CPrice* compareWith = nullptr;
    bool includeManpower = true;
};

class CPrice {
public:
    static constexpr int kGoods = 49;

    CPrice() = default;
    virtual ~CPrice() = default;
    CPrice(const CPrice&) = default;
    CPrice& operator=(const CPrice&) = default;

    // Reads a price block after its opening brace, up to and including the
    // closing brace: `cash`, `manpower`, `leadership` and goods keywords, each
    // with a number, in any order. Any other key is reported as "Error in
    // price" and skipped. 0 at the closing brace, -1 at the end of the file,
    // -2 when a statement lacks its "=" (the read ends there).
    virtual int Read(CParser& parser);

    // False when some positive field exceeds what the country has: cash (only
    // when checkCash), manpower, leadership, or its stock of a good.
    bool IsAffordable(const CCountry& country, bool checkCash) const;
    // For every positive field above the country's amount, the difference;
    // with a factor, of the record scaled by it (as ScaledCopy(factor) would
    // give, without the copy).
    CPrice Shortfall(const CCountry& country, float factor = 1.0f) const;
    // Books cash x factor as an expense of the ledger kind, takes manpower x
    // factor and leadership x factor from the pools, and removes every
    // positive good in full (not scaled) from the country's stock.
    void Pay(CCountry& country, float factor, int expenseKind) const;
    // What the country holds, as a record: cash, the manpower and leadership
    // pools and its stock of every good (the compare mode of the icon row).
    static CPrice Holdings(const CCountry& country);

    // The block as a value tree: only fields above 0, as cash, leadership,
    // manpower, then the goods in index order, each "%.3f". The caller owns
    // the result.
    virtual CFieldDescriptor* Write() const;

    void Clear();
    bool IsEmpty() const; // every field 0

    void Scale(float f);
    void Add(const CPrice& other);
    CPrice ScaledCopy(float f) const;
    // Goods only: each amount becomes the larger of the two.
    void MaxGoods(const CPrice& other);
    friend CPrice operator+(const CPrice& a, const CPrice& b);
    friend CPrice operator-(const CPrice& a, const CPrice& b);

    // Every positive goods amount is at most the given world stock of that
    // good; cash, manpower and leadership are not looked at.
    bool IsInWorldStock(const float (&worldStock)[kGoods]) const;

    // Tooltip texts: one line per positive field ("%.2f $", the
    // "LEADERSHIP_COST" and "MANPOWER_COST" texts, "%.2f <good>"), or the
    // same on one line.
    std::string Describe() const;
    std::string DescribeInline() const;

    // The icon row laid out from (x, y); the interface's Draw paints it.
    std::vector<PriceLayoutItem> Layout(int x, int y, const PriceLayoutOptions& options) const;
    // The width the row takes.
    int PanelWidth(bool compact) const;
    // The tooltip of the item under the mouse: the good's name or the text of
    // "CASH", "LEADERSHIP" or "MANPOWER"; empty when the mouse is outside.
    std::string HitTest(int mouseX, int mouseY, int x, int y, bool centred, bool compact,
                        bool wrap) const;

    float cash = 0.0f;
    float manpower = 0.0f;
    float leadership = 0.0f;
    float goods[kGoods] = {};
};
