// The screen a fuzz target's widgets draw on: parts of the small generated
// world (texts, fonts, pictures, ...) copied into the run's own folder, a
// 1024 x 768 back image, and the fonts, texts, button skins and window frames
// loaded. The target defines HALBRENT_SAMPLE_WORLD_SMALL_DIR.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <system_error>

#include "FuzzFolder.h"
#include "core/TextDb.h"
#include "gfx/Button.h"
#include "gfx/Font.h"
#include "gfx/GfxAccess.h"
#include "gfx/ImageBase.h"
#include "gfx/Window.h"

namespace fuzz {

inline void SetUpScreen(const RunFolder& folder, std::initializer_list<const char*> parts) {
    namespace fs = std::filesystem;
    const fs::path world = HALBRENT_SAMPLE_WORLD_SMALL_DIR;
    for (const char* part : parts) {
        std::error_code error;
        fs::copy(world / part, folder.path() / part, fs::copy_options::recursive, error);
        if (error) std::abort();
    }
    BackImage = new CImage(1024, 768, 16, kImageSystem);
    CGfxAccess::SetWindowRect(GfxRect{0, 0, 1024, 768});
    LoadGameFonts();
    CTextDb::Load(0);
    LoadButtonSkins();
    CreateWindowFrames();
    CreateRowSpanTable();
}

} // namespace fuzz
