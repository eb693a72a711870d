// A year of diplomacy on the full-size generated world, on the machine that
// runs the simulation. Every country is played by a human (none is the
// computer's), and each step goes through the commands the players' windows
// post: alliances founded and joined, a guarantee, military and naval access
// asked and granted, influence, a satellite made with the alliance messages
// that follow, and a trade of provinces and technologies. After each step the
// world holds what the rules say; at the end the save holds it too, and so
// does the game loaded from that save. One test: the full game loads once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/ProgramHooks.h"
#include "core/CommandEvents.h"
#include "core/Date.h"
#include "core/EventClasses.h"
#include "core/GameClock.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "session/SessionTestSupport.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/Province.h"
#include "world/Technology.h"

namespace {

using session_test::SessionTest;

// What reached a country's player: the requests its windows would show.
struct SReceived {
    std::vector<SDiplomaticAction> actions;              // 117 requests (answer 0)
    std::vector<std::pair<CObjectId, int>> invitations;  // 206: alliance, inviter
    std::vector<std::pair<CObjectId, int>> joinRequests; // 207: alliance, asker
    std::vector<std::pair<int, bool>> accessRequests;    // 231: asker, naval
};

std::map<int, SReceived>& Received() {
    static std::map<int, SReceived> received;
    return received;
}

// A human's country: it takes every message as a country does, and what
// would open a popup is kept for the test to answer as the player would.
class CPlayedCountry : public CCountry {
public:
    explicit CPlayedCountry(int index) : CCountry(index) {}
    int ExecuteDiplomaticAction(CZUEvent* message) override {
        const int answer = CCountry::ExecuteDiplomaticAction(message);
        const SDiplomaticAction a =
            CDiplomaticActionEvent(*message, message->GetPayloadSize()).GetAction();
        if (a.answer == DIP_ANSWER_REQUEST) Received()[GetIndex()].actions.push_back(a);
        return answer;
    }
    int OnInviteToAlliance(CZUEvent* message) override {
        Received()[GetIndex()].invitations.emplace_back(message->GetObjectId(24),
                                                        message->GetInt(32));
        return CCountry::OnInviteToAlliance(message);
    }
    int OnAskToJoinAlliance(CZUEvent* message) override {
        Received()[GetIndex()].joinRequests.emplace_back(message->GetObjectId(24),
                                                         message->GetInt(32));
        return CCountry::OnAskToJoinAlliance(message);
    }
    int OnAskMilitaryAccess(CZUEvent* message) override {
        Received()[GetIndex()].accessRequests.emplace_back(
            message->GetInt(CAccessEvent::kActorOffset),
            message->GetByte(CAccessEvent::kNavalOffset) != 0);
        return CCountry::OnAskMilitaryAccess(message);
    }
};

// The shared generator's draws from a seed, as the conventions fix them.
struct SDraws {
    uint32_t s;
    int Next() {
        s = s * 214013u + 2531011u;
        return int((s >> 16) & 0x7FFF);
    }
};

CCountry& C(int i) {
    return *GetCountryByIndex(i);
}
CRelation& Rel(int a, int b) {
    return *C(a).GetRelationTable()->Get(b);
}
float Clamped(float v) {
    return std::clamp(v, kRelationMin, kRelationMax);
}
CDate Today() {
    return *GetGameClock()->GetDate();
}
std::vector<int> Members(const CAlliance& a) {
    std::vector<int> out;
    for (int m : a.members)
        out.push_back(m);
    return out;
}
CAlliance* FindAlliance(const CObjectId& id) {
    for (CAlliance* a : WorldAlliances())
        if (a->GetId() == id) return a;
    return nullptr;
}
// The alliances that hold both countries.
std::vector<CAlliance*> AlliancesOf(int a, int b) {
    std::vector<CAlliance*> out;
    for (CAlliance* alliance : WorldAlliances())
        if (alliance->members.Contains(a) && alliance->members.Contains(b)) out.push_back(alliance);
    return out;
}

// Influence after one diplomat spent, and cash after a cost paid.
struct SPurse {
    int country;
    float influence, cash;
    explicit SPurse(int c) : country(c), influence(C(c).influence), cash(C(c).cash) {}
    void ExpectSpent(float diplomats, float cost) const {
        SCOPED_TRACE(country);
        EXPECT_FLOAT_EQ(C(country).influence, std::clamp(influence - diplomats, 0.0f, 10.0f));
        EXPECT_FLOAT_EQ(C(country).cash, cash - cost);
    }
};

// --- the save's text -------------------------------------------------------------------

// The block that opens at `from` ("name = {"), up to its closing brace.
std::string BlockAt(const std::string& text, size_t from) {
    int depth = 0;
    for (size_t i = text.find('{', from); i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        if (text[i] == '}' && --depth == 0) return text.substr(from, i + 1 - from);
    }
    return {};
}
// Every block of that name in the text.
std::vector<std::string> Blocks(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    const std::string head = name + " = {";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\n')
            out.push_back(BlockAt(text, at));
    return out;
}
// The block that holds "tag = TAG" first.
std::string TaggedBlock(const std::vector<std::string>& blocks, const std::string& tag) {
    const std::string key = "tag = " + tag;
    for (const std::string& b : blocks) {
        const size_t at = b.find("tag = ");
        if (at != std::string::npos && b.compare(at, key.size(), key) == 0 &&
            (at + key.size() == b.size() ||
             std::isspace(static_cast<unsigned char>(b[at + key.size()]))))
            return b;
    }
    return {};
}
std::string CountryText(const std::string& save, const std::string& tag) {
    return TaggedBlock(Blocks(save, "country"), tag);
}
// A country's relation record toward another.
std::string RelationText(const std::string& save, const std::string& owner,
                         const std::string& other) {
    const std::vector<std::string> diplomacy = Blocks(CountryText(save, owner), "diplomacy");
    return diplomacy.empty() ? std::string() : TaggedBlock(Blocks(diplomacy[0], "relation"), other);
}
// The numbers of a "name = { ... }" list.
std::vector<int> ListOf(const std::string& text, const std::string& name) {
    std::vector<int> out;
    const std::vector<std::string> lists = Blocks(text, name);
    if (lists.empty()) return out;
    std::istringstream in(lists[0].substr(lists[0].find('{') + 1));
    for (int v; in >> v;)
        out.push_back(v);
    return out;
}
bool Contains(const std::vector<int>& list, int v) {
    return std::find(list.begin(), list.end(), v) != list.end();
}
std::string Tag(int country) {
    return C(country).GetTag();
}

class DiplomaticYear : public SessionTest {
protected:
    DiplomaticYear() : SessionTest(halbrent::test::sampleWorld()) {}
    void TearDown() override {
        StopGameClock();
        SetFrontEndFactory(nullptr);
        SetLoadingOverlayFactory(nullptr);
        SessionTest::TearDown();
        ResetCountryHandlers();
        for (CountryClass c : {CountryClass::Plain, CountryClass::Computer, CountryClass::Player,
                               CountryClass::Tutorial, CountryClass::Rebels})
            RegisterCountryFactory(c, nullptr);
        ResetPlayerAssignments();
        Received().clear();
    }

