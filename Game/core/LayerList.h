// The display list: everything drawn on the screen, in ascending depth.
#pragma once

#include <functional>

#include "core/List.h"
#include "core/NamedObject.h"

struct CLayerEntry {
    CDrawable* object; // not owned
    int pass;          // passed to the object's Draw
    int depth;         // sort key; greater depths are drawn later (on top)
};

class CLayerList : public CList<CLayerEntry*> {
public:
    CLayerList() = default;
    // Frees the entries; the objects are kept.
    ~CLayerList() override;

    void RemoveAll() override;

    // Inserts before the first entry whose depth is >= depth, so that among
    // equal depths the newest entry comes first.
    void InsertSorted(CDrawable* object, int depth, int pass);
    // Removes the first entry of the object with that pass; the object is kept.
    bool RemoveEntry(CDrawable* object, int pass);
    // As RemoveEntry, and deletes the object.
    bool RemoveEntryAndDelete(CDrawable* object, int pass);
    // Removes every entry of the object, whatever its pass.
    void RemoveAllFor(CDrawable* object);
    // Removes every entry whose object the test picks, in one walk; the
    // objects are kept.
    void RemoveAllWhere(const std::function<bool(const CDrawable*)>& picked);

    // Offers the message to every pass-0 entry from the top down; an entry
    // that answers 1 is removed and its object deleted, and the broadcast
    // ends with 3. Every other answer goes on to the next entry.
    int Broadcast(CZUEvent* message);
    // Draws every entry from the bottom up.
    int DrawAll();

private:
    CListPosition<CLayerEntry*> FindEntry(CDrawable* object, int pass) const;
    void RemoveEntryNode(CListPosition<CLayerEntry*> node);
};

// The program's display list, created at start-up.
extern CLayerList* g_pLayerList;
