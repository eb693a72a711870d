// The player's selection and the temporary unit lists of the merge code: a
// unit list that leaves none of its units marked as selected when it goes.
#pragma once

#include "military/UnitList.h"

class CUnitSelectionList : public CUnitList {
public:
    CUnitSelectionList() = default;
    // Every listed unit is deselected before the nodes are freed.
    ~CUnitSelectionList() override { DeselectAll(); }
};
