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
#include "WireBytes.h"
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

// Checks effect commands from script text to the messages or state changes they cause. The fixture
// swaps the three posting hooks for recorders, so each message a command posts ends up in posted
// with the mode it was sent in. A test reads a command list from text, then calls
// ResolveArguments, IsValid or Execute on it directly, usually just the stage it is about, and
// compares the result with hand-written values. The stages share state outside the list: the
// installed operations, the last pick, the random generator and the object id counter. Tests reset
// or seed these wherever a result depends on them.
enum class Mode { Queued, Broadcast, Scheduled };

// A copy of one posted message, kept because Take deletes the message itself. The date is the one
// given to the scheduling hook; for the queued and broadcast modes it is just a default CDate and
// means nothing.
struct Posted {
    Mode mode;
    int id;
    CObjectId recipient;
    std::vector<uint8_t> payload;
    CDate date;

    // Reads four bytes at an offset counted from the start of the payload. The memcpy avoids an
    // unaligned read through a cast pointer. The offset isn't checked, so it must leave at least
    // four bytes before the payload ends. The tests read from 20 upwards, since a message without
    // fields of its own is already 20 bytes long.
    int32_t Int(int offset) const {
        int32_t v;
        std::memcpy(&v, &payload[static_cast<size_t>(offset)], 4);
        return v;
    }
    // Same rules as Int, but the bytes are taken as a raw float. Nothing converts between the two:
    // reading an integer field with Float gives a meaningless number, so the test has to know
    // which kind the message stores.
    float Float(int offset) const {
        float v;
        std::memcpy(&v, &payload[static_cast<size_t>(offset)], 4);
        return v;
    }
};


class CommandRulesTest : public TriggerTest {
protected:
    // Builds the small world whose numbers recur throughout: country 10 (us) owns provinces 1 to 3
    // with its capital in 1, country 20 (them) owns province 4, which is also its capital.
    // Provinces 5 and 6 get no owner here. Expected values such as a resolved capital of 1 or a
    // pick between 1 and 3 come from this layout, so changing it breaks tests far below.
    void SetUp() override {
        TriggerTest::SetUp();
        ResetCommandOperations();
        ResetLastPick();
        // Makes a recorder for one mode. The inner lambda copies mode, so it stays valid after
        // this helper has gone out of scope, but it also holds the fixture's pointer and therefore
        // must not be called once the fixture is destroyed.
        auto record = [this](Mode mode) {
            return [this, mode](CZUEvent* m) { Take(mode, m, CDate()); };
        };
        CommandPosting().queueBroadcast = record(Mode::Queued);
        CommandPosting().broadcast = record(Mode::Broadcast);
        // Scheduling needs its own recorder because its hook gets a date as well. The date travels
        // beside the message, not in a payload field the recorder could read back.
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
    // Tests install operations that capture their local variables by reference. Those locals are
    // already gone here, so the operations are reset before anything else can call them. The last
    // pick is cleared too, or a command with which = -3 in a later test could pick up a province
    // from this one.
    void TearDown() override {
        ResetCommandOperations();
        ResetLastPick();
        TriggerTest::TearDown();
    }

    // Takes over the message: it copies id, recipient and the whole payload, then deletes it. The
    // copy has to come first, as p points into the message. Since all three hooks end here, a
    // message posted through them can't be inspected afterwards except through posted.
    void Take(Mode mode, CZUEvent* m, const CDate& date) {
        const uint8_t* p = m->GetPayload();
        posted.push_back({mode, m->GetId(), m->GetRecipient(),
                          std::vector<uint8_t>(p, p + m->GetPayloadSize()), date});
        delete m;
    }

    // A list from the body of an action block ("command = { ... } ... }").
    std::unique_ptr<CCommandList> List(const std::string& body) {
        // The text is kept on the heap for the rest of the test. The parser gets a bare pointer
        // and a length, and holding each string through a unique_ptr keeps that pointer valid even
        // when texts grows and moves its elements.
        texts.push_back(std::make_unique<std::string>(body));
        CParser parser("action.txt", texts.back()->data(), texts.back()->size());
        auto list = std::make_unique<CCommandList>();
        // EXPECT is used because ASSERT returns without a value and can't be used in a function
        // that returns one. After a read failure the test therefore goes on with whatever list was
        // read.
        EXPECT_EQ(list->Read(parser), 0) << body;
        return list;
    }
    // Wraps a bare command and adds the brace that ends the action block. For example, "type =
    // treasury value = 5" becomes "command = { type = treasury value = 5 } }": the first closing
    // brace ends the command, the second the block, whose opening brace is not part of the text.
    std::unique_ptr<CCommandList> One(const std::string& command) {
        return List("command = { " + command + " } }");
    }
    // Goes straight from reading to Execute, with no resolution and no validity check.
    // Placeholders such as which = -1 or -2 therefore reach execution as they were written, which
    // several tests depend on. The command acts for us; owner is the owner of the event's province
    // and is null unless the test gives one.
    void Run(const std::string& command, CCountry* owner = nullptr) {
        auto list = One(command);
        Execute(*list, *us, owner);
    }

    CCountry* us = nullptr;
    CCountry* them = nullptr;
    // Messages in the order they were posted. It keeps growing until a test clears it, so a test
    // that runs several commands clears it before each run it wants to count alone.
    std::vector<Posted> posted;
};

// ---- Execution -------------------------------------------------------------

TEST_F(CommandRulesTest, TreasuryPostsIncomeOrExpenseQueuedAndNothingForZero) {
    // The sign of the value picks the message and the amount is sent without it: -50 gives message
    // 80 carrying 50, while 25 gives message 79. Zero is neither income nor expense, so nothing is
    // sent.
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
    // One command, the message it must produce, and a single payload field to look at. Whole
    // payloads are compared in the wire test further down; this table is mainly about the id and
    // the posting mode.
    struct Case {
        const char* command;
        int id;
        Mode mode;
        int offset;
        float expected; // a float field, or an int one when isInt
        bool isInt;
    };
    // The fractional values are chosen so that rounding and truncation give different results:
    // manpowerpool 2.6 arrives as 3 and is rounded, fort_level 4.9 arrives as 4 and
    // research_points 9.7 as 9, so both are truncated. The strata rows show which selecting the
    // message id, 328 for rich and 330 for low. The research rows have no which, and the integer
    // at 24 is then 5.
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
        // ASSERT and not EXPECT, because the lines after it index posted[0], which would be out of
        // range if nothing had been posted.
        ASSERT_EQ(posted.size(), 1u) << c.command;
        EXPECT_EQ(posted[0].id, c.id) << c.command;
        EXPECT_EQ(posted[0].mode, c.mode) << c.command;
        if (c.isInt)
            EXPECT_EQ(posted[0].Int(c.offset), static_cast<int>(c.expected)) << c.command;
        else
            EXPECT_FLOAT_EQ(posted[0].Float(c.offset), c.expected) << c.command;
    }
}

