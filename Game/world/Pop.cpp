/*
 * Carries a pop through its day, its save block and its changes of work and place.
 * AddDailyContributions first runs DailyStep, which moves consciousness and militancy and may free
 * a slave, and then adds the pop's shares to the country's running totals. The setters at the end
 * store a value and tell the employer or province whose figures depend on it, so a direct write to
 * m_Value would leave them uninformed. Ids come from one counter shared by new and read pops. The
 * hook and popaccess functions give provinces, buildings and states the same facts through plain
 * functions.
 */
#include "world/Pop.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <strings.h>
#include <vector>

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/EconomyMisc.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/PlacePool.h"
#include "world/Policy.h"
#include "world/PopAccess.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"

using namespace popsupport;

namespace {

// The last id given out, not the next one: AssignNewId raises it first, so after a reset the first
// new pop gets 2.
int g_PopIdCounter = 1;

// GetResearchContribution checks the type against kPopTypeCount and then indexes the weights with
// it, so both sizes must agree.
static_assert(kPopResearchWeights == kPopTypeCount);

// Factory types a capitalist prefers; the others it builds only when their
// inputs are at hand.
constexpr int kInvestmentCandidates[] = {20, 21, 23, 24, 25, 26, 30, 31, 32,
                                         33, 40, 41, 44, 36, 29, 27, 49, 28};

bool IsInvestmentCandidate(int type) {
    return std::find(std::begin(kInvestmentCandidates), std::end(kInvestmentCandidates), type) !=
           std::end(kInvestmentCandidates);
}

// ---- Pop places -------------------------------------------------------------------

// Each place starts a cache line: a pop's first line holds the fields most
// walks read (Pop.h).
using CPopPlaces = CPlacePool<sizeof(CPop), 64, 1024>;

CPopPlaces& PopPlaces() {
    // Built on the first call, so a pop made while other statics are still being set up finds it
    // ready.
    static CPopPlaces* places = new CPopPlaces; // never destroyed: pops may outlive statics
    return *places;
}

bool InColonialState(const CProvince* province) {
    // A missing province, or one without a state, counts as not colonial.
    return province != nullptr && province->state != nullptr && province->state->IsColony();
}

} // namespace

int GetPopIdCounter() {
    return g_PopIdCounter;
}
void SetPopIdCounter(int value) {
    g_PopIdCounter = value;
}
void ResetPopIdCounter() {
    g_PopIdCounter = 1;
}

// ---- Construction and identity --------------------------------------------------

CPop::CPop(int popType) : type(popType) {
    AssignIdeology(1, true);
    investmentTarget = 0;
}

bool CPop::AssignNewId() {
    // The two reset counters are cleared even when no id is left and the call returns false.
    ideologyReset = 0;
    issueReset = 0;
    // A save can raise the counter to the largest id: no new id is left then.
    if (g_PopIdCounter == std::numeric_limits<int>::max()) return false;
    // The increment comes after the limit test, because raising the largest int would overflow,
    // which is undefined for a signed number.
    return SetId(CObjectId(kIdTypePop, ++g_PopIdCounter));
}

// ---- Contributions -------------------------------------------------------------------

float CitizenshipSizeFactor(const CCountry& country) {
    const CParty* party = RulingParty(country);
    // Without a ruling party no citizenship policy applies, so sizes stay whole.
    if (!party) return 1.0f;
    switch (party->citizenshipPolicy) {
    case kPolicySlavery:
        return 0.5f;
    case kPolicyResidence:
        return 0.66f;
    case kPolicyLimitedCitizenship:
        return 0.75f;
    default:
        return 1.0f;
    }
}

// Without a country neither culture nor policy can be judged, and only the colonial halving is
// left.
float CPop::GetEffectiveSize(const CCountry* country) const {
    if (!country) return InColonialState(province) ? size * 0.5f : size;
    return GetEffectiveSize(*country, CitizenshipSizeFactor(*country));
}

float CPop::GetEffectiveSize(const CCountry& country, float citizenship) const {
    // Under a policy that scales nothing the culture test (a walk of the
    // country's cultures) is left out.
    const bool accepted = citizenship == 1.0f || AcceptsCulture(country, culture);
    // Passing accepted as true for a factor of 1 cannot change the result, because the overload
    // called here looks at it only for other factors.
    return GetEffectiveSize(InColonialState(province), accepted, citizenship);
}

