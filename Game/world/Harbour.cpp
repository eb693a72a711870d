/*
 * Sets up the harbour sprite, fetches its palette on demand and keeps the list of fleets in port
 * free of nulls and duplicates.
 */
#include "world/Harbour.h"

#include "gfx/Palette.h"
#include "world/Country.h"
#include "world/Province.h"
#include "world/ProvinceHooks.h"

CHarbourSprite::CHarbourSprite(int level, int seaZone)
    : CMapSprite(std::string(kImage)), m_Level(level), m_SeaZone(seaZone) {
    SetFrameCount(kFrames);
    SetFrame(GetFrame());
}

void CHarbourSprite::UsePicturePalette() {
    if (!GetPalette()) SetPalette(::GetPalette(kPalette));
}

void CHarbourSprite::AddShip(CUnit* fleet) {
    if (!fleet || ships.Contains(fleet)) return;
    const CProvinceHooks& h = ProvinceHooks();
    // The hook is optional; without it every fleet joins the tail.
    if (h.unitIsLocalFirst && h.unitIsLocalFirst(fleet))
        ships.AddHead(fleet);
    else
        ships.AddTail(fleet);
}

bool CHarbourSprite::RemoveShip(CUnit* fleet) {
    return ships.Remove(fleet);
}
