// Dictionary keyed by text without regard to the case of the letters A to Z:
// a ternary search tree, one node per key character, the value on the node of
// the key's last character. Between BeginBulk and Build insertions are only
// collected; Build sorts them and inserts medians first, so the lower and
// higher children of each level stay balanced even for sorted input.
//
// Values are heap objects owned by the dictionary: ClearAll and the
// destructor delete them (objects through their virtual destructor);
// ClearNodes frees the tree only and leaves the values to their owner.
#pragma once

#include "core/Utilities.h"

#include <algorithm>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

template <class T> class CDictionary {
public:
    CDictionary() = default;
    CDictionary(const CDictionary&) = delete;
    CDictionary& operator=(const CDictionary&) = delete;
    virtual ~CDictionary() { ClearAll(); }

    // The value of the key, or null.
    T* Lookup(const char* key) const {
        if (!key || !*key) return nullptr;
        const Node* n = m_Root;
        char k = FoldCase(*key);
        while (n) {
            if (k == n->folded) {
                if (!*++key) return n->value;
                k = FoldCase(*key);
                n = n->equal;
            } else {
                n = static_cast<unsigned char>(k) < static_cast<unsigned char>(n->folded) ? n->lower
                                                                                          : n->higher;
            }
        }
        return nullptr;
    }

    void BeginBulk() { m_Bulk = true; }

    // Stores the value under the key, replacing an earlier value of the key
    // (a text value it replaces is freed; an object is left to its owner).
    // In bulk mode the pair is only collected. Empty keys are ignored.
    void Insert(const char* key, T* value) {
        if (!key || !*key) return;
        if (m_Bulk) {
            m_Pending.push_back({value, key});
            return;
        }
        InsertNow(key, value);
    }

    // Inserts the collected pairs: sorted by key (case-folded, stable), then
    // in balanced order; for 7 pairs the order is 3, 1, 5, 0, 2, 4, 6.
    void Build() {
        m_Bulk = false;
        std::vector<Pending*> sorted;
        sorted.reserve(m_Pending.size());
        for (Pending& p : m_Pending) sorted.push_back(&p);
        std::stable_sort(sorted.begin(), sorted.end(), [](const Pending* a, const Pending* b) {
            return CompareNoCase(a->key.c_str(), b->key.c_str()) < 0;
        });
        for (int i : BalancedOrder(static_cast<int>(sorted.size()))) {
            Pending* p = sorted[static_cast<size_t>(i)];
            InsertNow(p->key.c_str(), p->value);
        }
        m_Pending.clear();
        m_Pending.shrink_to_fit();
        Compact();
    }

    // The order in which Build inserts n sorted entries.
    static std::vector<int> BalancedOrder(int n) {
        std::vector<int> order;
        std::vector<char> done(static_cast<size_t>(n > 0 ? n : 0), 0);
        int step = (n + 1) / 2;
        int start = n / 2;
        while (step > 0) {
            for (int i = start; i < n; i += step) {
                if (done[static_cast<size_t>(i)]) continue;
                done[static_cast<size_t>(i)] = 1;
                order.push_back(i);
            }
            start /= 2;
            step = step < 3 ? step / 2 : (step + 1) / 2;
        }
        for (int i = 0; i < n; ++i)
            if (!done[static_cast<size_t>(i)]) order.push_back(i);
        return order;
    }

    // Frees the tree but not the values; forgets collected pairs.
    void ClearNodes() {
        m_Root = nullptr;
        m_Chunks.clear();
        m_Used = kChunk;
        m_Pending.clear();
        m_Count = 0;
    }

    // Frees the tree and every value; forgets collected pairs.
    void ClearAll() {
        ForEachNode([](Node* n) {
            delete n->value;
            n->value = nullptr;
        });
        for (Pending& p : m_Pending) delete p.value;
        ClearNodes();
    }

    // Calls f(value) for every value in ascending key order.
    template <class F> void ForEach(F&& f) const {
        // In-order walk: lower subtree, the node's own value, its equal
        // subtree (longer keys), then the higher subtree.
        struct Frame {
            const Node* n;
            bool expanded;
        };
        std::vector<Frame> stack;
        if (m_Root) stack.push_back({m_Root, false});
        while (!stack.empty()) {
            Frame fr = stack.back();
            stack.pop_back();
            if (!fr.expanded) {
                if (fr.n->higher) stack.push_back({fr.n->higher, false});
                if (fr.n->equal) stack.push_back({fr.n->equal, false});
                stack.push_back({fr.n, true});
                if (fr.n->lower) stack.push_back({fr.n->lower, false});
            } else if (fr.n->value) {
                f(fr.n->value);
            }
        }
    }

    // Insertions into the tree since the last clear (a repeated key counts
    // again).
    int GetCount() const { return m_Count; }
    bool IsBulk() const { return m_Bulk; }
    // The longest path from the root (for checking the balance).
    int Depth() const {
        int best = 0;
        std::vector<std::pair<const Node*, int>> stack;
        if (m_Root) stack.push_back({m_Root, 1});
        while (!stack.empty()) {
            auto [n, d] = stack.back();
            stack.pop_back();
            best = std::max(best, d);
            for (const Node* c : {n->lower, n->higher, n->equal})
                if (c) stack.push_back({c, d + 1});
        }
        return best;
    }

private:
    struct Node {
        T* value;
        char c;      // the key character as inserted
        char folded; // the same, A to Z folded to lower case
        Node* lower;
        Node* higher;
        Node* equal;
    };
    struct Pending {
        T* value;
        std::string key;
    };
    static constexpr size_t kChunk = 4096;

    Node* NewNode(char c) {
        if (m_Used == kChunk) {
            m_Chunks.push_back(std::make_unique<Node[]>(kChunk));
            m_Used = 0;
        }
        Node* n = &m_Chunks.back()[m_Used++];
        *n = Node{nullptr, c, FoldCase(c), nullptr, nullptr, nullptr};
        return n;
    }

    void InsertNow(const char* key, T* value) {
        Node** link = &m_Root;
        for (;;) {
            if (!*link) *link = NewNode(*key);
            Node* n = *link;
            const char k = FoldCase(*key);
            const char c = n->folded;
            if (k == c) {
                if (!key[1]) {
                    if constexpr (std::is_same_v<T, std::string>) {
                        if (n->value != value) delete n->value;
                    }
                    n->value = value;
                    ++m_Count;
                    return;
                }
                ++key;
                link = &n->equal;
            } else {
                link = static_cast<unsigned char>(k) < static_cast<unsigned char>(c) ? &n->lower
                                                                                     : &n->higher;
            }
        }
    }

    // Copies the tree into fresh storage in depth-first order, each node's
    // equal child right after it, so that a lookup walks mostly forward
    // through memory.
    void Compact() {
        if (!m_Root) return;
        std::vector<std::unique_ptr<Node[]>> old;
        old.swap(m_Chunks);
        m_Used = kChunk;
        std::vector<std::pair<const Node*, Node**>> stack{{m_Root, &m_Root}};
        while (!stack.empty()) {
            auto [from, link] = stack.back();
            stack.pop_back();
            Node* to = NewNode(from->c);
            *to = *from;
            *link = to;
            if (to->higher) stack.push_back({to->higher, &to->higher});
            if (to->lower) stack.push_back({to->lower, &to->lower});
            if (to->equal) stack.push_back({to->equal, &to->equal});
        }
    }

    template <class F> void ForEachNode(F&& f) {
        for (size_t i = 0; i < m_Chunks.size(); ++i) {
            const size_t used = i + 1 == m_Chunks.size() ? m_Used : kChunk;
            for (size_t j = 0; j < used; ++j) f(&m_Chunks[i][j]);
        }
    }

    Node* m_Root = nullptr;
    bool m_Bulk = false;
    int m_Count = 0;
    std::vector<Pending> m_Pending; // collected in bulk mode, in insertion order
    std::vector<std::unique_ptr<Node[]>> m_Chunks;
    size_t m_Used = kChunk; // nodes used in the last chunk
};
