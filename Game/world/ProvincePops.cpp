// Pop dynamics in a province.
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {
constexpr int kCultureSlots = 329; // cultures 0..328
}

int CProvince::DominantCulture() const {
    const CProvinceHooks& h = ProvinceHooks();
    if (!h.popCulture || !h.popSize) return 0;
    float sums[kCultureSlots] = {};
    for (CPop* pop : pops) {
        const int culture = h.popCulture(pop);
        if (culture >= 0 && culture < kCultureSlots) sums[culture] += h.popSize(pop);
    }
    int best = 0;
    for (int c = 1; c < kCultureSlots; ++c)
        if (sums[c] > sums[best]) best = c;
    return best;
}
