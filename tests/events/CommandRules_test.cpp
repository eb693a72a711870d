// Effect command lists in one firing: argument resolution, the validity
// check with its pruning, and execution with the messages it posts and the
// mode it posts them in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TriggerFixture.h"
#include "core/CommandEvents.h"
#include "core/EventCatalogue.h"
#include "core/IdTable.h"
#include "core/Random.h"
#include "events/CommandRules.h"
#include "events/GameEvent.h"
#include "events/EffectMessages.h"
#include "military/UnitModel.h"
#include "world/CommandList.h"
#include "world/UnitNames.h"
#include "world/PopSupport.h"
#include "world/Building.h"
#include "world/State.h"

namespace {

enum class Mode { Queued, Broadcast, Scheduled };

struct Posted {
    Mode mode;
    int id;
    CObjectId recipient;
    std::vector<uint8_t> payload;
    CDate date;

    int32_t Int(int offset) const {
        int32_t v;
        std::memcpy(&v, &payload[static_cast<size_t>(offset)], 4);
        return v;
    }
    float Float(int offset) const {
        float v;
        std::memcpy(&v, &payload[static_cast<size_t>(offset)], 4);
        return v;
    }
};


class CommandRulesTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        ResetCommandOperations();
        ResetLastPick();
        auto record = [this](Mode mode) {
            return [this, mode](CZUEvent* m) { Take(mode, m, CDate()); };
        };
        CommandPosting().queueBroadcast = record(Mode::Queued);
        CommandPosting().broadcast = record(Mode::Broadcast);
        CommandPosting().scheduleBroadcast = [this](CZUEvent* m, const CDate& d) {
            Take(Mode::Scheduled, m, d);
        };
        us = Named(10, "Us");
        them = Named(20, "Them");
        for (int id = 1; id <= 6; ++id) LandIn(id, 1);
        Own(Prov(1), us);
        Own(Prov(2), us);
        Own(Prov(3), us);
        Own(Prov(4), them);
        us->capital = 1;
        them->capital = 4;
    }
    void TearDown() override {
        ResetCommandOperations();
        ResetLastPick();
        TriggerTest::TearDown();
    }

    void Take(Mode mode, CZUEvent* m, const CDate& date) {
        const uint8_t* p = m->GetPayload();
        posted.push_back({mode, m->GetId(), m->GetRecipient(),
                          std::vector<uint8_t>(p, p + m->GetPayloadSize()), date});
        delete m;
    }

    // A list from the body of an action block ("command = { ... } ... }").
    std::unique_ptr<CCommandList> List(const std::string& body) {
        texts.push_back(std::make_unique<std::string>(body));
        CParser parser("action.txt", texts.back()->data(), texts.back()->size());
        auto list = std::make_unique<CCommandList>();
        EXPECT_EQ(list->Read(parser), 0) << body;
        return list;
    }
    std::unique_ptr<CCommandList> One(const std::string& command) {
        return List("command = { " + command + " } }");
    }
    void Run(const std::string& command, CCountry* owner = nullptr) {
        auto list = One(command);
        Execute(*list, *us, owner);
    }

    CCountry* us = nullptr;
    CCountry* them = nullptr;
    std::vector<Posted> posted;
};

// ---- Execution -------------------------------------------------------------

TEST_F(CommandRulesTest, TreasuryPostsIncomeOrExpenseQueuedAndNothingForZero) {
    Run("type = treasury value = -50");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].mode, Mode::Queued);
    EXPECT_EQ(posted[0].id, 80);
    EXPECT_FLOAT_EQ(posted[0].Float(20), 50.0f);
    EXPECT_EQ(posted[0].recipient, us->GetId());
    posted.clear();
    Run("type = treasury value = 0");
    EXPECT_TRUE(posted.empty());
    Run("type = treasury value = 25");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 79);
}

