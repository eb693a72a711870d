/*
 * Maps ids to live objects through two hash tables and hands out new ids. An object enters its
 * table in SetId and leaves it in Unregister, which the destructors also call because the tables
 * hold bare pointers. ResetObjectIds raises a generation number with each new pair of tables, and
 * an object stores the number under which it was entered; a stale number tells it that its entry
 * is gone. Provinces, countries and the host dispatcher's receiver are found through installed
 * pointers instead. All this state is global and has no lock.
 */
#include "core/IdTable.h"

#include "core/CriticalError.h"

namespace {

CIdTable* g_IdentifiedTable = nullptr;
CIdTable* g_TypedTable = nullptr;
// Counts table creations, so an object entered in tables that have since been
// freed knows it is in none.
unsigned g_TableGeneration = 0;
// The type is the local range and the id is the last number given out, not the next one.
CObjectId g_Generator;

ProvinceIdLookup g_ProvinceLookup = nullptr;
CountryIdLookup g_CountryLookup = nullptr;
CIdRef* g_HostDispatcherReceiver = nullptr;

// An object entered under generation 1 no longer matches once the tables have been rebuilt as
// generation 2, so it does not look for an entry there. Both tables are created and freed
// together, so testing one pointer covers the typed table too.
bool InCurrentTables(unsigned generation) {
    return generation != 0 && generation == g_TableGeneration && g_IdentifiedTable;
}

void ReportDuplicate(const CObjectId& id) {
    CriticalError("( type = %d / id = %d ) does already exist.", id.type, id.id);
}

} // namespace

// ---- CIdTable ------------------------------------------------------------

CIdTable::CIdTable() : m_Buckets(new Chain*[kSize]()) {}

CIdTable::~CIdTable() {
    Clear();
    delete[] m_Buckets;
}

// Since 65536 mod 8191 is 8, type 6 with id 1 lands in bucket 6 * 8 + 1 = 49. Type 6 with id 9 and
// type 7 with id 1 both land in 57, so a search must compare type and id as well.
unsigned CIdTable::BucketOf(int16_t type, int32_t id) {
    const uint32_t key = (static_cast<uint32_t>(static_cast<uint16_t>(type)) << 16) +
                         static_cast<uint32_t>(id);
    return key % kSize;
}

// A chain entry stores no key of its own and reads the id from the object. The object must
// therefore outlive its entry, and its id must not change while it is entered.
int CIdTable::Insert(CIdHolder* object) {
    const unsigned b = BucketOf(object->m_Id.type, object->m_Id.id);
    m_Buckets[b] = new Chain{object, m_Buckets[b]};
    return ++m_Count;
}

bool CIdTable::Remove(int16_t type, int32_t id) {
    // link points at the pointer that leads to the current entry, so the head of a chain and a
    // later entry are unlinked in the same way.
    for (Chain** link = &m_Buckets[BucketOf(type, id)]; *link; link = &(*link)->next) {
        const CObjectId& key = (*link)->object->m_Id;
        if (key.id == id && key.type == type) {
            Chain* dead = *link;
            *link = dead->next;
            delete dead;
            --m_Count;
            return true;
        }
    }
    return false;
}

// Finds the bucket from the id the object has now, so callers must remove it before they overwrite
// that id.
bool CIdTable::RemoveObject(const CIdHolder* object) {
    for (Chain** link = &m_Buckets[BucketOf(object->m_Id.type, object->m_Id.id)]; *link;
         link = &(*link)->next) {
        if ((*link)->object == object) {
            Chain* dead = *link;
            *link = dead->next;
            delete dead;
            --m_Count;
            return true;
        }
    }
    return false;
}

CIdHolder* CIdTable::Find(int16_t type, int32_t id) const {
    for (const Chain* c = m_Buckets[BucketOf(type, id)]; c; c = c->next)
        if (c->object->m_Id.id == id && c->object->m_Id.type == type) return c->object;
    return nullptr;
}

