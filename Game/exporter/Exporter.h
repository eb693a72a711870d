// The exporter: writes the running game as a scenario of another strategy
// game, set in January 1936, in that game's brace-and-keyword text. The whole
// export runs inside the constructor of CExporter; it reads the game and
// changes nothing of it (populations and industry scores recounted on the way
// are put back, random draws come from a generator of its own).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class CCountry;
class CDivision;
class CRelation;
class CUnit;

// The program's generator formula on a state of the exporter's own.
class ExportRandom {
public:
    explicit ExportRandom(uint32_t seed) : m_State(seed) {}
    int Next() {
        m_State = m_State * 214013u + 2531011u;
        return static_cast<int>((m_State >> 16) & 0x7FFF);
    }

private:
    uint32_t m_State;
};

struct ExportDivisionRecord {
    ExportDivisionRecord() = default;
    explicit ExportDivisionRecord(const CDivision& division);

    std::string name;
    int model = 0;
    int type = 25;
    int extra = 0;
    float strength = 0.0f;
    float organisation = 0.0f;
    float morale = 0.0f;
    float experience = 0.0f;

    void Write(std::string& out, ExportRandom& random) const;
};

struct ExportUnitRecord {
    ExportUnitRecord() = default;
    ExportUnitRecord(const CUnit& unit, int location);

    std::string kind; // "landunit" or "navalunit"
    std::string name;
    int location = 0;
    int previous = 0;
    std::vector<ExportDivisionRecord> divisions;

    void Write(std::string& out, ExportRandom& random) const;
};

struct ExportProvinceRecord {
    int location = 0;
    int source = 0;
    int navalBase = 0;
    int landFort = 0;
    int points = 0;
    float infrastructure = 0.0f;
    float manpower = 0.0f;
    float industrialCapacity = 0.0f;
};

class ExportTechTeam {
public:
    // Takes the next slot number; a skill of 0 becomes 1.
    ExportTechTeam(std::string name, int skill, std::vector<std::string> researchTypes,
                   std::string picture);
    // Takes the next slot number and builds nothing.
    static void SkipSlot();
    // Starts the slot numbers of a country's teams at 0.
    static void ResetSlots();

    // The tech team block; the name and picture may come from the names table
    // of the target tag. Takes the next team id.
    void Write(std::string& out, const std::map<std::string, std::vector<std::string>>& names,
               const std::string& tag) const;

    std::string name;
    int skill = 1;
    std::vector<std::string> researchTypes;
    std::string picture;
    int slot = 0;
};

// The program-wide tech team id counter: 17000 at start, one more for every
// team written, never reset by an export.
int NextTechTeamId();
int PeekTechTeamId();
// Back to 17000 (tests).
void ResetTechTeamIdCounter();

struct ExportCountryRecord {
    std::string tag;
    std::set<int> ownedProvinces;
    std::set<int> nationalProvinces;
    std::set<int> controlledProvinces;
    std::set<int> technologies;
    std::vector<ExportUnitRecord> units;
    std::vector<const CRelation*> relations;
    int democratic = 0;
    int politicalLeft = 0;
    int freedom = 0;
    int freeMarket = 0;
    int professionalArmy = 0;
    int defenseLobby = 0;
    int interventionism = 0;
    std::map<std::string, std::string> tagTable;
    float manpower = 0.0f;
    float oil = 0.0f;
    float supplies = 0.0f;
    float rareMaterials = 0.0f;
    float metal = 0.0f;
    float energy = 0.0f;
    float money = 0.0f;
    int capital = 0;
    bool major = false;
    bool noProvinces = false;
    float dissent = 0.0f;
    std::vector<ExportTechTeam> techTeams;
    int war = 0;
    std::set<std::string> combatTargets;

    void WriteRelation(const CRelation& relation, std::string& out) const;
};

class ExportAllianceTable {
public:
    ExportAllianceTable();
    void SetTagTable(const std::map<std::string, std::string>& table) { m_TagTable = table; }
    void AddAlliance(const std::string& name, const CCountry& leader,
                     const std::set<std::string>& exportedTags);
    const std::map<std::string, std::vector<std::string>>& GetAlliances() const {
        return m_Alliances;
    }

private:
    std::string Target(const CCountry& country) const;

    std::map<std::string, std::vector<std::string>> m_Alliances;
    std::map<std::string, bool> m_Assigned;
    std::map<std::string, std::string> m_TagTable;
};

