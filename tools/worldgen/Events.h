// The event files of the scenario: about a thousand events of every kind
// (dated per country, random, invention, campaign), each with a trigger;
// together their triggers use every trigger keyword, nested in `and`, `or`
// and `not`, with the tags and province ids of the generated map.
#pragma once

#include <functional>
#include <string>

namespace worldgen {

// The owner of an area in the scenario: 0 for the areas left to colonise.
int ScenarioAreaOwner(int area, bool small);

// The scenario's top-level statements that name the event files, and the
// history list of events that have happened.
std::string EventStatements(bool small);

// Statements of a country block (rank among the countries that own land;
// tagOf gives the tag of a rank) that give the triggers something to find:
// a satellite and a dominion (full size only: they queue alliances at the
// start), a won war, a recent peace, an invention and an event chance.
std::string EventCountryStatements(int rank, bool small,
                                   const std::function<std::string(size_t)>& tagOf);

// Event ids with a meaning for the triggers.
constexpr int kHappenedEventId = 9001;  // on the history list
constexpr int kSleepingEventId = 9002;  // on the history and the sleeping list
constexpr int kKnownInventionId = 1504; // an invention event above 1000

// The country whose civil war splits off a waiting nation (db\revolt.txt).
constexpr int kCivilWarCountry = 7;

// Events whose window closed before the game starts, so that only a forced
// firing brings them: the break-up events of a rebel victory (one per kind
// of rebels; each sets the world flag "rebels_won" to its id), and events
// that set revolts going in a run of the game, each for the country it
// names: the rebels take the whole land of the smallest country far from
// the scenario's alliances and wars (which then breaks), the rebels take
// the second province of the nation waiting in the windows country (which
// may then be released), the civil-war country's civil war, and the largest
// such country's change to the spare tag U97.
constexpr int kBreakUpEventIds[] = {23100, 23101, 23102, 23104};
constexpr int kRebelsTakeALandEventId = 23200;
constexpr int kRebelsTakeTheWaitingNationsProvinceEventId = 23201;
constexpr int kCivilWarEventId = 23202;
constexpr int kChangeOfTagEventId = 23203;

} // namespace worldgen
