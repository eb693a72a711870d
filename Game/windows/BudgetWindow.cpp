/*
 * Runs a country's budget on ten sliders: opening the window copies the country's rates into them,
 * each draw works out the figures from where they stand, and closing posts the settings back to
 * the country. Between OnOpen and OnClose the slider values are the working copy, so
 * ComputeFigures reads them and not the stored rates. Loan repayment is the exception and is
 * posted at the click. Positions follow the window's x and y, so Layout runs before events,
 * drawing and hit tests.
 */
#include "windows/BudgetWindow.h"

#include <algorithm>

#include "core/FormatText.h"
#include "gfx/ButtonGroup.h"
#include "gfx/Font.h"
#include "screen/PlayerCountry.h"
#include "windows/EconomyWindows.h"
#include "world/EconomyMisc.h"
#include "world/Ledger.h"

using namespace econwin;

namespace {

// Indexed by Icon, so both lists must keep the same order. The names do not always match:
// kIconImports, index 3, loads budget_development.bmp.
const char* const kIconFiles[12] = {
    "budget_poor.bmp",   "budget_middle.bmp", "budget_rich.bmp",    "budget_development.bmp",
    "budget_education.bmp", "budget_crime.bmp", "budget_social.bmp", "budget_defence.bmp",
    "budget_army.bmp",   "budget_navy.bmp",   "budget_interest.bmp", "budget_tariffs.bmp"};
// Draw adds a loop index to kIconPoor and to kIconEducation, so the three classes and the four
// spending icons must stay consecutive.
enum Icon { kIconPoor, kIconMiddle, kIconRich, kIconImports, kIconEducation, kIconPolice, kIconSocial,
            kIconDefence, kIconArmy, kIconNavy, kIconInterest, kIconTariff };
// Slots of m_Sections, whose size in the header is a plain 7; a new section needs a larger array
// there and a panel in the constructor.
enum Section { kLoans, kDebit, kCredit, kMaintenance, kTariffSection, kUnused, kAccount };

constexpr const char* kEnd = "gfx\\empty.bmp";
constexpr const char* kKnob = "gfx\\interface\\button area\\btn_slider.bmp";
constexpr const char* kBar = "gfx\\interface\\sprite_slider.bmp";

const char* const kClassLabels[3] = {"DEB_POOR", "DEB_MIDDLE", "DEB_RICH"};
const char* const kClassTooltips[3] = {"POORTAX_IRO", "MIDDLETAX_IRO", "RICHTAX_IRO"};
const char* const kSpendingLabels[4] = {"ACC_EDUCATION", "ACC_POLICE", "ACC_SOCIAL", "ACC_DEFENSE"};

// Used by both ComputeFigures and the tax tooltip, so the two agree. With taxEff 0.8 and a
// primitive factor of 0.5, a primitive country gets 0.4.
float TaxEfficiency(const CCountry& c) {
    float e = c.taxEff;
    if (c.primitive) e *= Economy().primitive;
    return e;
}
// Class 0 is poor, 1 is middle and anything else is rich, the same order as the sliders from kPoor
// on.
float ClassBase(const CCountry& c, int cls) { return cls == 0 ? c.poor : cls == 1 ? c.middle : c.rich; }
float ClassModifier(const CCountry& c, int cls) {
    return cls == 0 ? c.poorStrata : cls == 1 ? c.middleStrata : c.richStrata;
}

void Write(const std::string& text, int x, int y, uint16_t colour, CFont& font = FontProforma12) {
    font.DrawText(text.c_str(), x, y, BackImage, colour);
}
void WriteRight(const std::string& text, int x, int y, uint16_t colour, CFont& font = FontProforma12) {
    font.DrawTextRight(text.c_str(), x, y, BackImage, colour);
}

} // namespace

