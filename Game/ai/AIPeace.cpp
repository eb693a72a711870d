// The foreign minister's peace moves (demands when winning, concessions when
// losing) and the expeditionary forces it lends to allies.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ai/AIDiplomacyQueries.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIKing.h"
#include "ai/AIPlan.h"
#include "core/CommandEvents.h"
#include "core/Utilities.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/PeaceOffer.h"
#include "military/War.h"
#include "military/WarIndex.h"
#include "session/Game.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/State.h"

using namespace fm;

namespace {

// Bounds the rounds in FillPeaceProvinces. Candidates that cost more than the points left stay in
// the list and are ranked again, so without this limit the loop could go on for ever.
constexpr int kPeacePasses = 12;
// These three are compared with country indices in ConsiderPeace: the first two form a pair that
// talks peace only at an extreme score, the third has its score doubled while it is primitive.
constexpr int kCountryStrongerWorld = 141;
constexpr int kCountryStrongerPeer = 142;
constexpr int kCountryDoubledScore = 125;

bool IsNationalOf(const CCountry& c, int province) {
    return c.nationalProvinces.Contains(province);
}

// Goes by our list of national provinces, so the answer does not depend on who owns or controls
// the enemy's capital at the moment.
bool CapitalIsOurs(const CCountry& us, const CCountry& e) {
    return IsNationalOf(us, e.capital);
}

bool HasNeighbourOwnedBy(const CProvince& p, int country) {
    for (int i = 0; i < p.GetAdjacencyCount(); ++i) {
        const CProvince* n = FindProvince(p.GetAdjacency(i).neighbour);
        if (n && n->owner && n->owner->GetIndex() == country) return true;
    }
    return false;
}

void RemoveFrom(std::vector<int>& list, int value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

std::vector<int> Candidates(const CPeaceOffer& offer, const SPeaceParty& receiver, const SPeaceParty& giver) {
    std::unique_ptr<CList<int>> ids(offer.ListProvinces(receiver, giver));
    std::vector<int> out;
    if (ids)
        for (int id : *ids) out.push_back(id);
    return out;
}

SPeaceParty Party(CWar& war, int country, bool separate) {
    return SPeaceParty{war.SideOf(country), separate, country};
}

} // namespace

// Weighs one enemy and may make one move. It leaves the war and the adjusted score in m_PeaceWar
// and m_PeaceScore, which DemandPeace and OfferConcessions read instead of taking them as
// arguments, so those two rely on this having run for the same enemy. False means that no move was
// made; true can also mean that DemandPeace left the enemy to annexation without posting anything.
bool CAIForeignMinister::ConsiderPeace(int e) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* enemy = CountryAt(e);
    CWar* war = OurWarWith(e);
    if (!enemy || !war) return false;
    const CAlliance* ourSide = war->SideOf(u);
    const CAlliance* theirSide = war->OtherSide(u);
    // A peace is separate when the enemy leads neither side; notLeader below is the same test for
    // us.
    const bool separate = !((war->attackers && war->attackers->GetLeader() == e) ||
                            (war->defenders && war->defenders->GetLeader() == e));
    const bool notLeader = !((war->attackers && war->attackers->GetLeader() == u) ||
                             (war->defenders && war->defenders->GetLeader() == u));
    CList<int> alone;
    alone.AddTail(u);
    int s = war->ComputeScore(u, notLeader ? &alone : nullptr, separate ? e : 0, false);
    if (separate && s == 0) return false;
    const int months = WholeMonths(war->startDate, GetCurrentDate());
    const CAIPrefs* prefs = AiPrefsOf(us);
    const float g = static_cast<float>(months) * (prefs ? prefs->peace.quietFactor : 1.0f);

    if (((u == kCountryStrongerWorld && e == kCountryStrongerPeer) ||
         (u == kCountryStrongerPeer && e == kCountryStrongerWorld)) &&
        s >= -98 && s <= 98)
        return false;
    // The score is doubled to the disadvantage of this one country, whether it is us or the enemy:
    // -30 becomes -60, -70 stops at -100, and as its enemy we see 40 become 80. The clamp keeps
    // the result within 100 for the steps below, where 100 is a case of its own.
    if (u == kCountryDoubledScore && us.primitive && s < 0) s = std::max(2 * s, -100);
    if (e == kCountryDoubledScore && enemy->primitive && s > 0) s = std::min(2 * s, 100);
    m_PeaceWar = war;
    m_PeaceScore = s;

