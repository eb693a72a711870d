/*
 * Translates the constitution's small enumerations between value, script keyword and localised
 * name. A value is nothing but the row number in its table, and three shared helpers do the
 * searching and range checks for the one-line functions below. Reordering or inserting rows
 * therefore changes the meaning of every value already held. Workhours are the exception: files
 * write them as a number of hours, so they are computed rather than looked up.
 */
#include "world/Politics.h"

#include <algorithm>
#include <span>

#include "core/Keywords.h"
#include "core/TextDb.h"

namespace {

// One row of an enumeration: the word files use for it and the key of the text shown for it. The
// value itself is not stored, since it is the row's position.
struct Member {
    int keyword;
    const char* textKey;
};

const Member kGovernment[] = {{KW_democracy, "DEMOCRACY"},
                              {KW_constitutional_monarchy, "CONSTITUTIONAL_MONARCHY"},
                              {KW_monarchy, "MONARCHY"},
                              {KW_presidential_dictatorship, "PRESIDENTIAL_DICTATORSHIP"},
                              {KW_proletarian_dictatorship, "PROLETARIAN_DICTATORSHIP"}};
const Member kExecutive[] = {{KW_parliamentarism, "PARLIAMENTARISM"},
                             {KW_hms_government, "HMS_GOVERNMENT"},
                             {KW_laws_by_decree, "LAWS_BY_DECREE"}};
const Member kPartySystem[] = {
    {KW_multi_party, "MULTI_PARTY"}, {KW_two_party, "TWO_PARTY"}, {KW_one_party, "ONE_PARTY"}};
const Member kNationalValue[] = {
    {KW_liberty, "LIBERTY"}, {KW_order, "ORDER"}, {KW_equality, "EQUALITY"}};
const Member kVotingRights[] = {
    {KW_none, "NONE"}, {KW_landed, "LANDED"}, {KW_wealth, "WEALTH"}, {KW_suffrage, "SUFFRAGE"}};
const Member kPressRights[] = {
    {KW_state_press, "STATE_PRESS"}, {KW_censorship, "CENSORSHIP"}, {KW_free_press, "FREE_PRESS"}};
const Member kPoliticalParties[] = {{KW_none_allowed, "NONE_ALLOWED"},
                                    {KW_right_to_ban, "RIGHT_TO_BAN"},
                                    {KW_all_allowed, "ALL_ALLOWED"}};
// KW_none also opens the voting rights and reform level tables, so a keyword means something only
// together with the table it is looked up in.
const Member kTradeUnions[] = {{KW_none, "NONE"},
                               {KW_non_socialist, "NON_SOCIALIST"},
                               {KW_socialist, "ID_SOCIALIST"},
                               {KW_all, "ALL"}};
const Member kReformLevel[] = {{KW_none, "NONE"},
                               {KW_trinkets, "TRINKETS"},
                               {KW_low, "LOW"},
                               {KW_acceptable, "ACCEPTABLE"},
                               {KW_good, "GOOD"}};
const Member kTechSchool[] = {{KW_naval_industrial, "NAVAL_INDUSTRIAL"},
                              {KW_army_industrial, "ARMY_INDUSTRIAL"},
                              {KW_banker_science, "BANKER_SCIENCE"},
                              {KW_industrialist_science, "INDUSTRIALIST_SCIENCE"},
                              {KW_traditional_academic, "TRADITIONAL_ACADEMIC"},
                              {KW_radical_academic, "RADICAL_ACADEMIC"}};
const Member kAccounts[] = {{KW_education, "ACC_EDUCATION"},
                            {KW_police, "ACC_POLICE"},
                            {KW_social, "ACC_SOCIAL"},
                            {KW_defense, "ACC_DEFENSE"}};
// Indexed by workhours level and in step with WorkhoursToHours: level 1 is 14 hours, level 4 is 8.
const char* const kWorkhourKeys[] = {"WORKH_NO", "WORKH_14", "WORKH_12", "WORKH_10", "WORKH_8"};

// Walks the table and answers with the position of the matching row: KW_two_party in kPartySystem
// gives 1. A keyword the table lacks gives the fallback.
int FromKeyword(std::span<const Member> table, int keyword, int fallback) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].keyword == keyword) return static_cast<int>(i);
    return fallback;
}

int ToKeyword(std::span<const Member> table, int value) {
    // The sign is tested before the cast, because a negative value would turn into a huge size_t.
    if (value < 0 || static_cast<size_t>(value) >= table.size()) value = 0;
    return table[static_cast<size_t>(value)].keyword;
}

