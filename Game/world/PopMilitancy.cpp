// The daily drift of a pop's militancy and consciousness: rates per 360 days
// from the pop's needs, taxes and culture, its country's reforms, ruling
// party and government, and its province; and the same terms as tooltip
// lines.
#include "world/Pop.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#include "core/FormatText.h"
#include "core/TextDb.h"
#include "world/Country.h"
#include "world/Culture.h"
#include "world/EconomyMisc.h"
#include "world/Party.h"
#include "world/PopNeeds.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"
#include "world/State.h"

using namespace popsupport;

namespace {

enum Government : int {
    kDemocracy = 0,
    kConstitutionalMonarchy = 1,
    kMonarchy = 2,
    kPresidentialDictatorship = 3,
    kProletarianDictatorship = 4,
};

constexpr int kConservative = 1;
constexpr int kReactionary = 0;
constexpr int kSocialist = 4;
constexpr int kCommunist = 5;

// The under-funding of social spending: how many levels the welfare reforms
// count less. Only human-run countries feel it.
int WelfareShift(const CCountry& country) {
    if (IsComputerRun(country)) return 0;
    const float s = country.spending[ACCOUNT_SOCIAL];
    const float c = country.SocialSpendingCost();
    if (!(s > 0.0f && s * c < 0.5f * c)) return 0;
    if (s <= 0.1f) return 4;
    if (s <= 0.2f) return 3;
    if (s <= 0.35f) return 2;
    if (s < 0.49f) return 1;
    return 0;
}

// The eleven reform effects on a pop type in tooltip order: voting, press,
// parties, trade unions, public meetings, maximum workhours, minimum wage,
// safety, health, unemployment, pensions.
struct ReformTerms {
    // Left unset: every maker fills all eleven (a pop's own terms are set
    // only where the scope's cache cannot give them).
    float value[kReformTermCount];
    float Sum() const {
        float s = 0.0f;
        for (float v : value)
            s += v;
        return s;
    }
};

// The terms of the country's reform levels on a pop type, from the levels'
// data-file rows (ReformEffectRows).
ReformTerms ReformEffectsFor(const CCountry& k, const int (&rows)[kReformTermCount], int popType) {
    ReformTerms t;
    for (int i = 0; i < kReformTermCount; ++i)
        t.value[i] = ReformRowEffect(k, rows[i], popType);
    return t;
}

ReformTerms ReformEffectsFor(const CCountry& k, int popType) {
    int rows[kReformTermCount];
    ReformEffectRows(k, WelfareShift(k), rows);
    return ReformEffectsFor(k, rows, popType);
}

// The lift of IsIssueDay, a multiple of 120 above -(id - day) for any id
// and any day that is a remainder of 120.
constexpr std::int64_t kIssueDayLift = std::int64_t{120} << 25;
static_assert(kIssueDayLift > (std::int64_t{1} << 31) + 119);

// The reform terms per pop type of the country of the open CPopStepScope.
struct ReformTermsCache {
    const CCountry* country = nullptr;
    // The sum of every type's reform terms, worked out at the start.
    float sums[kPopTypeCount] = {};
    // The country's controller, ruling party and the day, taken at the start.
    bool computer = false;
    const CParty* party = nullptr;
    // Whether all five of the ruling party's policies are below 32
    // (partyPoliciesFit); per issue 0..31 and for every other value at 32,
    // the bit of the index into kPartyTerms that a pop's dominant or
    // secondary issue held as a policy sets (used only where they fit), with
    // the tariff bit (kTariffDominant, kTariffSecondary) of the issue that is
    // tariffIssue: one look-up per issue gives a pop both its party bits and
    // its tariff row.
    bool partyPoliciesFit = false;
    unsigned char issueBitsDominant[33] = {};
    unsigned char issueBitsSecondary[33] = {};
    // The ruling party's culture, and per ideology the bit of the index a
    // pop of the party's ideology sets.
    int partyCulture = 0;
    unsigned char partySameIdeology[kIdeologyCount] = {};
    int dayCount = 0;
    int dayCountMod120 = 0;              // dayCount % 120
    std::int64_t liftedDay = 0;          // kIssueDayLift - dayCountMod120
    const CProvince* province = nullptr; // the last province asked about units
    bool military = false;
    int reformTotal = 0;
    // The tax rate of every pop type, taken at the start.
    float tax[kPopTypeCount] = {};
    // The data-file rows of the country's reform levels, looked up at the
    // start (the welfare shift stays as it is while the pops take their
    // step).
    int rows[kReformTermCount] = {};
    // The terms that depend on the country alone, or on it and the pop's
    // type or ideology, worked out at the start as the rates work them out.
    float banned = 0.0f;
    float militancyTax[kPopTypeCount] = {};
    float consciousnessTax[kPopTypeCount] = {};
    float militancyGovernment[kIdeologyCount] = {};
    float consciousnessGovernment[kIdeologyCount] = {};
    float budget = 0.0f;
    float warExhaustion = 0.0f;
    const CProvince* clergyProvince = nullptr; // the last province asked about its clergy
    float clergy = 0.0f;
    // The consciousness rate of each type before the pop's own terms: the
    // budget, tax and war exhaustion terms (the country's, from the start),
    // then the clergy term (the entered province's), added up in that order.
    float consciousnessCountry[kPopTypeCount] = {};
    float consciousnessBase[kPopTypeCount] = {};
    // Whether consciousnessBase holds the bases of a clergy term, and its bits.
    bool baseKnown = false;
    std::uint32_t baseClergyBits = 0;
    // What the contributions read of the country and the world, taken at
    // the start: the ruling party's citizenship factor, each type's
    // literacy weight and research weight (mod x education x weight), the
    // research literacy factor and the economy constants.
    float citizenship = 1.0f;
    float typeLiteracy[kPopTypeCount] = {};
    float researchBase[kPopTypeCount] = {};
    float researchLiteracy = 0.0f;
    float economyLiteracy = 0.0f;
    float economyMilitary = 0.0f;
    bool slaves = false;
    float tariff = 0.0f;
    // The tariff term of the consciousness rate: a pop whose dominant issue
    // is tariffIssue takes row 2, else one whose secondary issue it is row 1,
    // else row 0 (all 0 without a tariff); by the tariff bits of a pop's
    // issues (bits >> kTariffShift: 1 dominant, 2 secondary), the row's term.
    int tariffIssue = 4;
    float tariffTerms[3] = {};
    float tariffByBits[4] = {};
    // What a primitive country's research is multiplied by (1 for others).
    float primitiveResearch = 1.0f;
    bool primitive = false;
    // A ruling party whose policies all fit the tables (WalkKind::fitParty).
    bool fitParty = false;
    bool separatism = false;
    float revoltWarExhaustion = 0.0f;
    // The entered province of the walk and what its pops read of it; its
    // nationalism is looked up at the first pop whose culture the country
    // does not accept.
    CProvince* stepProvince = nullptr;
    bool colonial = false;
    // What a colonial state's points and sizes are multiplied by (1 in
    // other states).
    float colonialPoints = 1.0f;
    float colonialSize = 1.0f;
    // The military presence term of the entered province (0 or -0.2).
    float militaryTerm = 0.0f;
    bool occupied = false;
    bool ownerless = false;
    bool nationalismKnown = false;
    float nationalism = 0.0f;
};
ReformTermsCache g_ReformCache;
// What a scope starts from.
const ReformTermsCache kFreshReformCache{};

// Per culture of the accepted-culture cache, kPartyCulture for the ruling
// party's culture of the open scope's country, else 0: each scope clears
// the one entry the scope before it set, and sets its own.
unsigned char g_PartyCultureBits[popsupport::detail::kCachedCultures] = {};
int g_PartyCultureBitsSet = -1;

// The bits of an index into kPartyTerms: the pop shares the
// ruling party's ideology, its culture, and the party holds the pop's
// dominant and secondary issue as policies.
constexpr int kPartyIdeology = 8;
constexpr int kPartyCulture = 4;
constexpr int kPartyDominant = 2;
constexpr int kPartySecondary = 1;
constexpr unsigned kPartyIssueBits = kPartyDominant | kPartySecondary;
// The tariff bits of the issue tables, and the row of tariffTerms that
// (bits >> kTariffShift) gives: the dominant issue wins over the secondary.
constexpr unsigned kTariffShift = 4;
constexpr unsigned char kTariffDominant = 1 << kTariffShift;
constexpr unsigned char kTariffSecondary = 2 << kTariffShift;
constexpr int kTariffRow[4] = {0, 2, 1, 2};
static_assert(kPartyIssueBits < (1u << kTariffShift) &&
              ((kTariffDominant | kTariffSecondary) >> kTariffShift) == 3);

// The ruling party's term of a pop's militancy rate for each index, worked
// out as the rates work it out.
struct PartyTermTable {
    float value[16];
};
constexpr PartyTermTable MakePartyTerms() {
    PartyTermTable t{};
    for (int i = 0; i < 16; ++i) {
        float rest = 0.0f;
        if (i & kPartyCulture) rest -= 0.1f;
        if (i & kPartyDominant) rest -= 0.2f;
        if (i & kPartySecondary) rest -= 0.1f;
        t.value[i] = ((i & kPartyIdeology) ? -0.25f : 0.0f) + rest;
    }
    return t;
}
constexpr PartyTermTable kPartyTerms = MakePartyTerms();

// What the sums of the reform terms read of a country: its reform levels,
// the welfare shift, its plurality (by its bits) and the version of the
// reform table.
struct ReformSumsKey {
    int levels[6 + WELFARE_COUNT] = {};
    int shift = 0;
    std::uint32_t plurality = 0;
    unsigned version = 0; // 0: nothing kept
    bool operator==(const ReformSumsKey&) const = default;
};

ReformSumsKey ReformSumsKeyOf(const CCountry& k, int shift) {
    ReformSumsKey key;
    const int levels[6] = {k.votingRights, k.pressRights,    k.politicalParties,
                           k.tradeUnions,  k.publicMeetings ? 1 : 0, k.maximumWorkhours};
    std::copy(std::begin(levels), std::end(levels), key.levels);
    std::copy(std::begin(k.welfare), std::end(k.welfare), key.levels + 6);
    key.shift = shift;
    key.plurality = std::bit_cast<std::uint32_t>(k.plurality);
    key.version = ReformEffectsVersion();
    return key;
}

// The rows and sums of the reform terms last worked out for each country
// index, with what they were worked out from. These inputs change seldom,
// so most scopes take the kept terms; a kept entry whose key differs in
// anything is worked out again, and a new table (a reload, or a second
// game) moves the version on.
struct KeptReformSums {
    ReformSumsKey key;
    int rows[kReformTermCount] = {};
    float sums[kPopTypeCount] = {};
};
std::vector<KeptReformSums> g_KeptReformSums;
constexpr int kMaxKeptReformSums = 4096;

// Works out the sum of every pop type's reform terms for the open scope's
// country: the rows once, then ReformRowEffect of each row and type, read
// from the table here, added up in term order as ReformTerms::Sum does.
void FillReformCache(const CCountry& k) {
    ReformTermsCache& c = g_ReformCache;
    const int shift = WelfareShift(k);
    const ReformSumsKey key = ReformSumsKeyOf(k, shift);
    const int index = k.GetIndex();
    KeptReformSums* kept = nullptr;
    if (index >= 0 && index < kMaxKeptReformSums) {
        if (static_cast<std::size_t>(index) >= g_KeptReformSums.size())
            g_KeptReformSums.resize(static_cast<std::size_t>(index) + 1);
        kept = &g_KeptReformSums[static_cast<std::size_t>(index)];
        if (kept->key == key) {
            std::copy(std::begin(kept->rows), std::end(kept->rows), c.rows);
            std::copy(std::begin(kept->sums), std::end(kept->sums), c.sums);
            return;
        }
    }
    ReformEffectRows(k, shift, c.rows);
    const float plurality = k.plurality;
    float sums[kPopTypeCount] = {};
    for (int i = 0; i < kReformTermCount; ++i) {
        const int row = c.rows[i];
        if (row >= 0 && row < kReformLevelCount) {
            const float* effects = ReformEffectsTable[row];
            for (int t = 0; t < kPopTypeCount; ++t)
                sums[t] += effects[t] * plurality * 2.0f;
        } else {
            for (float& sum : sums)
                sum += 0.0f;
        }
    }
    for (int t = 0; t < kPopTypeCount; ++t)
        c.sums[t] = sums[t];
    if (kept) {
        kept->key = key;
        std::copy(std::begin(c.rows), std::end(c.rows), kept->rows);
        std::copy(std::begin(c.sums), std::end(c.sums), kept->sums);
    }
}

float TaxRateOf(const CCountry& k, int popType) {
    if (g_ReformCache.country == &k && popType >= 0 && popType < kPopTypeCount)
        return g_ReformCache.tax[popType];
    return TaxRate(k, popType);
}

bool IsComputerCountry(const CCountry& k) {
    return g_ReformCache.country == &k ? g_ReformCache.computer : IsComputerRun(k);
}

const CParty* RulingPartyOf(const CCountry& k) {
    return g_ReformCache.country == &k ? g_ReformCache.party : RulingParty(k);
}

constexpr const char* kReformLineKeys[kReformTermCount] = {
    "POPM_VOTE",   "POPM_PRESS",  "POPM_PARTIES", "POPM_TRADE", "POPM_PUBLICM", "POPM_MAXWRK",
    "POPM_MINWAG", "POPM_SAFREG", "POPM_HEALTH",  "POPM_UNEMP", "POPM_PENSION"};

const char* Sign(float value) {
    return value > 0.0f ? "+" : "";
}

void AppendLine(std::string& out, const char* key, const char* sign, float value) {
    out += FormatText(CTextDb::GetText(key), sign, static_cast<double>(value));
}

void AppendLine(std::string& out, const char* key, float value) {
    out += FormatText(CTextDb::GetText(key), static_cast<double>(value));
}

// The sum of the eleven reform levels, public meetings counting 1 when allowed.
int ReformTotal(const CCountry& k) {
    int total = k.votingRights + k.pressRights + k.politicalParties + k.tradeUnions +
                (k.publicMeetings ? 1 : 0) + k.maximumWorkhours;
    for (int level : k.welfare)
        total += level;
    return total;
}

// The terms of the rates that do not depend on the pop, or only on its type
// or ideology: worked out per pop, or once for the open scope's country.
float BannedTerm(const CCountry& k) {
    return static_cast<float>(k.bannedParties.GetCount()) * 0.1f;
}

float MilitancyTaxTerm(float taxRate) {
    const float t = taxRate * 100.0f;
    return t < 33.0f ? -(33.0f - t) * 0.005f : 0.0f;
}

float ConsciousnessTaxTerm(float taxRate) {
    const float t = taxRate * 100.0f;
    return t < 33.0f ? -(33.0f - t) * 0.005f : (t - 33.0f) * 0.005f;
}

// Inlined: the scope's start works out the terms of every ideology.
[[gnu::always_inline]] inline float MilitancyGovernmentTerm(const CCountry& k, const CParty* party,
                                                            int ideology) {
    switch (k.government) {
    case kDemocracy:
        return -0.2f * k.plurality;
    case kMonarchy:
        if (!IsPartnerIdeology(kConservative, ideology)) return 0.4f * k.plurality;
        break;
    case kPresidentialDictatorship:
        if (!party || !IsPartnerIdeology(party->ideology, ideology)) return 0.5f * k.plurality;
        break;
    case kProletarianDictatorship:
        if (!IsPartnerIdeology(kSocialist, ideology)) return 0.5f * k.plurality;
        break;
    default:
        break;
    }
    return 0.0f;
}

[[gnu::always_inline]] inline float ConsciousnessGovernmentTerm(const CCountry& k,
                                                                const CParty* party, int ideology) {
    bool applies = false;
    switch (k.government) {
    case kMonarchy:
        applies = ideology != kReactionary;
        break;
    case kPresidentialDictatorship:
        applies = !party || !IsPartnerIdeology(party->ideology, ideology);
        break;
    case kProletarianDictatorship:
        applies = ideology != kCommunist;
        break;
    default:
        break;
    }
    return applies ? 0.25f * k.plurality : 0.0f;
}

float BudgetTerm(const CCountry& k, int reformTotal) {
    const float b = static_cast<float>(reformTotal) * 0.04f;
    const float s = k.spending[ACCOUNT_SOCIAL];
    return s < 0.5f ? (0.5f - s) * b : (0.5f - s) * b * 0.1f;
}

float WarExhaustionTerm(const CCountry& k) {
    return k.warExhaustion * 0.025f;
}

// A quarter of the clergy of the province's state, before its sign.
float ClergyTerm(const CProvince* q) {
    return q != nullptr && q->state != nullptr ? q->state->clergymen * 0.25f : 0.0f;
}

// The pop's terms that the rates and the tooltips share.
struct MilitancyTerms {
    float luxury = 0.0f;   // <= 0
    float everyday = 0.0f; // -0.05 at full satisfaction, > 0 below 0.5
    float life = 0.0f;     // human-run countries only
    float banned = 0.0f;
    float tax = 0.0f; // <= 0
    float separatism = 0.0f;
    float nationalism = 0.0f;
    bool reformsApply = false;
    // The reform terms, worked out unless the open scope's sum stands in for
    // them (ownReformsKnown false).
    bool ownReformsKnown = false;
    ReformTerms ownReforms;
    float reformSum = 0.0f;
    bool hasRulingParty = false;
    float rulingParty = 0.0f;        // as it enters the rate
    float rulingPartyTooltip = 0.0f; // as the tooltip shows it
    float government = 0.0f;
    float militaryPresence = 0.0f;
    bool accepted = true;
};

// Inlined into each caller: the daily rate then keeps only the terms it sums.
[[gnu::always_inline]] inline MilitancyTerms ComputeMilitancy(const CPop& pop, const CCountry& k,
                                                              const CProvince* q) {
    MilitancyTerms m;
    if (pop.luxurySatisfaction > 0.0f) m.luxury = pop.luxurySatisfaction * -0.033333335f;
    if (pop.everydaySatisfaction < 0.5f)
        m.everyday = (0.5f - pop.everydaySatisfaction) * 0.041666668f;
    else if (pop.everydaySatisfaction >= 1.0f)
        m.everyday = -0.05f;
    if (!IsComputerCountry(k) && pop.lifeSatisfaction < 1.0f)
        m.life = (1.0f - pop.lifeSatisfaction) * 0.04f;
    const bool scoped = g_ReformCache.country == &k;
    const bool typeKnown = scoped && pop.type >= 0 && pop.type < kPopTypeCount;
    const bool ideologyKnown = scoped && pop.ideology >= 0 && pop.ideology < kIdeologyCount;
    if (scoped) {
        m.banned = g_ReformCache.banned;
    } else {
        m.banned = BannedTerm(k);
    }
    if (typeKnown)
        m.tax = g_ReformCache.militancyTax[pop.type];
    else
        m.tax = MilitancyTaxTerm(TaxRateOf(k, pop.type));

    m.accepted = AcceptsCulture(k, pop.culture);
    if (!m.accepted) {
        if (k.separatism) m.separatism = 0.001f;
        const float n = NationalismFactor(q) * 0.02f;
        if (n > 0.0f) m.nationalism = n;
    }

    // The state is looked at only for a culture the country does not accept.
    m.reformsApply = m.accepted || !(q != nullptr && StateIsColony(q->state));
    if (m.reformsApply) {
        if (typeKnown) {
            m.reformSum = g_ReformCache.sums[pop.type];
        } else {
            m.ownReforms = ReformEffectsFor(k, pop.type);
            m.ownReformsKnown = true;
            m.reformSum = m.ownReforms.Sum();
        }
    }

    const CParty* party = RulingPartyOf(k);
    if (party) {
        m.hasRulingParty = true;
        float rest = 0.0f;
        if (party->culture == pop.culture) rest -= 0.1f;
        if (party->HasPolicy(pop.dominantIssue)) rest -= 0.2f;
        if (party->HasPolicy(pop.secondaryIssue)) rest -= 0.1f;
        const bool same = party->ideology == pop.ideology;
        m.rulingParty = (same ? -0.25f : 0.0f) + rest;
        m.rulingPartyTooltip = (same ? -0.33f : 0.0f) + rest;
    }

    m.government = ideologyKnown ? g_ReformCache.militancyGovernment[pop.ideology]
                                 : MilitancyGovernmentTerm(k, party, pop.ideology);

    bool military;
    if (g_ReformCache.country == &k && q != nullptr) {
        // The units stay where they are while the pops take their step.
        if (g_ReformCache.province != q) {
            g_ReformCache.province = q;
            g_ReformCache.military = HasNonRebelUnits(q);
        }
        military = g_ReformCache.military;
    } else {
        military = HasNonRebelUnits(q);
    }
    if (military) m.militaryPresence = -0.2f;
    return m;
}

struct ConsciousnessTerms {
    float budget = 0.0f;
    float tax = 0.0f;
    float warExhaustion = 0.0f;
    bool clergyApplies = false;
    float clergy = 0.0f;
    float tariff = 0.0f;
    float government = 0.0f;
};

[[gnu::always_inline]] inline ConsciousnessTerms
ComputeConsciousness(const CPop& pop, const CCountry& k, const CProvince* q) {
    ConsciousnessTerms c;
    const bool scoped = g_ReformCache.country == &k;
    if (scoped) {
        c.budget = g_ReformCache.budget;
        c.warExhaustion = g_ReformCache.warExhaustion;
    } else {
        c.budget = BudgetTerm(k, ReformTotal(k));
        c.warExhaustion = WarExhaustionTerm(k);
    }
    if (scoped && pop.type >= 0 && pop.type < kPopTypeCount)
        c.tax = g_ReformCache.consciousnessTax[pop.type];
    else
        c.tax = ConsciousnessTaxTerm(TaxRateOf(k, pop.type));

    float g;
    if (scoped) {
        // The states' clergy stay as they are while the pops take their step.
        if (g_ReformCache.clergyProvince != q || q == nullptr) {
            g_ReformCache.clergyProvince = q;
            g_ReformCache.clergy = ClergyTerm(q);
        }
        g = g_ReformCache.clergy;
    } else {
        g = ClergyTerm(q);
    }
    switch (pop.type) {
    case 0:
    case 1:
    case 3:
        c.clergyApplies = true;
        c.clergy = g;
        break;
    case 6:
    case 7:
    case 8:
        c.clergyApplies = true;
        c.clergy = -g;
        break;
    default:
        break;
    }

    const float h = k.tariff;
    if (h > 0.0f) {
        if (pop.dominantIssue == 4)
            c.tariff = 2.0f * h;
        else if (pop.secondaryIssue == 4)
            c.tariff = h;
    } else if (h < 0.0f) {
        if (pop.dominantIssue == 5)
            c.tariff = -2.0f * h;
        else if (pop.secondaryIssue == 5)
            c.tariff = -h;
    }

    c.government = scoped && pop.ideology >= 0 && pop.ideology < kIdeologyCount
                       ? g_ReformCache.consciousnessGovernment[pop.ideology]
                       : ConsciousnessGovernmentTerm(k, RulingPartyOf(k), pop.ideology);
    return c;
}

} // namespace

