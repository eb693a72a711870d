#include "app/NetScript.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "ai/AIAgent.h"
#include "ai/AICountry.h"
#include "app/HeadlessRun.h"
#include "core/CommandEvents.h"
#include "core/ConfigFile.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Scheduler.h"
#include "core/Seams.h"
#include "core/Services.h"
#include "core/ZUEvent.h"
#include "country/HostDispatcher.h"
#include "events/EventDatabase.h"
#include "events/EventWindow.h"
#include "events/GameEvent.h"
#include "frontend/NetSession.h"
#include "frontend/WireWatch.h"
#include "gfx/EditField.h"
#include "military/Alliance.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/PathFinder.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/UnitWorld.h"
#include "military/War.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/System.h"
#include "screen/ChatLines.h"
#include "screen/ChatWindow.h"
#include "screen/InterfaceRoot.h"
#include "screen/PauseControl.h"
#include "screen/PlayerCountry.h"
#include "screen/PlayerDropDialog.h"
#include "screen/RequestPopups.h"
#include "windows/PoliticsWindows.h"
#include "session/EventDatabaseHooks.h"
#include "session/Game.h"
#include "world/Building.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Development.h"
#include "world/Pop.h"
#include "world/PopSupport.h"
#include "world/Province.h"
#include "world/Reform.h"
#include "world/State.h"
#include "world/TradeDeal.h"
#include "world/UnitNames.h"
#include "world/WorldMarket.h"

namespace {

constexpr int32_t kIdChat = 0;
constexpr int32_t kIdLoadGame = 1;
constexpr int32_t kIdScenario = 2;
constexpr int32_t kIdCountry = 3;
constexpr int32_t kIdPlayerArrived = 7;
constexpr int32_t kIdPlayerData = 8;
constexpr int32_t kIdSessionRemoved = 10;
constexpr int32_t kIdBootupReady = 11;
constexpr int32_t kIdGameStarted = 73;
constexpr int32_t kIdStartGameTimer = 262;
constexpr int32_t kIdPlayerStart = 263;
constexpr int kPassesBeforeStart = 30;
constexpr uint32_t kScriptSeed = 1234;
constexpr int kIdBuildFactory = 288;
constexpr int kIdClaimColony = 141;
constexpr int kIdTaxRates = 291;
constexpr int kIdTakeLoan = 295;
constexpr int kIdAddFactoryWorkers = 286;
constexpr int kIdDiplomaticAction = 117;
constexpr int kIdGrantMilitaryAccess = 223;
constexpr int kPassesAfterSave = 100;
constexpr int kPassesForChoices = 1000; // at most, before the save word goes out anyway
constexpr int kPassesBeforeHoldWord = 3;
constexpr int kPassesBetweenLagLines = 50;
constexpr int kLongestStallMs = 120000; // a stall order sleeps at most two minutes
const char* const kSaveWord = "save now";
const char* const kHoldWord = "hold";
const char* const kGoOnWord = "go on";

constexpr size_t kMaxUnreadLines = 100000;

struct SScript {
    SNetScriptOptions options;
    // Lines logged and not yet looked at by an input script's wait (kept
    // only while one watches).
    bool watched = false;
    std::vector<std::string> unread;
    bool started = false;
    bool joined = false;
    bool loadStarted = false;
    bool chatSent = false;
    bool countrySent = false;
    bool startBoxClosed = false;
    bool timerStarted = false;
    int waitPasses = 0;
    int passesSinceTimer = 0;
    int startDay = -1;          // the clock's day count when the timer started
    size_t ordersDone = 0;
    bool saveAsked = false;
    bool saveWordSent = false;
    int choicePasses = 0; // host: passes the save word has waited for the players' event choices
    int passesSinceSave = -1;
    bool holdAsked = false;     // host: the clock stopped for the held orders
    bool holdReached = false;   // the host's hold word came (host: went out)
    int holdPasses = 0;         // host: passes since the clock stopped for the hold
    bool holdOrdersDone = false;
    int goOnWords = 0;          // host: the players who have given their held orders
    bool dropDialogShown = false;
    long pauseAgainPass = -1;  // the pass at which the pause button is pressed again
    std::string pauseLogged;   // the pause control's state as last logged
    size_t chatShown = 0;      // the chat display's lines logged so far
    bool chatWindowOpen = false;
    std::string chatLineLogged; // the open chat line's text and recipients as last logged
    uint32_t seed = kScriptSeed;
    long passes = 0;      // main-loop passes so far
    long passLogged = -1; // the last pass marked in the log
    std::set<uint32_t> readySeen;
    bool ordered = false;
    int digestDay = -1;
    int loggedDay = 0;
    // The fleet carrying the player's army out of port, and where to.
    struct SFerry {
        CObjectId fleet, army;
        int port = 0;
        int sea = 0;
        bool sailing = false;
    } ferry;
    // The player's fleet sent on the enemy's: where it lies, and while it
    // searches, the zone next to it that it sails out to and back from.
    struct SHunt {
        CObjectId fleet;
        int zone = 0;
        int outside = 0;      // the zone sailed out to; 0: in or on the way in
        int idleSince = -1;   // the day it was first seen lying in the zone out of battle
        bool fought = false;
    } hunt;
    // The army sent on an enemy army: a battle where it stands stops its
    // march, and it sets out again once that battle is over.
    struct SMarch {
        CObjectId army;
        int target = 0;
        bool stopped = false; // caught in a battle short of the target
    } march;
    // The units ordered by this script or seen moving, with the province,
    // leg and battle last logged.
    struct SSeen {
        int province = -1;
        int legArrival = -1;
        int pathLength = -1;
        int carrier = -1;
        bool fighting = false;
        bool gone = false;
        int strength = -1; // the divisions' strength in thousandths, logged while fighting
    };
    std::map<std::pair<int, int>, SSeen> seen;
    // The day a watched unit was first logged fighting; -1: none yet.
    int firstBattleDay = -1;
    // Whether a watched unit fought at the last pass.
    bool fightingNow = false;
    // The war points last logged per war id: ours against our enemies, and
    // theirs against us.
    std::map<int, std::pair<int, int>> points;
    // The standing answers to the player's request popups, by kind ("call",
    // "alliance", "guarantee", "peace"): true accepts, false declines.
    std::map<std::string, bool> answers;
    std::set<const CRequestPopup*> popupsSeen;
    // The sides of every war a player's country fights, as last logged.
    std::map<int, std::string> wars;
    // The infamy, prestige and war exhaustion of the players' countries, as
    // last logged.
    std::map<int, std::string> standing;
    // The tag of every existing country, as last logged; the countries that
    // came into being during the game (their wars are logged too); the rebel
    // country's units and the provinces it controls; the players' reserves.
    std::vector<std::string> nations; // by country index, empty for none
    bool nationsKnown = false;
    std::set<int> newNations;
    // The country an event order fired for, watched for a move to another
    // index, and the index it had.
    const CCountry* fired = nullptr;
    int firedIndex = -1;
    std::pair<int, int> rebels{-1, -1};
    std::map<int, int> mobilization;
    std::map<int, std::string> levies; // leaders and recruitments, as last logged
    EventReceiver frontEnd;
    EventReceiver session;
    std::unique_ptr<CEventLog> eventLog;
};

SScript& Script() {
    static SScript script;
    return script;
}

bool IsHostScript() { return !Script().options.host.empty(); }

void LogRecords(const CNetSession& s) {
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i)
        NetScriptLog("record " + std::to_string(i) + " " + s.players[i].name + " " +
                     std::to_string(s.players[i].id));
}

void SetCountryOf(CNetSession& s, uint32_t id, int32_t country) {
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (s.players[i].id == id) s.players[i].country = country;
}

// The budget values of a country as one log line.
void LogValues(int index) {
    const CCountry* c = GetCountryByIndex(index);
    if (!c) return;
    char line[256];
    std::snprintf(line, sizeof line, "values %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f",
                  index, c->richTax, c->middleTax, c->poorTax, c->tariff, c->spending[0],
                  c->spending[1], c->spending[2], c->spending[3], c->landMaintenance,
                  c->navalMaintenance);
    NetScriptLog(line);
}

// The country's trade orders as one log line: each good's amount, negative
// for a sale.
void LogTrade(int index) {
    const CCountry* c = GetCountryByIndex(index);
    if (!c || !c->tradeDeal) return;
    std::string line = "trade " + std::to_string(index);
    for (int g = 0; g < CTradeDeal::kGoods; ++g) {
        char number[32];
        const float amount = c->tradeDeal->amount[g];
        std::snprintf(number, sizeof number, " %.4f", c->tradeDeal->sell[g] ? -amount : amount);
        line += number;
    }
    NetScriptLog(line);
}

// The country's debt as one log line.
void LogLoan(int index) {
    const CCountry* c = GetCountryByIndex(index);
    if (!c) return;
    char line[128];
    std::snprintf(line, sizeof line, "loan %d %.4f cash %.4f bonds %.4f", index, double(c->loan),
                  double(c->cash), double(c->stateBonds));
    NetScriptLog(line);
}

std::string IdText(const CObjectId& id) {
    return std::to_string(id.type) + ":" + std::to_string(id.id);
}

// The first factory of the country with a worker that works there, and that
// worker.
std::pair<CBuilding*, CPop*> FirstWorker(const CCountry& c) {
    for (CState* state : c.states)
        if (state)
            for (CBuilding* b : state->factories)
                if (b)
                    for (CPop* pop : b->workers)
                        if (pop && pop->employer == b) return {b, pop};
    return {nullptr, nullptr};
}

void LogWorker(const CPop& pop) {
    NetScriptLog("worker " + IdText(pop.GetId()) + " employer " +
                 (pop.employer ? IdText(pop.employer->GetId()) : std::string("none")));
}

// The first worker of the country's factories moves to another factory of
// its state (or back to its own when the state has only one): a removal and
// an addition, as the factory window's buttons send them.
void MoveWorker(CCountry& c) {
    const auto [from, pop] = FirstWorker(c);
    if (!pop) {
        NetScriptLog("no worker");
        return;
    }
    CBuilding* to = from;
    const CProvince* home = pop->province;
    if (home && home->state)
        for (CBuilding* b : home->state->factories)
            if (b && b != from) {
                to = b;
                break;
            }
    LogWorker(*pop);
    c.PostRemoveFactoryWorkers(*from, pop);
    c.PostAddFactoryWorkers(*to, pop);
    NetScriptLog("moved to " + IdText(to->GetId()));
    LogWorker(*pop);
}

