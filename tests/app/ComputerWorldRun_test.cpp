// Ten game years of the full-size generated world with every country run by
// the computer, its military and diplomacy included, headless, twice from
// the same seed: the world's values stay within their bounds every game
// month, the economy visibly works (building, colonising, reforming,
// converting, borrowing and trading), the opponents go to war and make
// peace, a table per game year shows what they did, and the two saves are
// byte-identical. One test: the long runs are made once.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIAdmiral.h"
#include "ai/AIAgent.h"
#include "ai/AIBlockadePlan.h"
#include "ai/AIEconomyPrefs.h"
#include "ai/AIForeignMinister.h"
#include "ai/AIFront.h"
#include "ai/AIGarrisonPlan.h"
#include "ai/AIGeneral.h"
#include "ai/AIProductionAgent.h"
#include "ai/AIProvinceCoverPlan.h"
#include "ai/AIKing.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/Keywords.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "events/EventDatabase.h"
#include "events/GameEvent.h"
#include "country/AIEconomy.h"
#include "country/CountrySimulation.h"
#include "military/Alliance.h"
#include "military/Combat.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/Unit.h"
#include "military/UnitList.h"
#include "military/War.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/State.h"
#include "world/TradeDeal.h"

namespace {

std::map<std::string, long>* g_Counts = nullptr;

void CountLine(const char* line) {
    if (!g_Counts) return;
    const std::string text(line);
    const size_t colon = text.find(':');
    const std::string key =
        colon == std::string::npos ? text.substr(0, text.find('\n')) : text.substr(0, colon);
    if (key.find(" demotes a soldier") != std::string::npos)
        ++(*g_Counts)["DEMOTE"];
    else if (key.find(" to soldier in ") != std::string::npos)
        ++(*g_Counts)["SOLDIER"];
    else
        ++(*g_Counts)[key];
}

// What the month's check saw.
struct SWorldWatch {
    std::vector<std::string> faults;
    std::set<int> ownedAtStart;
    bool started = false;
    long loansTaken = 0, loansRepaid = 0, tradeChanges = 0, manpowerAboveCap = 0;
    float loans[kCountryCount] = {};
    float orders[kCountryCount][CTradeDeal::kGoods] = {};
    // What the world shows of the economy's work, counted from one day to
    // the next: each rise of a province's railroad, fort, naval base or
    // resource building, each new factory and factory level, each colony
    // that becomes a state, each claim laid and each reform changed.
    struct SProvinceMarks {
        int railroad = 0, fort = 0, navalBase = 0, claimant = 0;
        float rgo = 0.0f;
        bool colonyState = false;
    };
    std::vector<SProvinceMarks> marks = std::vector<SProvinceMarks>(kProvinceLastId + 1);
    int factories[kCountryCount] = {};
    float factoryLevels[kCountryCount] = {};
    int reformSums[kCountryCount] = {};
    int underConstruction[kCountryCount] = {};
    long constructionsStarted = 0;
    long railroadsBuilt = 0, fortsBuilt = 0, navalBasesBuilt = 0, rgoExpanded = 0, claimsLaid = 0,
         statesGranted = 0, factoriesBuilt = 0, factoryLevelsAdded = 0, reformsChanged = 0;

