#include "ai/AIProductionAgent.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "ai/AICountryOps.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "core/IdTable.h"
#include "core/ListAhead.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Utilities.h"
#include "country/AIEvaluations.h"
#include "country/AIEconomy.h"
#include "military/CountryUnitList.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "military/UnitModel.h"
#include "military/UnitTypes.h"
#include "session/Game.h"
#include "world/Country.h"
#include "world/Development.h"
#include "world/Price.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/UnitNames.h"

namespace {

bool InCluster(int province, const CProvinceCluster* cluster) {
    const CProvince* p = FindProvince(province);
    return p && cluster && p->cluster == cluster;
}

// The walks over the units and the constructions of a country fetch ahead
// the fields they read first (hints only).
constexpr size_t kUnitsAhead = 8;
void UnitKind(const CUnit* u) { FetchLine(&u->kind); }
void CompletionDate(const CDevelopment* d) { FetchLine(&d->date); }

bool IdleFleet(const CUnit& u) { return !u.battle && !u.retreating && u.path.IsEmpty(); }

// The type record's and the best model's price and build days, with the
// chosen extra's: each record is looked up once for both.
struct SBuildQuote {
    CPrice price;
    int days = 0;
};
SBuildQuote QuoteOf(const CCountry& c, int type, int extra) {
    SBuildQuote q;
    const auto add = [&q](const CUnitTypeRecord* r) {
        if (!r) return;
        q.days += r->buildtime;
        q.price.Add(r->cost);
    };
    add(c.GetDivisionTypeRecord(type));
    add(c.GetBestUnitModel(type));
    if (extra > 0) add(c.GetChosenItem(extra));
    return q;
}

// The price and the build days of each type and extra a build loop orders,
// worked out once a loop: its orders change neither the type records nor the
// best models nor the chosen extras.
class CBuildQuotes {
public:
    explicit CBuildQuotes(const CCountry& c) : m_Country(c) {}
    // The price and the days together, looked up once.
    SBuildQuote Quote(int type, int extra) { return Of(type, extra); }
    int Days(int type, int extra) { return Of(type, extra).days; }

private:
    struct SQuote {
        int type, extra;
        SBuildQuote quote;
    };
    const SBuildQuote& Of(int type, int extra) {
        for (const SQuote& q : m_Quotes)
            if (q.type == type && q.extra == extra) return q.quote;
        m_Quotes.push_back({type, extra, QuoteOf(m_Country, type, extra)});
        return m_Quotes.back().quote;
    }
    const CCountry& m_Country;
    std::vector<SQuote> m_Quotes;
};

// The extras of the preferences' weights a land type may draw and those a
// naval type may draw, each in the order of the weights.
struct SExtraKinds {
    struct SList {
        int extras[CAIMilitaryPrefs::kExtras] = {};
        int count = 0;
    };
    SList land, naval;
    SExtraKinds() {
        for (int e = 1; e < CAIMilitaryPrefs::kExtras; ++e) {
            SList& list = IsLandExtraType(e) ? land : naval;
            list.extras[list.count++] = e;
        }
    }
    const SList& Of(bool landType) const { return landType ? land : naval; }
};

CDevelopment* FindDevelopment(const CCountry& c, const CObjectId& id) {
    for (CDevelopment* d : c.developments)
        if (d && d->GetId() == id) return d;
    return nullptr;
}

// The construction just ordered: it joins the queue at its end, and no other
// bears its id.
CDevelopment* FindNewDevelopment(const CCountry& c, const CObjectId& id) {
    if (const auto last = c.developments.Last(); last && last->value && last->value->GetId() == id)
        return last->value;
    return FindDevelopment(c, id);
}

} // namespace

void CAIProductionAgent::Start() {
    m_Started = true;
    AIPostTimer(this, 1 + GameRandom() % 3, 0);
}

void CAIProductionAgent::Tick(int) {
    Deploy();
    const bool war = m_Owner && m_Owner->IsAtWar();
    AIPostTimer(this, war ? 2 + GameRandom() % 5 : 20 + GameRandom() % 20, 0);
}

int CAIProductionAgent::ChooseUnitType() { return m_Owner ? ChooseUnitType(GetOccupiedFraction(*m_Owner)) : kNoType; }

