// Division, unit and leader names, the leader executor's road from request
// to pool, and the completion of bare-year death dates.
#include <algorithm>
#include <string>
#include <vector>

#include "CountryFixture.h"
#include "core/CommandEvents.h"
#include "core/CriticalError.h"
#include "core/IdTable.h"
#include "core/TextDb.h"
#include "country/CommandHandlers.h"
#include "country/HostDispatcher.h"
#include "country/LeaderExecutor.h"
#include "military/Army.h"
#include "military/Division.h"
#include "military/Leader.h"
#include "military/Navy.h"
#include "military/UnitTypes.h"
#include "world/CountryTag.h"
#include "world/EconomyMisc.h"
#include "world/AgentNotices.h"
#include "world/RandomLeaders.h"
#include "world/UnitNames.h"

namespace {

using country_test::CountryStepsTest;
using halbrent::test::TempDir;

class ForceNamesTest : public CountryStepsTest {
protected:
    void SetUp() override {
        CountryStepsTest::SetUp();
        CTextDb::Load(0);
        InstallCommandHandlers();
        InstallLeaderHandlers();
    }
    void TearDown() override {
        FreeUnitNames();
        FreeRandomLeaders();
        CTextDb::Unload();
        CountryStepsTest::TearDown();
    }
    // Reads the tables of a folder of their own.
    void LoadTables(const std::string& units, const std::string& leaders) {
        folder.write("db/unitnames.csv", units);
        folder.write("db/randomleaders.csv", leaders);
        platform::setGameFolder(folder.path());
        LoadUnitNames();
        LoadRandomLeaders();
        platform::setGameFolder(halbrent::test::sampleWorldSmall());
    }
    CLandDivision* AddFree(CCountry& c, const std::string& name) {
        auto* d = new CLandDivision;
        d->SetName(name.c_str());
        c.reserveDivisions.AddTail(d);
        return d;
    }
    void FreeAll(CCountry& c) {
        for (CDivision* d : c.reserveDivisions.Walk()) {
            c.reserveDivisions.Remove(d);
            delete d;
        }
    }
    std::string Text(const char* key) { return CTextDb::GetText(key); }

    TempDir folder;
};

TEST_F(ForceNamesTest, OrdinalKeys) {
    const std::pair<int, const char*> cases[] = {{1, "1ST"},   {2, "2ND"},   {3, "3RD"},  {4, "4TH"},
                                                 {10, "0TH"},  {11, "1TH"},  {12, "2TH"}, {13, "3TH"},
                                                 {21, "1ST"},  {22, "2ND"},  {23, "3RD"}, {111, "1TH"},
                                                 {112, "2TH"}, {101, "1ST"}, {213, "3TH"}};
    for (auto [n, key] : cases) EXPECT_STREQ(OrdinalKey(n), key) << n;
}

TEST_F(ForceNamesTest, UnitNamesLoaderChecksTypesAndPoolSizes) {
    const int eng = GetCountryIdByTag("ENG");
    std::string units = "ENG;BB;Victory;\nENG;cv;Ark;\nENG;0;First Guards;\nENG;25;Bad;\nENG;x;Bad;\n"
                        "ZZZ;3;Lost;\n";
    for (int i = 0; i < 405; ++i) units += "ENG;2;Name" + std::to_string(i) + ";\n";
    const int errors = GetCriticalErrorCount();
    LoadTables(units, "");
    EXPECT_EQ(UnitNamePoolCount(eng, 4), 1);
    EXPECT_EQ(UnitNamePoolCount(eng, 11), 1);
    EXPECT_EQ(UnitNamePoolName(eng, 0, 0), "First Guards");
    EXPECT_EQ(UnitNamePoolCount(0, 3), 1); // the unknown tag
    EXPECT_EQ(UnitNamePoolCount(eng, 2), 400);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 2); // the two bad types
}

