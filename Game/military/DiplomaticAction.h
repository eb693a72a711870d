// Diplomatic actions 0..22: their text keys and what a request costs the
// acting country in diplomats and in cash.
#pragma once

#include <string>

class CCountry;
class CRelationTable;

constexpr int kDiplomaticActionCount = 23;

enum DiplomaticAction : int {
    DIP_DECLARE_WAR = 0,
    DIP_BRING_TO_ALLIANCE = 1,
    DIP_JOIN_ALLIANCE = 2,
    DIP_LEAVE_ALLIANCE = 3,
    DIP_INFLUENCE_NATION = 4,
    DIP_ASK_FOR_MILITARY_ACCESS = 5,
    DIP_CANCEL_MILITARY_ACCESS = 6,
    DIP_REVOKE_MILITARY_ACCESS = 7,
    DIP_ASK_FOR_NAVAL_ACCESS = 8,
    DIP_CANCEL_NAVAL_ACCESS = 9,
    DIP_REVOKE_NAVAL_ACCESS = 10,
    DIP_ASSUME_MILITARY_CONTROL = 11,
    DIP_SEND_EXPEDITIONARY_FORCE = 12,
    DIP_GUARANTEE_INDEPENDENCE = 13,
    DIP_ANNEX_NATION = 14,
    DIP_MAKE_SATELLITE = 15,
    DIP_MAKE_DOMINION = 16,
    DIP_UNUSED = 17,
    DIP_SUE_FOR_PEACE = 18,
    DIP_DECLARE_COLONIAL_WAR = 19,
    DIP_DEMAND_STOP_COLONIALISM = 20,
    DIP_TRADE = 21,
    DIP_EXCLUSION_ACT = 22,
};

// Answer field of the diplomatic action message.
enum DiplomaticAnswer : int { DIP_ANSWER_REQUEST = 0, DIP_ANSWER_REFUSED = 1, DIP_ANSWER_ACCEPTED = 2 };

// Text key of an action ("DIP_DECLARE_WAR" ...); null for type 17 and any
// number outside 0..22.
const char* DiplomaticActionTextKey(int type);
// The localised text of that key; empty where there is no key.
std::string DiplomaticActionKey(int type);

// Diplomats an action costs: 1 when answered, else 0 for annexing and suing
// for peace and 1 for every other type.
int DiplomaticActionDiplomatCost(int type, int answer);

// Cash cost of a request from the ranking difference d = own total-ranking
// position - target's position (a country ranked below its target pays more).
// Inline: the foreign ministers ask it for every action toward every country.
inline float DiplomaticActionCashCostForRankDifference(int type, int answer, int d) {
    if (answer != DIP_ANSWER_REQUEST) return 0.0f;
    float c;
    switch (type) {
    case DIP_BRING_TO_ALLIANCE:
    case DIP_ASK_FOR_MILITARY_ACCESS:
    case DIP_ASK_FOR_NAVAL_ACCESS:
    case DIP_CANCEL_NAVAL_ACCESS: // carries the cost of the asking types
    case DIP_GUARANTEE_INDEPENDENCE:
    case DIP_DEMAND_STOP_COLONIALISM:
    case DIP_TRADE:
        c = static_cast<float>(5 * d + 100);
        break;
    case DIP_INFLUENCE_NATION:
        c = static_cast<float>(7 * d + 300);
        break;
    default:
        return 0.0f;
    }
    return c < 10.0f ? 10.0f : c;
}

// Cash cost for the owner of a relation table toward a target country; no
// target costs nothing.
float DiplomaticActionCashCost(const CRelationTable& payer, int type, int answer,
                               const CCountry* target);
