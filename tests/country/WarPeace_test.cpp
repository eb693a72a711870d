// Alliances founded, joined and left; annexations; wars declared, joined,
// split and left; calls for help; peace offers made, answered and carried
// out; province control, ownership and battle results.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CommandEvents.h"
#include "core/EventClasses.h"
#include "core/EventFactory.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Random.h"
#include "core/Scheduler.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "country/DiplomacyExecutor.h"
#include "country/DiplomaticActions.h"
#include "country/HostDispatcher.h"
#include "country/WarPeace.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/DiplomaticAction.h"
#include "military/Leader.h"
#include "military/PeaceOffer.h"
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

// World size for the fixture. It has to exceed the highest country number the tests use directly:
// observers run up to 27 and the flag test uses 29 as a bystander. The rebels' 296 lies outside it
// and is created separately.
constexpr int kCountries = 30;

// Fixture that works on two levels. AddAlliance, AddWar and Own write the world state directly,
// while Declare, Offer and Accept go through the numbered events, so a test can set a scene by
// hand and then exercise only the handler it is about.
class WarPeaceTest : public DiplomacyWorldTest {
protected:
    // The world is built first, then the diplomacy and the war and peace handlers are installed on
    // top of it. Without the last call the events sent by the tests would not reach the code under
    // test.
    void SetUp() override {
        BuildWorld({.countries = kCountries});
        InstallDiplomacy();
        InstallWarAndPeaceHandlers();
    }
    // The province source is set by free function and not held by the fixture, so it is reset
    // here. Otherwise the invented provinces of one test would still decide war scores in the
    // next.
    void TearDown() override {
        SetWarScoreProvinceSource(nullptr);
        DiplomacyWorldTest::TearDown();
    }

    static CObjectId Cid(int i) { return CObjectId(kIdTypeCountry, i); }
    // Takes a heap-allocated event and hands it to ExecuteEvent. Callers keep no use of the
    // pointer afterwards, so fields must be filled in before the call.
    static void Send(CZUEvent* m) { ExecuteEvent(m); }

    // Puts an alliance into the world without an event, so no relation, prestige or expiry effect
    // of founding or joining gets mixed into a test's figures. The flags are recomputed last
    // because they follow from the alliances in the world list.
    static CAlliance* AddAlliance(std::initializer_list<int> members, bool defensive = false) {
        auto* a = new CAlliance();
        a->Init();
        a->AssignNewId();
        a->defensive = defensive;
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
        RecomputeAllRelationFlags();
        return a;
    }

    // Builds a war without a declaration, so no infamy, broken treaties or relation changes come
    // with it. Its two sides are alliances of their own, marked as war sides and reachable only
    // through the war: they are not added to WorldAlliances.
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
        RecomputeAllRelationFlags();
        // The war flags are refreshed per relation table, after the war is in the list. Numbering
        // starts at 1 because 0 means no country throughout these tests.
        for (int c = 1; c <= kCountries; ++c) RelationTableOf(c)->RecomputeWarFlags();
        return w;
    }

    // Sets owner and controller through the plain setters, so events 107 and 108 with their extra
    // rules are not involved. The province must exist, as the pointer is used unchecked.
    static CProvince* Own(int id, int owner, int controller) {
        CProvince* p = FindProvince(id);
        p->number = id;
        p->SetOwner(&C(owner));
        p->SetController(&C(controller));
        return p;
    }

    // 213 for the attacker: a new war of fresh ids.
    static CWar* Declare(int a, int d, bool colonial = false) {
        // The id is chosen here and not by the handler, which is what lets the loop below
        // recognise the new war.
        const CObjectId war = NewObjectId();
        Send(new CWarEvent(213, Cid(a), war, NewObjectId(), NewObjectId(), a, d, colonial ? 1 : 0));
        for (CWar* w : WorldWars())
            if (w->GetId() == war) return w;
        // Null means that no war with the new id came into being, as when the same two countries
        // are already at war and the existing war is changed instead.
        return nullptr;
    }

    // 212, then 181 to each asked country.
    static CObjectId Offer(const CWar* war, int from, int to, std::vector<SPeaceOfferPair> pairs,
                           bool demanding, std::vector<int> asked, std::array<uint8_t, 8> terms = {},
                           bool separateFrom = false, bool separateTo = false) {
        // The record names two parties, and the demanding flag decides the direction: with it set
        // the country in from receives, without it from gives. So {from 1, to 2, demanding} takes
        // from 2, and {from 2, to 1, not demanding} also takes from 2.
        SPeaceOfferRecord rec;
        rec.country = from;
        rec.offer = NewObjectId();
        rec.war = war->GetId();
        rec.from = from;
        rec.to = to;
        rec.demanding = demanding ? 1 : 0;
        rec.separateFrom = separateFrom ? 1 : 0;
        rec.separateTo = separateTo ? 1 : 0;
        rec.terms = terms;
        Send(new CPeaceOfferEvent(212, Cid(from), rec, pairs));
        // Each of these messages raises the offer's count of asked countries by one. That count
        // decides how many acceptances are needed, so the list must hold exactly the countries
        // that will answer.
        for (int x : asked) Send(new CPeaceAnswerEvent(181, Cid(x), from, rec.offer, 0));
        return rec.offer;
    }
    // The event is issued under the offering country's id, and the accepting country travels as
    // the last value. Swapping the two would make the offerer accept its own offer.
    static void Accept(const CObjectId& offer, int from, int by) {
        Send(new CPeaceAnswerEvent(210, Cid(from), from, offer, by));
    }
    // Searches by id and not by pointer, because a settled offer is deleted and tests ask for it
    // again afterwards. Null therefore means answered and gone.
    static CPeaceOffer* FindOffer(const CObjectId& id) {
        for (CPeaceOffer* o : WorldPeaceOffers())
            if (o->GetId() == id) return o;
        return nullptr;
    }
    // Compares addresses only and never reads through w, so it may be asked about a war that a
    // peace has already removed.
    static bool WarExists(const CWar* w) {
        for (CWar* x : WorldWars())
            if (x == w) return true;
        return false;
    }
    bool HasNoticeWith(const std::string& part) const {
        for (const halbrent::test::SShownMessage& n : shown)
            for (const std::string& text : n.texts)
                if (text.find(part) != std::string::npos) return true;
        return false;
    }
};