    // One game day on the host, as the program's loop runs it: the clock's
    // advance, what it made due, and the loop tick of a frame.
    static void PlayDay() {
        QueueEvent(new CValueEvent(269, kSessionReceiverId, 1));
        Deliver();
        ExecuteEvent(new CSimpleEvent(26, kGameId));
    }
    // Days pass until the day of the year given (counted from the start).
    void PlayUntil(int day) {
        while (m_Day < day) {
            PlayDay();
            ++m_Day;
        }
    }
    // What the commands just posted make due runs now.
    static void Deliver() {
        GetScheduler().RunDue();
        GetScheduler().FlushOutgoing();
    }

    // Countries not yet in the script, in index order.
    int Pick(const std::function<bool(int)>& fits) {
        for (int i = 1; i < kCountryRebels; ++i) {
            if (!GetCountryByIndex(i) || std::count(m_Used.begin(), m_Used.end(), i)) continue;
            if (fits(i)) {
                m_Used.push_back(i);
                return i;
            }
        }
        return 0;
    }
    // A pair (actor, target) that the actor may address with the action.
    std::pair<int, int> PickPair(int action, const std::function<bool(int, int)>& also = nullptr) {
        for (int a = 1; a < kCountryRebels; ++a) {
            if (!GetCountryByIndex(a) || std::count(m_Used.begin(), m_Used.end(), a)) continue;
            for (int t = 1; t < kCountryRebels; ++t) {
                if (t == a || !GetCountryByIndex(t) || std::count(m_Used.begin(), m_Used.end(), t))
                    continue;
                if (!C(a).CanDoDiplomaticAction(action, t) || (also && !also(a, t))) continue;
                m_Used.push_back(a);
                m_Used.push_back(t);
                return {a, t};
            }
        }
        return {0, 0};
    }
    static float Cost(int payer, int action, int target) {
        return DiplomaticActionCashCost(*C(payer).GetRelationTable(), action, DIP_ANSWER_REQUEST,
                                        GetCountryByIndex(target));
    }

