// The tutorial: chapter 1 becomes a tutorial scenario (the flag and the
// script's name in its header, an alliance the script checks) and
// db\tutorial.csv walks the player through every command of the script
// table, each with its arguments. Provinces come from the chapter's own
// country (index 30): its capital, where its first army stands, where its
// fleet lies.
#include <cctype>
#include <string>
#include <vector>

#include "WorldGen.h"

namespace {

constexpr const char* kChapter = "Tutorial/Chapter1.zug";
constexpr const char* kTag = "GER";    // the chapter's country, index 30
constexpr const char* kAlly = "NGF";   // allied in the chapter
constexpr const char* kEnemy = "SGF";  // the war the script declares
constexpr const char* kSuitor = "BAD"; // the alliance offer and the marriage
constexpr const char* kClaim = "BAY";

// The chapter country's block, or "".
std::string CountryBlock(const std::string& scenario) {
    const std::string start = std::string("country = {\n    tag = ") + kTag + "\n";
    const size_t at = scenario.find(start);
    if (at == std::string::npos) return {};
    const size_t end = scenario.find("\ncountry = {", at + start.size());
    return scenario.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The number written right after the first `key` that has one, looking only
// past the first `after` when that is given; `fallback` when there is none.
int Number(const std::string& block, const std::string& after, const std::string& key, int fallback) {
    size_t from = 0;
    if (!after.empty()) {
        from = block.find(after);
        if (from == std::string::npos) return fallback;
        from += after.size();
    }
    for (size_t at = block.find(key, from); at != std::string::npos; at = block.find(key, at + 1)) {
        const size_t digits = at + key.size();
        size_t end = digits;
        while (end < block.size() && std::isdigit(static_cast<unsigned char>(block[end])))
            ++end;
        if (end > digits) return std::stoi(block.substr(digits, end - digits));
    }
    return fallback;
}

struct SPlaces {
    int capital = 167;
    int army = 167;  // where the first army stands
    int fleet = 186; // where the fleet lies
};

SPlaces FindPlaces(const std::string& block) {
    SPlaces p;
    if (block.empty()) return p;
    p.capital = Number(block, "", "\n    capital = ", p.capital);
    p.army = Number(block, "landunit = {", "location = ", p.capital);
    p.fleet = Number(block, "navalunit = {", "location = ", p.capital);
    return p;
}

std::string Line(const std::string& command, int flag = 0, int value = 0,
                 const std::vector<std::string>& args = {}) {
    std::string s = command + ";" + std::to_string(flag) + ";" + std::to_string(value) + ";0";
    for (const std::string& a : args)
        s += ";" + a;
    return s + "\n";
}

std::string Script(const SPlaces& p) {
    const std::string n = std::to_string(p.army), cap = std::to_string(p.capital);
    std::string s = "command;flag;value;value2;arguments\n";
    s += Line("StopTime");
    s += Line("GameSpeed", 0, 3);
    s += Line("LockScroll");
    s += Line("DisableButtons", 0, 0, {"BUTTON_MERGE", "BUTTON_SPLIT_ARMY"});
    s += Line("CenterMap", 0, p.capital);
    s += Line("ShowMessage", 0, 0, {"TUTORIAL_WELCOME"});
    s += Line("AddMessage", 0, 0, {"TUTORIAL_NOTE"});
    s += Line("AddArrowsPos", 0, 0, {"400", "300", "700", "120"});
    s += Line("WaitForScroll", 0, 3);
    s += Line("RemoveArrows");
    // The game start selects the capital: the first click asked for is on
    // the fleet's port.
    s += Line("AddArrowsPid", 0, 0, {std::to_string(p.fleet)});
    s += Line("IsProvinceSelected", 0, p.fleet);
    s += Line("RemoveArrows");
    s += Line("SetProvinceIW", 0, 0, {cap});
    s += Line("IsIW", 0, 5);
    s += Line("RemoveMessage");
    s += Line("WeControl", 0, p.capital);
    s += Line("CheckForCities", 1);
    s += Line("AlwaysSuccess", 0, 0, {cap});
    s += Line("StartTime");
    s += Line("SelectArmy", 0, p.army);
    s += Line("ArmySelected", 0, 1);
    s += Line("CheckForArmies", 0, 1);
    s += Line("ArmyIn", 0, p.army);
    s += Line("CheckNumArmies", 0, 1);
    s += Line("CheckNumNavies", 0, 1);
    s += Line("FleetIn", 0, p.fleet);
    s += Line("EnableCavalry");
    s += Line("DisableSelections");
    s += Line("EnableButtons", 0, 0, {"BUTTON_MERGE", "BUTTON_SPLIT_ARMY"});
    s += Line("AddArrows", 0, 0, {"BUTTON_PAUSE"});
    s += Line("IsButtonPress", 0, 0, {"BUTTON_PAUSE", "BUTTON_ZOOM_IN"});
    s += Line("RemoveArrows");
    s += Line("BuildArmy", 0, 0, {cap});
    s += Line("FinishBuild");
    s += Line("CheckMilAlliance", 0, 0, {kAlly});
    s += Line("OfferAlliance", 0, 0, {kSuitor});
    s += Line("OfferRoyalMarriage", 0, 0, {kSuitor});
    s += Line("TerritorialClaim", 0, 0, {kClaim});
    s += Line("DeclareWar", 0, 0, {kEnemy});
    s += Line("CheckWar");
    s += Line("NoEnemyIn", 0, p.capital);
    s += Line("ShowMessage", 0, 0, {"TUTORIAL_FLEET"});
    s += Line("FleetSelected", 0, 1);
    s += Line("CheckIfAnyLoadedUnits");
    s += Line("ShowMessage", 0, 0, {"TUTORIAL_END"});
    s += Line("EndTutorial");
    return s;
}

void WriteTutorial(const worldgen::Writer& w) {
    std::string chapter = w.readBack(kChapter);
    const SPlaces places = FindPlaces(CountryBlock(chapter));
    w.file("db\\tutorial.csv", Script(places));
    if (chapter.empty()) return;
    const std::string flag = "\n    tutorial = no\n";
    if (const size_t at = chapter.find(flag); at != std::string::npos)
        chapter.replace(at, flag.size(),
                        "\n    tutorial = yes\n    tutorialfile = \"db\\tutorial.csv\"\n");
    // The chapter's country starts allied with its neighbour.
    const std::string global = "\nglobaldata = {\n";
    if (const size_t at = chapter.find(global); at != std::string::npos) {
        const size_t line = chapter.find("enddate", at);
        const size_t end = line == std::string::npos ? std::string::npos : chapter.find('\n', line);
        if (end != std::string::npos)
            chapter.insert(
                end + 1,
                std::string("alliance = {\n    id = { type = 4712 id = 9001 }\n    name = \"\"\n"
                            "    defensive = no\n    exception = MIN\n    participant = { ") +
                    kTag + " " + kAlly +
                    " }\n    startdate = { year = 1835 month = january day = 0 }\n"
                    "    expirydate = { year = 1900 month = january day = 0 }\n}\n");
    }
    w.file("Tutorial\\Chapter1.zug", chapter);
}

void AddTutorialTexts() {
    const char* texts[][2] = {
        {"TUTORIAL_WELCOME_NAME", "Welcome"},
        {"TUTORIAL_WELCOME_DESC",
         "This tutorial shows the map, your armies and your fleet. Close this box to go on."},
        {"TUTORIAL_NOTE_NAME", "The map"},
        {"TUTORIAL_NOTE_DESC",
         "Scroll the map three times with the arrow keys, then click the port where your fleet lies."},
        {"TUTORIAL_FLEET_NAME", "The fleet"},
        {"TUTORIAL_FLEET_DESC", "Select your fleet and bring your army aboard."},
        {"TUTORIAL_END_NAME", "Well done"},
        {"TUTORIAL_END_DESC", "You have finished the first chapter."},
    };
    for (const auto& t : texts)
        worldgen::addText("newtext.csv", t[0], t[1]);
}

} // namespace

HALBRENT_WORLDGEN_STEP(36, "tutorial texts", [](const worldgen::Writer&) { AddTutorialTexts(); });
// After the front-end games (901), which write the chapters.
HALBRENT_WORLDGEN_STEP(902, "tutorial", WriteTutorial);
