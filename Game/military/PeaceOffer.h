// A proposal to end a war.
#pragma once

#include "core/List.h"
#include "core/ObjectId.h"

class CAlliance;

// Stand-in: the peace offer with its two countries and the separate-peace
// flags, which is all the relation flags and the peace queries read of it;
// the full peace offer (terms, provinces, value, save block) replaces it.
class CPeaceOffer {
public:
    virtual ~CPeaceOffer() = default;
    CObjectId war;
    int from = 0;
    int to = 0;
    // The from (to) country makes a separate peace; else it stands for its
    // whole side.
    unsigned char separateFrom = 0;
    unsigned char separateTo = 0;
};

// A non-separate offer of the war exists between the leaders of the two
// sides, in either direction.
bool PeaceOfferExistsBetween(const CAlliance* a, const CAlliance* b, const CObjectId& war);
// An offer of the war that is separate on exactly one party exists, whose
// separate party is a country of the list and whose other party is the
// leader of the side.
bool PeaceOfferExistsBetweenSets(const CList<int>& countries, const CAlliance* side,
                                 const CObjectId& war);
// An offer of the war that is separate on both parties exists between a
// country of one list and a country of the other, in either direction.
bool PeaceOfferExistsBetweenLists(const CList<int>& a, const CList<int>& b, const CObjectId& war);