// The date arrives by value, so moving it back leaves the caller's date, usually today, unchanged.
CDate DaysBefore(CDate d, int days) {
    d.AddDays(-days);
    return d;
}

// --- alliances and annexation -------------------------------------------------------------------

TEST_F(WarPeaceTest, AnnexationCostsTheAnnexerWithThoseWhoValuedTheAnnexed) {
    // One observer's situation before country 1 annexes: its relation to the annexed country and
    // its borders. The expected figure is the relation between observer and annexer afterwards,
    // the same in both directions.
    struct Row {
        float value;
        bool bordersAnnexed;
        bool bordersAnnexer;
        float expected;
    };
    // The relation bands are exclusive at the lower end: 151 costs 100 but 150 only 50, 51 costs
    // 25 and 50 nothing. A border with the annexed adds 40, so 151 with a border gives -140. A
    // border with the annexer alone costs 25, and with both borders only the 40 counts, not 65.
    const Row rows[] = {
        {151.0f, false, false, -100.0f}, {151.0f, true, false, -140.0f}, {150.0f, false, false, -50.0f},
        {101.0f, false, false, -50.0f},  {51.0f, false, false, -25.0f},  {50.0f, false, false, 0.0f},
        {0.0f, false, true, -25.0f},     {0.0f, true, true, -40.0f},
    };
    int row = 0;
    for (const Row& r : rows) {
        // Every row uses a fresh pair, 10 and 20 up to 17 and 27, so that no country is annexed
        // twice. The later observers also live through the earlier annexations, and their figures
        // hold only if a country with no stake in one is left alone.
        const int annexed = 10 + row;
        const int observer = 20 + row;
        ++row;
        RelationTableOf(observer)->Get(annexed)->SetValue(r.value);
        C(observer).borderNeighbours[annexed] = r.bordersAnnexed;
        C(observer).borderNeighbours[1] = r.bordersAnnexer;
        Send(new CAnnexationEvent(201, Cid(1), 1, annexed, 0));
        EXPECT_EQ(Rel(1, observer).GetValue(), r.expected) << "row " << row;
        EXPECT_EQ(Rel(observer, 1).GetValue(), r.expected) << "row " << row;
        // Undoes the row's effect on the annexer, whose relations are shared by all the rows, and
        // takes away the border with it.
        Rel(1, observer).SetValue(0.0f);
        Rel(observer, 1).SetValue(0.0f);
        C(observer).borderNeighbours[1] = false;
    }
}

TEST_F(WarPeaceTest, AnAllianceIsFoundedJoinedAndLeft) {
    const CObjectId id = NewObjectId();
    // The founder is the first member. The last two values arrive as the defensive flag, 1, and
    // the exception, 7. The count of open requests starts at 1 and not at 0, which the 2 and 1
    // below build on.
    Send(new CAllianceEvent(170, Cid(3), 3, id, 3, today, 1, 7));
    ASSERT_EQ(WorldAlliances().GetCount(), 1);
    CAlliance* a = WorldAlliances().ListItemAt(0);
    EXPECT_EQ(a->GetId(), id);
    EXPECT_EQ(a->defensive, 1);
    EXPECT_EQ(a->exception, 7);
    EXPECT_EQ(a->members.GetCount(), 1);
    EXPECT_EQ(a->openRequests, 1);
    // Offers keep count.
    Send(new CAllianceRequestEvent(171, Cid(4), 4, id, 3, 0));
    EXPECT_EQ(a->openRequests, 2);
    Send(new CAllianceRequestEvent(172, Cid(4), 4, id, 3, 0));
    EXPECT_EQ(a->openRequests, 1);
    // A satellite joins its overlord's alliance: a century, even without the flag.
    RelationTableOf(4)->SetSatelliteMaster(3);
    Send(new CAllianceRequestEvent(204, Cid(3), 3, id, 4, 0));
    EXPECT_EQ(a->members.GetCount(), 2);
    EXPECT_EQ(a->expiryDate, CDate(0, 0, 1950));
    EXPECT_EQ(Rel(3, 4).GetValue(), 20.0f);
    EXPECT_TRUE(Rel(3, 4).sameAlliance);
    // An ordinary member without the flag keeps the five years.
    const CObjectId other = NewObjectId();
    // A second alliance without the defensive flag, for contrast: its new member is nobody's
    // satellite, so the expiry date set at the founding must not move.
    Send(new CAllianceEvent(170, Cid(5), 5, other, 5, today, 0, 0));
    CAlliance* b = WorldAlliances().ListItemAt(WorldAlliances().GetCount() - 1);
    const CDate fiveYears = b->expiryDate;
    Send(new CAllianceRequestEvent(204, Cid(5), 5, other, 6, 0));
    EXPECT_EQ(b->expiryDate, fiveYears);
    // Leaving a two-member alliance.
    C(4).prestige = 50.0f;
    Send(new CAllianceRequestEvent(205, Cid(4), 4, id, 4, 0));
    EXPECT_EQ(a->members.GetCount(), 1);
    // Leaving costs 100 on top of the 20 gained by joining: 20 - 100 = -80.
    EXPECT_EQ(Rel(4, 3).GetValue(), -80.0f);
    EXPECT_EQ(C(4).prestige, 40.0f);
    EXPECT_EQ(C(4).influence, 4.0f);
    EXPECT_TRUE(WorldAlliances().Contains(a)); // until the loop tick
    // The relation flag is dropped at once, although the alliance itself still stands in the world
    // list with one member.
    EXPECT_FALSE(Rel(3, 4).sameAlliance);
    // Influence stays within 0..10.
    C(6).influence = 0.0f;
    Send(new CAllianceRequestEvent(205, Cid(6), 6, other, 6, 0));
    EXPECT_EQ(C(6).influence, 0.0f);
    // Breaking an alliance with the flag costs relation and prestige and
    // removes it at once.
    Send(new CAllianceRequestEvent(203, Cid(3), 3, id, 3, 1));
    EXPECT_FALSE(WorldAlliances().Contains(a));
}

