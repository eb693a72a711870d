#include "gfx/GfxAccess.h"

#include "gfx/ImageBase.h"
#include "gfx/Palette.h"

CImage* BackImage = nullptr;
CImage* FrontImage = nullptr;

namespace {
CPalette* screenPalette = nullptr;
} // namespace

int CGfxAccess::GetScreenWidth() { return BackImage ? BackImage->width : 0; }
int CGfxAccess::GetScreenHeight() { return BackImage ? BackImage->height : 0; }
int CGfxAccess::GetScreenPitch() { return BackImage ? BackImage->pitch : 0; }

void CGfxAccess::SetScreenPalette(const char* name) { screenPalette = GetPalette(name); }
CPalette* CGfxAccess::GetScreenPalette() { return screenPalette; }