// A worker request for a factory of the country and a pop of another
// country's capital.
void ForgeWorkers(const CCountry& c, int other) {
    const CCountry* victim = GetCountryByIndex(other);
    const CProvince* capital = victim ? FindProvince(victim->capital) : nullptr;
    const CPop* pop = capital && !capital->pops.IsEmpty() ? capital->pops.First()->value : nullptr;
    CBuilding* factory = nullptr;
    for (CState* state : c.states)
        if (state && !factory)
            for (CBuilding* b : state->factories)
                if (b && !factory) factory = b;
    if (!pop || !factory) {
        NetScriptLog("nothing to forge");
        return;
    }
    RequestEvent(new CFactoryWorkerEvent(kIdAddFactoryWorkers, kCountryExecutorId, factory->GetId(),
                                         pop->GetId()));
}

// The standing of a country toward another as one log line: the relation,
// the military access each gives the other, whether they share an alliance.
void LogRelation(int a, int b) {
    const CCountry* c = GetCountryByIndex(a);
    const CCountry* d = GetCountryByIndex(b);
    const CRelation* ab = c && c->GetRelationTable() ? c->GetRelationTable()->Get(b) : nullptr;
    const CRelation* ba = d && d->GetRelationTable() ? d->GetRelationTable()->Get(a) : nullptr;
    if (!ab || !ba) return;
    int allied = 0;
    for (const CAlliance* alliance : WorldAlliances())
        if (alliance && alliance->members.Contains(a) && alliance->members.Contains(b)) allied = 1;
    char line[160];
    std::snprintf(line, sizeof line,
                  "relation %d %d %.4f access %d %d allied %d influence %.4f cash %.4f", a, b,
                  double(ab->GetValue()), int(ab->militaryAccess), int(ba->militaryAccess), allied,
                  double(c->influence), double(c->cash));
    NetScriptLog(line);
}

// A diplomatic action (117) as the diplomacy window's buttons would never
// send it: from `sender` to `target` with `answer`, and for a trade, the
// first province other than the capital that `giver` owns handed over.
void ForgeAction(int action, int answer, int sender, int target, int giver) {
    SDiplomaticAction a;
    a.action = action;
    a.answer = answer;
    a.sender = sender;
    a.target = target;
    if (const CCountry* g = GetCountryByIndex(giver))
        for (int id : g->ownedProvinces)
            if (id != g->capital) {
                a.items[0][0] = id;
                break;
            }
    RequestEvent(new CDiplomaticActionEvent(kIdDiplomaticAction, kDiplomacyExecutorId, a));
}

int DaysSinceTimer() {
    const CGameClock* clock = GetGameClock();
    if (!clock || Script().startDay < 0) return -1;
    return clock->GetDate()->DayCount() - Script().startDay;
}

void RaiseArmy(CCountry& c, int divisions);
void LogForces(const CCountry& c);
void MergeArmies(CCountry& c);
void LogLevy(const CCountry& c);
void OrderUnit(CCountry& c, int type);
void DeployFirstReadyUnit(CCountry& c);
void ForgeDivision(const CCountry& c, int type);
void ForgeLeader(const CCountry& c);
int RunWarOrder(const std::string& word, std::istringstream& in, CCountry* c);

// Reform R changed again and again, each time to the first level from L
// down (in turn, round the levels) that the reforms window offers, and
// posted as the window posts it, until the country's cash is below 0; at
// most kMostReforms changes. The count of changes made.
int ReformsIntoDebt(CCountry& c, int reform, int level) {
    constexpr int kMostReforms = 1000;
    const int levels = ReformLevelCount(reform);
    if (level < 0 || level >= levels) return 0;
    int made = 0;
    for (; made < kMostReforms && !(c.cash < 0.0f); ++made) {
        const int current = CReformsWindow::CurrentLevel(c, reform);
        int next = -1;
        for (int k = 0; k < levels && next < 0; ++k) {
            const int l = (level - k + levels) % levels;
            if (l != current && CReformsWindow::IsAllowed(c, reform, l)) next = l;
        }
        if (next < 0) break;
        CReformsWindow::Post(c, reform, next);
    }
    return made;
}

// One order of the player: the words the player's screens would send.
//   tax R M P | tariff T | spending E P S D | maintenance L N
//   trade G SELL AMOUNT DEMAND PRICE  (the trade order of good G)
//   repay     (a loan of 100 repaid, as the budget window's button does)
//   merge     (two armies that stand in one province merge)
//   loan C    (logs the debt of country C)
//   diplomacy TYPE TARGET  (a diplomatic action of the diplomacy window)
//   relation A B           (logs the standing of A toward B)
//   workers   (the first worker of the country's factories moves to another
//              factory of its state)
//   stall MS  (the machine stops answering: its main loop sleeps MS ms)
//   pause P   (the pause button of the button bar, pressed again P passes later)
//   raise N   (a new army beside the country's largest, with up to N of its
//              divisions, the last first; it keeps at least one)
//   leader K  (a new leader asked of the host: K 0 an admiral, else a
//              general; the order waits until the country can pay for one)
//   recruit T (a division of type T ordered at the capital, its best model,
//              due the next day)
//   deploy    (the first unit of the recruitment list into a new army at
//              the capital; the order waits for a unit on the list)
//   reforms-into-debt R L (reform R changed again and again, to level L or
//              the next one down that the reforms window offers, as it posts
//              them, until the one-time costs, paid at once, have brought the
//              cash below 0)
//   take-loan A (a loan of A asked of the host's country executor, which
//              grants it only while the country's cash is below 0)
// and requests a well-behaved machine never makes, which the host must drop:
//   forge-tax COUNTRY R M P          (tax rates of a country not this player's)
//   forge-factory TYPE PROVINCE      (a factory with the no-cost flag)
//   forge-claim COUNTRY AREA         (a colony claim for another claimant)
//   forge-executor N                 (tax rates 0.9 of this country sent
//                                     to host executor N, not the country
//                                     executor)
//   forge-annex COUNTRY              (an annexation its country may not ask)
//   forge-access GRANTER TARGET      (military access granted in the name
//                                     of another country)
//   forge-trade GIVER                (an acceptance of a trade never offered
//                                     that hands over a province of GIVER)
//   forge-workers COUNTRY            (a pop of that country's capital added
//                                     to a factory of this one)
//   forge-division T                 (a division of type T made in the
//                                     country at its capital, sent only to
//                                     the others, as the host alone may)
//   forge-leader                     (a leader made in the country, likewise)
// The war orders (see RunWarOrder) may wait for their moment: an order that
// is not yet due answers false and is tried again at the next pass.
bool RunOrder(const std::string& order) {
    std::istringstream in(order);
    std::string day, word;
    in >> day >> word;
    const int own = Script().options.country;
    CCountry* c = GetCountryByIndex(own);
    if (!word.empty()) {
        std::istringstream rest(order.substr(order.find(word) + word.size()));
        switch (RunWarOrder(word, rest, c)) {
        case 0: return false;
        case 1: NetScriptLog("order " + order.substr(order.find(word))); return true;
        default: break;
        }
    }
    // A unit is deployed once one is on the list; a leader is asked for once
    // the country can pay for one (the leader window's buttons are enabled).
    if (word == "deploy" && c && c->developments.IsEmpty()) return false;
    if (word == "leader" && c && !c->HasLeadershipForLeader()) return false;
    std::vector<float> v;
    for (float x; in >> x;) v.push_back(x);
    NetScriptLog("order " + order.substr(order.find(word)));
    auto need = [&](size_t n) { return v.size() == n; };
    if (word == "tax" && need(3) && c) {
        c->PostSetTaxRates(v[0], v[1], v[2]);
    } else if (word == "tariff" && need(1) && c) {
        c->PostSetTariff(v[0]);
    } else if (word == "spending" && need(4) && c) {
        c->PostSetSpending(v[0], v[1], v[2], v[3]);
    } else if (word == "maintenance" && need(2) && c) {
        c->PostSetMaintenance(v[0], v[1]);
    } else if (word == "stall" && need(1) && v[0] > 0 && v[0] <= kLongestStallMs) {
        platform::sleepMs(int(v[0]));
        NetScriptLog("stalled");
        return true;
    } else if (word == "pause" && need(1) && v[0] > 0) {
        if (CPlayerCountry* player = GetPlayerCountry()) player->OnButtonBar(CPauseControl::kPauseButton);
        Script().pauseAgainPass = Script().passes + long(v[0]);
        return true;
    } else if (word == "raise" && need(1) && c) {
        RaiseArmy(*c, int(v[0]));
        return true;
    } else if (word == "leader" && need(1) && c) {
        LogLevy(*c);
        c->PostNewLeaderRequest(uint8_t(v[0] != 0));
        LogLevy(*c);
        return true;
    } else if (word == "recruit" && need(1) && c) {
        OrderUnit(*c, int(v[0]));
        return true;
    } else if (word == "deploy" && need(0) && c) {
        DeployFirstReadyUnit(*c);
        return true;
    } else if (word == "forge-division" && need(1) && c) {
        ForgeDivision(*c, int(v[0]));
        return true;
    } else if (word == "forge-leader" && need(0) && c) {
        ForgeLeader(*c);
        return true;
    } else if (word == "trade" && need(5) && c) {
        c->PostSetTradeOrder(int(v[0]), uint8_t(v[1] != 0), v[2], v[3], v[4]);
        LogTrade(own);
        return true;
    } else if (word == "merge" && need(0) && c) {
        MergeArmies(*c);
        return true;
    } else if (word == "repay" && need(0) && c) {
        LogLoan(own);
        c->PostRepayLoan();
        LogLoan(own);
        return true;
    } else if (word == "reforms-into-debt" && need(2) && c) {
        LogLoan(own);
        NetScriptLog("reforms " + std::to_string(ReformsIntoDebt(*c, int(v[0]), int(v[1]))));
        LogLoan(own);
        return true;
    } else if (word == "take-loan" && need(1) && c) {
        LogLoan(own);
        RequestEvent(new CCountryAmountEvent(kIdTakeLoan, kCountryExecutorId, own, v[0]));
        LogLoan(own);
        return true;
    } else if (word == "loan" && need(1)) {
        LogLoan(int(v[0]));
        return true;
    } else if (word == "workers" && need(0) && c) {
        MoveWorker(*c);
        return true;
    } else if (word == "forge-workers" && need(1) && c) {
        ForgeWorkers(*c, int(v[0]));
    } else if (word == "diplomacy" && need(2) && c) {
        LogRelation(own, int(v[1]));
        c->PostDiplomaticRequest(int(v[0]), 0, int(v[1]), 0, 0, 0);
        LogRelation(own, int(v[1]));
        return true;
    } else if (word == "relation" && need(2)) {
        LogRelation(int(v[0]), int(v[1]));
        return true;
    } else if (word == "forge-annex" && need(1)) {
        ForgeAction(DIP_ANNEX_NATION, DIP_ANSWER_REQUEST, own, int(v[0]), -1);
    } else if (word == "forge-access" && need(2)) {
        RequestEvent(new CAccessEvent(kIdGrantMilitaryAccess, kDiplomacyExecutorId, int(v[1]),
                                      int(v[0]), 0, 1));
    } else if (word == "forge-trade" && need(1)) {
        ForgeAction(DIP_TRADE, DIP_ANSWER_ACCEPTED, int(v[0]), own, int(v[0]));
    } else if (word == "forge-executor" && need(1)) {
        RequestEvent(new CTaxEvent(kIdTaxRates, CObjectId(kIdTypeHostExecutor, int(v[0])), own,
                                   0.9f, 0.9f, 0.9f));
    } else if (word == "forge-tax" && need(4)) {
        RequestEvent(new CTaxEvent(kIdTaxRates, kCountryExecutorId, int(v[0]), v[1], v[2], v[3]));
    } else if (word == "forge-factory" && need(2)) {
        RequestEvent(new CBuildFactoryEvent(kIdBuildFactory, kCountryExecutorId, CObjectId(),
                                            int(v[0]), int(v[1]), 1));
    } else if (word == "forge-claim" && need(2)) {
        RequestEvent(new CColonyClaimEvent(kIdClaimColony, kCountryExecutorId,
                                           CObjectId(kIdTypeCountry, int(v[0])), int(v[1])));
    } else {
        NetScriptLog("bad order " + order);
        return true;
    }
    LogValues(own);
    return true;
}

