// The requests other countries send the local player: which popup each one
// opens, the checks that drop a malformed one, and the popups themselves
// (the stack of strips, opening, Enter and Esc, running out, vanishing
// requests, the kind's settings) with the commands their answers post.
#include "ScreenBench.h"

#include <cmath>
#include <functional>
#include <limits>
#include <typeinfo>

#include "core/CommandEvents.h"
#include "core/FormatText.h"
#include "core/IdTable.h"
#include "core/MessageKinds.h"
#include "core/ShowMessageHooks.h"
#include "core/ZUEvent.h"
#include "gfx/ScrollList.h"
#include "military/Alliance.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Leader.h"
#include "military/PeaceOffer.h"
#include "military/Relation.h"
#include "military/War.h"
#include "screen/MessageLog.h"
#include "screen/MessageSettings.h"
#include "screen/MessageShow.h"
#include "screen/RequestPopups.h"
#include "support/Goldens.h"

namespace {

using screentest::ScreenBench;

// The bench constructor creates these three countries beside the local player. Index 40 is not
// among them, which is what makes it the "no such country" case in the malformed requests.
constexpr int kAlly = 7, kEnemy = 8, kThird = 9;
// Sixty names make the terms list higher than CTextWindow::kAreaHeight yet lower than 600. The
// peace terms test asserts both limits, so change this number together with that test.
constexpr int kCededProvinces = 60;
// Two kinds are shared: 27 by notices and peace offers, 100 by military and naval access. Ten
// kinds therefore serve the twelve popup types these tests open, and changing one kind's settings
// affects both of its popups.
constexpr int kRequestKinds[] = {24, 27, 30, 36, 37, 38, 76, 92, 99, 100};

CObjectId Player() { return CObjectId(kIdTypeCountry, ScreenBench::kPlayer); }

// Looks for the object by address among the root's overlay windows. A popup still waiting as a
// strip is not there, so together with IsCollapsed this tells an opened popup from a collapsed
// one.
bool OverlayContains(CGfxObject* o) {
    for (CGfxObject* w : *GetInterfaceRoot()->Overlay())
        if (w == o) return true;
    return false;
}

// A small world for the popups: the player, three other countries and whatever alliances, wars and
// offers a test adds. The static builders make a request, Deliver hands it to the player, Popups
// and Only find what it opened, and Posted tells what an answer sent. Much of the state is global
// (kind table, world lists, dispatcher, scheduler), so each case that needs a clean start builds
// its own bench.
class PopupBench : public ScreenBench {
public:
    // The kind table is reset before the box flags are cleared, as a later reset would undo them.
    // A test that wants other settings changes the table after building the bench. The format is
    // the pixel format passed on to ScreenBench.
    explicit PopupBench(int format = 0) : ScreenBench(1024, 768, format) {
        ResetMessageKindTable();
        // The request kinds as tabs: a popup waits as a strip until clicked.
        for (int kind : kRequestKinds) MessageKindTable[kind].box = 0;
        ResetObjectIds(CObjectId(), 0);
        // Day and month count from 0, so this is the first day of the first month, and a request
        // that arrives now expires at CDate(0, 1, 1840).
        today = CDate(0, 0, 1840);
        // The hook hands out the address of today, so a test moves the game's date by assigning to
        // bench.today, without installing anything again.
        MessageHooks().currentDate = [this] { return &today; };
        MessageHooks().netLog = [this](const std::string& line) { netLog.push_back(line); };
        SetHostDispatcherReceiver(&executor);
        for (int c : {kAlly, kEnemy, kThird}) CCountry::Create(c);
        // One controlled province is needed for peace offers to open a popup: with the list empty,
        // an offer is accepted at once and message 192 goes out instead.
        player->controlledProvinces.AddTail(20);
        // A handful of countries is no end of the game here.
        player->endPosted = true;
    }
    // Undoes the global state the constructor and the tests left behind. The executor is a member
    // and ends with the bench, so the dispatcher must let go of it here, and windows left in the
    // overlay or messages left in the scheduler would otherwise reach the next test.
    ~PopupBench() {
        DestroyAllCountries();
        ClearWorldDiplomacy();
        SetHostDispatcherReceiver(nullptr);
        if (CInterfaceRoot* root = GetInterfaceRoot()) root->ClearWidgets();
        ResetMessageKindTable();
        GetScheduler().Reset();
        ClearIdTable();
    }

