// Trigger conditions on the evaluated country: its values, its government
// and reforms, its pops, its standing, and who runs it.
#include <cmath>

#include "ai/AIPrefs.h"
#include "core/IdTable.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "core/Random.h"
#include "events/ConsoleLog.h"
#include "events/TriggerArguments.h"
#include "events/GameEvent.h"
#include "events/TriggerConditions.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Culture.h"
#include "world/CultureSet.h"
#include "world/Geography.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Politics.h"
#include "world/Pop.h"
#include "world/Technology.h"
#include "world/PopTypes.h"
#include "world/Province.h"

namespace {


// Rounded to the nearest integer, halves to the even one.
double RoundHalfEven(double v) {
    // Uses the current floating-point rounding mode, which by default gives 2.5 as 2 and 3.5 as 4.
    // Code that changes the mode would change the results of the score conditions and the random
    // threshold.
    return std::nearbyint(v);
}

// The pair 0 and 0 stands for having no ruling party and is answered without a lookup. The cast
// also gives null when the id is unknown or belongs to an object that is not a party, so callers
// must test the result.
const CParty* RulingPartyOf(const CCountry& country) {
    if (country.rulingParty.type == 0 && country.rulingParty.id == 0) return nullptr;
    return dynamic_cast<const CParty*>(FindObjectById(country.rulingParty));
}

// Joins the type and the number into one id, because the lists are searched by that pair and not
// by the bare number.
bool Contains(const CObjectIdList& list, int16_t type, int id) {
    return list.Contains(CObjectId(type, id));
}

} // namespace

// ---- Values ---------------------------------------------------------------

bool CPrestigeTrigger::Evaluate(CCountry& c) {
    // Strictly greater: a prestige of exactly 10 fails a value of 10. The badboy condition below
    // also accepts equality, so the two cannot share one comparison.
    return c.prestige > static_cast<float>(m_Value);
}
int CPrestigeTrigger::GetKeyword() const {
    return KW_prestige;
}

bool CBadboyTrigger::Evaluate(CCountry& c) {
    return c.badboy >= m_Value;
}
int CBadboyTrigger::GetKeyword() const {
    return KW_badboy;
}

bool CManpowerTrigger::Evaluate(CCountry& c) {
    return c.manpower > static_cast<float>(m_Value);
}
int CManpowerTrigger::GetKeyword() const {
    return KW_manpower;
}

bool CMilitaryTrigger::Evaluate(CCountry& c) {
    // The score is rounded first and must then exceed the value. For a value of 10, a score of
    // 10.5 rounds to 10 and fails, while 10.6 rounds to 11 and passes.
    return RoundHalfEven(c.militaryScore) > m_Value;
}
int CMilitaryTrigger::GetKeyword() const {
    return KW_military;
}

bool CIndustryTrigger::Evaluate(CCountry& c) {
    return RoundHalfEven(c.industryScore) > m_Value;
}
int CIndustryTrigger::GetKeyword() const {
    return KW_industry;
}

// Literacy and plurality are kept as fractions; the value is a percentage,
// as the screens show them.
bool CLiteracyTrigger::Evaluate(CCountry& c) {
    // Equality is enough: a literacy of 0.5 becomes 50 and meets a value of 50, while 0.49 does
    // not.
    return c.literacy * 100.0f >= m_Value;
}
int CLiteracyTrigger::GetKeyword() const {
    return KW_literacy;
}

bool CPluralityTrigger::Evaluate(CCountry& c) {
    return c.plurality * 100.0f >= m_Value;
}
int CPluralityTrigger::GetKeyword() const {
    return KW_plurality;
}

bool CCapitalTrigger::Evaluate(CCountry& c) {
    return c.capital == m_Value;
}
int CCapitalTrigger::GetKeyword() const {
    return KW_capital;
}

bool CRulingPartyTrigger::Evaluate(CCountry& c) {
    // Compares the number alone and leaves out the type part of the id, so no party object is
    // looked up.
    return c.rulingParty.id == m_Value;
}
int CRulingPartyTrigger::GetKeyword() const {
    return KW_ruling_party;
}

// ---- Constitution codes -----------------------------------------------------