// For this command which is a number of months. The 30 months split into 2 years and 6 months with
// day 0, and CDate takes day, month, year, hence CDate(0, 6, 2). The whole payload is compared
// with an event built by hand, so the recipient and the risk value are covered along with the
// duration.
TEST_F(CommandRulesTest, RevoltRiskCarriesItsDurationAsMonthsAndYears) {
    Run("type = revoltrisk value = 3 which = 30");
    ASSERT_EQ(posted.size(), 1u);
    CEffectEvent expected(120, us->GetId(), {3, MonthsAsDuration(30)});
    EXPECT_EQ(MonthsAsDuration(30), CDate(0, 6, 2));
    EXPECT_EQ(posted[0].payload,
              std::vector<uint8_t>(expected.GetPayload(), expected.GetPayload() + expected.GetPayloadSize()));
}

// Several reasons for silence are mixed here. The -1 arguments of delete_unit and gain_tech are
// picks that were never resolved. A strata of 7 matches none of the names that select a message,
// and research_pos_offset takes 4 in the wire test but does nothing for 3.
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
    // Both keywords are read as the same type, 10, so execution can't tell them apart and anything
    // done for one also applies to the other.
    auto a = One("type = wakeleader which = 3");
    auto b = One("type = leader which = 3");
    EXPECT_EQ(a->GetCommand(0).GetType(), 10);
    EXPECT_EQ(b->GetCommand(0).GetType(), 10);
}

// Runs the types 0 to 215 through execution by overwriting the type of a parsed treasury command,
// which also reaches types that have no keyword. The arguments suit many types at once: 20 is an
// existing country and 2 is a province of ours. A type that posts nothing passes without a check,
// so this proves the size of what is sent, not that something is sent.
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

// The date handed to the scheduling hook must be today's, not a later one. It is compared with
// popsupport::Today(), the same clock the fixture's world runs on, so the test doesn't depend on a
// fixed start date.
TEST_F(CommandRulesTest, SleepleaderIsScheduledForToday) {
    Run("type = sleepleader which = 44");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 126);
    EXPECT_EQ(posted[0].mode, Mode::Scheduled);
    EXPECT_EQ(posted[0].date, popsupport::Today());
}

// The command runs for us, but the event is fired for the owner passed to Execute, here country
// 20. With a null owner it is fired for the acting country instead, as the trigger row of the wire
// test shows.
TEST_F(CommandRulesTest, TriggerFiresForTheOwnerOfTheEventsProvince) {
    CGameEvent event;
    event.SetEventId(5005);
    Run("type = trigger which = 5005", them);
    ASSERT_EQ(posted.size(), 1u);
    // Sent to every machine: a firing that only the simulating machine
    // carried out would leave the others refusing its choice.
    EXPECT_EQ(posted[0].mode, Mode::Queued);
    EXPECT_EQ(posted[0].id, 144);
    // The object id at 28 holds its type in the first four bytes and its number in the next four,
    // so the country's number is read at 32.
    EXPECT_EQ(posted[0].Int(28 + 4), them->GetIndex()); // fired for the province owner
    EXPECT_EQ(posted[0].recipient, CObjectId(kIdTypeEvent, 5005));
    posted.clear();
    Run("type = trigger which = 5006", them); // no such event
    EXPECT_TRUE(posted.empty());
    // The event is a local object that can be found by its id. It has to be taken out of that
    // register before it goes out of scope, or a later lookup of 5005 would reach a dead object.
    event.Unregister();
}

// With the operations reset, neither war test holds and the command does nothing. Installing just
// the colonial test is enough to let the war through, and the message then carries 1 in its
// colonial byte. That the ordinary test gives 0 there is checked in the next test.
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
            // When both tests hold, the ordinary war comes first and the colonial byte stays 0. It
            // becomes 1 just when the colonial test alone allowed the war.
            EXPECT_EQ(posted[0].payload[CWarEvent::kColonialOffset], war ? 0 : 1);
        }
        // Counts the declarations over both rounds. Without it the test would also pass if every
        // check answered no both times, because the comparisons above would still agree.
        declared += war || colonial ? 1 : 0;
    }
    EXPECT_EQ(declared, 1) << "war only against a country outside the alliance";
    // Undoes InstallCommandExecution. The tests that install the real operations each end with
    // this call, so that the hooks don't carry over into the next test.
    ResetEffectHooks();
}

// Covers both ways to name the enemy: directly as country 20, and as the owner of province 4,
// which is the same country. The alliance flag is cleared first because an ally can't be attacked
// anyway, and the result would then say nothing about the atWar flag.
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

// An alliance with a country already allied stops before anything happens, including the call that
// brings the partner into wars. Once the flag is cleared, one command gives two messages in a
// fixed order: 170 founds the alliance and 204 adds the partner to it.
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
    // The alliance's object id takes eight bytes, compared as two integers at +0 and +4. Both
    // messages must carry the same id, otherwise the partner would be asked to join an alliance
    // that nobody founded.
    for (int half : {0, 4})
        EXPECT_EQ(posted[1].Int(CAllianceRequestEvent::kAllianceOffset + half),
                  posted[0].Int(CAllianceEvent::kAllianceOffset + half));
    EXPECT_EQ(posted[1].Int(CAllianceRequestEvent::kSecondOffset), 20);
    EXPECT_EQ(called, 1);
}

// In execution, which = -2 stands for the countries that depend on us, so with none of them
// nothing is sent. Country 30 is then made a satellite and 40 a dominion, and each gets its own
// message with its number at 32. Run skips resolution, so the -2 arrives here unchanged.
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

// No build time is set up, so the computed date falls on today. An order must not be due on the
// day it is given, and execution moves it on by one day. The operation is replaced by a lambda
// that just keeps the date, so no unit is built.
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
    // Notes build orders, message 280, and lets everything else pass with the same return value of
    // 3. The fields are copied because the order is examined after the call has returned. The
    // strnlen limit is the size of the name field, so a name that fills the field without a
    // terminator can't run on into the model that follows it.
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

