// Diplomatic actions carried out by their recipient, the diplomacy commands
// that start them, the war-state operations and the peace and neutrality
// effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/DiplomacyExecutor.h"
#include "country/DiplomaticActions.h"
#include "country/HostDispatcher.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Relation.h"
#include "military/Treaty.h"
#include "military/War.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "DiplomacyFixture.h"
#include "world/Country.h"
#include "world/CountryHandlers.h"
#include "world/CountryServices.h"
#include "world/Province.h"
#include "world/ProvinceCluster.h"
#include "world/Rankings.h"

namespace {

using country_test::DiplomacyWorldTest;

// Runs diplomatic actions, commands and effects on a small world and checks relations, money,
// influence, treaties, wars and provinces afterwards. There are two ways in: some tests hand a
// finished action straight to its recipient with a chosen answer and result, so no random draw
// takes part, while the others post a command or effect and let the scheduler carry it on. The
// fixture replaces the outgoing wire hook, so the ids of the events a machine would send collect
// in one list. That list fills only once the scheduler has been run and flushed, so tests do that
// before they look at it. Alliances and wars are built by hand, and the relation flags must be
// recomputed after each change to them.
class DiplomaticActionsTest : public DiplomacyWorldTest {
protected:
    void SetUp() override {
        BuildWorld({});
        InstallDiplomacy();
        MessageHooks().sendWire = [this](const CWireEvent& wire) { sent.push_back(wire.GetId()); };
    }


    // Events may queue further events, so the loop goes on until the scheduler has nothing left.
    // The flush comes last because outgoing events reach the wire hook, and so the list of sent
    // ids, only then.
    void Run() {
        while (GetScheduler().RunOne()) {
        }
        GetScheduler().FlushOutgoing();
    }

    // The recipient t carries out the action.
    static void Execute(int action, int answer, int s, int t, int result,
                        const SDiplomaticAction* base = nullptr) {
        // The base supplies only the goods of an action, such as money or items. The five fields
        // set below overwrite whatever it held for action, answer, sender, target and result.
        SDiplomaticAction a = base ? *base : SDiplomaticAction();
        a.action = action;
        a.answer = answer;
        a.sender = s;
        a.target = t;
        a.result = result;
        // The event is addressed to the recipient and passed to it directly, without the
        // scheduler. The pointer keeps ownership here and frees the event when the call is over.
        std::unique_ptr<CZUEvent> m(new CDiplomaticActionEvent(117, CObjectId(3, t), a));
        ExecuteDiplomaticAction(C(t), m.get());
    }

    // The new alliance goes into the world's list, and the returned pointer is only for looking at
    // it. Members keep the order given. The flags are recomputed last, since they must see the
    // alliance in the list.
    static CAlliance* AddAlliance(std::initializer_list<int> members, bool defensive = false) {
        auto* a = new CAlliance();
        a->Init();
        a->AssignNewId();
        a->defensive = defensive;
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
        Recompute();
        return a;
    }

    // Both sides of a war are themselves alliance objects, marked as war sides and reached through
    // the war. They are not added to the world's alliances, so a test that needs an ordinary
    // alliance among the belligerents adds it separately.
    static CWar* AddWar(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* w = new CWar();
        w->AssignNewId();
        w->attackers = new CAlliance;
        w->defenders = new CAlliance;
        for (CAlliance* side : {w->attackers, w->defenders}) {
            side->Init();
            side->AssignNewId();
            side->warSide = 1;
        }
        for (int a : attackers) w->attackers->members.AddTail(a);
        for (int d : defenders) w->defenders->members.AddTail(d);
        WorldWars().AddTail(w);
        Recompute();
        return w;
    }

    // Relation flags are rebuilt for the whole world first, then the war flags table by table.
    // Indices without a relation table are skipped.
    static void Recompute() {
        RecomputeAllRelationFlags();
        for (int c = 0; c < kCountryCount; ++c)
            if (CRelationTable* t = RelationTableOf(c)) t->RecomputeWarFlags();
    }

    // Province id owned by `owner` and controlled by `controller`.
    static CProvince* Own(int id, int owner, int controller) {
        // The id must belong to a province of the built world, because the lookup is used without
        // a null check. Different owner and controller make the province occupied.
        CProvince* p = FindProvince(id);
        p->number = id;
        p->SetOwner(&C(owner));
        p->SetController(&C(controller));
        return p;
    }

