// The full-size generated game through saves and loads.
#include "SessionTestSupport.h"

#include <algorithm>
#include <vector>

#include "app/ProgramHooks.h"
#include "core/EventClasses.h"
#include "core/Random.h"

#include "ai/AIPrefs.h"
#include "military/Leader.h"
#include "world/Ledger.h"
#include "world/Technology.h"
#include "world/Pop.h"

using namespace session_test;

namespace {

class FullWorldTest : public SessionTest {
protected:
    FullWorldTest() : SessionTest(halbrent::test::sampleWorld()) {}

    // Saves the running game under the name and answers the file's text.
    std::string Save(const std::string& name) {
        CGame* game = GetGame();
        game->SetPath(name.c_str());
        game->RequestSave();
        game->ProcessPendingSaveLoad();
        EXPECT_TRUE(game->LastSaveSucceeded());
        return folder.dir.read(name);
    }
    // Loads a save into the running game.
    void Load(const std::string& name) {
        CGame* game = GetGame();
        game->SetPath(name.c_str());
        game->RequestLoad();
        game->ProcessPendingSaveLoad();
    }
};

struct CountryImage {
    int index;
    float cash, prestige, literacy;
    int religion, government, workhours, capital, owned, leaders;
    std::string ai;
    bool operator==(const CountryImage&) const = default;
};

std::vector<CountryImage> Countries() {
    std::vector<CountryImage> out;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        out.push_back({i, c->cash, c->prestige, c->literacy, c->religion, c->government,
                       c->maximumWorkhours, c->capital, c->ownedProvinces.GetCount(),
                       c->leaderTable->GetCount(), std::to_string(AiPrefsOf(*c)->war)});
    }
    return out;
}

// What a year of country days changes.
struct CountryYearImage {
    int index;
    float lastYearIncome, literacy, influence, research, loan;
};

std::vector<CountryYearImage> CountryYear() {
    std::vector<CountryYearImage> out;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c) continue;
        // Research: the points not yet spent, the projects' progress and the
        // technologies known.
        float research = c->researchPoints + static_cast<float>(c->techApps.GetCount());
        for (const CTechProject* p : c->researchProjects) research += p->progress;
        out.push_back({i, c->GetLedger()->lastYearIncomeTotal, c->literacy, c->influence, research, c->loan});
    }
    return out;
}

struct ProvinceImage {
    int owner, controller, pops, railroad, landFort;
    bool operator==(const ProvinceImage&) const = default;
};

std::vector<ProvinceImage> Provinces() {
    std::vector<ProvinceImage> out;
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince& p = *GetProvince(id);
        out.push_back({p.owner ? p.owner->GetIndex() : 0, p.controller ? p.controller->GetIndex() : 0,
                       p.GetPopCount(), p.railroadLevel, p.landFort});
    }
    return out;
}

void ExpectSameText(const std::string& a, const std::string& b) {
    if (a == b) return;
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    ADD_FAILURE() << "first difference at " << at << ": " << a.substr(at > 200 ? at - 200 : 0, 400)
                  << "\n----\n"
                  << b.substr(at > 200 ? at - 200 : 0, 400);
}

// World days as the host posts them: each advance of the clock by up to ten
// days announces the months it enters and then every day, to the world state
// with its market and to the provinces with their pops; what the days queue
// runs before the next advance.
void RunWorldDays(int days) {
    while (days > 0) {
        const int step = std::min(days, CGameClock::kMaxDaysPerUpdate);
        ExecuteEvent(new CValueEvent(269, kSessionReceiverId, step));
        GetScheduler().RunDue();
        days -= step;
    }
}

} // namespace

