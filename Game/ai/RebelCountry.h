// The rebels of every country: one pseudo-country (index 296) without
// agents. Each day it merges rebel armies that share a province and marches
// a lone rebel army toward provinces of the same owner that it does not hold
// yet; rebel armies caught in a province that changes hands while occupied
// are dissolved.
#pragma once

#include "world/Country.h"

class CRebelCountry : public CCountry {
public:
    explicit CRebelCountry(int index) : CCountry(index) {}
    ~CRebelCountry() override = default;

    int OnDay(CZUEvent* message) override;
    int OnProvinceControlChange(CZUEvent* message) override;
    void PreDayStep() override { MoveRebels(); }

    // The daily step: merges and marches, only where the simulation runs.
    void MoveRebels();
    // Where a lone rebel army in the province marches (0: nowhere).
    int ChooseDestination(int province) const;
};

// The country factory of the rebels' class.
void InstallRebelCountry();
