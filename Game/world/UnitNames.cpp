// The unit-name pools and the name builders. The builders gather the names a
// country uses first, so that a search over many numbered
// candidates costs one pass over the country's forces.
#include "world/UnitNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "core/CommandEvents.h"
#include "core/CriticalError.h"
#include "core/ExcelFile.h"
#include "core/IdTable.h"
#include "core/ListAhead.h"
#include "core/ObjectId.h"
#include "core/TextDb.h"
#include "core/ZUEvent.h"
#include "military/Division.h"
#include "military/Navy.h"
#include "military/Unit.h"
#include "military/UnitTypes.h"
#include "world/Country.h"
#include "world/CountryTag.h"
#include "world/Development.h"

namespace {

using Pool = std::vector<std::string>;
std::array<std::array<Pool, kUnitNameTypes>, kCountryCount>& Pools() {
    static auto* pools = new std::array<std::array<Pool, kUnitNameTypes>, kCountryCount>();
    return *pools;
}

// The lower-case names of each pool, numbered: the pool's names that fold
// alike share a number. Made on the first name drawn from the pool and
// dropped with the pools. A name in use is looked up by the hash of its
// folded letters, taken straight from its text: no folded copy is made of
// the many names a country uses.
struct SPoolKeys {
    bool built = false;
    // Bounds of the names' lengths and the folded letters they start with:
    // most names a country uses (its numbered ones above all) fail these and
    // are never hashed.
    size_t shortest = 0;
    size_t longest = 0;
    std::array<uint64_t, 4> firstLetters = {};
    std::vector<std::string> folded; // by number
    std::vector<uint32_t> hashes;    // by number
    std::vector<int> slots;          // open addressing by hash: a number, or -1
    std::vector<int> numbers;        // of each name of the pool, in its order
};
std::array<std::array<SPoolKeys, kUnitNameTypes>, kCountryCount>& PoolKeys() {
    static auto* keys = new std::array<std::array<SPoolKeys, kUnitNameTypes>, kCountryCount>();
    return *keys;
}

// Names compare without regard to the case of A to Z only (the letters above
// 127 of the game's code page stay as they are), as the C library's tolower
// does in the program's "C" locale, without a library call for each letter.
char LowerLetter(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The text in lower case, written into out (whose storage is reused).
void LowerInto(std::string& out, std::string_view text) {
    out.assign(text);
    for (char& ch : out)
        ch = LowerLetter(ch);
}

std::string Lower(const std::string& s) {
    std::string out;
    LowerInto(out, s);
    return out;
}

// FNV-1a over the length and the first folded letters of a text of that
// length. Names that share their start and length are told apart by the
// comparison that follows a hit.
uint32_t FoldedHashOfLength(const char* text, size_t len) {
    constexpr size_t kHashed = 8;
    uint32_t h = (2166136261u ^ static_cast<uint32_t>(len)) * 16777619u;
    const size_t n = len < kHashed ? len : kHashed;
    for (size_t i = 0; i < n; ++i)
        h = (h ^ static_cast<unsigned char>(LowerLetter(text[i]))) * 16777619u;
    return h;
}

// The same for a text ending at its NUL; its length in len.
uint32_t FoldedHash(const char* text, size_t& len) {
    len = std::strlen(text);
    return FoldedHashOfLength(text, len);
}

void BuildPoolKeys(SPoolKeys& keys, const std::vector<std::string>& pool) {
    keys = SPoolKeys();
    size_t size = 16;
    while (size < 2 * pool.size()) size *= 2;
    keys.slots.assign(size, -1);
    // Room for every name at once: the folded names are not moved again.
    keys.folded.reserve(pool.size());
    keys.hashes.reserve(pool.size());
    keys.numbers.reserve(pool.size());
    std::string lower;
    for (const std::string& name : pool) {
        LowerInto(lower, name);
        size_t len = 0;
        const uint32_t h = FoldedHash(lower.c_str(), len);
        size_t at = h & (size - 1);
        int number = -1;
        for (; keys.slots[at] >= 0; at = (at + 1) & (size - 1)) {
            const int n = keys.slots[at];
            if (keys.hashes[size_t(n)] == h && keys.folded[size_t(n)] == lower) {
                number = n;
                break;
            }
        }
        if (number < 0) {
            number = static_cast<int>(keys.folded.size());
            if (keys.folded.empty() || lower.size() < keys.shortest) keys.shortest = lower.size();
            if (keys.folded.empty() || lower.size() > keys.longest) keys.longest = lower.size();
            const unsigned char first = lower.empty() ? 0 : static_cast<unsigned char>(lower[0]);
            keys.firstLetters[first / 64] |= uint64_t{1} << (first % 64);
            keys.folded.push_back(lower);
            keys.hashes.push_back(h);
            keys.slots[at] = number;
        }
        keys.numbers.push_back(number);
    }
    keys.built = true;
}

// PoolNumberOf for a text whose first folded letter starts a name of the pool.
int PoolNumberPastFirst(const SPoolKeys& keys, const char* text) {
    const size_t len = std::strlen(text);
    if (len < keys.shortest || len > keys.longest) return -1;
    const uint32_t h = FoldedHashOfLength(text, len);
    const size_t mask = keys.slots.size() - 1;
    for (size_t at = h & mask; keys.slots[at] >= 0; at = (at + 1) & mask) {
        const int n = keys.slots[at];
        if (keys.hashes[size_t(n)] != h) continue;
        const std::string& f = keys.folded[size_t(n)];
        if (f.size() != len) continue;
        size_t i = 0;
        while (i < len && LowerLetter(text[i]) == f[i]) ++i;
        if (i == len) return n;
    }
    return -1;
}

// The number of the pool's name that the text matches (ignoring case), or -1.
// Most names a country uses fail on their first letter (an empty pool has
// none), which is tested where the name is looked up.
inline int PoolNumberOf(const SPoolKeys& keys, const char* text) {
    const unsigned char first = static_cast<unsigned char>(LowerLetter(text[0]));
    if (!(keys.firstLetters[first / 64] >> (first % 64) & 1)) return -1;
    return PoolNumberPastFirst(keys, text);
}

bool EqualsNoCaseText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (LowerLetter(a[i]) != LowerLetter(b[i])) return false;
    return i == a.size() && !b[i];
}

// The unit type field: "BB" is 4, "CV" is 11, else a decimal number; -1 when
// the text is no number.
int ParseUnitType(const std::string& text) {
    if (EqualsNoCaseText(text, "BB")) return 4;
    if (EqualsNoCaseText(text, "CV")) return 11;
    if (text.empty()) return -1;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || v < 0 || v >= kUnitNameTypes) return -1;
    return static_cast<int>(v);
}

