// The budget window: its bands on opening, the live figures, the commit of
// all four settings on leaving (executed where the simulation runs, only
// sent on a client), repayment, tooltips and a golden crop.
#include "EconomyBench.h"

#include <fstream>

#include "core/CommandEvents.h"
#include "gfx/ButtonGroup.h"
#include "military/Division.h"
#include "windows/BudgetWindow.h"
#include "world/Ledger.h"
#include "world/Party.h"
#include "world/Policy.h"

namespace {

using econtest::EconomyBench;
using Slider = CBudgetWindow::Slider;

// Fetches the window through the player, as the game would, and returns a reference to the
// player's own window. The check is an EXPECT because ASSERT can't be used in a function with a
// return value.
CBudgetWindow& OpenBudget(EconomyBench& bench) {
    bench.player->OpenWindow(CBudgetWindow::kId, true);
    auto* w = dynamic_cast<CBudgetWindow*>(bench.player->GetWindow(CBudgetWindow::kId));
    EXPECT_NE(w, nullptr);
    return *w;
}

// Within each group of settings that travels in one message no two values are equal, so fields
// swapped in the message would be noticed.
void SetBudget(CCountry& c) {
    c.poorTax = 0.1f;
    c.middleTax = 0.25f;
    c.richTax = 0.4f;
    // In the order education, police, social, defense, as the offsets checked in the first test
    // show.
    const float spending[4] = {0.3f, 0.4f, 0.5f, 0.6f};
    for (int k = 0; k < 4; ++k) c.spending[k] = spending[k];
    c.tariff = 0.2f;
    c.landMaintenance = 0.7f;
    c.navalMaintenance = 0.6f;
}

// Nothing is touched between opening and leaving, so this checks that each setting survives the
// way to its slider and back. Opening window 32 is what makes the budget window commit; Pump then
// lets the messages through.
TEST(BudgetWindow, LeavingItUntouchedSendsTheFourSettingsAsTheyAre) {
    EconomyBench bench(EconomyBench::kClient);
    CPlayerCountry& c = *bench.player;
    SetBudget(c);
    OpenBudget(bench);
    bench.player->OpenWindow(32, false);
    bench.Pump();
    std::vector<int> ids = bench.SentIds();
    // Sorted because the order in which the four messages go out is not part of the check.
    std::sort(ids.begin(), ids.end());
    // 162 carries the tariff, 163 the maintenance levels, 228 the spending and 291 the taxes.
    EXPECT_EQ(ids, (std::vector<int>{162, 163, 228, 291}));
    for (const econtest::SSent& s : bench.sent) {
        EXPECT_EQ(s.recipient, kCountryExecutorId) << s.id;
        EXPECT_EQ(s.Int(20), EconomyBench::kPlayer) << s.id;
    }
    const econtest::SSent* tax = bench.Find(291);
    ASSERT_TRUE(tax);
    EXPECT_FLOAT_EQ(tax->Float(CTaxEvent::kRichOffset), 0.4f);
    EXPECT_FLOAT_EQ(tax->Float(CTaxEvent::kMiddleOffset), 0.25f);
    EXPECT_FLOAT_EQ(tax->Float(CTaxEvent::kPoorOffset), 0.1f);
    const econtest::SSent* spend = bench.Find(228);
    ASSERT_TRUE(spend);
    EXPECT_FLOAT_EQ(spend->Float(CBudgetEvent::kEducationOffset), 0.3f);
    EXPECT_FLOAT_EQ(spend->Float(CBudgetEvent::kPoliceOffset), 0.4f);
    EXPECT_FLOAT_EQ(spend->Float(CBudgetEvent::kSocialOffset), 0.5f);
    EXPECT_FLOAT_EQ(spend->Float(CBudgetEvent::kDefenseOffset), 0.6f);
    // The tariff is shifted and scaled on its way through the slider: 0.2 becomes (0.2 + 1) * 500
    // = 600 and comes back as 600 / 500 - 1. The rounding in that is why a small tolerance is
    // used.
    EXPECT_NEAR(bench.Find(162)->Float(CCountryAmountEvent::kAmountOffset), 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(bench.Find(163)->Float(CMaintenanceEvent::kLandOffset), 0.7f);
    EXPECT_FLOAT_EQ(bench.Find(163)->Float(CMaintenanceEvent::kNavalOffset), 0.6f);
    // Leaving it again sends all four again.
    bench.sent.clear();
    OpenBudget(bench);
    bench.player->OpenWindow(32, false);
    bench.Pump();
    // The commit doesn't depend on a change or on an earlier commit, so four messages go out once
    // more.
    EXPECT_EQ(bench.sent.size(), 4u);
}

// Moved sliders reach the country where the simulation runs; on a client
// they only travel and the country keeps its settings until the host's
// answer arrives.
TEST(BudgetWindow, TheCommitIsExecutedOnTheHostAndOnlySentByAClient) {
    // Host and client make the same moves on a fresh bench; only where the settings take effect
    // and which messages leave may differ.
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        SCOPED_TRACE(role == EconomyBench::kHost ? "host" : "client");
        EconomyBench bench(role);
        CPlayerCountry& c = *bench.player;
        SetBudget(c);
        CBudgetWindow& w = OpenBudget(bench);
        // Tax and spending sliders run to 1000, so 150 stands for a rate of 0.15. The tariff
        // slider covers -1 to 1 on the same scale, so 750 is 0.5, while the army slider holds the
        // level itself.
        w.GetSlider(Slider::kPoor).value = 150.0f;
        w.GetSlider(Slider::kSocial).value = 250.0f;
        w.GetSlider(Slider::kTariff).value = 750.0f;
        w.GetSlider(Slider::kArmy).value = 0.4f;
        bench.player->OpenWindow(32, false);
        bench.Pump();
        const bool host = role == EconomyBench::kHost;
        EXPECT_FLOAT_EQ(c.poorTax, host ? 0.15f : 0.1f);
        EXPECT_FLOAT_EQ(c.spending[ACCOUNT_SOCIAL], host ? 0.25f : 0.5f);
        EXPECT_NEAR(c.tariff, host ? 0.5f : 0.2f, 1e-5f);
        EXPECT_FLOAT_EQ(c.landMaintenance, host ? 0.4f : 0.7f);
        // A request leaves a client for the host's executor; the host sends
        // only the executed settings, to the country (the maintenance as its
        // set message 164).
        for (int id : {291, 228, 162, host ? 164 : 163}) {
            const econtest::SSent* s = bench.Find(id);
            ASSERT_TRUE(s) << id;
            EXPECT_EQ(s->recipient, host ? CObjectId(kIdTypeCountry, EconomyBench::kPlayer) : kCountryExecutorId)
                << id;
        }
        // The other role's maintenance message must be absent: a host sends no request 163, and a
        // client doesn't announce 164 as if it had been carried out.
        EXPECT_EQ(bench.Find(host ? 163 : 164), nullptr);
        EXPECT_FLOAT_EQ(bench.Find(291)->Float(CTaxEvent::kPoorOffset), 0.15f);
        EXPECT_FLOAT_EQ(bench.Find(host ? 164 : 163)->Float(CMaintenanceEvent::kLandOffset), 0.4f);
        EXPECT_NEAR(bench.Find(162)->Float(CCountryAmountEvent::kAmountOffset), 0.5f, 1e-5f);
    }
}

// The tariff's zero lies in the middle of its slider, at 500. Both directions are checked: a
// stored 0 opens at 500, and 500 commits 0.
TEST(BudgetWindow, ATariffSliderAtTheMiddleCommitsZeroAndShowsNoTariffIncome) {
    EconomyBench bench(EconomyBench::kClient);
    CPlayerCountry& c = *bench.player;
    c.tariffBase = 1000.0f;
    c.tariffEff = 1.0f;
    c.tariff = 0.0f;
    CBudgetWindow& w = OpenBudget(bench);
    EXPECT_FLOAT_EQ(w.GetSlider(Slider::kTariff).value, 500.0f);
    EXPECT_EQ(w.ComputeFigures().tariffIncome, 0.0f);
    // The right end means a tariff of 1, so the income is the whole base: 1000 * 1 * 1 = 1000.
    w.GetSlider(Slider::kTariff).value = 1000.0f;
    EXPECT_FLOAT_EQ(w.ComputeFigures().tariffIncome, 1000.0f);
    w.GetSlider(Slider::kTariff).value = 500.0f;
    bench.player->OpenWindow(32, false);
    bench.Pump();
    ASSERT_TRUE(bench.Find(162));
    // Compared exactly, since the middle of the slider must give a true zero and not a tiny
    // leftover tariff.
    EXPECT_EQ(bench.Find(162)->Float(CCountryAmountEvent::kAmountOffset), 0.0f);
}

// A party's band limits where a knob can be dragged. On opening, a tax or tariff outside the band
// keeps its value, while spending is raised to the limit.
TEST(BudgetWindow, PartyBandsHoldTheKnobsButDoNotMoveATaxRateOnOpening) {
    EconomyBench bench;
    CPlayerCountry& c = *bench.player;
    CParty party;
    party.economicPolicy = kPolicyStateCapitalism; // taxes 0.2 and up, social 0.2 and up
    party.tradePolicy = kPolicyProtectionism;      // tariff -0.25 and up
    c.rulingPartyObject = &party;
    c.poorTax = 0.1f;
    c.spending[ACCOUNT_SOCIAL] = 0.05f;
    c.tariff = -1.0f;
    CBudgetWindow& w = OpenBudget(bench);
    CRangeSlider& poor = w.GetSlider(Slider::kPoor);
    EXPECT_FLOAT_EQ(poor.value, 100.0f); // left below the band
    EXPECT_FLOAT_EQ(poor.lowLimit, 0.2f);
    EXPECT_FLOAT_EQ(w.GetSlider(Slider::kSocial).value, 200.0f); // spending is moved in
    // Limits are fractions of the slider's length. A tariff of -0.25 lies at (-0.25 + 1) / 2 =
    // 0.375, which is 375 on the slider's scale.
    EXPECT_FLOAT_EQ(w.GetSlider(Slider::kTariff).lowLimit, 0.375f);
    EXPECT_FLOAT_EQ(w.GetSlider(Slider::kTariff).value, 0.0f);
    // Dragging the knob to the far left stops at the band.
    CSliderKnob& knob = *poor.knob;
    const int kx = knob.x + knob.GetFrameWidth() / 2, ky = knob.y + knob.GetHeight() / 2;
    CInputAccess::SetMousePos(kx, ky);
    // The global button state has to match the fed events, so it is set before the press and
    // cleared before the release.
    LeftButtonDown = true;
    bench.Feed(kInputLeftDown, kx, ky);
    // The point lies 40 pixels left of the slider, well past the band. The value stops at 200, the
    // lower limit of 0.2 on a scale of 1000.
    bench.Feed(kInputLeftHeld, poor.x - 40, ky);
    EXPECT_FLOAT_EQ(poor.value, 200.0f);
    bench.Feed(kInputLeftHeld, poor.x + poor.GetFrameWidth() / 2, ky);
    // The middle of the slider should give 500; the tolerance allows for positions being whole
    // pixels.
    EXPECT_NEAR(poor.value, 500.0f, 10.0f);
    LeftButtonDown = false;
    bench.Feed(kInputLeftUp, poor.x + poor.GetFrameWidth() / 2, ky);
    // The party is a local declared after the bench and so is destroyed before it. The pointer is
    // cleared so that the country doesn't refer to a dead object while the bench is taken down.
    c.rulingPartyObject = nullptr;
}

// The cases sit at the limits: a debt of 0.005 is too small to repay and 0.01 is enough, while 99
// in cash falls short of the payment of 100 and exactly 100 will do.
TEST(BudgetWindow, RepayingNeedsDebtAndCash) {
    struct Case {
        float debt, cash;
        bool enabled;
    } cases[] = {{0.005f, 500.0f, false}, {50.0f, 99.0f, false}, {50.0f, 100.0f, true}, {0.01f, 1000.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "debt " << k.debt << " cash " << k.cash);
        EconomyBench bench;
        CPlayerCountry& c = *bench.player;
        c.loan = k.debt;
        c.cash = k.cash;
        c.loanRepaymentEff = 0.5f;
        CBudgetWindow& w = OpenBudget(bench);
        CTextButton& repay = w.GetRepayButton();
        // The move event passes through the window before the button's state is read, so disabled
        // reflects the debt and cash set above.
        bench.Feed(kInputMouseMove, 0, 0);
        EXPECT_EQ(!repay.disabled, k.enabled);
        // The click is sent even when the button is disabled, so the check covers the refusal
        // itself and not just the look of the button.
        bench.ClickWindow(repay.x + repay.GetFrameWidth() / 2, repay.y + repay.GetHeight() / 2);
        bench.Pump();
        if (k.enabled) {
            // A payment costs 100, and with an efficiency of 0.5 it takes 50 off the debt. In the
            // third case cash goes from 100 to 0 and the loan from 50 to 0.
            EXPECT_FLOAT_EQ(c.cash, k.cash - 100.0f);
            EXPECT_NEAR(c.loan, k.debt - 50.0f, 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(c.cash, k.cash);
        }
    }
}

// One click on repay: the host repays at once and sends the executed
// repayment to the country; a client only asks the host's executor.
TEST(BudgetWindow, ARepaymentIsExecutedOnTheHostAndOnlySentByAClient) {
    for (auto role : {EconomyBench::kHost, EconomyBench::kClient}) {
        const bool host = role == EconomyBench::kHost;
        SCOPED_TRACE(host ? "host" : "client");
        EconomyBench bench(role);
        CPlayerCountry& c = *bench.player;
        c.loan = 500.0f;
        c.cash = 1000.0f;
        c.loanRepaymentEff = 0.5f;
        CBudgetWindow& w = OpenBudget(bench);
        CTextButton& repay = w.GetRepayButton();
        bench.Feed(kInputMouseMove, 0, 0);
        // Whatever opening the window or moving the mouse has sent is dropped, so the count below
        // covers the click alone.
        bench.sent.clear();
        bench.ClickWindow(repay.x + repay.GetFrameWidth() / 2, repay.y + repay.GetHeight() / 2);
        bench.Pump();
        int repayments = 0;
        for (const econtest::SSent& s : bench.sent) repayments += s.id == 296;
        EXPECT_EQ(repayments, 1);
        const econtest::SSent* s = bench.Find(296);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->recipient, host ? CObjectId(kIdTypeCountry, EconomyBench::kPlayer) : kCountryExecutorId);
        EXPECT_EQ(s->Int(CCountryAmountEvent::kCountryOffset), EconomyBench::kPlayer);
        // The message carries the cash paid, not the fall in debt. The host ends with 1000 - 100 =
        // 900 in cash and 500 - 100 * 0.5 = 450 in debt, while the client's figures stay as they
        // were.
        EXPECT_FLOAT_EQ(s->Float(CCountryAmountEvent::kAmountOffset), 100.0f);
        EXPECT_FLOAT_EQ(c.cash, host ? 900.0f : 1000.0f);
        EXPECT_FLOAT_EQ(c.loan, host ? 450.0f : 500.0f);
    }
}

// The slider is a preview until the window is left: the figures use its value, and neither
// computing nor drawing them may write to the country.
TEST(BudgetWindow, TheArmySliderChangesTheShownUpkeepAtOnceAndNotTheStoredLevel) {
    EconomyBench bench;
    CPlayerCountry& c = *bench.player;
    auto* division = new CLandDivision();
    division->strength = 100.0f;
    division->supplyConsumption = 3.0f;
    division->owner = &c;
    c.reserveDivisions.AddTail(division);
    c.landMaintenance = 1.0f;
    CBudgetWindow& w = OpenBudget(bench);
    const float full = w.ComputeFigures().armyUpkeep;
    // Without this a bench with no upkeep would pass the halving check below as 0 against 0.
    ASSERT_GT(full, 0.0f);
    w.GetSlider(Slider::kArmy).value = 0.5f;
    EXPECT_NEAR(w.ComputeFigures().armyUpkeep, full * 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(c.landMaintenance, 1.0f);
    BackImage->Fill(0);
    w.Draw(0);
    EXPECT_FLOAT_EQ(c.landMaintenance, 1.0f);
}

// Each input is chosen so that its figure comes out round, and only the poor tax slider is moved.
// The window is never left here, so the stored tax has to stay at 0.1.
TEST(BudgetWindow, FiguresFollowTheSlidersNotTheSettings) {
    EconomyBench bench;
    CPlayerCountry& c = *bench.player;
    c.poor = 1000.0f;
    c.poorStrata = 0.5f;
    c.taxEff = 2.0f;
    c.poorTax = 0.1f;
    c.stateBonds = 300.0f;
    c.loan = 3600.0f;
    c.loanInterestRate = 0.1f;
    c.GetLedger()->previousDayExpense[EXPENSE_IMPORT] = 7.0f;
    CBudgetWindow& w = OpenBudget(bench);
    CBudgetWindow::SFigures f = w.ComputeFigures();
    // 1000 * 0.5 * 2 * 0.1 = 100, from the class's money, its strata factor, the tax efficiency
    // and the rate. With the slider at 300 the rate is 0.3 and the same product gives 300.
    EXPECT_FLOAT_EQ(f.classIncome[0], 100.0f);
    // The bonds of 300 show as 10, a thirtieth. The loan's interest of 3600 * 0.1 = 360 shows as
    // 1, so it is spread over 360 days.
    EXPECT_FLOAT_EQ(f.stateBonds, 10.0f);
    EXPECT_FLOAT_EQ(f.interest, 1.0f);
    EXPECT_FLOAT_EQ(f.imports, 7.0f);
    w.GetSlider(Slider::kPoor).value = 300.0f;
    f = w.ComputeFigures();
    EXPECT_FLOAT_EQ(f.classIncome[0], 300.0f);
    // Tariff income is kept out of incomeTotal, so it has to be added separately to reach the net
    // figure.
    EXPECT_FLOAT_EQ(f.net, f.incomeTotal + f.tariffIncome - f.expenseTotal);
    EXPECT_FLOAT_EQ(c.poorTax, 0.1f);
}

TEST(BudgetWindow, TooltipsNameEachControl) {
    EconomyBench bench;
    CPlayerCountry& c = *bench.player;
    c.poor = 1234.0f;
    CBudgetWindow& w = OpenBudget(bench);
    // Gives a point just inside the slider's top left corner, taken from its current position so
    // that the test doesn't depend on fixed coordinates.
    auto at = [&](Slider s) {
        CRangeSlider& r = w.GetSlider(s);
        return std::pair<int, int>(r.x + 5, r.y + 2);
    };
    auto [px, py] = at(Slider::kPoor);
    const std::string poor = w.GetInstantTooltip(px, py);
    // The tax tooltip shows the taxable money of the class with one decimal, so 1234 appears as
    // 1234.0.
    EXPECT_NE(poor.find("1234.0"), std::string::npos) << poor;
    EXPECT_NE(poor.find("Tax efficiency"), std::string::npos) << poor;
    auto [tx, ty] = at(Slider::kTariff);
    EXPECT_STREQ(w.GetInstantTooltip(tx, ty), CTextDb::GetText("TARIFF_IRO"));
    EXPECT_STREQ(w.GetDelayedTooltip(tx, ty), CTextDb::GetText("SLIDER_INFO"));
    CTextButton& repay = w.GetRepayButton();
    const std::string pay = w.GetInstantTooltip(repay.x + 3, repay.y + 3);
    EXPECT_NE(pay.find("100"), std::string::npos) << pay;
    // A point on the window but away from its controls yields a null pointer and not an empty
    // string. The repay button likewise has an instant tooltip but no delayed one.
    EXPECT_EQ(w.GetInstantTooltip(w.x + 5, w.y + 600), nullptr);
    EXPECT_EQ(w.GetDelayedTooltip(repay.x + 3, repay.y + 3), nullptr);
    EXPECT_EQ(bench.player->GetTitleText(), CTextDb::GetText("BUDGET_HEADER"));
}

} // namespace
