/*
 * Keeps one prototype per sprite file in a hash table and lets unit sprites copy their animation
 * from it by key. The first CUnitSprite constructed creates the table and loads the files; the
 * entries are CUnitSprites too. Each key setter changes its part and calls Refresh, which finds
 * the entry and copies picture, frames, origin and timing. A palette override wins over the
 * entry's palette. After FreeUnitAnimations the next CUnitSprite constructed loads everything
 * again.
 */
#include "gfx/UnitSprite.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CriticalError.h"
#include "core/Parser.h"
#include "core/TagHooks.h"
#include "platform/Files.h"

namespace {

UnitAnimationTable* g_Animations = nullptr;

const char* const kUnitTypeNames[] = {
    "army",      "battleship",        "cruiser",          "dreadnought", "monitor",
    "ironclad",  "manowar",           "heavy_cruiser",    "frigate",     "commerce_raider",
    "submarine", "steamer_transport", "clipper_transport"};
const char* const kActionNames[] = {"stand", "walk", "fire", "die"};
// The position in the list is the number stored in the key, and DirectionTo returns the same
// numbers, so the order must not change on its own.
const char* const kDirectionNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "l", "r"};

template <size_t N> int IndexOf(const char* const (&names)[N], const std::string& value, int none) {
    for (size_t i = 0; i < N; ++i)
        if (value == names[i]) return static_cast<int>(i);
    return none;
}

int Mod511(long long v) {
    // The remainder keeps the sign of v: -1 stays -1 and is moved up to kBuckets - 1, a valid
    // index.
    const long long m = v % UnitAnimationTable::kBuckets;
    return static_cast<int>(m < 0 ? m + UnitAnimationTable::kBuckets : m);
}

} // namespace

// Returns the text after the first marker and "-", up to a "." or a space: for 't', "t-cruiser
// a-walk.spr" gives "cruiser". Empty when the marker is missing or nothing follows it.
std::string ParseNamePart(const std::string& lowerName, char marker) {
    for (size_t i = 0; i + 1 < lowerName.size(); ++i) {
        if (lowerName[i] != marker || lowerName[i + 1] != '-') continue;
        size_t end = i + 2;
        while (end < lowerName.size() && lowerName[end] != '.' && lowerName[end] != ' ')
            ++end;
        return lowerName.substr(i + 2, end - i - 2);
    }
    return {};
}

UnitAnimationKey KeyFromSpriteFileName(const std::string& fileName) {
    std::string lower(fileName);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    UnitAnimationKey key;
    std::string tag = ParseNamePart(lower, 'c');
    if (!tag.empty()) {
        for (char& c : tag)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        key.country = HookCountryIdByTag(tag.c_str());
        // An unknown tag counts as country 0, while a name without a tag keeps the key's default.
        if (key.country < 0) key.country = 0;
    }
    key.unitType = IndexOf(kUnitTypeNames, ParseNamePart(lower, 't'), kUnitSpriteTypeNone);
    key.action = IndexOf(kActionNames, ParseNamePart(lower, 'a'), kUnitActionNone);
    key.direction = IndexOf(kDirectionNames, ParseNamePart(lower, 'd'), kUnitDirectionNone);
    if (lower.find("l-") != std::string::npos) {
        // A decimal number, bounded: a long run of digits cannot overflow.
        const std::string digits = ParseNamePart(lower, 'l');
        int v = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') break;
            v = std::min(v * 10 + (c - '0'), static_cast<int>(kMaxUnitSpriteVariant));
        }
        key.variant = v;
    }
    return key;
}

// --- UnitAnimationTable ---------------------------------------------------------

int UnitAnimationTable::BucketOf(const UnitAnimationKey& k) {
    // Type 2, action 1, direction 3, variant 1 and country 5 sum to 2 + 32 + 384 + 512 + 40 = 970.
    // Different keys may share a bucket, so Find compares the whole key.
    return Mod511(static_cast<long long>(k.unitType) + k.action * 32LL + k.direction * 128LL +
                  k.variant * 512LL + k.country * 8LL);
}

UnitAnimationTable::~UnitAnimationTable() {
    for (Node*& head : buckets)
        while (head) {
            Node* next = head->next;
            delete head->entry;
            delete head;
            head = next;
        }
}

// The table takes ownership. The newest entry stands first in its bucket, so of two with the same
// key Find returns the later one. An entry's key must not change afterwards, or it is looked for
// in the wrong bucket.
void UnitAnimationTable::Insert(CUnitSprite* entry) {
    Node*& head = buckets[BucketOf(entry->GetKey())];
    head = new Node{entry, head};
    ++count;
}

CUnitSprite* UnitAnimationTable::Find(const UnitAnimationKey& key) const {
    for (Node* n = buckets[BucketOf(key)]; n; n = n->next)
        if (n->entry->GetKey() == key) return n->entry;
    return nullptr;
}

UnitAnimationTable* GetUnitAnimations() {
    return g_Animations;
}

