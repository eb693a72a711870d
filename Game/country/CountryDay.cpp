// The country's day: war exhaustion, diplomatic points, elections, taxes,
// interest, production, fleet repair, leader deaths, research, upkeep, the
// pops, loans and bankruptcy, then the automation of the player or the
// computer. Steps that decide something for everybody run only where the
// simulation runs; everything else runs alike on every machine.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "core/CommandEvents.h"
#include "core/MessageHooks.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "country/CountrySimulation.h"
#include "country/Revolts.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/Unit.h"
#include "session/Game.h"
#include "session/EventDatabaseHooks.h"
#include "world/Building.h"
#include "world/BuildingTypes.h"
#include "world/Country.h"
#include "world/CountryServices.h"
#include "world/CountryTag.h"
#include "world/Development.h"
#include "world/EconomyMisc.h"
#include "world/Ledger.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/State.h"
#include "world/Technology.h"

namespace {

// Message kinds of the notices shown to the local player.
constexpr int kNoticeExpansionFinished = 5; // EXPANDFIN
constexpr int kNoticeFactoryFinished = 6;   // FACFIN
constexpr int kNoticeUnitFinished = 9;      // UFIN
constexpr int kNoticeTechFinished = 11;     // TECHFINISHED
constexpr int kNoticeBankrupt = 15;         // BANKRUPT
constexpr int kNoticeBankruptOther = 16;    // BANKRUPTOTHER
constexpr int kNoticeCampaignStart = 66;    // CAMPAIGNSTART
constexpr int kSoundTechFinished = 41;
constexpr int kSoundLandUnitFinished = 35;
constexpr int kSoundNavalUnitFinished = 36;
constexpr float kLoanSize = 100.0f;

CountryTraceSink g_Trace = nullptr;
SCountryStages g_Stages;

void Trace(const char* line) {
    if (g_Trace)
        g_Trace(line);
    else
        NullLog("%s", line);
}

bool IsComputer(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_COMPUTER;
}

bool IsLocal(const CCountry& c) {
    return GetControllerKind(c.GetIndex()) == CONTROLLER_LOCAL_HUMAN;
}

// The kill message of a leader, to every machine.
void BroadcastKillLeader(const CCountry& c, const CObjectId& leader) {
    BroadcastEvent(new CObjectIdEvent(kEventKillLeader, c.GetId(), leader));
}

void StepWarExhaustion(CCountry& c) {
    const CRelationTable* t = c.relationTable;
    if (t && t->IsInRealWar())
        c.SetWarExhaustion(c.warExhaustion + 0.0013888889f);
    else if (!(t && t->IsAtWar()))
        c.SetWarExhaustion(c.warExhaustion - 0.0055555557f);
}

void StepDemobilisation(CCountry& c, bool simulation) {
    const bool atWar = c.IsAtWar();
    if (!atWar && (c.wasAtWar || c.mobilization < 0) && c.mobilization <= 0 && simulation &&
        IsComputer(c))
        c.PostDemobilise();
    c.wasAtWar = atWar;
}

void StepPeaceCleanUp(CCountry& c, bool simulation) {
    if (c.IsAtWar()) return;
    // The delete request reaches the owner's unit-delete handler, which
    // marks the unit as it deletes it, on every machine: the simulating
    // machine alone decides, the others must drop the unit too.
    const bool deletesEmpty = simulation && IsComputer(c);
    // Marks are rare: while no division anywhere has one, the walk only
    // looks for the empty units, and without the deletes it has nothing to do.
    const bool anyMarked = CDivision::DisbandMarkedCount() > 0;
    if (!anyMarked && !deletesEmpty) return;
    for (CUnit* unit : c.units.Walk()) {
        if (!unit || unit->deleted) continue;
        if (anyMarked) {
            std::vector<CDivision*> marked;
            for (CDivision* d : unit->divisions)
                if (d->IsDisbandMarked()) marked.push_back(d);
            for (CDivision* d : marked) {
                unit->RemoveDivision(d);
                delete d;
            }
        }
        if (deletesEmpty && unit->divisions.IsEmpty())
            QueueBroadcastEvent(new CUnitFlagEvent(kEventUnitDelete, c.GetId(), unit->GetId(), 1));
    }
}

void StepElections(CCountry& c, const CDate& today, bool simulation) {
    if (!(c.votingRights != 0 && c.government >= 0 && c.government <= 2)) return;
    const int d = today.DayCount() - c.lastCampaignStart.DayCount();
    const int months = d >= 0 ? d / 30 : -((-d + 29) / 30);
    if (simulation && months < 9 && ((d % 90) + 90) % 90 == c.GetIndex() % 90)
        CallEventDatabase(EVENT_CALL_FIRE_CAMPAIGN, c.GetIndex(), 0);
    if (simulation && d == 270) {
        c.PostHoldElection();
        return;
    }
    if (d >= 1710) {
        if (IsLocal(c)) ShowCountryNotice(kNoticeCampaignStart, c.GetIndex(), "", "");
        if (simulation) c.PostCallElection();
    }
}

void StepTaxes(CCountry& c) {
    float e = c.taxEff;
    if (c.primitive) e *= Economy().primitive;
    c.AddIncome(INCOME_TAX_RICH, c.rich * c.richTax * c.richStrata * e);
    c.AddIncome(INCOME_TAX_POOR, c.poor * c.poorTax * c.poorStrata * e);
    c.AddIncome(INCOME_TAX_MIDDLE, c.middle * c.middleTax * c.middleStrata * e);
    c.AddIncome(INCOME_STATE_BONDS, c.bondSaleMod * c.stateBonds / 30.0f);
    float interest = c.loan * c.loanInterestRate / 360.0f;
    if (!(interest >= 0.0f)) interest = 0.0f;
    c.AddExpense(EXPENSE_INTEREST, interest);
}

void StepProduction(CCountry& c, CZUEvent* message) {
    // Slot 0 keeps what it holds.
    std::fill(std::begin(c.produced) + 1, std::end(c.produced), 0.0f);
    std::fill(std::begin(c.needed) + 1, std::end(c.needed), 0.0f);
    std::fill(std::begin(c.used) + 1, std::end(c.used), 0.0f);
    // Production changes no country's accepted cultures: each worker's
    // productivity asks once per culture whether the country accepts it.
    popsupport::BeginAcceptedCultureCache(c);
    const SProductionDay day(c);
    // Production changes no controlled list: the kept provinces of the list
    // are walked. The provinces and their buildings lie scattered: each is
    // asked for some steps ahead of its turn, the province first, then its
    // building, then the building's kept workers.
    const std::vector<CProvince*>& controlled = ControlledProvincesOf(c);
    const std::size_t n = controlled.size();
    constexpr std::size_t kProvinceAhead = 12;
    constexpr std::size_t kBuildingAhead = 6;
    constexpr std::size_t kWorkersAhead = 2;
    for (std::size_t i = 0; i < n && i < kProvinceAhead; ++i) {
        __builtin_prefetch(&controlled[i]->owner);
        __builtin_prefetch(&controlled[i]->classCounts);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kProvinceAhead < n) {
            // The states' day reads the kept class counts of the same
            // provinces after this walk.
            __builtin_prefetch(&controlled[i + kProvinceAhead]->owner);
            __builtin_prefetch(&controlled[i + kProvinceAhead]->classCounts);
        }
        if (i + kBuildingAhead < n)
            if (const CBuilding* b = controlled[i + kBuildingAhead]->resourceBuilding) b->PrefetchDayFields();
        if (i + kWorkersAhead < n)
            if (const CBuilding* b = controlled[i + kWorkersAhead]->resourceBuilding) b->PrefetchKeptWorkers();
        CProvince* p = controlled[i];
        if (p->resourceBuilding && p->owner == &c) p->resourceBuilding->ProduceDay(c, p, day);
    }
    for (CState* state : c.states.Walk())
        if (state) state->OnDay(message, &day);
    popsupport::EndAcceptedCultureCache();
}