    // Members are country indices, not pointers. The alliance joins the world list, where requests
    // find it by its id, so a test that makes one vanish has to take it out of that list before
    // deleting it.
    CAlliance* Alliance(std::initializer_list<int> members, bool defensive = false) {
        auto* a = new CAlliance;
        a->Init();
        a->AssignNewId();
        a->defensive = defensive ? 1 : 0;
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
        return a;
    }
    // Each side of a war is an alliance of its own, marked warSide and reached through the war; it
    // is not added to WorldAlliances. The at-war flags are set for each pair of attacker and
    // defender, so members of the same side stay at peace with each other.
    CWar* War(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* war = new CWar;
        war->AssignNewId();
        war->attackers = new CAlliance;
        war->defenders = new CAlliance;
        for (CAlliance* s : {war->attackers, war->defenders}) {
            s->Init();
            s->AssignNewId();
            s->warSide = 1;
        }
        for (int a : attackers) war->attackers->members.AddTail(a);
        for (int d : defenders) war->defenders->members.AddTail(d);
        WorldWars().AddTail(war);
        for (int a : attackers)
            for (int d : defenders) SetAtWar(a, d, true);
        return war;
    }
    // Each country keeps its own relation table, so the flag is written in both. Setting one alone
    // would leave two countries that disagree about being at war.
    static void SetAtWar(int a, int b, bool on) {
        GetCountryByIndex(a)->relationTable->Get(b)->atWar = on ? 1 : 0;
        GetCountryByIndex(b)->relationTable->Get(a)->atWar = on ? 1 : 0;
    }
    // The offer names its war by id and is addressed to the local player. It stands in the world
    // list, because the request message carries only the offer's id.
    CPeaceOffer* Offer(int from, const CWar* war) {
        auto* o = new CPeaceOffer;
        o->AssignNewId();
        o->war = war->GetId();
        o->from = from;
        o->to = kPlayer;
        WorldPeaceOffers().AddTail(o);
        return o;
    }

    // --- the request messages as the host sends them -------------------------------------------------
    static std::unique_ptr<CZUEvent> Diplomatic(int action, int answer, int sender, int extra) {
        // Message 117 carries the question and its reply alike. With answer 0 it asks and opens a
        // popup, with 1 to 3 it is a reply and opens none. For action 20, extra is the continent,
        // and 0 and 6 are refused.
        SDiplomaticAction a;
        a.action = action;
        a.answer = answer;
        a.sender = sender;
        a.target = kPlayer;
        a.extra = extra;
        return std::make_unique<CDiplomaticActionEvent>(117, Player(), a);
    }
    static std::unique_ptr<CZUEvent> Trade(const SDiplomaticAction& a) {
        // The deal goes out as given, with its items and money; unlike Diplomatic, nothing here
        // fills in the action, sender or target.
        return std::make_unique<CDiplomaticActionEvent>(117, Player(), a);
    }
    static std::unique_ptr<CZUEvent> Access(int asking, int naval) {
        // The naval flag chooses between the two access popups: 0 opens the military one, 1 the
        // naval one, and another value such as 2 is refused as malformed.
        return std::make_unique<CAccessEvent>(231, Player(), kPlayer, asking, uint8_t(naval), 1);
    }
    static std::unique_ptr<CZUEvent> Invite(int inviter, const CObjectId& alliance) {
        return std::make_unique<CAllianceEvent>(206, Player(), kPlayer, alliance, inviter, CDate(), 0, 0);
    }
    static std::unique_ptr<CZUEvent> Join(int asking, const CObjectId& alliance) {
        return std::make_unique<CAllianceRequestEvent>(207, Player(), kPlayer, alliance, asking, 0);
    }
    static std::unique_ptr<CZUEvent> Honour(int id, const CObjectId& alliance, const CWar* war, int enemy,
                                            int caller) {
        // Id 178 calls on an alliance and 179 on a guarantee, for which the alliance id is null.
        // The side sent along is the war's defenders, so the caller is expected among them, as
        // kThird is in the wars built for these requests.
        return std::make_unique<CHonorEvent>(id, Player(), kPlayer, alliance, war->defenders->GetId(), war->GetId(),
                                             enemy, caller);
    }
    static std::unique_ptr<CZUEvent> Peace(int offering, const CObjectId& offer) {
        return std::make_unique<CPeaceAnswerEvent>(181, Player(), offering, offer, kPlayer);
    }
    static std::unique_ptr<CZUEvent> Annex(int offering) {
        return std::make_unique<CAnnexationEvent>(200, Player(), offering, kPlayer, 0);
    }

    // The player gets a plain pointer and the message stays with the test's unique_ptr. That is
    // why one message can be delivered twice, as the pulse test does with its tick.
    int Deliver(CZUEvent* m) { return player->HandleEvent(m); }
    std::vector<CRequestPopup*> Popups() {
        // The result is a copy of the list at this moment. An event can close a popup and so end
        // its pointer, which is why tests ask again after sending one.
        std::vector<CRequestPopup*> out;
        for (CGfxObject* o : *player->RequestPopups())
            if (auto* p = dynamic_cast<CRequestPopup*>(o)) out.push_back(p);
        return out;
    }
    CRequestPopup* Only() {
        const auto all = Popups();
        // Returns null for no popup and also for several, so a single check against null proves
        // that exactly one is there.
        return all.size() == 1 ? all.front() : nullptr;
    }
    // An input message as the game screen routes it to its popups.
    int Send(int id, int x = 0, int y = 0, int code = 0) {
        // Input goes through the player's HandleEvent and not straight to a popup, so the tests
        // cover the routing too: which popup gets a click, and that a strip gets no keys.
        auto m = screentest::Input(id, x, y, code);
        return player->HandleEvent(m.get());
    }
    int Key(int code) { return Send(kInputKey, 0, 0, code); }

