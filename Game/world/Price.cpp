/*
 * Does the arithmetic, rule reading, texts and icon row of the cost record. A record is read from
 * a block, scaled or combined, then tested against a country's pools and stock and paid out of
 * them. The tests of what can be afforded look only at positive fields, since a negative amount is
 * a yield and asks for nothing. Layout places the icons using the widths in gMetrics, and HitTest
 * runs the same layout again to find the icon under the mouse, so it must be given the position
 * and options the row was drawn with.
 */
#include "world/Price.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/FieldDescriptor.h"
#include "core/FormatText.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "world/Country.h"
#include "world/Goods.h"

namespace {

PriceIconMetrics gMetrics;

} // namespace

void SetPriceIconMetrics(const PriceIconMetrics& metrics) {
    gMetrics = metrics;
}
const PriceIconMetrics& GetPriceIconMetrics() {
    return gMetrics;
}

// Fields are assigned, not added, so a key given twice keeps the later value and an absent key
// leaves its field as it was. Clear the record first if old values must not survive.
int CPrice::Read(CParser& parser) {
    return parser.ReadBlock(
        [&]() -> int {
            const int key = parser.Lhs().kind;
            float* field = nullptr;
            if (key == KW_cash)
                field = &cash;
            else if (key == KW_manpower)
                field = &manpower;
            else if (key == KW_leadership)
                field = &leadership;
            else if (const int g = GoodsFromKeyword(key); g != 0)
                field = &goods[g];
            // A block value of a key that does not belong here is passed
            // over whole, so its inner statements are not taken as ours.
            if (!field || parser.RhsIsBlock()) return parser.Reject("Error in price", 0);
            *field = parser.Rhs().GetFloat();
            return 0;
        },
        CParser::kFailAtMissingEquals);
}

CFieldDescriptor* CPrice::Write() const {
    auto* block = new CBlockField;
    auto add = [block](int keyword, float value) {
        // Zero and negative fields are left out, so a record with yields does not come back whole
        // when it is read again.
        if (value > 0.0f) block->AddPair(keyword, new CFloatField(value));
    };
    add(KW_cash, cash);
    add(KW_leadership, leadership);
    add(KW_manpower, manpower);
    // Good 0 is left out, just as Read takes a 0 from GoodsFromKeyword for a word that is no good.
    for (int g = 1; g < kGoods; ++g)
        add(GoodsKeyword(g), goods[g]);
    return block;
}

void CPrice::Clear() {
    *this = CPrice();
}

bool CPrice::IsEmpty() const {
    if (cash != 0.0f || manpower != 0.0f || leadership != 0.0f) return false;
    for (float g : goods)
        if (g != 0.0f) return false;
    return true;
}

void CPrice::Scale(float f) {
    cash *= f;
    manpower *= f;
    leadership *= f;
    // The goods as a run of 48 and the last one, so that the run can be
    // vectorised.
    static_assert(kGoods == 49);
    for (int g = 0; g < 48; ++g)
        goods[g] *= f;
    goods[48] *= f;
}

void CPrice::Add(const CPrice& other) {
    cash += other.cash;
    manpower += other.manpower;
    leadership += other.leadership;
    // The goods in whole groups of four and the last one alone: the compiler
    // adds a group at a time, each good as the plain sum would.
    constexpr int kGrouped = kGoods / 4 * 4;
    for (int i = 0; i < kGrouped; ++i)
        goods[i] += other.goods[i];
    for (int i = kGrouped; i < kGoods; ++i)
        goods[i] += other.goods[i];
}