CPopStepScope::CPopStepScope(const CCountry& country) {
    g_ReformCache = kFreshReformCache;
    if (g_PartyCultureBitsSet >= 0) g_PartyCultureBits[g_PartyCultureBitsSet] = 0;
    g_PartyCultureBitsSet = -1;
    g_ReformCache.country = &country;
    g_ReformCache.reformTotal = ReformTotal(country);
    // TaxRate of every type, by its stratum.
    for (int t = 0; t < kPopTypeCount; ++t)
        g_ReformCache.tax[t] = IsRichPopType(t)     ? country.richTax
                               : IsMiddlePopType(t) ? country.middleTax
                               : IsPoorPopType(t)   ? country.poorTax
                                                    : 0.0f;
    g_ReformCache.computer = IsComputerRun(country);
    g_ReformCache.party = RulingParty(country);
    if (const CParty* party = g_ReformCache.party) {
        bool fit = true;
        for (int v : {party->economicPolicy, party->tradePolicy, party->religiousPolicy,
                      party->citizenshipPolicy, party->warPolicy}) {
            if (v >= 0 && v < 32) {
                g_ReformCache.issueBitsDominant[v] = kPartyDominant;
                g_ReformCache.issueBitsSecondary[v] = kPartySecondary;
            } else {
                fit = false;
            }
        }
        g_ReformCache.partyPoliciesFit = fit;
        g_ReformCache.partyCulture = party->culture;
        if (party->culture >= 0 && party->culture < detail::kCachedCultures) {
            g_PartyCultureBits[party->culture] = kPartyCulture;
            g_PartyCultureBitsSet = party->culture;
        }
        for (int i = 0; i < kIdeologyCount; ++i)
            g_ReformCache.partySameIdeology[i] = party->ideology == i ? kPartyIdeology : 0;
    }
    g_ReformCache.dayCount = Today().DayCount();
    g_ReformCache.dayCountMod120 = g_ReformCache.dayCount % 120;
    g_ReformCache.liftedDay = kIssueDayLift - g_ReformCache.dayCountMod120;
    g_ReformCache.banned = BannedTerm(country);
    for (int t = 0; t < kPopTypeCount; ++t) {
        g_ReformCache.militancyTax[t] = MilitancyTaxTerm(g_ReformCache.tax[t]);
        g_ReformCache.consciousnessTax[t] = ConsciousnessTaxTerm(g_ReformCache.tax[t]);
    }
    for (int i = 0; i < kIdeologyCount; ++i) {
        g_ReformCache.militancyGovernment[i] =
            MilitancyGovernmentTerm(country, g_ReformCache.party, i);
        g_ReformCache.consciousnessGovernment[i] =
            ConsciousnessGovernmentTerm(country, g_ReformCache.party, i);
    }
    g_ReformCache.budget = BudgetTerm(country, g_ReformCache.reformTotal);
    g_ReformCache.warExhaustion = WarExhaustionTerm(country);
    for (int t = 0; t < kPopTypeCount; ++t) {
        float rate = g_ReformCache.budget;
        rate += g_ReformCache.consciousnessTax[t];
        rate += g_ReformCache.warExhaustion;
        g_ReformCache.consciousnessCountry[t] = rate;
    }
    g_ReformCache.citizenship = CitizenshipSizeFactor(country);
    for (int t = 0; t < kPopTypeCount; ++t) {
        g_ReformCache.typeLiteracy[t] = PopTypeLiteracy(t);
        g_ReformCache.researchBase[t] =
            country.popResearchMod[t] * country.educationModifier * PopResearchWeight(t);
    }
    g_ReformCache.researchLiteracy = 0.75f * country.literacy + 0.75f;
    g_ReformCache.economyLiteracy = Economy().literacy;
    g_ReformCache.economyMilitary = Economy().military;
    g_ReformCache.primitiveResearch = country.primitive ? 0.1f : 1.0f;
    g_ReformCache.primitive = country.primitive;
    g_ReformCache.fitParty = g_ReformCache.party != nullptr && g_ReformCache.partyPoliciesFit;
    g_ReformCache.slaves = country.slaves;
    const float h = country.tariff;
    g_ReformCache.tariff = h;
    if (h > 0.0f) {
        g_ReformCache.tariffIssue = 4;
        g_ReformCache.tariffTerms[2] = 2.0f * h;
        g_ReformCache.tariffTerms[1] = h;
    } else if (h < 0.0f) {
        g_ReformCache.tariffIssue = 5;
        g_ReformCache.tariffTerms[2] = -2.0f * h;
        g_ReformCache.tariffTerms[1] = -h;
    }
    for (int b = 0; b < 4; ++b)
        g_ReformCache.tariffByBits[b] = g_ReformCache.tariffTerms[kTariffRow[b]];
    g_ReformCache.issueBitsDominant[g_ReformCache.tariffIssue] |= kTariffDominant;
    g_ReformCache.issueBitsSecondary[g_ReformCache.tariffIssue] |= kTariffSecondary;
    g_ReformCache.separatism = country.separatism;
    g_ReformCache.revoltWarExhaustion = country.warExhaustion * 0.025f;
    // The reform terms of every type: the country stays as it is while the
    // scope lives.
    FillReformCache(country);
    BeginAcceptedCultureCache(country);
}