int CAIProductionAgent::ChooseUnitType(float x) {
    if (!m_Owner) return kNoType;
    CCountry& c = *m_Owner;
    bool land = c.aiEconomy.buildLandFirst;
    if (x > 0.1f) {
        if (c.IsUnitTypeAllowed(3)) return 3;
        if (c.IsUnitTypeAllowed(0)) return 0;
    } else if (x > 0.05f) {
        land = true;
    }
    const int first = land ? 0 : 4;
    const int last = land ? 3 : 24;
    int best = kNoType;
    for (int t = first; t <= last; ++t)
        if (m_Wanted[t] > 0 && (best == kNoType || m_Wanted[t] > m_Wanted[best])) best = t;
    return best;
}

void CAIProductionAgent::DisbandObsoleteShips() {
    if (!m_Owner) return;
    CCountry& c = *m_Owner;
    // Without a listed fleet there is nothing to disband, and the walk for
    // a port (to the end of the provinces where there is none) is spared.
    if (c.units.Fleets() == 0) return;
    // The fleets, gathered once and only where an order may go to them:
    // nothing before the disbanding changes the unit list.
    std::vector<CUnit*> fleets;
    bool gathered = false;
    const auto gather = [&] {
        if (gathered) return;
        gathered = true;
        ForEachFetchingAhead(c.units.InOrder(), kUnitsAhead, UnitKind, [&](CUnit* u) {
            if (u && u->IsNavy() && !u->deleted) fleets.push_back(u);
            return true;
        });
    };
    bool port = false;
    for (int id : c.ownedProvinces) {
        const CProvince* p = FindProvince(id);
        if (p && p->HasUsablePort()) {
            port = true;
            break;
        }
    }
    if (!port) {
        gather();
        for (CUnit* u : fleets)
            if (IdleFleet(*u)) {
                c.PostDisbandUnit(*u);
                ++AIOrderCounts().fleetsDisbanded;
            }
    }

    bool obsolete[kTypes] = {};
    if (c.IsUnitTypeAllowed(4)) obsolete[19] = obsolete[24] = true;
    if (c.IsUnitTypeAllowed(12)) obsolete[20] = obsolete[21] = true;
    if (c.IsUnitTypeAllowed(11) || c.IsUnitTypeAllowed(9)) obsolete[20] = true;
    if (c.IsUnitTypeAllowed(16)) obsolete[17] = obsolete[18] = obsolete[19] = true;
    // The unit list counts the divisions of each type in its units: where
    // it has none of an obsolete type, no fleet has a ship to scrap, and the
    // walk over every ship is spared.
    static_assert(kTypes == kCountedDivisionTypes, "the unit list counts every type the agent knows");
    bool anyObsolete = false;
    for (int t = 0; t < kTypes; ++t)
        if (obsolete[t] && c.units.DivisionsOfType(t) > 0) anyObsolete = true;
    if (!anyObsolete) return;
    gather();
    for (CUnit* u : fleets) {
        if (u->deleted || u->owner != &c || u->battle || u->retreating || u->province == 0) continue;
        if (u->AsNavy()->IsCarryingTroops()) continue;
        std::vector<CDivision*> scrap;
        for (CDivision* d : u->divisions)
            if (d && d->type >= 0 && d->type < kTypes && obsolete[d->type]) scrap.push_back(d);
        for (CDivision* d : scrap) {
            c.PostDisbandDivision(*d, 1);
            ++AIOrderCounts().shipsScrapped;
        }
    }
}

void CAIProductionAgent::Deploy() {
    if (!m_Owner) return;
    DeployFinished();
    DeployReadyShips();
    Build();
}

