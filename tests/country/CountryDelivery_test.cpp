// Messages of a full game (every country slot) through the router: a day
// posted to the game id reaches each country once; a message addressed to a
// country stops at the first of its units that takes it.
#include "app/ProgramHooks.h"
#include "core/Scheduler.h"
#include "core/MessageHooks.h"
#include "core/EventClasses.h"
#include "core/ZUEvent.h"
#include "military/Army.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sizes both the set-up loop and the per-country counters, so indices 0 to 296 each have a country
// and a counter.
constexpr int kCountrySlots = 297;

class FullGameDelivery : public ::testing::Test {
protected:
    // Reset must come before the two hook overrides, since it calls ResetMessageHooks. A null from
    // Create is a fatal failure here, so the test body does not run.
    void SetUp() override {
        platform::setGameFolder(halbrent::test::sampleWorld());
        Reset();
        InstallProgramHooks();
        MessageHooks().isGameActive = [] { return true; };
        MessageHooks().isGameStarted = [] { return true; };
        for (int i = 0; i < kCountrySlots; ++i) ASSERT_NE(CCountry::Create(i), nullptr);
    }
    void TearDown() override {
        UninstallProgramHooks();
        Reset();
        platform::setGameFolder({});
    }
    static void Reset() {
        ResetCountryHandlers();
        GetScheduler().Reset(); // what the days posted and sent: nothing reaches the next test
        ResetMessageHooks();
        DestroyAllCountries();
        ResetPlayerAssignments();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
    }
};

// At namespace scope because the handler lambda captures nothing; the test refills it with zeros
// before use.
std::vector<int> g_Days;

TEST_F(FullGameDelivery, TheDayReachesEveryCountryOnce) {
    g_Days.assign(kCountrySlots, 0);
    CountryHandlers().slot[114] = [](CCountry& c, CZUEvent*) -> int {
        ++g_Days[c.GetIndex()];
        return kEventNotTaken;
    };
    ExecuteEvent(new CDateEvent(23, kGameId, CDate(1, 0, 1836)));
    for (int i = 0; i < kCountrySlots; ++i) EXPECT_EQ(g_Days[i], 1) << "country " << i;
}

// Records its tag when asked and returns a preset answer. It holds a reference to the test's
// vector, which must outlive the unit.
struct Answering : CArmy {
    Answering(CCountry* owner, std::vector<int>& seen, int tag, int answer)
        : CArmy(owner), seen(seen), tag(tag), answer(answer) {}
    int HandleEvent(CZUEvent*) override {
        seen.push_back(tag);
        return answer;
    }
    std::vector<int>& seen;
    int tag;
    int answer;
};

TEST_F(FullGameDelivery, AMessageToACountryStopsAtTheFirstUnitThatTakesIt) {
    CCountry* c = GetCountryByIndex(120);
    ASSERT_NE(c, nullptr);
    std::vector<int> seen;
    // Units 1 and 2 both answer 3, the others 0. Going on past the first taker would add tag 2 to
    // the expected {0, 1}.
    for (int i = 0; i < 4; ++i) c->units.AddTail(new Answering(c, seen, i, i == 1 || i == 2 ? 3 : 0));
    // Unit 1's answer does not come back as the result, so only the recorded tags show where
    // delivery stopped.
    EXPECT_EQ(ExecuteEvent(new CCatalogueEvent(74, CObjectId(3, 120))), kEventNotTaken);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    // The list is emptied after the deletes so that TearDown finds no dangling pointers in it.
    for (CUnit* u : c->units) delete u;
    c->units.RemoveAll();
}

} // namespace