// The two reductions multiply: a pop of size 0.8 in a colony, not accepted under a factor of 0.5,
// counts as 0.8 * 0.5 * 0.5 = 0.2.
float CPop::GetEffectiveSize(bool colonial, bool accepted, float citizenship) const {
    float result = size;
    if (colonial) result *= 0.5f;
    if (citizenship != 1.0f && !accepted) result *= citizenship;
    return result;
}

float CPop::GetResearchContribution(const CCountry& country) const {
    return GetResearchContribution(country, AcceptsCulture(country, culture));
}

// For callers that already know whether the culture is accepted, which saves a second walk of the
// country's cultures. The type is checked because it indexes two arrays.
float CPop::GetResearchContribution(const CCountry& country, bool accepted) const {
    if (!accepted || type < 0 || type >= kPopTypeCount) return 0.0f;
    // Literacy scales the result from 0.75 at 0 to 1.5 at 1; a literacy of 0.4 gives 1.05.
    float r = country.popResearchMod[type] * country.educationModifier * kPopResearchWeight[type] *
              size * (0.75f * country.literacy + 0.75f);
    if (country.primitive) r *= 0.1f;
    return r;
}

float CPop::GetOfficerShare() const {
    // An officer pop of size 0.75 gives about 0.1; any other type gives nothing.
    return type == kPopOfficers ? size * 0.13333334f : 0.0f;
}

float CPop::GetSoldierShare() const {
    return type == kPopSoldiers ? size * 0.13333334f : 0.0f;
}

float CPop::GetWeightedPoints(const CProvince* where) const {
    return GetWeightedPoints(InColonialState(where));
}

float CPop::GetWeightedPoints(bool colonial) const {
    // The literacy used here is that of the pop's type and the economy settings, not the country's
    // literacy that research uses.
    float points = PopTypeLiteracy(type) * size * 2.0f * Economy().literacy;
    if (colonial) points *= 0.25f;
    return points;
}

float CPop::GetMilitaryPoints(const CProvince* where) const {
    return GetMilitaryPoints(InColonialState(where));
}

// Officers count double: size 0.4 with a military setting of 0.5 gives 0.8 * 0.5 = 0.4 points, or
// 0.1 in a colony. Other types than officers and soldiers give 0.
float CPop::GetMilitaryPoints(bool colonial) const {
    float base = 0.0f;
    if (type == kPopOfficers)
        base = size * 2.0f;
    else if (type == kPopSoldiers)
        base = size;
    float points = base * Economy().military;
    if (colonial) points *= 0.25f;
    return points;
}

void CPop::AddDailyContributions(CCountry& country, CProvince* where, float& weightedPoints,
                                 float& militaryPoints, float& soldierShare, float& officerShare,
                                 float& research) {
    // Looks up the colonial state for callers that have not done so; whether the culture was
    // accepted is dropped here.
    AddDailyContributions(country, where, InColonialState(where), weightedPoints, militaryPoints,
                          soldierShare, officerShare, research);
}

bool CPop::AddDailyContributions(CCountry& country, CProvince* where, bool colonial,
                                 float& weightedPoints, float& militaryPoints, float& soldierShare,
                                 float& officerShare, float& research) {
    // The step has to come first: it can turn a slave into a labourer, and the sums below go by
    // the type.
    DailyStep(&country, where);
    // The step changes neither the pop's culture nor the country's.
    const bool accepted = AcceptsCulture(country, culture);
    weightedPoints += GetWeightedPoints(colonial);
    militaryPoints += GetMilitaryPoints(colonial);
    research += GetResearchContribution(country, accepted);
    // Officers count only when their culture is accepted, while soldiers count either way. The
    // totals are added to and never cleared here, so the caller sets their start.
    if (accepted) officerShare += GetOfficerShare();
    soldierShare += GetSoldierShare();
    // Handed back so that the caller need not walk the country's cultures again for the same pop.
    return accepted;
}

// ---- Daily step --------------------------------------------------------------------------