TEST_F(CommandRulesTest, MessagesAndModesOfSingleCommands) {
    struct Case {
        const char* command;
        int id;
        Mode mode;
        int offset;
        float expected; // a float field, or an int one when isInt
        bool isInt;
    };
    const Case cases[] = {
        {"type = strata_income_mod which = rich value = 5", 328, Mode::Broadcast, 20, 5, false},
        {"type = strata_income_mod which = low value = 5", 330, Mode::Broadcast, 20, 5, false},
        {"type = research_cost value = 10", 421, Mode::Broadcast, 24, 5, true},
        {"type = research_time value = 10", 422, Mode::Broadcast, 24, 5, true},
        {"type = manpowerpool value = 2.6", 93, Mode::Queued, 20, 3, true},
        {"type = fort_level value = 4.9", 298, Mode::Broadcast, 20, 4, true},
        {"type = revoltrisk value = 3 which = 30", 120, Mode::Queued, 20, 3, true},
        {"type = prestige value = 7", 411, Mode::Queued, 20, 7, false},
        {"type = badboy value = 2", 455, Mode::Broadcast, 20, 2, false},
        {"type = civilized value = 0", 402, Mode::Broadcast, 20, 0, true},
        {"type = railroad which = 2 value = 1", 407, Mode::Queued, 20, 2, true},
        {"type = research_points value = 9.7", 442, Mode::Broadcast, 20, 9, true},
        {"type = leadership value = 4", 412, Mode::Queued, 20, 4, false},
        {"type = literacy value = 0.5", 413, Mode::Queued, 20, 0.5, false},
    };
    for (const Case& c : cases) {
        posted.clear();
        Run(c.command);
        ASSERT_EQ(posted.size(), 1u) << c.command;
        EXPECT_EQ(posted[0].id, c.id) << c.command;
        EXPECT_EQ(posted[0].mode, c.mode) << c.command;
        if (c.isInt)
            EXPECT_EQ(posted[0].Int(c.offset), static_cast<int>(c.expected)) << c.command;
        else
            EXPECT_FLOAT_EQ(posted[0].Float(c.offset), c.expected) << c.command;
    }
}

TEST_F(CommandRulesTest, RevoltRiskCarriesItsDurationAsMonthsAndYears) {
    Run("type = revoltrisk value = 3 which = 30");
    ASSERT_EQ(posted.size(), 1u);
    CEffectEvent expected(120, us->GetId(), {3, MonthsAsDuration(30)});
    EXPECT_EQ(MonthsAsDuration(30), CDate(0, 6, 2));
    EXPECT_EQ(posted[0].payload,
              std::vector<uint8_t>(expected.GetPayload(), expected.GetPayload() + expected.GetPayloadSize()));
}

TEST_F(CommandRulesTest, CommandsWithoutEffectPostNothing) {
    for (const char* command : {"type = wakeleader which = 3", "type = leader which = 3",
                                "type = strata_income_mod which = 7 value = 5",
                                "type = research_pos_offset which = 3 value = 5",
                                "type = coup_nation which = 20", "type = delete_unit which = -1",
                                "type = gain_tech which = -1", "type = population value = 3"}) {
        posted.clear();
        Run(command);
        EXPECT_TRUE(posted.empty()) << command;
    }
    auto a = One("type = wakeleader which = 3");
    auto b = One("type = leader which = 3");
    EXPECT_EQ(a->GetCommand(0).GetType(), 10);
    EXPECT_EQ(b->GetCommand(0).GetType(), 10);
}

TEST_F(CommandRulesTest, EveryPostedMessageHasItsCatalogueSize) {
    // Every type with arguments that reach its message.
    CommandOperations().canDeclareWar = [](CCountry&, int, bool) { return true; };
    for (int type = 0; type < 216; ++type) {
        auto list = One("type = treasury value = 1");
        CCommand& c = list->GetCommand(0);
        c.SetType(type);
        c.SetWhich(20);
        c.SetValue(2);
        c.SetWhere(2);
        posted.clear();
        Execute(*list, *us, nullptr);
        for (const Posted& p : posted) {
            const int size = GetCataloguePayloadSize(p.id);
            EXPECT_EQ(static_cast<int>(p.payload.size()), size) << "type " << type << " id " << p.id;
        }
    }
}

