// Technologies: five categories (army, navy, commerce, culture, industry),
// each of five areas holding the technologies ("applications") that a
// country researches. The tables are read from the five tech files at every
// game start and freed at teardown; every category, area and technology is a
// typed object of type 17 found by its id. A country's running research is a
// list of CTechProject records, written in its save block.
#pragma once

#include "core/Date.h"
#include "core/IdTable.h"
#include "core/List.h"
#include "core/NamedObject.h"
#include "core/ObjectId.h"
#include "world/CommandList.h"

#include <string>

class CBlockField;
class CCountry;
class CFieldDescriptor;
class CParser;
class CTechnology;

inline constexpr int16_t kIdTypeTechnology = 17;
inline constexpr int kTechCategoryCount = 5;
inline constexpr int kTechAreasPerCategory = 5;
inline constexpr int kTechDefaultYear = 1830;

// Categories, in the order of the tech files.
enum TechCategoryType : int {
    TECH_ARMY = 0,
    TECH_NAVY = 1,
    TECH_COMMERCE = 2,
    TECH_CULTURE = 3,
    TECH_INDUSTRY = 4,
};

// Answers of TechAppStatus.
enum TechStatus : int {
    TECH_AVAILABLE = 0,
    TECH_KNOWN = 1,
    TECH_DEACTIVATED = 2,
    TECH_REQUIREMENT_MISSING = 5,
    TECH_YEAR_NOT_REACHED = 8,
};

// Technology schools (the country's establishment) that set the offer quotas.
enum TechSchool : int {
    SCHOOL_NAVAL_INDUSTRIAL = 0,
    SCHOOL_ARMY_INDUSTRIAL = 1,
    SCHOOL_BANKER_SCIENCE = 2,
    SCHOOL_INDUSTRIALIST_SCIENCE = 3,
    SCHOOL_TRADITIONAL_ACADEMIC = 4,
    SCHOOL_RADICAL_ACADEMIC = 5,
};

using CTechIdList = CList<CObjectId>;

// What every technology object shares: name, id, description, the list of
// technologies it unlocks and the events linked to it.
class CTechItem : public CTypedIdentified, public CNamedObject {
public:
    CTechItem() = default;
    ~CTechItem() override = default;

    int HandleEvent(CZUEvent*) override { return 0; }
    virtual bool IsApplication() const { return false; }
    const std::string& GetDescription() const { return description; }
    // The block { id = { type = 17 id = n } }: rule data are saved by id.
    CFieldDescriptor* Write() const;

    // The technologies whose required list holds this item's id, built on
    // first use from every loaded technology.
    CTechIdList& GetUnlockedList();
    // The linked events with a line each, under the "TECH_TRIGG" heading;
    // empty for an item that is no technology or has no linked event.
    std::string TriggersText(const CCountry* country) const;

    CTechIdList unlocks;
    CTechIdList triggeredEvents;
    std::string description;
    bool unlocksBuilt = false;

protected:
    // "name" and "desc": the text of the value's key in the text database,
    // or the value itself when the database does not know it.
    void ReadName(const char* value);
    void ReadDescription(const char* value);
    void SetTechId(int number) { SetId(CObjectId(kIdTypeTechnology, number)); }
    // Back to the state before reading: name, description, unlocks, id.
    void ResetItem();
};

class CTechArea;

class CTechnology : public CTechItem {
public:
    CTechnology() = default;
    // Reads the body of an "application" block: 0 at its closing brace, -1
    // when the file ends inside it, -2 on an unknown key (reported).
    int Read(CParser* parser) override;
    bool IsApplication() const override { return true; }

    // Where the simulation runs, applies the effects to the country at once;
    // elsewhere nothing.
    void ApplyEffects(CCountry& country) const;
    // Posts the effects as game messages for the country.
    void PostEffects(CCountry& country) const;

    float cost = 0.0f;
    float time = 0.0f;
    float posOffset = 0.0f;
    float negOffset = 0.0f;
    int categoryType = 0;
    int year = kTechDefaultYear;
    CTechIdList required;
    CCommandList effects;
    CObjectId areaId;
};

class CTechArea : public CTechItem {
public:
    CTechArea() = default;
    ~CTechArea() override;
    int Read(CParser* parser) override;
    // Removes and deletes every technology; the area forgets what it read.
    void Free();

