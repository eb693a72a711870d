/*
 * Brings the map into memory at start-up and releases it at shutdown. LoadMap runs its loaders in
 * a fixed order and stops at the first that fails, leaving what was loaded before in place. The
 * order matters: the bounding boxes are written into provinces that must already exist, and the
 * colour table is built from scales read earlier. The terrain tile index is kept here and is empty
 * when no tile sheet could be loaded.
 */
#include "screen/MapLoad.h"

#include <string>

#include "core/ByteOrder.h"
#include "core/CriticalError.h"
#include "core/Utilities.h"
#include "platform/Files.h"
#include "screen/ColourScales.h"
#include "screen/Lightmap.h"
#include "screen/MapModes.h"
#include "screen/MapRenderer.h"
#include "screen/MapView.h"
#include "screen/MapViewInternal.h"
#include "world/Geography.h"
#include "world/Province.h"
#include "world/ProvinceFile.h"

namespace {

constexpr int kTileIndexEntries = 936 * 360;

std::vector<uint32_t> g_TileIndex;

// Does not check that four bytes follow `at`, so the caller compares the file size with what it
// needs first.
int32_t I32(const std::string& s, size_t at) { return static_cast<int32_t>(LoadLe32(s.data() + at)); }

bool LoadBoundingBoxes() {
    const char* path = "map\\boundbox.tbl";
    const auto bytes = platform::readFile(path);
    if (!bytes) {
        CriticalError("The map file %s is missing", path);
        return false;
    }
    const size_t need = static_cast<size_t>(kProvinceTableSlots) * 16;
    if (bytes->size() < need) {
        CriticalError("The map file %s is short: %zu bytes, %zu expected", path, bytes->size(), need);
        return false;
    }
    // The map window's bands of the boxes are made again.
    ForgetProvinceBands();
    for (int slot = 0; slot < kProvinceTableSlots; ++slot) {
        const size_t at = static_cast<size_t>(slot) * 16;
        SMapBox box{I32(*bytes, at), I32(*bytes, at + 4), I32(*bytes, at + 8), I32(*bytes, at + 12)};
        // The edges are inclusive: a box one sample wide has left equal to right, and right is at
        // most kMapWidth - 1. Boxes of the slots before a bad one are already stored by then.
        if (box.left < 0 || box.top < 0 || box.right >= kMapWidth || box.bottom >= kMapHeight ||
            box.left > box.right || box.top > box.bottom) {
            CriticalError("The map file %s has an impossible box for province %d", path, slot);
            return false;
        }
        GetProvince(slot)->box = box;
    }
    return true;
}

bool LoadTileIndex() {
    // Emptied before the early returns, so a later load without a tile sheet does not keep the old
    // index.
    g_TileIndex.clear();
    // Without a tile sheet the terrain overlay stays off.
    if (!platform::fileExists("map\\tiles.bmp")) return true;
    const char* path = "map\\index.tbl";
    const auto bytes = platform::readFile(path);
    if (!bytes || bytes->size() < static_cast<size_t>(kTileIndexEntries) * 4) {
        CriticalError("The map file %s is %s", path, bytes ? "short" : "missing");
        return false;
    }
    g_TileIndex.resize(kTileIndexEntries);
    for (int i = 0; i < kTileIndexEntries; ++i) g_TileIndex[i] = LoadLe32(bytes->data() + static_cast<size_t>(i) * 4);
    return true;
}

} // namespace

const std::vector<uint32_t>& MapTileIndex() { return g_TileIndex; }

// ---- The map -----------------------------------------------------------------------------

bool LoadMap() {
    CreateProvinceArray();
    if (!LoadBoundingBoxes()) return false;
    if (!LoadAdjacency("map\\adjacent.tbl")) return false;
    if (!Lightmap().LoadIdGrid()) return false;
    if (!Lightmap().LoadLightmaps()) return false;
    if (!LoadColourScales()) return false;
    if (!LoadProvinces()) return false;
    CreateMiniMap();
    RecolourMap(0, 1);
    BuildMapColourTable();
    // Without a tile sheet the terrain overlay stays off.
    if (!LoadTileIndex()) return false;
    // A sheet that exists but does not load is no failure: the index is emptied and the map still
    // counts as loaded.
    if (!g_TileIndex.empty() && !LoadTileSheet()) g_TileIndex.clear();
    return true;
}

void UnloadMap() {
    Lightmap().FreeBlocks();
    FreeTileSheet();
    DeleteMiniMap();
    ResetMapView();
    ResetMapModeState();
    g_TileIndex.clear();
    CloseProvinceTable();
    DestroyProvinceArray();
    ClearGeographyLists();
}
