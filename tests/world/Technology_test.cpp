#include "world/Technology.h"

#include "core/CriticalError.h"
#include "core/FieldDescriptor.h"
#include "core/IdTable.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "platform/Files.h"
#include "support/TestSupport.h"
#include "world/Country.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

CDate g_Today(0, 0, 1836);

// A game folder of its own with the id tables, the clock's date and no
// countries; the tech tables are freed around each test.
class TechTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setGameFolder(dir_.path());
        Reset();
        ResetObjectIds(CObjectId(), 0);
        g_Today = CDate(0, 0, 1836);
        MessageHooks().currentDate = [] { return static_cast<const CDate*>(&g_Today); };
        errors_ = GetCriticalErrorCount();
    }
    void TearDown() override {
        Reset();
        ClearIdTable();
        CTextDb::Unload();
        platform::setGameFolder({});
    }
    static void Reset() {
        DestroyAllCountries();
        FreeTechFiles();
        ResetMessageHooks();
        ResetEffectHooks();
    }
    void Write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }
    // Writes the five tech files: army gets the text given, the others one
    // empty category each.
    void WriteTechFiles(const std::string& army) {
        Write("db/tech/army_tech.txt", army);
        const char* files[4] = {"navy", "commerce", "culture", "industry"};
        for (int i = 0; i < 4; ++i)
            Write(std::string("db/tech/") + files[i] + "_tech.txt",
                  std::string("technology = { id = ") + std::to_string(9000 + i) + " category = " + files[i] + " }\n");
    }
    int NewErrors() const { return GetCriticalErrorCount() - errors_; }
    CCountry* Country(int index) { return CCountry::Create(index); }

    halbrent::test::TempDir dir_;
    int errors_ = 0;
};

// Two areas of the army category: 101 (no requirement), 102 (needs 101,
// from 1840), 103 (needs 101 and 102); 201 and 202 in the second area.
const char* const kSmallArmy = R"(
technology = {
    id = 1
    name = ARMY_NAME
    category = army
    area = {
        id = 10
        name = "Drill"
        application = { id = 101 name = "Muskets" cost = 100 time = 30 }
        application = { id = 102 cost = 200 time = 60 year = 1840 required = { 101 } }
        application = { id = 103 cost = 300 time = 90 required = { 101 102 } }
    }
    area = {
        id = 20
        application = { id = 201 cost = 100 time = 30
                        effects = { command = { type = prestige value = 1 } command = { type = leadership value = 2 } } }
        application = { id = 202 cost = 100 time = 30 required = { 201 } }
    }
}
)";

// ---------------------------------------------------------------------------
// The generated files

TEST_F(TechTest, GeneratedTechFilesLoad) {
    for (const auto& folder : {halbrent::test::sampleWorldSmall(), halbrent::test::sampleWorld()}) {
        SCOPED_TRACE(folder.string());
        platform::setGameFolder(folder);
        CTextDb::Load(0);
        const int before = GetCriticalErrorCount();
        LoadTechFiles();
        EXPECT_EQ(GetCriticalErrorCount(), before) << GetLastCriticalError();

        std::set<int> ids;
        int technologies = 0;
        for (int c = 0; c < kTechCategoryCount; ++c) {
            const CTechCategory& cat = *GetTechCategory(c);
            EXPECT_EQ(cat.type, c);
            EXPECT_EQ(cat.areaCount, kTechAreasPerCategory);
            EXPECT_STRNE(cat.GetName(), "");
            EXPECT_TRUE(ids.insert(cat.GetId().id).second);
            for (int a = 0; a < kTechAreasPerCategory; ++a) {
                const CTechArea& area = cat.areas[a];
                EXPECT_EQ(area.position, a);
                EXPECT_EQ(area.categoryType, c);
                EXPECT_TRUE(ids.insert(area.GetId().id).second);
                EXPECT_FALSE(area.applications.IsEmpty());
                for (CTechnology* t : area.applications) {
                    ++technologies;
                    EXPECT_TRUE(ids.insert(t->GetId().id).second) << t->GetId().id;
                    EXPECT_EQ(FindTechnology(t->GetId().id), t);
                    EXPECT_EQ(t->categoryType, c);
                    EXPECT_EQ(t->areaId, area.GetId());
                    EXPECT_GT(t->cost, 0.0f);
                    EXPECT_GT(t->time, 0.0f);
                    EXPECT_GE(t->year, kTechDefaultYear);
                    EXPECT_GT(t->effects.GetCommandCount(), 0);
                    // Names come from the text database, not the keys.
                    EXPECT_EQ(std::string(t->GetName()).rfind("TECH_", 0), std::string::npos) << t->GetName();
                    EXPECT_FALSE(t->GetDescription().empty());
                    for (const CObjectId& r : t->required) EXPECT_NE(FindTechnology(r), nullptr) << r.id;
                }
            }
        }
        EXPECT_GT(technologies, 50);
        FreeTechFiles();
        EXPECT_EQ(FindTechnology(GetTechCategory(0)->GetId()), nullptr);
        CTextDb::Unload();
    }
}

// ---------------------------------------------------------------------------
// Reading the files

