// Lists of typed object ids {type, id}, copied into the list: the save's
// shared id lists, the game screen's ten unit groups, the merge bookkeeping
// of the reorganisation window and the fronts' reserves.
#pragma once

#include "core/List.h"
#include "core/ObjectId.h"

// A list of object ids in insertion order.
class CIntPairList : public CList<CObjectId> {
public:
    // Appends a copy of the id at the end and returns its node.
    Node* Append(const CObjectId& id) { return AddTail(id); }
};

// An id list whose searches match type and id together: two ids of one
// number and different types are different ids.
class CIdList : public CIntPairList {
public:
    bool Equals(const CObjectId& a, const CObjectId& b) const override {
        return a.type == b.type && a.id == b.id;
    }
    // Unlinks the first node that holds an equal id; false when none does.
    bool Remove(const CObjectId& id) { return RemoveNode(Find(id)); }
    bool Contains(const CObjectId& id) const { return Find(id) != nullptr; }
};

// Copies the id under a list position; false (and the id untouched) past the
// end.
inline bool IdListIterGet(CListPosition<CObjectId> pos, CObjectId& id) {
    if (!pos) return false;
    id = pos->value;
    return true;
}
