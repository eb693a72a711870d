// The economy constants of db\economy\misc.txt, read once at start-up; a key
// the file does not set keeps its default.
#pragma once

struct EconomyConstants {
    float leader = 20.0f; // leadership for a new leader; floor of the leadership cap
    float mobilization = 5.0f;
    float literacy = 0.25f; // pops' daily research contribution
    float police = 1.0f;
    float reform = 1.0f; // monthly cost of reforms
    float experience = 1.0f;
    float stateBonds = 1000.0f; // accepted; nothing depends on it
    float military = 1.0f;
    float income = 1.0f; // base income of pops
    float factoryCrime = 1.0f;
    float landFort = 0.2f;
    float taxEff = 0.15f;    // starting tax efficiency
    float tariffEff = 0.27f; // starting tariff efficiency
    float primitive = 0.33f;
    float numberOfStateBonds = 5.0f; // accepted; nothing depends on it
    float factoryMinPriceLaissezFaire = 200.0f;
    float factoryMinPriceInterventionism = 400.0f;
    float factoryMinPriceStateCapitalism = 2000.0f;
    float factoryMinPricePlannedEconomy = 9999999.0f;
    float incomeModifier = 0.0f; // also saved with the world state
    float factoryExtraCost = 0.0f;
};

// The constants in force.
EconomyConstants& Economy();

// Reads db\economy\misc.txt: statements whose key is one of the constants'
// keywords and whose value is a number; other statements are ignored.
void LoadEconomyMisc();
// Back to the defaults.
void ResetEconomyMisc();
// The parts a game changes (the income modifier) back to the values read,
// so that the next game starts from the rules and not from the last game.
void RestoreEconomyGameState();
