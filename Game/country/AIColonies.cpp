// The computer economy's colonisation: the colonial province and project it
// goes for, the areas it completes, the colonies it makes states, its
// fiercest colonial rival, and a larger naval base when no colony is within
// reach. Every decision goes out as the country's own command.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <vector>

#include "core/Random.h"
#include "country/AIEconomy.h"
#include "country/AIEconomyStages.h"
#include "country/AIPrefsQuery.h"
#include "military/Unit.h"
#include "military/UnitWorld.h"
#include "world/Country.h"
#include "world/Geography.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/NavalDistance.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/ProvinceProject.h"
#include "world/State.h"
#include "world/WorldMarket.h"

namespace {

constexpr float kRefused = 100000.0f;

bool Staggered(const CCountry& c, int period) {
    return EconomyToday().day % period == c.GetIndex() % period;
}

bool IsWater(const CProvince& p) {
    return p.topology == 5 || p.topology == 6 || p.topology == 7;
}

// The land without owner or without controller, in id order: every province
// that colonisation may look at. Land gains an owner and a controller far
// more often than it loses one; the list is made anew whenever some province
// may have lost either (or the map changed), so between such changes it
// holds every province the scans need, and they check each one afresh.
// Made with it: the ids of its ports, and for every province the ids of the
// listed land that names it as a neighbour, so that a country finds the
// land along its borders from its own provinces. Ports and neighbours are
// map data: a new map or changed adjacency records move the counter too.
constexpr int kProvinceIdWords = kProvinceLastId / 64 + 1;

struct SUnownedLand {
    std::vector<CProvince*> provinces;
    std::vector<int> ids; // of the provinces, in the same order
    std::vector<int> ports;
    std::vector<std::uint64_t> portBits; // the ports as bits by id
    std::vector<int> borderStart; // per province id, into borderLand
    std::vector<int> borderLand;
    unsigned version = 0;
    bool valid = false;
};
SUnownedLand g_Unowned;

void MakeBorderIndex(SUnownedLand& u) {
    u.borderStart.assign(kProvinceLastId + 2, 0);
    for (const CProvince* p : u.provinces)
        for (int i = 0; i < p->adjacencyCount; ++i)
            if (const int id = p->adjacency[i].neighbour; IsProvinceId(id)) ++u.borderStart[id + 1];
    for (int id = 1; id <= kProvinceLastId + 1; ++id)
        u.borderStart[id] += u.borderStart[id - 1];
    u.borderLand.assign(u.borderStart[kProvinceLastId + 1], 0);
    std::vector<int> next(u.borderStart.begin(), u.borderStart.end() - 1);
    for (size_t k = 0; k < u.provinces.size(); ++k) {
        const CProvince* p = u.provinces[k];
        for (int i = 0; i < p->adjacencyCount; ++i)
            if (const int id = p->adjacency[i].neighbour; IsProvinceId(id))
                u.borderLand[next[id]++] = u.ids[k];
    }
}

const SUnownedLand& UnownedLandIndex() {
    const unsigned version = UnownedLandVersion();
    if (!g_Unowned.valid || g_Unowned.version != version || !ProvinceArrayExists()) {
        g_Unowned.provinces.clear();
        g_Unowned.ids.clear();
        g_Unowned.ports.clear();
        g_Unowned.portBits.assign(kProvinceIdWords, 0);
        if (ProvinceArrayExists())
            for (int id = 0; id <= kProvinceLastId; ++id) {
                CProvince* p = FindProvince(id);
                if (!p || IsWater(*p) || (p->owner && p->controller)) continue;
                g_Unowned.provinces.push_back(p);
                g_Unowned.ids.push_back(id);
                if (p->portSeaZone != 0) {
                    g_Unowned.ports.push_back(id);
                    g_Unowned.portBits[id / 64] |= std::uint64_t{1} << (id % 64);
                }
            }
        MakeBorderIndex(g_Unowned);
        g_Unowned.version = version;
        g_Unowned.valid = ProvinceArrayExists();
    }
    return g_Unowned;
}

// The claimed provinces (ClaimedProvinceIds) by claimant, ids ascending
// within each: made anew whenever a claimant was set or cleared, so that
// between such changes each country's part holds every province it claims.
struct SClaimsByCountry {
    std::vector<int> start; // per country index, into ids
    std::vector<int> ids;
    unsigned version = 0;
    bool valid = false;
};
SClaimsByCountry g_ClaimsByCountry;

const SClaimsByCountry& ClaimsByCountry() {
    SClaimsByCountry& k = g_ClaimsByCountry;
    const unsigned version = ClaimVersion();
    if (k.valid && k.version == version) return k;
    k.start.assign(kCountryCount + 1, 0);
    k.ids.clear();
    auto claimantOf = [](int id) {
        if (!IsProvinceId(id) || !ProvinceArrayExists()) return -1;
        const int claimant = GetProvince(id)->claimant;
        return claimant > 0 && claimant < kCountryCount ? claimant : -1;
    };
    for (int id : ClaimedProvinceIds())
        if (const int claimant = claimantOf(id); claimant > 0) ++k.start[claimant + 1];
    for (int i = 1; i <= kCountryCount; ++i)
        k.start[i] += k.start[i - 1];
    k.ids.assign(k.start[kCountryCount], 0);
    std::vector<int> next(k.start.begin(), k.start.end() - 1);
    for (int id : ClaimedProvinceIds())
        if (const int claimant = claimantOf(id); claimant > 0) k.ids[next[claimant]++] = id;
    k.version = version;
    k.valid = true;
    return k;
}

const std::vector<CProvince*>& UnownedLand() {
    return UnownedLandIndex().provinces;
}

bool EnemyUnitIn(const CProvince& p, const CCountry& c) {
    if (!p.HasUnits()) return false;
    bool found = false;
    ForEachUnitIn(p, [&](CUnit* u) {
        if (u && u->owner && c.IsAtWarWith(u->owner->GetIndex())) found = true;
    });
    return found;
}

// The land the scoring pass may take for the country, ids ascending: the
// listed land along the country's own provinces and along its claims, and
// every listed port when the country has a port in its capital's cluster.
// That is every province the pass could find a candidate (bordering the
// country's land or a claim of its own without a project, or a port reached
// by sea); the pass tests each one afresh. The land along a claim is taken
// whether or not the claim has a project or the country owns it: what that
// adds either borders nothing the pass counts, or borders the country's own
// land and is taken along it anyway.
//
// The list is kept per country with what it was made from: the land index,
// the claims, the owners (the country's own provinces) and the port answer.
// With each candidate it keeps one of the country's provinces the candidate
// names as a neighbour (0: none, the candidate came by a claim or a port):
// while that one is still the country's, the candidate borders its land.
struct SColonyCandidates {
    std::vector<int> ids;
    std::vector<int> ownNeighbours; // by candidate
};
struct SCandidateMemo {
    const CCountry* country = nullptr;
    unsigned land = 0;
    unsigned claims = 0;
    unsigned owners = 0;
    bool port = false;
    SColonyCandidates candidates;
};
std::vector<SCandidateMemo> g_CandidateMemos;

void GatherColonyCandidates(const CCountry& c, bool port, SColonyCandidates& out) {
    const SUnownedLand& land = UnownedLandIndex();
    // The candidates are gathered as bits by id, read out in id order, each
    // with the last of the country's provinces that named it (0: none).
    static std::vector<std::uint64_t> bits;
    static std::vector<int> ownNeighbour(kProvinceLastId + 1, 0);
    if (port)
        bits.assign(land.portBits.begin(), land.portBits.end());
    else
        bits.assign(land.portBits.size(), 0);
    auto addBorder = [&](int id, bool own) {
        if (!IsProvinceId(id) || land.borderStart.empty()) return;
        for (int k = land.borderStart[id]; k < land.borderStart[id + 1]; ++k) {
            const int n = land.borderLand[k];
            bits[n / 64] |= std::uint64_t{1} << (n % 64);
            if (own) ownNeighbour[n] = id;
        }
    };
    for (int id : c.ownedProvinces)
        addBorder(id, true);
    const int self = c.GetIndex();
    if (self > 0 && self < kCountryCount) {
        const SClaimsByCountry& claims = ClaimsByCountry();
        for (int k = claims.start[self]; k < claims.start[self + 1]; ++k)
            addBorder(claims.ids[k], false);
    }
    out.ids.clear();
    out.ownNeighbours.clear();
    for (int w = 0; w < static_cast<int>(bits.size()); ++w)
        for (std::uint64_t x = bits[w]; x; x &= x - 1) {
            const int id = w * 64 + std::countr_zero(x);
            out.ids.push_back(id);
            out.ownNeighbours.push_back(ownNeighbour[id]);
            ownNeighbour[id] = 0;
        }
}

const SColonyCandidates& ColonyCandidates(const CCountry& c, CColonySurvey& survey) {
    const bool port = c.HasCapitalClusterPort(&survey);
    // The land index first: making it anew moves no counter the key holds.
    UnownedLandIndex();
    const int self = c.GetIndex();
    if (self < 0 || self >= kCountryCount) {
        static SColonyCandidates unkept;
        GatherColonyCandidates(c, port, unkept);
        return unkept;
    }
    if (g_CandidateMemos.empty()) g_CandidateMemos.resize(kCountryCount);
    SCandidateMemo& m = g_CandidateMemos[self];
    if (m.country == &c && m.land == UnownedLandVersion() && m.claims == ClaimVersion() &&
        m.owners == ProvinceOwnerVersion() && m.port == port)
        return m.candidates;
    GatherColonyCandidates(c, port, m.candidates);
    m.country = &c;
    m.land = UnownedLandVersion();
    m.claims = ClaimVersion();
    m.owners = ProvinceOwnerVersion();
    m.port = port;
    return m.candidates;
}

// A candidate the scoring pass values above 0, before the permission test.
struct SColonyScore {
    float value;
    int id;
    CProvince* province;
};

// The scoring pass over the candidates: every one that could win, with its
// value, in falling value (ids ascending among equals). The others (valued 0
// or less, or not a number) can never become the choice.
void ScoreColonies(const CCountry& c, CColonySurvey& survey, const SColonyCandidates& candidates,
                   const float (&weights)[kAreaCount], std::vector<SColonyScore>& out) {
    out.clear();
    const CWorldMarket* market = GetWorldMarket();
    const int self = c.GetIndex();
    for (size_t k = 0; k < candidates.ids.size(); ++k) {
        const int id = candidates.ids[k];
        CProvince* p = FindProvince(id);
        if (!p || p->controller || p->claimant != 0 || IsWater(*p)) continue;
        // A neighbour the country still owns settles it; else the walk.
        const int own = candidates.ownNeighbours[k];
        bool near = own != 0 && GetProvince(own)->owner == &c;
        for (int i = 0; i < p->adjacencyCount && !near; ++i) {
            const int n = p->adjacency[i].neighbour;
            if (!IsProvinceId(n)) continue;
            const CProvince* q = GetProvince(n);
            if (q->owner == &c || (q->claimant == self && !q->project)) near = true;
        }
        if (!near && p->portSeaZone == 0) continue;
        // A port that borders nothing of the country is reached by sea only:
        // without a port in the capital's cluster the permission test refuses
        // it, so it is not scored.
        if (!near && !c.HasCapitalClusterPort(&survey)) continue;
        const float price = market && p->goods >= 0 && p->goods < CWorldMarket::kGoods
                                ? market->price[p->goods]
                                : 0.0f;
        float v = 1.0f + price * static_cast<float>(p->amount) * 0.05f * 0.04f;
        if (p->portSeaZone != 0) v *= 1.1f;
        v *= p->area >= 0 && p->area < kAreaCount ? weights[p->area] : 1.0f;
        if (EnemyUnitIn(*p, c)) v = -1.0f;
        if (v > 0.0f) out.push_back({v, id, p});
    }
    std::sort(out.begin(), out.end(), [](const SColonyScore& a, const SColonyScore& b) {
        return a.value > b.value || (a.value == b.value && a.id < b.id);
    });
}

// What the permission test answers for a scored province, each part asked
// at most once for both passes (-1: not yet asked). For a mission on land
// nobody holds, the test with the range is the test without it and the
// range on top, and nothing either pass does changes an answer.
struct SColonyVerdict {
    signed char open = -1;    // the test with the range left out
    signed char inRange = -1; // the colonial range
};

// The best colonial province of the scored ones, or null: of the values the
// permission test leaves (a refusal takes kRefused off), the highest above 0,
// the lowest id among equals, as a walk in id order that keeps every strict
// improvement finds it. The permission test can only lower a value, so the
// candidates are asked in their falling order until none left could still
// win: mostly the first one asked is the choice.
//
// Every answer yes comes after the price test, which the survey keeps for
// the country: once it knows the mission cannot be paid, every province is
// refused, and the test is not asked again.
CProvince* ChooseColony(const CCountry& c, const CColonySurvey& survey, const std::vector<SColonyScore>& scored,
                        std::vector<SColonyVerdict>& verdicts, bool range) {
    const signed char& payable = survey.affordable[kProjectMission][0];
    CProvince* best = nullptr;
    float bestValue = 0.0f;
    int bestId = 0;
    for (size_t k = 0; k < scored.size(); ++k) {
        const SColonyScore& s = scored[k];
        // Every one left values at most this much, and no more than it among
        // equals by id.
        if (best && (s.value < bestValue || (s.value == bestValue && s.id > bestId))) break;
        bool allowed = payable != 0;
        if (allowed) {
            SColonyVerdict& verdict = verdicts[k];
            if (verdict.open < 0)
                verdict.open = c.CanBuildInProvince(kProjectMission, s.province->number, false, false, false);
            allowed = verdict.open != 0;
            if (allowed && range) {
                if (verdict.inRange < 0) {
                    float distance = 0.0f;
                    verdict.inRange = c.IsInColonialRange(distance, c.GetIndex(), s.province->number);
                }
                allowed = verdict.inRange != 0;
            }
        }
        float v = s.value;
        if (!allowed) v -= kRefused;
        if (v > bestValue || (best && v == bestValue && s.id < bestId)) {
            best = s.province;
            bestValue = v;
            bestId = s.id;
        }
    }
    return best;
}

} // namespace

