// Which reform levels a country may choose now, and the reason when not:
// political reforms by government with exemptions for the ruling party's
// ideology, social reforms by the ruling party's economic policy.
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "world/Country.h"
#include "world/Party.h"
#include "world/Policy.h"

namespace {

// The position of an entry is the number compared with the country's government, so inserting one
// in the middle would move the rules below to other governments.
enum Government {
    kDemocracy = 0,
    kConstitutionalMonarchy,
    kMonarchy,
    kPresidentialDictatorship,
    kProletarianDictatorship
};
// Compared by number with the party's ideology, so here too the order matters; no entry may become
// -1, which Exempt uses for none.
enum Ideology {
    kReactionary = 0,
    kConservative,
    kLiberal,
    kAnarchoLiberal,
    kSocialist,
    kCommunist,
    kFascist
};

const CParty* RulingPartyOf(const CCountry& c) {
    // The type test comes before the lookup because the cast below relies on the id naming a
    // party.
    if (c.rulingParty.type != kIdTypeParty) return nullptr;
    return static_cast<const CParty*>(FindObjectById(c.rulingParty));
}

// The ruling party's ideology is one of the two given (-1 for none).
bool Exempt(const CCountry& c, int a, int b = -1) {
    // Without a ruling party nothing is exempt and the government rules apply in full.
    const CParty* p = RulingPartyOf(c);
    return p && (p->ideology == a || p->ideology == b);
}

// One rule: under this government the level is refused with the key.
struct Rule {
    int government;
    const char* key;
};

// The key of the first rule that refuses, or null.
const char* FirstRefusal(const CCountry& c, std::initializer_list<Rule> rules) {
    // A government that no rule names passes, so a new government is allowed everywhere this is
    // used until a rule is added for it.
    for (const Rule& r : rules)
        if (c.government == r.government) return r.key;
    return nullptr;
}

// Null means the level may be chosen. The exemption is tested before the government and so
// overrides its rules: a democracy is refused level 0 under a conservative party, but not under a
// communist one.
const char* VotingRightsKey(const CCountry& c, int level) {
    switch (level) {
    case 0:
        if (Exempt(c, kReactionary, kCommunist)) return nullptr;
        return FirstRefusal(
            c, {{kDemocracy, "INVALID_FOR_DEMO"}, {kConstitutionalMonarchy, "INVALID_FOR_CM"}});
    case 1:
        // Communists are not exempt here as they are at level 0, so a proletarian dictatorship
        // under them may choose 0 but neither 1 nor 2.
        if (Exempt(c, kReactionary)) return nullptr;
        return FirstRefusal(
            c, {{kDemocracy, "INVALID_FOR_DEMO"}, {kProletarianDictatorship, "INVALID_FOR_PROLD"}});
    case 2:
        return FirstRefusal(c, {{kProletarianDictatorship, "INVALID_FOR_PROLD"}});
    default:
        return nullptr;
    }
}

// Level 1 has no case and is open to every government.
const char* PressRightsKey(const CCountry& c, int level) {
    switch (level) {
    case 0:
        if (Exempt(c, kReactionary, kCommunist)) return nullptr;
        return FirstRefusal(c, {{kDemocracy, "INVALID_FOR_DEMO"}});
    case 2:
        // No ideology lifts this refusal, unlike the one at level 0.
        return FirstRefusal(c, {{kProletarianDictatorship, "INVALID_FOR_PROLD"},
                                {kPresidentialDictatorship, "INVALID_FOR_PRESD"}});
    default:
        return nullptr;
    }
}

const char* PoliticalPartiesKey(const CCountry& c, int level) {
    switch (level) {
    case 0:
        // Works the other way round from the other rules: one government is admitted and the rest
        // are refused, whatever the ruling party.
        return c.government == kMonarchy ? nullptr : "ONLY_VALID_FOR_MON";
    case 1:
        if (Exempt(c, kReactionary, kCommunist)) return nullptr;
        return FirstRefusal(c, {{kDemocracy, "INVALID_FOR_DEMO"}});
    default:
        return nullptr;
    }
}

// Level 1 is open to every government, which leaves a monarchy 0 and 1 and a democracy without the
// exemption 1 and up.
const char* TradeUnionsKey(const CCountry& c, int level) {
    switch (level) {
    case 0:
        if (Exempt(c, kReactionary)) return nullptr;
        return FirstRefusal(c, {{kDemocracy, "INVALID_FOR_DEMO"}});
    case 2:
    case 3:
        return FirstRefusal(c, {{kMonarchy, "INVALID_FOR_MON"}});
    default:
        return nullptr;
    }
}

// The ruling party plays no part here: a democracy is refused level 0 even under reactionaries.
const char* PublicMeetingsKey(const CCountry& c, int level) {
    return level == 0 ? FirstRefusal(c, {{kDemocracy, "INVALID_FOR_DEMO"}}) : nullptr;
}

// Social reforms: laissez faire refuses a raise, state capitalism and the
// planned economy refuse a cut; keeping the level is always allowed.
const char* SocialKey(const CCountry& c, int current, int level) {
    // With no ruling party found there is no policy to object, so any level passes.
    const CParty* p = RulingPartyOf(c);
    if (!p) return nullptr;
    // Tested first and returns either way, so a party with this policy never reaches the test
    // below. From level 2 it refuses 3 and permits 2 and 1, while the two policies below refuse 1
    // and permit 2 and 3.
    if (p->HasPolicy(kPolicyLaissezFaire)) return level > current ? "INVALID_FOR_LAISSEZ" : nullptr;
    if (p->HasPolicy(kPolicyStateCapitalism) || p->HasPolicy(kPolicyPlannedEconomy))
        return level < current ? "INVALID_FOR_STATE_PLANNED" : nullptr;
    return nullptr;
}

// Null is passed through, so the refusal methods return null exactly when there is no key to look
// up.
const char* Localised(const char* key) {
    return key ? CTextDb::GetText(key) : nullptr;
}

} // namespace

