// Texts of the military and diplomacy records: the names and descriptions of
// the unit types, extras and qualities, the leader kinds and modifier lines,
// the diplomatic actions, the unit tasks, the fleet's attrition lines and the
// lines of the war score text.
#include <string>

#include "WorldGen.h"

namespace {

// Text stems of the unit types 0..24 (type 7 shows as "BATTLECRUISER") and of
// the extras 1..15.
const char* const kUnitStems[] = {
    "INFANTRY",          "CAVALRY",          "DRAGOON",          "IRREGULAR",
    "BATTLESHIP",        "EARLY_BATTLESHIP", "LATE_BATTLESHIP",  "BATTLECRUISER",
    "LATE_BATTLECRUISER", "EARLY_CRUISER",   "LATE_CRUISER",     "CRUISER",
    "MODERN_CRUISER",    "GREATWAR_CARRIER", "EARLY_CARRIER",    "LATE_CARRIER",
    "DREADNOUGHT",       "MONITOR",          "IRONCLAD",         "MANOWAR",
    "FRIGATE",           "COMMERCE_RAIDER",  "SUBMARINE",        "STEAMER_TRANSPORT",
    "CLIPPER_TRANSPORT",
};
// Entry 0 holds extra 1, so extra n stands at index n - 1, while the unit stems above start at
// type 0. The loops in AddMilitaryTexts use only the stem, so the order here doesn't change which
// texts are written.
const char* const kExtraStems[] = {
    "BARREL",   "ARTILLERY", "REGULAR",      "CUIRASSIER", "HUSSAR",
    "HQ",       "GUARD",     "ENGINEER",     "FIGHTER",    "BOMBER",
    "TORPEDO_BOAT", "DESTROYER", "CORVETTE", "MINELAYER",  "MINESWEEPER",
};

// "EARLY_BATTLESHIP" -> "Early battleship".
std::string Title(const std::string& stem) {
    std::string s;
    // The first character is kept as it stands and each later capital is lowered, including one
    // after an underscore, so "LATE_CRUISER" gives "Late cruiser" and "HQ" gives "Hq". Characters
    // other than capitals and underscores pass through unchanged, and an empty stem gives an empty
    // title.
    for (size_t i = 0; i < stem.size(); ++i) {
        const char c = stem[i];
        if (c == '_')
            s += ' ';
        else
            s += static_cast<char>(i > 0 && c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return s;
}

// Adds four texts for one stem: NAME_, SNAME_, SDESC_ and LDESC_. The keys carry the raw stem, so
// changing a stem's spelling changes its keys as well as its shown name.
void AddTypeTexts(const std::string& file, const std::string& stem) {
    const std::string name = Title(stem);
    worldgen::addText(file, "NAME_" + stem, name);
    // The short name is cut from the raw stem, so it stays in capitals: "INFANTRY" gives "INF".
    // substr stops at the end of a shorter stem, so "HQ" stays "HQ".
    worldgen::addText(file, "SNAME_" + stem, stem.substr(0, 3));
    worldgen::addText(file, "SDESC_" + stem, name + " unit");
    worldgen::addText(file, "LDESC_" + stem, "A unit of the " + Title(stem) + " type.");
}

void AddMilitaryTexts() {
    using worldgen::addText;
    const std::string file = "newtext.csv";
    for (const char* stem : kUnitStems) AddTypeTexts(file, stem);
    for (const char* stem : kExtraStems) AddTypeTexts(file, stem);
    // REGULAR is also an extra's stem. The QUALITY_ prefix keeps its key apart from the
    // NAME_REGULAR that AddTypeTexts adds.
    for (const char* q : {"REGULAR", "RESERVE", "COLONIAL", "NATIVE"})
        addText(file, std::string("QUALITY_") + q, Title(q));

    addText(file, "GENERAL", "General");
    addText(file, "ADMIRAL", "Admiral");
    addText(file, "COMMANDER", "Commander");
    const char* const modifiers[][2] = {
        {"LMTT_SHOCK", "Shock"},       {"LMTT_DEFENCE", "Defence"},   {"LMTT_ELAN", "Elan"},
        {"LMTT_ORG", "Organisation"},  {"LMTT_SPEED", "Speed"},       {"LMTT_TERRAIN", "Terrain"},
        {"LMTT_ATTRITION", "Attrition"}, {"LMTT_FIRE", "Fire"},       {"LMTT_EXP", "Experience"},
        {"LMTT_REL", "Reliability"},   {"LMTT_TORPEDO", "Torpedo"},   {"LMTT_GUN", "Gun"},
    };
    // The doubled backslash puts a backslash and the letter n into the text, not a real line
    // break, so the entry stays on one line of the file. The codes expect a string first and then
    // a floating-point number, shown without decimals.
    for (const auto& m : modifiers) addText(file, m[0], std::string(m[1]) + ": %s%.0f\\n");

    const char* const actions[] = {
        "DECLARE_WAR",          "BRING_TO_ALLIANCE",      "JOIN_ALLIANCE",
        "LEAVE_ALLIANCE",       "INFLUENCE_NATION",       "ASK_FOR_MILITARY_ACCESS",
        "CANCEL_MILITARY_ACCESS", "REVOKE_MILITARY_ACCESS", "ASK_FOR_NAVAL_ACCESS",
        "CANCEL_NAVAL_ACCESS",  "REVOKE_NAVAL_ACCESS",    "ASSUME_MILITARY_CONTROL",
        "SEND_EXPEDITIONARY_FORCE", "GUARANTEE_INDEPENDENCE", "ANNEX_NATION",
        "MAKE_SATELLITE",       "MAKE_DOMINION",          "SUE_FOR_PEACE",
        "DECLARE_COLONIAL_WAR", "DEMAND_STOP_COLONIALISM", "TRADE",
        "EXCLUSION_ACT",
    };
    // The key and the shown text both come from the one name: "SUE_FOR_PEACE" gives
    // DIP_SUE_FOR_PEACE with the text "Sue for peace".
    for (const char* a : actions) addText(file, std::string("DIP_") + a, Title(a));

    addText(file, "TASK_MOVE", "Move");
    addText(file, "TASK_FEINT", "Feint");
    addText(file, "NU_ATTRITION_I0", "The fleet suffers attrition at sea");
    addText(file, "NU_ATTRITION_I7", "No attrition: the fleet lies in port");
    addText(file, "NU_ATTRITION_I8", "No attrition: the fleet is close to our own coast");
    addText(file, "NU_ATTRITION_D",
            "A fleet that moves through waters away from our ports and coasts loses strength.");

    // The codes are filled by position: the provinces held or lost, then the total, then the
    // score. Reordering the words of a text must not reorder its numbers.
    addText(file, "WS_1", "Their provinces held: %d of %d, score %d");
    addText(file, "WS_2", "Our provinces lost: %d of %d, score %d");
    addText(file, "WS_3", "Capitals taken: %d, score %d");
    addText(file, "WS_4", "Capitals lost: %d, score %d");
    addText(file, "WS_SUM", "War score: %d");
}

} // namespace

// The writer goes unused because this step makes no files of its own and only adds texts through
// addText.
HALBRENT_WORLDGEN_STEP(520, "military texts",
                       [](const worldgen::Writer&) { AddMilitaryTexts(); });
