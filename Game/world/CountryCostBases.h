#pragma once

class CCountry;

// CCountry::EducationCost and CCountry::DefenceCost from one walk of the
// country's pops, each the same value the member gives.
void EducationAndDefenceCost(const CCountry& country, float& education, float& defence);

// The day's walk of the country's pops hands over its sums of the pops'
// education (CPop::GetWeightedPoints) and defence (CPop::GetMilitaryPoints)
// points, summed in the same order as the walk above.
void NoteDayPopPoints(CCountry& country, float education, float defence);

// What EducationAndDefenceCost gives, taken from the sums the day's walk of
// the pops handed over today where they give the same values, else from a
// walk of the pops. Between the day's walk and the end of the country's day
// nothing changes what those sums read: the pops' sizes, types and
// provinces, the owned provinces and their states change only by messages,
// which wait until the day is over. The education cost matches only where
// the education efficiency is 1 (the walk above multiplies each pop's points
// by it, the day's walk the sum).
void DayEducationAndDefenceCost(const CCountry& country, float& education, float& defence);

// CCountry::CrimeFightingCost, kept as the day's budget step books it.
float NoteDayCrimeFightingCost(CCountry& country);

// CCountry::CrimeFightingCost, as the day's budget step booked it today
// (between the two nothing it reads changes: the provinces' pops and
// corruption buildings, the states' factories and whether they are frozen
// change by messages that wait until the day is over), else computed.
float DayCrimeFightingCost(const CCountry& country);
