// Policy values 0..17 in five groups (economic, trade, religious,
// citizenship, war). Every party takes one value of each group.
#pragma once

#include <cstdint>

constexpr int kPolicyCount = 18;
constexpr int kPolicyGroupCount = 5;

enum PolicyValue : int {
    kPolicyLaissezFaire = 0,
    kPolicyInterventionism = 1,
    kPolicyStateCapitalism = 2,
    kPolicyPlannedEconomy = 3,
    kPolicyFreeTrade = 4,
    kPolicyProtectionism = 5,
    kPolicyMoralism = 6,
    kPolicyPluralism = 7,
    kPolicySecularized = 8,
    kPolicyAtheism = 9,
    kPolicySlavery = 10,
    kPolicyResidence = 11,
    kPolicyLimitedCitizenship = 12,
    kPolicyFullCitizenship = 13,
    kPolicyJingoism = 14,
    kPolicyProMilitary = 15,
    kPolicyAntiMilitary = 16,
    kPolicyPacifism = 17,
};

enum PolicyGroup : int {
    kPolicyGroupEconomic = 0,
    kPolicyGroupTrade = 1,
    kPolicyGroupReligious = 2,
    kPolicyGroupCitizenship = 3,
    kPolicyGroupWar = 4,
};

// The text key of a value ("" outside 0..17) and its localised text (an
// empty text outside 0..17).
const char* PolicyTextKey(int value);
const char* PolicyNameKey(int value);

struct PolicyRgb {
    uint8_t r, g, b;
    bool operator==(const PolicyRgb&) const = default;
};
// The value's colour; white outside 0..17.
PolicyRgb PolicyColourRgb(int value);

// The value's keyword (protectionism for 5 and anything outside 0..17).
int PolicyToToken(int value);
// interventionism .. pacifism give 1..17; any other keyword gives 0.
int PolicyFromToken(int keyword);
// 4-5 -> 1, 6-9 -> 2, 10-13 -> 3, 14-17 -> 4, anything else 0 (inline: a
// pop's issue update asks it a score of times).
inline int PolicyGroup(int value) {
    if (value >= 4 && value <= 5) return kPolicyGroupTrade;
    if (value >= 6 && value <= 9) return kPolicyGroupReligious;
    if (value >= 10 && value <= 13) return kPolicyGroupCitizenship;
    if (value >= 14 && value <= 17) return kPolicyGroupWar;
    return kPolicyGroupEconomic;
}
