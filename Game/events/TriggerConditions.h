// The leaves of a trigger: the argument shapes they read and one class per
// condition keyword. Conditions on the evaluated country itself are in
// TriggerCountry.cpp, those on other countries, provinces and the world in
// TriggerWorld.cpp.
//
// Countries named by a tag or by a number are looked up in the country table;
// an index outside 0..296 or an empty slot is a country that does not exist,
// and each condition says what it answers then. Province ids are checked
// before any province is read: an id outside 1..2863 names no province and
// the condition fails.
#pragma once

#include <string>

#include "events/Trigger.h"

class CToken;

// ---- Argument shapes ------------------------------------------------------

// keyword = n: the integer of the text's leading digits (clamped to int).
class CNumberTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;
    int GetValue() const { return m_Value; }

protected:
    int m_Value = 0;
};

// keyword = x: a decimal number.
class CRealTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    float m_Value = 0.0f;
};

// keyword = word: a code through the class's lookup.
class CCodeTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    virtual int Convert(const CToken& token) const = 0;
    int m_Code = 0;
};

// keyword = yes|no. Anything but yes is no.
class CYesNoTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    bool m_Flag = false;
};

// keyword = TAG (0 for an unknown tag).
class CTagTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    int m_Country = 0;
};

// keyword = yes|no|TAG.
class CYesNoTagTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    // With a tag: whether the named country exists and passes the test;
    // else whether the evaluated country's test equals the flag.
    bool Decide(const CCountry& country, bool (*test)(const CCountry&)) const;
    bool m_Flag = false;
    int m_Country = 0;
};

// keyword = yes|no|player|TAG.
class CYesNoPlayerTagTrigger : public CTrigger {
public:
    void SetValue(const CToken& token) override;

protected:
    bool Decide(const CCountry& country, bool (*test)(const CCountry&)) const;
    bool m_Flag = false;
    bool m_Player = false;
    int m_Country = 0;
    bool m_SaidNo = false; // the value was the word `no`
};

// keyword = { country = A country = B }: the first country key sets A,
// every later one B.
class CTwoCountryTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;
    bool Evaluate(CCountry& country) override;

protected:
    // Called when both countries exist.
    virtual bool Test(CCountry& a, CCountry& b) = 0;
    int m_First = 0;
    int m_Second = 0;
};

// keyword = { province = n data = X }: X is a tag's country index when it
// is a known tag, else its integer value.
class CProvinceDataTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;

protected:
    int m_Province = 0;
    int m_Data = 0;
};

// keyword = { country = TAG type|value = n }; no country means the
// evaluated one.
class CCountryAmountTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;

protected:
    int m_Country = 0;
    int m_Amount = 0;
};

// keyword = { country = TAG data = x }; no country (-1) means the evaluated
// one.
class CCountryPercentTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;

protected:
    int m_Country = -1;
    float m_Percent = 0.0f;
};

// keyword = { country = TAG type = X }: X through the class's lookup.
class CCountryKindTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;

protected:
    virtual int Convert(const CToken& token) const = 0;
    // The named country when one was given (null when it does not exist),
    // else the evaluated one.
    CCountry* Subject(CCountry& country) const;
    int m_Country = 0;
    int m_CountryGiven = 0;
    int m_Code = 0;
};

// keyword = { name|type|which = flag value = n|yes|no }.
class CFlagTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;
    const std::string& GetName() const { return m_Name; }
    int GetValue() const { return m_Value; }

protected:
    std::string m_Name; // at most 255 characters
    int m_Value = 0;
};

// ---- One class per condition keyword --------------------------------------

#define HALBRENT_TRIGGER_LEAF(Class, Base)                                                         \
    class Class : public Base {                                                                    \
    public:                                                                                        \
        bool Evaluate(CCountry& country) override;                                                 \
        int GetKeyword() const override;                                                           \
    };
#define HALBRENT_TRIGGER_CODE_LEAF(Class, Base)                                                    \
    class Class : public Base {                                                                    \
    public:                                                                                        \
        bool Evaluate(CCountry& country) override;                                                 \
        int GetKeyword() const override;                                                           \
                                                                                                   \
    protected:                                                                                     \
        int Convert(const CToken& token) const override;                                           \
    };
#define HALBRENT_TRIGGER_PAIR_LEAF(Class)                                                          \
    class Class : public CTwoCountryTrigger {                                                      \
    public:                                                                                        \
        int GetKeyword() const override;                                                           \
                                                                                                   \
    protected:                                                                                     \
        bool Test(CCountry& a, CCountry& b) override;                                              \
    };