// The death event carries just the leader's id, so the country it is issued under decides whose
// leaders are searched. Country 4 naming a leader of country 3 must change nothing.
TEST_F(WarPeaceTest, ALeaderDiesOnlyInItsOwnCountry) {
    auto* general = new CLeader;
    general->SetId(CObjectId(4712, 90));
    general->SetCountry(&C(3));
    C(3).leaderTable->AddTail(general);
    C(3).leaders.AddTail(general);
    // Taken after the general exists, so a drop by one proves that the object was destroyed and
    // not merely unlinked. The pointer itself must not be read after the second event.
    const int live = CLeader::LiveCount();
    Send(new CObjectIdEvent(126, Cid(4), CObjectId(4712, 90)));
    EXPECT_EQ(CLeader::LiveCount(), live);
    EXPECT_TRUE(C(3).leaders.Contains(general));
    Send(new CObjectIdEvent(126, Cid(3), CObjectId(4712, 90)));
    EXPECT_EQ(CLeader::LiveCount(), live - 1);
    EXPECT_EQ(C(3).leaders.GetCount(), 0);
}

// --- wars ----------------------------------------------------------------------------------------

TEST_F(WarPeaceTest, ADeclarationCostsInfamyByTruceColonyAndPrimitives) {
    // One declaration: how long ago the two made peace, whether the war is colonial, who is
    // primitive, and the infamy the attacker ends with.
    struct Row {
        int daysSincePeace; // 0: never at peace
        bool colonial;
        bool attackerPrimitive;
        bool defenderPrimitive;
        float infamy;
    };
    // A plain war costs 1, and one within 1800 days of peace costs 5, with day 1800 still inside
    // and 1801 out. A colonial war or a primitive defender brings the cost to 0 even ten days
    // after peace, but a primitive attacker gets neither benefit: colonial it pays the 5, and
    // against another primitive country the ordinary 1.
    const Row rows[] = {
        {0, false, false, false, 1.0f},    {1800, false, false, false, 5.0f},
        {1801, false, false, false, 1.0f}, {10, true, false, false, 0.0f},
        {10, true, true, false, 5.0f},     {10, false, false, true, 0.0f},
        {0, false, true, true, 1.0f},
    };
    int row = 0;
    for (const Row& r : rows) {
        // Pairs 1 and 2, 3 and 4, up to 13 and 14: no country fights twice, so each attacker's
        // infamy comes from a single declaration.
        const int a = 2 * row + 1;
        const int d = 2 * row + 2;
        ++row;
        C(a).primitive = r.attackerPrimitive;
        C(d).primitive = r.defenderPrimitive;
        // The date is stored on the attacker's side, under the defender's number. Row value 0
        // leaves it untouched, which is the case of two countries that never made peace.
        if (r.daysSincePeace) C(a).warDates[d] = DaysBefore(today, r.daysSincePeace);
        CWar* w = Declare(a, d, r.colonial);
        ASSERT_NE(w, nullptr) << "row " << row;
        EXPECT_EQ(C(a).badboy, r.infamy) << "row " << row;
        EXPECT_TRUE(Rel(a, d).atWar);
        EXPECT_TRUE(Rel(d, a).atWar);
        EXPECT_EQ(w->colonial, r.colonial ? 1 : 0);
        EXPECT_EQ(w->attackers->GetLeader(), a);
        EXPECT_EQ(w->defenders->GetLeader(), d);
    }
}

// The set-up adds the attacker and the defender to their new sides and
// recomputes the relation flags once: whenever either of them joined (a flag
// set by hand, with no war or alliance behind it, is then gone), never when
// neither did (a side named by the null id takes nobody).
TEST_F(WarPeaceTest, TheWarSetUpRecomputesTheFlagsWhenEitherSideTookItsMember) {
    struct Row {
        bool attackerSide;
        bool defenderSide;
    };
    const Row rows[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    int row = 0;
    for (const Row& r : rows) {
        const int a = 2 * row + 1;
        const int d = 2 * row + 2;
        ++row;
        // Country 29 takes no part in the wars here. Its flag serves as a probe: it has no
        // alliance behind it, so any recomputation wipes it and a missing one leaves it standing.
        Rel(a, 29).sameAlliance = 1;
        const CObjectId war = NewObjectId();
        const CObjectId attackers = r.attackerSide ? NewObjectId() : CObjectId();
        const CObjectId defenders = r.defenderSide ? NewObjectId() : CObjectId();
        Send(new CWarEvent(213, Cid(a), war, attackers, defenders, a, d, 0));
        const bool joined = r.attackerSide || r.defenderSide;
        // The last row is the one that keeps the flag: both side ids are null, nobody joins, and
        // the probe still reads 1.
        EXPECT_EQ(Rel(a, 29).sameAlliance, joined ? 0 : 1) << "row " << row;
        Rel(a, 29).sameAlliance = 0;
    }
}

TEST_F(WarPeaceTest, ASecondDeclarationTurnsAColonialWarIntoAFullOne) {
    CWar* w = Declare(3, 4, true);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->colonial, 1);
    // Null is the expected result here: the second declaration makes no war of its own but clears
    // the colonial mark of the one already running, so the count stays at 1.
    EXPECT_EQ(Declare(3, 4, false), nullptr);
    EXPECT_EQ(WorldWars().GetCount(), 1);
    EXPECT_EQ(w->colonial, 0);
}

// Sets up every tie between 3 and 4 that a declaration has to cut, then declares once. Access is
// set in both directions because both must go.
TEST_F(WarPeaceTest, DeclaringWarBreaksAccessGuaranteesTreatiesAndAlliances) {
    Rel(3, 4).militaryAccess = 1;
    Rel(4, 3).militaryAccess = 1;
    Rel(3, 4).guaranteed = today;
    auto* t = new CTreaty();
    t->Init(TREATY_PEACE);
    // The treaty names the pair in the opposite order to the declaration, so it is found only if
    // the search ignores who is first and who is second.
    t->firstCountry = 4;
    t->secondCountry = 3;
    WorldTreaties().AddTail(t);
    // Here the satellite attacks its own master, so the declaration must free it: a master of 0
    // means none.
    RelationTableOf(3)->SetSatelliteMaster(4);
    C(3).militaryControlGiven[4] = true;
    Declare(3, 4);
    EXPECT_EQ(Rel(3, 4).militaryAccess, 0);
    EXPECT_EQ(Rel(4, 3).militaryAccess, 0);
    EXPECT_FALSE(RelationTableOf(3)->IsGuaranteeRecent(4));
    EXPECT_EQ(WorldTreaties().GetCount(), 0);
    EXPECT_EQ(RelationTableOf(3)->GetSatelliteMaster(), 0);
    EXPECT_FALSE(C(3).militaryControlGiven[4]);
    EXPECT_EQ(Rel(3, 4).GetValue(), -100.0f);
}