CBudgetWindow::CBudgetWindow(CPlayerCountry* owner) : CInfoWindow(owner) {
    // Two scales are in use. Army and navy hold the stored fraction itself, 0.1 to 1.0, while the
    // others run from 0 to 1000 and must be multiplied by 0.001 (the tariff also shifted by 500)
    // before they mean a rate.
    for (int i = 0; i < kSliders; ++i) {
        if (i == kArmy || i == kNavy)
            m_Sliders[i] = std::make_unique<CRangeSlider>(0.1f, 1.0f, 1.0f, 0.01f, kEnd, kEnd, kKnob, kBar);
        else
            m_Sliders[i] = std::make_unique<CRangeSlider>(0.0f, 1000.0f, 500.0f, 1.0f, kEnd, kEnd, kKnob, kBar);
    }
    for (int i = 0; i < 12; ++i)
        m_Icons[i] = std::make_unique<CSprite>(std::string("gfx\\interface\\") + kIconFiles[i]);
    for (auto& total : m_Totals) total = std::make_unique<CFilledBoxPanel>(108, 16, nullptr);
    m_Sections[kLoans] = std::make_unique<CBoxPanel>(214, 60, nullptr);
    m_Sections[kDebit] = std::make_unique<CBoxPanel>(214, 107, Text("BUDGET_DEBIT"));
    m_Sections[kCredit] = std::make_unique<CBoxPanel>(214, 140, Text("BUDGET_CREDIT"));
    m_Sections[kMaintenance] = std::make_unique<CBoxPanel>(214, 70, nullptr);
    m_Sections[kTariffSection] = std::make_unique<CBoxPanel>(214, 42, Text("BUDGET_TARIFF"));
    m_Sections[kUnused] = std::make_unique<CBoxPanel>(214, 28, nullptr);
    m_Sections[kAccount] = std::make_unique<CBoxPanel>(214, 40, Text("BUDGET_ACCOUNT"));
    m_Repay = std::make_unique<CTextButton>(Text("BUDGET_REPAY"), &FontProformaB12, 108);
    Layout();
}

CBudgetWindow::~CBudgetWindow() = default;

CCountry* CBudgetWindow::Country() const { return m_Owner; }

void CBudgetWindow::Layout() {
    // Draw uses the same shift of 12, which keeps sliders and labels in line; the tax rows are
    // placed from y itself in both methods.
    const int t = y + 12;
    // Rows are 23 pixels apart, so the rich slider lies at y + 99, with its label 17 pixels higher
    // at y + 82 in Draw.
    for (int i = 0; i < 3; ++i) m_Sliders[kPoor + i]->SetPosition(x + 50, y + 53 + 23 * i);
    for (int k = 0; k < 4; ++k) m_Sliders[kEducation + k]->SetPosition(x + 50, t + 184 + 23 * k);
    m_Sliders[kArmy]->SetPosition(x + 50, t + 288);
    m_Sliders[kNavy]->SetPosition(x + 50, t + 311);
    m_Sliders[kTariff]->SetPosition(x + 50, t + 390);
    m_Repay->SetPosition(x + 166 - m_Repay->GetFrameWidth() / 2, t + 488);
}

// Army and navy are left out because OnOpen gives them no party limits. Limits and values are not
// read again here; OnOpen does that.
void CBudgetWindow::RefreshSliders() {
    for (int i : {kTariff, kPoor, kMiddle, kRich, kEducation, kPolice, kSocial, kDefence}) m_Sliders[i]->knob->Enable();
}