// The tag of a line is looked up again whenever it differs from the line
// before: runs of one tag broken by another, by an unknown one or by the same
// tag in other letters all land where their own tag says.
TEST_F(ForceNamesTest, UnitNamesLoaderFollowsEachLinesTag) {
    const int eng = GetCountryIdByTag("ENG");
    const int fra = GetCountryIdByTag("FRA");
    const int unknown = GetCountryIdByTag("ZZZ");
    ASSERT_NE(eng, fra);
    LoadTables("ENG;1;E1;\nFRA;1;F1;\nENG;1;E2;\nZZZ;1;Z1;\nENG;1;E3;\neng;1;E4;\nFRA;1;F2;\nFRA;1;F3;\n", "");
    const struct {
        int country;
        std::vector<std::string> names;
    } cases[] = {{eng, {"E1", "E2", "E3", "E4"}}, {fra, {"F1", "F2", "F3"}}, {unknown, {"Z1"}}};
    for (const auto& c : cases) {
        ASSERT_EQ(UnitNamePoolCount(c.country, 1), int(c.names.size())) << c.names[0];
        for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(UnitNamePoolName(c.country, 1, int(i)), c.names[i]);
    }
}

TEST_F(ForceNamesTest, DivisionNamesUsePoolThenNumbers) {
    a->SetTagAndCounter("ENG");
    const int eng = a->GetIndex();
    (void)eng;
    LoadTables("", "");
    // a has index 2; its pool comes from a table line of its tag.
    const std::string tag = GetCountryTagById(a->GetIndex());
    LoadTables(tag + ";0;Alpha;\n" + tag + ";0;Beta;\n", "");
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "Alpha");
    AddFree(*a, "ALPHA"); // ignoring case
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "Beta");
    AddFree(*a, "Beta");
    const std::string rest = " " + UnitTypeShortName(0) + ". ";
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "1" + Text("1ST") + rest + Text("DIV_REGULARS"));
    AddFree(*a, MakeDivisionName(*a, 0, 0));
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "2" + Text("2ND") + rest + Text("DIV_REGULARS"));
    EXPECT_EQ(MakeDivisionName(*a, 1, 2), "1" + Text("1ST") + " " + UnitTypeShortName(1) + ". " +
                                              Text("DIV_COLONIALS"));
    EXPECT_EQ(MakeDivisionName(*a, 4, 0), "1" + Text("1ST") + " " + UnitTypeShortName(4) + ". " +
                                              Text("DIVISION"));
    EXPECT_TRUE(IsUnitNameUsed(*a, "beta"));
    EXPECT_FALSE(IsUnitNameUsed(*b, "beta"));
    FreeAll(*a);
}

// Pool names that differ only in case are used together, and a table read
// again replaces every name drawn from the earlier one.
TEST_F(ForceNamesTest, PoolNamesFoldAlikeAndFollowAReload) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    LoadTables(
        tag + ";0;Alpha;\n" + tag + ";0;Gamma;\n" + tag + ";0;GAMMA;\n" + tag + ";0;Delta;\n", "");
    struct SStep {
        const char* used; // given to a division before the draw (null: none)
        const char* drawn;
    };
    const SStep steps[] = {{nullptr, "Alpha"}, {"alpha", "Gamma"}, {"gAmMa", "Delta"}};
    for (const SStep& step : steps) {
        if (step.used) AddFree(*a, step.used);
        EXPECT_EQ(MakeDivisionName(*a, 0, 0), step.drawn) << (step.used ? step.used : "");
    }
    LoadTables(tag + ";0;Omega;\n" + tag + ";0;Alpha;\n", "");
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "Omega");
    AddFree(*a, "OMEGA");
    const std::string rest = " " + UnitTypeShortName(0) + ". ";
    EXPECT_EQ(MakeDivisionName(*a, 0, 0), "1" + Text("1ST") + rest + Text("DIV_REGULARS"));
    FreeAll(*a);
}