    CList<CTechnology*> applications; // owned, in file order
    int position = 0;
    int categoryType = 0;
};

class CTechCategory : public CTechItem {
public:
    CTechCategory() = default;
    int Read(CParser* parser) override;
    void Free();

    CTechArea areas[kTechAreasPerCategory];
    int areaCount = 0;
    int type = 0;
};

// A country's running research: the technology, the earliest completion
// date, the points needed and spent, and whether it is under way. Its id is
// kept for the messages that name it; it is not entered in the id tables,
// where it would hide the technology of the same number.
class CTechProject {
public:
    explicit CTechProject(CCountry* owner) : country(owner) {}

    // The game date is on or after the project's date and progress >= cost.
    bool IsComplete() const;
    bool IsComplete(const CDate& today) const;

    // Reads the body of a project block: 0 at its closing brace, -1 when the
    // file ends inside it, -2 on an unknown key (reported). A project read
    // without an id gets {17, n}, n the local player's next id number.
    int Read(CParser* parser);
    // { id project date cost progress status }; the cost is written as an
    // integer, truncated toward zero.
    CFieldDescriptor* Write() const;

    CObjectId id;
    CDate date;
    bool ongoing = false;
    float cost = 0.0f;
    float progress = 0.0f;
    CCountry* country = nullptr;
    CTechnology* technology = nullptr;
    // The id the block named, kept when no technology has it so that it is
    // written back unchanged.
    CObjectId technologyId;
};

// ---- The tables

// Category 0..4; null outside.
CTechCategory* GetTechCategory(int index);
// Reads db\tech\army_tech.txt, navy_tech.txt, commerce_tech.txt,
// culture_tech.txt and industry_tech.txt into categories 0..4. A file with
// more than five areas has the rest reported and passed over.
void LoadTechFiles();
// Deletes every technology and returns the categories to their start state.
void FreeTechFiles();
// The technology of the id {17, number}; null for no object or one that is
// not a technology.
CTechnology* FindTechnology(int number);
CTechnology* FindTechnology(const CObjectId& id);

// ---- Availability and offers

// 1 known, 2 deactivated, 8 the year is not reached, 5 a requirement is
// missing, 0 available; the first that holds wins.
int TechAppStatus(const CTechnology& technology, const CCountry& country);
// The available technologies of the category: all of them, or the
// establishment's quota for the category picked area by area. The caller
// owns the list (not the technologies).
CList<CTechnology*>* CollectTechApps(const CTechCategory& category, const CCountry& country, bool all);
// The offer quota of each category type for an establishment and a count of
// known technologies.
void TechQuotas(int establishment, int knownCount, int quota[kTechCategoryCount]);
// 200 - 50 x the countries that know technology n or have had event n,
// divided by a factor of the country's owned provinces; at least 1.
float TechDiscoveryValue(int number, const CCountry* country);
// Effect descriptions, the linked events and the unlocked technologies.
std::string TechAllTooltip(CTechItem& item, const CCountry* country);

// ---- Research

// Starts research of the technology for the country: a new project under
// way with the given id, its cost and date from the technology scaled by the
// country's application modifiers and national value. The country owns it.
CTechProject* StartTechProject(CCountry& country, CTechnology& technology, const CObjectId& id,
                               const CDate& today);
// One day of research: every project in list order takes points from the
// country's research points up to its need, a project behind its schedule
// moves its date one day later, and a complete project adds its technology
// to the known list, applies the effects and is deleted. Answers the number
// of projects completed; each is passed to onComplete when given.
int AdvanceTechProjects(CCountry& country, const CDate& today,
                        void (*onComplete)(CCountry&, CTechnology&) = nullptr);

// ---- Country block statements

// "techapps", "inventions", "deactivate" and "application".
bool IsCountryTechKey(int keyword);
// Reads one of those statements into the country (the statement just read by
// the parser). The id lists append; in a scenario (scenario = true) each id
// this statement added, and only those, has its effects posted: a
// technology's effects, or an invention's. The posted effects run on this
// machine only, and every machine reads the same scenario, so every machine
// posts them. Answers the block reader's result (0, -1 or -2).
int ReadCountryTechStatement(CParser& parser, CCountry& country, bool scenario);
// Appends "techapps", "inventions", "deactivate" and one "application" per
// project, in that order.
void WriteCountryTechStatements(CBlockField& block, const CCountry& country);