    int m_Day = 0;
    std::vector<int> m_Used;
};

TEST_F(DiplomaticYear,
       AlliancesGuaranteesAccessInfluenceASatelliteAndATradeHoldThroughTheYearAndTheSave) {
    // No computer opponent anywhere: every country is a human's, and its
    // player's answers are the script's.
    RegisterCountryFactory(CountryClass::Plain,
                           [](int index) -> CCountry* { return new CPlayedCountry(index); });
    for (int i = 1; i < kCountryRebels; ++i)
        SetControllerKind(i, CONTROLLER_REMOTE_HUMAN);
    InstallProgramHooks();
    ASSERT_TRUE(CGameClock::Start(1000));
    MessageHooks().mapWindow = session_test::OfferToEveryProvince;
    ASSERT_NE(StartGame("scenarios\\1836.zug"), nullptr);
    GetScheduler().RunDue(); // the game start
    ASSERT_TRUE(GetGame()->gameStarted);
    ASSERT_TRUE(HookSimulationAllowed());
    const CDate start = Today();

    // --- Day 10: an alliance founded; its invitation reaches the partner. ---
    PlayUntil(10);
    const auto [founder, partner] = PickPair(DIP_BRING_TO_ALLIANCE, [](int a, int t) {
        return AlliancesOf(a, t).empty() && !C(t).GetRelationTable()->IsInAnyAlliance();
    });
    ASSERT_NE(founder, 0) << "no country may invite another into an alliance";
    const size_t alliancesBefore = WorldAlliances().GetCount();
    const SPurse founderPurse(founder);
    const float inviteCost = Cost(founder, DIP_BRING_TO_ALLIANCE, partner);
    C(founder).PostDiplomaticRequest(DIP_BRING_TO_ALLIANCE, DIP_ANSWER_REQUEST, partner, 0, 0, 0);
    Deliver();
    ASSERT_EQ(WorldAlliances().GetCount(), alliancesBefore + 1);
    CAlliance* first = WorldAlliances().Last()->value;
    const CObjectId firstId = first->GetId();
    EXPECT_EQ(Members(*first), std::vector<int>{founder});
    ASSERT_EQ(Received()[partner].invitations.size(), 1u);
    EXPECT_EQ(Received()[partner].invitations[0], std::make_pair(firstId, founder));
    // The invitation cost the founder a diplomat and its price; the
    // executor's mark is gone once the invitation arrived.
    founderPurse.ExpectSpent(1, inviteCost);
    EXPECT_EQ(Rel(founder, partner).allianceRequestPending, 0);

    // --- Day 20: the partner accepts. ---
    PlayUntil(20);
    float before = Rel(founder, partner).GetValue();
    C(partner).PostAcceptAllianceInvitation(firstId, founder);
    Deliver();
    ASSERT_EQ(FindAlliance(firstId), first);
    EXPECT_EQ(Members(*first), (std::vector<int>{founder, partner}));
    EXPECT_FLOAT_EQ(Rel(founder, partner).GetValue(), Clamped(before + 20));
    EXPECT_FLOAT_EQ(Rel(partner, founder).GetValue(), Rel(founder, partner).GetValue());
    EXPECT_TRUE(C(founder).GetRelationTable()->IsAllied(partner));
    EXPECT_TRUE(C(partner).GetRelationTable()->IsAllied(founder));

    // A third country's request to join an alliance of two is dropped:
    // an alliance takes a member only while it has one. (No command posts
    // the request to join; it goes to the diplomacy executor as it is.)
    const int latecomer = Pick([&](int i) {
        return !Rel(i, founder).atWar && !C(i).GetRelationTable()->IsInAnyAlliance() &&
               C(i).influence >= 1.0f;
    });
    ASSERT_NE(latecomer, 0);
    EXPECT_FALSE(C(latecomer).CanJoinAlliance(first));
    RequestEvent(new CAllianceRequestEvent(189, kDiplomacyExecutorId, latecomer, firstId, 0, 0));
    Deliver();
    EXPECT_TRUE(Received()[founder].joinRequests.empty());
    EXPECT_EQ(Members(*first), (std::vector<int>{founder, partner}));

    // --- Day 45: the founder founds a second alliance and invites another
    // country; before that one answers, the third country asks to join. ---
    PlayUntil(45);
    const int invited = Pick([&](int i) {
        return C(founder).CanDoDiplomaticAction(DIP_BRING_TO_ALLIANCE, i) &&
               AlliancesOf(founder, i).empty();
    });
    ASSERT_NE(invited, 0) << "the founder may invite nobody else";
    C(founder).PostCreateAlliance(invited, 0, 0);
    Deliver();
    CAlliance* second = WorldAlliances().Last()->value;
    const CObjectId secondId = second->GetId();
    ASSERT_NE(secondId, firstId);
    ASSERT_EQ(Received()[invited].invitations.size(), 1u);
    EXPECT_TRUE(C(latecomer).CanJoinAlliance(second));
    const SPurse latecomerPurse(latecomer);
    RequestEvent(new CAllianceRequestEvent(189, kDiplomacyExecutorId, latecomer, secondId, 0, 0));
    Deliver();
    ASSERT_EQ(Received()[founder].joinRequests.size(), 1u);
    EXPECT_EQ(Received()[founder].joinRequests[0], std::make_pair(secondId, latecomer));
    latecomerPurse.ExpectSpent(1, 0); // asking to join has no price

    // --- Day 60: the founder lets the third country in; the invitation
    // answered after that finds the alliance full. ---
    PlayUntil(60);
    before = Rel(founder, latecomer).GetValue();
    C(founder).PostAcceptJoinRequest(secondId, latecomer);
    Deliver();
    ASSERT_EQ(FindAlliance(secondId), second);
    EXPECT_EQ(Members(*second), (std::vector<int>{founder, latecomer}));
    EXPECT_FLOAT_EQ(Rel(founder, latecomer).GetValue(), Clamped(before + 20));
    EXPECT_TRUE(C(latecomer).GetRelationTable()->IsAllied(founder));
    C(invited).PostAcceptAllianceInvitation(secondId, founder);
    Deliver();
    EXPECT_EQ(Members(*second), (std::vector<int>{founder, latecomer}));
    EXPECT_FALSE(C(invited).GetRelationTable()->IsAllied(founder));

    // --- Day 90: a guarantee of independence. ---
    PlayUntil(90);
    const auto [guarantor, guarded] = PickPair(DIP_GUARANTEE_INDEPENDENCE, [](int a, int t) {
        return !C(a).GetRelationTable()->IsGuaranteeRecent(t);
    });
    ASSERT_NE(guarantor, 0);
    const SPurse guarantorPurse(guarantor);
    const float guaranteeCost = Cost(guarantor, DIP_GUARANTEE_INDEPENDENCE, guarded);
    C(guarantor).PostGuaranteeIndependence(guarded);
    Deliver();
    EXPECT_EQ(Rel(guarantor, guarded).guaranteed, Today());
    EXPECT_TRUE(C(guarantor).GetRelationTable()->IsGuaranteeRecent(guarded));
    guarantorPurse.ExpectSpent(1, guaranteeCost);
    const CDate guaranteedOn = Today();

    // --- Day 120: military access asked; day 125: granted. ---
    PlayUntil(120);
    const auto [marcher, host] = PickPair(DIP_ASK_FOR_MILITARY_ACCESS, [](int a, int t) {
        return !C(a).GetRelationTable()->HasMilitaryAccess(t);
    });
    ASSERT_NE(marcher, 0);
    const SPurse marcherPurse(marcher);
    const float accessCost = Cost(marcher, DIP_ASK_FOR_MILITARY_ACCESS, host);
    C(marcher).PostAskMilitaryAccess(host);
    Deliver();
    ASSERT_EQ(Received()[host].accessRequests.size(), 1u);
    EXPECT_EQ(Received()[host].accessRequests[0], std::make_pair(marcher, false));
    marcherPurse.ExpectSpent(1, accessCost);
    EXPECT_FALSE(C(marcher).GetRelationTable()->HasMilitaryAccess(host));
    PlayUntil(125);
    C(host).PostGrantMilitaryAccess(marcher);
    Deliver();
    EXPECT_TRUE(C(marcher).GetRelationTable()->HasMilitaryAccess(host));
    EXPECT_FALSE(C(host).GetRelationTable()->HasMilitaryAccess(marcher));

    // --- Day 150: naval access asked of a coastal country and granted. ---
    PlayUntil(150);
    const auto [sailor, port] = PickPair(DIP_ASK_FOR_NAVAL_ACCESS, [](int a, int t) {
        return !C(a).GetRelationTable()->HasNavalAccess(t);
    });
    ASSERT_NE(sailor, 0);
    const SPurse sailorPurse(sailor);
    const float navalCost = Cost(sailor, DIP_ASK_FOR_NAVAL_ACCESS, port);
    C(sailor).PostAskNavalAccess(port);
    Deliver();
    ASSERT_EQ(Received()[port].accessRequests.size(), 1u);
    EXPECT_EQ(Received()[port].accessRequests[0], std::make_pair(sailor, true));
    sailorPurse.ExpectSpent(1, navalCost);
    PlayUntil(152);
    C(port).PostGrantNavalAccess(sailor);
    Deliver();
    EXPECT_TRUE(C(sailor).GetRelationTable()->HasNavalAccess(port));
    EXPECT_FALSE(C(sailor).GetRelationTable()->HasMilitaryAccess(port));

    // --- Day 200: influence. The executor's two draws come from the shared
    // generator, seeded here; the outcome is the one the rules give for the
    // influencer's chance. ---
    PlayUntil(200);
    const auto [influencer, influenced] = PickPair(DIP_INFLUENCE_NATION);
    ASSERT_NE(influencer, 0);
    const CCountry& inf = C(influencer);
    const int chance = int(std::nearbyint(2.0f - inf.badboy * 0.33333334f +
                                          float(inf.controlledProvinces.GetCount() / 7) +
                                          (inf.borderShares[influenced] > 0.0f ? 10.0f : 0.0f)));
    // The first seed under which the attempt succeeds where it can: the
    // relation then rises by the drawn result as well.
    uint32_t seed = 1;
    for (; chance >= 0 && seed < 100000; ++seed) {
        SDraws probe{seed};
        probe.Next();
        if (probe.Next() % 100 <= chance) break;
    }
    SDraws draws{seed};
    int result = draws.Next() % 4 + 1;
    if (draws.Next() % 100 > chance) result = 0;
    const SPurse influencerPurse(influencer);
    const float influenceCost = Cost(influencer, DIP_INFLUENCE_NATION, influenced);
    EXPECT_GE(influenceCost, 10.0f);
    before = Rel(influenced, influencer).GetValue();
    C(influencer)
        .PostDiplomaticRequest(DIP_INFLUENCE_NATION, DIP_ANSWER_REQUEST, influenced, 0, 0, 0);
    SeedGameRandom(seed);
    Deliver();
    EXPECT_FLOAT_EQ(Rel(influenced, influencer).GetValue(),
                    Clamped(before + 10.0f * result + 10.0f))
        << "chance " << chance << ", result " << result;
    EXPECT_FLOAT_EQ(Rel(influencer, influenced).GetValue(), Rel(influenced, influencer).GetValue());
    influencerPurse.ExpectSpent(1, influenceCost);

    // --- Day 250: the alliance's partner made a satellite by a fourth
    // country. It leaves its alliance (the alliance breaks up), and the
    // overlord's alliance with it is made. ---
    PlayUntil(250);
    const int overlord =
        Pick([&](int i) { return C(i).CanDoDiplomaticAction(DIP_MAKE_SATELLITE, partner); });
    ASSERT_NE(overlord, 0);
    ASSERT_NE(FindAlliance(firstId), nullptr);
    const float partnerFounder = Rel(partner, founder).GetValue();
    const float partnerPrestige = C(partner).prestige;
    const SPurse partnerPurse(partner);
    C(overlord).PostDiplomaticRequest(DIP_MAKE_SATELLITE, DIP_ANSWER_REQUEST, partner, 0, 0, 0);
    Deliver();
    const CRelationTable& subject = *C(partner).GetRelationTable();
    EXPECT_EQ(subject.GetSatelliteMaster(), overlord);
    EXPECT_EQ(subject.GetDominionMaster(), 0);
    EXPECT_EQ(FindAlliance(firstId), nullptr) << "the satellite's alliance still stands";
    EXPECT_FALSE(C(founder).GetRelationTable()->IsAllied(partner));
    EXPECT_FLOAT_EQ(Rel(partner, founder).GetValue(), Clamped(partnerFounder - 50));
    EXPECT_FLOAT_EQ(C(partner).prestige, partnerPrestige - 10);
    partnerPurse.ExpectSpent(1, 0);
    const std::vector<CAlliance*> bond = AlliancesOf(partner, overlord);
    ASSERT_EQ(bond.size(), 1u);
    const CObjectId bondId = bond[0]->GetId();
    EXPECT_EQ(Members(*bond[0]), (std::vector<int>{partner, overlord}));
    EXPECT_EQ(bond[0]->defensive, 1);
    CDate century = Today();
    century.AddYears(100);
    EXPECT_EQ(bond[0]->expiryDate, century);
    EXPECT_FLOAT_EQ(Rel(partner, overlord).GetValue(), 200.0f);
    EXPECT_TRUE(C(overlord).GetRelationTable()->HasMilitaryAccess(partner));
    for (int i = 1; i < kCountryRebels; ++i)
        if (GetCountryByIndex(i) && i != overlord) {
            SCOPED_TRACE(i);
            ASSERT_FALSE(C(i).GetRelationTable()->HasMilitaryAccess(partner));
        }

    // --- Day 300: a trade offered: a province and a technology each way,
    // and money from the offerer; day 310: accepted. ---
    PlayUntil(300);
    struct SGoods {
        int province = 0, tech = 0;
    };
    auto goodsOf = [](int giver, int taker) {
        SGoods g;
        for (int id : C(giver).ownedProvinces)
            if (id != C(giver).capital && ::FindProvince(id)->controller == &C(giver)) {
                g.province = id;
                break;
            }
        for (const CObjectId& t : C(giver).techApps)
            if (!C(taker).techApps.Contains(t) && FindTechnology(t)) {
                g.tech = t.id;
                break;
            }
        return g;
    };
    const auto [trader, buyer] = PickPair(DIP_TRADE, [&](int a, int t) {
        const SGoods out = goodsOf(a, t), in = goodsOf(t, a);
        return out.province && out.tech && in.province && in.tech && C(a).cash > 100.0f;
    });
    ASSERT_NE(trader, 0) << "no two countries have a province and a technology to trade";
    const SGoods out = goodsOf(trader, buyer), in = goodsOf(buyer, trader);
    constexpr float kMoney = 100.0f;
    int32_t items[6][5] = {};
    items[0][0] = out.province;
    items[1][0] = in.province;
    items[4][0] = out.tech;
    items[5][0] = in.tech;
    C(trader).PostTradeOffer(buyer, kMoney, 0, items);
    Deliver();
    ASSERT_EQ(Received()[buyer].actions.size(), 1u);
    const SDiplomaticAction offer = Received()[buyer].actions[0];
    EXPECT_EQ(offer.action, DIP_TRADE);
    EXPECT_EQ(offer.sender, trader);
    EXPECT_EQ(offer.items[0][0], out.province);
    EXPECT_EQ(offer.items[5][0], in.tech);
    EXPECT_EQ(::FindProvince(out.province)->owner, &C(trader)) << "an offer moves nothing";

    PlayUntil(310);
    const SPurse traderPurse(trader), buyerPurse(buyer);
    const float traderPoints = C(trader).researchPoints;
    const float traderPrestige = C(trader).prestige;
    const CTechnology& bought = *FindTechnology(CObjectId(kIdTypeTechnology, in.tech));
    const float f = (in.tech < 3000 && C(buyer).nationalValue == 1) ||
                            (in.tech >= 3000 && C(buyer).nationalValue == 0)
                        ? 0.9f
                        : 1.0f;
    const float charge = f * C(buyer).researchModifiers[RESEARCH_COST_APP] * bought.cost;
    before = Rel(buyer, trader).GetValue();
    {
        const CDiplomaticActionEvent received(117, C(buyer).GetId(), offer);
        C(buyer).PostAcceptTradeOffer(received);
    }
    Deliver();
    EXPECT_EQ(::FindProvince(out.province)->owner, &C(buyer));
    EXPECT_EQ(::FindProvince(in.province)->owner, &C(trader));
    EXPECT_TRUE(C(buyer).techApps.Contains(CObjectId(kIdTypeTechnology, out.tech)));
    EXPECT_TRUE(C(trader).techApps.Contains(CObjectId(kIdTypeTechnology, in.tech)));
    EXPECT_FLOAT_EQ(C(trader).researchPoints, traderPoints - charge);
    traderPurse.ExpectSpent(1, kMoney);
    buyerPurse.ExpectSpent(0, -kMoney);
    EXPECT_FLOAT_EQ(Rel(buyer, trader).GetValue(), Clamped(before + 15));
    // The trader took as many items as it gave technologies: no prestige
    // lost (the technology it gained may bring some).
    EXPECT_GE(C(trader).prestige, traderPrestige);

    // --- The rest of the year. ---
    PlayUntil(360);
    CDate end = start;
    end.AddDays(360);
    EXPECT_EQ(Today(), end);

    // What the year left, in the world, in its save and in the game loaded
    // from the save.
    auto expectWorld = [&](const char* where) {
        SCOPED_TRACE(where);
        const CAlliance* joined = FindAlliance(secondId);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(Members(*joined), (std::vector<int>{founder, latecomer}));
        EXPECT_EQ(FindAlliance(firstId), nullptr);
        const CAlliance* satellite = FindAlliance(bondId);
        ASSERT_NE(satellite, nullptr);
        EXPECT_EQ(Members(*satellite), (std::vector<int>{partner, overlord}));
        EXPECT_EQ(C(partner).GetRelationTable()->GetSatelliteMaster(), overlord);
        EXPECT_TRUE(C(overlord).GetRelationTable()->HasMilitaryAccess(partner));
        EXPECT_EQ(Rel(guarantor, guarded).guaranteed, guaranteedOn);
        EXPECT_TRUE(C(marcher).GetRelationTable()->HasMilitaryAccess(host));
        EXPECT_TRUE(C(sailor).GetRelationTable()->HasNavalAccess(port));
        EXPECT_EQ(::FindProvince(out.province)->owner, &C(buyer));
        EXPECT_EQ(::FindProvince(in.province)->owner, &C(trader));
        EXPECT_TRUE(C(buyer).techApps.Contains(CObjectId(kIdTypeTechnology, out.tech)));
        EXPECT_TRUE(C(trader).techApps.Contains(CObjectId(kIdTypeTechnology, in.tech)));
    };
    expectWorld("after the year");

    CGame* game = GetGame();
    game->SetPath("year.zug");
    game->RequestSave();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(game->LastSaveSucceeded());
    const std::string save = folder.dir.read("year.zug");
    ASSERT_FALSE(save.empty());
    std::printf("alliance %s+%s, joined by %s (%s refused); guarantee %s->%s; access %s in %s, "
                "naval %s in %s; influence %s on %s (chance %d, result %d); satellite %s of %s; "
                "trade %s with %s\n",
                Tag(founder).c_str(), Tag(partner).c_str(), Tag(latecomer).c_str(),
                Tag(invited).c_str(), Tag(guarantor).c_str(), Tag(guarded).c_str(),
                Tag(marcher).c_str(), Tag(host).c_str(), Tag(sailor).c_str(), Tag(port).c_str(),
                Tag(influencer).c_str(), Tag(influenced).c_str(), chance, result,
                Tag(partner).c_str(), Tag(overlord).c_str(), Tag(trader).c_str(),
                Tag(buyer).c_str());

    // The save: the alliances with their members, the satellite's overlord,
    // the guarantee's date, both access rights, and the traded provinces and
    // technologies under their new holders.
    auto allianceText = [&](const CObjectId& id) {
        const std::string key =
            "id = { type = " + std::to_string(id.type) + " id = " + std::to_string(id.id) + " }";
        for (const std::string& block : Blocks(save, "alliance"))
            if (block.find(key) != std::string::npos) return block;
        return std::string();
    };
    const std::string joinedText = allianceText(secondId);
    EXPECT_NE(joinedText.find("participant = { " + Tag(founder) + " " + Tag(latecomer) + " }"),
              std::string::npos)
        << joinedText;
    EXPECT_TRUE(allianceText(firstId).empty());
    const std::string bondText = allianceText(bondId);
    EXPECT_NE(bondText.find("participant = { " + Tag(partner) + " " + Tag(overlord) + " }"),
              std::string::npos)
        << bondText;
    EXPECT_NE(bondText.find("defensive = yes"), std::string::npos) << bondText;
    EXPECT_NE(CountryText(save, Tag(partner)).find("satellite = \"" + Tag(overlord) + "\""),
              std::string::npos);
    char date[80];
    std::snprintf(date, sizeof date, "guaranteed = { year = %d month = %s day = %d }",
                  guaranteedOn.year, kMonthNames[guaranteedOn.month], guaranteedOn.day);
    const std::string guaranteeText = RelationText(save, Tag(guarantor), Tag(guarded));
    EXPECT_NE(guaranteeText.find(date), std::string::npos) << guaranteeText;
    const std::string accessText = RelationText(save, Tag(marcher), Tag(host));
    EXPECT_NE(accessText.find("access = yes"), std::string::npos) << accessText;
    const std::string navalText = RelationText(save, Tag(sailor), Tag(port));
    EXPECT_NE(navalText.find("naval_access = yes"), std::string::npos) << navalText;
    EXPECT_TRUE(Contains(ListOf(CountryText(save, Tag(buyer)), "ownedprovinces"), out.province));
    EXPECT_TRUE(Contains(ListOf(CountryText(save, Tag(trader)), "ownedprovinces"), in.province));
    EXPECT_FALSE(Contains(ListOf(CountryText(save, Tag(trader)), "ownedprovinces"), out.province));
    EXPECT_TRUE(Contains(ListOf(CountryText(save, Tag(buyer)), "techapps"), out.tech));
    EXPECT_TRUE(Contains(ListOf(CountryText(save, Tag(trader)), "techapps"), in.tech));

    ScenarioHeader().saved = false;
    game->RequestLoad();
    game->ProcessPendingSaveLoad();
    ASSERT_TRUE(ScenarioHeader().saved) << "the save was not loaded";
    expectWorld("after loading the save");
}

} // namespace