// A zero or negative field passes whatever the country holds, so a country 50 in debt can still
// afford a record with no cash cost. An amount equal to what is held is affordable.
bool CPrice::IsAffordable(const CCountry& country, bool checkCash) const {
    if (checkCash && cash > 0.0f && cash > country.cash) return false;
    if (manpower > 0.0f && manpower > country.manpower) return false;
    if (leadership > 0.0f && leadership > country.leadership) return false;
    // Every good is tested, in whole groups of four and the last one alone,
    // so that the compiler tests a group at a time.
    constexpr int kGrouped = kGoods / 4 * 4;
    // The single & and |= avoid early exits, which keeps the loops in a form that can be
    // vectorised.
    int lacking = 0;
    for (int g = 0; g < kGrouped; ++g)
        lacking |= int(goods[g] > 0.0f) & int(goods[g] > country.stock[g]);
    for (int g = kGrouped; g < kGoods; ++g)
        lacking |= int(goods[g] > 0.0f) & int(goods[g] > country.stock[g]);
    return lacking == 0;
}

CPrice CPrice::Shortfall(const CCountry& country, float factor) const {
    // With amount 10, factor 2 and 15 held, 20 is wanted and 5 is missing; with 25 held the answer
    // is 0. A yield is not missing.
    auto missing = [factor](float amount, float held) {
        const float wanted = amount * factor;
        return wanted > 0.0f && wanted > held ? wanted - held : 0.0f;
    };
    CPrice out;
    out.cash = missing(cash, country.cash);
    out.manpower = missing(manpower, country.manpower);
    out.leadership = missing(leadership, country.leadership);
    for (int g = 0; g < kGoods; ++g)
        out.goods[g] = missing(goods[g], country.stock[g]);
    return out;
}

// Nothing is checked here, so a caller that must not overdraw has to ask IsAffordable first. That
// tests the unscaled record, which matters when factor is above 1.
void CPrice::Pay(CCountry& country, float factor, int expenseKind) const {
    country.AddExpense(expenseKind, cash * factor);
    country.AddManpower(-(manpower * factor));
    country.AddLeadership(-(leadership * factor));
    // Negative goods are passed over, so a goods yield is not handed to the stockpile, while
    // negative cash, manpower and leadership are still booked with their sign.
    for (int g = 0; g < kGoods; ++g)
        if (goods[g] > 0.0f) country.AddToStockpile(g, -goods[g]);
}

CPrice CPrice::Holdings(const CCountry& country) {
    CPrice held;
    held.cash = country.cash;
    held.manpower = country.manpower;
    held.leadership = country.leadership;
    for (int g = 0; g < kGoods; ++g)
        held.goods[g] = country.stock[g];
    return held;
}

CPrice CPrice::ScaledCopy(float f) const {
    CPrice copy(*this);
    copy.Scale(f);
    return copy;
}

void CPrice::MaxGoods(const CPrice& other) {
    // Four goods at a time, the last alone; a good takes the other's amount
    // only where that compares larger (never where either is not a number).
    using Floats = float __attribute__((vector_size(16)));
    static_assert(kGoods == 49);
    // The last full group starts at 44 and covers goods 44 to 47; a group starting at 48 would run
    // past the end.
    for (int i = 0; i + 4 <= kGoods; i += 4) {
        Floats mine, theirs;
        // Copied through memcpy because the goods need not lie on the 16-byte boundary the vector
        // type expects.
        std::memcpy(&mine, &goods[i], sizeof mine);
        std::memcpy(&theirs, &other.goods[i], sizeof theirs);
        mine = theirs > mine ? theirs : mine;
        std::memcpy(&goods[i], &mine, sizeof mine);
    }
    if (other.goods[48] > goods[48]) goods[48] = other.goods[48];
}

CPrice operator+(const CPrice& a, const CPrice& b) {
    CPrice sum(a);
    sum.Add(b);
    return sum;
}

// Fields go below 0 where b is larger; nothing is held at 0 as in Shortfall.
CPrice operator-(const CPrice& a, const CPrice& b) {
    CPrice diff(a);
    diff.cash -= b.cash;
    diff.manpower -= b.manpower;
    diff.leadership -= b.leadership;
    for (int i = 0; i < CPrice::kGoods; ++i)
        diff.goods[i] -= b.goods[i];
    return diff;
}

