/*
 * Builds scenario text by plain string concatenation, keeping no state between calls. The small
 * helpers for dates, ids, tag lists and war sides return a finished group with a space after the
 * closing brace, so callers can append the next key directly. The block functions put these groups
 * together and end with a newline, so blocks can follow one another in a file. Tags, kinds and
 * exceptions are pasted in as given, without quoting or checking.
 */
#include "Diplomacy.h"

namespace worldgen {

namespace {

std::string Date(int year) {
    return "{ year = " + std::to_string(year) + " month = january day = 0 } ";
}

std::string Id(int type, int number) {
    return "{ type = " + std::to_string(type) + " id = " + std::to_string(number) + " } ";
}

std::string Tags(const std::vector<std::string>& tags) {
    std::string s = "{ ";
    for (const auto& t : tags) s += t + " ";
    return s + "} ";
}

// Both sides of a war use this one-line record. The exception is fixed to MIN and the expiry lies
// five years after the start: 1836 gives 1841.
std::string Side(int idType, int idNumber, const std::vector<std::string>& members,
                 int startYear) {
    return "{ id = " + Id(idType, idNumber) + "name = \"\" defensive = no exception = MIN " +
           "participant = " + Tags(members) + "startdate = " + Date(startYear) +
           "expirydate = " + Date(startYear + 5) + "} ";
}

} // namespace

std::string DiplomacyBlock(const std::vector<RelationEntry>& relations) {
    std::string s = "diplomacy = {\n";
    for (const auto& r : relations) {
        // The value is an integer with its decimals added as text, so -50 is written as -50.000.
        // The optional keys below appear only when set.
        s += "    relation = { tag = " + r.tag + " value = " + std::to_string(r.value) +
             ".000 frustration = 0.000 ";
        if (r.access) s += "access = yes ";
        if (r.navalAccess) s += "naval_access = yes ";
        if (r.guaranteedYear > 0) s += "guaranteed = " + Date(r.guaranteedYear);
        s += "}\n";
    }
    return s + "}\n";
}

std::string AllianceBlock(int idType, int idNumber, const std::vector<std::string>& members,
                          bool defensive, int startYear, const std::string& exception) {
    std::string s = "alliance = {\n    id = " + Id(idType, idNumber) + "\n    name = \"\"\n";
    s += std::string("    defensive = ") + (defensive ? "yes" : "no") + "\n";
    s += "    exception = " + exception + "\n    participant = " + Tags(members) + "\n";
    s += "    startdate = " + Date(startYear) + "\n    expirydate = " + Date(startYear + 5) +
         "\n}\n";
    return s;
}

std::string WarBlock(int idType, int idNumber, const std::vector<std::string>& attackers,
                     const std::vector<std::string>& defenders, int startYear, bool colonial,
                     bool great) {
    std::string s = "war = {\n    id = " + Id(idType, idNumber) + "\n";
    s += "    date = " + Date(startYear) + "\n    enddate = " + Date(startYear) + "\n";
    s += std::string("    colonial = ") + (colonial ? "yes" : "no") + "\n    great_war = " +
         (great ? "yes" : "no") + "\n";
    // The sides get numbers derived from the war's own: war 3 has sides 7 and 8, war 4 has 9 and
    // 10, so sides of different wars never share one.
    s += "    attackers = " + Side(idType, idNumber * 2 + 1, attackers, startYear) + "\n";
    s += "    defenders = " + Side(idType, idNumber * 2 + 2, defenders, startYear) + "\n}\n";
    return s;
}

std::string TreatyBlock(int idType, int idNumber, const char* kind, const std::string& first,
                        const std::string& second, int continent, int startYear, int years) {
    std::string s = "treaty = {\n    id = " + Id(idType, idNumber) + "\n";
    s += std::string("    type = ") + kind + "\n    country = " + first + "\n    country = " + second + "\n";
    s += "    continent = " + std::to_string(continent) + "\n";
    s += "    startdate = " + Date(startYear) + "\n    expirydate = " + Date(startYear + years) + "\n}\n";
    return s;
}

} // namespace worldgen