    // What the answers posted: requests the host's executors received and
    // messages queued for the host ("117:answer" for a diplomatic action).
    std::vector<std::string> Posted() {
        // Empties both sources, so a second call returns only what was posted since. The
        // executor's ids come first and the due scheduler messages after them, whatever order they
        // were posted in. A message popped from the scheduler belongs to the caller and is deleted
        // here. An accepted trade deal reads "117:2", a declined one "117:1".
        std::vector<std::string> out = executor.ids;
        executor.ids.clear();
        while (CZUEvent* m = GetScheduler().PopDue()) {
            std::string entry = std::to_string(m->GetId());
            if (m->GetId() == 117) entry += ":" + std::to_string(m->GetInt(CDiplomaticActionEvent::kAnswerOffset));
            out.push_back(entry);
            delete m;
        }
        return out;
    }

    // Records the id of each request and reports it as taken without carrying it out, so an answer
    // changes nothing in the test's world.
    struct SExecutor : CIdRef {
        int HandleEvent(CZUEvent* m) override {
            ids.push_back(std::to_string(m->GetId()));
            return kEventTaken;
        }
        std::vector<std::string> ids;
    } executor;
    CDate today;
    std::vector<std::string> netLog;
};

// ---- the hooks ----------------------------------------------------------------------------------------

TEST(RequestHooks, EachRequestOpensItsPopupAsAStrip) {
    PopupBench bench;
    // The requests need different standings: the join request and the call to honour concern an
    // alliance with the player in it, the invitation one without. In the same way the player is a
    // side of ourWar, for the peace offer, but stays out of the war they are called into.
    CAlliance* ours = bench.Alliance({ScreenBench::kPlayer, kThird});
    CAlliance* theirs = bench.Alliance({kAlly, kThird});
    CWar* war = bench.War({kEnemy}, {kThird});
    CWar* ourWar = bench.War({kEnemy}, {ScreenBench::kPlayer});
    const CPeaceOffer* offer = bench.Offer(kEnemy, ourWar);
    // Request 179 asks the player to stand by a guarantee for kThird, so the relation is given one
    // dated today.
    GetCountryByIndex(ScreenBench::kPlayer)->relationTable->Get(kThird)->guaranteed = bench.today;
    SDiplomaticAction deal;
    deal.action = 21;
    deal.sender = kAlly;
    deal.target = ScreenBench::kPlayer;
    struct Case {
        std::unique_ptr<CZUEvent> message;
        const std::type_info& type;
        int kind, frame;
    };
    Case cases[] = {
        {PopupBench::Invite(kAlly, theirs->GetId()), typeid(CInvitePopup), 30, 2},
        {PopupBench::Diplomatic(20, 0, kAlly, 3), typeid(CColonialStopPopup), 76, 0},
        {PopupBench::Diplomatic(22, 0, kAlly, 0), typeid(CNoticePopup), 27, 0},
        {PopupBench::Join(kAlly, ours->GetId()), typeid(CJoinRequestPopup), 36, 3},
        {PopupBench::Honour(178, ours->GetId(), war, kEnemy, kThird), typeid(CHonorAlliancePopup), 37, 4},
        {PopupBench::Honour(179, kNullId, war, kEnemy, kThird), typeid(CHonorGuaranteePopup), 38, 5},
        {PopupBench::Peace(kEnemy, offer->GetId()), typeid(CPeaceOfferPopup), 27, 6},
        {PopupBench::Annex(kAlly), typeid(CAnnexOfferPopup), 99, 7},
        {PopupBench::Access(kAlly, 0), typeid(CMilitaryAccessPopup), 100, 8},
        {PopupBench::Access(kAlly, 1), typeid(CNavalAccessPopup), 100, 9},
        {PopupBench::Trade(deal), typeid(CTradeDealPopup), 92, 10},
    };
    // By reference, since a case owns its message through a unique_ptr and cannot be copied.
    for (Case& c : cases) {
        bench.Deliver(c.message.get());
        CRequestPopup* popup = bench.Only();
        ASSERT_NE(popup, nullptr) << c.type.name();
        // Compares the exact type. A dynamic_cast would also accept a class derived from the
        // expected one and could miss a mix-up between related popups.
        EXPECT_TRUE(typeid(*popup) == c.type) << c.type.name();
        EXPECT_EQ(popup->GetKind(), c.kind) << c.type.name();
        EXPECT_EQ(popup->GetBandFrame(), c.frame) << c.type.name();
        EXPECT_TRUE(popup->IsCollapsed()) << c.type.name();
        EXPECT_FALSE(OverlayContains(popup)) << c.type.name();
        // The popup has to go before the next round: with two in the player's list, Only would
        // return null.
        delete popup;
    }
    EXPECT_TRUE(bench.netLog.empty());
    EXPECT_TRUE(bench.Posted().empty());
}

TEST(RequestHooks, AnAnswerOpensNoPopup) {
    PopupBench bench;
    for (int action : {20, 21, 22})
        for (int answer : {1, 2, 3}) {
            // The extra value 2 is a valid continent, so action 20 is not turned away for bad
            // data. The empty log below confirms that the nine replies were ignored and not
            // dropped as malformed.
            auto m = PopupBench::Diplomatic(action, answer, kAlly, 2);
            bench.Deliver(m.get());
            EXPECT_TRUE(bench.Popups().empty()) << action << " " << answer;
        }
    EXPECT_TRUE(bench.netLog.empty());
}

TEST(RequestHooks, WithoutAControlledProvinceEveryPeaceOfferIsAcceptedAtOnce) {
    PopupBench bench;
    CWar* war = bench.War({kEnemy}, {ScreenBench::kPlayer});
    const CPeaceOffer* offer = bench.Offer(kEnemy, war);
    bench.player->controlledProvinces.RemoveAll();
    auto m = PopupBench::Peace(kEnemy, offer->GetId());
    bench.Deliver(m.get());
    EXPECT_TRUE(bench.Popups().empty());
    EXPECT_EQ(bench.Posted(), std::vector<std::string>{"192"});
}

TEST(RequestHooks, AMalformedRequestIsDroppedLoggedAndOpensNothing) {
    PopupBench bench;
    const CObjectId alliance = bench.Alliance({kAlly, kThird})->GetId();
    CWar* war = bench.War({kEnemy}, {kThird});
    SDiplomaticAction province;
    // Each of the three deals starts as a copy of the one before, sets its bad value back to 0 and
    // puts in another: a province number, then a technology, then an amount that is not a number.
    // A refusal thus never rests on a value from an earlier deal.
    province.action = 21;
    province.sender = kAlly;
    province.items[1][2] = 999999;
    SDiplomaticAction technology = province;
    technology.items[1][2] = 0;
    technology.items[5][0] = 77777;
    SDiplomaticAction money = technology;
    money.items[5][0] = 0;
    money.money = std::numeric_limits<float>::quiet_NaN();
    // Nothing is registered under this id, so looking up an alliance, war or offer by it finds
    // nothing.
    const CObjectId unknown(4712, 999);
    std::vector<std::unique_ptr<CZUEvent>> cases;
    cases.push_back(PopupBench::Diplomatic(20, 0, kAlly, 0));  // continent 0
    cases.push_back(PopupBench::Diplomatic(20, 0, kAlly, 6));  // continent 6
    cases.push_back(PopupBench::Diplomatic(22, 0, 400, 0));    // no such index
    cases.push_back(PopupBench::Diplomatic(22, 0, -1, 0));
    cases.push_back(PopupBench::Diplomatic(22, 0, 40, 0));     // no such country
    cases.push_back(PopupBench::Diplomatic(22, 0, ScreenBench::kPlayer, 0));
    cases.push_back(PopupBench::Trade(province));
    cases.push_back(PopupBench::Trade(technology));
    cases.push_back(PopupBench::Trade(money));
    cases.push_back(std::make_unique<CPayloadEvent>(117, Player(), 28)); // cut short
    cases.push_back(PopupBench::Invite(kAlly, unknown));
    cases.push_back(PopupBench::Invite(1000, alliance));
    cases.push_back(PopupBench::Join(kAlly, unknown));
    cases.push_back(PopupBench::Honour(178, unknown, war, kEnemy, kThird));
    cases.push_back(PopupBench::Honour(178, alliance, war, kEnemy, 297));
    cases.push_back(PopupBench::Honour(179, kNullId, war, -5, kThird));
    cases.push_back(std::make_unique<CHonorEvent>(178, Player(), kAlly, alliance, war->defenders->GetId(),
                                                  war->GetId(), kEnemy, kThird)); // asks another ally
    cases.push_back(std::make_unique<CHonorEvent>(179, Player(), ScreenBench::kPlayer, kNullId,
                                                  war->defenders->GetId(), unknown, kEnemy, kThird));
    cases.push_back(PopupBench::Peace(kEnemy, unknown));
    cases.push_back(PopupBench::Annex(297));
    cases.push_back(PopupBench::Access(ScreenBench::kPlayer, 0));
    cases.push_back(PopupBench::Access(kAlly, 2));
    // The log is cleared for each case and must then hold exactly one line, so a request dropped
    // in silence fails just as one reported twice does.
    for (size_t i = 0; i < cases.size(); ++i) {
        bench.netLog.clear();
        bench.Deliver(cases[i].get());
        EXPECT_TRUE(bench.Popups().empty()) << "case " << i;
        EXPECT_EQ(bench.netLog.size(), 1u) << "case " << i;
    }
    EXPECT_TRUE(bench.Posted().empty());
}

TEST(RequestHooks, ALeaderDiesWithAMessageOnlyWhenItCommandsAUnit) {
    PopupBench bench;
    // The bench sets up no message log, so this test installs the display and the log itself and
    // takes both down at the end. Kind 119 is set to be shown without a box, so a death appears as
    // a line in the log.
    InstallMessageDisplay();
    CreateMessageLog();
    MessageKindTable[119].show = 1;
    MessageKindTable[119].box = 0;
    auto* army = new CArmy(bench.player);
    army->AssignNewId();
    army->province = 20;
    struct Case {
        CCountry* country;
        bool commands;
        size_t lines;
    };
    const Case cases[] = {
        {bench.player, true, 1},                // in command: the message
        {bench.player, false, 0},               // without a unit: none
        {GetCountryByIndex(kAlly), true, 0},    // another country's leader
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* leader = new CLeader;
        // Each leader gets an id of its own: 500, 501, 502. As n is raised here, the look-up at
        // the end of the round uses n - 1: for the first leader n is then 1 and the id 500 again.
        leader->SetId(CObjectId(4712, 500 + n++));
        leader->SetCountry(c.country);
        if (c.commands) leader->SetUnit(army);
        // The log keeps its lines from case to case, so the count is taken before the message and
        // only the difference is compared.
        const size_t before = GetMessageLog()->GetCount();
        auto m = std::make_unique<CObjectIdEvent>(126, Player(), leader->GetId());
        bench.Deliver(m.get());
        EXPECT_EQ(GetMessageLog()->GetCount() - before, c.lines) << n;
        // Without the country simulation nothing deletes the leader here.
        if (CLeader::FindById(CObjectId(4712, 500 + n - 1))) delete leader;
    }
    delete army;
    DeleteMessageLog();
    UninstallMessageShowHooks();
}

// ---- the popups --------------------------------------------------------------------------------------

TEST(RequestPopups, CollapsedStripsStackFromTheRightEdge26PixelsApart) {
    PopupBench bench;
    for (int asking : {kAlly, kThird}) {
        auto m = PopupBench::Access(asking, 0);
        bench.Deliver(m.get());
    }
    // Strips get their places while being drawn, so without this Draw they would have no position
    // to check or click. The first stands at 68 and the second 26 lower, at 94.
    bench.player->Draw(2);
    const auto popups = bench.Popups();
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[0]->stripY, 68);
    EXPECT_EQ(popups[1]->stripY, 94);
    for (CRequestPopup* p : popups) EXPECT_EQ(p->stripX, CGfxAccess::GetScreenWidth() - 64);
    // The roll-over text belongs to the strip under the point.
    EXPECT_TRUE(popups[1]->HitTooltipArea(popups[1]->stripX + 5, 94 + 5));
    EXPECT_FALSE(popups[0]->HitTooltipArea(popups[1]->stripX + 5, 94 + 5));
    EXPECT_NE(popups[1]->GetRollOverText().find(GetCountryByIndex(kThird)->GetName()), std::string::npos);
    // The game screen's hover tooltip shows it there.
    CInputAccess::SetMousePos(popups[1]->stripX + 5, 94 + 5);
    bench.player->UpdateHoverTooltip();
    EXPECT_EQ(bench.player->instantTooltip, popups[1]->GetRollOverText());
    // A click on the strip opens it among the overlay windows.
    bench.Send(kInputLeftUp, popups[1]->stripX + 5, 94 + 5);
    EXPECT_FALSE(popups[1]->IsCollapsed());
    EXPECT_TRUE(OverlayContains(popups[1]));
    EXPECT_TRUE(popups[0]->IsCollapsed());
}