    // With a score from -9 to 9 the war must have lasted 10 to 13 months, the limit being drawn
    // anew whenever this test is reached.
    if (s >= -9 && s <= 9 && months < 10 + GameRandom() % 4) return false;
    // The morale walks the world's wars: taken only once a move may follow,
    // and once a pass.
    const int m = OurWarMorale();
    const bool realColonial = war->colonial && !us.primitive && !enemy->primitive;

    if (s < -9) {
        // Low morale raises b, a score below -50 adds half its size (40 at -80), and the length of
        // the war adds ten a month at factor 1.
        int b = 100 - m;
        if (s < -50) b = static_cast<int>(static_cast<float>(b) - 0.5f * static_cast<float>(s));
        b += RoundHalfEven(10.0f * g);
        if (!realColonial) {
            // The share of our own national provinces that we own and others
            // control; none owned adds nothing.
            int owned = 0, held = 0;
            for (int id : us.nationalProvinces) {
                const CProvince* p = FindProvince(id);
                if (!p || p->owner != &us) continue;
                ++owned;
                if (p->controller != &us) ++held;
            }
            // Whole numbers make the 98 percent strict: of 50 owned provinces 49 occupied are not
            // enough (4900 against 4900), of 51 owned 50 are (5000 against 4998).
            if (owned > 0 && 100 * held > 98 * owned) b += 200;
        } else if (OccupiedShare(us, false, true) > 98) {
            b += 200;
        }
        // Half of b is the chance, so the 200 added for an occupied homeland is worth 100 here.
        if (Draw(b / 2)) return OfferConcessions(e, notLeader, separate);
        return false;
    }

    int b = 100 - m;
    if (s > 50) b += s;
    if (s == 100) b = 100;
    const bool borders = Borders(us, e);
    // Past the first year the war's length presses for peace, half as fast against a neighbour: 24
    // months at factor 1 add 60 with a common border and 120 without.
    if (months > 12) b += borders ? RoundHalfEven(g * 2.5f) : RoundHalfEven(g * 5.0f);
    const int p = realColonial ? OccupiedShare(*enemy, false, true) : OccupiedShare(*enemy, true, false);
    if (p > 98) {
        b += 1000;
    } else if (!realColonial && s > 0 && borders && enemy->landScore < 0.5f * us.landScore) {
        // A much weaker neighbour that is nearly finished has its chance of peace pushed far down.
        // This applies below 4 provinces, or for a primitive country below 10 provinces or above
        // 75 percent occupied.
        const int owned = enemy->ownedProvinces.GetCount();
        if (owned < 4 || (enemy->primitive && (p > 75 || owned < 10))) b -= 500;
    }
    // Morale 40 with score 10 is just within the limit. DemandPeace answers this state with an
    // offer that asks for nothing.
    const bool lowResolve = m + s <= 50;
    if (lowResolve) b += 5;
    if (prefs && theirSide) {
        int n = 0, sum = 0;
        for (const ProvinceValue& t : prefs->targets) {
            const CProvince* province = FindProvince(t.province);
            if (!province || !province->owner || !theirSide->IsMember(province->owner->GetIndex())) continue;
            ++n;
            if (province->controller == province->owner) sum += t.value;
        }
        // The mean is taken over the targets the other side owns, but those no longer controlled
        // by their owner count as 0: values 40 and 60 with the second taken give 40 / 2 = 20 off
        // b. So peace becomes likelier as the targets fall.
        if (n > 0) b -= sum / n;
    }
    (void)ourSide;
    if (Draw(b / 2)) return DemandPeace(e, notLeader, separate, lowResolve);
    return false;
}

