// The country's handlers of the economy messages and of the election, party,
// prestige and diplomatic-standing effects, installed into the country's
// handler table (world/CountryHandlers.h).
#pragma once

void InstallEconomyHandlers();
void InstallEffectHandlers();
// The effects on unit types, modifiers, research, reforms, parties and flags.
void InstallEffectUnitHandlers();
// The handlers of divisions, recruitments, research, investment and leaders.
void InstallForceHandlers();
// The handlers of buildings, send dates, battle reports, new armies and fleets.
void InstallLifecycleHandlers();
// Both of the above.
void InstallCommandHandlers();
