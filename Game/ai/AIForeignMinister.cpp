/*
 * Weighs other countries and answers their proposals for the computer's country. The answers share
 * one pattern: plain refusals and sure acceptances (a folding human, an overlord) return first,
 * then relations, strengths, badboy and preferences add up to a percent chance for Draw. Draw
 * takes its number from the game's random stream, so an early return leaves the stream untouched.
 * FindWorstEnemy keeps its result in a member, and WantsAllianceWith runs it before it decides;
 * DecidePeace also remembers the last offer it weighed.
 */
#include "ai/AIForeignMinister.h"

#include <algorithm>
#include <iterator>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AICountryOps.h"
#include "ai/AIDiplomacyQueries.h"
#include "ai/AIPrefs.h"
#include "core/CommandEvents.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "country/AIEvaluations.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/Province.h"
#include "world/State.h"

using namespace fm;

CAIForeignMinister::CAIForeignMinister(CAIAgent* parent) : CAISubAgent(parent) {
    for (int& r : m_Ranks)
        r = kCountryCount;
}

// ---------------------------------------------------------------------------
// Shared evaluations

int CAIForeignMinister::FindWorstEnemy() {
    // Scores each country below kRebels and keeps the highest. Only a strictly higher score
    // replaces the best, so the lowest index wins a tie.
    const CCountry& us = Us();
    const CAIPrefs* prefs = PrefsOf(us);
    const CParty* ours = us.rulingPartyObject;
    int best = 0;
    int worst = 0;
    // The owners of our national provinces, found in one walk: by index,
    // each the country at its index.
    bool holds[kRebels] = {};
    for (int p : us.nationalProvinces) {
        const CProvince* province = FindProvince(p);
        if (!province || !province->owner) continue;
        const int holder = province->owner->GetIndex();
        if (holder >= 0 && holder < kRebels && CountryAt(holder) == province->owner) holds[holder] = true;
    }
    // What our preferences say of each country (the first entry of it
    // counts): the combat value less half the befriend value.
    int preference[kRebels] = {};
    if (prefs) {
        bool named[kRebels] = {};
        for (const CountryValue& e : prefs->combat)
            if (e.country >= 0 && e.country < kRebels && !named[e.country]) {
                named[e.country] = true;
                preference[e.country] = e.value;
            }
        // Cleared between the lists so that a country named in both gets both values: combat 40
        // and befriend 30 give 40 - 15 = 25.
        std::fill(std::begin(named), std::end(named), false);
        for (const CountryValue& e : prefs->befriend)
            if (e.country >= 0 && e.country < kRebels && !named[e.country]) {
                named[e.country] = true;
                preference[e.country] += static_cast<int>(-static_cast<float>(e.value) / 2.0f);
            }
    }
    // Our record toward each country, read once: at war and the relation.
    const CRelationTable* table = us.GetRelationTable();
    const int u = us.GetIndex();
    for (int i = 0; i < kRebels; ++i) {
        const CCountry* c = CountryAt(i);
        if (!c) continue;
        const CRelation* record = table ? table->Get(i) : nullptr;
        float b = 1.0f;
        // An enemy at war starts from 1001 instead of 1 and adds its divisions, which puts it far
        // above a country at peace: 30 divisions and a relation of -100 give 1131, while the same
        // relation in peace gives 101. Rebels count as at war with everyone but themselves.
        if (i != u && (u == kRebels || (record && record->atWar))) {
            b = 1001.0f;
            for (const CUnit* unit : c->units)
                if (unit) b += static_cast<float>(unit->DivisionCount());
        }
        int d = static_cast<int>(b - (record ? record->GetValue() : 0.0f));
        if (Borders(us, i)) d += 50;
        d += 10 * IdeologyDifference(us, *c);
        const CParty* theirs = c->rulingPartyObject;
        if (ours && theirs) {
            if (ours->religiousPolicy == kPolicyMoralism &&
                (theirs->religiousPolicy == kPolicyAtheism || ours->religion != theirs->religion))
                d += 25;
            if (ours->religiousPolicy == kPolicyAtheism &&
                theirs->religiousPolicy == kPolicyMoralism)
                d += 15;
        }
        // Counted once however many of our national provinces the country owns. It takes both our
        // revanchism and a great power to make it 100; otherwise it is 25.
        if (holds[i]) d += us.revanchism && c->IsGreatPower() ? 100 : 25;
        d += preference[i];
        if (d > best) {
            best = d;
            worst = i;
        }
    }
    // The best score starts at 0, so when no country scores above 0 the answer is kNobodyWorst and
    // not index 0.
    m_WorstEnemy = best > 0 ? worst : kNobodyWorst;
    NullLog("The worst enemy for %s is %s", us.GetName(),
            CountryAt(m_WorstEnemy) ? CountryAt(m_WorstEnemy)->GetName() : "");
    return m_WorstEnemy;
}

