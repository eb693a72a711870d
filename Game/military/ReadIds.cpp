/*
 * Hands out ids from one counter per type, counting up until neither lookup knows the id.
 */
#include "military/ReadIds.h"

#include "core/IdTable.h"

namespace {
constexpr int kFirstType = kReadIdTypeDivision;
constexpr int kTypeCount = kReadIdTypeDevelopment - kReadIdTypeDivision + 1;
int32_t gCounters[kTypeCount] = {};
} // namespace

CObjectId NextReadId(int16_t type) {
    // Type 5303 uses slot 6; a type outside 5297 to 5304 gets the null id.
    const int slot = type - kFirstType;
    if (slot < 0 || slot >= kTypeCount) return kNullId;
    for (;;) {
        const CObjectId id(type, ++gCounters[slot]);
        if (!CIdTable::FindById(id) && !FindObjectById(id)) return id;
    }
}

void ResetReadIdCounters() {
    for (int32_t& c : gCounters) c = 0;
}
