// Province projects and colonial claims.
#include "world/Geography.h"
#include "world/Province.h"

bool CProvince::HasUsablePort() const {
    if (!harbour) return false;
    if (controller) return true;
    // Unheld land: a coaling station on a coast that does not open on a lake.
    if (!coastal || claimant == 0 || claim != kClaimCoalingStation) return false;
    const CProvince* sea = FindProvince(portSeaZone);
    return !(sea && sea->area == kAreaLake);
}