TEST(RequestPopups, TheKindShownInABoxOpensThePopupAtOnce) {
    PopupBench bench;
    for (bool box : {false, true}) {
        // The player's list and the overlay are checked in both rounds: with box at 0 the popup
        // waits as a strip, with 1 it is already open and among the overlay windows when Deliver
        // returns.
        MessageKindTable[99].style = 4;
        MessageKindTable[99].box = box ? 1 : 0;
        auto m = PopupBench::Annex(kAlly);
        bench.Deliver(m.get());
        CRequestPopup* popup = bench.Only();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->IsCollapsed(), !box);
        EXPECT_EQ(OverlayContains(popup), box);
        delete popup;
        EXPECT_FALSE(OverlayContains(popup));
    }
}

// Opens the popup of the request and answers it with a key.
struct SAnswerCase {
    const char* name;
    // A function and not a ready message, because the alliances and wars a request names must
    // exist in the bench of that round, and each key gets a new bench.
    std::function<std::unique_ptr<CZUEvent>(PopupBench&)> request;
    bool enterAccepts;
    std::vector<std::string> accepted, declined;
};

// Runs eleven requests with two keys each, code 13 for Enter and 14 for Esc. Enter is ignored by
// invitations and peace offers, which stay open and post nothing, hence their empty accepted
// lists. A notice has nothing to answer: both keys close it and neither posts anything.
TEST(RequestPopups, EnterAcceptsAllButInvitationsAndPeaceAndEscDeclinesAny) {
    const std::vector<SAnswerCase> cases = {
        {"invitation", [](PopupBench& b) { return PopupBench::Invite(kAlly, b.Alliance({kAlly, kThird})->GetId()); },
         false, {}, {"190"}},
        {"peace",
         [](PopupBench& b) {
             CWar* war = b.War({kEnemy}, {ScreenBench::kPlayer});
             return PopupBench::Peace(kEnemy, b.Offer(kEnemy, war)->GetId());
         },
         false, {}, {"193"}},
        {"join", [](PopupBench& b) { return PopupBench::Join(kAlly, b.Alliance({ScreenBench::kPlayer, kThird})->GetId()); },
         true, {"186"}, {"191"}},
        {"honour",
         [](PopupBench& b) {
             const CObjectId a = b.Alliance({ScreenBench::kPlayer, kThird})->GetId();
             return PopupBench::Honour(178, a, b.War({kEnemy}, {kThird}), kEnemy, kThird);
         },
         true, {"197"}, {"196"}},
        {"guarantee",
         [](PopupBench& b) {
             GetCountryByIndex(ScreenBench::kPlayer)->relationTable->Get(kThird)->guaranteed = b.today;
             return PopupBench::Honour(179, kNullId, b.War({kEnemy}, {kThird}), kEnemy, kThird);
         },
         true, {"199"}, {"198"}},
        {"annexation", [](PopupBench&) { return PopupBench::Annex(kAlly); }, true, {"183"}, {"184"}},
        {"military access", [](PopupBench&) { return PopupBench::Access(kAlly, 0); }, true, {"223"}, {"224"}},
        {"naval access", [](PopupBench&) { return PopupBench::Access(kAlly, 1); }, true, {"223"}, {"224"}},
        {"colonial stop", [](PopupBench&) { return PopupBench::Diplomatic(20, 0, kAlly, 2); }, true, {"117:2"},
         {"117:1"}},
        {"trade",
         [](PopupBench&) {
             SDiplomaticAction deal;
             deal.action = 21;
             deal.sender = kAlly;
             deal.target = ScreenBench::kPlayer;
             deal.items[0][0] = 21;
             return PopupBench::Trade(deal);
         },
         true, {"117:2"}, {"117:1"}},
        {"notice", [](PopupBench&) { return PopupBench::Diplomatic(22, 0, kAlly, 1); }, true, {}, {}},
    };
    for (const SAnswerCase& c : cases)
        for (int key : {13, 14}) {
            PopupBench bench;
            auto m = c.request(bench);
            bench.Deliver(m.get());
            CRequestPopup* popup = bench.Only();
            ASSERT_NE(popup, nullptr) << c.name;
            // Drops whatever the set-up and the delivery posted, so that the comparison below sees
            // only what the key caused.
            bench.Posted();
            // A key reaches a strip not at all.
            bench.Key(key);
            ASSERT_EQ(bench.Popups().size(), 1u) << c.name;
            popup->Open();
            bench.Key(key);
            // For the invitation, Enter gives false: the popup must stay and nothing be posted.
            // Esc gives true, and "190" is expected. For the trade deal both keys give true, with
            // "117:2" and "117:1".
            const bool answered = key == 14 || c.enterAccepts;
            EXPECT_EQ(bench.Popups().empty(), answered) << c.name << " key " << key;
            const std::vector<std::string> none;
            EXPECT_EQ(bench.Posted(), !answered ? none : key == 13 ? c.accepted : c.declined)
                << c.name << " key " << key;
        }
}

