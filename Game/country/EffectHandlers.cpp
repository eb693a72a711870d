// The country's handlers of elections, party effects, prestige, leadership,
// literacy, religion, flag, rebel spawn rates and diplomatic standing.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/CommandEvents.h"
#include "world/FlagSprite.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/CommandHandlers.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"

namespace {

// Party messages carry the bare number; this type completes it to an object id that can be
// compared with the entries of the party lists.
constexpr int16_t kIdTypeParty = 9;
constexpr int kIdClearDoubleVoting = 397;
constexpr int kIdAddDoubleVoting = 398;
constexpr int kIdSetRulingParty = 399;
// This id and the next two arrive at one handler, OnValueEffect, which tells them apart by the
// message id.
constexpr int kIdAddPrestige = 411;
constexpr int kIdLeadership = 412;
constexpr int kIdLiteracy = 413;
constexpr int kElectionSound = 25;
constexpr int kElectionDay = 270;
constexpr int kReligions = 32;
// Bounds both the ideology stored in a party and the index into a country's rebelSpawnRates: 0 to
// 6 are valid.
constexpr int kIdeologies = 7;
constexpr int kFlagNameWidth = 64;
constexpr int kNoticeOurElectedParty = 68;
constexpr int kNoticeOurRulingParty = 67;
constexpr int kNoticeForeignRulingParty = 69;
constexpr int kDecreeMilitancy = 2;
constexpr int kField = kEventHeaderSize;

CObjectId PartyId(int32_t number) {
    return CObjectId(kIdTypeParty, number);
}

bool Holds(const CObjectIdList& list, const CObjectId& id) {
    for (const CObjectId& entry : list)
        if (entry == id) return true;
    return false;
}

// Nearest integer, halves to the even neighbour.

template <typename F> void ForEachOwnedPop(CCountry& c, F f) {
    // Unknown provinces and empty pop entries are skipped, so f gets a real pop. It runs while the
    // province's pop list is being walked and must not add to or remove from that list.
    for (int id : c.ownedProvinces)
        if (CProvince* p = FindProvince(id))
            for (CPop* pop : p->pops)
                if (pop) f(*pop);
}

float Clamp10(float v) {
    return std::clamp(v, 0.0f, 10.0f);
}

int OnCampaignStart(CCountry& c, CZUEvent*) {
    // OnSetRulingParty counts its 270 days from this date to recognise an election day.
    c.lastCampaignStart = popsupport::Today();
    return kEventTaken;
}

// Only where the simulation runs: the best weighted vote wins, a later
// party that beats the winner does not make the winner the runner-up.
int OnHoldElection(CCountry& c, CZUEvent*) {
    // The count draws random numbers and broadcasts its outcome, so machines that do not simulate
    // must not run it: they would draw their own results.
    if (!HookSimulationAllowed()) return kEventTaken;
    float best = 0.0f, second = 0.0f;
    CObjectId winner, runnerUp;
    for (const CObjectId& id : c.dormantParties) {
        CParty* party = id.type == kIdTypeParty ? FindParty(id.id) : nullptr;
        // Bans are checked per country, while availability is asked of the party itself. A party
        // refused here draws no random number.
        if (!party || !party->IsAvailable() || Holds(c.bannedParties, id)) continue;
        const float votes = c.GetPartyVoteShare(id);
        const int f = GameRandom() % 30;
        // The share is weighted by chance: f = 0 gives a factor of 1.15, f = 15 gives 1 and f = 29
        // gives 0.86. A share of 40 therefore counts as 34.4 to 46.
        const float x = (1.0f + float(15 - f) * 0.01f) * votes;
        // Both marks start at zero and the tests are strict, so a party without votes can be
        // neither winner nor runner-up. A later party that equals the best value takes the second
        // place if it beats the current runner-up.
        if (x > best) {
            best = x;
            winner = id;
        } else if (x > second) {
            second = x;
            runnerUp = id;
        }
    }
    // If no party got a vote, nothing is broadcast and the ruling party stays.
    if (!winner.IsNull()) {
        const CObjectId self(kIdTypeCountry, c.GetIndex());
        // The clearing goes out ahead of the additions; the other way round it would wipe the
        // entries just added.
        BroadcastEvent(new CSimpleEvent(kIdClearDoubleVoting, self));
        BroadcastEvent(new CValueEvent(kIdAddDoubleVoting, self, winner.id));
        if (!runnerUp.IsNull()) BroadcastEvent(new CValueEvent(kIdAddDoubleVoting, self, runnerUp.id));
        // The trailing 1 is the flag byte that OnSetRulingParty tests: being non-zero, it spares
        // the country the unrest of an appointed government.
        BroadcastEvent(new CPolicyEvent(kIdSetRulingParty, self, winner.id, 1));
    }
    if (c.IsLocalHuman()) PlayCountrySound(kElectionSound);
    return kEventTaken;
}

int OnClearDoubleVotingParties(CCountry& c, CZUEvent*) {
    c.doubleVotingParties.RemoveAll();
    return kEventTaken;
}

int OnAddDoubleVotingParty(CCountry& c, CZUEvent* m) {
    c.doubleVotingParties.AddTail(PartyId(m->GetInt(kField)));
    return kEventTaken;
}

int OnSetRulingParty(CCountry& c, CZUEvent* m) {
    const CObjectId id = PartyId(m->GetInt(CPolicyEvent::kValueOffset));
    const uint8_t flag = m->GetByte(CPolicyEvent::kFlagOffset);
    CParty* party = FindParty(id.id);
    // Kept to tell at the end whether the party really changed, since the assignment below
    // overwrites it.
    const CObjectId before = c.rulingParty;
    // A zero flag marks a change made without an election. Designation 1 raises militancy and
    // consciousness by 1, designation 2 by 2; a pop at 9.5 stops at 10.
    if (flag == 0 && (c.executiveDesignation == 1 || c.executiveDesignation == 2)) {
        const float rise = c.executiveDesignation == 2 ? float(kDecreeMilitancy) : 1.0f;
        ForEachOwnedPop(c, [rise](CPop& pop) {
            pop.SetMilitancy(Clamp10(pop.militancy + rise));
            pop.SetConsciousness(Clamp10(pop.consciousness + rise));
        });
    }
    // The match is exact: a change on day 269 or 271 after the campaign start is not treated as an
    // election result.
    const bool electionDay = popsupport::Today().DayCount() - c.lastCampaignStart.DayCount() == kElectionDay;
    if (electionDay && c.government == 0 && party) {
        // The anger of pops whose ideology differs from the winner's shrinks as plurality grows:
        // 0.2 gives a rise of 1.2, and 1 gives none.
        const float g = (1.0f - c.plurality) * 1.5f;
        ForEachOwnedPop(c, [&](CPop& pop) {
            if (pop.ideology != party->ideology) pop.SetMilitancy(Clamp10(pop.militancy + g));
        });
    }
    if (party && !Holds(c.bannedParties, id)) {
        // A party of another country ends the handler here, before the notice, the slider clamp
        // and the cut of the reserves.
        if (party->country != c.GetIndex()) return kEventTaken;
        c.rulingParty = id;
        // A party that takes office while unavailable is moved from the slept to the woken list.
        if (!party->IsAvailable()) {
            c.sleptParties.Remove(id);
            c.wokenParties.AddTail(id);
        }
        const int kind = !c.IsLocalHuman() ? kNoticeForeignRulingParty
                         : electionDay     ? kNoticeOurElectedParty
                                           : kNoticeOurRulingParty;
        ShowCountryNotice(kind, c.GetIndex(), std::string(), party->GetName());
    }
    // Looked up again from the stored id, so the cached pointer matches rulingParty even when the
    // requested party was banned or not found.
    c.rulingPartyObject = FindParty(c.rulingParty.id);
    c.ClampBudgetSliders();
    // The interface is refreshed for the local player alone, after a real change, and if that
    // service has been installed.
    if (c.IsLocalHuman() && c.rulingParty != before && CountryServices().refreshBudgetSliders)
        CountryServices().refreshBudgetSliders();
    // Outside war the reserves are cut to what the new party's military
    // policy allows.
    if (!c.IsAtWar()) c.mobilization = std::min(c.mobilization, c.GetMaxReserves());
    return kEventTaken;
}

int OnSetPartyIdeology(CCountry&, CZUEvent* m) {
    if (CParty* party = FindParty(m->GetInt(kField))) {
        const float v = m->GetFloat(kField + 4);
        // The ideology travels as a float. A non-finite value becomes -1, which the range test
        // refuses, so it is never converted to an integer; 2.6 becomes 3 and 2.5 becomes 2.
        const int ideology = std::isfinite(v) ? RoundEven(v) : -1;
        if (ideology >= 0 && ideology < kIdeologies) party->ideology = ideology;
    }
    return kEventTaken;
}

int OnSetPartyPolicy(CCountry&, CZUEvent* m) {
    CParty* party = FindParty(m->GetInt(kField));
    const float v = m->GetFloat(kField + 4);
    // The limit on the magnitude keeps the rounding to an integer well within range; NaN and
    // infinity are dropped too.
    if (!party || !std::isfinite(v) || std::fabs(v) > 1000.0f) return kEventTaken;
    const int p = RoundEven(v);
    // One number selects both the field and its value. The ranges do not overlap and the number is
    // stored unshifted: 12 makes citizenshipPolicy 12, while 18 or a negative number matches no
    // branch.
    if (p >= 0 && p <= 3) party->economicPolicy = p;
    else if (p <= 5 && p >= 4) party->tradePolicy = p;
    else if (p >= 6 && p <= 9) party->religiousPolicy = p;
    else if (p >= 10 && p <= 13) party->citizenshipPolicy = p;
    else if (p >= 14 && p <= 17) party->warPolicy = p;
    return kEventTaken;
}

int OnValueEffect(CCountry& c, CZUEvent* m) {
    const float amount = m->GetFloat(CAddPrestigeEvent::kAmountOffset);
    if (!std::isfinite(amount)) return kEventTaken;
    switch (m->GetId()) {
    case kIdAddPrestige:
        // The flag byte belongs to the prestige message and is read in this case alone.
        c.AddPrestigeModified(amount, m->GetByte(CAddPrestigeEvent::kFlagOffset) != 0, false,
                              false);
        break;
    case kIdLeadership:
        c.AddLeadership(amount);
        break;
    case kIdLiteracy:
        // Literacy is a fraction: 0.95 plus 0.1 stops at 1.
        c.literacy = std::min(c.literacy + amount, 1.0f);
        break;
    default:
        break;
    }
    return kEventTaken;
}

// The manpower pool grows by a whole amount (93), up to the country's cap.
int OnAddManpower(CCountry& c, CZUEvent* m) {
    c.AddManpower(static_cast<float>(m->GetInt(kField)));
    return kEventTaken;
}

int OnSetReligion(CCountry& c, CZUEvent* m) {
    const int religion = m->GetInt(kField);
    if (religion >= 0 && religion < kReligions) c.religion = religion;
    return kEventTaken;
}

int OnSetFlagName(CCountry& c, CZUEvent* m) {
    // The text ends inside its 64 bytes; a longer one is cut there.
    c.SetFlagSuffix(m->GetText(kField, kFlagNameWidth).c_str());
    // The suffix is set first, then the sprite, then the units' flags, and the country is told
    // last, so each step finds the new name in place.
    SetFlagSprite(c);
    for (CUnit* u : c.units)
        if (u) u->ReloadFlag();
    c.OnFlagChanged();
    return kEventTaken;
}

int OnRebelSpawnRateEffect(CCountry& c, CZUEvent* m) {
    const int ideology = m->GetInt(kField);
    // The change is given in hundredths: a value of 25 adds 0.25 to the rate of that ideology.
    const float v = m->GetFloat(kField + 4);
    if (ideology >= 0 && ideology < kIdeologies && std::isfinite(v))
        c.rebelSpawnRates[ideology] += v * 0.01f;
    return kEventTaken;
}

// Country X's record toward this country gets the military access.
int OnAccessEffect(CCountry& c, CZUEvent* m) {
    CCountry* x = GetCountryByIndex(m->GetInt(kField));
    if (x && x->relationTable)
        if (CRelation* r = x->relationTable->Get(c.GetIndex())) r->militaryAccess = 1;
    return kEventTaken;
}

// The guarantee toward X dates from ten years ago: no longer recent.
int OnBreakGuaranteeEffect(CCountry& c, CZUEvent* m) {
    if (!c.relationTable) return kEventTaken;
    // This is the country's own record toward X; what X holds about this country is left alone.
    if (CRelation* r = c.relationTable->Get(m->GetInt(kField))) {
        CDate date = popsupport::Today();
        date.year -= 10;
        r->guaranteed = date;
    }
    return kEventTaken;
}

} // namespace

void InstallEffectHandlers() {
    CountryHandler* slot = CountryHandlers().slot;
    slot[44] = &OnBreakGuaranteeEffect;
    slot[55] = &OnSetReligion;
    slot[143] = &OnSetFlagName;
    slot[146] = &OnAddManpower;
    slot[171] = &OnRebelSpawnRateEffect;
    // A single slot serves the prestige, leadership and literacy messages.
    slot[213] = &OnValueEffect;
    slot[216] = &OnAccessEffect;
    slot[222] = &OnCampaignStart;
    slot[223] = &OnHoldElection;
    slot[224] = &OnAddDoubleVotingParty;
    slot[225] = &OnClearDoubleVotingParties;
    slot[226] = &OnSetRulingParty;
    slot[227] = &OnSetPartyIdeology;
    slot[228] = &OnSetPartyPolicy;
}

void InstallCommandHandlers() {
    // Each installer writes pointers into the shared handler table. If two of them named the same
    // slot, the later call would win.
    InstallEconomyHandlers();
    InstallEffectHandlers();
    InstallEffectUnitHandlers();
    InstallForceHandlers();
    InstallLifecycleHandlers();
}