TEST_F(CommandRulesTest, SleepleaderIsScheduledForToday) {
    Run("type = sleepleader which = 44");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 126);
    EXPECT_EQ(posted[0].mode, Mode::Scheduled);
    EXPECT_EQ(posted[0].date, popsupport::Today());
}

TEST_F(CommandRulesTest, TriggerFiresForTheOwnerOfTheEventsProvince) {
    CGameEvent event;
    event.SetEventId(5005);
    Run("type = trigger which = 5005", them);
    ASSERT_EQ(posted.size(), 1u);
    // Sent to every machine: a firing that only the simulating machine
    // carried out would leave the others refusing its choice.
    EXPECT_EQ(posted[0].mode, Mode::Queued);
    EXPECT_EQ(posted[0].id, 144);
    EXPECT_EQ(posted[0].Int(28 + 4), them->GetIndex()); // fired for the province owner
    EXPECT_EQ(posted[0].recipient, CObjectId(kIdTypeEvent, 5005));
    posted.clear();
    Run("type = trigger which = 5006", them); // no such event
    EXPECT_TRUE(posted.empty());
    event.Unregister();
}

TEST_F(CommandRulesTest, WarNeedsOneOfTheTwoTestsAndPicksTheFlag) {
    Run("type = war which = 20");
    EXPECT_TRUE(posted.empty()); // neither test holds
    CommandOperations().canDeclareColonialWar = [](CCountry&, int, bool) { return true; };
    Run("type = war which = 20");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 213);
    EXPECT_EQ(posted[0].payload[CWarEvent::kColonialOffset], 1);
    EXPECT_EQ(posted[0].Int(CWarEvent::kEnemyOffset), 20);
}

TEST_F(CommandRulesTest, TheInstalledOperationsAnswerAsTheCountryDoes) {
    InstallCommandExecution();
    const SCommandOperations& ops = CommandOperations();
    EXPECT_TRUE(ops.releaseNation && ops.revokeMilitaryAccess && ops.bringIntoWar);
    ASSERT_TRUE(ops.canDeclareWar && ops.canDeclareColonialWar);
    // Allied or not, a war command follows the country's own checks.
    int declared = 0;
    for (uint8_t allied : {1, 0}) {
        us->GetRelationTable()->Get(20)->sameAlliance = allied;
        const bool war = us->CanDeclareWar(20, true);
        const bool colonial = us->CanDeclareColonialWar(20, true);
        EXPECT_EQ(ops.canDeclareWar(*us, 20, true), war);
        EXPECT_EQ(ops.canDeclareColonialWar(*us, 20, true), colonial);
        posted.clear();
        Run("type = war which = 20");
        ASSERT_EQ(posted.size(), war || colonial ? 1u : 0u) << "allied " << int(allied);
        if (!posted.empty()) {
            EXPECT_EQ(posted[0].payload[CWarEvent::kColonialOffset], war ? 0 : 1);
        }
        declared += war || colonial ? 1 : 0;
    }
    EXPECT_EQ(declared, 1) << "war only against a country outside the alliance";
    ResetEffectHooks();
}

TEST_F(CommandRulesTest, WarAgainstACountryAlreadyAtWarWithUsPostsNothing) {
    InstallCommandExecution();
    CRelation* r = us->GetRelationTable()->Get(20);
    ASSERT_NE(r, nullptr);
    r->sameAlliance = 0;
    for (uint8_t atWar : {0, 1}) {
        SCOPED_TRACE(int(atWar));
        r->atWar = atWar;
        for (const char* command : {"type = war which = 20", "type = prov_owner_war which = 4"}) {
            posted.clear();
            Run(command);
            // Ready to fight, the country declares; at war already, neither
            // test holds.
            EXPECT_EQ(posted.size(), atWar ? 0u : 1u) << command;
        }
    }
    r->atWar = 0;
    ResetEffectHooks();
}

