// The province project tables: db\economy\projects-cost.txt (a price block
// per project kind) and db\economy\projects-time.txt (days per kind).
#include <string>

#include "WorldGen.h"

namespace {

struct ProjectRow {
    const char* kind;
    int days;
    const char* price; // the body of the price block
};

// Colonial buildings are cheap and quick; railroads and naval bases take the
// industry's goods. The fort's days are scaled by land_fort in owned land.
constexpr ProjectRow kProjects[6] = {
    {"coaling_station", 180, "cash = 2000.000 coal = 10.000 lumber = 10.000"},
    {"mission", 120, "cash = 1000.000 paper = 2.000"},
    {"fort", 365, "cash = 3000.000 cement = 20.000 steel = 10.000"},
    {"trade_post", 90, "cash = 1500.000 lumber = 5.000"},
    {"railroad", 200, "cash = 5000.000 steel = 40.000 lumber = 20.000 cement = 10.000"},
    {"naval_base", 300, "cash = 8000.000 steel = 30.000 cement = 30.000"},
};

} // namespace

HALBRENT_WORLDGEN_STEP(205, "project tables", [](const worldgen::Writer& w) {
    std::string cost = "# the price of each province project\n";
    std::string time = "# the days each province project takes\n";
    for (const ProjectRow& p : kProjects) {
        cost += std::string(p.kind) + " = { " + p.price + " }\n";
        time += std::string(p.kind) + " = " + std::to_string(p.days) + "\n";
    }
    w.file("db\\economy\\projects-cost.txt", cost);
    w.file("db\\economy\\projects-time.txt", time);

    // The notices of finished projects and the hover texts of constructions.
    worldgen::addText("newtext.csv", "FB_CS", "A coaling station has been built");
    worldgen::addText("newtext.csv", "FB_MS", "A mission has been founded");
    worldgen::addText("newtext.csv", "FB_LF", "A fort has been built");
    worldgen::addText("newtext.csv", "FB_TP", "A trade post has been opened");
    worldgen::addText("newtext.csv", "FB_RR", "A railroad has been completed");
    worldgen::addText("newtext.csv", "FB_NB", "A naval base has been completed");
    worldgen::addText("newtext.csv", "CONSTRUCTIONREMAIN", "%d months remain");
    worldgen::addText("newtext.csv", "CONSTRUCTIONREMAIN2", "Less than a month remains");
});
