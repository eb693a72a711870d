// The province's game messages: the day, month and loop steps, battles,
// constructions, forts, canal, capital, projects and goods.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/MessageHooks.h"
#include "core/NamedObject.h"
#include "core/Utilities.h"
#include "core/ZUEvent.h"
#include "military/Relation.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/Goods.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

namespace {

enum ProvinceMessage : int {
    kMsgDay = 23,
    kMsgMonth = 24,
    kMsgLoop = 26,
    kMsgAnimation = 27,
    kMsgCombatCreate = 28,
    kMsgCombatDelete = 29,
    kMsgFortDamage = 40,
    kMsgGameStarted = 73,
    kMsgColonialProject = 106,
    kMsgExpireConstruction = 119,
    kMsgOpenCanal = 132,
    kMsgRevoltRisk = 246,
    kMsgSetCapital = 247,
    kMsgRailroad = 293,
    kMsgNavalBase = 294,
    kMsgChangeGoods = 336,
    kMsgChangeAmount = 337,
};

constexpr int kPopTypeAristocrats = 0;
constexpr int kPopTypeCapitalists = 3;

CDate Today() {
    const CDate* d = HookCurrentDate();
    return d ? *d : CDate();
}

// trunc(base + delta) for an int field, kept within the int range; a value
// that is not a number changes nothing.
int AddTruncated(int base, float delta) {
    if (!std::isfinite(delta)) return base;
    const double v = std::trunc(static_cast<double>(base) + static_cast<double>(delta));
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483647.0) return -2147483647;
    return static_cast<int>(v);
}

int ReduceFort(int level, int damage) {
    const long long v = static_cast<long long>(level) - damage;
    return v < 0 ? 0 : v > 99 ? 99 : static_cast<int>(v);
}

} // namespace

// ---- Steps ---------------------------------------------------------------------------

namespace {

void RecomputeClassSizes(CProvince& p) {
    const CProvinceHooks& h = ProvinceHooks();
    p.aristocratSize = 0.0f;
    p.capitalistSize = 0.0f;
    if (!h.popType || !h.popSize) return;
    for (CPop* pop : p.pops) {
        const int type = h.popType(pop);
        if (type == kPopTypeAristocrats) p.aristocratSize += h.popSize(pop);
        if (type == kPopTypeCapitalists) p.capitalistSize += h.popSize(pop);
    }
}

void Call(CProvinceHooks::Step step, CProvince& p) {
    if (step) step(p);
}

// Which of the province's periodic steps fall on the day: the day and the
// province's number agree modulo 15 (assimilation, migration), modulo 10
// (tax pressure) and modulo 30 (migration abroad rather than at home).
struct SDayTurns {
    bool fifteen;
    bool ten;
    bool thirty;
};

SDayTurns TurnsOf(int day, int id) {
    return {day % 15 == id % 15, day % 10 == id % 10, day % 30 == id % 30};
}

void DayStep(CProvince& p, const CProvinceHooks& h, SDayTurns turns) {
    p.SiegeStep();
    Call(h.adjustWorkerClasses, p);
    if (turns.fifteen) Call(h.assimilationStep, p);
    if (turns.ten) Call(h.taxPressureStep, p);
    if (p.popsChanged) Call(h.mergeSmallPops, p);
    if (p.project) Call(h.completeProjectIfDue, p);

    if (!p.owner) {
        // A trade post brings its claimant a share of the province's goods.
        if (p.claim == kClaimTradePost && p.goods > 0 && p.goods < kGoodsCount) {
            if (CCountry* claimant = GetCountryByIndex(p.claimant))
                claimant->produced[p.goods] += static_cast<float>(p.amount) * 0.01f;
        }
    } else {
        // People move twice a month, 15 days apart: abroad on the day that
        // also matches modulo 30, within the country on the other.
        if (turns.fifteen) {
            if (turns.thirty)
                Call(h.emigrate, p);
            else
                Call(h.migrate, p);
        }
        // Only an installed announcement asks who runs the owner.
        if (h.announceResourceBuilding && p.resourceBuilding && p.owner->IsLocalHuman())
            h.announceResourceBuilding(p);
    }

    // The sustainability counter runs toward 0; every 180 days of it move
    // the sustainability one point.
    if (p.lifeSustainabilityMod > 0) {
        --p.lifeSustainabilityMod;
        if (p.lifeSustainabilityMod % 180 == 0) --p.lifeSustainability;
    } else if (p.lifeSustainabilityMod < 0) {
        ++p.lifeSustainabilityMod;
        if (p.lifeSustainabilityMod % 180 == 0) ++p.lifeSustainability;
    }

    if (p.claim != kClaimNone && h.checkProvinceRevolt) {
        if (CCountry* claimant = GetCountryByIndex(p.claimant)) h.checkProvinceRevolt(*claimant, p);
    }
}

void MonthStep(CProvince& p) {
    const CProvinceHooks& h = ProvinceHooks();
    Call(h.adjustWorkerClasses, p);
    RecomputeClassSizes(p);
    Call(h.growPops, p);
    if (p.owner && h.chooseInvestmentTarget && h.popType) {
        for (CPop* pop : p.pops.Walk())
            if (h.popType(pop) == kPopTypeCapitalists) h.chooseInvestmentTarget(pop, p.owner);
    }
    Call(h.capitalistInvestment, p);
    Call(h.recomputeBorderWeight, p);
}

void PassToConstructions(CProvince& p, CZUEvent* message) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!h.constructionHandle) return;
    for (CConstruction* c : p.constructions.Walk()) h.constructionHandle(c, message);
}