int CExecutiveDesignationTrigger::Convert(const CToken& t) const {
    // Gives the code that is kept in m_Code and later compared with the country's field. Any word
    // other than these two becomes 0, so an unknown word is not reported but tests for code 0.
    return t.kind == KW_hms_government ? 1 : t.kind == KW_laws_by_decree ? 2 : 0;
}
bool CExecutiveDesignationTrigger::Evaluate(CCountry& c) {
    return c.executiveDesignation == m_Code;
}
int CExecutiveDesignationTrigger::GetKeyword() const {
    return KW_executive_designation;
}

int CPartySystemTrigger::Convert(const CToken& t) const {
    return t.kind == KW_two_party ? 1 : t.kind == KW_one_party ? 2 : 0;
}
bool CPartySystemTrigger::Evaluate(CCountry& c) {
    return c.partySystem == m_Code;
}
int CPartySystemTrigger::GetKeyword() const {
    return KW_party_system;
}

int CNationalValueTrigger::Convert(const CToken& t) const {
    return t.kind == KW_order ? 1 : t.kind == KW_equality ? 2 : 0;
}
bool CNationalValueTrigger::Evaluate(CCountry& c) {
    return c.nationalValue == m_Code;
}
int CNationalValueTrigger::GetKeyword() const {
    return KW_national_value;
}

// ---- Yes/no conditions ------------------------------------------------------

bool CSlaveryTrigger::Evaluate(CCountry& c) {
    return c.slaves == m_Flag;
}
int CSlaveryTrigger::GetKeyword() const {
    return KW_slavery;
}

// `no` asks for the opposite of `yes`.
bool CHiTaxLoTrigger::Evaluate(CCountry& c) {
    // Equal taxes are not "lower for the poor". With both at 20 the comparison is false, so `yes`
    // fails and `no` holds.
    return (c.poorTax < c.richTax) == m_Flag;
}
int CHiTaxLoTrigger::GetKeyword() const {
    return KW_hi_tax_lo;
}

// Looks for one pop whose culture is outside the country's culture set. A country that owns no
// provinces, or has no pops in them, has no minorities, so `no` holds for it.
bool CMinoritiesTrigger::Evaluate(CCountry& c) {
    bool found = false;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops) {
            // Without a culture set no culture is accepted, so the first pop met counts as a
            // minority.
            if (!c.cultures || !c.cultures->Contains(pop->culture)) {
                found = true;
                break;
            }
        }
        // The break above leaves only the loop over pops; this one ends the walk over provinces.
        if (found) break;
    }
    return found == m_Flag;
}
int CMinoritiesTrigger::GetKeyword() const {
    return KW_minorities;
}

// Needs three things at once: a capital that can be found, rebels controlling it, and an average
// militancy above 5, where exactly 5.0 is too low. If one is missing the state is "not pending",
// which satisfies `no`.
bool CPendingRevolutionTrigger::Evaluate(CCountry& c) {
    const CProvince* capital = FindProvince(c.capital);
    const bool pending = capital && capital->controller &&
                         capital->controller->GetIndex() == kCountryRebels &&
                         c.averageMilitancy > 5.0f;
    return pending == m_Flag;
}
int CPendingRevolutionTrigger::GetKeyword() const {
    return KW_pending_revolution;
}

bool CIsGPTrigger::Evaluate(CCountry& c) {
    // Decide picks the country to test: the one named by a tag, or else the evaluated one, whose
    // result is compared with yes or no. It takes a plain function pointer, so the lambda must not
    // capture anything and has to read all it needs from its argument.
    return Decide(c, [](const CCountry& x) { return x.IsGreatPower(); });
}
int CIsGPTrigger::GetKeyword() const {
    return KW_is_GP;
}

bool CCampaignTrigger::Evaluate(CCountry& c) {
    return Decide(c, [](const CCountry& x) { return x.IsElectionCampaign(); });
}
int CCampaignTrigger::GetKeyword() const {
    return KW_campaign;
}

bool CCivilizedTrigger::Evaluate(CCountry& c) {
    // The country keeps the opposite property, so the test negates it; `civilized = no` therefore
    // holds for a primitive country.
    return Decide(c, [](const CCountry& x) { return !x.primitive; });
}
int CCivilizedTrigger::GetKeyword() const {
    return KW_civilized;
}

