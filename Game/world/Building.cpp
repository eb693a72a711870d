#include "world/Building.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/ZUEvent.h"
#include "world/BuildingTypes.h"
#include "world/CultureSet.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/Ledger.h"
#include "world/PopAccess.h"
#include "world/Pop.h"
#include "world/PopPrefetch.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"

namespace {

constexpr int kExpenseKindBuildings = 6;
// The fewest workers whose summed strength a building keeps.
constexpr int kStrengthMemoWorkers = 4;

int g_LastBuildingId = 0;

CDate Today() {
    const CDate* now = HookCurrentDate();
    return now ? *now : CDate();
}

// Types with a row in the rule tables and a slot in the country counters.
bool HasRules(int type) {
    return type >= 0 && type < kBuildingCounterSlots;
}

bool IsFactoryWorker(int popType) {
    return popType == kPopClerks || popType == kPopCraftsmen;
}

// The output factor of the country's working hours reform.
float WorkHoursFactor(int level) {
    static const float kFactors[5] = {1.0f, 0.9f, 0.85f, 0.8f, 0.75f};
    return level >= 0 && level < 5 ? kFactors[level] : 1.0f;
}

// The bonus the computer gets on the difficulty levels above normal.
float DifficultyFactor(int difficulty) {
    if (difficulty >= 4) return 2.0f;
    if (difficulty == 3) return 1.5f;
    if (difficulty == 2) return 1.1f;
    return 1.0f;
}

// The weights of a clerk's and of any other worker's productivity in a
// building's output, by the country's literacy.
float ClerkWeight(const CCountry& country) {
    return 0.5f * country.literacy + 1.0f;
}
float OtherWorkerWeight(const CCountry& country) {
    return (country.literacy + 1.0f) * 0.5f;
}

// The summed strength of the workers for the country.
float WorkerStrength(const CPopList& workers, const CCountry& country) {
    if (PopAccess().productivity == &popaccess::Productivity)
        // The same sum, with what the country alone decides taken once.
        return popaccess::ProductivitySum(workers, country);
    float s = 0.0f;
    for (CPop* pop : workers)
        s += PopProductivityOf(pop, country);
    return s;
}

// The same, keeping each worker's productivity in list order: a day's
// production reads them twice, for the inputs and for the output, and
// nothing between the two changes them.
float WorkerStrength(const CPopList& workers, const CCountry& country, std::vector<float>& kept) {
    if (PopAccess().productivity == &popaccess::Productivity)
        return popaccess::Productivities(workers, country, kept);
    kept.clear();
    float s = 0.0f;
    for (CPop* pop : workers) {
        const float p = PopProductivityOf(pop, country);
        kept.push_back(p);
        s += p;
    }
    return s;
}

// The productivities of the workers of the building producing now.
thread_local std::vector<float> t_Productivity;

// What table.Shortfall(country, factor) gives, for a table whose goods are
// the index's alone, all positive, and a finite factor of 0 or more: the
// other goods come to zeros.
void ShortfallInto(CPrice& out, const CPrice& table, const FactoryInputGoodsIndex& index,
                   const CCountry& country, float factor) {
    const auto missing = [factor](float amount, float held) {
        const float wanted = amount * factor;
        return wanted > 0.0f && wanted > held ? wanted - held : 0.0f;
    };
    out.cash = missing(table.cash, country.cash);
    out.manpower = missing(table.manpower, country.manpower);
    out.leadership = missing(table.leadership, country.leadership);
    std::fill(std::begin(out.goods), std::end(out.goods), 0.0f);
    for (int k = 0; k < index.count; ++k) {
        const int g = index.goods[k];
        out.goods[g] = missing(table.goods[g], country.stock[g]);
    }
}

// country.AddExpense(kExpenseKindBuildings, cash), AddManpower(-manpower) and
// AddLeadership(-leadership), with the calls an amount of zero makes no
// change by left out. Most types draw no cash, manpower nor leadership.
void PayInputs(CCountry& country, float cash, float manpower, float leadership, const SProductionDay& day) {
    if (cash != 0.0f) {
        country.AddExpense(kExpenseKindBuildings, cash);
    } else {
        // Adding -0 changes no total, +0 only one of -0.
        CLedger* ledger = country.GetLedger();
        if (ledger && !std::signbit(cash) &&
            (std::signbit(ledger->currentExpense[kExpenseKindBuildings]) ||
             std::signbit(ledger->yearExpense[kExpenseKindBuildings])))
            ledger->AddExpense(kExpenseKindBuildings, cash);
        // The cash is taken away: a -0 adds +0.
        const bool free = std::signbit(cash) ? day.plusZeroMoneyFree : day.minusZeroMoneyFree;
        if (!free) country.AddMoney(-cash, 1);
    }
    // Adding -0 changes no manpower: only the clamp to 0..cap could.
    if (manpower != 0.0f || !(country.manpower >= 0.0f && country.manpower <= country.manpowerCap))
        country.AddManpower(-manpower);
    // Adding -0 changes no number; a NaN goes through the call as before.
    if (leadership != 0.0f || std::isnan(country.leadership)) country.AddLeadership(-leadership);
}

// The input cost of a record at world prices for the owner's economic policy.
float InputCost(const CPrice& inputs, const CCountry* owner) {
    const float policy = owner ? owner->GetPartyEconomicFactor() : 1.0f;
    float cost = 0.0f;
    for (int g = 1; g < kGoodsCount; ++g)
        cost += inputs.goods[g] * GoodsWorldPrice(g) * policy;
    return cost;
}

// Reads a block value that must be a block: reports and answers false for
// any other value.
bool ExpectBlock(CParser& parser, const char* what) {
    if (parser.RhsIsBlock()) return true;
    parser.Error(what);
    return false;
}

} // namespace

