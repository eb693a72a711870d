// What every machine does just before a day: the same change, after the same
// messages, whatever the frames of each machine.
#include "SessionTestSupport.h"

#include <functional>
#include <iterator>
#include <vector>

#include "app/ProgramHooks.h"
#include "core/EventClasses.h"
#include "core/IdTable.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "world/CountryTag.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";
constexpr int kIdLoopTick = 26;
constexpr int kIdAdvanceDays = 269;

// A province held by a country at peace with its owner (as a peace leaves
// it) goes back to its owner dated the day that left it so, the treaties and
// alliances that ran out go (all of them, not one a frame), and a country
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
        // Two treaties and an alliance that ran out yesterday.
        CDate yesterday = held;
        yesterday.AddDays(-1);
        std::vector<CObjectId> ran;
        for (int n = 0; n < 2; ++n) {
            auto* t = new CTreaty;
            t->Init(TREATY_PEACE);
            t->firstCountry = owner->GetIndex();
            t->secondCountry = holder->GetIndex();
            t->expiryDate = yesterday;
            t->AssignNewId();
            WorldTreaties().AddTail(t);
            ran.push_back(t->GetId());
        }
        auto* alliance = new CAlliance;
        alliance->Init();
        alliance->members.AddTail(owner->GetIndex());
        alliance->members.AddTail(holder->GetIndex());
        alliance->expiryDate = yesterday;
        alliance->AssignNewId();
        WorldAlliances().AddTail(alliance);
        ran.push_back(alliance->GetId());
        auto listed = [&] {
            int n = 0;
            for (const CObjectId& id : ran) n += CIdTable::FindById(id) ? 1 : 0;
            return n;
        };
        if (c.frameEndsFirst) {
            ExecuteEvent(new CSimpleEvent(kIdLoopTick, kGameId));
            // No machine decides at its frame's end: another has not seen
            // the same messages there.
            EXPECT_EQ(p->controller, holder);
            EXPECT_NE(GetCountryByIndex(loser), nullptr);
            EXPECT_EQ(listed(), 3);
        }
        ExecuteEvent(new CValueEvent(kIdAdvanceDays, kSessionReceiverId, c.days));
        // Gone before the next day, not after it at a frame's end.
        EXPECT_EQ(GetCountryByIndex(loser), nullptr);
        EXPECT_EQ(listed(), 0);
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
