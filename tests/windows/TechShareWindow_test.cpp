// The technology sharing window: what the player may give to the country
// selected for diplomacy, the gift as a request to the diplomacy executor
// (as the host and as a client), the cool-down that disables every give
// button, Esc, and a forged giver refused by the executor.
#include "EconomyBench.h"

#include <cmath>
#include <set>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "windows/WindowKit.h"

#include "core/IdTable.h"
#include "country/CountrySimulation.h"
#include "country/DiplomacyExecutor.h"
#include "gfx/ScrollList.h"
#include "windows/TechShareWindow.h"
#include "world/Technology.h"

namespace {

using econtest::EconomyBench;

constexpr CDate kToday(0, 0, 1840);
constexpr int kReceiver = 8;

CObjectId Tech(int n) { return CObjectId(kIdTypeTechnology, n); }

class ShareBench : public EconomyBench {
public:
    explicit ShareBench(Role role = kHost) : EconomyBench(role) {
        MessageHooks().currentDate = [] { return &kToday; };
        InstallCountrySimulation();
        CreateDiplomacyExecutor();
        ResetObjectIds(kNullId, 0);
        LoadTechFiles();
        SetControllerKind(kReceiver, CONTROLLER_COMPUTER);
        receiver = CCountry::Create(kReceiver);
        // The player knows 1101, 1102 (needs 1101) and 2101; the receiver
        // knows nothing yet.
        for (int n : {1101, 1102, 2101}) player->GetKnownTechList().AddTail(Tech(n));
        player->diplomacyTarget = receiver;
    }
    ~ShareBench() {
        GetScheduler().Reset();
        DeleteDiplomacyExecutor();
        DestroyAllCountries();
        FreeTechFiles();
        ClearIdTable();
    }
    CTechShareWindow& Open() {
        player->OpenWindow(CTechShareWindow::kId, false);
        auto* w = dynamic_cast<CTechShareWindow*>(player->GetWindow(CTechShareWindow::kId));
        EXPECT_NE(w, nullptr);
        BackImage->Fill(0);
        w->Draw(0);
        return *w;
    }
    static std::vector<int> Offered(CTechShareWindow& w) {
        std::vector<int> ids;
        for (CListItem* item : w.Rows()) ids.push_back(static_cast<CTechRow*>(item)->technology.id);
        return ids;
    }
    static CTechRow& Row(CTechShareWindow& w, size_t i) {
        auto node = w.Rows().First();
        while (i-- && node) node = w.Rows().Next(node);
        return *static_cast<CTechRow*>(node->value);
    }
    CCountry* receiver = nullptr;
};

TEST(TechShareWindow, OffersWhatTheReceiverLacksAndMayTake) {
    ShareBench bench;
    CTechShareWindow& w = bench.Open();
    EXPECT_EQ(w.Target(), kReceiver);
    // 1102 needs 1101, which the receiver lacks.
    EXPECT_EQ(ShareBench::Offered(w), (std::vector<int>{1101, 2101}));
    bench.receiver->GetKnownTechList().AddTail(Tech(1101));
    bench.player->OpenWindow(CTechShareWindow::kId, true);
    EXPECT_EQ(ShareBench::Offered(w), (std::vector<int>{1102, 2101}));
    // A receiver that has everything gets an empty list.
    for (int n : {1102, 2101}) bench.receiver->GetKnownTechList().AddTail(Tech(n));
    bench.player->OpenWindow(CTechShareWindow::kId, true);
    EXPECT_TRUE(ShareBench::Offered(w).empty());
}

TEST(TechShareWindow, TheCostLineTakesTheNearestWholeNumbers) {
    ShareBench bench;
    CTechShareWindow& w = bench.Open();
    bench.player->researchModifiers[RESEARCH_COST_APP] = 1.2501f;
    bench.player->researchModifiers[RESEARCH_TIME_APP] = 0.25f;
    const CTechnology& tech = *FindTechnology(1101);
    int cost = 0, time = 0;
    ShareBench::Row(w, 0).CostLine(cost, time);
    EXPECT_EQ(cost, static_cast<int>(std::lround(tech.cost * 1.2501f)));
    EXPECT_EQ(time, static_cast<int>(std::lround((bench.player->ResearchCostFactor() + 0.25f) * tech.time)));
    // The shipped text prints them as they are.
    const std::string line = FormatText(CTextDb::GetText("TECHCOST"), double(cost), double(time));
    EXPECT_NE(line.find(std::to_string(cost)), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
}

TEST(TechShareWindow, AGiftIsARequestAndDisablesEveryGiveButtonUntilTheCooldownEnds) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        ShareBench bench(role);
        CTechShareWindow& w = bench.Open();
        CTextButton& give = *ShareBench::Row(w, 1).give;
        bench.ClickWindow(give.x + 10, give.y + 5);
        bench.Pump();
        const econtest::SSent* s = bench.Find(388);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->recipient, kDiplomacyExecutorId);
        EXPECT_EQ(static_cast<int16_t>(s->Int(CGainTechnologyEvent::kTechnologyOffset)), kIdTypeTechnology);
        EXPECT_EQ(s->Int(CGainTechnologyEvent::kTechnologyOffset + 4), 2101);
        EXPECT_EQ(s->Int(CGainTechnologyEvent::kGiverOffset), ShareBench::kPlayer);
        EXPECT_EQ(s->Int(CGainTechnologyEvent::kReceiverOffset), kReceiver);
        EXPECT_EQ(bench.receiver->KnowsTechnology(Tech(2101)), host);
        if (!host) continue;
        // The list is rebuilt: the gift has left it.
        EXPECT_EQ(ShareBench::Offered(w), (std::vector<int>{1101}));
        // The send date now lies ahead: every give button is disabled and a
        // click sends nothing.
        ASSERT_FALSE(bench.player->IsDiplomacyCooldownOver(kReceiver));
        bench.sent.clear();
        CTextButton& next = *ShareBench::Row(w, 0).give;
        bench.ClickWindow(next.x + 10, next.y + 5);
        bench.Pump();
        EXPECT_TRUE(next.disabled);
        EXPECT_EQ(bench.Find(388), nullptr);
        // Once the date has passed the button gives again.
        bench.player->diplomaticDates[kReceiver] = kToday;
        bench.ClickWindow(next.x + 10, next.y + 5);
        bench.Pump();
        // (The gift rebuilds the list: the clicked row is gone now.)
        EXPECT_NE(bench.Find(388), nullptr);
    }
}

