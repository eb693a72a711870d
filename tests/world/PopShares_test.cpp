#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "world/Pop.h"
#include "world/PopShares.h"
#include "world/PopTypes.h"

namespace {

using Shares = std::vector<float>;

std::uint32_t Bits(float v) {
    return std::bit_cast<std::uint32_t>(v);
}

// Every good's share of the pop, bit for bit as set.
void ExpectShares(const CPop& pop, const float (&want)[popshares::kGoods]) {
    for (int g = 0; g < popshares::kGoods; ++g)
        EXPECT_EQ(Bits(popshares::Get(pop, g)), Bits(want[g])) << "good " << g;
}

// n shares, each different from the others and from 0 and 1.
Shares Ramp(int n) {
    Shares shares;
    for (int i = 0; i < n; ++i)
        shares.push_back(0.01f * static_cast<float>(i + 1));
    return shares;
}

// The shares of the kinds a row tells apart: a few not zero, so many that
// the row keeps them apart, and all at one.
struct ShareKinds {
    float few[popshares::kGoods] = {};
    float apart[popshares::kGoods];
    float ones[popshares::kGoods];
    explicit ShareKinds(int fewGood) {
        few[fewGood] = 0.5f;
        const Shares ramp = Ramp(popshares::kGoods);
        std::copy(ramp.begin(), ramp.end(), apart);
        std::fill(std::begin(ones), std::end(ones), 1.0f);
    }
};

} // namespace

// Whatever a pop's shares are, it reads them back bit for bit: a few, most of
// them at 1 (a pop without cash), or so many of every kind that the row keeps
// them apart; a -0.0 and a NaN stay what they are.
TEST(PopShares, EveryGoodReadsBackAsSet) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float fill; // every good but those below
        int first;  // goods first, first + 1, ... get the shares in turn
        Shares shares;
    } cases[] = {
        {"none", 0.0f, 0, {}},
        {"a few", 0.0f, 3, {0.5f, 0.0f, 0.25f, 1.0f, -0.0f, nan}},
        {"all but a few at one", 1.0f, 40, {0.0f, 0.75f}},
        {"as many as a row holds", 0.0f, 1, Ramp(popshares::kRowShares)},
        {"one more than a row holds", 0.0f, 1, Ramp(popshares::kRowShares + 1)},
        {"as many at one as a row holds", 1.0f, 2, Ramp(popshares::kRowShares)},
        {"all at one", 1.0f, 0, {}},
        {"all different", 0.0f, 0, Ramp(popshares::kGoods)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CPop pop(kPopFarmers);
        float want[popshares::kGoods];
        for (float& v : want)
            v = k.fill;
        for (std::size_t i = 0; i < k.shares.size(); ++i)
            want[k.first + static_cast<int>(i)] = k.shares[i];
        popshares::Set(pop, want);
        ExpectShares(pop, want);
        // A second write replaces the first whatever its kind.
        float zero[popshares::kGoods] = {};
        zero[7] = 0.5f;
        popshares::Set(pop, zero);
        ExpectShares(pop, zero);
        popshares::Set(pop, want);
        ExpectShares(pop, want);
    }
}

// The market's row: the goods it names start at +0.0 and take the shares in
// index order; every other good reads +0.0, whatever the pop held before.
TEST(PopShares, TheMarketsRowHoldsItsGoodsInOrder) {
    CPop pop(kPopClerks);
    EXPECT_EQ(Bits(popshares::Get(pop, 5)), Bits(0.0f)) << "before any purchase";
    popshares::SetAll(pop, 1.0f);
    const std::uint64_t goods =
        (std::uint64_t{1} << 2) | (std::uint64_t{1} << 9) | (std::uint64_t{1} << 48);
    float* row = popshares::Begin(pop, goods);
    EXPECT_EQ(Bits(row[0]), Bits(0.0f));
    EXPECT_EQ(Bits(row[2]), Bits(0.0f));
    row[0] += 0.25f;
    row[2] += 1.0f;
    float want[popshares::kGoods] = {};
    want[2] = 0.25f;
    want[48] = 1.0f;
    ExpectShares(pop, want);
    EXPECT_EQ(Bits(popshares::Get(pop, -1)), Bits(0.0f));
    EXPECT_EQ(Bits(popshares::Get(pop, popshares::kGoods)), Bits(0.0f));
}

// A pop made where another went reads no shares of the other's: rows given
// back are taken again, kept apart ones included.
TEST(PopShares, ANewPopReadsNothingOfAGoneOne) {
    const Shares ramp = Ramp(popshares::kGoods);
    float all[popshares::kGoods];
    std::copy(ramp.begin(), ramp.end(), all);
    const float none[popshares::kGoods] = {};
    for (int round = 0; round < 3; ++round) {
        std::vector<std::unique_ptr<CPop>> gone;
        for (int i = 0; i < 4; ++i) {
            gone.push_back(std::make_unique<CPop>(kPopFarmers));
            if (i % 2)
                popshares::Set(*gone.back(), all);
            else
                popshares::SetAll(*gone.back(), 1.0f);
        }
        gone.clear();
        std::vector<std::unique_ptr<CPop>> fresh;
        for (int i = 0; i < 4; ++i) {
            fresh.push_back(std::make_unique<CPop>(kPopFarmers));
            ExpectShares(*fresh.back(), none);
            popshares::Begin(*fresh.back(), 0);
            ExpectShares(*fresh.back(), none);
        }
    }
}

