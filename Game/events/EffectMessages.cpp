/*
 * Keeps one table of payload layouts by message id and builds effect messages from it. The table
 * is put together from groups of ids that share a layout, sorted once on first use and then only
 * read. A message looks up its id there for its size, and the full constructor walks the layout's
 * fields alongside the given values, writing each at its offset in the form the field's kind asks
 * for.
 */
#include "events/EffectMessages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using K = EEffectField;
// Offsets count from the start of the message. One without fields is 20 bytes long, so the first
// field sits at 20.
constexpr SEffectFieldLayout kF[] = {{20, K::Float}};
constexpr SEffectFieldLayout kI[] = {{20, K::Int}};
constexpr SEffectFieldLayout kIF[] = {{20, K::Int}, {24, K::Float}};
constexpr SEffectFieldLayout kFI[] = {{20, K::Float}, {24, K::Int}};
constexpr SEffectFieldLayout kII[] = {{20, K::Int}, {24, K::Int}};
constexpr SEffectFieldLayout kIB[] = {{20, K::Int}, {24, K::Byte}};
constexpr SEffectFieldLayout kIFB[] = {{20, K::Int}, {24, K::Float}, {28, K::Byte}};
constexpr SEffectFieldLayout kIII[] = {{20, K::Int}, {24, K::Int}, {28, K::Int}};
constexpr SEffectFieldLayout kFII[] = {{20, K::Float}, {24, K::Int}, {28, K::Int}};
// The date takes 8 bytes, so this message ends at 24 + 8 = 32, the size given for id 120.
constexpr SEffectFieldLayout kID[] = {{20, K::Int}, {24, K::Date}};
constexpr SEffectFieldLayout kText[] = {{20, K::Text64}};
constexpr SEffectFieldLayout kRelation[] = {
    {20, K::Float}, {24, K::Int}, {28, K::Int}, {32, K::Int}};
constexpr SEffectFieldLayout kPop[] = {{20, K::Int},   {24, K::Int}, {28, K::Float},
                                       {32, K::Float}, {36, K::Int}, {40, K::Int}};
constexpr SEffectFieldLayout kLeader[] = {{20, K::ObjectId}, {28, K::Int}};
constexpr SEffectFieldLayout kModelStat[] = {
    {20, K::Float}, {24, K::Int}, {28, K::Int}, {32, K::Int}};
constexpr SEffectFieldLayout kDivisionType[] = {{20, K::Int}, {24, K::Byte}, {25, K::Byte}};

// The span points at one of the constant arrays above, so a layout that copies it stays valid
// after the groups are gone.
struct SGroup {
    std::initializer_list<int> ids;
    int size;
    std::span<const SEffectFieldLayout> fields;
};

std::vector<SEffectLayout> BuildLayouts() {
    // The size is that of the whole message and may exceed the last field: id 415 has 28 bytes
    // with its int ending at 24. List an id in one group only, or the sort decides which layout is
    // found.
    const SGroup groups[] = {
        {{79, 80, 243, 244, 246, 457}, 24, kF},
        // The modifiers: a float at 20.
        {{300, 303, 304, 306, 307, 308, 310, 312, 313, 314, 315, 316, 317, 318, 323, 324, 326,
          327, 328, 329, 330, 339, 340, 341, 342, 343, 344, 345, 387, 447, 448, 449, 451, 455},
         24,
         kF},
        {{120}, 32, kID},
        {{227}, 84, kText},
        {{261}, 36, kRelation},
        {{275}, 28, kFI},
        {{93,  107, 108, 247, 253, 254, 297, 298, 301, 351, 352, 353, 358, 359, 364, 365,
          366, 367, 368, 380, 381, 382, 383, 392, 402, 403, 405, 426, 442, 443, 444, 445},
         24,
         kI},
        {{331, 335, 336, 337, 356, 407, 408, 409, 450}, 28, kIF},
        {{332, 347, 348, 349, 350, 357, 386}, 44, kPop},
        {{338, 355, 384, 385, 400, 401, 454}, 32, kIFB},
        {{354}, 32, kIII},
        {{369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379, 399, 414}, 28, kIB},
        {{389, 390}, 32, kLeader},
        {{410, 419}, 28, kII},
        {{411, 421, 422, 423, 424, 425}, 28, kFI},
        {{415}, 28, kI},
        {{417, 418}, 36, kModelStat},
        {{420}, 28, kDivisionType},
        {{458}, 32, kFII},
        {{132, 302, 319, 320, 321, 322, 395, 446, 453}, 20, {}},
    };
    std::vector<SEffectLayout> layouts;
    for (const SGroup& g : groups)
        for (int id : g.ids)
            layouts.push_back({id, g.size, g.fields});
    // FindEffectLayout searches by halves and EffectMessageIds promises ascending order; both
    // depend on this sort.
    std::sort(layouts.begin(), layouts.end(),
              [](const SEffectLayout& a, const SEffectLayout& b) { return a.id < b.id; });
    return layouts;
}

