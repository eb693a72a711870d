#include "military/DiplomacyLists.h"

#include "military/Alliance.h"
#include "military/PeaceOffer.h"
#include "military/ReadIds.h"
#include "military/Treaty.h"
#include "military/War.h"

namespace {

template <class T> void DeleteAll(CList<T*>& list) {
    for (T* item : list) delete item;
    list.RemoveAll();
}

} // namespace

CList<CWar*>& WorldWars() {
    static CList<CWar*> list;
    return list;
}

CList<CAlliance*>& WorldAlliances() {
    static CList<CAlliance*> list;
    return list;
}

CList<CTreaty*>& WorldTreaties() {
    static CList<CTreaty*> list;
    return list;
}

CList<CPeaceOffer*>& WorldPeaceOffers() {
    static CList<CPeaceOffer*> list;
    return list;
}

void ClearWorldDiplomacy() {
    DeleteAll(WorldWars());
    DeleteAll(WorldAlliances());
    DeleteAll(WorldTreaties());
    DeleteAll(WorldPeaceOffers());
    ResetReadIdCounters();
}
