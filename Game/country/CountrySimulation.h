// The country's own steps of the game's time and its unit, leader and object
// handlers. The country record lives on the world floor; these steps reach
// it through the hook table of its slots (world/CountryHandlers.h), which
// InstallCountrySimulation fills.
#pragma once

class CCountry;
class CZUEvent;

// Fills the hooks of the day, month, year, loop and game-start slots and of
// the handlers 51, 55, 61, 81, 82, 84, 120, 123 and 388.
void InstallCountrySimulation();

// The steps themselves (the hooks call them; tests may too).
int CountryOnDay(CCountry& country, CZUEvent* message);
int CountryOnMonth(CCountry& country, CZUEvent* message);
int CountryOnYear(CCountry& country, CZUEvent* message);
int CountryOnTickLoop(CCountry& country, CZUEvent* message);
int CountryOnGameStarted(CCountry& country, CZUEvent* message);
// Before each day, on every machine: each real country that owns no province
// annexes itself (CCountry::Annex), which removes it from the game.
void AnnexCountriesWithoutLand();

// Automatic loans: while the cash is negative, loans of 100 are taken at
// once (as many as cover the debt) and the state bonds are sold off.
void TakeAutomaticLoans(CCountry& country);

// Where the day step's trace lines go (the discarding log by default);
// tests install a recorder.
using CountryTraceSink = void (*)(const char* line);
void SetCountryTraceSink(CountryTraceSink sink);

// The steps of later stages of the country simulation that the day and
// game-start steps call. Each entry may be left empty.
struct SCountryStages {
    // The revolt step (where the simulation runs).
    void (*revoltStep)(CCountry&) = nullptr;
    // CCountry::ChooseAIMode.
    void (*chooseAIMode)(CCountry&) = nullptr;
    // CCountry::ComputeGoodsNeeds.
    void (*computeGoodsNeeds)(CCountry&) = nullptr;
    // CCountry::ComputeUnitPriceCaps (game start and unit types allowed).
    void (*computeUnitPriceCaps)(CCountry&) = nullptr;
    // The local player's automation (by the option flags) and the computer
    // economy.
    void (*playerAutomation)(CCountry&) = nullptr;
    void (*computerEconomy)(CCountry&) = nullptr;
    // The monthly political events of the revolt Part.
    void (*politicalEvents)(CCountry&) = nullptr;
};
// The revolts fill the revolt and political-event entries (country/Revolts.h),
// the computer economy and the automation the others (country/AIEconomy.h);
// an empty entry is skipped.
SCountryStages& CountryStages();
