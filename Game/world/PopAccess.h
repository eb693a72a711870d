// Stand-in: what buildings and states read and change of a pop, until CPop
// (world/Pop.h) is on main. Each entry then becomes a direct use of CPop's
// members (type, size, culture, province, employer, GetProductivity, the id
// and the id-table lookup) and this header goes. An empty entry answers as a
// pop of no type, size 0, without province or employer would.
#pragma once

#include "core/ObjectId.h"

class CBuilding;
class CCountry;
class CPop;
class CProvince;

struct CPopAccess {
    int (*type)(const CPop*) = nullptr; // 0..9
    float (*size)(const CPop*) = nullptr;
    int (*culture)(const CPop*) = nullptr;
    CProvince* (*province)(const CPop*) = nullptr;
    CBuilding* (*employer)(const CPop*) = nullptr;
    void (*setEmployer)(CPop*, CBuilding*) = nullptr;
    // The pop's strength as a worker for the country.
    float (*productivity)(const CPop*, const CCountry&) = nullptr;
    CObjectId (*id)(const CPop*) = nullptr;
    // The pop registered under the id, or null.
    CPop* (*find)(const CObjectId&) = nullptr;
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