// ---- Ids ------------------------------------------------------------------------

CObjectId NewBuildingId() {
    // A save can raise the counter to the largest id: no new id is left then.
    if (g_LastBuildingId == std::numeric_limits<int>::max()) return CObjectId();
    return CObjectId(kBuildingIdType, ++g_LastBuildingId);
}
int GetBuildingIdCounter() {
    return g_LastBuildingId;
}
void SetBuildingIdCounter(int last) {
    g_LastBuildingId = last;
}

// ---- Construction ------------------------------------------------------------------

CBuilding::CBuilding() = default;

CBuilding::~CBuilding() {
    workers.RemoveAll();
}

void CBuilding::SetLevel(float value) {
    level = value > kMaxLevel ? kMaxLevel : value;
}

// ---- State ---------------------------------------------------------------------------

bool CBuilding::IsUnderConstruction() const {
    return completionDate.IsAfter(Today());
}

bool CBuilding::IsOperating() const {
    return !frozen && (!IsUnderConstruction() || level >= 2.0f);
}

// ---- Workers ------------------------------------------------------------------------

bool CBuilding::AcceptsPopType(const CPop* pop) const {
    const int popType = PopTypeOf(pop);
    if (!IsFactoryType(type)) {
        switch (popType) {
        case kPopFarmers:
            return IsFarmType(type);
        case kPopLabourers:
            return !IsFarmType(type);
        case kPopSlaves:
            return true;
        default:
            return false;
        }
    }
    if (popType == kPopCraftsmen) return true;
    if (popType != kPopClerks) return false;
    int clerks = 0;
    int craftsmen = 0;
    for (CPop* worker : workers) {
        const int t = PopTypeOf(worker);
        if (t == kPopClerks) ++clerks;
        if (t == kPopCraftsmen) ++craftsmen;
    }
    return static_cast<float>(clerks) < 2.0f * level && clerks < craftsmen;
}

