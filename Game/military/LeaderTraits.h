// Leader personalities (0..105) and backgrounds (0..57): their script
// keywords and text keys, and the two effect tables that give every leader
// ten bonus values.
#pragma once

#include <string>

constexpr int kPersonalityCount = 106;
constexpr int kBackgroundCount = 58;
constexpr int kLeaderBonusCount = 10;

// The ten bonus columns of the effect tables.
enum LeaderBonus : int {
    LB_SHOCK = 0, // shock attack of generals, torpedo attack of admirals
    LB_DEFENCE = 1,
    LB_ELAN = 2,
    LB_ORGANISATION = 3,
    LB_SPEED = 4,
    LB_TERRAIN = 5,
    LB_ATTRITION = 6,
    LB_FIRE = 7, // fire attack of generals, gun attack of admirals
    LB_EXPERIENCE = 8,
    LB_RELIABILITY = 9,
};

// Script keyword texts ("none" for 0; empty out of range).
const char* PersonalityKeyword(int n);
const char* BackgroundKeyword(int n);
// Text-database keys ("NONE" for 0 and out of range).
std::string PersonalityTextKey(int n);
std::string BackgroundTextKey(int n);
// Localised names; the text of "NONE" for 0 and out of range.
std::string PersonalityName(int n);
std::string BackgroundName(int n);

// Keyword ids for writing; 0 and out-of-range values give "none".
int PersonalityToToken(int n);
int BackgroundToToken(int n);
// Keyword id -> 0..105 / 0..57, without any report; -1 when the keyword is
// neither "none" nor a personality (background).
int PersonalityIndexOfToken(int keywordId);
int BackgroundIndexOfToken(int keywordId);

// Keyword -> 0..105 / 0..57 for reading: "none" gives 0; any other keyword
// shows "Unknown leader personality '%s'" ("... background ...") with the
// token's text in the critical-error box and gives 0.
int PersonalityFromToken(int keywordId, const char* text);
int BackgroundFromToken(int keywordId, const char* text);

// The effect tables (all zero until loaded).
float PersonalityEffect(int personality, int column);
float BackgroundEffect(int background, int column);
void SetPersonalityEffect(int personality, int column, float value);
void SetBackgroundEffect(int background, int column, float value);
void ClearLeaderEffects();
// A leader's bonus in one column: personality row + background row (an index
// out of range counts as row 0).
float LeaderBonusOf(int personality, int background, int column);
// The bonuses in two columns at once (as LeaderBonusOf of each).
void LeaderBonusPairOf(int personality, int background, int first, int second, float& a, float& b);
// The weighted total that computer countries compare leaders by.
float LeaderEffectTotal(int personality, int background);

// Reads db\leaders\personality_effects.csv and db\leaders\background_effects.csv
// (one heading line, then one row per index: a name and ten integers).
void LoadLeaderEffects();