namespace {

// The sign of the clergy term of each pop type (0: none).
constexpr int kClergySign[kPopTypeCount] = {1, 1, 0, 1, 0, 0, -1, -1, -1, 0};

// What the walk reads of the province q (not null).
void EnterProvince(CProvince* q) {
    ReformTermsCache& c = g_ReformCache;
    const CState* const state = q->state;
    c.stepProvince = q;
    c.colonial = state != nullptr && state->IsColony();
    c.colonialPoints = c.colonial ? 0.25f : 1.0f;
    c.colonialSize = c.colonial ? 0.5f : 1.0f;
    c.occupied = q->owner != q->controller;
    c.ownerless = q->owner == nullptr;
    c.nationalismKnown = false;
    c.clergyProvince = q;
    c.clergy = state != nullptr ? state->clergymen * 0.25f : 0.0f; // ClergyTerm
    // The provinces of a state share its clergy: the bases of the province
    // before stand where the clergy term is the same to the bit.
    const std::uint32_t clergyBits = std::bit_cast<std::uint32_t>(c.clergy);
    if (!c.baseKnown || clergyBits != c.baseClergyBits) {
        c.baseKnown = true;
        c.baseClergyBits = clergyBits;
        const float clergy = c.clergy;
        const float negativeClergy = -c.clergy;
#pragma GCC unroll 10
        for (int t = 0; t < kPopTypeCount; ++t) {
            const float g =
                kClergySign[t] > 0 ? clergy : kClergySign[t] < 0 ? negativeClergy : 0.0f;
            c.consciousnessBase[t] = c.consciousnessCountry[t] + g;
        }
    }
    c.province = q;
    // Most provinces have no units: HasNonRebelUnits is asked only where
    // there are some.
    c.military = q->units != nullptr && HasNonRebelUnits(q);
    c.militaryTerm = c.military ? -0.2f : 0.0f;
}

// id % 120 == day for a day that is itself a remainder of 120 (-119..119),
// without the division: the two agree where 120 divides id - day and id
// lies on day's side of 0 (any id for day 0). The difference is taken in
// 64 bits and lifted (by kIssueDayLift, from liftedDay, kIssueDayLift -
// day) to a value above 0. 120 divides that d where 15 and 8 do: d times
// the inverse of 15 (mod 2^64) is then d / 15, at most (2^64 - 1) / 15 with
// its three low bits clear, which the rotation turns into a value of at
// most (2^64 - 1) / 120; for any other d it is larger.
inline bool IsIssueDay(int id, int day, std::int64_t liftedDay) {
    constexpr std::uint64_t kInverse15 = 0xEEEEEEEEEEEEEEEFull;
    static_assert(kInverse15 * 15u == 1u);
    const auto d = static_cast<std::uint64_t>(std::int64_t{id} + liftedDay);
    if (std::rotr(d * kInverse15, 3) > UINT64_MAX / 120) [[likely]]
        return false;
    return day == 0 || (id < 0) == (day < 0);
}

float EnteredNationalism() {
    ReformTermsCache& c = g_ReformCache;
    if (!c.nationalismKnown) {
        c.nationalism = NationalismFactor(c.stepProvince);
        c.nationalismKnown = true;
    }
    return c.nationalism;
}

// The walk's scalar sums, kept apart from the pops while a province is
// walked.
struct WalkScalars {
    int count;
    float size, acceptedSize, consciousness, militancy;
    float weightedPoints, militaryPoints, soldierShare, officerShare, research;
    float revolt;
};

// A pop of the walk after its step, before its sums. A pop whose type or
// ideology lies outside the tables (`odd`) takes the long way, whose
// contributions come along.
struct SteppedPop {
    CPop* pop;
    float revoltRisk;
    bool accepted;
    bool odd;
    float points, military, research, officerShare, soldierShare;
};

// What the walk of one province knows for all its pops, so that the terms
// it fixes are left out of the pops' steps: kPlain, the province is neither
// colonial, occupied nor ownerless and the country not primitive (its
// colonial and primitive factors are 1, and a multiplication by 1 leaves
// every value as it is); kComputer, the country is run by the computer (no
// life needs term); kFitParty, the country has a ruling party whose
// policies all fit the party tables.
template <bool kPlain, bool kComputer, bool kFitParty>
struct WalkKind {
    static constexpr bool plain = kPlain;
    static constexpr bool computer = kComputer;
    static constexpr bool fitParty = kFitParty;
};

// The terms below are those of DailyStep, ComputeConsciousness,
// ComputeMilitancy and GetRevoltRisk, added in their order: keep them in
// step. The step changes neither the pop's culture nor the country's.
//
// With kNoCalls the step calls nothing: a pop whose step would call out (a
// type outside the tables, a culture not yet in the accepted-culture cache,
// and the cases listed below) is left as it was, and the answer is false;
// the walk then gives it the full step. Without, the answer is always true.
template <class Kind, bool kNoCalls>
[[gnu::always_inline]] inline bool StepPop(CPop& pop, CCountry& k, CProvince* q, SteppedPop& out) {
    const ReformTermsCache& c = g_ReformCache;
    const int type = pop.type;
    const int ideology = pop.ideology;
    out.pop = &pop;
    if (type < 0 || type >= kPopTypeCount || ideology < 0 || ideology >= kIdeologyCount)
        [[unlikely]] {
        if constexpr (kNoCalls) return false;
        // AddDailyContributions, its sums taken apart.
        pop.DailyStep(&k, q);
        const bool accepted = AcceptsCulture(k, pop.culture);
        out.accepted = accepted;
        out.odd = true;
        out.points = pop.GetWeightedPoints(c.colonial);
        out.military = pop.GetMilitaryPoints(c.colonial);
        out.research = pop.GetResearchContribution(k, accepted);
        out.officerShare = pop.GetOfficerShare();
        out.soldierShare = pop.GetSoldierShare();
        out.revoltRisk = pop.GetRevoltRisk(k, q, accepted);
        return true;
    }
    // Whether the country accepts the pop's culture, and the bit of the
    // party index that the culture sets.
    const int culture = pop.culture;
    bool accepted;
    int cultureBit;
    {
        const unsigned u = static_cast<unsigned>(culture);
        const signed char known =
            u < static_cast<unsigned>(detail::kCachedCultures) ? detail::g_Accepted[u] : -1;
        if (known >= 0) [[likely]] {
            accepted = known != 0;
            cultureBit = g_PartyCultureBits[u];
        } else {
            if constexpr (kNoCalls) return false;
            accepted = detail::AcceptsCultureUncached(k, culture);
            cultureBit = c.partyCulture == culture ? kPartyCulture : 0;
        }
    }
    // The other pops whose step calls out: a slave who becomes a labourer,
    // one on its issue day, the first pop of the province whose culture the
    // country does not accept (its nationalism), and those of a province
    // without owner.
    const bool slaveFreed = type == kPopSlaves && !c.slaves;
    const bool issueDay = IsIssueDay(pop.GetIdNumber(), c.dayCountMod120, c.liftedDay);
    if constexpr (kNoCalls) {
        if (slaveFreed || issueDay || (!accepted && !c.nationalismKnown) ||
            (!Kind::plain && c.ownerless)) [[unlikely]]
            return false;
    }
    // The bits the pop's two issues set: the ruling party's policies (when
    // they fit the tables) and the tariff row.
    unsigned issueBits;
    {
        const unsigned dominant = static_cast<unsigned>(pop.dominantIssue);
        const unsigned secondary = static_cast<unsigned>(pop.secondaryIssue);
        if ((dominant | secondary) < 32u) [[likely]]
            issueBits = c.issueBitsDominant[dominant] | c.issueBitsSecondary[secondary];
        else
            issueBits = c.issueBitsDominant[std::min(dominant, 32u)] |
                        c.issueBitsSecondary[std::min(secondary, 32u)];
    }

    // Consciousness. Militancy does not read it: it is set with militancy.
    float newConsciousness;
    {
        float rate = c.consciousnessBase[type];
        rate += c.tariffByBits[issueBits >> kTariffShift];
        rate += c.consciousnessGovernment[ideology];
        newConsciousness = std::clamp(pop.consciousness + rate * 0.0027777778f, 0.0f, 10.0f);
    }

    // Militancy. From its first term on the rate is never -0 (a sum is -0
    // only where both terms are), so that a term of +0 or -0 leaves it as it
    // is: such terms are left out. The rate is MilitancyChange's to the bit.
    float newMilitancy, militancyRate;
    {
        float rate = 0.0f;
        rate += pop.luxurySatisfaction > 0.0f ? pop.luxurySatisfaction * -0.033333335f : 0.0f;
        float everyday = 0.0f;
        if (pop.everydaySatisfaction < 0.5f)
            everyday = (0.5f - pop.everydaySatisfaction) * 0.041666668f;
        else if (pop.everydaySatisfaction >= 1.0f)
            everyday = -0.05f;
        rate += everyday;
        if constexpr (!Kind::computer)
            rate += !c.computer && pop.lifeSatisfaction < 1.0f
                        ? (1.0f - pop.lifeSatisfaction) * 0.04f
                        : 0.0f;
        rate += c.banned;
        rate += c.militancyTax[type];
        if (!accepted) {
            float separatism = 0.0f, nationalism = 0.0f;
            if (c.separatism) separatism = 0.001f;
            const float n = (kNoCalls ? c.nationalism : EnteredNationalism()) * 0.02f;
            if (n > 0.0f) nationalism = n;
            rate += separatism;
            rate += nationalism;
        }
        if (Kind::plain || accepted || !c.colonial) rate += c.sums[type];
        if constexpr (Kind::fitParty) {
            const int index = c.partySameIdeology[ideology] | cultureBit |
                              static_cast<int>(issueBits & kPartyIssueBits);
            rate += kPartyTerms.value[index];
        } else if (const CParty* party = c.party) {
            int index = c.partySameIdeology[ideology] | cultureBit;
            if (c.partyPoliciesFit) [[likely]] {
                index |= static_cast<int>(issueBits & kPartyIssueBits);
            } else {
                if (party->HasPolicy(pop.dominantIssue)) index |= kPartyDominant;
                if (party->HasPolicy(pop.secondaryIssue)) index |= kPartySecondary;
            }
            rate += kPartyTerms.value[index];
        }
        rate += c.militancyGovernment[ideology];
        rate += c.militaryTerm;
        militancyRate = rate;
        newMilitancy = std::clamp(pop.militancy + rate * 0.0027777778f, 0.0f, 10.0f);
    }
    pop.SetConsciousness(newConsciousness);
    pop.SetMilitancy(newMilitancy);
    if (!kNoCalls && slaveFreed) [[unlikely]] {
        pop.SetType(kPopLabourers);
        pop.SetMilitancy(std::min<float>(pop.militancy, 5.0f));
    }
    if (!kNoCalls && issueDay) [[unlikely]]
        pop.UpdateIssuesAndIdeology(&k, q);

    out.accepted = accepted;
    out.odd = false;

    // Revolt risk.
    const float mil = pop.militancy;
    float risk = 0.0f;
    if (mil > 7.0f) [[unlikely]] {
        if (mil > 9.0f)
            risk = 1.0f;
        else if (mil > 8.0f)
            risk = 0.25f;
        else
            risk = 0.1f;
        // Without a new type, issues or ideology the pop's rate is the one
        // its step took.
        const float change = kNoCalls ? militancyRate : pop.MilitancyChange(k, q);
        risk *= change < 0.0f ? 0.2f : 1.25f;
    }
    if (!accepted) {
        if (!Kind::plain && c.occupied) risk += 0.1f;
        risk = risk * 2.0f + (kNoCalls ? c.nationalism : EnteredNationalism()) * 0.25f +
               c.revoltWarExhaustion;
    } else if (!Kind::plain && c.occupied) {
        risk += 0.02f;
    }
    if (!kNoCalls && !Kind::plain && c.ownerless && !IsMobileCulture(pop.culture)) risk += 0.02f;
    out.revoltRisk = std::min(risk, 4.0f);
    return true;
}

// The row of the walk's sums a pop type counts in: types out of range count
// as type 0.
inline int WalkSumsRow(int type) {
    return type >= 0 && type < kPopTypeCount ? type : 0;
}

// The walk's own sums of one pop, in their order, in row t (WalkSumsRow).
[[gnu::always_inline]] inline void AddToWalkSums(int t, float size, bool accepted, float consciousness,
                                                 float militancy, float effective, float revolt, WalkScalars& w,
                                                 SPopWalkSums& sums) {
    ++w.count;
    ++sums.perType[t];
    w.size += size;
    if (accepted) w.acceptedSize += size;
    w.consciousness += consciousness;
    w.militancy += militancy;
    // The type's four sums in one addition of four lanes, each the sum's
    // own addition.
    using Lanes = float __attribute__((vector_size(16)));
    static_assert(sizeof(SPopWalkSums::TypeSums) == sizeof(Lanes));
    void* const at = &sums.byType[t];
    Lanes row;
    std::memcpy(&row, at, sizeof row);
    row += Lanes{size, effective, consciousness, militancy};
    std::memcpy(at, &row, sizeof row);
    w.revolt += revolt;
}

// The contributions (AddDailyContributions) and the effective size
// (GetEffectiveSize) of a pop the walk stepped, added to the sums with the
// walk's own sums (SPopWalkSums), in their order.
template <class Kind>
[[gnu::always_inline]] inline void AddSteppedPop(const SteppedPop& s, WalkScalars& w,
                                                 SPopWalkSums& sums) {
    const ReformTermsCache& c = g_ReformCache;
    const CPop& pop = *s.pop;
    const bool accepted = s.accepted;
    const int now = pop.type;
    const float size = pop.size;
    if (s.odd) [[unlikely]] {
        w.weightedPoints += s.points;
        w.militaryPoints += s.military;
        w.research += s.research;
        if (accepted) w.officerShare += s.officerShare;
        w.soldierShare += s.soldierShare;
    } else {
        // The colonial factors are 1 outside colonies and the primitive one 1
        // for other countries: multiplied by 1, the terms stay as they are.
        float points = c.typeLiteracy[now] * size * 2.0f * c.economyLiteracy;
        if constexpr (!Kind::plain) points *= c.colonialPoints;
        w.weightedPoints += points;
        float base = 0.0f;
        if (now == kPopOfficers)
            base = size * 2.0f;
        else if (now == kPopSoldiers)
            base = size;
        float military = base * c.economyMilitary;
        if constexpr (!Kind::plain) military *= c.colonialPoints;
        w.militaryPoints += military;
        float r = 0.0f;
        if (accepted) {
            r = c.researchBase[now] * size * c.researchLiteracy;
            if constexpr (!Kind::plain) r *= c.primitiveResearch;
        }
        w.research += r;
        // The shares of the other types are 0, which leaves a sum begun at +0
        // as it is: only the officers and soldiers add.
        if (accepted && now == kPopOfficers) w.officerShare += size * 0.13333334f;
        if (now == kPopSoldiers) w.soldierShare += size * 0.13333334f;
    }

    // Effective size. The citizenship factor is 1 under the policies that
    // scale nothing.
    float effective = size;
    if constexpr (!Kind::plain) effective *= c.colonialSize;
    if (!accepted) effective *= c.citizenship;

    // A pop that took the short step has a type of the tables (it can only
    // have become a labourer).
    const int row = s.odd ? WalkSumsRow(now) : now;
    AddToWalkSums(row, size, accepted, pop.consciousness, pop.militancy, effective, s.revoltRisk, w, sums);
}

// The walk's scalar sums, taken from and put back into `sums`.
WalkScalars LoadWalkScalars(const SPopWalkSums& sums) {
    return {sums.count,          sums.size,           sums.acceptedSize,
            sums.consciousness,  sums.militancy,      sums.weightedPoints,
            sums.militaryPoints, sums.soldierShare,   sums.officerShare,
            sums.research,       0.0f};
}

void StoreWalkScalars(const WalkScalars& w, SPopWalkSums& sums) {
    sums.count = w.count;
    sums.size = w.size;
    sums.acceptedSize = w.acceptedSize;
    sums.consciousness = w.consciousness;
    sums.militancy = w.militancy;
    sums.weightedPoints = w.weightedPoints;
    sums.militaryPoints = w.militaryPoints;
    sums.soldierShare = w.soldierShare;
    sums.officerShare = w.officerShare;
    sums.research = w.research;
}

// The fast walk over the province's pops, each pop's step followed by its
// sums. The scalar sums are kept in a local of their own, which the stores
// to `sums` cannot reach. Answers the province's summed revolt risk. Kept
// out of StepProvince, whose own frame then stays small.
template <class Kind>
[[gnu::noinline]] float WalkProvincePops(CProvince* q, CCountry& k, SPopWalkSums& sums) {
    WalkScalars w = LoadWalkScalars(sums);
    // The pops whose step calls nothing are walked in a loop of their own,
    // whose sums stay in registers; each of the others ends that loop for
    // its full step.
    auto at = q->pops.begin();
    const auto end = q->pops.end();
    while (at != end) {
        for (; at != end; ++at) {
            SteppedPop s;
            if (!StepPop<Kind, true>(**at, k, q, s)) [[unlikely]]
                break;
            AddSteppedPop<Kind>(s, w, sums);
        }
        if (at == end) break;
        SteppedPop s;
        StepPop<Kind, false>(**at, k, q, s);
        AddSteppedPop<Kind>(s, w, sums);
        ++at;
    }
    StoreWalkScalars(w, sums);
    return w.revolt;
}

template <bool kPlain, bool kComputer>
float WalkProvincePops(bool fitParty, CProvince* q, CCountry& k, SPopWalkSums& sums) {
    if (fitParty) return WalkProvincePops<WalkKind<kPlain, kComputer, true>>(q, k, sums);
    return WalkProvincePops<WalkKind<kPlain, kComputer, false>>(q, k, sums);
}

} // namespace

