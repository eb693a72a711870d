#include "world/State.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WorkplaceFixture.h"
#include "core/CriticalError.h"
#include "core/EventClasses.h"
#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"
#include "world/Geography.h"
#include "world/Pop.h"
#include "world/PopAccess.h"
#include "world/PopTypes.h"

namespace {

using workplace::AsTest;
using workplace::WorkplaceTest;

constexpr int kSteel = 20;
constexpr int kCoalMine = 12;

class StateTest : public WorkplaceTest {
protected:
    // The workers of the factory, as indices into the pops made so far.
    std::vector<int> Staff(const CBuilding* f) {
        std::vector<int> out;
        for (CPop* pop : f->workers)
            out.push_back(static_cast<int>(AsTest(pop)->id.id));
        return out;
    }
    int IdOf(CPop* pop) { return static_cast<int>(AsTest(pop)->id.id); }
};

TEST_F(StateTest, ProvincesNameTheStateAfterTheFirstArea) {
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    a->area = 5;
    b->area = 6;
    CState* s = State({a, b});
    EXPECT_EQ(a->state, s);
    EXPECT_EQ(b->state, s);
    EXPECT_EQ(s->GetFirstProvinceId(), 10);
    EXPECT_STREQ(s->GetName(), GetAreaLocalName(5));
    CState empty;
    EXPECT_EQ(empty.GetFirstProvinceId(), 0);
    EXPECT_STREQ(empty.GetName(), "");
}

TEST_F(StateTest, Queries) {
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    a->railroadLevel = 2; // factor 0.6
    b->railroadLevel = 0; // factor 0.4
    CState* s = State({a, b});
    Pop(a, kPopClerks, 0.5f);
    Pop(a, kPopCraftsmen, 0.25f);
    Pop(b, kPopFarmers, 0.25f);
    EXPECT_EQ(s->CountPops(), 3.0f);
    s->UpdateAverage();
    EXPECT_FLOAT_EQ(s->infrastructure, 0.5f);
    CState empty;
    empty.infrastructure = 3.0f;
    empty.UpdateAverage();
    EXPECT_EQ(empty.infrastructure, 0.0f);
    EXPECT_EQ(empty.GetGrowthRate(), 0.0f);
    // Staffing: none without factories, 1 when full.
    EXPECT_EQ(s->GetStaffingRatio(), 0.0f);
    CBuilding* f = Factory(s, kSteel, 1.0f);
    EXPECT_EQ(s->GetStaffingRatio(), 0.0f);
    for (int i = 0; i < 5; ++i)
        f->workers.AddTail(Pop(a, kPopCraftsmen));
    EXPECT_EQ(s->GetStaffingRatio(), 1.0f);
    Factory(s, kSteel, 1.0f);
    EXPECT_EQ(s->GetStaffingRatio(), 0.5f);
}

TEST_F(StateTest, DayStepCountsAndProduces) {
    CProvince* a = Province(10, m_Country);
    CState* s = State({a});
    Pop(a, kPopClergymen);
    Pop(a, kPopClergymen);
    Pop(a, kPopClerks);
    CPop* employed = Pop(a, kPopCraftsmen);
    Pop(a, kPopCraftsmen);
    Pop(a, kPopFarmers);
    CBuilding* f = Factory(s, kSteel, 2.0f);
    f->AddWorker(employed, nullptr);
    CDateEvent day(23, kAllCountriesId, m_Today);
    EXPECT_EQ(s->HandleEvent(&day), 0);
    EXPECT_EQ(s->clergymen, 2.0f);
    EXPECT_EQ(s->unemployed, 2.0f);
    EXPECT_EQ(m_Country->buildingLevels[kSteel], 2);
    // Other messages change nothing.
    CDateEvent month(24, kAllCountriesId, m_Today);
    s->clergymen = 0.0f;
    EXPECT_EQ(s->OnDay(&month), 0);
    EXPECT_EQ(s->clergymen, 0.0f);
}

// The day's counts read the pops' own fields when no test stands behind the
// pop entries, as in a game.
TEST_F(StateTest, DayStepCountsThePopsOwnFields) {
    ResetPopAccess();
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    CState* s = State({a, b});
    CBuilding* f = Factory(s, kSteel, 1.0f);
    std::vector<std::unique_ptr<CPop>> pops;
    auto make = [&](CProvince* p, int type, CBuilding* employer) {
        auto pop = std::make_unique<CPop>(type);
        pop->SetProvince(p);
        pop->SetEmployer(employer);
        p->pops.AddTail(pop.get());
        pops.push_back(std::move(pop));
    };
    make(a, kPopClergymen, nullptr);
    make(b, kPopClergymen, nullptr);
    make(b, kPopClergymen, nullptr);
    make(a, kPopClerks, nullptr);
    make(b, kPopCraftsmen, nullptr);
    make(a, kPopCraftsmen, f); // employed
    make(a, kPopFarmers, nullptr);
    make(b, kPopSlaves, nullptr);
    CDateEvent day(23, kAllCountriesId, m_Today);
    EXPECT_EQ(s->HandleEvent(&day), 0);
    EXPECT_EQ(s->clergymen, 3.0f);
    EXPECT_EQ(s->unemployed, 2.0f);
    s->unemployed = 0.0f;
    s->CountUnemployed();
    EXPECT_EQ(s->unemployed, 2.0f);
    for (CProvince* p : {a, b})
        p->pops.RemoveAll();
}

// The day's counts are kept per province from the day before; every kind of
// change of the pops since then shows in the next day's counts.
TEST_F(StateTest, DayCountsSeeEveryChangeOfThePopsSinceTheDayBefore) {
    ResetPopAccess();
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    struct Pops {
        CPop* clergyman;
        CPop* idleClerk;
        CPop* employed; // a craftsman of the factory
    };
    const struct {
        const char* change;
        void (*apply)(CState&, CProvince& a, CProvince& b, CBuilding& factory, const Pops&);
        float clergy, idle; // on the next day
    } cases[] = {
        {"nothing", [](CState&, CProvince&, CProvince&, CBuilding&, const Pops&) {}, 1.0f, 2.0f},
        {"a clergyman added",
         [](CState&, CProvince&, CProvince& b, CBuilding&, const Pops&) {
             b.AddPop(new CPop(kPopClergymen));
         },
         2.0f, 2.0f},
        {"the clergyman deleted",
         [](CState&, CProvince& a, CProvince&, CBuilding&, const Pops& p) {
             a.DeletePop(p.clergyman);
         },
         0.0f, 2.0f},
        {"the clerk made a clergyman",
         [](CState&, CProvince&, CProvince&, CBuilding&, const Pops& p) {
             p.idleClerk->SetType(kPopClergymen);
         },
         2.0f, 1.0f},
        {"the clerk employed",
         [](CState&, CProvince&, CProvince&, CBuilding& factory, const Pops& p) {
             factory.AddWorker(p.idleClerk, nullptr);
         },
         1.0f, 1.0f},
        {"the craftsman let go",
         [](CState&, CProvince&, CProvince&, CBuilding&, const Pops& p) {
             p.employed->SetEmployer(nullptr);
         },
         1.0f, 3.0f},
        {"a province given up",
         [](CState& s, CProvince&, CProvince& b, CBuilding&, const Pops&) { s.Remove(&b); }, 1.0f,
         1.0f},
    };
    // The last case leaves the state without the second province.
    CState* s = State({a, b});
    CBuilding* f = Factory(s, kSteel, 1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        const auto make = [](CProvince* p, int type) {
            auto* pop = new CPop(type);
            p->AddPop(pop);
            return pop;
        };
        const Pops pops{make(a, kPopClergymen), make(a, kPopClerks), make(a, kPopCraftsmen)};
        pops.employed->SetEmployer(f);
        make(b, kPopCraftsmen);
        CDateEvent day(23, kAllCountriesId, m_Today);
        s->HandleEvent(&day);
        ASSERT_EQ(s->clergymen, 1.0f);
        ASSERT_EQ(s->unemployed, 2.0f);
        c.apply(*s, *a, *b, *f, pops);
        s->HandleEvent(&day);
        EXPECT_EQ(s->clergymen, c.clergy);
        EXPECT_EQ(s->unemployed, c.idle);
        for (CProvince* p : {a, b}) {
            for (CPop* pop : Snapshot(p->pops))
                p->DeletePop(pop);
        }
    }
}

TEST_F(StateTest, StateWithoutProvincesIgnoresTheDay) {
    CState* s = State({});
    Factory(s, kSteel, 2.0f);
    CDateEvent day(23, kAllCountriesId, m_Today);
    s->unemployed = 7.0f;
    EXPECT_EQ(s->OnDay(&day), 0);
    EXPECT_EQ(s->unemployed, 7.0f);
    EXPECT_EQ(m_Country->buildingLevels[kSteel], 0);
}

TEST_F(StateTest, AssignWorkersTriesTheClerkFirstAtEachFactory) {
    CProvince* a = Province(10, m_Country);
    CState* s = State({a});
    // The first factory has its two clerks (2 x level) and room for one more
    // worker; the second would take a clerk.
    CBuilding* first = Factory(s, kSteel, 1.0f);
    for (int t : {kPopCraftsmen, kPopCraftsmen, kPopClerks, kPopClerks})
        first->AddWorker(Pop(a, t), nullptr);
    CBuilding* second = Factory(s, kSteel, 1.0f);
    for (int i = 0; i < 2; ++i)
        second->AddWorker(Pop(a, kPopCraftsmen), nullptr);
    CPop* clerk = Pop(a, kPopClerks);
    CPop* craftsman = Pop(a, kPopCraftsmen);
    s->AssignWorkers(true);
    // Pass 1: the first factory cannot take the clerk but takes the
    // craftsman; pass 2: the clerk goes to the second factory.
    EXPECT_EQ(AsTest(craftsman)->employer, first);
    EXPECT_EQ(AsTest(clerk)->employer, second);
    EXPECT_EQ(first->GetWorkerCount(), 5);
    EXPECT_TRUE(s->IdleClerks().IsEmpty());
}

TEST_F(StateTest, AssignWorkersFillsOpenFactoriesInOrder) {
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    CState* s = State({a, b});
    CBuilding* full = Factory(s, kSteel, 1.0f);
    for (int i = 0; i < 5; ++i)
        full->AddWorker(Pop(a, kPopCraftsmen), nullptr);
    CBuilding* frozen = Factory(s, kSteel, 1.0f);
    frozen->frozen = true;
    CBuilding* open = Factory(s, kSteel, 1.0f);
    std::vector<int> craftsmen;
    for (int i = 0; i < 7; ++i)
        craftsmen.push_back(IdOf(Pop(i < 4 ? a : b, kPopCraftsmen)));
    CPop* farmer = Pop(a, kPopFarmers);
    CPop* clerkA = Pop(a, kPopClerks);
    CPop* clerkB = Pop(b, kPopClerks);
    CPop* clerkC = Pop(b, kPopClerks);
    CPop* employedElsewhere = Pop(a, kPopCraftsmen);
    CBuilding mine;
    mine.type = kCoalMine;
    AsTest(employedElsewhere)->employer = &mine;
    s->CountUnemployed();
    EXPECT_EQ(s->unemployed, 10.0f);

    s->AssignWorkers(true);
    EXPECT_EQ(full->GetWorkerCount(), 5);
    EXPECT_EQ(frozen->GetWorkerCount(), 0);
    // A clerk joins whenever the factory has more craftsmen than clerks; the
    // craftsmen come in province order. Five workers fill the factory.
    EXPECT_EQ(Staff(open), (std::vector<int>{craftsmen[0], IdOf(clerkA), craftsmen[1], IdOf(clerkB),
                                             craftsmen[2]}));
    EXPECT_EQ(AsTest(farmer)->employer, nullptr); // no factory takes farmers
    EXPECT_EQ(AsTest(employedElsewhere)->employer, &mine);
    // The last clerk found no place and is listed as idle.
    EXPECT_EQ(AsTest(clerkC)->employer, nullptr);
    ASSERT_EQ(s->IdleClerks().GetCount(), 1);
    EXPECT_EQ(s->IdleClerks().First()->value, clerkC);
    EXPECT_EQ(s->unemployed, 5.0f); // taken on: down by 5
    AsTest(employedElsewhere)->employer = nullptr;
}

TEST_F(StateTest, AssignWorkersOffersOthersOneFactoryAtATime) {
    // Factories accept clerks and craftsmen only: farmers, labourers and
    // slaves stay unemployed, and the loop over them ends.
    CProvince* a = Province(10, m_Country);
    CState* s = State({a});
    CBuilding* f = Factory(s, kSteel, 2.0f);
    for (int t : {kPopFarmers, kPopLabourers, kPopSlaves})
        Pop(a, t);
    s->AssignWorkers(true);
    EXPECT_EQ(f->GetWorkerCount(), 0);
    // Without open factories nothing happens, but clerks are listed idle.
    CState* none = State({Province(12, m_Country)});
    CPop* clerk = Pop(GetProvince(12), kPopClerks);
    none->AssignWorkers(true);
    EXPECT_EQ(AsTest(clerk)->employer, nullptr);
    EXPECT_EQ(none->IdleClerks().GetCount(), 1);
}

TEST_F(StateTest, IdleClerksAreListedOnceWhateverTheStaffingBefore) {
    // A full factory leaves no room: nobody is placed. Then an empty one
    // opens, but a clerk joins only beside more craftsmen: both clerks stay
    // idle, each listed once, whether the list was read in between or not.
    for (bool readBetween : {false, true}) {
        SCOPED_TRACE(readBetween);
        CProvince* a = Province(readBetween ? 21 : 20, m_Country);
        CState* s = State({a});
        CBuilding* full = Factory(s, kSteel, 1.0f);
        for (int i = 0; i < 5; ++i)
            full->AddWorker(Pop(a, kPopCraftsmen), nullptr);
        CPop* first = Pop(a, kPopClerks);
        CPop* second = Pop(a, kPopClerks);
        s->AssignWorkers(true);
        if (readBetween) {
            EXPECT_EQ(s->IdleClerks().GetCount(), 2);
        }
        Factory(s, kSteel, 1.0f);
        s->AssignWorkers(true);
        ASSERT_EQ(s->IdleClerks().GetCount(), 2);
        EXPECT_EQ(s->IdleClerks().First()->value, first);
        EXPECT_EQ(s->IdleClerks().Last()->value, second);
    }
}

TEST_F(StateTest, AssignWorkersOffersOthersToTheBuildingsThatTakeThem) {
    // A mine among the state's buildings takes labourers, one per round of
    // the open buildings: the steel mill takes none, stays open, and so the
    // round never closes.
    CProvince* a = Province(10, m_Country);
    CState* s = State({a});
    CBuilding* steel = Factory(s, kSteel, 1.0f);
    CBuilding* mine = Factory(s, kCoalMine, 1.0f);
    std::vector<CPop*> labourers;
    for (int i = 0; i < 3; ++i)
        labourers.push_back(Pop(a, kPopLabourers));
    s->AssignWorkers(true);
    EXPECT_EQ(steel->GetWorkerCount(), 0);
    EXPECT_EQ(Staff(mine), (std::vector<int>{IdOf(labourers[0])}));
    // Alone, the mine is open again after each round and takes them all.
    CState* t = State({Province(11, m_Country)});
    CBuilding* lone = Factory(t, kCoalMine, 1.0f);
    for (int i = 0; i < 3; ++i)
        Pop(GetProvince(11), kPopLabourers);
    t->AssignWorkers(true);
    EXPECT_EQ(lone->GetWorkerCount(), 3);
}

TEST_F(StateTest, AssignWorkersWithOtherPlayersOnlyAsks) {
    CProvince* a = Province(10, m_Country);
    CState* s = State({a});
    CBuilding* f = Factory(s, kSteel, 1.0f);
    CPop* craftsman = Pop(a, kPopCraftsmen);
    s->AssignWorkers(false);
    // The request goes to the host; nothing changes until it comes back.
    EXPECT_EQ(f->GetWorkerCount(), 0);
    EXPECT_EQ(AsTest(craftsman)->employer, nullptr);
}

// With the pops' own fields the staffing asks the provinces' kept counts
// which provinces have anybody free: every change of the pops since the
// counts were made shows at the next staffing, for the factories' clerks and
// craftsmen as for the others a mine takes.
TEST_F(StateTest, AssignWorkersSeesPopsFreedSinceTheCountsWereKept) {
    ResetPopAccess();
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    struct Pops {
        CPop* employed; // of the worker type, working elsewhere
        CPop* clergyman;
    };
    const struct {
        const char* change;
        int building, worker;
        void (*apply)(CProvince& b, const Pops&, int worker);
    } cases[] = {
        {"the worker let go", kSteel, kPopCraftsmen,
         [](CProvince&, const Pops& p, int) { p.employed->SetEmployer(nullptr); }},
        {"the clergyman made a worker", kSteel, kPopCraftsmen,
         [](CProvince&, const Pops& p, int worker) { p.clergyman->SetType(worker); }},
        {"a worker added", kSteel, kPopCraftsmen,
         [](CProvince& b, const Pops&, int worker) { b.AddPop(new CPop(worker)); }},
        {"the labourer let go", kCoalMine, kPopLabourers,
         [](CProvince&, const Pops& p, int) { p.employed->SetEmployer(nullptr); }},
        {"a labourer added", kCoalMine, kPopLabourers,
         [](CProvince& b, const Pops&, int worker) { b.AddPop(new CPop(worker)); }},
    };
    CState* s = State({a, b});
    CBuilding elsewhere;
    elsewhere.type = kCoalMine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        CBuilding* f = Factory(s, c.building, 1.0f);
        // Nobody is free in either province at first.
        a->AddPop(new CPop(kPopClergymen));
        auto* employed = new CPop(c.worker);
        auto* clergyman = new CPop(kPopClergymen);
        b->AddPop(employed);
        b->AddPop(clergyman);
        employed->SetEmployer(&elsewhere);
        CDateEvent day(23, kAllCountriesId, m_Today);
        s->HandleEvent(&day);
        s->AssignWorkers(true);
        ASSERT_EQ(f->GetWorkerCount(), 0);
        c.apply(*b, {employed, clergyman}, c.worker);
        s->AssignWorkers(true);
        ASSERT_EQ(f->GetWorkerCount(), 1);
        const CPop* taken = f->workers.First()->value;
        EXPECT_EQ(taken->type, c.worker);
        EXPECT_EQ(taken->province, b);
        for (CProvince* p : {a, b}) {
            for (CPop* pop : Snapshot(p->pops)) {
                pop->SetEmployer(nullptr);
                p->DeletePop(pop);
            }
        }
        f->workers.RemoveAll();
        s->factories.Remove(f);
        delete f;
    }
}