bool CBuilding::CanEmploy(const CPop* pop) const {
    if (PopEmployerOf(pop)) return false;
    // The completion date is looked at once, for the room and for IsOperating.
    const bool underConstruction = IsUnderConstruction();
    int room = static_cast<int>(level);
    if (underConstruction) --room;
    if (GetWorkerCount() >= kWorkersPerLevel * room) return false;
    return AcceptsPopType(pop) && !frozen && (!underConstruction || level >= 2.0f);
}

SWorkforceMix CBuilding::GetWorkforceMix() const {
    SWorkforceMix mix;
    bool first = true;
    for (CPop* pop : workers) {
        const int t = PopTypeOf(pop);
        if (first) {
            mix.typeA = t;
            first = false;
        } else if (t != mix.typeA && mix.typeB == 10) {
            mix.typeB = t;
        }
        if (t == mix.typeA)
            ++mix.countA;
        else if (t == mix.typeB)
            ++mix.countB;
    }
    return mix;
}

void CBuilding::AdjustUnemployed(const CPop* pop, CState* state, float delta) const {
    if (state && IsFactoryType(type) && IsFactoryWorker(PopTypeOf(pop))) state->unemployed += delta;
}

void CBuilding::Employ(CPop* pop, CState* state) {
    if (workers.Contains(pop)) return;
    workers.AddTail(pop);
    SetPopEmployer(pop, this);
    // A clerk or craftsman taken on is no longer unemployed.
    AdjustUnemployed(pop, state, -1.0f);
}

void CBuilding::Release(CPop* pop, CState* state) {
    if (!workers.Remove(pop)) return;
    SetPopEmployer(pop, nullptr);
    AdjustUnemployed(pop, state, 1.0f);
}

void CBuilding::AddWorker(CPop* pop, CState* state) {
    if (pop) Employ(pop, state);
}

void CBuilding::RemoveWorker(CPop* pop, CState* state) {
    if (pop) Release(pop, state);
}

void CBuilding::ReleaseWorkers() {
    for (CPop* pop : workers)
        if (PopEmployerOf(pop) == this) SetPopEmployer(pop, nullptr);
    workers.RemoveAll();
}

// ---- Messages ------------------------------------------------------------------------

int CBuilding::HandleEvent(CZUEvent* message) {
    if (!message) return 0;
    switch (message->GetId()) {
    case kEventAddFactoryWorker:
    case kEventRemoveFactoryWorker: {
        CPop* pop = FindPopById(message->GetObjectId(kBuildingEventPopOffset));
        if (!pop) return kEventTaken;
        CProvince* home = PopProvinceOf(pop);
        CState* state = home ? home->state : nullptr;
        if (message->GetId() == kEventRemoveFactoryWorker) {
            // Only a pop that works here leaves; one employed elsewhere keeps
            // its place there.
            Release(pop, state);
            return kEventTaken;
        }
        if (CBuilding* previous = PopEmployerOf(pop)) {
            if (previous == this) return kEventTaken;
            previous->Release(pop, state);
            // A pop the old employer did not list must not keep pointing at it.
            SetPopEmployer(pop, nullptr);
        }
        Employ(pop, state);
        return kEventTaken;
    }
    case kEventExpandBuilding: {
        if (owner) {
            CPrice cost;
            GetBuildingExpansionCost(cost, type, *owner);
            cost.Pay(*owner, 1.0f, kExpenseKindBuildings);
        }
        const CDate duration = HasRules(type) ? FactoryBuildTime[type] : CDate();
        Today().Sum(completionDate, duration);
        level += 1.0f;
        return 0;
    }
    default:
        return 0;
    }
}

// ---- Production --------------------------------------------------------------------

CPrice CBuilding::GetRequiredInputs(const CCountry& country) const {
    if (!HasRules(type)) return CPrice();
    return FactoryInputs[type].ScaledCopy(0.2f * WorkerStrength(workers, country));
}