TEST_F(WarPeaceTest, ABetterRankedJoinerLeadsItsSide) {
    // Places 1, 5 and 9 go to countries 6, 3 and 5. Leader 3 therefore stands between the two
    // joiners: 5 ranks below it and must not take over, 6 ranks above it and must.
    SetRankingEntry(0, 1, 6, 100.0f);
    SetRankingEntry(0, 5, 3, 50.0f);
    SetRankingEntry(0, 9, 5, 10.0f);
    CWar* w = Declare(3, 4);
    // A joiner names only the side it enters, here the attackers, and leaves the other side's id
    // null.
    Send(new CWarEvent(180, Cid(5), w->GetId(), w->attackers->GetId(), kNullId, 5, 4, 0));
    EXPECT_EQ(w->attackers->GetLeader(), 3);
    Send(new CWarEvent(180, Cid(6), w->GetId(), w->attackers->GetId(), kNullId, 6, 4, 0));
    EXPECT_EQ(w->attackers->GetLeader(), 6);
    EXPECT_EQ(w->attackers->members.GetCount(), 3);
    EXPECT_TRUE(Rel(6, 4).atWar);
    EXPECT_TRUE(Rel(4, 6).atWar);
    EXPECT_TRUE(w->calledToArms.Contains(6));
}

TEST_F(WarPeaceTest, AnAllyHonoursTheCallAndAGuarantorThatDoesNotPays) {
    CAlliance* pact = AddAlliance({4, 6});
    CWar* w = Declare(3, 4);
    CHonorEvent call(178, Cid(6), 6, pact->GetId(), w->defenders->GetId(), w->GetId(), 3, 4);
    // The call is first noted on the pact's second list. Honouring it with 215 takes the ally off
    // that list again and puts it on the defenders' side, at war with attacker 3.
    Send(new CHonorEvent(178, Cid(6), 6, pact->GetId(), w->defenders->GetId(), w->GetId(), 3, 4));
    EXPECT_TRUE(pact->secondList.Contains(6));
    Send(new CHonorEvent(215, Cid(6), 6, pact->GetId(), w->defenders->GetId(), w->GetId(), 3, 4));
    EXPECT_FALSE(pact->secondList.Contains(6));
    EXPECT_TRUE(w->defenders->members.Contains(6));
    EXPECT_EQ(Rel(6, 4).GetValue(), 15.0f);
    EXPECT_TRUE(Rel(6, 3).atWar);

    // Country 7 is bound by a guarantee and not by an alliance, which is why the refusal below
    // carries a null alliance id.
    Rel(7, 4).guaranteed = today;
    C(7).prestige = 30.0f;
    Send(new CHonorEvent(216, Cid(7), 7, kNullId, w->defenders->GetId(), w->GetId(), 3, 4));
    EXPECT_EQ(Rel(7, 4).GetValue(), -200.0f);
    // The guarantee is not blanked but dated back to 1840, far enough for IsGuaranteeRecent to
    // deny it.
    EXPECT_EQ(Rel(7, 4).guaranteed, CDate(0, 0, 1840));
    EXPECT_FALSE(RelationTableOf(7)->IsGuaranteeRecent(4));
    EXPECT_EQ(C(7).prestige, 20.0f);
}

// Splitting 1 and 3 out of {1, 2} against {3, 4} yields three wars: 1 against 4, 3 against 2, and
// the old one with 2 against 4. Each leaver goes on fighting the partners of the other, but 1 and
// 3 are at peace with each other.
TEST_F(WarPeaceTest, ASplitWarCopiesNoScoreAbove95) {
    CWar* w = AddWar({1, 2}, {3, 4});
    // Two scores above the limit and one below it: 120 and 200 must arrive as 95, while 90 must
    // arrive unchanged.
    w->attackerPoints.records[1].points[4] = 120;
    w->defenderPoints.records[4].points[1] = 90;
    w->defenderPoints.records[3].points[2] = 200;
    // The sender supplies all ids for the new objects. The first two name the new wars and the
    // third the first war's attacking side, as the checks below rely on.
    std::array<CObjectId, CWarSplitEvent::kNewIdCount> ids;
    for (CObjectId& id : ids) id = NewObjectId();
    Send(new CWarSplitEvent(175, Cid(1), w->GetId(), ids, 3, 1)); // swapped: 1 attacks
    ASSERT_EQ(WorldWars().GetCount(), 3);
    CWar* w1 = nullptr;
    CWar* w2 = nullptr;
    for (CWar* x : WorldWars()) {
        if (x->GetId() == ids[0]) w1 = x;
        if (x->GetId() == ids[1]) w2 = x;
    }
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(w1->attackers->GetLeader(), 1);
    EXPECT_EQ(w1->defenders->GetLeader(), 4);
    EXPECT_EQ(w1->attackers->GetId(), ids[2]);
    EXPECT_EQ(w1->attackerPoints.records[1].points[4], 95);
    EXPECT_EQ(w1->defenderPoints.records[4].points[1], 90);
    // Country 3 defended in the old war but attacks in this one. Its 200 therefore moves from the
    // defenders' points to the attackers', capped at 95 on the way.
    EXPECT_EQ(w2->attackers->GetLeader(), 3);
    EXPECT_EQ(w2->defenders->GetLeader(), 2);
    EXPECT_EQ(w2->attackerPoints.records[3].points[2], 95);
    EXPECT_FALSE(w->attackers->members.Contains(1));
    EXPECT_FALSE(w->defenders->members.Contains(3));
    EXPECT_FALSE(Rel(1, 3).atWar);
    EXPECT_TRUE(Rel(1, 4).atWar);
}

