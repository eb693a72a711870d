#include "world/PopShares.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "world/Pop.h"

namespace popshares {

std::uint8_t* const* detail::gAllOne = nullptr;
char* const* detail::gRows = nullptr;

namespace {

// What the goods outside a row's bits have.
enum Kind : std::uint64_t {
    kOthersZero = 0,
    kOthersOne = 1,
    kApart = 2, // every share in the table of rows that do not fit
};
constexpr int kKindShift = 56;
constexpr std::uint64_t kGoodBits = (std::uint64_t{1} << kGoods) - 1;
static_assert(kGoods < kKindShift, "the kind above the goods' bits");

// Two cache lines: the bits and the first 14 shares fill the first.
struct alignas(64) Row {
    std::uint64_t header = 0; // the goods' bits, the kind above them
    float shares[kRowShares] = {};
};
static_assert(sizeof(Row) == 128, "a row is two cache lines");
static_assert(sizeof(Row) == detail::kRowBytes, "PrefetchRow finds rows by their size");
constexpr int kFirstLineShares = (64 - sizeof(std::uint64_t)) / sizeof(float);
// The header of a row whose every share is 1.
constexpr std::uint64_t kAllOne = std::uint64_t{kOthersOne} << kKindShift;

// The number of set bits, without a call where the target has no
// instruction for it.
constexpr int CountBits(std::uint64_t v) {
    v -= (v >> 1) & 0x5555555555555555u;
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((v * 0x0101010101010101u) >> 56);
}
static_assert(CountBits(0) == 0 && CountBits(~std::uint64_t{0}) == 64 && CountBits(0x8001) == 2);

std::uint64_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

using detail::kRowsPerBlock;

class CShareTable {
public:
    // Rows are never negative: their blocks and places are found by shifts.
    Row& At(int row) {
        const auto r = static_cast<unsigned>(row);
        return m_Blocks[r / kRowsPerBlock][r % kRowsPerBlock];
    }
    // Whether the row's every share is 1 (its header kAllOne), kept apart
    // from the rows so that pops without cash, whose rows stay so day after
    // day, are found so without a look at their rows.
    bool AllOne(int row) const {
        const auto r = static_cast<unsigned>(row);
        return m_AllOne[r / kRowsPerBlock][r % kRowsPerBlock] != 0;
    }
    // Every write of a header goes through here.
    void SetHeader(int row, Row& r, std::uint64_t header) {
        r.header = header;
        const auto at = static_cast<unsigned>(row);
        m_AllOne[at / kRowsPerBlock][at % kRowsPerBlock] = header == kAllOne;
    }

    // The pop's row, taken at its first purchase.
    Row& Of(CPop& pop) {
        if (pop.sharesRow < 0) pop.sharesRow = Take();
        return At(pop.sharesRow);
    }
    // A row about to get a kind of its own no longer keeps shares apart.
    void Leave(int row, Row& r) {
        if ((r.header >> kKindShift) != kApart) return;
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Apart.erase(row);
    }
    void KeepApart(int row, const float (&shares)[kGoods]) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        std::copy(std::begin(shares), std::end(shares), m_Apart[row].begin());
    }
    float Apart(int row, int good) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        const auto it = m_Apart.find(row);
        return it == m_Apart.end() ? 0.0f : it->second[good];
    }
    void Give(int row) {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Apart.erase(row);
        SetHeader(row, At(row), 0);
        m_Free.push_back(row);
    }