TEST_F(CommandRulesTest, AllianceWithAnAllyPostsNothingAndCallsNoOneIntoWar) {
    int called = 0;
    CommandOperations().bringIntoWar = [&](CCountry&, CCountry&) { ++called; };
    us->GetRelationTable()->Get(20)->sameAlliance = 1;
    Run("type = alliance which = 20");
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(called, 0);
    us->GetRelationTable()->Get(20)->sameAlliance = 0;
    Run("type = alliance which = 20 value = 1");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, 170);
    EXPECT_EQ(posted[1].id, 204);
    // The partner joins the founder's new alliance: founder, alliance, partner.
    EXPECT_EQ(posted[1].Int(CAllianceRequestEvent::kFirstOffset), 10);
    for (int half : {0, 4})
        EXPECT_EQ(posted[1].Int(CAllianceRequestEvent::kAllianceOffset + half),
                  posted[0].Int(CAllianceEvent::kAllianceOffset + half));
    EXPECT_EQ(posted[1].Int(CAllianceRequestEvent::kSecondOffset), 20);
    EXPECT_EQ(called, 1);
}

TEST_F(CommandRulesTest, RelationToSatellitesSendsOnePerSatellite) {
    Run("type = relation which = -2 value = 10");
    EXPECT_TRUE(posted.empty());
    CCountry* sat = Named(30, "Sat");
    sat->GetRelationTable()->SetSatelliteMaster(10);
    Named(40, "Dom")->GetRelationTable()->SetDominionMaster(10);
    Run("type = relation which = -2 value = 10");
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].Int(32), 30);
    EXPECT_EQ(posted[1].Int(32), 40);
    EXPECT_EQ(posted[0].mode, Mode::Queued);
}

TEST_F(CommandRulesTest, BuildDivisionDueTodayGetsTomorrow) {
    CDate due;
    CommandOperations().buildUnit = [&](CCountry&, const CObjectId&, int, int, int, const CDate& d,
                                        int, int) { due = d; };
    Run("type = build_division which = 0");
    CDate tomorrow = popsupport::Today();
    tomorrow.AddDays(1);
    EXPECT_EQ(due, tomorrow);
}

// The host's executors as the country's construction orders reach them.
struct OrderTaker : CIdRef {
    struct Order {
        int type, extra, location;
        std::string name;
        CDate due;
    };
    int HandleEvent(CZUEvent* m) override {
        if (m->GetId() != 280) return 3;
        const char* name = reinterpret_cast<const char*>(m->GetPayload() + CBuildUnitEvent::kNameOffset);
        orders.push_back({m->GetInt(CBuildUnitEvent::kUnitTypeOffset), m->GetInt(CBuildUnitEvent::kExtraTypeOffset),
                          m->GetInt(CBuildUnitEvent::kLocationOffset),
                          std::string(name, strnlen(name, CBuildUnitEvent::kModelOffset - CBuildUnitEvent::kNameOffset)),
                          m->GetDate(CBuildUnitEvent::kCompletionOffset)});
        return 3;
    }
    std::vector<Order> orders;
};

TEST_F(CommandRulesTest, TheInstalledBuildOrderIsNamedAndDueAfterTheBuildTimes) {
    InstallCommandExecution();
    OrderTaker executor;
    SetHostDispatcherReceiver(&executor);
    const int type = 0;
    const int extra = 2;
    CUnitTypeRecord* record = us->GetDivisionTypeRecord(type);
    ASSERT_NE(record, nullptr);
    record->buildtime = 30;
    const CUnitTypeRecord* best = us->GetBestUnitModel(type);
    const CUnitTypeRecord* item = us->GetChosenItem(extra);
    struct Case {
        const char* command;
        int days;
        int extra;
    };
    const int modelDays = best ? best->buildtime : 0;
    const Case cases[] = {
        {"type = build_division which = 0", modelDays + 30, 0},
        {"type = build_division which = 0 value = 2", modelDays + 30 + (item ? item->buildtime : 0), extra},
    };
    for (const Case& c : cases) {
        executor.orders.clear();
        Run(c.command);
        ASSERT_EQ(executor.orders.size(), 1u) << c.command;
        const OrderTaker::Order& o = executor.orders[0];
        EXPECT_EQ(o.type, type);
        EXPECT_EQ(o.extra, c.extra);
        EXPECT_EQ(o.location, us->capital);
        // The name as its field of the order holds it.
        EXPECT_EQ(o.name, MakeDivisionName(*us, type, 0).substr(0, 63)) << c.command;
        EXPECT_FALSE(o.name.empty());
        CDate due = popsupport::Today();
        due.AddDays(std::max(c.days, 1));
        EXPECT_EQ(o.due, due) << c.command;
    }
    // A project the country may not build in the province is refused as the
    // country refuses it.
    const SCommandOperations& ops = CommandOperations();
    ASSERT_TRUE(ops.canBuildInProvince);
    for (int province : {1, 4})
        for (int kind : {0, 2, 4})
            EXPECT_EQ(ops.canBuildInProvince(*us, kind, province), us->CanBuildInProvince(kind, province, true, true, true))
                << kind << " in " << province;
    SetHostDispatcherReceiver(nullptr);
    ResetEffectHooks();
}

