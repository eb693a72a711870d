// A pop: one population group living in one province, of one pop type,
// culture and religion, with an ideology, two political issues, a size (in
// units of 100,000 people, 0..1), cash, militancy and consciousness (0..10)
// and, for the working types, an employer building.
//
// Pop.cpp holds the object, its daily step, contributions, productivity,
// revolt risk, investment target and save block; PopMilitancy.cpp the daily
// militancy and consciousness rates with their tooltips; PopIssues.cpp the
// periodic issue and ideology update.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/IdTable.h"
#include "core/ObjectId.h"
#include "world/PopShares.h"

class CBuilding;
class CCountry;
class CFieldDescriptor;
class CParser;
class CProvince;

constexpr int16_t kIdTypePop = 16;

// Strata of the pop types: rich 0 and 3, middle 1, 2 and 4, poor 5..8;
// slaves (9) belong to none.
inline bool IsRichPopType(int type) {
    return type == 0 || type == 3;
}
inline bool IsMiddlePopType(int type) {
    return type == 1 || type == 2 || type == 4;
}
inline bool IsPoorPopType(int type) {
    return type >= 5 && type <= 8;
}

// A pop with at least this much cash buys the goods of its luxury needs too.
constexpr float kPopRichCash = 100.0f;

// The research weight of a pop type (0 for slaves and values out of range).
inline constexpr int kPopResearchWeights = 10; // one per pop type
inline constexpr float kPopResearchWeight[kPopResearchWeights] = {1.0f, 1.5f, 2.0f, 1.5f, 2.0f,
                                                                  0.5f, 0.5f, 0.5f, 0.5f, 0.0f};
inline float PopResearchWeight(int type) {
    return type >= 0 && type < kPopResearchWeights ? kPopResearchWeight[type] : 0.0f;
}
// What a culture the country does not accept does to a pop's effective size
// under its ruling party's citizenship policy: 0.5, 0.66 or 0.75, or 1 for
// any other policy or without a ruling party.
float CitizenshipSizeFactor(const CCountry& country);

// The counter pop ids are drawn from: the first new pop after a reset gets
// id 2 (the counter starts at 1 and is raised before use). The scenario
// header saves and restores it.
int GetPopIdCounter();
void SetPopIdCounter(int value);
void ResetPopIdCounter();

// The ranking of one issue update: the best and second issue with scores.
struct PopIssueRanking {
    int best = 0;
    int second = 0;
    float bestScore = 0.0f;
    float secondScore = 0.0f;
};

// A field of a pop as every reader sees it: read like a T anywhere, changed
// only through the pop's setter for it (or the pop's own constructor and
// save reader), so that each change of the field passes one place.
template <class T>
class CPopField {
public:
    constexpr operator T() const { return m_Value; }
    CPopField(const CPopField&) = default;

private:
    friend class CPop;
    constexpr explicit CPopField(T value) : m_Value(value) {}
    CPopField& operator=(const CPopField&) = default;
    T m_Value;
};
// The type, changed through CPop::SetType.
using CPopTypeField = CPopField<int>;
// The militancy and consciousness, changed through CPop::SetMilitancy and
// SetConsciousness.
using CPopLevelField = CPopField<float>;

// A pop's employer as every reader sees it: read like a CBuilding* anywhere,
// changed only through CPop::SetEmployer, so that each change of a pop's
// employer passes one place.
class CPopEmployerField {
public:
    constexpr operator CBuilding*() const { return m_Value; }
    constexpr CBuilding* operator->() const { return m_Value; }
    CPopEmployerField(const CPopEmployerField&) = default;

private:
    friend class CPop;
    constexpr explicit CPopEmployerField(CBuilding* value) : m_Value(value) {}
    CPopEmployerField& operator=(const CPopEmployerField&) = default;
    CBuilding* m_Value;
};

// A pop's province as every reader sees it: read like a CProvince* anywhere,
// changed only through CPop::SetProvince.
class CPopProvinceField {
public:
    constexpr operator CProvince*() const { return m_Value; }
    constexpr CProvince* operator->() const { return m_Value; }
    CPopProvinceField(const CPopProvinceField&) = default;

private:
    friend class CPop;
    constexpr explicit CPopProvinceField(CProvince* value) : m_Value(value) {}
    CPopProvinceField& operator=(const CPopProvinceField&) = default;
    CProvince* m_Value;
};

class CPop : public CIdentified {
public:
    // A pop of that type: no id, province or employer, cash and sizes 0,
    // satisfactions 1, then the ideology and issues of its type for the
    // national value `order`.
    explicit CPop(int type);
    ~CPop() override { popshares::Release(sharesRow); }
    CPop(const CPop&) = delete;
    CPop& operator=(const CPop&) = delete;

    // Pops are many and walked several times a day: they are kept together
    // in blocks, in the order they are made, so that a walk through the
    // provinces goes through memory in order (Pop.cpp). Sanitizer builds
    // take each pop from the heap, so that they still see every misuse.
    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;

