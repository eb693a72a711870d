// The computer's forces on the full-size generated world, headless, every
// country computer-run: the Kings, production agents, reinforcers and
// transport plans order, deploy, reinforce, mobilise, scrap and carry armies
// by sea over two game years, and print what they did. The countries'
// handlers of the forces' messages and the leader executor are watched on the
// way: every kind of order reaches them, historical and random leaders are
// given, and at the end no country uses a unit or division name twice. Two
// runs of a year from one seed end in identical saves. One test each: the
// long runs are made once.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "ai/AIPrefs.h"
#include "ai/AIStats.h"
#include "app/HeadlessRun.h"
#include "app/ProgramHooks.h"
#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "country/AIEconomy.h"
#include "country/HostDispatcher.h"
#include "military/Division.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Development.h"

namespace {

// --- what the countries' handlers and the leader executor are handed ---------
// Every installed country handler is wrapped by one that counts the message
// ids it is handed, and the leader executor by one that tells the historical
// leaders (127 for a leader no 122 made) from the random ones.
constexpr int kLeaderExecutorIndex = 5;
constexpr int kCreateLeader = 122;
constexpr int kArriveLeader = 127;

struct SWatch {
    CountryHandler original[kCountrySlotCount] = {};
    std::map<int, long> handled; // message id -> messages handed to a country
    std::set<std::pair<int, int>> randomLeaders;
    std::vector<std::pair<int, int>> arrivals; // leaders 127 brought in
    HostExecutor leaderExecutor = nullptr;
    bool installed = false;
};

SWatch& Watch() {
    static SWatch watch;
    return watch;
}

std::pair<int, int> Key(const CObjectId& id) {
    return {id.type, id.id};
}

template <int Slot> int CountingHandler(CCountry& country, CZUEvent* message) {
    SWatch& w = Watch();
    if (message) {
        ++w.handled[message->GetId()];
        if (message->GetId() == kCreateLeader)
            w.randomLeaders.insert(Key(message->GetObjectId(CCreateLeaderEvent::kLeaderOffset)));
    }
    return w.original[Slot](country, message);
}

template <int... Slots> void WrapSlots(std::integer_sequence<int, Slots...>) {
    CountryHandler* slot = CountryHandlers().slot;
    ((Watch().original[Slots] = slot[Slots],
      slot[Slots] = slot[Slots] ? &CountingHandler<Slots> : nullptr),
     ...);
}

int CountingLeaderExecutor(CZUEvent* message) {
    SWatch& w = Watch();
    if (message && message->GetId() == kArriveLeader && HookSimulationAllowed())
        w.arrivals.push_back(Key(message->GetObjectId(CObjectIdEvent::kSubjectOffset)));
    return w.leaderExecutor(message);
}

// Installed once the game is loaded, before its first day (the program
// fills the tables at start-up): the computer's choices of the first day
// are counted with the rest.
void InstallWatch() {
    SWatch& w = Watch();
    if (w.installed) return;
    w.installed = true;
    WrapSlots(std::make_integer_sequence<int, kCountrySlotCount>{});
    w.leaderExecutor = GetHostExecutor(kLeaderExecutorIndex);
    if (w.leaderExecutor) SetHostExecutor(kLeaderExecutorIndex, &CountingLeaderExecutor);
}

// Leaders that arrived without a 122 making them: the due historical ones.
long HistoricalLeaders() {
    long n = 0;
    for (const auto& id : Watch().arrivals)
        n += Watch().randomLeaders.count(id) ? 0 : 1;
    return n;
}

long g_ResearchChosen = 0;
void CountResearchChoice(const char* line) {
    if (std::string(line).rfind("RESEARCH:", 0) == 0) ++g_ResearchChosen;
}

long Handled(std::initializer_list<int> ids) {
    long n = 0;
    for (int id : ids) {
        const auto it = Watch().handled.find(id);
        if (it != Watch().handled.end()) n += it->second;
    }
    return n;
}

// The countries' units by id: unit id -> owner index.
std::map<std::pair<int, int>, int> UnitOwners() {
    std::map<std::pair<int, int>, int> owners;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i))
            for (const CUnit* unit : c->units)
                if (unit) owners[Key(unit->GetId())] = i;
    return owners;
}

// Each computer country's land divisions and ships, with the sizes its force
// plan wants of them.
struct SForces {
    int divisions = 0, wantedDivisions = 0, ships = 0, wantedShips = 0;
};
std::map<int, SForces> ComputerForces() {
    std::map<int, SForces> forces;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || GetControllerKind(i) != 0 || i == kCountryRebels) continue;
        SForces& f = forces[i];
        for (const CUnit* unit : c->units)
            if (unit) (unit->IsNavy() ? f.ships : f.divisions) += unit->DivisionCount();
        f.wantedDivisions = GetDesiredArmySize(*c);
        f.wantedShips = GetDesiredNavySize(*c);
    }
    return forces;
}

