// The scenario the game starts from: scenarios\1836.zug with its header
// (the selectable nations and their presentation), the world's dates, a block
// for every land province with its pops (some with a project under way), and
// a block for every country that owns land with its technologies and research
// under way, its leaders, armies and fleets (Forces.h) (the first three
// recruiting); an alliance, a war and the relations of the four countries in
// them. Countries get whole areas of the generated map; some areas stay
// unowned for colonies. The small variant gives land to 20 countries only.
#include <algorithm>
#include <map>
#include <cstdio>
#include <string>
#include <vector>

#include "AiFiles.h"
#include "Diplomacy.h"
#include "Events.h"
#include "Forces.h"
#include "Research.h"
#include "States.h"
#include "WorldGen.h"
#include "WorldMap.h"
#include "core/Keywords.h"
#include "core/ObjectId.h"
#include "world/BuildingTypes.h"
#include "world/Culture.h"
#include "world/Policy.h"
#include "world/PopTypes.h"

namespace {

const char* const kRealTags[194] = {
#include "world/CountryTagList.inc"
};

constexpr int kRealCountries = 194; // country indices 1..194
constexpr int kSelectableNations = 12;
// The ids of the alliance and the war the scenario starts with.
constexpr int kAllianceId = 1;
constexpr int kWarId = 2;
// The diplomacy shown by the country at kDiplomacyRank in the landing order,
// so that every list of the diplomacy window has lines: a colonial war and a
// great war (their sides take the ids after each war's own), an offensive
// alliance with an exception country, an exclusion act, a colony stop and a
// peace treaty. The last of these ids is the last the file gives.
constexpr size_t kDiplomacyRank = 10;
constexpr size_t kDiplomacyRanks = 18; // the ranks its partners take
constexpr int kColonialWarId = 3;
constexpr int kGreatWarId = 4;
constexpr int kExceptionAllianceId = 11;
constexpr int kExclusionActId = 12;
constexpr int kColonyStopId = 13;
constexpr int kPeaceTreatyId = 14;

std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

std::string Date(int year) {
    return "{ year = " + std::to_string(year) + " month = january day = 0 }";
}

// What the countries' days work on in the first years: budget sliders that
// move literacy, democracies whose campaigns bring elections early, debts,
// primitive countries and allowed corruption buildings (the satellites and
// dominions come with the event statements).
std::string CountryDayStatements(int c) {
    std::string s;
    // The culture of its pops is the country's own.
    s += std::string("    culture = { type = \"") + CultureKeyword(1 + c % 200) + "\" }\n";
    s += "    education = " + Num(0.3 + 0.1 * (c % 6)) + "\n";
    s += "    police = " + Num(0.2 + 0.2 * (c % 4)) + "\n";
    if (c % 5 == 0) { // the democracies
        s += std::string("    voting_rights = ") + (c % 2 ? "suffrage" : "wealth") + "\n";
        // A campaign long past (a new one is due) or one that votes in 1836.
        s += std::string("    last_campaign_start = ") +
             (c % 10 == 0 ? "{ year = 1831 month = march day = 0 }" : "{ year = 1835 month = june day = 0 }") + "\n";
    }
    if (c % 13 == 0) {
        s += "    cash = " + Num(-800.0 - 10.0 * c) + "\n";
        s += "    loan = 1000.000\n";
    }
    if (c % 23 == 0) s += "    primitive = yes\n";
    if (c % 3 == 0) {
        s += "    allowed_buildings = {";
        for (int t = 50 + c % 2; t < 59; t += 2) s += std::string(" ") + BuildingTypeWord(t) + " = yes";
        s += " }\n";
    }
    return s;
}

// The owner of an area: 0 for the areas left to colonise.
int AreaOwner(int area, bool small) {
    if (small) return area % 10 < 3 ? area / 10 % 20 + 1 : 0;
    if (area % 9 == 4) return 0;
    return area % kRealCountries + 1;
}

// One pop block: its id, a culture and religion of its country, a type.
// restless: the lower classes (clerks to labourers) carry 4.5 more militancy.
std::string Pop(int id, int type, int culture, int religion, worldgen::Random& rnd, bool restless = false) {
    const int ideology = rnd.below(kIdeologyCount);
    std::string s = "    pop = {\n";
    s += "        id = " + std::to_string(id) + "\n";
    s += std::string("        culture = \"") + CultureKeyword(culture) + "\"\n";
    s += std::string("        workforce = ") + KeywordText(PopTypeKeyword(type)) + "\n";
    s += std::string("        religion = ") + KeywordText(ReligionKeyword(religion)) + "\n";
    s += std::string("        ideology = ") + KeywordText(IdeologyKeyword(ideology)) + "\n";
    s += std::string("        dominant_issue = ") + KeywordText(PolicyToToken(rnd.below(4))) + "\n";
    s += std::string("        secondary_issue = ") + KeywordText(PolicyToToken(6 + rnd.below(4))) + "\n";
    const bool lower = type >= kPopClerks && type <= kPopLabourers;
    s += "        militancy = " + Num(rnd.below(30) / 10.0 + (restless && lower ? 4.5 : 0.0)) + "\n";
    s += "        consciousness = " + Num(rnd.below(20) / 10.0) + "\n";
    const double size = type == kPopAristocrats ? 0.05 + rnd.below(10) / 100.0
                        : type == kPopSoldiers    ? 4.0 + rnd.below(800) / 100.0
                                                  : 0.5 + rnd.below(200) / 100.0;
    s += "        size = " + Num(size) + "\n";
    s += "        cash = " + Num(rnd.below(1000) / 10.0) + "\n";
    s += "    }\n";
    return s;
}

// The full world's countries whose workers are restless enough for their
// government to weigh reforms.
bool IsRestless(int owner) { return owner % 8 == 3; }

// What a country of the full world holds at the start beyond its cash: a
// ruling party among its first three (interventionist, laissez-faire or
// state-capitalist), some plurality, and, in most countries not in debt, the
// treasury, the stock of building materials to start building with and the
// small arms for the first regiments.
std::string EconomyStatements(int c) {
    std::string s = "    ruling_party = " + std::to_string(c * 10 + c % 3) + "\n";
    s += "    plurality = " + Num(0.05 + 0.01 * (c % 20)) + "\n";
    if (c % 4 != 0 && c % 13 != 0) {
        s += "    cash = " + Num(6000.0 + 500.0 * (c % 30)) + "\n";
        s += "    resources = { lumber = " + Num(40.0 + 5.0 * (c % 10)) + " steel = " + Num(60.0 + 5.0 * (c % 12)) +
             " cement = " + Num(40.0 + 5.0 * (c % 8)) + " paper = " + Num(6.0 + c % 5) +
             " machine_parts = " + Num(10.0 + c % 6) + " small_arms = " + Num(60.0 + 10.0 * (c % 5)) + " }\n";
    }
    return s;
}

// Projects under way: a railroad in some owned provinces, a mission of a
// neighbouring country in some unowned ones. Each is due within the first
// year.
std::string ProjectUnderWay(int id, int owner, const worldgen::MapProvince& p, bool small) {
    const char* months[4] = {"march", "june", "september", "december"};
    const std::string due = std::string("{ year = 1836 month = ") + months[id % 4] + " day = " +
                            std::to_string(id % 30) + " }";
    std::string s;
    if (owner && id % 17 == 0) {
        s += "    project = { type = 4 date = " + due + " }\n";
    } else if (!owner && id % 13 == 0) {
        const int claimant = AreaOwner(p.area + 1, small);
        if (claimant) {
            s += std::string("    claimant = \"") + kRealTags[claimant - 1] + "\"\n";
            s += "    project = { type = 1 date = " + due + " }\n";
        }
    } else if (!owner && id % 19 == 0) {
        // A finished trading post of a neighbouring country.
        const int claimant = AreaOwner(p.area + 2, small);
        if (claimant) {
            s += std::string("    claimant = \"") + kRealTags[claimant - 1] + "\"\n";
            s += "    claim = trade_post\n";
        }
    } else if (!owner && id % 7 == 2) {
        // Forts of two rivals in the same unclaimed area, in turn: contested
        // colonial claims that the computer's cover plans guard.
        const int claimant = AreaOwner(p.area + (id % 2 ? 1 : 3), small);
        if (claimant) {
            s += std::string("    claimant = \"") + kRealTags[claimant - 1] + "\"\n";
            s += "    claim = fort\n";
        }
    }
    return s;
}

// The "ai" statement of the landed country at rank: its neighbours in the
// landing order, and targets among the next one's provinces.
template <class TagOf>
std::string AiStatementOf(size_t rank, const std::vector<int>& landed, const std::vector<std::vector<int>>& owned,
                          const TagOf& tagOf) {
    std::vector<std::string> neighbours;
    std::vector<int> targets;
    if (rank > 0) neighbours.push_back(tagOf(rank - 1));
    if (rank + 1 < landed.size()) {
        neighbours.push_back(tagOf(rank + 1));
        const std::vector<int>& next = owned[static_cast<size_t>(landed[rank + 1])];
        for (size_t k = 0; k < next.size() && k < 3; ++k) targets.push_back(next[k]);
    }
    return worldgen::AiStatement(landed[rank], neighbours, targets);
}

std::string IdList(const std::vector<int>& ids) {
    std::string s = "{";
    for (size_t i = 0; i < ids.size(); ++i) s += (i % 20 == 0 ? "\n        " : " ") + std::to_string(ids[i]);
    return s + "\n    }";
}

} // namespace