int CPopStepScope::DayCount(const CCountry* country) {
    if (country && g_ReformCache.country == country) return g_ReformCache.dayCount;
    return Today().DayCount();
}

CPopStepScope::~CPopStepScope() {
    g_ReformCache.country = nullptr;
    EndAcceptedCultureCache();
}

static_assert(SPopWalkSums::kTypes == kPopTypeCount);

namespace {

// The walk of a province of another country than the scope's, or while the
// accepted-culture cache holds another's: each pop's own calls.
[[gnu::noinline]] float StepProvincePopByPop(CProvince* q, CCountry& k, SPopWalkSums& sums) {
    WalkScalars w = LoadWalkScalars(sums);
    for (CPop* pop : q->pops) {
        float e = w.weightedPoints, m = w.militaryPoints, s = w.soldierShare,
              o = w.officerShare, r = w.research;
        const bool accepted =
            pop->AddDailyContributions(k, q, g_ReformCache.colonial, e, m, s, o, r);
        w.weightedPoints = e;
        w.militaryPoints = m;
        w.soldierShare = s;
        w.officerShare = o;
        w.research = r;
        const float effective =
            pop->GetEffectiveSize(g_ReformCache.colonial, accepted, CitizenshipSizeFactor(k));
        const float revolt = pop->GetRevoltRisk(k, q, accepted);
        AddToWalkSums(WalkSumsRow(pop->type), pop->size, accepted, pop->consciousness, pop->militancy, effective, revolt, w,
                      sums);
    }
    StoreWalkScalars(w, sums);
    return w.revolt;
}

} // namespace