// Whether the loop tick changes anything in the province: what LoopStep and
// the resource building made on any message look at.
bool NeedsLoopTick(const CProvince& p) {
    return !p.constructions.IsEmpty();
}

// A province with an owner and no resource building (a colony of a loaded
// game: its first owner made none) makes one at a point that is the same on
// every machine: the day, the game start or a message sent to the province
// itself. Not at a frame's loop tick, an animation tick or the player's
// input, which each machine has at its own moments: the building takes the
// next building number and the idle pops of that moment.
bool MakesMissingResourceBuilding(const CZUEvent& message) {
    return message.GetId() == kMsgDay || message.GetId() == kMsgGameStarted || message.GetRecipient() != kGameId;
}

// The frame's loop tick only updates the constructions' bars: control goes
// back to the owner at peace before the next day (ReturnProvincesHeldAtPeace),
// as a pass of the frame falls after a different number of days and messages
// on each machine.
void LoopStep(CProvince& p, CZUEvent* message) {
    PassToConstructions(p, message);
}

void GameStarted(CProvince& p) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!p.controller && p.owner) p.SetController(p.owner);
    if (!p.owner && p.controller) p.SetOwner(p.controller);
    // A claim read for a province somebody holds does not stand.
    if (p.controller) p.claim = kClaimNone;
    Call(h.recomputeBorderWeight, p);
    RecomputeClassSizes(p);
}

void ExpireConstruction(CProvince& p, const CObjectId& id) {
    // Only this province's own constructions are looked at, so a stray id
    // can never delete another province's construction.
    const CProvinceHooks& h = ProvinceHooks();
    if (!h.constructionId) return;
    for (auto* n = p.constructions.First(); n; n = CList<CConstruction*>::Next(n)) {
        if (h.constructionId(n->value) == id) {
            CConstruction* c = n->value;
            p.constructions.RemoveNode(n);
            if (h.deleteConstruction) h.deleteConstruction(c);
            return;
        }
    }
}

// Control returns to the owner once owner and controller are at peace.
void ReturnToOwnerAtPeace(CProvince& p) {
    if (p.owner && p.controller && p.owner != p.controller &&
        !p.owner->IsAtWarWith(p.controller->GetIndex()))
        p.SetControllerAndUpdate(p.owner);
}

} // namespace

void ReturnProvincesHeldAtPeace() {
    if (!ProvinceArrayExists()) return;
    for (int id = 1; id <= kProvinceLastId; ++id)
        ReturnToOwnerAtPeace(*GetProvince(id));
}

// ---- The handler ------------------------------------------------------------------------

