// Text of the diplomacy blocks of a scenario: a country's "diplomacy" block of
// relation records, a world "alliance" block and a world "war" block, in the
// layout the game writes them. The scenario writer calls these.
#pragma once

#include <string>
#include <vector>

namespace worldgen {

struct RelationEntry {
    std::string tag;
    int value = 0;
    bool access = false;
    bool navalAccess = false;
    int guaranteedYear = 0; // 0: no guarantee
};

// diplomacy = { relation = { tag = ... } ... }
std::string DiplomacyBlock(const std::vector<RelationEntry>& relations);
// alliance = { id = { type = t id = n } name = ... participant = { ... } ... }
std::string AllianceBlock(int idType, int idNumber, const std::vector<std::string>& members,
                          bool defensive, int startYear, const std::string& exception = "MIN");
// war = { id = ... date = ... attackers = { ... } defenders = { ... } }
std::string WarBlock(int idType, int idNumber, const std::vector<std::string>& attackers,
                     const std::vector<std::string>& defenders, int startYear, bool colonial,
                     bool great = false);
// treaty = { id = ... type = kind country = first country = second continent = n ... }
// (kind: exclusion_act, colony_stop, peace, ...), in force from startYear.
std::string TreatyBlock(int idType, int idNumber, const char* kind, const std::string& first,
                        const std::string& second, int continent, int startYear, int years);

} // namespace worldgen