TEST(RequestPopups, ACallToArmsOpensForAQualifyingAllianceAndItsDeclinePostsNothing) {
    PopupBench bench;
    bench.Alliance({ScreenBench::kPlayer, kAlly});
    CWar* war = bench.War({ScreenBench::kPlayer}, {kEnemy});
    // The call to arms comes from a direct call by the player's own side and not from a message,
    // so Deliver has no part in it. It needs the enemy, the war and the side the player fights on.
    bench.player->OnCallToArms(kEnemy, war, war->attackers);
    CRequestPopup* popup = bench.Only();
    ASSERT_NE(popup, nullptr);
    auto* call = dynamic_cast<CCallToArmsPopup*>(popup);
    ASSERT_NE(call, nullptr);
    EXPECT_TRUE(call->attacks);
    EXPECT_EQ(call->allies, GetCountryByIndex(kAlly)->GetName());
    EXPECT_EQ(popup->GetKind(), 24);
    popup->Open();
    bench.Key(14);
    EXPECT_TRUE(bench.Popups().empty());
    EXPECT_TRUE(bench.Posted().empty());
    // Accepted, the call goes to the ally.
    bench.player->OnCallToArms(kEnemy, war, war->attackers);
    ASSERT_NE(bench.Only(), nullptr);
    bench.Only()->Open();
    bench.Key(13);
    // The call goes out as message 178, the same one that opens the honour popup when it reaches a
    // player. There is one ally to call, so one message is expected.
    EXPECT_EQ(bench.Posted(), std::vector<std::string>{"178"});
}