// The player clicks the middle of the lag dialog's button that the script
// names, once that button may be pressed and the dialog has been drawn (its
// buttons stand where they are shown).
void AnswerLagDialog(SScript& sc, const CPlayerDropDialog& dialog) {
    const CTextButton* button = sc.options.lagAnswer == "drop"   ? dialog.DropButton()
                                : sc.options.lagAnswer == "wait" ? dialog.WaitButton()
                                                                 : nullptr;
    if (!button || button->disabled || button->parentOffsetX == 0) return;
    const int x = button->parentOffsetX + button->x + button->GetFrameWidth() / 2;
    const int y = button->parentOffsetY + button->y + button->GetHeight() / 2;
    platform::inject::mouseMove(x, y);
    platform::inject::mouseDown(platform::MouseButton::Left, x, y);
    platform::inject::mouseUp(platform::MouseButton::Left, x, y);
    NetScriptLog("lag answer " + sc.options.lagAnswer);
    sc.options.lagAnswer.clear();
}

// The chat line's window as it opens and closes, and each line the game
// screen's chat display shows, as it comes.
void LogChatLines(SScript& sc) {
    const bool open = GetChatWindow() != nullptr;
    if (open != sc.chatWindowOpen) NetScriptLog(open ? "chat window opened" : "chat window closed");
    sc.chatWindowOpen = open;
    if (const CChatWindow* window = GetChatWindow()) {
        // What the player has typed and whom it goes to, as it changes.
        std::string state = "chat line " + window->Field()->Text() + " to";
        for (int slot = 0; g_pNetAccess && slot < g_pNetAccess->PlayerCount(); ++slot)
            if (g_pNetAccess->ChatTo(slot)) state += " " + std::to_string(slot);
        if (!window->Field()->focused) state += " unfocused";
        if (state != sc.chatLineLogged) NetScriptLog(state);
        sc.chatLineLogged = state;
    }
    const CPlayerCountry* player = GetPlayerCountry();
    const CChatLines* lines = player ? player->ChatLines() : nullptr;
    if (!lines) return;
    const auto& entries = lines->Entries();
    const size_t added = lines->Added();
    for (size_t k = sc.chatShown; k < added; ++k) {
        const size_t back = added - k; // 1: the newest line
        if (back <= entries.size())
            NetScriptLog("chat shown " + entries[entries.size() - back].text);
    }
    sc.chatShown = added;
}

// The lag the session counts for the other players, now and then, and the
// lag dialog as it comes (with the players it lists) and goes.
void LogLag(SScript& sc, const CNetSession& s) {
    CPlayerDropDialog* dialog = GetPlayerDropDialog();
    const bool shown = dialog && dialog->visible;
    if (shown != sc.dropDialogShown) {
        sc.dropDialogShown = shown;
        std::string line = shown ? "lag dialog shown" : "lag dialog gone";
        if (shown)
            for (const CPlayerDropDialog::SLaggingPlayer& p : dialog->listed) line += " " + p.name;
        NetScriptLog(line);
    }
    if (shown && !sc.options.lagAnswer.empty()) AnswerLagDialog(sc, *dialog);
    if (sc.passes % kPassesBetweenLagLines != 0) return;
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (i != s.localIndex && s.players[i].ready)
            NetScriptLog("lag " + std::to_string(i) + " " + std::to_string(s.players[i].lag));
}

// The pause control as it changes: paused or not, its countdown, who asked
// and the text it shows; and whether the clock runs. The pause button is
// pressed again when the pause order said.
void LogPause(SScript& sc) {
    CPlayerCountry* player = GetPlayerCountry();
    const CPauseControl* pause = player ? player->Pause() : nullptr;
    if (!pause) return;
    if (sc.pauseAgainPass >= 0 && sc.passes >= sc.pauseAgainPass) {
        sc.pauseAgainPass = -1;
        player->OnButtonBar(CPauseControl::kPauseButton);
        NetScriptLog("pause pressed again");
    }
    const CGameClock* clock = GetGameClock();
    const std::string state = std::string(pause->paused ? "pause on" : "pause off") +
                              (pause->paused && pause->countdown ? " countdown" : "") + " requester " +
                              std::to_string(pause->requester) + " clock " +
                              (clock && clock->IsRunning() ? "running" : "stopped") + " text " + pause->text;
    if (state == sc.pauseLogged) return;
    sc.pauseLogged = state;
    NetScriptLog(state);
}

bool IsHeldOrder(const std::string& order) { return order.rfind("hold ", 0) == 0; }

// Who plays the computer's countries on this machine, once the game runs:
// their count, how many of them are computer countries with a King, and
// the agents alive. Only the machine that runs the simulation makes them;
// every other machine keeps plain countries for them.
void LogComputerCountries() {
    int computer = 0, kings = 0;
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        if (!c || GetControllerKind(i) != CONTROLLER_COMPUTER) continue;
        ++computer;
        const auto* ai = dynamic_cast<const CAICountry*>(c);
        if (ai && ai->HasKing()) ++kings;
    }
    NetScriptLog("computer countries " + std::to_string(computer) + " kings " +
                 std::to_string(kings) + " agents " + std::to_string(AILiveAgentCount()));
}

// The orders due by today in their turn. Held orders wait for the host's
// hold word; once they have run, the player tells the host to go on.
void RunDueOrders() {
    SScript& sc = Script();
    const int days = DaysSinceTimer();
    while (sc.ordersDone < sc.options.orders.size()) {
        const std::string& order = sc.options.orders[sc.ordersDone];
        if (IsHeldOrder(order) ? !sc.holdReached : std::atoi(order.c_str()) > days) break;
        if (!RunOrder(order)) break;
        ++sc.ordersDone;
    }
    const bool heldLeft = std::any_of(sc.options.orders.begin() + long(sc.ordersDone), sc.options.orders.end(),
                                      IsHeldOrder);
    if (sc.holdReached && !sc.holdOrdersDone && !heldLeft) {
        sc.holdOrdersDone = true;
        if (CNetSession* s = g_pNetSession; s && !s->host)
            QueueBroadcastEvent(new CChatEvent(kGoOnWord, s->localIndex, kGameId));
        NetScriptLog("held orders given");
    }
}

// A message of the watched ids on its way out (player -1) or in.
void LogWatchedMessage(const CZUEvent& m, int player) {
    const std::vector<int>& ids = Script().options.watchedMessages;
    if (std::find(ids.begin(), ids.end(), m.GetId()) == ids.end()) return;
    const CObjectId to = m.GetRecipient();
    NetScriptLog("wire " +
                 (player < 0
                      ? std::string("out ") + std::to_string(m.GetId())
                      : "in " + std::to_string(m.GetId()) + " from " + std::to_string(player)) +
                 " to " + std::to_string(to.type) + ":" + std::to_string(to.id));
}

// A message of the watched ids that the host dispatcher hands to executor n.
void LogOfferedMessage(int n, const CZUEvent& m) {
    const std::vector<int>& ids = Script().options.watchedMessages;
    if (std::find(ids.begin(), ids.end(), m.GetId()) == ids.end()) return;
    NetScriptLog("executor " + std::to_string(n) + " offered " + std::to_string(m.GetId()));
}

// The event database's state: "events history H sleeping S pending P" (the
// lengths of the two lists, and the firings that await their choice), then
// "awaits EVENT COUNTRY" for each of those firings.
void LogEventState() {
    CEventDatabase* db = GetEventDatabase();
    if (!db) return;
    std::vector<std::string> awaiting;
    for (const auto& e : db->GetEvents())
        for (int country : e->pendingChoices)
            awaiting.push_back("awaits " + std::to_string(e->GetEventId()) + " " + std::to_string(country));
    NetScriptLog("events history " + std::to_string(db->GetHistoryList().GetCount()) + " sleeping " +
                 std::to_string(db->GetSleepingList().GetCount()) + " pending " + std::to_string(awaiting.size()));
    for (const std::string& line : awaiting) NetScriptLog(line);
}

// A firing for a country another machine's player plays awaits its choice.
bool AwaitsOtherPlayersChoice() {
    const CEventDatabase* db = GetEventDatabase();
    if (!db) return false;
    for (const auto& e : db->GetEvents())
        for (int country : e->pendingChoices)
            if (GetControllerKind(country) == CONTROLLER_REMOTE_HUMAN) return true;
    return false;
}

// Every machine saves when the host's save word reaches it: the word comes
// after every message of the days before it.
void SaveOnWord() {
    SScript& sc = Script();
    if (sc.passesSinceSave >= 0 || sc.options.saveFile.empty()) return;
    CNetSession* s = g_pNetSession;
    if (s)
        for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i) {
            LogValues(s->players[i].country);
            LogTrade(s->players[i].country);
            if (const CCountry* c = GetCountryByIndex(s->players[i].country)) LogForces(*c);
        }
    if (sc.eventLog) LogEventState();
    const bool ok = SaveGameToFile(sc.options.saveFile);
    NetScriptLog(std::string(ok ? "saved " : "save failed ") + std::to_string(DaysSinceTimer()));
    sc.passesSinceSave = 0;
}