void LoadUnitSprites() {
    const std::vector<std::string> files =
        platform::listDirectory("gfx\\map\\units", "*.spr", platform::ListKind::Files);
    if (files.empty()) {
        CriticalError(" No sprites found! ");
        return;
    }
    for (const std::string& name : files) {
        auto* entry = new CUnitSprite();
        // Written straight to the field, since SetKey would also copy from an entry already
        // loaded. Insert needs the final key to choose the bucket.
        entry->key = KeyFromSpriteFileName(name);
        CParser parser(("gfx\\map\\units\\" + name).c_str(), "r");
        entry->sprite->Read(&parser);
        entry->sprite->period = entry->sprite->speed;
        entry->sprite->subStep = 0;
        entry->sprite->finished = false;
        g_Animations->Insert(entry);
    }
}

void FreeUnitAnimations() {
    UnitAnimationTable* table = g_Animations;
    g_Animations = nullptr;
    delete table;
}

// --- CUnitSprite -----------------------------------------------------------------

CUnitSprite::CUnitSprite() : CGfxObject("d") {
    if (!g_Animations) {
        // The pointer is set before loading: LoadUnitSprites makes CUnitSprites itself, and with a
        // null pointer their constructor would start loading again without end.
        g_Animations = new UnitAnimationTable();
        LoadUnitSprites();
    }
    sprite = new CMapSprite();
    Refresh();
}

CUnitSprite::~CUnitSprite() {
    delete sprite;
}

int CUnitSprite::HandleEvent(CZUEvent* message) {
    return sprite->HandleEvent(message);
}

int CUnitSprite::Draw(int pass) {
    // Pictures are shared between the sprites of one animation: the
    // override is put on the picture just before it draws.
    if (paletteOverride) sprite->SetPalette(paletteOverride);
    return sprite->Draw(pass);
}

CUnitSprite* CUnitSprite::FindAnimation() const {
    return g_Animations ? g_Animations->Find(key) : nullptr;
}

// Without an entry for the key the sprite keeps the animation it had. An entry that finds itself
// has nothing to copy.
void CUnitSprite::Refresh() {
    if (const CUnitSprite* entry = FindAnimation(); entry && entry != this) ApplyAnimation(*entry);
}

void CUnitSprite::ApplyAnimation(const CUnitSprite& entry) {
    const CMapSprite& from = *entry.sprite;
    const CSharedImage* picture = from.GetImage();
    // Only a picture with a cache name can be asked for again by name; otherwise the sprite keeps
    // its present one.
    if (picture && !picture->cacheName.empty()) sprite->SetImage(picture->cacheName);
    sprite->SetFrameCount(from.frameCount);
    sprite->SetOrigin(from.originX, from.originY);
    sprite->speed = from.speed;
    sprite->period = from.speed;
    sprite->subStep = 0;
    sprite->finished = false;
    sprite->SetPalette(paletteOverride ? paletteOverride : from.GetPalette());
    if (from.attached)
        sprite->AttachToMapView();
    else
        sprite->DetachFromMapView();
}

void CUnitSprite::SetKey(int country, int unitType, int action, int direction, int variant) {
    key = {unitType, country, action, direction, variant};
    Refresh();
}

void CUnitSprite::SetCountry(int country) {
    key.country = country;
    Refresh();
}

void CUnitSprite::SetUnitType(int unitType) {
    key.unitType = unitType;
    Refresh();
}

void CUnitSprite::SetAction(int action) {
    key.action = action;
    Refresh();
}

void CUnitSprite::SetDirection(int direction) {
    key.direction = direction;
    Refresh();
}

void CUnitSprite::SetVariant(int variant) {
    key.variant = variant;
    Refresh();
}

// Null ends the override but leaves the sprite's palette as it is until Refresh next copies an
// entry.
void CUnitSprite::SetPalette(CPalette* palette) {
    paletteOverride = palette;
    if (palette) sprite->SetPalette(palette);
}

// y1 - y2 is used because y grows downwards. The factor is 8 / pi, so a full turn is 16 and each
// direction spans 2. From (0, 0) to (0, 10) the angle -pi / 2 is raised to 3 pi / 2, s is 12 and
// the result 4, "s" in kDirectionNames. East is what remains around 0 and 16; equal points give it
// too.
int CUnitSprite::DirectionTo(int x1, int y1, int x2, int y2) {
    float a = std::atan2(static_cast<float>(y1 - y2), static_cast<float>(x2 - x1));
    if (a < 0.0f) a += 6.2831855f;
    const float s = a * 2.546479f;
    if (s >= 1.0f && s <= 3.0f) return 1;
    if (s > 3.0f && s <= 5.0f) return 0;
    if (s > 5.0f && s <= 7.0f) return 7;
    if (s > 7.0f && s <= 9.0f) return 6;
    if (s > 9.0f && s <= 11.0f) return 5;
    if (s > 11.0f && s <= 13.0f) return 4;
    if (s > 13.0f && s <= 15.0f) return 3;
    return 2;
}

// --- CUnitGraphic ----------------------------------------------------------------

CUnitGraphic::CUnitGraphic() : unitSprite(new CUnitSprite()) {}

CUnitGraphic::~CUnitGraphic() {
    delete unitSprite;
}