namespace {

// A province's answer to a message of one id.
using MessageStep = int (*)(CProvince&, CZUEvent*);

int OnDay(CProvince& p, CZUEvent*) {
    DayStep(p, ProvinceHooks(), TurnsOf(Today().day, p.number));
    return kEventNotTaken;
}

int OnMonth(CProvince& p, CZUEvent*) {
    MonthStep(p);
    return kEventNotTaken;
}

int OnLoop(CProvince& p, CZUEvent* message) {
    LoopStep(p, message);
    return kEventNotTaken;
}

int OnAnimation(CProvince& p, CZUEvent* message) {
    const CProvinceHooks& h = ProvinceHooks();
    if (h.animate) h.animate(p, message);
    PassToConstructions(p, message);
    return kEventNotTaken;
}

int OnCombatCreate(CProvince& p, CZUEvent* message) {
    p.CreateCombat(message->GetDate(32), message->GetInt(20), message->GetObjectId(24));
    return kEventNotTaken;
}

int OnCombatDelete(CProvince& p, CZUEvent* message) {
    p.RemoveCombat(message->GetObjectId(24));
    return kEventNotTaken;
}

int OnFortDamage(CProvince& p, CZUEvent* message) {
    p.landFort = ReduceFort(p.landFort, message->GetInt(20));
    p.coastalFort = ReduceFort(p.coastalFort, message->GetInt(24));
    return kEventNotTaken;
}

int OnGameStarted(CProvince& p, CZUEvent*) {
    GameStarted(p);
    return kEventNotTaken;
}

int OnColonialProject(CProvince& p, CZUEvent* message) {
    const CProvinceHooks& h = ProvinceHooks();
    if (h.colonialProject)
        h.colonialProject(p, message->GetInt(20), message->GetInt(32), message->GetByte(36) != 0);
    return kEventNotTaken;
}

int OnExpireConstruction(CProvince& p, CZUEvent* message) {
    ExpireConstruction(p, message->GetObjectId(20));
    return kEventTaken;
}

int OnOpenCanal(CProvince& p, CZUEvent*) {
    p.canal = true;
    if (const CProvinceHooks& h = ProvinceHooks(); h.recolourMap) h.recolourMap();
    return kEventNotTaken;
}

int OnRevoltRisk(CProvince& p, CZUEvent* message) {
    const int risk = AddTruncated(p.revoltRisk, message->GetFloat(20));
    p.revoltRisk = risk < 0 ? 0 : risk;
    return kEventTaken;
}

int OnSetCapital(CProvince& p, CZUEvent*) {
    // Without an owner there is no capital to move.
    if (p.owner) {
        p.owner->capital = p.number;
        p.owner->operationalCentre = p.number;
    }
    return kEventTaken;
}

int OnRailroad(CProvince& p, CZUEvent* message) {
    const CProvinceHooks& h = ProvinceHooks();
    if (h.railroadProject) h.railroadProject(p, message->GetByte(24) != 0, message->GetByte(25) != 0);
    return kEventNotTaken;
}

int OnNavalBase(CProvince& p, CZUEvent* message) {
    const CProvinceHooks& h = ProvinceHooks();
    if (h.navalBaseProject) h.navalBaseProject(p, message->GetByte(24) != 0);
    return kEventNotTaken;
}

int OnChangeGoods(CProvince& p, CZUEvent* message) {
    const int value = message->GetInt(20);
    if (value < 0 || value >= kGoodsCount) {
        NullLog("Province %d: goods %d out of range ignored\n", p.number, value);
        return kEventNotTaken;
    }
    p.goods = value;
    if (p.resourceBuilding) p.resourceBuilding->SetType(GoodsProducerType[p.goods]);
    Call(ProvinceHooks().adjustWorkerClasses, p);
    return kEventNotTaken;
}

int OnChangeAmount(CProvince& p, CZUEvent* message) {
    p.amount = AddTruncated(p.amount, message->GetFloat(24));
    return kEventNotTaken;
}

// The ids the provinces answer, each with its step. The handler finds its
// step here, and the walks over every province find here whether a message
// can change any of them: there is no other list of the ids.
struct SMessageCase {
    int id;
    MessageStep step;
};
constexpr SMessageCase kMessageCases[] = {
    {kMsgDay, &OnDay},
    {kMsgMonth, &OnMonth},
    {kMsgLoop, &OnLoop},
    {kMsgAnimation, &OnAnimation},
    {kMsgCombatCreate, &OnCombatCreate},
    {kMsgCombatDelete, &OnCombatDelete},
    {kMsgFortDamage, &OnFortDamage},
    {kMsgGameStarted, &OnGameStarted},
    {kMsgColonialProject, &OnColonialProject},
    {kMsgExpireConstruction, &OnExpireConstruction},
    {kMsgOpenCanal, &OnOpenCanal},
    {kMsgRevoltRisk, &OnRevoltRisk},
    {kMsgSetCapital, &OnSetCapital},
    {kMsgRailroad, &OnRailroad},
    {kMsgNavalBase, &OnNavalBase},
    {kMsgChangeGoods, &OnChangeGoods},
    {kMsgChangeAmount, &OnChangeAmount},
};

constexpr int LargestCaseId() {
    int most = 0;
    for (const SMessageCase& c : kMessageCases)
        most = c.id > most ? c.id : most;
    return most;
}

// The table by id, for a lookup without a search.
struct SStepsById {
    MessageStep step[LargestCaseId() + 1] = {};
};
constexpr SStepsById MakeStepsById() {
    SStepsById s;
    for (const SMessageCase& c : kMessageCases)
        s.step[c.id] = c.step;
    return s;
}
constexpr SStepsById kStepsById = MakeStepsById();

MessageStep StepFor(int id) {
    return id >= 0 && id <= LargestCaseId() ? kStepsById.step[id] : nullptr;
}

// The province's answer with the step of the message's id (null for an id
// it has no step for).
int Answer(CProvince& p, MessageStep step, CZUEvent* message) {
    if (p.owner && !p.resourceBuilding && MakesMissingResourceBuilding(*message)) p.CreateResourceBuilding();
    return step ? step(p, message) : kEventNotTaken;
}

} // namespace

