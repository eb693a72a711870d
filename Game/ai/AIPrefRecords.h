// The records an AI preference holder is made of: one per block of a
// preference file ("reform", "colony", "peace", "factory", "invasion",
// "admiral", "garrison", "military", "front", "construction", "railroad").
// Each starts with its defaults, reads its block (the parser stands after the
// opening brace) and writes the block back in the same form.
//
// Read answers 0 after the closing brace, -1 when the input ends inside the
// block (what was read so far stays) and -2 at a key the record does not
// accept: the record's message is reported and the statement is left where
// it is, so that what follows is read by the holder around it.
#pragma once

#include <vector>

class CFieldDescriptor;
class CParser;

// Entries of province-keyed and country-keyed lists. Lists keep duplicates
// and answer the first match.
struct ProvinceValue {
    int province = 0;
    int value = 0;
    bool operator==(const ProvinceValue&) const = default;
};
struct ProvinceWeight {
    int province = 0;
    float value = 0.0f;
    bool operator==(const ProvinceWeight&) const = default;
};
struct CountryValue {
    int country = 0;
    int value = 0;
    bool operator==(const CountryValue&) const = default;
};

// Province ids a list takes.
constexpr int kPrefFirstProvince = 1;
constexpr int kPrefLastProvince = 2863;

class CZUReformPrefs {
public:
    static constexpr int kRows = 11;
    static constexpr int kWeights = 5;
    float weights[kRows][kWeights];

    CZUReformPrefs();
    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    static const char* RowKey(int row);
    bool operator==(const CZUReformPrefs&) const;
};

class CZUColonyPrefs {
public:
    float size = 0.0f;
    std::vector<int> primary;   // area indexes
    std::vector<int> secondary; // area indexes

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CZUColonyPrefs&) const = default;
};

class CZUPeacePrefs {
public:
    float quietFactor = 1.0f;
    float ferocity = 1.0f;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CZUPeacePrefs&) const = default;
};

class CZUFactoryPrefs {
public:
    static constexpr int kTypes = 59;   // building types 0..58
    static constexpr int kReadable = 50; // the "factory" block sets 0..49
    float weights[kTypes];

    CZUFactoryPrefs();
    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CZUFactoryPrefs&) const;
};

class CAIInvasionPrefs {
public:
    static constexpr int kWeights = 9;
    // base, random, coastal, beach, distance, pocket, island, enemy,
    // adjacentenemy
    float weights[kWeights];
    std::vector<ProvinceValue> targets;

    CAIInvasionPrefs();
    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    static const char* WeightKey(int i);
    bool operator==(const CAIInvasionPrefs&) const;
};

class CAIAdmiralPrefs {
public:
    std::vector<ProvinceValue> targets;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CAIAdmiralPrefs&) const = default;
};

class CAIGarrisonPrefs {
public:
    int capital = 100;
    int humanBorder = 30;
    int warTarget = 100;
    int claimThreat = 15;
    float militancyMultiplier = 5.0f;
    std::vector<CountryValue> countryPriorities;
    std::vector<ProvinceValue> provincePriorities;
    float warZoneOdds = 2.0f;
    float homeMultiplier = 0.25f;
    float overseasMultiplier = 0.15f;
    int homePeaceCap = 10000;
    std::vector<ProvinceWeight> areaMultipliers;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CAIGarrisonPrefs&) const = default;
};

class CAIMilitaryPrefs {
public:
    static constexpr int kExtras = 16;
    bool relativeBuildScheme = true;
    int desiredArmySize = -1; // -1: not set
    int desiredNavySize = -1;
    float mobInfantryShare = 0.75f; // 0..1; a percent in the file
    // Percent shares: infantry, cavalry, dragoon, irregular.
    float land[4] = {60.0f, 30.0f, 10.0f, 0.0f};
    // Percent shares: line, fast, submarine, transport.
    float naval[4] = {10.0f, 30.0f, 0.0f, 60.0f};
    float extras[kExtras];

    CAIMilitaryPrefs();
    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    // Brings each group of four shares to 100: an excess comes off the
    // shares in order, a shortfall goes to infantry (land) or transport.
    void Normalise();
    bool operator==(const CAIMilitaryPrefs&) const;
};

class CAIFrontPrefs {
public:
    enum Distribution { kEven = 0, kReactive = 1, kDefensive = 2 };
    int enemyReinforcementDays = 6;
    float reserveShare = 0.2f;
    float panicRatioVsAi = 1.5f;
    float panicRatioVsHuman = 1.0f;
    float baseAttackOdds = 2.5f;
    float minAttackOdds = 1.0f;
    float maxAttackOdds = 3.0f;
    float reinforceOdds = 1.0f;
    float withdrawOdds = 0.5f;
    int recklessness = 1; // 0..3
    int distributionVsAi = kDefensive;
    int distributionVsHuman = kDefensive;
    std::vector<CountryValue> enemyHandicap;
    std::vector<ProvinceWeight> stateMultipliers;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CAIFrontPrefs&) const = default;
};

class CAIConstructionPrefs {
public:
    std::vector<ProvinceWeight> fortresses;
    std::vector<int> fortBorders; // country indexes (0 for an unknown tag)
    float fortressWeight = 1.0f;
    float railroadWeight = 10.0f;
    float colonizeWeight = 2.0f;
    float factoryWeight = 7.0f;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CAIConstructionPrefs&) const = default;
};

class CAIRailroadPrefs {
public:
    int max = 5;
    std::vector<ProvinceWeight> targets;

    int Read(CParser& parser);
    CFieldDescriptor* Write() const;
    bool operator==(const CAIRailroadPrefs&) const = default;
};

// Helpers the holder shares with the records.
namespace aiprefs {
// Case-insensitive comparison of a token text with a key.
bool KeyIs(const char* text, const char* key);
// A block of province = integer statements; ids outside 1..2863 are passed
// over. 0, or -1 at the end of the input.
int ReadProvinceValues(CParser& parser, std::vector<ProvinceValue>& list);
int ReadProvinceWeights(CParser& parser, std::vector<ProvinceWeight>& list);
// A block of tag = integer statements (unknown tags passed over).
int ReadCountryValues(CParser& parser, std::vector<CountryValue>& list);
// Blocks of "key = value" pairs for the writers.
CFieldDescriptor* ProvinceValuesBlock(const std::vector<ProvinceValue>& list);
CFieldDescriptor* ProvinceWeightsBlock(const std::vector<ProvinceWeight>& list);
CFieldDescriptor* CountryValuesBlock(const std::vector<CountryValue>& list);
} // namespace aiprefs