// The numbered name is the first n whose name the country does not use, as a
// plain search candidate by candidate finds it: teens, the twenties and the
// hundreds; names in use in another case; near misses that take no number.
TEST_F(ForceNamesTest, NumberedNamesEqualThePlainSearch) {
    const std::string rest = " " + UnitTypeShortName(0) + ". " + Text("DIV_REGULARS");
    const auto numbered = [&](int n) { return std::to_string(n) + Text(OrdinalKey(n)) + rest; };
    const auto upper = [](std::string s) {
        for (char& ch : s)
            if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        return s;
    };
    const auto plain = [&](const CCountry& c) {
        int n = 1;
        while (IsUnitNameUsed(c, numbered(n))) ++n;
        return numbered(n);
    };
    struct Case {
        int taken;                   // 1..taken are in use
        bool inUpperCase;            // in use written in capitals
        std::vector<std::string> extra; // names beside them
    };
    const Case cases[] = {
        {0, false, {}},
        {10, false, {}},
        {11, false, {}},
        {12, true, {}},
        {20, false, {numbered(22)}},
        {22, false, {}},
        {110, true, {}},
        {5, false, {"0" + numbered(6), numbered(6) + " ", "6" + Text("6TH") + " " + rest, "06"}},
        {3, false, {"4" + Text("4TH") + rest + rest}},
        {2, false, {upper(rest), "3" + Text("1ST") + rest, "3" + upper(rest), "3" + Text("3RD") + upper(rest)}},
        {12, false, {"13" + Text("3RD") + rest, "14" + Text("1ST") + rest}},
        // The ordinal in capitals counts; one cut short, run into the
        // ending, or without its ending's first letter does not.
        {6, false, {"7" + upper(Text("7TH")) + rest, "8" + Text("8TH").substr(0, 1) + rest}},
        {7, false, {"8" + Text("8TH") + rest.substr(1), "8" + rest, "8" + Text("8TH") + rest.substr(0, rest.size() - 1)}},
    };
    for (const Case& k : cases) {
        for (int n = 1; n <= k.taken; ++n)
            AddFree(*a, k.inUpperCase ? upper(numbered(n)) : numbered(n));
        for (const std::string& name : k.extra) AddFree(*a, name);
        EXPECT_EQ(MakeDivisionName(*a, 0, 0), plain(*a)) << k.taken;
        FreeAll(*a);
    }
}

// A namer kept over a run of orders gives the names a fresh search gives at
// each step, for the types and qualities asked in turn (a pool, then its
// numbers, the numbers of a type without a pool under each designation, and
// a ship type whose designation ignores the quality), while each name given
// is passed back as taken; a name that arrived otherwise is seen after Forget.
TEST_F(ForceNamesTest, ANamerGivesTheNamesOfAFreshSearch) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    LoadTables(tag + ";0;Alpha;\n" + tag + ";0;Beta;\n", "");
    AddFree(*a, "2" + Text("2ND") + " " + UnitTypeShortName(1) + ". " + Text("DIV_REGULARS"));
    CDivisionNamer namer(*a);
    struct SStep {
        int type;
        int quality;
        bool taken;    // the name given is used from now on
        bool capitals; // and written in capitals
    };
    const SStep steps[] = {{0, 0, true, false}, {1, 0, true, false}, {0, 0, true, true},  {0, 0, false, false},
                           {1, 0, true, true},  {0, 0, true, false}, {1, 0, true, false}, {0, 0, true, false},
                           {0, 1, true, false}, {1, 3, true, false}, {0, 1, false, false}, {0, 1, true, true},
                           {5, 0, true, false}, {5, 2, true, false}, {1, 2, true, false}, {1, 0, true, false},
                           {5, 1, false, false}, {5, 0, true, false}, {0, 3, true, false}, {0, 0, true, false}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const SStep& step = steps[i];
        SCOPED_TRACE(i);
        const std::string fresh = MakeDivisionName(*a, step.type, step.quality);
        const std::string name = namer.Make(step.type, step.quality);
        EXPECT_EQ(name, fresh);
        if (!step.taken) continue;
        std::string used = name;
        if (step.capitals)
            for (char& ch : used)
                if (ch >= 'a' && ch <= 'z') ch = char(ch - 'a' + 'A');
        AddFree(*a, used);
        namer.Taken(used.c_str());
    }
    AddFree(*a, MakeDivisionName(*a, 0, 0));
    namer.Forget();
    EXPECT_EQ(namer.Make(0, 0), MakeDivisionName(*a, 0, 0));
    FreeAll(*a);
}

