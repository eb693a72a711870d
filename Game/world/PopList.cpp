/*
 * Gives pop list nodes their memory from one shared pool, made on first use. Delete must repeat
 * the test that new makes on size and switch, so that each node goes back to where it came from.
 */
#include "world/PopList.h"

#include <new>

#include "world/PlacePool.h"

namespace {

using CPopNodePlaces = CPlacePool<sizeof(CListNode<CPop*>), alignof(CListNode<CPop*>), 4096>;

CPopNodePlaces& PopNodePlaces() {
    // Never destroyed: lists of pops may outlive statics.
    static CPopNodePlaces* places = new CPopNodePlaces;
    return *places;
}

} // namespace

void* CListNode<CPop*>::operator new(std::size_t size) {
    if (!HALBRENT_PLACE_POOLS || size != sizeof(CListNode)) return ::operator new(size);
    return PopNodePlaces().Take();
}

void CListNode<CPop*>::operator delete(void* pointer, std::size_t size) noexcept {
    if (!pointer) return;
    if (!HALBRENT_PLACE_POOLS || size != sizeof(CListNode)) {
        ::operator delete(pointer);
        return;
    }
    PopNodePlaces().Give(pointer);
}
