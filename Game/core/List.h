// Intrusive doubly linked list used for almost every collection of the game.
//
// A list may be walked (ForEach, Walk(), the broadcasts of the owning and
// display lists) while the code called from the walk adds or removes
// elements. While a walk is under way a removal only marks its node: the node
// stays linked, so the walk can always step to its neighbour, but it no longer
// counts and is skipped by every walk and search. When the outermost walk ends
// the marked nodes are unlinked and freed.
#pragma once

#include <atomic>
#include <cassert>
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace listdetail {
// Stamps of list changes, shared by every list: no two changes of any lists
// get the same stamp.
inline std::atomic<std::uint64_t> gLastChange{0};
} // namespace listdetail

template <class T> struct CListNode {
    T value;
    CListNode* prev = nullptr;
    CListNode* next = nullptr;
    bool deleted = false; // removed during a walk; freed when the walk ends
};

// A cursor on a list: a node, or null for "past the end".
template <class T> using CListPosition = CListNode<T>*;

template <class T> class CList {
public:
    using Node = CListNode<T>;

    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    virtual ~CList() { FreeAllNodes(); }

    int GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }

    // Changes with every change of which elements the list holds or of their
    // order (an add, an insert, a removal, a mark, a clear), to a value that
    // no change of any list had before; 0 while the list has never changed.
    // Stores of values through iterators or nodes leave it as it is. A caller
    // that keeps what it read of a list can ask whether it is still so.
    std::uint64_t GetChangeStamp() const { return m_ChangeStamp; }
    // Lists may share a group stamp besides their own: every change of a
    // list of the group stores the list's new stamp into it, so it holds the
    // stamp of the last change of any of them. A caller that keeps what it
    // read of many lists of one group checks one value while none changed.
    void JoinStampGroup(std::atomic<std::uint64_t>* group) { m_Group = group; }

    // Element equality used by the searches: values compare with ==
    // (pointer identity for object lists). Lists of records that have no ==
    // override it.
    virtual bool Equals(const T& a, const T& b) const {
        if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            (void)a;
            (void)b;
            return false;
        }
    }

    // Removes every node; elements are not deleted.
    virtual void RemoveAll() {
        if (m_Walking > 0) {
            for (Node* n = m_Head; n; n = n->next) MarkNode(n);
            return;
        }
        FreeAllNodes();
        Changed();
    }
    virtual void Clear() { RemoveAll(); }

    bool Remove(const T& value) { return RemoveNode(Find(value)); }

    // Unlinks and frees the node (or only marks it while the list is walked).
    // False for a null position or a node already removed.
    bool RemoveNode(CListPosition<T> pos) {
        if (!pos || pos->deleted) return false;
        if (m_Walking > 0) {
            MarkNode(pos);
            return true;
        }
        Unlink(pos);
        delete pos;
        --m_Count;
        Changed();
        return true;
    }

    bool Contains(const T& value) const { return FindFrom(m_Head, value) != nullptr; }
    CListPosition<T> Find(const T& value) const { return FindFrom(m_Head, value); }
    // First live node at or after pos whose value equals value, or null.
    CListPosition<T> FindFrom(CListPosition<T> pos, const T& value) const {
        for (Node* n = pos; n; n = n->next)
            if (!n->deleted && Equals(n->value, value)) return n;
        return nullptr;
    }

    // Calls f(value) for every element from head to tail. f may add or remove
    // elements of this list, the one it was given included.
    template <class F> void ForEach(F&& f) {
        WalkGuard guard(*this);
        for (Node* n = m_Head; n; n = n->next)
            if (!n->deleted) f(n->value);
    }

    Node* AddTail(const T& value) {
        Node* n = new Node{value, m_Tail, nullptr, false};
        if (m_Tail)
            m_Tail->next = n;
        else
            m_Head = n;
        m_Tail = n;
        ++m_Count;
        Changed();
        return n;
    }

    Node* AddHead(const T& value) {
        Node* n = new Node{value, nullptr, m_Head, false};
        if (m_Head)
            m_Head->prev = n;
        else
            m_Tail = n;
        m_Head = n;
        ++m_Count;
        Changed();
        return n;
    }

    // Links a new node just before pos; at the head (or with a null position
    // in an empty list) this is AddHead. A null position in a non-empty list
    // means past the end: the node goes to the tail.
    Node* InsertBefore(const T& value, CListPosition<T> pos) {
        if (pos == m_Head) return AddHead(value);
        if (!pos) return AddTail(value);
        Node* n = new Node{value, pos->prev, pos, false};
        pos->prev->next = n;
        pos->prev = n;
        ++m_Count;
        Changed();
        return n;
    }

    // The element at index n (0 = head); the caller keeps 0 <= n < count.
    T& ListItemAt(int n) {
        Node* node = First();
        while (n-- > 0 && node) node = Next(node);
        assert(node && "ListItemAt out of range");
        return node->value;
    }

    // Deletes every element (lists of heap records or objects) and empties
    // the list.
    void DeleteOwnedList()
        requires std::is_pointer_v<T>
    {
        WalkGuard guard(*this);
        for (Node* n = m_Head; n; n = n->next) {
            if (n->deleted) continue;
            T v = n->value;
            n->value = nullptr;
            MarkNode(n);
            delete v;
        }
    }

    // Live nodes, for hand-written walks: First/Last, then Next/Prev.
    CListPosition<T> First() const { return SkipForward(m_Head); }
    CListPosition<T> Last() const { return SkipBackward(m_Tail); }
    static CListPosition<T> Next(CListPosition<T> pos) {
        return pos ? SkipForward(pos->next) : nullptr;
    }
    static CListPosition<T> Prev(CListPosition<T> pos) {
        return pos ? SkipBackward(pos->prev) : nullptr;
    }

    // Range over the elements for a plain for loop. Walk() keeps the list in
    // walking state for the loop, so the body may remove elements; begin()
    // and end() on the list itself do not and are for loops that only read.
    class Iterator {
    public:
        explicit Iterator(Node* n) : m_Node(n) {}
        T& operator*() const { return m_Node->value; }
        Iterator& operator++() {
            m_Node = Next(m_Node);
            return *this;
        }
        bool operator!=(const Iterator& o) const { return m_Node != o.m_Node; }
        bool operator==(const Iterator& o) const { return m_Node == o.m_Node; }
        Node* node() const { return m_Node; }

    private:
        Node* m_Node;
    };
    Iterator begin() const { return Iterator(First()); }
    Iterator end() const { return Iterator(nullptr); }

    class WalkRange {
    public:
        explicit WalkRange(CList& l) : m_List(l) { ++m_List.m_Walking; }
        ~WalkRange() { m_List.EndWalk(); }
        WalkRange(const WalkRange&) = delete;
        WalkRange& operator=(const WalkRange&) = delete;
        Iterator begin() const { return m_List.begin(); }
        Iterator end() const { return m_List.end(); }

    private:
        CList& m_List;
    };
    WalkRange Walk() { return WalkRange(*this); }

    bool IsWalking() const { return m_Walking > 0; }