// Built on the first call and not changed afterwards, so pointers into it stay good.
const std::vector<SEffectLayout>& Layouts() {
    static const std::vector<SEffectLayout> layouts = BuildLayouts();
    return layouts;
}

const std::vector<int>& Ids() {
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (const SEffectLayout& l : Layouts())
            v.push_back(l.id);
        return v;
    }();
    return ids;
}

} // namespace

int32_t SEffectValue::ClampedInt(float v) {
    // NaN fails both comparisons below and would reach the cast, so it is caught first. For the
    // rest, -2.7 gives -2 and 3e9 gives INT32_MAX.
    if (std::isnan(v)) return 0;
    if (v >= 2147483520.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}

const SEffectLayout* FindEffectLayout(int id) {
    const auto& all = Layouts();
    auto it = std::lower_bound(all.begin(), all.end(), id,
                               [](const SEffectLayout& l, int v) { return l.id < v; });
    // The search stops at the first id not below the wanted one: 305 lands on 306, which differs,
    // so the answer is null.
    return it != all.end() && it->id == id ? &*it : nullptr;
}

std::span<const int> EffectMessageIds() {
    return Ids();
}

CEffectEvent::CEffectEvent(int32_t id, const CObjectId& recipient)
    : CCatalogueEvent(id, recipient, 0, FindEffectLayout(id) ? FindEffectLayout(id)->size : 0) {
    SetSendFlag(false);
    SetExecuteFlag(true);
}

CEffectEvent::CEffectEvent(int32_t id, const CObjectId& recipient,
                           std::initializer_list<SEffectValue> values)
    : CEffectEvent(id, recipient) {
    const SEffectLayout* layout = FindEffectLayout(id);
    if (!layout) return;
    size_t i = 0;
    for (const SEffectValue& v : values) {
        // Values beyond the last field are ignored.
        if (i >= layout->fields.size()) break;
        const SEffectFieldLayout& f = layout->fields[i++];
        // A number fills both i and f of its value, so the field's kind alone picks the form: 2.9f
        // in an int field is stored as 2. A byte field keeps the low 8 bits, so 300 becomes 44.
        switch (f.kind) {
        case K::Int:
            SetInt(f.offset, v.i);
            break;
        case K::Float:
            SetFloat(f.offset, v.f);
            break;
        case K::Byte:
            SetByte(f.offset, static_cast<uint8_t>(v.i));
            break;
        case K::Date:
            SetDate(f.offset, v.date);
            break;
        case K::ObjectId:
            SetObjectId(f.offset, v.objectId);
            break;
        case K::Text64:
            SetText(f.offset, 64, v.text);
            break;
        }
    }
}

CDate MonthsAsDuration(int months) {
    // Negative counts become a zero duration. For example, 30 months give 6 months and 2 years.
    if (months < 0) months = 0;
    return CDate(0, months % CDate::kMonthsPerYear,
                 std::min(months / CDate::kMonthsPerYear, 32767));
}
