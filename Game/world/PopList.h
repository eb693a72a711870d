// Lists of pops by pointer: a province's own pops (owned by the province) and
// a building's workers (not owned).
//
// The day walks these lists again and again; a node on its own somewhere in
// the heap costs a wait for memory on each step of each walk, and the next
// node's address is known only once it has come. Their nodes are therefore
// taken from blocks of their own, side by side in the order they are made
// (PopList.cpp), so that a walk mostly reads nodes that came along with the
// last one.
#pragma once

#include <cstddef>

#include "core/List.h"

class CPop;

template <> struct CListNode<CPop*> {
    CPop* value;
    CListNode* prev = nullptr;
    CListNode* next = nullptr;
    bool deleted = false; // removed during a walk; freed when the walk ends

    static void* operator new(std::size_t size);
    static void operator delete(void* pointer, std::size_t size) noexcept;
};

using CPopList = CList<CPop*>;