// Frees the chain entries only; the objects belong to others.
void CIdTable::Clear() {
    for (int b = 0; b < kSize; ++b) {
        for (Chain* c = m_Buckets[b]; c;) {
            Chain* next = c->next;
            delete c;
            c = next;
        }
        m_Buckets[b] = nullptr;
    }
    m_Count = 0;
}

CIdentified* CIdTable::FindById(const CObjectId& id) {
    if (!g_IdentifiedTable) return nullptr;
    // The cast holds because CIdentified::SetId is what fills this table.
    return static_cast<CIdentified*>(g_IdentifiedTable->Find(id.type, id.id));
}

// ---- generator and tables -------------------------------------------------

bool IsTypedTableType(int16_t type) {
    // As unsigned, the type -2 of a removed object becomes 65534 and passes the last test, so
    // callers that care must check for removal first.
    const uint16_t t = static_cast<uint16_t>(type);
    return t == 6 || t == 7 || t == 9 || t == 17 || t >= 4712;
}

CObjectId NewObjectId() {
    ++g_Generator.id;
    return g_Generator;
}

void ClearIdTable() {
    delete g_IdentifiedTable;
    delete g_TypedTable;
    g_IdentifiedTable = nullptr;
    g_TypedTable = nullptr;
    g_Generator = kNullId;
}

// For player slot 2 a null last starts the range {4714, 0}. A later call with {4714, 350} keeps
// the tables and makes {4714, 351} the next id, while a last of another type leaves the generator
// as it is.
void ResetObjectIds(const CObjectId& last, int playerSlot) {
    if (last.IsNull()) {
        ClearIdTable();
        g_Generator = CObjectId(static_cast<int16_t>(kIdTypeFirstPlayer + playerSlot), 0);
    }
    if (!g_IdentifiedTable) {
        g_IdentifiedTable = new CIdTable;
        g_TypedTable = new CIdTable;
        ++g_TableGeneration;
    }
    if (g_Generator.type == last.type) g_Generator.id = last.id;
}

void RebuildObjectIdCounters(CIdCounterRecord* records, int n) {
    for (int i = 0; i < n; ++i) {
        records[i].type = static_cast<int16_t>(kIdTypeFirstPlayer + i);
        records[i].highestId = 0;
    }
    // Both tables feed the same records, because one generator numbers the objects of both. With n
    // = 3, type 4713 falls into record 1, and types outside 4712 to 4714 are passed over.
    auto count = [&](const CIdHolder& object) {
        const int slot = object.GetId().type - kIdTypeFirstPlayer;
        if (slot >= 0 && slot < n && object.GetId().id > records[slot].highestId)
            records[slot].highestId = object.GetId().id;
    };
    // An object on its way out is not saved; the machines that run the
    // simulation can hold it a little longer than the others do.
    if (g_IdentifiedTable)
        g_IdentifiedTable->ForEach([&](const CIdHolder* object) {
            if (!static_cast<const CIdentified*>(object)->IsLeaving()) count(*object);
        });
    if (g_TypedTable) g_TypedTable->ForEach([&](const CIdHolder* object) { count(*object); });
}

bool IdTablesExist() { return g_IdentifiedTable != nullptr; }
CObjectId GetObjectIdGenerator() { return g_Generator; }

CTypedIdentified* FindObjectById(const CObjectId& id) {
    // Tested before the table, because type 4 is not a registered type and would be turned away
    // below.
    if (id.type == kIdTypeProvince) return g_ProvinceLookup ? g_ProvinceLookup(id.id) : nullptr;
    if (!IsTypedTableType(id.type) || !g_TypedTable) return nullptr;
    return static_cast<CTypedIdentified*>(g_TypedTable->Find(id.type, id.id));
}

CIdRef* FindIdRefObject(const CObjectId& id) {
    if (id.type == kIdTypeCountry) return g_CountryLookup ? g_CountryLookup(id.id) : nullptr;
    if (id.type == kIdTypeHostExecutor) return g_HostDispatcherReceiver;
    return nullptr;
}

void SetProvinceIdLookup(ProvinceIdLookup lookup) { g_ProvinceLookup = lookup; }
void SetCountryIdLookup(CountryIdLookup lookup) { g_CountryLookup = lookup; }
void SetHostDispatcherReceiver(CIdRef* receiver) { g_HostDispatcherReceiver = receiver; }