// What the multiplayer set-up screens do with the session messages that
// reach the front end.
// Stand-in: the host and client set-up screens replace this reaction.
int OnFrontEndMessage(CZUEvent* m) {
    SScript& sc = Script();
    CNetSession* s = g_pNetSession;
    if (s) {
        switch (m->GetId()) {
        case kIdChat:
            NetScriptLog("chat " + static_cast<CChatEvent*>(m)->GetText());
            break;
        case kIdPlayerArrived:
            if (s->host) {
                s->RefreshPlayers();
                LogRecords(*s);
            }
            break;
        case kIdPlayerData:
            if (s->OnPlayerData(*m)) {
                const int slot = m->GetInt(20);
                NetScriptLog("record " + std::to_string(slot) + " " + s->players[slot].name + " " +
                             std::to_string(s->players[slot].id));
            }
            break;
        case kIdCountry: {
            const uint32_t id = m->GetUInt(20);
            SetCountryOf(*s, id, m->GetInt(24));
            // The host confirms a player's choice to everyone, as its set-up
            // screen does: the records it sent before the choice reached it
            // (to a player joining meanwhile) still name the old country, and
            // the confirmation, sent after them, puts it right on every
            // machine, the chooser's own included.
            const int slot = m->GetSenderPlayer();
            if (s->host && m->IsFromPeer() && slot >= 0 && slot < s->playerCount &&
                slot < CNetSession::kMaxPlayers && s->players[slot].id == id)
                s->ResendCountryChoice(id);
            break;
        }
        case kIdScenario: sc.seed = static_cast<uint32_t>(m->GetInt(20)); break;
        case kIdLoadGame:
            if (!s->host && !sc.options.neverReady && g_pFrontEnd) {
                NetScriptLog("load");
                s->MarkHumanPlayers();
                g_pFrontEnd->HandOver(sc.options.game, sc.seed);
            }
            break;
        case kIdSessionRemoved: NetScriptLog("session removed"); break;
        default: break;
        }
    }
    return sc.frontEnd ? sc.frontEnd(m) : 0;
}

// The handshake as the session sees it during the game.
int OnSessionMessage(CZUEvent* m) {
    SScript& sc = Script();
    switch (m->GetId()) {
    case kIdBootupReady:
        if (sc.readySeen.insert(m->GetUInt(20)).second)
            NetScriptLog("got 11 " + std::to_string(m->GetUInt(20)));
        break;
    case kIdGameStarted: NetScriptLog("got 73"); break;
    case kIdPlayerStart:
        if (g_pNetSession && g_pNetSession->host)
            NetScriptLog("got 263 " + std::to_string(m->GetInt(20)));
        break;
    case kIdStartGameTimer:
        NetScriptLog("got 262");
        LogComputerCountries();
        // The players' budgets as the game starts, to set against later lines.
        if (const CNetSession* s = g_pNetSession)
            for (int i = 0; i < s->playerCount && i < CNetSession::kMaxPlayers; ++i)
                LogValues(s->players[i].country);
        sc.timerStarted = true;
        if (const CGameClock* clock = GetGameClock()) sc.startDay = clock->GetDate()->DayCount();
        // Stand-in: the local player's country of the game screen marks
        // itself when it is made; until then the script does, so game time
        // runs.
        ClockGates().localPlayerExists = true;
        break;
    case kIdChat: {
        const std::string text = static_cast<CChatEvent*>(m)->GetText();
        if (text == kSaveWord) SaveOnWord();
        // The hold word comes after every day the host ran before it stopped,
        // and a player's go-on word after the messages of its held orders.
        if (text == kHoldWord) sc.holdReached = true;
        if (text == kGoOnWord) ++sc.goOnWords;
        break;
    }
    default: break;
    }
    return sc.session ? sc.session(m) : 0;
}

// The game's handshake and the host's words, whoever made the session.
void WatchGameHandshake() {
    SScript& sc = Script();
    CMessageHooks& hooks = MessageHooks();
    sc.session = hooks.session;
    hooks.session = &OnSessionMessage;
}

void Begin() {
    SScript& sc = Script();
    CMessageHooks& hooks = MessageHooks();
    sc.frontEnd = hooks.frontEnd;
    hooks.frontEnd = &OnFrontEndMessage;
    WatchGameHandshake();
    hooks.netLog = [](const std::string& line) { NetScriptLog("log " + line); };
    CNetSession* s = g_pNetSession;
    if (!s) {
        NetScriptLog("no session");
        return;
    }
    s->EnumConnections();
    if (IsHostScript()) {
        s->SetConnection(1, CNetSession::kInitialiseProvider, "");
        s->ResetPlayers();
        // The screens name the session after the host's player.
        (void)sc.options.host;
        if (!s->Host(sc.options.name.c_str())) {
            NetScriptLog("host failed");
            return;
        }
        s->RefreshPlayers();
        NetScriptLog("hosting " + std::to_string(s->Transport()->gamePort()) + " " +
                     std::to_string(s->Transport()->discoveryPort()));
    } else {
        // "lan" asks every host of the network; anything else is an address.
        const std::string at = sc.options.join == "lan" ? std::string() : sc.options.join;
        s->SetConnection(1, CNetSession::kInitialiseProvider, at.c_str());
    }
}

// The first army (standing in a province) of the country, or null.
CArmy* FirstArmyOf(const CCountry* c) {
    if (!c) return nullptr;
    for (CUnit* u : c->units)
        if (CArmy* a = u->AsArmy(); a && a->province) return a;
    return nullptr;
}

// The country's armies standing in provinces and the divisions they hold.
void LogForces(const CCountry& c) {
    int armies = 0;
    int divisions = 0;
    for (CUnit* u : c.units)
        if (CArmy* a = u->AsArmy(); a && a->province) {
            ++armies;
            divisions += a->DivisionCount();
        }
    NetScriptLog("forces " + std::to_string(c.GetIndex()) + " " + std::to_string(armies) + " " +
                 std::to_string(divisions));
}

void RaiseArmy(CCountry& c, int divisions) {
    CArmy* from = nullptr;
    for (CUnit* u : c.units)
        if (CArmy* a = u->AsArmy();
            a && a->province && (!from || a->DivisionCount() > from->DivisionCount()))
            from = a;
    if (!from) {
        NetScriptLog("no army");
        return;
    }
    LogForces(c);
    const CObjectId id = NewObjectId();
    c.PostCreateArmy(id, from->province);
    for (int i = 0; i < divisions && from->DivisionCount() > 1; ++i)
        c.PostMoveDivisionToUnit(id, from->divisions.Last()->value->GetId());
    const CUnit* made = c.FindUnitById(id);
    NetScriptLog("raised " + std::to_string(id.type) + "." + std::to_string(id.id) + " " +
                 std::to_string(from->province) + " " +
                 (made ? std::to_string(made->DivisionCount()) : "none"));
    LogForces(c);
}

// Two armies of the country that stand in one province merge, as the unit
// window asks it: a request to every host executor.
void MergeArmies(CCountry& c) {
    std::vector<const CUnit*> pair;
    for (CUnit* u : c.units) {
        const CArmy* a = u ? u->AsArmy() : nullptr;
        if (!a || !a->province) continue;
        for (CUnit* v : c.units) {
            const CArmy* b = v ? v->AsArmy() : nullptr;
            if (b && b != a && b->province == a->province) {
                pair = {a, b};
                break;
            }
        }
        if (!pair.empty()) break;
    }
    if (pair.empty()) {
        NetScriptLog("nothing to merge");
        return;
    }
    LogForces(c);
    c.PostMergeRequest(pair);
    LogForces(c);
}

// The leaders in the country's pool, the units on its recruitment list and
// the divisions in its reserve.
std::string LevyCounts(const CCountry& c) {
    return std::to_string(c.leaders.GetCount()) + " " + std::to_string(c.developments.GetCount()) +
           " " + std::to_string(c.reserveDivisions.GetCount());
}

// The counts with the country's leadership to two places.
void LogLevy(const CCountry& c) {
    char leadership[32];
    std::snprintf(leadership, sizeof leadership, " %.2f", c.leadership);
    NetScriptLog("levy " + std::to_string(c.GetIndex()) + " " + LevyCounts(c) + leadership);
}

void OrderUnit(CCountry& c, int type) {
    LogLevy(c);
    CDate due = popsupport::Today();
    due.AddDays(1);
    const CObjectId id = NewObjectId();
    const std::string name = MakeDivisionName(c, type, 0);
    c.PostBuildUnit(id, type, 0, c.GetCapitalIndex(), due, name.c_str(),
                    c.GetBestUnitModelNumber(type), c.GetPrimaryCulture(), 0);
    NetScriptLog("recruit " + std::to_string(id.id) + " " + name);
    LogLevy(c);
}

// A unit ordered is on the list once the host's answer has come back.
void DeployFirstReadyUnit(CCountry& c) {
    if (c.developments.IsEmpty()) return;
    LogForces(c);
    const CDevelopment& ready = *c.developments.First()->value;
    NetScriptLog("deploy " + std::to_string(ready.GetId().id) + " " +
                 std::to_string(c.GetCapitalIndex()));
    c.PostDeployUnit(ready, c.GetCapitalIndex(), nullptr);
    LogForces(c);
}

void ForgeDivision(const CCountry& c, int type) {
    SDivisionRecord r;
    r.division = NewObjectId();
    r.unitType = type;
    r.province = c.GetCapitalIndex();
    r.culture = c.GetPrimaryCulture();
    r.model = c.GetBestUnitModelNumber(type);
    r.strengthFactor = 1.0f;
    SendEventToOthers(new CCreateUnitEvent(100, c.OwnId(), r));
}

void ForgeLeader(const CCountry& c) {
    SLeaderRecord r;
    r.id = NewObjectId();
    r.name = "Forged";
    r.startDate = popsupport::Today();
    r.endDate = popsupport::Today();
    r.endDate.AddDays(3650);
    SendEventToOthers(new CCreateLeaderEvent(122, c.OwnId(), r));
}

// The pool and recruitment list of the players' countries whenever they
// change: "levy COUNTRY LEADERS RECRUITMENTS RESERVES LEADERSHIP".
void LogLevies(SScript& sc, const CNetSession& s) {
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i) {
        const CCountry* c = GetCountryByIndex(s.players[i].country);
        if (!c) continue;
        const std::string counts = LevyCounts(*c);
        std::string& known = sc.levies[c->GetIndex()];
        if (known == counts) continue;
        known = counts;
        LogLevy(*c);
    }
}

// Walks out from the army's province a land step at a time, up to `steps`,
// through provinces the army may enter, the neighbours taken in adjacency
// order; answers the first province reached for which found(province, step)
// holds, or 0.
template <class F> int WalkLand(const CArmy& army, int steps, F found) {
    std::set<int> reached{army.province};
    std::vector<int> frontier{army.province};
    for (int d = 1; d <= steps && !frontier.empty(); ++d) {
        std::vector<int> next;
        for (int id : frontier) {
            const CProvince* p = FindProvince(id);
            for (int k = 0; p && k < p->GetAdjacencyCount(); ++k) {
                const int n = p->GetAdjacency(k).neighbour;
                const CProvince* q = FindProvince(n);
                if (!q || q->IsWater() || reached.count(n) || !army.CanEnter(n)) continue;
                if (found(*q, d)) return n;
                reached.insert(n);
                next.push_back(n);
            }
        }
        frontier.swap(next);
    }
    return 0;
}

