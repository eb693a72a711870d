// The factory window, the state factories window and their rows: the
// buttons of open and closed factories, deleting a factory, the input
// columns, the economic policy, and one close or reopen request per change
// of a row's checkbox.
#include "WindowWorld.h"

#include "gfx/ScrollList.h"
#include "windows/FactoryWindows.h"
#include "world/BuildingTypes.h"

namespace {

// Each test starts with one state of two provinces and a single factory, then drives the factory
// window (16) or the state's list of factories (14). Clicks only produce requests, which are read
// back by message number. Where a test needs the answer, it changes the factory itself and sends
// another event so that the window catches up. Button states are therefore checked after a mouse
// move or Tick.
class FactoryWindowTest : public WindowWorldTest {
protected:
    void SetUp() override {
        WindowWorldTest::SetUp();
        Owned(1, player);
        Owned(2, player);
        state = MakeState(player, {1, 2});
        factory = MakeFactory(state, 21, 2.0f);
        player->capital = 1;
        Select(1);
    }
    CFactoryWindow* ShowFactory(CBuilding* b) {
        const CObjectId id = b->GetId();
        // The window takes its building from the player's subject, so that is set before opening.
        player->SetSubject(id.type, id.id);
        player->OpenWindow(16, false);
        return dynamic_cast<CFactoryWindow*>(player->GetWindow(16));
    }
    CState* state = nullptr;
    CBuilding* factory = nullptr;
};

TEST_F(FactoryWindowTest, OpenAndClosedFactoriesShowTheirButtons) {
    auto* w = ShowFactory(factory);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetSubject(), factory->GetId());
    struct Row {
        bool closed;
        // An open factory offers expand and close, a closed one delete and reopen. Hidden buttons
        // have a negative x.
        bool expandShown, closeShown, deleteShown, reopenShown;
    } rows[] = {{false, true, true, false, false}, {true, false, false, true, true}};
    for (const Row& r : rows) {
        factory->frozen = r.closed;
        // The mouse move lets the window notice the changed factory and update its buttons before
        // they are drawn and checked.
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        w->Draw(0);
        EXPECT_EQ(w->expand->x >= 0, r.expandShown) << r.closed;
        EXPECT_EQ(w->close->x >= 0, r.closeShown) << r.closed;
        EXPECT_EQ(w->remove->x >= 0, r.deleteShown) << r.closed;
        EXPECT_EQ(w->reopen->x >= 0, r.reopenShown) << r.closed;
        EXPECT_EQ(w->remove->disabled, !r.closed);
    }
}

TEST_F(FactoryWindowTest, DeletingTheOnlyFactoryStaysAndGoesBackWhenItIsGone) {
    // The state's window is opened first so that there is something to go back to when the factory
    // disappears.
    player->OpenWindow(14, false);
    auto* w = ShowFactory(factory);
    factory->frozen = true;
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    const CObjectId id = factory->GetId();
    Click(*w, *w->remove);
    const auto posted = SentWith(150);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Object(20), id);
    // The click has only asked for the deletion. With no other factory to show, the window keeps
    // its subject until the building is really gone.
    EXPECT_EQ(player->GetCurrentWindowId(), 16);
    EXPECT_EQ(w->GetSubject(), id);
    // The executor takes it away; the next event goes back.
    state->factories.Remove(factory);
    delete factory;
    // This event finds no building behind the subject, so the window returns to 14.
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(player->GetCurrentWindowId(), 14);
}

TEST_F(FactoryWindowTest, DeletingShowsThePreviousFactory) {
    // The new factory comes after the one from SetUp, so it is the last of two and the other is
    // its predecessor.
    CBuilding* second = MakeFactory(state, 22);
    auto* w = ShowFactory(second);
    second->frozen = true;
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    Click(*w, *w->remove);
    EXPECT_EQ(SentWith(150).size(), 1u);
    EXPECT_EQ(w->GetSubject(), factory->GetId());
    // Forward from the last wraps to the first.
    w->ShowNext();
    // The second factory is still in the state because its deletion was only requested, so
    // ShowNext reaches it before wrapping round to the first.
    EXPECT_EQ(w->GetSubject(), second->GetId());
    w->ShowNext();
    EXPECT_EQ(w->GetSubject(), factory->GetId());
}