bool CPrice::IsInWorldStock(const float (&worldStock)[kGoods]) const {
    for (int i = 0; i < kGoods; ++i)
        if (goods[i] > 0.0f && goods[i] > worldStock[i]) return false;
    return true;
}

namespace {

// The text under an icon.
std::string AmountText(float v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}

constexpr int kTextOffsetY = 22;
constexpr int kWrapWidth = 203;
constexpr int kWrapStep = 35;
constexpr int kCompactGoodsShrink = 6;

// Whether an item is drawn in the colour of something missing.
bool IsMissing(PriceItemKind kind, int good, float amount, const CPrice* held) {
    // With nothing to compare against, only a negative goods amount counts. Layout prints it
    // without its minus sign, so the colour alone tells a yield from a cost.
    if (!held) return kind == PriceItemKind::Goods && amount < 0.0f;
    switch (kind) {
    case PriceItemKind::Goods:
        return amount > held->goods[good];
    case PriceItemKind::Cash:
        return amount > held->cash;
    case PriceItemKind::Leadership:
        return amount > held->leadership;
    case PriceItemKind::Manpower:
        return amount > held->manpower;
    default:
        return false;
    }
}

} // namespace

int CPrice::PanelWidth(bool compact) const {
    const PriceIconMetrics& m = gMetrics;
    int width = 0;
    int items = 0;
    for (int g = 0; g < kGoods; ++g) {
        if (goods[g] > 0.0f) {
            width += m.goodsWidth - (compact ? kCompactGoodsShrink : 0);
            ++items;
        }
    }
    if (cash != 0.0f) {
        width += m.cashWidth;
        ++items;
    }
    if (leadership != 0.0f) {
        width += m.leadershipWidth;
        ++items;
    }
    if (manpower != 0.0f && !compact) {
        width += m.manpowerWidth;
        ++items;
    }
    // Separators stand only between items: with the default widths, two goods and cash take 3 x 38
    // + 2 x 6 = 126, and in compact mode 32 + 32 + 38 = 102.
    if (!compact && items > 1) width += (items - 1) * m.separatorWidth;
    return width;
}

std::vector<PriceLayoutItem> CPrice::Layout(int x, int y, const PriceLayoutOptions& o) const {
    const PriceIconMetrics& m = gMetrics;
    struct Entry {
        PriceItemKind kind;
        int good;
        float amount;
        int width;
    };
    std::vector<Entry> entries;
    for (int g = 0; g < kGoods; ++g)
        if (goods[g] != 0.0f)
            entries.push_back({PriceItemKind::Goods, g, goods[g],
                               m.goodsWidth - (o.compact ? kCompactGoodsShrink : 0)});
    if (cash != 0.0f) entries.push_back({PriceItemKind::Cash, 0, cash, m.cashWidth});
    if (leadership != 0.0f)
        entries.push_back({PriceItemKind::Leadership, 0, leadership, m.leadershipWidth});
    if (manpower != 0.0f && o.includeManpower)
        entries.push_back({PriceItemKind::Manpower, 0, manpower, m.manpowerWidth});

    // Centring measures the row as one line, without regard to wrap.
    const int start = o.centred ? x - PanelWidth(o.compact) / 2 : x;
    int cx = start;
    int cy = y;
    std::vector<PriceLayoutItem> out;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        PriceLayoutItem item;
        item.kind = e.kind;
        item.good = e.good;
        item.x = cx;
        item.y = cy;
        item.width = e.width;
        const bool isGoods = e.kind == PriceItemKind::Goods;
        item.text = AmountText(isGoods ? std::fabs(e.amount) : e.amount);
        // For goods textX is the middle of the icon, for the others its left edge; whoever draws
        // the text must look at textCentred to know which.
        item.textCentred = isGoods;
        item.textX = isGoods ? cx + e.width / 2 : cx;
        item.textY = cy + kTextOffsetY;
        if (IsMissing(e.kind, e.good, e.amount, o.compareWith)) item.colour = kPriceMissingColour;
        out.push_back(item);
        cx += e.width;
        if (!o.compact && i + 1 < entries.size()) {
            PriceLayoutItem sep;
            sep.kind = PriceItemKind::Separator;
            sep.x = cx;
            sep.y = cy;
            sep.width = m.separatorWidth;
            out.push_back(sep);
            cx += m.separatorWidth;
        }
        // Checked after the item and its separator are placed, so a row may end beyond the limit.
        // With the default widths each step is 44, so the fifth item reaches 220 and the sixth
        // starts a new row 35 lower.
        if (o.wrap && cx - start > kWrapWidth) {
            cx = start;
            cy += kWrapStep;
        }
    }
    return out;
}

