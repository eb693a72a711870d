/*
 * Makes and frees a country's two map sprites and loads the shield into the first, doing nothing
 * where the pair or that sprite is absent.
 */
#include "world/FlagSprite.h"

#include <new>

#include "gfx/MapSprite.h"
#include "gfx/Palette.h"
#include "world/Country.h"
#include "world/CountryTag.h"

// A failed allocation leaves a null pointer instead of throwing, so users must test a sprite
// before loading it.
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

void SetFlagSprite(const CCountry& country) {
    if (country.flagSpritePair) country.flagSpritePair->SetFlagSprite(country.GetIndex());
}