TEST_F(TechTest, ReadsLevelsIdsAndValues) {
    Write("config/tech_names.csv", "ARMY_NAME;Land Forces;;;;;;;;;;\n#EOF;;;;;;;;;;;\n");
    CTextDb::Load(0);
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    EXPECT_EQ(NewErrors(), 0) << GetLastCriticalError();

    const CTechCategory& army = *GetTechCategory(TECH_ARMY);
    EXPECT_STREQ(army.GetName(), "Land Forces"); // from the text database
    EXPECT_EQ(army.areaCount, 2);
    EXPECT_STREQ(army.areas[0].GetName(), "Drill"); // unknown key: the value itself
    EXPECT_EQ(GetTechCategory(TECH_INDUSTRY)->type, TECH_INDUSTRY);

    CTechnology* t102 = FindTechnology(102);
    ASSERT_NE(t102, nullptr);
    EXPECT_EQ(t102->year, 1840);
    EXPECT_EQ(FindTechnology(101)->year, kTechDefaultYear);
    EXPECT_FLOAT_EQ(t102->cost, 200.0f);
    EXPECT_FLOAT_EQ(t102->time, 60.0f);
    EXPECT_EQ(t102->areaId, CObjectId(kIdTypeTechnology, 10));
    ASSERT_EQ(t102->required.GetCount(), 1);
    EXPECT_EQ(t102->required.ListItemAt(0), CObjectId(kIdTypeTechnology, 101));
    EXPECT_EQ(FindTechnology(201)->effects.GetCommandCount(), 2);
    // Areas and categories are found by id but are no technologies.
    EXPECT_NE(FindObjectById(CObjectId(kIdTypeTechnology, 10)), nullptr);
    EXPECT_EQ(FindTechnology(10), nullptr);
    EXPECT_EQ(FindTechnology(CObjectId(7, 101)), nullptr);
}