    // Ids in sending order. Nothing empties the list between the steps of a test, so a later check
    // also sees what earlier steps sent.
    std::vector<int> sent;
};

// --- carried out by the recipient ----------------------------------------------------------

TEST_F(DiplomaticActionsTest, AFailedInfluenceStillRaisesTheRelationAndCosts) {
    SetRankingEntry(0, 60, 3, 0.0f);
    SetRankingEntry(0, 10, 4, 0.0f);
    Execute(DIP_INFLUENCE_NATION, 0, 3, 4, 0);
    // Even with result 0 the relation rises by 10, in both directions. The sender pays one
    // influence, from 5 to 4, and 650 in cash.
    EXPECT_EQ(Rel(4, 3).GetValue(), 10.0f);
    EXPECT_EQ(Rel(3, 4).GetValue(), 10.0f);
    EXPECT_EQ(C(3).influence, 4.0f);
    EXPECT_EQ(C(3).cash, 10000.0f - 650.0f);
    // A result above 5 counts as 5, and the notice names the extreme success.
    CTextDb::Load(0);
    // Unloads the texts when the test ends, also when a failed ASSERT returns early.
    struct SUnload {
        ~SUnload() { CTextDb::Unload(); }
    } unload;
    shown.clear();
    // Result 7 is cut to 5, so the relation gains 5 * 10 + 10 = 60 and goes from 10 to 70. Uncut
    // it would have gained 80.
    Execute(DIP_INFLUENCE_NATION, 0, 3, 4, 7);
    EXPECT_EQ(Rel(4, 3).GetValue(), 70.0f);
    ASSERT_EQ(shown.size(), 1u);
    const std::string extreme = CTextDb::GetText("SUCC_EXTREMELY");
    // Without these two checks the search below could succeed on an empty text, or on one that is
    // the same for a lesser success.
    ASSERT_FALSE(extreme.empty());
    ASSERT_NE(extreme, CTextDb::GetText("SUCC_VGOOD"));
    EXPECT_EQ(shown[0].kind, halbrent::test::ShownMessages::KindOfKey("THEYINFL"));
    EXPECT_NE(std::find(shown[0].texts.begin(), shown[0].texts.end(), extreme),
              shown[0].texts.end());
    // Influence never leaves 0..10.
    C(3).influence = 0.0f;
    // A negative result counts as 0: the relation gains just the fixed 10, from 70 to 80.
    // Influence is already 0 and stays there instead of going to -1.
    Execute(DIP_INFLUENCE_NATION, 0, 3, 4, -2);
    EXPECT_EQ(C(3).influence, 0.0f);
    EXPECT_EQ(Rel(4, 3).GetValue(), 80.0f);
}

TEST_F(DiplomaticActionsTest, TradesCostTheOffererPrestigeOnlyForTechnologyGiven) {
    SDiplomaticAction money;
    money.money = 100.0f;
    // Answer 2 accepts the trade. Money alone costs no prestige, and the recipient's relation to
    // the offerer rises by 15.
    Execute(DIP_TRADE, 2, 3, 4, 0, &money);
    EXPECT_EQ(C(3).prestige, 0.0f);
    EXPECT_EQ(C(3).cash, 9900.0f);
    EXPECT_EQ(C(4).cash, 10100.0f);
    EXPECT_EQ(Rel(4, 3).GetValue(), 15.0f);

    SDiplomaticAction techs;
    // Row 4 holds technologies the offerer gives and row 1 provinces it receives. Two technologies
    // against one province cost it 10 prestige.
    techs.items[4][0] = 1001;
    techs.items[4][1] = 1002;
    techs.items[1][0] = 70; // one province to the offerer
    Execute(DIP_TRADE, 2, 3, 4, 0, &techs);
    EXPECT_EQ(C(3).prestige, -10.0f);

    // Answer 1 refuses. The offerer loses 1 more prestige, and the relation drops by 20 from the
    // 30 that two accepted trades had built.
    Execute(DIP_TRADE, 1, 3, 4, 0);
    EXPECT_EQ(C(3).prestige, -11.0f);
    EXPECT_EQ(Rel(4, 3).GetValue(), 15.0f + 15.0f - 20.0f);
}

TEST_F(DiplomaticActionsTest, ASatelliteEndsAtTheTopOfTheRelation) {
    Rel(4, 3).SetValue(-200.0f);
    Rel(3, 4).SetValue(-200.0f);
    // Country 5 starts with rights in country 4 of both kinds, military control and access, so the
    // test can see that the new overlord's rights replace them.
    C(4).militaryControlGiven[5] = true;
    Rel(5, 4).militaryAccess = 1;
    Execute(DIP_MAKE_SATELLITE, 2, 3, 4, 1);
    EXPECT_EQ(Rel(4, 3).GetValue(), 200.0f);
    EXPECT_EQ(RelationTableOf(4)->GetSatelliteMaster(), 3);
    EXPECT_EQ(RelationTableOf(4)->GetDominionMaster(), 0);
    EXPECT_FALSE(C(4).militaryControlGiven[5]);
    EXPECT_EQ(Rel(5, 4).militaryAccess, 0);
    EXPECT_EQ(Rel(3, 4).militaryAccess, 1);
    Run();
    // The alliance of the two is made where the simulation runs.
    EXPECT_NE(std::find(sent.begin(), sent.end(), 170), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), 204), sent.end());
}

