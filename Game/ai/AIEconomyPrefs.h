// The computer economy's preference query, filled from the countries' AI
// preference holders.
#pragma once

// Installs the query (and forgets what it read before).
void InstallAIEconomyPrefs();
// Empties the query: every country answers the defaults again.
void UninstallAIEconomyPrefs();