CBuilding::SStrengthMemo CBuilding::StrengthInputs(const CCountry& country, bool computer) const {
    SStrengthMemo key;
    key.country = &country;
    key.workers = workers.GetChangeStamp();
    key.facts = workerFacts;
    key.cultureSet = country.cultures;
    key.cultures = country.cultures ? country.cultures->GetList().GetChangeStamp() : 0;
    key.exhaustion = std::bit_cast<std::uint32_t>(country.warExhaustion);
    key.computer = computer;
    return key;
}

float CBuilding::MemoWorkerStrength(const CCountry& country) const {
    // Only the pops' own productivities read nothing but the memo's inputs;
    // a few workers are walked faster than the memo is checked.
    if (workers.GetCount() < kStrengthMemoWorkers || PopAccess().productivity != &popaccess::Productivity)
        return WorkerStrength(workers, country);
    SStrengthMemo key = StrengthInputs(country, popsupport::IsComputerRun(country));
    if (key.SameInputs(strengthMemo)) return strengthMemo.strength;
    key.strength = WorkerStrength(workers, country);
    strengthMemo = key;
    return key.strength;
}

void CBuilding::AddRequiredInputs(const CCountry& country, CPrice& sum, CPrice* also) const {
    // A type without rules needs nothing: its zeros change no sum.
    if (!HasRules(type)) return;
    const float strength = 0.2f * MemoWorkerStrength(country);
    const CPrice& table = FactoryInputs[type];
    const FactoryInputGoodsIndex& index = FactoryInputIndex[type];
    if (!std::isfinite(strength)) {
        const CPrice inputs = table.ScaledCopy(strength);
        sum.Add(inputs);
        if (also) also->Add(inputs);
        return;
    }
    // The goods the type does not name come to zeros (of either sign) at a
    // finite strength: adding them leaves a sum without -0 as it was, so
    // only the named goods are added.
    auto add = [&](CPrice& to) {
        to.cash += table.cash * strength;
        to.manpower += table.manpower * strength;
        to.leadership += table.leadership * strength;
        for (int k = 0; k < index.count; ++k) {
            const int g = index.goods[k];
            to.goods[g] += table.goods[g] * strength;
        }
    };
    add(sum);
    if (also) add(*also);
}

float CBuilding::ComputeOutput(const CCountry& country, const CProvince* province,
                               bool fullStaff) const {
    return ComputeOutput(country, province, fullStaff, nullptr);
}

float CBuilding::ComputeOutput(const CCountry& country, const CProvince* province, bool fullStaff,
                               const std::vector<float>* productivity) const {
    // Corruption buildings and buildings of no type produce nothing.
    if (!HasRules(type)) return 0.0f;
    float work = 1.0f;
    if (!fullStaff) {
        // Whether the pops' types are their own fields, taken once.
        const bool ownTypes = PopAccess().type == &popaccess::Type;
        const float clerkWeight = ClerkWeight(country);
        const float otherWeight = OtherWorkerWeight(country);
        float sum = 0.0f;
        std::size_t i = 0;
        for (CPop* pop : workers) {
            const int t = ownTypes ? pop->type : PopTypeOf(pop);
            const float q = t == kPopClerks ? clerkWeight : otherWeight;
            const float p = productivity ? (*productivity)[i++] : PopProductivityOf(pop, country);
            sum += p * q;
        }
        work = 0.2f * sum;
    }
    return OutputForWork(country, province, work);
}