TEST_F(WarPeaceTest, TheInsultIsOneOfFourAndLeavesTheSharedGeneratorAlone) {
    // The target is made a local human player so that the declaration shows a notice there, which
    // is where the insult can be read.
    SetControllerKind(4, CONTROLLER_LOCAL_HUMAN);
    std::set<std::string> insults;
    // Collects what the four keys yield through the same lookup the game uses, so the check does
    // not depend on the wording.
    for (int k = 1; k <= 4; ++k) insults.insert(CTextDb::GetText("MESS_BADWORDS" + std::to_string(k)));
    for (int a = 5; a <= 14; ++a) {
        // Read just before the declaration and compared right after it: a single draw from the
        // shared generator for the insult would change the state.
        const uint32_t shared = GetGameRandomState();
        shown.clear();
        Declare(a, 4);
        EXPECT_EQ(GetGameRandomState(), shared);
        bool found = false;
        for (const halbrent::test::SShownMessage& n : shown.OfKey("DECLWAR")) {
            const std::string insult = n.Text(0);
            EXPECT_TRUE(insults.count(insult)) << insult;
            // Without this the test would pass with no notice shown, as the loop body would never
            // run.
            found = true;
        }
        EXPECT_TRUE(found);
    }
}

// --- peace ---------------------------------------------------------------------------------------

TEST_F(WarPeaceTest, AnOfferAskedOfTwoAppliesAtTheSecondAcceptance) {
    // The offer goes to both defenders, so asked reaches 2. The first acceptance must leave war
    // and offer standing, and the second removes both and ends the fighting with 3 as well as with
    // 2.
    CWar* w = AddWar({1}, {2, 3});
    const CObjectId offer = Offer(w, 1, 2, {}, false, {2, 3});
    ASSERT_NE(FindOffer(offer), nullptr);
    EXPECT_EQ(FindOffer(offer)->asked, 2);
    EXPECT_TRUE(Rel(1, 2).peaceOfferPending);
    Accept(offer, 1, 2);
    EXPECT_TRUE(WarExists(w));
    ASSERT_NE(FindOffer(offer), nullptr);
    Accept(offer, 1, 3);
    EXPECT_EQ(FindOffer(offer), nullptr);
    EXPECT_FALSE(WarExists(w));
    EXPECT_FALSE(Rel(1, 2).atWar);
    EXPECT_FALSE(Rel(3, 1).atWar);

    // One refusal after one acceptance deletes the offer without effect.
    CWar* v = AddWar({4}, {5, 6});
    const CObjectId second = Offer(v, 4, 5, {}, false, {5, 6});
    Accept(second, 4, 5);
    Send(new CPeaceAnswerEvent(211, Cid(4), 4, second, 6));
    EXPECT_EQ(FindOffer(second), nullptr);
    EXPECT_TRUE(WarExists(v));
    EXPECT_TRUE(Rel(4, 5).atWar);
}

TEST_F(WarPeaceTest, ProvincesChangeHandsWithInfamyForConquerors) {
    // One cession: whether the receiver was the attacker, whether the province is one of its
    // national ones, and the infamy it should end with.
    struct Row {
        bool receiverAttacks;
        bool national;
        float receiverInfamy;
    };
    // For the same province an attacker pays 2 and a defender 1. A national province costs nothing
    // even for an attacker.
    const Row rows[] = {{true, false, 2.0f}, {false, false, 1.0f}, {true, true, 0.0f}};
    int row = 0;
    for (const Row& r : rows) {
        const int winner = 2 * row + 1;
        const int loser = 2 * row + 2;
        const int province = 100 + row;
        ++row;
        CWar* w = r.receiverAttacks ? AddWar({winner}, {loser}) : AddWar({loser}, {winner});
        // The loser still owns the province while the winner occupies it, the usual state before a
        // cession.
        Own(province, loser, winner);
        if (r.national) C(winner).nationalProvinces.AddTail(province);
        // Gives the loser some infamy to lose: giving up the province lowers it from 5 to 4, which
        // a start at 0 could not show.
        C(loser).badboy = 5.0f;
        // The 0 beside the province stands for the receiving party. As this is a demand, that is
        // the winner who made it.
        const CObjectId offer = Offer(w, winner, loser, {{province, 0}}, true, {loser});
        Accept(offer, winner, loser);
        EXPECT_EQ(FindProvince(province)->owner, &C(winner)) << "row " << row;
        EXPECT_EQ(C(winner).badboy, r.receiverInfamy) << "row " << row;
        EXPECT_EQ(C(loser).badboy, 4.0f) << "row " << row;
        EXPECT_EQ(Rel(loser, winner).GetValue(), -25.0f) << "row " << row;
        EXPECT_FALSE(WarExists(w));
        EXPECT_TRUE(C(winner).defeated.Contains(loser));
    }
}

TEST_F(WarPeaceTest, ANewOwnerZeroGoesToTheReceivingPartyAndIsNamedInTheTerms) {
    // With no texts loaded a lookup gives back the key, so the sentence built from the terms can
    // be compared exactly.
    CTextDb::Unload();
    CWar* w = AddWar({1, 5}, {2});
    Own(100, 2, 2);
    Own(101, 2, 2);
    Own(102, 2, 2);
    FindProvince(100)->SetName("Alpha");
    FindProvince(101)->SetName("Beta");
    FindProvince(102)->SetName("Gamma");
    // Country 2 gives, as the offer is not a demand. Entries 100 and 102 name nobody and go to
    // country 1, whom the offer addresses, while 101 names its ally 5 outright.
    const CObjectId offer = Offer(w, 2, 1, {{100, 0}, {101, 5}, {102, 0}}, false, {1});
    Accept(offer, 2, 1);
    EXPECT_EQ(FindProvince(100)->owner, &C(1));
    EXPECT_EQ(FindProvince(101)->owner, &C(5));
    EXPECT_EQ(FindProvince(102)->owner, &C(1));
    // Last to first, the receiving party named for the entries 0.
    const std::string name1 = C(1).GetName();
    const std::string name5 = C(5).GetName();
    std::string terms;
    for (const halbrent::test::SShownMessage& n : shown.OfKey("PEACEACCEPTOTHER"))
        if (!n.texts.empty()) terms = n.texts.back();
    const std::string prov = CTextDb::GetText("PEACETERM_PROV");
    ASSERT_FALSE(terms.empty());
    EXPECT_NE(terms.find(" & "), std::string::npos);
    EXPECT_NE(terms.find(", "), std::string::npos);
    EXPECT_EQ(terms.substr(terms.size() - 2), ". ");
    // Without the texts the key stands alone between the separators.
    EXPECT_EQ(terms, prov + ", " + prov + " & " + prov + ". ");
}