// A pop found without cash leaves every want unmet: whatever its row held
// before (nothing yet, a few shares, the market's row, shares kept apart,
// all at zero or all at one already), every good reads 1, and a later write
// reads back.
TEST(PopShares, AllUnmetReplacesAnyKind) {
    const ShareKinds kinds(4);
    const float zero[popshares::kGoods] = {};
    enum Before { kNothing, kFew, kMarketRow, kApart, kAllZero, kAllOne };
    for (const Before before : {kNothing, kFew, kMarketRow, kApart, kAllZero, kAllOne}) {
        SCOPED_TRACE(static_cast<int>(before));
        CPop pop(kPopFarmers);
        switch (before) {
        case kNothing:
            break;
        case kFew:
            popshares::Set(pop, kinds.few);
            break;
        case kMarketRow:
            popshares::Begin(pop, std::uint64_t{1} << 3)[0] = 0.25f;
            break;
        case kApart:
            popshares::Set(pop, kinds.apart);
            break;
        case kAllZero:
            popshares::SetAll(pop, 0.0f);
            break;
        case kAllOne:
            popshares::SetAll(pop, 1.0f);
            break;
        }
        popshares::SetAllUnmet(pop);
        ExpectShares(pop, kinds.ones);
        popshares::SetAllUnmet(pop);
        ExpectShares(pop, kinds.ones);
        popshares::Begin(pop, 0);
        ExpectShares(pop, zero);
    }
}

// A row is known to be all unmet exactly when every good reads 1, whichever
// write left it so, and for pops in every block of rows; a pop without a
// row is not.
TEST(PopShares, AllUnmetIsKnownByItsRow) {
    const ShareKinds kinds(4);
    using Write = void (*)(CPop&, const ShareKinds&);
    struct Case {
        const char* what;
        Write write;
        bool allUnmet;
    };
    const Case cases[] = {
        {"no row", [](CPop&, const ShareKinds&) {}, false},
        {"a few", [](CPop& pop, const ShareKinds& k) { popshares::Set(pop, k.few); }, false},
        {"apart", [](CPop& pop, const ShareKinds& k) { popshares::Set(pop, k.apart); }, false},
        {"every share set to 1",
         [](CPop& pop, const ShareKinds& k) { popshares::Set(pop, k.ones); }, true},
        {"all at 1", [](CPop& pop, const ShareKinds&) { popshares::SetAll(pop, 1.0f); }, true},
        {"all at 0", [](CPop& pop, const ShareKinds&) { popshares::SetAll(pop, 0.0f); }, false},
        {"all unmet", [](CPop& pop, const ShareKinds&) { popshares::SetAllUnmet(pop); }, true},
        {"a market row after all unmet",
         [](CPop& pop, const ShareKinds&) {
             popshares::SetAllUnmet(pop);
             popshares::Begin(pop, 0);
         },
         false},
        {"apart after all unmet",
         [](CPop& pop, const ShareKinds& k) {
             popshares::SetAllUnmet(pop);
             popshares::Set(pop, k.apart);
         },
         false},
    };
    // Enough pops with rows that the cases fall in more than one block.
    std::vector<std::unique_ptr<CPop>> pops;
    for (int i = 0; i < 2200; ++i) {
        pops.push_back(std::make_unique<CPop>(kPopFarmers));
        popshares::SetAll(*pops.back(), 0.0f);
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{1500}, pops.size() - 1}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.what << ", pop " << at);
            pops[at] = std::make_unique<CPop>(kPopFarmers);
            CPop& pop = *pops[at];
            k.write(pop, kinds);
            EXPECT_EQ(popshares::IsAllUnmet(pop.sharesRow), k.allUnmet);
            bool allOne = pop.sharesRow >= 0;
            for (int g = 0; g < popshares::kGoods; ++g)
                allOne = allOne && popshares::Get(pop, g) == 1.0f;
            EXPECT_EQ(allOne, k.allUnmet);
        }
    }
}