void CPop::DailyStep(CCountry* country, CProvince* where) {
    // Without a country nothing sets the rates; only the type rules below
    // that need none run.
    if (country) {
        // The change is scaled down to a day's part and the result kept within 0..10: a change of
        // 3.6 adds about 0.01. Militancy is worked out afterwards and so sees the new
        // consciousness.
        SetConsciousness(std::clamp(
            consciousness + ConsciousnessChange(*country, where) * 0.0027777778f, 0.0f, 10.0f));
        SetMilitancy(
            std::clamp(militancy + MilitancyChange(*country, where) * 0.0027777778f, 0.0f, 10.0f));
        // Once the country no longer has slavery, its slaves become labourers on their next step.
        // Their militancy is cut to at most 5, which lies below every threshold of GetRevoltRisk.
        if (type == kPopSlaves && !country->slaves) {
            SetType(kPopLabourers);
            SetMilitancy(std::min<float>(militancy, 5.0f));
        }
    }
    const int n = CPopStepScope::DayCount(country);
    const int id = GetIdNumber();
    // Spreads the costly update over 120 days by id: a pop with id 250 has its turn when the day
    // count leaves a remainder of 10. Pops with neighbouring ids thus fall on different days.
    if (country && n % 120 == id % 120) UpdateIssuesAndIdeology(country, where);
}

// Counts the limits the size lies below: 0.1 is under two of them and gives 2, 0.003 gives 3.
// GetSizeFactor indexes its four factors with the result, and SetSize uses it to see whether
// productivity changed, so a new limit here needs a new factor there.
int CPop::SizeClass(float s) {
    return int{s < 0.005f} + int{s < 0.2f} + int{s < 0.5f};
}

float CPop::GetSizeFactor() const {
    // Below 0.005 0.33, below 0.2 0.5, below 0.5 0.75, else 1 (a size that
    // is not a number too): counted, not branched on, since the sizes of a
    // walk's pops follow no order.
    static constexpr float kFactors[4] = {1.0f, 0.75f, 0.5f, 0.33f};
    return kFactors[SizeClass(size)];
}

// WalkProductivities repeats this calculation for a whole list of workers; a change to one has to
// be made in the other.
float CPop::GetProductivity(const CCountry& country) const {
    // A pop yields nothing for a country that does not control its province, even if that country
    // owns it.
    if (!province || province->controller != &country) return 0.0f;
    float f = GetSizeFactor();
    if (!AcceptsCulture(country, culture)) f *= 0.5f;
    // War exhaustion weighs ten times less on a computer-run country: at 4 a player's factor is
    // 0.8, the computer's 0.98.
    const float w = country.warExhaustion * (IsComputerRun(country) ? 0.005f : 0.05f);
    return f * (1.0f - w);
}

float CPop::GetRevoltRisk(CCountry& country, CProvince* where) const {
    return GetRevoltRisk(country, where, AcceptsCulture(country, culture));
}

// The militancy step is weighted by its trend, then occupation, culture and nationalism are added.
// With militancy 8.5 and rising, 0.25 becomes 0.3125; occupation makes it 0.4125 for a pop that is
// not accepted, and doubling gives 0.825 before nationalism and war exhaustion.
float CPop::GetRevoltRisk(CCountry& country, CProvince* where, bool accepted) const {
    float r = 0.0f;
    // The highest limit is tested first, and each is exclusive: a militancy of exactly 9 falls to
    // the second step and gives 0.25.
    if (militancy > 9.0f)
        r = 1.0f;
    else if (militancy > 8.0f)
        r = 0.25f;
    else if (militancy > 7.0f)
        r = 0.1f;
    // A calm pop's zero stays zero whichever way its militancy drifts.
    if (r != 0.0f) r *= MilitancyChange(country, where) < 0.0f ? 0.2f : 1.25f;
    const bool occupied = where != nullptr && where->owner != where->controller;
    if (!accepted) {
        // Added before the doubling in the next line, so occupation really costs 0.2 here, against
        // 0.02 for an accepted pop.
        if (occupied) r += 0.1f;
        r = r * 2.0f + NationalismFactor(where) * 0.25f + country.warExhaustion * 0.025f;
    } else if (occupied) {
        r += 0.02f;
    }
    if (where != nullptr && where->owner == nullptr && !IsMobileCulture(culture)) r += 0.02f;
    // The result can exceed 1, so it must not be taken for a plain probability.
    return std::min(r, 4.0f);
}

