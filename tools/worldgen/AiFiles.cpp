// The AI preference files: "ai\default.ai", which every country reads first
// and which names every key the preference reader takes, and one file for
// about a third of the countries ("ai\<tag>.ai", named by their country
// blocks), with values that give them different characters: warlike ones
// with combat lists, targets and large armies, neutral ones that befriend and
// protect their neighbours. A few country blocks carry an inline "ai" block.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AiFiles.h"
#include "Events.h"
#include "Research.h"
#include "WorldGen.h"
#include "WorldMap.h"

namespace {

// Country ids start at 1 and this table at 0, so id 1 is the first entry. The id loop at the end
// of the file also runs to 194, so the size, that loop and the wrap in Tag have to change
// together. A list shorter than 194 would leave null entries, which Tag cannot turn into a string.
const char* const kTags[194] = {
#include "world/CountryTagList.inc"
};

// One row per named area. The position of a row is the area's number, so the order of the included
// list matters as much as its content.
struct AreaRow {
    const char* name;
    const char* key;
};
const AreaRow kAreas[] = {
#include "world/AreaNames.inc"
};

// Area numbers from this value upwards have no row in kAreas. MakeMapLists drops them, which is
// what lets AreaList index the table without a check.
constexpr int kNamedAreas = static_cast<int>(sizeof kAreas / sizeof kAreas[0]);

// Wraps at both ends, so callers may pass c - 1 or c + 3 without a range check: id 0 gives the
// last tag and id 195 the first. The inner + 194 is needed because % keeps the sign in C++, and id
// 0 would otherwise index -1.
std::string Tag(int id) { return kTags[((id - 1) % 194 + 194) % 194]; }

// Fixed three decimals, so 1.5 is written as 1.500 and the text stays the same from run to run.
std::string N(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

// A province id of the map for a country's lists, spread over the world.
int Province(int c, int k) { return 1 + (c * 97 + k * 211) % 2863; }

// What the colony, railroad and fort lists name, from the map and the
// scenario's owners: per country its land, its border provinces and the
// colonial areas (land nobody owns) nearest to it.
struct SMapLists {
    // The keys of the three maps are the country ids that ScenarioAreaOwner returns, and the same
    // ids are passed to CountryFile as c. A country without land has no entry at all, so readers
    // must look up with find.
    std::map<int, std::vector<int>> owned;
    std::map<int, std::vector<int>> border;
    std::map<int, std::vector<int>> colonies; // nearest colonial areas first
    std::vector<int> colonialAreas;
};

// One pass over the land provinces collects owners, borders and colonial areas; a second pass over
// the owning countries ranks the colonial areas for each. Provinces are visited in ascending id,
// so the owned and border lists come out sorted by id.
SMapLists MakeMapLists(const worldgen::WorldMap& map, bool small) {
    SMapLists l;
    std::set<int> colonial;
    std::map<int, std::set<int>> owners;     // country -> areas it owns
    std::map<int, std::set<int>> touching;   // country -> colonial areas next to its land
    // Starts at 1, so slot 0 of the province table is never read as a province.
    for (int id = 1; id < static_cast<int>(map.provinces.size()); ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != worldgen::MapKind::Land) continue;
        const int owner = worldgen::ScenarioAreaOwner(p.area, small);
        if (owner == 0) {
            // Only the named areas can be listed by name.
            if (p.area >= 0 && p.area < kNamedAreas) colonial.insert(p.area);
            continue;
        }
        l.owned[owner].push_back(id);
        owners[owner].insert(p.area);
        bool border = false;
        // A province is a border province only when a land neighbour belongs to another country.
        // Unowned land next to it does not make it one; it marks that area as touching the country
        // instead. Neighbours that are not land count for neither.
        for (const worldgen::MapAdjacency& a : map.adjacency[static_cast<size_t>(id)]) {
            const worldgen::MapProvince& n = map.provinces[static_cast<size_t>(a.neighbour)];
            if (n.kind != worldgen::MapKind::Land) continue;
            const int other = worldgen::ScenarioAreaOwner(n.area, small);
            if (other == 0 && n.area >= 0 && n.area < kNamedAreas) touching[owner].insert(n.area);
            if (other != 0 && other != owner) border = true;
        }
        if (border) l.border[owner].push_back(id);
    }
    // Taken from a set, so each area appears once and in ascending number, however many provinces
    // it has.
    l.colonialAreas.assign(colonial.begin(), colonial.end());
    for (const auto& [country, areas] : owners) {
        std::vector<int>& list = l.colonies[country];
        // Areas that touch the country's land go first, in ascending number, whatever their
        // distance by number. The operator[] gives an empty set for a country that touches none.
        for (int a : touching[country]) list.push_back(a);
        // Then the colonial areas nearest by number to the country's own.
        std::vector<std::pair<int, int>> near;
        for (int a : l.colonialAreas) {
            if (touching[country].count(a)) continue;
            // Only a starting value above real distances; each country in owners has at least one
            // area, so the loop below replaces it.
            int d = 1 << 20;
            for (int own : areas) d = std::min(d, std::abs(own - a));
            near.push_back({d, a});
        }
        // Pairs sort by distance and then by area number, so ties have a fixed order. A country
        // owning areas 10 and 40, with 12, 30 and 38 colonial and none touching, gets distances 2,
        // 10 and 2 and the list 12, 38, 30.
        std::sort(near.begin(), near.end());
        for (const auto& [d, a] : near) list.push_back(a);
    }
    return l;
}

// Points at the lists local to the step at the end of the file and is set only while that step
// writes. The text builders read it instead of taking a parameter, and leave out or empty their
// map lists while it is null.
const SMapLists* g_Lists = nullptr;

// Writes up to count quoted names beginning at index from. A range past the end is cut short or
// gives "{ }", so callers can ask for entries 6 to 8 of a list of four.
std::string AreaList(const std::vector<int>& areas, size_t from, size_t count) {
    std::string s = "{";
    for (size_t i = from; i < areas.size() && i < from + count; ++i)
        s += std::string(" \"") + kAreas[areas[i]].name + "\"";
    return s + " }";
}

// The colony, railroad and fortress lists of a country from the map.
std::string MapStatements(int c, bool colonising, const std::string& construction = "") {
    // Without the lists there is no statement at all, not even the construction block.
    if (!g_Lists) return "";
    std::string s;
    // Returns a copy, and an empty list for a country that has no entry, so the code below needs
    // only empty checks.
    auto find = [](const std::map<int, std::vector<int>>& m, int key) {
        static const std::vector<int> none;
        auto it = m.find(key);
        return it == m.end() ? none : it->second;
    };
    const std::vector<int> colonies = find(g_Lists->colonies, c);
    // The six best ranked areas become primary and the next three secondary. With six or fewer
    // areas, secondary is written as an empty list.
    if (colonising && !colonies.empty())
        s += "colony = {\n    size = " + std::to_string(1 + c % 3) + "\n    primary = " +
             AreaList(colonies, 0, 6) + "\n    secondary = " + AreaList(colonies, 6, 3) + "\n}\n";
    const std::vector<int> owned = find(g_Lists->owned, c);
    // The check also protects the remainder by owned.size() below, which would divide by zero for
    // a country without land.
    if (!owned.empty()) {
        s += "railroad = {\n    max = " + std::to_string(4 + c % 4) + "\n    target = {";
        // Steps through the owned list by seven from a start that depends on c, so the targets are
        // spread out. With ten provinces and c = 3 the indexes are 3, 0, 7 and 4, with weights
        // 1.000, 1.500, 2.000 and 2.500.
        for (size_t i = 0; i < owned.size() && i < 4; ++i)
            s += " " + std::to_string(owned[(i * 7 + static_cast<size_t>(c)) % owned.size()]) + " = " +
                 N(1.0 + static_cast<double>(i) * 0.5);
        s += " }\n}\n";
    }
    const std::vector<int> border = find(g_Lists->border, c);
    // Written even when the country has no border, with an empty fortress list. Otherwise the
    // three border provinces with the lowest ids get 2.000, 1.500 and 1.000. The construction
    // argument replaces the fortress_pref line and is inserted as it stands, so it must be whole
    // lines ending in a newline.
    s += "construction = {\n    fortress = {";
    for (size_t i = 0; i < border.size() && i < 3; ++i)
        s += " " + std::to_string(border[i]) + " = " + N(2.0 - static_cast<double>(i) * 0.5);
    s += " }\n" + (construction.empty() ? "    fortress_pref = " + N(1.0 + c % 3) + "\n" : construction) + "}\n";
    return s;
}

// Mostly fixed text. Only the technology ids, the colony lists and the fort list are computed, and
// the last two need g_Lists to be set before the call.
std::string DefaultFile() {
    std::string s;
    s += "war = 50\nneutrality = 0.0\nferocity = 1\n";
    s += "max_front_ratio = 4.0\nmax_garrison_prop = 0.2\nmin_garrison_prop = 0.1\n";
    s += "strat_redeploy_threshold = 30\n";
    s += "combat = { }\nbefriend = { }\nprotect = { }\ntarget = { }\n";
    s += "technology = {\n    army = 1\n    navy = 1\n    commerce = 1\n    culture = 1\n    industry = 1\n";
    s += "    preference = { " + std::to_string(worldgen::TechApplicationId(0, 0, 0)) + " = 2 " +
         std::to_string(worldgen::TechApplicationId(4, 0, 0)) + " = 2 }\n}\n";
    s += "factory = {\n    steel_factory = 1.5\n    regular_clothes_factory = 1.2\n    glass_factory = 1.0\n}\n";
    s += "reform = {\n";
    static const char* const kRows[11] = {"voting_rights", "press_rights", "political_parties", "trade_unions",
                                          "public_meetings", "maximum_workhours", "minimum_wages",
                                          "safety_regulations", "unemployment_subsidies", "health_care",
                                          "pension_funds"};
    // Each of the eleven rows gets the same five values; the country files then name only the rows
    // in which they differ.
    for (const char* row : kRows) s += std::string("    ") + row + " = { 1.0, 1.0, 1.0, 1.0, 1.0 }\n";
    s += "}\n";
    // Here the colonial areas are in plain number order, since the file belongs to no single
    // country: the first three are primary, the next two secondary. The other branch still writes
    // the colony keys, with empty lists.
    if (g_Lists && !g_Lists->colonialAreas.empty())
        s += "colony = {\n    size = 2\n    primary = " + AreaList(g_Lists->colonialAreas, 0, 3) +
             "\n    secondary = " + AreaList(g_Lists->colonialAreas, 3, 2) + "\n}\n";
    else
        s += "colony = {\n    size = 2\n    primary = { }\n    secondary = { }\n}\n";
    s += "peace = {\n    quiet_factor = 1.0\n    ferocity = 1.0\n}\n";
    s += "invasion = {\n    base = 1.0\n    random = 1.0\n    coastal = 1.0\n    beach = 1.0\n    distance = 1.0\n"
         "    pocket = 1.0\n    island = 1.0\n    enemy = 1.0\n    adjacentenemy = 1.0\n    target = { }\n}\n";
    s += "admiral = {\n    target = { }\n}\n";
    s += "garrison = {\n    capital = 100\n    human_border = 30\n    war_target = 100\n    claim_threat = 15\n"
         "    militancy_multiplier = 5.0\n    country_priorities = { }\n    province_priorities = { }\n"
         "    war_zone_odds = 2.0\n    home_multiplier = 0.25\n    overseas_multiplier = 0.15\n"
         "    home_peace_cap = 10000\n    area_multiplier = { }\n}\n";
    s += "military = {\n    relative_build_scheme = yes\n    desired_army_size = -1\n    desired_navy_size = -1\n"
         "    mob_inf_perc = 75\n    infantry = 60\n    cavalry = 30\n    dragoon = 10\n    irregular = 0\n"
         "    line = 10\n    fast = 30\n    submarine = 0\n    transport = 60\n    artillery = 20\n    hq = 5\n"
         "    guards = 5\n    engineers = 5\n    fighter = 5\n    bomber = 5\n    torpedo_boat = 10\n"
         "    destroyer = 10\n    corvette = 10\n}\n";
    s += "front = {\n    enemy_reinf_days = 6\n    reserve_prop = 0.2\n    panic_ratio_vs_ai = 1.5\n"
         "    panic_ratio_vs_human = 1.0\n    base_attack_odds = 2.5\n    min_attack_odds = 1.0\n"
         "    max_attack_odds = 3.0\n    reinforce_odds = 1.0\n    withdraw_odds = 0.5\n    recklessness = 1\n"
         "    distrib_vs_ai = defensive\n    distrib_vs_human = defensive\n    enemy_handicap = { }\n"
         "    state_multiplier = { }\n}\n";
    // Every country that names no fort provinces of its own may fortify
    // its first border province.
    std::string forts;
    // Border lists are sorted, so front() is the lowest id. Lists of 12, 40 and of 41, 51 give "
    // 12 = 1.000 41 = 1.000". A province has one owner, so none is written twice.
    if (g_Lists)
        for (const auto& [country, provinces] : g_Lists->border)
            if (!provinces.empty()) forts += " " + std::to_string(provinces.front()) + " = 1.000";
    s += "construction = {\n    fortress = {" + forts + " }\n    fort_borders = { }\n    fortress_pref = 1.0\n"
         "    railroad_pref = 10.0\n    colonize_pref = 2.0\n    factory_pref = 7.0\n}\n";
    s += "railroad = {\n    max = 5\n    target = { }\n}\n";
    s += "flags = { }\n";
    return s;
}

// The file of country id c: warlike (c % 2 == 1) or neutral.
std::string CountryFile(int c) {
    // Ids with a file go up in steps of three, so the two characters alternate: 1 is warlike, 4
    // neutral, 7 warlike.
    const bool warlike = c % 2 == 1;
    std::string s;
    if (warlike) {
        // Gives 70 to 99 here, against 5 to 24 in the neutral branch.
        s += "war = " + std::to_string(70 + c % 30) + "\nneutrality = 0.0\n";
        // Neighbours here are neighbours in the tag table, not on the map. Tag wraps, so country 1
        // names the last tag as c - 1. The second entry has no number, so the file holds both
        // forms of a list entry.
        s += "combat = { " + Tag(c + 1) + " = 3 " + Tag(c - 1) + " }\n";
        s += "befriend = { " + Tag(c + 2) + " }\n";
        // Province derives these ids by arithmetic alone, without asking who owns them or what
        // kind they are. Country 1 gets provinces 309 and 520.
        s += "target = { " + std::to_string(Province(c, 1)) + " = 10 " + std::to_string(Province(c, 2)) + " = 5 }\n";
        s += "invasion = {\n    coastal = 1.5\n    enemy = 2.0\n    target = { " + std::to_string(Province(c, 3)) +
             " = 4 }\n}\n";
        s += "admiral = {\n    target = { " + std::to_string(Province(c, 4)) + " = 2 }\n}\n";
        s += "military = {\n    desired_army_size = " + std::to_string(20 + c % 25) +
             "\n    desired_navy_size = " + std::to_string(4 + c % 6) +
             "\n    infantry = 50\n    cavalry = 30\n    dragoon = 20\n    line = 30\n    fast = 40\n"
             "    transport = 30\n    mob_inf_perc = 60\n    artillery = 30\n}\n";
        s += "front = {\n    base_attack_odds = 1.8\n    recklessness = " + std::to_string(2 + c % 2) +
             "\n    distrib_vs_ai = even\n    distrib_vs_human = reactive\n    enemy_handicap = { " + Tag(c + 1) +
             " = 2 }\n    state_multiplier = { " + std::to_string(Province(c, 5)) + " = 1.5 }\n}\n";
        s += "garrison = {\n    capital = 60\n    human_border = 20\n    home_peace_cap = 8\n"
             "    country_priorities = { " + Tag(c - 1) + " = 5 }\n}\n";
        s += "peace = {\n    quiet_factor = 0.5\n    ferocity = 1.5\n}\n";
        s += "technology = {\n    army = 3\n    navy = 2\n    commerce = 1\n    culture = 1\n    industry = 2\n}\n";
        s += MapStatements(c, true);
        // The rows are written both with and without commas between the values, so a change to the
        // list syntax has to cover both forms.
        s += "reform = {\n    voting_rights = { 0.5, 0.5, 0.2, 0.1, 0.1 }\n    trade_unions = { 1.0 0.5 0.2 0.1 0.1 }\n"
             "    minimum_wages = { 1.0, 1.5, 1.0, 0.5, 0.5 }\n    safety_regulations = { 1.0, 2.0, 1.5, 1.0, 0.5 }\n}\n";
        s += "flags = { warmonger = 1 }\n";
    } else {
        // Neutrality runs from 0.500 to 0.890; country 4 gets 0.540 and a war value of 9.
        s += "war = " + std::to_string(5 + c % 20) + "\nneutrality = " + N(0.5 + 0.01 * (c % 40)) + "\n";
        s += "befriend = { " + Tag(c + 1) + " = 2 " + Tag(c - 1) + " }\n";
        s += "protect = { " + Tag(c + 2) + " = 1 }\n";
        s += "garrison = {\n    capital = 150\n    province_priorities = { " + std::to_string(Province(c, 6)) +
             " = 20 }\n    area_multiplier = { " + std::to_string(Province(c, 7)) + " = 0.5 }\n}\n";
        s += "military = {\n    relative_build_scheme = no\n    infantry = 80\n    cavalry = 10\n    dragoon = 10\n"
             "    line = 5\n    fast = 15\n    transport = 80\n}\n";
        s += "front = {\n    withdraw_odds = 0.8\n    recklessness = 0\n    distrib_vs_ai = defensive\n}\n";
        // Every other neutral country stays out of the race for colonies;
        // the neutral ones weigh forts above factories and railroads.
        s += MapStatements(c, c % 6 != 4,
                           "    fort_borders = { " + Tag(c + 1) + ", " + Tag(c + 3) + " }\n    fortress_pref = 12.0\n");
        // MapStatements was told to write no colony block under this same condition, so this is
        // the file's only one. The two tests must stay in step, or a file would carry two colony
        // blocks or none.
        if (c % 6 == 4) s += "colony = {\n    size = 0\n}\n";
        s += "reform = {\n    voting_rights = { 2.0, 1.5, 1.0, 0.5, 0.2 }\n    health_care = { 0.5 1.0 1.5 2.0 2.5 }\n}\n";
        s += "factory = {\n    cement_factory = 2.0\n}\n";
        s += "technology = {\n    commerce = 3\n    culture = 2\n    preference = { " +
             std::to_string(worldgen::TechApplicationId(2, 1, 0)) + " = 3 }\n}\n";
        s += "flags = { peaceful = 1 }\n";
    }
    return s;
}

} // namespace