// The parsed conversion tables of db\ (each row read on its own).
struct ExportTables {
    std::map<int, std::vector<int>> technologies;
    std::map<std::string, std::vector<int>> flagTechnologies;
    std::vector<std::vector<int>> provinceTargets; // source province id -> targets
    std::map<std::string, std::string> tags;
    std::map<std::string, std::vector<std::string>> techTeamNames;
    struct DeadTeams {
        int first = 0;
        int last = 0;
    };
    std::vector<DeadTeams> deadTeams;

    // The five files; a missing one is reported by the table reader and
    // reads as empty. A row that breaks its layout is reported and passed
    // over.
    void ReadTechnologies(const char* path);
    void ReadProvinces(const char* path);
    void ReadCountries(const char* path);
    void ReadTechTeams(const char* path);
    void ReadDeadTechTeams(const char* path);
};

class CExporter {
public:
    // Exports the running game to the game path: written to a temporary
    // file beside it and renamed when complete. A failure is shown to the
    // player and leaves no file. The seed starts the exporter's own
    // generator; without one it is taken from the shared generator's state
    // (read, not drawn).
    explicit CExporter(const std::string& path);
    CExporter(const std::string& path, uint32_t seed);
    ~CExporter();
    CExporter(const CExporter&) = delete;
    CExporter& operator=(const CExporter&) = delete;

    bool Succeeded() const { return m_Succeeded; }

    // The tables and results (tests).
    const ExportTables& GetTables() const { return m_Tables; }
    const std::vector<ExportCountryRecord>& GetCountryRecords() const { return m_Records; }
    const std::map<int, ExportProvinceRecord>& GetProvinceRecords() const {
        return m_ProvinceRecords;
    }

private:
    void Run(const std::string& path, uint32_t seed);
    void ReadTables();
    void CollectColonialClaims();
    void BuildProvinceRecords();
    void ConvertCountries();
    ExportCountryRecord ConvertForExport(CCountry& country);
    void ConvertUnits(CCountry& country, ExportCountryRecord& record);
    void GenerateTechTeams(CCountry& country, ExportCountryRecord& record);
    void BuildAlliances();
    void WriteHeader();
    void WriteSelectableCountries();
    void WriteGlobalData();
    void WriteWars();
    void WriteMap();
    void WriteProvinces();
    void WriteCountries();
    bool IsRelationExported(const CRelation& relation) const;

    // Lookups that never insert.
    std::string Target(const CCountry& country) const;
    std::string Target(const std::string& sourceTag) const;
    const std::vector<int>& Row(int sourceProvince) const;
    std::string OwnerOf(int target) const;
    std::string ControllerOf(int target) const;
    float IndustryScoreOf(CCountry& country);

    ExportRandom m_Random{0};
    float m_WorldPopulation = 0.0f;
    float m_IndustryScale = 1900.0f;
    float m_WorldIndustry = 0.0f;
    std::map<int, std::string> m_ProvinceOwners;
    std::set<int> m_ClaimedProvinces;
    std::map<int, std::string> m_ProvinceControllers;
    std::map<std::string, std::vector<int>> m_ColonialClaims;
    ExportTables m_Tables;
    std::vector<ExportCountryRecord> m_Records;
    std::map<int, ExportProvinceRecord> m_ProvinceRecords;
    std::set<std::string> m_ExportedTags;
    std::map<std::string, std::vector<ExportDivisionRecord>> m_AirDivisions;
    std::map<std::string, std::vector<int>> m_Occupied; // occupier tag -> provinces
    std::map<const CCountry*, float> m_IndustryScores;
    ExportAllianceTable m_Alliances;
    std::string m_Out;
    bool m_Succeeded = false;
};

// The folder of exported games.
constexpr const char* kExportFolder = "scenarios\\exported games";
// The export of the options menu and the game-end screen: the name the save
// dialog returned (its extension dropped) becomes "<folder>\<name>.zug". A
// name that would leave the folder, or a failed write, is shown to the
// player. True when the file was written.
bool ExportRunningGame(const std::string& name);
// The proposed name "<country>_<year>_<month>_<day>" for the player's country.
std::string ProposeExportName();
// Names between double quotes: a double quote becomes an apostrophe.
std::string QuoteSafe(const std::string& text);