bool CAtWarTrigger::Evaluate(CCountry& c) {
    return Decide(c, [](const CCountry& x) { return x.IsAtWar(); });
}
int CAtWarTrigger::GetKeyword() const {
    return KW_atwar;
}

bool CAiTrigger::Evaluate(CCountry& c) {
    return Decide(c, [](const CCountry& x) {
        // Asks about the country handed in by Decide, not about c, so that a tag in the script is
        // judged by its own controller.
        return GetControllerKind(x.GetIndex()) == CONTROLLER_COMPUTER;
    });
}
int CAiTrigger::GetKeyword() const {
    return KW_ai;
}

// ---- Named countries ------------------------------------------------------------

bool CIsSatelliteTrigger::Evaluate(CCountry&) {
    const CCountry* named = GetCountryByIndex(m_Country);
    return named && named->IsSatellite();
}
int CIsSatelliteTrigger::GetKeyword() const {
    return KW_is_satellite;
}

bool CIsDominionTrigger::Evaluate(CCountry&) {
    const CCountry* named = GetCountryByIndex(m_Country);
    return named && named->IsDominion();
}
int CIsDominionTrigger::GetKeyword() const {
    return KW_is_dominion;
}

bool CExistsTrigger::Evaluate(CCountry&) {
    // The index is kept from reading, but the country is looked up at each evaluation, so the
    // answer follows the current state of the game.
    if (GetCountryByIndex(m_Country)) return true;
    ConsolePrintf("Country %s does not exist.", GetCountryTagById(m_Country));
    return false;
}
int CExistsTrigger::GetKeyword() const {
    return KW_exists;
}

int CContinentTrigger::Convert(const CToken& t) const {
    // Looks the continent up by the text of the word, where the constitution codes above go by its
    // keyword.
    return FindContinentByName(t.Text());
}
bool CContinentTrigger::Evaluate(CCountry& c) {
    const CProvince* capital = FindProvince(c.capital);
    // A capital that cannot be found fails in the same way as one on another continent, and with
    // the same message.
    if (capital && capital->continent == m_Code) return true;
    ConsolePrintf("The capital of %s is not in desired continent.", c.GetName());
    return false;
}
int CContinentTrigger::GetKeyword() const {
    return KW_continent;
}

// ---- Lists of the country -------------------------------------------------------

bool CTechnologyTrigger::Evaluate(CCountry& c) {
    return Contains(c.techApps, kIdTypeTechnology, m_Value);
}
int CTechnologyTrigger::GetKeyword() const {
    return KW_technology;
}
// An invention event whose trigger names a technology is listed among the
// technology's events (its tooltip), once, when the event file is read.
void CTechnologyTrigger::SetValue(const CToken& token) {
    // Must run first: it stores m_Value, which the technology lookup below uses as the id.
    CNumberTrigger::SetValue(token);
    const CGameEvent* event = FindGameEvent(GetEventId());
    // The link is made only if the event can already be found by its id at this point of the
    // reading and is an invention. Otherwise the condition still works but leaves the technology
    // untouched.
    if (!event || !event->invention) return;
    // An id that is unknown or not a technology gives null here, and no link is made.
    auto* tech = dynamic_cast<CTechItem*>(FindObjectById(CObjectId(kIdTypeTechnology, m_Value)));
    if (tech) tech->triggeredEvents.AddTail(event->GetId());
}

bool CInventionTrigger::Evaluate(CCountry& c) {
    // Inventions are recorded under the event id type, so the value in the script is an event
    // number and not a technology number.
    return Contains(c.inventions, kIdTypeEvent, m_Value);
}
int CInventionTrigger::GetKeyword() const {
    return KW_invention;
}

