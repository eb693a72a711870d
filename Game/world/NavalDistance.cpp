#include "world/NavalDistance.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "core/Utilities.h"
#include "military/PathFinder.h"
#include "platform/Files.h"
#include "world/Geography.h"
#include "world/Province.h"

namespace {

constexpr const char* kFileName = "map\\navaldist.tbl";
constexpr const char* kTempName = "map\\navaldist.tbl.new";
constexpr size_t kEntries = static_cast<size_t>(kNavalMatrixSide) * kNavalMatrixSide;

float g_Matrix[kEntries];
NavalPathSearch g_Search;

inline float& Entry(int a, int b) { return g_Matrix[static_cast<size_t>(a) * kNavalMatrixSide + b]; }

bool ReadCache(int count) {
    std::FILE* f = platform::openFile(kFileName, "rb");
    if (!f) return false;
    uint8_t head[4] = {};
    bool ok = std::fread(head, 1, 4, f) == 4;
    const uint32_t stored = static_cast<uint32_t>(head[0]) | static_cast<uint32_t>(head[1]) << 8 |
                            static_cast<uint32_t>(head[2]) << 16 | static_cast<uint32_t>(head[3]) << 24;
    ok = ok && stored == static_cast<uint32_t>(count);
    // The floats are little-endian on disk, as in memory here.
    ok = ok && std::fread(g_Matrix, sizeof(float), kEntries, f) == kEntries;
    std::fclose(f);
    return ok;
}

void WriteCache(int count) {
    std::FILE* f = platform::openFile(kTempName, "wb");
    if (!f) return; // a cache that cannot be written is simply rebuilt next time
    const uint8_t head[4] = {static_cast<uint8_t>(count), static_cast<uint8_t>(count >> 8),
                             static_cast<uint8_t>(count >> 16), static_cast<uint8_t>(count >> 24)};
    bool ok = std::fwrite(head, 1, 4, f) == 4;
    ok = ok && std::fwrite(g_Matrix, sizeof(float), kEntries, f) == kEntries;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        platform::renameFile(kTempName, kFileName);
    else
        platform::removeFile(kTempName);
}

} // namespace

void SetNavalPathSearch(NavalPathSearch search) { g_Search = std::move(search); }

void ClearNavalDistances() { std::memset(g_Matrix, 0, sizeof g_Matrix); }

float NavalMatrixEntry(int a, int b) {
    if (a < 0 || b < 0 || a >= kNavalMatrixSide || b >= kNavalMatrixSide) return 0.0f;
    return Entry(a, b);
}

float NavalDistance(const CProvince& province, int otherId) {
    const CProvince* other = FindProvince(otherId);
    if (!other || province.navalIndex < 0 || other->navalIndex < 0) return 0.0f;
    return NavalMatrixEntry(province.navalIndex, other->navalIndex);
}

bool LoadNavalDistances() {
    if (!ProvinceArrayExists()) return false;
    const int count = GetNavalIndexCount();
    if (ReadCache(count)) return true;
    ClearNavalDistances();

    // The naval distance finder, without a mover, over a copy of the
    // province fields it reads: one search after another, each as the finder
    // would take it. A search to a goal that the start cannot reach fails
    // and leaves 0 where 0 stood, so such pairs are passed over.
    std::unique_ptr<CNavalDistanceSearch> finder;
    if (!g_Search) finder = std::make_unique<CNavalDistanceSearch>();
    std::vector<int> path;
    auto search = [&](int from, int to) {
        if (g_Search) return g_Search(from, to, path);
        return finder->Search(from, to, path);
    };
    for (int i = 0; i < kProvinceTableSlots; ++i) {
        const int a = GetProvince(i)->navalIndex;
        if (a < 0 || a >= kNavalMatrixSide) continue;
        if (finder) finder->MarkReachable(i);
        for (int j = 0; j < kProvinceTableSlots; ++j) {
            const int c = GetProvince(j)->navalIndex;
            if (c < 0 || c >= kNavalMatrixSide || Entry(a, c) != 0.0f) continue;
            if (finder && !finder->Reached(j)) continue;
            if (!search(i, j)) path.clear();
            // Every province on the way gets its distance from i; one without
            // a naval index has no place in the matrix and is only passed.
            float sum = 0.0f;
            int previous = i;
            for (int e : path) {
                sum += ProvinceDistance(previous, e);
                const CProvince* pe = FindProvince(e);
                const int x = pe ? pe->navalIndex : -1;
                if (x >= 0 && x < kNavalMatrixSide) {
                    Entry(a, x) = sum;
                    Entry(x, a) = sum;
                }
                previous = e;
            }
            Entry(a, c) = sum;
            Entry(c, a) = sum;
        }
    }
    NullLog("Naval distances computed for %d naval provinces\n", count);
    WriteCache(count);
    return false;
}
