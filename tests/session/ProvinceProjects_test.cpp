// Projects and constructions of the running game: the generated scenario's
// projects under way, and both kinds kept by a save.
#include "SessionTestSupport.h"

#include <vector>

#include "core/ZUEvent.h"
#include "world/Construction.h"
#include "world/Development.h"
#include "world/ProvinceProject.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

// Holds values rather than pointers to the projects, so a list taken before the save can still be
// compared after the load.
struct Pending {
    int province;
    int kind;
    CDate due;
};

// Walks the provinces in ascending id and skips those without a project, so two lists taken from
// the same world match index by index.
std::vector<Pending> PendingProjects() {
    std::vector<Pending> out;
    for (int id = 1; id <= kProvinceLastId; ++id)
        if (const CProvinceProject* p = GetProvince(id)->project) out.push_back({id, p->kind, p->due});
    return out;
}

} // namespace

TEST_F(SessionTest, ScenarioProjectsRecruitsAndConstructionsSurviveASave) {
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    const std::vector<Pending> projects = PendingProjects();
    int railroads = 0, missions = 0;
    // The two kinds are told apart by ownership: a railroad needs a province with an owner, a
    // mission one without an owner whose claimant is an existing country. A third kind ends the
    // test at the assertion.
    for (const Pending& p : projects) {
        const CProvince* province = GetProvince(p.province);
        if (p.kind == kProjectRailroad) {
            ++railroads;
            EXPECT_NE(province->owner, nullptr) << p.province;
        } else {
            ASSERT_EQ(p.kind, kProjectMission) << p.province;
            ++missions;
            EXPECT_EQ(province->owner, nullptr) << p.province;
            EXPECT_NE(GetCountryByIndex(province->claimant), nullptr) << p.province;
        }
        EXPECT_EQ(p.due.year, 1836);
    }
    EXPECT_GT(railroads, 0);
    EXPECT_GT(missions, 0);

    // A construction of an owned province, as a scenario may hold one.
    const int id = projects.front().province;
    // The values set here are looked for again after the load: id 4712/77, the end year 1837 and
    // the tag of country 5.
    const std::string block = "construction = { id = { type = 4712 id = 77 } action = 1 province = " +
                              std::to_string(id) +
                              " flags = 4 startdate = { year = 1836 } enddate = { year = 1837 } x = 5 y = 6 "
                              "tag = " + GetCountryTagById(5) + " }";
    CParser r("c", block.data(), block.size());
    ASSERT_EQ(r.ReadStatement(), 1);
    ASSERT_EQ(ReadProvinceConstruction(*GetProvince(id), r), 0);

    // The regiments the first countries recruit, numbered in file order.
    struct Recruit {
        int country;
        CObjectId id;
        CDate date;
    };
    // Filled by country index, then in each country's list order. The ids must follow that same
    // order from 1, so the three recruits carry 1, 2 and 3.
    std::vector<Recruit> recruits;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i))
            for (const CDevelopment* d : c->developments) {
                EXPECT_EQ(d->country, c);
                EXPECT_TRUE(d->IsLandUnit());
                EXPECT_EQ(d->location, c->capital);
                recruits.push_back({i, d->GetId(), d->date});
            }
    ASSERT_EQ(recruits.size(), 3u);
    for (size_t i = 0; i < recruits.size(); ++i)
        EXPECT_EQ(recruits[i].id, CObjectId(kDevelopmentIdType, static_cast<int>(i) + 1));

    game->SetPath("projects.zug");
    game->RequestSave();
    // Both requests are pending when the next call handles them, and they share one path, so the
    // load has to read what the save has just written.
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(game->LastSaveSucceeded());
    // Shows that the world now comes from a save and not from the scenario started above.
    ASSERT_TRUE(ScenarioHeader().saved);

    const std::vector<Pending> loaded = PendingProjects();
    // Equal sizes are asserted first because the loop indexes both lists with one counter.
    ASSERT_EQ(loaded.size(), projects.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i].province, projects[i].province);
        EXPECT_EQ(loaded[i].kind, projects[i].kind);
        EXPECT_EQ(loaded[i].due, projects[i].due);
    }
    const CProvince* p = GetProvince(id);
    ASSERT_EQ(p->constructions.GetCount(), 1);
    const CConstruction* c = p->constructions.First()->value;
    EXPECT_EQ(c->GetId(), CObjectId(4712, 77));
    // The block gave only a year, so day and month stay 0 through the save.
    EXPECT_EQ(c->endDate, CDate(0, 0, 1837));
    EXPECT_EQ(c->country, 5);
    std::vector<Recruit> reloaded;
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i))
            for (const CDevelopment* d : c->developments) reloaded.push_back({i, d->GetId(), d->date});
    ASSERT_EQ(reloaded.size(), recruits.size());
    for (size_t i = 0; i < reloaded.size(); ++i) {
        EXPECT_EQ(reloaded[i].country, recruits[i].country);
        EXPECT_EQ(reloaded[i].id, recruits[i].id);
        EXPECT_EQ(reloaded[i].date, recruits[i].date);
    }

    // Its expiry waits on the scheduler again after the load.
    int expiries = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) {
        if (m->GetId() == 119 && m->GetObjectId(20) == CObjectId(4712, 77)) ++expiries;
    });
    // Zero would mean the load left the construction without its expiry, two that it was scheduled
    // twice.
    EXPECT_EQ(expiries, 1);
}
