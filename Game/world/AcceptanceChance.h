// The acceptance chance of a proposal of one country to another, in two
// steps for callers that know the peace treaties already.
#pragma once

class CCountry;

// CCountry::GetAcceptanceChance when the two have no peace treaty between
// them (with one it is 100).
float AcceptanceChanceWithoutPeaceTreaty(const CCountry& c, int target);