std::span<const int> ClaimedProvincesOf(int country) {
    if (country <= 0 || country >= kCountryCount) return {};
    const SClaimsByCountry& claims = ClaimsByCountry();
    return {claims.ids.data() + claims.start[country], claims.ids.data() + claims.start[country + 1]};
}

void AIColonise(CCountry& c) {
    AIEconomyTrace("4.5.1\n");
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    if (!(prefs.colonySize >= 1.0f)) return;
    AIEconomyTrace("4.5.2\n");
    SAIEconomyState& s = c.aiEconomy;
    if (s.colonyTarget != 0) {
        AIEconomyTrace("4.5.3\n");
        CProvince* p = FindProvince(s.colonyTarget);
        if (!p || p->controller || p->claim != kClaimNone) {
            s.colonyTarget = 0;
            return;
        }
        if (!c.CanBuildInProvince(s.colonyProjectKind, p->number, true, false, true)) return;
        AIEconomyTrace("4.5.4\n");
        c.PostBuildInProvince(s.colonyProjectKind, p->number, 0);
        AIEconomyTrace("COLONIZEB: %s claims %s (%d)\n", c.GetName(), p->GetName(), p->number);
        s.colonyTarget = 0;
        return;
    }
    AIEconomyTrace("4.5.5\n");
    AIEconomyTrace("4.5.6\n");
    // Every area weighs 1 but the country's listed ones: the table stays at
    // 1 between the calls, and only the listed areas are set and put back.
    static float weights[kAreaCount] = {};
    static bool weightsMade = false;
    if (!weightsMade) {
        std::fill(std::begin(weights), std::end(weights), 1.0f);
        weightsMade = true;
    }
    AIEconomyTrace("4.5.7\n");
    for (int area : prefs.primaryAreas)
        if (area >= 0 && area < kAreaCount) weights[area] = 2.0f;
    for (int area : prefs.secondaryAreas)
        if (area >= 0 && area < kAreaCount) weights[area] = 1.5f;
    AIEconomyTrace("4.5.8\n");

    // The scoring passes change nothing: they share the candidates, and what
    // the permission test finds about the country alone holds for every
    // province either of them asks about.
    static std::vector<SColonyScore> scored;
    CProvince* chosen = nullptr;
    CProvince* beyondRange = nullptr;
    {
        CColonySurvey survey(c);
        // The colony count from the country's own claims alone.
        const SClaimsByCountry& claims = ClaimsByCountry();
        const int self = c.GetIndex();
        if (self > 0 && self < kCountryCount) {
            const int first = claims.start[self];
            survey.fewerColonyAreas =
                FewerColonyAreasAmong(self, claims.ids.data() + first, claims.start[self + 1] - first) ? 1 : 0;
        }
        // The price of a mission is the same wherever it goes, and every
        // answer yes comes after it: while the country cannot pay it, both
        // passes refuse every province, and nothing is scored.
        if (c.CanPayForProject(kProjectMission, 0, false, &survey)) {
            ScoreColonies(c, survey, ColonyCandidates(c, survey), weights, scored);
            static std::vector<SColonyVerdict> verdicts;
            verdicts.assign(scored.size(), SColonyVerdict{});
            chosen = ChooseColony(c, survey, scored, verdicts, true);
            if (!chosen) beyondRange = ChooseColony(c, survey, scored, verdicts, false);
        }
    }
    for (int area : prefs.primaryAreas)
        if (area >= 0 && area < kAreaCount) weights[area] = 1.0f;
    for (int area : prefs.secondaryAreas)
        if (area >= 0 && area < kAreaCount) weights[area] = 1.0f;
    if (CProvince* b = chosen) {
        AIEconomyTrace("4.5.9\n");
        s.colonyTarget = b->number;
        int coaling = 0, missions = 0;
        if (b->area >= 0 && b->area < kAreaCount)
            for (const CProvince* q : AreaProvinces(b->area)) {
                if (!q || q->controller || q->claimant != c.GetIndex()) continue;
                if (q->claim == kClaimCoalingStation) ++coaling;
                if (q->claim == kClaimMission) ++missions;
            }
        if (b->portSeaZone != 0 && coaling == 0 && GameRandom() % 100 > 80)
            s.colonyProjectKind = kProjectCoalingStation;
        else
            s.colonyProjectKind = missions == 0 ? kProjectMission : kProjectTradePost;
        AIEconomyTrace("4.5.10\n");
        AIEconomyTrace("COLONIZEW: %s wants to claim %s (%d)\n", c.GetName(), b->GetName(), b->number);
        AIEconomyTrace("4.5.12\n");
        return;
    }

    AIEconomyTrace("4.5.11\n");
    if (CProvince* b = beyondRange) {
        const CProvince* base = nullptr;
        float bestValue = kRefused;
        for (int id : c.ownedProvinces) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->coastal || !p->harbour || p->harbour->GetLevel() <= 0) continue;
            const float d = NavalDistance(*p, b->number);
            if (!(d > 0.0f)) continue;
            const float value = d - 10.0f * static_cast<float>(p->harbour->GetLevel());
            if (value < bestValue) {
                bestValue = value;
                base = p;
            }
        }
        AIEconomyTrace("4.5.13\n");
        if (base && c.CanBuildNavalBase(base->number, false, false)) {
            s.railroadTarget = 0;
            AIEconomyTrace("NAVALBASEDB: %s expands naval base in %s\n", c.GetName(), base->GetName());
            c.PostProvinceImprovement(base->number, 0);
            AIEconomyTrace("4.5.14\n");
        }
    }
    AIEconomyTrace("4.5.12\n");
}