    // The market's rows of the pops from the first on, headers set to
    // `goods` and shares to +0.0 (those of the first line, or all), as long
    // as each pop has a row that keeps no shares apart: the blocks are
    // looked up once for all, since no row is taken meanwhile. Answers how
    // many pops it served.
    int Restart(CPop* const* pops, int count, std::uint64_t goods, bool firstLine, float** shares) {
        std::unique_ptr<Row[]>* const blocks = m_Blocks.data();
        std::unique_ptr<std::uint8_t[]>* const allOne = m_AllOne.data();
        for (int i = 0; i < count; ++i) {
            const int row = pops[i]->sharesRow;
            if (row < 0) return i;
            const auto at = static_cast<unsigned>(row);
            Row& r = blocks[at / kRowsPerBlock][at % kRowsPerBlock];
            if ((r.header >> kKindShift) == kApart) return i;
            r.header = goods;
            allOne[at / kRowsPerBlock][at % kRowsPerBlock] = 0;
            if (firstLine)
                std::memset(r.shares, 0, kFirstLineShares * sizeof(float));
            else
                std::memset(r.shares, 0, sizeof r.shares);
            shares[i] = r.shares;
        }
        return count;
    }

private:
    int Take() {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Free.empty()) {
            const int row = m_Free.back();
            m_Free.pop_back();
            return row;
        }
        if (m_Used == static_cast<int>(kRowsPerBlock) || m_Blocks.empty()) {
            m_Blocks.push_back(std::make_unique<Row[]>(kRowsPerBlock));
            m_AllOne.push_back(std::make_unique<std::uint8_t[]>(kRowsPerBlock));
            m_AllOneBlocks.push_back(m_AllOne.back().get());
            detail::gAllOne = m_AllOneBlocks.data();
            m_RowBlocks.push_back(reinterpret_cast<char*>(m_Blocks.back().get()));
            detail::gRows = m_RowBlocks.data();
            m_Used = 0;
        }
        return static_cast<int>((m_Blocks.size() - 1) * kRowsPerBlock) + m_Used++;
    }

    std::mutex m_Mutex;
    std::vector<std::unique_ptr<Row[]>> m_Blocks;
    // One byte a row, beside m_Blocks: AllOne.
    std::vector<std::unique_ptr<std::uint8_t[]>> m_AllOne;
    // The same blocks, for IsAllUnmet.
    std::vector<std::uint8_t*> m_AllOneBlocks;
    // The blocks of rows, for PrefetchRow.
    std::vector<char*> m_RowBlocks;
    int m_Used = 0;
    std::vector<int> m_Free;
    std::unordered_map<int, std::array<float, kGoods>> m_Apart;
};

// The table, once made; asked at every purchase, so the check is a plain load.
std::atomic<CShareTable*> gTable{nullptr};

[[gnu::noinline]] CShareTable& MakeTable() {
    static CShareTable* table = new CShareTable; // never destroyed: pops may outlive statics
    gTable.store(table, std::memory_order_release);
    return *table;
}

CShareTable& Table() {
    CShareTable* table = gTable.load(std::memory_order_acquire);
    return table ? *table : MakeTable();
}

// The row of the goods whose shares differ from `others`.
void Fill(CShareTable& table, int row, Row& r, const float (&shares)[kGoods], std::uint64_t goods,
          Kind kind) {
    table.SetHeader(row, r, goods | std::uint64_t{kind} << kKindShift);
    int k = 0;
    for (std::uint64_t left = goods; left != 0; left &= left - 1)
        r.shares[k++] = shares[std::countr_zero(left)];
}

} // namespace

float Get(const CPop& pop, int good) {
    if (pop.sharesRow < 0 || good < 0 || good >= kGoods) return 0.0f;
    const Row& r = Table().At(pop.sharesRow);
    const std::uint64_t kind = r.header >> kKindShift;
    if (kind == kApart) return Table().Apart(pop.sharesRow, good);
    const std::uint64_t goods = r.header & kGoodBits;
    const std::uint64_t bit = std::uint64_t{1} << good;
    if (goods & bit) return r.shares[CountBits(goods & (bit - 1))];
    return kind == kOthersOne ? 1.0f : 0.0f;
}

void Set(CPop& pop, const float (&shares)[kGoods]) {
    CShareTable& table = Table();
    Row& r = table.Of(pop);
    table.Leave(pop.sharesRow, r);
    std::uint64_t notZero = 0;
    std::uint64_t notOne = 0;
    for (int g = 0; g < kGoods; ++g) {
        const std::uint64_t bit = std::uint64_t{1} << g;
        if (Bits(shares[g]) != Bits(0.0f)) notZero |= bit;
        if (Bits(shares[g]) != Bits(1.0f)) notOne |= bit;
    }
    if (CountBits(notZero) <= kRowShares) {
        Fill(table, pop.sharesRow, r, shares, notZero, kOthersZero);
    } else if (CountBits(notOne) <= kRowShares) {
        Fill(table, pop.sharesRow, r, shares, notOne, kOthersOne);
    } else {
        table.SetHeader(pop.sharesRow, r, std::uint64_t{kApart} << kKindShift);
        table.KeepApart(pop.sharesRow, shares);
    }
}