// A province `steps` land steps from the army's; 0 when there is none.
int ProvinceStepsAway(const CArmy& army, int steps) {
    return WalkLand(army, steps, [steps](const CProvince&, int d) { return d == steps; });
}

void OrderMove(const CUnit& unit, int province) {
    auto* m = new CCatalogueEvent(50, CObjectId(2, 3));
    m->SetObjectId(20, unit.GetId());
    m->SetU16(28, static_cast<uint16_t>(province));
    m->SetU16(30, 1);
    RequestEvent(m);
}

void Watch(SScript& sc, const CUnit& unit) { sc.seen[{unit.GetId().type, unit.GetId().id}]; }

// The country's first fleet lying in a port with an army aboard, or null.
CNavy* FirstFerryOf(const CCountry* c) {
    if (!c) return nullptr;
    for (CUnit* u : c->units)
        if (CNavy* f = u->AsNavy(); f && !f->cargo.IsEmpty() && f->GetProvince() && f->GetProvince()->portSeaZone != 0)
            return f;
    return nullptr;
}

void StartFerry(SScript& sc, const CCountry* own) {
    CNavy* fleet = FirstFerryOf(own);
    const CArmy* army = fleet ? (*fleet->cargo.begin())->AsArmy() : nullptr;
    if (!army) {
        NetScriptLog("no ferry");
        return;
    }
    sc.ferry = {fleet->GetId(), army->GetId(), fleet->province, fleet->GetProvince()->portSeaZone, true};
    NetScriptLog("ferry " + std::to_string(fleet->GetId().id) + " " + std::to_string(army->GetId().id) + " " +
                 std::to_string(sc.ferry.port) + " " + std::to_string(sc.ferry.sea));
    OrderMove(*fleet, sc.ferry.sea);
}

// Once the fleet lies idle in the sea zone: the army lands on a shore of it
// other than the port, one across the water where there is one it may enter.
void FerryPass(SScript& sc) {
    if (!sc.ferry.sailing) return;
    const CNavy* fleet = dynamic_cast<const CNavy*>(CIdTable::FindById(sc.ferry.fleet));
    const CArmy* army = dynamic_cast<const CArmy*>(CIdTable::FindById(sc.ferry.army));
    if (!fleet || !army || fleet->province != sc.ferry.sea || !fleet->path.IsEmpty()) return;
    sc.ferry.sailing = false;
    const CProvince* zone = FindProvince(sc.ferry.sea);
    int shore = 0;
    bool across = false;
    for (int k = 0; zone && k < zone->GetAdjacencyCount() && !across; ++k) {
        const int n = zone->GetAdjacency(k).neighbour;
        const CProvince* q = FindProvince(n);
        if (n == sc.ferry.port || !q || q->IsWater() || !fleet->CanUnloadInto(n) || !army->CanEnter(n)) continue;
        across = !OnOneLandMass(sc.ferry.port, n);
        if (!shore || across) shore = n;
    }
    if (!shore) {
        NetScriptLog("no shore");
        return;
    }
    NetScriptLog("land " + std::to_string(army->GetId().id) + " " + std::to_string(shore) +
                 (across ? " across" : " alongside"));
    OrderMove(*army, shore);
}

// The nearest province, in land steps through provinces the army may enter
// (neighbours in adjacency order), that holds an army of a country at war
// with the army's owner; 0 when none lies within the steps.
int NearestEnemyArmy(const CArmy& army, int steps) {
    const CCountry* owner = army.owner;
    if (!owner) return 0;
    auto enemyThere = [&](const CProvince& p) {
        bool found = false;
        for (int i = 0; i < kCountryCount && !found; ++i) {
            const CCountry* other = GetCountryByIndex(i);
            if (other && other != owner && owner->IsAtWarWith(i))
                for (const CUnit* u : other->units)
                    if (u->AsArmy() && u->province == p.number) found = true;
        }
        return found;
    };
    return WalkLand(army, steps, [&](const CProvince& p, int) { return enemyThere(p); });
}

// The country's first fleet, or null.
CNavy* FirstFleetOf(const CCountry* c) {
    if (!c) return nullptr;
    for (CUnit* u : c->units)
        if (CNavy* f = u->AsNavy(); f && f->province) return f;
    return nullptr;
}

// The sea zone a fleet lies in or, in port, the one before its port.
int SeaZoneOf(const CNavy& fleet) {
    const CProvince* p = fleet.GetProvince();
    if (!p) return 0;
    return p->IsWater() ? p->number : p->portSeaZone;
}

void StartAttack(SScript& sc, const CNetSession& s, const CCountry* own) {
    if (!own) return;
    // The first army with an enemy army within reach.
    CArmy* army = nullptr;
    int target = 0;
    for (CUnit* u : own->units) {
        CArmy* a = u->AsArmy();
        if (!a || !a->province || a->carrier) continue;
        if ((target = NearestEnemyArmy(*a, 12)) != 0) {
            army = a;
            break;
        }
    }
    if (army) {
        NetScriptLog("attack " + std::to_string(army->GetId().id) + " " + std::to_string(army->province) + " " +
                     std::to_string(target));
        Watch(sc, *army);
        OrderMove(*army, target);
        sc.march = {army->GetId(), target, false};
    } else {
        NetScriptLog("no attack");
    }
    // The enemy player's fleet is met where its own sortie takes it.
    const CNavy* enemy = nullptr;
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers && !enemy; ++i) {
        const CCountry* c = GetCountryByIndex(s.players[i].country);
        if (c && own && c != own && own->IsAtWarWith(c->GetIndex())) enemy = FirstFleetOf(c);
    }
    CNavy* fleet = FirstFleetOf(own);
    const int zone = enemy ? SeaZoneOf(*enemy) : 0;
    if (!fleet || !zone) {
        NetScriptLog("no fleet attack");
        return;
    }
    NetScriptLog("attack fleet " + std::to_string(fleet->GetId().id) + " " + std::to_string(zone));
    Watch(sc, *fleet);
    OrderMove(*fleet, zone);
    sc.hunt = {fleet->GetId(), zone};
}

// An attacking army caught in a battle before it reached its target lost
// its orders with the battle; once out of it, it marches on the target
// again, as a player would. It is sent once per battle that stopped it.
void MarchPass(SScript& sc) {
    SScript::SMarch& m = sc.march;
    if (!m.target) return;
    CArmy* army = dynamic_cast<CArmy*>(CIdTable::FindById(m.army));
    if (!army || army->province == m.target) {
        m.target = 0;
        return;
    }
    if (army->battle) {
        m.stopped = true;
        return;
    }
    if (!m.stopped || !army->path.IsEmpty() || army->pendingArrival) return;
    m.stopped = false;
    NetScriptLog("attack again " + std::to_string(m.army.id) + " " + std::to_string(army->province) + " " +
                 std::to_string(m.target));
    OrderMove(*army, m.target);
}

// A fleet that enters a zone where an enemy's lies meets it only if it
// sees it there. Until the two have fought, a fleet lying idle in the zone
// beside an enemy fleet for two days sails out to the next zone and in
// again, to look once more, as a player would.
void HuntPass(SScript& sc) {
    SScript::SHunt& h = sc.hunt;
    if (!h.zone || h.fought) return;
    const CNavy* fleet = dynamic_cast<const CNavy*>(CIdTable::FindById(h.fleet));
    if (!fleet) return;
    if (fleet->battle) {
        h.fought = true;
        return;
    }
    if (!fleet->path.IsEmpty() || fleet->pendingArrival) return;
    if (h.outside) {
        if (fleet->province != h.outside) return;
        h.outside = 0;
        NetScriptLog("search " + std::to_string(h.fleet.id) + " back " + std::to_string(h.zone));
        OrderMove(*fleet, h.zone);
        return;
    }
    const CProvince* zone = FindProvince(h.zone);
    if (fleet->province != h.zone || !zone) return;
    bool enemyThere = false;
    if (const CCountry* own = fleet->owner)
        ForEachUnitIn(*zone, [&](CUnit* u) {
            enemyThere = enemyThere || (u->AsNavy() && u->owner && own->IsAtWarWith(u->owner->GetIndex()));
        });
    const int today = DaysSinceTimer();
    if (!enemyThere) {
        h.idleSince = -1;
        return;
    }
    if (h.idleSince < 0) h.idleSince = today;
    if (today - h.idleSince < 2) return;
    for (int k = 0; k < zone->GetAdjacencyCount(); ++k) {
        const CProvince* n = FindProvince(zone->GetAdjacency(k).neighbour);
        if (!n || !n->IsWater()) continue;
        h.outside = n->number;
        h.idleSince = -1;
        NetScriptLog("search " + std::to_string(h.fleet.id) + " out " + std::to_string(h.outside));
        OrderMove(*fleet, h.outside);
        return;
    }
}

void StartSortie(SScript& sc, const CCountry* own) {
    CNavy* fleet = FirstFleetOf(own);
    const int zone = fleet ? SeaZoneOf(*fleet) : 0;
    if (!zone || zone == fleet->province) {
        NetScriptLog("no sortie");
        return;
    }
    NetScriptLog("sortie " + std::to_string(fleet->GetId().id) + " " + std::to_string(zone));
    Watch(sc, *fleet);
    OrderMove(*fleet, zone);
}

// ---- a war as the player's screens carry it ------------------------------

// The war in which the two countries fight on opposite sides, or null.
CWar* WarBetween(int a, int b) {
    for (CWar* war : WorldWars())
        if (war && war->attackers && war->defenders &&
            ((war->attackers->IsMember(a) && war->defenders->IsMember(b)) ||
             (war->defenders->IsMember(a) && war->attackers->IsMember(b))))
            return war;
    return nullptr;
}

// The country's war points against every enemy of every war it fights.
int ScoreOf(int own) {
    int sum = 0;
    for (CWar* war : WorldWars()) {
        if (!war || !war->IsParticipant(own)) continue;
        for (int e = 0; e < kWarCountries; ++e)
            if (e != own && war->IsParticipant(e) && war->SideOf(e) != war->SideOf(own))
                sum += war->SideRecord(own).points[e];
    }
    return sum;
}

// A province of an order: its id, or "C:K" for the K-th (from 0) province
// that country C owns other than its capital, in the order of its list; 0
// when there is none.
int ProvinceOf(const std::string& word) {
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return std::atoi(word.c_str());
    const CCountry* c = GetCountryByIndex(std::atoi(word.substr(0, colon).c_str()));
    int k = std::atoi(word.substr(colon + 1).c_str());
    if (!c) return 0;
    for (int id : c->ownedProvinces)
        if (id != c->capital && k-- == 0) return id;
    return 0;
}