    static int ReformSum(const CCountry& c) {
        int n = c.votingRights * 1 + c.pressRights * 7 + c.politicalParties * 41 +
                c.tradeUnions * 239 + (c.publicMeetings ? 1361 : 0) + c.maximumWorkhours * 7817;
        int k = 44729;
        for (int w : c.welfare) {
            n += w * k;
            k = k * 7 % 1000003;
        }
        return n;
    }
    void Follow() {
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = GetProvince(id);
            SProvinceMarks m;
            m.railroad = p->railroadLevel;
            m.fort = p->landFort;
            m.navalBase = p->harbour ? p->harbour->GetLevel() : 0;
            m.claimant = p->owner ? 0 : p->claimant;
            m.rgo = p->resourceBuilding ? p->resourceBuilding->level : 0.0f;
            m.colonyState = p->state && p->state->IsColony();
            SProvinceMarks& old = marks[static_cast<size_t>(id)];
            if (started) {
                if (m.railroad > old.railroad) railroadsBuilt += m.railroad - old.railroad;
                if (m.fort > old.fort) fortsBuilt += m.fort - old.fort;
                if (m.navalBase > old.navalBase) navalBasesBuilt += m.navalBase - old.navalBase;
                if (m.rgo > old.rgo + 0.5f) ++rgoExpanded;
                if (m.claimant != 0 && m.claimant != old.claimant) ++claimsLaid;
                if (old.colonyState && !m.colonyState && p->state && p->owner) ++statesGranted;
            }
            old = m;
        }
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            int n = 0;
            float levels = 0.0f;
            if (c)
                for (const CState* s : c->states)
                    for (const CBuilding* b : s->factories) {
                        ++n;
                        levels += b->level;
                    }
            const int reforms = c ? ReformSum(*c) : 0;
            int building = 0;
            if (c)
                for (int k : c->buildingsUnderConstruction)
                    building += k;
            if (started && c) {
                if (building > underConstruction[i])
                    constructionsStarted += building - underConstruction[i];
                if (n > factories[i]) factoriesBuilt += n - factories[i];
                if (levels > factoryLevels[i] + 0.5f)
                    factoryLevelsAdded += static_cast<long>(levels - factoryLevels[i] + 0.5f);
                if (reforms != reformSums[i]) ++reformsChanged;
            }
            underConstruction[i] = c ? building : 0;
            factories[i] = n;
            factoryLevels[i] = levels;
            reformSums[i] = reforms;
        }
    }

    void Fault(const std::string& what) {
        if (faults.size() < 20) faults.push_back(what);
    }
    void Check(long day) {
        Follow();
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            // Loans and trade orders are followed daily.
            if (started) {
                if (c->loan > loans[i] + 0.5f) ++loansTaken;
                if (c->loan < loans[i] - 0.5f) ++loansRepaid;
                if (c->tradeDeal)
                    for (int g = 0; g < CTradeDeal::kGoods; ++g) {
                        const float o = c->tradeDeal->sell[g] ? -c->tradeDeal->amount[g]
                                                              : c->tradeDeal->amount[g];
                        if (std::fabs(o - orders[i][g]) > 0.5f) ++tradeChanges;
                    }
            }
            loans[i] = c->loan;
            if (c->tradeDeal)
                for (int g = 0; g < CTradeDeal::kGoods; ++g)
                    orders[i][g] =
                        c->tradeDeal->sell[g] ? -c->tradeDeal->amount[g] : c->tradeDeal->amount[g];
        }
        if (!started) {
            for (int id = 1; id <= kProvinceLastId; ++id)
                if (GetProvince(id)->owner) ownedAtStart.insert(id);
            started = true;
        }
        if (day % 30 == 0) CheckBounds(day);
    }
    void CheckBounds(long day) {
        const std::string when = " on day " + std::to_string(day);
        auto within = [&](float v, float lo, float hi, const char* what, const CCountry& c) {
            if (!(std::isfinite(v) && v >= lo && v <= hi))
                Fault(std::string(what) + " of " + c.GetName() + " is " + std::to_string(v) + when);
        };
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c || c->dead) continue;
            for (float v : {c->cash, c->loan, c->prestige, c->badboy, c->researchPoints,
                            c->stateBonds, c->tariff})
                within(v, -3e38f, 3e38f, "a value", *c);
            for (const auto& a : c->budgetAverages)
                within(a[0], -3e38f, 3e38f, "a budget average", *c);
            if (i != kCountryRebels) {
                const float lo = c->GetPartyMinTaxRate() - 1e-4f,
                            hi = c->GetPartyMaxTaxRate() + 1e-4f;
                within(c->richTax, lo, hi, "the rich tax", *c);
                within(c->middleTax, lo, hi, "the middle tax", *c);
                within(c->poorTax, lo, hi, "the poor tax", *c);
                within(c->spending[ACCOUNT_SOCIAL], c->GetPartyMinSocialSpending() - 1e-4f,
                       c->GetPartyMaxSocialSpending() + 1e-4f, "social spending", *c);
                within(c->spending[ACCOUNT_DEFENSE], c->GetPartyMinDefenceSpending() - 1e-4f,
                       c->GetPartyMaxDefenceSpending() + 1e-4f, "defence spending", *c);
            }
            within(c->influence, 0.0f, 10.0f, "influence", *c);
            within(c->warExhaustion, 0.0f, 10.0f, "war exhaustion", *c);
            // The daily step keeps literacy within 0.01..0.9999; the literacy
            // effect of an event adds to it up to 1, until the next day.
            within(c->literacy, 0.0f, 1.0f, "literacy", *c);
            // Manpower above the cap is counted, not failed: the pool is held
            // to the cap only as manpower is added, and the cap falls with
            // the soldier pops and with the manpower the divisions hold.
            if (c->manpower > std::fmax(c->manpowerCap, 0.0f) + 1e-3f) ++manpowerAboveCap;
            within(c->manpower, 0.0f, 3e38f, "manpower", *c);
            for (float s : c->stock)
                within(s, 0.0f, 99999.0f, "the national stock", *c);
            if (const CRelationTable* t = c->GetRelationTable())
                for (int j = 0; j < kCountryCount; ++j)
                    if (const CRelation* r = t->Get(j))
                        within(r->GetValue(), -200.0f, 200.0f, "a relation", *c);
        }
        for (int id = 1; id <= kProvinceLastId; ++id)
            for (const CPop* pop : GetProvince(id)->pops) {
                if (!(pop->militancy >= 0.0f && pop->militancy <= 10.0f &&
                      pop->consciousness >= 0.0f && pop->consciousness <= 10.0f &&
                      std::isfinite(pop->size) && std::isfinite(pop->cash)))
                    Fault("a pop in province " + std::to_string(id) + when);
            }
    }
    long NewColonyStates() const {
        long n = 0;
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i))
                for (const CState* s : c->states) {
                    const CProvince* first = s ? s->GetFirstProvince() : nullptr;
                    if (first && !s->IsColony() && !ownedAtStart.count(first->number)) ++n;
                }
        return n;
    }
    long NewlyOwned() const {
        long n = 0;
        for (int id = 1; id <= kProvinceLastId; ++id)
            if (GetProvince(id)->owner && !ownedAtStart.count(id)) ++n;
        return n;
    }
};