// A staffing that placed nobody is not done again while nothing it reads has
// changed: each change below, of the factory, the date or the state, lets
// the waiting pop in at the next staffing, and until then a staffing alike
// leaves it waiting (a clerk still listed idle).
TEST_F(StateTest, AssignWorkersAfterNobodyWasPlacedSeesWhatChangedSince) {
    ResetPopAccess();
    struct Setup {
        CState* state;
        CBuilding* factory;
        CProvince* outside; // not in the state
        std::vector<CPop*> staff;
        CDate* today;
    };
    const struct {
        const char* change;
        float level;
        bool frozen;
        bool building; // under construction until 1841
        std::vector<int> staff;
        int waiting;
        bool waitsOutside; // in the province outside the state
        void (*apply)(Setup&);
    } cases[] = {
        {"a clerk at the factory made a craftsman", 1.0f, false, false, {kPopCraftsmen, kPopClerks}, kPopClerks, false,
         [](Setup& s) { s.staff[1]->SetType(kPopCraftsmen); }},
        {"a clerk left the factory", 1.0f, false, false, {kPopCraftsmen, kPopCraftsmen, kPopClerks, kPopClerks},
         kPopClerks, false, [](Setup& s) { s.factory->RemoveWorker(s.staff[3], nullptr); }},
        {"the factory opened again", 1.0f, true, false, {}, kPopCraftsmen, false,
         [](Setup& s) { s.factory->frozen = false; }},
        {"the factory was expanded", 0.5f, false, false, {}, kPopCraftsmen, false,
         [](Setup& s) { s.factory->SetLevel(1.0f); }},
        {"the day of completion came", 1.0f, false, true, {}, kPopCraftsmen, false,
         [](Setup& s) { *s.today = CDate(0, 0, 1842); }},
        {"a factory was built", 1.0f, true, false, {}, kPopCraftsmen, false,
         [](Setup& s) {
             CBuilding* b = new CBuilding();
             b->type = kSteel;
             s.state->factories.AddTail(b);
         }},
        {"a province joined the state", 1.0f, false, false, {}, kPopCraftsmen, true,
         [](Setup& s) { s.state->AddProvince(s.outside); }},
    };
    int id = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        m_Today = CDate(0, 0, 1840);
        CProvince* inside = Province(id++, m_Country);
        CProvince* outside = Province(id++, m_Country);
        CState* s = State({inside});
        CBuilding* f = Factory(s, kSteel, c.level);
        f->frozen = c.frozen;
        if (c.building) f->completionDate = CDate(0, 0, 1841);
        Setup setup{s, f, outside, {}, &m_Today};
        for (int t : c.staff) {
            auto* pop = new CPop(t);
            outside->AddPop(pop);
            f->AddWorker(pop, nullptr);
            setup.staff.push_back(pop);
        }
        auto* waiting = new CPop(c.waiting);
        (c.waitsOutside ? outside : inside)->AddPop(waiting);
        const int idle = c.waiting == kPopClerks && !c.waitsOutside ? 1 : 0;
        for (int i = 0; i < 2; ++i) {
            s->AssignWorkers(true);
            ASSERT_EQ(waiting->employer, nullptr);
            EXPECT_EQ(s->IdleClerks().GetCount(), idle);
        }
        c.apply(setup);
        s->AssignWorkers(true);
        EXPECT_NE(waiting->employer, nullptr);
        EXPECT_TRUE(s->IdleClerks().IsEmpty());
        for (CProvince* p : {inside, outside}) {
            for (CPop* pop : Snapshot(p->pops)) {
                pop->SetEmployer(nullptr);
                p->DeletePop(pop);
            }
        }
        for (CBuilding* b : s->factories)
            b->workers.RemoveAll();
    }
    m_Today = CDate(0, 0, 1840);
}