namespace worldgen {

// Decides both which files are written and which country blocks name one. Both callers must use
// it, or a block would name a file that does not exist. It holds for 1, 4, 7 and so on up to 193,
// which is 65 countries.
bool HasAiFile(int c) { return c % 3 == 1; }

// Returns a statement indented for a country block, or nothing. The file test comes first, so 5
// and 15 can get an inline block while 25 gets a file. The inline block reads neighbours.front(),
// hence the return on an empty list. The file name is given without the "ai" folder.
std::string AiStatement(int c, const std::vector<std::string>& neighbours, const std::vector<int>& targets) {
    if (HasAiFile(c)) return "    ai = \"" + Tag(c) + ".ai\"\n";
    if (c % 10 != 5 || neighbours.empty()) return "";
    // An inline block: a wary country that fights its first neighbour and
    // wants a few of its provinces.
    std::string s = "    ai = {\n        war = 65\n        combat = { " + neighbours.front() + " = 2 }\n";
    // With a single neighbour, front() and back() are the same entry, and the block would both
    // fight and protect it.
    if (neighbours.size() > 1) s += "        protect = { " + neighbours.back() + " }\n";
    s += "        target = {";
    for (int id : targets) s += " " + std::to_string(id) + " = 5";
    s += " }\n        flags = { inline_prefs = 1 }\n    }\n";
    return s;
}

} // namespace worldgen

// Builds the map lists once from the seed and scenario size, then writes the default file and the
// country files from them.
HALBRENT_WORLDGEN_STEP(606, "ai files", [](const worldgen::Writer& w) {
    const SMapLists lists = MakeMapLists(worldgen::GetWorldMap(w.options().seed), w.options().small);
    // Must come before DefaultFile and CountryFile, which would otherwise write their text without
    // the map's provinces and areas.
    g_Lists = &lists;
    w.file("ai\\default.ai", DefaultFile());
    for (int c = 1; c <= 194; ++c)
        if (worldgen::HasAiFile(c)) w.file("ai\\" + Tag(c) + ".ai", CountryFile(c));
    // The lists end with this function, so the pointer is cleared before it could outlive them.
    g_Lists = nullptr;
});