int worldgen::ScenarioAreaOwner(int area, bool small) { return AreaOwner(area, small); }

// The country the economy windows' runs play: in debt, with convoys of both
// kinds and standing trade orders of both kinds (sell above a reserve, buy
// up to one). The politics and military windows' runs play it too: its
// first party has double votes and its second is banned (its third speaks
// for a minority, in the party tables), its capital holds a pop of every
// type, it may raise line infantry, holds the manpower, leadership and small
// arms for a few regiments and researches nothing yet.
constexpr int kEconomyWindowsCountry = 5;

std::string WindowsCountryStatements() {
    const int first = kEconomyWindowsCountry * 10;
    std::string s = "    double_voting_parties = { " + std::to_string(first) + " }\n";
    s += "    banned_parties = { " + std::to_string(first + 1) + " }\n";
    // Slavery is legal there, or its slaves would turn labourers on the
    // first day.
    s += "    slaves = yes\n";
    s += "    allowed_divisions = { infantry = yes }\n";
    s += "    manpower = 60.000\n    leadership = 60.000\n";
    s += "    resources = { small_arms = 120.000 }\n";
    return s;
}

std::string EconomyWindowsStatements() {
    std::string s = "    loan = 2500.000\n    clipper_convoy = 3.000\n    steamer_convoy = 1.000\n";
    std::string amounts, sells;
    for (int g = 0; g < 49; ++g) {
        const bool sell = g % 3 == 1;
        amounts += " " + std::to_string(sell ? 200 + 10 * g : g % 3 == 2 ? 50 + g : 1000) + ".000";
        sells += sell ? " 1" : " 0";
    }
    s += "    tradedeal = {\n        amount = {" + amounts + " }\n        sell = {" + sells + " }\n    }\n";
    return s;
}