// Names given but not yet taken: the rename message that sets a unit's
// name is queued, and units named before it arrives (two armies raised on
// one day) must not get the same one. Keyed by the unit's object id; an
// entry goes once the unit bears its name or is gone.
struct SPendingName {
    int country;
    std::string name;
};
std::map<std::pair<int, int>, SPendingName>& PendingNames() {
    static std::map<std::pair<int, int>, SPendingName> pending;
    return pending;
}
std::pair<int, int> PendingKey(const CUnit& unit) { return {unit.GetId().type, unit.GetId().id}; }

// The walk reads every unit, division and construction of the country, and
// the names' texts, which the rest of the day has long pushed out of the
// caches: the objects ahead are fetched while one name is looked at.
void NameFields(const CNamedObject* o) { FetchLine(o); }
constexpr size_t kUnitsAhead = 8;
constexpr size_t kDivisionsAhead = 4;

// Calls f with every name the country uses.
template <class F> void ForEachUsedName(const CCountry& c, F f) {
    const auto& pending = PendingNames();
    const std::vector<CUnit*>& units = c.units.InOrder();
    const size_t count = units.size();
    for (size_t i = 0; i < count && i < kUnitsAhead; ++i)
        if (units[i]) FetchLine(units[i]);
    for (size_t i = 0; i < count; ++i) {
        if (i + kUnitsAhead < count && units[i + kUnitsAhead]) {
            FetchLine(units[i + kUnitsAhead]);
            FetchLine(&units[i + kUnitsAhead]->divisions);
        }
        if (i + kDivisionsAhead < count && units[i + kDivisionsAhead])
            FetchFirstOf(units[i + kDivisionsAhead]->divisions, NameFields);
        const CUnit* unit = units[i];
        if (!unit) continue;
        if (const char* name = unit->GetName()) f(name);
        if (!pending.empty())
            if (const auto it = pending.find(PendingKey(*unit));
                it != pending.end() && it->second.country == c.GetIndex())
                f(it->second.name.c_str());
        ForEachFetchingAhead(unit->divisions, NameFields, [&](const CDivision* d) {
            if (!d) return;
            if (const char* name = d->GetName()) f(name);
        });
    }
    ForEachFetchingAhead(c.developments, NameFields, [&](const CDevelopment* dev) {
        if (!dev) return;
        if (const char* name = dev->GetName()) f(name);
    });
    ForEachFetchingAhead(c.reserveDivisions, NameFields, [&](const CDivision* d) {
        if (!d) return;
        if (const char* name = d->GetName()) f(name);
    });
}