// ---- Investment ------------------------------------------------------------------------------

namespace {

bool GoodObtainable(int good, const CCountry* provinceOwner) {
    // The range test guards the two arrays below and makes an unused input slot with an index
    // outside the goods count as not obtainable.
    if (good < 0 || good >= kGoodsCount) return false;
    if (MarketHasSurplus(good)) return true;
    return provinceOwner != nullptr && provinceOwner->produced[good] > provinceOwner->needed[good];
}

} // namespace

// Tries factory types from a starting point that depends on the date, the pop's size and its id,
// so that pops do not all choose alike. If the country, province or state is missing, the old
// target stays.
void CPop::ChooseInvestmentTarget(CCountry* country) {
    if (!country || !province || !province->state) return;
    const CDate today = Today();
    const int base =
        today.DayCount() + today.year + today.day + static_cast<int>(size * 100.0f) + GetIdNumber();
    const CCountry* owner = province->owner;

    // Whether the type may be built now. Inputs, permission and a place for it are demanded of
    // every type, and only a type that passes these is judged by the need for it.
    auto accepted = [&](int t) {
        // Judged by the province's owner, while permission and demand go by the country passed in;
        // the two may differ.
        for (const FactoryInput& in : FactoryInputList[t])
            if (!GoodObtainable(in.good, owner)) return false;
        if (!country->allowedBuildings[t]) return false;
        if (!country->CanPlaceBuildingType(t, province->state->GetFirstProvince())) return false;
        // A type outside the candidate list needs no further reason once the tests above are
        // passed.
        if (!IsInvestmentCandidate(t)) return true;
        // The first factory of a candidate type is welcome whatever the market says; further ones
        // must make a good the country needs more of than it produces.
        if (country->buildingLevels[t] == 0 && country->buildingsUnderConstruction[t] == 0)
            return true;
        const int out = FactoryOutputGood[t];
        return out > 0 && out < kGoodsCount && FactoryInputGoods[out] &&
               country->produced[out] < country->needed[out];
    };

    int s = base == 0 ? 1 : base;
    // The extra + 29 keeps the remainder within 0..28 for a negative sum too, so t stays within
    // 20..48.
    int r = ((s % 29) + 29) % 29;
    int t = 20 + r;
    for (int rejected = 0;; ++rejected) {
        // The loop always ends: after 100 rejections the type then reached is taken without being
        // tested.
        if (rejected == 100 || accepted(t)) break;
        // The next try starts from base plus the last remainder. With base 60 the remainders run
        // 2, 4, 6, which gives the types 22, 24 and 26. A remainder of 0 counts as 1, since adding
        // nothing would repeat the same type.
        s = base + (r == 0 ? 1 : r);
        r = ((s % 29) + 29) % 29;
        t = 20 + r;
    }
    // Type 31 gives way to 32 as soon as the country may build 32; the other tests are not
    // repeated for it.
    if (t == 31 && country->allowedBuildings[32]) t = 32;
    investmentTarget = t;
}

// ---- Save block ------------------------------------------------------------------------------

CFieldDescriptor* CPop::Write() const {
    auto* block = new CBlockField();
    block->AddPair(KW_id, new CIntField(GetIdNumber()));
    block->AddPair(KW_culture, new CStringField(CultureKeyword(culture)));
    block->AddPair(KW_workforce, new CKeywordField(PopTypeKeyword(type)));
    block->AddPair(KW_religion, new CKeywordField(ReligionKeyword(religion)));
    block->AddPair(KW_ideology, new CKeywordField(IdeologyKeyword(ideology)));
    block->AddPair(KW_dominant_issue, new CKeywordField(PolicyToToken(dominantIssue)));
    block->AddPair(KW_secondary_issue, new CKeywordField(PolicyToToken(secondaryIssue)));
    block->AddPair(KW_militancy, new CFloatField(militancy));
    block->AddPair(KW_consciousness, new CFloatField(consciousness));
    block->AddPair(KW_size, new CFloatField(size));
    block->AddPair(KW_cash, new CFloatField(cash));
    // Left out when not positive; on reading, an absent key leaves the member as it was.
    if (ideologyReset > 0) block->AddPair(KW_ideology_reset, new CIntField(ideologyReset));
    if (issueReset > 0) block->AddPair(KW_issue_reset, new CIntField(issueReset));
    if (!rebelUnit.IsNull()) block->AddPair(KW_rebel, new CObjectIdField(rebelUnit));
    return block;
}

