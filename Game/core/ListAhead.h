// Read-only walks over lists of objects that the rest of the day has pushed
// out of the caches: while one element is looked at, the object of a later
// one is fetched. Each node and each object is a cache miss of its own; the
// fetch ahead lets a later object's miss overlap the work on this one.
// Only hints are given: what the walk visits, and in what order, is that of
// a plain for loop over the list.
#pragma once

#include <cstddef>
#include <vector>

#include "core/List.h"

// A hint that the line holding *at will soon be read (nothing is read).
inline void FetchLine(const void* at) { __builtin_prefetch(at); }

// Calls f with each element of the list in order, and fetch (which gives
// hints only) with the next element before. f must not change the list (the
// next node is taken before f runs).
template <class T, class Fetch, class F> void ForEachFetchingAhead(const CList<T*>& list, Fetch&& fetch, F&& f) {
    for (CListPosition<T*> n = list.First(); n;) {
        const CListPosition<T*> next = CList<T*>::Next(n);
        if (next && next->value) fetch(next->value);
        f(n->value);
        n = next;
    }
}

// fetch with the list's first element, when it has one.
template <class T, class Fetch> void FetchFirstOf(const CList<T*>& list, Fetch&& fetch) {
    if (const CListPosition<T*> first = list.First(); first && first->value) fetch(first->value);
}

// The same over objects side by side in a vector, with fetch called for the
// element `ahead` places on. f returns false to end the walk. The vector
// must not change while the walk goes.
template <class T, class Fetch, class F>
void ForEachFetchingAhead(const std::vector<T*>& items, size_t ahead, Fetch&& fetch, F&& f) {
    const size_t count = items.size();
    for (size_t i = 0; i < count && i < ahead; ++i)
        if (items[i]) fetch(items[i]);
    for (size_t i = 0; i < count; ++i) {
        if (i + ahead < count && items[i + ahead]) fetch(items[i + ahead]);
        if (!f(items[i])) return;
    }
}