// Case folding of the names: the letters A..Z, as the C locale folds them.
int FoldChar(char ch) {
    return ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : static_cast<unsigned char>(ch);
}

// The text at p starts with the n letters of part (ignoring case); p moves
// past them. The names the builders made match exactly, so that is tried
// first.
bool Consume(const char*& p, const char* part, size_t n) {
    if (std::strncmp(p, part, n) == 0) {
        p += n;
        return true;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!*p || FoldChar(*p) != FoldChar(part[i])) return false;
        ++p;
    }
    return true;
}

// The numbers n = 1, 2, ... of the names "<n><ordinal text> <rest>" that a
// country uses, marked from the names one by one, so that the search for a
// free one costs no more than one pass over the names in use. A name is
// first tested for its ending (" <rest>", ignoring case), which most names
// lack; the ordinal texts are looked up only for the names that have it.
struct SNumberMarks {
    std::string rest;
    std::string tail;
    // Texts of the ordinal keys "0TH".."9TH", then "1TH".."3TH" (11 to 13),
    // looked up on first use.
    const char* ordinals[13] = {};
    size_t ordinalLengths[13] = {};
    std::vector<bool> taken;
    // Numbers below this one are taken: marks are only ever added.
    int firstFree = 1;
    // What the namer made the ending from (unit type and designation), so
    // that it is not built again for each name.
    int key = -1;

    explicit SNumberMarks(const std::string& text) : rest(text), tail(" " + text) {}
    const char* Ordinal(int slot) {
        if (!ordinals[slot]) {
            ordinals[slot] = CTextDb::GetText(OrdinalKey(slot < 10 ? slot : slot + 1));
            ordinalLengths[slot] = std::strlen(ordinals[slot]);
        }
        return ordinals[slot];
    }
    // The slot of n >= 0's ordinal text, as OrdinalKey names it.
    static int OrdinalSlot(long long n) {
        const int hundred = int(n % 100);
        return hundred >= 11 && hundred <= 13 ? hundred - 1 : int(n % 10);
    }
    const char* OrdinalOf(long long n) { return Ordinal(OrdinalSlot(n)); }
    bool EndsWithTail(const char* name, size_t len) const {
        if (len < tail.size()) return false;
        const char* p = name + (len - tail.size());
        return Consume(p, tail.c_str(), tail.size());
    }
    void Mark(const char* name) {
        const char* p = name;
        if (*p < '1' || *p > '9') return;
        const size_t len = std::strlen(name);
        if (!EndsWithTail(name, len)) return;
        long long n = 0;
        while (*p >= '0' && *p <= '9' && n < 100000000) n = n * 10 + (*p++ - '0');
        if (*p >= '0' && *p <= '9') return;
        const int slot = OrdinalSlot(n);
        const char* ordinal = Ordinal(slot);
        if (!Consume(p, ordinal, ordinalLengths[slot])) return;
        // The ending is known to match: what follows the ordinal must be it
        // and nothing more.
        if (size_t(name + len - p) != tail.size()) return;
        if (n > 10000000) return; // beyond any count of forces
        if (taken.size() <= size_t(n)) taken.resize(size_t(n) + 1);
        taken[size_t(n)] = true;
    }
    int FirstFree() {
        while (size_t(firstFree) < taken.size() && taken[size_t(firstFree)]) ++firstFree;
        return firstFree;
    }
};

// The first n = 1, 2, ... whose "<n><ordinal text> <rest>" the country does
// not use.
int FirstFreeNumber(const CCountry& c, const std::string& rest) {
    SNumberMarks marks(rest);
    ForEachUsedName(c, [&](const char* name) { marks.Mark(name); });
    return marks.FirstFree();
}

std::string Numbered(int n, const std::string& rest) {
    return std::to_string(n) + CTextDb::GetText(OrdinalKey(n)) + " " + rest;
}

std::string CutName(std::string name) {
    if (name.size() > size_t(kUnitNameMaxLength)) name.resize(kUnitNameMaxLength);
    return name;
}

} // namespace

const char* OrdinalKey(int n) {
    static const char* const kKeys[10] = {"0TH", "1ST", "2ND", "3RD", "4TH", "5TH", "6TH", "7TH", "8TH", "9TH"};
    const int hundred = n % 100;
    if (hundred == 11) return "1TH";
    if (hundred == 12) return "2TH";
    if (hundred == 13) return "3TH";
    return kKeys[std::abs(n % 10)];
}