TEST_F(FactoryWindowTest, EveryInputGoodHasItsColumn) {
    auto* w = ShowFactory(factory);
    // Workers make the inputs flow.
    for (int i = 0; i < 3; ++i)
        factory->AddWorker(AddPop(*GetProvince(1), 5, 3, 1.0f), state);
    w->Draw(0);
    const CPrice required = factory->GetRequiredInputs(*player);
    std::vector<int> expected;
    // The expected columns are the goods with a nonzero requirement, in rising order. Index 0 is
    // left out.
    for (int good = 1; good < 49; ++good)
        if (required.goods[good] != 0.0f) expected.push_back(good);
    EXPECT_EQ(w->lastInputs, expected);
    for (size_t k = 0; k < expected.size(); ++k) {
        // Columns are 32 pixels wide and start 32 from the window's left edge. The probe sits 2
        // pixels inside, so k = 2 is tested at x + 98.
        const char* tip =
            w->GetInstantTooltip(w->x + 32 + 32 * static_cast<int>(k) + 2, w->y + 198);
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip, GoodsInfoText(player, expected[k]));
    }
}

TEST_F(FactoryWindowTest, UnderLaissezFaireOnlyResourceBuildingsExpand) {
    CBuilding* rgo = MakeResourceBuilding(*GetProvince(2), 7);
    SetPolicy(0);
    struct Row {
        CBuilding* building;
        // The factory must be blocked outright, whereas the resource building simply follows
        // CanUseBuilding, so its expected value is computed rather than fixed.
        bool disabled;
    } rows[] = {{factory, true}, {rgo, !player->CanUseBuilding(*rgo)}};
    for (const Row& r : rows) {
        auto* w = ShowFactory(r.building);
        w->Draw(0);
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        EXPECT_EQ(w->expand->disabled, r.disabled) << r.building->GetType();
    }
    // The loop ended on the resource building, so the factory is shown again before its tooltip is
    // read.
    auto* w = ShowFactory(factory);
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    const char* tip = w->GetInstantTooltip(w->expand->x + 2, w->expand->y + 2);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip, Text("CANTEXPANDLF"));
}

TEST_F(FactoryWindowTest, WorkersAreAddedAndRemovedByRequest) {
    // Without an available pop the add button would have nobody to offer. Remove stays disabled
    // because the factory has no workers yet.
    CPop* craftsman = AddPop(*GetProvince(1), 5, 3, 1.0f);
    auto* w = ShowFactory(factory);
    w->Draw(0);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    ASSERT_FALSE(w->addWorker->disabled);
    EXPECT_TRUE(w->removeWorker->disabled);
    Click(*w, *w->addWorker);
    auto posted = SentWith(286);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Object(28), craftsman->GetId());
    // The request alone doesn't employ the pop. The test does so here, and the next event fills
    // the worker list and makes removal possible.
    factory->AddWorker(craftsman, state);
    w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
    EXPECT_EQ(w->workers->GetCount(), 1);
    Click(*w, *w->removeWorker);
    posted = SentWith(287);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].Object(20), factory->GetId());
    // Both worker requests name the building at offset 20 and the pop at 28, so removal must pick
    // the pop that was added.
    EXPECT_EQ(posted[0].Object(28), craftsman->GetId());
}

// Each button of the factory window asks once with its building (and pop):
// the machine that runs the simulation hands the request to its executor,
// a client sends it.
TEST_F(FactoryWindowTest, EachButtonAsksAsHostAndAsClient) {
    // Policy 0 would disable expansion of a factory, so a policy that permits it is needed for the
    // expand case.
    SetPolicy(2);
    // Enough of everything for an expansion.
    for (int g = 0; g < 49; ++g)
        player->stock[g] = 1e6f;
    player->manpower = player->leadership = 1e6f;
    player->cash = 1e9f;
    CPop* craftsman = AddPop(*GetProvince(1), 5, 3, 1.0f);
    auto* w = ShowFactory(factory);
    struct Case {
        int id;
        bool closed, employed;
        // A pointer to member lets the table name a button without a window. It is applied to
        // whatever window ShowFactory returned for that case.
        CTextButton* CFactoryWindow::*button;
        bool withPop;
    } cases[] = {{286, false, false, &CFactoryWindow::addWorker, true},
                 {287, false, true, &CFactoryWindow::removeWorker, true},
                 {292, false, false, &CFactoryWindow::expand, false},
                 {151, false, false, &CFactoryWindow::close, false},
                 {152, true, false, &CFactoryWindow::reopen, false},
                 {150, true, false, &CFactoryWindow::remove, false}};
    for (bool asHost : {true, false})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.id << (asHost ? " host" : " client"));
            host = asHost;
            // Each case sets the factory's state afresh: closed or open, then emptied, then given
            // the pop if needed. Otherwise a worker or closure left by the previous case would
            // change which buttons are enabled.
            factory->frozen = c.closed;
            factory->ReleaseWorkers();
            if (c.employed) factory->AddWorker(craftsman, state);
            w = ShowFactory(factory);
            w->Draw(0);
            w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
            CTextButton& button = *(w->*c.button);
            ASSERT_FALSE(button.disabled);
            ASSERT_GE(button.x, 0);
            // Cleared just before the click, so the total of one proves that the button sent its
            // own request and nothing besides.
            sent.clear();
            Click(*w, button);
            const auto posted = SentWith(c.id);
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(sent.size(), 1u) << "nothing else asked";
            EXPECT_EQ(posted[0].wire, !asHost);
            EXPECT_EQ(posted[0].Object(CFactoryWorkerEvent::kBuildingOffset), factory->GetId());
            if (c.withPop) {
                EXPECT_EQ(posted[0].Object(CFactoryWorkerEvent::kPopOffset), craftsman->GetId());
            }
        }
}