void StepFleetsAndLeaders(CCountry& c, const CDate& today, bool simulation) {
    std::vector<CObjectId> dead;
    for (CUnit* unit : c.units) {
        if (!unit) continue;
        if (unit->IsNavy()) {
            const CProvince* p = unit->GetProvince();
            const float ships = static_cast<float>(unit->DivisionCount());
            if (p && !p->IsWater() && unit->TotalStrength() < 100.0f * ships) {
                const float gain = p->navalBaseLevel > 0
                                       ? 0.5f + 0.1f * static_cast<float>(p->navalBaseLevel)
                                       : 0.5f;
                for (CDivision* d : unit->divisions) {
                    const float most = d->MaxStrength();
                    if (d->strength < most) d->strength = std::fmin(d->strength + gain, most);
                }
            }
        }
        if (simulation && unit->assignedLeader && today.IsAfter(unit->assignedLeader->deathDate) &&
            !unit->battle)
            dead.push_back(unit->assignedLeader->GetId());
    }
    if (simulation)
        for (const CLeader* leader : c.leaders)
            if (leader && leader->deathDate.Compare(today) < 0) dead.push_back(leader->GetId());
    for (const CObjectId& id : dead)
        BroadcastKillLeader(c, id);
}

void StepFinishedBuildings(CCountry& c, const CDate& today) {
    if (!IsLocal(c)) return;
    for (const CState* state : c.states)
        for (const CBuilding* b : state->factories) {
            if (b->completionDate.Compare(today) != 0) continue;
            const char* name = BuildingTypeName(b->type);
            const CProvince* first = FindProvince(state->GetFirstProvinceId());
            ShowCountryNotice(b->level > 1.0f ? kNoticeExpansionFinished : kNoticeFactoryFinished,
                              c.GetIndex(), name ? name : "", first ? first->GetName() : "");
        }
}

