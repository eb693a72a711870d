// The "ai" statement of a country block of the scenario.
#pragma once

#include <string>
#include <vector>

namespace worldgen {

// Whether country id c has a preference file of its own ("ai\<tag>.ai").
bool HasAiFile(int c);
// The country block's "ai" statement for country id c: the name of its own
// file, an inline block for a few countries (combat and protect lists of the
// neighbours' tags, targets among the given provinces), or nothing.
std::string AiStatement(int c, const std::vector<std::string>& neighbours, const std::vector<int>& targets);

} // namespace worldgen
