// Where a country's message handlers that stand above the world model are
// installed: one entry per slot of the country's main interface. The country
// simulation fills the entries at start-up; an empty entry leaves the slot's
// own answer (see CountrySlots.inc).
#pragma once

class CCountry;
class CZUEvent;

// Slots 0..240 of the country's main interface.
constexpr int kCountrySlotCount = 241;

using CountryHandler = int (*)(CCountry& country, CZUEvent* message);

struct SCountryHandlers {
    CountryHandler slot[kCountrySlotCount] = {};
};

// The program's one table.
SCountryHandlers& CountryHandlers();
// Empties every entry (tests, and the end of the program).
void ResetCountryHandlers();

// The slot that message id reaches through the country's dispatch table, 0
// when the id has no row (it goes to the units and the relation table), and
// kCountryRouteTaken for the id that is taken without any handler.
constexpr int kCountryRouteTaken = 255;
int CountrySlotOfMessage(int id);