// A battle's (109) or a siege's (111) result as the simulation broadcasts
// it: the winner's message with the province and the losers.
void BroadcastResult(int id, int winner, int province, const std::vector<int>& losers) {
    auto* m = new CCatalogueEvent(id, CObjectId(kIdTypeCountry, winner), static_cast<int>(losers.size()));
    m->SetInt(20, province);
    for (size_t i = 0; i < losers.size(); ++i) m->SetInt(28 + 4 * static_cast<int>(i), losers[i]);
    BroadcastEvent(m);
}

// A demand of provinces and terms from the country to the leader of the
// enemy's side of the war the two fight, as the peace window posts it.
void DemandPeace(CCountry& c, int enemy, std::istringstream& in) {
    const int own = c.GetIndex();
    CWar* war = WarBetween(own, enemy);
    if (!war) {
        NetScriptLog("no war with " + std::to_string(enemy));
        return;
    }
    const CAlliance* side = war->attackers->IsMember(enemy) ? war->attackers : war->defenders;
    CPeaceOffer offer;
    offer.war = war->GetId();
    offer.from = own;
    offer.to = side->GetLeader();
    offer.demanding = 1;
    for (std::string w; in >> w;) {
        if (std::isdigit(static_cast<unsigned char>(w[0]))) {
            offer.provinces.push_back(ProvinceOf(w));
            offer.newOwners.push_back(own);
        } else if (w == "access") {
            offer.access = 1;
        } else if (w == "indemnities") {
            offer.indemnities = 1;
        } else if (w == "humiliate") {
            offer.humiliate = 1;
        } else if (w == "disarm") {
            offer.disarm = 1;
        } else {
            NetScriptLog("bad term " + w);
        }
    }
    offer.Value();
    SPeaceOfferRecord rec;
    rec.country = own;
    rec.war = offer.war;
    rec.from = offer.from;
    rec.to = offer.to;
    rec.demanding = offer.demanding;
    rec.value = offer.value;
    rec.cost = offer.computedValue;
    rec.terms = {offer.annexation, offer.exclusionAct, offer.colonyStop, offer.satellite,
                 offer.indemnities, offer.access,       offer.humiliate,  offer.disarm};
    std::vector<SPeaceOfferPair> pairs;
    for (size_t i = 0; i < offer.provinces.size(); ++i) pairs.push_back({offer.provinces[i], offer.newOwners[i]});
    std::string listed;
    for (int id : offer.provinces) listed += " " + std::to_string(id);
    NetScriptLog("peace offer to " + std::to_string(offer.to) + " cost " + std::to_string(offer.computedValue) +
                 " provinces" + listed);
    c.PostPeaceOffer(rec, pairs.data(), static_cast<int>(pairs.size()));
}

// The messages waiting in the scheduler that name the country: those
// addressed to it, and its due events (the event's country at +28). All of
// them, or only those in the dated heap.
bool NamesCountry(const CZUEvent* m, int country) {
    const CObjectId id(kIdTypeCountry, country);
    return m && (m->GetRecipient() == id ||
                 (m->GetId() == kEventFireMessage && m->GetObjectId(kEventCountryOffset) == id));
}

int PendingFor(int country) {
    int n = 0;
    GetScheduler().ForEachPending([&](CZUEvent* m) { n += NamesCountry(m, country) ? 1 : 0; });
    return n;
}

int DatedFor(int country) {
    int n = 0;
    GetScheduler().ForEachInHeap([&](CZUEvent* m) { n += NamesCountry(m, country) ? 1 : 0; });
    return n;
}

// The war orders of a player, each "DAY WORD VALUES...":
//   declare COUNTRY            (a declaration of war, through the host's executor)
//   answer KIND yes|no         (from now on, every request popup of the kind
//                               "call", "alliance", "guarantee" or "peace" is
//                               answered so, as the player would click; KIND
//                               "event" yes: every event window of the
//                               player's country, with its first button;
//                               the host's save word then waits for the
//                               other players' choices)
//   await-war COUNTRY          (waits until the country is at war with ours)
//   await-peace COUNTRY        (waits until it is no longer)
//   await-score N              (waits until our war points reach N)
//   peace ENEMY [PROVINCE...] [access] [indemnities] [humiliate] [disarm]
//                              (a demand of the provinces and terms of the
//                               leader of the enemy's side)
// A PROVINCE is an id or "C:K", the K-th province (from 0) that country C
// owns other than its capital.
// and, on the host that runs the battles, their results:
//   battle WINNER PROVINCE LOSER...   (109)
//   siege WINNER PROVINCE LOSER...    (107 to the winner, then 111)
//   save                       (the clock stops and every machine saves)
//   event ID                   (event ID is forced for the country it names,
//                               logged with the messages pending for it)
// and, for the player's own country, its reserves:
//   reserves | mobilise | demobilise
// Answers 0 while the order waits, 1 once it has run, 2 for another word.
int RunWarOrder(const std::string& word, std::istringstream& in, CCountry* c) {
    SScript& sc = Script();
    const int own = c ? c->GetIndex() : -1;
    if (word == "await-war" || word == "await-peace" || word == "await-score") {
        int value = 0;
        in >> value;
        if (!c) return 0;
        if (word == "await-war") return c->IsAtWarWith(value) ? 1 : 0;
        if (word == "await-peace") return c->IsAtWarWith(value) ? 0 : 1;
        return ScoreOf(own) >= value ? 1 : 0;
    }
    if (word == "declare") {
        int target = 0;
        in >> target;
        if (c) c->PostDeclareWarRequest(target, 0);
        return 1;
    }
    if (word == "answer") {
        std::string kind, yes;
        in >> kind >> yes;
        sc.answers[kind] = yes == "yes";
        return 1;
    }
    if (word == "peace") {
        int enemy = 0;
        in >> enemy;
        if (c) DemandPeace(*c, enemy, in);
        return 1;
    }
    if (word == "battle" || word == "siege") {
        int winner = 0;
        std::string where;
        in >> winner >> where;
        const int province = ProvinceOf(where);
        std::vector<int> losers;
        for (int l; in >> l;) losers.push_back(l);
        if (!HookSimulationAllowed()) {
            NetScriptLog("not the host: " + word);
            return 1;
        }
        NetScriptLog(word + " " + std::to_string(winner) + " " + std::to_string(province));
        if (word == "siege") BroadcastEvent(new CValueEvent(107, CObjectId(kIdTypeCountry, winner), province));
        BroadcastResult(word == "battle" ? 109 : 111, winner, province, losers);
        return 1;
    }
    if (word == "save") {
        sc.options.saveAtDay = std::max(0, DaysSinceTimer());
        return 1;
    }
    if (word == "event") {
        int id = 0;
        in >> id;
        if (!HookSimulationAllowed()) {
            NetScriptLog("not the host: event");
            return 1;
        }
        // The event fires for the country it names, as the event database
        // forces it (the console's event command and a rebel victory do).
        const CGameEvent* event = FindGameEvent(id);
        const int country = event ? event->country : 0;
        NetScriptLog("fire " + std::to_string(id) + " " + std::to_string(country) + " pending " +
                     std::to_string(PendingFor(country)) + " dated " +
                     std::to_string(DatedFor(country)));
        sc.fired = GetCountryByIndex(country);
        sc.firedIndex = country;
        CallEventDatabase(EVENT_CALL_FIRE, country, id);
        return 1;
    }
    // The reserves as the military overview's buttons order them.
    if (word == "reserves" || word == "mobilise" || word == "demobilise") {
        if (!c) return 1;
        if (word == "reserves") c->PostIncreaseMilitarySize();
        else if (word == "mobilise") c->PostMobilise();
        else c->PostDemobilise();
        return 1;
    }
    return 2;
}

// The kind of a request popup, as the answer orders name it.
std::string PopupKind(const CRequestPopup& p) {
    if (dynamic_cast<const CCallToArmsPopup*>(&p)) return "call";
    if (dynamic_cast<const CHonorGuaranteePopup*>(&p)) return "guarantee";
    if (dynamic_cast<const CHonorAlliancePopup*>(&p)) return "alliance";
    if (dynamic_cast<const CPeaceOfferPopup*>(&p)) return "peace";
    return "other";
}

// The country a popup speaks of: the enemy of a call to arms, the caller of
// a call for help, the offering country of a peace offer.
int PopupCountry(const CRequestPopup& p) {
    if (const auto* call = dynamic_cast<const CCallToArmsPopup*>(&p)) return call->enemy;
    if (const auto* honour = dynamic_cast<const CHonorAlliancePopup*>(&p)) return honour->call.caller;
    if (const auto* peace = dynamic_cast<const CPeaceOfferPopup*>(&p)) return peace->offering;
    return -1;
}

// Every new request popup of the player is logged; those of a kind the
// orders answer are answered and closed, as a click on their button does.
void AnswerPopups(SScript& sc) {
    CPlayerCountry* player = GetPlayerCountry();
    if (!player || !player->RequestPopups()) return;
    std::vector<CRequestPopup*> popups;
    for (CGfxObject* o : *player->RequestPopups())
        if (auto* p = dynamic_cast<CRequestPopup*>(o)) popups.push_back(p);
    std::set<const CRequestPopup*> present(popups.begin(), popups.end());
    std::erase_if(sc.popupsSeen, [&](const CRequestPopup* p) { return !present.count(p); });
    for (CRequestPopup* p : popups) {
        const std::string kind = PopupKind(*p);
        if (sc.popupsSeen.insert(p).second)
            NetScriptLog("popup " + kind + " " + std::to_string(PopupCountry(*p)));
        const auto answer = sc.answers.find(kind);
        if (answer == sc.answers.end()) continue;
        NetScriptLog("answered " + kind + " " + std::to_string(PopupCountry(*p)) + (answer->second ? " yes" : " no"));
        if (answer->second) p->Accept();
        else p->Decline();
        sc.popupsSeen.erase(p);
        delete p;
    }
}

// Once the orders answer "event" with yes, every event window the player's
// country is shown is answered with its first button, as a click on it does:
// "answered event EVENT CHOICE".
void AnswerEventWindows(const SScript& sc) {
    const auto answer = sc.answers.find("event");
    const CInterfaceRoot* root = GetInterfaceRoot();
    if (answer == sc.answers.end() || !answer->second || !root || !root->Overlay()) return;
    std::vector<CEventWindow*> windows;
    for (CGfxObject* o : *root->Overlay())
        if (auto* w = dynamic_cast<CEventWindow*>(o)) windows.push_back(w);
    for (CEventWindow* w : windows) {
        int first = -1;
        for (CGfxObject* o : *w->GetChoices())
            if (const auto* b = dynamic_cast<const CButton*>(o); b && first < 0) first = b->id;
        NetScriptLog("answered event " + std::to_string(w->event ? w->event->GetEventId() : -1) + " " +
                     std::to_string(first));
        if (first >= 0) w->OnChoice(first);
        delete w;
    }
}

