// The province table db\province.csv, the adjacency records with their coast
// and crossing flags, and the fixed strait crossings.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/Keywords.h"
#include "core/TextDb.h"
#include "core/Utilities.h"
#include "platform/Files.h"
#include "world/Geography.h"
#include "world/Goods.h"
#include "world/Harbour.h"
#include "world/LandVersion.h"
#include "world/NavalDistance.h"
#include "world/Province.h"
#include "world/ProvinceFile.h"
#include "world/ProvinceHooks.h"
#include "world/Terrain.h"

namespace {

constexpr const char* kTableName = "db\\province.csv";

std::unique_ptr<CExcelFile> g_Table;
int g_NavalCount = 0;
// The inverse of CProvince::navalIndex: entry i names the province that was given index i, and
// entries not given out hold 0.
int g_NavalProvince[kNavalIndexSlots] = {};
bool g_NavalOverflowReported = false;

// One row of the table as read, before it is applied to a slot.
struct SProvinceRow {
    int id = 0;
    std::string nameKey, area, region, continent, climate, topology, vegetation, goods;
    int amount = 0;
    int column11 = 0;
    int life = 0;
    int port = 0;
    SMapPoint points[4]; // icon, map point, harbour, port point
    int sprites[4][2] = {};
    int navalBase = 0;
};

// A row read ahead of its slot waits here between calls of ParseCsvRow; g_HasPending tells whether
// it is still to be used.
SProvinceRow g_Pending;
bool g_HasPending = false;

// Reads the fields of one record without running into the next line: once
// the record's line has ended, every further field reads as empty.
class CRowFields {
public:
    explicit CRowFields(CExcelFile& file) : m_File(file) {}
    bool Next(std::string& out) {
        out.clear();
        if (m_Ended) return false;
        const bool ok = m_File.ReadString(out);
        // The field that closes the line is still delivered; the flag stops the calls after it, so
        // a short row cannot take fields from the next one.
        if (!ok || m_File.FieldEndedLine() || m_File.AtEnd()) m_Ended = true;
        return ok || !out.empty();
    }
    int NextInt() {
        std::string s;
        Next(s);
        // Empty or unreadable text gives 0, so a missing number and a written 0 look the same to
        // the caller.
        return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
    }
    void Skip(int n) {
        std::string s;
        while (n-- > 0 && !m_Ended) Next(s);
    }
    void FinishLine() {
        // Guarded because the reader has already left the line once its last field was read;
        // advancing again would lose a row.
        if (!m_Ended) m_File.NextLine();
        m_Ended = true;
    }
    bool Ended() const { return m_Ended; }

private:
    CExcelFile& m_File;
    bool m_Ended = false;
};

bool ParseInt(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    while (end && (*end == ' ' || *end == '\t' || *end == '\r')) ++end;
    // Unlike NextInt this refuses trailing text: 12 followed by blanks passes, 12x does not.
    if (!end || *end != '\0' || v < -2147483647L || v > 2147483647L) return false;
    out = static_cast<int>(v);
    return true;
}

enum class RowRead { Row, Blank, Malformed, End };

RowRead ReadRow(CExcelFile& file, SProvinceRow& row) {
    row = SProvinceRow();
    if (file.AtEnd()) return RowRead::End;
    CRowFields f(file);
    std::string idText;
    if (!f.Next(idText)) return file.AtEnd() ? RowRead::End : RowRead::Blank;
    if (idText.empty() && f.Ended()) return RowRead::Blank;
    if (!ParseInt(idText, row.id)) {
        f.FinishLine();
        return RowRead::Malformed;
    }
    // The calls follow the order of the columns and cannot be rearranged: the name key is field 2,
    // the port field 13, and the four points take fields 14 to 21.
    f.Next(row.nameKey);
    f.Next(row.area);
    f.Next(row.region);
    f.Next(row.continent);
    f.Next(row.climate);
    f.Next(row.topology);
    f.Next(row.vegetation);
    f.Next(row.goods);
    row.amount = f.NextInt();
    row.column11 = f.NextInt();
    row.life = f.NextInt();
    row.port = f.NextInt();
    for (SMapPoint& p : row.points) {
        p.x = f.NextInt();
        p.y = f.NextInt();
    }
    f.Skip(1); // field 22
    for (auto& s : row.sprites) {
        s[0] = f.NextInt();
        s[1] = f.NextInt();
        f.Skip(1); // the kind
    }
    // The four sprite groups took fields 23 to 34; passing over 35 to 49 leaves the naval base as
    // field 50.
    f.Skip(15);
    row.navalBase = f.NextInt();
    f.FinishLine();
    return RowRead::Row;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

} // namespace

// ---- The table and the naval index counter ---------------------------------------

bool OpenProvinceTable() {
    g_Table = std::make_unique<CExcelFile>(kTableName);
    g_HasPending = false;
    if (!g_Table->IsOpen()) return false;
    // The first line is the header.
    g_Table->SkipLines(1);
    return true;
}

void CloseProvinceTable() {
    g_Table.reset();
    g_HasPending = false;
}

void ResetNavalIndexCounter() {
    g_NavalCount = 0;
    g_NavalOverflowReported = false;
    for (int& p : g_NavalProvince) p = 0;
}

int GetNavalIndexCount() { return g_NavalCount; }

int ProvinceOfNavalIndex(int navalIndex) {
    if (navalIndex < 0 || navalIndex >= kNavalIndexSlots) return 0;
    return g_NavalProvince[navalIndex];
}

// ---- One row --------------------------------------------------------------------------

bool CProvince::ParseCsvRow(int slot) {
    // Slots have to be asked for in ascending order, because the rows are read once and forward.
    // If row 7 follows row 5, slot 6 is reported and returns false, row 7 stays pending, and slot
    // 7 takes it without reading.
    if (!g_Table || !g_Table->IsOpen()) return false;
    for (;;) {
        if (!g_HasPending) {
            const RowRead r = ReadRow(*g_Table, g_Pending);
            if (r == RowRead::End) return false;
            if (r == RowRead::Blank) continue;
            if (r == RowRead::Malformed) {
                CriticalError("%s: a row without a province id was skipped", kTableName);
                continue;
            }
            g_HasPending = true;
        }
        const int id = g_Pending.id;
        if (id >= kProvinceTableSlots) {
            // Rows beyond the table's slots are skipped whole.
            g_HasPending = false;
            continue;
        }
        if (id < 0 || id < slot) {
            // Catches duplicates too: a second row for province 5 turns up when slot 6 is asked
            // for, is dropped, and reading goes on.
            CriticalError("%s: the row of province %d is out of order (slot %d) and was skipped",
                          kTableName, id, slot);
            g_HasPending = false;
            continue;
        }
        if (id > slot) {
            // The row belongs to a later slot: it stays for that slot, and
            // this one keeps its defaults.
            CriticalError("%s: no row for province %d", kTableName, slot);
            return false;
        }
        g_HasPending = false;
        break;
    }
    const SProvinceRow& row = g_Pending;

    // Identity and name.
    number = row.id;
    SetTypeAndId(kIdTypeProvince, row.id);
    if (!row.nameKey.empty()) SetName(CTextDb::GetText(row.nameKey));

    // Geography.
    area = FindAreaByName(row.area.c_str());
    AreaProvinces(area).AddTail(this);
    region = FindRegionByName(row.region.c_str());
    RegionProvinces(region).AddTail(this);
    continent = FindContinentByName(row.continent.c_str());
    ContinentProvinces(continent).AddTail(this);
    climate = FindClimateByName(row.climate.c_str());
    ClimateProvinces(climate).AddTail(this);
    topology = TopologyFromProvinceWord(row.topology.c_str());
    vegetation = VegetationFromProvinceWord(row.vegetation.c_str());

    // Resources.
    if (!row.goods.empty()) goods = GoodsFromKeyword(LookupKeyword(row.goods.c_str()));
    amount = row.amount;
    if (goods == kGoodsGrain && amount < 15) NullLog("%d - %s (Grain, 10).\n", number, GetName());
    dataColumn11 = row.column11;
    lifeSustainability = row.life;
    fileLifeSustainability = row.life;

    // The harbour's sea zone names a province: outside 1..2863 there is none.
    portSeaZone = row.port;
    if (portSeaZone != 0 && !IsProvinceId(portSeaZone)) {
        CriticalError("%s: province %d names the sea zone %d, which does not exist", kTableName,
                      number, static_cast<int>(portSeaZone));
        // From here on the province counts as having no port: no harbour is made, and a naval
        // index is given only if its area is sea.
        portSeaZone = 0;
    }

    // Map points: 0, 0 takes the centre of the bounding box; every point is
    // kept inside the map.
    SMapPoint centre{box.left + (box.right - box.left) / 2, box.top + (box.bottom - box.top) / 2};
    SMapPoint* targets[4] = {&iconPosition, &mapPoint, &harbourPosition, &portPoint};
    for (int i = 0; i < 4; ++i) {
        SMapPoint p = row.points[i];
        // Both coordinates must be 0 for this; 0, 50 is taken as written. Clamping comes
        // afterwards, so a centre outside the map is pulled in too.
        if (p.x == 0 && p.y == 0) p = centre;
        p.x = Clamp(p.x, 0, kMapWidth - 1);
        p.y = Clamp(p.y, 0, kMapHeight - 1);
        *targets[i] = p;
    }
    secondMapPoint = mapPoint;
    // Tests the row and not portPoint, which already holds the centre when the row had no
    // coordinates.
    if (portSeaZone != 0 && row.points[3].x == 0 && row.points[3].y == 0)
        NullLog("Missing coordinates for port in %d (%s)  Seazone should be in %d\n", number,
                GetName(), static_cast<int>(portSeaZone));

    // Terrain sprites: the entries with x above 0.
    int xy[kMaxProvinceSprites * 2];
    int used = 0;
    for (const auto& s : row.sprites) {
        // Dropped entries leave no gap: x values of 0, 300, 0 and 410 give two pairs, packed at
        // the front of xy. A y outside the map is clamped and does not drop the entry.
        if (s[0] <= 0) continue;
        xy[used * 2] = Clamp(s[0], 0, kMapWidth - 1);
        xy[used * 2 + 1] = Clamp(s[1], 0, kMapHeight - 1);
        ++used;
    }
    spriteCount = used;
    const CProvinceHooks& h = ProvinceHooks();
    if (used > 0 && h.createProvinceSprites) provinceSprites = h.createProvinceSprites(*this, xy, used);

    // Naval base and naval index.
    navalBaseLevel = row.navalBase > 100 || row.navalBase < 0 ? 0 : row.navalBase;
    const bool port = portSeaZone != 0;
    if (port) {
        // An existing harbour would leak when the pointer is replaced; deleting null does nothing.
        delete harbour;
        harbour = new CHarbourSprite(navalBaseLevel, portSeaZone);
    }
    if (port || area == kAreaSea) {
        if (g_NavalCount < kNavalIndexSlots) {
            // Indices run from 0 in the order the slots are parsed. Both directions of the mapping
            // are written together, so ProvinceOfNavalIndex finds the province again.
            navalIndex = g_NavalCount;
            g_NavalProvince[g_NavalCount] = number;
            ++g_NavalCount;
        } else if (!g_NavalOverflowReported) {
            g_NavalOverflowReported = true;
            CriticalError("%s: more than %d ports and sea provinces; province %d and later get no "
                          "naval index",
                          kTableName, kNavalIndexSlots, number);
        }
    }
    return true;
}

// ---- Adjacency ----------------------------------------------------------------------------

void CProvince::SetAdjacencyCount(int n) {
    ChangeAdjacencyVersion();
    // The old records are discarded and the counted neighbours fall to 0 with them, so
    // SetCountedNeighbours has to be called after this. A count of 0 or less leaves a null array.
    delete[] adjacency;
    adjacency = nullptr;
    adjacencyCount = 0;
    countedNeighbours = 0;
    if (n <= 0) return;
    adjacency = new SAdjacency[n];
    adjacencyCount = n;
}

void CProvince::UpdateCoastFlags(const SAdjacency& record) {
    // Flags are set and not cleared here, so they add up over the records. They depend on the
    // topology of both provinces, which must therefore be loaded before the adjacency.
    if (record.kind == kAdjacencyCrossing) crossing = 1;
    const CProvince* other = FindProvince(record.neighbour);
    if (!other) return;
    if (topology >= 0 && topology <= 4) {
        if (other->topology == 5) coastal = 1;
    } else if (topology == 5 || topology == 6) {
        // The two sides differ: a province of topology 2 beside one of 5 becomes coastal and the
        // other gets shore, while beside one of 6 the 6 gets shore and the 2 gets neither.
        if (other->topology < 5) shore = 1;
    }
}

void CProvince::SetAdjacency(int index, const SAdjacency& record) {
    if (index < 0 || index >= adjacencyCount) return;
    ChangeAdjacencyVersion();
    adjacency[index] = record;
    UpdateCoastFlags(record);
}

void CProvince::AddAdjacency(const SAdjacency& record) {
    ChangeAdjacencyVersion();
    SAdjacency* grown = new SAdjacency[adjacencyCount + 1];
    // The array has no spare room, so one more record costs a full copy. countedNeighbours keeps
    // its value, which leaves the new last record beyond it.
    for (int i = 0; i < adjacencyCount; ++i) grown[i] = adjacency[i];
    grown[adjacencyCount] = record;
    delete[] adjacency;
    adjacency = grown;
    ++adjacencyCount;
    UpdateCoastFlags(record);
    ++addedCrossings;
}

bool CProvince::IsNeighbour(int id) const {
    for (int i = 0; i < adjacencyCount; ++i)
        if (adjacency[i].neighbour == id) return true;
    return false;
}

bool CProvince::HasCrossingTo(int id) const {
    // A record of another kind for the same id does not end the search, since a crossing to it may
    // follow.
    for (int i = 0; i < adjacencyCount; ++i)
        if (adjacency[i].neighbour == id && adjacency[i].kind == kAdjacencyCrossing) return true;
    return false;
}

// ---- Strait crossings -----------------------------------------------------------------------

const SStraitCrossing kStraitCrossings[kStraitCrossingCount] = {
    {1734, 1735, 1723}, {1404, 1323, 1002}, {1404, 1322, 1002}, {1404, 1321, 1002},
    {971, 994, 896},    {1297, 1289, 1324}, {312, 311, 274},    {312, 309, 274},
    {312, 308, 274},    {336, 311, 274},    {313, 311, 274},    {381, 377, 372},
    {376, 377, 369},    {1587, 1588, 1636}, {1625, 1626, 1636}, {1127, 1119, 1121},
    {611, 606, 0},      {611, 602, 0},      {616, 614, 0},      {616, 603, 0},
    {376, 259, 0},      {2022, 2021, 1995},
};

void AddStraitCrossings() {
    if (!ProvinceArrayExists()) return;
    for (const SStraitCrossing& c : kStraitCrossings) {
        // Added in both directions. This has to come after LoadAdjacency, whose SetAdjacencyCount
        // would throw the new records away.
        GetProvince(c.a)->AddAdjacency({c.b, kAdjacencyCrossing, c.crossed});
        GetProvince(c.b)->AddAdjacency({c.a, kAdjacencyCrossing, c.crossed});
    }
}

namespace {

// One entry more than there are slots: the records of slot i run from entry i up to, but not
// including, entry i + 1, and the last entry is the total. The index takes 2865 * 4 = 11460 bytes.
constexpr int kIndexEntries = kProvinceTableSlots + 1; // 2865 first-record indices
constexpr size_t kAdjacencyHeader = kIndexEntries * 4;

int32_t I32(const std::string& s, size_t at) { return static_cast<int32_t>(LoadLe32(s.data() + at)); }

} // namespace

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
    // The size is known to be at least the header, so the subtraction cannot wrap around; 12 is
    // the length of one record.
    if (bytes->size() - kAdjacencyHeader < static_cast<size_t>(records) * 12) {
        CriticalError("The map file %s is short: %u records announced", file, records);
        return false;
    }
    for (int i = 0; i < kProvinceTableSlots; ++i) {
        // Equal entries are allowed and mean no records. Once no entry exceeds the next and the
        // last is the total, no range can run past the end of the data.
        if (first[i] > first[i + 1]) {
            CriticalError("The map file %s is inconsistent: the records of province %d run backwards",
                          file, i);
            return false;
        }
    }
    auto record = [&](uint32_t r) {
        // Record 10, for example, starts at 11460 + 120 = 11580.
        const size_t at = kAdjacencyHeader + static_cast<size_t>(r) * 12;
        return SAdjacency{I32(*bytes, at), I32(*bytes, at + 4), I32(*bytes, at + 8)};
    };
    // Starts at the records of province 1, as those of slot 0 are not used. Thanks to this check
    // the loop below can look up a neighbour's topology without testing for null.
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
            // counted becomes the position of the first neighbour with topology 7: with 6 records
            // and the first such at k = 4 it is 4, and without one it stays 6. Later ones change
            // nothing, because counted no longer equals n.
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
    // The counter and the geography lists start empty because parsing the slots adds to both.
    ResetNavalIndexCounter();
    ClearGeographyLists();
    if (!OpenProvinceTable()) return false;
    bool complete = true;
    for (int slot = 0; slot < kProvinceTableSlots; ++slot) {
        CProvince* p = GetProvince(slot);
        p->ResetFields();
        // A slot without a row does not stop the load: the remaining steps still run, and the
        // result is false at the end.
        if (!p->ParseCsvRow(slot)) complete = false;
    }
    if (!complete) CriticalError("db\\province.csv does not describe every province");
    // Every province starts again without owner or controller.
    ChangeUnownedLandVersion();

    // The area neighbours come from the neighbour arrays as they stand.
    std::vector<std::vector<int>> neighbours(kProvinceTableSlots);
    for (int id = 1; id <= kProvinceLastId; ++id) {
        const CProvince* p = GetProvince(id);
        for (int k = 0; k < p->GetAdjacencyCount(); ++k) neighbours[id].push_back(p->GetAdjacency(k).neighbour);
    }
    BuildAreaAdjacency([&](int id, AreaAdjacencyProvince& out) {
        const CProvince* p = FindProvince(id);
        // Tested before neighbours is indexed, so an unknown id reads nothing there. The vectors
        // no longer change, so the pointers handed out stay valid during the call.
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

    // LoadAdjacency checks the whole file before replacing anything, so a rejected one leaves the
    // arrays as they were; the crossings and naval distances are then not loaded either.
    if (!LoadAdjacency("map\\adjacent.tbl")) return false;
    AddStraitCrossings();
    LoadNavalDistances();
    return complete;
}
