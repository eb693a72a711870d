// The eleven reforms a country holds and their 46 levels.
//
// The levels come in two orders. The data files (db\reforms.csv and
// db\reform_effects.csv) list them reform by reform as voting rights, public
// meetings (allowed, then not allowed), press rights, political parties,
// trade unions, minimum wage, maximum workhours, safety, health,
// unemployment, pensions. The world's reform table is ordered like the
// country's reform fields instead: public meetings after trade unions, and
// maximum workhours before minimum wage. Slot = first slot of the reform +
// the level. The table below is the one place that maps between them.
#pragma once

#include <string>
#include <vector>

constexpr int kReformLevelCount = 46;

// The reforms in the order of the country's fields and of the slot table.
enum Reform : int {
    kReformVotingRights = 0,
    kReformPressRights,
    kReformPoliticalParties,
    kReformTradeUnions,
    kReformPublicMeetings,
    kReformMaximumWorkhours,
    kReformMinimumWages,
    kReformSafetyRegulations,
    kReformHealthCare,
    kReformUnemploymentSubsidies,
    kReformPensionFunds,
    kReformCount
};

// Number of levels of a reform (0 outside the enum).
int ReformLevelCount(int reform);
// First slot of a reform in the world table (-1 outside the enum).
int ReformFirstSlot(int reform);
// Slot of one level, -1 when the level is outside the reform's range.
int ReformSlot(int reform, int level);
// Row of one level in the data files, -1 when out of range.
int ReformFileRow(int reform, int level);

struct ReformLevel {
    int reform;
    int level;
};
// What a data-file row or a world slot stands for ({-1, -1} out of range).
ReformLevel ReformLevelOfFileRow(int row);
ReformLevel ReformLevelOfSlot(int slot);
int ReformFileRowToSlot(int row);
int ReformSlotToFileRow(int slot);

// The welfare reforms whose levels carry the social flag (minimum wage,
// safety, health, unemployment, pensions; not maximum workhours).
bool IsSocialReform(int reform);

// One reform level as db\reforms.csv defines it.
class CReform {
public:
    // The cost of taking this level: the size of every pop of the country's
    // owned provinces, times the one-time factor. 0 without the country.
    float OneTimeCost(int countryIndex) const;
    // The monthly upkeep of this level: the monthly factor x the economy
    // constant `reform` x the reform weight of every counted pop times its
    // size. The basis says which pops count (all, the employed, the
    // unemployed, or none for the aristocrat and capitalist efficiency); a
    // pop of a colonial state counts only when its culture is accepted. Under
    // the national value `equality` a social level costs 10% less. 0 when the
    // monthly factor is not above 0 or without the country.
    float MonthlyCost(int countryIndex) const;

    int id = 0; // the row in db\reforms.csv, 0..45
    float oneTimeFactor = 0.0f;
    float monthlyFactor = 0.0f;
    float thirdFactor = 0.0f;
    bool social = false;
    int basis = 0; // 0 all pops, 1 aristocrat and capitalist efficiency, 2 employed, 3 unemployed
};

enum ReformBasis : int {
    kReformBasisAllPops = 0,
    kReformBasisAristoCapEff = 1,
    kReformBasisEmployed = 2,
    kReformBasisUnemployed = 3,
};
// The basis word of the file's last column; anything unknown is all pops.
int ReformBasisFromWord(const char* word);

// The world's reform table in slot order; null slots until loaded.
const CReform* GetReformBySlot(int slot);
const CReform* GetReformLevel(int reform, int level);

// Reads a reform table (db\reforms.csv at game start): two heading lines,
// then the eleven reforms in file order, each group after the first preceded
// by a separator line. Every level gets a record; any earlier table is
// replaced. Rows the file lacks keep zero factors.
void LoadReforms(const char* path);
void ClearReforms();