// One draw per evaluation, before anything else; the country's chance
// modifier of the trigger's event scales the percent.
bool CRandomTrigger::Evaluate(CCountry& c) {
    // Taken even when the threshold makes the outcome certain. Skipping it in such cases would
    // change the numbers that later callers of GameRandom receive.
    const int r = GameRandom();
    double factor = 1.0;
    for (const CEventChance* entry : c.eventChances) {
        // The first entry for the event decides and later ones are ignored. With no entry the
        // factor stays 1 and the percent is used as written.
        if (entry->key == GetEventId()) {
            // The modifier is itself a percentage: 50 gives a factor of 1.5, and -100 gives 0.
            factor = 1.0 + static_cast<double>(entry->chance) * 0.01;
            break;
        }
    }
    // Rounded so that it compares evenly with whole draws. A value of 30 with a modifier of 50
    // gives 45, so the remainders 0 to 44 pass; 35 with the same modifier gives 52.5, which rounds
    // to 52.
    const double threshold = RoundHalfEven(static_cast<double>(m_Value) * factor);
    return static_cast<double>(r % 100) < threshold;
}
int CRandomTrigger::GetKeyword() const {
    return KW_random;
}

// These three never hold.
bool CPoliceBudgetTrigger::Evaluate(CCountry&) {
    return false;
}
int CPoliceBudgetTrigger::GetKeyword() const {
    return KW_police_budget;
}
bool CMajorTrigger::Evaluate(CCountry&) {
    return false;
}
int CMajorTrigger::GetKeyword() const {
    return KW_major;
}
bool CLeaderLoyaltyTrigger::Evaluate(CCountry&) {
    return false;
}
int CLeaderLoyaltyTrigger::GetKeyword() const {
    return KW_leader_loyalty;
}

// ---- Block forms on the country ----------------------------------------------------

bool CWarExhaustionTrigger::Evaluate(CCountry& c) {
    // Index 0 means the block named no country, and the evaluated one is used. A named country
    // that does not exist fails here, unlike in the constitution and policy conditions.
    const CCountry* subject = m_Country == 0 ? &c : GetCountryByIndex(m_Country);
    return subject && subject->warExhaustion >= static_cast<float>(m_Amount);
}
int CWarExhaustionTrigger::GetKeyword() const {
    return KW_war_exhaustion;
}

int CConstitutionTrigger::Convert(const CToken& t) const {
    switch (t.kind) {
    case KW_constitutional_monarchy:
        return 1;
    case KW_monarchy:
        return 2;
    case KW_presidential_dictatorship:
        return 3;
    case KW_proletarian_dictatorship:
        return 4;
    default:
        // Words outside the four cases share code 0, which Evaluate then compares like any other
        // code.
        return 0;
    }
}
bool CConstitutionTrigger::Evaluate(CCountry& c) {
    const CCountry* subject = Subject(c);
    // Subject gives null only when the block names a country that does not exist, and then the
    // condition passes.
    return !subject || subject->government == m_Code;
}
int CConstitutionTrigger::GetKeyword() const {
    return KW_constitution;
}

// `culture` takes a religion and tests the religion.
int CCultureTrigger::Convert(const CToken& t) const {
    return ReligionFromKeyword(t.kind);
}
bool CCultureTrigger::Evaluate(CCountry& c) {
    const CCountry* subject = Subject(c);
    return !subject || subject->religion == m_Code;
}
int CCultureTrigger::GetKeyword() const {
    return KW_culture;
}

// `religion` takes a culture and tests the primary culture.
int CReligionTrigger::Convert(const CToken& t) const {
    // Cultures are found by their text and not by a keyword, so the whole word is passed on.
    return CultureFromName(t.Text());
}
bool CReligionTrigger::Evaluate(CCountry& c) {
    const CCountry* subject = Subject(c);
    // A named country that does not exist fails here, the opposite of the `culture` condition
    // above.
    return subject && subject->GetPrimaryCulture() == m_Code;
}
int CReligionTrigger::GetKeyword() const {
    return KW_religion;
}

int CPolicyTrigger::Convert(const CToken& t) const {
    return PolicyFromToken(t.kind);
}
bool CPolicyTrigger::Evaluate(CCountry& c) {
    const CCountry* subject = Subject(c);
    // This must come before the party is looked up: a missing country passes, while an existing
    // country without a ruling party fails below.
    if (!subject) return true;
    const CParty* party = RulingPartyOf(*subject);
    return party && party->HasPolicy(m_Code);
}
int CPolicyTrigger::GetKeyword() const {
    return KW_policy;
}

