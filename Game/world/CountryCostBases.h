#pragma once

class CCountry;

// CCountry::EducationCost and CCountry::DefenceCost from one walk of the
// country's pops, each the same value the member gives.
void EducationAndDefenceCost(const CCountry& country, float& education, float& defence);