TEST_F(TechTest, ReaderEdgeCases) {
    struct Case {
        const char* name;
        std::string army;
        int errors;
        std::vector<int> loaded;  // technologies that must exist
        std::vector<int> missing; // technologies that must not
    };
    const Case cases[] = {
        {"six areas: the sixth is reported and left out",
         "technology = { category = army\n"
         "  area = { id = 11 application = { id = 1 } } area = { id = 12 } area = { id = 13 }\n"
         "  area = { id = 14 } area = { id = 15 } area = { id = 16 application = { id = 6 } }\n"
         "  area = { id = 17 application = { id = 7 } } }\n",
         2, {1}, {6, 7}},
        {"unknown top-level key skipped with its block",
         "stray = { application = { id = 5 } }\ntechnology = { area = { application = { id = 1 } } }\n", 1, {1}, {5}},
        // The rest of the application is read by its area, whose block then
        // ends at the application's brace: the next application is met by
        // the category and reported in turn.
        {"unknown key in an application ends that block",
         "technology = { area = { application = { id = 1 colour = red } application = { id = 2 } } }\n", 2, {1}, {2}},
        {"file ending inside a block keeps what was read",
         "technology = { area = { application = { id = 1 } application = { id = 2 cost = ", 0, {1, 2}, {}},
        {"stray closing braces at the top",
         "} } technology = { area = { application = { id = 1 } } }\n", 0, {1}, {}},
        // The rest of the application is still its own, so the next
        // application stays in the area.
        {"a statement without = is reported and passed over",
         "technology = { area = { application = { id = 1 cost 5 time = 3 } application = { id = 2 } } }\n", 1,
         {1, 2}, {}},
        {"a block in place of a value is passed over",
         "technology = { area = { application = { id = 1 cost = { 5 } time = 3 } } }\n", 1, {1}, {}},
        {"chance is accepted, a bad required list reported",
         "technology = { area = { application = { id = 1 chance = 5 required = { 2 x 3 } time = 4 } } }\n", 1, {1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTechFiles(c.army);
        const int before = GetCriticalErrorCount();
        LoadTechFiles();
        EXPECT_EQ(GetCriticalErrorCount() - before, c.errors) << GetLastCriticalError();
        for (int id : c.loaded) EXPECT_NE(FindTechnology(id), nullptr) << id;
        for (int id : c.missing) EXPECT_EQ(FindTechnology(id), nullptr) << id;
        // The files after the army file are read all the same.
        EXPECT_EQ(GetTechCategory(TECH_INDUSTRY)->type, TECH_INDUSTRY);
        EXPECT_LE(GetTechCategory(TECH_ARMY)->areaCount, kTechAreasPerCategory);
        FreeTechFiles();
    }
}

TEST_F(TechTest, CategoryValueAndDescriptions) {
    WriteTechFiles("technology = { desc = \"first\" desc = \"second\"\n"
                   "  area = { application = { id = 1 } }\n"
                   "  category = navy\n"
                   "  area = { application = { id = 2 } } }\n");
    LoadTechFiles();
    const CTechCategory& cat = *GetTechCategory(0);
    EXPECT_EQ(cat.GetDescription(), "second");
    EXPECT_EQ(cat.type, TECH_NAVY);
    // An area read before the category statement keeps the value held then.
    EXPECT_EQ(cat.areas[0].categoryType, 0);
    EXPECT_EQ(cat.areas[1].categoryType, TECH_NAVY);
    EXPECT_EQ(FindTechnology(1)->categoryType, 0);
    EXPECT_EQ(FindTechnology(2)->categoryType, TECH_NAVY);
}

TEST_F(TechTest, EffectsAreKeptNotRunWithoutTheEventsSubsystem) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CCountry* c = Country(5);
    const CTechnology& t = *FindTechnology(201);
    // Nothing registered: reading kept the tokens, running does nothing.
    EXPECT_FALSE(t.effects.IsEmpty());
    t.ApplyEffects(*c);
    t.PostEffects(*c);

    std::vector<std::string> calls;
    EffectHooks().execute = [&](const CCommandList& l, CCountry& who) {
        calls.push_back("execute " + std::to_string(l.GetCommandCount()) + " " + who.GetTag());
    };
    EffectHooks().post = [&](const CCommandList&, CCountry&) { calls.push_back("post"); };
    t.ApplyEffects(*c);
    t.PostEffects(*c);
    MessageHooks().isSimulationAllowed = [] { return false; };
    t.ApplyEffects(*c); // not where the simulation does not run
    t.PostEffects(*c);
    EXPECT_EQ(calls, (std::vector<std::string>{"execute 2 " + std::string(c->GetTag()), "post", "post"}));
}

// ---------------------------------------------------------------------------
// Status and offers

TEST_F(TechTest, StatusPrecedence) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    const CTechnology& t102 = *FindTechnology(102); // from 1840, needs 101
    const CObjectId self = t102.GetId();
    const CObjectId req(kIdTypeTechnology, 101);
    struct Case {
        const char* name;
        bool known, deactivated, requirement;
        int year;
        int status;
    };
    const Case cases[] = {
        {"known and deactivated", true, true, false, 1830, TECH_KNOWN},
        {"known", true, false, true, 1850, TECH_KNOWN},
        {"deactivated before its year", false, true, false, 1830, TECH_DEACTIVATED},
        {"year not reached, requirement met", false, false, true, 1839, TECH_YEAR_NOT_REACHED},
        {"year not reached, requirement missing", false, false, false, 1839, TECH_YEAR_NOT_REACHED},
        {"requirement missing", false, false, false, 1840, TECH_REQUIREMENT_MISSING},
        {"available", false, false, true, 1840, TECH_AVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCountry country(7);
        if (c.known) country.techApps.AddTail(self);
        if (c.deactivated) country.deactivated.AddTail(self);
        if (c.requirement) country.techApps.AddTail(req);
        g_Today = CDate(29, 11, c.year);
        EXPECT_EQ(TechAppStatus(t102, country), c.status);
    }
}

TEST(TechQuotaTable, BySchoolAndKnownCount) {
    struct Case {
        int school, known;
        std::vector<int> quota;
    };
    const Case cases[] = {
        {SCHOOL_NAVAL_INDUSTRIAL, 0, {1, 3, 0, 0, 1}},
        {SCHOOL_NAVAL_INDUSTRIAL, 1, {0, 3, 0, 1, 1}}, // 1 counts as 3
        {SCHOOL_NAVAL_INDUSTRIAL, 2, {0, 3, 1, 0, 1}},
        {SCHOOL_ARMY_INDUSTRIAL, 0, {3, 0, 0, 1, 1}}, // 0 counts as 3
        {SCHOOL_ARMY_INDUSTRIAL, 4, {3, 1, 0, 0, 1}},
        {SCHOOL_BANKER_SCIENCE, 5, {0, 0, 3, 1, 1}}, // 2 counts as 3
        {SCHOOL_BANKER_SCIENCE, 3, {1, 0, 3, 0, 1}},
        {SCHOOL_INDUSTRIALIST_SCIENCE, 2, {0, 0, 1, 1, 3}},
        {SCHOOL_INDUSTRIALIST_SCIENCE, 1, {0, 1, 1, 0, 3}},
        {SCHOOL_TRADITIONAL_ACADEMIC, 9, {1, 1, 1, 1, 1}},
        {SCHOOL_RADICAL_ACADEMIC, 1, {0, 1, 0, 3, 1}}, // i = 1, j = 3 counting as 4
        {SCHOOL_RADICAL_ACADEMIC, 3, {0, 1, 0, 3, 1}}, // i = 3 as 4, j = 9 mod 4 = 1
        {SCHOOL_RADICAL_ACADEMIC, 2, {0, 0, 2, 3, 0}}, // i = 2, j = 6 mod 4 = 2
        {6, 3, {0, 0, 0, 0, 0}},
        {-1, 3, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "school " << c.school << " known " << c.known);
        int q[kTechCategoryCount];
        TechQuotas(c.school, c.known, q);
        EXPECT_EQ(std::vector<int>(q, q + kTechCategoryCount), c.quota);
    }
}

std::vector<int> Ids(CList<CTechnology*>* list) {
    std::vector<int> ids;
    for (CTechnology* t : *list) ids.push_back(t->GetId().id);
    delete list;
    return ids;
}

TEST_F(TechTest, OffersFollowTheQuotaFromTheCountsArea) {
    // Five areas of two technologies each, none with requirements.
    std::string army = "technology = { category = army\n";
    for (int a = 1; a <= 5; ++a)
        army += "  area = { application = { id = " + std::to_string(a * 10 + 1) + " } application = { id = " +
                std::to_string(a * 10 + 2) + " } }\n";
    WriteTechFiles(army + "}\n");
    LoadTechFiles();
    const CTechCategory& cat = *GetTechCategory(TECH_ARMY);
    CCountry c(9);
    // Seven known technologies (of other categories): the offer starts at
    // the third area (7 mod 5).
    for (int i = 0; i < 7; ++i) c.techApps.AddTail(CObjectId(kIdTypeTechnology, 5000 + i));
    c.establishment = SCHOOL_TRADITIONAL_ACADEMIC;
    EXPECT_EQ(Ids(CollectTechApps(cat, c, false)), std::vector<int>{31});

    // Army industrial, 7 known: q[0] = 3 (and the 1 of 7 mod 3 goes to navy);
    // known ones are passed over and the areas wrap round.
    c.establishment = SCHOOL_ARMY_INDUSTRIAL;
    c.techApps.AddTail(CObjectId(kIdTypeTechnology, 31)); // now 8 known: area 3
    EXPECT_EQ(Ids(CollectTechApps(cat, c, false)), (std::vector<int>{41, 42, 51}));
    c.techApps.AddTail(CObjectId(kIdTypeTechnology, 41)); // 9 known: area 4
    EXPECT_EQ(Ids(CollectTechApps(cat, c, false)), (std::vector<int>{51, 52, 11}));

    // A school outside the table offers nothing; "all" offers every available one.
    c.establishment = 17;
    EXPECT_TRUE(Ids(CollectTechApps(cat, c, false)).empty());
    EXPECT_EQ(Ids(CollectTechApps(cat, c, true)), (std::vector<int>{11, 12, 21, 22, 32, 42, 51, 52}));
}

TEST_F(TechTest, DiscoveryValue) {
    const auto withProvinces = [](CCountry& c, int n) {
        c.ownedProvinces.RemoveAll();
        for (int i = 1; i <= n; ++i) c.ownedProvinces.AddTail(i);
    };
    CCountry* asker = Country(2);
    struct Case {
        int provinces;
        float value;
    };
    const Case cases[] = {{0, 20.0f}, {1, 20.0f},  {2, 200.0f / 9},  {3, 200.0f / 7.5f}, {4, 200.0f / 6},
                          {5, 40.0f}, {9, 50.0f},  {10, 200.0f / 3}, {19, 100.0f},      {20, 200.0f},
                          {25, 200.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provinces);
        withProvinces(*asker, c.provinces);
        EXPECT_FLOAT_EQ(TechDiscoveryValue(77, asker), c.value);
    }
    EXPECT_FLOAT_EQ(TechDiscoveryValue(77, nullptr), 200.0f);

    // Knowing the technology or having had the event of that number counts.
    Country(3)->techApps.AddTail(CObjectId(kIdTypeTechnology, 77));
    Country(4)->inventions.AddTail(CObjectId(kIdTypeEvent, 77));
    Country(5)->techApps.AddTail(CObjectId(kIdTypeTechnology, 78));
    EXPECT_FLOAT_EQ(TechDiscoveryValue(77, nullptr), 100.0f);
    withProvinces(*asker, 25);
    EXPECT_FLOAT_EQ(TechDiscoveryValue(77, asker), 100.0f);
    Country(6)->techApps.AddTail(CObjectId(kIdTypeTechnology, 77));
    asker->techApps.AddTail(CObjectId(kIdTypeTechnology, 77));
    EXPECT_FLOAT_EQ(TechDiscoveryValue(77, asker), 1.0f); // four have it: at least 1
}

TEST_F(TechTest, TooltipsAndUnlocks) {
    Write("config/tech_names.csv", "TECH_ALL;Leads to:;;;;;;;;;;\nTECH_TRIGG;Events:;;;;;;;;;;\n#EOF;;;;;;;;;;;\n");
    CTextDb::Load(0);
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CTechnology& t101 = *FindTechnology(101);
    std::vector<int> unlocked;
    for (const CObjectId& id : t101.GetUnlockedList()) unlocked.push_back(id.id);
    EXPECT_EQ(unlocked, (std::vector<int>{102, 103}));
    EXPECT_EQ(t101.GetUnlockedList().GetCount(), 2); // built once

    // An area lists only what it unlocks, under the heading; nothing when
    // it unlocks nothing.
    CTechArea& drill = GetTechCategory(0)->areas[0];
    EXPECT_EQ(TechAllTooltip(drill, nullptr), "");
    CTechnology& t103 = *FindTechnology(103);
    t103.required.AddTail(drill.GetId());
    drill.unlocksBuilt = false;
    drill.unlocks.RemoveAll();
    EXPECT_EQ(TechAllTooltip(drill, nullptr), "Leads to:\n" + std::string(t103.GetName()) + "\n");

    // A technology: its effect descriptions, then its events, then unlocks.
    EffectHooks().describe = [](const CCommandList&, int i) { return "effect " + std::to_string(i); };
    EffectHooks().eventName = [](const CObjectId& id, std::string& name) {
        if (id.id == 3) return false; // no such event
        name = "Event " + std::to_string(id.id);
        return true;
    };
    CTechnology& t201 = *FindTechnology(201);
    t201.triggeredEvents.AddTail(CObjectId(kIdTypeEvent, 1));
    t201.triggeredEvents.AddTail(CObjectId(kIdTypeEvent, 3));
    t201.triggeredEvents.AddTail(CObjectId(kIdTypeEvent, 2));
    CCountry c(8);
    c.inventions.AddTail(CObjectId(kIdTypeEvent, 2));
    // 202 has no name of its own: an empty line.
    EXPECT_EQ(TechAllTooltip(t201, &c), "effect 0\neffect 1\nEvents: - Event 1\n * Event 2\nLeads to:\n\n");
    EXPECT_EQ(drill.TriggersText(&c), ""); // no technology
}

// ---------------------------------------------------------------------------
// Research

TEST_F(TechTest, StartingResearchScalesCostAndTime) {
    WriteTechFiles("technology = { area = { application = { id = 2999 cost = 1000 time = 100 }\n"
                   "                        application = { id = 3000 cost = 1000 time = 100 } } }\n");
    LoadTechFiles();
    struct Case {
        int tech, nationalValue;
        float cost;
        int days;
    };
    const Case cases[] = {
        {2999, 1, 900.0f, 90},  {2999, 0, 1000.0f, 100}, {2999, 2, 1000.0f, 100},
        {3000, 0, 900.0f, 90},  {3000, 1, 1000.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tech << " value " << c.nationalValue);
        CCountry country(11);
        country.nationalValue = c.nationalValue;
        const CDate today(10, 2, 1837);
        CTechProject* p = StartTechProject(country, *FindTechnology(c.tech), CObjectId(4712, 5), today);
        EXPECT_EQ(country.researchProjects.GetCount(), 1);
        EXPECT_TRUE(p->ongoing);
        EXPECT_EQ(p->id, CObjectId(4712, 5));
        EXPECT_FLOAT_EQ(p->cost, c.cost);
        EXPECT_EQ(p->date.DayCount() - today.DayCount(), c.days);
        EXPECT_FLOAT_EQ(p->progress, 0.0f);
    }
    // The country's application modifiers; 12.5 days round to the even 12.
    CCountry country(12);
    country.researchModifiers[RESEARCH_COST_APP] = 0.5f;
    country.researchModifiers[RESEARCH_TIME_APP] = 0.125f;
    CTechProject* p = StartTechProject(country, *FindTechnology(3000), CObjectId(), CDate(0, 0, 1840));
    EXPECT_FLOAT_EQ(p->cost, 500.0f);
    EXPECT_EQ(p->date, CDate(12, 0, 1840));
}

TEST_F(TechTest, ResearchCompletion) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CCountry* c = Country(14);
    c->nationalValue = 2; // no factor on cost and time
    std::vector<int> executed;
    EffectHooks().execute = [&](const CCommandList& l, CCountry&) { executed.push_back(l.GetCommandCount()); };
    static std::vector<int> finished;
    finished.clear();
    const auto onComplete = [](CCountry&, CTechnology& t) { finished.push_back(t.GetId().id); };

    const CDate start(0, 0, 1836);
    CTechProject* first = StartTechProject(*c, *FindTechnology(201), CObjectId(4712, 1), start); // 100 points, 30 days
    CTechProject* second = StartTechProject(*c, *FindTechnology(101), CObjectId(4712, 2), start);
    auto* orphan = new CTechProject(c); // names no technology: untouched
    orphan->cost = 10.0f;
    c->researchProjects.AddTail(orphan);

    // Day 1: 60 points all go to the first project, which is ahead of plan.
    c->researchPoints = 60.0f;
    EXPECT_EQ(AdvanceTechProjects(*c, CDate(1, 0, 1836), onComplete), 0);
    EXPECT_FLOAT_EQ(first->progress, 60.0f);
    EXPECT_FLOAT_EQ(second->progress, 0.0f);
    EXPECT_FLOAT_EQ(c->researchPoints, 0.0f);
    EXPECT_EQ(first->date, CDate(0, 1, 1836));
    // The second got nothing: a day behind its plan, its date moves a day on.
    EXPECT_EQ(second->date, CDate(1, 1, 1836));

    // Day 2: the first takes the 40 it still needs, the second the rest.
    c->researchPoints = 70.0f;
    EXPECT_EQ(AdvanceTechProjects(*c, CDate(2, 0, 1836), onComplete), 0);
    EXPECT_FLOAT_EQ(first->progress, 100.0f);
    EXPECT_FLOAT_EQ(second->progress, 30.0f);
    EXPECT_FALSE(first->IsComplete(CDate(29, 0, 1836))); // paid for, but its date has not come
    EXPECT_TRUE(c->techApps.IsEmpty());

    // On its date the first completes: known, effects run, deleted.
    c->researchPoints = 0.0f;
    EXPECT_EQ(AdvanceTechProjects(*c, CDate(0, 1, 1836), onComplete), 1);
    EXPECT_TRUE(c->techApps.Contains(CObjectId(kIdTypeTechnology, 201)));
    EXPECT_EQ(executed, std::vector<int>{2});
    EXPECT_EQ(finished, std::vector<int>{201});
    ASSERT_EQ(c->researchProjects.GetCount(), 2);
    EXPECT_EQ(c->researchProjects.ListItemAt(0), second);
    EXPECT_FLOAT_EQ(orphan->progress, 0.0f);

    // Where the simulation does not run the technology is known all the
    // same; its effects arrive as messages.
    MessageHooks().isSimulationAllowed = [] { return false; };
    c->researchPoints = 1000.0f;
    EXPECT_EQ(AdvanceTechProjects(*c, CDate(0, 6, 1836), onComplete), 1);
    EXPECT_TRUE(c->techApps.Contains(CObjectId(kIdTypeTechnology, 101)));
    EXPECT_EQ(executed, std::vector<int>{2});
    EXPECT_FLOAT_EQ(c->researchPoints, 930.0f);
    EXPECT_EQ(c->researchProjects.GetCount(), 1); // the orphan stays
}

