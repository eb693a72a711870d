// The scenario pop tables: semicolon-separated tables that place the starting
// population in the provinces. A scenario names each of its tables in a
// top-level `pop` statement.
#pragma once

// Starting cash of a new pop of the type (10 for a value that is no type).
float PopStartingCash(int type);

// Reads the table at the game path: a heading line, then one line per group
// of pops: province id; culture; religion; pop type; ideology (empty:
// conservative); consciousness and militancy (integers, empty: 5); size (in
// units of 1000 people). A size above 100 makes several pops of at most 1.0
// each. A line naming no province, or a culture, religion, pop type or
// ideology that does not exist, is reported in the critical-error box and
// makes no pop. Returns the number of pops made.
int LoadPopFile(const char* path);
