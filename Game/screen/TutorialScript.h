// The tutorial's script: a semicolon-separated table named by the scenario
// header, one step a line after the header line. Each step is a command
// with its flag, value and arguments; the reader turns names into codes,
// bar-button names into button numbers and country tags into country
// indices, and refuses what lies outside the map, the bar or the screen.
#pragma once

#include <string>
#include <vector>

struct TutorialStep {
    int code = -1; // TutorialCommand, -1 unknown
    std::vector<int> numbers;
    bool flag = false;
    int value = 0;
    std::vector<std::string> texts;
    int value2 = 0; // read, not used
    int line = 0;   // the file line the step came from
};

// The command codes. Code 10 is SelectArmy.
enum TutorialCommand {
    kTutShowMessage = 0,
    kTutCheckNumArmies = 1,
    kTutCheckNumNavies = 2,
    kTutAlwaysSuccess = 3,
    kTutAddArrows = 4,
    kTutAddArrowsPos = 5,
    kTutAddArrowsPid = 6,
    kTutRemoveArrows = 7,
    kTutSetProvinceIW = 8,
    kTutCheckMilAlliance = 9,
    kTutSelectArmy = 10,
    kTutCheckForCities = 11,
    kTutCheckForArmies = 12,
    kTutDeclareWar = 13,
    kTutCheckIfAnyLoadedUnits = 14,
    kTutEnableCavalry = 15,
    kTutDisableButtons = 16,
    kTutEnableButtons = 17,
    kTutIsButtonPress = 18,
    kTutWaitForScroll = 19,
    kTutEndTutorial = 20,
    kTutBuildArmy = 21,
    kTutStopTime = 22,
    kTutStartTime = 23,
    kTutArmySelected = 24,
    kTutFleetSelected = 25,
    kTutArmyIn = 26,
    kTutFleetIn = 27,
    kTutGameSpeed = 28,
    kTutDisableSelections = 30,
    kTutNoEnemyIn = 31,
    kTutWeControl = 32,
    kTutIsProvinceSelected = 33,
    kTutLockScroll = 34,
    kTutOfferRoyalMarriage = 35,
    kTutCenterMap = 36,
    kTutAddMessage = 37,
    kTutRemoveMessage = 38,
    kTutOfferAlliance = 39,
    kTutIsIW = 40,
    kTutCheckWar = 41,
    kTutTerritorialClaim = 42,
    kTutFinishBuild = 43,
};
constexpr int kTutorialCommandCount = 44;
// Argument fields after the four leading columns.
constexpr int kTutorialArgumentFields = 19;
constexpr int kTutorialMaxPointPairs = 9;

// The code of a command name, compared without regard to case; -1 for an
// empty or unknown name.
int TutorialCommandCode(const std::string& name);
// The name of a code, "" for none.
const char* TutorialCommandName(int code);
// Commands whose value is a province id.
bool TutorialValueIsProvince(int code);

// Reads the script at the game path: the steps in file order go to `steps`
// (which is emptied first). Unknown command names, provinces outside the
// map, unknown button names and tags and points off the screen are reported
// with their line; an unknown command still makes a step (code -1), the
// rest is left out of it. False when the file holds no step.
bool ReadTutorialScript(const std::string& path, std::vector<TutorialStep>& steps);
