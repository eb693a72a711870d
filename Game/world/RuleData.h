// Entry points that load the world's rule data. Start-up calls
// LoadStartupRuleData once while the rule data are read; every game start
// calls LoadGameStartRuleData. The reset functions return the tables to
// their state before loading (tests, and a new start-up in one process).
#pragma once

// Economy constants, factory tables, pop types, pop needs and reform
// effects, terrain costs; then the goods usage tables built from them.
void LoadStartupRuleData();
void ResetStartupRuleData();

// The reform table (db\reforms.csv) and the party tables (db\parties\*.csv).
void LoadGameStartRuleData();
// Deletes the parties and reform levels (game teardown).
void ClearGameStartRuleData();

// Builds the goods usage tables from what is loaded: the factory and pop
// type tables and the first model of every unit and extra type. Start-up
// runs it once more after the unit models are loaded.
void BuildGoodsUsageTablesFromRuleData();