int CBudgetWindow::OnOpen() {
    CCountry* c = Country();
    if (c) {
        CRangeSlider& tariff = *m_Sliders[kTariff];
        // Maps a tariff of -1 to 1 onto 0 to 1000: 0.2 gives 600. The limits are fractions of the
        // scale instead, so a party maximum of 0.2 becomes 0.6.
        tariff.value = (c->tariff + 1.0f) * 500.0f;
        tariff.lowLimit = (c->GetPartyMinTariff() + 1.0f) / 2.0f;
        tariff.highLimit = (c->GetPartyMaxTariff() + 1.0f) / 2.0f;

        const float rates[3] = {c->poorTax, c->middleTax, c->richTax};
        for (int i = 0; i < 3; ++i) {
            CRangeSlider& s = *m_Sliders[kPoor + i];
            // A rate of 0.35 opens at 350 even when the party maximum is 0.3, unlike spending,
            // which is pulled into its band below.
            s.value = rates[i] * 1000.0f; // not moved into the band
            s.lowLimit = c->GetPartyMinTaxRate();
            s.highLimit = c->GetPartyMaxTaxRate();
        }

        // Rows follow the order of the sliders from kEducation on and of c->spending. Education
        // and police may use the whole scale; the ruling party bounds social and defence spending.
        const float bands[4][2] = {{0.0f, 1.0f},
                                   {0.0f, 1.0f},
                                   {c->GetPartyMinSocialSpending(), c->GetPartyMaxSocialSpending()},
                                   {c->GetPartyMinDefenceSpending(), c->GetPartyMaxDefenceSpending()}};
        for (int k = 0; k < 4; ++k) {
            CRangeSlider& s = *m_Sliders[kEducation + k];
            s.lowLimit = bands[k][0];
            s.highLimit = bands[k][1];
            s.value = c->spending[k] * 1000.0f;
            // Stored spending of 0.8 under a maximum of 0.5 goes from 800 to 500, and closing then
            // posts 0.5 even if the player touched nothing. The minimum is applied last, so it
            // wins should the two limits cross.
            if (s.value > s.highLimit * 1000.0f) s.value = s.highLimit * 1000.0f;
            if (s.value < s.lowLimit * 1000.0f) s.value = s.lowLimit * 1000.0f;
        }
        // Copied without scaling, because these two sliders work on the stored fraction.
        m_Sliders[kArmy]->value = c->landMaintenance;
        m_Sliders[kNavy]->value = c->navalMaintenance;
    }
    // Runs even without a country. Stored maintenance of 0.05 is lifted to the slider's minimum of
    // 0.1, and that is what OnClose would post.
    for (auto& s : m_Sliders) s->value = std::clamp(s->value, s->minimum, s->maximum);
    Layout();
    if (m_Owner) m_Owner->SetTitleText(Text("BUDGET_HEADER"));
    return 0;
}

// Posts the settings whether or not they were changed. Without a country there is nobody to post
// them to, and the slider values are dropped.
void CBudgetWindow::OnClose() {
    CCountry* c = Country();
    if (!c) return;
    auto share = [this](int i) { return m_Sliders[i]->value * 0.001f; };
    // The arguments run from rich to poor, the reverse of the slider order.
    c->PostSetTaxRates(share(kRich), share(kMiddle), share(kPoor));
    c->PostSetSpending(share(kEducation), share(kPolice), share(kSocial), share(kDefence));
    // Undoes the mapping of OnOpen: 600 less 500 is 100, times 0.002 gives a tariff of 0.2.
    c->PostSetTariff((m_Sliders[kTariff]->value - 500.0f) * 0.002f);
    c->PostSetMaintenance(m_Sliders[kArmy]->value, m_Sliders[kNavy]->value);
    c->ComputeReformUpkeep();
}