// Percent of the country's own provinces that another country controls, over home provinces,
// colonies or both. Setting both flags leaves no province to count and gives 0.
int CAIForeignMinister::OccupiedShare(const CCountry& country, bool onlyHome, bool onlyColonial) {
    int owned = 0;
    int held = 0;
    for (int id : country.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (!p || p->owner != &country) continue;
        const bool colonial = p->state && p->state->IsColony();
        if ((onlyHome && colonial) || (onlyColonial && !colonial)) continue;
        ++owned;
        if (p->controller != &country) ++held;
    }
    // A country that owns none of them has nothing occupied.
    if (owned == 0) return 0;
    // Halves go to the even number: one province of eight is 12.5 and gives 12, three of eight is
    // 37.5 and gives 38.
    return RoundHalfEven(100.0f * static_cast<float>(held) / static_cast<float>(owned));
}

// ---------------------------------------------------------------------------
// Answers

bool CAIForeignMinister::DecidePeace(int sender, const CPeaceOffer* offer) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* s = CountryAt(sender);
    if (!offer || !s) return false;
    if (Folds(s)) return true;
    if (AIMotherCountry(sender) == u) return false;
    CWar* war = warpeace::FindWar(offer->war);
    if (!war) return false;

    CList<int> alone;
    alone.AddTail(u);
    // A separate peace to us is scored for us alone, and one from the sender against the sender
    // only. The formulas below read f as our standing: the higher it is, the less we grant a
    // demand and the more an offer has to bring.
    int f = war->ComputeScore(u, offer->separateTo ? &alone : nullptr,
                              offer->separateFrom ? sender : 0, false);
    const int m = GetWarMorale(us);
    const CDate& today = GetCurrentDate();
    const int months = WholeMonths(war->startDate, today);
    const CAIPrefs* prefs = PrefsOf(us);
    const float quiet = prefs ? prefs->peace.quietFactor : 1.0f;
    const float ferocity = prefs ? prefs->peace.ferocity : 1.0f;
    const float dq = static_cast<float>(months) * quiet;
    const bool borders = Borders(us, sender);
    const bool anyPrimitive = us.primitive || s->primitive;

    // While we lead against a neighbour with less than half our land score, there is no peace once
    // it is down to three provinces. A primitive one is refused already below ten provinces, or
    // with more than 75 percent of its home provinces occupied.
    if ((!war->colonial || anyPrimitive) && f > 0 && borders &&
        s->landScore < 0.5f * us.landScore) {
        const int owned = s->ownedProvinces.GetCount();
        if (owned < 4) return false;
        if (s->primitive && (OccupiedShare(*s, true, false) > 75 || owned < 10)) return false;
    }
    if (us.controlledProvinces.GetCount() >= 1) {
        // Between countries 141 and 142 only a score beyond 98 either way opens the door to peace,
        // as long as we control a province.
        if (((u == 141 && sender == 142) || (u == 142 && sender == 141)) && f >= -98 && f <= 98)
            return false;
        // A primitive country 125 has its losing score doubled, whichever side of the table it
        // sits on: -60 becomes -100 when it is us, and 60 becomes 100 when it is the sender.
        if (u == 125 && us.primitive && f < 0) f = std::max(2 * f, -100);
        if (sender == 125 && s->primitive && f > 0) f = std::min(2 * f, 100);
    }

    const float value = static_cast<float>(offer->computedValue);
    // Recorded before the draw, so a refused offer is remembered too; an offer turned away by the
    // checks above leaves the earlier record in place.
    m_ReceivedPeaceSender = sender;
    m_ReceivedPeaceValue = value;
    m_ReceivedPeaceDemanded = offer->demanding != 0;

    // A nearly even war goes on for at least 10 to 13 months, the limit drawn anew for each offer.
    // The random number is taken only when the score lies in this range.
    if (f >= -9 && f <= 9 && months < 10 + GameRandom() % 4) return false;

    // An offer that meets the terms we last put to this same country is given a chance of 100 in
    // each branch below. A negative value means our last terms do not count.
    const bool ourLastTo = m_LastPeaceTarget == sender && m_LastPeaceValue >= 0.0f;
    float c = 0.0f;
    if (offer->computedValue == 0 && !offer->annexation) {
        float k;
        if (offer->separateFrom && !borders)
            k = 10.0f;
        else if (!offer->separateTo || borders)
            k = 0.0f;
        else
            k = 5.0f;
        // After a year a peace without terms grows likelier each month, twice as fast without a
        // common border: 13 months at a quiet factor of 1 add 65 there, but 32.5 to a neighbour.
        if (months > 12) k += borders ? dq * 2.5f : dq * 5.0f;
        c = k + 100.0f - static_cast<float>(m);
        if (ourLastTo && m_LastPeaceValue == 0.0f) c = 100.0f;
    } else if (offer->demanding) {
        // With a score of 20, a demand worth 30 and a morale of 40, the chance is 100 - 150 / 3 -
        // 40 = 10.
        c = 100.0f - (static_cast<float>(f) + value + 100.0f) / 3.0f - static_cast<float>(m);
        if (ourLastTo && !m_LastPeaceDemanded && value <= m_LastPeaceValue) c = 100.0f;
    } else {
        const float c0 = ferocity > 0.0f ? value / ferocity : value;
        float l = 0.0f;
        for (int id : s->ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (p) l += 0.5f * (p->YearScaledValue(s) + p->YearScaledValue(&us));
        }
        // An offer worth at least 45 percent of the sender's land, each province valued as the
        // mean of its worth to both sides, counts four times instead of once.
        const int big = RoundHalfEven(0.45f * l);
        const float gain = value - static_cast<float>(f);
        // With morale 60, ferocity 1, score 10 and an offer of 20 that is below big, this gives 20
        // + 20 + 20 = 60. Value beyond the score counts double, a shortfall once.
        c = 0.5f * static_cast<float>(100 - m) +
            (value < static_cast<float>(big) ? c0 : 4.0f * c0) + (gain > 0.0f ? 2.0f * gain : gain);
        if (ourLastTo && m_LastPeaceDemanded && value >= m_LastPeaceValue) c = 100.0f;
        if (prefs) {
            int sum = 0, count = 0;
            for (const ProvinceValue& t : prefs->targets) {
                const CProvince* p = FindProvince(t.province);
                if (!p || p->owner != s) continue;
                if (std::find(offer->provinces.begin(), offer->provinces.end(), t.province) !=
                    offer->provinces.end())
                    continue;
                sum += t.value;
                ++count;
            }
            // Takes off the average value of the wanted provinces the sender owns but leaves out
            // of the offer: two left out at 30 and 50 cost 40.
            if (count > 0) c -= static_cast<float>(sum) / static_cast<float>(count);
        }
    }
    // Each point of war exhaustion adds ten percent. A sum of 100 or more is a certain yes.
    return Draw(static_cast<int>(10.0f * us.warExhaustion + static_cast<float>(RoundHalfEven(c))));
}