// A pool name is taken by a name in use that folds to it, whatever else the
// country uses: names shorter or longer than every pool name, names starting
// with another letter, with a capital, with a letter above 127 or a digit, and
// names of a pool name's length and first letter that differ further on.
TEST_F(ForceNamesTest, PoolNamesTakenAsAPlainSearchFindsThem) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    const std::vector<std::string> pool = {"Ax", "Alpine Rifles", "\xc9lite", "Bravo", "2nd Guards", "Zulu Company"};
    std::string table;
    for (const std::string& name : pool) table += tag + ";0;" + name + ";\n";
    LoadTables(table, "");
    const auto plain = [&](const CCountry& c) {
        for (const std::string& name : pool)
            if (!IsUnitNameUsed(c, name)) return name;
        return std::string("1") + Text("1ST") + " " + UnitTypeShortName(0) + ". " + Text("DIV_REGULARS");
    };
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"A", "Alpine Rifles and more of them"},
        {"aX"},
        {"AX", "alpine rifles"},
        {"ax", "Alpine Riflez", "\xe9lite"},
        {"Ax", "ALPINE RIFLES", "\xc9LITE", "bravo"},
        {"Ax", "Alpine Rifles", "\xc9lite", "Bravo", "2ND GUARDS"},
        {"Ax", "Alpine Rifles", "\xc9lite", "Bravo", "2nd Guards", "zulu company"},
        {"Ay", "Blpine Rifles", "\xc9litf", "Brava", "3nd Guards", "Zulu Compan"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        for (const std::string& name : cases[i]) AddFree(*a, name);
        const std::string expected = plain(*a);
        EXPECT_EQ(MakeDivisionName(*a, 0, 0), expected);
        CDivisionNamer namer(*a);
        EXPECT_EQ(namer.Make(0, 0), expected);
        FreeAll(*a);
    }
}

// Pool names that come into use ahead of the one a namer would give next
// (written otherwise, or in any case) are passed over once it gets there.
TEST_F(ForceNamesTest, ANamerPassesOverPoolNamesTakenAheadOfIt) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    LoadTables(tag + ";0;Alpha;\n" + tag + ";0;Beta;\n" + tag + ";0;Gamma;\n" + tag + ";0;Delta;\n", "");
    CDivisionNamer namer(*a);
    struct SStep {
        const char* before; // taken before the name is asked, or null
        bool taken;         // the name given is used from now on
        const char* expected;
    };
    const SStep steps[] = {{nullptr, false, "Alpha"}, {"GAMMA", false, "Alpha"}, {nullptr, true, "Alpha"},
                           {"delta", true, "Beta"},   {nullptr, true, nullptr}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const SStep& step = steps[i];
        SCOPED_TRACE(i);
        if (step.before) {
            AddFree(*a, step.before);
            namer.Taken(step.before);
        }
        const std::string name = namer.Make(0, 0);
        EXPECT_EQ(name, MakeDivisionName(*a, 0, 0));
        if (step.expected) {
            EXPECT_EQ(name, step.expected);
        }
        if (step.taken) {
            AddFree(*a, name);
            namer.Taken(name.c_str());
        }
    }
    EXPECT_EQ(namer.Make(0, 0), "2" + Text("2ND") + " " + UnitTypeShortName(0) + ". " + Text("DIV_REGULARS"));
    FreeAll(*a);
}