// ---------------------------------------------------------------------------
// Save blocks

// Writes `key = node` to a file of the test folder and returns the text.
std::string WriteText(const halbrent::test::TempDir& dir, int key, CFieldDescriptor* node) {
    const std::string path = (dir / "out.txt").string();
    CParser out(path.c_str(), "w");
    CPairField pair(key, node);
    EXPECT_EQ(pair.Write(out, 0), 0);
    EXPECT_EQ(out.Close(), 0);
    return dir.read("out.txt");
}

// Reads one project block from the text `application = { ... }`.
int ReadProject(const std::string& text, CTechProject& project) {
    CParser in("project", text.data(), text.size());
    EXPECT_EQ(in.ReadStatement(), 1);
    return project.Read(&in);
}

TEST_F(TechTest, ProjectBlockRoundTrip) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CTechProject p(nullptr);
    p.id = CObjectId(4713, 12);
    p.technology = FindTechnology(102);
    p.date = CDate(4, 6, 1837);
    p.cost = 1234.75f;
    p.progress = 17.125f;
    p.ongoing = true;
    const std::string text = WriteText(dir_, KW_application, p.Write());
    EXPECT_NE(text.find("cost = 1234 "), std::string::npos) << text;
    EXPECT_NE(text.find("progress = 17.125"), std::string::npos) << text;
    EXPECT_NE(text.find("status = ongoing"), std::string::npos) << text;
    const size_t order[] = {text.find("id = {"), text.find("project ="), text.find("date ="), text.find("cost ="),
                            text.find("progress ="), text.find("status =")};
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << text;

    CTechProject back(nullptr);
    EXPECT_EQ(ReadProject(text, back), 0);
    EXPECT_EQ(back.id, p.id);
    EXPECT_EQ(back.technology, p.technology);
    EXPECT_EQ(back.date, p.date);
    EXPECT_FLOAT_EQ(back.cost, 1234.0f);
    EXPECT_FLOAT_EQ(back.progress, 17.125f);
    EXPECT_TRUE(back.ongoing);
    EXPECT_EQ(WriteText(dir_, KW_application, back.Write()), text);
    EXPECT_EQ(NewErrors(), 0) << GetLastCriticalError();

    // Technologies, areas and categories are rule data: their blocks hold
    // only the id.
    for (CTechItem* item : {static_cast<CTechItem*>(FindTechnology(102)),
                            static_cast<CTechItem*>(&GetTechCategory(0)->areas[1]),
                            static_cast<CTechItem*>(GetTechCategory(0))}) {
        const std::string written = WriteText(dir_, KW_technology, item->Write());
        EXPECT_EQ(written.substr(0, written.find_last_not_of(" \r\n") + 1),
                  "technology = { id = { type = 17 id = " + std::to_string(item->GetId().id) + " } }");
    }
}