TEST_F(StateTest, BestPopWeighsSizeAndCulture) {
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    CState* s = State({a, b});
    CBuilding* f = Factory(s, kSteel);
    EXPECT_EQ(s->FindBestPop(f), nullptr);
    Pop(a, kPopCraftsmen, 0.3f);
    CPop* foreign = Pop(a, kPopCraftsmen, 0.5f, 40); // weighs 0.25
    CPop* big = Pop(b, kPopCraftsmen, 0.4f);
    Pop(b, kPopFarmers, 0.9f); // not accepted by a factory
    EXPECT_EQ(s->FindBestPop(f), big);
    AsTest(foreign)->size = 0.9f; // weighs 0.45
    EXPECT_EQ(s->FindBestPop(f), foreign);
    CBuilding other;
    AsTest(foreign)->employer = &other;
    EXPECT_EQ(s->FindBestPop(f), big);
    AsTest(foreign)->employer = nullptr;
    // A building with a province looks there only.
    CBuilding farm;
    farm.type = 11;
    farm.location = 10;
    EXPECT_EQ(s->FindBestPop(&farm), nullptr);
    farm.location = 11;
    EXPECT_NE(s->FindBestPop(&farm), nullptr);
    // A tie goes to the first pop met; size 0 is no candidate.
    CState* tie = State({Province(12, m_Country)});
    CPop* first = Pop(GetProvince(12), kPopCraftsmen, 0.2f);
    Pop(GetProvince(12), kPopCraftsmen, 0.2f);
    EXPECT_EQ(tie->FindBestPop(f), first);
    CState* zero = State({Province(13, m_Country)});
    Pop(GetProvince(13), kPopCraftsmen, 0.0f);
    EXPECT_EQ(zero->FindBestPop(f), nullptr);
}

