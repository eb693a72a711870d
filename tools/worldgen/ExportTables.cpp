// The exporter's conversion tables under db\ (hal2kesTech.csv,
// hal2kesProvince.csv, hal2kescountry.csv, techteams.csv and
// deadTechTeams.csv), the folder of exported games and the texts of the
// research team names.
#include "Research.h"
#include "WorldGen.h"

#include <filesystem>
#include <string>

namespace {

const char* const kTags[194] = {
#include "world/CountryTagList.inc"
};

constexpr int kSourceProvinces = 2864; // rows 0..2863

void WriteExportTables(const worldgen::Writer& w) {
    // Technologies: every generated application maps to one or two target
    // ids; the invention events below 1000 to one; then the marker row and
    // the flag rows of the doctrine flags the research teams test.
    std::string tech;
    for (int c = 0; c < 5; ++c)
        for (int a = 0; a < 5; ++a)
            for (int k = 0; k < worldgen::kTechApplicationsPerArea; ++k) {
                const int id = worldgen::TechApplicationId(c, a, k);
                tech += std::to_string(id) + ";" + std::to_string(5000 + id % 1000);
                if (k % 2) tech += ";" + std::to_string(9000 + c * 10 + a);
                tech += ";\n";
            }
    for (int event = 101; event < 1000; event += 10)
        tech += std::to_string(event) + ";" + std::to_string(7000 + event) + ";\n";
    tech += "10001658;flags follow;\n";
    const char* const kFlags[] = {"flg_Firepower", "flg_Grandbattle", "flg_Superiorfire",
                                  "flg_mobility",  "flg_Humanwave",   "flg_Spearhead"};
    int flagTarget = 8100;
    for (const char* flag : kFlags) tech += std::string(flag) + ";" + std::to_string(flagTarget++) + ";\n";
    w.file("db\\hal2kesTech.csv", tech);

    // Provinces: one row per source id from 0. Every 97th row is empty,
    // every 41st shares its target with the next row, every 13th has a
    // second target of its own, and row 2609 leads to target 2609 (never
    // written by the exporter).
    std::string prov;
    for (int s = 0; s < kSourceProvinces; ++s) {
        prov += "p" + std::to_string(s);
        if (s != 0 && s % 97 != 0) {
            const int first = s % 41 == 1 && s > 1 ? s - 1 : s;
            prov += ";" + std::to_string(first);
            if (s % 13 == 0) prov += ";" + std::to_string(3000 + s);
        }
        prov += ";\n";
    }
    w.file("db\\hal2kesProvince.csv", prov);

    // Countries: most tags keep their own; a few merge into a neighbour's
    // tag, every 29th stays unmapped, "RUS" follows its government.
    std::string countries;
    for (int i = 0; i < 194; ++i) {
        const std::string tag = kTags[i];
        if ((i + 1) % 29 == 0 && tag != "RUS") continue;
        std::string target = tag;
        if (tag == "BAY" || tag == "PRU") target = "GER";
        if (tag == "SCO" || tag == "WAL") target = "ENG";
        countries += tag + ";" + target + ";\n";
    }
    countries += "REB;REB;\n";
    w.file("db\\hal2kescountry.csv", countries);

    // Research team names for a few target tags: names and pictures, some
    // pictures "unknown" (the generated one stays), each row closed by "x".
    std::string teams;
    teams += "ENG;Royal Arsenal;eng_arsenal;Admiralty Board;unknown;Albion Small Arms;eng_arms;x\n";
    teams += "GER;Reich Arsenal;ger_arsenal;General Staff;ger_staff;unknown;unknown;x\n";
    teams += "FRA;Arsenal de France;unknown;x\n";
    w.file("db\\techteams.csv", teams);

    // The rebels' teams, by id ranges; the second range is backwards and
    // gives none.
    w.file("db\\deadTechTeams.csv", "REB;16001;16012;\nREB;16100;16099;\n");

    std::filesystem::create_directories(w.options().out / "scenarios" / "exported games");

    const char* const kTeamTexts[][2] = {
        {"zr_national_arsenal", "National Arsenal"},
        {"zr_arsenal", " Arsenal"},
        {"zr_national_small_arms", " Small Arms Works"},
        {"zr_small_arms", " Small Arms"},
        {"zr_motors", " Motors"},
        {"zr_tanks", " Tank Works"},
        {"zr_guns", " Gun Works"},
        {"zr_engineering", " Engineering"},
        {"zr_naval_engineering", " Naval Engineering"},
        {"zr_dock_yards", " Dock Yards"},
        {"zr_naval_yards", " Naval Yards"},
        {"zr_aircraft_company", " Aircraft Company"},
        {"zr_aeronautics", " Aeronautics"},
        {"zr_aircraft", " Aircraft"},
        {"zr_heavy_engineering", " Heavy Engineering"},
        {"zr_oil", " Oil Company"},
        {"zr_general", "General "},
        {"zr_General", "General "},
        {"zr_field_marshall", "Field Marshal "},
        {"zr_commodore", "Commodore "},
        {"zr_rear_admiral", "Rear Admiral "},
        {"zr_admiral", "Admiral "},
        {"zr_wing_commander", "Wing Commander "},
        {"zr_squadron_leader", "Squadron Leader "},
    };
    for (const auto& t : kTeamTexts) worldgen::addText("extra_txt.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(650, "export tables", WriteExportTables);