TEST_F(WarPeaceTest, ExhaustionFallsByAThirdAtMostAndPrestigeMovesBothWays) {
    CWar* w = AddWar({1}, {2});
    // Side 1 holds 40 of the 100 its enemy owns: a score of 40.
    SetWarScoreProvinceSource([](int owner, const std::function<void(const WarScoreProvince&)>& visit) {
        if (owner == 2) {
            visit({1, 40.0f, false, true});
            visit({2, 60.0f, false, true});
        } else if (owner == 1) {
            visit({1, 100.0f, false, true});
        }
    });
    C(1).warExhaustion = 3.0f;
    const CObjectId offer = Offer(w, 1, 2, {}, true, {2}, {0, 0, 0, 0, 1, 0, 0, 0});
    Accept(offer, 1, 2);
    // Exhaustion goes from 3 to 2, a fall of one third. Taking off 40 percent to match the score
    // would have left 1.8, so this pins the limit.
    EXPECT_FLOAT_EQ(C(1).warExhaustion, 2.0f);
    // The loser's prestige falls by exactly the score of 40. For the winner only the direction is
    // checked.
    EXPECT_FLOAT_EQ(C(2).prestige, -40.0f);
    EXPECT_GT(C(1).prestige, 0.0f);
}

TEST_F(WarPeaceTest, BothSidesSeparateSplitTheWarThroughTheExecutor) {
    CWar* w = AddWar({1, 3}, {2, 4});
    // Both parties act for themselves and not for their sides, so only 1 and 2 make peace. The
    // rest is a split: 1 against 4, 3 against 2, and the old war with 3 against 4.
    const CObjectId offer = Offer(w, 1, 2, {}, false, {2}, {}, true, true);
    Accept(offer, 1, 2);
    EXPECT_FALSE(Rel(1, 2).atWar);
    EXPECT_TRUE(Rel(1, 4).atWar);
    EXPECT_TRUE(Rel(3, 2).atWar);
    EXPECT_TRUE(Rel(3, 4).atWar);
    EXPECT_EQ(WorldWars().GetCount(), 3);
    EXPECT_FALSE(w->attackers->members.Contains(1));
    EXPECT_FALSE(w->defenders->members.Contains(2));
}

TEST_F(WarPeaceTest, TermsTheGivingSideAcceptsAreSentByTheReceivingCountry) {
    std::vector<SDiplomaticAction> posted;
    // The handler below captures nothing, so it reaches the local vector through this static
    // pointer. It must be cleared before the test returns, because the vector dies with the test
    // while the static stays.
    static std::vector<SDiplomaticAction>* s_Posted = nullptr;
    s_Posted = &posted;
    CountryHandlers().slot[43] = [](CCountry&, CZUEvent* m) {
        s_Posted->push_back(CDiplomaticActionEvent(*m, m->GetPayloadSize()).GetAction());
        return 3;
    };
    // An offer of satellite status: the offering country gives.
    CWar* w = AddWar({1}, {2});
    // Country 2 gives here, yet the resulting actions must be sent by 1, the country that
    // benefits, with 2 as their target.
    const CObjectId offer = Offer(w, 2, 1, {}, false, {1}, {0, 0, 0, 1, 1, 0, 0, 0});
    Accept(offer, 2, 1);
    // Accepting only queues the actions. The scheduler has to be run dry before the recorded list
    // is complete.
    while (GetScheduler().RunOne()) {
    }
    ASSERT_EQ(posted.size(), 2u);
    for (const SDiplomaticAction& a : posted) {
        EXPECT_EQ(a.sender, 1);
        EXPECT_EQ(a.target, 2);
        EXPECT_EQ(a.answer, 2);
    }
    // The order matters as well as the content: the satellite action comes before the other one.
    EXPECT_EQ(posted[0].action, DIP_MAKE_SATELLITE);
    EXPECT_EQ(posted[1].action, 23);
    // A demand keeps the demanding country as sender.
    posted.clear();
    CWar* v = AddWar({3}, {4});
    const CObjectId demand = Offer(v, 3, 4, {}, true, {4}, {0, 0, 0, 0, 1, 0, 0, 0});
    Accept(demand, 3, 4);
    while (GetScheduler().RunOne()) {
    }
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].sender, 3);
    EXPECT_EQ(posted[0].target, 4);
    s_Posted = nullptr;
}