// Offers the event to one control after another until one takes it, and to the base window last.
// Layout comes first so that hits are tested at the window's present position.
int CBudgetWindow::HandleEvent(CZUEvent* message) {
    Layout();
    int answer = kEventNotTaken;
    for (int i : {kPoor, kMiddle, kRich, kEducation, kPolice, kSocial, kDefence, kTariff}) {
        answer = m_Sliders[i]->HandleEvent(message);
        if (answer != kEventNotTaken) break;
    }
    CCountry* c = Country();
    // Enabled first and then disabled if need be, so the button recovers by itself once repayment
    // becomes possible.
    m_Repay->Enable();
    if (!c || !c->CanRepayLoan()) DisableButton(*m_Repay);
    // The button sees the event only if no slider above took it, so clicked is read just after the
    // button has handled this event.
    if (answer == kEventNotTaken) {
        answer = m_Repay->HandleEvent(message);
        if (m_Repay->clicked && c) c->PostRepayLoan();
    }
    if (answer == kEventNotTaken) answer = m_Sliders[kArmy]->HandleEvent(message);
    if (answer == kEventNotTaken) answer = m_Sliders[kNavy]->HandleEvent(message);
    if (answer == kEventNotTaken) answer = CInfoWindow::HandleEvent(message);
    return answer;
}

// Without a country the result stays at its zero defaults. Although const, the method writes to
// the country for a moment to obtain the upkeep figures.
CBudgetWindow::SFigures CBudgetWindow::ComputeFigures() const {
    SFigures f;
    CCountry* c = Country();
    if (!c) return f;
    const float efficiency = TaxEfficiency(*c);
    // A slider at 300 with efficiency 0.5, a base of 1000 and a modifier of 1 yields 0.3 * 0.5 *
    // 1000 = 150.
    for (int i = 0; i < 3; ++i)
        f.classIncome[i] = m_Sliders[kPoor + i]->value * 0.001f * efficiency * ClassBase(*c, i) * ClassModifier(*c, i);
    // One thirtieth counts as a day's income, so bonds of 60 add 2.0.
    f.stateBonds = c->stateBonds / 30.0f;
    f.incomeTotal = f.classIncome[0] + f.classIncome[1] + f.classIncome[2] + f.stateBonds;
    // Imports come from the ledger of the day before and do not react to the sliders; with no
    // ledger they stay 0.
    if (const CLedger* ledger = c->GetLedger()) f.imports = ledger->previousDayExpense[EXPENSE_IMPORT];
    const float bases[4] = {c->EducationCost(), c->CrimeFightingCost(), c->SocialSpendingCost(), c->DefenceCost()};
    for (int k = 0; k < 4; ++k) f.spendingCost[k] = m_Sliders[kEducation + k]->value * 0.001f * bases[k];
    // The upkeep at the slider's level; the stored level is put back at once.
    const float land = c->landMaintenance, naval = c->navalMaintenance;
    // LandUpkeep takes no level as an argument, so the slider's level has to stand in the country
    // while it runs. Without the restore, merely drawing the window would change the country's
    // maintenance.
    c->landMaintenance = m_Sliders[kArmy]->value;
    f.armyUpkeep = c->LandUpkeep();
    c->landMaintenance = land;
    c->navalMaintenance = m_Sliders[kNavy]->value;
    f.navyUpkeep = c->NavalUpkeep();
    c->navalMaintenance = naval;
    // A year of 360 days: a loan of 3600 at a rate of 0.05 costs 180 a year, or 0.5 a day.
    f.interest = c->loan * c->loanInterestRate / 360.0f;
    f.expenseTotal = f.imports + f.spendingCost[0] + f.spendingCost[1] + f.spendingCost[2] + f.spendingCost[3] +
                     f.armyUpkeep + f.navyUpkeep + f.interest;
    // Can be negative: a slider at 400 means a tariff of -0.2, which lowers the net figure.
    f.tariffIncome = (m_Sliders[kTariff]->value - 500.0f) * 0.002f * c->tariffBase * c->tariffEff;
    // The tariff is added here and not in incomeTotal, so the total drawn in the income section
    // leaves it out.
    f.net = f.incomeTotal + f.tariffIncome - f.expenseTotal;
    return f;
}