void CAIForeignMinister::Post(CPeaceOffer& offer) {
    // The offer may be answered and the peace made at once, and answers of
    // ours asked on the way: from here on the pass reads the world itself.
    DropPassIndex();
    offer.Value();
    SPeaceOfferRecord rec;
    rec.country = Us().GetIndex();
    rec.war = offer.war;
    rec.from = offer.from;
    rec.to = offer.to;
    rec.type = offer.type;
    rec.separateFrom = offer.separateFrom;
    rec.separateTo = offer.separateTo;
    rec.demanding = offer.demanding;
    rec.years = offer.years;
    rec.value = offer.value;
    rec.cost = offer.computedValue;
    rec.continent = offer.continent;
    rec.terms = {offer.annexation, offer.exclusionAct, offer.colonyStop, offer.satellite,
                 offer.indemnities, offer.access,       offer.humiliate,  offer.disarm};
    std::vector<SPeaceOfferPair> pairs;
    // provinces and newOwners run in parallel. FillPeaceProvinces pushes to both at once; an entry
    // missing from newOwners would make this read past its end.
    for (size_t i = 0; i < offer.provinces.size(); ++i) pairs.push_back({offer.provinces[i], offer.newOwners[i]});
    Us().PostPeaceOffer(rec, pairs.data(), static_cast<int>(pairs.size()));
}

// Turns the score into points, spends them on at most one term and then on provinces. The short
// ways out come first: a bare offer when resolve is low or, by chance, when the war is even, and
// nothing posted when the enemy can be annexed.
bool CAIForeignMinister::DemandPeace(int e, bool notLeader, bool separate, bool lowResolve) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CCountry* enemy = CountryAt(e);
    CWar* war = m_PeaceWar;
    if (!enemy || !war) return false;
    const int s = m_PeaceScore;
    CPeaceOffer offer;
    offer.war = war->GetId();
    offer.from = u;
    offer.to = e;
    offer.separateFrom = notLeader ? 1 : 0;
    offer.separateTo = separate ? 1 : 0;
    offer.demanding = 1;
    if (lowResolve) {
        Post(offer);
        return true;
    }
    const bool borders = Borders(us, e);
    // In an even war better relations make a bare offer likelier: at 100 the chance is 50, or 30
    // with a common border, and 20 more when we do not lead our side.
    if (std::abs(s) <= 10) {
        const float v = 0.5f * RelationOf(us, e) + (notLeader ? 20.0f : 0.0f);
        if (Draw(borders ? RoundHalfEven(v - 20.0f) : RoundHalfEven(v))) {
            Post(offer);
            return true;
        }
    }
    // An enemy that can be annexed is left to the annexation of the pass.
    if (us.CanAnnexNation(e)) return true;

    int d = std::abs(s);
    // The points start from no less than what this enemy has already offered to concede; a
    // negative stored value is not used.
    if (e == m_ReceivedPeaceSender && m_ReceivedPeaceValue >= 0.0f && !m_ReceivedPeaceDemanded)
        d = std::max(d, static_cast<int>(m_ReceivedPeaceValue));
    // Spreads the points from 90 percent upward: 80 gives 72 to 91, 100 gives 90 to 114. The test
    // for more than 10 also keeps d / 4 from being 0.
    if (d > 10) d = GameRandom() % (d / 4) + 90 * d / 100;
    if (s < 0) d = 1 + GameRandom() % 3;

    const bool capitalOurs = CapitalIsOurs(us, *enemy);
    // The land routes are walked only when an access term could be asked.
    bool inAccessList = false;
    if (!capitalOurs && d > 20) {
        const std::vector<int>& access = AccessList();
        inAccessList = std::find(access.begin(), access.end(), e) != access.end();
    }
    // At most one term is taken, the first in this order whose conditions hold, and its price
    // leaves the points before provinces are bought: access at 85 points leaves 65.
    if (inAccessList && !capitalOurs && d > 20) {
        offer.access = 1;
        d -= 20;
    } else if (!IsSubject(*enemy) && !capitalOurs && !borders && Draw(50) && d > 70) {
        offer.satellite = 1;
        d -= 70;
    } else if (d > 50 && WantsHumiliation(e)) {
        offer.humiliate = 1;
        d -= 50;
    } else if (!capitalOurs && Draw(us.cash >= 1000.0f ? 0 : static_cast<int>((1000.0f - us.prestige) * 0.1f)) &&
               d > 25) {
        offer.indemnities = 1;
        d -= 25;
    } else if (!capitalOurs &&
               Draw(std::min(50, (ArmyDivisions(*enemy) - ArmyDivisions(us)) +
                                     (enemy->ownedProvinces.GetCount() - us.ownedProvinces.GetCount()))) &&
               d > 50) {
        // The chance grows with the enemy's lead in divisions and provinces, capped at 50: 20
        // divisions and 10 provinces more give 30.
        offer.disarm = 1;
        d -= 50;
    }
    FillPeaceProvinces(offer, Party(*war, u, notLeader), Party(*war, e, separate), d, false);
    Post(offer);
    SetLastPeace(static_cast<float>(offer.computedValue), e, true);
    return true;
}