TEST_F(TechTest, ProjectBlockRules) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    // Status: only "ongoing" is under way.
    for (const char* status : {"halted", "paused", "yes"}) {
        CTechProject p(nullptr);
        EXPECT_EQ(ReadProject(std::string("application = { status = ") + status + " }", p), 0);
        EXPECT_FALSE(p.ongoing) << status;
    }
    // A technology id that no technology has (or an area's) researches
    // nothing, and is written back as it was read.
    CTechProject unknown(nullptr);
    EXPECT_EQ(ReadProject("application = { id = { type = 17 id = 40 } project = { type = 17 id = 999 } }", unknown), 0);
    EXPECT_EQ(unknown.technology, nullptr);
    EXPECT_NE(WriteText(dir_, KW_application, unknown.Write()).find("project = { type = 17 id = 999 }"),
              std::string::npos);
    CTechProject area(nullptr);
    EXPECT_EQ(ReadProject("application = { project = { type = 17 id = 10 } }", area), 0);
    EXPECT_EQ(area.technology, nullptr);

    // Without an id: type 17 and the next number of the count of projects
    // read, which goes on after the largest number read so far (40; the
    // area's project took 41).
    const CObjectId generatorBefore = GetObjectIdGenerator();
    CTechProject a(nullptr), b(nullptr);
    EXPECT_EQ(ReadProject("application = { cost = 5 }", a), 0);
    EXPECT_EQ(ReadProject("application = { cost = 5 }", b), 0);
    EXPECT_EQ(a.id, CObjectId(kIdTypeTechnology, 42));
    EXPECT_EQ(b.id, CObjectId(kIdTypeTechnology, 43));
    EXPECT_EQ(GetObjectIdGenerator(), generatorBefore); // the local range is untouched
    // A new game numbers from the start again.
    LoadTechFiles();
    CTechProject fresh(nullptr);
    EXPECT_EQ(ReadProject("application = { }", fresh), 0);
    EXPECT_EQ(fresh.id, CObjectId(kIdTypeTechnology, 1));
    // After the largest number there is none left to give: the project
    // without an id is refused and the count does not wrap.
    CTechProject last(nullptr);
    EXPECT_EQ(ReadProject("application = { id = { type = 17 id = 2147483647 } }", last), 0);
    const int errorsBefore = GetCriticalErrorCount();
    CTechProject none(nullptr);
    EXPECT_EQ(ReadProject("application = { cost = 5 }", none), -1);
    EXPECT_TRUE(none.id.IsNull());
    EXPECT_EQ(GetCriticalErrorCount() - errorsBefore, 1);
    EXPECT_NE(GetLastCriticalError().find("no id left"), std::string::npos);
    LoadTechFiles();

    // An unknown key is reported and ends the block with -2; the end of the
    // file inside it gives -1.
    const int before = GetCriticalErrorCount();
    CTechProject bad(nullptr);
    EXPECT_EQ(ReadProject("application = { colour = red cost = 3 }", bad), -2);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_NE(GetLastCriticalError().find("unknown lhs in scenario file (tech project)"), std::string::npos);
    CTechProject cut(nullptr);
    EXPECT_EQ(ReadProject("application = { cost = 3 date = { year = 1840 ", cut), -1);
    // A statement without "=" is reported and the block read on to its end.
    CTechProject missing(nullptr);
    EXPECT_EQ(ReadProject("application = { cost 5 progress = 3 status = ongoing }", missing), 0);
    EXPECT_EQ(missing.progress, 3.0f);
    EXPECT_TRUE(missing.ongoing);
}