void LoadUnitNames() {
    // The file's names replace those of an earlier read.
    FreeUnitNames();
    CExcelFile file("db\\unitnames.csv");
    if (!file.IsOpen()) return;
    std::string fields[3];
    std::string lastTag;
    bool tagRead = false;
    int lastCountry = kCountryNone;
    while (!file.AtEnd()) {
        int n = 0;
        for (; n < 3; ++n) {
            fields[n].clear();
            if (!file.ReadString(fields[n])) {
                if (!fields[n].empty()) ++n;
                break;
            }
            if (file.FieldEndedLine()) {
                ++n;
                break;
            }
        }
        if (n == 3 && !file.FieldEndedLine() && !file.AtEnd()) file.NextLine();
        if (n == 0) break;
        if (n < 3) continue; // an empty or short line
        // The lines of one tag come together: the tag is looked up once for
        // each run of them.
        if (!tagRead || fields[0] != lastTag) {
            tagRead = true;
            lastTag = fields[0];
            lastCountry = GetCountryIdByTag(lastTag);
        }
        const int country = lastCountry;
        if (country < 0 || country >= kCountryCount) continue;
        const int type = ParseUnitType(fields[1]);
        if (type < 0) {
            CriticalError("Unit type %s out of range in unitnames.csv.", fields[1].c_str());
            continue;
        }
        Pool& pool = Pools()[size_t(country)][size_t(type)];
        if (pool.size() >= size_t(kUnitNamePoolSize)) continue;
        pool.push_back(fields[2]);
    }
}

void ForgetPendingUnitNames() {
    PendingNames().clear();
}

int PendingUnitNameCount() {
    return static_cast<int>(PendingNames().size());
}

void FreeUnitNames() {
    ForgetPendingUnitNames();
    for (auto& row : Pools())
        for (Pool& pool : row)
            Pool().swap(pool);
    for (auto& row : PoolKeys())
        for (SPoolKeys& keys : row)
            keys = SPoolKeys();
}

int UnitNamePoolCount(int country, int type) {
    if (country < 0 || country >= kCountryCount || type < 0 || type >= kUnitNameTypes) return 0;
    return static_cast<int>(Pools()[size_t(country)][size_t(type)].size());
}

const std::string& UnitNamePoolName(int country, int type, int index) {
    static const std::string kEmpty;
    if (index < 0 || index >= UnitNamePoolCount(country, type)) return kEmpty;
    return Pools()[size_t(country)][size_t(type)][size_t(index)];
}

bool IsUnitNameUsed(const CCountry& country, const std::string& name) {
    const std::string key = Lower(name);
    const auto matches = [&key](const char* other) { return other && Lower(other) == key; };
    for (const CUnit* unit : country.units) {
        if (!unit) continue;
        if (matches(unit->GetName())) return true;
        for (const CDivision* d : unit->divisions)
            if (d && matches(d->GetName())) return true;
    }
    for (const CDevelopment* dev : country.developments)
        if (dev && matches(dev->GetName())) return true;
    for (const CDivision* d : country.reserveDivisions)
        if (d && matches(d->GetName())) return true;
    return false;
}

// What a namer has gathered of the names its country uses: the pool's names
// taken, for each type asked, and the numbers taken, for each numbered
// designation asked.
struct CDivisionNamer::SState {
    struct SPoolMarks {
        int type;
        std::vector<char> used; // by the pool's name number
        // The pool's names before this one are taken: marks are only ever
        // added while the state lasts.
        size_t next = 0;
    };
    std::vector<SPoolMarks> pools;
    std::vector<SNumberMarks> numbered;
};

CDivisionNamer::CDivisionNamer(const CCountry& country) : m_Country(country) {}

CDivisionNamer::~CDivisionNamer() = default;

void CDivisionNamer::Forget() {
    m_State.reset();
}

void CDivisionNamer::Taken(const char* name) {
    if (!m_State || !name) return;
    const int index = m_Country.GetIndex();
    for (SState::SPoolMarks& marks : m_State->pools)
        if (const int n = PoolNumberOf(PoolKeys()[size_t(index)][size_t(marks.type)], name); n >= 0)
            marks.used[size_t(n)] = 1;
    for (SNumberMarks& marks : m_State->numbered) marks.Mark(name);
}