std::vector<int> ProvinceMessageIds() {
    std::vector<int> ids;
    for (const SMessageCase& c : kMessageCases)
        ids.push_back(c.id);
    return ids;
}

int CProvince::HandleMessage(CZUEvent* message) {
    if (!message) return kEventNotTaken;
    return Answer(*this, StepFor(message->GetId()), message);
}

int OfferToProvinces(CZUEvent* message, int firstId) {
    if (!message || !ProvinceArrayExists()) return kEventNotTaken;
    // Neither the day step nor the loop step takes the message, and no
    // province's step moves the clock.
    switch (message->GetId()) {
    case kMsgDay: {
        const int day = Today().day;
        const CProvinceHooks& h = ProvinceHooks();
        // The slots' remainders move on by one with each slot, so the walk
        // keeps them rather than dividing for every province; a remainder
        // wraps when it reaches its modulus (a slot below zero climbs to it
        // through zero, as its remainder does).
        const int day15 = day % 15, day10 = day % 10, day30 = day % 30;
        int id15 = firstId % 15, id10 = firstId % 10, id30 = firstId % 30;
        for (int id = firstId; id <= kProvinceLastId; ++id) {
            CProvince& p = *GetProvince(id);
            if (p.owner && !p.resourceBuilding) p.CreateResourceBuilding();
            // A slot the province table left out keeps its own number.
            const SDayTurns turns = p.number == id ? SDayTurns{day15 == id15, day10 == id10, day30 == id30}
                                                   : TurnsOf(day, p.number);
            DayStep(p, h, turns);
            if (++id15 == 15) id15 = 0;
            if (++id10 == 10) id10 = 0;
            if (++id30 == 30) id30 = 0;
        }
        return kEventNotTaken;
    }
    case kMsgLoop:
        for (int id = firstId; id <= kProvinceLastId; ++id)
            if (CProvince& p = *GetProvince(id); NeedsLoopTick(p)) p.HandleMessage(message);
        return kEventNotTaken;
    default: {
        // A message of an id without a step changes a province only by
        // making its missing resource building, which a message to the
        // whole game never does: then no province needs to see it.
        const MessageStep step = StepFor(message->GetId());
        if (!step && !MakesMissingResourceBuilding(*message)) return kEventNotTaken;
        for (int id = firstId; id <= kProvinceLastId; ++id)
            if (Answer(*GetProvince(id), step, message) == kEventTaken) return kEventTaken;
        return kEventNotTaken;
    }
    }
}

// ---- Battles ----------------------------------------------------------------------------

CCombat* CProvince::CreateCombat(const CDate& start, int kind, const CObjectId& battleId) {
    const CProvinceHooks& h = ProvinceHooks();
    if (kind != 1 && kind != 2) {
        NullLog("Hey - what kind of combat is this!??");
        return nullptr;
    }
    if (!h.createCombat) return nullptr;
    CCombat* battle = h.createCombat(*this, kind, battleId);
    if (!battle) return nullptr;
    if (h.setCombatStart) h.setCombatStart(battle, start);
    if (!battles) battles = new CList<CCombat*>;
    battles->AddHead(battle);
    return battle;
}

void CProvince::RemoveCombat(const CObjectId& battleId) {
    const CProvinceHooks& h = ProvinceHooks();
    if (!battles || !h.combatId) return;
    for (auto* n = battles->First(); n; n = CList<CCombat*>::Next(n)) {
        if (h.combatId(n->value) == battleId) {
            CCombat* battle = n->value;
            battles->RemoveNode(n);
            if (h.deleteCombat) h.deleteCombat(battle);
            break;
        }
    }
    if (battles->IsEmpty()) {
        delete battles;
        battles = nullptr;
    }
}