namespace {

// A policy word, or -1 for a word that names no policy.
int IssueFromKeyword(int keyword) {
    const int value = PolicyFromToken(keyword);
    // PolicyFromToken answers 0 for laissez_faire and for foreign words alike, so only the keyword
    // itself can tell a real 0 from an error.
    if (value == 0 && keyword != KW_laissez_faire) return -1;
    return value;
}

float ClampedFloat(const CParser& parser, float low, float high) {
    // An out-of-range number is pulled to the nearest limit without a message: a size of 1.5 is
    // read as 1.
    return std::clamp(parser.Rhs().GetFloat(), low, high);
}

} // namespace

int CPop::Read(CParser& parser) {
    // A bad value is reported and left by a break, which leads to the return 0 at the end: the
    // member keeps its old value and the reading goes on. Only another return value can end it
    // early.
    const int answer = parser.ReadBlock([&]() -> int {
        const CToken& rhs = parser.Rhs();
        switch (parser.Lhs().kind) {
        case KW_id: {
            const int number = rhs.GetInt();
            if (!rhs.IsNumber() || number <= 0) {
                parser.Error("Pop : Bad id");
                break;
            }
            SetId(CObjectId(kIdTypePop, number));
            // New pops must never take an id a read pop holds.
            if (number > g_PopIdCounter) g_PopIdCounter = number;
            break;
        }
        case KW_culture: {
            const int value = CultureFromName(rhs.Text());
            // CultureFromName gives 0 for an unknown name as well as for "none", so the text
            // decides whether 0 is an error.
            if (value == 0 && strcasecmp(rhs.Text(), "none") != 0)
                parser.Error("Pop : Unknown culture");
            else
                SetCulture(value);
            break;
        }
        case KW_workforce: {
            const int value = PopTypeFromKeyword(rhs.kind);
            if (value < 0 || value >= kPopTypeCount)
                parser.Error("Pop : Unknown workforce");
            else
                SetType(value);
            break;
        }
        case KW_religion: {
            const int value = ReligionFromKeyword(rhs.kind);
            // As with the culture, kReligionNone is an error unless the file really says none.
            if (value == kReligionNone && rhs.kind != KW_none)
                parser.Error("Pop : Unknown religion");
            else
                religion = value;
            break;
        }
        case KW_ideology: {
            const int value = IdeologyFromKeyword(rhs.kind);
            if (value < 0 || value >= kIdeologyCount)
                parser.Error("Pop : Unknown ideology");
            else
                ideology = value;
            break;
        }
        case KW_dominant_issue:
        case KW_secondary_issue: {
            const int value = IssueFromKeyword(rhs.kind);
            if (value < 0)
                parser.Error("Pop : Unknown issue");
            else
                (parser.Lhs().kind == KW_dominant_issue ? dominantIssue : secondaryIssue) = value;
            break;
        }
        case KW_militancy:
            SetMilitancy(ClampedFloat(parser, 0.0f, 10.0f));
            break;
        case KW_consciousness:
            SetConsciousness(ClampedFloat(parser, 0.0f, 10.0f));
            break;
        case KW_size:
            SetSize(ClampedFloat(parser, 0.0f, 1.0f));
            break;
        case KW_cash:
            SetCash(ClampedFloat(parser, 0.0f, 99999.0f));
            break;
        case KW_ideology_reset:
            ideologyReset = rhs.GetInt();
            break;
        case KW_issue_reset:
            issueReset = rhs.GetInt();
            break;
        case KW_rebel:
            if (parser.RhsIsBlock()) {
                // Read into a local first, so that a failed read leaves rebelUnit untouched.
                CObjectId unit;
                const int result = unit.Read(&parser);
                if (result == -1) return -1;
                rebelUnit = unit;
            } else {
                parser.Error("Unknown type in Pop");
            }
            break;
        default:
            return parser.Reject("Unknown type in Pop", 0);
        }
        return 0;
    });
    if (answer == 0) {
        // Done after the block, because the id may stand anywhere in it. AssignNewId also clears
        // both reset counters, so values read for them last only in a block that has an id.
        if (GetId().IsNull()) AssignNewId();
    }
    return answer;
}

