// What pops of each type need to buy (life, everyday and luxury needs, goods
// per unit of pop size), and how each level of each reform moves the
// militancy of each pop type. Read once at start-up.
#pragma once

#include "world/PopTypes.h"
#include "world/Price.h"
#include "world/Reform.h"

class CCountry;

// Need records by pop type; only their goods are needs.
extern CPrice LifeNeeds[kPopTypeCount];
extern CPrice EverydayNeeds[kPopTypeCount];
extern CPrice LuxuryNeeds[kPopTypeCount];

// Reform effects by data-file row (see Reform.h) and pop type, as fractions
// (the file's numbers x 0.01).
extern float ReformEffectsTable[kReformLevelCount][kPopTypeCount];

// Reads db\economy\life-need.txt, everyday-need.txt, luxury-need.txt and
// db\reform_effects.csv.
void LoadPopNeeds();
void ResetPopNeeds();
// The version of ReformEffectsTable: it moves on at every load and reset of
// the table, so terms worked out from an older table are not taken again.
// Code that writes the table by hand calls ReformEffectsChanged.
unsigned ReformEffectsVersion();
void ReformEffectsChanged();

// The table value of one reform level for a pop type; 0 when the level or
// the pop type is out of range.
float ReformEffect(int reform, int level, int popType);

// The effect of a country's current reform level on a pop type: the row's
// value x the country's plurality x 2. The five political reforms take the
// current level; a level out of range has no effect.
float ReformEffectVotingRights(const CCountry& country, int popType);
float ReformEffectPressRights(const CCountry& country, int popType);
float ReformEffectPoliticalParties(const CCountry& country, int popType);
float ReformEffectTradeUnions(const CCountry& country, int popType);
float ReformEffectPublicMeetings(const CCountry& country, int popType);
// The six welfare reforms take d = level - shift (the shift is the
// under-funding of social spending, 0 when fully funded): levels 1..4 for d
// = 1..4, level 0 for any other d.
float ReformEffectMaxWorkhours(const CCountry& country, int popType, int shift);
float ReformEffectMinimumWages(const CCountry& country, int popType, int shift);
float ReformEffectSafetyRegulations(const CCountry& country, int popType, int shift);
float ReformEffectHealthCare(const CCountry& country, int popType, int shift);
float ReformEffectUnemploymentSubsidies(const CCountry& country, int popType, int shift);
float ReformEffectPensionFunds(const CCountry& country, int popType, int shift);

// The eleven reform terms in the order of the functions above: voting rights
// 0 ... pension funds 10.
constexpr int kReformTermCount = 11;
// The data-file row of the country's level of one term, -1 for a level (or
// a term) out of range.
int ReformEffectRow(const CCountry& country, int term, int shift);
// The effect of a data-file row on a pop type: its value x the country's
// plurality x 2; 0 without a row or for a pop type out of range. Every
// function above is this of its term's row.
float ReformRowEffect(const CCountry& country, int row, int popType);
// The rows of all eleven terms, in term order.
void ReformEffectRows(const CCountry& country, int shift, int (&rows)[kReformTermCount]);
