// Texts of the rule vocabularies: goods, building types, pop types, terrain,
// policies, ideologies, religions and the words of the cost records.
#include "WorldGen.h"

#include <string>

namespace {

// Works on its own copy and changes only the letters a to z, so underscores and digits pass
// through: "small_arms" becomes "SMALL_ARMS". The plain range test keeps the result independent of
// the locale.
std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return s;
}

// "luxury_clothes" -> "Luxury clothes".
std::string Title(std::string s) {
    // Every underscore becomes a space, but only the first letter is raised and none is lowered. A
    // word in capitals would therefore stay in capitals, so callers lower it beforehand or use
    // Capitalised instead.
    for (char& c : s)
        if (c == '_') c = ' ';
    // The test for an empty string guards the access to the first character.
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

// Each name yields both the key and the shown text, so the order does not matter here. The size is
// fixed: with a name missing the array would end in a null pointer, which the loop in AddRuleTexts
// would turn into a std::string, and that is undefined.
const char* const kGoods[48] = {"cotton",
                                "dye",
                                "tobacco",
                                "tea",
                                "coffee",
                                "opium",
                                "wool",
                                "silk",
                                "cattle",
                                "fish",
                                "fruit",
                                "grain",
                                "coal",
                                "sulphur",
                                "iron",
                                "precious_metal",
                                "timber",
                                "tropical_wood",
                                "rubber",
                                "oil",
                                "steel",
                                "cement",
                                "glass",
                                "fuel",
                                "ammunition",
                                "small_arms",
                                "artillery",
                                "barrels",
                                "fertilizer",
                                "explosives",
                                "clipper_convoy",
                                "steamer_convoy",
                                "machine_parts",
                                "automobiles",
                                "aeroplanes",
                                "electric_gear",
                                "telephones",
                                "wine",
                                "liquor",
                                "canned_food",
                                "fabric",
                                "regular_clothes",
                                "luxury_clothes",
                                "lumber",
                                "paper",
                                "furniture",
                                "luxury_furniture",
                                "radio"};

// Unlike the goods, the positions count here: AddRuleTexts treats entries 48 (radio_factory) and
// 49 (synthetic_oil_factory) specially by number. A name inserted or removed before them means
// those numbers must move too, along with the loop's bound of 59.
const char* const kBuildings[59] = {"cotton_plantation",
                                    "dye_plantation",
                                    "tobacco_plantation",
                                    "tea_plantation",
                                    "coffee_plantation",
                                    "opium_plantation",
                                    "sheep_ranch",
                                    "silkworm_ranch",
                                    "cattle_ranch",
                                    "fishing_wharf",
                                    "orchard",
                                    "grain_farm",
                                    "coal_mine",
                                    "sulphur_mine",
                                    "iron_mine",
                                    "precious_metal_mine",
                                    "timber_lodge",
                                    "tropical_wood_lodge",
                                    "rubber_lodge",
                                    "oil_rig",
                                    "steel_factory",
                                    "cement_factory",
                                    "glass_factory",
                                    "fuel_refinery",
                                    "ammunition_factory",
                                    "small_arms_factory",
                                    "artillery_factory",
                                    "barrel_factory",
                                    "fertilizer_factory",
                                    "explosives_factory",
                                    "dye_factory",
                                    "clipper_shipyard",
                                    "steamer_shipyard",
                                    "machine_parts_factory",
                                    "automobile_factory",
                                    "aeroplane_factory",
                                    "electric_gear_factory",
                                    "telephone_factory",
                                    "winery",
                                    "liquor_distillery",
                                    "canned_food_factory",
                                    "fabric_factory",
                                    "regular_clothes_factory",
                                    "luxury_clothes_factory",
                                    "lumber_mill",
                                    "paper_mill",
                                    "furniture_factory",
                                    "luxury_furniture_factory",
                                    "radio_factory",
                                    "synthetic_oil_factory",
                                    "spoil_system",
                                    "machine_politics",
                                    "rottenboroughs",
                                    "mafia",
                                    "immoral_business",
                                    "trusts",
                                    "anarchic_bombthrowers",
                                    "terrorist_cells",
                                    "citizen_guards"};

// The counterpart of Title for words already in capitals: the first character is kept and the
// letters after it are lowered, so "SHIITE" gives "Shiite". Underscores are not replaced. An empty
// word comes back empty, as the loop starts at 1.
std::string Capitalised(const char* upper) {
    std::string s = upper;
    for (size_t i = 1; i < s.size(); ++i)
        s[i] = static_cast<char>(s[i] >= 'A' && s[i] <= 'Z' ? s[i] - 'A' + 'a' : s[i]);
    return s;
}

void AddRuleTexts() {
    using worldgen::addText;
    // config\text.csv is written whole by the start-up step; these go beside it.
    const std::string file = "newtext.csv";
    addText(file, "NONE", "None");
    // "small_arms" gives the key RES_SMALL_ARMS with the text "Small arms".
    for (const char* g : kGoods)
        addText(file, "RES_" + Upper(g), Title(g));
    for (int t = 0; t < 59; ++t) {
        std::string name = Upper(kBuildings[t]);
        // The description key is built before the name is replaced below, so entry 48 has the key
        // radio_factory in small letters but keeps DESC_RADIO_FACTORY.
        std::string desc = "DESC_" + name;
        if (t == 48) name = "radio_factory";
        // Both keys of entry 49 are spelt without the first "h" of "synthetic", the name in small
        // letters and the description in capitals. The shown text still comes from the table and
        // reads "Synthetic oil factory".
        if (t == 49) {
            name = "syntetic_oil_factory";
            desc = "DESC_SYNTETIC_OIL_FACTORY";
        }
        addText(file, name, Title(kBuildings[t]));
        addText(file, desc, "A " + Title(kBuildings[t]) + ".");
    }
    // Pop types carry the prefix WF_, so "clerks" is found under WF_CLERKS.
    for (const char* p : {"aristocrats", "officers", "clergymen", "capitalists", "clerks",
                          "craftsmen", "soldiers", "farmers", "labourers", "slaves"})
        addText(file, "WF_" + Upper(p), Title(p));
    // Each terrain gets two keys made from one word by a suffix: "marsh" gives MARSH_NAME and
    // MARSH_DESC.
    for (const char* t : {"mountain", "hill", "broken", "plains", "marsh", "ocean", "lake", "river",
                          "forest", "woodland", "steppe", "desert", "clear", "frozen"}) {
        addText(file, Upper(t) + "_NAME", Title(t));
        addText(file, Upper(t) + "_DESC", Title(t) + " slows armies down as its cost says.");
    }
    // These are complete keys, each with two letters and an underscore in front. The loop below
    // cuts exactly three characters, so a prefix of another length would leave a wrong text, and a
    // key shorter than three characters would make substr throw.
    const char* const policies[18] = {"EP_LAISSEZ_FAIRE",
                                      "EP_INTERVENTIONISM",
                                      "EP_STATE_CAPITALISM",
                                      "EP_PLANNED_ECONOMY",
                                      "TP_FREE_TRADE",
                                      "TP_PROTECTIONISM",
                                      "RP_MORALISM",
                                      "RP_PLURALISM",
                                      "RP_SECULARIZED",
                                      "RP_ATHEISM",
                                      "MP_SLAVERY",
                                      "MP_RESIDENCE",
                                      "MP_LIMITED_CITIZENSHIP",
                                      "MP_FULL_CITIZENSHIP",
                                      "WP_JINGOISM",
                                      "WP_PRO_MILITARY",
                                      "WP_ANTI_MILITARY",
                                      "WP_PACIFISM"};
    for (const char* p : policies) {
        std::string word = std::string(p).substr(3);
        // The word is lowered first because Title raises a first letter but lowers nothing.
        // EP_LAISSEZ_FAIRE is cut to LAISSEZ_FAIRE, lowered to laissez_faire and shown as "Laissez
        // faire"; the key itself stays whole.
        for (char& c : word)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        addText(file, p, Title(word));
    }
    for (const char* i : {"reactionary", "conservative", "liberal", "anarcho_liberal", "socialist",
                          "communist", "fascist"})
        addText(file, "ID_" + Upper(i), Title(i));
    // Here the word in capitals is the key as it stands, without a prefix, and Capitalised makes
    // the text from it.
    for (const char* r : {"PROTESTANT", "CATHOLIC", "ORTHODOX", "SUNNI", "SHIITE", "KONFUCIAN",
                          "THERAVADA", "MAHAYANA", "HINDU", "SHINTO", "JEWISH", "PAGAN"})
        addText(file, r, Capitalised(r));
    addText(file, "CASH", "Money");
    addText(file, "LEADERSHIP", "Leadership");
    addText(file, "MANPOWER", "Manpower");
    // The doubled backslash puts a backslash and the letter n into the text, not a line break, so
    // the entry stays on one line of the table.
    addText(file, "LEADERSHIP_COST", "%.2f leadership\\n");
    addText(file, "MANPOWER_COST", "%.2f manpower\\n");
    // One string and then five numbers fill this text, in the order written; a change to the codes
    // has to be matched by whatever formats it.
    addText(file, "GOODS_INFO",
            "%s\\nStock: %.2f\\nProduced: %.2f\\nUsed: %.2f\\nNeeded: %.2f\\nWorld price: %.2f");
    // The names go into the keys with their case unchanged, giving CON_America and, for the first
    // entry, CON_-. They are added to world_names.csv, not to the file used for the other texts in
    // this function.
    const char* const continents[6] = {"-", "America", "Europe", "Asia", "Oceania", "Africa"};
    for (const char* c : continents)
        addText("world_names.csv", std::string("CON_") + c, c);
}

// The included rows fill the fields by position, so the name must come before the key; addText
// takes them the other way round.
struct AreaRow {
    const char* name;
    const char* key;
};

// The area table of the game (names in Latin-1 with their text keys).
const AreaRow kAreas[] = {
#include "world/AreaNames.inc"
};

void AddAreaTexts() {
    for (const AreaRow& a : kAreas)
        worldgen::addText("world_names.csv", a.key, a.name);
    // The bound is inclusive: 101 numbered areas, from AREA_EXTRA_0 with "Area 0" to
    // AREA_EXTRA_100 with "Area 100".
    for (int n = 0; n <= 100; ++n)
        worldgen::addText("world_names.csv", "AREA_EXTRA_" + std::to_string(n),
                          "Area " + std::to_string(n));
    worldgen::addText("world_names.csv", "AREA_Sea", "Sea");
    worldgen::addText("world_names.csv", "AREA_Lake", "Lake");
}

} // namespace

// The writer is left unnamed because both functions hand their texts to addText and write no file
// of their own.
HALBRENT_WORLDGEN_STEP(220, "rule texts", [](const worldgen::Writer&) {
    AddRuleTexts();
    AddAreaTexts();
});
