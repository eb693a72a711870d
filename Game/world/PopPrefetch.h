// Pops live scattered in memory and most of the day's steps walk them through
// the provinces' lists, one pop after the other; each pop's first read waits
// for memory. These helpers ask for the pops of a list in one go, so that
// their waits overlap, before a walk reads them. They change nothing.
#pragma once

#include <cstddef>

#include "world/Pop.h"
#include "world/PopList.h"

// The part of each pop of the list that holds its province, type, size,
// cash and employer.
inline void PrefetchPopCores(const CPopList& pops) {
    for (const CPop* pop : pops) {
        __builtin_prefetch(&pop->province);
        __builtin_prefetch(&pop->employer);
    }
}

// The whole of each pop of the list, for a walk that reads and writes most
// of it.
inline void PrefetchWholePops(const CPopList& pops) {
    for (const CPop* pop : pops) {
        const char* bytes = reinterpret_cast<const char*>(pop);
        for (std::size_t at = 0; at < sizeof(CPop); at += 64)
            __builtin_prefetch(bytes + at);
    }
}
