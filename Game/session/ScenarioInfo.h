// The scenario header: the block that opens every scenario and save. It
// describes the game as a whole: the nations a player may choose and how the
// front end presents them, the dates, the tutorial flag, the options a
// scenario fixes and the option file, and, in a save, the id counters, the
// rankings and the owners and capitals the front end previews.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Date.h"
#include "core/List.h"
#include "world/CountryTag.h"

class CParser;
class CFieldDescriptor;

constexpr int kProvinceOwnerSlots = 2864; // province slots 0..2863
constexpr int kMaxVictoryConditions = 7;

// The presentation of one playable nation.
class CSelectableNation {
public:
    static constexpr size_t kMaxLongText = 1023; // description and tactics
    static constexpr size_t kMaxText = 255;      // picture and player name

    explicit CSelectableNation(int countryIndex);

    // Statements up to the closing brace (taken): 0; -1 at the end of the
    // file; -2 after "Selectable Nation : Unexpected field".
    int Read(CParser& parser);
    // { desc countrytactics playername }: the picture and the victory
    // conditions stay out.
    CFieldDescriptor* Write() const;
    // Stores the index and the default picture of that country.
    void SetCountryIndex(int index);

    int countryIndex = 0;
    std::string description;
    std::string countryTactics;
    std::string picture;
    std::string playerName;
    int victoryConditions[kMaxVictoryConditions] = {};
    int victoryConditionCount = 0;
};

// "scenarios\data\propaganda_<tag>.bmp" when it opens, else the common one.
std::string DefaultNationPicture(int countryIndex);

class CScenarioInfo {
public:
    static constexpr size_t kMaxText = 255; // tag and file names

    CScenarioInfo();
    virtual ~CScenarioInfo();
    CScenarioInfo(const CScenarioInfo&) = delete;
    CScenarioInfo& operator=(const CScenarioInfo&) = delete;

    // After "header" and its opening brace: 0 at the closing brace (taken),
    // -1 at the end of the file, -2 after an error that is reported.
    virtual int Read(CParser& parser);
    // The header's value tree, in the fixed order; the caller owns it.
    virtual CFieldDescriptor* Write();

    void DeleteNations();
    bool HasNation(int countryIndex) const;
    const CSelectableNation* GetNation(int countryIndex) const;
    // Moves the nation of slot `from` to slot `to` (nothing when they are
    // equal or `from` is empty) and renames `from` to `to` among the first
    // 32 chosen nations.
    void MoveNation(int to, int from);
    // The country can no longer be chosen (it was annexed): its index leaves
    // the selectable list, every copy of it.
    void RemoveCountry(int countryIndex);

    // ---- Fields
    int chosenNations[kCountryCount] = {};
    int chosenCount = 0;
    CList<int> selectable;
    std::string tag;
    std::string optionFile;
    std::string tutorialFile;
    bool tutorial = false;
    CSelectableNation* nations[kCountryCount] = {};
    CDate startDate;
    CDate endDate;
    bool saved = false;
    int optionMode = 0;
    bool free = true;
    int provinceOwners[kProvinceOwnerSlots] = {};
    int capitals[kCountryCount] = {};
    int aiAggressiveness = -1;
    int difficulty = -1;
    int gameSpeed = -1;
    int fogOfWar = -1;

private:
    int ReadNation(CParser& parser, int index);
};

// The nation replacement table of the set-up screens: the chosen nation at
// position p moves to the country index held at entry p when it is not 0.
// Positions outside 0..296 hold 0; targets outside 0..296 are not stored.
int MovedNationTarget(int position);
void SetMovedNationTarget(int position, int country);
void ClearMovedNationTargets();