TEST(RequestPopups, NoCallToArmsWithoutAnAllianceThatCanBeCalled) {
    struct Case {
        const char* name;
        bool defensive;
        bool playerAttacks;
        bool allyInTheWar;
        bool asked;
    };
    const Case cases[] = {
        {"military alliance, attacking", false, true, false, true},
        {"defensive alliance, defending", true, false, false, true},
        {"defensive alliance, attacking", true, true, false, false},
        {"the ally fights already", false, true, true, false},
    };
    // The second and third cases show that a defensive alliance is called when the player defends
    // but not when the player attacks. In the fourth the only ally is in the war already, which
    // leaves nobody to call.
    for (const Case& c : cases) {
        PopupBench bench;
        bench.Alliance({ScreenBench::kPlayer, kAlly}, c.defensive);
        CWar* war = c.playerAttacks ? bench.War({ScreenBench::kPlayer}, {kEnemy})
                                    : bench.War({kEnemy}, {ScreenBench::kPlayer});
        CAlliance* side = c.playerAttacks ? war->attackers : war->defenders;
        // Only the side's member list changes and no at-war flag is set, so this case differs from
        // the first in that membership alone.
        if (c.allyInTheWar) side->members.AddTail(kAlly);
        bench.player->OnCallToArms(kEnemy, war, side);
        EXPECT_EQ(bench.Popups().size(), c.asked ? 1u : 0u) << c.name;
    }
}

