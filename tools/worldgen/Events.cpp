// The event files: db\events\events.txt (dated and random events; it pulls
// in db\events\inventions.txt with `include`) and db\events\campaigns.txt.
// Each event has a trigger of two to four conditions nested in `and`, `or`
// and `not`; the conditions cycle through every trigger keyword with values
// chosen so that each holds for some countries and fails for others.
#include <algorithm>
#include <string>
#include <vector>

#include "Events.h"
#include "Research.h"
#include "WorldGen.h"
#include "WorldMap.h"
#include "core/Keywords.h"
#include "world/Culture.h"
#include "world/PopTypes.h"

namespace {

const char* const kRealTags[194] = {
#include "world/CountryTagList.inc"
};

// What the conditions name: countries that own land, their provinces and
// capitals, unowned land and the trading posts of the scenario.
struct World {
    std::vector<int> landed;             // country indices
    std::vector<std::vector<int>> owned; // by rank
    std::vector<int> unowned;            // land without owner
    std::vector<int> posts;              // unowned land with a trading post
    std::string Tag(size_t i) const { return kRealTags[landed[i % landed.size()] - 1]; }
    int Owned(size_t rank, size_t k) const {
        const std::vector<int>& ids = owned[rank % owned.size()];
        return ids[k % ids.size()];
    }
};

World MakeWorld(const worldgen::WorldMap& map, bool small) {
    World w;
    std::vector<std::vector<int>> byCountry(195);
    for (int id = 1; id <= worldgen::kProvinceCount; ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != worldgen::MapKind::Land) continue;
        if (const int owner = worldgen::ScenarioAreaOwner(p.area, small)) {
            byCountry[static_cast<size_t>(owner)].push_back(id);
        } else {
            w.unowned.push_back(id);
            // As the scenario writes them: a trading post where no mission
            // is under way.
            if (id % 13 != 0 && id % 19 == 0 && worldgen::ScenarioAreaOwner(p.area + 2, small))
                w.posts.push_back(id);
        }
    }
    for (int c = 1; c <= 194; ++c) {
        if (byCountry[static_cast<size_t>(c)].empty()) continue;
        w.landed.push_back(c);
        w.owned.push_back(byCountry[static_cast<size_t>(c)]);
    }
    return w;
}

std::string Word(int keyword) {
    return KeywordText(keyword);
}

