/*
 * Looks up the text of a diplomatic action and prices it in diplomats and cash. The cash path
 * turns two countries into a ranking difference and leaves the pricing to the inline function in
 * the header.
 */
#include "military/DiplomaticAction.h"

#include "core/TextDb.h"
#include "military/Relation.h"
#include "world/Country.h"

namespace {

// Indexed by action number, so the order must follow the DiplomaticAction enum and the null entry
// must keep its place.
const char* const kActionKeys[kDiplomaticActionCount] = {
    "DIP_DECLARE_WAR",
    "DIP_BRING_TO_ALLIANCE",
    "DIP_JOIN_ALLIANCE",
    "DIP_LEAVE_ALLIANCE",
    "DIP_INFLUENCE_NATION",
    "DIP_ASK_FOR_MILITARY_ACCESS",
    "DIP_CANCEL_MILITARY_ACCESS",
    "DIP_REVOKE_MILITARY_ACCESS",
    "DIP_ASK_FOR_NAVAL_ACCESS",
    "DIP_CANCEL_NAVAL_ACCESS",
    "DIP_REVOKE_NAVAL_ACCESS",
    "DIP_ASSUME_MILITARY_CONTROL",
    "DIP_SEND_EXPEDITIONARY_FORCE",
    "DIP_GUARANTEE_INDEPENDENCE",
    "DIP_ANNEX_NATION",
    "DIP_MAKE_SATELLITE",
    "DIP_MAKE_DOMINION",
    nullptr, // 17 is not used
    "DIP_SUE_FOR_PEACE",
    "DIP_DECLARE_COLONIAL_WAR",
    "DIP_DEMAND_STOP_COLONIALISM",
    "DIP_TRADE",
    "DIP_EXCLUSION_ACT",
};

} // namespace

const char* DiplomaticActionTextKey(int type) {
    if (type < 0 || type >= kDiplomaticActionCount) return nullptr;
    return kActionKeys[type];
}

int DiplomaticActionDiplomatCost(int type, int answer) {
    if (answer != DIP_ANSWER_REQUEST) return 1;
    return (type == DIP_ANNEX_NATION || type == DIP_SUE_FOR_PEACE) ? 0 : 1;
}

std::string DiplomaticActionKey(int type) {
    const char* key = DiplomaticActionTextKey(type);
    return key ? CTextDb::GetText(key) : std::string();
}

float DiplomaticActionCashCost(const CRelationTable& payer, int type, int answer,
                               const CCountry* target) {
    if (!target) return 0.0f;
    const CCountry* owner = payer.GetOwner() ? payer.GetOwner() : GetCountryByIndex(payer.GetOwnerIndex());
    if (!owner) return 0.0f;
    // Ranks 30 against 10 give d = 20, so a trade request costs 5 * 20 + 100 = 200. With d = -19
    // the sum is 5, which is raised to the minimum of 10.
    const int d = owner->GetTotalRank() - target->GetTotalRank();
    return DiplomaticActionCashCostForRankDifference(type, answer, d);
}