void CAIProductionAgent::DeployFinished() {
    CCountry& c = *m_Owner;
    const CProvinceCluster* home = c.GetCapitalCluster();
    std::vector<CDevelopment*> finished;
    // Nothing posted yet: the day is read once for the whole queue.
    const CDate* now = HookCurrentDate();
    const CDate today = now ? *now : CDate();
    ForEachFetchingAhead(c.developments, CompletionDate, [&](CDevelopment* d) {
        if (d && d->IsCompleteOn(today)) finished.push_back(d);
    });
    for (CDevelopment* d : finished) {
        if (!FindDevelopment(c, d->GetId())) continue;
        CUnit* into = nullptr;
        if (d->IsNavalUnit())
            for (CUnit* u : c.units.InOrder()) {
                if (!u || u->deleted || !u->IsNavy() || u->GetCommandingCountry() != &c || u->province == 0) continue;
                if (!InCluster(u->province, home) || !CanDeployKeepingRecords(c, *d, u->province))
                    continue;
                into = u;
                break;
            }
        if (into) {
            c.PostDeployUnit(*d, into->province, into);
            ++AIOrderCounts().deployedIntoUnits;
            continue;
        }
        if (d->IsLandUnit()) {
            c.PostDeployUnitAtCapital(*d);
            ++AIOrderCounts().deployedToPool;
            continue;
        }
        int t = d->location;
        if (const CProvince* p = FindProvince(t); p && !p->harbour && p->cluster) t = p->cluster->portProvinceId;
        // A cluster without a harbour names one of its land provinces, where
        // no fleet can stand: a fleet made there would stand in no province
        // for good, and every later ship would make another.
        if (const CProvince* p = FindProvince(t); p && p->IsLand() && !p->harbour) t = 0;
        // The construction keeps its own location: the agents run on one
        // machine only and the location is saved, so the choice is made
        // afresh each time instead.
        if (t == 0) t = c.GetLargestCapitalClusterProvince();
        if (t != 0) {
            if (CNavy* fleet = AIPostCreateFleet(c, t)) {
                c.PostDeployUnit(*d, t, fleet);
                ++AIOrderCounts().deployedIntoUnits;
                continue;
            }
        }
        c.PostDeployUnitAtCapital(*d);
        ++AIOrderCounts().deployedToPool;
    }
}

void CAIProductionAgent::DeployReadyShips() {
    CCountry& c = *m_Owner;
    const int today = GetCurrentDate().DayCount();
    std::vector<CDivision*> ready;
    for (CDivision* r : c.reserveDivisions)
        if (r && !r->IsLand() && r->date.DayCount() < today) ready.push_back(r);
    for (CDivision* r : ready) {
        if (!c.reserveDivisions.Contains(r)) continue;
        CUnit* into = nullptr;
        for (CUnit* u : c.units.InOrder())
            if (u && !u->deleted && u->IsNavy() && u->province != 0 &&
                CanRaiseKeepingRecords(c, *r, u->province)) {
                into = u;
                break;
            }
        if (!into) {
            const int p = c.GetLargestProvince();
            if (p != 0) into = AIPostCreateFleet(c, p);
        }
        if (into) c.PostMoveDivisionToUnitOf(*into, *r);
    }
}

void CAIProductionAgent::Build() {
    CCountry& c = *m_Owner;
    m_LastOrders = 0;
    DisbandObsoleteShips();
    AIPlanForceMix(c);
    const SAIEconomyState& s = c.aiEconomy;
    // The force plan has just worked out the wanted army size (at least 1,
    // so the plan's floor of 1 leaves it as it is); the navy's is asked
    // again, without the obsolete ships the plan adds to it.
    if (!(s.landDivisionCount < s.desiredArmySize || s.navalDivisionCount < GetDesiredNavySize(c))) return;
    std::copy(std::begin(s.unitsToBuild), std::end(s.unitsToBuild), m_Wanted);
    OrderDivisions();
}