std::string WriteState(const halbrent::test::TempDir& dir, const CState& s) {
    const std::string path = (dir / "state.txt").string();
    CParser out(path.c_str(), "w");
    CPairField pair(KW_state, s.BuildDescriptor());
    EXPECT_EQ(pair.Write(out, 0), 0);
    EXPECT_EQ(out.Close(), 0);
    return dir.read("state.txt");
}

TEST_F(StateTest, SaveBlockRoundTrip) {
    CProvince* a = Province(10, m_Country);
    CProvince* b = Province(11, m_Country);
    CState* s = State({a, b});
    s->SetName("Northern Marches");
    s->colony = true;
    CBuilding* f = Factory(s, kSteel, 3.0f);
    CPop* craftsman = Pop(a, kPopCraftsmen);
    f->AddWorker(craftsman, nullptr);
    auto* rgo = new CBuilding();
    rgo->type = kCoalMine;
    rgo->location = 11;
    rgo->SetId(NewBuildingId());
    CPop* labourer = Pop(b, kPopLabourers);
    rgo->AddWorker(labourer, nullptr);
    b->resourceBuilding = rgo;
    halbrent::test::TempDir dir;
    const std::string text = WriteState(dir, *s);
    EXPECT_NE(text.find("name = \"Northern Marches\""), std::string::npos) << text;
    EXPECT_LT(text.find("province = 11"), text.find("factory"));
    EXPECT_LT(text.find("factory"), text.find("rgo"));

    // Read back for the same owner, after the originals are gone.
    m_Country->states.Remove(s);
    delete s;
    a->state = b->state = nullptr;
    b->resourceBuilding = nullptr;
    delete rgo;
    AsTest(craftsman)->employer = AsTest(labourer)->employer = nullptr;

    CParser in((dir / "state.txt").string().c_str(), "r");
    ASSERT_EQ(in.ReadStatement(), 1);
    auto* back = new CState();
    back->owner = m_Country;
    m_Country->states.AddTail(back);
    const int errors = GetCriticalErrorCount();
    ASSERT_EQ(back->Read(&in), 0);
    EXPECT_EQ(GetCriticalErrorCount(), errors);
    EXPECT_STREQ(back->GetName(), "Northern Marches");
    EXPECT_TRUE(back->colony);
    ASSERT_EQ(back->GetCount(), 2);
    EXPECT_EQ(back->GetFirstProvinceId(), 10);
    EXPECT_EQ(b->state, back);
    ASSERT_EQ(back->factories.GetCount(), 1);
    CBuilding* readFactory = back->factories.First()->value;
    EXPECT_EQ(readFactory->type, kSteel);
    EXPECT_EQ(readFactory->level, 3.0f);
    EXPECT_EQ(readFactory->owner, m_Country);
    EXPECT_EQ(AsTest(craftsman)->employer, readFactory);
    ASSERT_NE(b->resourceBuilding, nullptr);
    EXPECT_EQ(b->resourceBuilding->type, kCoalMine);
    EXPECT_EQ(b->resourceBuilding->owner, m_Country);
    EXPECT_EQ(AsTest(labourer)->employer, b->resourceBuilding);
    EXPECT_EQ(a->resourceBuilding, nullptr);
    EXPECT_EQ(WriteState(dir, *back), text);
}

