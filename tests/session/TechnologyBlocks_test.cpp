// The technologies of a running game: the tech files loaded at the start and
// freed at the end, the research of the generated scenario, and the country
// statements that keep it through a save.
#include "SessionTestSupport.h"

#include <map>
#include <vector>

#include "world/Technology.h"

using namespace session_test;

namespace {

constexpr const char* kScenario = "scenarios\\1836.zug";

struct Research {
    std::vector<int> known;
    std::vector<std::vector<float>> projects; // id type, id, tech, cost, progress, ongoing, date
    bool operator==(const Research&) const = default;
};

std::map<int, Research> Snapshot() {
    std::map<int, Research> out;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || (c->techApps.IsEmpty() && c->researchProjects.IsEmpty())) continue;
        Research& r = out[i];
        for (const CObjectId& id : c->techApps) r.known.push_back(id.id);
        for (const CTechProject* p : c->researchProjects)
            r.projects.push_back({static_cast<float>(p->id.type), static_cast<float>(p->id.id),
                                  p->technology ? static_cast<float>(p->technology->GetId().id) : -1.0f, p->cost,
                                  p->progress, p->ongoing ? 1.0f : 0.0f, static_cast<float>(p->date.DayCount())});
    }
    return out;
}

TEST_F(SessionTest, ScenarioResearchLoadsAndSurvivesASave) {
    struct HookGuard {
        ~HookGuard() { ResetEffectHooks(); }
    } guard;
    int posted = 0;
    EffectHooks().post = [&](const CCommandList&, CCountry&) { ++posted; };
    CGame* game = StartGame(kScenario);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(FindTechnology(1101), nullptr); // the tech files are loaded

    const std::map<int, Research> scenario = Snapshot();
    ASSERT_GE(scenario.size(), 20u);
    int known = 0;
    bool numbered = false;
    for (const auto& [index, r] : scenario) {
        SCOPED_TRACE(index);
        known += static_cast<int>(r.known.size());
        // The country the windows' runs play researches nothing yet.
        if (index == 5) {
            EXPECT_TRUE(r.projects.empty());
            continue;
        }
        ASSERT_EQ(r.projects.size(), 1u);
        EXPECT_NE(r.projects[0][2], -1.0f); // every project names a technology
        // A project the scenario gives no id is numbered with type 17.
        if (index % 7 == 0) {
            EXPECT_EQ(r.projects[0][0], 17.0f);
            numbered = true;
        }
    }
    EXPECT_TRUE(numbered);
    // A scenario posts the effects of every known technology, once.
    EXPECT_EQ(posted, known);

    posted = 0;
    game->SetPath("research.zug");
    game->RequestSave();
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(game->LastSaveSucceeded());
    ASSERT_NE(FindTechnology(1101), nullptr);
    EXPECT_EQ(Snapshot(), scenario);
    EXPECT_EQ(posted, 0); // a saved game already holds the effects
    const std::string saved = folder.dir.read("research.zug");
    EXPECT_NE(saved.find("status = halted"), std::string::npos);
    EXPECT_NE(saved.find("status = ongoing"), std::string::npos);

    DeleteRunningGame();
    EXPECT_EQ(FindTechnology(1101), nullptr); // freed with the game
}

} // namespace
