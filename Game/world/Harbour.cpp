#include "world/Harbour.h"

#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

void CHarbourSprite::AddShip(CUnit* fleet) {
    if (!fleet || ships.Contains(fleet)) return;
    const CProvinceHooks& h = ProvinceHooks();
    if (h.unitIsLocalFirst && h.unitIsLocalFirst(fleet))
        ships.AddHead(fleet);
    else
        ships.AddTail(fleet);
}

bool CHarbourSprite::RemoveShip(CUnit* fleet) {
    return ships.Remove(fleet);
}