void AIClaimColonies(CCountry& c) {
    if (!Staggered(c, 5)) return;
    // Only an area where the country claims unowned land can be finished:
    // those few are gathered, and asked once each in ascending order.
    std::vector<int> areas;
    auto note = [&](const CProvince* p) {
        if (!p->owner && p->claimant == c.GetIndex() && p->area >= 0 && p->area < kAreaCount)
            areas.push_back(p->area);
    };
    // The index of the claims holds every province the country claims (of
    // them, the land counts, as the list of land without owner holds it).
    if (const int self = c.GetIndex(); self > 0 && self < kCountryCount) {
        const SClaimsByCountry& own = ClaimsByCountry();
        for (int k = own.start[self]; k < own.start[self + 1]; ++k)
            if (const CProvince* p = GetProvince(own.ids[k]); !IsWater(*p)) note(p);
    } else {
        for (const CProvince* p : UnownedLand())
            note(p);
    }
    if (areas.empty()) return;
    std::sort(areas.begin(), areas.end());
    areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
    for (int area : areas)
        if (c.CanFinishColonyArea(area)) c.PostClaimColony(area);
}

void AIGrantStatehood(CCountry& c) {
    const CDate today = EconomyToday();
    const int n = (today.year * 12 + today.month) * 30 + today.day;
    if (((n % 15) + 15) % 15 != c.GetIndex() % 15) return;
    for (const CState* state : c.states) {
        if (!state || !state->IsColony()) continue;
        const CProvince* first = state->GetFirstProvince();
        if (!first) continue;
        if (!c.CanBecomeState(first->number)) continue;
        if (!(state->CountPops() > 5.0f)) continue;
        c.PostGrantStatehood(first->number);
    }
}