uint64_t Key(const CObjectId& id) {
    return (static_cast<uint64_t>(static_cast<uint16_t>(id.type)) << 32) |
           static_cast<uint32_t>(id.id);
}

// What must hold of the computer opponents' world every day or month of the
// run: a unit's agent is none or a live agent of the unit's owner; the at-war
// flags of two countries agree; a battle with a side left empty is gone by
// the next day; no division's strength or elan is below 0; a unit stands in
// province 0 only aboard a fleet; an event's happened mark is cleared within
// a few days of its firing. (One is a counted stand-in below.)
struct SOpponentInvariants {
    static constexpr long kHappenedDays = 5;
    std::vector<std::string> faults;
    std::set<const CCombat*> emptySided; // battles with an empty side yesterday
    std::map<int, long> happenedSince;    // event id -> first day seen happened
    long unitsInNoProvince = 0;           // units seen in province 0, not aboard, each month

    void Fault(const std::string& what) {
        if (faults.size() < 20) faults.push_back(what);
    }
    static void CollectAgents(const CAIAgent& agent, std::set<const CAIAgent*>& out) {
        if (!out.insert(&agent).second) return;
        for (const CAIAgent* child : agent.GetChildren())
            if (child) CollectAgents(*child, out);
    }
    static bool SideEmpty(const CCombatSide* side) {
        if (!side) return true;
        for (const CUnit* u : side->Units())
            if (u && !u->deleted) return false;
        return true;
    }

    void Day(long day) {
        const std::string when = " on day " + std::to_string(day);
        // Battles: one whose side was empty yesterday is gone today.
        std::set<const CCombat*> nowEmpty;
        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = FindProvince(id);
            if (!p || !p->battles) continue;
            for (const CCombat* b : *p->battles) {
                if (!b || b->ended || !(SideEmpty(b->attacker) || SideEmpty(b->defender))) continue;
                if (emptySided.count(b))
                    Fault("a battle in province " + std::to_string(id) + " with an empty side" + when);
                nowEmpty.insert(b);
            }
        }
        emptySided = std::move(nowEmpty);
        // Happened marks of the events.
        if (const CEventDatabase* db = GetEventDatabase())
            for (const auto& e : db->GetEvents()) {
                if (!e || !e->happened) {
                    if (e) happenedSince.erase(e->GetEventId());
                    continue;
                }
                const long since = happenedSince.emplace(e->GetEventId(), day).first->second;
                if (day - since == kHappenedDays)
                    Fault("event " + std::to_string(e->GetEventId()) + " still marked happened " +
                          std::to_string(kHappenedDays) + " days after" + when);
            }
        if (day % 30 == 0) Month(when);
    }

    void Month(const std::string& when) {
        std::set<const CUnit*> aboard;
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i))
                for (const CUnit* u : c->units)
                    if (u && !u->deleted && u->IsNavy())
                        for (const CUnit* army : static_cast<const CNavy*>(u)->cargo)
                            aboard.insert(army);
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            std::set<const CAIAgent*> agents;
            if (const auto* king = dynamic_cast<const CAIKing*>(KingOf(*c))) {
                CollectAgents(*king, agents);
                // The King's own sub-agents, whether or not they are among its
                // children.
                const CAIAgent* subAgents[] = {king->GetAdmiral(), king->GetForeignMinister(),
                                               king->GetProductionAgent(), king->GetGarrisonPlan(),
                                               king->GetProvinceCoverPlan()};
                for (const CAIAgent* a : subAgents)
                    if (a) CollectAgents(*a, agents);
                for (const CAIGeneral* g : king->GetGeneralList())
                    if (g) CollectAgents(*g, agents);
                for (const CAIFront* f : const_cast<CAIKing*>(king)->GetFrontList())
                    if (f) CollectAgents(*f, agents);
            } else if (const CAIAgent* root = KingOf(*c)) {
                CollectAgents(*root, agents);
            }
            for (const CUnit* u : c->units) {
                if (!u || u->deleted) continue;
                const std::string unit = "unit " + std::to_string(u->GetId().id) + " of " + c->GetName();
                if (u->agent && !agents.count(u->agent))
                    Fault(unit + " held by an agent that is not a live agent of its owner" + when);
                if (u->province == 0 && !aboard.count(u)) {
                    ++unitsInNoProvince;
                    Fault(unit + (u->IsNavy() ? " (a fleet)" : " (an army)") +
                          " stands in no province and is not aboard a fleet" + when);
                }
                for (const CDivision* d : u->divisions)
                    if (d && !(d->strength >= 0.0f && d->elan >= 0.0f))
                        Fault(unit + " has a division of strength " + std::to_string(d->strength) +
                              " and elan " + std::to_string(d->elan) + when);
            }
            const CRelationTable* t = c->GetRelationTable();
            for (int j = i + 1; t && j < kCountryCount; ++j) {
                const CRelationTable* u = RelationTableOf(j);
                const CRelation* ab = t->Get(j);
                const CRelation* ba = u ? u->Get(i) : nullptr;
                if ((ab && ab->atWar) != (ba && ba->atWar))
                    Fault("the at-war flags of " + std::to_string(i) + " and " + std::to_string(j) +
                          " disagree" + when);
            }
        }
    }
};

