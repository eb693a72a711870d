#include "gfx/Palette.h"

#include <cstring>
#include <memory>
#include <vector>

#include "core/CriticalError.h"
#include "core/Dictionary.h"
#include "core/Utilities.h"
#include "gfx/Bitmap.h"
#include "gfx/GfxAccess.h"
#include "gfx/GfxSupport.h"

namespace {

struct NamedColour {
    int slot;
    int r, g, b;
    const char* name;
};
constexpr NamedColour NamedColourTable[] = {
    {1, 0, 0, 0, "black"},   {2, 255, 255, 255, "white"}, {3, 255, 0, 0, "red"},
    {4, 0, 255, 0, "green"}, {5, 0, 0, 255, "blue"},
};

// Every palette loaded so far, by name without regard to case; emptied (and
// the palettes deleted) by FreeAllPalettes and at exit. The dictionary takes
// no empty key, so the palette of the empty name is kept beside it.
struct PaletteStore {
    CDictionary<CPalette> byName;
    std::unique_ptr<CPalette> unnamed;
};

PaletteStore& PaletteCache() {
    static PaletteStore cache;
    return cache;
}

bool EndsWithNoCase(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && EqualsNoCase(s.c_str() + s.size() - n, tail);
}

} // namespace

CPalette::CPalette() = default;
CPalette::~CPalette() = default;

void CPalette::BuildShadeTables() {
    for (int i = 0; i < 256; ++i) {
        const int r = colors[i][0], g = colors[i][1], b = colors[i][2];
        normal[i] = CGfxAccess::PackColor(r, g, b) * 65537u;
        dark[i] = CGfxAccess::PackColor(r >> 1, g >> 1, b >> 1) * 65537u;
        bright[i] = CGfxAccess::PackColor(static_cast<int>(r * 1.5), static_cast<int>(g * 1.5),
                                          static_cast<int>(b * 1.5)) *
                    65537u;
    }
}

int CPalette::FindNearest(int r, int g, int b) const {
    int best = 1;
    double bestDistance = 0;
    for (int i = 1; i < 256; ++i) {
        const double dr = r - colors[i][0], dg = g - colors[i][1], db = b - colors[i][2];
        const double d = dr * dr + dg * dg + db * db;
        if (i == 1 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

bool CPalette::LoadBmpColours(const std::string& path) {
    uint8_t table[1024];
    if (ReadBmpPalette(path, table) != 256) return false;
    for (int i = 0; i < 256; ++i) {
        colors[i][0] = table[4 * i + 2];
        colors[i][1] = table[4 * i + 1];
        colors[i][2] = table[4 * i];
        colors[i][3] = table[4 * i + 3];
    }
    return true;
}

bool CPalette::LoadActColours(const std::string& path) {
    std::vector<uint8_t> f;
    if (!gfx::ReadGameFile(path, f) || f.size() < 768) return false;
    for (int i = 0; i < 256; ++i) {
        colors[i][0] = f[3 * i];
        colors[i][1] = f[3 * i + 1];
        colors[i][2] = f[3 * i + 2];
    }
    return true;
}

void LoadPaletteFile(CPalette* palette, const std::string& name) {
    const std::string path = "gfx\\palette\\" + name;
    // A palette whose file is missing or of an unknown kind stays black.
    std::memset(palette->colors, 0, sizeof palette->colors);
    if (EndsWithNoCase(name, ".bmp")) {
        if (!palette->LoadBmpColours(path)) {
            std::memset(palette->colors, 0, sizeof palette->colors);
            CriticalError("Palette '%s' not found!", path.c_str());
        }
    } else if (EndsWithNoCase(name, ".act")) {
        palette->LoadActColours(path); // a missing file is not reported
    }
    palette->BuildShadeTables();
    for (const NamedColour& c : NamedColourTable)
        palette->named[c.slot] = static_cast<uint8_t>(palette->FindNearest(c.r, c.g, c.b));
    palette->named[0] = 0;
}

CPalette* GetPalette(const std::string& fullName) {
    // A name read from a data file can hold a zero byte; the palette is named
    // (and cached) by what comes before it, so that every palette made here is
    // found again and freed with the cache.
    const std::string name = fullName.c_str();
    PaletteStore& cache = PaletteCache();
    if (name.empty() && cache.unnamed) return cache.unnamed.get();
    if (CPalette* found = cache.byName.Lookup(name.c_str())) return found;
    auto palette = std::make_unique<CPalette>();
    palette->name = name.substr(0, 255);
    LoadPaletteFile(palette.get(), name);
    if (name.empty()) {
        cache.unnamed = std::move(palette);
        return cache.unnamed.get();
    }
    CPalette* result = palette.release();
    cache.byName.Insert(name.c_str(), result);
    return result;
}

void RebuildAllPalettes() {
    PaletteStore& cache = PaletteCache();
    cache.byName.ForEach([](CPalette* palette) { palette->BuildShadeTables(); });
    if (cache.unnamed) cache.unnamed->BuildShadeTables();
}

void FreeAllPalettes() {
    PaletteStore& cache = PaletteCache();
    cache.byName.ClearAll();
    cache.unnamed.reset();
}