// One country in six of the full world makes its own building materials
// (and has no railroads to lay): its construction focus is free to go to
// forts.
bool BuildsItself(int c, bool small) {
    return !small && c % 6 == 0 && c != kEconomyWindowsCountry;
}

// The full world's countries make the small arms their regiments are paid in.
bool HasArmouries(int c, bool small) {
    return !small && c != kEconomyWindowsCountry;
}

// The mines that feed the steel works and the timber lodges that feed the
// lumber mills (and so the small arms factories), by the good they gather.
const char* FeedGood(int goods) {
    return goods == 13 ? "coal" : goods == 15 ? "iron" : goods == 17 ? "timber" : nullptr;
}

// What one hand of a resource building gathers per day, as the game's day
// reckons it for a worker of the generated world (literacy about 0.1, no
// railroad): strength 0.2 x (literacy + 1) / 2, x amount x 0.05, x the
// province's infrastructure 0.4, x the type's efficiency. Reckoned low, so
// the mines give at least what their country's factories take.
double HandOutput(int type, int amount) {
    return 0.2 * 0.55 * amount * 0.05 * 0.4 * worldgen::BuildingEfficiency(type);
}

// At most this many hands at one mine: six levels of five.
constexpr int kMaxMineHands = 30;

// The hands the full world's economy needs beyond the pops of the province
// blocks: craftsmen for every place of a state's open factories (factories
// take craftsmen and clerks only, and a state that lacks them leaves its
// last factories empty), spread over the state's provinces, and labourers
// for the mines and lodges that feed the country's steel works and lumber
// mills. They are numbered after every other pop and drawn from a generator
// of their own, so the other pops stay as they are; the economy windows'
// country keeps the pops its windows show. blocks: the open province
// blocks; lastId: the last pop id given.
void AddHands(const worldgen::WorldMap& map, const std::vector<std::vector<int>>& owned,
              std::map<int, std::vector<int>>& workers, std::map<int, int>& craftsmenIn,
              std::vector<std::string>& blocks, int& lastId, uint32_t seed) {
    worldgen::Random rnd(seed * 17 + 1839);
    auto hand = [&](int id, int type) {
        const int owner = AreaOwner(map.provinces[static_cast<size_t>(id)].area, false);
        blocks[static_cast<size_t>(id)] +=
            Pop(++lastId, type, 1 + owner % 200, owner % 8, rnd, IsRestless(owner));
    };
    for (int c = 1; c < static_cast<int>(owned.size()); ++c) {
        const std::vector<int>& ids = owned[static_cast<size_t>(c)];
        if (ids.empty() || c == kEconomyWindowsCountry) continue;
        for (const auto& [area, places] : worldgen::FactoryWorkplaces(
                 map, ids, BuildsItself(c, false), HasArmouries(c, false))) {
            std::vector<int> there;
            for (int id : ids)
                if (map.provinces[static_cast<size_t>(id)].area == area) there.push_back(id);
            for (int k = 0; k < places - craftsmenIn[area]; ++k)
                hand(there[static_cast<size_t>(k) % there.size()], kPopCraftsmen);
        }
        // A country's own mines and lodges gather what its factories take of
        // their good (with a quarter more), in the order it lists them:
        // goods a poor country cannot buy on the world market.
        std::map<std::string, double> need;
        for (const worldgen::StateFactory& f :
             worldgen::CountryFactories(map, ids, BuildsItself(c, false), HasArmouries(c, false)))
            if (!f.closed)
                for (const char* good : {"coal", "iron", "timber"})
                    need[good] += 1.25 * f.level * worldgen::BuildingInput(f.type, good);
        for (int id : ids) {
            const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
            const char* good = FeedGood(p.goods);
            const int type = worldgen::ResourceBuildingTypeFor(p.goods);
            if (!good || need[good] <= 0.0) continue;
            std::vector<int>& staff = workers[id];
            const double each = HandOutput(type, p.amount);
            need[good] -= each * static_cast<double>(staff.size());
            while (need[good] > 0.0 && static_cast<int>(staff.size()) < kMaxMineHands) {
                hand(id, kPopLabourers);
                staff.push_back(lastId);
                need[good] -= each;
            }
        }
    }
}