    // --- Identity ----------------------------------------------------------
    // {16, ++counter}; both reset counters go back to 0.
    bool AssignNewId() override;
    int HandleEvent(CZUEvent*) override { return 0; }
    int GetIdNumber() const { return GetId().id; }
    void SetRaisedUnit(const CObjectId& unit) { rebelUnit = unit; }

    // --- Type -------------------------------------------------------------------
    // The one way to change the type of a pop that exists. A change marks
    // the pop's province, whose worker-class walk then looks again.
    void SetType(int value);
    // The one way to change the employer of a pop; a change marks the pop's
    // province too.
    void SetEmployer(CBuilding* building);
    // The one way to change a pop's militancy and consciousness.
    void SetMilitancy(float value) { militancy.m_Value = value; }
    void SetConsciousness(float value) { consciousness.m_Value = value; }
    // The one way to change a pop's size; a change marks the pop's
    // province. These setters and SetType tell the employer of a change its
    // output reads (a size of another SizeClass).
    void SetSize(float value);
    // The one way to change a pop's culture and its province.
    void SetCulture(int value);
    void SetProvince(CProvince* value);
    // The one way to change a pop's cash. A change of whether it is +0 or
    // whether it reaches kPopRichCash marks the pop's province, which the
    // market's demand reads.
    void SetCash(float value) {
        const int before = DemandCashClass(cash.m_Value);
        cash.m_Value = value;
        if (DemandCashClass(value) != before) NoteDemandChanged();
    }
    // 0 for +0 (bits all clear), 2 for a cash of kPopRichCash or more, 1 for
    // anything else (-0 and NaN too).
    static int DemandCashClass(float value) {
        return std::bit_cast<std::uint32_t>(value) == 0 ? 0 : value >= kPopRichCash ? 2 : 1;
    }

    // --- Type predicates -----------------------------------------------------
    bool IsUpperClass() const { return (type >= 0 && type <= 3) || type == 6; }
    bool IsFactoryWorkerType() const { return type == 4 || type == 5; }
    bool IsWorkerType() const { return type == 4 || type == 5 || (type >= 7 && type <= 9); }
    bool IsResourceWorkerType() const { return type == 7 || type == 8; }
    bool IsResourceWorkerOrSlave() const { return type >= 7 && type <= 9; }
    bool IsFree() const { return type != 9; }
    bool IsSameGroup(const CPop& other) const {
        return culture == other.culture && type == other.type && religion == other.religion;
    }
    bool IsSameCultureAndType(const CPop& other) const {
        return culture == other.culture && type == other.type;
    }

    // --- Contributions and daily work ----------------------------------------
    // Size, halved in a colonial state; further x0.5, x0.66 or x0.75 for a
    // culture the country does not accept under a ruling party whose
    // citizenship policy is slavery, residence or limited citizenship.
    float GetEffectiveSize(const CCountry* country) const;
    // The same with the country's CitizenshipSizeFactor already known (a
    // walk over many pops of one country takes it once).
    float GetEffectiveSize(const CCountry& country, float citizenship) const;
    // The same with the pop's colonial state and its acceptance by the
    // country already known (a walk over a province's pops takes the
    // province's state once).
    float GetEffectiveSize(bool colonial, bool accepted, float citizenship) const;
    float GetResearchContribution(const CCountry& country) const;
    float GetResearchContribution(const CCountry& country, bool accepted) const;
    float GetOfficerShare() const;
    float GetSoldierShare() const;
    // A quarter of the points in a colonial state.
    float GetWeightedPoints(const CProvince* province) const;
    float GetWeightedPoints(bool colonial) const;
    float GetMilitaryPoints(const CProvince* province) const;
    float GetMilitaryPoints(bool colonial) const;
    // The daily step, then the pop's points and shares added to the sums.
    void AddDailyContributions(CCountry& country, CProvince* province, float& weightedPoints,
                               float& militaryPoints, float& soldierShare, float& officerShare,
                               float& research);
    // The same for a pop of a province whose colonial state the caller
    // knows; answers whether the country accepts the pop's culture.
    bool AddDailyContributions(CCountry& country, CProvince* province, bool colonial,
                               float& weightedPoints, float& militaryPoints, float& soldierShare,
                               float& officerShare, float& research);
    // Consciousness and militancy move by a day's share of their yearly
    // rates; a slave of a country without slavery becomes a labourer; once
    // in 120 days (by id) the issues and ideology are updated.
    void DailyStep(CCountry* country, CProvince* province);
    float GetSizeFactor() const;
    // 0..3: the size's class, which alone decides GetSizeFactor.
    static int SizeClass(float size);
    // Strength as a worker for the country (0 where another country controls
    // the province).
    float GetProductivity(const CCountry& country) const;
    // 0..4.
    float GetRevoltRisk(CCountry& country, CProvince* province) const;
    float GetRevoltRisk(CCountry& country, CProvince* province, bool accepted) const;
    // The factory type a capitalist wants to build.
    void ChooseInvestmentTarget(CCountry* country);

