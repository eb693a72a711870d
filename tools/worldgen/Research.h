// The technologies of the sample world, shared by the tech files and the
// research of the scenario's countries.
#pragma once

#include <string>

namespace worldgen {

// Ids of the technology objects: category c (0..4), area a (0..4) and
// application k (0..3) of that area.
constexpr int kTechApplicationsPerArea = 4;
inline int TechCategoryId(int c) { return (c + 1) * 1000; }
inline int TechAreaId(int c, int a) { return TechCategoryId(c) + (a + 1) * 100; }
inline int TechApplicationId(int c, int a, int k) { return TechAreaId(c, a) + k + 1; }

// The technology statements of a country block of the scenario: the known
// technologies and one research project under way.
std::string ResearchStatements(int country);

} // namespace worldgen