float RivalAreaWeight(bool primary, int n) {
    float w = primary ? 1000.0f : 100.0f;
    const float step = primary ? 200.0f : 10.0f;
    const float floor = primary ? 200.0f : 10.0f;
    for (int i = 0; i < n && w > floor; ++i)
        w -= step;
    return w;
}

namespace {

// The rival found for a country, with everything it was found from: the
// listed areas, the change stamps of their province lists, and the counters
// of owners and claimants. While all of them stand as they were, the walk
// over the areas finds the same rival again.
struct SRivalMemo {
    const CCountry* country = nullptr;
    unsigned owners = 0;
    unsigned claims = 0;
    std::vector<int> primary, secondary;
    std::vector<std::uint64_t> stamps;
    int rival = 0;
};
std::vector<SRivalMemo> g_RivalMemos;

void AreaStamps(const SAIEconomyPrefs& prefs, std::vector<std::uint64_t>& out) {
    out.clear();
    for (const std::vector<int>* list : {&prefs.primaryAreas, &prefs.secondaryAreas})
        for (int area : *list)
            if (area >= 0 && area < kAreaCount) out.push_back(AreaProvinces(area).GetChangeStamp());
}

// The remembered rival of the country, or null while any of its inputs moved.
SRivalMemo* RivalMemoFor(const CCountry& c, const SAIEconomyPrefs& prefs, bool& fresh) {
    const int self = c.GetIndex();
    fresh = false;
    if (self < 0 || self >= kCountryCount) return nullptr;
    if (g_RivalMemos.empty()) g_RivalMemos.resize(kCountryCount);
    SRivalMemo& m = g_RivalMemos[self];
    thread_local std::vector<std::uint64_t> stamps;
    AreaStamps(prefs, stamps);
    fresh = m.country == &c && m.owners == ProvinceOwnerVersion() && m.claims == ClaimVersion() &&
            m.primary == prefs.primaryAreas && m.secondary == prefs.secondaryAreas && m.stamps == stamps;
    if (!fresh) {
        m.country = &c;
        m.owners = ProvinceOwnerVersion();
        m.claims = ClaimVersion();
        m.primary = prefs.primaryAreas;
        m.secondary = prefs.secondaryAreas;
        m.stamps = stamps;
    }
    return &m;
}

} // namespace