TEST_F(ForceNamesTest, UnitNamesBySizeClass) {
    auto* army = new CArmy(a);
    army->owner = a;
    a->units.AddTail(army);
    for (int i = 0; i < 5; ++i) army->AddDivision(new CLandDivision);
    EXPECT_EQ(ComputeUnitName(*army), "1" + Text("1ST") + " " + Text("UNITNAMECORPS"));
    army->AddDivision(new CLandDivision);
    EXPECT_EQ(ComputeUnitName(*army), "1" + Text("1ST") + " " + Text("UNITNAMEARMY"));
    army->SetName(ComputeUnitName(*army).c_str());
    // Its own name counts as used: the next army is the 2nd.
    EXPECT_EQ(ComputeUnitName(*army), "2" + Text("2ND") + " " + Text("UNITNAMEARMY"));

    auto* fleet = new CNavy(a);
    fleet->owner = a;
    a->units.AddTail(fleet);
    for (int i = 0; i < 6; ++i) fleet->AddDivision(new CNavalDivision);
    EXPECT_EQ(ComputeUnitName(*fleet), "1" + Text("1ST") + " " + Text("UNITNAMEFLEET"));
    a->units.Remove(army);
    a->units.Remove(fleet);
    delete army;
    delete fleet;
}

// Two corps named one after the other before the queued renames arrive (as
// two armies raised on one day are) get different names.
TEST_F(ForceNamesTest, UnitsNamedOnOneDayGetDifferentNames) {
    CArmy* armies[3] = {};
    for (CArmy*& army : armies) {
        army = new CArmy(a);
        army->SetId(NewObjectId());
        army->owner = a;
        a->units.AddTail(army);
        army->AddDivision(new CLandDivision);
    }
    // The names go out in queued messages; until they arrive the names given
    // count as used.
    MakeUnitName(*armies[0]);
    MakeUnitName(*armies[1]);
    const std::string corps = " " + Text("UNITNAMECORPS");
    EXPECT_EQ(ComputeUnitName(*armies[2]), "3" + Text("3RD") + corps);
    // Once a unit is gone its name is free again.
    a->units.Remove(armies[1]);
    armies[1]->deleted = true;
    CArmy* fourth = new CArmy(a);
    fourth->SetId(NewObjectId());
    fourth->owner = a;
    a->units.AddTail(fourth);
    EXPECT_EQ(ComputeUnitName(*fourth), "2" + Text("2ND") + corps);
    delete armies[1];
}

TEST_F(ForceNamesTest, UnitNamesAreCutTo63) {
    CTextDb::Instance().Insert("UNITNAMECORPS", new std::string(80, 'x'));
    auto* army = new CArmy(a);
    army->owner = a;
    EXPECT_EQ(ComputeUnitName(*army).size(), 63u);
    delete army;
}

TEST_F(ForceNamesTest, RandomLeaderNamesComeFromTheNameSource) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    const std::string other = GetCountryTagById(b->GetIndex());
    std::string leaders = tag + ";Anna;\n" + tag + ";Bert;\n" + tag + ";" + std::string(70, 'c') + ";\n";
    for (int i = 0; i < 401; ++i) leaders += other + ";L" + std::to_string(i) + ";\n";
    const int errors = GetCriticalErrorCount();
    LoadTables("", leaders);
    EXPECT_EQ(GetCriticalErrorCount(), errors + 1); // the 401st of the other tag
    EXPECT_EQ(LeaderNamePoolCount(b->GetIndex()), 400);
    GetCountryTagRecord(a->GetIndex()).nameSource = a->GetIndex();
    EXPECT_EQ(PickRandomLeaderName(a->GetIndex(), 7), "Bert"); // 7 mod 3
    EXPECT_EQ(PickRandomLeaderName(a->GetIndex(), -2), "Anna");
    EXPECT_EQ(PickRandomLeaderName(a->GetIndex(), 2).size(), 63u);
    // A country whose source has no names is named after itself.
    const int empty = 5;
    GetCountryTagRecord(empty).nameSource = empty;
    EXPECT_EQ(PickRandomLeaderName(empty, 3), GetCountryNameById(empty));
    GetCountryTagRecord(empty).nameSource = a->GetIndex();
    EXPECT_EQ(PickRandomLeaderName(empty, 4), "Bert");
    ResetCountryTags();
}

