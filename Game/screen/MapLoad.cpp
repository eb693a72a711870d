#include "screen/MapLoad.h"

#include <string>

#include "core/ByteOrder.h"
#include "core/CriticalError.h"
#include "core/Utilities.h"
#include "platform/Files.h"
#include "screen/ColourScales.h"
#include "screen/Lightmap.h"
#include "world/Geography.h"
#include "world/NavalDistance.h"
#include "world/Province.h"
#include "world/ProvinceFile.h"

namespace {

constexpr int kIndexEntries = kProvinceTableSlots + 1; // 2865 first-record indices
constexpr size_t kAdjacencyHeader = kIndexEntries * 4;
constexpr int kTileIndexEntries = 936 * 360;

std::vector<uint32_t> g_TileIndex;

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
    for (int slot = 0; slot < kProvinceTableSlots; ++slot) {
        const size_t at = static_cast<size_t>(slot) * 16;
        SMapBox box{I32(*bytes, at), I32(*bytes, at + 4), I32(*bytes, at + 8), I32(*bytes, at + 12)};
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

// ---- The adjacency file ---------------------------------------------------------------

bool LoadAdjacency(const char* file) {
    if (!ProvinceArrayExists()) return false;
    const auto bytes = platform::readFile(file);
    if (!bytes) {
        CriticalError("The map file %s is missing", file);
        return false;
    }
    if (bytes->size() < kAdjacencyHeader) {
        CriticalError("The map file %s is short: its index needs %zu bytes", file, kAdjacencyHeader);
        return false;
    }
    // Check everything before anything is replaced.
    std::vector<uint32_t> first(kIndexEntries);
    for (int i = 0; i < kIndexEntries; ++i) first[i] = LoadLe32(bytes->data() + static_cast<size_t>(i) * 4);
    const uint32_t records = first[kIndexEntries - 1];
    if (bytes->size() - kAdjacencyHeader < static_cast<size_t>(records) * 12) {
        CriticalError("The map file %s is short: %u records announced", file, records);
        return false;
    }
    for (int i = 0; i < kProvinceTableSlots; ++i) {
        if (first[i] > first[i + 1]) {
            CriticalError("The map file %s is inconsistent: the records of province %d run backwards",
                          file, i);
            return false;
        }
    }
    auto record = [&](uint32_t r) {
        const size_t at = kAdjacencyHeader + static_cast<size_t>(r) * 12;
        return SAdjacency{I32(*bytes, at), I32(*bytes, at + 4), I32(*bytes, at + 8)};
    };
    for (uint32_t r = first[1]; r < records; ++r) {
        const SAdjacency a = record(r);
        if (!IsProvinceId(a.neighbour) || (a.crossed != 0 && !IsProvinceId(a.crossed))) {
            CriticalError("The map file %s is inconsistent: record %u names province %d (crossing %d)",
                          file, r, a.neighbour, a.crossed);
            return false;
        }
    }

    // Slot 0 has no neighbours; province i gets its records in order.
    GetProvince(0)->SetAdjacencyCount(0);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        CProvince* p = GetProvince(id);
        const int n = static_cast<int>(first[id + 1] - first[id]);
        p->SetAdjacencyCount(n);
        int counted = n;
        for (int k = 0; k < n; ++k) {
            const SAdjacency a = record(first[id] + static_cast<uint32_t>(k));
            if (counted == n && GetProvince(a.neighbour)->topology == 7) counted = k;
            p->SetAdjacency(k, a);
        }
        p->SetCountedNeighbours(counted);
        if (counted == 0) NullLog("Province %d has no counted neighbours\n", id);
    }
    return true;
}

// ---- The province table ------------------------------------------------------------------

bool LoadProvinces() {
    if (!ProvinceArrayExists()) return false;
    ResetNavalIndexCounter();
    ClearGeographyLists();
    if (!OpenProvinceTable()) return false;
    bool complete = true;
    for (int slot = 0; slot < kProvinceTableSlots; ++slot) {
        CProvince* p = GetProvince(slot);
        p->ResetFields();
        if (!p->ParseCsvRow(slot)) complete = false;
    }
    if (!complete) CriticalError("db\\province.csv does not describe every province");

    // The area neighbours come from the neighbour arrays as they stand.
    std::vector<std::vector<int>> neighbours(kProvinceTableSlots);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) neighbours[id].push_back(p->GetAdjacency(k).neighbour);
    }
    BuildAreaAdjacency([&](int id, AreaAdjacencyProvince& out) {
        const CProvince* p = FindProvince(id);
        if (!p) return false;
        out.topology = p->topology;
        out.area = p->area;
        out.neighbours = neighbours[id].data();
        out.neighbourCount = static_cast<int>(neighbours[id].size());
        return true;
    });

    // Slot 0 and the four border objects of the renderer.
    CProvince* none = GetProvince(0);
    none->redraw = false;
    none->SetMapColour(0);
    none->SetVisible(false);
    const int colours[4] = {24, 25, 24, 25};
    for (int k = 0; k < 4; ++k) {
        CProvince* p = GetProvince(kFirstMapObjectSlot + k);
        p->ResetFields();
        p->SetTypeAndId(kIdTypeProvince, kFirstMapObjectSlot + k);
        p->SetVisible(k < 2);
        p->SetMapColour(colours[k]);
    }

    if (!LoadAdjacency("map\\adjacent.tbl")) return false;
    AddStraitCrossings();
    LoadNavalDistances();
    return complete;
}

// ---- The map -----------------------------------------------------------------------------

bool LoadMap() {
    CreateProvinceArray();
    if (!LoadBoundingBoxes()) return false;
    if (!LoadAdjacency("map\\adjacent.tbl")) return false;
    if (!Lightmap().LoadIdGrid()) return false;
    if (!Lightmap().LoadLightmaps()) return false;
    if (!LoadColourScales()) return false;
    if (!LoadProvinces()) return false;
    return LoadTileIndex();
}

void UnloadMap() {
    Lightmap().FreeBlocks();
    g_TileIndex.clear();
    CloseProvinceTable();
    DestroyProvinceArray();
    ClearGeographyLists();
}