// ---- Province hooks -----------------------------------------------------------------------------

void PopHookDelete(CPop* pop) {
    delete pop;
}
float PopHookSize(const CPop* pop) {
    return pop->size;
}
int PopHookType(const CPop* pop) {
    return pop->type;
}
void PopHookChooseInvestmentTarget(CPop* pop, CCountry* owner) {
    pop->ChooseInvestmentTarget(owner);
}
int PopHookCulture(const CPop* pop) {
    return pop->culture;
}

// ---- What buildings and states read of a pop
// ------------------------------------------------------

namespace popaccess {
int Type(const CPop* pop) {
    return pop->type;
}
float Size(const CPop* pop) {
    return pop->size;
}
int Culture(const CPop* pop) {
    return pop->culture;
}
CProvince* Province(const CPop* pop) {
    return pop->province;
}
CBuilding* Employer(const CPop* pop) {
    return pop->employer;
}
void SetEmployer(CPop* pop, CBuilding* building) {
    pop->SetEmployer(building);
}
float Productivity(const CPop* pop, const CCountry& country) {
    return pop->GetProductivity(country);
}
namespace {
// CPop::GetProductivity of each worker for the country in list order, with
// the war exhaustion's share taken once; each(pop, productivity) sees every
// one. Workers of one building mostly share a culture: the last answer is
// kept (the country's cultures stay as they are meanwhile).
template <class Each>
float WalkProductivities(const CPopList& workers, const CCountry& country, Each each) {
    // Without war exhaustion the share is 1 whoever runs the country.
    const float exhaustion = country.warExhaustion;
    // Same formula as in GetProductivity, taken out of the loop because it depends on the country
    // alone.
    const float war =
        exhaustion == 0.0f ? 1.0f : 1.0f - exhaustion * (IsComputerRun(country) ? 0.005f : 0.05f);
    // No culture number can stand for "none asked yet", since a pop may hold any of them; this
    // flag makes the first worker ask.
    bool known = false;
    int lastCulture = 0;
    bool lastAccepted = false;
    float sum = 0.0f;
    for (const CPop* pop : workers) {
        float p = 0.0f;
        // A worker whose province the country does not control keeps productivity 0 but is still
        // passed to each, so the results line up with the list.
        if (pop->province && pop->province->controller == &country) {
            float f = pop->GetSizeFactor();
            if (!known || pop->culture != lastCulture) {
                known = true;
                lastCulture = pop->culture;
                lastAccepted = AcceptsCulture(country, lastCulture);
            }
            if (!lastAccepted) f *= 0.5f;
            p = f * war;
        }
        each(*pop, p);
        sum += p;
    }
    return sum;
}
} // namespace

// Fills kept with one value per worker in list order, zeros included, so entry i belongs to worker
// i. Old contents are dropped.
float Productivities(const CPopList& workers, const CCountry& country, std::vector<float>& kept) {
    kept.clear();
    return WalkProductivities(workers, country, [&](const CPop&, float p) { kept.push_back(p); });
}

float ProductivitySum(const CPopList& workers, const CCountry& country) {
    return WalkProductivities(workers, country, [](const CPop&, float) {});
}

float ProductivitiesAndWork(const CPopList& workers, const CCountry& country, float clerkWeight,
                            float otherWeight, float& work) {
    // For a clerk of productivity 0.5 and another worker of 0.75, with weights 2 and 1, the work
    // is 1.0 + 0.75 = 1.75 and the returned sum 1.25.
    float w = 0.0f;
    const float sum = WalkProductivities(workers, country, [&](const CPop& pop, float p) {
        w += p * (pop.type == kPopClerks ? clerkWeight : otherWeight);
    });
    work = w;
    return sum;
}

// The same sums, but each worker's share is kept with its clerk mark, so that a caller can weigh
// the workers again without another walk.
float ProductivitiesAndWork(const CPopList& workers, const CCountry& country, float clerkWeight,
                            float otherWeight, float& work, std::vector<SWorkerShare>& kept) {
    kept.clear();
    kept.reserve(workers.GetCount());
    float w = 0.0f;
    const float sum = WalkProductivities(workers, country, [&](const CPop& pop, float p) {
        const bool clerk = pop.type == kPopClerks;
        kept.push_back({p, clerk});
        w += p * (clerk ? clerkWeight : otherWeight);
    });
    work = w;
    return sum;
}
CObjectId Id(const CPop* pop) {
    return pop->GetId();
}
CPop* Find(const CObjectId& id) {
    if (id.type != kIdTypePop) return nullptr;
    // Null if the table has no such object or it is not a CPop.
    return dynamic_cast<CPop*>(CIdTable::FindById(id));
}
} // namespace popaccess

