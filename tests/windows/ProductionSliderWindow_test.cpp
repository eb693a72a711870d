// The production allocation window: the coupled sliders (a drag, an arrow,
// locked sliders), the one request on leaving with shares that add up to 1
// (executed on the host, only sent by a client), the capital row and the
// convoy button.
#include "EconomyBench.h"

#include "core/CommandEvents.h"
#include "gfx/ButtonGroup.h"
#include "gfx/ScrollList.h"
#include "windows/ProductionSliderWindow.h"

namespace {

using econtest::EconomyBench;

// Drives the coupled sliders through an EconomyBench and checks their values and the request sent
// on leaving. OpenSliders stores four shares in the country, opens the window and draws it once; a
// share of 0.5 then stands at 500 on its slider. The tests either set a value and the dragging
// flag and call Rebalance themselves, or feed mouse input and let the window do it. Switching to
// window 32 leaves the sliders, and after Pump the request is looked up under id 137 for a host
// and 136 for a client.
CProductionSliderWindow& OpenSliders(EconomyBench& bench, float a, float b, float c, float d) {
    CPlayerCountry& p = *bench.player;
    p.consumer = a;
    p.supply = b;
    p.research = c;
    p.production = d;
    p.capital = 20;
    p.OpenWindow(CProductionSliderWindow::kId, true);
    auto* w = dynamic_cast<CProductionSliderWindow*>(p.GetWindow(CProductionSliderWindow::kId));
    EXPECT_NE(w, nullptr);
    BackImage->Fill(0);
    w->Draw(0);
    return *w;
}

// Reads the sliders in the order consumer, supply, research, production, the order in which
// OpenSliders takes its shares.
std::vector<float> Values(CProductionSliderWindow& w) {
    std::vector<float> v;
    for (int n = 0; n < 4; ++n) v.push_back(w.GetSlider(n).value);
    return v;
}

TEST(ProductionSliderWindow, ADraggedSliderTakesFromTheOthersAsFarAsTheyHaveRoom) {
    EconomyBench bench;
    CProductionSliderWindow& w = OpenSliders(bench, 0.5f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(Values(w), (std::vector<float>{500, 500, 0, 0}));
    // The worked case: slider 1 dragged up by 90; sliders 3 and 4 cannot go
    // below 0, so the sum stays at 1060 until the next event.
    w.GetSlider(0).value = 590.0f;
    // The dragging flag marks the slider that keeps its value. The excess of 90 is split into 30
    // for each of the other three, so the second goes from 500 to 470 and the two at 0 pay
    // nothing.
    w.GetSlider(0).dragging = true;
    w.Rebalance();
    EXPECT_EQ(Values(w), (std::vector<float>{590, 470, 0, 0}));
    EXPECT_FLOAT_EQ(w.Sum(), 1060.0f);
    w.GetSlider(0).dragging = false;
}

TEST(ProductionSliderWindow, DraggingTheKnobKeepsTheSumWhileTheOthersHaveRoom) {
    EconomyBench bench;
    CProductionSliderWindow& w = OpenSliders(bench, 0.25f, 0.25f, 0.25f, 0.25f);
    CRangeSlider& s = w.GetSlider(0);
    CSliderKnob& knob = *s.knob;
    const int kx = knob.x + knob.GetFrameWidth() / 2, ky = knob.y + knob.GetHeight() / 2;
    CInputAccess::SetMousePos(kx, ky);
    // The button flag is a global beside the fed events, so it is set before the press and cleared
    // again before the release; left set, it would carry over into later tests.
    LeftButtonDown = true;
    bench.Feed(kInputLeftDown, kx, ky);
    // The pointer is held at the middle of the slider, which stands for about 500.
    bench.Feed(kInputLeftHeld, s.x + s.GetFrameWidth() / 2, ky);
    EXPECT_NEAR(s.value, 500.0f, 10.0f);
    EXPECT_NEAR(w.Sum(), 1000.0f, 0.01f);
    // Both started at 250 and give up equal parts, about 83.3 each when the first rises by 250, so
    // they must still match.
    EXPECT_FLOAT_EQ(w.GetSlider(1).value, w.GetSlider(3).value);
    LeftButtonDown = false;
    bench.Feed(kInputLeftUp, s.x + s.GetFrameWidth() / 2, ky);
}

TEST(ProductionSliderWindow, AnArrowClickMovesItsOwnSliderBackByItsPart) {
    EconomyBench bench;
    CProductionSliderWindow& w = OpenSliders(bench, 0.25f, 0.25f, 0.25f, 0.25f);
    CButton& plus = *w.GetSlider(1).rightArrow;
    bench.ClickWindow(plus.x + plus.GetFrameWidth() / 2, plus.y + plus.GetHeight() / 2);
    // The click takes the slider from 250 to 251, and the excess of 1 is paid back in thirds. The
    // clicked slider pays one third itself and ends at about 250.67, the first ends at about
    // 249.67, and the last third has to come from the other two for the sum to be 1000.
    EXPECT_NEAR(w.GetSlider(1).value, 251.0f - 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(w.GetSlider(0).value, 250.0f - 1.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(w.Sum(), 1000.0f, 1e-3f);
}

TEST(ProductionSliderWindow, WithThreeLockedTheFourthKeepsTheSum) {
    EconomyBench bench;
    CProductionSliderWindow& w = OpenSliders(bench, 0.1f, 0.2f, 0.3f, 0.4f);
    // A slider counts as locked while its knob is disabled.
    for (int n : {1, 2, 3}) DisableButton(*w.GetSlider(n).knob);
    w.GetSlider(0).value = 900.0f;
    w.GetSlider(0).dragging = true;
    w.Rebalance();
    // The locked sliders hold 200 + 300 + 400 = 900, so the dragged one is pushed from 900 back to
    // 100 even though it is the one being held.
    EXPECT_NEAR(w.GetSlider(0).value, 100.0f, 1e-3f);
    EXPECT_NEAR(w.GetSlider(3).value, 400.0f, 1e-3f);
    w.GetSlider(0).dragging = false;
    for (int n : {1, 2, 3}) w.GetSlider(n).knob->Enable();
}

// Leaving sends one request whose four shares add up to 1, also after the
// coupling left the sliders at 1060.
TEST(ProductionSliderWindow, LeavingSendsOneRequestWithSharesAddingUpToOne) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        EconomyBench bench(role);
        CProductionSliderWindow& w = OpenSliders(bench, 0.5f, 0.5f, 0.0f, 0.0f);
        w.GetSlider(0).value = 590.0f;
        w.GetSlider(1).value = 470.0f;
        bench.player->OpenWindow(32, false);
        bench.Pump();
        int requests = 0;
        // Both ids are counted in either role, so a host that also sent 136, or a client that also
        // sent 137, would fail here.
        for (const econtest::SSent& s : bench.sent) requests += s.id == 136 || s.id == 137;
        EXPECT_EQ(requests, 1);
        const econtest::SSent* s = bench.Find(host ? 137 : 136);
        ASSERT_TRUE(s);
        float sum = 0.0f;
        for (int off : {CInvestmentEvent::kConsumerOffset, CInvestmentEvent::kSupplyOffset,
                        CInvestmentEvent::kResearchOffset, CInvestmentEvent::kProductionOffset})
            sum += s->Float(off);
        // The shares are divided by the real sum of the sliders. Dividing 590 and 470 by 1000
        // would give 1.06; dividing by 1060 gives about 0.557 and 0.443.
        EXPECT_NEAR(sum, 1.0f, 1e-6f);
        EXPECT_NEAR(s->Float(CInvestmentEvent::kConsumerOffset), 590.0f / 1060.0f, 1e-6f);
        EXPECT_NEAR(s->Float(CInvestmentEvent::kSupplyOffset), 470.0f / 1060.0f, 1e-6f);
        // The host has carried out the request by now, while the client's country keeps 0.5
        // because its request has only been sent.
        EXPECT_NEAR(bench.player->consumer, host ? 590.0f / 1060.0f : 0.5f, 1e-6f);
    }
}

TEST(ProductionSliderWindow, AllSlidersAtZeroSendTheCountrysOwnShares) {
    EconomyBench bench(EconomyBench::kClient);
    CProductionSliderWindow& w = OpenSliders(bench, 0.1f, 0.2f, 0.3f, 0.4f);
    // With a sum of 0 there is nothing to divide by, so the shares stored in the country go out
    // unchanged.
    for (int n = 0; n < 4; ++n) w.GetSlider(n).value = 0.0f;
    bench.player->OpenWindow(32, false);
    bench.Pump();
    const econtest::SSent* s = bench.Find(136);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->Float(CInvestmentEvent::kConsumerOffset), 0.1f);
    EXPECT_FLOAT_EQ(s->Float(CInvestmentEvent::kProductionOffset), 0.4f);
}

TEST(ProductionSliderWindow, TheCapitalRowTheConvoyButtonAndTheTooltips) {
    EconomyBench bench;
    CProductionSliderWindow& w = OpenSliders(bench, 0.25f, 0.25f, 0.25f, 0.25f);
    ASSERT_EQ(w.GetList().GetCount(), 1);
    // The count is asserted first because the first list item is dereferenced here without a
    // check.
    auto* row = static_cast<CCapitalRow*>(w.GetList().First()->value);
    EXPECT_EQ(row->province, 20);
    EXPECT_EQ(row->HandleEvent(screentest::Input(kInputLeftDown, row->x + 10, row->y + 10).get()), 3);
    // Each pair holds the key of the instant tooltip and then that of the delayed one, in slider
    // order.
    const char* keys[4][2] = {{"CONSUMER_IRO", "CONSUMER_DRO"},
                              {"SUPPLY_IRO", "SUPPLY_DRO"},
                              {"RESEARCH_IRO", "RESEARCH_DRO"},
                              {"PRODUCTION_IRO", "PRODUCTION_DRO"}};
    for (int n = 0; n < 4; ++n) {
        CSprite& icon = w.GetIcon(n);
        EXPECT_STREQ(w.GetInstantTooltip(icon.x + 3, icon.y + 3), CTextDb::GetText(keys[n][0]));
        EXPECT_STREQ(w.GetDelayedTooltip(icon.x + 3, icon.y + 3), CTextDb::GetText(keys[n][1]));
    }
    CTextButton& convoys = w.GetConvoyButton();
    EXPECT_STREQ(w.GetInstantTooltip(convoys.x + 3, convoys.y + 3), CTextDb::GetText("CONVOY_BUT_IRO"));
    bench.ClickWindow(convoys.x + convoys.GetFrameWidth() / 2, convoys.y + convoys.GetHeight() / 2);
    // This 20 is a window id and has nothing to do with the capital, province 20, in the row
    // above.
    EXPECT_EQ(bench.player->GetCurrentWindowId(), 20);
}

} // namespace