// ---- CIdentified ----------------------------------------------------------

CIdentified::CIdentified(const CObjectId& id) { CIdentified::SetId(id); }

CIdentified::~CIdentified() { CIdentified::Unregister(); }

bool CIdentified::SetId(const CObjectId& id) {
    // A duplicate still goes in at the head of the chain, so Find returns the newer object until
    // that one leaves, and then the older one again.
    if (g_IdentifiedTable && g_IdentifiedTable->Find(id.type, id.id)) ReportDuplicate(id);
    // Must come before the new id is stored, since the old id leads to the bucket that holds the
    // entry.
    if (!m_Id.IsNull() && m_Id.type != kIdTypeRemoved) Unregister();
    m_Id = id;
    // Objects are made after the running game has created the tables; one
    // made without them keeps its id unregistered.
    if (g_IdentifiedTable) {
        g_IdentifiedTable->Insert(this);
        m_TableGeneration = g_TableGeneration;
    }
    return true;
}

bool CIdentified::AssignNewId() { return SetId(NewObjectId()); }

bool CIdentified::Unregister() {
    if (!g_IdentifiedTable || m_Id.IsNull() || m_Id.type == kIdTypeRemoved) return false;
    // An object from freed tables has no entry to remove, but its id is cleared all the same.
    if (InCurrentTables(m_TableGeneration)) g_IdentifiedTable->RemoveObject(this);
    m_TableGeneration = 0;
    m_Id = kNullId;
    return true;
}

int CIdentified::HandleEvent(CZUEvent*) { return 0; }

// ---- CTypedIdentified -----------------------------------------------------

CTypedIdentified::~CTypedIdentified() { CTypedIdentified::Unregister(); }

// Types outside the table are just stored. For a registered type the object first leaves under its
// old id, then takes the new one and enters again with the current generation.
bool CTypedIdentified::SetId(const CObjectId& id) {
    if (!IsTypedTableType(id.type)) {
        // An earlier registration must not outlive the id it was made for.
        if (InCurrentTables(m_TableGeneration)) g_TypedTable->RemoveObject(this);
        m_TableGeneration = 0;
        m_LeftTable = false;
        m_Id = id;
        return true;
    }
    if (g_TypedTable && g_TypedTable->Find(id.type, id.id)) ReportDuplicate(id);
    if (!m_Id.IsNull() && m_Id.type != kIdTypeRemoved) Unregister();
    // Catches an entry that is still there when the test above skipped Unregister; after a normal
    // Unregister the generation is 0 and nothing happens.
    if (InCurrentTables(m_TableGeneration)) g_TypedTable->RemoveObject(this);
    m_TableGeneration = 0;
    m_LeftTable = false;
    m_Id = id;
    if (g_TypedTable) {
        g_TypedTable->Insert(this);
        m_TableGeneration = g_TableGeneration;
    }
    return true;
}

bool CTypedIdentified::AssignNewId() { return SetId(NewObjectId()); }

bool CTypedIdentified::Unregister() {
    if (InCurrentTables(m_TableGeneration)) {
        // The entry goes first, while the type still leads to its bucket. The number survives the
        // marking: {6, 12} becomes {-2, 12}.
        g_TypedTable->RemoveObject(this);
        m_TableGeneration = 0;
        m_Id.type = kIdTypeRemoved;
        m_LeftTable = true;
        return true;
    }
    m_TableGeneration = 0;
    // Has to precede the type test below, which would take -2 for a registered type.
    if (m_Id.type == kIdTypeRemoved) {
        // Leaving twice is refused; an unregistered kind may repeat it.
        return !m_LeftTable;
    }
    if (IsTypedTableType(m_Id.type)) {
        // Registered kind but not in the tables: no tables, or the null id.
        return false;
    }
    m_Id.type = kIdTypeRemoved;
    return true;
}

int CTypedIdentified::HandleEvent(CZUEvent*) { return 0; }

int CIdRef::HandleEvent(CZUEvent*) { return 0; }