TEST(TechShareWindow, EscGoesBackToThePreviousWindow) {
    ShareBench bench;
    bench.player->OpenWindow(2, false); // the diplomacy window
    bench.Open();
    bench.Feed(kInputKey, 0, 0, 14);
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 2);
}

TEST(TechShareWindow, TheExecutorRefusesAGiftInAnotherCountrysName) {
    ShareBench bench;
    // Player 1 plays the window's country from another machine.
    MessageHooks().isSimulationPlayer = [](int p) { return p == 0; };
    MessageHooks().countryOfPlayer = [](int p) { return p == 1 ? EconomyBench::kPlayer : -1; };
    bench.receiver->GetKnownTechList().AddTail(Tech(3101));
    std::vector<std::string> log;
    MessageHooks().netLog = [&log](const std::string& line) { log.push_back(line); };
    auto deliver = [&](int giver, int receiver, int tech) {
        auto* m = new CGainTechnologyEvent(388, kDiplomacyExecutorId, Tech(tech), giver, receiver);
        m->SetSenderPlayer(1);
        RequestEvent(m);
        bench.Pump();
    };
    // In the receiver's name, toward the player: refused.
    deliver(kReceiver, ShareBench::kPlayer, 3101);
    EXPECT_FALSE(bench.player->KnowsTechnology(Tech(3101)));
    ASSERT_FALSE(log.empty());
    // A technology the giver does not know: refused.
    deliver(ShareBench::kPlayer, kReceiver, 5101);
    EXPECT_FALSE(bench.receiver->KnowsTechnology(Tech(5101)));
    // Its own, known: executed.
    deliver(ShareBench::kPlayer, kReceiver, 1101);
    EXPECT_TRUE(bench.receiver->KnowsTechnology(Tech(1101)));
}

} // namespace