TEST_F(ForceNamesTest, BareYearDeathDatesAreCompletedAlikeEverywhere) {
    auto complete = [](bool host) {
        MessageHooks().isSimulationAllowed = [host] { return host; };
        CLeader leader;
        leader.SetId(CObjectId(4712, 77));
        leader.deathDate = CDate(0, 0, 1870);
        RandomizeLeaderDate(&leader);
        return leader.deathDate;
    };
    const CDate host = complete(true);
    const CDate client = complete(false);
    EXPECT_EQ(host, client);
    EXPECT_EQ(host.year, 1870);
    EXPECT_FALSE(host.day == 0 && host.month == 0);

    CLeader past;
    past.SetId(CObjectId(4712, 78));
    past.deathDate = CDate(0, 0, 1839);
    RandomizeLeaderDate(&past);
    EXPECT_EQ(past.deathDate, CDate(0, 0, 1839));
    CLeader dated;
    dated.SetId(CObjectId(4712, 79));
    dated.deathDate = CDate(4, 0, 1870);
    RandomizeLeaderDate(&dated);
    EXPECT_EQ(dated.deathDate, CDate(4, 0, 1870));
}

class LeaderExecutorTest : public ForceNamesTest {
protected:
    void SetUp() override {
        ForceNamesTest::SetUp();
        SetHostDispatcherReceiver(nullptr);
        CreateHostDispatcher();
        CreateLeaderExecutor();
        Economy().leader = 20.0f;
    }
    void TearDown() override {
        DeleteLeaderExecutor();
        DeleteHostDispatcher();
        for (CLeader* l : made) {
            a->leaderTable->Remove(l);
            a->leaders.Remove(l);
            delete l;
        }
        ForceNamesTest::TearDown();
    }
    CLeader* Historical(CCountry& c, int id, int kind, CDate start, CDate death) {
        auto* l = new CLeader;
        l->SetId(CObjectId(4800, id));
        l->kind = kind;
        l->countryIndex = c.GetIndex();
        l->startDate = start;
        l->deathDate = death;
        c.leaderTable->AddTail(l);
        made.push_back(l);
        return l;
    }
    void Request(CCountry& c, uint8_t general) {
        auto* m = new CCountryFlagEvent(121, CObjectId(kIdTypeHostExecutor, 5));
        m->SetInt(CCountryFlagEvent::kCountryOffset, c.GetIndex());
        m->SetByte(CCountryFlagEvent::kFlagOffset, general);
        RequestEvent(m);
        GetScheduler().RunDue();
    }
    std::vector<CLeader*> made;
};

TEST_F(LeaderExecutorTest, TheFirstDueHistoricalLeaderArrivesAndThePriceIsPaid) {
    a->leadership = 20.0f;
    CLeader* notYet = Historical(*a, 1, LEADER_ADMIRAL, CDate(1, 0, 1840), CDate(0, 0, 1880));
    CLeader* dying = Historical(*a, 2, LEADER_ADMIRAL, CDate(0, 0, 1830), CDate(0, 0, 1840));
    CLeader* general = Historical(*a, 3, LEADER_GENERAL, CDate(0, 0, 1830), CDate(0, 0, 1880));
    CLeader* first = Historical(*a, 4, LEADER_ADMIRAL, CDate(0, 0, 1840), CDate(0, 0, 1880));
    CLeader* second = Historical(*a, 5, LEADER_ADMIRAL, CDate(0, 0, 1835), CDate(0, 0, 1880));
    Request(*a, 0);
    EXPECT_TRUE(a->leaders.Contains(first));
    EXPECT_FALSE(a->leaderTable->Contains(first));
    for (CLeader* l : {notYet, dying, general, second}) EXPECT_TRUE(a->leaderTable->Contains(l));
    EXPECT_EQ(a->leadership, 0.0f);
    // Without the price nothing happens.
    Request(*a, 0);
    EXPECT_TRUE(a->leaderTable->Contains(second));
    EXPECT_EQ(a->leaders.GetCount(), 1);
}