// The generated scenario saved as S1, S1 loaded and saved as S2, S2 loaded
// and saved as S3: the three are equal byte for byte, and what was read
// equals what was written.
TEST_F(FullWorldTest, SaveLoadSaveGivesTheSameFile) {
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    const std::vector<CountryImage> countries = Countries();
    const std::vector<ProvinceImage> provinces = Provinces();
    EXPECT_GT(countries.size(), 150u);
    // Both saves go under one name: the header names the options file after
    // the save.
    const std::string s1 = Save("round.zug");
    EXPECT_NE(s1.find("leadertable"), std::string::npos);

    Load("round.zug");
    EXPECT_TRUE(ScenarioHeader().saved);
    const std::vector<CountryImage> loaded = Countries();
    ASSERT_EQ(loaded.size(), countries.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        const CountryImage& a = countries[i];
        const CountryImage& b = loaded[i];
        SCOPED_TRACE(a.index);
        EXPECT_EQ(a.index, b.index);
        EXPECT_EQ(a.cash, b.cash);
        EXPECT_EQ(a.prestige, b.prestige);
        EXPECT_EQ(a.literacy, b.literacy);
        EXPECT_EQ(a.religion, b.religion);
        EXPECT_EQ(a.government, b.government);
        EXPECT_EQ(a.workhours, b.workhours);
        EXPECT_EQ(a.capital, b.capital);
        EXPECT_EQ(a.owned, b.owned);
        EXPECT_EQ(a.leaders, b.leaders);
        EXPECT_EQ(a.ai, b.ai);
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_EQ(Provinces(), provinces);
    const std::string s2 = Save("round.zug");
    // The second cycle gives the same file byte for byte.
    Load("round.zug");
    const std::string s3 = Save("round.zug");
    EXPECT_TRUE(s2 == s3);
    ExpectSameText(s2, s3);
    // The first save too: the rebels, who have no block in the scenario,
    // already hold the capital their block gives them on loading.
    ExpectSameText(s1, s2);
}

// A year of world days from the generated scenario, twice from the same seed:
// the two saves at the end are identical, and the year changed the world.
TEST_F(FullWorldTest, AYearOfWorldDaysRunsAlikeFromTheSameSeed) {
    // The program's own wiring: the countries and the relation flags take
    // their messages as in a running game.
    InstallProgramHooks();
    ASSERT_TRUE(CGameClock::Start(1000));
    MessageHooks().mapWindow = OfferToEveryProvince;
    std::string atStart[2], afterYear[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Loading draws too (the event files' date offsets): both runs load
        // from the same seed.
        SeedGameRandom(20261214);
        ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
        SeedGameRandom(20261214);
        GetScheduler().RunDue(); // the game start
        ASSERT_TRUE(GetGame()->gameStarted);
        atStart[run] = Save("start.zug");
        const std::vector<CountryYearImage> before = CountryYear();
        CDate expected = *GetGameClock()->GetDate();
        expected.AddDays(360);
        RunWorldDays(360);
        EXPECT_EQ(*GetGameClock()->GetDate(), expected);
        afterYear[run] = Save("year.zug");
        // Every country lived through its days: the ledger, literacy,
        // influence and research moved, and some country took loans.
        // The computer's armies may conquer a country or two in a year: the
        // countries there at both ends are compared.
        const std::vector<CountryYearImage> after = CountryYear();
        ASSERT_GT(after.size(), before.size() * 9 / 10);
        int ledgers = 0, literacy = 0, influence = 0, research = 0, loans = 0;
        for (const CountryYearImage& a : after)
            for (const CountryYearImage& b : before) {
                if (a.index != b.index) continue;
                ledgers += a.lastYearIncome != b.lastYearIncome;
                literacy += a.literacy != b.literacy;
                influence += a.influence != b.influence;
                research += a.research != b.research;
                loans += a.loan > b.loan;
            }
        EXPECT_GT(ledgers, 100);
        EXPECT_GT(literacy, 100);
        EXPECT_GT(influence, 100);
        EXPECT_GT(research, 100);
        EXPECT_GT(loans, 0);
    }
    StopGameClock();
    SetFrontEndFactory(nullptr);
    SetLoadingOverlayFactory(nullptr);
    ExpectSameText(atStart[0], atStart[1]);
    EXPECT_NE(afterYear[0], atStart[0]);
    EXPECT_TRUE(afterYear[0] == afterYear[1]);
    ExpectSameText(afterYear[0], afterYear[1]);
}
