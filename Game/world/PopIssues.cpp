// A pop's two political issues and its ideology. Once in 120 days the pop
// scores one candidate issue of each of the five policy groups from its
// situation and keeps the two best of different groups; then it takes an
// ideology from its country's parties or from its type, and turns more
// radical or calmer by its militancy and the ruling party.
#include "world/Pop.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CultureSet.h"
#include "world/Goods.h"
#include "world/Party.h"
#include "world/Policy.h"
#include "world/PopSupport.h"
#include "world/PopTypes.h"
#include "world/Province.h"

using namespace popsupport;

namespace {

// Pops and parties carry these numbers as plain ints, and LoadPopFile uses a bare 1 as its
// default, so they cannot be renumbered here alone.
enum Ideology : int {
    kReactionary = 0,
    kConservative = 1,
    kLiberal = 2,
    kAnarchoLiberal = 3,
    kSocialist = 4,
    kCommunist = 5,
    kFascist = 6,
};

enum NationalValue : int { kLiberty = 0, kOrder = 1, kEquality = 2 };

int RoundedConsciousness(float consciousness) {
    return static_cast<int>(std::lround(consciousness));
}

// Counts a reset counter down by the rounded consciousness, never below 0.
void CountDown(int& counter, float consciousness) {
    // Halves round away from zero: at consciousness 2.5 a counter of 5 drops to 2 and then to 0.
    // Below 0.5 nothing is taken off, and the counter stands still.
    counter -= RoundedConsciousness(consciousness);
    if (counter < 0) counter = 0;
}

// What every score of one update adds to its base: the month's remainder by
// 4 and the pop id's by 7, added up first.
float ScoreShift(int month, int id) {
    // From 0 to 9 for an id that is not negative: month 6 and id 10 give 2 + 3 = 5. Candidates
    // share it but the issues already held do not, so it lowers the bar for a change without
    // favouring one candidate over another.
    return static_cast<float>(month % 4) + static_cast<float>(id % 7);
}

// ConsiderIssue with its shift known: an update scores up to ten issues on
// the same day.
bool RankIssue(PopIssueRanking& r, int issue, float shift, float base) {
    // Keeps best and second in different policy groups. A new best of another group pushes the old
    // one down to second; one of the same group replaces it and leaves second alone. An issue that
    // beats only the second, but belongs to the best's group, changes nothing and still answers
    // true, which also keeps a caller from trying its fallback. Ties lose.
    const float x = shift + base;
    const bool otherGroup = PolicyGroup(issue) != PolicyGroup(r.best);
    if (x > r.bestScore) {
        if (otherGroup) {
            r.second = r.best;
            r.secondScore = r.bestScore;
        }
        r.best = issue;
        r.bestScore = x;
        return true;
    }
    if (x > r.secondScore) {
        if (otherGroup) {
            r.second = issue;
            r.secondScore = x;
        }
        return true;
    }
    return false;
}

} // namespace

bool CPop::ConsiderIssue(PopIssueRanking& r, int issue, float base) const {
    return RankIssue(r, issue, ScoreShift(Today().month, GetIdNumber()), base);
}