void OnResearchComplete(CCountry& c, CTechnology& tech) {
    if (!IsLocal(c)) return;
    PlayCountrySound(kSoundTechFinished);
    ShowCountryNotice(kNoticeTechFinished, c.GetIndex(), tech.GetName(), "");
}

void StepFinishedUnits(CCountry& c) {
    if (!IsLocal(c)) return;
    for (const CDevelopment* r : c.developments) {
        if (!r || !r->IsDueToday()) continue;
        ShowCountryNotice(kNoticeUnitFinished, c.GetIndex(), r->GetName(), "");
        PlayCountrySound(r->IsLandUnit() ? kSoundLandUnitFinished : kSoundNavalUnitFinished);
    }
}

void StepBankruptcy(CCountry& c, const CDate& today) {
    const int index = c.GetIndex();
    if (index == 0 || index == kCountryRebels || !c.ledger) return;
    const CLedger& l = *c.ledger;
    const float x = l.previousDayExpense[EXPENSE_INTEREST];
    float limit = l.lastYearIncomeTotal * 4.0f / 360.0f;
    if (l.lastYearIncomeTotal == 0.0f && l.lastYearExpenseTotal < 0.1f) limit = 10.0f * x;
    if (!(x > limit && c.cash <= 100.0f)) return;
    if (IsLocal(c))
        ShowCountryNotice(kNoticeBankrupt, index, "", "");
    else
        ShowCountryNotice(kNoticeBankruptOther, index, c.GetName(), "");
    c.loan = 0.0f;
    c.prestige -= 5.0f * static_cast<float>(c.ownedProvinces.GetCount()) + 300.0f;
    if (IsComputer(c)) return;
    for (float& s : c.stock)
        s = 0.0f;
    for (CState* state : c.states) {
        std::vector<CBuilding*> dismantled;
        for (CBuilding* b : state->factories)
            if (b->GetId().id % 4 == today.day % 4) dismantled.push_back(b);
        for (CBuilding* b : dismantled) {
            b->ReleaseWorkers();
            state->factories.Remove(b);
            delete b;
        }
    }
}

