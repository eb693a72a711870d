// A building of one of the 59 building types: the resource building of a
// province (types 0..19), a factory of a state (20..49) or a corruption
// building (50..58). It holds a level (1 to 6), its workers (pops, not
// owned), its owning country, its completion date and a frozen flag; once a
// day it draws its inputs from the owner's national stock and adds its
// output good. Its worker list changes through game messages (286 add, 287
// remove, 292 expand) so that every machine applies the same changes.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Date.h"
#include "core/IdTable.h"
#include "world/PopAccess.h"
#include "world/PopList.h"
#include "world/Price.h"

class CCountry;
class CFieldDescriptor;
class CParser;
class CPop;
class CProvince;
class CState;
class CZUEvent;

// The messages a building handles (payload: building id at 20, pop id at 28).
constexpr int kEventAddFactoryWorker = 286;
constexpr int kEventRemoveFactoryWorker = 287;
constexpr int kEventExpandBuilding = 292;
constexpr int kBuildingEventBuildingOffset = 20;
constexpr int kBuildingEventPopOffset = 28;
constexpr int kBuildingEventSize = 36;

// Ids of buildings that no file names: type 4912 and a running number from 1
// that every machine advances alike (the scenario header saves it).
constexpr int16_t kBuildingIdType = 4912;

class CLevelHolder {
public:
    CLevelHolder() = default;
    CLevelHolder(const CLevelHolder&) = delete;
    CLevelHolder& operator=(const CLevelHolder&) = delete;
    virtual ~CLevelHolder() = default;
    virtual void SetLevel(float value) { level = value; }

    float level = 1.0f;
};

// The two pop types among a building's workers and how many of each; a type
// not found is 10.
struct SWorkforceMix {
    int typeA = 10;
    int typeB = 10;
    int countA = 0;
    int countB = 0;
};

// What the day's production reads alike for every building of one
// country on one day: taken once for all of them (production changes
// none of it).
struct SProductionDay {
    explicit SProductionDay(const CCountry& country);
    const CCountry* country;
    CDate today;
    // The pops' own productivity and type fields are read.
    bool ownPops;
    float clerkWeight;
    float otherWeight;
    // The working hours reform's output factor.
    float workHours;
    // The computer runs the country, with its difficulty bonus.
    bool computer;
    float difficulty;
    // The country's capital province (null for none).
    const CProvince* capital;
    // FactoryInputsVersion() of the day.
    unsigned inputsVersion;
    // Whether the country's AddMoney changes nothing with an amount of -0,
    // and of +0 (the money path of the day).
    bool minusZeroMoneyFree;
    bool plusZeroMoneyFree;
};

class CBuilding : public CLevelHolder, public CIdentified {
public:
    static constexpr float kMaxLevel = 6.0f;
    static constexpr int kWorkersPerLevel = 5;

    CBuilding();
    // Empties the worker list (the pops are not deleted) and leaves the id
    // table.
    ~CBuilding() override;

    // A level above 6 is stored as 6; any other value as it is.
    void SetLevel(float value) override;
    // The save block; the caller owns the new node.
    virtual CFieldDescriptor* Write() const;
    // Reads the block after its opening brace, up to and including the
    // closing brace. 0 at the brace, -1 at the end of the file, -2 on an
    // unknown key ("unknown lhs in building"). A building still without an id
    // afterwards gets NewBuildingId().
    virtual int Read(CParser& parser);
    // Messages 286, 287 (answer 3) and 292 (answer 0); 0 for any other.
    int HandleEvent(CZUEvent* message) override;

    // The completion date lies after today.
    bool IsUnderConstruction() const;
    // Not frozen, and finished or at least at level 2 (an expansion in
    // progress does not stop a building that already exists).
    bool IsOperating() const;

    // The day's production for the country, the province being the
    // building's own (resource buildings) or its state's first (factories).
    void ProduceDay(CCountry& country, CProvince* province);
    // The same with the day of the country's production taken already.
    void ProduceDay(CCountry& country, CProvince* province, const SProductionDay& day);
    // A walk over many buildings' days asks ahead for what each day reads
    // first, so that the waits for memory overlap; these change nothing.
    // The lines of the small fields, the worker list and the strength memo:
    void PrefetchDayFields() const {
        __builtin_prefetch(this);
        __builtin_prefetch(&workers);
        __builtin_prefetch(&strengthMemo);
        __builtin_prefetch(&keptWorkers);
    }
    // The kept productivities, once the memo's line is at hand:
    void PrefetchKeptWorkers() const {
        if (!keptWorkers.empty()) __builtin_prefetch(keptWorkers.data());
    }
    // The day's output with the present workers, or with a full staff.
    float ComputeOutput(const CCountry& country, const CProvince* province, bool fullStaff) const;
    // The inputs the present workers consume in a day.
    CPrice GetRequiredInputs(const CCountry& country) const;
    // Adds GetRequiredInputs(country) to sum, and to *also when given, in
    // one walk of the workers: the sums that adding the whole record gives,
    // for sums that hold no -0 (none that starts at +0 and only adds does).
    void AddRequiredInputs(const CCountry& country, CPrice& sum, CPrice* also) const;
    // Value of the last day's output less the cost of its inputs at world
    // prices; 0 after a shortage.
    float GetDailyProfit() const;
    // The same for a full staff drawing the type's inputs.
    float EstimateProfit(const CCountry& country, const CProvince* province) const;