float CPopStepScope::StepProvince(CProvince* q, CCountry& k, SPopWalkSums& sums) {
    if (q == nullptr || q->pops.IsEmpty()) return 0.0f;
    EnterProvince(q);
    const ReformTermsCache& c = g_ReformCache;
    if (c.country != &k || popsupport::detail::g_AcceptingCountry != &k) [[unlikely]]
        return StepProvincePopByPop(q, k, sums);
    const bool plain = !c.colonial && !c.occupied && !c.ownerless && !c.primitive;
    const bool fitParty = c.fitParty;
    if (plain) {
        if (c.computer) return WalkProvincePops<true, true>(fitParty, q, k, sums);
        return WalkProvincePops<true, false>(fitParty, q, k, sums);
    }
    if (c.computer) return WalkProvincePops<false, true>(fitParty, q, k, sums);
    return WalkProvincePops<false, false>(fitParty, q, k, sums);
}

float CPop::MilitancyChange(CCountry& country, CProvince* where) const {
    const MilitancyTerms t = ComputeMilitancy(*this, country, where);
    float m = 0.0f;
    m += t.luxury;
    m += t.everyday;
    m += t.life;
    m += t.banned;
    m += t.tax;
    m += t.separatism;
    m += t.nationalism;
    if (t.reformsApply) m += t.reformSum;
    if (t.hasRulingParty) m += t.rulingParty;
    m += t.government;
    m += t.militaryPresence;
    return m;
}