TEST(RequestPopups, AVanishedAllianceGoesAtTheFirstEventUnseenAndUnanswered) {
    PopupBench bench;
    CAlliance* alliance = bench.Alliance({kAlly, kThird});
    auto m = PopupBench::Invite(kAlly, alliance->GetId());
    bench.Deliver(m.get());
    ASSERT_EQ(bench.Popups().size(), 1u);
    // The popup was opened while the alliance existed and has to notice the loss afterwards.
    // Drawing only skips the strip, whose stripY is still -1; the popup is removed at the next
    // event, even a mouse move elsewhere, and no decline is posted.
    WorldAlliances().Remove(alliance);
    delete alliance;
    bench.player->Draw(2);
    EXPECT_EQ(bench.Popups().front()->stripY, -1); // not drawn
    bench.Send(kInputMouseMove, 10, 10);
    EXPECT_TRUE(bench.Popups().empty());
    EXPECT_TRUE(bench.Posted().empty());
}

TEST(RequestPopups, ACollapsedPopupNeverRunsOutButAnOpenedOneDeclinesAfterItsMonth) {
    PopupBench bench;
    auto m = PopupBench::Annex(kAlly);
    bench.Deliver(m.get());
    CRequestPopup* popup = bench.Only();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetExpiry(), CDate(0, 1, 1840));
    // Four months past the expiry, yet the strip survives the event. Only once it is open does the
    // next event, here a mere mouse move, decline it, with the same 184 that Esc posts for an
    // annexation.
    bench.today = CDate(0, 5, 1840);
    bench.Send(kInputMouseMove, 10, 10);
    ASSERT_EQ(bench.Only(), popup);
    popup->Open();
    bench.Send(kInputMouseMove, 10, 10);
    EXPECT_TRUE(bench.Popups().empty());
    EXPECT_EQ(bench.Posted(), std::vector<std::string>{"184"});
}

TEST(RequestPopups, AStripPulsesInItsLastWeek) {
    PopupBench bench;
    auto m = PopupBench::Annex(kAlly);
    bench.Deliver(m.get());
    CRequestPopup* popup = bench.Only();
    ASSERT_NE(popup, nullptr);
    // The tick adds its value, 5, to the counter, but only in the last week. The first one arrives
    // a month before the expiry and leaves 0; the two sent six days before it make 10.
    auto tick = std::make_unique<CValueEvent>(27, kGameId, 5);
    bench.player->HandleEvent(tick.get());
    EXPECT_EQ(popup->GetBlinkCounter(), 0);
    bench.today = CDate(24, 0, 1840); // six days before the expiry
    bench.player->HandleEvent(tick.get());
    bench.player->HandleEvent(tick.get());
    EXPECT_EQ(popup->GetBlinkCounter(), 10);
    // Counter 0, a strip not pulsing, has the fixed level 31. From there the level rises with the
    // counter to 32 and falls again to 0 at 64: 40 gives 64 - 40 = 24. Then it starts over, so 70
    // gives 70 - 64 = 6.
    const std::pair<int, int> levels[] = {{0, 31}, {10, 10}, {32, 32}, {40, 24}, {64, 0}, {70, 6}};
    for (const auto& [counter, level] : levels) EXPECT_EQ(CRequestPopup::BlendLevel(counter), level) << counter;
}

