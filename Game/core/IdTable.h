// Id tables and the identity bases of objects that carry a CObjectId.
//
// Two program-wide hash tables map ids to objects: the identified-object table
// (every registered CIdentified) and the typed-object table (CTypedIdentified
// objects of the registered types 6, 7, 9, 17 and 4712 and above). Both are
// created by ResetObjectIds and freed by ClearIdTable.
#pragma once

#include "core/ObjectId.h"

class CZUEvent;

// The part of a registered identity that the tables key on.
class CIdHolder {
public:
    const CObjectId& GetId() const { return m_Id; }

protected:
    CObjectId m_Id;
    unsigned m_TableGeneration = 0; // tables it is entered in; 0 when none
    friend class CIdTable;
};

class CIdTable {
public:
    static constexpr int kSize = 8191;

    CIdTable();
    ~CIdTable();
    CIdTable(const CIdTable&) = delete;
    CIdTable& operator=(const CIdTable&) = delete;

    // Bucket of an id: ((type as u16) << 16) + (id as u32), wrapping, mod 8191.
    static unsigned BucketOf(int16_t type, int32_t id);

    // Puts the object at the head of its chain (no check for an existing
    // entry) and returns the new count.
    int Insert(CIdHolder* object);
    // Removes the first entry of the id: the most recently inserted one.
    bool Remove(int16_t type, int32_t id);
    // Removes the entry of this very object, whatever others share its id.
    bool RemoveObject(const CIdHolder* object);
    // The most recently inserted object of the id, or null.
    CIdHolder* Find(int16_t type, int32_t id) const;
    void Clear();
    int GetCount() const { return m_Count; }

    // Calls f(object) for every entry.
    template <class F> void ForEach(F&& f) const {
        for (int b = 0; b < kSize; ++b)
            for (const Chain* c = m_Buckets[b]; c; c = c->next) f(c->object);
    }

    // Lookup in the identified-object table; null when the tables do not exist.
    static class CIdentified* FindById(const CObjectId& id);

private:
    struct Chain {
        CIdHolder* object;
        Chain* next;
    };
    Chain** m_Buckets;
    int m_Count = 0;
};

// Always registered in the identified-object table while it has an id.
class CIdentified : public CIdHolder {
public:
    CIdentified() = default;
    // Registers at once, as SetId.
    explicit CIdentified(const CObjectId& id);
    CIdentified(const CIdentified&) = delete;
    CIdentified& operator=(const CIdentified&) = delete;
    virtual ~CIdentified();

    // Stores the id and registers it (a duplicate is reported in the
    // critical-error box and registered all the same).
    virtual bool SetId(const CObjectId& id);
    virtual bool AssignNewId();
    // Leaves the table; the id becomes null. False when there was nothing to do.
    virtual bool Unregister();
    virtual int HandleEvent(CZUEvent* message);
    // Index of the country that owns the object, or -1 for an object that no
    // single country owns (an alliance, a war) or that has no owner yet.
    virtual int OwnerCountryIndex() const { return -1; }
    // True for an object already taken out of the game whose kill message is
    // still queued: it is no longer saved, and the id counters pass it over.
    virtual bool IsLeaving() const { return false; }
};

// Registered in the typed-object table for the registered types only.
class CTypedIdentified : public CIdHolder {
public:
    CTypedIdentified() = default;
    CTypedIdentified(const CTypedIdentified&) = delete;
    CTypedIdentified& operator=(const CTypedIdentified&) = delete;
    virtual ~CTypedIdentified();

    virtual bool SetId(const CObjectId& id);
    bool SetTypeAndId(int16_t type, int32_t id) { return SetId(CObjectId(type, id)); }
    virtual bool AssignNewId();
    // Leaves the table and marks the id with type -2.
    virtual bool Unregister();
    virtual int HandleEvent(CZUEvent* message);

private:
    bool m_LeftTable = false; // type -2 came from leaving the table
};

// Never registered: found through the country table or the executors.
class CIdRef {
public:
    CIdRef() = default;
    explicit CIdRef(const CObjectId& id) : m_Id(id) {}
    CIdRef(const CIdRef&) = default;
    CIdRef& operator=(const CIdRef&) = default;
    virtual ~CIdRef() { m_Id = kNullId; }

    virtual bool SetId(const CObjectId& id) {
        m_Id = id;
        return true;
    }
    virtual bool Reset() {
        m_Id = kNullId;
        return true;
    }
    virtual int HandleEvent(CZUEvent* message);
    const CObjectId& GetId() const { return m_Id; }

protected:
    CObjectId m_Id;
};

// Types entered in the typed-object table (the type taken as unsigned 16-bit).
bool IsTypedTableType(int16_t type);

// Id generator: the next id of the local range; the first after a reset is 1.
CObjectId NewObjectId();
// Null last: frees any tables and starts the range 4712 + playerSlot at 0.
// Creates the tables when they do not exist. When last is of the generator's
// type, the generator continues after last's id.
void ResetObjectIds(const CObjectId& last, int playerSlot);
struct CIdCounterRecord {
    int16_t type;
    int32_t highestId;
};
// Record i gets type 4712 + i and the highest id of that type in either table.
void RebuildObjectIdCounters(CIdCounterRecord* records, int n);
// Frees both tables (not the objects) and sets the generator to the null id.
void ClearIdTable();
bool IdTablesExist();
CObjectId GetObjectIdGenerator();

// Registered typed objects; type 4 gives the province of that id.
CTypedIdentified* FindObjectById(const CObjectId& id);
// Receivers found without a table: type 3 the country of that index, type 2
// the host dispatcher's receiver.
CIdRef* FindIdRefObject(const CObjectId& id);

// The province array, the country table and the host dispatcher live in other
// subsystems; they install their lookups here when they are built.
using ProvinceIdLookup = CTypedIdentified* (*)(int provinceId);
using CountryIdLookup = CIdRef* (*)(int countryIndex);
void SetProvinceIdLookup(ProvinceIdLookup lookup);
void SetCountryIdLookup(CountryIdLookup lookup);
void SetHostDispatcherReceiver(CIdRef* receiver);
