// The daily economy of computer countries and the local player's
// automation: the strategic mode, the construction focus, the goods records,
// the force plan and the production decisions. Every decision goes out as a
// request or command; the working state lives in the country's aiEconomy.
#pragma once

#include <span>

class CBuilding;
class CCountry;
class CDate;

// The focus values of SAIEconomyState::economyMode.
enum AIEconomyFocus : int {
    kFocusNone = 0,
    kFocusFactories = 1,
    kFocusRailroads = 2,
    kFocusForts = 4,
};

// Fills the day step's mode, goods-needs, automation and computer-economy
// entries, and installs the country class of computer-run countries.
void InstallAIEconomy();

// Where the decision lines go (discarded by default); tests install a
// recorder.
using AIEconomyTraceSink = void (*)(const char* line);
void SetAIEconomyTraceSink(AIEconomyTraceSink sink);

// Told the name of each stage of the computer economy as it enters it (the
// goods records and the mode too), and null when it leaves the last: a
// benchmark times the stages with it. None by default.
using AIEconomyStageObserver = void (*)(const char* stage);
void SetAIEconomyStageObserver(AIEconomyStageObserver observer);

// The local player's automation flags of the options record.
struct SAutomationOptions {
    bool autoRgo = true;
    bool autoFactory = true;
    bool autoConvoy = true;
    bool autoTrade = false;
    bool autoCreate = false;
    bool autoAssign = false;
    // Per good: the trade automation may set its order.
    bool tradeGoods[49] = {true, true, true, true, true, true, true, true, true, true, true, true, true,
                           true, true, true, true, true, true, true, true, true, true, true, true, true,
                           true, true, true, true, true, true, true, true, true, true, true, true, true,
                           true, true, true, true, true, true, true, true, true, true};
};
// The flags of the program's options record (the check boxes of the
// economy windows write them there); the record's defaults when the program
// has none.
SAutomationOptions AutomationOptions();

// ---- Mode, goods records and force plan
void ChooseAIMode(CCountry& c);
void AIModeOverrule(CCountry& c);
bool IsOutpacedByRival(const CCountry& c);
void ComputeGoodsNeeds(CCountry& c);
// Refreshes the most one unit type and one division extra cost per good:
// over the allowed types whose best model exists with the country's record of
// the type, and the unlocked extras with a chosen model and the country's
// record; a naval model counts only for a country with home ports.
void ComputeUnitPriceCaps(CCountry& c);
int GetDesiredArmySize(const CCountry& c);
int GetDesiredNavySize(const CCountry& c);
void AIPlanForceMix(CCountry& c);
// The unit types a newer allowed type replaces: neither counted nor planned.
void FindObsoleteUnitTypes(const CCountry& c, bool (&out)[25]);
// The whole computer economy of one day, in its fixed order.
void RunComputerEconomy(CCountry& c);
// The local player's automation of one day, by the option flags.
void RunPlayerAutomation(CCountry& c);

// ---- Production decisions
void AIFreezeFactories(CCountry& c);
// The daily profit below which a running factory is closed: -1, -100 for a
// military good, -20 for a construction good, by the factory's share of its
// good's output; doubled while the country needs more of the good than it
// makes, halved while it makes twice what it needs.
float FactoryLossTolerance(const CCountry& c, const CBuilding& b);
void AIReleaseWorkers(CCountry& c);
void AutoAssignFactoryWorkers(CCountry& c);
void AutoAssignRGOWorkers(CCountry& c);
void AutoBuildConvoys(CCountry& c);
void AutoCreateLeaders(CCountry& c);
void AutoAssignLeaders(CCountry& c);
void AIResearch(CCountry& c);
void AIExpandRGO(CCountry& c);
void AIBuildFactories(CCountry& c);
// posted is set when a forced call posts a railroad.
void AIBuildRailroads(CCountry& c, bool* posted, bool forced);
void AIBuildForts(CCountry& c);

// The country's owned provinces' ids in the list's order, as one array: the
// stages walk them every day, and the list changes far more rarely. Kept per
// country with the list's change stamp. The array is the list as it was
// when asked: a walk that may change the list walks the list itself.
std::span<const int> OwnedProvinceIds(const CCountry& c);
// The indices of the country's border neighbours (its set flags), ascending:
// the force plan and the rival test read them every day, and the flags
// change far more rarely. Kept per country with a copy of the flags it was
// made from.
std::span<const int> BorderNeighbourIndices(const CCountry& c);

// Today's date for the stages: while the computer economy of a country runs
// it is taken once for all of them (the date cannot move within), else
// asked afresh.
CDate EconomyToday();

// The day is one of every hundred for the country: (years x 12 + months) x
// 30 + days of today, mod 100, equals the country index mod 100.
bool IsStaggerDay(const CCountry& c);