TEST(RequestPopups, ARightClickOpensTheKindsSettingsAndCloseAllPostsNothing) {
    PopupBench bench;
    auto m = PopupBench::Access(kAlly, 1);
    bench.Deliver(m.get());
    CRequestPopup* popup = bench.Only();
    ASSERT_NE(popup, nullptr);
    popup->Open();
    EXPECT_EQ(bench.Send(kInputRightUp, popup->x + 20, popup->y + 20), kEventTaken);
    CMessageKindSettingsBox* box = nullptr;
    for (CGfxObject* o : *GetInterfaceRoot()->Overlay())
        if (auto* b = dynamic_cast<CMessageKindSettingsBox*>(o)) box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind, 100);
    auto close = screentest::Message(72);
    // Message 72 makes the popup ask for its deletion through the return value. Nothing is posted,
    // whereas Esc on the same request would post the decline, 224.
    EXPECT_EQ(popup->HandleEvent(close.get()), kEventDeleteMe);
    EXPECT_TRUE(bench.Posted().empty());
}

TEST(RequestPopups, TheTradeDealListsWhatEachSideGivesWithTheMoney) {
    PopupBench bench;
    GetProvince(20)->SetName("Northmark");
    GetProvince(21)->SetName("Southmark");
    SDiplomaticAction deal;
    deal.action = 21;
    deal.sender = kAlly;
    deal.target = ScreenBench::kPlayer;
    // Row 0 holds what the sender gives and row 3 what is asked of the player. Slot 0 of the first
    // row stays empty, and the text must still be the bare name. The negative amount is money
    // asked of the player, so it appears under asks, without its sign.
    deal.items[0][1] = 20;
    deal.items[3][0] = 21;
    deal.money = -250.0f;
    auto m = PopupBench::Trade(deal);
    bench.Deliver(m.get());
    auto* popup = dynamic_cast<CTradeDealPopup*>(bench.Only());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->gives, "Northmark");
    // The expected text is put together from the same text entries the popup uses, so the check
    // does not depend on their wording, only on the order of item, joining word and amount.
    EXPECT_EQ(popup->asks, FormatText(CTextDb::GetText("AOW_DEAL3"), "Southmark") + CTextDb::GetText("INVAND") + "250$");
}

// A peace offer's terms stand in an area 600 pixels high: a list of ceded
// provinces taller than the other areas' 320 is shown whole, not cut.
TEST(RequestPopups, ThePeaceTermsAreaHoldsMoreThanTheOtherAreas) {
    PopupBench bench;
    CWar* war = bench.War({kEnemy}, {ScreenBench::kPlayer});
    CPeaceOffer* offer = bench.Offer(kEnemy, war);
    offer->computedValue = 40;
    for (int id = 100; id < 100 + kCededProvinces; ++id) {
        GetProvince(id)->SetName(("Province " + std::to_string(id)).c_str());
        offer->provinces.push_back(id);
    }
    auto m = PopupBench::Peace(kEnemy, offer->GetId());
    bench.Deliver(m.get());
    auto* popup = dynamic_cast<CPeaceOfferPopup*>(bench.Only());
    ASSERT_NE(popup, nullptr);
    const CScrollList* terms = popup->GetArea(5);
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->width, 256);
    // These two limits make the check below mean something: a shorter list would fit an ordinary
    // area as well, and one above 600 would have to scroll even here.
    ASSERT_GT(terms->GetContentHeight(), CTextWindow::kAreaHeight);
    ASSERT_LT(terms->GetContentHeight(), 600);
    EXPECT_FALSE(terms->IsScrollable());
    // The window grows with the terms.
    EXPECT_GT(popup->height, terms->GetContentHeight());
}

// A cropped picture of an opened popup in both pixel formats: the shield,
// the title and the first lines of a request for military access.
TEST(RequestPopups, GoldenPopupInBothFormats) {
    for (int format : {0, 1}) {
        // The pixel format is fixed when the bench is built, so each format needs its own bench,
        // and each is compared with a golden of its own name.
        PopupBench bench(format);
        auto m = PopupBench::Access(kAlly, 0);
        bench.Deliver(m.get());
        CRequestPopup* popup = bench.Only();
        ASSERT_NE(popup, nullptr);
        popup->Open();
        // Clears the buffer first, so that pixels the popup leaves untouched are the same in each
        // run. The picture compared is the 200 by 80 pixels from the popup's upper left corner.
        BackImage->Fill(0);
        popup->Draw(0);
        const auto rows =
            halbrent::test::HexRows(BackImage->PixelAddress(0, 0), BackImage->pitch, popup->x,
                                    popup->y, popup->x + 200, popup->y + 80);
        halbrent::test::ExpectGolden(HALBRENT_SCREEN_GOLDENS,
                                     std::string("request_popup_") + gfxtest::FormatName(format),
                                     rows);
    }
}

} // namespace