SProductionDay::SProductionDay(const CCountry& c)
    : country(&c), today(Today()),
      ownPops(PopAccess().productivity == &popaccess::Productivity && PopAccess().type == &popaccess::Type),
      clerkWeight(ClerkWeight(c)), otherWeight(OtherWorkerWeight(c)), workHours(WorkHoursFactor(c.maximumWorkhours)),
      computer(GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER),
      difficulty(computer ? DifficultyFactor(GetDifficultyOption()) : 1.0f), capital(FindProvince(c.capital)),
      inputsVersion(FactoryInputsVersion()) {
    // Adding -0 changes no cash; +0 turns a cash of -0 into +0. The other
    // paths leave a zero out.
    const CCountry::MoneyPath path = c.GetMoneyPath();
    const bool leftOut =
        path == CCountry::MoneyPath::kCashUnlessZero || path == CCountry::MoneyPath::kCashAndMirror;
    minusZeroMoneyFree = leftOut || path == CCountry::MoneyPath::kCash;
    plusZeroMoneyFree = leftOut;
}

float CBuilding::OutputForWork(const CCountry& country, const CProvince* province,
                               float work) const {
    return OutputForWork(country, province, work, SProductionDay(country));
}

// Inlined where it is called: the day's production calls it for every
// building, and the call's own costs came near its work.
[[gnu::always_inline]] inline float CBuilding::OutputForWork(const CCountry& country,
                                                             const CProvince* province, float work,
                                                             const SProductionDay& day) const {
    if (!HasRules(type)) return 0.0f;
    float capital = 1.0f;
    float amount = 1.0f;
    if (IsFactoryType(type)) {
        if (province && province->state) {
            for (CProvince* p : *province->state)
                capital += p->capitalistSize * country.capitalistBonus * 0.1f;
        }
    } else {
        amount = province ? static_cast<float>(province->amount) * 0.05f : 0.0f;
    }
    // The province's owner is the country's day's own, or another.
    const float efficiency = !province                          ? 0.0f
                             : province->owner == day.country ? province->EfficiencyWithCapital(day.capital)
                                                              : province->Efficiency();
    float out = work * amount * country.buildingEfficiencies[type] * efficiency * country.workHourEff *
                day.workHours;
    if (IsFarmType(type)) {
        const float aristocrats = province ? province->aristocratSize : 0.0f;
        out *= std::min(1.5f, 1.0f + country.aristocratBonus * aristocrats * 0.1f);
    } else if (IsFactoryType(type)) {
        out *= std::min(1.5f, capital);
    }
    if (day.computer) out *= day.difficulty;
    return out;
}

void CBuilding::ProduceDay(CCountry& country, CProvince* province) {
    ProduceDay(country, province, SProductionDay(country));
}

