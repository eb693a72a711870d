/*
 * Deletes members along with the list and walks it from the tail to find a taker for an event.
 */
#include "core/OwningList.h"

COwningList::~COwningList() { DeleteOwnedList(); }

void COwningList::Delete(CNamedObject* element) {
    if (!element) return;
    Remove(element);
    delete element;
}

int COwningList::Broadcast(CZUEvent* message) {
    WalkGuard guard(*this);
    for (Node* n = Last(); n; n = Prev(n)) {
        CNamedObject* member = n->value;
        const int answer = member->HandleEvent(message);
        if (answer == kEventNotTaken) continue;
        if (answer == kEventDeleteMe) {
            // The node is unlinked before its member is deleted, and the function returns without
            // stepping from it.
            RemoveNode(n);
            delete member;
        } else if (answer == kEventMoveToEnd) {
            RemoveNode(n);
            AddTail(member);
        }
        return kEventTaken;
    }
    return kEventNotTaken;
}