// The real build operation sends its order through the host dispatcher, not through the fixture's
// posting hooks, so a receiver of its own has to catch it.
TEST_F(CommandRulesTest, TheInstalledBuildOrderIsNamedAndDueAfterTheBuildTimes) {
    InstallCommandExecution();
    OrderTaker executor;
    SetHostDispatcherReceiver(&executor);
    const int type = 0;
    const int extra = 2;
    CUnitTypeRecord* record = us->GetDivisionTypeRecord(type);
    ASSERT_NE(record, nullptr);
    // Gives the division type a known build time. The expected date is then later than the one-day
    // minimum, so the test really measures the sum and not the fallback to tomorrow.
    record->buildtime = 30;
    const CUnitTypeRecord* best = us->GetBestUnitModel(type);
    const CUnitTypeRecord* item = us->GetChosenItem(extra);
    struct Case {
        const char* command;
        int days;
        int extra;
    };
    // The build time is a sum of up to three parts: the best model, the division type's 30 days
    // and, when value names extra equipment, the chosen item for it. A model or item the country
    // doesn't have counts as 0 days, so a null pointer is allowed for both.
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
        // Guards the comparison above, which would also hold if the name maker and the order both
        // gave an empty string.
        EXPECT_FALSE(o.name.empty());
        CDate due = popsupport::Today();
        due.AddDays(std::max(c.days, 1));
        EXPECT_EQ(o.due, due) << c.command;
    }
    // A project the country may not build in the province is refused as the
    // country refuses it.
    const SCommandOperations& ops = CommandOperations();
    ASSERT_TRUE(ops.canBuildInProvince);
    // Province 1 is ours and 4 is the other country's, so the permission is asked for both own and
    // foreign ground.
    for (int province : {1, 4})
        for (int kind : {0, 2, 4})
            EXPECT_EQ(ops.canBuildInProvince(*us, kind, province), us->CanBuildInProvince(kind, province, true, true, true))
                << kind << " in " << province;
    // The dispatcher holds a plain pointer to executor, a local variable, so it has to be cleared
    // before the test returns.
    SetHostDispatcherReceiver(nullptr);
    ResetEffectHooks();
}

// The province comes from where. When the command doesn't give one, 0 is passed on and it is left
// to the unit creation to deal with it; execution doesn't put the capital in its place.
TEST_F(CommandRulesTest, AddDivisionPassesItsProvinceToTheUnitCreation) {
    std::vector<int> places;
    CommandOperations().createUnit = [&](CCountry&, const CObjectId&, int, int, int, int place,
                                         int) { places.push_back(place); };
    Run("type = add_division which = 0 where = 2");
    Run("type = add_division which = 0");
    EXPECT_EQ(places, (std::vector<int>{2, 0}));
}

// The flag given to createUnitAt tells a fleet from an army. Types 0 and 3 are raised as land
// units and 4, 19 and 24 as naval ones. Testing 3 and 4 side by side fixes where the ship types
// begin.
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
    // The 70 characters are cut to 63, which with the terminator makes 64. Added to the first 20
    // bytes that gives the 84 bytes this message has in the wire test. The check below reads the
    // text up to its terminator, so a missing one would run past the field.
    Run("type = flagname which = " + std::string(70, 'a'));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 227);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&posted[0].payload[20])), std::string(63, 'a'));
}

// Flags are changed directly on each machine instead of by message. Execute must therefore leave
// them alone and ApplyLocalCommands must do the work, in list order: alpha is set to 3 and raised
// by the default 1 to 4. Beta is set without a value and raised by 4, and reaching 5 shows that a
// plain set counts as 1. Clearing gamma, which was never set, leaves it unset.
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

// The other country's list is walked from its head, skipping what we know and what is deactivated
// for us: 1 is known, 2 is deactivated, so 3 is taken. Once 3 is known as well nothing is left and
// the result is -1, the same answer as for country 999, which doesn't exist.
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

// ---- Wire bytes of the messages that commands build ------------------------