// ---------------------------------------------------------------------------
// Country block statements

// Reads the statements of a country block body into the country.
void ReadCountryStatements(const std::string& body, CCountry& country, bool scenario) {
    const std::string text = body + " }";
    CParser in("country", text.data(), text.size());
    for (;;) {
        const int r = in.ReadStatement();
        if (r != 1) break;
        ASSERT_TRUE(IsCountryTechKey(in.Lhs().kind)) << in.Lhs().Text();
        ASSERT_EQ(ReadCountryTechStatement(in, country, scenario), 0);
    }
}

std::vector<int> Numbers(const CTechIdList& list) {
    std::vector<int> v;
    for (const CObjectId& id : list) v.push_back(id.id);
    return v;
}

TEST_F(TechTest, KnownTechnologiesPostTheirEffectsOnceInAScenario) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    std::vector<std::string> posted;
    EffectHooks().post = [&](const CCommandList& l, CCountry& c) {
        posted.push_back(std::string(c.GetTag()) + ":" + std::to_string(l.GetCommandCount()));
    };
    EffectHooks().postInvention = [&](const CObjectId& e, CCountry&) { posted.push_back("event " + std::to_string(e.id)); };
    CCountry* c = Country(20);
    const std::string tag = c->GetTag();

    // The second techapps statement posts only what it adds; an id already
    // known is neither entered nor posted twice.
    ReadCountryStatements("techapps = { 101 201 } techapps = { 201 102 102 } inventions = { 4 } inventions = { 4 5 }",
                          *c, true);
    EXPECT_EQ(Numbers(c->techApps), (std::vector<int>{101, 201, 102}));
    EXPECT_EQ(Numbers(c->inventions), (std::vector<int>{4, 5}));
    EXPECT_EQ(c->inventions.ListItemAt(0).type, kIdTypeEvent);
    EXPECT_EQ(posted, (std::vector<std::string>{tag + ":0", tag + ":2", tag + ":0", "event 4", "event 5"}));

    struct Case {
        const char* name;
        bool scenario, simulation;
        size_t posts;
    };
    const Case cases[] = {
        {"a saved game only stores the lists", false, true, 0},
        {"a machine without the simulation posts its own replay too", true, false, 2},
        {"a scenario where the simulation runs", true, true, 2},
    };
    int index = 30;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CCountry* other = Country(index++);
        posted.clear();
        MessageHooks().isSimulationAllowed = [s = k.simulation] { return s; };
        ReadCountryStatements("techapps = { 101 999 } deactivate = { 103 } inventions = { 6 }", *other, k.scenario);
        EXPECT_EQ(Numbers(other->techApps), (std::vector<int>{101, 999})); // unknown ids are kept, not posted
        EXPECT_EQ(Numbers(other->deactivated), std::vector<int>{103});
        EXPECT_EQ(posted.size(), k.posts);
    }
}

