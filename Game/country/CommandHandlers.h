// The country's handlers of the economy messages and of the election, party,
// prestige and diplomatic-standing effects, installed into the country's
// handler table (world/CountryHandlers.h).
#pragma once

void InstallEconomyHandlers();
void InstallEffectHandlers();
// The effects on unit types, modifiers, research, reforms, parties and flags.
void InstallEffectUnitHandlers();
// Both of the above.
void InstallCommandHandlers();