// Each command executed as a list holds it, and every message it posts
// compared byte by byte with the payload written out by hand from the
// command's meaning: which field of the command goes where, rounded,
// truncated or as the raw float. Distinct argument values, so that a
// rounding in place of a truncation, a field out of place or a missing one
// shows. New object ids count on from {4712, 500}; the game's generator is
// seeded with 1 (its first draw is 41); today is day 9 of month 4, 1851.
TEST_F(CommandRulesTest, WireBytesOfTheMessagesOfEveryCommand) {
    using namespace wirebytes;
    // One expected message. Size is the full payload length, and fields lists just the bytes that
    // matter as offset and value; a row without a field expects zero there, as in "civilized value
    // = 0".
    struct Sent {
        int id;
        CObjectId recipient;
        int size;
        std::initializer_list<Field> fields;
    };
    struct Case {
        const char* command;
        int type; // set after reading, for the types without a keyword; -1 keeps it
        std::initializer_list<Sent> sent;
    };
    const CObjectId kUs(kIdTypeCountry, 10);
    const CObjectId kThem(kIdTypeCountry, 20);
    auto prov = [](int id) { return CObjectId(kIdTypeProvince, id); };
    const CObjectId kEvent(kIdTypeEvent, 5005);
    const int kNumber = 1442; // the token kind of a number
    // The token kinds of the two pop names. A name in a command has a second, numeric form as
    // well: farmers is 7 and clerks is 4 as a float. The pop messages carry both, so converting
    // farmers to clerks gives 1020 and 1017 at 20 and 24, then 7.0 and 4.0 at 28 and 32.
    const int kFarmers = 1020, kClerks = 1017;
    // Each row runs on its own, so new ids start at 501 in every one. The alliance row uses 501 in
    // both of its messages, while a war takes 501, 502 and 503. Rounding shows in the values:
    // unit_revolt 2.6 becomes 3 and the skill change of -1.6 becomes -2, but control 2.9 becomes 2
    // and new_model 4.7 becomes 4. A row with two entries also fixes the order in which the
    // messages are posted.
    const Case cases[] = {
        // Country, diplomacy and war.
        {"type = alliance which = 20 where = 30 value = 1 when = 1", -1,
         {{170, kUs, 56, {H(24, 4712), I(28, 501), I(32, 10), B(44, 9), B(45, 4), H(46, 1851), B(48, 1), I(52, 30)}},
          {204, kUs, 40, {I(20, 10), H(24, 4712), I(28, 501), I(32, 20), B(36, 1)}}}},
        {"type = inherit which = 20", -1, {{201, kUs, 32, {I(20, 10), I(24, 20), B(28, 1)}}}},
        {"type = surrender which = 20", -1, {{201, kThem, 32, {I(20, 20), I(24, 10), B(28, 1)}}}},
        {"type = country which = 21", -1, {{238, kUs, 28, {I(20, 21), B(24, 1)}}}},
        {"type = relation which = 20 value = -12.5", -1,
         {{261, kUs, 36, {F(20, -12.5f), I(28, 10), I(32, 20)}}}},
        {"type = war which = 20", -1,
         {{213, kUs, 56, {H(20, 4712), I(24, 501), H(28, 4712), I(32, 502), H(36, 4712), I(40, 503), I(44, 10), I(48, 20)}}}},
        {"type = prov_owner_war which = 4", -1,
         {{213, kUs, 56, {H(20, 4712), I(24, 501), H(28, 4712), I(32, 502), H(36, 4712), I(40, 503), I(44, 10), I(48, 20)}}}},
        {"type = peace which = 20 value = 2", -1, {{414, kUs, 28, {I(20, 20), B(24, 1)}}}},
        {"type = peace which = 20 value = -1", -1, {{414, kUs, 28, {I(20, 20)}}}},
        {"type = access which = 20", -1, {{415, kUs, 28, {I(20, 20)}}}},
        {"type = make_satellite which = 20", -1,
         {{117, kThem, 172, {I(20, 15), I(24, 2), I(28, 10), I(32, 20), I(36, 1)}}}},
        {"type = make_dominion which = 20", -1,
         {{117, kThem, 172, {I(20, 16), I(24, 2), I(28, 10), I(32, 20), I(36, 1)}}}},
        {"type = make_colony which = 20", -1,
         {{117, kThem, 172, {I(20, 17), I(24, 2), I(28, 10), I(32, 20), I(36, 1)}}}},
        {"type = break_guarantee which = 20", -1, {{452, kUs, 28, {I(20, 20), B(24, 1)}}}},
        // Country 20 guarantees us: leaving every alliance dates it back.
        {"type = leave_alliance", -1, {{452, kThem, 28, {I(20, 10), B(24, 1)}}}},
        {"type = neutrality", -1, {{453, kUs, 20, {}}}},
        {"type = guarantee which = 20", -1, {{236, kThem, 32, {I(20, 20), I(24, 10), B(28, 1), B(29, 1)}}}},
        // To the handler that does each: 435 and 436 end our own satellite
        // and dominion status, 437 and 438 release satellite and dominion X.
        {"type = end_satellite", -1, {{435, kUs, 28, {B(24, 1)}}}},
        {"type = end_satellite_mastery which = 20", -1, {{437, kUs, 28, {I(20, 20), B(24, 1)}}}},
        {"type = end_dominion", -1, {{436, kUs, 28, {B(24, 1)}}}},
        {"type = end_dominion_mastery which = 20", -1, {{438, kUs, 28, {I(20, 20), B(24, 1)}}}},
        {"type = badboy value = 2.5", -1, {{455, kUs, 24, {F(20, 2.5f)}}}},
        // Provinces, states and territory.
        {"type = revoltrisk value = 3.7 which = 30", -1, {{120, kUs, 32, {I(20, 3), B(29, 6), H(30, 2)}}}},
        {"type = revoltrisk value = -2.7", -1, {{120, kUs, 32, {I(20, -2), H(30, 1)}}}},
        {"type = province_manpower which = 2 value = 1.5", -1, {{243, prov(2), 24, {F(20, 1.5f)}}}},
        {"type = mine which = 3 value = 2.5", -1, {{244, prov(3), 24, {F(20, 2.5f)}}}},
        {"type = capital which = 2", -1, {{247, prov(2), 24, {I(20, 2)}}}},
        {"type = addcore which = 5", -1, {{253, kUs, 24, {I(20, 5)}}}},
        {"type = removecore which = 5", -1, {{254, kUs, 24, {I(20, 5)}}}},
        {"type = secedeprovince which = 20 value = 3.7", -1,
         {{107, kThem, 24, {I(20, 3)}}, {108, kThem, 24, {I(20, 3)}}}},
        {"type = receiveprovince which = 4", -1, {{107, kUs, 24, {I(20, 4)}}, {108, kUs, 24, {I(20, 4)}}}},
        {"type = control which = 20 value = 2.9", -1, {{107, kThem, 24, {I(20, 2)}}}},
        {"type = province_revoltrisk which = 2 value = 4.5", -1, {{246, prov(2), 24, {F(20, 4.5f)}}}},
        {"type = railroad which = 2 value = 1.6", -1, {{407, kUs, 28, {I(20, 2), F(24, 1.6f)}}}},
        {"type = railroad which = 3 value = -1.6", 44, {{408, kUs, 28, {I(20, 3), F(24, -1.6f)}}}},
        {"type = land_fort which = 2 value = 2.4", -1, {{409, kUs, 28, {I(20, 2), F(24, 2.4f)}}}},
        {"type = canal where = 2", -1, {{132, prov(2), 20, {}}}},
        {"type = receivestate which = 4", -1, {{384, kThem, 32, {I(20, 10), F(24, 4.0f), B(28, 1)}}}},
        {"type = controlstate which = 20 value = 3", -1, {{385, kUs, 32, {I(20, 20), F(24, 3.0f)}}}},
        {"type = railroad which = 2 value = 2.6", 53, {{410, kUs, 28, {I(20, 2), I(24, 3)}}}},
        {"type = secedestate which = 20 value = 3", -1, {{384, kUs, 32, {I(20, 20), F(24, 3.0f), B(28, 1)}}}},
        {"type = resource which = 5 value = -3.5", -1, {{335, kUs, 28, {I(20, 5), F(24, -3.5f)}}}},
        {"type = resource_type where = 2 which = 7 value = 1.5", -1, {{336, prov(2), 28, {I(20, 7), F(24, 1.5f)}}}},
        {"type = resource_value where = 3 which = 7 value = 2.5", -1, {{337, prov(3), 28, {I(20, 7), F(24, 2.5f)}}}},
        {"type = fort_level value = 4.9", -1, {{298, kUs, 24, {I(20, 4)}}}},
        {"type = railroad_level value = 3.7", -1, {{297, kUs, 24, {I(20, 3)}}}},
        {"type = increase_minimum_colonization_life_rating value = 2.5", -1,
         {{458, kUs, 32, {F(20, 2.5f), I(24, kIdTypeCountry), I(28, 10)}}}},
        // Economy and modifiers.
        {"type = manpowerpool value = 2.6", -1, {{93, kUs, 24, {I(20, 3)}}}},
        {"type = vp value = 3.5", -1, {{275, kUs, 28, {F(20, 3.5f), I(24, 6)}}}},
        {"type = crime_fighting_eff value = 7.5", -1, {{387, kUs, 24, {F(20, 7.5f)}}}},
        {"type = railroad_cost_mod value = 7.5", -1, {{300, kUs, 24, {F(20, 7.5f)}}}},
        {"type = activate_building_type which = 23", -1, {{301, kUs, 24, {I(20, 23)}}}},
        {"type = production_modifier which = 23 value = 2.5", -1, {{425, kUs, 28, {F(20, 2.5f), I(24, 23)}}}},
        {"type = activate_torpedo_attack", -1, {{302, kUs, 20, {}}}},
        {"type = TA_to_hit value = 7.5", -1, {{303, kUs, 24, {F(20, 7.5f)}}}},
        {"type = GA_to_hit value = 7.5", -1, {{304, kUs, 24, {F(20, 7.5f)}}}},
        {"type = pop_growth_mod value = 7.5", -1, {{306, kUs, 24, {F(20, 7.5f)}}}},
        {"type = attrition_mod value = 7.5", -1, {{307, kUs, 24, {F(20, 7.5f)}}}},
        {"type = work_hour_eff value = 7.5", -1, {{308, kUs, 24, {F(20, 7.5f)}}}},
        {"type = barrel_exploits value = 7.5", -1, {{317, kUs, 24, {F(20, 7.5f)}}}},
        {"type = infantry_exploits value = 7.5", -1, {{318, kUs, 24, {F(20, 7.5f)}}}},
        {"type = gas_attack", -1, {{319, kUs, 20, {}}}},
        {"type = gas_protection", -1, {{320, kUs, 20, {}}}},
        {"type = bond_sale_mod value = 7.5", -1, {{312, kUs, 24, {F(20, 7.5f)}}}},
        {"type = tax_eff value = 7.5", -1, {{313, kUs, 24, {F(20, 7.5f)}}}},
        {"type = tariff_eff value = 7.5", -1, {{314, kUs, 24, {F(20, 7.5f)}}}},
        {"type = loan_interest_rate value = 7.5", -1, {{315, kUs, 24, {F(20, 7.5f)}}}},
        {"type = loan_repayment_eff value = 7.5", -1, {{316, kUs, 24, {F(20, 7.5f)}}}},
        {"type = may_inc_capacity", -1, {{321, kUs, 20, {}}}},
        {"type = may_dec_capacity", -1, {{322, kUs, 20, {}}}},
        {"type = capacity_cost_mod value = 7.5", -1, {{323, kUs, 24, {F(20, 7.5f)}}}},
        {"type = factory_cost_mod value = 7.5", -1, {{324, kUs, 24, {F(20, 7.5f)}}}},
        {"type = capitalist_bonus value = 7.5", -1, {{326, kUs, 24, {F(20, 7.5f)}}}},
        {"type = aristocrat_bonus value = 7.5", -1, {{327, kUs, 24, {F(20, 7.5f)}}}},
        {"type = account_eff which = 3 value = 2.5", -1, {{331, kUs, 28, {I(20, 3), F(24, 2.5f)}}}},
        {"type = strata_income_mod which = rich value = 7.5", -1, {{328, kUs, 24, {F(20, 7.5f)}}}},
        {"type = strata_income_mod which = middle value = 7.5", -1, {{329, kUs, 24, {F(20, 7.5f)}}}},
        {"type = strata_income_mod which = low value = 7.5", -1, {{330, kUs, 24, {F(20, 7.5f)}}}},
        {"type = event_chance which = 5005 value = 12.5", -1, {{338, kUs, 32, {I(20, 5005), F(24, 12.5f)}}}},
        {"type = minority_emigration value = 7.5", -1, {{339, kUs, 24, {F(20, 7.5f)}}}},
        {"type = prestige_mod value = 7.5", -1, {{340, kUs, 24, {F(20, 7.5f)}}}},
        {"type = prestige_mod value = 7.5", 128, {{341, kUs, 24, {F(20, 7.5f)}}}},
        {"type = colonial_migration value = 7.5", -1, {{342, kUs, 24, {F(20, 7.5f)}}}},
        {"type = colony_creation_prestige_mod value = 7.5", -1, {{343, kUs, 24, {F(20, 7.5f)}}}},
        {"type = same_culture_prov_prestige_mod value = 7.5", -1, {{344, kUs, 24, {F(20, 7.5f)}}}},
        {"type = defense_spending_prestige_mod value = 7.5", -1, {{345, kUs, 24, {F(20, 7.5f)}}}},
        {"type = treasury value = 12.5", -1, {{79, kUs, 24, {F(20, 12.5f)}}}},
        {"type = treasury value = -7.25", -1, {{80, kUs, 24, {F(20, 7.25f)}}}},
        {"type = education_modifier value = 7.5", -1, {{447, kUs, 24, {F(20, 7.5f)}}}},
        {"type = social_reform_cost_mod value = 7.5", -1, {{448, kUs, 24, {F(20, 7.5f)}}}},
        {"type = political_reform_cost_mod value = 7.5", -1, {{449, kUs, 24, {F(20, 7.5f)}}}},
        {"type = plurality value = 7.5", -1, {{310, kUs, 24, {F(20, 7.5f)}}}},
        {"type = terminate_loans", -1, {{446, kUs, 20, {}}}},
        {"type = diplomatic_efficiency value = 7.5", -1, {{451, kUs, 24, {F(20, 7.5f)}}}},
        {"type = pop_change_income value = 1.25", -1, {{457, kGameId, 24, {F(20, 1.25f)}}}},
        // Politics and reforms.
        {"type = civil_war which = 20", -1, {{392, kUs, 24, {I(20, 20)}}}},
        {"type = civil_war", -1, {{392, kUs, 24, {}}}},
        {"type = hold_election", -1, {{395, kUs, 20, {}}}},
        {"type = set_ruling_party which = 5", -1, {{399, kUs, 28, {I(20, 5), B(24, 1)}}}},
        {"type = force_ruling_party which = 6", -1, {{399, kUs, 28, {I(20, 6), B(24, 1)}}}},
        {"type = set_party_ideology which = 5 value = 2.6", -1, {{400, kUs, 32, {I(20, 5), F(24, 2.6f)}}}},
        {"type = set_party_policy which = 5 value = 11.4", -1, {{401, kUs, 32, {I(20, 5), F(24, 11.4f)}}}},
        {"type = civilized value = 0", -1, {{402, kUs, 24, {}}}},
        {"type = civilized value = -0.5", -1, {{402, kUs, 24, {I(20, 1)}}}},
        {"type = establishment which = 3", -1, {{364, kUs, 24, {I(20, 3)}}}},
        {"type = ban_party which = 5", -1, {{380, kUs, 24, {I(20, 5)}}}},
        {"type = allow_party which = 5", -1, {{381, kUs, 24, {I(20, 5)}}}},
        {"type = sleep_party which = 5", -1, {{382, kUs, 24, {I(20, 5)}}}},
        {"type = wake_party which = 5", -1, {{383, kUs, 24, {I(20, 5)}}}},
        {"type = constitution which = 3", -1, {{365, kUs, 24, {I(20, 3)}}}},
        {"type = executive_designation which = 2", -1, {{366, kUs, 24, {I(20, 2)}}}},
        {"type = party_system which = 2", -1, {{367, kUs, 24, {I(20, 2)}}}},
        {"type = national_value which = 2", -1, {{368, kUs, 24, {I(20, 2)}}}},
        {"type = voting_rights which = 2", -1, {{369, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = press_rights which = 2", -1, {{370, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = political_parties which = 2", -1, {{371, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = trade_unions which = 2", -1, {{372, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = public_meetings which = 3 value = 1.7", -1, {{373, kUs, 28, {I(20, 1), B(24, 1)}}}},
        // Eight working hours read as setting 4.
        {"type = maximum_workhours which = 8", -1, {{374, kUs, 28, {I(20, 4), B(24, 1)}}}},
        {"type = minimum_wages which = 2", -1, {{375, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = safety_regulations which = 2", -1, {{376, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = health_care which = 2", -1, {{377, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = unemployment_subsidies which = 2", -1, {{378, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = pension_funds which = 2", -1, {{379, kUs, 28, {I(20, 2), B(24, 1)}}}},
        {"type = army_revolt which = 2 value = 2.5", -1, {{454, kUs, 32, {I(20, 2), F(24, 2.5f)}}}},
        {"type = national_trauma value = 1", -1, {{443, kUs, 24, {I(20, 1)}}}},
        {"type = separatism value = 0.5", -1, {{444, kUs, 24, {I(20, 1)}}}},
        {"type = revanchism value = 0", -1, {{445, kUs, 24, {}}}},
        {"type = set_slavery value = 3", -1, {{403, kUs, 24, {I(20, 1)}}}},
        // Population and culture: both token kinds, which and value as floats.
        {"type = add_pop which = clerks value = 1.5 where = 2", -1,
         {{386, kUs, 44, {I(20, kClerks), I(24, kNumber), F(28, 4.0f), F(32, 1.5f), I(36, -1), I(40, 2)}}}},
        {"type = convert_pop_type which = farmers value = clerks when = 40 where = 2", -1,
         {{332, kUs, 44, {I(20, kFarmers), I(24, kClerks), F(28, 7.0f), F(32, 4.0f), I(36, 40), I(40, 2)}}}},
        {"type = convert_pop_type which = farmers value = clerks where = 3", -1,
         {{332, kUs, 44, {I(20, kFarmers), I(24, kClerks), F(28, 7.0f), F(32, 4.0f), I(36, 100), I(40, 3)}}}},
        {"type = pop_militancy which = farmers value = 2.5 where = 3", -1,
         {{347, kUs, 44, {I(20, kFarmers), I(24, kNumber), F(28, 7.0f), F(32, 2.5f), I(36, -1), I(40, 3)}}}},
        {"type = pop_consciousness which = farmers value = -1.5 where = 2", -1,
         {{348, kUs, 44, {I(20, kFarmers), I(24, kNumber), F(28, 7.0f), F(32, -1.5f), I(36, -1), I(40, 2)}}}},
        {"type = pop_cash which = clerks value = 3.5 where = 2", -1,
         {{349, kUs, 44, {I(20, kClerks), I(24, kNumber), F(28, 4.0f), F(32, 3.5f), I(36, -1), I(40, 2)}}}},
        {"type = pop_ideology which = clerks value = 4.5 where = 3", -1,
         {{350, kUs, 44, {I(20, kClerks), I(24, kNumber), F(28, 4.0f), F(32, 4.5f), I(36, -1), I(40, 3)}}}},
        {"type = pop_dominant_issue which = farmers value = 5.5 where = 2", -1,
         {{357, kUs, 44, {I(20, kFarmers), I(24, kNumber), F(28, 7.0f), F(32, 5.5f), I(36, -1), I(40, 2)}}}},
        {"type = add_countryculture which = 17", -1, {{351, kUs, 24, {I(20, 17)}}}},
        {"type = remove_countryculture which = 17", -1, {{352, kUs, 24, {I(20, 17)}}}},
        {"type = set_religion which = 6", -1, {{353, kUs, 24, {I(20, 6)}}}},
        {"type = leadership value = 4.5", -1, {{412, kUs, 28, {F(20, 4.5f)}}}},
        {"type = literacy value = 0.25", -1, {{413, kUs, 28, {F(20, 0.25f)}}}},
        {"type = prestige value = 7.5", -1, {{411, kUs, 28, {F(20, 7.5f)}}}},
        {"type = tech_prestige value = 6.5", -1, {{411, kUs, 28, {F(20, 6.5f)}}}},
        {"type = life_sustainability which = 2 value = 1.5", -1, {{355, kUs, 32, {I(20, 2), F(24, 1.5f), B(28, 1)}}}},
        {"type = pop_research_mod which = 4 value = 2.5", -1, {{356, kUs, 28, {I(20, 4), F(24, 2.5f)}}}},
        {"type = social_anthropology value = 2", -1, {{358, kUs, 24, {I(20, 1)}}}},
        {"type = vote_on_ideology value = -0.5", -1, {{359, kUs, 24, {I(20, 1)}}}},
        {"type = rebel_spawn_rate which = 3 value = 2.5", -1, {{450, kUs, 28, {I(20, 3), F(24, 2.5f)}}}},
        // Units, leaders and buildings.
        {"type = sleepleader which = 44", -1, {{126, kUs, 28, {H(20, 6), I(24, 44)}}}},
        {"type = set_leader_skill which = 31 value = 2.6", -1, {{389, kUs, 32, {H(20, 6), I(24, 31), I(28, 3)}}}},
        {"type = set_leader_skill which = 32 value = -1.6", 42, {{390, kUs, 32, {H(20, 6), I(24, 32), I(28, -2)}}}},
        {"type = switch_allegiance which = 20 value = 77.8", -1, {{154, kThem, 32, {H(20, 4712), I(24, 77), B(28, 1)}}}},
        {"type = delete_unit which = 701", -1, {{51, kThem, 32, {H(20, 4712), I(24, 701), B(28, 1)}}}},
        {"type = gain_building which = 2 value = 23.6", -1,
         {{289, kUs, 40, {H(20, 4712), I(24, 501), I(28, 24), I(32, 2)}}}},
        {"type = remove_building which = 901 value = 4912", -1,
         {{290, kUs, 40, {H(20, 4912), I(24, 901), I(28, 59), I(32, -1)}}}},
        {"type = remove_corruption which = 2", -1, {{290, kUs, 40, {I(28, 59), I(32, 2), B(36, 1)}}}},
        {"type = unit_revolt which = 7 value = 2.6 where = 4", -1, {{354, kUs, 32, {I(20, 7), I(24, 3), I(28, 4)}}}},
        {"type = shock_attack which = 3 value = 1.5 when = 1", -1, {{417, kUs, 36, {F(20, 1.5f), I(24, 1), I(28, 3)}}}},
        {"type = supplyconsumption which = 3 value = -0.5", -1, {{417, kUs, 36, {F(20, -0.5f), I(28, 3), I(32, 10)}}}},
        {"type = max_elan which = hussar value = 2.5 when = 1", -1,
         {{418, kUs, 36, {F(20, 2.5f), I(24, 1), I(28, 5), I(32, 8)}}}},
        {"type = minelayer which = 3 value = 4.5", -1, {{417, kUs, 36, {F(20, 4.5f), I(28, 3), I(32, 19)}}}},
        {"type = new_model which = 3 value = 4.7", -1, {{419, kUs, 28, {I(20, 4), I(24, 3)}}}},
        {"type = activate_division_type which = 3", -1, {{420, kUs, 28, {I(20, 3), B(24, 1)}}}},
        {"type = deactivate_division_type which = hussar", -1, {{420, kUs, 28, {I(20, 5), B(25, 1)}}}},
        // Research and technology.
        {"type = gain_tech which = 20", 40, {{405, kUs, 24, {I(20, 1003)}}}},
        {"type = gain_tech which = 77", -1, {{405, kUs, 24, {I(20, 77)}}}},
        {"type = research_points value = 9.7", -1, {{442, kUs, 24, {I(20, 9)}}}},
        {"type = research_cost value = 10.5", -1, {{421, kUs, 28, {F(20, 10.5f), I(24, 5)}}}},
        {"type = research_time value = -3.5", -1, {{422, kUs, 28, {F(20, -3.5f), I(24, 5)}}}},
        {"type = research_pos_offset which = 4 value = 2.5", -1, {{423, kUs, 28, {F(20, 2.5f), I(24, 4)}}}},
        {"type = research_neg_offset which = 5 value = 1.5", -1, {{424, kUs, 28, {F(20, 1.5f), I(24, 5)}}}},
        {"type = deactivate which = 77", -1, {{426, kUs, 24, {I(20, 77)}}}},
        // Events and other.
        {"type = trigger which = 5005", -1, {{144, kEvent, 40, {H(20, 7), I(24, 5005), H(28, 3), I(32, 10), I(36, 41)}}}},
        {"type = flagname which = Republic", -1, {{227, kUs, 84, {T(20, "Republic")}}}},
    };

    // The world the commands act on.
    today = CDate(9, 4, 1851);
    Named(30, "Third");
    // Without an operation that permits it, the war and prov_owner_war rows would post nothing.
    // The colonial test stays unset, so the colonial byte in those rows is 0.
    CommandOperations().canDeclareWar = [](CCountry&, int, bool) { return true; };
    // The technology that the gain_tech row with type 40 takes from country 20. It is the one
    // entry in that country's list and we don't know it, so the message must carry 1003.
    them->techApps.AddTail(CObjectId(17, 1003));
    them->GetRelationTable()->Get(10)->guaranteed = today; // a recent guarantee of us
    CGameEvent event;
    event.SetEventId(5005);
    // Sets the counter so that the army created next gets number 701, the one the delete_unit row
    // names. Nothing that draws an id may be put between this line and MakeArmy. The army belongs
    // to country 20, which is why that row expects 20 as the recipient and not us.
    ResetObjectIds(CObjectId(kIdTypeFirstPlayer, 700), 0);
    CArmy* army = MakeArmy(them, 4);
    ASSERT_EQ(army->GetId(), CObjectId(kIdTypeFirstPlayer, 701));
    CState* state = new CState();
    us->states.AddTail(state);
    auto* factory = new CBuilding();
    factory->SetType(25);
    // The remove_building row names this id in two parts: 901 in which and 4912 in value.
    factory->SetId(CObjectId(4912, 901));
    state->factories.AddTail(factory);

    std::vector<int> ids;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        auto list = One(c.command);
        // Applied after reading, because the type is normally decided by the keyword. It lets a
        // row reach a neighbouring type, such as 44 for the railroad command, while the arguments
        // are still read from ordinary text.
        if (c.type >= 0) list->GetCommand(0).SetType(c.type);
        // Both the id counter and the generator start afresh for each row. The expected ids and
        // the drawn 41 in the trigger row then don't depend on which rows come before it, and rows
        // can be added or moved freely.
        ResetObjectIds(CObjectId(kIdTypeFirstPlayer, 500), 0);
        SeedGameRandom(1);
        posted.clear();
        Execute(*list, *us, nullptr);
        // Stops the test on a wrong count, as the loop below walks posted by index alongside the
        // expected messages.
        ASSERT_EQ(posted.size(), c.sent.size());
        size_t k = 0;
        for (const Sent& want : c.sent) {
            const Posted& got = posted[k++];
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.recipient, want.recipient) << want.id;
            // Compares the complete payload, so a stray value in a byte that no field mentions is
            // reported as well.
            EXPECT_EQ(got.payload, Payload(want.id, want.size, want.recipient, want.fields)) << want.id;
            ids.push_back(want.id);
        }
    }
    // Every effect message has at least one command here.
    for (int id : EffectMessageIds())
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "no command builds " << id;

    // The event is local and the state was allocated here, so both are detached from the shared
    // world before they go away. The country's list has to be emptied before the state is deleted,
    // or it would keep a pointer to freed memory.
    event.Unregister();
    us->states.RemoveAll();
    delete state;
}

// ---- Resolution ------------------------------------------------------------

TEST_F(CommandRulesTest, APickAndALastPickActOnOneProvince) {
    // The seed makes the draw repeatable, but the test accepts any of our three provinces, so it
    // doesn't depend on the generator's exact sequence. What matters is that the first command's
    // pick is stored and the -3 of the second reads it back, which requires the list to be
    // resolved in order.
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

// The value is a percentage of the stockpile and is replaced by an amount. Of 5 units, 10 percent
// is 0.5 and is raised to 1; -10 percent is -0.5 and becomes -1, keeping its sign; 200 percent is
// 10 and stays as it is. Resolution doesn't touch the stockpile, so all three are worked out from
// the same 5.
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

// Here -2 stands for our capital, province 1, and -3 for the last pick. The second command still
// gets 3 although the first was resolved to 1 before it, so filling in the capital doesn't count
// as a pick.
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
    // Several seeds are tried so that either factory can be drawn first. The last pick is cleared
    // for each seed, or the first draw would be shut out of the building taken in the round
    // before.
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
        // Resolution splits the building's id over two arguments: the number goes into which and
        // the type, 4912, into value. Execution needs both to name the building.
        EXPECT_FLOAT_EQ(second->GetCommand(0).GetValue(), 4912.0f);
        EXPECT_EQ(LastPick().building, b);
    }
    // Factory 901 was added first, so it is the one removed here and 902 is left. Setting 902 as
    // the last pick then leaves no candidate at all. The argument becomes -10 and not -1, so a
    // failed pick can be told from one that was never made.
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

// Candidates for a random relation are the bordering countries. With none the placeholder stays,
// and execution treats -1 as nobody. Because it stays, the same list can be resolved again later,
// and with country 20 as the one neighbour the result is certain whatever the draw.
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

// Nothing in the fixture's world is left for this country to gain, so the pick finds no candidate
// and leaves -1, which execution ignores without posting anything.
TEST_F(CommandRulesTest, GainTechForACountryWithNothingLeftStaysMinusOne) {
    auto list = One("type = gain_tech which = -1");
    ResolveArguments(*list, SCommandFiring{}, *us);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), -1);
}

TEST_F(CommandRulesTest, OneSeedResolvesAlikeAndAGameTeardownForgetsTheLastPick) {
    const std::string body = "command = { type = railroad which = -1 }"
                             " command = { type = pop_militancy which = farmers where = -1 }"
                             " command = { type = land_fort which = -3 } }";
    // Clears the last pick and seeds the generator before each run, since both feed into the
    // result. The list is read anew as well. The returned numbers hold which and where of each
    // command in turn, so random picks and the reuse through -3 are compared together.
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
    // Machines that start from one seed have to resolve an event to the same arguments. Only the
    // equality of two runs is required, not particular provinces.
    EXPECT_EQ(resolve(), resolve());
    LastPick().value = 5;
    ResetLastPick();
    EXPECT_EQ(LastPick().value, -1);
    EXPECT_EQ(LastPick().building, -1);
}

// In a campaign firing a where of -1 isn't drawn from our own provinces but takes the one the
// campaign names. Province 4 belongs to the other country, so a normal pick could not have given
// it. It is stored as the last pick too, and a later -3 would refer to it.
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
    // The limits are tested from both sides where possible: fort_level allows 6 but not 6.5. A
    // railroad needs a province of ours, while a core may be added in province 5, which nobody
    // owns. The country command is the reverse of relation: it needs a free slot, so 21 passes and
    // the existing 20 fails. The inherit command refuses the acting country itself.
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
        // The arguments go in unresolved, which works because the table holds no placeholders. A
        // null or reset operation counts as a refusal, hence the invalid war row.
        EXPECT_EQ(IsCommandValid(list->GetCommand(0), SCommandFiring{}, *us), c.valid) << c.command;
    }
}

TEST_F(CommandRulesTest, ANegativeCountryArgumentNeverNamesACountry) {
    auto list = One("type = relation which = -2 value = 1");
    ResolveArguments(*list, SCommandFiring{}, *us); // the capital province, 1
    // Puts back a negative number after resolution, as if a placeholder had been left over. The
    // check must refuse it instead of using it as an index into the countries.
    list->GetCommand(0).SetWhich(-3);
    EXPECT_FALSE(IsCommandValid(list->GetCommand(0), SCommandFiring{}, *us));
}

// Country 21 doesn't exist, so its war can't be carried out. An ordinary event drops that command
// and remains valid with the treasury command, type 149, now at index 0. A random event is refused
// as a whole because of the same command.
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

// Provinces 4 and 5 both belong to country 20, so the two commands would declare the same war
// twice. Each would pass alone, as the operation allows any war; the second is dropped because the
// first already names that owner. The one that comes first in the list is kept.
TEST_F(CommandRulesTest, TwoProvOwnerWarsOnOneOwnerKeepOnlyTheFirst) {
    CommandOperations().canDeclareWar = [](CCountry&, int, bool) { return true; };
    Own(Prov(5), them);
    auto list = List("command = { type = prov_owner_war which = 4 }"
                     " command = { type = prov_owner_war which = 5 } }");
    EXPECT_TRUE(IsValid(*list, SCommandFiring{}, *us));
    ASSERT_EQ(list->GetCommandCount(), 1);
    EXPECT_EQ(list->GetCommand(0).GetWhich(), 4);
}

// IsValid removes commands from the list it is given. The event keeps its list for later firings,
// so a firing works on a copy, and the copy must not share its commands with the original: after
// pruning it holds 1 while the kept list still has 2.
TEST_F(CommandRulesTest, PruningWorksOnTheFiringsCopy) {
    auto kept = List("command = { type = war which = 21 } command = { type = prestige value = 1 } }");
    CCommandList firing(*kept);
    IsValid(firing, SCommandFiring{}, *us);
    EXPECT_EQ(firing.GetCommandCount(), 1);
    EXPECT_EQ(kept->GetCommandCount(), 2);
}

} // namespace