    // Resource and corruption types: farmers on farms, labourers elsewhere,
    // slaves everywhere. Factories: craftsmen, and clerks while they number
    // fewer than 2 x level and fewer than the craftsmen.
    bool AcceptsPopType(const CPop* pop) const;
    // The pop has no employer, the building has room (5 x whole level, one
    // level less while under construction), accepts the pop and operates.
    bool CanEmploy(const CPop* pop) const;
    SWorkforceMix GetWorkforceMix() const;
    int GetWorkerCount() const { return workers.GetCount(); }
    // Takes the pop on (nothing when it already works here). A factory with
    // a state given counts a clerk or craftsman out of the state's
    // unemployed.
    void AddWorker(CPop* pop, CState* state);
    // Lets the pop go; a factory with a state given counts a clerk or
    // craftsman back into the state's unemployed.
    void RemoveWorker(CPop* pop, CState* state);
    // Lets every worker go before the building is deleted while its pops
    // live on (the destructor leaves the pops alone: a province deletes its
    // pops before its buildings).
    void ReleaseWorkers();

    int GetType() const { return type; }
    void SetType(int value) { type = value; }
    // A pop that works here tells of a change of what its productivity or
    // its weight in the output reads: its size class, culture, province or
    // type, or who controls its province.
    void NoteWorkerFactsChanged() { ++workerFacts; }
    int GetLocation() const { return location; }

    // ===== Fields ===========================================================
    // The day's production reads the small fields first: they share the
    // level's line, ahead of the worker list and the two records.
    CCountry* owner = nullptr;
    int type = 59;
    int location = 0; // province id of a resource building; 0 for none
    CDate completionDate;
    bool frozen = false;
    bool shortage = false; // the last day's inputs were not all in stock
    float lastOutput = 0.0f;
    CPopList workers;      // not owned
    CPrice shortfall;      // what the owner lacked on the last day of a shortage

    // The inputs drawn on the last producing day.
    const CPrice& LastInput() const { return lastInput; }
    // The record for a caller that sets it itself.
    CPrice& EditLastInput() {
        lastInputShapeType = -1;
        return lastInput;
    }

private:
    CPrice lastInput;
    // While lastInputShapeType is the building's type and FactoryInputs is
    // unchanged since lastInputShapeVersion, lastInput holds the type's
    // table values in every goods slot the type does not name: a day with
    // all inputs drawn rewrites only the named ones.
    int lastInputShapeType = -1;
    unsigned lastInputShapeVersion = 0;

    // Moves with every NoteWorkerFactsChanged.
    std::uint64_t workerFacts = 0;
    // The workers' summed strength for a country with what it was worked
    // out from: the worker list, what the workers told of (workerFacts),
    // and the country's war exhaustion, whether the computer runs it and its
    // accepted cultures. Null country: none. With kept, keptWorkers holds
    // the productivities the sum was added from.
    struct SStrengthMemo {
        const CCountry* country = nullptr;
        std::uint64_t workers = 0;
        std::uint64_t facts = 0;
        const void* cultureSet = nullptr;
        std::uint64_t cultures = 0;
        std::uint32_t exhaustion = 0;
        bool computer = false;
        bool kept = false;
        float strength = 0.0f;
        bool SameInputs(const SStrengthMemo& o) const {
            return country == o.country && workers == o.workers && facts == o.facts &&
                   cultureSet == o.cultureSet && cultures == o.cultures && exhaustion == o.exhaustion &&
                   computer == o.computer;
        }
    };
    mutable SStrengthMemo strengthMemo;
    // Each worker's productivity in list order with whether it is a clerk,
    // for the memo's country.
    std::vector<popaccess::SWorkerShare> keptWorkers;
    // The key of the strength's inputs as they are now, with whether the
    // computer runs the country.
    SStrengthMemo StrengthInputs(const CCountry& country, bool computer) const;
    // WorkerStrength(workers, country), from the memo while its inputs stand.
    float MemoWorkerStrength(const CCountry& country) const;

    // The day's production from the inputs drawn in full, every goods slot,
    // with the workers' productivities taken for the inputs, or (knownWork
    // not null) the output's work already summed.
    void ProduceDayFromRecord(CCountry& country, CProvince* province, const CPrice& inputs,
                              const std::vector<float>& productivity, const float* knownWork,
                              const SProductionDay& day);
    // ComputeOutput with the workers' productivities already known (in list
    // order), or taken now without them.
    float ComputeOutput(const CCountry& country, const CProvince* province, bool fullStaff,
                        const std::vector<float>* productivity) const;
    // The output for the workers' work: 0.2 x the sum of their
    // productivities, each weighted by its type (1 for a full staff).
    float OutputForWork(const CCountry& country, const CProvince* province, float work) const;
    float OutputForWork(const CCountry& country, const CProvince* province, float work,
                        const SProductionDay& day) const;
    // The worker joins or leaves; adjusts the state's unemployed count.
    void Employ(CPop* pop, CState* state);
    void Release(CPop* pop, CState* state);
    void AdjustUnemployed(const CPop* pop, CState* state, float delta) const;
};

// The next id {4912, n} for a building that has none; the null id once the
// counter holds the largest id (it never wraps round).
CObjectId NewBuildingId();
// The running number behind NewBuildingId (the last n handed out), for the
// scenario header; setting it makes the next id n + 1.
int GetBuildingIdCounter();
void SetBuildingIdCounter(int last);