void SetAll(CPop& pop, float share) {
    if (Bits(share) == Bits(0.0f) || Bits(share) == Bits(1.0f)) {
        CShareTable& table = Table();
        Row& r = table.Of(pop);
        table.Leave(pop.sharesRow, r);
        table.SetHeader(pop.sharesRow, r,
                        std::uint64_t{Bits(share) == Bits(0.0f) ? kOthersZero : kOthersOne}
                            << kKindShift);
        return;
    }
    float shares[kGoods];
    std::fill(std::begin(shares), std::end(shares), share);
    Set(pop, shares);
}

namespace {

void SetAllUnmet(CShareTable& table, CPop& pop) {
    const int row = pop.sharesRow;
    if (row >= 0) {
        if (table.AllOne(row)) return;
        Row& r = table.At(row);
        if ((r.header >> kKindShift) != kApart) {
            table.SetHeader(row, r, kAllOne);
            return;
        }
    }
    SetAll(pop, 1.0f);
}

} // namespace

void SetAllUnmet(CPop& pop) {
    SetAllUnmet(Table(), pop);
}

void SetAllUnmet(CPop* const* pops, std::size_t count) {
    CShareTable& table = Table();
    // The pops' rows are fetched a few pops ahead, and the pops' own
    // line with their row's number before that.
    constexpr std::size_t kAhead = 4;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 2 * kAhead < count) __builtin_prefetch(&pops[i + 2 * kAhead]->sharesRow, 1);
        if (i + kAhead < count) {
            const int row = pops[i + kAhead]->sharesRow;
            if (row >= 0 && !table.AllOne(row)) __builtin_prefetch(&table.At(row), 1);
        }
        SetAllUnmet(table, *pops[i]);
    }
}

namespace {

float* Begin(CShareTable& table, CPop& pop, std::uint64_t goods, bool firstLine) {
    Row& r = table.Of(pop);
    table.Leave(pop.sharesRow, r);
    table.SetHeader(pop.sharesRow, r, goods);
    // Whole lines at once: the first line's shares, or all.
    if (firstLine)
        std::memset(r.shares, 0, kFirstLineShares * sizeof(float));
    else
        std::memset(r.shares, 0, sizeof r.shares);
    return r.shares;
}

} // namespace

float* Begin(CPop& pop, std::uint64_t goods) {
    goods &= kGoodBits;
    return Begin(Table(), pop, goods, CountBits(goods) <= kFirstLineShares);
}

RowGoods RowGoodsOf(std::uint64_t goods) {
    goods &= kGoodBits;
    return {goods, CountBits(goods) <= kFirstLineShares};
}

namespace {

// Begin for the pops from the first that Restart could not serve: a pop
// without a row or with shares kept apart is served alone.
[[gnu::noinline]] void BeginRest(CPop* const* pops, int count, RowGoods row, float** rows) {
    CShareTable& table = Table();
    int i = 0;
    while (i < count) {
        rows[i] = Begin(table, *pops[i], row.goods, row.firstLine);
        ++i;
        i += table.Restart(pops + i, count - i, row.goods, row.firstLine, rows + i);
    }
}

} // namespace

void Begin(CPop* const* pops, int count, RowGoods row, float** rows) {
    // Most groups are served by Restart alone, which calls nothing: the
    // rest, and the table's making, are left to a call of their own.
    CShareTable* const table = gTable.load(std::memory_order_acquire);
    const int served = table ? table->Restart(pops, count, row.goods, row.firstLine, rows) : 0;
    if (served < count) BeginRest(pops + served, count - served, row, rows + served);
}

void Release(int row) {
    if (row >= 0) Table().Give(row);
}

} // namespace popshares
