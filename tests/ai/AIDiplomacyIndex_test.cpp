// The wars and alliances index the foreign ministers share, and the version
// of the war and alliance lists it is kept by.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "AgentFixture.h"
#include "ai/AIDiplomacyIndex.h"
#include "military/Alliance.h"
#include "military/DiplomacyLists.h"
#include "military/War.h"
#include "world/Country.h"

namespace {

// Each country's entries of one index against another's; empty when equal.
template <class T>
std::string Differences(const CCountryEntryIndex<T>& got, const CCountryEntryIndex<T>& fresh, const char* what) {
    std::string out;
    for (int c = 0; c < kCountryCount; ++c) {
        const auto a = got.Of(c);
        const auto b = fresh.Of(c);
        if (!std::equal(a.begin(), a.end(), b.begin(), b.end()))
            out += std::string(what) + " of " + std::to_string(c) + " (" + std::to_string(a.size()) + " against " +
                   std::to_string(b.size()) + "); ";
    }
    return out;
}

std::string Differences(const SDiplomacyIndex& shared) {
    SDiplomacyIndex fresh;
    BuildDiplomacyIndex(fresh);
    return Differences(shared.warsOf, fresh.warsOf, "wars") +
           Differences(shared.alliancesOf, fresh.alliancesOf, "alliances");
}

class DiplomacyIndexTest : public AgentTest {
protected:
    void SetUp() override {
        AgentTest::SetUp();
        for (int i = 1; i <= 9; ++i) Country(i);
    }
    void TearDown() override {
        ClearWorldDiplomacy();
        AgentTest::TearDown();
    }
    static CAlliance* Side(std::initializer_list<int> members) {
        auto* side = new CAlliance;
        side->Init();
        side->warSide = 1;
        side->AssignNewId();
        for (int m : members) side->members.AddTail(m);
        return side;
    }
    static CWar* Declare(std::initializer_list<int> attackers, std::initializer_list<int> defenders) {
        auto* war = new CWar;
        war->attackers = Side(attackers);
        war->defenders = Side(defenders);
        war->AssignNewId();
        WorldWars().AddTail(war);
        return war;
    }
    static CAlliance* Ally(std::initializer_list<int> members) {
        auto* a = new CAlliance;
        a->Init();
        a->AssignNewId();
        for (int m : members) a->members.AddTail(m);
        WorldAlliances().AddTail(a);
        return a;
    }
    static void End(CWar* war) {
        WorldWars().Remove(war);
        delete war;
    }
    static void Break(CAlliance* a) {
        WorldAlliances().Remove(a);
        delete a;
    }
    // What the scenario start holds: two wars and two alliances.
    void Start() {
        first = Declare({1}, {2});
        second = Declare({3, 4}, {5});
        pact = Ally({1, 6});
        other = Ally({2, 7, 8});
    }
    CWar* first = nullptr;
    CWar* second = nullptr;
    CAlliance* pact = nullptr;
    CAlliance* other = nullptr;
};

// After each kind of change of the war and alliance lists, one after the
// other, the version has moved and the shared index is the one built from
// scratch; asked again with nothing changed, it is not rebuilt.
TEST_F(DiplomacyIndexTest, TheSharedIndexFollowsEachKindOfChange) {
    Start();
    struct Case {
        const char* change;
        std::function<void()> apply;
    };
    const Case cases[] = {
        {"war declared", [&] { Declare({6}, {9}); }},
        {"war joined", [&] { Country(1)->AddToAlliance(second->defenders->GetId(), 8, false); }},
        {"war joined in a second war", [&] { Country(1)->AddToAlliance(first->attackers->GetId(), 4, false); }},
        {"war left in a separate peace", [&] { CCountry::MakeSeparatePeace(second->attackers, 4, second->defenders); }},
        {"peace", [&] { End(first); }},
        {"alliance made", [&] { Ally({3, 9}); }},
        {"alliance joined", [&] { Country(1)->AddToAlliance(pact->GetId(), 5, false); }},
        {"alliance left", [&] { other->members.Remove(7); }},
        {"alliance broken", [&] { Break(other); }},
        {"country gone", [&] {
             RetireCountry(GetCountryByIndex(6));
             FreeRetiredCountries();
             // The loop tick drops the members that no longer exist.
             for (CAlliance* a : WorldAlliances()) a->Tick();
             for (CWar* w : WorldWars())
                 for (CAlliance* s : {w->attackers, w->defenders}) s->Tick();
         }},
        {"save loaded", [&] {
             // The lists are emptied and read again: the same wars and
             // alliances as new records.
             ClearWorldDiplomacy();
             Start();
         }},
        {"all diplomacy cleared", [&] { ClearWorldDiplomacy(); }},
    };
    const SDiplomacyIndex* shared = &SharedDiplomacyIndex();
    EXPECT_EQ(Differences(*shared), "");
    for (const Case& c : cases) {
        const std::uint64_t version = WarAndAllianceListsVersion();
        c.apply();
        EXPECT_NE(WarAndAllianceListsVersion(), version) << c.change;
        shared = &SharedDiplomacyIndex();
        EXPECT_EQ(Differences(*shared), "") << c.change;
        const std::uint64_t builds = SharedDiplomacyIndexBuilds();
        EXPECT_EQ(&SharedDiplomacyIndex(), shared);
        EXPECT_EQ(SharedDiplomacyIndexBuilds(), builds) << c.change << ": rebuilt with nothing changed";
    }
}

// Changes that leave the lists as they are (relations, dates, a war's
// score) leave the version alone; a war whose side is swapped for another
// record with the same members is found all the same.
TEST_F(DiplomacyIndexTest, OnlyListChangesMoveTheVersion) {
    Start();
    SharedDiplomacyIndex();
    const std::uint64_t version = WarAndAllianceListsVersion();
    const std::uint64_t builds = SharedDiplomacyIndexBuilds();
    first->colonial = 1;
    pact->defensive = 1;
    pact->exception = 3;
    Country(1)->GetRelationTable()->Get(2)->SetValue(-100.0f);
    EXPECT_EQ(WarAndAllianceListsVersion(), version);
    SharedDiplomacyIndex();
    EXPECT_EQ(SharedDiplomacyIndexBuilds(), builds);

    // A new side record for the first war's attackers, with its members set
    // before it takes the old one's place.
    CAlliance* replacement = Side({1, 9});
    const std::uint64_t before = WarAndAllianceListsVersion();
    delete first->attackers;
    first->attackers = replacement;
    first->attackerPoints.side = replacement;
    EXPECT_EQ(WarAndAllianceListsVersion(), before);
    EXPECT_EQ(Differences(SharedDiplomacyIndex()), "");
    EXPECT_EQ(SharedDiplomacyIndex().warsOf.Of(9).size(), 1u);
}

} // namespace