// Ranks the candidates first, then commits the two issues, then picks the ideology, which reads
// the committed issues, and lets the drift work on that result. Without a country nothing happens;
// without a province the clergy and the province's slaves count as absent.
void CPop::UpdateIssuesAndIdeology(CCountry* country, CProvince* where) {
    if (!country) return;
    CCountry& k = *country;
    const bool employed = employer != nullptr;
    // The issues held now enter the ranking at 75 each, so a candidate needs a base above 75 minus
    // the shift to displace one of them.
    PopIssueRanking r{dominantIssue, secondaryIssue, 75.0f, 75.0f};
    const CDate today = Today();
    const float shift = ScoreShift(today.month, GetIdNumber());
    auto consider = [&r, shift](int issue, float base) { return RankIssue(r, issue, shift, base); };
    // Tries a, and b only when a does not enter the ranking.
    auto tryPair = [&](int a, int b, float base, float d) {
        // The first issue gets only four fifths of the lead, so it wins where the lead is large,
        // and the second takes over where it just falls short. With base 15 and d 60 they score 63
        // and 75: at a shift of 5 the first fails with 68 and the second enters with 80.
        if (!consider(a, base + d * 0.8f)) consider(b, base + d);
    };

    // 1. Citizenship: restriction against liberty.
    {
        float a = 0.0f, b = 0.0f;
        switch (ideology) {
        case kReactionary: a = 20; break;
        case kConservative: a = 10; break;
        case kLiberal: b = 10; break;
        case kAnarchoLiberal: b = 20; break;
        case kSocialist: b = 15; break;
        case kCommunist: b = 30; break;
        case kFascist: a = 5; break;
        default: break;
        }
        if (k.slaves) {
            a += 10;
            if (type == kPopSlaves) {
                b += 30;
                // Wipes the points gathered so far; the culture and work points further down can
                // still be added.
                a = 0;
            } else if (where != nullptr && where->hasSlaves) {
                a += IsRichPopType(type) ? 30 : 10;
                if (employed) a += 5;
            } else {
                b += 15;
            }
        }
        if (k.cultures != nullptr && k.cultures->GetCount() > 2) a += 5;
        if (!employed && IsWorkerType())
            a += 5;
        else
            b += 5;
        // A lead counts four times on top of the winner's own points, here and in most groups
        // below. A tie falls to the restrictive side.
        if (b > a)
            tryPair(kPolicyFullCitizenship, kPolicyLimitedCitizenship, b, (b - a) * 4.0f);
        else
            consider(k.slaves ? kPolicySlavery : kPolicyResidence, a + (a - b) * 4.0f);
    }

    // 2. Economy: market against state.
    {
        float p = 0.0f, s = 0.0f;
        switch (ideology) {
        case kLiberal: p = 15; break;
        case kAnarchoLiberal: p = 30; break;
        case kSocialist: s = 15; break;
        case kCommunist: s = 30; break;
        case kFascist: s = 10; break;
        default: break;
        }
        float own = 0.0f, average = 0.0f;
        if (IsRichPopType(type)) {
            own = k.richTax;
            average = (k.poorTax + k.middleTax) / 2.0f;
        } else if (IsMiddlePopType(type)) {
            own = k.middleTax;
            average = (k.poorTax + k.richTax) / 2.0f;
        } else if (IsPoorPopType(type)) {
            own = k.poorTax;
            average = (k.middleTax + k.richTax) / 2.0f;
        }
        // Only a tax more than 5 percent above the mean of the other two strata counts, with one
        // point per percentage point: 0.50 against 0.40 adds 10. A type of no stratum has 0 on
        // both sides and adds nothing.
        if (own > average * 1.05f) p += (own - average) * 100.0f;
        if (lifeSatisfaction < 1.0f) s += (1.0f - lifeSatisfaction) * 25.0f;
        const float f = employed ? 0.8f : 1.1f;
        p *= f;
        s *= f;
        if (p > s)
            tryPair(kPolicyLaissezFaire, kPolicyInterventionism, p, (p - s) * 4.0f);
        else
            tryPair(kPolicyPlannedEconomy, kPolicyStateCapitalism, s, (s - p) * 4.0f);
    }

    // 3. Trade: want of goods against protection of work.
    {
        // Want adds up to 35 points, and work 5 more. An employed pop with satisfactions of 0.2,
        // 0.4 and 0.2 reaches 40 against 20, so free trade scores 40 + 20 * 4 = 120.
        float t = lifeSatisfaction < 0.3f ? 15.0f : lifeSatisfaction < 0.6f ? 5.0f : 0.0f;
        if (everydaySatisfaction < 0.5f)
            t += 10;
        else if (everydaySatisfaction < 0.95f)
            t += 5;
        if (luxurySatisfaction < 0.5f)
            t += 10;
        else if (luxurySatisfaction < 0.95f)
            t += 5;
        float r0 = 30.0f;
        if (employed) {
            r0 = 20.0f;
            t += 5;
        }
        if (t > r0)
            consider(kPolicyFreeTrade, t + (t - r0) * 4.0f);
        else
            consider(kPolicyProtectionism, r0 + (r0 - t) * 4.0f);
    }

    // 4. Religion: learning against the church.
    {
        const int year = today.year;
        // The year's handicap shrinks in whole steps of four years: 21 points in 1836, 5 in 1900,
        // none in 1920.
        float u = k.literacy * 25.0f + consciousness - static_cast<float>((1920 - year) / 4);
        const float clergy = where != nullptr && where->state != nullptr ? StateClergymen(where->state) : 0.0f;
        float v = std::min(clergy * 5.0f, 25.0f);
        if (type == kPopClergymen) v += 10;
        switch (k.nationalValue) {
        case kOrder: v += 10; break;
        case kLiberty: u += 10; break;
        case kEquality: u += 5; break;
        default: break;
        }
        const bool left = ideology == kSocialist || ideology == kCommunist;
        u += left ? 5.0f : -5.0f;
        // The difference is cut to a whole number first, so 9.9 still counts as close. With 30
        // against 25 pluralism scores 55 * 1.4 = 77.
        if (std::abs(static_cast<int>(u - v)) < 10) {
            consider(kPolicyPluralism, (u + v) * 1.4f);
        } else if (u > v) {
            const float w = u + (u - v) * 4.0f;
            // With u 30 and v 10, w is 110. A socialist or communist pop offers atheism the full
            // 110 and secularism 55 as the fallback; for others atheism gets 27.5, which rarely
            // enters, and secularism the 110.
            if (left) {
                if (!consider(kPolicyAtheism, w)) consider(kPolicySecularized, w * 0.5f);
            } else {
                if (!consider(kPolicyAtheism, w * 0.25f)) consider(kPolicySecularized, w);
            }
        } else {
            consider(kPolicyMoralism, v + (v - u) * 4.0f * 0.8f);
        }
    }

    // 5. War against peace.
    {
        float n = 0.0f, l = 0.0f;
        if (cash > 100.0f) l = 5;
        if (cash > 1000.0f) l += 15;
        if (type == kPopOfficers || type == kPopSoldiers) l -= 10;
        if (ideology == kFascist) n = 20;
        if (k.revanchism) n += 20;
        if (k.nationalTrauma) l += 10;
        if (k.IsAtWar()) n += 10;
        if (lifeSatisfaction > 0.99f && everydaySatisfaction > 0.99f && luxurySatisfaction > 0.99f) l += 10;
        if (luxurySatisfaction < 0.5f) n += 10;
        if (employed) {
            const int bt = BuildingType(employer);
            // A building type outside the table, or good 0, counts as civilian work and so speaks
            // for peace.
            const int good = bt >= 0 && bt < kBuildingTypeCount ? FactoryOutputGood[bt] : 0;
            if (good > 0 && good < kGoodsCount && UnitGoods[good])
                n += 10;
            else
                l += 10;
        }
        if (n > l)
            tryPair(kPolicyJingoism, kPolicyProMilitary, n, (n - l) * 4.0f);
        else
            tryPair(kPolicyPacifism, kPolicyAntiMilitary, l, (l - n) * 4.0f);
    }

    // 6. Commit, unless the issue reset counter still runs (a negative one
    // blocks for good).
    if (issueReset > 0) CountDown(issueReset, consciousness);
    // Tested after the countdown, so the update that brings the counter to 0 already commits the
    // new issues.
    if (issueReset == 0) {
        dominantIssue = r.best;
        secondaryIssue = r.second;
    }

    // 7. Ideology from the parties, or from the type.
    bool fromParty = false;
    if (consciousness < 4.0f && !k.availableParties.IsEmpty()) {
        int bestScore = 0;
        const CParty* chosen = nullptr;
        for (const CParty* party : k.availableParties) {
            if (!party) continue;
            int score = 0;
            if (party->HasPolicy(dominantIssue)) score += 20;
            if (party->HasPolicy(secondaryIssue)) score += 10;
            // The comparison is strict: the first of equal parties wins, and a party that holds
            // neither issue is never chosen.
            if (score > bestScore) {
                bestScore = score;
                chosen = party;
            }
        }
        if (chosen && chosen->ideology >= 0 && chosen->ideology < 7) {
            ideology = chosen->ideology;
            fromParty = true;
        }
    }
    // False keeps the issues committed above; only the ideology may change.
    if (!fromParty) AssignIdeology(k.nationalValue, false);

    // 8. Drift.
    if (ideologyReset > 0) return;
    // Moves one step at most per update, applied to the ideology just assigned. Fascists are not
    // moved either way, and a calmer pop that shares the ruling party's ideology keeps it.
    if (militancy > 8.0f) {
        if (ideology == kConservative) ideology = kReactionary;
        else if (ideology == kLiberal) ideology = kAnarchoLiberal;
        else if (ideology == kSocialist) ideology = kCommunist;
    } else if (const CParty* party = RulingParty(k); party && party->ideology != ideology) {
        if (ideology == kReactionary) ideology = kConservative;
        else if (ideology == kAnarchoLiberal) ideology = kLiberal;
        else if (ideology == kCommunist) ideology = kSocialist;
    }
}