// What the computer opponents did, read from the world every day: the
// world's wars, alliances, treaties and peace offers, the provinces' owners
// and battles, every country's units and relation records, and the agents'
// own lists (the Admirals' fleets and bases, the blockade plans, the foreign
// ministers' chosen actions). Counted per game year.
struct SWarAndPeaceWatch {
    enum Happening {
        kWarsBegun,
        kWarsEnded,
        kAlliancesMade,
        kAlliancesLeft,
        kPeaceTreaties,
        kBattles,
        kOwnerChanges,
        kUnitsBuilt,
        kGuarantees,
        kAccessGranted,
        kTradeOffers,
        kAccessAsked,
        kAllianceOffers,
        kWarDeclarations,
        kInfluence,
        kOtherRequests,
        kBlockadePlans,
        kFleetsHunting,
        kFleetsToPort,
        kInvasionsLanded,
        kForcesLent,
        kForcesRecalled,
        kRebelsRising,
        kRebelsMerged,
        kRebelsMarching,
        kLandAttacksStarted,
        kLandAttacksFinished,
        kLandAttacksCancelled,
        kInvasionsStarted,
        kInvasionsFinished,
        kInvasionsCancelled,
        kHappenings
    };
    static constexpr const char* kNames[kHappenings] = {"wars begun",
                                                        "wars ended",
                                                        "alliances made",
                                                        "alliance memberships ended",
                                                        "peace treaties (country pairs)",
                                                        "battles",
                                                        "provinces changing owner",
                                                        "divisions and ships built",
                                                        "guarantees given",
                                                        "access granted",
                                                        "trade offers",
                                                        "access asked",
                                                        "alliance offers",
                                                        "war declarations",
                                                        "influence",
                                                        "other requests",
                                                        "defence blockades started",
                                                        "fleets hunting",
                                                        "fleets returning to port",
                                                        "invasions landed",
                                                        "expeditionary forces lent",
                                                        "expeditionary forces recalled",
                                                        "rebel armies rising",
                                                        "rebel armies merged",
                                                        "rebel armies marching",
                                                        "land attack plans started",
                                                        "land attack plans finished",
                                                        "land attack plans cancelled",
                                                        "invasion plans started",
                                                        "invasion plans finished",
                                                        "invasion plans cancelled"};
    using Year = std::array<long, kHappenings>;
    std::vector<Year> years;
    // The small arms the whole world made in each game year: the good every
    // new regiment is paid in, made from steel and lumber, made in turn from
    // coal, iron and timber.
    std::vector<double> smallArms;