// The condition of the keyword in its variant v.
std::string Leaf(const std::string& k, int v, const World& w) {
    const auto pick = [v](std::initializer_list<const char*> values) {
        return std::string(values.begin()[static_cast<size_t>(v) % values.size()]);
    };
    const size_t r = static_cast<size_t>(v) * 7 + 3; // a country rank
    const std::string tag = w.Tag(r), other = w.Tag(r + 1);
    const std::string pair = "{ country = " + tag + " country = " + other + " }";
    const std::string p = std::to_string(w.Owned(r, static_cast<size_t>(v)));
    const std::string unowned =
        std::to_string(w.unowned[static_cast<size_t>(v) % w.unowned.size()]);
    const auto yesNoTag = [&] { return v % 3 == 0 ? std::string("yes") : v % 3 == 1 ? "no" : tag; };

    if (k == "plurality") return k + " = " + pick({"0", "1", "40"});
    if (k == "pop_majority") {
        switch (v % 6) {
        case 0:
            return k + " = " + Word(PopTypeKeyword(kPopFarmers));
        case 1:
            return k + " = " + Word(PopTypeKeyword(kPopAristocrats));
        case 2:
            return k + " = " + Word(IdeologyKeyword(v % kIdeologyCount));
        case 3:
            return k + " = " + Word(ReligionKeyword(v % 8));
        case 4:
            return k + " = " + CultureKeyword(1 + w.landed[r % w.landed.size()] % 200);
        default:
            return k + " = " + Word(PopTypeKeyword(kPopLabourers));
        }
    }
    if (k == "minorities" || k == "pending_revolution" || k == "hi_tax_lo" || k == "slavery" ||
        k == "great_war" || k == "major")
        return k + " = " + pick({"yes", "no"});
    if (k == "claim_buildings") {
        if (v % 2 == 0 && !w.posts.empty())
            return k + " = " + std::to_string(w.posts[static_cast<size_t>(v / 2) % w.posts.size()]);
        return k + " = " + p;
    }
    if (k == "is_GP" || k == "campaign" || k == "civilized") return k + " = " + yesNoTag();
    if (k == "atwar" || k == "ai" || k == "colonialnation")
        return k + " = " + (v % 4 == 3 ? std::string("player") : yesNoTag());
    if (k == "executive_designation")
        return k + " = " + pick({"hms_government", "laws_by_decree", "parliamentarism"});
    if (k == "party_system") return k + " = " + pick({"two_party", "one_party", "multi_party"});
    if (k == "national_value") return k + " = " + pick({"order", "equality", "liberty"});
    if (k == "police_budget" || k == "leader_loyalty") return k + " = " + pick({"0", "5"});
    if (k == "ruling_party") return k + " = " + pick({"0", "12"});
    if (k == "is_satellite" || k == "is_dominion")
        return k + " = " + w.Tag(static_cast<size_t>(v % 8));
    if (k == "year") return k + " = " + pick({"1836", "1900", "1830"});
    if (k == "capital") return k + " = " + std::to_string(w.Owned(r, 0));
    if (k == "leader")
        return k + " = " +
               (v % 2 ? std::string("99")
                      : std::to_string(7001 + static_cast<int>(r % w.landed.size())));
    if (k == "prestige") return k + " = " + pick({"0", "20", "50", "-1"});
    if (k == "continent")
        return k + " = " + pick({"Europe", "Asia", "America", "Africa", "Oceania"});
    if (k == "exists") return k + " = " + (v % 3 == 2 ? std::string("U77") : tag);
    if (k == "manpower") return k + " = " + pick({"-1", "0", "100000"});
    if (k == "military" || k == "industry") return k + " = " + pick({"-1", "0", "5", "1000000"});
    if (k == "event") return k + " = " + pick({"9001", "9002", "9003"});
    if (k == "uncolonized") return k + " = " + (v % 2 ? p : unowned);
    if (k == "badboy") return k + " = " + pick({"0", "0.5", "2"});
    if (k == "technology") {
        const int c = w.landed[r % w.landed.size()];
        return k + " = " +
               std::to_string(v % 2 ? 99999 : worldgen::TechApplicationId(c % 5, v % 5, 0));
    }
    if (k == "literacy") return k + " = " + pick({"10", "25", "50"});
    if (k == "random") return k + " = " + pick({"10", "50", "90"});
    if (k == "invention") return k + " = " + pick({"1504", "1514"});
    if (k == "war_exhaustion")
        return k + " = { " + (v % 3 == 2 ? "country = " + tag + " " : std::string()) +
               "value = " + pick({"0", "5", "0"}) + " }";
    if (k == "pop_militancy")
        return k + " = { province = " + p + " data = " + pick({"0", "1", "2", "3"}) + " }";
    if (k == "stronger_army" || k == "stronger_navy" || k == "greater_prestige" ||
        k == "peace_treaty" || k == "war" || k == "alliance" || k == "satellite" ||
        k == "dominion" || k == "won_war") {
        // The pairs the scenario gives a relation, then others.
        switch (v % 4) {
        case 0:
            return k + " = { country = " + w.Tag(0) + " country = " + w.Tag(1) + " }";
        case 1:
            return k + " = { country = " + w.Tag(2) + " country = " + w.Tag(3) + " }";
        case 2:
            return k + " = { country = " + w.Tag(4) + " country = " + w.Tag(0) + " }";
        default:
            return k + " = { country = " + w.Tag(5) + " country = " + w.Tag(1) + " }";
        }
    }
    if (k == "constitution")
        return k + " = { " + (v % 3 == 2 ? "country = " + tag + " " : std::string()) + "type = " +
               pick({"monarchy", "constitutional_monarchy", "presidential_dictatorship",
                     "proletarian_dictatorship"}) +
               " }";
    if (k == "culture") return k + " = { type = " + Word(ReligionKeyword(v % 8)) + " }";
    if (k == "religion")
        return k + " = { type = " +
               (v % 3 == 2 ? std::string("none")
                           : CultureKeyword(1 + w.landed[r % w.landed.size()] % 200)) +
               " }";
    if (k == "policy")
        return k + " = { " + (v % 3 == 2 ? "country = U77 " : std::string()) +
               "type = " + pick({"protectionism", "free_trade", "jingoism"}) + " }";
    if (k == "government")
        return k + " = { " + (v % 3 == 2 ? "country = U77 " : std::string()) +
               "type = " + Word(IdeologyKeyword(v % kIdeologyCount)) + " }";
    if (k == "reform") {
        switch (v % 4) {
        case 0:
            return k + " = { type = maximum_workhours level = " + pick({"12", "16", "10", "14"}) +
                   " }";
        case 1:
            return k + " = { type = voting_rights level = " + pick({"landed", "none", "wealth"}) +
                   " }";
        case 2:
            return k + " = { type = health_care level = " + pick({"good", "trinkets", "low"}) +
                   " }";
        default:
            return k + " = { type = political_parties level = " +
                   pick({"right_to_ban", "all_allowed"}) + " }";
        }
    }
    if (k == "revanchism" || k == "occupied" || k == "desperation")
        return k + " = { " + (v % 3 == 2 ? "country = " + tag + " " : std::string()) +
               "data = " + pick({"0", "50", "0"}) + " }";
    if (k == "owned" || k == "control" || k == "core")
        return k + " = { province = " + p + (v % 2 ? " data = " + tag : std::string()) + " }";
    if (k == "relation")
        return k + " = { country = " + (v % 3 == 2 ? "U77" : tag) +
               " data = " + pick({"0", "100", "0"}) + " }";
    if (k == "garrison")
        return k + " = { province = " + std::to_string(w.Owned(r, 0)) +
               (v % 2 ? " country = " + tag : std::string()) + " size = " + pick({"1", "3", "20"}) +
               " }";
    if (k == "local_flag" || k == "flag")
        return k + " = { " + pick({"name", "type", "which"}) + " = " +
               (k == "flag" ? "world_" : "home_") + pick({"peace", "unrest"}) +
               " value = " + pick({"0", "yes", "0", "no"}) + " }";
    return k + " = yes";
}

