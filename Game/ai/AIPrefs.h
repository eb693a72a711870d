// A country's AI preferences: the personality of its computer opponent and
// the country's local flags. Every country holds one, whoever plays it. It
// starts with the defaults, is overlaid by ai\default.ai, then by the
// country's own file or inline "ai" block, and again by the effect command
// ai during play; each reading changes only what it names (a list it names is
// replaced). It is written back into saves as the country's "ai" block.
#pragma once

#include <vector>

#include "ai/AIPrefRecords.h"
#include "core/ObjectId.h"
#include "world/CountryAiPrefs.h"
#include "world/FlagTable.h"

struct TechPreference {
    CObjectId technology; // type 17
    float weight = 1.0f;
    bool operator==(const TechPreference&) const = default;
};

class CAIPrefs : public CCountryAiPrefs {
public:
    static constexpr int kTechnologyIdType = 17;
    enum TechCategory { kArmy, kNavy, kCommerce, kCulture, kIndustry, kTechCategories };

    CAIPrefs();
    ~CAIPrefs() override;
    CAIPrefs(const CAIPrefs&) = delete;
    CAIPrefs& operator=(const CAIPrefs&) = delete;

    // Reads key = value statements on top of what is held, up to a closing
    // brace (taken) or the end of the input: 0. A key that is no preference
    // is reported and ends the reading at once with -2 (its own block, if
    // any, passed over; the rest left unread).
    int Read(CParser& parser) override;
    // A stamp no other holder of this run has had, renewed by every read:
    // readers that keep a copy of the values know when to take them again,
    // also when a later game's holder takes the place of an earlier one.
    unsigned ReadStamp() const { return m_Stamp; }
    // The holder's "ai" block (a new node).
    CFieldDescriptor* Write() const override;
    // The "technology" block.
    CFieldDescriptor* WriteTechnology() const;

    // The value of the first entry of the country in the list; 0 when it is
    // not listed.
    int GetCombatValue(int country) const;
    int GetBefriendValue(int country) const;
    int GetProtectValue(int country) const;

    CFlagTable& GetFlags() { return flags; }
    const CFlagTable& GetFlags() const { return flags; }

    // Every value equal (the flags by name and value).
    bool SameAs(const CAIPrefs& other) const;

    float techWeights[kTechCategories];
    CFlagTable flags;
    std::vector<TechPreference> techPreferences;
    int war = 50;
    int redeployThreshold = 30;
    float maxFrontRatio = 4.0f;
    float maxGarrisonShare = 0.2f;
    float minGarrisonShare = 0.1f;
    float neutrality = 0.0f;
    CZUReformPrefs reform;
    CZUColonyPrefs colony;
    CAIInvasionPrefs invasion;
    CAIAdmiralPrefs admiral;
    CAIGarrisonPrefs garrison;
    CAIMilitaryPrefs military;
    CAIFrontPrefs front;
    CAIConstructionPrefs construction;
    CAIRailroadPrefs railroad;
    CZUPeacePrefs peace;
    CZUFactoryPrefs factory;
    std::vector<ProvinceValue> targets;
    std::vector<CountryValue> combat;
    std::vector<CountryValue> befriend;
    std::vector<CountryValue> protect;

private:
    unsigned m_Stamp = 0;
    int ReadTechnology(CParser& parser);
};

// The country's holder, or null when it holds none.
CAIPrefs* AiPrefsOf(const CCountry& country);

// Makes every country created from now on hold a CAIPrefs.
void InstallAiPrefs();