// The sides of every war a player's country or a country that came into
// being during the game fights, whenever they change:
// "war ID attackers A B ... defenders D E ..."; "war ID ended" once it is gone.
void LogWars(SScript& sc, const CNetSession& s) {
    std::set<int> players = sc.newNations;
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i) players.insert(s.players[i].country);
    std::map<int, std::string> now;
    for (const CWar* war : WorldWars()) {
        if (!war || !war->attackers || !war->defenders) continue;
        if (std::none_of(players.begin(), players.end(), [&](int p) { return war->IsParticipant(p); })) continue;
        std::string text = "attackers";
        for (int m : war->attackers->members) text += " " + std::to_string(m);
        text += " defenders";
        for (int m : war->defenders->members) text += " " + std::to_string(m);
        now[war->GetId().id] = text;
    }
    for (const auto& [id, text] : sc.wars)
        if (!now.count(id)) NetScriptLog("war " + std::to_string(id) + " ended");
    for (const auto& [id, text] : now) {
        const auto known = sc.wars.find(id);
        if (known == sc.wars.end() || known->second != text) NetScriptLog("war " + std::to_string(id) + " " + text);
    }
    sc.wars = std::move(now);
}

// The infamy, prestige and war exhaustion of the players' countries,
// whenever they change: "standing COUNTRY BADBOY PRESTIGE EXHAUSTION".
void LogStanding(SScript& sc, const CNetSession& s) {
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i) {
        const CCountry* c = GetCountryByIndex(s.players[i].country);
        if (!c) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%.4f %.4f %.4f", c->badboy, c->prestige, c->warExhaustion);
        std::string& known = sc.standing[c->GetIndex()];
        if (known == line) continue;
        known = line;
        NetScriptLog("standing " + std::to_string(c->GetIndex()) + " " + line);
    }
}

// The country of the last event order, once it lives under another index:
// "moved OLD NEW pending P dated D left L", the messages naming it after the
// move and those still naming the old index.
void LogMovedCountry(SScript& sc) {
    if (!sc.fired) return;
    for (int i = 0; i < kCountryCount; ++i) {
        if (i == sc.firedIndex || GetCountryByIndex(i) != sc.fired) continue;
        NetScriptLog("moved " + std::to_string(sc.firedIndex) + " " + std::to_string(i) +
                     " pending " + std::to_string(PendingFor(i)) + " dated " +
                     std::to_string(DatedFor(i)) + " left " +
                     std::to_string(PendingFor(sc.firedIndex)));
        sc.fired = nullptr;
        return;
    }
    // Gone without a move: no longer watched.
    if (GetCountryByIndex(sc.firedIndex) != sc.fired) sc.fired = nullptr;
}

// Every country that comes into being, changes its tag or is gone:
// "nation INDEX TAG", "nation INDEX gone". Countries that appear are watched
// for their wars as the players' are.
void LogNations(SScript& sc) {
    LogMovedCountry(sc);
    if (sc.nations.empty()) sc.nations.resize(kCountryCount);
    for (int i = 0; i < kCountryCount; ++i) {
        const CCountry* c = GetCountryByIndex(i);
        std::string& known = sc.nations[i];
        if (!c) {
            if (!known.empty() && sc.nationsKnown) NetScriptLog("nation " + std::to_string(i) + " gone");
            known.clear();
            continue;
        }
        if (known == c->GetTag()) continue;
        known = c->GetTag();
        if (!sc.nationsKnown) continue;
        sc.newNations.insert(i);
        NetScriptLog("nation " + std::to_string(i) + " " + known);
    }
    sc.nationsKnown = true;
}

// The rebels' units and the provinces they control, whenever they change:
// "rebels UNITS PROVINCES".
void LogRebels(SScript& sc) {
    std::pair<int, int> now{0, 0};
    if (const CCountry* rebels = GetCountryByIndex(kCountryRebels)) {
        for (const CUnit* u : rebels->units) now.first += u && !u->deleted ? 1 : 0;
        now.second = rebels->controlledProvinces.GetCount();
    }
    if (now == sc.rebels) return;
    sc.rebels = now;
    NetScriptLog("rebels " + std::to_string(now.first) + " " + std::to_string(now.second));
}

// The players' reserves (negative while mobilised), whenever they change:
// "mobilization COUNTRY VALUE".
void LogMobilisation(SScript& sc, const CNetSession& s) {
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i) {
        const CCountry* c = GetCountryByIndex(s.players[i].country);
        if (!c) continue;
        const auto known = sc.mobilization.find(c->GetIndex());
        if (known != sc.mobilization.end() && known->second == c->mobilization) continue;
        sc.mobilization[c->GetIndex()] = c->mobilization;
        NetScriptLog("mobilization " + std::to_string(c->GetIndex()) + " " + std::to_string(c->mobilization));
    }
}

// Once the game timer runs: the orders the options ask for.
void PlaceOrders(SScript& sc, const CNetSession& s) {
    sc.ordered = true;
    const int own = s.players[s.localIndex].country;
    // Every unit of every player is watched on every machine; the players'
    // countries are named by their tags, as the saves name them.
    for (int i = 0; i < s.playerCount && i < CNetSession::kMaxPlayers; ++i)
        if (const CCountry* c = GetCountryByIndex(s.players[i].country)) {
            NetScriptLog("country " + std::to_string(c->GetIndex()) + " " + c->GetTag());
            for (const CUnit* u : c->units) Watch(sc, *u);
        }
    if (sc.options.ferry) StartFerry(sc, GetCountryByIndex(own));
    if (sc.options.attack) StartAttack(sc, s, GetCountryByIndex(own));
    if (sc.options.sortie) StartSortie(sc, GetCountryByIndex(own));
    if (sc.options.march > 0) {
        CArmy* army = FirstArmyOf(GetCountryByIndex(own));
        const int target = army ? ProvinceStepsAway(*army, sc.options.march) : 0;
        if (target) {
            NetScriptLog("order " + std::to_string(army->GetId().id) + " " + std::to_string(army->province) + " " +
                         std::to_string(target));
            sc.seen[{army->GetId().type, army->GetId().id}];
            OrderMove(*army, target);
        } else {
            NetScriptLog("no march");
        }
    }
    if (sc.options.orderForeign) {
        for (int i = 0; i < kCountryCount; ++i) {
            CArmy* army = i == own ? nullptr : FirstArmyOf(GetCountryByIndex(i));
            const int target = army ? ProvinceStepsAway(*army, 1) : 0;
            if (!target) continue;
            NetScriptLog("order foreign " + std::to_string(army->GetId().id));
            sc.seen[{army->GetId().type, army->GetId().id}];
            OrderMove(*army, target);
            break;
        }
    }
}

// Every change of a watched unit: its province (and the fleet carrying an
// army), path length and leg.
void LogMoves(SScript& sc) {
    if (const CDate* today = HookCurrentDate(); today && today->DayCount() != sc.loggedDay) {
        sc.loggedDay = today->DayCount();
        NetScriptLog("day " + std::to_string(sc.loggedDay));
    }
    sc.fightingNow = false;
    for (auto& [key, seen] : sc.seen) {
        const int id = key.second;
        const CUnit* unit = dynamic_cast<const CUnit*>(CIdTable::FindById(CObjectId(int16_t(key.first), id)));
        if (!unit) {
            if (seen.province >= 0 && !seen.gone) NetScriptLog("gone " + std::to_string(id));
            seen.gone = true;
            continue;
        }
        const CArmy* army = unit->AsArmy();
        const int carrier = army && army->carrier ? army->carrier->GetId().id : -1;
        const int arrival = unit->path.IsEmpty() ? 0 : unit->legArrival.DayCount();
        const bool fighting = unit->battle != nullptr;
        sc.fightingNow = sc.fightingNow || fighting;
        // A battle's rounds show in its units' strength (message 283 reaches
        // every machine).
        if (fighting) {
            double total = 0.0;
            for (const CDivision* d : unit->divisions) total += d->strength;
            const int strength = static_cast<int>(total * 1000.0 + 0.5);
            if (strength != seen.strength)
                NetScriptLog(std::string("strength ") + (unit->IsArmy() ? "unit " : "fleet ") + std::to_string(id) +
                             " " + std::to_string(strength));
            seen.strength = strength;
        }
        if (unit->province == seen.province && arrival == seen.legArrival && unit->path.GetCount() == seen.pathLength &&
            carrier == seen.carrier && fighting == seen.fighting)
            continue;
        seen = {unit->province, arrival, unit->path.GetCount(), carrier, fighting, false, seen.strength};
        if (fighting && sc.firstBattleDay < 0) sc.firstBattleDay = DaysSinceTimer();
        NetScriptLog(std::string(army ? "unit " : "fleet ") + std::to_string(id) + " in " +
                     std::to_string(unit->province) + " path " + std::to_string(unit->path.GetCount()) + " leg " +
                     std::to_string(arrival) + (carrier >= 0 ? " on " + std::to_string(carrier) : "") +
                     (unit->pendingArrival ? " scheduled" : "") + (fighting ? " battle" : ""));
    }
}

// The war points of every war the player's country fights, whenever they
// change: "points WAR OURS THEIRS", ours the sum of its points against every
// enemy, theirs the sum of every enemy's points against it.
void LogPoints(SScript& sc, int own) {
    for (CWar* war : WorldWars()) {
        if (!war || !war->IsParticipant(own)) continue;
        int ours = 0, theirs = 0;
        for (int e = 0; e < kWarCountries; ++e) {
            if (e == own || !war->IsParticipant(e) || war->SideOf(e) == war->SideOf(own)) continue;
            ours += war->SideRecord(own).points[e];
            theirs += war->SideRecord(e).points[own];
        }
        const int id = war->GetId().id;
        auto known = sc.points.find(id);
        if (known != sc.points.end() && known->second == std::make_pair(ours, theirs)) continue;
        sc.points[id] = {ours, theirs};
        NetScriptLog("points " + std::to_string(id) + " " + std::to_string(ours) + " " + std::to_string(theirs));
    }
}

// A digest of the simulation's state once a game day, so that two
// machines' logs show the first day on which they parted: the world market,
// the pops and the countries' running figures, each as a hash of its bytes.
uint32_t Fnv(uint32_t h, const void* data, size_t size) {
    const auto* b = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ b[i]) * 16777619u;
    return h;
}