bool CAIForeignMinister::WantsAllianceWith(int t) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    const int u = us.GetIndex();
    // Both run before any refusal, so the ranks and m_WorstEnemy are fresh afterwards even when
    // the answer is no.
    RefreshRanks();
    const int worst = FindWorstEnemy();
    CCountry* c = CountryAt(t);
    if (!c || t == u || t == kRebels || Allied(us, t) || AtWarWith(us, t)) return false;
    if (Folds(c)) return true;
    if (t == worst) return false;
    // A subject allies with nobody but its own overlord.
    if ((SatelliteMaster(us) && SatelliteMaster(us) != t) ||
        (DominionMaster(us) && DominionMaster(us) != t))
        return false;

    float e = 0.5f * RelationOf(us, t);
    if (Borders(*c, worst)) e += 50.0f;
    float f;
    if (Borders(us, t)) {
        const float theirs = c->SumAllianceStrength(u, true, false, false);
        const float ours = us.SumAllianceStrength(t, false, false, false);
        // Toward a neighbour, equal strength costs 15 points, and only one more than four times as
        // strong as we are adds any, up to 5.
        f = 5.0f * std::min(Ratio(theirs, ours, 5.0f), 5.0f) + e - 20.0f;
    } else {
        f = e - 0.25f * ProvinceDistance(us.capital, c->capital);
    }
    f -= 10.0f * static_cast<float>(IdeologyDifference(us, *c));

    float g = 0.0f;
    bool anyWar = false;
    const CDate& today = GetCurrentDate();
    // The wars of the candidate would become ours, so its enemies are weighed. One that is our
    // ally, or whose date in warDates is less than 60 calendar months old, rules the alliance out;
    // those we already fight are left out of the average.
    for (CWar* war : WorldWars()) {
        if (!war || war->colonial || !war->IsParticipant(t)) continue;
        const CAlliance* side = war->OtherSide(t);
        if (!side) continue;
        anyWar = true;
        float sum = 0.0f;
        int counted = 0;
        for (int member : side->members) {
            if (Allied(us, member)) return false;
            if (IsCountryIndex(member) && CalendarMonths(us.warDates[member], today) < 60)
                return false;
            if (!InRealWarWith(us, member)) {
                sum += EvaluateWar(member);
                ++counted;
            }
        }
        if (counted > 0) g = 0.25f * sum / static_cast<float>(counted);
    }
    if (anyWar) {
        if (g != 0.0f && ArmyDivisions(us) == 0) return false;
        g = std::clamp(g, -50.0f, 20.0f);
    }

    float v = g + f - 2.0f * Badboy(*c);
    const int allies = us.allies ? us.allies->GetCount() : 0;
    if (allies > 0 && IsComputerCountry(c)) v -= 10.0f * static_cast<float>(allies);
    // The bonuses add up: a satellite overlord gets 50 here and 20 below, 70 in all.
    if (IsOverlordOf(us, t)) v += 50.0f;
    const CAIPrefs* prefs = PrefsOf(us);
    v -= 0.75f * (prefs ? prefs->neutrality : 0.0f);
    if (SatelliteMaster(us) == t) v += 20.0f;
    if (SatelliteMaster(*c) == u) v += 90.0f;
    if (DominionMaster(us) == t) v += 20.0f;
    if (DominionMaster(*c) == u) v += 90.0f;
    return Draw(RoundHalfEven(v));
}