TEST_F(DiplomaticActionsTest, OnlyASatelliteByForceHandsOverNationalProvinces) {
    C(3).nationalProvinces.AddTail(80);
    C(3).nationalProvinces.AddTail(81);
    Own(80, 4, 4);
    Own(81, 4, 4);
    C(4).capital = 81;
    // Result 0 stands for force here, yet a dominion made this way keeps province 80. The same
    // result with a satellite moves it to country 3, whose national province it is.
    Execute(DIP_MAKE_DOMINION, 2, 3, 4, 0);
    EXPECT_EQ(FindProvince(80)->owner, &C(4));
    EXPECT_EQ(RelationTableOf(4)->GetDominionMaster(), 3);
    Execute(DIP_MAKE_SATELLITE, 2, 3, 4, 0);
    EXPECT_EQ(FindProvince(80)->owner, &C(3));
    EXPECT_EQ(FindProvince(81)->owner, &C(4)); // the capital stays
}

TEST_F(DiplomaticActionsTest, ANewSatelliteMakesPeaceAndGivesUpWhatItsEnemyHolds) {
    AddWar({5}, {4});
    // Province 90 is occupied by the enemy and passes to it with the peace. Province 91 is still
    // held by its owner and must not move.
    Own(90, 4, 5);
    Own(91, 4, 4);
    Execute(DIP_MAKE_SATELLITE, 2, 3, 4, 1);
    EXPECT_TRUE(WorldWars().GetCount() == 0);
    EXPECT_EQ(FindProvince(90)->owner, &C(5));
    EXPECT_EQ(FindProvince(91)->owner, &C(4));
    bool peace = false;
    for (const CTreaty* t : WorldTreaties()) peace |= t->kind == TREATY_PEACE && t->IsBetween(4, 5);
    EXPECT_TRUE(peace);
}

TEST_F(DiplomaticActionsTest, ActionsWithoutEffectChangeOnlyTheCommonEnd) {
    // A value other than zero shows a reset as well as a change. Influence 5 and cash 10000 are
    // the starting amounts.
    Rel(4, 3).SetValue(12.0f);
    for (int type : {5, 6, 7, 8, 9, 10, 12, 13, 17, 18, 19}) {
        Execute(type, 2, 3, 4, 4);
        EXPECT_EQ(Rel(4, 3).GetValue(), 12.0f) << type;
        EXPECT_EQ(C(3).influence, 5.0f) << type;
        EXPECT_EQ(C(3).cash, 10000.0f) << type;
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(DiplomaticActionsTest, ColonialDemandsAndExclusionActsMakeTreaties) {
    Execute(DIP_DEMAND_STOP_COLONIALISM, 2, 3, 4, 0);
    Execute(DIP_EXCLUSION_ACT, 2, 3, 4, 0);
    // This one is refused, so three actions leave only two treaties. The relation and frustration
    // checked below are the sum of all three.
    Execute(23, 1, 3, 4, 0);
    ASSERT_EQ(WorldTreaties().GetCount(), 2);
    EXPECT_EQ(WorldTreaties().First()->value->kind, TREATY_COLONY_STOP);
    EXPECT_EQ(WorldTreaties().First()->value->firstCountry, 4);
    EXPECT_EQ(Rel(4, 3).GetValue(), -75.0f);
    EXPECT_EQ(Rel(4, 3).GetFrustration(), 5.0f);
}

TEST_F(DiplomaticActionsTest, MilitaryControlAcceptedAndCancelled) {
    Execute(DIP_ASSUME_MILITARY_CONTROL, 2, 3, 4, 1);
    EXPECT_TRUE(C(3).militaryControlGiven[4]);
    // The recipient, country 4, is the one that pays the influence point, not the sender.
    EXPECT_EQ(C(4).influence, 4.0f);
    // Answer 3 cancels the control that answer 2 set up, and the relation is left at 0 throughout.
    Execute(DIP_ASSUME_MILITARY_CONTROL, 3, 3, 4, 1);
    EXPECT_FALSE(C(3).militaryControlGiven[4]);
    EXPECT_EQ(Rel(4, 3).GetValue(), 0.0f);
}

// --- commands ----------------------------------------------------------------------------------

TEST_F(DiplomaticActionsTest, AllianceCommandsThatPostNothing) {
    AddAlliance({3, 4});
    // Each of these fails for its own reason: 4 is already an ally, 5 shares no alliance with 3,
    // and a country cannot found an alliance with itself.
    C(3).PostDiplomaticRequest(DIP_BRING_TO_ALLIANCE, 0, 4, 0, 0, 0);
    C(3).PostDiplomaticRequest(DIP_LEAVE_ALLIANCE, 0, 5, 0, 0, 0);
    C(3).PostCreateAlliance(3, 0, 0);
    Run();
    EXPECT_TRUE(sent.empty());
    // A real founding: 170 to every machine, then the invitation.
    C(3).PostDiplomaticRequest(DIP_BRING_TO_ALLIANCE, 0, 5, 0, 0, 0);
    Run();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], 170);
}