void LogDigest(SScript& sc) {
    const int day = DaysSinceTimer();
    if (day < 0 || day == sc.digestDay) return;
    sc.digestDay = day;
    uint32_t market = 2166136261u, pops = 2166136261u, countries = 2166136261u;
    if (const CWorldMarket* m = GetWorldMarket()) {
        market = Fnv(market, m->stock, sizeof m->stock);
        market = Fnv(market, m->price, sizeof m->price);
    }
    if (ProvinceArrayExists())
        for (int id = 1; id <= kProvinceLastId; ++id)
            for (const CPop* pop : GetProvince(id)->pops) {
                pops = Fnv(pops, &pop->size, sizeof pop->size);
                pops = Fnv(pops, &pop->cash, sizeof pop->cash);
                pops = Fnv(pops, &pop->militancy, sizeof pop->militancy);
            }
    for (int i = 0; i < kCountryCount; ++i)
        if (const CCountry* c = GetCountryByIndex(i)) {
            countries = Fnv(countries, &c->prestige, sizeof c->prestige);
            countries = Fnv(countries, &c->researchPoints, sizeof c->researchPoints);
            countries = Fnv(countries, c->popSizeByType, sizeof c->popSizeByType);
        }
    char line[96];
    std::snprintf(line, sizeof line, "digest %d market %08x pops %08x countries %08x", day, market, pops, countries);
    NetScriptLog(line);
}

} // namespace

void NetScriptLog(const std::string& line) {
    SScript& sc = Script();
    if (sc.watched) {
        // A wait looks every pass; between waits the oldest lines go first.
        if (sc.unread.size() >= kMaxUnreadLines)
            sc.unread.erase(sc.unread.begin(), sc.unread.begin() + kMaxUnreadLines / 2);
        sc.unread.push_back(line);
    }
    std::printf("net: %s\n", line.c_str());
    std::fflush(stdout);
    if (sc.options.logFile.empty()) return;
    if (std::FILE* f = platform::openFile(sc.options.logFile, "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

void NetScriptWatchLog() {
    Script().watched = true;
}

bool NetScriptLogReached(std::string_view text) {
    std::vector<std::string>& unread = Script().unread;
    const auto found = std::find_if(unread.begin(), unread.end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
    const bool reached = found != unread.end();
    unread.erase(unread.begin(), reached ? found + 1 : unread.end());
    return reached;
}

void StartNetScript(const SNetScriptOptions& options) {
    SScript& sc = Script();
    sc = SScript{};
    sc.options = options;
    platform::net::TransportSettings& t = NetTransportSettings();
    t.gamePort = options.port;
    if (options.discoveryPort) t.discoveryPort = options.discoveryPort;
    if (options.keepAliveTimeoutMs > 0) {
        t.keepAliveTimeoutMs = options.keepAliveTimeoutMs;
        t.keepAliveIntervalMs = std::max(10, options.keepAliveTimeoutMs / 10);
    }
    if (options.tag) SessionAppId() = TaggedAppId(options.tag);
    // A scripted run stays on this machine.
    t.bindIp = platform::net::kLoopback;
    t.lanQueryIp = platform::net::kLoopback;
}

void NetScriptPass() {
    SScript& sc = Script();
    const bool scripted = sc.options.enabled();
    ++sc.passes;
    if (!sc.started) {
        sc.started = true;
        if (!sc.options.eventLog.empty()) {
            sc.eventLog = std::make_unique<CEventLog>(sc.options.eventLog, [] {
                return long(std::max(0, DaysSinceTimer()));
            });
            if (sc.eventLog->Failed()) NetScriptLog("event log failed " + sc.options.eventLog);
            sc.eventLog->Hook();
        }
        if (!sc.options.watchedMessages.empty()) {
            WireWatch() = &LogWatchedMessage;
            ExecutorWatch() = &LogOfferedMessage;
        }
        if (sc.options.frameWaitMs > 0) {
            SeamStep draw = Seams().drawConsole;
            Seams().drawConsole = [draw, ms = sc.options.frameWaitMs] {
                if (draw) draw();
                platform::sleepMs(ms);
            };
        }
        // The scripted speed stands in the options record, read by then.
        if (CConfigFile* config = GetConfigFile(); config && sc.options.gameSpeed >= 0)
            config->Record().gameSpeed = std::min(sc.options.gameSpeed, 7);
        if (scripted) {
            Begin();
        } else {
            // The screens make the session: the session's log is kept, each
            // pass that logs marked with its number, and a game to be saved
            // at a day has its handshake watched.
            if (!sc.options.logFile.empty())
                MessageHooks().netLog = [](const std::string& line) {
                    SScript& script = Script();
                    if (script.passLogged != script.passes) {
                        script.passLogged = script.passes;
                        NetScriptLog("pass " + std::to_string(script.passes));
                    }
                    NetScriptLog("log " + line);
                };
        }
    }
    if (!scripted && sc.options.saveAtDay < 0) return;
    // The screens build a new session (and its hook) whenever they open:
    // the watch goes around the hook that stands.
    if (!scripted) {
        using Hook = int (*)(CZUEvent*);
        const Hook* hook = MessageHooks().session.target<Hook>();
        if (!hook || *hook != &OnSessionMessage) WatchGameHandshake();
    }
    CNetSession* s = g_pNetSession;
    if (!s) return;

    if (scripted && !IsHostScript() && !sc.joined) {
        s->enumeratedCount = 0;
        s->EnumSessions();
        if (s->enumeratedCount > 0) {
            const int r = s->Join(sc.options.name.c_str(), 0);
            sc.joined = r == 0 && s->active;
            NetScriptLog(sc.joined ? "joined " + std::to_string(s->localPlayerId)
                                   : "join failed " + std::to_string(r));
        }
        return;
    }

    if (scripted && IsHostScript() && !sc.loadStarted && s->active) {
        if (s->playerCount >= sc.options.players) {
            if (!sc.chatSent && !sc.options.chat.empty()) {
                QueueBroadcastEvent(new CChatEvent(sc.options.chat, s->localIndex, kGameId));
                sc.chatSent = true;
            }
            if (++sc.waitPasses > kPassesBeforeStart) {
                sc.loadStarted = true;
                s->players[0].country = sc.options.country;
                s->MarkHumanPlayers();
                s->SendCountryChoice();
                s->SendScenario(sc.options.game.c_str(), static_cast<int32_t>(sc.seed));
                s->StartGameLoad();
                NetScriptLog("start load");
                if (g_pFrontEnd) g_pFrontEnd->HandOver(sc.options.game, sc.seed);
            }
        }
    }

    if (scripted && !IsHostScript() && s->active && !sc.countrySent && sc.options.country >= 0 &&
        s->playerCount > 0 && s->players[s->localIndex].id == s->localPlayerId) {
        s->players[s->localIndex].country = sc.options.country;
        s->SendCountryChoice();
        sc.countrySent = true;
        if (!sc.options.chat.empty() && !sc.chatSent) {
            QueueBroadcastEvent(new CChatEvent(sc.options.chat, s->localIndex, kGameId));
            sc.chatSent = true;
        }
    }

    // The player closes the scenario start box once the game has started.
    if (g_pGame && g_pGame->gameStarted && !sc.startBoxClosed) {
        sc.startBoxClosed = true;
        auto* m = new CValueEvent(kIdPlayerStart, kGameId, s->localIndex);
        if (s->host)
            QueueEvent(m);
        else
            SendEventToOthers(m);
        NetScriptLog("sent 263 " + std::to_string(s->localIndex));
    }
    if (sc.timerStarted && !sc.ordered && g_pGame) PlaceOrders(sc, *s);
    if (sc.timerStarted) FerryPass(sc);
    if (sc.timerStarted) HuntPass(sc);
    if (sc.timerStarted) MarchPass(sc);
    if (sc.timerStarted) LogMoves(sc);
    if (sc.timerStarted && s->localIndex >= 0 && s->localIndex < CNetSession::kMaxPlayers)
        LogPoints(sc, s->players[s->localIndex].country);
    if (sc.timerStarted) AnswerPopups(sc);
    if (sc.timerStarted) AnswerEventWindows(sc);
    if (sc.timerStarted) LogWars(sc, *s);
    if (sc.timerStarted) LogStanding(sc, *s);
    if (sc.timerStarted) LogNations(sc);
    if (sc.timerStarted) LogRebels(sc);
    if (sc.timerStarted) LogMobilisation(sc, *s);
    if (sc.timerStarted) LogLevies(sc, *s);
    if (sc.timerStarted) LogLag(sc, *s);
    if (sc.timerStarted) LogPause(sc);
    if (sc.timerStarted) LogChatLines(sc);
    if (sc.timerStarted) RunDueOrders();
    if (sc.timerStarted) LogDigest(sc);
    // The host stops the clock for the held orders, and runs it again once
    // every other player has given them.
    if (sc.timerStarted && s->host && sc.options.holdAtDay >= 0 && !sc.holdAsked &&
        DaysSinceTimer() >= sc.options.holdAtDay) {
        sc.holdAsked = true;
        if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
    } else if (sc.holdAsked && !sc.holdReached && ++sc.holdPasses == kPassesBeforeHoldWord) {
        // A tick the timer counted as the clock stopped can still make a
        // day; its advance is queued by now, and the word goes out after it.
        sc.holdReached = true;
        QueueBroadcastEvent(new CChatEvent(kHoldWord, s->localIndex, kGameId));
        NetScriptLog("hold word sent " + std::to_string(DaysSinceTimer()));
    }
    if (sc.holdAsked && sc.holdReached && sc.holdOrdersDone && sc.goOnWords >= s->playerCount - 1 &&
        !sc.saveAsked) {
        sc.holdAsked = false;
        sc.options.holdAtDay = -1;
        sc.goOnWords = 0;
        if (CGameClock* clock = GetGameClock()) clock->SetRunning(true);
        NetScriptLog("going on");
    }
    // The host stops the clock and sends the save word once.
    const bool saveDay = sc.options.saveAtDay >= 0 && DaysSinceTimer() >= sc.options.saveAtDay;
    // A battle may end within a day: the save waits for one still fought.
    const bool saveInBattle = sc.options.saveInBattle >= 0 && sc.firstBattleDay >= 0 && sc.fightingNow &&
                              DaysSinceTimer() >= sc.firstBattleDay + sc.options.saveInBattle;
    if (sc.timerStarted && s->host && (saveDay || saveInBattle) && !sc.saveAsked) {
        sc.saveAsked = true;
        if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
    }
    // Where the players answer their event windows, the word waits for the
    // choices of the firings the other players' countries were shown, so that
    // every machine saves with them carried out.
    const auto answers = sc.answers.find("event");
    const bool choicesAwaited = answers != sc.answers.end() && answers->second && AwaitsOtherPlayersChoice() &&
                                ++sc.choicePasses < kPassesForChoices;
    if (sc.saveAsked && !sc.saveWordSent && !choicesAwaited) {
        sc.saveWordSent = true;
        QueueBroadcastEvent(new CChatEvent(kSaveWord, s->localIndex, kGameId));
        NetScriptLog("save word sent");
    }
    if (sc.passesSinceSave >= 0 && ++sc.passesSinceSave == kPassesAfterSave) platform::postQuit();
    if (sc.timerStarted && sc.options.quitAfterTimer >= 0 &&
        ++sc.passesSinceTimer == sc.options.quitAfterTimer)
        platform::postQuit();
}

void EndNetScript() {
    Script().eventLog.reset();
}