TEST_F(TechTest, CountryStatementFaults) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CCountry* c = Country(22);
    // An area's id among the known technologies is reported and not posted.
    int posts = 0;
    EffectHooks().post = [&](const CCommandList&, CCountry&) { ++posts; };
    const int before = GetCriticalErrorCount();
    ReadCountryStatements("techapps = { 10 101 }", *c, true);
    EXPECT_EQ(GetCriticalErrorCount() - before, 1);
    EXPECT_EQ(GetLastCriticalError(), "area id defined as application in scenariofile.");
    EXPECT_EQ(posts, 1);

    // A word in an id list is reported; the rest of that list is passed over
    // and reading goes on.
    ReadCountryStatements("deactivate = { 5 x 6 } inventions = { 8 }", *c, false);
    EXPECT_EQ(Numbers(c->deactivated), std::vector<int>{5});
    EXPECT_EQ(Numbers(c->inventions), std::vector<int>{8});
}

TEST_F(TechTest, CountryStatementsRoundTrip) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    CCountry* c = Country(23);
    ReadCountryStatements("techapps = { 101 201 } inventions = { 3 } deactivate = { }"
                          " application = { id = { type = 17 id = 7 } project = { type = 17 id = 102 }"
                          " date = { year = 1837 month = may day = 3 } cost = 250.5 progress = 12.5 status = ongoing }"
                          " application = { project = { type = 17 id = 202 } cost = 10 status = halted }",
                          *c, false);
    ASSERT_EQ(c->researchProjects.GetCount(), 2);
    EXPECT_EQ(c->researchProjects.ListItemAt(0)->country, c);
    EXPECT_EQ(c->researchProjects.ListItemAt(1)->id, CObjectId(kIdTypeTechnology, 8));

    CBlockField block;
    WriteCountryTechStatements(block, *c);
    auto* copy = new CBlockField(block);
    const std::string text = WriteText(dir_, KW_country, copy);
    for (const char* part : {"techapps = { 101 201 }", "inventions = { 3 }", "deactivate = { }", "cost = 250 "})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    EXPECT_LT(text.find("techapps"), text.find("inventions"));
    EXPECT_LT(text.find("inventions"), text.find("deactivate"));
    EXPECT_LT(text.find("deactivate"), text.find("application"));

    CCountry* back = Country(24);
    const std::string body = text.substr(text.find('{') + 1, text.rfind('}') - text.find('{') - 1);
    ReadCountryStatements(body, *back, false);
    EXPECT_EQ(Numbers(back->techApps), Numbers(c->techApps));
    EXPECT_EQ(Numbers(back->inventions), Numbers(c->inventions));
    ASSERT_EQ(back->researchProjects.GetCount(), 2);
    CBlockField again;
    WriteCountryTechStatements(again, *back);
    EXPECT_EQ(WriteText(dir_, KW_country, new CBlockField(again)), text);
}