int CBudgetWindow::Draw(int pass) {
    CInfoWindow::Draw(pass);
    CCountry* c = Country();
    if (!c) return 0;
    Layout();
    // Computed once per draw, so the rows and their totals come from the same slider positions.
    const SFigures f = ComputeFigures();
    const int t = y + 12;
    const uint16_t black = Black(), white = White(), grey = Grey();
    auto place = [](CSprite& s, int px, int py) {
        s.SetPosition(px, py);
        s.Draw(0);
    };

    // Income.
    place(*m_Sections[kDebit], x + 16, y + 20);
    Line(x + 182, y + 26, x + 182, y + 130, grey);
    for (int i = 0; i < 3; ++i) {
        place(*m_Icons[kIconPoor + i], x + 26, y + 36 + 23 * i);
        Write(Text(kClassLabels[i]), x + 50, y + 36 + 23 * i, black);
        // A slider value of 250 is a rate of 0.25 and is shown as 25.00%.
        WriteRight(FormatText("%.2f%%", m_Sliders[kPoor + i]->value * 0.1f), x + 178, y + 35 + 23 * i, grey);
        m_Sliders[kPoor + i]->Draw(pass);
        Write(FormatText("%.1f", f.classIncome[i]), x + 186, y + 51 + 23 * i, white);
    }
    Write(Text("DEB_STATEBONDS"), x + 50, t + 97, black);
    Write(FormatText("%.1f", f.stateBonds), x + 186, t + 97, white);
    place(*m_Totals[0], x + 112, t + 110);
    WriteRight(FormatText("%.1f$", f.incomeTotal), x + 216, t + 113, white);

    // Expenses.
    place(*m_Sections[kCredit], x + 16, t + 128);
    Line(x + 182, t + 134, x + 182, t + 322, grey);
    place(*m_Icons[kIconImports], x + 26, t + 144);
    Write(Text("COTIW_IMPORT"), x + 50, t + 148, black);
    Write(FormatText("%.1f", f.imports), x + 186, t + 148, white);
    for (int k = 0; k < 4; ++k) {
        // The top of the slider's row, equal to the position Layout gives it; icon and label sit
        // above it.
        const int p = t + 184 + 23 * k;
        place(*m_Icons[kIconEducation + k], x + 26, p - 17);
        Write(Text(kSpendingLabels[k]), x + 50, p - 15, black);
        m_Sliders[kEducation + k]->Draw(pass);
        Write(FormatText("%.1f$", f.spendingCost[k]), x + 186, p, white);
    }
    place(*m_Sections[kMaintenance], x + 16, t + 267);
    place(*m_Icons[kIconArmy], x + 26, t + 271);
    Write(Text("ACC_LANDMAIN"), x + 50, t + 273, black);
    m_Sliders[kArmy]->Draw(pass);
    Write(FormatText("%.2f$", f.armyUpkeep), x + 186, t + 288, white);
    place(*m_Icons[kIconNavy], x + 26, t + 294);
    Write(Text("ACC_NAVALMAIN"), x + 50, t + 296, black);
    m_Sliders[kNavy]->Draw(pass);
    Write(FormatText("%.2f$", f.navyUpkeep), x + 186, t + 311, white);
    place(*m_Icons[kIconInterest], x + 26, t + 317);
    Write(Text("ACC_INTERESTES"), x + 50, t + 321, black);
    Write(FormatText("%.1f", f.interest), x + 186, t + 321, white);
    place(*m_Totals[1], x + 112, t + 334);
    WriteRight(FormatText("%.1f$", f.expenseTotal), x + 216, t + 337, white);

    // Tariff.
    place(*m_Sections[kTariffSection], x + 16, t + 362);
    Line(x + 182, t + 368, x + 182, t + 402, grey);
    place(*m_Icons[kIconTariff], x + 26, t + 377);
    // Minus, zero and plus mark the slider's scale: 500, the middle, is no tariff, and income
    // turns negative to the left of it.
    Write("-", x + 56, t + 377, black);
    FontProformaB12.DrawTextCentred("0", x + 114, t + 377, BackImage, white);
    WriteRight("+", x + 176, t + 377, black);
    m_Sliders[kTariff]->Draw(pass);
    WriteRight(FormatText("%.1f", f.tariffIncome), x + 216, t + 388, white);

    // The net figure.
    FontCorvanell30.DrawTextRightShadowed(FormatText("%.1f$", f.net).c_str(), x + 216, t + 421, BackImage, white);
    Write(Text("BUDGET_GROSS"), x + 26, t + 426, black);

    // Loans.
    place(*m_Sections[kLoans], x + 16, t + 456);
    place(*m_Totals[2], x + 112, t + 463);
    WriteRight(FormatText("%.1f$", c->loan), x + 216, t + 464, white);
    Write(Text("BUDGET_LOANS"), x + 26, t + 466, black);
    Write(Text("BIW_INTEREST"), x + 32, t + 486, grey);
    Write(FormatText("%.1f%%", c->loanInterestRate * 100.0f), x + 32, t + 499, black);
    // The same test as in HandleEvent, repeated so that a change in the loan shows without waiting
    // for an event.
    m_Repay->Enable();
    if (!c->CanRepayLoan()) DisableButton(*m_Repay);
    m_Repay->Draw(pass);

    // Cash.
    place(*m_Sections[kAccount], x + 16, t + 525);
    WriteRight(Text("FUND_DEV"), x + 108, t + 545, black);
    Write(FormatText("%.1f$", c->cash), x + 116, t + 545, white);
    return 0;
}

