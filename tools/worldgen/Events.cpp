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
#include "military/UnitTypes.h"
#include "world/BuildingTypes.h"
#include "world/Culture.h"
#include "world/Goods.h"
#include "world/Politics.h"
#include "world/PopTypes.h"
#include "world/ProvinceProject.h"

namespace {

// Country indices run from 1 to 194, so the tag of country c is entry c - 1. A list longer than
// 194 tags would not compile; a shorter one would leave null pointers at the end.
const char* const kRealTags[194] = {
#include "world/CountryTagList.inc"
};

// What the conditions name: countries that own land, their provinces and
// capitals, unowned land and the trading posts of the scenario.
struct World {
    // Ascending indices from 1 to 194. The position in this list is the rank that the rest of the
    // code counts by.
    std::vector<int> landed;             // country indices
    // Runs parallel to landed: owned[r] holds the provinces of country landed[r] in ascending
    // order, and no entry is empty.
    std::vector<std::vector<int>> owned; // by rank
    // Leaf takes an entry of this list for each condition it builds, so it must hold at least one
    // province.
    std::vector<int> unowned;            // land without owner
    // A subset of unowned, and possibly empty; Leaf checks for that before it uses it.
    std::vector<int> posts;              // unowned land with a trading post
    // Any rank is allowed, as it wraps around the landed countries: with 60 of them rank 63 is
    // rank 3. At least one country must own land. The 1 taken off turns the country index into a
    // table position.
    std::string Tag(size_t i) const { return kRealTags[landed[i % landed.size()] - 1]; }
    // Both numbers wrap, so callers can pass running counters. The inner modulo cannot divide by
    // zero because MakeWorld leaves out countries without land.
    int Owned(size_t rank, size_t k) const {
        const std::vector<int>& ids = owned[rank % owned.size()];
        return ids[k % ids.size()];
    }
};

// Sorts the land provinces by owner first and then packs the countries that have any into ranks.
// The result depends only on the map and on the size of the scenario, so the same options give the
// same events.
World MakeWorld(const worldgen::WorldMap& map, bool small) {
    World w;
    // Indexed directly by country, 1 to 194; slot 0 stays empty because owner 0 means no owner.
    std::vector<std::vector<int>> byCountry(195);
    for (int id = 1; id <= worldgen::kProvinceCount; ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        // Whatever is not land is left out here, so no condition or command built from these lists
        // can name a sea province.
        if (p.kind != worldgen::MapKind::Land) continue;
        // The owner belongs to the area, not to the province: the provinces of one area all go to
        // the same country, or all to none.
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
    // The ascending walk fixes the ranks. If countries 1, 3 and 4 own land, they become ranks 0, 1
    // and 2, and both lists are filled in the same turn to keep them parallel.
    for (int c = 1; c <= 194; ++c) {
        if (byCountry[static_cast<size_t>(c)].empty()) continue;
        w.landed.push_back(c);
        w.owned.push_back(byCountry[static_cast<size_t>(c)]);
    }
    return w;
}

// Most name lookups give a keyword number, which has to pass through here before it can be joined
// to a text. CultureKeyword gives text already and is joined without it.
std::string Word(int keyword) {
    return KeywordText(keyword);
}

// The condition of the keyword in its variant v.
std::string Leaf(const std::string& k, int v, const World& w) {
    // Picks entry v modulo the length of the list. With three values, v = 4 gives the second.
    // Lists of different length inside one condition therefore drift against each other and yield
    // more combinations, while lists of equal length move in step.
    const auto pick = [v](std::initializer_list<const char*> values) {
        return std::string(values.begin()[static_cast<size_t>(v) % values.size()]);
    };
    // Steps of 7 spread the variants over the countries: v = 0 gives rank 3, v = 1 rank 10 and v =
    // 2 rank 17. Tag and Owned wrap the value.
    const size_t r = static_cast<size_t>(v) * 7 + 3; // a country rank
    const std::string tag = w.Tag(r), other = w.Tag(r + 1);
    const std::string pair = "{ country = " + tag + " country = " + other + " }";
    // A province of the country that tag names, as both use rank r. Conditions that combine the
    // two rely on this.
    const std::string p = std::to_string(w.Owned(r, static_cast<size_t>(v)));
    // Worked out on every call, whatever the keyword.
    const std::string unowned =
        std::to_string(w.unowned[static_cast<size_t>(v) % w.unowned.size()]);
    // Cycles through the three forms of such a condition: yes for v = 0, no for v = 1 and a
    // country tag for v = 2.
    const auto yesNoTag = [&] { return v % 3 == 0 ? std::string("yes") : v % 3 == 1 ? "no" : tag; };

    if (k == "plurality") return k + " = " + pick({"0", "1", "40"});
    if (k == "pop_majority") {
        // The keyword accepts several sorts of names, and the six cases go through pop types,
        // ideologies, religions and cultures. The value inside a case moves on with v as well: the
        // religion case comes at v = 3, 9 and 15 and takes religions 3, 1 and 7.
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
            // The modulo binds before the addition, so country 5 gives culture 6. Country indices
            // end at 194, which keeps the result between 2 and 195.
            return k + " = " + CultureKeyword(1 + w.landed[r % w.landed.size()] % 200);
        default:
            return k + " = " + Word(PopTypeKeyword(kPopLabourers));
        }
    }
    if (k == "minorities" || k == "pending_revolution" || k == "hi_tax_lo" || k == "slavery" ||
        k == "great_war" || k == "major")
        return k + " = " + pick({"yes", "no"});
    if (k == "claim_buildings") {
        // Even variants walk through the trading posts, v = 0 taking the first and v = 2 the
        // second. Odd variants, and every variant when there are no posts, name an owned province
        // instead.
        if (v % 2 == 0 && !w.posts.empty())
            return k + " = " + std::to_string(w.posts[static_cast<size_t>(v / 2) % w.posts.size()]);
        return k + " = " + p;
    }
    if (k == "is_GP" || k == "campaign" || k == "civilized") return k + " = " + yesNoTag();
    // Adds a fourth form to the three of yesNoTag. It takes every fourth variant, so v = 0 to 7
    // gives yes, no, tag, player, no, tag, yes, player.
    if (k == "atwar" || k == "ai" || k == "colonialnation")
        return k + " = " + (v % 4 == 3 ? std::string("player") : yesNoTag());
    if (k == "executive_designation")
        return k + " = " + pick({"hms_government", "laws_by_decree", "parliamentarism"});
    if (k == "party_system") return k + " = " + pick({"two_party", "one_party", "multi_party"});
    if (k == "national_value") return k + " = " + pick({"order", "equality", "liberty"});
    if (k == "police_budget" || k == "leader_loyalty") return k + " = " + pick({"0", "5"});
    if (k == "ruling_party") return k + " = " + pick({"0", "12"});
    // Stays within ranks 0 to 7 instead of using the spread rank r, because EventCountryStatements
    // writes its satellite and dominion lines for ranks 4 and 5.
    if (k == "is_satellite" || k == "is_dominion")
        return k + " = " + w.Tag(static_cast<size_t>(v % 8));
    if (k == "year") return k + " = " + pick({"1836", "1900", "1830"});
    // Province 0 of a country's list, the one with the lowest id, counts as its capital; the
    // forced events below rely on the same rule.
    if (k == "capital") return k + " = " + std::to_string(w.Owned(r, 0));
    // Even variants give 7001 plus the wrapped rank, so v = 0 names leader 7004 when at least four
    // countries own land. Odd variants name 99, which lies outside that range.
    if (k == "leader")
        return k + " = " +
               (v % 2 ? std::string("99")
                      : std::to_string(7001 + static_cast<int>(r % w.landed.size())));
    if (k == "prestige") return k + " = " + pick({"0", "20", "50", "-1"});
    if (k == "continent")
        return k + " = " + pick({"Europe", "Asia", "America", "Africa", "Oceania"});
    // Every third variant names U77, the others a country that owns land.
    if (k == "exists") return k + " = " + (v % 3 == 2 ? std::string("U77") : tag);
    if (k == "manpower") return k + " = " + pick({"-1", "0", "100000"});
    if (k == "military" || k == "industry") return k + " = " + pick({"-1", "0", "5", "1000000"});
    if (k == "event") return k + " = " + pick({"9001", "9002", "9003"});
    // Even variants name land without an owner and odd ones an owned province, which gives the
    // condition both outcomes.
    if (k == "uncolonized") return k + " = " + (v % 2 ? p : unowned);
    if (k == "badboy") return k + " = " + pick({"0", "0.5", "2"});
    // Even variants name an application worked out from the country and the variant: country 12
    // with v = 4 gives TechApplicationId(2, 4, 0). Odd variants use the number 99999.
    if (k == "technology") {
        const int c = w.landed[r % w.landed.size()];
        return k + " = " +
               std::to_string(v % 2 ? 99999 : worldgen::TechApplicationId(c % 5, v % 5, 0));
    }
    if (k == "literacy") return k + " = " + pick({"10", "25", "50"});
    if (k == "random") return k + " = " + pick({"10", "50", "90"});
    // Both ids come from the invention rule in WriteEventFiles: in the full run i = 503 gives 1001
    // + 503 = 1504 and i = 513 gives 1514. A change of the id rule there has to be repeated here.
    if (k == "invention") return k + " = " + pick({"1504", "1514"});
    // The list has three values, so it moves in step with the test for the country: v = 0 gives 0,
    // v = 1 gives 5, and v = 2 gives the form with a country, with value 0. The repeated 0 belongs
    // to that third form.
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
        // The four pairs use the ranks of EventCountryStatements: 0 with 1 for the war date, 2
        // with 3 for the defeat, 4 with 0 for the satellite and 5 with 1 for the dominion. If a
        // rank changes there, the pair here has to follow, or these conditions lose their intended
        // partners.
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
    // Three steps for the optional country and four for the type give twelve different
    // combinations before they repeat.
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
    // Three values against a test modulo 3, so U77 comes together with the third policy each time.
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
    // As with war_exhaustion, the third value belongs to the form that names a country: v = 2
    // writes the tag and data = 0.
    if (k == "revanchism" || k == "occupied" || k == "desperation")
        return k + " = { " + (v % 3 == 2 ? "country = " + tag + " " : std::string()) +
               "data = " + pick({"0", "50", "0"}) + " }";
    // Even variants leave out the country. Odd ones name the country that owns the province on the
    // map.
    if (k == "owned" || k == "control" || k == "core")
        return k + " = { province = " + p + (v % 2 ? " data = " + tag : std::string()) + " }";
    // A relation needs a country in each variant, so every third one names U77 with data = 0
    // instead of leaving the country out.
    if (k == "relation")
        return k + " = { country = " + (v % 3 == 2 ? "U77" : tag) +
               " data = " + pick({"0", "100", "0"}) + " }";
    // Asks about the first province of the country, where its armies stand, and not about p, which
    // moves through the country's provinces with v.
    if (k == "garrison")
        return k + " = { province = " + std::to_string(w.Owned(r, 0)) +
               (v % 2 ? " country = " + tag : std::string()) + " size = " + pick({"1", "3", "20"}) +
               " }";
    // Goes through the three argument names for the same thing while the flag and the value move
    // at their own pace: v = 1 on local_flag writes type = home_unrest value = yes, and v = 3
    // writes name = home_unrest value = no.
    if (k == "local_flag" || k == "flag")
        return k + " = { " + pick({"name", "type", "which"}) + " = " +
               (k == "flag" ? "world_" : "home_") + pick({"peace", "unrest"}) +
               " value = " + pick({"0", "yes", "0", "no"}) + " }";
    // Each keyword of kLeaves has a branch above. One added there without a branch ends here with
    // a plain yes.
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
// The table holds 66 keywords. Trigger raises the variant by one for every 66 events, so in the
// full run of 1000 events v reaches 15 + 3 = 18, and in the small run of 140 it reaches 2 + 3 = 5
// at most.
constexpr int kLeafCount = static_cast<int>(std::size(kLeaves));

// The commands of the actions, each "type = keyword" and its arguments. The
// letters after '$' are filled in for the event: T a tag, P a province of the
// event's country, Q one of another country, U land without owner, G goods,
// B a building type, D a division type, X a division extra, O a pop type, C a
// culture, I an ideology, R a religion, J a project kind, N a serial number.
// Together they use every command keyword with each form of argument it
// takes, the placeholders -1 to -4 included.
const char* const kCommands[] = {
    "alliance which = $T", "alliance which = $T where = $T value = 1 when = 1", "alliance which = -1",
    "inherit which = $T", "surrender which = $T", "country which = $T",
    "relation which = $T value = -25", "relation which = -1 value = 10",
    "relation which = -2 value = 15", "relation which = -3 value = -5",
    "war which = $T", "war which = -1", "independence which = $T value = 1",
    "independence which = $T value = 0", "peace which = $T value = 1", "access which = $T",
    "make_satellite which = $T", "make_dominion which = $T", "coup_nation which = $T",
    "prov_owner_war which = $Q", "break_guarantee which = $T", "neutrality",
    "make_colony which = $T", "guarantee which = $T", "leave_alliance which = $T",
    "leave_alliance", "end_satellite", "end_satellite_mastery which = $T", "end_dominion",
    "end_dominion_mastery which = $T", "end_access which = $T", "badboy value = 2",
    "revolt where = $P", "revolt where = -1 when = $P value = 1", "revolt where = -2 which = -2",
    "revolt where = $P which = $C value = 3", "revoltrisk value = 3 which = 30", "revoltrisk value = -2 which = 0",
    "province_manpower which = $P value = 2", "mine which = $P value = 1", "capital which = $P",
    "capital which = -1", "addcore which = $Q", "addcore which = -1", "addcore which = -2",
    "addcore which = -3", "addcore which = -4", "removecore which = $P",
    "secedeprovince which = $T value = $P", "receiveprovince which = $Q",
    "control which = $T value = $P", "province_revoltrisk which = -1 value = 2",
    "province_revoltrisk which = $P value = -1", "railroad which = -1 value = 1",
    "railroad which = $P value = 2", "land_fort which = -4 value = 1", "land_fort which = $P value = 1",
    "canal where = $P", "receivestate which = $Q", "controlstate which = $T value = $P",
    "secedestate which = $T value = $P", "resource which = $G value = 50",
    "resource_perc which = $G value = 10", "resource_perc which = $G value = -10",
    "resource_type where = $P which = $G", "resource_type where = -1 which = $G",
    "resource_value where = -1 which = $G value = 1", "resource_value where = $P value = 2",
    "fort_level value = 3", "railroad_level value = 2", "construct which = $J where = -1",
    "construct which = railroad where = -1", "construct which = $J where = -2",
    "construct which = $J where = $U", "increase_minimum_colonization_life_rating value = 5",
    "manpowerpool value = 1000", "vp value = 1", "crime_fighting_eff value = 5",
    "railroad_cost_mod value = -10", "activate_building_type which = $B",
    "production_modifier which = $B value = 10", "activate_torpedo_attack", "TA_to_hit value = 5",
    "GA_to_hit value = 5", "pop_growth_mod value = 2", "attrition_mod value = -5",
    "work_hour_eff value = 5", "barrel_exploits value = 50", "infantry_exploits value = 50",
    "gas_attack", "gas_protection", "bond_sale_mod value = 5", "tax_eff value = 5",
    "tariff_eff value = 5", "loan_interest_rate value = -5", "loan_repayment_eff value = 5",
    "may_inc_capacity", "may_dec_capacity", "capacity_cost_mod value = -10",
    "factory_cost_mod value = -10", "capitalist_bonus value = 5", "aristocrat_bonus value = 5",
    "account_eff which = education value = 5", "account_eff which = police value = 5",
    "account_eff which = social value = 5", "account_eff which = defense value = 5",
    "strata_income_mod which = rich value = 7", "strata_income_mod which = middle value = 5",
    "strata_income_mod which = low value = 3", "event_chance which = 1504 value = 10",
    "minority_emigration value = 5", "prestige_mod value = 5", "colonial_migration value = 5",
    "colony_creation_prestige_mod value = 5", "same_culture_prov_prestige_mod value = 5",
    "defense_spending_prestige_mod value = 5", "treasury value = 500", "treasury value = -50",
    "education_modifier value = 5", "social_reform_cost_mod value = -5",
    "political_reform_cost_mod value = -5", "plurality value = 5", "terminate_loans",
    "diplomatic_efficiency value = 5", "pop_change_income value = 1", "civil_war",
    "civil_war which = $T", "hold_election", "set_ruling_party which = 1",
    "set_party_ideology which = 1 value = $I", "set_party_policy which = 1 value = laissez_faire",
    "set_party_policy which = 2 value = interventionism", "set_party_policy which = 1 value = state_capitalism",
    "set_party_policy which = 1 value = planned_economy", "set_party_policy which = 1 value = free_trade",
    "set_party_policy which = 1 value = protectionism", "set_party_policy which = 1 value = moralism",
    "set_party_policy which = 1 value = pluralism", "set_party_policy which = 1 value = secularized",
    "set_party_policy which = 1 value = atheism", "set_party_policy which = 1 value = slavery",
    "set_party_policy which = 1 value = residence", "set_party_policy which = 1 value = limited_citizenship",
    "set_party_policy which = 1 value = full_citizenship", "set_party_policy which = 1 value = jingoism",
    "set_party_policy which = 1 value = pro_military", "set_party_policy which = 1 value = anti_military",
    "set_party_policy which = 1 value = pacifism", "civilized value = yes", "civilized value = no",
    "establishment which = $S", "ban_party which = 2", "allow_party which = 2", "sleep_party which = 3",
    "wake_party which = 3", "constitution which = $W71", "executive_designation which = $W72",
    "party_system which = $W73", "national_value which = $W74", "voting_rights which = $W75",
    "press_rights which = $W76", "political_parties which = $W77", "trade_unions which = $W78",
    "public_meetings value = yes", "maximum_workhours which = 12", "maximum_workhours which = 8",
    "minimum_wages which = $W81", "safety_regulations which = $W81", "health_care which = $W81",
    "unemployment_subsidies which = $W81", "pension_funds which = $W81", "army_revolt value = 4",
    "army_revolt which = $P value = 2", "force_ruling_party which = $I", "national_trauma value = 1",
    "separatism value = 1", "revanchism value = 0", "set_slavery value = no",
    "add_pop which = $O value = 2 where = -1", "add_pop which = $C value = 1 where = $P",
    "add_pop which = $O value = -1 where = $P", "convert_pop_type which = $O value = $O when = 20 where = -1",
    "pop_militancy which = $O value = 1 where = -1", "pop_militancy which = cultural_majority value = -1",
    "pop_consciousness which = cultural_minority value = 1", "pop_consciousness which = $R value = 1",
    "pop_cash which = religious_majority value = 5", "pop_cash which = rich value = 5",
    "pop_ideology which = religious_minority value = $I", "pop_ideology which = $I value = 1",
    "pop_dominant_issue which = $C value = 1 where = -1", "add_countryculture which = $C",
    "remove_countryculture which = $C", "set_religion which = $R", "leadership value = 10",
    "literacy value = 0.05", "prestige value = 10", "tech_prestige value = 1",
    "life_sustainability which = $P value = 1", "life_sustainability which = -1 value = 1",
    "pop_research_mod which = $O value = 5", "social_anthropology value = 1",
    "vote_on_ideology value = 1", "rebel_spawn_rate which = $I value = -10", "sleepleader which = -1",
    "set_leader_skill which = -1 value = 1", "switch_allegiance which = $T value = -1",
    "delete_unit which = -1", "delete_unit which = -2", "delete_unit which = -3",
    "gain_building which = -1 value = $B", "gain_building which = $P value = -2",
    "remove_building which = -1", "remove_building which = -1", "remove_corruption which = -1",
    "remove_corruption which = $P", "unit_revolt which = 1 value = 1 where = $P",
    "new_model which = $D value = 2", "activate_division_type which = $D",
    "activate_division_type which = $X", "deactivate_division_type which = $X",
    "build_division which = $D", "build_division which = $D value = $D",
    "add_division which = $D when = $P", "add_division which = $D value = $X where = $P",
    "gain_tech which = -1", "gain_tech which = 1101", "research_points value = 100",
    "research_cost value = -5", "research_time value = -5", "research_pos_offset which = theoretical value = 5",
    "research_neg_offset which = application value = -5", "deactivate which = 1102",
    "start_research which = 1103", "prio_research which = 1103", "trigger which = $E",
    "sleepevent which = $E", "ai which = \"peaceful.ai\"", "flagname which = fascist",
    "setflag which = flag_$N value = 2", "setflag which = flag_$N", "incflag which = flag_$N value = 3",
    "incflag which = flag_$N", "clrflag which = flag_$N", "local_setflag which = local_$N value = 1",
    "local_incflag which = local_$N value = -1", "local_clrflag which = local_$N",
    "shock_attack which = $D value = 1 when = now", "fire_attack which = $D value = 1 when = on_upgrade",
    "defense which = $D value = 1", "build_cost which = $X value = -5", "build_time which = $D value = -5",
    "manpower which = $D value = -1", "speed which = $D value = 1", "max_organization which = $D value = 5",
    "max_elan which = $D value = 5", "reliability which = $D value = 5",
    "supplyconsumption which = $D value = -5", "gun_attack which = $D value = 1",
    "torpedo_attack which = $D value = 1", "shore_bombardment which = $D value = 1",
    "range which = $D value = 1", "visibility which = $D value = 1", "detection which = $D value = 1",
    "transport_capacity which = $D value = 1", "minesweeper which = $D value = 1",
    "minelayer which = $X value = 1 when = on_upgrade", "wakeleader which = 1", "leader which = 1",
    "population which = $P value = 1", "resistance value = 1", "convoy value = 1",
    "change_ai_chance value = 10",
};
constexpr int kCommandCount = static_cast<int>(std::size(kCommands));

// Command c of the table filled in for event n.
std::string Command(int c, int n, const World& w) {
    // c may be any number from 0 up; it wraps so that Actions can go on counting past the end of
    // the table.
    const std::string pattern = kCommands[c % kCommandCount];
    // One number drives nearly all the fillers below. Actions starts event n at c = 7 * n, so r
    // starts at 8 * n and grows by one with each command. The same pattern therefore gets other
    // arguments when the walk comes round to it again.
    const size_t r = static_cast<size_t>(n + c);
    std::string out = "command = { type = ";
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Ordinary characters are copied. A dollar sign at the very end has no letter after it and
        // is copied too, which keeps the read below inside the pattern.
        if (pattern[i] != '$' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        // Steps onto the letter; the loop's own step then moves past it, so neither the sign nor
        // the letter reaches the output.
        const char k = pattern[++i];
        switch (k) {
        // The factor 7 spreads the tags, so neighbouring commands name countries far apart in
        // rank.
        case 'T': out += w.Tag(r * 7 + 1); break;
        // Rank n is also the rank WriteEventFiles uses for the country or province of a dated
        // event, so this province belongs to that event's own country.
        case 'P': out += std::to_string(w.Owned(static_cast<size_t>(n), r)); break;
        // The next rank is another country as long as at least two own land; with a single one the
        // rank wraps back to it.
        case 'Q': out += std::to_string(w.Owned(static_cast<size_t>(n) + 1, r)); break;
        // Falls back to province 1 when no land is left without an owner, as the modulo would
        // otherwise divide by zero.
        case 'U': out += std::to_string(w.unowned.empty() ? 1 : w.unowned[r % w.unowned.size()]); break;
        // Goods are counted from 1 here: r = 0 gives good 1, r = 47 gives good 48 and r = 48
        // starts again. Buildings, pop types and ideologies start at 0.
        case 'G': out += Word(GoodsKeyword(1 + static_cast<int>(r % 48))); break;
        case 'B': out += Word(BuildingTypeKeyword(static_cast<int>(r % 59))); break;
        case 'D': out += DivisionTypeKeyword(static_cast<int>(r % kUnitTypeCount)); break;
        // Gives 1 to kExtraTypeCount - 1 and so skips extra 0.
        case 'X': out += DivisionExtraKeyword(1 + static_cast<int>(r % (kExtraTypeCount - 1))); break;
        case 'O': out += Word(PopTypeKeyword(static_cast<int>(r % kPopTypeCount))); break;
        case 'C': out += CultureKeyword(1 + w.landed[r % w.landed.size()] % 200); break;
        case 'I': out += Word(IdeologyKeyword(static_cast<int>(r % kIdeologyCount))); break;
        case 'R': out += Word(ReligionKeyword(static_cast<int>(r % 8))); break;
        case 'J': out += Word(ProjectKindToToken(static_cast<int>(r % kProjectKindCount))); break;
        case 'S': out += Word(TechSchoolKeyword(static_cast<int>(r % 6))); break;
        // Gives 1, 6, 11 and so on up to 996. In the full run these are the ids of the dated
        // events with n % 5 equal to 0, so trigger and sleepevent name events that exist. The rule
        // has to change along with the ids in WriteEventFiles.
        case 'E': out += std::to_string(1 + static_cast<int>(r % 200) * 5); break;
        // Taken from the event number and not from r, so the flag commands within one event share
        // a flag name. Forty events later the name comes back, which lets one event change a flag
        // that another has set.
        case 'N': out += std::to_string(n % 40); break;
        // The one filler with an argument of its own: exactly two digits must follow the letter.
        // They choose the list of keywords, and v one of the first three words in it.
        case 'W': {
            // i stands on the letter, so the digits are the two characters behind it: 75 in the
            // voting_rights pattern. std::stoi throws if no digit is there.
            const int type = std::stoi(pattern.substr(i + 1, 2));
            // Moves past the two digits, which would otherwise be copied into the command behind
            // the word.
            i += 2;
            const int v = static_cast<int>(r % 3);
            int keyword = 0;
            switch (type) {
            case 71: keyword = GovernmentKeyword(v); break;
            case 72: keyword = ExecutiveKeyword(v); break;
            case 73: keyword = PartySystemKeyword(v); break;
            case 74: keyword = NationalValueKeyword(v); break;
            case 75: keyword = VotingRightsKeyword(v); break;
            case 76: keyword = PressRightsKeyword(v); break;
            case 77: keyword = PoliticalPartiesKeyword(v); break;
            case 78: keyword = TradeUnionsKeyword(v); break;
            // 81 ends up here, as would any number without a case: these reforms share one set of
            // level words.
            default: keyword = ReformLevelKeyword(v); break;
            }
            out += Word(keyword);
            break;
        }
        // A letter without a case is written out without its dollar sign, so a mistyped pattern
        // shows up in the event file instead of stopping the run.
        default: out += k; break;
        }
    }
    return out + " }";
}

// The four actions of event n: a name, the computer's chance and one to three
// commands each; consecutive events walk on through the command table.
std::string Actions(int n, const World& w) {
    static const char* const kLetters[] = {"a", "b", "c", "d"};
    std::string s;
    // The four actions together use 7 + n % 3 commands, that is 7 to 9, and the next event starts
    // 7 further on. The walk therefore leaves no gap and overlaps by two at most, and even the 140
    // events of the small run go round the whole table.
    int c = n * 7;
    for (int a = 0; a < 4; ++a) {
        s += "    action_" + std::string(kLetters[a]) + " = {\n";
        // Event searches for this line by its eight spaces and the word name when it drops the
        // action names. A change of the indent or the wording here has to be made there too.
        s += "        name = \"EVT_" + std::to_string(n) + "_ACTION_" + kLetters[a] + "\"\n";
        // The chances add up to 100. The last action has none, so it is left to a player's choice.
        s += "        ai_chance = " + std::to_string(a == 0 ? 70 : a == 1 ? 20 : a == 2 ? 10 : 0) + "\n";
        // For n = 0 the counts are 1, 2, 3 and 1; for n = 1 they are 2, 3, 1 and 2.
        const int count = 1 + (n + a) % 3;
        // c is not reset between actions, so the four options of one event get consecutive
        // patterns of the table.
        for (int k = 0; k < count; ++k) s += "        " + Command(c++, n, w) + "\n";
        s += "    }\n";
    }
    return s;
}

// The trigger of event number n: two to four conditions, cycling through
// the keywords, in one of several nestings.
std::string Trigger(int n, const World& w) {
    const auto leaf = [&](int k) {
        // Event 70 reads entry 210 % 66 = 12 with variant 1 and then entry 13 with variant 2,
        // which gives police_budget = 5 and ruling_party = 0. Because events step by 3, an entry
        // such as 2 or 5 is reached only through leaf(2), which cases 1 to 3 use. Any 110 events
        // in a row still cover the whole table, as 5 nestings meet 22 starting points.
        return Leaf(kLeaves[(n * 3 + k) % kLeafCount], n / kLeafCount + k, w);
    };
    std::string body;
    // WriteEventFiles picks the kind of event by the same n % 5. Random events therefore get the
    // nesting of case 2, inventions that of case 3 and campaigns the last one, while dated events
    // alternate between the first two.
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
    // The first opening brace of the text must be the trigger's own, since WriteEventFiles inserts
    // the technology condition of an invention right behind it.
    return "    trigger = { " + body + " }\n";
}

// The rest of an event block: its texts (every fourth event leaves them to
// the EVENTNAME, EVENTDESC and EVENTACT texts of its id), date window,
// picture, style and flags.
std::string Event(int id, const std::string& kind, const std::string& trigger, int year,
                  const std::string& extra = "") {
    // kind and extra are whole lines, each ending in a line break, and are placed unchanged
    // between the id and the texts.
    std::string s = "event = {\n    id = " + std::to_string(id) + "\n" + kind + extra;
    // The same test decides in AddEventTexts which texts are written; if the two differ, events
    // end up without names.
    if (id % 4 != 0) {
        s += "    name = \"EVT_" + std::to_string(id) + "_NAME\"\n";
        s += "    desc = \"EVT_" + std::to_string(id) + "_DESC\"\n";
    }
    // Year 0 means no date at all, which the random events use. Days count from 0, so id 30 opens
    // on day 0 and id 59 on day 29.
    if (year > 0)
        s += "    date = { day = " + std::to_string(id % 30) +
             " month = january year = " + std::to_string(year) + " }\n";
    // The remainder limits the names to event_0 up to event_5, so six pictures serve all events.
    s += "    picture = \"event_" + std::to_string(id % 6) + "\"\n";
    s += "    style = " + std::to_string(id % 3) + "\n";
    std::string body = trigger;
    // The names sit inside the action text that Actions has already built, so they are cut out of
    // a copy afterwards. The event's own name line is not in that copy and was never written for
    // these ids.
    if (id % 4 == 0) {
        // Fall-back action texts: the lists' own names go.
        for (size_t at = body.find("        name = \""); at != std::string::npos;
             at = body.find("        name = \"", at)) {
            // Actions ends each name line with a line break, so one is found every time. The break
            // goes too, and the following text moves up to the same position, which is why the
            // search goes on from there without stepping ahead.
            const size_t end = body.find('\n', at);
            body.erase(at, end - at + 1);
        }
    }
    return s + body + "}\n";
}

// The fall-back texts of the events that name none.
void AddEventTexts(int id, bool campaign) {
    const std::string n = std::to_string(id);
    // Ids divisible by 4 get seven texts: name, description and one for each of the four choices,
    // under keys made from the kind of text and the id.
    if (id % 4 == 0) {
        // A campaign's name has a place for one inserted text, while other events have a name
        // without arguments.
        worldgen::addText("event_text.csv", "EVENTNAME" + n,
                          campaign ? "Campaign " + n + " in %s" : "Event " + n);
        worldgen::addText("event_text.csv", "EVENTDESC" + n, "%t, event " + n + " has come to pass.");
        // These keys end in a capital letter right after the id, as in EVENTACT12A, unlike the
        // small letters in the action names of the event files.
        for (const char* letter : {"A", "B", "C", "D"})
            worldgen::addText("event_text.csv", "EVENTACT" + n + letter, std::string("Choice ") + letter);
    } else if (campaign) {
        // Campaigns that do name a key still get their name here, as it needs the same placeholder
        // as the fall-back names.
        worldgen::addText("event_text.csv", "EVT_" + n + "_NAME", "Campaign " + n + " in %s");
    }
}

// The texts every event line uses: the log lines, the pop selectors, the
// when texts and every description key with its arguments in order.
void AddEffectTexts() {
    // The placeholders are the contract with the code that fills them: their number, order and
    // type, such as %d or %g, must not change. EE_ACCOUNT_EFF is made to be formatted twice: the
    // first pass puts in the account and turns the doubled signs into a %s, a %d and a doubled
    // percent sign, which the second pass fills.
    const char* const texts[][2] = {
        {"EVENT_SIMPLE", "%s: %s"},
        {"EVENT_SELECTION", "%s: %s (%s)"},
        {"CULTURAL_MAJORITY", "the cultural majority"},
        {"CULTURAL_MINORITY", "the cultural minorities"},
        {"RELIGIOUS_MAJORITY", "the religious majority"},
        {"RELIGIOUS_MINORITY", "the religious minorities"},
        {"TE_NOW", "now"},
        {"TE_ON_UPGRADE", "on upgrade"},
        {"EE_NO_EFFECT", "No effect"},
        {"EE_N_REVOLT", "Revolt in %s"},
        {"EE_RRISK", "Revolt risk %s%d"},
        {"EE_ALL", "Alliance with %s"},
        {"EE_INHERIT", "Inherit %s"},
        {"EE_SURRENDER", "Surrender to %s"},
        {"EE_MANPOWER", "Manpower %s%d"},
        {"EE_TAG", "Become %s"},
        {"EE_RELATION", "Relation with %s %s%d"},
        {"EE_REL_DEPS", "our dependencies"},
        {"EE_REL_GPS", "the great powers"},
        {"EE_POP", "Population of %s %s%d"},
        {"EE_P_MAN", "Manpower of %s %s%d"},
        {"EE_P_MINE", "Mine of %s %s%d"},
        {"EE_P_RR", "Revolt risk of %s %s%d"},
        {"EE_TRIGGER", "Triggers %s\n"},
        {"EE_VP", "Victory points %s%d"},
        {"EE_CB", "Casus belli on %s"},
        {"EE_CAPITAL", "Capital moves to %s"},
        {"EE_ADDCORE", "Core in %s"},
        {"EE_REMCORE", "No core in %s"},
        {"EE_SECEDE", "%s goes to %s"},
        {"EE_RECEIVE_PROVINCE", "%s from %s"},
        {"EE_GIVE_CONTROL", "Control of %s to %s"},
        {"EE_SLEADER", "%s retires"},
        {"EE_WAR", "War with %s"},
        {"EE_INDY", "%s independent"},
        {"EE_LEADER_SKILL", "%s skill %d"},
        {"EE_SET_LEADER_LOY", "%s loyalty %d"},
        {"EE_CIVIL_WAR", "Civil war"},
        {"EE_ELECTION", "Election"},
        {"EE_SET_RULING_PARTY", "%s rules"},
        {"EE_SET_PARTY_IDEOLOGY", "%s turns %s"},
        {"EE_SET_PARTY_POLICY", "%s favours %s"},
        {"EE_STEAL_TECH", "%s from %s"},
        {"EE_GAIN_TECH", "Gain %s"},
        {"EE_START_RESEARCH", "Research %s"},
        {"EE_PRIO_RESEARCH", "Hurry %s"},
        {"EE_INFRA", "Railroad in %s: %d"},
        {"EE_COASTAL_FORT", "Coastal fort in %s: %d"},
        {"EE_LAND_FORT", "Fort in %s: %d"},
        {"EE_KEYPOINTS", "Key points in %s: %d"},
        {"EE_N_CONVOY", "Convoy of %s from %s to %s"},
        {"EE_CANAL", "Canal at %s"},
        {"EE_ADD_POP", "%g %s join %s"},
        {"EE_REMOVE_POP", "%g %s leave %s"},
        {"EE_CRIME_FIGHTING_EFF", "Crime fighting %d"},
        {"EE_SET_CIVILIZED_YES", "Civilized"},
        {"EE_SET_CIVILIZED_NO", "Uncivilized"},
        {"EE_PRESTIGE", "Prestige %s%d"},
        {"EE_LEADERSHIP", "Leadership %s%d"},
        {"EE_CASH", "Treasury %s%d"},
        {"EE_PEACE", "Peace with %s"},
        {"EE_ACCESS", "Access from %s"},
        {"EE_MAKE_SATELLITE", "%s our satellite"},
        {"EE_MAKE_DOMINION", "%s our dominion"},
        {"EE_COUP_NATION", "Coup in %s"},
        {"EE_BREAK_GUARANTEE", "Guarantee of %s broken"},
        {"EE_MAKE_COLONY", "%s a colony"},
        {"EE_GUARANTEE_INDEPENDENCE", "Guarantee %s"},
        {"EE_SWITCH_ALLEGIANCE", "Unit %s joins %s"},
        {"EE_DELETE_UNIT", "Unit %s disbanded"},
        {"EE_INTELLECTUAL_ESTABLISHMENT", "Establishment: %s"},
        {"EE_BAN_PARTY", "%s banned"},
        {"EE_ALLOW_PARTY", "%s allowed"},
        {"EE_SLEEP_PARTY", "%s sleeps"},
        {"EE_WAKE_PARTY", "%s wakes"},
        {"EE_SECEDE_STATE", "%s goes to %s"},
        {"EE_GAIN_BUILDING", "%s in %s"},
        {"EE_GAIN_BUILDING2", "%s built in %s"},
        {"EE_REMOVE_BUILDING", "%s leaves %s"},
        {"EE_REMOVE_BUILDING2", "%s closes in %s"},
        {"EE_GOVERNMENT", "Government: %s"},
        {"EE_EXECUTIVE_DESIGNATION", "Executive: %s"},
        {"EE_PARTY_SYSTEM", "Party system: %s"},
        {"EE_NATIONAL_VALUE", "National value: %s"},
        {"EE_VOTING_RIGHTS", "Voting rights: %s"},
        {"EE_PRESS_RIGHTS", "Press rights: %s"},
        {"EE_POLITICAL_PARTIES", "Political parties: %s"},
        {"EE_TRADE_UNIONS", "Trade unions: %s"},
        {"EE_PUBLIC_MEETINGS_YES", "Public meetings allowed"},
        {"EE_PUBLIC_MEETINGS_NO", "Public meetings banned"},
        {"EE_MAX_WORKHOURS", "Working hours: %s"},
        {"EE_MIN_WAGES", "Minimum wages: %s"},
        {"EE_SAFETY_REGULATIONS", "Safety regulations: %s"},
        {"EE_HEALTH_CARE", "Health care: %s"},
        {"EE_UNEMPLOYMENT_SUBSIDIES", "Unemployment subsidies: %s"},
        {"EE_PENSION_FUNDS", "Pension funds: %s"},
        {"EE_RESOURCE", "Stock %s%d of %s"},
        {"EE_RTYPE", "%s produces %s"},
        {"EE_RVAL", "%s %s%d in %s"},
        {"EE_FORT_LEVEL", "Fort level %d"},
        {"EE_RAILROAD_LEVEL", "Railroad level %d"},
        {"EE_RESEARCH_POINTS", "Research points %d"},
        {"EE_NEUTRALITY", "Neutrality"},
        {"EE_ACTIVATE_TORPEDO_ATTACK", "Torpedo attacks"},
        {"EE_GAS_ATTACK", "Gas attack"},
        {"EE_GAS_PROTECTION", "Gas protection"},
        {"EE_MAY_INC_CAPACITY", "Capacity may grow"},
        {"EE_MAY_DEC_CAPACITY", "Capacity may shrink"},
        {"EE_TERMINATE_LOANS", "Loans cleared"},
        {"EE_END_SATELLITE", "No longer a satellite"},
        {"EE_END_DOMINION", "No longer a dominion"},
        {"EE_ARMY_REVOLT", "Army revolt in %s %s%d"},
        {"EE_RAILROAD_COST_MOD", "Railroad cost %s%d%%"},
        {"EE_TA_TO_HIT", "Torpedo to-hit %s%d"},
        {"EE_GA_TO_HIT", "Gun to-hit %s%d"},
        {"EE_WORK_HOUR_EFF", "Working hours %s%d%%"},
        {"EE_BARREL_EXPLOITS2", "Barrel exploits %s%d"},
        {"EE_INFANTRY_EXPLOITS", "Infantry exploits %s%d"},
        {"EE_BOND_SALE_MOD", "Bond sales %s%d%%"},
        {"EE_TAX_EFF", "Tax efficiency %s%d%%"},
        {"EE_TARIFF_EFF", "Tariff efficiency %s%d%%"},
        {"EE_LOAN_INTEREST_RATE", "Loan interest %s%d%%"},
        {"EE_LOAN_REPAYMENT_EFF", "Loan repayment %s%d%%"},
        {"EE_CAPACITY_COST_MOD", "Capacity cost %s%d%%"},
        {"EE_BUILDING_COST_MOD", "Building cost %s%d%%"},
        {"EE_CAPITALIST_BONUS", "Capitalists %s%d%%"},
        {"EE_ARISTOCRAT_BONUS", "Aristocrats %s%d%%"},
        {"EE_EDUCATION_MOD", "Education %s%d%%"},
        {"EE_SOCIAL_REFORM_COST_MOD", "Social reforms %s%d%%"},
        {"EE_POLITICAL_REFORM_COST_MOD", "Political reforms %s%d%%"},
        {"EE_PLURALITY", "Plurality %s%d%%"},
        {"EE_DIPLOMATIC_EFFICIENCY", "Diplomacy %s%d%%"},
        {"EE_ACTIVATE_BUILDING", "%s available"},
        {"EE_PRODUCTION_MODIFIER", "%s production %d%%"},
        {"EE_POP_GROWTH_MOD", "Pop growth %s%g"},
        {"EE_ATTRITION_MOD", "Attrition %s%g"},
        {"EE_ACCOUNT_EFF", "%s spending %%s%%d%%%%"},
        {"EE_STRATA_INCOME_MOD", "%s income %s%d%%"},
        {"INC_TAX_POOR", "Poor"},
        {"INC_TAX_MIDDLE", "Middle class"},
        {"INC_TAX_RICH", "Rich"},
        {"EE_CONVERT_POP_TYPE", "%d%% of %s in %s become %s"},
        {"EE_EVENT_CHANCE", "Chance of %s %d%%"},
        {"EE_MINORITY_EMIGRATION", "Minority emigration %d"},
        {"EE_PRESTIGE_MOD", "Prestige %d%%"},
        {"EE_RESEARCH_MOD", "Research %d%%"},
        {"EE_COLONIAL_MIGRATION", "Colonial migration %d"},
        {"EE_COLONY_CREATION_PRESTIGE_MOD", "Colony prestige %d"},
        {"EE_SAME_CULTURE_PROV_PRESTIGE_MOD", "Same-culture prestige %d"},
        {"EE_DEFENSE_SPENDING_PRESTIGE_MOD", "Defense prestige %d"},
        {"EE_TECH_PRESTIGE", "Technology prestige %d"},
        {"EE_MILITANCY_PERC", "Militancy of %s%% in %s %s%d"},
        {"EE_CONCIOUS_PERC", "Consciousness of %s%% in %s %s%d"},
        {"EE_POP_CASH_PERC", "Cash of %s%% in %s %s%d"},
        {"EE_DOMINANT_ISSUE_PERC", "Issue of %s%% in %s %s%s"},
        {"EE_MILITANCY", "Militancy of %s in %s %s%d"},
        {"EE_CONCIOUS", "Consciousness of %s in %s %s%d"},
        {"EE_POP_CASH", "Cash of %s in %s %s%d"},
        {"EE_DOMINANT_ISSUE", "Issue of %s in %s %s%s"},
        {"EE_POP_IDEOLOGY_PERC", "%s%% turn %s in %s"},
        {"EE_POP_IDEOLOGY", "%s turn %s in %s"},
        {"EE_ADD_CULTURE", "%s accepted"},
        {"EE_REMOVE_CULTURE", "%s no longer accepted"},
        {"EE_SET_RELIGION", "Religion: %s"},
        {"EE_LITERACY", "Literacy %s%g%%"},
        {"EE_UNIT_REVOLT_CULTURE", "%s units revolt in %s: %d"},
        {"EE_UNIT_REVOLT", "Units revolt in %s: %d"},
        {"EE_LIFE_SUST3", "Life in %s %s%d"},
        {"EE_LIFE_SUST2", "Life rating in %s %s%d"},
        {"EE_POP_RESEARCH_MOD", "%s research %d"},
        {"EE_SOCIAL_ANTHROPOLOGY_DEC", "Anthropology falls"},
        {"EE_SOCIAL_ANTHROPOLOGY_INC", "Anthropology rises"},
        {"EE_VOTE_ON_IDEOLOGY", "Votes on ideology"},
        {"EE_VOTE_ON_DOMINANT_ISSUE", "Votes on the dominant issue"},
        {"EE_NATIONAL_TRAUMA_ON", "National trauma"},
        {"EE_NATIONAL_TRAUMA_OFF", "No national trauma"},
        {"EE_SEPARATISM_ON", "Separatism"},
        {"EE_SEPARATISM_OFF", "No separatism"},
        {"EE_REVANCHISM_ON", "Revanchism"},
        {"EE_REVANCHISM_OFF", "No revanchism"},
        {"EE_REBEL_SPAWN_RATE", "%s rebels %s%d%%"},
        {"EE_SHOCK_ATTACK", "Shock attack"},
        {"EE_FIRE_ATTACK", "Fire attack"},
        {"EE_DEFENSE", "Defense"},
        {"EE_REQ_MANPOWER", "Manpower"},
        {"EE_GUN_ATTACK", "Gun attack"},
        {"EE_TORPEDO_ATTACK", "Torpedo attack"},
        {"EE_SHORE_BOMBARDMENT", "Shore bombardment"},
        {"EE_RANGE", "Range"},
        {"EE_VISIBILITY", "Visibility"},
        {"EE_TRANSPORT_CAPACITY", "Transport capacity"},
        {"EE_BUILD_COST", "Build cost"},
        {"EE_BUILD_TIME", "Build time"},
        {"T_IC", "IC"},
        {"T_DAYS", "days"},
        {"EE_MAX_ORG", "Organisation"},
        {"BINFO_SU", "Supply"},
        {"EE_MAX_ELAN", "Elan"},
        {"EE_SPEED", "Speed"},
        {"EE_RELIABILITY", "Reliability"},
        {"EE_SURFACE_DETECTION", "Detection"},
        {"EE_MINE_SWEEPER", "Mine sweeper"},
        {"EE_MINE_LAYER", "Mine layer"},
        {"EE_ACTIVATE_UNIT_TYPE", "New unit type"},
        {"EE_DEACTIVATE_UNIT_TYPE", "Unit type withdrawn"},
        {"EE_RESEARCH_COST", "Research cost"},
        {"EE_RESEARCH_TIME", "Research time"},
        {"EE_DEACTIVATE_TECH", "Technology withdrawn"},
        {"EE_BUILD_DIVISION", "%s raised"},
        {"EE_BUILD_IMPROVEMENT2", "%s in %s"},
        {"EE_ADD_DIVISION2", "%s joins in %s"},
        {"EE_ADD_DIVISION", "%s joins "},
        {"EE_LEAVE_ALLIANCE", "Leave the alliance with %s"},
        {"EE_LEAVE_ALLIANCES", "Leave every alliance"},
        {"EE_END_SATELLITE_MASTERY", "%s no longer our satellite"},
        {"EE_END_DOMINION_MASTERY", "%s no longer our dominion"},
        {"EE_END_ACCESS", "No access to %s"},
        {"EE_BADBOY", "Infamy %d"},
        {"EE_SET_SLAVERY_YES", "Slavery allowed"},
        {"EE_SET_SLAVERY_NO", "Slavery abolished"},
        {"EE_LIFE_RATING", "Life rating %g"},
        {"EE_BASE", "Base %g"},
    };
    for (const auto& t : texts) worldgen::addText("event_text.csv", t[0], t[1]);
}

} // namespace

namespace worldgen {

// The parameter has no name because the text is the same for both sizes of the scenario. The
// sleeping event stands in both lists, the happened one in the history alone. The inventions file
// is not named here, as events.txt includes it.
std::string EventStatements(bool) {
    return "\nevent = \"db\\events\\events.txt\"\nevent = \"db\\events\\campaigns.txt\"\n"
           "history = { " +
           std::to_string(kHappenedEventId) + " " + std::to_string(kSleepingEventId) +
           " }\n"
           "sleepevent = { " +
           std::to_string(kSleepingEventId) + " }\n";
}

// Gives the extra lines for the block of one country, indented to fit into it, or an empty text
// when its rank has none. tagOf turns another rank into a tag; it is asked for ranks 0, 1 and 3
// only.
std::string EventCountryStatements(int rank, bool small,
                                   const std::function<std::string(size_t)>& tagOf) {
    // The small scenario leaves out the satellite and the dominion. Rank 5 thereby loses its known
    // invention too, since both lines come from the same case.
    if (small && (rank == 4 || rank == 5)) return "";
    switch (rank) {
    case 0:
        // Rank 0 records a war with rank 1, the first pair that the country conditions in Leaf
        // name.
        return "    wardates = { " + tagOf(1) + " = { year = 1834 month = march day = 0 } }\n";
    case 2:
        return "    defeated = { " + tagOf(3) + " }\n";
    case 4:
        return "    satellite = \"" + tagOf(0) + "\"\n";
    case 5:
        return "    dominion = \"" + tagOf(1) + "\"\n    inventions = { " +
               std::to_string(kKnownInventionId) + " }\n";
    case 6:
        // Lowers the chance of the very invention that rank 5 already knows, so both statements
        // depend on the one constant.
        return "    event_chance = { " + std::to_string(kKnownInventionId) + " = -50 }\n";
    default:
        return "";
    }
}

} // namespace worldgen

namespace {

// Declared ahead because WriteEventFiles calls it and it is defined further down. Reopening the
// unnamed namespace continues the same one, so the declaration and the definition match.
std::string ForcedEvents(const worldgen::WorldMap& map, bool small);

// Builds every event from one running number: Trigger and Actions give the body, n % 5 the kind,
// and the kind the id range, the extra lines and the target text. The matching texts are added in
// the same turn. The three files are written only after the loop, once their contents are
// complete.
void WriteEventFiles(const worldgen::Writer& wr) {
    const bool small = wr.options().small;
    // The lists must come from the map of this run's seed, or the events would name provinces with
    // other owners.
    const World w = MakeWorld(worldgen::GetWorldMap(wr.options().seed), small);
    // Both totals are multiples of 5, so the kinds keep their shares: 400 dated events, 200 random
    // ones, 200 inventions and 200 campaigns in the full run, and 56, 28, 28 and 28 in the small
    // one.
    const int total = small ? 140 : 1000;
    std::string main = "# Dated and random events; the inventions come from their own file.\n";
    std::string inventions, campaigns;
    int n = 0;
    // i and n start at 0 and step together, so they are equal in each turn. The comments on ranks
    // and ids count on that.
    for (int i = 0; n < total; ++i, ++n) {
        // Not const, unlike the actions, because an invention may get one more condition inserted
        // below.
        std::string trigger = Trigger(n, w);
        const std::string actions = Actions(n, w);
        switch (n % 5) {
        case 0: // dated, for one country or for the owner of a province
        case 1: {
            // Gives ids ending in 1, 2, 6 or 7, up to 997 in the full run. The last digit keeps
            // them apart from the inventions, whose numbers overlap this range.
            const int id = 1 + i;
            std::string extra;
            // Offsets run from 5 to 24; id 12 gets 5 + 12 = 17.
            if (id % 3 == 0) extra += "    offset = " + std::to_string(5 + id % 20) + "\n";
            // The last year is 1838 + i % 20 and the first is 1836 + i % 20, so a window closes
            // about two years after it opens. Where id % 3 is 2 the event has no end date.
            if (id % 3 != 2)
                extra += "    deathdate = { day = 0 month = june year = " + std::to_string(1838 + i % 20) +
                         " }\n";
            if (id % 11 == 0) extra += "    persistent = yes\n";
            // Every id divisible by 7 is bound to a province in place of a country. It is the
            // first province of the country of rank i, so the provinces named by the commands
            // still belong to the same country.
            const std::string who =
                id % 7 == 0 ? "    province = " + std::to_string(w.Owned(static_cast<size_t>(i), 0)) + "\n"
                            : "    country = " + w.Tag(static_cast<size_t>(i)) + "\n";
            main += Event(id, who, trigger + actions, 1836 + i % 20, extra);
            AddEventTexts(id, false);
            break;
        }
        case 2: {
            // Ids start at 3002 and stay below 4000. The year 0 passed below leaves out the date,
            // and ids such as 3017, with a remainder of 1 by 4, get the extra show line.
            const int id = 3000 + i;
            main += Event(id, "    random = yes\n", trigger + actions, 0, id % 4 == 1 ? "    show = yes\n" : "");
            AddEventTexts(id, false);
            break;
        }
        // Even i gives 109, 119 and so on up to 1099, and odd i gives 1004, 1014 and so on up to
        // 1994. The last digits 9 and 4 keep the two rows from meeting each other or the dated
        // events, although their ranges overlap.
        case 3: { // inventions, ids below and above 1000; some tied to a technology
            // A quarter of them open in the first three years, the rest one
            // year after another up to 1847.
            const int id = (i % 2 ? 1001 : 101) + i;
            // i / 5 counts the inventions, so the year moves on by one with each: i = 3 gives
            // 1836, i = 58 gives 1836 + 11 = 1847 and i = 63 starts again at 1836.
            const int year = 1836 + (i / 5) % 12;
            if (i % 3 == 0) {
                // For i = 18 this asks for TechApplicationId(3, 3, 2).
                const int tech = worldgen::TechApplicationId(i % 5, (i / 5) % 5, i % 4);
                // Goes in behind the first brace, ahead of the generated conditions and outside
                // their nesting, so the technology is required whatever they say.
                trigger.insert(trigger.find('{') + 1, " technology = " + std::to_string(tech));
            }
            inventions += Event(id, "    invention = yes\n", trigger + actions, year);
            AddEventTexts(id, false);
            break;
        }
        default: {
            // Ids run from 6004 to 6999, clear of the other kinds. All campaigns share the date
            // year 1836.
            const int id = 6000 + i;
            campaigns += Event(id, "    campaign = yes\n", trigger + actions, 1836);
            AddEventTexts(id, true);
            break;
        }
        }
    }
    // The forced events go into the text before the include line, which stays the last statement
    // of events.txt.
    main += ForcedEvents(worldgen::GetWorldMap(wr.options().seed), small);
    main += "include = \"db\\events\\inventions.txt\"\n";
    wr.file("db\\events\\events.txt", main);
    wr.file("db\\events\\inventions.txt", inventions);
    wr.file("db\\events\\campaigns.txt", campaigns);
    // Called once after the loop, since these texts belong to the commands and not to a single
    // event.
    AddEffectTexts();
}

// An event that only a forced firing brings: its window closed before the
// game starts and its trigger never holds. Its four actions do alike, so a
// player's choice and the computer's sure first choice end the same.
std::string ForcedEvent(int id, const std::string& tag, const std::string& title,
                        const std::vector<std::string>& commands) {
    // This function writes the whole block itself instead of calling Event, so ids divisible by 4
    // keep their names here and the texts are added below under the same keys.
    const std::string n = std::to_string(id);
    std::string s = "event = {\n    id = " + n + "\n";
    // An empty tag leaves out the country line, so the event is not bound to one country; the
    // break-up events use this.
    if (!tag.empty()) s += "    country = " + tag + "\n";
    s += "    trigger = { exists = U96 }\n";
    s += "    name = \"EVT_" + n + "_NAME\"\n    desc = \"EVT_" + n + "_DESC\"\n";
    s += "    date = { day = 0 month = january year = 1830 }\n";
    s += "    deathdate = { day = 0 month = january year = 1831 }\n";
    s += "    picture = \"event_" + std::to_string(id % 6) + "\"\n    style = 0\n";
    // The command list is written in full under each of the four letters, so a long list makes the
    // block four times as long.
    for (const char action : {'a', 'b', 'c', 'd'}) {
        const std::string key = "EVT_" + n + "_ACTION_" + action;
        // The first piece is made a std::string on purpose: adding a char to a plain literal would
        // move the pointer instead of joining texts.
        s += std::string("    action_") + action + " = {\n        name = \"" + key + "\"\n        ai_chance = " +
             (action == 'a' ? "100" : "0") + "\n";
        for (const std::string& c : commands) s += "        command = { type = " + c + " }\n";
        s += "    }\n";
        // The actions have names of their own, so each key needs its text here; AddEventTexts is
        // not called for these ids.
        worldgen::addText("event_text.csv", key, "So be it");
    }
    s += "}\n";
    worldgen::addText("event_text.csv", "EVT_" + n + "_NAME", title);
    worldgen::addText("event_text.csv", "EVT_" + n + "_DESC", title + ".");
    return s;
}

std::string ForcedEvents(const worldgen::WorldMap& map, bool small) {
    // The same sorting as in MakeWorld, but kept by country index and not by rank, because the
    // events below look for countries with fixed numbers.
    std::vector<std::vector<int>> land(195);
    for (int id = 1; id <= worldgen::kProvinceCount; ++id) {
        const worldgen::MapProvince& p = map.provinces[static_cast<size_t>(id)];
        if (p.kind != worldgen::MapKind::Land) continue;
        if (const int owner = worldgen::ScenarioAreaOwner(p.area, small)) land[static_cast<size_t>(owner)].push_back(id);
    }
    // Takes a country index from 1 to 194, unlike World::Tag, which takes a rank.
    const auto tag = [](int c) { return std::string(kRealTags[c - 1]); };
    std::string s;
    // One event for each id of the list. The flag gets the id as its value, so it shows afterwards
    // which of them fired.
    for (int id : worldgen::kBreakUpEventIds)
        s += ForcedEvent(id, "", "The rebels have won", {"setflag which = rebels_won value = " + std::to_string(id)});
    // Far from the scenario's alliances, wars and windows countries.
    int smallest = 0, largest = 0;
    // 0 stands for none found, as country indices start at 1. The comparisons are strict, so the
    // lowest index wins among countries of equal size. If just one country from 20 on has land, it
    // is both the smallest and the largest.
    for (int c = 20; c <= 194; ++c) {
        const size_t n = land[static_cast<size_t>(c)].size();
        if (n == 0) continue;
        if (!smallest || n < land[static_cast<size_t>(smallest)].size()) smallest = c;
        if (!largest || n > land[static_cast<size_t>(largest)].size()) largest = c;
    }
    // Without a country from 20 on that owns land, this event and the change of tag are left out,
    // though their ids stay reserved.
    if (smallest) {
        std::vector<std::string> commands;
        // One command for each province, so the rebels get the whole country in a single firing.
        // Taking the smallest country keeps this list short.
        for (int id : land[static_cast<size_t>(smallest)])
            commands.push_back("control which = REB value = " + std::to_string(id));
        s += ForcedEvent(worldgen::kRebelsTakeALandEventId, tag(smallest), "The rebels take the land", commands);
    }
    // The waiting nation's second province: its first is the country's
    // capital, where the country's armies stand and besiege the rebels out
    // again within days, and rebels holding a capital may break the country.
    constexpr int kWindowsCountry = 5;
    // A reference into land, valid here because the lists are not changed again.
    const std::vector<int>& waiting = land[kWindowsCountry];
    // The test also protects the index below: size() - 1 on an empty list would wrap to a huge
    // number. With one province the index becomes 0, so the event then falls back to the capital;
    // with two or more it is 1.
    if (!waiting.empty())
        s += ForcedEvent(worldgen::kRebelsTakeTheWaitingNationsProvinceEventId,
                         tag(kWindowsCountry), "The rebels rise for the waiting nation",
                         {"control which = REB value = " +
                          std::to_string(waiting[std::min<size_t>(1, waiting.size() - 1)])});
    // Left out when the chosen country owns no land in this scenario, as the event would then be
    // bound to a country without provinces.
    if (!land[worldgen::kCivilWarCountry].empty())
        s += ForcedEvent(worldgen::kCivilWarEventId, tag(worldgen::kCivilWarCountry), "Civil war", {"civil_war"});
    // Renames the largest country found above to U97, a different tag from the U96 that the forced
    // triggers test for, so this event does not make those triggers hold.
    if (largest) s += ForcedEvent(worldgen::kChangeOfTagEventId, tag(largest), "A new name", {"country which = U97"});
    return s;
}

} // namespace

HALBRENT_WORLDGEN_STEP(610, "events", WriteEventFiles);