// ---- the state factories window and its rows
// ------------------------------------------------------

TEST_F(FactoryWindowTest, ARowAsksOnceForEachChangeOfItsCheckbox) {
    player->OpenWindow(14, false);
    auto* w = dynamic_cast<CStateFactoriesWindow*>(player->GetWindow(14));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->list->GetCount(), 1);
    auto* row = dynamic_cast<CFactoryRow*>(w->list->First()->value);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->open->IsDown());
    host = false; // a client: the answer comes later
    // While the box agrees with the open factory, ticks must ask for nothing.
    for (int i = 0; i < 5; ++i)
        Tick(*w);
    EXPECT_TRUE(SentWith(151).empty());
    // Unticked: one close request however many ticks pass.
    row->open->SetUp();
    for (int i = 0; i < 20; ++i)
        Tick(*w);
    // The factory is still open here, so the box and the building disagree on all 20 ticks. The
    // row has to remember that it has already asked.
    EXPECT_EQ(SentWith(151).size(), 1u);
    // The answer arrives: nothing more.
    factory->frozen = true;
    for (int i = 0; i < 5; ++i)
        Tick(*w);
    EXPECT_EQ(SentWith(151).size(), 1u);
    // Ticked again, and the host refuses: one reopen request only.
    row->open->SetDown();
    for (int i = 0; i < 10; ++i)
        Tick(*w);
    // The factory stays closed, which stands for the refusal. The box is still ticked, yet the row
    // must not repeat its request.
    EXPECT_EQ(SentWith(152).size(), 1u);
    // Unticked and ticked before any answer: each change asks once.
    row->open->SetUp();
    // A Tick after each change lets the row see both. Without it, the box would be ticked again
    // before the row noticed the difference.
    Tick(*w);
    row->open->SetDown();
    Tick(*w);
    // Unticking agrees with the factory, which is still closed, so 151 stays at one. Ticking again
    // disagrees once more and brings 152 to two.
    EXPECT_EQ(SentWith(152).size(), 2u);
    EXPECT_EQ(SentWith(151).size(), 1u);
}

TEST_F(FactoryWindowTest, TheNewFactoryButtonFollowsPolicyAndColony) {
    player->OpenWindow(14, false);
    auto* w = dynamic_cast<CStateFactoriesWindow*>(player->GetWindow(14));
    EXPECT_EQ(player->GetTitleText(), FormatText(Text("FACTORIESIN"), "State"));
    w->Draw(0);
    struct Row {
        int policy;
        bool colony;
        bool disabled;
        // The text key for the disabled button's reason. It is null where the button is enabled,
        // and the tooltip is then not checked.
        const char* key;
    } rows[] = {{0, false, true, "NOFAC_PARTY"},
                {1, false, true, "NOFAC_PARTY"},
                {2, false, false, nullptr},
                {3, true, true, "NOFAC_COL_IRO"}};
    for (const Row& r : rows) {
        SetPolicy(r.policy);
        state->colony = r.colony;
        // Policy and colony were changed behind the window's back, so an event is needed before
        // the button and its tooltip reflect them.
        w->HandleEvent(Input(kInputMouseMove, 0, 0).get());
        EXPECT_EQ(w->newFactory->disabled, r.disabled) << r.policy;
        const char* tip = w->GetInstantTooltip(w->newFactory->x + 3, w->newFactory->y + 3);
        if (r.key) {
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip, Text(r.key));
        }
    }
    // A single state: the arrows do nothing.
    const size_t history = player->History().size();
    w->ShowNext();
    EXPECT_EQ(player->GetCurrentWindowId(), 14);
    // An unchanged history shows that the step neither opened a window nor added an entry for the
    // way back.
    EXPECT_EQ(player->History().size(), history);
}

} // namespace