const char* CBudgetWindow::GetInstantTooltip(int px, int py) {
    CCountry* c = Country();
    if (!c) return nullptr;
    Layout();
    for (int i = 0; i < 3; ++i) {
        if (!m_Sliders[kPoor + i]->HitTest(px, py)) continue;
        // The localised text is itself the format string, so its placeholders must fit the values
        // passed here in number and type.
        return Tooltip(FormatText(Text(kClassTooltips[i]), ClassBase(*c, i)) +
                       FormatText(Text("EFFINCBON"), TaxEfficiency(*c) * 100.0f, ClassModifier(*c, i) * 100.0f));
    }
    if (m_Sliders[kEducation]->HitTest(px, py)) {
        const float level = m_Sliders[kEducation]->value * 0.001f;
        // Uses the slider's level, so the tooltip previews a setting not yet posted. A plus is
        // added for gains only, since a negative number brings its own sign.
        const float literacy = c->LiteracyChangeRate(level);
        return Tooltip(FormatText(Text("ACC_EDU_IRO"), c->ComputeResearchRate(level), literacy > 0.0f ? "+" : "",
                                  literacy * 100.0f));
    }
    if (m_Sliders[kPolice]->HitTest(px, py)) return Tooltip(Text("ACC_POL_IRO"));
    if (m_Sliders[kSocial]->HitTest(px, py))
        return Tooltip(FormatText(Text("ACC_SOC_IRO"), c->SocialSpendingCost() * 0.5f));
    if (m_Sliders[kDefence]->HitTest(px, py)) return Tooltip(Text("ACC_DEF_IRO"));
    if (m_Sliders[kTariff]->HitTest(px, py)) return Tooltip(Text("TARIFF_IRO"));
    if (m_Sliders[kArmy]->HitTest(px, py)) return Tooltip(Text("LANDMAIN_IRO"));
    if (m_Sliders[kNavy]->HitTest(px, py)) return Tooltip(Text("NAVALMAIN_IRO"));
    if (m_Repay->HitTest(px, py))
        return Tooltip(FormatText(Text("PAYLOAN_IRO2"), 100.0f, c->loanRepaymentEff * 100.0f));
    return nullptr;
}

// The ten sliders share one hint; the repay button has no delayed text.
const char* CBudgetWindow::GetDelayedTooltip(int px, int py) {
    Layout();
    for (auto& s : m_Sliders)
        if (s->HitTest(px, py)) return Tooltip(Text("SLIDER_INFO"));
    return nullptr;
}