bool CAIForeignMinister::DecideHonourAlliance(const CAlliance* alliance, const CWar* war, int x) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    const int u = us.GetIndex();
    if (!alliance || !war) return false;
    int caller = 0;
    for (int member : alliance->members)
        if (member != u) caller = member;
    CCountry* k = CountryAt(caller);
    if (Folds(k)) return true;
    if (k && IsOverlordOf(us, caller)) return true;
    CCountry* enemy = CountryAt(x);
    if (!k || !enemy || AtWarWith(us, caller)) return false;
    // The attackers' sum leaves out defensive alliances.
    const bool callerAttacks = war->attackers && war->attackers->IsMember(caller);
    const float theirs = enemy->SumAllianceStrength(caller, !callerAttacks, false, false);
    const float ours = us.SumAllianceStrength(x, callerAttacks, false, false);
    // This is the chance to refuse, hence the negated draw. An enemy twice as strong, with a
    // neutral relation and equal badboy, gives 40 - 20 = 20, so the call is honoured 80 times in
    // 100. The clamp keeps honouring between 10 and 95 percent.
    float r = 20.0f * Ratio(theirs, ours, 100.0f) - 20.0f - 0.2f * RelationOf(us, caller) +
              2.0f * Badboy(*k) - 2.0f * Badboy(*enemy);
    r = std::clamp(r, 5.0f, 90.0f);
    return !Draw(static_cast<int>(r));
}