void CBuilding::ProduceDay(CCountry& country, CProvince* province, const SProductionDay& day) {
    if (day.country != &country) {
        ProduceDay(country, province);
        return;
    }
    if (frozen || !HasRules(type)) return;
    if (level < 2.0f && completionDate.IsAfter(day.today)) {
        ++country.buildingsUnderConstruction[type];
        return;
    }
    std::vector<float>& productivity = t_Productivity;
    // With the pops' own productivities and types, the walk that sums the
    // strength sums the output's work as well: nothing the day's inputs
    // change (stocks, cash, manpower, leadership) enters either.
    const bool ownPops = day.ownPops;
    float workSum = 0.0f;
    float workerSum = 0.0f;
    if (ownPops) {
        // The productivities stay from day to day while the memo's inputs
        // stand; the weights follow the literacy, so the work is summed
        // anew from them. The computer economy asks a factory's input needs
        // again later in the day: the memo serves it too.
        SStrengthMemo key = StrengthInputs(country, day.computer);
        if (strengthMemo.kept && key.SameInputs(strengthMemo)) {
            workerSum = strengthMemo.strength;
            workSum = popaccess::WorkOf(keptWorkers, day.clerkWeight, day.otherWeight);
        } else {
            PrefetchPopCores(workers);
            workerSum = popaccess::ProductivitiesAndWork(workers, country, day.clerkWeight, day.otherWeight,
                                                         workSum, keptWorkers);
            key.strength = workerSum;
            key.kept = true;
            strengthMemo = key;
        }
    } else {
        PrefetchPopCores(workers);
        workerSum = WorkerStrength(workers, country, productivity);
        // The sum just walked is kept for the computer economy.
        if (IsFactoryType(type) && workers.GetCount() >= kStrengthMemoWorkers &&
            PopAccess().productivity == &popaccess::Productivity) {
            strengthMemo = StrengthInputs(country, day.computer);
            strengthMemo.strength = workerSum;
        }
    }
    const float strength = 0.2f * workerSum;
    const float work = 0.2f * workSum;
    const float* knownWork = ownPops ? &work : nullptr;
    const FactoryInputGoodsIndex& index = FactoryInputIndex[type];
    if (!index.allPositive || std::signbit(strength) || !std::isfinite(strength)) {
        ProduceDayFromRecord(country, province, FactoryInputs[type].ScaledCopy(strength),
                             productivity, knownWork, day);
        return;
    }
    // Inputs of positive amounts times a finite strength of 0 or more: the
    // goods the type does not name come to zeros that change no sum, so only
    // the named goods are walked.
    const CPrice& table = FactoryInputs[type];
    const float manpower = table.manpower * strength;
    const float leadership = table.leadership * strength;
    float amounts[CPrice::kGoods];
    bool affordable = !(manpower > 0.0f && manpower > country.manpower) &&
                      !(leadership > 0.0f && leadership > country.leadership);
    for (int k = 0; k < index.count; ++k) {
        const int g = index.goods[k];
        const float a = table.goods[g] * strength;
        amounts[k] = a;
        country.needed[g] += a;
        if (a > 0.0f && a > country.stock[g]) affordable = false;
    }
    if (affordable) {
        shortage = false;
        PayInputs(country, table.cash * strength * 1.0f, manpower * 1.0f, leadership * 1.0f, day);
        for (int k = 0; k < index.count; ++k)
            if (amounts[k] > 0.0f) country.AddToStockpile(index.goods[k], -amounts[k]);
        for (int k = 0; k < index.count; ++k)
            if (index.goods[k] >= 1) country.used[index.goods[k]] += amounts[k];
        const float out = knownWork ? OutputForWork(country, province, *knownWork, day)
                                    : ComputeOutput(country, province, false, &productivity);
        lastOutput = out;
        const int good = FactoryOutputGood[type];
        country.AddToStockpile(good, out);
        if (good >= 0 && good < kGoodsSlots) country.produced[good] += out;
        // table x strength: the goods the type does not name are zeros that
        // keep their sign, so they are the table's own.
        lastInput.cash = table.cash * strength;
        lastInput.manpower = manpower;
        lastInput.leadership = leadership;
        if (lastInputShapeType != type || lastInputShapeVersion != day.inputsVersion) {
            std::copy(std::begin(table.goods), std::end(table.goods), std::begin(lastInput.goods));
            lastInputShapeType = type;
            lastInputShapeVersion = day.inputsVersion;
        }
        for (int k = 0; k < index.count; ++k)
            lastInput.goods[index.goods[k]] = amounts[k];
    } else {
        ShortfallInto(shortfall, table, index, country, strength);
        shortage = true;
        lastOutput = 0.0f;
    }
    country.buildingLevels[type] += static_cast<int>(level);
}

void CBuilding::ProduceDayFromRecord(CCountry& country, CProvince* province, const CPrice& inputs,
                                     const std::vector<float>& productivity,
                                     const float* knownWork, const SProductionDay& day) {
    for (int g = 0; g < kGoodsSlots; ++g)
        country.needed[g] += inputs.goods[g];
    if (inputs.IsAffordable(country, false)) {
        shortage = false;
        inputs.Pay(country, 1.0f, kExpenseKindBuildings);
        for (int g = 1; g < kGoodsSlots; ++g)
            country.used[g] += inputs.goods[g];
        const float out = knownWork ? OutputForWork(country, province, *knownWork, day)
                                    : ComputeOutput(country, province, false, &productivity);
        lastOutput = out;
        const int good = FactoryOutputGood[type];
        country.AddToStockpile(good, out);
        if (good >= 0 && good < kGoodsSlots) country.produced[good] += out;
        lastInput = inputs;
        lastInputShapeType = -1;
    } else {
        shortfall = inputs.Shortfall(country);
        shortage = true;
        lastOutput = 0.0f;
    }
    country.buildingLevels[type] += static_cast<int>(level);
}