TEST_F(DiplomaticActionsTest, ACallToArmsSkipsDefensiveAlliancesOfAnAttacker) {
    CWar* war = AddWar({3}, {6});
    AddAlliance({3, 4}, true);
    C(3).PostCallToArms(6, war->attackers->GetId(), war->GetId());
    Run();
    EXPECT_TRUE(sent.empty());
    // The defensive alliance with 4 is still there, so exactly one 178 shows that only the new
    // alliance with 5 was called.
    AddAlliance({3, 5});
    C(3).PostCallToArms(6, war->attackers->GetId(), war->GetId());
    Run();
    EXPECT_EQ(sent, (std::vector<int>{178}));
}

TEST_F(DiplomaticActionsTest, PeaceOffersKeepWhatTheOffererMayAskFor) {
    CWar* war = AddWar({3}, {4});
    Own(100, 4, 5); // a third country occupies it
    Own(101, 4, 3);
    SPeaceOfferRecord rec;
    rec.war = war->GetId();
    rec.to = 4;
    rec.separateFrom = 1;
    rec.separateTo = 1;
    const SPeaceOfferPair pairs[] = {{100, 3}, {101, 3}};
    std::vector<int> counts;
    // Takes the place of the fixture's hook, so the list of sent ids stays empty in this test. The
    // fields are read from the wire form, after the command has filtered the offer.
    MessageHooks().sendWire = [&](const CWireEvent& w) {
        if (w.GetId() == 212) {
            counts.push_back(w.GetU16(CPeaceOfferEvent::kCountOffset));
            counts.push_back(w.GetByte(CPeaceOfferEvent::kSeparateFromOffset));
            counts.push_back(w.GetByte(CPeaceOfferEvent::kSeparateToOffset));
        }
    };
    C(3).PostPeaceOffer(rec, pairs, 2);
    Run();
    // The one change before the second offer is that a local human now plays country 3. Its list
    // keeps both provinces, while the first offer kept only 101, which country 3 itself occupies.
    SetControllerKind(3, CONTROLLER_LOCAL_HUMAN);
    C(3).PostPeaceOffer(rec, pairs, 2);
    Run();
    // Three numbers per offer: the pair count and the two separate-peace flags. Both flags were
    // set to 1 but go out as 0 in this war of one country against one.
    EXPECT_EQ(counts, (std::vector<int>{1, 0, 0, 2, 0, 0}));
}

// --- effects ---------------------------------------------------------------------------------------

TEST_F(DiplomaticActionsTest, PeaceEffectForTheWholeSideOrThisCountryAlone) {
    AddWar({3, 4}, {5});
    auto peace = [](int country, int x, uint8_t only) {
        auto* m = new CCatalogueEvent(414, CObjectId(3, country), 0, 28);
        m->SetInt(20, x);
        m->SetByte(24, only);
        ExecuteEvent(m);
    };
    // With the last argument 1 only country 3 leaves, and the war goes on for country 4. With 0
    // the peace holds for the whole side, which ends the war.
    peace(3, 5, 1);
    ASSERT_EQ(WorldWars().GetCount(), 1);
    EXPECT_FALSE(WorldWars().First()->value->IsParticipant(3));
    EXPECT_TRUE(WorldWars().First()->value->IsParticipant(4));
    peace(4, 6, 0); // not at war with 6
    EXPECT_EQ(WorldWars().GetCount(), 1);
    peace(4, 5, 0);
    EXPECT_EQ(WorldWars().GetCount(), 0);
}

TEST_F(DiplomaticActionsTest, NeutralityLeavesAlliancesAndSatellites) {
    CAlliance* a = AddAlliance({3, 4});
    AddAlliance({5, 6});
    RelationTableOf(5)->SetSatelliteMaster(3);
    Rel(3, 4).militaryAccess = 1;
    // The size of 20 ends where the peace effect above keeps its first argument, so this effect
    // carries none: the country it is addressed to is all it needs.
    ExecuteEvent(new CCatalogueEvent(453, CObjectId(3, 3), 0, 20));
    Run();
    EXPECT_EQ(RelationTableOf(5)->GetSatelliteMaster(), 0);
    EXPECT_EQ(Rel(3, 4).militaryAccess, 0);
    // The leave request reached the executor and left as its answer.
    EXPECT_NE(std::find(sent.begin(), sent.end(), 203), sent.end());
    (void)a;
}

} // namespace