protected:
    // Keeps the list in walking state for a scope.
    class WalkGuard {
    public:
        explicit WalkGuard(CList& l) : m_List(l) { ++m_List.m_Walking; }
        ~WalkGuard() { m_List.EndWalk(); }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;

    private:
        CList& m_List;
    };

    Node* m_Head = nullptr;
    Node* m_Tail = nullptr;

private:
    void Changed() {
        m_ChangeStamp = listdetail::gLastChange.fetch_add(1, std::memory_order_relaxed) + 1;
        if (m_Group) m_Group->store(m_ChangeStamp, std::memory_order_relaxed);
    }

    static Node* SkipForward(Node* n) {
        while (n && n->deleted) n = n->next;
        return n;
    }
    static Node* SkipBackward(Node* n) {
        while (n && n->deleted) n = n->prev;
        return n;
    }

    void MarkNode(Node* n) {
        if (n->deleted) return;
        n->deleted = true;
        --m_Count;
        ++m_Marked;
        Changed();
    }

    void Unlink(Node* n) {
        if (n->prev)
            n->prev->next = n->next;
        else
            m_Head = n->next;
        if (n->next)
            n->next->prev = n->prev;
        else
            m_Tail = n->prev;
    }

    void EndWalk() {
        if (--m_Walking > 0 || m_Marked == 0) return;
        for (Node* n = m_Head; n;) {
            Node* next = n->next;
            if (n->deleted) {
                Unlink(n);
                delete n;
            }
            n = next;
        }
        m_Marked = 0;
    }

    void FreeAllNodes() {
        for (Node* n = m_Head; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        m_Head = m_Tail = nullptr;
        m_Count = 0;
        m_Marked = 0;
    }

    int m_Count = 0;   // live nodes
    int m_Marked = 0;  // nodes removed during the current walk, still linked
    int m_Walking = 0; // depth of nested walks
    std::uint64_t m_ChangeStamp = 0;
    std::atomic<std::uint64_t>* m_Group = nullptr;
};

class CNamedObject;
// The plain list of object pointers, compared by identity.
using CNodeList = CList<CNamedObject*>;

// The elements of a list (or of any range) as they stand now, for a walk
// whose steps may add to the list or take from it.
template <typename L> auto Snapshot(const L& list) {
    std::vector<std::decay_t<decltype(*std::begin(list))>> copy;
    for (auto v : list) copy.push_back(v);
    return copy;
}