// The trigger keywords other than the composites.
const char* const kLeaves[] = {
    "plurality",
    "pop_majority",
    "minorities",
    "claim_buildings",
    "is_GP",
    "pending_revolution",
    "hi_tax_lo",
    "slavery",
    "executive_designation",
    "party_system",
    "national_value",
    "campaign",
    "police_budget",
    "ruling_party",
    "is_satellite",
    "is_dominion",
    "year",
    "major",
    "capital",
    "leader",
    "prestige",
    "atwar",
    "colonialnation",
    "continent",
    "exists",
    "manpower",
    "military",
    "event",
    "ai",
    "civilized",
    "uncolonized",
    "badboy",
    "technology",
    "industry",
    "great_war",
    "literacy",
    "random",
    "invention",
    "leader_loyalty",
    "war_exhaustion",
    "pop_militancy",
    "stronger_army",
    "stronger_navy",
    "won_war",
    "constitution",
    "reform",
    "revanchism",
    "peace_treaty",
    "occupied",
    "desperation",
    "dominion",
    "satellite",
    "religion",
    "core",
    "control",
    "greater_prestige",
    "relation",
    "war",
    "alliance",
    "owned",
    "culture",
    "policy",
    "local_flag",
    "flag",
    "government",
    "garrison",
};
constexpr int kLeafCount = static_cast<int>(std::size(kLeaves));

