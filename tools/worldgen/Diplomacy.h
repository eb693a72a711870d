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
                          bool defensive, int startYear);
// war = { id = ... date = ... attackers = { ... } defenders = { ... } }
std::string WarBlock(int idType, int idNumber, const std::vector<std::string>& attackers,
                     const std::vector<std::string>& defenders, int startYear, bool colonial);

} // namespace worldgen
