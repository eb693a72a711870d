// The small enumerations of a country's constitution: their values, the
// script keywords under which files write them and the text keys under which
// the windows show them. Keyword maps give the default member for any other
// keyword; name functions give "" for a value outside the table.
#pragma once

// Keyword maps (keyword id of the token read -> value).
int GovernmentFromKeyword(int keyword);       // default 0
int ExecutiveFromKeyword(int keyword);        // default 0
int PartySystemFromKeyword(int keyword);      // default 0
int NationalValueFromKeyword(int keyword);    // default 0
int VotingRightsFromKeyword(int keyword);     // default 0
int PressRightsFromKeyword(int keyword);      // default 0
int PoliticalPartiesFromKeyword(int keyword); // default 0
int TradeUnionsFromKeyword(int keyword);      // default 0
int ReformLevelFromKeyword(int keyword);      // social reform level, default 0
int TechSchoolFromKeyword(int keyword);       // default 4

// Value -> keyword id, for the writers; a value outside the table gives the
// keyword of value 0 (the tech school: "none" outside 0..5).
int GovernmentKeyword(int value);
int ExecutiveKeyword(int value);
int PartySystemKeyword(int value);
int NationalValueKeyword(int value);
int VotingRightsKeyword(int value);
int PressRightsKeyword(int value);
int PoliticalPartiesKeyword(int value);
int TradeUnionsKeyword(int value);
int ReformLevelKeyword(int value);
int TechSchoolKeyword(int value);
// Budget account 0..3 -> "education", "police", "social", "defense"; "none"
// for any other index.
int AccountKeyword(int account);

// Maximum workhours: level n is written as 16 - 2n hours (0 for level 0);
// hours h > 0 read give the level (16 - h) / 2, truncated toward zero; a
// number h <= 0 is kept as it is.
int WorkhoursToHours(int level);
int WorkhoursFromHours(int hours);
// The highest maximum-workhours level; the reform tables index 0..4 only.
inline constexpr int kMaxWorkhoursLevel = 4;
// The level kept within 0..kMaxWorkhoursLevel.
int ClampWorkhoursLevel(int level);

// Localised names ("" outside the table).
const char* GovernmentName(int value);
const char* ExecutiveDesignationName(int value);
const char* PartySystemName(int value);
const char* NationalValueName(int value);
const char* VotingRightsName(int value);
const char* PressRightsName(int value);
const char* PoliticalPartiesName(int value);
const char* TradeUnionsName(int value);
const char* SocialReformLevelName(int value);
const char* MaximumWorkhoursName(int value);
const char* TechSchoolName(int value);
const char* SpendingAccountName(int value);