void CPop::NoteWorkerFactChanged() {
    // Reaches only the building held at this moment, so the order of this call and a change of
    // employer matters.
    if (employer) employer->NoteWorkerFactsChanged();
}

void CPop::SetType(int value) {
    // An unchanged value is not announced, which spares the employer and the province needless
    // work.
    if (type.m_Value == value) return;
    type.m_Value = value;
    NoteWorkerFactChanged();
    // The type bears on the province's make-up as well as on demand, so two notices go out. A pop
    // without a province has nobody to tell.
    if (province) {
        province->NotePopTypeChanged();
        province->NotePopDemandChanged();
    }
}

void CPop::SetSize(float value) {
    // Compares bits, not values: a size that is not a number never equals itself and would be
    // announced on every call, while 0 and -0 count as different here.
    if (std::bit_cast<std::uint32_t>(size.m_Value) == std::bit_cast<std::uint32_t>(value)) return;
    // A worker's productivity reads the size class alone.
    const float before = size.m_Value;
    size.m_Value = value;
    // Going from 0.3 to 0.4 stays in one class and the employer hears nothing; from 0.45 to 0.55
    // crosses a limit and it does. The province is told of the changed demand in both cases.
    if (SizeClass(before) != SizeClass(value)) NoteWorkerFactChanged();
    NoteDemandChanged();
}

void CPop::SetCulture(int value) {
    if (culture.m_Value == value) return;
    culture.m_Value = value;
    // Productivity is halved for a culture that is not accepted, so the employer's figures depend
    // on this value.
    NoteWorkerFactChanged();
}

void CPop::SetProvince(CProvince* value) {
    if (province.m_Value == value) return;
    province.m_Value = value;
    // Productivity is 0 outside the provinces a country controls, so a move concerns the employer.
    // Neither the old nor the new province is told from here.
    NoteWorkerFactChanged();
}

void CPop::NoteDemandChanged() {
    if (province) province->NotePopDemandChanged();
}

void CPop::SetEmployer(CBuilding* building) {
    if (employer.m_Value == building) return;
    // The building left knows the pop no longer tells it of changes.
    NoteWorkerFactChanged();
    employer.m_Value = building;
    // The second call reaches the new building, as the first reached the old one; either may be
    // null, which the call ignores.
    NoteWorkerFactChanged();
    if (province) province->NotePopEmployerChanged();
}

void* CPop::operator new(std::size_t size) {
    // A place is exactly sizeof(CPop) bytes, so an object of another size, such as a larger
    // derived class, comes from the heap.
    if (!HALBRENT_PLACE_POOLS || size != sizeof(CPop)) return ::operator new(size);
    return PopPlaces().Take();
}

void CPop::operator delete(void* pointer, std::size_t size) noexcept {
    // Deleting null must do nothing, but the pool would write its free-list link through the
    // pointer.
    if (!pointer) return;
    // Must stay the same test as in operator new. A heap block given to the pool would later be
    // handed out as a place, and a pool place passed to the heap was never allocated there by
    // itself.
    if (!HALBRENT_PLACE_POOLS || size != sizeof(CPop)) {
        ::operator delete(pointer);
        return;
    }
    PopPlaces().Give(pointer);
}
