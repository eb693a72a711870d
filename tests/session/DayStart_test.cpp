// What every machine does just before a day: the same change, after the same
// messages, whatever the frames of each machine.
#include "SessionTestSupport.h"

#include <functional>
#include <iterator>
#include <vector>

#include "app/ProgramHooks.h"
#include "core/EventClasses.h"
#include "military/Relation.h"
#include "world/CountryTag.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";
constexpr int kIdLoopTick = 26;
constexpr int kIdAdvanceDays = 269;

// A province held by a country at peace with its owner (as a peace leaves
// it) goes back to its owner dated the day that left it so, and a country
// left without land goes, before the next day, on the host and on a client
// alike. The host's frame may end (with its
// loop tick) before the next day or after several; the client carries out the
// host's messages and the next day's advance in whatever frames they arrive.
TEST_F(SessionTest, PeaceAndLandLossTakeEffectBeforeTheNextDayOnEveryMachine) {
    InstallProgramHooks();
    ASSERT_TRUE(CGameClock::Start(1000));
    MessageHooks().mapWindow = OfferToEveryProvince;
    ASSERT_NE(StartGame(kScenario), nullptr);
    GetScheduler().RunDue(); // the game start
    ASSERT_TRUE(GetGame()->gameStarted);

    // An owned province and a real country at peace with its owner.
    CProvince* p = nullptr;
    for (int id = 1; id <= kProvinceLastId && !p; ++id)
        if (CProvince* q = GetProvince(id); q->owner && q->owner == q->controller && IsRealCountry(q->owner->GetIndex()))
            p = q;
    ASSERT_NE(p, nullptr);
    CCountry* owner = p->owner;
    CCountry* holder = nullptr;
    for (int i = 1; i < kCountryCount && !holder; ++i)
        if (CCountry* c = GetCountryByIndex(i); c && c != owner && IsRealCountry(i) && !owner->IsAtWarWith(i))
            holder = c;
    ASSERT_NE(holder, nullptr);

    // Countries with land of their own, one to lose it in each case.
    std::vector<int> losers;
    for (int i = 1; i < kCountryCount; ++i)
        if (CCountry* c = GetCountryByIndex(i); c && c != owner && c != holder && IsRealCountry(i) &&
                                                !c->ownedProvinces.IsEmpty())
            losers.push_back(i);
    ASSERT_GE(losers.size(), 4u);

    const std::function<bool()> simulation = MessageHooks().isSimulationAllowed;
    const struct {
        const char* machine;
        bool host;
        bool frameEndsFirst; // the loop tick comes before the next day
        int days;            // in the one advance
    } cases[] = {
        {"the host, its frame ending before the next day", true, true, 1},
        {"the host, several days in one frame", true, false, 3},
        {"a client, the next day in the same frame", false, false, 1},
        {"a client, its frame ending before the next day", false, true, 1},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.machine);
        MessageHooks().isSimulationAllowed = [host = c.host] { return host; };
        const CDate held = *GetGameClock()->GetDate();
        p->SetController(holder);
        // And a country loses the last of its land to the owner.
        const int loser = losers[k];
        std::vector<int> land;
        for (int id : GetCountryByIndex(loser)->ownedProvinces) land.push_back(id);
        for (int id : land) GetProvince(id)->TransferTo(owner);
        if (c.frameEndsFirst) {
            ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
            // No machine decides at its frame's end: another has not seen
            // the same messages there.
            EXPECT_EQ(p->controller, holder);
            EXPECT_NE(GetCountryByIndex(loser), nullptr);
        }
        ExecuteEvent(new CValueEvent(kIdAdvanceDays, kSessionReceiverId, c.days));
        // Gone before the next day, not after it at a frame's end.
        EXPECT_EQ(GetCountryByIndex(loser), nullptr);
        if (!c.frameEndsFirst) ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
        EXPECT_EQ(p->controller, owner);
        EXPECT_TRUE(owner->controlledProvinces.Contains(p->number));
        EXPECT_FALSE(holder->controlledProvinces.Contains(p->number));
        EXPECT_EQ(p->control.DayCount(), held.DayCount());
        GetScheduler().RunDue();
    }
    MessageHooks().isSimulationAllowed = simulation;
    StopGameClock();
}

} // namespace