    // --- Militancy and consciousness (PopMilitancy.cpp) -----------------------
    // Rates per 360 days.
    float MilitancyChange(CCountry& country, CProvince* province) const;
    float ConsciousnessChange(CCountry& country, CProvince* province) const;
    // The same terms as tooltip lines from the text database.
    std::string MilitancyTooltip(CCountry& country, CProvince* province) const;
    std::string ConsciousnessTooltip(CCountry& country, CProvince* province) const;

    // --- Issues and ideology (PopIssues.cpp) ----------------------------------
    bool ConsiderIssue(PopIssueRanking& ranking, int issue, float base) const;
    void UpdateIssuesAndIdeology(CCountry* country, CProvince* province);
    // nationalValue 0 liberty, 1 order, 2 equality.
    void AssignIdeology(int nationalValue, bool setIssues);

    // --- Save block -------------------------------------------------------------
    // The block's contents; the caller owns the node.
    CFieldDescriptor* Write() const;
    // Reads the block after its opening brace, up to and including the
    // closing brace. Words that name no culture, religion, pop type, ideology
    // or issue are reported and leave the field as it was; numbers are kept
    // within their ranges. A pop read without an id gets a new one. 0 at the
    // closing brace, -1 at the end of the file.
    int Read(CParser& parser);

    // ===== Fields ================================================================
    // The fields that most of the day's walks read come first, beside the id:
    // a pop place starts a cache line (Pop.cpp), so a walk that looks at the
    // type, culture, size, cash, employer or province of many pops reads one
    // line of each. What the pop went without on its last market day is
    // kept in a table of the market's (PopShares.h), not in the pop.
    CPopTypeField type{0}; // 0..9, changed through SetType
    CPopField<int> culture{0}; // 0..328, changed through SetCulture
    CPopField<float> size{0.0f}; // changed through SetSize
    CPopField<float> cash{0.0f}; // changed through SetCash
    CPopLevelField militancy{0.0f}; // 0..10, changed through SetMilitancy
    CPopEmployerField employer{nullptr}; // changed through SetEmployer
    CPopProvinceField province{nullptr}; // changed through SetProvince
    CPopLevelField consciousness{0.0f}; // 0..10, changed through SetConsciousness
    int religion = 0; // 0..32
    int ideology = 1; // 0..6
    int dominantIssue = 0;
    int secondaryIssue = 0;
    float lifeSatisfaction = 1.0f;
    float everydaySatisfaction = 1.0f;
    float luxurySatisfaction = 1.0f;
    CObjectId rebelUnit; // the rebel unit raised from this pop
    int ideologyReset = 0;
    int issueReset = 0;
    int investmentTarget = 0; // building type, 0 = none
    int sharesRow = -1;       // the pop's row of PopShares.h, -1 before its first purchase

private:
    // Marks the pop's province (CProvince::NotePopDemandChanged); rare
    // beside the writes that pass it.
    [[gnu::cold]] void NoteDemandChanged();
    // Tells the employer that what the pop's productivity or weight as its
    // worker reads has changed.
    void NoteWorkerFactChanged();
};

// What a country's daily walk over its pops adds up, pop by pop in the
// order of the walk (CPopStepScope::StepProvince). Types out of range count
// as type 0.
struct SPopWalkSums {
    static constexpr int kTypes = 10; // the pop types
    int count = 0;
    int perType[kTypes] = {};
    float size = 0.0f;
    float acceptedSize = 0.0f;
    float consciousness = 0.0f;
    float militancy = 0.0f;
    // A type's four sums side by side, so that a pop's four are added as
    // one vector (each lane on its own).
    struct TypeSums {
        float size = 0.0f;
        float effectiveSize = 0.0f;
        float consciousness = 0.0f;
        float militancy = 0.0f;
    };
    alignas(16) TypeSums byType[kTypes] = {};
    // What AddDailyContributions adds.
    float weightedPoints = 0.0f;
    float militaryPoints = 0.0f;
    float soldierShare = 0.0f;
    float officerShare = 0.0f;
    float research = 0.0f;
};

// While one lives, the country's pops take their daily step: the reform
// terms of their militancy are worked out once per pop type, the reform
// count, tax rates and accepted cultures once for the country, the unit presence
// once per province. The pops' steps leave all of these as they are.
// Scopes do not nest.
class CPopStepScope {
public:
    explicit CPopStepScope(const CCountry& country);
    ~CPopStepScope();
    CPopStepScope(const CPopStepScope&) = delete;
    CPopStepScope& operator=(const CPopStepScope&) = delete;
    // Today's day count: the open scope's for its country, else the clock's.
    static int DayCount(const CCountry* country);

    // The country's walk over its pops, province by province: each pop of
    // the province (of the scope's country) takes DailyStep, then what
    // AddDailyContributions, GetEffectiveSize and GetRevoltRisk give is
    // added to the sums, with the same results to the last bit. What the
    // pops' rates read of the province (colonial state, clergy, units,
    // occupation, nationalism) is taken once. Answers the province's summed
    // revolt risk.
    float StepProvince(CProvince* province, CCountry& country, SPopWalkSums& sums);
};