// "<country index>: <name>" for every name a country uses twice (ignoring
// case) among its units, their divisions, its recruitments and its reserve.
std::set<std::string> NamesUsedTwice() {
    std::set<std::string> twice;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        std::set<std::string> seen;
        const auto note = [&](const char* name) {
            if (!name || !*name) return;
            std::string key = name;
            for (char& ch : key)
                if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
            if (!seen.insert(key).second) twice.insert(std::to_string(i) + ": " + key);
        };
        for (const CUnit* unit : c->units) {
            if (!unit) continue;
            note(unit->GetName());
            for (const CDivision* d : unit->divisions)
                if (d) note(d->GetName());
        }
        for (const CDevelopment* dev : c->developments)
            if (dev) note(dev->GetName());
        for (const CDivision* d : c->reserveDivisions)
            if (d) note(d->GetName());
    }
    return twice;
}

class ComputerForcesRun : public ::testing::Test {
protected:
    void TearDown() override {
        SetAIEconomyTraceSink(nullptr);
        UninstallProgramHooks();
    }
    bool Run(long days, const std::string& save, std::function<void()> afterDay = {}) {
        SHeadlessRunOptions options;
        options.game = "scenarios/1836";
        options.seed = 1836;
        options.days = days;
        options.saveAtEnd = save;
        options.report = nullptr;
        if (watch) options.afterLoad = &InstallWatch;
        options.afterDay = std::move(afterDay);
        SHeadlessRunResult result;
        return RunHeadlessGame(options, &result) == 0 && result.loaded && result.days == days;
    }
    session_test::LinkedGameFolder folder{halbrent::test::sampleWorld()};
    bool watch = false; // the countries' handlers watched from the start
};