// What one country could hand over to another: the giver knows 101, 102,
// 103, 201, 202 and an id that names no technology.
TEST_F(TechTest, TransferableTechnologies) {
    WriteTechFiles(kSmallArmy);
    LoadTechFiles();
    const auto ids = [](const std::vector<int>& numbers, CObjectIdList& list) {
        list.RemoveAll();
        for (int n : numbers) list.AddTail(CObjectId(kIdTypeTechnology, n));
    };
    CCountry* giver = Country(30);
    ids({101, 102, 103, 201, 202, 999}, giver->techApps);
    CCountry* taker = Country(31);
    struct Case {
        const char* name;
        std::vector<int> known, deactivated;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"knows nothing: only those without requirements", {}, {}, {101, 201}},
        {"what it knows is not offered", {101}, {}, {102, 201}},
        {"every requirement must be known", {101, 102}, {}, {103, 201}},
        {"a deactivated requirement blocks", {101, 102}, {102}, {201}},
        {"a deactivated technology itself is still offered", {201}, {101}, {101, 202}},
        {"knows everything", {101, 102, 103, 201, 202}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ids(c.known, taker->techApps);
        ids(c.deactivated, taker->deactivated);
        CList<CTechnology*>* list = giver->ListTransferableTechs(31);
        std::vector<int> got;
        for (CTechnology* t : *list) got.push_back(t->GetId().id);
        delete list;
        EXPECT_EQ(got, c.expected);
    }
    CList<CTechnology*>* none = giver->ListTransferableTechs(250);
    EXPECT_TRUE(none->IsEmpty());
    delete none;
}

// Known commerce and industry technologies raise the factor by 1/61 each;
// other categories and ids that name nothing leave it.
TEST_F(TechTest, TechCategoryFactorCountsCommerceAndIndustry) {
    WriteTechFiles(kSmallArmy);
    Write("db/tech/commerce_tech.txt",
          "technology = { id = 3 category = commerce area = { id = 30 application = { id = 301 } "
          "application = { id = 302 } } }\n");
    Write("db/tech/industry_tech.txt",
          "technology = { id = 5 category = industry area = { id = 50 application = { id = 501 } } }\n");
    LoadTechFiles();
    CCountry* c = Country(40);
    struct Case {
        std::vector<int> known;
        int counted;
    };
    const Case cases[] = {
        {{}, 0}, {{101, 201}, 0}, {{301}, 1}, {{301, 302, 501, 101}, 3}, {{999, 30, 501}, 1},
    };
    for (const Case& k : cases) {
        c->techApps.RemoveAll();
        for (int n : k.known) c->techApps.AddTail(CObjectId(kIdTypeTechnology, n));
        c->UpdateTechCategoryFactor();
        EXPECT_FLOAT_EQ(c->GetTechCategoryFactor(), (k.counted + 1) / 61.0f) << k.counted;
    }
}

} // namespace