// A country that makes its ally a satellite: where the simulation runs, the
// satellite leaves the old alliance (at a cost of relation), joins the new
// one and takes the top of the relation. Another machine gets the satellite
// message and then, one after another, what the host sent while carrying it
// out; the host must end where the client does, whether the message ran
// between two days or while a day ran.
TEST_F(WarPeaceTest, ASatelliteOfAnAllyEndsAlikeOnTheHostAndOnAClient) {
    CTextDb::Load(0);
    // Unloads the texts when the test is left by any path, including a failed ASSERT, which
    // returns early and would skip a plain call at the end.
    struct SUnload {
        ~SUnload() { CTextDb::Unload(); }
    } unload;
    std::vector<std::vector<uint8_t>> wire;
    // Copies each datagram's bytes, since the event is only lent for the call and the replay
    // happens much later.
    MessageHooks().sendWire = [&](const CWireEvent& w) {
        wire.emplace_back(w.GetBuffer(), w.GetBuffer() + w.GetDatagramSize());
    };
    // Chosen once, outside the lambda, so that host and client begin with the same alliance id and
    // its absence can be compared.
    const CObjectId old = NewObjectId();
    // The two allies, their relation and nothing else between them.
    auto start = [&] {
        ClearWorldDiplomacy();
        auto* a = new CAlliance();
        a->Init();
        a->SetId(old);
        a->members.AddTail(3);
        a->members.AddTail(4);
        WorldAlliances().AddTail(a);
        RecomputeAllRelationFlags();
        RelationTableOf(4)->SetSatelliteMaster(0);
        Rel(3, 4).SetValue(0.0f);
        Rel(4, 3).SetValue(0.0f);
    };
    auto satellite = [] {
        SDiplomaticAction a;
        a.action = DIP_MAKE_SATELLITE;
        a.answer = 2;
        a.sender = 3;
        a.target = 4;
        a.result = 1;
        return new CDiplomaticActionEvent(117, Cid(4), a);
    };
    // What is compared between the two machines: how many alliances exist, whether the old one
    // survives, and whether 3 and 4 share one. The new alliance's own id is left out.
    struct SAlliances {
        int count = 0;
        bool old = false;
        bool together = false;
    };
    auto alliances = [&] {
        SAlliances s;
        for (const CAlliance* a : WorldAlliances()) {
            ++s.count;
            s.old |= a->GetId() == old;
            s.together |= a->members.Contains(3) && a->members.Contains(4);
        }
        return s;
    };
    for (const bool inDay : {false, true}) {
        SCOPED_TRACE(inDay ? "while a day runs" : "between two days");
        wire.clear();
        start();
        // Plays the host, the machine where the simulation may run and the consequences of the
        // message are worked out.
        MessageHooks().isSimulationAllowed = [] { return true; };
        if (inDay) {
            // Holds only for this block: the message is executed while a day counts as running,
            // and the queue is drained after the scope has ended. The send flag is set by hand
            // because ExecuteEvent is called directly in place of BroadcastEvent.
            CSimulatedDayScope day;
            CZUEvent* m = satellite();
            m->SetSendFlag(true);
            ExecuteEvent(m);
        } else {
            BroadcastEvent(satellite());
        }
        while (GetScheduler().RunOne()) {
        }
        // Pushes out what is still waiting to be sent. Without it the recording could lack the
        // tail of what the client needs.
        GetScheduler().FlushOutgoing();
        const float host = Rel(3, 4).GetValue();
        const SAlliances hostAlliances = alliances();
        EXPECT_EQ(RelationTableOf(4)->GetSatelliteMaster(), 3);
        EXPECT_FALSE(hostAlliances.old);
        EXPECT_TRUE(hostAlliances.together);
        ASSERT_FALSE(wire.empty());

        // The client: the same start, then what the host sent, in its order.
        start();
        // From here the same process plays the client: it may not simulate, and player 0, from
        // whom the datagrams are received below, counts as the simulating one.
        MessageHooks().isSimulationAllowed = [] { return false; };
        MessageHooks().isSimulationPlayer = [](int player) { return player == 0; };
        // The sendWire hook is still active and may append to wire during the replay, which would
        // invalidate a loop running over wire itself.
        const std::vector<std::vector<uint8_t>> received = wire;
        for (const std::vector<uint8_t>& d : received) {
            std::unique_ptr<CZUEvent> m = ReceiveDatagram(d.data(), d.size(), 0);
            ASSERT_NE(m, nullptr);
            ExecuteEvent(m.release());
            // Each message is carried out with all its consequences before the next one is taken,
            // in the order the host sent them.
            while (GetScheduler().RunOne()) {
            }
        }
        EXPECT_EQ(Rel(3, 4).GetValue(), host);
        EXPECT_EQ(Rel(4, 3).GetValue(), host);
        EXPECT_EQ(RelationTableOf(4)->GetSatelliteMaster(), 3);
        const SAlliances clientAlliances = alliances();
        EXPECT_EQ(clientAlliances.count, hostAlliances.count);
        EXPECT_EQ(clientAlliances.old, hostAlliances.old);
        EXPECT_EQ(clientAlliances.together, hostAlliances.together);
    }
}

// --- province control and battles ------------------------------------------------------------------

TEST_F(WarPeaceTest, BattlesAndSiegesRaiseTheScoreTo95) {
    CWar* w = AddWar({1}, {2});
    // A date other than today, so that a battle which wrongly moves the date can be told from one
    // that leaves it.
    const CDate start(0, 0, 1849);
    Own(100, 2, 2);
    FindProvince(100)->topology = 1;
    // Builds a result with one loser by writing into the payload directly: the province at offset
    // 20, the number of losers at 24 and the first loser at 28.
    auto result = [](int id, int winner, int province, int loser) {
        auto* m = new CCatalogueEvent(id, Cid(winner), 0, 38);
        m->SetInt(20, province);
        m->SetU16(24, 1);
        m->SetInt(28, loser);
        return m;
    };
    struct Row {
        int before;
        int after;
    };
    // A won battle is worth 3 points and the score stops at 95: 0 becomes 3, 94 becomes 95 and not
    // 97, and 95 stays.
    for (const Row& r : {Row{0, 3}, Row{94, 95}, Row{95, 95}}) {
        w->attackerPoints.records[1].points[2] = uint8_t(r.before);
        Send(result(109, 1, 100, 2));
        EXPECT_EQ(w->attackerPoints.records[1].points[2], r.after);
    }
    EXPECT_EQ(w->lastBattleDate, today);
    // A naval battle moves no end date; a siege does.
    w->lastBattleDate = start;
    FindProvince(100)->topology = 6;
    Send(result(109, 1, 100, 2));
    EXPECT_EQ(w->lastBattleDate, start);
    FindProvince(100)->topology = 1;
    w->attackerPoints.records[1].points[2] = 10;
    Send(result(111, 1, 100, 2));
    // A siege is worth a single point, so 10 becomes 11.
    EXPECT_EQ(w->attackerPoints.records[1].points[2], 11);
    EXPECT_EQ(w->lastBattleDate, today);
    // A count beyond what arrived reads only what arrived; a bad province
    // changes nothing.
    auto* lying = result(109, 1, 100, 2);
    lying->SetU16(24, 5000);
    Send(lying);
    // The count claims 5000 losers but only one arrived, so a single battle is scored: 11 + 3 =
    // 14.
    EXPECT_EQ(w->attackerPoints.records[1].points[2], 14);
    Send(result(109, 1, 99999, 2));
    EXPECT_EQ(w->attackerPoints.records[1].points[2], 14);
}