int CGovernmentTrigger::Convert(const CToken& t) const {
    return IdeologyFromKeyword(t.kind);
}
bool CGovernmentTrigger::Evaluate(CCountry& c) {
    const CCountry* subject = Subject(c);
    if (!subject) return true;
    const CParty* party = RulingPartyOf(*subject);
    // Compares the ideology of the ruling party, not the government field, which the constitution
    // condition uses.
    return party && party->ideology == m_Code;
}
int CGovernmentTrigger::GetKeyword() const {
    return KW_government;
}

// A flag not in the country's table is added with 0 before the comparison.
bool CLocalFlagTrigger::Evaluate(CCountry& c) {
    CAIPrefs* prefs = AiPrefsOf(c);
    // A country without AI preferences has no flag table, so the condition fails and nothing is
    // added.
    return prefs && FlagAtLeast(prefs->GetFlags(), m_Name, m_Value);
}
int CLocalFlagTrigger::GetKeyword() const {
    return KW_local_flag;
}

// ---- Pop majority -------------------------------------------------------------------

namespace {

// The result serves twice: it bounds the valid codes, and Majority returns it to say that no group
// has any people.
int BucketCount(int kind) {
    switch (kind) {
    case CPopMajorityTrigger::kIdeology:
        return kIdeologyCount;
    case CPopMajorityTrigger::kReligion:
        return kReligionCount;
    case CPopMajorityTrigger::kPopType:
        return kPopTypeSlots;
    case CPopMajorityTrigger::kCulture:
        return kCultureCount;
    default:
        return 0;
    }
}

// The default case stands for culture. Majority has already left for a kind without buckets, so
// kNone does not get this far.
int BucketOf(const CPop& pop, int kind) {
    switch (kind) {
    case CPopMajorityTrigger::kIdeology:
        return pop.ideology;
    case CPopMajorityTrigger::kReligion:
        return pop.religion;
    case CPopMajorityTrigger::kPopType:
        return pop.type;
    default:
        return pop.culture;
    }
}

} // namespace

void CPopMajorityTrigger::SetValue(const CToken& token) {
    // Cleared first, so that a word that matches nothing leaves kNone, for which Evaluate fails.
    m_Kind = kNone;
    m_Value = 0;
    // The first match wins, so a word that is both a keyword and a culture name is taken as the
    // keyword. Each lookup has its own value for a miss: kPopTypeSlots for pop types and 0 for
    // cultures. The tests cannot be made alike.
    if (const int v = IdeologyFromKeyword(token.kind); v != kIdeologyNone) {
        m_Kind = kIdeology;
        m_Value = v;
    } else if (const int r = ReligionFromKeyword(token.kind); r != kReligionNone) {
        m_Kind = kReligion;
        m_Value = r;
    } else if (const int t = PopTypeFromKeyword(token.kind); t != kPopTypeSlots) {
        m_Kind = kPopType;
        m_Value = t;
    } else if (const int c = CultureFromName(token.Text()); c != 0) {
        m_Kind = kCulture;
        m_Value = c;
    }
}

// Finds the largest group, which need not be more than half of the people. Each pop adds its size
// to one bucket, and the fullest bucket gives the answer.
int CPopMajorityTrigger::Majority(const CCountry& country, int kind) {
    const int count = BucketCount(kind);
    if (count == 0) return 0;
    // One array serves all kinds, so kCultureCount must not be smaller than any other bucket
    // count. A larger ideology, religion or pop type count would write past its end.
    float sums[kCultureCount] = {};
    for (int id : country.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        for (const CPop* pop : p->pops) {
            const int bucket = BucketOf(*pop, kind);
            // Pops with a code outside the range are left out of the sums.
            if (bucket >= 0 && bucket < count) sums[bucket] += pop->size;
        }
    }
    int best = count;
    float bestSum = 0.0f;
    for (int i = 0; i < count; ++i) {
        // On a tie the lower code stays: sums of 300, 500 and 500 give index 1. If no bucket rises
        // above 0, best keeps the value count, which is one past the last code.
        if (sums[i] > bestSum) {
            best = i;
            bestSum = sums[i];
        }
    }
    return best;
}

bool CPopMajorityTrigger::Evaluate(CCountry& c) {
    return m_Kind != kNone && Majority(c, m_Kind) == m_Value;
}
int CPopMajorityTrigger::GetKeyword() const {
    return KW_pop_majority;
}