// On the country (values, politics, pops, standing).
HALBRENT_TRIGGER_LEAF(CPrestigeTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CBadboyTrigger, CRealTrigger)
HALBRENT_TRIGGER_LEAF(CManpowerTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CMilitaryTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CIndustryTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CLiteracyTrigger, CRealTrigger)
HALBRENT_TRIGGER_LEAF(CPluralityTrigger, CRealTrigger)
HALBRENT_TRIGGER_LEAF(CCapitalTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CRulingPartyTrigger, CNumberTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CExecutiveDesignationTrigger, CCodeTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CPartySystemTrigger, CCodeTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CNationalValueTrigger, CCodeTrigger)
HALBRENT_TRIGGER_LEAF(CSlaveryTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CHiTaxLoTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CMinoritiesTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CPendingRevolutionTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CIsGPTrigger, CYesNoTagTrigger)
HALBRENT_TRIGGER_LEAF(CCampaignTrigger, CYesNoTagTrigger)
HALBRENT_TRIGGER_LEAF(CCivilizedTrigger, CYesNoTagTrigger)
HALBRENT_TRIGGER_LEAF(CAtWarTrigger, CYesNoPlayerTagTrigger)
HALBRENT_TRIGGER_LEAF(CAiTrigger, CAtWarTrigger)
HALBRENT_TRIGGER_LEAF(CIsSatelliteTrigger, CTagTrigger)
HALBRENT_TRIGGER_LEAF(CIsDominionTrigger, CTagTrigger)
HALBRENT_TRIGGER_LEAF(CExistsTrigger, CTagTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CContinentTrigger, CCodeTrigger)
// Reading it links an invention event to the technology it names.
class CTechnologyTrigger : public CNumberTrigger {
public:
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;
    void SetValue(const CToken& token) override;
};
HALBRENT_TRIGGER_LEAF(CInventionTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CRandomTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CPoliceBudgetTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CMajorTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CLeaderLoyaltyTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CWarExhaustionTrigger, CCountryAmountTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CConstitutionTrigger, CCountryKindTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CCultureTrigger, CCountryKindTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CReligionTrigger, CCountryKindTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CPolicyTrigger, CCountryKindTrigger)
HALBRENT_TRIGGER_CODE_LEAF(CGovernmentTrigger, CCountryKindTrigger)
HALBRENT_TRIGGER_LEAF(CLocalFlagTrigger, CFlagTrigger)

// pop_majority = X: X is an ideology, a religion, a pop type or a culture.
class CPopMajorityTrigger : public CTrigger {
public:
    enum Kind : int { kNone, kIdeology, kReligion, kPopType, kCulture };
    void SetValue(const CToken& token) override;
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;
    // The bucket of the largest summed pop size over the country's owned
    // provinces (the lowest index of equals); the bucket count when every
    // sum is 0. Kind none has no buckets.
    static int Majority(const CCountry& country, int kind);

private:
    int m_Kind = kNone;
    int m_Value = 0;
};

// reform = { type = R level = L }: `level` is converted by the reform stored
// before it.
class CReformTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;

private:
    int m_Reform = 0; // keyword id
    int m_Level = 0;
};

// On other countries, provinces and the world.
HALBRENT_TRIGGER_PAIR_LEAF(CStrongerArmyTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CStrongerNavyTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CGreaterPrestigeTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CWonWarTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CPeaceTreatyTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CWarTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CAllianceTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CSatelliteTrigger)
HALBRENT_TRIGGER_PAIR_LEAF(CDominionTrigger)
HALBRENT_TRIGGER_LEAF(CRevanchismTrigger, CCountryPercentTrigger)
HALBRENT_TRIGGER_LEAF(COccupiedTrigger, CRevanchismTrigger)
HALBRENT_TRIGGER_LEAF(CDesperationTrigger, CRevanchismTrigger)
HALBRENT_TRIGGER_LEAF(COwnedTrigger, CProvinceDataTrigger)
HALBRENT_TRIGGER_LEAF(CControlTrigger, CProvinceDataTrigger)
HALBRENT_TRIGGER_LEAF(CCoreTrigger, CProvinceDataTrigger)
HALBRENT_TRIGGER_LEAF(CPopMilitancyTrigger, CProvinceDataTrigger)
HALBRENT_TRIGGER_LEAF(CUncolonizedTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CClaimBuildingsTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CColonialNationTrigger, CAtWarTrigger)
HALBRENT_TRIGGER_LEAF(CYearTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CGreatWarTrigger, CYesNoTrigger)
HALBRENT_TRIGGER_LEAF(CEventTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CLeaderTrigger, CNumberTrigger)
HALBRENT_TRIGGER_LEAF(CGlobalFlagTrigger, CFlagTrigger)

// relation = { country = TAG data = x }.
class CRelationTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;

private:
    int m_Country = 0;
    float m_Value = 0.0f;
};

// garrison = { province = P country = TAG size = n }.
class CGarrisonTrigger : public CTrigger {
public:
    int Read(CParser& parser) override;
    bool Evaluate(CCountry& country) override;
    int GetKeyword() const override;

private:
    int m_Province = 0;
    int m_Country = 0;
    int m_Size = 0;
};

#undef HALBRENT_TRIGGER_LEAF
#undef HALBRENT_TRIGGER_CODE_LEAF
#undef HALBRENT_TRIGGER_PAIR_LEAF