TEST_F(ComputerForcesRun, TwoYearsOfTheComputersForces) {
    AIOrderCounts() = SAIOrderCounts{};
    Watch() = SWatch{};
    watch = true;
    constexpr long kDays = 720;
    long day = 0;
    std::set<std::string> twiceAtStart;
    std::map<std::pair<int, int>, int> ownersAtStart;
    std::set<int> tookOver;         // countries holding units another country had at the start
    std::vector<std::string> twice; // names the game made that a country uses twice
    long unitsAtEnd = 0;
    std::map<int, SForces> forcesAtStart, forcesAtEnd;
    long researching = 0; // countries with a research project on the first day
    g_ResearchChosen = 0;
    SetAIEconomyTraceSink(&CountResearchChoice);
    ASSERT_TRUE(Run(kDays, "forces.zug", [&] {
        if (++day == 1) {
            for (int i = 0; i < kCountryCount; ++i)
                if (const CCountry* c = GetCountryByIndex(i); c && !c->researchProjects.IsEmpty())
                    ++researching;
            twiceAtStart = NamesUsedTwice();
            ownersAtStart = UnitOwners();
            forcesAtStart = ComputerForces();
        }
        if (day != kDays) return;
        // Units handed over (annexation, inheritance, a civil war) keep the
        // names their first owner gave them; the rebels name no forces
        // through these messages.
        for (const auto& [id, owner] : UnitOwners()) {
            const auto was = ownersAtStart.find(id);
            if (was != ownersAtStart.end() && was->second != owner) tookOver.insert(owner);
        }
        // The last day, before the program shuts the game down.
        for (const std::string& name : NamesUsedTwice())
            if (!twiceAtStart.count(name) && !tookOver.count(std::stoi(name)) &&
                std::stoi(name) != kCountryRebels)
                twice.push_back(name);
        for (int i = 0; i < kCountryCount; ++i)
            if (const CCountry* c = GetCountryByIndex(i)) unitsAtEnd += long(c->units.GetCount());
        forcesAtEnd = ComputerForces();
    }));
    ASSERT_EQ(day, kDays);
    const SAIOrderCounts n = AIOrderCounts();
    std::printf("build orders (280): %ld\n", n.buildOrders);
    std::printf("deployments into units (281): %ld\n", n.deployedIntoUnits);
    std::printf("deployments to the pool (284): %ld\n", n.deployedToPool);
    std::printf("reinforcements (105): %ld\n", n.reinforcements);
    std::printf("mobilisations (362): %ld\n", n.mobilisations);
    std::printf("reserves added (360): %ld\n", n.reserves);
    std::printf("obsolete ships scrapped (102): %ld\n", n.shipsScrapped);
    std::printf("idle fleets without a port disbanded (60): %ld\n", n.fleetsDisbanded);
    std::printf("expeditionary forces (116): %ld\n", n.expeditions);
    std::printf("transports started: %ld, finished: %ld (landed in another cluster: %ld), cancelled: %ld\n",
                n.transportsStarted, n.transportsFinished, n.transportsLanded, n.transportsCancelled);
    std::printf("garrison moves inside clusters: %ld\n", n.garrisonMoves);
    std::printf("garrison surplus sent overland: %ld, shipped in pieces: %ld\n", n.garrisonOverland,
                n.garrisonShipped);
    std::printf("armies sent to contested fort claims: %ld (by transport: %ld)\n", n.coverSent,
                n.coverShipped);
    std::printf("ready pool divisions put into garrison armies: %ld\n", n.redeployedDivisions);
    // Divisions worn down are brought back and finished units deployed. (New
    // divisions wait for the goods their price holds: no computer country of
    // the generated world stocks them yet.)
    EXPECT_GT(n.deployedIntoUnits + n.deployedToPool, 0);
    EXPECT_GT(n.reinforcements, 0);
    // The garrisons spread over the needy provinces and the contested fort
    // claims of the generated world get their armies.
    EXPECT_GT(n.garrisonMoves, 0);
    EXPECT_GT(n.coverSent, 0);
    // The parties of the scenario's land wars hold reserves, and a side at
    // war with a neighbour about as strong calls them up; the secondary
    // naval powers that build early cruisers scrap their frigates.
    EXPECT_GT(n.mobilisations, 0);
    EXPECT_GT(n.shipsScrapped, 0);
    // Armies are carried over the water to another cluster of their
    // country and set ashore there.
    EXPECT_GT(n.transportsLanded, 0);
    // Armies and navies below the sizes their force plans want grow
    // towards them.
    int shortArmies = 0, grownArmies = 0, shortNavies = 0, grownNavies = 0;
    for (const auto& [index, start] : forcesAtStart) {
        const auto end = forcesAtEnd.find(index);
        if (end == forcesAtEnd.end()) continue; // gone in the two years
        if (start.divisions < start.wantedDivisions) {
            ++shortArmies;
            grownArmies += end->second.divisions > start.divisions;
        }
        if (start.ships < start.wantedShips) {
            ++shortNavies;
            grownNavies += end->second.ships > start.ships;
        }
    }
    std::printf("armies below their wanted size at the start that grew: %d of %d; navies: %d of %d\n",
                grownArmies, shortArmies, grownNavies, shortNavies);
    EXPECT_GT(grownArmies, 0);
    EXPECT_GT(grownNavies, 0);
    EXPECT_EQ(AILiveAgentCount(), 0);

    // What the countries' handlers were handed on every machine's road.
    const long recruited = Handled({280});
    const long deployed = Handled({281, 284});
    const long reinforced = Handled({105});
    const long refitted = Handled({104});
    const long researched = Handled({431});
    const long reforms =
        Handled({364, 365, 366, 367, 368, 369, 370, 371, 372, 373, 374, 375, 376, 377, 378, 379});
    const long randomLeaders = long(Watch().randomLeaders.size());
    std::printf("handled by the countries: recruitments (280) %ld, deployments (281, 284) %ld, "
                "reinforcements (105) %ld, refits (104) %ld, research started (431) %ld, "
                "reform changes (364-379) %ld\n",
                recruited, deployed, reinforced, refitted, researched, reforms);
    std::printf("leaders given: random (122) %ld, historical %ld\n", randomLeaders,
                HistoricalLeaders());
    std::printf(
        "research chosen by the computer: %ld (countries researching on the first day: %ld)\n",
        g_ResearchChosen, researching);
    std::printf(
        "units at the end: %ld, names used twice: %zu (in the scenario: %zu; countries that took "
        "over units: %zu)\n",
        unitsAtEnd, twice.size(), twiceAtStart.size(), tookOver.size());
    EXPECT_GT(recruited, 0);
    EXPECT_GT(deployed, 0);
    EXPECT_GT(reinforced, 0);
    EXPECT_GT(reforms, 0);
    // The computer picks a research when no project of its runs: on the
    // first day for the country that starts without one.
    EXPECT_GT(researched, 0);
    EXPECT_GT(randomLeaders, 0);
    EXPECT_GT(unitsAtEnd, 0);
    // Every country of the full world has a general due from the start: the
    // first general a country asks for is a historical one.
    EXPECT_GT(HistoricalLeaders(), 0);
    // Counted, not required: the computer orders no refit (the player's
    // windows do).
    (void)refitted;
    EXPECT_TRUE(twice.empty()) << twice.size() << " names used twice, first " << twice.front();
}

TEST_F(ComputerForcesRun, OneSeedOneSave) {
    // The same save name both times: the save records its own name.
    ASSERT_TRUE(Run(365, "year.zug"));
    const std::string first = folder.dir.read("year.zug");
    ASSERT_TRUE(Run(365, "year.zug"));
    const std::string second = folder.dir.read("year.zug");
    ASSERT_GT(first.size(), 10000u);
    EXPECT_TRUE(first == second);
}

} // namespace