std::string CPrice::HitTest(int mouseX, int mouseY, int x, int y, bool centred, bool compact,
                            bool wrap) const {
    const int extent = wrap ? 99 : 64;
    if (mouseY < y || mouseY >= y + extent) return {};
    PriceLayoutOptions o;
    o.centred = centred;
    o.compact = compact;
    o.wrap = wrap;
    // Compact rows carry no manpower here, in line with PanelWidth; a caller laying out a compact
    // row for drawing must set the same option, or icons and hits will not match.
    o.includeManpower = !compact;
    const std::vector<PriceLayoutItem> items = Layout(x, y, o);
    // Wrapped rows: each row reaches down to the next one, the last one to
    // the bottom of the extent.
    int lastRow = 0;
    for (const PriceLayoutItem& item : items)
        lastRow = std::max(lastRow, (item.y - y) / kWrapStep);
    // With two rows, a mouse 75 below y gives 75 / 35 = 2, which is held to 1, the last row.
    const int mouseRow = std::min((mouseY - y) / kWrapStep, lastRow);
    for (const PriceLayoutItem& item : items) {
        // A mouse over a separator finds no item and gets the empty answer.
        if (item.kind == PriceItemKind::Separator) continue;
        if (mouseX < item.x || mouseX >= item.x + item.width) continue;
        if (wrap && (item.y - y) / kWrapStep != mouseRow) continue;
        switch (item.kind) {
        case PriceItemKind::Goods:
            return GoodsName(item.good);
        case PriceItemKind::Cash:
            return CTextDb::GetText("CASH");
        case PriceItemKind::Leadership:
            return CTextDb::GetText("LEADERSHIP");
        case PriceItemKind::Manpower:
            return CTextDb::GetText("MANPOWER");
        default:
            break;
        }
    }
    return {};
}

namespace {

// Zero and negative fields are left out, so a record of yields alone gives an empty text.
std::string DescribePrice(const CPrice& p, bool inLine) {
    char buf[256];
    std::string out;
    if (p.cash > 0.0f) {
        std::snprintf(buf, sizeof buf, inLine ? "%.2f $" : "%.2f $\n", static_cast<double>(p.cash));
        out += buf;
    }
    // The two texts carry their own number format.
    if (p.leadership > 0.0f) out += FormatText(CTextDb::GetText("LEADERSHIP_COST"), p.leadership);
    if (p.manpower > 0.0f) out += FormatText(CTextDb::GetText("MANPOWER_COST"), p.manpower);
    for (int g = 0; g < CPrice::kGoods; ++g) {
        if (p.goods[g] <= 0.0f) continue;
        std::snprintf(buf, sizeof buf, "%.2f ", static_cast<double>(p.goods[g]));
        out += buf;
        out += GoodsName(g);
        out += inLine ? " " : "\n";
    }
    return out;
}

} // namespace

std::string CPrice::Describe() const {
    return DescribePrice(*this, false);
}
std::string CPrice::DescribeInline() const {
    return DescribePrice(*this, true);
}