// The trigger of event number n: two to four conditions, cycling through
// the keywords, in one of several nestings.
std::string Trigger(int n, const World& w) {
    const auto leaf = [&](int k) {
        return Leaf(kLeaves[(n * 3 + k) % kLeafCount], n / kLeafCount + k, w);
    };
    std::string body;
    switch (n % 5) {
    case 0:
        body = leaf(0) + " " + leaf(1);
        break;
    case 1:
        body = "or = { " + leaf(0) + " " + leaf(1) + " } " + leaf(2);
        break;
    case 2:
        body = "not = { " + leaf(0) + " } or = { " + leaf(1) + " and = { " + leaf(2) + " " +
               leaf(3) + " } }";
        break;
    case 3:
        body = "and = { " + leaf(0) + " not = { " + leaf(1) + " " + leaf(2) + " } }";
        break;
    default:
        body = "or = { not = { " + leaf(0) + " } " + leaf(1) + " }";
        break;
    }
    return "    trigger = { " + body + " }\n";
}

std::string Event(int id, const std::string& kind, const std::string& trigger, int year) {
    std::string s = "event = {\n    id = " + std::to_string(id) + "\n" + kind;
    s += "    name = \"EVT_" + std::to_string(id) + "_NAME\"\n";
    s += "    desc = \"EVT_" + std::to_string(id) + "_DESC\"\n";
    if (year > 0)
        s += "    date = { day = " + std::to_string(id % 30) +
             " month = january year = " + std::to_string(year) + " }\n";
    return s + trigger + "}\n";
}

} // namespace

namespace worldgen {

std::string EventStatements(bool) {
    return "\nevent = \"db\\events\\events.txt\"\nevent = \"db\\events\\campaigns.txt\"\n"
           "history = { " +
           std::to_string(kHappenedEventId) + " " + std::to_string(kSleepingEventId) +
           " }\n"
           "sleepevent = { " +
           std::to_string(kSleepingEventId) + " }\n";
}

std::string EventCountryStatements(int rank, bool small,
                                   const std::function<std::string(size_t)>& tagOf) {
    if (small && (rank == 4 || rank == 5)) return "";
    switch (rank) {
    case 0:
        return "    wardates = { " + tagOf(1) + " = { year = 1834 month = march day = 0 } }\n";
    case 2:
        return "    defeated = { " + tagOf(3) + " }\n";
    case 4:
        return "    satellite = \"" + tagOf(0) + "\"\n";
    case 5:
        return "    dominion = \"" + tagOf(1) + "\"\n    inventions = { " +
               std::to_string(kKnownInventionId) + " }\n";
    case 6:
        return "    event_chance = { " + std::to_string(kKnownInventionId) + " = -50 }\n";
    default:
        return "";
    }
}

} // namespace worldgen

namespace {

void WriteEventFiles(const worldgen::Writer& wr) {
    const bool small = wr.options().small;
    const World w = MakeWorld(worldgen::GetWorldMap(wr.options().seed), small);
    const int total = small ? 140 : 1000;
    std::string main = "# Dated and random events; the inventions come from their own file.\n";
    std::string inventions, campaigns;
    int n = 0;
    for (int i = 0; n < total; ++i, ++n) {
        const std::string trigger = Trigger(n, w);
        switch (n % 5) {
        case 0: // dated, for one country
        case 1:
            main += Event(1 + i, "    country = " + w.Tag(static_cast<size_t>(i)) + "\n", trigger,
                          1836 + i % 20);
            break;
        case 2:
            main += Event(3000 + i, "    random = yes\n", trigger, 0);
            break;
        case 3: // inventions, ids below and above 1000
            inventions +=
                Event((i % 2 ? 1001 : 101) + i, "    invention = yes\n", trigger, 1836 + i % 30);
            break;
        default:
            campaigns += Event(6000 + i, "    campaign = yes\n", trigger, 1836);
            break;
        }
    }
    main += "include = \"db\\events\\inventions.txt\"\n";
    wr.file("db\\events\\events.txt", main);
    wr.file("db\\events\\inventions.txt", inventions);
    wr.file("db\\events\\campaigns.txt", campaigns);
}

} // namespace

HALBRENT_WORLDGEN_STEP(610, "events", WriteEventFiles);
