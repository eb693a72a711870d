// Nations releasable in a game of the small generated world: the revolt
// table read at start-up gives every tag its release record, and a nation
// that the world keeps waiting in the provinces of another country can be
// released only inside its window, the same after a save is loaded.
#include "SessionTestSupport.h"

#include <string>
#include <vector>

#include "core/ZUEvent.h"
#include "country/Revolts.h"
#include "world/CountryTag.h"
#include "world/CountrySetup.h"
#include "world/Globals.h"
#include "world/Province.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

std::vector<int> ListOf(const CCountry& c) {
    CIndexList list;
    c.ListReleasableNations(list);
    std::vector<int> out;
    for (int n : list) out.push_back(n);
    return out;
}

bool Lists(const CCountry& c, int nation) {
    for (int n : ListOf(c))
        if (n == nation) return true;
    return false;
}

class ReleasableNationsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // A running game's wiring and clock: today is the clock's date.
        InstallProgramHooks();
        ASSERT_TRUE(CGameClock::Start(1000));
        // What start-up reads among the world's data.
        ASSERT_GT(Globals().LoadRevoltTable("db\\revolt.txt"), 0);
    }
    void TearDown() override {
        // Reading an empty table takes every release record back.
        folder.write("db/empty-revolt.txt", "");
        Globals().LoadRevoltTable("db\\empty-revolt.txt");
        StopGameClock();
        SessionTest::TearDown();
    }
    // The tag without a country whose every listed province one country owns
    // (the nation the generated world keeps waiting), and that country.
    static std::pair<int, CCountry*> WaitingNation() {
        for (int n = 1; n < kCountryRebels; ++n) {
            if (GetCountryByIndex(n)) continue;
            const CCountryTag& tag = GetCountryTagRecord(n);
            if (tag.releaseProvinces.empty()) continue;
            CCountry* host = GetProvince(tag.releaseProvinces.front())->owner;
            bool all = host != nullptr;
            for (int id : tag.releaseProvinces) all = all && GetProvince(id)->owner == host;
            if (all && tag.releaseProvinces.size() == 2) return {n, host};
        }
        return {0, nullptr};
    }
    static void SetToday(const CDate& date) { GetGameClock()->SetDate(date); }
};

// Every tag's release record is its revolt set-up's window, vassal flag and
// first province list; tags the table leaves out are never releasable.
TEST_F(ReleasableNationsTest, TheRevoltTableFillsEveryReleaseRecord) {
    int releasable = 0, refused = 0;
    for (int n = 1; n < kCountryCount; ++n) {
        SCOPED_TRACE(n);
        const CCountrySetup& setup = Globals().GetRevoltSetup(n);
        const CCountryTag& tag = GetCountryTagRecord(n);
        std::vector<int> minimum;
        for (int id : setup.minimum) minimum.push_back(id);
        EXPECT_EQ(tag.releaseProvinces, minimum);
        if (minimum.empty()) {
            EXPECT_FALSE(tag.releasable);
            continue;
        }
        EXPECT_EQ(tag.releasable, setup.vassal);
        EXPECT_EQ(tag.releaseStart, setup.startDate);
        EXPECT_EQ(tag.releaseEnd, setup.expiryDate);
        releasable += tag.releasable;
        refused += !tag.releasable;
    }
    EXPECT_GT(releasable, 0);
    EXPECT_GT(refused, 0) << "some nations may not be released as vassals";
}

