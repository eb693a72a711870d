// The four world rankings of the countries: total score, military score,
// industry score and prestige. Each is a table of 297 entries {country index,
// value}, highest value first; the world-state object refreshes them monthly.
#pragma once

enum RankingKind : int {
    RANKING_TOTAL = 0,
    RANKING_MILITARY = 1,
    RANKING_INDUSTRY = 2,
    RANKING_PRESTIGE = 3,
    RANKING_KIND_COUNT = 4
};

struct CRankEntry {
    int country = 0;
    float value = 0.0f;
};

// The entries of one ranking, first place first; 297 of them once the
// rankings have been built, none before (and null for an unknown kind).
const CRankEntry* GetRanking(int kind);
int GetRankingSize(int kind);
// The position (0 = first) of a country in a ranking; 297 when it holds no
// entry for that index.
int GetRankPosition(int kind, int country);

// Recomputes the military score and the industry score (with the debt
// penalty) of every existing country, then builds the four tables.
void UpdateCountryRankings();
// Builds the four tables from the countries' stored scores: one entry per
// index, -1 for an index without a country, sorted by value from highest to
// lowest; equal values keep the order of their indices.
void BuildCountryRankings();
// Stores an entry read from a save at a position 0..296 of a ranking; a table
// without entries first gets 297 empty ones. Out of range is ignored.
void SetRankingEntry(int kind, int position, int country, float value);
// Empties the four tables (end of a game).
void ClearCountryRankings();