// ---- Reform levels ----------------------------------------------------------------------

namespace {

int SocialLevel(const CToken& t) {
    switch (t.kind) {
    case KW_trinkets:
        return 1;
    case KW_low:
        return 2;
    case KW_acceptable:
        return 3;
    case KW_good:
        return 4;
    default:
        return 0;
    }
}

// The -1 marks a reform that is not a welfare one. ConvertLevel uses it to refuse a keyword, and
// Evaluate to avoid indexing the welfare array with it.
int WelfareSlot(int reform) {
    switch (reform) {
    case KW_minimum_wages:
        return WELFARE_MINIMUM_WAGES;
    case KW_safety_regulations:
        return WELFARE_SAFETY_REGULATIONS;
    case KW_health_care:
        return WELFARE_HEALTH_CARE;
    case KW_unemployment_subsidies:
        return WELFARE_UNEMPLOYMENT_SUBSIDIES;
    case KW_pension_funds:
        return WELFARE_PENSION_FUNDS;
    default:
        return -1;
    }
}

// The level a text gives for the reform; false for a reform outside the list.
bool ConvertLevel(int reform, const CToken& t, int& level) {
    switch (reform) {
    case KW_voting_rights:
        level = t.kind == KW_landed ? 1 : t.kind == KW_wealth ? 2 : t.kind == KW_suffrage ? 3 : 0;
        return true;
    case KW_press_rights:
        level = t.kind == KW_censorship ? 1 : t.kind == KW_free_press ? 2 : 0;
        return true;
    case KW_political_parties:
        level = t.kind == KW_right_to_ban ? 1 : t.kind == KW_all_allowed ? 2 : 0;
        return true;
    case KW_trade_unions:
        level = t.kind == KW_non_socialist ? 1
                : t.kind == KW_all         ? 2
                : t.kind == KW_socialist   ? 3
                                           : 0;
        return true;
    case KW_public_meetings:
        level = t.kind == KW_yes ? 1 : 0;
        return true;
    case KW_maximum_workhours: {
        const int hours = t.GetInt();
        // Fewer hours mean a higher level, one for every two hours below 16: 14 gives 1, 12 gives
        // 2, 8 gives 4. An odd 13 is cut down to 1. Zero and negative numbers are kept as the
        // level itself.
        level = hours <= 0 ? hours : (16 - hours) / 2;
        return true;
    }
    default:
        // Returns before level is written, so the caller can keep what it had.
        if (WelfareSlot(reform) < 0) return false;
        level = SocialLevel(t);
        return true;
    }
}

} // namespace

int CReformTrigger::Read(CParser& parser) {
    return ReadTriggerArguments(parser, [&](const CToken& key, const CToken& value) {
        if (key.kind == KW_type) {
            // The type has to stand before the level in the block, because the same word is
            // converted by the rules of the reform known at that moment.
            m_Reform = value.kind;
        } else if (key.kind == KW_level) {
            int level = 0;
            // An unknown reform leaves m_Level as it was.
            if (ConvertLevel(m_Reform, value, level)) m_Level = level;
        }
    });
}

bool CReformTrigger::Evaluate(CCountry& c) {
    switch (m_Reform) {
    case KW_voting_rights:
        return c.votingRights >= m_Level;
    case KW_press_rights:
        return c.pressRights >= m_Level;
    case KW_political_parties:
        return c.politicalParties >= m_Level;
    case KW_trade_unions:
        return c.tradeUnions >= m_Level;
    case KW_public_meetings:
        // Exact, unlike the other reforms: `no` gives level 0, and "at least 0" would hold for
        // every country, so `no` could not be asked for.
        return (c.publicMeetings ? 1 : 0) == m_Level;
    case KW_maximum_workhours:
        return c.maximumWorkhours >= m_Level;
    default: {
        const int slot = WelfareSlot(m_Reform);
        // A keyword that is no known reform has slot -1 and fails; the check must stay in front of
        // the array access.
        return slot >= 0 && c.welfare[slot] >= m_Level;
    }
    }
}
int CReformTrigger::GetKeyword() const {
    return KW_reform;
}