    bool started = false;
    std::set<uint64_t> wars, blockades, divisions;
    std::map<uint64_t, std::set<int>> alliances;
    std::vector<int> owners = std::vector<int>(kProvinceLastId + 1, -1);
    std::vector<char> battle = std::vector<char>(kProvinceLastId + 1, 0);
    struct SUnitMark {
        int province = 0, lentTo = kNotLent, destination = 0;
        bool rebel = false, fleet = false;
    };
    std::map<uint64_t, SUnitMark> units;
    std::vector<int> guaranteed = std::vector<int>(kCountryCount * kCountryCount, 0);
    std::vector<char> access = std::vector<char>(kCountryCount * kCountryCount, 0);
    std::vector<int> sendDates = std::vector<int>(kCountryCount * kCountryCount, 0);
    std::vector<int> peaceDates = std::vector<int>(kCountryCount * kCountryCount, 0);
    std::map<int, long> otherActions; // the other requests by diplomatic action
    SAIOrderCounts orders;            // the agents' own counts at the last day

    long& Count(Happening h) { return years.back()[h]; }
    long Total(Happening h) const {
        long n = 0;
        for (const Year& y : years)
            n += y[h];
        return n;
    }

    static bool HostileFleetIn(const CUnit& fleet, int province) {
        const CProvince* p = FindProvince(province);
        if (!p || !p->units) return false;
        for (const CUnit* u : *p->units)
            if (u && u != &fleet && !u->deleted && u->IsNavy() && u->IsHostileTo(fleet))
                return true;
        return false;
    }
    static void CollectBlockades(const CAIAgent& agent, std::set<uint64_t>& out) {
        for (const CAIAgent* child : agent.GetChildren()) {
            if (!child) continue;
            if (dynamic_cast<const CAIBlockadePlan*>(child)) out.insert(Key(child->GetId()));
            CollectBlockades(*child, out);
        }
    }

