// The harbour of a port: its naval base level, the sea zone it opens on and
// the fleets lying in it, drawn on the map as a sprite of four frames
// ("gfx\map\harbour.bmp": 2 x (naval base level > 0) + (ships in port)).
#pragma once

#include "gfx/MapSprite.h"
#include "military/UnitList.h"

class CHarbourSprite : public CMapSprite {
public:
    static constexpr const char* kImage = "gfx\\map\\harbour.bmp";
    static constexpr const char* kPalette = "harbour_palette.bmp";
    static constexpr int kFrames = 4;

    CHarbourSprite(int level, int seaZone);
    ~CHarbourSprite() override = default;
    CHarbourSprite(const CHarbourSprite&) = delete;
    CHarbourSprite& operator=(const CHarbourSprite&) = delete;

    int GetLevel() const { return m_Level; }
    void SetLevel(int level) { m_Level = level; }
    int GetSeaZone() const { return m_SeaZone; }
    // A fleet played on this machine (or one the local player may select)
    // goes to the head of the list, any other to its tail; a fleet already
    // in port is not listed twice.
    void AddShip(CUnit* fleet);
    // False when the fleet was not in port.
    bool RemoveShip(CUnit* fleet);
    bool HasShip(CUnit* fleet) const { return ships.Contains(fleet); }
    // The frame the map shows.
    int GetFrame() const { return 2 * (m_Level > 0 ? 1 : 0) + (ships.IsEmpty() ? 0 : 1); }
    // Takes the harbour palette unless it has it (at the first draw: a
    // missing palette is reported when the map shows the harbour).
    void UsePicturePalette();

    CUnitList ships; // the fleets in port (not owned)

private:
    int m_Level;
    int m_SeaZone;
};
