// The five tech files under db\tech\ (one category each, five areas of four
// applications with costs, times, years, requirements and effects), their
// names in the text database, and the research of the scenario's countries.
#include <string>

#include "Research.h"
#include "WorldGen.h"

namespace {

const char* const kFiles[5] = {"army_tech.txt", "navy_tech.txt", "commerce_tech.txt", "culture_tech.txt",
                               "industry_tech.txt"};
const char* const kCategoryWords[5] = {"army", "navy", "commerce", "culture", "industry"};
const char* const kCategoryNames[5] = {"Army", "Navy", "Commerce", "Culture", "Industry"};
const char* const kAreaNames[5] = {"Doctrine", "Equipment", "Organisation", "Theory", "Practice"};
const char* const kLevelNames[4] = {"Foundations", "Methods", "Advances", "Mastery"};
// Effect commands of the applications, by application index.
const char* const kEffects[4] = {
    "command = { type = prestige value = 1 }",
    "command = { type = leadership value = 2 }",
    "command = { type = literacy value = 1 } command = { type = prestige value = 2 }",
    "command = { type = prestige value = 3 }",
};

std::string Key(int id) { return "TECH_" + std::to_string(id); }

std::string Application(int c, int a, int k) {
    const int id = worldgen::TechApplicationId(c, a, k);
    std::string s = "        application = {\n";
    s += "            id = " + std::to_string(id) + "\n";
    s += "            name = " + Key(id) + "\n";
    s += "            desc = " + Key(id) + "_DESC\n";
    s += "            cost = " + std::to_string(800 + 400 * k + 100 * a) + "\n";
    s += "            time = " + std::to_string(180 + 60 * k) + "\n";
    s += "            pos_offset = 0.1\n            neg_offset = 0.1\n";
    // The first of an area keeps the default year.
    if (k > 0) s += "            year = " + std::to_string(1830 + 6 * k + 2 * a) + "\n";
    if (k > 0) {
        s += "            required = { " + std::to_string(worldgen::TechApplicationId(c, a, k - 1));
        // The last one also needs the second technology of the next area.
        if (k == 3) s += " " + std::to_string(worldgen::TechApplicationId(c, (a + 1) % 5, 1));
        s += " }\n";
    }
    if (k == 2) s += "            chance = 10\n";
    s += std::string("            effects = { ") + kEffects[k] + " }\n";
    s += "        }\n";
    worldgen::addText("tech_names.csv", Key(id),
                      std::string(kCategoryNames[c]) + " " + kAreaNames[a] + " " + kLevelNames[k]);
    worldgen::addText("tech_names.csv", Key(id) + "_DESC",
                      std::string("Level ") + std::to_string(k + 1) + " of " + kCategoryNames[c] + " " +
                          kAreaNames[a] + ".");
    return s;
}

void WriteTechFiles(const worldgen::Writer& w) {
    for (int c = 0; c < 5; ++c) {
        const int cid = worldgen::TechCategoryId(c);
        std::string s = "# " + std::string(kCategoryNames[c]) + " technologies\n";
        s += "technology = {\n";
        s += "    id = " + std::to_string(cid) + "\n";
        s += "    name = " + Key(cid) + "\n    desc = " + Key(cid) + "_DESC\n";
        s += std::string("    category = ") + kCategoryWords[c] + "\n";
        worldgen::addText("tech_names.csv", Key(cid), kCategoryNames[c]);
        worldgen::addText("tech_names.csv", Key(cid) + "_DESC", std::string("The ") + kCategoryWords[c] + " sciences.");
        for (int a = 0; a < 5; ++a) {
            const int aid = worldgen::TechAreaId(c, a);
            s += "    area = {\n";
            s += "        id = " + std::to_string(aid) + "\n";
            s += "        name = " + Key(aid) + "\n        desc = " + Key(aid) + "_DESC\n";
            worldgen::addText("tech_names.csv", Key(aid), std::string(kCategoryNames[c]) + " " + kAreaNames[a]);
            worldgen::addText("tech_names.csv", Key(aid) + "_DESC",
                              std::string(kAreaNames[a]) + " of the " + kCategoryWords[c] + ".");
            for (int k = 0; k < worldgen::kTechApplicationsPerArea; ++k) s += Application(c, a, k);
            s += "    }\n";
        }
        s += "}\n";
        w.file(std::string("db\\tech\\") + kFiles[c], s);
    }
    worldgen::addText("tech_names.csv", "TECH_TRIGG", "Linked events:");
    worldgen::addText("tech_names.csv", "TECH_ALL", "Leads to:");
}

} // namespace

namespace worldgen {

std::string ResearchStatements(int country) {
    // Every country knows the first application of each area of its two
    // favoured categories; some know the second of the first area as well.
    const int c1 = country % 5;
    const int c2 = (country + 2) % 5;
    std::string s = "    techapps = {";
    for (int cat : {c1, c2})
        for (int a = 0; a < 5; ++a) s += " " + std::to_string(TechApplicationId(cat, a, 0));
    const bool further = country % 3 == 0;
    if (further) s += " " + std::to_string(TechApplicationId(c1, 0, 1));
    s += " }\n";
    // Research under way: the next application of the first area.
    const int researching = TechApplicationId(c1, 0, further ? 2 : 1);
    s += "    application = {\n";
    // Every seventh country's project has no id: it is numbered on reading.
    if (country % 7 != 0)
        s += "        id = { type = 17 id = " + std::to_string(100000 + country) + " }\n";
    s += "        project = { type = 17 id = " + std::to_string(researching) + " }\n";
    s += "        date = { year = 1836 month = " + std::string(country % 2 ? "june" : "march") + " day = " +
         std::to_string(country % 30) + " }\n";
    s += "        cost = " + std::to_string(1200 + 10 * (country % 20)) + "\n";
    s += "        progress = " + std::to_string(5 * (country % 40)) + ".250\n";
    s += std::string("        status = ") + (country % 11 == 0 ? "halted" : "ongoing") + "\n";
    s += "    }\n";
    return s;
}

} // namespace worldgen

HALBRENT_WORLDGEN_STEP(120, "technology", WriteTechFiles);