void WriteScenario(const worldgen::Writer& w) {
    const bool small = w.options().small;
    const worldgen::WorldMap& map = worldgen::GetWorldMap(w.options().seed);
    worldgen::Random rnd(w.options().seed * 7 + 1836);

    std::vector<std::vector<int>> owned(kRealCountries + 1);
    std::vector<int> owners(map.provinces.size(), 0);
    for (int id = 1; id <= worldgen::kProvinceCount; ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != worldgen::MapKind::Land) continue;
        if (const int owner = AreaOwner(p.area, small)) {
            owned[static_cast<size_t>(owner)].push_back(id);
            owners[static_cast<size_t>(id)] = owner;
        }
    }
    std::vector<int> landed;
    for (int c = 1; c <= kRealCountries; ++c)
        if (!owned[static_cast<size_t>(c)].empty()) landed.push_back(c);

    // Every land province with its pops; owned land in its owner's culture.
    // Each province's block stays open until the hands below join it.
    std::vector<std::string> blocks(map.provinces.size());
    int popId = 0;
    // The pops the resource building of each owned province employs: the
    // farmers on a farm, the labourers elsewhere.
    std::map<int, std::vector<int>> workers;
    // Besides the three pops of every land province, some owned provinces
    // hold craftsmen or clerks, and soldiers give the countries the manpower
    // to raise and reinforce divisions: every owned province of the full
    // world holds some, and a few countries a large army of them in the small
    // one, so every pop conversion of the computer economy finds candidates.
    // They take the ids after the others and numbers of their own, so the
    // other pops stay as they are.
    int landProvinces = 0;
    for (int id = 1; id <= worldgen::kProvinceCount; ++id)
        landProvinces += map.provinces[static_cast<size_t>(id)].kind == worldgen::MapKind::Land;
    int extraId = landProvinces * (small ? 2 : 3);
    worldgen::Random extraRnd(w.options().seed * 11 + 1837);
    // The windows country's capital takes a pop of every type it lacks,
    // numbered after all others and drawn from a generator of its own. (The
    // game makes the farmers or the labourers of a province with a resource
    // building, as every generated one has, the class that building
    // employs.)
    const int everyTypeProvince = owned[kEconomyWindowsCountry].empty() ? 0 : owned[kEconomyWindowsCountry].front();
    std::vector<bool> typesThere(kPopTypeCount, false);
    std::map<int, int> craftsmenIn; // by area
    for (int id = 1; id <= worldgen::kProvinceCount; ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != worldgen::MapKind::Land) continue;
        const int owner = AreaOwner(p.area, small);
        const int culture = owner ? 1 + owner % 200 : 201 + p.region % 20;
        const int religion = owner ? owner % 8 : 8 + p.region % 4;
        std::string& provinces = blocks[static_cast<size_t>(id)];
        provinces += "\nprovince = {\n    id = " + std::to_string(id) + "\n";
        if (owner && id % 5 == 0) provinces += "    railroad_level = 1\n";
        if (owner && id % 11 == 0) provinces += "    landfort = " + std::to_string(1 + id % 3) + "\n";
        // Some ports are walled against landings from the sea.
        if (owner && p.port && id % 7 == 0) provinces += "    coastalfort = " + std::to_string(1 + id % 2) + "\n";
        // Crime in some owned provinces: one of the corruption buildings.
        if (owner && id % 23 == 0) provinces += std::string("    corruption = ") + BuildingTypeWord(50 + id % 9) + "\n";
        provinces += ProjectUnderWay(id, owner, p, small);
        const int pops = small ? 2 : 3;
        const int types[3] = {kPopFarmers, kPopLabourers, kPopAristocrats};
        const int building = worldgen::ResourceBuildingTypeFor(p.goods);
        const int workerType = building >= 6 && building <= 11 ? kPopFarmers : kPopLabourers;
        const bool restless = !small && IsRestless(owner);
        for (int k = 0; k < pops; ++k) {
            if (id == everyTypeProvince) typesThere[static_cast<size_t>(types[k])] = true;
            provinces += Pop(++popId, types[k], culture, religion, rnd, restless);
            if (owner && building >= 0 && types[k] == workerType) workers[id].push_back(popId);
        }
        if (owner) {
            std::vector<int> extra;
            if (id % 6 == 0) extra.push_back(kPopCraftsmen);
            if (id % 6 == 3) extra.push_back(kPopClerks);
            if (!small || owner % 8 == 5 || id % 10 == 7) extra.push_back(kPopSoldiers);
            // Some resource buildings of the full world have more hands than
            // places: the five staff them, the sixth waits for an expansion.
            if (!small && building >= 0 && id % 8 == 1)
                for (int k = 0; k < 5; ++k) extra.push_back(workerType);
            for (int type : extra) provinces += Pop(++extraId, type, culture, religion, extraRnd, restless);
            if (id == everyTypeProvince) {
                for (int type : extra) typesThere[static_cast<size_t>(type)] = true;
                provinces += "@EVERYTYPE@";
            }
            for (int type : extra)
                craftsmenIn[p.area] += type == kPopCraftsmen;
        }
    }
    if (everyTypeProvince) {
        const int owner = kEconomyWindowsCountry;
        worldgen::Random typeRnd(w.options().seed * 13 + 1838);
        std::string pops;
        for (int type = 0; type < kPopTypeCount; ++type)
            if (!typesThere[static_cast<size_t>(type)])
                pops += Pop(++extraId, type, 1 + owner % 200, owner % 8, typeRnd);
        std::string& block = blocks[static_cast<size_t>(everyTypeProvince)];
        block.replace(block.find("@EVERYTYPE@"), 11, pops);
    }
    if (!small) AddHands(map, owned, workers, craftsmenIn, blocks, extraId, w.options().seed);
    std::string provinces;
    for (const std::string& block : blocks)
        if (!block.empty()) provinces += block + "}\n";

    std::string s = "name = \"SCENARIO_1836\"\n";
    s += "header = {\n    tag = \"1836\"\n    tutorial = no\n";
    s += "    startdate = " + Date(1836) + "\n    enddate = " + Date(1921) + "\n";
    s += "    free = yes\n    optionmode = 0\n    pop = " + std::to_string(std::max(popId, extraId)) + "\n    selectable = {";
    const size_t nations = std::min<size_t>(landed.size(), kSelectableNations);
    for (size_t i = 0; i < nations; ++i) s += std::string(" ") + kRealTags[landed[i] - 1];
    s += " }\n";
    // The last id the file gives in the first player's range (the war's
    // defending side, below): the host's new objects are numbered after it,
    // as after loading a save.
    const bool showcase = landed.size() >= kDiplomacyRanks;
    s += "    id = { type = " + std::to_string(kIdTypeFirstPlayer) +
         " id = " + std::to_string(showcase ? kPeaceTreatyId : kWarId * 2 + 2) + " }\n";
    for (size_t i = 0; i < nations; ++i) {
        const char* tag = kRealTags[landed[i] - 1];
        s += std::string("    ") + tag + " = {\n";
        s += std::string("        desc = \"The ") + tag + " nation in the year 1836.\"\n";
        s += "        countrytactics = \"Hold the capital and grow the industry.\"\n";
        s += "        vpcondition = " + std::to_string(1 + static_cast<int>(i % 3)) + "\n";
        s += "        vpcondition = " + std::to_string(4 + static_cast<int>(i % 3)) + "\n";
        s += "    }\n";
    }
    // An alliance of the first two landed countries and a war of the third
    // against the fourth, in the first player's id range.
    const auto tagOf = [&](size_t i) { return std::string(kRealTags[landed[i] - 1]); };
    s += "}\n\nglobaldata = {\n    startdate = " + Date(1836) + "\n    enddate = " + Date(1921) + "\n";
    s += worldgen::AllianceBlock(kIdTypeFirstPlayer, kAllianceId, {tagOf(0), tagOf(1)}, true, 1835);
    // The war has an ally on each side once there are countries enough.
    const bool allies = landed.size() >= 7;
    std::vector<std::string> attackers = {tagOf(2)};
    std::vector<std::string> defenders = {tagOf(3)};
    if (allies) {
        attackers.push_back(tagOf(4));
        defenders.push_back(tagOf(5));
    }
    s += worldgen::WarBlock(kIdTypeFirstPlayer, kWarId, attackers, defenders, 1835, false);
    if (showcase) {
        const size_t d = kDiplomacyRank;
        const int fp = kIdTypeFirstPlayer;
        s += worldgen::WarBlock(fp, kColonialWarId, {tagOf(d)}, {tagOf(d + 1)}, 1835, true);
        s += worldgen::WarBlock(fp, kGreatWarId, {tagOf(d), tagOf(d + 2)}, {tagOf(d + 3), tagOf(d + 4)}, 1835, false,
                                true);
        s += worldgen::AllianceBlock(fp, kExceptionAllianceId, {tagOf(d), tagOf(d + 2)}, false, 1835, tagOf(d + 1));
        s += worldgen::TreatyBlock(fp, kExclusionActId, "exclusion_act", tagOf(d + 3), tagOf(d), 5, 1835, 20);
        s += worldgen::TreatyBlock(fp, kColonyStopId, "colony_stop", tagOf(d + 4), tagOf(d), 5, 1835, 20);
        s += worldgen::TreatyBlock(fp, kPeaceTreatyId, "peace", tagOf(d + 5), tagOf(d), 0, 1835, 5);
    }
    s += "}\n";

    s += provinces;
    // The attacker holds the defender's last province (not its capital).
    const std::vector<int>& defenderLand = owned[static_cast<size_t>(landed[3])];
    const int occupied = allies && defenderLand.size() > 1 ? defenderLand.back() : 0;
    const std::vector<int> navalPowers = worldgen::NavalPowers(map, owned, small);
    int marcher = 0;
    if (!small)
        for (int c : landed)
            if (!marcher || owned[static_cast<size_t>(c)].size() > owned[static_cast<size_t>(marcher)].size()) marcher = c;
    for (int c : landed) {
        const std::vector<int>& ids = owned[static_cast<size_t>(c)];
        std::vector<int> held;
        for (int id : ids)
            if (id != occupied) held.push_back(id);
        if (occupied && c == landed[2]) held.push_back(occupied);
        s += std::string("\ncountry = {\n    tag = ") + kRealTags[c - 1] + "\n";
        s += "    capital = " + std::to_string(ids.front()) + "\n";
        s += "    cash = " + Num(500.0 + 25.0 * (c % 40)) + "\n";
        s += std::string("    religion = ") + KeywordText(ReligionKeyword(c % 8)) + "\n";
        s += "    literacy = " + Num(0.1 + 0.01 * (c % 30)) + "\n";
        s += "    prestige = " + Num(5.0 * (c % 12)) + "\n";
        if (c % 7 == 0) s += "    badboy = " + Num(0.5 * (c % 5)) + "\n";
        static const char* const kGovernments[5] = {"democracy", "constitutional_monarchy", "monarchy",
                                                    "presidential_dictatorship", "proletarian_dictatorship"};
        // The leaders the exporter picks for its three fixed alliances: a
        // proletarian dictatorship at 25, a presidential one at 30, a
        // democracy at 69.
        const int government = c == 25 ? 4 : c == 30 ? 3 : c == 69 ? 0 : c % 5;
        s += std::string("    government = ") + kGovernments[government] + "\n";
        s += "    maximum_workhours = " + std::to_string(c % 3 == 0 ? 0 : 16 - 2 * (c % 3)) + "\n";
        s += CountryDayStatements(c);
        if (c == kEconomyWindowsCountry) s += EconomyWindowsStatements();
        else if (!small) s += EconomyStatements(c);
        s += "    ownedprovinces = " + IdList(ids) + "\n";
        s += "    controlledprovinces = " + IdList(held) + "\n";
        // The diplomacy country claims a province of its colonial enemy.
        std::vector<int> national = ids;
        if (showcase && c == landed[kDiplomacyRank])
            national.push_back(owned[static_cast<size_t>(landed[kDiplomacyRank + 1])].back());
        s += "    nationalprovinces = " + IdList(national) + "\n";
        if (c == kEconomyWindowsCountry) s += WindowsCountryStatements();
        // The windows country's research is left for its runs to start.
        const std::string research = worldgen::ResearchStatements(c);
        s += c == kEconomyWindowsCountry ? research.substr(0, research.find("    application = {")) : research;
        const size_t rank = static_cast<size_t>(std::find(landed.begin(), landed.end(), c) - landed.begin());
        s += worldgen::LeaderPoolBlocks(map, ids, static_cast<int>(rank), small);
        s += worldgen::StateBlocks(map, ids, workers, BuildsItself(c, small),
                                   HasArmouries(c, small));
        const auto naval = std::find(navalPowers.begin(), navalPowers.end(), c);
        const int navalRank =
            naval == navalPowers.end() ? -1 : static_cast<int>(naval - navalPowers.begin());
        s += worldgen::UnitBlocks(map, ids, owners, static_cast<int>(rank), small, navalRank);
        s += worldgen::NavalTypeStatements(navalRank);
        // The first landed countries recruit a regiment at their capital;
        // the file gives it no id.
        if (c == landed[0] || c == landed[1] || c == landed[2]) {
            s += "    development = {\n        name = \"1st Guards Regiment\"\n        type = infantry\n";
            s += "        extra = none\n        progress = 0.000\n        location = " + std::to_string(ids.front()) + "\n";
            s += "        model = 0\n        cost = { cash = 400.000 manpower = 3.000 }\n";
            s += "        date = { year = 1836 month = april day = " + std::to_string(c % 30) + " }\n";
            s += std::string("        culture = \"") + CultureKeyword(1 + c % 200) + "\"\n";
            s += "        quality = regular\n    }\n";
        }
        s += worldgen::EventCountryStatements(static_cast<int>(rank), small, tagOf);
        // A satellite of the diplomacy country, which hands it military
        // control, and a dominion of it.
        if (showcase && rank == kDiplomacyRank + 6)
            s += "    satellite = \"" + tagOf(kDiplomacyRank) + "\"\n    control = " + tagOf(kDiplomacyRank) + "\n";
        if (showcase && rank == kDiplomacyRank + 7) s += "    dominion = \"" + tagOf(kDiplomacyRank) + "\"\n";
        // Two of three countries may already lay railroads; forts go to
        // level 2 in every other one.
        if (c % 3 != 0) s += "    railroad_level = " + std::to_string(1 + c % 2) + "\n";
        if (c % 2 == 0) s += "    fort_level = 2\n";
        // In the full world the parties of the two land wars keep reserves
        // to call up; the side that meets a neighbour at least three
        // quarters as strong calls them.
        const bool landWarParty =
            !small && (rank == 2 || rank == 3 || (allies && (rank == 4 || rank == 5)) ||
                       (showcase && (rank == kDiplomacyRank || rank == kDiplomacyRank + 2 ||
                                     rank == kDiplomacyRank + 3 || rank == kDiplomacyRank + 4)));
        if (landWarParty) s += "    mobilization = 3\n";
        s += AiStatementOf(rank, landed, owned, tagOf);
        // The allies like each other; the two at war do not.
        std::vector<worldgen::RelationEntry> relations;
        if (rank < 4) {
            const size_t other = rank ^ 1u;
            worldgen::RelationEntry r;
            r.tag = tagOf(other);
            r.value = rank < 2 ? 150 : -120;
            r.access = rank < 2;
            r.navalAccess = rank < 2;
            r.guaranteedYear = rank < 2 ? 1840 : 0;
            relations.push_back(r);
        } else if (allies && rank == 6) {
            // A recent guarantee of the defender, which a declaration calls.
            worldgen::RelationEntry r;
            r.tag = tagOf(3);
            r.value = 60;
            r.guaranteedYear = 1835;
            r.access = c == marcher;
            relations.push_back(r);
        }
        // The diplomacy country holds military and naval access through its
        // ally, which holds access through it, and guarantees its satellite.
        if (showcase && (rank == kDiplomacyRank || rank == kDiplomacyRank + 2)) {
            worldgen::RelationEntry r;
            r.tag = tagOf(rank == kDiplomacyRank ? kDiplomacyRank + 2 : kDiplomacyRank);
            r.value = 120;
            r.access = true;
            r.navalAccess = rank == kDiplomacyRank;
            relations.push_back(r);
            if (rank == kDiplomacyRank) {
                worldgen::RelationEntry g;
                g.tag = tagOf(kDiplomacyRank + 6);
                g.value = 80;
                g.guaranteedYear = 1835;
                relations.push_back(g);
            }
        }
        // The largest country of the full world holds military access
        // through every other country's land, so its armies march across
        // whole continents.
        if (c == marcher)
            for (size_t other = 0; other < landed.size(); ++other) {
                // One entry a country: the pair's own and the guarantee above.
                if (other == rank || (rank < 4 && other == (rank ^ 1u)) || (allies && rank == 6 && other == 3))
                    continue;
                if (std::any_of(relations.begin(), relations.end(),
                                [&](const worldgen::RelationEntry& e) { return e.tag == tagOf(other); }))
                    continue;
                worldgen::RelationEntry r;
                r.tag = tagOf(other);
                r.access = true;
                relations.push_back(r);
            }
        if (!relations.empty()) s += "    " + worldgen::DiplomacyBlock(relations);
        s += "}\n";
    }
    s += worldgen::EventStatements(small);
    w.file("scenarios\\1836.zug", s);
    worldgen::addText("scenario_text.csv", "SCENARIO_1836", "The Age of Steam");
}

HALBRENT_WORLDGEN_STEP(600, "scenario", WriteScenario);