void StepAutomation(CCountry& c) {
    const int kind = GetControllerKind(c.GetIndex());
    if (kind == CONTROLLER_LOCAL_HUMAN) {
        Trace("Auto Stuff Starts\n");
        if (g_Stages.playerAutomation) g_Stages.playerAutomation(c);
        Trace("Auto Stuff Ends\n");
    } else if (kind == CONTROLLER_COMPUTER) {
        if (g_Stages.computerEconomy) g_Stages.computerEconomy(c);
    }
}

} // namespace

void SetCountryTraceSink(CountryTraceSink sink) {
    g_Trace = sink;
}

SCountryStages& CountryStages() {
    return g_Stages;
}

void TakeAutomaticLoans(CCountry& c) {
    if (!(c.cash < 0.0f)) return;
    // The count of loans of 100 that bring the cash to 0 or above, in one
    // step: a loop of additions stops changing a float far below zero.
    const double n = std::ceil(-static_cast<double>(c.cash) / kLoanSize);
    const double amount = n * kLoanSize;
    c.cash = static_cast<float>(static_cast<double>(c.cash) + amount);
    c.loan = static_cast<float>(static_cast<double>(c.loan) + amount);
    c.stateBonds = 0.0f;
}

int CountryOnDay(CCountry& c, CZUEvent* message) {
    const bool simulation = HookSimulationAllowed();
    const CDate today = popsupport::Today();

    Trace("Day Stuff starts\n");
    // The day walks the units several times, the first time soon: their
    // first lines are asked for in one go, so that the waits overlap.
    for (const CUnit* unit : c.units)
        if (unit) {
            __builtin_prefetch(&unit->deleted);
            __builtin_prefetch(&unit->divisions);
        }
    c.ClampBudgetSliders();
    c.UpdateCapital();
    StepWarExhaustion(c);
    c.influence = std::fmin(std::fmax(c.influence + c.DiplomaticPointsPerDay(), 0.0f), 10.0f);
    StepDemobilisation(c, simulation);
    StepPeaceCleanUp(c, simulation);
    c.transports += c.GetTransportGrowth() / 30.0f;
    StepElections(c, today, simulation);
    for (int& n : c.buildingLevels)
        n = 0;
    for (int& n : c.buildingsUnderConstruction)
        n = 0;
    StepTaxes(c);
    StepProduction(c, message);
    StepFleetsAndLeaders(c, today, simulation);
    StepFinishedBuildings(c, today);
    if (!c.researchProjects.IsEmpty()) AdvanceTechProjects(c, today, &OnResearchComplete);
    if (simulation) c.UpdateCorruptionBuildings();
    c.BookUnitUpkeep();
    StepFinishedUnits(c);
    c.DailyPopAndBudgetStep();
    if (c.ledger) c.ledger->CloseDay();
    c.PassToUnitsAndRelations(message);
    if (simulation && g_Stages.revoltStep) g_Stages.revoltStep(c);
    TakeAutomaticLoans(c);
    c.UpdatePoolCaps();
    if (g_Stages.computeGoodsNeeds) g_Stages.computeGoodsNeeds(c);
    StepBankruptcy(c, today);
    if (g_Stages.chooseAIMode) g_Stages.chooseAIMode(c);
    StepAutomation(c);
    if (simulation) CallEventDatabase(EVENT_CALL_ROLL_INVENTION, c.GetIndex(), 0);
    const float worth = c.cash - c.loan;
    c.netWorthRising = c.lastNetWorth < worth;
    c.lastNetWorth = worth;
    // The war and peace dates follow the day here as well as on the loop
    // tick: the loop tick comes with the frames of each machine, and a save
    // made between the day and the next frame must hold the same dates on
    // every machine.
    if (c.IsAtWar())
        c.warDate = today;
    else
        c.lastPeace = today;
    Trace("Day Stuff ends\n");
    return kEventNotTaken;
}