void AIPickRival(CCountry& c) {
    const SAIEconomyPrefs& prefs = AIPrefsFor(c);
    if (!(prefs.colonySize >= 1.0f)) return;
    SAIEconomyState& s = c.aiEconomy;
    s.colonialRival = 0;
    bool fresh = false;
    SRivalMemo* memo = RivalMemoFor(c, prefs, fresh);
    auto traceRival = [&](int rival) {
        if (rival == 0) return;
        const CCountry* r = GetCountryByIndex(rival);
        AIEconomyTrace("COLONIALA: %s has determined that %s is our fiercest rival.\n", c.GetName(),
                       r ? r->GetName() : "");
    };
    if (fresh) {
        s.colonialRival = memo->rival;
        traceRival(memo->rival);
        return;
    }
    // Only the listed areas carry a weight: the table stays at 0 between the
    // calls, and only they are set and put back.
    static float weights[kAreaCount] = {};
    auto walk = [&](const std::vector<int>& areas, float start, float step, float floor) {
        float w = start;
        for (int area : areas) {
            if (area >= 0 && area < kAreaCount) weights[area] = w;
            if (w > floor) w -= step;
        }
    };
    walk(prefs.primaryAreas, 1000.0f, 200.0f, 200.0f);
    walk(prefs.secondaryAreas, 100.0f, 10.0f, 10.0f);
    // Only the listed areas carry a weight: each is taken once, its weight
    // put back to 0 as it is taken. The areas' own province lists hold
    // exactly the provinces of each area; the weights are whole numbers, so
    // the sums do not depend on the order the areas are met in.
    // Only the owners and claimants met carry a score; the others stay 0 and
    // can never be the rival. The scores are kept at 0 between the calls.
    static float scores[kCountryCount] = {};
    static std::vector<int> scored;
    scored.clear();
    auto add = [&](int index, float a) {
        if (scores[index] == 0.0f) scored.push_back(index);
        scores[index] += a;
    };
    for (const std::vector<int>* list : {&prefs.primaryAreas, &prefs.secondaryAreas}) {
        for (int area : *list) {
            if (area < 0 || area >= kAreaCount) continue;
            const float a = weights[area];
            weights[area] = 0.0f;
            if (!(a > 0.0f)) continue;
            for (const CProvince* p : AreaProvinces(area)) {
                if (!p || p->area != area) continue;
                if (p->owner && p->owner != &c) {
                    const int owner = p->owner->GetIndex();
                    if (owner >= 0 && owner < kCountryCount) add(owner, a);
                }
                if (p->claimant > 0 && p->claimant < kCountryCount) add(p->claimant, a);
            }
        }
    }
    // The highest score wins, of equal ones the lowest index.
    int rival = 0;
    float best = 0.0f;
    for (int i : scored) {
        if (i != c.GetIndex() && (scores[i] > best || (scores[i] == best && best > 0.0f && i < rival))) {
            best = scores[i];
            rival = i;
        }
        scores[i] = 0.0f;
    }
    s.colonialRival = rival;
    if (memo) memo->rival = rival;
    traceRival(rival);
}