// Buys provinces greedily: the best ranked first, with cheaper ones further down still tried when
// a dear one does not fit. points is a copy, so the caller does not learn what is left over.
void CAIForeignMinister::FillPeaceProvinces(CPeaceOffer& offer, const SPeaceParty& receiver,
                                            const SPeaceParty& giver, int points, bool conceding) const {
    const CCountry& us = Us();
    std::vector<int> candidates = Candidates(offer, receiver, giver);
    bool secondTried = false;
    for (int pass = 0; pass < kPeacePasses && points >= 1; ++pass) {
        std::vector<int> ranked = RankPeaceProvinces(candidates, receiver, conceding, false);
        // The wider ranking serves for one round, when the strict one finds nothing. If the strict
        // one is empty again afterwards, the loop ends.
        if (ranked.empty()) {
            if (secondTried) break;
            secondTried = true;
            ranked = RankPeaceProvinces(candidates, receiver, conceding, true);
        }
        for (int id : ranked) {
            if (points < 1) break;
            const CProvince* p = FindProvince(id);
            if (!p) continue;
            const int to = PeaceProvinceReceiver(receiver, id);
            // A demanded province costs its worth to its owner; a conceded one
            // the mean of its worth to both sides, and fits with a third to
            // spare.
            int cost = 0;
            if (conceding) {
                cost = RoundHalfEven(
                    (static_cast<float>(RoundHalfEven(p->YearScaledValue(CountryAt(to)))) + p->YearScaledValue(&us)) /
                    2.0f);
                // Two thirds of the cost are enough when conceding: 20 points buy a province of
                // 30. The full cost is still taken off, which leaves -10 and ends the filling.
                if (cost - cost / 3 > points) continue;
            } else {
                cost = RoundHalfEven(p->YearScaledValue(p->owner));
                if (cost > points) continue;
            }
            offer.provinces.push_back(id);
            offer.newOwners.push_back(to);
            points -= cost;
            RemoveFrom(candidates, id);
        }
    }
}

bool CAIForeignMinister::OfferConcessions(int e, bool notLeader, bool separate) {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CWar* war = m_PeaceWar;
    if (!CountryAt(e) || !war) return false;
    CPeaceOffer offer;
    offer.war = war->GetId();
    offer.from = u;
    offer.to = e;
    offer.separateFrom = notLeader ? 1 : 0;
    offer.separateTo = separate ? 1 : 0;
    offer.demanding = 0;
    int d = std::abs(m_PeaceScore);
    // If this enemy's last offer was a demand, we start from no more than it asked for.
    if (e == m_ReceivedPeaceSender && m_ReceivedPeaceValue >= 0.0f && m_ReceivedPeaceDemanded)
        d = std::min(d, RoundHalfEven(m_ReceivedPeaceValue));
    if (d > 10) d = GameRandom() % (d / 4) + 90 * d / 100;
    const SPeaceParty receiver = Party(*war, e, separate);
    float w = 0.0f;
    for (int id : us.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p) w += 0.5f * (p->YearScaledValue(CountryAt(PeaceProvinceReceiver(receiver, id))) + p->YearScaledValue(&us));
    }
    // Low morale adds to the points and a quarter is then held back: morale 60 and d 40 give (10 +
    // 40) * 0.75, cut to 37. Half the summed worth of our provinces is the cap, so a w of 50
    // lowers that to 25.
    const int m = OurWarMorale();
    const int t = std::min(static_cast<int>(static_cast<float>(static_cast<int>(0.25f * static_cast<float>(100 - m) +
                                                                                static_cast<float>(d))) *
                                            0.75f),
                           RoundHalfEven(w * 0.5f));
    if (t > 0) FillPeaceProvinces(offer, receiver, Party(*war, u, notLeader), t, true);
    Post(offer);
    SetLastPeace(static_cast<float>(offer.computedValue), e, false);
    return true;
}