// The waiting nation is listed from the day after its window opens to the day
// before it closes, for the country holding its provinces only; a save
// loaded inside the window lists it alike.
TEST_F(ReleasableNationsTest, TheWaitingNationIsReleasableOnlyInsideItsWindow) {
    ASSERT_NE(StartGame(kScenario), nullptr);
    const auto [nation, host] = WaitingNation();
    ASSERT_NE(nation, 0) << "the generated world keeps a nation waiting";
    const CCountryTag& tag = GetCountryTagRecord(nation);
    const CDate opens = tag.releaseStart, closes = tag.releaseEnd;
    const auto dayAfter = [](CDate d, int days) {
        d.AddDays(days);
        return d;
    };
    ASSERT_EQ(dayAfter(opens, 1), *GetGameClock()->GetDate()) << "releasable from the first day";
    ASSERT_TRUE(closes.IsAfter(opens));
    const struct {
        CDate today;
        bool listed;
    } rows[] = {
        {dayAfter(opens, -1), false}, {opens, false},  {dayAfter(opens, 1), true},
        {dayAfter(closes, -1), true}, {closes, false}, {dayAfter(closes, 30), false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.today.DayCount());
        SetToday(r.today);
        EXPECT_EQ(Lists(*host, nation), r.listed);
        EXPECT_EQ(host->CanReleaseNation(), !ListOf(*host).empty());
    }
    // Only the country that owns its provinces may release it.
    SetToday(dayAfter(opens, 1));
    for (int c = 1; c < kCountryRebels; ++c)
        if (const CCountry* other = GetCountryByIndex(c); other && other != host) {
            EXPECT_FALSE(Lists(*other, nation)) << c;
        }
    // A province the rebels hold still counts; one another country holds
    // does not, as long as the other is held by neither.
    CProvince* first = GetProvince(tag.releaseProvinces[0]);
    CProvince* second = GetProvince(tag.releaseProvinces[1]);
    CCountry* rebels = GetCountryByIndex(kCountryRebels);
    ASSERT_NE(rebels, nullptr);
    CCountry* occupier = nullptr;
    for (int c = 1; c < kCountryRebels && !occupier; ++c)
        if (GetCountryByIndex(c) && GetCountryByIndex(c) != host) occupier = GetCountryByIndex(c);
    ASSERT_NE(occupier, nullptr);
    first->controller = rebels;
    second->controller = occupier;
    EXPECT_TRUE(Lists(*host, nation));
    first->controller = occupier;
    EXPECT_FALSE(Lists(*host, nation));
    first->controller = host;
    second->controller = host;

    // A save of a day inside the window, loaded into the running game.
    SetToday(dayAfter(opens, 400));
    const std::vector<int> before = ListOf(*host);
    ASSERT_TRUE(Lists(*host, nation));
    const int hostIndex = host->GetIndex();
    CGame* game = GetGame();
    ASSERT_TRUE(game->WriteSave("inside.zug"));
    game->SetPath("inside.zug");
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    EXPECT_EQ(*GetGameClock()->GetDate(), dayAfter(opens, 400));
    ASSERT_NE(GetCountryByIndex(hostIndex), nullptr);
    EXPECT_EQ(ListOf(*GetCountryByIndex(hostIndex)), before);
}

// A game reads the province table afresh; every province still lists the
// countries whose revolt set-up may rise there (its core tags), so that
// rebels holding the waiting nation's province release it once its delay has
// passed. The release runs inside a country's day, whose broadcasts wait for
// the day's end: the nation comes then, takes control of the province from
// the rebels and declares war on the country it came from, once.
TEST_F(ReleasableNationsTest, AGameKeepsTheCoreTagsSoRebelsReleaseTheWaitingNation) {
    ASSERT_NE(StartGame(kScenario), nullptr);
    for (int n = 1; n < kCountryCount; ++n)
        for (int id : Globals().GetRevoltSetup(n).minimum)
            EXPECT_TRUE(GetProvince(id)->indexList.Contains(n)) << "tag " << n << " province " << id;

    const auto [nation, host] = WaitingNation();
    ASSERT_NE(nation, 0);
    CCountry* rebels = GetCountryByIndex(kCountryRebels);
    ASSERT_NE(rebels, nullptr);
    const int hostIndex = host->GetIndex();
    CProvince* province = GetProvince(GetCountryTagRecord(nation).releaseProvinces.front());
    province->SetControllerAndUpdate(rebels);
    // Not before the delay has passed.
    EXPECT_FALSE(ReleaseRebelNation(*host, false));
    CDate later = *GetGameClock()->GetDate();
    later.AddDays(Globals().GetRevoltSetup(nation).dayCount + 1);
    SetToday(later);
    {
        CSimulatedDayScope day;
        bool released = false;
        for (int k = 0; k < 40 && !released; ++k) released = ReleaseRebelNation(*host, false);
        ASSERT_TRUE(released);
        EXPECT_EQ(GetCountryByIndex(nation), nullptr) << "not before the day's end";
        EXPECT_FALSE(ReleaseRebelNation(*host, false)) << "released once";
    }
    GetScheduler().RunDue();
    CCountry* released = GetCountryByIndex(nation);
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(province->owner, released);
    EXPECT_EQ(province->controller, released);
    EXPECT_EQ(released->ownedProvinces.GetCount(), 1);
    EXPECT_TRUE(released->IsAtWarWith(hostIndex));
}

} // namespace