void CAIProductionAgent::OrderDivisions() {
    if (!m_Owner) return;
    CCountry& c = *m_Owner;
    const SAIEconomyState& s = c.aiEconomy;
    m_LastOrders = 0;
    // Orders change no province's controller: the occupied share holds for
    // the whole loop. The choice reads it only as above 0.1, above 0.05 or
    // neither: at war, where the share walks the home provinces, it is
    // worked out only once the three ranges would choose apart.
    float occupied = 0.0f;
    bool occupiedKnown = false;
    if (!c.IsAtWar()) {
        occupied = GetOccupiedFraction(c);
        occupiedKnown = true;
    }
    const auto choose = [&] {
        if (!occupiedKnown) {
            const int none = ChooseUnitType(0.0f);
            if (none == ChooseUnitType(0.075f) && none == ChooseUnitType(1.0f)) return none;
            occupied = GetOccupiedFraction(c);
            occupiedKnown = true;
        }
        return ChooseUnitType(occupied);
    };
    int type = choose();
    const bool irregularFirst = type == 3;
    if (type == kNoType) return;

    const CAIPrefs* prefs = AiPrefsOf(c);
    const float mobShare = prefs ? prefs->military.mobInfantryShare : 0.75f;
    const bool realWar = c.GetRelationTable() && c.GetRelationTable()->IsInRealWar();
    bool reserveAdded = false;
    // The orders change the country's names only by the constructions they
    // make (a reserve division may bring others).
    CDivisionNamer namer(c);
    CBuildQuotes quotes(c);
    static const SExtraKinds extraKinds;
    for (int order = 0; order < kMaxOrders; ++order) {
        // a. Reserves instead of a new infantry division.
        const int reserves = c.mobilization;
        const int infantry = std::max(1, s.unitsCounted[0]);
        bool mobilise = static_cast<float>(m_Wanted[0]) >= 5.0f && reserves >= 0 && type == 0 && !c.IsAtWar() &&
                        static_cast<float>(reserves + 5) / static_cast<float>(infantry) <= mobShare;
        if (mobilise) {
            const float landDivisions = static_cast<float>(s.landDivisionCount);
            if (!c.CanAddReserve() || reserveAdded ||
                0.12f * c.GetTotalPopulation() < 0.1f * static_cast<float>(reserves) || s.landDivisionCount <= 0 ||
                landDivisions < 0.1f * static_cast<float>(c.ownedProvinces.GetCount()))
                mobilise = false;
        }
        // b. An extra drawn by the weights of the preferences.
        int extra = 0;
        if (!mobilise && prefs) {
            int r = GameRandom() % 100;
            const SExtraKinds::SList& kind = extraKinds.Of(type <= 3);
            for (int at = 0; at < kind.count; ++at) {
                const int e = kind.extras[at];
                const float weight = prefs->military.extras[e];
                if (static_cast<float>(r) < weight && CanAttachExtra(e, type) && c.allowedBrigades[e]) {
                    extra = e;
                    break;
                }
                r = static_cast<int>(static_cast<float>(r) - weight);
            }
        }
        // c. Price and date.
        const SBuildQuote quote = quotes.Quote(type, extra);
        const CPrice& price = quote.price;
        CDate completion = GetCurrentDate();
        completion.AddDays(std::max(1, quote.days));
        if (mobilise) {
            // d. A reserve division.
            CPrice reserve;
            c.GetReservePrice(reserve);
            if (!reserve.IsAffordable(c, false)) break;
            m_Wanted[0] -= 5;
            c.PostIncreaseMilitarySize();
            namer.Forget();
            ++AIOrderCounts().reserves;
            reserveAdded = true;
            ++m_LastOrders;
        } else {
            // e. A new division.
            // Affordable with the cash and little debt, or at real war without
            // the cash: the goods, manpower and leadership are tested once
            // for both, and the cash by itself.
            const bool stocked = price.IsAffordable(c, false);
            const bool cashInHand = !(price.cash > 0.0f && price.cash > c.cash);
            const bool afford = stocked && (realWar || (cashInHand && GetDebtPressure(c) < 0.15f));
            if (!afford) break;
            --m_Wanted[type];
            ++c.aiEconomy.unitsQueued[type];
            const CObjectId id = NewObjectId();
            const std::string name = namer.Make(type, 0);
            c.PostBuildUnit(id, type, extra, c.capital, completion, name.c_str(), c.GetBestUnitModelNumber(type),
                            c.GetPrimaryCulture(), c.primitive ? 3 : 0);
            ++m_LastOrders;
            ++AIOrderCounts().buildOrders;
            CDevelopment* made = FindNewDevelopment(c, id);
            if (made) namer.Taken(made->GetName());
            bool toFront = type <= 3;
            if (!toFront && irregularFirst && !c.developments.IsEmpty()) {
                const CDevelopment* front = c.developments.First()->value;
                const int limit = quotes.Days(3, 0);
                toFront = front && front->date.DayCount() - GetCurrentDate().DayCount() > limit;
            }
            // Moving the queue's head to the front would change nothing.
            if (made && toFront && c.developments.First()->value != made)
                c.PostMoveConstructionToFront(made->GetId());
        }
        type = choose();
        if (type == kNoType) break;
    }
}