// Pops without cash are served in runs: each pop of a run reads 1 for every
// good whatever its row held, and still does after a run in which it was
// already so; a row that any other write changed in between is written again.
TEST(PopShares, AllUnmetInRunsFollowsEveryOtherWrite) {
    const ShareKinds kinds(7);
    // The writes that may come between two days without cash.
    using Write = void (*)(CPop&);
    const Write writes[] = {
        [](CPop&) {},
        [](CPop& pop) { popshares::Begin(pop, std::uint64_t{1} << 3)[0] = 0.25f; },
        [](CPop& pop) { popshares::Begin(pop, 0); },
        [](CPop& pop) { popshares::SetAll(pop, 0.0f); },
        [](CPop& pop) { popshares::SetAll(pop, 0.5f); },
    };
    // More pops than the run fetches ahead, some of them without a row yet.
    std::vector<std::unique_ptr<CPop>> pops;
    for (int i = 0; i < 12; ++i) {
        pops.push_back(std::make_unique<CPop>(kPopFarmers));
        if (i % 3 == 1) popshares::Set(*pops.back(), kinds.few);
        if (i % 3 == 2) popshares::Set(*pops.back(), kinds.apart);
    }
    std::vector<CPop*> run;
    for (const auto& pop : pops)
        run.push_back(pop.get());
    for (int day = 0; day < 3; ++day) {
        for (std::size_t i = 0; i < pops.size(); ++i)
            writes[(i + static_cast<std::size_t>(day)) % std::size(writes)](*pops[i]);
        popshares::SetAllUnmet(run.data(), run.size());
        for (std::size_t i = 0; i < pops.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "day " << day << ", pop " << i);
            ExpectShares(*pops[i], kinds.ones);
        }
    }
    // A row given back and taken again by a pop's first write holds that write.
    pops.clear();
    CPop fresh(kPopFarmers);
    popshares::Begin(fresh, 0);
    const float zero[popshares::kGoods] = {};
    ExpectShares(fresh, zero);
    CPop* one = &fresh;
    popshares::SetAllUnmet(&one, 1);
    ExpectShares(fresh, kinds.ones);
}

// The market opens the rows of up to four pops at once: each pop gets its own
// row, every share of the goods reads +0.0 whatever the row held before (a
// row of the first line's goods or of both lines', shares kept apart, every
// share at 1, or no row yet), and what is written to a pop's row reads back
// on that pop alone; a pop that then goes without cash reads all unmet.
TEST(PopShares, RowsOpenedTogetherAreEachPopsOwn) {
    float before[popshares::kGoods] = {};
    const Shares ramp = Ramp(popshares::kRowShares);
    std::copy(ramp.begin(), ramp.end(), before);
    const ShareKinds kinds(5);
    // What a pop's row holds before the four are opened.
    using Write = void (*)(CPop&, const float (&)[popshares::kGoods], const ShareKinds&);
    const Write none = [](CPop&, const float (&)[popshares::kGoods], const ShareKinds&) {};
    const Write row = [](CPop& pop, const float (&shares)[popshares::kGoods], const ShareKinds&) {
        popshares::Set(pop, shares);
    };
    const Write few = [](CPop& pop, const float (&)[popshares::kGoods], const ShareKinds& k) {
        popshares::Set(pop, k.few);
    };
    const Write apart = [](CPop& pop, const float (&)[popshares::kGoods], const ShareKinds& k) {
        popshares::Set(pop, k.apart);
    };
    const Write unmet = [](CPop& pop, const float (&)[popshares::kGoods], const ShareKinds&) {
        popshares::SetAllUnmet(pop);
    };
    struct Case {
        const char* name;
        Write held[4];
    };
    const Case cases[] = {
        {"the third without a row", {row, row, none, row}},
        {"every one with a row", {row, few, row, few}},
        {"one kept apart", {row, apart, row, row}},
        {"the first two without a row, the last kept apart", {none, none, row, apart}},
        {"every share at 1", {unmet, unmet, unmet, unmet}},
    };
    const std::uint64_t fewGoods = (std::uint64_t{1} << 1) | (std::uint64_t{1} << 20);
    std::uint64_t manyGoods = 0;
    for (int g = 0; g < popshares::kRowShares; g += 1)
        manyGoods |= std::uint64_t{1} << g;
    for (const Case& c : cases)
        for (const std::uint64_t goods : {fewGoods, manyGoods}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << std::popcount(goods) << " goods");
            std::vector<std::unique_ptr<CPop>> pops;
            std::vector<CPop*> four;
            for (int i = 0; i < 4; ++i) {
                pops.push_back(std::make_unique<CPop>(kPopClerks));
                c.held[i](*pops.back(), before, kinds);
                four.push_back(pops.back().get());
            }
            float* rows[4] = {};
            popshares::Begin(four.data(), 4, popshares::RowGoodsOf(goods), rows);
            const float zero[popshares::kGoods] = {};
            for (int i = 0; i < 4; ++i)
                ExpectShares(*pops[static_cast<std::size_t>(i)], zero);
            for (int i = 0; i < 4; ++i)
                rows[i][1] = 0.25f * static_cast<float>(i + 1);
            for (int i = 0; i < 4; ++i) {
                SCOPED_TRACE(i);
                float want[popshares::kGoods] = {};
                want[std::countr_zero(goods & (goods - 1))] = 0.25f * static_cast<float>(i + 1);
                ExpectShares(*pops[static_cast<std::size_t>(i)], want);
                popshares::SetAllUnmet(*pops[static_cast<std::size_t>(i)]);
                ExpectShares(*pops[static_cast<std::size_t>(i)], kinds.ones);
            }
        }
}