// Gives the candidates back as ids, best first, without those the receiver cannot reach. Equal
// scores keep the order of the candidates because the sort is stable.
std::vector<int> CAIForeignMinister::RankPeaceProvinces(const std::vector<int>& candidates,
                                                        const SPeaceParty& receiver, bool conceding,
                                                        bool secondPass) const {
    const CCountry& us = Us();
    struct Scored {
        int id;
        float score;
    };
    std::vector<Scored> scored;
    for (int id : candidates) {
        const CProvince* p = FindProvince(id);
        if (!p) continue;
        const int r = PeaceProvinceReceiver(receiver, id);
        const CCountry* rc = CountryAt(r);
        // The receiver must own a neighbouring province; the second pass also lets a usable port
        // do in place of that.
        if ((!secondPass || !p->HasUsablePort()) && !HasNeighbourOwnedBy(*p, r)) continue;
        float score = p->Value(rc);
        if (conceding) score -= p->Value(p->owner);
        const CProvince* ownerCapital = p->owner ? FindProvince(p->owner->capital) : nullptr;
        if (ownerCapital && p->cluster != ownerCapital->cluster) score += 10.0f;
        if (conceding && p->state && p->state->IsColony()) score += 20.0f;
        if (rc && IsComputerCountry(rc))
            if (const CAIPrefs* prefs = AiPrefsOf(*rc))
                for (const ProvinceValue& t : prefs->targets)
                    if (t.province == id) {
                        score += static_cast<float>(t.value);
                        break;
                    }
        if (secondPass) {
            if (p->IsIsland()) score += 10.0f;
            if (rc) score -= 0.1f * ProvinceDistance(rc->capital, id);
            if (IsNationalOf(us, id)) score -= 10.0f;
        }
        scored.push_back({id, score});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<int> out;
    for (const Scored& s : scored) out.push_back(s.id);
    return out;
}

// At prestige 700 and relations of -100 or worse the chance is 30. Relations above -100 or
// prestige from 1000 up set it to 0, but the worst enemy still gets its 10.
bool CAIForeignMinister::WantsHumiliation(int e) {
    const CCountry& us = Us();
    const CCountry* enemy = CountryAt(e);
    if (!enemy || CapitalIsOurs(us, *enemy) || enemy->primitive) return false;
    int chance = us.prestige >= 1000.0f || RelationOf(us, e) > -100.0f
                     ? 0
                     : static_cast<int>((1000.0f - us.prestige) * 0.1f);
    if (e == m_WorstEnemy) chance += 10;
    return Draw(chance);
}

// Calls home armies we have lent and, when the King has no fronts, lends new ones to neighbouring
// allies. The first part walks the countries in index order and picks up the war to remember on
// the way; the second part needs that war.
void CAIForeignMinister::ManageExpeditionaryForces() {
    CCountry& us = Us();
    const int u = us.GetIndex();
    CWar* remembered = nullptr;
    bool recall = false;
    // Most countries have no army serving another: then no country's walk of
    // our units below finds one, and none is sent home.
    bool anyLent = false;
    for (const CUnit* unit : us.units) {
        if (!unit || unit->IsNavy()) continue;
        const CCountry* commander = unit->GetCommandingCountry();
        if (commander && commander != &us) {
            anyLent = true;
            break;
        }
    }
    // The war remembered is that with the last enemy (in index order) whose
    // war counts; without lent armies the walk only looks for it, from the
    // last index down.
    const CRelationTable* table = us.GetRelationTable();
    const auto countingWar = [&](int i) -> CWar* {
        CWar* war = table ? table->FindWarWith(i) : nullptr;
        return war && !(war->colonial && table->IsInRealWar()) ? war : nullptr;
    };
    // The remembered war only sends forces from a King without fronts.
    auto* king = dynamic_cast<CAIKing*>(m_Parent);
    const bool sends = king && king->GetFrontList().IsEmpty();
    if (!anyLent && !sends) return;
    // Outside every war of the list no enemy has a war that counts: the
    // walk would find none.
    if (!anyLent && table && warindex::FirstWarOf(table->GetOwnerIndex()))
        for (int i = kCountryCount - 1; i >= 0 && !remembered; --i)
            if (i != u && CountryAt(i) && AtWarWith(us, i)) remembered = countingWar(i);
    for (int i = 0; i < kCountryCount && anyLent; ++i) {
        CCountry* c = CountryAt(i);
        if (!c) continue;
        if (i != u && AtWarWith(us, i)) {
            if (CWar* war = countingWar(i)) remembered = war;
            continue;
        }
        // Our armies serving c (a lent army stays in our own list).
        std::vector<CUnit*> lent;
        // The armies are gathered first, so that the posts below do not run while our unit list is
        // being walked. Armies in battle are left where they are.
        for (CUnit* unit : us.units)
            if (unit && !unit->IsNavy() && !unit->battle && unit->GetCommandingCountry() == c && c != &us)
                lent.push_back(unit);
        for (CUnit* unit : lent) {
            CCountry* commander = c;
            if (!commander->IsAtWar()) recall = true;
            const CProvince* p = FindProvince(unit->province);
            if (!p) continue;
            // An army leaves only from a province whose cluster touches no enemy or that we
            // control ourselves. Naming our own index as the receiver brings it home.
            const bool quiet = !p->cluster || !p->cluster->BordersEnemy() || p->controller == &us;
            if (quiet && (p->controller == commander || recall)) us.PostSendExpeditionaryForce(*unit, u);
        }
    }
    if (!remembered || !king || !king->GetFrontList().IsEmpty()) return;
    const CAlliance* side = remembered->SideOf(u);
    if (!side) return;
    const int members = side->members.GetCount();
    if (members <= 0) return;
    const int divisions = ArmyDivisions(us);
    for (int x : side->members) {
        CCountry* ally = CountryAt(x);
        if (!ally || x == u || !Borders(us, x)) continue;
        for (CProvinceCluster* cluster : ally->clusters) {
            if (!cluster || !cluster->BordersEnemy() || !cluster->BordersCountry(&us)) continue;
            // Our divisions are shared out in whole numbers over the members of the side, us
            // included: 50 among 4 give 12. An ally with two such clusters is asked for twice.
            SendExpeditionaryForce(x, divisions / members);
        }
    }
}

// Sends at most one army a call. wanted first loses the divisions already serving the ally: with
// 12 wanted and 15 lent it falls to -3 and nothing goes.
void CAIForeignMinister::SendExpeditionaryForce(int x, int wanted) {
    CCountry& us = Us();
    CCountry* ally = CountryAt(x);
    if (!ally || AtWarWith(us, x) || !Borders(us, x)) return;
    for (const CUnit* unit : us.units)
        if (unit && !unit->IsNavy() && unit->GetCommandingCountry() == ally) wanted -= unit->DivisionCount();
    if (wanted < 0) return;
    const CUnit* best = nullptr;
    float nearest = 999999999.0f;
    for (const CUnit* unit : us.units) {
        if (!unit || unit->IsNavy() || unit->owner == ally) continue;
        if (const CAIPlan* plan = unit->agent ? unit->agent->AsPlan() : nullptr) {
            const int type = const_cast<CAIPlan*>(plan)->GetPlanType();
            // In kPlanNames these numbers are the invasion and transport plans; an army bound to
            // one of them is left to it.
            if (type == 16 || type == 6) continue;
        }
        const float d = ProvinceDistance(unit->province, ally->capital);
        if (d < nearest) {
            nearest = d;
            best = unit;
        }
    }
    if (best) us.PostSendExpeditionaryForce(*best, x);
}