TEST_F(CommandRulesTest, AddDivisionPassesItsProvinceToTheUnitCreation) {
    std::vector<int> places;
    CommandOperations().createUnit = [&](CCountry&, const CObjectId&, int, int, int, int place,
                                         int) { places.push_back(place); };
    Run("type = add_division which = 0 where = 2");
    Run("type = add_division which = 0");
    EXPECT_EQ(places, (std::vector<int>{2, 0}));
}

TEST_F(CommandRulesTest, AddDivisionRaisesAFleetForEveryShipType) {
    std::vector<std::pair<int, bool>> raised;
    CommandOperations().createUnitAt = [&](CCountry&, const CObjectId&, int province, bool naval) {
        raised.push_back({province, naval});
    };
    for (int type : {0, 3, 4, 19, 24})
        Run("type = add_division which = " + std::to_string(type) + " where = 2");
    const std::vector<std::pair<int, bool>> expected = {
        {2, false}, {2, false}, {2, true}, {2, true}, {2, true}};
    EXPECT_EQ(raised, expected);
}

TEST_F(CommandRulesTest, FlagSuffixTravelsCutTo63Characters) {
    Run("type = flagname which = " + std::string(70, 'a'));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 227);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&posted[0].payload[20])), std::string(63, 'a'));
}

TEST_F(CommandRulesTest, FlagCommandsChangeTheTablesWithoutAMessage) {
    auto list = List("command = { type = setflag which = alpha value = 3 }"
                     " command = { type = incflag which = alpha }"
                     " command = { type = local_setflag which = beta }"
                     " command = { type = local_incflag which = beta value = 4 }"
                     " command = { type = clrflag which = gamma } }");
    Execute(*list, *us, nullptr);
    EXPECT_TRUE(GlobalFlags().Find("alpha") == nullptr); // local types wait for every machine
    ApplyLocalCommands(*list, *us);
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(GlobalFlags().IsAtLeast("alpha", 4));
    EXPECT_FALSE(GlobalFlags().IsAtLeast("alpha", 5));
    EXPECT_TRUE(LocalFlags(us).IsAtLeast("beta", 5));
    EXPECT_FALSE(GlobalFlags().IsSet("gamma"));
}

TEST_F(CommandRulesTest, FindTechToTakeWalksTheOthersKnownList) {
    them->techApps.AddTail(CObjectId(17, 1));
    them->techApps.AddTail(CObjectId(17, 2));
    them->techApps.AddTail(CObjectId(17, 3));
    us->techApps.AddTail(CObjectId(17, 1));
    us->deactivated.AddTail(CObjectId(17, 2));
    EXPECT_EQ(FindTechToTake(*us, 20), 3);
    us->techApps.AddTail(CObjectId(17, 3));
    EXPECT_EQ(FindTechToTake(*us, 20), -1);
    EXPECT_EQ(FindTechToTake(*us, 999), -1);
}

// ---- Resolution ------------------------------------------------------------

TEST_F(CommandRulesTest, APickAndALastPickActOnOneProvince) {
    SeedGameRandom(7);
    auto list = List("command = { type = railroad which = -1 value = 1 }"
                     " command = { type = land_fort which = -3 value = 1 } }");
    ResolveArguments(*list, SCommandFiring{}, *us);
    const int first = list->GetCommand(0).GetWhich();
    EXPECT_TRUE(first >= 1 && first <= 3) << first;
    EXPECT_EQ(list->GetCommand(1).GetWhich(), first);
    EXPECT_EQ(LastPick().value, first);
    EXPECT_EQ(list->GetCommand(0).GetWhichRead(), -1); // the read field stays
}

