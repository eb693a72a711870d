// The random leader names of db\randomleaders.csv: one pool of at most 400
// names per country index, read once at start-up.
#pragma once

#include <string>

constexpr int kLeaderNamePoolSize = 400;

// Reads db\randomleaders.csv (tag; name). An unknown tag lands in the pool of
// index 0; the 401st and later names of a pool are reported and dropped;
// names are kept to 63 characters (they travel in a 64-byte field).
void LoadRandomLeaders();
void FreeRandomLeaders();
int LeaderNamePoolCount(int country);

// A random leader name for the country, drawn from the pool of its name
// source: seed 0 draws from the shared generator; the index is seed mod the
// pool's size (a negative remainder gives the first name). The country's
// name when the pool is empty.
std::string PickRandomLeaderName(int country, int seed);