std::string CDivisionNamer::Make(int unitType, int quality) {
    if (!m_State) m_State = std::make_unique<SState>();
    const int index = m_Country.GetIndex();
    if (index >= 0 && index < kCountryCount && unitType >= 0 && unitType < kUnitNameTypes) {
        const Pool& pool = Pools()[size_t(index)][size_t(unitType)];
        if (!pool.empty()) {
            // The first name of the pool that no name of the country matches
            // (ignoring case): each used name is looked up among the pool's,
            // without a set of them all.
            SPoolKeys& keys = PoolKeys()[size_t(index)][size_t(unitType)];
            if (!keys.built) BuildPoolKeys(keys, pool);
            auto marks = std::find_if(m_State->pools.begin(), m_State->pools.end(),
                                      [unitType](const SState::SPoolMarks& m) { return m.type == unitType; });
            if (marks == m_State->pools.end()) {
                m_State->pools.push_back({unitType, std::vector<char>(keys.folded.size(), 0)});
                marks = std::prev(m_State->pools.end());
                std::vector<char>& used = marks->used;
                ForEachUsedName(m_Country, [&](const char* name) {
                    if (const int n = PoolNumberOf(keys, name); n >= 0) used[size_t(n)] = 1;
                });
            }
            size_t& i = marks->next;
            while (i < pool.size() && marks->used[size_t(keys.numbers[i])]) ++i;
            if (i < pool.size()) return pool[i];
        }
    }
    static const char* const kQualityKeys[4] = {"DIV_REGULARS", "DIV_RESERVES", "DIV_COLONIALS", "DIV_NATIVES"};
    const char* designationKey = "DIVISION";
    int designation = 4;
    if (unitType >= 0 && unitType <= 3 && quality >= 0 && quality <= 3) {
        designationKey = kQualityKeys[quality];
        designation = quality;
    }
    // Any int names its type here: the key tells the pairs apart.
    const long long wide = static_cast<long long>(unitType) * 5 + designation;
    const int key = wide >= 0 && wide < (1LL << 30) ? static_cast<int>(wide) : -2;
    auto marks = key < 0 ? m_State->numbered.end()
                         : std::find_if(m_State->numbered.begin(), m_State->numbered.end(),
                                        [key](const SNumberMarks& m) { return m.key == key; });
    if (marks == m_State->numbered.end()) {
        const std::string rest = UnitTypeShortName(unitType) + ". " + CTextDb::GetText(designationKey);
        marks = std::find_if(m_State->numbered.begin(), m_State->numbered.end(),
                             [&rest](const SNumberMarks& m) { return m.rest == rest; });
        if (marks == m_State->numbered.end()) {
            m_State->numbered.emplace_back(rest);
            marks = std::prev(m_State->numbered.end());
            ForEachUsedName(m_Country, [&](const char* name) { marks->Mark(name); });
        }
        if (marks->key < 0) marks->key = key;
    }
    const int n = marks->FirstFree();
    return std::to_string(n) + marks->OrdinalOf(n) + " " + marks->rest;
}

std::string MakeDivisionName(const CCountry& country, int unitType, int quality) {
    return CDivisionNamer(country).Make(unitType, quality);
}

std::string ComputeUnitName(const CUnit& unit) {
    const bool large = unit.DivisionCount() >= 6;
    const char* classKey = unit.IsNavy() ? (large ? "UNITNAMEFLEET" : "UNITNAMESQUADRON")
                                         : (large ? "UNITNAMEARMY" : "UNITNAMECORPS");
    const std::string classText = CTextDb::GetText(classKey);
    if (!unit.owner) return CutName(Numbered(1, classText));
    return CutName(Numbered(FirstFreeNumber(*unit.owner, classText), classText));
}

void MakeUnitName(CUnit& unit) {
    if (!unit.owner) return;
    // Names the units bear now, or whose units are gone, are pending no more.
    auto& pending = PendingNames();
    for (auto it = pending.begin(); it != pending.end();) {
        const CUnit* u = dynamic_cast<const CUnit*>(CIdTable::FindById(CObjectId(int16_t(it->first.first), it->first.second)));
        const bool done = !u || u->deleted || (u->GetName() && it->second.name == u->GetName());
        it = done ? pending.erase(it) : std::next(it);
    }
    const std::string name = ComputeUnitName(unit);
    pending[PendingKey(unit)] = {unit.owner->GetIndex(), name};
    QueueBroadcastEvent(new CRenameEvent(kEventRenameObject, CObjectId(kIdTypeCountry, unit.owner->GetIndex()),
                                         unit.GetId(), name));
}
