// The wiring of the running program: every hook table and factory that a
// lower floor owns is filled here, once, by start-up (before the first game
// is created). Tests that mean the real program install the same wiring.
#pragma once

// Installs the core's own objects (InstallCoreHooks), the plain screens,
// the game session's services, the computer opponents' preference holders,
// the delivery of game-id messages to the countries and the relation-flag
// rebuild after the game-started message, and the provinces' clearing of
// their unit lists at teardown.
void InstallProgramHooks();

// Takes back what a run with the program's wiring leaves behind that would
// reach into a later plain world in the same process: the computer
// opponents and their economy, the preference holders and their query, the
// session's services and load observer, the front end's factories, the
// country services and handlers, the event database's hooks and the
// message hooks. Tests that installed the wiring call it when they end (the
// session tests' fixture does).
void UninstallProgramHooks();
