/*
 * Keeps drawables in a list sorted by depth, drawing from head to tail and offering messages from
 * tail to head. Each node points to a heap-allocated entry that this class frees, while the
 * drawable itself is deleted only on request. Draw and event calls run under a walk guard, so
 * removals made inside them leave the nodes linked until the outermost walk ends.
 */
#include "core/LayerList.h"

CLayerList* g_pLayerList = nullptr;

CLayerList::~CLayerList() { CLayerList::RemoveAll(); }

void CLayerList::RemoveAll() {
    // The base class frees nodes only, so the entries must go first. First and Next skip marked
    // nodes, whose entries are already freed.
    for (Node* n = First(); n; n = Next(n)) {
        delete n->value;
        n->value = nullptr;
    }
    CList::RemoveAll();
}

void CLayerList::InsertSorted(CDrawable* object, int depth, int pass) {
    // With depths 10, 20, 30, a new 20 stops at the old 20 and lands before it, so it is drawn
    // beneath it.
    Node* n = First();
    while (n && n->value->depth < depth) n = Next(n);
    auto* entry = new CLayerEntry{object, pass, depth};
    if (n)
        InsertBefore(entry, n);
    else
        AddTail(entry);
}

CListPosition<CLayerEntry*> CLayerList::FindEntry(CDrawable* object, int pass) const {
    for (Node* n = First(); n; n = Next(n))
        if (n->value->object == object && n->value->pass == pass) return n;
    return nullptr;
}

void CLayerList::RemoveEntryNode(CListPosition<CLayerEntry*> node) {
    // The entry goes now; a walk under way only skips the marked node.
    delete node->value;
    node->value = nullptr;
    RemoveNode(node);
}

bool CLayerList::RemoveEntry(CDrawable* object, int pass) {
    Node* n = FindEntry(object, pass);
    if (!n) return false;
    RemoveEntryNode(n);
    return true;
}

bool CLayerList::RemoveEntryAndDelete(CDrawable* object, int pass) {
    if (!RemoveEntry(object, pass)) return false;
    delete object;
    return true;
}

void CLayerList::RemoveAllFor(CDrawable* object) {
    RemoveAllWhere([object](const CDrawable* d) { return d == object; });
}

void CLayerList::RemoveAllWhere(const std::function<bool(const CDrawable*)>& picked) {
    WalkGuard guard(*this);
    for (Node* n = First(); n; n = Next(n))
        if (picked(n->value->object)) RemoveEntryNode(n);
}

int CLayerList::Broadcast(CZUEvent* message) {
    WalkGuard guard(*this);
    for (Node* n = Last(); n; n = Prev(n)) {
        CLayerEntry* entry = n->value;
        if (entry->pass != 0) continue;
        // Copied out because the handler may remove this entry, which frees it at once.
        CDrawable* object = entry->object;
        if (object->HandleEvent(message) == kEventDeleteMe) {
            RemoveEntryAndDelete(object, 0);
            return kEventTaken;
        }
    }
    return kEventNotTaken;
}

int CLayerList::DrawAll() {
    WalkGuard guard(*this);
    for (Node* n = First(); n; n = Next(n)) {
        CLayerEntry* entry = n->value;
        entry->object->Draw(entry->pass);
    }
    return 0;
}