bool CAIForeignMinister::DecideHonourGuarantee(int guaranteed, int aggressor) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    CCountry* g = CountryAt(guaranteed);
    CCountry* a = CountryAt(aggressor);
    if (!g || !a || AtWarWith(us, guaranteed)) return false;
    if (Folds(g)) return true;
    if (IsOverlordOf(us, guaranteed)) return true;
    float h = us.SumAllianceStrength(aggressor, false, false, false);
    if (!Allied(us, guaranteed)) h += g->SumAllianceStrength(aggressor, false, false, false);
    // The floor of 1 keeps the division below defined when neither of us has any strength.
    h = std::max(h, 1.0f);
    const float uRatio = a->SumAllianceStrength(guaranteed, true, false, false) / h;
    // The chance stays at 50 up to equal strength, then drops at once: a ratio of 1.5 gives 20,
    // and 2 gives 10.
    float v = uRatio > 1.0f ? 50.0f - 20.0f * uRatio : 50.0f;
    v += 0.5f * RelationOf(us, guaranteed) - 0.25f * RelationOf(us, aggressor);
    if (Allied(us, aggressor)) v -= 100.0f;
    v -= 2.0f * Badboy(*g);
    v += 2.0f * Badboy(*a);
    return Draw(static_cast<int>(v));
}

bool CAIForeignMinister::DecideRequest(int t) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    CCountry* c = CountryAt(t);
    if (Folds(c)) return true;
    // Asked before the subject check, so that a subject obeys its overlord and refuses everyone
    // else.
    if (IsOverlordOf(us, t)) return true;
    if (IsSubject(us) || !c) return false;
    const float o =
        IsComputerCountry(c) ? 50.0f : 0.25f * RelationOf(us, t) + (Allied(us, t) ? 20.0f : 0.0f);
    const CAIPrefs* prefs = PrefsOf(us);
    // A computer country of equal strength and the same ideology, with no neutrality on our side,
    // starts at 5 + 50 = 55, less twice its badboy.
    const float q = 5.0f * std::min(Ratio(c->militaryScore, us.militaryScore, 5.0f), 5.0f) + o -
                    5.0f * static_cast<float>(IdeologyDifference(us, *c)) -
                    0.75f * (prefs ? prefs->neutrality : 0.0f);
    return Draw(RoundHalfEven(q - 2.0f * Badboy(*c)));
}

bool CAIForeignMinister::DecideByStrength(int t) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    CCountry* c = CountryAt(t);
    if (Folds(c)) return true;
    if (IsOverlordOf(us, t)) return true;
    if (IsSubject(us) || !c || !c->IsGreatPower()) return false;
    // Only a great power stronger than us can get a yes: three times our score gives 20, and six
    // times or more the full 50, before its badboy is taken off.
    const float b = Ratio(c->militaryScore, us.militaryScore, 6.0f);
    if (b <= 1.0f) return false;
    return Draw(RoundHalfEven(std::min(10.0f * (b - 1.0f), 50.0f) - 2.0f * Badboy(*c)));
}

bool CAIForeignMinister::DecideTradeOffer(const SDiplomaticAction& a) {
    const CNavalStepScope timed;
    CCountry& us = Us();
    CCountry* c = CountryAt(a.sender);
    if (!c) return false;
    if (Folds(c)) return true;
    if (SatelliteMaster(us) && SatelliteMaster(us) != a.sender) return false;
    if (DominionMaster(us) && DominionMaster(us) != a.sender) return false;
    SNegotiationOffer offer;
    // The sign of the money tells its direction: 500 becomes 500 received and 0 paid, -500 the
    // reverse.
    offer.cashReceived = a.money > 0.0f ? a.money : 0.0f;
    offer.cashPaid = a.money < 0.0f ? -a.money : 0.0f;
    // The item rows come in pairs, received then given, for provinces, colonies and techs;
    // swapping two rows would turn the deal around.
    for (int k = 0; k < SNegotiationOffer::kEntries; ++k) {
        offer.provincesReceived[k] = a.items[0][k];
        offer.provincesGiven[k] = a.items[1][k];
        offer.coloniesReceived[k] = a.items[2][k];
        offer.coloniesGiven[k] = a.items[3][k];
        offer.techsReceived[k] = a.items[4][k];
        offer.techsGiven[k] = a.items[5][k];
    }
    return Draw(EvaluateNegotiationDeal(*c, &us, offer));
}
