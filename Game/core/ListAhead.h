// Read-only walks over lists of objects that the rest of the day has pushed
// out of the caches: while one element is looked at, the object of the next
// one is fetched. Each node and each object is a cache miss of its own; the
// fetch ahead lets the next object's miss overlap the work on this one.
// Only hints are given: what the walk visits, and in what order, is that of
// a plain for loop over the list.
#pragma once

#include "core/List.h"

// Calls f with each element of the list in order, fetching ahead what
// at(element) points to (the fields f reads first) for the next element. f
// must not change the list (the next node is taken before f runs).
template <class T, class At, class F> void ForEachFetchingAhead(const CList<T*>& list, At&& at, F&& f) {
    for (CListPosition<T*> n = list.First(); n;) {
        const CListPosition<T*> next = CList<T*>::Next(n);
        if (next && next->value) __builtin_prefetch(at(next->value));
        f(n->value);
        n = next;
    }
}

// A hint that at(the list's first element) will soon be read.
template <class T, class At> void FetchFirstOf(const CList<T*>& list, At&& at) {
    if (const CListPosition<T*> first = list.First(); first && first->value) __builtin_prefetch(at(first->value));
}
