#include "world/FlagSprite.h"

#include <map>
#include <new>

#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "world/Country.h"
#include "world/CountryTag.h"

CFlagSpritePair::CFlagSpritePair()
    : first(new (std::nothrow) CMapSprite()), second(new (std::nothrow) CMapSprite()) {}

CFlagSpritePair::~CFlagSpritePair() {
    delete first;
    delete second;
}

void CFlagSpritePair::SetFlagSprite(int country) {
    if (!first) return;
    first->SetImage(GetShieldBitmapName(country));
    first->SetFrameCount(4);
    first->SetFrame(0);
    first->AttachToMapView();
    first->SetPalette(GetPalette("shield palette.bmp"));
}

namespace {

// By the country object, not its index: a country keeps its pair when it
// moves to another index.
std::map<const CCountry*, CFlagSpritePair*>& Pairs() {
    static std::map<const CCountry*, CFlagSpritePair*> pairs;
    return pairs;
}

} // namespace

CFlagSpritePair* GetFlagSprites(const CCountry& country) {
    const auto it = Pairs().find(&country);
    return it == Pairs().end() ? nullptr : it->second;
}

void CreateFlagSprites(const CCountry& country) {
    CFlagSpritePair*& pair = Pairs()[&country];
    if (!pair) pair = new (std::nothrow) CFlagSpritePair();
}

void DeleteFlagSprites(const CCountry& country) {
    const auto it = Pairs().find(&country);
    if (it == Pairs().end()) return;
    delete it->second;
    Pairs().erase(it);
}

void SetFlagSprite(const CCountry& country) {
    if (CFlagSpritePair* pair = GetFlagSprites(country)) pair->SetFlagSprite(country.GetIndex());
}
