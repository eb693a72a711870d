// A proposal to end a war.
#pragma once

#include "core/ObjectId.h"

// Stand-in: the peace offer with its two countries, which is all the relation
// flags read of it; replaced by the full peace offer when it is built.
class CPeaceOffer {
public:
    virtual ~CPeaceOffer() = default;
    CObjectId war;
    int from = 0;
    int to = 0;
};