    void Day(long day) {
        if (years.empty() || (day - 1) % 360 == 0) {
            years.push_back(Year{});
            smallArms.push_back(0.0);
        }
        const int arms = GoodsFromKeyword(KW_small_arms);
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i)) smallArms.back() += c->produced[arms];
        const bool counting = started;
        started = true;
        auto count = [&](Happening h, long n = 1) {
            if (counting) Count(h) += n;
        };

        std::set<uint64_t> nowWars;
        for (const CWar* w : WorldWars())
            nowWars.insert(Key(w->GetId()));
        for (uint64_t k : nowWars)
            count(kWarsBegun, !wars.count(k));
        for (uint64_t k : wars)
            count(kWarsEnded, !nowWars.count(k));
        wars = std::move(nowWars);

        // The attack plans that started and ended since yesterday, by the
        // agents' own counts.
        const SAIOrderCounts& nowOrders = AIOrderCounts();
        const std::pair<Happening, long SAIOrderCounts::*> plans[] = {
            {kLandAttacksStarted, &SAIOrderCounts::landAttacksStarted},
            {kLandAttacksFinished, &SAIOrderCounts::landAttacksFinished},
            {kLandAttacksCancelled, &SAIOrderCounts::landAttacksCancelled},
            {kInvasionsStarted, &SAIOrderCounts::invasionsStarted},
            {kInvasionsFinished, &SAIOrderCounts::invasionsFinished},
            {kInvasionsCancelled, &SAIOrderCounts::invasionsCancelled},
        };
        for (const auto& [h, field] : plans)
            count(h, std::max(0L, nowOrders.*field - orders.*field));
        orders = nowOrders;

        std::map<uint64_t, std::set<int>> nowAlliances;
        for (const CAlliance* a : WorldAlliances())
            if (!a->warSide && a->members.GetCount() >= 2 && !a->IsLeaving())
                for (int m : a->members)
                    nowAlliances[Key(a->GetId())].insert(m);
        for (const auto& [k, members] : nowAlliances)
            if (!alliances.count(k)) count(kAlliancesMade);
        for (const auto& [k, members] : alliances) {
            auto now = nowAlliances.find(k);
            for (int m : members)
                if (now == nowAlliances.end() || !now->second.count(m)) count(kAlliancesLeft);
        }
        alliances = std::move(nowAlliances);

        // A peace treaty stamps both countries' war dates toward each other
        // (the treaty record itself is made only once per pair).
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            for (int j = i + 1; j < kCountryCount; ++j) {
                const size_t at = size_t(i) * kCountryCount + size_t(j);
                const CCountry* d = GetCountryByIndex(j);
                const int made =
                    std::max(c ? c->warDates[j].DayCount() : 0, d ? d->warDates[i].DayCount() : 0);
                if (made > peaceDates[at]) count(kPeaceTreaties);
                peaceDates[at] = made;
            }
        }

        for (int id = 1; id <= kProvinceLastId; ++id) {
            const CProvince* p = FindProvince(id);
            if (!p) continue;
            const int owner = p->owner ? p->owner->GetIndex() : -1;
            if (owners[size_t(id)] != owner && counting && owners[size_t(id)] >= 0 && owner >= 0)
                count(kOwnerChanges);
            owners[size_t(id)] = owner;
            const char fighting = p->HasBattle() ? 1 : 0;
            if (fighting && !battle[size_t(id)]) count(kBattles);
            battle[size_t(id)] = fighting;
        }

        // The Admirals' fleets and the foreign ministers' choices.
        std::set<uint64_t> nowBlockades;
        std::map<const CUnit*, const CAIAdmiral*> fleetsOf;
        std::vector<const CAIForeignMinister*> ministers(kCountryCount, nullptr);
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            const auto* king = c ? dynamic_cast<const CAIKing*>(KingOf(*c)) : nullptr;
            if (!king) continue;
            CollectBlockades(*king, nowBlockades);
            ministers[size_t(i)] = king->GetForeignMinister();
            if (const CAIAdmiral* admiral = king->GetAdmiral())
                for (const CUnit* f : *const_cast<CAIAdmiral*>(admiral)->GetFleetList())
                    fleetsOf[f] = admiral;
        }
        for (uint64_t k : nowBlockades)
            count(kBlockadePlans, !blockades.count(k));
        blockades = std::move(nowBlockades);

        std::map<uint64_t, SUnitMark> nowUnits;
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            if (!c) continue;
            for (const CUnit* u : c->units) {
                if (!u || u->deleted) continue;
                SUnitMark m;
                m.province = u->province;
                m.lentTo = u->lentTo;
                m.destination = u->GetDestination();
                m.rebel = i == kCountryRebels;
                m.fleet = u->IsNavy();
                const uint64_t k = Key(u->GetId());
                auto was = units.find(k);
                // New divisions of a country's own units: unit records
                // alone come and go as the Admirals make base fleets and
                // the armies split and merge.
                if (!m.rebel)
                    for (const CDivision* d : u->divisions)
                        if (d && divisions.insert(Key(d->GetId())).second) count(kUnitsBuilt);
                if (was == units.end()) {
                    if (m.rebel) count(kRebelsRising);
                } else {
                    const SUnitMark& w = was->second;
                    if (m.rebel && m.province != w.province && m.province) count(kRebelsMarching);
                    if (w.lentTo == kNotLent && m.lentTo != kNotLent) count(kForcesLent);
                    if (w.lentTo != kNotLent && m.lentTo == kNotLent) count(kForcesRecalled);
                    // An army that stood aboard a fleet (no province) and
                    // lands in a province of a country it is at war with.
                    if (!m.fleet && !w.province && m.province) {
                        const CProvince* p = FindProvince(m.province);
                        const CRelationTable* t = c->GetRelationTable();
                        if (p && p->owner && t && t->IsAtWarWith(p->owner->GetIndex()))
                            count(kInvasionsLanded);
                    }
                    auto admiral = fleetsOf.find(u);
                    if (m.fleet && admiral != fleetsOf.end() && m.destination &&
                        m.destination != w.destination) {
                        if (admiral->second->GetBases().Contains(m.destination))
                            count(kFleetsToPort);
                        else if (HostileFleetIn(*u, m.destination))
                            count(kFleetsHunting);
                    }
                }
                nowUnits[k] = m;
            }
        }
        // A rebel army gone while another rebel army stands where it stood.
        for (const auto& [k, w] : units) {
            if (!w.rebel || nowUnits.count(k)) continue;
            for (const auto& [k2, m] : nowUnits)
                if (m.rebel && m.province == w.province) {
                    count(kRebelsMerged);
                    break;
                }
        }
        units = std::move(nowUnits);

        // Relation records: guarantees given and access granted; a request
        // the diplomacy executor carried out sets the sender's send date
        // toward its target, and the minister's chosen action names it.
        for (int i = 0; i < kCountryCount; ++i) {
            const CCountry* c = GetCountryByIndex(i);
            const CRelationTable* t = c ? c->GetRelationTable() : nullptr;
            for (int j = 0; j < kCountryCount; ++j) {
                const size_t at = size_t(i) * kCountryCount + size_t(j);
                const CRelation* r = t ? t->Get(j) : nullptr;
                const int g = r ? r->guaranteed.DayCount() : 0;
                const char a = r ? char((r->militaryAccess ? 1 : 0) | (r->navalAccess ? 2 : 0)) : 0;
                if (g > guaranteed[at] && guaranteed[at] >= 0) count(kGuarantees);
                if ((a & ~access[at]) != 0) count(kAccessGranted);
                guaranteed[at] = g;
                access[at] = a;
                const int sent = c ? c->diplomaticDates[j].DayCount() : 0;
                if (sent > sendDates[at] && ministers[size_t(i)] &&
                    ministers[size_t(i)]->GetBestScore() > 50.0f &&
                    ministers[size_t(i)]->GetChosenTarget() == j) {
                    switch (ministers[size_t(i)]->GetChosenAction()) {
                    case DIP_TRADE:
                        count(kTradeOffers);
                        break;
                    case DIP_ASK_FOR_MILITARY_ACCESS:
                    case DIP_ASK_FOR_NAVAL_ACCESS:
                        count(kAccessAsked);
                        break;
                    case DIP_BRING_TO_ALLIANCE:
                    case DIP_JOIN_ALLIANCE:
                        count(kAllianceOffers);
                        break;
                    case DIP_DECLARE_WAR:
                    case DIP_DECLARE_COLONIAL_WAR:
                        count(kWarDeclarations);
                        break;
                    case DIP_INFLUENCE_NATION:
                        count(kInfluence);
                        break;
                    default:
                        count(kOtherRequests);
                        if (counting) ++otherActions[ministers[size_t(i)]->GetChosenAction()];
                        break;
                    }
                }
                sendDates[at] = sent;
            }
        }
    }

    void Print() const {
        std::printf("%-32s", "game year");
        for (size_t y = 0; y < years.size(); ++y)
            std::printf("%6zu", y + 1);
        std::printf("  total\n");
        for (int h = 0; h < kHappenings; ++h) {
            std::printf("%-32s", kNames[h]);
            for (const Year& y : years)
                std::printf("%6ld", y[size_t(h)]);
            std::printf("%7ld\n", Total(Happening(h)));
        }
        std::printf("%-32s", "small arms made a day");
        for (double made : smallArms)
            std::printf("%6.1f", made / 360.0);
        std::printf("\n");
        std::printf("other requests by diplomatic action:");
        for (const auto& [action, n] : otherActions)
            std::printf(" %d: %ld", action, n);
        std::printf("\n");
    }
};

