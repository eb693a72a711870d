// What buildings and states read and change of a pop. The entries are the
// pop's own operations (world/Pop.cpp); tests put pops of their own behind
// them. An empty entry answers as a pop of no type, size 0, without province
// or employer would.
#pragma once

#include <vector>

#include "core/ObjectId.h"
#include "world/PopList.h"

class CBuilding;
class CCountry;
class CPop;
class CProvince;

// CPop's operations behind the entries.
namespace popaccess {
int Type(const CPop*);
float Size(const CPop*);
int Culture(const CPop*);
CProvince* Province(const CPop*);
CBuilding* Employer(const CPop*);
void SetEmployer(CPop*, CBuilding*);
float Productivity(const CPop*, const CCountry&);
CObjectId Id(const CPop*);
CPop* Find(const CObjectId&);
// Productivity of each worker for the country, kept in list order, and
// their sum in that order: the same values, with what the country alone
// decides taken once for the list.
float Productivities(const CPopList& workers, const CCountry& country, std::vector<float>& kept);
// The same sum alone, the same values added in the same order.
float ProductivitySum(const CPopList& workers, const CCountry& country);
// The same sum, and in work the sum in list order of each productivity
// times clerkWeight for a clerk, otherWeight for any other type: one walk
// for a day's inputs and output.
float ProductivitiesAndWork(const CPopList& workers, const CCountry& country, float clerkWeight,
                            float otherWeight, float& work);
// A worker's productivity for a country, and whether it is a clerk.
struct SWorkerShare {
    float productivity;
    bool clerk;
};
// The same, keeping each worker's share in list order.
float ProductivitiesAndWork(const CPopList& workers, const CCountry& country, float clerkWeight,
                            float otherWeight, float& work, std::vector<SWorkerShare>& kept);
// The work summed from kept shares as ProductivitiesAndWork sums it.
inline float WorkOf(const std::vector<SWorkerShare>& kept, float clerkWeight, float otherWeight) {
    float w = 0.0f;
    for (const SWorkerShare& k : kept)
        w += k.productivity * (k.clerk ? clerkWeight : otherWeight);
    return w;
}
} // namespace popaccess

struct CPopAccess {
    int (*type)(const CPop*) = &popaccess::Type; // 0..9
    float (*size)(const CPop*) = &popaccess::Size;
    int (*culture)(const CPop*) = &popaccess::Culture;
    CProvince* (*province)(const CPop*) = &popaccess::Province;
    CBuilding* (*employer)(const CPop*) = &popaccess::Employer;
    void (*setEmployer)(CPop*, CBuilding*) = &popaccess::SetEmployer;
    // The pop's strength as a worker for the country.
    float (*productivity)(const CPop*, const CCountry&) = &popaccess::Productivity;
    CObjectId (*id)(const CPop*) = &popaccess::Id;
    // The pop registered under the id, or null.
    CPop* (*find)(const CObjectId&) = &popaccess::Find;
};

CPopAccess& PopAccess();
void ResetPopAccess();

inline int PopTypeOf(const CPop* p) { return PopAccess().type ? PopAccess().type(p) : 10; }
inline float PopSizeOf(const CPop* p) { return PopAccess().size ? PopAccess().size(p) : 0.0f; }
inline int PopCultureOf(const CPop* p) { return PopAccess().culture ? PopAccess().culture(p) : 0; }
inline CProvince* PopProvinceOf(const CPop* p) {
    return PopAccess().province ? PopAccess().province(p) : nullptr;
}
inline CBuilding* PopEmployerOf(const CPop* p) {
    return PopAccess().employer ? PopAccess().employer(p) : nullptr;
}
inline void SetPopEmployer(CPop* p, CBuilding* b) {
    if (PopAccess().setEmployer) PopAccess().setEmployer(p, b);
}
inline float PopProductivityOf(const CPop* p, const CCountry& k) {
    return PopAccess().productivity ? PopAccess().productivity(p, k) : 0.0f;
}
inline CObjectId PopIdOf(const CPop* p) { return PopAccess().id ? PopAccess().id(p) : kNullId; }
inline CPop* FindPopById(const CObjectId& id) {
    return PopAccess().find ? PopAccess().find(id) : nullptr;
}