// The Allowed and Refusal methods of a reform call the same key function, so the answer and the
// reason cannot disagree; a changed rule belongs in the key function, not here.
bool CCountry::IsVotingRightsAllowed(int level) const {
    return !VotingRightsKey(*this, level);
}
bool CCountry::IsPressRightsAllowed(int level) const {
    return !PressRightsKey(*this, level);
}
bool CCountry::IsPoliticalPartiesAllowed(int level) const {
    return !PoliticalPartiesKey(*this, level);
}
bool CCountry::IsTradeUnionsAllowed(int level) const {
    return !TradeUnionsKey(*this, level);
}
bool CCountry::IsPublicMeetingsAllowed(int level) const {
    return !PublicMeetingsKey(*this, level);
}
// The current level for work hours comes from its own field, while the other social reforms take
// theirs from the welfare array.
bool CCountry::IsWorkhoursAllowed(int level) const {
    return !SocialKey(*this, maximumWorkhours, level);
}
// The welfare slot must be the one used in the matching Refusal method, since SocialKey compares
// the wanted level with whatever current level it is given.
bool CCountry::IsMinimumWagesAllowed(int level) const {
    return !SocialKey(*this, welfare[WELFARE_MINIMUM_WAGES], level);
}
bool CCountry::IsSafetyRegulationsAllowed(int level) const {
    return !SocialKey(*this, welfare[WELFARE_SAFETY_REGULATIONS], level);
}
bool CCountry::IsHealthCareAllowed(int level) const {
    return !SocialKey(*this, welfare[WELFARE_HEALTH_CARE], level);
}
bool CCountry::IsUnemploymentSubsidiesAllowed(int level) const {
    return !SocialKey(*this, welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES], level);
}
bool CCountry::IsPensionFundsAllowed(int level) const {
    return !SocialKey(*this, welfare[WELFARE_PENSION_FUNDS], level);
}

// Gives the text for display, or null if the level is allowed; callers must test for null before
// using it.
const char* CCountry::VotingRightsRefusal(int level) const {
    return Localised(VotingRightsKey(*this, level));
}
const char* CCountry::PressRightsRefusal(int level) const {
    return Localised(PressRightsKey(*this, level));
}
const char* CCountry::PoliticalPartiesRefusal(int level) const {
    return Localised(PoliticalPartiesKey(*this, level));
}
const char* CCountry::TradeUnionsRefusal(int level) const {
    return Localised(TradeUnionsKey(*this, level));
}
const char* CCountry::PublicMeetingsRefusal(int level) const {
    return Localised(PublicMeetingsKey(*this, level));
}
// Passes the same current level as IsWorkhoursAllowed, so keeping the present hours gives no
// reason.
const char* CCountry::WorkhoursRefusal(int level) const {
    return Localised(SocialKey(*this, maximumWorkhours, level));
}
const char* CCountry::MinimumWagesRefusal(int level) const {
    return Localised(SocialKey(*this, welfare[WELFARE_MINIMUM_WAGES], level));
}
const char* CCountry::SafetyRegulationsRefusal(int level) const {
    return Localised(SocialKey(*this, welfare[WELFARE_SAFETY_REGULATIONS], level));
}
const char* CCountry::HealthCareRefusal(int level) const {
    return Localised(SocialKey(*this, welfare[WELFARE_HEALTH_CARE], level));
}
const char* CCountry::UnemploymentSubsidiesRefusal(int level) const {
    return Localised(SocialKey(*this, welfare[WELFARE_UNEMPLOYMENT_SUBSIDIES], level));
}
const char* CCountry::PensionFundsRefusal(int level) const {
    return Localised(SocialKey(*this, welfare[WELFARE_PENSION_FUNDS], level));
}
