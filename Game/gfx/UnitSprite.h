// Unit sprites: a unit's figure on the map, showing for a key of country,
// unit type, action, direction and variant the animation loaded from the
// sprite file "gfx\map\units\*.spr" whose name encodes that key.
#pragma once

#include <string>

#include "gfx/MapSprite.h"

// Key values read from the parts of a sprite file name.
enum : int {
    kUnitSpriteTypeArmy = 0,
    kUnitSpriteTypeNone = 13, // the default unit type
    kUnitActionStand = 0,
    kUnitActionWalk = 1,
    kUnitActionFire = 2,
    kUnitActionDie = 3,
    kUnitActionNone = 4,
    kUnitDirectionNone = 10,
    kMaxUnitSpriteVariant = 9999, // larger variants in a file name read as this
};

struct UnitAnimationKey {
    int unitType = kUnitSpriteTypeNone;
    int country = 0;
    int action = kUnitActionNone;
    int direction = kUnitDirectionNone;
    int variant = 1;
    bool operator==(const UnitAnimationKey&) const = default;
};

// The key a sprite file's name gives (names compare without regard to case).
UnitAnimationKey KeyFromSpriteFileName(const std::string& fileName);
// The value of a name part: the text after the first place in the lower-cased
// name where the marker letter is followed by '-', up to the next '.' or
// blank. Empty when the name has no such part.
std::string ParseNamePart(const std::string& lowerName, char marker);

class CUnitSprite : public CGfxObject {
public:
    // The first unit sprite of the program loads the unit animations.
    CUnitSprite();
    ~CUnitSprite() override;
    CUnitSprite(const CUnitSprite&) = delete;
    CUnitSprite& operator=(const CUnitSprite&) = delete;

    int HandleEvent(CZUEvent* message) override;
    int Draw(int pass) override;
    int Read(CParser*) override { return -2; }
    const char* GetName() const override { return "d"; }

    void SetKey(int country, int unitType, int action, int direction, int variant);
    void SetCountry(int country);
    void SetUnitType(int unitType);
    void SetAction(int action);
    void SetDirection(int direction);
    void SetVariant(int variant);
    const UnitAnimationKey& GetKey() const { return key; }
    // The override palette (null: the animation's own).
    void SetPalette(CPalette* palette);

    bool HitTest(int screenX, int screenY) { return sprite->HitTest(screenX, screenY); }
    void SetPosition(int mapX, int mapY) { sprite->SetPosition(mapX, mapY); }
    GfxRect GetPosition() const { return sprite->GetPosition(); }
    CMapSprite* GetMapSprite() const { return sprite; }
    // The loaded animation of the whole key, or null.
    CUnitSprite* FindAnimation() const;

    // The direction 0..7 (n, ne, e, se, s, sw, w, nw) from the first point
    // toward the second; y grows downward.
    static int DirectionTo(int x1, int y1, int x2, int y2);

private:
    friend void LoadUnitSprites();
    void Refresh();
    void ApplyAnimation(const CUnitSprite& entry);

    CMapSprite* sprite = nullptr;
    UnitAnimationKey key;
    CPalette* paletteOverride = nullptr;
};

// The table of loaded animations: 511 buckets by key.
class UnitAnimationTable {
public:
    static constexpr int kBuckets = 511;
    static int BucketOf(const UnitAnimationKey& key);
    ~UnitAnimationTable();
    void Insert(CUnitSprite* entry); // at the front of its bucket; owned
    CUnitSprite* Find(const UnitAnimationKey& key) const;
    int GetCount() const { return count; }

private:
    struct Node {
        CUnitSprite* entry;
        Node* next;
    };
    Node* buckets[kBuckets] = {};
    int count = 0;
};

// The table of the loaded animations, or null before the first unit sprite.
UnitAnimationTable* GetUnitAnimations();
// Lists "gfx\map\units\*.spr" (sorted by name) and loads each file into the
// table; none at all is reported as " No sprites found! ".
void LoadUnitSprites();
// Deletes every loaded animation and the table (shutdown, tests): the next
// unit sprite loads them again.
void FreeUnitAnimations();

// A base of the unit class that owns the unit's sprite.
class CUnitGraphic {
public:
    CUnitGraphic();
    virtual ~CUnitGraphic();
    CUnitGraphic(const CUnitGraphic&) = delete;
    CUnitGraphic& operator=(const CUnitGraphic&) = delete;
    // The graphic's value: the counter variant the owner chose last.
    virtual void SetValue(int v) { value = v; }
    int GetValue() const { return value; }
    CUnitSprite* GetUnitSprite() const { return unitSprite; }

protected:
    CUnitSprite* unitSprite = nullptr;
    int value = 0;
};