// Reads a state block of the text for the fixture's country.
int ReadState(CState& s, const std::string& text) {
    CParser in("test", text.data(), text.size());
    return s.Read(&in);
}

TEST_F(StateTest, ReadReportsBadProvinces) {
    CCountry* other = CCountry::Create(3);
    Province(10, m_Country);
    Province(11, nullptr);
    Province(12, other);
    struct Case {
        const char* text;
        int provinces;
        int errors;
    };
    const Case cases[] = {
        {"province = 10 province = 10 }", 1, 1}, // twice
        {"province = 11 }", 1, 1},               // no owner: kept
        {"province = 12 }", 1, 1},               // another owner: kept
        {"province = 0 province = 2864 province = -4 province = 99999 }", 0, 4},
        {"province = 10 colour = { 1 } name = x }", 1, 1}, // unknown key skipped
    };
    for (const Case& c : cases) {
        CState s;
        s.owner = m_Country;
        const int errors = GetCriticalErrorCount();
        EXPECT_EQ(ReadState(s, c.text), 0) << c.text;
        EXPECT_EQ(s.GetCount(), c.provinces) << c.text;
        EXPECT_EQ(GetCriticalErrorCount(), errors + c.errors) << c.text;
    }
    // Without a name the first province's area names the state; an empty name
    // is replaced the same way.
    GetProvince(10)->area = 7;
    for (const char* text : {"province = 10 }", "name = \"\" province = 10 }"}) {
        CState s;
        s.owner = m_Country;
        ReadState(s, text);
        EXPECT_STREQ(s.GetName(), GetAreaLocalName(7)) << text;
        EXPECT_FALSE(s.colony);
    }
}