void CPop::AssignIdeology(int nationalValue, bool setIssues) {
    if (ideologyReset > 0) {
        CountDown(ideologyReset, consciousness);
        if (ideologyReset > 0) return;
    }
    // The id stands in for chance: the same pop gets the same answer in the same situation.
    // Unsigned, so that the remainders below are never negative.
    const unsigned id = static_cast<unsigned>(GetIdNumber());
    const unsigned b = id + static_cast<unsigned>(consciousness);
    const int y = Today().year;
    // Spreads the change from liberal to socialist over 1848 to 1887. Id 100 with consciousness
    // 3.7 gives b = 103 and 103 % 40 = 23, so this pop turns in 1871.
    int radical = y < 1848 + static_cast<int>(b % 40) ? kLiberal : kSocialist;
    bool fascistProne = false;
    if (y >= 1905 + static_cast<int>(b % 15)) {
        fascistProne = province != nullptr && province->owner != nullptr && province->owner->revanchism;
        // Takes every second id where the owner is revanchist, otherwise one in eight.
        if (id % (fascistProne ? 2u : 8u) == 1u) radical = kFascist;
    }
    // Half of the ids at a time, changing over every seven years: id 100 swings in 1850, since
    // 1950 % 14 is 4, and stops in 1853.
    const bool swing = setIssues && (id + static_cast<unsigned>(y)) % 14 < 7;
    const bool hasOwnWork = type == kPopAristocrats || type == kPopOfficers || type == kPopClergymen ||
                            type == kPopCapitalists || type == kPopSoldiers;
    // Having no employer counts only for types that need one. Empty pockets and unmet everyday
    // needs each stir just a share of the ids, one in ten and one in seven.
    const bool discontent = lifeSatisfaction < 0.5f || (!hasOwnWork && employer == nullptr) ||
                            (cash < 0.01f && id % 10 == 1) || (everydaySatisfaction < 0.5f && id % 7 == 4);

    int dominant = -1, secondary = -1;
    switch (type) {
    case kPopAristocrats:
        ideology = kConservative;
        dominant = kPolicyProtectionism, secondary = kPolicyJingoism;
        break;
    case kPopOfficers:
        ideology = fascistProne && discontent ? kFascist : kConservative;
        dominant = kPolicyJingoism, secondary = kPolicyProtectionism;
        break;
    case kPopClergymen:
        // Any other national value leaves the ideology as it was.
        if (nationalValue == kLiberty) ideology = kLiberal;
        else if (nationalValue == kOrder) ideology = kConservative;
        else if (nationalValue == kEquality) ideology = radical;
        dominant = kPolicyMoralism, secondary = kPolicyProtectionism;
        break;
    case kPopCapitalists:
        ideology = kLiberal;
        dominant = kPolicyLaissezFaire, secondary = kPolicyFreeTrade;
        break;
    case kPopClerks:
        ideology = fascistProne && discontent ? kFascist : kLiberal;
        dominant = kPolicyFreeTrade, secondary = kPolicyProMilitary;
        break;
    case kPopCraftsmen:
        ideology = discontent || swing ? radical : kLiberal;
        dominant = kPolicyInterventionism, secondary = kPolicyPluralism;
        break;
    case kPopSoldiers:
        ideology = fascistProne ? kFascist : discontent ? radical : kConservative;
        dominant = kPolicyProMilitary, secondary = kPolicySecularized;
        break;
    case kPopFarmers:
        ideology = discontent || swing ? radical : kConservative;
        dominant = kPolicyAntiMilitary, secondary = kPolicySecularized;
        break;
    case kPopLabourers:
        ideology = discontent || swing ? radical : kConservative;
        dominant = kPolicyStateCapitalism, secondary = kPolicyAtheism;
        break;
    case kPopSlaves:
        // Slaves never turn fascist: a fascist radical falls to liberal here.
        ideology = radical == kSocialist ? kCommunist : kLiberal;
        dominant = kPolicyFullCitizenship, secondary = kPolicyPlannedEconomy;
        break;
    default:
        break;
    }
    // A type outside the cases leaves dominant at -1 and keeps its issues.
    if (setIssues && dominant >= 0) {
        dominantIssue = dominant;
        secondaryIssue = secondary;
    }
}
