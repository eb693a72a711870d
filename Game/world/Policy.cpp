/*
 * Converts a policy value to its text key, localised text, colour and script keyword, and a
 * keyword back to a value. Both tables are indexed by the value itself, so their rows must keep
 * the order of PolicyValue; the keyword conversions use plain arithmetic instead.
 */
#include "world/Policy.h"

#include "core/Keywords.h"
#include "core/TextDb.h"

namespace {

const char* const kPolicyKeys[kPolicyCount] = {
    "EP_LAISSEZ_FAIRE",       "EP_INTERVENTIONISM",  "EP_STATE_CAPITALISM", "EP_PLANNED_ECONOMY",
    "TP_FREE_TRADE",          "TP_PROTECTIONISM",    "RP_MORALISM",         "RP_PLURALISM",
    "RP_SECULARIZED",         "RP_ATHEISM",          "MP_SLAVERY",          "MP_RESIDENCE",
    "MP_LIMITED_CITIZENSHIP", "MP_FULL_CITIZENSHIP", "WP_JINGOISM",         "WP_PRO_MILITARY",
    "WP_ANTI_MILITARY",       "WP_PACIFISM",
};

const PolicyRgb kPolicyColours[kPolicyCount] = {
    {0, 0, 128},     {0, 0, 192},     {192, 0, 0},     {128, 0, 0},     {100, 100, 255},
    {255, 100, 100}, {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {64, 64, 64},
    {0, 100, 192},   {0, 192, 100},   {0, 192, 0},     {0, 128, 0},     {128, 0, 64},
    {192, 0, 128},   {128, 0, 192},   {64, 0, 128},
};

// laissez_faire .. pacifism are consecutive keywords in value order.
static_assert(KW_pacifism - KW_laissez_faire == kPolicyCount - 1);

bool Valid(int value) {
    return value >= 0 && value < kPolicyCount;
}

} // namespace

const char* PolicyTextKey(int value) {
    return Valid(value) ? kPolicyKeys[value] : "";
}

const char* PolicyNameKey(int value) {
    return Valid(value) ? CTextDb::GetText(kPolicyKeys[value]) : "";
}

PolicyRgb PolicyColourRgb(int value) {
    return Valid(value) ? kPolicyColours[value] : PolicyRgb{255, 255, 255};
}

int PolicyToToken(int value) {
    // This fallback differs from the one in PolicyFromToken: 18 is written as protectionism and
    // comes back as 5, not 0.
    if (!Valid(value)) return KW_protectionism;
    return KW_laissez_faire + value;
}

int PolicyFromToken(int keyword) {
    const int value = keyword - KW_laissez_faire;
    // The keyword laissez_faire and a foreign keyword both give 0, so a caller that must tell them
    // apart has to look at the keyword too.
    return value >= 1 && value < kPolicyCount ? value : 0;
}
