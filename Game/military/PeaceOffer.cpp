#include "military/PeaceOffer.h"

#include "military/Alliance.h"
#include "military/DiplomacyLists.h"

namespace {

int LeaderOf(const CAlliance* side) {
    return side ? side->GetLeader() : -1;
}

} // namespace

bool PeaceOfferExistsBetween(const CAlliance* a, const CAlliance* b, const CObjectId& war) {
    const int la = LeaderOf(a);
    const int lb = LeaderOf(b);
    if (la < 0 || lb < 0) return false;
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        if (o->war != war || o->separateFrom || o->separateTo) continue;
        if ((o->from == la && o->to == lb) || (o->from == lb && o->to == la)) return true;
    }
    return false;
}

bool PeaceOfferExistsBetweenSets(const CList<int>& countries, const CAlliance* side,
                                 const CObjectId& war) {
    const int leader = LeaderOf(side);
    if (leader < 0) return false;
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        if (o->war != war || (o->separateFrom != 0) == (o->separateTo != 0)) continue;
        const int separate = o->separateFrom ? o->from : o->to;
        const int whole = o->separateFrom ? o->to : o->from;
        if (whole == leader && countries.Contains(separate)) return true;
    }
    return false;
}

bool PeaceOfferExistsBetweenLists(const CList<int>& a, const CList<int>& b, const CObjectId& war) {
    for (const CPeaceOffer* o : WorldPeaceOffers()) {
        if (o->war != war || !o->separateFrom || !o->separateTo) continue;
        if ((a.Contains(o->from) && b.Contains(o->to)) || (a.Contains(o->to) && b.Contains(o->from)))
            return true;
    }
    return false;
}