float CPop::ConsciousnessChange(CCountry& country, CProvince* where) const {
    const ConsciousnessTerms t = ComputeConsciousness(*this, country, where);
    float c = t.budget;
    c += t.tax;
    c += t.warExhaustion;
    c += t.clergy;
    c += t.tariff;
    c += t.government;
    return c;
}

std::string CPop::MilitancyTooltip(CCountry& country, CProvince* where) const {
    const MilitancyTerms t = ComputeMilitancy(*this, country, where);
    std::string out;
    AppendLine(out, "POPC_TAX", Sign(t.tax), t.tax);
    if (luxurySatisfaction > 0.0f) AppendLine(out, "POPM_LUXURY", t.luxury);
    if (t.everyday != 0.0f) AppendLine(out, "POPM_EVERYDAY", t.everyday);
    if (t.life != 0.0f) AppendLine(out, "POPM_LIFEFUL", t.life);
    if (t.banned > 0.0f) AppendLine(out, "BANNEDPARTIES", t.banned);
    if (t.reformsApply) {
        const ReformTerms reforms =
            t.ownReformsKnown ? t.ownReforms : ReformEffectsFor(country, type);
        for (int i = 0; i < 11; ++i)
            AppendLine(out, kReformLineKeys[i], Sign(reforms.value[i]), reforms.value[i]);
    }
    if (t.hasRulingParty && t.rulingPartyTooltip != 0.0f)
        AppendLine(out, "POPM_RULE", Sign(t.rulingPartyTooltip), t.rulingPartyTooltip);
    if (t.government != 0.0f) AppendLine(out, "POPM_PLURALITY", Sign(t.government), t.government);
    if (t.militaryPresence != 0.0f) AppendLine(out, "POPM_MILPRES", "", t.militaryPresence);
    if (t.accepted) return out;
    if (country.separatism) AppendLine(out, "POPM_SEPARATISM", "+", 0.001f);
    if (t.nationalism > 0.0f) AppendLine(out, "POPM_NATIONALISM", "+", t.nationalism);
    return out;
}

std::string CPop::ConsciousnessTooltip(CCountry& country, CProvince* where) const {
    const ConsciousnessTerms t = ComputeConsciousness(*this, country, where);
    std::string out;
    AppendLine(out, "POPC_BUDGET", Sign(t.budget), t.budget);
    AppendLine(out, "POPC_TAX", Sign(t.tax), t.tax);
    if (t.warExhaustion > 0.0f)
        out += FormatText("%s: %s%.2f\n", CTextDb::GetText("WAREXHAUSTION"), "+",
                          static_cast<double>(t.warExhaustion));
    if (t.clergyApplies && t.clergy != 0.0f)
        AppendLine(out, "POPC_CLERIC", Sign(t.clergy), t.clergy);
    if (t.tariff != 0.0f)
        out += FormatText("%s %s%.2f\n", CTextDb::GetText("BUDGET_TARIFF"), Sign(t.tariff),
                          static_cast<double>(t.tariff));
    if (t.government != 0.0f) AppendLine(out, "POPM_PLURALITY", Sign(t.government), t.government);
    return out;
}
