#include "frontend/MNIdentity.h"

#include <atomic>
#include <memory>
#include <vector>

#include "frontend/Mutex.h"

namespace {

struct Entry {
    CMNIdentity* object;
    std::unique_ptr<Entry> next;
};

struct Table {
    std::vector<std::unique_ptr<Entry>> buckets = std::vector<std::unique_ptr<Entry>>(kIdentityBuckets);
    int count = 0;
};

// The table and its lock outlive every object with an identity, static ones
// included (those leave the table while the program exits): they are never
// destroyed.
Mutex& TableMutex() {
    static Mutex* mutex = new Mutex{"CMNIdentity Mutex"};
    return *mutex;
}
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}
// The base is changed by the lobby's threads one lobby at a time; atomics keep
// the reads of other threads defined.
std::atomic<int32_t> g_BaseA{0};
std::atomic<int32_t> g_Counter{0};

} // namespace

uint32_t IdentityBucket(MNId id) {
    return ((static_cast<uint32_t>(id.a) << 16) + static_cast<uint32_t>(id.b)) % kIdentityBuckets;
}

void InitIdentityTable(MNId base) {
    g_BaseA = base.a;
    g_Counter = base.b;
    MutexLock hold(TableMutex());
    TheTable() = Table{};
}

MNId NextIdentity() { return {g_BaseA.load(), ++g_Counter}; }

CMNIdentity* FindByIdentity(MNId id) {
    MutexLock hold(TableMutex());
    for (Entry* e = TheTable().buckets[IdentityBucket(id)].get(); e; e = e->next.get())
        if (e->object->identity() == id) return e->object;
    return nullptr;
}

int IdentityCount() {
    MutexLock hold(TableMutex());
    return TheTable().count;
}

CMNIdentity::~CMNIdentity() { unregisterEntry(); }

bool CMNIdentity::SetIdentity(MNId id) {
    if (!m_Id.isNull()) Unregister();
    m_Id = id;
    {
        MutexLock hold(TableMutex());
        Table& table = TheTable();
        auto& head = table.buckets[IdentityBucket(id)];
        head = std::make_unique<Entry>(Entry{this, std::move(head)});
        ++table.count;
    }
    if (g_BaseA.load() == id.a &&
        static_cast<uint32_t>(g_Counter.load()) < static_cast<uint32_t>(id.b))
        g_Counter = id.b;
    return true;
}

bool CMNIdentity::AssignNewIdentity() { return SetIdentity(NextIdentity()); }

bool CMNIdentity::Unregister() { return unregisterEntry(); }

bool CMNIdentity::unregisterEntry() {
    bool removed = false;
    {
        MutexLock hold(TableMutex());
        Table& table = TheTable();
        // Only this object's own entry goes: removing another object's entry
        // of the same identity would leave this one in the table after it is
        // deleted.
        for (std::unique_ptr<Entry>* link = &table.buckets[IdentityBucket(m_Id)]; *link;
             link = &(*link)->next) {
            if ((*link)->object == this) {
                *link = std::move((*link)->next);
                --table.count;
                removed = true;
                break;
            }
        }
    }
    m_Id = MNId{};
    return removed;
}