TEST_F(LeaderExecutorTest, TheAgentsOfTheLeaderKindHearOfAnArrival) {
    struct Listener : CAgentNotices {
        void OnLeader(int country, int kind) override { heard.emplace_back(country, kind); }
        void OnWar(int, int) override { ++other; }
        std::vector<std::pair<int, int>> heard;
        int other = 0;
    } listener;
    std::vector<int> kinds;
    AgentWalkSeam() = [&](int kind, AgentAdapter adapter, int x, int y) {
        kinds.push_back(kind);
        adapter(listener, x, y);
    };
    a->leadership = 40.0f;
    Historical(*a, 1, LEADER_ADMIRAL, CDate(0, 0, 1830), CDate(0, 0, 1880));
    Request(*a, 0);
    Request(*a, 0); // none due: a random admiral
    for (CLeader* l : a->leaders)
        if (std::find(made.begin(), made.end(), l) == made.end()) made.push_back(l);
    AgentWalkSeam() = nullptr;
    EXPECT_EQ(kinds, (std::vector<int>{kAgentKindLeader, kAgentKindLeader}));
    const std::pair<int, int> admiral{a->GetIndex(), LEADER_ADMIRAL};
    EXPECT_EQ(listener.heard, (std::vector<std::pair<int, int>>{admiral, admiral}));
    EXPECT_EQ(listener.other, 0);
    // Without the price no leader comes and nobody is told.
    listener.heard.clear();
    AgentWalkSeam() = [&](int, AgentAdapter adapter, int x, int y) { adapter(listener, x, y); };
    Request(*a, 1);
    AgentWalkSeam() = nullptr;
    EXPECT_TRUE(listener.heard.empty());
}

TEST_F(LeaderExecutorTest, ARandomLeaderComesThroughTheCreateMessage) {
    const std::string tag = GetCountryTagById(a->GetIndex());
    LoadTables("", tag + ";Only Name;\n");
    GetCountryTagRecord(a->GetIndex()).nameSource = a->GetIndex();
    a->leadership = 50.0f;
    Request(*a, 1);
    ASSERT_EQ(a->leaders.GetCount(), 1);
    CLeader* leader = a->leaders.ListItemAt(0);
    made.push_back(leader);
    EXPECT_STREQ(leader->GetName(), "Only Name");
    EXPECT_EQ(leader->kind, LEADER_GENERAL);
    EXPECT_EQ(leader->GetCountry(), a);
    EXPECT_EQ(a->leadership, 30.0f);
    ResetCountryTags();
}

TEST_F(LeaderExecutorTest, APeerSpeaksOnlyForItsOwnCountry) {
    a->leadership = 50.0f;
    Historical(*a, 1, LEADER_GENERAL, CDate(0, 0, 1830), CDate(0, 0, 1880));
    MessageHooks().countryOfPlayer = [](int) { return 3; };
    MessageHooks().isSimulationPlayer = [](int) { return false; };
    CCountryFlagEvent m(121, CObjectId(kIdTypeHostExecutor, 5));
    m.SetInt(CCountryFlagEvent::kCountryOffset, a->GetIndex());
    m.SetByte(CCountryFlagEvent::kFlagOffset, 1);
    m.SetSenderPlayer(1);
    CLeaderExecutor::OnMessage(&m);
    GetScheduler().RunDue();
    EXPECT_EQ(a->leaders.GetCount(), 0);
    EXPECT_EQ(a->leadership, 50.0f);
}

} // namespace