TEST_F(CommandRulesTest, ResourcePercentageKeepsAtLeastOneUnit) {
    us->AddToStockpile(3, 5);
    auto list = List("command = { type = resource_perc which = 3 value = 10 }"
                     " command = { type = resource_perc which = 3 value = -10 }"
                     " command = { type = resource_perc which = 3 value = 200 } }");
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_FLOAT_EQ(list->GetCommand(0).GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(list->GetCommand(1).GetValue(), -1.0f);
    EXPECT_FLOAT_EQ(list->GetCommand(2).GetValue(), 10.0f);
}

TEST_F(CommandRulesTest, CapitalAndLastPickReplacePlaceholders) {
    LastPick().value = 3;
    auto list = List("command = { type = capital which = -2 }"
                     " command = { type = addcore which = -3 }"
                     " command = { type = delete_unit which = -2 } }");
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), 1);
    EXPECT_EQ(list->GetCommand(1).GetWhich(), 3);
    EXPECT_EQ(list->GetCommand(2).GetWhich(), 1);
}

TEST_F(CommandRulesTest, RemoveBuildingTwiceTakesAnotherBuildingWhileOneIsLeft) {
    // Two factories in one state of ours: whatever the draws, the second
    // firing takes the one the first left. With a single factory left, the
    // last pick shuts it out and nothing is picked.
    CState* state = new CState();
    us->states.AddTail(state);
    const int ids[] = {901, 902};
    for (int id : ids) {
        auto* factory = new CBuilding();
        factory->SetType(25);
        factory->SetId(CObjectId(4912, id));
        state->factories.AddTail(factory);
    }
    const std::string body = "command = { type = remove_building which = -1 } }";
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        ResetLastPick();
        SeedGameRandom(seed);
        auto first = List(body);
        auto second = List(body);
        ResolveArguments(*first, SCommandFiring{}, *us);
        ResolveArguments(*second, SCommandFiring{}, *us);
        const int a = first->GetCommand(0).GetWhich();
        const int b = second->GetCommand(0).GetWhich();
        EXPECT_TRUE(a == 901 || a == 902) << a;
        EXPECT_TRUE(b == 901 || b == 902) << b;
        EXPECT_NE(a, b);
        EXPECT_FLOAT_EQ(second->GetCommand(0).GetValue(), 4912.0f);
        EXPECT_EQ(LastPick().building, b);
    }
    CBuilding* gone = state->factories.First()->value;
    state->factories.Remove(gone);
    delete gone;
    ResetLastPick();
    LastPick().building = 902;
    auto none = List(body);
    ResolveArguments(*none, SCommandFiring{}, *us);
    EXPECT_EQ(none->GetCommand(0).GetWhich(), -10);
    us->states.RemoveAll();
    delete state;
}

TEST_F(CommandRulesTest, RelationWithoutCandidatesKeepsMinusOneAndPostsNothing) {
    auto list = One("type = relation which = -1 value = 5");
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), -1);
    Execute(*list, *us, nullptr);
    EXPECT_TRUE(posted.empty());
    us->borderNeighbours[20] = true;
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), 20);
}

TEST_F(CommandRulesTest, GainTechForACountryWithNothingLeftStaysMinusOne) {
    auto list = One("type = gain_tech which = -1");
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), -1);
}

TEST_F(CommandRulesTest, OneSeedResolvesAlikeAndAGameTeardownForgetsTheLastPick) {
    const std::string body = "command = { type = railroad which = -1 }"
                             " command = { type = pop_militancy which = farmers where = -1 }"
                             " command = { type = land_fort which = -3 } }";
    auto resolve = [&] {
        ResetLastPick();
        SeedGameRandom(1234);
        auto list = List(body);
        ResolveArguments(*list, SCommandFiring{}, *us);
        std::vector<int> out;
        for (int i = 0; i < list->GetCommandCount(); ++i) {
            out.push_back(list->GetCommand(i).GetWhich());
            out.push_back(list->GetCommand(i).GetWhere());
        }
        return out;
    };
    EXPECT_EQ(resolve(), resolve());
    LastPick().value = 5;
    ResetLastPick();
    EXPECT_EQ(LastPick().value, -1);
    EXPECT_EQ(LastPick().building, -1);
}

