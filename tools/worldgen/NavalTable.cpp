// map\navaldist.tbl: the naval distance table that the game computes when
// the file is missing, computed here by the game's own province loader from
// the province table and adjacency files written before, so that every start
// of the game reads it instead.
#include <filesystem>

#include "WorldGen.h"
#include "platform/Files.h"
#include "screen/MapLoad.h"
#include "world/Province.h"
#include "world/ProvinceFile.h"

HALBRENT_WORLDGEN_STEP(950, "naval distances", [](const worldgen::Writer& w) {
    // A table left by an earlier run may belong to another map.
    std::filesystem::remove(w.options().out / "map" / "navaldist.tbl");
    platform::setGameFolder(w.options().out);
    CreateProvinceArray();
    LoadProvinces();
    CloseProvinceTable();
    DestroyProvinceArray();
    platform::setGameFolder({});
});