float CBuilding::GetDailyProfit() const {
    if (shortage || !HasRules(type)) return 0.0f;
    return GoodsWorldPrice(FactoryOutputGood[type]) * lastOutput - InputCost(lastInput, owner);
}

float CBuilding::EstimateProfit(const CCountry& country, const CProvince* province) const {
    if (!HasRules(type)) return 0.0f;
    const float out = ComputeOutput(country, province, true);
    return GoodsWorldPrice(FactoryOutputGood[type]) * out -
           InputCost(FactoryInputs[type].ScaledCopy(0.2f), owner);
}

// ---- Save block --------------------------------------------------------------------

CFieldDescriptor* CBuilding::Write() const {
    auto* block = new CBlockField();
    block->AddPair(KW_type, new CKeywordField(BuildingTypeKeyword(type)));
    block->AddPair(KW_level, new CIntField(static_cast<int>(level)));
    block->AddPair(KW_id, GetId().BuildDescriptor());
    block->AddPair(KW_date, completionDate.BuildDescriptor());
    if (frozen) block->AddPair(KW_frozen, new CBoolField(true));
    for (CPop* pop : workers)
        block->AddPair(KW_pop, PopIdOf(pop).BuildDescriptor());
    if (location != 0) block->AddPair(KW_location, new CIntField(location));
    return block;
}

int CBuilding::Read(CParser& parser) {
    const int answer = parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_frozen:
            if (rhs.kind == KW_yes) frozen = true;
            break;
        case KW_level:
            level = static_cast<float>(rhs.GetInt());
            break;
        case KW_location:
            location = rhs.GetInt();
            break;
        case KW_date:
            if (ExpectBlock(parser, "date in building is no block")) {
                const int r = completionDate.Read(&parser);
                if (r == -1) return -1;
            }
            break;
        case KW_type:
            type = BuildingTypeFromKeyword(rhs.kind);
            if (type == kBuildingTypeNone) CriticalError("Unknown building type '%s'", rhs.Text());
            break;
        case KW_pop:
            if (ExpectBlock(parser, "pop in building is no block")) {
                CObjectId id;
                const int r = id.Read(&parser);
                if (r == -1) return -1;
                CPop* pop = FindPopById(id);
                if (!pop || workers.Contains(pop)) break;
                // A pop works in one building: an employer named before
                // lets it go.
                if (CBuilding* previous = PopEmployerOf(pop)) previous->workers.Remove(pop);
                workers.AddTail(pop);
                SetPopEmployer(pop, this);
            }
            break;
        case KW_id:
            if (ExpectBlock(parser, "id in building is no block")) {
                CObjectId id;
                const int r = id.Read(&parser);
                if (r == -1) return -1;
                if (!id.IsNull()) SetId(id);
            }
            break;
        default:
            // The rest of the block is passed over, so the reader of the
            // enclosing block goes on after it.
            if (parser.Reject("unknown lhs in building", 0) == -1) return -1;
            if (parser.SkipBlock() == -1) return -1;
            return -2;
        }
        return 0;
    });
    if (answer == 0) {
        if (GetId().IsNull()) SetId(NewBuildingId());
    }
    return answer;
}

// ---- What buildings read of pops ------------------------------------------------------

namespace {
CPopAccess g_PopAccess;
}

CPopAccess& PopAccess() {
    return g_PopAccess;
}
void ResetPopAccess() {
    g_PopAccess = CPopAccess();
}