class ComputerWorldRun : public ::testing::Test {
protected:
    void TearDown() override {
        g_Counts = nullptr;
        SetAIEconomyTraceSink(nullptr);
        GameEventHooks().fired = nullptr;
        UninstallProgramHooks();
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
};

// Disabled among the discovered cases: it runs as a test of its own with a
// longer time limit (tests/CMakeLists.txt).
TEST_F(ComputerWorldRun, DISABLED_TenYearsStayInBoundsWorkTheEconomyAndRepeat) {
    constexpr long kDays = 3600;
    std::map<std::string, long> counts;
    SWorldWatch watch;
    SWarAndPeaceWatch happenings;
    SOpponentInvariants opponents;
    long newlyOwned = 0, colonyStates = 0;
    SHeadlessRunOptions options;
    options.game = "scenarios/1836";
    options.seed = 1836;
    options.days = kDays;
    options.allComputer = true;
    options.report = nullptr;
    options.saveAtEnd = "run.zug";
    long day = 0;
    options.afterDay = [&] {
        watch.Check(++day);
        happenings.Day(day);
        opponents.Day(day);
        if (day == kDays) {
            newlyOwned = watch.NewlyOwned();
            colonyStates = watch.NewColonyStates();
        }
    };
    g_Counts = &counts;
    SetAIEconomyTraceSink(&CountLine);
    long eventsFired = 0;
    GameEventHooks().fired = [&eventsFired](const CGameEvent&, const CCountry&) { ++eventsFired; };
    SHeadlessRunResult result;
    ASSERT_EQ(RunHeadlessGame(options, &result), 0);
    GameEventHooks().fired = nullptr;
    ASSERT_EQ(result.days, kDays);
    SetAIEconomyTraceSink(nullptr);
    for (const auto& [key, n] : counts)
        if (key.size() < 40 && key.find('.') == std::string::npos)
            std::printf("%s: %ld\n", key.c_str(), n);
    std::printf("loans taken %ld, repaid %ld; trade orders changed %ld; provinces colonised %ld; "
                "new states %ld; "
                "manpower above the cap %ld times\n",
                watch.loansTaken, watch.loansRepaid, watch.tradeChanges, newlyOwned, colonyStates,
                watch.manpowerAboveCap);
    std::printf("factories built %ld, factory levels added %ld, resource buildings expanded %ld, "
                "railroad levels %ld, "
                "fort levels %ld, naval base levels %ld, colonial claims laid %ld, colonial "
                "provinces granted statehood %ld, "
                "reforms changed %ld, buildings started %ld\n",
                watch.factoriesBuilt, watch.factoryLevelsAdded, watch.rgoExpanded,
                watch.railroadsBuilt, watch.fortsBuilt, watch.navalBasesBuilt, watch.claimsLaid,
                watch.statesGranted, watch.reformsChanged, watch.constructionsStarted);
    happenings.Print();
    std::printf("events fired %ld; units in province 0 and not aboard a fleet, summed over the months: %ld\n",
                eventsFired, opponents.unitsInNoProvince);
    for (const std::string& f : watch.faults)
        ADD_FAILURE() << f;
    for (const std::string& f : opponents.faults)
        ADD_FAILURE() << f;
    // The computer opponents go to war and make peace; the world is alive.
    EXPECT_GT(happenings.Total(SWarAndPeaceWatch::kWarsBegun), 0);
    EXPECT_GT(happenings.Total(SWarAndPeaceWatch::kWarsEnded), 0);
    for (auto h : {SWarAndPeaceWatch::kBattles, SWarAndPeaceWatch::kPeaceTreaties,
                   SWarAndPeaceWatch::kAlliancesMade, SWarAndPeaceWatch::kUnitsBuilt})
        EXPECT_GT(happenings.Total(h), 0) << SWarAndPeaceWatch::kNames[h];
    EXPECT_GT(eventsFired, 0);
    // Divisions are still built after the first year, when the stock of
    // small arms the countries start with is spent: while a country is short
    // of the forces it wants, its trade automation keeps and buys what one
    // more unit takes.
    long laterDivisions = 0;
    for (size_t y = 1; y < happenings.years.size(); ++y)
        laterDivisions += happenings.years[y][SWarAndPeaceWatch::kUnitsBuilt];
    EXPECT_GT(laterDivisions, 18 * static_cast<long>(happenings.years.size() - 1))
        << "too few divisions built after the first year";
    // The world keeps making small arms once the stocks it starts with are
    // spent: the factories are staffed, and their steel and lumber, and the
    // coal, iron and timber behind them, keep coming. The second year makes
    // at least half of what the first made and raises a third of a division
    // a day.
    ASSERT_GE(happenings.smallArms.size(), 2u);
    EXPECT_GT(happenings.smallArms[0], 0.0);
    EXPECT_GE(happenings.smallArms[1], 0.5 * happenings.smallArms[0])
        << "small arms made in the second game year";
    EXPECT_GT(happenings.years[1][SWarAndPeaceWatch::kUnitsBuilt], 120)
        << "divisions built in the second game year";

    // The economy at work: each kind of decision taken by the computer
    // economy and, where the world shows it, its result. Pops converted are
    // counted as decided: the world applies them only where the conversion
    // handlers run. The soldiers recruited are printed above: the full
    // world's provinces all hold soldiers, and without the computer's
    // military nothing spends the manpower they give, so it seldom falls to
    // the recruiting mark.
    struct SWork {
        const char* what;
        long decided, done;
    };
    const SWork work[] = {
        {"factories built", counts["FACTORYB"], watch.constructionsStarted},
        {"resource buildings expanded", counts["EXPANDRGO"], watch.rgoExpanded},
        {"railroads", counts["RAILROADB"], watch.railroadsBuilt},
        {"forts", counts["FORTRESSB"], watch.fortsBuilt},
        {"colonial claims", counts["COLONIZEB"], watch.claimsLaid},
        {"colonies owned and made states", newlyOwned, colonyStates},
        {"reforms introduced", counts["REFORMB"], watch.reformsChanged},
        {"pops converted", counts["CONVERT"] + counts["DEMOTE"],
         counts["CONVERT"] + counts["DEMOTE"]},
        {"loans taken and repaid", watch.loansTaken, watch.loansRepaid},
        {"trade orders changed", watch.tradeChanges, watch.tradeChanges},
    };
    for (const SWork& w : work) {
        EXPECT_GT(w.decided, 0) << w.what;
        EXPECT_GT(w.done, 0) << w.what;
    }
    EXPECT_GT(counts["COLONIALA"], 0);

    // The same run again, saved under the same name: the same save.
    const std::string first = folder.dir.read("run.zug");
    SHeadlessRunOptions again = options;
    again.afterDay = nullptr;
    UninstallAIEconomyPrefs();
    ResetMessageHooks();
    ASSERT_EQ(RunHeadlessGame(again, nullptr), 0);
    const std::string second = folder.dir.read("run.zug");
    ASSERT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == second) << "two runs from one seed differ";
    // A whole value only: a name such as "1st INF. Reserves" is no number.
    const std::regex notFinite("[=\\s{-](nan|inf|infinity)(?=[\\s}]|$)", std::regex::icase);
    EXPECT_FALSE(std::regex_search(first, notFinite)) << "a value that is not finite";
}

} // namespace