TEST_F(WarPeaceTest, ControlGoesToTheOwnerWhenRebelsOrAlliesTakeAProvince) {
    // The rebels' number lies beyond the countries the fixture builds, so the country is given its
    // kind and created here.
    SetControllerKind(296, CONTROLLER_REBELS);
    CCountry::Create(296);
    AddWar({1}, {2});
    AddAlliance({2, 3});
    CProvince* p = Own(100, 2, 1); // 1 occupies 2's province
    // The event is issued under the country that takes the province. Rebels take it, yet control
    // returns to the owner, 2.
    Send(new CValueEvent(107, Cid(296), 100));
    EXPECT_EQ(p->controller, &C(2));
    // Hands the province back to the occupier, so that the ally's success below has something to
    // change.
    p->SetControllerAndUpdate(&C(1));
    Send(new CValueEvent(107, Cid(3), 100)); // an ally retakes it
    EXPECT_EQ(p->controller, &C(2));
    Send(new CValueEvent(107, Cid(1), 100)); // the enemy holds it
    EXPECT_EQ(p->controller, &C(1));
    Send(new CValueEvent(107, Cid(1), 0)); // no such province
}

TEST_F(WarPeaceTest, ACoalingStationOfTheNewOwnerSurvivesAChangeOfOwner) {
    CProvince* p = Own(100, 2, 2);
    // The station belongs to country 1 while 2 still owns the province, so the first new owner is
    // the claimant and the second is not.
    p->claim = kClaimCoalingStation;
    p->claimant = 1;
    p->revoltRisk = 4;
    Send(new CValueEvent(108, Cid(1), 100));
    EXPECT_EQ(p->owner, &C(1));
    EXPECT_EQ(p->claim, kClaimCoalingStation);
    EXPECT_EQ(p->claimant, 1);
    // The change of owner clears the revolt risk of 4 even though the claim is kept.
    EXPECT_EQ(p->revoltRisk, 0);
    Send(new CValueEvent(108, Cid(3), 100));
    // Country 3 is not the claimant, so claim and claimant go together. Leaving one behind would
    // point to a claim nobody holds.
    EXPECT_EQ(p->claim, kClaimNone);
    EXPECT_EQ(p->claimant, 0);
}

// --- the peace offer -------------------------------------------------------------------------------

TEST_F(WarPeaceTest, AnOfferIsPricedAndEvaluated) {
    CPeaceOffer o;
    o.indemnities = 1;
    o.access = 1;
    // Terms add up: these two make 45, and the other five set below bring 195 more for a total of
    // 240.
    EXPECT_EQ(o.Value(), 45);
    o.humiliate = 1;
    o.satellite = 1;
    o.disarm = 1;
    o.colonyStop = 1;
    o.exclusionAct = 1;
    EXPECT_EQ(o.Value(), 240);

    CWar* w = AddWar({1}, {2});
    SetWarScoreProvinceSource([](int owner, const std::function<void(const WarScoreProvince&)>& visit) {
        if (owner == 2) {
            visit({1, 40.0f, false, true});
            visit({2, 60.0f, false, true});
        } else if (owner == 1) {
            visit({1, 100.0f, false, true});
        }
    });
    CProvince* p = Own(100, 2, 1);
    const float worth = p->YearScaledValue(&C(2));
    // The worth is the divisor in the next step, so a value of 0 has to stop the test here.
    ASSERT_GT(worth, 0.0f);
    // Scales country 1's modifier so that province value times modifier is exactly 10, whatever
    // the province happens to be worth.
    C(1).sameCultureProvPrestigeMod = 10.0f / worth;
    CPeaceOffer demand;
    demand.war = w->GetId();
    demand.from = 1;
    demand.to = 2;
    demand.demanding = 1;
    demand.provinces = {100};
    demand.newOwners = {0};
    // Called for its effect and not its result: the offer is priced before it is evaluated.
    demand.Value();
    EXPECT_NEAR(demand.Evaluate(1), 30.0f, 1e-3f);
    // For the giver the demand stands at minus the score of 40. Country 5 has no part in the war
    // and gets 0.
    EXPECT_FLOAT_EQ(demand.Evaluate(2), -40.0f);
    EXPECT_FLOAT_EQ(demand.Evaluate(5), 0.0f);
    demand.humiliate = 1;
    // Humiliation takes another 300 off, from -40 to -340. In a colonial war the whole is halved,
    // which gives the -170 below.
    EXPECT_FLOAT_EQ(demand.Evaluate(2), -340.0f);
    w->colonial = 1;
    EXPECT_FLOAT_EQ(demand.Evaluate(2), -170.0f);

    // A white peace long after the last battle is worth nothing.
    CPeaceOffer white;
    white.war = w->GetId();
    white.from = 1;
    white.to = 2;
    white.Value();
    EXPECT_TRUE(white.IsZeroValue());
    w->lastBattleDate = today;
    // Moves the last battle 25 months into the past, so the evaluation falls under the rule for a
    // war long without fighting and both sides get 0.
    w->lastBattleDate.AddMonths(-25);
    EXPECT_EQ(white.Evaluate(1), 0.0f);
    EXPECT_EQ(white.Evaluate(2), 0.0f);
}

TEST_F(WarPeaceTest, ACapitalIsNeverCededAndListedProvincesOnlyOnce) {
    CWar* w = AddWar({1}, {2});
    Own(100, 2, 1);
    Own(101, 2, 1);
    Own(102, 2, 2);
    // The list is rebuilt by hand so that it holds exactly these three, once each and in a known
    // order, whatever Own has already entered.
    C(2).ownedProvinces.RemoveAll();
    for (int id : {100, 101, 102}) C(2).ownedProvinces.AddTail(id);
    C(2).capital = 101;
    CPeaceOffer o;
    o.war = w->GetId();
    o.from = 1;
    o.to = 2;
    o.demanding = 1;
    const SPeaceParty receiver{w->attackers, false, 1};
    const SPeaceParty giver{w->defenders, false, 2};
    // ListProvinces returns a new list that belongs to the caller. Of the three only 100
    // qualifies: 101 is the capital, and 102 is still controlled by its owner.
    std::unique_ptr<CList<int>> list(o.ListProvinces(receiver, giver));
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->ListItemAt(0), 100);
    // With 100 already in the offer nothing is left to add, so the second list is empty and not
    // null.
    o.provinces = {100};
    o.newOwners = {0};
    std::unique_ptr<CList<int>> again(o.ListProvinces(receiver, giver));
    EXPECT_EQ(again->GetCount(), 0);
    EXPECT_EQ(PeaceProvinceReceiver(receiver, 100), 1);
    // The receiver is country 1 even for 102, which it does not occupy.
    EXPECT_EQ(PeaceProvinceReceiver(receiver, 102), 1);
}

} // namespace
