// What each pop went without on its last market day: per good, the share of
// its want it left unbought (0 all bought, 1 nothing bought), +0.0 for every
// good before its first purchase. The market writes the shares as the pops
// buy and the pop's window shows them; nothing else reads them.
//
// The shares live in a table beside the pops rather than in them, so that
// the pops' many walks go over short records. A pop buys only the few goods
// of its type's needs, so its row holds those alone, with one bit a good,
// and the share every other good has (0, or 1 for a pop without cash); a pop
// whose shares do not fit keeps all of them apart.
#pragma once

#include <cstddef>
#include <cstdint>

class CPop;

namespace popshares {

constexpr int kGoods = 49;
// Shares a row holds besides the others' one.
constexpr int kRowShares = 30;

// A good's share, +0.0 for a good out of range.
float Get(const CPop& pop, int good);
// Every good's share.
void Set(CPop& pop, const float (&shares)[kGoods]);
// Every good's share is `share`.
void SetAll(CPop& pop, float share);
// SetAll(pop, 1.0f), quicker for a pop whose shares are so already.
void SetAllUnmet(CPop& pop);
// SetAllUnmet for each of `count` pops in turn, their rows fetched ahead.
void SetAllUnmet(CPop* const* pops, std::size_t count);

namespace detail {
constexpr unsigned kRowsPerBlock = 1024;
constexpr unsigned kRowBytes = 128;
// Per block of rows, one byte a row: its every share is 1.
extern std::uint8_t* const* gAllOne;
// Per block of rows, where its first row starts.
extern char* const* gRows;
} // namespace detail
// The row (a pop's sharesRow) holds 1 for every good, as SetAllUnmet leaves
// it; false for a pop without a row.
inline bool IsAllUnmet(int row) {
    if (row < 0) return false;
    const auto at = static_cast<unsigned>(row);
    return detail::gAllOne[at / detail::kRowsPerBlock][at % detail::kRowsPerBlock] != 0;
}

// The market's row for a pop that buys the goods of `goods` (one bit a good,
// at most kRowShares of them) and leaves every other one at +0.0: their
// shares, all +0.0, in index order of the goods.
float* Begin(CPop& pop, std::uint64_t goods);
// The goods of the market's rows (Begin) with what a row of them takes,
// worked out once for the many pops that buy the same goods.
struct RowGoods {
    std::uint64_t goods = 0;
    bool firstLine = true; // their shares fit the row's first cache line
};
RowGoods RowGoodsOf(std::uint64_t goods);
// Begin for each of `count` pops in turn, their rows in `rows`.
void Begin(CPop* const* pops, int count, RowGoods goods, float** rows);
// The row (a pop's sharesRow) is about to be written; nothing for a pop
// without a row. Inlined before the compiler could take a call of it, which
// only fetches ahead, for one without effect and drop it.
[[gnu::always_inline]] inline void PrefetchRow(int row) {
    if (row < 0) return;
    const auto at = static_cast<unsigned>(row);
    __builtin_prefetch(
        detail::gRows[at / detail::kRowsPerBlock] + at % detail::kRowsPerBlock * detail::kRowBytes, 1);
}

// A pop gives back its row when it goes (CPop's destructor).
void Release(int row);

} // namespace popshares