TEST_F(CommandRulesTest, CampaignProvinceTakesTheWherePick) {
    SCommandFiring firing;
    firing.campaign = true;
    firing.campaignProvince = 4;
    auto list = One("type = add_pop which = farmers value = 1 where = -1");
    ResolveArguments(*list, firing, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhere(), 4);
    EXPECT_EQ(LastPick().value, 4);
}

// ---- Validity --------------------------------------------------------------

TEST_F(CommandRulesTest, ValidityRulesAsATable) {
    struct Case {
        const char* command;
        bool valid;
    };
    const Case cases[] = {
        {"type = fort_level value = 6", true},
        {"type = fort_level value = 6.5", false},
        {"type = railroad which = 2 value = 1", true},
        {"type = railroad which = 4 value = 1", false},    // not ours
        {"type = railroad which = 2864 value = 1", false}, // outside the map
        {"type = land_fort which = 2864 value = 1", false},
        {"type = capital which = 2", true},
        {"type = capital which = 9999", false},
        {"type = addcore which = 5", true},
        {"type = addcore which = 2864", false},
        {"type = relation which = 20 value = 1", true},
        {"type = relation which = 21 value = 1", false}, // empty slot
        {"type = relation which = 400 value = 1", false}, // outside the table
        {"type = inherit which = 20", true},
        {"type = inherit which = 10", false},
        {"type = country which = 21", true},
        {"type = country which = 20", false},
        {"type = war which = 20", false}, // neither war test holds
        {"type = treasury value = 5", true},
    };
    for (const Case& c : cases) {
        auto list = One(c.command);
        EXPECT_EQ(IsCommandValid(list->GetCommand(0), SCommandFiring{}, *us), c.valid) << c.command;
    }
}

TEST_F(CommandRulesTest, ANegativeCountryArgumentNeverNamesACountry) {
    auto list = One("type = relation which = -2 value = 1");
    ResolveArguments(*list, SCommandFiring{}, *us); // the capital province, 1
    list->GetCommand(0).SetWhich(-3);
    EXPECT_FALSE(IsCommandValid(list->GetCommand(0), SCommandFiring{}, *us));
}

TEST_F(CommandRulesTest, WarAgainstAVanishedCountryIsDroppedOrRefusesARandomEvent) {
    const std::string body = "command = { type = war which = 21 }"
                             " command = { type = treasury value = 5 } }";
    auto historical = List(body);
    EXPECT_TRUE(IsValid(*historical, SCommandFiring{}, *us));
    ASSERT_EQ(historical->GetCommandCount(), 1);
    EXPECT_EQ(historical->GetCommand(0).GetType(), 149);

    SCommandFiring random;
    random.random = true;
    auto list = List(body);
    EXPECT_FALSE(IsValid(*list, random, *us));
}

TEST_F(CommandRulesTest, TwoProvOwnerWarsOnOneOwnerKeepOnlyTheFirst) {
    CommandOperations().canDeclareWar = [](CCountry&, int, bool) { return true; };
    Own(Prov(5), them);
    auto list = List("command = { type = prov_owner_war which = 4 }"
                     " command = { type = prov_owner_war which = 5 } }");
    EXPECT_TRUE(IsValid(*list, SCommandFiring{}, *us));
    ASSERT_EQ(list->GetCommandCount(), 1);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), 4);
}

TEST_F(CommandRulesTest, PruningWorksOnTheFiringsCopy) {
    auto kept = List("command = { type = war which = 21 } command = { type = prestige value = 1 } }");
    CCommandList firing(*kept);
    IsValid(firing, SCommandFiring{}, *us);
    EXPECT_EQ(firing.GetCommandCount(), 1);
    EXPECT_EQ(kept->GetCommandCount(), 2);
}

} // namespace