const char* Name(std::span<const Member> table, int value) {
    // Unlike ToKeyword, a bad value is not replaced by row 0, so a window shows no text rather
    // than a wrong one.
    if (value < 0 || static_cast<size_t>(value) >= table.size()) return "";
    return CTextDb::GetText(table[static_cast<size_t>(value)].textKey);
}

} // namespace

int GovernmentFromKeyword(int k) { return FromKeyword(kGovernment, k, 0); }
int ExecutiveFromKeyword(int k) { return FromKeyword(kExecutive, k, 0); }
int PartySystemFromKeyword(int k) { return FromKeyword(kPartySystem, k, 0); }
int NationalValueFromKeyword(int k) { return FromKeyword(kNationalValue, k, 0); }
int VotingRightsFromKeyword(int k) { return FromKeyword(kVotingRights, k, 0); }
int PressRightsFromKeyword(int k) { return FromKeyword(kPressRights, k, 0); }
int PoliticalPartiesFromKeyword(int k) { return FromKeyword(kPoliticalParties, k, 0); }
int TradeUnionsFromKeyword(int k) { return FromKeyword(kTradeUnions, k, 0); }
int ReformLevelFromKeyword(int k) { return FromKeyword(kReformLevel, k, 0); }
// The fallback 4 is the row of traditional_academic; moving rows in kTechSchool means changing it
// as well.
int TechSchoolFromKeyword(int k) { return FromKeyword(kTechSchool, k, 4); }

int GovernmentKeyword(int v) { return ToKeyword(kGovernment, v); }
int ExecutiveKeyword(int v) { return ToKeyword(kExecutive, v); }
int PartySystemKeyword(int v) { return ToKeyword(kPartySystem, v); }
int NationalValueKeyword(int v) { return ToKeyword(kNationalValue, v); }
int VotingRightsKeyword(int v) { return ToKeyword(kVotingRights, v); }
int PressRightsKeyword(int v) { return ToKeyword(kPressRights, v); }
int PoliticalPartiesKeyword(int v) { return ToKeyword(kPoliticalParties, v); }
int TradeUnionsKeyword(int v) { return ToKeyword(kTradeUnions, v); }
int ReformLevelKeyword(int v) { return ToKeyword(kReformLevel, v); }
// ToKeyword would answer naval_industrial for a bad value, so the range is tested here. The
// resulting "none" is not in the table and reads back as 4.
int TechSchoolKeyword(int v) { return v >= 0 && v <= 5 ? kTechSchool[v].keyword : KW_none; }
int AccountKeyword(int a) { return a >= 0 && a <= 3 ? kAccounts[a].keyword : KW_none; }

// Level 3 gives (8 - 3) * 2 = 10 hours. Level 0 needs its own case, since the formula would give
// 16.
int WorkhoursToHours(int level) { return level == 0 ? 0 : (8 - level) * 2; }
// 10 hours give level 3, and so do 9, because 7 / 2 is cut to 3. The result is not limited to the
// table: 2 hours give 7 and 20 give -2, which ClampWorkhoursLevel brings to 4 and 0.
int WorkhoursFromHours(int hours) { return hours > 0 ? (16 - hours) / 2 : hours; }
int ClampWorkhoursLevel(int level) { return std::clamp(level, 0, kMaxWorkhoursLevel); }

const char* GovernmentName(int v) { return Name(kGovernment, v); }
const char* ExecutiveDesignationName(int v) { return Name(kExecutive, v); }
const char* PartySystemName(int v) { return Name(kPartySystem, v); }
const char* NationalValueName(int v) { return Name(kNationalValue, v); }
const char* VotingRightsName(int v) { return Name(kVotingRights, v); }
const char* PressRightsName(int v) { return Name(kPressRights, v); }
const char* PoliticalPartiesName(int v) { return Name(kPoliticalParties, v); }
const char* TradeUnionsName(int v) { return Name(kTradeUnions, v); }
const char* SocialReformLevelName(int v) { return Name(kReformLevel, v); }
const char* TechSchoolName(int v) { return Name(kTechSchool, v); }
const char* SpendingAccountName(int v) { return Name(kAccounts, v); }
const char* MaximumWorkhoursName(int v) {
    // These keys are bare strings without keywords, so Name cannot serve them and the range is
    // tested here.
    return v >= 0 && v <= 4 ? CTextDb::GetText(kWorkhourKeys[v]) : "";
}
