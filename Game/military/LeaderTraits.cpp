/*
 * Holds the personality and background tables and turns an index into keywords, text keys, names
 * and bonus values. The index ties everything together: it is the position in the keyword lists,
 * the row in the effect tables and the row in the files they are loaded from. Loading goes through
 * the setters, which store a value and drop the cached totals that depended on it; a total is
 * worked out again when next asked for. Readers treat a bad index as row 0, while setters ignore
 * it.
 */
#include "military/LeaderTraits.h"

#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/TextDb.h"
#include "core/Keywords.h"

namespace {

// The order is binding. PersonalityToToken works out keyword ids by counting on from "aggressive",
// and the effects file is matched by row position, so inserting or moving an entry shifts both.
const char* const kPersonalities[kPersonalityCount] = {
    "none",
    "aggressive",
    "relentless",
    "active",
    "earnest",
    "persistent",
    "balanced",
    "cautious",
    "coolminded",
    "inspiring",
    "gallant",
    "arrogant",
    "vainglorious",
    "brutish",
    "bigoted",
    "impetuous",
    "polite",
    "tactful",
    "diplomatic",
    "glory_hound",
    "vicious",
    "hellbent",
    "deeply_religious",
    "imperious",
    "choleric",
    "fanatic",
    "irate",
    "wrathful",
    "calm",
    "reserved",
    "harsh",
    "merciless",
    "implacable",
    "careful",
    "meticulous",
    "openminded",
    "charismatic",
    "impulsive",
    "intuitive",
    "resourceful",
    "romantic",
    "brash",
    "daring",
    "soldierly",
    "disciplined",
    "unflinching",
    "bold",
    "audacious",
    "heroic",
    "stout",
    "stalwart",
    "stouthearted",
    "steadfast",
    "chivalrous",
    "ballsy",
    "aweless",
    "dauntless",
    "confident",
    "manful",
    "doughty",
    "gutsy",
    "spirited",
    "resolute",
    "defiant",
    "able",
    "competent",
    "expert",
    "smart",
    "intelligent",
    "brilliant",
    "sharp",
    "keen",
    "clever",
    "skilled",
    "efficient",
    "au_fait",
    "indifferent",
    "mediocre",
    "lackluster",
    "timid",
    "chickenhearted",
    "lilylivered",
    "soft",
    "spineless",
    "unmanly",
    "yellow",
    "pusillanimous",
    "coward",
    "craven",
    "bastard",
    "shirker",
    "scared",
    "maladroit",
    "undisciplined",
    "incapable",
    "inept",
    "inefficient",
    "perverse",
    "unruly",
    "disorderly",
    "careless",
    "wretched",
    "pisspoor",
    "unsound",
    "strange",
    "shringing_violet",
};

// Runs parallel to kBackgroundIds and to the rows of the background effects file; a change of
// order here has to be made in both.
const char* const kBackgrounds[kBackgroundCount] = {
    "none",
    "war_college",
    "cavalry_school",
    "engineer",
    "armchair_general",
    "bureaucrat",
    "generals_aide",
    "amateur",
    "madman",
    "aristocrat",
    "drillmaster",
    "butcher",
    "exranker",
    "adventurer",
    "debutante",
    "colonial",
    "disgraced",
    "priest",
    "rising_star",
    "politician",
    "poet",
    "cartographer",
    "professor",
    "old_school",
    "eccentric_genius",
    "gifted_administrator",
    "innovative_tactician",
    "expert_raider",
    "natural_born_leader",
    "megalomaniac",
    "hated",
    "cursed_luck",
    "clueless",
    "diplomat",
    "powerful_friends",
    "immoral",
    "womanizer",
    "warmonger",
    "corrupt",
    "bootlicker",
    "sycophant",
    "toady",
    "yesman",
    "brownnoser",
    "spoiled",
    "school_of_defense",
    "school_of_offense",
    "school_of_the_bayonet",
    "school_of_firepower",
    "artillerist",
    "uncommonly_young",
    "sucker",
    "sad_sack",
    "unfit",
    "unqualified",
    "pawn",
    "elderly",
    "incompetent",
};

// Keyword ids of backgrounds 1..57 (two of them share words with other keys).
const int kBackgroundIds[kBackgroundCount] = {KW_none, 1069,1070,315,1071,1072,1073,1074,1075,1076,1077,1078,1079,1080,1081,494,1082,1083,1084,1085,1086,1087,1088,1089,1090,1091,1092,1093,1094,1095,1096,1097,1098,1099,1100,1101,1102,1103,1104,1105,1106,1107,1108,1109,1110,1111,1112,1113,1114,1115,1116,1117,1118,1119,1120,1121,1122,1123};

float gPersonalityEffects[kPersonalityCount][kLeaderBonusCount];
float gBackgroundEffects[kBackgroundCount][kLeaderBonusCount];

// The weighted totals of every pair, each worked out when first asked after
// a change of either of its rows: the computer countries compare their
// leaders by them every day, and the tables change only as they are loaded.
float gEffectTotals[kPersonalityCount][kBackgroundCount];
// A separate flag is needed because zero is a valid total and so cannot mark an entry as not yet
// worked out.
bool gEffectTotalKnown[kPersonalityCount][kBackgroundCount];

// Clears one row of flags, since a personality's values enter its totals with every background.
// The index is not checked here; the setter has done that.
void ForgetPersonalityTotals(int personality) {
    for (bool& known : gEffectTotalKnown[personality]) known = false;
}

// The counterpart for a background clears one column, a single flag in each personality's row.
void ForgetBackgroundTotals(int background) {
    for (auto& row : gEffectTotalKnown) row[background] = false;
}

// Converts only ASCII letters, independent of the locale; underscores stay, so "glory_hound"
// becomes "GLORY_HOUND".
std::string Upper(const char* s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Falls back to row 0, the "none" row. That row is loaded from the file like the others, so a bad
// index gives whatever "none" gives, not necessarily zero.
int Row(int n, int count) { return n >= 0 && n < count ? n : 0; }

} // namespace

const char* PersonalityKeyword(int n) {
    return n >= 0 && n < kPersonalityCount ? kPersonalities[n] : "";
}

const char* BackgroundKeyword(int n) {
    return n >= 0 && n < kBackgroundCount ? kBackgrounds[n] : "";
}

std::string PersonalityTextKey(int n) {
    if (n <= 0 || n >= kPersonalityCount) return "NONE";
    // Three keys are spelt differently from their keywords.
    if (n == 5) return "PERS_PERSISTANT";
    if (n == 77) return "PERS_MEDIOCORE";
    if (n == 105) return "PERS_SHRINKING_VIOLET";
    return "PERS_" + Upper(kPersonalities[n]);
}

// Entries 5 and 36 have text keys that cannot be built from their keywords; the others follow the
// pattern, for example 1 gives "BACKGROUND_WAR_COLLEGE".
std::string BackgroundTextKey(int n) {
    if (n <= 0 || n >= kBackgroundCount) return "NONE";
    if (n == 5) return "BACKGROUND_BUREAUCRAT_SPEED";
    if (n == 36) return "BACKGROUND_WHOREMONGER";
    return "BACKGROUND_" + Upper(kBackgrounds[n]);
}

// Relies on the personality keywords having consecutive ids in table order: 1 gives KW_aggressive
// itself and 5 gives KW_aggressive + 4.
int PersonalityToToken(int n) {
    if (n <= 0 || n >= kPersonalityCount) return KW_none;
    return KW_aggressive + n - 1;
}

int BackgroundToToken(int n) {
    if (n <= 0 || n >= kBackgroundCount) return KW_none;
    return kBackgroundIds[n];
}

// Reverses PersonalityToToken: KW_aggressive + 4 gives 5. "none" is handled first because its
// index 0 is not part of the consecutive run, and ids before or after the run give -1.
int PersonalityIndexOfToken(int keywordId) {
    if (keywordId == KW_none) return 0;
    const int n = keywordId - KW_aggressive + 1;
    return n >= 1 && n < kPersonalityCount ? n : -1;
}

// Searches instead of subtracting because the ids are not one run: entries 3 and 15 (315 and 494)
// lie outside it. "none" needs no special case, as it is entry 0 of the table.
int BackgroundIndexOfToken(int keywordId) {
    for (int n = 0; n < kBackgroundCount; ++n)
        if (kBackgroundIds[n] == keywordId) return n;
    return -1;
}

// The two indexes fail differently: a bad column gives 0, a bad personality gives the value of row
// 0.
float PersonalityEffect(int personality, int column) {
    if (column < 0 || column >= kLeaderBonusCount) return 0.0f;
    return gPersonalityEffects[Row(personality, kPersonalityCount)][column];
}

float BackgroundEffect(int background, int column) {
    if (column < 0 || column >= kLeaderBonusCount) return 0.0f;
    return gBackgroundEffects[Row(background, kBackgroundCount)][column];
}

// A bad index is ignored and not sent to row 0 as in the readers, because that would overwrite the
// values of "none". The checks also protect the unchecked flag reset at the end.
void SetPersonalityEffect(int personality, int column, float value) {
    if (personality < 0 || personality >= kPersonalityCount) return;
    if (column < 0 || column >= kLeaderBonusCount) return;
    gPersonalityEffects[personality][column] = value;
    ForgetPersonalityTotals(personality);
}

void SetBackgroundEffect(int background, int column, float value) {
    if (background < 0 || background >= kBackgroundCount) return;
    if (column < 0 || column >= kLeaderBonusCount) return;
    gBackgroundEffects[background][column] = value;
    ForgetBackgroundTotals(background);
}

void ClearLeaderEffects() {
    for (auto& row : gPersonalityEffects)
        for (float& v : row) v = 0.0f;
    for (auto& row : gBackgroundEffects)
        for (float& v : row) v = 0.0f;
    // The cached totals were built from the old values and would go on being returned if their
    // flags stayed set.
    for (auto& row : gEffectTotalKnown)
        for (bool& known : row) known = false;
}

float LeaderBonusOf(int personality, int background, int column) {
    if (column < 0 || column >= kLeaderBonusCount) return 0.0f;
    return gPersonalityEffects[Row(personality, kPersonalityCount)][column] +
           gBackgroundEffects[Row(background, kBackgroundCount)][column];
}

// Finds both rows once and reads two columns from them. The column test comes before the array
// access, so a bad column gives 0 without reading outside the row.
void LeaderBonusPairOf(int personality, int background, int first, int second, float& a, float& b) {
    const float* p = gPersonalityEffects[Row(personality, kPersonalityCount)];
    const float* q = gBackgroundEffects[Row(background, kBackgroundCount)];
    const auto in = [](int column) { return column >= 0 && column < kLeaderBonusCount; };
    a = in(first) ? p[first] + q[first] : 0.0f;
    b = in(second) ? p[second] + q[second] : 0.0f;
}

namespace {

// A shock bonus of 1, a defence bonus of 2 and a speed bonus of 10 give 5 + 20 + 1 = 26. Defence
// weighs most and speed least, so a large speed value hardly moves the ranking.
float WeightedEffectTotal(int personality, int background) {
    auto b = [&](int k) { return LeaderBonusOf(personality, background, k); };
    return 5.0f * b(LB_SHOCK) + 5.0f * b(LB_FIRE) + 10.0f * b(LB_DEFENCE) + b(LB_ELAN) +
           b(LB_ORGANISATION) + 3.0f * b(LB_RELIABILITY) + 0.1f * b(LB_SPEED) +
           0.2f * b(LB_TERRAIN) + 0.2f * b(LB_ATTRITION) + 0.2f * b(LB_EXPERIENCE);
}

} // namespace

float LeaderEffectTotal(int personality, int background) {
    // Indexes are brought into range before the cache is touched: personality 200 becomes 0 and
    // shares the entry of "none" instead of reaching outside the arrays.
    const int p = Row(personality, kPersonalityCount);
    const int q = Row(background, kBackgroundCount);
    if (!gEffectTotalKnown[p][q]) {
        gEffectTotals[p][q] = WeightedEffectTotal(p, q);
        gEffectTotalKnown[p][q] = true;
    }
    return gEffectTotals[p][q];
}

// Unlike PersonalityIndexOfToken, this reports an unknown word and then falls back to 0, so a
// reader always receives an index it can use. A null text is shown as empty.
int PersonalityFromToken(int keywordId, const char* text) {
    const int n = PersonalityIndexOfToken(keywordId);
    if (n >= 0) return n;
    CriticalError("Unknown leader personality '%s'", text ? text : "");
    return 0;
}

int BackgroundFromToken(int keywordId, const char* text) {
    const int n = BackgroundIndexOfToken(keywordId);
    if (n >= 0) return n;
    CriticalError("Unknown leader background '%s'", text ? text : "");
    return 0;
}

namespace {

// Rows are matched by position: the first line after the heading fills index 0, whatever name it
// carries. Reading stops at the first missing field or line; cells already stored stay, and those
// not reached keep their earlier values.
void LoadEffectTable(const char* path, int rows, void (*set)(int, int, float)) {
    CExcelFile table(path);
    if (!table.IsOpen()) return; // reported by the table reader; the rows stay zero
    table.SkipLines(1);
    for (int row = 0; row < rows; ++row) {
        // Steps over the name column, so that the next ten fields are the bonuses in column order.
        if (!table.SkipFields(1)) return;
        for (int column = 0; column < kLeaderBonusCount; ++column) {
            int v = 0;
            if (!table.ReadInt(v)) return;
            set(row, column, static_cast<float>(v));
        }
        if (!table.NextLine()) return;
    }
}

} // namespace

// Does not clear the tables first, so cells that a shorter file does not reach survive from an
// earlier load unless ClearLeaderEffects is called. The setters reset the cached totals as values
// arrive.
void LoadLeaderEffects() {
    LoadEffectTable("db\\leaders\\personality_effects.csv", kPersonalityCount, SetPersonalityEffect);
    LoadEffectTable("db\\leaders\\background_effects.csv", kBackgroundCount, SetBackgroundEffect);
}

// The temporary key string lives until the end of the full expression, so its pointer stays valid
// throughout the lookup.
std::string PersonalityName(int n) { return CTextDb::GetText(PersonalityTextKey(n).c_str()); }
std::string BackgroundName(int n) { return CTextDb::GetText(BackgroundTextKey(n).c_str()); }