TEST_F(StateTest, ResourceBlocksMustNameAProvinceOfTheState) {
    CProvince* a = Province(10, m_Country);
    Province(11, m_Country);
    CState s;
    s.owner = m_Country;
    const int errors = GetCriticalErrorCount();
    ASSERT_EQ(ReadState(s, "province = 10\n"
                           "rgo = { type = coal_mine location = 11 }\n"
                           "rgo = { type = coal_mine location = 5000 }\n"
                           "rgo = { type = coal_mine }\n"
                           "}"),
              0);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 3);
    EXPECT_EQ(GetProvince(11)->resourceBuilding, nullptr);
    EXPECT_EQ(a->resourceBuilding, nullptr);
    // The pops a refused block names are not left pointing at it.
    CPop* pop = Pop(GetProvince(11), kPopLabourers);
    CState t;
    t.owner = m_Country;
    const std::string text = "province = 10 rgo = { type = coal_mine pop = { type = 16 id = " +
                             std::to_string(AsTest(pop)->id.id) + " } location = 11 } }";
    ASSERT_EQ(ReadState(t, text), 0);
    EXPECT_EQ(AsTest(pop)->employer, nullptr);
    a->state = nullptr;
}

TEST_F(StateTest, ResourceBlockReplacesTheProvincesBuilding) {
    CProvince* a = Province(10, m_Country);
    auto* old = new CBuilding();
    old->type = kCoalMine;
    old->location = 10;
    CPop* worker = Pop(a, kPopLabourers);
    old->AddWorker(worker, nullptr);
    a->resourceBuilding = old;
    CState s;
    s.owner = m_Country;
    ASSERT_EQ(ReadState(s, "province = 10 rgo = { type = iron_mine level = 2 location = 10 } }"),
              0);
    ASSERT_NE(a->resourceBuilding, nullptr);
    EXPECT_EQ(a->resourceBuilding->type, 14);
    EXPECT_EQ(a->resourceBuilding->level, 2.0f);
    EXPECT_EQ(AsTest(worker)->employer, nullptr); // the old building let it go
    a->state = nullptr;
}

} // namespace
