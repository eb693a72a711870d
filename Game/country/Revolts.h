// Revolts and rebels: every day, where the simulation runs, each country
// rolls for risings in the provinces it controls, lets unreliable divisions
// defect, releases nations from the provinces the rebels hold or hands those
// provinces over, and breaks up when the rebels hold its capital. Once a
// month its reforms and ruling party may set off political events. Every
// outcome reaches the other machines as messages.
#pragma once

#include <vector>

#include "core/ObjectId.h"

class CCountry;
class CProvince;
class CPop;

// Fills the day and month stages, the provinces' revolt hook and the handler
// of the division defection (62).
void InstallRevolts();

// The daily step: rolls and defections, a release, the rebel-held capital.
void DailyRevoltStep(CCountry& country);
// Its first step: a roll in every controlled province, then the defections.
void CheckRevoltsAndDefections(CCountry& country);
// The provinces of the country's controlled list that exist, in its order,
// kept while the list and the province array stay as they were. The vector
// is the country's own until the next call for the country.
const std::vector<CProvince*>& ControlledProvincesOf(const CCountry& country);
// One revolt roll in the province on behalf of the country.
void CheckProvinceRevolt(CCountry& country, CProvince& province);
// The revolt roll's range: 6000 for an owned province whose reference
// country is run by the computer, else 3000 (a revolt when a draw mod it
// falls below the province's risk).
int RevoltDenominator(const CProvince& province, int reference);
// The rising pop of the province, or null: the pop without a raised unit
// whose revolt risk toward the reference country is highest, above 0.
CPop* FindRisingPop(CCountry& reference, CProvince& province);
// The rebel unit of the pop for the recipient country, in the province;
// answers the new division's id (null when nothing was raised).
CObjectId RaiseRebelUnit(CCountry& country, CPop& pop, CCountry& recipient, CProvince& province);
// The strength factor of a rising unit from a pop of the type and size.
float RebelStrengthFactor(int popType, float size, bool computer);
// Releases at most one nation from the provinces the rebels hold; true
// when it did.
bool ReleaseRebelNation(CCountry& country, bool forced);
void HandOverRebelProvince(CCountry& country, CProvince& province);
void GiveProvinceTo(CCountry& country, CCountry& receiver, CProvince& province);
// The break-up of a country whose capital the rebels hold.
void RebelVictory(CCountry& country);
// The event of a break-up: by the ideology most of the risen or most
// restless pops hold. The break-up's message (219) then makes every machine
// forget the pops' raised units.
int RebelVictoryEvent(CCountry& country);
// A rebel army for the script effects and the console (nothing while the
// world's no-rebels switch is set).
void SpawnRebelArmy(int province, int culture, int unitType);
// The monthly political events of the country's reforms and ruling party.
void MonthlyPoliticalEvents(CCountry& country);
// The event MonthlyPoliticalEvents forces, or 0.
int PoliticalEventOf(const CCountry& country);
// The chance in 10000 that a division of the reliability defects on its day.
int DefectionChance(int reliability);
