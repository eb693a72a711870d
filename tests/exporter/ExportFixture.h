// A small hand-made world for the exporter's tests: a game folder of its own
// with the five conversion tables, a few provinces, countries with tags,
// ranks, governments and units, and a recorder of the message boxes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "ai/AIPrefs.h"
#include "core/MessageHooks.h"
#include "core/Parser.h"
#include "core/TextDb.h"
#include "exporter/Exporter.h"
#include "military/Alliance.h"
#include "military/Army.h"
#include "military/DiplomacyLists.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Relation.h"
#include "military/War.h"
#include "platform/Files.h"
#include "platform/System.h"
#include "world/Country.h"
#include "world/Harbour.h"
#include "world/Party.h"
#include "world/Pop.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"
#include "world/Rankings.h"

namespace halbrent::test {

// Builds a small game world in a temporary game folder, runs an export over it and hands the
// results back for checking. SetUp installs the global hooks and arrays that the builders rely on;
// a test then writes tables and places provinces, countries and units, and Export keeps copies of
// the exporter's records beside the text it returns. Countries and provinces point at units and
// parties that the fixture itself holds, so TearDown has to take the world apart in a fixed order.
class ExportFixture : public ::testing::Test {
protected:
    void SetUp() override {
        oldFolder = platform::gameFolder();
        platform::setGameFolder(dir.path());
        ResetProvinceHooks();
        ResetMessageHooks();
        today = CDate(0, 0, 1850);
        // The hook hands out the address of the member, so a test that changes today moves the
        // game date at once. It captures this and must be reset before the fixture goes.
        MessageHooks().currentDate = [this] { return &today; };
        InstallAiPrefs();
        CreateProvinceArray();
        InstallUnitListHooks();
        boxes.clear();
        // Boxes are collected instead of shown; a test reads them to see whether an export
        // complained.
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r.text);
            return platform::BoxAnswer::Ignore;
        });
        // The counter outlives a fixture, so without this the team ids would depend on which tests
        // ran before.
        ResetTechTeamIdCounter();
        for (const char* const* t = kTexts; *t; t += 2)
            CTextDb::Instance().Insert(t[0], new std::string(t[1]));
        CTextDb::Instance().Insert("JANUARY", new std::string("January"));
    }
    void TearDown() override {
        // The countries' lists hold plain pointers to units that the fixture owns, so they are
        // emptied before units.clear() destroys those units.
        for (int i = 0; i < kCountryCount; ++i)
            if (CCountry* c = GetCountryByIndex(i)) c->units.RemoveAll();
        units.clear();
        ClearWorldDiplomacy();
        ClearCountryRankings();
        // Goes before ResetProvinceHooks, while the deleteUnitList that matches the lists made by
        // newUnitList is still installed.
        DestroyProvinceArray();
        DestroyAllCountries();
        SetAiPrefsFactory(nullptr);
        ResetProvinceHooks();
        ResetMessageHooks();
        CTextDb::Unload();
        platform::setMessageBoxHandler(nullptr);
        platform::setGameFolder(oldFolder);
    }

    // Province unit lists as plain vectors of units.
    struct UnitVector {
        std::vector<CUnit*> units;
    };
    // CUnitList serves only as an opaque handle here: what lies behind it is a UnitVector. Unit()
    // makes the same cast, so the two must change together.
    static void InstallUnitListHooks() {
        CProvinceHooks& h = ProvinceHooks();
        h.newUnitList = [] { return reinterpret_cast<CUnitList*>(new UnitVector()); };
        h.deleteUnitList = [](CUnitList* l) { delete reinterpret_cast<UnitVector*>(l); };
        h.forEachUnit = [](CUnitList* l, const std::function<void(CUnit*)>& f) {
            for (CUnit* u : reinterpret_cast<UnitVector*>(l)->units) f(u);
        };
    }

    void Write(const std::string& rel, const std::string& text) { dir.write(rel, platform::toCrLf(text)); }
    // The five tables; empty texts leave a table out.
    void Tables(const std::string& tech, const std::string& provinces, const std::string& countries,
                const std::string& teams = "", const std::string& dead = "") {
        if (!tech.empty()) Write("db/hal2kesTech.csv", tech);
        if (!provinces.empty()) Write("db/hal2kesProvince.csv", provinces);
        if (!countries.empty()) Write("db/hal2kescountry.csv", countries);
        if (!teams.empty()) Write("db/techteams.csv", teams);
        if (!dead.empty()) Write("db/deadTechTeams.csv", dead);
    }
    // Province rows "s;t1;t2;" for s = 0..n-1 where targets[s] lists them.
    static std::string ProvinceRows(const std::vector<std::vector<int>>& targets) {
        // Each row closes with a semicolon, with or without targets: {{}, {101}} gives "p0;" and
        // "p1;101;".
        std::string s;
        for (size_t i = 0; i < targets.size(); ++i) {
            s += "p" + std::to_string(i);
            for (int t : targets[i]) s += ";" + std::to_string(t);
            s += ";\n";
        }
        return s;
    }

    CProvince* Land(int id, bool coastal = false) {
        CProvince* p = GetProvince(id);
        p->number = id;
        p->SetTypeAndId(kIdTypeProvince, id);
        p->topology = 0;
        p->coastal = coastal ? 1 : 0;
        p->railroadLevel = 1;
        p->SetName(("Prov" + std::to_string(id)).c_str());
        return p;
    }
    // Runs Land first, so on a province that already exists it also sets coastal back to 0 and the
    // railroad to 1.
    CProvince* Sea(int id) {
        CProvince* p = Land(id);
        p->topology = 5;
        return p;
    }
    // An index that already has a country is reused, not created twice. Ranks count from 0, so
    // totalRank 0 is the first place.
    CCountry* Country(int index, const char* tag, int totalRank, int industryRank = 50) {
        CCountry* c = GetCountryByIndex(index);
        if (!c) c = CCountry::Create(index);
        c->tag = tag;
        c->SetName(tag);
        c->GetRelationTable()->Init();
        SetRankingEntry(RANKING_TOTAL, totalRank, index, 0.0f);
        SetRankingEntry(RANKING_INDUSTRY, industryRank, index, 0.0f);
        return c;
    }
    // Nothing is removed from an earlier owner's list, so a province should be given away once.
    void Own(CCountry* c, int province) {
        GetProvince(province)->SetOwner(c);
        GetProvince(province)->SetController(c);
        c->nationalProvinces.AddTail(province);
    }
    CPop* AddPop(int province, int type, float size, int culture = 1) {
        auto* pop = new CPop(type);
        pop->SetCulture(culture);
        pop->SetSize(size);
        GetProvince(province)->AddPop(pop);
        return pop;
    }
    CDivision* Division(CUnit* unit, const char* name, int type, int extra, int model = 0) {
        // The type picks the class: 0 to 3 make a land division, 4 and above a naval one.
        CDivision* d = type < 4 ? static_cast<CDivision*>(new CLandDivision) : new CNavalDivision;
        d->SetName(name);
        d->type = type;
        d->extra = extra;
        d->model = model;
        d->strength = 80.0f;
        d->organisation = 30.0f;
        d->experience = 2.5f;
        unit->AddDivision(d);
        return d;
    }
    template <class U> U* Unit(CCountry* c, int province, const char* name) {
        auto owned = std::make_unique<U>(c);
        U* u = owned.get();
        u->owner = c;
        u->province = province;
        u->SetName(name);
        c->units.AddTail(u);
        CProvince* p = GetProvince(province);
        // The province's list is made with its first unit. Units are appended, so the order of the
        // Unit() calls is the order in the province, and tests about the last army there depend on
        // it.
        if (!p->units) p->units = ProvinceHooks().newUnitList();
        reinterpret_cast<UnitVector*>(p->units)->units.push_back(u);
        units.push_back(std::move(owned));
        return u;
    }
    CParty* Party(CCountry* c, int ideology, int economic, int war) {
        // The country gets a plain pointer. The parties are not cleared in TearDown, so they
        // outlive the countries that refer to them.
        parties.push_back(std::make_unique<CParty>());
        CParty* p = parties.back().get();
        p->ideology = ideology;
        p->economicPolicy = economic;
        p->warPolicy = war;
        c->rulingPartyObject = p;
        return p;
    }
    void SetFlag(CCountry* c, const char* flag, int value) { AiPrefsOf(*c)->GetFlags().Set(flag, value); }

    // Runs an export into "scenarios\exported games\<name>.zug" and gives
    // back the file with LF line ends ("" when none was written).
    std::string Export(uint32_t seed = 7, const std::string& name = "out") {
        const std::string path = std::string(kExportFolder) + "\\" + name + ".zug";
        platform::createDirectories(kExportFolder);
        // The constructor does the whole export; the records are copied out because the exporter
        // ends with this function.
        CExporter exporter(path, seed);
        records = exporter.GetCountryRecords();
        provinceRecords = exporter.GetProvinceRecords();
        auto text = platform::readTextFile(path);
        return text ? *text : std::string();
    }
    // The pointer leads into records, which the next Export replaces: fetch it again after each
    // export. Null when no record has the tag.
    const ExportCountryRecord* Record(const std::string& tag) const {
        for (const ExportCountryRecord& r : records)
            if (r.tag == tag) return &r;
        return nullptr;
    }
    // The country block of a tag ("" when it is not written).
    static std::string Block(const std::string& text, const std::string& tag) {
        const size_t at = text.find("\tTag = " + tag + "  \n");
        if (at == std::string::npos) return "";
        // Without a closing line end is npos, and the block then runs to the end of the text.
        const size_t end = text.find("\n } \n", at);
        return text.substr(at, end - at);
    }

    // Key and text alternate, and SetUp walks them in steps of two up to the null, so an entry
    // without its partner would shift all that follow.
    static constexpr const char* kTexts[] = {
        "zr_national_arsenal", "National Arsenal", "zr_arsenal", " Arsenal",
        "zr_national_small_arms", " Small Arms", "zr_small_arms", " Arms",
        "zr_motors", " Motors", "zr_tanks", " Tanks", "zr_guns", " Guns",
        "zr_engineering", " Engineering", "zr_naval_engineering", " Naval Works",
        "zr_dock_yards", " Docks", "zr_naval_yards", " Yards",
        "zr_aircraft_company", " Aircraft", "zr_aeronautics", " Aeronautics",
        "zr_aircraft", " Planes", "zr_heavy_engineering", " Heavy", "zr_oil", " Oil",
        "zr_general", "General ", "zr_General", "General ",
        "zr_field_marshall", "Marshal ", "zr_commodore", "Commodore ",
        "zr_rear_admiral", "Rear Admiral ", "zr_admiral", "Admiral ",
        "zr_wing_commander", "Wing Commander ", "zr_squadron_leader", "Squadron Leader ",
        nullptr};

    TempDir dir;
    std::filesystem::path oldFolder;
    // Day and month count from 0: CDate(0, 0, 1850) is January 1, 1850.
    CDate today;
    std::vector<std::string> boxes;
    std::vector<std::unique_ptr<CUnit>> units;
    std::vector<std::unique_ptr<CParty>> parties;
    std::vector<ExportCountryRecord> records;
    std::map<int, ExportProvinceRecord> provinceRecords;
};

} // namespace halbrent::test
