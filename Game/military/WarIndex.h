// Each country's wars, for the lookups of the war between two countries that
// the battles, the attrition and the occupation make many times a day.
//
// The index answers exactly as a walk of the world's war list would: it is
// a picture of the list, of each war's two sides and of each side's members,
// and every lookup first checks that the picture still holds (the list
// stamps of the war list and of every side, and which sides the wars hold)
// and rebuilds it when it does not. While no list of the program changed
// since the last check, the check is one load. It counts on what the war
// handlers and the save reader do: a war gets its sides as it is made, and
// a war side stays one (a side that is no war side holds its members by its
// open requests too, and a picture with one is checked in full each time).
#pragma once

class CWar;

namespace warindex {

// A and B on opposite sides of the war (false for a war without two sides).
bool OnOppositeSides(const CWar& war, int a, int b);

// The first war of the world's list with A on one side and B on the other
// (any war, or only those that are not colonial); null when none.
CWar* WarBetween(int a, int b, bool notColonial = false);
// The first war of the world's list in which the country is on a side; null
// when none.
CWar* FirstWarOf(int country);

} // namespace warindex
